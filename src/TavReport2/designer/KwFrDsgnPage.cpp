// The designer window's page view: the mouse position in page pixels, the
// size and place of the paint box for the page shown (the paper less its
// margins on report pages, scaled; the data page as it is), the switch to
// another page or to the script with the tool buttons each kind of page
// shows, and the focus of the hidden key receiver.
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"

TfrxPoint TFastReportDsgn::MousePoint() const {
  const TPoint p = ScrollBox->ScreenToClient(GetCursorPos());
  TfrxPoint r;
  r.X = (p.X + ScrollBox->HorzScrollBar()->Position() - PbOffsetX) / FScale;
  r.Y = (p.Y + ScrollBox->VertScrollBar()->Position() - PbOffsetY) / FScale;
  return r;
}

void TFastReportDsgn::UpdatePageDimensions() {
  TRect r{0, 0, 0, 0};
  if (auto* page = dynamic_cast<TfrxReportPage*>(FPage)) {
    FWorkspace->SetOrigin(TPoint{0, 0});
    const double w = page->PaperWidth() * 96 / 25.4, h = page->PaperHeight() * 96 / 25.4;
    const TRect margins{frxRound(page->LeftMargin() * 96 / 25.4), frxRound(page->TopMargin() * 96 / 25.4),
                        frxRound(page->RightMargin() * 96 / 25.4), frxRound(page->BottomMargin() * 96 / 25.4)};
    FWorkspace->SetPageDimensions(frxRound(w), frxRound(h), margins);
    const double pw = w - (page->LeftMargin() + page->RightMargin()) * 96 / 25.4;
    for (TfrxBandInfo* b : *FBands) b->Band->SetWidth(pw);
    const int width = static_cast<int>(std::trunc(pw * FScale)) + 1;
    int height = 60;
    if (!FBands->Empty()) {
      const TfrxBand* last = FBands->Last()->Band;
      height = frxRound((last->Top() + last->Height() + 20) * FScale);
    }
    r = TRect{0, 0, width, height};
  } else if (dynamic_cast<TfrxDataPage*>(FPage)) {
    FWorkspace->SetOrigin(TPoint{0, 0});
    const int w = frxRound(FPage->Width()), h = frxRound(FPage->Height());
    FWorkspace->SetPageDimensions(w, h, TRect{0, 0, 0, 0});
    r = TRect{0, 0, w, h};
  }
  r.Bottom += 300;
  const int dx = PbOffsetX - ScrollBox->HorzScrollBar()->Position();
  const int dy = PbOffsetY - ScrollBox->VertScrollBar()->Position();
  Pb->SetBounds(r.Left + dx, r.Top + dy, r.Right - r.Left, r.Bottom - r.Top);
  if (FLockCount == 0) Pb->Invalidate();
}

std::vector<std::pair<TKwSpeedButton*, int>> TFastReportDsgn::ToolLayout() const {
  std::vector<std::pair<TKwSpeedButton*, int>> shown;
  for (TKwSpeedButton* b : {BtnObjectSelect, BtnHandMove, BtnZoom, BtnBrush, BtnInplaceEdit, BtnBands, BtnSelDB,
                            BtnTable, BtnText, BtnImage, BtnSubReport, BtnChart, BtnRich, BtnBarCode, BtnBarCode2D,
                            BtnDraw})
    if (b->Visible()) shown.emplace_back(b, b->Top());
  return shown;
}

void TFastReportDsgn::LayoutTools(TfrxPage* Page) {
  const bool page = Page != nullptr;
  const bool report = dynamic_cast<TfrxReportPage*>(Page) != nullptr;
  const bool data = dynamic_cast<TfrxDataPage*>(Page) != nullptr;
  const std::pair<TKwSpeedButton*, bool> layout[] = {
      {BtnObjectSelect, page}, {BtnHandMove, page},   {BtnZoom, report},       {BtnBrush, page},
      {BtnInplaceEdit, page},  {BtnBands, report},    {BtnSelDB, data},        {BtnTable, data},
      {BtnText, page},         {BtnImage, report},    {BtnSubReport, report},  {BtnChart, report},
      {BtnRich, report},       {BtnBarCode, report},  {BtnBarCode2D, report},  {BtnDraw, page}};
  int top = 8;
  for (const auto& [button, shown] : layout) {
    button->SetVisible(shown);
    if (!shown) continue;
    button->SetTop(top);
    top += button->Height();
    if (button == BtnObjectSelect || button == BtnInplaceEdit) top += 16;
  }
}

void TFastReportDsgn::SetActivePage(TfrxPage* Page) {
  FPage = Page;
  FUnits = dynamic_cast<TfrxDMPPage*>(Page) ? fuCharacters : fuCentimetres;
  FTabs->SetTabIndex(Page ? FReport->PageIndex(Page) + 1 : 0);
  PagePanel->SetVisible(false);
  CodePanel->SetVisible(false);
  LayoutTools(Page);
  UpdateControls();
  if (!Page) {
    CodePanel->SetVisible(true);
    try {
      if (CodePanel->CanFocus()) CodePanel->SetFocus();
    } catch (...) {
    }
    FWorkspace->SetPage(nullptr);
    FObjects->Clear();
    FSelectedObjects->Clear();
    return;
  }
  const bool report = dynamic_cast<TfrxReportPage*>(Page) != nullptr;
  const bool data = dynamic_cast<TfrxDataPage*>(Page) != nullptr;
  if (report || data) {
    SelectBtnObject();
    FSelectedObjects->Clear();
    PbOffsetX = report ? PbMarginX : 0;
    PbOffsetY = report ? PbMarginY : 0;
    Pb->SetLeft(PbOffsetX);
    Pb->SetTop(PbOffsetY);
    PagePanel->SetVisible(true);
    ReloadObjects();
    if (report) FSelectedObjects->Add(Page);
    SelectionChanged();
    if (data) SetScale(1.0);
    if (Visible()) KeyProcFocus();
  } else if (dynamic_cast<TfrxDialogPage*>(Page)) {
    // A dialog page has no view here.
  } else {
    FReport->Errors()->Add("Page object is not page");
  }
}

int TFastReportDsgn::GetPageIndex() const { return FTabs->TabIndex() - 1; }

void TFastReportDsgn::KeyProcFocus() {
  try {
    if (!KeyProc->Focused() && KeyProc->CanFocus()) KeyProc->SetFocus();
  } catch (...) {
  }
}

void TFastReportDsgn::SwitchToCodeWindow() {
  SetActivePage(nullptr);
  try {
    if (FCodeWindow->CanFocus()) FCodeWindow->SetFocus();
  } catch (...) {
  }
}
