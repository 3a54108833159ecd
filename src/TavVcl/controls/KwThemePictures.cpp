#include "TavVcl/controls/KwThemePictures.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/rtl/SysUtils.h"

namespace {

// Key colour of glyph backgrounds, and of the button strips' corners.
constexpr TColor kGlyphKey = 0x00FF00FF;
constexpr TColor kStripKey = 0x00808000;

const std::vector<TKwPictureSpec> kSpecs = {
    {"SbVertNorm", 17, 62}, {"SbVertClic", 17, 62}, {"SbVertLight", 17, 62},
    {"SbHorzNorm", 62, 17}, {"SbHorzClic", 62, 17}, {"SbHorzLight", 62, 17},
    {"SbVertNorm4", 17, 62}, {"SbVertClic4", 17, 62}, {"SbVertLight4", 17, 62},
    {"SbHorzNorm4", 62, 17}, {"SbHorzClic4", 62, 17}, {"SbHorzLight4", 62, 17},
    {"CheckBoxXP", 13, 111}, {"RadioButtonXP", 13, 111},
    {"ComboBoxXP", 15, 55}, {"ComboBoxV4", 15, 55},
    {"SpeedButtonXP", 32, 155}, {"SpeedButton2003", 32, 155},
    {"ButtonXP", 75, 119}, {"ButtonV2", 75, 119}, {"ButtonV4", 75, 119},
    {"TabSheetXP", 6, 22}, {"FondXP", 12, 424}, {"BtDropDownXP", 36, 57},
    {"GridColXP", 120, 3}, {"ToolPanXP", 800, 100},
    {"Image2", 32, 32}, {"Image4", 32, 32}, {"Image5", 32, 32},
    {"ImSortUp", 8, 8}, {"ImSortDown", 8, 8}, {"BtLeft", 24, 24}, {"BtRight", 24, 24},
    {"FormCaption", 27, 24}, {"FormCaption4", 27, 24}, {"Image3", 150, 150},
    {"PanelBkgnd", 64, 48}, {"PanelBkgnd4", 64, 48}, {"PanelTitle", 64, 22},
    {"GridHeader", 64, 20}, {"GridHeaderSel", 64, 20}, {"GridTabPanel", 64, 24},
    {"FocusedBar1", 64, 20}, {"FocusedBar2", 64, 20}, {"SelectedBar", 64, 20},
    {"GridHeader4", 64, 20}, {"GridHeaderSel4", 64, 20}, {"GridTabPanel4", 64, 24},
    {"FocusedBar14", 64, 20}, {"FocusedBar24", 64, 20}, {"SelectedBar4", 64, 20},
    {"MenuGutter", 24, 22}, {"MenuChecked1", 20, 20}, {"MenuChecked2", 20, 20},
    {"MenuGutter4", 24, 22}, {"MenuChecked14", 20, 20}, {"MenuChecked24", 20, 20},
    {"BtnDown", 16, 16}, {"ImgBtnDown4", 16, 16}, {"BtnIn", 24, 22}, {"BtnOut", 24, 22},
    {"BarreLeft", 8, 24}, {"BarreOut", 24, 24}, {"BarreRight", 8, 24}, {"BarreOver", 24, 24},
    {"BarreIn", 24, 24}, {"BarreIn2", 24, 24}, {"SideBarSep", 200, 24},
    {"BarreLeft4", 8, 24}, {"BarreOut4", 24, 24}, {"BarreRight4", 8, 24}, {"BarreOver4", 24, 24},
    {"BarreIn4", 24, 24}, {"BarreIn24", 24, 24}, {"SideBarStep4", 200, 24},
    {"BarPlan1", 48, 16}, {"BarPlan2", 48, 16}, {"BarPlan3", 48, 16}, {"BarPlan4", 48, 16},
    {"PlanSelDay", 64, 20}, {"Reticule", 16, 16},
    {"FilterOnXP", 11, 11}, {"FilterOffXP", 11, 11}, {"FilterLockXP", 11, 11},
    {"FilterActifXP", 11, 11}, {"FilterInactifXP", 11, 11},
    {"BtnFirstXP", 16, 16}, {"BtnPriorXP", 16, 16}, {"BtnNextXP", 16, 16}, {"BtnLastXP", 16, 16},
    {"BtnPostXP", 16, 16}, {"BtnCancelXP", 16, 16}, {"BtnAddXP", 16, 16}, {"BtnDelXP", 16, 16},
    {"BtnSelectXP", 16, 16}, {"BtnCloseXP", 16, 16}, {"BtnSeekOkXP", 16, 16},
    {"BtnSeekCancelXP", 16, 16}, {"BtnSeekListXP", 16, 16}, {"BtnDuplicateXP", 16, 16},
    {"BtnKeyOkXP", 16, 16}, {"BtnKeyCancelXP", 16, 16},
    {"BtnPrior2XP", 16, 16}, {"BtnNext2XP", 16, 16}, {"BtnFirst2XP", 16, 16}, {"BtnLast2XP", 16, 16},
    {"BtnClose2XP", 16, 16}, {"BtnPost2XP", 16, 16}, {"BtnSelect2XP", 16, 16},
    {"BtnCancel2XP", 16, 16}, {"BtnKeyOk2XP", 16, 16}, {"BtnSeekOk2XP", 16, 16},
    {"BtnAdd2XP", 16, 16}, {"BtnDel2XP", 16, 16}, {"BtnDuplicate2XP", 16, 16},
    {"BtnFilter2XP", 16, 16}, {"BtnFilterOn2XP", 16, 16},
    {"BtnPriorMV", 16, 16}, {"BtnNextMV", 16, 16}, {"BtnFirstMV", 16, 16}, {"BtnLastMV", 16, 16},
    {"BtnCloseMV", 16, 16}, {"BtnPostMV", 16, 16}, {"BtnSelectMV", 16, 16},
    {"BtnCancelMV", 16, 16}, {"BtnKeyOkMV", 16, 16}, {"BtnSeekOkMV", 16, 16},
    {"BtnAddMV", 16, 16}, {"BtnDelMV", 16, 16}, {"BtnDuplicateMV", 16, 16},
    {"BtnFilterMV", 16, 16}, {"BtnFilterOnMV", 16, 16},
    {"BtnNext4", 16, 16}, {"BtnPrior4", 16, 16}, {"BtnClose4", 16, 16}, {"BtnSelect4", 16, 16},
    {"BtnFirst4", 16, 16}, {"BtnLast4", 16, 16}, {"BtnCancel4", 16, 16}, {"BtnPost4", 16, 16},
    {"BtnAdd4", 16, 16}, {"BtnDuplicate4", 16, 16}, {"BtnSeekOk4", 16, 16}, {"BtnDel4", 16, 16},
    {"BtnFilter4", 16, 16}, {"BtnFilterOn4", 16, 16}, {"BtnKeyOk4", 16, 16},
    {"imgSearch", 15, 15},
    {"ImgMV1", 32, 32}, {"ImgMV2", 32, 32}, {"ImgHV", 32, 32},
};

const std::vector<std::pair<const char*, TColor>> kPanels = {
    {"BkColor", 0x00FADAC4},     {"BorderColor", 0x00962D00},    {"BkColor4", 0x00F6F6F6},
    {"BkColorMnuSel4", 0x00708700}, {"CoulSep", 0x00565757},     {"CoulFond", 0x00F6F6F6},
    {"BkColorFd2", 0x006F6F70},  {"BkColorFd3", 0x00878787},     {"BkColorFd4", 0x009C9D9D},
    {"BkColorFd5", 0x00B2B2B2},  {"BkColorFd6", 0x00C6C6C6},     {"BkColorFd7", 0x00DADADA},
    {"BkColorFd8", 0x00E3E3E3},  {"BkColorFd9", 0x00EDEDED},     {"SecColor1", 0x00708700},
    {"SecColor2", 0x0099B200},   {"SecColor3", 0x00749B00},      {"SecColor4", 0x0083AD00},
    {"SecColor5", 0x005F9800},   {"SecColor6", 0x00B5C000},      {"SecColor7", 0x00BDC788},
    {"ColLogo1", 0x0099A500},    {"ColLogo2", 0x003B3C3C},       {"GridPaire", 0x00E6E9D1},
    {"GridImpaire", clWhite},    {"GridSel", 0x00708700},        {"GridFocus", 0x0099B200},
    {"GridPaireSaved", 0x00DADADA}, {"Panel2", 0x00F7F7F7},      {"Panel5", 0x00FFF7E8},
    {"Panel3", clBtnFace},       {"Panel4", clBtnShadow},
};

// ---- drawing primitives --------------------------------------------------------

TColor Mix(TColor a, TColor b, double t) {
  a = ColorToRGB(a);
  b = ColorToRGB(b);
  auto ch = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)), ch(GetBValue(a), GetBValue(b)));
}

