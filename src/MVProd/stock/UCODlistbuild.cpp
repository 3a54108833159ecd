// The list builder and the movement record builders of UCODlistbuild.h.
#include "MVProd/stock/UCODlistbuild.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODgp.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "MVProd/stock/MvTracking.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUlottype();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUmetdestock();
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyparticle();

namespace {

TSqlText BSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

using namespace stockrows;

// A new token row ("STJ") for a stock line.
int64_t NewStockToken() {
  return JetonSys("STJ");
}

// The header values the builder works with, read once.
struct TListHeader {
  int64_t Id, Code, Origin, CdtId, CdlId, CdlId1, CdlId2, MvlId, OflId, LocId, Direction;
  double Called, Rejected, RefOrdered;
  bool Return, NegativeLinks;
  int64_t RefSupply;
  std::string Filter;
};

// Step 2: the lines' movement codes the list takes; empty for any.
TSqlText MovementFilter(const std::string& Codes) {
  std::vector<TSqlText> ids;
  size_t start = 0;
  while (start <= Codes.size()) {
    size_t end = Codes.find(';', start);
    if (end == std::string::npos) end = Codes.size();
    const std::string piece = Trim(Codes.substr(start, end - start));
    if (!piece.empty()) ids.push_back(SqlNumber(PAR_I[piece]));
    start = end + 1;
  }
  if (ids.empty()) return TSqlText();
  return BSql(" AND CDL_SCM_ID IN (%s)", {SqlJoin(ids, ",")});
}

// Step 3: the conditions of the document lines by the list's code and
// origin, each beginning with " AND ". Filter is emptied for ATE_TRI.
TSqlText Conditions(const TListHeader& H, TSqlText& Filter) {
  const int64_t sol = EnuVal(ENUetatligcd(), "SOL");
  const int64_t cpr = EnuVal(ENUtypappro(), "CPR");
  if (H.Code == ScmCode("SOF_REC")) {
    // AND binds before OR: the filter that follows applies to the
    // co-products' operand only, as the list's code wants.
    if (H.RefSupply == EnuVal(ENUtypappro(), "DEC"))
      return BSql(" AND (CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND CDL_TYPAPPRO=%d)",
                  {H.CdlId1, ScmCode("SOF_TET"), cpr});
    return BSql(" AND CDL_ID=%d", {H.CdlId}) +
           BSql(" OR (CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND CDL_TYPAPPRO=%d)",
                {H.CdlId1, ScmCode("SOF_TET"), cpr});
  }
  if (H.Code == ScmCode("SOF_CSTK")) {
    TSqlText c = H.Called < 0 ? BSql(" AND CDL_CDL_IDOF=%d", {H.CdlId1})
                              : BSql(" AND CDL_CDL_IDOF=%d AND CDL_ETAT<>%d", {H.CdlId1, sol});
    c += H.NegativeLinks ? TSqlText::Trusted(" AND CDL_QTCOM<0") : TSqlText::Trusted(" AND CDL_QTCOM>0");
    auto conso = [](std::initializer_list<const char*> Codes) {
      int64_t mask = 0;
      for (const char* code : Codes) mask |= EnuVal(ENUmetconso(), code);
      return mask;
    };
    if (H.Origin == ScmCode("SOF_LCT"))
      c += BSql(" AND ((CDL_CONSO & %d) <> 0)", {conso({"LCT", "LAS"})});
    else if (H.Origin == ScmCode("SOF_REC"))
      c += BSql(" AND ((CDL_CONSO & %d) <> 0)", {conso({"ROF"})});
    else if (H.Origin == ScmCode("ATE_FAB"))
      c += BSql(" AND  CDL_OFL_ID=%d AND ((CDL_CONSO & %d) <> 0)", {H.OflId, conso({"OPE"})});
    else if (H.Origin == ScmCode("STE_CDE") || H.Origin == ScmCode("STE_REC"))
      c += BSql(" AND  CDL_OFL_ID=%d", {H.OflId});
    else if (H.Origin == ScmCode("SOF_CSTK"))
      c = BSql(" AND CDL_ID=%d", {H.CdlId});
    else if (H.Origin == ScmCode("ATE_TRI")) {
      Filter = TSqlText();
      c = BSql(" AND CDL_ID=%d", {H.CdlId2});
    } else if (H.Origin == ScmCode("SOF_TET"))
      c += BSql(" AND ((CDL_CONSO & %d) <> 0)", {conso({"LCT", "LAS", "ROF", "OPE"})});
    return c;
  }
  if (H.Code == ScmCode("SOF_ACS"))
    return BSql(" AND CDL_CDL_IDOF=%d AND CDL_ETAT<>%d AND CDL_QTCOM>0", {H.CdlId1, sol}) +
           BSql(" AND  CDL_OFL_ID=%d", {H.OflId});
  if (H.Code == ScmCode("SOF_ACE"))
    return BSql(" AND CDL_CDL_IDOF=%d AND (CDL_SCM_ID<>%d OR CDL_QTCOM<0)", {H.CdlId1, ScmCode("SOF_RES")}) +
           BSql(" AND  CDL_OFL_ID=%d", {H.OflId});
  TSqlText c = BSql(" AND CDL_CDT_ID=%d", {H.CdtId});
  if (H.Return) return c + TSqlText::Trusted(" AND CDL_QTLIV>0 ");
  return c + BSql(" AND CDL_ETAT<>%d AND (CDL_QTCOM>CDL_QTLIV OR (CDL_TYPEART=%d)) AND CDL_NOTLIV<>%s",
                  {sol, EnuVal(ENUtyparticle(), "PRE"), "X"});
}

// Step 6: the quantity proposed for the current document line.
double ProposedQuantity(const TListHeader& H, TKwCustomQuery& L) {
  const double ordered = FloatOf(L, "CDL_QTCOM"), delivered = FloatOf(L, "CDL_QTLIV");
  const double returned = FloatOf(L, "CDL_QTRET"), rejected = FloatOf(L, "CDL_QTREB");
  if (H.Return) return std::max(delivered - returned, 0.0);
  if (H.Origin == ScmCode("ATE_TRI")) return H.Called;
  if (H.Code == ScmCode("SOF_CSTK")) {
    double q;
    if (H.Origin == ScmCode("SOF_CSTK"))
      q = H.Called;
    else if (H.Origin == ScmCode("SOF_TET"))
      q = (StockServices().CalcComponentConsumption
               ? StockServices().CalcComponentConsumption(IntOf(L, "CDL_ID"))
               : 0.0) -
          delivered;
    else {
      const double ratio = SafeDiv(ordered, H.RefOrdered);
      q = GetParamSoc("OF_QTREB", "N") == "N" ? ratio * (H.Called - H.Rejected) : ratio * H.Called;
    }
    return H.NegativeLinks ? -q : q;
  }
  if (H.Code == ScmCode("SOF_ACE")) return std::max(delivered - returned - rejected, 0.0);
  if (H.Code == ScmCode("SOF_REC") && H.Called > 0) return H.Called - H.Rejected;
  return std::max(ordered - delivered - rejected, 0.0);
}

// True when Value is a non-empty part of Within.
bool PartOf(const std::string& Value, const std::string& Within) {
  return !Value.empty() && Within.find(Value) != std::string::npos;
}

std::string LotNumber(int64_t LotId) {
  return QueryValue("SELECT LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {LotId});
}

// A new stock line at the list for the temporary line's stock (step 9a).
void StockLineOfCopiedMovement(TKwCustomQuery& T, const TListHeader& H, int64_t TieId) {
  TKwCustomQuery stk(nullptr);
  stk.OpenQuery(BSql(
      "SELECT * FROM TBLstock WHERE STK_ART_ID=%d AND STK_LOC_ID=%d AND STK_LOT_ID=%d AND "
      "STK_LOT_IDSER=%d",
      {IntOf(T, "STT_ART_ID"), IntOf(T, "STT_LOC_ID"), IntOf(T, "STT_LOT_ID"), IntOf(T, "STT_LOT_IDSER")}));
  int64_t stkId, token;
  if (stk.GetReccount() == 0) {
    stk.Insert();
    PutInt(stk, "STK_LIT_ID", H.Id);
    for (const char* c : {"ART_ID", "LOC_ID", "LOT_ID", "LOT_IDSER", "NOT_ID", "MDM_ID", "ART_IDCOLI"})
      CopyCol(stk, std::string("STK_") + c, T, std::string("STT_") + c);
    CopyCol(stk, "STK_DOCU", T, "STT_DOCU");
    CopyCol(stk, "STK_UNI_IDCO", T, "STT_UNI_ID");
    CopyCol(stk, "STK_PRIX", T, "STT_PRIX");
    PutInt(stk, "STK_CDL_ID", 0);
    stk.Field("STK_DATARR")->SetAsDateTime(Now());
    PutInt(stk, "STK_ETAT", EnuVal(ENUetatstk(), "DIS"));
    PutInt(stk, "STK_MVL_ID", H.MvlId);
    PutInt(stk, "STK_TIE_IDOR", TieId);
    PutFloat(stk, "STK_QTCOM", 0);
    token = IntOf(T, "STT_STK_JETON");
    if (token == 0) token = NewStockToken();
    PutInt(stk, "STK_JETON", token);
    PostOrAbort(stk);
    stkId = static_cast<int64_t>(stk.LastPostID);
  } else {
    stkId = IntOf(stk, "STK_ID");
    token = IntOf(stk, "STK_JETON");
  }
  PutInt(T, "STT_STK_ID", stkId);
  PutInt(T, "STT_STK_JETON", token);
}

// Step 9a: the movements of the calling line become the line's temporary
// stock.
void TempStockFromMovement(TKwCustomQuery& Lil, const TListHeader& H) {
  auto moves = QueryExec(BSql(
      "SELECT MVS_QTCOM, MVS_POIDS, MVS_LOC_ID, MVS_LOT_ID, MVS_DOCU, MVS_PRIX, MVS_UNI_IDCO, "
      "MVS_ART_IDCOLI, MVL_MDM_ID,  MVL_ART_ID, MVL_NOT_ID, MVS_TIE_ID, MVS_LOT_IDSER FROM TBLligmove  LEFT "
      "JOIN TBLstkmove ON MVS_MVL_ID=MVL_ID  WHERE MVL_CDL_ID=%d",
      {IntOf(Lil, "LIL_CDL_IDFROM")}));
  const int64_t lilId = IntOf(Lil, "LIL_ID");
  TKwCustomQuery temp(nullptr);
  temp.OpenQuery(BSql("SELECT * FROM TBLstotemp WHERE STT_LIL_ID=%d", {lilId}));
  for (int r = 0; r < moves->RowCount; ++r) {
    auto cell = [&](int Column) { return moves->GetValues(Column, r); };
    auto num = [&](int Column) { return StrToInt64Def(cell(Column), 0); };
    auto real = [&](int Column) { return StrToFloatDef(cell(Column), 0); };
    const int64_t art = num(9), loc = num(2), lot = num(3), ser = num(12);
    if (temp.GetReccount() > 0 &&
        temp.Seek(BSql("STT_ART_ID=%d AND STT_LOC_ID=%d AND STT_LOT_ID=%d AND STT_LOT_IDSER=%d",
                       {art, loc, lot, ser}))) {
      temp.Edit();
    } else {
      temp.Insert();
      PutInt(temp, "STT_LIT_ID", H.Id);
      PutInt(temp, "STT_LIL_ID", lilId);
      PutInt(temp, "STT_ART_ID", art);
      PutInt(temp, "STT_LOC_ID", loc);
      PutInt(temp, "STT_LOT_ID", lot);
      PutInt(temp, "STT_LOT_IDSER", ser);
    }
    PutInt(temp, "STT_CDL_ID", IntOf(Lil, "LIL_CDL_ID"));
    PutInt(temp, "STT_NOT_ID", num(10));
    PutText(temp, "STT_DOCU", cell(4));
    PutFloat(temp, "STT_POIDS", FloatOf(temp, "STT_POIDS") + real(1));
    PutFloat(temp, "STT_PRIX", real(5));
    PutFloat(temp, "STT_QTCOM", FloatOf(temp, "STT_QTCOM") + real(0));
    PutFloat(temp, "STT_QTOLD", FloatOf(temp, "STT_QTCOM"));
    PutInt(temp, "STT_FLAG", 1);
    PutInt(temp, "STT_UNI_ID", num(6));
    PutInt(temp, "STT_ART_IDCOLI", num(7));
    PutInt(temp, "STT_MDM_ID", num(8));
    PutInt(temp, "STT_SENS", H.Direction);
    StockLineOfCopiedMovement(temp, H, num(11));
    PostOrAbort(temp);
  }
}

// Step 9b: a stock line at the sub-contractor's for the list line, and a
// temporary line on it for every line of the selection.
void TempStockOfSubcontractReturn(TKwCustomQuery& Lil, TKwCustomQuery& Doc, const TListHeader& H,
                                  const TSqlText& Selection) {
  TKwCustomQuery stk(nullptr);
  stk.OpenQuery("SELECT * FROM TBLstock WHERE STK_ID=0");
  stk.Insert();
  PutInt(stk, "STK_LIT_ID", H.Id);
  PutInt(stk, "STK_ART_ID", IntOf(Lil, "LIL_ART_ID"));
  PutInt(stk, "STK_LOC_ID", IntOf(Lil, "LIL_LOC_ID"));
  PutInt(stk, "STK_UNI_IDCO", IntOf(Doc, "CDL_UNI_IDCO"));
  PutFloat(stk, "STK_QTCOM", FloatOf(Lil, "LIL_QTCOM"));
  stk.Field("STK_DATARR")->SetAsDateTime(Now());
  PutInt(stk, "STK_ETAT", EnuVal(ENUetatstk(), "DIS"));
  const int64_t token = NewStockToken();
  PutInt(stk, "STK_JETON", token);
  PutText(stk, "STK_DOCU", "");
  for (const char* c : {"STK_CDL_ID", "STK_NOT_ID", "STK_LOT_ID", "STK_MDM_ID", "STK_MVL_ID", "STK_MVS_ID",
                        "STK_TIE_IDOR", "STK_ART_IDCOLI"})
    PutInt(stk, c, 0);
  PutFloat(stk, "STK_PRIX", 0);
  PostOrAbort(stk);
  const int64_t stkId = static_cast<int64_t>(stk.LastPostID);

  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(Selection);
  TKwCustomQuery temp(nullptr);
  temp.OpenQuery("SELECT * FROM TBLstotemp WHERE STT_ID=0");
  const int n = lines.GetReccount();
  for (int row = 1; row <= n; ++row) {
    lines.Go(row);
    temp.Insert();
    PutInt(temp, "STT_LIT_ID", H.Id);
    PutInt(temp, "STT_LIL_ID", IntOf(Lil, "LIL_ID"));
    PutInt(temp, "STT_STK_ID", stkId);
    PutInt(temp, "STT_STK_JETON", token);
    PutInt(temp, "STT_CDL_ID", IntOf(lines, "CDL_ID"));
    PutInt(temp, "STT_ART_ID", IntOf(lines, "CDL_ART_ID"));
    PutInt(temp, "STT_UNI_ID", IntOf(lines, "CDL_UNI_IDCO"));
    PutInt(temp, "STT_LOC_ID",
           IntOf(lines, "CDL_SCM_ID") == ScmCode("SOF_ACS") ? IntOf(Lil, "LIL_LOC_ID")
           : H.NegativeLinks                                ? IntOf(lines, "CDL_LOC_IDEN")
                                                            : IntOf(lines, "CDL_LOC_IDSO"));
    PutInt(temp, "STT_FLAG", 1);
    if (FloatOf(lines, "CDL_QTCOM") < 0) {
      PutInt(temp, "STT_SENS", 1);
      PutText(temp, "STT_TYPLIG", "D");
    } else {
      PutInt(temp, "STT_SENS", -1);
    }
    PutText(temp, "STT_DOCU", "");
    for (const char* c : {"STT_NOT_ID", "STT_MVS_ID", "STT_LOT_ID", "STT_ART_IDCOLI"}) PutInt(temp, c, 0);
    for (const char* c : {"STT_POIDS", "STT_PRIX", "STT_QTCOM", "STT_QTOLD"}) PutFloat(temp, c, 0);
    PostOrAbort(temp);
  }
}

}  // namespace

int64_t GetArticleStockState(int64_t ArtId) {
  const int64_t state = StrToInt64Def(
      QueryValue("SELECT LJ1.RQU_ETATSTK AS ART_ETATSTK FROM TBLarticle LEFT JOIN TBLregqualite AS LJ1 ON "
                 "LJ1.RQU_ID=ART_RQU_ID WHERE ART_ID=%d",
                 {ArtId}),
      0);
  return state != 0 ? state : EnuVal(ENUetatstk(), "DIS");
}

bool BuildPrepListLines(int64_t ListId) {
  TKwCustomQuery head(nullptr);
  head.OpenQuery(BSql(
      "SELECT TBLtetlistpre.*, SCM.SCM_SENS AS LIT_SCM_SENS, SCM.SCM_RETOUR AS LIT_SCM_RETOUR, "
      "SCM.SCM_FILTRE AS LIT_SCM_FILTRE, CDL.CDL_QTCOM AS LIT_CDL_QTCOM, CDL.CDL_TYPAPPRO AS "
      "LIT_CDL_TYPAPPRO FROM TBLtetlistpre LEFT JOIN TBLsyscodmov AS SCM ON SCM.SCM_ID=LIT_SCM_ID LEFT JOIN "
      "TBLligcomde AS CDL ON CDL.CDL_ID=LIT_CDL_ID1 WHERE LIT_ID=%d",
      {ListId}));
  if (head.GetReccount() == 0) return false;
  const TListHeader h{ListId,
                      IntOf(head, "LIT_SCM_ID"),
                      IntOf(head, "LIT_SCM_IDFROM"),
                      IntOf(head, "LIT_CDT_ID"),
                      IntOf(head, "LIT_CDL_ID"),
                      IntOf(head, "LIT_CDL_ID1"),
                      IntOf(head, "LIT_CDL_ID2"),
                      IntOf(head, "LIT_MVL_ID"),
                      IntOf(head, "LIT_OFL_ID"),
                      IntOf(head, "LIT_LOC_ID"),
                      IntOf(head, "LIT_SCM_SENS"),
                      FloatOf(head, "LIT_QTAPP"),
                      FloatOf(head, "LIT_QTREB"),
                      FloatOf(head, "LIT_CDL_QTCOM"),
                      FlagOf(head, "LIT_SCM_RETOUR"),
                      FlagOf(head, "LIT_LIENNEG"),
                      IntOf(head, "LIT_CDL_TYPAPPRO"),
                      TextOf(head, "LIT_SCM_FILTRE")};

  // The pick locks are released after the transaction has ended, so that
  // no other session picks the stock this list took before it is seen.
  std::vector<std::unique_ptr<TArticlePickLock>> pickLocks;
  TKwTransaction transaction(*FDesignSession);

  TSqlText filter = MovementFilter(h.Filter);
  const TSqlText conditions = Conditions(h, filter);
  if (h.NegativeLinks) {
    head.Edit();
    PutInt(head, "LIT_SCM_ID", ScmCode("SOF_REC"));
    PostOrAbort(head);
  }
  const int64_t refLocation =
      StrToInt64Def(QueryValue("SELECT CDL_LOC_ID FROM TBLligcomde WHERE CDL_ID=%d", {h.CdlId1}), 0);
  // "1=1" in front of the conditions keeps their grouping.
  const TSqlText selection =
      TSqlText::Trusted(
          "SELECT TBLligcomde.*, LJ1.ART_TYPE AS CDL_TYPEART, LJ2.CDT_CODE AS CDL_LILCODE, RGE.RGE_LOC_IDEN "
          "AS "
          "CDL_LOC_IDEN, RGE.RGE_LOC_IDSO AS CDL_LOC_IDSO FROM TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON "
          "LJ1.ART_ID=CDL_ART_ID LEFT JOIN TBLtetcomde AS LJ2 ON LJ2.CDT_ID=CDL_CDT_ID LEFT JOIN TBLreggest "
          "AS "
          "RGE ON RGE.RGE_ID=LJ1.ART_RGE_ID WHERE 1=1") +
      conditions + filter;

  const int64_t vrac = EnuVal(ENUmettracab(), "VRAC"), loc = EnuVal(ENUmettracab(), "LOC");
  const int64_t lotBit = EnuVal(ENUmettracab(), "LOT"), serie = EnuVal(ENUmettracab(), "SERIE");
  const int64_t lotType = EnuVal(ENUlottype(), "LOT");
  const std::string recInit = GetParamSoc("OF_RECINIT", "N");
  const bool rejectedToo = GetParamSoc("OF_QTREB", "N") == "O";
  const bool fromCstk = h.Origin == ScmCode("SOF_CSTK");
  const bool isRec = h.Code == ScmCode("SOF_REC");

  TKwCustomQuery doc(nullptr);
  doc.OpenQuery(selection);
  const int count = doc.GetReccount();
  // Lines made before their article was given a tracking take the
  // article's, written back to them; a stock-managed article still
  // untracked refuses the list before any line of it is written.
  std::map<int64_t, int64_t> mended;
  for (int row = 1; row <= count; ++row) {
    doc.Go(row);
    if (IntOf(doc, "CDL_TRACAB") != 0) continue;
    const int64_t tracking = PostingTracking(IntOf(doc, "CDL_ART_ID"), 0);
    if (tracking == 0) continue;
    mended[IntOf(doc, "CDL_ID")] = tracking;
    QueryExec(BSql("UPDATE TBLligcomde SET CDL_TRACAB=%d WHERE CDL_ID=%d", {tracking, IntOf(doc, "CDL_ID")}));
  }
  auto trackingOf = [&](TKwCustomQuery& Line) {
    const auto it = mended.find(IntOf(Line, "CDL_ID"));
    return it != mended.end() ? it->second : IntOf(Line, "CDL_TRACAB");
  };

  // Exit lines are picked: lock their articles in one order, so that two
  // builders never wait on each other.
  if (h.Direction == -1 && !fromCstk && h.Code != ScmCode("SOF_ACE")) {
    std::set<int64_t> articles;
    for (int row = 1; row <= count; ++row) {
      doc.Go(row);
      articles.insert(IntOf(doc, "CDL_ART_ID"));
    }
    for (const int64_t art : articles) pickLocks.push_back(std::make_unique<TArticlePickLock>(art));
  }

  bool result = false;
  for (int row = 1; row <= count; ++row) {
    doc.Go(row);
    const double q = ProposedQuantity(h, doc);
    const int64_t tracking = trackingOf(doc);
    const bool coProduct = IntOf(doc, "CDL_SCM_ID") == ScmCode("SOF_TET") &&
                           IntOf(doc, "CDL_TYPAPPRO") == EnuVal(ENUtypappro(), "CPR");
    bool initial = coProduct ? PartOf(recInit, "CT") : isRec && (PartOf(recInit, "RT") || h.Called > 0);
    if ((tracking & serie) != 0) initial = false;
    if (std::fabs(q) <= 1E-7) continue;
    if (IntOf(doc, "CDL_DESTOCK") != EnuVal(ENUmetdestock(), "AUTO") || isRec ||
        h.Code == ScmCode("SOF_ACE") || h.Code == ScmCode("SOF_ACS") || fromCstk)
      result = true;

    // Step 8: the list line.
    TKwCustomQuery lil(nullptr);
    lil.OpenQuery("SELECT * FROM TBLliglistpre WHERE LIL_ID=0");
    lil.Insert();
    PutInt(lil, "LIL_LIT_ID", ListId);
    PutInt(lil, "LIL_CDL_ID", IntOf(doc, "CDL_ID"));
    PutInt(lil, "LIL_CDL_IDFROM", h.CdlId);
    int64_t launch =
        h.MvlId != 0
            ? StrToInt64Def(QueryValue("SELECT MVL_CDL_IDLCT FROM TBLligmove WHERE MVL_ID=%d", {h.MvlId}), 0)
            : h.CdlId;
    if (isRec) launch = h.CdlId;
    PutInt(lil, "LIL_CDL_IDLCT", launch);
    int64_t lot = IntOf(doc, "CDL_LOT_ID");
    if (coProduct && (tracking & lotBit) != 0)
      lot = CreateLotWithNumber(IntOf(doc, "CDL_ART_ID"), h.CdlId, IntOf(doc, "CDL_NOT_ID"), "",
                                TextOf(doc, "CDL_CODE"), lotType, "");
    else if ((tracking & (lotBit | serie)) != 0 && !initial &&
             LotNumber(IntOf(doc, "CDL_LOT_ID")).find("X_RCT") != std::string::npos)
      lot = CreateLotWithNumber(IntOf(doc, "CDL_ART_ID"), IntOf(doc, "CDL_ID"), IntOf(doc, "CDL_NOT_ID"), "",
                                TextOf(doc, "CDL_CODE"), lotType, "");
    PutInt(lil, "LIL_LOT_ID", lot);
    CopyCol(lil, "LIL_CDL_IDOF", doc, "CDL_CDL_IDOF");
    CopyCol(lil, "LIL_ART_ID", doc, "CDL_ART_ID");
    CopyCol(lil, "LIL_NOT_ID", doc, "CDL_NOT_ID");
    PutInt(lil, "LIL_TRACAB", tracking);
    CopyCol(lil, "LIL_TYPEART", doc, "CDL_TYPEART");
    CopyCol(lil, "LIL_COND", doc, "CDL_COND");
    CopyCol(lil, "LIL_CDT_ID", doc, "CDL_CDT_ID");
    lil.Field("LIL_DATCRE")->SetAsDateTime(Now());
    CopyCol(lil, "LIL_DATECH", doc, "CDL_DATNEG");
    PutText(lil, "LIL_USER", PAR_S["USER_ID"]);
    PutFloat(lil, "LIL_QTCOM", q);
    if (fromCstk || initial) {
      PutFloat(lil, "LIL_QTLIV", q);
      PutFloat(lil, "LIL_QTOLD", q);
    } else {
      PutFloat(lil, "LIL_QTLIV", 0);
    }
    if (fromCstk) PutInt(lil, "LIL_MVL_ID", h.MvlId);
    lil.Field("LIL_LOTIMP")->SetAsBoolean(lot != 0);
    CopyCol(lil, "LIL_PRIX", doc, "CDL_PXNET");
    if (h.Code == ScmCode("STE_REC"))
      PutText(lil, "LIL_CODE",
              QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {IntOf(doc, "CDL_CDL_IDOF")}));
    else
      PutText(lil, "LIL_CODE", TextOf(doc, "CDL_LILCODE") + (coProduct ? "-C" : ""));
    int64_t location;
    if (h.Code == ScmCode("SOF_ACE") || h.Code == ScmCode("SOF_ACS") || h.Code == ScmCode("STA_TSTK"))
      location = h.LocId;
    else if (h.Direction == -1)
      location = refLocation != 0   ? refLocation
                 : !h.NegativeLinks ? IntOf(doc, "CDL_LOC_IDSO")
                                    : IntOf(doc, "CDL_LOC_IDEN");
    else
      location = IntOf(doc, "CDL_LOC_IDEN");
    PutInt(lil, "LIL_LOC_ID", location);
    if (h.Origin == ScmCode("SOF_REC") && rejectedToo) CopyCol(lil, "LIL_QTREB", doc, "CDL_QTTMP");
    PostOrAbort(lil);
    const int64_t lilId = static_cast<int64_t>(lil.LastPostID);
    lil.OpenQuery(BSql("SELECT * FROM TBLliglistpre WHERE LIL_ID=%d", {lilId}));
    const int64_t lilTracking = IntOf(lil, "LIL_TRACAB");
    if (lilTracking != 0 && StockServices().MvImportStocks)
      StockServices().MvImportStocks(IntToStr(IntOf(lil, "LIL_ART_ID")));

    // Step 9: the line's temporary stock.
    if (fromCstk) {
      if (lilTracking != 0) TempStockFromMovement(lil, h);
    } else if (h.Code == ScmCode("SOF_ACE")) {
      TempStockOfSubcontractReturn(lil, doc, h, selection);
    } else {
      bool picked = false;
      if (h.Direction == -1) {
        const double taken =
            AutoPickLineStock(0, -1, true, lil, lil, 0, 0, FloatOf(lil, "LIL_QTCOM"), lilTracking, picked);
        lil.Edit();
        PutFloat(lil, "LIL_QTLIV", taken);
        PostOrAbort(lil);
      }
      if (((h.Direction == 1 && lilTracking != 0) || (h.Direction == -1 && lilTracking == vrac)) &&
          (!picked || coProduct)) {
        std::unique_ptr<TKwCustomQuery> temps;
        TKwCustomQuery& t = CreatePrepListTempStock(
            temps, doc, lil, ListId, IntOf(lil, "LIL_LOT_ID"), static_cast<int>(h.Direction),
            initial ? FloatOf(lil, "LIL_QTLIV") : 0.0, true, true, false);
        if (h.Direction == 1 && lilTracking >= loc)
          PutInt(t, "STT_ETAT", GetArticleStockState(IntOf(lil, "LIL_ART_ID")));
        if (h.Direction == 1 && h.Code == ScmCode("STA_REC"))
          PutInt(t, "STT_LOT_ID", IntOf(lil, "LIL_LOT_ID"));
        if (h.Origin == ScmCode("SOF_REC")) {
          // Only a lot-tracked article is received on a lot.
          if ((lilTracking & lotBit) != 0 && HasProvisionalLotNumber(LotNumber(IntOf(t, "STT_LOT_ID"))))
            PutInt(t, "STT_LOT_ID",
                   CreateLotWithNumber(IntOf(t, "STT_ART_ID"), h.CdlId, IntOf(t, "STT_NOT_ID"), "", "",
                                       lotType, ""));
          if (lil.State == dsBrowse) lil.Edit();
          PutInt(lil, "LIL_LOT_ID", IntOf(t, "STT_LOT_ID"));
          PostOrAbort(lil);
        }
        PostOrAbort(t);
      }
    }
    if (lil.State != dsBrowse) PostOrAbort(lil);
  }
  if (isRec && h.Called > 0) result = false;
  if (h.Code == ScmCode("SOF_CSTK") && h.Origin == ScmCode("SOF_TET")) result = true;
  transaction.Commit();
  return result;
}

