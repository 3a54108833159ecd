// The operations the migration steps share: report entries, company and
// client parameters, configurable fields, grid resets, menu rights, system
// movement codes, and columns added to the users' saved grid layouts (the
// layout text read and written as a pure function). Record operations
// post through the session, each after the queued statements were sent.
#include <algorithm>

#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TextSplit.h"

TKwRtEnuItem* ENUoptable();

namespace {

// The text with "|" as line breaks.
std::string Lines(const std::string& Text) { return ReplaceStr(Text, "|", "\r\n"); }

void Set(TKwCustomQuery& Q, const char* Field, const std::string& Value) { Q.Field(Field)->SetAsString(Value); }

// Opens Sql for a record operation; a refused open raises.
void Open(TKwCustomQuery& Q, const TSqlText& Sql) {
  if (Q.OpenQuery(Sql) != 0) throw ETavrixException("Lecture impossible : " + Sql.Str());
}

// TBLparcli's row of parameter Pso, made when missing, in edit mode.
void EditClientValue(TKwCustomQuery& Q, int64_t Pso) {
  Open(Q, SqlFormat("SELECT * FROM TBLparcli WHERE PCL_PSO_ID=%d", {Pso}, SessionEngine));
  if (Q.GetReccount() == 0) {
    Q.Insert();
    Set(Q, "PCL_PSO_ID", IntToStr(Pso));
  } else {
    Q.Edit();
  }
}

// The place of the new column: by position, or after the neighbour.
void AddGridColumn(const std::string& GridKey, const std::string& Column, const std::string& Caption, int Width,
                   const std::function<int(const TMvGridLayout&)>& Place) {
  FlushPendingSql();
  const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
  const TSqlText value = dialect.Concat({"COP_VAL1", "COP_VAL2", "COP_VAL3", "COP_VAL4", "COP_VAL5"});
  std::unique_ptr<TKwQuery> q = QueryExec(
      "SELECT %s AS COP_VAL, COP_ID FROM TBLcolparam WHERE COP_KEY=%s AND COP_TYPE=%s", {value, GridKey, "GRID"});
  for (int row = 0; row < q->RowCount; ++row) {
    const int64_t id = StrToInt64Def(q->GetValues(1, row), 0);
    TMvGridLayout layout = ParseGridLayout(q->GetValues(0, row));
    if (!InsertGridColumn(layout, Column, Caption, Width, Place(layout))) continue;
    // Five columns of 250 characters: what lies beyond 1250 is lost.
    const std::string text = GridLayoutText(layout);
    RunSql("UPDATE TBLcolparam SET COP_VAL1=%s, COP_VAL2=%s, COP_VAL3=%s, COP_VAL4=%s, COP_VAL5=%s WHERE COP_ID=%d",
           {Copy(text, 1, 250), Copy(text, 251, 250), Copy(text, 501, 250), Copy(text, 751, 250),
            Copy(text, 1001, 250), id});
  }
}

}  // namespace

void AddReportEntry(const std::string& Name, const std::string& Report, const std::string& Params, int Rank) {
  FlushPendingSql();
  TKwCustomQuery q(nullptr);
  Open(q, SqlFormat("SELECT * FROM TBLimpress WHERE IMP_DESI=%s", {Name}, SessionEngine));
  if (q.GetReccount() == 0) {
    q.Insert();
    Set(q, "IMP_DESI", Name);
  } else {
    q.Edit();
  }
  Set(q, "IMP_RANG", IntToStr(int64_t(Rank)));
  Set(q, "IMP_RPT", Report);
  Set(q, "IMP_PARAMS", Lines(Params));
  q.Post();
}

