#pragma once
// A new dBASE table made from an import file: its fields taken from the
// source's structure (or set on a screen for merge and delimited files,
// whose fields have no names or lengths), then every record appended.
namespace fc {

// Gives the empty table MainDbf the fields of the open source.
void ImpCreateNewDbf();
// The structure screen of merge and delimited files.
void ImpDefineNewStructure();
// Fields VELD_1 .. as long as their longest value in the first ten records.
void ImpGuessFieldLengths();
// Appends every import record to the new table.
void ImpIntoNewDbf();

}  // namespace fc
