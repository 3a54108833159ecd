// The draft movement entry's rules of UCODbrouillard.h.
#include "MVProd/stock/MvTracking.h"
#include "MVProd/stock/UCODbrouillard.h"

#include <cmath>
#include <memory>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODlistbuild.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUlittype();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUlottype();
TKwRtEnuItem* ENUtypappro();

using namespace stockrows;

namespace {

TSqlText DSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

bool Has(int64_t Tracking, const char* Part) { return (Tracking & EnuVal(ENUmettracab(), Part)) != 0; }

// A date of the partner's table: ISO ("2026-01-31", a time after it
// ignored), compact ("20260131") or local text; 0 when none.
TDateTime PartnerDate(const std::string& Text) {
  const std::string s = Trim(Text);
  if (s.empty()) return 0;
  TDateTime d = 0;
  const auto digits = [&](size_t From, size_t Count) { return StrToIntDef(s.substr(From, Count), -1); };
  if (s.size() >= 10 && s[4] == '-' && s[7] == '-' && TryEncodeDate(digits(0, 4), digits(5, 2), digits(8, 2), d))
    return d;
  if (s.size() == 8 && TryEncodeDate(digits(0, 4), digits(4, 2), digits(6, 2), d)) return d;
  return TryStrToDate(s, d) ? DateOf(d) : 0;
}

// The list that re-does movement line MvlId: its order line to move again,
// the stock detail as picks that replace the movement's (flag 1).
int64_t BuildReopenList(int64_t ScmId, int64_t CdtId, int64_t CdlId, int64_t MvlId) {
  auto move = QueryExec(DSql(
      "SELECT MVL_QTCOM, MVL_ART_ID, MVL_NOT_ID, MVL_MDM_ID, MVL_SCM_ID, MVL_MVT_ID FROM TBLligmove WHERE MVL_ID=%d",
      {MvlId}));
  if (move->RowCount == 0) return 0;
  TKwCustomQuery doc(nullptr);
  doc.OpenQuery(DSql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {CdlId}));
  if (doc.IsEmpty()) return 0;
  const double moved = StrToFloatDef(move->GetValues(0, 0), 0);
  const int direction = QueryInt64("SELECT SCM_SENS FROM TBLsyscodmov WHERE SCM_ID=%d", {ScmId}) == -1 ? -1 : 1;

  TKwCustomQuery lit(nullptr);
  lit.OpenQuery(DSql("SELECT * FROM TBLtetlistpre WHERE LIT_ID=0", {}));
  lit.Insert();
  PutInt(lit, "LIT_TYPE", EnuVal(ENUlittype(), "CDT"));
  PutInt(lit, "LIT_SCM_ID", ScmId);
  PutInt(lit, "LIT_SCM_IDFROM", IntOf(doc, "CDL_SCM_ID"));
  PutInt(lit, "LIT_CDT_ID", CdtId);
  PutInt(lit, "LIT_CDL_ID", CdlId);
  PutInt(lit, "LIT_MVL_ID", MvlId);
  PutInt(lit, "LIT_MVT_ID", StrToInt64Def(move->GetValues(5, 0), 0));
  lit.Field("LIT_DATCRE")->SetAsDateTime(Date());
  PutText(lit, "LIT_USER", PAR_S["USER_ID"]);
  lit.Field("LIT_LIENNEG")->SetAsBoolean(false);
  lit.Post();
  const int64_t litId = static_cast<int64_t>(lit.LastPostID);

