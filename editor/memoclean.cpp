/*
 * Filters bytes in one pass; only afterCR lives on between calls, so a CR LF split over two pieces
 * still gives one return.
 */
#include "editor/memoclean.h"

#include <cstdint>

namespace fc {

namespace {

bool Dropped(uint8_t c) { return c < 32 || c == 156 || c == 157 || c == 172 || c == 255; }

}  // namespace

std::string MemoClean(MemoCleaner& cleaner, const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    uint8_t c = static_cast<uint8_t>(ch);
    // Taken before afterCR is overwritten below: CR LF LF therefore gives two returns.
    bool lfOfCR = c == '\n' && cleaner.afterCR;
    cleaner.afterCR = c == '\r';
    if (lfOfCR) continue;
    if (c == '\r' || c == '\n')
      out.push_back('\r');
    else if (c == '\t')
      out.push_back(' ');
    else if (c == 169 || c == 173)
      out.push_back('-');
    else if (!Dropped(c))
      out.push_back(ch);
  }
  return out;
}

}  // namespace fc
