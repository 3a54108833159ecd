#include "TavStudio/editors/UDsgnPalette.h"

#include <algorithm>
#include <cstdlib>

#include "TavStudio/editors/UDsgnInsp.h"
#include "TavStudio/editors/UFrm.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"

TFPalette* FPalette = nullptr;

namespace {

const bool kPaletteClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TImage::StaticClass(), &TSpeedButton::StaticClass()});
  return true;
}();

constexpr TColor kCaptionActive = TColor(0xCE8800);    // (0, 136, 206)
constexpr TColor kCaptionInactive = TColor(0x6E6F6F);  // (111, 111, 110)

// The palette settings of the host and of each tool palette.
void PaletteSettings(TFStd* W) {
  W->KeepAbove = true;
  W->ActiveColor = kCaptionActive;
  W->InactiveColor = kCaptionInactive;
  W->ActivateOnShow = false;
  W->CanActivate = false;
  W->Closable = false;
}

// An 18 x 18 picture for a button: a frame and a letter-like mark.
void DrawButtonPicture(TImage* Image, int Kind) {
  TBitmap b;
  b.SetSize(18, 18);
  TCanvas& c = b.Canvas();
  c.Brush().Color = clBtnFace;
  c.FillRect(TRect{0, 0, 18, 18});
  c.Pen().Color = TColor(0x804000);
  c.Brush().Color = TColor(0xF0D0A0);
  switch (Kind) {
    case 0:  // inspector: a list of rows
      for (int y = 3; y < 16; y += 4) c.Rectangle(TRect{2, y, 16, y + 3});
      break;
    case 1:  // controls: a button
      c.Rectangle(TRect{2, 5, 16, 13});
      break;
    case 2:  // fields: a table
      c.Rectangle(TRect{2, 2, 16, 16});
      c.MoveTo(2, 7);
      c.LineTo(16, 7);
      c.MoveTo(8, 2);
      c.LineTo(8, 16);
      break;
    case 3:  // alignment: bars on a line
      c.MoveTo(3, 2);
      c.LineTo(3, 16);
      c.Rectangle(TRect{3, 4, 15, 8});
      c.Rectangle(TRect{3, 10, 11, 14});
      break;
    default:
      return;  // the options button has none
  }
  Image->Picture().Bitmap().Assign(&b);
}

const char* const kCtrlHints[] = {"",          "Texte",        "Panel",         "Edit",          "CheckBox",
                                  "DropPanel", "Grille calcul", "PageControl",  "DbNavigateur",  "DbPosition",
                                  "BtnEdit",   "DbBrowse",     "DbAutoCalc",    "DbXPress",      "Button",
                                  "StatusBar", "Bevel",        "Split",         "DbFilterPanel"};
const char* const kAlignHints[] = {"Centrer horizontalement",        "Aligner horizontalement à gauche",
                                   "Aligner horizontalement à droite", "Aligner verticalement en bas",
                                   "Centrer verticalement",          "Aligner verticalement en haut"};

}  // namespace

// ---- the tool palettes -----------------------------------------------------------------

TPoint CentredContent(int ClientWidth, int ClientHeight, int SubTitleHeight, bool Docked, int ContentWidth,
                      int ContentHeight) {
  return {(ClientWidth - ContentWidth) / 2, (ClientHeight + (Docked ? SubTitleHeight : 0) - ContentHeight) / 2};
}

TAV_DEFINE_COMPONENT(TFDsgnToolPalette, TFStd, m) {}
TAV_DEFINE_COMPONENT(TFPalCtrls, TFDsgnToolPalette, m) {}
TAV_DEFINE_COMPONENT(TFPalAlign, TFDsgnToolPalette, m) {}
TAV_DEFINE_COMPONENT(TFPalFields, TFDsgnToolPalette, m) {}
TAV_DEFINE_COMPONENT(TFPalFrmopt, TFDsgnToolPalette, m) {}

