#include "TavStudio/editors/UDsgnInsp.h"

#include <algorithm>

#include "TavVcl/controls/KwDsgnEditors.h"
#include "TavVcl/controls/KwScrollBar.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

using namespace UDsgnInsp;

namespace {
const bool kInspClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TEdit::StaticClass(),
                   &TSpeedButton::StaticClass(), &TKwScrollBar::StaticClass()});
  return true;
}();

constexpr int kMinLeft = 20, kMinRight = 30;
}  // namespace

// ---- cells, lists ----------------------------------------------------------------------

TLabelBox::TLabelBox(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TLabelBox::Paint() {
  TCanvas& c = Canvas();
  c.Brush().Style = bsClear;
  c.Pen().Color = clBtnShadow;
  c.MoveTo(0, Height() - 1);
  c.LineTo(Width(), Height() - 1);
  c.Font().Assign(&Font());
  c.TextOut(4, 2, DisplayText);
}

TCustomPropList::TCustomPropList(TComponent* AOwner, TFPalInsp* AInspector)
    : TListBox(AOwner), Inspector(AInspector) {
  SetTabStop(false);
  SetHeight(118);
}

int TCustomPropList::MaxItemWidth() {
  TBitmap b;
  b.SetSize(1, 1);
  b.Canvas().Font().Assign(&Font());
  int w = 0;
  for (int i = 0; i < Items().Count(); ++i) w = std::max(w, b.Canvas().TextWidth(Items()[i]));
  return w;
}

TKeyHandler::TKeyHandler(TComponent* AOwner, TFPalInsp* AInspector) : TListBox(AOwner), Inspector(AInspector) {}

void TKeyHandler::KeyDown(Word& Key, TShiftState Shift) {
  if (!Inspector->Dropped) return TListBox::KeyDown(Key, Shift);
  TCustomPropList* list = Inspector->DropList;
  if (Key == VK_TAB || Key == VK_ESCAPE) {
    Key = 0;
    Inspector->CloseUp(false);
  } else if (Key == VK_RETURN) {
    Key = 0;
    Inspector->CloseUp(true);
  } else if (Key == VK_UP || Key == VK_DOWN || Key == VK_PRIOR || Key == VK_NEXT || Key == VK_HOME ||
             Key == VK_END) {
    const int n = list->Count();
    int i = list->ItemIndex();
    if (Key == VK_UP) --i;
    if (Key == VK_DOWN) ++i;
    if (Key == VK_PRIOR) i -= 8;
    if (Key == VK_NEXT) i += 8;
    if (Key == VK_HOME) i = 0;
    if (Key == VK_END) i = n - 1;
    if (n > 0) list->SetItemIndex(std::clamp(i, 0, n - 1));
    Key = 0;
  }
}

void TKeyHandler::DoExit() {
  if (Inspector->Dropped) Inspector->CloseUp(false);
  TListBox::DoExit();
}

// ---- the window ----------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFPalInsp, TFStd, m) {
  m.Field("PanSubTitle", &TFPalInsp::PanSubTitle);
  m.Field("PanMain", &TFPalInsp::PanMain);
  m.Field("PanScroll", &TFPalInsp::PanScroll);
  m.Field("PanLabel", &TFPalInsp::PanLabel);
  m.Field("PanSizer", &TFPalInsp::PanSizer);
  m.Field("PanValue", &TFPalInsp::PanValue);
  m.Field("PanEdit", &TFPalInsp::PanEdit);
  m.Field("PanPropName", &TFPalInsp::PanPropName);
  m.Field("ScrollBox1", &TFPalInsp::ScrollBox1);
  m.Field("PanPropValue", &TFPalInsp::PanPropValue);
  m.Field("LbPropPrefix", &TFPalInsp::LbPropPrefix);
  m.Field("EdPropValue", &TFPalInsp::EdPropValue);
  m.Field("PanBtn", &TFPalInsp::PanBtn);
  m.Field("BtProp", &TFPalInsp::BtProp);
  m.Field("ScrollBar", &TFPalInsp::ScrollBar);
  m.Method("PanMainResize", &TFPalInsp::PanMainResize);
  m.Method("PanSizerMouseDown", &TFPalInsp::PanSizerMouseDown);
  m.Method("PanSizerMouseMove", &TFPalInsp::PanSizerMouseMove);
  m.Method("PanSizerMouseUp", &TFPalInsp::PanSizerMouseUp);
  m.Method("EdPropValueDblClick", &TFPalInsp::EdPropValueDblClick);
  m.Method("EdPropValueExit", &TFPalInsp::EdPropValueExit);
  m.Method("EdPropValueKeyDown", &TFPalInsp::EdPropValueKeyDown);
  m.Method("EdPropValueKeyPress", &TFPalInsp::EdPropValueKeyPress);
  m.Method("BtPropClick", &TFPalInsp::BtPropClick);
}

