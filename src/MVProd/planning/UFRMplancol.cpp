// The load per operator and period of one simulation.
#include "MVProd/planning/UFRMplancol.h"

#include <charconv>
#include <cmath>

#include "MVProd/articles/UCODart.h"
#include "MVProd/planning/MvLoadGrid.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMplancolRegistrar {
  TFRMplancolRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMplancol::StaticClass());
  }
} FRMplancolRegistrar;

double ColNumber(const std::string& Text) {
  std::string t = Trim(Text);
  for (char& c : t)
    if (c == ',') c = '.';
  double v = 0;
  if (t.empty() || std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc()) return 0;
  return v;
}

std::string Hours(double Value) { return Format("%3.1f", {Value}); }

std::string Moment(double T) {
  if (T == std::floor(T)) return FormatDateTime("dd/mm/yyyy", T);
  return FormatDateTime("dd/mm/yyyy hh:nn:ss", T);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMplancol, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMplancol::TBLparam);
  m.Field("PANgrids", &TFRMplancol::PANgrids);
  m.Method("FRMplancolCreate", &TFRMplancol::FRMplancolCreate);
  m.Method("BTNapplicClick", &TFRMplancol::BTNapplicClick);
}

TFRMplancol::~TFRMplancol() = default;

void TFRMplancol::PeriodBounds(char Letter, TDateTime& D, TDateTime& Start, TDateTime& End, std::string& Heading) {
  const TDateTime day = std::floor(D);
  int y = 0, m = 0, d = 0;
  DecodeDate(day, y, m, d);
  switch (Letter) {
    case 'J':
      Start = day;
      End = day + 1;
      Heading = FormatDateTime("dd/mm", Start);
      break;
    case 'S':
      Start = day - (DayOfTheWeek(day) - 1);
      End = Start + 7;
      Heading = Format("S %d", {static_cast<int64_t>(WeekOfTheYear(Start))});
      break;
    case 'M':
      Start = EncodeDate(y, m, 1);
      End = m == 12 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, m + 1, 1);
      Heading = FormatDateTime("mmm", Start);
      break;
    default: {
      const int q = (m - 1) / 3 + 1;
      Start = EncodeDate(y, (q - 1) * 3 + 1, 1);
      End = q == 4 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, q * 3 + 1, 1);
      Heading = Format("T %d/%d", {static_cast<int64_t>(q), static_cast<int64_t>(y)});
    }
  }
  D = End;
}

bool TFRMplancol::OverCapacity(double Load, double Capacity) { return RoundNum(Load, 1) > RoundNum(Capacity, 1); }

void TFRMplancol::FRMplancolCreate(TObject*) {
  Operators = new TStringGrid(this);
  Operators->SetParent(PANgrids);
  Operators->SetAlign(alTop);
  Operators->SetHeight(223);
  Operators->SetDefaultRowHeight(16);
  Operators->SetFixedCols(2);
  Operators->SetVisible(false);
  Operators->SetDefaultDrawing(false);
  Operators->OnDrawCell = [this](TObject*, int ACol, int ARow, TRect Rect, TGridDrawState State) {
    TCanvas& c = Operators->Canvas();
    auto* cell = dynamic_cast<TDataSg*>(Operators->Objects(ACol, ARow));
    const bool red = ARow >= 1 && ACol >= 3 && ACol % 2 == 1 && cell && OverCapacity(cell->Load, cell->Capacity);
    c.SetBrushColor(red ? clRed : State.Contains(gdFixed) ? clBtnFace : clWindow);
    c.FillRect(Rect);
    const std::string text = Operators->Cells(ACol, ARow);
    c.Brush().Style = bsClear;
    c.TextOut(Rect.Right - 2 - c.TextWidth(text), Rect.Top + 1, text);
    c.Brush().Style = bsSolid;
  };
  Operators->OnSelectCell = [this](TObject*, int ACol, int ARow, bool&) { SelectOperatorCell(ACol, ARow); };
  Detail = new TStringGrid(this);
  Detail->SetParent(PANgrids);
  Detail->SetAlign(alClient);
  Detail->SetDefaultRowHeight(16);
  Detail->SetColCount(6);
  Detail->SetRowCount(2);
  Detail->SetFixedCols(3);
  Detail->SetVisible(false);
  const char* heads[] = {"OF", "Libellé", "Operation", "Durée", "Début", "Fin"};
  const int widths[] = {70, 200, 200, 70, 110, 110};
  for (int c = 0; c < 6; ++c) {
    Detail->SetCells(c, 0, heads[c]);
    Detail->SetColWidths(c, widths[c]);
  }
  Detail->OnDblClick = [this](TObject*) { OpenDetailOperation(Detail->Row()); };
  if (TBLparam->Active && TBLparam->GetReccount() > 0 && Trim(TBLparam->Field("PAR_ECRAN")->GetAsString()).empty()) {
    TBLparam->Edit();
    TBLparam->Field("PAR_ECRAN")->SetAsString(DefaultLoadGeometry());
  }
}

