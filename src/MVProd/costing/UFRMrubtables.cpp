// The rubric table record's and the cell grid's classes.
#include "MVProd/costing/UFRMrubtables.h"

#include <algorithm>

#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/costing/MvCostRecords.h"
#include "MVProd/costing/UFRMcostlists.h"
#include "TavVcl/controls/KwGrids.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMrubtablesRegistrar {
  TFRMrubtablesRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMrubtabtet::StaticClass());
    KwFrmManager->RegisterItem(TFRMrubtablig::StaticClass());
  }
} FRMrubtablesRegistrar;

int64_t RttInt(TKwCustomQuery* Q, const char* Name) {
  TKwField* f = Q && !Q->IsEmpty() ? Q->FieldByName(Name) : nullptr;
  return f ? StrToInt64Def(Trim(f->GetAsString()), 0) : 0;
}

const char* const kNoTableRows = "Pas de lignes définies dans la rubriques des lignes";

// The values (id, label) of the enumeration of a table's row or column
// rubric in their rank order; none for a rubric without enumeration (the
// values of no enumeration type are not its values).
std::vector<std::pair<int64_t, std::string>> RubricTableAxis(int64_t RttId, bool Columns) {
  TKwCustomQuery q(nullptr);
  if (Columns)
    q.OpenQuery(SqlFormat("SELECT ENU_ID, ENU_DESI1 FROM TBLrubtabtet LEFT JOIN TBLrubriques ON RUB_ID=RTT_RUB_ID2 "
                          "LEFT JOIN TBLenumeres ON ENU_ENT_ID=RUB_ENT_ID WHERE RTT_ID=%d AND RUB_ENT_ID>0 ORDER BY ENU_RANG",
                          {RttId}, SessionEngine));
  else
    q.OpenQuery(SqlFormat("SELECT ENU_ID, ENU_DESI1 FROM TBLrubtabtet LEFT JOIN TBLrubriques ON RUB_ID=RTT_RUB_ID1 "
                          "LEFT JOIN TBLenumeres ON ENU_ENT_ID=RUB_ENT_ID WHERE RTT_ID=%d AND RUB_ENT_ID>0 ORDER BY ENU_RANG",
                          {RttId}, SessionEngine));
  std::vector<std::pair<int64_t, std::string>> out;
  for (int row = 1; row <= q.GetReccount(); ++row) {
    q.Go(row);
    // A rubric without enumeration gives one row of nulls: no value.
    if (Trim(q.GetFields(0)->GetAsString()).empty()) continue;
    out.emplace_back(q.GetFields(0)->GetAsInt64(), q.GetFields(1)->GetAsString());
  }
  return out;
}

}  // namespace

// ---- the rubric table record

TAV_DEFINE_COMPONENT(TFRMrubtabtet, TKwBaseForm, m) {
  m.Field("TBLrubtabtet", &TFRMrubtabtet::TBLrubtabtet);
  m.Field("DLKrtt_rub_id1", &TFRMrubtabtet::DLKrtt_rub_id1);
  m.Field("DLKrtt_rub_id2", &TFRMrubtabtet::DLKrtt_rub_id2);
  m.Method("FRMrubtabtetCreate", &TFRMrubtabtet::FRMrubtabtetCreate);
  m.Method("FRMrubtabtetDataInit", &TFRMrubtabtet::FRMrubtabtetDataInit);
  m.Method("BTNsaisClick", &TFRMrubtabtet::BTNsaisClick);
}

void TFRMrubtabtet::FRMrubtabtetDataInit(TObject*) {
  FActive = false;
  TBLrubtabtet->FilterParams.PutItem("_TYPTAB_", ParamString("TypTab") == "LST" ? "RTT_RUB_ID2=0" : "RTT_RUB_ID2>0");
}

