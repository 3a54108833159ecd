// The two grid screens: their classes, the grid filled from the row
// text or the select text, and the chosen row written to RET_TAB.
#include "MVProd/shell/UFRMtableau.h"

#include <map>

#include "MVProd/shell/MvPickLists.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Resources.h"
#include "platform/gui/TypInfo.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMtableauRegistrar {
  TFRMtableauRegistrar() {
    RegisterClasses({&TButton::StaticClass(), &TEdit::StaticClass(), &TStringGrid::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtableau::StaticClass());
    KwFrmManager->RegisterItem(TFRMtableaudb::StaticClass());
  }
} FRMtableauRegistrar;

std::vector<std::string> Split(const std::string& Text, char Sep) {
  std::vector<std::string> items;
  size_t start = 0;
  for (size_t end; (end = Text.find(Sep, start)) != std::string::npos; start = end + 1)
    items.push_back(Text.substr(start, end - start));
  items.push_back(Text.substr(start));
  return items;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtableau, TKwBaseForm, m) {
  m.Field("PANhead", &TFRMtableau::PANhead);
  m.Field("LABtet", &TFRMtableau::LABtet);
  m.Field("LABtetval", &TFRMtableau::LABtetval);
  m.Field("GRD", &TFRMtableau::GRD);
  m.Field("EDTsearch", &TFRMtableau::EDTsearch);
  m.Method("FRMtableauCreate", &TFRMtableau::FRMtableauCreate);
  m.Method("BTNokClick", &TFRMtableau::BTNokClick);
  m.Method("BTNcancelClick", &TFRMtableau::BTNcancelClick);
  m.Method("GRDDblClick", &TFRMtableau::GRDDblClick);
  m.Method("BTNnextClick", &TFRMtableau::BTNnextClick);
  m.Method("BTNpriorClick", &TFRMtableau::BTNpriorClick);
}

namespace {

std::map<int64_t, TSqlText>& HandedSelects() {
  static std::map<int64_t, TSqlText> selects;
  return selects;
}

int64_t SelectKey(const std::string& Params) {
  TStringList items;
  items.SetText(ReplaceStr(Params, ";", sLineBreak));
  return StrToInt64Def(Trim(items.Values("SQLID")), 0);
}

// The statement handed over for Form; a text in "SQL=" is refused.
TSqlText TakeSelect(TKwBaseForm& Form) {
  if (!Trim(Form.ParamString("SQL")).empty())
    MsgAbort("Requête refusée : ce tableau n'exécute que les requêtes du programme");
  auto& selects = HandedSelects();
  const auto it = selects.find(Form.ParamInteger("SQLID"));
  if (it == selects.end()) return TSqlText();
  TSqlText sql = it->second;
  selects.erase(it);
  return sql;
}

// The rows of the calling code's select, the first Columns cells of each
// joined by "~".
std::vector<std::string> SelectLines(const TSqlText& Sql, size_t Columns) {
  TKwTable rows(nullptr);
  rows.SetReadOnly(true);
  rows.SqlText = Sql.Str();
  rows.QueryExec(Sql);
  std::vector<std::string> lines;
  const int count = rows.GetReccount();
  for (int r = 1; r <= count; ++r) {
    rows.Go(r);
    std::string line;
    for (int c = 0; c < rows.Fields.Count() && c < static_cast<int>(Columns); ++c)
      line += (c ? "~" : "") + rows.Fields.GetIt(c)->GetAsString();
    lines.push_back(line);
  }
  return lines;
}

}  // namespace

std::string TableauSelect(const TSqlText& Sql) {
  static int64_t last = 0;
  HandedSelects()[++last] = Sql;
  return "SQLID=" + std::to_string(last);
}

std::string TableauSelectText(const std::string& Params) {
  const auto it = HandedSelects().find(SelectKey(Params));
  return it == HandedSelects().end() ? std::string() : it->second.Str();
}

void TFRMtableau::FRMtableauCreate(TObject*) {
  PAR_S.PutItem("RET_TAB", "");
  SetCaption(ParamString("Titre"));
  FMode = ParamString("Mode");
  const std::string head = ParamString("ChpTet");
  if (!head.empty()) {
    PANhead->SetVisible(true);
    LABtet->SetCaption(head);
    LABtetval->SetCaption(FormatFloat("### ### ### ##0.00", ParamDouble("ChpTetVal")));
  }
  TGridOptions options = GRD->Options();
  if (FMode.find("GET") != std::string::npos)
    options = {goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect, goEditing, goTabs};
  if (SameText(ParamString("RowSelect"), "True")) options.Include(goRowSelect);
  GRD->SetOptions(options);
  GRD->SetScrollBars(ssBoth);

  FHeadings = Split(ParamString("ColTit"), '~');
  const std::vector<int> widths = ColumnWidths(ParamString("ColLarg"), static_cast<int>(FHeadings.size()));
  GRD->SetColCount(static_cast<int>(FHeadings.size()));
  const std::string text = Trim(ParamString("Tableau"));
  std::vector<std::string> lines;
  if (!text.empty())
    for (std::string line : Split(ReplaceStr(text, "\r\n", "\n"), '\n')) lines.push_back(line);
  else if (const TSqlText sql = TakeSelect(*this); !sql.Empty()) {
    FSelect = sql.Str();
    lines = SelectLines(sql, FHeadings.size());
  }
  GRD->SetRowCount(lines.empty() ? 3 : static_cast<int>(lines.size()) + 1);
  for (int c = 0; c < GRD->ColCount(); ++c) {
    GRD->SetCells(c, 0, FHeadings[c]);
    GRD->SetColWidths(c, widths[c]);
  }
  for (size_t r = 0; r < lines.size(); ++r) {
    const std::vector<std::string> cells = Split(lines[r], '~');
    for (int c = 0; c < GRD->ColCount() && c < static_cast<int>(cells.size()); ++c)
      GRD->SetCells(c, static_cast<int>(r) + 1, cells[c]);
  }
  SetWidth(ChoiceWindowWidth(widths));
  SetHeight(500);
}

