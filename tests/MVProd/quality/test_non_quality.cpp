// Non-quality entries on the project's schema: the presets of each origin,
// the post's OF and component flag, the launch's closing check, the
// follow-up's criteria and its deferred recalculation tasks.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/quality/MvNonQuality.h"
#include "TavVcl/session/KwScheduler.h"
#include "platform/rtl/DateUtils.h"

namespace {

class NonQuality : public mvtest::BusinessTest {
 protected:
  // A failed test shows the boxes it raised (a refused statement's text).
  void TearDown() override {
    if (HasFailure())
      for (const std::string& box : Boxes) ADD_FAILURE() << "box: " << box;
    BusinessTest::TearDown();
  }
  // A new entry preset from Params and posted through PrepareNonQualityPost;
  // its columns of interest.
  std::vector<std::string> Entry(const std::string& Params, int64_t* Id = nullptr, bool* Changed = nullptr) {
    const TNonQualityOrigin o = NonQualityOriginOf(Params);
    auto e = Table("SELECT * FROM TBLqualite WHERE QUA_ID=%d", {0});
    e->Insert();
    PresetNonQualityEntry(*e, o);
    e->Field("QUA_QTCOM")->SetAsDouble(1);
    const bool changed = PrepareNonQualityPost(*e, o);
    if (Changed) *Changed = changed;
    e->Post();
    const int64_t id = static_cast<int64_t>(e->LastPostID);
    if (Id) *Id = id;
    return Cells(
        "SELECT QUA_ART_ID, QUA_COL_ID, QUA_OFA_ID, QUA_ZAT_ID, QUA_LIL_ID, QUA_MVL_ID, QUA_CDL_IDCO, "
        "QUA_CDL_IDOF, QUA_OFL_ID, QUA_PST_ID, QUA_SCM_ID, QUA_LOT_ID, QUA_COMPO, QUA_DATCRE IS NOT NULL FROM "
        "TBLqualite WHERE QUA_ID=%d",
        {id});
  }
  static std::vector<std::string> Expect(std::initializer_list<int64_t> Values, bool Component) {
    std::vector<std::string> out;
    for (int64_t v : Values) out.push_back(std::to_string(v));
    out.push_back(Component ? "X" : "");
    out.push_back("1");
    return out;
  }
};

TEST_F(NonQuality, ANewEntryTakesWhatItsOriginKnows) {
  const int64_t made = Article("PF"), other = Article("CP");
  const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_ART_ID) VALUES ('OF1', %d)", {made});
  const int64_t ofa = Row("INSERT INTO TBLsaisieof (OFA_COL_ID, OFA_ART_ID, OFA_CDL_IDOF, OFA_OFL_ID, OFA_PST_ID, "
                          "OFA_SCM_ID) VALUES (3, 0, %d, 4, 5, 6)",
                          {of});
  const int64_t ofaOther = Row("INSERT INTO TBLsaisieof (OFA_COL_ID, OFA_ART_ID, OFA_CDL_IDOF) VALUES (3, %d, %d)",
                               {other, of});
  const int64_t zat = Row("INSERT INTO TBLresat (ZAT_COL_ID, ZAT_ART_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_PST_ID, "
                          "ZAT_SCM_ID) VALUES (7, %d, %d, 8, 9, 10)",
                          {other, of});
  const int64_t lil =
      Row("INSERT INTO TBLliglistpre (LIL_ART_ID, LIL_CDL_ID, LIL_CDL_IDOF) VALUES (%d, 21, %d)", {other, of});
  const int64_t mvl = Row("INSERT INTO TBLligmove (MVL_ART_ID, MVL_CDL_ID, MVL_LOT_ID, MVL_SCM_ID) VALUES (%d, 31, "
                          "32, 33)",
                          {other});
  const int64_t lct = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_ART_ID) VALUES ('OF1', %d)", {made});
  // Columns: article, operator, activity, booking, prep line, movement,
  // order line, OF, operation, post, movement code, lot; component; date.
  // An activity entry without article takes the OF's, and is then a
  // component (differs from the entry's own empty article).
  EXPECT_EQ(Entry(Format("OfaID=%d;CdlIDOF=%d", {ofa, of})), Expect({made, 3, ofa, 0, 0, 0, 0, of, 4, 5, 6, 0}, true));
  EXPECT_EQ(Entry(Format("OfaID=%d;CdlIDOF=%d", {ofaOther, of})),
            Expect({other, 3, ofaOther, 0, 0, 0, 0, of, 0, 0, 0, 0}, false));
  EXPECT_EQ(Entry(Format("ZatID=%d;CdlIDOF=%d", {zat, of})), Expect({other, 7, 0, zat, 0, 0, 0, of, 8, 9, 10, 0}, false));
  // A preparation line: a component, the opener's movement code, the
  // line's own OF kept when the opener gives none.
  EXPECT_EQ(Entry(Format("ScmID=44;LilID=%d;MdmID=0;UniID=2", {lil})),
            Expect({other, 0, 0, 0, lil, 0, 21, of, 0, 0, 44, 0}, true));
  EXPECT_EQ(Entry(Format("MvlID=%d", {mvl})), Expect({other, 0, 0, 0, 0, mvl, 31, 0, 0, 0, 33, 32}, false));
  EXPECT_EQ(Entry(Format("From=LCT;CdlIDLct=%d;EtatOF=2;ScmID=55", {lct})),
            Expect({made, 0, 0, 0, 0, 0, lct, 0, 0, 0, 55, 0}, false));
  // Nothing to take from: only the OF of the post.
  const std::vector<std::string> none = Entry(Format("From=OF;CdlIDOF=%d", {of}));
  EXPECT_EQ(none.at(0), "0");
  EXPECT_EQ(none.at(7), std::to_string(of));
}

