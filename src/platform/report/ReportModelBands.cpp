// The bands of the report model: what each kind publishes, the child link
// and the data bands' data set.
#include "platform/report/ReportModel.h"
#include "platform/report/ReportModel_p.h"

using namespace frxpublish;

TAV_DEFINE_ABSTRACT(TfrxBand, TfrxReportComponent, m) { BandBase(m); }

TfrxBand::TfrxBand(TComponent* AOwner) : TfrxReportComponent(AOwner), FFont(std::make_unique<TfrxFont>()) {}

TfrxBand::~TfrxBand() = default;

std::string TfrxBand::GetBandName() const {
  static const char* const names[] = {
      "Titre du rapport", "Résumé du rapport", "En-tête de page", "Pied de page", "En-tête",
      "Pied",             "Données maître",    "Données détail",  "Sous-détail",  "Données 4",
      "Données 5",        "Données 6",         "En-tête de groupe", "Pied de groupe", "Enfant",
      "En-tête de colonne", "Pied de colonne", "Fond de page"};
  int n = BandNumber();
  return n >= 0 && n < 18 ? names[n] : ClassName();
}

void TfrxBand::SetChild(TfrxChild* Value) {
  // A band cannot be its own child, nor a child of the bands below it.
  for (const TfrxBand* b = Value; b; b = b->FChild)
    if (b == this) {
      Value = nullptr;
      break;
    }
  WatchReference(FChild, Value);
  FChild = Value;
}

void TfrxBand::ReferenceFreed(TComponent* AComponent) {
  if (AComponent == FChild) FChild = nullptr;
}

namespace frxbands {
// The child link of the bands that do not publish it (column header and
// footer, overlay) is still stored.
const TMetaClass& ChildExtra() {
  static const TMetaClass extras("TfrxBand(stored)", nullptr, nullptr, nullptr, nullptr, [](TMetaClass& mc) {
    TPropBuilder<TfrxBand> m(mc);
    m.Component("Child", TfrxChild::StaticClass(), &TfrxBand::Child, &TfrxBand::SetChild);
  });
  return extras;
}
}  // namespace frxbands

std::vector<const TPropInfo*> TfrxBand::StoredExtras() const {
  std::vector<const TPropInfo*> props = TfrxReportComponent::StoredExtras();
  if (!ClassType().FindProp("Child"))
    for (const TPropInfo* p : frxbands::ChildExtra().Props()) props.push_back(p);
  return props;
}

const TMetaClass* frxBandClass(int BandNumber) {
  static const TMetaClass* const classes[] = {
      &TfrxReportTitle::StaticClass(),   &TfrxReportSummary::StaticClass(), &TfrxPageHeader::StaticClass(),
      &TfrxPageFooter::StaticClass(),    &TfrxHeader::StaticClass(),        &TfrxFooter::StaticClass(),
      &TfrxMasterData::StaticClass(),    &TfrxDetailData::StaticClass(),    &TfrxSubdetailData::StaticClass(),
      &TfrxDataBand4::StaticClass(),     &TfrxDataBand5::StaticClass(),     &TfrxDataBand6::StaticClass(),
      &TfrxGroupHeader::StaticClass(),   &TfrxGroupFooter::StaticClass(),   &TfrxChild::StaticClass(),
      &TfrxColumnHeader::StaticClass(),  &TfrxColumnFooter::StaticClass(),  &TfrxOverlay::StaticClass()};
  return BandNumber >= 0 && BandNumber < 18 ? classes[BandNumber] : nullptr;
}

TAV_DEFINE_COMPONENT(TfrxReportTitle, TfrxBand, m) { BandChild(m); }
TAV_DEFINE_COMPONENT(TfrxReportSummary, TfrxBand, m) { BandChild(m); }

TAV_DEFINE_COMPONENT(TfrxPageHeader, TfrxBand, m) {
  BandChild(m);
  m.Boolean("PrintOnFirstPage", &TfrxPageHeader::PrintOnFirstPage);
}

TAV_DEFINE_COMPONENT(TfrxPageFooter, TfrxBand, m) {
  BandChild(m);
  m.Boolean("PrintOnFirstPage", &TfrxPageFooter::PrintOnFirstPage);
  m.Boolean("PrintOnLastPage", &TfrxPageFooter::PrintOnLastPage);
}

TAV_DEFINE_COMPONENT(TfrxHeader, TfrxBand, m) {
  m.Boolean("AllowSplit", &TfrxBand::AllowSplit);
  BandChild(m);
  m.Boolean("ReprintOnNewPage", &TfrxHeader::ReprintOnNewPage);
}

