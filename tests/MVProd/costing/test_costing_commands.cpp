// The costing sheet's commands on a small model (one component of 2 per
// piece, one operation of an hour): calculation in both modes with the
// deletion question and the trace, the refusals of locked costings;
// proposals single and by group to a customer and a prospect with the
// partner export's answer; transformations plain, by menu and by group;
// variants; the import of an article's nomenclature with its sum line.
#include <pugixml.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CostingTest.h"
#include "MVProd/costing/MvCostingCommands.h"
#include "MVProd/costing/MvCostingLife.h"
#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/UFRMchiffrage.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUmdotypl();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();

namespace mvtest {
namespace {

class CostingCommands : public CostingTest {
 protected:
  void SetUp() override {
    CostingTest::SetUp();
    if (HasFatalFailure()) return;
    SavedChooser = CostingIdsChooser();
    Steel = Article("STEEL");
    Product = Article("PIECE", {.Type = ENUtyparticle()->GetIntVal("FAB")});
    Mdc = Model("M1");
    const int64_t mda = Row("INSERT INTO TBLmdcart (MDA_MDC_ID, MDA_ART_ID, MDA_TYPLIG, MDA_SOC_ID, MDA_SIT_ID) "
                            "VALUES (%d, %d, %d, 1, 1)",
                            {Mdc, Steel, ENUmdotypl()->GetIntVal("U")});
    Blob("TBLmdcart", mda, "MDA_FRMQTE", "2");
    const int64_t post = WorkPost("P1", 0);
    const int64_t mdo = Row("INSERT INTO TBLmdcoper (MDO_MDC_ID, MDO_OPER, MDO_PST_ID, MDO_DESI1, MDO_TYPLIG, "
                            "MDO_TYPOP, MDO_SOC_ID, MDO_SIT_ID) VALUES (%d, 10, %d, 'Coupe', %d, %d, 1, 1)",
                            {Mdc, post, ENUmdotypl()->GetIntVal("U"), ENUtypliggam()->GetIntVal("I")});
    const int64_t mtp = Row("INSERT INTO TBLmdcoptps (MTP_MDO_ID, MTP_RANG, MTP_DESI1, MTP_PST_ID, MTP_TYPOP, "
                            "MTP_SOC_ID, MTP_SIT_ID) VALUES (%d, 1, 'Temps <A&B>', %d, %d, 1, 1)",
                            {mdo, post, ENUtypeopgam()->GetIntVal("PRO")});
    Blob("TBLmdcoptps", mtp, "MTP_FRMTPS", "1");
    Customer = ThirdParty("CLI1");
    Prospect = ThirdParty("PROS1", {.Type = 16});
  }
  void TearDown() override {
    CostingIdsChooser() = SavedChooser;
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {"CHF_TYPPCE"});
    CostingTest::TearDown();
  }
  static int64_t St(const char* Code) { return ENUetatcde()->GetIntVal(Code); }
  // A costing of 3 pieces in state State for third party Tie; its head line in Head.
  int64_t Chf(const std::string& Code, const char* State, int64_t& Head, int64_t Tie = 0) {
    const int64_t cdt = Costing(Mdc, Code);
    Head = HeadLine(cdt, 3);
    Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d, CDL_DESI='Pièce', CDL_CDL_IDPAR=0 WHERE CDL_ID=%d", {Product, Head});
    Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d, CDT_TIE_IDCDE=%d WHERE CDT_ID=%d",
        {St(State), Tie ? Tie : Customer, cdt});
    return cdt;
  }
  std::string StateOf(int64_t Cdt) {
    return ENUetatcde()->Value(QueryInt64("SELECT CDT_ETATCDE FROM TBLtetcomde WHERE CDT_ID=%d", {Cdt}));
  }
  // "article:quantity:manual" of the lines under Head, by rank.
  std::vector<std::string> Lines(int64_t Head) {
    std::vector<std::string> out;
    for (const auto& r : Sel(SqlFormat("SELECT LJ1.ART_CODE, CDL_QTCOM, COALESCE(CDL_CMPMANU,''), CDL_CDT_IDCHF FROM "
                                       "TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID WHERE "
                                       "CDL_CDL_IDPAR=%d ORDER BY CDL_RANG, CDL_ID",
                                       {Head}, deMySql)
                                 .Str()))
      out.push_back(r[0] + ":" + std::to_string(std::stoi(r[1])) + ":" + r[2] + (r[3] != "0" ? ":sub" : ""));
    return out;
  }
  int64_t Count(const std::string& Sql) { return std::stoll(Sel(Sql).at(0).at(0)); }
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES (%s, 1, 1, %s, "
        "%s)",
        {Code, Value, Value});
  }
  int64_t Group(const std::string& Code, std::initializer_list<int64_t> Costings) {
    const int64_t chg =
        Row("INSERT INTO TBLchifgrp (CHG_CODE, CHG_DESI1, CHG_SOC_ID, CHG_SIT_ID) VALUES (%s, %s, 1, 1)", {Code, Code});
    for (const int64_t c : Costings) Sql("UPDATE TBLtetcomde SET CDT_CHG_ID=%d WHERE CDT_ID=%d", {chg, c});
    return chg;
  }
  bool Refused(const std::function<void()>& Run, const std::string& Message) {
    Boxes.clear();
    try {
      Run();
    } catch (const std::exception&) {
      return !Boxes.empty() && Boxes.back() == Message;
    }
    return false;
  }
  TCostingIdsChooser SavedChooser;
  int64_t Mdc = 0, Steel = 0, Product = 0, Customer = 0, Prospect = 0;
};

