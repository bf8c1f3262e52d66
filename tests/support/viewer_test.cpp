/*
 * Drives the file viewer from its decoder up to its keyboard loop. An external Python script
 * writes sample documents and a manifest of expected rows once for the run, and the decoding tests
 * compare those rows with what DecodeAll reads through a small movable buffer. The search and
 * buffer tests use files written on the spot. For the interactive tests RunKeys fills the key
 * queue first; ViewFile or ViewerRun then consumes it, and a hot key makes TakeScreen store a
 * picture in Screens and Attrs. The fixture maps D: to a temporary directory and E: to the
 * script's files.
 */
#include "support/viewer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/cp437.h"
#include "platform/dosfiles.h"
#include "platform/drives.h"
#include "platform/video.h"
#include "support/keys.h"
#include "support/saved.h"
#include "support/strings.h"
#include "tests/common/message_fixture.h"
#include "tests/common/tempdir.h"

namespace fc {
namespace {

// A decoded row: code page 437 text and one colour role a character, as a
// hex digit.
struct Row {
  // Both have the same length: the digit at an index is the colour of the character at that index.
  std::string text, roles;
  // Compares the colours as well, so a row with the right text in the wrong colours fails.
  friend bool operator==(const Row&, const Row&) = default;
};

// Lets a failed comparison print the rows readably; the raw code page bytes would not be valid
// UTF-8.
std::ostream& operator<<(std::ostream& os, const Row& r) {
  return os << '"' << Cp437ToUtf8(r.text) << "\" " << r.roles;
}

struct Fixture {
  std::string name;
  std::map<int, std::vector<Row>> expected;  // by mode
  bool wpd = false;  // wpd2text reads it
};

// Turns pairs of hex digits into bytes, "4142" into "AB". A lone "-" stands for an empty row,
// because an empty word could not be read back from the manifest.
std::string Unhex(const std::string& h) {
  std::string out;
  if (h == "-") return out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out += char(std::stoi(h.substr(i, 2), nullptr, 16));
  return out;
}

// The test files of tests/tools/wpwriter.py, written once for the run.
struct Fixtures {
  test::TempDir dir;
  std::vector<Fixture> files;
  // Runs the script and reads its manifest. F starts a new file, while E and W add to the latest
  // one, so an F line must come first. If the script fails, files stays empty, and the first
  // decoding test checks for that.
  Fixtures() {
    // Without the variable, the script is looked for from the current directory.
    const char* src = std::getenv("FC_TEST_SOURCE_DIR");
    std::string cmd = "/usr/bin/python3 '" + std::string(src ? src : ".") +
                      "/tests/tools/wpwriter.py' '" + dir.path + "'";
    if (std::system(cmd.c_str()) != 0) return;
    std::ifstream in(dir.path + "/manifest.txt");
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line);
      std::string kind;
      words >> kind;
      if (kind == "F") {
        files.push_back({});
        words >> files.back().name;
      } else if (kind == "E") {
        int mode;
        std::string hex, roles;
        words >> mode >> hex >> roles;
        // Rows are added in manifest order, which must be their order in the document. A "-"
        // stands for no colours, as in an empty row.
        files.back().expected[mode].push_back({Unhex(hex), roles == "-" ? "" : roles});
      } else if (kind == "W") {
        files.back().wpd = true;
      }
    }
  }
};

// The static is built on first use, so the script runs once and its directory stays until the
// program ends.
const Fixtures& WriterFiles() {
  static Fixtures f;
  return f;
}

char RoleDigit(uint8_t role) { return "0123456789abcdef"[role & 15]; }

// Every row from the document start, as the screen shows them: pieces with
// their colours, continuation lines after the indent's blanks.
std::vector<Row> DecodeAll(ViewerState& v) {
  std::vector<Row> rows;
  // The same viewer may have decoded before, in another mode or at another place, so both the
  // position and the carried indent start afresh.
  v.readPos = v.docStart;
  v.indent = 0;
  while (!ViewerAtEnd(v)) {
    Row row;
    // Colours do not run on from the previous row: each starts in the default role, with no piece
    // open.
    v.attribute = RoleDefault;
    v.pieceOpen = false;
    int r;
    do {
      // Must be read before the call: decoding a piece leaves the role for the next piece in
      // v.attribute.
      uint8_t role = v.attribute;
      std::string piece;
      r = ViewerDecodeLine(v, piece, vdColors | vdContinue);
      row.text += piece;
      row.roles += std::string(piece.size(), RoleDigit(role));
    } while (r >= ViewerPiece);
    rows.push_back(row);
  }
  return rows;
}

struct ViewerTest : ::testing::Test {
  test::TempDir tmp;
  std::vector<uint8_t> buffer;
  ViewerState v;

  void SetUp() override {
    test::StartMessageTest();
    ResetDosFiles();
    ViewerSetTabWidth();
    // D: is where Write puts its files and E: holds the script's documents, so the tests use DOS
    // names for both.
    InitDrives("D=" + tmp.path + ";E=" + WriterFiles().dir.path, tmp.path);
  }
  void TearDown() override {
    // The viewer is closed while the file layer still knows its file; the reset comes after.
    ViewerClose(v, true);
    ResetDosFiles();
  }
  // Returns the DOS name to open. Binary mode keeps CR LF and control bytes as given, and the
  // unnamed stream closes at the end of its statement, so the file is complete before it is
  // opened.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(tmp.File(name), std::ios::binary) << bytes;
    return "D:\\" + name;
  }
  // May be called repeatedly in a test, as it closes the previous file first. A failed ASSERT here
  // leaves only this helper, not the test that called it.
  void Open(const std::string& dosName, uint16_t size = 0) {
    ViewerClose(v, true);
    ASSERT_TRUE(ViewerOpen(v, dosName, buffer, size)) << dosName;
  }
};

// ---- Decoding ----

