#include "TavVcl/controls/KwSplash.h"

#include <algorithm>

#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwSystem.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"

TFSplash* FSplash = nullptr;
bool RereviruSplash = false;
bool RuntimeSplash = false;
bool ReportSplash = false;
TKwSplashVersion (*SplashVersionHook)() = nullptr;

namespace {

// The look of each panel: its labels' colours and alignments, its colour
// bar, and the picture's two gradient colours and words.
struct TLook {
  TColor Version, Info, Maker;
  TAlignment MakerAlign;
  int BarWidth;  // 0: no bar
  TColor Bar;
  TColor Top, Bottom;
  const char* Name;
  const char* Kind;
};
const TLook kLooks[4] = {
    {0x00A96548, clWhite, 0x00A35B3D, taRightJustify, 264, 0x00DFB997, 0x00A0603C, 0x00E8C8A8, "Tavrix",
     "Gestion de production"},
    {0x00A96548, clWhite, 0x00A35B3D, taRightJustify, 375, 0x00F2CDB7, 0x00704830, 0x00C09070, "Tavrix",
     "Serveur d'application"},
    {clWindowText, clWindowText, clWindowText, taLeftJustify, 0, clNone, 0x00F8F0E8, 0x00D8C8B8, "Tavrix",
     "Poste client"},
    {0x00A96548, clWhite, 0x00A35B3D, taRightJustify, 375, 0x00F2CDB7, 0x00606840, 0x00B0C098, "Tavrix",
     "Générateur d'états"},
};

constexpr int kPanelW = 500, kPanelH = 350;

int Blend(int A, int B, int I, int N) { return A + (B - A) * I / N; }

// The picture of a look: a vertical gradient with the suite's name.
void DrawPicture(TBitmap& B, const TLook& L) {
  B.SetSize(kPanelW, kPanelH);
  TCanvas& c = B.Canvas();
  const TColor top = ColorToRGB(L.Top), bottom = ColorToRGB(L.Bottom);
  for (int y = 0; y < kPanelH; ++y) {
    auto part = [&](int Shift) { return Blend((top >> Shift) & 0xFF, (bottom >> Shift) & 0xFF, y, kPanelH); };
    c.SetBrushColor(static_cast<TColor>(part(0) | (part(8) << 8) | (part(16) << 16)));
    c.FillRect(Rect(0, y, kPanelW, y + 1));
  }
  c.Brush().Style = bsClear;
  c.Font().SetName("Tahoma");
  c.Font().SetSize(36);
  c.Font().SetStyle(static_cast<TFontStyles>(1u << fsBold));
  c.Font().SetColor(L.Info == clWhite ? clWhite : clWindowText);
  TRect r = Rect(0, 90, kPanelW, 160);
  c.DrawText(L.Name, r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
  c.Font().SetSize(14);
  c.Font().SetStyle(TFontStyles{});
  r = Rect(0, 160, kPanelW, 190);
  c.DrawText(L.Kind, r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
}

TLabel* NewLabel(TWinControl* Parent, TRect Bounds, TAlignment Align, int Size, TColor Color) {
  auto* l = new TLabel(Parent->Owner());
  l->SetParent(Parent);
  l->SetAutoSize(false);
  l->SetTransparent(true);
  l->SetAlignment(Align);
  l->SetBoundsRect(Bounds);
  l->Font().SetName("Tahoma");
  l->Font().SetSize(Size);
  l->Font().SetStyle(static_cast<TFontStyles>(1u << fsBold));
  l->Font().SetColor(Color);
  return l;
}
}  // namespace

TAV_DEFINE_COMPONENT(TFSplash, TForm, m) {}

TFSplash::TFSplash(TComponent* AOwner) : TForm(AOwner, TCreateNew{}) {
  SetBorderStyle(bsNone);
  SetClientSize(1011, 702);
  SetColor(0x00DACCC6);
  for (size_t i = 0; i < 4; ++i) {
    const TLook& look = kLooks[i];
    auto* p = new TKwPanel(this);
    p->SetName("KwPanel" + std::to_string(i + 1));
    p->SetBevelBorder(bbNone);
    p->SetBounds(static_cast<int>(i % 2) * kPanelW, static_cast<int>(i / 2) * kPanelH, kPanelW, kPanelH);
    p->SetVisible(false);
    p->OnPaint = [](TObject*) {};
    p->SetParent(this);
    auto* image = new TImage(this);
    image->SetParent(p);
    image->SetAlign(alClient);
    TJPEGImage picture;
    DrawPicture(picture, look);
    image->Picture().SetGraphic(&picture);
    image->OnDblClick = [this](TObject*) {
      SetBorderStyle(bsSingle);
      SetFormStyle(fsNormal);
    };
    FVersionLabels[i] = NewLabel(p, Rect(20, 270, 480, 284), taRightJustify, 8, look.Version);
    FMakerLabels[i] = NewLabel(p, Rect(20, 286, 480, 302), look.MakerAlign, 10, look.Maker);
    FInfoLabels[i] = NewLabel(p, Rect(0, 318, kPanelW, 338), taCenter, 11, look.Info);
    FInfoLabels[i]->SetCaption("???");
    if (look.BarWidth > 0) {
      auto* bar = new TPanel(this);
      bar->SetParent(p);
      bar->SetBevelOuter(bvNone);
      bar->SetCaption("");
      bar->SetColor(look.Bar);
      bar->SetBounds((kPanelW - look.BarWidth) / 2, 310, look.BarWidth, 3);
    }
    FPanels[i] = p;
    FImages[i] = image;
  }
  OnClose = [this](TObject*, TCloseAction& Action) { Action = AllowClose ? caFree : caNone; };
  FormCreate();
}

void TFSplash::FormCreate() {
  const size_t look = RereviruSplash ? 1 : RuntimeSplash ? 2 : ReportSplash ? 3 : 0;
  FActivePanel = FPanels[look];
  FInfoLabel = FInfoLabels[look];
  FActiveImage = FImages[look];
}

void Splash(const std::string& Text, int) {
  // Another process asks for no splash at all.
  if (CheckForMutexes("TavNoSplash")) return;
  if (Text.empty()) {
    if (FSplash) {
      FSplash->AllowClose = true;
      delete FSplash;
      FSplash = nullptr;
    }
    return;
  }
  if (!FSplash) {
    auto* s = new TFSplash(nullptr);
    TKwPanel* panel = s->ActivePanel();
    s->SetClientSize(panel->Width(), panel->Height());
    panel->SetBounds(0, 0, panel->Width(), panel->Height());
    panel->SetVisible(true);
    s->SetPosition(poScreenCenter);
    const TKwSplashVersion v = SplashVersionHook ? SplashVersionHook() : TKwSplashVersion{"0.0.0", 0};
    const TDateFormatSettings& fs = DateFormatSettings();
    const std::string date = FormatDateTime(fs.ShortDateFormat + " " + fs.ShortTimeFormat, v.FileDate);
    int year = 0, month = 0, day = 0;
    DecodeDate(v.FileDate, year, month, day);
    for (int i = 0; i < 4; ++i) {
      s->VersionLabel(i)->SetCaption(Format("Version %0:s - %1:s", {v.Version, date}));
      s->MakerLabel(i)->SetCaption("© " + std::to_string(year) + " Tavrix");
    }
    FSplash = s;
  }
  FSplash->InfoLabel()->SetCaption(Text);
  FSplash->BringToFront();
  FSplash->SetAlphaBlendValue(255);
  FSplash->Show();
  FSplash->Update();
}
