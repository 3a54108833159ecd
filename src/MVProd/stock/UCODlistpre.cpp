// The preparation-list routines of UCODlistpre.h: temporary stock lines,
// lots and their expiry, list deletion, lot links, free component serials,
// movement copies and the automatic picking of stock lines.
#include "MVProd/stock/UCODlistpre.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvLotFormulas.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUmettracab();
TKwRtEnuItem* ENUmetdestock();
TKwRtEnuItem* ENUmodestock();

namespace {

TSqlText LSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}
const TSqlText kNextStatement = TSqlText::Trusted(std::string(1, '\x01'));

std::string Today() {
  return FormatDateTime("yyyymmdd", Date());
}

// A list of identifiers for "IN (%s)"; non-zero values, each once, in order.
struct TIdList {
  std::vector<int64_t> Ids;
  void Add(int64_t Id) {
    if (Id != 0 && std::find(Ids.begin(), Ids.end(), Id) == Ids.end()) Ids.push_back(Id);
  }
  bool Empty() const { return Ids.empty(); }
  TSqlText List() const {
    std::vector<TSqlText> items;
    for (const int64_t id : Ids) items.push_back(SqlNumber(id));
    return SqlJoin(items, ",");
  }
};

// The ids of column Column of every row of a statement.
TIdList Ids(const TSqlText& Statement, int Column = 0) {
  TIdList list;
  auto q = QueryExec(Statement);
  for (int r = 0; r < q->RowCount; ++r) list.Add(StrToInt64Def(q->GetValues(Column, r), 0));
  return list;
}

// An "LIL_IDS" text of decimal ids as a list; an item that is no number
// raises, so that a wrong text never deletes other rows.
TIdList ParseIds(const std::string& Text) {
  TIdList list;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(',', start);
    if (end == std::string::npos) end = Text.size();
    const std::string item = Trim(Text.substr(start, end - start));
    if (!item.empty()) {
      if (item.find_first_not_of("0123456789") != std::string::npos)
        throw EConvertError(Format("Identifiant de ligne incorrect : %s", {item}));
      list.Add(StrToInt64Def(item, 0));
    }
    start = end + 1;
  }
  return list;
}

// By its text, which keys (auto-increment fields) give too.
int64_t Int(TKwCustomQuery& Q, const std::string& Name) {
  return StrToInt64Def(Q.Field(Name)->GetAsString(), 0);
}
double Float(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name)->GetAsDouble();
}
std::string Text(TKwCustomQuery& Q, const std::string& Name) {
  return Q.Field(Name)->GetAsString();
}

void DeleteMdim(TSqlText& Batch, const TIdList& MdmIds) {
  if (MdmIds.Empty()) return;
  Batch += LSql("DELETE FROM TBLmdimmod WHERE MDM_ID IN (%s)", {MdmIds.List()}) + kNextStatement;
  Batch += LSql("DELETE FROM TBLmdimdat WHERE MDT_MDM_ID IN (%s)", {MdmIds.List()}) + kNextStatement;
}

// Deletes every row of Statement (on a table with its key) that no table
// references any more.
void DeleteUnused(const TSqlText& Statement) {
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery(Statement) != 0) return;
  q.CheckAllReceived();
  for (int row = q.RecCount; row >= 1; --row) {
    q.Go(row);
    if (CheckRecordUsed(q, "")) q.Delete();
  }
}

int64_t NewLot(const std::string& Number, const std::string& RefTie, const std::string& Docu, int64_t LotType,
               int64_t ArtId, int64_t CdlId, int64_t NotId, bool Numbered, const std::string& ChildLots) {
  // The formula's counter and the lot that takes its number go together:
  // a refused lot (its number taken meanwhile) gives the number back.
  TKwTransaction transaction(*FDesignSession);
  TKwCustomQuery lot(nullptr);
  lot.OpenQuery("SELECT * FROM TBLlot WHERE LOT_ID=0");
  lot.Insert();
  lot.Field("LOT_ART_ID")->SetAsInt64(ArtId);
  lot.Field("LOT_DATCRE")->SetAsDate(Date());
  lot.Field("LOT_CDL_ID")->SetAsInt64(CdlId);
  lot.Field("LOT_NOT_ID")->SetAsInt64(NotId);
  const std::string number =
      Numbered ? MakeLotNumber(static_cast<int32_t>(ArtId), static_cast<int32_t>(CdlId), &lot, LotType, ChildLots)
               : Number;
  // The formula gives no number to an article not tracked by that kind:
  // a lot without a number would stand for no stock of it.
  if (Trim(number).empty()) {
    lot.Cancel();
    MsgAbort(Format("Numéro de %s impossible : l'article %s n'est pas suivi %s",
                    {std::string((LotType & LOT_TYPE_NSER) != 0 ? "série" : "lot"),
                     QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {ArtId}),
                     std::string((LotType & LOT_TYPE_NSER) != 0 ? "par N° de série" : "par lot")}));
  }
  lot.Field("LOT_NUM")->SetAsString(number);
  lot.Field("LOT_REFTIE")->SetAsString(RefTie);
  lot.Field("LOT_DOCU")->SetAsString(Docu);
  lot.Field("LOT_TYPE")->SetAsInt64(LotType);
  PostOrAbort(lot);
  transaction.Commit();
  return static_cast<int64_t>(lot.LastPostID);
}

// "YYYYMMDD" as a date; 0 for any other text.
TDateTime YmdDate(const std::string& Text) {
  if (Text.size() != 8) return 0;
  try {
    return YmdToDate(Text);
  } catch (const EConvertError&) {
    return 0;
  }
}

