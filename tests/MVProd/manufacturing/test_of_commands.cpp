// The OF record screen's launch and receipt commands on fixture OFs, boxes
// answered by the fixture: the launch a receipt goes on (chosen on tab
// "Suivi"), the launch and movement menus, a launch deleted or cancelled
// and the OF back to declared when its launches cancel out.
#include <gtest/gtest.h>

#include "../shell/ShellDico.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/manufacturing/MvOFCommands.h"
#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/manufacturing/UFRMof.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "platform/rtl/Classes.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtItems.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUoptable();

namespace {

using namespace mvtest;

class OFCommands : public ManufacturingTest {
 protected:
  // The lot check reads the links of the client dictionary.
  void SetUp() override {
    ManufacturingTest::SetUp();
    if (HasFatalFailure()) return;
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  }
  void TearDown() override {
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    ManufacturingTest::TearDown();
  }
  std::unique_ptr<TFRMof> OpenOf(int64_t Of) {
    auto* f = dynamic_cast<TFRMof*>(OpenForm("FRMof", Format("Filter=CDL_ID=%d", {Of})));
    if (f) f->Show();
    return std::unique_ptr<TFRMof>(f);
  }
  int64_t Launch(int64_t Of, double Quantity) { return OfChild(Of, "SOF_LCT", Quantity); }
  int64_t State(int64_t Of) { return IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {Of}); }
};

TEST_F(OFCommands, AReceiptGoesOnTheOnlyLaunchOrOnTheOneChosenOnTabSuivi) {
  TListRecorder recorder;
  const int64_t art = Article("PF");
  const int64_t of = Of(art, {.Ordered = 10, .State = states::L});
  Launch(of, 4);
  const int64_t picked = Launch(of, 6);
  std::unique_ptr<TFRMof> f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  f->PGC1->SetActivePage(f->TBS3);
  EXPECT_EQ(Refusal([&] { f->ReceiptClick(); }),
            "Sélectionnez l'onglet suivi et le lancement sur lequel vous souhaitez faire votre réception");
  EXPECT_TRUE(recorder.Lists.empty());
  f->PGC1->SetActivePage(f->TBS4);
  ASSERT_TRUE(f->TBLlance->Seek("L.CDL_ID=%d", {picked}));
  f->ReceiptClick();
  ASSERT_FALSE(recorder.Lines.empty());
  EXPECT_EQ(recorder.Lines.back(), picked);

  // The refusals by state.
  struct {
    int64_t State;
    const char* Refusal;
  } refused[] = {{states::S, "Réception impossible, OF soldé"},
                 {states::D, "Réception impossible, OF non lancé"},
                 {states::T, "Réception impossible, OF terminé"}};
  for (const auto& r : refused) {
    Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {r.State, of});
    EXPECT_EQ(Refusal([&] { CheckOFReceivable(of); }), r.Refusal);
  }
}

TEST_F(OFCommands, TheFeasibilityOfTheOfImportsItsComponentsAndTheGlobalOneAsksFirst) {
  const int64_t art = Article("PF"), raw = Article("MP");
  const int64_t of = Of(art, {.State = states::L});
  OfChild(of, "SOF_RES", 4, 0, 0, raw);
  std::vector<std::string> calls;
  auto saved = ShellServices().MvCall.Fill([&](const std::string& Function, const std::string& Params) {
    calls.push_back(Function + " " + Params);
    return std::string("RET=OK");
  });
  std::unique_ptr<TFRMof> f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  AnswerNo();
  f->Feasibility(true);
  EXPECT_TRUE(calls.empty()) << "the global calculation answered Non";
  f->Feasibility(false);
  EXPECT_EQ(calls, (std::vector<std::string>{Format("MV_Import Table=VTE|ACH|STK~ArtIDs=%d~LstSouch='CC'", {raw})}));
  ShellServices().MvCall.Fill(saved);
}

