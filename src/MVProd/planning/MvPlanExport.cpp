// The load simulations' workbook exports.
#include "MVProd/planning/MvPlanExport.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <vector>

#include "MVProd/definitions/UMain_ENU.h"
#include "MVProd/planning/MvLoadGrid.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/analysis/KwExcel.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr char kSep = std::filesystem::path::preferred_separator;

// The OF states the first model lists: "A préparer", "Préparé", "Déclaré",
// "Lancé", "Réceptionné".
int64_t OpenOfStates() {
  TKwRtEnuItem* e = ENUetatligof();
  return e->GetIntVal("A") | e->GetIntVal("P") | e->GetIntVal("D") | e->GetIntVal("L") | e->GetIntVal("R");
}

// A "YYYYMMDD" text as a date; raises EConvertError for anything else.
TDateTime StampDate(const std::string& Text) {
  int y = 0, m = 0, d = 0;
  if (Text.size() != 8 || std::from_chars(Text.data(), Text.data() + 4, y).ptr != Text.data() + 4 ||
      std::from_chars(Text.data() + 4, Text.data() + 6, m).ptr != Text.data() + 6 ||
      std::from_chars(Text.data() + 6, Text.data() + 8, d).ptr != Text.data() + 8)
    throw EConvertError("'" + Text + "' n'est pas une date correcte");
  return EncodeDate(y, m, d);
}

std::string Comma(std::string Text) {
  for (char& c : Text)
    if (c == '.') c = ',';
  return Text;
}

// The model's path (MsgAbort when it is missing) and the result's path,
// copied from the model unless that file exists already.
std::string PrepareResult(const std::string& Model, const std::string& Result, TDateTime Stamp) {
  const std::string model = ExcelFolder(GetParamSoc("CHG_REPMOD", "")) + Model;
  std::string results = GetParamSoc("CHG_REPRES", "");
  if (results.empty()) results = UserDataFolder() + kSep + "Excel";
  const std::string result = ExcelFolder(results) + Format(Result, {FormatDateTime("yyyymmddhhnnss", Stamp)});
  std::error_code ec;
  if (!std::filesystem::is_regular_file(model, ec)) MsgAbort("Fichier modèle non trouvé\r\n" + model);
  if (!std::filesystem::exists(result, ec)) {
    std::filesystem::create_directories(std::filesystem::path(result).parent_path(), ec);
    std::filesystem::copy_file(model, result, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) throw Exception("Copie impossible de " + model + " vers " + result + " : " + ec.message());
  }
  return result;
}

// Opens Result in a new spreadsheet instance, writes the operators, runs
// Fill on the sheet "Graph", then saves and closes whatever happens.
template <class F>
void FillWorkbook(TComponent* Owner, const std::string& Result, TSqlFragment Operators, F Fill) {
  std::unique_ptr<TKwExcel> excel(TKwExcel::CreateInstance(Owner, true));
  if (Screen) Screen->SetCursor(crHourGlass);
  // Saves, closes without a second save, ends the instance and restores
  // the cursor; a failed save is raised once everything is closed.
  auto finish = [&] {
    std::exception_ptr failed;
    try {
      if (excel->Workbook) excel->Save();
    } catch (...) {
      failed = std::current_exception();
    }
    excel->Close(false);
    excel->Quit();
    excel.reset();
    if (Screen) Screen->SetCursor(crDefault);
    if (failed) std::rethrow_exception(failed);
  };
  try {
    excel->Open(Result);
    excel->SetWorkbook(std::filesystem::path(Result).filename().string());
    excel->SetWorksheet("Ressources");
    TKwQuery ops;
    ops.QueryExec(SqlFormat(Operators, {}, SessionEngine));
    for (int r = 0; r < ops.RowCount; ++r) {
      excel->Select(TKwExcel::C2X(1, r + 2));
      excel->SetAsString(ops.GetValues(0, r));
      excel->Select(TKwExcel::C2X(2, r + 2));
      excel->SetAsString(Comma(ops.GetValues(1, r)));
    }
    excel->SetWorksheet("Graph");
    Fill(*excel);
  } catch (...) {
    try {
      finish();
    } catch (...) {
    }
    throw;
  }
  finish();
}

