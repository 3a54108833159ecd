// The inspector's property grid and its scroll bar.
#include "TavReport2/inspector/KwInspectorDrawer.h"

#include <algorithm>

#include "TavReport2/dialogs/KwFrDialogs.h"
#include "TavReport2/entry/KwFrDataSet.h"

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/inspector/KwInspector.h"
#include "TavReport2/inspector/KwInspectorNames.h"
#include "TavReport2/inspector/KwInspectorProps.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/DragLoop.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

const TColor kCream = RGB(255, 251, 240);
const TColor kGrey = RGB(128, 128, 128);
const TColor kCurrent = RGB(224, 224, 224);
const TColor kDotA = RGB(157, 157, 161);
const TColor kDotB = RGB(224, 223, 227);

std::string Lower(std::string S) {
  for (char& c : S) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return S;
}

void Fill(TCanvas& C, const TRect& R, TColor Color) {
  C.Brush().Style = bsSolid;
  C.Brush().Color = Color;
  C.FillRect(R);
}

void Line(TCanvas& C, int X1, int Y1, int X2, int Y2) {
  C.MoveTo(X1, Y1);
  C.LineTo(X2, Y2);
}

}  // namespace

// ---- the scroll bar ----------------------------------------------------------------------

TKwDrawerScrollBar::TKwDrawerScrollBar(TComponent* AOwner) : TCustomControl(AOwner) { SetWidth(16); }

void TKwDrawerScrollBar::SetPosition(int Value) {
  if (Value == FPosition) return;
  FPosition = Value;
  Invalidate();
}

TRect TKwDrawerScrollBar::ThumbRect() const {
  const int h = ClientHeight();
  const int range = std::max(Max + 1, 1);
  const int page = std::clamp(PageSize, 1, range);
  int thumb = std::max(h * page / range, 8);
  int top = range > page ? (h - thumb) * FPosition / (range - page) : 0;
  return TRect{0, top, ClientWidth(), top + thumb};
}

void TKwDrawerScrollBar::Paint() {
  TCanvas& c = Canvas();
  Fill(c, ClientRect(), RGB(240, 240, 240));
  Fill(c, ThumbRect(), RGB(192, 192, 192));
}

void TKwDrawerScrollBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  TRect t = ThumbRect();
  int pos = FPosition;
  if (Y < t.Top)
    pos -= std::max(PageSize, 1);
  else if (Y >= t.Bottom)
    pos += std::max(PageSize, 1);
  else
    return;
  if (OnScroll) OnScroll(this, pos);
  SetPosition(pos);
}

// ---- script handlers --------------------------------------------------------------------

int KwFindHandler(const std::vector<std::string>& Lines, const std::string& Name) {
  const std::string want = "procedure " + Lower(Name);
  for (size_t i = 0; i < Lines.size(); ++i) {
    std::string l = Lower(Trim(Lines[i]));
    if (l.rfind(want, 0) != 0) continue;
    std::string rest = Trim(l.substr(want.size()));
    if (rest.empty() || rest[0] == '(' || rest[0] == ';') return static_cast<int>(i);
  }
  return -1;
}

int KwAddHandler(std::vector<std::string>& Lines, const std::string& Name, const std::string& Signature) {
  // Before the main block: the last "begin" at the left margin.
  size_t at = Lines.size();
  for (size_t i = Lines.size(); i-- > 0;)
    if (Lower(TrimRight(Lines[i])) == "begin") {
      at = i;
      break;
    }
  std::vector<std::string> text = {"procedure " + Name + Signature + ";", "begin", "  ", "end;", ""};
  Lines.insert(Lines.begin() + static_cast<long>(at), text.begin(), text.end());
  return static_cast<int>(at);
}

// ---- the grid -------------------------------------------------------------------------------

