// The multi-OF launch: the OF code range (in order, reversed, one bound,
// none, a code holding quotes), the declared OFs due by the date or the OFs
// already tied to the group, the tools' restriction messages, and the
// screen storing a reversed range swapped, keeping the memo and handing
// the kept OFs to the draft movement entry.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvMultiOFLaunch.h"
#include "MVProd/manufacturing/UFRMlctmultiof.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/stock/UCODbrouillard.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"

namespace {

using namespace mvtest;

class MultiOFLaunch : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    FArt = Article("PF", {.Type = 2});
    for (int i = 1; i <= 4; ++i) FOfs.push_back(Declared("OF10" + std::to_string(i), Date()));
    Declared("OF105", Date(), states::L);
    Declared("OF106", Date() + 10);
    FLit = PrepList("SOF_CSTK");
    Sql("UPDATE TBLtetlistpre SET LIT_TYPE=2, LIT_DATNEG=%s WHERE LIT_ID=%d", {FormatDateTime("yyyymmdd", Date()), FLit});
  }
  int64_t Declared(const std::string& Code, TDateTime Due, int64_t State = states::D) {
    const int64_t of = Of(FArt, {.State = State});
    Sql("UPDATE TBLligcomde SET CDL_CODE=%s, CDL_DATNEG=%s WHERE CDL_ID=%d",
        {Code, FormatDateTime("yyyymmdd", Due), of});
    return of;
  }
  std::vector<int64_t> Kept(const std::string& First, const std::string& Last) {
    return SelectMultiOFLaunch(FLit, Date(), OrderOFCodeRange(First, Last)).Kept;
  }
  std::vector<int64_t> Ofs(std::initializer_list<int> Numbers) {
    std::vector<int64_t> out;
    for (int n : Numbers) out.push_back(FOfs[n - 1]);
    return out;
  }
  // A tool of article Code whose restriction for the launch refuses (or only warns).
  int64_t Tool(const std::string& Code, bool Refuses) {
    const int64_t set = 700 + static_cast<int64_t>(++FSets);
    Sql("INSERT INTO TBLrestrict (RTC_RTJ_ID, RTC_SCM_ID, RTC_CANCEL, RTC_DESI, RTC_MESSAGE) VALUES (%d, %d, %s, "
        "%s, 'Outil en révision')",
        {set, Scm("SOF_LCT"), Refuses ? "X" : "", "Restriction " + Code});
    const int64_t art = Article(Code);
    Sql("UPDATE TBLarticle SET ART_RTJ_ID=%d WHERE ART_ID=%d", {set, art});
    return art;
  }
  int64_t FArt = 0, FLit = 0;
  int FSets = 0;
  std::vector<int64_t> FOfs;
};

TEST_F(MultiOFLaunch, TheCodeRangeInOrderReversedOneBoundOrNone) {
  EXPECT_EQ(Kept("OF102", "OF103"), Ofs({2, 3}));
  const TOFCodeRange reversed = OrderOFCodeRange(" OF103 ", "OF102");
  EXPECT_TRUE(reversed.Swapped);
  EXPECT_EQ(reversed.First, "OF102");
  EXPECT_EQ(Kept("OF103", "OF102"), Ofs({2, 3}));
  EXPECT_EQ(Kept("", "OF102"), Ofs({1, 2})) << "only the last bound";
  EXPECT_EQ(Kept("OF103", ""), Ofs({3, 4})) << "only the first bound";
  EXPECT_EQ(Kept("", ""), Ofs({1, 2, 3, 4})) << "no bound: every declared OF due by the date";
  EXPECT_TRUE(OFCodeRangeClause("CDL_CODE", OrderOFCodeRange("", "")).Str().empty());
  // A code holding quotes is a value: it selects nothing else.
  const std::string quoted = "OF101\" OR \"1\"=\"1";
  EXPECT_EQ(Refusal([&] { Kept(quoted, quoted); }), "Aucune commande trouvée");
  EXPECT_EQ(Refusal([&] { Kept("ZZ", ""); }), "Aucune commande trouvée");
}

TEST_F(MultiOFLaunch, AGroupTiedToLinesIsLaunchedAgainOnTheSameOFs) {
  const int64_t part = Article("VIS");
  const int64_t comp = OfChild(FOfs[3], "SOF_RES", 5, 0, 0, part);
  PrepLine(FLit, comp, part, 5);
  EXPECT_EQ(Kept("OF101", "OF102"), Ofs({4})) << "whatever the new range";
  EXPECT_EQ(Kept("ZZ", ""), Ofs({4}));
}

TEST_F(MultiOFLaunch, ToolRestrictionsGiveOneMemoLinePerOFAndMessage) {
  const int64_t blocked = Tool("MOULE", true), warned = Tool("GABARIT", false);
  for (int n : {1, 2}) OfChild(FOfs[n - 1], "SOF_OUT", 1, 0, 0, blocked);
  // The third OF's two tools warn with the same message: one line; the
  // blocking tool after them stops the check.
  for (int64_t art : {warned, warned, blocked}) OfChild(FOfs[2], "SOF_OUT", 1, 0, 0, art);
  const TMultiOFSelection s = SelectMultiOFLaunch(FLit, Date(), OrderOFCodeRange("", ""));
  EXPECT_EQ(s.Kept, Ofs({4}));
  EXPECT_EQ(s.Messages, (std::vector<std::string>{"OF101 : Restriction MOULE  Outil en révision",
                                                  "OF102 : Restriction MOULE  Outil en révision",
                                                  "OF103 : Restriction GABARIT  Outil en révision",
                                                  "OF103 : Restriction MOULE  Outil en révision"}));
}

