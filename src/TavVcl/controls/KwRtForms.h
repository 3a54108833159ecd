// The form manager of the run time: the registry of the form classes, the
// close handlers the opener gives every form, the window list and the
// pop-up builder.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Forms.h"

class TKwPopupMenu;

using TKwPopupItemClick = std::function<void(TObject* Sender, int Identifier)>;

// The form manager: the registry of the form classes, the close handlers
// the opener gives every form, the window list and the pop-up builder. The
// session's manager (KwRtProcs) adds what needs the data layer: a form is
// not closed while one of its navigated tables is being edited, and a moved
// or resized form saves its bounds.
class TKwFrmManager : public TComponent {
  TAV_PERSISTENT(TKwFrmManager)
public:
  explicit TKwFrmManager(TComponent* AOwner);
  ~TKwFrmManager() override;

  // Registers the class for form descriptions and appends it (a class
  // registered twice has two entries; lookups find the first).
  void RegisterItem(const TMetaClass& FormClass);
  // The first registered class of that name, case ignored; nullptr.
  const TMetaClass* FindFormClass(const std::string& ClassName) const;
  std::vector<std::pair<std::string, const TMetaClass*>> FormClasses;

  // Close handlers of non-modal (free) and modal (hide) forms, and the
  // close query of every opened form.
  virtual void FormCloseFree(TObject* Sender, TCloseAction& Action);
  virtual void FormCloseHide(TObject* Sender, TCloseAction& Action);
  virtual void FormCloseQuery(TObject* Sender, bool& CanClose);

  // The window list. Interface styles 5 and above: the visible forms other
  // than the main form, sorted by caption (case ignored), tagged with their
  // index in the screen's list, the main form's active child checked; then,
  // under a frame main form, a separator and "MnCascade". Lower styles: the
  // inside panels of O_PARENT by title, the current one (O_LASTPARENT)
  // checked. Replaces FormsPopup.
  TKwPopupMenu* BuildFormsPopup();
  // Pops the window list up under the button; nothing while DragMenuHook is set.
  void BtnFormClick(TObject* Sender);
  // "MnCascade" cascades the main form's children clear of the menu panel
  // and the top bar; another item brings its screen form to the front (in
  // lower styles: activates its inside panel).
  void PopupItemClick(TObject* Sender);
  // The title of an inside panel and its activation (the session's manager
  // knows its inside panels).
  virtual std::string InsidePanelTitle(TControl* Panel) const { return Panel->Caption(); }
  virtual void ActivateInsidePanel(TWinControl* Panel) {}
  void BtnHlpClick(TObject* Sender);
  TKwPopupMenu* FormsPopup = nullptr;  // owned
  std::function<void()> HelpProc;
  // Width of the main form's menu panel and height of its top bar, which
  // cascaded children keep clear of (set by the interface styles).
  int MenuPanelWidth = 0;
  int TopBarHeight = 0;

  // A pop-up menu from Items ("id=caption" entries or captions, separated by
  // ";", "-" a separator line; captions through Td). Choosing an entry of
  // identifier >= 1 calls OnItemClick(Sender, identifier), or, without a
  // handler, leaves the identifier in ItemResult. With PerMenu the handler
  // stays with the menu, else it becomes this manager's one current handler.
  // The caller owns the menu; nullptr when Items holds no entry.
  TKwPopupMenu* GetPopup(TObject* Sender, const std::string& Items, TKwPopupItemClick OnItemClick, bool PerMenu);
  int ItemResult = -1;

private:
  TKwPopupItemClick FCurrentClick;
};

extern TKwFrmManager* KwFrmManager;
