#include "platform/gui/Graphics.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/gui/ControlsQt.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

static const TEnumInfo FontStyleInfo{"TFontStyle", {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"}};
static const TEnumInfo FontPitchInfo{"TFontPitch", {"fpDefault", "fpVariable", "fpFixed"}};

const TIdentMap& ColorIdents() {
  static const TIdentMap map{
      {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
      {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
      {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
      {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
      {clNone, "clNone"}, {clDefault, "clDefault"},
      {clScrollBar, "clScrollBar"}, {clBackground, "clBackground"}, {clActiveCaption, "clActiveCaption"},
      {clInactiveCaption, "clInactiveCaption"}, {clMenu, "clMenu"}, {clWindow, "clWindow"},
      {clWindowFrame, "clWindowFrame"}, {clMenuText, "clMenuText"}, {clWindowText, "clWindowText"},
      {clCaptionText, "clCaptionText"}, {clActiveBorder, "clActiveBorder"},
      {clInactiveBorder, "clInactiveBorder"}, {clAppWorkSpace, "clAppWorkSpace"},
      {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clBtnFace, "clBtnFace"},
      {clBtnShadow, "clBtnShadow"}, {clGrayText, "clGrayText"}, {clBtnText, "clBtnText"},
      {clInactiveCaptionText, "clInactiveCaptionText"}, {clBtnHighlight, "clBtnHighlight"},
      {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clInfoText, "clInfoText"},
      {clInfoBk, "clInfoBk"}, {clHotLight, "clHotLight"},
      {clGradientActiveCaption, "clGradientActiveCaption"},
      {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clMenuHighlight, "clMenuHighlight"},
      {clMenuBar, "clMenuBar"}};
  return map;
}

const TIdentMap& CursorIdents() {
  // In the order of their values, as lists offer them.
  static const TIdentMap map{
      {crDefault, "crDefault"},     {crNone, "crNone"},         {crArrow, "crArrow"},
      {crCross, "crCross"},         {crIBeam, "crIBeam"},       {crSizeNESW, "crSizeNESW"},
      {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"}, {crSizeWE, "crSizeWE"},
      {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
      {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},     {crVSplit, "crVSplit"},
      {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},   {crNo, "crNo"},
      {crAppStart, "crAppStart"},   {crHelp, "crHelp"},         {crHandPoint, "crHandPoint"},
      {crSizeAll, "crSizeAll"}};
  return map;
}

std::string ColorToString(TColor color) {
  std::string name;
  if (IntToIdent(color, name, ColorIdents())) return name;
  return "$" + IntToHex(static_cast<uint32_t>(color), 8);
}

TColor StringToColor(std::string_view text) {
  int64_t v = 0;
  std::string t = Trim(text);
  if (IdentToInt(t, v, ColorIdents())) return static_cast<TColor>(v);
  if (TryStrToInt64(t, v) && v >= INT32_MIN && v <= UINT32_MAX) return static_cast<TColor>(static_cast<int32_t>(v));
  throw EConvertError("'" + t + "' is not a valid colour");
}

std::string CursorToString(TCursor cursor) {
  std::string name;
  if (IntToIdent(cursor, name, CursorIdents())) return name;
  return IntToStr(cursor);
}

TCursor StringToCursor(std::string_view text) {
  int64_t v = 0;
  std::string t = Trim(text);
  if (IdentToInt(t, v, CursorIdents())) return static_cast<TCursor>(v);
  if (TryStrToInt64(t, v) && v >= INT32_MIN && v <= INT32_MAX) return static_cast<TCursor>(v);
  throw EConvertError("'" + t + "' is not a valid cursor");
}

TAV_DEFINE_CLASS(TFont, TPersistent, m) {
  m.String("Name", &TFont::Name, &TFont::SetName);
  m.Integer("Size", &TFont::Size, &TFont::SetSize).Default(8);
  m.Integer("Color", &TFont::Color, &TFont::SetColor).Default(clWindowText).WithIdents(ColorIdents());
  m.Set("Style", FontStyleInfo, &TFont::Style, &TFont::SetStyle);
  m.Enum("Pitch", FontPitchInfo, &TFont::Pitch, &TFont::SetPitch).Default(fpDefault);
}

// ---- colours ----------------------------------------------------------------

TColor ColorToRGB(TColor color) {
  if (color >= 0) return color & 0xFFFFFF;
  // A light classic scheme.
  static const TColor table[31] = {
      0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
      0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
      0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
      0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};
  int index = color & 0xFF;
  return index < 31 ? table[index] : 0x000000;
}

TColor GetNearestColor(TColor color) { return ColorToRGB(color); }

QColor ToQColor(TColor color) {
  TColor c = ColorToRGB(color);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}
TColor FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
QRect ToQRect(const TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }
TRect FromQRect(const QRect& r) { return Bounds(r.x(), r.y(), r.width(), r.height()); }

// ---- fonts ------------------------------------------------------------------

static std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool IsSymbolFont(const std::string& name) {
  std::string n = LowerAscii(name);
  return n == "wingdings" || n == "wingdings 2" || n == "wingdings 3" || n == "webdings" || n == "marlett" ||
         n == "symbol";
}

std::string SubstituteFontName(const std::string& name) {
  std::string n = LowerAscii(name);
  static const char* const mono[] = {"courier", "courier new", "consolas", "lucida console", "fixedsys",
                                     "terminal", "monospace", "fixed", "system"};
  static const char* const serif[] = {"times", "times new roman", "serif", "georgia"};
  for (const char* m : mono)
    if (n == m) return "Monospace";
  for (const char* m : serif)
    if (n == m) return "Serif";
  if (IsSymbolFont(name)) return "Sans Serif";
  if (n.empty() || n == "sans serif") return "Sans Serif";
  // Listing the families is slow and every text drawn asks: the answers are
  // kept per name (the layer installs no fonts while it runs).
  static std::mutex lock;
  static std::map<std::string, bool> installed;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (auto it = installed.find(name); it != installed.end()) return it->second ? name : "Sans Serif";
  }
  EnsureQtApplication();
  const bool found = QFontDatabase::families().contains(QString::fromStdString(name));
  std::lock_guard<std::mutex> guard(lock);
  installed[name] = found;
  return found ? name : "Sans Serif";
}

int ScreenLogicalDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? std::max(1, static_cast<int>(std::lround(screen->logicalDotsPerInchY()))) : ScreenPixelsPerInch;
}

QFont ToQFont(const TFont& font) {
  QFont f(QString::fromStdString(SubstituteFontName(font.Name())));
  if (font.Pitch() == fpFixed) f.setStyleHint(QFont::Monospace);
  f.setPixelSize(std::max(1, -font.Height()));
  f.setBold(font.Style() & (1 << fsBold));
  f.setItalic(font.Style() & (1 << fsItalic));
  f.setUnderline(font.Style() & (1 << fsUnderline));
  f.setStrikeOut(font.Style() & (1 << fsStrikeOut));
  return f;
}

void TFont::SetName(const std::string& value) {
  if (value == FName) return;
  FName = value;
  Changed();
}
void TFont::SetSize(int value) {
  if (value == FSize) return;
  FSize = value;
  Changed();
}
int TFont::Height() const {
  int size = FSize > 0 ? FSize : 8;
  return -static_cast<int>(std::lround(size * PixelsPerInch() / 72.0));
}
void TFont::SetHeight(int value) {
  if (value == 0) return;
  SetSize(std::max(1, static_cast<int>(std::lround(std::abs(value) * 72.0 / PixelsPerInch()))));
}
void TFont::SetColor(TColor value) {
  if (value == FColor) return;
  FColor = value;
  Changed();
}
void TFont::SetStyle(TFontStyles value) {
  if (value == FStyle) return;
  FStyle = value;
  Changed();
}
void TFont::SetPitch(TFontPitch value) {
  if (value == FPitch) return;
  FPitch = value;
  Changed();
}
bool TFont::SameAs(const TFont& o) const {
  return FName == o.FName && FSize == o.FSize && FColor == o.FColor && FStyle == o.FStyle && FPitch == o.FPitch;
}
void TFont::Assign(const TPersistent* source) {
  if (auto* f = dynamic_cast<const TFont*>(source)) {
    if (SameAs(*f)) return;
    FName = f->FName;
    FSize = f->FSize;
    FColor = f->FColor;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    Changed();
    return;
  }
  TPersistent::Assign(source);
}
void TFont::Changed() {
  if (OnChange) OnChange(this);
}

// ---- regions ----------------------------------------------------------------

TRegion::TRegion() : FData(std::make_unique<TRegionData>()) {}
TRegion::TRegion(const TRect& r) : FData(std::make_unique<TRegionData>()) {
  if (!r.IsEmpty()) FData->Region = QRegion(ToQRect(r));
}
TRegion::TRegion(const TRegion& o) : FData(std::make_unique<TRegionData>(*o.FData)) {}
TRegion& TRegion::operator=(const TRegion& o) {
  *FData = *o.FData;
  return *this;
}
TRegion::~TRegion() = default;

TRegion TRegion::RoundRect(const TRect& r, int w, int h) {
  TRegion result;
  if (r.IsEmpty()) return result;
  QPainterPath path;
  path.addRoundedRect(QRectF(ToQRect(r)), w / 2.0, h / 2.0);
  // Pixel rows of the rounded shape: each row spans where its centre line
  // is inside.
  QRegion reg;
  for (int y = r.Top; y < r.Bottom; ++y) {
    int left = r.Right, right = r.Left;
    for (int x = r.Left; x < r.Right; ++x)
      if (path.contains(QPointF(x + 0.5, y + 0.5))) {
        left = std::min(left, x);
        right = std::max(right, x + 1);
      }
    if (left < right) reg += QRect(left, y, right - left, 1);
  }
  result.FData->Region = reg;
  return result;
}
bool TRegion::IsEmpty() const { return FData->Region.isEmpty(); }
TRect TRegion::BoundsRect() const { return IsEmpty() ? TRect{} : FromQRect(FData->Region.boundingRect()); }
std::vector<TRect> TRegion::Rects() const {
  std::vector<TRect> out;
  for (const QRect& r : FData->Region) out.push_back(FromQRect(r));
  return out;
}
bool TRegion::Contains(TPoint p) const { return FData->Region.contains(QPoint(p.X, p.Y)); }
static TRegion Of(const QRegion& q) {
  TRegion r;
  r.Data().Region = q;
  return r;
}
TRegion TRegion::Union(const TRegion& o) const { return Of(FData->Region.united(o.FData->Region)); }
TRegion TRegion::Intersect(const TRegion& o) const { return Of(FData->Region.intersected(o.FData->Region)); }
TRegion TRegion::Subtract(const TRegion& o) const { return Of(FData->Region.subtracted(o.FData->Region)); }
TRegion TRegion::Xor(const TRegion& o) const { return Of(FData->Region.xored(o.FData->Region)); }
TRegion TRegion::Translated(int dx, int dy) const { return Of(FData->Region.translated(dx, dy)); }
bool TRegion::operator==(const TRegion& o) const { return FData->Region == o.FData->Region; }

int CombineRgn(TRegion& dest, const TRegion& a, const TRegion& b, int mode) {
  switch (mode) {
    case RGN_AND: dest = a.Intersect(b); break;
    case RGN_OR: dest = a.Union(b); break;
    case RGN_XOR: dest = a.Xor(b); break;
    case RGN_DIFF: dest = a.Subtract(b); break;
    case RGN_COPY: dest = a; break;
    default: return RGN_ERROR;
  }
  if (dest.IsEmpty()) return NULLREGION;
  return dest.Data().Region.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// ---- canvas -----------------------------------------------------------------

struct TCanvasState {
  TFont Font;
  TBrush Brush;
  TPen Pen;
  TColor BkColor;
  uint32_t TextAlign;
  int CharExtra;
  TPoint Origin;
  std::optional<QRegion> Clip;
};

QPainter* TBitmapImpl::Begin() {
  if (Image.isNull()) return nullptr;
  if (!Painter) Painter = std::make_unique<QPainter>(&Image);
  return Painter.get();
}

namespace {
// Runs draw with the canvas's painter set up: clip region (device), origin.
template <class F>
void WithPainter(const TCanvas& c, TPoint origin, const std::optional<QRegion>& clip, F&& draw) {
  QPainter* p = nullptr;
  if (c.Painter()) p = c.Painter()->Painter;
  else if (c.Bitmap()) p = c.Bitmap()->Impl().Begin();
  if (!p) return;
  p->save();
  if (clip) p->setClipRegion(*clip, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
  p->translate(origin.X, origin.Y);
  p->setRenderHint(QPainter::Antialiasing, false);
  p->setRenderHint(QPainter::SmoothPixmapTransform, false);
  draw(*p);
  p->restore();
}

Qt::PenStyle QtPenStyle(TPenStyle s) {
  switch (s) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

QBrush QtBrush(const TBrush& b) {
  if (b.Style == bsClear || b.Color == clNone) return Qt::NoBrush;
  static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                          Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  return QBrush(ToQColor(b.Color), styles[b.Style]);
}

void ApplyPenMode(QPainter& p, TPenMode mode) {
  switch (mode) {
    case pmXor: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case pmNot: p.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case pmMerge: p.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    case pmMask: p.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    default: break;
  }
}

QPen QtPen(const TPen& pen) {
  if (pen.Style == psClear || pen.Color == clNone) return Qt::NoPen;
  QPen q(ToQColor(pen.Color));
  q.setWidth(std::max(1, pen.Width));
  q.setStyle(QtPenStyle(pen.Style));
  q.setCapStyle(Qt::FlatCap);
  q.setJoinStyle(Qt::MiterJoin);
  return q;
}

// The pixels of a line from a to b, b excluded (a thin solid line).
QPolygon LinePixels(TPoint a, TPoint b) {
  QPolygon pts;
  int dx = std::abs(b.X - a.X), sx = a.X < b.X ? 1 : -1;
  int dy = -std::abs(b.Y - a.Y), sy = a.Y < b.Y ? 1 : -1;
  int err = dx + dy, x = a.X, y = a.Y;
  while (!(x == b.X && y == b.Y)) {
    pts << QPoint(x, y);
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
  return pts;
}
}  // namespace

TCanvas::TCanvas() : FImpl(std::make_unique<TCanvasImpl>()) {}
TCanvas::~TCanvas() = default;

void TCanvas::BindPainter(TCanvasPainter* painter) {
  FPainter = painter;
  FImpl->Clip.reset();
  FImpl->Saved.clear();
  FOrigin = {};
}

bool TCanvas::Painting() const {
  return (FPainter && FPainter->Painter) || (FBitmap && !FBitmap->Impl().Image.isNull());
}

TColor TCanvas::SetBkColor(TColor value) {
  TColor old = FBkColor;
  FBkColor = value;
  return old;
}
uint32_t TCanvas::SetTextAlign(uint32_t flags) {
  uint32_t old = FTextAlign;
  FTextAlign = flags;
  return old;
}
int TCanvas::SetTextCharacterExtra(int extra) {
  int old = FCharExtra;
  FCharExtra = extra;
  return old;
}

int TCanvas::TextWidth(const std::string& text) const { return TextExtent(text).X; }
int TCanvas::TextHeight(const std::string& text) const { return TextExtent(text).Y; }
TPoint TCanvas::TextExtent(const std::string& text) const {
  EnsureQtApplication();
  QFontMetrics fm(ToQFont(FFont));
  if (IsSymbolFont(FFont.Name())) {
    int n = static_cast<int>(SymbolCodes(text).size());
    return {n * SymbolCellWidth(FFont), fm.height()};
  }
  QString s = Q(text);
  return {fm.horizontalAdvance(s) + FCharExtra * static_cast<int>(s.size()), fm.height()};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  EnsureQtApplication();
  QFont font = ToQFont(FFont);
  QFontMetrics fm(font);
  const bool centred = FTextAlign & TA_CENTER & ~TA_RIGHT, right = FTextAlign & TA_RIGHT;
  const bool filled = FBrush.Style != bsClear && FBrush.Color != clNone;
  // Measuring shapes the text as drawing it does: its width only where it
  // places the text or fills behind it. Its height is the font's.
  const TPoint ext{centred || right || filled ? TextExtent(text).X : 0, fm.height()};
  if (centred) x -= ext.X / 2;
  else if (right) x -= ext.X;
  if ((FTextAlign & TA_BASELINE) == TA_BASELINE) y -= fm.ascent();
  else if (FTextAlign & TA_BOTTOM) y -= ext.Y;
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    if (filled) p.fillRect(QRect(x, y, ext.X, ext.Y), ToQColor(FBrush.Color));
    if (IsSymbolFont(FFont.Name())) {
      DrawSymbolText(p, FFont, x, y, ext.Y, text);
      return;
    }
    font.setLetterSpacing(QFont::AbsoluteSpacing, FCharExtra);
    p.setFont(font);
    p.setPen(ToQColor(FFont.Color()));
    p.drawText(x, y + fm.ascent(), Q(text));
  });
}

void TCanvas::TextRect(const TRect& r, int x, int y, const std::string& text) {
  SaveDC();
  IntersectClipRect(r);
  TextOut(x, y, text);
  RestoreDC(-1);
}

void TCanvas::ExtTextOutOpaque(int x, int y, const TRect& r, const std::string& text) {
  SaveDC();
  IntersectClipRect(r);
  TBrush old = FBrush;
  FBrush = {FBkColor, bsSolid};
  FillRect(r);
  FBrush.Style = bsClear;
  if (!text.empty()) TextOut(x, y, text);
  FBrush = old;
  RestoreDC(-1);
}

std::string StripAccelerator(const std::string& text, int& underline) {
  std::string out;
  underline = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != '&' && underline < 0) underline = static_cast<int>(QString::fromStdString(out).size());
    }
    out += text[i];
  }
  return out;
}

int TCanvas::DrawText(const std::string& text, TRect& r, uint32_t flags) {
  EnsureQtApplication();
  QFont font = ToQFont(FFont);
  QFontMetrics fm(font);
  int underline = -1;
  std::string shown = text;
  if (!(flags & DT_NOPREFIX)) shown = StripAccelerator(text, underline);
  if (flags & DT_HIDEPREFIX) underline = -1;
  if (IsSymbolFont(FFont.Name())) {
    // Glyph captions: one line of square cells.
    TPoint ext = TextExtent(shown);
    if (flags & DT_CALCRECT) {
      r.Right = r.Left + ext.X;
      r.Bottom = r.Top + ext.Y;
      return ext.Y;
    }
    int x = flags & DT_CENTER ? r.Left + (r.Width() - ext.X) / 2 : flags & DT_RIGHT ? r.Right - ext.X : r.Left;
    int y = !(flags & DT_SINGLELINE) ? r.Top
            : flags & DT_VCENTER     ? r.Top + (r.Height() - ext.Y) / 2
            : flags & DT_BOTTOM      ? r.Bottom - ext.Y
                                     : r.Top;
    TRect dest = r;
    WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
      if (!(flags & DT_NOCLIP)) p.setClipRect(ToQRect(dest), Qt::IntersectClip);
      if (FBrush.Style != bsClear && FBrush.Color != clNone) p.fillRect(QRect(x, y, ext.X, ext.Y), ToQColor(FBrush.Color));
      DrawSymbolText(p, FFont, x, y, ext.Y, shown);
    });
    return ext.Y;
  }
  QString all = Q(shown);
  if (flags & DT_EXPANDTABS) {
    QString e;
    for (QChar ch : all) {
      if (ch == '\t') {
        do e += ' ';
        while (e.size() % 8);
      } else {
        e += ch;
      }
    }
    all = e;
  }
  // Lines with the offset of their first character in all.
  struct TLine {
    QString Text;
    int Start;
  };
  std::vector<TLine> lines;
  int width = r.Width();
  auto addWrapped = [&](const QString& para, int start) {
    if (!(flags & DT_WORDBREAK) || fm.horizontalAdvance(para) <= width) {
      lines.push_back({para, start});
      return;
    }
    int pos = 0;
    while (pos < para.size()) {
      int end = pos, lastBreak = -1;
      while (end < para.size()) {
        if (para[end] == ' ') lastBreak = end;
        if (fm.horizontalAdvance(para.mid(pos, end - pos + 1)) > width && end > pos) break;
        ++end;
      }
      if (end >= para.size()) {
        lines.push_back({para.mid(pos), start + pos});
        break;
      }
      int cut = lastBreak > pos ? lastBreak : end;
      if (lastBreak < 0 || lastBreak <= pos) {
        // A word longer than the width: break at the next space.
        int sp = para.indexOf(' ', end);
        cut = sp < 0 ? para.size() : sp;
      }
      lines.push_back({para.mid(pos, cut - pos), start + pos});
      pos = cut;
      while (pos < para.size() && para[pos] == ' ') ++pos;
    }
  };
  if (flags & DT_SINGLELINE) {
    QString one = all;
    one.remove('\r');
    one.replace('\n', ' ');
    lines.push_back({one, 0});
  } else {
    int start = 0;
    for (;;) {
      int nl = all.indexOf('\n', start);
      QString para = all.mid(start, nl < 0 ? -1 : nl - start);
      if (para.endsWith('\r')) para.chop(1);
      addWrapped(para, start);
      if (nl < 0) break;
      start = nl + 1;
    }
  }
  int lineHeight = fm.height();
  int height = lineHeight * static_cast<int>(lines.size());
  if (flags & DT_CALCRECT) {
    int w = 0;
    for (const TLine& l : lines) w = std::max(w, fm.horizontalAdvance(l.Text));
    r.Right = r.Left + w;
    r.Bottom = r.Top + height;
    return height;
  }
  int y = r.Top;
  if (flags & DT_SINGLELINE) {
    if (flags & DT_VCENTER) y = r.Top + (r.Height() - lineHeight) / 2;
    else if (flags & DT_BOTTOM) y = r.Bottom - lineHeight;
  }
  TRect dest = r;
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    if (!(flags & DT_NOCLIP)) p.setClipRect(ToQRect(dest), Qt::IntersectClip);
    p.setFont(font);
    p.setPen(ToQColor(FFont.Color()));
    for (const TLine& l : lines) {
      int w = fm.horizontalAdvance(l.Text);
      int x = dest.Left;
      if (flags & DT_CENTER) x = dest.Left + (dest.Width() - w) / 2;
      else if (flags & DT_RIGHT) x = dest.Right - w;
      if (FBrush.Style != bsClear && FBrush.Color != clNone)
        p.fillRect(QRect(x, y, w, lineHeight), ToQColor(FBrush.Color));
      p.drawText(x, y + fm.ascent(), l.Text);
      int u = underline - l.Start;
      if (underline >= 0 && u >= 0 && u < l.Text.size()) {
        int ux = x + fm.horizontalAdvance(l.Text.left(u));
        int uw = fm.horizontalAdvance(l.Text.mid(u, 1));
        int uy = y + fm.ascent() + std::max(1, fm.underlinePos());
        p.fillRect(QRect(ux, uy, uw, std::max(1, fm.lineWidth())), ToQColor(FFont.Color()));
      }
      y += lineHeight;
    }
  });
  return height;
}

void TCanvas::FillRect(const TRect& r) {
  if (r.IsEmpty()) return;
  QBrush b = QtBrush(FBrush);
  if (b.style() == Qt::NoBrush) return;
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) { p.fillRect(ToQRect(r), b); });
}

