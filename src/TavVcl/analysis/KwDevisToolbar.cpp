// The quotation editor's rich-text toolbar: its buttons, the owner-drawn
// colour menu, and what they do to the active rich editor.
#include <algorithm>

#include "TavVcl/analysis/KwDevisToolbar.h"

#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TNamedColor {
  const char* Caption;
  TColor Color;
};
// $BBGGRR.
constexpr TNamedColor kColors[18] = {
    {"Noir", 0x000000},       {"Rouge fonçé", 0x000080}, {"Vert fonçé", 0x008000}, {"Marron clair", 0x008080},
    {"Bleu fonçé", 0x800000}, {"Violet", 0x800080},      {"Bleu-vert", 0x808000},  {"Gris", 0x808080},
    {"Argenté", 0xC0C0C0},    {"Rouge", 0x0000FF},       {"Vert clair", 0x00FF00}, {"Jaune", 0x00FFFF},
    {"Bleu", 0xFF0000},       {"Fuchsia", 0xFF00FF},     {"Vert d'eau", 0xFFFF00}, {"Gris clair", 0xC0C0C0},
    {"Gris fonçé", 0x808080}, {"Blanc", 0xFFFFFF}};

TSpeedButton* ToolButton(TWinControl* Parent, const char* Caption, const char* Hint, int X, int Group) {
  auto* b = new TSpeedButton(Parent);
  b->SetParent(Parent);
  b->SetCaption(Caption);
  b->SetHint(Hint);
  b->SetShowHint(true);
  b->SetBounds(X, 2, 23, 22);
  b->SetFlat(true);
  if (Group > 0) {
    b->SetGroupIndex(Group);
    b->SetAllowAllUp(true);
  }
  return b;
}

}  // namespace

TKwDevisToolbar::TKwDevisToolbar(TComponent* Owner, TWinControl* Home, int Left, int Top)
    : FHome(Home), FHomeLeft(Left), FHomeTop(Top) {
  PanFont = new TPanel(Owner);
  PanFont->SetParent(Home);
  PanFont->SetBounds(Left, Top, 470, 26);
  PanFont->SetBevelOuter(bvNone);
  PanFont->SetCaption("");
  PanFont->SetVisible(false);
  FontName = new TComboBox(Owner);
  FontName->SetParent(PanFont);
  FontName->SetBounds(0, 2, 150, 21);
  FontName->SetStyle(csDropDownList);
  FontName->SetHint("Font Name|Select font name");
  FontName->OnChange = [this](TObject*) { FontNameChange(); };
  FontSize = new TEdit(Owner);
  FontSize->SetParent(PanFont);
  FontSize->SetBounds(154, 2, 32, 21);
  FontSize->SetHint("Font Size|Select font size");
  FontSize->OnExit = [this](TObject*) { FontSizeChange(); };
  FontSize->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) {
      Key = 0;
      FontSizeChange();
    }
  };
  SbBold = ToolButton(PanFont, "G", "Gras", 190, 11);
  SbBold->OnClick = [this](TObject*) { StyleClick(fsBold, SbBold); };
  SbItalic = ToolButton(PanFont, "I", "Italique", 214, 12);
  SbItalic->OnClick = [this](TObject*) { StyleClick(fsItalic, SbItalic); };
  SbUnderline = ToolButton(PanFont, "S", "Souligné", 238, 13);
  SbUnderline->OnClick = [this](TObject*) { StyleClick(fsUnderline, SbUnderline); };
  SbLeftAlign = ToolButton(PanFont, "|<", "Aligné à gauche", 270, 0);
  SbLeftAlign->OnClick = [this](TObject*) { AlignClick(taLeftJustify); };
  SbCenterAlign = ToolButton(PanFont, "|", "Centré", 294, 0);
  SbCenterAlign->OnClick = [this](TObject*) { AlignClick(taCenter); };
  SbRightAlign = ToolButton(PanFont, ">|", "Aligné à droite", 318, 0);
  SbRightAlign->OnClick = [this](TObject*) { AlignClick(taRightJustify); };
  SbBulletsButton = ToolButton(PanFont, "•", "Puces", 350, 14);
  SbBulletsButton->OnClick = [this](TObject*) {
    if (Updating || !FActiveRich) return;
    FActiveRich->Paragraph().SetNumbering(SbBulletsButton->Down() ? nsBullet : nsNone);
  };
  SbColor = ToolButton(PanFont, "A", "Couleur", 382, 0);
  SbColor->OnClick = [this](TObject*) {
    const TPoint p = SbColor->Parent()->ClientToScreen({SbColor->Left(), SbColor->Top() + SbColor->Height()});
    PopupColor->Popup(p.X, p.Y);
  };

  PopupColor = new TPopupMenu(Owner);
  PopupColor->SetOwnerDraw(true);
  for (const TNamedColor& c : kColors) {
    auto* mi = new TMenuItem(Owner);
    mi->SetCaption(c.Caption);
    mi->SetTag(c.Color);
    mi->OnMeasureItem = [mi](TObject*, TCanvas& C, int& W, int& H) {
      W = C.TextWidth(mi->Caption()) + 50;
      H = C.TextHeight("g") + 6;
    };
    mi->OnAdvancedDrawItem = [mi](TObject*, TCanvas& C, TRect R, TOwnerDrawState State, bool) {
      C.Brush().Style = bsSolid;
      C.SetBrushColor(State.Contains(odSelected) ? clHighlight : clMenu);
      C.FillRect(R);
      C.Font().SetColor(State.Contains(odSelected) ? clHighlightText : clMenuText);
      C.Brush().Style = bsClear;
      C.TextOut(R.Left + 40, R.Top + 2, mi->Caption());
      C.Brush().Style = bsSolid;
      C.Pen().Color = clBlack;
      C.SetBrushColor(static_cast<TColor>(mi->Tag()));
      C.Rectangle(R.Left + 4, R.Top + 5, R.Left + 29, R.Top + 14);
    };
    mi->OnClick = [this, mi](TObject*) { ItemColorClick(static_cast<TColor>(mi->Tag())); };
    PopupColor->Items()->Add(mi);
  }
  GetFontNames();
}

