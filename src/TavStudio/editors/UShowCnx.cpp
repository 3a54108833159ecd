// The connections and locks viewer over the run time's connections-view
// routines (messages CS_CONNECTINFO, CS_FORCEDISCONNECT, CS_UNLOCKSTRINGEX
// and, for the debug edit, CS_LOCKSTRING).
#include "TavStudio/editors/UShowCnx.h"

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {
const bool kShowCnxClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TButton::StaticClass(), &TEdit::StaticClass(),
                   &TTreeView::StaticClass(), &TPopupMenu::StaticClass(), &TMenuItem::StaticClass()});
  return true;
}();
}  // namespace

TAV_DEFINE_COMPONENT(TFShowCnx, TForm, m) {
  m.Field("PanTop", &TFShowCnx::PanTop);
  m.Field("BtnExpand", &TFShowCnx::BtnExpand);
  m.Field("Btnfullcoll", &TFShowCnx::Btnfullcoll);
  m.Field("edtLockString", &TFShowCnx::edtLockString);
  m.Field("Tv", &TFShowCnx::Tv);
  m.Field("PmAction", &TFShowCnx::PmAction);
  m.Field("MnDisconnect", &TFShowCnx::MnDisconnect);
  m.Field("MnUnlock", &TFShowCnx::MnUnlock);
  m.Field("PanBottom", &TFShowCnx::PanBottom);
  m.Field("KwButton1", &TFShowCnx::KwButton1);
  m.Field("KwButton2", &TFShowCnx::KwButton2);
  m.Method("KwButton1Click", &TFShowCnx::KwButton1Click);
  m.Method("KwButton2Click", &TFShowCnx::KwButton2Click);
  m.Method("FormKeyDown", &TFShowCnx::FormKeyDown);
  m.Method("BtnExpandClick", &TFShowCnx::BtnExpandClick);
  m.Method("BtnfullcollClick", &TFShowCnx::BtnfullcollClick);
  m.Method("PmActionPopup", &TFShowCnx::PmActionPopup);
  m.Method("MnDisconnectClick", &TFShowCnx::MnDisconnectClick);
  m.Method("MnUnlockClick", &TFShowCnx::MnUnlockClick);
  m.Method("edtLockStringKeyDown", &TFShowCnx::edtLockStringKeyDown);
}

TFShowCnx::TFShowCnx(TComponent* AOwner) : TForm(AOwner) {
  (void)kShowCnxClasses;
  Tv->SetPopupMenu(PmAction);
  // The right button selects the node under the mouse; its menu then opens there.
  Tv->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbRight) return;
    if (TTreeNode* node = Tv->GetNodeAt(X, Y)) Tv->SetSelected(node);
  };
  FormCreate(this);
}

TFShowCnx::~TFShowCnx() = default;

void TFShowCnx::FormCreate(TObject*) {
  if (!FConnectionIds) FConnectionIds = std::make_unique<TStringList>();
  edtLockString->SetVisible(PAR_B.GetItem("DEBUG"));
}

void TFShowCnx::RefreshView() {
  if (!Socket) return;
  std::string caption;
  ConnectionsViewLoad(Socket, FConnectionIds.get(), Tv, caption);
  SetCaption(caption);
}

void TFShowCnx::KwButton1Click(TObject*) { RefreshView(); }

void TFShowCnx::KwButton2Click(TObject*) { SetModalResult(mrCancel); }

void TFShowCnx::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) SetModalResult(mrCancel);
}

void TFShowCnx::BtnExpandClick(TObject*) { Tv->FullExpand(); }

void TFShowCnx::BtnfullcollClick(TObject*) { Tv->FullCollapse(); }

void TFShowCnx::PmActionPopup(TObject*) {
  if (TTreeNode* node = Tv->Selected()) MnUnlock->SetEnabled(node->Data() != nullptr);
}

void TFShowCnx::MnDisconnectClick(TObject*) {
  std::string id;
  if (TTreeNode* node = Tv->Selected()) {
    while (node->Parent()) node = node->Parent();
    const int line = FConnectionIds->IndexOfObject(node);
    if (line >= 0) id = FConnectionIds->Names(line);
  }
  if (!ConnectionsViewKillConnexion(Socket, FConnectionIds.get(), Tv)) return;
  // The server closes the connection on its own thread: the tree shows it
  // gone once it is (two seconds at most).
  for (int i = 0; i < 20; ++i) {
    RefreshView();
    if (id.empty() || FConnectionIds->IndexOfName(id) < 0) break;
    Sleep(100);
  }
}

void TFShowCnx::MnUnlockClick(TObject*) {
  TTreeNode* node = Tv->Selected();
  if (!node || !node->Data()) return;
  TTreeNode* connection = node;
  while (connection->Parent()) connection = connection->Parent();
  // Releasing another session's lock lets two people edit one object:
  // asked first (MsgYesNo answers false for "Oui"); the server logs it.
  if (MsgYesNo("Confirmez-vous la libération du verrou %0:s posé par %1:s ?", {node->Text(), connection->Text()}))
    return;
  if (ConnectionsViewUnlockString(Tv)) RefreshView();
}

void TFShowCnx::edtLockStringKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key != VK_RETURN) return;
  const std::string name = Trim(edtLockString->Text());
  if (name.empty()) return;
  std::string holder;
  if (!LockString(name, holder)) MsgError("Verrou déjà posé par %0:s", {holder});
}

void ShowConnections(TKwClientSocket* Socket) {
  std::unique_ptr<TFShowCnx> window(new TFShowCnx(nullptr));
  window->Socket = Socket;
  window->RefreshView();
  window->ShowModal();
}