struct Painter {
  TBitmap& B;
  TCanvas& C;
  explicit Painter(TBitmap& b) : B(b), C(b.Canvas()) {}

  void Fill(const TRect& r, TColor c) {
    C.Brush().Style = bsSolid;
    C.Brush().Color = c;
    C.FillRect(r);
  }
  void Frame(const TRect& r, TColor c) {
    C.Brush().Style = bsSolid;
    C.Brush().Color = c;
    C.FrameRect(r);
  }
  // Rows (vertical) or columns from a to b.
  void Gradient(const TRect& r, TColor a, TColor b, bool vertical = true) {
    int n = vertical ? r.Height() : r.Width();
    for (int i = 0; i < n; ++i) {
      TColor c = Mix(a, b, n > 1 ? static_cast<double>(i) / (n - 1) : 0);
      if (vertical)
        Fill(Rect(r.Left, r.Top + i, r.Right, r.Top + i + 1), c);
      else
        Fill(Rect(r.Left + i, r.Top, r.Left + i + 1, r.Bottom), c);
    }
  }
  void Line(int x1, int y1, int x2, int y2, TColor c, int w = 1) {
    C.Pen().Color = c;
    C.Pen().Width = w;
    C.Pen().Style = psSolid;
    C.Pen().Mode = pmCopy;
    C.MoveTo(x1, y1);
    C.LineTo(x2, y2);
    C.SetPixel(x2, y2, c);
  }
  void Poly(const std::vector<TPoint>& pts, TColor c) {
    C.Pen().Color = c;
    C.Pen().Width = 1;
    C.Pen().Style = psSolid;
    C.Pen().Mode = pmCopy;
    C.Brush().Style = bsSolid;
    C.Brush().Color = c;
    C.Polygon(pts);
  }
  void Disc(const TRect& r, TColor fill, TColor edge) {
    C.Pen().Color = edge;
    C.Pen().Width = 1;
    C.Pen().Style = psSolid;
    C.Pen().Mode = pmCopy;
    C.Brush().Style = bsSolid;
    C.Brush().Color = fill;
    C.Ellipse(r);
  }
  void Pixel(int x, int y, TColor c) { C.SetPixel(x, y, c); }
};

