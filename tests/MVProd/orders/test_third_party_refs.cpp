// The reference screens of third parties offscreen on the embedded MariaDB:
// each opened by name with its caption, used rows kept and unused ones
// deleted, the payment codes' due-date example as the stock routine
// computes it, the taxes' base shown for value taxes, the restrictions of
// a group without an order and the picker of active third parties of one
// kind.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/orders/MvThirdParties.h"
#include "MVProd/orders/UFRMseladrsoc.h"
#include "MVProd/orders/UFRMtiesref.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

class ThirdPartyRefScreens : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  }
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    BusinessTest::TearDown();
  }
  template <class T>
  T* Open(const std::string& Name, const std::string& Params = "") {
    auto* f = dynamic_cast<T*>(OpenForm(Name, "Modal=True;Visible=False;" + Params));
    EXPECT_TRUE(f) << Name;
    return f;
  }
  int64_t RowOf(const TSqlText& Insert) {
    QueryExec(Insert);
    return LastInsertID;
  }
  static bool GoTo(TKwTable& T, const std::string& Column, int64_t Id) {
    for (int i = 1; i <= T.GetReccount(); ++i) {
      T.Go(i);
      if (T.Field(Column)->GetAsString() == std::to_string(Id)) return true;
    }
    return false;
  }
};

TEST_F(ThirdPartyRefScreens, EachScreenOpensByNameAndKeepsItsUsedRows) {
  // A used and an unused row of each table; the third party refers to the
  // used ones.
  const struct {
    const char *Form, *Caption, *Table, *Prefix, *Link, *Shot;
  } screens[] = {
      {"FRMtiestat1", "Elements statistique TIERS de niveau 1", "TBLtiestat1", "ST1", "TIE_ST1_ID", "stat-codes-1"},
      {"FRMtiestat2", "Elements statistique TIERS de niveau 2", "TBLtiestat2", "ST2", "TIE_ST2_ID", "stat-codes-2"},
      {"FRMtiestat3", "Elements statistique TIERS de niveau 3", "TBLtiestat3", "ST3", "TIE_ST3_ID", "stat-codes-3"},
      {"FRMya1", "Code stat 1", "TBLya1", "YA1", nullptr, "ya-codes-1"},
      {"FRMya2", "Code stat 2", "TBLya2", "YA2", nullptr, "ya-codes-2"},
      {"FRMya3", "Code stat 3", "TBLya3", "YA3", nullptr, "ya-codes-3"},
      {"FRMregtva", "Régime fiscal", "TBLregtva", "RTV", "TIE_RTV_ID", "vat-regimes"},
      {"FRMtaxe", "Taxes", "TBLtaxe", "TAX", "TIE_TAX_IDTVA", "taxes"},
      {"FRMcoderegle", "Code des règlements", "TBLcoderegle", "CRG", "TIE_CRG_ID", "payment-codes"},
      {"FRMlstcodreg", "Sélection d'un modèle de règlement", "TBLcoderegle", "CRG", "TIE_CRG_ID", "payment-code-picker"},
      {"FRMgrptiers", "Groupe de tiers", "TBLgrptiers", "GRP", "TIE_GRP_ID", "third-party-groups"},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.Form);
    const int64_t used = RowOf(SqlFormat("INSERT INTO %s (%s, %s) VALUES ('USED', 'Utilisé')",
                                       {SqlIdent(s.Table), SqlIdent(std::string(s.Prefix) + "_CODE"),
                                        SqlIdent(std::string(s.Prefix) + "_DESI")},
                                       SessionEngine));
    const int64_t free = RowOf(SqlFormat("INSERT INTO %s (%s, %s) VALUES ('FREE', 'Libre')",
                                       {SqlIdent(s.Table), SqlIdent(std::string(s.Prefix) + "_CODE"),
                                        SqlIdent(std::string(s.Prefix) + "_DESI")},
                                       SessionEngine));
    if (s.Link)
      Exec(SqlFormat("INSERT INTO TBLtiers (TIE_CODE, %s) VALUES ('REF', %d)", {SqlIdent(s.Link), used}, deMySql).Str());
    auto* f = Open<TFRMtiesRef>(s.Form);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Caption(), s.Caption);
    ASSERT_EQ(f->Table->GetReccount(), 2);
    f->Show();
    RenderToPng(f, Shot(std::string(s.Shot) + ".png"));
    const std::string id = std::string(s.Prefix) + "_ID";
    if (s.Link) {
      ASSERT_TRUE(GoTo(*f->Table, id, used));
      Boxes.clear();
      EXPECT_THROW(f->Table->Delete(), EAbort);
      EXPECT_EQ(Boxes, std::vector<std::string>{"Suppression refusée: élément utilisé"});
    }
    ASSERT_TRUE(GoTo(*f->Table, id, free));
    f->Table->Delete();
    EXPECT_EQ(QueryValue(SqlFormat("SELECT COUNT(*) FROM %s", {SqlIdent(s.Table)}, SessionEngine)), "1");
    delete f;
    Exec(SqlFormat("DELETE FROM %s", {SqlIdent(s.Table)}, deMySql).Str());
    Sql("DELETE FROM TBLtiers", {});
  }
}

