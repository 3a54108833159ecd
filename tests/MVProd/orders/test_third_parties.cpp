// The third parties screen offscreen on the embedded MariaDB: the kinds'
// lists, boxes and menus, a new client's code and defaults, the kind bits
// a save writes, the quick search, the refused and the plain deletions and
// the ranks of moved addresses; shots of every page for a client and a
// supplier.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "../shell/ShellDico.h"
#include "MVProd/orders/MvThirdParties.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/orders/UFRMtiers.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

class ThirdPartiesScreen : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
    // The site's language, which a new third party takes (its language is
    // required).
    Language = Row("INSERT INTO TBLtranslng (TRL_CODE, TRL_DESI) VALUES ('FR', 'Français')", {});
    PAR_I.PutItem("GP_LANGUEID", Language);
    // And its currency (required too).
    SiteCurrency = Currency("EUR", 1);
    PAR_I.PutItem("GP_SITIDMON", SiteCurrency);
  }
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    BusinessTest::TearDown();
  }
  int64_t Language = 0, SiteCurrency = 0;
  TFRMtiers* Open(const std::string& Params) {
    auto* f = dynamic_cast<TFRMtiers*>(OpenForm("FRMtiers", "Modal=True;Visible=False;" + Params));
    EXPECT_TRUE(f) << Params;
    return f;
  }
  // A new record of a screen: the first post reserves its key, the second
  // writes it.
  void PostNew(TKwTable& T) {
    EXPECT_THROW(T.Post(), EAbort);
    Boxes.clear();
    try {
      T.Post();
    } catch (const EAbort&) {
    }
    EXPECT_EQ(T.State, dsBrowse) << (Boxes.empty() ? std::string() : Boxes.back());
  }
  std::vector<std::string> Codes(TKwTable& T) {
    std::vector<std::string> codes;
    for (int i = 1; i <= T.GetReccount(); ++i) {
      T.Go(i);
      codes.push_back(T.Field("TIE_CODE")->GetAsString());
    }
    return codes;
  }
  // Third party TieId with an address group of the given cities, ranked 1..n.
  int64_t Addresses(int64_t TieId, const std::vector<std::string>& Cities) {
    const int64_t adj = Row("INSERT INTO TBLadrjet (ADJ_SOC_ID) VALUES (1)", {});
    Sql("UPDATE TBLtiers SET TIE_ADJ_ID=%d WHERE TIE_ID=%d", {adj, TieId});
    int rank = 1;
    for (const auto& c : Cities)
      Row("INSERT INTO TBLadresse (ADR_ADJ_ID, ADR_TIE_ID, ADR_VILLE, ADR_RANG, ADR_SOC_ID, ADR_SIT_ID) VALUES "
          "(%d, %d, %s, %d, 1, 1)",
          {adj, TieId, c, rank++});
    return adj;
  }
  std::vector<std::string> CitiesByRank(int64_t Adj) {
    std::vector<std::string> r;
    for (const auto& row : Sel(SqlFormat("SELECT ADR_RANG, ADR_VILLE FROM TBLadresse WHERE ADR_ADJ_ID=%d ORDER BY "
                                         "ADR_RANG",
                                         {Adj}, deMySql)
                                   .Str()))
      r.push_back(row[0] + " " + row[1]);
    return r;
  }
};

