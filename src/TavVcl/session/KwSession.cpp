#include "TavVcl/session/KwSession.h"

#include <cctype>
#include <mutex>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/foundation/KwWindows.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Printers.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TKwSession* FDesignSession = nullptr;
TKwDbEngine SessionEngine = deMySql;
bool SocSitRulesActive = false;
bool DeletedRulesActive = false;
bool ArchivedRulesActive = false;
bool SkipAfterScrollEvent = false;
int64_t LastInsertID = 0;
uint16_t SC_INSERT = scAlt | 'C', SC_DUPLIC = scAlt | 'D', SC_DELETE = scAlt | 'A', SC_POST = VK_F10,
         SC_CHANGEKEY = scCtrl | scAlt | VK_F7, SC_CANCEL = VK_F9, SC_FIRST = scCtrl | VK_F5,
         SC_PRIOR = scCtrl | VK_F6, SC_NEXT = scCtrl | VK_F7, SC_LAST = scCtrl | VK_F8, SC_F2 = VK_F2, SC_F3 = VK_F3,
         SC_F4 = VK_F4, SC_F5 = VK_F5;

namespace {
// A refused login ends the application once its message loop runs again.
void TerminateAfterLogin() {
  if (DialogHooks().TerminateApplication) DialogHooks().TerminateApplication();
  else if (Application) Application->Terminate();
}
}  // namespace

TKwSession::TKwSession(TComponent* AOwner, TKwClientSocket* AClient) : TComponent(AOwner) {
  if (AClient) {
    Client = AClient;
    ClientGiven = true;
  } else {
    Client = new TKwClientSocket();
  }
}

TKwSession::~TKwSession() {
  delete QueryList;
  if (!ClientGiven) delete Client;
  if (FDesignSession == this) FDesignSession = nullptr;
}

void TKwSession::SetClient(TKwClientSocket* AClient) {
  if (!ClientGiven) delete Client;
  Client = AClient;
  ClientGiven = true;
}

int TKwSession::Connect() {
  CloseSplash();
  int r = LoginProject(Client, Project);
  if (r != 0) TerminateAfterLogin();
  return r;
}

int TKwSession::TransparentConnect(const std::string& User, const std::string& Password, const std::string& Kind) {
  CloseSplash();
  int r = TransparentLoginProject(Client, User, Password, Kind, Project);
  if (r != 0 && !IsLibrary) TerminateAfterLogin();
  return r;
}

int TKwSession::DllConnect(const std::string& User, const std::string& Password, const std::string&) {
  CloseSplash();
  return TransparentLoginProject(Client, User, Password, "Dll", Project);
}

namespace {
// A lock answer: true, or false and the holder (empty when unreadable).
bool ReadLockAnswer(TKwClientSocket& Client, std::string& Holder) {
  try {
    if (Client.ReadBoolean()) return true;
    Holder = Client.ReadString();
  } catch (const EKwProtocolError&) {
  }
  return false;
}
}  // namespace

bool TKwSession::LockMessage(int Code, const std::string& Name, std::string& Holder) {
  Holder.clear();
  Client->PrepareMessage(Code);
  Client->WriteString(Name);
  if (Client->SendMessage() != 0) return false;
  return ReadLockAnswer(*Client, Holder);
}

bool TKwSession::LockListMessage(int Code, const std::vector<std::string>& Names, std::string& Holder) {
  Holder.clear();
  Client->PrepareMessage(Code);
  Client->WriteInteger(static_cast<int32_t>(Names.size()));
  for (const std::string& name : Names) Client->WriteString(name);
  if (Client->SendMessage() != 0) return false;
  return ReadLockAnswer(*Client, Holder);
}

bool TKwSession::LockStrings(const std::vector<std::string>& Names, std::string& Holder) {
  return LockListMessage(CS_LOCKSTRINGS, Names, Holder);
}
bool TKwSession::UnlockStrings(const std::vector<std::string>& Names, std::string& Holder) {
  return LockListMessage(CS_UNLOCKSTRINGS, Names, Holder);
}