std::unique_ptr<TBitmap> NewBitmap(int w, int h, TColor background) {
  auto b = std::make_unique<TBitmap>();
  b->SetPixelFormat(pf32bit);
  b->SetSize(w, h);
  Painter p(*b);
  p.Fill(Rect(0, 0, w, h), background);
  return b;
}

enum Dir { dLeft, dRight, dUp, dDown };

// A filled triangle pointing dir, centred in r, of the given half size.
void Arrow(Painter& p, const TRect& r, Dir dir, int size, TColor c) {
  int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  switch (dir) {
    case dLeft: p.Poly({{cx - size / 2, cy}, {cx + size / 2, cy - size}, {cx + size / 2, cy + size}}, c); break;
    case dRight: p.Poly({{cx + size / 2, cy}, {cx - size / 2, cy - size}, {cx - size / 2, cy + size}}, c); break;
    case dUp: p.Poly({{cx, cy - size / 2}, {cx - size, cy + size / 2}, {cx + size, cy + size / 2}}, c); break;
    case dDown: p.Poly({{cx, cy + size / 2}, {cx - size, cy - size / 2}, {cx + size, cy - size / 2}}, c); break;
  }
}

// A raised or sunken classic face.
void Face(Painter& p, const TRect& r, bool sunken) {
  p.Fill(r, clBtnFace);
  TColor tl = sunken ? clBtnShadow : clBtnHighlight, br = sunken ? clBtnHighlight : cl3DDkShadow;
  p.Line(r.Left, r.Top, r.Right - 1, r.Top, tl);
  p.Line(r.Left, r.Top, r.Left, r.Bottom - 1, tl);
  p.Line(r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1, br);
  p.Line(r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1, br);
  if (!sunken) {
    p.Line(r.Left + 1, r.Bottom - 2, r.Right - 2, r.Bottom - 2, clBtnShadow);
    p.Line(r.Right - 2, r.Top + 1, r.Right - 2, r.Bottom - 2, clBtnShadow);
  }
}

// A rounded button face of one theme: gradient, dark outline, key corners.
struct Palette {
  TColor Top, Bottom, Edge, Glyph, Accent;
};
const Palette kXp{0x00FFF4EC, 0x00E8C9B0, 0x00A0582D, 0x00B05010, 0x0000A000};
const Palette kXpHot{0x00FFFCF8, 0x00F4D8C0, 0x00D07838, 0x00C06020, 0x0000B000};
const Palette kXpDown{0x00E0B890, 0x00F8E8D8, 0x00803010, 0x00803010, 0x00008000};
const Palette kDisabled{0x00F4F4F4, 0x00E4E4E4, 0x00B0B0B0, 0x00A0A0A0, 0x00A0A0A0};
const Palette k2Xp{0x00EEFFEE, 0x00B8E0B8, 0x00307030, 0x00207020, 0x00207020};
const Palette kMv{0x00E8F0FF, 0x00A8C0F0, 0x00203080, 0x00102880, 0x00102880};
const Palette kV4{0x00F6F6F6, 0x00DADADA, 0x00878787, 0x00708700, 0x00708700};

void RoundFace(Painter& p, const TRect& r, const Palette& pal, TColor corner) {
  p.Gradient(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), pal.Top, pal.Bottom);
  p.Line(r.Left + 1, r.Top, r.Right - 2, r.Top, pal.Edge);
  p.Line(r.Left + 1, r.Bottom - 1, r.Right - 2, r.Bottom - 1, pal.Edge);
  p.Line(r.Left, r.Top + 1, r.Left, r.Bottom - 2, pal.Edge);
  p.Line(r.Right - 1, r.Top + 1, r.Right - 1, r.Bottom - 2, pal.Edge);
  p.Pixel(r.Left, r.Top, corner);
  p.Pixel(r.Right - 1, r.Top, corner);
  p.Pixel(r.Left, r.Bottom - 1, corner);
  p.Pixel(r.Right - 1, r.Bottom - 1, corner);
}

// Cells of a vertical strip: count cells of height cell at pitch.
template <class F>
void Cells(Painter&, int count, int pitch, int cell, int width, F draw) {
  for (int i = 0; i < count; ++i) draw(i, Rect(0, i * pitch, width, i * pitch + cell));
}

