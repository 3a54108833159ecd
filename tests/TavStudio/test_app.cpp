// The application editor against the server: the print settings without
// info 12, the variables' "$", the user fields (identifiers never reused,
// a moved or renamed field keeping each user's value, a user held by
// another session reported), the edit lock between two studios and the
// engine changed alone without the lock.
#include "StudioFixture.h"
#include "TavStudio/editors/UApp.h"
#include "TavStudio/editors/UEditorCodecs.h"
#include "TavStudio/editors/USelObj.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"

namespace studiotest {
namespace {

class AppEditor : public StudioSessions {
protected:
  void SetUp() override {
    StudioSessions::SetUp();
    SelObjDico = EditorDico = Dico.get();
    SavedInput = AppInputDialog;
    AppInputDialog = [this](TPanel& Panel, const std::string& Caption) {
      Captions.push_back(Caption);
      if (Inputs.empty()) return false;
      auto [name, value] = Inputs.front();
      Inputs.pop_front();
      for (int i = 0; i < Panel.ControlCount(); ++i)
        if (auto* e = dynamic_cast<TKwEdit*>(Panel.Controls(i))) {
          if (e->Name() == "EdVarName" || e->Name() == "EdUserVarName") {
            if (e->Enabled()) e->SetText(name);
          } else {
            e->SetText(value);
          }
        }
      return true;
    };
  }
  void TearDown() override {
    for (TFStd* w : TStdLst(StdList)) delete w;
    AppInputDialog = SavedInput;
    SelObjDico = EditorDico = nullptr;
    StudioSessions::TearDown();
  }
  std::unique_ptr<TKwDicoObject> Stored(const std::string& Name) {
    TKwClientDico fresh;
    fresh.ShareSocket(Dico->Socket());
    fresh.Project = kProject;
    EXPECT_EQ(fresh.Load(), 0);
    TKwDicoObject* o = fresh.ItemByName(Name);
    EXPECT_NE(o, nullptr) << Name;
    auto copy = NewDicoObject(Dico.get(), o->Kind());
    EXPECT_EQ(o->Read(), 0);
    copy->Assign(*o);
    return copy;
  }
  static void Type(TKwCustomEdit* Edit, const std::string& Text) {
    Edit->SetText(Text);
    if (Edit->OnChange) Edit->OnChange(Edit);
  }
  std::deque<std::pair<std::string, std::string>> Inputs;
  std::vector<std::string> Captions;

private:
  std::function<bool(TPanel&, const std::string&)> SavedInput;
};

TEST_F(AppEditor, WithoutInfo12TheMarginsAreZeroArial8AndASaveWritesEightFields) {
  TFApp* w = EditApplication(false);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->EdMgTop->Text(), "0");
  EXPECT_EQ(w->EdMgRight->Text(), "0");
  EXPECT_EQ(w->CbFontName->Text(), "Arial");
  EXPECT_EQ(w->CbFontSize->Text(), "8");
  EXPECT_EQ(w->SeMajor->Text() + w->SeMinor->Text() + w->SeRelease->Text() + w->SeBuild->Text(), "1234");
  Type(w->EdMgTop, "12");
  Type(w->SeBuild, "5");
  w->SaveClick(w);
  EXPECT_FALSE(w->Modified);
  auto app = Stored("APPMVProd");
  EXPECT_EQ(app->GetString(12), "12~0~0~0~~~Arial~8");
  EXPECT_EQ(app->GetString(19), "1.2.3.5");
}

TEST_F(AppEditor, AVariableGetsItsDollarsOnceAndATakenNameIsRefused) {
  TFApp* w = EditApplication(false);
  EXPECT_FALSE(w->SgVars->Visible());
  EXPECT_FALSE(w->BtVarEdit->Enabled());
  Inputs = {{"TVA", "20"}};
  w->BtVarAddClick(w->BtVarAdd);
  Inputs = {{"$PAYS$", "FR"}};
  w->BtVarAddClick(w->BtVarAdd);
  Inputs = {{"$TVA$", "5"}, {"TAUX", "1"}};  // taken, then asked again
  Boxes.Shown.clear();
  w->BtVarAddClick(w->BtVarAdd);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0], "Variable déjà existante $TVA$");
  EXPECT_EQ(Captions.back(), "Ajout d'une variable");
  EXPECT_TRUE(w->SgVars->Visible());
  w->SaveClick(w);
  EXPECT_EQ(Stored("APPMVProd")->GetString(15), "$TVA$=20\x05$PAYS$=FR\x05$TAUX$=1");
}

