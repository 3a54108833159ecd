// The interface styles: the start-up layout of the main window, the menu
// bar and the navigation bar built from a menu text, the side menu's entry
// label, the inside panels of the forms shown in the client area with the
// top bar following the front form, and the data hints of forms.
#include "TavVcl/session/KwMainMenu.h"

#include <algorithm>

#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwGraphics.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwDrag.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

TPanel* PanNavParent = nullptr;
TKwNavigationBar* KwNavigationBar = nullptr;
TPanel* PanMenuOutlook = nullptr;
TKwElastic* MenuElastic = nullptr;
TKwSpeedButton* WindowListButton = nullptr;
TControl* TopBarNavigator = nullptr;
TControl* TopBarPosition = nullptr;
bool FormHintsShown = false;
std::function<TControl*(TKwBaseForm*, TKwTable*)> TopBarNavigatorFactory;

TBitmap* TKwNavigationBar::FocusedBitmap1 = nullptr;
TBitmap* TKwNavigationBar::FocusedBitmap2 = nullptr;
TBitmap* TKwNavigationBar::SelectedBitmap = nullptr;

namespace {

constexpr TColor kFixedBar = 0x00FADAC4;
constexpr TColor kFixedClient = 0x00F0FBFF;

bool Themed() { return VclVer >= 4; }

// A reference colour of the theme from style 4 on, else Fixed.
TColor StyleColor(const char* Name, TColor Fixed) {
  if (!Themed() || !KwThemeManager || !KwThemeManager->Form) return Fixed;
  const TColor c = KwThemeManager->Form->PanelColor(Name);
  return c == clNone ? Fixed : c;
}

// The picture of the style: Theme from style 4 on, else Fixed.
TBitmap* StylePicture(const char* Theme, const char* Fixed) { return KwThemePicture(Themed() ? Theme : Fixed); }

bool InsideStyle() { return VclVer >= 3 && VclVer != 5; }

TPanel* PlainPanel(TComponent* Owner, TWinControl* Parent, TColor Color) {
  auto* p = new TPanel(Owner);
  p->SetParent(Parent);
  p->SetBevelOuter(bvNone);
  p->SetCaption("");
  p->SetColor(Color);
  return p;
}

TAnchors Anchors(std::initializer_list<TAnchorKind> Kinds) {
  TAnchors a;
  for (TAnchorKind k : Kinds) a.Include(k);
  return a;
}

// Takes a control out of the top bar.
void TakeOut(TControl*& Placed) {
  if (Placed && Placed->Parent() == PanNavParent) Placed->SetParent(nullptr);
}

bool IsClassNamed(const TComponent* C, const char* Name) {
  for (const TMetaClass* m = C ? &C->ClassType() : nullptr; m; m = m->ClassParent())
    if (m->ClassName() == Name) return true;
  return false;
}

TKwFrmManager* FormManager() { return KwFrmManager; }

// ---- the start-up layout -------------------------------------------------------------

void InitLayout(TForm* Form) {
  if (VclVer < 3) {
    BuildMenuBar(Form, KwSelectedMenuText);
    return;
  }
  Form->SetFormStyle(VclVer >= 5 ? fsMDIForm : fsNormal);
  Form->Font().SetName(DefaultFontName);
  if (auto* manager = dynamic_cast<TKwRtFrmManager*>(KwFrmManager))
    Form->OnCloseQuery = [manager](TObject* Sender, bool& CanClose) { manager->MainCloseQuery(Sender, CanClose); };
  const int w = Form->ClientWidth(), h = Form->ClientHeight();
  const TColor bar = StyleColor("CoulFond", kFixedBar);

  PanNavParent = PlainPanel(Form, Form, bar);
  PanNavParent->SetName("PanNavParent");
  PanNavParent->SetBounds(0, 0, w, 32);
  PanNavParent->SetAnchors(Anchors({akLeft, akTop, akRight}));

  TPanel* bottom = PlainPanel(Form, Form, bar);
  bottom->SetBounds(0, h - 32, w, 32);
  bottom->SetAnchors(Anchors({akLeft, akRight, akBottom}));

  WindowListButton = new TKwSpeedButton(Form);
  WindowListButton->SetParent(PanNavParent);
  WindowListButton->SetFlat(true);
  WindowListButton->SetBounds(2, 2, 28, 28);
  WindowListButton->SetImage("IMGbtndown");
  WindowListButton->SetHint(Td("Liste des fenêtres ouvertes"));
  WindowListButton->OnClick = [](TObject* Sender) {
    if (FormManager()) FormManager()->BtnFormClick(Sender);
  };

  TPanel* right = PlainPanel(Form, PanNavParent, bar);
  right->SetWidth(32);
  right->SetAlign(alRight);
  auto* help = new TKwSpeedButton(Form);
  help->SetParent(right);
  help->SetFlat(true);
  help->SetBounds(right->Width() - 30, 2, 28, 28);
  help->SetImage("IMGhelp");
  help->SetHint(Td("A propos"));
  help->OnClick = [](TObject* Sender) {
    if (FormManager()) FormManager()->BtnHlpClick(Sender);
  };

  int sideWidth = static_cast<int>(PAR_I["ElasticWidth"]);
  if (sideWidth == 0) sideWidth = 200;
  PanMenuOutlook = PlainPanel(Form, Form, StyleColor("SecColor1", kFixedBar));
  PanMenuOutlook->SetName("PanMenuOutlook");
  PanMenuOutlook->SetBounds(0, 32, sideWidth, h - 64);
  PanMenuOutlook->SetAnchors(Anchors({akLeft, akTop, akBottom}));
  if (FormManager()) {
    FormManager()->MenuPanelWidth = sideWidth;
    FormManager()->TopBarHeight = 32;
  }

  MenuElastic = new TKwElastic(Form);
  MenuElastic->SetParent(PanMenuOutlook);
  MenuElastic->SetAlign(alRight);
  MenuElastic->SetWidth(6);
  const bool elastic = PAR_B["ElasticMenu"];
  if (elastic) MenuElastic->SetElastic(true);

  KwNavigationBar = BuildNavigationBar(PanMenuOutlook, KwSelectedMenuText);

  if (VclVer != 5) {
    auto* client = PlainPanel(Form, Form, StyleColor("CoulFond", kFixedClient));
    const int left = elastic ? MenuElastic->Width() : PanMenuOutlook->Width();
    client->SetBounds(left, 32, w - left, h - 64);
    client->SetAnchors(Anchors({akLeft, akTop, akRight, akBottom}));
    client->SendToBack();
    if (elastic) MenuElastic->Close(8);
    O_PARENT = client;
  }
}

// ---- the inside panels -------------------------------------------------------------

// A top panel of a form: its picture; its first bottom child goes white
// and, holding exactly four controls, gives the form its position control.
void DressTopPanel(TKwBaseForm* Form, TKwPanel* Top, bool AllChildren) {
  Top->SetEraseBkgnd(false);
  Top->SetBkgnd(StylePicture("PanelBkgnd4", "PanelBkgnd"));
  if (!AllChildren) return;
  for (int i = 0; i < Top->ControlCount(); ++i) {
    auto* bottom = dynamic_cast<TWinControl*>(Top->Controls(i));
    if (!bottom || bottom->Align() != alBottom) continue;
    if (auto* kw = dynamic_cast<TKwCustomPanel*>(bottom)) kw->SetEraseBkgnd(true);
    bottom->SetColor(clWhite);
    if (bottom->ControlCount() == 4) {
      TControl* position = bottom->Controls(3);
      for (int k = 0; k < 3; ++k)
        if (IsClassNamed(bottom->Controls(k), "TKwDbPosition")) {
          position = bottom->Controls(k);
          break;
        }
      Form->FPositionCtrl = position;
      bottom->SetVisible(false);
    }
    break;
  }
}

void OpenForm(TForm* Form) {
  auto* base = dynamic_cast<TKwBaseForm*>(Form);
  if (!InsideStyle() || !O_PARENT || !base) return;
  const TColor back = StyleColor("CoulFond", kFixedClient);
  auto* panel = new TInsidePanel(Form);
  panel->FForm = Form;
  base->FInsidePanel = panel;
  panel->SetVisible(false);
  panel->SetBevelOuter(bvNone);
  panel->SetEraseBkgnd(false);
  panel->SetBevelBorder(bbNone);
  panel->SetParent(O_PARENT);
  panel->SetAlign(alClient);
  panel->SetColor(back);
  panel->SetName(Form->Name());
  panel->SetCaption("");

  auto* title = new TKwPanel(Form);
  title->SetParent(panel);
  title->SetEraseBkgnd(false);
  title->SetBkgnd(StylePicture("FormCaption4", "FormCaption"));
  title->Font().SetColor(Themed() ? StyleColor("SecColor1", clWhite) : clWhite);
  title->SetBevelBorder(bbNone);
  title->SetHeight(24);
  title->SetAlign(alTop);
  title->SetAnchors(Anchors({akLeft, akTop, akRight}));
  title->SetCaption(" " + Form->Caption());
  title->SetAlignment(taLeftJustify);
  title->Font().SetSize(12);
  title->Font().SetStyle(TFontStyles(1 << fsBold));
  panel->FTitle = title;

  auto* box = new TScrollBox(panel);
  box->SetParent(panel);
  box->SetBorderStyle(bsNone);
  box->SetAlign(alClient);
  box->OnResize = [panel](TObject* Sender) { panel->BoxResize(Sender); };
  panel->FBox = box;

  auto* client = new TKwPanel(Form);
  client->SetParent(box);
  client->SetEraseBkgnd(false);
  client->SetBevelBorder(bbNone);
  client->SetCaption("");
  const TRect r = Form->ClientRect();
  client->SetBounds(r.Left, r.Top, r.Width(), r.Height());
  panel->FClient = client;
  Form->HandleNeeded();
  panel->FMinWidth = Form->ClientWidth();
  panel->FMinHeight = Form->ClientHeight();
  client->SetWidth(std::max(panel->FMinWidth, box->ClientWidth()));
  client->SetHeight(std::max(panel->FMinHeight, box->ClientHeight()));

  while (Form->ControlCount() > 0) {
    TControl* c = Form->Controls(0);
    auto* top = dynamic_cast<TKwPanel*>(c);
    if (top && top->Align() == alTop) DressTopPanel(base, top, true);
    c->SetParent(client);
  }
  panel->Realign();
  O_LASTPARENT = panel;
}

void OpenDialog(TForm* Form) {
  if (!InsideStyle()) return;
  for (int i = 0; i < Form->ControlCount(); ++i) {
    auto* top = dynamic_cast<TKwPanel*>(Form->Controls(i));
    if (!top || top->Align() != alTop) continue;
    DressTopPanel(nullptr, top, false);
    for (int k = 0; k < top->ControlCount(); ++k) {
      auto* bottom = dynamic_cast<TKwPanel*>(top->Controls(k));
      if (!bottom || bottom->Align() != alBottom) continue;
      bottom->SetEraseBkgnd(true);
      bottom->SetColor(clWhite);
      break;
    }
    break;
  }
}

void ActiveDialog(TForm* Form) {
  auto* base = dynamic_cast<TKwBaseForm*>(Form);
  if (InsideStyle() && base && base->FNavigator)
    if (auto* nav = dynamic_cast<TControl*>(base->FNavigator)) nav->SetColor(clWhite);
}

void ActiveForm(TForm* Form) {
  auto* base = dynamic_cast<TKwBaseForm*>(Form);
  if (!base || !PanNavParent) return;
  if (!base->FNavigator && base->FMainTable && TopBarNavigatorFactory) {
    if (TControl* nav = TopBarNavigatorFactory(base, base->FMainTable)) {
      nav->SetAnchors(Anchors({akTop, akRight}));
      nav->SetColor(kFixedBar);
      nav->SetBounds(PanNavParent->Width() - nav->Width() - 2, (PanNavParent->Height() - 24) / 2, nav->Width(), 24);
      base->FNavigator = nav;
    }
  }
  auto* nav = dynamic_cast<TControl*>(base->FNavigator);
  if (nav) {
    nav->SetParent(PanNavParent);
    if (TopBarNavigator != nav) TakeOut(TopBarNavigator);
  } else {
    TakeOut(TopBarNavigator);
  }
  TopBarNavigator = nav;
  auto* position = dynamic_cast<TControl*>(base->FPositionCtrl);
  if (position) {
    position->SetColor(kFixedBar);
    position->SetAlign(alNone);
    if (auto* kw = dynamic_cast<TKwCustomPanel*>(position)) kw->SetBevelBorder(bbSingle);
    position->SetTop(1);
    // Without a navigator it goes to the right end of the bar.
    const int right = nav ? nav->Left() : PanNavParent->Width() - 2;
    position->SetLeft(right - position->Width() - 4);
    position->SetParent(PanNavParent);
    position->SetAnchors(Anchors({akTop, akRight}));
    if (TopBarPosition != position) TakeOut(TopBarPosition);
  } else {
    TakeOut(TopBarPosition);
  }
  TopBarPosition = position;
}

void CloseForm(TForm* Form) {
  if (!InsideStyle() || !O_PARENT) return;
  // The form's own panel goes with it; the highest other one comes to the front.
  TWinControl* closing = O_LASTPARENT;
  if (auto* base = dynamic_cast<TKwBaseForm*>(Form); base && base->FInsidePanel) closing = base->FInsidePanel;
  for (int i = O_PARENT->ControlCount() - 1; i >= 0; --i) {
    auto* panel = dynamic_cast<TInsidePanel*>(O_PARENT->Controls(i));
    if (!panel || panel == O_LASTPARENT || panel == closing) continue;
    if (closing != O_LASTPARENT) return;  // a panel behind the front one closes
    ActivateInsidePanel(panel);
    return;
  }
  if (closing != O_LASTPARENT) return;
  TakeOut(TopBarNavigator);
  TakeOut(TopBarPosition);
  O_LASTPARENT = nullptr;
  TopBarNavigator = nullptr;
  TopBarPosition = nullptr;
}

std::string ControlInfo(TComponent* C) {
  std::string info;
  if (const TPropInfo* p = GetPropInfo(C, "DataSource"); p && p->Kind == pkComponent)
    if (auto* source = dynamic_cast<TComponent*>(GetObjectProp(C, "DataSource"))) info = source->Name();
  if (const TPropInfo* p = GetPropInfo(C, "DataField"); p && p->Kind == pkString)
    info += "." + GetStrProp(C, "DataField");
  return info;
}

}  // namespace