void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty() || FBrush.Color == clNone) return;
  QColor c = ToQColor(FBrush.Color);
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    p.fillRect(QRect(r.Left, r.Top, r.Width(), 1), c);
    p.fillRect(QRect(r.Left, r.Bottom - 1, r.Width(), 1), c);
    p.fillRect(QRect(r.Left, r.Top, 1, r.Height()), c);
    p.fillRect(QRect(r.Right - 1, r.Top, 1, r.Height()), c);
  });
}

void TCanvas::Rectangle(const TRect& r) {
  if (r.IsEmpty()) return;
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    ApplyPenMode(p, FPen.Mode);
    QBrush b = QtBrush(FBrush);
    if (b.style() != Qt::NoBrush) p.fillRect(ToQRect(r), b);
    QPen pen = QtPen(FPen);
    if (pen.style() == Qt::NoPen) return;
    int w = pen.width();
    pen.setWidth(1);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    for (int i = 0; i < w && r.Width() > 2 * i && r.Height() > 2 * i; ++i)
      p.drawRect(r.Left + i, r.Top + i, r.Width() - 1 - 2 * i, r.Height() - 1 - 2 * i);
  });
}

void TCanvas::RoundRect(const TRect& r, int cx, int cy) {
  if (r.IsEmpty()) return;
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    ApplyPenMode(p, FPen.Mode);
    p.setPen(QtPen(FPen));
    p.setBrush(QtBrush(FBrush));
    p.drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), cx / 2.0, cy / 2.0);
  });
}

