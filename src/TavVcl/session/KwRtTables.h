// The table registry: the generated table descriptors by column prefix, and
// the field-information lookup of a full column name.
#pragma once

#include <string>

#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Classes.h"

class TKwRtFieldInfo;

// One entry per table: the prefix, the descriptor as object.
class TKwTblManager : public TStringList {
public:
  // Sets the item's FileName, TableName and Prefix and appends it under Prefix.
  void RegisterItem(const std::string& FileName, const std::string& TableName, const std::string& Prefix,
                    TKwRtTblItem* Item);
  // First table of that prefix, case ignored; nullptr when none.
  TKwRtTblItem* TableByPrefix(const std::string& Prefix) const;
  // First table whose FileName equals FileName exactly; nullptr when none.
  TKwRtTblItem* TableByFileName(const std::string& FileName) const;
  TKwRtTblItem* Item(int Index) const { return static_cast<TKwRtTblItem*>(Objects(Index)); }
};

extern TKwTblManager* KwTblManager;

// Fills Info for the full column name FieldName ("ART_CODE"): the text
// members emptied, FieldName set, FieldType ftUnknown, then the descriptor
// asked for the bare name; LeftJoinStr "?" when Item lacks the column.
void KwRtGetFieldInfo(TKwRtTblItem* Item, const std::string& FieldName, TKwRtFieldInfo& Info);
