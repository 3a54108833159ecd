#include "TavVcl/session/KwRtProcs.h"

#include <dlfcn.h>

#include <cmath>
#include <filesystem>
#include <utility>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwEnhText.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/controls/KwSearchEdit.h"
#include "TavVcl/controls/KwSynEdit.h"
#include "TavVcl/controls/KwXpressCtrl.h"
#include "TavVcl/expression/KwSheet.h"
#include "TavVcl/expression/KwXPress.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwSrvExtend.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwDrag.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TStringList* CommandLine = nullptr;
TStringList* ShortCutList = nullptr;
TStringList* FastReportParamsOut = nullptr;
TForm* OpeningForm = nullptr;
TForm* F4Form = nullptr;
bool RUNTIME_MODE = false;
TKwTable* F4Table = nullptr;
TKwXPress* XPress = nullptr;
std::string DicoGUID;
std::function<void()> RtFinalizationHook;

namespace {

// Message of the companion library's functions in 240.
constexpr int kLibCallMessage = 1051;

TStringList* RtVarList = nullptr;

TStringList& VarList() {
  if (!RtVarList) RtVarList = new TStringList();
  return *RtVarList;
}

// Set while GotoUserName posts the row it inserted.
bool UserNameGuard = false;

void* LibHandle = nullptr;

TStringList& CommandLineList() {
  if (!CommandLine) CommandLine = new TStringList();
  return *CommandLine;
}

}  // namespace

void ParseCommandLine(const std::vector<std::string>& Arguments) {
  TStringList& list = CommandLineList();
  list.Clear();
  for (const std::string& a : Arguments) {
    size_t p = a.find(':');
    // The colon from the third character on, after a leading "/".
    if (a.empty() || a[0] != '/' || p == std::string::npos || p < 2) continue;
    std::string name = a.substr(1, p - 1);
    std::string value = a.substr(p + 1);
    if (!value.empty() && (value[0] == '"' || value[0] == '\''))
      value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
    list.SetValue(name, value);
  }
}

int OpenSession(const std::string& Project, const std::string& User, const std::string& Password) {
  if (FDesignSession) return 0;
  auto* s = new TKwSession(nullptr);
  FDesignSession = s;
  s->SetName("TAV_SESSION");
  s->Project = Project;
  if (!User.empty() && !Password.empty()) return s->TransparentConnect(User, Password, "Project");
  return s->Connect();
}

void CloseSession() {
  TKwSession* s = FDesignSession;
  FDesignSession = nullptr;
  delete s;
}

bool ConnectedCompressMode() { return FDesignSession && FDesignSession->Client && FDesignSession->Client->Compressed(); }

std::string ConnectedHost() {
  return FDesignSession && FDesignSession->Client ? FDesignSession->Client->ConnectedHost() : std::string();
}

bool GotoUserName(TKwTable* Table) {
  if (UserNameGuard) return true;
  if (!Table || Table->Prefix.empty()) return false;
  if (!Table->Active) Table->SetActive(true);
  TKwField* f = Table->FieldByName(Table->Prefix + "USERNAME");
  if (!f) return false;
  // The user's name is outside text: it enters the condition as a literal.
  TSqlText condition = SqlIdent(f->FieldName) + "=" + SqlLiteral(LOGIN_TAVUSER, Table->Engine);
  if (Table->Seek(condition)) return false;
  Table->Insert();
  if (Table->State != dsInsert) return false;  // the insert was refused
  f->SetReadOnly(false);
  f->SetAsString(LOGIN_TAVUSER);
  f->SetReadOnly(true);
  UserNameGuard = true;
  try {
    Table->Post();
  } catch (...) {
    UserNameGuard = false;
    throw;
  }
  UserNameGuard = false;
  return true;
}

TForm* ActiveForm() {
  if (MainFormActiveInside()) return LastParentForm();
  return Screen ? Screen->ActiveForm() : nullptr;
}

void TranslateControl(TControl* Control) {
  if (!Control) return;
  TranslateTree(Control, dynamic_cast<TForm*>(Control) ? Control->Name() : std::string());
}

TComponent* FindTable(TComponent* Form, const std::string& Name) {
  if (!Form) return nullptr;
  if (!Name.empty()) return Form->FindComponent(Name);
  for (int i = Form->ComponentCount() - 1; i >= 0; --i) {
    auto* t = dynamic_cast<TKwTable*>(Form->Components(i));
    if (!t) continue;
    TKwCustomQuery* q = t;
    while (q->MasterSource) q = q->MasterSource;
    return q;
  }
  return nullptr;
}