TFPalInsp::TFPalInsp(TComponent* AOwner) : TFStd(AOwner) {
  (void)kInspClasses;
  ActivateOnShow = false;
  CanActivate = false;
  Closable = false;
  SetWidth(200);
  FloatSize = DockedSize = TPoint{200, Height()};
  Dockable = true;
  KeepAbove = true;
  PanMain->SetAlign(alClient);
  PanScroll->SetAlign(alClient);
  ScrollBar->SetKind(sbVertical);
  ScrollBar->OnScroll = [this](TObject*, TKwScrollCode, int& Pos) { ScrollTo(Pos); };
  KeyHandler = new TKeyHandler(this, this);
  KeyHandler->SetTabStop(false);
  KeyHandler->SetParent(PanMain);
  KeyHandler->SetBounds(-100, 0, 10, 15);
  PanValue->SetLeft(PanSizer->Left() + PanSizer->Width());
  PanEdit->SetHeight(18);
  PanBtn->SetHeight(18);
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < kRows; ++i) {
      auto* cell = new TLabelBox(this);
      cell->SetBounds(0, kRowHeight * i, 2000, kRowHeight);
      cell->SetTag(i);
      cell->SetParentFont(false);
      cell->Font().Assign(&Font());
      if (pass == 0) cell->Font().SetColor(TColor(0x800000));  // navy (0, 0, 128)
      cell->SetVisible(false);
      cell->SetParent(pass == 0 ? PanLabel : PanValue);
      cell->OnMouseDown = [this](TObject* S, TMouseButton B, TShiftState Sh, int X, int Y) {
        CellMouseDown(S, B, Sh, X, Y);
      };
      cell->OnMouseMove = [this](TObject* S, TShiftState Sh, int X, int Y) { CellMouseMove(S, Sh, X, Y); };
      cell->OnMouseUp = [this](TObject*, TMouseButton, TShiftState, int, int) { RowMouseDown = false; };
      (pass == 0 ? FNames : FValues).push_back(cell);
    }
  PanLabel->SetHeight(kRows * kRowHeight);
  auto* popup = new TFloatWindow(this);
  popup->SetVisible(false);
  // A click elsewhere closes the list without taking its item.
  popup->OnCloseUp = [this](TObject*) {
    if (Dropped) CloseUp(false);
  };
  DropList = new TCustomPropList(this, this);
  DropList->SetStyle(lbOwnerDrawFixed);
  DropList->SetBorderStyle(bsNone);
  DropList->SetParent(popup);
  DropList->SetAlign(alClient);
  DropList->OnDrawItem = [this](TWinControl*, int Index, TRect R, TOwnerDrawState State) {
    TCanvas& c = DropList->Canvas();
    const std::string text = DropList->Items()[Index];
    const bool sel = State.Contains(odSelected);
    c.Brush().Style = bsSolid;
    c.Brush().Color = sel ? clHighlight : clWindow;
    c.Font().SetColor(sel ? clHighlightText : clWindowText);
    c.FillRect(R);
    if (DropKind == 1) {
      TColor col = clBlack;
      try {
        col = StringToColor(text);
      } catch (const Exception&) {
      }
      c.Brush().Style = bsSolid;
      c.Brush().Color = col;
      c.FillRect(TRect{R.Left + 4, R.Top + 3, R.Left + 15, R.Bottom - 2});
      c.Brush().Style = bsClear;
      c.TextOut(R.Left + 17, R.Top + 1, text);
    } else if (DropKind == 2) {
      c.Brush().Style = bsClear;
      c.TextOut(R.Left + 36, R.Top + 10, text);
    } else {
      c.Brush().Style = bsClear;
      c.TextRect(R, R.Left + 2, R.Top + 1, text);
    }
  };
  DropList->OnMouseWheel = [this](TObject*, TShiftState, int Delta, TPoint, bool& Handled) {
    const int n = DropList->Count();
    if (n) DropList->SetItemIndex(std::clamp(DropList->ItemIndex() - Delta / 120, 0, n - 1));
    Handled = true;
  };
  DropList->OnMouseDown = [this](TObject*, TMouseButton B, TShiftState, int, int) {
    if (B == mbLeft && Dropped) TrackDropList();
  };
  PanMainResize(nullptr);
  Relayout();
  ShowRows(0);
}

TFPalInsp::~TFPalInsp() { FormDestroy(); }

TComponent* TFPalInsp::Root() const {
  if (Selection.empty()) return nullptr;
  TComponent* c = Selection.front();
  return c->Owner() ? c->Owner() : c;
}

int TFPalInsp::Modal(TForm* Dialog) { return RunModal ? RunModal(Dialog) : Dialog->ShowModal(); }

void TFPalInsp::DockTo(TFStd* Target, TWinControl* Container) {
  PanSubTitle->SetVisible(true);
  TFStd::DockTo(Target, Container);
}

void TFPalInsp::Undock() {
  PanSubTitle->SetVisible(false);
  TFStd::Undock();
}

void TFPalInsp::SetUpdating(bool On) {
  if (!On) PanScroll->Repaint();
  for (TWinControl* w : std::initializer_list<TWinControl*>{PanEdit, PanLabel, PanValue, PanSizer, PanScroll,
                                                             PanPropName, PanPropValue, EdPropValue, PanBtn})
    w->SetDoubleBuffered(On);
}

void TFPalInsp::ShowRows(int N) {
  CurLabel = nullptr;
  RowCount = std::clamp(N, 0, kRows);
  for (int i = 0; i < kRows; ++i) {
    FNames[size_t(i)]->SetVisible(i < RowCount);
    FValues[size_t(i)]->SetVisible(i < RowCount);
  }
  const int h = RowCount ? kRowHeight * RowCount : PanScroll->ClientHeight();
  for (TControl* c : std::initializer_list<TControl*>{PanLabel, PanValue, PanSizer}) {
    c->SetHeight(h);
    c->SetTop(0);
  }
  TopRow = 0;
  PanEdit->SetTop(0);
  PanEdit->SetVisible(RowCount >= 1);
  ScrollBar->SetPosition(0);
  const int v = PanScroll->ClientHeight() / kRowHeight;
  if (RowCount > v) {
    ScrollBar->SetScrollInfo(0, RowCount - 1, v, 1);
    ScrollBar->SetVisible(true);
  } else {
    ScrollBar->SetVisible(false);
  }
  PanMainResize(nullptr);
}

void TFPalInsp::ScrollTo(int Position) {
  const int v = std::max(1, PanScroll->ClientHeight() / kRowHeight);
  const int pos = std::clamp(Position, 0, std::max(0, RowCount - v));
  if (pos == TopRow) return;
  const int dy = (TopRow - pos) * kRowHeight;
  for (TControl* c : std::initializer_list<TControl*>{PanLabel, PanValue, PanSizer, PanEdit}) c->SetTop(c->Top() + dy);
  TopRow = pos;
  if (ScrollBar->GetPosition() != pos) ScrollBar->SetPosition(pos);
  PanScroll->Repaint();
}

