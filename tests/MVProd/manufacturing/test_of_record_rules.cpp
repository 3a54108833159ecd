// The OF record's rules driven through a plain OF table with the boxes
// answered: the checks and numbering of a post, the structure rebuilt,
// copied or rescaled after it, the deletion refusals and the return to the
// net-requirement proposal, and the component and co-product checks.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFRecordRules.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvRefreshTargets.h"
#include "MVProd/shell/MvContext.h"
#include "ManufacturingTest.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtypcde();

namespace {

using namespace mvtest;

TEST(OFStructureStepTest, ThePostDecidesBetweenRebuildCopyAndRescale) {
  using S = TOFStructureStep;
  struct TCase {
    TOFPostFacts Facts;
    S Step;
  } cases[] = {
      {{.Insert = true}, S::Rebuild},
      {{.Duplicate = true, .DuplicateMode = "DT"}, S::Rebuild},
      {{.Duplicate = true, .DuplicateMode = "CP"}, S::Copy},
      {{.Duplicate = true, .DuplicateMode = "CP", .RoutingChanged = true}, S::Rebuild},
      {{.RoutingChanged = true}, S::Operations},
      {{.NomenclatureChanged = true}, S::Rebuild},
      {{.NomenclatureChanged = true, .RoutingChanged = true}, S::Rebuild},
      {{}, S::Rescale},
      {{.Insert = true, .Bought = true}, S::None},
  };
  for (const TCase& c : cases) EXPECT_EQ(c.Step, OFStructureStep(c.Facts)) << static_cast<int>(c.Step);
}

class OFRecordRules : public ManufacturingTest {
 protected:
  void Open(int64_t Id) { FTable->OpenQuery(mfg::Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {Id})); }
  // A new OF of article Art typed in and posted; its id (0 when refused).
  // Chosen, when given, runs on the new row before its post (what the
  // screen's lookups and option selection do).
  int64_t NewOf(int64_t Art, double Quantity, int64_t Supply = 16, const std::function<void()>& Chosen = {}) {
    Open(0);
    FTable->Insert();
    if (Chosen) Chosen();
    FTable->Field("CDL_ART_ID")->SetAsInt64(Art);
    FTable->Field("CDL_QTCOM")->SetAsDouble(Quantity);
    FTable->Field("CDL_TYPAPPRO")->SetAsInt64(Supply);
    FTable->Field("CDL_DATNEG")->SetAsDate(EncodeDate(2026, 12, 21));
    FTable->Post();
    return static_cast<int64_t>(FTable->LastPostID);
  }
  std::string Change(int64_t Of, const char* Column, double Value) {
    Open(Of);
    FTable->Edit();
    FTable->Field(Column)->SetAsDouble(Value);
    return Refusal([&] { FTable->Post(); });
  }
  int64_t Op(int64_t Of, int64_t Oper) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_QTCOM) VALUES (%d, %d, 10)", {Of, Oper});
  }
  void SetUp() override {
    ManufacturingTest::SetUp();
    FTable = std::make_unique<TKwCustomQuery>(nullptr);
    FRules = std::make_unique<TOFRecordRules>(*FTable);
  }
  // The table goes before the session does.
  void TearDown() override {
    if (FTable->State != dsBrowse && FTable->State != dsInactive) FTable->Cancel();
    FRules.reset();
    FTable.reset();
    ManufacturingTest::TearDown();
  }
  std::unique_ptr<TKwCustomQuery> FTable;
  std::unique_ptr<TOFRecordRules> FRules;
};

