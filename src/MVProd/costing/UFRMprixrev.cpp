// The cost-price sheet and the batch's launch screen (UFRMprixrev.h).
#include "MVProd/costing/UFRMprixrev.h"

#include <memory>

#include "MVProd/costing/MvArticleCostPrice.h"
#include "MVProd/costing/MvCostSheetRules.h"
#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypprt();

using namespace mfg;

namespace {

struct TFRMprixrevRegistrar {
  TFRMprixrevRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMprixrev::StaticClass());
    KwFrmManager->RegisterItem(TFRMprixrevn::StaticClass());
  }
} FRMprixrevRegistrar;

int64_t PrtNum(TKwCustomQuery* Q, const char* Name) {
  TKwField* f = Q && !Q->IsEmpty() ? Q->FieldByName(Name) : nullptr;
  return f ? StrToInt64Def(Trim(f->GetAsString()), 0) : 0;
}

void ShowIf(TControl* C, bool Visible) {
  if (C) C->SetVisible(Visible);
}

// The label placed before a control: "LAB" + its name without its prefix.
void SetLabelCaption(TComponent* Form, const char* Label, const std::string& Text) {
  if (auto* l = dynamic_cast<TKwLabel*>(Form->FindComponent(Label))) l->SetCaption(Text);
}

// The launch right of the batch: the global recalculation needs it too.
// The batch and the global recalculation are the launch screen's right.
void CheckLaunchRight() { CheckActionRight("ACTprixrevn"); }

}  // namespace

TCostPriceLayout CostPriceLayout(int64_t OfjId, const std::string& PrtTypeCode, const std::string& Mode) {
  TCostPriceLayout l;
  l.Caption = "Prix de revient";
  l.ArticleCaption = "Article :";
  l.OfCaption = "OF :";
  if (OfjId != 0) {
    l.Caption = "Prix de revient OF";
    l.MarginButton = l.HeaderId = l.GlobalButton = l.TransferButton = false;
    l.LineColumns = "#7~0~Famille~80~PRL_FAMPR~~~~~Valeur~120~PRL_VALNIV~~~~~";
  } else if (PrtTypeCode == "DEV") {
    l.Caption = "Prix de revient ARTICLE";
  } else if (PrtTypeCode == "CHF") {
    l.Caption = "Prix de revient CHIFFRAGE";
    l.OfCaption = "Chif. :";
    l.Nomenclature = l.Routing = l.GlobalButton = l.HeaderId = l.AnalysisButton = l.CalcButton = l.MarginButton =
        false;
    l.ArticleLocked = true;
    l.EntriesDisabled = Mode == "VISU";
  } else if (PrtTypeCode == "BUD") {
    l.Caption = "Prix de revient BUDGET";
    l.ArticleCaption = "Affaire :";
    l.MarginButton = l.Routing = false;
    l.LineColumns = "0~Rubrique~180~PRL_ART_CODERUB~Montant~120~PRL_VALCUM";
  } else if (PrtTypeCode == "ENG" || PrtTypeCode == "REL") {
    l.Caption = PrtTypeCode == "ENG" ? "Prix de revient ENGAGE" : "Prix de revient REALISE";
    l.ArticleCaption = "Affaire :";
    l.MarginButton = l.Routing = false;
    l.LineColumns = "#7~0~Rubrique~180~PRL_ART_CODERUB~~~~~Valeur~120~PRL_VALNIV~~~~~Cumul~120~PRL_VALCUM~~~~";
  }
  return l;
}

void CostPriceBatchRange(std::string& From, std::string& To) {
  From = Trim(From);
  To = Trim(To);
  if (From.empty() && To.empty()) MsgAbort("Préciser au moins un article");
  if (From.empty()) From = To;
  if (To.empty()) To = From;
  // In the order the batch's selection reads the codes.
  if (ServerTextAfter(From, To)) std::swap(From, To);
}

