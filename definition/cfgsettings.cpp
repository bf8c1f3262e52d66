#include "definition/cfgsettings.h"

#include <array>

#include "definition/cfgitems.h"
#include "definition/config.h"
#include "support/screen.h"
#include "support/shell.h"

namespace fc {

namespace {

using K = CfgSettingKind;

template <bool* flag>
int GetFlag() {
  return *flag ? 1 : 0;
}
template <bool* flag>
void SetFlag(int v) {
  *flag = v != 0;
}

int GetMemoBuffer() { return MemoBufferSize; }
void SetMemoBuffer(int v) { SetMemoBufferSize(v); }
int GetMemoLines() { return MemoViewLines; }
void SetMemoLines(int v) { MemoViewLines = v; }
int GetSoundLength() { return SoundLengthPct; }
void SetSoundLength(int v) { SoundLengthPct = uint16_t(v); }
int GetSoundPitch() { return SoundPitchPct; }
void SetSoundPitch(int v) { SoundPitchPct = uint16_t(v); }
int NoValue() { return 0; }
void NoSet(int) {}


constexpr int Word = 65535;

const std::array<CfgSetting, 23> Settings{{
    {50, K::YesNo, 1, 0, 0, 0, GetFlag<&UpDownAccept>, SetFlag<&UpDownAccept>},
    {51, K::YesNo, 1, 1, 0, 0, GetFlag<&ClipboardAutoSave>, SetFlag<&ClipboardAutoSave>},
    {52, K::YesNo, 1, 0, 0, 0, GetFlag<&ClipboardHideInvisible>, SetFlag<&ClipboardHideInvisible>},
    {53, K::Number, Word, 2048, 0, 0, GetMemoBuffer, SetMemoBuffer},
    {54, K::Number, 255, 13, 0, 0, GetMemoLines, SetMemoLines},
    {55, K::YesNo, 1, 1, 0, 0, GetFlag<&DisplayFileName>, SetFlag<&DisplayFileName>},
    {56, K::YesNo, 1, 0, 0, 0, GetFlag<&AskForMenu>, SetFlag<&AskForMenu>},
    {59, K::Colour, 255, 15, 15, RoleDisabledOption, NoValue, NoSet},
    {60, K::Colour, 255, 15, 15, RoleOptionHotkey, NoValue, NoSet},
    {61, K::Colour, 255, 7, 7, RoleDefault, NoValue, NoSet},
    {62, K::Colour, 255, 10, 15, RoleFrames, NoValue, NoSet},
    {63, K::Colour, 255, 7, 7, RoleOptions, NoValue, NoSet},
    {64, K::Colour, 255, 112, 112, RoleChosenOption, NoValue, NoSet},
    {65, K::Colour, 255, 15, 15, RoleHighlight, NoValue, NoSet},
    {66, K::Colour, 255, 112, 112, RoleInverse, NoValue, NoSet},
    {67, K::Colour, 255, 112, 112, RoleEditing, NoValue, NoSet},
    {68, K::Colour, 255, 15, 15, RoleMessage, NoValue, NoSet},
    {69, K::Colour, 255, 14, 15, RoleErrorMessages, NoValue, NoSet},
    {71, K::Number, Word, 100, 0, 0, GetSoundLength, SetSoundLength},
    {72, K::Number, Word, 100, 0, 0, GetSoundPitch, SetSoundPitch},
    {74, K::ForceShell, 1, 0, 0, 0, GetFlag<&ForceShellColors>, SetFlag<&ForceShellColors>},
    {75, K::LookupList, 255, 40, 13, 0, NoValue, NoSet},
    {76, K::YesNo, 1, 0, 0, 0, GetFlag<&SelectionBackwards>, SetFlag<&SelectionBackwards>},
}};

bool ApplyColour(const CfgSetting& s, const std::string& line) {
  int colour = 0, mono = 0;
  if (!CfgNumberItem(line, 1, 255, 0, colour)) return false;
  if (!CfgNumberItem(line, 2, 255, colour, mono)) return false;
  ColorPalette[size_t(s.role)] = uint8_t(colour);
  MonoPalette[size_t(s.role)] = uint8_t(mono);
  return true;
}

bool ApplyLookupList(const std::string& line) {
  int v[4];
  static constexpr int Defaults[4] = {40, 13, 5, 5};
  for (int i = 0; i < 4; ++i)
    if (!CfgNumberItem(line, i + 1, 255, Defaults[i], v[i])) return false;
  LookupListColumn = v[0];
  LookupListRow = v[1];
  LookupListRowsAbove = v[2];
  LookupListRowsBelow = v[3];
  return true;
}

}  // namespace

std::span<const CfgSetting> CfgSettings() { return Settings; }

const CfgSetting* CfgFindSetting(int sub) {
  for (const CfgSetting& s : Settings)
    if (s.sub == sub) return &s;
  return nullptr;
}

bool CfgApplySetting(const CfgSetting& s, const std::string& line) {
  switch (s.kind) {
    case K::YesNo: s.set(CfgYesNo(line)); return true;
    case K::Colour: return ApplyColour(s, line);
    case K::LookupList: return ApplyLookupList(line);
    case K::ForceShell:
      ForceShellColors = CfgYesNo(line);
      if (ForceShellColors) ShellGetColours(ColorScreen ? ColorPalette : MonoPalette);
      return true;
    case K::Number: {
      int v = 0;
      if (!CfgNumberItem(line, 1, s.max, s.def, v)) return false;
      s.set(v);
      return true;
    }
  }
  return false;
}

std::string CfgSettingText(const CfgSetting& s) {
  switch (s.kind) {
    case K::YesNo: return CfgYesNoText(s.get() != 0);
    case K::Number: return std::to_string(s.get());
    case K::ForceShell: return "YES";
    case K::Colour:
      return std::to_string(ColorPalette[size_t(s.role)]) + "," +
             std::to_string(MonoPalette[size_t(s.role)]);
    case K::LookupList:
      return std::to_string(LookupListColumn) + "," + std::to_string(LookupListRow) + "," +
             std::to_string(LookupListRowsAbove) + "," + std::to_string(LookupListRowsBelow);
  }
  return "";
}

bool CfgSettingIsDefault(const CfgSetting& s) {
  switch (s.kind) {
    case K::Colour:
      return ColorPalette[size_t(s.role)] == s.def && MonoPalette[size_t(s.role)] == s.monoDef;
    case K::LookupList: return LookupListColumn == s.def && LookupListRow == s.monoDef;
    default: return s.get() == s.def;
  }
}

}  // namespace fc
