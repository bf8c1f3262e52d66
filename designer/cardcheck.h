#pragma once
// The checks after the card designer's editor: fields cut to the 80 screen
// columns, widened fields offered to the dBASE table (a declined widening
// returns to the table's length), the table fields not on the card told,
// and the modem's phone field kept on its field.
#include <cstdint>

namespace fc {

void ClipCardFields();
void CheckFieldLengths();
// "Er zijn k velden van het dBASE bestand niet opgenomen ..." for a
// definition with table fields missing from the card.
void ReportUnusedFields();

// The table field and link of the phone field before the editor.
struct PhoneFieldRef {
  bool set = false;
  uint8_t fieldNo = 0;
  uint8_t link = 0;
};
PhoneFieldRef RememberPhoneField();
// The phone field names that field again; 0 when it left the card.
void RestorePhoneField(const PhoneFieldRef& ref);

}  // namespace fc
