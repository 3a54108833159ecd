#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TavVcl/controls/KwDlgColor.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "platform/gui/Components.h"
#include "platform/gui/DialogHooks.h"

namespace {

// Records the boxes shown and answers with a scripted button index.
// No dialog installed while it lives (an earlier test of the process may
// have installed the standard ones through Application->Initialize).
struct NoDialogs {
  TDialogHooks Saved = SetDialogHooks(TDialogHooks{});
  ~NoDialogs() { SetDialogHooks(std::move(Saved)); }
};

class ScriptedDialogs {
public:
  explicit ScriptedDialogs(int answer = 0) {
    TDialogHooks h;
    h.MessageBox = [this, answer](const TMessageBoxRequest& r) {
      Boxes.push_back(r);
      return answer;
    };
    h.FocusControl = [this](TControl* c) { Focused = c; };
    h.SelectColor = [this](uint32_t& c) {
      ColorShown = c;
      c = 0x123456;
      return true;
    };
    h.SelectFromMatrice = [](const TGraphic*, int& column, int& row) {
      column = 2;
      row = 1;
      return true;
    };
    FPrevious = SetDialogHooks(std::move(h));
  }
  ~ScriptedDialogs() { SetDialogHooks(std::move(FPrevious)); }
  std::vector<TMessageBoxRequest> Boxes;
  TControl* Focused = nullptr;
  uint32_t ColorShown = 0;

private:
  TDialogHooks FPrevious;
};

class BoxesOff {
public:
  BoxesOff() { MsgDisableUI(); }
  ~BoxesOff() { MsgEnableUI(); }
};

using tavtest::ReadAll;

template <class F>
std::string BusinessText(F&& call) {
  try {
    call();
  } catch (const EBusinessErrorException& e) {
    return e.Message();
  }
  return "<no exception>";
}

TEST(KwMsg, BoxesOffRaiseTheTextAndLogInCategorySystem) {
  tavtest::TempDir dir;
  {
    std::ofstream ini(dir.File("log.ini"));
    ini << "[Logger]\nEnabled=X\nLevel=Error\nKeepFileOpen=False\nFileName=" << dir.File("app.log") << "\n";
  }
  SetLogConfigFile(dir.File("log.ini"));
  BoxesOff off;
  EXPECT_EQ(BusinessText([] { MsgError("Stock 'A' \"épuisé\""); }), "Stock 'A' \"épuisé\"");
  EXPECT_EQ(BusinessText([] { MsgError("Lot %s: %d", {"L1", 3}); }), "Lot L1: 3");
  EXPECT_EQ(BusinessText([] { MsgAbort("Valeur incorrecte"); }), "Valeur incorrecte");
  const std::string log = ReadAll(dir.File("app.log"));
  SetLogConfigFile(dir.File("none.ini"));
  EXPECT_NE(log.find("| ERR | System          | "), std::string::npos) << log;
  EXPECT_NE(log.find("| MsgError(Stock 'A' \"épuisé\")\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("| MsgError(Lot L1: 3)\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("| MsgAbort(Valeur incorrecte)\r\n"), std::string::npos) << log;
}

TEST(KwMsg, AnswersWithBoxesOffWithoutGuiAndScripted) {
  {
    BoxesOff off;
    ScriptedDialogs dialogs(0);
    EXPECT_TRUE(MsgYesNo("Supprimer %s ?", {"A1"}));  // No: an automatic run never confirms
    EXPECT_EQ(MsgLastMessage(), "Supprimer A1 ?");
    EXPECT_EQ(MsgYesNoCancel("Enregistrer ?"), 3);
    MsgOk("Terminé");
    EXPECT_EQ(MsgLastMessage(), "Terminé");
    std::string value = "x";
    EXPECT_FALSE(MsgQuery("Recherche", "Nom :", value));
    EXPECT_EQ(value, "x");
    EXPECT_TRUE(dialogs.Boxes.empty());
  }
  // No GUI layer: nothing shown, default answers, errors do not raise. (An
  // earlier test of the process may have installed the standard boxes.)
  {
    NoDialogs none;
    EXPECT_TRUE(MsgYesNo("Continuer ?"));
    EXPECT_EQ(MsgYesNoCancel("Enregistrer ?"), 3);
    EXPECT_NO_THROW(MsgError("visible only in the log"));
    EXPECT_THROW(MsgAbort("stop"), EAbort);
  }

  struct Case {
    int button;
    bool yesNo;
    int yesNoCancel;
  } cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 3}, {-1, true, 3}};
  for (const Case& c : cases) {
    ScriptedDialogs dialogs(c.button);
    EXPECT_EQ(MsgYesNo("Q"), c.yesNo) << c.button;
    EXPECT_EQ(MsgYesNoCancel("Q"), c.yesNoCancel) << c.button;
  }
}

