// Rights of actions and screens: the mask items in their hexadecimal form,
// the visibility the stored masks give (the task user, an administrator,
// a group with and without stored rights), the action runner refusing a
// forbidden action, and a form's tabs, buttons and tables under its
// group's levels, a hidden screen refused.
#include <gtest/gtest.h>

#include <cstdlib>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvRights.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(MenuRightItems, MasksAreUpperCaseHexOfAtLeastEightDigits) {
  TLoadLig list("~");
  SetGroupRight(list, "Act00001", int64_t{1} << 32);  // group 33
  SetGroupRight(list, "Act00002", 7);
  SetGroupRight(list, "Act00003", 0xAB);
  SetGroupRight(list, "Act00003", int64_t{1} << 63);  // group 64, ORed in
  EXPECT_EQ(list.Text(), "Act00001=100000000~Act00002=00000007~Act00003=80000000000000AB");
  EXPECT_EQ(MenuRightMask(list[0]), int64_t{1} << 32);

  ClearGroupRight(list, 2);  // group 2
  EXPECT_EQ(list[1], "Act00002=00000005");
  EXPECT_EQ(list[0], "Act00001=100000000");

  EXPECT_TRUE(HasGroupRight(list, "act00002", 4));
  EXPECT_FALSE(HasGroupRight(list, "Act00002", 2));
  EXPECT_FALSE(HasGroupRight(list, "Act09999", -1));
  const std::pair<const char*, int64_t> reads[] = {
      {"Act1=zz", 0}, {"Act1=", 0}, {"Act1", 0}, {"Act1=1FFFFFFFFFFFFFFFF", 0}, {"Act1=ff", 255}};
  for (const auto& [item, mask] : reads) EXPECT_EQ(MenuRightMask(item), mask) << item;
  TLoadLig bad("~");
  bad.Add("sans egal");
  ClearGroupRight(bad, 1);
  EXPECT_EQ(bad[0], "=00000000");
}

// Five actions of the registry, a stored list and a collaborator of group 2.
class ActionRights : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    KwCtrlsInitialize();
    if (!KwActManager) KwActManager = new TKwActManager(nullptr);
    for (const char* name : {"ACTartlist", "ACTgrpuser", "ACTtask", "ACTfermer", "ACTautre"}) {
      auto* a = new TKwAction(&Owner);
      a->SetName(name);
      a->ID = Format("Act0000%d", {static_cast<int>(Actions.size()) + 1});
      a->OnExecute = [this, name](TObject*) { Ran.push_back(name); };
      KwActManager->RegisterItem(a);
      Actions.push_back(a);
    }
    Exec("INSERT INTO TBLtavrix (TAV_ID) VALUES (1), (2)");
    SetDrMenus(1, "Act00005=00000002");
    SetDrMenus(2, "Act00001=00000002~Act00002=00000002~Act00005=00000001~Act0FFFF=00000002");
    User(2, false, "");
  }
  void TearDown() override {
    for (TKwAction* a : Actions) delete a;
    MenuRights.reset();
    User(0, false, "");
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  // The column is a blob: its content goes through the row's field.
  void SetDrMenus(int Id, const std::string& Value) {
    mvtest::SetBlobText(SqlFormat("SELECT TAV_ID, TAV_DRMENUS FROM TBLtavrix WHERE TAV_ID=%d", {Id}, deMySql),
                        "TAV_DRMENUS", Value);
  }
  void User(int Group, bool Admin, const char* Task) {
    PAR_I.PutItem("USER_GROUP", Group);
    PAR_I.PutItem("USER_MASK", Group ? int64_t{1} << (Group - 1) : 0);
    PAR_B.PutItem("USER_ADMIN", Admin);
    PAR_S.PutItem("USER_TASK", Task);
  }
  std::string Visible() {
    std::string r;
    for (TKwAction* a : Actions)
      if (a->Visible()) r += a->Name() + " ";
    return r;
  }
  TComponent Owner{nullptr};
  std::vector<TKwAction*> Actions;
  std::vector<std::string> Ran;
};

TEST_F(ActionRights, TaskUserSeesItsTwoActionsAndKeepsTheList) {
  User(2, false, "DIFF");
  ApplyActionRights(-1);
  EXPECT_EQ(Visible(), "ACTtask ACTfermer ");
  EXPECT_EQ(MenuRights, nullptr);
  ExecuteActionByName("ACTfermer");
  ExecuteActionByName("ACTartlist");
  EXPECT_EQ(Ran, std::vector<std::string>{"ACTfermer"});
  EXPECT_EQ(Boxes, std::vector<std::string>{"\"ACTartlist\" : accès non autorisé. Votre groupe d'utilisateurs n'a pas "
                                            "ce droit ; demandez-le à l'administrateur du dossier."});
}