TEST_F(ThirdPartyRefScreens, PaymentCodeShowsTheDueDateOfItsRule) {
  // Days, months and cut-off day of the rule, the fixed date, the chosen
  // date and the due date shown.
  const struct {
    int Days, Months, CutOff;
    const char *Fixed, *Base, *Due;
  } cases[] = {{30, 0, 0, nullptr, "15/03/26", "14/04/26"}, {10, 1, 0, nullptr, "15/03/26", "10/04/26"},
               {31, 1, 0, nullptr, "15/01/26", "28/02/26"}, {10, 1, 10, nullptr, "20/03/26", "10/05/26"},
               {30, 1, 0, "20260901", "15/03/26", "01/09/26"}};
  for (const auto& c : cases)
    Sql("INSERT INTO TBLcoderegle (CRG_CODE, CRG_DESI, CRG_NJOUR, CRG_NMOIS, CRG_BCALC, CRG_ECHE) VALUES "
        "(%s, 'r', %d, %d, %d, %s)",
        {std::string("R") + std::to_string(&c - cases), c.Days, c.Months, c.CutOff,
         c.Fixed ? c.Fixed : ""});
  auto* f = Open<TFRMcoderegle>("FRMcoderegle");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Table->GetReccount(), 5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Base);
    f->Table->Go(static_cast<int>(&c - cases) + 1);
    f->EDIdate->SetText(c.Base);
    f->Compute();
    EXPECT_EQ(f->EDIecheance->GetText(), c.Due);
    TDateTime base = 0;
    ASSERT_TRUE(TryStrToDate(c.Base, base));
    EXPECT_EQ(FormatDateTime("dd/mm/yy", CalcDueDate(c.Days, c.Months, c.CutOff, base,
                                                     c.Fixed ? f->Table->Field("CRG_ECHE")->GetAsDate() : 0)),
              c.Due);
  }
  // Leaving the date edit after a change rewrites it and computes again;
  // leaving it unchanged does not.
  f->Table->Go(1);
  f->EDIdate->SetText("1/2/2026");
  f->DateExit();
  EXPECT_EQ(f->EDIdate->GetText(), "01/02/26");
  EXPECT_EQ(f->EDIecheance->GetText(), "03/03/26");
  f->EDIecheance->SetText("");
  f->DateExit();
  EXPECT_EQ(f->EDIecheance->GetText(), "");
  f->Show();
  f->Compute();
  RenderToPng(f, Shot("payment-codes-due-date.png"));
  delete f;
}