TEST_F(OFCommands, ALaunchMovementOfAClosedOfIsNotPicked) {
  const int64_t of = Of(Article("PF"), {.State = states::S});
  const int64_t launch = Launch(of, 2);
  Row("INSERT INTO TBLligmove (MVL_CDL_IDLCT, MVL_CDL_ID, MVL_SCM_ID, MVL_QTCOM, MVL_TYPLIG) VALUES (%d, %d, %d, 2, '')",
      {launch, launch, PAR_I["SOF_CSTK"]});
  std::unique_ptr<TFRMof> f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->TBLlancemvt->GetReccount(), 1) << "the launch's movement on tab Suivi";
  EXPECT_EQ(Refusal([&] { f->PickLaunchMovement(); }), "Opération interdite sur OF soldé");
  EXPECT_EQ(Count("TBLtetlistpre", "1=1"), 0);
}

TEST_F(OFCommands, TheFieldCopyTakesTheTickedOfsAndUnderTorvaTheTickedFields) {
  const int64_t saveBit = UserSelectionBit;
  UserSelectionBit = 2;
  const int64_t art = Article("PF");
  const int64_t source = Of(art), target = Of(art), other = Of(art);
  const int64_t field = Row("INSERT INTO TBLchamppar (CPP_CHAMP, CPP_OPTABLE, CPP_REPORT, CPP_VISIBLE) VALUES "
                            "('CLZ_CAR01', %d, 'X', 'X')",
                            {ENUoptable()->GetIntVal("OF")});
  Row("INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_CAR01) VALUES (%d, 'Rouge')", {source});
  Row("INSERT INTO TBLligcomde_p (CLZ_CDL_ID, CLZ_CAR01) VALUES (%d, '')", {target});
  std::vector<std::string> opened;
  auto saved = OFModalScreens();
  // The OF selection ticks the target for this user and confirms; the field
  // selection confirms with nothing ticked.
  OFModalScreens() = [&](const std::string& Name, const std::string&) {
    opened.push_back(Name);
    if (Name == "FRMselmlt_of") Sql("UPDATE TBLligcomde SET CDL_SELUSR=2 WHERE CDL_ID=%d", {target});
    return static_cast<int>(mrOk);
  };
  Sql("UPDATE TBLligcomde SET CDL_SELUSR=4 WHERE CDL_ID=%d", {other});  // another user's tick
  std::unique_ptr<TFRMof> f = OpenOf(source);
  ASSERT_NE(f, nullptr);
  f->CopyFieldsToOtherOFs();
  EXPECT_EQ(opened, (std::vector<std::string>{"FRMselmlt_of"}));
  EXPECT_EQ(Cell("SELECT CLZ_CAR01 FROM TBLligcomde_p WHERE CLZ_CDL_ID=%d", {target}), "Rouge");
  EXPECT_EQ(IntCell("SELECT CDL_CDL_IDOFORI FROM TBLligcomde WHERE CDL_ID=%d", {target}), source);
  EXPECT_EQ(IntCell("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID=%d", {target}), 0) << "the user's tick cleared";
  EXPECT_EQ(IntCell("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID=%d", {other}), 4) << "another user's kept";
  PAR_B.PutItem("TORVA", true);
  EXPECT_EQ(Refusal([&] { f->CopyFieldsToOtherOFs(); }), "Aucun champ sélectionné");
  Sql("UPDATE TBLchamppar SET CPP_SELUSR=2 WHERE CPP_ID=%d", {field});
  opened.clear();
  f->CopyFieldsToOtherOFs();
  EXPECT_EQ(opened, (std::vector<std::string>{"FRMselcpp", "FRMselmlt_of"}));
  EXPECT_EQ(IntCell("SELECT CPP_SELUSR FROM TBLchamppar WHERE CPP_ID=%d", {field}), 0) << "the field's tick cleared";
  PAR_B.PutItem("TORVA", false);
  OFModalScreens() = saved;
  UserSelectionBit = saveBit;
}

