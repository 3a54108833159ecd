// The notification-area icon over QSystemTrayIcon: its two pictures are
// drawn here, any mouse button pressed on it opens its menu.
#include "platform/gui/TrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QSystemTrayIcon>
#include <vector>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Forms.h"

namespace {
QIcon DrawPicture(TTrayIcon::TPicture Picture) {
  QPixmap pix(32, 32);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(QColor(40, 40, 40), 2));
  p.setBrush(Picture == TTrayIcon::tpBusy ? QColor(46, 160, 67) : QColor(150, 150, 150));
  p.drawRoundedRect(QRectF(2, 2, 28, 28), 6, 6);
  p.setPen(Qt::white);
  QFont f = p.font();
  f.setBold(true);
  f.setPixelSize(20);
  p.setFont(f);
  p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("T"));
  return QIcon(pix);
}

QString HintText(const std::string& Text) {
  QString s = QString::fromStdString(Text);
  s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s;
}
}  // namespace

struct TTrayIcon::Impl {
  std::unique_ptr<QSystemTrayIcon> Icon;
  std::unique_ptr<QMenu> Menu;
  std::vector<QAction*> Items;
  std::vector<std::function<void()>> Clicks;
  std::string Hint;
  TPicture Picture = tpIdle;
  bool Visible = false;
};

TTrayIcon::TTrayIcon() : FImpl(std::make_unique<Impl>()) {
  EnsureQtApplication();
  FImpl->Icon = std::make_unique<QSystemTrayIcon>(DrawPicture(tpIdle));
  FImpl->Menu = std::make_unique<QMenu>();
  QObject::connect(FImpl->Menu.get(), &QMenu::aboutToShow, FImpl->Menu.get(), [this] {
    try {
      if (OnMouseDown) OnMouseDown();
    } catch (...) {
      Application->HandleException(Application);
    }
  });
  // Right click opens the context menu by itself; the other buttons too.
  FImpl->Icon->setContextMenu(FImpl->Menu.get());
  QObject::connect(FImpl->Icon.get(), &QSystemTrayIcon::activated, FImpl->Icon.get(),
                   [this](QSystemTrayIcon::ActivationReason Reason) {
                     if (Reason != QSystemTrayIcon::Context) MouseDown();
                   });
}

TTrayIcon::~TTrayIcon() {
  if (FImpl->Icon) FImpl->Icon->hide();
}

bool TTrayIcon::Available() {
  if (!DisplayAvailable()) return false;
  EnsureQtApplication();
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void TTrayIcon::SetHint(const std::string& Text) {
  if (Text == FImpl->Hint) return;
  FImpl->Hint = Text;
  FImpl->Icon->setToolTip(HintText(Text));
}

const std::string& TTrayIcon::Hint() const { return FImpl->Hint; }

void TTrayIcon::SetPicture(TPicture Picture) {
  if (Picture == FImpl->Picture) return;
  FImpl->Picture = Picture;
  FImpl->Icon->setIcon(DrawPicture(Picture));
}

TTrayIcon::TPicture TTrayIcon::Picture() const { return FImpl->Picture; }

void TTrayIcon::SetVisible(bool Value) {
  FImpl->Visible = Value;
  FImpl->Icon->setVisible(Value);
}

bool TTrayIcon::Visible() const { return FImpl->Visible; }

int TTrayIcon::AddMenuItem(const std::string& Caption, std::function<void()> OnClick) {
  int index = static_cast<int>(FImpl->Items.size());
  QAction* a = FImpl->Menu->addAction(QString::fromStdString(Caption));
  FImpl->Items.push_back(a);
  FImpl->Clicks.push_back(std::move(OnClick));
  QObject::connect(a, &QAction::triggered, FImpl->Menu.get(), [this, index] { ClickItem(index); });
  return index;
}

void TTrayIcon::SetItemCaption(int Index, const std::string& Caption) {
  FImpl->Items.at(Index)->setText(QString::fromStdString(Caption));
}

std::string TTrayIcon::ItemCaption(int Index) const { return FImpl->Items.at(Index)->text().toStdString(); }

int TTrayIcon::ItemCount() const { return static_cast<int>(FImpl->Items.size()); }

void TTrayIcon::ClickItem(int Index) {
  try {
    if (FImpl->Clicks.at(Index)) FImpl->Clicks[Index]();
  } catch (...) {
    Application->HandleException(Application);
  }
}

void TTrayIcon::MouseDown() {
  // aboutToShow runs OnMouseDown.
  FImpl->Menu->popup(QCursor::pos());
}