// A lot or serial record's expiry: its own when set, else Expiry; the
// date goes into its number's markers. The expiry it keeps.
TDateTime ExpireLot(int64_t LotId, TDateTime Expiry) {
  TKwCustomQuery lot(nullptr);
  lot.OpenQuery(LSql("SELECT LOT_ID,LOT_DATPER,LOT_NUM FROM TBLlot WHERE LOT_ID=%d", {LotId}));
  if (lot.GetReccount() == 0) return Expiry;
  lot.Edit();
  const TDateTime own = lot.Field("LOT_DATPER")->GetAsDate();
  if (own > 0)
    Expiry = own;
  else
    lot.Field("LOT_DATPER")->SetAsDate(static_cast<double>(Trunc64(Expiry)));
  lot.Field("LOT_NUM")->SetAsString(ReplaceDatePer(Text(lot, "LOT_NUM"), Expiry));
  lot.Post();
  return Expiry;
}

}  // namespace

// ---- temporary stock lines and lots

TKwCustomQuery& CreatePrepListTempStock(std::unique_ptr<TKwCustomQuery>& TempLines, TKwCustomQuery& OrderLine,
                                        TKwCustomQuery& ListLine, int64_t ListId, int64_t LotId,
                                        int Direction, double Quantity, bool DoInsert, bool TakeFromStock,
                                        bool DoPost) {
  if (!TempLines) {
    TempLines = std::make_unique<TKwCustomQuery>(nullptr);
    TempLines->OpenQuery(LSql("SELECT * FROM TBLstotemp WHERE STT_LIT_ID=%d", {ListId}));
  }
  TKwCustomQuery& t = *TempLines;
  const int64_t tracking = Int(OrderLine, "CDL_TRACAB");
  if (DoInsert) {
    t.Insert();
    t.Field("STT_LIT_ID")->SetAsInt64(ListId);
    t.Field("STT_LIL_ID")->SetAsInt64(Int(ListLine, "LIL_ID"));
    t.Field("STT_CDL_ID")->SetAsInt64(Int(OrderLine, "CDL_ID"));
    t.Field("STT_ART_ID")->SetAsInt64(Int(OrderLine, "CDL_ART_ID"));
    t.Field("STT_NOT_ID")->SetAsInt64(Int(OrderLine, "CDL_NOT_ID"));
    t.Field("STT_ETAT")->SetAsInt64(ENUetatstk()->GetIntVal("STT"));
    t.Field("STT_SENS")->SetAsInt64(Direction);
    if (tracking > ENUmettracab()->GetIntVal("VRAC"))
      t.Field("STT_LOC_ID")->SetAsInt64(Int(ListLine, "LIL_LOC_ID"));
    if (LotId != 0) {
      const int64_t type = QueryInt64("SELECT LOT_TYPE FROM TBLlot WHERE LOT_ID=%d", {LotId});
      t.Field((type & LOT_TYPE_NSER) != 0 ? "STT_LOT_IDSER" : "STT_LOT_ID")->SetAsInt64(LotId);
    }
    t.Field("STT_POIDS")->SetAsDouble(0);
    t.Field("STT_VOLUME")->SetAsDouble(0);
    t.Field("STT_UNI_ID")->SetAsInt64(Int(OrderLine, "CDL_UNI_IDCO"));
    t.Field("STT_TIE_ID")->SetAsInt64(Int(OrderLine, "CDL_TIE_ID"));
    t.Field("STT_DOCU")->SetAsString("");
    t.Field("STT_MDM_ID")->SetAsInt64(InsertMdimMod(Int(OrderLine, "CDL_MDM_ID")));
  } else if (t.State == dsBrowse) {
    t.Edit();
  }
  t.Field("STT_QTCOM")->SetAsDouble(Quantity);
  if (PAR_B.GetItem(kWeightInGramsSwitch) &&
      SameText(Trim(QueryValue("SELECT UNI_CODE FROM TBLunite WHERE UNI_ID=%d", {Int(t, "STT_UNI_ID")})),
               "GRAMME"))
    t.Field("STT_POIDS")->SetAsDouble(Quantity);
  if (TakeFromStock && Direction == -1 && tracking == ENUmettracab()->GetIntVal("VRAC")) {
    const int64_t art = Int(OrderLine, "CDL_ART_ID"), nomenclature = Int(OrderLine, "CDL_NOT_ID");
    auto stock = QueryExec(
        "SELECT STK_ID, STK_QTCOM, STK_UNI_IDCO FROM TBLstock WHERE STK_ART_ID=%d and "
        "STK_NOT_ID=%d ORDER BY STK_ID",
        {art, nomenclature});
    const int64_t stkId = stock->RowCount ? stock->Column(0, 0)->AsInt64() : 0;
    const int stkUnit = stock->RowCount ? stock->Column(2, 0)->AsInteger() : 0;
    t.Field("STT_STK_ID")->SetAsInt64(stkId);
    const double available = RoundQtyUnit(
        stkUnit, static_cast<int>(Int(t, "STT_UNI_ID")),
        GetStoTempQty('S', Int(t, "STT_ART_ID"), Int(OrderLine, "CDL_SIT_ID"), ListId, nomenclature));
    const double taken = std::min(available, Float(ListLine, "LIL_QTCOM"));
    t.Field("STT_QTCOM")->SetAsDouble(taken);
    if (ListLine.State == dsBrowse) ListLine.Edit();
    ListLine.Field("LIL_QTLIV")->SetAsDouble(taken);
  }
  if (DoPost) t.Post();
  return t;
}

int64_t CreateLot(const std::string& LotNumber, const std::string& SupplierReference,
                  const std::string& Document, int64_t LotType, int64_t ArtId, int64_t OrderLineId,
                  int64_t NotId) {
  return NewLot(LotNumber, SupplierReference, Document, LotType, ArtId, OrderLineId, NotId, LotNumber.empty(),
                "");
}

int64_t CreateLotWithNumber(int64_t ArtId, int64_t CdlId, int64_t NotId, const std::string& RefTie,
                            const std::string& Docu, int64_t LotType, const std::string& NumberText) {
  return NewLot("", RefTie, Docu, LotType, ArtId, CdlId, NotId, true, NumberText);
}