bool TKwSession::LockString(const std::string& Name, std::string& Holder) { return LockMessage(CS_LOCKSTRING, Name, Holder); }
bool TKwSession::UnlockString(const std::string& Name, std::string& Holder) { return LockMessage(CS_UNLOCKSTRING, Name, Holder); }
bool TKwSession::UnlockStringEx(const std::string& Name, std::string& Holder) { return LockMessage(CS_UNLOCKSTRINGEX, Name, Holder); }
bool TKwSession::TestString(const std::string& Name, std::string& Holder) { return LockMessage(CS_TESTLOCK, Name, Holder); }

bool TKwSession::UpdateProjectList() {
  Client->PrepareMessage(CS_UPDATEPRJLST);
  return Client->SendMessage() == 0;
}

void TKwSession::TransactionMessage(int32_t Code) {
  if (!Client || !Client->Connected()) {
    if (Code != CS_STARTTRANSACTION) FTransactionDepth = 0;
    throw EKwTransactionError(KW_ERR_NOTCONNECTED,
                              Td("Transaction impossible : pas de connexion au serveur"));
  }
  Client->PrepareMessage(Code);
  const int r = Client->SendMessage();
  if (r == 0) {
    FTransactionDepth = ReadTransactionAnswer(Client->Answer());
    return;
  }
  // A refused commit or rollback leaves nothing open on the server, nor
  // does a lost connection.
  const bool socket =
      r == KW_ERR_NOTCONNECTED || r == KW_ERR_SENDFAILED || r == KW_ERR_TIMEOUT || r == KW_ERR_CONNECTIONLOST;
  if (Code != CS_STARTTRANSACTION || socket) FTransactionDepth = 0;
  const std::string text = socket ? std::string() : RefusalText(Client);
  throw EKwTransactionError(
      r, text.empty() ? Format(Td("Transaction : pas de réponse du serveur (%d)"), {r}) : text);
}

void TKwSession::StartTransaction() {
  TransactionMessage(CS_STARTTRANSACTION);
}
void TKwSession::Commit() {
  TransactionMessage(CS_COMMITTRANSACTION);
}
void TKwSession::Rollback() {
  TransactionMessage(CS_ROLLBACKTRANSACTION);
}

TKwTransaction::TKwTransaction(TKwSession& Session) : FSession(Session) {
  FSession.StartTransaction();
  FLevel = FSession.TransactionDepth();
}

TKwTransaction::~TKwTransaction() {
  // A level already rolled back (by an inner scope, say) has nothing left.
  if (FEnded || FSession.TransactionDepth() < FLevel) return;
  try {
    FSession.Rollback();
  } catch (const std::exception& e) {
    Logger()->Error("Session", std::string("Annulation de la transaction : ") + e.what());
  }
}

void TKwTransaction::Commit() {
  if (FEnded) return;
  FEnded = true;
  if (FSession.TransactionDepth() < FLevel)
    throw EKwTransactionError(KW_TXN_NONE, Td("La transaction a été annulée : rien n'en a été enregistré"));
  FSession.Commit();
}

namespace {
TKwSession& DesignSession() {
  if (!FDesignSession) throw Exception("KwSession: no session");
  return *FDesignSession;
}

TKwClientSocket* SessionClient() { return DesignSession().Client; }

int SendUser(int Code, const std::string& Text1, const std::string& Text2, const std::string& Text3,
             const std::string& Text4, bool Flag, const std::string& List) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(Code);
  c->WriteString(Text1);
  c->WriteString(Text2);
  c->WriteString(Text3);
  c->WriteString(Text4);
  c->WriteBoolean(Flag);
  c->WriteBoolean(false);
  std::string l = List;
  for (char& ch : l)
    if (ch == '~') ch = '\x06';
  c->WriteString(l);
  return c->SendMessage();
}
}  // namespace

