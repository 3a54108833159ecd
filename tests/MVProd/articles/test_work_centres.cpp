// The work centres screen opened by name offscreen: the inactive filter,
// the load type's pages and fields, the operators' order, the calendar
// generated through its dialog and its refusals, the open operations and
// their move to another centre through the picker's selection bits, the
// operators' update, the refused delete and the buttons of hooks not
// installed.
#include <gtest/gtest.h>

#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/articles/UFRMposte.h"
#include "MVProd/shell/MvContext.h"
#include "RoutingFixture.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "MVProd/articles/UCODart.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

namespace {

// Each modal window that shows gets Step, which answers its modal result.
class ModalDriver {
 public:
  explicit ModalDriver(std::function<int(TForm&)> Step) : FTimer(nullptr) {
    FTimer.SetInterval(10);
    FTimer.OnTimer = [this, Step](TObject*) {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (TForm* f = Screen->Forms(i); f && f->Visible() && f->Modal() && f->ModalResult() == mrNone) {
          ++Shown;
          Captions.push_back(f->Caption());
          const int result = Step(*f);
          if (result != mrNone) f->SetModalResult(result);
          return;
        }
    };
    FTimer.SetEnabled(true);
  }
  int Shown = 0;
  std::vector<std::string> Captions;

 private:
  TTimer FTimer;
};

class WorkCentres : public mvtest::RoutingTest {
 protected:
  void SetUp() override {
    mvtest::RoutingTest::SetUp();
    Exec("INSERT INTO TBLhorgroup (HGR_ID, HGR_CODE) VALUES (1, 'STD')");
    Exec("INSERT INTO TBLhoran (HAN_ID, HAN_HGR_ID, HAN_ANNEE, HAN_SEM10) VALUES (5, 1, 2030, 'JJJJJ--')");
    Exec("INSERT INTO TBLhorjour (HJO_ID, HJO_HAN_ID, HJO_CODE, HJO_DESI) VALUES (1, 5, 'J', 'Journée')");
    Pst(1, "PRESSE");
    Pst(2, "TOUR");
    Pst(3, "VIEUX");
    Exec("UPDATE TBLposte SET PST_NOMBRE=2, PST_HGR_ID=1, PST_TYPCHG=2 WHERE PST_ID=1");
    Exec("UPDATE TBLposte SET PST_ACTIF='' WHERE PST_ID=3");
    SavedSofTet = PAR_I["SOF_TET"];
    PAR_I.PutItem("SOF_TET", 31);
    SavedBit = UserSelectionBit;
    UserSelectionBit = 4;
  }
  void TearDown() override {
    WorkCentreHooks() = TWorkCentreHooks();
    PAR_I.PutItem("SOF_TET", SavedSofTet);
    UserSelectionBit = SavedBit;
    mvtest::RoutingTest::TearDown();
  }
  TFRMposte* Open() {
    auto* f = dynamic_cast<TFRMposte*>(OpenForm("FRMposte", ""));
    if (!f) return nullptr;
    f->Today = EncodeDate(2030, 3, 1);
    f->Show();
    return f;
  }
  std::vector<std::string> Codes(TKwTable& T) {
    std::vector<std::string> codes;
    for (int r = 1; r <= T.GetReccount(); ++r) codes.push_back((T.Go(r), T.Field("PST_CODE")->GetAsString()));
    return codes;
  }
  // The generation dialog filled and confirmed with "V".
  int Generate(TFRMposte& F, const std::string& From, const std::string& To) {
    ModalDriver driver([&](TForm&) {
      F.EDTdate1->SetText(From);
      F.EDTdate2->SetText(To);
      F.BTNdialogOkClick(F.FindComponent("BTNgenV"));
      return mrNone;
    });
    try {
      F.BTNgenerationClick(nullptr);
    } catch (const EAbort&) {
      // A refusal ends the generation.
    }
    return driver.Shown;
  }
  double SavedSofTet = 0;
  int64_t SavedBit = 0;
};

TEST_F(WorkCentres, TheInactiveFilterAndTheLoadTypesPages) {
  TFRMposte* f = Open();
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  EXPECT_EQ(f->Caption(), "Postes de charge");
  EXPECT_EQ(Codes(*f->TBLposte), (std::vector<std::string>{"PRESSE", "TOUR"}));
  f->CHKinact->SetChecked(true);
  EXPECT_EQ(Codes(*f->TBLposte), (std::vector<std::string>{"PRESSE", "TOUR", "VIEUX"}));
  // A cycle centre shows the calendar and the cycle fields; "TPS" hides them.
  ASSERT_TRUE(f->TBLposte->Seek("PST_ID=%d", {1}));
  EXPECT_TRUE(f->TABcalendrier->TabVisible());
  EXPECT_TRUE(f->DBEcapa->Visible());
  ASSERT_TRUE(f->TBLposte->Edit());
  f->CBXtypchg->SetItemIndex(0);  // Charge en temps
  f->CBXtypchgChange(nullptr);
  EXPECT_EQ(f->TBLposte->Field("PST_TYPCHG")->GetAsInt64(), 1);
  EXPECT_FALSE(f->TABcalendrier->TabVisible());
  EXPECT_FALSE(f->DBEcapa->Visible());
  EXPECT_FALSE(f->DBEtpscycle->Visible());
  f->TBLposte->Cancel();
  EXPECT_TRUE(f->TABcalendrier->TabVisible());
  // Without their routines, the routines' buttons are disabled.
  for (TKwButton* b :
       {f->BTNcalcul, f->BTNmajoper, f->BTNchgposte, f->BTNrecharger, f->BTNimportcad, f->BTNmajcad})
    EXPECT_FALSE(b->Enabled());
  delete f;
}

// A right click on the list of centres opens its menu; "Cas d'emploi"
// opens the routing lines that use the current centre.
TEST_F(WorkCentres, TheListsContextMenuOpensOnARightClickAndShowsWhereTheCentreIsUsed) {
  TFRMposte* f = Open();
  ASSERT_TRUE(f) << (Boxes.empty() ? "" : Boxes.back());
  auto* list = dynamic_cast<TControl*>(f->FindComponent("DBR1"));
  ASSERT_TRUE(list && list->Showing());
  std::vector<std::string> shown;
  WhenModal([&] {
    for (TMenuItem* item : ShownItems(f->PMliste->Items())) shown.push_back(item->Caption());
    SimulatePopupClick(0);
  });
  std::string opened;
  const TArticleFormOpener saved = ArticleFormOpener;
  ArticleFormOpener = [&](const std::string& Name, const std::string& Params) -> TForm* {
    opened = Name + "|" + Params;
    return nullptr;
  };
  SimulateClick(list, 30, list->Height() / 2, mbRight);
  Application->ProcessMessages();
  ArticleFormOpener = saved;
  EXPECT_EQ(shown, std::vector<std::string>{"Cas d'emploi"});
  // The centre of the row under the mouse.
  EXPECT_EQ(opened, Format("FRMliggampar|Modal=true;Filter=GAL_PST_ID=%s;Titre=Cas d'emplois du poste %s",
                           {f->TBLposte->Field("PST_ID")->GetAsString(), f->TBLposte->Field("PST_CODE")->GetAsString()}));
  delete f;
}

TEST_F(WorkCentres, OperatorsAreOrderedAndAUsedCentreIsKept) {
  Exec(
      "INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM) VALUES (1, 'JD', 'Dupont'), (2, 'ML', "
      "'Martin')");
  Exec(
      "INSERT INTO TBLcolpst (CPS_ID, CPS_PST_ID, CPS_COL_ID, CPS_ORDRE) VALUES (1, 1, 1, 1), (2, 1, 2, 4), "
      "(3, 2, 1, 9)");
  TFRMposte* f = Open();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLposte->Seek("PST_ID=%d", {1}));
  f->PGC1->SetActivePage(f->TABoperateurs);
  Application->ProcessMessages();
  ASSERT_EQ(f->TBLcolpst->GetReccount(), 2);
  EXPECT_EQ(f->TBLcolpst->Field("CPS_COL_CODE")->GetAsString(), "JD");
  f->TBLcolpst->Insert();
  EXPECT_EQ(f->TBLcolpst->Field("CPS_ORDRE")->GetAsInteger(), 5);
  f->TBLcolpst->Field("CPS_COL_ID")->SetAsInteger(2);
  f->TBLcolpst->Post();
  EXPECT_EQ(Sel("SELECT CPS_ORDRE FROM TBLcolpst WHERE CPS_PST_ID=1 ORDER BY CPS_ORDRE"),
            (tavtest::Rows{{"1"}, {"4"}, {"5"}}));
  RenderToPng(f, Shot("work-centre-operators.png"));
  // A centre named by a routing operation is not deleted.
  Gal(41, 4, 10, "Coupe", 0, 0, 0, 0, 1);
  f->PGC1->SetActivePage(f->TABliste);
  try {
    f->TBLposte->Delete();
  } catch (...) {
    // The refusal aborts the delete.
  }
  EXPECT_TRUE(BoxSays("Suppression refusée: élément utilisé"));
  EXPECT_EQ(Count("TBLposte", "PST_ID=1"), "1");
  delete f;
}