void SetLotExpiryFromList(int64_t ListId, int64_t ArtId, int64_t LotId, int64_t SerialLotId) {
  if (LotId == 0 && SerialLotId == 0) return;
  const int64_t days = QueryInt64(
      "SELECT RGE_DELDLU FROM TBLarticle LEFT JOIN TBLreggest on RGE_ID=ART_RGE_ID WHERE ART_ID=%d", {ArtId});
  if (days == 0) return;
  TDateTime expiry =
      YmdDate(Trim(QueryValue("SELECT LIT_DATCRE FROM TBLtetlistpre WHERE LIT_ID=%d", {ListId})));
  if (expiry <= 0) expiry = Now();
  expiry += static_cast<double>(days);
  if (LotId != 0) expiry = ExpireLot(LotId, expiry);
  if (SerialLotId != 0) ExpireLot(SerialLotId, expiry);
}

std::string ReplaceDatePer(const std::string& Text, TDateTime Date) {
  static const std::string marker = "DATEPER(";
  std::string result = Text;
  size_t from = 0;
  for (;;) {
    const size_t start = result.find(marker, from);
    if (start == std::string::npos) return result;
    const size_t open = start + marker.size();
    const size_t close = result.find(')', open);
    if (close == std::string::npos) return result;
    const std::string date = FormatDateTime(result.substr(open, close - open), Date);
    result = result.substr(0, start) + date + result.substr(close + 1);
    // Go on after the date written, so that a picture never loops.
    from = start + date.size();
  }
}

bool HasProvisionalLotNumber(const std::string& LotNumber) {
  return LotNumber.empty() || LotNumber.find("ENC_FILS") != std::string::npos ||
         LotNumber.find("X_RCT") != std::string::npos;
}

// ---- deletion, links, serials, movement copies

void DeletePrepListLines(int64_t LitId, const std::string& LilIds, bool DeleteLaunchLines, bool KeepHeader,
                         bool DeleteTempDimensions) {
  TIdList lines = ParseIds(LilIds);
  TSqlText batch;
  if (lines.Empty() && LitId != 0) {
    auto q = QueryExec("SELECT LIL_ID, LIL_MDM_ID FROM TBLliglistpre WHERE LIL_LIT_ID=%d", {LitId});
    TIdList dims;
    for (int r = 0; r < q->RowCount; ++r) {
      lines.Add(StrToInt64Def(q->GetValues(0, r), 0));
      dims.Add(StrToInt64Def(q->GetValues(1, r), 0));
    }
    DeleteMdim(batch, dims);
  }
  TIdList lots, stock;
  if (!lines.Empty()) {
    const TSqlText in = lines.List();
    // The lots an OF reception created for these lines, before anything goes.
    auto q = QueryExec(
        LSql("SELECT STT_LOT_ID, STT_LOT_IDSER FROM TBLliglistpre LEFT JOIN TBLstotemp ON "
             "STT_LIL_ID=LIL_ID LEFT JOIN TBLtetlistpre ON LIT_ID=LIL_LIT_ID WHERE LIL_ID IN (%s) AND "
             "LIT_SCM_ID=%d",
             {in, PAR_I["SOF_REC"]}));
    for (int r = 0; r < q->RowCount; ++r) {
      lots.Add(StrToInt64Def(q->GetValues(0, r), 0));
      lots.Add(StrToInt64Def(q->GetValues(1, r), 0));
    }
    // The stock lines their temporary lines name: the empty ones may go.
    stock = Ids(LSql("SELECT STT_STK_ID FROM TBLstotemp WHERE STT_LIL_ID IN (%s)", {in}));
    if (DeleteTempDimensions)
      DeleteMdim(
          batch,
          Ids(LSql("SELECT STT_MDM_ID FROM TBLstotemp WHERE STT_LIL_ID IN (%s) AND STT_MDM_ID<>0", {in})));
    if (DeleteLaunchLines) {
      const TIdList launch = Ids(
          LSql("SELECT LIL_CDL_IDLCT FROM TBLliglistpre WHERE LIL_ID IN (%s) GROUP BY LIL_CDL_IDLCT", {in}));
      if (!launch.Empty()) {
        batch +=
            LSql("DELETE TBLlot FROM TBLlot LEFT JOIN TBLligcomde ON LOT_ID=CDL_LOT_ID WHERE CDL_ID IN (%s)",
                 {launch.List()}) +
            kNextStatement;
        batch += LSql("DELETE FROM TBLligcomde WHERE CDL_ID IN (%s)", {launch.List()}) + kNextStatement;
      }
      const TIdList of = Ids(
          LSql("SELECT LIL_CDL_IDOF FROM TBLliglistpre WHERE LIL_ID IN (%s) GROUP BY LIL_CDL_IDOF", {in}));
      if (!of.Empty())
        batch += LSql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID IN (%s)",
                      {ENUetatligof()->GetIntVal("D"), of.List()}) +
                 kNextStatement;
    }
    batch += LSql("DELETE FROM TBLstotemp WHERE STT_LIL_ID IN (%s)", {in}) + kNextStatement;
    batch += LSql("DELETE FROM TBLliglistpre WHERE LIL_ID IN (%s)", {in}) + kNextStatement;
  }
  if (!KeepHeader && LitId != 0) {
    batch += LSql(
                 "DELETE TBLcaractdim FROM TBLcaractdim LEFT JOIN TBLtetlistpre ON LIT_CDM_ID=CDM_ID WHERE "
                 "LIT_ID = %d",
                 {LitId}) +
             kNextStatement;
    batch += LSql("DELETE FROM TBLtetlistpre WHERE LIT_ID=%d", {LitId}) + kNextStatement;
  }
  if (!batch.Empty()) QueryExec(batch);
  // Only this list's empty stock lines, and only those nothing names any
  // more: another open list's picks may stand on an empty line.
  if (!stock.Empty())
    DeleteUnused(LSql("SELECT * FROM TBLstock WHERE STK_ID IN (%s) AND STK_QTCOM=0", {stock.List()}));
  for (const int64_t id : lots.Ids) {
    TKwCustomQuery lot(nullptr);
    if (lot.OpenQuery(LSql("SELECT * FROM TBLlot WHERE LOT_ID=%d", {id})) == 0 && lot.GetReccount() > 0 &&
        !LotStillUsed(id))
      lot.Delete();
  }
}

