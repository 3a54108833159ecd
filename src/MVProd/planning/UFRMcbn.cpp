// The MRP launcher's class.
#include "MVProd/planning/UFRMcbn.h"

#include <fstream>
#include <optional>

#include "MVProd/shell/MvBatchTasks.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypcde();

namespace {

struct TFRMcbnRegistrar {
  TFRMcbnRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMcbn::StaticClass());
  }
} FRMcbnRegistrar;

constexpr const char* kLauncherScreen = "FRMcbn";

int LauncherDay(TKwTable& T, const char* Column) {
  TKwField* f = T.FieldByName(Column);
  return f ? static_cast<int>(f->GetAsDateTime()) : 0;
}

bool LauncherTicked(TKwTable& T, const char* Column) {
  TKwField* f = T.FieldByName(Column);
  return f && Trim(f->GetAsString()) == "X";
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMcbn, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMcbn::TBLparam);
  m.Field("DEDpar_pdplst", &TFRMcbn::DEDpar_pdplst);
  m.Field("DEDpar_datcbn1", &TFRMcbn::DEDpar_datcbn1);
  m.Field("DEDpar_datcbn2", &TFRMcbn::DEDpar_datcbn2);
  m.Field("EDIpdp", &TFRMcbn::EDIpdp);
  m.Field("EDItrace", &TFRMcbn::EDItrace);
  m.Field("BTNstart", &TFRMcbn::BTNstart);
  m.Field("BTNselpdp", &TFRMcbn::BTNselpdp);
  m.Field("BTNpurgecbn", &TFRMcbn::BTNpurgecbn);
  m.Field("BTNtraceok", &TFRMcbn::BTNtraceok);
  m.Field("BTNtracecancel", &TFRMcbn::BTNtracecancel);
  m.Field("PANprogress", &TFRMcbn::PANprogress);
  m.Field("PANtrace", &TFRMcbn::PANtrace);
  m.Field("PANmain", &TFRMcbn::PANmain);
  m.Field("LABprogress", &TFRMcbn::LABprogress);
  m.Method("FRMcbnDataInit", &TFRMcbn::FRMcbnDataInit);
  m.Method("FRMcbnCreate", &TFRMcbn::FRMcbnCreate);
  m.Method("FRMcbnShow", &TFRMcbn::FRMcbnShow);
}

void TFRMcbn::Loaded() {
  TKwBaseForm::Loaded();
  BTNstart->OnClick = [this](TObject* S) { BTNstartClick(S); };
  BTNselpdp->OnClick = [this](TObject* S) { BTNselpdpClick(S); };
  BTNpurgecbn->OnClick = [this](TObject* S) { BTNpurgecbnClick(S); };
  // Every post of the settings row keeps it this screen's.
  TBLparam->BeforePost = [](TKwCustomQuery* Q) {
    if (TKwField* f = Q->FieldByName("PAR_ECRAN")) f->SetAsString(kLauncherScreen);
  };
  Run = [](const TCbnSettings* Settings, const TCbnProgress& Progress, const std::string& File) {
    RunCbnCalc(Settings, Progress, File);
  };
  TraceKeysHeld = [] { return (GetKeyState(VK_MENU) & 0x8000) != 0 && (GetKeyState(VK_CONTROL) & 0x8000) != 0; };
  AskTraceCodes = [this](std::string& Codes) {
    TForm* window = ShowWaitForm("Liste des articles à tracer", PANtrace);
    const bool ok = window->ShowModal() == mrOk;
    Codes = EDItrace->Text();
    HideWaitForm(window);
    return ok;
  };
  TraceFile = CbnTraceFile();
}

void TFRMcbn::FRMcbnDataInit(TObject*) {
  // The user's own settings row, made once: a run started without the
  // screen finds it too.
  if (QueryInt64("SELECT COUNT(*) FROM TBLparam WHERE PAR_ECRAN=%s AND PAR_USERNAME=%s", {kLauncherScreen, LOGIN_TAVUSER}) ==
      0)
    QueryExec("INSERT INTO TBLparam (PAR_ECRAN, PAR_USERNAME) VALUES (%s, %s)", {kLauncherScreen, LOGIN_TAVUSER});
  LstParams().Add("Filter=" + SqlFormat("TBLparam.PAR_ECRAN=%s", {kLauncherScreen}, SessionEngine).Str());
}

void TFRMcbn::FRMcbnCreate(TObject*) {
  PANprogress->SetVisible(false);
  PANtrace->SetVisible(false);
  LABprogress->Font().SetStyle(1 << fsBold);
  BTNstart->SetDefault(true);
  BTNtraceok->SetImage("IMGvalid");
  BTNtracecancel->SetImage("IMGabandon");
  BTNtraceok->SetModalResult(mrOk);
  BTNtracecancel->SetModalResult(mrCancel);
  FBaseCaption = Caption();
  ShowLastRun();
}

