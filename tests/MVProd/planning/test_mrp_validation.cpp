// The review of the MRP's proposals on the project's schema: the list's
// condition and its refusals, two users' selection bits, a deletion taking
// its needs, the grouping of the shown selected proposals, and the
// generation of purchase, sub-contracting and manufacturing orders with
// their components, ranks, exports, transactions and lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../manufacturing/ManufacturingTest.h"
#include "MVProd/planning/MvMrpGeneration.h"
#include "MVProd/planning/MvMrpNetting.h"
#include "MVProd/planning/MvMrpValidation.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUetatligof();

namespace {

struct TProposalRow {
  int64_t Supplier = 0, Company = 1;
  std::string Pradec{};
  std::string Start = "20270110", Need = "20270120";
  double Old = -1;  // CDL_QTOLD; the quantity when negative
  int64_t Selection = 0;
};

class MrpValidation : public mvtest::ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    if (HasFatalFailure()) return;
    Header = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, CDT_SITMS) "
                 "VALUES ('CBN0000001', %d, 'CBN', 1, 1, 1)",
                 {ENUtypcde()->GetIntVal("JETON")});
    PAR_I.PutItem("GP_SOCID", 1);
  }
  void TearDown() override {
    Exec("DROP TABLE IF EXISTS ARTICLES");
    ManufacturingTest::TearDown();
  }
  // A proposal of the run; its pegging number is 1000 + its id.
  int64_t Proposal(int64_t Art, const std::string& Code, double Quantity, const TProposalRow& P = {}) {
    const int64_t id = Row(
        "INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM, CDL_QTOLD, CDL_TIE_ID, CDL_SOC_ID, "
        "CDL_SIT_ID, CDL_SITMS, CDL_PRADEC, CDL_DATPTO, CDL_DATNEG, CDL_SELUSR, CDL_ETAT, CDL_CODE) VALUES (%d, %d, %d, "
        "%g, %g, %d, %d, 1, 1, %s, %s, %s, %d, 2, 'PRO')",
        {Header, Art, Scm(Code), Quantity, P.Old < 0 ? Quantity : P.Old, P.Supplier, P.Company, P.Pradec, P.Start,
         P.Need, P.Selection});
    Sql("UPDATE TBLligcomde SET CDL_CBNIDF=%d WHERE CDL_ID=%d", {1000 + id, id});
    return id;
  }
  // A component need pegged to Proposal.
  int64_t Need(int64_t Proposal, int64_t Art, double Quantity, int Decimals = 0) {
    return Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM, CDL_CBNIDP, CDL_ARRO, "
               "CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS, CDL_DATNEG, CDL_ETAT, CDL_CODE) VALUES (%d, %d, %d, %g, %d, %d, 1, "
               "1, 1, '20270115', 2, 'BES')",
               {Header, Art, Scm("CBN_BES"), Quantity, 1000 + Proposal, Decimals});
  }
  int64_t Supplier(const std::string& Code, int64_t Currency = 0) {
    const int64_t tie = ThirdParty(Code, {.Type = 2, .Currency = Currency});
    const int64_t book = 700 + tie;
    Sql("UPDATE TBLtiers SET TIE_ADJ_ID=%d WHERE TIE_ID=%d", {book, tie});
    const int64_t adr = Address(tie);
    Sql("UPDATE TBLadresse SET ADR_ADJ_ID=%d WHERE ADR_ID=%d", {book, adr});
    return tie;
  }
  std::string Refused(const std::function<void()>& Call) {
    Warnings.clear();
    try {
      Call();
      return "";
    } catch (const Exception& e) {
      return Warnings.empty() ? e.Message() : Warnings.back();
    }
  }
  int64_t Selection(int64_t Id) { return IntCell("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID=%d", {Id}); }
  bool Exists(int64_t Id) { return Count("TBLligcomde", "CDL_ID=" + std::to_string(Id)) == 1; }
  // The ids of the list Condition gives, in id order.
  std::vector<std::string> Listed(const TSqlText& Condition) {
    std::vector<std::string> ids;
    for (const auto& row : Sel("SELECT CDL_ID FROM " + CbnProposalFrom().Str() + " WHERE " + Condition.Str() +
                               " ORDER BY CDL_ID"))
      ids.push_back(row.at(0));
    return ids;
  }
  int64_t Header = 0;
};

