#include "TavVcl/controls/KwRtRegistries.h"

#include <algorithm>

#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

TKwBmpManager* KwBmpManager = nullptr;
TKwActManager* KwActManager = nullptr;
TKwFrmManager* KwFrmManager = nullptr;
TKwAction* O_ACTION = nullptr;
std::function<void(char Step, bool Drop)> DragMenuHook;
uint32_t RtChrono = 0;

TAV_DEFINE_COMPONENT(TKwRtBmpItem, TComponent, m) {}
TAV_DEFINE_COMPONENT(TKwBmpManager, TComponent, m) {}
TAV_DEFINE_COMPONENT(TKwActManager, TComponent, m) {}
TAV_DEFINE_COMPONENT(TKwFrmManager, TComponent, m) {}

namespace {
constexpr int kNoImage = -1;

int ListOf(int ID) { return (ID >> 16) & 0xFFF; }
int IndexOf(int ID) { return ID & 0xFFFF; }
bool IsDouble(const TBitmap& b) { return b.Height() > 0 && b.Width() == 2 * b.Height(); }

// Adds the picture masked with its colour (clNone: all pixels drawn).
void AddTo(TCustomImageList& il, const TBitmap& picture, TColor transColor) {
  if (transColor == clNone)
    il.Add(picture, nullptr);
  else
    il.AddMasked(picture, transColor);
}
}  // namespace

// ---- TKwRtBmpItem -------------------------------------------------------------

TKwRtBmpItem::TKwRtBmpItem(TComponent* AOwner) : TComponent(AOwner), FBitmap(std::make_unique<TBitmap>()) {
  FBitmap->SetPixelFormat(pf32bit);
}
TKwRtBmpItem::~TKwRtBmpItem() = default;

// ---- TKwBmpManager -------------------------------------------------------------

TKwBmpManager::TKwBmpManager(TComponent* AOwner) : TComponent(AOwner) {}
TKwBmpManager::~TKwBmpManager() = default;  // the image lists go with the owned components

void TKwBmpManager::RegisterItem(const std::string& Name, const std::string& FileName, TKwRtBmpItem* Item) {
  if (!Item) return;
  if (AddBitmap(Name, *Item->Bitmap(), Item->FTransColor) != kNoImage) FNameList.emplace_back(FileName, Name);
}

int TKwBmpManager::AddBitmap(const std::string& Name, const TBitmap& Bitmap, TColor TransColor) {
  std::string key = UpperCase(Name);
  for (const auto& e : FIndex)
    if (e.first == key) return kNoImage;
  int w = Bitmap.Width(), h = Bitmap.Height();
  size_t list = 0;
  while (list < FLists.size() && !(FLists[list]->Width() == w && FLists[list]->Height() == h)) ++list;
  if (list == FLists.size()) {
    if (list > 0xFFF) return kNoImage;  // no room for another list number
    auto* il = new TCustomImageList(this);
    il->SetSize(w, h);
    FLists.push_back(il);
    FImages.emplace_back();
  }
  TImageRef ref;
  ref.Picture = std::make_unique<TBitmap>();
  ref.Picture->Assign(&Bitmap);
  if (TransColor == clNone && Bitmap.Transparent() && h > 0)
    TransColor = ref.Picture->Canvas().Pixel(0, h - 1);
  ref.TransColor = TransColor;
  TCustomImageList* il = FLists[list];
  AddTo(*il, *ref.Picture, TransColor);
  int index = il->Count() - 1;
  FImages[list].push_back(std::move(ref));
  int id = static_cast<int>(((list & 0xFFF) << 16) | static_cast<unsigned>(index));
  FIndex.emplace_back(std::move(key), id);
  return id;
}

const TKwBmpManager::TImageRef* TKwBmpManager::Find(int ID) const {
  if (ID < 0) return nullptr;
  size_t list = ListOf(ID), index = IndexOf(ID);
  if (list >= FImages.size() || index >= FImages[list].size()) return nullptr;
  return &FImages[list][index];
}

int TKwBmpManager::GetBitmapID(const std::string& Name) const {
  std::string key = UpperCase(Name);
  for (const auto& e : FIndex)
    if (e.first == key) return e.second;
  return kNoImage;
}

