// The MRP launcher "CBN" (FRMcbn): the user's settings row of the run (its
// period, master production schedules, safety lead time and grouping
// switches), the start of the run under the MRP lock with its step texts
// (the form disabled meanwhile; Alt+Ctrl at the click asks first for the
// article codes to trace), the green end panel also after a failure, the
// date and author of the last run, and the purge of earlier proposals.
#pragma once

#include <functional>
#include <string>

#include "MVProd/planning/MvMrpRun.h"
#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwButton;
class TKwDbEdit;
class TKwEdit;
class TKwLabel;
class TKwPanel;
class TKwTable;

class TFRMcbn : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcbn)
public:
  explicit TFRMcbn(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparam = nullptr;
  TKwDbEdit *DEDpar_pdplst = nullptr, *DEDpar_datcbn1 = nullptr, *DEDpar_datcbn2 = nullptr;
  TKwEdit *EDIpdp = nullptr, *EDItrace = nullptr;
  TButton *BTNstart = nullptr, *BTNselpdp = nullptr, *BTNpurgecbn = nullptr;
  TKwButton *BTNtraceok = nullptr, *BTNtracecancel = nullptr;
  TKwPanel *PANprogress = nullptr, *PANtrace = nullptr, *PANmain = nullptr;
  TKwLabel* LABprogress = nullptr;

  void FRMcbnDataInit(TObject* Sender);
  void FRMcbnCreate(TObject* Sender);
  void FRMcbnShow(TObject* Sender);
  void BTNstartClick(TObject* Sender);
  void BTNselpdpClick(TObject* Sender);
  void BTNpurgecbnClick(TObject* Sender);
  // The codes of the chosen schedules joined with " - " in EDIpdp.
  void ShowScheduleList();

  // The run (RunCbnCalc unless a test replaces it).
  std::function<void(const TCbnSettings*, const TCbnProgress&, const std::string&)> Run;
  // Whether Alt and Ctrl are both held at the click (the keyboard's state
  // unless a test replaces it).
  std::function<bool()> TraceKeysHeld;
  // The trace dialog "Liste des articles à tracer" shown modally: true with
  // the edit's text on "V" (a test may answer instead).
  std::function<bool(std::string& Codes)> AskTraceCodes;
  // The trace file of the run.
  std::string TraceFile;

protected:
  void Loaded() override;

private:
  // The caption with the last run's date and author (CBN_DATCALC).
  void ShowLastRun();
  std::string FBaseCaption;
};