TFDsgnToolPalette::TFDsgnToolPalette(TComponent* AOwner) : TFStd(AOwner) {
  (void)kPaletteClasses;
  PanSubTitle = new TPanel(this);
  PanSubTitle->SetParent(PanClient);
  PanSubTitle->SetAlign(alTop);
  PanSubTitle->SetHeight(17);
  PanSubTitle->SetBevelOuter(bvLowered);
  PanSubTitle->Font().SetStyle({fsBold});
  PanSubTitle->SetVisible(false);
  PanContent = new TPanel(this);
  PanContent->SetParent(PanClient);
  PanContent->SetBevelOuter(bvNone);
  Dockable = true;
}

void TFDsgnToolPalette::SetUp(const std::string& Caption, TColor SubTitleColor, int W, int H, int MaxDockedHeight) {
  SetCaption(Caption);
  PanCaption->SetCaption(Caption);
  PanSubTitle->SetCaption(Caption);
  PanSubTitle->SetColor(SubTitleColor);
  SetBounds(Left(), Top(), W, H);
  FloatSize = {W, H};
  DockedSize = {200, MaxDockedHeight > 0 ? std::min(H, MaxDockedHeight) : H};
  ToolPalette = true;
}

void TFDsgnToolPalette::CentrePanel() {
  const TPoint p = CentredContent(PanClient->ClientWidth(), PanClient->ClientHeight(), PanSubTitle->Height(),
                                  DockHost != nullptr, PanContent->Width(), PanContent->Height());
  PanContent->SetBounds(p.X, p.Y, PanContent->Width(), PanContent->Height());
}

void TFDsgnToolPalette::DockTo(TFStd* Target, TWinControl* Container) {
  TFStd::DockTo(Target, Container);
  if (!DockHost) return;
  PanSubTitle->SetVisible(true);
  if (CentreContent) CentrePanel();
}

void TFDsgnToolPalette::Undock() {
  TFStd::Undock();
  PanSubTitle->SetVisible(false);
  if (CentreContent) CentrePanel();
}

TFPalCtrls::TFPalCtrls(TComponent* AOwner) : TFDsgnToolPalette(AOwner) {
  CentreContent = true;
  const int n = int(SbFilterPanel) + 1;
  const int cols = 4;
  PanContent->SetBounds(0, 0, cols * 24, ((n + cols - 1) / cols) * 24);
  for (int i = 0; i < n; ++i) {
    auto* b = new TSpeedButton(this);
    b->SetParent(PanContent);
    b->SetBounds((i % cols) * 24, (i / cols) * 24, 23, 22);
    b->SetFlat(true);
    b->SetGroupIndex(1);
    b->SetCaption(i == 0 ? "\u2196" : std::string(1, "?TPECDGKNOBRAXUSVLF"[i]));
    b->SetHint(kCtrlHints[i]);
    b->SetShowHint(true);
    b->SetTag(i);
    Buttons.push_back(b);
  }
  Buttons[0]->SetDown(true);
  Buttons[0]->SetName("SbArrow");
  SetUp("Composants", TColor(14342874), PanContent->Width() + 16, PanContent->Height() + 40);
  CentrePanel();
}

TPaletteButton TFPalCtrls::Down() const {
  for (size_t i = 0; i < Buttons.size(); ++i)
    if (Buttons[i]->Down()) return TPaletteButton(i);
  return SbArrow;
}

void TFPalCtrls::SetDown(TPaletteButton B) {
  TDesignPalette::SetDown(B);
  if (size_t(B) < Buttons.size()) Buttons[size_t(B)]->SetDown(true);
}

TSpeedButton* TFPalCtrls::Button(TPaletteButton B) const { return Buttons.at(size_t(B)); }

TFPalAlign::TFPalAlign(TComponent* AOwner) : TFDsgnToolPalette(AOwner) {
  CentreContent = true;
  PanContent->SetBounds(0, 0, 6 * 24, 24);
  const char* marks[] = {"\u2194", "\u258F", "\u2595", "\u2581", "\u2195", "\u2594"};
  for (int i = 0; i < 6; ++i) {
    auto* b = new TSpeedButton(this);
    b->SetParent(PanContent);
    b->SetBounds(i * 24, 0, 23, 22);
    b->SetFlat(true);
    b->SetAllowAllUp(true);
    b->SetCaption(marks[i]);
    b->SetHint(kAlignHints[i]);
    b->SetShowHint(true);
    b->OnClick = [this, i](TObject*) { Align(i); };
    Buttons.push_back(b);
  }
  SetUp("Alignements", TColor(14342874), PanContent->Width() + 16, PanContent->Height() + 40);
  CentrePanel();
}

