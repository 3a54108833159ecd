// The texts the application, user, enumeration and database editors read
// and write in their objects' infos, as pure functions: the application's
// print settings (info 12), variables (info 15) and user fields (info 16),
// a user's field values (info 7), an enumeration's entries (info 1) with
// their sort and type-ahead, the enumerations' listing, and the database
// name of the connection test.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// ---- application, info 12: eight fields joined by "~".
struct TPrintSettings {
  std::string Top = "0", Bottom = "0", Left = "0", Right = "0";
  std::string Portrait, Landscape;  // dictionary names of reports
  std::string FontName = "Arial", FontSize = "8";
};
// Fewer than six fields: the defaults (margins 0, no reports, Arial 8);
// the font only from eight fields on.
TPrintSettings DecodePrintSettings(const std::string& Info);
std::string EncodePrintSettings(const TPrintSettings& Settings);

// ---- application, info 15: NAME=value pairs separated by character 5.
using TVarPairs = std::vector<std::pair<std::string, std::string>>;
TVarPairs DecodeVariables(const std::string& Info);
std::string EncodeVariables(const TVarPairs& Vars);
// "$" + Name + "$" unless Name already begins and ends with "$".
std::string WrapVariableName(const std::string& Name);
// Sets the value of Name (case ignored); an empty value removes the pair.
std::string SetVariable(const std::string& Info, const std::string& Name, const std::string& Value);

// ---- application, info 16: "?ID=<next>" then "~NAME=<id>" per field.
struct TUserField {
  std::string Name;
  int Id = 0;
};
struct TUserFields {
  int NextId = 0;
  std::vector<TUserField> Fields;
};
// An empty info is "?ID=0". An identifier that is not a decimal number
// raises EConvertError.
TUserFields DecodeUserFields(const std::string& Info);
std::string EncodeUserFields(const TUserFields& Fields);
// A field name: letters, digits and "_", not starting with a digit.
bool ValidUserFieldName(const std::string& Name);
// Adds a field under the next identifier (NextId grows); false when the
// name is taken (case ignored).
bool AddUserField(TUserFields& Fields, const std::string& Name);

// ---- user, info 7: NAME=value pairs separated by character 6, the form
// the server's login reads. Values are matched to the application's fields
// by their identifier: an entry of the old form "<id>=value" is taken for
// the field of that identifier, any other by its name (case ignored).
// Answers one value per field, in the order of Fields.
std::vector<std::string> UserFieldValues(const std::string& Info, const TUserFields& Fields);
// Info 7 for the values (one per field of Fields, in its order).
std::string EncodeUserFieldValues(const TUserFields& Fields, const std::vector<std::string>& Values);

// ---- enumeration, info 1: 64 lines of number, value 1 and value 2.
inline constexpr int EnumRows = 64;
struct TEnumRow {
  std::string Number, Value1, Value2;  // Number with two digits
};
// Lines at character 1 when the text has it, else at CR LF; fields at
// character 2; a number that is not one gives the row's position + 1.
std::vector<TEnumRow> DecodeEnumeration(const std::string& Info);
// The 64 rows joined by CR LF, fields by character 2.
std::string EncodeEnumeration(const std::vector<TEnumRow>& Rows);
// The rows sorted on Column (0 the number, 1 and 2 the values, empty
// values last by number), text order with case ignored.
void SortEnumeration(std::vector<TEnumRow>& Rows, int Column);
std::string EnumSortKey(const TEnumRow& Row, int Column);

// Type-ahead over a column: a key after more than 1000 ms restarts the
// text; Backspace removes the last character, a printable one is appended
// in upper case. Answers the first row whose cell begins with the text
// (case ignored), -1 when none (or for an ignored key).
class TTypeAhead {
public:
  int Key(char32_t Key, uint64_t NowMs, const std::vector<std::string>& Cells);
  const std::string& Text() const { return FText; }
  void Clear() { FText.clear(); }

private:
  std::string FText;
  uint64_t FDeadline = 0;
};

// The listing of one enumeration appended to Lines; Now as
// "DD/MM/YYYY à HH:NN:SS".
void PrintEnumeration(const std::string& Name, const std::string& Info, const std::string& Now,
                      std::vector<std::string>& Lines);

// ---- database: the name the connection test sends.
// Empty for a new object; the whole name for "MySql"; else the name without
// its leading "DBA".
std::string DbaTestDatabaseName(bool NewObject, const std::string& Engine, const std::string& FullName);