int64_t NewEmptyStockLine(int64_t ArtId, int64_t NotId, int64_t LocId, int64_t LotId, int64_t SerialId,
                          int64_t UnitId, const std::string& Docu) {
  QueryExec(LSql("INSERT INTO TBLstock (STK_ART_ID, STK_NOT_ID, STK_LOC_ID, STK_LOT_ID, STK_LOT_IDSER, STK_DATARR, "
                 "STK_ETAT, STK_UNI_IDCO, STK_DOCU, STK_COEFSTOCK, STK_QTCOM, STK_SOC_ID, STK_SIT_ID, STK_SITMS) "
                 "VALUES (%d, %d, %d, %d, %d, %s, %d, %d, %s, 1, 0, %d, %d, %d)",
                 {ArtId, NotId, LocId, LotId, SerialId, SqlDate(Date(), ftDate, SessionEngine),
                  ENUetatstk()->GetIntVal("DIS"), UnitId, Docu, PAR_I["GP_SOCID"], PAR_I["GP_SITID"],
                  SiteMaskOf("STK_")}));
  return LastInsertID;
}

bool LotStillUsed(int64_t LotId) {
  TKwCustomQuery lot(nullptr);
  if (lot.OpenQuery(LSql("SELECT LOT_ID FROM TBLlot WHERE LOT_ID=%d", {LotId})) != 0 || lot.GetReccount() == 0)
    return false;
  // The use check leaves the lot's own table out: a kit names its lots there.
  return !CheckRecordUsed(lot, "") ||
         QueryInt64("SELECT COUNT(*) FROM TBLlot WHERE LOT_LOT_IDKIT=%d AND LOT_ID<>%d", {LotId, LotId}) > 0;
}

void AddLotLink(int64_t ParentLotId, int64_t ChildLotId, double Qty) {
  if (ParentLotId == 0 || ChildLotId == 0 || ParentLotId == ChildLotId) return;
  TKwCustomQuery link(nullptr);
  link.OpenQuery(
      LSql("SELECT * FROM TBLnomlot WHERE NLT_LOT_IDP=%d AND NLT_LOT_IDF=%d", {ParentLotId, ChildLotId}));
  if (link.GetReccount() == 0) {
    link.Insert();
    link.Field("NLT_LOT_IDP")->SetAsInt64(ParentLotId);
    link.Field("NLT_LOT_IDF")->SetAsInt64(ChildLotId);
    link.Field("NLT_DATCRE")->SetAsDate(Date());
  } else {
    link.Edit();
  }
  link.Field("NLT_QTCOM")->SetAsDouble(Float(link, "NLT_QTCOM") + Qty);
  link.Post();
}

std::string ListFreeComponentSerials(int64_t ArtId, int64_t OfLineId, int Needed) {
  const std::string formula = QueryValue(
      "SELECT LJ2.FML_EXPR FROM TBLarticle LEFT JOIN TBLreggest AS LJ1 ON LJ1.RGE_ID=ART_RGE_ID LEFT JOIN "
      "TBLformlot AS LJ2 ON LJ2.FML_ID=RGE_FML_IDSER WHERE ART_ID=%d",
      {ArtId});
  if (UpperCase(formula).find("SERFILS(") == std::string::npos) return "RET=OK~RESULT=PAS_DE_SERFILS";
  // The family code written between quotes: SERFILS("CODE").
  const size_t open = formula.find('('), close = formula.find(')');
  std::string family;
  if (open != std::string::npos && close != std::string::npos && close >= open + 3)
    family = formula.substr(open + 2, close - open - 3);
  const int64_t needs = QueryInt64(
      "SELECT COUNT(*) FROM TBLligcomde LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID LEFT JOIN TBLfamtarf1 ON "
      "FT1_ID=ART_FT1_ID WHERE CDL_CDL_IDOF=%d AND FT1_CODE=%s AND CDL_SCM_ID=%d",
      {OfLineId, family, PAR_I["SOF_RES"]});
  if (needs == 0)
    return Format("RET=NO~MSG=Pas de composant de la famille %s|Remontée N° de série impossible", {family});
  if (needs > 1)
    return Format(
        "RET=NO~MSG=%d composants de la famille %s trouvée|Remontée N° de série limitée à un seul composant",
        {needs, family});
  auto serials = QueryExec(
      "SELECT SER.LOT_NUM, SER.LOT_ID FROM TBLligmove LEFT JOIN TBLstkmove ON MVS_MVL_ID=MVL_ID LEFT JOIN "
      "TBLlot AS "
      "SER ON SER.LOT_ID=MVS_LOT_IDSER LEFT JOIN TBLarticle ON ART_ID=MVL_ART_ID LEFT JOIN TBLfamtarf1 ON "
      "FT1_ID=ART_FT1_ID WHERE MVL_CDL_IDOF=%d AND MVL_SCM_ID=%d AND SER.LOT_ID IS NOT NULL AND FT1_CODE=%s "
      "AND "
      "ART_TRACAB & %d >0 ORDER BY MVS_ID",
      {OfLineId, PAR_I["SOF_CSTK"], family, ENUmettracab()->GetIntVal("SERIE")});
  if (serials->RowCount == 0)
    return Format(
        "RET=NO~MSG=Les composants de la famille %s n'ont pas été consommés|ou ne sont pas gérés par N° "
        "de série.|Réception impossible",
        {family});
  std::string items;
  int free = 0;
  for (int r = 0; r < serials->RowCount; ++r) {
    const int64_t lot = serials->Column(1, r)->AsInt64();
    const int64_t parent = QueryInt64(
        "SELECT NLT_ID FROM TBLnomlot LEFT JOIN TBLlot ON LOT_ID=NLT_LOT_IDP WHERE NLT_LOT_IDF=%d AND "
        "LOT_TYPE=%d",
        {lot, LOT_TYPE_NSER});
    if (parent > 0) continue;
    items += "|LOT_IDSER=" + IntToStr(lot) + ";LOT_NUMSERF=" + serials->Column(0, r)->AsString();
    ++free;
  }
  if (free == 0) return "";
  if (free < Needed)
    return Format(
        "RET=NO~MSG=il reste %0:d composant%1:s non affecté%1:s à un N° de série père|Vous ne pouvez pas "
        "réceptionner %2:d articles",
        {free, free > 1 ? "s" : "", Needed});
  return "RET=OK~RESULT=" + items.substr(1);
}

