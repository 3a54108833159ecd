// The page control: its pages and their order, activation with the focus
// hand-over and its veto, the navigator's option rewrite, the tab layout
// (single and multi-line, four sides, hidden tabs, scrolling), the tab
// strip's hit test and mouse, and the painting of tabs and frame at each
// style level.
#include "TavVcl/controls/KwPageControl.h"

#include <algorithm>

#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwList.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

const TEnumInfo KwTabPositionInfo{"TKwTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"}};

namespace {

int ImageWidth(const std::string& Image) {
  if (Image.empty() || !KwBmpManager) return 0;
  return KwBmpManager->GetBitmapSize(KwBmpManager->GetBitmapID(Image)).X;
}

// "++", then "+", then "-" taken out of an option string; the "~" stay.
std::string WithoutEditOptions(std::string S) {
  for (const char* token : {"++", "+", "-"})
    for (size_t p; (p = S.find(token)) != std::string::npos;) S.erase(p, std::char_traits<char>::length(token));
  return S;
}
}  // namespace

// ---- TKwTabSheet ----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwTabSheet, TCustomPanel, m) {
  m.String("Caption", &TControl::Caption, &TControl::SetCaption);
  m.String("Image", &TKwTabSheet::Image, &TKwTabSheet::SetImage);
  m.Boolean("TabVisible", &TKwTabSheet::TabVisible, &TKwTabSheet::SetTabVisible).Default(1);
  m.Boolean("DestroyUnusedHandles", &TKwTabSheet::DestroyUnusedHandles, &TKwTabSheet::SetDestroyUnusedHandles)
      .Default(1);
}

TKwTabSheet::TKwTabSheet(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetTabStop(true);
  SetBevelOuter(bvNone);
  SetCaption("");
  ControlStyle().Include(csAcceptsControls);
  ControlStyle().Exclude(csSetCaption);
  SetAlign(alClient);
}

TKwTabSheet::~TKwTabSheet() {
  if (FPageControl) FPageControl->RemovePage(this);
}

void TKwTabSheet::SetPageControl(TKwPageControl* Value) {
  if (Value == FPageControl) return;
  if (FPageControl) FPageControl->RemovePage(this);
  FPageControl = Value;
  if (Value) Value->InsertPage(this);
}

void TKwTabSheet::SetName(const std::string& NewName) {
  if (NewName.empty()) throw ETavrixException("Le nom d'un objet TKwTabSheet est obligatoire !");
  TCustomPanel::SetName(NewName);
}

void TKwTabSheet::SetParentComponent(TComponent* Value) {
  if (auto* pc = dynamic_cast<TKwPageControl*>(Value))
    SetPageControl(pc);
  else
    TCustomPanel::SetParentComponent(Value);
}

TComponent* TKwTabSheet::GetParentComponent() const {
  return FPageControl ? static_cast<TComponent*>(FPageControl) : TCustomPanel::GetParentComponent();
}

void TKwTabSheet::SetImage(const std::string& Value) {
  FImage = Value;
  if (FPageControl && (FTabVisible || IsDesigning(this))) FPageControl->ComputeTabs(this);
}

void TKwTabSheet::CMTextChanged() {
  TCustomPanel::CMTextChanged();
  if (FPageControl && (FTabVisible || IsDesigning(this))) FPageControl->ComputeTabs(this);
}

int TKwTabSheet::PageIndex() const { return FPageControl ? FPageControl->IndexOfPage(this) : -1; }

void TKwTabSheet::SetPageIndex(int Value) {
  if (!FPageControl || Value < 0 || Value > FPageControl->PageCount() - 1) return;
  auto& pages = FPageControl->FPages;
  pages.erase(pages.begin() + PageIndex());
  pages.insert(pages.begin() + Value, this);
  FPageControl->ComputeTabs(nullptr);
}

int TKwTabSheet::ContainerTabIndex() const { return FPageControl ? FPageControl->TabIndex() : -1; }

void TKwTabSheet::SetContainerTabIndex(int Index) {
  if (FPageControl) FPageControl->SetTabIndex(Index);
}

void TKwTabSheet::SetTabVisible(bool Value) {
  if (Value == FTabVisible) return;
  FTabVisible = Value;
  TKwPageControl* pc = FPageControl;
  if (!pc) return;
  pc->ComputeTabs(nullptr);
  if (Value || IsDesigning(this) || pc->ActivePage() != this) return;
  const int index = PageIndex();
  TKwTabSheet* next = nullptr;
  for (int i = index + 1; i < pc->PageCount() && !next; ++i)
    if (pc->Pages(i)->TabVisible()) next = pc->Pages(i);
  for (int i = index - 1; i >= 0 && !next; --i)
    if (pc->Pages(i)->TabVisible()) next = pc->Pages(i);
  pc->SetActivePage(next);
}

