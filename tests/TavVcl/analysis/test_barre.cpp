// The bar control: button positions from the texts, the hit test, the
// height kept at 25, the press-move-release machine, painting deferred by
// an update, and moves ignored while the form is not active.
#include "PlanFixture.h"
#include "TavVcl/analysis/KwBarre.h"
#include "TavVcl/controls/KwCtrls.h"

using namespace plantest;

namespace {

class Barre : public PlanForm {
 protected:
  void SetUp() override {
    PlanForm::SetUp();
    B = new TKwBarre(Form.get());
    B->SetParent(Form.get());
    B->SetBounds(0, 0, 300, 40);
    B->OnItemClick = [this](TObject*) { clicks.push_back(B->HotIndex()); };
    ShowForm(300, 60);
    Form->SetFocus();
    Application->SetActive(true);
  }
  int LeftWidth() const { return KwThemeManager->Form->Picture("BarreLeft")->Width(); }
  int Mid(int Item) const { return (B->Positions()[size_t(Item)] + B->Positions()[size_t(Item) + 1]) / 2; }
  TKwBarre* B = nullptr;
  std::vector<int> clicks;
};

TEST_F(Barre, PositionsFollowTheTextsAndTheHeightStays25) {
  EXPECT_EQ(B->Height(), 25);
  ASSERT_EQ(B->Positions().size(), 1u);  // no items: the right end piece follows the left one
  EXPECT_EQ(B->Positions()[0], LeftWidth());
  B->Add("Jour");
  B->Add("-");
  TCanvas* measure = DefaultCanvas();
  measure->SetFont(B->Font());
  const int jour = measure->TextWidth("Jour") + 12;
  EXPECT_EQ(B->Positions(), (std::vector<int>{LeftWidth(), LeftWidth() + jour, LeftWidth() + jour + 8}));
  EXPECT_EQ(B->GetHitObject({LeftWidth(), 3}), 0);
  EXPECT_EQ(B->GetHitObject({LeftWidth() + jour, 3}), 1);
  EXPECT_EQ(B->GetHitObject({LeftWidth() + jour + 8, 3}), -1);  // right edges excluded
  EXPECT_EQ(B->GetHitObject({2, 3}), -1);
  EXPECT_EQ(B->GetHitObject({LeftWidth() + 2, 25}), -1);
  B->SetBounds(10, 5, 200, 40);
  EXPECT_EQ(B->Height(), 25);
  EXPECT_EQ(B->Width(), 200);
}

TEST_F(Barre, AClickNeedsThePressAndReleaseOnTheSameItem) {
  for (const char* s : {"Jour", "Semaine de travail", "Semaine"}) B->Add(s);
  const int y = 10;
  // Pressed on 0, released on 1: no click.
  SimulateMouseDown(B, mbLeft, Mid(0), y);
  EXPECT_EQ(B->DownIndex(), 0);
  EXPECT_EQ(B->HotIndex(), 0);
  SimulateMouseMove(B, Mid(1), y, {ssLeft});
  EXPECT_EQ(B->HotIndex(), -1);
  SimulateMouseUp(B, mbLeft, Mid(1), y);
  EXPECT_TRUE(clicks.empty());
  EXPECT_EQ(B->DownIndex(), -1);
  // Back onto the pressed item before the release: a click on it.
  SimulateMouseDown(B, mbLeft, Mid(2), y);
  SimulateMouseMove(B, Mid(1), y, {ssLeft});
  SimulateMouseMove(B, Mid(2), y, {ssLeft});
  SimulateMouseUp(B, mbLeft, Mid(2), y);
  EXPECT_EQ(clicks, std::vector<int>{2});
  EXPECT_EQ(B->Selected(), -1);  // the owner selects
  // The right button while the left is held cancels the press.
  SimulateMouseDown(B, mbLeft, Mid(1), y);
  SimulateMouseDown(B, mbRight, Mid(1), y, {ssLeft});
  EXPECT_EQ(B->DownIndex(), -1);
  SimulateMouseUp(B, mbLeft, Mid(1), y);
  EXPECT_EQ(clicks, std::vector<int>{2});
  // Hover without a press follows the mouse; leaving clears it.
  SimulateMouseMove(B, Mid(1), y);
  EXPECT_EQ(B->HotIndex(), 1);
  B->CMMouseLeave();
  EXPECT_EQ(B->HotIndex(), -1);
}

TEST_F(Barre, AnInactiveFormChangesNoHighlight) {
  B->Add("Jour");
  Application->SetActive(false);
  SimulateMouseMove(B, Mid(0), 10);
  EXPECT_EQ(B->HotIndex(), -1);
  Application->SetActive(true);
  std::unique_ptr<TForm> other(TForm::CreateNew(nullptr));
  other->Show();
  other->SetFocus();
  Application->ProcessMessages();
  SimulateMouseMove(B, Mid(0), 10);
  EXPECT_EQ(B->HotIndex(), -1);
  other.reset();
  Form->SetFocus();
  SimulateMouseMove(B, Mid(0), 10);
  EXPECT_EQ(B->HotIndex(), 0);
}

TEST_F(Barre, AnOpenUpdateDefersLayoutAndPainting) {
  B->BeginUpdate();
  B->Add("Jour");
  B->Add("Semaine");
  EXPECT_TRUE(B->LayoutDirty());
  TBitmap during;
  PaintTo(B, during);
  // Nothing painted: no left end piece.
  const TColor endPiece = KwThemeManager->Form->Picture("BarreLeft")->Canvas().Pixel(2, 12);
  EXPECT_NE(during.Canvas().Pixel(2, 12), endPiece);
  B->EndUpdate();
  EXPECT_FALSE(B->LayoutDirty());
  EXPECT_EQ(B->Positions().size(), 3u);
  TBitmap after;
  PaintTo(B, after);
  EXPECT_EQ(after.Canvas().Pixel(2, 12), endPiece);
}

TEST_F(Barre, Picture) {
  for (const char* s : {"Jour", "Semaine de travail", "Semaine"}) B->Add(s);
  B->SetSelected(2);
  SimulateMouseMove(B, Mid(0), 10);
  TBitmap b;
  PaintTo(B, b);
  Keep(b, "bar-control-hot-and-selected.png");
  EXPECT_EQ(b.Height(), 25);
}

}  // namespace
