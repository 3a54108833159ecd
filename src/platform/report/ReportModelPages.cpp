// The pages of the report model: the report page's paper, margins,
// orientation and columns, the dot-matrix, data and dialog pages.
#include "platform/report/ReportModel.h"
#include "platform/report/ReportModel_p.h"

TAV_DEFINE_ABSTRACT(TfrxPage, TfrxComponent, m) { m.Boolean("Visible", &TfrxPage::Visible); }

// Orientation comes before the paper's dimensions: a stream read in this
// order gives the stored dimensions whatever the orientation exchanged.
TAV_DEFINE_COMPONENT(TfrxReportPage, TfrxPage, m) {
  m.Enum("Orientation", frxOrientationInfo(), &TfrxReportPage::Orientation, &TfrxReportPage::SetOrientation);
  m.Integer("PaperSize", &TfrxReportPage::PaperSize, &TfrxReportPage::SetPaperSize);
  m.Float("PaperWidth", &TfrxReportPage::PaperWidth, &TfrxReportPage::SetPaperWidth, "Extended");
  m.Float("PaperHeight", &TfrxReportPage::PaperHeight, &TfrxReportPage::SetPaperHeight, "Extended");
  m.Float("LeftMargin", &TfrxReportPage::LeftMargin, &TfrxReportPage::SetLeftMargin, "Extended");
  m.Float("TopMargin", &TfrxReportPage::TopMargin, &TfrxReportPage::SetTopMargin, "Extended");
  m.Float("RightMargin", &TfrxReportPage::RightMargin, &TfrxReportPage::SetRightMargin, "Extended");
  m.Float("BottomMargin", &TfrxReportPage::BottomMargin, &TfrxReportPage::SetBottomMargin, "Extended");
  m.Object("BackPicture", TfrxPicture::StaticClass(), &TfrxReportPage::BackPicture);
  m.Integer("Bin", &TfrxReportPage::Bin);
  m.Integer("BinOtherPages", &TfrxReportPage::BinOtherPages);
  m.Integer("Color", &TfrxReportPage::Color).WithIdents(ColorIdents());
  m.StringList("ColumnPositions", &TfrxReportPage::ColumnPositions);
  m.Integer("Columns", &TfrxReportPage::Columns);
  m.Float("ColumnWidth", &TfrxReportPage::ColumnWidth, nullptr, "Extended");
  m.String("DataSetName", &TfrxReportPage::DataSetName);
  m.Enum("Duplex", frxDuplexInfo(), &TfrxReportPage::Duplex);
  m.Boolean("EndlessHeight", &TfrxReportPage::EndlessHeight);
  m.Boolean("EndlessWidth", &TfrxReportPage::EndlessWidth);
  m.Object("Font", TfrxFont::StaticClass(), &TfrxReportPage::Font);
  m.Object("Frame", TfrxFrame::StaticClass(), &TfrxReportPage::Frame);
  m.StringList("HGuides", &TfrxReportPage::HGuides);
  m.Boolean("LargeDesignHeight", &TfrxReportPage::LargeDesignHeight);
  m.Boolean("MirrorMargins", &TfrxReportPage::MirrorMargins);
  m.String("OnAfterPrint", &TfrxReportPage::OnAfterPrint);
  m.String("OnBeforePrint", &TfrxReportPage::OnBeforePrint);
  m.Boolean("PrintIfEmpty", &TfrxReportPage::PrintIfEmpty);
  m.Boolean("PrintOnPreviousPage", &TfrxReportPage::PrintOnPreviousPage);
  m.Boolean("ResetPageNumbers", &TfrxReportPage::ResetPageNumbers);
  m.Boolean("TitleBeforeHeader", &TfrxReportPage::TitleBeforeHeader);
  m.StringList("VGuides", &TfrxReportPage::VGuides);
}