void TKwTabSheet::KeyDown(Word& Key, TShiftState Shift) {
  TCustomPanel::KeyDown(Key, Shift);
  if (!FPageControl) return;
  TKwPageControl* pc = FPageControl;
  pc->FKeyNavigating = true;
  switch (Key) {
    case VK_RIGHT: pc->SetTabIndex(pc->TabIndex() + 1); break;
    case VK_LEFT: pc->SetTabIndex(pc->TabIndex() - 1); break;
    case VK_HOME: pc->SetTabIndex(0); break;
    case VK_END: pc->SetTabIndex(pc->PageCount() - 1); break;
    default: break;
  }
  pc->FKeyNavigating = false;
}

void TKwTabSheet::RepaintTabs() {
  if (FPageControl) FPageControl->TabPanel()->Invalidate();
}

void TKwTabSheet::WMSetFocus(TWinControl* Previous) {
  TCustomPanel::WMSetFocus(Previous);
  RepaintTabs();
}

void TKwTabSheet::WMKillFocus(TWinControl* Next) {
  TCustomPanel::WMKillFocus(Next);
  RepaintTabs();
}

bool TKwTabSheet::WMEraseBkgnd(TCanvas& Canvas) {
  const TRect r = ClientRect();
  if (VclVer >= 3) {
    Canvas.SetBrushColor(clWhite);
    Canvas.FillRect(r);
  } else if (KwThemeIsXp()) {
    FillThemeBackground(Canvas, r);
  } else {
    Canvas.SetBrushColor(FPageControl ? FPageControl->PageColor() : clBtnFace);
    Canvas.FillRect(r);
  }
  return true;
}

void TKwTabSheet::CreateParams(TCreateParams& Params) const {
  TCustomPanel::CreateParams(Params);
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// ---- TKwTabPanel ----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwTabPanel, TCustomPanel, m) {}

TKwTabPanel::TKwTabPanel(TComponent* AOwner) : TCustomPanel(AOwner) { SetBevelOuter(bvNone); }

int TKwTabPanel::GetHitObject(TPoint P) const {
  TKwPageControl* pc = FPageControl;
  if (!pc || (!pc->ShowTabs() && !IsDesigning(pc))) return -3;
  const TRect s = pc->ScrollRect();
  if (!s.IsEmpty() && s.Contains(P)) return P.X < s.Left + TKwPageControl::ButtonWidth ? -1 : -2;
  for (int i = 0; i < pc->PageCount(); ++i) {
    TKwTabSheet* page = pc->Pages(i);
    if (!pc->TabShown(page) || !pc->GetDrawRect(page).Contains(P)) continue;
    if (VclVer < 3 && page == pc->ActivePage()) return -3;
    return i;
  }
  return -3;
}

void TKwTabPanel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseDown(Button, Shift, X, Y);
  if (!FPageControl || Button != mbLeft) return;
  const int hit = GetHitObject(Point(X, Y));
  if (hit == -1)
    FPageControl->SetTopLeftPage(-1);
  else if (hit == -2)
    FPageControl->SetTopLeftPage(1);
  else if (hit >= 0) {
    FPageControl->SetActivePage(FPageControl->Pages(hit));
    FPageControl->Change();
  }
}

void TKwTabPanel::MouseMove(TShiftState Shift, int X, int Y) {
  TCustomPanel::MouseMove(Shift, X, Y);
  if (!FPageControl || !KwThemeIsXp() || IsDesigning(FPageControl)) return;
  const int hit = GetHitObject(Point(X, Y));
  FPageControl->SetHotPage(hit >= 0 ? FPageControl->Pages(hit) : nullptr);
}

void TKwTabPanel::CMMouseLeave() {
  TCustomPanel::CMMouseLeave();
  if (FPageControl) FPageControl->SetHotPage(nullptr);
}

bool TKwTabPanel::CMDesignHitTest(TPoint P) { return GetHitObject(P) != -3; }

void TKwTabPanel::Paint() {
  if (!FPageControl) return;
  TBitmap off(std::max(Width(), 1), std::max(Height(), 1));
  off.Canvas().SetFont(FPageControl->Font());
  FPageControl->PaintTabs(off.Canvas());
  Canvas().Draw(0, 0, off);
}

// ---- TKwPagePanel ---------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwPagePanel, TCustomPanel, m) {}

TKwPagePanel::TKwPagePanel(TComponent* AOwner) : TCustomPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetDoubleBuffered(true);
}

void TKwPagePanel::AdjustClientRect(TRect& Rect) {
  TCustomPanel::AdjustClientRect(Rect);
  // A border of 4 pixels around the sheets, painted with the frame.
  Rect = ::Rect(Rect.Left + 4, Rect.Top + 4, Rect.Right - 4, Rect.Bottom - 4);
}