TKwDrawer::TKwDrawer(TComponent* AOwner) : TPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetColor(clWhite);
  SetParentColor(false);
  SetCaption("");
  FPropList = new TKwPropList(this, this);
  FPropList->Hide();
  FPropList->SetParent(this);
  FPropList->FKeyHandler->SetParent(this);
  FPropList->FButton->SetParent(this);
  FPropList->FButton->Hide();
  FEditor = new TKwEditor(this);
  FEditor->FDrawer = this;
  FEditor->SetBorderStyle(bsNone);
  FEditor->Hide();
  FEditor->SetParent(this);
  FEditor->OnDblClick = [this](TObject* s) { EditDblClick(s); };
  FEditor->OnKeyDown = [this](TObject* s, Word& k, TShiftState sh) { EditKeyDown(s, k, sh); };
  FEditor->OnKeyPress = [this](TObject* s, char32_t& k) { EditKeyPress(s, k); };
  FEditor->OnMouseWheel = [this](TObject* s, TShiftState sh, int d, TPoint p, bool& h) {
    EditMouseWheel(s, sh, d, p, h);
  };
  FScrollBar = new TKwDrawerScrollBar(this);
  FScrollBar->Hide();
  FScrollBar->OnScroll = [this](TObject* s, int& pos) { DoScroll(s, pos); };
}

TKwDrawer::~TKwDrawer() = default;

TKwInspectorContext* TKwDrawer::Inspector() const { return FInspector; }

void TKwDrawer::AdjustBounds(bool Recount) {
  if (Recount && FProperties) {
    FVisibleCount = 0;
    for (int i = 0; i < FProperties->Count(); ++i)
      if (FProperties->GetProps(i)->FVisible) ++FVisibleCount;
  }
  FSepPos = std::max(std::min(FSepPos, ClientWidth() - 30), 30);
  // The scroll bar lives on the inspector: the hidden page's stays hidden.
  const bool need = Visible() && ClientHeight() < FVisibleCount * RowHeight;
  if (FScrollBar->Visible() != need || FScrollBar->Max != FVisibleCount - 1) {
    FScrollBar->SetVisible(need);
    if (need) {
      FScrollBar->PageSize = 1;
      FScrollBar->Max = FVisibleCount - 1;
      FScrollBar->PageSize = std::max(ClientHeight() / RowHeight, 1);
      int pos = FScrollBar->Position();
      CheckScrollPos(pos);
      FScrollBar->SetPosition(pos);
    } else {
      FScrollBar->SetPosition(0);
    }
  }
}

void TKwDrawer::CheckScrollPos(int& Pos) const {
  const int top = FScrollBar->Max - FScrollBar->PageSize + 1;
  if (Pos > top) Pos = top;
  if (Pos < 0) Pos = 0;
}

void TKwDrawer::BoundsChanged(bool Resized) {
  TPanel::BoundsChanged(Resized);
  AdjustBounds(false);
  if (FEditor->Visible()) RealignEdit();
}

int TKwDrawer::FirstPropIndex() const {
  for (int i = 0; FProperties && i < FProperties->Count(); ++i)
    if (FProperties->GetProps(i)->FVisible) return i;
  return -1;
}

int TKwDrawer::LastPropIndex() const {
  for (int i = FProperties ? FProperties->Count() - 1 : -1; i >= 0; --i)
    if (FProperties->GetProps(i)->FVisible) return i;
  return -1;
}

int TKwDrawer::NextPropIndex(int Index) const {
  for (int i = Index + 1; FProperties && i < FProperties->Count(); ++i)
    if (FProperties->GetProps(i)->FVisible) return i;
  return Index;
}

int TKwDrawer::PrevPropIndex(int Index) const {
  for (int i = Index - 1; FProperties && i >= 0; --i)
    if (FProperties->GetProps(i)->FVisible) return i;
  return Index;
}

int TKwDrawer::NextVisibleLevel(int Index) const {
  int n = NextPropIndex(Index);
  return n == Index ? 0 : FProperties->GetProps(n)->FLevel;
}

