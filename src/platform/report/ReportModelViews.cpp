// The views of the report model: what each kind publishes, its data-set
// and flow links, and the rich text's stored content.
#include <algorithm>

#include "platform/report/ReportModel.h"
#include "platform/report/ReportModel_p.h"

using namespace frxpublish;

// ---- TfrxView -------------------------------------------------------------------

TAV_DEFINE_ABSTRACT(TfrxView, TfrxReportComponent, m) {}

TfrxView::TfrxView(TComponent* AOwner)
    : TfrxReportComponent(AOwner), FFont(std::make_unique<TfrxFont>()), FFrame(std::make_unique<TfrxFrame>()) {}

TfrxView::~TfrxView() = default;

void TfrxView::Loaded() {
  TfrxReportComponent::Loaded();
  if (!DataSet() && !DataSetName().empty()) SetDataSetName(DataSetName());
}

void TfrxView::ReferenceFreed(TComponent* AComponent) { FDataLink.Freed(AComponent); }

TAV_DEFINE_ABSTRACT(TfrxStretcheable, TfrxView, m) {}

// ---- text objects -------------------------------------------------------------------

TAV_DEFINE_ABSTRACT(TfrxCustomMemoView, TfrxStretcheable, m) {
  ViewBase(m);
  m.Boolean("AutoWidth", &TfrxCustomMemoView::AutoWidth);
  BrushStyle(m);
  m.Float("CharSpacing", &TfrxCustomMemoView::CharSpacing, nullptr, "Extended");
  Color(m);
  Cursor(m);
  m.Object("DisplayFormat", TfrxFormat::StaticClass(), &TfrxCustomMemoView::DisplayFormat);
  Font(m);
  Frame(m);
  m.Float("GapX", &TfrxCustomMemoView::GapX, nullptr, "Extended");
  m.Float("GapY", &TfrxCustomMemoView::GapY, nullptr, "Extended");
  m.Enum("HAlign", frxHAlignInfo(), &TfrxCustomMemoView::HAlign);
  m.Boolean("HideZeros", &TfrxCustomMemoView::HideZeros);
  m.Object("Highlight", TfrxHighlight::StaticClass(), &TfrxCustomMemoView::Highlight);
  m.StringList("Memo", &TfrxCustomMemoView::Memo);
  m.Integer("Rotation", &TfrxCustomMemoView::Rotation);
  m.Boolean("RTLReading", &TfrxCustomMemoView::RTLReading);
  StretchMode(m);
  m.String("Style", &TfrxCustomMemoView::Style);
  TagStrAndUrl(m);
  m.Enum("VAlign", frxVAlignInfo(), &TfrxCustomMemoView::VAlign);
  m.Boolean("WordWrap", &TfrxCustomMemoView::WordWrap);
}

TfrxCustomMemoView::TfrxCustomMemoView(TComponent* AOwner)
    : TfrxStretcheable(AOwner), FMemo(std::make_unique<TStringList>()), FDisplayFormat(std::make_unique<TfrxFormat>()),
      FHighlight(std::make_unique<TfrxHighlight>()) {}

TfrxCustomMemoView::~TfrxCustomMemoView() = default;

std::string TfrxCustomMemoView::Text() const {
  std::string text;
  for (int i = 0; i < FMemo->Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += FMemo->Get(i);
  }
  return text;
}

void TfrxCustomMemoView::SetText(std::string_view Value) { FMemo->SetText(Value); }

void TfrxCustomMemoView::SetFlowTo(TfrxCustomMemoView* Value) {
  if (Value == this) Value = nullptr;
  WatchReference(FFlowTo, Value);
  FFlowTo = Value;
}

void TfrxCustomMemoView::ReferenceFreed(TComponent* AComponent) {
  TfrxStretcheable::ReferenceFreed(AComponent);
  if (AComponent == FFlowTo) FFlowTo = nullptr;
}

TAV_DEFINE_COMPONENT(TfrxMemoView, TfrxCustomMemoView, m) {
  m.Boolean("AllowExpressions", &TfrxMemoView::AllowExpressions);
  m.Boolean("AllowHTMLTags", &TfrxMemoView::AllowHTMLTags);
  m.Boolean("Clipped", &TfrxMemoView::Clipped);
  DataLink(m);
  m.Integer("EnumIndex", &TfrxMemoView::EnumIndex);
  m.String("ExpressionDelimiters", &TfrxMemoView::ExpressionDelimiters);
  m.Boolean("FirstParaBreak", &TfrxMemoView::FirstParaBreak);
  m.Component("FlowTo", TfrxCustomMemoView::StaticClass(), &TfrxMemoView::FlowTo, &TfrxMemoView::SetFlowTo);
  m.Boolean("LastParaBreak", &TfrxMemoView::LastParaBreak);
  m.Float("LineSpacing", &TfrxMemoView::LineSpacing, nullptr, "Extended");
  m.Float("ParagraphGap", &TfrxMemoView::ParagraphGap, nullptr, "Extended");
  m.Boolean("SuppressRepeated", &TfrxMemoView::SuppressRepeated);
  m.Boolean("Underlines", &TfrxMemoView::Underlines);
  m.Boolean("WordBreak", &TfrxMemoView::WordBreak);
  m.Boolean("Wysiwyg", &TfrxMemoView::Wysiwyg);
}

