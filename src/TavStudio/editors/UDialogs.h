// The commands to the sessions connected to the application server
// (TFDialogs): a message shown to every session or to one user's, the stop
// of their programs after a confirmation, and the lock of the server
// against new connections, each one CS_SETTASK on the studio's socket; the
// count of the other sessions, asked again every 2 seconds.
#pragma once

#include <string>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TKwClientSocket;
class TKwDictionary;
class TLabel;
class TMemo;
class TPageControl;
class TPanel;
class TTabSheet;

// The validity of a task in seconds from a text such as "1h30", "2m30",
// "1h30s" or "60s" (blanks and case ignored); 0 for a text without a unit
// letter, an empty one or a zero delay.
int ParseValidityDelay(const std::string& Text);

// The lock state the window last saw (the server's, read at each opening).
extern bool ConnectionsLocked;

class TFDialogs : public TForm {
  TAV_PERSISTENT(TFDialogs)
public:
  TPanel* PanHeader;
  TLabel* LabConnexions;
  TLabel* LabCount;
  TPageControl* PageControl1;
  TTabSheet* TsMessage;
  TComboBox* KwComboBox1;  // recipients of a message
  TComboBox* KwComboBox3;  // predefined messages
  TEdit* KwEdit1;          // validity of a message
  TMemo* Memo1;
  TButton* KwButton1;      // "Envoyer"
  TTabSheet* TsArret;
  TComboBox* KwComboBox2;  // recipients of a stop
  TEdit* KwEdit2;          // validity of a stop
  TMemo* Memo2;
  TButton* KwButton3;      // "Arrêter"
  TTabSheet* TsVerrou;
  TCheckBox* KwCheckBox1;  // "Bloquer les nouvelles connexions"
  TButton* KwButton2;      // "Fermer"
  TTimer* Timer1;

  // Socket: the studio's (not owned); Dico: where the users are listed.
  TFDialogs(TComponent* AOwner, TKwClientSocket* Socket, TKwDictionary* Dico);
  ~TFDialogs() override;

  // The first tab, the validities, the recipient lists and the lock box
  // as the server has it (nothing is sent).
  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  // The other sessions (the count less the studio's own); 0 when the
  // server cannot be asked.
  void RefreshConnectionCount();
  void Timer1Timer(TObject* Sender);
  void KwButton1Click(TObject* Sender);  // sends the message
  void KwButton3Click(TObject* Sender);  // stops the sessions, once confirmed
  void KwButton2Click(TObject* Sender);
  void KwComboBox3Change(TObject* Sender);
  void KwCheckBox1Click(TObject* Sender);

  // The recipient field of a list's choice: "*" for «Tous».
  static std::string Recipient(const TComboBox* List);

private:
  void FillRecipients(TComboBox* List);
  void SendTask(const std::string& Command, const std::string& Recipient, int Delay, const std::string& Text);
  TKwClientSocket* FSocket;
  TKwDictionary* FDico;
  bool FSettingLock = false;
};

// The window on Socket, modal; freed when it closes. The users of Dico
// (nullptr: none) are the recipients beside «Tous».
void ShowMessaging(TKwClientSocket* Socket, TKwDictionary* Dico = nullptr);