TEST(ThirdPartyRules, KindsListTheirBitsAndMenusFollowTheRecord) {
  const struct {
    const char *Kind, *Type, *Caption;
    int64_t Listed;
  } kinds[] = {{"CL", "", "Clients", 1},       {"CL+", "", "Clients", 5},      {"CPT", "", "Clients comptoir", 32},
               {"TRA", "", "Transporteurs", 8}, {"BQU", "", "Banques", 64},     {"FO", "ALL", "Fournisseurs", 26},
               {"FO", "TRA", "Fournisseurs", 8}, {"FO", "TRI", "Fournisseurs", 16}, {"FO", "", "Fournisseurs", 2},
               {"XX", "", "Tiers", 0}};
  for (const auto& k : kinds) {
    const TThirdPartyKind r = ThirdPartyKind(k.Kind, k.Type);
    EXPECT_EQ(r.Caption, k.Caption) << k.Kind << k.Type;
    EXPECT_EQ(r.Listed, k.Listed) << k.Kind << k.Type;
  }
  EXPECT_EQ(ThirdPartyFilter(26), "(TIE_TYPE & 26)<>0");
  EXPECT_EQ(ThirdPartyFilter(0), "");
  // The tariff entry comes before the kind's tail.
  const std::string cl = ThirdPartyKind("CL", "").Menu;
  EXPECT_EQ(cl, "1=Commandes Ventes;4=Factures;5=Restrictions;6=Editions;7=Encours;100=Tarif transporteur|DIS=$TRANS$"
                ";8=-;9=Affectation Client Groupe|DIS=$CLIE$");
  // A customer that is also a carrier has both entries; a prospect neither.
  EXPECT_EQ(ThirdPartyMenu(cl, tie::CLI | tie::TRA),
            "1=Commandes Ventes;4=Factures;5=Restrictions;6=Editions;7=Encours;100=Tarif transporteur|DIS=N"
            ";8=-;9=Affectation Client Groupe|DIS=N");
  EXPECT_EQ(ThirdPartyMenu(cl, tie::PRO).find("DIS=N"), std::string::npos);
  EXPECT_EQ(ThirdPartyMenu(ThirdPartyKind("FO", "").Menu, tie::FOU),
            "2=Commandes Achats;4=Factures;5=Restrictions;100=Tarif transporteur|DIS=X;8=-;9=Affectation Fournisseur "
            "Groupe");

  // The bits of a save: the kind's own, the ticked boxes it manages, the
  // others kept.
  const struct {
    const char* Kind;
    int64_t Old;
    bool Prospect, Carrier, Forwarder;
    int64_t Saved;
  } saves[] = {{"FO", 0, false, false, true, 18},     {"FO", tie::FOU | tie::TRA, false, false, false, 2},
               {"FO", tie::CLI, false, true, false, 11}, {"CL", tie::CLI | tie::TRA, false, false, false, 9},
               {"CL", tie::CLI | tie::PRO, false, false, false, 1}, {"CL+", 0, true, false, false, 5},
               {"TRA", 0, false, false, true, 24},    {"TRA", tie::FOU | tie::TRI, false, false, false, 10},
               {"CPT", tie::CLI, false, false, false, 33}, {"BQU", 0, true, true, true, 64},
               {"XX", 7, true, true, true, 7}};
  for (const auto& s : saves)
    EXPECT_EQ(ThirdPartyTypeBits(s.Kind, s.Old, s.Prospect, s.Carrier, s.Forwarder), s.Saved) << s.Kind << s.Old;
  EXPECT_EQ(ThirdPartyAddressKind("CPT"), tie::AdrCL);
  EXPECT_EQ(ThirdPartyAddressKind("TRA"), tie::AdrFO);
  EXPECT_EQ(ThirdPartyAddressKind("BQU"), tie::AdrBQU);
}