TAV_DEFINE_COMPONENT(TfrxSysMemoView, TfrxCustomMemoView, m) {}

TAV_DEFINE_COMPONENT(TfrxDMPMemoView, TfrxCustomMemoView, m) {
  m.Set("FontStyle", frxDMPFontStyleInfo(), &TfrxDMPMemoView::FontStyle);
}

// ---- pictures -----------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxPictureView, TfrxView, m) {
  ViewBase(m);
  m.Boolean("AutoSize", &TfrxPictureView::AutoSize);
  m.Boolean("Center", &TfrxPictureView::Center);
  Cursor(m);
  DataLink(m);
  m.String("FileLink", &TfrxPictureView::FileLink);
  Frame(m);
  m.Integer("ImageIndex", &TfrxPictureView::ImageIndex)
      .StoredIf([](const TPersistent* p) { return static_cast<const TfrxPictureView*>(p)->IsImageIndexStored; });
  m.Boolean("KeepAspectRatio", &TfrxPictureView::KeepAspectRatio);
  m.Object("Picture", TfrxPicture::StaticClass(), &TfrxPictureView::Picture)
      .StoredIf([](const TPersistent* p) { return static_cast<const TfrxPictureView*>(p)->IsPictureStored; });
  m.Boolean("Stretched", &TfrxPictureView::Stretched);
  TagStrAndUrl(m);
}

TfrxPictureView::TfrxPictureView(TComponent* AOwner) : TfrxView(AOwner), FPicture(std::make_unique<TfrxPicture>()) {}

TfrxPictureView::~TfrxPictureView() = default;

// ---- lines and shapes ----------------------------------------------------------------

TAV_DEFINE_ABSTRACT(TfrxCustomLineView, TfrxStretcheable, m) {
  ViewBase(m);
  m.Boolean("ArrowEnd", &TfrxCustomLineView::ArrowEnd);
  m.Integer("ArrowLength", &TfrxCustomLineView::ArrowLength);
  m.Boolean("ArrowSolid", &TfrxCustomLineView::ArrowSolid);
  m.Boolean("ArrowStart", &TfrxCustomLineView::ArrowStart);
  m.Integer("ArrowWidth", &TfrxCustomLineView::ArrowWidth);
  m.Boolean("Diagonal", &TfrxCustomLineView::Diagonal);
  Frame(m);
  StretchMode(m);
  m.String("TagStr", &TfrxView::TagStr);
}

TAV_DEFINE_COMPONENT(TfrxLineView, TfrxCustomLineView, m) {}
TAV_DEFINE_COMPONENT(TfrxDMPLineView, TfrxCustomLineView, m) {}

TAV_DEFINE_COMPONENT(TfrxShapeView, TfrxView, m) {
  ViewBase(m);
  BrushStyle(m);
  Color(m);
  Cursor(m);
  m.Integer("Curve", &TfrxShapeView::Curve);
  Frame(m);
  m.Enum("Shape", frxShapeKindInfo(), &TfrxShapeView::Shape);
  TagStrAndUrl(m);
}

// ---- subreport, chart, rich text ----------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxSubreport, TfrxView, m) {
  ViewBase(m);
  m.Component("Page", TfrxReportPage::StaticClass(), &TfrxSubreport::Page, &TfrxSubreport::SetPage);
  m.Boolean("PrintOnParent", &TfrxSubreport::PrintOnParent);
}

TfrxSubreport::~TfrxSubreport() {
  Destroying();
  SetPage(nullptr);
}

void TfrxSubreport::SetPage(TfrxReportPage* Value) {
  if (Value == FPage) return;
  if (FPage && FPage->Subreport() == this) FPage->SetSubreport(nullptr);
  WatchReference(FPage, Value);
  FPage = Value;
  if (Value) Value->SetSubreport(this);
}

void TfrxSubreport::ReferenceFreed(TComponent* AComponent) {
  TfrxView::ReferenceFreed(AComponent);
  if (AComponent == FPage) FPage = nullptr;
}