TEST(KwMsg, BoxesShowTheirTextButtonsAndKind) {
  ScriptedDialogs dialogs(0);
  TControl* control = reinterpret_cast<TControl*>(&dialogs);
  EXPECT_THROW(MsgAbort("Ligne 1|Ligne 2^Ligne 3", control), EAbort);
  EXPECT_FALSE(MsgYesNo("Oui ?"));
  MsgError("a|b");
  ASSERT_EQ(dialogs.Boxes.size(), 3u);
  EXPECT_EQ(dialogs.Focused, control);
  EXPECT_EQ(dialogs.Boxes[0].Text, "Ligne 1\nLigne 2\nLigne 3");
  EXPECT_EQ(dialogs.Boxes[0].Type, mtWarning);
  EXPECT_EQ(dialogs.Boxes[0].Buttons, std::vector<std::string>{"OK"});
  EXPECT_EQ(dialogs.Boxes[1].Buttons, (std::vector<std::string>{"&Oui", "&Non"}));
  EXPECT_EQ(dialogs.Boxes[1].Type, mtConfirmation);
  EXPECT_EQ(dialogs.Boxes[2].Text, "a|b");
  EXPECT_TRUE(dialogs.Boxes[2].Caption.empty());  // the application's title
}

TEST(KwMsg, ColourDialogGetsRgbAndStoresOnlyAConfirmedChoice) {
  uint32_t color = 0x8000000F;  // button face
  {
    NoDialogs none;
    EXPECT_FALSE(DlgSelectColor(color));
    EXPECT_EQ(color, 0xF0F0F0u);  // converted even without a dialog
  }
  ScriptedDialogs dialogs;
  color = 0x80000005;
  EXPECT_TRUE(DlgSelectColor(color));
  EXPECT_EQ(dialogs.ColorShown, 0xFFFFFFu);
  EXPECT_EQ(color, 0x123456u);
}

TEST(KwMsg, TheFoundationsDialogRequestsReachTheControlSetsDialogs) {
  ScriptedDialogs dialogs;
  uint32_t color = 0x8000000F;
  EXPECT_TRUE(SelectColor(color));
  EXPECT_EQ(dialogs.ColorShown, 0xF0F0F0u);
  EXPECT_EQ(color, 0x123456u);
  int column = 0, row = 0;
  EXPECT_TRUE(SelectFromMatrice(nullptr, column, row));
  EXPECT_EQ(column, 2);
  EXPECT_EQ(row, 1);
  BoxesOff off;  // no dialog shown: nothing changes
  column = row = 0;
  EXPECT_FALSE(SelectFromMatrice(nullptr, column, row));
  EXPECT_EQ(column, 0);
}

TEST(KwError, CheckErrorTextsAndAborts) {
  struct Case {
    int code;
    const char* shown;
  } cases[] = {{131, "Cet objet existe déjà. (E131)"}, {57, ". (E57)"}};
  for (const Case& c : cases) {
    ScriptedDialogs dialogs;
    EXPECT_THROW(CheckError(c.code), EAbort);
    ASSERT_EQ(dialogs.Boxes.size(), 1u);
    EXPECT_EQ(dialogs.Boxes[0].Text, c.shown);
    BoxesOff off;
    EXPECT_EQ(BusinessText([&] { CheckError(c.code); }), c.shown);
  }
  ScriptedDialogs dialogs;
  EXPECT_NO_THROW(CheckError(0));
  EXPECT_NO_THROW(CheckError(0, {1}));
  EXPECT_NO_THROW(SetError(5, false));
  EXPECT_THROW(SetError(5, true), EAbort);
  EXPECT_THROW(Error(42), EAbort);
  EXPECT_THROW(Error(42, {"unused"}), EAbort);
  EXPECT_THROW(CheckError(7, {"unused"}), EAbort);
  EXPECT_THROW(CheckValue(false, 131, nullptr), EAbort);
  EXPECT_NO_THROW(CheckValue(true, 131, nullptr));
  ASSERT_EQ(dialogs.Boxes.size(), 4u);
  EXPECT_EQ(dialogs.Boxes[0].Text, "Erreur #42");
  EXPECT_EQ(dialogs.Boxes[2].Text, "Erreur #7");
  EXPECT_EQ(dialogs.Boxes[3].Text, "Cet objet existe déjà. (E131)");
}

TEST(KwError, DatabaseErrorFmtNamesTheComponentWhenItHasAName) {
  TComponent unnamed(nullptr), named(nullptr);
  named.SetName("TBLarticle");
  auto message = [](const TComponent* c) {
    try {
      DatabaseErrorFmt(SInvalidIntegerValue, {"x1", "ART_QTE"}, c);
    } catch (const EDatabaseError& e) {
      return e.Message();
    }
    return std::string("<none>");
  };
  EXPECT_EQ(message(nullptr), "'x1' n'est pas une valeur entière correcte pour le champ 'ART_QTE'");
  EXPECT_EQ(message(&unnamed), message(nullptr));
  EXPECT_EQ(message(&named), "TBLarticle: " + message(nullptr));
  EXPECT_EQ(ErrorCodeText(131), "Cet objet existe déjà");
  EXPECT_EQ(ErrorCodeText(130), "");
}

}  // namespace
