// The quantity, site-mask, restriction and record rules of UCODgp.h, the
// temporary-stock quantities, the parcel labels, and the registrar that
// gives the orders and shell areas the stock routines they call.
#include "MVProd/stock/UCODgp.h"

#include <string>

#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A sum of one column of the session; 0 for an empty sum.
double Sum(const TSqlText& Sql) { return StrToFloatDef(QueryValue(Sql), 0); }
TSqlText Sql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

// The corrections of a list's own picks for the temporary condition Temp:
// flag 2 by its old quantity (HeldByOld) or its current one, flag 1 by
// what it lost.
double ListPicks(const TSqlText& Temp, bool HeldByOld) {
  const double held =
      HeldByOld ? Sum(Sql("SELECT SUM(STT_QTOLD) FROM TBLstotemp WHERE %s AND STT_FLAG=2", {Temp}))
                : Sum(Sql("SELECT SUM(STT_QTCOM) FROM TBLstotemp WHERE %s AND STT_FLAG=2", {Temp}));
  return held + Sum(Sql("SELECT SUM(STT_QTOLD-STT_QTCOM) FROM TBLstotemp WHERE %s AND STT_FLAG=1", {Temp}));
}

// A whole-number column of Row's current record; 0 when the table has none.
int64_t RowInt(TKwCustomQuery& Row, const std::string& Name) {
  TKwField* f = Row.FieldByName(Name);
  return f ? f->GetAsInt64() : 0;
}

}  // namespace

// ---- quantities and site masks

double SumAvailableQty(int64_t ArtId, int64_t NotId, int64_t SiteId, int64_t ListId, bool GiveBack) {
  // A non-zero nomenclature restricts both sums to it, as SumStockQty does.
  TSqlText stock = Sql("STK_ART_ID=%d AND (STK_ETAT & %d) <> 0 AND STK_NIVCOLI=0 AND STK_NOT_ID=%d",
                       {ArtId, PAR_I["CalcStock"], NotId});
  TSqlText temp = Sql("STT_ART_ID=%d AND STT_NOT_ID=%d", {ArtId, NotId});
  if (SiteId != 0) stock += Sql(" AND STK_SIT_ID=%d", {SiteId});
  double result = Sum(Sql("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE %s", {stock})) -
                  Sum(Sql("SELECT SUM(STT_QTCOM) FROM TBLstotemp WHERE %s AND STT_FLAG=0", {temp}));
  if (ListId != 0) {
    temp += Sql(" AND STT_LIT_ID=%d", {ListId});
    const double own = ListPicks(temp, true);
    result += GiveBack ? own : -own;
  }
  return result;
}

double StockLineAvailableQty(TKwCustomQuery& Stock, int64_t ListId, bool GiveBack) {
  if (!Stock.Active || Stock.GetReccount() == 0) return 0;
  const int64_t stkId = static_cast<int64_t>(Stock.Field("STK_ID")->GetAsID());
  double result =
      Stock.Field("STK_QTCOM")->GetAsDouble() -
      Sum(Sql("SELECT SUM(STT_QTCOM) FROM TBLstotemp WHERE STT_STK_ID=%d AND STT_FLAG=0", {stkId}));
  if (ListId != 0) {
    const double own = ListPicks(Sql("STT_LIT_ID=%d AND STT_STK_ID=%d", {ListId, stkId}), false);
    result += GiveBack ? own : -own;
  }
  return result;
}

double SumStockQty(int64_t ArtId, int64_t NotId, int64_t, int64_t ListId, bool GiveBack) {
  TSqlText stock = Sql("%s AND (STK_ETAT & %d) <> 0 AND STK_NIVCOLI=0",
                       {StockArticleFilter("STK", ArtId), PAR_I["CalcStock"]});
  TSqlText temp = StockArticleFilter("STT", ArtId);
  if (NotId != 0) {
    stock += Sql(" AND STK_NOT_ID=%d", {NotId});
    temp += Sql(" AND STT_NOT_ID=%d", {NotId});
  }
  double result = Sum(Sql("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE %s", {stock}));
  if (ListId != 0) {
    temp += Sql(" AND STT_LIT_ID=%d", {ListId});
    const double own = ListPicks(temp, false);
    result += GiveBack ? own : -own;
  }
  return result;
}

TSqlText StockArticleFilter(std::string_view Prefix, int64_t ArtId) {
  return StockArticleFilter(Prefix, ArtId, PAR_I["GP_MASKTAV"]);
}