void TKwDrawer::Paint() {
  TCanvas& c = Canvas();
  c.Font().Assign(&Font());
  c.Pen().Color = kGrey;
  const int pos = FScrollBar->Visible() ? FScrollBar->Position() : 0;
  const int width = ClientWidth(), height = ClientHeight();
  int top = -pos * RowHeight;
  int prevLevel = 0, curLevel = 0, ordinal = 0;
  const int count = FProperties ? FProperties->Count() : 0;
  for (int i = 0; i < count; ++i) {
    TKwProperty* row = FProperties->GetProps(i);
    if (!row->FVisible) continue;
    const bool current = i == FPropIndex;
    c.Font().SetStyle(row->FEmphasis ? (1 << fsBold) : 0);
    row->FRect = TRect{0, top, width, top + RowHeight};
    if (current && FEditor->Visible() && FEditor->Top() != top + 1) RealignEdit();
    ++ordinal;
    prevLevel = curLevel;
    curLevel = row->FLevel;
    if (pos <= ordinal && top <= height) {
      const int L = row->FLevel, G = L * 10 + 12, B = top + RowHeight;
      const int next = NextVisibleLevel(i), NG = next * 10 + 12;
      Fill(c, TRect{0, top, G, B}, kCream);
      if (row->FExpandState > 0) {
        TRect box{L * 10 + 1, top + 4, L * 10 + 10, top + 13};
        c.Brush().Color = clWhite;
        c.Pen().Color = clBlack;
        c.Rectangle(box);
        Line(c, box.Left + 2, box.Top + 4, box.Right - 2, box.Top + 4);
        if (row->FExpandState == 1) Line(c, box.Left + 4, box.Top + 2, box.Left + 4, box.Bottom - 2);
        c.Pen().Color = kGrey;
      }
      Line(c, G, top, G, B);
      TRect name{L * 10 + 13, top, FSepPos, top + FontHeight + 2};
      Fill(c, name, current ? kCurrent : clWhite);
      c.Font().SetColor(clBlack);
      c.Brush().Style = bsClear;
      c.TextRect(name, name.Left + 2, top + 1, row->FCaption);
      Fill(c, TRect{L * 10 + 13, name.Bottom, FSepPos, B}, clWhite);
      Line(c, FSepPos, top, FSepPos, B);
      // The corners where the level changes.
      if (prevLevel < L) {
        c.SetPixel(G - 1, top, kGrey);
        c.SetPixel(G, top, kCream);
      } else if (prevLevel > L) {
        c.SetPixel(G + 1, top, kGrey);
        c.SetPixel(G, top, kCream);
      }
      if (next > L) {
        c.SetPixel(G, B - 2, kCream);
        c.SetPixel(G, B - 1, kCream);
        c.SetPixel(G + 1, B - 1, kCream);
        c.SetPixel(G + 1, B - 2, kGrey);
        Line(c, G + 2, B - 1, NG - 1, B - 1);
      } else if (next < L) {
        const TColor back = current ? kCurrent : kCream;
        c.SetPixel(G, B - 2, back);
        c.SetPixel(G, B - 1, back);
        c.SetPixel(G - 1, B - 1, back);
        c.SetPixel(G - 1, B - 2, kGrey);
        Line(c, G - 2, B - 1, NG + 1, B - 1);
      }
      // The value.
      TRect value{FSepPos + 1, top, width, B};
      Fill(c, value, clWhite);
      if (!(current && FEditor->Visible())) {
        c.Font().SetColor(RGB(0, 0, 255));
        c.Brush().Color = clWhite;
        TRect sample{value.Left, top, value.Right, top + FontHeight + 1};
        if (row->FValueList == "@COL") {
          DrawColorItem(c, row->FValue, row->FValue, false, sample);
        } else if (row->FValueList == "@FBS") {
          DrawBrushItem(c, row->FValue, row->FValue, false, sample);
        } else if (row->FValueList == "@FSF") {
          DrawFrameStyleItem(c, row->FValue, row->FValue, false, sample);
        } else if (row->FValueList == "@BOO") {
          c.Brush().Style = bsClear;
          c.TextRect(value, value.Left + SampleSize + 8, top + 1, row->FValue);
          c.Pen().Color = clBtnShadow;
          c.Brush().Style = bsClear;
          c.Rectangle(value.Left + 2, top + 2, value.Left + 2 + SampleSize, top + 2 + SampleSize);
          if (row->FValue == "True") {
            const int l = value.Left;
            c.Pen().Color = clBlack;
            c.Brush().Style = bsSolid;
            c.Brush().Color = clBlack;
            c.Polygon({{l + 4, top + 6}, {l + 6, top + 8}, {l + 10, top + 4}, {l + 10, top + 6}, {l + 6, top + 10},
                       {l + 4, top + 8}});
          }
          c.Pen().Color = kGrey;
        } else {
          c.Brush().Style = bsClear;
          c.TextRect(value, value.Left + 2, top + 1, row->FValue);
        }
      }
      if (current)
        for (int y : {top, top + FontHeight + 1})
          for (int x = value.Left; x < value.Right; ++x) c.SetPixel(x, y, (x % 2 == 0) ? kDotA : kDotB);
    }
    top += RowHeight;
  }
  if (top <= height) {
    const int G = curLevel * 10 + 12;
    Fill(c, TRect{0, top, G, height}, kCream);
    c.Pen().Color = kGrey;
    Line(c, G, top, G, height);
    Fill(c, TRect{G + 1, top, FSepPos, height}, clWhite);
    Line(c, FSepPos, top, FSepPos, height);
    Fill(c, TRect{FSepPos + 1, top, width, height}, clWhite);
  }
}