void TFRMrubtabtet::FRMrubtabtetCreate(TObject*) {
  const int64_t seek = StrToInt64Def(Trim(ParamString("Seek")), 0);
  if (seek > 0) TBLrubtabtet->Seek("RTT_ID=%d", {seek});
  const bool list = ParamString("TypTab") == "LST";
  if (list && DLKrtt_rub_id2) {
    DLKrtt_rub_id2->SetVisible(false);
    if (auto* label = dynamic_cast<TControl*>(FindComponent("LABrtt_rub_id2"))) label->SetVisible(false);
  }
  for (TKwDbLookup* lookup : {DLKrtt_rub_id1, DLKrtt_rub_id2})
    if (lookup) lookup->OpenParams = "AppelF4=X;Filter=RUB_ENT_ID>0";
  FTabRefresh = ParamInteger("TabRefresh");
  auto refresh = [this](TKwCustomQuery*) { RefreshOpenerTable(FTabRefresh, TBLrubtabtet); };
  TBLrubtabtet->AfterScroll = [this](TKwCustomQuery*) { TableScrolled(); };
  TBLrubtabtet->AfterPost = refresh;
  TBLrubtabtet->AfterDelete = refresh;
  TBLrubtabtet->BeforeDelete = [list](TKwCustomQuery* Q) {
    // MsgYesNo answers false for "Oui".
    if (MsgYesNo("Confirmez-vous la suppression des données \r%s associées", {list ? "de la liste" : "du tableau"}))
      Abort();
    QueryExec("DELETE FROM TBLrubtablig WHERE RTL_RTT_ID=%d", {RttInt(Q, "RTT_ID")});
  };
  FActive = true;
  TableScrolled();
}

void TFRMrubtabtet::TableScrolled() {
  if (!FActive) return;
  ApplyRecordCaption(*this, *TBLrubtabtet);
}

void TFRMrubtabtet::BTNsaisClick(TObject*) {
  if (TBLrubtabtet->IsEmpty()) return;
  if (InEditModes(TBLrubtabtet->State)) TBLrubtabtet->Post();
  const int64_t rtt = RttInt(TBLrubtabtet, "RTT_ID");
  CostingUi().OpenForm("FRMrubtablig", Format("Modal=true;Visible=true;RttID=%0:d;sFrom=RTT;Filter=RTL_RTT_ID=%0:d;"
                                              "TypTab=%1:s",
                                              {rtt, ParamString("TypTab")}));
}

// ---- the cell grid

TAV_DEFINE_COMPONENT(TFRMrubtablig, TKwBaseForm, m) {
  m.Field("PANsg", &TFRMrubtablig::PANsg);
  m.Field("PANval", &TFRMrubtablig::PANval);
  m.Method("FRMrubtabligCreate", &TFRMrubtablig::FRMrubtabligCreate);
  m.Method("FRMrubtabligDataInit", &TFRMrubtablig::FRMrubtabligDataInit);
  m.Method("BTNokClick", &TFRMrubtablig::BTNokClick);
  m.Method("BTNcancelClick", &TFRMrubtablig::BTNcancelClick);
  m.Method("FRMrubtabligCloseQuery", &TFRMrubtablig::FRMrubtabligCloseQuery);
}

TFRMrubtablig::TFRMrubtablig(TComponent* AOwner) : TKwBaseForm(AOwner) {}
TFRMrubtablig::~TFRMrubtablig() = default;

void TFRMrubtablig::FRMrubtabligDataInit(TObject*) {
  FFrom = ParamString("From");
  FRttId = ParamInteger("RttID");
}

