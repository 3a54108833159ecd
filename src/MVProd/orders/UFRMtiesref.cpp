// The reference screens' layout, deletion check and own rules.
#include "MVProd/orders/UFRMtiesref.h"

#include <random>

#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/orders/MvThirdParties.h"
#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextSplit.h"

namespace {

struct TFRMtiesRefRegistrar {
  TFRMtiesRefRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtiestat1::StaticClass());
    KwFrmManager->RegisterItem(TFRMtiestat2::StaticClass());
    KwFrmManager->RegisterItem(TFRMtiestat3::StaticClass());
    KwFrmManager->RegisterItem(TFRMya1::StaticClass());
    KwFrmManager->RegisterItem(TFRMya2::StaticClass());
    KwFrmManager->RegisterItem(TFRMya3::StaticClass());
    KwFrmManager->RegisterItem(TFRMregtva::StaticClass());
    KwFrmManager->RegisterItem(TFRMgrptiers::StaticClass());
    KwFrmManager->RegisterItem(TFRMtaxe::StaticClass());
    KwFrmManager->RegisterItem(TFRMcoderegle::StaticClass());
    KwFrmManager->RegisterItem(TFRMlstcodreg::StaticClass());
    KwFrmManager->RegisterItem(TFRMrestrict::StaticClass());
    KwFrmManager->RegisterItem(TFRMtieselect::StaticClass());
    KwFrmManager->RegisterItem(TFRMaffecttiers::StaticClass());
    KwFrmManager->RegisterItem(TFRMcontact::StaticClass());
  }
} FRMtiesRefRegistrar;

int64_t RefInt(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && !Q.IsEmpty() ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtiesRef, TKwBaseForm, m) { m.Method("RefCreate", &TFRMtiesRef::RefCreate); }
TAV_DEFINE_COMPONENT(TFRMtiestat1, TFRMtiesRef, m) { m.Field("TBLtiestat1", static_cast<TKwTable* TFRMtiestat1::*>(&TFRMtiestat1::Table)); }
TAV_DEFINE_COMPONENT(TFRMtiestat2, TFRMtiesRef, m) { m.Field("TBLtiestat2", static_cast<TKwTable* TFRMtiestat2::*>(&TFRMtiestat2::Table)); }
TAV_DEFINE_COMPONENT(TFRMtiestat3, TFRMtiesRef, m) { m.Field("TBLtiestat3", static_cast<TKwTable* TFRMtiestat3::*>(&TFRMtiestat3::Table)); }
TAV_DEFINE_COMPONENT(TFRMya1, TFRMtiesRef, m) { m.Field("TBLya1", static_cast<TKwTable* TFRMya1::*>(&TFRMya1::Table)); }
TAV_DEFINE_COMPONENT(TFRMya2, TFRMtiesRef, m) { m.Field("TBLya2", static_cast<TKwTable* TFRMya2::*>(&TFRMya2::Table)); }
TAV_DEFINE_COMPONENT(TFRMya3, TFRMtiesRef, m) { m.Field("TBLya3", static_cast<TKwTable* TFRMya3::*>(&TFRMya3::Table)); }
TAV_DEFINE_COMPONENT(TFRMregtva, TFRMtiesRef, m) { m.Field("TBLregtva", static_cast<TKwTable* TFRMregtva::*>(&TFRMregtva::Table)); }
TAV_DEFINE_COMPONENT(TFRMgrptiers, TFRMtiesRef, m) { m.Field("TBLgrptiers", static_cast<TKwTable* TFRMgrptiers::*>(&TFRMgrptiers::Table)); }
TAV_DEFINE_COMPONENT(TFRMtaxe, TFRMtiesRef, m) { m.Field("TBLtaxe", static_cast<TKwTable* TFRMtaxe::*>(&TFRMtaxe::Table)); }
TAV_DEFINE_COMPONENT(TFRMcoderegle, TFRMtiesRef, m) { m.Field("TBLcoderegle", static_cast<TKwTable* TFRMcoderegle::*>(&TFRMcoderegle::Table)); }
TAV_DEFINE_COMPONENT(TFRMlstcodreg, TFRMtiesRef, m) { m.Field("TBLcoderegle", static_cast<TKwTable* TFRMlstcodreg::*>(&TFRMlstcodreg::Table)); }
TAV_DEFINE_COMPONENT(TFRMrestrict, TFRMtiesRef, m) { m.Field("TBLrestrict", static_cast<TKwTable* TFRMrestrict::*>(&TFRMrestrict::Table)); }
TAV_DEFINE_COMPONENT(TFRMtieselect, TFRMtiesRef, m) { m.Field("TBLtiers", static_cast<TKwTable* TFRMtieselect::*>(&TFRMtieselect::Table)); }

