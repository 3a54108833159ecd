// Shop-floor bookings (MvBookings.h).
#include "MVProd/manufacturing/MvBookings.h"

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "MVProd/manufacturing/MvCadence.h"
#include "MVProd/manufacturing/MvOFEntries.h"
#include "MVProd/manufacturing/MvOFLaunch.h"
#include "MVProd/manufacturing/MvOFReceipt.h"
#include "MVProd/manufacturing/MvOFRecordRules.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/orders/UCODcdt.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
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

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUtypappro();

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
      QueryExec(ZSql("UPDATE TBLresat SET ZAT_ETAT=%s, ZAT_MERR='', ZAT_TPPASS=%s, ZAT_TPAJUS=%s WHERE ZAT_ID=%d",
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
        QueryExec(ZSql("UPDATE TBLresat SET ZAT_TPAJUS=%s WHERE ZAT_ID=%d", {share, IntAt(*members, "ZAT_ID", r)}));
      else
        QueryExec(ZSql("UPDATE TBLresat SET ZAT_TPAJUS=%s, ZAT_MERR=%s WHERE ZAT_ID=%d",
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
    QueryExec(ZSql("UPDATE TBLresat SET ZAT_QPRO=%s WHERE ZAT_ID=%d", {produced, IntAt(*rows, "ZAT_ID", r)}));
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

double ScrapFromNonQuality(int64_t ZatId) {
  const double scrap = QueryFloat("SELECT SUM(QUA_QTCOM) FROM TBLqualite WHERE QUA_ZAT_ID=%d", {ZatId});
  QueryExec(ZSql("UPDATE TBLresat SET ZAT_QREB=%s, ZAT_NQ=%s WHERE ZAT_ID=%d",
                 {scrap, std::string(scrap != 0 ? "X" : ""), ZatId}));
  return scrap;
}

bool DeclareCoProductQty(int64_t OfId, int64_t ArtId, double Quantity) {
  auto of = QueryExec(ZSql("SELECT CDL_CDT_ID, CDL_CODE, CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
  if (of->RowCount == 0) return false;
  const int64_t sofTet = PAR_I["SOF_TET"], cpr = ENUtypappro()->GetIntVal("CPR");
  TKwCustomQuery line(nullptr);
  line.OpenQuery(ZSql("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND CDL_TYPAPPRO=%d AND "
                      "CDL_ART_ID=%d ORDER BY CDL_ID",
                      {OfId, sofTet, cpr, ArtId}));
  if (line.IsEmpty()) {
    line.Insert();
    line.Field("CDL_CDT_ID")->SetAsInt64(IntAt(*of, "CDL_CDT_ID", 0));
    line.Field("CDL_CODE")->SetAsString(TextAt(*of, "CDL_CODE", 0));
    line.Field("CDL_CDL_IDOF")->SetAsInt64(OfId);
    line.Field("CDL_SCM_ID")->SetAsInt64(sofTet);
    line.Field("CDL_TYPAPPRO")->SetAsInt64(cpr);
    line.Field("CDL_ART_ID")->SetAsInt64(ArtId);
    SetLineArticleDefaults(line);
    line.Field("CDL_ETAT")->SetAsInt64(ENUetatligcd()->GetIntVal("FER"));
    line.Field("CDL_DATNEG")->SetAsDateTime(Now());
    line.Field("CDL_DATCRE")->SetAsDateTime(Now());
  } else {
    line.Go(1);
    line.Edit();
  }
  line.Field("CDL_QTCOM")->SetAsDouble(line.Field("CDL_QTCOM")->GetAsDouble() + Quantity);
  line.Post();
  // The production handed to the partner product while the link is on.
  if (MvLinkActive && OFLineExports().Production) {
    auto codes = QueryExec(ZSql("SELECT A.ART_CODE, S.SOC_CODE FROM TBLligcomde O LEFT JOIN TBLarticle A ON A.ART_ID=%d "
                                "LEFT JOIN TBLsociete S ON S.SOC_ID=O.CDL_SOC_ID WHERE O.CDL_ID=%d",
                                {ArtId, OfId}));
    if (codes->RowCount > 0)
      OFLineExports().Production(TextAt(*of, "CDL_CODE", 0), TextAt(*codes, "ART_CODE", 0), TextAt(*codes, "SOC_CODE", 0),
                                 Quantity, Now());
  }
  if (IntAt(*of, "CDL_ETATOF", 0) == ENUetatligof()->GetIntVal("T"))
    QueryExec(ZSql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d", {ENUetatligof()->GetIntVal("R"), OfId}));
  return true;
}

namespace {

// The finished production bookings in scope by OF and operation.
struct TBookingGroup {
  int64_t Of = 0, Operation = 0;
  double Produced = 0, Scrapped = 0, Coefficient = 0;
  int64_t Number = 0;
};

// The finished production bookings in scope grouped by OF and operation
// id, or (ByNumber) by OF and operation number, the group's operation then
// being its smallest operation id.
std::vector<TBookingGroup> ProductionGroups(const TSqlText& Scope, bool ByNumber = false) {
  auto q = QueryExec(
      ByNumber ? ZSql("SELECT ZAT_CDL_IDOF, MIN(ZAT_OFL_ID) AS ZAT_OFL_ID, SUM(ZAT_QPRO) AS QPRO, SUM(ZAT_QREB) AS QREB, "
                      "MIN(OFL_COEF) AS COEF, OFL_OPER AS OPER FROM TBLresat LEFT JOIN TBLligof ON OFL_ID=ZAT_OFL_ID "
                      "WHERE ZAT_ETAT='F' AND ZAT_SCM_ID=%d %s GROUP BY ZAT_CDL_IDOF, OFL_OPER ORDER BY ZAT_CDL_IDOF, "
                      "OFL_OPER",
                      {static_cast<int64_t>(PAR_I["ATE_FAB"]), Scope})
               : ZSql("SELECT ZAT_CDL_IDOF, ZAT_OFL_ID, SUM(ZAT_QPRO) AS QPRO, SUM(ZAT_QREB) AS QREB, "
                      "MIN(OFL_COEF) AS COEF, MIN(OFL_OPER) AS OPER FROM TBLresat LEFT JOIN TBLligof ON "
                      "OFL_ID=ZAT_OFL_ID WHERE ZAT_ETAT='F' AND ZAT_SCM_ID=%d %s GROUP BY ZAT_CDL_IDOF, ZAT_OFL_ID "
                      "ORDER BY ZAT_CDL_IDOF, ZAT_OFL_ID",
                      {static_cast<int64_t>(PAR_I["ATE_FAB"]), Scope}));
  std::vector<TBookingGroup> out;
  for (int r = 0; r < q->RowCount; ++r)
    out.push_back({IntAt(*q, "ZAT_CDL_IDOF", r), IntAt(*q, "ZAT_OFL_ID", r), NumAt(*q, "QPRO", r), NumAt(*q, "QREB", r),
                   NumAt(*q, "COEF", r), IntAt(*q, "OPER", r)});
  return out;
}

// The OF's first (lowest number) or last operation.
int64_t EndOperation(int64_t Of, bool Last) {
  if (Last)
    return QueryInt64("SELECT MIN(OFL_ID) FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=(SELECT MAX(OFL_OPER) FROM "
                      "TBLligof WHERE OFL_CDL_IDOF=%d)",
                      {Of, Of});
  return QueryInt64("SELECT MIN(OFL_ID) FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=(SELECT MIN(OFL_OPER) FROM "
                    "TBLligof WHERE OFL_CDL_IDOF=%d)",
                    {Of, Of});
}

// The group's finished production bookings in scope refused with Text
// (ByNumber: every booking of the OF on an operation of the group's number).
void RefuseGroup(const TSqlText& Scope, const TBookingGroup& Group, bool ByNumber, const std::string& Text) {
  if (ByNumber)
    QueryExec(ZSql("UPDATE TBLresat SET ZAT_ETAT='A', ZAT_MERR=%s WHERE ZAT_ETAT='F' AND ZAT_SCM_ID=%d AND "
                   "ZAT_CDL_IDOF=%d AND ZAT_OFL_ID IN (SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND "
                   "OFL_OPER=%d) %s",
                   {Text, static_cast<int64_t>(PAR_I["ATE_FAB"]), Group.Of, Group.Of, Group.Number, Scope}));
  else
    QueryExec(ZSql("UPDATE TBLresat SET ZAT_ETAT='A', ZAT_MERR=%s WHERE ZAT_ETAT='F' AND ZAT_SCM_ID=%d AND "
                   "ZAT_OFL_ID=%d %s",
                   {Text, static_cast<int64_t>(PAR_I["ATE_FAB"]), Group.Operation, Scope}));
}

double LaunchRemainder(int64_t Of) {
  return QueryFloat("SELECT SUM(CDL_QTCOM-CDL_QTLIV-CDL_QTREB) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                    {Of, static_cast<int64_t>(PAR_I["SOF_LCT"])});
}

}  // namespace

namespace {

// The transfer of the booking screen, or (Quick) of the quick time
// booking: the condition alone as scope, no line check, the groups by
// operation number, the progress check whatever OFA_SURQTE, only "F"
// bookings turned into progress and deleted, no non-quality or weights.
std::string Transfer(const std::string& Filter, bool Quick, const std::function<void(const std::string& Stage)>& Stage) {
  UpdateBookingStates(Stage);
  TSqlText scope = Trim(Filter).empty() ? TSqlText() : ZSql(" AND (%s)", {TSqlText::Trusted(Filter)});
  const TSqlText states = Quick ? ZSql("('F')", {}) : ZSql("('F','T')", {});
  if (!Quick) {
    // The scope: the selection, and a sequence's bookings when one of the
    // selection's is finished.
    auto sequences = QueryExec(ZSql("SELECT DISTINCT ZAT_SEQU FROM TBLresat WHERE ZAT_SEQU>0 AND ZAT_ETAT='F' %s", {scope}));
    std::string list;
    for (int r = 0; r < sequences->RowCount; ++r) list += (list.empty() ? "" : ",") + std::to_string(IntAt(*sequences, "ZAT_SEQU", r));
    if (list.empty()) list = "0";
    scope += ZSql(" AND ((ZAT_SEQU=0) OR (ZAT_SEQU IN(%s))) ", {TSqlText::Trusted(list)});  // numbers only

    // Line checks.
    TKwCustomQuery rows(nullptr);
    rows.OpenQuery(ZSql("SELECT * FROM TBLresat WHERE ZAT_ETAT IN ('F','T') %s ORDER BY ZAT_ID", {scope}));
    const int n = rows.GetReccount();
    for (int r = 1; r <= n; ++r) {
      rows.Go(r);
      const std::string message = CheckTimeTypeQty("ZAT", rows);
      if (message.empty()) continue;
      rows.Edit();
      rows.Field("ZAT_MERR")->SetAsString(message);
      rows.Field("ZAT_ETAT")->SetAsString("E");
      rows.Post();
    }
  }
  // Launch from the first operation.
  if (GetParamSoc("OFA_LCTOF", "N") != "N") {
    if (Stage) Stage("Lancement des OF");
    for (const TBookingGroup& g : ProductionGroups(scope, Quick)) {
      if (g.Operation == 0 || g.Operation != EndOperation(g.Of, false)) continue;
      std::string result;
      LaunchOFFromEntry(g.Of, "ZAT", result, g.Produced);
      if (EntryAnswerValue(result, "RET") == "NO") RefuseGroup(scope, g, Quick, EntryAnswerValue(result, "MESS"));
    }
  }
  const bool overReceipt = GetParamSoc("OF_SURREC", "N") == "N";
  // Receipt check on the last operation.
  if (GetParamSoc("OFA_RCPOF", "N") == "Q" && overReceipt) {
    for (const TBookingGroup& g : ProductionGroups(scope, Quick)) {
      if (g.Operation == 0 || g.Operation != EndOperation(g.Of, true)) continue;
      const double remaining = LaunchRemainder(g.Of);
      const double quantity = g.Coefficient == 0 ? 0 : g.Produced / g.Coefficient;
      if (quantity > remaining)
        RefuseGroup(scope, g, Quick, Format("La quantité est supérieure au reste à réceptionner (%g)", {remaining}));
    }
  }
  // Progress check.
  if (overReceipt && GetParamSoc("OFL_AJUOF", "N") == "N" && (Quick || GetParamSoc("OFA_SURQTE", "N") == "N")) {
    for (const TBookingGroup& g : ProductionGroups(scope, Quick)) {
      if (g.Operation == 0) continue;
      const double quantity = g.Coefficient == 0 ? 0 : g.Produced / g.Coefficient;
      const int64_t launch = QueryInt64("SELECT MIN(CDL_ID) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d AND "
                                        "CDL_QTCOM-CDL_QTLIV-CDL_QTREB>0",
                                        {g.Of, static_cast<int64_t>(PAR_I["SOF_LCT"])});
      const std::string message = CheckEntryQty(g.Operation, launch, 0, quantity, quantity);
      if (!message.empty()) RefuseGroup(scope, g, Quick, message);
    }
  }
  // The receipt's groups, taken before their bookings go.
  const bool receive = GetParamSoc("OFA_RCPOF", "N") != "N";
  const std::vector<TBookingGroup> receipts = receive ? ProductionGroups(scope, Quick) : std::vector<TBookingGroup>{};

  if (Stage) Stage("Transfert des lignes");
  const int64_t coProduct = PAR_I["SOF_TET"], setting = PAR_I["ATE_RGM"];
  TKwCustomQuery rows(nullptr);
  rows.OpenQuery(ZSql("SELECT * FROM TBLresat WHERE ZAT_ETAT IN %s %s ORDER BY ZAT_ID", {states, scope}));
  std::vector<int64_t> ids;
  for (int r = 1, n = rows.GetReccount(); r <= n; ++r) {
    rows.Go(r);
    ids.push_back(StrToInt64Def(Trim(rows.Field("ZAT_ID")->GetAsString()), 0));
  }
  for (int64_t id : ids) {
    auto b = QueryExec(ZSql("SELECT * FROM TBLresat WHERE ZAT_ID=%d AND ZAT_ETAT IN %s", {id, states}));
    if (b->RowCount == 0) continue;
    TKwTransaction transaction(*FDesignSession);
    if (IntAt(*b, "ZAT_SCM_ID", 0) == coProduct && coProduct != 0) {
      DeclareCoProductQty(IntAt(*b, "ZAT_CDL_IDOF", 0), IntAt(*b, "ZAT_ART_ID", 0), NumAt(*b, "ZAT_QPRO", 0));
    } else {
      TShopFloorEntry e;
      e.TimeType = IntAt(*b, "ZAT_SCM_ID", 0);
      e.Operator = IntAt(*b, "ZAT_COL_ID", 0);
      e.Operation = IntAt(*b, "ZAT_OFL_ID", 0);
      e.Post = IntAt(*b, "ZAT_PST_ID", 0);
      e.Start = StampOf(TextAt(*b, "ZAT_DATHDEB", 0));
      const std::string end = TextAt(*b, "ZAT_DATHFIN", 0);
      e.End = end.empty() ? e.Start : StampOf(end);
      e.Hours = NumAt(*b, "ZAT_TPAJUS", 0);
      e.Quantity = NumAt(*b, "ZAT_QPRO", 0);
      e.Rejects = NumAt(*b, "ZAT_QREB", 0);
      e.Setting = e.TimeType == setting && setting != 0;
      e.Sequence = IntAt(*b, "ZAT_SEQU", 0);
      e.Finished = TextAt(*b, "ZAT_FINI", 0);
      e.Note = TextAt(*b, "ZAT_MEMO", 0);
      e.NonQuality = !Quick && TextAt(*b, "ZAT_NQ", 0) == "X";
      e.UnitWeight = Quick ? 0 : NumAt(*b, "ZAT_POIDSUNI", 0);
      e.TotalWeight = Quick ? 0 : NumAt(*b, "ZAT_POIDSTOT", 0);
      const int64_t entry = SaveShopFloorEntry(e);
      if (e.NonQuality)
        QueryExec(ZSql("UPDATE TBLqualite SET QUA_OFA_ID=%d WHERE QUA_ZAT_ID=%d", {entry, id}));
    }
    QueryExec(ZSql("DELETE FROM TBLresat WHERE ZAT_ID=%d", {id}));
    transaction.Commit();
  }

  std::string refused;
  if (receive) {
    if (Stage) Stage("Reception des OF");
    for (const TBookingGroup& g : receipts) {
      const int64_t last = EndOperation(g.Of, true);
      if (g.Operation == 0 || g.Operation != last) continue;
      double coefficient = QueryFloat("SELECT OFL_COEF FROM TBLligof WHERE OFL_ID=%d", {last});
      if (coefficient == 0) coefficient = 1;
      std::string result;
      ReceiveOFFromEntry(g.Of, 0, result, g.Produced / coefficient, g.Scrapped / coefficient);
      // The entries stay booked; a receipt refused or not made is told.
      const std::string mess = EntryAnswerValue(result, "MESS");
      if (result.rfind("RET=OK", 0) != 0 || !mess.empty())
        refused += (refused.empty() ? "" : "\n") +
                   Format("%s : %s", {QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {g.Of}),
                                      mess.empty() ? result : mess});
    }
  }
  return refused;
}

}  // namespace

std::string TransferBookings(const std::string& Filter, const std::function<void(const std::string& Stage)>& Stage) {
  return Transfer(Filter, false, Stage);
}

std::string TransferQuickBookings(const std::string& Filter,
                                  const std::function<void(const std::string& Stage)>& Stage) {
  return Transfer(Filter, true, Stage);
}
