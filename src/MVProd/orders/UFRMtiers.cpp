// The third parties screen's class: the kind's list and boxes, the new
// third party's code, groups and defaults, the kind bits and the site
// check of a save, the refused deletions, the ranked addresses, the
// history's documents and the list menu.
#include "MVProd/orders/UFRMtiers.h"

#include <algorithm>
#include <vector>

#include "MVProd/orders/MvThirdParties.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvPrintMenu.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMtiersRegistrar {
  TFRMtiersRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtiers::StaticClass());
  }
} FRMtiersRegistrar;

int64_t Int(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && !Q.IsEmpty() ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtiers, TKwBaseForm, m) {
  m.Field("TBLtiers", &TFRMtiers::TBLtiers);
  m.Field("TBLadresse", &TFRMtiers::TBLadresse);
  m.Field("TBLjournal", &TFRMtiers::TBLjournal);
  m.Field("CHKprospect", &TFRMtiers::CHKprospect);
  m.Field("CHKtrans", &TFRMtiers::CHKtrans);
  m.Field("CHKtransit", &TFRMtiers::CHKtransit);
  m.Field("DBN1", &TFRMtiers::DBN1);
  m.Field("EDIfltdyn", &TFRMtiers::EDIfltdyn);
  m.Field("PGC1", &TFRMtiers::PGC1);
  m.Field("TABliste", &TFRMtiers::TABliste);
  m.Field("TABadresses", &TFRMtiers::TABadresses);
  m.Field("TABgeneral", &TFRMtiers::TABgeneral);
  m.Field("TABconditions", &TFRMtiers::TABconditions);
  m.Field("TABhisto", &TFRMtiers::TABhisto);
  m.Field("TABnotes", &TFRMtiers::TABnotes);
  m.Field("TABsegments", &TFRMtiers::TABsegments);
  m.Field("TABdocuments", &TFRMtiers::TABdocuments);
  m.Field("TABdebug", &TFRMtiers::TABdebug);
  m.Field("DBR1", &TFRMtiers::DBR1);
  m.Field("DBRadr", &TFRMtiers::DBRadr);
  m.Field("DBRjnl", &TFRMtiers::DBRjnl);
  m.Field("BTNcontacts", &TFRMtiers::BTNcontacts);
  m.Field("BTNactualiser", &TFRMtiers::BTNactualiser);
  m.Field("DBLsiteq", &TFRMtiers::DBLsiteq);
  m.Field("DBLadrp", &TFRMtiers::DBLadrp);
  m.Field("DBLadrct", &TFRMtiers::DBLadrct);
  m.Field("DBLtra", &TFRMtiers::DBLtra);
  m.Field("DBLtri", &TFRMtiers::DBLtri);
  m.Field("DBLcol", &TFRMtiers::DBLcol);
  m.Method("FRMtiersCreate", &TFRMtiers::FRMtiersCreate);
  m.Method("KindBoxClick", &TFRMtiers::KindBoxClick);
  m.Method("BTNcontactsClick", &TFRMtiers::BTNcontactsClick);
  m.Method("DBRjnlDblClick", &TFRMtiers::DBRjnlDblClick);
  m.Method("BTNactualiserClick", &TFRMtiers::BTNactualiserClick);
}