TEST_F(WorkCentres, TheCalendarIsGeneratedThroughItsDialogAndEachRefusalWritesNothing) {
  TFRMposte* f = Open();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLposte->Seek("PST_ID=%d", {1}));
  f->PGC1->SetActivePage(f->TABcalendrier);
  Application->ProcessMessages();
  EXPECT_EQ(Generate(*f, "04/03/2030", "10/03/2030"), 1);
  EXPECT_EQ(Count("TBLcalamachj", "CMJ_PST_ID=1"), "10");
  EXPECT_TRUE(BoxSays("Confirmez-vous la génération des exceptions calendaires de ce poste?"));
  EXPECT_EQ(f->TBLcalamachj->GetReccount(), 10);
  RenderToPng(f, Shot("work-centre-calendar.png"));
  // Again: still ten rows.
  Generate(*f, "04/03/2030", "10/03/2030");
  EXPECT_EQ(Count("TBLcalamachj", "CMJ_PST_ID=1"), "10");
  struct {
    const char* Change;
    const char* From;
    const char* To;
    const char* Message;
    int Dialogs;
  } cases[] = {
      {"UPDATE TBLposte SET PST_NOMBRE=0 WHERE PST_ID=1", "04/03/2030", "10/03/2030",
       "Vous devez renseigner un nombre de ressources pour ce poste", 0},
      {"UPDATE TBLposte SET PST_HGR_ID=0 WHERE PST_ID=1", "04/03/2030", "10/03/2030",
       "Vous devez renseigner un horaire pour ce poste", 0},
      {"", "28/02/2030", "10/03/2030", "La date de début est dans le passé", 1},
      {"", "11/03/2030", "10/03/2030", "La date de fin doit être >= à la date de début", 1},
      {"", "11/03/2030", "17/03/2030", "Pas d'horaire semaine définie", 1},
  };
  Exec("UPDATE TBLhoran SET HAN_SEM10=''");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    if (*c.Change) Exec(c.Change);
    f->TBLposte->Refresh();
    ASSERT_TRUE(f->TBLposte->Seek("PST_ID=%d", {1}));
    Boxes.clear();
    EXPECT_EQ(Generate(*f, c.From, c.To), c.Dialogs);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back(), c.Message);
    EXPECT_EQ(Count("TBLcalamachj", "CMJ_PST_ID=1"), "10");
    Exec("UPDATE TBLposte SET PST_NOMBRE=2, PST_HGR_ID=1 WHERE PST_ID=1");
  }
  delete f;
}

