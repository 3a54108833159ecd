// A field-information record and a table descriptor as one line of text
// each, so that the test and a program built by the builder from generated
// units compare what their descriptors answer. DumpTables is the part of
// such a program that prints the registered tables: an argument of four
// characters is a prefix ("T" line), "=<id>:<prefix>" tells whether both
// find the same table ("I" line), any other a full column name ("C" line).
// Try gives a call's text, or "raise " and the message of what it raised.
#pragma once

#include <iostream>
#include <string>

#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"

namespace buildertest {

template <class F>
std::string Try(F f) {
  try {
    return f();
  } catch (const std::exception& e) {
    return std::string("raise ") + e.what();
  }
}

inline std::string DumpFieldInfo(TKwRtTblItem* Table, const std::string& FullName) {
  TKwRtFieldInfo i;
  KwRtGetFieldInfo(Table, FullName, i);
  auto b = [](bool v) { return std::string(v ? "1" : "0"); };
  return FullName + "|" + std::to_string(i.FieldType) + "|" + i.ControlLabel + "|" + i.GridLabel + "|" + i.Hint +
         "|" + i.Picture + "|" + std::to_string(i.DataSize) + "|" + std::to_string(i.Decimals) + "|" +
         b(i.AutoMax) + b(i.Calculated) + "|" + i.CalcExpr + "|" + i.InitValue + "|" + b(i.InitOnDuplicMode) +
         "|" + i.ParentInitValue + "|" + b(i.Required) + "|" + std::string(1, i.BlobType ? i.BlobType : '-') +
         "|" + b(i.MultiSelect) + b(i.HasRelation) + "|" + i.DetailForm + "|" + i.DetailBrowse + "|" +
         i.DetailField + "|" + b(i.LeftJoinChk) + "|" + i.LeftJoinStr + "|" + b(i.LeftJoinRef) + b(i.StoredCopy);
}

inline std::string DumpTable(TKwRtTblItem* T) {
  if (!T) return "(none)";
  return T->FileName + "|" + T->TableName + "|" + T->Prefix + "|" + T->FChildPrefix + "|" + T->FLink + "|" +
         (T->FIsUser ? "1" : "0") + "|" + T->FKeys + "|" + (T->FUniqueKey ? "1" : "0");
}

inline void DumpTables(int Argc, char** Argv) {
  for (int i = 1; i < Argc; ++i) {
    const std::string a = Argv[i];
    if (a.size() == 4) {
      std::cout << "T " << DumpTable(KwTblManager->TableByPrefix(a)) << "\n";
    } else if (a[0] == '=') {
      const size_t colon = a.find(':');
      std::cout << "I "
                << (KwTblManager->TableByFileName(a.substr(1, colon - 1)) ==
                    KwTblManager->TableByPrefix(a.substr(colon + 1)))
                << "\n";
    } else {
      std::cout << "C " << DumpFieldInfo(KwTblManager->TableByPrefix(a.substr(0, 4)), a) << "\n";
    }
  }
}

}  // namespace buildertest
