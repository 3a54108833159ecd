#include "platform/gui/Menus.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "platform/gui/Actions.h"
#include "platform/gui/ControlsQt.h"
#include "platform/gui/Forms.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

TPropInfo& ShortCutAsText(TPropInfo& Prop) {
  return Prop.AsText([](int64_t v) { return ShortCutToText(static_cast<TShortCut>(v)); },
                     [](const std::string& text, int64_t& v) {
                       v = TextToShortCut(text);
                       return v != 0 || text.empty();
                     });
}

TAV_DEFINE_COMPONENT(TMenuItem, TComponent, m) {
  m.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption);
  m.Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(1);
  m.Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(0);
  m.Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(1);
  m.Boolean("Default", &TMenuItem::Default, &TMenuItem::SetDefault).Default(0);
  ShortCutAsText(m.Integer("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).Default(0));
  m.Integer("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex).Default(-1);
  m.String("Hint", &TMenuItem::Hint, &TMenuItem::SetHint);
  m.Event("OnClick", &TMenuItem::OnClick);
}
TAV_DEFINE_ABSTRACT(TMenu, TComponent, m) {
  m.Boolean("OwnerDraw", &TMenu::OwnerDraw, &TMenu::SetOwnerDraw).Default(0);
}
TAV_DEFINE_COMPONENT(TMainMenu, TMenu, m) {}
TAV_DEFINE_COMPONENT(TPopupMenu, TMenu, m) {
  m.Event("OnPopup", &TPopupMenu::OnPopup);
}

// ---- short cuts ---------------------------------------------------------------

namespace {

struct TKeyName {
  Word Key;
  const char* Name;
};
const TKeyName kKeyNames[] = {
    {VK_BACK, "Retour arrière"}, {VK_TAB, "Tab"},     {VK_RETURN, "Entrée"}, {VK_ESCAPE, "Echap"},
    {VK_SPACE, "Espace"},        {VK_PRIOR, "Pg.Préc"}, {VK_NEXT, "Pg.Suiv"}, {VK_END, "Fin"},
    {VK_HOME, "Début"},          {VK_LEFT, "Gauche"}, {VK_UP, "Haut"},       {VK_RIGHT, "Droite"},
    {VK_DOWN, "Bas"},            {VK_INSERT, "Inser"}, {VK_DELETE, "Suppr"},
};

std::string KeyName(Word key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= VK_F1 && key <= VK_F12) return "F" + std::to_string(key - VK_F1 + 1);
  for (const TKeyName& k : kKeyNames)
    if (k.Key == key) return k.Name;
  return {};
}

}  // namespace

TShortCut ShortCut(Word Key, TShiftState Shift) {
  if (Key == 0 || Key > 0xFF) return 0;
  TShortCut sc = Key;
  if (Shift.Contains(ssShift)) sc |= scShift;
  if (Shift.Contains(ssCtrl)) sc |= scCtrl;
  if (Shift.Contains(ssAlt)) sc |= scAlt;
  return sc;
}

std::string ShortCutToText(TShortCut Value) {
  std::string name = KeyName(static_cast<Word>(Value & 0xFF));
  if (name.empty()) return {};
  std::string prefix;
  if (Value & scCtrl) prefix += "Ctrl+";
  if (Value & scShift) prefix += "Maj+";
  if (Value & scAlt) prefix += "Alt+";
  return prefix + name;
}

TShortCut TextToShortCut(const std::string& Text) {
  std::string rest = Text;
  TShortCut mods = 0;
  for (;;) {
    bool found = false;
    for (auto [name, bit] : {std::pair{"Ctrl+", scCtrl}, std::pair{"Maj+", scShift}, std::pair{"Shift+", scShift},
                              std::pair{"Alt+", scAlt}}) {
      size_t n = std::char_traits<char>::length(name);
      if (rest.size() > n && SameText(rest.substr(0, n), name)) {
        mods |= bit;
        rest.erase(0, n);
        found = true;
      }
    }
    if (!found) break;
  }
  for (int key = 1; key <= 0xFF; ++key) {
    std::string name = KeyName(static_cast<Word>(key));
    if (!name.empty() && AnsiSameText(name, rest)) return static_cast<TShortCut>(key | mods);
  }
  return 0;
}

// ---- TMenuItem ----------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  Destroying();
  SetAction(nullptr);
  while (!FItems.empty()) delete FItems.back();
  if (FParent) FParent->Remove(this);
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->FParent) throw EInvalidOperation("Élément de menu déjà inséré");
  for (const TMenuItem* p = this; p; p = p->FParent)
    if (p == Item) throw EInvalidOperation("Un élément de menu ne peut se contenir");
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
}