void TFRMcbn::ShowLastRun() {
  SetCaption(FBaseCaption + Format(" Dernier calcul %s", {GetParamSoc("CBN_DATCALC", "<Inconnu>")}));
}

void TFRMcbn::FRMcbnShow(TObject*) { ShowScheduleList(); }

void TFRMcbn::ShowScheduleList() {
  const std::string list = TBLparam->Active ? Trim(TBLparam->Field("PAR_PDPLST")->GetAsString()) : std::string();
  EDIpdp->SetText(QueryListText(list, "CDT_ID", "TBLtetcomde", "CDT_CODE"));
}

void TFRMcbn::BTNselpdpClick(TObject*) {
  std::string ids = Trim(TBLparam->Field("PAR_PDPLST")->GetAsString());
  const std::string filter =
      SqlFormat("CDT_TYPCDE=%d", {ENUtypcde()->GetIntVal("PDP")}, SessionEngine).Str();
  if (!SelectIds("Sélection des PDP à utiliser", "PDP~120~CDT_CODE", "CDT_ID", filter, ids)) return;
  if (!InEditModes(TBLparam->State)) TBLparam->Edit();
  TBLparam->Field("PAR_PDPLST")->SetAsString(ids);
  ShowScheduleList();
}

void TFRMcbn::BTNstartClick(TObject*) {
  // 1. One run at a time in the installation.
  std::optional<TCbnLock> lock;
  try {
    lock.emplace("CBN en cours par ");
  } catch (const Exception& e) {
    MsgAbort(e.Message());
  }
  // 2-3. The settings, and on request the codes to trace.
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  if (TraceKeysHeld && TraceKeysHeld()) {
    std::string codes = PAR_S["ART_TRACE_CBN"];
    EDItrace->SetText(codes);
    if (!AskTraceCodes || !AskTraceCodes(codes)) return;  // the lock goes with the scope
    PAR_S.PutItem("ART_TRACE_CBN", codes);
  }
  TCbnSettings settings;
  settings.FirstDay = LauncherDay(*TBLparam, "PAR_DATCBN1");
  settings.LastDay = LauncherDay(*TBLparam, "PAR_DATCBN2");
  settings.SafetyDays = static_cast<int>(StrToInt64Def(Trim(TBLparam->Field("PAR_INT1")->GetAsString()), 0));
  settings.DetailedLines = LauncherTicked(*TBLparam, "PAR_BOOL1");
  settings.SeparateLate = LauncherTicked(*TBLparam, "PAR_BOOL2");
  // 4. Running.
  const TCursor cursor = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  PANmain->SetEnabled(false);
  BTNstart->SetEnabled(false);
  BTNpurgecbn->SetEnabled(false);
  PANprogress->SetColor(clBtnFace);
  PANprogress->SetVisible(true);
  const TCbnProgress progress = [this](const std::string& Text) {
    LABprogress->SetCaption(Text);
    LABprogress->Repaint();
    if (Application) Application->ProcessMessages();
  };
  // The run opens the trace itself when it gets that far; the screen opens
  // it when the run did not.
  bool traceOpened = false;
  const auto savedOpen = OpenWithDesktopHook;
  OpenWithDesktopHook = [&](const std::string& File) {
    traceOpened = true;
    if (savedOpen) savedOpen(File);
  };
  // 6. In every case.
  const auto closing = [&] {
    OpenWithDesktopHook = savedOpen;
    if (Screen) Screen->SetCursor(cursor);
    PANprogress->SetColor(TColor(0x00FF00));
    LABprogress->SetCaption("Fin de Calcul des besoins");
    Repaint();
    if (Application) Application->ProcessMessages();
    lock.reset();
    PANmain->SetEnabled(true);
    BTNstart->SetEnabled(true);
    BTNpurgecbn->SetEnabled(true);
    if (!traceOpened && !Trim(PAR_S["ART_TRACE_CBN"]).empty() && std::ifstream(TraceFile).good() &&
        OpenWithDesktopHook)
      OpenWithDesktopHook(TraceFile);
    RecordCbnRunDate();
    ShowLastRun();
  };
  try {
    Run(&settings, progress, TraceFile);
  } catch (...) {
    closing();
    throw;
  }
  closing();
}

void TFRMcbn::BTNpurgecbnClick(TObject*) {
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("Confirmez-vous la purge des propositions du CBN ?")) return;
  PurgeCbnProposals();
}