TEST_F(ThirdPartyRefScreens, TaxesRestrictionsAndTheThirdPartyPicker) {
  Sql("INSERT INTO TBLtaxe (TAX_CODE, TAX_DESI, TAX_TCALC, TAX_BCALC) VALUES ('ECO', 'Eco-taxe', 1, 2), "
      "('TVA', 'TVA', 2, 1)",
      {});
  auto* t = Open<TFRMtaxe>("FRMtaxe");
  ASSERT_TRUE(t);
  t->Table->Go(1);
  EXPECT_TRUE(t->EditOf("TAX_BCALC")->Visible());
  EXPECT_EQ(t->LABbcalc->Caption(), TaxBaseExplanation(2));
  EXPECT_NE(t->LABbcalc->Caption().find("PDSBRUT"), std::string::npos);
  t->Table->Go(2);  // a percentage: no base
  EXPECT_FALSE(t->EditOf("TAX_BCALC")->Visible());
  EXPECT_FALSE(t->LABbcalc->Visible());
  EXPECT_EQ(TaxBaseExplanation(4).find("PDSNET") != std::string::npos, true);
  EXPECT_EQ(TaxBaseExplanation(1), "");
  delete t;

  auto* r = Open<TFRMrestrict>("FRMrestrict", "Filter=RTC_RTJ_ID=7;RtjID=7");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->OrderShown());
  EXPECT_FALSE(r->EditOf("RTC_CDT_ID")->Visible());
  ASSERT_TRUE(r->Table->Insert());
  EXPECT_EQ(r->Table->Field("RTC_RTJ_ID")->GetAsString(), "7");
  EXPECT_EQ(r->Table->Field("RTC_CDT_ID")->GetAsString(), "0");
  r->Table->Cancel();
  delete r;
  r = Open<TFRMrestrict>("FRMrestrict", "RtjID=7;CdtID=3");
  ASSERT_TRUE(r);
  EXPECT_TRUE(r->EditOf("RTC_CDT_ID")->Visible());
  delete r;

  Sql("INSERT INTO TBLtiers (TIE_CODE, TIE_TYPE, TIE_ACTIF) VALUES ('TRI1', 18, 'O'), ('TRI2', 18, 'N'), "
      "('TRA1', 10, 'O'), ('FOU1', 2, 'O')",
      {});
  const struct {
    const char* Params;
    std::vector<std::string> Codes;
  } picks[] = {{"Tiers=FO;Type=TRI", {"TRI1"}}, {"Tiers=FO;Type=ALL", {"FOU1", "TRA1", "TRI1"}},
               {"Tiers=TRA", {"TRA1"}}, {"Tiers=CL", {}}};
  for (const auto& p : picks) {
    auto* s = Open<TFRMtieselect>("FRMtieselect", p.Params);
    ASSERT_TRUE(s);
    std::vector<std::string> codes;
    for (int i = 1; i <= s->Table->GetReccount(); ++i) {
      s->Table->Go(i);
      codes.push_back(s->Table->Field("TIE_CODE")->GetAsString());
    }
    EXPECT_EQ(codes, p.Codes) << p.Params;
    delete s;
  }
}