// ---- the entry label ---------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwLabelMxMenu, TKwLabel, m) {}

TKwLabelMxMenu::TKwLabelMxMenu(TComponent* AOwner) : TKwLabel(AOwner) {}

TKwLabelMxMenu::~TKwLabelMxMenu() = default;

void TKwLabelMxMenu::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  if (Parent()) r.Right = Parent()->Width();
  r.Left += 2;
  r.Right -= 2;
  FItemRect = r;
  const bool hot = MouseIn && !MxLockPaintIn;
  c.Font().Assign(&Font());
  if (!hot) {
    const TColor back = Themed() ? StyleColor("CoulFond", kFixedClient) : kFixedClient;
    c.Brush().Style = bsSolid;
    c.Brush().Color = back;
    c.FillRect(r);
    c.Font().SetColor(clBlack);
    c.Font().SetStyle(TFontStyles(0));
  } else if (!Themed()) {
    c.Brush().Style = bsSolid;
    c.Brush().Color = 0x00EFD3C2;
    c.FillRect(r);
    c.Brush().Color = 0x00C66735;
    c.FrameRect(r);
    c.Brush().Color = 0x00EFD3C2;
    c.Font().SetColor(0x00800000);
    c.Font().SetStyle(TFontStyles((1 << fsBold) | (1 << fsUnderline)));
  } else {
    const TColor hover = StyleColor("BkColorFd5", 0x00EFD3C2);
    c.Brush().Style = bsSolid;
    c.Brush().Color = hover;
    c.FillRect(r);
    c.FrameRect(r);
    c.Font().SetColor(clBlack);
    c.Font().SetStyle(TFontStyles(1 << fsUnderline));
  }
  if (FImage) c.Draw(6, 1, *FImage);
  c.Brush().Style = bsClear;
  if (!Enabled()) c.Font().SetColor(clGrayText);
  TRect text{r.Left + 30, r.Top + 6, r.Right + 30, r.Bottom + 6};
  c.DrawText(Caption(), text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
}