TEST_F(OFCommands, TheCommandsOpenTheirScreensWithTheirParameters) {
  const int64_t art = Article("PF");
  const int64_t of = Of(art, {.Ordered = 6, .State = states::L});
  const int64_t op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER) VALUES (%d, 10)", {of});
  const int64_t mdm = MultiDim("M1", "2");
  Sql("UPDATE TBLligcomde SET CDL_MDM_ID=%d WHERE CDL_ID=%d", {mdm, of});
  std::vector<std::string> opened;
  auto saved = OFModalScreens();
  OFModalScreens() = [&](const std::string& Name, const std::string& Params) {
    opened.push_back(Name + "|" + Params);
    if (Name == "FRMgetmdim3") MdimCalcResult = 7.5;
    return static_cast<int>(mrOk);
  };
  std::unique_ptr<TFRMof> f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  f->PGC1->SetActivePage(f->TBSencours);
  ASSERT_TRUE(f->BTNaddtemps->OnClick);
  f->BTNaddtemps->OnClick(nullptr);
  f->MultiDimQuantity();
  EXPECT_EQ(f->TBLligcomde->Field("CDL_QTCOM")->GetAsDouble(), 7.5) << "the calculator's quantity, left in edit";
  f->TBLligcomde->Cancel();
  // No quality record: the box, no screen.
  f->OpenOFQuality();
  // The scheduling test of the current operation, its answer in the memo box.
  std::vector<std::string> memos;
  auto savedMemo = OFMemoBox();
  auto savedDates = OFScreenHooks().CalcOFPlannedDates;
  OFMemoBox() = [&](const std::string& Caption, const std::string& Text) { memos.push_back(Caption + "|" + Text); };
  OFScreenHooks().CalcOFPlannedDates = [&](int32_t Ofl, const std::string& Mode, std::string& Answer, TDateTime) {
    Answer = Format("RET=OK|OFL=%d|%s", {Ofl, Mode});
  };
  f->BTNcharge->OnClick(nullptr);
  OFMemoBox() = savedMemo;
  OFScreenHooks().CalcOFPlannedDates = savedDates;
  EXPECT_EQ(memos, (std::vector<std::string>{Format("Calcul capa finie|RET=OK|OFL=%d|PlusTot", {op})}));
  OFModalScreens() = saved;
  EXPECT_EQ(opened, (std::vector<std::string>{
                        Format("FRMopligof|Modal=True;Filter=OFL_CDL_IDOF=%d;Seek=OFL_ID=%d;CdlID=%d", {of, op, of}),
                        Format("FRMgetmdim3|Modal=True;Visible=False;QtCom=6;MdmID=%d;Mode=EDIT", {mdm})}));
  EXPECT_EQ(Boxes.back(), "Aucune saisie qualité sur cet OF");
  // With a quality entry the quality screen; the options and the requirement
  // adjustment.
  Row("INSERT INTO TBLqualite (QUA_CDL_IDOF) VALUES (%d)", {of});
  std::vector<std::string> later;
  auto savedAgain = OFModalScreens();
  OFModalScreens() = [&](const std::string& Name, const std::string& Params) {
    later.push_back(Name + "|" + Params);
    return static_cast<int>(mrOk);
  };
  f->OpenOFQuality();
  f->BTNoption->OnClick(nullptr);
  f->BTNrecalcbes->OnClick(nullptr);
  OFModalScreens() = savedAgain;
  EXPECT_EQ(later, (std::vector<std::string>{
                        Format("FRMqual_saisie|Modal=True;Visible=False;Filter=((QUA_CDL_IDOF=%d)  OR QUA_CDL_IDCO IN(%d));"
                               "From=OF;CdlIDOF=%d;EtatOF=%d;",
                               {of, of, of, states::L}),
                        Format("FRMvoiropt|Modal=True;LienID=%d;PrefID=OF_OPT", {of}),
                        Format("FRMrecalcbes|Filter=CDL_ID=%d;Modal=True;Visible=False", {of})}));
}

TEST_F(OFCommands, ALaunchMovementGivesItsComponentPickingList) {
  const int64_t of = Of(Article("PF"), {.State = states::L});
  const int64_t launch = Launch(of, 2);
  const int64_t move = Row(
      "INSERT INTO TBLligmove (MVL_CDL_IDLCT, MVL_CDL_ID, MVL_SCM_ID, MVL_QTCOM, MVL_TYPLIG) VALUES (%d, %d, %d, 2, '')",
      {launch, launch, PAR_I["SOF_CSTK"]});
  std::vector<int64_t> built;
  auto savedBuild = OrderServices().BuildPrepListLines.Fill([&](int64_t List) {
    built.push_back(List);
    return true;
  });
  std::vector<std::string> opened;
  auto saved = OFModalScreens();
  OFModalScreens() = [&](const std::string& Name, const std::string& Params) {
    opened.push_back(Name + "|" + Params);
    return static_cast<int>(mrOk);
  };
  std::unique_ptr<TFRMof> f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  f->PickLaunchMovement();
  OFModalScreens() = saved;
  OrderServices().BuildPrepListLines.Fill(savedBuild);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(Lines(Format("SELECT LIT_CDL_ID=%d, LIT_CDL_ID1=%d, LIT_MVL_ID=%d, LIT_SCM_ID=%d, LIT_SCM_IDFROM=%d, "
                         "LIT_ASUPPR FROM TBLtetlistpre WHERE LIT_ID=%d",
                         {launch, of, move, PAR_I["SOF_CSTK"], PAR_I["SOF_CSTK"], built[0]})),
            (std::vector<std::string>{"1|1|1|1|1|X"}));
  EXPECT_EQ(opened, (std::vector<std::string>{Format("FRMbrouillard|Modal=True;Visible=False;Filter=LIL_LIT_ID=%d",
                                                     {built[0]})}));
}

