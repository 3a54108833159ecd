// Shop-floor bookings (MvBookings.h).
#include "MVProd/manufacturing/MvBookings.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "MVProd/manufacturing/MvCadence.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSqlText ZSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

int64_t IntAt(TKwQuery& Q, const char* Column, int Row) {
  return StrToInt64Def(Trim(Q.Column(Column, Row)->AsString()), 0);
}
double NumAt(TKwQuery& Q, const char* Column, int Row) {
  return StrToFloatDef(Trim(Q.Column(Column, Row)->AsString()), 0);
}
std::string TextAt(TKwQuery& Q, const char* Column, int Row) { return Trim(Q.Column(Column, Row)->AsString()); }

TDateTime StampOf(const std::string& Text) {
  TDateTime at = 0;
  return ReadDayMonthYearStamp(Text, at) ? at : 0;
}

}  // namespace

std::string SequenceWeightColumn(const std::string& Setting) {
  static const std::set<std::string> known = {"ZAT_QPRO", "ZAT_QREB", "ZAT_TPPASS", "ZAT_POIDSUNI", "ZAT_POIDSTOT",
                                              "OFL_QTCOM", "OFL_TPPREV", "OFL_NBEMP", "OFL_COEF"};
  const std::string column = UpperCase(Trim(Setting));
  return known.count(column) ? column : "ZAT_QPRO";
}

