// The quick-access editor: its class, the 20 slots made at opening,
// the load from and save into COL_TURBO, the slot menu, and the drag of
// navigation-menu entries onto the slots.
#include "MVProd/shell/UFRMsetturbo.h"

#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwDrag.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMsetturboRegistrar {
  TFRMsetturboRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsetturbo::StaticClass());
  }
} FRMsetturboRegistrar;

constexpr TColor kSlotBorder = static_cast<TColor>(0xB99D7F);
constexpr TColor kSlotCream = static_cast<TColor>(0xF0FBFF);
constexpr TColor kSlotTarget = static_cast<TColor>(0x0000FF);

// The users table handed to the next editor that opens.
TKwCustomQuery* PendingUsers = nullptr;

int SlotOfName(const std::string& Name) {
  return Name.size() > 7 ? StrToIntDef(Name.substr(7), 0) : 0;
}

// Hides the drag picture while a slot repaints; shows it again only when
// it hid it.
struct TDragImageHidden {
  bool Hidden = false;
  void Hide() {
    if (!Hidden && DragObject) DragObject->HideImage();
    Hidden = DragObject != nullptr;
  }
  ~TDragImageHidden() {
    if (Hidden && DragObject) DragObject->ShowImage();
  }
};

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsetturbo, TKwBaseForm, m) {
  m.Field("PAN1", &TFRMsetturbo::PAN1);
  m.Field("TBLparam", &TFRMsetturbo::TBLparam);
  m.Field("NAV1", &TFRMsetturbo::NAV1);
  m.Method("FRMsetturboCreate", &TFRMsetturbo::FRMsetturboCreate);
  m.Method("FRMsetturboDataInit", &TFRMsetturbo::FRMsetturboDataInit);
}

TFRMsetturbo* OpenTurboEditor(TKwCustomQuery& Users) {
  PendingUsers = &Users;
  TForm* form = OpenForm("FRMsetturbo", "");
  PendingUsers = nullptr;
  return dynamic_cast<TFRMsetturbo*>(form);
}

void ClearTurboChanged(TKwCustomQuery& Users) {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TFRMsetturbo*>(Screen->Forms(i)); f && f->Users == &Users) f->Changed = false;
}

TFRMsetturbo::~TFRMsetturbo() {
  DragMenuItem = false;
  DragMenuBar = false;
  DragMenuHook = nullptr;
  Users = nullptr;
}

void TFRMsetturbo::FRMsetturboDataInit(TObject*) {
  TBLparam->SetWhereClause(SqlFormat("PAR_USERNAME=%s", {PAR_S["USER_ID"]}, SessionEngine).Str());
  // The users table of OpenTurboEditor, or the one named by "TTcol" when it
  // is a table the program holds.
  Users = PendingUsers ? PendingUsers : ParamTable("TTcol");
  Slots = TTurboSlots();
  for (int i = 1; i <= kTurboSlotCount; ++i) {
    auto* panel = new TKwPanel(this);
    panel->SetName("PANtbzp" + std::to_string(i));
    panel->SetParent(PAN1);
    panel->SetBounds(12 + 31 * (i - 1), 64, 32, 32);
    panel->SetBevelBorder(bbSingle);
    panel->SetSingleColor(kSlotBorder);
    panel->SetColor(kSlotCream);
    panel->SetCaption("");
    auto* button = new TKwButton(this);
    button->SetName("BTNtbzc" + std::to_string(i));
    button->SetParent(panel);
    button->SetBounds(2, 2, 28, 28);
    button->SetCaption("");
    SlotPanels[i - 1] = panel;
    SlotButtons[i - 1] = button;
  }
}

void TFRMsetturbo::FRMsetturboCreate(TObject*) {
  if (TBLparam->IsEmpty()) {
    TBLparam->Insert();
    TBLparam->Field("PAR_USERNAME")->SetAsString(PAR_S["USER_ID"]);
    TBLparam->Post();
  }
  TBLparam->Edit();
  TBLparam->BeforePost = [this](TKwCustomQuery*) { SaveTurboBar(); };
  TBLparam->AfterPost = [this](TKwCustomQuery*) { Close(); };
  TBLparam->AfterCancel = [this](TKwCustomQuery*) { Close(); };
  DragMenuItem = true;
  DragMenuBar = true;
  DragMenuHook = [this](char Step, bool Dropped) { TurboDragHook(Step, Dropped); };
  LoadTurboBar();
}

void TFRMsetturbo::LoadTurboBar() {
  const std::string text = Users ? Users->Field("COL_TURBO")->GetAsString() : std::string();
  Slots = ReadTurboDefinition(text, [](const std::string& Name) {
    return KwActManager && KwActManager->ActionByName(Name) != nullptr;
  });
  for (int i = 0; i < kTurboSlotCount; ++i) {
    SlotButtons[i]->SetCaption("");
    SlotButtons[i]->SetHint(Slots[i].Hint);
    SlotButtons[i]->SetImage(Slots[i].Image);
  }
  RefreshTurboSlots(0);
}