TEST_F(CostingCommands, TheCalculationAsksRunsInItsModeAndKeepsManualLines) {
  int64_t head = 0;
  const int64_t cdt = Chf("CH0001", "A chiffrer", head);
  std::string trace;
  bool saved = false;
  // A first calculation: mode "N", only the deletion question.
  AnswerNo();
  ASSERT_TRUE(CalculateCostingCommand(cdt, false, [&] { saved = true; }, trace));
  EXPECT_TRUE(saved);
  EXPECT_EQ(Questions, std::vector<std::string>{"Voulez-vous supprimer les lignes de composants importés ?"});
  EXPECT_EQ(StateOf(cdt), "Calculé");
  EXPECT_EQ(Lines(head), std::vector<std::string>{"STEEL:2:"});
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLligof WHERE OFL_CDL_IDOF=" + S(head)), 1);
  EXPECT_EQ(trace, "");
  // The head line priced at the accepted price.
  EXPECT_EQ(Sel("SELECT CDL_PRIX=PRT_PVACC FROM TBLligcomde, TBLtetpr WHERE CDL_ID=" + S(head) +
                " AND PRT_CDL_IDOF=CDL_ID")
                .at(0)
                .at(0),
            "1");

  // A manual line and one priced by a sub-costing stay through a deletion.
  const int64_t manual = OrderLine(cdt, {.Article = Article("PAINT"), .Movement = "CHF_RES", .Ordered = 9});
  const int64_t sub = Costing(Mdc, "CH0009");
  const int64_t bySub = OrderLine(cdt, {.Article = Article("FRAME"), .Movement = "CHF_RES", .Ordered = 4});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_CMPMANU='X', CDL_RANG=50 WHERE CDL_ID=%d", {head, manual});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_CDT_IDCHF=%d, CDL_RANG=60 WHERE CDL_ID=%d", {head, sub, bySub});

  // Recalculation refused at the question: nothing changes.
  Questions.clear();
  AnswerNo();
  EXPECT_FALSE(CalculateCostingCommand(cdt, false, {}, trace));
  EXPECT_EQ(Questions, std::vector<std::string>{"Confirmez-vous le recalcul de ce chiffrage?"});

  // Yes, then Yes to the deletion: mode "O", only the automatic line made again.
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {St("Calculé"), sub});
  AnswerYes();
  AnswerYes();
  ASSERT_TRUE(CalculateCostingCommand(cdt, false, {}, trace));
  const std::vector<std::string> after = Lines(head);
  EXPECT_EQ(std::count(after.begin(), after.end(), "STEEL:2:"), 1) << ::testing::PrintToString(after);
  EXPECT_EQ(std::count(after.begin(), after.end(), "PAINT:9:X"), 1);
  EXPECT_EQ(std::count(after.begin(), after.end(), "FRAME:4::sub"), 1);
  EXPECT_EQ(StateOf(cdt), "Calculé");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLligof WHERE OFL_CDL_IDOF=" + S(head)), 1) << "operations rebuilt";

  // Locked states refuse before anything is stored.
  for (const char* state : {"Proposé", "Transformé", "A transformer", "Refusé", "Soldée"}) {
    Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {St(state), cdt});
    saved = false;
    EXPECT_TRUE(Refused([&] { CalculateCostingCommand(cdt, false, [&] { saved = true; }, trace); },
                        "L'état de ce chiffrage ne permet pas son recalcul"))
        << state;
    EXPECT_FALSE(saved) << state;
    EXPECT_EQ(StateOf(cdt), state);
  }
}

