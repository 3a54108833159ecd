// The pictures the layer draws itself: the glyphs of the symbol faces that
// captions use as icons, and the system's arrow bitmaps.
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include "platform/gui/Forms.h"
#include "platform/gui/GraphicsQt.h"

// ---- symbol faces ---------------------------------------------------------------

namespace {

enum class TFace { Wingdings, Wingdings3, Webdings, Marlett, Symbol };

TFace FaceOf(const std::string& name) {
  std::string n;
  for (char c : name) n += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (n == "wingdings 3") return TFace::Wingdings3;
  if (n.rfind("wingdings", 0) == 0) return TFace::Wingdings;
  if (n == "webdings") return TFace::Webdings;
  if (n == "marlett") return TFace::Marlett;
  return TFace::Symbol;
}

enum class TGlyph { None, Left, Right, Up, Down, Bullet, Dot, Square, ArrowRight, Cross, Check, Pencil, Swatch };

TGlyph GlyphOf(TFace face, uint32_t code) {
  switch (face) {
    case TFace::Marlett:
    case TFace::Webdings:
      switch (code) {
        case '3': return TGlyph::Left;
        case '4': return TGlyph::Right;
        case '5': return TGlyph::Up;
        case '6': return TGlyph::Down;
        case 'r': return TGlyph::Cross;
        case 'a': return TGlyph::Check;
        case 'h': return TGlyph::Bullet;
        case '>': return face == TFace::Webdings ? TGlyph::Pencil : TGlyph::None;
        case '1': return face == TFace::Webdings ? TGlyph::Swatch : TGlyph::None;
        default: return TGlyph::None;
      }
    case TFace::Wingdings:
      switch (code) {
        case 159: return TGlyph::Dot;
        case 'l': return TGlyph::Bullet;
        case 'n': return TGlyph::Square;
        case 240: return TGlyph::ArrowRight;
        case 251: return TGlyph::Cross;
        case 252: return TGlyph::Check;
        default: return TGlyph::None;
      }
    case TFace::Wingdings3:
      switch (code) {
        case 129: return TGlyph::Up;
        case 130: return TGlyph::Down;
        case 't': return TGlyph::Left;
        case 'u': return TGlyph::Right;
        default: return TGlyph::None;
      }
    default:
      return TGlyph::None;
  }
}

// Triangle pointing to a side, centred in the cell, base about half the cell.
QPolygon Triangle(const QRect& cell, TGlyph g) {
  int s = std::max(2, cell.width() / 4);  // half the base
  int cx = cell.center().x(), cy = cell.center().y();
  switch (g) {
    case TGlyph::Left: return QPolygon({QPoint(cx - s / 2, cy), QPoint(cx + s / 2, cy - s), QPoint(cx + s / 2, cy + s)});
    case TGlyph::Right: return QPolygon({QPoint(cx + s / 2, cy), QPoint(cx - s / 2, cy - s), QPoint(cx - s / 2, cy + s)});
    case TGlyph::Up: return QPolygon({QPoint(cx, cy - s / 2), QPoint(cx - s, cy + s / 2), QPoint(cx + s, cy + s / 2)});
    default: return QPolygon({QPoint(cx, cy + s / 2), QPoint(cx - s, cy - s / 2), QPoint(cx + s, cy - s / 2)});
  }
}

void DrawGlyph(QPainter& p, TGlyph g, const QRect& cell, const QColor& color) {
  int w = cell.width();
  QPoint c = cell.center();
  p.save();
  p.setPen(Qt::NoPen);
  p.setBrush(color);
  switch (g) {
    case TGlyph::Left:
    case TGlyph::Right:
    case TGlyph::Up:
    case TGlyph::Down:
      p.drawPolygon(Triangle(cell, g));
      break;
    case TGlyph::Dot: {  // the password dot: a small disc
      int r = std::max(2, w / 5);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.drawEllipse(c, r, r);
      break;
    }
    case TGlyph::Bullet: {
      int r = std::max(2, w / 3);
      p.setRenderHint(QPainter::Antialiasing, true);
      p.drawEllipse(c, r, r);
      break;
    }
    case TGlyph::Square: {
      int s = std::max(2, w * 2 / 3);
      p.drawRect(QRect(c.x() - s / 2, c.y() - s / 2, s, s));
      break;
    }
    case TGlyph::ArrowRight: {
      int s = std::max(3, w / 3);
      QPolygon arrow({QPoint(c.x() - s, c.y() - s / 3), QPoint(c.x(), c.y() - s / 3), QPoint(c.x(), c.y() - s),
                      QPoint(c.x() + s, c.y()), QPoint(c.x(), c.y() + s), QPoint(c.x(), c.y() + s / 3),
                      QPoint(c.x() - s, c.y() + s / 3)});
      p.drawPolygon(arrow);
      break;
    }
    case TGlyph::Cross:
    case TGlyph::Check:
    case TGlyph::Pencil: {
      int s = std::max(2, w / 3);
      QPen pen(color, std::max(1, w / 8));
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      if (g == TGlyph::Cross) {
        p.drawLine(c.x() - s, c.y() - s, c.x() + s, c.y() + s);
        p.drawLine(c.x() - s, c.y() + s, c.x() + s, c.y() - s);
      } else if (g == TGlyph::Check) {
        p.drawPolyline(QPolygon({QPoint(c.x() - s, c.y()), QPoint(c.x() - s / 3, c.y() + s * 2 / 3), QPoint(c.x() + s, c.y() - s)}));
      } else {
        pen.setWidth(std::max(2, w / 5));
        p.setPen(pen);
        p.drawLine(c.x() - s, c.y() + s, c.x() + s, c.y() - s);
      }
      break;
    }
    case TGlyph::Swatch: {
      int s = std::max(2, w / 3);
      p.setPen(QPen(color, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(c.x() - s, c.y() - s, 2 * s, 2 * s));
      p.setBrush(color);
      p.drawRect(QRect(c.x() - s + 2, c.y() - s + 2, 2 * s - 3, 2 * s - 3));
      break;
    }
    case TGlyph::None: {  // a code without picture: an empty box
      int s = std::max(2, w / 3);
      p.setPen(QPen(color, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(c.x() - s / 2, c.y() - s, s, 2 * s));
      break;
    }
  }
  p.restore();
}

}  // namespace

std::vector<uint32_t> SymbolCodes(const std::string& text) {
  std::vector<uint32_t> out;
  for (size_t i = 0; i < text.size();) {
    auto b = static_cast<unsigned char>(text[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    uint32_t cp = b;
    bool ok = len > 0 && i + len <= text.size();
    if (ok && len > 1) {
      cp = b & (0x7F >> len);
      for (int k = 1; k < len; ++k) {
        auto cb = static_cast<unsigned char>(text[i + k]);
        if ((cb & 0xC0) != 0x80) ok = false;
        cp = (cp << 6) | (cb & 0x3F);
      }
    }
    if (!ok) {  // a byte of a one-byte symbol code
      out.push_back(b);
      ++i;
      continue;
    }
    if (cp >= 0xF000 && cp <= 0xF0FF) cp -= 0xF000;  // the symbol faces' private range
    out.push_back(cp);
    i += len;
  }
  return out;
}

int SymbolCellWidth(const TFont& font) { return std::max(1, -font.Height()); }

void DrawSymbolText(QPainter& p, const TFont& font, int x, int y, int lineHeight, const std::string& text) {
  TFace face = FaceOf(font.Name());
  int w = SymbolCellWidth(font);
  QColor color = ToQColor(font.Color());
  // Cells are square, centred on the line.
  int top = y + (lineHeight - w) / 2;
  for (uint32_t code : SymbolCodes(text)) {
    if (code != ' ') DrawGlyph(p, GlyphOf(face, code), QRect(x, top, w, w), color);
    x += w;
  }
}

// ---- system bitmaps -------------------------------------------------------------

bool LoadSystemBitmap(int Id, TBitmap& Bitmap) {
  TGlyph dir;
  enum { Normal, Pressed, Inactive } state = Normal;
  switch (Id) {
    case OBM_LFARROW: dir = TGlyph::Left; break;
    case OBM_LFARROWD: dir = TGlyph::Left, state = Pressed; break;
    case OBM_LFARROWI: dir = TGlyph::Left, state = Inactive; break;
    case OBM_RGARROW: dir = TGlyph::Right; break;
    case OBM_RGARROWD: dir = TGlyph::Right, state = Pressed; break;
    case OBM_RGARROWI: dir = TGlyph::Right, state = Inactive; break;
    case OBM_UPARROW: dir = TGlyph::Up; break;
    case OBM_UPARROWD: dir = TGlyph::Up, state = Pressed; break;
    case OBM_UPARROWI: dir = TGlyph::Up, state = Inactive; break;
    case OBM_DNARROW:
    case OBM_COMBO: dir = TGlyph::Down; break;
    case OBM_DNARROWD: dir = TGlyph::Down, state = Pressed; break;
    case OBM_DNARROWI: dir = TGlyph::Down, state = Inactive; break;
    default: return false;
  }
  int w = GetSystemMetrics(SM_CXVSCROLL), h = GetSystemMetrics(SM_CYHSCROLL);
  Bitmap.SetSize(w, h);
  TCanvas& c = Bitmap.Canvas();
  c.Brush() = {clBtnFace, bsSolid};
  c.FillRect(Rect(0, 0, w, h));
  TRect r = Rect(0, 0, w, h);
  if (state == Pressed) {
    c.Brush().Color = clBtnShadow;
    c.FrameRect(r);
  } else {
    c.DrawEdge(r, EDGE_RAISED, BF_RECT);
  }
  Bitmap.Impl().End();
  QPainter p(&Bitmap.Impl().Image);
  QRect cell(0, 0, w, h);
  if (state == Pressed) cell.translate(1, 1);
  if (state == Inactive) {
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(clBtnHighlight));
    p.drawPolygon(Triangle(cell.translated(1, 1), dir));
    p.setBrush(ToQColor(clBtnShadow));
  } else {
    p.setPen(Qt::NoPen);
    p.setBrush(ToQColor(clBtnText));
  }
  p.drawPolygon(Triangle(cell, dir));
  return true;
}