void PutString(TKwExcel& X, int Col, int Row, const std::string& Value) {
  X.Select(TKwExcel::C2X(Col, Row));
  X.SetAsString(Value);
}
void PutDouble(TKwExcel& X, int Col, int Row, double Value) {
  X.Select(TKwExcel::C2X(Col, Row));
  X.SetAsDouble(Value);
}
void PutDate(TKwExcel& X, int Col, int Row, TDateTime Value) {
  X.Select(TKwExcel::C2X(Col, Row));
  X.SetAsDateTime(Value);
}

// The second model's named columns, in their order from column 1.
const std::vector<std::string>& LoadColumns() {
  static const std::vector<std::string> names = {
      "ART_DESIAFF", "CDL_CODEORI", "TIE_DESI",  "ART_CODE",  "ART_DESI1", "CDL_CODE",  "CDL_ETATOF",
      "CDL_PRIO",    "COL_CODE",    "PST_CODE",  "ART_CODEOUT", "OFL_NBOUT", "OFL_OPER", "OFL_QTCOM",
      "OFL_QTREC",   "OFL_QTRES",   "OFL_TPTOT", "OFL_DEBPL", "OFL_FINPL", "CDL_DATNEG", "CDL_DATDEM"};
  return names;
}

int LoadColumn(const std::string& Name) {
  const auto& names = LoadColumns();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == Name) return static_cast<int>(i) + 1;
  throw Exception("Colonne d'export inconnue : " + Name);
}

enum class TKind { String, Double, DateTime, Date };

}  // namespace

int ExcelDayColumns(std::string_view Text) {
  int n = 0;
  const auto [p, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), n);
  return ec == std::errc() && p == Text.data() + Text.size() && !Text.empty() ? n : 35;
}

std::string ExcelFolder(std::string_view Folder) {
  std::string out(Folder);
  if (out.empty() || out.back() != kSep) out += kSep;
  return out;
}

std::string ExcelOfState(std::string_view State) {
  int v = 0;
  std::from_chars(State.data(), State.data() + State.size(), v);
  TKwRtEnuItem* e = ENUetatligof();
  for (const char* letter : {"D", "L", "R", "A", "P"})
    if (v == e->GetIntVal(letter)) return letter;
  return std::string(State);
}

std::string ExportPlanningOFs(TComponent* Owner, TDateTime End, TDateTime Stamp) {
  const int days = ExcelDayColumns(GetParamSoc("CHG_NBCOLXL", "35"));
  const std::string result = PrepareResult("planning_mod.xlsx", "planning%s.xlsx", Stamp);
  FillWorkbook(Owner, result, "SELECT COL_CODE, COL_NBHTHJ FROM TBLcollaborat WHERE COL_TIE_ID=0 ORDER BY COL_CODE",
               [&](TKwExcel& X) {
                 const std::string horizon = FormatDateTime("yyyymmdd", End);
                 const int64_t of = PAR_I["SOF_TET"], states = OpenOfStates();
                 const double first = std::floor(
                     QueryFloat("SELECT MIN(CDL_DEBPL) FROM TBLligcomde WHERE CDL_SCM_ID=%d AND (CDL_ETATOF & %d) <> 0 "
                                "AND CDL_DATNEG<=%s AND CDL_DEBPL>0",
                                {of, states, horizon}));
                 for (int i = 0; i < days; ++i) PutDate(X, 14 + i, 1, first + i);
                 TKwQuery q;
                 q.QueryExec(SqlFormat(
                     "SELECT CDL_CODE, ART.ART_CODE, ART.ART_DESI1, CDL_ETATOF, COL.COL_CODE, TIE.TIE_DESI, "
                     "CDL_QTCOM-CDL_QTLIV-CDL_QTREB, CDL_DEBPL, CDL_FINPL, CDL_DATNEG, CDL_DATSIM, CDL_TPSRES, "
                     "CDL_CBNIDP, CDL_CDL_MID FROM TBLligcomde LEFT JOIN TBLarticle AS ART ON ART.ART_ID=CDL_ART_ID "
                     "LEFT JOIN TBLcollaborat AS COL ON COL.COL_ID=CDL_COL_ID LEFT JOIN TBLtetcomde AS CDT ON "
                     "CDT.CDT_CODE=CDL_CODEORI LEFT JOIN TBLtiers AS TIE ON TIE.TIE_ID=CDT.CDT_TIE_IDCDE WHERE "
                     "CDL_SCM_ID=%d AND (CDL_ETATOF & %d) <> 0 AND CDL_DATNEG<=%s",
                     {of, states, horizon}, SessionEngine));
                 for (int r = 0; r < q.RowCount; ++r) {
                   const int row = r + 2;
                   auto v = [&](int c) { return q.GetValues(c, r); };
                   PutString(X, 1, row, v(1));
                   PutString(X, 2, row, v(2));
                   PutString(X, 3, row, v(4));
                   PutString(X, 5, row, v(0));
                   PutString(X, 6, row, ExcelOfState(v(3)));
                   PutString(X, 7, row, v(5));
                   PutString(X, 8, row, Comma(v(6)));
                   PutDouble(X, 9, row, LoadNumber(v(11)) / 24);
                   PutDate(X, 10, row, std::floor(LoadNumber(v(7))));
                   PutDate(X, 11, row, std::floor(LoadNumber(v(8))));
                   PutDate(X, 12, row, StampDate(!v(10).empty() ? v(10) : v(9)));
                   std::string need;
                   if (const int64_t mid = static_cast<int64_t>(LoadNumber(v(13))); mid != 0)
                     need = QueryValue("SELECT CDL_DATNEG FROM TBLligcomde WHERE CDL_MID=%d AND CDL_SCM_ID=%d",
                                       {mid, PAR_I["VTE_CDE"]});
                   if (const int64_t token = static_cast<int64_t>(LoadNumber(v(12))); need.empty() && token != 0)
                     need = QueryValue("SELECT CDL_DATNEG FROM TBLligcomde WHERE CDL_CBNIDF=%d", {token});
                   if (!need.empty())
                     PutDate(X, 13, row, StampDate(need));
                   else
                     PutString(X, 13, row, "--");
                 }
               });
  return result;
}