// ---- glyphs --------------------------------------------------------------------

void Check(Painter& p, int x, int y, TColor c) {
  // A 7 x 5 tick with its corner at (x, y + 2).
  for (int i = 0; i < 3; ++i) {
    p.Line(x, y + 2 + i, x + 2, y + 4 + i, c);
    p.Line(x + 2, y + 4 + i, x + 6, y + i, c);
  }
}

void Cross(Painter& p, const TRect& r, TColor c) {
  p.Line(r.Left, r.Top, r.Right - 1, r.Bottom - 1, c, 2);
  p.Line(r.Left, r.Bottom - 1, r.Right - 1, r.Top, c, 2);
}

void Plus(Painter& p, int cx, int cy, int s, TColor c) {
  p.Fill(Rect(cx - s, cy - 1, cx + s + 1, cy + 1), c);
  p.Fill(Rect(cx - 1, cy - s, cx + 1, cy + s + 1), c);
}

void Minus(Painter& p, int cx, int cy, int s, TColor c) { p.Fill(Rect(cx - s, cy - 1, cx + s + 1, cy + 1), c); }

void Funnel(Painter& p, const TRect& r, TColor edge, TColor fill) {
  int w = r.Width(), h = r.Height();
  std::vector<TPoint> pts = {{r.Left, r.Top},
                             {r.Right - 1, r.Top},
                             {r.Left + w / 2 + 1, r.Top + h / 2},
                             {r.Left + w / 2 + 1, r.Bottom - 1},
                             {r.Left + w / 2 - 1, r.Bottom - 2},
                             {r.Left + w / 2 - 1, r.Top + h / 2}};
  p.Poly(pts, edge);
  if (fill != edge) p.Fill(Rect(r.Left + 2, r.Top + 1, r.Right - 2, r.Top + 2), fill);
}

void Magnifier(Painter& p, const TRect& r, TColor c) {
  int d = std::min(r.Width(), r.Height()) * 2 / 3;
  p.Disc(Rect(r.Left, r.Top, r.Left + d, r.Top + d), clWhite, c);
  p.Line(r.Left + d - 2, r.Top + d - 2, r.Right - 1, r.Bottom - 1, c, 2);
}

void Key(Painter& p, const TRect& r, TColor c) {
  p.Disc(Rect(r.Left, r.Top, r.Left + 7, r.Top + 7), c, c);
  p.Pixel(r.Left + 3, r.Top + 3, kGlyphKey);
  p.Line(r.Left + 5, r.Top + 5, r.Right - 2, r.Bottom - 2, c, 2);
  p.Line(r.Right - 4, r.Bottom - 2, r.Right - 2, r.Bottom - 4, c);
}

// Navigator glyph of a kind ("First", "Prior" ...) in a palette.
void NavGlyph(Painter& p, const std::string& kind, const Palette& pal) {
  const TRect r = Rect(2, 2, 14, 14);
  TColor g = pal.Glyph, a = pal.Accent;
  if (kind == "First") {
    p.Fill(Rect(3, 3, 5, 13), g);
    Arrow(p, Rect(5, 2, 14, 14), dLeft, 8, g);
  } else if (kind == "Prior") {
    Arrow(p, r, dLeft, 10, g);
  } else if (kind == "Next") {
    Arrow(p, r, dRight, 10, g);
  } else if (kind == "Last") {
    Arrow(p, Rect(2, 2, 11, 14), dRight, 8, g);
    p.Fill(Rect(11, 3, 13, 13), g);
  } else if (kind == "Post" || kind == "KeyOk" || kind == "SeekOk") {
    if (kind == "KeyOk") Key(p, Rect(1, 1, 10, 10), pal.Edge);
    if (kind == "SeekOk") Magnifier(p, Rect(1, 1, 10, 10), pal.Edge);
    Check(p, 6, 6, a);
  } else if (kind == "Cancel" || kind == "KeyCancel" || kind == "SeekCancel") {
    if (kind == "KeyCancel") Key(p, Rect(1, 1, 10, 10), pal.Edge);
    if (kind == "SeekCancel") Magnifier(p, Rect(1, 1, 10, 10), pal.Edge);
    Cross(p, Rect(7, 7, 14, 14), 0x000000C0);
  } else if (kind == "Add") {
    Plus(p, 8, 8, 5, a);
  } else if (kind == "Del") {
    Minus(p, 8, 8, 5, 0x000000C0);
  } else if (kind == "Select") {
    p.Frame(Rect(2, 2, 14, 14), pal.Edge);
    Check(p, 4, 4, a);
  } else if (kind == "Close") {
    p.Frame(Rect(2, 2, 14, 14), pal.Edge);
    Cross(p, Rect(5, 5, 11, 11), 0x000000C0);
  } else if (kind == "SeekList") {
    Magnifier(p, Rect(1, 1, 10, 10), pal.Edge);
    for (int y = 9; y <= 13; y += 2) p.Line(9, y, 14, y, g);
  } else if (kind == "Duplicate") {
    p.Fill(Rect(2, 2, 10, 10), pal.Bottom);
    p.Frame(Rect(2, 2, 10, 10), pal.Edge);
    p.Fill(Rect(6, 6, 14, 14), pal.Top);
    p.Frame(Rect(6, 6, 14, 14), pal.Edge);
  } else if (kind == "Filter") {
    Funnel(p, Rect(2, 2, 14, 14), pal.Edge, pal.Edge);
  } else if (kind == "FilterOn") {
    Funnel(p, Rect(2, 2, 14, 14), a, a);
    Check(p, 8, 8, 0x000000C0);
  }
}