void TFPalInsp::PanMainResize(TObject*) {
  PanValue->SetWidth(PanMain->Width());
  PanEdit->SetWidth(PanScroll->ClientWidth());
  const int w = PanScroll->ClientWidth();
  if (PanSizer->Left() >= w - kMinRight) PanSizer->SetLeft(std::max(kMinLeft, w - kMinRight));
  LayoutDirty = true;
  Relayout();
}

void TFPalInsp::MoveDivider(int X) {
  const int x = std::max(kMinLeft, std::min(X, PanScroll->ClientWidth() - kMinRight));
  if (x == PanSizer->Left()) return;
  PanSizer->SetLeft(x);
  LayoutDirty = true;
  Relayout();
}

void TFPalInsp::PanSizerMouseDown(TObject*, TMouseButton, TShiftState, int, int) { Sizing = true; }

void TFPalInsp::PanSizerMouseMove(TObject* Sender, TShiftState, int X, int Y) {
  if (!Sizing) return;
  auto* c = static_cast<TControl*>(Sender);
  MoveDivider(PanScroll->ScreenToClient(c->ClientToScreen({X, Y})).X);
}

void TFPalInsp::PanSizerMouseUp(TObject*, TMouseButton, TShiftState, int, int) { Sizing = false; }

void TFPalInsp::Relayout() {
  SetUpdating(true);
  EdPropValue->SetWidth(0);
  PanBtn->SetVisible(false);
  PanLabel->SetWidth(PanSizer->Left());
  PanValue->SetLeft(PanSizer->Left() + PanSizer->Width());
  PanPropName->SetWidth(PanLabel->Width());
  PanEdit->Realign();
  LayoutEditor();
  SetUpdating(false);
}

void TFPalInsp::LayoutEditor() {
  EdPropValue->SetCharCase(ecNormal);
  if (!CurLabel) return;
  auto plainLeft = [this] {
    if (EdPropValue->Left() != 4) {
      EdPropValue->SetLeft(4);
      LbPropPrefix->SetVisible(false);
      LbPropPrefix->SetCaption("");
    }
  };
  if (!CurLabel->HasButton) {
    if (!LayoutDirty && !PanBtn->Visible() && !CurLabel->NameRow) return;
    if (CurLabel->NameRow) {
      LbPropPrefix->SetCaption(CurLabel->DisplayText.substr(0, 3));
      LbPropPrefix->SetVisible(true);
      LbPropPrefix->SetWidth(std::max(1, LbPropPrefix->Canvas().TextWidth(LbPropPrefix->Caption())));
      EdPropValue->SetLeft(LbPropPrefix->Left() + LbPropPrefix->Width());
      EdPropValue->SetCharCase(ecUpperCase);
    } else {
      plainLeft();
    }
    EdPropValue->SetWidth(std::max(0, PanPropValue->ClientWidth() - EdPropValue->Left()));
    PanBtn->SetVisible(false);
  } else {
    if (LayoutDirty || !PanBtn->Visible()) {
      PanBtn->SetLeft(PanPropValue->ClientWidth() - BtProp->Width());
      plainLeft();
      EdPropValue->SetWidth(std::max(0, std::min(255, PanBtn->Left() - EdPropValue->Left())));
      PanBtn->SetVisible(true);
    }
  }
  LayoutDirty = false;
}

void TFPalInsp::SelectRow(int Index) {
  const bool hadFocus = EdPropValue->Focused();
  if (EdPropValue->Modified() && CurLabel) ApplyValue(true);
  if (RowCount == 0) return;
  Index = std::clamp(Index, 0, RowCount - 1);
  if (Index == CurRow) return;
  SetUpdating(true);
  PanEdit->SetVisible(false);
  CurRow = Index;
  PanEdit->SetTop(FNames[size_t(Index)]->Top() - TopRow * kRowHeight);
  PanPropName->SetCaption("  " + FNames[size_t(Index)]->DisplayText);
  LayoutDirty = CurLabel == nullptr;
  CurLabel = FValues[size_t(Index)];
  LayoutDirty = LayoutDirty || (CurLabel->NameRow && EdPropValue->Left() == 4) ||
                (!CurLabel->NameRow && EdPropValue->Left() != 4);
  LayoutEditor();
  if (CurLabel->LiveApply)
    EdPropValue->OnChange = [this](TObject*) { ApplyValue(false); };
  else
    EdPropValue->OnChange = nullptr;
  const TNotifyEvent change = EdPropValue->OnChange;
  EdPropValue->OnChange = nullptr;
  EdPropValue->SetText(CurLabel->NameRow && CurLabel->DisplayText.size() >= 3 ? CurLabel->DisplayText.substr(3)
                                                                               : CurLabel->DisplayText);
  EdPropValue->OnChange = change;
  EdPropValue->SetModified(false);
  EdPropValue->SetReadOnly(CurLabel->TextReadOnly);
  PanEdit->SetVisible(true);
  SetUpdating(false);
  if (hadFocus && EdPropValue->CanFocus()) EdPropValue->SetFocus();
  if (EdPropValue->Focused()) EdPropValue->SelectAll();
}

void TFPalInsp::LoadRowAgain() {
  if (CurRow < 0) return;
  CurLabel = nullptr;
  --CurRow;
  SelectRow(CurRow + 1);
}

void TFPalInsp::CellMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  if (!EdPropValue->Focused() && EdPropValue->CanFocus()) EdPropValue->SetFocus();
  SelectRow(static_cast<TComponent*>(Sender)->Tag());
  RowMouseDown = true;
}

void TFPalInsp::CellMouseMove(TObject* Sender, TShiftState, int X, int Y) {
  if (!RowMouseDown) return;
  const TPoint p = PanMain->ScreenToClient(static_cast<TControl*>(Sender)->ClientToScreen({X, Y}));
  SelectRow(p.Y / kRowHeight + TopRow);
  if (!EdPropValue->Focused() && EdPropValue->CanFocus()) EdPropValue->SetFocus();
}