TEST_F(ThirdPartiesScreen, ANewClientTakesTheCounterAndTheSiteDefaults) {
  const int64_t crg = Row("INSERT INTO TBLcoderegle (CRG_CODE, CRG_DESI) VALUES ('30J', '30 jours')", {});
  PAR_I.PutItem("GP_SITIDCRG", crg);
  PAR_B.PutItem("GP_TIESRLIV", true);
  ThirdParty("FOUR1", {.Type = tie::FOU});
  TFRMtiers* f = Open("ClassName=FRMtiers_cl;Tiers=CL");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Caption(), "Clients");
  EXPECT_EQ(f->TBLtiers->GetReccount(), 0);  // the supplier is not listed
  EXPECT_TRUE(f->CHKprospect->Visible());
  EXPECT_FALSE(f->CHKtrans->Visible());
  for (const char* expected : {"CL00001", "CL00002"}) {
    ASSERT_TRUE(f->TBLtiers->Insert());
    EXPECT_EQ(f->TBLtiers->Field("TIE_CODE")->GetAsString(), expected);
    f->TBLtiers->Field("TIE_DESI")->SetAsString(std::string("Client ") + expected);
    PostNew(*f->TBLtiers);
  }
  const auto c = Cells("SELECT TIE_ID, TIE_TYPE, TIE_MON_ID, TIE_CRG_ID, TIE_SURLIV, TIE_ACJ_ID, TIE_ADJ_ID, TIE_ADR_ID "
                       "FROM TBLtiers WHERE TIE_CODE='CL00002'",
                       {});
  ASSERT_EQ(c.size(), 8u);
  EXPECT_EQ(c[1], "1");
  EXPECT_EQ(c[2], std::to_string(SiteCurrency));
  EXPECT_EQ(c[3], std::to_string(crg));
  EXPECT_EQ(c[4], "X");
  EXPECT_EQ(c[5], "0");
  EXPECT_NE(c[6], "0");
  // Its first address: in its group, its own, of kind client.
  const auto a = Cells("SELECT ADR_ADJ_ID, ADR_TIE_ID, ADR_RANG, ADR_TYPADR FROM TBLadresse WHERE ADR_ID=%s", {c[7]});
  EXPECT_EQ(a, (std::vector<std::string>{c[6], c[0], "1", std::to_string(tie::AdrCL)}));
  delete f;
}

TEST_F(ThirdPartiesScreen, ASupplierWithATypedCodeHasItsMainAddress) {
  TFRMtiers* f = Open("Tiers=FO;Type=ALL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtiers->Insert());
  f->TBLtiers->Field("TIE_CODE")->SetAsString("FTAPE");
  f->TBLtiers->Field("TIE_DESI")->SetAsString("Fournisseur tapé");
  PostNew(*f->TBLtiers);
  const auto c = Cells("SELECT TIE_ID, TIE_ADJ_ID, TIE_ADR_ID FROM TBLtiers WHERE TIE_CODE='FTAPE'", {});
  ASSERT_EQ(c.size(), 3u);
  EXPECT_NE(c[2], "0");
  EXPECT_EQ(Cells("SELECT ADR_ADJ_ID, ADR_TIE_ID FROM TBLadresse WHERE ADR_ID=%s", {c[2]}),
            (std::vector<std::string>{c[1], c[0]}));
  delete f;
}

TEST_F(ThirdPartiesScreen, TheLanguageLookupEditsTheLinkShowsTheCodeAndOpensTheLanguages) {
  TFRMtiers* f = Open("Tiers=FO;Type=ALL");
  ASSERT_TRUE(f);
  auto* lookup = dynamic_cast<TKwDbLookup*>(f->FindComponent("DBLlangue"));
  ASSERT_TRUE(lookup && lookup->Field() && lookup->Lookup());
  EXPECT_EQ(lookup->Field()->FieldName, "TIE_TRL_ID");
  ASSERT_TRUE(f->TBLtiers->Insert());
  EXPECT_EQ(lookup->GetTheText(), "FR");  // the site's language
  EXPECT_EQ(mvtest::ModalOpenedBy([lookup] { lookup->CallDetail(); }), "FRMtranslng");
  f->TBLtiers->Field("TIE_DESI")->SetAsString("Fournisseur FR");
  // The language is required: emptying it is refused.
  Boxes.clear();
  EXPECT_THROW(f->TBLtiers->Field("TIE_TRL_ID")->Clear(), EAbort);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "Le champ «Langue» est obligatoire");
  f->TBLtiers->Field("TIE_TRL_ID")->SetAsInt64(Language);
  PostNew(*f->TBLtiers);
  EXPECT_EQ(QueryValue("SELECT TIE_TRL_ID FROM TBLtiers WHERE TIE_DESI='Fournisseur FR'", {}), std::to_string(Language));
  delete f;
}

