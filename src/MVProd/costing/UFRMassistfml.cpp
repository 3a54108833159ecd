// The formula assistant's class.
#include "MVProd/costing/UFRMassistfml.h"

#include "MVProd/costing/MvCostExport.h"
#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

const char* const kAssistantFunctions[24] = {
    "abs( x )",        "case( x when a then b when c then d... else e)",
    "ceiling( x )",    "exp( x )",
    "GetArticle(Article, Champ)", "integer( s )",
    "isNull( x )",     "log( x )",
    "long( s )",       "mod( x, y )",
    "number( s )",     "pi( x )",
    "rand(x)",         "real( s )",
    "round( x, x )",   "pow( x, x )",
    "roundsup( x, x )", "sign( x )",
    "sin( x )",        "sqrt( x )",
    "tableau(Titre ,Rub1, Rub2)", "liste(Titre ,Rub1)",
    "tan( x )",        "truncate( x, y )"};

namespace {

struct TFRMassistfmlRegistrar {
  TFRMassistfmlRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMassistfml::StaticClass());
  }
} FRMassistfmlRegistrar;

bool PartOf(const std::string& From, const char* Text) {
  return !From.empty() && std::string(Text).find(From) != std::string::npos;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMassistfml, TKwBaseForm, m) {
  m.Field("PANform", &TFRMassistfml::PANform);
  m.Field("PANcollst", &TFRMassistfml::PANcollst);
  m.Field("PANlstfunc", &TFRMassistfml::PANlstfunc);
  m.Field("PANoper", &TFRMassistfml::PANoper);
  m.Field("BTNp", &TFRMassistfml::BTNp);
  m.Field("BTNm", &TFRMassistfml::BTNm);
  m.Field("BTNf", &TFRMassistfml::BTNf);
  m.Field("BTNd", &TFRMassistfml::BTNd);
  m.Field("BTNpo", &TFRMassistfml::BTNpo);
  m.Field("BTNpf", &TFRMassistfml::BTNpf);
  m.Field("BTNvalid", &TFRMassistfml::BTNvalid);
  m.Field("BTNannul", &TFRMassistfml::BTNannul);
  m.Field("BTNverif", &TFRMassistfml::BTNverif);
  m.Method("FRMassistfmlCreate", &TFRMassistfml::FRMassistfmlCreate);
  m.Method("FRMassistfmlDataInit", &TFRMassistfml::FRMassistfmlDataInit);
  m.Method("FRMassistfmlShow", &TFRMassistfml::FRMassistfmlShow);
  m.Method("BTNpClick", &TFRMassistfml::BTNpClick);
  m.Method("BTNmClick", &TFRMassistfml::BTNmClick);
  m.Method("BTNfClick", &TFRMassistfml::BTNfClick);
  m.Method("BTNdClick", &TFRMassistfml::BTNdClick);
  m.Method("BTNpoClick", &TFRMassistfml::BTNpoClick);
  m.Method("BTNpfClick", &TFRMassistfml::BTNpfClick);
}

TFRMassistfml::TFRMassistfml(TComponent* AOwner)
    : TKwBaseForm(AOwner), FReferences(std::make_unique<TStringList>()), FSpare(std::make_unique<TStringList>()) {}

TFRMassistfml::~TFRMassistfml() { FRMassistfmlDestroy(nullptr); }

void TFRMassistfml::FRMassistfmlDataInit(TObject*) {
  for (TKwPanel* p : {PANcollst, PANlstfunc})
    if (p) p->SetBorderWidth(5);
  MemFml = new TMemo(this);
  MemFml->SetParent(PANform);
  MemFml->SetAlign(alClient);
  MemFml->Font().SetSize(10);
  MemFml->SetScrollBars(ssVertical);
  Tree = new TTreeView(this);
  Tree->SetParent(PANcollst);
  Tree->SetAlign(alClient);
  Tree->SetReadOnly(true);
  Tree->SetHideSelection(false);
  Tree->OnDblClick = [this](TObject*) { InsertReference(); };
  lbFunc = new TListBox(this);
  lbFunc->SetParent(PANlstfunc);
  lbFunc->SetAlign(alClient);
  lbFunc->SetItemHeight(13);
  lbFunc->OnDblClick = [this](TObject*) { InsertFunction(); };
}