// ---- the selection ----------------------------------------------------------------------------

void TFPalInsp::SetSelection(const TKwControlList& Components) {
  std::vector<TComponent*> list(Components.begin(), Components.end());
  SetComponents(list, false);
}

void TFPalInsp::SetComponents(const std::vector<TComponent*>& Components, bool Force) {
  SetUpdating(true);
  struct TDone {
    TFPalInsp* I;
    ~TDone() { I->SetUpdating(false); }
  } done{this};
  if (Components.empty()) {
    Selection.clear();
    Props.clear();
    ShowRows(0);
    CurRow = -1;
    return;
  }
  if (!Force && Components == Selection) {
    RefreshValues();
    return;
  }
  Selection = Components;
  Props = CommonEntries(Selection);
  if (Props.empty()) {
    ShowRows(0);
    CurRow = -1;
    return;
  }
  TComponent* root = Root();
  for (size_t i = 0; i < Props.size() && i < size_t(kRows); ++i) {
    const TEntry e = ParseEntry(Props[i]);
    TLabelBox* n = FNames[i];
    TLabelBox* v = FValues[i];
    n->DisplayText = e.Name;
    v->OldValue = v->Value = e.Value;
    v->PropName = e.Name;
    v->PropType = e.Type;
    v->NameRow = e.Name == "Name";
    v->LiveApply = e.Has('A');
    v->HasButton = e.Has('D');
    v->TextReadOnly = e.Has('R');
    v->SortValues = e.Has('S');
    v->Column = nullptr;
    v->DisplayText = DisplayValue(e, root);
    n->Invalidate();
    v->Invalidate();
  }
  ShowRows(int(std::min(Props.size(), size_t(kRows))));
  CurRow = -1;
  SelectRow(0);
}

void TFPalInsp::RefreshValues() {
  if (Selection.empty()) return;
  SetUpdating(true);
  TComponent* root = Root();
  for (size_t i = 0; i < Props.size() && i < size_t(kRows); ++i) {
    const TEntry old = ParseEntry(Props[i]);
    const std::string fresh = PropEntry(Selection.front(), old.Name);
    if (fresh.find('=') == std::string::npos) continue;
    TEntry e = ParseEntry(fresh);
    e.Type = old.Type;
    e.Flags = old.Flags;
    TLabelBox* v = FValues[i];
    v->OldValue = v->Value = e.Value;
    v->DisplayText = DisplayValue(e, root);
    v->Invalidate();
  }
  if (CurRow >= 0) LoadRowAgain();
  SetUpdating(false);
}

// ---- applying ------------------------------------------------------------------------------------

void TFPalInsp::ApplyToSelection(const std::string& Text) {
  TApplyContext ctx;
  ctx.Designer = Designer;
  ctx.Column = CurLabel->Column;
  ctx.PendingFont = PendingFont.get();
  ctx.SetDesignSize = SetDesignSize;
  for (TComponent* c : Selection) UDsgnInsp::SetPropValue(c, CurLabel->PropName, CurLabel->PropType, Text, ctx);
}

void TFPalInsp::ApplyValue(bool Refresh) {
  if (!CurLabel || !EdPropValue->Modified()) return;
  EdPropValue->SetModified(false);
  const std::string old = CurLabel->OldValue;
  TLabelBox* label = CurLabel;
  try {
    std::string oldName, newName;
    if (label->NameRow) {
      oldName = Selection.front()->Name();
      newName = label->DisplayText.substr(0, 3) + EdPropValue->Text();
      ApplyToSelection(newName);
    } else if (label->PropType == "TObject") {
      ApplyToSelection(label->Value);
    } else {
      ApplyToSelection(EdPropValue->Text());
    }
    if (Designer) Designer->Modified();
    if (label->NameRow && RenameInCode && oldName != newName) RenameInCode(oldName, newName);
    if (Refresh) RefreshValues();
  } catch (...) {
    try {
      // The old value comes back as it was: no field's rename, no new font.
      label->Column = nullptr;
      PendingFont.reset();
      CurLabel = label;
      ApplyToSelection(old);
      label->Value = old;
      LoadRowAgain();
    } catch (...) {
    }
    throw;
  }
}

// ---- the "..." button and the drop-down ----------------------------------------------------------

namespace {
bool IsSteppedType(const std::string& T) {
  return IsEnumType(T) || IsValueListType(T) || T == "TColor" || T == "TCursor";
}
}  // namespace

void TFPalInsp::FillValues() {
  DropList->Items().Clear();
  ValueList.clear();
  if (!CurLabel) return;
  if (IsValueListType(CurLabel->PropType))
    ValueList = Selection.empty() ? std::vector<std::string>{} : PropertyValueList(Selection.front(), CurLabel->PropName);
  else
    ValueList = ChoiceNames(CurLabel->PropType);
}

