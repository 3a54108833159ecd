// The designer's inspector and data tree, docked and kept in step.
#include "TavReport2/inspector/KwInspectorDock.h"

#include <vector>

#include "TavReport2/datatree/KwDataTree.h"
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/inspector/KwInspector.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/report/ReportImages.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/Classes.h"

namespace {

std::vector<TComponent*> Components(const TList* List) {
  std::vector<TComponent*> out;
  if (List)
    for (int i = 0; i < List->Count(); ++i) out.push_back(static_cast<TfrxComponent*>(List->Get(i)));
  return out;
}

void Dock(TForm* Window, TPanel* Place) {
  if (!Place) return;
  Window->SetBorderStyle(bsNone);
  Window->SetParent(Place);
  Window->SetAlign(alClient);
  Place->SetWidth(200);
  Window->Show();
}

}  // namespace

void KwCreateToolWindows(TFastReportDsgn& D) {
  auto* inspector = new TKwInspector(&D);
  inspector->FDesigner = &D;
  inspector->FReport = D.FReport;
  inspector->SetWidth(200);
  inspector->OnModify = [&D](TObject* Sender) {
    D.FModifiedBy = Sender;
    D.SetModified(true);
    if (D.Pb) D.Pb->Invalidate();  // the page shows the value written
  };
  Dock(inspector, D.FInspectorPlace);
  inspector->SetControls(Components(D.FObjects.get()));
  inspector->SetSelection(Components(D.FSelectedObjects.get()));
  D.FInspector = inspector;

  auto* tree = new TKwDataTreeForm(&D);
  tree->FDesigner = &D;
  tree->FReport = D.FReport;
  tree->SetWidth(200);
  tree->SetImages(&frxMainButtonImages());
  Dock(tree, D.FDataTreePlace);
  D.FDataTree = tree;
}

void KwToolWindowsSelection(TFastReportDsgn& D) {
  if (!D.FInspector) return;
  D.FInspector->FReport = D.FReport;
  D.FInspector->SetControls(Components(D.FObjects.get()));
  D.FInspector->SetSelection(Components(D.FSelectedObjects.get()));
  D.FInspector->SelectionChanged();
}

void KwToolWindowsModified(TFastReportDsgn& D) {
  if (!D.FInspector || D.FModifiedBy == D.FInspector) return;
  // Rows built for objects that are no longer the selection are rebuilt.
  if (D.FInspector->FSelection != Components(D.FSelectedObjects.get()))
    KwToolWindowsSelection(D);
  else
    D.FInspector->UpdateProperties();
}

void KwToolWindowsForget(TFastReportDsgn& D) {
  if (!D.FInspector) return;
  D.FInspector->SetControls({});
  D.FInspector->SetSelection({});
  D.FInspector->SelectionChanged();
}

void KwToolWindowsReload(TFastReportDsgn& D) {
  if (!D.FDataTree) return;
  D.FDataTree->FReport = D.FReport;
  D.FDataTree->ClearTvData();
  D.FDataTree->ClearTvVar();
  // The sample widths are measured in the tool bar's font.
  D.LoadTvData();
  D.FDataTree->LoadTvVar(&D);
}