TEST_F(AppEditor, UserFieldsKeepEachUsersValueByIdentifier) {
  TKwAppObject* app = Dico->GetCurrentApp();
  app->SetString(16, "?ID=2~EMAIL=1~TEL=2");
  ASSERT_EQ(app->Write(), 0);
  TKwDicoObject* plain = Dico->ItemByName("USRPLAIN");
  ASSERT_EQ(plain->Read(), 0);
  plain->SetString(7, "EMAIL=p@x.fr\x06TEL=01");
  ASSERT_EQ(plain->Write(), 0);
  TFApp* w = EditApplication(false);
  ASSERT_EQ(w->UserFieldNextID, 2);
  // TEL moved up, EMAIL renamed MAIL, FAX added then deleted, GSM added.
  w->SgUserVars->SetRow(1);
  w->KwSpeedButton1Click(w->SbUp);
  EXPECT_EQ(w->SgUserVars->Cells(0, 0), "TEL");
  w->SgUserVars->SetRow(1);
  Inputs = {{"MAIL", ""}};
  w->BtUserVarAddClick(w->BtUserVarEdit);
  Inputs = {{"FAX", ""}};
  w->BtUserVarAddClick(w->BtUserVarAdd);
  Boxes.Answers = {0};
  w->BtUserVarDelClick(w);
  Inputs = {{"2BAD", ""}, {"GSM", ""}};
  Boxes.Shown.clear();
  w->BtUserVarAddClick(w->BtUserVarAdd);
  EXPECT_EQ(Boxes.Shown.back(), "Nom de champ incorrecte");
  EXPECT_EQ(w->UserFieldNextID, 4);  // FAX's 3 is not given again
  w->SaveClick(w);
  EXPECT_EQ(Stored("APPMVProd")->GetString(16), "?ID=4~TEL=2~MAIL=1~GSM=4");
  EXPECT_EQ(Stored("USRPLAIN")->GetString(7), "TEL=01\x06MAIL=p@x.fr\x06GSM=");
  // A user without entries gets every field with an empty value.
  EXPECT_EQ(Stored("USRADMIN")->GetString(7), "TEL=\x06MAIL=\x06GSM=");
}

TEST_F(AppEditor, AUserHeldByAnotherSessionIsReportedNotSkippedSilently) {
  TKwClientDico other;
  ASSERT_EQ(other.LoginStudio(kProject, "admin", "pw"), 0);
  TKwDicoObject* held = other.ItemByName("USRPLAIN");
  ASSERT_TRUE(other.LockItem(held, false));
  TFApp* w = EditApplication(false);
  Inputs = {{"EMAIL", ""}};
  Boxes.Shown.clear();
  w->BtUserVarAddClick(w->BtUserVarAdd);
  w->SaveClick(w);
  ASSERT_EQ(w->SkippedUsers, std::vector<std::string>{"USRPLAIN"});
  ASSERT_FALSE(Boxes.Shown.empty());
  EXPECT_NE(Boxes.Shown.back().find("USRPLAIN"), std::string::npos);
  EXPECT_EQ(Stored("USRADMIN")->GetString(7), "EMAIL=");
  other.UnlockItem(held);
}

TEST_F(AppEditor, TheSecondStudiosFirstKeyGetsTheLockMessageAndTheEngineAloneTakesNoLock) {
  TFApp* first = EditApplication(false);
  // The engine alone: "Enregistrer" shows, nothing is locked or marked.
  first->BoxSessionEngine->SetItemIndex(0);
  first->cbManualUsesClick(first->BoxSessionEngine);
  EXPECT_TRUE(first->BtSave()->Visible());
  EXPECT_FALSE(first->Modified);
  EXPECT_TRUE(first->QueryClose(false));
  Type(first->EdTitle, "Titre du premier");
  ASSERT_TRUE(first->Modified);

  // A second studio on the same application.
  TKwClientDico second;
  ASSERT_EQ(second.LoginStudio(kProject, "admin", "pw"), 0);
  EditorDico = &second;
  TFApp* other = EditApplication(false);
  EditorDico = Dico.get();
  Boxes.Shown.clear();
  Type(other->EdTitle, "Titre du second");
  ASSERT_FALSE(Boxes.Shown.empty());
  EXPECT_EQ(Boxes.Shown[0].rfind("L'objet APPMVProd est en cours de modification par ", 0), 0u) << Boxes.Shown[0];
  EXPECT_FALSE(other->Modified);
  EXPECT_TRUE(PumpUntil([&] { return other->EdTitle->Text() == "MVProd"; }));  // the change dropped
  delete other;

  first->SaveClick(first);
  EXPECT_EQ(Stored("APPMVProd")->GetString(1), "Titre du premier");
  // The lock is released with the save.
  TKwDicoObject* app = second.GetCurrentApp();
  EXPECT_TRUE(second.LockItem(app, false));
  second.UnlockItem(app);
}

TEST_F(AppEditor, ANewApplicationSetsTheStudiosProjectAndEnds) {
  TFApp* w = EditApplication(true);
  EXPECT_EQ(w->EdName->FullText(), "APPnouveau");
  Type(w->EdName, "nouveau");
  w->EdName->SetFullText("APPcompta");
  Type(w->EdTitle, "Compta");
  w->SaveClick(w);
  EXPECT_EQ(StudioProject, "COMPTA");
  Application->ProcessMessages();
  EXPECT_TRUE(std::find(StdList.begin(), StdList.end(), static_cast<TFStd*>(w)) == StdList.end());
  EXPECT_EQ(Stored("APPcompta")->GetString(1), "Compta");
}

}  // namespace
}  // namespace studiotest