TEST_F(ActionRights, AdministratorKeepsVisibilityWithGroupOneEverywhere) {
  User(1, true, "");
  Actions[2]->SetVisible(false);
  ApplyActionRights(4);
  EXPECT_EQ(Visible(), "ACTartlist ACTgrpuser ACTfermer ACTautre ");
  ASSERT_NE(MenuRights, nullptr);
  EXPECT_EQ(MenuRights->Text(),
            "Act00001=00000001~Act00002=00000001~Act00003=00000001~Act00004=00000001~Act00005=00000001");
  ExecuteActionByName("ACTgrpuser");
  EXPECT_EQ(Ran, std::vector<std::string>{"ACTgrpuser"});
}

TEST_F(ActionRights, StoredMasksAloneMakeActionsVisibleNeverTheGroupScreen) {
  ApplyActionRights(2);
  EXPECT_EQ(Visible(), "ACTartlist ");
  // The stored items first, then one without rights per missing action;
  // the unknown identifier stays.
  EXPECT_EQ(MenuRights->Text(),
            "Act00001=00000002~Act00002=00000002~Act00005=00000001~Act0FFFF=00000002~Act00003=00000000~Act00004="
            "00000000");
  ApplyActionRights(1);
  EXPECT_EQ(Visible(), "ACTautre ");

  // The group screen's save: the group's bit cleared, then its actions set.
  ClearGroupRight(*MenuRights, 2);
  SetGroupRight(*MenuRights, "Act00004", 2);
  SaveMenuRights();
  EXPECT_EQ(QueryText("SELECT TAV_DRMENUS FROM TBLtavrix WHERE TAV_ID=2"),
            "Act00001=00000000~Act00002=00000000~Act00005=00000001~Act0FFFF=00000000~Act00003=00000000~Act00004="
            "00000002");
  EXPECT_EQ(QueryText("SELECT TAV_DRMENUS FROM TBLtavrix WHERE TAV_ID=1"), "Act00005=00000002");
}

TEST_F(ActionRights, NothingStoredShowsNothing) {
  SetDrMenus(1, "");
  SetDrMenus(2, "");
  ApplyActionRights(2);
  EXPECT_EQ(Visible(), "");
  EXPECT_EQ(MenuRights->Count(), 5);
  ExecuteActionByName("ACTartlist");
  EXPECT_TRUE(Ran.empty());
}

// A refusal names the action by its caption, without its accelerator and
// its dots; leaving the program stays offered to a user without any right.
TEST_F(ActionRights, ARefusalNamesTheCaptionAndQuitStaysWithoutRights) {
  SetDrMenus(1, "");
  SetDrMenus(2, "");
  Actions[0]->SetCaption("Liste des &articles...");
  auto* quit = new TKwAction(&Owner);
  quit->SetName("ACTquit");
  quit->ID = "Act00009";
  quit->OnExecute = [this](TObject*) { Ran.push_back("ACTquit"); };
  KwActManager->RegisterItem(quit);
  Actions.push_back(quit);
  User(0, false, "");
  ApplyActionRights(0);
  EXPECT_EQ(Visible(), "ACTquit ");
  ExecuteActionByName("ACTartlist");
  ExecuteActionByName("ACTquit");
  EXPECT_EQ(Ran, std::vector<std::string>{"ACTquit"});
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_TRUE(Boxes[0].starts_with("\"Liste des articles\" : accès non autorisé.")) << Boxes[0];
  // The ribbon's caption where a button runs it (a bare "Liste..." with its
  // group); a generated caption without its " (Auto)".
  PAR_S.PutItem("MNU_LST", "0|Fichier|RPGFichier~1|Articles|RBGarticles~2|Liste...|btnACTartlist~1|Outils|RBGoutils"
                           "~2|Système|btnACTautre");
  Actions[1]->SetCaption("ACTgrpuser (Auto)");
  Boxes.clear();
  for (const char* name : {"ACTartlist", "ACTautre", "ACTgrpuser"}) ExecuteActionByName(name);
  PAR_S.PutItem("MNU_LST", "");
  const std::string refused = "\" : accès non autorisé. Votre groupe d'utilisateurs n'a pas ce droit ; demandez-le à "
                              "l'administrateur du dossier.";
  EXPECT_EQ(Boxes, (std::vector<std::string>{"\"Articles - Liste" + refused, "\"Système" + refused,
                                             "\"ACTgrpuser" + refused}));
}