TEST_F(OFRecordRules, AQuantityIsCheckedAgainstWhatWasReceivedAndLaunched) {
  const int64_t art = Article("PF");
  EXPECT_EQ(Refusal([&] { NewOf(art, 0); }), "Quantité incorrecte");
  EXPECT_EQ(Refusal([&] { NewOf(art, -1); }), "Quantité incorrecte");
  EXPECT_EQ(Refusal([&] { NewOf(0, 5); }), "Code Article Obligatoire");
  std::vector<int64_t> variants;
  FRules->OpenVariants = [&](int64_t Article, int64_t OfId) {
    EXPECT_EQ(Article, art);
    variants.push_back(OfId);
  };
  const int64_t dec = NewOf(art, 0, 2048);
  EXPECT_GT(dec, 0) << "a variants OF may be saved without quantity";
  EXPECT_EQ(variants, (std::vector<int64_t>{dec})) << "its variant screen opened for the new OF";

  const int64_t of = NewOf(art, 20);
  OfChild(of, "SOF_LCT", 6);
  OfChild(of, "SOF_LCT", 4);
  EXPECT_EQ(Change(of, "CDL_QTCOM", 10), "");
  EXPECT_EQ(Change(of, "CDL_QTCOM", 9.99), "La quantité ne peut être inférieure à la quantité lancée (10)");
  Sql("UPDATE TBLligcomde SET CDL_QTLIV=12 WHERE CDL_ID=%d", {of});
  EXPECT_EQ(Change(of, "CDL_QTCOM", 11), "La quantité ne peut être inférieure à 12");
  EXPECT_EQ(Short(Cell("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {of})), "10");
}

TEST_F(OFRecordRules, TheFirstSaveNumbersTheOfAndGivesItOneHeader) {
  const int64_t art = Article("PF");
  const int before = Count("TBLtetcomde", "1=1");
  const int64_t group = Row("INSERT INTO TBLtetgroup (GPT_LIENID, GPT_PREFID) VALUES (77, 'OF_TMP')", {});
  const int64_t of = NewOf(art, 5, 16, [&] { FRules->OptionGroup = 77; });
  EXPECT_EQ(Lines(Format("SELECT GPT_LIENID=%d, GPT_PREFID FROM TBLtetgroup WHERE GPT_ID=%d", {of, group})),
            (std::vector<std::string>{"1|OF_OPT"}))
      << "the temporary option group chosen for the new row becomes the OF's";
  EXPECT_EQ(Cell("SELECT CDL_OPTION FROM TBLligcomde WHERE CDL_ID=%d", {of}), "X");
  const std::string code = Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of});
  EXPECT_EQ(code.substr(0, 2), "OF");
  EXPECT_EQ(code.size(), 9u);
  EXPECT_EQ(Lines(Format("SELECT CDT_CODE=%s, CDT_TYPCDE FROM TBLtetcomde WHERE CDT_ID=%d",
                         {"'" + code + "'", HeaderOf(of)})),
            (std::vector<std::string>{"1|16"}));
  EXPECT_EQ(Lines(Format("SELECT CDL_CDL_IDOF=CDL_ID, CDL_CDL_IDPAR=CDL_ID, CDL_ETATOF, CDL_QTOLD FROM TBLligcomde "
                         "WHERE CDL_ID=%d",
                         {of})),
            (std::vector<std::string>{"1|1|1|5"}))
      << "the root of its own tree";
  EXPECT_EQ(Change(of, "CDL_QTCOM", 7), "");
  EXPECT_EQ(Count("TBLtetcomde", "1=1"), before + 1) << "a second save makes no other header";
  EXPECT_EQ(Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of}), code);
  EXPECT_EQ(Short(Cell("SELECT CDL_QTOLD FROM TBLligcomde WHERE CDL_ID=%d", {of})), "5");
}

TEST_F(OFRecordRules, AListClosedBeforeThePostIsNoLongerRefreshed) {
  const int64_t art = Article("PF");
  int handle = 0;
  {
    TKwTable list(nullptr);
    list.OpenQuery(mfg::Sql("SELECT CDL_ID, CDL_CODE FROM TBLligcomde WHERE CDL_SCM_ID=%d", {PAR_I["SOF_TET"]}));
    TRefreshTarget target(list);
    handle = target.Handle();
    EXPECT_TRUE(RefreshTarget(handle));
  }
  FRules->OnRefreshCaller = [handle] { EXPECT_FALSE(RefreshTarget(handle)); };
  EXPECT_GT(NewOf(art, 3), 0);
  EXPECT_FALSE(RefreshTarget(0));
}

TEST_F(OFRecordRules, ANewNeedDateOffersToMoveTheSameOriginAndFreezingClearsThePlanning) {
  const int64_t art = Article("PF");
  const int64_t of = NewOf(art, 10), other = NewOf(art, 10);
  Sql("UPDATE TBLligcomde SET CDL_CODEORI='CV42' WHERE CDL_ID IN (%d, %d)", {of, other});
  const int64_t op = Op(of, 10);
  Sql("UPDATE TBLligof SET OFL_DEBPL='01/12/2026 08:00:00', OFL_MODIFPL='X' WHERE OFL_ID=%d", {op});
  Open(of);
  FTable->Edit();
  FTable->Field("CDL_DATNEG")->SetAsDate(EncodeDate(2026, 12, 28));
  FTable->Field("CDL_FIGE")->SetAsString("X");
  AnswerNo();
  FTable->Post();
  EXPECT_EQ(Questions, (std::vector<std::string>{"Voulez-vous décaler les OF ayant comme origine CV42"}));
  EXPECT_EQ(Cell("SELECT CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=%d", {other}), "20261221") << "\"Non\" moves nothing";
  EXPECT_EQ(Lines(Format("SELECT OFL_DEBPL, OFL_MODIFPL FROM TBLligof WHERE OFL_ID=%d", {op})),
            (std::vector<std::string>{"|"}));
}

