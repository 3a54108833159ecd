// Control records, their lines and measures (MvControlRecords.h).
#include "MVProd/quality/MvControlRecords.h"

#include <cmath>
#include <memory>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

TKwRtEnuItem* ENUctrlstat();
TKwRtEnuItem* ENUctrlechant();
TKwRtEnuItem* ENUcrtstat();
TKwRtEnuItem* ENUctresult();
TKwRtEnuItem* ENUctrltyp();

namespace qctl {

TSqlText CtlSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}
int64_t IntOf(TKwCustomQuery& Q, const std::string& Name) {
  return StrToInt64Def(Trim(Q.Field(Name)->GetAsString()), 0);
}
int64_t Cell64(TKwQuery& Q, const char* Column, int Row) {
  return StrToInt64Def(Trim(Q.Column(Column, Row)->AsString()), 0);
}

// Posts Header when it was in browse, after WasBrowse recorded that before
// the values were set.
void PostWhenBrowse(TKwCustomQuery& Header, bool WasBrowse) {
  if (WasBrowse && InEditModes(Header.State)) Header.Post();
}
void EnsureEdit(TKwCustomQuery& Header) {
  if (!InEditModes(Header.State)) Header.Edit();
}

// Inserts Count empty measures numbered from First on line LineId.
void InsertMeasures(int64_t LineId, int64_t First, int64_t Count) {
  if (Count <= 0) return;
  TKwCustomQuery m(nullptr);
  m.OpenQuery(CtlSql("SELECT * FROM TBLctrelmes WHERE CRM_ID=%d", {0}));
  for (int64_t n = 0; n < Count; ++n) {
    m.Insert();
    m.Field("CRM_CRL_ID")->SetAsInt64(LineId);
    m.Field("CRM_NUMPCE")->SetAsInt64(First + n);
    m.Post();
  }
}

std::vector<int64_t> RecordLines(int64_t RecordId) {
  std::vector<int64_t> out;
  auto q = QueryExec(CtlSql("SELECT CRL_ID FROM TBLctrellig WHERE CRL_CRT_ID=%d ORDER BY CRL_NUMOP, CRL_ID",
                         {RecordId}));
  for (int r = 0; r < q->RowCount; ++r) out.push_back(Cell64(*q, "CRL_ID", r));
  return out;
}

// The text read as a decimal number with a comma or a point; false when it
// is none.
bool ReadDecimal(const std::string& Text, double& Value) {
  std::string t = Trim(Text);
  for (char& c : t)
    if (c == ',') c = '.';
  if (t.empty()) return false;
  try {
    size_t used = 0;
    Value = std::stod(t, &used);
    return used == t.size();
  } catch (const std::exception&) {
    return false;
  }
}

int ChoiceValue(const std::string& Text, const TControlLineLists& Lists) {
  for (const auto& [label, value] : Lists.Choices)
    if (label == Text) return value;
  return 0;
}

}  // namespace qctl

using namespace qctl;

int64_t GetArticleControlRouting(int64_t ArticleId) {
  return QueryInt64(
      "SELECT RQU_CGT_ID FROM TBLarticle LEFT JOIN TBLregqualite ON RQU_ID=ART_RQU_ID LEFT JOIN TBLctgamtet "
      "ON CGT_ID=RQU_CGT_ID WHERE ART_ID=%d AND CGT_STATUT=%d",
      {ArticleId, ENUctrlstat()->GetIntVal("A")});
}

int CalcControlSampleSize(int64_t RoutingId, double Quantity) {
  auto q = QueryExec(
      CtlSql("SELECT CGT_ECHANT, CGT_QTLOT, CGT_FREQ, CGT_STATUT FROM TBLctgamtet WHERE CGT_ID=%d", {RoutingId}));
  if (q->RowCount == 0) return 0;
  if (Cell64(*q, "CGT_STATUT", 0) != ENUctrlstat()->GetIntVal("A")) MsgAbort("Gamme non active");
  const int64_t method = Cell64(*q, "CGT_ECHANT", 0);
  const long double lot = static_cast<long double>(Cell64(*q, "CGT_QTLOT", 0));
  const long double freq = static_cast<long double>(Cell64(*q, "CGT_FREQ", 0));
  if (method == ENUctrlechant()->GetIntVal("S")) return static_cast<int>(lot);
  if (method == ENUctrlechant()->GetIntVal("P")) {
    // Without a frequency every piece is inspected.
    if (freq == 0) return static_cast<int>(std::trunc(static_cast<long double>(Quantity)));
    return static_cast<int>(std::trunc(lot / freq * static_cast<long double>(Quantity)));
  }
  if (method == ENUctrlechant()->GetIntVal("T")) return static_cast<int>(std::trunc(Quantity));
  return 0;
}

