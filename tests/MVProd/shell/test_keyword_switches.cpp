// The hidden keyword edit typed into offscreen: the seven keywords switch
// their parameter for an administrator only, with the message of the new
// value; anything but the exact keyword switches nothing and Enter always
// empties what was typed.
#include <gtest/gtest.h>

#include "MVProd/shell/MvKeywordSwitches.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

class KeywordSwitches : public ::testing::Test {
protected:
  void SetUp() override {
    MsgDisableUI();
    for (const char* k : kKeywordSwitches) PAR_B.PutItem(k, false);
    PAR_B.PutItem("USER_ADMIN", true);
    KeywordBuffer().clear();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 600, 100);
    Edit = CreateKeywordEdit(Form.get(), 569, 4);
    Form->Show();
    Edit->SetFocus();
  }
  void TearDown() override {
    Form.reset();
    PAR_B.PutItem("USER_ADMIN", false);
    MsgEnableUI();
  }
  // Types Text then Enter; the message shown, empty when none.
  std::string Type(const std::string& Text) {
    MsgOk("");
    SimulateText(Text);
    SimulateKey(VK_RETURN, {}, 13);
    return MsgLastMessage();
  }
  std::unique_ptr<TForm> Form;
  TCustomEdit* Edit = nullptr;
};

TEST_F(KeywordSwitches, TheEditIsTinyHiddenAndReadOnlyUntilRightClicked) {
  EXPECT_EQ(Edit->Name(), "EDIjek");
  EXPECT_EQ(Edit->Parent(), Form.get());
  EXPECT_EQ(Edit->Left(), 569);
  EXPECT_EQ(Edit->Top(), 4);
  EXPECT_EQ(Edit->Width(), 15);
  EXPECT_EQ(Edit->Height(), 17);
  EXPECT_EQ(Edit->BorderStyle(), bsNone);
  EXPECT_TRUE(Edit->ReadOnly());
  SimulateText("PPI");
  EXPECT_EQ(Edit->Text(), "");  // collected, not shown
  EXPECT_EQ(KeywordBuffer(), "PPI");
  SimulateMouseDown(Edit, mbRight, 3, 3);
  SimulateMouseUp(Edit, mbRight, 3, 3);
  EXPECT_FALSE(Edit->ReadOnly());
  EXPECT_EQ(Edit->Cursor(), crCross);
  SimulateText("x");
  EXPECT_EQ(Edit->Text(), "x");
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_EQ(Edit->Text(), "");
  EXPECT_EQ(KeywordBuffer(), "");
}

TEST_F(KeywordSwitches, EachKeywordInvertsItsParameterAndTellsTheNewValue) {
  for (const char* k : kKeywordSwitches) {
    SCOPED_TRACE(k);
    EXPECT_EQ(Type(k), std::string("Le paramètre \"") + k + "\" est passé à la valeur \"VRAI\"");
    EXPECT_TRUE(PAR_B[k]);
    EXPECT_EQ(Type(k), std::string("Le paramètre \"") + k + "\" est passé à la valeur \"FAUX\"");
    EXPECT_FALSE(PAR_B[k]);
  }
  // Enter on an empty buffer says nothing.
  EXPECT_EQ(Type("DEBUG"), "Le paramètre \"DEBUG\" est passé à la valeur \"VRAI\"");
  EXPECT_EQ(Type(""), "");
  EXPECT_TRUE(PAR_B["DEBUG"]);
}

TEST_F(KeywordSwitches, OnlyTheExactKeywordOfAnAdministratorSwitches) {
  struct Case {
    const char* Typed;
  } cases[] = {{"debug"}, {" DEBUG"}, {"DEBUG "}, {"DEBU"}, {"DEBUGX"}, {"USER_ADMIN"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Type(c.Typed), "") << c.Typed;
    EXPECT_EQ(KeywordBuffer(), "");
  }
  // Backspace is one more character, not a correction.
  SimulateText("DEBUGG");
  SimulateKey(VK_BACK, {}, 8);
  SimulateKey(VK_RETURN, {}, 13);
  EXPECT_EQ(KeywordBuffer(), "");
  EXPECT_FALSE(PAR_B["DEBUG"]);
  EXPECT_TRUE(PAR_B["USER_ADMIN"]);
  // The keyword typed again after a miss works.
  EXPECT_NE(Type("DEBUG"), "");
  EXPECT_TRUE(PAR_B["DEBUG"]);

  PAR_B.PutItem("USER_ADMIN", false);
  EXPECT_EQ(Type("DEBUG"), "");
  EXPECT_EQ(Type("OUVRIR_FIC"), "");
  EXPECT_TRUE(PAR_B["DEBUG"]);
  EXPECT_FALSE(PAR_B["OUVRIR_FIC"]);
}

}  // namespace