void TCanvas::Ellipse(const TRect& r) {
  if (r.IsEmpty()) return;
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    ApplyPenMode(p, FPen.Mode);
    p.setPen(QtPen(FPen));
    p.setBrush(QtBrush(FBrush));
    p.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  });
}

void TCanvas::LineTo(int x, int y) {
  Polyline({FPenPos, {x, y}});
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  if (points.empty()) return;
  QPen pen = QtPen(FPen);
  if (pen.style() != Qt::NoPen && points.size() > 1) {
    WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
      ApplyPenMode(p, FPen.Mode);
      if (FPen.Width <= 1 && FPen.Style == psSolid) {
        // Exact pixels, each drawn once (so XOR lines stay reversible): a
        // level or upright segment as a rectangle one pixel thick, the
        // others pixel by pixel.
        QPolygon pixels;
        for (size_t i = 1; i < points.size(); ++i) {
          const TPoint a = points[i - 1], b = points[i];
          if (a.Y == b.Y && a.X != b.X)
            p.fillRect(a.X < b.X ? QRect(a.X, a.Y, b.X - a.X, 1) : QRect(b.X + 1, a.Y, a.X - b.X, 1), pen.color());
          else if (a.X == b.X && a.Y != b.Y)
            p.fillRect(a.Y < b.Y ? QRect(a.X, a.Y, 1, b.Y - a.Y) : QRect(a.X, b.Y + 1, 1, a.Y - b.Y), pen.color());
          else
            pixels << LinePixels(a, b);
        }
        if (!pixels.isEmpty()) {
          p.setPen(pen);
          p.drawPoints(pixels);
        }
      } else {
        QPolygon poly;
        for (TPoint pt : points) poly << QPoint(pt.X, pt.Y);
        p.setPen(pen);
        p.drawPolyline(poly);
      }
    });
  }
  FPenPos = points.back();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() < 2) return;
  QPolygon poly;
  for (TPoint pt : points) poly << QPoint(pt.X, pt.Y);
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    ApplyPenMode(p, FPen.Mode);
    p.setPen(QtPen(FPen));
    p.setBrush(QtBrush(FBrush));
    p.drawPolygon(poly);
  });
}

