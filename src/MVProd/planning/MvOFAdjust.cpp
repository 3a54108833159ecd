// The requirement and OF adjustment.
#include "MVProd/planning/MvOFAdjust.h"

#include <utility>

#include "MVProd/manufacturing/MvOFRecordRules.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUtyparr();

namespace {

std::string Rounding(int64_t Value) {
  if (Value == 0) return "N";
  try {
    return ENUtyparr()->Value(Value);
  } catch (const Exception&) {
    return "N";
  }
}

TSqlText Filter(int64_t OfId) {
  return OFAdjustFiltered(OfId) ? SqlFormat(" AND CDL_CONSO=%d", {ENUmetconso()->GetIntVal("ROF")}, SessionEngine)
                                : TSqlText::Trusted("");
}

// The component lines' statement: Columns, the joins and the OF's lines.
TSqlText Components(int64_t OfId, const char* Columns, const char* Joins) {
  return SqlFormat("SELECT %s FROM TBLligcomde LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID %s WHERE CDL_CDL_IDOF=%d AND "
                   "CDL_SCM_ID=%d AND CDL_ETAT<>%d %s",
                   {TSqlText::Trusted(Columns), TSqlText::Trusted(Joins), OfId, PAR_I["SOF_RES"],
                    ENUetatligcd()->GetIntVal("SOL"), Filter(OfId)},
                   SessionEngine);
}

const TOFAdjustRow* RowOf(const std::vector<TOFAdjustRow>& Rows, int64_t Id) {
  for (const TOFAdjustRow& r : Rows)
    if (r.Id == Id) return &r;
  return nullptr;
}

double RequiredNumber(const std::string& Text) {
  double v = 0;
  if (!TryStrToFloat(Trim(Text), v)) throw Exception(Format("'%s' n'est pas une valeur numérique", {Text}));
  return v;
}

struct TChange {
  bool Of;
  std::string Code, Article;
  double Delta, Date;
  int64_t Id;
  double Old, New;
};

}  // namespace

bool OFAdjustFiltered(int64_t OfId) {
  const int64_t state = QueryInt64("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {OfId});
  for (const char* code : {"D", "A", "P"})
    if (state == ENUetatligof()->GetIntVal(code)) return false;
  return true;
}

std::vector<TOFAdjustComponent> OFAdjustComponents(int64_t OfId) {
  std::vector<TOFAdjustComponent> out;
  TKwCustomQuery q(nullptr);
  q.OpenQuery(Components(OfId, "CDL_ID, ART_CODE, CDL_DESI, CDL_QTCOM", ""));
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    out.push_back({FieldInt(q, "CDL_ID"), q.Field("ART_CODE")->GetAsString(), q.Field("CDL_DESI")->GetAsString(),
                   q.Field("CDL_QTCOM")->GetAsDouble()});
  }
  return out;
}

std::vector<int64_t> OFAdjustExclusions(int64_t OfId, bool SubFamily) {
  std::vector<int64_t> out;
  TKwCustomQuery q(nullptr);
  q.OpenQuery(Components(OfId, "CDL_ID, FIC_EXCLUAJU, SFM_EXCLUAJU",
                         "LEFT JOIN TBLfamcompta ON FIC_ID=ART_FIC_ID LEFT JOIN TBLsousfam ON SFM_ID=ART_SFM_ID"));
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    if (q.Field(SubFamily ? "SFM_EXCLUAJU" : "FIC_EXCLUAJU")->GetAsBoolean()) out.push_back(FieldInt(q, "CDL_ID"));
  }
  return out;
}

double AdjustOFRequirements(int64_t OfId, const std::vector<TOFAdjustRow>& Rows, bool RescaleOf) {
  double typed = 0, stored = 0;
  for (const TOFAdjustRow& r : Rows)
    if (r.Base) {
      typed += RequiredNumber(r.Quantity);
      stored += QueryFloat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {r.Id});
    }
  const double ratio = stored == 0 ? 0 : typed / stored;
  if (ratio == 0) throw Exception("La base de calcul vaut 0");
  const std::string company = PAR_S["GP_SOCCODE"];
  std::vector<TChange> changes;
  TKwTransaction transaction(*FDesignSession);
  if (RescaleOf && typed > 0 && !OFAdjustFiltered(OfId)) {
    TKwCustomQuery of(nullptr);
    of.OpenQuery(SqlFormat("SELECT CDL_ID, CDL_CODE, CDL_QTCOM, CDL_DATNEG, CDL_ART_ID, ART_CODE AS CDL_ART_CODE, "
                           "UNI_ARRO, RGE_TYPARR FROM TBLligcomde LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID LEFT JOIN "
                           "TBLunite ON UNI_ID=ART_UNI_IDV LEFT JOIN TBLreggest ON RGE_ID=ART_RGE_ID WHERE CDL_ID=%d",
                           {OfId}, SessionEngine));
    const double old = of.Field("CDL_QTCOM")->GetAsDouble();
    const double now = RoundValue(old * ratio, static_cast<int>(FieldInt(of, "UNI_ARRO")),
                                  Rounding(FieldInt(of, "RGE_TYPARR")));
    QueryExec("UPDATE TBLligcomde SET CDL_QTCOM=%g WHERE CDL_ID=%d", {now, OfId});
    if (now - old != 0)
      changes.push_back({true, of.Field("CDL_CODE")->GetAsString(), of.Field("CDL_ART_CODE")->GetAsString(),
                         now - old, of.Field("CDL_DATNEG")->GetAsDateTime(), OfId, old, now});
  }
  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(Components(OfId, "CDL_ID, CDL_CODE, CDL_QTCOM, CDL_DATNEG, ART_CODE AS CDL_ART_CODE, UNI_ARRO, RGE_TYPARR",
                             "LEFT JOIN TBLunite ON UNI_ID=ART_UNI_IDV LEFT JOIN TBLreggest AS LJ3 ON "
                             "LJ3.RGE_ID=ART_RGE_ID"));
  for (int r = 1; r <= lines.GetReccount(); ++r) {
    lines.Go(r);
    const int64_t id = FieldInt(lines, "CDL_ID");
    const TOFAdjustRow* row = RowOf(Rows, id);
    if (!row || (row->Excluded && !row->Base)) continue;
    const double old = lines.Field("CDL_QTCOM")->GetAsDouble();
    double now = 0;
    if (row->Base) {
      TryStrToFloat(Trim(row->Quantity), now);
    } else {
      now = RoundValue(old * ratio, static_cast<int>(FieldInt(lines, "UNI_ARRO")),
                       Rounding(FieldInt(lines, "RGE_TYPARR")));
    }
    if (now - old == 0) continue;
    QueryExec("UPDATE TBLligcomde SET CDL_QTCOM=%g WHERE CDL_ID=%d", {now, id});
    changes.push_back({false, lines.Field("CDL_CODE")->GetAsString(), lines.Field("CDL_ART_CODE")->GetAsString(),
                       now - old, lines.Field("CDL_DATNEG")->GetAsDateTime(), id, old, now});
  }
  if (PAR_B["MAJ_TRC"])
    for (const TChange& c : changes) AddTrace("CDL", c.Id, "CDL_QTCOM", FloatToStr(c.Old), FloatToStr(c.New));
  transaction.Commit();
  // The partner hears of the changes once they are stored.
  if (MvLinkActive)
    for (const TChange& c : changes) {
      auto& hook = c.Of ? OFLineExports().Production : OFLineExports().Reservation;
      if (hook) hook(c.Code, c.Article, company, c.Delta, c.Date);
    }
  return ratio;
}