void TFPalAlign::Align(int Kind) {
  TKwDesigner* d = Designer;
  if (!d && FPalette && FPalette->PalInsp) d = FPalette->PalInsp->Designer;
  if (!d || d->Selection.size() < 1) return;
  TControl* ref = d->Selection.front();
  for (TControl* c : d->Selection) {
    if (c == d->Form) continue;
    int l = c->Left(), t = c->Top();
    TWinControl* p = c->Parent();
    switch (Kind) {
      case 0: l = p ? (p->ClientWidth() - c->Width()) / 2 : l; break;
      case 1: l = ref->Left(); break;
      case 2: l = ref->Left() + ref->Width() - c->Width(); break;
      case 3: t = ref->Top() + ref->Height() - c->Height(); break;
      case 4: t = p ? (p->ClientHeight() - c->Height()) / 2 : t; break;
      default: t = ref->Top(); break;
    }
    c->SetBounds(l, t, c->Width(), c->Height());
  }
  d->ModifiedAndRefresh();
}

TFPalFields::TFPalFields(TComponent* AOwner) : TFDsgnToolPalette(AOwner) {
  PanContent->SetVisible(false);
  SetUp("Sélecteur de champs DB", TColor(14342874), 200, 420);
}

TFPalFrmopt::TFPalFrmopt(TComponent* AOwner) : TFDsgnToolPalette(AOwner) {
  PanContent->SetVisible(false);
  SetUp("Options de la fiche", TColor(14536904), 418, 435, 300);
}

// ---- the host ----------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFPalette, TFStd, m) {
  m.Field("PanButtons", &TFPalette::PanButtons);
  m.Field("Panel1", &TFPalette::Panel1);
  m.Field("Panel2", &TFPalette::Panel2);
  m.Field("Panel3", &TFPalette::Panel3);
  m.Field("Panel4", &TFPalette::Panel4);
  m.Field("Panel5", &TFPalette::Panel5);
  m.Field("Image1", &TFPalette::Image1);
  m.Field("Image2", &TFPalette::Image2);
  m.Field("Image3", &TFPalette::Image3);
  m.Field("Image4", &TFPalette::Image4);
  m.Field("Image5", &TFPalette::Image5);
  m.Field("Notebook1", &TFPalette::Notebook1);
  m.Method("Image1MouseDown", &TFPalette::Image1MouseDown);
  m.Method("Image1MouseMove", &TFPalette::Image1MouseMove);
  m.Method("Image1MouseUp", &TFPalette::Image1MouseUp);
}

TFPalette::TFPalette(TComponent* AOwner) : TFStd(AOwner) {
  PaletteSettings(this);
  for (int i = 0; i < 5; ++i) {
    auto* page = new TPanel(this);
    page->SetName("Page" + std::to_string(i));
    page->SetCaption("");
    page->SetBevelOuter(bvNone);
    page->SetParent(Notebook1);
    page->SetAlign(alClient);
    page->SetVisible(false);
    Pages[size_t(i)] = page;
  }
  TImage* images[] = {Image1, Image2, Image3, Image4, Image5};
  for (int i = 0; i < 5; ++i) DrawButtonPicture(images[i], i);
  TWinControl* saved = StdParent;
  StdParent = this;
  FEntryCount = 0;
  PalInsp = new TFPalInsp();
  CreateSubPalette(PalInsp, Image1);
  PalCtrls = new TFPalCtrls();
  CreateSubPalette(PalCtrls, Image2);
  PalFields = new TFPalFields();
  CreateSubPalette(PalFields, Image3);
  PalAlign = new TFPalAlign();
  CreateSubPalette(PalAlign, Image4);
  PalFrmopt = new TFPalFrmopt();
  CreateSubPalette(PalFrmopt, Image5);
  StdParent = saved;
  if (StdParent) SetParent(StdParent);
  // Floating, a palette lives beside the host in the work area.
  for (const TEntry& e : Entries)
    if (e.Palette && StdParent) e.Palette->SetParent(StdParent);
  Initialised = true;
  Image1MouseDown(Image1, mbLeft, {}, 0, 0);
  SetBounds(-500, -500, Width(), Height());
}

