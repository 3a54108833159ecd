// The layer's message and input boxes answering input given as a user
// would, the time-out of a self-closing box, and the hook table.
#include <gtest/gtest.h>

#include <string>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"

namespace {

TMessageBoxRequest Question() {
  TMessageBoxRequest r;
  r.Text = "Supprimer la ligne ?";
  r.Type = mtConfirmation;
  r.Buttons = {"&Oui", "&Non", "Annuler"};
  r.DefaultButton = 1;
  r.CancelButton = 2;
  return r;
}

TEST(Dialogs, MessageBoxAnswersTheButtonPressed) {
  Application->SetTitle("Production");
  struct Case {
    const char* name;
    std::function<void()> input;
    int expected;
  } cases[] = {
      {"click Oui", [] { PressDialogButton("Oui"); }, 0},
      {"click Annuler", [] { PressDialogButton("annuler"); }, 2},
      {"Enter presses the default", [] { SimulateDialogKey(VK_RETURN); }, 1},
      {"Escape answers cancel", [] { SimulateDialogKey(VK_ESCAPE); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDialogView view;
    WhenModal([&] {
      GetDialogView(view);
      c.input();
    });
    EXPECT_EQ(ShowMessageBox(Question()), c.expected);
    EXPECT_EQ(view.Caption, "Production");
    EXPECT_EQ(view.Text, "Supprimer la ligne ?");
    EXPECT_EQ(view.Buttons, (std::vector<std::string>{"&Oui", "&Non", "Annuler"}));
    EXPECT_EQ(view.Type, mtConfirmation);
  }
  EXPECT_FALSE(PressDialogButton("Oui"));  // no box open
}

TEST(Dialogs, SelfClosingBoxes) {
  TMessageBoxRequest r;
  r.Caption = "Info";
  r.Text = "Terminé";
  r.Buttons = {"OK"};
  r.AutoPressSeconds = 1;
  TDialogView view;
  WhenModal([&] { GetDialogView(view); });
  EXPECT_EQ(ShowMessageBox(r), 0);  // pressed by its count-down
  EXPECT_EQ(view.Caption, "Info");
  EXPECT_EQ(view.Buttons, std::vector<std::string>{"OK (1)"});

  TMessageBoxRequest silent;
  silent.Text = "Patientez";
  silent.CloseAfterMs = 50;
  EXPECT_EQ(ShowMessageBox(silent), -1);
}

TEST(Dialogs, InputQueryConfirmsOrKeepsTheValue) {
  std::string value = "ancien";
  WhenModal([] { TypeDialogText("neuf"), PressDialogButton("OK"); });
  EXPECT_TRUE(ShowInputQuery("Saisie", "Nom :", value));
  EXPECT_EQ(value, "neuf");
  WhenModal([] { TypeDialogText("perdu"), PressDialogButton("Annuler"); });
  EXPECT_FALSE(ShowInputQuery("Saisie", "Nom :", value));
  EXPECT_EQ(value, "neuf");
}

TEST(Dialogs, InstalledHooksShowTheBoxes) {
  TDialogHooks previous = InstallStandardDialogs();
  WhenModal([] { PressDialogButton("Non"); });
  EXPECT_EQ(DialogHooks().MessageBox(Question()), 1);
  SetDialogHooks(previous);
}

}  // namespace
