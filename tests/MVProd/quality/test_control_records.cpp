// Control records on the project's schema: sample sizes, the copy of a
// routing, adding and removing pieces, the judgement of a measure and the
// result of a record, a record made by the shop-floor pages included.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/quality/MvControlRecords.h"

namespace {

// ENUctrlstat A P N, ENUctrlechant S P T, ENUcrtstat N E S, ENUctresult I C N, ENUctrltyp A M.
enum : int64_t { Active = 1, Expired = 2, NotValid = 4 };
enum : int64_t { Simple = 1, Proportional = 2, Total = 4 };
enum : int64_t { New = 1, Running = 2, Closed = 4 };
enum : int64_t { Undetermined = 1, Conforming = 2, NotConforming = 4 };
enum : int64_t { Attribute = 1, Measure = 2 };

class ControlRecords : public mvtest::BusinessTest {
 protected:
  // A failed test shows the boxes it raised (a refused statement's text).
  void TearDown() override {
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "box: " << box;
    BusinessTest::TearDown();
  }
  int64_t Routing(int64_t Status, int64_t Method = Simple, int Lot = 0, int Freq = 0) {
    return Row("INSERT INTO TBLctgamtet (CGT_CODE, CGT_STATUT, CGT_ECHANT, CGT_QTLOT, CGT_FREQ) VALUES (%s, %d, "
               "%d, %d, %d)",
               {"G" + std::to_string(++FCodes), Status, Method, Lot, Freq});
  }
  int64_t OpType(int64_t Type, int64_t Choices = 0) {
    return Row("INSERT INTO TBLcttypop (CTO_DESI1, CTO_TYPE, CTO_ENT_ID) VALUES (%s, %d, %d)",
               {"T" + std::to_string(++FCodes), Type, Choices});
  }
  int64_t Choice(int64_t Entity, const std::string& Label, int Value, int Rank) {
    return Row("INSERT INTO TBLenumeres (ENU_ENT_ID, ENU_DESI1, ENU_INT1, ENU_RANG) VALUES (%d, %s, %d, %d)",
               {Entity, Label, Value, Rank});
  }
  int64_t RoutingLine(int64_t Cgt, int NumOp, int64_t Type, double Nom = 10, double Min = 8, double Max = 12) {
    return Row("INSERT INTO TBLctgamlig (CGL_CGT_ID, CGL_NUMOP, CGL_CTO_ID, CGL_DESI1, CGL_REPPLAN, CGL_COTENOM, "
               "CGL_COTEMIN, CGL_COTEMAX) VALUES (%d, %d, %d, %s, 'R1', %g, %g, %g)",
               {Cgt, NumOp, Type, "Op " + std::to_string(NumOp), Nom, Min, Max});
  }
  int64_t Record(int64_t Cgt, int Pieces) {
    return Row("INSERT INTO TBLctreltet (CRT_NUMRC, CRT_CGT_ID, CRT_QTCTR, CRT_STAT, CRT_RESULTAT) VALUES "
               "(%s, %d, %d, 1, 1)",
               {"RC" + std::to_string(++FCodes), Cgt, Pieces});
  }
  void Param(const std::string& Code, const std::string& Value) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE=%s", {Code});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES (%s, 1, 1, %s, "
        "%s)",
        {Code, Value, Value});
  }
  // Every line's op number and piece numbers: "10:1,2,3|20:1,2,3".
  std::string Pieces(int64_t Crt) {
    std::string out;
    for (const auto& row :
         Sel(SqlFormat("SELECT CRL_NUMOP, CRL_ID FROM TBLctrellig WHERE CRL_CRT_ID=%d ORDER BY CRL_NUMOP", {Crt},
                       deMySql)
                 .Str())) {
      out += (out.empty() ? "" : "|") + row[0] + ":";
      std::string p;
      for (const auto& m : Sel("SELECT CRM_NUMPCE FROM TBLctrelmes WHERE CRM_CRL_ID=" + row[1] +
                               " ORDER BY CRM_NUMPCE"))
        p += (p.empty() ? "" : ",") + m[0];
      out += p;
    }
    return out;
  }
  int FCodes = 0;
  static int64_t IntOf(TKwCustomQuery& Q, const char* Column) {
    return std::stoll("0" + Q.Field(Column)->GetAsString());
  }
  int64_t Int(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return std::stoll(Cells(Fmt, Args).at(0)); }
  std::string Refusal(const std::function<void()>& Call) {
    try {
      Call();
      return "";
    } catch (const std::exception& e) {
      return Warnings.empty() ? e.what() : Warnings.back();
    }
  }
};

