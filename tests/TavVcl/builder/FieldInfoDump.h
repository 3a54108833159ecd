// A field-information record and a table descriptor as one line of text
// each, so that the test and a generated program built by the builder
// compare what their descriptors answer.
#pragma once

#include <string>

#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"

namespace buildertest {

inline std::string DumpFieldInfo(TKwRtTblItem* Table, const std::string& FullName) {
  TKwRtFieldInfo i;
  KwRtGetFieldInfo(Table, FullName, i);
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  return FullName + "|" + std::to_string(i.FieldType) + "|" + i.ControlLabel + "|" + i.GridLabel + "|" +
         i.Hint + "|" + i.Picture + "|" + std::to_string(i.DataSize) + "|" + std::to_string(i.Decimals) +
         "|" + b(i.AutoMax) + b(i.Calculated) + "|" + i.CalcExpr + "|" + i.InitValue + "|" +
         b(i.InitOnDuplicMode) + "|" + i.ParentInitValue + "|" + b(i.Required) + "|" +
         std::string(1, i.BlobType ? i.BlobType : '-') + "|" + b(i.MultiSelect) + b(i.HasRelation) + "|" +
         i.DetailForm + "|" + i.DetailBrowse + "|" + i.DetailField + "|" + b(i.LeftJoinChk) + "|" +
         i.LeftJoinStr + "|" + b(i.LeftJoinRef);
}

inline std::string DumpTable(TKwRtTblItem* T) {
  if (!T) return "(none)";
  return T->FileName + "|" + T->TableName + "|" + T->Prefix + "|" + T->FChildPrefix + "|" + T->FLink + "|" +
         (T->FIsUser ? "1" : "0") + "|" + T->FKeys + "|" + (T->FUniqueKey ? "1" : "0");
}

}  // namespace buildertest