void TCanvas::DrawFocusRect(const TRect& r) {
  if (r.IsEmpty()) return;
  // Dotted, XOR: drawing it twice restores the pixels.
  QPolygon dots;
  for (int x = r.Left; x < r.Right; x += 2) dots << QPoint(x, r.Top) << QPoint(x, r.Bottom - 1);
  for (int y = r.Top + 2; y < r.Bottom - 1; y += 2) dots << QPoint(r.Left, y) << QPoint(r.Right - 1, y);
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setPen(QColor(255, 255, 255));
    p.drawPoints(dots);
  });
}

void TCanvas::DrawEdge(TRect& r, uint32_t edge, uint32_t flags) {
  TRect rc = r;
  auto ring = [&](TColor topLeft, TColor bottomRight) {
    WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
      QColor tl = ToQColor(topLeft), br = ToQColor(bottomRight);
      if (flags & BF_TOP) p.fillRect(QRect(rc.Left, rc.Top, rc.Width(), 1), tl);
      if (flags & BF_LEFT) p.fillRect(QRect(rc.Left, rc.Top, 1, rc.Height()), tl);
      if (flags & BF_BOTTOM) p.fillRect(QRect(rc.Left, rc.Bottom - 1, rc.Width(), 1), br);
      if (flags & BF_RIGHT) p.fillRect(QRect(rc.Right - 1, rc.Top, 1, rc.Height()), br);
    });
    if (flags & BF_TOP) ++rc.Top;
    if (flags & BF_LEFT) ++rc.Left;
    if (flags & BF_BOTTOM) --rc.Bottom;
    if (flags & BF_RIGHT) --rc.Right;
  };
  if (edge & BDR_RAISEDOUTER) ring(cl3DLight, cl3DDkShadow);
  else if (edge & BDR_SUNKENOUTER) ring(clBtnShadow, clBtnHighlight);
  if (edge & BDR_RAISEDINNER) ring(clBtnHighlight, clBtnShadow);
  else if (edge & BDR_SUNKENINNER) ring(cl3DDkShadow, cl3DLight);
  if (flags & BF_MIDDLE && !rc.IsEmpty())
    WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) { p.fillRect(ToQRect(rc), ToQColor(clBtnFace)); });
  if (flags & BF_ADJUST) r = rc;
}