bool LockString(const std::string& Name, std::string& Holder) { return DesignSession().LockString(Name, Holder); }
bool UnlockString(const std::string& Name, std::string& Holder) { return DesignSession().UnlockString(Name, Holder); }
bool UnlockStringEx(const std::string& Name, std::string& Holder) {
  return DesignSession().UnlockStringEx(Name, Holder);
}
bool TestString(const std::string& Name, std::string& Holder) { return DesignSession().TestString(Name, Holder); }
bool LockStrings(const std::vector<std::string>& Names, std::string& Holder) {
  return DesignSession().LockStrings(Names, Holder);
}
bool UnlockStrings(const std::vector<std::string>& Names, std::string& Holder) {
  return DesignSession().UnlockStrings(Names, Holder);
}

std::unique_ptr<TLoadLig> GetUsers() {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_GETUSERS);
  if (c->SendMessage() != 0) return nullptr;
  return LoadLig(c->ReadString(), "|");
}

int AddUser(const std::string& Text1, const std::string& Text2, const std::string& Text3, const std::string& Text4,
            bool Flag, const std::string& List) {
  return SendUser(CS_ADDUSER, Text1, Text2, Text3, Text4, Flag, List);
}

int UpdateUser(const std::string& Text1, const std::string& Text2, const std::string& Text3,
               const std::string& Text4, bool Flag, const std::string& List) {
  return SendUser(CS_UPDATEUSER, Text1, Text2, Text3, Text4, Flag, List);
}

int DelUser(const std::string& Text) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_DELUSER);
  c->WriteString(Text);
  return c->SendMessage();
}

int SetUserPassword(const std::string& Login, const std::string& Password) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_SETUSERPASSWORD);
  c->WriteString(Login);
  c->WriteString(Password);
  return c->SendMessage();
}

int SetUserVar(const std::string& Name, const std::string& Value) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_SETUSERVAR);
  c->WriteString(LOGIN_TAVUSER);
  c->WriteString(Name);
  c->WriteString(Value);
  return c->SendMessage();
}

std::string GetUserVar(const std::string& Name, const std::string& Default) {
  TKwClientSocket* c = SessionClient();
  c->PrepareMessage(CS_GETUSERVAR);
  c->WriteString(LOGIN_TAVUSER);
  c->WriteString(Name);
  if (c->SendMessage() != 0) return Default;
  try {
    return c->ReadString();
  } catch (const EKwProtocolError&) {
    return Default;
  }
}

int64_t TestMsg(int Size, int Count) {
  TKwClientSocket* c = SessionClient();
  const std::string text(Size > 0 ? Size : 0, 'X');
  uint64_t start = GetTickCount64();
  for (int i = 0; i < Count; ++i) {
    c->PrepareMessage(CS_TESTMSG);
    c->WriteString(text);
    if (c->SendMessage() != 0) return -1;
  }
  return static_cast<int64_t>(GetTickCount64() - start);
}

void PackBlobs() {
  if (!KwTblManager) return;
  for (int i = 0; i < KwTblManager->Count(); ++i) {
    TSqlText table = SqlIdent(KwTblManager->Item(i)->TableName);
    TSqlText sql = SqlDialect(SessionEngine).SelectFirst(SqlNumber(1), TSqlText("*"), " FROM " + table);
    std::unique_ptr<TKwTable> t(Query(sql, true));
    t->PackBlobs();
  }
}

TSqlText SQLTextValue(const std::string& Text, TKwFieldType FieldType) {
  return SQLTextValue(Text, FieldType, SessionEngine);
}

TSqlText SQLTextValue(const std::string& Text, TKwFieldType FieldType, TKwDbEngine Engine) {
  const std::string t = TrimRight(Text);
  switch (FieldType) {
    case ftInteger:
    case ftDouble:
    case ftAutoInc:
    case ftEnum:
      return SqlNumberText(t);
    case ftChar:
    case ftBoolean:
    case ftBlob:
      return SqlLiteral(t, Engine);
    case ftDate:
    case ftTime: {
      TDateTime d = 0;
      try {
        d = LocalToDateTime(FieldType, t);
      } catch (const std::exception&) {
      }
      if (d < 0) d = 0;
      return SqlDate(d, FieldType, Engine);
    }
    default:
      return TSqlText();
  }
}

TSqlText SQLFieldValue(TKwField* Field, bool WithName) { return SQLFieldValue(Field, WithName, SessionEngine); }