void TFRMtiers::FRMtiersCreate(TObject*) {
  FKind = Trim(ParamString("Tiers"));
  FType = Trim(ParamString("Type"));
  const TThirdPartyKind kind = ThirdPartyKind(FKind, FType);
  FMenu = kind.Menu;
  const int64_t current = Int(*TBLtiers, "TIE_ID");
  SetCaption(kind.Caption);
  if (kind.Listed == 0 && PAR_B["DEBUG"]) MsgOk(Format("DEBUG : Paramètre %s non transmit", {std::string("Tiers")}));
  const bool customer = FKind == "CL" || FKind == "CL+";
  const bool carriers = FKind == "FO" || FKind == "TRA";
  const struct {
    TKwCheckBox* Box;
    const char* Label;
    bool Shown;
  } boxes[] = {{CHKprospect, "LABprospect", customer}, {CHKtrans, "LABtrans", carriers},
               {CHKtransit, "LABtransit", carriers}};
  for (const auto& b : boxes) {
    b.Box->SetVisible(b.Shown);
    if (auto* label = dynamic_cast<TControl*>(FindComponent(b.Label))) label->SetVisible(b.Shown);
  }
  CHKtrans->SetEnabled(!(FKind == "FO" && FType == "TRI"));
  CHKtransit->SetEnabled(!(FKind == "FO" && FType == "TRA"));
  if (FKind == "BQU") TABconditions->SetTabVisible(false);

  TBLtiers->SetFilterExpr(ThirdPartyFilter(kind.Listed));
  TBLtiers->QueryExec(TSqlText::Trusted(TBLtiers->SqlText));
  if (current != 0) TBLtiers->Seek("TIE_ID=%d", {current});

  TBLtiers->AfterScroll = [this](TKwCustomQuery*) { AfterScroll(); };
  TBLtiers->AfterCancel = [this](TKwCustomQuery*) {
    FDuplicGroup = -1;
    AfterScroll();
  };
  TBLtiers->AfterInsert = [this](TKwCustomQuery*) { AfterInsert(); };
  TBLtiers->BeforePost = [this](TKwCustomQuery*) { BeforePost(); };
  TBLtiers->AfterPost = [this](TKwCustomQuery*) { AfterPost(); };
  TBLtiers->BeforeDelete = [this](TKwCustomQuery*) { BeforeDelete(); };
  TBLadresse->AfterInsert = [this](TKwCustomQuery*) { AddressAfterInsert(); };
  TBLadresse->BeforePost = [this](TKwCustomQuery*) { AddressBeforePost(); };
  TBLadresse->AfterPost = [this](TKwCustomQuery*) { AddressAfterPost(); };

  DBLsiteq->BeforeF4 = [this](TObject* Sender) { SiteBeforeF4(Sender); };
  DBLadrp->BeforeF4 = [this](TObject* Sender) { MainAddressBeforeF4(Sender); };
  DBLadrct->BeforeF4 = [this](TObject* Sender) { ContactBeforeF4(Sender); };
  DBLtra->OpenParams = "Tiers=FO;Type=TRA";
  DBLtri->OpenParams = "Tiers=FO;Type=TRI";
  DBLcol->OpenParams = "Filter=COL_TIE_ID=0";
  DBR1->SetColDef("#7~0~Code~120~TIE_CODE~~~~~Libellé~300~TIE_DESI~~~~~Ville~160~TIE_ADR_VILLE~~~~");
  DBRadr->SetColDef(
      "#7~0~Rang~40~ADR_RANG~~~~~Adresse~220~ADR_ADR1~~~~~CP~60~ADR_CP~~~~~Ville~160~ADR_VILLE~~~~~Téléphone~110~"
      "ADR_TEL~~~~~Mobile~110~ADR_MOBILE~~~~");
  DBRjnl->SetColDef("#7~0~Date~80~JNL_DATCRE~~~~~Document~400~JNL_HINT~~~~");
  DBR1->OnPopup = [this](TObject*, std::string& Items) { Items = ListMenu(); };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) { ListMenuClick(Item); };

  FSearch = BuildGridSearchExpr(*DBR1, *TBLtiers);
  EDIfltdyn->SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  EDIfltdyn->OnChange = [this](TObject*) { ApplyGridSearch(*EDIfltdyn, *TBLtiers, FSearch); };
  AttachDocLinks(TABdocuments, TBLtiers, "TIE_ID", "TIE");
  AfterScroll();
  PGC1->SetActivePage(TABliste);
}

std::string TFRMtiers::ListMenu() const { return ThirdPartyMenu(FMenu, Int(*TBLtiers, "TIE_TYPE")); }

void TFRMtiers::AfterScroll() {
  const int64_t type = Int(*TBLtiers, "TIE_TYPE");
  FRefreshing = true;
  CHKprospect->SetChecked((type & tie::PRO) != 0);
  CHKtrans->SetChecked((type & tie::TRA) != 0);
  CHKtransit->SetChecked((type & tie::TRI) != 0);
  FRefreshing = false;
  FSiteBefore = Int(*TBLtiers, "TIE_SIT_IDEQ");
  DBR1->MenuItems = ListMenu();
}

void TFRMtiers::KindBoxClick(TObject*) {
  if (FRefreshing || !TBLtiers->Active || InEditModes(TBLtiers->State)) return;
  // Going into edit reads the record again: the boxes keep the user's choice.
  const bool prospect = CHKprospect->Checked(), carrier = CHKtrans->Checked(), forwarder = CHKtransit->Checked();
  if (!TBLtiers->Edit()) return;
  FRefreshing = true;
  CHKprospect->SetChecked(prospect);
  CHKtrans->SetChecked(carrier);
  CHKtransit->SetChecked(forwarder);
  FRefreshing = false;
}

