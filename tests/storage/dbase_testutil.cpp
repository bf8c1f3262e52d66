/*
 * Builds dBASE III tables from raw bytes, then gives two views of a table for comparison: the one
 * the storage unit reads and the one an external Python script reads. UnitView gathers the unit's
 * view as a CrossTable, and CrossRead hands such a table to the script as JSON. The message
 * helpers share Shown and Capturing: ResetTableUnits starts capturing standard error, the query
 * functions drain it into Shown, and EndTableTest gives the stream back.
 */
#include "tests/storage/dbase_testutil.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sys/resource.h>

#include "storage/dbase.h"
#include "storage/index.h"
#include "storage/restruct.h"
#include "platform/clock.h"
#include "platform/drives.h"
#include "support/lebytes.h"
#include "support/messages.h"
#include "support/saved.h"
#include "tests/common/keyscript.h"

namespace fc::test {

namespace {

// Hex keeps quotes, control bytes and bytes above 7Fh out of the JSON text: 1Ah becomes "1a". The
// unsigned char matters, as a negative char would index before the digits.
std::string Hex(const std::string& s) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : s) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Escapes just the quote and the backslash, so names must not hold control characters.
std::string JsonName(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string ToJson(const CrossTable& t) {
  std::string j = "{\"fields\": [";
  for (size_t i = 0; i < t.fields.size(); ++i) {
    const RawField& f = t.fields[i];
    j += (i ? ", [" : "[") + JsonName(f.name) + ", \"" + std::string(1, f.type) + "\", " +
         std::to_string(f.length) + ", " + std::to_string(f.decimals) + "]";
  }
  j += "], \"count\": " + std::to_string(t.count) + ", \"records\": [";
  for (size_t i = 0; i < t.cards.size(); ++i) {
    j += std::string(i ? ", " : "") + "{\"deleted\": " + (t.cards[i].deleted ? "true" : "false") +
         ", \"values\": [";
    for (size_t v = 0; v < t.cards[i].values.size(); ++v)
      j += std::string(v ? ", " : "") + "\"" + Hex(t.cards[i].values[v]) + "\"";
    j += "]}";
  }
  return j + "]}";
}

}  // namespace

std::vector<uint8_t> BuildTable(const std::vector<RawField>& fields,
                                const std::vector<std::string>& records, bool memo) {
  // The extra byte is the deletion flag, so fields of 8 and 10 give records of 19 bytes.
  int recLen = 1;
  for (const RawField& f : fields) recLen += f.length;
  // A 32-byte header, 32 bytes per field and the closing 0Dh: two fields give 97.
  int hdrLen = 32 * int(fields.size()) + 33;
  std::vector<uint8_t> b(hdrLen, 0);
  b[0] = memo ? 0x83 : 0x03;
  b[1] = 26;
  b[2] = 12;
  b[3] = 26;
  PutLe32(&b[4], static_cast<uint32_t>(records.size()));
  PutLe16(&b[8], static_cast<uint16_t>(hdrLen));
  PutLe16(&b[10], static_cast<uint16_t>(recLen));
  for (size_t i = 0; i < fields.size(); ++i) {
    size_t d = 32 * (i + 1);
    // At most ten characters are copied, which leaves the eleventh name byte zero as terminator.
    for (size_t c = 0; c < fields[i].name.size() && c < 10; ++c) b[d + c] = fields[i].name[c];
    b[d + 11] = static_cast<uint8_t>(fields[i].type);
    b[d + 16] = static_cast<uint8_t>(fields[i].length);
    b[d + 17] = static_cast<uint8_t>(fields[i].decimals);
  }
  b[hdrLen - 1] = 0x0D;
  for (const std::string& r : records) {
    std::string rec = r;
    // Pads or cuts to the record length. The caller's text must begin with the deletion flag, a
    // blank or '*'.
    rec.resize(recLen, ' ');
    b.insert(b.end(), rec.begin(), rec.end());
  }
  b.push_back(0x1A);
  return b;
}

// A missing file gives an empty vector, just like an empty file; DbtTest::TearDown relies on that
// to skip its cross-read.
std::vector<uint8_t> ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int32_t Le32At(const std::vector<uint8_t>& b, size_t pos) {
  if (pos + 4 > b.size()) return -1;
  return GetLe32s(&b[pos]);
}

std::string CrossRead(const std::string& hostPath, const CrossTable& want) {
  std::string expected = hostPath + ".expected.json";
  // The unnamed stream closes at the end of this statement, so the JSON is complete on disk before
  // the script starts.
  std::ofstream(expected) << ToJson(want);
  const char* src = std::getenv("FC_TEST_SOURCE_DIR");
  std::string script = std::string(src ? src : ".") + "/tests/tools/dbfcheck.py";
  std::string cmd = "/usr/bin/python3 '" + script + "' '" + hostPath + "' '" + expected + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "cannot run the cross-reader";
  std::string out;
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  int rc = pclose(p);
  std::remove(expected.c_str());
  // An empty result means agreement, so a script that fails silently needs a text of its own.
  if (rc != 0 && out.empty()) out = "cross-reader failed";
  return rc == 0 ? "" : out;
}

CrossTable UnitView(const std::string& dosName) {
  CrossTable view;
  SavedValue<bool> quiet(DbfVerbose, false);
  SavedValue<bool> dates(DbfDateConversion);
  SavedValue<int32_t> ref(IdxDataRef);
  DbfFile t;
  if (DbfOpenReadOnly(t, dosName)) {
    for (int n = 1; n <= t.fieldCount; ++n) {
      const FieldDesc& f = t.fields[n];
      view.fields.push_back({f.name, f.type, f.length, f.decimals});
    }
    view.count = t.cardCount;
    // Memos over 65536 bytes come back cut to that size.
    std::vector<uint8_t> memo(1 << 16);
    for (int32_t card = 1; card <= t.cardCount; ++card) {
      IdxDataRef = card;
      // A failed read ends the list early, leaving fewer cards than view.count, which shows up in
      // the comparison.
      if (!DbfReadRecord(t)) break;
      CrossCard c;
      c.deleted = t.buffer[0] == '*';
      for (int n = 1; n <= t.fieldCount; ++n) {
        const FieldDesc& f = t.fields[n];
        std::string raw(reinterpret_cast<const char*>(t.buffer.data()) + f.offset, f.length);
        if (f.type == 'M') {
          int32_t len = DbtReadMemo(t, n, static_cast<int32_t>(memo.size()), memo.data());
          raw.assign(reinterpret_cast<const char*>(memo.data()), len);
          // Drops the 1Ah and what follows; a memo without one is kept whole, since find then
          // gives npos.
          raw = raw.substr(0, raw.find('\x1A'));
        }
        c.values.push_back(raw);
      }
      view.cards.push_back(c);
    }
    DbfClose(t);
  }
  return view;
}

FileLimit::FileLimit(uint64_t bytes) {
  // Without this the signal's default action would kill the process instead of letting the write
  // fail.
  signal(SIGXFSZ, SIG_IGN);
  rlimit r;
  getrlimit(RLIMIT_FSIZE, &r);
  was = r.rlim_cur;
  // Lowers the soft limit alone; the untouched hard limit lets the destructor raise it again.
  r.rlim_cur = bytes;
  EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &r), 0);
}

