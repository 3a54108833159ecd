// The production follow-up screen (UFRMsuiviprod.h).
#include "MVProd/manufacturing/UFRMsuiviprod.h"

#include <algorithm>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/manufacturing/MvProductionBoard.h"
#include "MVProd/shell/MvContext.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

using namespace mfg;

namespace {

struct TFRMsuiviprodRegistrar {
  TFRMsuiviprodRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsuiviprod::StaticClass());
  }
} FRMsuiviprodRegistrar;

const struct {
  int Width;
  const char* Title;
} kColumns[kBoardColumns] = {{0, ""},          {100, "Code Opérat."}, {150, "Nom Prénom"},    {70, "Affaire"},
                             {150, "Libellé aff."}, {70, "Article"},      {150, "Libellé art."}, {70, "N° OF"},
                             {50, "N° Op"},     {70, "Poste"},         {150, "Libellé poste"}, {100, "Tps prévu"},
                             {100, "Tps passé"}, {30, "Etat"}};

double BoardNumber(const std::string& Text) { return StrToFloatDef(Trim(Text), 0); }

}  // namespace

TAV_DEFINE_COMPONENT(TFRMsuiviprod, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMsuiviprod::TBLparam);
  m.Field("DCBpar_bool1", &TFRMsuiviprod::DCBpar_bool1);
  m.Field("DBEpar_int1", &TFRMsuiviprod::DBEpar_int1);
  m.Field("BTNactualiser", &TFRMsuiviprod::BTNactualiser);
  m.Field("PANmain", &TFRMsuiviprod::PANmain);
  m.Method("FRMsuiviprodCreate", &TFRMsuiviprod::FRMsuiviprodCreate);
}

TFRMsuiviprod::TFRMsuiviprod(TComponent* AOwner) : TKwBaseForm(AOwner) {
  Clock = [] { return static_cast<double>(Now()); };
}

void TFRMsuiviprod::FRMsuiviprodCreate(TObject*) {
  if (ClientWidth() < 1283) SetClientSize(1283, ClientHeight());
  TSGsuiviprod = new TAdvStringGrid(this);
  TSGsuiviprod->SetName("TSGsuiviprod");
  TSGsuiviprod->SetParent(PANmain);
  TSGsuiviprod->SetAlign(alClient);
  TSGsuiviprod->SetColCount(kBoardColumns);
  TSGsuiviprod->SetRowCount(2);
  TSGsuiviprod->SetFixedCols(0);
  TSGsuiviprod->SetFixedRows(1);
  for (int c = 0; c < kBoardColumns; ++c) {
    TSGsuiviprod->SetColWidths(c, kColumns[c].Width);
    TSGsuiviprod->SetCells(c, 0, kColumns[c].Title);
  }
  // The header in bold at height 15 over the fixed colour.
  TSGsuiviprod->OnDrawCell = [this](TObject*, int ACol, int ARow, const TRect& ARect, TGridDrawState) {
    if (ARow != 0) return;
    TCanvas& canvas = TSGsuiviprod->Canvas();
    canvas.Brush().Color = clBtnFace;
    canvas.FillRect(ARect);
    canvas.Font().SetStyle(TFontStyles{fsBold});
    canvas.Font().SetHeight(15);
    canvas.Brush().Style = bsClear;
    canvas.TextRect(ARect, ARect.Left + 2, ARect.Top + 2, TSGsuiviprod->Cells(ACol, ARow));
    canvas.Brush().Style = bsSolid;
  };
  BTNactualiser->OnClick = [this](TObject*) { FillBoard(); };
  Timer = new TTimer(this);
  Timer->SetEnabled(false);
  Timer->OnTimer = [this](TObject*) {
    FillBoard();
    Application->ProcessMessages();
  };
  FillBoard();

  TKwTable& t = *TBLparam;
  if (t.IsEmpty() && t.Insert()) {
    PutText(t, "PAR_ECRAN", "FRMsuiviprod");
    t.Post();
  }
  t.AfterPost = [this](TKwCustomQuery*) { ApplySettings(); };
  DCBpar_bool1->OnChange = [this](TObject*) { SwitchChanged(); };
  ApplySettings();
}

void TFRMsuiviprod::ApplySettings() {
  Timer->SetEnabled(false);
  const bool on = TBLparam->Field("PAR_BOOL1")->GetAsBoolean();
  DBEpar_int1->SetEditMode(on ? emStandard : emLock);
  if (on) Timer->SetInterval(ProductionRefreshPeriod(true, IntOf(*TBLparam, "PAR_INT1")));
  Timer->SetEnabled(on);
}

void TFRMsuiviprod::SwitchChanged() {
  // Off stops at once; on waits for the post of the row.
  if (DCBpar_bool1->Checked()) return;
  Timer->SetEnabled(false);
  DBEpar_int1->SetEditMode(emLock);
}

void TFRMsuiviprod::FillBoard() {
  if (FFilling) return;
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FFilling = true};
  const TProductionBoard board = ReadProductionBoard(PAR_I["GP_MASKMS"], Clock());
  TAdvStringGrid& g = *TSGsuiviprod;
  g.BeginUpdate();
  g.ClearMerges();
  for (int r = 1; r < g.RowCount(); ++r)
    for (int c = 0; c < kBoardColumns; ++c) {
      g.SetCells(c, r, "");
      g.SetCellColor(c, r, clNone);
    }
  g.SetRowCount(std::max<int>(2, static_cast<int>(board.Rows.size()) + 1));
  for (size_t i = 0; i < board.Rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    const TBoardRow& row = board.Rows[i];
    for (int c = 1; c < kBoardColumns; ++c) g.SetCells(c, r, row[c]);
    const TColor colour =
        ProductionBoardColour(BoardNumber(row[11]), BoardNumber(row[12]), Trim(row[13]) == "F");
    for (int c = 3; c < kBoardColumns; ++c) g.SetCellColor(c, r, colour);
    g.SetCellAlignment(11, r, taRightJustify);
    g.SetCellAlignment(12, r, taRightJustify);
  }
  for (const auto& [first, count] : board.OperatorBlocks)
    if (count > 1) {
      g.MergeCells(1, first + 1, 1, count);
      g.MergeCells(2, first + 1, 1, count);
    }
  g.EndUpdate();
}
