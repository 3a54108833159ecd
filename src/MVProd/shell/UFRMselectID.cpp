// The record selector: its class, the two lists over one select
// text, and the moves of ids between them.
#include "MVProd/shell/UFRMselectID.h"

#include "MVProd/shell/MvPickLists.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/gui/TypInfo.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMselectIDRegistrar {
  TFRMselectIDRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselectID::StaticClass());
  }
} FRMselectIDRegistrar;

int64_t CurrentId(TKwTable& Table, const std::string& IdField) {
  if (Table.GetReccount() == 0) return 0;
  return StrToInt64Def(Trim(Table.Field(IdField)->GetAsString()), 0);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselectID, TKwBaseForm, m) {
  m.Field("PANtop", &TFRMselectID::PANtop);
  m.Field("LABmessage", &TFRMselectID::LABmessage);
  m.Field("DBRliste", &TFRMselectID::DBRliste);
  m.Field("DBRselect", &TFRMselectID::DBRselect);
  m.Field("BTNadd", &TFRMselectID::BTNadd);
  m.Field("BTNaddall", &TFRMselectID::BTNaddall);
  m.Field("BTNdel", &TFRMselectID::BTNdel);
  m.Field("BTNdelall", &TFRMselectID::BTNdelall);
  m.Method("FRMselectIDCreate", &TFRMselectID::FRMselectIDCreate);
  m.Method("BTNaddClick", &TFRMselectID::BTNaddClick);
  m.Method("BTNaddallClick", &TFRMselectID::BTNaddallClick);
  m.Method("BTNdelClick", &TFRMselectID::BTNdelClick);
  m.Method("BTNdelallClick", &TFRMselectID::BTNdelallClick);
}

void TFRMselectID::FRMselectIDCreate(TObject*) {
  FIdList = NormalizeIdList(PAR_S["SelectedID"]);
  const TBrowseField browse = ParseBrowseField(ParamString("BrowseFields"));
  TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix(browse.Prefix) : nullptr;
  if (!item) throw Exception(Format("SelectID : Prefix %s inconnu", {browse.Prefix}));
  FTable = item->TableName;
  FIdField = ParamString("IDField");
  // The condition of the calling code (SelectId's callers), never a user's
  // text.
  FFilter = TSqlText::Trusted(Trim(ParamString("FilterExpr")));
  LABmessage->SetCaption(ParamString("Message"));
  const std::string sql = Format("SELECT %2:s,%0:s FROM %1:s ORDER BY %0:s",
                                 {SqlIdent(browse.Field).Str(), SqlIdent(FTable).Str(), SqlIdent(FIdField).Str()});
  const std::string width = std::to_string(browse.Width);
  // Made here, not in the description: the opener would open them before
  // their select text is known.
  TBLliste = new TKwTable(this);
  TBLliste->SetName("TBLliste");
  TBLselect = new TKwTable(this);
  TBLselect->SetName("TBLselect");
  for (TKwTable* t : {TBLliste, TBLselect}) t->SqlText = sql;
  DBRliste->SetColDef("#7~0~Liste~" + width + "~" + browse.Field + "~~~~");
  DBRselect->SetColDef("#7~0~Sélection~" + width + "~" + browse.Field + "~~~~");
  ShowLists();
}

void TFRMselectID::ShowLists() {
  // Kept current, so that any way of closing leaves the list.
  PAR_S.PutItem("SelectedID", FIdList);
  TBLliste->SetFilterExpr(SelectIdCondition(FFilter, FIdField, FIdList, false).Str());
  TBLselect->SetFilterExpr(SelectIdCondition(TSqlText(), FIdField, FIdList, true).Str());
  for (TKwTable* t : {TBLliste, TBLselect}) t->QueryExec(TSqlText::Trusted(t->SqlText));
  ShowTableInGrid(*DBRliste, *TBLliste);
  ShowTableInGrid(*DBRselect, *TBLselect);
  DBRliste->Invalidate();
  DBRselect->Invalidate();
}

void TFRMselectID::BTNaddClick(TObject*) {
  FIdList = AddIdItem(FIdList, CurrentId(*TBLliste, FIdField));
  ShowLists();
}

void TFRMselectID::BTNdelClick(TObject*) {
  FIdList = RemoveIdItem(FIdList, CurrentId(*TBLselect, FIdField));
  ShowLists();
}

void TFRMselectID::BTNaddallClick(TObject*) {
  for (int r = 1; r <= TBLliste->GetReccount(); ++r) {
    TBLliste->Go(r);
    FIdList = AddIdItem(FIdList, CurrentId(*TBLliste, FIdField));
  }
  ShowLists();
}

void TFRMselectID::BTNdelallClick(TObject*) {
  for (int r = 1; r <= TBLselect->GetReccount(); ++r) {
    TBLselect->Go(r);
    FIdList = RemoveIdItem(FIdList, CurrentId(*TBLselect, FIdField));
  }
  ShowLists();
}