TFPalette::~TFPalette() {
  // The form editors left keep no reference to the palettes going.
  for (TFStd* w : StdList)
    if (auto* f = dynamic_cast<TFFrm*>(w); f && f->Designer) {
      f->TakeBackPanels();
      if (f->Designer->Inspector == PalInsp) f->Designer->Inspector = nullptr;
      if (f->Designer->ControlsPalette == PalCtrls) f->Designer->ControlsPalette = nullptr;
    }
  ActiveFrm = nullptr;
  if (FPalette == this) FPalette = nullptr;
  FormDestroy();
}

void TFPalette::CreateSubPalette(TFStd* Window, TImage* Image) {
  PaletteSettings(Window);
  Window->OwnerPalette = this;
  TEntry& e = Entries[size_t(FEntryCount)];
  e.Palette = Window;
  e.Image = Image;
  e.Panel = dynamic_cast<TPanel*>(Image->Parent());
  e.Page = FEntryCount;
  Window->SetToolWindow(true);
  Window->Show();
  Window->DockTo(this, Pages[size_t(FEntryCount)]);
  ++FEntryCount;
}

void TFPalette::SetPageIndex(int Index) {
  FPageIndex = Index;
  for (int i = 0; i < 5; ++i) Pages[size_t(i)]->SetVisible(i == Index);
}

void TFPalette::ShrinkToButtons() { ResizeClientTo(PanButtons->Width(), PanButtons->Height()); }

const TFPalette::TEntry* TFPalette::EntryOfImage(const TObject* Image) const {
  for (const TEntry& e : Entries)
    if (Image && e.Image == Image) return &e;
  return nullptr;
}

const TFPalette::TEntry* TFPalette::EntryOfPalette(const TFStd* Palette) const {
  for (const TEntry& e : Entries)
    if (Palette && e.Palette == Palette) return &e;
  return nullptr;
}

void TFPalette::PressPanel(TPanel* Panel, bool Pressed) {
  if (!Panel) return;
  if (Pressed) {
    Panel->SetBevelOuter(bvLowered);
    Panel->SetColor(ShadowColor(Panel->Parent() ? Panel->Parent()->Color() : clBtnFace, 90));
  } else {
    Panel->SetBevelOuter(bvRaised);
    Panel->SetParentColor(true);
  }
}

bool TFPalette::PanelPressed(const TPanel* Panel) { return Panel && Panel->BevelOuter() == bvLowered; }

void TFPalette::ShowPalettes(bool Show) {
  if (!Show) ActiveFrm = nullptr;
  for (const TEntry& e : Entries)
    if (e.Palette && !e.Palette->DockHost) e.Palette->SetVisible(Show);
  SetVisible(Show);
}

bool TFPalette::HostsPalette(const TFStd* Window) const {
  return Window && (Window == this || EntryOfPalette(Window));
}

void TFPalette::ActivateInspector() {
  const TEntry& e = Entries[0];
  if (e.Panel != PressedPanel) Image1MouseDown(e.Image, mbLeft, {}, 0, 0);
  if (!e.Palette) return;
  if (e.Palette->DockHost == this) Activate();
  else e.Palette->Activate();
}

void TFPalette::Image1MouseDown(TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
  const TEntry* e = EntryOfImage(Sender);
  if (!e) return;
  TFStd* pal = e->Palette;
  const bool floating = pal && !pal->DockHost;
  // 1. The pressed button of a docked palette: a drag-out may start.
  if (e->Panel == PressedPanel && pal && pal->DockHost) {
    DragPalette = pal;
    Dragging = true;
    DragStart = {X, Y};
    return;
  }
  // 2.
  if (PressedPanel && (PressedPanel != e->Panel || (pal && pal->DockHost))) PressPanel(PressedPanel, false);
  // 3.
  PressedPanel = e->Panel;
  if (!PressedPanel) return;
  if (floating) {
    // 4. A floating palette's button toggles it.
    const bool show = !PanelPressed(PressedPanel);
    PressPanel(PressedPanel, show);
    if (!show) PressedPanel = nullptr;
    SetPageIndex(e->Page);
    ShrinkToButtons();
    pal->SetVisible(show);
    if (show) pal->Activate();
    return;
  }
  // 5.
  PressPanel(PressedPanel, true);
  if (pal) {
    SetPageIndex(e->Page);
    ResizeClientTo(pal->Width(), pal->Height());
  } else {
    ShrinkToButtons();
  }
}