TAV_DEFINE_COMPONENT(TFRMprixrev, TKwBaseForm, m) {
  m.Field("TBLtetpr", &TFRMprixrev::TBLtetpr);
  m.Field("TBLligpr", &TFRMprixrev::TBLligpr);
  m.Field("TBLarticle", &TFRMprixrev::TBLarticle);
  m.Field("TBLtetgamme", &TFRMprixrev::TBLtetgamme);
  m.Field("TBLligcomde", &TFRMprixrev::TBLligcomde);
  m.Field("BTNprixrevient", &TFRMprixrev::BTNprixrevient);
  m.Field("BTNpr", &TFRMprixrev::BTNpr);
  m.Field("BTN2", &TFRMprixrev::BTN2);
  m.Field("BTNtrmv", &TFRMprixrev::BTNtrmv);
  m.Field("BTNprglob", &TFRMprixrev::BTNprglob);
  m.Field("DBR1", &TFRMprixrev::DBR1);
  m.Field("DBR2", &TFRMprixrev::DBR2);
  m.Field("DBE1", &TFRMprixrev::DBE1);
  m.Field("DLKprt_art_code", &TFRMprixrev::DLKprt_art_code);
  m.Field("DLKprt_gat_id", &TFRMprixrev::DLKprt_gat_id);
  m.Field("DLKprt_not_idind", &TFRMprixrev::DLKprt_not_idind);
  m.Field("DLKprt_cdl_idof", &TFRMprixrev::DLKprt_cdl_idof);
  m.Field("DLKprl_ft1_code", &TFRMprixrev::DLKprl_ft1_code);
  m.Field("DEDprt_id", &TFRMprixrev::DEDprt_id);
  m.Field("DEDart_desi1", &TFRMprixrev::DEDart_desi1);
  m.Field("DEDgat_desi", &TFRMprixrev::DEDgat_desi);
  m.Field("DEDprt_pvacc", &TFRMprixrev::DEDprt_pvacc);
  m.Field("DEDprl_pcmrg", &TFRMprixrev::DEDprl_pcmrg);
  m.Field("DEDprl_pcfgx", &TFRMprixrev::DEDprl_pcfgx);
  m.Field("DENprt_metval", &TFRMprixrev::DENprt_metval);
  m.Field("DENprl_fampr", &TFRMprixrev::DENprl_fampr);
  m.Field("PANhead", &TFRMprixrev::PANhead);
  m.Field("PANlines", &TFRMprixrev::PANlines);
  m.Method("FRMprixrevCreate", &TFRMprixrev::FRMprixrevCreate);
  m.Method("BTNprixrevientClick", &TFRMprixrev::BTNprixrevientClick);
  m.Method("BTNprClick", &TFRMprixrev::BTNprClick);
  m.Method("BTN2Click", &TFRMprixrev::BTN2Click);
  m.Method("BTNtrmvClick", &TFRMprixrev::BTNtrmvClick);
  m.Method("BTNprglobClick", &TFRMprixrev::BTNprglobClick);
}

int64_t TFRMprixrev::HeaderId() const { return PrtNum(TBLtetpr, "PRT_ID"); }