void TFRMsetturbo::SaveTurboBar() {
  if (!Changed || !Users) return;
  Users->Edit();
  Users->Field("COL_TURBO")->SetAsString(WriteTurboDefinition(Slots));
  Users->Post();
  Changed = false;
}

void TFRMsetturbo::RefreshTurboSlots(int N) {
  for (int i = N == 0 ? 1 : N; i <= (N == 0 ? kTurboSlotCount : N); ++i) {
    TKwButton* button = SlotButtons[i - 1];
    const TTurboSlot& slot = Slots[i - 1];
    button->SetMenuItems(TurboSlotMenuText(Slots, i));
    button->OnMenuItemClick = [this](TObject* Sender, int Code) { TurboSlotMenuClick(Sender, Code); };
    if (slot.Occupied()) {
      button->SetHint(slot.Hint);
      button->SetImage(slot.Image);
      button->SetEnabled(true);
    } else {
      button->SetCaption("");
      button->SetHint("");
      button->SetImage("");
      button->SetEnabled(false);
    }
  }
}

void TFRMsetturbo::TurboSlotMenuClick(TObject* Sender, int Code) {
  auto* button = dynamic_cast<TKwButton*>(Sender);
  const int slot = button ? SlotOfName(button->Name()) : 0;
  if (slot < 1 || slot > kTurboSlotCount) return;
  switch (Code) {
    case 1:
      Slots[slot - 1] = TTurboSlot();
      break;
    case 2:
      if (!InsertTurboSlot(Slots, slot)) return;
      break;
    case 3:
      DeleteTurboSlot(Slots, slot);
      break;
    case 4: {
      TTurboPicture start = TurboPickerStart(Slots[slot - 1].Image);
      TBitmap picture;
      if (KwBmpManager) KwBmpManager->GetBitmap(start.Image, picture);
      if (!SelectFromMatrice(&picture, start.Column, start.Row)) return;
      Slots[slot - 1].Image = TurboPictureText(start);
      Changed = true;
      RefreshTurboSlots(slot);
      return;
    }
    default:
      return;
  }
  Changed = true;
  RefreshTurboSlots(0);
}

int TFRMsetturbo::SlotUnderCursor() const {
  for (TControl* c = FindVCLWindow(GetCursorPos()); c; c = c->Parent()) {
    const std::string& name = c->Name();
    if (StartsStr("BTNtbzc", name) || StartsStr("PANtbzp", name)) {
      const int slot = SlotOfName(name);
      if (slot >= 1 && slot <= kTurboSlotCount && (SlotPanels[slot - 1] == c || SlotButtons[slot - 1] == c))
        return slot;
    }
    if (c == this) break;
  }
  return 0;
}

void TFRMsetturbo::ResetHighlight() {
  if (FTarget == 0) return;
  TKwPanel* panel = SlotPanels[FTarget - 1];
  if (panel->Color() != kSlotCream) {
    TDragImageHidden hidden;
    hidden.Hide();
    panel->SetColor(kSlotCream);
    panel->Repaint();
  }
  FTarget = 0;
}

void TFRMsetturbo::TurboDragHook(char Step, bool Dropped) {
  if (Step == 'O') {
    ResetHighlight();
    const int slot = SlotUnderCursor();
    if (slot == 0) return;
    FTarget = slot;
    TKwPanel* panel = SlotPanels[slot - 1];
    if (panel->Color() != kSlotTarget) {
      TDragImageHidden hidden;
      hidden.Hide();
      panel->SetColor(kSlotTarget);
      panel->Repaint();
    }
  } else if (Step == 'E') {
    if (FTarget == 0) return;
    ResetHighlight();
    if (!Dropped) return;
    const int slot = SlotUnderCursor();
    if (slot != 0 && DragLabel) AssignLabel(slot, DragLabel);
  }
}

void TFRMsetturbo::AssignLabel(int Slot, TControl* Label) {
  auto* entry = dynamic_cast<TKwLabelMxMenu*>(Label);
  TKwAction* action = entry ? entry->FAction : nullptr;
  if (!action) return;
  if (Users) Users->Edit();
  Changed = true;
  TTurboSlot& slot = Slots[Slot - 1];
  slot.Name = action->Name();
  slot.Caption.clear();
  slot.Image = entry->FImageName.empty() ? "IMGwarning" : entry->FImageName;
  slot.Hint = action->Hint().empty() ? action->Caption() : action->Hint();
  RefreshTurboSlots(Slot);
}