TEST_F(CostingCommands, AComponentNeverAddsToAManualLineOfItsArticle) {
  int64_t head = 0;
  const int64_t cdt = Chf("CH0002", "A chiffrer", head);
  std::string trace;
  const int64_t manual = OrderLine(cdt, {.Article = Steel, .Movement = "CHF_RES", .Ordered = 5});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_CMPMANU='X', CDL_RANG=50 WHERE CDL_ID=%d", {head, manual});
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    // The first run asks only the deletion question; a recalculation asks
    // first, then runs in mode "O".
    if (run == 0) {
      AnswerNo();
    } else {
      AnswerYes();
      AnswerYes();
    }
    ASSERT_TRUE(CalculateCostingCommand(cdt, false, {}, trace));
    const std::vector<std::string> after = Lines(head);
    EXPECT_EQ(std::count(after.begin(), after.end(), "STEEL:5:X"), 1) << ::testing::PrintToString(after);
    EXPECT_EQ(std::count(after.begin(), after.end(), "STEEL:2:"), 1) << ::testing::PrintToString(after);
  }
}

TEST_F(CostingCommands, TheTraceIsWellFormedXml) {
  int64_t head = 0;
  const int64_t cdt = Chf("CH&<1>", "A chiffrer", head);
  std::string trace;
  AnswerNo();
  ASSERT_TRUE(CalculateCostingCommand(cdt, true, {}, trace));
  ASSERT_FALSE(trace.empty());
  Traces.push_back(trace);
  EXPECT_EQ(trace.substr(trace.rfind('/') + 1), "TraceChiffrage.xml");
  std::ifstream in(trace, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string xml = text.str();
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_string(xml.c_str());
  ASSERT_TRUE(parsed) << parsed.description() << " at " << parsed.offset << "\n" << xml;
  const pugi::xml_node root = doc.child("root");
  ASSERT_TRUE(root);
  EXPECT_STREQ(root.attribute("xmlns:xsi").value(), "http://www.w3.org/2001/XMLSchema-instance");
  EXPECT_STREQ(root.attribute("xmlns:xsd").value(), "http://www.w3.org/2001/XMLSchema");
  EXPECT_EQ(std::string(root.child_value("Titre")).rfind("Trace Calcul Chiffrage CH&<1> du ", 0), 0u);
  EXPECT_TRUE(root.child("Opérations")) << xml;
  // The raw trace of the calculation is gone.
  EXPECT_FALSE(std::ifstream(trace.substr(0, trace.size() - 3) + "raw").good());
  // Lines that are no markup, tags with text and unclosed elements.
  const std::string odd = CostingTraceXml("t", {"<A>", " <Opération 10 a<b : c>", "x & y < z", "<!--a--b-->",
                                                "</B>", "<C 1/2>", "</A>"});
  EXPECT_TRUE(pugi::xml_document().load_string(odd.c_str())) << odd;
}

TEST_F(CostingCommands, AProposalChecksTheCostingAndTheExportAnswer) {
  std::vector<std::string> exports;
  std::string answer = "RET=OK";
  TMvServiceDouble<std::string(const std::string&, const std::string&)> exportDouble{
      CostingServices().MvExportCostings, [&](const std::string& Ids, const std::string& Kind) {
        exports.push_back(Ids + "/" + Kind);
        return answer;
      }};
  int64_t head = 0, other = 0;
  const int64_t cdt = Chf("CH0001", "Calculé", head);
  const int64_t variant = Chf("CH0001-1", "Calculé", other);
  // Refusals: nothing exported, nothing changed.
  struct TRefusal {
    const char* State;
    bool NoArticle, ToProspect;
    std::string Kind, Message;
  };
  for (const TRefusal& r : std::vector<TRefusal>{
           {"A chiffrer", false, false, "D", "Ce chiffrage n'a pas été calculé"},
           {"Proposé", false, false, "D", "Ce chiffrage a déjà été proposé"},
           {"Transformé", false, false, "D", "Ce chiffrage a déjà été Transformé"},
           {"Calculé", true, false, "D", "Ce chiffrage ne contient pas d'article"},
           {"Calculé", false, true, "C", "Le tiers sélectionné n'est pas un client"},
           {"Calculé", false, true, "D", "Le tiers sélectionné n'est pas un client"}}) {
    SCOPED_TRACE(r.Message + " " + r.Kind);
    Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d, CDT_TIE_IDCDE=%d WHERE CDT_ID=%d",
        {St(r.State), r.ToProspect ? Prospect : Customer, cdt});
    Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d WHERE CDL_ID=%d", {r.NoArticle ? 0 : Product, head});
    EXPECT_TRUE(Refused([&] { ProposeCostingCommand(cdt, r.Kind); }, r.Message));
    EXPECT_EQ(StateOf(cdt), r.State);
  }
  EXPECT_TRUE(exports.empty());
  // A failing export leaves the states.
  answer = "RET=NO~MSG=Pièce refusée";
  EXPECT_FALSE(ProposeCostingCommand(cdt, "O"));
  EXPECT_EQ(StateOf(cdt), "Calculé");
  EXPECT_EQ(StateOf(variant), "Calculé");
  // An offer to a prospect: proposed, the other variant closed.
  answer = "RET=OK";
  EXPECT_TRUE(ProposeCostingCommand(cdt, "O"));
  EXPECT_EQ(exports, (std::vector<std::string>{S(cdt) + "/O", S(cdt) + "/O"}));
  EXPECT_EQ(StateOf(cdt), "Proposé");
  EXPECT_EQ(StateOf(variant), "Soldée");
  // The kinds of the buttons.
  EXPECT_EQ(ProposalMenuKind(1) + ProposalMenuKind(2) + ProposalMenuKind(3) + ProposalMenuKind(4), "CDO");
  Param("CHF_TYPPCE", "CD");
  EXPECT_EQ(PlainProposalKind(), "CD");
  for (const char* mode : {"F", "N"}) {
    Param("CHF_TYPPCE", mode);
    EXPECT_TRUE(Refused([] { PlainProposalKind(); }, "Pas de proposition sur ce type de chiffrage")) << mode;
  }
}

