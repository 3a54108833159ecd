// The code lists of the article screens.
#include "MVProd/articles/MvCodeLists.h"

#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {
bool HasRecord(TKwTable& T) { return T.Active && T.GetReccount() > 0; }
}  // namespace

void TCodeLists::Add(TKwComboBox* Box, TKwTable* Table, const char* Column, TKwRtEnuItem* Enu,
                     std::vector<std::string> Codes, std::function<void()> Changed) {
  for (const std::string& c : Codes) Box->Items()->Add(Enu->Value(c));
  const size_t index = FLists.size();
  FLists.push_back({Box, Table, Column, Enu, std::move(Codes), std::move(Changed), {}, {}});
  Box->OnChange = [this, index](TObject*) { Choose(FLists[index]); };
}

void TCodeLists::AddShared(TKwComboBox* Box, TKwTable* Table, const char* Column, TKwRtEnuItem* Enu,
                           std::vector<std::string> Codes, const char* StoredTable, const char* Key) {
  Add(Box, Table, Column, Enu, std::move(Codes));
  FLists.back().StoredTable = StoredTable;
  FLists.back().Key = Key;
}

void TCodeLists::Show() {
  FShowing = true;
  for (const TList& l : FLists) {
    const bool shown = HasRecord(*l.Table);
    const int64_t value = shown ? StrToInt64Def(Trim(l.Table->Field(l.Column)->GetAsString()), 0) : 0;
    int index = -1;
    for (size_t i = 0; i < l.Codes.size(); ++i)
      if (shown && l.Enu->GetIntVal(l.Codes[i]) == value) index = static_cast<int>(i);
    l.Box->SetItemIndex(index);
  }
  FShowing = false;
}

void TCodeLists::Choose(const TList& L) {
  const int index = L.Box->ItemIndex();
  if (FShowing || index < 0 || index >= static_cast<int>(L.Codes.size())) return;
  TKwTable& t = *L.Table;
  const int64_t value = L.Enu->GetIntVal(L.Codes[index]);
  if (!L.StoredTable.empty()) {
    const int64_t id = HasRecord(t) ? StrToInt64Def(Trim(t.Field(L.Key)->GetAsString()), 0) : 0;
    if (id != 0 && !InEditModes(t.State)) {
      QueryExec("UPDATE %s SET %s=%d WHERE %s=%d",
                {SqlIdent(L.StoredTable), SqlIdent(L.Column), value, SqlIdent(L.Key), id});
      t.Refresh();
    }
    Show();
    return;
  }
  if (!t.Active || (t.GetReccount() == 0 && !InEditModes(t.State)) || (!InEditModes(t.State) && !t.Edit())) {
    Show();
    return;
  }
  t.Field(L.Column)->SetAsInt64(value);
  // The edit just begun may have shown the record as it was.
  Show();
  if (L.Changed) L.Changed();
  // Putting a saved record in edit shows it again as it was: the lists
  // show the value chosen.
  Show();
}
