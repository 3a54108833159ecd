// The multi-OF launch (MvMultiOFLaunch.h).
#include "MVProd/manufacturing/MvMultiOFLaunch.h"

#include <algorithm>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUetatligof();

using namespace mfg;

TOFCodeRange OrderOFCodeRange(const std::string& First, const std::string& Last) {
  TOFCodeRange r{Trim(First), Trim(Last), false};
  if (!r.First.empty() && !r.Last.empty() && r.First > r.Last) {
    std::swap(r.First, r.Last);
    r.Swapped = true;
  }
  return r;
}

TSqlText OFCodeRangeClause(const std::string& Field, const TOFCodeRange& Range) {
  const TSqlText f = SqlIdent(Field);
  if (!Range.First.empty() && !Range.Last.empty()) return Sql("%s>=%s AND %s<=%s", {f, Range.First, f, Range.Last});
  if (!Range.First.empty()) return Sql("%s>=%s", {f, Range.First});
  if (!Range.Last.empty()) return Sql("%s<=%s", {f, Range.Last});
  return TSqlText();
}

bool CheckOFToolRestrictions(int64_t OfId, const std::string& OfCode, std::vector<std::string>& Messages) {
  TRows tools(Sql("SELECT CDL_ID, CDL_ART_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d ORDER BY CDL_ID",
                  {OfId, static_cast<int64_t>(PAR_I["SOF_OUT"])}));
  for (int i = 0; i < tools.Count(); ++i) {
    PAR_B.PutItem("RESTRICTION_SILENTMODE", true);
    const bool allowed = CheckRestriction(PAR_I["SOF_LCT"], tools.Int(i, "CDL_ART_ID"), "ART");
    const std::string message = PAR_S["RESTRICTION_MSG"];
    if (!message.empty()) {
      std::string line = OfCode + " : " + message;
      std::replace(line.begin(), line.end(), '\r', ' ');
      if (std::find(Messages.begin(), Messages.end(), line) == Messages.end()) Messages.push_back(line);
    }
    if (!allowed) return false;
  }
  return true;
}

TMultiOFSelection SelectMultiOFLaunch(int64_t LitId, double Date, const TOFCodeRange& Range) {
  // The order lines tied to the group are those of its preparation lines.
  TRows tied(Sql("SELECT DISTINCT CDL_CDL_IDOF FROM TBLliglistpre JOIN TBLligcomde ON CDL_ID=LIL_CDL_ID WHERE "
                 "LIL_LIT_ID=%d AND CDL_CDL_IDOF<>0 ORDER BY CDL_CDL_IDOF",
                 {LitId}));
  TSqlText condition;
  if (tied.Count() > 0) {
    std::vector<TSqlText> ids;
    for (int i = 0; i < tied.Count(); ++i) ids.push_back(SqlNumber(tied.Int(i, "CDL_CDL_IDOF")));
    condition = Sql("CDL_ID IN (%s)", {SqlJoin(ids, ",")});
  } else {
    condition = Sql("CDL_SCM_ID=%d AND CDL_ETATOF=%d AND CDL_DATNEG<=%s",
                    {static_cast<int64_t>(PAR_I["SOF_TET"]), ENUetatligof()->GetIntVal("D"), SqlDate(Date, ftDate, SessionEngine)});
    const TSqlText range = OFCodeRangeClause("CDL_CODE", Range);
    if (!range.Str().empty()) condition = Sql("%s AND %s", {condition, range});
  }
  TRows ofs(Sql("SELECT CDL_ID, CDL_CDL_IDOF, CDL_CODE, CDL_QTCOM FROM TBLligcomde WHERE %s ORDER BY CDL_ID",
                {condition}));
  if (ofs.Count() == 0) MsgAbort("Aucune commande trouvée");
  TMultiOFSelection s;
  for (int i = 0; i < ofs.Count(); ++i)
    if (CheckOFToolRestrictions(ofs.Int(i, "CDL_ID"), Trim(ofs.Text(i, "CDL_CODE")), s.Messages))
      s.Kept.push_back(ofs.Int(i, "CDL_ID"));
  return s;
}

std::string MultiOFDraftParams(int64_t LitId, const std::vector<int64_t>& Kept) {
  std::string ids;
  for (size_t i = 0; i < Kept.size(); ++i) ids += (i ? "," : "") + std::to_string(Kept[i]);
  return Format("Modal=True;Mode=OF_GROUPES;ScmID=%d;CdlIDs=%s;LitID=%d",
                {static_cast<int64_t>(PAR_I["SOF_CSTK"]), ids, LitId});
}
