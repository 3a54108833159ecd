// The validation of preparation lists of UCODlistvalid.h.
#include "MVProd/stock/UCODlistvalid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/MvTracking.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUtyparticle();

// A named namespace: the unit's helpers share a batch with other units'.
namespace listvalid {

TSqlText VSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}
using namespace stockrows;

void EnsureEdit(TKwCustomQuery& Q) {
  if (Q.State == dsBrowse) Q.Edit();
}
TSqlText Separator() {
  return TSqlText::Trusted(SqlStatementSeparator.empty() ? std::string(1, '\x01') : SqlStatementSeparator);
}
// Statements sent in one exchange, joined by the statement separator.
TSqlText Statements(const std::vector<TSqlText>& Items) {
  TSqlText out;
  for (size_t i = 0; i < Items.size(); ++i) out += (i == 0 ? TSqlText() : Separator()) + Items[i];
  return out;
}

// The working values of one validation.
struct TRun {
  int64_t LitId = 0, Code = 0, Origin = 0, MvlIdParent = 0, MvlId = 0, CdlId = 0, CdlId1 = 0, CdlId2 = 0,
          CdtId = 0, LocId = 0, Direction = 0, OrderKind = 0;
  bool NegativeLinks = false, Return = false, Remove = false, Consumption = false, Revalidation = false;
  std::string Prefix;
  bool RejectsToo = false;  // "OF_QTREB" "O": the rejects leave CDL_QTTMP
  std::map<int, int> AmountDecimals;  // by currency, read once per validation
  TKwCustomQuery* Head = nullptr;
  std::unique_ptr<TKwCustomQuery> MoveHeader, MoveLines, StockDetails;