// The kind of a navigator image name: "BtnFirstXP" -> "First".
bool NavKind(const std::string& name, std::string& kind, const Palette*& pal) {
  if (name.rfind("Btn", 0) != 0) return false;
  struct Suffix {
    const char* Text;
    const Palette* Pal;
  };
  static const Suffix suffixes[] = {{"2XP", &k2Xp}, {"XP", &kXp}, {"MV", &kMv}, {"4", &kV4}};
  for (const auto& s : suffixes) {
    size_t n = std::strlen(s.Text);
    if (name.size() > 3 + n && name.compare(name.size() - n, n, s.Text) == 0) {
      kind = name.substr(3, name.size() - 3 - n);
      pal = s.Pal;
      return true;
    }
  }
  return false;
}

// ---- pictures ------------------------------------------------------------------

void ScrollFace(Painter& p, int w, int h, bool vertical, const Palette& pal) {
  p.Fill(Rect(0, 0, w, h), clWhite);
  RoundFace(p, Rect(0, 0, w, h), pal, clWhite);
  // Grip lines in the middle.
  int cx = w / 2, cy = h / 2;
  for (int i = -2; i <= 2; i += 2) {
    if (vertical)
      p.Line(4, cy + i, w - 5, cy + i, pal.Edge);
    else
      p.Line(cx + i, 4, cx + i, h - 5, pal.Edge);
  }
}

void CheckStrip(Painter& p, bool radio) {
  // 0 normal, 1 hot, 2 pressed, 3 disabled; 4..7 the same checked.
  Cells(p, 8, 14, 13, 13, [&](int i, TRect r) {
    bool checked = i >= 4;
    int state = i % 4;
    const Palette& pal = state == 1 ? kXpHot : state == 2 ? kXpDown : state == 3 ? kDisabled : kXp;
    TColor mark = state == 3 ? 0x00A0A0A0 : 0x0021A121;
    if (radio) {
      p.Disc(r, pal.Top, pal.Edge);
      if (checked) p.Disc(Rect(r.Left + 4, r.Top + 4, r.Left + 9, r.Top + 9), mark, mark);
    } else {
      p.Gradient(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), pal.Bottom, pal.Top);
      p.Frame(r, state == 3 ? 0x00B0B0B0 : 0x00743C1C);
      if (checked) Check(p, r.Left + 3, r.Top + 2, mark);
    }
  });
}

void ComboStrip(Painter& p, const Palette& base) {
  // 0 normal, 1 hot, 2 down, 3 disabled.
  Cells(p, 4, 14, 13, 15, [&](int i, TRect r) {
    const Palette& pal = i == 1 ? kXpHot : i == 2 ? kXpDown : i == 3 ? kDisabled : base;
    RoundFace(p, r, pal, clWhite);
    Arrow(p, r, dDown, 3, i == 3 ? 0x00A0A0A0 : pal.Glyph);
  });
}

void SpeedStrip(Painter& p, const Palette& base) {
  // 32 x 38 cells at 39: normal, mouse in, checked, pressed.
  p.Fill(Rect(0, 0, 32, 155), kStripKey);
  Cells(p, 4, 39, 38, 32, [&](int i, TRect r) {
    const Palette& pal = i == 1 ? kXpHot : i == 2 ? kXpDown : i == 3 ? kXpDown : base;
    RoundFace(p, r, pal, kStripKey);
    if (i == 2) p.Frame(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), 0x002C8BE6);
  });
}

void ButtonStrip(Painter& p, const Palette& base) {
  // 75 x 23 cells at 24, as the push button picks them: normal, hot,
  // default (focus), pressed, disabled.
  Cells(p, 5, 24, 23, 75, [&](int i, TRect r) {
    const Palette& pal = i == 1 ? kXpHot : i == 3 ? kXpDown : i == 4 ? kDisabled : base;
    RoundFace(p, r, pal, clWhite);
    if (i == 1) p.Frame(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), 0x003CC7FF);
    if (i == 2) p.Frame(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), 0x00F0C080);
  });
}

void DropDownStrip(Painter& p) {
  // 18 x 19 cells: column closed / open, row normal / over / mouse in.
  p.Fill(Rect(0, 0, 36, 57), kStripKey);
  for (int col = 0; col < 2; ++col)
    for (int row = 0; row < 3; ++row) {
      TRect r = Bounds(col * 18, row * 19, 18, 19);
      const Palette& pal = row == 1 ? kXpHot : row == 2 ? kXpDown : kXp;
      p.Disc(Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1), pal.Top, pal.Edge);
      Arrow(p, r, col == 0 ? dDown : dUp, 3, pal.Glyph);
    }
}