// ---- the navigation bar --------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwNavBarPage, TKwPanel, m) {}

TKwNavBarPage::TKwNavBarPage(TComponent* AOwner) : TKwPanel(AOwner) {
  SetBevelOuter(bvNone);
  SetBevelBorder(bbNone);
  SetCaption("");
}

TAV_DEFINE_COMPONENT(TKwNavigationBar, TCustomControl, m) {}

TKwNavigationBar::TKwNavigationBar(TComponent* AOwner) : TCustomControl(AOwner) { SetBounds(0, 0, 200, 300); }

TKwNavBarPage* TKwNavigationBar::AddPage(TComponent* Owner) {
  auto* page = new TKwNavBarPage(Owner);
  page->FreeNotification(this);
  page->SetParent(this);
  FPages.push_back(page);
  if (!FActive) FActive = page;
  Relayout();
  return page;
}

void TKwNavigationBar::DeletePage(TKwNavBarPage* Page) { delete Page; }

void TKwNavigationBar::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  auto it = std::find(FPages.begin(), FPages.end(), AComponent);
  if (it == FPages.end()) return;
  FPages.erase(it);
  if (FActive == AComponent) FActive = FPages.empty() ? nullptr : FPages.front();
  if (!ComponentState().Contains(csDestroying)) Relayout();
}

