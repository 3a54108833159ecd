// Helpers shared by the sources of the report model: the published
// properties that several classes share, each declared once.
#pragma once

#include "platform/report/ReportModel.h"

namespace frxpublish {

template <class T>
void Geometry(TPropBuilder<T>& m) {
  m.Float("Left", &TfrxComponent::Left, &TfrxComponent::SetLeft, "Extended");
  m.Float("Top", &TfrxComponent::Top, &TfrxComponent::SetTop, "Extended");
  m.Float("Width", &TfrxComponent::Width, &TfrxComponent::SetWidth, "Extended");
  m.Float("Height", &TfrxComponent::Height, &TfrxComponent::SetHeight, "Extended");
}

// The events of every report object.
template <class T>
void Events(TPropBuilder<T>& m) {
  m.String("OnAfterData", &TfrxReportComponent::OnAfterData);
  m.String("OnAfterPrint", &TfrxReportComponent::OnAfterPrint);
  m.String("OnBeforePrint", &TfrxReportComponent::OnBeforePrint);
  m.String("OnPreviewClick", &TfrxReportComponent::OnPreviewClick);
}

template <class T>
void Restrictions(TPropBuilder<T>& m) {
  m.Set("Restrictions", frxRestrictionInfo(), &TfrxReportComponent::Restrictions);
}

// What every kind of view publishes.
template <class T>
void ViewBase(TPropBuilder<T>& m) {
  m.Enum("Align", frxAlignInfo(), &TfrxView::Align);
  m.String("Description", &TfrxReportComponent::Description);
  m.Integer("GroupIndex", &TfrxView::GroupIndex);
  Geometry(m);
  m.Boolean("Printable", &TfrxView::Printable);
  Restrictions(m);
  m.Enum("ShiftMode", frxShiftModeInfo(), &TfrxView::ShiftMode);
  m.Boolean("Visible", &TfrxView::Visible);
  Events(m);
}

template <class T>
void BrushStyle(TPropBuilder<T>& m) {
  m.Enum("BrushStyle", frxBrushStyleInfo(), &TfrxView::BrushStyle);
}
template <class T>
void Color(TPropBuilder<T>& m) {
  m.Integer("Color", &TfrxView::Color).WithIdents(ColorIdents());
}
template <class T>
void Cursor(TPropBuilder<T>& m) {
  m.Integer("Cursor", &TfrxView::Cursor).WithIdents(CursorIdents());
}
template <class T>
void Frame(TPropBuilder<T>& m) {
  m.Object("Frame", TfrxFrame::StaticClass(), &TfrxView::Frame);
}
template <class T>
void Font(TPropBuilder<T>& m) {
  m.Object("Font", TfrxFont::StaticClass(), &TfrxView::Font);
  m.Boolean("ParentFont", &TfrxView::ParentFont);
}
template <class T>
void TagStrAndUrl(TPropBuilder<T>& m) {
  m.String("TagStr", &TfrxView::TagStr);
  m.String("URL", &TfrxView::URL);
}
// DataSet is stored through DataSetName (an alias the report resolves).
template <class T>
void DataLink(TPropBuilder<T>& m) {
  m.String("DataField", &TfrxView::DataField);
  m.Component("DataSet", TfrxDataSet::StaticClass(), &TfrxView::DataSet, &TfrxView::SetDataSet).NotStored();
  m.String("DataSetName", &TfrxView::DataSetName, &TfrxView::SetDataSetName);
}
template <class T>
void StretchMode(TPropBuilder<T>& m) {
  m.Enum("StretchMode", frxStretchModeInfo(), &TfrxStretcheable::StretchMode);
}

// What every band publishes.
template <class T>
void BandBase(TPropBuilder<T>& m) {
  m.Object("Font", TfrxFont::StaticClass(), &TfrxBand::Font);
  Geometry(m);
  m.String("OnAfterCalcHeight", &TfrxBand::OnAfterCalcHeight);
  m.String("OnAfterPrint", &TfrxReportComponent::OnAfterPrint);
  m.String("OnBeforePrint", &TfrxReportComponent::OnBeforePrint);
  Restrictions(m);
  m.Boolean("Stretched", &TfrxBand::Stretched);
  m.Boolean("Vertical", &TfrxBand::Vertical);
  m.Boolean("Visible", &TfrxBand::Visible);
}

// The band's child and how it prints.
template <class T>
void BandChild(TPropBuilder<T>& m) {
  m.Component("Child", TfrxChild::StaticClass(), &TfrxBand::Child, &TfrxBand::SetChild);
  m.Boolean("KeepChild", &TfrxBand::KeepChild);
  m.Boolean("PrintChildIfInvisible", &TfrxBand::PrintChildIfInvisible);
}

}  // namespace frxpublish
