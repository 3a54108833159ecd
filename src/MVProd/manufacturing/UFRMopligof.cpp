// The OF operations screen.
#include "MVProd/manufacturing/UFRMopligof.h"

#include <cmath>
#include <memory>

#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUtypliggam();

using mfg::Sql;

namespace {

struct TFRMopligofRegistrar {
  TFRMopligofRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMopligof::StaticClass());
  }
} FRMopligofRegistrar;

bool OpHasRow(TKwCustomQuery* Q) { return Q && Q->Active && Q->GetReccount() > 0; }
int64_t OpInt(TKwCustomQuery* Q, const char* Column) { return OpHasRow(Q) ? FieldInt(*Q, Column) : 0; }
// MsgYesNo answers false for "Oui".
bool OpAskYes(const std::string& Text) { return !MsgYesNo(Text); }

}  // namespace

int OperationPanelHeight(int64_t Lines, int Designed) {
  return Lines > 0 ? static_cast<int>(std::trunc(static_cast<double>(Lines) * 15.75)) + 250 : Designed;
}

TAV_DEFINE_COMPONENT(TFRMopligof, TKwBaseForm, m) {
  m.Field("TBLligof", &TFRMopligof::TBLligof);
  m.Field("TBLligoftps", &TFRMopligof::TBLligoftps);
  m.Field("TBLligcomde", &TFRMopligof::TBLligcomde);
  m.Field("DBN1", &TFRMopligof::DBN1);
  m.Field("DBR1", &TFRMopligof::DBR1);
  m.Field("DBR2", &TFRMopligof::DBR2);
  m.Field("PANoper", &TFRMopligof::PANoper);
  m.Field("PANtps", &TFRMopligof::PANtps);
  m.Field("BTNmodele", &TFRMopligof::BTNmodele);
  m.Field("BTNsupoplie", &TFRMopligof::BTNsupoplie);
  m.Field("DEDofl_oper", &TFRMopligof::DEDofl_oper);
  m.Field("DENofl_type", &TFRMopligof::DENofl_type);
  m.Field("DENofs_typop", &TFRMopligof::DENofs_typop);
  m.Field("DLKofl_pst_id", &TFRMopligof::DLKofl_pst_id);
  m.Field("DLKofl_col_id", &TFRMopligof::DLKofl_col_id);
  m.Field("DLKofl_uni_idtr", &TFRMopligof::DLKofl_uni_idtr);
  m.Field("DLKofl_art_idst", &TFRMopligof::DLKofl_art_idst);
  m.Field("DLKofl_art_idot", &TFRMopligof::DLKofl_art_idot);
  m.Field("DLKofl_ofl_id", &TFRMopligof::DLKofl_ofl_id);
  m.Field("DEDart_desi1st", &TFRMopligof::DEDart_desi1st);
  m.Field("DEDofl_prix", &TFRMopligof::DEDofl_prix);
  m.Field("DEDofs_qtcycle", &TFRMopligof::DEDofs_qtcycle);
  m.Field("DEDofs_qtlot", &TFRMopligof::DEDofs_qtlot);
  m.Field("DLKofs_pst_id", &TFRMopligof::DLKofs_pst_id);
  m.Field("DEDofs_nombre", &TFRMopligof::DEDofs_nombre);
  m.Field("DEDofs_tpini", &TFRMopligof::DEDofs_tpini);
  m.Method("FRMopligofCreate", &TFRMopligof::FRMopligofCreate);
}