void TKwNavigationBar::SetActivePage(TKwNavBarPage* Page) {
  if (Page && std::find(FPages.begin(), FPages.end(), Page) == FPages.end()) return;
  FActive = Page;
  Relayout();
}

std::vector<TKwNavBarPage*> TKwNavigationBar::VisiblePages() const {
  std::vector<TKwNavBarPage*> list;
  for (TKwNavBarPage* p : FPages)
    if (p->Visible() && static_cast<int>(list.size()) < MaxButtonCount) list.push_back(p);
  return list;
}

TRect TKwNavigationBar::ButtonRect(int VisibleIndex) const {
  const int count = static_cast<int>(VisiblePages().size());
  const int top = ClientHeight() - (count - VisibleIndex) * ButtonHeight;
  return TRect{0, top, ClientWidth(), top + ButtonHeight};
}

void TKwNavigationBar::Relayout() {
  const int count = static_cast<int>(VisiblePages().size());
  const int pageHeight = std::max(0, ClientHeight() - count * ButtonHeight - (SizerVisible ? SizerHeight : 0));
  for (TKwNavBarPage* p : FPages) {
    p->SetBounds(0, 0, ClientWidth(), pageHeight);
    // Only the active page shows; a hidden page keeps its Visible flag off.
    if (p->Visible()) p->SetWidth(p == FActive ? ClientWidth() : 0);
  }
  Invalidate();
}

void TKwNavigationBar::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  Relayout();
}

void TKwNavigationBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  const std::vector<TKwNavBarPage*> pages = VisiblePages();
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    const TRect r = ButtonRect(i);
    if (X < r.Left || X >= r.Right || Y < r.Top || Y >= r.Bottom) continue;
    SetActivePage(pages[i]);
    if (DragMenuBar) LabelMouseDown(pages[i], Button, Shift, X, Y);
    return;
  }
}

void TKwNavigationBar::Paint() {
  TCanvas& c = Canvas();
  const TRect all = ClientRect();
  if (!Transparent) {
    c.Brush().Style = bsSolid;
    c.Brush().Color = BarColor;
    c.FillRect(all);
  }
  const std::vector<TKwNavBarPage*> pages = VisiblePages();
  if (SizerVisible) {
    const int top = all.Bottom - static_cast<int>(pages.size()) * ButtonHeight - SizerHeight;
    PaintHGradient(c, TRect{0, top, all.Right, top + SizerHeight}, SizerGradientFrom, SizerGradientTo);
  }
  c.Font().SetName(Font().Name());
  c.Font().SetSize(9);
  for (int i = 0; i < static_cast<int>(pages.size()); ++i) {
    const TRect r = ButtonRect(i);
    const bool selected = pages[i] == FActive;
    if (selected && SelectedBitmap && !SelectedBitmap->Empty())
      c.StretchDraw(r, *SelectedBitmap);
    else
      PaintHGradient(c, r, selected ? ButtonGradientTo : ButtonGradientFrom,
                     selected ? ButtonGradientFrom : ButtonGradientTo);
    c.Brush().Color = SeparatorColor;
    c.FrameRect(TRect{r.Left, r.Top, r.Right, r.Top + 1});
    c.Brush().Style = bsClear;
    c.Font().SetColor(clBlack);
    c.Font().SetStyle(selected ? TFontStyles(1 << fsBold) : TFontStyles(0));
    TRect text{r.Left + 8, r.Top, r.Right - 4, r.Bottom};
    c.DrawText(pages[i]->Caption(), text,
               DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | (EndEllipsis ? uint32_t(DT_END_ELLIPSIS) : 0u));
    c.Brush().Style = bsSolid;
  }
}

// ---- menu texts -------------------------------------------------------------------------

namespace {

// The caption of the form description of screen Name ("FRMlistparam":
// the resource "TFRMlistparam"); empty when this installation has none or
// its caption is not a plain quoted text.
std::string ScreenCaption(const std::string& Name) {
  std::string_view text;
  if (!FindResource("T" + Name, text)) return std::string();
  const std::string_view key = "\n  Caption = '";
  const size_t at = text.find(key);
  if (at == std::string_view::npos) return std::string();
  std::string caption;
  for (size_t i = at + key.size(); i < text.size() && text[i] != '\n'; ++i) {
    if (text[i] != '\'') {
      caption += text[i];
    } else if (i + 1 < text.size() && text[i + 1] == '\'') {
      caption += '\'';
      ++i;
    } else {
      return i + 1 == text.size() || text[i + 1] == '\n' || text[i + 1] == '\r' ? caption : std::string();
    }
  }
  return std::string();
}

// A caption field that names a screen ("FRMlistparam") is an internal name.
bool IsScreenName(const std::string& Field) {
  return Field.size() > 3 && Field.compare(0, 3, "FRM") == 0 && Field.find(' ') == std::string::npos;
}

// What an entry shows for its caption field: the field, translated, unless
// it names a screen: then the screen's caption, or its action's when the
// action has one of its own (not the builder's "(Auto)"), or, with
// neither, the field.
std::string EntryCaption(const std::string& Field, const TKwAction* Action) {
  if (!IsScreenName(Field)) return Td(Field, "MainMenu");
  std::string caption = ScreenCaption(Field);
  if (caption.empty() && Action && Action->Caption().find("(Auto)") == std::string::npos) caption = Action->Caption();
  return Td(caption.empty() ? Field : caption, "MainMenu");
}

}  // namespace