void TKwDrawer::RealignEdit() {
  if (!FCurProperty) return;
  TRect r = FCurProperty->FRect;
  r.Left = FSepPos + 3;
  r.Top = FCurProperty->FRect.Top + 1;
  r.Bottom = r.Top + FontHeight;
  r.Right = ClientWidth();
  if (FPropList->FButton->Visible()) r.Right -= FPropList->FButton->Width();
  FEditor->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  FPropList->FButton->SetLeft(r.Right);
  FPropList->FButton->SetTop(FCurProperty->FRect.Top);
}

void TKwDrawer::ButtonClick(TObject* Sender) {
  if (FCurProperty && FCurProperty->HasFlag('L'))
    FPropList->ButtonClick(Sender);
  else
    EditDblClick(Sender);
}

void TKwDrawer::SetPropIndex(int Index, bool Focus) {
  const int count = FProperties ? FProperties->Count() : 0;
  if (Index >= count) Index = count - 1;
  if (Index == FPropIndex) return;
  SetProperty(true);
  FPropIndex = Index;
  FEditor->Hide();
  FPropList->FButton->Hide();
  if (FTitleLabel) FTitleLabel->SetCaption("");
  if (FHelpLabel) FHelpLabel->SetCaption("");
  if (Index < 0) return;
  FCurProperty = FProperties->GetProps(Index);
  FEditor->SetText(FCurProperty->FValue);
  FEditor->SetModified(false);
  if (FScrollBar->Visible()) {
    int pos = FScrollBar->Position(), old = pos;
    if (FCurProperty->FRect.Top < 0)
      pos = FCurProperty->FRect.Top / RowHeight + pos;
    else if (FCurProperty->FRect.Bottom > ClientHeight())
      pos = (FCurProperty->FRect.Bottom - ClientHeight()) / RowHeight + pos + 1;
    if (pos != old) {
      CheckScrollPos(pos);
      FScrollBar->SetPosition(pos);
      Invalidate();
      if (FMouseSelect) DelayMs(50);
    }
  }
  TSpeedButton* button = FPropList->FButton;
  button->OnClick = [this](TObject* s) { ButtonClick(s); };
  if (FCurProperty->HasFlag('L') || FCurProperty->HasFlag('D')) {
    auto* inspector = FInspector;
    TBitmap* glyph = inspector ? (FCurProperty->HasFlag('L') ? inspector->FArrowGlyph.get()
                                                             : inspector->FEllipsisGlyph.get())
                               : nullptr;
    if (glyph) button->SetGlyph(*glyph);
    button->SetBounds(button->Left(), button->Top(), FontHeight + 2, FontHeight + 2);
    button->Show();
  }
  RealignEdit();
  FEditor->SetReadOnly(FCurProperty->HasFlag('R'));
  FEditor->OnChange = nullptr;
  if (FCurProperty->HasFlag('A')) FEditor->OnChange = [this](TObject* s) { EditChange(s); };
  FEditor->SetCharCase(FCurProperty->HasFlag('U') ? ecUpperCase : ecNormal);
  if (FTitleLabel) FTitleLabel->SetCaption(FCurProperty->FCaption);
  if (FHelpLabel) FHelpLabel->SetCaption(FCurProperty->FHelp);
  Invalidate();
  FEditor->Show();
  if (Focus) EditFocus();
}