void TKwBmpManager::GetBitmap(const std::string& Name, TBitmap& Bitmap) const {
  const TImageRef* ref = Find(GetBitmapID(Name));
  if (!ref) return;
  Bitmap.Assign(ref->Picture.get());
  if (Bitmap.Width() > 0 && Bitmap.Height() > 0) Bitmap.SetTransparentColor(Bitmap.Canvas().Pixel(0, 0));
  Bitmap.SetTransparent(true);
}

void TKwBmpManager::SetBitmap(const std::string& Name, const TBitmap& Bitmap) {
  int id = GetBitmapID(Name);
  if (!Find(id)) return;
  size_t list = ListOf(id);
  TCustomImageList* il = FLists[list];
  TImageRef& ref = FImages[list][IndexOf(id)];
  ref.Picture->Assign(&Bitmap);
  ref.Picture->SetSize(il->Width(), il->Height());
  ref.TransColor = Bitmap.Transparent() ? Bitmap.TransparentColor() : clNone;
  // Rebuilt in order, so every identifier of the list keeps its index.
  il->Clear();
  for (const TImageRef& r : FImages[list]) AddTo(*il, *r.Picture, r.TransColor);
}

TCustomImageList* TKwBmpManager::GetBitmapList(const std::string& Name, int& Index) const {
  int id = GetBitmapID(Name);
  if (!Find(id)) {
    Index = -1;
    return nullptr;
  }
  Index = IndexOf(id);
  return FLists[ListOf(id)];
}

std::string TKwBmpManager::GetBitmapName(const std::string& FileName) const {
  for (const auto& e : FNameList)
    if (SameText(e.first, FileName)) return e.second;
  return {};
}

TPoint TKwBmpManager::GetBitmapSize(int ID) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return {0, 0};
  const TBitmap& b = *ref->Picture;
  return {IsDouble(b) ? b.Height() : b.Width(), b.Height()};
}

void TKwBmpManager::DrawPart(TCanvas& DC, const TImageRef& Ref, int X, int Y, int W, int H, int SX, int SY) const {
  if (W <= 0 || H <= 0) return;
  TBitmap part(W, H);
  part.SetPixelFormat(pf32bit);
  part.Canvas().CopyRect(Rect(0, 0, W, H), Ref.Picture->Canvas(), Rect(SX, SY, SX + W, SY + H));
  if (Ref.TransColor != clNone) {
    part.SetTransparentColor(Ref.TransColor);
    part.SetTransparent(true);
  }
  DC.Draw(X, Y, part);
}

void TKwBmpManager::DrawMask(TCanvas& DC, const TImageRef& Ref, int X, int Y, TColor Color) const {
  // The silhouette of the drawn pixels, in Color.
  const TBitmap& src = *Ref.Picture;
  TColor key = Ref.TransColor == clNone ? clNone : ColorToRGB(Ref.TransColor);
  TBitmap sil(src.Width(), src.Height());
  sil.SetPixelFormat(pf32bit);
  TColor fill = ColorToRGB(Color);
  TColor back = fill == clWhite ? clBlack : clWhite;
  sil.Canvas().Brush().Color = back;
  sil.Canvas().FillRect(Rect(0, 0, src.Width(), src.Height()));
  TCanvas& sc = const_cast<TBitmap&>(src).Canvas();
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      if (key == clNone || sc.Pixel(x, y) != key) sil.Canvas().SetPixel(x, y, fill);
  sil.SetTransparentColor(back);
  sil.SetTransparent(true);
  DC.Draw(X, Y, sil);
}

void TKwBmpManager::DrawImage(TCanvas& DC, int ID, int X, int Y) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return;
  const TBitmap& b = *ref->Picture;
  if (IsDouble(b))
    DrawPart(DC, *ref, X, Y, b.Height(), b.Height(), 0, 0);
  else
    FLists[ListOf(ID)]->Draw(DC, X, Y, IndexOf(ID));
}

