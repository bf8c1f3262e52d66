#pragma once
// The writer's records of the layouts: the card (59 header, 60 image rows,
// 61 fields), the list and the detail lists (62 to 65), the card's last
// lines (67), the clipboard layouts (70 to 73) and the printers' seven
// layouts (112 to 117, 160 to 167). A definition holds every layout; a user
// configuration those that differ from the master snapshot.
#include <string>

#include "definition/layoutdata.h"
#include "support/files.h"

namespace fc {

// Codes 59, 60 and 61: the card image goes only with its header (a reader
// refuses rows without one), and so do its fields.
void CfgWriteCardLayout(TextFile& f, bool isDef);
// Codes 62 and 63.
void CfgWriteMainList(TextFile& f, bool isDef);
// Codes 64 and 65 for every detail link with a list of its own.
void CfgWriteDetailLists(TextFile& f, bool isDef);
void CfgWriteCardLastLine(TextFile& f, bool isDef);
// Codes 70 to 73.
void CfgWriteClipboardLayouts(TextFile& f, bool isDef);
// Codes 112 to 117 (bodies, headers, footers) or 160 to 167 (first
// headers, final footers, group headers, group footers), printer by printer.
void CfgWritePrinterLayouts(TextFile& f, bool isDef, bool upper);

// The pieces, as the record writers use them.
void CfgWriteListLayoutHeader(const ListLayout& L, TextFile& f, int code, int link);
void CfgWriteListFields(const ListLayout& L, TextFile& f, int code);
// Nothing for a layout without fields unless force.
void CfgWritePrintLayoutHeader(const PrintLayout& L, TextFile& f, int code,
                               const std::string& name, int printer, bool force);
void CfgWritePrintFields(const PrintLayout& L, TextFile& f, int code);

}  // namespace fc
