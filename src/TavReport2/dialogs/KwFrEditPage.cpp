#include "TavReport2/dialogs/KwFrEditPage.h"

#include <algorithm>

#include "TavReport2/designer/KwFrDesigner.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {
const char* UnitText(uint8_t Units) {
  switch (Units) {
    case 0: return "cm";
    case 1: return "pouces";
    case 2: return "pixels";
    case 3: return "car.";
    default: return "";
  }
}

const bool kPageEditorClasses = [] {
  RegisterClasses({&TLabel::StaticClass(), &TEdit::StaticClass(), &TButton::StaticClass(),
                   &TComboBox::StaticClass(), &TPageControl::StaticClass(), &TTabSheet::StaticClass(),
                   &TCheckBox::StaticClass(), &TRadioButton::StaticClass(), &TMemo::StaticClass(),
                   &TImage::StaticClass()});
  return true;
}();
}  // namespace

TAV_DEFINE_ABSTRACT(TPageEditorForm, TForm, m) {
#define F(N) m.Field(#N, &TPageEditorForm::N)
  F(OKB); F(CancelB); F(PageControl1); F(TabSheet1); F(TabSheet3); F(SizeCB); F(WidthE); F(HeightE);
  F(PortraitRB); F(LandscapeRB); F(MarginLeftE); F(MarginTopE); F(MarginRightE); F(MarginBottomE); F(Tray1CB);
  F(Tray2CB); F(ColumnsNumberE); F(ColumnsUpB); F(ColumnsDownB); F(ColumnWidthE); F(ColumnPositionsM);
  F(PrintOnPrevCB); F(MirrorMarginsCB); F(EndlessHeightCB); F(DuplexCB); F(LbWidthUnit); F(LbHeightUnit);
  F(LbMarginLeftUnit); F(LbMarginRightUnit); F(LbColumnWidthUnit); F(PortraitImg); F(LandscapeImg);
#undef F
}

TPageEditorForm::TPageEditorForm(TFastReportDsgn* Designer, TfrxPrinter& Printer)
    : TForm(Designer), FDesigner(Designer), FPrinter(Printer) {
  (void)kPageEditorClasses;
  // The lengths are shown in the designer's unit.
  const std::string unit = UnitText(Designer ? Designer->FUnits : 0);
  for (TLabel* l : {LbWidthUnit, LbHeightUnit, LbMarginLeftUnit, LbMarginRightUnit, LbColumnWidthUnit})
    l->SetCaption(unit);
  for (const char* d : {"Par défaut", "Vertical", "Horizontal", "Simple"}) DuplexCB->Items().Add(d);
  // The two page pictures: a sheet with a folded corner and three lines.
  for (TImage* i : {PortraitImg, LandscapeImg}) {
    const int w = i->Width(), h = i->Height();
    TBitmap b(w, h);
    TCanvas& c = b.Canvas();
    c.SetBrushColor(clBtnFace);
    c.FillRect(TRect{0, 0, w, h});
    c.Pen().Color = clBlack;
    c.SetBrushColor(clWhite);
    c.Rectangle(0, 0, w - 1, h - 1);
    c.Pen().Color = clGray;
    for (int y = 6; y < h - 6; y += 5) {
      c.MoveTo(4, y);
      c.LineTo(w - 5, y);
    }
    i->Picture().Assign(&b);
  }

  SizeCB->OnChange = [this](TObject*) { SizeCBClick(); };
  for (TRadioButton* r : {PortraitRB, LandscapeRB})
    r->OnClick = [this](TObject*) {
      ShowOrientation();
      SizeCBClick();
    };
  for (TEdit* e : {WidthE, HeightE}) e->OnChange = [this](TObject*) { WidthEChange(); };
  ColumnsUpB->OnClick = [this](TObject*) {
    SetColumns(Columns() + 1);
    UpDown1Click();
  };
  ColumnsDownB->OnClick = [this](TObject*) {
    SetColumns(std::max(0, Columns() - 1));
    UpDown1Click();
  };
}

TPageEditorForm::~TPageEditorForm() = default;

double TPageEditorForm::Mm(const TEdit* Edit, bool Horizontal) const {
  return static_cast<double>(FDesigner->UnitsTomm(frxStrToFloat(Edit->Text()), Horizontal));
}

std::string TPageEditorForm::Units(double Millimetres, bool Horizontal) const {
  return frxFloatToStr(static_cast<double>(FDesigner->mmToUnits(Millimetres, Horizontal)));
}

int TPageEditorForm::Columns() const { return StrToIntDef(ColumnsNumberE->Text(), 0); }
void TPageEditorForm::SetColumns(int Value) { ColumnsNumberE->SetText(std::to_string(std::max(0, Value))); }

