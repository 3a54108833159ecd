// Base classes of the generated description units: a table descriptor, an
// enumeration and a menu. Generated units derive from them and register
// their items with the run-time registries at start.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Components.h"

class TKwRtFieldInfo;

// A table of the generated application.
class TKwRtTblItem : public TComponent {
  TAV_PERSISTENT(TKwRtTblItem)
public:
  explicit TKwRtTblItem(TComponent* AOwner) : TComponent(AOwner) {}

  std::string FileName;     // identifier ("Tbl023B4")
  std::string TableName;    // "TBLparsoc"
  std::string Prefix;       // column prefix with its underscore ("PSO_")
  // Referring columns of other tables: "PCL_PSO_ID=PSO_ID~..."; empty when none.
  std::string FChildPrefix;
  // FChildPrefix as (referring column, own column) pairs; items without "="
  // left out.
  std::vector<std::pair<std::string, std::string>> ChildLinks() const;
  bool FIsUser = false;     // has the column USERNAME
  // Key columns by full name joined by ";" ("SIT_CODE;SIT_SOC_ID"); empty when none.
  std::string FKeys;
  std::string FLink;        // prefixes of the linked tables joined by ";"
  bool FUniqueKey = false;  // the key's values are unique

  // Fills Info for the bare column name (no prefix, upper case), compared
  // exactly; leaves Info untouched for a column the table does not have.
  virtual void GetFieldInfo(const std::string& BareName, TKwRtFieldInfo& Info) = 0;
};

// An enumeration of the generated application: codes with values 1, 2, 4 ...
class TKwRtEnuItem : public TComponent {
  TAV_PERSISTENT(TKwRtEnuItem)
public:
  explicit TKwRtEnuItem(TComponent* AOwner) : TComponent(AOwner) {}
  virtual int64_t GetIntVal(const std::string& Code) = 0;
  // Index 0: the code's caption.
  virtual std::string Value(const std::string& Code, int Index = 0) = 0;
  virtual std::string Value(int64_t IntVal) = 0;
  int64_t operator[](const std::string& Code) { return GetIntVal(Code); }
};

// A menu of the generated application.
class TKwRtMnuItem : public TComponent {
  TAV_PERSISTENT(TKwRtMnuItem)
public:
  explicit TKwRtMnuItem(TComponent* AOwner) : TComponent(AOwner) {}
  // The menu text: lines of TAB-indented "caption~action" entries.
  virtual void GetMenuInfo(std::string& MenuText) = 0;
};

// The owner of the items the generated application makes at their first
// use (the enumerations of the accessor unit), standing for the
// application object: made at the first call, it frees them when the
// program ends.
TComponent* KwRtApplicationOwner();

// Creates the name, table and menu registries (once); frees them.
void KwRtCreateRegistries();
void KwRtFreeRegistries();
