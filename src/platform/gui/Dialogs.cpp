#include "platform/gui/Dialogs.h"
#include "platform/gui/Printers.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <memory>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"

namespace {

const char* kTypeProperty = "tavDialogType";
const char* kCaptionProperty = "tavCaption";

std::string Plain(QString s) {
  s.remove(QRegularExpression(QStringLiteral(" \\(\\d+\\)$")));
  QString out;
  for (qsizetype i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out.toStdString();
}

QString WindowTitle(const std::string& caption) {
  return Q(caption.empty() ? Application->Title() : caption);
}

QStyle::StandardPixmap IconOf(TMsgDlgType type) {
  switch (type) {
    case mtWarning: return QStyle::SP_MessageBoxWarning;
    case mtError: return QStyle::SP_MessageBoxCritical;
    case mtConfirmation: return QStyle::SP_MessageBoxQuestion;
    default: return QStyle::SP_MessageBoxInformation;
  }
}

QWidget* ActiveDialog() { return QApplication::activeModalWidget(); }

// The screen's free area, which the dialogs stay inside.
QRect FreeArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
}

// A dialog wide enough for its whole title beside the title bar's buttons,
// as far as the screen allows, and for its text's width (a window whose
// layout wraps text would take a narrow default).
void FitTitle(QDialog& Box) {
  const int title = QFontMetrics(Box.font()).horizontalAdvance(Box.windowTitle()) + 120;
  int width = std::min(title, FreeArea().width() * 9 / 10);
  if (QLayout* layout = Box.layout()) width = std::max(width, layout->minimumSize().width());
  Box.setMinimumWidth(width);
}

// A dialog's text: wrapped at two thirds of the screen's width, and in a
// scrolled frame when it would take more than half of its height, so that
// the buttons stay on the screen whatever its length.
QWidget* DialogText(QDialog& Box, const std::string& Text) {
  auto* text = new QLabel(Q(Text), &Box);
  text->setObjectName("text");
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const QRect area = FreeArea();
  const int widest = std::max(320, area.width() * 2 / 3);
  text->setMaximumWidth(widest);
  // As wide as its longest line, as far as that width allows: a wrapped
  // label would otherwise take a narrow column.
  int longest = 0;
  const QFontMetrics metrics(text->font());
  for (const QString& line : text->text().split(QLatin1Char('\n')))
    longest = std::max(longest, metrics.horizontalAdvance(line));
  text->setMinimumWidth(std::min(widest, longest + 2));
  if (text->heightForWidth(widest) <= area.height() / 2) return text;
  auto* scroll = new QScrollArea(&Box);
  scroll->setWidget(text);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setMinimumSize(widest + 24, area.height() / 2);
  return scroll;
}

}  // namespace

