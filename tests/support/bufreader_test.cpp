#include "support/bufreader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "platform/memory.h"
#include "support/ioerrors.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

using Lines = std::vector<std::string>;

struct BufReaderTest : ::testing::Test {
  test::TempDir tmp;
  void SetUp() override { InitDrives("", "/"); }
  void TearDown() override {
    ResetHeapBudget();
    ShowErrors = true;
  }
  // Writes a file and gives its DOS name.
  std::string Fixture(const std::string& bytes, const std::string& name = "TEXT.TXT") {
    std::ofstream(tmp.File(name), std::ios::binary) << bytes;
    std::string dos;
    EXPECT_TRUE(HostToDos(tmp.File(name), dos));
    return dos;
  }
  // Every line until the reader reports the end; the call that reports it must
  // give an empty line, and so must every call after it.
  Lines ReadAll(const std::string& dosName, uint16_t bufferSize, bool trim = false) {
    BufFile b;
    EXPECT_TRUE(BufOpen(b, dosName, bufferSize));
    Lines lines;
    std::string line;
    while (BufReadLine(b, line, trim)) {
      EXPECT_LE(line.size(), 255u);
      lines.push_back(line);
      if (lines.size() > 100000) break;
    }
    EXPECT_EQ(line, "");
    EXPECT_FALSE(BufReadLine(b, line, trim));
    BufClose(b);
    return lines;
  }
};

TEST_F(BufReaderTest, LinesOfSmallFiles) {
  struct Case { const char* what; std::string bytes; Lines lines; };
  const std::string x300(300, 'x');
  const std::string x255(255, 'x');
  std::vector<Case> cases = {
      {"CR LF lines", "A\r\nB\r\n", {"A", "B"}},
      {"empty file", "", {""}},
      {"300 characters", x300 + "\r\n", {x255, std::string(45, 'x')}},
      {"exactly 255 characters", x255 + "\r\n", {x255, ""}},
      {"a lone CR eats the next letter", "A\rXB\r\n", {"A", "B"}},
      {"last line without line end keeps its last character", "A\r\nBC", {"A", "BC"}},
      {"one character, no line end", "Z", {"Z"}},
      {"CR as the last byte", "A\r", {"A"}},
      {"LF-only lines", "A\nB\n", {"A", "B"}},
      {"LF-only, empty line between", "A\n\nB", {"A", "", "B"}},
      {"CR LF, empty line between", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"LF after CR LF is a line end of its own", "A\r\n\nB", {"A", "", "B"}},
      {"LF CR: the LF ends, the CR ends the next and eats B", "A\n\rBC\r\n", {"A", "", "C"}},
      {"control and code-page bytes pass", "\x01\x82\xFF\r\n", {"\x01\x82\xFF"}},
      {"a closing end-of-file mark ends the last line", "A\r\nBC\x1A", {"A", "BC"}},
      {"an end-of-file mark after the last line end", "A\r\n\x1A", {"A", ""}},
      {"an end-of-file mark inside the text is text", "A\x1A\x1A" "B\r\n", {"A\x1A\x1A" "B"}},
  };
  for (const Case& c : cases) {
    std::string name = Fixture(c.bytes);
    for (uint16_t size : {uint16_t(1), uint16_t(2), uint16_t(7), uint16_t(8192)})
      EXPECT_EQ(ReadAll(name, size), c.lines) << c.what << ", buffer " << size;
  }
}

TEST_F(BufReaderTest, TrimRemovesTrailingControlsAndBlanks) {
  std::string name = Fixture(" A \t\x01\r\n\x02 \x1A");
  EXPECT_EQ(ReadAll(name, 8192, true), (Lines{" A", ""}));
  EXPECT_EQ(ReadAll(name, 8192, false), (Lines{" A \t\x01", "\x02 "}));
}

// A plain splitter of the same rules, byte by byte, as the oracle.
Lines Reference(const std::string& s) {
  Lines out;
  std::string line;
  size_t i = 0;
  for (;;) {
    if (i >= s.size()) {
      out.push_back(line);
      break;
    }
    char c = s[i++];
    if (c == '\r' || c == '\n') {
      if (c == '\r') ++i;
      out.push_back(line);
      line.clear();
      if (i >= s.size()) break;
      continue;
    }
    line += c;
    if (i >= s.size() || line.size() == 255) {
      out.push_back(line);
      line.clear();
      if (i >= s.size()) break;
    }
  }
  return out;
}