TEST_F(NonQuality, APostSaysWhetherItChangedQuantityOrDecision) {
  int64_t id = 0;
  bool changed = false;
  Entry("", &id, &changed);
  EXPECT_TRUE(changed);  // from nothing to 1
  auto e = Table("SELECT * FROM TBLqualite WHERE QUA_ID=%d", {id});
  const TNonQualityOrigin o;
  e->Edit();
  e->Field("QUA_QCA_ID")->SetAsInt64(3);
  EXPECT_FALSE(PrepareNonQualityPost(*e, o));
  e->Post();
  e->Edit();
  e->Field("QUA_QDC_ID")->SetAsInt64(2);
  EXPECT_TRUE(PrepareNonQualityPost(*e, o));
  e->Post();
  e->Edit();
  e->Field("QUA_QTCOM")->SetAsDouble(2.5);
  EXPECT_TRUE(PrepareNonQualityPost(*e, o));
  e->Post();
}

TEST_F(NonQuality, ALaunchClosesOnlyWhenItsEntriesTotalItsScrap) {
  const int64_t lct = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_QTREB) VALUES ('OF1', 2)", {});
  EXPECT_EQ(LaunchNonQualityRefusal(lct),
            "Vous devez saisir un total de non qualité (0) égal à la quantité de rebut sur le lancement (2)");
  Row("INSERT INTO TBLqualite (QUA_CDL_IDCO, QUA_QTCOM) VALUES (%d, 1.5)", {lct});
  const int64_t second = Row("INSERT INTO TBLqualite (QUA_CDL_IDCO, QUA_QTCOM) VALUES (%d, 1.5)", {lct});
  EXPECT_EQ(LaunchNonQualityRefusal(lct),
            "Vous devez saisir un total de non qualité (3) égal à la quantité de rebut sur le lancement (2)");
  Sql("UPDATE TBLqualite SET QUA_QTCOM=0.5 WHERE QUA_ID=%d", {second});
  EXPECT_EQ(LaunchNonQualityRefusal(lct), "");
}