void TCanvas::DrawSizeGrip(const TRect& r) {
  int size = std::min(r.Width(), r.Height());
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    for (int d = 3; d < size; d += 4) {
      p.setPen(ToQColor(clBtnHighlight));
      p.drawLine(r.Right - d - 1, r.Bottom - 1, r.Right - 1, r.Bottom - d - 1);
      p.setPen(ToQColor(clBtnShadow));
      p.drawLine(r.Right - d, r.Bottom - 1, r.Right - 1, r.Bottom - d);
      p.drawLine(r.Right - d + 1, r.Bottom - 1, r.Right - 1, r.Bottom - d + 1);
    }
  });
}

TColor TCanvas::Pixel(int x, int y) const {
  const QImage* img = CanvasImage(const_cast<TCanvas&>(*this));
  if (!img) return clNone;
  QPoint pt(x + FOrigin.X, y + FOrigin.Y);
  if (!img->rect().contains(pt)) return clNone;
  return FromQColor(img->pixelColor(pt));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) { p.fillRect(QRect(x, y, 1, 1), ToQColor(color)); });
}

const QImage* CanvasImage(TCanvas& canvas) {
  if (!canvas.Bitmap()) return nullptr;
  TBitmapImpl& impl = canvas.Bitmap()->Impl();
  impl.End();
  return &impl.Image;
}

