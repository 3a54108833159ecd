// The variant chooser's class and the opener that writes its choice.
#include "MVProd/articles/UFRMarttab.h"

#include <algorithm>

#include "TavVcl/controls/KwGrids.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMarttabRegistrar {
  TFRMarttabRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMarttab::StaticClass());
  }
} FRMarttabRegistrar;

constexpr int kMarkLeft = 35;  // where a data cell's marks start

}  // namespace

TAV_DEFINE_COMPONENT(TFRMarttab, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMarttab::TBLarticle);
  m.Field("PANhead", &TFRMarttab::PANhead);
  m.Field("PANbottom", &TFRMarttab::PANbottom);
  m.Field("BTNok", &TFRMarttab::BTNok);
  m.Field("BTNclose", &TFRMarttab::BTNclose);
  m.Method("FRMarttabCreate", &TFRMarttab::FRMarttabCreate);
  m.Method("FRMarttabDataInit", &TFRMarttab::FRMarttabDataInit);
}

TFRMarttab::~TFRMarttab() = default;

void TFRMarttab::FRMarttabDataInit(TObject*) {
  FFrom = Trim(ParamString("From"));
  auto id = [this](const char* Key) {
    const std::string v = Trim(ParamString(Key));
    return v.empty() ? int64_t{-1} : StrToInt64Def(v, -1);
  };
  FArtIdOri = id("ArtIdOri");
  FCdlIdOri = id("CdlIdOri");
}

void TFRMarttab::FRMarttabCreate(TObject*) {
  if (FFrom == "OFC") SetCaption("Déclinaisons OF");
  else if (FFrom == "GATC") SetCaption("Déclinaisons Gammes");
  TBLarticle->SetReadOnly(true);
  SGdec = new TKwMergeGrid(this);
  SGdec->SetName("SGdec");
  SGdec->SetParent(this);
  SGdec->SetAlign(alClient);
  SGdec->SetDefaultRowHeight(16);
  SGdec->SetScrollBars(ssBoth);
  TGridOptions o = SGdec->Options();
  if (VariantCellsEditable(FFrom)) {
    o.Include(goEditing);
    o.Include(goTabs);
  }
  o.Include(goRangeSelect);
  SGdec->SetOptions(o);
  SGdec->OnMouseUp = [this](TObject*, TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft) return;
    int col = -1, row = -1;
    SGdec->MouseToCell(X, Y, col, row);
    CellClick(col, row);
  };
  SGdec->OnSetEditText = [this](TObject*, int ACol, int ARow, const std::string& Value) {
    if (FGrid) SetVariantCellText(*FGrid, ACol, ARow, Value);
  };
  try {
    FGrid = BuildVariantGrid(FArtIdOri, FCdlIdOri, FFrom);
  } catch (const EAbort&) {
    // The message is shown: the chooser closes.
    FGrid.reset();
    if (!SameText(Trim(ParamString("Modal")), "True")) Release();
    return;
  }
  ShowGrid();
}

void TFRMarttab::ShowGrid() {
  TVariantGrid& g = *FGrid;
  SGdec->BeginUpdate();
  SGdec->SetColCount(g.ColCount());
  SGdec->SetRowCount(g.RowCount());
  SGdec->SetFixedRows(1);
  SGdec->SetFixedCols(g.LabelCols);
  SGdec->SetDefaultColWidth(50);
  SGdec->SetColWidths(0, g.ThreeAxes ? 80 : 200);
  if (g.ThreeAxes) SGdec->SetColWidths(1, 80);
  for (int c = 0; c < g.ColCount(); ++c)
    for (int r = 0; r < g.RowCount(); ++r) {
      SGdec->SetCells(c, r, g.Text(c, r));
      SGdec->SetObjects(c, r, g.Data(c, r));
      if (g.IsDataCell(c, r)) ShowCellMarks(c, r);
    }
  SGdec->ClearMerges();
  for (const TVariantGrid::TMerge& m : g.Merges) SGdec->MergeCells(m.Col, m.Row, 1, m.RowSpan);
  SGdec->EndUpdate();
  SetClientSize(std::min((g.ColCount() - 1) * 50 + 300, 800),
                std::min(g.RowCount() * SGdec->DefaultRowHeight() + PANhead->Height() + 55 + PANbottom->Height(), 600));
}

void TFRMarttab::ShowCellMarks(int ACol, int ARow) {
  const TDataSgDec* d = FGrid->Data(ACol, ARow);
  std::vector<std::string> images;
  if (d) {
    if (VariantShowsChoice(FFrom)) {
      if (d->Exists) images.push_back("IMGRestricBle");
      if (d->Selected) images.push_back("IMGcheck0");
    } else if (!d->Exists) {
      images.push_back("IMGRestricRou");
    }
  }
  SGdec->SetCellImages(ACol, ARow, images, kMarkLeft);
}

void TFRMarttab::CellClick(int ACol, int ARow) {
  if (!FGrid || ACol < 0 || ARow < 0 || ACol >= FGrid->ColCount() || ARow >= FGrid->RowCount()) return;
  if (!FGrid->Data(ACol, ARow) || !FGrid->IsDataCell(ACol, ARow)) return;
  if (ClickVariantCell(*FGrid, ACol, ARow, FFrom)) {
    SGdec->SetCells(ACol, ARow, FGrid->Text(ACol, ARow));
    ShowCellMarks(ACol, ARow);
  }
  SGdec->Invalidate();
}

bool OpenArticleVariants(int64_t ArtId, int64_t CdlId, const std::string& From) {
  std::unique_ptr<TForm> form(OpenForm(
      "FRMarttab", Format("Modal=True;Visible=False;Filter=ART_ID=%d;From=%s;ArtIdOri=%d;CdlIdOri=%d",
                          {ArtId, From, ArtId, CdlId})));
  auto* chooser = dynamic_cast<TFRMarttab*>(form.get());
  if (!chooser || chooser->Failed()) return false;
  if (chooser->ShowModal() != mrOk) return false;
  if (From == "OFC") {
    CreateVariantOFLines(CdlId, *chooser->Grid());
    return true;
  }
  if (From == "GATC") {
    CreateVariantRoutings(CdlId, *chooser->Grid());
    return true;
  }
  return false;
}