void TFRMtiers::AfterInsert() {
  TKwCustomQuery& t = *TBLtiers;
  if (t.State == dsDuplic) {
    // A copy keeps the source's values but not its address group nor its
    // main address: it gets its own group once posted.
    FDuplicGroup = Int(t, "TIE_ADJ_ID");
    FDuplicMain = Int(t, "TIE_ADR_ID");
    t.Field("TIE_CODE")->SetAsString(NextJetonCode(ThirdPartyCounter(FKind), 5));
    t.Field("TIE_ADJ_ID")->SetAsInt64(0);
    t.Field("TIE_ADR_ID")->SetAsInt64(0);
    return;
  }
  FDuplicGroup = -1;
  FRefreshing = true;
  CHKprospect->SetChecked(false);
  CHKtrans->SetChecked(FType == "TRA" || FKind == "TRA");
  CHKtransit->SetChecked(FType == "TRI");
  FRefreshing = false;
  FSiteBefore = 0;
  t.Field("TIE_CODE")->SetAsString(NextJetonCode(ThirdPartyCounter(FKind), 5));
  t.Field("TIE_TYPE")->SetAsInt64(
      ThirdPartyTypeBits(FKind, 0, false, CHKtrans->Checked(), CHKtransit->Checked()));
  // No table holds the groups of action lines: the link stays 0.
  t.Field("TIE_ACJ_ID")->SetAsInt64(0);
  t.Field("TIE_MON_ID")->SetAsInt64(PAR_I["GP_SITIDMON"]);
  t.Field("TIE_CRG_ID")->SetAsInt64(PAR_I["GP_SITIDCRG"]);
  t.Field("TIE_SURLIV")->SetAsBoolean(PAR_B["GP_TIESRLIV"]);
  t.Field("TIE_TRL_ID")->SetAsInt64(PAR_I["GP_LANGUEID"]);
  t.Field("TIE_ACTIF")->SetAsString("O");
  const int64_t adj = JetonSys("ADJ");
  t.Field("TIE_ADJ_ID")->SetAsInt64(adj);
  QueryExec(SqlFormat("INSERT INTO TBLadresse (ADR_ADJ_ID, ADR_RANG, ADR_TYPADR, ADR_SOC_ID, ADR_SIT_ID) VALUES "
                      "(%d, 1, %d, %d, %d)",
                      {adj, ThirdPartyAddressKind(FKind), PAR_I["GP_SOCID"], PAR_I["GP_SITID"]}, SessionEngine));
  t.Field("TIE_ADR_ID")->SetAsInt64(static_cast<int64_t>(LastInsertID));
}

void TFRMtiers::BeforePost() {
  TKwCustomQuery& t = *TBLtiers;
  const int64_t bits = ThirdPartyTypeBits(FKind, Int(t, "TIE_TYPE"), CHKprospect->Checked(), CHKtrans->Checked(),
                                          CHKtransit->Checked());
  const int64_t siteEq = Int(t, "TIE_SIT_IDEQ");
  if (siteEq != 0 && siteEq != FSiteBefore) {
    const std::string others = QueryList("SELECT TIE_ID FROM TBLtiers WHERE (TIE_TYPE & %d)<>0 AND TIE_SIT_ID=%d AND "
                                         "TIE_SIT_IDEQ=%d",
                                         {bits, PAR_I["GP_SITID"], siteEq});
    if (!others.empty() && others != std::to_string(Int(t, "TIE_ID"))) MsgAbort("Site déjà affecté à un autre tiers");
  }
  t.Field("TIE_TYPE")->SetAsInt64(bits);
  FSiteBefore = siteEq;
}

void TFRMtiers::BeforeDelete() {
  const int64_t id = Int(*TBLtiers, "TIE_ID");
  // Its own addresses do not keep a third party.
  if (!CheckRecordUsed(*TBLtiers, "TBLadresse")) MsgAbort("Suppression refusée: élément utilisé");
  if (QueryCount("TBLtetcomde", SqlFormat("CDT_TIE_IDCDE=%d", {id}, SessionEngine)) > 0)
    MsgAbort("Suppression refusée: commande en cours");
  const int64_t adj = Int(*TBLtiers, "TIE_ADJ_ID");
  if (adj != 0)
    QueryExec(SqlFormat("DELETE FROM TBLadresse WHERE ADR_ADJ_ID=%d AND ADR_TIE_ID IN (0, %d)", {adj, id},
                        SessionEngine));
}

