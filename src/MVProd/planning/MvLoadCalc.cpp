// The load calculation of a load simulation (MvLoadCalc.h).
#include "MVProd/planning/MvLoadCalc.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/planning/MvCycleLoad.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/planning/MvPlanRows.h"
#include "MVProd/planning/MvSequencing.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUpsttypchg();

using namespace mfg;

// ---- trace

namespace {

std::chrono::steady_clock::time_point& TraceClock() {
  static std::chrono::steady_clock::time_point clock = std::chrono::steady_clock::now();
  return clock;
}

constexpr double kAnchorLastSecond = 86399.0 / 86400.0;

std::unique_ptr<TKwQuery> Read(const TSqlText& Statement) {
  return std::unique_ptr<TKwQuery>(QueryExec(Statement));
}

// A date column's cell: "YYYYMMDD" as stored, or a date-time.
TDateTime DateOf(TKwQuery& Q, const char* Column, int Row) {
  const std::string text = Trim(Q.Column(Column, Row)->AsString());
  if (text.empty()) return 0;
  if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string::npos) return YmdToDate(text);
  return Q.Column(Column, Row)->AsDateTime();
}

}  // namespace

std::string PlanTraceFile() {
  std::string folder = UserDataFolder();
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + "tracepc.log";
}

void PlanTrace(const std::string& Mode, const std::string& Text) {
  if (!PAR_B["DEBUG"]) return;
  const std::string file = PlanTraceFile();
  if (Mode == "N") {
    TraceClock() = std::chrono::steady_clock::now();
    std::ofstream(file, std::ios::trunc) << Text << "\n";
    return;
  }
  std::string line = Text;
  if (Mode == "H") {
    const auto now = std::chrono::steady_clock::now();
    const long long ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - TraceClock()).count();
    TraceClock() = now;
    char spent[32];
    std::snprintf(spent, sizeof spent, "%02lld:%02lld:%02lld:%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    line = FormatDateTime("dd/mm/yy hh:nn:ss", Now()) + " - Tps:" + spent + ": " + Text;
  }
  std::ofstream(file, std::ios::app) << line << "\n";
}

// ---- components