void TFPalInsp::BtPropClick(TObject*) {
  if (Dropped) {
    CloseUp(false);
    return;
  }
  if (!CurLabel) return;
  const std::string& type = CurLabel->PropType;
  if (CurLabel->PropName == "DataField") {
    SelectField();
    return;
  }
  if (type == "TObject") {
    if (CurLabel->PropName == "DataSource" || CurLabel->PropName == "LookupSource") {
      TComponent* current = nullptr;
      try {
        if (Root()) current = ComponentFromHandle(Root(), CurLabel->Value);
      } catch (const Exception&) {
      }
      SelectTable(current);
      return;
    }
    auto* font = dynamic_cast<TFont*>(GetObjectProp(Selection.front(), CurLabel->PropName));
    if (!font) return;
    auto chosen = std::make_unique<TFont>();
    chosen->Assign(font);
    const bool ok = ExecuteFontDialog ? ExecuteFontDialog(*chosen) : [&] {
      TFontDialog dlg(nullptr);
      dlg.Font().Assign(font);
      if (!dlg.Execute()) return false;
      chosen->Assign(&dlg.Font());
      return true;
    }();
    if (!ok) return;
    PendingFont = std::move(chosen);
    EdPropValue->SetModified(true);
    ApplyValue(true);
    PendingFont.reset();
    return;
  }
  if (!IsSteppedType(type)) return;
  DropList->SetItemHeight(type == "TCursor" ? 33 : 16);
  FillValues();
  if (CurLabel->SortValues)
    std::stable_sort(ValueList.begin(), ValueList.end(),
                     [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
  for (const std::string& s : ValueList) DropList->Items().Add(s);
  DropDown(type == "TColor" ? 1 : type == "TCursor" ? 2 : 0);
}

void TFPalInsp::DropDown(int Kind) {
  DropKind = Kind;
  ValueList.clear();
  const int n = DropList->Count();
  const TPoint tl = PanPropValue->ClientToScreen({0, 0});
  const TRect anchor{tl.X, tl.Y, tl.X + PanPropValue->Width(), tl.Y + PanPropValue->Height()};
  const TRect r = DropDownBounds(anchor, n, DropList->ItemHeight(), DropList->MaxItemWidth(),
                                 GetSystemMetrics(SM_CXVSCROLL), GetSystemMetrics(SM_CYSCREEN));
  int cur = 0;
  for (int i = 0; i < n; ++i)
    if (SameText(DropList->Items()[i], CurLabel->DisplayText)) {
      cur = i;
      break;
    }
  DropList->SetItemIndex(n ? cur : -1);
  DropList->SetTopIndex(std::max(0, std::min(cur, n - 8)));
  auto* popup = static_cast<TFloatWindow*>(DropList->Parent());
  popup->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  popup->PopupAt({r.Left, r.Top});
  Dropped = true;
  KeyHandler->SetVisible(true);
  if (KeyHandler->CanFocus()) KeyHandler->SetFocus();
}

TRect TFPalInsp::DropDownRect() const {
  const TControl* popup = DropList->Parent();
  const TPoint p = popup->ClientToScreen({0, 0});
  return TRect{p.X, p.Y, p.X + popup->Width(), p.Y + popup->Height()};
}

void TFPalInsp::TrackDropList() {
  std::unique_ptr<TDragInput> system;
  TDragInput* input = DropInput;
  if (!input) {
    system = CreateSystemDragInput();
    input = system.get();
  }
  input->Begin(DropList);
  bool cancelled = false;
  const int n = DropList->Count();
  const int ih = std::max(1, DropList->ItemHeight());
  try {
    for (;;) {
      const TDragInputState st = input->Read();
      if (st.Right || st.RightPressed) {
        cancelled = true;
        break;
      }
      if (!st.Left) break;
      const TPoint p = DropList->ScreenToClient(st.Pos);
      const int h = DropList->ClientHeight();
      int pause = 1;
      if (n > 0 && p.Y >= 0 && p.Y < h) {
        const int i = std::min(n - 1, DropList->TopIndex() + p.Y / ih);
        if (i != DropList->ItemIndex()) DropList->SetItemIndex(i);
      } else if (n > 0 && p.Y < 0) {
        const int top = DropList->TopIndex();
        DropList->SetItemIndex(top > 0 ? top - 1 : 0);
        if (top > 0) DropList->SetTopIndex(top - 1);
        pause = std::max(0, 200 - 10 * -p.Y);
      } else if (n > 0) {
        if (DropList->ItemIndex() != n - 1) {
          const int i = std::min(n - 1, DropList->TopIndex() + h / ih);
          DropList->SetItemIndex(i);
          DropList->SetTopIndex(std::max(0, i - h / ih + 1));
        }
        pause = std::max(0, 200 - 10 * (p.Y - h));
      }
      input->WaitForMouse(std::max(1, pause));
    }
    // A right press cancels; its release is waited for.
    while (cancelled && input->Read().Right) input->WaitForMouse(1);
  } catch (...) {
    input->End();
    throw;
  }
  input->End();
  CloseUp(!cancelled);
}

void TFPalInsp::CloseUp(bool Accept) {
  auto* popup = static_cast<TFloatWindow*>(DropList->Parent());
  Dropped = false;
  if (popup->Visible()) popup->CloseUp();
  KeyHandler->SetVisible(false);
  if (Accept && DropList->ItemIndex() >= 0 && CurLabel) {
    EdPropValue->SetText(DropList->Items()[DropList->ItemIndex()]);
    EdPropValue->SetModified(true);
    ApplyValue(true);
    EdPropValue->SelectAll();
  }
  if (EdPropValue->CanFocus()) EdPropValue->SetFocus();
  PanScroll->Repaint();
}

void TFPalInsp::EdPropValueDblClick(TObject*) {
  if (!CurLabel || !CurLabel->HasButton || !IsSteppedType(CurLabel->PropType)) return;
  FillValues();
  for (size_t i = 0; i < ValueList.size(); ++i)
    if (SameText(ValueList[i], EdPropValue->Text())) {
      EdPropValue->SetText(ValueList[(i + 1) % ValueList.size()]);
      EdPropValue->SetModified(true);
      ApplyValue(true);
      EdPropValue->SelectAll();
      return;
    }
}

void TFPalInsp::EdPropValueKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_DOWN) {
    if (CurRow < RowCount - 1) SelectRow(CurRow + 1);
    Key = 0;
  } else if (Key == VK_UP) {
    if (CurRow > 0) SelectRow(CurRow - 1);
    Key = 0;
  }
}

void TFPalInsp::EdPropValueKeyPress(TObject*, char32_t& Key) {
  if (Key != 13) return;
  Key = 0;
  EdPropValue->SetModified(true);
  try {
    ApplyValue(true);
  } catch (const Exception& E) {
    EdPropValue->SelectAll();
    MsgOk(E.Message());
    return;
  }
  EdPropValue->SelectAll();
}

