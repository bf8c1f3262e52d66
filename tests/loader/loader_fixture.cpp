/*
 * Turns the output of the writer scripts into expected records and drives the import reader, so
 * that a test can compare the two. RunWriter runs a script and hands its manifest line by line to
 * TakeLine, which builds up the list of files. Open then picks a source and ReadAll walks it into
 * rows of the same ExpectedField type. Both work through the global import state that SetUp
 * resets, and TearDown closes the source and checks that no scripted key is left over.
 */
#include "tests/loader/loader_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "loader/impdispatch.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/dbase.h"
#include "storage/index.h"
#include "support/messages.h"
#include "tests/common/message_fixture.h"

namespace fc::test {

namespace {

// Two digits make one byte: "4A616E" gives "Jan". A lone "-" stands for an empty string, which
// could not be read as a word between blanks. An odd last digit is ignored.
std::string FromHex(const std::string& h) {
  std::string out;
  if (h == "-") return out;
  for (size_t i = 0; i + 1 < h.size(); i += 2)
    out += static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// The first word tells the kind of line. All kinds but F add to the last file, so an F line must
// come first; likewise a V line needs an R before it, and a C line a V.
void TakeLine(const std::string& line, std::vector<ExpectedFile>& files) {
  std::istringstream in(line);
  std::string tag, a, b;
  in >> tag;
  if (tag == "F") {
    ExpectedFile f;
    // Read in hexadecimal: 2C gives 44, a comma. The mode is read before std::hex and stays
    // decimal.
    int sep = 0;
    in >> f.name >> f.mode >> std::hex >> sep;
    f.separator = static_cast<char>(sep);
    files.push_back(f);
    return;
  }
  ExpectedFile& f = files.back();
  if (tag == "W") f.wp = true;
  if (tag == "N") {
    in >> a >> b;
    f.names.push_back(FromHex(a));
    f.types.push_back(b);
  }
  if (tag == "P") {
    std::array<int, 4> p{};
    in >> p[0] >> p[1] >> p[2] >> p[3];
    f.positions.push_back(p);
  }
  if (tag == "R") f.records.emplace_back();
  if (tag == "V") {
    in >> a >> b;
    // With no second word b stays empty and the value serves as the text too. An empty text beside
    // a filled value is therefore written as "-".
    f.records.back().push_back({FromHex(a), b.empty() ? FromHex(a) : FromHex(b)});
  }
  if (tag == "C") f.records.back().back().cut = true;
}

}  // namespace

std::string ReadBytes(const std::string& hostPath) {
  std::ifstream in(hostPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The message window breaks lines where it likes: blanks do not count.
bool MessageSaid(const std::string& text) {
  auto bare = [](std::string s) {
    // Zero bytes go too: a message can hold them as unbreakable blanks.
    std::erase_if(s, [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\0'; });
    return s;
  };
  return bare(MessageText).find(bare(text)) != std::string::npos;
}

bool operator==(const ExpectedField& a, const ExpectedField& b) {
  return a.value == b.value && a.text == b.text && a.cut == b.cut;
}

std::string Shown(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  // Unsigned, so that bytes from 80h up do not index digits with a negative number: 82h gives
  // \x82. The backslash is escaped as well, to keep it apart from the escapes.
  for (unsigned char c : bytes) {
    if (c >= 32 && c < 127 && c != '\\') {
      out += char(c);
    } else {
      out += "\\x";
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

void PrintTo(const ExpectedField& f, std::ostream* os) {
  *os << "{\"" << Shown(f.value) << "\", \"" << Shown(f.text) << "\"" << (f.cut ? ", cut}" : "}");
}

std::vector<ExpectedFile> RunWriter(const std::string& script, const std::string& folder) {
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  std::string cmd = "/usr/bin/python3 '" + std::string(src ? src : ".") + "/tests/tools/" +
                    script + "' '" + folder + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[512];
  while (size_t n = p ? fread(buf, 1, sizeof buf, p) : 0) out.append(buf, n);
  // A pipe that did not open counts as -1 and fails the same check as a script that ends with an
  // error; what the script printed goes into the failure message.
  int rc = p ? pclose(p) : -1;
  EXPECT_EQ(rc, 0) << script << ": " << out;
  std::vector<ExpectedFile> files;
  std::ifstream manifest(folder + "/manifest.txt");
  for (std::string line; std::getline(manifest, line);) TakeLine(line, files);
  EXPECT_FALSE(files.empty()) << script;
  return files;
}

void LoaderTest::SetUp() {
  StartMessageTest();
  DbfUnitInit();
  DbfDateConversion = false;  // as the card-file unit leaves it
  IdxUnitInit();
  InitDrives("D=" + dir.path, dir.path);
  ImpAllocTextBuffer();
  ImpClearSource();
  ImportMode = 0;
  ImpSeparator = ',';
  ImpReaderSize = 8000;
  ImportFileName.clear();
  SelectionFileName.clear();
}

void LoaderTest::TearDown() {
  // Closed here because dir, a member, is destroyed only after TearDown.
  ImpCloseSource();
  ImpReaderSize = 8000;
  ImportMode = 0;
  EXPECT_EQ(KeysLeft(), 0) << "fewer messages waited for a key than expected";
}

std::string LoaderTest::Write(const std::string& name, const std::string& bytes) {
  // The unnamed stream closes at the end of this statement, so the bytes are in the file before
  // its name is returned.
  std::ofstream(dir.File(name), std::ios::binary | std::ios::trunc) << bytes;
  return Dos(name);
}

bool LoaderTest::Open(int mode, const std::string& name, char separator) {
  ImportMode = static_cast<uint8_t>(mode);
  ImpSeparator = separator;
  ImportFileName = Dos(name);
  return ImpOpenSource();
}

std::vector<std::vector<ExpectedField>> LoaderTest::ReadAll() {
  std::vector<std::vector<ExpectedField>> records;
  // Relies on the table kinds standing from imDbf up in the mode order. Three fields give four
  // entries (0 to 3) for a table, three for other sources.
  int first = ImportMode >= imDbf ? 0 : 1;
  int count = ImportMode >= imDbf ? ImpSourceTable.fieldCount : ImportSource.fieldCount;
  for (ImpFirstRecord(); !ImpAtEnd(); ImpNextRecord()) {
    std::vector<ExpectedField> rec;
    for (int n = first; n <= count; ++n) {
      ExpectedField f;
      f.value = ImpGetField(ImpRecordNo, n, false);
      // ImpText and ImpTextCut belong to the field fetched last, so they are read before the next
      // ImpGetField.
      f.text = ImpText();
      f.cut = ImpTextCut;
      rec.push_back(f);
    }
    records.push_back(rec);
    if (records.size() > 100000) break;  // a step that never ends the source
  }
  return records;
}

std::string WpPrefix(uint32_t start, uint8_t major, uint8_t minor) {
  std::string p = "\xFFWPC";
  // Low byte first: 0x0210 becomes 10 02 00 00.
  for (int i = 0; i < 4; ++i) p += char(start >> (8 * i));
  return p + std::string{1, 10, char(major), char(minor)} + std::string(4, '\0');
}

std::string WpVar(uint8_t code, uint8_t sub, const std::string& body) {
  // The length counts what follows it: the body, the second length, the subcode and the code. An
  // empty body gives 4; 300 bytes give 304, written 30 01.
  std::string len = {char(body.size() + 4), char((body.size() + 4) >> 8)};
  return std::string{char(code), char(sub)} + len + body + len + std::string{char(sub), char(code)};
}

std::vector<std::vector<std::string>> Values(const std::vector<std::vector<ExpectedField>>& r) {
  std::vector<std::vector<std::string>> out;
  for (const auto& rec : r) {
    out.emplace_back();
    for (const ExpectedField& f : rec) out.back().push_back(f.value);
  }
  return out;
}

}  // namespace fc::test