void FrameSkin(Painter& p) {
  // Window frame pieces where the form cuts them: title cells (left, middle,
  // right) 30 x 30 at x = 0, 31, 62; side borders 4 x 61 at x = 94 and 140;
  // bottom corner, edge and corner 4 high at y = 62.
  const TColor light = 0x00F0B070, dark = 0x00A05018, edge = 0x00602000;
  p.Fill(Rect(0, 0, 150, 150), 0x00F4E4D8);
  for (int x : {0, 31, 62}) {
    p.Gradient(Rect(x, 0, x + 30, 30), light, dark);
    p.Line(x, 0, x + 29, 0, edge);
    p.Line(x, 1, x + 29, 1, 0x00F8D8B8);
  }
  p.Line(0, 0, 0, 29, edge);
  p.Line(91, 0, 91, 29, edge);
  p.Fill(Rect(94, 0, 98, 61), dark);
  p.Line(94, 0, 94, 60, edge);
  p.Fill(Rect(140, 0, 144, 61), dark);
  p.Line(143, 0, 143, 60, edge);
  p.Fill(Rect(94, 62, 144, 66), dark);
  p.Line(94, 65, 143, 65, edge);
  p.Line(94, 62, 94, 65, edge);
  p.Line(143, 62, 143, 65, edge);
}

void Icon(Painter& p, int w, int h, TColor a, TColor b) {
  p.Fill(Rect(0, 0, w, h), kGlyphKey);
  p.Disc(Rect(2, 2, w - 2, h - 2), a, b);
  p.Fill(Rect(w / 2 - 2, 6, w / 2 + 2, h - 6), b);
  p.Fill(Rect(6, h / 2 - 2, w - 6, h / 2 + 2), b);
}

using DrawFn = std::function<void(Painter&, int, int)>;

DrawFn Bar(TColor top, TColor bottom, TColor edge, bool vertical = true) {
  return [=](Painter& p, int w, int h) {
    p.Gradient(Rect(0, 0, w, h), top, bottom, vertical);
    if (edge != clNone) p.Line(0, h - 1, w - 1, h - 1, edge);
  };
}

