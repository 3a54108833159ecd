// The page view of the preview: a sheet inside the scroll box as tall as
// every page at the zoom, of which each paint draws the pages it shows;
// the page shown follows the scrolling; find goes through the text
// objects of the pages in order; thumbnails are a page view of small
// pages tied to another. Also the report's side of showing: its preview,
// ShowReport and its progress window.
#include "platform/report/ReportPreview.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportDraw.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPrepared.h"
#include "platform/rtl/SysUtils.h"


namespace frxPreview {
TStrings* Params = nullptr;
}

std::function<bool(const TfrxSendRequest&, std::string&)> frxSendHook;

TfrxPreviewHooks& frxPreviewHooks() {
  static TfrxPreviewHooks hooks;
  return hooks;
}

namespace frxview {
constexpr int kGap = 10;           // pixels around and between pages
constexpr int kThumbGap = 18;      // room for the page number under a thumbnail
constexpr double kThumbZoom = 0.16;

// Letter case folded for find: ASCII and the French accented letters.
std::string Folded(const std::string& S) { return LowerCase(S); }
}  // namespace frxview

// The sheet the pages are painted on; its position in the scroll box is
// the scrolling.
class TfrxPreviewSheet : public TCustomControl {
public:
  explicit TfrxPreviewSheet(TfrxPreview* View) : TCustomControl(View), FView(View) {
    SetParent(View);
    SetColor(clAppWorkSpace);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft) FView->SheetClick(X, Y);
  }

protected:
  void Paint() override { FView->PaintSheet(Canvas(), Canvas().ClipRect()); }
  void BoundsChanged(bool Resized) override {
    TCustomControl::BoundsChanged(Resized);
    FView->Scrolled();
  }

private:
  TfrxPreview* FView;
};

TAV_DEFINE_COMPONENT(TfrxPreview, TScrollBox, m) {}

TfrxPreview::TfrxPreview(TComponent* AOwner) : TScrollBox(AOwner) {
  SetColor(clAppWorkSpace);
  SetTabStop(true);
  FSheet = new TfrxPreviewSheet(this);
  VertScrollBar()->SetIncrement(40);
  HorzScrollBar()->SetIncrement(40);
}

TfrxPreview::~TfrxPreview() {
  Destroying();
  if (FTarget) std::erase(FTarget->FThumbnails, this);
  for (TfrxPreview* t : FThumbnails) t->FTarget = nullptr;
  if (FReport && FReport->Preview() == this) FReport->SetPreview(nullptr);
}

void TfrxPreview::Notification(TComponent* AComponent, TOperation Operation) {
  TScrollBox::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FReport) {
    FReport = nullptr;
    FFoundView = nullptr;
    Layout();
  }
}

void TfrxPreview::SetReport(TfrxReport* Value) {
  if (FReport == Value) return;
  if (FReport) RemoveFreeNotification(FReport);
  FReport = Value;
  if (FReport) FreeNotification(FReport);
  FPageNo = 0;
  FFoundPage = 0;
  FFoundView = nullptr;
  FFoundIndex = -1;
  RefreshPages();
}

void TfrxPreview::RefreshPages() {
  const int keep = FPageNo;
  if (FFoundPage > PageCount()) {
    FFoundPage = 0;
    FFoundView = nullptr;
  }
  Layout();
  FPageNo = 0;
  SetPageNo(std::max(1, keep));
}

int TfrxPreview::PageCount() const { return FReport ? FReport->PreparedPages()->Count() : 0; }

double TfrxPreview::PageTop(int Index) const {
  return Index >= 0 && Index < static_cast<int>(FTops.size()) ? FTops[Index] : 0;
}

void TfrxPreview::SetZoom(double Value) {
  FZoomMode = zmDefault;
  Value = std::clamp(Value, 0.1, 5.0);
  if (std::abs(Value - FZoom) < 1e-9) return;
  const int page = FPageNo;
  FZoom = Value;
  Layout();
  FPageNo = 0;
  SetPageNo(page);
}

void TfrxPreview::SetZoomMode(TfrxZoomMode Value) {
  const int page = FPageNo;
  FZoomMode = Value;
  Layout();
  FPageNo = 0;
  SetPageNo(page);
}

void TfrxPreview::Resize() {
  TScrollBox::Resize();
  if (FSheet && !FLayingOut) Layout();
}

