// The format's codecs and tables: items, links, the path rule, the texts
// a value line may hold, the printer layout codes.
#include <gtest/gtest.h>

#include "definition/cfgformat.h"
#include "definition/cfgitems.h"
#include "definition/config.h"
#include "support/saved.h"

namespace fc {
namespace {

TEST(CfgItemsTest, CodeLinesAndItems) {
  EXPECT_EQ(CfgLineCode("@001 VERSION NUMBER:"), 1);
  EXPECT_EQ(CfgLineCode("@1"), 1);
  // At most three digits make the code, so the last 1 of %2551 is not part of it; @1 shows that
  // fewer will do.
  EXPECT_EQ(CfgLineCode("%2551"), 255);
  EXPECT_EQ(CfgLineCode("@  "), 0);
  EXPECT_EQ(CfgItem("a,b,,d", 2), "b");
  // Items count from 1. An empty item and one past the end both give an empty text, so a caller
  // cannot tell them apart.
  EXPECT_EQ(CfgItem("a,b,,d", 3), "");
  EXPECT_EQ(CfgItem("a,b", 5), "");
  // Takes the rest of the line from item 5 on, so a formula's own commas do not cut it short.
  EXPECT_EQ(CfgItemsFrom("N,T,1,0,IF(A,B,C)", 5), "IF(A,B,C)");
  struct Number {
    const char* line;
    int max, def;
    bool ok;
    int value;
  };
  // Blanks around a number are dropped and an empty item takes the default, 7 in the second row. A
  // value above max, a letter after the digits or a minus sign fails. The value is compared only
  // after success.
  for (const Number& c : {Number{" 12 ", 255, 0, true, 12}, Number{"", 255, 7, true, 7},
                          Number{"256", 255, 0, false, 0}, Number{"1x", 255, 0, false, 0},
                          Number{"-1", 255, 0, false, 0}, Number{"65535", 65535, 0, true, 65535}}) {
    SCOPED_TRACE(c.line);
    int v = -1;
    EXPECT_EQ(CfgNumberItem(c.line, 1, c.max, c.def, v), c.ok);
    if (c.ok) EXPECT_EQ(v, c.value);
  }
  EXPECT_TRUE(CfgYesNo("ja"));
  EXPECT_TRUE(CfgYesNo("Yes"));
  EXPECT_FALSE(CfgYesNo("No"));
  EXPECT_FALSE(CfgYesNo(""));
}

TEST(CfgItemsTest, Links) {
  struct Case {
    const char* line;
    bool old;
    bool ok;
    int link;
  };
  // @ and 17 are the same link, the formulas. A 6 means 17 only when CfgOldBefore214 is set, an
  // empty item is link 0, and 18 lies beyond the highest link.
  for (const Case& c : {Case{"X,@", false, true, 17}, Case{"X,", false, true, 0},
                        Case{"X,6", false, true, 6}, Case{"X,6", true, true, 17},
                        Case{"X,18", false, false, 0}, Case{"X,a", false, false, 0}}) {
    SCOPED_TRACE(c.line);
    SavedValue<bool> old(CfgOldBefore214, c.old);
    int link = -1;
    EXPECT_EQ(CfgLinkItem(c.line, 2, link), c.ok);
    if (c.ok) EXPECT_EQ(link, c.link);
  }
  // The leading blank keeps a line that starts with this link from starting with @, the mark of a
  // code line. Behind a comma, as in the suffix, no blank is needed.
  EXPECT_EQ(CfgLinkText(17), " @");
  EXPECT_EQ(CfgLinkText(2), "2");
  EXPECT_EQ(CfgLinkSuffix(0), "");
  EXPECT_EQ(CfgLinkSuffix(17), ",@");
  EXPECT_EQ(CfgLinkSuffix(2), ",2");
  EXPECT_EQ(CfgFieldItem("NAAM"), "NAAM      ");
}

TEST(CfgItemsTest, ThePathRule) {
  SavedValue<std::string> dir(ConfigDir, "C:\\APP\\");
  EXPECT_EQ(CfgStripConfigDir("C:\\APP\\SUB\\X.DBF"), "SUB\\X.DBF");
  EXPECT_EQ(CfgStripConfigDir("C:\\OTHER\\X.DBF"), "C:\\OTHER\\X.DBF");
  EXPECT_EQ(CfgCompletePath("SUB\\X.DBF"), "C:\\APP\\SUB\\X.DBF");
  // A path from the root without a drive takes only the drive of ConfigDir, not its directory.
  EXPECT_EQ(CfgCompletePath("\\DATA\\X.DBF"), "C:\\DATA\\X.DBF");
  EXPECT_EQ(CfgCompletePath("c:\\data\\x.dbf"), "C:\\DATA\\X.DBF");
  // An empty or blank path stays empty; completing it would turn "no file" into the directory
  // C:\APP\.
  EXPECT_EQ(CfgCompletePath(""), "");
  EXPECT_EQ(CfgCompletePath("  "), "");
}

TEST(CfgItemsTest, TextsOfAValueLine) {
  // Only a mark in the first position is replaced, since only there would the line read as a code;
  // with a blank before it, @ stays.
  EXPECT_EQ(CfgSafeText("%50"), "?50");
  EXPECT_EQ(CfgSafeText("@:BRUTO"), "?:BRUTO");
  EXPECT_EQ(CfgSafeText(" @:BRUTO"), " @:BRUTO");
  // CR and LF become a blank each, hence two blanks.
  EXPECT_EQ(CfgOneLine("a\r\nb", false), "a  b");
  EXPECT_EQ(CfgOneLine("http://x\r\ny", false), "http://x  y");
  // The flag drops // comments that a line end follows, because on one line they would swallow the
  // rest of the formula. A, its blank and the two from CR LF give three blanks; the last comment
  // has nothing after it and stays. A // inside quotes is text.
  EXPECT_EQ(CfgOneLine("A // som\r\n+B // eind", true), "A   +B // eind");
  EXPECT_EQ(CfgOneLine("'//'+A", true), "'//'+A");
  EXPECT_EQ(CfgNoCommas("a,b"), "a;b");
  SavedValue<bool> old(CfgOldBefore214, true);
  // A 6: counts as a link only where a name could start: at the beginning and after the bracket.
  // In 16: and X6: it is the tail of something longer, and inside quotes it is text.
  EXPECT_EQ(CfgFixFormulaLinks("6:A+16:B+'6:'+X6:Y+(6:Z)"), "@:A+16:B+'6:'+X6:Y+(@:Z)");
  CfgOldBefore214 = false;
  EXPECT_EQ(CfgFixFormulaLinks("6:A"), "6:A");
}

TEST(CfgFormatTest, PrinterLayoutCodes) {
  struct Case {
    int code, item;
    bool old;
    int kind;
    bool header;
    int printer;
  };
  // The item names the printer when it is in range: 112 with 3 gives 3. With 0 or 17, code 124
  // falls back on its own printer, 2. Code 110 gives 6 even with item 9, and in an old file the
  // item is ignored, so 136 with 9 gives 3.
  for (const Case& c : {Case{112, 3, false, PrintBody, true, 3}, Case{113, 0, false, PrintBody, false, 1},
                        Case{110, 9, false, PrintBody, true, 6}, Case{151, 0, false, PrintBody, false, 10},
                        Case{124, 0, false, PrintHeader, true, 2}, Case{124, 17, false, PrintHeader, true, 2},
                        Case{136, 9, true, PrintFooter, true, 3}, Case{160, 4, false, PrintFirstHeader, true, 4},
                        Case{172, 0, false, PrintFinalFooter, true, 2},
                        Case{204, 0, false, PrintGroupHeader, true, 5},
                        Case{197, 0, false, PrintGroupFooter, false, 4}}) {
    SCOPED_TRACE(c.code);
    int kind = -1;
    bool header = false;
    ASSERT_TRUE(CfgLayoutOfCode(c.code, kind, header));
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(header, c.header);
    EXPECT_EQ(CfgPrinterOfLayout(c.code, c.item, c.old), c.printer);
  }
  int kind = 0;
  bool header = false;
  // 117 and 124 are layout codes, yet 118 between them is not: the range has gaps.
  EXPECT_FALSE(CfgLayoutOfCode(118, kind, header));
  EXPECT_FALSE(CfgLayoutOfCode(208, kind, header));
  EXPECT_TRUE(CfgFooterClass(PrintGroupHeader));
  EXPECT_FALSE(CfgFooterClass(PrintHeader));
}

TEST(CfgFormatTest, TheTableOfRecords) {
  // Blanks at the end of a card row or of certain texts are part of the value, so these lines must
  // not be trimmed.
  EXPECT_FALSE(CfgLineIsTrimmed(60, 0));
  EXPECT_FALSE(CfgLineIsTrimmed(61, 44));
  EXPECT_FALSE(CfgLineIsTrimmed(113, 199));
  EXPECT_TRUE(CfgLineIsTrimmed(31, 50));
  EXPECT_EQ(CfgFindRecord(43)->handler, CfgHandler::PrinterSpec);
  EXPECT_EQ(CfgFindRecord(58), nullptr);
  EXPECT_TRUE(CfgFindRecord(26)->defOnly);
  EXPECT_EQ(CfgFindRecord(57)->cfg, CfgWhen::Never);
  EXPECT_EQ(CfgNumberedKeyword(61, 2, "NAAM"), "CARDFIELD 2 ON SCREEN = NAAM");
  EXPECT_EQ(CfgPrintLayoutKeyword("ON PRINTER", 3), "PRINTLAYOUT ON PRINTER 3; #flds, Printer#");
  EXPECT_EQ(CfgSubKeyword(CfgSubKind::Settings, 75), "% X/Y pos/size search window edit");
  int last = 0;
  for (const CfgRecord& r : CfgRecords()) {
    // A record can cover a run of codes, so each must start above the last code of the one before;
    // this rules out overlaps as well as a wrong order.
    EXPECT_GT(r.code, last) << "ascending, as the writer writes them";
    last = r.last;
  }
}

}  // namespace
}  // namespace fc