// ---- movement lines and stock-detail rows

TKwCustomQuery& CreateMoveLineFromOrderLine(int64_t CdlId, TKwCustomQuery* OrderLine,
                                            std::unique_ptr<TKwCustomQuery>& MoveLines,
                                            TKwCustomQuery& MoveHeader, TKwCustomQuery* ListLine,
                                            TKwCustomQuery* TempLine, double Qty, double QtyRejected,
                                            int64_t ScmId, int64_t MvlIdParent, int64_t TypeArt,
                                            int Direction, bool Insert, bool ValueAtCost) {
  std::unique_ptr<TKwCustomQuery> ownLine;
  if (!OrderLine && CdlId != 0) {
    ownLine = std::make_unique<TKwCustomQuery>(nullptr);
    ownLine->OpenQuery(
        BSql("SELECT TBLligcomde.*, LJ1.ART_UNI_IDV AS CDL_ART_UNIIDV, LJ1.ART_TYPE AS CDL_TYPEART "
             "FROM TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID WHERE CDL_ID=%d",
             {CdlId}));
    if (ownLine->GetReccount() > 0) {
      OrderLine = ownLine.get();
      if (TypeArt == 0) TypeArt = IntOf(*OrderLine, "CDL_TYPEART");
    }
  }
  if (ValueAtCost && !TempLine) MsgAbort("InsertMVL: TTstt=nil");
  if (!MoveLines) {
    MoveLines = std::make_unique<TKwCustomQuery>(nullptr);
    MoveLines->OpenQuery("SELECT * FROM TBLligmove WHERE MVL_MVT_ID=0");
  }
  TKwCustomQuery& m = *MoveLines;
  if (Insert)
    m.Insert();
  else
    m.Edit();
  PutInt(m, "MVL_MVL_IDPAR", MvlIdParent);
  PutInt(m, "MVL_MVT_ID", IntOf(MoveHeader, "MVT_ID"));
  PutInt(m, "MVL_TYPEART", TypeArt);
  CopyCol(m, "MVL_TIE_IDFAC", MoveHeader, "MVT_TIE_IDFAC");
  CopyCol(m, "MVL_TIE_IDCDE", MoveHeader, "MVT_TIE_IDCDE");
  CopyCol(m, "MVL_CODE", MoveHeader, "MVT_CODE");
  m.Field("MVL_DATCRE")->SetAsDate(MoveHeader.Field("MVT_DATCRE")->GetAsDate());
  PutInt(m, "MVL_SENS", Direction);
  PutFloat(m, "MVL_QTCOM", Qty);
  PutFloat(m, "MVL_QTREB", QtyRejected);
  PutInt(m, "MVL_SCM_ID", ScmId);
  const int64_t siteCurrency = PAR_I["GP_SITIDMON"];
  if (OrderLine) {
    TKwCustomQuery& o = *OrderLine;
    for (const char* c :
         {"ART_ID",   "CDL_ID", "DESI",      "FIC_ID",    "TRACAB",   "ARM_ID",    "NOL_IDAFF", "NOT_ID",
          "CDL_IDOF", "MON_ID", "TAX_IDTVA", "TAX_IDTPF", "UNI_IDCO", "UNI_IDPX",  "ART_IDAFF", "ART_IDRUB",
          "NOTBVAL",  "ST1_ID", "ST2_ID",    "ST3_ID",    "REMCUM",   "FACTURABLE"})
      CopyCol(m, std::string("MVL_") + c, o, std::string(c) == "CDL_ID" ? "CDL_ID" : std::string("CDL_") + c);
    double price;
    if (ValueAtCost) {
      int64_t priceUnit = 0;
      price =
          GP_CherchePrix("OF", IntOf(*TempLine, "STT_ART_ID"), IntOf(*TempLine, "STT_NOT_ID"), siteCurrency,
                         IntOf(m, "MVL_UNI_IDPX"), IntOf(*TempLine, "STT_STK_ID"), 0, priceUnit, 1, "");
    } else {
      price = FloatOf(o, "CDL_PXNET");
    }
    PutFloat(m, "MVL_PXNET", price);
    PutFloat(m, "MVL_PRIX", price);
    const double qtPrix = RoundQtyUnit(static_cast<int>(IntOf(m, "MVL_UNI_IDCO")),
                                       static_cast<int>(IntOf(m, "MVL_UNI_IDPX")), Qty);
    PutFloat(m, "MVL_QTPRIX", qtPrix);
    PutFloat(m, "MVL_QTFAC", qtPrix);
    if (FlagOf(m, "MVL_FACTURABLE")) {
      const int currency = static_cast<int>(IntOf(m, "MVL_MON_ID"));
      const double ht = RoundCurrency(currency, qtPrix * price);
      PutFloat(m, "MVL_HTDEV", ht);
      PutFloat(m, "MVL_HTEUR", ConvMonnaieMt(currency, 0, ht));
    } else {
      PutFloat(m, "MVL_HTDEV", 0);
      PutFloat(m, "MVL_HTEUR", 0);
    }
    if (!ListLine) PutInt(m, "MVL_MDM_ID", InsertMdimMod(IntOf(o, "CDL_MDM_ID")));
  }
  if (ListLine) {
    TKwCustomQuery& l = *ListLine;
    CopyCol(m, "MVL_CDL_IDLCT", l, "LIL_CDL_IDLCT");
    CopyCol(m, "MVL_LOT_ID", l, "LIL_LOT_ID");
    PutInt(m, "MVL_MON_ID", l.FieldByName("LIL_MON_ID") ? IntOf(l, "LIL_MON_ID") : siteCurrency);
    PutInt(m, "MVL_MDM_ID", InsertMdimMod(IntOf(l, "LIL_MDM_ID")));
    CopyCol(m, "MVL_LOC_ID", l, "LIL_LOC_ID");
    if (TypeArt == EnuVal(ENUtyparticle(), "PRE")) {
      CopyCol(m, "MVL_ART_ID", l, "LIL_ART_ID");
      CopyCol(m, "MVL_MON_ID", l, "LIL_MON_ID");
      CopyCol(m, "MVL_DESI", l, "LIL_ART_DESI1");
      CopyCol(m, "MVL_PRIX", l, "LIL_PRIX");
      CopyCol(m, "MVL_PXNET", l, "LIL_PRIX");
      CopyCol(m, "MVL_UNI_IDCO", l, "LIL_ART_UNIIDV");
      CopyCol(m, "MVL_UNI_IDPX", m, "MVL_UNI_IDCO");
      CopyCol(m, "MVL_QTPRIX", m, "MVL_QTCOM");
      CopyCol(m, "MVL_QTFAC", m, "MVL_QTPRIX");
      CopyCol(m, "MVL_TAX_IDTVA", l, "LIL_ART_TAXIDTVA");
      CopyCol(m, "MVL_TAX_IDTPF", l, "LIL_ART_TAXIDTPF");
      CopyCol(m, "MVL_FIC_ID", l, "LIL_ARTFICID");
      const int currency = static_cast<int>(IntOf(m, "MVL_MON_ID"));
      const double ht = RoundCurrency(currency, FloatOf(m, "MVL_QTPRIX") * FloatOf(m, "MVL_PXNET"));
      PutFloat(m, "MVL_HTDEV", ht);
      PutFloat(m, "MVL_HTEUR", ConvMonnaieMt(currency, 0, ht));
    }
  }
  if (TempLine) {
    TKwCustomQuery& t = *TempLine;
    CopyCol(m, "MVL_LOC_ID", t, "STT_LOC_ID");
    CopyCol(m, "MVL_POIDS", t, "STT_POIDS");
    CopyCol(m, "MVL_LOT_ID", t, "STT_LOT_ID");
    if (Trim(TextOf(t, "STT_TYPLIG")) == "D") {
      CopyCol(m, "MVL_ART_ID", t, "STT_ART_ID");
      PutText(m, "MVL_DESI",
              QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {IntOf(t, "STT_ART_ID")}));
      PutText(m, "MVL_TYPLIG", "D");
    }
  }
  PostOrAbort(m);
  return m;
}