bool CreateControlRecordLines(TKwCustomQuery& Header) {
  const int64_t record = IntOf(Header, "CRT_ID");
  const auto pieces = static_cast<int64_t>(std::trunc(Header.Field("CRT_QTCTR")->GetAsDouble()));
  auto src = QueryExec(CtlSql(
      "SELECT CGL_ID, CGL_NUMOP, CGL_CTO_ID, CGL_DESI1, CGL_REPPLAN, CGL_ART_IDC, CGL_UNI_ID, CGL_COTENOM, "
      "CGL_COTEMIN, CGL_COTEMAX FROM TBLctgamlig WHERE CGL_CGT_ID=%d ORDER BY CGL_NUMOP, CGL_ID",
      {IntOf(Header, "CRT_CGT_ID")}));
  TKwCustomQuery line(nullptr);
  line.OpenQuery(CtlSql("SELECT * FROM TBLctrellig WHERE CRL_ID=%d", {0}));
  for (int r = 0; r < src->RowCount; ++r) {
    line.Insert();
    line.Field("CRL_CRT_ID")->SetAsInt64(record);
    line.Field("CRL_CGL_ID")->SetAsInt64(Cell64(*src, "CGL_ID", r));
    for (const char* c : {"NUMOP", "CTO_ID", "ART_IDC", "UNI_ID"})
      line.Field(std::string("CRL_") + c)->SetAsInt64(Cell64(*src, (std::string("CGL_") + c).c_str(), r));
    for (const char* c : {"DESI1", "REPPLAN"})
      line.Field(std::string("CRL_") + c)->SetAsString(src->Column(std::string("CGL_") + c, r)->AsString());
    for (const char* c : {"COTENOM", "COTEMIN", "COTEMAX"})
      line.Field(std::string("CRL_") + c)->SetAsDouble(src->Column(std::string("CGL_") + c, r)->AsFloat());
    line.Post();
    InsertMeasures(static_cast<int64_t>(line.LastPostID), 1, pieces);
  }
  return src->RowCount > 0;
}

void AddControlRecordMeasures(TKwCustomQuery& Header, double Count) {
  const int64_t n = static_cast<int64_t>(std::trunc(Count));
  const bool browse = !InEditModes(Header.State);
  for (int64_t line : RecordLines(IntOf(Header, "CRT_ID")))
    InsertMeasures(line, QueryInt64("SELECT MAX(CRM_NUMPCE) FROM TBLctrelmes WHERE CRM_CRL_ID=%d", {line}) + 1,
                   n);
  EnsureEdit(Header);
  Header.Field("CRT_STAT")->SetAsInt64(ENUcrtstat()->GetIntVal("E"));
  PostWhenBrowse(Header, browse);
}

void RemoveControlRecordMeasures(TKwCustomQuery& Header, double Count) {
  const int64_t n = static_cast<int64_t>(std::trunc(Count));
  const int64_t record = IntOf(Header, "CRT_ID");
  const bool browse = !InEditModes(Header.State);
  for (int64_t line : RecordLines(record)) {
    auto last = QueryExec(
        CtlSql("SELECT CRM_ID FROM TBLctrelmes WHERE CRM_CRL_ID=%d ORDER BY CRM_NUMPCE DESC, CRM_ID DESC", {line}));
    for (int r = 0; r < last->RowCount && r < n; ++r)
      QueryExec(CtlSql("DELETE FROM TBLctrelmes WHERE CRM_ID=%d", {Cell64(*last, "CRM_ID", r)}));
  }
  EnsureEdit(Header);
  Header.Field("CRT_RESULTAT")->SetAsInt64(CalcControlRecordResult(record));
  PostWhenBrowse(Header, browse);
}