void TFRMprixrev::ApplyDefaults(TKwCustomQuery& Q, bool Created) {
  if (Created) {
    PutText(Q, "PRT_DATCAL", FormatDateTime("yyyymmddhhnnss", Now()));
    PutInt(Q, "PRT_JETON", NextJeton("PRT"));
  }
  if (FOfjId != 0) {
    TRows of(Sql("SELECT CDL_ART_ID, CDL_GAT_ID, CDL_NOT_ID, CDL_QTLIV FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND "
                 "CDL_ID=%d",
                 {FOfjId, FOfjId}));
    PutInt(Q, "PRT_CDL_IDOF", FOfjId);
    if (of.Count() > 0) {
      PutInt(Q, "PRT_ART_ID", of.Int(0, "CDL_ART_ID"));
      PutInt(Q, "PRT_GAT_ID", of.Int(0, "CDL_GAT_ID"));
      PutInt(Q, "PRT_NOT_IDIND", of.Int(0, "CDL_NOT_ID"));
      PutNum(Q, "PRT_QTECO", of.Num(0, "CDL_QTLIV"));
    }
    PutInt(Q, "PRT_TYPE", FPrtType);
    PutInt(Q, "PRT_METVAL", FMetVal);
    return;
  }
  PutInt(Q, "PRT_ART_ID", FArtId);
  PutInt(Q, "PRT_TYPE", ENUtypprt()->GetIntVal("DEV"));
  PutInt(Q, "PRT_METVAL", FMetVal);
  const double qty = QueryFloat(
      "SELECT RFA.RFA_QTECO AS ART_RFA_QTECO FROM TBLarticle LEFT JOIN TBLregfab AS RFA ON RFA.RFA_ID=ART_RFA_ID "
      "WHERE ART_ID=%d",
      {FArtId});
  PutNum(Q, "PRT_QTECO", qty > 0 ? qty : 1);
  const int32_t nomenclature = GetArticleNomenclature(static_cast<int32_t>(FArtId));
  PutInt(Q, "PRT_NOT_IDIND", nomenclature);
  PutInt(Q, "PRT_GAT_ID", GetArticleRouting(static_cast<int32_t>(FArtId), nomenclature));
}

int64_t TFRMprixrev::NewHeader() {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(Sql("SELECT * FROM TBLtetpr WHERE PRT_ID=0", {}));
  q.Insert();
  ApplyDefaults(q, true);
  q.Post();
  return q.LastPostID != 0 ? static_cast<int64_t>(q.LastPostID) : IntOf(q, "PRT_ID");
}

void TFRMprixrev::Calculate(int64_t PrtId, int64_t ArtId) {
  // Engaged and real cost prices of a business are not calculated here.
  if (FPrtTypeCode == "ENG" || FPrtTypeCode == "REL") return;
  CalcArticleCostPrice(PrtId, ArtId, true);
}

