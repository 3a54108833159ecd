// The address picker: the opener's addresses or every third party's, the
// address to show first, the choice by a double click or OK.
#include "MVProd/orders/UFRMseladrsoc.h"

#include <string>

#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "MVProd/shell/MvSqlTools.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMseladrsocRegistrar {
  TFRMseladrsocRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMseladrsoc::StaticClass());
  }
} FRMseladrsocRegistrar;

int64_t Id(TKwTable* T, const char* Column) {
  return T && T->Active && !T->IsEmpty() ? StrToInt64Def(Trim(T->Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMseladrsoc, TKwBaseForm, m) {
  m.Field("TBLadresse", &TFRMseladrsoc::TBLadresse);
  m.Field("TBLtiers", &TFRMseladrsoc::TBLtiers);
  m.Field("TBLadresset", &TFRMseladrsoc::TBLadresset);
  m.Field("PGC1", &TFRMseladrsoc::PGC1);
  m.Field("TABsites", &TFRMseladrsoc::TABsites);
  m.Field("TABtiers", &TFRMseladrsoc::TABtiers);
  m.Field("DBRsites", &TFRMseladrsoc::DBRsites);
  m.Field("DBRtiers", &TFRMseladrsoc::DBRtiers);
  m.Field("DBRadresses", &TFRMseladrsoc::DBRadresses);
  m.Method("FRMseladrsocCreate", &TFRMseladrsoc::FRMseladrsocCreate);
  m.Method("ListDblClick", &TFRMseladrsoc::ListDblClick);
  m.Method("BTNokClick", &TFRMseladrsoc::BTNokClick);
  m.Method("BTNannulerClick", &TFRMseladrsoc::BTNannulerClick);
}

void TFRMseladrsoc::FRMseladrsocCreate(TObject*) {
  PAR_I.PutItem("SelectAddressSit", 0);
  DBRsites->SetColDef("#7~0~Nom~200~ADR_NOM~~~~~Adresse~220~ADR_ADR1~~~~~Ville~160~ADR_VILLE~~~~");
  DBRtiers->SetColDef("#7~0~Tiers~140~TIE_CODE~~~~~Libelllé~300~TIE_DESI~~~~");
  DBRadresses->SetColDef("#7~0~Rang~40~ADR_RANG~~~~~Adresse~220~ADR_ADR1~~~~~Code postal~80~ADR_CP~~~~~Ville~160~"
                         "ADR_VILLE~~~~~Téléphone~110~ADR_TEL~~~~~Mobile~110~ADR_MOBILE~~~~");
  // Closed with OK without a double click: the current address of the active page.
  OnCloseQuery = [this](TObject*, bool&) {
    if (ModalResult() == mrOk && PAR_I["SelectAddressSit"] == 0) PAR_I.PutItem("SelectAddressSit", CurrentAddress());
  };
  const int64_t shown = ParamInteger("AdrID");
  if (!ParamString("SEL_ADR_PRINCIPALE").empty()) {
    TBLadresse->SetReadOnly(true);
    if (shown != 0) TBLadresse->Seek("ADR_ID=%d", {shown});
    TABsites->SetCaption(Td("Adresses"));
    TABtiers->SetTabVisible(false);
    PGC1->SetActivePage(TABsites);
    return;
  }
  PGC1->SetActivePage(TABsites);
  if (shown == 0 || TBLadresse->Seek("ADR_ID=%d", {shown})) return;
  // An address of a third party: its owner and the address on the page "Tiers".
  const int64_t owner = QueryInt64(
      "SELECT TIE_ID FROM TBLtiers WHERE TIE_ADJ_ID = (SELECT ADR_ADJ_ID FROM TBLadresse WHERE ADR_ID=%d)", {shown});
  if (owner == 0 || !TBLtiers->Seek("TIE_ID=%d", {owner})) return;
  PGC1->SetActivePage(TABtiers);
  TBLadresset->Seek("ADR_ID=%d", {shown});
}

int64_t TFRMseladrsoc::CurrentAddress() const {
  if (PGC1->ActivePage() != TABtiers) return Id(TBLadresse, "ADR_ID");
  return Id(TBLadresset, "ADR_ID");
}

void TFRMseladrsoc::ListDblClick(TObject* Sender) {
  // A third party's row chooses its first address.
  const int64_t chosen = Sender == DBRsites ? Id(TBLadresse, "ADR_ID") : Id(TBLadresset, "ADR_ID");
  if (chosen == 0) return;
  PAR_I.PutItem("SelectAddressSit", chosen);
  SetModalResult(mrOk);
}

void TFRMseladrsoc::BTNokClick(TObject*) {
  if (PAR_I["SelectAddressSit"] == 0) PAR_I.PutItem("SelectAddressSit", CurrentAddress());
  SetModalResult(mrOk);
}

void TFRMseladrsoc::BTNannulerClick(TObject*) { SetModalResult(mrCancel); }
