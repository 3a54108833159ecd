// The inspector's object field, object list and in-place editor.
#include "TavReport2/inspector/KwInspectorObjects.h"

#include <algorithm>

#include "TavReport2/inspector/KwInspectorProps.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"

std::string KwObjectText(const TComponent* Object) {
  return Object ? Object->Name() + "  (" + Object->ClassName() + ")" : std::string();
}

namespace {

// The part before the first "(" in bold and Name colour, the rest regular
// in Rest colour, from (X, Y), clipped to Clip.
void DrawObjectText(TCanvas& C, const TRect& Clip, int X, int Y, const std::string& Text, TColor Rest) {
  size_t paren = Text.find('(');
  std::string name = Text.substr(0, paren);
  std::string cls = paren == std::string::npos ? std::string() : Text.substr(paren);
  C.Brush().Style = bsClear;
  C.Font().SetColor(clBlack);
  C.Font().SetStyle(C.Font().Style() | (1 << fsBold));
  C.TextRect(Clip, X, Y, name);
  int w = C.TextWidth(name);
  C.Font().SetStyle(C.Font().Style() & ~(1 << fsBold));
  C.Font().SetColor(Rest);
  C.TextRect(Clip, X + w, Y, cls);
}

}  // namespace

// ---- the object field ------------------------------------------------------------------

TKwObjectEdit::TKwObjectEdit(TComponent* AOwner) : TPanel(AOwner) {
  SetColor(clWhite);
  SetParentColor(false);
  SetBorderWidth(1);
  SetBevelOuter(bvNone);
  SetAlignment(taLeftJustify);
  SetCaption("");
}

std::string TKwObjectEdit::ShownText() const {
  if (!FInspector || FInspector->FSelection.empty()) return {};
  if (FInspector->FSelection.size() > 1) return "(Multi-sélection)";
  return KwObjectText(FInspector->FSelection.front());
}

void TKwObjectEdit::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  c.Font().Assign(&Font());
  c.Brush().Color = clWhite;
  c.Brush().Style = bsSolid;
  c.FillRect(r);
  DrawObjectText(c, r, r.Left + 2, r.Top + 1, ShownText(), clBtnShadow);
}

// ---- the object list ---------------------------------------------------------------------

TKwObjList::TKwObjList(TComponent* AOwner) : TKwCustomList(AOwner) {}

void TKwObjList::LoadItems() {
  SetItemHeight(FontHeight + 2);
  FStrings->Clear();
  if (FInspector)
    for (TComponent* c : FInspector->FControls) FStrings->AddObject(KwObjectText(c), c);
  FStrings->Sort();
  TKwCustomList::LoadItems();
}

void TKwObjList::DropDown() {
  TKwCustomList::DropDown();
  TRect r = FObjectEdit->BoundsRect();
  TWinControl* home = FObjectEdit->Parent();
  TPoint bottomRight = home ? home->ClientToScreen({r.Right, r.Bottom}) : TPoint{r.Right, r.Bottom};
  TRect bounds = KwDropDownRect(bottomRight.X, RectSpan(r), bottomRight.Y, Count(), ItemHeight(), MaxWidth(),
                                GetSystemMetrics(SM_CXVSCROLL), Screen->Height());
  int index = Count() > 0 ? 0 : -1;
  if (FInspector && !FInspector->FSelection.empty())
    for (int i = 0; i < Count(); ++i)
      if (Items().Objects(i) == FInspector->FSelection.front()) index = i;
  Open(bounds, index);
}

void TKwObjList::ItemDraw(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  const bool selected = State.Contains(odSelected);
  TCanvas& c = Canvas();
  c.Font().Assign(&Font());
  c.Brush().Style = bsSolid;
  if (!selected) c.Brush().Color = clWhite;
  c.FillRect(Rect);
  DrawObjectText(c, Rect, Rect.Left + 2, Rect.Top + 1, Items().Get(Index), selected ? clBlack : clBtnShadow);
}

void TKwObjList::CloseUp(bool Accept) {
  TKwCustomList::CloseUp(Accept);
  if (!Accept || ItemIndex() < 0 || !FInspector) return;
  auto* object = dynamic_cast<TComponent*>(Items().Objects(ItemIndex()));
  if (!object) return;
  FInspector->FSelection = {object};
  if (FObjectEdit) FObjectEdit->Invalidate();
  FInspector->SelectionChange(true);
}

// ---- the in-place editor --------------------------------------------------------------------

TKwEditor::TKwEditor(TComponent* AOwner) : TEdit(AOwner) {}

void TKwEditor::KeyDown(Word& Key, TShiftState Shift) {
  if ((Key == 'X' || Key == 'C' || Key == 'V') && Shift == TShiftState{ssCtrl}) {
    if (Key == 'X')
      CutToClipboard();
    else if (Key == 'C')
      CopyToClipboard();
    else
      PasteFromClipboard();
    Key = 0;
    return;
  }
  TEdit::KeyDown(Key, Shift);
}

// Leaving the editor applies a typed value once.
void TKwEditor::DoExit() {
  if (Modified() && FDrawer) {
    SetModified(false);
    FDrawer->SetProperty(true);
  }
  TEdit::DoExit();
}