void TFPalInsp::EdPropValueExit(TObject*) {
  if (!EdPropValue->Modified()) return;
  try {
    ApplyValue(true);
  } catch (const Exception& E) {
    MsgOk(E.Message());
  }
  EdPropValue->SelectAll();
}

// ---- pickers and the column editor ------------------------------------------------------------------

namespace {

// A modal dialog around a panel of controls: dialog border, centred on
// the screen, its client the panel's size.
TForm* NewDialog(const std::string& Caption, int Width, int Height) {
  TForm* f = TForm::CreateNew(nullptr);
  f->SetCaption(Caption);
  f->SetBorderStyle(bsDialog);
  f->SetPosition(poScreenCenter);
  f->SetClientSize(Width, Height);
  return f;
}

TListBox* NewList(TForm* F, const char* Name, int L, int T, int W, int H, int ItemHeight = 13) {
  auto* l = new TListBox(F);
  l->SetName(Name);
  l->SetParent(F);
  l->SetBounds(L, T, W, H);
  l->SetItemHeight(ItemHeight);
  return l;
}

TButton* NewButton(TForm* F, const char* Name, const std::string& Caption, int L, int T, TModalResult Result,
                   bool Default = false) {
  auto* b = new TButton(F);
  b->SetName(Name);
  b->SetParent(F);
  b->SetCaption(Caption);
  b->SetBounds(L, T, 88, 25);
  b->SetModalResult(Result);
  b->SetDefault(Default);
  b->SetCancel(Result == mrCancel);
  return b;
}

void NewLabel(TForm* F, const std::string& Caption, int L, int T) {
  auto* l = new TLabel(F);
  l->SetParent(F);
  l->SetCaption(Caption);
  l->SetLeft(L);
  l->SetTop(T);
}

}  // namespace

void TFPalInsp::SearchKey(TListBox* List, char32_t& Key, bool Tables) {
  std::vector<std::string> items;
  for (int i = 0; i < List->Count(); ++i) items.push_back(List->Items()[i]);
  bool handled = false;
  const int found = Search.KeyPress(Key, items, Tables ? TIncrementalSearch::lkTables : TIncrementalSearch::lkFields,
                                    handled);
  if (found >= 0) {
    List->SetItemIndex(found);
    if (List->OnClick) List->OnClick(List);
    Key = 0;
  } else if (Key == 8 || Key >= 32) {
    Beep();
  }
}

std::vector<TKwTable*> TFPalInsp::FormTables() const {
  std::vector<TKwTable*> out;
  auto add = [&](TKwTable* t) {
    if (t && std::find(out.begin(), out.end(), t) == out.end()) out.push_back(t);
  };
  if (Designer && Designer->FormTables)
    for (int i = 0; i < Designer->FormTables->Count(); ++i)
      add(dynamic_cast<TKwTable*>(Designer->FormTables->Objects(i)));
  if (TComponent* root = Root())
    for (int i = 0; i < root->ComponentCount(); ++i) add(dynamic_cast<TKwTable*>(root->Components(i)));
  return out;
}

void TFPalInsp::SelectTable(TComponent* Current) {
  if (Selection.empty() || !dynamic_cast<TForm*>(Selection.front()->Owner()) || !CurLabel) return;
  const std::vector<TKwTable*> tables = FormTables();
  if (tables.empty()) return;
  std::unique_ptr<TForm> dlg(NewDialog("Sélection d'une table", 289, 241));
  NewLabel(dlg.get(), "Tables disponibles :", 8, 6);
  TListBox* list = NewList(dlg.get(), "ListBox1", 8, 24, 273, 176);
  int cur = 0;
  for (size_t i = 0; i < tables.size(); ++i) {
    list->Items().Add(IndentedPath(TablePath(tables[i])));
    if (tables[i] == Current) cur = int(i);
  }
  list->SetItemIndex(cur);
  Search.Reset();
  list->OnKeyPress = [this, list](TObject*, char32_t& Key) { SearchKey(list, Key, true); };
  TForm* f = dlg.get();
  list->OnDblClick = [f](TObject*) { f->SetModalResult(mrOk); };
  NewButton(f, "KwButton1", "Sélectionner", 100, 208, mrOk, true);
  NewButton(f, "KwButton2", "Annuler", 193, 208, mrCancel);
  f->SetActiveControl(list);
  if (Modal(f) != mrOk || list->ItemIndex() < 0) return;
  CurLabel->Value = ComponentHandle(Root(), tables[size_t(list->ItemIndex())]);
  EdPropValue->SetModified(true);
  ApplyValue(true);
}