void TMenuItem::Delete(int Index) { delete FItems.at(Index); }

void TMenuItem::Clear() {
  while (!FItems.empty()) delete FItems.back();
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

namespace {
// The image list of the item's menu when the item has an image in it.
TCustomImageList* ItemImages(const TMenuItem* item) {
  TMenu* menu = item->GetParentMenu();
  TCustomImageList* images = menu ? menu->Images() : nullptr;
  if (!images || item->ImageIndex() < 0 || item->ImageIndex() >= images->Count()) return nullptr;
  return images;
}

std::string StripAccel(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) ++i;
    out += s[i];
  }
  return out;
}
}  // namespace

TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
  for (TMenuItem* item : FItems)
    if (AnsiSameText(StripAccel(item->FCaption), StripAccel(ACaption))) return item;
  return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
  const TMenuItem* p = this;
  while (p->FParent) p = p->FParent;
  return p->FMenu;
}

void TMenuItem::Click() {
  if (FActionLink && FActionLink->Action()) {
    FActionLink->Execute(this);
    return;
  }
  if (OnClick) OnClick(this);
}

void TMenuItem::MeasureItem(TCanvas& ACanvas, int& Width, int& Height) {
  if (OnMeasureItem) {
    OnMeasureItem(this, ACanvas, Width, Height);
    return;
  }
  if (IsLine()) {
    Height = 8;
    return;
  }
  TFontStyles saved = ACanvas.Font().Style();
  if (FDefault) ACanvas.Font().SetStyle(saved | (1 << fsBold));
  Width = ACanvas.TextWidth(StripAccel(FCaption)) + 40;
  if (FShortCut) Width += ACanvas.TextWidth(ShortCutToText(FShortCut)) + 16;
  Height = std::max(ACanvas.TextHeight("Ag") + 6, 19);
  if (TCustomImageList* images = ItemImages(this)) {
    Height = std::max(Height, images->Height() + 4);
    Width += std::max(0, images->Width() - 16);
  }
  ACanvas.Font().SetStyle(saved);
}

void TMenuItem::DoDrawText(TCanvas& ACanvas, const std::string& ACaption, TRect& Rect, bool Selected,
                           uint32_t Flags) {
  uint32_t flags = (Flags & (DT_CENTER | DT_RIGHT | DT_HIDEPREFIX | DT_CALCRECT)) | DT_SINGLELINE;
  if (ACaption == "-") {
    // A separator: an etched line across the rectangle, centred.
    if (Flags & DT_CALCRECT) {
      Rect.Bottom = Rect.Top + 2;
      return;
    }
    int y = Rect.Top + (Rect.Height() - 2) / 2;
    TBrushStyle style = ACanvas.Brush().Style;
    TColor brush = ACanvas.BrushColor();
    ACanvas.Brush().Style = bsSolid;
    ACanvas.SetBrushColor(clBtnShadow);
    ACanvas.FillRect(::Rect(Rect.Left, y, Rect.Right, y + 1));
    ACanvas.SetBrushColor(clBtnHighlight);
    ACanvas.FillRect(::Rect(Rect.Left, y + 1, Rect.Right, y + 2));
    ACanvas.SetBrushColor(brush);
    ACanvas.Brush().Style = style;
    return;
  }
  if (Flags & DT_CALCRECT) {
    ACanvas.DrawText(ACaption, Rect, flags);
    return;
  }
  TColor saved = ACanvas.Font().Color();
  if (!FEnabled)
    ACanvas.Font().SetColor(clGrayText);
  else if (Selected && saved == clWindowText)
    ACanvas.Font().SetColor(clHighlightText);
  TBrushStyle style = ACanvas.Brush().Style;
  ACanvas.Brush().Style = bsClear;
  TRect r = Rect;
  ACanvas.DrawText(ACaption, r, flags | DT_VCENTER);
  ACanvas.Brush().Style = style;
  ACanvas.Font().SetColor(saved);
}