void TFRMassistfml::FRMassistfmlCreate(TObject*) {
  MemFml->SetText(ParamString("TxtFml"));
  BuildTree();
  std::string list;
  for (const char* f : kAssistantFunctions) list += (list.empty() ? "" : "|") + std::string(f);
  lbFunc->Items().Clear();
  for (const std::string& f : SplitAt(list, '|')) lbFunc->Items().Add(f);
}

void TFRMassistfml::BuildTree() {
  Tree->Items()->BeginUpdate();
  Tree->Items()->Clear();
  FReferences->Clear();
  auto leaf = [this](TTreeNode* Group, const std::string& Label, const std::string& Reference) {
    Tree->Items()->AddChild(Group, Label);
    FReferences->Add("[" + Group->Text() + "." + Label + "]=" + Reference);
  };
  TTreeNode* costing = Tree->Items()->AddChild(nullptr, "Chiffrage");
  leaf(costing, "Quantité", "[QTE]");
  leaf(costing, "ID", "[CHF_ID]");

  const std::string from = Trim(ParamString("sFrom"));
  const int64_t model = ParamInteger("MdcID");
  if (model != 0) {
    if (from == "APCALC") {
      TTreeNode* price = Tree->Items()->AddChild(nullptr, "Prix de revient chiffrage");
      leaf(price, "Date calcul", "[PRT.PRT_DATCAL]");
      leaf(price, "Nb heures Total", "[PRT.PRT_TPSTOT]");
      leaf(price, "Prix de revient unitaire", "[PRT.PRT_VALEUR]");
      leaf(price, "Prix de vente unitaire accepté", "[PRT.PRT_PVACC]");
    }
    // Rows sorted by group: a group node per change of label.
    auto add = [&](const TKwQuery& Rows, const std::string& Prefix, const std::string& First, const std::string& Second) {
      TTreeNode* group = nullptr;
      std::string last;
      for (int r = 0; r < Rows.RowCount; ++r) {
        const std::string a = Trim(Rows.GetValues(0, r)), b = Trim(Rows.GetValues(2, r));
        if (StrToInt64Def(a, 0) == 0 || StrToInt64Def(b, 0) == 0) continue;  // a join that found nothing
        const std::string label = Prefix + Rows.GetValues(1, r);
        if (!group || label != last) group = Tree->Items()->AddChild(nullptr, label);
        last = label;
        leaf(group, Rows.GetValues(3, r), "[" + First + "|" + a + "." + Second + "|" + b + "]");
      }
    };
    if (PartOf(from, "MTP")) {
      const int64_t pole = from == "MTP" ? QueryInt64("SELECT PST_POP_ID FROM TBLposte WHERE PST_ID=%d",
                                                      {ParamInteger("PstID")})
                                         : ParamInteger("sPopID");
      auto rows = QueryExec(
          "SELECT RSG_ID, RSG_DESI1, RUB_ID, RUB_DESI1 FROM TBLrenseig LEFT JOIN TBLrenseigrub ON RRB_RSG_ID=RSG_ID "
          "LEFT JOIN TBLrubriques ON RUB_ID=RRB_RUB_ID WHERE RSG_ISPST=%s AND RSG_POP_ID IN (0, %d) ORDER BY "
          "RSG_DESI1, RRB_RANG",
          {"X", pole});
      add(*rows, "", "RSG_P", "RUB");
    }
    const int64_t item = ParamInteger("RsgID");
    auto rubrics =
        PAR_B["CHIFF_V22"]
            ? QueryExec("SELECT RSG_ID, RSG_DESI1, RUB_ID, RUB_DESI1 FROM TBLmodchif LEFT JOIN TBLmodongl ON "
                        "MDG_MDC_ID=MDC_ID LEFT JOIN TBLrenseig ON RSG_MDG_ID=MDG_ID LEFT JOIN TBLrubriques ON "
                        "RUB_RSG_ID=RSG_ID WHERE MDC_ID=%d AND (COALESCE(RSG_ISMULT,'')<>%s OR RSG_ID=%d) ORDER BY "
                        "MDG_RANG, RSG_RANG, RUB_RANG",
                        {model, "X", item})
            : QueryExec("SELECT RSG_ID, RSG_DESI1, RUB_ID, RUB_DESI1 FROM TBLmodchif LEFT JOIN TBLmodrens ON "
                        "MDR_MDC_ID=MDC_ID LEFT JOIN TBLrenseig ON RSG_ID=MDR_RSG_ID LEFT JOIN TBLrenseigrub ON "
                        "RRB_RSG_ID=RSG_ID LEFT JOIN TBLrubriques ON RUB_ID=RRB_RUB_ID WHERE MDC_ID=%d AND "
                        "(COALESCE(MDR_ISMULT,'')<>%s OR MDR_RSG_ID=%d) ORDER BY MDR_RANG, RRB_RANG",
                        {model, "X", item});
    add(*rubrics, "", "RSG", "RUB");
    if (PartOf(from, "MTP_MDA_MDV_APCALC")) {
      // The label "Var. " + RSG_DESI1 is made here, the same on both engines.
      auto vars = from == "MDV"
                      ? QueryExec("SELECT MDV_RSG_ID, RSG_DESI1, MDV_ID, MDV_DESI1 FROM TBLmodchif LEFT JOIN TBLmdcvar "
                                  "ON MDV_MDC_ID=MDC_ID LEFT JOIN TBLrenseig ON RSG_ID=MDV_RSG_ID WHERE MDC_ID=%d AND "
                                  "MDV_RANG<%d ORDER BY MDV_RSG_ID, MDV_DESI1",
                                  {model, ParamInteger("RgMdv")})
                      : QueryExec("SELECT MDV_RSG_ID, RSG_DESI1, MDV_ID, MDV_DESI1 FROM TBLmodchif LEFT JOIN TBLmdcvar "
                                  "ON MDV_MDC_ID=MDC_ID LEFT JOIN TBLrenseig ON RSG_ID=MDV_RSG_ID WHERE MDC_ID=%d "
                                  "ORDER BY MDV_RSG_ID, MDV_DESI1",
                                  {model});
      add(*vars, "Var. ", "RSG", "MDV");
    }
  }
  Tree->Items()->EndUpdate();
  Tree->FullExpand();
}

