/*
 * Compares two tables by their field descriptors and makes a new archive in two steps, first the
 * empty table, then the definition. CopyStructure reports through created whether the table was
 * made, and VaultCreateArchive uses that to decide what to erase after a failure.
 */
#include "vault/newarchive.h"

#include <vector>

#include "storage/dbase.h"
#include "storage/restruct.h"
#include "support/files.h"
#include "support/ioerrors.h"
#include "support/messages.h"
#include "support/saved.h"

namespace fc {

namespace {

bool SameField(const FieldDesc& a, const FieldDesc& b) {
  return a.name == b.name && a.type == b.type && a.offset == b.offset && a.length == b.length &&
         a.decimals == b.decimals;
}

bool SameFields(const DbfFile& a, const DbfFile& b) {
  if (a.fieldCount != b.fieldCount) return false;
  for (int n = 0; n <= a.fieldCount; ++n)
    if (!SameField(a.fields[size_t(n)], b.fields[size_t(n)])) return false;
  return true;
}

// The archive's table with every field of the main table, in order.
bool CopyStructure(DbfFile& main, const std::string& archiveTable, bool& created) {
  DbfFile archive;
  created = DbfCreate(archive, archiveTable);
  bool ok = created;
  bool backup = false;
  for (int n = 1; ok && n <= main.fieldCount; ++n) {
    // A copy, so the insertion cannot alter the main table's own descriptor.
    FieldDesc d = main.fields[size_t(n)];
    ok = DbfInsertField(archive, 0, d, backup);
  }
  if (created && !ok) MessageWait("Fout tijdens kopi\x89ren van DBF-structuur.");
  DbfClose(archive);
  return ok;
}

void EraseQuietly(const std::string& name) {
  // IOFailed is put back on return, so the erasing does not hide the outcome of the failure before
  // it.
  SavedValue<bool> failed(IOFailed);
  if (FileExists(name)) EraseFile(name);
}

}  // namespace

bool DbfStructuresEqual(const std::string& a, const std::string& b) {
  SavedValue<bool> quiet(ShowErrors, false);
  DbfFile ta, tb;
  // A table that cannot be opened counts as different, and the dialogue then asks the user whether
  // to go on.
  bool equal = DbfOpenReadOnly(ta, a) && DbfOpenReadOnly(tb, b) && SameFields(ta, tb);
  DbfClose(ta);
  DbfClose(tb);
  return equal;
}

bool VaultCreateArchive(const std::string& mainName, const std::string& archiveName) {
  SavedValue<bool> quiet(ShowErrors, false);
  std::string archiveTable = ChangeExt(archiveName, ".DBF");
  DbfFile main;
  bool created = false;
  bool ok = DbfOpenReadOnly(main, ChangeExt(mainName, ".DBF")) &&
            CopyStructure(main, archiveTable, created);
  DbfClose(main);
  // The definition comes last: the dialogue takes an archive as existing by that file, so a failed
  // table leaves none behind.
  if (ok) {
    std::vector<uint8_t> buffer(VaultCopyBufferSize);
    ok = CopyFileKeepDate(mainName, archiveName, buffer.data(), VaultCopyBufferSize);
  }
  if (!ok && created) EraseQuietly(archiveTable);
  return ok;
}

}  // namespace fc
