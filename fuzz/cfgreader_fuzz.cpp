// Any bytes as an application definition beside a fixed table: the read
// ends (with or without a line report), the layouts it leaves hold no more
// fields than their arrays, and what the designer read is written and read
// again without a fault. The first byte chooses tool mode (bit 0); the rest is the
// definition. Drives C: and D: are one folder made for the run, so that no
// name in the input reaches another file of the host.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "definition/cfgreader.h"
#include "definition/cfgreadsettings.h"
#include "definition/cfgwriter.h"
#include "definition/config.h"
#include "definition/layouts.h"
#include "definition/snapshot.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/drives.h"
#include "platform/keyboard.h"
#include "storage/dbase.h"
#include "storage/formula.h"
#include "storage/index.h"
#include "storage/restruct.h"
#include "support/ioerrors.h"
#include "support/keys.h"
#include "support/lineedit.h"
#include "support/messages.h"
#include "support/screen.h"

using namespace fc;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

void KeysEnded() {}

std::string Folder() {
  static std::string folder = [] {
    char templ[] = "/tmp/cfgfuzzXXXXXX";
    Check(mkdtemp(templ) != nullptr);
    std::string d = templ;
    InitDrives("C=" + d + ";D=" + d, d);
    UseVirtualClock({2026, 12, 27, 0}, {10, 0, 0, 0});
    UseTestScreen(25, false);
    ResetScreenUnit();
    KeyUnitInit();
    LineEditUnitInit();
    InitMessages();
    MessagesToStderr = false;
    DbfUnitInit();
    DbfVerbose = false;
    bool backup = false;
    DbfFile t;
    FieldDesc fields[] = {{"NAAM", 'C', 0, 20, 0}, {"BEDRAG", 'N', 0, 8, 2}, {"NOTITIE", 'M', 0, 10, 0}};
    Check(DbfCreate(t, "D:\\F.DBF"));
    for (FieldDesc& f : fields) Check(DbfInsertField(t, 0, f, backup));
    DbfClose(t);
    Check(DbfOpen(t, "D:\\F.DBF"));  // its memo file
    DbfClose(t);
    return d;
  }();
  return folder;
}

// Only the table and its memo file stay from one input to the next.
void ClearFolder(const std::string& folder) {
  for (const auto& e : std::filesystem::directory_iterator(folder)) {
    std::string name = e.path().filename().string();
    if (name != "F.DBF" && name != "F.DBT") std::filesystem::remove_all(e.path());
  }
}

void StartUnits() {
  UseKeyScript();
  KeyScriptEndedProc = KeysEnded;  // every key asked for: Esc
  IdxUnitInit();
  FormulaUnitInit();
  CardFilesUnitInit();
  LayoutsUnitInit();
  ConfigUnitInit();
  SnapshotUnitInit();
  ClearMasterSnapshot();
  IOFailed = false;
}

void EndUnits() {
  if (ActiveIdxFile.id != 0) IdxClose(ActiveIdxFile);
  CloseLinkedConfigurations(true);
  DbfClose(MainDbf);
  FreeConfigData();
  CfgFreeExitMenus();
  DropMasterSnapshot();
  FreeFormulaTable();
}

template <typename Layout>
void CheckLayout(const Layout& L) {
  Check(L.count <= L.capacity && L.fields.size() >= L.capacity && L.count <= MaxLayoutFields);
}

void CheckModel() {
  CheckLayout(MainCardLayout);
  CheckLayout(MainListLayout);
  CheckLayout(ClipRecordLayout);
  CheckLayout(ClipListLayout);
  for (const PrinterDef& p : Printers)
    for (const PrintLayout& L : p.layouts) CheckLayout(L);
  Check(IndexCount >= 0 && IndexCount <= MaxIndexDefs);
  Check(LinkCount >= 0 && LinkCount <= LastLinkedFile);
  Check(ExitMenuCount >= 0 && ExitMenuCount <= MaxExitMenus);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string folder = Folder();
  ClearFolder(folder);
  FILE* f = fopen((folder + "/F.DEF").c_str(), "wb");
  Check(f != nullptr && fwrite(data + 1, 1, size - 1, f) == size - 1);
  fclose(f);
  bool toolMode = (data[0] & 1) != 0;
  StartUnits();
  std::string name = "D:\\F.DEF";
  bool ok = ReadConfiguration(name, true, toolMode);
  CheckModel();
  if (ok && !toolMode) {
    std::string out = "D:\\F.DEF";
    if (WriteConfiguration(out, "D:\\F.DBF", true)) {
      EndUnits();
      StartUnits();
      name = "D:\\F.DEF";
      Check(ReadConfiguration(name, true, false));  // what was written reads again
      CheckModel();
    }
  }
  EndUnits();
  return 0;
}