void TMenuItem::AdvancedDrawItem(TCanvas& ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel) {
  if (OnAdvancedDrawItem) {
    OnAdvancedDrawItem(this, ACanvas, ARect, State, TopLevel);
    return;
  }
  bool selected = State.Contains(odSelected) && FEnabled;
  ACanvas.Brush().Style = bsSolid;
  ACanvas.SetBrushColor(selected ? clHighlight : clBtnFace);
  ACanvas.FillRect(ARect);
  TPen savedPen = ACanvas.Pen();
  const int midY = (ARect.Top + ARect.Bottom) / 2;
  if (IsLine()) {
    ACanvas.Pen() = TPen{clGray};
    ACanvas.MoveTo(ARect.Left + 2, midY);
    ACanvas.LineTo(ARect.Right - 2, midY);
    ACanvas.Pen() = savedPen;
    return;
  }
  TFontStyles saved = ACanvas.Font().Style();
  if (State.Contains(odDefault)) ACanvas.Font().SetStyle(saved | (1 << fsBold));
  uint32_t noAccel = State.Contains(odNoAccel) ? DT_HIDEPREFIX : 0u;
  if (TopLevel) {
    TRect text = ARect;
    DoDrawText(ACanvas, FCaption, text, selected, DT_CENTER | noAccel);
    ACanvas.Font().SetStyle(saved);
    return;
  }
  ACanvas.Pen() = TPen{selected ? clHighlightText : clWindowText};
  TCustomImageList* images = ItemImages(this);
  if (images) {
    int x = ARect.Left + 2, y = ARect.Top + (ARect.Height() - images->Height()) / 2;
    if (FChecked) {
      // A checked item with an image shows it sunk in a frame.
      TRect frame = Rect(x - 1, y - 1, x + images->Width() + 1, y + images->Height() + 1);
      ACanvas.DrawEdge(frame, BDR_SUNKENOUTER, BF_RECT);
    }
    images->Draw(ACanvas, x, y, FImageIndex, FEnabled);
  } else if (FChecked) {
    int x = ARect.Left + 6;
    ACanvas.MoveTo(x, midY);
    ACanvas.LineTo(x + 3, midY + 3);
    ACanvas.LineTo(x + 9, midY - 3);
  }
  TRect text = ARect;
  text.Left += std::max(24, images ? images->Width() + 8 : 0);
  text.Right -= 8;
  DoDrawText(ACanvas, FCaption, text, selected, noAccel);
  if (FShortCut && !TopLevel) DoDrawText(ACanvas, ShortCutToText(FShortCut), text, selected, DT_RIGHT);
  if (!FItems.empty()) {
    int x = ARect.Right - 8;
    ACanvas.MoveTo(x, midY - 3);
    ACanvas.LineTo(x + 3, midY);
    ACanvas.LineTo(x, midY + 3);
  }
  ACanvas.Pen() = savedPen;
  ACanvas.Font().SetStyle(saved);
}

void TMenuItem::GetChildren(const TGetChildProc& proc, TComponent* root) {
  for (TMenuItem* item : FItems)
    if (item->Owner() == root) proc(item);
}

TComponent* TMenuItem::GetParentComponent() const {
  if (FParent && FParent->FMenu) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* value) {
  if (FParent) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(value))
    menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(value))
    item->Add(this);
}

// ---- TMenu --------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(new TMenuItem(nullptr)) { FItems->FMenu = this; }

TMenu::~TMenu() {
  Destroying();
  delete FItems;
  if (FImages) FImages->RemoveFreeNotification(this);
}

