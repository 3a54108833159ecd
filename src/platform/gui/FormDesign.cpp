// The form as a design surface: its designer hook, the grid its background
// paint asks the hook for, and its window shown inside another window's
// control (TForm::EmbedIn) with the fixed design frame.
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/DesignHook.h"
#include "platform/gui/Forms.h"

namespace {
// The forms shown inside a host, and their hosts.
std::vector<TForm*>& Embedded() {
  static std::vector<TForm*> forms;
  return forms;
}
}  // namespace

std::vector<TWinControl*> EmbeddedForms(const TWinControl* Host) {
  std::vector<TWinControl*> found;
  for (TForm* f : Embedded())
    if (f->EmbeddingHost() == Host) found.push_back(f);
  return found;
}

bool IsEmbeddedForm(const TWinControl* W) {
  return std::find(Embedded().begin(), Embedded().end(), W) != Embedded().end();
}

// ---- announcing components to the designer ---------------------------------------

namespace {
struct TPendingInsert {
  TForm* Form;
  TComponent* Component;
  bool operator==(const TPendingInsert&) const = default;
};
std::vector<TPendingInsert>& Pending() {
  static std::vector<TPendingInsert> pending;
  return pending;
}
bool gFlushPosted = false;

void Announce(const TPendingInsert& p) {
  if (IDesignerHook* hook = p.Form->Designer()) hook->Notification(p.Component, opInsert);
}

// The components still pending once the constructors in progress returned.
void FlushPending() {
  gFlushPosted = false;
  while (!Pending().empty()) {
    TPendingInsert p = Pending().front();
    Pending().erase(Pending().begin());
    Announce(p);
  }
}

void PostFlush() {
  if (gFlushPosted || !QCoreApplication::instance()) return;
  gFlushPosted = true;
  QTimer::singleShot(0, QCoreApplication::instance(), [] { FlushPending(); });
}
}  // namespace

void NotifyDesigner(TForm* Form, TComponent* Component, TOperation Operation) {
  if (Operation == opInsert && BeingConstructed(Component)) {
    Pending().push_back({Form, Component});
    PostFlush();
    return;
  }
  if (Operation == opRemove) {
    auto it = std::find(Pending().begin(), Pending().end(), TPendingInsert{Form, Component});
    if (it != Pending().end()) {
      Pending().erase(it);
      return;
    }
  }
  if (IDesignerHook* hook = Form->Designer()) hook->Notification(Component, Operation);
}

void ForgetDesignInserts(TForm* Form) {
  std::erase_if(Pending(), [Form](const TPendingInsert& p) { return p.Form == Form; });
}

void TForm::ComponentBuilt(TComponent* AComponent) {
  TCustomControl::ComponentBuilt(AComponent);
  auto it = std::find(Pending().begin(), Pending().end(), TPendingInsert{this, AComponent});
  if (it == Pending().end()) return;
  TPendingInsert p = *it;
  Pending().erase(it);
  Announce(p);
}

// ---- embedding ----------------------------------------------------------------------

void TForm::EmbedIn(TWinControl* Host) {
  if (Host == FHost) return;
  if (Host && (Host == this || ContainsControl(Host)))
    throw EInvalidOperation("A form cannot be shown inside itself");
  const TMargins before = WindowFrame();
  // The window is made again in its new place.
  DestroyHandle();
  if (FHost) {
    FHost->RemoveFreeNotification(this);
    std::erase(Embedded(), this);
  }
  const bool hostFreed = FHost && IsDestroying(FHost);
  FHost = Host;
  if (FHost) {
    FHost->FreeNotification(this);
    Embedded().push_back(this);
    // The stored position is kept: nothing places the form on the screen.
    FPlaced = true;
  }
  FrameChanged(before);
  // A form whose host is freed is hidden with it.
  if (hostFreed) {
    SetVisible(false);
    return;
  }
  if (!IsDestroying(this)) UpdateShowing();
}

void TForm::PlaceInHost() {
  if (!FHost || !HandleAllocated()) return;
  TMargins hm = FHost->NonClientMargins();
  TMargins f = WindowFrame();
  WidgetOf(this)->setGeometry(hm.Left, hm.Top, std::max(0, Width() - f.Left - f.Right),
                              std::max(0, Height() - f.Top - f.Bottom));
}

void TForm::BoundsChanged(bool Resized) {
  TCustomControl::BoundsChanged(Resized);
  PlaceInHost();
}

void TForm::ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) {
  TCustomControl::ValidateRename(AComponent, CurName, NewName);
  if (FDesigner) FDesigner->ValidateRename(AComponent, CurName, NewName);
}

bool TForm::WMEraseBkgnd(TCanvas& Canvas) {
  bool done = TCustomControl::WMEraseBkgnd(Canvas);
  if (FDesigner) {
    // The hook paints on the form's own canvas, bound to this paint.
    struct TBind {
      TCanvas& Own;
      ~TBind() { Own.BindPainter(nullptr); }
    } bind{this->Canvas()};
    this->Canvas().BindPainter(Canvas.Painter());
    FDesigner->PaintGrid();
  }
  return done;
}

// ---- routing --------------------------------------------------------------------

IDesignerHook* DesignerOf(const TControl* Sender) {
  if (!Sender || !IsDesigning(Sender)) return nullptr;
  TForm* form = GetParentForm(const_cast<TControl*>(Sender));
  return form ? form->Designer() : nullptr;
}

bool DesignMessage(TControl* Sender, TMessage& Message) {
  IDesignerHook* hook = DesignerOf(Sender);
  return hook && hook->IsDesignMsg(Sender, Message);
}

bool ClaimsMouse(TControl* Sender, TPoint ClientPos) {
  return Sender && Sender->Perform(CM_DESIGNHITTEST, ClientPos.X, ClientPos.Y) != 0;
}