int64_t DuplicateMovementToLocation(int64_t MvtId, int64_t LocId) {
  if (MvtId == 0 || LocId == 0) return 0;
  TKwCustomQuery source(nullptr);
  source.OpenQuery(LSql("SELECT * FROM TBLtetmove WHERE MVT_ID=%d", {MvtId}));
  if (source.GetReccount() == 0) return 0;
  TKwCustomQuery header(nullptr);
  header.OpenQuery("SELECT * FROM TBLtetmove WHERE MVT_ID=0");
  source.CopyRecord(&header, true, false, false);
  header.Post();
  const int64_t mvtId = static_cast<int64_t>(header.LastPostID);
  TKwCustomQuery lines(nullptr);
  lines.OpenQuery(LSql("SELECT * FROM TBLligmove WHERE MVL_MVT_ID=%d ORDER BY MVL_ID", {MvtId}));
  lines.CheckAllReceived();
  for (int l = 1; l <= lines.RecCount; ++l) {
    lines.Go(l);
    const int64_t sourceLine = Int(lines, "MVL_ID");
    TKwCustomQuery line(nullptr);
    line.OpenQuery("SELECT * FROM TBLligmove WHERE MVL_ID=0");
    lines.CopyRecord(&line, true, false, false);
    line.Field("MVL_MVT_ID")->SetAsInt64(mvtId);
    line.Field("MVL_LOC_ID")->SetAsInt64(LocId);
    // The copy carries the opposite quantity, like its stock-detail rows;
    // the source movement is not changed.
    line.Field("MVL_QTCOM")->SetAsDouble(-Float(lines, "MVL_QTCOM"));
    line.Post();
    const int64_t lineId = static_cast<int64_t>(line.LastPostID);
    TKwCustomQuery details(nullptr);
    details.OpenQuery(LSql("SELECT * FROM TBLstkmove WHERE MVS_MVL_ID=%d ORDER BY MVS_ID", {sourceLine}));
    details.CheckAllReceived();
    for (int d = 1; d <= details.RecCount; ++d) {
      details.Go(d);
      TKwCustomQuery detail(nullptr);
      detail.OpenQuery("SELECT * FROM TBLstkmove WHERE MVS_ID=0");
      details.CopyRecord(&detail, true, false, false);
      detail.Field("MVS_MVL_ID")->SetAsInt64(lineId);
      detail.Field("MVS_QTCOM")->SetAsDouble(-Float(details, "MVS_QTCOM"));
      detail.Field("MVS_LOC_ID")->SetAsInt64(LocId);
      detail.Post();
    }
  }
  return mvtId;
}

// ---- automatic picking

namespace {

// A Boolean text column: blank, "0", "F" and "N" mean off.
bool IsSet(const std::string& Value) {
  const std::string v = UpperCase(Trim(Value));
  return !v.empty() && v != "0" && v != "F" && v != "N";
}

}  // namespace

std::function<void()> PickLockWaitHook;

namespace {

// The pick locks this process holds, by name, with how many holders.
std::map<std::string, int>& HeldPickLocks() {
  static std::map<std::string, int> held;
  return held;
}

}  // namespace

TArticlePickLock::TArticlePickLock(int64_t ArtId) : FName(ArticlePickLockName(ArtId)) {
  int& holders = HeldPickLocks()[FName];
  if (holders > 0) {
    ++holders;
    FCounted = true;
    return;
  }
  std::string holder;
  while (!LockString(FName, holder)) {
    if (holder.empty()) return;
    if (PickLockWaitHook) PickLockWaitHook();
    Sleep(2);
  }
  ++HeldPickLocks()[FName];
  FCounted = true;
}

TArticlePickLock::~TArticlePickLock() {
  if (!FCounted) return;
  auto& held = HeldPickLocks();
  if (--held[FName] > 0) return;
  held.erase(FName);
  std::string holder;
  UnlockString(FName, holder);
}

namespace {

// What every temporary line written for a list line carries.
struct TPickLine {
  int64_t ListId, LineId, OrderLineId, ArtId, NotId, Direction;
  void Write(TKwCustomQuery& T) const {
    T.Field("STT_LIT_ID")->SetAsInt64(ListId);
    T.Field("STT_LIL_ID")->SetAsInt64(LineId);
    T.Field("STT_CDL_ID")->SetAsInt64(OrderLineId);
    T.Field("STT_ART_ID")->SetAsInt64(ArtId);
    T.Field("STT_NOT_ID")->SetAsInt64(NotId);
    T.Field("STT_SENS")->SetAsInt64(Direction);
    T.Field("STT_ETAT")->SetAsInt64(ENUetatstk()->GetIntVal("STT"));
  }
};

struct TCandidate {
  std::string Key;  // compared without regard to letter case
  int Row;          // in the candidates' result
  double Available;
};

const char* const kStockColumns =
    "STK_ID, STK_MDM_ID, STK_QTCOM, STK_DOCU, STK_UNI_IDCO, STK_LOC_ID, STK_LOT_ID, STK_TIE_IDOR, "
    "STK_PDBRUT, "
    "STK_VOLUME, STK_PRIX, STK_ETAT, STK_LOCK, STK_JETON, STK_ART_IDCOLI, STK_LOT_IDSER, NSER.LOT_NUM AS "
    "NSERNUM, "
    "STK_DATARR";

}  // namespace

