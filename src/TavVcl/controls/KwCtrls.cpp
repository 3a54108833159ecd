#include "TavVcl/controls/KwCtrls.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwThemePictures.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

int VclVer = 1;
bool InsideMode = false;
std::string DefaultFontName = "Tahoma";
int DefaultFontSize = 8;
int DefaultScaleCoeff = 100;
int DefaultToOffsetInc = 0;
TCanvas* ZDefaultCanvas = nullptr;
TBitmap* InternalBitmap = nullptr;
TColor XP_EDIT_ACTIVE_BORDER = 0x00B99D7F;
std::function<std::string(const std::string&)> FindFormatProc;
TKwThemeManager* KwThemeManager = nullptr;
TKwActionList* KwActionList = nullptr;
void (*DoInitializationHook)() = nullptr;
int RealignControlsLocked = 0;
bool ForceCheckLabelPosX = false;
uint32_t (*KwTickCount)() = GetTickCount;
std::function<void(TControl*, TControl*, TControl*)> DbVisibleChanging;
int WHEELS_SCROLLLINES = 3;
TBitmap* FGridColXP = nullptr;
TBitmap* FToolPanXP = nullptr;
int FArrowUp = -1, FArrowDown = -1;
TKwPopupMenu* EmptyPopup = nullptr;
TKwPopupMenu* EditPopup = nullptr;
TMenuItem* imCancel = nullptr;
TMenuItem* imCut = nullptr;
TMenuItem* imCopy = nullptr;
TMenuItem* imPaste = nullptr;
TMenuItem* imDelete = nullptr;
TMenuItem* imSelectAll = nullptr;
TList* TempPopupItems = nullptr;
TBitmap* GutterBitmap = nullptr;
TBitmap* MenuChecked1 = nullptr;
TBitmap* MenuChecked2 = nullptr;
TKwThemePictures KwPictures;

// emStandard, emLock, emDisabled, emDetail, emKey, emKeyDisabled
const TEditModeColors EMBkColor1 = {clWindow, 0x00DBEAEB, clBtnFace, 0x00DBEAEB, 0x00DDDDFF, 0x00DDDDFF};
const TEditModeColors EMBkColor2 = {0x00F0F0F0, 0x00DBEAEB, clBtnFace, 0x00DBEAEB, 0x00DDDDFF, 0x00DDDDFF};
const TEditModeColors EMBkColor3 = {clWindow, 0x00FEEBDC, 0x00FEEBDC, 0x00FEEBDC, 0x00DDDDFF, 0x00DDDDFF};
const TEditModeColors EMBkColor4 = EMBkColor3;
const TEditModeColors EMBkColorFocused4 = {0x00F6F6F6, 0x00C6C6C6, 0x00DADADA, 0x00DADADA, 0x00C6C6C6, 0x00C6C6C6};
const TEditModeColors EMBkColorNormal4 = EMBkColorFocused4;
const TEditModeColors EMTxColor1 = {clBlack, clBlack, clBlack, clBlack, clBlack, clBlack};
const TEditModeColors EMTxColor2 = {clBlack, clBlack, clBlack, clBlack, clRed, clRed};
const TEditModeColors EMTxColor2_4 = {clBlack, clBlack, clBlack, clBlack, 0x00708700, 0x00708700};

namespace {
std::string gCanvasFontName;
int gCanvasFontSize = 0;

// Round half to even, as the platform's Round.
int RoundEven(double v) { return static_cast<int>(std::nearbyint(v)); }

TPoint MeasureText(const TFont& font, const std::string& text) {
  static TBitmap* measure = nullptr;
  if (!measure) measure = new TBitmap(1, 1);
  measure->Canvas().SetFont(font);
  return measure->Canvas().TextExtent(text);
}
}  // namespace

// ---- colours and fills ------------------------------------------------------------