void AddParamSoc(const std::string& Code, const std::string& Caption, const std::string& Help,
                 const std::string& Default, const std::string& Scope) {
  FlushPendingSql();
  const std::string companies = Scope == "S" ? QueryList("SELECT SOC_ID FROM TBLsociete WHERE SOC_ID=1", {})
                                             : QueryList("SELECT SOC_ID FROM TBLsociete", {});
  if (companies.empty()) return;
  for (const std::string& company : SplitOn(companies, ',')) {
    const int64_t soc = StrToInt64Def(company, 0);
    TKwCustomQuery q(nullptr);
    Open(q, SqlFormat("SELECT * FROM TBLparsoc WHERE PSO_CODE=%s AND PSO_SOC_LINK=%d", {Code, soc}, SessionEngine));
    if (q.GetReccount() == 0) {
      q.Insert();
      Set(q, "PSO_CODE", Code);
      Set(q, "PSO_SOC_LINK", IntToStr(soc));
    } else {
      q.Edit();
    }
    Set(q, "PSO_DESI1", Caption);
    Set(q, "PSO_VALDEF", Default);
    Set(q, "PSO_NOTES", Lines(Help));
    q.Post();
  }
}

void AddChampPar(const std::string& KindCode, const std::string& Tab, const std::string& Field,
                 const std::string& Caption) {
  FlushPendingSql();
  TKwCustomQuery q(nullptr);
  Open(q, SqlFormat("SELECT * FROM TBLchamppar WHERE CPP_CHAMP=%s", {Field}, SessionEngine));
  if (q.GetReccount() != 0) return;
  q.Insert();
  Set(q, "CPP_OPTABLE", IntToStr(ENUoptable()->GetIntVal(KindCode)));
  Set(q, "CPP_ONGLET", Tab);
  Set(q, "CPP_CHAMP", Field);
  Set(q, "CPP_DESI1", Caption);
  q.Post();
}

void ResetGridSettings(const std::string& FormName) {
  const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
  RunSql("DELETE FROM TBLcolparam WHERE COP_KEY LIKE " + dialect.Literal(dialect.LikeEscape(FormName) + "%~DBR%"));
}

void MoveParamValuesToClient() {
  FlushPendingSql();
  std::unique_ptr<TKwQuery> values = QueryExec("SELECT PSO_ID, PSO_VALACT FROM TBLparsoc ORDER BY PSO_ID", {});
  for (int row = 0; row < values->RowCount; ++row) {
    const std::string value = values->GetValues(1, row);
    if (Trim(value).empty()) continue;
    const int64_t pso = StrToInt64Def(values->GetValues(0, row), 0);
    TKwCustomQuery q(nullptr);
    EditClientValue(q, pso);
    Set(q, "PCL_VALACT", value);
    q.Post();
  }
}

void SetParamClientDefault(const std::string& Code, const std::string& Value) {
  FlushPendingSql();
  std::unique_ptr<TKwQuery> params =
      QueryExec("SELECT PSO_ID FROM TBLparsoc WHERE PSO_CODE=%s ORDER BY PSO_ID", {Code});
  for (int row = 0; row < params->RowCount; ++row) {
    const int64_t pso = StrToInt64Def(params->GetValues(0, row), 0);
    TKwCustomQuery q(nullptr);
    EditClientValue(q, pso);
    if (Trim(q.Field("PCL_VALACT")->GetAsString()).empty()) Set(q, "PCL_VALACT", Value);
    q.Post();
  }
}

void AddMenuRight(const std::string& Name) {
  if (Name.empty()) return;
  FlushPendingSql();
  TKwCustomQuery q(nullptr);
  Open(q, "SELECT * FROM TBLgrpuser ORDER BY DRG_ID");
  for (q.GoTop(); !q.Eof; q.Skip(1)) {
    // Held when it occurs anywhere in the text, inside a longer name too.
    const std::string rights = q.Field("DRG_DRMENU")->GetAsString();
    if (rights.find(Name) != std::string::npos) continue;
    q.Edit();
    Set(q, "DRG_DRMENU", rights + Name + ",");
    q.Post();
  }
}