TMainMenu* BuildMenuBar(TForm* Form, const std::string& MenuText) {
  if (PAR_B["HideStandardMenu"] || !Form) return nullptr;
  auto* menu = new TMainMenu(Form);
  // Lines whose text before "//" is blank are dropped; the others stay whole.
  std::vector<std::string> lines;
  {
    std::unique_ptr<TStringList> all = std::make_unique<TStringList>();
    all->SetText(MenuText);
    for (int i = 0; i < all->Count(); ++i) {
      const std::string& line = all->Strings(i);
      std::string before = line.substr(0, line.find("//"));
      if (before.find_first_not_of(" \t") != std::string::npos) lines.push_back(line);
    }
  }
  auto depth = [](const std::string& Line) { return static_cast<int>(Line.find_first_not_of('\t')); };
  auto fields = [](const std::string& Line) {
    std::vector<std::string> f;
    size_t start = 0;
    while (true) {
      size_t tilde = Line.find('~', start);
      f.push_back(Trim(Line.substr(start, tilde == std::string::npos ? std::string::npos : tilde - start)));
      if (tilde == std::string::npos) break;
      start = tilde + 1;
    }
    return f;
  };
  auto action = [](const std::vector<std::string>& f) -> TKwAction* {
    return f.size() >= 2 && KwActManager ? KwActManager->ActionByName(f[1]) : nullptr;
  };
  size_t pos = 0;
  std::function<void(TMenuItem*, int)> addSubEntries = [&](TMenuItem* Parent, int D) {
    if (pos >= lines.size()) return;
    const int e = depth(lines[pos]);
    while (e > D && pos < lines.size() && depth(lines[pos]) == e) {
      const std::vector<std::string> f = fields(Trim(lines[pos]));
      ++pos;
      auto* item = new TMenuItem(Form);
      Parent->Add(item);
      addSubEntries(item, e);
      TKwAction* a = action(f);
      if (a) item->SetAction(a);
      std::string caption = !f[0].empty() ? EntryCaption(f[0], a) : f.size() >= 2 ? Td(f[1], "MainMenu") : "";
      if (caption.empty() && a) caption = Td(a->Caption(), "MainMenu");
      item->SetCaption(f[0] == "-" ? "-" : caption);
    }
  };
  while (pos < lines.size()) {
    if (depth(lines[pos]) != 0) {
      ++pos;
      continue;
    }
    const std::vector<std::string> f = fields(lines[pos]);
    ++pos;
    auto* item = new TMenuItem(Form);
    menu->Items()->Add(item);
    addSubEntries(item, 0);
    TKwAction* a = action(f);
    if (a) item->SetAction(a);
    std::string caption = Td(f[0], "MainMenu");
    if (caption.empty() && a) caption = Td(a->Caption(), "MainMenu");
    item->SetCaption(caption);
  }
  Form->SetMenu(menu);
  return menu;
}

namespace {

// One line of a menu text read for the navigation bar.
struct TNavLine {
  int Depth = -1;  // -1: the end of the text
  std::string Caption, Action;
};

std::vector<TNavLine> NavLines(const std::string& MenuText) {
  std::vector<TNavLine> lines;
  std::unique_ptr<TStringList> all = std::make_unique<TStringList>();
  all->SetText(MenuText);
  for (int i = 0; i < all->Count(); ++i) {
    const std::string& raw = all->Strings(i);
    const std::string line = Trim(raw);
    if (line.empty()) continue;
    TNavLine l;
    l.Depth = static_cast<int>(raw.find_first_not_of('\t'));
    const size_t t1 = line.find('~');
    l.Caption = Td(Trim(line.substr(0, t1)), "MainMenu");
    if (t1 != std::string::npos) {
      const size_t t2 = line.find('~', t1 + 1);
      l.Action = Trim(line.substr(t1 + 1, t2 == std::string::npos ? std::string::npos : t2 - t1 - 1));
    }
    lines.push_back(std::move(l));
  }
  return lines;
}

struct TPageBuilder {
  TKwNavigationBar* Bar;
  TScrollBox* Box;
  int Y = 2;
  int Entries = 0;
  int Labels = 0;

  void AddLabel(const TNavLine& Line) {
    ++Entries;
    TKwAction* a = KwActManager ? KwActManager->ActionByName(Line.Action) : nullptr;
    if (a && !a->Visible()) return;
    auto* label = new TKwLabelMxMenu(Bar);
    label->SetAutoSize(false);
    label->SetParent(Box);
    label->SetBounds(0, Y, 999, 24);
    label->SetAnchors(Anchors({akLeft, akTop, akRight}));
    Y += 24;
    label->SetCaption(Line.Caption);
    label->SetUseFontEnter(true);
    label->FAction = a;
    label->SetCursor(crHandPoint);
    label->OnClick = [](TObject* Sender) { LabelClick(Sender); };
    label->OnMouseDown = [](TObject* Sender, TMouseButton B, TShiftState S, int X, int Y) {
      LabelMouseDown(Sender, B, S, X, Y);
    };
    if (a && !a->Enabled()) label->SetEnabled(false);
    if (a && !a->Bitmap.empty() && !SameText(a->Bitmap, "IMG")) {
      label->FImageName = a->Bitmap;
      label->FImage = std::make_unique<TBitmap>();
      if (KwBmpManager) KwBmpManager->GetBitmap(a->Bitmap, *label->FImage);
    }
    ++Labels;
  }

  TKwPanel* AddGroup(const TNavLine& Line) {
    auto* group = new TKwPanel(Bar);
    group->SetParent(Box);
    Y += 2;
    group->SetBounds(0, Y, 999, 19);
    group->SetAnchors(Anchors({akLeft, akTop, akRight}));
    Y += 19 + 2;
    group->SetAlignment(taLeftJustify);
    group->SetBevelBorder(bbNone);
    group->SetEraseBkgnd(false);
    group->SetBkgnd(StylePicture("SideBarStep4", "SideBarSep"));
    group->SetColor(Themed() ? StyleColor("BkColorFd8", kFixedClient) : kFixedClient);
    group->SetCaption("  " + Line.Caption);
    return group;
  }
};

}  // namespace