void TFRMtiers::AfterPost() {
  const int64_t id = Int(*TBLtiers, "TIE_ID"), adj = Int(*TBLtiers, "TIE_ADJ_ID");
  if (FDuplicGroup >= 0) {
    DuplicateAddresses(id);
    return;
  }
  // The first address of a new third party belongs to it once it has an id.
  if (id != 0 && adj != 0)
    QueryExec(
        SqlFormat("UPDATE TBLadresse SET ADR_TIE_ID=%d WHERE ADR_ADJ_ID=%d AND ADR_TIE_ID=0", {id, adj}, SessionEngine));
}

void TFRMtiers::DuplicateAddresses(int64_t TieId) {
  const int64_t source = FDuplicGroup, sourceMain = FDuplicMain;
  FDuplicGroup = -1;
  FDuplicMain = 0;
  if (TieId == 0) return;
  const int64_t adj = JetonSys("ADJ");
  QueryExec(SqlFormat("UPDATE TBLtiers SET TIE_ADJ_ID=%d WHERE TIE_ID=%d", {adj, TieId}, SessionEngine));
  // MsgYesNo answers false for "Oui".
  if (source != 0 && !MsgYesNo("Duplication des adresses ?")) {
    TKwCustomQuery from(nullptr);
    from.OpenQuery(SqlFormat("SELECT * FROM TBLadresse WHERE ADR_ADJ_ID=%d ORDER BY ADR_RANG", {source}, SessionEngine));
    int64_t main = 0;
    for (int i = 1; i <= from.GetReccount(); ++i) {
      from.Go(i);
      // The copy has no contact group nor main contact of its own until it is
      // saved on the screen, nor the partner's id of its source.
      QueryExec(SqlFormat(
          "INSERT INTO TBLadresse (ADR_NOM, ADR_ADR1, ADR_ADR2, ADR_ADR3, ADR_ADR4, ADR_CP, ADR_VILLE, ADR_ADREDI, "
          "ADR_EMAIL, ADR_PAY_ID, ADR_SIT_ID, ADR_SOC_ID, ADR_TEL, ADR_FAX, ADR_MOBILE, ADR_RANG, ADR_TYPADR, "
          "ADR_COL_ID, ADR_TIE_IDTRI, ADR_TIE_IDTRA, ADR_QUAI, ADR_DELAI, ADR_ADJ_ID, ADR_TIE_ID, ADR_COJ_ID, "
          "ADR_COL_IDCT) SELECT ADR_NOM, ADR_ADR1, ADR_ADR2, ADR_ADR3, ADR_ADR4, ADR_CP, ADR_VILLE, ADR_ADREDI, "
          "ADR_EMAIL, ADR_PAY_ID, ADR_SIT_ID, ADR_SOC_ID, ADR_TEL, ADR_FAX, ADR_MOBILE, ADR_RANG, ADR_TYPADR, "
          "ADR_COL_ID, ADR_TIE_IDTRI, ADR_TIE_IDTRA, ADR_QUAI, ADR_DELAI, %d, %d, 0, 0 FROM TBLadresse WHERE ADR_ID=%d",
          {adj, TieId, Int(from, "ADR_ID")}, SessionEngine));
      const int64_t copy = static_cast<int64_t>(LastInsertID);
      if (Int(from, "ADR_ID") == sourceMain) main = copy;
    }
    RenumberRows("TBLadresse", "ADR_RANG", SqlFormat("ADR_ADJ_ID=%d", {adj}, SessionEngine));
    if (main != 0) QueryExec(SqlFormat("UPDATE TBLtiers SET TIE_ADR_ID=%d WHERE TIE_ID=%d", {main, TieId}, SessionEngine));
  }
  TBLtiers->Refresh();
}

