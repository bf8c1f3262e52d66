// Files of any content in the viewer, in every mode: lines step forward and
// back without stalling and stay inside the document, decoded lines keep
// their limit and do not depend on the buffer size, a text taken from the
// file is found, and the key loop pages, shifts, wraps and searches.
// Input: one byte for the mode (0 and 6..255: as detected), one for the
// small buffer's size, then the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/screen.h"
#include "support/strings.h"
#include "support/viewer.h"

using namespace fc;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// The run's test screen, keys and clock (tones cost no time), set up once;
// the file of each input is written to one folder made for the run.
std::string WriteInput(const uint8_t* data, size_t size) {
  static std::string folder;
  if (folder.empty()) {
    char templ[] = "/tmp/fvXXXXXX";
    Check(mkdtemp(templ) != nullptr);
    folder = templ;
    InitDrives("", "/");
    ShowErrors = false;
    UseVirtualClock({2026, 12, 27, 0}, {10, 0, 0, 0});
    UseTestScreen(25, false);
    ResetScreenUnit();
    KeyUnitInit();
  }
  std::string host = folder + "/VIEW.BIN", dos;
  FILE* f = fopen(host.c_str(), "wb");
  Check(f != nullptr && fwrite(data, 1, size, f) == size);
  fclose(f);
  Check(HostToDos(host, dos));
  return dos;
}

std::vector<int64_t> LineStarts(ViewerState& v) {
  std::vector<int64_t> starts{v.docStart};
  while (starts.back() < v.fileSize) {
    int64_t n = ViewerNextLine(v, starts.back());
    Check(n > starts.back() && n <= v.fileSize);
    starts.push_back(n);
  }
  return starts;
}

void CheckLines(ViewerState& v, const std::vector<int64_t>& starts) {
  std::string text;
  for (int64_t s : starts) {
    v.readPos = s;
    v.pieceOpen = false;
    int r;
    do {
      r = ViewerDecodeLine(v, text, vdColors | vdContinue);
      Check(text.size() <= TextMax && v.readPos <= v.fileSize && v.readPos >= v.docStart);
    } while (r >= ViewerPiece);
  }
  // At most 64 lines are stepped back from, and 256 steps up, so that a run
  // stays short.
  size_t every = starts.size() / 64 + 1;
  for (size_t i = 1; i < starts.size(); i += every) {
    int64_t prev = ViewerPrevLine(v, starts[i]);
    Check(prev < starts[i] && prev >= v.docStart);
    int64_t start = ViewerLineStartAt(v, starts[i] - 1);
    Check(start < starts[i] && start >= v.docStart);
  }
  // Up from the end, one line at a time.
  int64_t pos = v.fileSize;
  for (int steps = 0; pos > v.docStart && steps < 256; ++steps) {
    int64_t prev = ViewerPrevLine(v, pos);
    Check(prev < pos && prev >= v.docStart);
    pos = prev;
  }
}

void CheckSearch(ViewerState& v, const uint8_t* file, size_t size) {
  if (size < 4 || v.docStart >= int64_t(size) - 3) return;
  size_t at = size_t(v.docStart) + size % (size - size_t(v.docStart) - 3);
  std::string text(reinterpret_cast<const char*>(file) + at, 3);
  UpperStr(text);
  int64_t found = ViewerFindForward(v, v.docStart, text);
  Check(found >= v.docStart + 1 && found <= int64_t(at) + 1);
}

// The search text is typed on the prompt as letters made from the file's
// first bytes, and searched again.
void RunKeys(ViewerState& v, const std::string& search) {
  UseKeyScript();
  for (Key k : {KeyPgDn, KeyPgDn, KeyDown, KeyCtrlPgDn, KeyUp, KeyUp, KeyPgUp, KeyRight, KeyRight,
                KeyCtrl('w'), KeyDown, KeyUp, KeyAlt('h'), KeyPgDn, KeyUp, KeyAlt('h'), KeyF(2)})
    AddKey(k);
  for (char c : search) AddKey(CharKey(uint8_t('a' + uint8_t(c) % 26)));
  for (Key k : {KeyEnter, KeyShiftF(2), KeyCtrl('l'), KeyCtrlPgUp, KeyHome, KeyEsc}) AddKey(k);
  ViewerRun(v, voTitleAbove);
  Check(v.top >= v.docStart && v.top <= v.fileSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  std::string name = WriteInput(data + 2, size - 2);
  uint8_t mode = data[0] >= 1 && data[0] <= 5 ? data[0] : 0;
  uint16_t small = uint16_t(64 + data[1] % 64);

  std::vector<uint8_t> bigBuffer, smallBuffer;
  ViewerState big, tiny;
  Check(ViewerOpen(big, name, bigBuffer, 0));
  Check(ViewerOpen(tiny, name, smallBuffer, small));
  Check(big.docStart >= 0 && big.docStart <= big.fileSize && big.mode >= 1 && big.mode <= 5);
  for (ViewerState* v : {&big, &tiny}) {
    if (mode) v->mode = mode;
    v->lineLimit = data[1] & 0x80 ? 255 : uint8_t(1 + data[1] % 90);
  }
  std::vector<int64_t> starts = LineStarts(big);
  Check(LineStarts(tiny) == starts);
  CheckLines(tiny, starts);
  CheckSearch(tiny, data + 2, size - 2);
  RunKeys(tiny, std::string(reinterpret_cast<const char*>(data + 2), std::min<size_t>(size - 2, 3)));
  ViewerClose(big, true);
  ViewerClose(tiny, true);
  return 0;
}