int64_t CalcControlRecordResult(int64_t RecordId) {
  const std::string mode = GetParamSoc("QUA_REGVALRC", "A");
  if (mode == "M") return 0;
  const int64_t undetermined = ENUctresult()->GetIntVal("I");
  if (mode != "A") return undetermined;
  auto q = QueryExec(CtlSql(
      "SELECT COUNT(*) AS NB, SUM(CASE WHEN CRM_MESURE IS NOT NULL AND CRM_MESURE<>'' THEN 1 ELSE 0 END) AS "
      "FILLED, SUM(CASE WHEN CRM_RESULT=%d THEN 1 ELSE 0 END) AS OK FROM TBLctrellig LEFT JOIN TBLctrelmes ON "
      "CRM_CRL_ID=CRL_ID WHERE CRL_CRT_ID=%d GROUP BY CRL_CRT_ID",
      {ENUctresult()->GetIntVal("C"), RecordId}));
  if (q->RowCount == 0) return undetermined;
  const int64_t rows = Cell64(*q, "NB", 0), filled = Cell64(*q, "FILLED", 0), ok = Cell64(*q, "OK", 0);
  if (filled < rows) return undetermined;
  return ok == rows ? ENUctresult()->GetIntVal("C") : ENUctresult()->GetIntVal("N");
}

TControlLineLists ControlLineLists(int64_t LineId) {
  TControlLineLists out;
  auto line = QueryExec(CtlSql(
      "SELECT CTO_TYPE, CTO_ENT_ID, CRL_COTENOM, CRL_COTEMIN, CRL_COTEMAX FROM TBLctrellig LEFT JOIN "
      "TBLcttypop ON CTO_ID=CRL_CTO_ID WHERE CRL_ID=%d",
      {LineId}));
  if (line->RowCount == 0) return out;
  const int64_t type = Cell64(*line, "CTO_TYPE", 0);
  if (type == ENUctrltyp()->GetIntVal("A")) {
    auto c = QueryExec(CtlSql("SELECT ENU_DESI1, ENU_INT1 FROM TBLenumeres WHERE ENU_ENT_ID=%d ORDER BY ENU_RANG, "
                           "ENU_ID",
                           {Cell64(*line, "CTO_ENT_ID", 0)}));
    for (int r = 0; r < c->RowCount; ++r)
      out.Choices.emplace_back(c->Column("ENU_DESI1", r)->AsString(), static_cast<int>(Cell64(*c, "ENU_INT1", r)));
  } else if (type == ENUctrltyp()->GetIntVal("M")) {
    out.Measured = true;
    out.Nominal = line->Column("CRL_COTENOM", 0)->AsFloat();
    out.Minimum = line->Column("CRL_COTEMIN", 0)->AsFloat();
    out.Maximum = line->Column("CRL_COTEMAX", 0)->AsFloat();
  }
  return out;
}

std::vector<std::string> ControlListTexts(const TControlLineLists& Lists) {
  std::vector<std::string> out;
  for (const auto& [label, value] : Lists.Choices) out.push_back(Format("%s=%d", {label, value}));
  if (Lists.Measured) {
    out.push_back(Format("NOMI=%g", {Lists.Nominal}));
    out.push_back(Format("MINI=%g", {Lists.Minimum}));
    out.push_back(Format("MAXI=%g", {Lists.Maximum}));
  }
  return out;
}

int MeasureDeviation(const std::string& Text, const TControlLineLists& Lists) {
  if (Text.empty()) return 0;
  if (!Lists.Choices.empty()) return ChoiceValue(Text, Lists);
  double m = 0;
  if (!ReadDecimal(Text, m)) m = 0;
  const double d = m - Lists.Nominal;
  if (d == 0) return 1;
  const double side = d > 0 ? Lists.Maximum - Lists.Nominal : Lists.Nominal - Lists.Minimum;
  if (side <= 0) return d > 0 ? 101 : -101;
  // The percent of the band as the figures typed give it: the binary
  // error of a decimal difference (30.02 - 30 is 0.0199999...) would lose
  // a whole point to the truncation.
  return static_cast<int>(std::trunc(std::round(100.0 * d / side * 1e6) / 1e6));
}

bool MeasureConforms(const std::string& Text, const TControlLineLists& Lists) {
  if (!Lists.Choices.empty()) return ChoiceValue(Text, Lists) >= 0;
  double m = 0;
  if (!ReadDecimal(Text, m)) m = 0;
  return m >= Lists.Minimum && m <= Lists.Maximum;
}