void TFRMrubtablig::FRMrubtabligCreate(TObject*) {
  const auto rows = RubricTableAxis(FRttId, false);
  std::vector<std::pair<int64_t, std::string>> cols;
  if (ParamString("TypTab") == "LST") {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat("SELECT 0, RTT_RESNOM FROM TBLrubtabtet WHERE RTT_ID=%d", {FRttId}, SessionEngine));
    if (q.GetReccount() > 0) cols.emplace_back(0, q.GetFields(1)->GetAsString());
  } else {
    cols = RubricTableAxis(FRttId, true);
  }
  if (rows.empty() || cols.empty()) MsgAbort(kNoTableRows);

  Grid = new TKwStringGrid(this);
  Grid->SetParent(PANsg);
  Grid->SetAlign(alClient);
  Grid->SetFixedRows(0);
  Grid->SetFixedCols(0);
  Grid->SetColCount(static_cast<int>(cols.size()) + 1);
  Grid->SetRowCount(static_cast<int>(rows.size()) + 1);
  Grid->SetFixedRows(1);
  Grid->SetFixedCols(1);
  Grid->SetDefaultRowHeight(16);
  Grid->SetScrollBars(ssBoth);
  Grid->SetColWidths(0, 200);
  // Read-only when opened from a table record's own browse ("From" a part of "RTT").
  const bool readOnly = !FFrom.empty() && std::string("RTT").find(FFrom) != std::string::npos;
  if (!readOnly)
    Grid->SetOptions(TGridOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
                                  goEditing, goTabs});
  TKwCustomQuery stored(nullptr);
  for (size_t r = 0; r < rows.size(); ++r) Grid->SetCells(0, static_cast<int>(r) + 1, rows[r].second);
  for (size_t c = 0; c < cols.size(); ++c) {
    const int col = static_cast<int>(c) + 1;
    Grid->SetCells(col, 0, cols[c].second);
    Grid->SetColWidths(col, 80);
    for (size_t r = 0; r < rows.size(); ++r) {
      auto data = std::make_unique<TDataRTL>();
      data->ColumnValue = cols[c].first;
      data->RowValue = rows[r].first;
      stored.OpenQuery(SqlFormat("SELECT RTL_VALEUR FROM TBLrubtablig WHERE RTL_RTT_ID=%d AND RTL_ENU_ID1=%d AND "
                                 "RTL_ENU_ID2=%d",
                                 {FRttId, data->RowValue, data->ColumnValue}, SessionEngine));
      if (stored.GetReccount() > 0) {
        data->Stored = true;
        data->Text = stored.GetFields(0)->GetAsString();
        Grid->SetCells(col, static_cast<int>(r) + 1, data->Text);
      }
      Grid->SetObjects(col, static_cast<int>(r) + 1, data.get());
      FCells.push_back(std::move(data));
    }
  }
  Grid->OnSetEditText = [this](TObject*, int Col, int Row, const std::string& Value) { CellTyped(Col, Row, Value); };
  PANval->SetVisible(false);
  SetClientSize(200 + 80 * static_cast<int>(cols.size()) + 40, 140 + 16 * static_cast<int>(rows.size()));
}

TDataRTL* TFRMrubtablig::Cell(int Col, int Row) const {
  return Grid ? dynamic_cast<TDataRTL*>(Grid->Objects(Col, Row)) : nullptr;
}

void TFRMrubtablig::CellTyped(int Col, int Row, const std::string& Text) {
  TDataRTL* data = Cell(Col, Row);
  if (!data) return;
  if (Grid->Cells(Col, Row) != Text) Grid->SetCells(Col, Row, Text);
  if (data->Text == Text && (data->Stored || std::find(FTyped.begin(), FTyped.end(), data) != FTyped.end())) return;
  data->Text = Text;
  if (std::find(FTyped.begin(), FTyped.end(), data) == FTyped.end()) FTyped.push_back(data);
  PANval->SetVisible(true);
}

void TFRMrubtablig::BTNokClick(TObject*) {
  if (!Grid) return;
  if (Grid->EditorMode()) Grid->HideEditor();
  // A cell neither stored nor typed has nothing to write: it stays out of
  // the save, which would otherwise store an empty cell for it.
  std::vector<std::pair<TGridCoord, TObject*>> untouched;
  for (int c = 1; c < Grid->ColCount(); ++c)
    for (int r = 1; r < Grid->RowCount(); ++r) {
      TDataRTL* data = Cell(c, r);
      if (data && !data->Stored && std::find(FTyped.begin(), FTyped.end(), data) == FTyped.end()) {
        untouched.push_back({{c, r}, data});
        Grid->SetObjects(c, r, nullptr);
      }
    }
  try {
    SaveRubricTableGrid(FRttId, *Grid);
  } catch (...) {
    for (const auto& [at, data] : untouched) Grid->SetObjects(at.X, at.Y, data);
    throw;
  }
  for (const auto& [at, data] : untouched) Grid->SetObjects(at.X, at.Y, data);
  for (TDataRTL* data : FTyped) data->Stored = true;
  FTyped.clear();
  PANval->SetVisible(false);
}

void TFRMrubtablig::BTNcancelClick(TObject*) {
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("Confirmez-vous l'abandon des modifications")) Abort();
  PANval->SetVisible(false);
  SetModalResult(mrCancel);
}

void TFRMrubtablig::FRMrubtabligCloseQuery(TObject*, bool& CanClose) {
  if (PANval && PANval->Visible()) CanClose = !MsgYesNo("Confirmez-vous l'abandon des modifications");
}