void TKwPagePanel::ShowControl(TControl* AControl) {
  auto* page = dynamic_cast<TKwTabSheet*>(AControl);
  if (page && FPageControl && page->PageControl() == FPageControl) FPageControl->SetActivePage(page);
  TCustomPanel::ShowControl(AControl);
}

void TKwPagePanel::CreateParams(TCreateParams& Params) const {
  TCustomPanel::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  Params.ExStyle |= WS_EX_CONTROLPARENT;
}

void TKwPagePanel::Paint() {
  if (FPageControl) FPageControl->PaintPages(Canvas());
}

// ---- TKwPageControl: pages and activation ---------------------------------------------

TAV_DEFINE_COMPONENT(TKwPageControl, TCustomControl, m) {
  m.Component("ActivePage", TKwTabSheet::StaticClass(), &TKwPageControl::ActivePage, &TKwPageControl::SetActivePage);
  m.Boolean("MultiLine", &TKwPageControl::MultiLine, &TKwPageControl::SetMultiLine).Default(0);
  m.Boolean("RaggedRight", &TKwPageControl::RaggedRight, &TKwPageControl::SetRaggedRight).Default(1);
  m.Boolean("ShowTabs", &TKwPageControl::ShowTabs, &TKwPageControl::SetShowTabs).Default(1);
  m.Enum("TabPosition", KwTabPositionInfo, &TKwPageControl::TabPosition, &TKwPageControl::SetTabPosition)
      .Default(tpTop);
  m.Event("OnChanging", &TKwPageControl::OnChanging);
  m.Event("OnChanged", &TKwPageControl::OnChanged);
}

TKwPageControl::TKwPageControl(TComponent* AOwner) : TCustomControl(AOwner) {
  static const bool registered = (RegisterClass(TKwTabSheet::StaticClass()), true);
  (void)registered;
  SetBounds(Left(), Top(), 289, 193);
  FMeasure = std::make_unique<TBitmap>(8, 8);
  FTabHeight = VclVer < 3 ? 21 : 23;
  FTabPanel = new TKwTabPanel(this);
  FTabPanel->FPageControl = this;
  FTabPanel->SetHeight(2);
  FTabPanel->SetAlign(alTop);
  FTabPanel->SetParent(this);
  FPagePanel = new TKwPagePanel(this);
  FPagePanel->FPageControl = this;
  FPagePanel->SetAlign(alClient);
  FPagePanel->SetParent(this);
  if (KwThemeManager) KwThemeManager->AddControl(this);
  SetFont(DefaultCanvas()->Font());
}

TKwPageControl::~TKwPageControl() {
  FDestroying = true;
  for (TKwTabSheet* page : FPages) page->FPageControl = nullptr;
  FPages.clear();
}

bool TKwPageControl::Designing() const { return IsDesigning(this); }
bool TKwPageControl::Loading() const { return ComponentState().Contains(csLoading); }

bool TKwPageControl::TabShown(const TKwTabSheet* Page) const { return Page->TabVisible() || Designing(); }

TKwTabSheet* TKwPageControl::Pages(int Index) const {
  return Index >= 0 && Index < PageCount() ? FPages[Index] : nullptr;
}

int TKwPageControl::IndexOfPage(const TKwTabSheet* Page) const {
  auto it = std::find(FPages.begin(), FPages.end(), Page);
  return it == FPages.end() ? -1 : static_cast<int>(it - FPages.begin());
}

int TKwPageControl::TabIndex() const { return FActivePage ? IndexOfPage(FActivePage) : -1; }

TKwTabSheet* TKwPageControl::NewPage(const std::string& Caption) {
  auto* page = new TKwTabSheet(Owner());
  page->SetCaption(Caption);
  page->SetPageControl(this);
  return page;
}

void TKwPageControl::InsertPage(TKwTabSheet* Page) {
  Page->Hide();
  Page->SetParent(FPagePanel);
  Page->SetAlign(alClient);
  FPages.push_back(Page);
  if (Page->TabVisible() && !Loading()) {
    ChangeActivePage(Page);
    ComputeTabs(Page);
  }
}

void TKwPageControl::RemovePage(TKwTabSheet* Page) {
  const int index = IndexOfPage(Page);
  if (index < 0) return;
  Page->FPageControl = nullptr;
  FPages.erase(FPages.begin() + index);
  if (Page == FHotPage) FHotPage = nullptr;
  // A form being freed activates nothing more.
  if (FDestroying || ComponentState().Contains(csDestroying) ||
      (Owner() && Owner()->ComponentState().Contains(csDestroying)))
    return;
  // Only the removal of the shown page moves to another one; the others
  // leave the active page as it is.
  if (Page == FActivePage) {
    FActivePage = nullptr;
    SetActivePage(Pages(std::min(index, PageCount() - 1)));
  }
  ComputeTabs(nullptr);
}