TKwTable* FindEditTable(TComponent* Form) {
  if (!Form) Form = ActiveForm();
  if (!Form) return nullptr;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    auto* t = dynamic_cast<TKwTable*>(Form->Components(i));
    if (!t || !InEditModes(t->State)) continue;
    TKwCustomQuery* q = t;
    while (q->MasterSource && InEditModes(q->MasterSource->State)) q = q->MasterSource;
    return dynamic_cast<TKwTable*>(q);
  }
  return nullptr;
}

TKwTable* MainTable(TComponent* Form) {
  if (!Form) Form = ActiveForm();
  return dynamic_cast<TKwTable*>(FindTable(Form, std::string()));
}

std::string MakeParam(const std::string& Name, const std::string& Value) { return Name + "=" + Value + ";"; }
std::string MakeParam(const std::string& Name, int64_t Value) { return MakeParam(Name, IntToStr(Value)); }
std::string MakeParam(const std::string& Name, int Value) { return MakeParam(Name, IntToStr(Value)); }
std::string MakeParam(const std::string& Name, double Value) { return MakeParam(Name, FloatToStrEx(Value)); }
std::string MakeParam(const std::string& Name, const TObject* Value) {
  return MakeParam(Name, static_cast<int64_t>(reinterpret_cast<intptr_t>(Value)));
}

void SetVar(const std::string& Name, const std::string& Value) { VarList().SetValue(Name, Value); }

std::string GetVarString(const std::string& Name) { return VarList().Values(Name); }

int32_t GetVarInteger(const std::string& Name) { return StrToIntDef(GetVarString(Name), 0); }

std::string GetProjectVar(const std::string& Name) {
  if (!APPINFO) return {};
  if (!Name.empty() && Name[0] == '$') return APPINFO->GetValue(Name.size() >= 2 ? Name.substr(1, Name.size() - 2) : "");
  return APPINFO->GetValue(Name);
}

Variant EvalExpr(const std::string& Expression) {
  if (!XPress) XPress = new TKwXPress(nullptr);
  XPress->SetExpression(Expression);
  XPress->Compile();
  XPress->Execute();
  return XPress->Value();
}

bool Empty(const Variant& Value) { return IsEmpty(Value); }

std::string NotEmpty(const std::string& A, const std::string& B) { return A.empty() ? B : A; }

// The stopwatch reads the controls' tick count, which tests set.
void StartChrono() { RtChrono = KwTickCount(); }

uint32_t ChronoElapsed() { return KwTickCount() - RtChrono; }

void ShowChrono() { MsgOk(IntToStr(ChronoElapsed()) + " ms"); }

TKwTable* Query(const TSqlText& SQL, bool ListMode) {
  auto* t = new TKwTable(nullptr);
  bool attached = true;
  if (FDesignSession && FDesignSession->QueryList)
    FDesignSession->QueryList->Add(t);
  else if (OpeningForm)
    TKwFormQueries::Attach(OpeningForm, t);
  else
    attached = false;
  t->ListMode = ListMode && !PAR_B["QUERY_FORCE_PAGINE"];
  try {
    t->QueryExec(SQL);
  } catch (...) {
    // Nobody else would ever free an unattached table.
    if (!attached) delete t;
    throw;
  }
  return t;
}

TKwTable* Query(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return Query(Fmt, Args, true); }

TKwTable* Query(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args, bool ListMode) {
  return Query(SqlFormat(Fmt, Args, SessionEngine), ListMode);
}

TKwTable* QueryAll(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return Query(Fmt, Args, true); }

std::unique_ptr<TKwQuery> QueryExec(const TSqlText& SQL) {
  auto q = std::make_unique<TKwQuery>(nullptr);
  q->QueryExec(SQL);
  return q;
}

std::unique_ptr<TKwQuery> QueryExec(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return QueryExec(SqlFormat(Fmt, Args, SessionEngine));
}

std::string CompanionLibraryPath() {
  std::filesystem::path exe(GetExecutablePath());
  return (exe.parent_path() / (exe.stem().string() + "_lib.so")).string();
}