TEST_F(OFRecordRules, ARoutingChangeRebuildsTheOperationsAndKeepsTheComponents) {
  const int64_t art = Article("PF"), part = Article("MP");
  const int64_t of = NewOf(art, 10);
  const int64_t op = Op(of, 10);
  const int64_t component = OfChild(of, "SOF_RES", 3, 0, 0, part);
  const int64_t routing = Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE) VALUES (%d, 1)", {art});
  Row("INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_NUMOP, GAL_RANG, GAL_DESI, GAL_TYPE, GAL_COEF, GAL_GRPARGID) "
      "VALUES (%d, 30, 3, 'Montage', 1, 1, 1)",
      {routing});
  EXPECT_EQ(Change(of, "CDL_GAT_ID", static_cast<double>(routing)), "");
  EXPECT_EQ(Count("TBLligof", "OFL_ID=" + std::to_string(op)), 0);
  EXPECT_EQ(Lines(Format("SELECT OFL_OPER FROM TBLligof WHERE OFL_CDL_IDOF=%d", {of})),
            (std::vector<std::string>{"30"}));
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(component)), 1);
}

TEST_F(OFRecordRules, ANomenclatureChangeAsksAndAPostThatFailsKeepsTheStructure) {
  const int64_t art = Article("PF"), part = Article("MP");
  const int64_t of = NewOf(art, 10);
  const int64_t header = HeaderOf(of);
  Op(of, 10);
  OfChild(of, "SOF_RES", 3, 0, 0, part);
  AnswerNo();
  EXPECT_NE(Change(of, "CDL_NOT_ID", 77), "");
  EXPECT_EQ(Cell("SELECT CDL_NOT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}), "0") << "\"Non\" saves nothing";
  EXPECT_EQ(Count("TBLligof", "OFL_CDL_IDOF=" + std::to_string(of)), 1);

  FRules->OnStructureChanged = [] { throw std::runtime_error("relecture en échec"); };
  AnswerYes();
  EXPECT_EQ(Change(of, "CDL_NOT_ID", 77), "relecture en échec");
  EXPECT_EQ(Cell("SELECT CDL_NOT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}), "0");
  EXPECT_EQ(Count("TBLligof", "OFL_CDL_IDOF=" + std::to_string(of)), 1) << "the structure as it was";
  EXPECT_EQ(Count("TBLligcomde", "CDL_SCM_ID<>0 AND CDL_CDL_IDOF=" + std::to_string(of)), 2);

  FRules->OnStructureChanged = nullptr;
  AnswerYes();
  EXPECT_EQ(Change(of, "CDL_NOT_ID", 77), "");
  EXPECT_EQ(Count("TBLligof", "OFL_CDL_IDOF=" + std::to_string(of)), 0) << "rebuilt from nothing";
  EXPECT_EQ(HeaderOf(of), header);
  EXPECT_EQ(Count("TBLtetcomde", "CDT_ID=" + std::to_string(header)), 1) << "the order header kept";
}

TEST_F(OFRecordRules, ADuplicateIsDecomposedAfreshOrReceivesTheCopiedStructure) {
  const int64_t art = Article("PF");
  const int64_t source = NewOf(art, 10);
  Op(source, 10);
  for (const char* mode : {"DT", "CP"}) {
    Param("OF_DUPMOD", mode);
    Open(source);
    ASSERT_TRUE(FTable->Duplicate());
    EXPECT_EQ(FTable->Field("CDL_CODE")->GetAsString(), "<en cours>");
    EXPECT_EQ(FTable->Field("CDL_CDT_ID")->GetAsInt64(), 0);
    FTable->Post();
    const int64_t copy = static_cast<int64_t>(FTable->LastPostID);
    ASSERT_NE(copy, source);
    EXPECT_NE(HeaderOf(copy), HeaderOf(source)) << mode;
    EXPECT_EQ(Count("TBLligof", "OFL_CDL_IDOF=" + std::to_string(copy)), std::string(mode) == "DT" ? 0 : 1)
        << mode;
  }
}

TEST_F(OFRecordRules, ALaunchedOfCannotBeDeletedAProposalsOfReturnsToTheProposal) {
  const int64_t art = Article("PF"), part = Article("MP");
  const int64_t launched = NewOf(art, 10);
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states::L, launched});
  Open(launched);
  EXPECT_EQ(Refusal([&] { FTable->Delete(); }), "Annulation refusée: OF en cours");
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d, CDL_TYPAPPRO=%d WHERE CDL_ID=%d",
      {states::D, static_cast<int64_t>(ENUtypappro()->GetIntVal("PCD")), launched});
  Open(launched);
  EXPECT_EQ(Refusal([&] { FTable->Delete(); }), "Annulation refusée: OF piloté par la commande");

  const int64_t proposal = Order({.Code = "CBN0000001", .Kind = ENUtypcde()->GetIntVal("JETON")});
  const int64_t of = NewOf(art, 10);
  const int64_t header = HeaderOf(of);
  Sql("UPDATE TBLtetcomde SET CDT_CDT_IDORI=%d WHERE CDT_ID=%d", {proposal, header});
  Op(of, 10);
  const int64_t need = OfChild(of, "SOF_RES", 3, 0, 0, part);
  AnswerYes();
  Open(of);
  EXPECT_ANY_THROW(FTable->Delete());
  const std::string code = Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of});
  EXPECT_EQ(code.substr(0, 3), "PRO");
  EXPECT_EQ(Lines(Format("SELECT CDL_SCM_ID=%d, CDL_CDT_ID=%d FROM TBLligcomde WHERE CDL_ID=%d",
                         {static_cast<int64_t>(PAR_I["CBN_OF"]), proposal, of})),
            (std::vector<std::string>{"1|1"}));
  EXPECT_EQ(Lines(Format("SELECT CDL_SCM_ID=%d, CDL_CDT_ID=%d, CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d",
                         {static_cast<int64_t>(PAR_I["CBN_BES"]), proposal, need})),
            (std::vector<std::string>{"1|1|" + code}));
  EXPECT_EQ(Count("TBLligof", "OFL_CDL_IDOF=" + std::to_string(of)), 0);
  EXPECT_EQ(Count("TBLtetcomde", "CDT_ID=" + std::to_string(header)), 0);
  EXPECT_NE(std::find(Boxes.begin(), Boxes.end(), "Proposition " + code + " réintégrée dans le CBN"), Boxes.end());

  const int64_t plain = NewOf(art, 4);
  const int64_t plainHeader = HeaderOf(plain);
  OfChild(plain, "SOF_RES", 3, 0, 0, part);
  Open(plain);
  FTable->Delete();
  EXPECT_EQ(Count("TBLligcomde", "CDL_CDL_IDOF=" + std::to_string(plain)), 0);
  EXPECT_EQ(Count("TBLtetcomde", "CDT_ID=" + std::to_string(plainHeader)), 0);
}