TKwCustomQuery& CreateStkMoveFromTemp(std::unique_ptr<TKwCustomQuery>& StockDetails, TKwCustomQuery& TempLine,
                                      TKwCustomQuery* OrderLine, TKwCustomQuery& MoveLine, bool Insert,
                                      double Qty, int64_t UnitId) {
  if (!StockDetails) {
    StockDetails = std::make_unique<TKwCustomQuery>(nullptr);
    StockDetails->OpenQuery("SELECT * FROM TBLstkmove WHERE MVS_ID=0");
  }
  TKwCustomQuery& s = *StockDetails;
  TKwCustomQuery& t = TempLine;
  if (Insert) {
    s.Insert();
    const int64_t mvl = IntOf(t, "STT_MVL_ID");
    PutInt(s, "MVS_MVL_ID", mvl != 0 ? mvl : IntOf(MoveLine, "MVL_ID"));
    for (const char* c : {"ART_ID", "LOC_ID", "LOT_ID", "LOT_IDSER", "MDM_ID", "STK_ID"})
      CopyCol(s, std::string("MVS_") + c, t, std::string("STT_") + c);
    PutFloat(s, "MVS_QTCOM", 0);
    if (OrderLine) {
      TKwCustomQuery& o = *OrderLine;
      CopyCol(s, "MVS_UNI_IDCO", o, "CDL_UNI_IDCO");
      CopyCol(s, "MVS_UNI_IDPX", o, "CDL_UNI_IDPX");
      CopyCol(s, "MVS_DOCU", MoveLine, "MVL_CODE");
      CopyCol(s, "MVS_TIE_ID", o, "CDL_TIE_ID");
      const double price =
          ConvMonnaiePx(static_cast<int>(IntOf(o, "CDL_MON_ID")), 0, FloatOf(o, "CDL_PXNET"));
      PutFloat(s, "MVS_PRIX",
               RoundQtyUnit(static_cast<int>(IntOf(o, "CDL_UNI_IDPX")), static_cast<int>(UnitId), price));
    } else {
      CopyCol(s, "MVS_UNI_IDCO", t, "STT_UNI_ID");
      CopyCol(s, "MVS_DOCU", t, "STT_DOCU");
      CopyCol(s, "MVS_TIE_ID", t, "STT_TIE_ID");
      CopyCol(s, "MVS_PRIX", t, "STT_PRIX");
    }
  } else {
    s.Edit();
  }
  PutFloat(s, "MVS_QTCOM", FloatOf(s, "MVS_QTCOM") + Qty);
  if (FloatOf(t, "STT_POIDS") != 0) CopyCol(s, "MVS_POIDS", t, "STT_POIDS");
  PostOrAbort(s);
  return s;
}