TEST_F(ControlRecords, TheSampleSizeFollowsTheMethodAndAnInactiveRoutingIsRefused) {
  struct Case {
    int64_t Method;
    int Lot, Freq;
    double Quantity;
    int Expected;
  } cases[] = {
      {Proportional, 5, 100, 250, 12}, {Proportional, 1, 3, 9, 3}, {Total, 0, 0, 7.9, 7}, {Simple, 4, 0, 250, 4},
      {Simple, 4, 0, 1, 4},            {Proportional, 5, 0, 7.5, 7},  // no frequency: every piece
      {0, 5, 10, 100, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalcControlSampleSize(Routing(Active, c.Method, c.Lot, c.Freq), c.Quantity), c.Expected)
        << c.Method << " " << c.Lot << "/" << c.Freq << " on " << c.Quantity;
  EXPECT_EQ(CalcControlSampleSize(999999, 10), 0);
  EXPECT_EQ(Refusal([&] { CalcControlSampleSize(Routing(Expired, Simple, 4), 10); }), "Gamme non active");
  EXPECT_EQ(Refusal([&] { CalcControlSampleSize(Routing(NotValid, Simple, 4), 10); }), "Gamme non active");
}

TEST_F(ControlRecords, AnArticleIsInspectedOnlyAgainstTheActiveRoutingOfItsRule) {
  const int64_t active = Routing(Active), expired = Routing(Expired);
  const int64_t ruleA = Row("INSERT INTO TBLregqualite (RQU_CODE, RQU_CGT_ID) VALUES ('RA', %d)", {active});
  const int64_t ruleE = Row("INSERT INTO TBLregqualite (RQU_CODE, RQU_CGT_ID) VALUES ('RE', %d)", {expired});
  const int64_t ruleNone = Row("INSERT INTO TBLregqualite (RQU_CODE, RQU_CGT_ID) VALUES ('RN', 0)", {});
  auto art = [&](const std::string& Code, int64_t Rule) {
    const int64_t id = Article(Code);
    Sql("UPDATE TBLarticle SET ART_RQU_ID=%d WHERE ART_ID=%d", {Rule, id});
    return id;
  };
  EXPECT_EQ(GetArticleControlRouting(art("A", ruleA)), active);
  EXPECT_EQ(GetArticleControlRouting(art("E", ruleE)), 0);
  EXPECT_EQ(GetArticleControlRouting(art("N", ruleNone)), 0);
  EXPECT_EQ(GetArticleControlRouting(art("Z", 0)), 0);
}

TEST_F(ControlRecords, ARecordCopiesItsRoutingAndItsPiecesAreAppendedAndRemovedFromTheLast) {
  const int64_t cgt = Routing(Active);
  const int64_t m = OpType(Measure);
  RoutingLine(cgt, 30, m);
  RoutingLine(cgt, 10, m, 5, 4, 6);
  RoutingLine(cgt, 20, m);
  const int64_t crt = Record(cgt, 4);
  auto header = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {crt});
  ASSERT_TRUE(CreateControlRecordLines(*header));
  EXPECT_EQ(Pieces(crt), "10:1,2,3,4|20:1,2,3,4|30:1,2,3,4");
  EXPECT_EQ(Cells("SELECT CRL_DESI1 FROM TBLctrellig WHERE CRL_CRT_ID=%d AND CRL_NUMOP=10", {crt}),
            std::vector<std::string>{"Op 10"});
  EXPECT_EQ(Cells("SELECT CRL_COTEMAX FROM TBLctrellig WHERE CRL_CRT_ID=%d AND CRL_NUMOP=10", {crt}).at(0).substr(0, 1),
            "6");

  AddControlRecordMeasures(*header, 2.7);
  EXPECT_EQ(Pieces(crt), "10:1,2,3,4,5,6|20:1,2,3,4,5,6|30:1,2,3,4,5,6");
  EXPECT_EQ(header->State, dsBrowse);
  EXPECT_EQ(Int("SELECT CRT_STAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}), Running);

  RemoveControlRecordMeasures(*header, 2);
  EXPECT_EQ(Pieces(crt), "10:1,2,3,4|20:1,2,3,4|30:1,2,3,4");
  EXPECT_EQ(Int("SELECT CRT_RESULTAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}), Undetermined);
  // More than a line holds empties it, no more.
  RemoveControlRecordMeasures(*header, 9);
  EXPECT_EQ(Pieces(crt), "10:|20:|30:");

  // No pieces: lines without measures, the result undetermined.
  const int64_t empty = Record(cgt, 0);
  auto h0 = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {empty});
  ASSERT_TRUE(CreateControlRecordLines(*h0));
  EXPECT_EQ(Pieces(empty), "10:|20:|30:");
  EXPECT_EQ(CalcControlRecordResult(empty), Undetermined);
  // A routing without lines makes none.
  auto h1 = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {Record(Routing(Active), 3)});
  EXPECT_FALSE(CreateControlRecordLines(*h1));
}

TEST_F(ControlRecords, AMeasureIsJudgedAgainstItsLimitsAndAChoiceByItsSign) {
  TControlLineLists band;
  band.Measured = true;
  band.Nominal = 10, band.Minimum = 8, band.Maximum = 12;
  struct Case {
    const char* Text;
    int Deviation;
    bool Conforms;
  } cases[] = {
      {"11", 50, true},    {"12", 100, true},    {"12.01", 100, false}, {"12,5", 125, false},
      {"9", -50, true},    {"7", -150, false},   {"10", 1, true},       {"8", -100, true},
      {"", 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MeasureDeviation(c.Text, band), c.Deviation) << c.Text;
    if (*c.Text) EXPECT_EQ(MeasureConforms(c.Text, band), c.Conforms) << c.Text;
  }
  // The percent as the figures are typed, not as their binary error
  // truncates it: 30 +/- 0.1.
  TControlLineLists tenth = band;
  tenth.Nominal = 30, tenth.Minimum = 29.9, tenth.Maximum = 30.1;
  for (const Case& c : std::initializer_list<Case>{{"30.02", 20, true},  {"30.04", 40, true},  {"30.25", 250, false},
                                                    {"29.98", -20, true}, {"29.93", -70, true}, {"30.1", 100, true},
                                                    {"30.0999", 99, true}})
    EXPECT_EQ(MeasureDeviation(c.Text, tenth), c.Deviation) << c.Text;
  // A side of zero width: beyond it is outside.
  TControlLineLists flat = band;
  flat.Maximum = 10;
  EXPECT_EQ(MeasureDeviation("10.5", flat), 101);
  EXPECT_FALSE(MeasureConforms("10.5", flat));
  EXPECT_EQ(ControlListTexts(band), (std::vector<std::string>{"NOMI=10", "MINI=8", "MAXI=12"}));

  // Choices from the type's enumeration, by rank.
  const int64_t cgt = Routing(Active);
  const int64_t att = OpType(Attribute, 77);
  Choice(77, "Rayé", -1, 2);
  Choice(77, "Bon", 0, 1);
  RoutingLine(cgt, 10, att);
  RoutingLine(cgt, 20, OpType(Measure), 10, 8, 12);
  RoutingLine(cgt, 30, 0);
  const int64_t crt = Record(cgt, 1);
  auto header = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {crt});
  CreateControlRecordLines(*header);
  auto line = [&](int Op) {
    return Int("SELECT CRL_ID FROM TBLctrellig WHERE CRL_CRT_ID=%d AND CRL_NUMOP=%d", {crt, Op});
  };
  const TControlLineLists choices = ControlLineLists(line(10));
  EXPECT_EQ(ControlListTexts(choices), (std::vector<std::string>{"Bon=0", "Rayé=-1"}));
  EXPECT_EQ(MeasureDeviation("Rayé", choices), -1);
  EXPECT_FALSE(MeasureConforms("Rayé", choices));
  EXPECT_EQ(MeasureDeviation("Bon", choices), 0);
  EXPECT_TRUE(MeasureConforms("Bon", choices));
  EXPECT_EQ(ControlListTexts(ControlLineLists(line(20))), ControlListTexts(band));
  EXPECT_TRUE(ControlListTexts(ControlLineLists(line(30))).empty());
  EXPECT_TRUE(ControlListTexts(ControlLineLists(999999)).empty());
}

TEST_F(ControlRecords, TheResultFollowsEverySavedMeasure) {
  const int64_t cgt = Routing(Active);
  RoutingLine(cgt, 10, OpType(Measure), 10, 8, 12);
  const int64_t crt = Record(cgt, 10);
  auto header = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {crt});
  CreateControlRecordLines(*header);
  const int64_t crl = Int("SELECT CRL_ID FROM TBLctrellig WHERE CRL_CRT_ID=%d", {crt});
  const TControlLineLists lists = ControlLineLists(crl);
  std::vector<TMeasureRow> rows = ControlLineMeasures(crl);
  ASSERT_EQ(rows.size(), 10u);
  EXPECT_EQ(rows[0].Date, "");  // not measured yet: no date
  // An empty row is not saved and leaves the record new.
  EXPECT_FALSE(SaveControlMeasure(crt, rows[0], lists));
  EXPECT_EQ(Int("SELECT CRT_STAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}), New);
  for (int i = 0; i < 9; ++i) {
    rows[i].Measure = "11";
    rows[i].Date = "18/12/2026";
    rows[i].Time = "08:05:00";
    rows[i].Notes = i == 0 ? "l'arête" : "";
    ASSERT_TRUE(SaveControlMeasure(crt, rows[i], lists));
  }
  EXPECT_EQ(Cells("SELECT CRT_STAT, CRT_RESULTAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}),
            (std::vector<std::string>{std::to_string(Running), std::to_string(Undetermined)}));
  // Texts stored as typed, the date as YYYYMMDD and read back.
  EXPECT_EQ(Cells("SELECT CRM_DATMES, CRM_NOTES, CRM_RESULT FROM TBLctrelmes WHERE CRM_ID=%d", {rows[0].Id}),
            (std::vector<std::string>{"20261218", "l'arête", std::to_string(Conforming)}));
  EXPECT_EQ(ControlLineMeasures(crl)[0].Date, "18/12/2026");
  rows[9].Measure = "12";
  SaveControlMeasure(crt, rows[9], lists);
  EXPECT_EQ(Int("SELECT CRT_RESULTAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}), Conforming);
  rows[9].Measure = "12.01";
  SaveControlMeasure(crt, rows[9], lists);
  EXPECT_EQ(Int("SELECT CRT_RESULTAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}), NotConforming);
  // By hand: no result computed; a new record still becomes En cours.
  Param("QUA_REGVALRC", "M");
  EXPECT_EQ(CalcControlRecordResult(crt), 0);
  const int64_t manual = Record(cgt, 1);
  auto hm = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {manual});
  CreateControlRecordLines(*hm);
  const int64_t ml = Int("SELECT CRL_ID FROM TBLctrellig WHERE CRL_CRT_ID=%d", {manual});
  TMeasureRow r = ControlLineMeasures(ml).at(0);
  r.Measure = "7";
  SaveControlMeasure(manual, r, lists);
  EXPECT_EQ(Cells("SELECT CRT_STAT, CRT_RESULTAT FROM TBLctreltet WHERE CRT_ID=%d", {manual}),
            (std::vector<std::string>{std::to_string(Running), std::to_string(Undetermined)}));
  Param("QUA_REGVALRC", "X");
  EXPECT_EQ(CalcControlRecordResult(crt), Undetermined);
}

// The shop-floor pages write the record En cours with its lines and
// measures (results filled); the desktop reads and judges the same rows.
TEST_F(ControlRecords, ARecordMadeOnTheShopFloorIsJudgedOnTheDesktop) {
  const int64_t cgt = Routing(Active);
  const int64_t m = OpType(Measure);
  const int64_t cgl = RoutingLine(cgt, 10, m, 10, 8, 12);
  const int64_t crt = Row("INSERT INTO TBLctreltet (CRT_NUMRC, CRT_CGT_ID, CRT_QTCTR, CRT_STAT) VALUES "
                          "('RC0000002', %d, 2, %d)",
                          {cgt, Running});
  const int64_t crl = Row("INSERT INTO TBLctrellig (CRL_CRT_ID, CRL_CGL_ID, CRL_NUMOP, CRL_CTO_ID, CRL_COTENOM, "
                          "CRL_COTEMIN, CRL_COTEMAX) VALUES (%d, %d, 10, %d, 10, 8, 12)",
                          {crt, cgl, m});
  Row("INSERT INTO TBLctrelmes (CRM_CRL_ID, CRM_NUMPCE, CRM_MESURE, CRM_RESULT) VALUES (%d, 1, '9', %d)",
      {crl, Conforming});
  const int64_t second =
      Row("INSERT INTO TBLctrelmes (CRM_CRL_ID, CRM_NUMPCE, CRM_MESURE) VALUES (%d, 2, '')", {crl});
  EXPECT_EQ(CalcControlRecordResult(crt), Undetermined);
  std::vector<TMeasureRow> rows = ControlLineMeasures(crl);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].Id, second);
  rows[1].Measure = "13";
  SaveControlMeasure(crt, rows[1], ControlLineLists(crl));
  EXPECT_EQ(Int("SELECT CRT_RESULTAT FROM TBLctreltet WHERE CRT_ID=%d", {crt}), NotConforming);
}

TEST_F(ControlRecords, ThePostOfAHeaderChecksItsRoutingAsksBeforeClosingAndFollowsItsQuantity) {
  const int64_t cgt = Routing(Active);
  RoutingLine(cgt, 10, OpType(Measure));
  RoutingLine(cgt, 20, OpType(Measure));
  // A new record: its number, status and result; refused without routing.
  auto fresh = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {0});
  fresh->Insert();
  InitNewControlRecord(*fresh);
  EXPECT_EQ(fresh->Field("CRT_NUMRC")->GetAsString().substr(0, 2), "RC");
  EXPECT_EQ(fresh->Field("CRT_NUMRC")->GetAsString().size(), 9u);
  EXPECT_EQ(IntOf(*fresh, "CRT_STAT"), New);
  EXPECT_EQ(IntOf(*fresh, "CRT_RESULTAT"), Undetermined);
  EXPECT_EQ(Refusal([&] { BeforeControlRecordPost(*fresh); }), "Gamme obligatoire");
  fresh->Cancel();

  const int64_t crt = Record(cgt, 4);
  auto header = Table("SELECT * FROM TBLctreltet WHERE CRT_ID=%d", {crt});
  CreateControlRecordLines(*header);
  auto post = [&](int Pieces) {
    header->Edit();
    header->Field("CRT_QTCTR")->SetAsDouble(Pieces);
    BeforeControlRecordPost(*header);
    header->Post();
  };
  post(6);
  EXPECT_EQ(Pieces(crt), "10:1,2,3,4,5,6|20:1,2,3,4,5,6");
  AnswerNo();
  EXPECT_NE(Refusal([&] { post(4); }), "");
  header->Cancel();
  EXPECT_EQ(Pieces(crt), "10:1,2,3,4,5,6|20:1,2,3,4,5,6");
  EXPECT_EQ(Questions.back(),
            "Attention en diminuant la quantité contrôlée de ce relevé\nVous allez supprimer des résultats de contrôle "
            "(les 2 derniers)\nConfirmez-vous cette modification?");
  AnswerYes();
  post(4);
  EXPECT_EQ(Pieces(crt), "10:1,2,3,4|20:1,2,3,4");
  EXPECT_EQ(Int("SELECT CRT_QTCTR FROM TBLctreltet WHERE CRT_ID=%d", {crt}), 4);

  // Closing undetermined: asked first; No leaves the measures as they were.
  header->Edit();
  header->Field("CRT_STAT")->SetAsInt64(Closed);
  header->Field("CRT_QTCTR")->SetAsDouble(2);
  AnswerNo();
  EXPECT_NE(Refusal([&] { BeforeControlRecordPost(*header); }), "");
  EXPECT_EQ(Questions.back().substr(0, 40), "ATTENTION, vous allez solder un RC dont ");
  EXPECT_EQ(Pieces(crt), "10:1,2,3,4|20:1,2,3,4");
  header->Cancel();
  // An operation of another OF is cleared.
  const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE) VALUES ('OF9')", {});
  const int64_t ofl = Row("INSERT INTO TBLligof (OFL_CDL_IDOF) VALUES (%d)", {of + 1000});
  header->Edit();
  header->Field("CRT_CDL_IDOF")->SetAsInt64(of);
  header->Field("CRT_OFL_ID")->SetAsInt64(ofl);
  BeforeControlRecordPost(*header);
  EXPECT_EQ(IntOf(*header, "CRT_OFL_ID"), 0);
  header->Cancel();
}

}  // namespace
