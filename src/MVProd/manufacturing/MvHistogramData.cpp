// The histogram's data (MvHistogramData.h).
#include "MVProd/manufacturing/MvHistogramData.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "MVProd/manufacturing/MvCadence.h"
#include "MVProd/manufacturing/MvHistogram.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

const char* const kHistogramStepNames[6] = {"Minute", "5 min", "Heure", "Jour", "Semaine", "Mois"};

namespace {

TSqlText HSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

std::string HText(TKwQuery& Q, const char* Column, int Row) { return Trim(Q.Column(Column, Row)->AsString()); }
double HNum(TKwQuery& Q, const char* Column, int Row) { return Q.Column(Column, Row)->AsFloat(); }
int64_t HId(TKwQuery& Q, const char* Column, int Row) { return StrToInt64Def(HText(Q, Column, Row), 0); }

// A stamp "DD/MM/YYYY HH:NN:SS" within the period.
bool HInPeriod(const THistogramPeriod& P, const std::string& Stamp, TDateTime* At = nullptr) {
  TDateTime t = 0;
  if (Stamp.empty() || !ReadDayMonthYearStamp(Stamp, t) || t < P.From || t > P.To) return false;
  if (At) *At = t;
  return true;
}

// The counts' time stamp read as a date-time, and the period's bounds.
TSqlText HStamp() { return SqlDialect(SessionEngine).DayFirstToDateTime(TSqlText("CAD_HORODAT")); }
TSqlText HBound(TDateTime At) {
  return SqlDialect(SessionEngine).DayFirstToDateTime(SqlLiteral(FormatDateTime("dd/mm/yyyy hh:nn:ss", At), SessionEngine));
}

// A bucket text "YYYY-MM-DD HH:MM:SS" read back.
TDateTime HBucketTime(const std::string& B) {
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0;
  if (std::sscanf(B.c_str(), "%d-%d-%d %d:%d:%d", &y, &m, &d, &h, &n, &s) != 6) return 0;
  TDateTime t = 0;
  return TryEncodeDateTime(y, m, d, h, n, s, 0, t) ? t : 0;
}

std::vector<THistogramBar> HBars(const THistogramPeriod& P, bool Quantities) {
  const TSqlText bucket = SqlDialect(SessionEngine).StepStart(HStamp(), P.Step);
  const TSqlText period = HSql(" WHERE CAD_PST_ID=%d AND %s BETWEEN %s AND %s GROUP BY %s ORDER BY %s",
                               {P.Post, HStamp(), HBound(P.From), HBound(P.To), bucket, bucket});
  auto rows = QueryExec(
      Quantities
          ? HSql("SELECT %s AS BUCKET, SUM(CAD_NBEMP*CAD_COMPTAGE) AS PRODUCED, "
                 "COALESCE(MAX(OFS_QTCYCLE*OFS_TPINI),0)*%s AS PLANNED FROM TBLcadence LEFT JOIN TBLligoftps ON "
                 "OFS_OFL_ID=CAD_OFL_ID AND OFS_PST_ID=CAD_PST_ID AND OFS_QTCYCLE>0%s",
                 {bucket, HistogramStepHours(P.Step), period})
          : HSql("SELECT %s AS BUCKET, SUM(CAD_COMPTAGE) AS PRODUCED, 0 AS PLANNED FROM TBLcadence%s",
                 {bucket, period}));
  std::vector<THistogramBar> bars;
  for (int r = 0; r < rows->RowCount; ++r)
    bars.push_back({HBucketTime(HText(*rows, "BUCKET", r)), HNum(*rows, "PRODUCED", r),
                    HNum(*rows, "PLANNED", r)});
  return bars;
}

// The hours a booking counts: a running one from its start to Now.
double HBookingHours(TKwQuery& Q, int Row, TDateTime Now) {
  TDateTime start = 0;
  if (HText(Q, "ZAT_ETAT", Row) == "D" && ReadDayMonthYearStamp(HText(Q, "ZAT_DATHDEB", Row), start))
    return std::max(0.0, (Now - start) * 24.0);
  return HNum(Q, "ZAT_TPPASS", Row);
}

std::string HDecimal(double V) { return FloatToStr(V); }

}  // namespace