TEST_F(MrpValidation, TheFilterConditionAndItsRefusals) {
  const std::string h = "CDL_CDT_ID=" + std::to_string(Header) + " AND CDL_SCM_ID IN (";
  const std::string ach = std::to_string(Scm("CBN_ACH")), of = std::to_string(Scm("CBN_OF")),
                    sta = std::to_string(Scm("CBN_STA"));
  struct TCase {
    const char* Name;
    TCbnProposalFilter Filter;
    std::string Condition;  // or the refusal
  } cases[] = {
      {"all kinds off", {}, "Sélection non valide"},
      {"every kind, no bound", {.Purchase = true, .Subcontracting = true, .Manufacturing = true},
       h + ach + "," + sta + "," + of + ")"},
      {"the first article only", {.Purchase = true, .ArticleFrom = "B"},
       h + ach + ") AND LJ1.ART_CODE >='B' AND LJ1.ART_CODE <='B'"},
      {"a code with a quote stays a literal", {.Manufacturing = true, .ArticleFrom = "O'B", .ArticleTo = "Z"},
       h + of + ") AND LJ1.ART_CODE >='O''B' AND LJ1.ART_CODE <='Z'"},
      {"reversed articles", {.Manufacturing = true, .ArticleFrom = "C", .ArticleTo = "A"},
       "Plage d'article incohérente"},
      {"a start date alone", {.Manufacturing = true, .FirstDay = static_cast<int>(EncodeDate(2027, 1, 5))},
       h + of + ") AND CDL_DATPTO>='20270105'"},
      {"both dates",
       {.Manufacturing = true, .FirstDay = static_cast<int>(EncodeDate(2027, 1, 5)),
        .LastDay = static_cast<int>(EncodeDate(2027, 1, 9))},
       h + of + ") AND CDL_DATPTO>='20270105' AND CDL_DATPTO<='20270109'"},
      {"reversed dates",
       {.Manufacturing = true, .FirstDay = static_cast<int>(EncodeDate(2027, 1, 5)),
        .LastDay = static_cast<int>(EncodeDate(2027, 1, 4))},
       "Plage de date non valide"},
      {"reversed families", {.Manufacturing = true, .FamilyFrom = "F2", .FamilyTo = "F1"},
       "Plage de famille incohérente"},
      {"the first family only", {.Manufacturing = true, .FamilyFrom = "F1"},
       h + of + ") AND LJ3.FIC_CODE >='F1' AND LJ3.FIC_CODE <='F1'"},
      {"company 1: every company", {.Manufacturing = true, .Company = 1}, h + of + ")"},
      {"company 3", {.Manufacturing = true, .Company = 3}, h + of + ") AND CDL_SOC_ID=3"},
  };
  for (TCase& c : cases) {
    TSqlText condition;
    const std::string refusal = Refused([&] { condition = CbnProposalCondition(c.Filter, Header, {}); });
    EXPECT_EQ(refusal.empty() ? condition.Str() : refusal, c.Condition) << c.Name;
  }
  // The range of one article lists that article's proposals only.
  const int64_t a = Article("A"), b = Article("B"), c = Article("C");
  const int64_t pa = Proposal(a, "CBN_ACH", 1), pb = Proposal(b, "CBN_ACH", 2);
  Proposal(c, "CBN_ACH", 3);
  Proposal(b, "CBN_OF", 4);
  TCbnProposalFilter one{.Purchase = true, .ArticleFrom = "B", .ArticleFromId = b};
  EXPECT_EQ(Listed(CbnProposalCondition(one, Header, {})), std::vector<std::string>{std::to_string(pb)});
  EXPECT_EQ(one.ArticleTo, "B");
  EXPECT_EQ(one.ArticleToId, b);

  // Sub-families through the partner's articles: the family bounds go, a
  // range matching no partner article lists nothing.
  Exec("CREATE TABLE ARTICLES (ARTID INT, ARTSOUSFAMILLE VARCHAR(20))");
  Exec("INSERT INTO ARTICLES VALUES (7, 'S1'), (8, 'S9')");
  Sql("UPDATE TBLarticle SET ART_MARTID=7 WHERE ART_ID=%d", {a});
  Sql("UPDATE TBLarticle SET ART_MARTID=8 WHERE ART_ID=%d", {c});
  const int64_t family = Row("INSERT INTO TBLfamcompta (FIC_CODE) VALUES ('F1')", {});
  Sql("UPDATE TBLarticle SET ART_FIC_ID=%d WHERE ART_ID IN (%d, %d)", {family, a, c});
  TCbnProposalFilter sub{.Purchase = true, .FamilyFrom = "F1", .SubFamilyFrom = "S0", .SubFamilyTo = "S5"};
  const TSqlText found = CbnProposalCondition(sub, Header, CbnSubFamilyArticles);
  EXPECT_EQ(found.Str(), h + ach + ") AND LJ1.ART_ID IN (" + std::to_string(a) + ")");
  EXPECT_EQ(Listed(found), std::vector<std::string>{std::to_string(pa)});
  TCbnProposalFilter none{.Purchase = true, .SubFamilyFrom = "T1", .SubFamilyTo = "T9"};
  const TSqlText empty = CbnProposalCondition(none, Header, CbnSubFamilyArticles);
  EXPECT_EQ(empty.Str(), h + ach + ") AND 1=2");
  EXPECT_TRUE(Listed(empty).empty());
  // Without the partner's look-up the sub-family bounds are ignored.
  EXPECT_EQ(CbnProposalCondition(none, Header, {}).Str(), h + ach + ")");
}

