/*
 * Drives the I/O error reporting with scripted keys and screen snapshots. CheckIO turns a code and
 * a context into the globals IOFailed and IOCode and, where a message is due, into one bell and a
 * key read, during which the snapshot records the screen. Its result tells the caller to go on
 * (true) or to repeat the operation (false). ReportError and ErrorExitProc take their code from
 * globals instead, so the tests set IOCode or ExitCode first. The key script has to be filled
 * before the call that reads it.
 */
#include "support/ioerrors.h"

#include <gtest/gtest.h>

#include "tests/common/message_fixture.h"

namespace fc {
namespace {

using test::Snapshots;
using test::SnapshotAtKeyRead;
using test::SnapshotHas;

class IOErrorsTest : public ::testing::Test {
 protected:
  void SetUp() override { test::StartMessageTest(); }
};

struct CheckCase {
  const char* name;
  int code;
  std::string context;
  bool showErrors;
  std::vector<Key> keys;   // after the snapshot read (which gives Esc)
  // False when the user chose to repeat: O and R give it, while A, a plain message or success
  // gives true.
  bool result;
  bool failed;
  // A shown message uses the code up and leaves 0; with errors off, code 2 stays 2 for the caller
  // to look at.
  uint8_t codeAfter;
  std::string shown;       // "" = nothing shown, no key read
};

// Retryable codes are asked even with ShowErrors off, since the answer decides the result. The Esc
// of the snapshot read does not answer that question, so those rows add an O, R or A. Codes 141
// and 142 use the text of 128. Code 258 is held at 255, where a plain cut to one byte would make
// it 2, a missing file.
TEST_F(IOErrorsTest, CheckIOTable) {
  const CheckCase cases[] = {
      {"success", 0, "Lezen X", true, {}, true, false, 0, ""},
      {"not found", 2, "Lezen X", true, {}, true, true, 0,
       "Lezen X: Bestand niet gevonden. Druk op een toets."},
      {"not found, errors off", 2, "Lezen X", false, {}, true, true, 2, ""},
      {"drive not ready, Opnieuw", 152, "", true, {CharKey('O')}, false, true, 0,
       "Schijf niet gereed. Opnieuw of Afbreken ? (O/A) O"},
      {"drive not ready, Afbreken", 152, "", true, {CharKey('A')}, true, true, 0,
       "Schijf niet gereed. Opnieuw of Afbreken ? (O/A) O"},
      {"retryable asked with errors off", 152, "", false, {CharKey('O')}, false, true, 0,
       "Schijf niet gereed. Opnieuw"},
      {"141 as 128", 141, "Blok", false, {CharKey('A')}, true, true, 0,
       "Blok: Bestandsdeel is geblokkeerd. Opnieuw"},
      {"142 as 128", 142, "Blok", true, {CharKey('R')}, false, true, 0,
       "Blok: Bestandsdeel is geblokkeerd. Opnieuw"},
      {"128", 128, "Blok", true, {CharKey('A')}, true, true, 0,
       "Blok: Bestandsdeel is geblokkeerd. Opnieuw"},
      {"no entry", 7, "", true, {}, true, true, 0, "Ongeldige opdracht (7). Druk op een toets."},
      {"never wraps to 0", 256 + 2, "Lezen X", true, {}, true, true, 0,
       "Lezen X: Ongeldige opdracht (255)."},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseKeyScript();
    // A silent row must not wait for a key; this turns such a read into a failure.
    KeyScriptEndedProc = [] { ADD_FAILURE() << "asked for a key"; };
    if (!c.shown.empty()) SnapshotAtKeyRead(c.keys);
    ShowErrors = c.showErrors;
    // Compared before and after the call, so bells of earlier rows do not count.
    int bells = test::Bells();
    EXPECT_EQ(CheckIO(c.code, c.context), c.result);
    EXPECT_EQ(IOFailed, c.failed);
    EXPECT_EQ(IOCode, c.codeAfter);
    EXPECT_EQ(KeysLeft(), 0);
    if (c.shown.empty()) {
      EXPECT_EQ(test::Bells(), bells);
    } else {
      // ASSERT, because without a snapshot the Snapshots[0] below would read past the end.
      ASSERT_EQ(Snapshots.size(), 1u);
      EXPECT_TRUE(SnapshotHas(Snapshots[0], c.shown));
      EXPECT_EQ(test::Bells(), bells + 1);
      EXPECT_EQ(Snapshots[0].attr, ColorRoles[RoleErrorMessages]);
    }
    EXPECT_FALSE(RetryPending);
  }
}

// The context of 79 a's and "bcd" has 82 characters and is cut to 80, so the b survives and the c
// and d go. Three a's and the b are left for the second row.
TEST_F(IOErrorsTest, LongContextIsCutBeforeTheColon) {
  SnapshotAtKeyRead();
  CheckIO(5, std::string(79, 'a') + "bcd");
  // 80 characters, then ": ": the wrap breaks the word at 76.
  const auto& rows = Snapshots.at(0).rows;
  EXPECT_EQ(rows[1].substr(2, 76), std::string(76, 'a'));
  EXPECT_EQ(rows[2].substr(2, 7), "aaab: O");
}

TEST_F(IOErrorsTest, MessageColourIsPutBack) {
  uint8_t before = ColorRoles[RoleMessage];
  ColorRoles[RoleErrorMessages] = 0x4E;
  AddKey(KeyEnter);
  CheckIO(2, "Lezen X");
  EXPECT_EQ(ColorRoles[RoleMessage], before);
}

TEST_F(IOErrorsTest, ErrorTexts) {
  const std::pair<int, const char*> cases[] = {
      {0, ""},
      {3, "Bestandenpad niet gevonden."},
      {6, "Bestandsspecificatie ongeldig."},
      {136, "Bestandsspecificatie ongeldig."},
      {18, "Geen bestand gevonden."},
      {106, "Ongeldig numeriek formaat."},
      {129, "Ongeldige opdracht (129)."},
      {130, "Geen rechten."},
      {131, "Ongeldige opdracht (131)."},
      {133, "Geen rechten."},
      {134, "Ongeldige opdracht (134)."},
      {137, "Geen rechten."},
      {140, "Geen rechten."},
      {143, "Geen rechten."},
      {145, "Ongeldige opdracht (145)."},
      {147, "Geen rechten."},
      {149, "Geen rechten."},
      {155, "[155] Foutieve schijfbenadering."},
      {162, "Opdracht niet uitgevoerd."},
      {163, "Ongeldige opdracht (163)."},
      {199, "Printer niet gereed."},
      {202, "Onvoldoende geheugen op Stack. Vergroot de stacklimiet (ulimit -s)."},
      {203, "Onvoldoende geheugen op Heap. Sluit andere programma's en probeer het opnieuw."},
      {210, "Object niet geinitialiseerd."},
      {211, "Ongeldige opdracht (211)."},
  };
  // Codes without a text of their own get "Ongeldige opdracht" with the number, as 129 and 163 do;
  // others share one text, such as 6 and 136.
  for (const auto& [code, text] : cases)
    EXPECT_EQ(IOErrorText(static_cast<uint8_t>(code)), text) << code;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop. A
  // code can be retryable without its own text: 163 lies in 150..199.
  for (int code = 0; code < 256; ++code) {
    bool retry = code == 128 || code == 141 || code == 142 || (code >= 150 && code <= 199);
    EXPECT_EQ(IsRetryable(static_cast<uint8_t>(code)), retry) << code;
  }
}

TEST_F(IOErrorsTest, ReportErrorShowsWhateverShowErrorsSays) {
  ShowErrors = false;
  IOCode = 203;
  SnapshotAtKeyRead();
  ReportError("Editor");
  EXPECT_TRUE(SnapshotHas(Snapshots.at(0), "Editor: Onvoldoende geheugen op Heap."));
  EXPECT_EQ(IOCode, 0);

  // The first call left IOCode at 0, so there is no error text to add: the given text stands
  // without a colon, followed by the key prompt.
  SnapshotAtKeyRead();
  ReportError("Alleen de tekst");
  EXPECT_TRUE(SnapshotHas(Snapshots.at(0), "Alleen de tekst Druk op een toets."));
}

TEST_F(IOErrorsTest, ErrorExitProcShowsTheRunTimeMessage) {
  ExitCode = 203;
  ErrorAddrSet = true;
  // Segment and offset appear in decimal, as [1:4660], ahead of the text for the exit code.
  ErrorSeg = 1;
  ErrorOfs = 4660;
  SnapshotAtKeyRead();
  ErrorExitProc();
  const std::string text =
      "Programma be\x89indigd. [1:4660] Onvoldoende geheugen op Heap. Sluit andere programma's en "
      "probeer het opnieuw.";
  EXPECT_EQ(FatalMessage, text);
  EXPECT_TRUE(SnapshotHas(Snapshots.at(0), "Programma be\x89indigd. [1:4660] Onvoldoende"));
  EXPECT_FALSE(ErrorAddrSet);

  // A normal end shows nothing.
  ExitCode = 0;
  // The first call filled this, so it is emptied to show that exit code 0 writes nothing.
  FatalMessage.clear();
  ErrorExitProc();
  EXPECT_TRUE(FatalMessage.empty());
}

}  // namespace
}  // namespace fc
