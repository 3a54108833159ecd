// The grid's painted states at each interface style, drawn offscreen: the
// header normal and hot, the search column, a filtered column and sort
// arrows, the current row focused or not, even and odd rows, a fixed
// column, rows past the end, a disabled grid. One sheet per style; with
// TAV_SHEET_DIR set they are written there (docs/screenshots holds the
// reviewed copies).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../controls/KwSheetTest.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/session/KwGrid.h"
#include "platform/gui/Forms.h"

namespace {

class KwGridSheet : public KwSheetTest {
protected:
  TKwGrid* AddGrid(int L, int T, const std::string& Title) {
    auto* label = new TKwLabel(Form.get());
    label->SetParent(Form.get());
    label->SetBounds(L, T, 200, 16);
    label->SetCaption(Title);
    auto* g = new TKwGrid(Form.get());
    g->SetParent(Form.get());
    g->SetBounds(L, T + 18, 280, g->RowHeight * 9 + 4);
    g->SetColDef("1~N°~34~ART_NUM~Code~70~ART_CODE~Libellé~110~ART_DESI~Qté~50~ART_QTE");
    g->SetRowCount(7);  // six rows: the last rows of the window stay empty
    g->MoveCurrent(3);
    g->OnGetData = [](TObject*, int ACol, int ARow, std::string& V) {
      static const char* const names[] = {"Vis M6", "Écrou", "Rondelle", "Goupille", "Ressort", "Équerre"};
      switch (ACol) {
        case 0: V = std::to_string(ARow); break;
        case 1: V = "ART" + std::to_string(100 + ARow); break;
        case 2: V = names[(ARow - 1) % 6]; break;
        default: V = std::to_string(ARow * 12) + ".5"; break;
      }
    };
    g->SearchCol = 1;
    g->Cols[3].Searching = true;
    g->SortCols.Add(1);
    g->SortDirs.Add(1);
    g->SortCols.Add(2);
    g->SortDirs.Add(-1);
    return g;
  }
  // Right-aligned quantities through CellAlign.
  static void AlignQuantities(TKwGrid* G) {
    auto inner = G->OnGetData;
    G->OnGetData = [G, inner](TObject* S, int ACol, int ARow, std::string& V) {
      inner(S, ACol, ARow, V);
      if (ACol == 3) G->CellAlign = 1;
    };
  }

  // The sheet of one style: focused with a hot header, not focused, disabled.
  std::unique_ptr<TBitmap> Sheet(int Level, TKwGrid*& Focused, TKwGrid*& Other, TKwGrid*& Disabled) {
    VclVer = Level;
    VclVerChanged();
    KwThemeManager->SetCurrentTheme(Level >= 3 ? wtWinXp : wtWin32);
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetBounds(20, 20, 886, 230);
    Form->SetColor(clBtnFace);
    Form->SetCaption("Grille - style " + std::to_string(Level));
    Focused = AddGrid(8, 8, "Focus, en-tête survolé");
    Other = AddGrid(300, 8, "Sans focus");
    Disabled = AddGrid(592, 8, "Désactivée");
    for (TKwGrid* g : {Focused, Other, Disabled}) AlignQuantities(g);
    Disabled->SetEnabled(false);
    Form->Show();
    Focused->SetFocus();
    Application->ProcessMessages();
    SimulateMouseMove(Focused, 34 + 70 + 40, 5);  // over the header of "Libellé"
    Application->ProcessMessages();
    auto shot = std::make_unique<TBitmap>();
    PaintTo(Form.get(), *shot);
    return shot;
  }
};

TColor PixelAt(TKwGrid* G, int X, int Y) {
  TBitmap b;
  PaintTo(G, b);
  return b.Canvas().Pixel(X, Y);
}

TEST_F(KwGridSheet, PaintedStatesAtEveryStyle) {
  for (int level : {1, 2, 3, 4}) {
    SCOPED_TRACE(level);
    TKwGrid *focused, *other, *disabled;
    auto shot = Sheet(level, focused, other, disabled);
    Save(*shot, "grid-states-style" + std::to_string(level) + ".png");
    ASSERT_TRUE(focused->GridFocused());
    EXPECT_FALSE(other->GridFocused());
    const int rh = focused->RowHeight;
    const int x = 34 + 70 + 100;  // inside "Libellé", clear of its text
    auto row = [rh](int R) { return rh * R + rh / 2; };
    // The current row (3) focused and not; both unlike the other rows.
    const TColor cur = PixelAt(focused, x, row(3)), curOff = PixelAt(other, x, row(3));
    const TColor even = PixelAt(focused, x, row(2)), odd = PixelAt(focused, x, row(1));
    if (level != 2) EXPECT_NE(cur, curOff);
    EXPECT_NE(cur, even);
    EXPECT_NE(cur, odd);
    EXPECT_NE(even, odd);
    // Rows past the end keep alternating backgrounds.
    EXPECT_EQ(PixelAt(focused, x, row(8)), even);
    EXPECT_EQ(PixelAt(focused, x, row(7)), odd);
    // The fixed column is shaded, the disabled grid too.
    EXPECT_NE(PixelAt(focused, 30, row(2)), even);
    EXPECT_NE(PixelAt(disabled, x, row(2)), even);
    // The hot header differs from the normal one.
    EXPECT_TRUE(focused->HeaderHot());
    EXPECT_EQ(focused->HeaderHotCol(), 2);
    EXPECT_NE(PixelAt(focused, x, 4), PixelAt(other, x, 4));
  }
}

}  // namespace
