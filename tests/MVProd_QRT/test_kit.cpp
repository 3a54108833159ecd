// The page kit driven in process: the page stack, posted values and
// events, what a failing event leaves, stale and forged posts, the HTML.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "MVProd_QRT/kit/IWLog.h"
#include "MVProd_QRT/kit/IWPage.h"
#include "MVProd_QRT/kit/IWSession.h"
#include "TestDb.h"

using namespace qrt;

namespace {

class TSubPage : public TIWAppForm {
 public:
  explicit TSubPage(TIWSession& S, const std::string& Name) : TIWAppForm(S, Name) {
    Back = AddButton("Back", "<<");
    Back->OnClick = [this] { Hide(); };
  }
  TIWButton* Back;
};

class TKitPage : public TIWAppForm {
 public:
  explicit TKitPage(TIWSession& S) : TIWAppForm(S, "KitPage") {
    A = static_cast<TSubPage*>(Own(std::make_unique<TSubPage>(S, "PageA")));
    B = static_cast<TSubPage*>(Own(std::make_unique<TSubPage>(S, "PageB")));
    Name = AddEdit("Name");
    Name->OnSubmit = [this] { Echo->SetText("Bonjour " + Name->Text()); };
    Echo = AddLabel("Echo", "");
    Go = AddButton("Go", "Aller");
    Go->OnClick = [this] { A->Show(); };
    Fail = AddButton("Fail", "Échec");
    Fail->OnClick = [this] {
      Echo->SetText("modifié");
      Name->SetVisible(false);
      A->Show();
      ShowFrameMessage("jamais vu");
      throw std::runtime_error("Server=db;Pwd=topsecret : table absente");
    };
    Off = AddButton("Off", "Inactif");
    Off->SetEnabled(false);
    Off->OnClick = [this] { Echo->SetText("cliqué"); };
    Choice = AddComboBox("Choice");
    Choice->SetItems(std::vector<TIWItem>{{"Un", "1"}, {"Deux", "2"}});
    Choice->RequireSelection = true;
    Choice->SetItemIndex(0);
    R1 = AddRadioButton("R1", "Arrivée", "Action");
    R2 = AddRadioButton("R2", "Départ", "Action");
    Tick = AddTimer("Tick", 1500, false);
    Tick->OnTimer = [this] { Echo->SetText("tic"); };
  }
  TSubPage *A, *B;
  TIWEdit* Name;
  TIWLabel* Echo;
  TIWButton *Go, *Fail, *Off;
  TIWComboBox* Choice;
  TIWRadioButton *R1, *R2;
  TIWTimer* Tick;
};

struct TKit {
  TIWSession S{"kit"};
  TKitPage* P;
  TKit() {
    TIWSessionScope Scope(&S);
    S.SetMainPage(std::make_unique<TKitPage>(S));
    P = static_cast<TKitPage*>(S.MainPage());
  }
};

}  // namespace

TEST(WebKit, ShowPushesUnlessOnTopAndHideRemovesEveryOccurrence) {
  TKit K;
  EXPECT_EQ(K.S.TopPage(), K.P);
  K.P->A->Show();
  K.P->A->Show();
  EXPECT_EQ(K.S.Stack().size(), 2u);
  K.P->B->Show();
  K.P->A->Show();
  ASSERT_EQ(K.S.Stack().size(), 4u);
  K.P->A->Hide();
  ASSERT_EQ(K.S.Stack().size(), 2u);
  EXPECT_EQ(K.S.TopPage(), K.P->B);
  EXPECT_EQ(K.S.Drive("Back", "click"), TIWPostResult::Done);
  EXPECT_EQ(K.S.TopPage(), K.P);
  // With every page hidden the main page is rendered.
  K.P->Hide();
  EXPECT_TRUE(K.S.Stack().empty());
  EXPECT_EQ(K.S.TopPage(), K.P);
}

TEST(WebKit, PostTakesTheValuesThenRunsTheEventOfTheTopPage) {
  TKit K;
  EXPECT_EQ(K.S.Drive("Name", "submit", {{"Name", "Ana"}, {"Choice", "1"}, {"Action", "R2"}}), TIWPostResult::Done);
  EXPECT_EQ(K.P->Echo->Text(), "Bonjour Ana");
  EXPECT_EQ(K.P->Choice->SelectedId(), "2");
  EXPECT_TRUE(K.P->R2->Checked());
  // A selection is required: "no selection" and lines not offered are ignored.
  for (const char* Bad : {"-1", "2", "x", "1x", ""}) {
    K.S.Drive("", "", {{"Choice", Bad}});
    EXPECT_EQ(K.P->Choice->ItemIndex(), 1) << Bad;
  }
  // Radio clicks keep one button of the group checked.
  K.S.Drive("R1", "click");
  EXPECT_TRUE(K.P->R1->Checked());
  EXPECT_FALSE(K.P->R2->Checked());
}

