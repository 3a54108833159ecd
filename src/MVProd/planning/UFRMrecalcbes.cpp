// The requirement and OF adjustment screen's class.
#include "MVProd/planning/UFRMrecalcbes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "MVProd/planning/MvOFAdjust.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "platform/gui/AdvGrids.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMrecalcbesRegistrar {
  TFRMrecalcbesRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMrecalcbes::StaticClass());
  }
} FRMrecalcbesRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMrecalcbes, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMrecalcbes::TBLligcomde);
  m.Field("PANgrid", &TFRMrecalcbes::PANgrid);
  m.Field("BTNvalide", &TFRMrecalcbes::BTNvalide);
  m.Field("BTNexclufic", &TFRMrecalcbes::BTNexclufic);
  m.Field("BTN1", &TFRMrecalcbes::BTN1);
  m.Field("CHKrecalcqteof", &TFRMrecalcbes::CHKrecalcqteof);
}

void TFRMrecalcbes::Loaded() {
  TKwBaseForm::Loaded();
  OnCreate = [this](TObject* S) { FRMrecalcbesCreate(S); };
  BTNvalide->OnClick = [this](TObject* S) { BTNvalideClick(S); };
  BTNexclufic->OnClick = [this](TObject* S) { BTNexcluficClick(S); };
  BTN1->OnClick = [this](TObject* S) { BTN1Click(S); };
}

void TFRMrecalcbes::FitColumns() {
  if (!TSGbes) return;
  const bool debug = PAR_B["DEBUG"];
  // Each column, the hidden one too, draws its line.
  const int lines = kColumns * TSGbes->GridLineWidth();
  const int width = std::max(20, (TSGbes->ClientWidth() - lines) / (debug ? kColumns : kColumns - 1));
  for (int c = 0; c < kColumns; ++c) TSGbes->SetColWidths(c, c == kId && !debug ? 0 : width);
}

void TFRMrecalcbes::FRMrecalcbesCreate(TObject*) {
  BTNvalide->SetEnabled(false);
  // The advanced grid's decimal editor on the quantity column.
  auto* grid = new TAdvStringGrid(this);
  grid->OnGetEditorType = [](TObject*, int ACol, int, TAdvEditorType& Editor) {
    if (ACol == kQuantity) Editor = edFloat;
  };
  TSGbes = grid;
  TSGbes->SetName("TSGbes");
  TSGbes->SetParent(PANgrid);
  TSGbes->SetAlign(alClient);
  TSGbes->SetColCount(kColumns);
  TSGbes->SetFixedCols(0);
  TSGbes->SetRowCount(2);
  TSGbes->SetFixedRows(1);
  const char* headers[kColumns] = {"ID Besoin", "", "", "Quantité", "Base calcul", "Ligne à exclure"};
  for (int c = 0; c < kColumns; ++c) TSGbes->SetCells(c, 0, headers[c]);
  FitColumns();
  TSGbes->OnResize = [this](TObject*) { FitColumns(); };
  // Only the quantity is typed; the boxes answer a click.
  TSGbes->OnSelectCell = [this](TObject*, int ACol, int ARow, bool&) {
    TGridOptions o = TSGbes->Options();
    if (ACol == kQuantity && ARow > 0)
      o.Include(goEditing);
    else
      o.Exclude(goEditing);
    TSGbes->SetOptions(o);
  };
  TSGbes->OnSetEditText = [this](TObject*, int ACol, int ARow, const std::string& Value) {
    // A decimal editor: anything else is not kept.
    double v = 0;
    if (ACol == kQuantity && ARow > 0 && !Value.empty() && !TryStrToFloat(Trim(Value), v))
      TSGbes->SetCells(ACol, ARow, FloatToStr(StrToFloatDef(TSGbes->Cells(ACol, ARow), 0)));
  };
  TSGbes->OnCheckBoxClick = [this](TObject*, int ACol, int ARow, bool State) { BoxClicked(ACol, ARow, State); };
  FOf = TBLligcomde->Active && !TBLligcomde->IsEmpty() ? FieldInt(*TBLligcomde, "CDL_ID") : 0;
  if (FOf == 0) return;
  if (OFAdjustFiltered(FOf)) CHKrecalcqteof->SetVisible(false);
  const std::vector<TOFAdjustComponent> lines = OFAdjustComponents(FOf);
  TSGbes->SetRowCount(static_cast<int>(lines.size()) + 1 > 2 ? static_cast<int>(lines.size()) + 1 : 2);
  for (size_t i = 0; i < lines.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    TSGbes->SetCells(kId, r, std::to_string(lines[i].Id));
    TSGbes->SetCells(kArticle, r, lines[i].Article);
    TSGbes->SetCells(kLabel, r, lines[i].Label);
    TSGbes->SetCells(kQuantity, r, FloatToStr(lines[i].Quantity));
    TSGbes->AddCheckBox(kBase, r);
    TSGbes->AddCheckBox(kExclude, r);
  }
}

bool TFRMrecalcbes::Ticked(int Col, int Row) const { return TSGbes->CheckBoxState(Col, Row); }

void TFRMrecalcbes::ToggleBox(int Col, int Row) { TSGbes->ToggleCheckBox(Col, Row); }

void TFRMrecalcbes::BoxClicked(int Col, int Row, bool State) {
  if (!State || (Col != kBase && Col != kExclude)) return;
  TSGbes->SetCheckBoxState(Col == kBase ? kExclude : kBase, Row, false);
  BTNvalide->SetEnabled(true);
}

void TFRMrecalcbes::Exclude(bool SubFamily) {
  if (FOf == 0) return;
  for (int64_t id : OFAdjustExclusions(FOf, SubFamily))
    for (int r = 1; r < TSGbes->RowCount(); ++r)
      if (TSGbes->Cells(kId, r) == std::to_string(id) && !Ticked(kExclude, r)) {
        // Ticked as a click would, "Base calcul" left as it stands.
        TSGbes->SetCheckBoxState(kExclude, r, true);
        BTNvalide->SetEnabled(true);
      }
}

void TFRMrecalcbes::BTNexcluficClick(TObject*) { Exclude(false); }
void TFRMrecalcbes::BTN1Click(TObject*) { Exclude(true); }

void TFRMrecalcbes::BTNvalideClick(TObject*) {
  std::vector<TOFAdjustRow> rows;
  for (int r = 1; r < TSGbes->RowCount(); ++r) {
    const int64_t id = StrToInt64Def(TSGbes->Cells(kId, r), 0);
    if (id != 0) rows.push_back({id, TSGbes->Cells(kQuantity, r), Ticked(kBase, r), Ticked(kExclude, r)});
  }
  AdjustOFRequirements(FOf, rows, CHKrecalcqteof->Visible() && CHKrecalcqteof->Checked());
  Close();
}