// What a pick that found less than asked tells: the quantity only when
// stock was there to take; otherwise why there was none (no state that may
// be taken, no stock at all, none in the line's depot, all of it held by
// other lists).
std::string ShortageMessage(int64_t ArtId, int64_t LocId, double Asked, double Taken) {
  const std::string code = Trim(QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {ArtId}));
  const int64_t states = PAR_I["MaskDestock"];
  if (states == 0)
    return Format("Article %s : aucun état de stock n'est prélevable (paramètre \"MaskMaskDestock\" du dossier ou "
                  "de l'utilisateur vide) ; rien n'est pris en stock.",
                  {code});
  const double everywhere =
      QueryFloat("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d AND (STK_ETAT & %d) <> 0", {ArtId, states});
  if (everywhere <= 1E-9) return Format("Article %s : aucun stock disponible (%g demandé).", {code, Asked});
  if (LocId != 0 &&
      QueryFloat("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE STK_ART_ID=%d AND STK_LOC_ID=%d AND (STK_ETAT & %d) <> 0",
                 {ArtId, LocId, states}) <= 1E-9)
    return Format("Article %s : aucun stock disponible au dépôt %s (%g disponible dans d'autres dépôts).",
                  {code, Trim(QueryValue("SELECT LOC_CODE FROM TBLlocalisat WHERE LOC_ID=%d", {LocId})), everywhere});
  if (Taken <= 1E-9)
    return Format("Article %s : le stock disponible est déjà pris par d'autres listes de préparation en cours.",
                  {code});
  return Format("Quantité demandée supérieure au disponible (article %s : %g demandé, %g pris).", {code, Asked, Taken});
}

std::string ArticlePickLockName(int64_t ArtId) {
  return "STKPICK_" + IntToStr(ArtId);
}