TEST(WebKit, InputsAndEventsTheUserCannotReachAreIgnored) {
  TKit K;
  K.S.Drive("Off", "click");
  EXPECT_EQ(K.P->Echo->Text(), "");
  K.P->Name->SetEnabled(false);
  K.S.Drive("Name", "submit", {{"Name", "forcé"}});
  EXPECT_EQ(K.P->Name->Text(), "");
  EXPECT_EQ(K.P->Echo->Text(), "");
  // A disabled timer does not fire; an enabled one does.
  K.S.Drive("Tick", "timer");
  EXPECT_EQ(K.P->Echo->Text(), "");
  K.P->Tick->SetEnabled(true);
  K.S.Drive("Tick", "timer");
  EXPECT_EQ(K.P->Echo->Text(), "tic");
  // Controls of a page that is not the rendered one.
  K.P->A->Show();
  EXPECT_EQ(K.S.Drive("Go", "click"), TIWPostResult::Done);
  EXPECT_EQ(K.S.Stack().size(), 2u);
}

TEST(WebKit, StaleAndForgedPostsChangeNothing) {
  TKit K;
  TIWSessionScope Scope(&K.S);
  TIWPost Stale = {{"__token", K.S.FormToken()}, {"__page", "PageA"}, {"__event", "Go.click"}, {"Name", "x"}};
  EXPECT_EQ(K.S.Post(Stale), TIWPostResult::Stale);
  TIWPost Forged = {{"__token", "0"}, {"__page", "KitPage"}, {"__event", "Go.click"}, {"Name", "x"}};
  EXPECT_EQ(K.S.Post(Forged), TIWPostResult::Refused);
  Forged.erase("__token");
  EXPECT_EQ(K.S.Post(Forged), TIWPostResult::Refused);
  EXPECT_EQ(K.P->Name->Text(), "");
  EXPECT_EQ(K.S.TopPage(), K.P);
}

TEST(WebKit, AFailingEventLeavesThePageAsBeforeAndShowsTheFixedMessage) {
  tavtest::TempDir Dir;
  IWLogToFile(Dir.File("qrt.log"));
  IWLogSecret("Server=db;Pwd=topsecret");
  TKit K;
  K.P->Echo->SetText("avant");
  EXPECT_EQ(K.S.Drive("Fail", "click", {{"Name", "saisi"}}), TIWPostResult::Failed);
  EXPECT_EQ(K.P->Echo->Text(), "avant");
  EXPECT_TRUE(K.P->Name->Visible());
  EXPECT_EQ(K.P->Name->Text(), "saisi");  // what the operator typed stays
  EXPECT_EQ(K.S.TopPage(), K.P);
  ASSERT_EQ(K.S.Messages().size(), 1u);
  EXPECT_EQ(K.S.Messages()[0].Style, TIWMessageStyle::Alert);
  EXPECT_EQ(K.S.Messages()[0].Text, IWErrorMessage);
  std::string Html = K.S.Render();
  EXPECT_EQ(Html.find("topsecret"), std::string::npos);
  EXPECT_EQ(Html.find("table absente"), std::string::npos);
  IWLogToFile("/dev/null");
  std::stringstream Log;
  Log << std::ifstream(Dir.File("qrt.log")).rdbuf();
  EXPECT_NE(Log.str().find("Fail.click : *** : table absente"), std::string::npos) << Log.str();
  EXPECT_EQ(Log.str().find("topsecret"), std::string::npos);
}

TEST(WebKit, RenderEscapesTextsAndNeverSendsAPasswordBack) {
  TKit K;
  K.P->Echo->SetText("<script>alert(1)</script>");
  K.P->Name->SetText("\"><b>");
  K.P->Name->PasswordPrompt = true;
  K.P->ShowMessage("L'OF \"12\" </script><i>");
  K.P->Tick->SetEnabled(true);
  K.P->Go->SetFocus();
  std::string Html = K.S.Render();
  EXPECT_NE(Html.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
  EXPECT_EQ(Html.find("<script>alert(1)"), std::string::npos);
  EXPECT_EQ(Html.find("\"><b>"), std::string::npos);
  EXPECT_NE(Html.find("alerts:[\"L'OF \\\"12\\\" \\u003c/script\\u003e\\u003ci\\u003e\"]"), std::string::npos);
  EXPECT_NE(Html.find("timers:[[\"Tick\",1500]]"), std::string::npos);
  EXPECT_NE(Html.find("focus:\"Go\""), std::string::npos);
  EXPECT_NE(Html.find("name=\"__token\" value=\"" + K.S.FormToken() + "\""), std::string::npos);
  // Messages are shown once.
  EXPECT_NE(K.S.Render().find("alerts:[]"), std::string::npos);
  // The timers of a page that is not rendered do not run.
  K.P->A->Show();
  EXPECT_NE(K.S.Render().find("timers:[]"), std::string::npos);
}