std::string LibCall(const std::string& Func, const std::string& Params, bool Local) {
  if (!Local) {
    if (!FDesignSession || !FDesignSession->Client) return {};
    TKwClientSocket* c = FDesignSession->Client;
    c->PrepareMessage(CS_EXTEND);
    c->WriteString(Format("Msg=%d;Func=%s;Params=%s", {kLibCallMessage, Func, Params}));
    if (c->SendMessage() != 0) return {};
    return c->ReadString();
  }
  const std::string base = std::filesystem::path(GetExecutablePath()).stem().string();
  if (!LibHandle) {
    // By its full path only: no search of the system's library folders.
    LibHandle = dlopen(CompanionLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!LibHandle) throw Exception(Format("Librairie %s non trouvée", {base}));
  }
  // Only what the library's table names, as the server does.
  TKwLibraryProc proc = KwLibraryFunction(LibHandle, Func);
  if (!proc) throw Exception(Format("Fonction %s de la librairie %s non trouvée", {Func, base}));
  const char* result = proc(Params.c_str());
  return result ? std::string(result) : std::string();
}

// ---- connection view ---------------------------------------------------------

namespace {

// The data of a lock node (its caption is the lock's text).
int LockNodeMark = 0;

std::string ConnectionIdOf(TKwClientSocket* Socket) { return Socket ? Socket->ConnectionId() : std::string(); }

}  // namespace

void ConnectionsViewLoad(TKwClientSocket* Socket, TStringList* Strings, TCustomTreeView* Tree,
                         std::string& Summary) {
  Summary = "Error";
  if (!Socket || !Strings || !Tree) return;
  Strings->Clear();
  TTreeNodes* nodes = Tree->Items();
  nodes->BeginUpdate();
  nodes->Clear();
  struct TEndUpdate {
    TTreeNodes* Nodes;
    ~TEndUpdate() { Nodes->EndUpdate(); }
  } endUpdate{nodes};
  Socket->PrepareMessage(CS_CONNECTINFO);
  if (Socket->SendMessage() != 0) return;
  const std::string own = ConnectionIdOf(Socket);
  const int n = Socket->ReadInteger();
  for (int i = 0; i < n; ++i) {
    const std::string id = Socket->ReadString();
    const std::string user = Socket->ReadString();
    const std::string kind = Socket->ReadString();
    const std::string project = Socket->ReadString();
    const std::string host = Socket->ReadString();
    const std::string ip = Socket->ReadString();
    const TDateTime since = Socket->ReadDouble();
    const TDateTime last = Socket->ReadDouble();
    Socket->ReadString();  // login name
    std::string caption = Format("%2:s: %0:s %1:s", {ip, host, user});
    if (!own.empty() && id == own) caption += Td(" (connexion courante)");
    const int t = Socket->ReadInteger();
    TTreeNode* node;
    const int line = Strings->IndexOfName(id);
    if (line < 0) {
      node = nodes->Add(nullptr, caption);
      Strings->AddObject(id + "=" + caption, node);
      nodes->AddChild(node, Format(Td("Type de connexion : %0:s @ %1:s"), {kind, project}));
      nodes->AddChild(node, Format(Td("Connecté depuis le %0:s"), {DateTimeToStr(since)}));
      nodes->AddChild(node, Format(Td("Dernière activité le %0:s"), {DateTimeToStr(last)}));
      nodes->AddChild(node, Format(Td("%0:d table(s) ouverte(s)"), {t}));
    } else {
      node = static_cast<TTreeNode*>(Strings->Objects(line));
    }
    for (int k = 0; k < t; ++k) {
      const std::string table = Socket->ReadString();
      const std::string sql = Socket->ReadString();
      nodes->AddChild(nodes->AddChild(node, Td("Table : ") + table), Td("Query : ") + sql);
    }
    const int l = Socket->ReadInteger();
    TTreeNode* locks = nodes->AddChild(node, Format(Td("%0:d verrous(s) posé(s)"), {l}));
    for (int k = 0; k < l; ++k) nodes->AddChildObject(locks, Socket->ReadString(), &LockNodeMark);
  }
  Summary = Td("Connexions : ") + IntToStr(Strings->Count());
}

bool ConnectionsViewKillConnexion(TKwClientSocket* Socket, TStringList* Strings, TCustomTreeView* Tree) {
  if (!Socket || !Strings || !Tree) return false;
  TTreeNode* node = Tree->Selected();
  if (!node) return false;
  while (node->Parent()) node = node->Parent();
  const int line = Strings->IndexOfObject(node);
  if (line < 0) return false;
  const std::string id = Strings->Names(line);
  if (id.empty()) return false;
  if (id == ConnectionIdOf(Socket)) {
    MsgError("Vous ne pouvez pas demander la déconnexion de la connexion courante.");
    return false;
  }
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("Confirmez-vous la déconnexion de %0:s", {Strings->ValueFromIndex(line)})) return false;
  Socket->PrepareMessage(CS_FORCEDISCONNECT);
  Socket->WriteString(id);
  Socket->SendMessage();
  return true;
}

