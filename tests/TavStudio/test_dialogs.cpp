// The commands to connected sessions against a real server: the validity
// delays, a message received by another session, the lock against new
// connections as the server has it, a confirmed stop that ends a test
// session, and the count of the other sessions.
#include <gtest/gtest.h>

#include "StudioFixture.h"
#include "TavStudio/editors/UDialogs.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwClientTasks.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/PostedCalls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(ValidityDelay, TextsGiveSecondsAndTheWrongOnesNothing) {
  const std::pair<const char*, int> cases[] = {
      {"1h30", 5400}, {"2m30", 150}, {"1h30s", 3630}, {"60s", 60}, {" 1 H 2 m 3 s ", 3723}, {"3S", 3},
      {"90", 0},      {"", 0},       {"0h", 0},       {"xh", 0},   {"h5", 0},
  };
  for (const auto& [text, seconds] : cases) EXPECT_EQ(ParseValidityDelay(text), seconds) << '"' << text << '"';
}

class Messaging : public studiotest::StudioSessions {
protected:
  void TearDown() override {
    Window.reset();
    AcceptCnx = true;
    ConnectionsLocked = false;
    StudioSessions::TearDown();
  }
  TFDialogs* Open() {
    Window = std::make_unique<TFDialogs>(nullptr, Dico->Socket(), Dico.get());
    return Window.get();
  }
  // The tasks the server hands the other session (CS_GETTASKS, as its
  // poll asks them).
  std::vector<TKwTask> Tasks() {
    std::vector<TKwTask> tasks;
    Other->PrepareMessage(CS_GETTASKS);
    EXPECT_EQ(Other->SendMessage(), 0);
    const int n = Other->ReadInteger();
    for (int i = 0; i < n; ++i) {
      TKwTask t;
      t.Command = Other->ReadString();
      t.Sender = Other->ReadString();
      t.Text = Other->ReadString();
      t.Expiry = Other->ReadDouble();
      tasks.push_back(t);
    }
    return tasks;
  }
  static int Index(TComboBox* List, const std::string& Text) { return List->Items().IndexOf(Text); }

  std::unique_ptr<TFDialogs> Window;
};

TEST_F(Messaging, AnotherSessionReceivesTheMessageOfItsUser) {
  TFDialogs* w = Open();
  EXPECT_EQ(w->PageControl1->ActivePage(), w->TsMessage);
  EXPECT_EQ(w->KwEdit1->Text(), "60s");
  EXPECT_EQ(w->KwEdit2->Text(), "3s");
  // «Tous», then the users without their prefix.
  EXPECT_EQ(w->KwComboBox1->Items().Get(0), "«Tous»");
  EXPECT_EQ(w->KwComboBox1->Text(), "«Tous»");
  EXPECT_EQ(TFDialogs::Recipient(w->KwComboBox1), "*");
  ASSERT_GE(Index(w->KwComboBox1, "PLAIN"), 1);
  ASSERT_GE(Index(w->KwComboBox2, "ADMIN"), 1);
  // The predefined message, its "|" as line breaks.
  w->KwComboBox3->SetItemIndex(1);
  w->KwComboBox3Change(w->KwComboBox3);
  EXPECT_EQ(w->KwComboBox3->ItemIndex(), 0);
  EXPECT_NE(w->Memo1->Text().find("Bonjour,\r\nNous allons arrêter"), std::string::npos) << w->Memo1->Text();
  // Nothing sent for an empty text or a delay without unit.
  w->Memo1->SetText("   ");
  EXPECT_THROW(w->KwButton1Click(w->KwButton1), EAbort);
  w->Memo1->SetText("Sauvegarde à midi");
  w->KwEdit1->SetText("90");
  EXPECT_THROW(w->KwButton1Click(w->KwButton1), EAbort);
  EXPECT_EQ(Boxes.Shown, (std::vector<std::string>{"PROBLEME: texte vide", "PROBLEME: délai de validité incorect"}));
  EXPECT_TRUE(Tasks().empty());
  // To the plain user's sessions.
  w->KwEdit1->SetText("2m");
  w->KwComboBox1->SetItemIndex(Index(w->KwComboBox1, "PLAIN"));
  EXPECT_EQ(TFDialogs::Recipient(w->KwComboBox1), "PLAIN");
  const TDateTime sent = Now();
  w->KwButton1Click(w->KwButton1);
  std::vector<TKwTask> tasks = Tasks();
  ASSERT_EQ(tasks.size(), 1u);
  EXPECT_EQ(tasks[0].Command, "SHOWMESSAGE");
  EXPECT_EQ(tasks[0].Sender, "User admin");
  EXPECT_EQ(tasks[0].Text, "Sauvegarde à midi");
  EXPECT_NEAR((tasks[0].Expiry - sent) * 86400.0, 120.0, 30.0);
  // To the administrator's: not this session's.
  w->KwComboBox1->SetItemIndex(Index(w->KwComboBox1, "ADMIN"));
  w->KwButton1Click(w->KwButton1);
  EXPECT_TRUE(Tasks().empty());
}

