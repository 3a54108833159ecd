// The feasibility test's level walk and projected stock.
#include "MVProd/planning/MvFeasibility.h"

#include <vector>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();

namespace {

struct TWalk {
  const std::vector<TFeasibilityNode>& Nodes;
  const std::function<double(int64_t)>& Stock;
  const std::function<double(int64_t, TDateTime)>& Projected;
  std::vector<TFeasibilityRow> Rows;
  size_t P = 0;

  void Level(int L, TDateTime D, double Q) {
    while (P < Nodes.size()) {
      const TFeasibilityNode& r = Nodes[P];
      const double stock = Stock(r.Article);
      const double sim = Projected(r.Article, D);
      const double need = (r.Lot != 0 ? Q * r.Coefficient / r.Lot : Q * r.Coefficient) + r.Fixed;
      Rows.push_back({r.Level + 1, r.Article, r.Unit, need, sim, stock, D});
      if (++P >= Nodes.size()) return;
      const TFeasibilityNode& s = Nodes[P];
      if (need > sim && s.Level > L) Level(L + 1, D - s.Delay, need - sim);
      while (P < Nodes.size() && Nodes[P].Level > L) ++P;
      if (P >= Nodes.size() || Nodes[P].Level < L) return;
    }
  }
};

}  // namespace

std::vector<TFeasibilityRow> FeasibilityWalk(const std::vector<TFeasibilityNode>& Nodes, TDateTime Date,
                                             double Quantity, const std::function<double(int64_t)>& Stock,
                                             const std::function<double(int64_t, TDateTime)>& Projected) {
  TWalk walk{Nodes, Stock, Projected, {}, 0};
  walk.Level(-1, Date, Quantity);
  return walk.Rows;
}

double ProjectedStockAt(int64_t Article, TDateTime Date, bool ExcludeSalesOFs) {
  const int64_t balanced = ENUetatligcd()->GetIntVal("SOL");
  TSqlText exclusion;
  if (ExcludeSalesOFs) {
    std::vector<TSqlText> ids;
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat(
        "SELECT OOF.CDL_ID AS OFID, ORI.CDL_ID AS ORIID FROM TBLligcomde AS OOF JOIN TBLligcomde AS ORI ON "
        "OOF.CDL_ART_ID=ORI.CDL_ART_ID AND OOF.CDL_CODEORI=ORI.CDL_CODE WHERE OOF.CDL_ART_ID=%d AND "
        "(OOF.CDL_QTCOM>OOF.CDL_QTLIV) AND OOF.CDL_ETAT<>%d AND OOF.CDL_ETATOF<>%d AND OOF.CDL_SCM_ID=%d AND "
        "((OOF.CDL_SITMS & %d) > 0)",
        {Article, balanced, ENUetatligof()->GetIntVal("S"), PAR_I["SOF_TET"], PAR_I["GP_MASKMS"]}, SessionEngine));
    for (int r = 1; r <= q.GetReccount(); ++r) {
      q.Go(r);
      ids.push_back(SqlFormat("%d", {FieldInt(q, "OFID")}, SessionEngine));
      ids.push_back(SqlFormat("%d", {FieldInt(q, "ORIID")}, SessionEngine));
    }
    if (!ids.empty()) exclusion = SqlFormat("AND CDL_ID NOT IN(%s)", {SqlJoin(ids, ",")}, SessionEngine);
  }
  // SCM_EVOSTK: the parenthesised list of the stock-evolution movement ids.
  std::vector<TSqlText> codes;
  const std::string list = PAR_S["SCM_EVOSTK"];
  std::string digits;
  for (char c : list + ",")
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (!digits.empty()) {
      codes.push_back(SqlFormat("%d", {std::stoll(digits)}, SessionEngine));
      digits.clear();
    }
  if (codes.empty()) return 0;
  // The first row of the ordered lines.
  const std::string sim = QueryValue(SqlFormat(
      "SELECT CDL_QTSIM FROM TBLligcomde LEFT JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID WHERE CDL_ART_ID=%d AND "
      "CDL_DATNEG<=%s AND CDL_QTCOM>CDL_QTLIV AND CDL_ETAT<>%d AND CDL_SCM_ID IN (%s) %s ORDER BY CDL_DATNEG DESC, "
      "SCM_SENS, CDL_ID",
      {Article, FormatDateTime("yyyymmdd", Date), balanced, SqlJoin(codes, ","), exclusion}, SessionEngine));
  return static_cast<double>(StrToFloatDef(sim, 0));
}