void TFRMplancol::BTNapplicClick(TObject*) {
  FillOperatorLoad();
  Operators->SetVisible(true);
  Detail->SetVisible(true);
}

void TFRMplancol::FillOperatorLoad() {
  TKwTable& p = *TBLparam;
  if (p.State == dsEdit || p.State == dsInsert) p.Post();
  const std::string geometry = UpperCase(Trim(p.Field("PAR_ECRAN")->GetAsString()));
  const int64_t sim = p.Field("PAR_PCT_ID1")->GetAsInteger();
  const int64_t from = static_cast<int64_t>(std::floor(p.Field("PAR_DATE1")->GetAsDateTime()));
  TKwQuery span;
  span.QueryExec(SqlFormat("SELECT MIN(PCG_DATDEB), MAX(PCG_DATFIN) FROM TBLplancharge WHERE PCG_PCT_ID=%d AND "
                           "PCG_COL_ID<>0 AND PCG_DATDEB>=%d",
                           {sim, from}, SessionEngine));
  const double first = ColNumber(span.GetValues(0, 0)), last = ColNumber(span.GetValues(1, 0));
  if (first == 0 || last == 0) MsgAbort("Pas de charge MOD trouvée dans cette simulation");
  TKwQuery cols;
  cols.QueryExec(SqlFormat("SELECT PCG_COL_ID, MIN(COL_PRENOM), MIN(COL_NOM), MIN(COL_CODE) FROM TBLplancharge LEFT "
                           "JOIN TBLcollaborat ON COL_ID=PCG_COL_ID WHERE PCG_PCT_ID=%d AND PCG_COL_ID<>0 GROUP BY "
                           "PCG_COL_ID ORDER BY MIN(COL_CODE)",
                           {sim}, SessionEngine));
  // The operators' items from the date on, read once.
  TKwQuery items;
  items.QueryExec(SqlFormat("SELECT PCG_COL_ID, PCG_DATDEB, PCG_DATFIN, PCG_HTOT FROM TBLplancharge WHERE "
                            "PCG_PCT_ID=%d AND PCG_COL_ID<>0 AND PCG_DATDEB>=%d",
                            {sim, from}, SessionEngine));
  std::vector<int32_t> ids;
  for (int r = 0; r < cols.RowCount; ++r) ids.push_back(static_cast<int32_t>(ColNumber(cols.GetValues(0, r))));
  TLoadCapacity capacity(ids, true);

  const int periods = static_cast<int>(geometry.size());
  Operators->SetColCount(2 + 2 * periods);
  Operators->SetRowCount(1 + std::max(1, cols.RowCount));
  for (int c = 0; c < Operators->ColCount(); ++c)
    for (int r = 0; r < Operators->RowCount(); ++r) {
      Operators->SetCells(c, r, "");
      Operators->SetObjects(c, r, nullptr);
    }
  FCells.clear();
  Operators->SetCells(0, 0, "Code");
  Operators->SetCells(1, 0, "Collaborateur");
  Operators->SetColWidths(0, 30);
  Operators->SetColWidths(1, 140);
  TDateTime d = first;
  for (int k = 0; k < periods; ++k) {
    TDateTime start = 0, end = 0;
    std::string heading;
    PeriodBounds(geometry[k], d, start, end, heading);
    Operators->SetCells(2 + 2 * k, 0, heading);
    Operators->SetCells(3 + 2 * k, 0, "Chg");
    Operators->SetColWidths(2 + 2 * k, 50);
    Operators->SetColWidths(3 + 2 * k, 50);
  }
  for (int r = 0; r < cols.RowCount; ++r) {
    const int32_t col = ids[r];
    Operators->SetCells(0, r + 1, cols.GetValues(3, r));
    Operators->SetCells(1, r + 1, Trim(cols.GetValues(1, r) + " " + cols.GetValues(2, r)));
    d = first;
    for (int k = 0; k < periods; ++k) {
      auto cell = std::make_unique<TDataSg>();
      std::string heading;
      PeriodBounds(geometry[k], d, cell->Start, cell->End, heading);
      cell->Operator = col;
      cell->Capacity = capacity.Hours(col, cell->Start, cell->End);
      for (int i = 0; i < items.RowCount; ++i)
        if (static_cast<int32_t>(ColNumber(items.GetValues(0, i))) == col)
          cell->Load += LoadShareIn(ColNumber(items.GetValues(1, i)), ColNumber(items.GetValues(2, i)),
                                    ColNumber(items.GetValues(3, i)), cell->Start, cell->End - 1);
      Operators->SetCells(2 + 2 * k, r + 1, Hours(cell->Capacity));
      Operators->SetCells(3 + 2 * k, r + 1, Hours(cell->Load));
      Operators->SetObjects(2 + 2 * k, r + 1, cell.get());
      Operators->SetObjects(3 + 2 * k, r + 1, cell.get());
      FCells.push_back(std::move(cell));
    }
  }
  Operators->Invalidate();
}

