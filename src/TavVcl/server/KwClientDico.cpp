#include "TavVcl/server/KwClientDico.h"

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/rtl/SysUtils.h"

TKwClientDico::TKwClientDico() : FSocket(std::make_unique<TKwClientSocket>()) {}

TKwClientDico::~TKwClientDico() {
  if (FSocketShared) (void)FSocket.release();
}

void TKwClientDico::SetSocket(std::unique_ptr<TKwClientSocket> Socket) {
  if (FSocketShared) (void)FSocket.release();
  FSocketShared = false;
  FSocket = std::move(Socket);
  FLocked.clear();
}

void TKwClientDico::ShareSocket(TKwClientSocket* Socket) {
  SetSocket(std::unique_ptr<TKwClientSocket>(Socket));
  FSocketShared = true;
}

TKwClientThread* TKwClientDico::ListenerThread() const { return FSocket ? FSocket->Thread() : nullptr; }

int TKwClientDico::Send() {
  int r = FSocket->SendMessage();
  FLastError.clear();
  if (r != 0 && FSocket->Answer().PeekTag() == kwtString) FLastError = FSocket->ReadString();
  else if (r != 0) FLastError = "Erreur " + IntToStr(r);
  return r;
}

int TKwClientDico::LoginStudio(const std::string& ProjectName) {
  return LoggedIn(LoginProject(FSocket.get(), ProjectName));
}

int TKwClientDico::LoginStudio(const std::string& ProjectName, const std::string& UserName,
                               const std::string& UserPassword) {
  return LoggedIn(TransparentLoginProject(FSocket.get(), UserName, UserPassword, "Studio", ProjectName));
}

int TKwClientDico::LoggedIn(int r) {
  if (r != 0) {
    FLastError = r == KW_LOGIN_CANCELLED ? "Login abandonné" : "Login refusé (" + IntToStr(r) + ")";
    return r;
  }
  Project = LOGIN_PROJECT;
  User = LOGIN_USER;
  Password = LOGIN_PASSWORD;
  UserName = LOGIN_TAVUSER;
  Admin = LOGIN_ADMIN;
  return Load();
}

int TKwClientDico::Load() {
  FSocket->PrepareMessage(CS_DICOLIST);
  int r = Send();
  if (r != 0) return r;
  FLastTable = nullptr;
  FItems.clear();
  int n = FSocket->ReadInteger();
  for (int i = 0; i < n; ++i) {
    TKwDicoHeader h = ReadDicoHeader(FSocket->Answer());
    auto o = NewDicoObject(this, h.Kind);
    o->SetHeader(h);
    o->SetFileName(h.Key + KW_DICO_EXT);
    AddObject(std::move(o));
  }
  return 0;
}

// Reads header and infos into Obj from the answer.
static void FillFromAnswer(TKwDicoObject& Obj, TKwMessage& A) {
  TKwDicoHeader h = ReadDicoHeader(A);
  int n = A.ReadInteger();
  if (n < 0 || n > KW_DICO_MAXINFOS) throw EKwProtocolError("Nombre d'infos invalide");
  std::vector<std::string> infos(n);
  for (auto& s : infos) s = A.ReadString();
  Obj.SetHeader(h);
  Obj.SetInfos(std::move(infos));
  Obj.SetFileName(h.Key + KW_DICO_EXT);
  Obj.SetLoaded(true);
}

TKwDicoObject* TKwClientDico::AddFromAnswer(int Result) {
  if (Result != 0) return nullptr;
  TKwMessage& a = FSocket->Answer();
  int kind = a.ReadInteger();
  if (!ValidDicoCategory(kind)) return nullptr;
  a.Rewind();
  auto o = NewDicoObject(this, static_cast<TKwDicoCategory>(kind));
  FillFromAnswer(*o, a);
  return AddObject(std::move(o));
}

TKwDicoObject* TKwClientDico::ItemByName(std::string_view Name) {
  if (TKwDicoObject* o = FindLocal(Name, -1)) return o;
  FSocket->PrepareMessage(CS_GETOBJECTBYNAME);
  FSocket->WriteString(Name);
  FSocket->WriteInteger(-1);
  return AddFromAnswer(Send());
}

TKwDicoObject* TKwClientDico::ItemByName(std::string_view Name, TKwDicoCategory Kind) {
  if (TKwDicoObject* o = FindLocal(Name, Kind)) return o;
  FSocket->PrepareMessage(CS_GETOBJECTBYNAME);
  FSocket->WriteString(Name);
  FSocket->WriteInteger(Kind);
  return AddFromAnswer(Send());
}

TKwDicoObject* TKwClientDico::ItemByDicoName(std::string_view Id) {
  if (TKwDicoObject* o = FindLocalId(Id)) return o;
  if (Id.empty()) return nullptr;
  FSocket->PrepareMessage(CS_GETOBJECT);
  FSocket->WriteString(Id);
  return AddFromAnswer(Send());
}