TSqlText StockArticleFilter(std::string_view Prefix, int64_t ArtId, int64_t Mask) {
  const int64_t mask = Mask;
  const int64_t company = PAR_I["GP_MASKSOC"];
  const TSqlText sites = SqlIdent(std::string(Prefix) + "_SITMS");
  const TSqlText article = SqlIdent(std::string(Prefix) + "_ART_ID");
  if ((mask & ~company) != 0)
    return Sql(
        "(%s & %d <> 0 AND (%s=%d OR %s IN (SELECT ART_ID FROM TBLarticle WHERE ART_SITMS & %d <> 0 AND "
        "ART_LIS=(SELECT ART_LIS FROM TBLarticle WHERE ART_ID=%d AND ART_LIS<>0))))",
        {sites, mask, article, ArtId, article, mask, ArtId});
  return Sql("(%s & %d <> 0 AND %s=%d)", {sites, mask, article, ArtId});
}

double GetStoTempQty(char Mode, int64_t ArtId, int64_t SiteId, int64_t ListId, int64_t NotId) {
  TSqlText stock, temp;
  if (SiteId != 0) stock += Sql("STK_SIT_ID=%d AND ", {SiteId});
  if (NotId != 0) {
    stock += Sql("STK_NOT_ID=%d AND ", {NotId});
    temp += Sql("STT_NOT_ID=%d AND ", {NotId});
  }
  double result =
      Sum(Sql("SELECT SUM(STK_QTCOM) FROM TBLstock WHERE %s STK_ART_ID=%d AND (STK_ETAT & %d) <> 0",
              {stock, ArtId, PAR_I["MaskDestock"]})) -
      Sum(Sql("SELECT SUM(STT_QTCOM) FROM TBLstotemp WHERE %s STT_ART_ID=%d AND STT_FLAG=0", {temp, ArtId}));
  if (ListId != 0) {
    const double own =
        Sum(Sql("SELECT SUM(STT_QTOLD) FROM TBLstotemp WHERE %s STT_LIT_ID=%d AND STT_ART_ID=%d AND STT_FLAG=2",
                {temp, ListId, ArtId})) +
        Sum(Sql("SELECT SUM(STT_QTOLD-STT_QTCOM) FROM TBLstotemp WHERE %s STT_LIT_ID=%d AND STT_ART_ID=%d AND "
                "STT_FLAG=1 AND STT_QTCOM<>STT_QTOLD",
                {temp, ListId, ArtId}));
    result += Mode == 'S' ? own : -own;
  }
  return result;
}

void UpdateStockReserved(int64_t ArtId) {
  // The free quantity takes the same sum, not the column just assigned:
  // engines differ on which value of STK_QTRES a later assignment reads.
  const TSqlText reserved = TSqlText(
      "COALESCE((SELECT SUM(CASE WHEN STT_FLAG=1 THEN STT_QTOLD-STT_QTCOM ELSE STT_QTCOM END) FROM TBLstotemp "
      "WHERE STT_STK_ID=STK_ID AND ((STT_SENS=-1 AND STT_FLAG=0) OR (STT_SENS=1 AND STT_FLAG IN (1,2)))),0)");
  QueryExec(Sql("UPDATE TBLstock SET STK_QTRES=%s, STK_QTTEMP=STK_QTCOM-%s WHERE %s",
                {reserved, reserved, StockArticleFilter("STK", ArtId)}));
}

// ---- restrictions and records

bool CheckRestriction(int64_t ScmId, int64_t RecordId, const std::string& Prefix) {
  PAR_S.PutItem("RESTRICTION_MSG", "");
  const bool silent = PAR_B["RESTRICTION_SILENTMODE"];
  PAR_B.PutItem("RESTRICTION_SILENTMODE", false);
  if (RecordId == 0) return true;
  TKwRtTblItem* table = KwTblManager ? KwTblManager->TableByPrefix(Prefix + "_") : nullptr;
  if (!table) {
    if (PAR_B["DEBUG"]) MsgError(Format("Restriction: Prefix %s inconnu", {Prefix}));
    return true;
  }
  const TSqlText column = SqlIdent(Prefix + "_RTJ_ID");
  const int64_t set = StrToInt64Def(
      QueryValue(Sql("SELECT %s FROM %s WHERE %s=%d",
                     {column, SqlIdent(table->TableName), SqlIdent(Prefix + "_ID"), RecordId})),
      0);
  if (set == 0) return true;
  auto rows = QueryExec(
      "SELECT RTC_ID, RTC_MESSAGE, RTC_CANCEL, RTC_DESI FROM TBLrestrict WHERE RTC_RTJ_ID=%d AND RTC_SCM_ID=%d",
      {set, ScmId});
  if (rows->RowCount == 0) return true;
  const std::string cancel = Trim(rows->Column("RTC_CANCEL", 0)->AsString());
  const bool allowed = cancel.empty() || cancel == "0" || SameText(cancel, "F");
  const std::string text =
      rows->Column("RTC_DESI", 0)->AsString() + "\r\r" + rows->Column("RTC_MESSAGE", 0)->AsString();
  if (silent)
    PAR_S.PutItem("RESTRICTION_MSG", text);
  else if (allowed)
    AppMessageBox("Avertissement", text, 48);
  else
    AppMessageBox("ABANDON", text, 16);
  return allowed;
}