TAV_DEFINE_COMPONENT(TfrxChartView, TfrxView, m) {
  ViewBase(m);
  Color(m);
  Cursor(m);
  Frame(m);
  TagStrAndUrl(m);
}

TAV_DEFINE_COMPONENT(TfrxRichView, TfrxStretcheable, m) {
  ViewBase(m);
  m.Boolean("AllowExpressions", &TfrxRichView::AllowExpressions);
  BrushStyle(m);
  Color(m);
  Cursor(m);
  DataLink(m);
  m.String("ExpressionDelimiters", &TfrxRichView::ExpressionDelimiters);
  m.Component("FlowTo", TfrxRichView::StaticClass(), &TfrxRichView::FlowTo, &TfrxRichView::SetFlowTo);
  Frame(m);
  m.Float("GapX", &TfrxRichView::GapX, nullptr, "Extended");
  m.Float("GapY", &TfrxRichView::GapY, nullptr, "Extended");
  StretchMode(m);
  TagStrAndUrl(m);
  m.Boolean("Wysiwyg", &TfrxRichView::Wysiwyg);
}

namespace frxviews {
// The rich text's content is stored but not shown by the inspector.
const TMetaClass& RichViewExtras() {
  static const TMetaClass extras("TfrxRichView(stored)", nullptr, nullptr, nullptr, nullptr, [](TMetaClass& mc) {
    TPropBuilder<TfrxRichView> m(mc);
    m.String("RichText", &TfrxRichView::RichText);
  });
  return extras;
}
}  // namespace frxviews

TfrxRichView::~TfrxRichView() {
  Destroying();
  SetFlowTo(nullptr);
}

std::vector<const TPropInfo*> TfrxRichView::StoredExtras() const {
  std::vector<const TPropInfo*> props = TfrxStretcheable::StoredExtras();
  for (const TPropInfo* p : frxviews::RichViewExtras().Props()) props.push_back(p);
  return props;
}

void TfrxRichView::SetFlowTo(TfrxRichView* Value) {
  if (Value == this) Value = nullptr;
  WatchReference(FFlowTo, Value);
  FFlowTo = Value;
}

void TfrxRichView::ReferenceFreed(TComponent* AComponent) {
  TfrxStretcheable::ReferenceFreed(AComponent);
  if (AComponent == FFlowTo) FFlowTo = nullptr;
}

// ---- bar codes ------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TfrxBarCodeView, TfrxView, m) {
  ViewBase(m);
  m.Enum("BarType", frxBarTypeInfo(), &TfrxBarCodeView::BarType);
  BrushStyle(m);
  m.Boolean("CalcCheckSum", &TfrxBarCodeView::CalcCheckSum);
  Color(m);
  Cursor(m);
  DataLink(m);
  m.String("Expression", &TfrxBarCodeView::Expression);
  Font(m);
  m.Boolean("FontScaled", &TfrxBarCodeView::FontScaled);
  Frame(m);
  m.Enum("HAlign", frxHAlignInfo(), &TfrxBarCodeView::HAlign);
  m.Integer("Rotation", &TfrxBarCodeView::Rotation);
  m.Boolean("ShowText", &TfrxBarCodeView::ShowText);
  TagStrAndUrl(m);
  m.String("Text", &TfrxBarCodeView::Text);
  m.Float("WideBarRatio", &TfrxBarCodeView::WideBarRatio, nullptr, "Extended");
  m.Float("Zoom", &TfrxBarCodeView::Zoom, nullptr, "Extended");
}

TAV_DEFINE_COMPONENT(TfrxBarcode2DView, TfrxView, m) {
  ViewBase(m);
  m.Enum("BarType", frxBarcode2DTypeInfo(), &TfrxBarcode2DView::BarType);
  BrushStyle(m);
  Color(m);
  Cursor(m);
  DataLink(m);
  m.String("Expression", &TfrxBarcode2DView::Expression);
  Font(m);
  Frame(m);
  m.Enum("HAlign", frxHAlignInfo(), &TfrxBarcode2DView::HAlign);
  m.Integer("QuietZone", &TfrxBarcode2DView::QuietZone);
  m.Integer("Rotation", &TfrxBarcode2DView::Rotation);
  m.Boolean("ShowText", &TfrxBarcode2DView::ShowText);
  TagStrAndUrl(m);
  m.String("Text", &TfrxBarcode2DView::Text);
  m.Float("Zoom", &TfrxBarcode2DView::Zoom, nullptr, "Extended");
}

// ---- charts -------------------------------------------------------------------------

void TfrxChartView::Assign(const TPersistent* Source) {
  TfrxView::Assign(Source);
  if (auto* s = dynamic_cast<const TfrxChartView*>(Source)) Series = s->Series;
}