TColor ShadowColor(TColor Color, int Percent) {
  TColor c = ColorToRGB(Color);
  auto ch = [Percent](int v) { return std::min(255, RoundEven(v * static_cast<double>(Percent) / 100.0)); };
  return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

TColor LightColor(TColor Color, int Percent) {
  TColor c = ColorToRGB(Color);
  double f = Percent / 100.0;
  auto ch = [f](int v) { return std::min(255, RoundEven((255 - v) * f + v)); };
  return RGB(ch(GetRValue(c)), ch(GetGValue(c)), ch(GetBValue(c)));
}

void FillBackground(TCanvas& DC, const TRect& Rect, const TBitmap& Bitmap) { DC.StretchDraw(Rect, Bitmap); }

void FillRectEx(TCanvas& DC, const TRect& Rect, TColor Color) {
  TColor saved = DC.SetBkColor(Color);
  DC.ExtTextOutOpaque(Rect.Left, Rect.Top, Rect, "");
  DC.SetBkColor(saved);
}

void DrawNineSlice(TCanvas& DC, const TRect& Dest, TCanvas& Source, const TRect& Cell, int Border,
                   const std::function<void(int, int, int, int)>& Corner) {
  const int b = Border;
  const int dw = Dest.Width() - 2 * b, dh = Dest.Height() - 2 * b;
  const int sw = Cell.Width() - 2 * b, sh = Cell.Height() - 2 * b;
  // Columns and rows: destination start and size, source start and size.
  const int dx[3] = {Dest.Left, Dest.Left + b, Dest.Right - b}, dwid[3] = {b, dw, b};
  const int sx[3] = {Cell.Left, Cell.Left + b, Cell.Right - b}, swid[3] = {b, sw, b};
  const int dy[3] = {Dest.Top, Dest.Top + b, Dest.Bottom - b}, dhei[3] = {b, dh, b};
  const int sy[3] = {Cell.Top, Cell.Top + b, Cell.Bottom - b}, shei[3] = {b, sh, b};
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      if (dwid[col] <= 0 || dhei[row] <= 0) continue;
      bool corner = row != 1 && col != 1;
      if (corner && Corner)
        Corner(dx[col], dy[row], sx[col], sy[row]);
      else if (corner)
        DC.BitBlt(dx[col], dy[row], b, b, Source, sx[col], sy[row]);
      else
        DC.StretchBlt(dx[col], dy[row], dwid[col], dhei[row], Source, sx[col], sy[row], swid[col], shei[row]);
    }
}

void RectangleEx(TCanvas& DC, const TRect& Rect, TColor Color) {
  TPen saved = DC.Pen();
  DC.Pen() = TPen{Color, 1, psSolid, pmCopy};
  DC.Polyline({{Rect.Left, Rect.Top},
               {Rect.Right - 1, Rect.Top},
               {Rect.Right - 1, Rect.Bottom - 1},
               {Rect.Left, Rect.Bottom - 1},
               {Rect.Left, Rect.Top}});
  DC.Pen() = saved;
}

void FillThemeBackground(TCanvas& DC, const TRect& Rect) {
  if (KwPictures.FondXP) FillBackground(DC, Rect, *KwPictures.FondXP);
}

// ---- the measuring canvas -----------------------------------------------------------

TCanvas* DefaultCanvas() {
  if (ZDefaultCanvas && DefaultFontName == gCanvasFontName && DefaultFontSize == gCanvasFontSize)
    return ZDefaultCanvas;
  gCanvasFontName = DefaultFontName;
  gCanvasFontSize = DefaultFontSize;
  delete InternalBitmap;
  InternalBitmap = nullptr;
  ZDefaultCanvas = nullptr;
  auto* bmp = new TBitmap(8, 8);
  try {
    TCanvas& c = bmp->Canvas();
    c.Font().SetName(DefaultFontName);
    c.Font().SetSize(8);
    int h8 = c.TextHeight("g");
    c.Font().SetSize(DefaultFontSize);
    int hd = c.TextHeight("g");
    DefaultToOffsetInc = static_cast<int>(std::lround((hd - h8) / 2.0 + 0.01));
  } catch (...) {
    delete bmp;
    throw;
  }
  InternalBitmap = bmp;
  ZDefaultCanvas = &bmp->Canvas();
  return ZDefaultCanvas;
}

