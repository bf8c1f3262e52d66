#pragma once
// The state of one configuration read: a user configuration's read of its
// definition has its own. The handlers of the records take it with the
// value line; each returns false for a line that is not valid.
#include <string>

#include "definition/cfgformat.h"
#include "definition/layoutdata.h"

namespace fc {

struct CfgReadState {
  std::string fileName;  // the .DEF or .CFG being read
  bool isDef = true;
  bool toolMode = false;
  int lineCount = 0;  // code and value lines so far, for the report
  int code = 0, sub = 0;
  int subLines = 0;   // value lines since the sub-code line (multi-line texts)
  int printer = 0;    // of printer records and printer layouts
  int detailLink = 0;  // whose list codes 64 and 65 fill; 0 = none
  bool versionSeen = false;
  CfgVersionSwitches version;  // of this file's own lines
  bool baseRead = false;
  bool lineValid = true;
  bool stop = false;         // tool mode reached the printer layouts
  std::string refusedVersion;  // the version line that was refused
  bool tableOpen = false;
  bool recreating = false;
  bool fieldAdded = false;  // a code-5 field went into the re-created table
  bool allowed = true, matched = false;  // the user-configuration check
  bool printersShown = false;  // the progress line of the printer layouts
  int indexLines = 0;
  // The print layout the field records fill, and whether its number fields
  // become totals at their end (files older than 2.14).
  PrintLayout* printLayout = nullptr;
  bool footerClass = false;
};

// Handler signature shared by the record units.
using CfgLineHandler = bool (*)(CfgReadState& s, const std::string& line);

}  // namespace fc