void TCanvas::Draw(int x, int y, const TGraphic& graphic) {
  StretchDraw(Bounds(x, y, graphic.Width(), graphic.Height()), graphic);
}
void TCanvas::StretchDraw(const TRect& r, const TGraphic& graphic) {
  if (!graphic.Empty()) graphic.DrawOn(*this, r);
}

void TCanvas::StretchBlt(int x, int y, int w, int h, TCanvas& source, int sx, int sy, int sw, int sh) {
  if (w == 0 || h == 0 || sw <= 0 || sh <= 0) return;
  const QImage* img = CanvasImage(source);
  if (!img) return;
  QImage part = img->copy(sx + source.FOrigin.X, sy + source.FOrigin.Y, sw, sh);
  if (&source == this) part.detach();
  WithPainter(*this, FOrigin, FImpl->Clip, [&](QPainter& p) {
    QImage scaled = part.mirrored(w < 0, h < 0).scaled(std::abs(w), std::abs(h), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    p.drawImage(QPoint(std::min(x, x + w), std::min(y, y + h)), scaled);
  });
}
void TCanvas::BitBlt(int x, int y, int w, int h, TCanvas& source, int sx, int sy) {
  StretchBlt(x, y, w, h, source, sx, sy, w, h);
}
void TCanvas::CopyRect(const TRect& dest, TCanvas& source, const TRect& s) {
  StretchBlt(dest.Left, dest.Top, dest.Width(), dest.Height(), source, s.Left, s.Top, s.Width(), s.Height());
}

bool TCanvas::GetClipRgn(TRegion& region) const {
  if (!FImpl->Clip) return false;
  region.Data().Region = *FImpl->Clip;
  return true;
}
void TCanvas::SelectClipRgn(const TRegion* region) {
  if (region) FImpl->Clip = region->Data().Region;
  else FImpl->Clip.reset();
}

// The whole surface in device co-ordinates.
static QRegion SurfaceRegion(const TCanvas& c) {
  if (c.Bitmap()) return QRegion(c.Bitmap()->Impl().Image.rect());
  if (c.Painter() && c.Painter()->Painter) {
    QPainter* p = c.Painter()->Painter;
    QRect r = p->hasClipping() ? p->clipBoundingRect().toAlignedRect() : p->viewport();
    return QRegion(r);
  }
  return QRegion();
}

void TCanvas::ExcludeClipRect(const TRect& r) {
  QRegion base = FImpl->Clip ? *FImpl->Clip : SurfaceRegion(*this);
  FImpl->Clip = base.subtracted(QRegion(ToQRect(r).translated(FOrigin.X, FOrigin.Y)));
}
void TCanvas::IntersectClipRect(const TRect& r) {
  QRegion base = FImpl->Clip ? *FImpl->Clip : SurfaceRegion(*this);
  FImpl->Clip = base.intersected(QRegion(ToQRect(r).translated(FOrigin.X, FOrigin.Y)));
}
TRect TCanvas::ClipRect() const {
  QRegion reg = FImpl->Clip ? *FImpl->Clip : SurfaceRegion(*this);
  if (FImpl->Clip) reg = reg.intersected(SurfaceRegion(*this));
  return FromQRect(reg.boundingRect().translated(-FOrigin.X, -FOrigin.Y));
}

int TCanvas::SaveDC() {
  auto s = std::make_unique<TCanvasState>();
  s->Font.Assign(&FFont);
  s->Brush = FBrush;
  s->Pen = FPen;
  s->BkColor = FBkColor;
  s->TextAlign = FTextAlign;
  s->CharExtra = FCharExtra;
  s->Origin = FOrigin;
  s->Clip = FImpl->Clip;
  FImpl->Saved.push_back(std::move(s));
  return static_cast<int>(FImpl->Saved.size());
}
bool TCanvas::RestoreDC(int level) {
  int n = static_cast<int>(FImpl->Saved.size());
  if (level < 0) level = n + 1 + level;
  if (level < 1 || level > n) return false;
  TCanvasState& s = *FImpl->Saved[level - 1];
  FFont.Assign(&s.Font);
  FBrush = s.Brush;
  FPen = s.Pen;
  FBkColor = s.BkColor;
  FTextAlign = s.TextAlign;
  FCharExtra = s.CharExtra;
  FOrigin = s.Origin;
  FImpl->Clip = s.Clip;
  FImpl->Saved.resize(level - 1);
  return true;
}
TPoint TCanvas::SetViewportOrg(int x, int y) {
  TPoint old = FOrigin;
  FOrigin = {x, y};
  return old;
}
TPoint TCanvas::MoveViewportOrg(int dx, int dy) { return SetViewportOrg(FOrigin.X + dx, FOrigin.Y + dy); }

// ---- pictures ---------------------------------------------------------------

TAV_DEFINE_PERSISTENT(TGraphic, TPersistent, m) {}
TGraphic::TGraphic() = default;
TGraphic::~TGraphic() = default;
void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}
void TGraphic::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(f);
}
void TGraphic::SaveToFile(const std::string& fileName) const {
  TFileStream f(fileName, fmCreate);
  SaveToStream(f);
}