double AutoPickLineStock(int64_t DestockMethod, int Direction, bool Silent, TKwCustomQuery& ListLine,
                         TKwCustomQuery& Source, int64_t TempLineId, int64_t StockLineId, double Quantity,
                         int64_t Tracking, bool& Picked) {
  const TPickLine line{Int(ListLine, "LIL_LIT_ID"),           Int(ListLine, "LIL_ID"),
                       Int(ListLine, "LIL_CDL_ID"),           Int(Source, Source.Prefix + "ART_ID"),
                       Int(Source, Source.Prefix + "NOT_ID"), Direction};
  const bool exit =
      !(QueryInt64(
            "SELECT SCM_SENS FROM TBLtetlistpre LEFT JOIN TBLsyscodmov ON SCM_ID=LIT_SCM_ID WHERE LIT_ID=%d",
            {line.ListId}) > 0);
  auto list = QueryExec("SELECT LIT_MVL_ID,LIT_SCM_ID,LIT_TIE_IDTRA FROM TBLtetlistpre WHERE LIT_ID=%d",
                        {line.ListId});
  const bool redo = list->RowCount > 0 && list->Column(0, 0)->AsInt64() > 0;
  const int64_t listScm = list->RowCount ? list->Column(1, 0)->AsInt64() : 0;
  const int64_t carrier = list->RowCount ? list->Column(2, 0)->AsInt64() : 0;
  const bool transfer = listScm != 0 && listScm == PAR_I["STA_TSTK"];
  if (Quantity == 0) return 0;
  if (line.ArtId == 0) return Quantity;

  auto article =
      line.OrderLineId != 0
          ? QueryExec(
                "SELECT ART_STOCK, CDL_MDM_ID as ART_MDM_ID, ART_UNI_IDV, CDL_DESTOCK AS ART_DESTOCK, "
                "RGE.RGE_LOC_IDSO AS LOC_IDSO, RGE.RGE_LOC_IDEN AS LOC_IDEN,CDL_TRACAB AS ART_TRACAB "
                ",ART_MODESTOCK, CDL_UNI_IDCO AS LINE_UNI_ID FROM TBLligcomde LEFT JOIN TBLarticle AS ART ON "
                "ART.ART_ID=CDL_ART_ID LEFT JOIN TBLreggest AS RGE ON RGE.RGE_ID=ART.ART_RGE_ID WHERE "
                "CDL_ID=%d",
                {line.OrderLineId})
          : QueryExec(
                "SELECT ART_STOCK, ART_MDM_ID, ART_UNI_IDV, RGE.RGE_DESTOCK AS ART_DESTOCK, RGE.RGE_LOC_IDSO "
                "AS "
                "LOC_IDSO, RGE.RGE_LOC_IDEN AS LOC_IDEN, ART_TRACAB ,ART_MODESTOCK, ART_UNI_IDV AS "
                "LINE_UNI_ID "
                "FROM TBLarticle LEFT JOIN TBLreggest AS RGE ON RGE.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
                {line.ArtId});
  if (article->RowCount == 0) return Quantity;
  auto col = [&](const char* Name) { return article->Column(Name, 0); };
  const int64_t ofLocation = QueryInt64(
      "SELECT OOF.CDL_LOC_ID FROM TBLligcomde AS CMP LEFT JOIN TBLligcomde AS OOF ON "
      "OOF.CDL_ID=CMP.CDL_CDL_IDOF "
      "WHERE CMP.CDL_ID=%d",
      {line.OrderLineId});
  if (!IsSet(col("ART_STOCK")->AsString())) return Quantity;
  const bool noNegative = SameText(Trim(GetParamSoc("OF_STKNEG", "N")), "N");
  if (Tracking == 0 && noNegative) return Quantity;
  if (DestockMethod == 0) {
    DestockMethod = col("ART_DESTOCK")->AsInt64();
    if (DestockMethod != ENUmetdestock()->GetIntVal("AUTO") &&
        DestockMethod != ENUmetdestock()->GetIntVal("PRAF"))
      return 0;
    if (col("ART_MDM_ID")->AsInt64() != 0) return 0;
  }
  const int64_t tracab = col("ART_TRACAB")->AsInt64();
  const std::string conso = Trim(GetParamSoc("LOT_CONSO", "FIFO"));
  const bool fefo = SameText(conso, "FEFO") || (SameText(conso, "ART") && col("ART_MODESTOCK")->AsInt64() ==
                                                                              ENUmodestock()->GetIntVal("P"));
  const bool expiredAllowed = SameText(Trim(GetParamSoc("OF_MLOTPER", "BLQ")), "DIS");
  const int lineUnit = col("LINE_UNI_ID")->AsInteger();
  const std::string today = Today();

  TArticlePickLock lock(line.ArtId);
  TKwCustomQuery temp(nullptr);
  temp.OpenQuery(TempLineId != 0 ? LSql("SELECT * FROM TBLstotemp WHERE STT_ID=%d", {TempLineId})
                                 : LSql("SELECT * FROM TBLstotemp WHERE STT_LIL_ID=%d", {line.LineId}));
  const double formerQty = TempLineId != 0 && temp.GetReccount() > 0 ? Float(temp, "STT_QTOLD") : 0;

  std::unique_ptr<TKwQuery> stock;
  if (StockLineId != 0) {
    stock = QueryExec(
        LSql("SELECT %s, LOT.LOT_DATPER, LOC_TIE_ID FROM TBLstock LEFT JOIN TBLlot AS LOT ON "
             "LOT.LOT_ID=STK_LOT_ID LEFT JOIN TBLlot AS NSER ON NSER.LOT_ID=STK_LOT_IDSER LEFT JOIN "
             "TBLlocalisat on LOC_ID=STK_LOC_ID WHERE STK_ID=%d",
             {TSqlText::Trusted(kStockColumns), StockLineId}));
    if (stock->RowCount > 0) {
      std::string message;
      const std::string expiry = Trim(stock->Column("LOT_DATPER", 0)->AsString());
      if (!expiredAllowed && (stock->Column("STK_ETAT", 0)->AsInt64() == ENUetatstk()->GetIntVal("CTR") ||
                              (fefo && YmdDate(expiry) > 0 && today > expiry)))
        message = "Lot périmé";
      if (IsSet(stock->Column("STK_LOCK", 0)->AsString())) message = "Lot verouillé";
      if (!message.empty()) MsgAbort(message);
    }
  } else {
    TSqlText conditions = LSql("COALESCE(STK_LOCK,'')='' AND STK_ART_ID=%d AND (STK_ETAT & %d) <> 0",
                               {line.ArtId, PAR_I["MaskDestock"]});
    if (const int64_t loc = Int(ListLine, "LIL_LOC_ID"); loc != 0)
      conditions += LSql(" AND STK_LOC_ID=%d", {loc});
    else if (transfer)
      conditions += LSql(" AND LOC_TIE_ID=%d", {carrier});
    // A stock line without a lot or serial counts as undated.
    const TSqlText expiry =
        LSql("CASE WHEN COALESCE(NSER.LOT_DATPER,'')=%s THEN %s ELSE NSER.LOT_DATPER END", {"", "29001231"});
    TSqlText order = LSql("ORDER BY STK_DATARR", {});
    if (fefo) {
      order = LSql("ORDER BY %s,STK_DATARR", {expiry});
      if (!expiredAllowed)
        conditions += LSql(" AND (COALESCE(NSER.LOT_DATPER,'')=%s OR NSER.LOT_DATPER>%s)", {"", today});
    }
    const bool byLot = (tracab & ENUmettracab()->GetIntVal("LOT")) != 0;
    stock =
        QueryExec(LSql("SELECT %s, %s as LOT_DATPER ,LOC_TIE_ID FROM TBLstock LEFT JOIN TBLlot AS NSER ON "
                       "NSER.LOT_ID=%s LEFT JOIN TBLlocalisat on LOC_ID=STK_LOC_ID WHERE %s %s",
                       {TSqlText::Trusted(kStockColumns), expiry,
                        TSqlText::Trusted(byLot ? "STK_LOT_ID" : "STK_LOT_IDSER"), conditions, order}));
  }

  std::vector<TCandidate> candidates;
  const TSqlText exclude = DestockMethod == ENUmetdestock()->GetIntVal("MANU") && TempLineId != 0
                               ? LSql("STT_ID<>%d AND ", {TempLineId})
                               : TSqlText();
  for (int r = 0; r < stock->RowCount; ++r) {
    auto cell = [&](const char* Name) { return stock->Column(Name, r); };
    double available = cell("STK_QTCOM")->AsFloat();
    double givenBack = 0, takenMore = 0;
    if (redo) {
      const int64_t lot = cell("STK_LOT_ID")->AsInt64(), serial = cell("STK_LOT_IDSER")->AsInt64();
      givenBack = QueryFloat(
                      "SELECT SUM(STT_QTOLD) FROM TBLstotemp WHERE %s STT_LIT_ID=%d AND STT_ART_ID=%d AND "
                      "STT_FLAG=2 AND STT_LOT_ID=%d AND STT_LOT_IDSER=%d",
                      {exclude, line.ListId, line.ArtId, lot, serial}) +
                  QueryFloat(
                      "SELECT SUM(STT_QTOLD-STT_QTCOM) FROM TBLstotemp WHERE %s STT_LIT_ID=%d AND "
                      "STT_ART_ID=%d AND STT_FLAG=1 AND STT_QTOLD>STT_QTCOM AND STT_LOT_ID=%d AND "
                      "STT_LOT_IDSER=%d",
                      {exclude, line.ListId, line.ArtId, lot, serial});
      takenMore = QueryFloat(
          "SELECT SUM(STT_QTCOM-STT_QTOLD) FROM TBLstotemp WHERE %s STT_LIT_ID=%d AND "
          "STT_ART_ID=%d AND STT_FLAG=1 AND STT_QTCOM>STT_QTOLD AND STT_LOT_ID=%d AND "
          "STT_LOT_IDSER=%d",
          {exclude, line.ListId, line.ArtId, lot, serial});
    }
    double reserved =
        QueryFloat("SELECT SUM(STT_QTCOM) FROM TBLstotemp WHERE %s STT_STK_ID=%d AND STT_FLAG=0",
                   {exclude, cell("STK_ID")->AsInt64()});
    if (redo) {
      if (exit) {
        available += formerQty + givenBack;
        reserved += takenMore;
      } else {
        available += takenMore;
        reserved += givenBack;
      }
    }
    if (reserved > 0) available -= reserved;
    if (available <= 0) continue;
    const std::string date =
        fefo ? Trim(cell("LOT_DATPER")->AsString()) : Trim(cell("STK_DATARR")->AsString());
    candidates.push_back(
        {LowerCase(date + Trim(cell("NSERNUM")->AsString()) + "~" + cell("STK_ID")->AsString() + "~"), r,
         available});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const TCandidate& A, const TCandidate& B) { return A.Key < B.Key; });

  double result = 0, remaining = Quantity;
  const bool weightSwitch = PAR_B.GetItem(kWeightInGramsSwitch);
  // The row of TempLineId for the first write, else a new one.
  auto row = [&] {
    if (TempLineId != 0 && temp.GetReccount() > 0) {
      TempLineId = 0;
      temp.Edit();
      return;
    }
    TempLineId = 0;
    temp.Insert();
    line.Write(temp);
    Picked = true;
  };
  for (const TCandidate& c : exit ? candidates : std::vector<TCandidate>()) {
    if (remaining <= 0) break;
    auto cell = [&](const char* Name) { return stock->Column(Name, c.Row); };
    // The asked quantity is in the line's unit, the stock in its own.
    const int stockUnit = cell("STK_UNI_IDCO")->AsInteger();
    const double wanted = RoundQtyUnit(lineUnit, stockUnit, remaining);
    double taken = wanted, treated = remaining;
    if (c.Available < wanted) {
      taken = c.Available;
      treated = std::min(remaining, RoundQtyUnit(stockUnit, lineUnit, taken));
    }
    remaining -= treated;
    result += treated;
    const bool inserting = TempLineId == 0 || temp.GetReccount() == 0;
    row();
    if (inserting) temp.Field("STT_MDM_ID")->SetAsInt64(InsertMdimMod(col("ART_MDM_ID")->AsInt64()));
    temp.Field("STT_LOC_ID")->SetAsInt64(cell("STK_LOC_ID")->AsInt64());
    temp.Field("STT_LOT_ID")->SetAsInt64(cell("STK_LOT_ID")->AsInt64());
    temp.Field("STT_LOT_IDSER")->SetAsInt64(cell("STK_LOT_IDSER")->AsInt64());
    temp.Field("STT_STK_ID")->SetAsInt64(cell("STK_ID")->AsInt64());
    temp.Field("STT_STK_JETON")->SetAsInt64(cell("STK_JETON")->AsInt64());
    temp.Field("STT_UNI_ID")->SetAsInt64(stockUnit);
    temp.Field("STT_PRIX")->SetAsDouble(cell("STK_PRIX")->AsFloat());
    temp.Field("STT_TIE_ID")->SetAsInt64(cell("STK_TIE_IDOR")->AsInt64());
    temp.Field("STT_DOCU")->SetAsString(cell("STK_DOCU")->AsString());
    temp.Field("STT_ART_IDCOLI")->SetAsInt64(cell("STK_ART_IDCOLI")->AsInt64());
    const double per = std::max(cell("STK_QTCOM")->AsFloat(), 1.0);
    if (!weightSwitch) temp.Field("STT_POIDS")->SetAsDouble(cell("STK_PDBRUT")->AsFloat() / per * taken);
    temp.Field("STT_VOLUME")->SetAsDouble(cell("STK_VOLUME")->AsFloat() / per * taken);
    temp.Field("STT_QTCOM")->SetAsDouble(taken);
    temp.Post();
  }

  if (remaining > 0) {
    if (!Silent) MsgOk(ShortageMessage(line.ArtId, Int(ListLine, "LIL_LOC_ID"), Quantity, result));
    if (tracab < ENUmettracab()->GetIntVal("LOT") && noNegative && !transfer) {
      int64_t location = ofLocation;
      if (location == 0)
        location =
            Trim(QueryValue("SELECT LIT_LIENNEG FROM TBLtetlistpre where LIT_ID=%d", {line.ListId})) == "X"
                ? col("LOC_IDEN")->AsInt64()
                : col("LOC_IDSO")->AsInt64();
      row();
      temp.Field("STT_STK_ID")->SetAsInt64(0);
      temp.Field("STT_LOT_ID")->SetAsInt64(0);
      temp.Field("STT_LOT_IDSER")->SetAsInt64(0);
      temp.Field("STT_LOC_ID")->SetAsInt64(location);
      temp.Field("STT_UNI_ID")->SetAsInt64(col("ART_UNI_IDV")->AsInt64());
      temp.Field("STT_DOCU")->SetAsString("MANQUANT");
      temp.Field("STT_QTCOM")->SetAsDouble(remaining);
      temp.Post();
      result += remaining;
    }
  }
  return result;
}
