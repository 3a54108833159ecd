#include "TavVcl/session/KwRtTables.h"

#include "TavVcl/session/KwFieldInfo.h"
#include "platform/rtl/SysUtils.h"

TKwTblManager* KwTblManager = nullptr;

void TKwTblManager::RegisterItem(const std::string& FileName, const std::string& TableName,
                                 const std::string& Prefix, TKwRtTblItem* Item) {
  if (Item) {
    Item->FileName = FileName;
    Item->TableName = TableName;
    Item->Prefix = Prefix;
  }
  AddObject(Prefix, Item);
}

TKwRtTblItem* TKwTblManager::TableByPrefix(const std::string& Prefix) const {
  for (int i = 0; i < Count(); ++i)
    if (SameText(Strings(i), Prefix)) return Item(i);
  return nullptr;
}

TKwRtTblItem* TKwTblManager::TableByFileName(const std::string& FileName) const {
  for (int i = 0; i < Count(); ++i)
    if (Item(i) && Item(i)->FileName == FileName) return Item(i);
  return nullptr;
}

void KwRtGetFieldInfo(TKwRtTblItem* Item, const std::string& FieldName, TKwRtFieldInfo& Info) {
  for (std::string* s : {&Info.ControlLabel, &Info.GridLabel, &Info.Hint, &Info.Picture, &Info.CalcExpr,
                         &Info.InitValue, &Info.ParentInitValue, &Info.DetailForm, &Info.DetailBrowse,
                         &Info.DetailField, &Info.SeekText, &Info.LookupText, &Info.LookupColumn,
                         &Info.LeftJoinStr})
    s->clear();
  Info.FieldName = FieldName;
  Info.FieldType = ftUnknown;
  if (!Item) return;
  Item->GetFieldInfo(UpperCase(FieldName.size() > 4 ? FieldName.substr(4) : std::string()), Info);
  if (Info.FieldType == ftUnknown) Info.LeftJoinStr = "?";
}