bool GetRowMdim(TKwCustomQuery& Row, int64_t& MdmId, int64_t& ArtId) {
  MdmId = 0;
  ArtId = 0;
  const std::string p = UpperCase(Row.Prefix);
  if (p == "ART_") {
    ArtId = static_cast<int64_t>(Row.Field("ART_ID")->GetAsID());
  } else if (InSepList(p, "CDL_,MVL_,MVS_,LIL_,STK_,TIA_,NOL_,STT_", ',')) {
    // Not every one of these tables has both columns (TBLtiersart has no
    // TIA_MDM_ID): a missing one reads 0.
    MdmId = RowInt(Row, p + "MDM_ID");
    ArtId = RowInt(Row, p + "ART_ID");
  }
  if (MdmId == 0 && ArtId != 0)
    MdmId = QueryInt64("SELECT ART_MDM_IDDT FROM TBLarticle WHERE ART_ID=%d", {ArtId});
  return MdmId != 0;
}

std::unique_ptr<TStringList> GetMdimText(TKwCustomQuery& Row) {
  int64_t mdmId = 0, artId = 0;
  if (!GetRowMdim(Row, mdmId, artId)) return nullptr;
  auto rows = QueryExec("SELECT MDM_VAL1, MDM_VAL2 FROM TBLmdimmod WHERE MDM_ID=%d", {mdmId});
  if (rows->RowCount != 1) return nullptr;
  auto list = std::make_unique<TStringList>();
  list->SetText(StringReplace(rows->Column("MDM_VAL1", 0)->AsString() + rows->Column("MDM_VAL2", 0)->AsString(),
                              ";", "\r\n", {rfReplaceAll}));
  return list;
}

int64_t GetCurrentNomenclature(int64_t ArtId) {
  return StrToInt64Def(
      QueryValue(Sql("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND NOT_DATDEB<=%s AND "
                     "COALESCE(NOT_DELETED,'')='' ORDER BY NOT_INDICE DESC LIMIT 1",
                     {ArtId, FormatDateTime("yyyymmdd", Date())})),
      0);
}

void SelectCompanyAddress(TKwField* Field, const std::string& Kind) {
  // The own-site address buttons ask for "AdrSit": the same addresses.
  if (!Field || (Kind != "AdrSoc" && Kind != "AdrSit")) return;
  const int64_t set = QueryInt64("SELECT SOC_ADJ_ID FROM TBLsociete WHERE SOC_ID=%d", {PAR_I["GP_SOCID"]});
  PAR_I.PutItem("SelectAddressSit", 0);
  TStringList none;
  OpenRecordForm("FRMseladrsoc",
                 Format("AdrID=%d;Filter=ADR_ADJ_ID=%d", {Field->GetAsInt64(), set}), none, none);
  const int64_t chosen = PAR_I["SelectAddressSit"];
  if (chosen > 0) Field->SetAsInt64(chosen);
}

// ---- parcel labels

namespace {

std::string ParcelId(const std::string& Pattern, int64_t First, int64_t Index, int64_t Count) {
  std::string id = Pattern;
  for (const char* marker : {"#N", "#n"}) id = StringReplace(id, marker, IntToStr(First + Index), {rfReplaceAll});
  for (const char* marker : {"#I", "#i"}) id = StringReplace(id, marker, IntToStr(Index + 1), {rfReplaceAll});
  for (const char* marker : {"#T", "#t"}) id = StringReplace(id, marker, IntToStr(Count), {rfReplaceAll});
  return id;
}

// The report's file name without folder or drive: the name comes from
// table data and must not choose where a file is written.
std::string ReportBaseName(std::string Name) {
  Name = Trim(Name);
  const size_t slash = Name.find_last_of("/\\:");
  if (slash != std::string::npos) Name = Name.substr(slash + 1);
  return Name == "." || Name == ".." ? std::string() : Trim(Name);
}

}  // namespace

