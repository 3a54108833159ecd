// The designer window's change tracking: every change ends in SetModified,
// which snapshots the report for undo (unless the script editor reported
// it), keeps the page geometry in step and refreshes the controls; undo
// and redo restore snapshots and the page that was shown.
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/inspector/KwInspector.h"
#include "TavReport2/inspector/KwInspectorDock.h"
#include "TavVcl/controls/KwButtons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportUndo.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

void TFastReportDsgn::SetModified(bool Value) {
  KwToolWindowsModified(*this);
  FModified = Value;
  const bool script = FModifiedBy != nullptr && FModifiedBy == SynEdit1;
  if (!script && FReport && FUndoBuffer && FReport->PagesCount() > 0) {
    if (FCodeWindow) FReport->ScriptText()->SetText(FCodeWindow->GetText());
    FUndoBuffer->AddUndo(FReport);
    FUndoBuffer->ClearRedo();
  }
  if (FModified) {
    if (FModifiedBy != nullptr && FModifiedBy == BtnBands) {
      if (FWorkspace) FWorkspace->AdjustBands();
      if (FPage) UpdatePageDimensions();
    } else if (FModifiedBy != nullptr && FModifiedBy == FInspector) {
      if (FPage) {
        AdjustHeightBands(nullptr);
        UpdatePageDimensions();
      }
    }
    if (!script && Pb && FLockCount == 0) Pb->Repaint();
    FModifiedBy = nullptr;
  }
  UpdateControls();
}

void TFastReportDsgn::OnModify(TObject* Sender) {
  FModifiedBy = Sender;
  SetModified(true);
}

void TFastReportDsgn::OnSelectionChanged(TObject* Sender) {
  if (Sender != nullptr && Sender == FInspector && Pb) Pb->Invalidate();
  UpdateControls();
}

void TFastReportDsgn::OnEditObject(TObject* Sender) {
  auto* band = dynamic_cast<TfrxBand*>(Sender);
  if (!band) return;
  const int n = band->BandNumber();
  if (n >= 6 && n <= 11 && FDataSetDialog) FDataSetDialog(band);
}

void TFastReportDsgn::UndoCmdExecute(TObject*) {
  if (!FPage || !FUndoBuffer || FUndoBuffer->UndoCount() < 2) return;
  const int index = GetPageIndex();
  Lock();
  if (FCodeWindow) FReport->ScriptText()->SetText(FCodeWindow->GetText());
  FUndoBuffer->AddRedo(FReport);
  KwToolWindowsForget(*this);
  FUndoBuffer->GetUndo(FReport);
  if (FCodeWindow) FCodeWindow->SetTextBuf(FReport->ScriptText()->Text());
  ReloadPages(index);
  FModified = true;
  SelectionChanged();
}

void TFastReportDsgn::RedoCmdExecute(TObject*) {
  if (!FPage || !FUndoBuffer || FUndoBuffer->RedoCount() < 1) return;
  const int index = GetPageIndex();
  Lock();
  KwToolWindowsForget(*this);
  // The store's redo makes the restored state the newest undo step too.
  FUndoBuffer->GetRedo(FReport);
  if (FCodeWindow) FCodeWindow->SetTextBuf(FReport->ScriptText()->Text());
  ReloadPages(index);
  FModified = true;
  SelectionChanged();
}
