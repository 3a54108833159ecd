#include "platform/gui/DesignOverlay.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <algorithm>

#include "platform/gui/ControlsQt.h"

namespace {
// The layer's widget: above every child of the surface, transparent for
// the mouse, painting only the outlines.
class TOverlayWidget : public QWidget {
public:
  TOverlayWidget(QWidget* parent, const std::vector<TOutline>& outlines) : QWidget(parent), FOutlines(outlines) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
  }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    for (const TOutline& o : FOutlines) {
      QPen pen;
      switch (o.Style) {
        case osDrag:
          pen = QPen(QColor(128, 128, 128), 2, Qt::SolidLine);
          break;
        case osBand:
          pen = QPen(QColor(255, 255, 255), 1, Qt::DotLine);
          break;
        case osLine:
          pen = QPen(QColor(0, 0, 0), 1, Qt::SolidLine);
          break;
      }
      pen.setJoinStyle(Qt::MiterJoin);
      // The band inverts what lies under it, as a white exclusive-or pen
      // does: it shows on light and dark alike.
      p.setCompositionMode(o.Style == osBand ? QPainter::CompositionMode_Difference
                                             : QPainter::CompositionMode_SourceOver);
      p.setPen(pen);
      p.setBrush(Qt::NoBrush);
      // The pen lies inside the rectangle, as the platform's rectangles draw.
      const int w = pen.width();
      QRectF r(o.Rect.Left + w / 2.0, o.Rect.Top + w / 2.0, o.Rect.Width() - w, o.Rect.Height() - w);
      if (o.Rect.Width() <= w || o.Rect.Height() <= w)
        p.fillRect(QRect(o.Rect.Left, o.Rect.Top, std::max(o.Rect.Width(), 1), std::max(o.Rect.Height(), 1)),
                   pen.color());
      else
        p.drawRect(r);
    }
  }

private:
  const std::vector<TOutline>& FOutlines;
};
}  // namespace

struct TDesignOverlayImpl {
  QPointer<QWidget> Widget;
};

TDesignOverlay::TDesignOverlay(TWinControl* Surface)
    : TComponent(nullptr), FSurface(Surface), FImpl(std::make_unique<TDesignOverlayImpl>()) {
  if (FSurface) FSurface->FreeNotification(this);
}

TDesignOverlay::~TDesignOverlay() {
  Destroying();
  if (FImpl->Widget) delete FImpl->Widget.data();
}

void TDesignOverlay::DrawOutline(const TRect& Rect, TOutlineStyle Style) {
  TOutline o{Rect, Style};
  auto it = std::find(FOutlines.begin(), FOutlines.end(), o);
  if (it != FOutlines.end())
    FOutlines.erase(it);
  else
    FOutlines.push_back(o);
  Update();
}

void TDesignOverlay::Clear() {
  if (FOutlines.empty()) return;
  FOutlines.clear();
  Update();
}

void TDesignOverlay::Update() {
  if (!FSurface) return;
  if (FOutlines.empty()) {
    if (FImpl->Widget) FImpl->Widget->hide();
    return;
  }
  QWidget* surface = WidgetOf(FSurface);
  if (!FImpl->Widget || FImpl->Widget->parentWidget() != surface) {
    if (FImpl->Widget) delete FImpl->Widget.data();
    FImpl->Widget = new TOverlayWidget(surface, FOutlines);
  }
  // Over the client area, above the windows of every child made since.
  TWinControl::TMargins m = FSurface->NonClientMargins();
  TRect cr = FSurface->ClientRect();
  FImpl->Widget->setGeometry(m.Left, m.Top, cr.Width(), cr.Height());
  FImpl->Widget->raise();
  FImpl->Widget->show();
  FImpl->Widget->update();
}

void TDesignOverlay::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FSurface) {
    // The surface's window takes the layer's widget with it.
    FSurface = nullptr;
    FOutlines.clear();
  }
}

// ---- marks ----------------------------------------------------------------------

TRect CornerMarkRect(const TRect& R, int Corner) {
  const int s = 5;
  int x = Corner == 1 || Corner == 3 ? R.Right - s : R.Left;
  int y = Corner >= 2 ? R.Bottom - s : R.Top;
  return Bounds(x, y, s, s);
}

void DrawCornerMarks(TCanvas& Canvas, const TRect& Rect) {
  TColor saved = Canvas.BrushColor();
  TBrushStyle style = Canvas.Brush().Style;
  Canvas.Brush().Style = bsSolid;
  Canvas.SetBrushColor(RGB(0, 0, 128));
  for (int corner = 0; corner < 4; ++corner) Canvas.FillRect(CornerMarkRect(Rect, corner));
  Canvas.SetBrushColor(saved);
  Canvas.Brush().Style = style;
}

void DrawTabOrderLabel(TCanvas& Canvas, int TabOrder, const TFont& Font) {
  TFont saved;
  saved.Assign(&Canvas.Font());
  TColor brush = Canvas.BrushColor();
  TBrushStyle style = Canvas.Brush().Style;
  Canvas.SetFont(Font);
  Canvas.Brush().Style = bsSolid;
  Canvas.SetBrushColor(clRed);
  Canvas.TextOut(0, 0, " " + std::to_string(TabOrder) + " ");
  Canvas.SetFont(saved);
  Canvas.SetBrushColor(brush);
  Canvas.Brush().Style = style;
}

void DrawDataMark(TCanvas& Canvas, const TFont& Font) {
  TFont saved;
  saved.Assign(&Canvas.Font());
  Canvas.SetFont(Font);
  TPoint size = Canvas.TextExtent("   ");
  Canvas.SetFont(saved);
  TColor brush = Canvas.BrushColor();
  TBrushStyle style = Canvas.Brush().Style;
  Canvas.Brush().Style = bsSolid;
  Canvas.SetBrushColor(clRed);
  Canvas.FillRect(Bounds(0, 0, size.X, size.Y));
  Canvas.SetBrushColor(brush);
  Canvas.Brush().Style = style;
}