TEST_F(CostingCommands, AGroupIsProposedWhenEveryCostingIsReady) {
  std::vector<std::string> exports;
  TMvServiceDouble<std::string(const std::string&, const std::string&)> exportDouble{
      CostingServices().MvExportCostings, [&](const std::string& Ids, const std::string& Kind) {
        exports.push_back(Ids + "/" + Kind);
        return std::string("RET=OK");
      }};
  int64_t h1 = 0, h2 = 0, h3 = 0, h4 = 0;
  const int64_t a = Chf("CH0001", "Calculé", h1), b = Chf("CH0002", "A chiffrer", h2);
  const int64_t c = Chf("CH0003", "Proposé", h3), d = Chf("CH0004", "Calculé", h4);
  Sql("UPDATE TBLligcomde SET CDL_ART_ID=0 WHERE CDL_ID=%d", {h4});
  const int64_t chg = Group("CHG0000001", {a, b, c, d});
  std::string reasons;
  EXPECT_FALSE(CheckGroupReady(chg, reasons));
  EXPECT_EQ(reasons,
            "\r Le chiffrage CH0002 n'a pas été calculé\r Le chiffrage CH0003 a déjà été proposé\r Le chiffrage "
            "CH0004 n'a pas d'article ");
  EXPECT_TRUE(Refused([&] { ProposeCostingCommand(a, "D"); }, "Dans le regroupement \"CHG0000001\" : " + reasons));
  EXPECT_EQ(StateOf(a) + StateOf(b), "CalculéA chiffrer");
  EXPECT_TRUE(exports.empty());

  // Ready: the question, the choice, one export for the chosen ones.
  Sql("UPDATE TBLtetcomde SET CDT_CHG_ID=0 WHERE CDT_ID IN (%d,%d,%d)", {b, c, d});
  int64_t h5 = 0;
  const int64_t e = Chf("CH0005", "Calculé", h5);
  Sql("UPDATE TBLtetcomde SET CDT_CHG_ID=%d WHERE CDT_ID=%d", {chg, e});
  EXPECT_TRUE(CheckGroupReady(chg, reasons));
  EXPECT_EQ(reasons, "");
  CostingIdsChooser() = [&](const std::string&, const std::string&, const std::string&, const std::string& Filter) {
    EXPECT_NE(Filter.find("CDT_ETATCDE IN (" + S(St("Calculé")) + ")"), std::string::npos) << Filter;
    return S(a) + "," + S(e);
  };
  Questions.clear();
  AnswerNo();
  EXPECT_FALSE(ProposeCostingCommand(a, "C"));
  EXPECT_EQ(Questions, std::vector<std::string>{"Attention vous allez lancer le traitement pour tous les chiffrages "
                                                "avec le code regroupement \"CHG0000001\", confirmez-vous ?"});
  AnswerYes();
  EXPECT_TRUE(ProposeCostingCommand(a, "C"));
  EXPECT_EQ(exports, std::vector<std::string>{S(a) + "," + S(e) + "/C"});
  EXPECT_EQ(StateOf(a) + StateOf(e), "ProposéProposé");
}