bool ConnectionsViewUnlockString(TCustomTreeView* Tree) {
  if (!Tree || !Tree->Selected() || Tree->Selected()->Data() != &LockNodeMark || !FDesignSession) return false;
  std::string holder;
  FDesignSession->UnlockStringEx(Tree->Selected()->Text(), holder);
  return true;
}

// ---- clock of another zone --------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwGmtHour, TComponent, m) {}

TKwGmtHour::TKwGmtHour(TComponent* AOwner) : TComponent(AOwner) {
  // Universal minus local time, daylight saving time included.
  Bias = static_cast<int32_t>(std::lround((ReadSystemClockUtc() - ReadSystemClockLocal()) * MinsPerDay));
  DateFormat = "dd/mm/yy hh:nn \"GMT\"";
  Timer = new TTimer(this);
  Timer->OnTimer = [this](TObject* Sender) { TimerEvent(Sender); };
  SetInterval(60);
}

TKwGmtHour::~TKwGmtHour() = default;

void TKwGmtHour::SetGmtOffset(int32_t Minutes) {
  GmtOffset = Minutes;
  Restart();
}

void TKwGmtHour::SetInterval(int32_t Seconds) {
  Interval = Seconds;
  Timer->SetInterval(std::max(1, Seconds * 1000 - 2));
  Restart();
}

void TKwGmtHour::Restart() {
  Timer->SetEnabled(false);
  TimerEvent(this);
  Timer->SetEnabled(true);
}

void TKwGmtHour::TimerEvent(TObject*) {
  try {
    const std::string text = FormatDateTime(DateFormat, Now() + (Bias + GmtOffset) / static_cast<double>(MinsPerDay));
    if (DisplayLabel)
      DisplayLabel->SetCaption(text);
    else if (DisplayControl)
      DisplayControl->SetText(text);
  } catch (...) {
    // A broken display never stops the clock.
  }
}

TKwGmtHour* ShowGmtHour(TComponent* Owner, TLabel* Label, int32_t Offset) {
  auto* clock = new TKwGmtHour(Owner);
  clock->DisplayLabel = Label;
  clock->SetGmtOffset(Offset);
  return clock;
}

// ---- start and end -----------------------------------------------------------------

namespace {

int InitCount = 0;

void FreeList(TStringList*& List) {
  delete List;
  List = nullptr;
}

}  // namespace

int OpenPopup(TControl* Control, const std::string& Items, TPoint Point) {
  TPopupMenu menu(nullptr);
  menu.SetPopupComponent(Control);
  std::unique_ptr<TStringList> items = SplitParams(Items, ';');
  for (int i = 0; i < items->Count(); ++i) {
    const std::string& line = items->Strings(i);
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const int number = StrToIntDef(Trim(line.substr(0, eq)), -1);
    if (number < 0) continue;
    auto* item = new TMenuItem(nullptr);
    item->SetCaption(Trim(line.substr(eq + 1)));
    item->SetTag(number);
    menu.Items()->Add(item);
  }
  if (menu.Items()->Count() == 0) return -1;
  TMenuItem* chosen = menu.Popup(Point.X, Point.Y);
  return chosen && !chosen->IsLine() ? int(chosen->Tag()) : -1;
}

std::string KwRtFindFormat(const std::string& Name) {
  if (!Name.empty() && Name[0] == '$' && KwNamManager) {
    std::string value = KwNamManager->Vars().Values(Name);
    if (!value.empty()) return value;
  }
  return Name;
}