TEST_F(ThirdPartyRefScreens, ContactsOfAGroupOrReadOnlyOfTheThirdPartyAndTheSitesList) {
  EXPECT_EQ(ContactCode(0x2A, 0xABC), "#0000002A000ABC");
  const int64_t tie = ThirdParty("CLI1");
  Sql("INSERT INTO TBLcollaborat (COL_CODE, COL_DESI, COL_NOM, COL_TIE_ID, COL_COJ_ID) VALUES ('#A', 'Durand Anne', "
      "'Durand', %d, 5), ('#B', 'Petit Luc', 'Petit', %d, 6)",
      {tie, tie});
  // Without a contact group: every contact of the third party, read-only.
  auto* f = Open<TFRMcontact>("FRMcontact", "TieID=" + std::to_string(tie) + ";CojID=0");
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->ReadOnlyContacts());
  EXPECT_EQ(f->Table->GetReccount(), 2);
  EXPECT_FALSE(f->Table->Insert());
  EXPECT_FALSE(f->TBLadresse->Insert());
  delete f;
  // With one: its contacts; a new one is named after its name and first name.
  f = Open<TFRMcontact>("FRMcontact", "TieID=" + std::to_string(tie) + ";CojID=5");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Table->GetReccount(), 1);
  ASSERT_TRUE(f->Table->Insert());
  const std::string code = f->Table->Field("COL_CODE")->GetAsString();
  EXPECT_EQ(code.substr(0, 9), "#00000005");
  EXPECT_EQ(code.size(), 15u);
  f->Table->Field("COL_NOM")->SetAsString("Martin");
  f->Table->Field("COL_PRENOM")->SetAsString("Paul");
  f->Table->Field("COL_CIVILITE")->SetAsInt64(1);
  Boxes.clear();
  try {
    f->Table->Post();
  } catch (const EAbort&) {
    ADD_FAILURE() << (Boxes.empty() ? std::string() : Boxes.back());
  }
  const auto c = Cells("SELECT COL_DESI, COL_COJ_ID, COL_TIE_ID, COL_ADJ_ID FROM TBLcollaborat WHERE COL_NOM='Martin'", {});
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0], "Martin Paul");
  EXPECT_EQ(c[1], "5");
  EXPECT_EQ(c[2], std::to_string(tie));
  EXPECT_NE(c[3], "0");
  // Its addresses are its own, of kind CO, ranked from 1 and named after it.
  ASSERT_EQ(f->Table->Field("COL_NOM")->GetAsString(), "Martin");
  ASSERT_TRUE(f->TBLadresse->Insert());
  f->TBLadresse->Field("ADR_VILLE")->SetAsString("NIORT");
  f->TBLadresse->Post();
  EXPECT_EQ(Cells("SELECT ADR_ADJ_ID, ADR_TYPADR, ADR_RANG, ADR_NOM, ADR_TIE_ID FROM TBLadresse WHERE ADR_VILLE='NIORT'",
                  {}),
            (std::vector<std::string>{c[3], std::to_string(tie::AdrCO), "1", "Martin Paul", std::to_string(tie)}));
  EXPECT_EQ(f->TBLadresse->GetReccount(), 1);
  f->Show();
  RenderToPng(f, Shot("contacts.png"));
  delete f;

  const int64_t other = Site("AUTRE");
  Site("ICI");
  auto* s = Open<TFRMaffecttiers>("FRMaffecttiers", "Filter=SIT_ID IN (" + std::to_string(other) + ")");
  ASSERT_TRUE(s);
  ASSERT_EQ(s->Table->GetReccount(), 1);
  EXPECT_EQ(s->Table->Field("SIT_CODE")->GetAsString(), "AUTRE");
  delete s;
}

}  // namespace

namespace {

TEST_F(ThirdPartyRefScreens, AddressPickerForAMainAddressOrAmongEveryThirdParty) {
  auto group = [this] { return RowOf(SqlFormat("INSERT INTO TBLadrjet (ADJ_SOC_ID) VALUES (1)", {}, SessionEngine)); };
  auto address = [this](int64_t Adj, const std::string& City, int Rank) {
    return RowOf(SqlFormat("INSERT INTO TBLadresse (ADR_ADJ_ID, ADR_NOM, ADR_VILLE, ADR_RANG, ADR_SOC_ID, ADR_SIT_ID) "
                           "VALUES (%d, %s, %s, %d, 1, 1)",
                           {Adj, City, City, Rank}, SessionEngine));
  };
  const int64_t company = group();
  address(company, "SIEGE", 1);
  const int64_t depot = address(company, "DEPOT", 2);
  const int64_t tie = ThirdParty("CLI1");
  const int64_t adj = group();
  Sql("UPDATE TBLtiers SET TIE_ADJ_ID=%d WHERE TIE_ID=%d", {adj, tie});
  const int64_t lyon = address(adj, "LYON", 1), paris = address(adj, "PARIS", 2);

  // A third party's main address: its own addresses only, read-only, on AdrID.
  auto* f = Open<TFRMseladrsoc>("FRMseladrsoc", Format("SEL_ADR_PRINCIPALE=X;Filter=ADR_ADJ_ID=%d;AdrID=%d", {adj, paris}));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->TABtiers->TabVisible());
  EXPECT_EQ(f->TABsites->Caption(), "Adresses");
  EXPECT_EQ(f->TBLadresse->GetReccount(), 2);
  EXPECT_EQ(f->CurrentAddress(), paris);
  EXPECT_FALSE(f->TBLadresse->Insert());
  f->TBLadresse->Seek("ADR_ID=%d", {lyon});
  f->BTNokClick(nullptr);
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_EQ(PAR_I["SelectAddressSit"], lyon);
  delete f;