TEST_F(ViewerTest, WriterFixturesDecodeToTheirExpectedRows) {
  // With no files the loops below would have nothing to check and the test would pass.
  ASSERT_FALSE(WriterFiles().files.empty()) << "tests/tools/wpwriter.py wrote nothing";
  for (const Fixture& f : WriterFiles().files) {
    for (const auto& [mode, rows] : f.expected) {
      SCOPED_TRACE(f.name + " in mode " + std::to_string(mode));
      Open("E:\\" + f.name);
      // Overrides the mode chosen at opening, since the manifest may expect rows for one file in
      // several modes.
      v.mode = uint8_t(mode);
      EXPECT_EQ(DecodeAll(v), rows);
    }
  }
}

TEST_F(ViewerTest, DocumentsOpenInTheModeOfTheirHeader) {
  struct Case {
    const char* name;
    uint8_t mode;
    int64_t docStart;
  } cases[] = {{"BRIEF51.WP", vmWp5, 16}, {"BRIEF6.WPD", vmWp6, 30}, {"PRIJZEN.TXT", vmDosText, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(std::string("E:\\") + c.name);
    EXPECT_EQ(v.mode, c.mode);
    EXPECT_EQ(v.docStart, c.docStart);
    EXPECT_EQ(v.top, c.docStart);
    // Hex from the top, and back: documents to their own mode, text to plain.
    ViewerToggleHex(v);
    EXPECT_EQ(v.mode, vmHex);
    EXPECT_EQ(v.top, c.docStart);
    ViewerToggleHex(v);
    EXPECT_EQ(v.mode, c.mode == vmDosText ? vmPlain : c.mode);
    EXPECT_EQ(v.docStart, c.docStart);
    EXPECT_EQ(v.top, c.docStart);
  }
}

// wpd2text is an independent reader of WordPerfect files: it must find the
// same words in the writer's documents as the viewer shows.
std::vector<std::string> Words(std::string utf8) {
  // A no-break space is the two bytes C2 A0 in UTF-8 and does not separate words for >>. As a
  // plain blank it does, so both programs' texts fall apart in the same places.
  for (size_t p; (p = utf8.find("\xC2\xA0")) != std::string::npos;) utf8.replace(p, 2, " ");
  std::istringstream in(utf8);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

TEST_F(ViewerTest, DocumentsShowTheWordsWpd2textReads) {
  if (std::system("command -v wpd2text >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "wpd2text (libwpd-tools) is not installed";
  for (const Fixture& f : WriterFiles().files) {
    if (!f.wpd) continue;
    SCOPED_TRACE(f.name);
    // Error output is joined in, so that a failing run shows its message through the check on
    // pclose.
    std::string cmd = "wpd2text '" + WriterFiles().dir.path + "/" + f.name + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string theirs;
    char chunk[512];
    while (size_t n = fread(chunk, 1, sizeof chunk, p)) theirs.append(chunk, n);
    ASSERT_EQ(pclose(p), 0) << theirs;
    Open("E:\\" + f.name);
    std::string ours;
    // The newline keeps the last word of one row apart from the first of the next. Layout is not
    // compared, only the order of the words.
    for (const Row& r : DecodeAll(v)) ours += Cp437ToUtf8(r.text) + "\n";
    EXPECT_EQ(Words(ours), Words(theirs)) << "viewer:\n" << ours << "wpd2text:\n" << theirs;
  }
}

// For every file, mode, line limit and buffer size, with no forward context:
// the line before each line start lies before it in the document, and in
// plain text, hex and the file's own mode it is the line the forward decoder
// made. Lines do not depend on the buffer size.
TEST_F(ViewerTest, PrevLineGivesTheLineBeforeInEveryModeAndBufferSize) {
  SavedValue<int64_t> context(ViewerForwardContext, 0);
  for (const Fixture& f : WriterFiles().files) {
    for (uint8_t mode = 1; mode <= 5; ++mode) {
      // Modes that don't belong to the file may split it differently when read backwards; for
      // those the test asks only that the previous line lies earlier and not before the document.
      bool exact = mode == vmPlain || mode == vmHex || f.expected.count(mode);
      for (uint8_t limit : {255, 20}) {
        // Holds the line starts found with the first buffer size, to which the smaller buffers are
        // compared.
        std::vector<int64_t> first;
        for (uint16_t size : {5000, 300, 97, 64}) {
          SCOPED_TRACE(f.name + " mode " + std::to_string(mode) + " limit " +
                       std::to_string(limit) + " buffer " + std::to_string(size));
          Open("E:\\" + f.name, size);
          v.mode = mode;
          v.lineLimit = limit;
          // Walks forward from the document start to the end of the file. The list thus holds each
          // line start and, as its last entry, the end.
          std::vector<int64_t> starts{v.docStart};
          while (starts.back() < v.fileSize) {
            int64_t n = ViewerNextLine(v, starts.back());
            // Must stop the test: a line that did not advance would keep this loop going forever.
            ASSERT_GT(n, starts.back());
            starts.push_back(n);
          }
          // (In hex the line before the end of the file is 16 bytes back,
          // whether or not the last line is whole.)
          for (size_t i = 1; i < starts.size(); ++i) {
            int64_t prev = ViewerPrevLine(v, starts[i]);
            EXPECT_LT(prev, starts[i]);
            EXPECT_GE(prev, v.docStart);
            // In a hex view of 22 bytes the starts are 0, 16 and 22, but the line before 22 is 6.
            // That is why the end of the file is left out for hex.
            if (exact && (mode != vmHex || starts[i] < v.fileSize)) {
              EXPECT_EQ(prev, starts[i - 1]) << "line " << i;
            }
            // The backward reading alone finds it where no line is cut.
            if (f.expected.count(mode) && limit == 255) {
              EXPECT_EQ(ViewerBackLineStart(v, starts[i]), starts[i - 1]) << "line " << i;
            }
          }
          // At the document start there is no earlier line, and the position stays where it is.
          EXPECT_EQ(ViewerPrevLine(v, v.docStart), v.docStart);
          if (first.empty()) first = starts;
          EXPECT_EQ(starts, first);
        }
      }
    }
  }
}

TEST_F(ViewerTest, TabsGoToEveryEighthColumn) {
  Open(Write("TABS.TXT", "abcd\tx\r\n\ty\r\nabcdefgh\tz\r\n"));
  // "abcd" needs four blanks to reach column 8. "abcdefgh" is already there, so its tab is a full
  // eight.
  std::vector<std::string> want = {"abcd    x", "        y", "abcdefgh        z"};
  for (uint8_t mode : {vmPlain, vmDosText}) {
    v.mode = mode;
    std::vector<Row> rows = DecodeAll(v);
    ASSERT_EQ(rows.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(rows[i].text, want[i]) << int(mode);
  }
}

TEST_F(ViewerTest, LineLimitCutsLinesAndKeepsTheLineEndAtTheLimit) {
  // Without wrap the limit is 255; the rest of a longer line is a line of
  // its own. A line exactly as long as the limit takes its line end along.
  Open(Write("LANG.TXT", std::string(300, 'a') + "\r\n" + std::string(20, 'b') + "\r\nc"));
  v.mode = vmPlain;
  std::vector<Row> rows = DecodeAll(v);
  // The 300 letters split into 255 and 45, followed by the row of b and the final c.
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].text, std::string(255, 'a'));
  EXPECT_EQ(rows[1].text, std::string(45, 'a'));
  // The limit may change while the file is open, because DecodeAll reads everything again from the
  // start.
  v.lineLimit = 20;
  rows = DecodeAll(v);
  // 15 rows of a, one of b, c: no empty row after a full one.
  ASSERT_EQ(rows.size(), 17u);
  EXPECT_EQ(rows[14].text, std::string(20, 'a'));
  EXPECT_EQ(rows[15].text, std::string(20, 'b'));
  EXPECT_EQ(rows[16].text, "c");
}

TEST_F(ViewerTest, HexLinesShowPositionBytesAndCharacters) {
  std::string bytes = "AB";
  // Makes 22 bytes in all: one full line of 16 and a short one of 6.
  for (int i = 0; i < 20; ++i) bytes += char(i * 13);
  Open(Write("HEX.BIN", bytes));
  v.mode = vmHex;
  std::string line;
  v.readPos = 0;
  ViewerDecodeLine(v, line, 0);
  // The position takes 10 columns, eight bytes of three take 24, so the extra blank is at 34. The
  // other eight bytes end at 59, and the characters begin at 60.
  ASSERT_EQ(line.size(), size_t(ViewerHexWidth));
  EXPECT_EQ(line.substr(0, 10), "00000000: ");
  EXPECT_EQ(line.substr(10, 6), "41 42 ");
  EXPECT_EQ(line.substr(34, 1), " ") << "a blank after the eighth byte";
  EXPECT_EQ(line.substr(60, 2), "AB");
  EXPECT_EQ(line.substr(62, 1), ".") << "codes below 20h show as dots";
  EXPECT_EQ(v.readPos, 16);
  ViewerDecodeLine(v, line, 0);
  EXPECT_EQ(line.substr(0, 10), "00000010: ");
  // The first line used up "AB" and the values for i from 0 to 13, so the second starts with 14 *
  // 13 = 182, or B6.
  EXPECT_EQ(line.substr(10, 3), HexByte(uint8_t(14 * 13)) + " ");
  EXPECT_EQ(v.readPos, 22);
  EXPECT_EQ(ViewerNextLine(v, 16), 22) << "not beyond the end";
  // Back is a plain 16 bytes, not a step to a multiple of 16, so 22 gives 6.
  EXPECT_EQ(ViewerPrevLine(v, 22), 6);
  EXPECT_EQ(ViewerPrevLine(v, 6), 0) << "not before the document start";
}

TEST_F(ViewerTest, WordPerfectHeaderIsNeverShownNorInHex) {
  Open("E:\\BRIEF51.WP");
  v.mode = vmHex;
  std::string line;
  // Position 0 lies inside the 16-byte header, and decoding moves it to the document start; the
  // line shown is that of 10h.
  v.readPos = 0;
  ViewerDecodeLine(v, line, 0);
  EXPECT_EQ(line.substr(0, 10), "00000010: ");
  EXPECT_EQ(ViewerPrevLine(v, 16), 16);
  v.readPos = 3;
  EXPECT_EQ(ViewerPrevByte(v), 0) << "nothing before the document";
}

struct HeaderCase {
  // The fields mode and docStart have a meaning only where wpc is true; the loop skips them
  // otherwise.
  const char* name;
  std::string head;
  int64_t size;
  bool wpc;
  uint8_t mode;
  int64_t docStart;
};

// Builds the 16 bytes of a header: signature, document pointer with its lowest byte first, version
// bytes and filling. Pointer 100 is stored as 64 00 00 00.
std::string Header(uint32_t pointer, uint8_t major, uint8_t minor) {
  std::string h = "\xFFWPC";
  for (int i = 0; i < 4; ++i) h += char(pointer >> (8 * i));
  return h + char(1) + char(10) + char(major) + char(minor) + std::string(4, '\0');
}

TEST_F(ViewerTest, WordPerfectHeadersGiveModeAndDocumentStart) {
  // The major number picks the mode: 0 gives vmWp5, 2 gives vmWp6 and 1 plain text from byte 0. A
  // pointer past the file size, 300 against 200, rejects the file. 80000000h is negative as a
  // signed number: the header is accepted, but the start becomes 0.
  const HeaderCase cases[] = {
      {"5.0", Header(100, 0, 0), 200, true, vmWp5, 100},
      {"5.1", Header(100, 0, 1), 200, true, vmWp5, 100},
      {"6.0", Header(60, 2, 0), 200, true, vmWp6, 60},
      {"6.1", Header(60, 2, 1), 200, true, vmWp6, 60},
      {"other version", Header(60, 1, 0), 200, true, vmPlain, 0},
      {"pointer beyond the end", Header(300, 0, 1), 200, false, 0, 0},
      {"negative pointer", Header(0x80000000u, 0, 1), 200, true, vmWp5, 0},
      {"too short", Header(4, 0, 1).substr(0, 10), 10, false, 0, 0},
      {"no signature", "\xFFWPD" + Header(16, 0, 1).substr(4), 200, false, 0, 0},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto head = reinterpret_cast<const uint8_t*>(c.head.data());
    EXPECT_EQ(ViewerIsWpcFile(head, c.head.size(), c.size), c.wpc);
    // The two calls below take no length, so they may be given only a header that has passed the
    // check.
    if (!c.wpc) continue;
    EXPECT_EQ(ViewerWpcMode(head), c.mode);
    EXPECT_EQ(ViewerWpcDocStart(head), c.docStart);
  }
  // Opened, an unknown version is plain text from the file's first byte.
  Open(Write("VREEMD.WP", Header(40, 1, 0) + std::string(40, 'x')));
  EXPECT_EQ(v.mode, vmPlain);
  EXPECT_EQ(v.docStart, 0);
}

TEST_F(ViewerTest, IndentCarriesOverSoftReturnsAndStopsAtAHardOne) {
  // The letter's lines 7 to 10: the indent code's line, two lines after
  // soft returns, the line after the hard return.
  Open("E:\\BRIEF51.WP");
  // Collects line starts to index by line. The ASSERT after it makes sure that index 10 exists.
  std::vector<int64_t> starts{v.docStart};
  while (starts.back() < v.fileSize) starts.push_back(ViewerNextLine(v, starts.back()));
  ASSERT_GE(starts.size(), 11u);
  EXPECT_EQ(ViewerIndentAt(v, starts[7]), 0);
  EXPECT_EQ(ViewerIndentAt(v, starts[8]), 8);
  EXPECT_EQ(ViewerIndentAt(v, starts[9]), 8);
  EXPECT_EQ(ViewerIndentAt(v, starts[10]), 0);
  v.mode = vmPlain;
  EXPECT_EQ(ViewerIndentAt(v, starts[8]), 0) << "only 5.x documents indent";
}

// ---- Buffer and search ----

TEST_F(ViewerTest, BufferHoldsOnlyThePartAroundThePosition) {
  std::string bytes;
  // The letter follows from the position, so a byte read from the wrong place is recognised: 500
  // must give g and 300 must give o.
  for (int i = 0; i < 1000; ++i) bytes += char('a' + i % 26);
  Open(Write("ABC.TXT", bytes), 64);
  EXPECT_EQ(v.bufferSize, 64);
  EXPECT_EQ(buffer.size(), 64u);
  v.readPos = 500;
  EXPECT_EQ(ViewerNextByte(v), 'a' + 500 % 26);
  EXPECT_EQ(v.bufStart, 500);
  v.readPos = 300;
  // Reading backwards returns the byte at the position itself and then steps back, so the byte is
  // that of 300 and the position becomes 299.
  EXPECT_EQ(ViewerPrevByte(v), 'a' + 300 % 26);
  EXPECT_EQ(v.bufStart, 300 - 63) << "filled so that the position is its last byte";
  EXPECT_EQ(v.readPos, 299);
  v.readPos = 1000;
  // At the end ViewerNextByte gives 0 and does not move. A 0 can also be a real byte, so callers
  // tell the two apart with ViewerAtEnd.
  EXPECT_TRUE(ViewerAtEnd(v));
  EXPECT_EQ(ViewerNextByte(v), 0);
  EXPECT_EQ(v.readPos, 1000);
  ViewerLoadBuffer(v, 990);
  EXPECT_EQ(v.bytesInBuffer, 10) << "nothing beyond the end";
}

TEST_F(ViewerTest, SearchFindsTextAcrossEveryBufferEdge) {
  // With a 64-byte buffer the text lies across the edge of two fills at
  // some offset; every offset must be found, case-insensitively.
  for (int at = 50; at < 70; ++at) {
    SCOPED_TRACE(at);
    std::string bytes = std::string(size_t(at), '.') + "NaAlD" + std::string(200, '.');
    Open(Write("ZOEK.TXT", bytes), 64);
    // The result is the one-based place of the match, so text at offset 50 gives 51. The file size
    // plus one means not found.
    EXPECT_EQ(ViewerFindForward(v, 0, "NAALD"), at + 1);
    // Starting one byte into the match must not find it again.
    EXPECT_EQ(ViewerFindForward(v, at + 1, "NAALD"), v.fileSize + 1);
  }
  Open(Write("KORT.TXT", "abc"), 64);
  EXPECT_EQ(ViewerFindForward(v, 0, "ABCD"), 4);
  // An empty text counts as not found, like one longer than the file.
  EXPECT_EQ(ViewerFindForward(v, 0, ""), 4);
  EXPECT_EQ(ViewerFindForward(v, 0, "BC"), 2);
}

// Every match, in order, as a plain scan of the whole file with FindUpper
// finds them: the search tries the places of the text's rarest byte first.
TEST_F(ViewerTest, SearchFindsEveryMatchAPlainScanFinds) {
  std::string bytes;
  // The varying parts make some bytes rare and others common: QUIZ is in one line out of seven,
  // the capital CAF in one out of eleven, and the letter e comes three times or more in each.
  for (int i = 0; i < 300; ++i)
    bytes += "Regel " + std::to_string(i) + ": bEdrag 12,5" + (i % 7 ? "" : "0 QUIZ") +
             (i % 11 ? " caf\x82" : " CAF\x90") + " a-b\r\n";
  std::string name = Write("ZOEKEN.TXT", bytes);
  // Besides rare and common letters there are texts with an accented byte, one that runs over a
  // line end, and two blanks, which occur nowhere in the file.
  const char* texts[] = {"REGEL 5", ": B", "Q", "QUIZ", "E", "12,50", "  ", "A-B", "CAF\x82",
                         "\x82 A", "L 29", "\r\nREGEL 29"};
  for (uint16_t size : {64, 5000}) {
    Open(name, size);
    for (const char* t : texts) {
      SCOPED_TRACE(std::string(t) + " buffer " + std::to_string(size));
      int64_t from = 0;
      // Bounds the work for "E", which has more than 400 matches.
      for (int n = 0; n < 400; ++n) {
        // Counts from 1 within the part after from, so from + at is the one-based place in the
        // file. The same number, taken as an offset, is the byte after the match's first, and the
        // next search starts there and can find overlapping matches.
        int at = FindUpper(t, bytes.data() + from, bytes.size() - size_t(from));
        int64_t want = at ? from + at : v.fileSize + 1;
        ASSERT_EQ(ViewerFindForward(v, from, t), want) << "match " << n;
        if (!at) break;
        from = want;
      }
    }
  }
}

TEST_F(ViewerTest, FileLargerThanTheFileLayerReachEndsThere) {
  std::string name = tmp.File("GROOT.BIN");
  int fd = ::open(name.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  // The file is just over 2 GB, while the viewer must report a size of 7FFFFFFFh, the largest
  // signed 32-bit number.
  ASSERT_EQ(ftruncate(fd, (int64_t(1) << 31) + 4096), 0);  // sparse: no disk
  ASSERT_EQ(pwrite(fd, "EIND\n", 5, 0x7FFFFFF0), 5);
  ::close(fd);
  Open("D:\\GROOT.BIN");
  EXPECT_EQ(v.fileSize, 0x7FFFFFFF);
  EXPECT_EQ(ViewerFindForward(v, 0x7FFFFF00, "EIND"), 0x7FFFFFF1);
  v.mode = vmHex;
  int64_t last = ViewerPrevLine(v, v.fileSize);
  // 7FFFFFFFh less 16. Positions this near the limit would turn negative if 32-bit arithmetic went
  // past it.
  EXPECT_EQ(last, 0x7FFFFFEF);
  std::string line;
  v.readPos = 0x7FFFFFF0;
  ViewerDecodeLine(v, line, 0);
  EXPECT_EQ(line.substr(0, 10), "7FFFFFF0: ");
  // The line holds 15 bytes, not 16: it stops at the reported end although the file on disk goes
  // on.
  EXPECT_TRUE(ViewerAtEnd(v));
}

TEST_F(ViewerTest, ReadErrorEndsTheFileWhereReadingStopped) {
  std::string name = Write("KRIMP.TXT", std::string(3000, 'x'));
  Open(name, 64);
  // Shortens the file behind the viewer's back, so it still believes in 3000 bytes. The 64-byte
  // buffer makes sure that position 2000 has to be read from disk.
  ASSERT_EQ(truncate(tmp.File("KRIMP.TXT").c_str(), 1000), 0);
  test::SnapshotAtKeyRead({KeyEnter});  // the error message waits for a key
  v.readPos = 2000;
  EXPECT_EQ(ViewerNextByte(v), 0);
  // The size becomes the place where the read failed, not the 1000 bytes that are really left.
  EXPECT_EQ(v.fileSize, 2000);
  ASSERT_EQ(test::Snapshots.size(), 1u);
  EXPECT_TRUE(test::SnapshotHas(test::Snapshots[0], "Fout bij lezen")) << ScreenDumpText();
}

// ---- ViewFile and the keys ----

// The screen before the first batch of keys and after each batch: F12, a
// hot key that the viewer does not use, takes the picture. Esc ends.
std::vector<std::vector<std::string>> Screens;
// One entry per picture, at the same index as in Screens, with 80 attributes for each row in turn.
std::vector<std::vector<uint8_t>> Attrs;

// Called by the keyboard layer when F12 arrives, in the middle of the viewer's run. Screen rows
// count from 1, so row r is stored at index r - 1.
void TakeScreen() {
  std::vector<std::string> rows;
  std::vector<uint8_t> attrs;
  for (int r = 1; r <= VideoRows(); ++r) {
    rows.push_back(VideoRowText(r));
    for (int c = 1; c <= 80; ++c) attrs.push_back(VideoCellAttr(c, r));
  }
  Screens.push_back(rows);
  Attrs.push_back(attrs);
}

// Only queues the keys; the viewer call that follows reads them. For n batches there are n + 1
// pictures, number 0 before any key. F12 comes after each batch, so its picture shows the batch's
// full effect.
void RunKeys(const std::vector<std::vector<Key>>& batches) {
  Screens.clear();
  Attrs.clear();
  AddHotkeyScans(KeysOf({0x86}));
  SetHotkeyProc(TakeScreen);
  AddKey(KeyF(12));
  for (const std::vector<Key>& batch : batches) {
    for (const Key& k : batch) AddKey(k);
    AddKey(KeyF(12));
  }
  // Without a final Esc the viewer would wait for more keys.
  AddKey(KeyEsc);
}

// Screens count from 0, columns and rows from 1: column 8 of row 2 is index 87.
uint8_t AttrAt(size_t screen, int column, int row) { return Attrs[screen][(row - 1) * 80 + column - 1]; }

std::string Lines(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += "regel " + std::to_string(i) + "\r\n";
  return s;
}

TEST_F(ViewerTest, ViewFileShowsTitleAndPagesAndEnds) {
  std::string name = Write("REGELS.TXT", Lines(1, 100));
  RunKeys({{KeyPgDn}, {KeyPgUp}, {KeyCtrlPgDn}, {KeyDown}, {KeyCtrlPgUp}, {KeyPad('+')},
           {KeyDown, KeyDown}, {KeyUp}});
  std::string search;
  // What follows the comma in the argument is not part of the file name.
  EXPECT_GT(ViewFile(name + ",rest", 0, buffer, 0, search), 0);
  ASSERT_EQ(Screens.size(), 9u);
  std::string title = Screens[0][0];
  // The path is shortened to 39 and padded to 40, which leaves at least one blank before the key
  // help.
  EXPECT_EQ(title.substr(0, 40), Pad(ShortPath(ExpandPath(name), 39), 40));
  EXPECT_EQ(title.substr(40, 37), " \x18\x19\x1A\x1B PgUp PgDn F2=Zoek  Esc,F7=Einde");
  EXPECT_EQ(AttrAt(0, 1, 1), ColorRoles[RoleInverse]);
  auto row = [&](size_t s, int r) { return TrimRight(Screens[s][size_t(r - 1)]); };
  EXPECT_EQ(row(0, 2), "regel 1");
  EXPECT_EQ(row(0, 25), "regel 24");
  EXPECT_EQ(row(1, 2), "regel 25") << "PgDn";
  EXPECT_EQ(row(2, 2), "regel 1") << "PgUp";
  // The title leaves 24 rows for text, so the last page of 100 lines starts at 77.
  EXPECT_EQ(row(3, 2), "regel 77") << "Ctrl-PgDn";
  EXPECT_EQ(row(3, 25), "regel 100");
  EXPECT_EQ(row(4, 2), "regel 77") << "Down at the end does not move";
  EXPECT_EQ(row(5, 2), "regel 1") << "Ctrl-PgUp";
  EXPECT_EQ(row(6, 2), "regel 25") << "grey +";
  EXPECT_EQ(row(7, 2), "regel 27");
  EXPECT_EQ(row(7, 25), "regel 50");
  EXPECT_EQ(row(8, 2), "regel 26") << "Up";
  EXPECT_EQ(row(8, 25), "regel 49");
  // One tone is expected, from the Down at the end of the file; the other keys moved the text or
  // had room to.
  int tones = 0;
  for (const ToneEntry& t : ToneLog()) tones += t.hz == 500;
  EXPECT_EQ(tones, 1);
  EXPECT_TRUE(buffer.empty()) << "a buffer allocated here is freed";
}

TEST_F(ViewerTest, DownBeepsWhenTheLastLineIsOnTheScreen) {
  // Three lines leave part of the screen empty and 24 fill it exactly. In neither case is there
  // anything further down.
  for (int lines : {3, 24}) {
    SCOPED_TRACE(lines);
    // The log runs on between the passes, and each must count its own tone.
    ToneLog().clear();
    std::string name = Write("KORT.TXT", Lines(1, lines));
    RunKeys({{KeyDown}});
    std::string search;
    ViewFile(name, 0, buffer, 0, search);
    ASSERT_EQ(Screens.size(), 2u);
    EXPECT_EQ(Screens[1], Screens[0]);
    ASSERT_EQ(ToneLog().size(), 1u);
    EXPECT_EQ(ToneLog()[0].hz, 500u);
    EXPECT_EQ(ToneLog()[0].ms, 20u);
  }
}

TEST_F(ViewerTest, DosTextOpensInModeThreeAndAltHTwiceGivesPlainText) {
  RunKeys({{KeyAlt('h')}, {KeyAlt('h')}});
  std::string search;
  ViewFile("E:\\PRIJZEN.TXT", 0, buffer, 0, search);
  ASSERT_EQ(Screens.size(), 3u);
  // Mode three leaves the accented byte out, while plain text shows it as \x82. That difference
  // proves which mode each picture is in.
  EXPECT_EQ(TrimRight(Screens[0][1]), "Prijslijst caf De Kroon");
  EXPECT_EQ(Screens[1][1].substr(0, 16), "00000000: 50 72 ");
  EXPECT_EQ(Screens[1][1].substr(60, 4), "Prij");
  EXPECT_EQ(TrimRight(Screens[2][1]), "Prijslijst caf\x82 De Kroon");
  EXPECT_EQ(TrimRight(Screens[2][5]), "Groeten uit K\x94ln");
}

TEST_F(ViewerTest, AttributesShowInTheirColoursAndShiftsKeepThem) {
  // One Left undoes the Right; the second has nowhere to go and must have no effect.
  RunKeys({{KeyRight}, {KeyLeft, KeyLeft}, {KeyRight, KeyRight, KeyHome}});
  std::string search;
  ViewFile("E:\\BRIEF51.WP", 0, buffer, 0, search);
  ASSERT_EQ(Screens.size(), 4u);
  EXPECT_EQ(TrimRight(Screens[0][1]), "Offerte");
  EXPECT_EQ(AttrAt(0, 1, 2), ColorRoles[RoleHighlight]);
  EXPECT_EQ(AttrAt(0, 8, 2), ColorRoles[RoleDefault]);
  // "Geachte heer Müller,": Müller underlined from column 14.
  EXPECT_EQ(TrimRight(Screens[0][3]), "Geachte heer M\x81ller,");
  EXPECT_EQ(AttrAt(0, 13, 4), ColorRoles[RoleDefault]);
  EXPECT_EQ(AttrAt(0, 14, 4), ColorRoles[RoleUnderline]);
  EXPECT_EQ(AttrAt(0, 20, 4), ColorRoles[RoleDefault]);
  // Shifted by five: the piece after the shift starts in its own colour.
  EXPECT_EQ(TrimRight(Screens[1][3]), "te heer M\x81ller,");
  // Five columns to the left, column 14 becomes 9.
  EXPECT_EQ(AttrAt(1, 9, 4), ColorRoles[RoleUnderline]);
  EXPECT_EQ(AttrAt(1, 8, 4), ColorRoles[RoleDefault]);
  EXPECT_EQ(Screens[2], Screens[0]) << "Left stops at column 1";
  EXPECT_EQ(Screens[3], Screens[0]) << "Home";
  // The indented paragraph: its continuation lines after the indent.
  EXPECT_EQ(TrimRight(Screens[0][8]), "        Een ingesprongen alinea die over meer dan");
  EXPECT_EQ(TrimRight(Screens[0][9]).substr(0, 12), "        \x82\x82n ");
}

TEST_F(ViewerTest, IndentIsRightAfterMovingUpIntoAParagraph) {
  // A window of three rows over the letter: Down draws the indented
  // paragraph's lines at the bottom, Up at the top, each with its indent.
  Open("E:\\BRIEF51.WP");
  // Rows 2 to 4 leave row 1 free for the title that voTitleAbove puts there.
  v.winY1 = 2;
  v.winY2 = 4;
  // Six Downs bring the paragraph's first line to the middle row, two more push it off the top,
  // and the Up draws it there again. Lines drawn singly need the indent worked out at their own
  // start, not taken from the line drawn before.
  RunKeys({{KeyDown, KeyDown, KeyDown, KeyDown, KeyDown, KeyDown}, {KeyDown, KeyDown}, {KeyUp}});
  ViewerRun(v, voTitleAbove);
  ASSERT_EQ(Screens.size(), 4u);
  const std::string een = "        Een ingesprongen alinea die over meer dan";
  EXPECT_EQ(TrimRight(Screens[1][2]), een);
  EXPECT_EQ(TrimRight(Screens[1][3]).substr(0, 12), "        \x82\x82n ");
  EXPECT_EQ(TrimRight(Screens[2][1]).substr(0, 12), "        \x82\x82n ");
  EXPECT_EQ(TrimRight(Screens[2][2]), "        en nog een regel.");
  EXPECT_EQ(TrimRight(Screens[2][3]).substr(0, 7), "Stra\xE1" "e,");
  EXPECT_EQ(TrimRight(Screens[3][1]), een);
  EXPECT_EQ(TrimRight(Screens[3][2]).substr(0, 12), "        \x82\x82n ");
}

TEST_F(ViewerTest, WrapCutsLinesAtTheWindowWidth) {
  std::string name =
      Write("BREED.TXT", std::string(100, 'a') + std::string(100, 'b') + "\r\nkort\r\n" + Lines(1, 30));
  RunKeys({{KeyCtrl('w')}, {KeyDown}, {KeyUp}, {KeyCtrl('w')}});
  std::string search;
  ViewFile(name, 0, buffer, vmPlain, search);
  ASSERT_EQ(Screens.size(), 5u);
  EXPECT_EQ(Screens[0][1], std::string(80, 'a'));
  // Wrapped lines are 79 wide, one less than the screen. The 200 letters become 79, then 21 a with
  // 58 b, then 42 b.
  EXPECT_EQ(TrimRight(Screens[1][1]), std::string(79, 'a'));
  EXPECT_EQ(TrimRight(Screens[1][2]), std::string(21, 'a') + std::string(58, 'b'));
  EXPECT_EQ(TrimRight(Screens[1][3]), std::string(42, 'b'));
  EXPECT_EQ(TrimRight(Screens[1][4]), "kort");
  EXPECT_EQ(TrimRight(Screens[2][1]), std::string(21, 'a') + std::string(58, 'b')) << "Down";
  EXPECT_EQ(Screens[3], Screens[1]) << "Up goes back one wrapped row";
  EXPECT_EQ(Screens[4], Screens[0]);
}

TEST_F(ViewerTest, SearchAgainPutsTheMatchOnRowTenAndGoesOn) {
  std::string name = Write("REGELS.TXT", Lines(1, 100));
  RunKeys({{KeyShiftF(2)}, {KeyCtrl('l')}, {KeyShiftF(2)}});
  std::string search = "regel 5";
  ViewFile(name, 0, buffer, 0, search);
  ASSERT_EQ(Screens.size(), 4u);
  auto row = [&](size_t s, int r) { return TrimRight(Screens[s][size_t(r - 1)]); };
  // From the top: "regel 5" first; the top stays at the document start.
  EXPECT_EQ(row(1, 6), "regel 5");
  EXPECT_EQ(AttrAt(1, 1, 6), ColorRoles[RoleHighlight]);
  EXPECT_EQ(AttrAt(1, 7, 6), ColorRoles[RoleHighlight]);
  // "regel 5" is seven characters, so the highlight must end before column 8.
  EXPECT_EQ(AttrAt(1, 8, 6), ColorRoles[RoleDefault]);
  // Then from the line after it: "regel 50" on row 10.
  EXPECT_EQ(row(2, 10), "regel 50");
  EXPECT_EQ(row(2, 2), "regel 42");
  EXPECT_EQ(AttrAt(2, 1, 10), ColorRoles[RoleHighlight]);
  EXPECT_EQ(row(3, 10), "regel 51");
  EXPECT_EQ(row(3, 1).substr(0, 12), Screens[0][0].substr(0, 12)) << "the title comes back";
  // The caller's text comes back in upper case, the form in which it is searched.
  EXPECT_EQ(search, "REGEL 5");
}

TEST_F(ViewerTest, MatchBeyondTheWindowShiftsTheLeftColumn) {
  std::string name = Write("RECHTS.TXT", "kort\r\n" + std::string(120, '.') + "doel\r\n");
  RunKeys({{KeyShiftF(2)}});
  std::string search = "doel";
  ViewFile(name, 0, buffer, 0, search);
  ASSERT_EQ(Screens.size(), 2u);
  // Column 121 is shown from left column 116, in the sixth screen column.
  EXPECT_EQ(Screens[1][2].substr(0, 9), ".....doel");
  EXPECT_EQ(AttrAt(1, 6, 3), ColorRoles[RoleHighlight]);
  EXPECT_EQ(TrimRight(Screens[1][1]), "") << "the short line is left of the window";
}

TEST_F(ViewerTest, TextNotFoundLeavesTheScreenUntilTheNextKey) {
  std::string name = Write("REGELS.TXT", Lines(1, 100));
  RunKeys({{KeyShiftF(2)}, {KeyPgDn}});
  std::string search = "nergens";
  ViewFile(name, 0, buffer, 0, search);
  ASSERT_EQ(Screens.size(), 3u);
  // The message replaces the title row and no other, which the loop below checks.
  EXPECT_EQ(TrimRight(Screens[1][0]), "Tekst niet gevonden.");
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(Screens[1][size_t(r - 1)], Screens[0][size_t(r - 1)]);
  EXPECT_EQ(Screens[2][0], Screens[0][0]) << "the key brings the title back";
  EXPECT_EQ(TrimRight(Screens[2][1]), "regel 25") << "and is handled";
}

TEST_F(ViewerTest, SearchInHexShowsTheMatchAtColumnSixtyOne) {
  std::string name = Write("REGELS.TXT", Lines(1, 100));
  RunKeys({{KeyShiftF(2)}});
  std::string search = "regel 60";
  ViewFile(name, 0, buffer, vmHex, search);
  ASSERT_EQ(Screens.size(), 2u);
  // The hex line begins at the match itself, not at a multiple of 16, so the text stands whole at
  // the start of the character column.
  EXPECT_EQ(Screens[1][9].substr(60, 8), "regel 60");
  EXPECT_EQ(AttrAt(1, 61, 10), ColorRoles[RoleHighlight]);
  EXPECT_EQ(Screens[1][9].substr(0, 8), HexLong(uint32_t(Lines(1, 59).size())));
}

// Turns a text into keys, closed by the key that accepts or leaves the prompt.
std::vector<Key> Typed(const std::string& text, Key last) {
  std::vector<Key> keys;
  for (char c : text) keys.push_back(CharKey(uint8_t(c)));
  keys.push_back(last);
  return keys;
}

TEST_F(ViewerTest, F2AsksForTheTextOnTheTitleRow) {
  std::string name = Write("REGELS.TXT", Lines(1, 100));
  // The proposal accepted with F2; a typed text accepted with Enter; Esc
  // keeps the screen. (F12, which takes the pictures, reaches the prompt
  // too: it only beeps there.)
  std::vector<Key> typed = Typed("regel 77", KeyEnter);
  // The F2 in front opens the prompt, and what is typed then replaces the proposal.
  typed.insert(typed.begin(), KeyF(2));
  RunKeys({{KeyF(2)}, {KeyF(2)}, typed, {KeyF(2)}, {KeyEsc}});
  std::string search = "regel 6";
  ViewFile(name, 0, buffer, 0, search);
  ASSERT_EQ(Screens.size(), 6u);
  EXPECT_EQ(Screens[1][0].substr(0, 6), "Zoek: ");
  // The prompt takes 6 columns and the field 34, together the 40 that the path has in the title.
  EXPECT_EQ(TrimRight(Screens[1][0].substr(6, 34)), "REGEL 6");
  EXPECT_EQ(AttrAt(1, 7, 1), ColorRoles[RoleInverse]);
  EXPECT_EQ(TrimRight(Screens[2][6]), "regel 6") << "found from the top";
  EXPECT_EQ(AttrAt(2, 1, 7), ColorRoles[RoleHighlight]);
  EXPECT_EQ(TrimRight(Screens[3][9]), "regel 77");
  EXPECT_EQ(TrimRight(Screens[3][1]), "regel 69");
  // The prompt now proposes the text that was typed last.
  EXPECT_EQ(TrimRight(Screens[4][0].substr(0, 40)), "Zoek: REGEL 77");
  EXPECT_EQ(Screens[5][0], Screens[0][0]) << "Esc brings the title back";
  for (int r = 2; r <= 25; ++r) EXPECT_EQ(Screens[5][size_t(r - 1)], Screens[3][size_t(r - 1)]);
  EXPECT_EQ(search, "REGEL 77");
  EXPECT_FALSE(ExitScans[0x3C]) << "F2 is no exit key after the prompt";
}

TEST_F(ViewerTest, ViewFileKeepsAGivenBufferAndRefusesMissingFiles) {
  std::string name = Write("A.TXT", "a\r\n");
  std::vector<std::string> before;
  for (int r = 1; r <= 25; ++r) before.push_back(VideoRowText(r));
  std::string search;
  // A missing file gives 0 before anything is drawn, so the screen must be the same afterwards.
  EXPECT_EQ(ViewFile("D:\\GEEN.TXT", 0, buffer, 0, search), 0);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(VideoRowText(r), before[size_t(r - 1)]);
  buffer.assign(100, 0);
  RunKeys({});
  search = std::string(35, 'x');
  // The result matches the three bytes written: a letter, CR and LF.
  EXPECT_EQ(ViewFile(name, 100, buffer, 0, search), 3);
  EXPECT_EQ(buffer.size(), 100u) << "a given buffer is kept";
  // The search text is cut to 30 characters and put in upper case even though no search was made.
  EXPECT_EQ(search, std::string(30, 'X'));
}

TEST_F(ViewerTest, ExitKeysEndTheRunAndF7IsAddedOnlyForIt) {
  // Esc and Enter give 0; another exit key gives its scan code, 41h for F7.
  struct Case {
    Key key;
    uint8_t result;
  } cases[] = {{KeyEsc, 0}, {KeyEnter, 0}, {KeyF(7), 0x41}, {KeyF(1), 0x3B}};
  std::string name = Write("A.TXT", "a\r\n");
  for (const Case& c : cases) {
    Open(name);
    AddKey(c.key);
    EXPECT_EQ(ViewerRun(v, 0), c.result);
    // The exit keys are global, so one left behind would end other input routines too.
    EXPECT_FALSE(ExitScans[0x41]) << "F7 is taken out again";
    EXPECT_EQ(TextAttr, 0x07);
  }
}

TEST_F(ViewerTest, TitleRowBelowOrNone) {
  std::string name = Write("A.TXT", "a\r\n");
  Open(name);
  AddKey(KeyEsc);
  ViewerRun(v, 0);
  EXPECT_EQ(VideoRowText(25).substr(0, 10), Pad(v.title, 10)) << "below the window";
  // A fresh screen, or the title from the first run would still be on row 25.
  UseTestScreen(25, false);
  Open(name);
  AddKey(KeyEsc);
  ViewerRun(v, voNoTitle);
  EXPECT_EQ(TrimRight(VideoRowText(25)), "");
}

}  // namespace
}  // namespace fc
