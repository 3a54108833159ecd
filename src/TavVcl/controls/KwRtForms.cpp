#include "TavVcl/controls/KwRtForms.h"

#include <algorithm>
#include <memory>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/rtl/SysUtils.h"

TKwFrmManager* KwFrmManager = nullptr;

TAV_DEFINE_COMPONENT(TKwFrmManager, TComponent, m) {}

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