TAV_DEFINE_COMPONENT(TFRMaffecttiers, TFRMtiesRef, m) {
  m.Field("TBLsite", static_cast<TKwTable* TFRMaffecttiers::*>(&TFRMaffecttiers::Table));
}
TAV_DEFINE_COMPONENT(TFRMcontact, TFRMtiesRef, m) {
  m.Field("TBLcollaborat", static_cast<TKwTable* TFRMcontact::*>(&TFRMcontact::Table));
  m.Field("TBLadresse", &TFRMcontact::TBLadresse);
}

void TFRMtiesRef::RefCreate(TObject*) {
  if (!Table->Active) Table->QueryExec(TSqlText::Trusted(Table->SqlText));
  if (!Table->ReadOnly) Table->BeforeDelete = [](TKwCustomQuery* Q) { CheckRecordNotUsed(*Q); };
  Setup();
}

void TFRMtiesRef::Layout(const std::vector<std::string>& Edits, const std::string& ColDef, bool ReadOnly) {
  std::vector<TAdminEdit> edits;
  for (const auto& e : Edits) {
    const auto p = SplitOn(e, '|');
    edits.push_back({p[0], p[1], StrToIntDef(p[2], 120), StrToIntDef(p[3], 0), p.size() > 4 ? p[4] : ""});
  }
  const TAdminLayout l = BuildAdminLayout(*this, *Table, edits, ReadOnly ? "<>~=" : "<>~+~++~-~=", true, ColDef);
  Nav = l.Nav;
  Search = l.Search;
  List = l.List;
  // Named as the generated screens name theirs.
  if (Nav->Name().empty() && !FindComponent("DBN1")) Nav->SetName("DBN1");
  if (List->Name().empty() && !FindComponent("DBR1")) List->SetName("DBR1");
  FEdits = l.Edits;
}

TKwDbEdit* TFRMtiesRef::EditOf(const std::string& Field) const {
  for (TKwDbEdit* e : FEdits)
    if (e->DataField() == Field) return e;
  return nullptr;
}

// ---- code and label
#define CODE_LABEL(NAME, PFX)                                                                                   \
  void TFRM##NAME::Setup() {                                                                                    \
    Layout({"Code :|" PFX "_CODE|100|0", "Libellé :|" PFX "_DESI|300|0"},                                      \
           "0~Code~100~" PFX "_CODE~Libellé~300~" PFX "_DESI");                                                 \
  }
CODE_LABEL(tiestat1, "ST1")
CODE_LABEL(tiestat2, "ST2")
CODE_LABEL(tiestat3, "ST3")
CODE_LABEL(ya1, "YA1")
CODE_LABEL(ya2, "YA2")
CODE_LABEL(ya3, "YA3")
CODE_LABEL(regtva, "RTV")
#undef CODE_LABEL

void TFRMgrptiers::Setup() {
  Layout({"Code :|GRP_CODE|100|0", "Libellé :|GRP_DESI|300|0", "Tiers de référence :|GRP_TIE_ID|120|1|GRP_TIE_CODE"},
         "0~Code~100~GRP_CODE~Libellé~300~GRP_DESI~Référence~120~GRP_TIE_CODE");
}