void TFRMopligof::FRMopligofCreate(TObject*) {
  FCdlId = ParamInteger("CdlID");
  FFrom = ParamString("From");
  if (FFrom == "CHG") {
    SetCaption(Td("Changement d'opérateur"));
    DBN1->SetOption("=");
    for (TKwCustomControl* c : std::initializer_list<TKwCustomControl*>{DEDofl_oper, DENofl_type, DLKofl_pst_id})
      c->SetEditMode(emLock);
    PANtps->SetEnabled(false);
  } else if (FFrom == "CHF") {
    SetCaption(Td("Lignes de chiffrage"));
    if (auto* l = dynamic_cast<TKwLabel*>(FindComponent("LABcdl_code"))) l->SetCaption(Td("Chif.:"));
  }
  for (const char* name : {"DLKofl_cgt_id1", "DLKofl_cgt_id2", "DLKofl_cgt_id3", "LABcgt"})
    if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->SetVisible(false);
  PANoper->SetHeight(OperationPanelHeight(PAR_I["NB_DETAILTPS"], PANoper->Height()));
  DBR1->SetColDef(
      "0~Oper~50~OFL_OPER~Typ~30~OFL_TYPE~Libellé~180~OFL_DESI~Poste~80~OFL_PST_CODE~Qt de l'OF~70~OFL_QTCOM~"
      "Qt reçue~60~OFL_QTREC~Qt rebut~60~OFL_QTREB~Qt au poste~60~OFL_QTPOSTE~Temps prevu~70~OFL_TPPREV~Nombre~50~"
      "OFL_NBPST~Temps passé~70~OFL_TPPASS~Unité~50~OFL_UNI_CODE~Modèle~70~OFL_GAL_CODE~Outillage~90~OFL_ART_CODEOT~"
      "Nb Out.~50~OFL_NBOUT");
  DBR2->SetColDef("0~Rang~40~OFS_RANG~Ressource~80~OFS_PST_CODE~Nombre~50~OFS_NOMBRE~Temps prévu~70~OFS_TPPREV");

  TBLligof->AfterInsert = [this](TKwCustomQuery* Q) { AddOFOperation(*Q, FCdlId, 0); };
  TBLligof->BeforePost = [this](TKwCustomQuery* Q) {
    FPostingNew = Q->Inserting();
    const double coef = Q->Field("OFL_COEF")->GetAsDouble();
    FCoefBefore = FPostingNew ? coef
                              : QueryFloat("SELECT OFL_COEF FROM TBLligof WHERE OFL_ID=%d", {FieldInt(*Q, "OFL_ID")});
    if (FPostingNew) {
      Q->Field("OFL_QTCOM")->SetAsDouble(Q->Field("OFL_QTCOM")->GetAsDouble() * coef);
    } else if (coef != FCoefBefore) {
      const double ofQty = QueryFloat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {FieldInt(*Q, "OFL_CDL_IDOF")});
      Q->Field("OFL_QTCOM")->SetAsDouble(ofQty * coef);
    }
    if (FCdlId > 0)
      Q->Field("OFL_ART_IDAFF")
          ->SetAsInt64(QueryInt("SELECT CDL_ART_IDAFF FROM TBLligcomde WHERE CDL_ID=%d", {FCdlId}));
  };
  TBLligof->AfterPost = [this](TKwCustomQuery* Q) {
    const int64_t id = FieldInt(*Q, "OFL_ID") != 0 ? FieldInt(*Q, "OFL_ID") : static_cast<int64_t>(Q->LastPostID);
    if (FFrom == "CHG") {
      QueryExec(Sql("UPDATE TBLplancharge SET PCG_COL_ID=%d WHERE PCG_PCT_ID=%d AND PCG_OFL_ID=%d",
                    {FieldInt(*Q, "OFL_COL_ID"), ParamInteger("PctID"), id}));
      SetModalResult(mrOk);
      Close();
      return;
    }
    if (!FPostingNew && Q->Field("OFL_COEF")->GetAsDouble() != FCoefBefore) {
      RecalcOFOperationTimes(id, true);
      TBLligoftps->Refresh();
      TBLligof->Refresh();
    }
  };
  TBLligof->BeforeDelete = [](TKwCustomQuery* Q) {
    if (Q->Field("OFL_TPPASS")->GetAsDouble() != 0) MsgAbort(Td("Opération impossible: temps déjà saisis"));
    if (!OpAskYes(Td("Suppression de la ligne et des temps associés ?"))) Abort();
    const int64_t id = FieldInt(*Q, "OFL_ID");
    // The operation's sub-contracting components by their movement code.
    if (OpAskYes(Td("Suppression des composants associés ?")))
      QueryExec(Sql("DELETE FROM TBLligcomde WHERE CDL_OFL_ID=%d AND CDL_SCM_ID=%d", {id, PAR_I["SOF_ACS"]}));
    QueryExec(Sql("DELETE FROM TBLligoftps WHERE OFS_OFL_ID=%d", {id}));
  };
  TBLligof->AfterScroll = [this](TKwCustomQuery*) { Scrolled(); };
  TBLligoftps->AfterInsert = [this](TKwCustomQuery* Q) { AddOFOperationTime(*Q, OpInt(TBLligof, "OFL_ID")); };
  TBLligoftps->BeforePost = [this](TKwCustomQuery* Q) { CalcOFTimeLine(*TBLligof, *Q); };
  TBLligoftps->AfterPost = [this](TKwCustomQuery*) { RefreshOperationTime(); };
  TBLligoftps->AfterDelete = [this](TKwCustomQuery*) { RefreshOperationTime(); };

  DENofl_type->OnExit = [this](TObject*) { ApplyOperationTypeLayout(); };
  DLKofl_col_id->BeforeF4 = [this](TObject*) {
    if (FFrom != "CHG") return;
    const std::string ops =
        QueryList("SELECT CPS_COL_ID FROM TBLcolpst WHERE CPS_PST_ID=%d", {OpInt(TBLligof, "OFL_PST_ID")});
    if (!ops.empty()) DLKofl_col_id->OpenParams = "Filter=COL_ID IN (" + ops + ")";
  };
  DLKofl_ofl_id->BeforeF4 = [this](TObject*) {
    DLKofl_ofl_id->OpenParams = Format("Filter=OFL_CDL_IDOF=%d AND OFL_ID<>%d",
                                       {OpInt(TBLligof, "OFL_CDL_IDOF"), OpInt(TBLligof, "OFL_ID")});
  };
  DLKofl_uni_idtr->OpenParams = "Filter=UNI_MACHVTE=\"S\"";
  DLKofl_art_idst->OpenParams = "Filter=ART_TYPE=128";
  // A tool keeps the operation's tool count (the tool's stock is no count);
  // its impressions fill an empty count of impressions.
  DLKofl_art_idot->OnAfterF4 = [this](TObject*) {
    if (!InEditModes(TBLligof->State)) return;
    if (FieldInt(*TBLligof, "OFL_NBEMP") == 0)
      TBLligof->Field("OFL_NBEMP")
          ->SetAsInt64(QueryInt("SELECT ART_NBEMP FROM TBLarticle WHERE ART_ID=%d", {OpInt(TBLligof, "OFL_ART_IDOT")}));
  };
  DLKofl_art_idst->OnAfterF4 = [this](TObject*) {
    if (!InEditModes(TBLligof->State)) return;
    int64_t unit = 0;
    const double qty = QueryFloat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {OpInt(TBLligof, "OFL_CDL_IDOF")}) *
                       TBLligof->Field("OFL_COEF")->GetAsDouble();
    TBLligof->Field("OFL_PRIX")
        ->SetAsDouble(GP_CherchePrix("OF", OpInt(TBLligof, "OFL_ART_IDST"), 0, 0, 0, 0, 0, unit, qty, ""));
  };
  BTNsupoplie->OnClick = [this](TObject*) {
    if (!OpHasRow(TBLligof) || !OpAskYes(Td("Confirmez-vous la suppression du lien avec l'opération lié"))) return;
    if (!InEditModes(TBLligof->State)) TBLligof->Edit();
    TBLligof->Field("OFL_OFL_ID")->SetAsInt64(0);
  };
  BTNmodele->OnClick = [this](TObject*) {
    std::unique_ptr<TForm> f(OpenForm("FRMliggamme", "Visible=False;Modal=True;Filter=GAL_MODELE=\"X\";GATModeF4=X"));
    auto* picker = dynamic_cast<TKwBaseForm*>(f.get());
    if (!picker || picker->ShowModal() != mrOk || !picker->FMainTable) return;
    InsertFromModel(FieldInt(*picker->FMainTable, "GAL_ID"));
  };
  FReady = true;
  Scrolled();
}