void TFRMassistfml::FRMassistfmlShow(TObject*) { FormSizeParams(this, 'L'); }

void TFRMassistfml::FRMassistfmlDestroy(TObject*) {
  if (FSaved) return;
  FSaved = true;
  FormSizeParams(this, 'S');
}

void TFRMassistfml::Insert(const std::string& Text) {
  if (MemFml) MemFml->SetSelText(Text);
}

void TFRMassistfml::BTNpClick(TObject*) { Insert("+"); }
void TFRMassistfml::BTNmClick(TObject*) { Insert("-"); }
void TFRMassistfml::BTNfClick(TObject*) { Insert("*"); }
void TFRMassistfml::BTNdClick(TObject*) { Insert("/"); }
void TFRMassistfml::BTNpoClick(TObject*) { Insert("("); }
void TFRMassistfml::BTNpfClick(TObject*) { Insert(")"); }

void TFRMassistfml::InsertReference() {
  TTreeNode* node = Tree ? Tree->Selected() : nullptr;
  if (!node || !node->Parent()) return;
  Insert("[" + node->Parent()->Text() + "." + node->Text() + "]");
}

void TFRMassistfml::InsertFunction() {
  if (!lbFunc || lbFunc->ItemIndex() < 0) return;
  Insert(lbFunc->Items()[lbFunc->ItemIndex()]);
}

void TFRMassistfml::SetFormula(const std::string& Text) { MemFml->SetText(Text); }
std::string TFRMassistfml::GetTranslatedFormula() const { return FormulaNamesToRefs(MemFml->Text(), *FReferences); }
std::string TFRMassistfml::GetFormula() const { return MemFml->Text(); }