// ---- taxes
std::string TaxBaseExplanation(int64_t Base) {
  const char* variable = Base == 2 ? "PDSBRUT" : Base == 4 ? "PDSNET" : nullptr;
  if (!variable) return "";
  return Format(
      "Le calcul de la base de la taxe portera sur le contenu de la variable %s de la multidim, exprimé dans "
      "l'unité de l'article.",
      {std::string(variable)});
}

void TFRMtaxe::Setup() {
  Layout({"Code :|TAX_CODE|100|0", "Libellé :|TAX_DESI|300|0", "Article :|TAX_ART_ID|120|1|TAX_ART_CODE",
          "Valeur :|TAX_TAUX|80|1", "Position :|TAX_POSITION|50|1", "Libellé imprimé :|TAX_IMPLIB|300|2",
          "Type de calcul :|TAX_TCALC|80|3", "Base :|TAX_BCALC|80|3"},
         "0~Code~100~TAX_CODE~Libellé~300~TAX_DESI~Position~60~TAX_POSITION");
  LABbcalc = new TKwLabel(this);
  LABbcalc->SetName("LABbcalc");
  LABbcalc->SetParent(this);
  LABbcalc->SetAlign(alBottom);
  LABbcalc->SetWordWrap(true);
  LABbcalc->SetHeight(34);
  Table->AfterScroll = [this](TKwCustomQuery*) { ShowCalcFields(); };
  Table->AfterInsert = [](TKwCustomQuery* Q) {
    Q->Field("TAX_TCALC")->SetAsInt64(1);  // VA
    Q->Field("TAX_BCALC")->SetAsInt64(1);  // QTE
  };
  for (const char* f : {"TAX_TCALC", "TAX_BCALC"})
    if (TKwDbEdit* e = EditOf(f)) e->OnExit = [this](TObject*) { ShowCalcFields(); };
  ShowCalcFields();
}

void TFRMtaxe::ShowCalcFields() {
  // The base matters for a value tax (VA) only.
  const bool value = RefInt(*Table, "TAX_TCALC") == 1;
  if (TKwDbEdit* e = EditOf("TAX_BCALC")) e->SetVisible(value);
  LABbcalc->SetVisible(value);
  LABbcalc->SetCaption(TaxBaseExplanation(RefInt(*Table, "TAX_BCALC")));
}

// ---- payment codes
void TFRMcoderegle::Setup() {
  Layout({"Code :|CRG_CODE|100|0", "Libellé :|CRG_DESI|300|0", "Nb jours :|CRG_NJOUR|50|1", "Nb mois :|CRG_NMOIS|50|1",
          "Base de calcul :|CRG_BCALC|50|1", "Date fixe :|CRG_ECHE|90|2", "% Escompte :|CRG_PESCO|60|2",
          "% à régler :|CRG_PREGL|60|2"},
         "0~Code~100~CRG_CODE~Libellé~300~CRG_DESI~Date fixe~90~CRG_ECHE");
  auto* panel = new TKwPanel(this);
  panel->SetParent(this);
  panel->SetAlign(alBottom);
  panel->SetHeight(40);
  auto* title = new TKwLabel(this);
  title->SetParent(panel);
  title->SetCaption("Exemple de calcul de l'échéance :");
  title->SetBounds(8, 12, 200, 17);
  auto* dateLabel = new TKwLabel(this);
  dateLabel->SetParent(panel);
  dateLabel->SetCaption("date :");
  dateLabel->SetBounds(215, 12, 40, 17);
  EDIdate = new TKwEdit(this);
  EDIdate->SetName("EDIdate");
  EDIdate->SetParent(panel);
  EDIdate->SetBounds(255, 9, 80, 21);
  EDIdate->SetText(FormatDateTime("dd/mm/yy", Date()));
  FDateBefore = EDIdate->GetText();
  EDIdate->OnExit = [this](TObject*) { DateExit(); };
  auto* dueLabel = new TKwLabel(this);
  dueLabel->SetParent(panel);
  dueLabel->SetCaption("=>   échéance :");
  dueLabel->SetBounds(345, 12, 90, 17);
  EDIecheance = new TKwEdit(this);
  EDIecheance->SetName("EDIecheance");
  EDIecheance->SetParent(panel);
  EDIecheance->SetBounds(435, 9, 80, 21);
  EDIecheance->SetReadOnly(true);
  BTNcalculer = new TKwButton(this);
  BTNcalculer->SetName("BTNcalculer");
  BTNcalculer->SetParent(panel);
  BTNcalculer->SetCaption("Calculer");
  BTNcalculer->SetBounds(525, 7, 80, 25);
  BTNcalculer->OnClick = [this](TObject*) { Compute(); };
  Table->AfterScroll = [this](TKwCustomQuery*) { Compute(); };
  for (const char* f : {"CRG_NJOUR", "CRG_NMOIS", "CRG_BCALC", "CRG_ECHE"})
    if (TKwDbEdit* e = EditOf(f)) e->OnExit = [this](TObject*) { Compute(); };
  Compute();
}