int ShowMessageBox(const TMessageBoxRequest& Request) {
  Application->Initialize();
  QDialog box;
  box.setWindowTitle(WindowTitle(Request.Caption));
  box.setProperty(kTypeProperty, static_cast<int>(Request.Type));
  if (Request.StayOnTop) box.setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(&box);
  auto* row = new QHBoxLayout();
  layout->addLayout(row);
  if (Request.Type != mtCustom) {
    auto* icon = new QLabel(&box);
    icon->setPixmap(box.style()->standardIcon(IconOf(Request.Type)).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
  }
  row->addWidget(DialogText(box, Request.Text), 1);
  FitTitle(box);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  layout->addLayout(buttons);
  int count = static_cast<int>(Request.Buttons.size());
  int defaultButton = count ? std::clamp(Request.DefaultButton, 0, count - 1) : -1;
  std::vector<QPushButton*> pushes;
  for (int i = 0; i < count; ++i) {
    auto* b = new QPushButton(Q(Request.Buttons[i]), &box);
    b->setProperty(kCaptionProperty, Q(Request.Buttons[i]));
    b->setAutoDefault(false);
    b->setDefault(i == defaultButton);
    QObject::connect(b, &QPushButton::clicked, &box, [&box, i] { box.done(i + 1); });
    buttons->addWidget(b);
    pushes.push_back(b);
  }
  // done(0) (Escape, close) answers the cancel button.
  int seconds = Request.AutoPressSeconds;
  QTimer countdown;
  if (defaultButton >= 0 && seconds > 0) {
    QPushButton* b = pushes[defaultButton];
    b->setText(Q(Request.Buttons[defaultButton]) + QStringLiteral(" (%1)").arg(seconds));
    QObject::connect(&countdown, &QTimer::timeout, &box, [&, b] {
      if (--seconds <= 0) {
        box.done(defaultButton + 1);
        return;
      }
      b->setText(Q(Request.Buttons[defaultButton]) + QStringLiteral(" (%1)").arg(seconds));
    });
    countdown.start(1000);
  }
  QTimer closer;
  if (Request.CloseAfterMs > 0) {
    closer.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, &box, [&] { box.done(defaultButton >= 0 ? defaultButton + 1 : 0); });
    closer.start(static_cast<int>(Request.CloseAfterMs));
  }
  if (defaultButton >= 0) pushes[defaultButton]->setFocus();
  int r = ExecDialog(box);
  return r > 0 ? r - 1 : Request.CancelButton;
}

bool ShowInputQuery(const std::string& Caption, const std::string& Prompt, std::string& Value, bool Option) {
  Application->Initialize();
  QDialog box;
  box.setWindowTitle(WindowTitle(Caption));
  box.setProperty(kTypeProperty, static_cast<int>(mtCustom));
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(DialogText(box, Prompt));
  FitTitle(box);
  auto* edit = new QLineEdit(Q(Value), &box);
  if (Option) edit->setEchoMode(QLineEdit::Password);
  edit->selectAll();
  layout->addWidget(edit);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  layout->addLayout(buttons);
  auto* ok = new QPushButton(QStringLiteral("OK"), &box);
  auto* cancel = new QPushButton(QStringLiteral("Annuler"), &box);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  edit->setFocus();
  if (ExecDialog(box) != QDialog::Accepted) return false;
  Value = edit->text().toStdString();
  return true;
}

namespace {
// An edit that, when it first gets the focus, selects its whole text or
// puts the caret at its end, whatever the reason of the focus.
class TPresetEdit : public QLineEdit {
 public:
  TPresetEdit(const QString& text, bool selectAll, QWidget* parent)
      : QLineEdit(text, parent), FSelectAll(selectAll) {}

 protected:
  void focusInEvent(QFocusEvent* e) override {
    QLineEdit::focusInEvent(e);
    if (FDone) return;
    FDone = true;
    if (FSelectAll)
      selectAll();
    else
      setCursorPosition(static_cast<int>(text().size()));
  }

 private:
  bool FSelectAll, FDone = false;
};
}  // namespace