std::string ComponentReadiness(int32_t OfId, TDateTime Reference, std::string* Projected) {
  TDateTime best = Reference;
  std::string message;
  auto answer = [&] { return Format("%s|%s ", {PlanNumber(best).Str(), message}); };
  if (OfId == 0) return answer();
  const TSqlText components = Sql(
      " SELECT CDL_CODE,ART_CODE,CDL_ART_ID,CDL_QTCOM-CDL_QTLIV AS CDL_QTRESTANT,CDL_QTSIM,CDL_DATNEG,FIC_OPC,"
      "FIC_DECALPC FROM TBLligcomde LEFT JOIN TBLarticle on ART_ID=CDL_ART_ID LEFT JOIN TBLfamcompta on "
      "FIC_ID=ART_FIC_ID WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND FIC_OPC='X' ORDER BY CDL_ID",
      {OfId, static_cast<int64_t>(PAR_I["SOF_RES"])});
  {
    // Each article is projected once (a run passes the ones it did).
    std::unique_ptr<TKwQuery> c = Read(components);
    bool projected = false;
    for (int i = 0; i < c->RowCount; ++i) {
      const std::string art = "," + Trim(c->Column("CDL_ART_ID", i)->AsString()) + ",";
      if (Projected && Projected->find(art) != std::string::npos) continue;
      CalcFeasibility(StrToInt64Def(Trim(c->Column("CDL_ART_ID", i)->AsString()), 0), false, false, 0, false);
      if (Projected) *Projected += art;
      projected = true;
    }
    if (c->RowCount == 0) return answer();
    (void)projected;
  }
  // The components again, with the projected quantities.
  std::unique_ptr<TKwQuery> c = Read(components);
  const int64_t sol = ENUetatligcd()->GetIntVal("SOL"), settled = ENUetatligof()->GetIntVal("S");
  const int64_t stockLine = PAR_I["CBN_STK"];
  for (int i = 0; i < c->RowCount; ++i) {
    const int64_t art = StrToInt64Def(Trim(c->Column("CDL_ART_ID", i)->AsString()), 0);
    const double remaining = c->Column("CDL_QTRESTANT", i)->AsFloat();
    const TDateTime need = DateOf(*c, "CDL_DATNEG", i);
    const bool shortage = c->Column("CDL_QTSIM", i)->AsFloat() < 0;
    const std::string needText = FormatDateTime("yyyymmdd", need);
    std::unique_ptr<TKwQuery> s = Read(Sql(
        "SELECT (CDL_QTCOM-CDL_QTLIV)*LJ2.SCM_SENS AS CDL_QT, CDL_QTSIM, CDL_CODE, CDL_DATNEG, CDL_SCM_ID FROM "
        "TBLligcomde LEFT JOIN TBLsyscodmov AS LJ2 ON LJ2.SCM_ID=CDL_SCM_ID WHERE CDL_ART_ID=%d AND CDL_GFLAG & 1 "
        "<> 0 AND CDL_ETAT<>%d AND CDL_ETATOF<>%d AND %s%s ORDER BY CDL_DATNEG, LJ2.SCM_SENS DESC",
        {art, sol, settled,
         shortage ? Sql("CDL_DATNEG>=%s", {needText}) : Sql("CDL_DATNEG<=%s", {needText}),
         shortage ? TSqlText() : TSqlText::Trusted(" AND (CDL_QTCOM-CDL_QTLIV)*LJ2.SCM_SENS > 0")}));
    const int n = s->RowCount;
    for (int k = 0; k < n; ++k) {
      const int row = shortage ? k : n - 1 - k;
      const TDateTime date = DateOf(*s, "CDL_DATNEG", row);
      if (s->Column("CDL_QTSIM", row)->AsFloat() < remaining || date <= best) continue;
      if (!shortage && StrToInt64Def(Trim(s->Column("CDL_SCM_ID", row)->AsString()), 0) == stockLine) continue;
      best = date + c->Column("FIC_DECALPC", i)->AsFloat();
      message = Format("Dispo. comp. %s Ach.: %s-%s",
                       {Trim(c->Column("ART_CODE", i)->AsString()), Trim(s->Column("CDL_CODE", row)->AsString()),
                        FormatDateTime("dd/mm/yy", date)});
      break;
    }
  }
  return answer();
}

// ---- the run

namespace {

void Report(const std::string& Text) {
  if (LoadCalcHooks().ShowReport)
    LoadCalcHooks().ShowReport("ERREUR CALCUL DE CHARGE", Text);
  else
    ShowMemoText("ERREUR CALCUL DE CHARGE", Text);
}

}  // namespace