void TFRMcoderegle::DateExit() {
  if (EDIdate->GetText() == FDateBefore) return;
  TDateTime d = 0;
  if (TryStrToDate(Trim(EDIdate->GetText()), d)) EDIdate->SetText(FormatDateTime("dd/mm/yy", d));
  FDateBefore = EDIdate->GetText();
  Compute();
}

void TFRMcoderegle::Compute() {
  TDateTime base = 0;
  if (!TryStrToDate(Trim(EDIdate->GetText()), base) || Table->IsEmpty() || !OrderServices().CalcDueDate) {
    EDIecheance->SetText("");
    return;
  }
  const TDateTime fixed = Table->Field("CRG_ECHE")->GetAsDate();
  const TDateTime due = OrderServices().CalcDueDate(
      static_cast<int>(RefInt(*Table, "CRG_NJOUR")), static_cast<int>(RefInt(*Table, "CRG_NMOIS")),
      static_cast<int>(RefInt(*Table, "CRG_BCALC")), base, fixed);
  EDIecheance->SetText(due > 0 ? FormatDateTime("dd/mm/yy", due) : std::string());
}

void TFRMlstcodreg::Setup() {
  Layout({"Code :|CRG_CODE|100|0", "Intitulé :|CRG_DESI|300|0"}, "0~Code~100~CRG_CODE~Intitulé~300~CRG_DESI");
  List->MenuItems = "1=Actualiser;2=Détail";
  List->OnMenuItemClick = [this](TObject*, int Item) { MenuClick(Item); };
}

void TFRMlstcodreg::MenuClick(int Item) {
  if (Item == 1) {
    {
      TKwCursorScope hourglass(crHourGlass);
      ShellServices().MvImportCRG("");
    }
    Table->Refresh();
  }
  if (Item == 2 && !Table->IsEmpty()) EditMemo("CRG_MEMO", RefInt(*Table, "CRG_ID"));
}

