// The commands to connected sessions: CS_SETTASK "SHOWMESSAGE", "QUIT" and
// "ACCEPTCNX" on the studio's socket, CS_CONNECTCOUNT every 2 seconds, and
// the validity delays of the tasks.
#include "TavStudio/editors/UDialogs.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

bool ConnectionsLocked = false;

namespace {

const char* const kAll = "«Tous»";

const bool kDialogsClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TPageControl::StaticClass(),
                   &TTabSheet::StaticClass(), &TComboBox::StaticClass(), &TEdit::StaticClass(),
                   &TMemo::StaticClass(), &TButton::StaticClass(), &TCheckBox::StaticClass(),
                   &TTimer::StaticClass()});
  return true;
}();

// Cuts the part before Unit off Text: its whole number, -1 when it is
// none or Unit is not there.
void TakePart(std::string& Text, char Unit, int64_t& Value) {
  const size_t at = Text.find(Unit);
  if (at == std::string::npos) return;
  int64_t v = 0;
  Value = TryStrToInt64(Text.substr(0, at), v) ? v : -1;
  Text = Trim(Text.substr(at + 1));
}

}  // namespace

int ParseValidityDelay(const std::string& Text) {
  std::string t;
  for (unsigned char c : Text)
    if (c > 32) t += static_cast<char>(c);
  t = Trim(UpperCase(t));
  int64_t hours = -1, minutes = -1, seconds = -1;
  TakePart(t, 'H', hours);
  TakePart(t, 'M', minutes);
  TakePart(t, 'S', seconds);
  // A number left over counts for the unit after the last one given.
  int64_t rest = 0;
  if (!t.empty() && TryStrToInt64(t, rest)) {
    if (minutes != -1) seconds = rest;
    else if (hours != -1) minutes = rest;
  }
  int64_t total = 0;
  if (hours != -1) total += hours * 3600;
  if (minutes != -1) total += minutes * 60;
  if (seconds != -1) total += seconds;
  return static_cast<int>(std::clamp<int64_t>(total, INT_MIN, INT_MAX));
}

TAV_DEFINE_ABSTRACT(TFDialogs, TForm, m) {
  m.Field("PanHeader", &TFDialogs::PanHeader);
  m.Field("LabConnexions", &TFDialogs::LabConnexions);
  m.Field("LabCount", &TFDialogs::LabCount);
  m.Field("PageControl1", &TFDialogs::PageControl1);
  m.Field("TsMessage", &TFDialogs::TsMessage);
  m.Field("KwComboBox1", &TFDialogs::KwComboBox1);
  m.Field("KwComboBox3", &TFDialogs::KwComboBox3);
  m.Field("KwEdit1", &TFDialogs::KwEdit1);
  m.Field("Memo1", &TFDialogs::Memo1);
  m.Field("KwButton1", &TFDialogs::KwButton1);
  m.Field("TsArret", &TFDialogs::TsArret);
  m.Field("KwComboBox2", &TFDialogs::KwComboBox2);
  m.Field("KwEdit2", &TFDialogs::KwEdit2);
  m.Field("Memo2", &TFDialogs::Memo2);
  m.Field("KwButton3", &TFDialogs::KwButton3);
  m.Field("TsVerrou", &TFDialogs::TsVerrou);
  m.Field("KwCheckBox1", &TFDialogs::KwCheckBox1);
  m.Field("KwButton2", &TFDialogs::KwButton2);
  m.Field("Timer1", &TFDialogs::Timer1);
  m.Method("FormShow", &TFDialogs::FormShow);
  m.Method("FormCloseQuery", &TFDialogs::FormCloseQuery);
  m.Method("FormKeyDown", &TFDialogs::FormKeyDown);
  m.Method("Timer1Timer", &TFDialogs::Timer1Timer);
  m.Method("KwButton1Click", &TFDialogs::KwButton1Click);
  m.Method("KwButton3Click", &TFDialogs::KwButton3Click);
  m.Method("KwButton2Click", &TFDialogs::KwButton2Click);
  m.Method("KwComboBox3Change", &TFDialogs::KwComboBox3Change);
  m.Method("KwCheckBox1Click", &TFDialogs::KwCheckBox1Click);
}

TFDialogs::TFDialogs(TComponent* AOwner, TKwClientSocket* Socket, TKwDictionary* Dico)
    : TForm(AOwner), FSocket(Socket), FDico(Dico) {
  (void)kDialogsClasses;
  FormCreate(this);
}

TFDialogs::~TFDialogs() { Timer1->SetEnabled(false); }

void TFDialogs::FillRecipients(TComboBox* List) {
  List->Items().Clear();
  List->Items().Add(kAll);
  if (FDico)
    for (int i = 0; i < FDico->GetCount(); ++i) {
      const TKwDicoObject* o = FDico->Get(i);
      if (o->Kind() == dcUser && o->Name().size() > 3) List->Items().Add(UpperCase(o->Name().substr(3)));
    }
  List->SetItemIndex(0);
}