bool ShowQueryFilter(const TQueryFilterRequest& Request, std::string& Value, std::string& Mode) {
  Application->Initialize();
  QDialog box;
  box.setWindowTitle(WindowTitle(Request.Title));
  box.setProperty(kTypeProperty, static_cast<int>(mtCustom));
  auto* layout = new QVBoxLayout(&box);
  layout->addWidget(DialogText(box, Request.Prompt));
  FitTitle(box);
  auto* edit = new TPresetEdit(Q(Value), Request.SelectAll, &box);
  layout->addWidget(edit);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  layout->addLayout(buttons);
  auto* seek = new QPushButton(QStringLiteral("&Rechercher"), &box);
  auto* filter = new QPushButton(QStringLiteral("&Filtrer"), &box);
  auto* cancel = new QPushButton(QStringLiteral("&Annuler"), &box);
  for (QPushButton* b : {seek, filter, cancel}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  seek->setDefault(true);
  QObject::connect(seek, &QPushButton::clicked, &box, [&box] { box.done(1); });
  QObject::connect(filter, &QPushButton::clicked, &box, [&box] { box.done(2); });
  QObject::connect(cancel, &QPushButton::clicked, &box, [&box] { box.done(0); });
  if (Request.NoInput) {
    edit->setEnabled(false);
    seek->setEnabled(false);
    filter->setEnabled(false);
    seek->setDefault(false);
    cancel->setDefault(true);
    cancel->setFocus();
  } else {
    edit->setFocus();
  }
  int r = ExecDialog(box);
  if (r != 1 && r != 2) return false;
  Value = edit->text().toStdString();
  Mode = r == 1 ? "SEEK" : "FILTER";
  return true;
}

namespace {
// The picture of a matrix box with the chosen cell framed.
class TMatrixView : public QWidget {
 public:
  TMatrixView(QImage image, int column, int row, QDialog* box)
      : QWidget(box), FImage(std::move(image)), FBox(box), FCol(column), FRow(row) {
    setObjectName("matrix");
    setFocusPolicy(Qt::StrongFocus);
    setFixedSize(FImage.size());
  }
  int Column() const { return FCol; }
  int Row() const { return FRow; }

 protected:
  int Pitch(int size) const { return std::max(1, (size - 1) / MatrixCells); }
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.drawImage(0, 0, FImage);
    int pw = Pitch(FImage.width()), ph = Pitch(FImage.height());
    p.setPen(QPen(QColor(0xFF, 0, 0), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(FCol * pw + 1, FRow * ph + 1, pw - 1, ph - 1));
  }
  bool Pick(QPoint pos) {
    int c = pos.x() / Pitch(FImage.width()), r = pos.y() / Pitch(FImage.height());
    if (c < 0 || r < 0 || c >= MatrixCells || r >= MatrixCells) return false;
    FCol = c;
    FRow = r;
    update();
    return true;
  }
  void mousePressEvent(QMouseEvent* e) override { Pick(e->position().toPoint()); }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (Pick(e->position().toPoint())) FBox->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    int dc = e->key() == Qt::Key_Left ? -1 : e->key() == Qt::Key_Right ? 1 : 0;
    int dr = e->key() == Qt::Key_Up ? -1 : e->key() == Qt::Key_Down ? 1 : 0;
    if (!dc && !dr) {
      QWidget::keyPressEvent(e);
      return;
    }
    FCol = std::clamp(FCol + dc, 0, MatrixCells - 1);
    FRow = std::clamp(FRow + dr, 0, MatrixCells - 1);
    update();
  }

 private:
  QImage FImage;
  QDialog* FBox;
  int FCol, FRow;
};
}  // namespace

bool ShowSelectFromMatrice(const TGraphic* Graphic, int& Column, int& Row) {
  if (!Graphic || Graphic->Empty()) return false;
  Application->Initialize();
  TBitmap picture(Graphic->Width(), Graphic->Height());
  picture.SetPixelFormat(pf32bit);
  picture.Canvas().SetBrushColor(clWhite);
  picture.Canvas().FillRect(Rect(0, 0, Graphic->Width(), Graphic->Height()));
  picture.Canvas().StretchDraw(Rect(0, 0, Graphic->Width(), Graphic->Height()), *Graphic);
  const QImage* image = CanvasImage(picture.Canvas());
  QDialog box;
  box.setWindowTitle(WindowTitle(""));
  box.setProperty(kTypeProperty, static_cast<int>(mtCustom));
  auto* layout = new QVBoxLayout(&box);
  auto* view = new TMatrixView(image ? *image : QImage(), std::clamp(Column, 0, MatrixCells - 1),
                               std::clamp(Row, 0, MatrixCells - 1), &box);
  layout->addWidget(view, 0, Qt::AlignCenter);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  layout->addLayout(buttons);
  auto* ok = new QPushButton(QStringLiteral("OK"), &box);
  auto* cancel = new QPushButton(QStringLiteral("Annuler"), &box);
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &box, &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  view->setFocus();
  if (ExecDialog(box) != QDialog::Accepted) return false;
  Column = view->Column();
  Row = view->Row();
  return true;
}