TEST_F(NonQuality, TheFollowUpSelectsByRangesSwappedOrSingle) {
  auto entry = [&](const std::string& Of, const std::string& Art, const std::string& Date) {
    const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE) VALUES (%s)", {Of});
    return Row("INSERT INTO TBLqualite (QUA_CDL_IDOF, QUA_ART_ID, QUA_DATCRE) VALUES (%d, %d, %s)",
               {of, Article(Art), Date});
  };
  // The follow-up's statement names the codes of its joins.
  const std::string base =
      "SELECT * FROM (SELECT QUA_ID, QUA_DATCRE, OF1.CDL_CODE AS QUA_CDL_CODEOF, ART.ART_CODE AS QUA_ART_CODE, "
      "TIE.TIE_CODE AS QUA_TIE_CODE FROM TBLqualite LEFT JOIN TBLligcomde AS OF1 ON OF1.CDL_ID=QUA_CDL_IDOF "
      "LEFT JOIN TBLarticle AS ART ON ART.ART_ID=QUA_ART_ID LEFT JOIN TBLtiers AS TIE ON TIE.TIE_ID=QUA_TIE_ID) AS Q";
  const int64_t a = entry("OF1", "A", "20261201"), b = entry("OF2", "B", "20261202"),
                c = entry("OF3", "O'B", "20261203");
  auto select = [&](const TNonQualityCriteria& C) {
    const TSqlText where = NonQualityCondition(C);
    std::vector<int64_t> ids;
    for (const auto& row : Sel(base + (where.Empty() ? std::string() : " WHERE " + where.Str()) +
                               " ORDER BY QUA_DATCRE"))
      ids.push_back(std::stoll(row[0]));
    return ids;
  };
  using V = std::vector<int64_t>;
  EXPECT_EQ(select({.Of1 = "OF1", .Of2 = "OF2"}), (V{a, b}));
  EXPECT_EQ(select({.Of1 = "OF2", .Of2 = "OF1"}), (V{a, b}));
  EXPECT_EQ(select({.Of2 = "OF3"}), (V{c}));
  EXPECT_EQ(select({.Date1 = EncodeDate(2026, 12, 2)}), (V{b}));
  EXPECT_EQ(select({.Date1 = EncodeDate(2026, 12, 3), .Date2 = EncodeDate(2026, 12, 2)}), (V{b, c}));
  EXPECT_EQ(select({.Article1 = "O'B"}), (V{c}));
  EXPECT_EQ(select({.Article1 = "' OR '1'='1"}), (V{}));
  EXPECT_EQ(select({}), (V{a, b, c}));
  EXPECT_EQ(select({.Of1 = "OF1", .Of2 = "OF3", .Article1 = "B"}), (V{b}));
}

TEST_F(NonQuality, ChangedEntriesOfOneOfQueueOneTaskEachInOrder) {
  PAR_S.PutItem("USER_ID", "U0001");
  PAR_I.PutItem("SchedulerInterval", 0);
  SchedulerClock = [] { return EncodeDateTime(2026, 12, 18, 8, 5, 0, 0); };
  SetSchedulerProc([](const std::string&, const std::string&) {}, {"NQ CHANGE"});
  TChangedOFs changed;
  for (int64_t of : {12, 12, 7, 12, 0}) changed.Add(of);
  EXPECT_EQ(changed.Items(), (std::vector<int64_t>{12, 7}));
  QueueNonQualityTasks(changed.Items());
  EXPECT_EQ(Sel("SELECT TSK_ACTION, TSK_PARAM, TSK_DATDEB FROM TBLtask ORDER BY TSK_ID"),
            (tavtest::Rows{{"NQ CHANGE", "CdlIDOF=12", "20261218080503"}, {"NQ CHANGE", "CdlIDOF=7", "20261218080503"}}));
  // A client that runs no scheduler queues them through the database all the same.
  SetSchedulerProc(nullptr);
  Exec("DELETE FROM TBLtask");
  QueueNonQualityTasks({7});
  EXPECT_EQ(Sel("SELECT TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_USERID FROM TBLtask"),
            (tavtest::Rows{{"NQ CHANGE", "CdlIDOF=7", "20261218080503", "U0001"}}));
  SchedulerClock = nullptr;
}

}  // namespace
