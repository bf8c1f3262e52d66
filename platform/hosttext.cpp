#include "platform/hosttext.h"

#include <utility>

#include "platform/cp437.h"

namespace fc {

long NextUtf8(const std::string& s, size_t& i) {
  unsigned c = static_cast<unsigned char>(s[i]);
  int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (more < 0 || i + static_cast<size_t>(more) >= s.size()) {
    ++i;
    return -1;
  }
  long cp = more == 0 ? c : c & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    unsigned b = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms (a second spelling of "/" or NUL), surrogates and codes
  // beyond Unicode are no characters.
  static constexpr long least[4] = {0, 0x80, 0x800, 0x10000};
  if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += static_cast<size_t>(more) + 1;
  return cp;
}

int Cp437Code(long ch) {
  if (ch < 0) return -1;
  if (ch < 0x80) return static_cast<int>(ch);
  return Cp437FromUnicode(static_cast<char32_t>(ch));
}

std::string Utf8ToCp437(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    int code = Cp437Code(NextUtf8(utf8, i));
    out.push_back(code < 0 ? NoCp437Char : static_cast<char>(code));
  }
  return out;
}

bool HostNameToCp437(const std::string& host, std::string& dos) {
  std::string out;
  out.reserve(host.size());
  for (size_t i = 0; i < host.size();) {
    long ch = NextUtf8(host, i);
    int code = Cp437Code(ch);
    // "\x7F" written as U+2302 would come back as a plain byte, so only
    // codes 80h and above may come from characters beyond ASCII.
    if (code < 0 || (ch >= 0x80 && code < 0x80) || code == static_cast<unsigned char>(NoCp437Char))
      return false;
    out.push_back(static_cast<char>(code));
  }
  dos = std::move(out);
  return true;
}

std::string Cp437ToHostName(const std::string& dos) {
  std::string out;
  out.reserve(dos.size() * 2);
  for (unsigned char c : dos) {
    if (c < 0x80) out.push_back(static_cast<char>(c));
    else AppendUtf8(out, Cp437Unicode[c]);
  }
  return out;
}

}  // namespace fc