TEST_F(CostingCommands, TransformationsVariantsAndTheNomenclatureAccess) {
  int64_t h1 = 0, h2 = 0, h3 = 0;
  const int64_t a = Chf("CH0001", "A transformer", h1);
  // The question refused: nothing.
  AnswerNo();
  EXPECT_FALSE(TransformCostingCommand(a, 0));
  EXPECT_EQ(StateOf(a), "A transformer");
  // Plain button under mode "D": an OF.
  AnswerYes();
  EXPECT_TRUE(TransformCostingCommand(a, 0));
  EXPECT_EQ(StateOf(a), "Transformé");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_CDT_ID=" + S(a)), 1);
  // Menu item 1: the nomenclature, reached by "...".
  const int64_t b = Chf("CH0002", "Calculé", h2);
  Sql("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CDL_IDPAR, CDL_ART_ID, CDL_SCM_ID, CDL_QTCOM, CDL_RANG, CDL_SOC_ID, "
      "CDL_SIT_ID) VALUES (%d, %d, %d, %d, 6, 1, 1, 1)",
      {b, h2, Steel, Scm("CHF_RES")});
  AnswerYes();
  EXPECT_TRUE(TransformCostingCommand(b, 1));
  EXPECT_EQ(StateOf(b), "Transformé");
  const int64_t nom = CostingNomenclature(b);
  EXPECT_GT(nom, 0);
  EXPECT_EQ(Count("SELECT NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ID=" + S(nom)), Product);
  EXPECT_EQ(CostingNomenclature(a), 0);
  // Without article.
  const int64_t c = Chf("CH0003", "Calculé", h3);
  Sql("UPDATE TBLligcomde SET CDL_ART_ID=0 WHERE CDL_ID=%d", {h3});
  AnswerYes();
  EXPECT_TRUE(Refused([&] { TransformCostingCommand(c, 2); },
                      "Vous devez renseigner un article support (onglet chiffrage)"));
  // A group not ready: its reasons, nothing transformed.
  Sql("UPDATE TBLligcomde SET CDL_ART_ID=%d WHERE CDL_ID=%d", {Product, h3});
  int64_t h4 = 0;
  const int64_t d = Chf("CH0004", "A chiffrer", h4);
  Group("CHG0000002", {c, d});
  AnswerYes();
  EXPECT_TRUE(Refused([&] { TransformCostingCommand(c, 2); },
                      "Dans le regroupement \"CHG0000002\" : \r Le chiffrage CH0004 n'a pas été calculé"));
  EXPECT_EQ(StateOf(c), "Calculé");
  // Ready, under mode "ALL": the chooser offers the states the command allows.
  Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {St("Calculé"), d});
  Param("CHF_TYPPCE", "ALL");
  std::string filter;
  CostingIdsChooser() = [&](const std::string&, const std::string&, const std::string&, const std::string& Filter) {
    filter = Filter;
    return S(c) + "," + S(d);
  };
  AnswerYes();
  EXPECT_TRUE(TransformCostingCommand(c, 2));
  EXPECT_NE(filter.find("CDT_ETATCDE IN (" + S(St("A chiffrer")) + "," + S(St("Calculé")) + "," + S(St("Partiel")) +
                        "," + S(St("A transformer")) + ")"),
            std::string::npos)
      << filter;
  EXPECT_EQ(StateOf(c) + StateOf(d), "TransforméTransformé");

  // Variants: from a costing, not from a variant.
  const int64_t v = DeriveCostingVariantCommand(a);
  ASSERT_GT(v, 0);
  EXPECT_EQ(Sel("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=" + S(v)).at(0).at(0), "CH0001-1");
  EXPECT_TRUE(Refused([&] { DeriveCostingVariantCommand(v); }, "Déclinaison à partir d'un chiffrage décliné impossible"));
  // The detail's parameters by state.
  EXPECT_EQ(CostPriceDetailParams(a, 7).substr(0, 31), "Modal=True;Mode=VISU;Filter=PRT");
  EXPECT_EQ(CostPriceDetailParams(v, 7).substr(0, 30), "Modal=True;Mode=CHF;Filter=PRT");
}

