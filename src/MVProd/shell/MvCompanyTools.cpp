// "Conso OF": received quantities of each order line against what its
// components were served, written as ";"-separated lines; the repairs of
// the utilities tab and their administrators' gate.
#include "MVProd/shell/MvCompanyTools.h"

#include <fstream>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

double Number(const std::string& Text) { return StrToFloatLoose(Text); }

// "dd/mm/yyyy" of a stored date text that begins with year, month and day,
// with or without separators.
std::string DayMonthYear(const std::string& Stored) {
  std::string digits;
  for (char c : Stored) {
    if (c >= '0' && c <= '9') digits += c;
    if (digits.size() == 8) break;
  }
  return digits.size() == 8 ? FormatYmdText(digits) : std::string();
}

}  // namespace

std::string ConsoOfReportPath() { return CreateTempDirectory("tavrix-consoof-") + "/ConsoOF.csv"; }

int WriteConsoOfReport(const std::string& File, int64_t ReceiptCode) {
  std::ofstream out(File, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError(Format("Impossible de créer %s", {File}));
  out << "OF;Date Rec;QTE;Recept;Compo;Besoin;Servi;Ecart\r\n";
  const auto received = QueryExec(
      "SELECT MIN(MVL_CODE), MIN(MVL_CDL_IDOF), SUM(MVL_QTCOM), MIN(OOF.CDL_QTCOM), MIN(OOF.CDL_CODE), "
      "MAX(MVL_DATCRE) FROM TBLligmove LEFT JOIN TBLligcomde AS OOF ON OOF.CDL_ID=MVL_CDL_IDOF WHERE MVL_SCM_ID=%d "
      "GROUP BY MVL_CDL_ID ORDER BY MVL_CDL_ID",
      {ReceiptCode});
  int lines = 0;
  for (int r = 0; r < received->RowCount; ++r) {
    const double ordered = Number(received->GetValues(3, r));
    if (ordered == 0) continue;
    const double quantity = Number(received->GetValues(2, r));
    const int64_t order = StrToInt64Def(Trim(received->GetValues(1, r)), 0);
    const std::string code = received->GetValues(4, r), date = DayMonthYear(received->GetValues(5, r));
    const auto parts = QueryExec(
        "SELECT CDL_ART_ID, CDL_QTCOM, CDL_QTLIV, ART.ART_CODE AS CDL_ART_CODE, CDL_ID FROM TBLligcomde LEFT JOIN "
        "TBLarticle AS ART ON ART.ART_ID=CDL_ART_ID WHERE CDL_CDL_IDOF=%d ORDER BY CDL_ID",
        {order});
    for (int p = 0; p < parts->RowCount; ++p) {
      const double need = Number(parts->GetValues(1, p)) * quantity / ordered;
      const double served = Number(parts->GetValues(2, p));
      const double gap = RoundNum(need, 4) - RoundNum(served, 4);
      if (gap == 0) continue;
      out << code << ';' << date << ';' << FloatToStr(ordered) << ';' << FloatToStr(quantity) << ';'
          << parts->GetValues(3, p) << ';' << FloatToStr(need) << ';' << FloatToStr(served) << ';'
          << FloatToStr(RoundNum(gap, 4)) << "\r\n";
      ++lines;
    }
  }
  out.close();
  if (!out) throw EFCreateError(Format("Impossible d'écrire %s", {File}));
  return lines;
}

std::function<bool(const std::string& Tool)> CompanyUtilityHook;

bool CompanyToolAllowed() {
  if (PAR_B["USER_ADMIN"]) return true;
  MsgError("Outil réservé aux administrateurs");
  return false;
}

int UpdateActiveNomenclatures() {
  // One form on both engines: no multi-table UPDATE.
  const TSqlText has = "SELECT MIN(NOT_ID) FROM TBLtetnomenc WHERE NOT_ART_ID=ART_ID";
  const int before = QueryCount("TBLarticle", "ART_NOT_ID<>0");
  QueryExec("UPDATE TBLarticle SET ART_NOT_ID=(%0:s) WHERE ART_NOT_ID=0 AND (%0:s) IS NOT NULL", {has});
  return QueryCount("TBLarticle", "ART_NOT_ID<>0") - before;
}

void RenumberRoutingOperations() {
  const auto headers = QueryExec("SELECT GAT_ID FROM TBLtetgamme ORDER BY GAT_ID", {});
  for (int h = 0; h < headers->RowCount; ++h) {
    const int64_t header = StrToInt64Def(Trim(headers->GetValues(0, h)), 0);
    const auto lines = QueryExec("SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=%d ORDER BY GAL_RANG", {header});
    for (int l = 0; l < lines->RowCount; ++l)
      RenumberRows("TBLtpsgamme", "GAS_RANG",
                   SqlFormat("GAS_GAL_ID=%d", {StrToInt64Def(Trim(lines->GetValues(0, l)), 0)}, SessionEngine));
    RenumberRows("TBLliggamme", "GAL_RANG", SqlFormat("GAL_GAT_ID=%d", {header}, SessionEngine));
  }
}

void RenumberEnumerationRanks() {
  const auto types = QueryExec("SELECT ENT_ID FROM TBLenumtype ORDER BY ENT_ID", {});
  for (int t = 0; t < types->RowCount; ++t)
    RenumberRows("TBLenumeres", "ENU_RANG",
                 SqlFormat("ENU_ENT_ID=%d", {StrToInt64Def(Trim(types->GetValues(0, t)), 0)}, SessionEngine));
}

void InsertTestImportRow(const std::string& Text) {
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery("SELECT * FROM TBLimptmp WHERE YIM_ID=0") != 0) Abort();
  if (!q.Insert()) Abort();
  q.Field("YIM_DESIFAMPR")->SetAsString(Text);
  q.Post();
  if (q.State != dsBrowse) Abort();
}
