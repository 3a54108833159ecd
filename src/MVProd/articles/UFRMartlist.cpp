// The article list's class: the filters of its parameters, the family tree
// and the inactive articles, the row colours, the article file or the
// choice on a double click, and the context menu's screens.
#include "MVProd/articles/UFRMartlist.h"

#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMselsocitem.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUetatligcd();

namespace {

struct TFRMartlistRegistrar {
  TFRMartlistRegistrar() {
    RegisterClasses({&TCheckBox::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartlist::StaticClass());
  }
} FRMartlistRegistrar;

}  // namespace

void SetUpArticleQuickSearch(TKwEdit& Edit, TKwDbBrowse& Browse, TKwTable& Table, bool OnExit) {
  const std::string expression = BuildGridSearchExpr(Browse, Table);
  Edit.SetHint(ArticleSearchHint);
  TKwEdit* edit = &Edit;
  TKwDbBrowse* browse = &Browse;
  TKwTable* table = &Table;
  if (GetParamSoc("SYS_FLTMOD", "DYN") == "DYN") {
    Edit.OnChange = [=](TObject*) { ApplyGridSearch(*edit, *table, expression); };
  } else {
    Edit.OnKeyPress = [=](TObject*, char32_t& Key) {
      if (Key != '\r') return;
      Key = 0;
      ApplyGridSearch(*edit, *table, expression);
      if (browse->CanFocus()) browse->SetFocus();
    };
    if (OnExit) Edit.OnExit = [=](TObject*) { ApplyGridSearch(*edit, *table, expression); };
  }
}

TAV_DEFINE_COMPONENT(TFRMartlist, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMartlist::TBLarticle);
  m.Field("TBLtetnomenc", &TFRMartlist::TBLtetnomenc);
  m.Field("PANleft", &TFRMartlist::PANleft);
  m.Field("DBR1", &TFRMartlist::DBR1);
  m.Field("CHKinact", &TFRMartlist::CHKinact);
  m.Field("EDTsearch", &TFRMartlist::EDTsearch);
  m.Method("FRMartlistDataInit", &TFRMartlist::FRMartlistDataInit);
  m.Method("FRMartlistCreate", &TFRMartlist::FRMartlistCreate);
  m.Method("DBR1DblClick", &TFRMartlist::DBR1DblClick);
  m.Method("CHKinactChange", &TFRMartlist::CHKinactChange);
}

void TFRMartlist::FRMartlistDataInit(TObject*) {
  FTypeCode = ParamString("TypeArticle");
  const std::string artType = Trim(ParamString("ArtType"));
  if (!artType.empty()) {
    const int64_t mask = ArticleTypeMask(artType);
    if (!Trim(ParamString("Filter")).empty() && PAR_B["DEBUG"])
      MsgError("DEBUG : Double filtre dans FRMarticle.OnDataInit");
    LstParams().Add(Format("Filter=(ART_TYPE & %d) <> 0", {mask}));
  }
  if (FTypeCode == "DEC") SetCaption(Caption() + " déclinaisons");
  // The opener applies the first Filter line: the caller's, the ArtType
  // one, then this one.
  LstParams().Add("Filter=" + ArticleListFilter(FTypeCode));
}