void TKwDrawer::WriteEditText(bool Refresh) {
  if (FCurProperty->FSetProc && FInspector)
    for (TComponent* o : FInspector->FSelection) FCurProperty->SetValue(o);
  if (FInspector) FInspector->PropertyChange();
  if (Refresh) UpdateProperties();
}

void TKwDrawer::SetProperty(bool Refresh) {
  if (!FCurProperty || !FEditor->Modified()) return;
  FEditor->SetModified(false);
  const std::string old = FCurProperty->FValue;
  try {
    FCurProperty->FEditText = FEditor->Text();
    WriteEditText(Refresh);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    FMouseSelect = false;
    ReleaseCapture();
    TMessageBoxRequest box;
    box.Caption = "Erreur";
    box.Text = e.what();
    box.Type = mtError;
    box.Buttons = {"OK"};
    RequestMessageBox(box, 0);
    FCurProperty->FEditText = old;
    WriteEditText(Refresh);
    FEditor->SelectAll();
    EditFocus();
    Abort();
  }
}

void TKwDrawer::UpdateProperties() {
  if (!FInspector || FInspector->FSelection.empty() || !FProperties) return;
  TComponent* first = FInspector->FSelection.front();
  for (int i = 0; i < FProperties->Count(); ++i) FProperties->GetProps(i)->GetValue(first);
  if (FEditor->Visible() && FCurProperty) {
    FEditor->SetText(FCurProperty->FValue);
    FEditor->SetModified(false);
    FEditor->SelectAll();
  }
  if (FInspector->FObjectEdit) FInspector->FObjectEdit->Invalidate();
  Invalidate();
}

bool TKwDrawer::ShowChildRows(int Index, bool Show, int Clicked) {
  TKwProperty* p = FProperties->GetProps(Index);
  if (p->FExpandState == 0) return false;
  if (Index == Clicked) p->FExpandState = p->FExpandState == 1 ? 2 : 1;
  bool answer = false;
  for (int i = Index + 1; i < FProperties->Count(); ++i) {
    TKwProperty* r = FProperties->GetProps(i);
    if (r->FParentIndex < p->FIndex) break;
    if (r->FParentIndex != p->FIndex) continue;
    if (!Show && i == FPropIndex) answer = true;
    r->FVisible = Show;
    if (r->FExpandState > 0) answer = ShowChildRows(i, Show && r->FExpandState == 2, Clicked) || answer;
  }
  return answer;
}

void TKwDrawer::ExpandOrCollapse(int Index) {
  if (!FProperties || Index < 0 || Index >= FProperties->Count()) return;
  const bool show = FProperties->GetProps(Index)->FExpandState == 1;
  const bool current = ShowChildRows(Index, show, Index);
  AdjustBounds(true);
  Invalidate();
  if (current) SetPropIndex(Index, true);
}

void TKwDrawer::FindItemFromPos(int X, int Y, int& Index, int& Area, bool WithArea) const {
  Index = -1;
  const int count = FProperties ? FProperties->Count() : 0;
  int level = 0;
  for (int i = 0; i < count; ++i) {
    const TKwProperty* r = FProperties->GetProps(i);
    if (!r->FVisible) continue;
    level = r->FLevel;
    if ((r->FRect.Top <= Y && Y <= r->FRect.Bottom) || (i == 0 && Y < r->FRect.Top) ||
        (i == count - 1 && Y > r->FRect.Bottom)) {
      Index = i;
      break;
    }
  }
  if (!WithArea) return;
  if (X >= FSepPos + 2)
    Area = 4;
  else if (X >= FSepPos - 2)
    Area = 3;
  else if (X >= level * 10 + 13)
    Area = 2;
  else
    Area = 1;
}