static std::string ReadRest(TStream& stream) {
  std::string data;
  char buf[65536];
  for (;;) {
    int64_t n = stream.Read(buf, sizeof buf);
    if (n <= 0) break;
    data.append(buf, static_cast<size_t>(n));
  }
  return data;
}

static void WriteImage(const QImage& img, TStream& stream, const char* format) {
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  if (!img.isNull() && !img.save(&buf, format)) throw EInvalidGraphic("Impossible d'enregistrer l'image");
  stream.WriteBuffer(bytes.constData(), bytes.size());
}

TAV_DEFINE_CLASS(TBitmap, TGraphic, m) {}
TAV_DEFINE_CLASS(TPngImage, TBitmap, m) {}
TAV_DEFINE_CLASS(TJPEGImage, TBitmap, m) {}

TBitmap::TBitmap() : FImpl(std::make_unique<TBitmapImpl>()) {}
TBitmap::TBitmap(int width, int height) : TBitmap() { SetSize(width, height); }
TBitmap::~TBitmap() { FImpl->End(); }
int TBitmap::Width() const { return FImpl->Image.width(); }
int TBitmap::Height() const { return FImpl->Image.height(); }

static QImage::Format QtFormat(TPixelFormat pf) { return pf == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32; }

void TBitmap::SetSize(int w, int h) {
  w = std::max(0, w);
  h = std::max(0, h);
  if (w == Width() && h == Height()) return;
  FImpl->End();
  QImage img;
  if (w > 0 && h > 0) {
    img = QImage(w, h, QtFormat(FPixelFormat));
    img.fill(Qt::white);
    if (!FImpl->Image.isNull()) {
      QPainter p(&img);
      p.drawImage(0, 0, FImpl->Image);
    }
  }
  FImpl->Image = img;
  Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
  if (value == FPixelFormat) return;
  FImpl->End();
  FPixelFormat = value;
  if (!FImpl->Image.isNull()) FImpl->Image = FImpl->Image.convertToFormat(QtFormat(value));
  Changed();
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) {
    FCanvas = std::make_unique<TCanvas>();
    FCanvas->BindBitmap(this);
  }
  return *FCanvas;
}

TColor TBitmap::TransparentColor() const {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (FImpl->Image.isNull()) return clDefault;
  FImpl->End();
  return FromQColor(FImpl->Image.pixelColor(0, Height() - 1));
}
void TBitmap::SetTransparentColor(TColor value) {
  FTransparentColor = value;
  FTransparentMode = value == clDefault ? tmAuto : tmFixed;
}

uint8_t* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= Height()) throw EInvalidGraphic("Indice de ligne hors limites");
  FImpl->End();
  return FImpl->Image.scanLine(y);
}

void TBitmap::LoadFromStream(TStream& stream) {
  std::string data = ReadRest(stream);
  QImage img;
  if (data.empty()) {
    FImpl->End();
    FImpl->Image = QImage();
    Changed();
    return;
  }
  if (!img.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size())))
    throw EInvalidGraphic("Format d'image non valide");
  FImpl->End();
  if (img.hasAlphaChannel()) {
    // Transparent pixels become the background white.
    QImage flat(img.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter p(&flat);
    p.drawImage(0, 0, img);
    p.end();
    img = flat;
  }
  FImpl->Image = img.convertToFormat(QtFormat(FPixelFormat));
  Changed();
}