TKwNavigationBar* BuildNavigationBar(TWinControl* Parent, const std::string& MenuText) {
  if (PAR_B["HideStandardMenu"] || !Parent) return nullptr;
  TKwNavigationBar::FocusedBitmap1 = KwThemePicture(Themed() ? "FocusedBar14" : "FocusedBar1");
  TKwNavigationBar::FocusedBitmap2 = KwThemePicture(Themed() ? "FocusedBar14" : "FocusedBar2");
  TKwNavigationBar::SelectedBitmap = KwThemePicture(Themed() ? "SelectedBar4" : "SelectedBar");
  auto* bar = new TKwNavigationBar(Parent->Owner() ? Parent->Owner() : Parent);
  bar->SetDoubleBuffered(true);
  bar->SetParent(Parent);
  bar->SetAlign(alClient);
  bar->SizerVisible = true;
  if (Themed()) {
    bar->BarColor = bar->SeparatorColor = StyleColor("CoulSep", 0x00962D00);
  } else {
    bar->BarColor = kFixedBar;
    bar->SeparatorColor = 0x00962D00;
  }
  if (PAR_B["VTEST"]) {
    bar->ButtonGradientFrom = bar->ButtonGradientTo = clRed;
  } else if (Themed()) {
    const TColor c = StyleColor("BkColor4", 0x00FCE1CB);
    bar->ButtonGradientFrom = bar->ButtonGradientTo = bar->SizerGradientFrom = bar->SizerGradientTo = c;
  } else {
    bar->ButtonGradientFrom = 0x00FCE1CB;
    bar->ButtonGradientTo = 0x00E0A57D;
    bar->SizerGradientFrom = 0x00D68759;
    bar->SizerGradientTo = 0x00962D00;
  }
  bar->SelectedColor = clRed;
  bar->FocusedColor = clYellow;
  bar->EndEllipsis = true;
  bar->Font().SetName(DefaultFontName);
  bar->Transparent = true;

  const std::vector<TNavLine> lines = NavLines(MenuText);
  size_t i = 0;
  while (i < lines.size()) {
    if (lines[i].Depth != 0) {
      ++i;
      continue;
    }
    TKwNavBarPage* page = bar->AddPage(bar);
    page->PageName = lines[i].Action;
    page->SetCaption(lines[i].Caption);
    page->OnMouseDown = [](TObject* Sender, TMouseButton B, TShiftState S, int X, int Y) {
      LabelMouseDown(Sender, B, S, X, Y);
    };
    auto* title = new TKwPanel(bar);
    title->SetParent(page);
    title->SetBevelBorder(bbNone);
    title->SetHeight(24);
    title->SetAlign(alTop);
    title->SetCaption(" " + lines[i].Caption);
    title->SetAlignment(taLeftJustify);
    title->Font().SetSize(12);
    title->Font().SetStyle(TFontStyles(1 << fsBold));
    title->Font().SetColor(clWhite);
    title->SetBkgnd(StylePicture("SideBarStep4", "FormCaption"));
    page->Title = title;
    auto* box = new TScrollBox(bar);
    box->SetParent(page);
    box->SetAlign(alClient);
    box->SetBorderStyle(bsNone);
    box->SetColor(StyleColor("CoulFond", kFixedClient));
    box->HorzScrollBar()->SetVisible(false);  // the entries are wider than the bar
    page->Content = box;

    const size_t first = ++i;
    size_t end = first;
    while (end < lines.size() && lines[end].Depth >= 1) ++end;
    TPageBuilder b{bar, box};
    // Labels of the runs of depth-1 entries that name an action.
    for (size_t k = first; k < end; ++k)
      if (lines[k].Depth == 1 && !lines[k].Action.empty()) b.AddLabel(lines[k]);
    // Group headings and the run of entries below each.
    for (size_t k = first; k < end; ++k) {
      if (lines[k].Depth != 1 || !lines[k].Action.empty()) continue;
      TKwPanel* group = b.AddGroup(lines[k]);
      const int before = b.Labels;
      if (k + 1 < end) {
        const int d = lines[k + 1].Depth;
        for (size_t n = k + 1; n < end && lines[n].Depth == d && !lines[n].Action.empty(); ++n) b.AddLabel(lines[n]);
      }
      if (b.Labels == before) delete group;  // its place stays empty
    }
    i = end;
    if (b.Entries == 0)
      bar->DeletePage(page);
    else if (b.Labels == 0)
      page->SetVisible(false);
  }
  bar->MaxButtonCount = 999;
  bar->SetActivePage(bar->PageCount() > 0 ? bar->Pages(0) : nullptr);
  return bar;
}

// ---- entry points -------------------------------------------------------------------------