TEST_F(WorkCentres, SelectedOperationsMoveAndTheirBitsAreCleared) {
  // OF lines: 100 and 101 of the OF movement code, 102 settled, 103 of
  // another code; operations 11-14 on the press, 15 on the lathe.
  Exec(
      "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ETATOF) VALUES (100, 'OF1', 31, 2), "
      "(101, 'OF2', 31, 1), (102, 'OF3', 31, 16), (103, 'CDE', 5, 2)");
  Exec(
      "INSERT INTO TBLligof (OFL_ID, OFL_PST_ID, OFL_CDL_IDOF, OFL_CODE, OFL_SELUSR) VALUES (11, 1, 100, "
      "'OF1', 0), "
      "(12, 1, 101, 'OF2', 0), (13, 1, 102, 'OF3', 0), (14, 1, 103, 'CDE', 0), (15, 2, 100, 'OF1', 1)");
  std::vector<std::string> moved;
  WorkCentreHooks().UpdateCycleTimes = [&](const std::string& Condition, int32_t Target) {
    moved.push_back(Condition + " -> " + std::to_string(Target));
  };
  std::vector<std::string> assigned;
  WorkCentreHooks().AssignPostOperators = [&](const std::string& Condition) {
    assigned.push_back(Condition);
  };
  // The picker ticks operations 11 and 12 with the user's bit (and a
  // bit of another user on 12).
  ArticleFormOpener = [this](const std::string& Name, const std::string& Params) -> TForm* {
    Opened.push_back(Name + "|" + Params);
    if (Name == "FRMchoixligof")
      Exec("UPDATE TBLligof SET OFL_SELUSR=OFL_SELUSR | IF(OFL_ID=12, 6, 4) WHERE OFL_ID<13");
    return nullptr;
  };
  TFRMposte* f = Open();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLposte->Seek("PST_ID=%d", {1}));
  EXPECT_TRUE(f->BTNchgposte->Enabled());
  f->PGC1->SetActivePage(f->TABencours);
  Application->ProcessMessages();
  std::vector<std::string> offers;
  for (int r = 1; r <= f->TBLligof->GetReccount(); ++r)
    offers.push_back((f->TBLligof->Go(r), f->TBLligof->Field("OFL_CODE")->GetAsString()));
  EXPECT_EQ(offers, (std::vector<std::string>{"OF2", "OF1"}));
  RenderToPng(f, Shot("work-centre-operations.png"));

  ModalDriver driver([&](TForm&) {
    f->BTNselopClick(nullptr);
    f->CBXpst1->SetItemIndex(0);  // TOUR
    return 1;
  });
  f->BTNchgposteClick(nullptr);
  EXPECT_EQ(driver.Captions, std::vector<std::string>{"Chgt PRESSE par:"});
  EXPECT_EQ(Opened, (std::vector<std::string>{"FRMchoixligof|Filter=(OFL_CDL_ETATOF & 199)>0 AND "
                                              "OFL_PST_ID=1;SelMlt=X;Modal=True;Visible=True;"}));
  EXPECT_EQ(f->SelectedOperations(), "11,12");
  EXPECT_EQ(moved, std::vector<std::string>{"OFL_PST_ID=1 AND OFL_ID IN(11,12) -> 2"});
  EXPECT_EQ(Sel("SELECT OFL_ID, OFL_SELUSR FROM TBLligof WHERE OFL_SELUSR<>0 ORDER BY OFL_ID"),
            (tavtest::Rows{{"12", "2"}, {"15", "1"}}));

  // The operators' update: of this centre, then of every centre.
  f->MNIdeceposteClick(nullptr);
  Boxes.clear();
  f->MNItousClick(nullptr);
  EXPECT_EQ(assigned, (std::vector<std::string>{"OFL_PST_ID=1", ""}));
  EXPECT_EQ(Boxes,
            std::vector<std::string>{"ATTENTION, vous allez modifier les opérateurs tous les OF\r\nde tous "
                                     "les postes\r\n Confirmez-vous ce traitement?"});
  delete f;
}