void TKwBmpManager::DrawImage(TCanvas& DC, int X, int Y, int Width, int Height, int ID, int SourceX,
                              int SourceY) const {
  if (const TImageRef* ref = Find(ID)) DrawPart(DC, *ref, X, Y, Width, Height, SourceX, SourceY);
}

void TKwBmpManager::DrawDisabledImage(TCanvas& DC, int ID, int X, int Y) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return;
  const TBitmap& b = *ref->Picture;
  if (IsDouble(b)) {
    DrawPart(DC, *ref, X, Y, b.Height(), b.Height(), b.Height(), 0);
    return;
  }
  DrawMask(DC, *ref, X + 1, Y + 1, clBtnHighlight);
  DrawMask(DC, *ref, X, Y, clBtnShadow);
}

void TKwBmpManager::DrawShadowedImage(TCanvas& DC, int ID, int X, int Y, TColor ShadowColor) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return;
  TBrush saved = DC.Brush();
  DrawMask(DC, *ref, X + 2, Y + 2, ShadowColor);
  // Double images are drawn whole here.
  FLists[ListOf(ID)]->Draw(DC, X, Y, IndexOf(ID));
  DC.Brush() = saved;
}

void TKwBmpManager::GetImage(int ID, std::unique_ptr<TBitmap>& Bitmap) const {
  const TImageRef* ref = Find(ID);
  if (!ref) return;
  TCustomImageList* il = FLists[ListOf(ID)];
  if (!Bitmap) {
    Bitmap = std::make_unique<TBitmap>();
    Bitmap->SetPixelFormat(pf24bit);
    Bitmap->SetSize(il->Width(), il->Height());
  }
  il->Draw(Bitmap->Canvas(), 0, 0, IndexOf(ID));
  Bitmap->SetTransparent(true);
}

// ---- TKwActManager -------------------------------------------------------------

TKwActManager::TKwActManager(TComponent* AOwner) : TComponent(AOwner) {}
TKwActManager::~TKwActManager() {
  for (TKwAction* a : FActions) a->RemoveFreeNotification(this);
}

void TKwActManager::RegisterItem(TKwAction* Action) {
  if (!Action) return;
  FActions.push_back(Action);
  Action->FreeNotification(this);
}

void TKwActManager::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove)
    std::erase_if(FActions, [AComponent](TKwAction* a) { return static_cast<TComponent*>(a) == AComponent; });
}

TKwAction* TKwActManager::ActionByName(const std::string& Name) const {
  for (TKwAction* a : FActions)
    if (SameText(a->Name(), Name)) return a;
  return nullptr;
}

TKwAction* TKwActManager::ActionByID(const std::string& ID) const {
  for (TKwAction* a : FActions)
    if (SameText(a->ID, ID)) return a;
  return nullptr;
}

void EnableAction(const std::string& Name, bool Enabled) {
  if (!KwActManager) return;
  if (TKwAction* a = KwActManager->ActionByName(Name)) a->SetEnabled(Enabled);
}

// ---- TKwFrmManager -------------------------------------------------------------

TKwFrmManager::TKwFrmManager(TComponent* AOwner) : TComponent(AOwner) {}
TKwFrmManager::~TKwFrmManager() { delete FormsPopup; }

void TKwFrmManager::RegisterItem(const TMetaClass& FormClass) {
  RegisterClass(FormClass);
  FormClasses.emplace_back(FormClass.ClassName(), &FormClass);
}

const TMetaClass* TKwFrmManager::FindFormClass(const std::string& ClassName) const {
  for (const auto& [name, cls] : FormClasses)
    if (SameText(name, ClassName)) return cls;
  return nullptr;
}

void TKwFrmManager::FormCloseFree(TObject*, TCloseAction& Action) { Action = caFree; }
void TKwFrmManager::FormCloseHide(TObject*, TCloseAction& Action) { Action = caHide; }
void TKwFrmManager::FormCloseQuery(TObject*, bool&) {}

