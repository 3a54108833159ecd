// The blocking and release screen (UFRMdeblocstk.h).
#include "MVProd/quality/UFRMdeblocstk.h"

#include "MVProd/quality/MvStockBlocking.h"
#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMdeblocstkRegistrar {
  TFRMdeblocstkRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMdeblocstk::StaticClass());
  }
} FRMdeblocstkRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMdeblocstk, TKwBaseForm, m) {
  m.Field("TBLstock", &TFRMdeblocstk::TBLstock);
  m.Field("PANstock", &TFRMdeblocstk::PANstock);
  m.Field("PANblocage", &TFRMdeblocstk::PANblocage);
  m.Method("FRMdeblocstkCreate", &TFRMdeblocstk::FRMdeblocstkCreate);
}

TFRMdeblocstk::TFRMdeblocstk(TComponent* AOwner) : TKwBaseForm(AOwner) {}
TFRMdeblocstk::~TFRMdeblocstk() = default;

void TFRMdeblocstk::FRMdeblocstkCreate(TObject*) {
  // The one line the stock list named.
  TBLstock->SetWhereFilterManager(Format("STK_ID=%d", {static_cast<int64_t>(PAR_I["DeblocStkID"])}));
  if (!TBLstock->Active)
    TBLstock->QueryExec(TSqlText::Trusted(TBLstock->SqlText));
  else
    TBLstock->Refresh();
  const TAdminLayout stock = BuildAdminLayout(*PANstock, *TBLstock,
                                              {{"Article :", "STK_ART_CODE", 140, 0},
                                               {"Document d'origine :", "STK_DOCU", 140, 1},
                                               {"Lot :", "STK_LOT_NUM", 140, 1}},
                                              "", false, "");
  stock.Nav->SetVisible(false);
  stock.List->SetVisible(false);
  for (TKwDbEdit* e : stock.Edits) e->SetEnabled(false);
  auto* label = new TKwLabel(this);
  label->SetParent(stock.Top);
  label->SetBounds(300, 9, 70, 17);
  label->SetCaption("Libellé :");
  LABdesi = new TKwLabel(this);
  LABdesi->SetParent(stock.Top);
  LABdesi->SetBounds(372, 9, 300, 17);
  LABdesi->SetCaption(TBLstock->IsEmpty() ? std::string()
                                          : QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d",
                                                       {StrToInt64Def(TBLstock->Field("STK_ART_ID")->GetAsString(), 0)}));
  PANstock->SetHeight(stock.Top->Height() - 26);
  const TAdminLayout move = BuildAdminLayout(*PANblocage, *TBLstock,
                                             {{"Quantité :", "STK_QTCOM", 100, 0},
                                              {"Etat :", "STK_ETAT", 120, 0},
                                              {"Réservé :", "STK_QTRES", 100, 0}},
                                             "~=", false, "");
  move.List->SetVisible(false);
  PANblocage->SetHeight(move.Top->Height());
  for (TKwDbEdit* e : move.Edits) {
    if (e->DataField() == "STK_QTRES") e->SetEnabled(false);
    if (e->DataField() == "STK_QTCOM") e->SetFormat("#############0.0000");
    if (e->DataField() != "STK_ETAT") continue;
    auto* state = new TKwDbEnum(this);
    state->SetName("CBXstk_etat");
    state->SetParent(e->Parent());
    state->SetBounds(e->Left(), e->Top(), e->Width(), e->Height());
    state->SetDataSource(TBLstock);
    state->SetDataField("STK_ETAT");
    e->SetVisible(false);
  }
  // The quantity and state before the edit.
  TBLstock->BeforeEdit = [this](TKwCustomQuery* Q) {
    FOldQuantity = Q->Field("STK_QTCOM")->GetAsDouble();
    FOldState = StrToInt64Def(Trim(Q->Field("STK_ETAT")->GetAsString()), 0);
  };
  // The line's post and the other lines of its token, all or nothing.
  TBLstock->BeforePost = [this](TKwCustomQuery* Q) {
    FTransaction.reset();
    if (FDesignSession) FTransaction = std::make_unique<TKwTransaction>(*FDesignSession);
    try {
      PrepareStockMove(*Q, FOldQuantity, FOldState);
    } catch (...) {
      FTransaction.reset();
      throw;
    }
  };
  TBLstock->AfterPost = [this](TKwCustomQuery*) {
    if (FTransaction) FTransaction->Commit();
    FTransaction.reset();
  };
  TBLstock->AfterCancel = [this](TKwCustomQuery*) { FTransaction.reset(); };
}