void TBitmap::SaveToStream(TStream& stream) const {
  FImpl->End();
  WriteImage(FImpl->Image, stream, "BMP");
}
void TPngImage::SaveToStream(TStream& stream) const {
  Impl().End();
  WriteImage(Impl().Image, stream, "PNG");
}
void TJPEGImage::SaveToStream(TStream& stream) const {
  Impl().End();
  WriteImage(Impl().Image, stream, "JPEG");
}

void TBitmap::SaveToFileAs(const std::string& fileName) const {
  std::string ext = LowerAscii(fileName.substr(fileName.find_last_of('.') == std::string::npos ? fileName.size() : fileName.find_last_of('.')));
  const char* format = ext == ".png" ? "PNG" : (ext == ".jpg" || ext == ".jpeg") ? "JPEG" : "BMP";
  FImpl->End();
  TFileStream f(fileName, fmCreate);
  WriteImage(FImpl->Image, f, format);
}

void TBitmap::Assign(const TPersistent* source) {
  if (auto* b = dynamic_cast<const TBitmap*>(source)) {
    if (b == this) return;
    b->FImpl->End();
    FImpl->End();
    FPixelFormat = b->FPixelFormat;
    FImpl->Image = b->FImpl->Image.copy();
    FTransparent = b->FTransparent;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    Changed();
    return;
  }
  if (auto* pic = dynamic_cast<const TPicture*>(source)) {
    if (auto* g = dynamic_cast<const TBitmap*>(pic->Graphic())) return Assign(g);
    FImpl->End();
    FImpl->Image = QImage();
    Changed();
    return;
  }
  TGraphic::Assign(source);
}

void TBitmap::DrawOn(TCanvas& canvas, const TRect& r) const {
  if (&canvas == FCanvas.get() || r.IsEmpty()) return;
  FImpl->End();
  QImage img = FImpl->Image;
  if (FTransparent) {
    img = img.convertToFormat(QImage::Format_ARGB32);
    QRgb key = ToQColor(TransparentColor()).rgb();
    for (int y = 0; y < img.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < img.width(); ++x)
        if ((line[x] | 0xFF000000u) == (key | 0xFF000000u)) line[x] = 0;
    }
  }
  TRegion clip;
  bool hasClip = canvas.GetClipRgn(clip);
  std::optional<QRegion> q;
  if (hasClip) q = clip.Data().Region;
  WithPainter(canvas, canvas.ViewportOrg(), q,
              [&](QPainter& p) { p.drawImage(ToQRect(r), img); });
}

TAV_DEFINE_CLASS(TPicture, TPersistent, m) {}
TPicture::TPicture() = default;
TPicture::~TPicture() = default;

std::string GraphicClassOfData(std::string_view d) {
  if (d.size() >= 2 && d[0] == 'B' && d[1] == 'M') return "TBitmap";
  if (d.size() >= 8 && d.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "TPngImage";
  if (d.size() >= 3 && static_cast<uint8_t>(d[0]) == 0xFF && static_cast<uint8_t>(d[1]) == 0xD8) return "TJPEGImage";
  return {};
}

std::unique_ptr<TGraphic> NewGraphicOfClass(const std::string& className) {
  if (className == "TBitmap") return std::make_unique<TBitmap>();
  if (className == "TPngImage" || className == "TPNGObject") return std::make_unique<TPngImage>();
  if (className == "TJPEGImage") return std::make_unique<TJPEGImage>();
  return nullptr;
}

void TPicture::SetGraphic(const TGraphic* value) {
  if (!value) {
    FGraphic.reset();
  } else {
    std::unique_ptr<TGraphic> g = NewGraphicOfClass(value->ClassType().ClassName());
    if (!g) g = std::make_unique<TBitmap>();
    g->Assign(value);
    FGraphic = std::move(g);
  }
  if (OnChange) OnChange(this);
}

TBitmap& TPicture::Bitmap() {
  auto* b = dynamic_cast<TBitmap*>(FGraphic.get());
  if (!b || b->ClassType().ClassName() != "TBitmap") {
    auto nb = std::make_unique<TBitmap>();
    if (b) nb->Assign(b);
    FGraphic = std::move(nb);
  }
  return static_cast<TBitmap&>(*FGraphic);
}

void TPicture::LoadFromStream(TStream& stream) {
  std::string data = ReadRest(stream);
  std::unique_ptr<TGraphic> g = NewGraphicOfClass(GraphicClassOfData(data));
  if (!g) throw EInvalidGraphic("Format d'image inconnu");
  TStringStream s(data);
  g->LoadFromStream(s);
  FGraphic = std::move(g);
  if (OnChange) OnChange(this);
}
void TPicture::LoadFromFile(const std::string& fileName) {
  TFileStream f(fileName, fmOpenRead | fmShareDenyNone);
  LoadFromStream(f);
}
void TPicture::SaveToFile(const std::string& fileName) const {
  if (FGraphic) FGraphic->SaveToFile(fileName);
}
void TPicture::Assign(const TPersistent* source) {
  if (auto* p = dynamic_cast<const TPicture*>(source)) return SetGraphic(p->Graphic());
  if (auto* g = dynamic_cast<const TGraphic*>(source)) return SetGraphic(g);
  if (!source) return SetGraphic(nullptr);
  TPersistent::Assign(source);
}