void TFRMartlist::FRMartlistCreate(TObject*) {
  PushCursor(crHourGlass);
  try {
    if (ShellServices().MvImportArticles) ShellServices().MvImportArticles(" ", "D");
  } catch (...) {
    PopCursor();
    throw;
  }
  PopCursor();
  FPicker = ParamString("AppelF4") == "X";

  TRVfamilles = new TTreeView(this);
  TRVfamilles->SetParent(PANleft);
  TRVfamilles->SetAlign(alClient);
  TRVfamilles->SetReadOnly(true);
  TRVfamilles->SetHideSelection(false);
  TTreeNode* root = TRVfamilles->Items()->Add(nullptr, "Articles");
  auto families = QueryExec(
      "SELECT MAX(FIC_CODE) FROM TBLarticle LEFT JOIN TBLfamcompta on FIC_ID=ART_FIC_ID WHERE ART_FIC_ID <> 0 AND "
      "ART_TYPE IN(%d,%d) GROUP BY ART_FIC_ID ORDER BY MAX(FIC_CODE)",
      {ENUtyparticle()->GetIntVal("ACH"), ENUtyparticle()->GetIntVal("FAB")});
  for (int i = 0; i < families->RowCount; ++i) TRVfamilles->Items()->AddChild(root, Trim(families->GetValues(0, i)));
  root->Expand(false);
  TRVfamilles->OnChange = [this](TObject*, TTreeNode*) { ApplyTreeFilter(); };

  DBR1->SetColDef("0~Article~110~ART_CODE~Actif O/N~0~ART_ACTIF~Désignation principale~220~ART_DESI1~Famille~100~"
                  "ART_FIC_CODE~Règle Gest.~70~ART_RGE_CODE~Règle Fab.~70~ART_RFA_CODE~Ind Nom~50~ART_NOT_INDICE~"
                  "Type~60~ART_TYPE~Etablissement~80~ART_SOC_CODE~Sous-famille~80~ART_SFAMILLE");
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int, int, const TArrayString& Values) {
    Canvas.Brush().Style = bsClear;
    static int actif = -1;
    if (actif < 0) actif = DBR1->ColIndex("ART_ACTIF");
    if (actif < 0 || actif >= static_cast<int>(Values.size())) return;
    const std::string state = Trim(Values[actif]);
    if (state == "N") {
      Canvas.Font().SetColor(static_cast<TColor>(0x808080));
      Canvas.Font().SetStyle({fsItalic});
    } else if (state == "S") {
      Canvas.Font().SetColor(static_cast<TColor>(0x0000FF));
      Canvas.Font().SetStyle({fsItalic});
    }
  };
  DBR1->OnPopup = [this](TObject*, std::string& Items) { Items = PopupText(); };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { MenuItemClick(Item); };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) DBR1DblClick(DBR1);
  };

  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLarticle);
  ApplyTreeFilter();
}

void TFRMartlist::CHKinactChange(TObject*) { ApplyTreeFilter(); }

void TFRMartlist::ApplyTreeFilter() {
  std::string filter = CHKinact->Checked() ? std::string() : SqlFormat("ART_ACTIF=%s", {"O"}, SessionEngine).Str();
  TTreeNode* node = TRVfamilles ? TRVfamilles->Selected() : nullptr;
  if (node && node->Level() > 0) {
    const int64_t family = QueryInt("SELECT FIC_ID FROM TBLfamcompta WHERE FIC_CODE=%s", {node->Text()});
    filter = SqlFormat("%s ART_FIC_ID = %d", {TSqlText::Trusted(filter.empty() ? filter : filter + " AND"), family},
                       SessionEngine)
                 .Str();
  }
  FTreeFilter = Trim(filter);
  TBLarticle->SetWhereFilterManager(FTreeFilter);
  TBLarticle->Refresh();
}

void TFRMartlist::DBR1DblClick(TObject*) {
  if (FPicker) {
    SetModalResult(mrOk);
    return;
  }
  if (!TBLarticle->Active || TBLarticle->GetReccount() == 0) return;
  const std::string caption = std::string("Fiche article ") + (FTypeCode != "ALL" ? "déclinaison " : "") + ": %s";
  OpenListForm("FRMarticle", TBLarticle, "ART_CODE", caption,
               Format("ArtType=%s;TypeArticle=%s;Seek=%d", {FTypeCode == "ALL" ? std::string("ACH|FAB|COL") : "DEC",
                                                             ParamValue(FTypeCode), RecordId(*TBLarticle, "ART_ID")}));
}

std::string TFRMartlist::PopupText() const {
  if (RecordId(*TBLarticle, "ART_TYPE") == ENUtyparticle()->GetIntVal("DEC"))
    return "3=Gamme|IMG=IMGrun;99=-;40=Nomenclature;5=Voir;+;8=OF;-;80=Actualiser";
  std::string text = PAR_B["OUVRIR_FIC"] ? "950=Ouvrir fiche;" : "";
  return text +
         "16=Stocks;1=Prix de revient;3=Gamme|IMG=IMGrun;40=Nomenclature;2=Restrictions;11=Equivalences;12=Groupage;99=-;19=Faisabilité;13="
         "Modifications techniques;99=-;5=Voir;+;6=Commandes Ventes;7=Commandes Achats;8=OF;10=Mouvements;14=Cas "
         "d'emploi;17=Articles du groupe;18=Liste de groupage;-;80=Actualiser;20=Importer depuis une société";
}