void TKwPageControl::SetActivePage(TKwTabSheet* Page) {
  if (!Page || Page->PageControl() != this) return;
  if (Loading()) {
    FActivePage = Page;
    return;
  }
  if (OnChanging && Page != FActivePage) {
    bool allow = true;
    OnChanging(this, Page, allow);
    if (!allow) return;
  }
  ChangeActivePage(Page);
}

void TKwPageControl::ChangeActivePage(TKwTabSheet* Page) {
  if (Page == FActivePage) return;
  TKwTabSheet* old = FActivePage;
  TForm* form = GetParentForm(this);
  if (form && old) {
    TWinControl* active = form->ActiveControl();
    if (active && old->ContainsControl(active)) {
      form->SetActiveControl(old);
      // A validation that refused to let the control go keeps the page.
      if (form->ActiveControl() != old) return;
    }
  }
  if (Page) {
    Page->BringToFront();
    Page->SetVisible(true);
    Page->Update();
    if (form && old && form->ActiveControl() == old)
      form->SetActiveControl(Page->CanFocus() ? static_cast<TWinControl*>(Page) : this);
  }
  if (old) {
    old->SetVisible(false);
    if (!Designing() && old->DestroyUnusedHandles()) old->DestroyHandle();
  }
  ApplyNavigatorOption(Page);
  if (!Designing() && DbVisibleChanging) DbVisibleChanging(this, old, Page);
  FActivePage = Page;
  if (FCaptionControl && Page) FCaptionControl->SetText(Page->Caption());
  if (!Loading() && OnChanged && FActivePage) OnChanged(this);
  if (!FKeyNavigating && form && FActivePage && form->ActiveControl() == FActivePage) FActivePage->SelectFirst();
  if (!FMultiLine) {
    ShowTab(FActivePage, false);
    FTabPanel->Invalidate();
  } else {
    ComputeTabs(nullptr);
  }
}

void TKwPageControl::ApplyNavigatorOption(TKwTabSheet* Page) {
  if (!FNavigator || !Page) return;
  if (FSavedNavOption.empty()) FSavedNavOption = FNavigator->NavOptions();
  const std::string wanted =
      IndexOfPage(Page) != 0 ? WithoutEditOptions(FNavigator->NavOptions()) : FSavedNavOption;
  if (wanted != FNavigator->NavOptions()) FNavigator->SetOption(wanted);
}

void TKwPageControl::SetTabIndex(int Index) {
  TKwTabSheet* page = Pages(Index);
  if (!page) return;
  if (!TabShown(page)) {
    const int step = TabIndex() < Index ? 1 : -1;
    page = nullptr;
    for (int i = Index + step; i >= 0 && i < PageCount() && !page; i += step)
      if (TabShown(FPages[i])) page = FPages[i];
    if (!page) return;
  }
  SetActivePage(page);
  Change();
}

void TKwPageControl::Change() {
  // Only the designer hears of it; there is none at run time.
}

void TKwPageControl::DestroyUnusedHandles() {
  for (TKwTabSheet* page : FPages)
    if (page != FActivePage && page->DestroyUnusedHandles() && page->HandleAllocated()) page->DestroyHandle();
}

void TKwPageControl::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TKwTabSheet* page : std::vector<TKwTabSheet*>(FPages))
    if (page->Owner() == root) proc(page);
}

void TKwPageControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TKwTabSheet* page : FPages)
    if (TabShown(page) && page->TabStop()) {
      List.push_back(page);
      page->GetTabOrderList(List);
    }
}

void TKwPageControl::Loaded() {
  TCustomControl::Loaded();
  if (TKwTabSheet* page = FActivePage) {
    // The sheets were read without their tabs: every one is measured.
    ComputeTabs(nullptr);
    FActivePage = nullptr;
    ChangeActivePage(page);
    DestroyUnusedHandles();
  }
}

void TKwPageControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (!Designing() && DbVisibleChanging) DbVisibleChanging(this, FActivePage, nullptr);
}

void TKwPageControl::WMSize() {
  TCustomControl::WMSize();
  Realign();
  ComputeTabs(nullptr);
}

bool TKwPageControl::CMDesignHitTest(TPoint P) {
  const TPoint q = Point(P.X - FTabPanel->Left(), P.Y - FTabPanel->Top());
  if (FTabPanel->GetHitObject(q) == -3) return false;
  FTabPanel->MouseDown(mbLeft, {}, q.X, q.Y);
  return true;
}