bool SQLFieldText(TKwField* Field, TKwDbEngine Engine, std::string& Text) {
  switch (Field->FieldType) {
    case ftChar:
    case ftBoolean:
      Text = TrimRight(Field->GetAsString());
      return true;
    case ftDate:
    case ftTime:
    case ftDateTime:
      Text = Field->EngineDate ? DateTimeToEngine(Field->FieldType, Field->GetAsDateTime())
                               : DateTimeToSql(Engine, Field->FieldType, Field->GetAsDateTime());
      return true;
    case ftBlob:
      Text = TrimRight(Field->GetAsBlob());
      return true;
    default:
      return false;
  }
}

TSqlText SQLFieldValue(TKwField* Field, bool WithName, TKwDbEngine Engine) {
  // Column names come from the server's description of the result.
  TSqlText r = WithName ? TSqlText::Trusted(Field->FieldName + "=") : TSqlText();
  std::string text;
  if (SQLFieldText(Field, Engine, text)) {
    // An engine's date column takes no empty text: an empty date is NULL.
    if (Field->EngineDate && text.empty()) return r + "NULL";
    return r + SqlLiteral(text, Engine);
  }
  switch (Field->FieldType) {
    case ftInteger:
    case ftDouble:
    case ftAutoInc:
    case ftEnum:
      return r + SqlNumberText(TrimRight(Field->GetAsString()));
    default:
      return r;
  }
}

TSqlText SQLFieldValues(const TKwFields& Fields, const TSqlText& Separator) {
  TSqlText r;
  for (int i = 0; i < Fields.Count(); ++i) {
    if (i > 0) r += Separator;
    r += SQLFieldValue(Fields.GetIt(i), true);
  }
  return r;
}

std::string DateTimeToLocal(TKwFieldType FieldType, const std::string& Format, TDateTime Value) {
  std::string fmt = Format;
  if (FieldType == ftDate) {
    if (fmt.empty()) fmt = LOC_DATE_FORMAT;
  } else if (FieldType == ftTime) {
    if (fmt.empty()) fmt = LOC_TIME_FORMAT;
  } else if (FieldType == ftDateTime) {
    fmt = "DD/MM/YYYY HH:NN:SS:ZZZ";
  } else {
    throw ETavrixException("KwSession: DateTimeToLocal");
  }
  if (Value != 0) return FormatDateTime(fmt, Value);
  for (char& c : fmt) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (u == 'D' || u == 'M' || u == 'Y') c = ' ';
    else if (u == 'H' || u == 'N' || u == 'S' || u == 'Z') c = '0';
  }
  return fmt;
}

TSqlText SQLLimitClause() { return TSqlText(); }

std::string SqlErrorLogFile;

namespace {
std::mutex SqlLogLock;
bool SqlLogUsed = false;

bool WriteLogLine(const std::string& File, const std::string& Line) {
  try {
    TStringList l;
    if (FileExists(File)) l.LoadFromFile(File);
    while (l.Count() > 100) l.Delete(100);
    l.Insert(0, Line);
    l.SaveToFile(File);
    return true;
  } catch (const Exception&) {
    return false;
  }
}
}  // namespace

void LogSqlError(const std::string& Text) {
  std::lock_guard<std::mutex> g(SqlLogLock);
  if (SqlErrorLogFile == "no") return;
  const std::string line = DateTimeToStr(Now()) + " - " + Text;
  if (SqlErrorLogFile.empty()) {
    // Per-user folder: the log holds SQL texts with their data.
    std::string dir = GetConfigHome() + "/tavrix";
    ForceDirectories(dir);
    SqlErrorLogFile = dir + "/SQLErrors.txt";
  }
  bool first = !SqlLogUsed;
  SqlLogUsed = true;
  if (!WriteLogLine(SqlErrorLogFile, line)) {
    if (!first) SqlErrorLogFile = "no";
    else throw EInOutError("KwSession: SQL error log " + SqlErrorLogFile);
  }
}

bool IsConnectionLost(int Result) {
  return Result == KW_ERR_NOTCONNECTED || Result == KW_ERR_CONNECTIONLOST || Result == KW_ERR_TIMEOUT;
}