void TFRMtiers::AddressAfterInsert() {
  TKwCustomQuery& a = *TBLadresse;
  const int64_t adj = Int(*TBLtiers, "TIE_ADJ_ID");
  a.Field("ADR_TYPADR")->SetAsInt64(ThirdPartyAddressKind(FKind));
  a.Field("ADR_NOM")->SetAsString(TBLtiers->Field("TIE_DESI")->GetAsString());
  a.Field("ADR_ADJ_ID")->SetAsInt64(adj);
  a.Field("ADR_RANG")->SetAsInt64(QueryInt64("SELECT COUNT(*) FROM TBLadresse WHERE ADR_ADJ_ID=%d", {adj}) + 1);
}

void TFRMtiers::AddressBeforePost() {
  TKwCustomQuery& a = *TBLadresse;
  if (TBLtiers->Inserting()) MsgAbort("PROBLEME: enregistrer d'abord le tiers");
  // The rank the address had, as stored: 0 for a new one.
  FRankBefore = a.State == dsInsert ? 0
                                    : QueryInt64("SELECT ADR_RANG FROM TBLadresse WHERE ADR_ID=%d", {Int(a, "ADR_ID")});
  if (Int(a, "ADR_COJ_ID") == 0) a.Field("ADR_COJ_ID")->SetAsInt64(JetonSys("COJ"));
  a.Field("ADR_TIE_ID")->SetAsInt64(Int(*TBLtiers, "TIE_ID"));
  if (Trim(a.Field("ADR_NOM")->GetAsString()).empty())
    a.Field("ADR_NOM")->SetAsString(TBLtiers->Field("TIE_DESI")->GetAsString());
}

void TFRMtiers::AddressAfterPost() {
  const int64_t id = Int(*TBLadresse, "ADR_ID");
  const int64_t adj = Int(*TBLtiers, "TIE_ADJ_ID");
  const int64_t rank = Int(*TBLadresse, "ADR_RANG");
  if (adj != 0 && id != 0 && rank != FRankBefore) {
    // The posted address takes the place its rank names among the others,
    // kept in their order; the group is ranked 1..n again.
    std::vector<int64_t> order;
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat("SELECT ADR_ID FROM TBLadresse WHERE ADR_ADJ_ID=%d AND ADR_ID<>%d ORDER BY ADR_RANG, ADR_ID",
                          {adj, id}, SessionEngine));
    for (int i = 1; i <= q.GetReccount(); ++i) {
      q.Go(i);
      order.push_back(Int(q, "ADR_ID"));
    }
    const size_t at = static_cast<size_t>(std::clamp<int64_t>(rank - 1, 0, static_cast<int64_t>(order.size())));
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(at), id);
    for (size_t i = 0; i < order.size(); ++i)
      QueryExec(SqlFormat("UPDATE TBLadresse SET ADR_RANG=%d WHERE ADR_ID=%d AND ADR_RANG<>%d",
                          {static_cast<int64_t>(i + 1), order[i], static_cast<int64_t>(i + 1)}, SessionEngine));
  }
  TBLadresse->ReRead();
  TBLadresse->Seek("ADR_ID=%d", {id});
}

void TFRMtiers::BTNcontactsClick(TObject*) {
  if (TBLadresse->IsEmpty()) MsgAbort("Créer d'abord une adresse");
  if (Int(*TBLadresse, "ADR_COJ_ID") == 0) {
    if (!InEditModes(TBLadresse->State)) TBLadresse->Edit();
    TBLadresse->Post();
  }
  const int64_t coj = Int(*TBLadresse, "ADR_COJ_ID");
  if (coj == 0) MsgAbort("Créer d'abord une adresse");
  OpenForm("FRMcontact", Format("Modal=True;TieID=%d;CojID=%d", {Int(*TBLtiers, "TIE_ID"), coj}));
}

void TFRMtiers::BTNactualiserClick(TObject*) {
  {
    TKwCursorScope hourglass(crHourGlass);
    ShellServices().MvImportThirdParties("", "T");
  }
  TBLtiers->Refresh();
}

void TFRMtiers::SiteBeforeF4(TObject*) {
  DBLsiteq->OpenParams =
      "SelSiteIds=" + QueryList("SELECT SIT_ID FROM TBLsite WHERE SIT_SOC_ID<>%d", {PAR_I["GP_SOCID"]});
}

void TFRMtiers::MainAddressBeforeF4(TObject*) {
  const int64_t adj = Int(*TBLtiers, "TIE_ADJ_ID");
  if (adj == 0) MsgAbort("Pas d'adresse disponible");
  DBLadrp->OpenParams =
      Format("SEL_ADR_PRINCIPALE=X;Filter=ADR_ADJ_ID=%d;AdrID=%d", {adj, Int(*TBLtiers, "TIE_ADR_ID")});
}