void TFRMopligof::InsertFromModel(int64_t RoutingLineId) {
  if (RoutingLineId == 0) return;
  CreateOFOperations("MODELE", FCdlId, RoutingLineId);
  TBLligof->Refresh();
}

void TFRMopligof::RefreshOperationTime() {
  UpdateOFOperationTime(OpInt(TBLligof, "OFL_ID"));
  if (TBLligof->State == dsBrowse) TBLligof->Refresh();
}

void TFRMopligof::Scrolled() {
  if (!FReady) return;
  ApplyOperationTypeLayout();
  // "Op liée :" shows the number of the linked operation.
  const int64_t linked = OpInt(TBLligof, "OFL_OFL_ID");
  DLKofl_ofl_id->SetHint(linked == 0 ? std::string()
                                     : QueryValue("SELECT OFL_OPER FROM TBLligof WHERE OFL_ID=%d", {linked}));
}

void TFRMopligof::ApplyOperationTypeLayout() {
  const int64_t type = OpInt(TBLligof, "OFL_TYPE");
  TKwRtEnuItem* types = ENUtypliggam();
  const bool i = type == types->GetIntVal("I"), e = type == types->GetIntVal("E"), f = type == types->GetIntVal("F");
  // Each control with its caption.
  auto show = [this](std::initializer_list<const char*> Names, bool Visible) {
    for (const char* name : Names)
      if (auto* c = dynamic_cast<TControl*>(FindComponent(name))) c->SetVisible(Visible);
  };
  show({"DLKofl_art_idst", "LABofl_art_idst", "DEDart_desi1st", "DEDofl_prix", "LABofl_prix"}, e || f);
  show({"DENofs_typop", "LABofs_typop", "DLKofs_pst_id", "LABofs_pst_id", "DEDofs_nombre", "LABofs_nombre",
        "DEDofs_tpini", "LABofs_tpini"},
       i || e || f);
  show({"DEDofs_qtcycle", "LABofs_qtcycle", "DEDofs_qtlot", "LABofs_qtlot"}, i || f);
  // An external operation's time lines are transfers.
  DENofs_typop->SetListItems(e ? "4" : "");
}
