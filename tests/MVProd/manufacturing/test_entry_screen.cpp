// The progress-entry screen offscreen: what a new entry carries over by
// OFA_INITCOL, a duplicate keeping its own values but the day, the OF pick
// filling the entry, the operation pick limited to the OF, the list period,
// the configured extra fields, "NQ" taking the quality records' scrap, and
// "ReadOnly".
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvEntryPosting.h"
#include "MVProd/manufacturing/UFRMchoixligof.h"
#include "MVProd/manufacturing/UFRMsaisieof.h"
#include "MVProd/shell/MvContext.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUoptable();

namespace {

using namespace mvtest;

class EntryScreen : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    FPost = Row("INSERT INTO TBLposte (PST_CODE, PST_DESI) VALUES ('P1', 'Tour')", {});
    FOperator = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_DESI, COL_TIE_ID) VALUES ('OP1', 'Jean', 0)", {});
    FOf = Of(Article("PF"), {.Ordered = 20, .State = states::L});
    FLaunch = OfChild(FOf, "SOF_LCT", 20);
    FOp = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM, OFL_COEF, OFL_PST_ID, OFL_DESI) "
              "VALUES (%d, 10, 1, 20, 1, %d, 'Tournage')",
              {FOf, FPost});
  }
  void TearDown() override {
    if (F) {
      if (F->TBLsaisieof->State != dsBrowse && F->TBLsaisieof->State != dsInactive) F->TBLsaisieof->Cancel();
      delete F;
    }
    ManufacturingTest::TearDown();
  }
  TFRMsaisieof* Open(const std::string& Params = "Modal=False") {
    F = dynamic_cast<TFRMsaisieof*>(OpenForm("FRMsaisieof", Params, ';'));
    if (F) F->Show();
    return F;
  }
  // A new entry of Quantity typed and posted on the fixture's operation.
  void Post(double Quantity, TDateTime Day) {
    TKwTable& e = *F->TBLsaisieof;
    ASSERT_TRUE(e.Insert());
    e.Field("OFA_SCM_ID")->SetAsInt64(Scm("ATE_FAB"));
    e.Field("OFA_COL_ID")->SetAsInt64(FOperator);
    e.Field("OFA_CDL_IDOF")->SetAsInt64(FOf);
    e.Field("OFA_OFL_ID")->SetAsInt64(FOp);
    e.Field("OFA_CDL_IDLCT")->SetAsInt64(FLaunch);
    e.Field("OFA_PST_ID")->SetAsInt64(FPost);
    e.Field("OFA_QTCOM")->SetAsDouble(Quantity);
    e.Field("OFA_DATCRE")->SetAsDate(Day);
    EXPECT_EQ(Refusal([&] { e.Post(); }), "");
  }
  std::string Carried() {
    TKwTable& e = *F->TBLsaisieof;
    return e.Field("OFA_CODE")->GetAsString() + "|" + std::to_string(e.Field("OFA_SCM_ID")->GetAsInt64()) + "|" +
           std::to_string(e.Field("OFA_COL_ID")->GetAsInt64()) + "|" +
           FormatDateTime("yyyymmdd", e.Field("OFA_DATCRE")->GetAsDateTime());
  }
  int64_t FPost = 0, FOperator = 0, FOf = 0, FLaunch = 0, FOp = 0;
  TFRMsaisieof* F = nullptr;
};

