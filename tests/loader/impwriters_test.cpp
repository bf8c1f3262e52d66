// The text sources the fixture writers make, read as their authors wrote
// them: every field of every record in order, the names of record 0, and
// the same values again when each of the first 100 records is sought by
// its number.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "loader/impdispatch.h"
#include "platform/cp437.h"
#include "tests/loader/loader_fixture.h"

namespace fc {
namespace {

using test::ExpectedField;
using test::ExpectedFile;
using Records = std::vector<std::vector<ExpectedField>>;

class WriterFilesTest : public test::LoaderTest {
 protected:
  void CheckFile(const ExpectedFile& f) {
    SCOPED_TRACE(f.name + ", buffer " + std::to_string(ImpReaderSize));
    ASSERT_TRUE(Open(f.mode, f.name, f.separator));
    EXPECT_EQ(int(ImportSource.fieldCount), int(f.names.size()));
    EXPECT_EQ(ImpRecordCount, std::min<int32_t>(int32_t(f.records.size()), ImpMaxPositions));
    for (size_t n = 1; n <= f.names.size(); ++n)
      EXPECT_EQ(ImpGetField(0, int(n), false), f.names[n - 1]) << n;
    for (size_t n = 0; n < f.positions.size(); ++n) {
      const NotebookField& nb = ImportSource.notebook[n + 1];
      std::array<int, 4> got{nb.startRow, nb.startColumn, nb.endRow, nb.endColumn};
      EXPECT_EQ(got, f.positions[n]) << nb.name;
    }
    Records sequential = ReadAll();
    EXPECT_EQ(sequential, Padded(f));
    CheckRepositioned(sequential);
    ImpCloseSource();
  }

  // Records hold every field up to the field count; the writers list what
  // each record has.
  Records Padded(const ExpectedFile& f) {
    Records r = f.records;
    for (auto& rec : r) rec.resize(f.names.size());
    return r;
  }

  // Each kept record sought by its number, its fields in reverse order.
  void CheckRepositioned(const Records& sequential) {
    for (int32_t r = 1; r <= ImpRecordCount && size_t(r) <= sequential.size(); ++r)
      for (int n = int(sequential[r - 1].size()); n >= 1; --n) {
        ExpectedField got{ImpGetField(r, n, true), ImpText(), ImpTextCut};
        EXPECT_EQ(got, sequential[r - 1][n - 1]) << "record " << r << " field " << n;
      }
  }
};

// Also with a reader buffer so small that records lie across its end.
TEST_F(WriterFilesTest, MergeAndNotebookFiles) {
  for (const ExpectedFile& f : test::RunWriter("mergewriter.py", dir.path))
    for (uint16_t size : {uint16_t(8000), uint16_t(3)}) {
      ImpReaderSize = size;
      CheckFile(f);
    }
}

TEST_F(WriterFilesTest, DelimitedFiles) {
  for (const ExpectedFile& f : test::RunWriter("delimwriter.py", dir.path))
    for (uint16_t size : {uint16_t(8000), uint16_t(3)}) {
      ImpReaderSize = size;
      CheckFile(f);
    }
}

std::string Output(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  char buf[4096];
  while (size_t n = p ? fread(buf, 1, sizeof buf, p) : 0) out.append(buf, n);
  if (p) pclose(p);
  return out;
}

// What the independent WordPerfect reader makes of a document, word by word.
std::vector<std::string> Words(const std::string& utf8) {
  std::string s;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if (utf8.compare(i, 2, "\xC2\xA0") == 0) {  // a hard space
      s += ' ';
      ++i;
    } else {
      s += utf8[i];
    }
  }
  std::istringstream in(s);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_F(WriterFilesTest, WordPerfectFixturesReadTheSameWithAnIndependentReader) {
  if (Output("command -v wpd2text").empty()) GTEST_SKIP() << "wpd2text (libwpd-tools) is not installed";
  int documents = 0;
  for (const ExpectedFile& f : test::RunWriter("mergewriter.py", dir.path)) {
    if (!f.wp) continue;
    ++documents;
    std::vector<std::string> theirs = Words(Output("wpd2text '" + Host(f.name) + "' 2>/dev/null"));
    std::vector<std::string> ours;
    for (const auto& rec : f.records)
      for (const ExpectedField& v : rec)
        for (const std::string& w : Words(Cp437ToUtf8(v.value))) ours.push_back(w);
    EXPECT_EQ(theirs, ours) << f.name;
  }
  EXPECT_GE(documents, 3);
}

}  // namespace
}  // namespace fc