  // Among the company's addresses, a third party's one is shown on the page
  // "Tiers"; OK without a double click takes the current address there.
  f = Open<TFRMseladrsoc>("FRMseladrsoc", Format("Filter=ADR_ADJ_ID=%d;AdrID=%d", {company, paris}));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLadresse->GetReccount(), 2);
  EXPECT_EQ(f->PGC1->ActivePage(), f->TABtiers);
  EXPECT_EQ(f->TBLtiers->Field("TIE_ID")->GetAsString(), std::to_string(tie));
  f->BTNokClick(nullptr);
  EXPECT_EQ(PAR_I["SelectAddressSit"], paris);
  delete f;

  // A double click on the page "Sites" chooses its row.
  f = Open<TFRMseladrsoc>("FRMseladrsoc", Format("Filter=ADR_ADJ_ID=%d", {company}));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->PGC1->ActivePage(), f->TABsites);
  f->TBLadresse->Seek("ADR_ID=%d", {depot});
  f->ListDblClick(f->DBRsites);
  EXPECT_EQ(PAR_I["SelectAddressSit"], depot);
  f->Show();
  RenderToPng(f, Shot("address-picker.png"));
  delete f;
}

TEST_F(ThirdPartyRefScreens, RestrictionLookupsAndThePaymentCodesImport) {
  PAR_I.PutItem("ACH_CDE", 11);
  PAR_I.PutItem("SOF_TET", 12);
  PAR_I.PutItem("SOF_LCT", 13);
  PAR_I.PutItem("SOF_REC", 14);
  PAR_I.PutItem("STE_CDE", 15);
  PAR_I.PutItem("STE_REC", 16);
  auto* r = Open<TFRMrestrict>("FRMrestrict", "RtjID=3;CdtID=42;Title=Commande CC1");
  ASSERT_TRUE(r);
  auto lookup = [r](const char* Field) -> TKwDbLookup* {
    for (int i = 0; i < r->ComponentCount(); ++i)
      if (auto* l = dynamic_cast<TKwDbLookup*>(r->Components(i)))
        if (l->DataField() == Field) return l;
    return nullptr;
  };
  TKwDbLookup* code = lookup("RTC_SCM_ID");
  TKwDbLookup* line = lookup("RTC_CDL_ID");
  ASSERT_TRUE(code && line);
  code->BeforeF4(code);
  EXPECT_EQ(code->OpenParams, "Filter=SCM_ID IN (11,12,13,14,15,16)");
  line->BeforeF4(line);
  EXPECT_EQ(line->OpenParams, "Filter=CDL_CDT_ID=42 OR CDL_CDT_IDFAC=42 OR CDL_CDT_IDLIV=42;Title=Commande CC1");
  delete r;

  // "Actualiser" imports the partner's payment codes, then reads the list again.
  std::vector<std::string> purges;
  TMvServiceDouble<void(const std::string&)> import(ShellServices().MvImportCRG, [&](const std::string& Purge) {
    purges.push_back(Purge);
    Sql("INSERT INTO TBLcoderegle (CRG_CODE, CRG_DESI) VALUES ('60J', '60 jours')", {});
  });
  auto* l = Open<TFRMlstcodreg>("FRMlstcodreg");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->Table->GetReccount(), 0);
  l->MenuClick(1);
  EXPECT_EQ(purges, (std::vector<std::string>{""}));
  EXPECT_EQ(l->Table->GetReccount(), 1);
  delete l;
}

}  // namespace