// ---- movement headers and stock lines

TKwCustomQuery& CreateMoveHeader(int64_t OrderHeaderId, int64_t ParentMoveId, TKwCustomQuery* OrderHeader,
                                 std::unique_ptr<TKwCustomQuery>& MoveHeader, TKwCustomQuery* ListHeader,
                                 int64_t MoveCodeId, int64_t OrderKind, const std::string& CounterType,
                                 const std::string& Code) {
  std::unique_ptr<TKwCustomQuery> ownHeader;
  if (!OrderHeader && OrderHeaderId != 0) {
    ownHeader = std::make_unique<TKwCustomQuery>(nullptr);
    ownHeader->OpenQuery(BSql("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {OrderHeaderId}));
    if (ownHeader->GetReccount() > 0) OrderHeader = ownHeader.get();
  }
  if (!MoveHeader) {
    MoveHeader = std::make_unique<TKwCustomQuery>(nullptr);
    MoveHeader->OpenQuery(BSql("SELECT * FROM TBLtetmove WHERE MVT_ID=%d", {0}));
  }
  TKwCustomQuery& m = *MoveHeader;
  m.Insert();
  PutInt(m, "MVT_SCM_ID", MoveCodeId);
  m.Field("MVT_DATCRE")->SetAsDate(Date());
  PutInt(m, "MVT_MVT_ID", ParentMoveId);
  PutText(m, "MVT_CODE", Code.empty() ? NextJetonCode(CounterType, 7) : Code);
  if (OrderHeader) {
    for (const char* c :
         {"SITMS", "ID", "MOJ_ID", "TIE_IDTRA", "TIE_IDTRI", "TIE_IDFAC", "TIE_IDCDE", "TYPCDE"})
      CopyCol(m, std::string(c) == "ID" ? "MVT_CDT_ID" : std::string("MVT_") + c, *OrderHeader,
              std::string("CDT_") + c);
  }
  if (OrderKind != 0) PutInt(m, "MVT_TYPCDE", OrderKind);
  if (ListHeader) {
    TKwCustomQuery& l = *ListHeader;
    m.Field("MVT_DATCRE")->SetAsDate(l.Field("LIT_DATCRE")->GetAsDate());
    m.Field("MVT_DATNEG")->SetAsDate(Date());
    CopyCol(m, "MVT_BLFOUR", l, "LIT_BLFOUR");
    if (l.FieldByName("LIT_TIE_IDTRA") && IntOf(l, "LIT_TIE_IDTRA") != 0)
      CopyCol(m, "MVT_TIE_IDTRA", l, "LIT_TIE_IDTRA");
    if (l.FieldByName("LIT_CDM_ID") && IntOf(l, "LIT_CDM_ID") > 0) {
      TKwCustomQuery source(nullptr), copy(nullptr);
      source.OpenQuery(
          BSql("SELECT TBLcaractdim.* FROM TBLcaractdim WHERE CDM_ID = %d", {IntOf(l, "LIT_CDM_ID")}));
      if (source.GetReccount() > 0) {
        copy.OpenQuery("SELECT * FROM TBLcaractdim WHERE CDM_ID=0");
        source.CopyRecord(&copy, true, true, false);
        PutInt(m, "MVT_CDM_ID", static_cast<int64_t>(copy.LastPostID));
      }
    }
  }
  PostOrAbort(m);
  return m;
}

TKwCustomQuery* CreateStockLineFromTemp(TKwCustomQuery* StockLines, TKwCustomQuery& TempLine,
                                        TKwCustomQuery& ListLine, TKwCustomQuery& MoveLine,
                                        TKwCustomQuery& StockMove, TKwCustomQuery& OrderLine,
                                        TKwCustomQuery& Article, bool DoPost) {
  std::unique_ptr<TKwCustomQuery> own;
  if (!StockLines) {
    own = std::make_unique<TKwCustomQuery>(nullptr);
    own->OpenQuery("SELECT * FROM TBLstock WHERE STK_ID=0");
    StockLines = own.get();
  }
  TKwCustomQuery& s = *StockLines;
  TKwCustomQuery& t = TempLine;
  s.Insert();
  CopyCol(s, "STK_ART_ID", t, "STT_ART_ID");
  CopyCol(s, "STK_CDL_ID", ListLine, "LIL_CDL_ID");
  CopyCol(s, "STK_NOT_ID", ListLine, "LIL_NOT_ID");
  s.Field("STK_DATARR")->SetAsDate(Date());
  CopyCol(s, "STK_DOCU", MoveLine, "MVL_CODE");
  PutInt(s, "STK_ETAT",
         IntOf(ListLine, "LIL_TRACAB") == EnuVal(ENUmettracab(), "VRAC") ? EnuVal(ENUetatstk(), "DIS")
                                                                         : IntOf(t, "STT_ETAT"));
  CopyCol(s, "STK_LOC_ID", t, "STT_LOC_ID");
  CopyCol(s, "STK_LOT_ID", t, "STT_LOT_ID");
  // A serial number that came in stays on its stock line: the pickers and
  // the lot screens find the piece by it.
  CopyCol(s, "STK_LOT_IDSER", t, "STT_LOT_IDSER");
  PutInt(s, "STK_MDM_ID", InsertMdimMod(IntOf(t, "STT_MDM_ID")));
  CopyCol(s, "STK_MVL_ID", MoveLine, "MVL_ID");
  CopyCol(s, "STK_MVS_ID", StockMove, "MVS_ID");
  const int stockUnit = static_cast<int>(IntOf(Article, "ART_UNI_IDM"));
  PutInt(s, "STK_UNI_IDCO", stockUnit);
  PutInt(s, "STK_JETON", NewStockToken());
  CopyCol(s, "STK_ART_IDCOLI", t, "STT_ART_IDCOLI");
  CopyCol(s, "STK_PRIX", StockMove, "MVS_PRIX");
  CopyCol(s, "STK_TIE_IDOR", OrderLine, "CDL_TIE_ID");
  CopyCol(s, "STK_PDBRUT", t, "STT_POIDS");
  CopyCol(s, "STK_VOLUME", t, "STT_VOLUME");
  PutFloat(
      s, "STK_QTCOM",
      RoundQtyUnit(static_cast<int>(IntOf(OrderLine, "CDL_UNI_IDCO")), stockUnit, FloatOf(t, "STT_QTCOM")));
  PutFloat(s, "STK_COEFSTOCK",
           GetUnitConvFactor(stockUnit, static_cast<int>(IntOf(Article, "ART_UNI_IDV"))).Factor);
  if (DoPost) PostOrAbort(s);
  return own ? nullptr : StockLines;
}

namespace {

struct TListBuildRegistrar {
  TListBuildRegistrar() { OrderServices().BuildPrepListLines.Fill(BuildPrepListLines); }
} ListBuildRegistrar;

}  // namespace