TEST_F(ThirdPartiesScreen, CarriersScreenListsCarriersAndSavesTheBoxes) {
  ThirdParty("FOUR1", {.Type = tie::FOU});
  ThirdParty("TRANS1", {.Type = tie::FOU | tie::TRA});
  ThirdParty("TRANSIT1", {.Type = tie::FOU | tie::TRI});
  TFRMtiers* f = Open("ClassName=FRMtiers_fo;Tiers=FO;Type=TRA");
  ASSERT_TRUE(f);
  EXPECT_EQ(Codes(*f->TBLtiers), (std::vector<std::string>{"TRANS1"}));
  EXPECT_FALSE(f->CHKtransit->Enabled());
  ASSERT_TRUE(f->TBLtiers->Insert());
  EXPECT_TRUE(f->CHKtrans->Checked());
  f->TBLtiers->Field("TIE_DESI")->SetAsString("Nouveau transporteur");
  PostNew(*f->TBLtiers);
  EXPECT_EQ(QueryValue("SELECT TIE_TYPE FROM TBLtiers WHERE TIE_DESI='Nouveau transporteur'", {}), "10");
  delete f;

  // Ticking "Transitaire :" on the suppliers' screen stores FOU + TRI.
  f = Open("ClassName=FRMtiers_fo;Tiers=FO");
  ASSERT_TRUE(f);
  // Every supplier, the new carrier among them.
  EXPECT_EQ(Codes(*f->TBLtiers), (std::vector<std::string>{"FO00001", "FOUR1", "TRANS1", "TRANSIT1"}));
  f->TBLtiers->Go(2);
  f->CHKtransit->SetChecked(true);  // puts the record in edit
  EXPECT_TRUE(InEditModes(f->TBLtiers->State));
  f->TBLtiers->Post();
  EXPECT_EQ(QueryValue("SELECT TIE_TYPE FROM TBLtiers WHERE TIE_CODE='FOUR1'", {}), "18");
  delete f;
}

TEST_F(ThirdPartiesScreen, SearchFindsAClientByPartOfItsNameWithAQuote) {
  Sql("INSERT INTO TBLtiers (TIE_CODE, TIE_DESI, TIE_TYPE, TIE_SOC_ID, TIE_SIT_ID) VALUES ('C1', 'Boulangerie l''Epi "
      "d''Or', 1, 1, 1), ('C2', 'Garage Central', 1, 1, 1), ('C3', 'L''Oréal 100%%', 1, 1, 1)",
      {});
  TFRMtiers* f = Open("Tiers=CL");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->TBLtiers->GetReccount(), 3);
  const struct {
    const char* Text;
    std::vector<std::string> Found;
  } cases[] = {{"epi d'or", {"C1"}}, {"'", {"C1", "C3"}}, {"%", {"C3"}}, {"central", {"C2"}},
               {"' OR '1'='1", {}}, {"", {"C1", "C2", "C3"}}};
  for (const auto& c : cases) {
    f->EDIfltdyn->SetText(c.Text);
    EXPECT_EQ(Codes(*f->TBLtiers), c.Found) << c.Text;
  }
  delete f;
}

TEST_F(ThirdPartiesScreen, AUsedClientIsKeptAnUnusedOneDeleted) {
  const int64_t used = ThirdParty("USED");
  const int64_t unused = ThirdParty("FREE");
  const int64_t adj = Addresses(unused, {"LYON"});
  Order({.Code = "CC1", .Customer = used});
  TFRMtiers* f = Open("Tiers=CL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtiers->Seek("TIE_ID=%d", {used}));
  EXPECT_THROW(f->TBLtiers->Delete(), EAbort);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "Suppression refusée: élément utilisé");
  EXPECT_EQ(QueryCount("TBLtiers", SqlFormat("TIE_ID=%d", {used}, SessionEngine)), 1);
  ASSERT_TRUE(f->TBLtiers->Seek("TIE_ID=%d", {unused}));
  f->TBLtiers->Delete();
  EXPECT_EQ(QueryCount("TBLtiers", SqlFormat("TIE_ID=%d", {unused}, SessionEngine)), 0);
  EXPECT_EQ(QueryCount("TBLadresse", SqlFormat("ADR_ADJ_ID=%d", {adj}, SessionEngine)), 0);
  delete f;
}