void KwInitApplication(TForm* Form) {
  // A main window made without a caption of its own (a built program's,
  // whose description holds one no-break space) shows the program's title.
  if (Form && Trim(StringReplace(Form->Caption(), "\xC2\xA0", "", {rfReplaceAll})).empty())
    Form->SetCaption(Application->Title());
  VclVer = static_cast<int>(PAR_I["VclVer"]);
  CreateEditPopups();
  VclVerChanged();
  InsideMode = VclVer >= 3 && VclVer != 5;
  SetInterface("INITAPP", Form);
}

void SetInterface(const std::string& Mode, TForm* Form) {
  const std::string cls = Form ? Form->ClassName() : std::string();
  ILoggerPtr log = Logger();
  const bool verbose = log->VerboseEnabled();
  if (verbose) log->VerboseFmt("Form", ">>> %0:s.SetInterface(mode: \"%1:s\")", {cls, Mode});
  struct TCloseLine {
    bool On;
    const std::string& Cls;
    const std::string& Mode;
    ~TCloseLine() {
      if (On) Logger()->VerboseFmt("Form", "<<< %0:s.SetInterface(mode: \"%1:s\")", {Cls, Mode});
    }
  } closeLine{verbose, cls, Mode};
  if (!Form) return;
  if (Mode == "INITAPP") InitLayout(Form);
  else if (Mode == "OPENFORM") OpenForm(Form);
  else if (Mode == "CLOSEFORM") CloseForm(Form);
  else if (Mode == "ACTIVEFORM") ActiveForm(Form);
  else if (Mode == "OPENDLG") OpenDialog(Form);
  else if (Mode == "ACTIVEDLG") ActiveDialog(Form);
}

void ActivateInsidePanel(TInsidePanel* Panel) {
  if (!Panel || Panel == O_LASTPARENT) return;
  if (auto* base = dynamic_cast<TKwBaseForm*>(Panel->FForm)) base->Activate();
  TWinControl* old = O_LASTPARENT;
  O_LASTPARENT = Panel;
  Panel->SetVisible(true);
  Panel->BringToFront();
  SetInterface("ACTIVEFORM", Panel->FForm);
  if (old) old->SetVisible(false);
}

TInsidePanel* FindInsidePanel(const std::string& Name) {
  for (int i = 0; O_PARENT && i < O_PARENT->ControlCount(); ++i) {
    auto* panel = dynamic_cast<TInsidePanel*>(O_PARENT->Controls(i));
    if (panel && SameText(panel->Name(), Name)) return panel;
  }
  return nullptr;
}

void ChangeFormHint(TForm* Form, bool Show) {
  if (!Form) {
    if (FormHintsShown == Show) return;
    FormHintsShown = Show;
    for (int i = 0; Screen && i < Screen->FormCount(); ++i) ChangeFormHint(Screen->Forms(i), Show);
    return;
  }
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    auto* control = dynamic_cast<TControl*>(Form->Components(i));
    if (!control) continue;
    const std::string hint = control->Hint();
    if (Show) {
      control->SetHint(ControlInfo(control) + "\r" + control->Name() + "\n" + hint);
    } else {
      const size_t lf = hint.find('\n');
      if (lf != std::string::npos) control->SetHint(hint.substr(lf + 1));
    }
  }
}

void LabelClick(TObject* Sender) {
  auto* label = dynamic_cast<TKwLabelMxMenu*>(Sender);
  if (MxLockPaintIn || DragMenuHook || !label || !label->FAction) return;
  TCursor saved = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  struct TReset {
    TCursor Saved;
    ~TReset() { Screen->SetCursor(crDefault); }
  } reset{saved};
  if (label->FAction->Enabled() && label->FAction->Visible()) {
    if (MenuElastic && !MenuElastic->Closed() && MenuElastic->Elastic()) MenuElastic->Close(4);
    label->FAction->Execute();
  }
}

void LabelMouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  if (auto* c = dynamic_cast<TControl*>(Sender)) StartMenuDrag(c, dynamic_cast<TKwNavBarPage*>(Sender) != nullptr);
}

// The opener activates a form's inside panel by the form's name.
bool TKwOpenerParts::ActivateInsidePanel(const std::string& Name) {
  TInsidePanel* panel = FindInsidePanel(Name);
  if (!panel) return false;
  ::ActivateInsidePanel(panel);
  return true;
}

void InstallInterfaceStyles() {
  if (!SetInterfaceHook) SetInterfaceHook = [](TForm* Form, const std::string& Mode) { SetInterface(Mode, Form); };
  if (!InitApplicationHook) InitApplicationHook = KwInitApplication;
  if (!KwChangeMenuProc)
    KwChangeMenuProc = [](const std::string& MenuText) {
      TForm* main = Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr;
      if (!main) return;
      // The bar in place stays when none is built ("HideStandardMenu").
      TMainMenu* old = main->Menu();
      TMainMenu* bar = BuildMenuBar(main, MenuText);
      if (bar && old != bar) delete old;
    };
}