TKwPopupMenu* TKwFrmManager::BuildFormsPopup() {
  struct TEntry {
    std::string Text;
    int64_t Tag;
    bool Checked;
  };
  std::vector<TEntry> entries;
  TForm* main = Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr;
  TForm* activeChild = main ? main->ActiveMDIChild() : nullptr;
  if (VclVer >= 5) {
    for (int i = 0; Screen && i < Screen->FormCount(); ++i) {
      TForm* f = Screen->Forms(i);
      if (f != main && f->Visible()) entries.push_back({f->Caption(), i, activeChild && f == activeChild});
    }
  } else if (O_PARENT) {
    for (int i = 0; i < O_PARENT->ControlCount(); ++i) {
      TControl* panel = O_PARENT->Controls(i);
      entries.push_back({TrimLeft(InsidePanelTitle(panel)), static_cast<int64_t>(reinterpret_cast<intptr_t>(panel)),
                         panel == O_LASTPARENT});
    }
  }
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return CompareText(a.Text, b.Text) < 0; });
  delete FormsPopup;
  FormsPopup = new TKwPopupMenu(nullptr);
  for (const TEntry& e : entries) {
    auto* item = new TKwMenuItemEx(FormsPopup);
    item->SetCaption(e.Text);
    item->SetTag(e.Tag);
    item->SetChecked(e.Checked);
    item->OnClick = [this](TObject* s) { PopupItemClick(s); };
    FormsPopup->Items()->Add(item);
  }
  if (VclVer >= 5 && main && main->FormStyle() == fsMDIForm) {
    auto* sep = new TKwMenuItemEx(FormsPopup);
    sep->SetCaption("-");
    FormsPopup->Items()->Add(sep);
    auto* cascade = new TKwMenuItemEx(FormsPopup);
    cascade->SetName("MnCascade");
    cascade->SetCaption(Td("Cascade"));
    cascade->SetHint(Td("Réorganiser les fenêtres en cascade"));
    cascade->OnClick = [this](TObject* s) { PopupItemClick(s); };
    FormsPopup->Items()->Add(cascade);
  }
  return FormsPopup;
}

void TKwFrmManager::BtnFormClick(TObject* Sender) {
  if (DragMenuHook) return;
  TKwPopupMenu* menu = BuildFormsPopup();
  if (auto* button = dynamic_cast<TControl*>(Sender)) {
    TPoint p = button->Parent() ? button->Parent()->ClientToScreen({button->Left(), button->Top() + button->Height()})
                                : TPoint{button->Left(), button->Top() + button->Height()};
    menu->Popup(p.X, p.Y);
    button->Refresh();
  }
}

void TKwFrmManager::PopupItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  TForm* main = Application ? dynamic_cast<TForm*>(Application->MainForm()) : nullptr;
  if (VclVer >= 5 && SameText(item->Name(), "MnCascade")) {
    if (!main) return;
    main->Cascade();
    for (int i = 0; i < main->MDIChildCount(); ++i) {
      TForm* c = main->MDIChildren(i);
      c->SetBounds(c->Left() + MenuPanelWidth + 1, c->Top() + TopBarHeight + 1, c->Width() - MenuPanelWidth - 1,
                   c->Height() - TopBarHeight - 1);
    }
    return;
  }
  if (VclVer < 5) {
    // The tag names an inside panel: only one of the host's is taken.
    for (int i = 0; O_PARENT && i < O_PARENT->ControlCount(); ++i)
      if (static_cast<int64_t>(reinterpret_cast<intptr_t>(O_PARENT->Controls(i))) == item->Tag())
        if (auto* panel = dynamic_cast<TWinControl*>(O_PARENT->Controls(i))) ActivateInsidePanel(panel);
    return;
  }
  const int64_t index = item->Tag();
  if (!Screen || index < 0 || index >= Screen->FormCount()) return;
  TForm* f = Screen->Forms(index);
  f->BringToFront();
  if (f->MDIFrame()) f->MDIActivate();
  if (f->CanFocus()) f->SetFocus();
}

void TKwFrmManager::BtnHlpClick(TObject*) {
  if (HelpProc) HelpProc();
}