TEST_F(MrpValidation, TwoUsersSelectionsKeepEachOthersBitsAndADeletionTakesItsNeeds) {
  const int64_t tie = Supplier("F1");
  const int64_t art = Article("A"), comp = Article("C");
  const int64_t bought = Proposal(art, "CBN_ACH", 5, {.Supplier = tie});
  const int64_t orphan = Proposal(art, "CBN_ACH", 6);
  const int64_t shifted = Proposal(art, "CBN_OF", 7, {.Pradec = "X"});
  const int64_t made = Proposal(art, "CBN_OF", 8);
  const int64_t need = Need(made, comp, 16), other = Need(bought, comp, 1);
  // User 1 and user 2 toggle the same proposal: each keeps his bit.
  EXPECT_TRUE(ToggleCbnProposal(bought, 1));
  EXPECT_TRUE(ToggleCbnProposal(bought, 2));
  EXPECT_EQ(Selection(bought), 3);
  EXPECT_FALSE(ToggleCbnProposal(bought, 1));
  EXPECT_EQ(Selection(bought), 2);
  // The checks when setting a bit.
  EXPECT_EQ(Refused([&] { ToggleCbnProposal(orphan, 1); }), "Fournisseur non renseigné");
  EXPECT_EQ(Refused([&] { ToggleCbnProposal(shifted, 1); }),
            "Proposition non validable, consultez l'évolution de stock :\n\rRessource existante à décaler");
  EXPECT_EQ(Selection(orphan), 0);
  EXPECT_EQ(Selection(shifted), 0);
  EXPECT_TRUE(ToggleCbnProposal(made, 4));
  // "Tous" for user 1: every listed proposal but the one to shift, whatever
  // its supplier; "Aucun" clears his bit only.
  TCbnProposalFilter all{.Purchase = true, .Manufacturing = true};
  const TSqlText condition = CbnProposalCondition(all, Header, {});
  MarkCbnProposals(condition, 1, true);
  EXPECT_EQ(Selection(bought), 3);
  EXPECT_EQ(Selection(orphan), 1);
  EXPECT_EQ(Selection(shifted), 0);
  EXPECT_EQ(Selection(made), 5);
  MarkCbnProposals(condition, 1, false);
  EXPECT_EQ(Selection(bought), 2);
  EXPECT_EQ(Selection(orphan), 0);
  EXPECT_EQ(Selection(made), 4);
  // A deleted proposal takes the needs pegged to it, no other.
  DeleteCbnProposal(made);
  EXPECT_FALSE(Exists(made));
  EXPECT_FALSE(Exists(need));
  EXPECT_TRUE(Exists(other));
}

