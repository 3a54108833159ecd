// Drops of the data tree's fields and variables on the page.
#include <cmath>

#include "TavReport2/datatree/KwDataTree.h"
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/SysUtils.h"


void TFastReportDsgn::PbDragOver(TObject*, TObject* Source, int X, int Y, bool& Accept) {
  Accept = false;
  auto snapSize = [this] {
    const bool snap = AltDown() ? !FGridAlign : FGridAlign;
    if (!snap || FGridX <= 0 || FGridY <= 0) return;
    FObjectSize.X = std::round(FObjectSize.X / FGridX) * FGridX;
    FObjectSize.Y = std::round(FObjectSize.Y / FGridY) * FGridY;
  };
  TfrxBandInfo* entry = FBands ? FindBandByPos(X, Y) : nullptr;
  if (FDataTree && Source == FDataTree->TvData) {
    TTreeNode* node = FDataTree->TvData->Selected();
    if (node && node->Data() && entry) {
      Accept = true;
      FFieldDropData.DropBandInfo = entry;
      if (node != FFieldDropData.DragNode) {
        FObjectSize = GetDefaultObjectSize();
        FFieldDropData.DragNode = node;
        FFieldDropData.DragNodeData = TKwDataTreeForm::NodeData(node);
        if (FFieldDropData.DragNodeData->Width != 0) FObjectSize.X = FFieldDropData.DragNodeData->Width;
        snapSize();
      }
    }
  } else if (FDataTree && Source == FDataTree->TvVar) {
    TTreeNode* node = FDataTree->TvVar->Selected();
    if (node && entry && node->Level() >= 2) {
      Accept = true;
      FFieldDropData.DropBandInfo = entry;
      if (node != FFieldDropData.DragNode) {
        FObjectSize = GetDefaultObjectSize();
        FFieldDropData.DragNode = node;
        FFieldDropData.DragNodeData = nullptr;
        snapSize();
      }
    }
  }
  if (Accept) {
    FInsertKind = 30;
    InvalidateCrossPoint(true);
  } else {
    FInsertKind = 0;
  }
  if (Pb) Pb->Invalidate();
}

void TFastReportDsgn::PbDragDrop(TObject*, TObject* Source, int, int) {
  SelectBtnObject();
  TfrxBandInfo* entry = FFieldDropData.DropBandInfo;
  TTreeNode* node = FFieldDropData.DragNode;
  if (!entry || !entry->Band || !node || !FDataTree) return;
  TfrxBand* band = entry->Band;
  TfrxRect r;
  r.Left = static_cast<double>(RoundTo5(FCrossPoint.X - band->Left()));
  r.Top = static_cast<double>(RoundTo5(FCrossPoint.Y - band->Top()));
  r.Right = static_cast<double>(RoundTo5(r.Left + FObjectSize.X));
  r.Bottom = static_cast<double>(RoundTo5(r.Top + FObjectSize.Y));
  TfrxComponent* last = nullptr;
  if (Source == FDataTree->TvData) {
    const TNodeData* data = TKwDataTreeForm::NodeData(node);
    if (!data) return;
    if (FDataTree->KwCheckBox2->Checked()) {
      const double h = r.Bottom - r.Top;
      auto* title = static_cast<TfrxMemoView*>(
          CreateTheObject(TfrxMemoView::StaticClass(), TfrxRect{r.Left, r.Top - h, r.Right, r.Top}));
      title->SetParent(band);
      title->SetText(data->Help);
      title->Frame()->Typ = (1u << ftLeft) | (1u << ftRight) | (1u << ftTop) | (1u << ftBottom);
      last = title;
    }
    if (FDataTree->KwCheckBox1->Checked()) {
      const bool picture = data->TypeText.rfind('B', 0) == 0 && data->BlobKind == 'I';
      auto* view = static_cast<TfrxView*>(
          CreateTheObject(picture ? TfrxPictureView::StaticClass() : TfrxMemoView::StaticClass(), r));
      view->SetParent(band);
      view->SetDataSetName(data->DataSetName);
      view->DataField = data->FieldName;
      if (!data->FieldName.empty()) view->SetName(CreateUniqueName(data->FieldName));
      last = view;
    }
  } else if (Source == FDataTree->TvVar) {
    auto* memo = static_cast<TfrxMemoView*>(CreateTheObject(TfrxMemoView::StaticClass(), r));
    memo->SetParent(band);
    memo->SetText(node->Text() == "Page X/Y" ? "Page [Page#] / [TotalPages#]" : "[" + node->Text() + "]");
    last = memo;
  }
  if (!last) return;
  AdjustHeightBands(nullptr);
  UpdatePageDimensions();
  FSelectedObjects->Clear();
  ReloadObjects();
  FSelectedObjects->Add(last);
  SelectionChanged();
  FModifiedBy = this;
  SetModified(true);
}

void TFastReportDsgn::LoadTvData() {
  FFieldDropData.DragNode = nullptr;
  FFieldDropData.DragNodeData = nullptr;
  if (!FDataTree) return;
  // The fields are measured on a canvas of their own in that font.
  TBitmap probe(1, 1);
  TCanvas& c = probe.Canvas();
  const std::string name = FontNameCB ? FontNameCB->Text() : std::string();
  c.Font().SetName(name.empty() ? "Tahoma" : name);
  c.Font().SetSize(FontSizeCB ? StrToIntDef(FontSizeCB->Text(), 10) : 10);
  TFontStyles style = 0;
  if (BoldB && BoldB->Down()) style |= 1u << fsBold;
  if (ItalicB && ItalicB->Down()) style |= 1u << fsItalic;
  c.Font().SetStyle(style);
  FDataTree->LoadTvData(this, &c);
}
