// Lot links of OF receipts and the lot of an OF (MvOFLots.h).
#include "MVProd/manufacturing/MvOFLots.h"

#include <vector>

#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUtypappro();

using namespace mfg;

namespace {

// The pair's link row made when missing, with quantity 1; an existing one
// is left as it is.
void LinkLots(int64_t Parent, int64_t Child) {
  if (Parent == 0 || Child == 0 || Parent == Child) return;
  TRows found(Sql("SELECT NLT_ID FROM TBLnomlot WHERE NLT_LOT_IDP=%d AND NLT_LOT_IDF=%d", {Parent, Child}));
  if (found.Count() > 0) return;
  TKwCustomQuery link(nullptr);
  link.OpenQuery(Sql("SELECT * FROM TBLnomlot WHERE NLT_ID=%d", {0}));
  link.Insert();
  PutInt(link, "NLT_LOT_IDP", Parent);
  PutInt(link, "NLT_LOT_IDF", Child);
  PutNum(link, "NLT_QTCOM", 1);
  link.Field("NLT_DATCRE")->SetAsDate(Date());
  link.Post();
}

}  // namespace

void LinkKitLots(int64_t MovementLineId) {
  TRows rows(
      Sql("SELECT MVS_LOT_ID, MVS_LOT_IDSER, MVS_QTCOM, MVL_CDL_IDLCT, RGE_KIT FROM TBLstkmove "
          "LEFT JOIN TBLligmove ON MVL_ID=MVS_MVL_ID LEFT JOIN TBLarticle ON ART_ID=MVL_ART_ID "
          "LEFT JOIN TBLreggest ON RGE_ID=ART_RGE_ID WHERE MVS_MVL_ID=%d ORDER BY MVS_ID",
          {MovementLineId}));
  if (rows.Count() == 0 || (rows.Int(0, "MVS_LOT_ID") == 0 && rows.Int(0, "MVS_LOT_IDSER") == 0)) return;
  const bool kit = Trim(rows.Text(0, "RGE_KIT")) == "X";
  const int64_t consumption = ofkind::Consumption();
  if (!kit) {
    for (int i = 0; i < rows.Count(); ++i) {
      const int64_t lot = rows.Int(i, "MVS_LOT_ID"), serial = rows.Int(i, "MVS_LOT_IDSER");
      if (lot == 0 && serial == 0) continue;
      int64_t match = 0;
      if (serial != 0) {
        TRows m(
            Sql("SELECT MVS_LOT_IDSER FROM TBLstkmove JOIN TBLligmove ON MVL_ID=MVS_MVL_ID JOIN TBLlot "
                "S ON S.LOT_ID=MVS_LOT_IDSER JOIN TBLlot R ON R.LOT_ID=%d WHERE MVL_CDL_IDLCT=%d AND "
                "MVL_SCM_ID=%d AND MVL_CDL_IDLCT<>0 AND S.LOT_NUM=R.LOT_NUM ORDER BY MVS_ID",
                {serial, rows.Int(i, "MVL_CDL_IDLCT"), consumption}));
        if (m.Count() > 0) match = m.Int(0, "MVS_LOT_IDSER");
      }
      LinkLots(serial, match != 0 ? match : lot);
    }
  }
  for (int i = 0; i < rows.Count(); ++i) {
    const int64_t lot = rows.Int(i, "MVS_LOT_ID"), serial = rows.Int(i, "MVS_LOT_IDSER");
    const int64_t produced = kit ? serial : (serial != 0 ? serial : lot);
    const int64_t launch = rows.Int(i, "MVL_CDL_IDLCT");
    if (launch == 0) continue;
    TRows used(
        Sql("SELECT MVS_LOT_ID, MVS_LOT_IDSER FROM TBLstkmove JOIN TBLligmove ON MVL_ID=MVS_MVL_ID "
            "WHERE MVL_CDL_IDLCT=%d AND MVL_SCM_ID=%d ORDER BY MVS_ID",
            {launch, consumption}));
    if (used.Count() == 0) return;
    for (int u = 0; u < used.Count(); ++u) {
      const int64_t child =
          used.Int(u, "MVS_LOT_IDSER") > 0 ? used.Int(u, "MVS_LOT_IDSER") : used.Int(u, "MVS_LOT_ID");
      LinkLots(produced, child);
      if (kit && child != 0 && produced != 0)
        QueryExec(Sql("UPDATE TBLlot SET LOT_LOT_IDKIT=%d WHERE LOT_ID=%d", {produced, child}));
    }
  }
}

void UpdateOFLotFromLaunch(int64_t OfLineId) {
  if (OfLineId == 0) return;
  const int64_t lotBit = ENUmettracab()->GetIntVal("LOT");
  TRows of(Sql("SELECT CDL_TRACAB FROM TBLligcomde WHERE CDL_ID=%d", {OfLineId}));
  if (of.Count() == 0 || (of.Int(0, "CDL_TRACAB") & lotBit) == 0) return;
  TRows launch(Sql("SELECT CDL_LOT_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND %s ORDER BY CDL_ID DESC",
                   {OfLineId, OFCountedLaunches()}));
  const int64_t lot = launch.Count() > 0 ? launch.Int(0, "CDL_LOT_ID") : 0;
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_LOT_ID=%d WHERE CDL_ID=%d", {lot, OfLineId}));
}

void UpdateOFLotsFromLaunches(const TSqlText& ExtraCondition) {
  TSqlText where = Sql("CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d AND (CDL_TRACAB & %d)<>0",
                       {ofkind::Header(), ENUtypappro()->GetIntVal("CPR"), ENUmettracab()->GetIntVal("LOT")});
  if (!ExtraCondition.Str().empty()) where += Sql(" AND (%s)", {ExtraCondition});
  TRows ofs(Sql("SELECT CDL_ID FROM TBLligcomde WHERE %s ORDER BY CDL_ID", {where}));
  std::vector<int64_t> ids;
  for (int i = 0; i < ofs.Count(); ++i) ids.push_back(ofs.Int(i, "CDL_ID"));
  for (int64_t id : ids) UpdateOFLotFromLaunch(id);
}
