#pragma once
// Texts from the host (command lines, the environment, files of the office
// shell stand-in) are UTF-8; the programs hold code page 437.
#include <string>

namespace fc {

// The character that stands for one the code page lacks, or for a byte that
// starts no UTF-8 character: "¿". Not valid in a DOS name and no wildcard, so
// a name holding it can never name another file.
constexpr char NoCp437Char = '\xA8';

// Decodes the UTF-8 character at s[i] and moves i past it; -1 for a byte
// that starts no complete character (i then moves on by one).
long NextUtf8(const std::string& s, size_t& i);

// The code page 437 code of a character (codes below 80h are themselves);
// -1 when the code page lacks it.
int Cp437Code(long ch);

// A host text in code page 437; characters it lacks become NoCp437Char.
std::string Utf8ToCp437(const std::string& utf8);

// A host file name in code page 437, for DOS names. Unlike Utf8ToCp437 it
// fails (false) on a byte that starts no UTF-8 character, on a character the
// code page lacks or has only below 80h (U+2302, the glyph of DEL), and on
// NoCp437Char itself: no such name can be reached by a DOS name.
bool HostNameToCp437(const std::string& host, std::string& dos);
// The host form of a DOS name: codes below 80h stay, the others become UTF-8.
std::string Cp437ToHostName(const std::string& dos);

}  // namespace fc