TEST_F(OFRecordRules, AComponentMovedServedOrAssignedCannotBeDeleted) {
  const int64_t art = Article("PF"), part = Article("MP");
  const int64_t of = Of(art);
  const int64_t served = OfChild(of, "SOF_RES", 3, 1, 0, part);
  const int64_t moved = OfChild(of, "SOF_RES", 3, 0, 0, part);
  Sql("INSERT INTO TBLligmove (MVL_CDL_ID, MVL_ART_ID, MVL_QTCOM) VALUES (%d, %d, 1)", {moved, part});
  const int64_t assigned = OfChild(of, "SOF_RES", 3, 0, 0, part);
  Sql("INSERT INTO TBLstotemp (STT_CDL_ID, STT_ART_ID) VALUES (%d, %d)", {assigned, part});
  const int64_t free = OfChild(of, "SOF_RES", 3, 0, 0, part);
  EXPECT_EQ(Refusal([&] { DeleteOFComponent(served); }), "Suppression impossible : besoin déjà servi");
  EXPECT_EQ(Refusal([&] { DeleteOFComponent(assigned); }), "Suppression impossible : affectation stock en cours");
  EXPECT_EQ(Refusal([&] { DeleteOFComponent(moved); }), "Suppression impossible : mouvements existants\n SOLDER LA LIGNE")
      << "moved even though nothing was served";
  AnswerNo();
  EXPECT_FALSE(DeleteOFComponent(free));
  AnswerYes();
  EXPECT_TRUE(DeleteOFComponent(free));
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(free)), 0);
  EXPECT_EQ(Refusal([] { CheckComponentAdd(true); }), "Opération refusé");
  EXPECT_EQ(Refusal([] { CheckComponentChange(0); }), "Opération refusée");
  Sql("UPDATE TBLligcomde SET CDL_ETAT=%d WHERE CDL_ID=%d", {states::SOL, moved});
  EXPECT_EQ(Refusal([&] { CheckComponentChange(moved); }), "Ligne soldée, modification interdite");
}