double HistogramStepHours(int Step) {
  switch (Step) {
    case 0: return 1.0 / 60;
    case 1: return 5.0 / 60;
    case 2: return 1;
    case 3: return 24;
    case 4: return 168;
    default: return 730;
  }
}

TDateTime HistogramStepEnd(TDateTime Start, int Step) {
  switch (Step) {
    case 0: return Start + 1.0 / 1440;
    case 1: return Start + 5.0 / 1440;
    case 2: return Start + 1.0 / 24;
    case 3: return Start + 1;
    case 4: return Start + 7;
    default: return IncMonth(Start, 1);
  }
}

std::vector<THistogramBar> HistogramQuantities(const THistogramPeriod& P) { return HBars(P, true); }
std::vector<THistogramBar> HistogramCounts(const THistogramPeriod& P) { return HBars(P, false); }

std::vector<THistogramTime> HistogramTimes(const THistogramPeriod& P, TDateTime Now) {
  std::vector<int64_t> order;
  std::map<int64_t, double> hours;
  auto entries = QueryExec(HSql("SELECT OFA_SCM_ID, OFA_TPPASS, OFA_DATHDEB FROM TBLsaisieof WHERE OFA_PST_ID=%d "
                                "ORDER BY OFA_SCM_ID",
                                {P.Post}));
  for (int r = 0; r < entries->RowCount; ++r) {
    if (!HInPeriod(P, HText(*entries, "OFA_DATHDEB", r))) continue;
    const int64_t code = HId(*entries, "OFA_SCM_ID", r);
    if (!hours.count(code)) order.push_back(code);
    hours[code] += HNum(*entries, "OFA_TPPASS", r);
  }
  const size_t withEntries = order.size();
  auto bookings = QueryExec(HSql("SELECT ZAT_SCM_ID, ZAT_ETAT, ZAT_DATHDEB, ZAT_TPPASS FROM TBLresat WHERE "
                                 "ZAT_PST_ID=%d ORDER BY ZAT_SCM_ID",
                                 {P.Post}));
  for (int r = 0; r < bookings->RowCount; ++r) {
    if (!HInPeriod(P, HText(*bookings, "ZAT_DATHDEB", r))) continue;
    const int64_t code = HId(*bookings, "ZAT_SCM_ID", r);
    if (!hours.count(code)) order.push_back(code);
    hours[code] += HBookingHours(*bookings, r, Now);
  }
  std::sort(order.begin() + long(withEntries), order.end());
  std::vector<THistogramTime> times;
  for (int64_t code : order)
    times.push_back({QueryValue("SELECT SCM_DESI FROM TBLsyscodmov WHERE SCM_ID=%d", {code}), hours[code]});
  return times;
}