FileLimit::~FileLimit() {
  rlimit r;
  getrlimit(RLIMIT_FSIZE, &r);
  r.rlim_cur = was;
  setrlimit(RLIMIT_FSIZE, &r);
  // Sets the default action, not an earlier handler, so two of these objects should not overlap.
  signal(SIGXFSZ, SIG_DFL);
}

TableDir::TableDir(bool shared) {
  InitDrives("D=" + dir.path + (shared ? "" : ",private"), dir.path);
}
std::string TableDir::Dos(const std::string& name) const { return "D:\\" + name; }
std::string TableDir::Host(const std::string& name) const { return dir.File(name); }

namespace {

// Messages also go to standard error as lines; the tests read them there.
std::string Shown;
bool Capturing = false;

// Fetching the text also ends gtest's capture, so it is started again at once to catch later
// messages.
void TakeCaptured() {
  if (!Capturing) return;
  Shown += ::testing::internal::GetCapturedStderr();
  ::testing::internal::CaptureStderr();
}

// Blanks, line breaks and unbreakable blanks all count as one blank.
std::string Squeezed(const std::string& s) {
  std::string out;
  for (char c : s) {
    bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\0';
    // Runs shrink to one blank, so "a \r\n b" becomes "a b"; a blank at either end stays.
    if (blank && !out.empty() && out.back() == ' ') continue;
    out += blank ? ' ' : c;
  }
  return out;
}

}  // namespace

void ResetTableUnits() {
  InitMessages();
  MessagesToStderr = true;
  UseVirtualClock(DosDate{2026, 12, 26, 6}, DosTime{9, 0, 0, 0});
  StartKeyScript();
  DbfUnitInit();
  RestructReset();
  IdxDataRef = 0;
  IdxShared = false;
  // gtest allows one stderr capture at a time, so a repeated reset keeps the running one.
  if (!Capturing) ::testing::internal::CaptureStderr();
  Capturing = true;
  // Drains what was printed before or during the reset, so that the clear below discards it too.
  TakeCaptured();
  Shown.clear();
}

void EndTableTest() {
  if (!Capturing) return;
  // The text is dropped; the call is needed to restore standard error.
  std::string rest = ::testing::internal::GetCapturedStderr();
  Capturing = false;
  Shown.clear();
}

// Keys left over fail DbtTest::TearDown, so n must match the number of waiting messages.
void PressKeys(int n) {
  for (int i = 0; i < n; ++i) AddKey(KeyEnter);
}

std::string ShownMessages() {
  TakeCaptured();
  return Shown;
}

// Both sides are squeezed, so a message wrapped over several lines still matches text written on
// one.
bool MessageShown(const std::string& text) {
  return Squeezed(ShownMessages()).find(Squeezed(text)) != std::string::npos;
}

}  // namespace fc::test