void TFPalInsp::SelectField() {
  if (!CurLabel) return;
  if (CurLabel->PropName != "DataField") {
    const int row = [&] {
      for (int i = 0; i < RowCount; ++i)
        if (FValues[size_t(i)]->PropName == "DataField") return i;
      return -1;
    }();
    if (row < 0) return;
    SelectRow(row);
  }
  TKwTable* source = nullptr;
  for (int i = 0; i < RowCount && !source; ++i) {
    TLabelBox* v = FValues[size_t(i)];
    if ((v->PropName == "DataSource" || v->PropName == "LookupSource") && v->PropType == "TObject") {
      try {
        source = dynamic_cast<TKwTable*>(ComponentFromHandle(Root(), v->OldValue));
      } catch (const Exception&) {
      }
      break;
    }
  }
  if (!source) return;
  auto* table = dynamic_cast<TKwTblObject*>(DictionaryTableOf(source));
  if (!table) return;
  if (!table->Loaded()) {
    const int rc = table->Read();
    if (rc != 0) {
      MsgOk("Erreur " + IntToStr(rc) + " à la lecture de la table " + table->Name());
      return;
    }
  }
  std::vector<std::pair<std::string, TKwDbColumn*>> items;
  const std::string prefix = table->GetString(2);
  for (int i = 0; i < table->GetColCount(); ++i)
    if (TKwDbColumn* c = table->GetColumns(i)) items.emplace_back(prefix + c->Name, c);
  std::vector<std::string> texts;
  for (const auto& it : items) texts.push_back(it.first);
  const int pre = PreselectField(texts, CurLabel->OldValue);
  TKwDbColumn* chosen = pre >= 0 ? items[size_t(pre)].second : nullptr;
  std::stable_sort(items.begin(), items.end(),
                   [](const auto& a, const auto& b) { return AnsiCompareText(a.first, b.first) < 0; });
  std::unique_ptr<TForm> dlg(NewDialog("Sélection d'un champ", 305, 241));
  TForm* f = dlg.get();
  NewLabel(f, "Champs disponibles :", 8, 6);
  TListBox* list = NewList(f, "ListBox2", 8, 24, 289, 128);
  int cur = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    list->Items().Add(items[i].first);
    if (items[i].second == chosen) cur = int(i);
  }
  list->SetItemIndex(items.empty() ? -1 : cur);
  NewLabel(f, "Hint :", 8, 160);
  auto* hint = new TEdit(f);
  hint->SetName("KwEdit4");
  hint->SetParent(f);
  hint->SetBounds(50, 156, 247, 21);
  hint->SetReadOnly(true);
  hint->SetTabStop(false);
  NewLabel(f, "Type :", 8, 184);
  auto* type = new TEdit(f);
  type->SetName("KwEdit5");
  type->SetParent(f);
  type->SetBounds(50, 180, 247, 21);
  type->SetReadOnly(true);
  type->SetTabStop(false);
  list->OnClick = [list, hint, type, &items](TObject*) {
    const int i = list->ItemIndex();
    hint->SetText(i >= 0 ? items[size_t(i)].second->Hint : std::string());
    type->SetText(i >= 0 ? GetColumnTypeAndSize(*items[size_t(i)].second) : std::string());
  };
  Search.Reset();
  list->OnClick(list);
  list->OnKeyPress = [this, list](TObject*, char32_t& Key) { SearchKey(list, Key, false); };
  list->OnDblClick = [f](TObject*) { f->SetModalResult(mrOk); };
  NewButton(f, "KwButton3", "Sélectionner", 116, 208, mrOk, true);
  NewButton(f, "KwButton4", "Annuler", 209, 208, mrCancel);
  f->SetActiveControl(list);
  if (Modal(f) != mrOk || list->ItemIndex() < 0) return;
  CurLabel->Value = items[size_t(list->ItemIndex())].first;
  CurLabel->Column = items[size_t(list->ItemIndex())].second;
  EdPropValue->SetText(CurLabel->Value);
  EdPropValue->SetModified(true);
  ApplyValue(true);
}

// ---- the column editor ------------------------------------------------------------------------

std::string TColumnEditor::Heading(const TKwDbColumn& C) {
  return !C.Title.empty() ? C.Title : !C.Caption.empty() ? C.Caption : C.Hint;
}

void TColumnEditor::Remove() {
  if (Current < 0 || Current >= int(Columns.size())) return;
  Columns.erase(Columns.begin() + Current);
  Current = std::min(Current, int(Columns.size()) - 1);
}

bool TColumnEditor::Add(const std::function<bool(const std::string&)>& AskDuplicate,
                        const std::function<int(const TKwDbColumn&)>& Width) {
  if (CurrentField < 0 || CurrentField >= int(Fields.size())) return false;
  const TField f = Fields[size_t(CurrentField)];
  for (const auto& c : Columns)
    if (c[2] == f.Name) {
      if (!AskDuplicate("ATTENTION: le champ " + f.Name + " est déjà sélectionné.\rVoulez-vous quand même le rajouter ?"))
        return false;
      break;
    }
  if (CurrentField + 1 < int(Fields.size())) ++CurrentField;
  const int w = f.Column && Width ? Width(*f.Column) : 0;
  Columns.push_back({f.Heading, IntToStr(w), f.Name, "", "", "", ""});
  Current = int(Columns.size()) - 1;
  return true;
}

void TColumnEditor::Move(bool Up) {
  if (Current < 0 || Current >= int(Columns.size())) return;
  const int other = Up ? Current - 1 : Current + 1;
  if (other < 0 || other >= int(Columns.size())) return;
  std::swap(Columns[size_t(Current)], Columns[size_t(other)]);
  Current = other;
}