void ReportConnectionLost(int Result, const std::string& Technical) {
  Logger()->ErrorFmt("Session", "Connexion au serveur perdue (%0:d) : %1:s", {Result, Technical});
  LogSqlError(Technical);
  // Once per connection (by the identifier the server gave it): the
  // requests that follow fail the same way.
  static std::string reported;
  const TKwClientSocket* client = FDesignSession ? FDesignSession->Client : nullptr;
  const std::string id = client ? client->ConnectionId() : std::string();
  if (!IsMainThread() || (!id.empty() && id == reported)) return;
  reported = id;
  try {
    MsgError(Td("Connexion au serveur perdue : les données ne peuvent plus être lues ni enregistrées.\n"
                "Les modifications en cours restent à l'écran ; relancez le programme quand le serveur est de "
                "nouveau joignable."));
  } catch (const std::exception&) {
    // Boxes off: the log has it.
  }
}

void ReportSessionError(const std::string& Text) {
  if (IsMainThread()) {
    DO_NOT_LOCALIZE = true;
    MsgError(Text);
  } else {
    LogSqlError(Text);
  }
}

void AbortSessionError(const std::string& Text) {
  if (IsMainThread()) {
    DO_NOT_LOCALIZE = true;
    MsgAbort(Text, nullptr);
  }
  LogSqlError(Text);
  Abort();
}

namespace {
std::function<std::string(const std::string&)> PictureResolver;

bool Quoted(const std::string& S, char Q) { return S.size() >= 2 && S.front() == Q && S.back() == Q; }
}  // namespace

void SetPictureResolver(std::function<std::string(const std::string& Name)> Resolver) {
  PictureResolver = std::move(Resolver);
}

std::string PictureOption(const std::string& Picture, const std::string& Key) {
  TStringList options;
  options.SetDelimiter('~');
  options.SetStrictDelimiter(true);
  options.SetDelimitedText(Picture);
  return options.Values(Key);
}

std::string ResolvePicture(const std::string& Picture) {
  std::string p = Picture;
  if (Quoted(p, '\'') || Quoted(p, '"')) p = p.substr(1, p.size() - 2);
  if (Quoted(p, '$') && PictureResolver) return PictureResolver(p);
  return p;
}