TEST_F(MrpValidation, GroupingSumsTheShownSelectedProposalsOnTheSmallestId) {
  const int64_t art = Article("K"), comp = Article("C"), lone = Article("L");
  const int64_t p10 = Proposal(art, "CBN_OF", 10, {.Selection = 1});
  const int64_t p20 = Proposal(art, "CBN_OF", 20, {.Selection = 3});
  const int64_t p30 = Proposal(art, "CBN_OF", 30, {.Selection = 1});
  const int64_t later = Proposal(art, "CBN_OF", 7, {.Start = "20270301", .Selection = 1});
  const int64_t others = Proposal(lone, "CBN_ACH", 5, {.Selection = 2});
  const int64_t n10 = Need(p10, comp, 20), n20 = Need(p20, comp, 40), n30 = Need(p30, comp, 60),
                nLater = Need(later, comp, 14);
  TCbnProposalFilter filter{.Purchase = true, .Manufacturing = true, .LastDay = static_cast<int>(EncodeDate(2027, 2, 1))};
  const TSqlText condition = CbnProposalCondition(filter, Header, {});
  EXPECT_EQ(Refused([&] { GroupCbnProposals(condition, 8); }), "Pas de lignes sélectionnées");
  EXPECT_EQ(GroupCbnProposals(condition, 1), 1);
  EXPECT_EQ(Cell("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {p10}), "60");
  EXPECT_FALSE(Exists(p20));
  EXPECT_FALSE(Exists(p30));
  EXPECT_FALSE(Exists(n20));
  EXPECT_FALSE(Exists(n30));
  EXPECT_TRUE(Exists(n10));
  // The kept proposal stays selected; a selected proposal outside the
  // filter is neither summed nor deleted; another user's selection is his.
  EXPECT_EQ(Selection(p10), 1);
  EXPECT_EQ(Cell("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {later}), "7");
  EXPECT_TRUE(Exists(nLater));
  EXPECT_EQ(Cell("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {others}), "5");
  EXPECT_EQ(Selection(others), 2);
  // A single selected proposal is written again unchanged.
  EXPECT_EQ(GroupCbnProposals(condition, 1), 1);
  EXPECT_EQ(Cell("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {p10}), "60");
}

class MrpGeneration : public MrpValidation {
 protected:
  void SetUp() override {
    MrpValidation::SetUp();
    if (HasFatalFailure()) return;
    savedExport = CbnPurchaseOrderExport();
    CbnPurchaseOrderExport() = [this](int64_t Cdt) { Exports.push_back("CA " + std::to_string(Cdt)); };
    savedOF = ShellServices().MvExportOF.Fill([this](int64_t Cdl, const std::string& Mode, const std::string& Action) {
      Exports.push_back("OF " + std::to_string(Cdl) + " " + Mode + " " + Action);
    });
  }
  void TearDown() override {
    CbnPurchaseOrderExport() = savedExport;
    ShellServices().MvExportOF.Fill(savedOF);
    PAR_B.PutItem("TAVVESK", false);
    MrpValidation::TearDown();
  }
  // The headers of kind Kind as "code|supplier|company|address", by id.
  std::vector<std::string> Headers(const char* Kind) {
    return Lines(SqlFormat("SELECT CDT_CODE, CDT_TIE_IDCDE, CDT_SOC_ID, CDT_ADR_IDCL, CDT_MON_ID FROM TBLtetcomde WHERE "
                           "CDT_TYPCDE=%d ORDER BY CDT_ID",
                           {ENUtypcde()->GetIntVal(Kind)}, deMySql)
                     .Str());
  }
  std::vector<std::string> Exports;
  std::function<void(int64_t)> savedExport;
  std::function<void(int64_t, const std::string&, const std::string&)> savedOF;
};

TEST_F(MrpGeneration, FivePurchaseProposalsGiveThreeOrdersRankedInOrder) {
  const int64_t euro = Currency("EUR", 1);
  const int64_t a = Supplier("A", euro), b = Supplier("B");
  const int64_t art = Article("V"), other = Article("W");
  const int64_t tia = Row("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID) VALUES (%d, %d)", {a, art});
  std::vector<int64_t> p;
  for (const auto& [tie, company] : {std::pair{a, 1}, {a, 1}, {b, 1}, {a, 1}, {a, 2}})
    p.push_back(Proposal(tie == a ? art : other, "CBN_ACH", 10, {.Supplier = tie, .Company = company, .Selection = 5}));
  // Another user's proposal stays a proposal.
  const int64_t notMine = Proposal(art, "CBN_ACH", 10, {.Supplier = a, .Selection = 2});
  PAR_B.PutItem("TAVVESK", true);
  ValidateCbnSelection({.Purchase = true}, 1);
  const std::vector<std::string> headers = Headers("CA");
  ASSERT_EQ(headers.size(), 3u);
  const int64_t adrA = IntCell("SELECT ADR_ID FROM TBLadresse WHERE ADR_TIE_ID=%d", {a});
  const int64_t adrB = IntCell("SELECT ADR_ID FROM TBLadresse WHERE ADR_TIE_ID=%d", {b});
  const auto code = [&](size_t i) { return headers[i].substr(0, headers[i].find('|')); };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(code(i).size(), 10u) << headers[i];
    EXPECT_EQ(code(i).substr(0, 3), "ACH") << headers[i];
  }
  const std::string e = std::to_string(euro);
  EXPECT_EQ(headers[0].substr(11), std::to_string(a) + "|1|" + std::to_string(adrA) + "|" + e);
  EXPECT_EQ(headers[1].substr(11), std::to_string(b) + "|1|" + std::to_string(adrB) + "|0");
  EXPECT_EQ(headers[2].substr(11), std::to_string(a) + "|2|" + std::to_string(adrA) + "|" + e);
  // The lines rewritten in place, ranked per order.
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_ID, CDL_CODE, CDL_RANG, CDL_SCM_ID, CDL_SELUSR, CDL_MON_ID, CDL_TIA_ID FROM "
                            "TBLligcomde WHERE CDL_ID IN (%d, %d, %d, %d, %d) ORDER BY CDL_ID",
                            {p[0], p[1], p[2], p[3], p[4]}, deMySql)
                      .Str()),
            std::vector<std::string>(
                {std::to_string(p[0]) + "|" + code(0) + "|1|" + std::to_string(Scm("ACH_CDE")) + "|0|" + e + "|" +
                     std::to_string(tia),
                 std::to_string(p[1]) + "|" + code(0) + "|2|" + std::to_string(Scm("ACH_CDE")) + "|0|" + e + "|" +
                     std::to_string(tia),
                 std::to_string(p[2]) + "|" + code(1) + "|1|" + std::to_string(Scm("ACH_CDE")) + "|0|0|0",
                 std::to_string(p[3]) + "|" + code(0) + "|3|" + std::to_string(Scm("ACH_CDE")) + "|0|" + e + "|" +
                     std::to_string(tia),
                 std::to_string(p[4]) + "|" + code(2) + "|1|" + std::to_string(Scm("ACH_CDE")) + "|0|" + e + "|" +
                     std::to_string(tia)}));
  EXPECT_EQ(IntCell("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {notMine}), Scm("CBN_ACH"));
  EXPECT_EQ(PAR_I["GP_SOCID"], 1) << "the session's company restored";
  // Each order exported once it is stored; purchase orders only.
  std::vector<std::string> expected;
  for (const auto& row : Sel("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_TYPCDE=" +
                                    std::to_string(ENUtypcde()->GetIntVal("CA")) + " ORDER BY CDT_ID"))
    expected.push_back("CA " + row.at(0));
  EXPECT_EQ(Exports, expected);
}

TEST_F(MrpGeneration, OFProposalsBecomeOFsWithTheirScaledComponentsAfterPurchasesAndSubcontracting) {
  const int64_t rule = Rule("R5");
  Sql("UPDATE TBLreggest SET RGE_DELAPP=5 WHERE RGE_ID=%d", {rule});
  const int64_t made = Article("P", {.Type = 2, .Rule = rule}), comp = Article("C");
  const int64_t post = Row("INSERT INTO TBLposte (PST_CODE) VALUES ('P1')", {});
  const int64_t routing = Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE) VALUES (%d, 1)", {made});
  Sql("INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_NUMOP, GAL_RANG, GAL_DESI, GAL_PST_ID, GAL_TYPE, GAL_COEF) VALUES "
      "(%d, 10, 1, 'Op', %d, 1, 1)",
      {routing, post});
  const int64_t tie = Supplier("S");
  const int64_t raised = Proposal(made, "CBN_OF", 150, {.Old = 100, .Selection = 1});
  const int64_t plain = Proposal(made, "CBN_OF", 40, {.Old = 0, .Selection = 1});
  const int64_t third = Proposal(made, "CBN_OF", 5, {.Selection = 1});
  const int64_t n20 = Need(raised, comp, 20), n8 = Need(plain, comp, 8);
  const int64_t sub = Proposal(comp, "CBN_STA", 3, {.Supplier = tie, .Selection = 1});
  const int64_t nSub = Need(sub, comp, 2);
  const int64_t bought = Proposal(comp, "CBN_ACH", 4, {.Supplier = tie, .Selection = 1});
  PAR_B.PutItem("TAVVESK", true);
  ValidateCbnSelection({.Purchase = true, .Subcontracting = true, .Manufacturing = true}, 1);
  // Purchase order first, then the sub-contracting order, then the OFs.
  const std::vector<std::string> ca = Headers("CA"), cs = Headers("CS"), ofs = Headers("OF");
  ASSERT_EQ(ca.size(), 1u);
  ASSERT_EQ(cs.size(), 1u);
  ASSERT_EQ(ofs.size(), 3u);
  const auto id = [&](const char* Kind, int Index) {
    return IntCell("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_TYPCDE=%d ORDER BY CDT_ID LIMIT 1 OFFSET %d",
                   {ENUtypcde()->GetIntVal(Kind), Index});
  };
  EXPECT_LT(id("CA", 0), id("CS", 0));
  EXPECT_LT(id("CS", 0), id("OF", 0));
  EXPECT_EQ(cs[0].substr(0, 3), "ACS");
  for (const std::string& h : ofs) {
    EXPECT_EQ(h.substr(0, 2), "OF") << h;
    EXPECT_EQ(h.find('|'), 9u) << h;
  }
  // Each OF line in state D under its own header, with its operation.
  for (int64_t of : {raised, plain, third}) {
    EXPECT_EQ(Cell("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}), std::to_string(Scm("SOF_TET")));
    EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), ENUetatligof()->GetIntVal("D"));
    EXPECT_EQ(IntCell("SELECT CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), of);
    EXPECT_EQ(IntCell("SELECT CDL_GAT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}), routing);
    EXPECT_EQ(Count("TBLligof", "OFL_CDL_IDOF=" + std::to_string(of)), 1) << of;
  }
  // 100 raised to 150: the need of 20 becomes a component of 30, due the
  // supply lead time before the OF's need; a proposal without its old
  // quantity keeps its needs' quantities.
  EXPECT_EQ(Cell("SELECT CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=%d", {n20}), "20270115");
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTCOM, CDL_SCM_ID, CDL_CDL_IDOF, CDL_CDL_IDPAR, CDL_CDT_ID, CDL_CODE "
                            "FROM TBLligcomde WHERE CDL_ID=%d",
                            {n20}, deMySql)
                      .Str()),
            std::vector<std::string>({"30|" + std::to_string(Scm("SOF_RES")) + "|" + std::to_string(raised) + "|" +
                                      std::to_string(raised) + "|" +
                                      Cell("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {raised}) + "|" +
                                      Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {raised})}));
  EXPECT_EQ(Cell("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {n8}), "8");
  EXPECT_EQ(IntCell("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {nSub}), Scm("ACS_RES"));
  EXPECT_EQ(IntCell("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {sub}), Scm("ACS_CDE"));
  EXPECT_EQ(IntCell("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {bought}), Scm("ACH_CDE"));
  // The purchase order, then the sub-contracting line and the OFs.
  ASSERT_EQ(Exports.size(), 5u);
  EXPECT_EQ(Exports[0], "CA " + std::to_string(id("CA", 0)));
  EXPECT_EQ(Exports[1], "OF " + std::to_string(sub) + " R C");
}

TEST_F(MrpGeneration, AFailureLeavesTheEarlierOrderWholeAndRefusalsWriteNothing) {
  const int64_t a = Supplier("A"), b = Supplier("B");
  const int64_t artA = Article("VA"), artB = Article("VB");
  const int64_t first = Proposal(artA, "CBN_ACH", 1, {.Supplier = a, .Selection = 1});
  const int64_t second = Proposal(artB, "CBN_ACH", 2, {.Supplier = b, .Selection = 1});
  const int64_t secondToo = Proposal(artA, "CBN_ACH", 3, {.Supplier = b, .Selection = 1});
  // A selected proposal without supplier: refused before anything.
  const int64_t orphan = Proposal(artA, "CBN_ACH", 4, {.Selection = 1});
  EXPECT_EQ(Refused([] { ValidateCbnSelection({.Purchase = true}, 1); }), "Fournisseur non renseigné");
  EXPECT_TRUE(Headers("CA").empty());
  EXPECT_EQ(IntCell("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {first}), Scm("CBN_ACH"));
  Sql("UPDATE TBLligcomde SET CDL_SELUSR=0 WHERE CDL_ID=%d", {orphan});
  // Another session generating: its holder is named, nothing is written.
  {
    auto socket = Connect();
    ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
    TKwSession other(nullptr, socket.get());
    std::string holder;
    ASSERT_TRUE(other.LockString(kCbnGenerationLockName, holder));
    const std::string refusal = Refused([] { ValidateCbnSelection({.Purchase = true}, 1); });
    EXPECT_EQ(refusal.rfind("Génération en cours par ", 0), 0u) << refusal;
    EXPECT_GT(refusal.size(), std::string("Génération en cours par ").size());
    EXPECT_TRUE(Headers("CA").empty());
    other.UnlockString(kCbnGenerationLockName, holder);
  }
  // The server refuses the second order's second line: the first order is
  // whole, nothing of the second is left, the company and the lock are back.
  Sql("ALTER TABLE TBLligcomde ADD CONSTRAINT chk_generation CHECK (CDL_QTCOM<>3 OR CDL_SCM_ID<>%d)",
      {Scm("ACH_CDE")});
  PAR_I.PutItem("GP_SOCID", 1);
  EXPECT_ANY_THROW(ValidateCbnSelection({.Purchase = true}, 1));
  Sql("ALTER TABLE TBLligcomde DROP CONSTRAINT chk_generation", {});
  EXPECT_EQ(PAR_I["GP_SOCID"], 1);
  ASSERT_EQ(Headers("CA").size(), 1u);
  EXPECT_EQ(IntCell("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {first}), Scm("ACH_CDE"));
  for (int64_t id : {second, secondToo}) {
    EXPECT_EQ(IntCell("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {id}), Scm("CBN_ACH"));
    EXPECT_EQ(Selection(id), 1);
  }
  std::string holder;
  EXPECT_TRUE(LockString(kCbnGenerationLockName, holder));
  UnlockString(kCbnGenerationLockName, holder);
  // Once mended, the rest is generated.
  ValidateCbnSelection({.Purchase = true}, 1);
  EXPECT_EQ(Headers("CA").size(), 2u);
}

}  // namespace