namespace {
bool SelectColorBox(uint32_t& color) {
  TColorDialog d(nullptr);
  d.SetColor(static_cast<TColor>(color));
  if (!d.Execute()) return false;
  color = static_cast<uint32_t>(d.Color());
  return true;
}

template <class F, class G>
bool FillEntry(F& entry, G box, bool all) {
  if (entry && !all) return false;
  entry = box;
  return true;
}

bool SetStandardDialogs(TDialogHooks& hooks, bool all) {
  bool changed = FillEntry(hooks.MessageBox, ShowMessageBox, all);
  changed |= FillEntry(hooks.InputQuery, ShowInputQuery, all);
  changed |= FillEntry(hooks.QueryFilter, ShowQueryFilter, all);
  changed |= FillEntry(hooks.SelectFromMatrice, ShowSelectFromMatrice, all);
  changed |= FillEntry(hooks.SelectColor, SelectColorBox, all);
  changed |= FillEntry(hooks.PrinterSetup, [] { return ShowPrinterSetup(*Printer()); }, all);
  return changed;
}
}  // namespace

bool FillStandardDialogs(TDialogHooks& hooks) { return SetStandardDialogs(hooks, false); }

TDialogHooks InstallStandardDialogs() {
  TDialogHooks hooks = DialogHooks();
  SetStandardDialogs(hooks, true);
  return SetDialogHooks(std::move(hooks));
}

// ---- common dialogs -----------------------------------------------------------

bool TColorDialog::Execute() {
  Application->Initialize();
  QColorDialog d(ToQColor(FColor));
  d.setOption(QColorDialog::DontUseNativeDialog);
  if (ExecDialog(d) != QDialog::Accepted) return false;
  QColor c = d.currentColor();
  FColor = static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
  return true;
}

namespace {
// "Texte (*.txt)|*.txt|Tous|*.*" -> Qt's ";;" list ("Texte (*.txt)", "Tous (*.*)").
QStringList QtFilters(const std::string& filter) {
  QStringList parts = Q(filter).split('|');
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString name = parts[i], masks = parts[i + 1];
    masks.replace(';', ' ');
    out << (name.contains('(') ? name.left(name.indexOf('(')).trimmed() : name) + " (" + masks + ")";
  }
  return out;
}
}  // namespace