std::vector<TMeasureRow> ControlLineMeasures(int64_t LineId) {
  std::vector<TMeasureRow> out;
  auto q = QueryExec(CtlSql("SELECT CRM_ID, CRM_DATMES, CRM_HEUMES, CRM_MESURE, CRM_NOTES FROM TBLctrelmes WHERE "
                         "CRM_CRL_ID=%d ORDER BY CRM_NUMPCE, CRM_ID",
                         {LineId}));
  for (int r = 0; r < q->RowCount; ++r) {
    // A piece not measured yet has no date.
    const std::string ymd = Trim(q->Column("CRM_DATMES", r)->AsString());
    out.push_back({Cell64(*q, "CRM_ID", r), ymd.empty() ? std::string() : FormatYmdText(ymd),
                   q->Column("CRM_HEUMES", r)->AsString(), q->Column("CRM_MESURE", r)->AsString(),
                   q->Column("CRM_NOTES", r)->AsString()});
  }
  return out;
}

bool SaveControlMeasure(int64_t RecordId, const TMeasureRow& Row, const TControlLineLists& Lists) {
  if (Row.Measure.empty()) return false;
  const int64_t judgement = MeasureConforms(Row.Measure, Lists) ? ENUctresult()->GetIntVal("C")
                                                                 : ENUctresult()->GetIntVal("N");
  QueryExec(CtlSql("UPDATE TBLctrelmes SET CRM_DATMES=%s, CRM_HEUMES=%s, CRM_MESURE=%s, CRM_NOTES=%s, "
                "CRM_RESULT=%d WHERE CRM_ID=%d",
                {DateTextToYmd(Row.Date), Row.Time, Row.Measure, Row.Notes, judgement, Row.Id}));
  const int64_t result = CalcControlRecordResult(RecordId);
  const int64_t status = QueryInt64("SELECT CRT_STAT FROM TBLctreltet WHERE CRT_ID=%d", {RecordId});
  if (status == ENUcrtstat()->GetIntVal("N") || result != 0) {
    if (result != 0)
      QueryExec(CtlSql("UPDATE TBLctreltet SET CRT_STAT=%d, CRT_RESULTAT=%d WHERE CRT_ID=%d",
                    {ENUcrtstat()->GetIntVal("E"), result, RecordId}));
    else
      QueryExec(CtlSql("UPDATE TBLctreltet SET CRT_STAT=%d WHERE CRT_ID=%d", {ENUcrtstat()->GetIntVal("E"), RecordId}));
  }
  return true;
}

void InitNewControlRecord(TKwCustomQuery& Header) {
  Header.Field("CRT_NUMRC")->SetAsString(NextJetonCode("RC", 7));
  Header.Field("CRT_DATCRE")->SetAsDate(Date());
  Header.Field("CRT_STAT")->SetAsInt64(ENUcrtstat()->GetIntVal("N"));
  Header.Field("CRT_RESULTAT")->SetAsInt64(ENUctresult()->GetIntVal("I"));
}

void BeforeControlRecordPost(TKwCustomQuery& Header) {
  if (IntOf(Header, "CRT_CGT_ID") == 0) MsgAbort("Gamme obligatoire");
  // Asked before any measure is changed, so that No leaves them as they were.
  const int64_t result = IntOf(Header, "CRT_RESULTAT");
  if (IntOf(Header, "CRT_STAT") == ENUcrtstat()->GetIntVal("S") && result != ENUctresult()->GetIntVal("C") &&
      result != ENUctresult()->GetIntVal("N") &&
      MsgYesNo("ATTENTION, vous allez solder un RC dont le résultat n'est pas déterminé.|Il ne sera plus "
                "modifiable, confirmez-vous cette action?"))
    Abort();
  if (Header.State == dsEdit) {
    const double before = StrToFloatDef(Trim(VarToStr(Header.Field("CRT_QTCTR")->GetOldValue())), 0);
    const double now = Header.Field("CRT_QTCTR")->GetAsDouble();
    if (now > before) {
      AddControlRecordMeasures(Header, now - before);
    } else if (now < before) {
      const int count = static_cast<int>(std::trunc(before - now));
      // MsgYesNo answers true for "Non".
      if (MsgYesNo(Format("Attention en diminuant la quantité contrôlée de ce relevé|Vous allez supprimer des "
                           "résultats de contrôle (les %d derniers)|Confirmez-vous cette modification?",
                           {count})))
        Abort();
      RemoveControlRecordMeasures(Header, before - now);
    }
  }
  const int64_t operation = IntOf(Header, "CRT_OFL_ID");
  if (operation != 0 &&
      QueryInt64("SELECT OFL_CDL_IDOF FROM TBLligof WHERE OFL_ID=%d", {operation}) != IntOf(Header, "CRT_CDL_IDOF"))
    Header.Field("CRT_OFL_ID")->SetAsInt64(0);
}