TAV_DEFINE_COMPONENT(TfrxFooter, TfrxBand, m) {
  m.Boolean("AllowSplit", &TfrxBand::AllowSplit);
  BandChild(m);
}

// ---- data bands -----------------------------------------------------------------

TAV_DEFINE_ABSTRACT(TfrxDataBand, TfrxBand, m) {
  m.Boolean("AllowSplit", &TfrxBand::AllowSplit);
  BandChild(m);
  m.Float("ColumnGap", &TfrxDataBand::ColumnGap, nullptr, "Extended");
  m.Integer("Columns", &TfrxDataBand::Columns);
  m.Float("ColumnWidth", &TfrxDataBand::ColumnWidth, nullptr, "Extended");
  m.Component("DataSet", TfrxDataSet::StaticClass(), &TfrxDataBand::DataSet, &TfrxDataBand::SetDataSet).NotStored();
  m.String("DataSetName", &TfrxDataBand::DataSetName, &TfrxDataBand::SetDataSetName);
  m.String("Filter", &TfrxDataBand::Filter);
  m.Boolean("FooterAfterEach", &TfrxDataBand::FooterAfterEach);
  m.Boolean("KeepFooter", &TfrxDataBand::KeepFooter);
  m.Boolean("KeepHeader", &TfrxDataBand::KeepHeader);
  m.Boolean("KeepTogether", &TfrxDataBand::KeepTogether);
  m.String("OnMasterDetail", &TfrxDataBand::OnMasterDetail);
  m.String("OutlineText", &TfrxBand::OutlineText);
  m.Boolean("PrintIfDetailEmpty", &TfrxDataBand::PrintIfDetailEmpty);
  m.Integer("RowCount", &TfrxDataBand::RowCount);
  m.Boolean("StartNewPage", &TfrxDataBand::StartNewPage);
}

TfrxDataBand::~TfrxDataBand() = default;

void TfrxDataBand::Loaded() {
  TfrxBand::Loaded();
  if (!DataSet() && !DataSetName().empty()) SetDataSetName(DataSetName());
}

void TfrxDataBand::ReferenceFreed(TComponent* AComponent) {
  TfrxBand::ReferenceFreed(AComponent);
  FDataLink.Freed(AComponent);
}

TAV_DEFINE_COMPONENT(TfrxMasterData, TfrxDataBand, m) {}
TAV_DEFINE_COMPONENT(TfrxDetailData, TfrxDataBand, m) {}
TAV_DEFINE_COMPONENT(TfrxSubdetailData, TfrxDataBand, m) {}
TAV_DEFINE_COMPONENT(TfrxDataBand4, TfrxDataBand, m) {}
TAV_DEFINE_COMPONENT(TfrxDataBand5, TfrxDataBand, m) {}
TAV_DEFINE_COMPONENT(TfrxDataBand6, TfrxDataBand, m) {}

// ---- groups, children, columns, overlay ----------------------------------------------

TAV_DEFINE_COMPONENT(TfrxGroupHeader, TfrxBand, m) {
  BandChild(m);
  m.String("Condition", &TfrxGroupHeader::Condition);
  m.Boolean("DrillDown", &TfrxGroupHeader::DrillDown);
  m.Boolean("ExpandDrillDown", &TfrxGroupHeader::ExpandDrillDown);
  m.Boolean("KeepTogether", &TfrxGroupHeader::KeepTogether);
  m.String("OutlineText", &TfrxBand::OutlineText);
  m.Boolean("ReprintOnNewPage", &TfrxGroupHeader::ReprintOnNewPage);
  m.Boolean("ResetPageNumbers", &TfrxGroupHeader::ResetPageNumbers);
  m.Boolean("ShowFooterIfDrillDown", &TfrxGroupHeader::ShowFooterIfDrillDown);
  m.Boolean("StartNewPage", &TfrxGroupHeader::StartNewPage);
}

TAV_DEFINE_COMPONENT(TfrxGroupFooter, TfrxBand, m) {
  BandChild(m);
  m.Boolean("HideIfSingleDataRecord", &TfrxGroupFooter::HideIfSingleDataRecord);
}

TAV_DEFINE_COMPONENT(TfrxChild, TfrxBand, m) {
  m.Boolean("AllowSplit", &TfrxBand::AllowSplit);
  BandChild(m);
}

TAV_DEFINE_COMPONENT(TfrxColumnHeader, TfrxBand, m) {}
TAV_DEFINE_COMPONENT(TfrxColumnFooter, TfrxBand, m) {}

TAV_DEFINE_COMPONENT(TfrxOverlay, TfrxBand, m) { m.Boolean("PrintOnTop", &TfrxOverlay::PrintOnTop); }
