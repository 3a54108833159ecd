// The figures of a table object that the tests compare with its
// descriptor (identifier, prefix, columns, key, unique flag, user table,
// the copies of its columns in every table of the application), and a
// column's field information in full.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <span>
#include <string>

#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"

namespace mvtest {

// The items of a "~"-separated list.
inline std::set<std::string> Entries(const std::string& Text) {
  std::set<std::string> r;
  for (size_t b = 0; b < Text.size();) {
    size_t e = std::min(Text.find('~', b), Text.size());
    if (e > b) r.insert(Text.substr(b, e - b));
    b = e + 1;
  }
  return r;
}

// The prefixes of the table objects of Dico ("SOC_").
inline std::set<std::string> TablePrefixes(TKwDictionary& Dico) {
  std::set<std::string> r;
  for (int i = 0; i < Dico.GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i))) r.insert(t->GetString(2));
  return r;
}

struct TTableFigures {
  const char *Name, *Id, *Prefix;
  int Columns;
  const char* Keys;
  bool Unique, IsUser;
  int Copies;
  const char* CopyEntries;  // every copy of the table in the application
};

// The descriptor of Table against its figures. The copies that lie in the
// tables of Prefixes are derived from their links; the others come with
// their tables.
inline void CheckTableFigures(TKwDictionary& Dico, TKwTblObject& Table, const TTableFigures& f,
                              const std::set<std::string>& Prefixes) {
  auto d = KwRtTableFromDico(Dico, Table);
  EXPECT_EQ(d->FileName, f.Id);
  EXPECT_EQ(d->Prefix, f.Prefix);
  EXPECT_EQ(Table.Prefix() + "_", f.Prefix);
  EXPECT_EQ(int(d->Columns.size()), f.Columns);
  EXPECT_EQ(d->FKeys, f.Keys);
  EXPECT_EQ(d->FUniqueKey, f.Unique);
  EXPECT_EQ(d->FIsUser, f.IsUser);
  EXPECT_EQ(d->FLink, "");
  const std::set<std::string> all = Entries(f.CopyEntries), derived = Entries(d->FChildPrefix);
  EXPECT_EQ(int(all.size()), f.Copies);
  EXPECT_EQ(int(d->ChildLinks().size()), int(derived.size()));  // no entry twice
  for (const std::string& e : derived) EXPECT_TRUE(all.count(e)) << e;
  for (const std::string& e : all)
    if (Prefixes.count(e.substr(0, 4))) {
      EXPECT_TRUE(derived.count(e)) << e;
    }
}

// Each table of Tables, found by name in Dico, against its figures.
inline void CheckTablesFigures(TKwDictionary& Dico, std::span<const TTableFigures> Tables) {
  const std::set<std::string> prefixes = TablePrefixes(Dico);
  for (const TTableFigures& f : Tables) {
    SCOPED_TRACE(f.Name);
    auto* t = dynamic_cast<TKwTblObject*>(Dico.ItemByName(f.Name, dcTable));
    ASSERT_NE(t, nullptr);
    CheckTableFigures(Dico, *t, f, prefixes);
  }
}

// Every copy of the figures of a registered table: the copied column is one
// of the table's, and the copy lies in a table of Prefixes (the folder) or
// of Later (tables the application brings with its other tables).
inline void CheckCopiesResolve(const TTableFigures& f, const std::set<std::string>& Prefixes,
                               const std::set<std::string>& Later) {
  SCOPED_TRACE(f.Name);
  for (const std::string& e : Entries(f.CopyEntries)) {
    const size_t eq = e.find('=');
    ASSERT_NE(eq, std::string::npos) << e;
    const std::string copied = e.substr(eq + 1);
    EXPECT_EQ(copied.substr(0, 4), f.Prefix) << e;
    TKwRtFieldInfo info;
    KwRtGetFieldInfo(KwTblManager->TableByPrefix(f.Prefix), copied, info);
    EXPECT_NE(info.FieldType, ftUnknown) << e;
    const std::string child = e.substr(0, 4);
    EXPECT_TRUE(Prefixes.count(child) || Later.count(child)) << e;
  }
}

struct TColumnRow {
  const char *Table, *Column;
  TKwFieldType Type;
  int Size, Decimals;
  const char *Caption, *Grid, *Hint, *Picture, *InitValue;
  bool Required, Relation;
  const char *DetailField, *DetailForm;
  bool JoinCopy;
  const char* JoinOn;
  bool Ref, Calculated;
  char Blob;
  const char* CalcExpr = "";  // the expression of a calculated column that is not a copy
};

// The field information of a column of a registered table against the row.
inline void CheckColumnInFull(const TColumnRow& r) {
  SCOPED_TRACE(r.Column);
  TKwRtFieldInfo i;
  KwRtGetFieldInfo(KwTblManager->TableByPrefix(std::string(r.Column).substr(0, 4)), r.Column, i);
  EXPECT_EQ(i.FieldType, r.Type);
  EXPECT_EQ(i.DataSize, r.Size);
  EXPECT_EQ(i.Decimals, r.Decimals);
  EXPECT_EQ(i.ControlLabel, r.Caption);
  EXPECT_EQ(i.GridLabel, r.Grid);
  EXPECT_EQ(i.Hint, r.Hint);
  EXPECT_EQ(i.Picture, r.Picture);
  EXPECT_EQ(i.InitValue, r.InitValue);
  EXPECT_EQ(i.Required, r.Required);
  EXPECT_EQ(i.HasRelation, r.Relation);
  EXPECT_EQ(i.DetailField, r.DetailField);
  EXPECT_EQ(i.DetailForm, r.DetailForm);
  EXPECT_EQ(i.LeftJoinChk, r.JoinCopy);
  EXPECT_EQ(i.LeftJoinStr, r.JoinOn);
  EXPECT_EQ(i.LeftJoinRef, r.Ref);
  EXPECT_EQ(i.Calculated, r.Calculated);
  EXPECT_EQ(i.BlobType, r.Blob);
  EXPECT_FALSE(i.AutoMax || i.MultiSelect || i.InitOnDuplicMode);
  EXPECT_EQ(i.CalcExpr, r.CalcExpr);
}

// The rows against the descriptors of Dico's tables, registered for the check.
inline void CheckColumnsInFull(TKwDictionary& Dico, std::span<const TColumnRow> Rows) {
  KwRtCreateRegistries();
  TComponent app(nullptr);
  KwRtRegisterDicoTables(Dico, &app);
  for (const TColumnRow& r : Rows) CheckColumnInFull(r);
  KwRtFreeRegistries();
}

}  // namespace mvtest