void TFPalette::Image1MouseMove(TObject* Sender, TShiftState, int X, int Y) {
  if (!Dragging) return;
  if (std::abs(X - DragStart.X) < 5 && std::abs(Y - DragStart.Y) < 5) return;
  if (!DragPalette || !DragPalette->DockHost) return;
  auto* c = dynamic_cast<TControl*>(Sender);
  TPoint p{X - 28, Y - 10};
  if (c) p = c->ClientToScreen(p);
  if (Parent()) p = Parent()->ScreenToClient(p);
  TFStd* pal = DragPalette;
  pal->SetBounds(p.X, p.Y, pal->Width(), pal->Height());
  Dragging = false;
  ShrinkToButtons();
  pal->Undock();
  pal->SetBounds(p.X, p.Y, pal->Width(), pal->Height());
  SetCaptureControl(nullptr);
  pal->PanCaptionMouseDown(pal->PanCaption, mbLeft, {}, 28, 10);
}

void TFPalette::Image1MouseUp(TObject*, TMouseButton, TShiftState, int, int) { Dragging = false; }

bool TFPalette::AcceptsDock(TFStd* Window) {
  if (!dynamic_cast<TFDsgnToolPalette*>(Window) && !dynamic_cast<TFPalInsp*>(Window)) return false;
  const TEntry* e = EntryOfPalette(Window);
  const int page = e ? e->Page : FEntryCount;
  if (page < 0 || page > 4) return false;
  DockContainer = Pages[size_t(page)];
  return true;
}

void TFPalette::WindowDocked(TFStd* Window) {
  const TEntry* e = EntryOfPalette(Window);
  if (!Initialised) {
    SetPageIndex(e ? e->Page : FEntryCount);
    return;
  }
  if (!e) return;
  if (e->Panel == PressedPanel) {
    ResizeClientTo(Window->Width(), Window->Height());
    SetPageIndex(e->Page);
  } else {
    Image1MouseDown(e->Image, mbLeft, {}, 0, 0);
  }
}

void TFPalette::OwnerNotify(TFStd* Window, bool Active) {
  if (Active) {
    const TEntry* e = EntryOfPalette(Window);
    if (!e || e->Panel == PressedPanel) return;
    PressPanel(PressedPanel, false);
    PressedPanel = e->Panel;
    PressPanel(PressedPanel, true);
    if (!Window->DockHost) ShrinkToButtons();
    SetPageIndex(e->Page);
    return;
  }
  if (Window && !dynamic_cast<TFFrm*>(Window) && !HostsPalette(Window)) ShowPalettes(false);
}

void TFPalette::ActiveChanged(TFStd* NewActive, TFStd* OldActive) {
  if (OldActive != this) return;
  LastControl = nullptr;
  if (NewActive && !dynamic_cast<TFFrm*>(NewActive) && !HostsPalette(NewActive)) ShowPalettes(false);
}

TFPalette* CreateDesignPalette() {
  if (!FPalette) FPalette = new TFPalette();
  return FPalette;
}

namespace {
struct TPaletteRegistrar {
  TPaletteRegistrar() {
    StudioServices().CreatePalette = []() -> TFStd* { return CreateDesignPalette(); };
    StudioServices().ActivateInspector = [](TFStd* Active) {
      if (!FPalette || !Active) return;
      if (dynamic_cast<TFFrm*>(Active) || FPalette->HostsPalette(Active)) FPalette->ActivateInspector();
    };
  }
} PaletteRegistrar;
}  // namespace