void TFDialogs::FormCreate(TObject*) {
  for (TTabSheet* sheet : {TsMessage, TsArret, TsVerrou}) sheet->SetPageControl(PageControl1);
  PageControl1->SetActivePageIndex(0);
  KwEdit1->SetText("60s");
  KwEdit2->SetText("3s");
  FillRecipients(KwComboBox1);
  FillRecipients(KwComboBox2);
  // The box shows the server's state; opening sends nothing.
  if (FSocket) {
    FSocket->PrepareMessage(CS_CONNECTCOUNT);
    if (FSocket->SendMessage() == 0) {
      FSocket->ReadInteger();
      if (FSocket->Answer().PeekTag() == kwtBoolean) ConnectionsLocked = !FSocket->ReadBoolean();
    }
  }
  FSettingLock = true;
  KwCheckBox1->SetChecked(ConnectionsLocked);
  FSettingLock = false;
}

void TFDialogs::FormShow(TObject*) {
  RefreshConnectionCount();
  Timer1->SetEnabled(true);
}

void TFDialogs::RefreshConnectionCount() {
  int others = 0;
  if (FSocket) {
    FSocket->PrepareMessage(CS_CONNECTCOUNT);
    if (FSocket->SendMessage() == 0) others = std::max(0, FSocket->ReadInteger() - 1);
  }
  LabCount->SetCaption(IntToStr(others));
}

void TFDialogs::Timer1Timer(TObject*) { RefreshConnectionCount(); }

std::string TFDialogs::Recipient(const TComboBox* List) {
  const std::string shown = const_cast<TComboBox*>(List)->Text();
  return shown == kAll ? std::string("*") : shown;
}

void TFDialogs::SendTask(const std::string& Command, const std::string& To, int Delay, const std::string& Text) {
  if (!FSocket) return;
  FSocket->PrepareMessage(CS_SETTASK);
  FSocket->WriteString(Command);
  FSocket->WriteString(To);
  FSocket->WriteInteger(Delay);
  FSocket->WriteString(Text);
  FSocket->SendMessage();
}

void TFDialogs::KwButton1Click(TObject*) {
  if (Trim(Memo1->Text()).empty()) MsgAbort("PROBLEME: texte vide", Memo1);
  const int delay = ParseValidityDelay(KwEdit1->Text());
  if (delay == 0) MsgAbort("PROBLEME: délai de validité incorect", KwEdit1);
  SendTask("SHOWMESSAGE", Recipient(KwComboBox1), delay, Memo1->Text());
}

void TFDialogs::KwButton3Click(TObject*) {
  const int delay = ParseValidityDelay(KwEdit2->Text());
  if (delay == 0) MsgAbort("PROBLEME: délai de validité incorrect", KwEdit2);
  // Every program of the recipients ends: asked first (MsgYesNo answers
  // false for "Oui").
  const std::string to = KwComboBox2->Text() == kAll ? std::string("toutes les applications connectées")
                                                    : "les applications de " + KwComboBox2->Text();
  if (MsgYesNo("Confirmez-vous l'arrêt immédiat de %0:s ?", {to})) return;
  SendTask("QUIT", Recipient(KwComboBox2), delay, Trim(Memo2->Text()));
}

void TFDialogs::KwButton2Click(TObject*) { SetModalResult(mrCancel); }

void TFDialogs::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) SetModalResult(mrCancel);
}

void TFDialogs::KwComboBox3Change(TObject*) {
  const int index = KwComboBox3->ItemIndex();
  if (index <= 0) return;
  Memo1->SetText(StrTran(KwComboBox3->Items().Get(index), "|", "\r\n"));
  KwComboBox3->SetItemIndex(0);
}

void TFDialogs::KwCheckBox1Click(TObject*) {
  if (FSettingLock || !FSocket) return;
  FSocket->PrepareMessage(CS_SETTASK);
  FSocket->WriteString("ACCEPTCNX");
  FSocket->WriteString(KwCheckBox1->Checked() ? "FALSE" : "TRUE");
  FSocket->SendMessage();
}

void TFDialogs::FormCloseQuery(TObject*, bool& CanClose) {
  ConnectionsLocked = KwCheckBox1->Checked();
  if (ConnectionsLocked && MsgYesNo("ATTENTION: les connexions sont vérouillées. Quitter ?")) CanClose = false;
}

void ShowMessaging(TKwClientSocket* Socket, TKwDictionary* Dico) {
  std::unique_ptr<TFDialogs> window(new TFDialogs(nullptr, Socket, Dico));
  window->ShowModal();
}