void TFRMtableau::ChooseRow() {
  std::vector<std::string> values;
  for (int c = 0; c < GRD->ColCount(); ++c) values.push_back(GRD->Cells(c, GRD->Row()));
  PAR_S.PutItem("RET_TAB", RowResultText(FHeadings, values));
  SetModalResult(mrOk);
}

void TFRMtableau::BTNokClick(TObject*) { ChooseRow(); }

void TFRMtableau::BTNcancelClick(TObject*) {
  PAR_S.PutItem("RET_TAB", "");
  SetModalResult(mrCancel);
}

void TFRMtableau::GRDDblClick(TObject*) {
  if (FMode != "ShowTable") ChooseRow();
}

bool TFRMtableau::FindNext(bool Forward) {
  const std::string sought = LowerCase(EDTsearch->Text());
  if (sought.empty()) return false;
  const int cols = GRD->ColCount(), first = GRD->FixedRows() * cols, last = GRD->RowCount() * cols;
  for (int i = GRD->Row() * cols + GRD->Col() + (Forward ? 1 : -1); i >= first && i < last; i += Forward ? 1 : -1)
    if (LowerCase(GRD->Cells(i % cols, i / cols)).find(sought) != std::string::npos) {
      GRD->SetRow(i / cols);
      GRD->SetCol(i % cols);
      return true;
    }
  return false;
}

void TFRMtableau::BTNnextClick(TObject*) { FindNext(true); }

void TFRMtableau::BTNpriorClick(TObject*) { FindNext(false); }

TAV_DEFINE_COMPONENT(TFRMtableaudb, TKwBaseForm, m) {
  m.Field("DBR1", &TFRMtableaudb::DBR1);
  m.Method("FRMtableaudbCreate", &TFRMtableaudb::FRMtableaudbCreate);
  m.Method("DBR1DblClick", &TFRMtableaudb::DBR1DblClick);
}

void TFRMtableaudb::FRMtableaudbCreate(TObject*) {
  PAR_S.PutItem("RET_TAB", "");
  SetCaption(ParamString("Titre"));
  // The select of the calling code; the table runs one SELECT only.
  const TSqlText typed = TakeSelect(*this);
  const std::string sql = typed.Str();
  FSelect = sql;
  const std::string columns = Trim(ParseSqlSelect(sql).Columns);
  if (columns.empty()) MsgAbort("Pas de champs dans la requête");
  const size_t count = SqlTopItems(columns, SessionEngine).size();
  FHeadings = Split(ParamString("ColTit"), '~');
  const std::vector<std::string> widths = Split(ParamString("ColLarg"), '~');
  if (FHeadings.size() < count || widths.size() < count)
    throw Exception(Format("Il faut un titre et une largeur par colonne (%d colonnes)", {static_cast<int>(count)}));
  TBLtab = new TKwTable(this);
  TBLtab->SetName("TBLtab");
  TBLtab->SetReadOnly(true);
  TBLtab->SqlText = sql;
  TBLtab->QueryExec(typed);
  std::string def = "#7~0";
  for (int i = 0; i < TBLtab->Fields.Count() && i < static_cast<int>(count); ++i)
    def = Format("%s~%s~%s~%s~~~~", {def, FHeadings[i], widths[i], TBLtab->Fields.GetIt(i)->FieldName});
  DBR1->SetColDef(def);
  ShowTableInGrid(*DBR1, *TBLtab);
}

void TFRMtableaudb::DBR1DblClick(TObject*) {
  std::vector<std::string> values;
  for (int i = 0; i < TBLtab->Fields.Count(); ++i) values.push_back(TBLtab->Fields.GetIt(i)->GetAsString());
  std::vector<std::string> headings(FHeadings.begin(), FHeadings.begin() + static_cast<long>(values.size()));
  PAR_S.PutItem("RET_TAB", RowResultText(headings, values));
  SetModalResult(mrOk);
}
