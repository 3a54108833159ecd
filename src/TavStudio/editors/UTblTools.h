// The table tools of the studio's main window beside the table editor: the
// structure listing of one table or of all tables, the export of a table's
// rows to a CSV file and the import of such a file into the table (seek,
// replace with the copies of the replaced value in the tables that hold
// one, append, delete, empty). The commands ask for the table or the file;
// the routines below them take both and are what the tests call. Every
// value of a file reaches SQL as a literal of its column's kind (a number
// is checked as one) and every name as a column of the dictionary.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "TavVcl/server/KwDicoObjects.h"

class TKwClientDico;
class TStrings;

// The dictionary the tools work on (set when the studio logs in).
TKwClientDico* StudioToolsDico();
void SetStudioToolsDico(TKwClientDico* Dico);
// Opens a written file with the program the desktop associates with it;
// tests put a recorder here.
extern std::function<void(const std::string& FileName)> StudioOpenFile;
// Asks for an object of Kind (Mode 0 select, 1 modify), Preselect (a name)
// offered first; nullptr when cancelled. The studio's object chooser by
// default; tests put their own here.
extern std::function<TKwDicoObject*(TKwDicoCategory Kind, int Mode, const std::string& Preselect)> StudioChooseObject;
// A table through StudioChooseObject.
TKwTblObject* StudioChooseTable(int Mode);

// Text split at every Sep (empty items kept; one item for an empty text).
std::vector<std::string> SplitText(const std::string& Text, const std::string& Sep);
// Lines written to FileName, each ended by CR LF; raises when it cannot be written.
void WriteLinesFile(const std::string& FileName, const std::vector<std::string>& Lines);
// Lines written to a new temporary file "I_" + hexadecimal digits + ".txt"; its name.
std::string WriteTempLines(const std::vector<std::string>& Lines);

// Appends the block of Table (already read) to Lines, after an empty line
// when Lines is not empty.
void StructureReport(TKwTblObject& Table, std::vector<std::string>& Lines);
// Every table of Dico read and listed by name; a read error raises through
// CheckError.
std::vector<std::string> AllTablesStructure(TKwClientDico& Dico);
void ShowTableStructure();
void ShowAllTablesStructure();

// A CSV field: quoted (inner quotes doubled) when it begins with a quote or
// an apostrophe, holds ";" or holds a line break.
std::string CsvField(const std::string& Value);
// The CSV text of Table's rows (read through the data session): "Table=",
// the field names, the rows; blob and range columns left out; CR LF ends
// every line. A refused statement raises.
std::string TableCsvText(TKwTblObject& Table);
void ExportTableCsv();

// The records of a CSV text: ";"-separated, the double quote as quote
// character (a quoted value may hold ";", doubled quotes and line breaks),
// blanks kept.
std::vector<std::vector<std::string>> CsvRecords(const std::string& Text);
// The column of a letter specification: "A" 0, "Z" 25, "AA" 26, "ab" 27;
// -1 for no letter.
int CsvColumnIndex(const std::string& Letters);
// "X" or "X-Y" into First and Last; false when X is not a column.
bool CsvColumnRange(const std::string& Spec, int& First, int& Last);

// Imports the CSV text into the table its first line names, on Dico's
// tables through the data session; the log's lines in Log. True when the
// file's operations all ran ("Import terminé."); false when the command
// ended early, a statement was refused or a copy could not be updated
// (the reason in the log).
bool ImportCsvText(TKwClientDico& Dico, const std::string& Text, std::vector<std::string>& Log);
void ImportTableCsv();
