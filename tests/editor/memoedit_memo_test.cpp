// Texts edited in the memo editor, written as memos of a table: the memo
// unit and the independent dBASE reader give back the same bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/dbase.h"
#include "storage/index.h"
#include "tests/editor/memoedit_fixture.h"
#include "tests/storage/dbase_testutil.h"

namespace fc::test {
namespace {

// Types each text into an empty edit, writes the result as the memo of a new record, then closes
// the table and reads it back through two readers. The expected records are gathered in want
// during the loop, so both readers are held to the editor's own output, which is first checked
// against the typed text.
class MemoTablesTest : public MemoTest {};

struct Edited {
  const char* name;
  std::string keys;
  std::string text;
};

TEST_F(MemoTablesTest, EditedTextsComeBackFromTheMemoFileAsTyped) {
  std::string words;
  // Runs past 270 characters so that the typing overruns the room of 254; the rest is refused and
  // the first 254 stay.
  for (int i = 0; words.size() < 270; ++i) words += "woord" + std::to_string(i) + " ";
  const Edited edits[] = {
      {"ACCENTS", "Caf\x82 in G\x82n\x8A" "ve, na\x8B" "ef", "Caf\x82 in G\x82n\x8A" "ve, na\x8B" "ef"},
      {"REGELS", "regel een{Enter}regel twee{Enter}{Enter}drie", "regel een\rregel twee\r\rdrie"},
      {"VOL", words, words.substr(0, 254)},
  };
  TableDir dir;
  const std::vector<RawField> fields = {{"NAAM", 'C', 8}, {"TEKST", 'M', 10}};
  // Only the table is written, without its memo file, so opening it creates one and shows a
  // message. The Enter for that message must be queued before DbfOpen.
  WriteHostFile(dir.Host("NOTES.DBF"), BuildTable(fields, {}, /*memo=*/true));
  DbfVerbose = false;
  TypeKey(KeyEnter);  // "Memobestand ... aangemaakt."
  DbfFile table;
  ASSERT_TRUE(DbfOpen(table, dir.Dos("NOTES.DBF")));
  CrossTable want{fields, 0, {}};
  for (const Edited& e : edits) {
    MemoOutcome out = EditWith("", e.keys + "{F7}");
    ASSERT_EQ(out.text, e.text) << e.name;
    std::vector<uint8_t> memo(out.text.begin(), out.text.end());
    // The byte 0x1A ends the memo. It counts in the size given to DbtWriteMemo but is not part of
    // the text read back.
    memo.push_back(0x1A);
    IdxDataRef = 0;
    ASSERT_TRUE(DbfReadRecord(table));
    DbfPutField(table, 1, e.name);
    ASSERT_TRUE(DbtWriteMemo(table, 2, int32_t(memo.size()), memo.data()));
    ASSERT_TRUE(DbfAppend(table));
    want.cards.push_back({false, {std::string(e.name), out.text}});
    ++want.count;
  }
  DbfClose(table);
  CrossTable unit = UnitView(dir.Dos("NOTES.DBF"));
  ASSERT_EQ(unit.cards.size(), want.cards.size());
  for (size_t i = 0; i < want.cards.size(); ++i)
    EXPECT_EQ(unit.cards[i].values[1], want.cards[i].values[1]) << edits[i].name;
  EXPECT_EQ(CrossRead(dir.Host("NOTES.DBF"), want), "");
}

}  // namespace
}  // namespace fc::test
