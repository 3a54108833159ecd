// The label's own drawing: auto-size room, the hover font, disabled text.
#include <gtest/gtest.h>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwLabel.h"
#include "platform/gui/Forms.h"

namespace {

class KwLabelTest : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetBounds(40, 40, 300, 100);
    L = new TKwLabel(Form.get());
    L->SetParent(Form.get());
    L->SetBounds(10, 10, 200, 20);
    L->Font().SetName("DejaVu Sans Mono");
  }
  int MeasuredWidth(const std::string& Text, const TFont& Font) {
    TBitmap b;
    b.Canvas().SetFont(Font);
    TRect r{0, 0, 1000, 100};
    b.Canvas().DrawText(Text, r, DT_EXPANDTABS | DT_CALCRECT);
    return r.Width();
  }
  std::unique_ptr<TForm> Form;
  TKwLabel* L = nullptr;
};

TEST_F(KwLabelTest, AutoSizeLeavesFourPixelsAndKeepsTheRightEdge) {
  L->SetAutoSize(true);
  L->SetCaption("Quantité");
  EXPECT_EQ(L->Width(), MeasuredWidth("Quantité", L->Font()) + 4);
  EXPECT_EQ(L->Left(), 10);
  // Empty caption: measured as a blank.
  L->SetCaption("");
  EXPECT_EQ(L->Width(), MeasuredWidth(" ", L->Font()) + 4);

  L->SetAutoSize(false);
  L->SetBounds(10, 10, 200, 20);
  L->SetAlignment(taRightJustify);
  L->SetAutoSize(true);
  L->SetCaption("Prix");
  EXPECT_EQ(L->Left() + L->Width(), 210);
}

TEST_F(KwLabelTest, HoverFontWhileTheMouseIsIn) {
  L->FontEnter().Assign(&L->Font());
  L->FontEnter().SetSize(20);
  L->SetCaption("Article");
  TRect r;
  L->CalcRect(r);
  int normal = r.Width();
  L->CMMouseEnter();
  L->CalcRect(r);
  EXPECT_EQ(r.Width(), normal) << "FontEnter is used only when enabled";
  L->SetUseFontEnter(true);
  L->CalcRect(r);
  EXPECT_EQ(r.Width(), MeasuredWidth("Article", L->FontEnter()));
  L->CMMouseLeave();
  L->CalcRect(r);
  EXPECT_EQ(r.Width(), normal);
}

TEST_F(KwLabelTest, DisabledTextIsEmbossed) {
  L->SetCaption("MMMM");
  L->Font().SetSize(14);
  L->SetEnabled(false);
  Form->SetColor(clNavy);
  Form->Show();
  Application->ProcessMessages();
  TBitmap b;
  PaintTo(Form.get(), b);
  bool shadow = false, highlight = false;
  for (int x = 10; x < 210; ++x)
    for (int y = 10; y < 30; ++y) {
      TColor c = b.Canvas().Pixel(x, y);
      shadow |= c == ColorToRGB(clBtnShadow);
      highlight |= c == ColorToRGB(clBtnHighlight);
    }
  EXPECT_TRUE(shadow);
  EXPECT_TRUE(highlight);
}

}  // namespace
