// The rules of the table descriptors: the option text of a column and what
// derives from it (the default display format, the initial value, the
// Required, InitOnDuplicMode, AutoMax, ParentInitValue and MultiSelect
// flags), the filling of a field-information record from a column's
// constants, a descriptor whose columns are data, and the descriptor of a
// table object of the dictionary as the builder derives it (FChildPrefix
// from the links of the other tables, FKeys and FUniqueKey from the key
// text, FIsUser, FLink, relations and join copies). docs/dictionary.md
// gives the contract a generated table unit keeps.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwRtItems.h"

class TKwDictionary;
class TKwRtFieldInfo;
class TKwTblObject;

// True when the option Key (case ignored) has a non-empty value in the
// option text "KEY=VALUE~...".
bool KwRtOptionSet(const std::string& Options, const std::string& Key);
// The display format a numeric column gets when its options have none:
// "#########0" for ftInteger and ftAutoInc; for ftDouble Size - 1 "#", "0",
// then "." and Decimals "0" when Decimals > 0; empty for the other types.
std::string KwRtDefaultFormat(TKwFieldType Type, int Size, int Decimals);
// Options with "FMT=" + the default format appended as the last item when
// the column's type has one and the options set no FMT.
std::string KwRtCompletePicture(TKwFieldType Type, int Size, int Decimals, const std::string& Options);
// The InitValue of an IV option: "_DATE", "_TIME" and "_USERTRIG" (any case)
// become "$_DATE_$", "$_TIME_$" and "$_USERTRIG_$"; others stay as they are.
std::string KwRtInitValue(const std::string& Iv);

// A column as a descriptor describes it: the constants a generated
// GetFieldInfo writes. Picture holds the whole option text (FMT included).
struct TKwRtColumn {
  std::string Name;  // short name, upper case ("CODE", "SOC_ID")
  TKwFieldType FieldType = ftUnknown;
  std::string ControlLabel, GridLabel, Hint, Picture;
  int DataSize = 0;
  int Decimals = 0;
  // Not an enumeration column, yet its entry names an enumeration: the
  // column stores that enumeration's codes, whose captions it shows.
  bool Coded = false;
  bool Calculated = false;
  std::string CalcExpr;
  char BlobType = 'T';
  bool HasRelation = false;
  std::string DetailForm, DetailBrowse;
  std::string DetailField;  // linked column with its table's prefix ("SOC_ID")
  bool LeftJoinChk = false;
  std::string LeftJoinStr;  // link column(s) of a join copy ("SIT_SOC_ID")
  bool LeftJoinRef = false;
  bool StoredCopy = false;  // a join copy its table also stores
};

// The same constants as literals: a generated table unit holds its columns
// as one constant table of these, in the dictionary's order (members left
// out keep the defaults below).
struct TKwRtColumnDef {
  std::string_view Name{};
  TKwFieldType FieldType = ftUnknown;
  std::string_view ControlLabel{}, GridLabel{}, Hint{}, Picture{};
  int DataSize = 0;
  int Decimals = 0;
  bool Coded = false;
  bool Calculated = false;
  std::string_view CalcExpr{};
  char BlobType = 'T';
  bool HasRelation = false;
  std::string_view DetailForm{}, DetailBrowse{};
  std::string_view DetailField{};
  bool LeftJoinChk = false;
  std::string_view LeftJoinStr{};
  bool LeftJoinRef = false;
  bool StoredCopy = false;
};

// Fills Info as a generated GetFieldInfo does: always the type, labels,
// hint, sizes, blob type, Coded, Calculated, Picture and HasRelation; CalcExpr when
// calculated; AutoMax for ftInteger; InitValue, InitOnDuplicMode,
// ParentInitValue, Required and MultiSelect as the options ask (flags
// written only when true); the detail and join members of a relation,
// StoredCopy for a join copy its table stores.
void KwRtFillFieldInfo(const TKwRtColumn& Column, TKwRtFieldInfo& Info);
void KwRtFillFieldInfo(const TKwRtColumnDef& Column, TKwRtFieldInfo& Info);

// The GetFieldInfo of a generated table unit: the first of the Count
// columns named BareName exactly (case counts) fills Info; none leaves it.
void KwRtColumnsFieldInfo(const TKwRtColumnDef* Columns, size_t Count, const std::string& BareName,
                          TKwRtFieldInfo& Info);
template <size_t N>
void KwRtColumnsFieldInfo(const TKwRtColumnDef (&Columns)[N], const std::string& BareName, TKwRtFieldInfo& Info) {
  KwRtColumnsFieldInfo(Columns, N, BareName, Info);
}

// A descriptor whose columns are data, searched in their order.
class TKwRtColumnTable : public TKwRtTblItem {
public:
  using TKwRtTblItem::TKwRtTblItem;
  std::vector<TKwRtColumn> Columns;
  // The first column named BareName exactly (case counts) fills Info.
  void GetFieldInfo(const std::string& BareName, TKwRtFieldInfo& Info) override;
};

// The descriptor of table object Table of Dico (owner Owner), with its
// identifier, name and prefix: the members and columns a generated unit of
// that table holds. A detail form or browse that is an identifier gives
// the name of that object of Dico (none when Dico lacks it); any other text
// is taken as the object's name.
std::unique_ptr<TKwRtColumnTable> KwRtTableFromDico(TKwDictionary& Dico, TKwTblObject& Table,
                                                    TComponent* Owner = nullptr);
// Registers with KwTblManager the descriptor of every table object of Dico
// (owned by Owner); the number registered.
int KwRtRegisterDicoTables(TKwDictionary& Dico, TComponent* Owner);