int FormatDigitCount(const std::string& Format) {
  int best = 0;
  size_t start = 0;
  for (int section = 0; section < 3 && start <= Format.size(); ++section) {
    size_t end = Format.find(';', start);
    const std::string part = Format.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t first = part.find_first_of("#.0");
    int n = 0;
    if (first != std::string::npos)
      for (size_t i = first; i < part.size(); ++i)
        if (part[i] == '#' || part[i] == '.' || part[i] == '0') ++n;
    best = std::max(best, n);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return best;
}

namespace {
// The mask text of a numeric format: its longest section, quoted parts
// without their quotes, "#" as "9"; empty for an unclosed quote.
std::string NumericMask(const std::string& Fmt) {
  std::string best;
  std::string cur;
  bool inQuote = false;
  char quote = 0;
  int sections = 0;
  for (size_t i = 0; i <= Fmt.size(); ++i) {
    const char c = i < Fmt.size() ? Fmt[i] : ';';
    if (inQuote && i == Fmt.size()) return std::string();
    if (inQuote) {
      if (c == quote) {
        if (i + 1 < Fmt.size() && Fmt[i + 1] == quote) {
          cur += c;
          ++i;
        } else {
          inQuote = false;
        }
      } else {
        cur += c;
      }
      continue;
    }
    if (c == '"' || c == '\'') {
      inQuote = true;
      quote = c;
    } else if (c == ';') {
      if (cur.size() > best.size()) best = cur;
      cur.clear();
      if (++sections == 3) break;
    } else {
      cur += c == '#' ? '9' : c;
    }
  }
  return best;
}

void SetOrdIfAny(TControl* C, const char* Name, int64_t Value) {
  if (IsPublishedProp(C, Name)) SetOrdProp(C, Name, Value);
}

int LookupExtra(TControl* C) { return C->ClassName() == "TKwDbLookup" ? 15 : 0; }
}  // namespace

void DefaultPictureChanged(TControl* Control, TCanvas* Canvas, TKwFieldType FieldType, int Size, int Decimals,
                           int& Width) {
  switch (FieldType) {
    case ftInteger:
    case ftAutoInc:
    case ftRange:
    case ftDate: Size = 10, Decimals = 0; break;
    case ftTime:
    case ftEnum: Size = 8, Decimals = 0; break;
    default: break;
  }
  const bool hasPicture = IsPublishedProp(Control, "Picture");
  std::string picture = hasPicture ? GetStrProp(Control, "Picture") : std::string();
  if (picture.empty() && IsPublishedProp(Control, "DefaultPicture")) picture = GetStrProp(Control, "DefaultPicture");
  std::string fmt = PictureOption(picture, "FMT");
  const bool numeric = FieldType == ftInteger || FieldType == ftDouble || FieldType == ftAutoInc || FieldType == ftRange;
  std::string digits;
  if (numeric) {
    digits = std::string(std::max(Size - 1, 0), '#') + "0";
    if (Decimals > 0) digits += "." + std::string(Decimals, '0');
  }
  if (fmt.empty()) {
    std::string made;
    if (numeric) made = digits;
    else if (FieldType == ftDate) made = LOC_DATE_FORMAT;
    else if (FieldType == ftTime) made = LOC_TIME_FORMAT;
    if (!made.empty()) {
      fmt = made;
      if (IsPublishedProp(Control, "DefaultPicture"))
        SetStrProp(Control, "DefaultPicture", "FMT=" + fmt + (picture.empty() ? "" : "~" + picture));
    }
  }
  auto setFormat = [&](const std::string& F) {
    try {
      if (IsPublishedProp(Control, "Format")) SetStrProp(Control, "Format", F);
    } catch (const std::exception&) {
    }
  };
  if (numeric) {
    setFormat(fmt);
    std::string mask = NumericMask(fmt);
    if (mask.empty()) mask = NumericMask(digits);
    SetOrdIfAny(Control, "MaxLength", static_cast<int64_t>(mask.size()));
    if (Canvas) Width = Canvas->TextWidth(mask) + 8 + LookupExtra(Control);
  } else if (FieldType == ftChar) {
    if (IsPublishedProp(Control, "CharCase"))
      SetEnumProp(Control, "CharCase", fmt == "U" ? "ecUpperCase" : fmt == "L" ? "ecLowerCase" : "ecNormal");
    setFormat("");
    SetOrdIfAny(Control, "MaxLength", Size);
    if (Canvas) Width = Canvas->TextWidth(std::string(std::max(Size, 0), 'g')) + 8 + LookupExtra(Control);
  } else if (FieldType == ftDate || FieldType == ftTime) {
    setFormat(fmt);
    SetOrdIfAny(Control, "MaxLength", Size);
    if (Canvas)
      Width = Canvas->TextWidth(FormatDateTime(FieldType == ftDate ? LOC_DATE_FORMAT : LOC_TIME_FORMAT, Now())) + 8;
  } else if (FieldType == ftEnum) {
    if (Canvas) Width = Canvas->TextWidth("ggg") + 8;
  } else {
    setFormat("");
  }
  Control->Invalidate();
}

TForm* FindParentForm(TControl* Control) {
  if (!Control) return nullptr;
  if (auto* f = dynamic_cast<TForm*>(Control)) return f;
  for (TWinControl* p = Control->Parent(); p; p = p->Parent())
    if (auto* f = dynamic_cast<TForm*>(p)) return f;
  return nullptr;
}

void ShowDetailPage(TControl* Control) {
  if (VclVer == 2 || VclVer >= 5) return;
  TForm* form = nullptr;
  if (VclVer >= 3) {
    form = Screen ? Screen->ActiveForm() : nullptr;
    if (form && Application && form == Application->MainForm()) form = LastParentForm();
  } else {
    form = Control ? FindParentForm(Control) : (Screen ? Screen->ActiveForm() : nullptr);
  }
  if (!form) return;
  for (int i = 0; i < form->ControlCount(); ++i) {
    auto* pages = dynamic_cast<TPageControl*>(form->Controls(i));
    if (!pages) continue;
    if (pages->PageCount() >= 2 && pages->ActivePageIndex() == 0 && pages->Pages(1)->TabVisible())
      pages->SetActivePageIndex(1);
    return;
  }
}

void FocusTableControl(TControl* Control, TComponent* Table) {
  TForm* form = Control ? FindParentForm(Control) : (Screen ? Screen->ActiveForm() : nullptr);
  // Forms shown inside the main window: the one at the front (the active
  // form is the main window, or none once the focused key edit was disabled).
  if (!Control && (!form || (Application && form == Application->MainForm())) && LastParentForm())
    form = LastParentForm();
  if (!form || !Table) return;
  std::vector<TWinControl*> order;
  form->GetTabOrderList(order);
  // The tab stops that take the focus, an edit's inner window standing for
  // its edit; a navigator bound to the table is no tab stop. The control
  // found is focused unless it holds the focus already: a form's remembered
  // active control does not hold it while the form was never entered.
  for (TWinControl* c : order) {
    if (!c->TabStop() || !c->CanFocus()) continue;
    auto* wrapper = dynamic_cast<TKwEditWrapper*>(c);
    TWinControl* bound = wrapper && wrapper->OwnerEdit ? wrapper->OwnerEdit : c;
    if (!IsPublishedProp(bound, "DataSource") || GetObjectProp(bound, "DataSource") != Table) continue;
    if (FocusedControl() != c && FocusedControl() != bound) bound->SetFocus();
    return;
  }
}

bool HandleChangeKey(TControl*, uint16_t Key, TKwTable* Table, TKwField* Field) {
  if (!Table || Table->State != dsEdit || !Field || !Table->TableItem || Key != SC_CHANGEKEY) return false;
  if (!Table->KeyProcessor || !Table->KeyProcessor->KeyEntry) return false;
  // The open marks the key columns of the table item.
  if (!Field->KeyPart) return false;
  Table->KeyChangeMode = true;
  struct Restore {
    TKwTable* T;
    ~Restore() { T->KeyChangeMode = false; }
  } restore{Table};
  // MsgYesNo answers false for "Oui".
  if (PAR_B["IntegrityUpdate"] && !MsgYesNo(Td("ATTENTION: changement du code ?"))) Table->Post();
  return true;
}

void PrintFormTab(TForm* Form, const std::string& Tabs) {
  if (!Form) return;
  if (Trim(Tabs).empty()) return PrintForm(Form);
  // Every state printed is one page of one document: a file printer keeps them all.
  std::vector<std::unique_ptr<TKwEnhBitmap>> images;
  auto snap = [&] {
    Form->Update();
    images.push_back(GetClientFormImage(Form));
  };
  auto items = LoadLig(Tabs, ",");
  for (int i = 0; i < items->Count(); ++i) {
    auto parts = LoadLig(items->Get(i), ":");
    if (parts->Count() == 0) continue;
    auto* sheet = dynamic_cast<TKwTabSheet*>(Form->FindComponent(parts->Get(0)));
    if (!sheet) continue;
    for (TControl* c = sheet; c; c = c->Parent())
      if (auto* s = dynamic_cast<TKwTabSheet*>(c); s && s->PageControl()) s->PageControl()->SetActivePage(s);
    auto* browse = parts->Count() > 1 ? dynamic_cast<TKwDbBrowse*>(Form->FindComponent(parts->Get(1))) : nullptr;
    TKwTable* table = browse ? browse->DataSource() : nullptr;
    if (table) table->GoTop();
    snap();
    if (!table) continue;
    auto pageDown = [&] {
      Word key = VK_NEXT;
      browse->KeyDown(key, {});
    };
    pageDown();
    for (int noted = table->CurrentRow; pageDown(), table->CurrentRow != noted; noted = table->CurrentRow) snap();
  }
  std::vector<TBitmap*> pages;
  for (auto& image : images) pages.push_back(image.get());
  PrintBitmaps(pages, ScreenLogicalDpi());
}