TEST_F(MultiOFLaunch, TheScreenStoresTheRangeSwappedKeepsTheMemoAndOpensTheDraftEntry) {
  const int64_t blocked = Tool("MOULE", true);
  OfChild(FOfs[1], "SOF_OUT", 1, 0, 0, blocked);
  auto* f = dynamic_cast<TFRMlctmultiof*>(OpenForm("FRMlctmultiof", "Modal=False;Filter=LIT_ID=0", ';'));
  ASSERT_TRUE(f);
  f->Show();
  EXPECT_EQ(f->Caption(), "Lancement multi OF");
  std::vector<std::string> opened;
  f->DraftEntry = [&](const std::string& Params) { opened.push_back(Params); };
  EXPECT_EQ(f->TBLtetlistpre->GetReccount(), 1) << "the opener's filter gives way to the groups'";
  TKwTable& t = *f->TBLtetlistpre;
  ASSERT_TRUE(t.Edit());
  t.Field("LIT_CDL_ID1")->SetAsInt64(FOfs[2]);
  t.Field("LIT_CDL_ID2")->SetAsInt64(FOfs[0]);
  t.Post();
  t.ReRead();
  EXPECT_EQ(t.Field("LIT_CDL_CODE1")->GetAsString(), "OF103");
  f->LaunchOfs();
  EXPECT_EQ(Lines(Format("SELECT LIT_CDL_ID1=%d, LIT_CDL_ID2=%d FROM TBLtetlistpre WHERE LIT_ID=%d",
                         {FOfs[0], FOfs[2], FLit})),
            (std::vector<std::string>{"1|1"}));
  t.ReRead();
  EXPECT_EQ(t.Field("LIT_MEMO")->GetAsString(), "OF102 : Restriction MOULE  Outil en révision");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], "Modal=True;Mode=OF_GROUPES;ScmID=" + std::to_string(Scm("SOF_CSTK")) + ";CdlIDs=" +
                           std::to_string(FOfs[0]) + "," + std::to_string(FOfs[2]) + ";LitID=" + std::to_string(FLit));
  RenderToPng(f, Shot("multi-of-launch-memo.png"));
  // Every OF refused: the memo is kept, the draft entry not opened.
  ASSERT_TRUE(t.Edit());
  t.Field("LIT_CDL_ID1")->SetAsInt64(FOfs[1]);
  t.Field("LIT_CDL_ID2")->SetAsInt64(FOfs[1]);
  t.Post();
  t.ReRead();
  ASSERT_TRUE(t.Edit());
  t.Field("LIT_MEMO")->SetAsString("");
  t.Post();
  f->LaunchOfs();
  EXPECT_EQ(opened.size(), 1u);
  t.ReRead();
  EXPECT_EQ(t.Field("LIT_MEMO")->GetAsString(), "OF102 : Restriction MOULE  Outil en révision");
  delete f;
}

TEST_F(MultiOFLaunch, TheDraftEntryGathersTheKeptOFsComponentsIntoTheGroup) {
  const int64_t part = Article("VIS");
  std::vector<int64_t> components;
  for (int n : {1, 3}) {
    components.push_back(OfChild(FOfs[n - 1], "SOF_RES", 4, 0, 0, part));
    Sql("UPDATE TBLligcomde SET CDL_CONSO=1, CDL_ART_ID=%d WHERE CDL_ID=%d", {part, components.back()});
  }
  const int lists = Count("TBLtetlistpre", "1=1");
  const std::string ids = std::to_string(FOfs[0]) + "," + std::to_string(FOfs[2]);
  EXPECT_EQ(BuildGroupedOFDraftList(FLit, Scm("SOF_CSTK"), ids), FLit);
  EXPECT_EQ(Lines(Format("SELECT LIL_CDL_ID FROM TBLliglistpre WHERE LIL_LIT_ID=%d ORDER BY LIL_CDL_ID", {FLit})),
            (std::vector<std::string>{std::to_string(components[0]), std::to_string(components[1])}));
  EXPECT_EQ(Count("TBLtetlistpre", "1=1"), lists) << "no list of an OF's own left behind";
  // Opened again, the group keeps its lines; launched again, the same OFs.
  EXPECT_EQ(BuildGroupedOFDraftList(FLit, Scm("SOF_CSTK"), std::to_string(FOfs[1])), FLit);
  EXPECT_EQ(Count("TBLliglistpre", "LIL_LIT_ID=" + std::to_string(FLit)), 2);
  EXPECT_EQ(Kept("OF102", "OF102"), Ofs({1, 3}));
}

}  // namespace
