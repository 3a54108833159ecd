#include "platform/gui/ScreenCopy.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"

bool CopyFromScreen(TBitmap& Dest, const TRect& ScreenRect) {
  Application->Initialize();
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen || ScreenRect.IsEmpty()) return false;
  QApplication::processEvents();
  QPixmap grab = screen->grabWindow(0, ScreenRect.Left, ScreenRect.Top, ScreenRect.Width(), ScreenRect.Height());
  if (grab.isNull()) return false;
  QImage img = grab.toImage();
  // The grab may be cut at the screen's edges: the rest stays black.
  Dest.SetSize(ScreenRect.Width(), ScreenRect.Height());
  TBitmapImpl& impl = Dest.Impl();
  impl.End();
  impl.Image.fill(Qt::black);
  QPainter p(&impl.Image);
  p.drawImage(0, 0, img);
  return true;
}

void PaintControlTo(TWinControl* Control, TBitmap& Dest) {
  if (!Control || Dest.Empty()) return;
  QWidget* w = WidgetOf(Control);
  TBitmapImpl& impl = Dest.Impl();
  impl.End();
  w->ensurePolished();
  w->render(&impl.Image, QPoint(0, 0), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

struct TScreenCanvasImpl {
  std::unique_ptr<QLabel> Window;
};

TScreenCanvas::TScreenCanvas() : FImpl(std::make_unique<TScreenCanvasImpl>()) {}
TScreenCanvas::~TScreenCanvas() = default;

void TScreenCanvas::Draw(TPoint ScreenPos, const TBitmap& Picture) {
  Application->Initialize();
  if (!FImpl->Window) {
    FImpl->Window = std::make_unique<QLabel>();
    FImpl->Window->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                                  Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    FImpl->Window->setAttribute(Qt::WA_ShowWithoutActivating);
    FImpl->Window->setContentsMargins(0, 0, 0, 0);
  }
  Picture.Impl().End();
  QLabel& w = *FImpl->Window;
  w.setPixmap(QPixmap::fromImage(Picture.Impl().Image));
  w.setGeometry(ScreenPos.X, ScreenPos.Y, Picture.Width(), Picture.Height());
  w.show();
  w.repaint();
  QApplication::processEvents();
}