std::string ExportPlanningLoad(TComponent* Owner, int64_t PctId, TDateTime Start, TDateTime Stamp) {
  if (QueryValue("SELECT PST_CODE FROM TBLposte WHERE PST_EXCEL='X'", {}).empty())
    MsgAbort("Aucun poste coché \"Export EXCEL\"");
  const int days = ExcelDayColumns(GetParamSoc("CHG_NBCOLXL", "35"));
  const int firstDay = static_cast<int>(LoadColumns().size()) + 1;
  const std::string result = PrepareResult("planning_mod2.xlsx", "planning2V%s.xlsx", Stamp);
  FillWorkbook(
      Owner, result,
      "SELECT COL_CODE, COL_NBHTHJ FROM TBLcollaborat WHERE COL_TIE_ID=0 AND COALESCE(COL_LOGNAME,'')='' ORDER BY "
      "COL_CODE",
      [&](TKwExcel& X) {
        for (int i = 0; i < days; ++i) PutDate(X, firstDay + i, 1, Start + i);
        TKwQuery q;
        q.QueryExec(SqlFormat(
            "SELECT MIN(ART.ART_CODE), MIN(ART.ART_DESI1), COALESCE(MIN(COL_CODE),''), "
            "COALESCE(MIN(AFF.ART_DESI1),''), MIN(OOF.CDL_CODE), MIN(OOF.CDL_ETATOF), MIN(OFL_OPER), "
            "COALESCE(MIN(TIE_DESI),''), MIN(OFL_QTCOM), CASE WHEN MIN(OFL_QTREC/OFL_COEF) > MIN(OOF.CDL_QTLIV) THEN "
            "MIN(OFL_QTREC) ELSE MIN(OOF.CDL_QTLIV) END, CASE WHEN MIN(OFL_QTREC/OFL_COEF) > MIN(OOF.CDL_QTLIV) THEN "
            "MIN(OFL_QTCOM) - MIN(OFL_QTREC) ELSE MIN(OOF.CDL_QTCOM-OOF.CDL_QTLIV) END, SUM(PCG_HTOT), "
            "MIN(PCG_DATDEB), MAX(PCG_DATFIN), MIN(OOF.CDL_DATNEG), COALESCE(MIN(CMD.CDL_DATNEG),''), MIN(PST_CODE), "
            "MIN(PCG_OFS_ID), COALESCE(MIN(OUTIL.ART_CODE),''), MIN(OFL_NBOUT), MIN(OOF.CDL_PRIO), "
            "MIN(OOF.CDL_CODEORI) FROM TBLplancharge LEFT JOIN TBLligof ON OFL_ID=PCG_OFL_ID LEFT JOIN TBLligcomde "
            "AS OOF ON OOF.CDL_ID=OFL_CDL_IDOF LEFT JOIN TBLarticle AS ART ON ART.ART_ID=OOF.CDL_ART_ID LEFT JOIN "
            "TBLarticle AS AFF ON AFF.ART_ID=OOF.CDL_ART_IDAFF LEFT JOIN TBLcollaborat ON COL_ID=OFL_COL_ID LEFT "
            "JOIN TBLligcomde AS CMD ON CMD.CDL_CODE=OOF.CDL_CODEORI LEFT JOIN TBLtiers ON TIE_ID=CMD.CDL_TIE_ID "
            "LEFT JOIN TBLposte ON PST_ID=PCG_PST_ID LEFT JOIN TBLarticle AS OUTIL ON OUTIL.ART_ID=OFL_ART_IDOT WHERE "
            "PCG_PCT_ID=%d AND PCG_TYPRES NOT IN ('GRP','PHA') AND PST_EXCEL='X' GROUP BY PCG_CDL_IDOF, "
            "PCG_OFL_ID, PCG_OFS_ID ORDER BY MIN(PCG_DATDEB), MIN(OOF.CDL_PRIO)",
            {PctId}, SessionEngine));
        static const std::pair<const char*, TKind> kColumns[] = {
            {"ART_CODE", TKind::String},    {"ART_DESI1", TKind::String},   {"COL_CODE", TKind::String},
            {"ART_DESIAFF", TKind::String}, {"CDL_CODE", TKind::String},    {"CDL_ETATOF", TKind::String},
            {"OFL_OPER", TKind::String},    {"TIE_DESI", TKind::String},    {"OFL_QTCOM", TKind::Double},
            {"OFL_QTREC", TKind::Double},   {"OFL_QTRES", TKind::Double},   {"OFL_TPTOT", TKind::Double},
            {"OFL_DEBPL", TKind::DateTime}, {"OFL_FINPL", TKind::DateTime}, {"CDL_DATNEG", TKind::Date},
            {"CDL_DATDEM", TKind::Date},    {"PST_CODE", TKind::String},    {nullptr, TKind::String},
            {"ART_CODEOUT", TKind::String}, {"OFL_NBOUT", TKind::String},   {"CDL_PRIO", TKind::String},
            {"CDL_CODEORI", TKind::String}};
        const double startDay = std::floor(Start);
        for (int r = 0; r < q.RowCount; ++r) {
          const int row = r + 2;
          for (int c = 0; c < static_cast<int>(std::size(kColumns)); ++c) {
            const std::string value = q.GetValues(c, r);
            if (!kColumns[c].first) {
              // The time line's produced quantity per day of its items.
              const int64_t ofs = static_cast<int64_t>(LoadNumber(value));
              if (ofs == 0) continue;
              TKwQuery d;
              d.QueryExec(SqlFormat("SELECT FLOOR(PCG_DATDEB), SUM(PCG_QTPROD) FROM TBLplancharge LEFT JOIN TBLposte "
                                    "ON PST_ID=PCG_PST_ID WHERE PCG_PCT_ID=%d AND PCG_OFS_ID=%d AND PCG_TYPRES NOT IN "
                                    "('GRP','PHA') AND PST_EXCEL='X' GROUP BY FLOOR(PCG_DATDEB)",
                                    {PctId, ofs}, SessionEngine));
              for (int k = 0; k < d.RowCount; ++k) {
                const int offset = static_cast<int>(LoadNumber(d.GetValues(0, k)) - startDay);
                if (offset < 0 || offset >= days) continue;  // outside the day headings
                PutDouble(X, firstDay + offset, row, LoadNumber(d.GetValues(1, k)));
              }
              continue;
            }
            const std::string name = kColumns[c].first;
            const int col = LoadColumn(name);
            switch (kColumns[c].second) {
              case TKind::Double: PutDouble(X, col, row, LoadNumber(value)); break;
              case TKind::DateTime: PutDate(X, col, row, LoadNumber(value)); break;
              case TKind::Date:
                if (!value.empty()) PutDate(X, col, row, StampDate(value));
                break;
              case TKind::String: PutString(X, col, row, name == "CDL_ETATOF" ? ExcelOfState(value) : value); break;
            }
          }
        }
      });
  return result;
}