void TKwPageControl::WndProc(TMessage& Message) {
  if (Message.Msg == TM_THEMECHANGED) {
    ThemeChanged();
    return;
  }
  TCustomControl::WndProc(Message);
}

void TKwPageControl::ThemeChanged() {
  if (KwThemeIsXp()) {
    FPageColor = clWhite;
    SetColor(Parent() ? Parent()->Color() : clBtnFace);
  } else {
    FPageColor = clBtnFace;
    SetColor(clBtnFace);
  }
  if (FActivePage) FActivePage->Invalidate();
}

void TKwPageControl::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FNavigator) FNavigator = nullptr;
  if (AComponent == FCaptionControl) FCaptionControl = nullptr;
}

void TKwPageControl::SetNavigator(TKwCustomNav* Value) {
  if (FNavigator) FNavigator->RemoveFreeNotification(this);
  FNavigator = Value;
  FSavedNavOption.clear();
  if (Value) Value->FreeNotification(this);
}

void TKwPageControl::SetCaptionControl(TControl* Value) {
  if (FCaptionControl) FCaptionControl->RemoveFreeNotification(this);
  FCaptionControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TKwPageControl::SetHotPage(TKwTabSheet* Page) {
  if (Page == FHotPage) return;
  FHotPage = Page;
  FTabPanel->Invalidate();
}

// ---- TKwPageControl: layout --------------------------------------------------------

void TKwPageControl::SetMultiLine(bool Value) {
  FMultiLine = Value;
  ComputeTabs(nullptr);
}

void TKwPageControl::SetRaggedRight(bool Value) {
  FRaggedRight = Value;
  ComputeTabs(nullptr);
}

void TKwPageControl::SetShowTabs(bool Value) {
  if (Value == FShowTabs) return;
  FShowTabs = Value;
  ComputeTabs(nullptr);
}

void TKwPageControl::SetTabPosition(TKwTabPosition Value) {
  if (Value == FTabPosition) return;
  FTabPosition = Value;
  static constexpr TAlign aligns[] = {alTop, alBottom, alLeft, alRight};
  FTabPanel->SetAlign(aligns[Value]);
  if (Value == tpLeft || Value == tpRight) FMultiLine = true;
  ComputeTabs(nullptr);
}

int TKwPageControl::MeasureTab(const TKwTabSheet* Page) {
  if (!TabShown(Page)) return 0;
  const int image = Page->Image().empty() ? 0 : ImageWidth(Page->Image()) + 6;
  return std::max(FMeasure->Canvas().TextWidth(Page->Caption()) + image, 32) + 12;
}

void TKwPageControl::ComputeTabs(TKwTabSheet* Page) {
  if (!FTabPanel || !FPagePanel) return;  // still being built
  const bool side = FTabPosition == tpLeft || FTabPosition == tpRight;
  FScrollVisible = false;
  FScrollRect = TRect{};
  if (FPages.empty()) {
    FLineCount = 0;
    if (side)
      FTabPanel->SetWidth(2);
    else
      FTabPanel->SetHeight(2);
    FTabPanel->Invalidate();
    return;
  }
  if (!FActivePage) return;
  FMeasure->Canvas().SetFont(Font());
  for (TKwTabSheet* page : FPages)
    if (!Page || page == Page) page->FTabWidth = MeasureTab(page);

  // Rows.
  const int length = (side ? ClientHeight() : ClientWidth()) - 4;
  int rows = 1;
  if (!FMultiLine) {
    for (TKwTabSheet* page : FPages) page->FTabRow = 0;
  } else {
    int run = 0, row = 0;
    bool empty = true;
    for (TKwTabSheet* page : FPages) {
      if (!TabShown(page)) {
        page->FTabRow = row;
        continue;
      }
      if (!empty && run + page->FTabWidth > length) {
        ++row;
        run = 0;
      }
      page->FTabRow = row;
      run += page->FTabWidth;
      empty = false;
    }
    rows = row + 1;
  }

  // Lines: the active row next to the pages.
  const int activeRow = FActivePage->FTabRow;
  std::vector<int> order;
  const bool activeLast = FTabPosition == tpTop || FTabPosition == tpLeft;
  if (!activeLast) order.push_back(activeRow);
  for (int r = 0; r < rows; ++r)
    if (r != activeRow) order.push_back(r);
  if (activeLast) order.push_back(activeRow);

  const int stripEnd = side ? ClientHeight() - 2 : ClientWidth() - 3;
  for (int k = 0; k < static_cast<int>(order.size()); ++k) {
    int left = side ? FTabHeight * k : 2, top = side ? 2 : FTabHeight * k;
    if (FTabPosition == tpTop) top += 2;
    if (FTabPosition == tpLeft) left += 2;
    std::vector<TKwTabSheet*> line;
    int first = -1, last = -1;
    for (int i = 0; i < PageCount(); ++i)
      if (FPages[i]->FTabRow == order[k] && TabShown(FPages[i])) {
        if (first < 0) first = i;
        last = i;
      }
    if (first < 0) continue;
    const int n = last - first + 1;
    const bool ragged = FMultiLine && FRaggedRight;
    int pos = side ? top : left;
    for (int i = first; i <= last; ++i) {
      TKwTabSheet* page = FPages[i];
      if (!TabShown(page)) continue;
      int width = ragged ? length / n : page->FTabWidth;
      if (ragged && i == last) width = stripEnd - pos + 1;
      if (side)
        page->FTabRect = Rect(left, pos, left + FTabHeight, pos + width);
      else {
        page->FTabRect = Rect(pos, top, pos + width - 1, top + FTabHeight);
        if (page->FTabRect.Right > ClientWidth() - 2) FScrollVisible = true;
      }
      pos += width;
    }
  }
  FLineCount = static_cast<int>(order.size());

  if (FShowTabs) {
    if (side)
      FTabPanel->SetWidth(FLineCount * FTabHeight + 2);
    else
      FTabPanel->SetHeight(FLineCount * FTabHeight + 2);
  } else {
    FTabPanel->SetBounds(FTabPanel->Left(), FTabPanel->Top(), 0, 0);
  }
  if (FScrollVisible && !side) {
    const int y = FTabPosition == tpBottom ? FTabPanel->Height() - ButtonWidth - 2 : 2 + (FTabHeight - ButtonWidth) / 2;
    FScrollRect = Bounds(FTabPanel->Width() - 2 * ButtonWidth - 2, y, 2 * ButtonWidth, ButtonWidth);
  }
  ShowTab(FActivePage, true);
  FTabPanel->Invalidate();
  FPagePanel->Invalidate();
}

int TKwPageControl::Reserved() const { return FScrollVisible ? 2 * ButtonWidth + 5 : 0; }

void TKwPageControl::ShowTab(TKwTabSheet* Page, bool Force) {
  if (FMultiLine) {
    FTabOffset = 0;
    return;
  }
  if (!Page) return;
  const int room = ClientWidth() - Reserved();
  const TRect r = Page->FTabRect;
  auto leftShown = [&] { return r.Left + FTabOffset >= 0 && r.Left + FTabOffset <= 2; };
  if (!Force && (leftShown() || (r.Left + FTabOffset >= 0 && r.Right + FTabOffset <= room - 1))) return;
  FTabOffset = 0;
  for (int i = 0; i < PageCount() && r.Right + FTabOffset > room - 3 && !leftShown(); ++i)
    FTabOffset -= FPages[i]->FTabWidth;
}

void TKwPageControl::SetTopLeftPage(int Delta) {
  if (FTabPosition == tpLeft || FTabPosition == tpRight) return;
  int leftmost = -1;
  for (int i = 0; i < PageCount() && leftmost < 0; ++i) {
    const int l = FPages[i]->FTabRect.Left + FTabOffset;
    if (TabShown(FPages[i]) && l >= 0 && l <= 2) leftmost = i;
  }
  if (leftmost < 0) return;
  const int room = ClientWidth() - Reserved();
  if (Delta < 0 && leftmost > 0) {
    FTabOffset += FPages[leftmost - 1]->FTabWidth;
  } else if (Delta > 0) {
    if (FPages.back()->FTabRect.Right + FTabOffset < room) return;
    FTabOffset -= FPages[leftmost]->FTabWidth;
  }
  FTabPanel->Invalidate();
}

TRect TKwPageControl::GetDrawRect(const TKwTabSheet* Page) const {
  TRect r = Page->FTabRect;
  const bool side = FTabPosition == tpLeft || FTabPosition == tpRight;
  if (side) {
    r.Top += FTabOffset;
    r.Bottom += FTabOffset;
  } else {
    r.Left += FTabOffset;
    r.Right += FTabOffset;
  }
  if (Page == FActivePage) {
    if (side) {
      r.Top -= 2;
      r.Bottom += 2;
    } else {
      r.Left -= 2;
      r.Right += 2;
    }
    switch (FTabPosition) {
      case tpTop: r.Top -= 2; break;
      case tpBottom: r.Bottom += 2; break;
      case tpLeft: r.Left -= 2; break;
      case tpRight: r.Right += 2; break;
    }
  }
  if (KwThemeIsXp()) {
    if (side) {
      if (r.Bottom < Height()) --r.Bottom;
    } else {
      --r.Right;
    }
  }
  return r;
}

// ---- TKwPageControl: painting ------------------------------------------------------

void TKwPageControl::PaintTabs(TCanvas& DC) {
  const TRect all = Rect(0, 0, FTabPanel->Width(), FTabPanel->Height());
  const bool modern = VclVer >= 3;
  if (modern) {
    DC.SetBrushColor(VclVer >= 4 ? static_cast<TColor>(0x00404040) : static_cast<TColor>(0x00FADAC4));
    DC.FillRect(all);
    if (TBitmap* l = KwThemePicture(VclVer >= 4 ? "BarreLeft4" : "BarreLeft")) DC.StretchDraw(Bounds(0, 0, l->Width(), all.Height()), *l);
    if (TBitmap* r = KwThemePicture(VclVer >= 4 ? "BarreRight4" : "BarreRight"))
      DC.StretchDraw(Bounds(all.Right - r->Width(), 0, r->Width(), all.Height()), *r);
  } else if (KwThemeIsXp()) {
    FillThemeBackground(DC, all);
  } else {
    DC.SetBrushColor(Color());
    DC.FillRect(all);
  }
  if (FPages.empty() || !(FShowTabs || Designing())) return;
  if (FScrollVisible) PaintButtons(DC);
  for (TKwTabSheet* page : FPages)
    if (page != FActivePage && TabShown(page)) PaintTab(DC, page);
  if (FActivePage && TabShown(FActivePage)) PaintTab(DC, FActivePage);
  if (FScrollVisible) PaintButtons(DC);
}

void TKwPageControl::PaintTab(TCanvas& DC, TKwTabSheet* Page) {
  const TRect r = GetDrawRect(Page);
  if (!FScrollRect.IsEmpty() && r.Right > FScrollRect.Left && FTabPosition <= tpBottom) {
    // Tabs under the arrow buttons are cut at their edge.
    if (r.Left >= FScrollRect.Left) return;
  }
  const bool active = Page == FActivePage, hot = Page == FHotPage;
  if (VclVer >= 3) {
    const bool four = VclVer >= 4;
    std::string name = active ? (hot ? "BarreIn2" : "BarreIn") : (hot ? "BarreOver" : "BarreOut");
    if (four) name += "4";
    if (TBitmap* b = KwThemePicture(name)) {
      DC.StretchDraw(r, *b);
      if (active || hot) {
        DC.Pen().Color = b->Canvas().Pixel(0, 0);
        DC.MoveTo(r.Left, r.Top);
        DC.LineTo(r.Left, r.Bottom);
        DC.MoveTo(r.Right - 1, r.Top);
        DC.LineTo(r.Right - 1, r.Bottom);
      }
    }
    DC.Font().SetColor(four ? clWhite : clBlack);
  } else {
    const bool xp = KwThemeIsXp();
    const TColor light = xp ? XP_EDIT_ACTIVE_BORDER : clBtnHighlight;
    const TColor dark = xp ? XP_EDIT_ACTIVE_BORDER : cl3DDkShadow;
    const TColor shadow = xp ? FPageColor : clBtnShadow;
    DC.SetBrushColor(FPageColor);
    if (xp && hot)
      FillThemeBackground(DC, r);
    else
      DC.FillRect(r);
    // Three outer sides with bevelled corners; the side on the pages stays open.
    auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
      DC.Pen().Color = c;
      DC.MoveTo(x1, y1);
      DC.LineTo(x2, y2);
    };
    const int L = r.Left, T = r.Top, R = r.Right - 1, B = r.Bottom - 1;
    switch (FTabPosition) {
      case tpTop:
        line(light, L, B, L, T + 2);
        line(light, L, T + 2, L + 2, T);
        line(light, L + 2, T, R - 1, T);
        line(dark, R - 1, T + 1, R, T + 2);
        line(dark, R, T + 2, R, B + 1);
        line(shadow, R - 1, T + 2, R - 1, B + 1);
        break;
      case tpBottom:
        line(light, L, T, L, B - 2);
        line(dark, L, B - 2, L + 2, B);
        line(dark, L + 2, B, R - 2, B);
        line(shadow, L + 2, B - 1, R - 2, B - 1);
        line(dark, R - 2, B, R, B - 2);
        line(dark, R, B - 2, R, T - 1);
        break;
      case tpLeft:
        line(light, R, T, L + 2, T);
        line(light, L + 2, T, L, T + 2);
        line(light, L, T + 2, L, B - 2);
        line(dark, L, B - 2, L + 2, B);
        line(dark, L + 2, B, R + 1, B);
        break;
      case tpRight:
        line(light, L, T, R - 2, T);
        line(dark, R - 2, T, R, T + 2);
        line(dark, R, T + 2, R, B - 2);
        line(dark, R, B - 2, R - 2, B);
        line(dark, R - 2, B, L - 1, B);
        break;
    }
    if (xp && (active || hot)) {
      line(static_cast<TColor>(0x002C8BE6), L + 2, T, R - 1, T);
      line(static_cast<TColor>(0x003CC7FF), L + 1, T + 1, R, T + 1);
    }
    DC.Font().SetColor(clBtnText);
  }
  TRect text = r;
  text.Top += 2;
  text.Bottom += 2;
  if (const int id = KwBmpManager ? KwBmpManager->GetBitmapID(Page->Image()) : -1; id >= 0) {
    const int dy = KwThemeIsXp() ? 6 : 5;
    if (active && VclVer < 3)
      KwBmpManager->DrawShadowedImage(DC, id, r.Left + 5, r.Top + dy - 1, clBtnShadow);
    else
      KwBmpManager->DrawImage(DC, id, r.Left + 6, r.Top + dy);
    text.Left += 22;
  }
  DC.Brush().Style = bsClear;
  DC.DrawText(Page->Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  DC.Brush().Style = bsSolid;
  if (active && Page->Focused()) {
    TRect f = r;
    f.Left += 2;
    f.Top += 2;
    f.Right -= 2;
    f.Bottom -= 2;
    DC.DrawFocusRect(f);
  }
}

void TKwPageControl::PaintButtons(TCanvas& DC) {
  const TRect s = FScrollRect;
  if (s.IsEmpty()) return;
  const TRect first = Bounds(s.Left, s.Top, ButtonWidth, ButtonWidth);
  const TRect second = Bounds(s.Left + ButtonWidth, s.Top, ButtonWidth, ButtonWidth);
  if (KwThemeIsXp() && KwPictures.SbHorzNorm) {
    DC.CopyRect(first, KwPictures.SbHorzNorm->Canvas(), Bounds(0, 1, 16, 16));
    DC.CopyRect(second, KwPictures.SbHorzNorm->Canvas(), Bounds(45, 1, 16, 16));
  } else if (KwThemeManager && KwThemeManager->SystemBitmaps[0] && KwThemeManager->SystemBitmaps[3]) {
    DC.StretchDraw(first, *KwThemeManager->SystemBitmaps[0]);
    DC.StretchDraw(second, *KwThemeManager->SystemBitmaps[3]);
  } else {
    DC.SetBrushColor(clBtnFace);
    DC.FillRect(s);
  }
}

void TKwPageControl::PaintPages(TCanvas& DC) {
  const TRect all = FPagePanel->ClientRect();
  const TRect r = Rect(0, 0, FPagePanel->Width(), FPagePanel->Height());
  if (VclVer >= 3) {
    DC.SetBrushColor(VclVer >= 4 ? static_cast<TColor>(0x00DADADA) : static_cast<TColor>(0x00FADAC4));
    DC.FillRect(r);
    return;
  }
  (void)all;
  if (KwThemeIsXp()) {
    RectangleEx(DC, r, XP_EDIT_ACTIVE_BORDER);
    TRect in = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
    FillThemeBackground(DC, in);
  } else {
    auto line = [&](TColor c, int x1, int y1, int x2, int y2) {
      DC.Pen().Color = c;
      DC.MoveTo(x1, y1);
      DC.LineTo(x2, y2);
    };
    const int R = r.Right - 1, B = r.Bottom - 1;
    DC.SetBrushColor(FPageColor);
    DC.FillRect(Rect(2, 2, R - 1, B - 1));
    line(clBtnHighlight, 0, B, 0, 0);
    line(clBtnHighlight, 0, 0, R, 0);
    line(cl3DDkShadow, R, 0, R, B);
    line(cl3DDkShadow, R, B, -1, B);
    line(clBtnFace, 1, B - 1, 1, 1);
    line(clBtnFace, 1, 1, R - 1, 1);
    line(clBtnShadow, R - 1, 1, R - 1, B - 1);
    line(clBtnShadow, R - 1, B - 1, 0, B - 1);
  }
  if (!FActivePage || !FShowTabs || !TabShown(FActivePage)) return;
  // The frame under the active tab opens into the page.
  const TRect t = GetDrawRect(FActivePage);
  DC.SetBrushColor(FPageColor);
  switch (FTabPosition) {
    case tpTop: DC.FillRect(Rect(t.Left + 1, 0, t.Right - 1, 2)); break;
    case tpBottom: DC.FillRect(Rect(t.Left + 1, r.Bottom - 2, t.Right - 1, r.Bottom)); break;
    case tpLeft: DC.FillRect(Rect(0, t.Top + 1, 2, t.Bottom - 1)); break;
    case tpRight: DC.FillRect(Rect(r.Right - 2, t.Top + 1, r.Right, t.Bottom - 1)); break;
  }
}