void TFRMprixrev::FRMprixrevCreate(TObject*) {
  FMode = ParamString("Mode");
  FArtId = ParamInteger("ArtID");
  FOfjId = ParamInteger("OfjID");
  FPrtType = ParamInteger("PrtType");
  try {
    FPrtTypeCode = FPrtType != 0 ? ENUtypprt()->Value(FPrtType) : std::string();
  } catch (const std::exception&) {
    FPrtTypeCode.clear();
  }
  FMetVal = PAR_I["GP_SOCMETVAL"];
  FLayout = CostPriceLayout(FOfjId, FPrtTypeCode, FMode);
  SetCaption(FLayout.Caption);
  SetLabelCaption(this, "LABprt_art_code", FLayout.ArticleCaption);
  SetLabelCaption(this, "LABprt_cdl_idof", FLayout.OfCaption);
  ShowIf(BTNpr, FLayout.MarginButton);
  ShowIf(DEDprt_id, FLayout.HeaderId);
  ShowIf(BTNprglob, FLayout.GlobalButton);
  ShowIf(BTNtrmv, FLayout.TransferButton);
  ShowIf(BTN2, FLayout.AnalysisButton);
  ShowIf(BTNprixrevient, FLayout.CalcButton);
  for (const char* name : {"PANrouting"}) ShowIf(dynamic_cast<TControl*>(FindComponent(name)), FLayout.Routing);
  ShowIf(dynamic_cast<TControl*>(FindComponent("PANnomenc")), FLayout.Nomenclature);
  ShowIf(dynamic_cast<TControl*>(FindComponent("PANof")), FLayout.Of);
  if (DBR1)
    DBR1->SetColDef("0~Type~60~PRT_TYPE~Quantité~70~PRT_QTECO~P.R. brut~80~PRT_VALEUR~P.R. Net~80~PRT_PVCALC~C.A. "
                    "Net~80~PRT_CACALC~Marge Nette~80~PRT_MGECALC~Prix retenu~80~PRT_PVACC~C.A. Retenu~80~PRT_CAACC~"
                    "Marge Retenue~80~PRT_MGEACC~Méthode de valorisation~140~PRT_METVAL");
  if (DBR2)
    DBR2->SetColDef(!FLayout.LineColumns.empty()
                        ? FLayout.LineColumns
                        : "0~Famille~140~PRL_FAMPR~Fam. Tech 1~90~PRL_FT1_CODE~Prix de revient brut~130~PRL_VALCUM~"
                          "% de marge~90~PRL_PCMRG~% frais généraux~110~PRL_PCFGX~ Poids~80~PRL_POIDS");
  if (FLayout.ArticleLocked) {
    if (DLKprt_art_code) DLKprt_art_code->SetEditMode(emLock);
    if (DENprt_metval) DENprt_metval->SetEnabled(false);
  }
  if (FLayout.EntriesDisabled) {
    if (PANhead) PANhead->SetEnabled(false);
    for (TControl* c : std::initializer_list<TControl*>{DEDprl_pcmrg, DEDprl_pcfgx, DENprl_fampr, DLKprl_ft1_code})
      if (c) c->SetEnabled(false);
  }
  if (DBE1)
    DBE1->OnGetData = [this](TObject*, std::string& Value) {
      TKwField* f = TBLtetpr->IsEmpty() ? nullptr : TBLtetpr->FieldByName("PRT_DATCAL");
      Value = f ? CostDateText(Trim(f->GetAsString())) : std::string();
    };
  if (DBR1) {
    DBR1->OnPopup = [this](TObject*, std::string& Items) {
      Items = FOfjId != 0 ? "31=Edition" : "1=Nomenclature;2=Gamme;99=-;30=Edition";
    };
    DBR1->OnMenuItemClick = [this](TObject*, int Item) { DBR1MenuItemClick(Item); };
  }
  TBLtetpr->AfterScroll = [this](TKwCustomQuery*) {
    if (DBE1) DBE1->UpdateText();
  };
  // A header made in the navigator takes the screen's defaults.
  TBLtetpr->AfterInsert = [this](TKwCustomQuery* Q) { ApplyDefaults(*Q, true); };
  TBLtetpr->BeforePost = [](TKwCustomQuery* Q) {
    const double hours = NumOf(*Q, "PRT_NBHMAX"), time = NumOf(*Q, "PRT_TPSFIXE") + NumOf(*Q, "PRT_TPSVAR"),
                 qty = NumOf(*Q, "PRT_QTECO");
    if (hours > 0 && time > 0 && qty > 0) PutInt(*Q, "PRT_QMAX", static_cast<int64_t>(hours / (time / qty)));
  };
  TBLtetpr->DeleteInTransaction = true;
  TBLtetpr->BeforeDelete = [](TKwCustomQuery* Q) {
    const int64_t id = IntOf(*Q, "PRT_ID");
    QueryExec(Sql("DELETE FROM TBLligpr WHERE PRL_PRT_ID=%d", {id}));
    QueryExec(Sql("DELETE FROM TBLimptmp WHERE YIM_PRT_ID=%d", {id}));
  };
  if (DLKprt_not_idind)
    DLKprt_not_idind->OnAfterF4 = [this](TObject*) {
      if (!InEditModes(TBLtetpr->State)) return;
      PutInt(*TBLtetpr, "PRT_GAT_ID",
             GetArticleRouting(static_cast<int32_t>(PrtNum(TBLtetpr, "PRT_ART_ID")),
                               static_cast<int32_t>(PrtNum(TBLtetpr, "PRT_NOT_IDIND"))));
    };
  TBLligpr->BeforePost = [](TKwCustomQuery* Q) {
    const int64_t fpr = IntOf(*Q, "PRL_FPR_ID");
    if (fpr == 0) return;
    TRows r(Sql("SELECT FPR_PCMRGMIN FROM TBLfampr WHERE FPR_ID=%d", {fpr}));
    if (r.Count() == 0) return;
    const double minimum = r.Num(0, "FPR_PCMRGMIN");
    if (NumOf(*Q, "PRL_PCMRG") < minimum) MsgAbort(Format("Saisie interdite mini : %g", {minimum}));
  };
  TBLligpr->AfterPost = [this](TKwCustomQuery*) {
    const int64_t id = HeaderId();
    CalcCostPriceSalePrice(id);
    TBLtetpr->Refresh();
    if (HeaderId() != id) TBLtetpr->Seek("PRT_ID=%d", {id});
  };
  // Opened for an article or an OF without cost price: one is made and valued.
  if (FArtId != 0) {
    FActivity = QueryInt64("SELECT ART_CODEACTI FROM TBLarticle WHERE ART_ID=%d", {FArtId});
    if (TBLtetpr->IsEmpty()) {
      const int64_t id = NewHeader();
      QueryExec(Sql("DELETE FROM TBLimptmp WHERE YIM_PRT_ID=%d", {id}));
      Calculate(id, FArtId);
      TBLtetpr->Refresh();
    }
    ShowIf(DEDprt_pvacc, true);
    ShowIf(dynamic_cast<TControl*>(FindComponent("PANof")), false);
  } else if (FOfjId != 0 && TBLtetpr->IsEmpty()) {
    CalcOFCostPrice(NewHeader());
    TBLtetpr->Refresh();
    ShowIf(dynamic_cast<TControl*>(FindComponent("PANof")), true);
  }
  if (DBE1) DBE1->UpdateText();
}