// Places the pages: their tops in the sheet, the sheet's size (at least
// the view's), and the zoom a fitting mode asks for.
void TfrxPreview::Layout() {
  if (!FSheet || FLayingOut) return;
  FLayingOut = true;
  const int count = PageCount();
  const TRect client = ClientRect();
  const int viewW = std::max(1, client.Width() - (IsThumbnails() ? 0 : VertScrollBar()->Size()));
  const int viewH = std::max(1, client.Height());
  const bool thumbs = IsThumbnails();
  const int gap = frxview::kGap;
  double widest = 1, tallest = 1;
  for (int i = 0; i < count; ++i) {
    widest = std::max(widest, FReport->PreparedPages()->Pages(i)->PaperWidthPixels());
    tallest = std::max(tallest, FReport->PreparedPages()->Pages(i)->PaperHeightPixels());
  }
  if (count > 0 && !thumbs && FZoomMode != zmDefault) {
    double z = (viewW - 2.0 * gap) / widest;
    if (FZoomMode == zmWholePage) z = std::min(z, (viewH - 2.0 * gap) / tallest);
    FZoom = std::clamp(z, 0.1, 5.0);
  }
  // Thumbnails of wide pages are made smaller to fit beside the scroll bar.
  if (thumbs) FZoom = std::clamp((viewW - 2.0 * gap - VertScrollBar()->Size()) / widest, 0.02, frxview::kThumbZoom);
  const double zoom = FZoom;
  const int under = thumbs ? frxview::kThumbGap : gap;
  FTops.clear();
  double y = gap, width = 0;
  for (int i = 0; i < count; ++i) {
    const TfrxPreparedPage* p = FReport->PreparedPages()->Pages(i);
    FTops.push_back(y);
    y += std::ceil(p->PaperHeightPixels() * zoom) + under;
    width = std::max(width, std::ceil(p->PaperWidthPixels() * zoom));
  }
  const int sheetW = std::max(viewW, static_cast<int>(width) + 2 * gap);
  const int sheetH = std::max(viewH, static_cast<int>(y));
  FSheet->SetBounds(FSheet->Left(), FSheet->Top(), sheetW, sheetH);
  UpdateScrollRange();
  FLayingOut = false;
  FSheet->Invalidate();
}

void TfrxPreview::SetPageNo(int Value) {
  const int count = PageCount();
  Value = count == 0 ? 0 : std::clamp(Value, 1, count);
  if (Value > 0) {
    FLayingOut = true;
    VertScrollBar()->SetPosition(static_cast<int>(PageTop(Value - 1)) - frxview::kGap);
    FLayingOut = false;
  }
  SetShownPage(Value);
}

void TfrxPreview::SetShownPage(int Value) {
  if (Value == FPageNo) return;
  FPageNo = Value;
  FSheet->Invalidate();
  for (TfrxPreview* t : FThumbnails) {
    t->FSheet->Invalidate();
    // The thumbnail of the page shown comes into view.
    if (Value > 0) {
      const int top = static_cast<int>(t->PageTop(Value - 1));
      const int pos = t->VertScrollBar()->Position();
      if (top < pos || top + 40 > pos + t->ClientHeight()) t->VertScrollBar()->SetPosition(top - frxview::kGap);
    }
  }
  if (OnPageChanged) OnPageChanged(this);
}

// After the sheet moved: the page shown is the one at the view's top
// third.
void TfrxPreview::Scrolled() {
  if (FLayingOut || FTops.empty() || IsThumbnails()) return;
  const double probe = -FSheet->Top() + ClientHeight() / 3.0;
  int page = 1;
  for (size_t i = 0; i < FTops.size(); ++i)
    if (FTops[i] <= probe) page = static_cast<int>(i) + 1;
  SetShownPage(page);
}