TEST_F(OFCommands, TheAssignmentToASalesLineTakesItsPartnerLineCodeAndCustomer) {
  const int64_t of = Of(Article("PF"));
  const int64_t customer = ThirdParty("CLI1");
  std::string params;
  auto saved = OFRecordChoice();
  OFRecordChoice() = [&](const std::string& Name, const std::string& Params, const TStrings&, const TStrings& Fields) {
    params = Name + "|" + Params + "|" + std::to_string(Fields.Count());
    auto chosen = std::make_unique<TStringList>();
    for (const std::string& v : {std::string("4711"), std::string("CV0042"), std::to_string(customer)}) chosen->Add(v);
    return chosen;
  };
  std::unique_ptr<TFRMof> f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  f->AssignSalesLine();
  OFRecordChoice() = saved;
  EXPECT_EQ(params, Format("FRMart_cde|Mode=VTE;Appel=OF;Filter=CDL_SCM_ID=%d;ArtID=%d|3",
                           {PAR_I["VTE_CDE"], FieldInt(*f->TBLligcomde, "CDL_ART_ID")}));
  ASSERT_TRUE(InEditModes(f->TBLligcomde->State)) << "left in edit for the user to save";
  f->TBLligcomde->Post();
  EXPECT_EQ(Lines(Format("SELECT CDL_MIDORI, CDL_CDL_MID, CDL_CODEORI, CDL_TIE_ID=%d FROM TBLligcomde WHERE CDL_ID=%d",
                         {customer, of})),
            (std::vector<std::string>{"4711|4711|CV0042|1"}));
}