void TFRMtiers::ContactBeforeF4(TObject*) {
  if (TBLtiers->Inserting()) return;
  DBLadrct->OpenParams =
      Format("TieID=%d;CojID=%d", {Int(*TBLtiers, "TIE_ID"), Int(*TBLadresse, "ADR_COJ_ID")});
}

void TFRMtiers::DBRjnlDblClick(TObject*) {
  if (TBLjournal->IsEmpty()) return;
  OpenForm("FRMpdfviewer",
           "Modal=True;PdfField=" + std::to_string(reinterpret_cast<uintptr_t>(TBLjournal->FieldByName("JNL_PDF"))));
}

void TFRMtiers::ListMenuClick(int Item) {
  const int64_t id = Int(*TBLtiers, "TIE_ID");
  if (id == 0) return;
  switch (Item) {
    case 1:
      OpenForm("FRMtie_cde",
               Format("Modal=True; Visible=True; Filter=(CDL_SCM_ID=%d or CDL_SCM_ID=%d or CDL_SCM_ID=%d) AND "
                      "CDL_TIE_ID=%d",
                      {PAR_I["VTE_CDE"], PAR_I["VTE_RET"], PAR_I["VTE_OF"], id}));
      break;
    case 2:
      OpenForm("FRMtie_cde",
               Format("Modal=True; Visible=True; Filter=(CDL_SCM_ID=%d or CDL_SCM_ID=%d) AND CDL_TIE_ID=%d",
                      {PAR_I["ACH_CDE"], PAR_I["ACH_RET"], id}));
      break;
    case 5: {
      int64_t rtj = Int(*TBLtiers, "TIE_RTJ_ID");
      if (rtj == 0) {
        rtj = JetonSys("RTJ");
        if (!InEditModes(TBLtiers->State)) TBLtiers->Edit();
        TBLtiers->Field("TIE_RTJ_ID")->SetAsInt64(rtj);
        TBLtiers->Post();
      }
      OpenForm("FRMrestrict", Format("Modal=True;Filter=RTC_RTJ_ID=%d;RTJID=%d", {rtj, rtj}));
      break;
    }
    case 6:
      if (FKind == "CL") ShowPrintMenu("CodClient");
      break;
    case 4:
      OpenOrSay("FRMtie_fac", Format("Modal=True; Visible=True; Filter=FCT_TIE_ID=%d AND FCT_NUMFAC<>0", {id}),
                "Les factures des tiers");
      break;
    case 7:
      OpenForm("FRMTiersEncours", Format("Modal=True;TieID=%d", {id}));
      break;
    case 9: {
      const std::string sites =
          QueryList("SELECT SIT_ID FROM TBLsite WHERE SIT_SOC_ID<>%d", {PAR_I["GP_SOCID"]});
      auto* f = dynamic_cast<TKwBaseForm*>(
          OpenForm("FRMaffecttiers", "Modal=True;Visible=False;Filter=SIT_ID IN (" + (sites.empty() ? "0" : sites) + ")"));
      if (!f) break;
      const int result = f->ShowModal();
      auto* site = dynamic_cast<TKwTable*>(f->FindComponent("TBLsite"));
      const int64_t chosen = site ? Int(*site, "SIT_ID") : 0;
      delete f;
      if (result != mrOk && result != 5) break;
      if (!InEditModes(TBLtiers->State)) TBLtiers->Edit();
      TBLtiers->Field("TIE_SIT_IDEQ")->SetAsInt64(result == mrOk ? chosen : 0);
      break;
    }
    case 100:
      OpenOrSay("FRMtarprest",
                Format("Modal=True; Visible=True;TieID=%0:d;TYPE=POR; Filter=TSP_TIE_ID=%0:d", {id}),
                "Les tarifs des transporteurs");
      break;
    default:
      break;
  }
}

void TFRMtiers::OpenOrSay(const std::string& Form, const std::string& Params, const std::string& What) {
  // This installation may lack the screen (no table holds what it shows):
  // the user is told so in words.
  if (!KwFrmManager || !KwFrmManager->FindFormClass("T" + Form)) {
    MsgOk(What + " ne sont pas disponibles dans cette installation.");
    return;
  }
  OpenForm(Form, Params, ';');
}
