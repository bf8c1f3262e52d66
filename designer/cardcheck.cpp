/*
 * Brings the main card, the dBASE table and the phone field setting back in line after the card
 * was edited. Clipping can shorten or delete fields, so it has to run before the lengths are
 * compared with the table and before missing fields are counted. Field numbers shift when the card
 * is sorted or loses a field, so the phone field is remembered by link and table field and looked
 * up again at the end.
 */
#include "designer/cardcheck.h"

#include <string>

#include "definition/cardlayout.h"
#include "definition/config.h"
#include "designer/consent.h"
#include "designer/layoutops.h"
#include "designer/state.h"
#include "storage/restruct.h"
#include "support/messages.h"
#include "support/strings.h"

namespace fc {

namespace {

CardField& Field(int n) { return MainCardLayout.fields[size_t(n - 1)]; }

// The range test on fieldNo is what lets CheckFieldLengths index MainDbf.fields.
bool MainTableField(const CardField& f) {
  return f.link == 0 && f.fieldNo > 0 && f.fieldNo <= MainDbf.fieldCount;
}

// Whether the table field of card field n was widened to its card length.
bool WidenTableField(int n) {
  const CardField& f = Field(n);
  if (UserConfigMode) return false;
  if (!NewDatabaseCreated &&
      !AskYesNo("U hebt het veld \"" + Trim(CardFieldName(n)) + "\" een grotere lengte gegeven. " +
                "Moet het dBASE bestand ook worden aangepast"))
    return false;
  if (!ConfirmStructureChange()) return false;
  FieldDesc desc = MainDbf.fields[f.fieldNo];
  desc.length = f.dbfLength;
  bool backupMade = false;
  bool changed = DbfChangeField(MainDbf, f.fieldNo, desc, backupMade);
  if (backupMade) DbfRestructured = true;
  return changed;
}

}  // namespace

void ClipCardFields() {
  // Backwards, because a deletion moves the later fields down one number.
  for (int n = MainCardLayout.count; n >= 1; --n) {
    CardField& f = Field(n);
    bool drop = f.column >= 81;
    // A field at column 75 with length 10 would end at column 84; it is cut to 81 - 75 = 6 and
    // ends at 80. LegalCardField may set another length, so the fit is tested again.
    if (!drop && f.column + f.screenLength > 81) {
      f.screenLength = ClampByte(81 - f.column);
      LegalCardField(f, false);
      drop = f.column + f.screenLength > 81;
    }
    if (UpCase(f.inputLetter) == 'D' && f.screenLength <= 7) drop = true;
    if (drop) CardLayoutDeleteField(MainCardLayout, n);
  }
}

void CheckFieldLengths() {
  for (int n = 1; n <= MainCardLayout.count; ++n) {
    CardField& f = Field(n);
    if (!MainTableField(f) || f.dbfLength <= MainDbf.fields[f.fieldNo].length) continue;
    WidenTableField(n);
    // Widened or not, the card follows the table.
    f.dbfLength = f.screenLength = MainDbf.fields[f.fieldNo].length;
    LegalCardField(f, false);
  }
}

void ReportUnusedFields() {
  if (UserConfigMode) return;
  int onCard = 0;
  for (int n = 1; n <= MainCardLayout.count; ++n)
    if (MainTableField(Field(n))) ++onCard;
  // With 12 table fields and 10 of them on the card, k is 2; fields with another link do not
  // count.
  int k = MainDbf.fieldCount - onCard;
  if (k <= 0) return;
  MessageWait("Er " + (k == 1 ? std::string("is 1 veld") : "zijn " + IntStr(k) + " velden") +
              " van het dBASE bestand niet opgenomen in de " + "kaartopmaak. Via de menukeuzes " +
              "\"Kaartontwerp\", \"Verwijderen ongebruikte velden\" " +
              "kunt u velden ook uit het dBASE bestand verwijderen.");
}

PhoneFieldRef RememberPhoneField() {
  PhoneFieldRef ref;
  int n = ModemSettings.phoneField;
  // Without a valid phone field ref.set stays false and RestorePhoneField changes nothing.
  if (n < 1 || n > MainCardLayout.count) return ref;
  ref = {true, Field(n).fieldNo, Field(n).link};
  return ref;
}

void RestorePhoneField(const PhoneFieldRef& ref) {
  if (!ref.set) return;
  int n = ModemSettings.phoneField;
  if (n >= 1 && n <= MainCardLayout.count && Field(n).fieldNo == ref.fieldNo &&
      Field(n).link == ref.link)
    return;
  // 0 when the field left the card: no other field is dialled.
  ModemSettings.phoneField = ClampByte(CardFieldIndexOf(MainCardLayout, ref.link, ref.fieldNo));
}

}  // namespace fc