DrawFn Pictures(const std::string& name) {
  auto is = [&](const char* n) { return name == n; };
  if (name.rfind("SbVert", 0) == 0 || name.rfind("SbHorz", 0) == 0) {
    bool vertical = name[2] == 'V', v4 = name.back() == '4';
    const Palette& pal = name.find("Clic") != std::string::npos    ? kXpDown
                         : name.find("Light") != std::string::npos ? kXpHot
                         : v4                                      ? kV4
                                                                   : kXp;
    return [=, &pal](Painter& p, int w, int h) { ScrollFace(p, w, h, vertical, pal); };
  }
  if (is("CheckBoxXP")) return [](Painter& p, int, int) { CheckStrip(p, false); };
  if (is("RadioButtonXP")) return [](Painter& p, int, int) { CheckStrip(p, true); };
  if (is("ComboBoxXP")) return [](Painter& p, int, int) { ComboStrip(p, kXp); };
  if (is("ComboBoxV4")) return [](Painter& p, int, int) { ComboStrip(p, kV4); };
  if (is("SpeedButtonXP")) return [](Painter& p, int, int) { SpeedStrip(p, kXp); };
  if (is("SpeedButton2003")) return [](Painter& p, int, int) { SpeedStrip(p, k2Xp); };
  if (is("ButtonXP")) return [](Painter& p, int, int) { ButtonStrip(p, kXp); };
  if (is("ButtonV2")) return [](Painter& p, int, int) { ButtonStrip(p, kMv); };
  if (is("ButtonV4")) return [](Painter& p, int, int) { ButtonStrip(p, kV4); };
  if (is("BtDropDownXP")) return [](Painter& p, int, int) { DropDownStrip(p); };
  if (is("Image3")) return [](Painter& p, int, int) { FrameSkin(p); };
  if (is("TabSheetXP"))
    return [](Painter& p, int w, int h) {
      p.Gradient(Rect(0, 0, w, h), 0x00FFFFFF, 0x00E8D8C8);
      p.Line(0, 0, w - 1, 0, 0x003CC7FF);
      p.Line(0, 1, w - 1, 1, 0x002C8BE6);
      p.Line(0, 2, 0, h - 1, 0x00A0582D);
    };
  if (is("FondXP")) return Bar(0x00FCF4EE, 0x00E8D4C4, clNone);
  if (is("GridColXP")) return Bar(0x00FFFFFF, 0x00D8C8B8, clNone);
  if (is("ToolPanXP")) return Bar(0x00FFF8F0, 0x00E8C8A8, 0x00A0582D);
  if (is("FormCaption")) return Bar(0x00F0B070, 0x00A05018, 0x00602000);
  if (is("FormCaption4")) return Bar(0x00878787, 0x00565757, 0x003B3C3C);
  if (is("PanelBkgnd")) return Bar(0x00FFFFFF, 0x00FADAC4, clNone);
  if (is("PanelBkgnd4")) return Bar(0x00FFFFFF, 0x00EDEDED, clNone);
  if (is("PanelTitle")) return Bar(0x00FADAC4, 0x00E0A070, 0x00962D00);
  if (is("GridHeader")) return Bar(0x00FFFFFF, 0x00E8D4C4, 0x00C0A080);
  if (is("GridHeaderSel")) return Bar(0x00D8F0FF, 0x0080C8F8, 0x002C8BE6);
  if (is("GridTabPanel")) return Bar(0x00FADAC4, 0x00F4E8DC, 0x00962D00);
  if (is("FocusedBar1")) return Bar(0x00FFE0C0, 0x00F0B070, clNone);
  if (is("FocusedBar2")) return Bar(0x00F0B070, 0x00FFE0C0, clNone);
  if (is("SelectedBar")) return Bar(0x00FFF0E0, 0x00F8D8B8, clNone);
  if (is("GridHeader4")) return Bar(0x00F6F6F6, 0x00DADADA, 0x00B2B2B2);
  if (is("GridHeaderSel4")) return Bar(0x00B5C000, 0x00708700, 0x005F9800);
  if (is("GridTabPanel4")) return Bar(0x00EDEDED, 0x00C6C6C6, 0x00878787);
  if (is("FocusedBar14")) return Bar(0x00BDC788, 0x0099B200, clNone);
  if (is("FocusedBar24")) return Bar(0x0099B200, 0x00BDC788, clNone);
  if (is("SelectedBar4")) return Bar(0x00EDEDED, 0x00DADADA, clNone);
  if (is("MenuGutter")) return Bar(0x00FFF0E4, 0x00E0B898, clNone, false);
  if (is("MenuGutter4")) return Bar(0x00F6F6F6, 0x00C6C6C6, clNone, false);
  if (name.rfind("MenuChecked", 0) == 0) {
    bool v4 = name.size() == 13, second = name[11] == '2';
    return [=](Painter& p, int w, int h) {
      p.Fill(Rect(0, 0, w, h), v4 ? 0x00BDC788 : 0x00F8D8B8);
      p.Frame(Rect(0, 0, w, h), v4 ? 0x00708700 : 0x00A0582D);
      if (second)
        p.Disc(Rect(7, 7, 13, 13), clBlack, clBlack);
      else
        Check(p, 6, 5, clBlack);
    };
  }
  if (is("BtnDown") || is("ImgBtnDown4")) {
    TColor c = is("BtnDown") ? 0x00B05010 : 0x00708700;
    return [=](Painter& p, int w, int h) {
      p.Fill(Rect(0, 0, w, h), kGlyphKey);
      Arrow(p, Rect(0, 0, w, h), dDown, 4, c);
    };
  }
  if (is("BtnIn")) return [](Painter& p, int w, int h) { RoundFace(p, Rect(0, 0, w, h), kXpDown, clWhite); };
  if (is("BtnOut")) return [](Painter& p, int w, int h) { RoundFace(p, Rect(0, 0, w, h), kXp, clWhite); };
  if (name.rfind("Barre", 0) == 0 || is("SideBarSep") || is("SideBarStep4")) {
    bool v4 = name.back() == '4';
    TColor top = v4 ? 0x00878787 : 0x00FFE8D8, bottom = v4 ? 0x00404040 : 0x00E0A070;
    if (name.find("Over") != std::string::npos) top = v4 ? 0x00B5C000 : 0x00FFF8F0;
    if (name.find("In") != std::string::npos) {
      top = v4 ? 0x00708700 : 0x00F0B070;
      bottom = v4 ? 0x005F9800 : 0x00FFE8D8;
    }
    if (name.find("In2") != std::string::npos) std::swap(top, bottom);
    bool end = name.find("Left") != std::string::npos || name.find("Right") != std::string::npos;
    return [=](Painter& p, int w, int h) {
      p.Gradient(Rect(0, 0, w, h), top, bottom);
      if (end) p.Frame(Rect(0, 0, w, h), v4 ? 0x00565757 : 0x00962D00);
    };
  }
  if (name.rfind("BarPlan", 0) == 0) {
    static const TColor fills[] = {0x0000B5C0, 0x0099B200, 0x00F0B070, 0x00B2B2B2};
    TColor c = fills[(name.back() - '1') & 3];
    return [=](Painter& p, int w, int h) {
      p.Gradient(Rect(0, 0, w, h), Mix(c, clWhite, 0.6), c);
      p.Frame(Rect(0, 0, w, h), Mix(c, clBlack, 0.4));
    };
  }
  if (is("PlanSelDay")) return Bar(0x003CC7FF, 0x002C8BE6, 0x001060A0);
  if (is("Reticule"))
    return [](Painter& p, int w, int h) {
      p.Fill(Rect(0, 0, w, h), kGlyphKey);
      p.Line(w / 2, 0, w / 2, h - 1, clBlack);
      p.Line(0, h / 2, w - 1, h / 2, clBlack);
      p.Frame(Rect(w / 2 - 3, h / 2 - 3, w / 2 + 4, h / 2 + 4), clRed);
    };
  if (name.rfind("Filter", 0) == 0) {
    TColor edge = name.find("Off") != std::string::npos || name.find("Inactif") != std::string::npos ? 0x00A0A0A0
                  : name.find("Lock") != std::string::npos                                          ? 0x000000C0
                                                                                                     : 0x0000A000;
    bool filled = name.find("On") != std::string::npos || name.find("Actif") != std::string::npos;
    bool lock = name.find("Lock") != std::string::npos;
    return [=](Painter& p, int w, int h) {
      p.Fill(Rect(0, 0, w, h), kGlyphKey);
      Funnel(p, Rect(1, 1, w - 1, h - 1), edge, filled ? edge : clWhite);
      if (lock) p.Fill(Rect(w - 4, h - 4, w - 1, h - 1), edge);
    };
  }
  if (is("ImSortUp") || is("ImSortDown")) {
    Dir d = is("ImSortUp") ? dUp : dDown;
    return [=](Painter& p, int w, int h) {
      p.Fill(Rect(0, 0, w, h), kGlyphKey);
      Arrow(p, Rect(0, 1, w, h), d, 3, 0x00808080);
    };
  }
  if (is("BtLeft") || is("BtRight")) {
    Dir d = is("BtLeft") ? dLeft : dRight;
    return [=](Painter& p, int w, int h) {
      p.Fill(Rect(0, 0, w, h), clWhite);
      RoundFace(p, Rect(0, 0, w, h), kXp, clWhite);
      Arrow(p, Rect(0, 0, w, h), d, 8, kXp.Glyph);
    };
  }
  if (is("imgSearch"))
    return [](Painter& p, int w, int h) {
      p.Fill(Rect(0, 0, w, h), kGlyphKey);
      Magnifier(p, Rect(1, 1, w - 1, h - 1), 0x00404040);
    };
  if (is("Image2")) return [](Painter& p, int w, int h) { Icon(p, w, h, 0x00FADAC4, 0x00962D00); };
  if (is("Image4")) return [](Painter& p, int w, int h) { Icon(p, w, h, 0x00F6F6F6, 0x00708700); };
  if (is("Image5")) return [](Painter& p, int w, int h) { Icon(p, w, h, 0x00E6E9D1, 0x00565757); };
  if (is("ImgMV1")) return [](Painter& p, int w, int h) { Icon(p, w, h, 0x0099A500, 0x003B3C3C); };
  if (is("ImgMV2")) return [](Painter& p, int w, int h) { Icon(p, w, h, 0x003B3C3C, 0x0099A500); };
  if (is("ImgHV")) return [](Painter& p, int w, int h) { Icon(p, w, h, 0x00F0B070, 0x00602000); };
  std::string kind;
  const Palette* pal = nullptr;
  if (NavKind(name, kind, pal))
    return [kind, pal](Painter& p, int w, int h) {
      p.Fill(Rect(0, 0, w, h), kGlyphKey);
      NavGlyph(p, kind, *pal);
    };
  return {};
}