// ---- restrictions
void TFRMrestrict::Setup() {
  FRtjId = ParamInteger("RtjID");
  FCdtId = ParamInteger("CdtID");
  if (!ParamString("Title").empty()) SetCaption(ParamString("Title"));
  Layout({"Libellé :|RTC_DESI|300|0", "Message :|RTC_MESSAGE|400|1", "Code transaction :|RTC_SCM_ID|100|2|RTC_SCM_CODE",
          "Abandon :|RTC_CANCEL|30|2", "Date :|RTC_DATCRE|90|2", "Commande :|RTC_CDT_ID|100|3|RTC_CDT_CODE",
          "Ligne :|RTC_CDL_ID|250|3|RTC_CDL_DESI"},
         "0~Transaction~100~RTC_SCM_CODE~Message~400~RTC_MESSAGE~Abandon~50~RTC_CANCEL");
  for (const char* f : {"RTC_CDT_ID", "RTC_CDL_ID"})
    if (TKwDbEdit* e = EditOf(f)) e->SetVisible(FCdtId != 0);
  auto lookupOf = [this](const char* Field, const char* Shown) {
    TKwDbEdit* e = EditOf(Field);
    return dynamic_cast<TKwDbLookup*>(e ? e : EditOf(Shown));
  };
  if (TKwDbLookup* code = lookupOf("RTC_SCM_ID", "RTC_SCM_CODE"))
    code->BeforeF4 = [code](TObject*) {
      code->OpenParams = Format("Filter=SCM_ID IN (%d,%d,%d,%d,%d,%d)",
                                {PAR_I["ACH_CDE"], PAR_I["SOF_TET"], PAR_I["SOF_LCT"], PAR_I["SOF_REC"],
                                 PAR_I["STE_CDE"], PAR_I["STE_REC"]});
    };
  if (TKwDbLookup* line = lookupOf("RTC_CDL_ID", "RTC_CDL_DESI"))
    line->BeforeF4 = [this, line](TObject*) {
      line->OpenParams = Format("Filter=CDL_CDT_ID=%0:d OR CDL_CDT_IDFAC=%0:d OR CDL_CDT_IDLIV=%0:d;Title=%1:s",
                                {FCdtId, ParamString("Title")});
    };
  Table->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("RTC_RTJ_ID")->SetAsInt64(FRtjId);
    Q->Field("RTC_CDT_ID")->SetAsInt64(FCdtId);
  };
}

// ---- third party picker
void TFRMtieselect::Setup() {
  const TThirdPartyKind kind = ThirdPartyKind(Trim(ParamString("Tiers")), Trim(ParamString("Type")));
  SetCaption(kind.Caption);
  if (kind.Listed == 0 && PAR_B["DEBUG"]) MsgOk(Format("DEBUG : Paramètre %s non transmit", {std::string("Tiers")}));
  const int64_t current = RefInt(*Table, "TIE_ID");
  Table->FilterParams.PutItem("KIND", ThirdPartyFilter(kind.Listed));
  Table->FilterParams.PutItem("ACTIFS", "TIE_ACTIF='O'");
  Table->QueryExec(TSqlText::Trusted(Table->SqlText));
  if (current != 0) Table->Seek("TIE_ID=%d", {current});
  Layout({"Tiers :|TIE_CODE|120|0", "Libellé :|TIE_DESI|300|0"}, "0~Tiers~120~TIE_CODE~Libelllé~300~TIE_DESI", true);
}

// ---- sites of another company
void TFRMaffecttiers::Setup() {
  Layout({}, "0~Site~100~SIT_CODE~Libellé~300~SIT_DESI", true);
  List->OnDblClick = [this](TObject*) { SetModalResult(mrOk); };
}

// ---- contacts
std::string ContactCode(int64_t CojId, int64_t Random) {
  return "#" + UpperCase(IntToHex(CojId, 8)) + UpperCase(IntToHex(Random % 16777215, 6));
}

