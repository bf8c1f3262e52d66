#include "platform/notices.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drives.h"

namespace fc {
namespace {

// Held while the terminal has the screen, written in order once it is back.
TEST(Notices, HeldLinesComeOutWhenReleased) {
  testing::internal::CaptureStderr();
  Notice("eerst");
  HoldNotices();
  Notice("later 1");
  SettingNotice("FC_MONO", "ja", "0 of 1", "kleur");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "eerst\n");
  testing::internal::CaptureStderr();
  ReleaseNotices();
  Notice("weer direct");
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "later 1\nFC_MONO: waarde \"ja\" onbekend (0 of 1); gebruikt: kleur.\nweer direct\n");
}

// FC_DRIVES: each entry that is not a drive letter, "=" and an absolute host
// path gets one line naming it; the others are taken, empty ones skipped.
TEST(Notices, MalformedDriveEntries) {
  struct Case { const char* spec; const char* said; bool fMapped; };
  const Case cases[] = {
      {"F=/tmp", "", true},
      {"F=/tmp;;", "", true},
      {"F=tmp", "FC_DRIVES: waarde \"F=tmp\" onbekend (zoals F=/srv/fc,remote); gebruikt: geen "
                "schijf F:.\n", false},
      {"f=,remote;G=/tmp", "FC_DRIVES: waarde \"f=,remote\" onbekend (zoals F=/srv/fc,remote); "
                           "gebruikt: geen schijf F:.\n", false},
      {"F:/tmp;1=/x", "FC_DRIVES: waarde \"F:/tmp\" onbekend (zoals F=/srv/fc,remote); gebruikt: "
                      "dit deel niet.\nFC_DRIVES: waarde \"1=/x\" onbekend (zoals F=/srv/fc,remote); "
                      "gebruikt: dit deel niet.\n", false},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    InitDrives(c.spec, "/");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.spec;
    EXPECT_EQ(DriveMapped(5), c.fMapped) << c.spec;
  }
  InitDrives("", "/");
}

}  // namespace
}  // namespace fc