void TKwDevisToolbar::GetFontNames() {
  std::vector<std::string> fonts = Screen->Fonts();
  std::sort(fonts.begin(), fonts.end());
  FontName->Items().Clear();
  for (const std::string& f : fonts) FontName->Items().Add(f);
}

void TKwDevisToolbar::Show(TRichEdit* Target, TWinControl* Parent, int Left, int Top) {
  FActiveRich = Target;
  PanFont->SetParent(Parent);
  PanFont->SetLeft(Left);
  PanFont->SetTop(Top);
  PanFont->SetVisible(Target != nullptr);
  if (Target) SelectionChange();
}

void TKwDevisToolbar::Hide() {
  PanFont->SetVisible(false);
  PanFont->SetParent(FHome);
  PanFont->SetLeft(FHomeLeft);
  PanFont->SetTop(FHomeTop);
  PanFont->SetEnabled(true);
  FActiveRich = nullptr;
}

void TKwDevisToolbar::StyleClick(TFontStyle Style, TSpeedButton* Button) {
  if (Updating || !FActiveRich) return;
  FActiveRich->SelAttributes().SetStyle(StyleWith(FActiveRich->SelAttributes().Style(), Style, Button->Down()));
}

void TKwDevisToolbar::AlignClick(TAlignment Alignment) {
  if (Updating || !FActiveRich) return;
  FActiveRich->Paragraph().SetAlignment(Alignment);
}

void TKwDevisToolbar::FontNameChange() {
  if (Updating || !FActiveRich || FontName->Text().empty()) return;
  FActiveRich->SelAttributes().SetName(FontName->Text());
}

void TKwDevisToolbar::FontSizeChange() {
  if (Updating || !FActiveRich) return;
  FActiveRich->SelAttributes().SetSize(StrToInt(Trim(FontSize->Text())));
}

void TKwDevisToolbar::ItemColorClick(TColor Color) {
  if (FActiveRich) FActiveRich->SelAttributes().SetColor(Color);
}

void TKwDevisToolbar::SelectionChange() {
  if (!FActiveRich) return;
  Updating = true;
  TTextAttributes& a = FActiveRich->SelAttributes();
  SbBold->SetDown(StyleHas(a.Style(), fsBold));
  SbItalic->SetDown(StyleHas(a.Style(), fsItalic));
  SbUnderline->SetDown(StyleHas(a.Style(), fsUnderline));
  SbBulletsButton->SetDown(FActiveRich->Paragraph().Numbering() == nsBullet);
  FontSize->SetText(IntToStr(a.Size()));
  FontName->SetItemIndex(FontName->Items().IndexOf(a.Name()));
  Updating = false;
}

void TKwDevisToolbar::SetDefaultFont(TRichEdit* Target) {
  Target->SelectAll();
  TFont f;
  f.SetName("Times New Roman");
  f.SetSize(10);
  f.SetColor(clBlack);
  f.SetStyle(0);
  Target->SelAttributes().Assign(f);
  Target->DefAttributes().Assign(f);
  Target->Paragraph().SetNumbering(nsNone);
  Target->SetSelLength(0);
  if (Target == FActiveRich) SelectionChange();
}
