// The layer's message and input boxes answering input given as a user
// would, the time-out of a self-closing box, the hook table, and the mouse
// that a box opened by a press takes from the control pressed.
#include <gtest/gtest.h>

#include <errno.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/os/DebugOutput.h"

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

// A box stays on the screen whatever its text: a text of one line of
// thousands of characters wraps and its buttons can be pressed; a box is as
// wide as its whole title.
TEST(Dialogs, ALongTextStaysOnTheScreenAndTheTitleIsWhole) {
  TMessageBoxRequest r = Question();
  r.Text = "Unknown column 'TST_NOUVEAU' in 'field list' [SELECT ";
  for (int i = 0; i < 300; ++i) r.Text += "TST_CHAMP" + std::to_string(i) + ", ";
  r.Text += "TST_NOUVEAU FROM TBLtest]";
  TDialogView view;
  WhenModal([&] {
    GetDialogView(view);
    PressDialogButton("Non");
  });
  EXPECT_EQ(ShowMessageBox(r), 1);
  EXPECT_EQ(view.Text, r.Text);
  EXPECT_TRUE(view.ButtonsOnScreen) << view.Width << "x" << view.Height;
  EXPECT_LE(view.Width, Screen->Width());
  // An input box whose caption is longer than its prompt and edit.
  std::string value = "CODnouveau";
  WhenModal([&] {
    GetDialogView(view);
    PressDialogButton("Annuler");
  });
  ShowInputQuery("Nouvelle unité de code de l'application :", "Nom", value);
  TDialogView small;
  WhenModal([&] {
    GetDialogView(small);
    PressDialogButton("Annuler");
  });
  ShowInputQuery("N", "Nom", value);
  EXPECT_GT(view.Width, small.Width + 100) << view.Width << " " << small.Width;
}

TEST(Dialogs, InitializeInstallsTheBoxesAndAHeadlessProgramLogsThem) {
  Application->Initialize();
  EXPECT_TRUE(DialogHooks().MessageBox && DialogHooks().InputQuery && DialogHooks().QueryFilter);
  // The title defaults to the program's name.
  TApplication fresh;
  EXPECT_EQ(fresh.Title(), program_invocation_short_name);
  // Without a box in the table the message is logged and the fallback answered.
  TDialogHooks previous = SetDialogHooks({});
  std::vector<std::string> lines;
  SetDebugOutputHandler([&](const std::string& line) { lines.push_back(line); });
  TMessageBoxRequest r = Question();
  r.Caption = "Lignes";
  EXPECT_EQ(RequestMessageBox(r, 2), 2);
  SetDebugOutputHandler(nullptr);
  SetDialogHooks(previous);
  EXPECT_EQ(lines, std::vector<std::string>{"Message box not shown (no display) [Lignes]: Supprimer la ligne ?"});
}

TEST(Dialogs, InstalledHooksShowTheBoxes) {
  TDialogHooks previous = InstallStandardDialogs();
  WhenModal([] { PressDialogButton("Non"); });
  EXPECT_EQ(DialogHooks().MessageBox(Question()), 1);
  SetDialogHooks(previous);
}

}  // namespace

namespace {

TEST(Dialogs, QueryFilterAnswersModeAndValue) {
  TQueryFilterRequest request;
  request.Title = "Rechercher ou filtrer";
  request.Prompt = "Client :";
  struct Case {
    const char* name;
    bool selectAll;
    std::function<void()> input;
    bool confirmed;
    const char* value;
    const char* mode;
  } cases[] = {
      {"seek, caret at the end", false, [] { TypeDialogText("x"), PressDialogButton("Rechercher"); }, true, "DURx", "SEEK"},
      {"filter, all selected", true, [] { TypeDialogText("y"), PressDialogButton("Filtrer"); }, true, "y", "FILTER"},
      {"Enter seeks", false, [] { SimulateDialogKey(VK_RETURN); }, true, "DUR", "SEEK"},
      {"cancel", false, [] { TypeDialogText("z"), PressDialogButton("Annuler"); }, false, "DUR", "?"},
      {"escape", false, [] { SimulateDialogKey(VK_ESCAPE); }, false, "DUR", "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    request.SelectAll = c.selectAll;
    std::string value = "DUR", mode = "?";
    TDialogView view;
    WhenModal([&] {
      GetDialogView(view);
      c.input();
    });
    EXPECT_EQ(ShowQueryFilter(request, value, mode), c.confirmed);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(mode, c.mode);
    EXPECT_EQ(view.Caption, "Rechercher ou filtrer");
    EXPECT_EQ(view.Text, "Client :");
    EXPECT_EQ(view.Buttons, (std::vector<std::string>{"&Rechercher", "&Filtrer", "&Annuler"}));
  }
  // Without input only cancelling is possible.
  request.NoInput = true;
  std::string value = "DUR", mode = "?";
  bool pressedSeek = true, typed = true;
  WhenModal([&] {
    pressedSeek = PressDialogButton("Rechercher");
    typed = TypeDialogText("x");
    PressDialogButton("Annuler");
  });
  EXPECT_FALSE(ShowQueryFilter(request, value, mode));
  EXPECT_FALSE(pressedSeek);
  EXPECT_EQ(value, "DUR");
}

TEST(Dialogs, PictureMatrixPicksACell) {
  TBitmap grid(231, 231);
  int column = 2, row = 9;
  WhenModal([] {
    SimulateDialogKey(VK_RIGHT);
    SimulateDialogKey(VK_UP);
    SimulateDialogKey(VK_DOWN);
    SimulateDialogKey(VK_DOWN);  // stays in the last row
    SimulateDialogKey(VK_RETURN);
  });
  EXPECT_TRUE(ShowSelectFromMatrice(&grid, column, row));
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 9);
  WhenModal([] {
    SimulateDialogKey(VK_LEFT);
    PressDialogButton("Annuler");
  });
  EXPECT_FALSE(ShowSelectFromMatrice(&grid, column, row));
  EXPECT_EQ(column, 3);
  EXPECT_EQ(row, 9);
  TBitmap empty;
  EXPECT_FALSE(ShowSelectFromMatrice(&empty, column, row));
  EXPECT_FALSE(ShowSelectFromMatrice(nullptr, column, row));
}

TEST(Dialogs, InstalledHooksReachTheFilterAndMatrixBoxes) {
  TDialogHooks previous = InstallStandardDialogs();
  ASSERT_TRUE(DialogHooks().QueryFilter);
  ASSERT_TRUE(DialogHooks().SelectFromMatrice);
  std::string value = "a", mode;
  WhenModal([] { PressDialogButton("Filtrer"); });
  EXPECT_TRUE(DialogHooks().QueryFilter(TQueryFilterRequest{}, value, mode));
  EXPECT_EQ(mode, "FILTER");
  TBitmap grid(231, 231);
  int c = 0, r = 0;
  WhenModal([] { SimulateDialogKey(VK_DOWN), PressDialogButton("OK"); });
  EXPECT_TRUE(DialogHooks().SelectFromMatrice(&grid, c, r));
  EXPECT_EQ(r, 1);
  SetDialogHooks(previous);
}

}  // namespace