std::vector<THistogramRecapRow> HistogramRecap(const THistogramPeriod& P, bool Ppi, std::string* Sql) {
  const int64_t fab = PAR_I["ATE_FAB"];
  // The post's manufacturing entries and bookings started in the period,
  // each with its operation's post, quantity and rank, its OF's quantity
  // and last operation.
  const TSqlText entrySql =
      HSql("SELECT OFA_CDL_IDOF, OFA_OFL_ID, OFA_QTCOM, OFA_QTREB, OFA_DATHDEB, OFL_PST_ID, OFL_QTCOM FROM TBLsaisieof "
           "LEFT JOIN TBLligof ON OFL_ID=OFA_OFL_ID WHERE OFA_SCM_ID=%d AND OFA_PST_ID=%d ORDER BY OFA_ID",
           {fab, P.Post});
  if (Sql) *Sql = entrySql.Str();
  auto entries = QueryExec(entrySql);
  auto bookings = QueryExec(HSql("SELECT ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_QPRO, ZAT_QREB, ZAT_DATHDEB, ZAT_SCM_ID, "
                                 "OFL_PST_ID, OFL_QTCOM FROM TBLresat LEFT JOIN TBLligof ON OFL_ID=ZAT_OFL_ID WHERE "
                                 "ZAT_PST_ID=%d ORDER BY ZAT_ID",
                                 {P.Post}));
  std::map<int64_t, int64_t> lastOps;
  auto lastOp = [&lastOps](int64_t Of) {
    auto it = lastOps.find(Of);
    if (it != lastOps.end()) return it->second;
    auto q = QueryExec(HSql("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER DESC", {Of}));
    return lastOps[Of] = q->RowCount ? HId(*q, "OFL_ID", 0) : 0;
  };
  std::map<int64_t, THistogramRecapRow> rows;
  std::set<int64_t> withEntries;
  for (int r = 0; r < entries->RowCount; ++r) {
    if (!HInPeriod(P, HText(*entries, "OFA_DATHDEB", r))) continue;
    const int64_t of = HId(*entries, "OFA_CDL_IDOF", r), op = HId(*entries, "OFA_OFL_ID", r);
    if (!Ppi && HId(*entries, "OFL_PST_ID", r) != P.Post) continue;  // no operation of the OF on the post
    THistogramRecapRow& row = rows[of];
    withEntries.insert(of);
    if (!Ppi) row.Planned += HNum(*entries, "OFL_QTCOM", r);
    if (!Ppi || op == lastOp(of)) row.Produced += HNum(*entries, "OFA_QTCOM", r);
    row.Rejected += HNum(*entries, "OFA_QTREB", r);
  }
  for (int r = 0; r < bookings->RowCount; ++r) {
    const int64_t of = HId(*bookings, "ZAT_CDL_IDOF", r), op = HId(*bookings, "ZAT_OFL_ID", r);
    const bool onPost = HId(*bookings, "OFL_PST_ID", r) == P.Post;
    const double produced = HNum(*bookings, "ZAT_QPRO", r), rejected = HNum(*bookings, "ZAT_QREB", r);
    if (withEntries.count(of)) {
      // An OF with entries: every booking of the OF on the post.
      THistogramRecapRow& row = rows[of];
      if (!Ppi || op == lastOp(of)) row.Produced += produced;
      row.Rejected += rejected;
      continue;
    }
    // Bookings only: the manufacturing ones started in the period.
    if (HId(*bookings, "ZAT_SCM_ID", r) != fab || !HInPeriod(P, HText(*bookings, "ZAT_DATHDEB", r))) continue;
    if (Ppi ? op != lastOp(of) : !onPost) continue;
    THistogramRecapRow& row = rows[of];
    if (!Ppi) row.Planned += HNum(*bookings, "OFL_QTCOM", r);
    row.Produced += produced;
    row.Rejected += rejected;
  }
  std::vector<THistogramRecapRow> recap;
  for (auto& [of, row] : rows) {
    row.Of = QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of});
    if (Ppi) row.Planned = QueryFloat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {of});
    auto counts = QueryExec(HSql("SELECT CAD_HORODAT, CAD_NBEMP, CAD_COMPTAGE FROM TBLcadence WHERE CAD_PST_ID=%d AND "
                                 "CAD_CDL_IDOF=%d",
                                 {P.Post, of}));
    for (int c = 0; c < counts->RowCount; ++c)
      if (HInPeriod(P, HText(*counts, "CAD_HORODAT", c)))
        row.Struck += HNum(*counts, "CAD_NBEMP", c) * HNum(*counts, "CAD_COMPTAGE", c);
    recap.push_back(row);
  }
  std::sort(recap.begin(), recap.end(), [](const auto& A, const auto& B) { return A.Of < B.Of; });
  return recap;
}

const std::vector<std::string>& HistogramInfoCaptions() {
  static const std::vector<std::string> captions = {
      "N° OF",           "Article",       "Libellé art.", "Client",     "N° oper.",  "Libellé oper.", "Début",
      "Fin",             "Code opérateur", "Opérateur",    "Qte déclarée OF", "Qte lancée OF", "Qte prod.",
      "Qte saisie",      "Qte rebut.",    "Qte bonne",    "TRS",        "Tps prévu HC", "Tps restant HC"};
  return captions;
}