void TFPalInsp::EditColumns(TControl* C) {
  auto* browse = dynamic_cast<TKwGrid*>(C);
  if (!browse) return;
  TColumnEditor ed;
  ed.Columns = DecodeColDef(browse->ColDef());  // a wrong header raises: nothing opens
  try {
    auto* source = IsPublishedProp(C, "DataSource") ? dynamic_cast<TKwTable*>(GetObjectProp(C, "DataSource")) : nullptr;
    if (auto* table = dynamic_cast<TKwTblObject*>(DictionaryTableOf(source))) {
      const std::string prefix = table->GetString(2);
      for (int i = 0; i < table->GetColCount(); ++i)
        if (TKwDbColumn* col = table->GetColumns(i)) ed.Fields.push_back({prefix + col->Name, TColumnEditor::Heading(*col), col});
      std::stable_sort(ed.Fields.begin(), ed.Fields.end(), [](const auto& a, const auto& b) {
        return AnsiCompareText(a.Name + "~" + a.Heading, b.Name + "~" + b.Heading) < 0;
      });
    }
  } catch (const Exception&) {
  }
  ed.CurrentField = ed.Fields.empty() ? -1 : 0;
  ed.Current = ed.Columns.empty() ? -1 : 0;

  std::unique_ptr<TForm> dlg(NewDialog("Edition des colonnes", 569, 297));
  TForm* f = dlg.get();
  NewLabel(f, "Colonnes du browse :", 8, 6);
  TListBox* cols = NewList(f, "ListBox3", 8, 24, 342, 176, 16);
  cols->SetStyle(lbOwnerDrawFixed);
  NewLabel(f, "Champs de la table :", 392, 6);
  TListBox* fields = NewList(f, "ListBox4", 392, 24, 169, 232);
  auto button = [f](const char* Name, const std::string& Caption, int L, int T) {
    auto* b = new TSpeedButton(f);
    b->SetName(Name);
    b->SetParent(f);
    b->SetCaption(Caption);
    b->SetBounds(L, T, 30, 24);
    return b;
  };
  TSpeedButton* remove = button("SbAdd1", "→", 356, 80);
  TSpeedButton* add = button("SbDel1", "←", 356, 110);
  TSpeedButton* up = button("KwSpeedButton1", "↑", 356, 24);
  TSpeedButton* down = button("KwSpeedButton2", "↓", 356, 50);
  auto edit = [f](const char* Name, const std::string& Caption, int L, int T, int W) {
    NewLabel(f, Caption, L, T + 3);
    auto* e = new TEdit(f);
    e->SetName(Name);
    e->SetParent(f);
    e->SetBounds(L + 70, T, W, 21);
    return e;
  };
  TEdit* title = edit("KwEdit1", "Titre :", 8, 206, 130);
  TEdit* width = edit("KwEdit2", "Largeur :", 212, 206, 60);
  TEdit* format = edit("KwEdit6", "RtFormat :", 8, 232, 130);
  format->SetHint("Runtime Format");
  auto* editable = new TCheckBox(f);
  editable->SetName("KwCheckBox1");
  editable->SetParent(f);
  editable->SetCaption("Editable :");
  editable->SetBounds(212, 234, 100, 17);
  NewButton(f, "KwButton8", "Valider", 380, 264, mrOk, true);
  NewButton(f, "KwButton9", "Annuler", 473, 264, mrCancel);

  bool loading = false;
  auto refill = [&] {
    cols->Items().Clear();
    for (const auto& c : ed.Columns) cols->Items().Add(c[0] + "~" + c[2] + "~" + c[1]);
    cols->SetItemIndex(ed.Current);
    fields->SetItemIndex(ed.CurrentField);
  };
  auto load = [&] {
    loading = true;
    const bool has = ed.Current >= 0;
    const auto col = has ? ed.Columns[size_t(ed.Current)] : std::vector<std::string>(7);
    title->SetText(col[0]);
    width->SetText(has ? col[1] : std::string());
    format->SetText(col[4]);
    editable->SetChecked(!col[3].empty());
    for (TEdit* e : {title, width, format}) e->SetReadOnly(!has);
    editable->SetEnabled(has);
    loading = false;
  };
  auto changed = [&](TObject*) {
    if (loading || ed.Current < 0) return;
    auto& col = ed.Columns[size_t(ed.Current)];
    col[0] = title->Text();
    col[1] = width->Text();
    col[3] = editable->Checked() ? "X" : "";
    col[4] = format->Text();
    cols->Items().Put(ed.Current, col[0] + "~" + col[2] + "~" + col[1]);
    cols->Invalidate();
  };
  for (TEdit* e : {title, width, format}) e->OnChange = changed;
  editable->OnClick = changed;
  for (const auto& fl : ed.Fields) fields->Items().Add(fl.Name);
  cols->OnDrawItem = [&](TWinControl*, int Index, TRect R, TOwnerDrawState State) {
    TCanvas& c = cols->Canvas();
    const bool sel = State.Contains(odSelected);
    c.Brush().Style = bsSolid;
    c.Brush().Color = sel ? clHighlight : clWindow;
    c.Font().SetColor(sel ? clHighlightText : clWindowText);
    c.FillRect(R);
    c.Brush().Style = bsClear;
    const auto& col = ed.Columns[size_t(Index)];
    c.TextRect(TRect{R.Left, R.Top, R.Left + 148, R.Bottom}, R.Left + 2, R.Top, col[0]);
    c.TextRect(TRect{R.Left + 149, R.Top, R.Left + 297, R.Bottom}, R.Left + 151, R.Top, col[2]);
    c.TextRect(TRect{R.Left + 298, R.Top, R.Right, R.Bottom}, R.Left + 300, R.Top, col[1]);
    c.Pen().Color = clBtnShadow;
    for (int x : {R.Left + 148, R.Left + 296}) {
      c.MoveTo(x, R.Top);
      c.LineTo(x, R.Bottom);
    }
  };
  cols->OnClick = [&](TObject*) {
    ed.Current = cols->ItemIndex();
    load();
  };
  fields->OnClick = [&](TObject*) { ed.CurrentField = fields->ItemIndex(); };
  TBitmap measure;
  measure.SetSize(1, 1);
  measure.Canvas().Font().SetName("Tahoma");
  measure.Canvas().Font().SetSize(8);
  auto doAdd = [&](TObject*) {
    ed.CurrentField = fields->ItemIndex();
    ed.Add([](const std::string& Q) { return MsgYesNo(Q); },
           [&](const TKwDbColumn& Col) { return DefaultEditWidth(Col, measure.Canvas()); });
    refill();
    load();
  };
  auto doRemove = [&](TObject*) {
    ed.Remove();
    refill();
    load();
  };
  add->OnClick = doAdd;
  fields->OnDblClick = doAdd;
  remove->OnClick = doRemove;
  cols->OnDblClick = doRemove;
  up->OnClick = [&](TObject*) {
    ed.Move(true);
    refill();
  };
  down->OnClick = [&](TObject*) {
    ed.Move(false);
    refill();
  };
  fields->OnKeyPress = [this, fields](TObject*, char32_t& Key) { SearchKey(fields, Key, false); };
  refill();
  load();
  Search.Reset();
  f->SetActiveControl(cols);
  ColumnEditor = &ed;
  const int result = Modal(f);
  ColumnEditor = nullptr;
  if (result != mrOk) return;
  browse->SetColDef(EncodeColDef(ed.Columns));
  if (Designer) Designer->ModifiedAndRefresh();
}