int TKwClientDico::ReadObject(TKwDicoObject& Obj) {
  if (Obj.Key().empty()) return KW_ERR_OBJECTNOTFOUND;
  FSocket->PrepareMessage(CS_GETOBJECT);
  FSocket->WriteString(Obj.Key());
  int r = Send();
  if (r == 0) FillFromAnswer(Obj, FSocket->Answer());
  return r;
}

int TKwClientDico::WriteObject(TKwDicoObject& Obj) {
  std::vector<std::string> infos = Obj.Infos();
  FSocket->PrepareMessage(CS_SETOBJECT);
  WriteDicoHeader(FSocket->Request(), Obj.Header());
  FSocket->WriteInteger(static_cast<int32_t>(infos.size()));
  for (const std::string& s : infos) FSocket->WriteString(s);
  int r = Send();
  if (r != 0) return r;
  TKwDicoHeader h = Obj.Header();
  h.Key = FSocket->ReadString();
  h.Date = FSocket->ReadDouble();
  Obj.SetHeader(h);
  Obj.SetFileName(h.Key + KW_DICO_EXT);
  Obj.SetLoaded(true);
  return 0;
}

std::string TKwClientDico::GetGitRemotePath() {
  FSocket->PrepareMessage(CS_GETGITREPOSITORY);
  return Send() == 0 ? FSocket->ReadString() : std::string();
}

TKwAppObject* TKwClientDico::GetCurrentApp() {
  for (int i = 0; i < GetCount(); ++i)
    if (auto* app = dynamic_cast<TKwAppObject*>(Get(i))) return app->CheckLoaded() ? app : nullptr;
  return nullptr;
}

int TKwClientDico::DeleteObject(TKwDicoObject* Obj) {
  FSocket->PrepareMessage(CS_DELOBJECT);
  FSocket->WriteString(Obj->Name());
  FSocket->WriteInteger(Obj->Kind());
  int r = Send();
  if (r != 0) return r;
  NotifyObjectChanged(Obj, ntDelete);
  if (Obj == FLastTable) FLastTable = nullptr;
  FLocked.erase(Obj->Key());
  RemoveObject(Obj);
  return 0;
}

TKwTblObject* TKwClientDico::TableByPrefix(std::string_view Prefix) {
  auto matches = [&](TKwTblObject* t) { return t->CheckLoaded() && SameText(t->GetString(2), Prefix); };
  if (FLastTable && matches(FLastTable)) return FLastTable;
  for (int i = 0; i < GetCount(); ++i)
    if (auto* t = dynamic_cast<TKwTblObject*>(Get(i)); t && matches(t)) return FLastTable = t;
  return nullptr;
}

bool TKwClientDico::LockItem(TKwDicoObject* Obj, bool ShowMessage) {
  if (Obj->Key().empty() || FLocked.count(Obj->Key())) return true;
  FSocket->PrepareMessage(CS_LOCKOBJECT);
  FSocket->WriteString(Obj->Key());
  if (Send() != 0) {
    if (ShowMessage) MsgError("%s", {FLastError});
    return false;
  }
  if (FSocket->ReadBoolean()) {
    FLocked.insert(Obj->Key());
    return true;
  }
  std::string holder = FSocket->ReadString();
  FLastError = "L'objet " + Obj->Name() + " est en cours de modification par " + holder;
  if (ShowMessage) MsgError("L'objet %s est en cours de modification par %s", {Obj->Name(), holder});
  return false;
}

bool TKwClientDico::UnlockItem(TKwDicoObject* Obj) {
  if (!FLocked.count(Obj->Key())) return true;
  FSocket->PrepareMessage(CS_UNLOCKOBJECT);
  FSocket->WriteString(Obj->Key());
  bool done = Send() == 0 && FSocket->ReadBoolean();
  if (!done) {
    MsgError("Impossible de déverouiller l'objet %s", {Obj->Name()});
    return false;
  }
  FLocked.erase(Obj->Key());
  return true;
}

int TKwClientDico::ClearCache() {
  FSocket->PrepareMessage(CS_CLEARCACHE);
  int r = Send();
  if (r == 0)
    for (int i = 0; i < GetCount(); ++i) Get(i)->SetLoaded(false);
  return r;
}

int TKwClientDico::ClearProject(const std::function<void(int, int)>& Progress) {
  if (Progress) Progress(0, 1);
  FSocket->PrepareMessage(CS_CLEARPROJECT);
  int r = Send();
  if (r != 0) return r;
  int kept = FSocket->ReadInteger();
  FSocket->ReadInteger();
  if (Progress) Progress(kept, kept);
  return 0;
}

int TKwClientDico::TestDbaConnexion(const std::string& Engine, const std::string& Database, const std::string& Host,
                                    const std::string& User, const std::string& Password, int Port,
                                    const std::string& Provider) {
  FSocket->PrepareMessage(CS_TESTDBA);
  FSocket->WriteString(Engine);
  FSocket->WriteString(Database);
  FSocket->WriteString(Host);
  FSocket->WriteString(User);
  FSocket->WriteString(Password);
  FSocket->WriteInteger(Port);
  FSocket->WriteString(Provider);
  return Send();
}