std::vector<std::pair<std::string, std::string>> HistogramOFInfo(const THistogramPeriod& P, TDateTime At) {
  std::vector<std::pair<std::string, std::string>> info;
  if (P.Post == 0 || At == 0) return info;
  const TDateTime end = HistogramStepEnd(At, P.Step);
  auto counts = QueryExec(HSql("SELECT CAD_CDL_IDOF, CAD_OFL_ID, CAD_HORODAT FROM TBLcadence WHERE CAD_PST_ID=%d AND "
                               "%s >= %s AND %s < %s ORDER BY CAD_ID",
                               {P.Post, HStamp(), HBound(At), HStamp(), HBound(end)}));
  if (counts->RowCount == 0) return info;
  const int64_t of = HId(*counts, "CAD_CDL_IDOF", 0), op = HId(*counts, "CAD_OFL_ID", 0);
  auto set = [&info](const std::string& Caption, const std::string& Value) { info.emplace_back(Caption, Value); };
  auto o = QueryExec(HSql("SELECT CDL_ID, CDL_QTCOM, CDL_CODE, LJ1.ART_CODE AS CDL_ART_CODE, LJ1.ART_DESI1 AS "
                          "CDL_ART_DESI1, LJ2.TIE_CODE AS CDL_TIE_CODE, LJ2.TIE_DESI AS CDL_TIE_DESI FROM TBLligcomde "
                          "LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID LEFT JOIN TBLtiers AS LJ2 ON "
                          "LJ2.TIE_ID=CDL_TIE_ID WHERE CDL_ID=%d",
                          {of}));
  const bool found = o->RowCount > 0;
  auto ofText = [&](const char* Column) { return found ? HText(*o, Column, 0) : std::string(); };
  const double quantity = found ? HNum(*o, "CDL_QTCOM", 0) : 0;
  set("N° OF", ofText("CDL_CODE"));
  set("Article", ofText("CDL_ART_CODE"));
  set("Libellé art.", ofText("CDL_ART_DESI1"));
  set("Client", ofText("CDL_TIE_CODE") + " - " + ofText("CDL_TIE_DESI"));
  set("Qte déclarée OF", ofText("CDL_QTCOM"));
  set("Qte lancée OF", HDecimal(QueryFloat("SELECT SUM(CDL_QTCOM) FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND "
                                          "CDL_SCM_ID=%d",
                                          {of, static_cast<int64_t>(PAR_I["SOF_LCT"])})));
  auto opRow = QueryExec(HSql("SELECT OFL_OPER, OFL_DESI, OFL_TPPREV FROM TBLligof WHERE OFL_ID=%d", {op}));
  if (op == 0 || opRow->RowCount == 0) {
    for (const char* c : {"N° oper.", "Libellé oper.", "Début", "Fin", "Qte prod.", "Qte rebut.", "Qte bonne", "TRS",
                          "Qte saisie", "Tps prévu HC", "Tps restant HC", "Code opérateur", "Opérateur"})
      set(c, "");
  } else {
    const double planned = HNum(*opRow, "OFL_TPPREV", 0);
    set("N° oper.", HText(*opRow, "OFL_OPER", 0));
    set("Libellé oper.", HText(*opRow, "OFL_DESI", 0));
    set("Tps prévu HC", HDecimal(std::round(planned * 1000) / 1000));
    const int64_t last =
        QueryInt64("SELECT MAX(OFL_ID) FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=(SELECT MAX(OFL_OPER) FROM "
                   "TBLligof WHERE OFL_CDL_IDOF=%d)",
                   {of, of});
    // The operator: the open booking on the highest operation, else the
    // finished booking ended last, else the entry ended last.
    int64_t who = 0;
    auto open = QueryExec(HSql("SELECT ZAT_COL_ID FROM TBLresat LEFT JOIN TBLligof ON OFL_ID=ZAT_OFL_ID WHERE "
                               "ZAT_CDL_IDOF=%d AND ZAT_ETAT IN ('D','P') AND COALESCE(ZAT_DATHFIN,'')='' ORDER BY "
                               "OFL_OPER DESC",
                               {of}));
    if (open->RowCount) who = HId(*open, "ZAT_COL_ID", 0);
    auto latest = [&](TSqlText Q, const char* Col, const char* End) {
      auto rows = QueryExec(Q);
      TDateTime best = -1;
      int64_t id = 0;
      for (int r = 0; r < rows->RowCount; ++r) {
        TDateTime t = 0;
        if (ReadDayMonthYearStamp(HText(*rows, End, r), t) && t > best) best = t, id = HId(*rows, Col, r);
      }
      return id;
    };
    if (!who)
      who = latest(HSql("SELECT ZAT_COL_ID, ZAT_DATHFIN FROM TBLresat WHERE ZAT_CDL_IDOF=%d AND ZAT_ETAT='F'", {of}),
                   "ZAT_COL_ID", "ZAT_DATHFIN");
    if (!who)
      who = latest(HSql("SELECT OFA_COL_ID, OFA_DATHFIN FROM TBLsaisieof WHERE OFA_CDL_IDOF=%d", {of}), "OFA_COL_ID",
                   "OFA_DATHFIN");
    auto col = QueryExec(HSql("SELECT COL_CODE, COL_NOM, COL_PRENOM FROM TBLcollaborat WHERE COL_ID=%d", {who}));
    const bool hasCol = who && col->RowCount;
    set("Code opérateur", hasCol ? HText(*col, "COL_CODE", 0) : "");
    set("Opérateur", hasCol ? Format("%s %s", {HText(*col, "COL_NOM", 0), HText(*col, "COL_PRENOM", 0)}) : "");
    auto span = QueryExec(HSql("SELECT CAD_HORODAT, CAD_COMPTAGE, CAD_NBEMP FROM TBLcadence WHERE CAD_OFL_ID=%d AND "
                               "CAD_PST_ID=%d",
                               {op, P.Post}));
    TDateTime first = 0, lastAt = 0;
    double produced = 0;
    for (int r = 0; r < span->RowCount; ++r) {
      TDateTime t = 0;
      if (ReadDayMonthYearStamp(HText(*span, "CAD_HORODAT", r), t)) {
        if (first == 0 || t < first) first = t;
        if (t > lastAt) lastAt = t;
      }
      produced += HNum(*span, "CAD_COMPTAGE", r) * HNum(*span, "CAD_NBEMP", r);
    }
    set("Début", first ? FormatDateTime("dd/mm/yyyy hh:nn:ss", first) : "");
    set("Fin", lastAt ? FormatDateTime("dd/mm/yyyy hh:nn:ss", lastAt) : "");
    set("Qte prod.", HDecimal(produced));
    const double entered = QueryFloat("SELECT SUM(OFA_QTCOM) FROM TBLsaisieof WHERE OFA_OFL_ID=%d", {last}) +
                           QueryFloat("SELECT SUM(ZAT_QPRO) FROM TBLresat WHERE ZAT_OFL_ID=%d", {last});
    const double rejected = QueryFloat("SELECT SUM(OFA_QTREB) FROM TBLsaisieof WHERE OFA_CDL_IDOF=%d", {of}) +
                            QueryFloat("SELECT SUM(ZAT_QREB) FROM TBLresat WHERE ZAT_CDL_IDOF=%d", {of});
    set("Qte saisie", HDecimal(entered));
    set("Qte rebut.", HDecimal(rejected));
    set("Qte bonne", HDecimal(entered - rejected));
    set("TRS", OFYieldText(entered, rejected));
    set("Tps restant HC", RemainingHoursText(quantity, entered, rejected, planned));
  }
  return info;
}