  bool Is(const char* MovementCode) const { return Code == ScmCode(MovementCode); }
  bool From(const char* MovementCode) const { return Origin == ScmCode(MovementCode); }
  int64_t MvtId() const { return MoveHeader ? IntOf(*MoveHeader, "MVT_ID") : 0; }
  TKwCustomQuery& Line() { return *MoveLines; }
  // A new movement header for the order header CdtId, with the list's
  // code, the order kind and the code's prefix.
  void NewHeader(int64_t OrderHeaderId) {
    TKwCustomQuery order(nullptr);
    order.OpenQuery(VSql("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {OrderHeaderId}));
    CreateMoveHeader(0, 0, order.GetReccount() > 0 ? &order : nullptr, MoveHeader, Head, Code, OrderKind,
                     Prefix, "");
  }
  // An amount rounded to the currency's decimals.
  double RoundAmount(int Currency, double Value) {
    auto it = AmountDecimals.find(Currency);
    if (it == AmountDecimals.end()) {
      const std::string d = QueryValue("SELECT MON_ARRONMT FROM TBLmonnaie WHERE MON_ID=%d", {Currency});
      it = AmountDecimals.emplace(Currency, d.empty() ? NO_ROUNDING : static_cast<int>(StrToInt64Def(d, 0))).first;
    }
    return RoundNum(Value, it->second);
  }
  // Posts the current movement line with its envelope line and amounts.
  void PostLine();
};

void RecalcAmounts(TKwCustomQuery& MoveLine, TRun* Run) {
  TKwCustomQuery& m = MoveLine;
  EnsureEdit(m);
  const double qtPrix = RoundQtyUnit(static_cast<int>(IntOf(m, "MVL_UNI_IDCO")),
                                     static_cast<int>(IntOf(m, "MVL_UNI_IDPX")), FloatOf(m, "MVL_QTCOM"));
  PutFloat(m, "MVL_QTPRIX", qtPrix);
  PutFloat(m, "MVL_QTFAC", qtPrix);
  const int currency = static_cast<int>(IntOf(m, "MVL_MON_ID"));
  const double gross = qtPrix * FloatOf(m, "MVL_PXNET");
  const double ht = Run ? Run->RoundAmount(currency, gross) : RoundCurrency(currency, gross);
  PutFloat(m, "MVL_HTDEV", ht);
  PutFloat(m, "MVL_HTEUR", ConvMonnaieMt(currency, 0, ht));
}

void TRun::PostLine() {
  TKwCustomQuery& m = Line();
  EnsureEdit(m);
  PutInt(m, "MVL_CDL_IDENV", CdlId2);
  RecalcAmounts(m, this);
  PostOrAbort(m);
}

// The order line of a list line, with the columns the movement lines copy
// (read once for all the movement lines of the list line); null when none.
std::unique_ptr<TKwCustomQuery> OrderLineOf(int64_t CdlId) {
  auto q = std::make_unique<TKwCustomQuery>(nullptr);
  q->OpenQuery(VSql("SELECT TBLligcomde.*, LJ1.ART_UNI_IDV AS CDL_ART_UNIIDV, LJ1.ART_TYPE AS CDL_TYPEART FROM "
                    "TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID WHERE CDL_ID=%d",
                    {CdlId}));
  if (q->GetReccount() == 0) return nullptr;
  return q;
}

void ReservedQty(int64_t MvtId, int64_t CdlId);

bool IsPurchaseForOfOrAffair(int64_t ScmId, int64_t OfLineId, int64_t AffairId) {
  return ScmId == ScmCode("ACH_CDE") && (OfLineId != 0 || AffairId != 0);
}

// C8: the exit of a list line, one movement line and one decrement per
// group of temporary lines on one stock line (a transfer keeps one line).
void ExitLine(TRun& R, TKwCustomQuery& Lil, TKwCustomQuery* OrderLine, int Direction, int64_t ParentLot) {
  const bool transfer = R.Is("STA_TSTK");
  const int64_t lilId = IntOf(Lil, "LIL_ID"), cdlId = IntOf(Lil, "LIL_CDL_ID");
  TKwCustomQuery temps(nullptr);
  temps.OpenQuery(VSql("SELECT * FROM TBLstotemp WHERE STT_LIL_ID=%d ORDER BY STT_STK_ID, STT_TYPLIG, STT_ID",
                       {lilId}));
  int64_t groupStock = 0, groupLot = 0;
  // Taken: what the group's temporary lines took from its stock line; the
  // lines without one that come first (missing stock) add to the movement
  // line only, never to the stock line's decrement.
  double groupQty = 0, groupTaken = 0, groupWeight = 0, lineQty = 0, lineWeight = 0;
  auto closeGroup = [&]() {
    TKwCustomQuery& m = R.Line();
    EnsureEdit(m);
    PutFloat(m, "MVL_QTCOM", transfer ? lineQty : groupQty);
    PutFloat(m, "MVL_POIDS", transfer ? lineWeight : groupWeight);
    R.PostLine();
    if (groupStock == 0) return;
    QueryExec(VSql("UPDATE TBLstock SET STK_QTCOM=STK_QTCOM-%g WHERE STK_ID=%d", {groupTaken, groupStock}));
    AddLotLink(ParentLot, groupLot, groupTaken);
  };
  const int n = temps.GetReccount();
  for (int row = 1; row <= n; ++row) {
    temps.Go(row);
    const int64_t stock = IntOf(temps, "STT_STK_ID");
    const double qty = FloatOf(temps, "STT_QTCOM");
    const double detailQty = transfer ? -qty : qty;
    if (groupStock != 0 && stock == groupStock) {
      // A later temporary line of the group adds to its stock-detail row.
      CreateStkMoveFromTemp(R.StockDetails, temps, nullptr, R.Line(), false, detailQty, 0);
    } else {
      if (groupStock != 0) {
        closeGroup();
        groupQty = groupTaken = groupWeight = 0;
        if (!transfer) {
          CreateMoveLineFromOrderLine(cdlId, OrderLine, R.MoveLines, *R.MoveHeader, &Lil, &temps,
                                      FloatOf(Lil, "LIL_QTLIV"), 0, R.Code, R.MvlIdParent,
                                      IntOf(Lil, "LIL_TYPEART"), Direction, true, R.Consumption);
          lineQty = lineWeight = 0;
        }
      } else {
        CreateMoveLineFromOrderLine(cdlId, OrderLine, R.MoveLines, *R.MoveHeader, &Lil, &temps,
                                    FloatOf(Lil, "LIL_QTLIV"), 0, R.Code, R.MvlIdParent,
                                    IntOf(Lil, "LIL_TYPEART"), Direction, false, R.Consumption);
      }
      groupStock = stock;
      groupLot = IntOf(temps, "STT_LOT_ID");
      CreateStkMoveFromTemp(R.StockDetails, temps, nullptr, R.Line(), true, detailQty, 0);
    }
    groupQty += qty;
    if (stock != 0) groupTaken += qty;
    groupWeight += FloatOf(temps, "STT_POIDS");
    lineQty += qty;
    lineWeight += FloatOf(temps, "STT_POIDS");
  }
  closeGroup();
}

// C9: the entry of a list line: a stock-detail row per temporary line,
// merged into the article's stock line (bulk, by location) or a new one.
void EntryLine(TRun& R, TKwCustomQuery& Lil) {
  const int64_t lilId = IntOf(Lil, "LIL_ID"), artId = IntOf(Lil, "LIL_ART_ID");
  const int64_t tracking = IntOf(Lil, "LIL_TRACAB");
  TKwCustomQuery stock(nullptr), temps(nullptr), order(nullptr), article(nullptr);
  stock.OpenQuery("SELECT * FROM TBLstock WHERE STK_ID=0");
  temps.OpenQuery(VSql("SELECT * FROM TBLstotemp WHERE STT_LIL_ID=%d ORDER BY STT_ID", {lilId}));
  order.OpenQuery(VSql(
      "SELECT CDL_ID, CDL_UNI_IDCO, CDL_UNI_IDPX, CDL_PXNET, CDL_MON_ID, CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS, "
      "CDL_TIE_ID, CDL_SCM_ID, CDL_CDL_IDOF, CDL_ART_IDAFF FROM TBLligcomde WHERE CDL_ID=%d",
      {IntOf(Lil, "LIL_CDL_ID")}));
  article.OpenQuery(
      VSql("SELECT ART_ID, ART_UNI_IDV, ART_UNI_IDM, ART_METVAL FROM TBLarticle WHERE ART_ID=%d", {artId}));
  const bool hasOrder = order.GetReccount() > 0;
  const bool noStock = hasOrder && IsPurchaseForOfOrAffair(IntOf(order, "CDL_SCM_ID"),
                                                           IntOf(order, "CDL_CDL_IDOF"),
                                                           IntOf(order, "CDL_ART_IDAFF"));
  const bool averagePrice = IntOf(article, "ART_METVAL") == EnuVal(ENUmetval(), "PMP");
  const int orderUnit = hasOrder ? static_cast<int>(IntOf(order, "CDL_UNI_IDCO")) : 0;
  const int stockUnit = static_cast<int>(IntOf(article, "ART_UNI_IDM"));
  double weight = 0;
  const int n = temps.GetReccount();
  for (int row = 1; row <= n; ++row) {
    temps.Go(row);
    TKwCustomQuery& m = R.Line();
    weight += FloatOf(temps, "STT_POIDS");
    EnsureEdit(m);
    PutFloat(m, "MVL_POIDS", weight);
    PostOrAbort(m);
    const int64_t lot = IntOf(temps, "STT_LOT_ID");
    if (R.Is("STA_REC") && lot != 0)
      QueryExec(VSql("UPDATE TBLligcomde SET CDL_LOT_ID=%d WHERE CDL_ID=%d", {lot, IntOf(Lil, "LIL_CDL_ID")}));
    const double qty = FloatOf(temps, "STT_QTCOM");
    TKwCustomQuery& detail = CreateStkMoveFromTemp(R.StockDetails, temps, hasOrder ? &order : nullptr, m, true,
                                                   qty, IntOf(article, "ART_UNI_IDV"));
    if (!noStock) {
      int64_t merged = 0;
      if (tracking == EnuVal(ENUmettracab(), "VRAC"))
        merged = QueryInt64("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d AND STK_NOT_ID=%d ORDER BY STK_ID",
                            {artId, IntOf(Lil, "LIL_NOT_ID")});
      else if (tracking == EnuVal(ENUmettracab(), "LOC"))
        merged = QueryInt64(
            "SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d AND STK_NOT_ID=%d AND STK_LOC_ID=%d ORDER BY STK_ID",
            {artId, IntOf(Lil, "LIL_NOT_ID"), IntOf(temps, "STT_LOC_ID")});
      int64_t stockId;
      if (merged == 0) {
        CreateStockLineFromTemp(&stock, temps, Lil, m, detail, order, article, false);
        PostOrAbort(stock);
        stockId = IntOf(stock, "STK_ID");
        if (stockId == 0) stockId = static_cast<int64_t>(stock.LastPostID);
      } else {
        // A relative update, so that a concurrent post is never lost; the
        // average price keeps the old price when the quantities sum to 0.
        const double added = RoundQtyUnit(orderUnit, stockUnit, qty);
        if (averagePrice)
          QueryExec(VSql("UPDATE TBLstock SET STK_PRIX=CASE WHEN ABS(STK_QTCOM+%0:g)<1E-9 THEN STK_PRIX ELSE "
                         "(STK_PRIX*STK_QTCOM+%1:g*%0:g)/(STK_QTCOM+%0:g) END, STK_QTCOM=STK_QTCOM+%0:g "
                         "WHERE STK_ID=%2:d",
                         {added, FloatOf(detail, "MVS_PRIX"), merged}));
        else
          QueryExec(VSql("UPDATE TBLstock SET STK_QTCOM=STK_QTCOM+%g WHERE STK_ID=%d", {added, merged}));
        stockId = merged;
      }
      EnsureEdit(detail);
      PutInt(detail, "MVS_STK_ID", stockId);
      PostOrAbort(detail);
    }
    if (R.Is("SOF_REC")) SetLotExpiryFromList(R.LitId, artId, lot, IntOf(temps, "STT_LOT_IDSER"));
    const int64_t serial = IntOf(temps, "STT_LOT_IDSER"), level = IntOf(temps, "STT_NIVCOLI");
    if (serial > 0 && level > 0) AddLotLink(serial, level, 1);
  }
}

// C10: what comes back from the sub-contractor's depot in other articles.
void SubcontractReturnComponents(TRun& R, TKwCustomQuery& Lil) {
  const int64_t lilId = IntOf(Lil, "LIL_ID");
  TKwCustomQuery temps(nullptr), order(nullptr), stock(nullptr);
  temps.OpenQuery(VSql("SELECT * FROM TBLstotemp WHERE STT_LIL_ID=%d AND STT_ART_ID<>%d AND STT_QTCOM<>0 ORDER "
                       "BY STT_ID",
                       {lilId, IntOf(Lil, "LIL_ART_ID")}));
  const int n = temps.GetReccount();
  if (n == 0) return;
  order.OpenQuery(VSql(
      "SELECT CDL_ID, CDL_UNI_IDCO, CDL_UNI_IDPX, CDL_PXNET, CDL_MON_ID, CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS, "
      "CDL_TIE_ID, CDL_SCM_ID, CDL_CDL_IDOF, CDL_ART_IDAFF FROM TBLligcomde WHERE CDL_ID=%d",
      {IntOf(Lil, "LIL_CDL_ID")}));
  stock.OpenQuery("SELECT * FROM TBLstock WHERE STK_ID=0");
  std::unique_ptr<TKwCustomQuery> lines;
  for (int row = 1; row <= n; ++row) {
    temps.Go(row);
    const int64_t art = IntOf(temps, "STT_ART_ID");
    const double qty = FloatOf(temps, "STT_QTCOM");
    TKwCustomQuery& m = CreateMoveLineFromOrderLine(IntOf(Lil, "LIL_CDL_ID"), nullptr, lines, *R.MoveHeader, &Lil,
                                                    nullptr, -qty, 0, R.Code, R.MvlIdParent,
                                                    IntOf(Lil, "LIL_TYPEART"), static_cast<int>(R.Direction),
                                                    true, false);
    m.Edit();
    PutInt(m, "MVL_ART_ID", art);
    m.Field("MVL_DESI")->SetAsString(QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {art}));
    PutInt(m, "MVL_CDL_IDENV", R.CdlId2);
    PostOrAbort(m);
    TKwCustomQuery article(nullptr);
    article.OpenQuery(
        VSql("SELECT ART_ID, ART_UNI_IDV, ART_UNI_IDM, ART_METVAL FROM TBLarticle WHERE ART_ID=%d", {art}));
    TKwCustomQuery& detail = CreateStkMoveFromTemp(R.StockDetails, temps, order.GetReccount() > 0 ? &order : nullptr,
                                                   m, true, qty, IntOf(article, "ART_UNI_IDV"));
    const int64_t found =
        QueryInt64("SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d AND STK_NOT_ID=%d AND STK_LOC_ID=%d ORDER BY "
                   "STK_ID",
                   {art, IntOf(Lil, "LIL_NOT_ID"), IntOf(temps, "STT_LOC_ID")});
    if (found == 0) {
      CreateStockLineFromTemp(&stock, temps, Lil, m, detail, order, article, false);
      PostOrAbort(stock);
    } else {
      const double added = RoundQtyUnit(static_cast<int>(IntOf(temps, "STT_UNI_ID")),
                                        static_cast<int>(IntOf(article, "ART_UNI_IDM")), qty);
      QueryExec(VSql("UPDATE TBLstock SET STK_QTCOM=STK_QTCOM+%g WHERE STK_ID=%d", {added, found}));
    }
  }
}

// E3: the quality record of a list line with rejects.
void LinkQualityRecordToMove(TRun& R, TKwCustomQuery& Lil, int64_t FirstMoveLine) {
  const int64_t lilId = IntOf(Lil, "LIL_ID");
  const int64_t qua = QueryInt64("SELECT QUA_ID FROM TBLqualite WHERE QUA_LIL_ID=%d ORDER BY QUA_ID", {lilId});
  if (qua == 0) return;
  const int64_t tracking = IntOf(Lil, "LIL_TRACAB");
  const int64_t lotBits = EnuVal(ENUmettracab(), "LOT") | EnuVal(ENUmettracab(), "SERIE");
  TSqlText set = VSql("QUA_MVL_ID=%d, QUA_TIE_ID=%d", {FirstMoveLine, IntOf(R.Line(), "MVL_TIE_IDCDE")});
  if ((tracking & lotBits) != 0)
    set += VSql(", QUA_LOT_ID=%d",
                {QueryInt64("SELECT STT_LOT_ID FROM TBLstotemp WHERE STT_LIL_ID=%d ORDER BY STT_STK_ID LIMIT 1",
                            {lilId})});
  QueryExec(VSql("UPDATE TBLqualite SET %s WHERE QUA_ID=%d", {set, qua}));
}

// C12: the quantities and state of the order line (and of the OF line of
// an OF reception), one exchange per line.
void UpdateOrderLine(TRun& R, TKwCustomQuery& Lil, bool ComponentPurchase, bool Breakdown) {
  const int64_t cdl = IntOf(R.Line(), "MVL_CDL_ID");
  const double delivered = FloatOf(Lil, "LIL_QTLIV"), rejected = FloatOf(Lil, "LIL_QTREB");
  const bool reception = R.Is("SOF_REC");
  auto statements = [&](int64_t Target) {
    TSqlText s;
    if (R.Return || R.Is("SOF_ACE"))
      s = VSql("UPDATE TBLligcomde SET CDL_QTRET=CDL_QTRET+%g", {delivered});
    else if (R.NegativeLinks)
      s = VSql("UPDATE TBLligcomde SET CDL_QTRET=CDL_QTRET+%g, CDL_QTREB=CDL_QTREB+%g", {delivered, rejected});
    else if (R.RejectsToo)
      s = VSql("UPDATE TBLligcomde SET CDL_QTLIV=CDL_QTLIV+%0:g, CDL_QTREB=CDL_QTREB+%1:g, CDL_QTTMP=CDL_QTTMP-%1:g",
               {delivered, rejected});
    else
      s = VSql("UPDATE TBLligcomde SET CDL_QTLIV=CDL_QTLIV+%g, CDL_QTREB=CDL_QTREB+%g", {delivered, rejected});
    s += VSql(" WHERE CDL_ID=%d", {Target});
    if (reception && !R.NegativeLinks) {
      const int64_t stateTarget = ComponentPurchase ? IntOf(R.Line(), "MVL_CDL_IDOF") : Target;
      s += Separator() +
           VSql("UPDATE TBLligcomde SET CDL_ETATOF=CASE WHEN CDL_QTLIV-CDL_QTRET>=CDL_QTCOM-CDL_QTREB THEN %d ELSE "
                "%d END WHERE CDL_ID=%d",
                {EnuVal(ENUetatligof(), "T"), EnuVal(ENUetatligof(), "R"), stateTarget});
    } else if (!reception) {
      s += Separator() +
           VSql("UPDATE TBLligcomde SET CDL_ETAT=CASE WHEN CDL_QTCOM>0 AND CDL_QTLIV-CDL_QTRET>=CDL_QTCOM THEN %d "
                "ELSE %d END WHERE CDL_ID=%d",
                {EnuVal(ENUetatligcd(), "SOL"), EnuVal(ENUetatligcd(), "FER"), Target});
    }
    return s;
  };
  QueryExec(statements(cdl));
  if (R.Is("SOF_ACE")) {
    auto back = QueryExec(VSql("SELECT STT_CDL_ID, STT_QTCOM FROM TBLstotemp WHERE STT_LIL_ID=%d AND STT_TYPLIG=%s",
                               {IntOf(Lil, "LIL_ID"), "D"}));
    std::vector<TSqlText> updates;
    for (int r = 0; r < back->RowCount; ++r)
      updates.push_back(VSql("UPDATE TBLligcomde SET CDL_QTRET=CDL_QTRET-%g WHERE CDL_ID=%d",
                             {static_cast<double>(StrToFloatDef(back->GetValues(1, r), 0)), StrToInt64Def(back->GetValues(0, r), 0)}));
    if (!updates.empty()) QueryExec(Statements(updates));
  }
  if (reception && !R.NegativeLinks && (!ComponentPurchase || Breakdown)) {
    const int64_t of = QueryInt64("SELECT CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_ID=%d", {cdl});
    if (of != 0) QueryExec(statements(of));
  }
}

// C: the first validation; the movement's id as text, empty when no line
// moves anything.
std::string FirstValidation(TRun& R) {
  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(VSql(
      "SELECT TBLliglistpre.*, LJ1.CDL_DESI AS LIL_CDL_DESI, LJ1.CDL_FIC_ID AS LIL_FIC_ID, LJ1.CDL_SCM_ID AS "
      "LIL_SCM_ID, LJ1.CDL_ART_IDAFF AS LIL_ART_IDAFF, LJ1.CDL_CDL_IDOF AS LIL_CDL_IDOF2, LJ1.CDL_QTCOM AS "
      "LIL_CDL_QTCOM, LJ1.CDL_QTLIV AS LIL_CDL_QTLIV, LJ1.CDL_UNI_IDCO AS LIL_UNI_IDCO, LJ1.CDL_UNI_IDPX AS "
      "LIL_UNI_IDPX, LJ1.CDL_PXNET AS LIL_PXNET, LJ1.CDL_ARM_ID AS LIL_ARM_ID, LJ1.CDL_NOL_IDAFF AS LIL_NOL_IDAFF, "
      "LJ1.CDL_MON_ID AS LIL_MON_ID, LJ2.ART_DESI1 AS LIL_ART_DESI1, LJ2.ART_UNI_IDV AS LIL_ART_UNIIDV, "
      "LJ2.ART_TAX_IDTVA AS LIL_ART_TAXIDTVA, LJ2.ART_TAX_IDTPF AS LIL_ART_TAXIDTPF, LJ2.ART_FIC_ID AS "
      "LIL_ARTFICID, LJ3.CDL_LOT_ID AS LIL_LOT_IDP, LJ1.CDL_TYPAPPRO AS LIL_TYPAPPRO, LJ1.CDL_SOC_ID AS LIL_SOCID "
      "FROM TBLliglistpre LEFT JOIN TBLligcomde AS LJ1 ON LIL_CDL_ID=LJ1.CDL_ID LEFT JOIN TBLarticle AS LJ2 ON "
      "LIL_ART_ID=LJ2.ART_ID LEFT JOIN TBLtetlistpre AS LIT ON LIT.LIT_ID=LIL_LIT_ID LEFT JOIN TBLligcomde AS "
      "LJ3 ON LJ3.CDL_ID=LIT.LIT_CDL_ID WHERE LIL_LIT_ID=%d AND LIL_QTLIV<>0 AND LIL_TYPEART<>%d ORDER BY "
      "LIL_CDT_ID, LIL_ID",
      {R.LitId, EnuVal(ENUtyparticle(), "PRE")}));
  const int n = lines.GetReccount();
  if (n == 0) return "";
  lines.Go(1);
  const bool breakdown =
      QueryInt64("SELECT CDL_TYPAPPRO FROM TBLligcomde WHERE CDL_ID=%d", {IntOf(lines, "LIL_CDL_IDOF")}) ==
      EnuVal(ENUtypappro(), "DEC");
  R.NewHeader(IntOf(lines, "LIL_CDT_ID"));
  R.StockDetails = std::make_unique<TKwCustomQuery>(nullptr);
  R.StockDetails->OpenQuery("SELECT * FROM TBLstkmove WHERE MVS_ID=0");
  R.MoveLines = std::make_unique<TKwCustomQuery>(nullptr);
  R.MoveLines->OpenQuery(VSql("SELECT * FROM TBLligmove WHERE MVL_MVT_ID=%d", {R.MvtId()}));

  for (int row = 1; row <= n; ++row) {
    lines.Go(row);
    TKwCustomQuery& lil = lines;
    int direction = static_cast<int>(R.Direction);
    if (IsPurchaseForOfOrAffair(IntOf(lil, "LIL_SCM_ID"), IntOf(lil, "LIL_CDL_IDOF"), IntOf(lil, "LIL_ART_IDAFF")))
      direction = -direction;
    const bool componentPurchase =
        R.Is("SOF_REC") && IntOf(lil, "LIL_TYPAPPRO") == EnuVal(ENUtypappro(), "CPR");
    // C6: the line's first movement line.
    const std::unique_ptr<TKwCustomQuery> orderLine = OrderLineOf(IntOf(lil, "LIL_CDL_ID"));
    CreateMoveLineFromOrderLine(IntOf(lil, "LIL_CDL_ID"), orderLine.get(), R.MoveLines, *R.MoveHeader, &lil, nullptr,
                                FloatOf(lil, "LIL_QTLIV"), FloatOf(lil, "LIL_QTREB"), R.Code, R.MvlIdParent,
                                IntOf(lil, "LIL_TYPEART"), direction, true, false);
    const int64_t firstMoveLine = IntOf(R.Line(), "MVL_ID");
    const bool tracked = IntOf(lil, "LIL_TRACAB") != 0;
    // An exit fills and posts this line again from its first group.
    if (!tracked || direction != -1) R.PostLine();
    // C7 to C9: the stock.
    if (tracked) {
      const int64_t parentLot = IntOf(lil, "LIL_LOT_IDP");
      if (direction == -1) {
        ExitLine(R, lil, orderLine.get(), direction, parentLot);
        if (R.Is("STA_TSTK")) {
          direction = 1;
          const int64_t target =
              QueryInt64("SELECT CDT_LOC_ID2 FROM TBLtetcomde WHERE CDT_ID=%d", {IntOf(lil, "LIL_CDT_ID")});
          R.LocId = target;
          if (target > 0)
            QueryExec(VSql("UPDATE TBLstotemp SET STT_LOC_ID=%d WHERE STT_LIL_ID=%d", {target, IntOf(lil, "LIL_ID")}));
          else
            QueryExec(VSql("UPDATE TBLstotemp SET STT_LOC_ID=COALESCE((SELECT RGE_LOC_IDEN FROM TBLarticle JOIN "
                           "TBLreggest ON RGE_ID=ART_RGE_ID WHERE ART_ID=STT_ART_ID), 0) WHERE STT_LIL_ID=%d",
                           {IntOf(lil, "LIL_ID")}));
          EntryLine(R, lil);
        }
      } else if (direction == 1) {
        EntryLine(R, lil);
      }
      if (R.Is("SOF_ACE")) SubcontractReturnComponents(R, lil);
    }
    // C11.
    // The movement's lines all carry the list's code: only consumptions
    // and receptions of an OF have reservations.
    if (R.Is("SOF_CSTK") || R.Is("SOF_REC")) ReservedQty(R.MvtId(), IntOf(lil, "LIL_CDL_ID"));
    if (direction == 1 && FloatOf(lil, "LIL_QTREB") != 0) LinkQualityRecordToMove(R, lil, firstMoveLine);
    UpdateOrderLine(R, lil, componentPurchase, breakdown);
  }
  QueryExec(VSql("UPDATE TBLtetlistpre SET LIT_MVT_ID=%d WHERE LIT_ID=%d", {R.MvtId(), R.LitId}));
  // The picks are in the movement now: left behind they would still hold
  // their stock lines for every later pick.
  QueryExec(VSql("DELETE FROM TBLstotemp WHERE STT_LIT_ID=%d", {R.LitId}));
  return IntToStr(R.MvtId());
}

// The validation by differences: the movement ids joined by "|".
std::string RevalidatePrepList(TRun& R) {
  TKwCustomQuery lines(nullptr);
  // The article's columns serve the service lines' movement lines.
  lines.OpenQuery(VSql(
      "SELECT TBLliglistpre.*, LJ1.CDL_CDL_IDOF AS LIL_CDL_IDOF2, LJ1.CDL_QTCOM AS LIL_CDL_QTCOM, LJ3.CDL_LOT_ID AS "
      "LIL_LOT_IDP, LJ2.ART_DESI1 AS LIL_ART_DESI1, LJ2.ART_UNI_IDV AS LIL_ART_UNIIDV, LJ2.ART_TAX_IDTVA AS "
      "LIL_ART_TAXIDTVA, LJ2.ART_TAX_IDTPF AS LIL_ART_TAXIDTPF, LJ2.ART_FIC_ID AS LIL_ARTFICID FROM TBLliglistpre "
      "LEFT JOIN TBLligcomde AS LJ1 ON LIL_CDL_ID=LJ1.CDL_ID LEFT JOIN TBLarticle AS LJ2 ON LIL_ART_ID=LJ2.ART_ID "
      "LEFT JOIN TBLtetlistpre AS LIT ON LIT.LIT_ID=LIL_LIT_ID LEFT JOIN TBLligcomde AS LJ3 ON "
      "LJ3.CDL_ID=LIT.LIT_CDL_ID WHERE LIL_LIT_ID=%d ORDER BY LIL_ID",
      {R.LitId}));
  const int n = lines.GetReccount();
  if (n == 0) return "";
  lines.Go(1);
  R.NewHeader(IntOf(lines, "LIL_CDT_ID"));
  std::string result = IntToStr(R.MvtId());
  R.MoveLines = std::make_unique<TKwCustomQuery>(nullptr);
  R.MoveLines->OpenQuery("SELECT * FROM TBLligmove WHERE MVL_ID=0");
  const int direction = static_cast<int>(R.Direction);
  for (int row = 1; row <= n; ++row) {
    lines.Go(row);
    TKwCustomQuery& lil = lines;
    const int64_t cdl = IntOf(lil, "LIL_CDL_ID");
    double remaining = QueryFloat("SELECT CDL_QTCOM-CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {cdl});
    const std::unique_ptr<TKwCustomQuery> orderLine = OrderLineOf(cdl);
    if (IntOf(lil, "LIL_TRACAB") == 0) {
      const double diff = FloatOf(lil, "LIL_QTLIV") - FloatOf(lil, "LIL_QTOLD");
      CreateMoveLineFromOrderLine(cdl, orderLine.get(), R.MoveLines, *R.MoveHeader, &lil, nullptr, diff,
                                  FloatOf(lil, "LIL_QTREB"), R.Code, R.MvlIdParent, IntOf(lil, "LIL_TYPEART"),
                                  direction, true, false);
      R.PostLine();
      AddOrderLineDelivered(cdl, diff);
      continue;
    }
    TKwCustomQuery temps(nullptr);
    temps.OpenQuery(VSql(
        "SELECT CASE WHEN STT_FLAG=2 OR STT_QTCOM=0 OR STT_QTCOM-STT_QTOLD<0 THEN %s ELSE %s END AS STT_CLASSE, "
        "TBLstotemp.* FROM TBLstotemp WHERE STT_LIL_ID=%d ORDER BY CASE WHEN STT_FLAG=2 OR STT_QTCOM=0 OR "
        "STT_QTCOM-STT_QTOLD<0 THEN 1 ELSE 2 END, STT_ID",
        {"ENT", "SOR", IntOf(lil, "LIL_ID")}));
    const int count = temps.GetReccount();
    std::string reference;
    for (int t = 1; t <= count; ++t) {
      temps.Go(t);
      const std::string cls = TextOf(temps, "STT_CLASSE");
      if (t == 1) reference = cls;
      if (cls != reference) {
        R.NewHeader(IntOf(lil, "LIL_CDT_ID"));
        result += "|" + IntToStr(R.MvtId());
        reference = cls;
      }
      const bool removed = IntOf(temps, "STT_FLAG") == 2;
      const double old = FloatOf(temps, "STT_QTOLD");
      const double now = removed ? 0.0 : FloatOf(temps, "STT_QTCOM");
      if (now == old) continue;
      const double diff = (removed || now == 0) ? -old : now - old;
      TKwCustomQuery& m =
          CreateMoveLineFromOrderLine(cdl, orderLine.get(), R.MoveLines, *R.MoveHeader, &lil, &temps, diff, 0, R.Code,
                                      R.MvlIdParent, IntOf(lil, "LIL_TYPEART"), direction, true, false);
      EnsureEdit(m);
      PutInt(m, "MVL_CDL_IDENV", R.CdlId2);
      RecalcAmounts(m, &R);
      const double q = FloatOf(m, "MVL_QTCOM");
      const double reserved =
          q < 0 ? std::max(0.0, std::min(remaining - q, -q)) : -std::max(0.0, std::min(remaining, q));
      PutFloat(m, "MVL_QTRES", reserved);
      PostOrAbort(m);
      std::unique_ptr<TKwCustomQuery> details = std::make_unique<TKwCustomQuery>(nullptr);
      details->OpenQuery(VSql("SELECT * FROM TBLstkmove WHERE MVS_ID=%d", {IntOf(temps, "STT_MVS_ID")}));
      CreateStkMoveFromTemp(details, temps, nullptr, m, true, diff, 0);
      remaining += reserved;
      const int64_t stk = IntOf(temps, "STT_STK_ID");
      if (stk != 0)
        QueryExec(VSql("UPDATE TBLstock SET STK_QTCOM=STK_QTCOM+%g, STK_LIT_ID=0 WHERE STK_ID=%d",
                       {direction == -1 ? -diff : diff, stk}));
      AddOrderLineDelivered(cdl, diff);
    }
  }
  // What is moved now is the list's new starting point: a later validation
  // records only what changes after this one.
  QueryExec(VSql("UPDATE TBLstotemp SET STT_QTOLD=CASE WHEN STT_FLAG=2 THEN 0 ELSE STT_QTCOM END, STT_QTCOM=CASE WHEN "
                 "STT_FLAG=2 THEN 0 ELSE STT_QTCOM END WHERE STT_LIT_ID=%d",
                 {R.LitId}) +
            Separator() + VSql("UPDATE TBLliglistpre SET LIL_QTOLD=LIL_QTLIV WHERE LIL_LIT_ID=%d", {R.LitId}));
  return result;
}

std::vector<int64_t> SplitIds(const std::string& Ids) {
  std::vector<int64_t> out;
  size_t start = 0;
  while (start <= Ids.size()) {
    size_t end = Ids.find('|', start);
    if (end == std::string::npos) end = Ids.size();
    out.push_back(StrToInt64Def(Trim(Ids.substr(start, end - start)), 0));
    start = end + 1;
  }
  return out;
}

// D: the follow-up of the list's code.
void FollowUp(TRun& R, const std::string& Ids) {
  TMvStockServices& services = StockServices();
  // The partner hears of movements only while the link is on.
  const bool exports = MvLinkActive && services.MvExportMovement;
  if ((R.Is("SOF_REC") || R.Revalidation) && services.CalcOFRealCost)
    services.CalcOFRealCost(R.CdlId1, R.CdlId, "");
  if (!Ids.empty() && R.Is("SOF_REC")) {
    if (services.UpdateOFState) services.UpdateOFState(R.CdlId1);
    if (services.LinkKitLots) {
      std::vector<TSqlText> ids;
      for (const int64_t id : SplitIds(Ids)) ids.push_back(SqlNumber(id));
      auto moves = QueryExec(VSql("SELECT MVL_ID FROM TBLligmove WHERE MVL_MVT_ID IN (%s) ORDER BY MVL_ID",
                                  {SqlJoin(ids, ",")}));
      for (int r = 0; r < moves->RowCount; ++r) services.LinkKitLots(StrToInt64Def(moves->GetValues(0, r), 0));
    }
  }
  if (!Ids.empty()) {
    for (const int64_t id : SplitIds(Ids)) {
      if (exports) services.MvExportMovement(id, R.Code);
      if (R.From("STE_CDE") && R.Is("STA_TSTK")) {
        const int64_t copy = DuplicateMovementToLocation(id, R.LocId);
        if (copy > 0 && exports) services.MvExportMovement(copy, R.Code);
      }
    }
    if (R.From("SOF_REC")) {
      if (MvLinkActive && services.MvMapOFFields) services.MvMapOFFields("OFR", R.CdlId1, "CREAT");
      if (R.Is("SOF_REC"))
        QueryExec(VSql("UPDATE TBLligcomde SET CDL_NBRCT=CDL_NBRCT+1 WHERE CDL_ID=%d", {R.CdlId1}));
    }
    if (R.From("STE_CDE")) UpdateOrderHeaderState(IntToStr(R.CdtId), ScmCode("STE_CDE"));
  }
  if (R.Remove) DeletePrepListLines(R.LitId, "", false, false, false);
}

void RecalcMoveLineAmountsOf(TKwCustomQuery& MoveLine) { RecalcAmounts(MoveLine, nullptr); }

void SetMoveLinesReservedQtyOf(int64_t MvtId, int64_t LilId) {
  ReservedQty(MvtId, QueryInt64("SELECT LIL_CDL_ID FROM TBLliglistpre WHERE LIL_ID=%d", {LilId}));
}

void ReservedQty(int64_t MvtId, int64_t CdlId) {
  const int64_t cdl = CdlId;
  auto rows = QueryExec(VSql(
      "SELECT MVL_ID, MVL_QTCOM, CDL_QTCOM-CDL_QTLIV AS CDL_QTRESTANT, CDL_QTCOM FROM TBLligmove LEFT JOIN "
      "TBLligcomde ON CDL_ID=MVL_CDL_ID WHERE MVL_MVT_ID=%d AND MVL_SCM_ID IN (%d,%d) AND MVL_CDL_ID=%d ORDER BY "
      "MVL_ID",
      {MvtId, ScmCode("SOF_CSTK"), ScmCode("SOF_REC"), cdl}));
  if (rows->RowCount == 0) return;
  double remaining = static_cast<double>(StrToFloatDef(rows->GetValues(2, 0), 0));
  std::vector<TSqlText> updates;
  for (int r = 0; r < rows->RowCount; ++r) {
    const double q = static_cast<double>(StrToFloatDef(rows->GetValues(1, r), 0));
    double reserved = 0;
    if (q > 0) {
      reserved = -std::min(q, std::max(remaining, 0.0));
    } else if (q < 0) {
      const double sum = QueryFloat("SELECT SUM(MVL_QTCOM) FROM TBLligmove WHERE MVL_CDL_ID=%d", {cdl}) -
                         static_cast<double>(StrToFloatDef(rows->GetValues(3, r), 0));
      reserved = sum > 0 ? sum : 0;
    }
    remaining -= q;
    updates.push_back(VSql("UPDATE TBLligmove SET MVL_QTRES=%g WHERE MVL_ID=%d",
                           {reserved, StrToInt64Def(rows->GetValues(0, r), 0)}));
  }
  QueryExec(Statements(updates));
}

void AddOrderLineDeliveredTo(int64_t CdlId, double Qty) {
  QueryExec(VSql("UPDATE TBLligcomde SET CDL_QTLIV=CDL_QTLIV+%g WHERE CDL_ID=%d", {Qty, CdlId}) + Separator() +
            VSql("UPDATE TBLligcomde SET CDL_ETAT=CASE WHEN CDL_QTLIV-CDL_QTREB>=CDL_QTCOM THEN %d ELSE %d END "
                 "WHERE CDL_ID=%d",
                 {EnuVal(ENUetatligcd(), "SOL"), EnuVal(ENUetatligcd(), "FER"), CdlId}));
}

// The lines that still hold no tracking: a line whose article has one
// since takes it (and its order line too); a stock-managed article at 0,
// or such a line to move with no stock picked for it, refuses the list
// before anything is written.
void RefuseUntrackedLines(int64_t LitId, bool Revalidation) {
  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(VSql(
      "SELECT LIL_ID, LIL_CDL_ID, LIL_ART_ID, LIL_TRACAB, LIL_QTLIV, LIL_QTOLD, LJ1.ART_CODE AS LIL_ART_CODE, "
      "(SELECT COUNT(*) FROM TBLstotemp WHERE STT_LIL_ID=LIL_ID) AS LIL_NBSTT FROM TBLliglistpre LEFT JOIN "
      "TBLarticle AS LJ1 ON LJ1.ART_ID=LIL_ART_ID WHERE LIL_LIT_ID=%d AND LIL_TYPEART<>%d ORDER BY LIL_ID",
      {LitId, EnuVal(ENUtyparticle(), "PRE")}));
  const int n = lines.GetReccount();
  for (int row = 1; row <= n; ++row) {
    lines.Go(row);
    const int64_t own = IntOf(lines, "LIL_TRACAB");
    const int64_t tracking = PostingTracking(IntOf(lines, "LIL_ART_ID"), own);
    if (tracking != own)
      QueryExec(VSql("UPDATE TBLliglistpre SET LIL_TRACAB=%0:d WHERE LIL_ID=%1:d", {tracking, IntOf(lines, "LIL_ID")}) +
                Separator() +
                VSql("UPDATE TBLligcomde SET CDL_TRACAB=%0:d WHERE CDL_ID=%1:d AND CDL_TRACAB=0",
                     {tracking, IntOf(lines, "LIL_CDL_ID")}));
    // Mended here, the line was built untracked: no stock was picked for it.
    // What the line moves: its quantity, or what changed for a validation
    // by differences.
    const double moved = FloatOf(lines, "LIL_QTLIV") - (Revalidation ? FloatOf(lines, "LIL_QTOLD") : 0.0);
    if (tracking != own && std::fabs(moved) > 1E-9 && IntOf(lines, "LIL_NBSTT") == 0)
      MsgAbort(Format("Article %s : aucune ligne de stock n'est affectée à la quantité %g (\"Affectation\" ou "
                      "\"+\").\r\nRien n'a été enregistré.",
                      {Trim(TextOf(lines, "LIL_ART_CODE")), FloatOf(lines, "LIL_QTLIV")}));
  }
}

void Validate(int64_t LitId) {
  TKwCustomQuery head(nullptr);
  head.OpenQuery(VSql(
      "SELECT TBLtetlistpre.*, SCM.SCM_SENS AS LIT_SCM_SENS, SCM.SCM_MVTPFX AS LIT_SCM_MVTPFX, SCM.SCM_RETOUR AS "
      "LIT_SCM_RETOUR FROM TBLtetlistpre LEFT JOIN TBLsyscodmov AS SCM ON SCM.SCM_ID=LIT_SCM_ID WHERE LIT_ID=%d",
      {LitId}));
  if (head.GetReccount() == 0) return;
  TRun r;
  r.LitId = LitId;
  r.Head = &head;
  r.Code = IntOf(head, "LIT_SCM_ID");
  r.Origin = IntOf(head, "LIT_SCM_IDFROM");
  r.MvlIdParent = IntOf(head, "LIT_MVL_IDPAR");
  r.MvlId = IntOf(head, "LIT_MVL_ID");
  r.CdlId = IntOf(head, "LIT_CDL_ID");
  r.CdlId1 = IntOf(head, "LIT_CDL_ID1");
  r.CdlId2 = IntOf(head, "LIT_CDL_ID2");
  r.CdtId = IntOf(head, "LIT_CDT_ID");
  r.LocId = IntOf(head, "LIT_LOC_ID");
  r.Direction = IntOf(head, "LIT_SCM_SENS");
  r.Prefix = Trim(TextOf(head, "LIT_SCM_MVTPFX"));
  r.NegativeLinks = FlagOf(head, "LIT_LIENNEG");
  r.Return = FlagOf(head, "LIT_SCM_RETOUR");
  r.Remove = FlagOf(head, "LIT_ASUPPR");
  r.Consumption = r.Is("SOF_CSTK") || r.Is("STA_TSTK");
  r.Revalidation = r.MvlId != 0 || PAR_B["M_CONSOOFTSK"];
  r.OrderKind = r.Consumption ? EnuVal(ENUtypcde(), "COF") : 0;
  r.RejectsToo = GetParamSoc("OF_QTREB", "N") == "O";

  // Before the validation's own transaction: a mended line keeps its
  // tracking when the list is refused, for the stock to be picked.
  RefuseUntrackedLines(LitId, r.Revalidation);
  TKwTransaction transaction(*FDesignSession);
  std::string ids;
  if (r.Revalidation) {
    ids = RevalidatePrepList(r);
  } else {
    ids = FirstValidation(r);
    // No line to move: the validation is done, and its level of the
    // caller's transaction ends with it (a rollback would end the caller's).
    if (ids.empty()) {
      transaction.Commit();
      return;
    }
  }
  FollowUp(r, ids);
  transaction.Commit();
}

}  // namespace listvalid

void RecalcMoveLineAmounts(TKwCustomQuery& MoveLine) { listvalid::RecalcMoveLineAmountsOf(MoveLine); }
void SetMoveLinesReservedQty(int64_t MvtId, int64_t LilId) { listvalid::SetMoveLinesReservedQtyOf(MvtId, LilId); }
void AddOrderLineDelivered(int64_t CdlId, double Qty) { listvalid::AddOrderLineDeliveredTo(CdlId, Qty); }
void ValidatePrepList(int64_t LitId) { listvalid::Validate(LitId); }

namespace {

struct TListValidRegistrar {
  TListValidRegistrar() {
    OrderServices().ValidatePrepList.Fill(ValidatePrepList);
    OrderServices().DeletePrepListLines.Fill(DeletePrepListLines);
  }
} ListValidRegistrar;

}  // namespace
