#pragma once
// Cleaning of text that comes into the memo editor from outside (a DOS text
// file, the office shell's clipboard), a piece at a time: only the bytes
// just read are touched. A tab becomes a blank, 169 and 173 a "-"; CR LF, a
// lone CR and a lone LF each become one hard return (CR); other control
// characters and 156, 157, 172 and 255 are left out.
#include <string>

namespace fc {

struct MemoCleaner {
  bool afterCR = false;  // the last byte seen was a CR: an LF next belongs to it
};

std::string MemoClean(MemoCleaner& cleaner, const std::string& bytes);

}  // namespace fc