int64_t UpsertSysMovementCode(const TMvSysMovementCode& Code) {
  FlushPendingSql();
  TKwCustomQuery q(nullptr);
  Open(q, SqlFormat("SELECT * FROM TBLsyscodmov WHERE SCM_CODE=%s", {Code.Code}, SessionEngine));
  const bool inserting = q.GetReccount() == 0;
  if (inserting) {
    q.Insert();
    Set(q, "SCM_CODE", Code.Code);
  } else {
    q.Edit();
  }
  auto flag = [&q](const char* Field, bool Value) { Set(q, Field, Value ? "X" : ""); };
  Set(q, "SCM_DESI", Code.Caption);
  Set(q, "SCM_MVTPFX", Code.Prefix);
  Set(q, "SCM_FILTRE", Code.Filter);
  flag("SCM_MAJSTOCK", Code.UpdatesStock);
  flag("SCM_FACTACH", Code.PurchaseInvoice);
  flag("SCM_FACTVTE", Code.SalesInvoice);
  flag("SCM_AVOIRACH", Code.PurchaseCredit);
  flag("SCM_AVOIRVTE", Code.SalesCredit);
  flag("SCM_STAT", Code.Statistics);
  Set(q, "SCM_SENS", IntToStr(int64_t(Code.Direction)));
  flag("SCM_RETOUR", Code.Return);
  q.Post();
  return inserting ? static_cast<int64_t>(q.LastPostID) : StrToInt64Def(q.Field("SCM_ID")->GetAsString(), 0);
}

TMvGridLayout ParseGridLayout(const std::string& Text) {
  TMvGridLayout layout;
  std::string rest = Text;
  if (!rest.empty() && rest[0] == '#') {
    const size_t tilde = rest.find('~');
    layout.GroupSize = StrToIntDef(rest.substr(1, tilde == std::string::npos ? std::string::npos : tilde - 1), 3);
    if (layout.GroupSize < 3) layout.GroupSize = 3;
    rest = tilde == std::string::npos ? std::string() : rest.substr(tilde + 1);
  }
  const std::vector<std::string> items = SplitOn(rest, '~');
  layout.Lead = items[0];
  for (size_t i = 1; i + layout.GroupSize <= items.size(); i += layout.GroupSize)
    layout.Columns.emplace_back(items.begin() + i, items.begin() + i + layout.GroupSize);
  return layout;
}

std::string GridLayoutText(const TMvGridLayout& Layout) {
  std::string text = "#" + IntToStr(int64_t(Layout.GroupSize)) + "~" + Layout.Lead + "~";
  for (const std::vector<std::string>& c : Layout.Columns)
    for (const std::string& item : c) text += item + "~";
  return text;
}

int GridColumnIndex(const TMvGridLayout& Layout, const std::string& Column) {
  for (size_t i = 0; i < Layout.Columns.size(); ++i)
    if (Layout.Columns[i].size() > 2 && Layout.Columns[i][2] == Column) return static_cast<int>(i);
  return -1;
}

bool InsertGridColumn(TMvGridLayout& Layout, const std::string& Column, const std::string& Caption, int Width,
                      int Place) {
  if (GridColumnIndex(Layout, Column) >= 0) return false;
  std::vector<std::string> entry{Caption, IntToStr(int64_t(Width)), Column};
  entry.resize(Layout.GroupSize);
  const int count = static_cast<int>(Layout.Columns.size());
  const int at = Place < 0 || Place >= count - 1 ? count : Place;
  Layout.Columns.insert(Layout.Columns.begin() + at, std::move(entry));
  return true;
}

void AddGridColumnAfter(const std::string& GridKey, const std::string& Column, const std::string& Caption,
                        int Width, const std::string& Neighbour) {
  AddGridColumn(GridKey, Column, Caption, Width, [&](const TMvGridLayout& L) {
    return Neighbour.empty() ? -1 : GridColumnIndex(L, Neighbour);
  });
}

void AddGridColumnAt(const std::string& GridKey, const std::string& Column, const std::string& Caption, int Width,
                     int Position) {
  AddGridColumn(GridKey, Column, Caption, Width, [Position](const TMvGridLayout&) { return Position; });
}