void TPageEditorForm::FormShow() {
  auto* p = dynamic_cast<TfrxReportPage*>(FDesigner->FPage);
  if (!p) return;
  FUpdating = true;
  SizeCB->Items().Clear();
  for (const std::string& n : FPrinter.Papers()) SizeCB->Items().Add(n);
  int paper = FPrinter.PaperIndex(p->PaperSize());
  SizeCB->SetItemIndex(paper >= 0 ? paper : FPrinter.PaperIndex(256));
  WidthE->SetText(Units(p->PaperWidth(), true));
  HeightE->SetText(Units(p->PaperHeight(), false));
  PortraitRB->SetChecked(p->Orientation() == poPortrait);
  LandscapeRB->SetChecked(p->Orientation() != poPortrait);
  MarginLeftE->SetText(Units(p->LeftMargin(), true));
  MarginRightE->SetText(Units(p->RightMargin(), true));
  MarginTopE->SetText(Units(p->TopMargin(), false));
  MarginBottomE->SetText(Units(p->BottomMargin(), false));
  for (TComboBox* cb : {Tray1CB, Tray2CB}) {
    cb->Items().Clear();
    for (const std::string& n : FPrinter.Bins()) cb->Items().Add(n);
  }
  const int bin1 = FPrinter.BinIndex(p->Bin), bin2 = FPrinter.BinIndex(p->BinOtherPages);
  Tray1CB->SetItemIndex(bin1 >= 0 ? bin1 : FPrinter.BinIndex(frxAutoBin));
  Tray2CB->SetItemIndex(bin2 >= 0 ? bin2 : FPrinter.BinIndex(frxAutoBin));
  SetColumns(p->Columns);
  ColumnWidthE->SetText(Units(p->ColumnWidth, true));
  std::string positions;
  for (int i = 0; i < p->ColumnPositions()->Count(); ++i)
    positions += (i ? "\n" : "") + Units(frxStrToFloat(p->ColumnPositions()->Strings(i)), true);
  ColumnPositionsM->SetText(positions);
  PrintOnPrevCB->SetChecked(p->PrintOnPreviousPage);
  MirrorMarginsCB->SetChecked(p->MirrorMargins);
  EndlessHeightCB->SetChecked(p->EndlessHeight);
  DuplexCB->SetItemIndex(static_cast<int>(p->Duplex));
  ShowOrientation();
  FUpdating = false;
}

void TPageEditorForm::ShowOrientation() {
  PortraitImg->SetVisible(PortraitRB->Checked());
  LandscapeImg->SetVisible(!PortraitRB->Checked());
}

void TPageEditorForm::SizeCBClick() {
  if (FUpdating) return;
  FUpdating = true;
  const int n = FPrinter.PaperNameToNumber(SizeCB->Text());
  const TPrinterOrientation o = PortraitRB->Checked() ? poPortrait : poLandscape;
  // The custom size keeps the typed width as the width.
  FPrinter.SetViewParams(n, Mm(WidthE, true), Mm(HeightE, false), o);
  WidthE->SetText(Units(FPrinter.PaperWidth(), true));
  HeightE->SetText(Units(FPrinter.PaperHeight(), false));
  FUpdating = false;
}

void TPageEditorForm::WidthEChange() {
  if (FUpdating) return;
  FUpdating = true;
  SizeCB->SetItemIndex(0);
  FUpdating = false;
}

void TPageEditorForm::UpDown1Click() {
  if (FUpdating) return;
  const int n = std::max(1, Columns());
  const double cw = (Mm(WidthE, true) - Mm(MarginLeftE, true) - Mm(MarginRightE, true)) / n;
  ColumnWidthE->SetText(Units(cw, true));
  std::string positions;
  for (int k = 0; k < n; ++k) positions += (k ? "\n" : "") + Units(k * cw, true);
  ColumnPositionsM->SetText(positions);
}

void TPageEditorForm::ApplyToPage(TfrxReportPage& Page) {
  Page.SetOrientation(PortraitRB->Checked() ? poPortrait : poLandscape);
  Page.SetSizeAndDimensions(FPrinter.PaperNameToNumber(SizeCB->Text()), Mm(WidthE, true), Mm(HeightE, false));
  Page.SetLeftMargin(Mm(MarginLeftE, true));
  Page.SetRightMargin(Mm(MarginRightE, true));
  Page.SetTopMargin(Mm(MarginTopE, false));
  Page.SetBottomMargin(Mm(MarginBottomE, false));
  Page.Bin = FPrinter.BinNameToNumber(Tray1CB->Text());
  Page.BinOtherPages = FPrinter.BinNameToNumber(Tray2CB->Text());
  Page.SetColumns(Columns());
  Page.ColumnWidth = Mm(ColumnWidthE, true);
  Page.ColumnPositions()->Clear();
  TStringList lines;
  lines.SetText(ColumnPositionsM->Text());
  for (int i = 0; i < lines.Count(); ++i)
    if (!Trim(lines.Strings(i)).empty())
      Page.ColumnPositions()->Add(frxFloatToStr(static_cast<double>(
          FDesigner->UnitsTomm(frxStrToFloat(lines.Strings(i)), true))));
  Page.PrintOnPreviousPage = PrintOnPrevCB->Checked();
  Page.MirrorMargins = MirrorMarginsCB->Checked();
  Page.EndlessHeight = EndlessHeightCB->Checked();
  Page.Duplex = static_cast<TfrxDuplexMode>(std::max(0, DuplexCB->ItemIndex()));
}

bool TPageEditorForm::Execute() {
  auto* page = dynamic_cast<TfrxReportPage*>(FDesigner->FPage);
  if (!page) return false;
  FormShow();
  if ((RunModal ? RunModal() : ShowModal()) != mrOk) return false;
  ApplyToPage(*page);
  for (TfrxComponent* c : page->AllObjects())
    if (auto* s = dynamic_cast<TfrxSubreport*>(c))
      if (TfrxReportPage* sp = s->Page()) ApplyToPage(*sp);
  return true;
}
