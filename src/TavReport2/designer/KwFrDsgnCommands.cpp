// The designer window's editing commands: delete, select all, cut, copy
// and paste (on the "Code" tab they work on the script editor and the
// system clipboard), group and ungroup, bring to front and send to back,
// the page's keys (Delete, F2), the object menu of a right click with its
// edit action, and the script editor's change notice.
#include <algorithm>
#include <set>

#include "TavReport2/designer/KwFrDesigner.h"
#include "platform/gui/Actions.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

namespace {
bool StartsWithReportComponent(const TList& Selection) {
  return Selection.Count() > 0 && dynamic_cast<TfrxReportComponent*>(static_cast<TObject*>(Selection.Get(0)));
}

// The editor's selection as byte offsets, ordered.
std::pair<int, int> EditorSelection(const TSynEdit& E) {
  return std::minmax(E.SelStart(), E.SelEnd());
}
}  // namespace

void TFastReportDsgn::ObjectsAddedOrRemoved() {
  SetModified(true);
  AdjustHeightBands(nullptr);
  UpdatePageDimensions();
  if (FSelectedObjects->Count() == 0) SelectBand(MaxInt, 0);
  Pb->Repaint();
  SelectionChanged();
}

void TFastReportDsgn::DeleteCmdExecute(TObject*) {
  // The objects to free: report components that are not bands. One whose
  // container is freed too goes with its container and is not freed again.
  std::vector<TfrxComponent*> doomed;
  for (int i = FSelectedObjects->Count() - 1; i >= 0; --i) {
    auto* c = static_cast<TfrxComponent*>(FSelectedObjects->Get(i));
    if (!dynamic_cast<TfrxReportComponent*>(c) || dynamic_cast<TfrxBand*>(c)) continue;
    doomed.push_back(c);
    FSelectedObjects->Delete(i);
  }
  if (doomed.empty()) return;
  const std::set<TfrxComponent*> set(doomed.begin(), doomed.end());
  std::vector<TfrxComponent*> roots;
  for (TfrxComponent* c : doomed) {
    bool inside = false;
    for (TfrxComponent* p = c->Parent(); p && !inside; p = p->Parent()) inside = set.count(p) > 0;
    if (!inside) roots.push_back(c);
  }
  for (TfrxComponent* c : doomed) {
    FObjects->Remove(c);
    // The children of a freed object leave the lists with it.
    for (TfrxComponent* child : c->AllObjects()) {
      FObjects->Remove(child);
      FSelectedObjects->Remove(child);
    }
  }
  if (FRightBottomObject && set.count(FRightBottomObject)) FRightBottomObject = nullptr;
  for (TfrxComponent* c : roots) delete c;
  ObjectsAddedOrRemoved();
}

void TFastReportDsgn::SelectAllCmdExecute(TObject*) {
  if (!FPage) {
    FCodeWindow->SetSelection(0, static_cast<int>(FCodeWindow->GetText().size()));
    return;
  }
  TfrxComponent* container = FPage;
  if (FSelectedObjects->Count() == 1) {
    auto* o = static_cast<TfrxComponent*>(FSelectedObjects->Get(0));
    if (dynamic_cast<TfrxBand*>(o))
      container = o;
    else if (dynamic_cast<TfrxBand*>(o->Parent()))
      container = o->Parent();
  }
  if (container->ObjectCount() > 0) {
    FSelectedObjects->Clear();
    for (TfrxComponent* c : container->Objects()) FSelectedObjects->Add(c);
  }
  SelectionChanged();
}

void TFastReportDsgn::CutCmdExecute(TObject*) {
  if (!FPage) {
    const auto [a, b] = EditorSelection(*FCodeWindow);
    if (a == b) return;
    SetClipboardText(FCodeWindow->GetText().substr(a, b - a));
    FCodeWindow->InsertAtCaret("");
    return;
  }
  if (FClipboardHooks.Copy) FClipboardHooks.Copy();
  DeleteCmdExecute(this);
}

void TFastReportDsgn::CopyCmdExecute(TObject*) {
  if (!FPage) {
    const auto [a, b] = EditorSelection(*FCodeWindow);
    if (a != b) SetClipboardText(FCodeWindow->GetText().substr(a, b - a));
    return;
  }
  if (FClipboardHooks.Copy) FClipboardHooks.Copy();
  TimerTimer(this);
}

void TFastReportDsgn::PasteCmdExecute(TObject*) {
  if (!FPage) {
    FCodeWindow->InsertAtCaret(GetClipboardText());
    return;
  }
  if (!FClipboardHooks.Paste) return;
  FClipboardHooks.Paste();
  FPasteTarget = nullptr;
  ObjectsAddedOrRemoved();
}

void TFastReportDsgn::GroupCmdExecute(TObject*) { FWorkspace->GroupObjects(); }

void TFastReportDsgn::UngroupCmdExecute(TObject*) { FWorkspace->UngroupObjects(); }