TEST_F(EntryScreen, ANewEntryCarriesOverTheLastKindOperatorAndDayByTheParameter) {
  ASSERT_TRUE(Open());
  EXPECT_EQ(F->Caption(), "Avancement");
  const TDateTime day = Date() - 3;
  const std::string fab = std::to_string(Scm("ATE_FAB")), op = std::to_string(FOperator);
  Post(4, day);
  // "S" (the default): kind, operator and day.
  ASSERT_TRUE(F->TBLsaisieof->Insert());
  EXPECT_EQ(Carried(), "<En Cours>|" + fab + "|" + op + "|" + FormatDateTime("yyyymmdd", day));
  RenderToPng(F, Shot("progress-entry-new.png"));
  F->TBLsaisieof->Cancel();
  // "N": kind and day only.
  Param("OFA_INITCOL", "N");
  ASSERT_TRUE(F->TBLsaisieof->Insert());
  EXPECT_EQ(Carried(), "<En Cours>|" + fab + "|0|" + FormatDateTime("yyyymmdd", day));
  F->TBLsaisieof->Cancel();
  // A duplicate keeps its own kind and operator, takes the day.
  Param("OFA_INITCOL", "S");
  const int64_t other = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_TIE_ID) VALUES ('OP2', 0)", {});
  F->Rules().Last = {Scm("ATE_PRE"), other, day - 1};
  ASSERT_TRUE(F->TBLsaisieof->Duplicate());
  EXPECT_EQ(Carried(), "<En Cours>|" + fab + "|" + op + "|" + FormatDateTime("yyyymmdd", day - 1));
  F->TBLsaisieof->Cancel();
}

TEST_F(EntryScreen, TheOFPickFillsTheEntryAndTheOperationPickShowsOnlyItsOperations) {
  const int64_t otherOf = Of(Article("PF2"), {.State = states::L});
  Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM) VALUES (%d, 10, 1, 5)", {otherOf});
  Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM) VALUES (%d, 20, 2, 20)", {FOf});
  Sql("UPDATE TBLligcomde SET CDL_COL_ID=%d WHERE CDL_ID=%d", {FOperator, FOf});
  Param("OFA_INITCOL", "O");
  Param("OFA_INITQTE", "OF");
  ASSERT_TRUE(Open());
  TKwTable& e = *F->TBLsaisieof;
  ASSERT_TRUE(e.Insert());
  EXPECT_EQ(F->OperationPickParams(), "Filter=OFL_CDL_IDOF=0;F4Filter=OFL_CDL_IDOF=0");
  e.Field("OFA_CDL_IDOF")->SetAsInt64(FOf);
  F->OFPicked();
  EXPECT_EQ(e.Field("OFA_ART_ID")->GetAsInt64(),
            IntCell("SELECT CDL_ART_ID FROM TBLligcomde WHERE CDL_ID=%d", {FOf}));
  EXPECT_EQ(e.Field("OFA_COL_ID")->GetAsInt64(), FOperator);
  EXPECT_EQ(e.Field("OFA_CDL_IDLCT")->GetAsInt64(), FLaunch);
  EXPECT_EQ(e.Field("OFA_QTCOM")->GetAsDouble(), 20);
  EXPECT_EQ(F->LaunchPickParams(), "Mode=SEL_LANCEMENT;Filter=CDL_CDL_IDOF=" + std::to_string(FOf) +
                                       " AND CDL_SCM_ID=" + std::to_string(Scm("SOF_LCT")));
  // The operation picker opened as the lookup opens it lists the OF's two operations.
  auto* pick = dynamic_cast<TFRMchoixligof*>(OpenForm("FRMchoixligof", "Modal=False;" + F->OperationPickParams(), ';'));
  ASSERT_TRUE(pick);
  pick->Show();
  EXPECT_EQ(pick->TBLligof->GetReccount(), 2);
  delete pick;
  e.Field("OFA_OFL_ID")->SetAsInt64(FOp);
  F->OperationPicked();
  EXPECT_EQ(e.Field("OFA_PST_ID")->GetAsInt64(), FPost);
  EXPECT_EQ(e.Field("OFA_COL_ID")->GetAsInt64(), 0) << "under O the operation's operator, none here";
  // The time text is read on leaving the field.
  e.Field("OFA_TPEDIT")->SetAsString("8:00 12:30");
  F->TimeTextLeft();
  EXPECT_EQ(e.Field("OFA_TPPASS")->GetAsDouble(), 4.5);
  EXPECT_EQ(e.Field("OFA_TPEDIT")->GetAsString(), "08:00 12:30");
  e.Cancel();
}