void TFRMprixrev::BTNprixrevientClick(TObject*) {
  if (TBLtetpr->IsEmpty()) return;
  if (InEditModes(TBLtetpr->State)) TBLtetpr->Post();
  const int64_t id = HeaderId(), art = PrtNum(TBLtetpr, "PRT_ART_ID");
  if (PrtNum(TBLtetpr, "PRT_CDL_IDOF") != 0) {
    CalcOFCostPrice(id);
  } else if (art != 0) {
    QueryExec(Sql("DELETE FROM TBLimptmp WHERE YIM_PRT_ID=%d", {id}));
    Calculate(id, art);
  }
  TBLtetpr->Refresh();
  if (HeaderId() != id) TBLtetpr->Seek("PRT_ID=%d", {id});
}

void TFRMprixrev::BTNprClick(TObject*) {
  OpenForm("FRMfampr", Format("Modal=True;ArtID=%d", {PrtNum(TBLtetpr, "PRT_ART_ID")}), ';');
}

void TFRMprixrev::BTN2Click(TObject*) {
  OpenForm("FRMwtabpr",
           Format("Modal=True;Mode=%s;ArtID=%d;PrtType=%d;CdlIDOF=%d",
                  {FMode, PrtNum(TBLtetpr, "PRT_ART_ID"), FPrtType, FOfjId}),
           ';');
}

