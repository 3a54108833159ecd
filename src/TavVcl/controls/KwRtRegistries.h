// Run-time registries that the control set draws on and the session fills:
// the image manager (images by name, one image list per size), the action
// registry, the pop-up builder of the form manager, and the run time's
// start-up routines and globals of the forms.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"

class TKwAction;
class TKwPopupMenu;

// An image item of a generated image unit: a 32-bit bitmap and its
// transparent colour (clNone: none).
class TKwRtBmpItem : public TComponent {
  TAV_PERSISTENT(TKwRtBmpItem)
public:
  explicit TKwRtBmpItem(TComponent* AOwner);
  ~TKwRtBmpItem() override;
  TBitmap* Bitmap() const { return FBitmap.get(); }
  TColor FTransColor = clNone;

private:
  std::unique_ptr<TBitmap> FBitmap;
};

// Image identifiers: the image list's number in bits 16 to 27, the index in
// that list in bits 0 to 15; -1 for no image. An image exactly twice as
// wide as high holds a normal (left) and a disabled (right) square.
class TKwBmpManager : public TComponent {
  TAV_PERSISTENT(TKwBmpManager)
public:
  explicit TKwBmpManager(TComponent* AOwner);
  ~TKwBmpManager() override;

  // AddBitmap of the item's bitmap; when it gives an identifier, the line
  // FileName=Name joins the name list.
  void RegisterItem(const std::string& Name, const std::string& FileName, TKwRtBmpItem* Item);
  // Registers a copy of Bitmap under Name in the list of its size, masked
  // with TransColor (clNone: none; for a transparent bitmap clNone means its
  // bottom-left pixel). -1 when Name is registered already (case ignored).
  int AddBitmap(const std::string& Name, const TBitmap& Bitmap, TColor TransColor);
  // Copies the image into Bitmap, transparent with its top-left pixel's
  // colour; an unknown name leaves Bitmap as it is.
  void GetBitmap(const std::string& Name, TBitmap& Bitmap) const;
  // Replaces the registered image, masked with Bitmap's transparent colour.
  void SetBitmap(const std::string& Name, const TBitmap& Bitmap);
  // The list holding the image and its index there; nullptr and -1.
  TCustomImageList* GetBitmapList(const std::string& Name, int& Index) const;
  // The image name registered for a file name; empty when none.
  std::string GetBitmapName(const std::string& FileName) const;
  int GetBitmapID(const std::string& Name) const;
  // (width, height); a double image counts as its square; (0, 0) for -1.
  TPoint GetBitmapSize(int ID) const;

  // Transparent drawing at (X, Y); a double image draws its left square.
  void DrawImage(TCanvas& DC, int ID, int X, int Y) const;
  // The Width x Height part of the image from (SourceX, SourceY).
  void DrawImage(TCanvas& DC, int X, int Y, int Width, int Height, int ID, int SourceX, int SourceY) const;
  // The right square of a double image, else the embossed silhouette.
  void DrawDisabledImage(TCanvas& DC, int ID, int X, int Y) const;
  // The mask's silhouette in ShadowColor at (X + 2, Y + 2), then the image.
  void DrawShadowedImage(TCanvas& DC, int ID, int X, int Y, TColor ShadowColor) const;
  // The whole image drawn transparently into Bitmap (created at the list's
  // size, 24 bits, when nullptr) and Bitmap marked transparent.
  void GetImage(int ID, std::unique_ptr<TBitmap>& Bitmap) const;

  int ImageListCount() const { return static_cast<int>(FLists.size()); }
  TCustomImageList* ImageLists(int Index) const { return FLists.at(Index); }

private:
  struct TImageRef {
    std::unique_ptr<TBitmap> Picture;  // the registered copy
    TColor TransColor = clNone;
  };
  const TImageRef* Find(int ID) const;
  void DrawPart(TCanvas& DC, const TImageRef& Ref, int X, int Y, int W, int H, int SX, int SY) const;
  void DrawMask(TCanvas& DC, const TImageRef& Ref, int X, int Y, TColor Color) const;

  std::vector<std::pair<std::string, int>> FIndex;              // upper-cased name, identifier
  std::vector<std::pair<std::string, std::string>> FNameList;  // file name, image name
  std::vector<TCustomImageList*> FLists;                        // owned
  std::vector<std::vector<TImageRef>> FImages;                  // per list, per index
};

// The application's actions, in registration order.
class TKwActManager : public TComponent {
  TAV_PERSISTENT(TKwActManager)
public:
  explicit TKwActManager(TComponent* AOwner);
  ~TKwActManager() override;
  void RegisterItem(TKwAction* Action);
  // First action whose component name equals Name, case ignored; nullptr.
  TKwAction* ActionByName(const std::string& Name) const;
  // First action whose ID equals ID, case ignored; nullptr.
  TKwAction* ActionByID(const std::string& ID) const;
  int Count() const { return static_cast<int>(FActions.size()); }
  // The action at Index (0-based) in registration order.
  TKwAction* Actions(int Index) const { return FActions.at(Index); }

protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  std::vector<TKwAction*> FActions;
};

// Sets the named action's Enabled; an unknown name does nothing.
void EnableAction(const std::string& Name, bool Enabled);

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

extern TKwBmpManager* KwBmpManager;
extern TKwActManager* KwActManager;
extern TKwFrmManager* KwFrmManager;
// The action being executed; nullptr outside an execution.
extern TKwAction* O_ACTION;
// The application's handler of a dragged menu entry: step 'O' at every move,
// 'E' at the end (Drop: the left button was released). While it is set,
// actions, menu-label clicks and the window list do nothing.
extern std::function<void(char Step, bool Drop)> DragMenuHook;
// Milliseconds spent in traced sections.
extern uint32_t RtChrono;

// The inside panel shown at the front in inside mode; nullptr when none.
extern TWinControl* O_LASTPARENT;
// The host of the inside panels in inside mode; nullptr when none.
extern TWinControl* O_PARENT;
// The form of O_LASTPARENT (the form that owns its inside panel); nullptr
// when none.
TForm* LastParentForm();
// In inside mode, whether the main form is the screen's active form: the
// forms are then shown inside it, the front one in O_LASTPARENT.
bool MainFormActiveInside();
// Translates the Caption of Control and of the controls inside it with
// Td(caption, Context); a position indicator is skipped, and the children
// of a tab sheet captioned "DEBUG" (any case) stay as they are.
void TranslateTree(TControl* Control, const std::string& Context);
// Translates the column captions of a browse (set by the session's start;
// called for every child, it does nothing for other controls).
extern std::function<void(TControl* Browse, const std::string& Context)> TranslateColumnsHook;
// Reads "VclVer", rebuilds the shared pop-up menus, applies the level's
// images and sets InsideMode; with InitApplicationHook set (the session's
// interface styles), that hook does it all and lays the main form out.
void InternalInitApplication(TForm* Form);
extern std::function<void(TForm* Form)> InitApplicationHook;
// Makes EmptyPopup, EditPopup (its items, in order: Annuler, -, Couper,
// Copier, Coller, Supprimer, -, Sélectionner tout, made by NewItem owned by
// the menu) and TempPopupItems anew.
void BuildEditPopups(const std::function<TMenuItem*(TComponent* Owner, const std::string& Caption)>& NewItem);
// Gives a form being opened the default font and scale, then lines up its
// captions; leaves RealignControlsLocked at 1.
void KwInternalOpenForm(TForm* Form);