namespace {
// Value of KEY in "KEY=value|KEY=value" option text; empty when absent.
std::string OptionValue(const std::string& options, const std::string& key) {
  size_t start = 0;
  while (start <= options.size()) {
    size_t bar = options.find('|', start);
    std::string pair = options.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    size_t eq = pair.find('=');
    if (eq != std::string::npos && SameText(Trim(pair.substr(0, eq)), key)) return Trim(pair.substr(eq + 1));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return {};
}

bool ContainsText(const std::string& text, const std::string& part) {
  return UpperCase(text).find(UpperCase(part)) != std::string::npos;
}
}  // namespace

TKwPopupMenu* TKwFrmManager::GetPopup(TObject* Sender, const std::string& Items, TKwPopupItemClick OnItemClick,
                                      bool PerMenu) {
  if (!PerMenu) FCurrentClick = OnItemClick;
  auto menu = std::make_unique<TKwPopupMenu>(nullptr);
  std::vector<TMenuItem*> levels{menu->Items()};
  TMenuItem* last = nullptr;  // item created last on the current level
  int count = 0;
  size_t start = 0;
  while (start <= Items.size()) {
    size_t semi = Items.find(';', start);
    std::string entry = Trim(Items.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    start = semi == std::string::npos ? Items.size() + 1 : semi + 1;
    if (entry == "+") {
      if (last) {
        levels.push_back(last);
        last->OnClick = nullptr;  // an item with sub-items runs nothing itself
        last = nullptr;
      }
      continue;
    }
    if (entry == "-") {
      if (levels.size() > 1) {
        last = levels.back();
        levels.pop_back();
      }
      continue;
    }
    size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    int tag = StrToIntDef(Trim(entry.substr(0, eq)), 0);
    std::string rest = entry.substr(eq + 1);
    size_t bar = rest.find('|');
    std::string caption = rest.substr(0, bar);
    std::string options = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
    auto* item = new TKwMenuItemEx(menu.get());
    item->FObject = Sender;
    item->SetTag(tag);
    item->SetCaption(caption == "-" ? caption : Td(caption));
    if (!options.empty()) {
      if (options[0] == 'X' || options[0] == 'x') {
        item->SetChecked(true);
      } else {
        item->SetChecked(OptionValue(options, "CHK") == "X");
        if (ContainsText(options, "ENA"))
          item->SetEnabled(OptionValue(options, "ENA") == "X");
        else
          item->SetEnabled(OptionValue(options, "DIS") != "X");
        if (ContainsText(options, "VIS"))
          item->SetVisible(OptionValue(options, "VIS") == "X");
        else
          item->SetVisible(OptionValue(options, "HID") != "X");
        std::string img = OptionValue(options, "IMG");
        if (!img.empty() && KwBmpManager) {
          int index = -1;
          if (TCustomImageList* il = KwBmpManager->GetBitmapList(img, index)) {
            menu->SetImages(il);
            item->SetImageIndex(index);
          }
        }
      }
    }
    if (caption != "-" && tag > 0) {
      TObject* target = Sender;
      if (PerMenu)
        item->OnClick = [this, OnItemClick, target, tag](TObject*) {
          if (OnItemClick) OnItemClick(target, tag);
          else ItemResult = tag;
        };
      else
        item->OnClick = [this, target, tag](TObject*) {
          if (FCurrentClick) FCurrentClick(target, tag);
          else ItemResult = tag;
        };
    }
    levels.back()->Add(item);
    last = item;
    ++count;
  }
  if (count == 0) return nullptr;
  return menu.release();
}

// ---- start-up ----------------------------------------------------------------

TWinControl* O_LASTPARENT = nullptr;
TWinControl* O_PARENT = nullptr;

TForm* LastParentForm() { return O_LASTPARENT ? dynamic_cast<TForm*>(O_LASTPARENT->Owner()) : nullptr; }

bool MainFormActiveInside() {
  TForm* active = Screen ? Screen->ActiveForm() : nullptr;
  return InsideMode && active && Application && active == Application->MainForm();
}

std::function<void(TControl* Browse, const std::string& Context)> TranslateColumnsHook;

namespace {
bool InheritsFromName(const TComponent* C, const char* Name) {
  for (const TMetaClass* m = &C->ClassType(); m; m = m->ClassParent())
    if (m->ClassName() == Name) return true;
  return false;
}

// The caption of one control: its published Caption (a form's own).
void TranslateCaption(TControl* Control, const std::string& Context) {
  const TPropInfo* p = GetPropInfo(Control, "Caption");
  if (p && p->Kind == pkString) {
    const std::string caption = GetStrProp(Control, "Caption");
    if (!Trim(caption).empty()) SetStrProp(Control, "Caption", Td(caption, Context));
  } else if (dynamic_cast<TForm*>(Control)) {
    // A form's caption, not published by the platform's form.
    const std::string caption = Control->Caption();
    if (!Trim(caption).empty()) Control->SetCaption(Td(caption, Context));
  }
}
}  // namespace

void TranslateTree(TControl* Control, const std::string& Context) {
  if (!Control || InheritsFromName(Control, "TKwDbPosition")) return;
  TranslateCaption(Control, Context);
  // The support pages keep their texts.
  if (dynamic_cast<TKwTabSheet*>(Control) && SameText(Control->Caption(), "DEBUG")) return;
  auto* w = dynamic_cast<TWinControl*>(Control);
  if (!w) return;
  for (int i = 0; i < w->ControlCount(); ++i) {
    TControl* child = w->Controls(i);
    if (TranslateColumnsHook) TranslateColumnsHook(child, Context);
    if (dynamic_cast<TWinControl*>(child))
      TranslateTree(child, Context);
    else
      TranslateCaption(child, Context);
  }
}

std::function<void(TForm*)> InitApplicationHook;

void BuildEditPopups(const std::function<TMenuItem*(TComponent* Owner, const std::string& Caption)>& NewItem) {
  delete EmptyPopup;
  delete EditPopup;
  delete TempPopupItems;
  EmptyPopup = new TKwPopupMenu(nullptr);
  EditPopup = new TKwPopupMenu(nullptr);
  TempPopupItems = new TList();
  auto add = [&NewItem](const std::string& caption) {
    TMenuItem* item = NewItem(EditPopup, caption);
    EditPopup->Items()->Add(item);
    return item;
  };
  imCancel = add("Annuler");
  add("-");
  imCut = add("Couper");
  imCopy = add("Copier");
  imPaste = add("Coller");
  imDelete = add("Supprimer");
  add("-");
  imSelectAll = add("Sélectionner tout");
}

void InternalInitApplication(TForm* Form) {
  if (InitApplicationHook) return InitApplicationHook(Form);
  VclVer = static_cast<int>(PAR_I["VclVer"]);
  BuildEditPopups([](TComponent* Owner, const std::string& Caption) {
    auto* item = new TMenuItem(Owner);
    item->SetCaption(Caption);
    return item;
  });
  VclVerChanged();
  InsideMode = VclVer >= 3 && VclVer != 5;
}

namespace {
void ScaleControl(TControl* c, int num, int den) {
  auto sc = [&](int v) { return static_cast<int>(static_cast<long long>(v) * num / den); };
  if (!c->ParentFont()) c->Font().SetSize(std::max(1, sc(c->Font().Size())));
  if (auto* w = dynamic_cast<TWinControl*>(c)) {
    w->DisableAlign();
    for (int i = 0; i < w->ControlCount(); ++i) {
      TControl* child = w->Controls(i);
      child->SetBounds(sc(child->Left()), sc(child->Top()), sc(child->Width()), sc(child->Height()));
      ScaleControl(child, num, den);
    }
    w->EnableAlign();
  }
}
}  // namespace

void KwInternalOpenForm(TForm* Form) {
  if (Form && DefaultScaleCoeff != 100 && DefaultScaleCoeff > 0) {
    Form->Font().SetName(DefaultFontName);
    Form->Font().SetSize(DefaultFontSize);
    ScaleControl(Form, DefaultScaleCoeff, 100);
    Form->SetClientSize(Form->ClientWidth() * DefaultScaleCoeff / 100, Form->ClientHeight() * DefaultScaleCoeff / 100);
    RealignControlsLocked = 0;
    RealignFormX(Form);
  }
  RealignControlsLocked = 1;
}