bool TOpenDialog::Run(bool Save) {
  Application->Initialize();
  QFileDialog d(nullptr, Q(Title));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  if (Save)
    d.setFileMode(QFileDialog::AnyFile);
  else
    d.setFileMode((Options & (1u << ofAllowMultiSelect)) ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  if (Save && !(Options & (1u << ofOverwritePrompt))) d.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList filters = QtFilters(Filter);
  if (!filters.isEmpty()) {
    d.setNameFilters(filters);
    if (FilterIndex >= 1 && FilterIndex <= filters.size()) d.selectNameFilter(filters[FilterIndex - 1]);
  }
  if (!DefaultExt.empty()) d.setDefaultSuffix(Q(DefaultExt));
  if (!InitialDir.empty()) d.setDirectory(Q(InitialDir));
  if (!FileName.empty()) d.selectFile(Q(FileName));
  if (ExecDialog(d) != QDialog::Accepted) return false;
  Files.clear();
  for (const QString& f : d.selectedFiles()) Files.push_back(f.toStdString());
  if (Files.empty()) return false;
  FileName = Files.front();
  FilterIndex = static_cast<int>(filters.indexOf(d.selectedNameFilter())) + 1;
  if (FilterIndex < 1) FilterIndex = 1;
  return true;
}

bool TOpenDialog::Execute() { return Run(false); }
bool TSaveDialog::Execute() { return Run(true); }

TFontDialog::TFontDialog(TComponent* AOwner) : TComponent(AOwner) {}

bool TFontDialog::Execute() {
  Application->Initialize();
  QFontDialog d(ToQFont(FFont));
  d.setOption(QFontDialog::DontUseNativeDialog);
  if (ExecDialog(d) != QDialog::Accepted) return false;
  QFont f = d.currentFont();
  FFont.SetName(f.family().toStdString());
  if (f.pointSize() > 0) FFont.SetSize(f.pointSize());
  TFontStyles style = 0;
  if (f.bold()) style |= 1 << fsBold;
  if (f.italic()) style |= 1 << fsItalic;
  if (f.underline()) style |= 1 << fsUnderline;
  if (f.strikeOut()) style |= 1 << fsStrikeOut;
  FFont.SetStyle(style);
  return true;
}

bool SelectDirectory(const std::string& Caption, const std::string& Root, std::string& Directory) {
  Application->Initialize();
  QFileDialog d(nullptr, Q(Caption));
  d.setOption(QFileDialog::DontUseNativeDialog);
  d.setFileMode(QFileDialog::Directory);
  d.setOption(QFileDialog::ShowDirsOnly);
  d.setDirectory(Q(Directory.empty() ? Root : Directory));
  if (ExecDialog(d) != QDialog::Accepted || d.selectedFiles().isEmpty()) return false;
  Directory = d.selectedFiles().front().toStdString();
  return true;
}

// ---- input to the open dialog -------------------------------------------------

bool PressDialogButton(const std::string& Caption) {
  QWidget* d = ActiveDialog();
  if (!d) return false;
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (b->isVisible() && b->isEnabled() && Q(Plain(b->text())).compare(Q(Plain(Q(Caption))), Qt::CaseInsensitive) == 0) {
      b->click();
      return true;
    }
  return false;
}

bool TypeDialogText(const std::string& Text) {
  QWidget* d = ActiveDialog();
  if (!d) return false;
  QLineEdit* edit = d->findChild<QLineEdit*>();
  if (!edit) return false;
  edit->setFocus();
  for (QChar ch : Q(Text)) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(edit, &press);
  }
  return true;
}

bool SimulateDialogKey(Word Key) {
  QWidget* d = ActiveDialog();
  if (!d) return false;
  int qt = Key == VK_RETURN   ? Qt::Key_Return
           : Key == VK_ESCAPE ? Qt::Key_Escape
           : Key == VK_LEFT   ? Qt::Key_Left
           : Key == VK_RIGHT  ? Qt::Key_Right
           : Key == VK_UP     ? Qt::Key_Up
           : Key == VK_DOWN   ? Qt::Key_Down
                              : 0;
  if (!qt) return false;
  QWidget* target = d->focusWidget() ? d->focusWidget() : d;
  QKeyEvent press(QEvent::KeyPress, qt, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  return true;
}

bool GetDialogView(TDialogView& View) {
  QWidget* d = ActiveDialog();
  if (!d) return false;
  View = {};
  View.Caption = d->windowTitle().toStdString();
  if (auto* text = d->findChild<QLabel*>("text")) View.Text = text->text().toStdString();
  // A file dialog's text: the file name it proposes.
  if (qobject_cast<QFileDialog*>(d))
    if (auto* name = d->findChild<QLineEdit*>("fileNameEdit")) View.Text = name->text().toStdString();
  for (QPushButton* b : d->findChildren<QPushButton*>()) View.Buttons.push_back(b->text().toStdString());
  QVariant type = d->property(kTypeProperty);
  View.Type = type.isValid() ? static_cast<TMsgDlgType>(type.toInt()) : mtCustom;
  View.Active = QApplication::activeWindow() == d;
  if (auto* b = qobject_cast<QPushButton*>(d->focusWidget())) View.FocusedButton = b->text().toStdString();
  if (QWindow* w = d->windowHandle(); w && w->transientParent()) View.Owner = w->transientParent()->title().toStdString();
  View.Width = d->width();
  View.Height = d->height();
  View.ButtonsOnScreen = true;
  for (QPushButton* b : d->findChildren<QPushButton*>())
    if (!FreeArea().contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size()))) View.ButtonsOnScreen = false;
  return true;
}