void DoInitialization() {
  DbVisibleChanging = DbVisibleChanged;
  InstallInterfaceStyles();
  // A form with a main table and no navigator of its own gets one in the
  // frame's top bar; a browse's column captions are translated with the
  // captions of its form.
  TopBarNavigatorFactory = [](TKwBaseForm* Form, TKwTable* Table) -> TControl* {
    auto* nav = new TKwDbNav(Form);
    nav->SetOption("*");
    nav->SetDataSource(Table);
    nav->InTopBar = true;
    return nav;
  };
  TranslateColumnsHook = [](TControl* Control, const std::string& Context) {
    auto* browse = dynamic_cast<TKwDbBrowse*>(Control);
    if (!browse) return;
    for (int i = 0; i < browse->ColCount(); ++i)
      if (!Trim(browse->Captions(i)).empty()) browse->SetCaptions(i, Td(browse->Captions(i), Context));
  };
  // Each step creates only what is missing.
  if (KwTblManager && KwBmpManager) return;
  FindFormatProc = KwRtFindFormat;
  // A column's "$name$" format is the registry's value of that name: none
  // registered leaves the column its default format, not the name as text.
  SetPictureResolver([](const std::string& Name) {
    return KwNamManager ? KwNamManager->Vars().Values(Name) : std::string();
  });
  VarList();
  CommandLineList();
  if (!XPress) XPress = new TKwXPress(nullptr);
  if (!ShortCutList) ShortCutList = new TStringList();
  if (!FastReportParamsOut) FastReportParamsOut = new TStringList();
  KwRtCreateRegistries();
  if (!KwFrmManager) KwFrmManager = new TKwRtFrmManager(nullptr);
  if (!KwBmpManager) KwBmpManager = new TKwBmpManager(nullptr);
  if (!KwActManager) KwActManager = new TKwActManager(nullptr);
  RegisterClasses({&TKwLabel::StaticClass(), &TKwSpeedButton::StaticClass(), &TKwButton::StaticClass(),
                   &TKwEdit::StaticClass(), &TKwPrefixEdit::StaticClass(), &TKwEnhText::StaticClass(),
                   &TKwSheet::StaticClass(), &TKwTable::StaticClass(), &TKwScrollBox::StaticClass(),
                   &TKwPanel::StaticClass(), &TKwDropPanel::StaticClass(), &TKwBevel::StaticClass(),
                   &TKwStatusBar::StaticClass(), &TKwBaseForm::StaticClass(), &TInsidePanel::StaticClass(),
                   &TKwListBox::StaticClass(), &TKwComboBox::StaticClass(), &TKwCheckBox::StaticClass(),
                   &TKwRadioButton::StaticClass(), &TKwPageControl::StaticClass(), &TKwTabSheet::StaticClass(),
                   &TKwNavBut::StaticClass(), &TKwSearchEdit::StaticClass(), &TKwXpressCtrl::StaticClass(),
                   &TKwSynEdit::StaticClass(), &TKwDbEdit::StaticClass(), &TKwDbLookup::StaticClass(),
                   &TKwDbCheckBox::StaticClass(), &TKwDbRadioButton::StaticClass(), &TKwDbEnum::StaticClass(),
                   &TKwDbBtnEdit::StaticClass(), &TKwDbAutoCalc::StaticClass(),
                   &TKwDbXpressCtrl::StaticClass(), &TKwGrid::StaticClass(), &TKwDbNav::StaticClass(),
                   &TKwDbBrowse::StaticClass(), &TKwDbPosition::StaticClass(), &TKwDbScrollBox::StaticClass(),
                   &TKwDbMemo::StaticClass()});
}

void DoFinalization() {
  if (RtFinalizationHook) std::exchange(RtFinalizationHook, nullptr)();
  DbVisibleChanging = nullptr;
  TopBarNavigatorFactory = nullptr;
  TranslateColumnsHook = nullptr;
  FreeDragObject();
  SetSchedulerProc(nullptr);
  delete XPress;
  XPress = nullptr;
  FindFormatProc = nullptr;
  SetPictureResolver(nullptr);
  FreeList(RtVarList);
  FreeList(CommandLine);
  FreeList(ShortCutList);
  FreeList(FastReportParamsOut);
  KwRtFreeRegistries();
  delete KwFrmManager;
  KwFrmManager = nullptr;
  delete KwBmpManager;
  KwBmpManager = nullptr;
  delete KwActManager;
  KwActManager = nullptr;
  DicoGUID.clear();
}

void InitializeRtProcs() {
  if (InitCount++ == 0) DoInitialization();
}

void FinalizeRtProcs() {
  if (InitCount > 0 && --InitCount == 0) DoFinalization();
}

namespace {
// The lower layers reach the run time through hooks set when the library
// loads: the control set's theme manager starts it, and an opened table
// with a user-name column stands on the logged-in user's row.
struct TRtProcsHookRegistrar {
  TRtProcsHookRegistrar() {
    DoInitializationHook = DoInitialization;
    TKwCustomQuery::UserNameOpenHook = [](TKwCustomQuery* Query) {
      if (auto* table = dynamic_cast<TKwTable*>(Query)) GotoUserName(table);
    };
  }
} RtProcsHookRegistrar;
}  // namespace