bool IsGlyph(const std::string& name) {
  return name.rfind("Btn", 0) == 0 || name.rfind("Filter", 0) == 0 || name.rfind("ImSort", 0) == 0 ||
         name == "imgSearch" || name == "Reticule" || name == "Image2" || name == "Image4" || name == "Image5" ||
         name == "ImgMV1" || name == "ImgMV2" || name == "ImgHV" || name == "ImgBtnDown4";
}

}  // namespace

const std::vector<TKwPictureSpec>& KwThemePictureSpecs() { return kSpecs; }
const std::vector<std::pair<const char*, TColor>>& KwThemePanelColors() { return kPanels; }

std::unique_ptr<TBitmap> KwDrawThemePicture(const std::string& Name) {
  auto spec = std::find_if(kSpecs.begin(), kSpecs.end(), [&](const TKwPictureSpec& s) { return Name == s.Name; });
  if (spec == kSpecs.end()) return nullptr;
  DrawFn draw = Pictures(Name);
  if (!draw) return nullptr;
  auto b = NewBitmap(spec->Width, spec->Height, clWhite);
  Painter p(*b);
  draw(p, spec->Width, spec->Height);
  if (IsGlyph(Name)) {
    b->SetTransparentColor(kGlyphKey);
    b->SetTransparent(true);
  }
  return b;
}

std::unique_ptr<TBitmap> KwDrawArrowBitmap(int Index) {
  if (Index < 0 || Index > 12) return nullptr;
  auto b = NewBitmap(16, 16, clBtnFace);
  Painter p(*b);
  TRect r = Rect(0, 0, 16, 16);
  if (Index == 12) {
    Face(p, r, false);
    Arrow(p, r, dDown, 4, clBlack);
    return b;
  }
  Dir d = static_cast<Dir>(Index / 3);
  int state = Index % 3;  // normal, pressed, inactive
  Face(p, r, state == 1);
  TRect g = state == 1 ? Rect(1, 1, 17, 17) : r;
  if (state == 2) {
    Arrow(p, Rect(1, 1, 17, 17), d, 4, clBtnHighlight);
    Arrow(p, r, d, 4, clBtnShadow);
  } else {
    Arrow(p, g, d, 4, clBlack);
  }
  return b;
}