// ---- focus and pop-ups ----------------------------------------------------------------

void SafeSetFocus(TWinControl* Control) {
  try {
    if (Control) Control->SetFocus();
  } catch (...) {
  }
}

void TryToSetFocus(TWinControl* Control) {
  if (!Control) return;
  ReleaseCapture();
  SetCaptureControl(nullptr);
  for (TWinControl* p = Control->Parent(); p; p = p->Parent())
    if (auto* page = dynamic_cast<IKwTabPage*>(p))
      if (page->ContainerTabIndex() != page->PageIndex()) page->SetContainerTabIndex(page->PageIndex());
  try {
    if (!Control->Focused()) Control->SetFocus();
  } catch (...) {
  }
}

void ProcessPopup(TControl* Control, const TKwPopupEvent& Handler, TPoint P) {
  if (!Handler || !Control) return;
  if (Control->ClientRect().Contains(Control->ScreenToClient(P))) Handler(Control, P);
}

// ---- caption labels --------------------------------------------------------------------

void PlaceCaption(TControl* Control, TKwLabel* Label, TKwCaptionPos Pos, int Gap) {
  if (RealignControlsLocked > 0 && !ForceCheckLabelPosX) return;
  if (!Control || !Control->Parent() || !Label) {
    if (Label) Label->SetVisible(false);
    return;
  }
  Label->CaptionGap = Gap;
  if (Label->Parent() != Control->Parent()) Label->SetParent(Control->Parent());
  bool wasVisible = Label->Visible();
  bool visible = !Trim(Label->Caption()).empty() &&
                 (Control->Visible() || Control->ComponentState().Contains(csDesigning));
  // The visibility counts for the column lined up below.
  if (visible != wasVisible) Label->SetVisible(visible);
  TPoint ext = MeasureText(Label->Font(), Label->Caption());
  switch (Pos) {
    case cpLeft:
      Label->SetBounds(Label->Left(), Control->Top() + Gap, ext.X, ext.Y);
      if (RealignControlsLocked == 0) RealignControlsX(Control->Parent(), Control->Left());
      break;
    case cpTop:
      Label->SetBounds(Control->Left(), Control->Top() - ext.Y - 2, ext.X, ext.Y);
      break;
    case cpRight:
      Label->SetBounds(Control->Left() + Control->Width() + 6, Control->Top() + Gap, ext.X, ext.Y);
      break;
    case cpBottom:
      Label->SetBounds(Control->Left(), Control->Top() + Control->Height() + 2, ext.X, ext.Y);
      break;
  }
}

void PlaceCaptionByRules(TControl* Control, TKwLabel* Label, TKwCaptionPos Pos, int Gap) {
  TKwRealignRelease released;
  PlaceCaption(Control, Label, Pos, Gap);
}

void RealignControlsX(TWinControl* Parent, int Left) {
  if (RealignControlsLocked != 0 || !Parent) return;
  TCanvas* dc = DefaultCanvas();
  int h = dc->TextHeight("T") + 2;
  struct Entry {
    int Left, Top, Gap;
    TKwLabel* Label;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < Parent->ControlCount(); ++i) {
    auto* c = dynamic_cast<TKwCustomControl*>(Parent->Controls(i));
    if (!c || (Left != INT_MAX && c->Left() != Left)) continue;
    TKwLabel* label = c->CaptionLabel();
    if (!label || !label->Visible() || c->CaptionPos() != cpLeft) continue;
    entries.push_back({c->Left(), c->Top(), label->CaptionGap, label});
  }
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Left < b.Left; });
  for (size_t i = 0; i < entries.size();) {
    size_t j = i;
    int w = 0;
    while (j < entries.size() && entries[j].Left == entries[i].Left) {
      w = std::max({w, dc->TextWidth(entries[j].Label->Caption()), entries[j].Label->MinSpace});
      ++j;
    }
    w += 6;
    for (size_t k = i; k < j; ++k)
      entries[k].Label->SetBounds(entries[k].Left - w, entries[k].Top + entries[k].Gap, w, h);
    i = j;
  }
}