void TFRMcontact::Setup() {
  FTieId = ParamInteger("TieID");
  FCojId = ParamInteger("CojID");
  Table->FilterParams.PutItem("CONTACTS", FCojId != 0 ? "COL_COJ_ID=" + std::to_string(FCojId)
                                                      : "COL_TIE_ID=" + std::to_string(FTieId));
  Table->QueryExec(TSqlText::Trusted(Table->SqlText));
  const bool readOnly = FCojId == 0;
  if (readOnly) Table->SetReadOnly(true);
  Layout({"Nom :|COL_NOM|200|0", "Prénom :|COL_PRENOM|150|0", "Fonction :|COL_FCL_ID|120|1|COL_FCL_CODE",
          "Civilité :|COL_CIVILITE|80|1", "Né le :|COL_DATNE|90|1", "Téléphone :|COL_TEL|120|2",
          "Mobile :|COL_MOBILE|120|2", "Email :|COL_EMAIL|220|2"},
         "0~Libellé~250~COL_DESI~Fonction~150~COL_FCL_CODE", readOnly);
  Table->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("COL_CODE")->SetAsString(ContactCode(FCojId, static_cast<int64_t>(std::random_device()() % 16777215)));
    Q->Field("COL_COJ_ID")->SetAsInt64(FCojId);
    Q->Field("COL_TIE_ID")->SetAsInt64(FTieId);
  };
  Table->BeforePost = [](TKwCustomQuery* Q) {
    if (RefInt(*Q, "COL_ADJ_ID") == 0) Q->Field("COL_ADJ_ID")->SetAsInt64(JetonSys("ADJ"));
    Q->Field("COL_DESI")->SetAsString(Trim(Q->Field("COL_NOM")->GetAsString()) + " " +
                                      Trim(Q->Field("COL_PRENOM")->GetAsString()));
  };
  // The contact's addresses below its list.
  auto* addresses = new TKwPanel(this);
  addresses->SetName("PANadresses");
  addresses->SetParent(this);
  addresses->SetAlign(alBottom);
  addresses->SetHeight(170);
  BuildAdminLayout(*addresses, *TBLadresse,
                   {{"Adresse :", "ADR_ADR1", 220, 0}, {"CP :", "ADR_CP", 60, 0}, {"Ville :", "ADR_VILLE", 160, 0},
                    {"Téléphone :", "ADR_TEL", 110, 1}, {"Mobile :", "ADR_MOBILE", 110, 1}},
                   readOnly ? "<>~=" : "<>~+~-~=", false,
                   "0~Rang~40~ADR_RANG~Adresse~220~ADR_ADR1~CP~60~ADR_CP~Ville~160~ADR_VILLE~Téléphone~110~ADR_TEL~"
                   "Mobile~110~ADR_MOBILE");
  if (readOnly) TBLadresse->SetReadOnly(true);
  TBLadresse->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("ADR_TYPADR")->SetAsInt64(tie::AdrCO);
    Q->Field("ADR_NOM")->SetAsString(Table->Field("COL_DESI")->GetAsString());
  };
  TBLadresse->BeforePost = [this](TKwCustomQuery*) { AddressBeforePost(); };
}

void TFRMcontact::AddressBeforePost() {
  if (Table->Inserting() || Table->IsEmpty()) MsgAbort("PROBLEME: enregistrer d'abord le contact");
  int64_t adj = RefInt(*Table, "COL_ADJ_ID");
  if (adj == 0) {
    // A contact saved before it had a group gets one now.
    adj = JetonSys("ADJ");
    QueryExec(SqlFormat("UPDATE TBLcollaborat SET COL_ADJ_ID=%d WHERE COL_ID=%d", {adj, RefInt(*Table, "COL_ID")},
                        SessionEngine));
    Table->Field("COL_ADJ_ID")->SetAsInt64(adj);
  }
  TKwCustomQuery& a = *TBLadresse;
  a.Field("ADR_ADJ_ID")->SetAsInt64(adj);
  a.Field("ADR_TIE_ID")->SetAsInt64(FTieId);
  if (a.State == dsInsert)
    a.Field("ADR_RANG")->SetAsInt64(QueryInt64("SELECT COUNT(*) FROM TBLadresse WHERE ADR_ADJ_ID=%d", {adj}) + 1);
  if (Trim(a.Field("ADR_NOM")->GetAsString()).empty()) a.Field("ADR_NOM")->SetAsString(Table->Field("COL_DESI")->GetAsString());
}
