// The description of one column of the generated application, carried by
// every field and read by forms, grids, lookups and the form opener. The
// table descriptors fill the builder members; the run time the others.
#pragma once

#include <string>

#include "TavVcl/foundation/KwSqlTools.h"

class TControl;
class TKwCustomQuery;
class TKwField;
class TKwTable;

class TKwRtFieldInfo {
public:
  std::string FieldName;             // full column name ("CRT_ART_ID")
  TKwFieldType FieldType = ftUnknown;
  std::string ControlLabel;          // caption in forms and validation messages
  std::string GridLabel;
  std::string Hint;
  std::string Picture;               // option text "OBLIG=X~FMT=#########0"
  int DataSize = 0;
  int Decimals = 0;
  // The column stores the codes of the enumeration its entry names (not
  // its values): lists and edits show their captions (TKwField::CodeCaptions).
  bool Coded = false;
  bool AutoMax = false;
  bool Calculated = false;
  std::string CalcExpr;
  std::string InitValue;             // option IV
  bool InitOnDuplicMode = false;     // option IVD
  std::string ParentInitValue;       // option PIV
  bool Required = false;             // option OBLIG
  char BlobType = '\0';
  bool MultiSelect = false;          // option MULTI
  TControl* LookupControl = nullptr;
  bool HasRelation = false;
  TKwCustomQuery* SourceTable = nullptr;
  TKwField* SourceField = nullptr;
  std::string DetailForm;
  std::string DetailBrowse;
  TKwTable* DetailTable = nullptr;
  std::string DetailField;           // column of the linked table ("ART_ID", "ART_CODE")
  TKwTable* LookupSource = nullptr;
  TKwField* LookupItem = nullptr;
  std::string SeekText;
  std::string LookupText;
  std::string LookupColumn;
  bool LeftJoinChk = false;
  std::string LeftJoinStr;           // link column feeding a display copy; "?" when unknown
  bool LeftJoinRef = false;
  bool StoredCopy = false;           // a display copy its table also stores: posted
  bool InDetail = false;
};