TEST_F(CostingCommands, AnImportBringsTheNomenclatureUnderASumLine) {
  int64_t head = 0;
  const int64_t cdt = Chf("CH0001", "A chiffrer", head);
  // An existing manual line ranked 4.
  const int64_t manual = OrderLine(cdt, {.Article = Steel, .Movement = "CHF_RES", .Ordered = 1});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_CMPMANU='X', CDL_RANG=4, CDL_CDL_IDOF=%d WHERE CDL_ID=%d",
      {head, head, manual});
  const int64_t imported = Article("KIT", {.Type = ENUtyparticle()->GetIntVal("FAB")});
  const int64_t nom = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE, NOT_INDICE, NOT_DELETED, "
                          "NOT_SOC_ID, NOT_SIT_ID) VALUES (%d, 1, 'X', 0, '', 1, 1)",
                          {imported});
  Sql("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {nom, imported});
  Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, NOL_PCCHUTE, "
      "NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI, NOL_DELETED, NOL_FORFAIT, "
      "NOL_VAL, NOL_SOC_ID, NOL_SIT_ID) VALUES (%d, 1, %d, 2, 0, 0, 0, 0, 0, 1, 1, 0, '', '', '', 0, 1, 1)",
      {nom, Steel});
  EXPECT_TRUE(Refused([&] { ImportIntoCostingCommand(cdt, 0, 3); }, "Vous devez renseigner un article import"));
  // The panel gave the nomenclature and the import quantity 5.
  Sql("UPDATE TBLligcomde SET CDL_NOT_ID=%d, CDL_ART_IDCH=%d, CDL_QTCOM=5 WHERE CDL_ID=%d", {nom, imported, head});
  ImportIntoCostingCommand(cdt, imported, 3);
  EXPECT_EQ(Sel("SELECT CDL_QTCOM, CDL_ART_IDCH, CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=" + S(head)).at(0).at(0),
            "3") << "the costing keeps its own quantity";
  const auto sum = Sel("SELECT CDL_RANG, CDL_QTCOM, CDL_COEFCH, COALESCE(CDL_IMPRIM,''), COALESCE(CDL_FACTURABLE,''), "
                       "CDL_ART_ID, CDL_DESI FROM TBLligcomde WHERE CDL_CDL_IDPAR=" +
                       S(head) + " AND CDL_SCM_ID=" + S(Scm("CHF_SUM")));
  ASSERT_EQ(sum.size(), 1u);
  EXPECT_EQ(std::stoi(sum[0][1]), 5);
  EXPECT_EQ(std::stoi(sum[0][2]), 1);
  EXPECT_EQ(sum[0][3], "X");
  EXPECT_EQ(sum[0][4], "");
  EXPECT_EQ(sum[0][5], S(imported));
  EXPECT_EQ(std::stoi(sum[0][0]),
            std::stoi(Sel("SELECT MAX(CDL_RANG) FROM TBLligcomde WHERE CDL_CDL_IDPAR=" + S(head)).at(0).at(0)));
  EXPECT_GT(std::stoi(sum[0][0]), 4);
  EXPECT_NE(StateOf(cdt), "A chiffrer");
}

}  // namespace
}  // namespace mvtest