  TKwCustomQuery lil(nullptr);
  lil.OpenQuery(DSql("SELECT * FROM TBLliglistpre WHERE LIL_ID=0", {}));
  lil.Insert();
  PutInt(lil, "LIL_LIT_ID", litId);
  PutInt(lil, "LIL_CDL_ID", CdlId);
  PutInt(lil, "LIL_CDL_IDFROM", CdlId);
  PutInt(lil, "LIL_CDT_ID", CdtId);
  PutInt(lil, "LIL_MVL_ID", MvlId);
  for (const char* c : {"ART_ID", "NOT_ID", "TRACAB", "TYPEART", "COND", "MDM_ID"})
    CopyCol(lil, std::string("LIL_") + c, doc, std::string("CDL_") + c);
  CopyCol(lil, "LIL_PRIX", doc, "CDL_PXNET");
  CopyCol(lil, "LIL_DATECH", doc, "CDL_DATNEG");
  CopyCol(lil, "LIL_CODE", doc, "CDL_CODE");
  lil.Field("LIL_DATCRE")->SetAsDateTime(Now());
  PutText(lil, "LIL_USER", PAR_S["USER_ID"]);
  // What may be moved in all: what the order line still needs plus what
  // this movement already moved.
  const double remaining = FloatOf(doc, "CDL_QTCOM") - FloatOf(doc, "CDL_QTLIV");
  PutFloat(lil, "LIL_QTCOM", remaining + moved);
  PutFloat(lil, "LIL_QTLIV", moved);
  PutFloat(lil, "LIL_QTOLD", moved);
  auto details = QueryExec(DSql(
      "SELECT MVS_STK_ID, MVS_QTCOM, MVS_LOC_ID, MVS_LOT_ID, MVS_LOT_IDSER, MVS_UNI_IDCO, MVS_DOCU, MVS_PRIX, "
      "MVS_POIDS, MVS_ART_IDCOLI, MVS_TIE_ID, MVS_ID, MVS_MDM_ID FROM TBLstkmove WHERE MVS_MVL_ID=%d ORDER BY MVS_ID",
      {MvlId}));
  // A movement that moved stock is re-done as a tracked line even when its
  // order line names no tracking: the by-differences validation moves
  // stock only for tracked lines. The article's tracking, else bulk.
  if (details->RowCount > 0 && IntOf(lil, "LIL_TRACAB") == 0) {
    int64_t tracking = PostingTracking(IntOf(doc, "CDL_ART_ID"), 0);
    if (tracking == 0) tracking = EnuVal(ENUmettracab(), "VRAC");
    PutInt(lil, "LIL_TRACAB", tracking);
  }
  lil.Post();
  const int64_t lilId = static_cast<int64_t>(lil.LastPostID);
  TKwCustomQuery stt(nullptr);
  stt.OpenQuery(DSql("SELECT * FROM TBLstotemp WHERE STT_ID=0", {}));
  for (int r = 0; r < details->RowCount; ++r) {
    const auto cell = [&](int Column) { return details->GetValues(Column, r); };
    const auto id = [&](int Column) { return StrToInt64Def(cell(Column), 0); };
    const double qty = std::abs(StrToFloatDef(cell(1), 0));
    stt.Insert();
    PutInt(stt, "STT_LIT_ID", litId);
    PutInt(stt, "STT_LIL_ID", lilId);
    PutInt(stt, "STT_CDL_ID", CdlId);
    CopyCol(stt, "STT_ART_ID", doc, "CDL_ART_ID");
    CopyCol(stt, "STT_NOT_ID", doc, "CDL_NOT_ID");
    PutInt(stt, "STT_STK_ID", id(0));
    PutFloat(stt, "STT_QTCOM", qty);
    PutFloat(stt, "STT_QTOLD", qty);
    PutInt(stt, "STT_LOC_ID", id(2));
    PutInt(stt, "STT_LOT_ID", id(3));
    PutInt(stt, "STT_LOT_IDSER", id(4));
    PutInt(stt, "STT_UNI_ID", id(5));
    PutText(stt, "STT_DOCU", cell(6));
    PutFloat(stt, "STT_PRIX", StrToFloatDef(cell(7), 0));
    PutFloat(stt, "STT_POIDS", StrToFloatDef(cell(8), 0));
    PutInt(stt, "STT_ART_IDCOLI", id(9));
    PutInt(stt, "STT_TIE_ID", id(10));
    PutInt(stt, "STT_MVS_ID", id(11));
    PutInt(stt, "STT_MDM_ID", id(12));
    PutInt(stt, "STT_FLAG", 1);
    PutInt(stt, "STT_SENS", direction);
    stt.Post();
  }
  return litId;
}

}  // namespace