TEST_F(ActionRights, RunnerFindsByNameAndChecksTheStoredRightsOfTheUsersGroup) {
  ExecuteActionByName("ACTARTLIST");
  ExecuteActionByName("ACTautre");    // group 1's right only
  ExecuteActionByName("ACTgrpuser");  // carries the group's bit
  ExecuteActionByName("ACTinconnue");
  EXPECT_EQ(Ran, std::vector<std::string>{"ACTartlist"});
  const std::string refused = "\" : accès non autorisé. Votre groupe d'utilisateurs n'a pas ce droit ; demandez-le à "
                              "l'administrateur du dossier.";
  EXPECT_EQ(Boxes, (std::vector<std::string>{"\"ACTautre" + refused, "\"ACTgrpuser" + refused,
                                             "Action ACTinconnue inconnue"}));
  // Hidden or not, what counts is the stored right at the time of the call.
  SetDrMenus(2, "Act00005=00000002");
  ExecuteActionByName("ACTautre");
  ExecuteActionByName("ACTartlist");
  EXPECT_EQ(Ran, (std::vector<std::string>{"ACTartlist", "ACTautre"}));
}

TEST_F(ActionRights, UnreadableRightsRefuse) {
  Exec("DROP TABLE TBLtavrix");
  EXPECT_ANY_THROW(ExecuteActionByName("ACTartlist"));
  EXPECT_TRUE(Ran.empty());
}

// A form with two tab sheets, two buttons and a table, and the levels of
// group 2 in DRG_AUT.
class FormRights : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    KwCtrlsInitialize();
    PAR_I.PutItem("USER_GROUP", 2);
    Application->Initialize();
    Form = TForm::CreateNew(nullptr);
    Tab1 = Make<TTabSheet>("TABgeneral");
    Tab2 = Make<TKwTabSheet>("TABprix");
    Btn1 = Make<TButton>("BTNrec");
    Btn2 = Make<TKwButton>("BTNsuppr");
    Table = Make<TKwTable>("TBLarticle");
  }
  void TearDown() override {
    delete Form;
    PAR_I.PutItem("USER_GROUP", 0);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  template <class T>
  T* Make(const char* Name) {
    T* c = new T(Form);
    c->SetName(Name);
    return c;
  }
  void Levels(const std::string& Lines) {
    // The column is a blob: its content goes through the row's field.
    Exec("DELETE FROM TBLgrpuser");
    Exec("INSERT INTO TBLgrpuser (DRG_ID, DRG_CODE) VALUES (1, 'G1'), (2, 'G2')");
    mvtest::SetBlobText("SELECT DRG_ID, DRG_AUT FROM TBLgrpuser WHERE DRG_ID=1", "DRG_AUT", "Articles||FRMarticle||2");
    mvtest::SetBlobText("SELECT DRG_ID, DRG_AUT FROM TBLgrpuser WHERE DRG_ID=2", "DRG_AUT", Lines);
  }
  TForm* Form;
  TTabSheet* Tab1;
  TKwTabSheet* Tab2;
  TButton* Btn1;
  TKwButton* Btn2;
  TKwTable* Table;
};

TEST_F(FormRights, LevelsOfTheGroupsLines) {
  Levels("Articles||FRMarticle||1\r\nArticles|Prix|FRMarticle|TABprix|2\r\nArticles|Enr|FRMarticle|BTNrec|\r\n"
         "Articles|Enr|FRMarticle|BTNsuppr|1\r\nArticles|Enr|FRMarticle|BTNsuppr|2\r\nAutre||FRMautre|BTNrec|1");
  const std::tuple<int, const char*, const char*, const char*> cases[] = {
      {2, "FRMarticle", "", "1"},          {2, "FRMarticle", "TABprix", "2"},
      {2, "FRMarticle", "BTNrec", "4"},    // empty level
      {2, "FRMarticle", "BTNsuppr", "1"},  // the first line counts
      {2, "FRMarticle", "btnsuppr", "4"},  // case counts
      {2, "FRMarticle", "BTNautre", "4"},  {2, "FRMaucun", "", "4"},
      {1, "FRMarticle", "", "4"},          // group 1 has every right whatever its lines
      // Without a profile (none, or one that does not exist) only consulting.
      {3, "FRMarticle", "", "1"},          {3, "FRMaucun", "BTNrec", "1"},
      {0, "FRMarticle", "", "1"},          {-1, "FRMautre", "", "1"},
  };
  for (const auto& [group, form, control, level] : cases)
    EXPECT_EQ(GetGroupAuthLevel(group, form, control), level) << group << " " << form << " " << control;
}