TEST_F(EntryScreen, TheListPeriodTheExtraFieldsAndReadOnly) {
  for (int back : {0, 31, 32})
    Sql("INSERT INTO TBLsaisieof (OFA_CODE, OFA_DATCRE, OFA_QTCOM) VALUES (%s, %s, 1)",
        {"E" + std::to_string(back), FormatDateTime("yyyymmdd", Date() - back)});
  Sql("INSERT INTO TBLchamppar (CPP_OPTABLE, CPP_CHAMP, CPP_DESI1, CPP_VISIBLE, CPP_LIGN, CPP_COLO) VALUES (%d, "
      "'oaz_num02', 'Température', 'X', 1, 1)",
      {ENUoptable()->GetIntVal("OFA")});
  ASSERT_TRUE(Open());
  EXPECT_EQ(F->TBLsaisieof->GetReccount(), 2) << "31 days back kept, 32 not";
  F->RDBtous->SetChecked(true);
  F->RDB30j->SetChecked(false);
  EXPECT_EQ(F->TBLsaisieof->GetReccount(), 3);
  auto* shown = dynamic_cast<TKwDbEdit*>(F->FindComponent("DBEoaz_num02"));
  auto* hidden = dynamic_cast<TKwDbEdit*>(F->FindComponent("DBEoaz_car01"));
  ASSERT_TRUE(shown && hidden);
  EXPECT_TRUE(shown->Visible());
  EXPECT_EQ(shown->Caption(), "Température");
  EXPECT_FALSE(hidden->Visible());
  delete F;
  F = nullptr;
  ASSERT_TRUE(Open("Modal=False;ReadOnly=X"));
  EXPECT_TRUE(F->ReadOnlyMode());
  EXPECT_FALSE(F->TBLsaisieof->Insert());
}

TEST_F(EntryScreen, NonQualityTakesTheQualityRecordsScrap) {
  ASSERT_TRUE(Open());
  Post(10, Date());
  const int64_t id = static_cast<int64_t>(F->TBLsaisieof->GetID());
  std::string asked;
  F->QualityEntry = [&](const std::string& Params) {
    asked = Params;
    for (int q : {2, 3}) Sql("INSERT INTO TBLqualite (QUA_OFA_ID, QUA_QTCOM) VALUES (%d, %d)", {id, q});
  };
  F->NonQualityClick();
  EXPECT_EQ(asked, "Modal=True;Visible=True;OfaID=" + std::to_string(id) + ";CdlIDOF=" + std::to_string(FOf) +
                       ";Filter=QUA_OFA_ID=" + std::to_string(id));
  EXPECT_EQ(Lines(Format("SELECT OFA_QTREB, OFA_NQ FROM TBLsaisieof WHERE OFA_ID=%d", {id})).at(0), "5|X");
  // The scrap went to the operation with the post.
  EXPECT_EQ(Lines(Format("SELECT OFL_QTREC, OFL_QTREB FROM TBLligof WHERE OFL_ID=%d", {FOp})).at(0), "5|5");
  RenderToPng(F, Shot("progress-entry-screen.png"));
  // "Voir OF": the OF's record screen, positioned on it.
  F->ShowOF();
  TForm* record = nullptr;
  const std::string caption = "Fiche OF : " + Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {FOf});
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Caption() == caption) record = Screen->Forms(i);
  ASSERT_TRUE(record) << caption;
  auto* ofTable = dynamic_cast<TKwTable*>(record->FindComponent("TBLligcomde"));
  ASSERT_TRUE(ofTable);
  EXPECT_EQ(static_cast<int64_t>(ofTable->GetID()), FOf);
  delete record;
  // Another workstation holding the entry: its holder is named, nothing else happens.
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  TKwCustomQuery held(nullptr);
  held.Session = &other;
  held.OpenQuery(SqlFormat("SELECT * FROM TBLsaisieof WHERE OFA_ID=%d", {id}, SessionEngine));
  ASSERT_TRUE(held.RecLock(false));
  asked.clear();
  Boxes.clear();
  F->NonQualityClick();
  EXPECT_TRUE(asked.empty());
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back().rfind("Fiche en cours de modification par ", 0), 0u) << Boxes.back();
  EXPECT_NE(Boxes.back().find("JDUPONT"), std::string::npos) << Boxes.back();
  held.RecUnlock();
  held.Close();
}

}  // namespace

