// The print menu's loop and the report printing: the menu rows and the
// parameter columns of a report, the report's variables (VAR lines) and
// selection clause (WHERE lines) with every parameter value entering SQL
// as a literal, the two report kinds, the page header added before a
// report runs, the attached documents printed after it, and the PDF
// printer check.
#include "MVProd/shell/MvPrintMenu.h"

#include <utility>
#include <vector>

#include "MVProd/shell/MvDocPrint.h"
#include "MVProd/shell/UFRMimp_f32.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::string CurrentReportName, CurrentReportCaption, CurrentReportParams;

namespace {

bool MenuShowing = false;

std::vector<std::string> MenuLines(const std::string& Text) {
  std::vector<std::string> lines;
  size_t from = 0;
  while (from <= Text.size()) {
    size_t end = Text.find('\n', from);
    if (end == std::string::npos) end = Text.size();
    std::string line = Text.substr(from, end - from);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    from = end + 1;
  }
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> Fields(const std::string& Line) {
  std::vector<std::string> fields;
  size_t from = 0;
  while (true) {
    const size_t semi = Line.find(';', from);
    fields.push_back(Line.substr(from, semi == std::string::npos ? std::string::npos : semi - from));
    if (semi == std::string::npos) break;
    from = semi + 1;
  }
  return fields;
}

bool IsPackageReport(const std::string& Name) { return StartsText("RPF", Name); }

// Value as it enters a quoted literal opened by Quote in a text of Engine.
std::string QuotedContents(const std::string& Value, char Quote, TKwDbEngine Engine) {
  const TKwSqlDialect& dialect = SqlDialect(Engine);
  return Quote == '\'' ? dialect.EscapeText(Value) : dialect.EscapeDoubleQuoted(Value);
}

// Scans Text for names that Find recognises and replaces each by the
// literal Value gives (the session's rule for report texts).
template <class TFind, class TValue>
std::string ReplaceInSql(const std::string& Text, TFind Find, TValue Value) {
  return ReplaceInSqlText(Text, Find, Value);
}

bool IsParamNameChar(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '_';
}

// A value of the parameters as a literal: the report variables' rule.
std::string ValueLiteral(const std::string& Value, char Quote) { return ReportValueLiteral(Value, Quote); }

// The parameter macros of ChangePAR ("PAR_B[", "PAR_D[", "PAR_I[", "PAR_N["
// exactly, "PAR_S[" in any case, a name, "]") in an SQL text, each value a
// literal for where it stands; the client's texts quote with '"' as well.
std::string ExpandParMacrosSql(const std::string& Text) {
  auto find = [](const std::string& S, size_t At, size_t& Length) {
    const std::string marker = S.substr(At, 6);
    if (marker != "PAR_B[" && marker != "PAR_D[" && marker != "PAR_I[" && marker != "PAR_N[" &&
        !SameText(marker, "PAR_S["))
      return false;
    const size_t close = S.find(']', At + 6);
    if (close == std::string::npos) return false;
    Length = close + 1 - At;
    return true;
  };
  auto value = [](const std::string& Macro, char Quote) {
    return ValueLiteral(PAR_S.GetItem(Macro.substr(6, Macro.size() - 7)), Quote);
  };
  return ReplaceInSql(Text, find, value);
}

// The report being prepared: its kind, variables and selection clause.
struct TReportRun {
  std::string Name;
  bool Package = false;
  TStringList Params;  // package kind: "[name]=value" lines
  // Older kind: the variable file's lines (mode, line), written only once
  // the report's variable file is locked, just before it runs.
  std::vector<std::pair<std::string, std::string>> VarLines;
  std::string Where;
  TForm* Screen = nullptr;
  TKwTable* ParamTable = nullptr;

  void AddVariable(const std::string& Mode, const std::string& Line) {
    if (Package) {
      if (Mode == "N") Params.Clear();
      const std::string rest = Line.substr(4);
      const size_t comma = rest.find(',');
      Params.Add("[" + rest.substr(0, comma) + "]=" + (comma == std::string::npos ? "" : rest.substr(comma + 1)));
    } else {
      VarLines.emplace_back(Mode, Line);
    }
  }

  std::string ColumnText(TKwCustomQuery* Table, const std::string& Column) {
    if (!Table) throw Exception("TBLparam");
    return Table->Field(Column)->GetAsString();
  }

  void ApplyVarLines(const std::string& Text) {
    for (const std::string& line : MenuLines(Text)) {
      if (line.empty()) return;
      const std::vector<std::string> f = Fields(line);
      if (!SameText(f[0], "VAR")) continue;
      if (f.size() < 3) return;
      std::string value = f[2];
      if (f.size() == 4 && !f[2].empty() && !f[3].empty()) {
        try {
          if (SameText(f[2], "TBLparam"))
            value = ColumnText(ParamTable, f[3]);
          else if (auto* t = dynamic_cast<TKwCustomQuery*>(Screen ? FindTable(Screen, f[2]) : nullptr))
            value = ColumnText(t, f[3]);
        } catch (const std::exception&) {
          // A value that cannot be read keeps the literal.
        }
      }
      if (f.size() == 5 && !f[4].empty()) value = ChangePAR(f[4]);
      AddVariable(" ", Format("var=%s,%s", {f[1], value}));
    }
  }

  void ApplyWhereLines(const std::string& Text) {
    for (const std::string& line : MenuLines(Text)) {
      if (line.empty()) return;
      const std::vector<std::string> f = Fields(line);
      if (!SameText(f[0], "WHERE")) continue;
      if (f.size() < 2) return;
      const TSqlText clause = TSqlText::Trusted(ExpandParMacrosSql(f[1]));
      Where = (ParamTable ? ReplaceParFields(clause, *ParamTable) : clause).Str();
    }
  }
};

// The form the report is printed from: the inside panel's form in inside
// mode, else the active form when it is a screen.
TForm* CurrentScreen() {
  if (InsideMode) return LastParentForm();
  TForm* f = Screen ? Screen->ActiveForm() : nullptr;
  return f && StartsText("FRM", f->Name()) ? f : nullptr;
}

}  // namespace

std::vector<TPrintMenuRow> PrintMenuRows(const std::string& ScreenName) {
  std::vector<TPrintMenuRow> rows;
  // The parameter texts are blobs: read through the query's fields.
  auto add = [&rows](const TSqlText& Sql, const char* Prefix) {
    TKwCustomQuery q(nullptr);
    if (q.OpenQuery(Sql) != 0) return;
    const std::string p = Prefix;
    for (int r = 1; r <= q.GetReccount(); ++r) {
      q.Go(r);
      TPrintMenuRow row{Trim(q.Field(p + "DESI")->GetAsString()), Trim(q.Field(p + "RPT")->GetAsString()),
                        q.Field(p + "PARAMS")->GetAsString()};
      if (row.Report.empty())
        row.Caption = Trim(StringReplace(row.Caption, "=", "", {rfReplaceAll}));
      else
        row.Caption = "     " + row.Caption;
      rows.push_back(std::move(row));
    }
  };
  add(SqlFormat("SELECT IMC_ID, IMC_DESI, IMC_RPT, IMC_PARAMS FROM TBLimpcli WHERE IMC_FRM=%s ORDER BY IMC_RANG",
                {ScreenName}, SessionEngine),
      "IMC_");
  add(SqlFormat("SELECT IMP_ID, IMP_DESI, IMP_RPT, IMP_PARAMS FROM TBLimpress WHERE IMP_FRM=%s ORDER BY IMP_RANG",
                {ScreenName}, SessionEngine),
      "IMP_");
  return rows;
}

std::vector<std::string> ReportParamColumns(const std::string& ParamText) {
  std::vector<std::string> columns{"ID", "USERNAME", "TRL_ID", "TRL_CODE"};
  auto add = [&columns](const std::string& Field) {
    const std::string name = Trim(Field);
    if (name.size() > 4 && name.compare(0, 4, "PAR_") == 0) columns.push_back(name.substr(4));
  };
  for (const std::string& line : MenuLines(ParamText)) {
    const std::vector<std::string> f = Fields(line);
    const std::string kind = Trim(f[0]);
    if (kind == "GET") {
      if (f.size() > 2) add(f[2]);
      if (f.size() > 3) add(f[3]);
    } else if (kind == "VAR" && f.size() > 3) {
      add(f[3]);
    }
  }
  return columns;
}

TSqlText ReplaceParFields(const TSqlText& Text, TKwCustomQuery& Params) {
  auto find = [](const std::string& S, size_t At, size_t& Length) {
    if (At + 4 > S.size() || !SameText(S.substr(At, 4), "PAR_")) return false;
    if (At > 0 && IsParamNameChar(S[At - 1])) return false;
    Length = 4;
    while (At + Length < S.size() && IsParamNameChar(S[At + Length])) ++Length;
    return true;
  };
  auto value = [&Params](const std::string& Name, char Quote) {
    TKwField* f = Params.Field(Name);
    if (!Quote) return SQLFieldValue(f, false).Str();
    std::string text = f->GetAsString();
    if (f->FieldType == ftDate)
      text = f->GetAsDate() == 0 ? std::string() : FormatDateTime("yyyymmdd", f->GetAsDate());
    return QuotedContents(text, Quote, SessionEngine);
  };
  return TSqlText::Trusted(ReplaceInSql(Text.Str(), find, value));
}

std::string PrintReport(TKwTable* Params, const std::string& ReportName, const std::string& Caption,
                        const std::string& ParamText) {
  TReportRun run;
  run.Screen = CurrentScreen();
  run.Name = UpperCase(ReportName);
  run.Package = IsPackageReport(run.Name);
  run.ParamTable = Params;
  const std::string subject =
      "From " + PAR_S["GP_SOCCODE"] + " / " + PAR_S["USER_NAME"] + " / " + Caption;
  run.AddVariable("N", "var=vTitle," + Caption);
  if (!ParamText.empty()) {
    if (!DbInput2(Caption, ParamText, nullptr, nullptr, run.Screen, Params)) return std::string();
    run.ApplyVarLines(ParamText);
    run.ApplyWhereLines(ParamText);
  }
  const bool debug = PAR_B["DEBUG"] && AltDown();
  if (run.Package) {
    if (!run.Where.empty()) run.Params.Add("WhereClause=" + run.Where);
    if (!subject.empty()) run.Params.Add("MailSubject=" + subject);
    std::string list;
    for (int i = 0; i < run.Params.Count(); ++i) list += (i ? ";" : "") + run.Params.Strings(i);
    if (debug) MsgOk(list);
    return OpenReport(run.Name, list);
  }
  if (debug) MsgOk(run.Where);
  TReportVarLock vars(run.Name);
  for (const auto& [mode, line] : run.VarLines) LogTxt(vars.File(), mode, line);
  return OpenReport(run.Name, "WHERECLAUSE=%s~ORDERCLAUSE=%s~SQLTEXT=%s~MAILSUBJECT=%s~MailFaxList=%s",
                    {run.Where, "", "", subject, ""});
}

bool ShowPrintMenu(const std::string& ScreenName) {
  if (MenuShowing) return false;
  MenuShowing = true;
  TFRMimp_f32* menu = nullptr;
  struct TDone {
    TFRMimp_f32*& Menu;
    ~TDone() {
      delete Menu;
      MenuShowing = false;
    }
  } done{menu};
  menu = dynamic_cast<TFRMimp_f32*>(OpenForm("FRMimp_f32", "Modal=True; Visible=False; FrmName=%s", {ScreenName}));
  if (!menu) return true;
  while (menu->ShowModal() == mrOk) {
    menu->SetModalResult(mrNone);
    PrintReport(menu->TBLparam, CurrentReportName, CurrentReportCaption, CurrentReportParams);
  }
  return true;
}

void AddReportHeader(const std::string& ReportName, std::string& Params) {
  const std::string separator = SameText(ReportName.substr(0, 3), "RPF") ? ";" : "~";
  const std::string header = PAR_S["GP_RPHEADER"];
  if (!header.empty()) Params += separator + "PaperHeader=" + header;
}

TSqlText ReportFilterWithValues(const std::string& Filter, TStrings& Params) {
  std::string filter = Filter;
  for (int i = 0; i < Params.Count(); ++i) {
    std::string name = Params.Names(i);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = "<" + name.substr(1, name.size() - 2) + ">";
    if (name.size() < 2 || name.front() != '<' || name.back() != '>') continue;
    const std::string key = UpperCase(name), item = Params.ValueFromIndex(i);
    filter = UpperCase(filter);
    auto find = [&key](const std::string& S, size_t At, size_t& Length) {
      if (S.compare(At, key.size(), key) != 0) return false;
      Length = key.size();
      return true;
    };
    auto value = [&item](const std::string&, char Quote) { return ValueLiteral(item, Quote); };
    filter = ReplaceInSql(filter, find, value);
  }
  return TSqlText::Received(filter);
}

void PrintAttachedAfterReport(TStrings& Params) {
  const std::string master = Trim(Params.Values("MasterTable"));
  std::string errors;
  if (!master.empty()) {
    int64_t id = PAR_I["IMP_ID"];
    std::string kind = PAR_S["IMP_TYPE"];
    const std::string report = Params.Values("ReportName");
    if (id == 0) {
      id = StrToInt64Def(Trim(QueryExec("SELECT IMC_ID FROM TBLimpcli WHERE IMC_RPT=%s", {report})->GetValues(0, 0)), 0);
      kind = "IMC";
      if (id == 0) {
        id = StrToInt64Def(Trim(QueryExec("SELECT IMP_ID FROM TBLimpress WHERE IMP_RPT=%s", {report})->GetValues(0, 0)), 0);
        kind = "IMP";
      }
    }
    std::string filter = Trim(ReportFilterWithValues(Params.Values("FilterClause"), Params).Str());
    if (filter.empty()) filter = "1=1";
    if (id != 0) {
      const std::string column =
          Trim((kind == "IMP" ? QueryExec("SELECT IMP_CHPREF FROM TBLimpress WHERE IMP_ID=%d", {id})
                              : QueryExec("SELECT IMC_CHPREF FROM TBLimpcli WHERE IMC_ID=%d", {id}))
                   ->GetValues(0, 0));
      if (!column.empty()) {
        const std::string printer = FastReportParamsOut ? FastReportParamsOut->Values("PrintPrinter") : "";
        auto rows = QueryExec("SELECT %s FROM %s WHERE %s",
                              {SqlIdent(column), SqlIdent(master), TSqlText::Received(filter)});
        for (int r = 0; r < rows->RowCount; ++r) {
          std::string lines;
          PrintAttachedDocs(kind, id, master, StrToInt64Def(Trim(rows->GetValues(0, r)), 0), printer, lines);
          errors += lines;
        }
      }
    }
  }
  PAR_I.PutItem("IMP_ID", 0);
  PAR_S.PutItem("IMP_TYPE", "");
  if (!errors.empty()) MsgError(errors);
}

bool InstallPdfPrinter() {
  if (PAR_B["NO_INSTALL_PDFPRINTER"]) return true;
  for (const std::string& name : Printer()->Printers())
    if (SameText(Trim(name), PDF_PRINTER_NAME)) return true;
  // No driver is installed from the client: the queue comes with the
  // system's packaging (a CUPS PDF queue of that name).
  Logger()->Warning("Print", Format("Imprimante %s absente : elle s'installe avec le système (file CUPS PDF)",
                                    {PDF_PRINTER_NAME}));
  return false;
}