TEST_F(BufReaderTest, FastAndSlowPathGiveTheSameLines) {
  // Lines around the 255 limit and around the buffer sizes, with every kind
  // of line end, so that line ends fall on and next to buffer boundaries.
  std::string text;
  const char* ends[] = {"\r\n", "\n", "\r", "\r\r"};
  int k = 0;
  for (int len : {0, 1, 2, 100, 253, 254, 255, 256, 257, 300, 509, 510, 511, 512, 513, 1000})
    for (int rep = 0; rep < 3; ++rep) {
      for (int i = 0; i < len; ++i) text += static_cast<char>('a' + (i + rep) % 26);
      text += ends[k++ % 4];
    }
  for (const std::string& tail : {std::string(""), std::string("last"), std::string(600, 'q')}) {
    std::string name = Fixture(text + tail);
    Lines expected = Reference(text + tail);
    for (int size : {1, 2, 3, 254, 255, 256, 257, 258, 300, 511, 512, 513, 1024, 4096, 65535})
      EXPECT_EQ(ReadAll(name, static_cast<uint16_t>(size)), expected)
          << "buffer " << size << ", tail " << tail.size();
  }
}

TEST_F(BufReaderTest, ReadCharDeliversEveryByteThenCr) {
  for (uint16_t size : {uint16_t(1), uint16_t(3), uint16_t(4), uint16_t(8192)}) {
    BufFile b;
    ASSERT_TRUE(BufOpen(b, Fixture("abc\n"), size));
    std::string got;
    for (int i = 0; i < 4; ++i) got += BufReadChar(b);
    EXPECT_EQ(got, "abc\n") << size;
    EXPECT_TRUE(b.atEnd) << size;  // known as soon as the last byte is taken
    EXPECT_EQ(BufReadChar(b), '\r');
    EXPECT_EQ(BufReadChar(b), '\r');
    BufClose(b);
  }
}

TEST_F(BufReaderTest, OpenFailsCleanly) {
  int handles = DosOpenHandles();
  BufFile b;
  ShowErrors = false;  // the missing file is reported by the file layer
  std::string missing;
  ASSERT_TRUE(HostToDos(tmp.File("NOPE.TXT"), missing));
  EXPECT_FALSE(BufOpen(b, missing, 8192));
  EXPECT_TRUE(b.buffer.empty());
  EXPECT_EQ(DosOpenHandles(), handles);

  // A name longer than a path may be is refused, not cut to the name of the
  // file its first 80 characters name.
  std::string dir = DirPart(Fixture("x"));
  std::string name80 = Fixture("other file", std::string(80 - dir.size(), 'L'));
  ASSERT_EQ(name80.size(), 80u);
  ASSERT_TRUE(BufOpen(b, name80, 8192));
  BufClose(b);
  EXPECT_FALSE(BufOpen(b, name80 + "ONGER", 8192));
  EXPECT_EQ(DosOpenHandles(), handles);
  ShowErrors = true;

  HeapBudget = 4095;
  EXPECT_FALSE(BufOpen(b, Fixture("x"), 4096));
  EXPECT_TRUE(b.buffer.empty());
  EXPECT_EQ(DosOpenHandles(), handles);

  HeapBudget = 4096;
  EXPECT_TRUE(BufOpen(b, Fixture("x"), 4096));
  EXPECT_EQ(DosOpenHandles(), handles + 1);
  BufClose(b);
  EXPECT_EQ(DosOpenHandles(), handles);
  EXPECT_TRUE(b.buffer.empty());
}

TEST_F(BufReaderTest, PositionsAndSeeking) {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(i) + "\r\n";
  std::string name = Fixture(text);
  for (uint16_t size : {uint16_t(16), uint16_t(8192)}) {
    BufFile b;
    ASSERT_TRUE(BufOpen(b, name, size));
    std::vector<int32_t> starts;
    Lines first;
    std::string line;
    for (;;) {
      int32_t pos = BufPos(b);
      if (!BufReadLine(b, line, false)) break;
      starts.push_back(pos);
      first.push_back(line);
    }
    ASSERT_EQ(first.size(), 40u);
    EXPECT_EQ(BufPos(b), static_cast<int32_t>(text.size()));
    // Each stored position is where its line starts in the file.
    for (size_t i = 0; i < starts.size(); ++i)
      EXPECT_EQ(text.substr(size_t(starts[i]), first[i].size()), first[i]);
    // Back from the end, to a far position, to a near one (inside the buffer).
    for (size_t i : {size_t(3), size_t(39), size_t(38), size_t(0), size_t(20)}) {
      BufSeek(b, starts[i]);
      EXPECT_EQ(BufPos(b), starts[i]);
      ASSERT_TRUE(BufReadLine(b, line, false)) << size << " " << i;
      EXPECT_EQ(line, first[i]);
    }
    BufSeek(b, static_cast<int32_t>(text.size()));
    EXPECT_FALSE(BufReadLine(b, line, false));
    BufSeek(b, -5);
    EXPECT_EQ(BufPos(b), 0);
    ASSERT_TRUE(BufReadLine(b, line, false));
    EXPECT_EQ(line, "line 0");
    // A reset empties the buffer; reading goes on where the buffer ended.
    int32_t bufferEnd = static_cast<int32_t>(b.filePos);
    BufReset(b);
    EXPECT_EQ(BufPos(b), bufferEnd);
    BufClose(b);
  }
}

}  // namespace
}  // namespace fc