void RealignFormX(TCustomForm* Form) {
  if (!Form) return;
  std::function<void(TWinControl*)> walk = [&](TWinControl* w) {
    RealignControlsX(w, INT_MAX);
    for (int i = 0; i < w->ControlCount(); ++i)
      if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) walk(child);
  };
  walk(Form);
}

// ---- glyph helpers -----------------------------------------------------------------

bool KwThemeIsXp() { return KwThemeManager && KwThemeManager->CurrentTheme() == wtWinXp; }

int ComboButtonWidth() {
  if (KwThemeIsXp()) return 15;
  return KwThemeManager ? KwThemeManager->SystemBitmaps[10]->Width() : 15;
}

int ComboButtonHeight() {
  if (KwThemeIsXp()) return DefaultCanvas()->TextHeight("W");
  return KwThemeManager ? KwThemeManager->SystemBitmaps[10]->Height() : DefaultCanvas()->TextHeight("W");
}

TBitmap* DropDownGlyph(bool Enabled, bool Down, bool Hot, int& Offset) {
  if (!KwThemeManager) return nullptr;
  if (KwThemeManager->CurrentTheme() == wtWin32) {
    Offset = 0;
    return KwThemeManager->SystemBitmaps[!Enabled ? 11 : Down ? 10 : 9].get();
  }
  Offset = !Enabled ? 42 : Down ? 28 : Hot ? 14 : 0;
  return VclVer >= 4 ? KwThemeManager->Form->Picture("ComboBoxV4") : KwPictures.ComboBoxXP;
}

int CheckGlyphWidth() { return KwPictures.ListCheckBox ? KwPictures.ListCheckBox->Width() : 0; }

TBitmap* CheckGlyph(bool Enabled, bool Checked, bool A, bool B, int& Offset) {
  int step = (A && B) ? 28 : (A != B) ? 14 : 0;
  if (!Enabled)
    Offset = Checked ? 98 : 42;
  else
    Offset = (Checked ? 56 : 0) + step;
  return KwPictures.ListCheckBox.get();
}

// ---- the theme form ----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFctrl, TComponent, m) {}

TFctrl::TFctrl(TComponent* AOwner) : TComponent(AOwner) {
  for (const TKwPictureSpec& s : KwThemePictureSpecs()) FPictures.emplace_back(s.Name, KwDrawThemePicture(s.Name));
  for (const auto& [name, color] : KwThemePanelColors()) FPanels.emplace_back(name, color);
}
TFctrl::~TFctrl() = default;

TBitmap* TFctrl::Picture(const std::string& Name) const {
  for (const auto& [n, b] : FPictures)
    if (SameText(n, Name)) return b.get();
  return nullptr;
}

TColor TFctrl::PanelColor(const std::string& Name) const {
  for (const auto& [n, c] : FPanels)
    if (SameText(n, Name)) return c;
  return clNone;
}

std::vector<std::string> TFctrl::PictureNames() const {
  std::vector<std::string> names;
  for (const auto& p : FPictures) names.push_back(p.first);
  return names;
}

std::vector<std::string> TFctrl::PanelNames() const {
  std::vector<std::string> names;
  for (const auto& p : FPanels) names.push_back(p.first);
  return names;
}

// ---- the theme manager ---------------------------------------------------------------

