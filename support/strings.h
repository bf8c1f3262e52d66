#pragma once
// Text routines shared by every unit. Texts are std::string holding code page
// 437 bytes; each routine cuts its argument and result to the maximum it
// declares, always through CutTo, so that no cut is forgotten. Case
// conversion covers "a".."z" and "A".."Z" only: accented letters stay.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace fc {

// Declared maxima of the texts the units keep.
constexpr size_t TextMax = 255;      // a line, any text
constexpr size_t PathMax = 80;       // paths and file names
constexpr size_t FieldTextMax = 80;  // field texts
constexpr size_t KeyMax = 30;        // index keys

// The one cut: s shortened to at most max characters.
std::string CutTo(std::string s, size_t max);
void CutInPlace(std::string& s, size_t max);

// Heap texts: an owned text or none (nullptr = no text). Copies are made on
// purpose with NewStr, so that two records never free one text twice.
using PString = std::unique_ptr<std::string>;
void NewStr(PString& p, const std::string& s);  // s cut to 255
void DisposeStr(PString& p);
const std::string& HeapText(const PString& p);  // "" when none

// Trimming, filling and case.
std::string TrimRight(std::string s);        // codes below 33
std::string TrimRightBlanks(std::string s);  // code 32 only
std::string TrimLeft(std::string s);         // keeps the last character
std::string Trim(std::string s);
std::string PadChar(std::string s, int n, char fill);  // up to 80
std::string Pad(std::string s, int n);                 // up to 80
std::string Pad255(std::string s, int n);              // up to 255
std::string& UpperStr(std::string& s);    // in place; returns s
std::string& LowerStr(std::string& s);
std::string& CapitalStr(std::string& s);  // first upper, rest lower
char LoCase(char c);
char UpCase(char c);
std::string StringOf(char c, int n);  // n cut to 80
int CountChar(char c, const std::string& s);

// Numbers and texts. The decimal writers take wide types so that a caller's
// value is never narrowed on the way in.
std::string ByteStr(unsigned v);
std::string IntStr(int v);
std::string LongStr(long long v);
std::string ZeroPad(std::string s, int n);  // up to 40
std::string TripleStr(unsigned a, unsigned b, unsigned c);
std::string JaNee(bool b);
std::string HexByte(uint8_t v);
std::string HexLong(uint32_t v);
int32_t StrToLongDef(std::string s, int32_t def);  // s cut to 30
double StrToRealDef(std::string s, double def);    // s cut to 40

// Searching and comma-separated fields. Positions are 1-based, 0 = none.
int LastPos(const std::string& pattern, const std::string& s);
int NthPos(const std::string& pattern, const std::string& s, int n);
std::string NthField(const std::string& s, int n);  // up to 80
int16_t NthFieldInt(const std::string& s, int n);   // 0 when out of 16 bits
bool SameBytes(const void* a, const void* b, size_t n);
int FindUpper(const std::string& pattern, const void* buf, size_t len);

// Control bytes as "<" + decimal code + ">" (printer and control strings).
std::string EncodeCodes(std::string s);  // s cut to 40; result up to 200
std::string DecodeCodes(std::string s);  // s cut to 200; result up to 40
int WrapText(std::string& s, int& width);  // returns the number of breaks

// Bits of 16-bit option words; bit numbers outside 0..15 are ignored.
bool BitSet(uint16_t w, int bit);
uint16_t SetBit(uint16_t w, int bit, bool on);

}  // namespace fc