TEST_F(ThirdPartiesScreen, AMovedAddressTakesItsPlaceAndTheRanksStayOneToN) {
  const int64_t tie = ThirdParty("CLI1");
  const int64_t adj = Addresses(tie, {"LYON", "PARIS", "NANTES", "LILLE"});
  TFRMtiers* f = Open("Tiers=CL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtiers->Seek("TIE_ID=%d", {tie}));
  TKwTable& a = *f->TBLadresse;
  ASSERT_EQ(a.GetReccount(), 4);
  auto move = [&](const std::string& City, int Rank) {
    ASSERT_TRUE(a.Seek("ADR_VILLE=%s", {City}));
    ASSERT_TRUE(a.Edit());
    a.Field("ADR_RANG")->SetAsInt64(Rank);
    a.Post();
    EXPECT_EQ(a.Field("ADR_VILLE")->GetAsString(), City);  // the posted address stays current
  };
  move("NANTES", 1);
  EXPECT_EQ(CitiesByRank(adj), (std::vector<std::string>{"1 NANTES", "2 LYON", "3 PARIS", "4 LILLE"}));
  move("NANTES", 3);
  EXPECT_EQ(CitiesByRank(adj), (std::vector<std::string>{"1 LYON", "2 PARIS", "3 NANTES", "4 LILLE"}));
  move("LILLE", 9);
  EXPECT_EQ(CitiesByRank(adj), (std::vector<std::string>{"1 LYON", "2 PARIS", "3 NANTES", "4 LILLE"}));
  // A new address goes last, named after its third party.
  ASSERT_TRUE(a.Insert());
  a.Field("ADR_VILLE")->SetAsString("BREST");
  a.Post();
  EXPECT_EQ(CitiesByRank(adj).back(), "5 BREST");
  EXPECT_EQ(QueryValue("SELECT ADR_NOM FROM TBLadresse WHERE ADR_VILLE='BREST'", {}), "CLI1");
  delete f;
}

TEST_F(ThirdPartiesScreen, ADuplicateGetsItsOwnAddressGroupWithTheSourcesAddressesWhenAsked) {
  const int64_t source = ThirdParty("SRC");
  const int64_t adj = Addresses(source, {"LYON", "PARIS", "NANTES"});
  const int64_t paris = QueryInt64("SELECT ADR_ID FROM TBLadresse WHERE ADR_VILLE='PARIS'", {});
  Sql("UPDATE TBLtiers SET TIE_ADR_ID=%d WHERE TIE_ID=%d", {paris, source});
  Sql("UPDATE TBLadresse SET ADR_RANG=ADR_RANG*10 WHERE ADR_ADJ_ID=%d", {adj});  // ranks 10, 20, 30
  const struct {
    const char* Code;
    bool Yes;
    std::vector<std::string> Cities;
    const char* Main;
  } cases[] = {{"DUPOUI", true, {"1 LYON", "2 PARIS", "3 NANTES"}, "PARIS"}, {"DUPNON", false, {}, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    TFRMtiers* f = Open("Tiers=CL");
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->TBLtiers->Seek("TIE_ID=%d", {source}));
    ASSERT_TRUE(f->TBLtiers->Duplicate());
    f->TBLtiers->Field("TIE_CODE")->SetAsString(c.Code);
    if (c.Yes) AnswerYes(); else AnswerNo();
    PostNew(*f->TBLtiers);
    const auto d = Cells("SELECT TIE_ID, TIE_ADJ_ID, TIE_ADR_ID FROM TBLtiers WHERE TIE_CODE=%s", {c.Code});
    ASSERT_EQ(d.size(), 3u);
    EXPECT_NE(d[1], "0");
    EXPECT_NE(d[1], std::to_string(adj));
    const int64_t group = StrToInt64Def(d[1], 0);
    EXPECT_EQ(CitiesByRank(group), c.Cities);
    EXPECT_EQ(QueryValue("SELECT ADR_VILLE FROM TBLadresse WHERE ADR_ID=%s", {d[2]}), c.Main);
    EXPECT_EQ(QueryCount("TBLadresse", SqlFormat("ADR_ADJ_ID=%d AND ADR_TIE_ID<>%s", {group, d[0]}, SessionEngine)), 0);
    // The source keeps its own.
    EXPECT_EQ(CitiesByRank(adj), (std::vector<std::string>{"10 LYON", "20 PARIS", "30 NANTES"}));
    EXPECT_EQ(f->TBLtiers->Field("TIE_CODE")->GetAsString(), c.Code);
    delete f;
  }
}

TEST_F(ThirdPartiesScreen, AnInternalSiteIsGivenOnceAndAnUnknownKindSaysSo) {
  PAR_I.PutItem("GP_SITID", 1);
  const int64_t other = Site("AUTRE");
  const int64_t first = ThirdParty("CLI1"), second = ThirdParty("CLI2");
  TFRMtiers* f = Open("Tiers=CL");
  ASSERT_TRUE(f);
  auto give = [&](int64_t Tie) {
    ASSERT_TRUE(f->TBLtiers->Seek("TIE_ID=%d", {Tie}));
    ASSERT_TRUE(f->TBLtiers->Edit());
    f->TBLtiers->Field("TIE_SIT_IDEQ")->SetAsInt64(other);
    f->TBLtiers->Post();
  };
  give(first);
  EXPECT_EQ(QueryValue("SELECT TIE_SIT_IDEQ FROM TBLtiers WHERE TIE_ID=%d", {first}), std::to_string(other));
  EXPECT_THROW(give(second), EAbort);
  EXPECT_EQ(Boxes.back(), "Site déjà affecté à un autre tiers");
  f->TBLtiers->Cancel();
  EXPECT_EQ(QueryValue("SELECT TIE_SIT_IDEQ FROM TBLtiers WHERE TIE_ID=%d", {second}), "0");
  // Saving again the one that has it: its site did not change, nothing is checked.
  ASSERT_TRUE(f->TBLtiers->Seek("TIE_ID=%d", {first}));
  ASSERT_TRUE(f->TBLtiers->Edit());
  f->TBLtiers->Field("TIE_DESI")->SetAsString("Client un");
  f->TBLtiers->Post();
  EXPECT_EQ(f->TBLtiers->State, dsBrowse);
  delete f;

  PAR_B.PutItem("DEBUG", true);
  Boxes.clear();
  f = Open("Tiers=XX");
  ASSERT_TRUE(f);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"DEBUG : Paramètre Tiers non transmit"}));
  EXPECT_EQ(f->TBLtiers->GetReccount(), 2);  // unfiltered
  delete f;
  PAR_B.PutItem("DEBUG", false);
}

