// Grouped closing and receipt of OFs (MvOFGroups.h).
#include "MVProd/manufacturing/MvOFGroups.h"

#include "MVProd/manufacturing/MvOFReceipt.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUtypappro();

namespace {

TSqlText GSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

std::string GroupText(TKwQuery& Q, const char* Column, int Row) { return Trim(Q.Column(Column, Row)->AsString()); }

}  // namespace

std::string CheckOFClosingRange(TOFClosingRange& R) {
  if (R.ArtFrom > 0 && R.ArtTo == 0) {
    R.ArtTo = R.ArtFrom;
    R.ArtCodeTo = R.ArtCodeFrom;
  }
  if (R.OfFrom == 0 || R.OfTo == 0 || R.OfCodeFrom > R.OfCodeTo) return "Plage d'OF non valide";
  if (R.ArtFrom > 0 && R.ArtTo > 0 && R.ArtCodeFrom > R.ArtCodeTo) return "Plage d'article non valide";
  if (R.DateTo < R.DateFrom) return "Plage de date non valide";
  if (R.States == 0) return "La sélection d'état d'OF est obligatoire";
  return "";
}

std::vector<int64_t> OFsInClosingRange(const TOFClosingRange& R) {
  // Every value reaches the statement as a literal of its own.
  TSqlText conditions;
  if (!R.ArtCodeFrom.empty()) conditions += GSql(" AND LJ1.ART_CODE>=%s", {R.ArtCodeFrom});
  if (!R.ArtCodeTo.empty()) conditions += GSql(" AND LJ1.ART_CODE<=%s", {R.ArtCodeTo});
  if (R.DateFrom != 0) conditions += GSql(" AND CDL_DATNEG>=%s", {SqlDate(R.DateFrom, ftDate, SessionEngine)});
  if (R.DateTo != 0) conditions += GSql(" AND CDL_DATNEG<=%s", {SqlDate(R.DateTo, ftDate, SessionEngine)});
  conditions += GSql(" AND (CDL_ETATOF & %d)<>0", {R.States});
  auto q = QueryExec(GSql("SELECT CDL_CDL_IDOF FROM TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID WHERE "
                          "(%s<=CDL_CODE) AND (CDL_CODE<=%s) AND (CDL_SCM_ID=%d) AND (CDL_TYPAPPRO IN(%d,%d)) %s",
                          {R.OfCodeFrom, R.OfCodeTo, static_cast<int64_t>(PAR_I["SOF_TET"]),
                           ENUtypappro()->GetIntVal("OGN"), ENUtypappro()->GetIntVal("ORP"), conditions}));
  std::vector<int64_t> out;
  for (int r = 0; r < q->RowCount; ++r) out.push_back(StrToInt64Def(GroupText(*q, "CDL_CDL_IDOF", r), 0));
  return out;
}

void CloseOFRange(const TOFClosingRange& Range) {
  for (int64_t of : OFsInClosingRange(Range))
    if (of != 0) SoldeOF(of, true);
}

std::string ReceiptEligibleOFs(int64_t SiteMask) {
  const int64_t states = ENUetatligof()->GetIntVal("L") + ENUetatligof()->GetIntVal("R");
  const std::string ids =
      QueryList("SELECT CDL_ID FROM TBLligcomde WHERE CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d AND (CDL_ETATOF & %d)>0 AND "
                "(COALESCE(CDL_SITMS,0) & %d)>0 ORDER BY CDL_ID",
                {static_cast<int64_t>(PAR_I["SOF_TET"]), ENUtypappro()->GetIntVal("CPR"), states, SiteMask});
  return ids.empty() ? "0" : ids;
}

std::string LaunchReceiptFilter(const std::string& Ofs) {
  // Ofs holds numbers only (ReceiptEligibleOFs).
  return Format("TBLligcomde.CDL_SCM_ID=%d AND TBLligcomde.CDL_QTCOM>0 AND TBLligcomde.CDL_QTCOM-TBLligcomde.CDL_QTLIV>0 "
                "AND TBLligcomde.CDL_ETAT<>%d AND TBLligcomde.CDL_CDL_IDOF IN(%s)",
                {static_cast<int64_t>(PAR_I["SOF_LCT"]), ENUetatligcd()->GetIntVal("SOL"), Ofs});
}

void ToggleLaunchTick(int64_t Line, int64_t Bit) {
  QueryExec(GSql("UPDATE TBLligcomde SET CDL_QTAREC=CASE WHEN (COALESCE(CDL_SELUSR,0) & %0:d)=0 THEN CDL_QTCOM-CDL_QTLIV "
                 "ELSE 0 END, CDL_SELUSR=CASE WHEN (COALESCE(CDL_SELUSR,0) & %0:d)=0 THEN COALESCE(CDL_SELUSR,0) | %0:d "
                 "ELSE COALESCE(CDL_SELUSR,0) & ~%0:d END WHERE CDL_ID=%1:d",
                 {Bit, Line}));
}

std::string ReceiveSelectedLaunches(int64_t Bit) {
  auto rows = QueryExec(GSql("SELECT CDL_ID, CDL_CODE, CDL_CDL_IDOF, CDL_QTCOM, CDL_QTAREC FROM TBLligcomde LEFT JOIN "
                             "TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_SCM_ID=%d AND (COALESCE(CDL_SELUSR,0) & %d)>0 "
                             "ORDER BY ART_LEVEL DESC, CDL_ID",
                             {static_cast<int64_t>(PAR_I["SOF_LCT"]), Bit}));
  std::string errors;
  for (int r = 0; r < rows->RowCount; ++r) {
    const int64_t line = StrToInt64Def(GroupText(*rows, "CDL_ID", r), 0);
    const double before = QueryFloat("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {line});
    std::string answer;
    // The quantity typed is received whatever OFA_RCPOF says.
    ReceiveOFFromEntry(StrToInt64Def(GroupText(*rows, "CDL_CDL_IDOF", r), 0), line, answer,
                       StrToFloatDef(GroupText(*rows, "CDL_QTAREC", r), 0), 0, true);
    const std::string ret = EntryAnswerValue(answer, "RET"), mess = EntryAnswerValue(answer, "MESS");
    // A refusal, or a message on a launch left as it was, is an error.
    const bool received = QueryFloat("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {line}) != before;
    if (ret == "NO" || (!mess.empty() && !received))
      errors += (errors.empty() ? "" : "\n") +
                Format("%s:%s", {GroupText(*rows, "CDL_CODE", r) + "/" + FloatToStr(StrToFloatDef(GroupText(*rows, "CDL_QTCOM", r), 0)),
                                 mess});
  }
  return errors;
}

void ClearLaunchTicks(int64_t Bit) {
  QueryExec(GSql("UPDATE TBLligcomde SET CDL_SELUSR=(COALESCE(CDL_SELUSR,0) & ~%d) WHERE CDL_SCM_ID=%d",
                 {Bit, static_cast<int64_t>(PAR_I["SOF_LCT"])}));
}