void TFRMprixrev::DBR1MenuItemClick(int Item) {
  if (TBLtetpr->IsEmpty()) return;
  const int64_t id = HeaderId();
  switch (Item) {
    case 1:
      OpenForm("FRMtetnomenc",
               Format("Modal=True;Filter=NOT_ID=%0:d;%1:s=X;ArtID=%0:d",
                      {PrtNum(TBLtetpr, "PRT_NOT_IDIND"), std::string("TECHNOMENC")}),
               ';');
      break;
    case 2:
      OpenForm("FRMtetgamme", Format("Modal=True;Filter=GAT_ID=%d", {PrtNum(TBLtetpr, "PRT_GAT_ID")}), ';');
      break;
    case 30:
      if (InEditModes(TBLtetpr->State)) TBLtetpr->Post();
      QueryExec(Sql("DELETE FROM TBLimptmp WHERE YIM_PRT_ID=%d", {id}));
      Calculate(id, PrtNum(TBLtetpr, "PRT_ART_ID"));
      if (QueryInt64("SELECT COUNT(*) FROM TBLimptmp WHERE YIM_PRT_ID=%d", {id}) == 0)
        MsgAbort("Le détail n'est plus disponible| Edition impossible");
      OpenReport("RPFprvdet1", Format("<vPrtID>=%d", {id}));
      TBLtetpr->Refresh();
      break;
    case 31:
      if (InEditModes(TBLtetpr->State)) TBLtetpr->Post();
      OpenReport(PrtNum(TBLtetpr, "PRT_TYPE") == ENUtypprt()->GetIntVal("ENG") ? "RPFofpeng1" : "RPFprxof02",
                 Format("<vCdlID>=%d", {PrtNum(TBLtetpr, "PRT_CDL_IDOF")}));
      break;
    default:
      break;
  }
}

void TFRMprixrev::BTNtrmvClick(TObject*) {
  if (TBLtetpr->IsEmpty()) return;
  const int64_t id = HeaderId(), art = PrtNum(TBLtetpr, "PRT_ART_ID");
  // MsgYesNo answers false for "Oui".
  if (!MsgYesNo("Confirmez-vous le transfert du prix de revient ?") && CostingServices().MvExportCostPrices)
    CostingServices().MvExportCostPrices(std::to_string(id));
  if (!MsgYesNo("Confirmez-vous le transfert du poids ?") && MvLinkActive) {
    // The partner's article table exists only with the link on.
    const double weight = NumOf(*TBLtetpr, "PRT_POIDS");
    const int64_t partner = QueryInt64("SELECT ART_MARTID FROM TBLarticle WHERE ART_ID=%d", {art});
    if (weight > 0 && partner != 0)
      QueryExec(Sql("UPDATE %s SET ARTPOIDS=%g WHERE ARTID=%d", {PartnerTable("ARTICLES"), weight, partner}));
  }
}

void TFRMprixrev::BTNprglobClick(TObject*) {
  {
    TKwCursorScope hourglass(crHourGlass);
    RecalcAll();
  }
  TBLtetpr->Refresh();
}

void TFRMprixrev::RecalcAll(const std::function<void(const std::string&)>& Progress) {
  CheckLaunchRight();
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("Confirmez-vous le re-calcul global de tous les prix de revient")) return;
  FMetVal = PAR_I["GP_SOCMETVAL"];
  TRows latest(Sql("SELECT MAX(PRT_ID) AS PRT_ID FROM TBLtetpr LEFT JOIN TBLarticle AS ART ON ART.ART_ID=PRT_ART_ID "
                   "WHERE PRT_ART_ID<>0 AND PRT_CDL_IDOF=0 AND ART.ART_TYPE=%d GROUP BY PRT_ART_ID",
                   {ENUtyparticle()->GetIntVal("FAB")}));
  const int total = latest.Count();
  for (int i = 0; i < total; ++i) {
    const int64_t source = latest.Int(i, "PRT_ID");
    TKwCustomQuery src(nullptr), dst(nullptr);
    src.OpenQuery(Sql("SELECT * FROM TBLtetpr WHERE PRT_ID=%d", {source}));
    if (src.IsEmpty()) continue;
    dst.OpenQuery(Sql("SELECT * FROM TBLtetpr WHERE PRT_ID=0", {}));
    src.CopyRecord(&dst, true, false, false);
    const int64_t art = IntOf(dst, "PRT_ART_ID");
    PutText(dst, "PRT_VERSION", "Global " + std::to_string(source));
    const int32_t nomenclature = GetArticleNomenclature(static_cast<int32_t>(art));
    PutInt(dst, "PRT_NOT_IDIND", nomenclature);
    PutInt(dst, "PRT_GAT_ID", GetArticleRouting(static_cast<int32_t>(art), nomenclature));
    PutText(dst, "PRT_DATCAL", FormatDateTime("yyyymmddhhnnss", Now()));
    PutInt(dst, "PRT_JETON", NextJeton("PRT"));
    dst.Post();
    const int64_t made = dst.LastPostID != 0 ? static_cast<int64_t>(dst.LastPostID) : IntOf(dst, "PRT_ID");
    FActivity = QueryInt64("SELECT ART_CODEACTI FROM TBLarticle WHERE ART_ID=%d", {art});
    if (Progress)
      Progress(Format("(%d/%d) %s", {i + 1, total, QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d",
                                                                {art})}));
    // The print lines of the selected header are kept: the calculation
    // replaces those of the new one itself.
    Calculate(made, art);
  }
}

