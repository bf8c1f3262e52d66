#pragma once
// The card files of an application: the main table (0), up to 16 linked
// tables found through a key (1..16) and the formulas (17), whose results
// live in an in-memory pseudo table. Turns any field of any card file into
// display text, resolves field references, loads the linked cards of the
// current card (IdxDataRef), reads memo texts and their lines, keeps the
// formula table with its results cached per card, and supplies the key
// procedure with which IdxBuild fills an index from a table.
//
// Evaluates formulas through storage/formula, which reads field values here.
// The layouts are the definition folder's: this unit keeps them as opaque
// pointers and reaches them through the procedure variables below.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "storage/dbase.h"
#include "storage/index.h"
#include "storage/real6.h"
#include "support/daynum.h"
#include "support/strings.h"

namespace fc {

struct ListLayout;  // definition/'s layout models
struct CardLayout;

// 0 the main table, 1..16 the linked tables, 17 the formulas.
using LinkNumber = uint8_t;
constexpr int CardFileCount = 18;
constexpr int LastLinkedFile = 16;
constexpr LinkNumber FormulaFile = 17;
constexpr int MaxFormulas = 125;
constexpr int FormulaVariables = 30;
constexpr int LinkKeyMax = 30;

// One card file; the configuration owns the entries, their tables and indexes.
// A card file's record buffer is its table's buffer (entry 17: the results).
struct CardFileEntry {
  std::string name;          // display name, at most 15
  std::string sourceField;   // link field in the parent (a formula name for parent 17)
  LinkNumber parent = 0;     // 0, an earlier linked table, or 17
  std::string keyField;      // field of this table the link text is looked up in
  IdxFile* index = nullptr;  // this table's index on the key field (duplicates)
  DbfFile* table = nullptr;
  uint8_t keyLength = 0;    // characters of the link text compared
  bool exact = false;       // else the first key not below the link text
  bool detailLink = false;  // shown as a list of detail cards
  int32_t loadedFor = -1;   // current card its card was loaded for; -1 = not loaded
  ListLayout* detailList = nullptr;
  bool readOnly = false;
  uint8_t sortField = 0;  // field the detail cards are sorted by
};
using CardFileArray = std::array<CardFileEntry, CardFileCount>;

// The formula table: the pseudo table (its fields are the formulas, field 0
// an empty entry; its buffer holds each formula's last result as a dBASE
// field of that type and width), the sources (entry n-1 is formula n), the
// computed flags and the variables that VARS and VARN read.
struct FormulaBlock {
  DbfFile table;
  std::array<PString, MaxFormulas> sources;
  std::array<bool, MaxFormulas> computed{};
  std::array<PString, FormulaVariables> textVars;
  std::array<Real6, FormulaVariables> numberVars{};
};

// Formula hooks: function code, three texts, three integers.
using FormulaTextHookProc = std::string (*)(int code, const std::string& s1, const std::string& s2,
                                            const std::string& s3, int i1, int i2, int i3);
using FormulaYesNoHookProc = bool (*)(int code, const std::string& s1, const std::string& s2,
                                      const std::string& s3, int i1, int i2, int i3);
using FormulaNumberHookProc = Real6 (*)(int code, const std::string& s1, const std::string& s2,
                                        const std::string& s3, int i1, int i2, int i3);
std::string DefaultTextHook(int, const std::string&, const std::string&, const std::string&, int,
                            int, int);
bool DefaultYesNoHook(int, const std::string&, const std::string&, const std::string&, int, int,
                      int);
Real6 DefaultNumberHook(int, const std::string&, const std::string&, const std::string&, int, int,
                        int);

// What the layout unit supplies: the list line of the current card from a
// column on, and whether the card field showing a reference has its changed
// mark. The defaults give '' and false.
using ListLineTextProc = std::string (*)(ListLayout* layout, int firstColumn, int width);
using FieldChangedProc = bool (*)(CardLayout* layout, const std::string& reference);
std::string NoListLineText(ListLayout*, int, int);
bool NoFieldChanged(CardLayout*, const std::string&);

// What CardKeyProc computes.
struct KeySource {
  DbfFile* table = nullptr;
  int fieldNo = 0;  // 0: the list line of the layout
  int cardFile = 0;
  ListLayout* layout = nullptr;
};

constexpr int32_t DefaultMemoBufferSize = 2048;
constexpr int32_t MinMemoBufferSize = 512;
constexpr int32_t MaxMemoBufferSize = 32000;

// Unit state, reset by CardFilesUnitInit.
inline CardFileArray* CardFileTable = nullptr;
inline std::unique_ptr<FormulaBlock> FormulaTable;
inline std::vector<uint8_t> MemoBuffer;  // allocated on first use
inline int32_t MemoBufferSize = DefaultMemoBufferSize;
inline CardLayout* FormulaCardLayout = nullptr;
inline int32_t PageNumber = 1;
inline std::array<int32_t, 3> RecordCounters{};
inline int MemoEditLines = 13;
inline int LookupListColumn = 40;
inline int LookupListRow = 13;
inline int LookupListRowsAbove = 5;
inline int LookupListRowsBelow = 5;
inline FormulaTextHookProc FormulaTextHook = DefaultTextHook;
inline FormulaYesNoHookProc FormulaYesNoHook = DefaultYesNoHook;
inline FormulaNumberHookProc FormulaNumberHook = DefaultNumberHook;
inline ListLineTextProc ListLineText = NoListLineText;
inline FieldChangedProc FieldChanged = NoFieldChanged;
inline KeySource CardKeySource;

// The defaults above, no tables, no formula table, and dBASE dates as
// YYYYMMDD (DbfDateConversion off).
void CardFilesUnitInit();

// ---- Formula table ----
void InitFormulaTable(CardFileArray* entries);
void FreeFormulaTable();
void AddFormula(const std::string& name, char type, int width, int decimals,
                const std::string& source);
void DuplicateFormula(const std::string& newName, int n);
void DeleteFormula(const std::string& name);
void ClearFormulas();
int FindFormula(const std::string& name);  // 0 = none
int FormulaCount();
const std::string& FormulaSource(int n);  // '' for none
void ResetFormulaResults();
void FormulaResultText(int n, char type, int width, int decimals);

// ---- Field values ----
// Display text of a field of the current card of the card file.
std::string FieldText(int cardFile, int fieldNo, char type, int offset, int length, int width,
                      int decimals, bool showDates);
// With the field's own descriptor and width (80 for M), dates not converted.
std::string FieldTextByNo(int cardFile, int fieldNo);
// The day number of a D field (a formula is computed first).
DayNo FieldDayNo(int cardFile, int fieldNo);
// The open table of a card file; nullptr outside 0..17 or without one.
DbfFile* CardFileTableOf(int cardFile);

void SplitFieldRef(const std::string& ref, int& cardFile, std::string& name);
void ResolveFieldRef(const std::string& ref, int& cardFile, int& fieldNo);
std::string QualifiedFieldName(int cardFile, int fieldNo);
int LinkedFileOfField(int cardFile, int fieldNo);

// ---- Linked cards ----
void LoadLinkedRecord(int cardFile);
void ResetLinkedRecords();

// ---- Memos ----
int32_t ReadMemoText(int cardFile, int fieldNo);
std::string MemoLine(const uint8_t* text, int32_t& pos, int32_t length, int width, bool wrap);
std::string MemoLineN(int k, int cardFile, int fieldNo);
void ResetMemoCaches(int keep);
void SetMemoBufferSize(int32_t size);
// Allocates MemoBuffer (MemoBufferSize bytes) when it does not exist yet.
void EnsureMemoBuffer();

// ---- Numbers, errors, keys, arrays ----
void ReformatNumberText(std::string& text, int width, int decimals);
void FieldNumberError(int n);
void SetKeySource(DbfFile* table, int fieldNo, int cardFile, ListLayout* layout);
void CardKeyProc();
// Makes a heap array of equal elements hold newCount; elements above 37
// bytes are refused with a message and nothing changes.
void AdaptFlds(std::vector<uint8_t>& elements, int& count, int& capacity, int newCount,
               int elementSize);

}  // namespace fc