void UpdateBookingStates(const std::function<void(const std::string& Stage)>& Stage) {
  if (Stage) Stage("Maj statut des lignes");
  const int64_t coProduct = PAR_I["SOF_TET"];
  auto rows = QueryExec(ZSql("SELECT ZAT_ID, ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_ART_ID, ZAT_TPPASS, ZAT_TPAJUS, ZAT_SEQU, "
                             "ZAT_ETAT, ZAT_MERR, ZAT_DATHDEB, ZAT_DATHFIN FROM TBLresat WHERE ZAT_ETAT IN ('F','A','T') "
                             "ORDER BY ZAT_ID",
                             {}));
  for (int r = 0; r < rows->RowCount; ++r) {
    const int64_t id = IntAt(*rows, "ZAT_ID", r);
    const std::string state = TextAt(*rows, "ZAT_ETAT", r), error = TextAt(*rows, "ZAT_MERR", r);
    auto refuse = [&](const std::string& Text) {
      if (state != "A" || error != Text)
        QueryExec(ZSql("UPDATE TBLresat SET ZAT_ETAT='A', ZAT_MERR=%s WHERE ZAT_ID=%d", {Text, id}));
    };
    if (IntAt(*rows, "ZAT_SCM_ID", r) == coProduct && coProduct != 0) {
      if (QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID=%d", {IntAt(*rows, "ZAT_CDL_IDOF", r)}) == 0)
        refuse("OF inconnu");
      else if (QueryInt64("SELECT COUNT(*) FROM TBLarticle WHERE ART_ID=%d", {IntAt(*rows, "ZAT_ART_ID", r)}) == 0)
        refuse("Article inconnu");
      continue;
    }
    double passed = NumAt(*rows, "ZAT_TPPASS", r);
    if (passed <= 0) {
      const TDateTime start = StampOf(TextAt(*rows, "ZAT_DATHDEB", r)), end = StampOf(TextAt(*rows, "ZAT_DATHFIN", r));
      if (!(start < end)) {
        refuse("Heure de fin < heure de début");
        continue;
      }
      passed = (end - start) * 24;
    }
    const std::string newState = state == "T" ? "T" : "F";
    const bool single = IntAt(*rows, "ZAT_SEQU", r) == 0;
    const double adjusted = single ? passed : NumAt(*rows, "ZAT_TPAJUS", r);
    if (newState != state || !error.empty() || std::fabs(passed - NumAt(*rows, "ZAT_TPPASS", r)) > 1e-9 ||
        std::fabs(adjusted - NumAt(*rows, "ZAT_TPAJUS", r)) > 1e-9)
      QueryExec(ZSql("UPDATE TBLresat SET ZAT_ETAT=%s, ZAT_MERR='', ZAT_TPPASS=%f, ZAT_TPAJUS=%f WHERE ZAT_ID=%d",
                     {newState, passed, adjusted, id}));
  }

  if (Stage) Stage("Répartition des séquences");
  const int64_t presence = PAR_I["ATE_PRE"];
  const std::string setting = SequenceWeightColumn(GetParamSoc("OFL_REGSEQ", "ZAT_QPRO"));
  auto sequences = QueryExec(ZSql("SELECT DISTINCT ZAT_SEQU FROM TBLresat WHERE ZAT_SEQU>0 AND ZAT_ETAT='F' ORDER BY "
                                  "ZAT_SEQU",
                                  {}));
  for (int s = 0; s < sequences->RowCount; ++s) {
    const int64_t seq = IntAt(*sequences, "ZAT_SEQU", s);
    const TSqlText weight = TSqlText::Trusted(setting);  // one of SequenceWeightColumn's names
    std::string key = setting, message;
    double total = StrToFloatDef(QueryValue(ZSql("SELECT SUM(COALESCE(%s,0)) FROM TBLresat LEFT JOIN TBLligof ON "
                                                 "OFL_ID=ZAT_OFL_ID WHERE ZAT_SEQU=%d",
                                                 {weight, seq})),
                                 0);
    const int64_t finished = QueryInt64("SELECT COUNT(*) FROM TBLresat WHERE ZAT_SEQU=%d AND ZAT_ETAT='F'", {seq});
    const int64_t zeros = StrToInt64Def(QueryValue(ZSql("SELECT COUNT(*) FROM TBLresat LEFT JOIN TBLligof ON "
                                                        "OFL_ID=ZAT_OFL_ID WHERE ZAT_SEQU=%d AND ZAT_ETAT='F' AND "
                                                        "COALESCE(%s,0)=0",
                                                        {seq, weight})),
                                        0);
    if (total == 0 || zeros > 0) {
      const double weighted = total;
      total = static_cast<double>(finished);
      if (zeros > 0)
        message = Format("%d ligne(s) sans %s : Prorata sur %d lignes", {zeros, key, static_cast<int64_t>(total)});
      else if (weighted == 0 && total > 0)
        message = Format("Pas de total %s : Prorata sur %d lignes", {key, static_cast<int64_t>(total)});
      key = "LIG";
    }
    if (total == 0) continue;
    auto members = QueryExec(ZSql("SELECT ZAT_ID, ZAT_ETAT, ZAT_TPPASS, ZAT_QPRO, ZAT_OFL_ID, ZAT_PST_ID, COALESCE(%s,0) "
                                  "AS WEIGHT FROM TBLresat LEFT JOIN TBLligof ON OFL_ID=ZAT_OFL_ID WHERE ZAT_SEQU=%d AND "
                                  "ZAT_ETAT IN ('F','T') AND ZAT_SCM_ID<>%d ORDER BY ZAT_ETAT DESC, ZAT_ID",
                                  {weight, seq, presence}));
    for (int r = 0; r < members->RowCount; ++r) {
      const double passed = NumAt(*members, "ZAT_TPPASS", r);
      double share = 0;
      if (key == "LIG") {
        share = passed / total;
      } else if (TextAt(*members, "ZAT_ETAT", r) == "T" && key == "ZAT_QPRO") {
        // A terminated row takes the produced quantity of the finished one
        // on its operation and post.
        const double q = QueryFloat("SELECT SUM(ZAT_QPRO) FROM TBLresat WHERE ZAT_SEQU=%d AND ZAT_ETAT='F' AND "
                                    "ZAT_OFL_ID=%d AND ZAT_PST_ID=%d",
                                    {seq, IntAt(*members, "ZAT_OFL_ID", r), IntAt(*members, "ZAT_PST_ID", r)});
        share = passed * q / total;
      } else {
        share = NumAt(*members, "WEIGHT", r) / total * passed;
      }
      if (message.empty())
        QueryExec(ZSql("UPDATE TBLresat SET ZAT_TPAJUS=%f WHERE ZAT_ID=%d", {share, IntAt(*members, "ZAT_ID", r)}));
      else
        QueryExec(ZSql("UPDATE TBLresat SET ZAT_TPAJUS=%f, ZAT_MERR=%s WHERE ZAT_ID=%d",
                       {share, message, IntAt(*members, "ZAT_ID", r)}));
    }
  }
}

void UpdateBookedQtyFromCadence() {
  auto rows = QueryExec(ZSql("SELECT ZAT_ID, ZAT_OFL_ID, ZAT_PST_ID, ZAT_DATHDEB, ZAT_DATHFIN FROM TBLresat JOIN TBLposte "
                             "ON PST_ID=ZAT_PST_ID WHERE ZAT_ETAT='F' AND ZAT_SCM_ID=%d AND PST_CPTAUTO='X' ORDER BY "
                             "ZAT_ID",
                             {static_cast<int64_t>(PAR_I["ATE_FAB"])}));
  for (int r = 0; r < rows->RowCount; ++r) {
    const TDateTime start = StampOf(TextAt(*rows, "ZAT_DATHDEB", r)), end = StampOf(TextAt(*rows, "ZAT_DATHFIN", r));
    auto counts = QueryExec(ZSql("SELECT CAD_HORODAT, CAD_NBEMP, CAD_COMPTAGE FROM TBLcadence WHERE CAD_OFL_ID=%d AND "
                                 "CAD_PST_ID=%d",
                                 {IntAt(*rows, "ZAT_OFL_ID", r), IntAt(*rows, "ZAT_PST_ID", r)}));
    double produced = 0;
    for (int c = 0; c < counts->RowCount; ++c) {
      const TDateTime at = StampOf(TextAt(*counts, "CAD_HORODAT", c));
      if (at != 0 && at >= start && at <= end) produced += NumAt(*counts, "CAD_NBEMP", c) * NumAt(*counts, "CAD_COMPTAGE", c);
    }
    QueryExec(ZSql("UPDATE TBLresat SET ZAT_QPRO=%f WHERE ZAT_ID=%d", {produced, IntAt(*rows, "ZAT_ID", r)}));
  }
}

void SelectSequenceBookings(int64_t Sequence, bool Select, int64_t UserBit) {
  if (Sequence <= 0 || UserBit == 0) return;
  const int64_t mask = PAR_I["GP_MASKMS"];
  if (Select)
    QueryExec(ZSql("UPDATE TBLresat SET ZAT_SELUSR=COALESCE(ZAT_SELUSR,0) | %d WHERE ZAT_SEQU=%d AND "
                   "(COALESCE(ZAT_SITMS,0) & %d)<>0",
                   {UserBit, Sequence, mask}));
  else
    QueryExec(ZSql("UPDATE TBLresat SET ZAT_SELUSR=COALESCE(ZAT_SELUSR,0) & ~%d WHERE ZAT_SEQU=%d AND "
                   "(COALESCE(ZAT_SITMS,0) & %d)<>0",
                   {UserBit, Sequence, mask}));
}