namespace {

using namespace mvtest;

// The entry typed as a user types it: the OF code then the operation
// number, each field left with Tab.
class EntryScreenTyping : public EntryScreen {
 protected:
  void TypeInto(TWinControl* Control, const std::string& Text) {
    Control->SetFocus();
    if (auto* e = dynamic_cast<TKwDbEdit*>(Control)) e->SelectAll();
    SimulateText(Text);
    SimulateKey(VK_TAB);
  }
  std::string OfLabel() {
    auto* label = dynamic_cast<TKwDbEdit*>(F->FindComponent("DBEcdl_desi"));
    return label ? label->GetText() : "(none)";
  }
};

TEST_F(EntryScreenTyping, TypedCodesStayOnTheChosenOFAndShowItsOwnLabel) {
  // An older OF with its own operation 10, and a component line of the
  // chosen OF under the same code with another label.
  const int64_t older = Of(Article("PF0"), {.State = states::L});
  const int64_t olderOp = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM) VALUES (%d, 10, 1, 5)",
                              {older});
  Sql("DELETE FROM TBLligof WHERE OFL_ID=%d", {FOp});
  FOp = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG, OFL_QTCOM, OFL_COEF, OFL_PST_ID, OFL_DESI) "
            "VALUES (%d, 10, 1, 20, 1, %d, 'Tournage')",
            {FOf, FPost});
  const int64_t part = OfChild(FOf, "SOF_RES", 40, 0, 0, Article("COMP"));
  Sql("UPDATE TBLligcomde SET CDL_CODE='OF7001', CDL_DESI=%s WHERE CDL_ID IN (%d, %d, %d)",
      {"Pièce finie", FOf, FLaunch, part});
  Sql("UPDATE TBLligcomde SET CDL_DESI='Composant' WHERE CDL_ID=%d", {part});
  Sql("UPDATE TBLligcomde SET CDL_CODE='OF7000' WHERE CDL_ID=%d", {older});
  ASSERT_TRUE(Open());
  TKwTable& e = *F->TBLsaisieof;
  ASSERT_TRUE(e.Insert());
  TypeInto(F->DLKof, "OF7001");
  EXPECT_EQ(e.Field("OFA_CDL_IDOF")->GetAsInt64(), FOf);
  EXPECT_EQ(OfLabel(), "Pièce finie");
  TypeInto(F->DLKofl, "10");
  EXPECT_EQ(e.Field("OFA_OFL_ID")->GetAsInt64(), FOp) << "not the older OF's operation " << olderOp;
  EXPECT_EQ(e.Field("OFA_CDL_IDOF")->GetAsInt64(), FOf);
  EXPECT_EQ(OfLabel(), "Pièce finie");
  EXPECT_EQ(e.Field("OFA_CDL_IDLCT")->GetAsInt64(), FLaunch);
  // The quantity is checked against the OF's launch, then booked on its operation.
  e.Field("OFA_SCM_ID")->SetAsInt64(Scm("ATE_FAB"));
  e.Field("OFA_COL_ID")->SetAsInt64(FOperator);
  TypeInto(F->DBEqtcom, "5");
  TypeInto(F->DBEtpedit, "1.5");
  EXPECT_EQ(Refusal([&] { e.Post(); }), "");
  EXPECT_EQ(Lines(SqlFormat("SELECT OFA_CDL_IDOF=%d, OFA_CDL_IDLCT=%d, OFA_QTCOM FROM TBLsaisieof WHERE OFA_OFL_ID=%d",
                            {FOf, FLaunch, FOp}, deMySql)
                      .Str()),
            (std::vector<std::string>{"1|1|5"}));
  EXPECT_EQ(Short(Cell("SELECT OFL_QTREC FROM TBLligof WHERE OFL_ID=%d", {FOp})), "5");
  EXPECT_EQ(Short(Cell("SELECT OFL_QTREC FROM TBLligof WHERE OFL_ID=%d", {olderOp})), "0");
}

}  // namespace