int64_t FindOrBuildDraftList(int64_t ScmId, int64_t CdtId, int64_t CdlId, int64_t MvlId) {
  if (ScmId == 0) return 0;
  const int64_t found = QueryInt64(
      "SELECT MAX(LIT_ID) FROM TBLtetlistpre WHERE LIT_SCM_ID=%d AND LIT_CDT_ID=%d AND LIT_CDL_ID=%d AND "
      "COALESCE(LIT_MVL_ID,0)=%d AND LIT_USER=%s AND EXISTS (SELECT 1 FROM TBLliglistpre WHERE LIL_LIT_ID=LIT_ID)",
      {ScmId, CdtId, CdlId, MvlId, PAR_S["USER_ID"]});
  if (found != 0) return found;
  int64_t litId = 0;
  TKwTransaction transaction(*FDesignSession);
  if (MvlId != 0) {
    litId = BuildReopenList(ScmId, CdtId, CdlId, MvlId);
  } else {
    TKwCustomQuery lit(nullptr);
    lit.OpenQuery(DSql("SELECT * FROM TBLtetlistpre WHERE LIT_ID=0", {}));
    lit.Insert();
    PutInt(lit, "LIT_TYPE", EnuVal(ENUlittype(), "CDT"));
    PutInt(lit, "LIT_SCM_ID", ScmId);
    PutInt(lit, "LIT_SCM_IDFROM",
           CdlId != 0 ? QueryInt64("SELECT CDL_SCM_ID FROM TBLligcomde WHERE CDL_ID=%d", {CdlId}) : 0);
    PutInt(lit, "LIT_CDT_ID",
           CdtId != 0 ? CdtId : QueryInt64("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {CdlId}));
    PutInt(lit, "LIT_CDL_ID", CdlId);
    lit.Field("LIT_DATCRE")->SetAsDateTime(Date());
    PutText(lit, "LIT_USER", PAR_S["USER_ID"]);
    lit.Field("LIT_LIENNEG")->SetAsBoolean(false);
    lit.Post();
    litId = static_cast<int64_t>(lit.LastPostID);
    BuildPrepListLines(litId);
  }
  if (litId != 0 && QueryInt64("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {litId}) == 0) {
    DeletePrepListLines(litId, "", false, false, true);
    litId = 0;
  }
  transaction.Commit();
  return litId;
}

int64_t BuildGroupedOFDraftList(int64_t LitId, int64_t ScmId, const std::string& CdlIds) {
  if (LitId == 0 || ScmId == 0) return 0;
  const auto lines = [&] { return QueryInt64("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {LitId}); };
  if (lines() > 0) return LitId;
  std::vector<int64_t> ofs;
  std::string piece;
  for (char c : CdlIds + ",") {
    if (c >= '0' && c <= '9') {
      piece += c;
    } else {
      if (!piece.empty()) ofs.push_back(StrToInt64Def(piece, 0));
      piece.clear();
    }
  }
  TKwTransaction transaction(*FDesignSession);
  for (int64_t of : ofs) {
    // A list of the OF's own, as its launch makes, whose lines join the group.
    TKwCustomQuery lit(nullptr);
    lit.OpenQuery(DSql("SELECT * FROM TBLtetlistpre WHERE LIT_ID=0", {}));
    lit.Insert();
    PutInt(lit, "LIT_TYPE", EnuVal(ENUlittype(), "CDT"));
    PutInt(lit, "LIT_SCM_ID", ScmId);
    PutInt(lit, "LIT_SCM_IDFROM", ScmCode("SOF_LCT"));
    PutInt(lit, "LIT_CDT_ID", QueryInt64("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {of}));
    PutInt(lit, "LIT_CDL_ID", of);
    PutInt(lit, "LIT_CDL_ID1", of);
    // The whole OF, as the launch of a declared OF takes it.
    lit.Field("LIT_QTAPP")->SetAsDouble(StrToFloatDef(QueryValue("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d", {of}), 0));
    lit.Field("LIT_DATCRE")->SetAsDateTime(Date());
    PutText(lit, "LIT_USER", PAR_S["USER_ID"]);
    lit.Field("LIT_LIENNEG")->SetAsBoolean(false);
    lit.Post();
    const int64_t own = static_cast<int64_t>(lit.LastPostID);
    BuildPrepListLines(own);
    QueryExec(DSql("UPDATE TBLliglistpre SET LIL_LIT_ID=%d WHERE LIL_LIT_ID=%d", {LitId, own}));
    QueryExec(DSql("UPDATE TBLstotemp SET STT_LIT_ID=%d WHERE STT_LIT_ID=%d", {LitId, own}));
    QueryExec(DSql("DELETE FROM TBLtetlistpre WHERE LIT_ID=%d", {own}));
  }
  transaction.Commit();
  return lines() > 0 ? LitId : 0;
}

std::string DraftListLockName(int64_t LitId) { return "{9B3C7D21-5E4A-4F08-A6C2-1D8E0F7B3A95}_" + std::to_string(LitId); }

std::string DraftListLockedRefusal(const std::string& Holder) { return "Fiche en cours de modification par " + Holder; }

std::string DraftDeltaText(const std::string& Cell) {
  const std::string text = Trim(Cell);
  const double value = StrToFloatDef(text, 0);
  if (value == 0) return {};
  return (value > 0 ? "Rendu " : "Sortie ") + text;
}

std::string FiscalPeriodRefusal(TDateTime Date) {
  if (!MvLinkActive) return {};
  const TDateTime day = DateOf(Date);
  bool inside = false;
  try {
    for (const char* state : {"EC", "CP"}) {
      auto year = QueryExec(DSql("SELECT EXEDATEDEB, EXEDATEFIN FROM %s WHERE EXEETAT=%s", {PartnerTable("EXERCICES"), state}));
      const TDateTime first = year->RowCount ? PartnerDate(year->GetValues(0, 0)) : 0;
      const TDateTime last = year->RowCount ? PartnerDate(year->GetValues(1, 0)) : 0;
      if (first <= day && day <= last) inside = true;
    }
  } catch (const std::exception&) {
    inside = false;
  }
  return inside ? std::string() : "La date renseignée n'est pas comprise dans l'exercice en cours et clos provisoirement";
}

std::string DraftValidationRefusal(int64_t LitId) {
  const int64_t service = EnuVal(ENUtyparticle(), "PRE");
  if (QueryInt64("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_LIT_ID=%d AND LIL_QTLIV<>0 AND LIL_TYPEART<>%d",
                 {LitId, service}) == 0)
    return "Validation impossible, pas de quantité saisie";
  if (UpperCase(GetParamSoc("OF_NSERMOD", "A")) == "M" &&
      QueryInt64("SELECT COUNT(*) FROM TBLliglistpre LEFT JOIN TBLstotemp ON STT_LIL_ID=LIL_ID WHERE LIL_LIT_ID=%d "
                 "AND (LIL_TRACAB & %d)>0 AND COALESCE(STT_LOT_IDSER,0)=0 AND LIL_QTLIV<>0",
                 {LitId, EnuVal(ENUmettracab(), "SERIE")}) > 0)
    return "Validation impossible, vous devez saisir tous les N° de série";
  return {};
}

std::string OfReceiptExcessRefusal(int64_t LitId) {
  if (UpperCase(GetParamSoc("OF_SURREC", "N")) != "N") return {};
  auto lines = QueryExec(DSql(
      "SELECT LIL_QTCOM-LIL_QTREB, (SELECT SUM(STT_QTCOM) FROM TBLstotemp WHERE STT_LIL_ID=LIL_ID AND STT_FLAG<>2), "
      "LIL_QTLIV FROM TBLliglistpre WHERE LIL_LIT_ID=%d ORDER BY LIL_ID",
      {LitId}));
  for (int r = 0; r < lines->RowCount; ++r) {
    const double allowed = StrToFloatDef(lines->GetValues(0, r), 0);
    const std::string picked = lines->GetValues(1, r);
    const double entered = Trim(picked).empty() ? StrToFloatDef(lines->GetValues(2, r), 0) : StrToFloatDef(picked, 0);
    if (entered > allowed + 1e-9)
      return Format("ATTENTION : La quantité saisie %g est supérieure au reste à livrer %g", {entered, allowed});
  }
  return {};
}

double OfReceiptProducedQty(int64_t LitId) {
  const bool rejects = UpperCase(GetParamSoc("OF_QTREB", "N")) == "O";
  const bool coProducts = UpperCase(GetParamSoc("OF_QTCOP", "O")) != "N";
  const int64_t cpr = EnuVal(ENUtypappro(), "CPR");
  if (rejects && !coProducts)
    return QueryFloat(
        "SELECT SUM(LIL_QTLIV+LIL_QTREB) FROM TBLliglistpre LEFT JOIN TBLligcomde ON CDL_ID=LIL_CDL_ID WHERE "
        "LIL_LIT_ID=%d AND CDL_TYPAPPRO<>%d",
        {LitId, cpr});
  if (rejects) return QueryFloat("SELECT SUM(LIL_QTLIV+LIL_QTREB) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {LitId});
  if (!coProducts)
    return QueryFloat(
        "SELECT SUM(LIL_QTLIV) FROM TBLliglistpre LEFT JOIN TBLligcomde ON CDL_ID=LIL_CDL_ID WHERE LIL_LIT_ID=%d AND "
        "CDL_TYPAPPRO<>%d",
        {LitId, cpr});
  return QueryFloat("SELECT SUM(LIL_QTLIV) FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {LitId});
}

bool AllowsOverQuantity(int64_t ScmId, bool NegativeLinks) {
  if (ScmId == ScmCode("SOF_ACE")) return false;
  if (ScmId == ScmCode("SOF_REC") && !NegativeLinks) return UpperCase(GetParamSoc("OF_SURREC", "N")) == "O";
  return true;
}

std::string PrepareEnteringTempLine(TKwCustomQuery& Temp, int64_t Tracking, int64_t CdlId, int64_t NotId,
                                    const std::string& OrderCode) {
  const bool lot = Has(Tracking, "LOT"), serial = Has(Tracking, "SERIE");
  if (lot && IntOf(Temp, "STT_LOT_ID") == 0 && Trim(TextOf(Temp, "STT_LOTREF")).empty())
    return "Référence lot obligatoire";
  if (PAR_B[kWeightInGramsSwitch] && FloatOf(Temp, "STT_POIDS") == 0) return "Poids obligatoire";
  const int64_t nser = EnuVal(ENUlottype(), "NSER");
  if (serial) {
    const std::string typed = Trim(TextOf(Temp, "STT_DOCU"));
    const bool typedMode = UpperCase(GetParamSoc("OF_NSERMOD", "A")) == "M";
    int64_t serialLot = IntOf(Temp, "STT_LOT_IDSER");
    if (typedMode && !typed.empty()) {
      serialLot = QueryInt64("SELECT LOT_ID FROM TBLlot WHERE LOT_NUM=%s AND LOT_TYPE=%d", {typed, nser});
      if (serialLot != 0) PutInt(Temp, "STT_LOT_IDSER", serialLot);
    }
    if (serialLot != 0) {
      const int64_t self = IntOf(Temp, "STT_ID");
      if (QueryInt64("SELECT COUNT(*) FROM TBLstotemp WHERE STT_LOT_IDSER=%d AND STT_ID<>%d", {serialLot, self}) > 0)
        return "Ce N° de série est déjà affecté à une autre ligne";
      if (QueryInt64("SELECT COUNT(*) FROM TBLnomlot WHERE NLT_LOT_IDP=%d OR NLT_LOT_IDF=%d", {serialLot, serialLot}) >
          0)
        return "Ce N° de série est déjà utilisé";
    } else if (typedMode && !typed.empty()) {
      TKwCustomQuery made(nullptr);
      made.OpenQuery(DSql("SELECT * FROM TBLlot WHERE LOT_ID=0", {}));
      made.Insert();
      CopyCol(made, "LOT_ART_ID", Temp, "STT_ART_ID");
      made.Field("LOT_DATCRE")->SetAsDateTime(Now());
      CopyCol(made, "LOT_CDL_ID", Temp, "STT_CDL_ID");
      PutInt(made, "LOT_NOT_ID", 0);
      PutText(made, "LOT_NUM", typed);
      PutText(made, "LOT_REFTIE", "");
      PutText(made, "LOT_DOCU", OrderCode);
      PutInt(made, "LOT_TYPE", nser);
      made.Post();
      PutInt(Temp, "STT_LOT_IDSER", static_cast<int64_t>(made.LastPostID));
    }
  }
  if (lot && IntOf(Temp, "STT_LOT_ID") == 0)
    PutInt(Temp, "STT_LOT_ID", CreateLot("", TextOf(Temp, "STT_LOTREF"), TextOf(Temp, "STT_DOCU"),
                                         EnuVal(ENUlottype(), "LOT"), IntOf(Temp, "STT_ART_ID"), CdlId, NotId));
  if (serial && IntOf(Temp, "STT_LOT_IDSER") == 0 && UpperCase(GetParamSoc("OF_NSERMOD", "A")) == "A")
    PutInt(Temp, "STT_LOT_IDSER", CreateLot("", TextOf(Temp, "STT_LOTREF"), TextOf(Temp, "STT_DOCU"), nser,
                                            IntOf(Temp, "STT_ART_ID"), CdlId, NotId));
  return {};
}

int WriteParcelLines(TKwCustomQuery& OrderLine, TKwCustomQuery& ListLine, int64_t LitId, int Parcels,
                     double PerParcel, int64_t LocId, int64_t State, int64_t ArtIdColi, int64_t LotId) {
  if (Parcels <= 0 || PerParcel <= 0) return 0;
  QueryExec(DSql("DELETE FROM TBLstotemp WHERE STT_LIL_ID=%d AND STT_QTCOM=0", {IntOf(ListLine, "LIL_ID")}));
  std::unique_ptr<TKwCustomQuery> temp = std::make_unique<TKwCustomQuery>(nullptr);
  temp->OpenQuery(DSql("SELECT * FROM TBLstotemp WHERE STT_ID=0", {}));
  for (int i = 0; i < Parcels; ++i) {
    TKwCustomQuery& t =
        CreatePrepListTempStock(temp, OrderLine, ListLine, LitId, LotId, 1, PerParcel, true, false, false);
    PutInt(t, "STT_LOC_ID", LocId);
    PutInt(t, "STT_ETAT", State);
    PutInt(t, "STT_ART_IDCOLI", ArtIdColi);
    t.Post();
  }
  return Parcels;
}