std::vector<int64_t> HistogramChosenPosts(const std::vector<THistogramNode>& Selected) {
  std::vector<int64_t> poles, posts;
  for (const THistogramNode& n : Selected) {
    if (n.Post == 0) {
      if (std::find(poles.begin(), poles.end(), n.Pole) == poles.end()) poles.push_back(n.Pole);
    } else if (std::find(poles.begin(), poles.end(), n.Pole) == poles.end()) {
      posts.push_back(n.Post);
    }
  }
  auto join = [](const std::vector<int64_t>& Ids) {
    TSqlText list;
    for (size_t i = 0; i < Ids.size(); ++i) list = i ? list + "," + SqlNumber(Ids[i]) : SqlNumber(Ids[i]);
    return list;
  };
  TSqlText where = "WHERE 1=2";
  if (!posts.empty()) where = where + " OR PST_ID IN(" + join(posts) + ")";
  if (!poles.empty()) where = where + " OR COALESCE(PST_POP_ID,0) IN(" + join(poles) + ")";
  auto rows = QueryExec("SELECT PST_ID FROM TBLposte " + where + " ORDER BY PST_ID");
  std::vector<int64_t> ids;
  for (int r = 0; r < rows->RowCount; ++r) ids.push_back(HId(*rows, "PST_ID", r));
  return ids;
}