void TfrxPreview::PaintSheet(TCanvas& Canvas, const TRect& Clip) {
  Canvas.Brush().Color = clAppWorkSpace;
  Canvas.Brush().Style = bsSolid;
  Canvas.FillRect(Clip);
  const int count = PageCount();
  if (count == 0) return;
  const bool thumbs = IsThumbnails();
  const double zoom = FZoom;  // thumbnails: the zoom Layout gave them
  const int sheetW = FSheet->Width();
  const int marked = thumbs ? FTarget->PageNo() : 0;
  for (int i = 0; i < count; ++i) {
    TfrxPreparedPage* page = FReport->PreparedPages()->Pages(i);
    const int w = static_cast<int>(std::ceil(page->PaperWidthPixels() * zoom));
    const int h = static_cast<int>(std::ceil(page->PaperHeightPixels() * zoom));
    const int x = (sheetW - w) / 2, y = static_cast<int>(FTops[i]);
    const TRect r = Bounds(x, y, w, h);
    const int below = thumbs ? frxview::kThumbGap : 0;
    if (r.Bottom + below + 4 < Clip.Top || r.Top - 4 > Clip.Bottom) continue;
    // A shadow, the page, and for thumbnails the number and the mark.
    Canvas.Brush().Color = clGray;
    Canvas.FillRect(Rect(x + 3, y + 3, x + w + 3, y + h + 3));
    page->Draw(Canvas, zoom, zoom, x, y);
    Canvas.Pen().Color = clBlack;
    Canvas.Pen().Width = 1;
    Canvas.Brush().Style = bsClear;
    Canvas.Rectangle(Rect(x - 1, y - 1, x + w + 1, y + h + 1));
    if (thumbs) {
      if (i + 1 == marked) {
        Canvas.Pen().Color = clNavy;
        Canvas.Pen().Width = 2;
        Canvas.Rectangle(Rect(x - 3, y - 3, x + w + 3, y + h + 3));
        Canvas.Pen().Width = 1;
      }
      const std::string number = std::to_string(i + 1);
      Canvas.Font().SetColor(clWhite);
      Canvas.Font().SetSize(8);
      Canvas.TextOut(x + (w - Canvas.TextWidth(number)) / 2, y + h + 3, number);
    }
    Canvas.Brush().Style = bsSolid;
    if (!thumbs && FFoundView && FFoundPage == i + 1) {
      // The text found, framed in red over a light yellow.
      const double mx = page->LeftMargin() * fr01cm, my = page->TopMargin() * fr01cm;
      const TRect f = Rect(x + static_cast<int>(std::floor((FFoundView->AbsLeft() + mx) * zoom)) - 1,
                           y + static_cast<int>(std::floor((FFoundView->AbsTop() + my) * zoom)) - 1,
                           x + static_cast<int>(std::ceil((FFoundView->AbsLeft() + FFoundView->Width() + mx) * zoom)) + 1,
                           y + static_cast<int>(std::ceil((FFoundView->AbsTop() + FFoundView->Height() + my) * zoom)) + 1);
      Canvas.Pen().Color = clRed;
      Canvas.Pen().Width = 2;
      Canvas.Brush().Style = bsClear;
      Canvas.Rectangle(f);
      Canvas.Pen().Width = 1;
      Canvas.Brush().Style = bsSolid;
    }
  }
}

void TfrxPreview::SheetClick(int X, int Y) {
  if (CanFocus()) SetFocus();
  if (!IsThumbnails()) return;
  for (size_t i = 0; i < FTops.size(); ++i) {
    const TfrxPreparedPage* page = FReport->PreparedPages()->Pages(static_cast<int>(i));
    const int h = static_cast<int>(std::ceil(page->PaperHeightPixels() * FZoom));
    if (Y >= FTops[i] && Y <= FTops[i] + h + frxview::kThumbGap) {
      FTarget->SetPageNo(static_cast<int>(i) + 1);
      return;
    }
  }
  (void)X;
}

void TfrxPreview::SetThumbnailsOf(TfrxPreview* Target) {
  if (FTarget) std::erase(FTarget->FThumbnails, this);
  FTarget = Target;
  if (FTarget) {
    FTarget->FThumbnails.push_back(this);
    SetReport(FTarget->Report());
  }
  Layout();
}

bool TfrxPreview::Find(const std::string& Text, bool CaseSensitive, bool FromTop) {
  if (Text.empty() || !FReport) return false;
  if (Text != FFindText || CaseSensitive != FFindCase) FromTop = FromTop || FFoundPage == 0;
  FFindText = Text;
  FFindCase = CaseSensitive;
  const std::string wanted = CaseSensitive ? Text : frxview::Folded(Text);
  int page = 1, after = -1;
  if (!FromTop && FFoundPage > 0) {
    page = FFoundPage;
    after = FFoundIndex;
  } else if (!FromTop && FPageNo > 0) {
    page = FPageNo;
  }
  for (; page <= PageCount(); ++page, after = -1) {
    const std::vector<TfrxView*> views = FReport->PreparedPages()->Pages(page - 1)->Views();
    for (int i = after + 1; i < static_cast<int>(views.size()); ++i) {
      auto* memo = dynamic_cast<TfrxCustomMemoView*>(views[i]);
      if (!memo || !memo->Visible) continue;
      const std::string text = CaseSensitive ? memo->Text() : frxview::Folded(memo->Text());
      if (text.find(wanted) == std::string::npos) continue;
      FFoundPage = page;
      FFoundIndex = i;
      FFoundView = memo;
      SetPageNo(page);
      FSheet->Invalidate();
      return true;
    }
  }
  FFoundPage = 0;
  FFoundIndex = -1;
  FFoundView = nullptr;
  FSheet->Invalidate();
  return false;
}