void TKwDrawer::MoveSepPos() {
  TDragLoop loop(this, FDragInput);
  TDragInputState s = loop.Read();
  const TPoint start = ScreenToClient(s.Pos);
  TPoint last = start;
  const int old = FSepPos;
  bool cancelled = false;
  for (;;) {
    TPoint p = ScreenToClient(s.Pos);
    if (p.X != last.X) {
      last = p;
      FSepPos = std::max(std::min(old + p.X - start.X, ClientWidth() - 30), 30);
      RealignEdit();
      Invalidate();
    }
    loop.Wait(kWaitForever);
    loop.DropPendingMouse();
    s = loop.Read();
    cancelled = s.Right || s.RightPressed;
    if (cancelled || !s.Left) break;
  }
  if (cancelled && FSepPos != old) {
    FSepPos = old;
    RealignEdit();
    Invalidate();
  }
}

void TKwDrawer::DoScroll(TObject*, int& ScrollPos) {
  CheckScrollPos(ScrollPos);
  if (ScrollPos != FScrollBar->Position()) Invalidate();
}

void TKwDrawer::EditFocus() {
  try {
    if (FEditor->Visible() && FEditor->CanFocus()) FEditor->SetFocus();
  } catch (...) {
  }
}

void TKwDrawer::EditKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_DOWN) {
    if (LastPropIndex() > FPropIndex) SetPropIndex(NextPropIndex(FPropIndex), true);
    Key = 0;
  } else if (Key == VK_UP) {
    if (FirstPropIndex() < FPropIndex) SetPropIndex(PrevPropIndex(FPropIndex), true);
    Key = 0;
  }
}

void TKwDrawer::EditKeyPress(TObject*, char32_t& Key) {
  if (Key != 13) return;
  Key = 0;
  FEditor->SetModified(true);
  SetProperty(true);
  FEditor->SelectAll();
}

void TKwDrawer::EditMouseWheel(TObject*, TShiftState, int WheelDelta, TPoint, bool& Handled) {
  if (FScrollBar->Visible()) {
    int pos = FScrollBar->Position() - WheelDelta / 120;
    CheckScrollPos(pos);
    FScrollBar->SetPosition(pos);
    Invalidate();
  }
  Handled = true;
}

void TKwDrawer::EditChange(TObject*) {
  if (!FEditor->Focused()) return;
  SetProperty(false);
  FEditor->SetModified(true);
}

void TKwDrawer::EditDblClick(TObject*) {
  if (!FCurProperty) return;
  TKwProperty* row = FCurProperty;
  const std::string& list = row->FValueList;
  auto apply = [this](const std::string& Text) {
    FEditor->SetText(Text);
    FEditor->SetModified(true);
    SetProperty(true);
  };
  if (row->HasFlag('D')) {
    if (list == "@COL") {
      TColorDialog dialog(nullptr);
      dialog.SetColor(StringToColor(FEditor->Text()));
      if (dialog.Execute()) apply(ColorToString(dialog.Color()));
    } else if (list == "@FNT") {
      if (!FInspector || FInspector->FSelection.empty()) return;
      auto* first = dynamic_cast<TfrxFont*>(row->FindObject(FInspector->FSelection.front()));
      TFontDialog dialog(nullptr);
      if (first) {
        dialog.Font().SetName(first->Name);
        dialog.Font().SetSize(first->Size);
        dialog.Font().SetColor(first->Color);
        dialog.Font().SetStyle(first->Style);
      }
      if (!dialog.Execute()) return;
      for (TComponent* o : FInspector->FSelection)
        if (auto* f = dynamic_cast<TfrxFont*>(row->FindObject(o))) {
          f->Name = dialog.Font().Name();
          f->Size = dialog.Font().Size();
          f->Color = dialog.Font().Color();
          f->Style = dialog.Font().Style();
        }
      FEditor->SetModified(true);
      SetProperty(true);
    } else if (list == "@PIC" || list == "@DTS" || list == "@FME" || list == "@SQL") {
      // The package's dialog over the selected objects, in selection
      // order; an object its dialog does not edit leaves an empty entry.
      if (!FInspector) return;
      const char* name = list == "@PIC" ? "Images" : list == "@DTS" ? "DataSet" : list == "@FME" ? "MemoFrx" : "Sql";
      std::vector<TObject*> args{FInspector->FDesigner};
      for (TComponent* o : FInspector->FSelection) {
        TObject* entry = o;
        if (list == "@FME" && !dynamic_cast<TfrxCustomMemoView*>(o)) entry = nullptr;
        if (list == "@SQL" && !dynamic_cast<TfrxTavDataSet*>(o)) entry = nullptr;
        args.push_back(entry);
      }
      if (ExecuteDialog(name, args)) {
        FInspector->PropertyChange();
        UpdateProperties();
      }
    }
  } else if (row->HasFlag('L')) {
    if (list == "@EVT") {
      GotoEventHandler();
      return;
    }
    FPropList->LoadItems();
    const TStrings& items = FPropList->Items();
    for (int i = 0; i < items.Count(); ++i)
      if (items.Get(i) == row->FValue) {
        apply(items.Get((i + 1) % items.Count()));
        return;
      }
  }
}