void CreateLabelLines(TKwCustomQuery& Batch, bool Lines) {
  const std::string pattern = Trim(Batch.Field("ETT_COLISF")->GetAsString());
  const int64_t first = Batch.Field("ETT_FIRSTNO")->GetAsInt64();
  const int64_t count = Batch.Field("ETT_NBCOLIS")->GetAsInt64();
  if (pattern.empty() || first < 0 || count < 1) {
    if (Lines) {
      Batch.Field("ETT_COLIS1")->SetAsString("");
      Batch.Field("ETT_COLIS2")->SetAsString("");
    }
    return;
  }
  const bool browsing = Batch.State == dsBrowse;
  TKwCustomQuery line(nullptr);
  int64_t ettId = 0;
  if (Lines) {
    line.OpenQuery("SELECT * FROM TBLligetq WHERE ETL_ID=0");
    if (Batch.Inserting()) Batch.Post();
    ettId = static_cast<int64_t>(Batch.Field("ETT_ID")->GetAsID());
  }
  if (browsing) Batch.Edit();
  for (int64_t i = 0; i < count; ++i) {
    const std::string id = ParcelId(pattern, first, i, count);
    if (i == 0) Batch.Field("ETT_COLIS1")->SetAsString(id);
    if (i == count - 1) Batch.Field("ETT_COLIS2")->SetAsString(id);
    if (!Lines) continue;
    line.Insert();
    line.Field("ETL_ETT_ID")->SetAsInt64(ettId);
    line.Field("ETL_COLIS")->SetAsString(id);
    line.Post();
  }
  if (browsing) Batch.Post();
}

void PrintLabels(int64_t EttId) {
  TKwCustomQuery batch(nullptr);
  batch.OpenQuery(Sql("SELECT TBLtetetq.*, ETF_REPORT FROM TBLtetetq LEFT JOIN TBLfmtetq ON ETF_ID=ETT_ETF_ID "
                      "WHERE ETT_ID=%d",
                      {EttId}));
  if (batch.GetReccount() == 0) return;
  const std::string base = ReportBaseName(batch.Field("ETF_REPORT")->GetAsString());
  if (base.empty()) return;
  const std::string report = base + ".rpt";
  std::string answer;
  if (StartsText("RPF", base)) {
    // The report package takes its variables in the parameter text.
    answer = OpenReport(report, Format("[vETT_ID]=%d", {EttId}));
  } else {
    // The older package reads them from the report's variable file in the
    // temporary folder, written for this user only.
    TReportVarLock vars(report);
    const std::string& file = vars.File();
    const int error = WritePrivateFile(file, Format("var=vETT_ID,%d\r\n", {EttId}));
    if (error != 0) throw EFCreateError(Format("Impossible d'écrire %s", {file}));
    answer = OpenReport(report, "");
  }
  if (answer.find('I') == std::string::npos) return;
  QueryExec("UPDATE TBLtetetq SET ETT_COUNT=ETT_COUNT+1 WHERE ETT_ID=%d", {EttId});
}

// ---- the stock routines the orders and the shell call

namespace {

struct TStockServicesRegistrar {
  TStockServicesRegistrar() {
    TMvOrderServices& orders = OrderServices();
    orders.CheckRestriction.Fill(CheckRestriction);
    orders.GetCurrentNomenclature.Fill(GetCurrentNomenclature);
    orders.GetArticleTaxes.Fill(GetArticleTaxes);
    orders.CalcDueDate.Fill(CalcDueDate);
    orders.UpdateOFFeasibility.Fill(UpdateOFFeasibility);
    orders.SelectCompanyAddress.Fill(SelectCompanyAddress);
    ShellServices().CreateLabelLines.Fill(CreateLabelLines);
    ShellServices().PrintLabels.Fill(PrintLabels);
    ShellServices().GP_CherchePrix.Fill(GP_CherchePrix);
    ShellServices().GetArticleDelay.Fill(GetArticleDelay);
    ShellServices().AddWorkingDays.Fill(
        [](int& Count, bool WorkingOnly, double Date) { return AddWorkingDays(Count, WorkingOnly, Date); });
  }
} StockServicesRegistrar;

}  // namespace