TEST_F(OFRecordRules, ANomenclatureChosenOffersItsRoutingAndLotQuantity) {
  const int64_t art = Article("PF");
  const int64_t routing = Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE) VALUES (%d, 4)", {art});
  const int64_t nomenclature =
      Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_GAT_ID, NOT_QTLOT) VALUES (%d, %d, 50)", {art, routing});
  const int64_t of = Of(art);
  Open(of);
  FTable->Edit();
  ApplyOFNomenclature(*FTable, nomenclature);
  EXPECT_EQ(Questions.size(), 1u) << "the lot quantity is offered only under OF_INITQTENOT";
  EXPECT_EQ(FTable->Field("CDL_GAT_ID")->GetAsInt64(), 0) << "\"Non\" keeps the routing";
  Param("OF_INITQTENOT", "O");
  AnswerYes();
  AnswerNo();
  ApplyOFNomenclature(*FTable, nomenclature);
  EXPECT_EQ(Questions.size(), 3u);
  EXPECT_EQ(FTable->Field("CDL_GAT_ID")->GetAsInt64(), routing);
  EXPECT_EQ(FTable->Field("CDL_QTCOM")->GetAsDouble(), 10);
  AnswerYes();
  ApplyOFNomenclature(*FTable, nomenclature);
  EXPECT_EQ(Questions.size(), 4u) << "the routing is the nomenclature's already";
  EXPECT_EQ(FTable->Field("CDL_QTCOM")->GetAsDouble(), 50);
  FTable->Cancel();
}

TEST_F(OFRecordRules, ANewCoProductTakesItsOfAndItsArticlesDefaults) {
  const int64_t art = Article("PF"), co = Article("CO");
  const int64_t of = Of(art);
  Open(of);
  TKwCustomQuery coproduct(nullptr);
  coproduct.OpenQuery(mfg::Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  coproduct.Insert();
  InitCoProduct(coproduct, *FTable);
  EXPECT_EQ(Refusal([&] { ApplyCoProductArticle(coproduct, *FTable); }), "Code article obligatoire");
  coproduct.Field("CDL_ART_ID")->SetAsInt64(co);
  ApplyCoProductArticle(coproduct, *FTable);
  coproduct.Field("CDL_QTCOM")->SetAsDouble(2);
  coproduct.Post();
  EXPECT_EQ(Lines(Format("SELECT CDL_CDL_IDOF=%d, CDL_CDT_ID=%d, CDL_TYPAPPRO, CDL_ETAT, CDL_CODE=%s FROM "
                         "TBLligcomde WHERE CDL_ID=%d",
                         {of, HeaderOf(of), "'" + FTable->Field("CDL_CODE")->GetAsString() + "'",
                          static_cast<int64_t>(coproduct.LastPostID)})),
            (std::vector<std::string>{"1|1|1024|" + std::to_string(states::FER) + "|1"}));
}

TEST_F(OFRecordRules, ACoProductChangeExportsTheDifferenceAndReopensATerminatedOf) {
  const int64_t art = Article("PF"), co = Article("CO");
  const int64_t of = Of(art, {.State = states::T});
  const int64_t coproduct = OfChild(of, "SOF_TET", 5, 0, 0, co);
  std::vector<std::string> exports;
  OFLineExports().Production = [&](const std::string&, const std::string& Article, const std::string&, double Q,
                                   double) { exports.push_back(Article + " " + std::to_string(static_cast<int>(Q))); };
  const bool link = MvLinkActive;
  MvLinkActive = true;
  CoProductChanged(of, coproduct, 3);
  MvLinkActive = link;
  OFLineExports().Production = nullptr;
  EXPECT_EQ(exports, (std::vector<std::string>{"CO 3"}));
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), states::R);
  Sql("UPDATE TBLligcomde SET CDL_QTLIV=1 WHERE CDL_ID=%d", {coproduct});
  EXPECT_EQ(Refusal([&] { CheckCoProductDeletable(coproduct); }), "Ligne déjà réceptionnée, annulation interdite");
}

}  // namespace