namespace {
std::unique_ptr<TBitmap> CopyOf(const TBitmap* b) {
  auto c = std::make_unique<TBitmap>();
  if (b) c->Assign(b);
  return c;
}

void SetScrollPictures(TFctrl& f, bool level4) {
  const char* s = level4 ? "4" : "";
  KwPictures.SbVertNorm = f.Picture(std::string("SbVertNorm") + s);
  KwPictures.SbVertLight = f.Picture(std::string("SbVertLight") + s);
  KwPictures.SbVertClic = f.Picture(std::string("SbVertClic") + s);
  KwPictures.SbHorzNorm = f.Picture(std::string("SbHorzNorm") + s);
  KwPictures.SbHorzLight = f.Picture(std::string("SbHorzLight") + s);
  KwPictures.SbHorzClic = f.Picture(std::string("SbHorzClic") + s);
}

void SetMenuPictures(TFctrl& f, bool level4) {
  GutterBitmap = f.Picture(level4 ? "MenuGutter4" : "MenuGutter");
  MenuChecked1 = f.Picture(level4 ? "MenuChecked14" : "MenuChecked1");
  MenuChecked2 = f.Picture(level4 ? "MenuChecked24" : "MenuChecked2");
}

// Registers a copy of the picture under Name, transparent with the colour
// of its top-left pixel; a name registered before gets the new picture.
void RegisterCopy(TFctrl& Form, const std::string& Name, const std::string& Picture) {
  if (!KwBmpManager) return;
  TBitmap* src = Form.Picture(Picture);
  if (!src) return;
  TBitmap copy;
  copy.Assign(src);
  TColor key = copy.Canvas().Pixel(0, 0);
  if (KwBmpManager->AddBitmap(Name, copy, key) == -1) {
    copy.SetTransparentColor(key);
    copy.SetTransparent(true);
    KwBmpManager->SetBitmap(Name, copy);
  }
}
}  // namespace

TKwThemeManager::TKwThemeManager() {
  Form = std::make_unique<TFctrl>(nullptr);
  FCurrentTheme = wtWin32;
  FCurrentTheme = wtWinXp;
  for (int i = 0; i < 13; ++i) SystemBitmaps[i] = KwDrawArrowBitmap(i);
  CheckerBitmap = std::make_unique<TBitmap>(8, 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      CheckerBitmap->Canvas().SetPixel(x, y, ColorToRGB(x % 2 == y % 2 ? clBtnHighlight : clBtnFace));

  TFctrl& f = *Form;
  SetScrollPictures(f, false);
  KwPictures.CheckBox = CopyOf(f.Picture("CheckBoxXP"));
  KwPictures.ListCheckBox = CopyOf(f.Picture("CheckBoxXP"));
  KwPictures.RadioButton = CopyOf(f.Picture("RadioButtonXP"));
  KwPictures.ComboBoxXP = f.Picture("ComboBoxXP");
  KwPictures.TabSheetXP = f.Picture("TabSheetXP");
  KwPictures.SpeedButtonXP = f.Picture("SpeedButtonXP");
  KwPictures.ButtonXP = f.Picture("ButtonXP");
  KwPictures.ButtonV2 = CopyOf(f.Picture("ButtonV2"));
  KwPictures.ButtonV4 = CopyOf(f.Picture("ButtonV4"));
  FGridColXP = f.Picture("GridColXP");
  KwPictures.FondXP = f.Picture("FondXP");
  KwPictures.FormCaption = f.Picture("FormCaption");
  FToolPanXP = f.Picture("ToolPanXP");
  KwPictures.Image3 = CopyOf(f.Picture("Image3"));

  if (DoInitializationHook) DoInitializationHook();

  SpeedButtonID = KwBmpManager->AddBitmap("SpeedButtonXP", *f.Picture("SpeedButtonXP"), 0x00808000);
  BtDropDownID = KwBmpManager->AddBitmap("BtDropDownXP", *f.Picture("BtDropDownXP"), 0x00808000);
  FArrowUp = KwBmpManager->AddBitmap("SortArrowUp", *f.Picture("ImSortUp"), clNone);
  FArrowDown = KwBmpManager->AddBitmap("SortArrowDown", *f.Picture("ImSortDown"), clNone);
  SetMenuPictures(f, false);
  for (const char* n : {"BtnFirstXP", "BtnPriorXP", "BtnNextXP", "BtnLastXP", "BtnPostXP", "BtnCancelXP", "BtnAddXP",
                        "BtnDuplicateXP", "BtnDelXP", "BtnSelectXP", "BtnCloseXP", "BtnKeyOkXP", "BtnKeyCancelXP",
                        "BtnSeekOkXP", "BtnSeekCancelXP", "BtnSeekListXP"})
    KwBmpManager->AddBitmap(n, *f.Picture(n), clNone);
  RegisterCopy(f, "imgSearch", "imgSearch");
}

TKwThemeManager::~TKwThemeManager() {
  KwPictures = TKwThemePictures{};
  GutterBitmap = MenuChecked1 = MenuChecked2 = nullptr;
  FGridColXP = FToolPanXP = nullptr;
}

void TKwThemeManager::SetCurrentTheme(TKwWinTheme Theme) {
  if (Theme == FCurrentTheme) return;
  FPreviousTheme = FCurrentTheme;
  FCurrentTheme = Theme;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    for (int j = 0; j < form->ComponentCount(); ++j)
      if (auto* c = dynamic_cast<TControl*>(form->Components(j)))
        c->Perform(TM_THEMECHANGED, FPreviousTheme, FCurrentTheme);
  }
}

