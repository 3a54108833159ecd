// The viewer of the server's connections and locks (TFShowCnx), a modal
// window over the run time's connections-view routines: one node per
// connection with its open tables and queries and its named locks, the
// disconnection of another session and the release of a lock (each after
// the user's confirmation), and, with the parameter "DEBUG", an edit that
// takes a named lock for the studio's session.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TEdit;
class TKwClientSocket;
class TMenuItem;
class TPanel;
class TPopupMenu;
class TStringList;
class TTreeView;

class TFShowCnx : public TForm {
  TAV_PERSISTENT(TFShowCnx)
public:
  TPanel* PanTop;
  TButton* BtnExpand;
  TButton* Btnfullcoll;
  TEdit* edtLockString;
  TTreeView* Tv;
  TPopupMenu* PmAction;
  TMenuItem* MnDisconnect;
  TMenuItem* MnUnlock;
  TPanel* PanBottom;
  TButton* KwButton1;  // "Rafraichir"
  TButton* KwButton2;  // "Fermer"

  explicit TFShowCnx(TComponent* AOwner);
  ~TFShowCnx() override;

  // One line per connection node: identifier "=" the node's text, the node
  // as the line's object (filled by the connections-view load).
  TStringList* ConnectionIds() const { return FConnectionIds.get(); }
  // The socket the server is asked on (not owned).
  TKwClientSocket* Socket = nullptr;

  void FormCreate(TObject* Sender);
  // The tree and the caption from the server; nothing without a socket.
  void RefreshView();
  void KwButton1Click(TObject* Sender);
  // "Fermer" and Escape: the modal result Cancel.
  void KwButton2Click(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void BtnExpandClick(TObject* Sender);
  void BtnfullcollClick(TObject* Sender);
  void PmActionPopup(TObject* Sender);
  void MnDisconnectClick(TObject* Sender);
  // Releases the selected lock once the user confirms.
  void MnUnlockClick(TObject* Sender);
  void edtLockStringKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

private:
  std::unique_ptr<TStringList> FConnectionIds;
};

// The viewer on Socket, modal; freed when it closes.
void ShowConnections(TKwClientSocket* Socket);
