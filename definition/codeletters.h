#pragma once
// The code letters that card fields store (the designer's menu texts name
// them): how a default content is made and when, what a field takes as
// input, and the date display form kept in a date field's decimals.
#include <cstdint>

namespace fc {

// DefaultKind: 0 none.
enum DefaultKind : char {
  KindNone = 0,
  KindFixedValue = 'V',
  KindLastCard = 'Y',
  KindOtherField = 'F',
  KindPlaceByPostcode = 'Z',
  KindAreaByPostcode = 'N',
  KindSequenceNumber = 'A',
  KindCardNumber = 'R',
  KindSystemDate = 'D',
  KindSystemTime = 'T',
  KindUserName = 'U',
  KindEnvironment = 'E',
  KindFormula = 'C',
};

// DefaultMoment: 0 none. The designer stores Automatic for kinds A and R.
enum DefaultMoment : char {
  MomentNone = 0,
  MomentCreated = 'C',
  MomentCreatedOrChanged = 'R',
  MomentEveryChange = 'M',
  MomentWhenEmpty = 'E',
  MomentOnF5 = 'H',
  MomentLinkChanged = 'K',
  MomentAutomatic = 'A',
};

// InputFunction, the input letter of a card field; the text fields carry an
// InputRestriction letter. A lower-case letter carries an option of the field.
enum InputFunction : char {
  LetterTotal = 'A',
  LetterNumber = 'N',
  LetterDate = 'D',
  LetterTime = 'T',
  LetterYesNo = 'L',
  LetterMemo = 'M',
  LetterLongText = 'K',
  LetterLinkControlS = 'S',
  LetterLinkControlV = 'V',
};
enum InputRestriction : char {
  RestrictNone = 'C',
  RestrictFirstCapital = 'H',
  RestrictCapitals = 'U',
  RestrictChoice = 'O',
  RestrictListOnly = 'P',
  RestrictLookupI = 'I',
  RestrictLookupR = 'R',
  RestrictLookupX = 'X',
  RestrictDosName = 'F',
};
// Every letter LegalCardField keeps (upper case).
inline constexpr const char* InputLetters = "ACDFHIKLMNOPRSTUVX";

// DateDisplayForm: the low five bits are the weekday part's length (0, 3, 4
// or 10); 32 is added when the year comes first. The field is 8 characters
// (two-digit year) or 10 (four-digit year) plus the weekday part.
constexpr uint8_t DateYearFirst = 32;
inline int DateWeekdayLength(uint8_t form) { return form & 31; }
inline bool DateIsYearFirst(uint8_t form) { return form >= DateYearFirst; }

}  // namespace fc