TEST_F(ThirdPartiesScreen, LookupsAreGivenTheirParametersAndActualiserImports) {
  PAR_I.PutItem("GP_SOCID", 1);
  const int64_t mine = Site("ICI");
  const int64_t theirs = Row("INSERT INTO TBLsite (SIT_CODE, SIT_SOC_ID) VALUES ('AILLEURS', 2)", {});
  (void)mine;
  const int64_t tie = ThirdParty("CLI1");
  TFRMtiers* f = Open("Tiers=CL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtiers->Seek("TIE_ID=%d", {tie}));
  EXPECT_EQ(f->DBLtra->OpenParams, "Tiers=FO;Type=TRA");
  EXPECT_EQ(f->DBLtri->OpenParams, "Tiers=FO;Type=TRI");
  EXPECT_EQ(f->DBLcol->OpenParams, "Filter=COL_TIE_ID=0");
  f->DBLsiteq->BeforeF4(f->DBLsiteq);
  EXPECT_EQ(f->DBLsiteq->OpenParams, "SelSiteIds=" + std::to_string(theirs));
  // Without an address group, no main address to choose.
  EXPECT_THROW(f->DBLadrp->BeforeF4(f->DBLadrp), EAbort);
  EXPECT_EQ(Boxes.back(), "Pas d'adresse disponible");
  delete f;
  const int64_t adj = Addresses(tie, {"LYON"});
  const int64_t lyon = QueryInt64("SELECT ADR_ID FROM TBLadresse WHERE ADR_VILLE='LYON'", {});
  Sql("UPDATE TBLtiers SET TIE_ADR_ID=%d WHERE TIE_ID=%d", {lyon, tie});
  Sql("UPDATE TBLadresse SET ADR_COJ_ID=77 WHERE ADR_ID=%d", {lyon});

  // "Actualiser" imports the partner's third parties, then reads the list again.
  std::vector<std::string> calls;
  TMvServiceDouble<void(const std::string&, const std::string&)> import(
      ShellServices().MvImportThirdParties, [&](const std::string& Purge, const std::string& Mode) {
        calls.push_back(Purge + "|" + Mode);
        ThirdParty("IMPORTE", {.Type = tie::CLI});
      });
  f = Open("Tiers=CL");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLtiers->Seek("TIE_ID=%d", {tie}));
  f->DBLadrp->BeforeF4(f->DBLadrp);
  EXPECT_EQ(f->DBLadrp->OpenParams, Format("SEL_ADR_PRINCIPALE=X;Filter=ADR_ADJ_ID=%d;AdrID=%d", {adj, lyon}));
  f->DBLadrct->BeforeF4(f->DBLadrct);
  EXPECT_EQ(f->DBLadrct->OpenParams, Format("TieID=%d;CojID=77", {tie}));
  EXPECT_EQ(f->TBLtiers->GetReccount(), 1);
  f->BTNactualiserClick(nullptr);
  EXPECT_EQ(calls, (std::vector<std::string>{"|T"}));
  EXPECT_EQ(f->TBLtiers->GetReccount(), 2);
  EXPECT_EQ(f->TBLtiers->Field("TIE_ID")->GetAsString(), std::to_string(tie));
  delete f;
}