TEST_F(WorkCentres, CadenceCountsAreGivenToAnOperationOfAnOFWithTimeLinesOnTheCentre) {
  // OF 100 and 104 have time lines on the press, 104 made for a customer's
  // project ("CPR"); 105 has its time lines on the lathe.
  Exec(
      "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_TYPAPPRO) VALUES (100, 'OF1', 31, 1), "
      "(104, 'OF4', 31, 1024), (105, 'OF5', 31, 1)");
  Exec(
      "INSERT INTO TBLligoftps (OFS_ID, OFS_CDL_IDOF, OFS_PST_ID) VALUES (1, 100, 1), (2, 104, 1), (3, 105, "
      "2)");
  Exec(
      "INSERT INTO TBLligof (OFL_ID, OFL_PST_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI) VALUES (11, 1, 100, 10, "
      "'Coupe'), "
      "(16, 2, 100, 20, 'Tour')");
  std::vector<std::string> given;
  WorkCentreHooks().AssignCadenceToOperation = [&](int32_t Pst, int32_t Ofl, TDateTime From, TDateTime To) {
    given.push_back(std::to_string(Pst) + " " + std::to_string(Ofl) + " " +
                    FormatDateTime("dd/mm/yyyy hh:nn:ss", From) + " " +
                    FormatDateTime("dd/mm/yyyy hh:nn:ss", To));
  };
  TFRMposte* f = Open();
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLposte->Seek("PST_ID=%d", {1}));
  EXPECT_TRUE(f->BTNmajcad->Enabled());
  std::vector<std::string> orders, operations;
  bool refused = false;
  ModalDriver driver([&](TForm&) {
    for (int i = 0; i < f->CBXcadof->Items()->Count(); ++i) orders.push_back(f->CBXcadof->Items()->Get(i));
    // The operations need the OF first.
    try {
      f->BTNcadopClick(nullptr);
    } catch (const EAbort&) {
      refused = true;
    }
    f->CBXcadof->SetItemIndex(0);
    f->BTNcadopClick(nullptr);
    for (int i = 0; i < f->CBXcadop->Items()->Count(); ++i)
      operations.push_back(f->CBXcadop->Items()->Get(i));
    f->CBXcadop->SetItemIndex(0);
    f->EDTcadtime1->SetText("06:30:00");
    return 1;
  });
  f->BTNmajcadClick(nullptr);
  EXPECT_EQ(driver.Captions, std::vector<std::string>{"Maj opération dans les cadences du poste PRESSE"});
  EXPECT_EQ(orders, std::vector<std::string>{"OF1"});
  EXPECT_TRUE(refused);
  EXPECT_TRUE(BoxSays("L'OF doit être renseigné"));
  EXPECT_EQ(operations, std::vector<std::string>{"10 Coupe"});
  EXPECT_EQ(given, std::vector<std::string>{"1 11 01/03/2030 06:30:00 01/03/2030 23:59:59"});
  delete f;
}

}  // namespace
