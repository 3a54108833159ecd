// The net-requirements run: its settings (the launcher's saved row), the
// trace file it keeps, the purge of the proposals of earlier runs, the
// low-level code of every article and the level-by-level netting that
// files the run's proposals and needs under one header. A run and a purge
// hold the MRP lock of the installation for their whole length, so that two
// workstations never delete each other's proposals.
#pragma once

#include <functional>
#include <string>

#include "TavVcl/foundation/KwSqlText.h"

// The run's settings, from the launcher's parameter row ("FRMcbn").
struct TCbnSettings {
  int FirstDay = 0, LastDay = 0;  // PAR_DATCBN1 / 2 as day numbers; 0: no bound
  int SafetyDays = 0;             // PAR_INT1
  bool DetailedLines = false;     // PAR_BOOL1
  bool SeparateLate = false;      // PAR_BOOL2
};

// Reads the settings row; false when there is none.
bool ReadCbnSettings(TCbnSettings& Settings);

// The sales lines' period condition appended to the netting query: "OR ("
// the bounds' clauses ")" for the given bounds; with neither bound every
// sales line takes part.
std::string CbnPeriodCondition(int FirstDay, int LastDay);

// Shows a step's text (the launcher's progress label); may be empty.
using TCbnProgress = std::function<void(const std::string& Text)>;

// The name of the server lock every run and purge holds.
extern const char* const kCbnLockName;

// Holds the MRP lock for its scope; nested scopes of this program share
// the first one's. A refusal raises Refusal followed by the holder.
class TCbnLock {
 public:
  explicit TCbnLock(const char* Refusal = "Calcul CBN en cours : ");
  ~TCbnLock();
  TCbnLock(const TCbnLock&) = delete;
  TCbnLock& operator=(const TCbnLock&) = delete;
};

// The proposal headers of the session's sites with their lines, then the
// lines of the calculation's codes left on those sites.
void PurgeCbnProposals();
// CBN_DATCALC := "<dd/mm/yy hh:nn> par <USER_DESI>", the parameter made
// first when the database has none.
void RecordCbnRunDate();

// Every article's low-level code (ART_LEVEL: 1 for the top of a
// nomenclature, depth + 2 for a component, the last level for the admitted
// articles in no nomenclature, 0 for those never netted); the last level.
int ComputeArticleLevels(const TCbnProgress& Progress, const std::string& TraceFile);

// The statement setting every admitted article's ART_QTSTOCK to its
// available stock on the session's sites (0 without), for Engine.
TSqlText CbnStockRefresh(TKwDbEngine Engine);

// Sends the end-of-run notice ("Filter=...;Message=..."); SendSmsToUsers
// unless a test records it.
std::function<void(const std::string& ParamText)>& CbnNoticeHook();

// The calculation proper: purge, header, stock refresh, levels, the
// netting of every admitted article level by level, the proposals' earliest
// starts, the simulated dates cleared and the OFs' feasibility; then, also
// after a failure, the end notice to the collaborators who asked for it.
void CalcNetRequirements(const std::string& PeriodCondition, const TCbnSettings& Settings,
                         const TCbnProgress& Progress, const std::string& TraceFile);

// The whole run with Settings (none: the saved row), its trace begun anew
// in TraceFile: the partner's documents first, the summary rows of the
// session's sites cleared, the calculation and, where KESTRAN is on, the
// customer variant (silent without Progress).
void RunCbnCalc(const TCbnSettings* Settings, const TCbnProgress& Progress, const std::string& TraceFile);