TEST_F(FormRights, ViewOnlyScreenMakesTablesReadOnlyAndControlsFollowTheirOwnLines) {
  Levels("Articles||FRMarticle||1\r\nArticles|Prix|FRMarticle|TABprix|2\r\nArticles|Gen|FRMarticle|TABgeneral|1\r\n"
         "Articles|Enr|FRMarticle|BTNsuppr|2");
  ApplyFormRights(Form, "FRMarticle");
  EXPECT_TRUE(Table->ReadOnly);
  EXPECT_FALSE(Tab1->Enabled());
  EXPECT_TRUE(Tab1->TabVisible());
  EXPECT_FALSE(Tab2->TabVisible());
  EXPECT_TRUE(Btn1->Enabled());
  EXPECT_TRUE(Btn1->Visible());
  EXPECT_FALSE(Btn2->Visible());
}

TEST_F(FormRights, FullScreenLeavesTablesEditableAndAHiddenScreenIsRefused) {
  Levels("Articles|Enr|FRMarticle|BTNrec|1");
  ApplyFormRights(Form, "FRMarticle");
  EXPECT_FALSE(Table->ReadOnly);
  EXPECT_FALSE(Btn1->Enabled());
  EXPECT_TRUE(Boxes.empty());

  Levels("Articles||FRMarticle||2");
  EXPECT_THROW(ApplyFormRights(Form, "FRMarticle"), EAbort);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Accès refusé à l'écran FRMarticle"});
}

// The picture of a view-only screen (docs/screenshots/form-rights-view-only.png
// when TAV_SHEET_DIR names that folder): the price tab gone, the general tab
// and the save button greyed, the delete button hidden.
TEST_F(FormRights, PictureOfAViewOnlyScreen) {
  Levels("Articles||FRMarticle||1\r\nArticles|Prix|FRMarticle|TABprix|2\r\nArticles|Gen|FRMarticle|TABdetail|1\r\n"
         "Articles|Enr|FRMarticle|BTNrec|1\r\nArticles|Sup|FRMarticle|BTNsuppr|2");
  Form->SetBounds(40, 40, 430, 250);
  Form->SetCaption("Articles");
  auto* pages = Make<TKwPageControl>("PGCarticle");
  pages->SetParent(Form);
  pages->SetBounds(10, 10, 400, 150);
  const std::pair<TKwTabSheet*, const char*> tabs[] = {
      {Make<TKwTabSheet>("TABdetail"), "Détail"}, {Tab2, "Prix"}, {Make<TKwTabSheet>("TABstock"), "Stock"}};
  for (const auto& [tab, caption] : tabs) {
    tab->SetPageControl(pages);
    tab->SetCaption(caption);
  }
  auto* label = Make<TLabel>("LABcode");
  label->SetParent(tabs[2].first);
  label->SetBounds(10, 10, 300, 20);
  label->SetCaption("Stock de l'article (consultation)");
  pages->SetActivePage(tabs[2].first);
  int left = 10;
  for (TControl* button : std::initializer_list<TControl*>{Btn1, Btn2, Make<TKwButton>("BTNfermer")}) {
    button->SetParent(Form);
    button->SetBounds(left, 170, 100, 28);
    left += 110;
  }
  Btn1->SetCaption("Enregistrer");
  Btn2->SetCaption("Supprimer");
  static_cast<TKwButton*>(Form->FindComponent("BTNfermer"))->SetCaption("Fermer");
  ApplyFormRights(Form, "FRMarticle");
  Form->Show();
  Application->ProcessMessages();
  TBitmap shot;
  PaintTo(Form, shot);
  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  const std::string file = (dir && *dir ? std::string(dir) : tmp.Path()) + "/form-rights-view-only.png";
  shot.SaveToFileAs(file);
  TPicture back;
  back.LoadFromFile(file);
  EXPECT_EQ(back.Width(), shot.Width());
  EXPECT_FALSE(Tab2->TabVisible());
  EXPECT_FALSE(Btn2->Visible());
}

}  // namespace