void TMenu::SetImages(TCustomImageList* value) {
  if (FImages) FImages->RemoveFreeNotification(this);
  FImages = value;
  if (FImages) FImages->FreeNotification(this);
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

namespace {
TMenuItem* FindShortCut(const TMenuItem* parent, TShortCut sc) {
  for (int i = 0; i < parent->Count(); ++i) {
    TMenuItem* item = parent->Items(i);
    if (item->ShortCut() == sc && item->Enabled() && item->Visible()) return item;
    if (TMenuItem* sub = FindShortCut(item, sc)) return sub;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItemByShortCut(TShortCut Value) const {
  return Value ? FindShortCut(FItems, Value) : nullptr;
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
  TMenuItem* item = FindItemByShortCut(::ShortCut(Key, Shift));
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& proc, TComponent* root) { FItems->GetChildren(proc, root); }

// ---- the pop-up window --------------------------------------------------------

std::vector<TMenuItem*> ShownItems(const TMenuItem* Parent) {
  std::vector<TMenuItem*> shown;
  for (int i = 0; i < Parent->Count(); ++i) {
    TMenuItem* item = Parent->Items(i);
    if (!item->Visible()) continue;
    // A sub-menu none of whose entries shows has no place either.
    if (item->Count() > 0 && ShownItems(item).empty()) continue;
    if (item->IsLine() && (shown.empty() || shown.back()->IsLine())) continue;
    shown.push_back(item);
  }
  while (!shown.empty() && shown.back()->IsLine()) shown.pop_back();
  return shown;
}

namespace {

class TPopupWindow;
std::vector<TPopupWindow*> gPopups;  // open pop-ups, innermost last

// The menu bar whose item's menu is open: where it lies, and the item to
// open next once the open menus are closed (Right, Left, the mouse slid
// over another item).
struct TBarSession {
  TMainMenu* Menu;
  TRect Bar;      // window co-ordinates, as the form gives it
  TPoint Origin;  // the bar's top-left corner on the screen
  TMenuItem* Open = nullptr;
  TMenuItem* Next = nullptr;
};
TBarSession* gBar = nullptr;

// The bar's item at a point of the screen; nullptr off the bar.
TMenuItem* BarItemAtScreen(const TBarSession& bar, TPoint screen) {
  return bar.Menu->BarItemAt(bar.Bar, {screen.X - bar.Origin.X + bar.Bar.Left, screen.Y - bar.Origin.Y + bar.Bar.Top});
}

// The next enabled bar item with a menu from the open one, Step +1 or -1,
// round the bar; nullptr when there is no other.
TMenuItem* NextBarItem(const TBarSession& bar, int step) {
  std::vector<TMenuItem*> items;
  for (int i = 0; i < bar.Menu->Items()->Count(); ++i) {
    TMenuItem* item = bar.Menu->Items()->Items(i);
    if (item->Visible()) items.push_back(item);
  }
  auto at = std::find(items.begin(), items.end(), bar.Open);
  if (at == items.end()) return nullptr;
  const int n = static_cast<int>(items.size()), from = static_cast<int>(at - items.begin());
  for (int k = 1; k < n; ++k) {
    TMenuItem* item = items[((from + step * k) % n + n) % n];
    if (item->Enabled() && item->Count() > 0) return item;
  }
  return nullptr;
}

class TPopupWindow : public QWidget {
public:
  TPopupWindow(TMenu* menu, TMenuItem* parentItem, TPopupWindow* parentPopup)
      : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint), FMenu(menu), FItem(parentItem),
        FParentPopup(parentPopup) {
    setMouseTracking(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (parentPopup) FNoAccel = parentPopup->FNoAccel;
    FVisible = ShownItems(parentItem);
    Layout();
  }

  // Shows the pop-up at p (its corner by the alignment) and runs its loop;
  // answers the chosen item.
  TMenuItem* Exec(QPoint p, TPopupAlignment align) {
    QPoint at = p;
    if (align == paRight) at.rx() -= width();
    if (align == paCenter) at.rx() -= width() / 2;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QRect g = s->geometry();
      at.setX(std::clamp(at.x(), g.left(), std::max(g.left(), g.right() - width())));
      at.setY(std::clamp(at.y(), g.top(), std::max(g.top(), g.bottom() - height())));
    }
    move(at);
    gPopups.push_back(this);
    show();
    FLoop.exec();
    std::erase(gPopups, this);
    hide();
    return FResult;
  }

  // Closes every level of the open menus.
  void DismissAll() { Finish(nullptr, true); }
  int ItemCount() const { return static_cast<int>(FVisible.size()); }
  QRect ItemRect(int i) const { return FRects.at(i); }
  bool DismissedAll() const { return FDismissAll; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), ToQColor(clBtnFace));
    TCanvasPainter cp{&painter};
    TCanvas canvas;
    canvas.BindPainter(&cp);
    for (int i = 0; i < ItemCount(); ++i) {
      TMenuItem* item = FVisible[i];
      TOwnerDrawState state;
      if (i == FSelected) state.Include(odSelected);
      if (!item->Enabled()) state.Include(odDisabled), state.Include(odGrayed);
      if (item->Checked()) state.Include(odChecked);
      if (item->Default()) state.Include(odDefault);
      if (FNoAccel) state.Include(odNoAccel);
      QRect r = FRects[i];
      painter.save();
      painter.setClipRect(r);
      item->AdvancedDrawItem(canvas, Rect(r.left(), r.top(), r.right() + 1, r.bottom() + 1), state, false);
      painter.restore();
    }
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    canvas.BindPainter(nullptr);
  }

  void keyPressEvent(QKeyEvent* e) override {
    if (FNoAccel) {
      FNoAccel = false;
      update();
    }
    switch (e->key()) {
      case Qt::Key_Down: Step(1); return;
      case Qt::Key_Up: Step(-1); return;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (FSelected >= 0) Activate(FSelected);
        return;
      case Qt::Key_Right:
        if (FSelected >= 0 && FVisible[FSelected]->Count() > 0)
          Activate(FSelected);
        else
          MoveInBar(1);
        return;
      case Qt::Key_Left:
        if (FParentPopup)
          Finish(nullptr, false);
        else
          MoveInBar(-1);
        return;
      case Qt::Key_Escape: Finish(nullptr, false); return;
      default: break;
    }
    QString text = e->text();
    if (text.isEmpty()) return;
    char32_t ch = text.toUcs4().value(0);
    for (int i = 0; i < ItemCount(); ++i)
      if (!FVisible[i]->IsLine() && IsAccel(ch, FVisible[i]->Caption())) {
        FSelected = i;
        update();
        Activate(i);
        return;
      }
  }

  void mouseMoveEvent(QMouseEvent* e) override {
    QPoint g = e->globalPosition().toPoint();
    if (!rect().contains(e->position().toPoint()) && TrackMenuBar({g.x(), g.y()})) return;
    int i = ItemAt(e->position().toPoint());
    if (i != FSelected) {
      FSelected = i;
      update();
    }
  }

  void mouseReleaseEvent(QMouseEvent* e) override {
    int i = ItemAt(e->position().toPoint());
    if (i >= 0) Activate(i);
  }

  void hideEvent(QHideEvent*) override {
    // Closed by the window system (a click elsewhere): every level closes.
    if (FLoop.isRunning()) {
      FDismissAll = true;
      FLoop.quit();
    }
  }

private:
  void Layout() {
    TCanvas canvas;
    int width = 80, y = 2;
    std::vector<int> heights;
    for (TMenuItem* item : FVisible) {
      int w = 0, h = 0;
      item->MeasureItem(canvas, w, h);
      width = std::max(width, w);
      heights.push_back(h);
    }
    for (int h : heights) {
      FRects.emplace_back(2, y, 0, h);
      y += h;
    }
    for (QRect& r : FRects) r.setWidth(width);
    resize(width + 4, y + 2);
  }

  int ItemAt(QPoint p) const {
    for (int i = 0; i < ItemCount(); ++i)
      if (FRects[i].contains(p) && !FVisible[i]->IsLine()) return i;
    return -1;
  }

  void Step(int delta) {
    int n = ItemCount();
    for (int k = 1; k <= n; ++k) {
      int i = ((FSelected < 0 ? (delta > 0 ? -1 : 0) : FSelected) + delta * k + n * 2) % n;
      if (!FVisible[i]->IsLine()) {
        FSelected = i;
        update();
        return;
      }
    }
  }

  void Activate(int i) {
    TMenuItem* item = FVisible[i];
    if (!item->Enabled() || item->IsLine()) return;
    if (item->Count() == 0) {
      Finish(item, false);
      return;
    }
    TPopupWindow child(FMenu, item, this);
    QRect r = FRects[i];
    TMenuItem* chosen = child.Exec(mapToGlobal(QPoint(r.right(), r.top())), paLeft);
    if (chosen || child.DismissedAll()) Finish(chosen, child.DismissedAll());
  }

  // From a menu of the bar, the menu of the bar's next item opens instead.
  void MoveInBar(int step) {
    if (!gBar) return;
    if (TMenuItem* next = NextBarItem(*gBar, step)) {
      gBar->Next = next;
      Finish(nullptr, true);
    }
  }

  void Finish(TMenuItem* chosen, bool all) {
    FResult = chosen;
    FDismissAll = all;
    FLoop.quit();
  }

  TMenu* FMenu;
  TMenuItem* FItem;
  TPopupWindow* FParentPopup;
  std::vector<TMenuItem*> FVisible;
  std::vector<QRect> FRects;
  int FSelected = -1;
  bool FNoAccel = true;
  bool FDismissAll = false;
  TMenuItem* FResult = nullptr;
  QEventLoop FLoop;
};

TPopupWindow* ActivePopup() { return gPopups.empty() ? nullptr : gPopups.back(); }

int QtKeyOf(Word key) {
  switch (key) {
    case VK_UP: return Qt::Key_Up;
    case VK_DOWN: return Qt::Key_Down;
    case VK_LEFT: return Qt::Key_Left;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_RETURN: return Qt::Key_Return;
    case VK_ESCAPE: return Qt::Key_Escape;
    default: return (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') ? key : Qt::Key_unknown;
  }
}

bool SendPopupMouse(int index, QEvent::Type type) {
  TPopupWindow* w = ActivePopup();
  if (!w || index < 0 || index >= w->ItemCount()) return false;
  QPointF local = w->ItemRect(index).center();
  QPointF global = w->mapToGlobal(local);
  Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
  QMouseEvent ev(type, local, global, button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &ev);
  return true;
}

}  // namespace

TMenuItem* TPopupMenu::Popup(int X, int Y) {
  Application->Initialize();
  if (OnPopup) OnPopup(this);
  TakeMouseForModal();
  TPopupWindow window(this, Items(), nullptr);
  TMenuItem* chosen = window.Exec(QPoint(X, Y), FAlignment);
  if (chosen) chosen->Click();
  return chosen;
}

// ---- the menu bar -------------------------------------------------------------

namespace {
// The visible top items with their widths in the bar.
std::vector<std::pair<TMenuItem*, int>> BarItems(const TMainMenu& menu) {
  std::vector<std::pair<TMenuItem*, int>> out;
  TCanvas canvas;
  for (TMenuItem* item : ShownItems(menu.Items())) {
    int w = 0, h = 0;
    if (menu.OwnerDraw())
      item->MeasureItem(canvas, w, h);
    else
      w = canvas.TextWidth(StripAccel(item->Caption())) + 14;
    out.emplace_back(item, w);
  }
  return out;
}
}  // namespace

int TMainMenu::BarHeight() const {
  if (BarItems(*this).empty()) return 0;
  TCanvas canvas;
  return std::max(canvas.TextHeight("Ag") + 6, 19);
}

TRect TMainMenu::BarItemRect(const TRect& Bar, const TMenuItem* Item) const {
  int x = Bar.Left;
  for (auto [item, w] : BarItems(*this)) {
    if (item == Item) return Rect(x, Bar.Top, std::min(x + w, Bar.Right), Bar.Bottom);
    x += w;
  }
  return {};
}

TMenuItem* TMainMenu::BarItemAt(const TRect& Bar, TPoint P) const {
  if (!Bar.Contains(P)) return nullptr;
  for (auto [item, w] : BarItems(*this))
    if (BarItemRect(Bar, item).Contains(P)) return item;
  return nullptr;
}

void TMainMenu::PaintBar(TCanvas& Canvas, const TRect& Bar) {
  Canvas.Brush().Style = bsSolid;
  Canvas.SetBrushColor(clBtnFace);
  Canvas.FillRect(Bar);
  for (auto [item, w] : BarItems(*this)) {
    TRect r = BarItemRect(Bar, item);
    if (r.IsEmpty()) continue;
    TOwnerDrawState state{odNoAccel};
    if (!item->Enabled()) state.Include(odDisabled), state.Include(odGrayed);
    if (item->Default()) state.Include(odDefault);
    if (item == FOpenItem) state.Include(odSelected);
    Canvas.SaveDC();
    Canvas.IntersectClipRect(r);
    item->AdvancedDrawItem(Canvas, r, state, true);
    Canvas.RestoreDC(-1);
  }
}

void TMainMenu::BarPress(const TRect& Bar, TPoint P, TPoint BarOrigin) {
  if (TMenuItem* item = BarItemAt(Bar, P)) OpenBarItem(item, Bar, BarOrigin);
}

bool TMainMenu::BarAccel(char32_t Key, const TRect& Bar, TPoint BarOrigin) {
  for (auto [item, w] : BarItems(*this))
    if (item->Enabled() && IsAccel(Key, item->Caption())) {
      OpenBarItem(item, Bar, BarOrigin);
      return true;
    }
  return false;
}

void TMainMenu::OpenBarItem(TMenuItem* item, const TRect& Bar, TPoint BarOrigin) {
  if (!item->Enabled()) return;
  if (item->Count() == 0) {
    item->Click();
    return;
  }
  TBarSession session{this, Bar, BarOrigin};
  TBarSession* outer = std::exchange(gBar, &session);
  TMenuItem* chosen = nullptr;
  while (item && !chosen) {
    // The item hears first that its menu opens (to update its sub-items).
    if (item->OnClick) item->OnClick(item);
    session.Open = item;
    session.Next = nullptr;
    SetOpenItem(item);
    TRect r = BarItemRect(Bar, item);
    TPopupWindow window(this, item, nullptr);
    chosen = window.Exec(QPoint(BarOrigin.X + r.Left - Bar.Left, BarOrigin.Y + r.Bottom - Bar.Top), paLeft);
    item = session.Next;
  }
  gBar = outer;
  SetOpenItem(nullptr);
  if (chosen) chosen->Click();
}

void TMainMenu::SetOpenItem(TMenuItem* item) {
  if (item == FOpenItem) return;
  FOpenItem = item;
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (Screen->Forms(i)->Menu() == this) Screen->Forms(i)->Invalidate();
}

bool TrackMenuBar(TPoint ScreenPos) {
  if (!gBar || !ActivePopup()) return false;
  TMenuItem* item = BarItemAtScreen(*gBar, ScreenPos);
  if (!item || item == gBar->Open || !item->Enabled()) return false;
  gBar->Next = item;
  ActivePopup()->DismissAll();
  return true;
}

bool SimulatePopupKey(Word Key) {
  TPopupWindow* w = ActivePopup();
  if (!w) return false;
  QString text;
  if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) text = QChar(Key).toLower();
  QKeyEvent press(QEvent::KeyPress, QtKeyOf(Key), Qt::NoModifier, text);
  QApplication::sendEvent(w, &press);
  return true;
}

bool SimulatePopupHover(int VisibleIndex) { return SendPopupMouse(VisibleIndex, QEvent::MouseMove); }

bool SimulatePopupClick(int VisibleIndex) {
  if (!SendPopupMouse(VisibleIndex, QEvent::MouseMove)) return false;
  SendPopupMouse(VisibleIndex, QEvent::MouseButtonPress);
  return SendPopupMouse(VisibleIndex, QEvent::MouseButtonRelease);
}

bool PopupMenuShowing() { return ActivePopup() != nullptr; }

bool OpenPopupRect(TRect& Rect) {
  QWidget* w = ActivePopup();
  if (!w) return false;
  const QRect g = w->geometry();
  Rect = TRect{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
  return true;
}

bool PaintOpenPopup(TBitmap& Bitmap) {
  QWidget* w = ActivePopup();
  if (!w) return false;
  QImage img = w->grab().toImage();
  Bitmap.SetSize(img.width(), img.height());
  Bitmap.Impl().End();
  Bitmap.Impl().Image =
      img.convertToFormat(Bitmap.PixelFormat() == pf24bit ? QImage::Format_BGR888 : QImage::Format_RGB32);
  return true;
}

namespace {
int gOwnModalLoops = 0;

void TryWhenModal(std::function<void()> step, int triesLeft) {
  if (ActivePopup() || QApplication::activeModalWidget() || gOwnModalLoops > 0) {
    step();
    return;
  }
  if (triesLeft <= 0) return;
  QTimer::singleShot(5, qApp, [step = std::move(step), triesLeft]() mutable { TryWhenModal(std::move(step), triesLeft - 1); });
}
}  // namespace

void WhenModal(std::function<void()> Step) {
  Application->Initialize();
  QTimer::singleShot(0, qApp, [step = std::move(Step)]() mutable { TryWhenModal(std::move(step), 2000); });
}

TModalLoopScope::TModalLoopScope() { ++gOwnModalLoops; }
TModalLoopScope::~TModalLoopScope() { --gOwnModalLoops; }