// ---- the batch's launch screen

TAV_DEFINE_COMPONENT(TFRMprixrevn, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMprixrevn::TBLparam);
  m.Field("DLKpar_art_id1", &TFRMprixrevn::DLKpar_art_id1);
  m.Field("DLKpar_art_id2", &TFRMprixrevn::DLKpar_art_id2);
  m.Field("EDI2", &TFRMprixrevn::EDI2);
  m.Field("BTNcalc", &TFRMprixrevn::BTNcalc);
  m.Method("FRMprixrevnCreate", &TFRMprixrevn::FRMprixrevnCreate);
  m.Method("FRMprixrevnDataInit", &TFRMprixrevn::FRMprixrevnDataInit);
  m.Method("BTNcalcClick", &TFRMprixrevn::BTNcalcClick);
}

void TFRMprixrevn::FRMprixrevnDataInit(TObject*) {
  // The screen's one row of parameters, made at the first opening.
  TKwCustomQuery row(nullptr);
  row.OpenQuery(Sql("SELECT PAR_ID, PAR_ECRAN FROM TBLparam WHERE PAR_ECRAN=%s", {std::string("FRMprixrevn")}));
  if (row.IsEmpty()) {
    row.Insert();
    row.Field("PAR_ECRAN")->SetAsString("FRMprixrevn");
    row.Post();
  }
  const int64_t id = row.LastPostID != 0 && FieldInt(row, "PAR_ID") == 0 ? row.LastPostID : FieldInt(row, "PAR_ID");
  LstParams().Add(Format("Filter=PAR_ID=%d", {id}));
}

void TFRMprixrevn::FRMprixrevnCreate(TObject*) {
  if (EDI2) EDI2->SetReadOnly(true);
  const int64_t kinds = ENUtyparticle()->GetIntVal("ACH") + ENUtyparticle()->GetIntVal("FAB");
  for (TKwDbLookup* l : {DLKpar_art_id1, DLKpar_art_id2})
    if (l) l->OpenParams = Format("FILTER=ART_TYPE & %d > 0", {kinds});
}

void TFRMprixrevn::BTNcalcClick(TObject*) {
  CheckLaunchRight();
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  std::string from = QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {PrtNum(TBLparam, "PAR_ART_ID1")});
  std::string to = QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {PrtNum(TBLparam, "PAR_ART_ID2")});
  CostPriceBatchRange(from, to);
  auto flag = [this](const char* Name) {
    TKwField* f = TBLparam->FieldByName(Name);
    return f && f->GetAsBoolean();
  };
  struct TEnable {
    TKwButton* B;
    ~TEnable() {
      if (B) B->SetEnabled(true);
    }
  } enable{BTNcalc};
  if (BTNcalc) BTNcalc->SetEnabled(false);
  TKwCursorScope hourglass(crHourGlass);
  CalcCostPriceBatch(
      [this](const std::string& Line) {
        if (EDI2) EDI2->SetText(Line);
      },
      from, to, PAR_I["GP_SOCMETVAL"], flag("PAR_BOOL2"), flag("PAR_BOOL1"), flag("PAR_BOOL4"), flag("PAR_BOOL3"));
}