void TFRMplancol::FillDetail(int32_t Operator, TDateTime Start, TDateTime End) {
  FBusy = true;
  TKwQuery q;
  q.QueryExec(SqlFormat("SELECT CDL_CODE, CDL_DESI, OFL_DESI, PCG_HTOT, PCG_DATDEB, PCG_DATFIN, OFL_ID FROM "
                        "TBLplancharge LEFT JOIN TBLligcomde ON CDL_ID=PCG_CDL_IDOF LEFT JOIN TBLligof ON "
                        "OFL_ID=PCG_OFL_ID WHERE PCG_PCT_ID=%d AND PCG_DATFIN>=%s AND PCG_DATDEB<=%s AND "
                        "PCG_COL_ID=%d ORDER BY CDL_CODE",
                        {TBLparam->Field("PAR_PCT_ID1")->GetAsInteger(), PlanNumber(Start), PlanNumber(End), Operator},
                        SessionEngine));
  Detail->SetRowCount(1 + std::max(1, q.RowCount));
  FDetailOperations.assign(Detail->RowCount(), 0);
  for (int c = 0; c < 6; ++c) Detail->SetCells(c, 1, "");
  for (int r = 0; r < q.RowCount; ++r) {
    Detail->SetCells(0, r + 1, q.GetValues(0, r));
    Detail->SetCells(1, r + 1, q.GetValues(1, r));
    Detail->SetCells(2, r + 1, q.GetValues(2, r));
    Detail->SetCells(3, r + 1, Hours(ColNumber(q.GetValues(3, r))));
    Detail->SetCells(4, r + 1, Moment(ColNumber(q.GetValues(4, r))));
    Detail->SetCells(5, r + 1, Moment(ColNumber(q.GetValues(5, r))));
    FDetailOperations[r + 1] = static_cast<int64_t>(ColNumber(q.GetValues(6, r)));
  }
  FBusy = false;
}

void TFRMplancol::SelectOperatorCell(int ACol, int ARow) {
  if (FBusy) return;
  if (auto* cell = dynamic_cast<TDataSg*>(Operators->Objects(ACol, ARow)))
    FillDetail(cell->Operator, cell->Start, cell->End);
}

void TFRMplancol::OpenDetailOperation(int ARow) {
  if (ARow < 1 || ARow >= static_cast<int>(FDetailOperations.size()) || FDetailOperations[ARow] == 0) return;
  const int col = Operators->Col(), row = Operators->Row();
  std::unique_ptr<TForm> form(OpenArticleForm(
      "FRMopligof", Format("Modal=true;filter=OFL_ID=%d;From=CHG;PctID=%d",
                           {FDetailOperations[ARow], TBLparam->Field("PAR_PCT_ID1")->GetAsInteger()})));
  form.reset();
  FillOperatorLoad();
  SelectOperatorCell(col, row);
}