void TFRMartlist::MenuItemClick(int ItemId) {
  const int64_t art = RecordId(*TBLarticle, "ART_ID");
  if (art == 0 && ItemId != 80 && ItemId != 20) return;
  const auto id = static_cast<int32_t>(art);
  auto par = [](const char* Name) { return static_cast<int64_t>(PAR_I[Name]); };
  switch (ItemId) {
    case 950:
      DBR1DblClick(DBR1);
      break;
    case 1:
      OpenArticleCostPrice(id);
      break;
    case 2:
      OpenArticleRestrictions(id);
      break;
    case 3:
      OpenArticleRouting(id);
      break;
    case 40:
      OpenArticleNomenclature(id, "TECHNOMENC");
      break;
    case 6:
      OpenArticleForm("FRMart_cde", Format("Modal=True; Visible=True; Mode=VTE; Filter=(CDL_SCM_ID=%d or "
                                           "CDL_SCM_ID=%d or CDL_SCM_ID=%d) AND CDL_ART_ID=%d",
                                           {par("VTE_CDE"), par("VTE_RET"), par("VTE_OF"), art}));
      break;
    case 7:
      OpenArticleForm("FRMart_cde", Format("Modal=True; Visible=True; Mode=ACH; Filter=(CDL_SCM_ID=%d or "
                                           "CDL_SCM_ID=%d) AND CDL_ART_ID=%d",
                                           {par("ACH_CDE"), par("ACH_RET"), art}));
      break;
    case 8:
      OpenArticleForm("FRMoflist",
                      Format("ClassName=FRMoflist_ART%d;Titre=Liste des OF en cours sur l'article %s;Filter=CDL_SCM_ID=%d "
                             "AND CDL_ART_ID=%d AND CDL_ETAT<>%d",
                             {art, ParamValue(TBLarticle->Field("ART_CODE")->GetAsString()), par("SOF_TET"), art,
                              ENUetatligcd()->GetIntVal("SOL")}));
      break;
    case 10:
      OpenArticleForm("FRMartmove2", Format("Modal=True; Filter=MVL_ART_ID=%d", {art}));
      break;
    case 11:
    case 12:
      // The article's equivalences or groupings, the list's selection as candidates.
      OpenArticleForm(ItemId == 11 ? "FRMartequival" : "FRMartgroup",
                      Format("Modal=True; LienID=%d; PrefID=%s; WhereClause=%s",
                             {art, ItemId == 11 ? "ARTMQA" : "ARTGPM", ParamValue(TBLarticle->WhereClause())}));
      break;
    case 17: {
      // An article among the members of this article's groups, with its
      // stock and movements to come: the list goes to the one chosen.
      PAR_I.PutItem("ArtID", 0);
      OpenArticleForm("FRMartselgrp", Format("Modal=True; LienID=%d; PrefID=ARTGPM", {art}));
      const int64_t chosen = PAR_I["ArtID"];
      if (chosen != 0 && !TBLarticle->Seek("ART_ID=%d", {chosen}))
        MsgOk("Cet article n'est pas dans la liste affichée");
      break;
    }
    case 18:
      OpenArticleForm("FRMartcond", Format("Modal=True; LienID=%d; PrefID=ARTGPM; WhereClause=%s",
                                           {art, ParamValue(TBLarticle->WhereClause())}));
      break;
    case 20:
      // An article of another company copied into this one.
      if (ImportFromOtherCompany("FRMartall")) TBLarticle->Refresh();
      break;
    case 13:
      OpenArticleForm("FRMoptvar",
                      Format("Modal=True; LienID=%d; PrefID=ARTMDT; ArtID=%d; WhereClause=%s; ArtDesi=%s",
                             {art, art, ParamValue(TBLarticle->WhereClause()),
                              ParamValue(TBLarticle->Field("ART_DESI1")->GetAsString())}));
      TBLarticle->Refresh();
      break;
    case 14:
      OpenArticleForm("FRMcasemploi", Format("Modal=True; ArtID=%d; Mode=ASS", {art}));
      break;
    case 16: {
      const int64_t mask = PAR_I["GP_MASKTAV"];
      try {
        OpenArticleForm("FRMstocks", Format("Modal=True; Visible=True; ArtID=%0:d", {art}));
      } catch (...) {
        PAR_I.PutItem("GP_MASKTAV", mask);
        throw;
      }
      PAR_I.PutItem("GP_MASKTAV", mask);
      break;
    }
    case 19:
      OpenArticleForm("FRMtestfaisa", Format("Modal=True;Mode=Auto;ArtID=%d;QtCom=%g;DatNeg=%s",
                                             {art, 1.0, FormatDateTime("dd/mm/yy", Date() + 1)}));
      break;
    case 80: {
      PushCursor(crHourGlass);
      try {
        if (ShellServices().MvImportArticles) ShellServices().MvImportArticles(" ", AltDown() && CtrlDown() ? "T" : "D");
      } catch (...) {
        PopCursor();
        throw;
      }
      PopCursor();
      TBLarticle->Refresh();
      MvSayRefreshed();
      break;
    }
    default:
      break;
  }
}