namespace {
// The selected report components that have a parent and may move, in order.
std::vector<TfrxComponent*> Reorderable(const TList& Selection) {
  std::vector<TfrxComponent*> r;
  for (int i = 0; i < Selection.Count(); ++i) {
    auto* c = dynamic_cast<TfrxReportComponent*>(static_cast<TObject*>(Selection.Get(i)));
    if (c && c->Parent() && !(c->Restrictions & (1u << rfDontMove))) r.push_back(c);
  }
  return r;
}
}  // namespace

void TFastReportDsgn::BringToFrontCmdExecute(TObject*) {
  for (TfrxComponent* c : Reorderable(*FSelectedObjects)) c->BringToFront();
  ReloadObjects();
  SetModified(true);
}

void TFastReportDsgn::SendToBackCmdExecute(TObject*) {
  for (TfrxComponent* c : Reorderable(*FSelectedObjects)) c->SendToBack();
  ReloadObjects();
  SetModified(true);
}

void TFastReportDsgn::ShortCutKeyDown(Word& Key, TShiftState Shift) {
  if (!ActionList || Key == 0) return;
  // The editing keys stay with a text control that has the focus (the
  // code, an inspector's edit, the in-place memo); on the page's key
  // receiver they are the commands'.
  TWinControl* focused = ActiveControl();
  const bool text = focused && focused != KeyProc && (dynamic_cast<TCustomEdit*>(focused) || dynamic_cast<TSynEdit*>(focused));
  const TShortCut sc = ShortCut(Key, Shift);
  if (text)
    for (const char* editing : {"Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"})
      if (sc == TextToShortCut(editing)) return;
  if (ActionList->IsShortCut(Key, Shift)) Key = 0;
}

void TFastReportDsgn::KeyProcKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_DELETE)
    DeleteCmdExecute(this);
  else if (Key == VK_F2 && SelectedCount() == 1)
    EditItem();
}

void TFastReportDsgn::BuildObjectMenu() {
  TMenuItem* items = ObjectsPopup->Items();
  while (items->Count() > 0) delete items->Items(items->Count() - 1);
  auto add = [this, items](const char* Caption, int Tag, int Image, bool Enabled) {
    auto* item = new TMenuItem(ObjectsPopup);
    item->SetCaption(Caption);
    item->SetEnabled(Enabled);
    item->SetTag(Tag);
    item->SetImageIndex(Image);
    if (Tag != 0) item->OnClick = [this](TObject* Sender) { ObjectPopupClick(Sender); };
    items->Add(item);
    return item;
  };
  const bool component = StartsWithReportComponent(*FSelectedObjects);
  const bool pasteable = (FClipboardHooks.PasteAvailable && FClipboardHooks.PasteAvailable()) || !FPage;
  if (FSelectedObjects->Count() == 1) {
    add("Editer...", 1, -1, true)->SetDefault(true);
    add("-", 0, -1, true);
  }
  add("Couper", 100, 5, component);
  add("Copier", 101, 6, component);
  add("Coller", 102, 7, pasteable);
  add("Supprimer", 103, 51, component);
  add("Tout sélectionner", 104, -1, true);
  add("-", 0, -1, true);
  add("Mettre en avant plan", 110, 14, component);
  add("Mettre en arrière plan", 111, 15, component);
  FPasteTarget = FindBandByPos(MaxInt, 0);
  if (FPasteTarget) {
    const TfrxPoint p = MousePoint();
    FPasteTarget->ClickPoint = TfrxPoint{p.X - FPasteTarget->Band->Left(), p.Y - FPasteTarget->Band->Top()};
  }
}

void TFastReportDsgn::RightClick() {
  BuildObjectMenu();
  const TPoint p = GetCursorPos();
  ObjectsPopup->Popup(p.X, p.Y);
}

void TFastReportDsgn::EditItem() {
  if (FSelectedObjects->Count() == 0 || !FObjectDialog) return;
  auto* o = static_cast<TfrxComponent*>(FSelectedObjects->Get(0));
  if (dynamic_cast<TfrxMemoView*>(o))
    FObjectDialog("MemoFrx", o);
  else if (dynamic_cast<TfrxPictureView*>(o))
    FObjectDialog("Images", o);
}

void TFastReportDsgn::ObjectPopupClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  switch (item->Tag()) {
    case 1: EditItem(); break;
    case 100: CutCmdExecute(this); break;
    case 101: CopyCmdExecute(this); break;
    case 102: PasteCmdExecute(this); break;
    case 103: DeleteCmdExecute(this); break;
    case 104: SelectAllCmdExecute(this); break;
    case 110: BringToFrontCmdExecute(this); break;
    case 111: SendToBackCmdExecute(this); break;
    default: break;
  }
}

void TFastReportDsgn::SynEdit1Change(TObject* Sender) {
  FModifiedBy = Sender;
  SetModified(true);
}