int32_t CalcPlanCharge(int32_t OfId, int32_t SimId, bool Forward, TDateTime Start, TDateTime End, bool Backward,
                       bool Supply, bool Tooling, const std::string& Caller, int32_t OflId, bool Keep) {
  const bool board = Caller == "MvPlanning";
  if (board && (OfId == 0 || OflId == 0)) return 0;
  const TPlanLock lock;
  if (!lock.Held()) {
    Report(Format(Td("Un calcul de charge est déjà en cours : %s"), {lock.Holder()}));
    return 0;
  }
  PlanTrace("N", "");
  TPlanRun run;
  run.Trace = [](const std::string& Text) { PlanTrace("W", Text); };
  run.KeepPlannedDates = Keep;
  std::map<int32_t, TPlanCalendar> calendars;  // read once per run
  run.Calendars = &calendars;
  std::map<int64_t, std::vector<TToolLoad>> toolLoads;  // what the run's cycles tie up
  run.ToolLoads = &toolLoads;
  std::map<int32_t, std::vector<TFreeCycle>> cycles;  // the free cycles of the run's cycle posts
  run.Cycles = &cycles;
  // The current OF's cycle writes, sent with its rows and dates as one
  // request (which the server runs all or nothing), dropped when it fails.
  TSqlText ofWrites;
  run.Writes = &ofWrites;
  double offset = -1;
  TDateTime reference = OfId == 0 ? Start : End;
  TPlanRowBatch batch;
  TSqlText rankFilter;
  int32_t fromOper = 0;
  {
    TKwCustomQuery sim(nullptr);
    sim.OpenQuery(Sql("SELECT * FROM TBLplantete WHERE PCT_ID=%d", {SimId}));
    if (SimId == 0) {
      sim.Insert();
      sim.Field("PCT_DATCRE")->SetAsDateTime(Now());
      sim.Field("PCT_DATDEB")->SetAsDateTime(Start);
      sim.Field("PCT_DATFIN")->SetAsDateTime(End);
      PutText(sim, "PCT_CAPPRO", Supply ? "X" : "");
      PutText(sim, "PCT_OUTILLAGE", Tooling ? "X" : "");
      PutText(sim, "PCT_PLUSTOT", Forward ? "X" : "");
      PutText(sim, "PCT_PLUSTARD", Backward ? "X" : "");
      PutNum(sim, "PCT_DECALAGE", -1);
      if (OfId) PutText(sim, "PCT_ORIGIN", "G");
      sim.Post();
      SimId = static_cast<int32_t>(IntOf(sim, "PCT_ID"));
    } else {
      if (sim.GetReccount() == 0) return 0;
      if (board) {
        fromOper = QueryId("SELECT OFL_OPER FROM TBLligof WHERE OFL_ID=%d", {OflId});
        rankFilter = Sql(" AND PCG_CDL_IDOF=%d AND PCG_RANG >= %d", {OfId, fromOper});
        reference = Start;
        batch.Modified = true;
        run.ReplanId = OflId;
      } else {
        Start = sim.Field("PCT_DATDEB")->GetAsDateTime();
        End = sim.Field("PCT_DATFIN")->GetAsDateTime();
        Forward = Trim(TextOf(sim, "PCT_PLUSTOT")) == "X";
        Backward = Trim(TextOf(sim, "PCT_PLUSTARD")) == "X";
        offset = NumOf(sim, "PCT_DECALAGE");
        sim.Edit();
        sim.Field("PCT_DATCRE")->SetAsDateTime(Now());
        sim.Post();
      }
      QueryExec(Sql("DELETE FROM TBLplancharge WHERE PCG_PCT_ID=%d %s", {SimId, rankFilter}));
    }
    run.SimStart = sim.Field("PCT_DATDEB")->GetAsDateTime();
    run.SimEnd = sim.Field("PCT_DATFIN")->GetAsDateTime();
  }
  batch.Simulation = SimId;
  run.CalcStart = Start, run.CalcEnd = End;
  // The simulation's end bounds the capacity a board re-plan rebuilds.
  const TDateTime capacityEnd = End != 0 ? End : run.SimEnd;

  const int64_t states = ENUetatligof()->GetIntVal("A") + ENUetatligof()->GetIntVal("P") +
                         ENUetatligof()->GetIntVal("D") + ENUetatligof()->GetIntVal("L") +
                         ENUetatligof()->GetIntVal("R");
  const TSqlText columns = TSqlText::Trusted(
      "SELECT CDL_ID, CDL_DATNEG, CDL_ETATOF, CDL_CODE, CDL_DEBPL, CDL_FINPL, CDL_OFPAUSE, CDL_COUV, CDL_DATDPLAN "
      "FROM TBLligcomde WHERE ");
  std::unique_ptr<TKwQuery> ofs =
      Read(OfId ? columns + Sql("CDL_ID=%d", {OfId})
                : columns + Sql("CDL_SCM_ID=%d AND (CDL_ETATOF & %d) <> 0 AND CDL_DATNEG<=%s ORDER BY CDL_PRIO,CDL_DATNEG",
                                {static_cast<int64_t>(PAR_I["SOF_TET"]), states, FormatDateTime("yyyymmdd", End)}));
  if (QueryValue("SELECT FIC_OPC FROM TBLfamcompta WHERE FIC_OPC='X'", {}) == "X" && LoadCalcHooks().PartnerRefresh)
    LoadCalcHooks().PartnerRefresh();
  if (ofs->RowCount > 0) {
    run.W("Calcul capacité postes en cycles");
    QueryExec(Sql("DELETE FROM TBLchgpst", {}));
    std::string result;
    LoadPostCapacity(Sql("PST_TYPCHG & %d >0", {ENUpsttypchg()->GetIntVal("CYC")}), result, Start, capacityEnd);
    QueryExec(Sql("DELETE FROM TBLchgout", {}));
  }
  const int64_t notLaunched[] = {ENUetatligof()->GetIntVal("A"), ENUetatligof()->GetIntVal("P"),
                                 ENUetatligof()->GetIntVal("D")};
  std::string projected;
  // The OFs that have components of a family planning them, read once:
  // the others' components are not looked at.
  std::string planned = ",";
  if (!Backward && OflId == 0 && ofs->RowCount > 0) {
    std::unique_ptr<TKwQuery> p = Read(Sql(
        "SELECT DISTINCT CDL_CDL_IDOF FROM TBLligcomde LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID LEFT JOIN "
        "TBLfamcompta ON FIC_ID=ART_FIC_ID WHERE CDL_SCM_ID=%d AND FIC_OPC='X'",
        {static_cast<int64_t>(PAR_I["SOF_RES"])}));
    for (int i = 0; i < p->RowCount; ++i) planned += Trim(p->GetValues(0, i)) + ",";
  }
  const TSqlText phaseFilter = board ? Sql("AND PCG_RANG>=%d", {fromOper}) : TSqlText();
  // The operations of the selected OFs, read 200 OFs at a time ahead of
  // their placement (an OF's placement writes only its own operations).
  std::map<int32_t, std::vector<TOperationRow>> operations;
  int operationsRead = 0;
  // Without phase rows the rows and writes of ten OFs go as one request.
  const bool phases = PAR_B["Y2"];
  int kept = 0;
  // The current OF's rows going into the batch or being sent with it: an
  // error then drops them and sends the OFs placed before.
  bool writing = false;
  TPlanRowBatch::TMark ofStart;
  run.SendKept = [&batch, &kept] {
    batch.Flush();
    kept = 0;
  };
  try {
  for (int i = 0; i < ofs->RowCount; ++i) {
    if (i == operationsRead) {
      std::vector<int32_t> ids;
      for (; operationsRead < ofs->RowCount && ids.size() < 200; ++operationsRead)
        ids.push_back(
            static_cast<int32_t>(StrToInt64Def(Trim(ofs->Column("CDL_ID", operationsRead)->AsString()), 0)));
      operations = LoadOperationsOfOFs(ids, fromOper);
    }
    if (LoadCalcHooks().Progress) LoadCalcHooks().Progress(i + 1, ofs->RowCount);
    const int32_t of = static_cast<int32_t>(StrToInt64Def(Trim(ofs->Column("CDL_ID", i)->AsString()), 0));
    run.OFCode = Trim(ofs->Column("CDL_CODE", i)->AsString());
    run.OFError = false;
    run.W("Calcul " + run.OFCode);
    std::string cause;
    TDateTime ready = 0;
    std::string readyMessage;
    if (!Backward && OflId == 0 && planned.find("," + std::to_string(of) + ",") != std::string::npos) {
      const std::string a = ComponentReadiness(of, reference, &projected);
      const size_t bar = a.find('|');
      ready = std::strtod(a.c_str(), nullptr);  // "%g" with "."
      readyMessage = Trim(a.substr(bar + 1));
    }
    const int64_t state = StrToInt64Def(Trim(ofs->Column("CDL_ETATOF", i)->AsString()), 0);
    const bool paused = !Trim(ofs->Column("CDL_OFPAUSE", i)->AsString()).empty();
    const bool early = state == notLaunched[0] || state == notLaunched[1] || state == notLaunched[2];
    const TDateTime earliest = DateOf(*ofs, "CDL_DATDPLAN", i);
    TDateTime anchor = reference;
    if (Backward && (early || paused || !Forward))
      anchor = std::floor(DateOf(*ofs, "CDL_DATNEG", i) + offset) + kAnchorLastSecond;
    else if (!Backward && ready > reference && earliest < ready)
      anchor = ready, cause = readyMessage;
    else if (!Backward && earliest > reference)
      anchor = earliest;

    ofWrites = TSqlText();
    // The phase rows are grouped from the OF's rows once written: with
    // them the OF's writes take two requests, held in one transaction.
    std::optional<TOFTransaction> transaction;
    if (phases) transaction.emplace();
    TOFSequence sequence(run);
    sequence.Load(std::move(operations[of]));
    if (run.OFError || sequence.Operations.empty()) continue;
    sequence.Anchor = anchor;
    run.Start = run.End = anchor;
    bool placed;
    if (Backward) {
      placed = sequence.PlanBackward();
      if (placed && Forward && run.Start < reference) {
        sequence.GiveBackCycles();
        sequence.Anchor = reference;
        run.Start = run.End = reference;
        placed = sequence.PlanForward();
      }
    } else {
      placed = sequence.PlanForward();
    }
    if (!placed || run.OFError) {
      // What the OF took is not written; a second placement gave back the
      // first's.
      ofWrites = TSqlText();
      run.SendKept();
      run.ForgetLoads();
      continue;
    }
    ofStart = batch.Mark();
    writing = true;
    if (!ofWrites.Str().empty()) batch.Append(ofWrites);
    ofWrites = TSqlText();
    WriteOFPlan(batch, of, sequence, cause);
    if (phases) WritePhaseRows(batch, of, phaseFilter);
    if (phases || ++kept == 10) run.SendKept();
    writing = false;
    if (transaction) transaction->Commit();
  }
  writing = kept > 0;
  run.SendKept();
  writing = false;
  } catch (...) {
    // The OFs placed before stay written: the current one's rows, whole or
    // in part, are dropped from the request, the others sent.
    try {
      if (writing) batch.Restore(ofStart);
      run.SendKept();
    } catch (...) {
    }
    run.SendKept = nullptr;
    throw;
  }
  run.SendKept = nullptr;
  WriteGroupedRows(batch);

  // The OF's planned dates, unless planned by hand; frozen OFs keep theirs.
  std::unique_ptr<TKwQuery> dates = Read(Sql(
      "SELECT PCG_CDL_IDOF, MIN(PCG_DATDEB) AS DEB, MAX(PCG_DATFIN) AS FIN, MAX(CDL_FIGE) AS FIGE, (SELECT COUNT(*) "
      "FROM TBLligof WHERE OFL_CDL_IDOF=PCG_CDL_IDOF AND OFL_MODIFPL='X') AS HAND FROM TBLplancharge LEFT JOIN "
      "TBLligcomde ON CDL_ID=PCG_CDL_IDOF WHERE PCG_PCT_ID=%d GROUP BY PCG_CDL_IDOF",
      {SimId}));
  TPlanRowBatch updates;
  for (int i = 0; i < dates->RowCount; ++i) {
    const int64_t of = StrToInt64Def(Trim(dates->Column("PCG_CDL_IDOF", i)->AsString()), 0);
    if (StrToInt64Def(Trim(dates->Column("HAND", i)->AsString()), 0) == 0)
      updates.Append(Sql("UPDATE TBLligcomde SET CDL_DATPLD=%s, CDL_DATPLF=%s WHERE CDL_ID=%d",
                         {FormatDateTime("yyyymmdd", dates->Column("DEB", i)->AsFloat()),
                          FormatDateTime("yyyymmdd", dates->Column("FIN", i)->AsFloat()), of}));
    if (Trim(dates->Column("FIGE", i)->AsString()) == "X")
      updates.Append(Sql("UPDATE TBLligof SET OFL_MODIFPL='X' WHERE OFL_CDL_IDOF=%d", {of}));
  }
  updates.Flush();
  PlanTrace("C", "");
  if (!run.Errors.empty()) Report(run.Errors);
  return SimId;
}