TEST_F(ThirdPartiesScreen, ShotsOfEveryPageForAClientAndASupplier) {
  const int64_t cli = ThirdParty("DUPONT");
  Addresses(cli, {"LYON", "VILLEURBANNE"});
  const int64_t fou = ThirdParty("ACIERS", {.Type = tie::FOU | tie::TRA});
  Addresses(fou, {"SAINT-ETIENNE"});
  for (const auto& [params, name] : {std::pair<std::string, std::string>{"Tiers=CL", "client"},
                                     std::pair<std::string, std::string>{"Tiers=FO;Type=ALL", "supplier"}}) {
    TFRMtiers* f = Open(params);
    ASSERT_TRUE(f);
    f->TBLtiers->Go(1);
    f->Show();
    const std::pair<TKwTabSheet*, const char*> pages[] = {
        {f->TABliste, "list"},       {f->TABadresses, "addresses"}, {f->TABgeneral, "general"},
        {f->TABconditions, "conditions"}, {f->TABhisto, "history"}, {f->TABnotes, "notes"},
        {f->TABsegments, "segments"}, {f->TABdocuments, "documents"}};
    for (const auto& [page, file] : pages) {
      f->PGC1->SetActivePage(page);
      RenderToPng(f, Shot("third-parties-" + name + "-" + file + ".png"));
    }
    delete f;
  }
}

}  // namespace