void TKwThemeManager::AddControl(TControl* Control) {
  if (Control) Control->Perform(TM_THEMECHANGED, FPreviousTheme, FCurrentTheme);
}

TBitmap* KwThemePicture(const std::string& Name) {
  return KwThemeManager && KwThemeManager->Form ? KwThemeManager->Form->Picture(Name) : nullptr;
}

TColor KwThemeColor(const std::string& Name, TColor Fallback) {
  const TColor c = KwThemeManager && KwThemeManager->Form ? KwThemeManager->Form->PanelColor(Name) : clNone;
  return c == clNone ? Fallback : c;
}

void VclVerChanged() {
  if (!KwThemeManager) return;
  TFctrl& f = *KwThemeManager->Form;
  // The navigator images of a level: "Btn<kind><name suffix>" from the
  // picture "Btn<kind><picture suffix>"; both cancels show the Cancel picture.
  auto registerSet = [&f](const std::string& nameSuffix, const std::string& pictureSuffix) {
    for (const char* kind : {"Prior", "Next", "First", "Last", "Post", "Cancel", "Close", "SeekOk", "KeyOk", "Select",
                             "Add", "Del", "Duplicate", "Filter", "FilterOn"})
      RegisterCopy(f, std::string("Btn") + kind + nameSuffix, std::string("Btn") + kind + pictureSuffix);
    RegisterCopy(f, "BtnSeekCancel" + nameSuffix, "BtnCancel" + pictureSuffix);
    RegisterCopy(f, "BtnKeyCancel" + nameSuffix, "BtnCancel" + pictureSuffix);
  };
  if (VclVer >= 4)
    registerSet("2XP", "4");
  else if (VclVer == 3)
    registerSet("2XP", "2XP");
  else if (VclVer == 2)
    registerSet("MV", "MV");
  SetScrollPictures(f, VclVer >= 4);
  SetMenuPictures(f, VclVer >= 4);
  RegisterCopy(f, "imgSearch", "imgSearch");
}

// ---- unit start and end -------------------------------------------------------------------

void KwCtrlsInitialize() {
  if (KwThemeManager) return;
  Application->Initialize();
  KwThemeManager = new TKwThemeManager();
  if (!KwActionList) KwActionList = new TKwActionList(nullptr);
}

void KwCtrlsFinalize() {
  delete EmptyPopup;
  EmptyPopup = nullptr;
  delete EditPopup;
  EditPopup = nullptr;
  imCancel = imCut = imCopy = imPaste = imDelete = imSelectAll = nullptr;
  delete KwThemeManager;
  KwThemeManager = nullptr;
  delete KwActionList;
  KwActionList = nullptr;
  delete TempPopupItems;
  TempPopupItems = nullptr;
  delete InternalBitmap;
  InternalBitmap = nullptr;
  ZDefaultCanvas = nullptr;
  gCanvasFontName.clear();
  gCanvasFontSize = 0;
}