TEST_F(Messaging, AcceptCnxFalseRefusesANewConnectionUntilTrue) {
  TFDialogs* w = Open();
  EXPECT_FALSE(w->KwCheckBox1->Checked());
  w->KwCheckBox1->SetChecked(true);
  EXPECT_FALSE(AcceptCnx.load());
  TKwClientSocket refused;
  refused.Host = "127.0.0.1";
  refused.Port = Server->BoundPort();
  EXPECT_EQ(ConnectToRereviru(&refused, "Project"), KW_ERR_REFUSED);
  // Closing while locked asks; "Non" keeps the window.
  Boxes.Answers = {1};
  bool canClose = true;
  w->FormCloseQuery(w, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(Boxes.Shown, std::vector<std::string>{"ATTENTION: les connexions sont vérouillées. Quitter ?"});
  Window.reset();
  // Opening again shows the server's state and sends nothing: a lock set
  // by another administrator stays.
  w = Open();
  EXPECT_TRUE(w->KwCheckBox1->Checked());
  EXPECT_FALSE(AcceptCnx.load());
  Window.reset();
  AcceptCnx = true;
  w = Open();
  EXPECT_FALSE(w->KwCheckBox1->Checked());
  EXPECT_TRUE(AcceptCnx.load());
  w->KwCheckBox1->SetChecked(true);
  w->KwCheckBox1->SetChecked(false);
  EXPECT_TRUE(AcceptCnx.load());
  EXPECT_EQ(ConnectToRereviru(&refused, "Project"), 0);
}

TEST_F(Messaging, AConfirmedQuitEndsATestSessionAndTheCountShowsTheOthers) {
  TFDialogs* w = Open();
  w->RefreshConnectionCount();
  EXPECT_EQ(w->LabCount->Caption(), "1");
  // The test session ends its program on a stop.
  bool ended = false;
  std::string told;
  auto pollOnce = [&] {
    for (const TKwTask& t : Tasks())
      if (t.Command == "QUIT") {
        told = t.Text;
        Other->Close();
        ended = true;
      }
  };
  w->PageControl1->SetActivePage(w->TsArret);
  // "Non" to the confirmation: nothing sent.
  Boxes.Answers = {1};
  w->KwButton3Click(w->KwButton3);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0], "Confirmez-vous l'arrêt immédiat de toutes les applications connectées ?");
  pollOnce();
  EXPECT_FALSE(ended);
  // A zero delay is refused before any question.
  w->KwEdit2->SetText("0s");
  EXPECT_THROW(w->KwButton3Click(w->KwButton3), EAbort);
  EXPECT_EQ(Boxes.Shown.back(), "PROBLEME: délai de validité incorrect");
  w->KwEdit2->SetText("3s");
  Boxes.Answers = {0};
  w->KwButton3Click(w->KwButton3);
  pollOnce();
  EXPECT_TRUE(ended);
  EXPECT_EQ(told, "A la demande de l'administrateur,\r\nvotre application va s'arrêter dans 3 secondes ...");
  ASSERT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 1; }));
  w->RefreshConnectionCount();
  EXPECT_EQ(w->LabCount->Caption(), "0");
}

TEST_F(Messaging, ShownModallyTheCountComesAtOnceAndEveryTwoSeconds) {
  std::string count;
  bool timer = false;
  PostCall(nullptr, [&] {
    for (TWinControl* c : TopLevelControls())
      if (auto* d = dynamic_cast<TFDialogs*>(c)) {
        count = d->LabCount->Caption();
        timer = d->Timer1->Enabled() && d->Timer1->Interval() == 2000;
        d->KwButton2Click(d->KwButton2);
      }
  });
  ShowMessaging(Dico->Socket(), Dico.get());
  EXPECT_EQ(count, "1");
  EXPECT_TRUE(timer);
}

}  // namespace