TEST_F(OFCommands, TheComponentMenuShowsTheServicesAndClosesTheLine) {
  const int64_t of = Of(Article("PF"), {.State = states::L});
  const int64_t line = OfChild(of, "SOF_RES", 4, 0, 0, Article("MP"));
  std::vector<std::string> opened;
  auto saved = OFModalScreens();
  OFModalScreens() = [&](const std::string& Name, const std::string& Params) {
    opened.push_back(Name + "|" + Params);
    return static_cast<int>(mrOk);
  };
  std::unique_ptr<TFRMof> f = OpenOf(of);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->DBR2->OnMenuItemClick);
  f->DBR2->OnMenuItemClick(nullptr, 3);
  OFModalScreens() = saved;
  EXPECT_EQ(opened, (std::vector<std::string>{Format(
                        "FRMartmove|Modal=True;Visible=False; Filter=MVL_CDL_ID=%d; Caption=Détail des services", {line})}));
  // "Article": the article's screen on its stock evolution.
  std::unique_ptr<TForm> article = f->PrepareArticleScreen(FieldInt(*f->TBLcompo, "CDL_ART_ID"));
  auto* screen = dynamic_cast<TFRMarticle*>(article.get());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->PGC1->ActivePage(), screen->TABevol);
  article.reset();
  AnswerYes();
  f->DBR2->OnMenuItemClick(nullptr, 20);
  EXPECT_EQ(IntCell("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {line}), states::SOL) << "the line closed";
}

TEST_F(OFCommands, TheMenusOfferDeletionAndCancellationOnlyWhereAllowed) {
  EXPECT_EQ(LaunchMenuText(0), "3=Suppression|DIS=;4=Prix de revient");
  EXPECT_EQ(LaunchMenuText(2), "3=Suppression|DIS=X;4=Prix de revient");
  const int64_t rec = PAR_I["SOF_REC"], ret = PAR_I["SOF_RET"];
  EXPECT_EQ(LaunchMovementMenuText(rec, ""), "1=Détail|DIS=;2=Annulation|DIS=");
  EXPECT_EQ(LaunchMovementMenuText(rec, "A"), "1=Détail|DIS=;2=Annulation|DIS=X") << "a cancelled receipt";
  EXPECT_EQ(LaunchMovementMenuText(ret, ""), "1=Détail|DIS=;2=Annulation|DIS=X") << "not a receipt";
}

TEST_F(OFCommands, ALaunchIsDeletedOrCancelledAndTheOfFollowsItsLaunches) {
  const int64_t art = Article("PF", {.Tracking = 4});
  // 5 and -5 cancel out: back to D; with 2.5 left the OF stays launched.
  const int64_t a = Of(art, {.State = states::L});
  Launch(a, -5);
  const int64_t five = Launch(a, 5), half = Launch(a, 2.5);
  AnswerYes();
  EXPECT_TRUE(DeleteOFLaunch(a, half));
  EXPECT_EQ(State(a), states::D);
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(half)), 0);
  Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {states::L, a});
  Launch(a, 2.5);
  AnswerYes();
  EXPECT_TRUE(DeleteOFLaunch(a, five));
  EXPECT_EQ(State(a), states::L);

  // "Non" deletes nothing; a counter-line is refused; receipts left refuse.
  const int64_t b = Of(art, {.State = states::L});
  const int64_t kept = Launch(b, 3);
  AnswerNo();
  EXPECT_FALSE(DeleteOFLaunch(b, kept));
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(kept)), 1);
  EXPECT_EQ(Refusal([&] { DeleteOFLaunch(b, Launch(b, -1)); }), "Ce lancement a déjà été annulé");
  Row("INSERT INTO TBLligmove (MVL_CDL_IDLCT, MVL_SCM_ID, MVL_QTCOM, MVL_TYPLIG) VALUES (%d, %d, 3, '')",
      {kept, PAR_I["SOF_REC"]});
  EXPECT_EQ(Refusal([&] { DeleteOFLaunch(b, kept); }),
            "Il reste des réceptions sur ce lancement : annulation interdite");

  // A launch with consumptions but no receipt is cancelled after the
  // question: a counter-line, nothing deleted.
  const int64_t c = Of(art, {.State = states::L});
  const int64_t consumed = Launch(c, 4);
  Row("INSERT INTO TBLligmove (MVL_CDL_IDLCT, MVL_CDL_ID, MVL_SCM_ID, MVL_QTCOM, MVL_TYPLIG) VALUES (%d, %d, %d, 4, "
      "'')",
      {consumed, consumed, PAR_I["SOF_CSTK"]});
  AnswerYes();
  EXPECT_TRUE(DeleteOFLaunch(c, consumed));
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID=" + std::to_string(consumed)), 1) << "cancelled, not deleted";
  EXPECT_EQ(Lines(Format("SELECT SUM(CDL_QTCOM) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                         {c, PAR_I["SOF_LCT"]})),
            (std::vector<std::string>{"0"}));
  EXPECT_EQ(State(c), states::D);

  // The lot of a deleted launch goes only when nothing else refers to it.
  const int64_t d = Of(art, {.State = states::L});
  const int64_t lotted = Launch(d, 2), other = Launch(d, 2);
  const int64_t lot = Row("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM, LOT_TYPE, LOT_JETON) VALUES (%d, 'L1', 1, 0)",
                          {art});
  Sql("UPDATE TBLligcomde SET CDL_LOT_ID=%d WHERE CDL_ID IN (%d, %d)", {lot, lotted, other});
  AnswerYes();
  AnswerYes();
  EXPECT_TRUE(DeleteOFLaunch(d, lotted));
  EXPECT_EQ(Count("TBLlot", "LOT_ID=" + std::to_string(lot)), 1) << "the other launch still carries it";
  AnswerYes();
  AnswerYes();
  EXPECT_TRUE(DeleteOFLaunch(d, other));
  EXPECT_EQ(Count("TBLlot", "LOT_ID=" + std::to_string(lot)), 0);
}

}  // namespace