TfrxReportPage::TfrxReportPage(TComponent* AOwner)
    : TfrxPage(AOwner), FFont(std::make_unique<TfrxFont>()), FFrame(std::make_unique<TfrxFrame>()),
      FBackPicture(std::make_unique<TfrxPicture>()), FColumnPositions(std::make_unique<TStringList>()),
      FHGuides(std::make_unique<TStringList>()), FVGuides(std::make_unique<TStringList>()) {
  UpdateDimensions();
}

TfrxReportPage::~TfrxReportPage() {
  Destroying();
  // A subreport that shows this page forgets it.
  if (FSubreport && FSubreport->Page() == this) FSubreport->SetPage(nullptr);
}

void TfrxReportPage::SetDefaults() {
  FOrientation = poPortrait;
  FPaperSize = 9;
  frxGetPaperDimensions(FPaperSize, FPaperWidth, FPaperHeight);
  FLeftMargin = FTopMargin = FRightMargin = FBottomMargin = 10;
  Bin = BinOtherPages = frxAutoBin;
  UpdateDimensions();
}

void TfrxReportPage::SetSizeAndDimensions(int APaperSize, double APaperWidth, double APaperHeight) {
  FPaperSize = APaperSize;
  FPaperWidth = APaperWidth;
  FPaperHeight = APaperHeight;
  UpdateDimensions();
}

void TfrxReportPage::SetColumns(int Value) {
  Columns = Value;
  ColumnPositions()->Clear();
  if (Value <= 0) return;
  ColumnWidth = (FPaperWidth - FLeftMargin - FRightMargin) / Value;
  for (int i = 0; i < Value; ++i) ColumnPositions()->Add(frxFloatToStr(i * ColumnWidth));
}

void TfrxReportPage::SetPaperWidth(double Value) {
  FPaperWidth = Value;
  UpdateDimensions();
}
void TfrxReportPage::SetPaperHeight(double Value) {
  FPaperHeight = Value;
  UpdateDimensions();
}
void TfrxReportPage::SetLeftMargin(double Value) {
  FLeftMargin = Value;
  UpdateDimensions();
}
void TfrxReportPage::SetTopMargin(double Value) {
  FTopMargin = Value;
  UpdateDimensions();
}
void TfrxReportPage::SetRightMargin(double Value) {
  FRightMargin = Value;
  UpdateDimensions();
}
void TfrxReportPage::SetBottomMargin(double Value) {
  FBottomMargin = Value;
  UpdateDimensions();
}

void TfrxReportPage::SetOrientation(TPrinterOrientation Value) {
  if (Value == FOrientation) return;
  FOrientation = Value;
  std::swap(FPaperWidth, FPaperHeight);
  UpdateDimensions();
}

void TfrxReportPage::UpdateDimensions() {
  FWidth = (FPaperWidth - FLeftMargin - FRightMargin) * fr01cm;
  FHeight = (FPaperHeight - FTopMargin - FBottomMargin) * fr01cm;
}

TAV_DEFINE_COMPONENT(TfrxDMPPage, TfrxReportPage, m) {
  m.Set("FontStyle", frxDMPFontStyleInfo(), &TfrxDMPPage::FontStyle);
}

TAV_DEFINE_COMPONENT(TfrxDataPage, TfrxPage, m) {
  m.Float("Width", &TfrxComponent::Width, &TfrxComponent::SetWidth, "Extended");
  m.Float("Height", &TfrxComponent::Height, &TfrxComponent::SetHeight, "Extended");
}

TfrxDataPage::TfrxDataPage(TComponent* AOwner) : TfrxPage(AOwner) {
  FWidth = 1000;
  FHeight = 1000;
}

TAV_DEFINE_COMPONENT(TfrxDialogPage, TfrxPage, m) {
  m.String("Caption", &TfrxDialogPage::Caption);
  m.Integer("Color", &TfrxDialogPage::Color).WithIdents(ColorIdents());
  frxpublish::Geometry(m);
}

TfrxDialogPage::TfrxDialogPage(TComponent* AOwner) : TfrxPage(AOwner) {
  FWidth = 300;
  FHeight = 200;
}