namespace mvtest {
namespace {

class CostingSheetCommands : public CostingCommands {
 protected:
  void TearDown() override {
    delete Sheet;
    CostingCommands::TearDown();
  }
  TFRMchiffrage* Sheet = nullptr;
};

TEST_F(CostingSheetCommands, TheButtonsRunTheCommandsOnTheCurrentCosting) {
  int64_t head = 0;
  const int64_t cdt = Chf("CH0001", "A chiffrer", head);
  Sheet = dynamic_cast<TFRMchiffrage*>(OpenForm("FRMchiffrage", "Filter=CDT_TYPCDE=8192", ';'));
  ASSERT_NE(Sheet, nullptr) << ::testing::PrintToString(Boxes);
  ASSERT_NE(Sheet->BTNcalc, nullptr);
  ASSERT_NE(Sheet->CHKtrace, nullptr);
  ASSERT_NE(Sheet->PANimpnom, nullptr);
  EXPECT_FALSE(Sheet->PANimpnom->Visible());
  // "Calcul" with the trace box: calculated, the trace opened.
  std::vector<std::string> opened;
  const auto savedOpen = OpenWithDesktopHook;
  OpenWithDesktopHook = [&](const std::string& File) { opened.push_back(File); };
  Sheet->CHKtrace->SetChecked(true);
  AnswerNo();
  Sheet->BTNcalcClick(nullptr);
  OpenWithDesktopHook = savedOpen;
  ASSERT_EQ(opened.size(), 1u);
  Traces.push_back(opened[0]);
  EXPECT_EQ(StateOf(cdt), "Calculé");
  EXPECT_EQ(ENUetatcde()->Value(StrToInt64Def(Sheet->TBLtetcomde->Field("CDT_ETATCDE")->GetAsString(), 0)),
            "Calculé") << "the sheet read again";
  // The import window cancelled: nothing changes.
  const double before = std::stod(Sel("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=" + S(head)).at(0).at(0));
  Sheet->BTNimportClick(nullptr);
  EXPECT_EQ(Captions.back(), "Import nomenclature/gamme");
  EXPECT_EQ(std::stod(Sel("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=" + S(head)).at(0).at(0)), before);
  EXPECT_FALSE(Sheet->PANimpnom->Visible());
  // The import window validated and confirmed: the import article's nomenclature under a sum line.
  const int64_t kit = Article("KIT", {.Type = ENUtyparticle()->GetIntVal("FAB")});
  const int64_t nom = Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE, NOT_INDICE, NOT_DELETED, "
                          "NOT_SOC_ID, NOT_SIT_ID) VALUES (%d, 1, 'X', 0, '', 1, 1)",
                          {kit});
  Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, NOL_PCCHUTE, "
      "NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI, NOL_DELETED, NOL_FORFAIT, "
      "NOL_VAL, NOL_SOC_ID, NOL_SIT_ID) VALUES (%d, 1, %d, 2, 0, 0, 0, 0, 0, 1, 1, 0, '', '', '', 0, 1, 1)",
      {nom, Steel});
  Sql("UPDATE TBLligcomde SET CDL_NOT_ID=%d, CDL_ART_IDCH=%d WHERE CDL_ID=%d", {nom, kit, head});
  Sheet->TBLligcomde->Refresh();
  Dialogs.push_back({});
  AnswerYes();
  Sheet->BTNimportClick(nullptr);
  EXPECT_EQ(Questions.back(), "Confirmez-vous l'import dans ce chiffrage");
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDL_IDPAR=" + S(head) + " AND CDL_SCM_ID=" +
                S(Scm("CHF_SUM")) + " AND CDL_ART_ID=" + S(kit))
                .at(0)
                .at(0),
            "1");
  EXPECT_EQ(std::stod(Sel("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=" + S(head)).at(0).at(0)), before);
  // "Décliner" opens the variant's sheet.
  Sheet->BTNdeclinClick(nullptr);
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLtetcomde WHERE CDT_CODE='CH0001-1'").at(0).at(0), "1");
}

}  // namespace
}  // namespace mvtest