void TKwDrawer::GotoEventHandler() {
  if (!FCurProperty || !FInspector) return;
  TFastReportDsgn* designer = FInspector->FDesigner;
  std::string name = Trim(FCurProperty->FValue);
  std::vector<std::string> lines = FInspector->ScriptLines();
  int target;
  if (name.empty()) {
    std::string event = FCurProperty->FCaption;
    if (event.size() >= 2 && Lower(event.substr(0, 2)) == "on") event = event.substr(2);
    if (FInspector->FSelection.empty()) return;
    name = FInspector->FSelection.front()->Name() + event;
    FEditor->SetText(name);
    FEditor->SetModified(true);
    SetProperty(true);
    FEditor->SelectAll();
    int at = KwFindHandler(lines, name);
    if (at < 0) {
      const std::string signature =
          FCurProperty->FCaption == "OnPreviewClick"
              ? "(Sender: TfrxView; Button: TMouseButton; Shift: Integer; var Modified: Boolean)"
              : "(Sender: TfrxComponent)";
      at = KwAddHandler(lines, name, signature);
      if (designer && designer->SynEdit1) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        designer->SynEdit1->SetTextBuf(text);
      } else if (FInspector->FReport) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        FInspector->FReport->ScriptText()->SetText(text);
      }
    }
    target = at + 3;
    if (designer) {
      designer->SwitchToCodeWindow();
      if (designer->SynEdit1) designer->SynEdit1->SetCaretXY(3, target);
    }
  } else {
    int at = KwFindHandler(lines, name);
    if (at < 0) {
      Beep();
      return;
    }
    if (designer) {
      designer->SwitchToCodeWindow();
      if (designer->SynEdit1) designer->SynEdit1->SetCaretXY(1, at + 3);
    }
  }
}

void TKwDrawer::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  int index, area;
  FindItemFromPos(X, Y, index, area, true);
  if (area == 3) {
    MoveSepPos();
  } else if (index != -1) {
    if (area == 1) {
      ExpandOrCollapse(index);
    } else {
      FMouseSelect = true;
      SetPropIndex(index, true);
    }
  }
}

void TKwDrawer::MouseMove(TShiftState Shift, int X, int Y) {
  TPanel::MouseMove(Shift, X, Y);
  int index, area = 0;
  if (FMouseSelect) {
    FindItemFromPos(X, Y, index, area, false);
    if (index != -1) SetPropIndex(index, true);
  } else {
    FindItemFromPos(X, Y, index, area, true);
    SetCursor(area == 3 ? crHSplit : crDefault);
  }
}

void TKwDrawer::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TPanel::MouseUp(Button, Shift, X, Y);
  FMouseSelect = false;
}