// The file dialogs speak French, as the rest of the interface.
TEST(Dialogs, FileDialogsAreInFrench) {
  Application->Initialize();
  for (bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    TDialogView view;
    WhenModal([&] {
      GetDialogView(view);
      PressDialogButton("Annuler");
    });
    std::unique_ptr<TOpenDialog> d(save ? new TSaveDialog(nullptr) : new TOpenDialog(nullptr));
    d->Title = "Fichier";
    EXPECT_FALSE(d->Execute());
    std::vector<std::string> plain;
    for (std::string b : view.Buttons) {
      std::erase(b, '&');
      plain.push_back(b);
    }
    EXPECT_NE(std::find(plain.begin(), plain.end(), "Annuler"), plain.end());
    EXPECT_NE(std::find(plain.begin(), plain.end(), save ? "Enregistrer" : "Ouvrir"), plain.end());
  }
}

namespace {

// A control that counts its clicks and opens a box on a press.
class TPressBox : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;
  std::function<void()> OnPress;
  int Clicks = 0;
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    TCustomControl::MouseDown(b, s, x, y);
    if (OnPress) OnPress();
  }
  void Click() override {
    ++Clicks;
    TCustomControl::Click();
  }
};

}  // namespace

// A box opened by a press takes the mouse from the control pressed: the
// release the box swallowed leaves nothing held, and the next click goes
// to the control under the mouse.
TEST(Dialogs, ABoxOpenedByAPressLeavesTheNextClickToTheControlClicked) {
  Application->Initialize();
  struct Case {
    const char* name;
    std::function<void()> open;
  } cases[] = {
      {"message box",
       [] {
         WhenModal([] { PressDialogButton("Oui"); });
         ShowMessageBox(Question());
       }},
      {"input query",
       [] {
         std::string value;
         WhenModal([] { PressDialogButton("OK"); });
         ShowInputQuery("Saisie", "Nom :", value);
       }},
      {"pop-up menu",
       [] {
         TPopupMenu menu(nullptr);
         auto* item = new TMenuItem(&menu);
         item->SetCaption("Copier");
         menu.Items()->Add(item);
         WhenModal([] { SimulatePopupKey(VK_ESCAPE); });
         menu.Popup(120, 120);
       }},
      {"file dialog",
       [] {
         WhenModal([] { PressDialogButton("Annuler"); });
         TOpenDialog d(nullptr);
         d.Execute();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TWinControl form(nullptr);
    form.SetBounds(100, 100, 300, 200);
    auto* opener = new TPressBox(&form);
    opener->SetParent(&form);
    opener->SetBounds(10, 10, 80, 30);
    auto* other = new TPressBox(&form);
    other->SetParent(&form);
    other->SetBounds(150, 10, 80, 30);
    form.Show();
    opener->OnPress = c.open;
    // The press opens the box; its release went to the box.
    SimulateMouseDown(opener, mbLeft, 5, 5);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    SimulateClick(other, 5, 5);
    EXPECT_EQ(other->Clicks, 1);
    EXPECT_EQ(opener->Clicks, 0);
    ReleaseCapture();
  }
}

// A box opened from a window is kept above it and becomes the active
// window with its default button focused: Enter answers it at once.
TEST(Dialogs, ABoxTakesTheKeysOfTheWindowItIsOpenedFrom) {
  TForm form(nullptr);
  form.SetCaption("Fiche article");
  form.SetBounds(100, 100, 300, 200);
  form.Show();
  form.SetFocus();
  Application->ProcessMessages();
  TDialogView view;
  WhenModal([&] {
    for (int i = 0; i < 50 && !view.Active; ++i) {
      Application->ProcessMessages();
      GetDialogView(view);
    }
    SimulateDialogKey(VK_RETURN);
  });
  EXPECT_EQ(ShowMessageBox(Question()), 1);
  EXPECT_TRUE(view.Active);
  EXPECT_EQ(view.FocusedButton, "&Non");
  EXPECT_EQ(view.Owner, "Fiche article");
}