void TfrxPreview::KeyDown(Word& Key, TShiftState Shift) {
  switch (Key) {
    case VK_NEXT: Next(); break;
    case VK_PRIOR: Prior(); break;
    case VK_HOME: First(); break;
    case VK_END: Last(); break;
    case VK_DOWN: VertScrollBar()->SetPosition(VertScrollBar()->Position() + 40); break;
    case VK_UP: VertScrollBar()->SetPosition(VertScrollBar()->Position() - 40); break;
    case VK_RIGHT: HorzScrollBar()->SetPosition(HorzScrollBar()->Position() + 40); break;
    case VK_LEFT: HorzScrollBar()->SetPosition(HorzScrollBar()->Position() - 40); break;
    default: TScrollBox::KeyDown(Key, Shift); return;
  }
  Key = 0;
}

// ---- the report's side -------------------------------------------------------------------

void TfrxReport::SetPreview(TfrxPreview* Value) {
  WatchReference(FPreviewComponent, Value);
  FPreview = Value;
  FPreviewComponent = Value;
}

namespace frxview {

// The window shown while ShowReport prepares: pages done and a stop
// button that asks the prepare to end.
class TProgress {
public:
  explicit TProgress(TfrxReport& Report) : FReport(Report) {
    FForm.reset(TForm::CreateNew(nullptr));
    FForm->SetName("frxProgress");
    FForm->SetCaption(Report.Title.empty() ? Report.Name() : Report.Title);
    FForm->SetBorderStyle(bsDialog);
    FForm->SetPosition(poScreenCenter);
    FForm->SetClientSize(300, 90);
    FLabel = new TLabel(FForm.get());
    FLabel->SetParent(FForm.get());
    FLabel->SetBounds(12, 14, 276, 18);
    FLabel->SetCaption("Préparation du rapport...");
    auto* stop = new TButton(FForm.get());
    stop->SetParent(FForm.get());
    stop->SetCaption("Arrêter");
    stop->SetBounds(112, 52, 75, 25);
    stop->OnClick = [this](TObject*) { FReport.Terminate(); };
    FPrevious = Report.OnProgress;
    Report.OnProgress = [this](TfrxReport* Sender, const TfrxPrepareProgress& P) {
      if (FPrevious) FPrevious(Sender, P);
      FLabel->SetCaption("Préparation du rapport : page " + std::to_string(P.Pages) + ", ligne " +
                         std::to_string(P.Rows));
      if (!FForm->Visible() && ++FCalls > 50) FForm->Show();
      if (FForm->Visible()) Application->ProcessMessages();
    };
  }
  ~TProgress() { FReport.OnProgress = FPrevious; }

private:
  TfrxReport& FReport;
  std::unique_ptr<TForm> FForm;
  TLabel* FLabel = nullptr;
  std::function<void(TfrxReport*, const TfrxPrepareProgress&)> FPrevious;
  int FCalls = 0;
};

}  // namespace frxview

void TfrxReport::ShowReport(bool ClearLastReport) {
  {
    std::unique_ptr<frxview::TProgress> progress;
    if (ShowProgress && !FPreview) progress = std::make_unique<frxview::TProgress>(*this);
    PrepareReport(ClearLastReport);
  }
  ShowPreparedReport();
}

void TfrxReport::ShowPreparedReport() {
  if (FPreview) {
    FPreview->SetReport(this);
    FPreview->RefreshPages();
    return;
  }
  auto* form = new TfrxPreviewForm(nullptr);
  form->SetReport(this);
  if (FPreviewOptions.Modal) {
    std::unique_ptr<TfrxPreviewForm> owned(form);
    form->ShowModal();
  } else {
    form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
    form->Show();
  }
}
