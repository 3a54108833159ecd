#include "TavReport2/dialogs/KwFrEditPage.h"

#include <algorithm>

#include "TavReport2/designer/KwFrDesigner.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportTypes.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {
template <class T>
T* Make(TPageEditorForm* Owner, TWinControl* Parent, int Left, int Top, int Width, int Height,
        const std::string& Caption = {}) {
  auto* c = new T(Owner);
  c->SetParent(Parent);
  c->SetBounds(Left, Top, Width, Height);
  if (!Caption.empty()) c->SetCaption(Caption);
  return c;
}

const char* UnitText(uint8_t Units) {
  switch (Units) {
    case 0: return "cm";
    case 1: return "pouces";
    case 2: return "pixels";
    case 3: return "car.";
    default: return "";
  }
}
}  // namespace

TPageEditorForm::TPageEditorForm(TFastReportDsgn* Designer, TfrxPrinter& Printer)
    : TForm(Designer), FDesigner(Designer), FPrinter(Printer) {
  SetCaption("Mise en page");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientSize(307, 410);
  OKB = Make<TButton>(this, this, 144, 380, 75, 25, "OK");
  OKB->SetDefault(true);
  OKB->SetModalResult(mrOk);
  CancelB = Make<TButton>(this, this, 226, 380, 75, 25, "Annuler");
  CancelB->SetCancel(true);
  CancelB->SetModalResult(mrCancel);
  PageControl1 = Make<TPageControl>(this, this, 8, 8, 293, 357);
  TabSheet1 = new TTabSheet(this);
  TabSheet1->SetCaption("Papier");
  TabSheet1->SetPageControl(PageControl1);
  TabSheet3 = new TTabSheet(this);
  TabSheet3->SetCaption("Autres options");
  TabSheet3->SetPageControl(PageControl1);
  const std::string unit = UnitText(Designer ? Designer->FUnits : 0);
  auto label = [&](TWinControl* Parent, int Left, int Top, const std::string& Text) {
    Make<TLabel>(this, Parent, Left, Top + 3, 90, 16, Text);
  };
  auto edit = [&](TWinControl* Parent, int Left, int Top, bool WithUnit = true) {
    auto* e = Make<TEdit>(this, Parent, Left, Top, 60, 21);
    if (WithUnit) Make<TLabel>(this, Parent, Left + 64, Top + 3, 40, 16, unit);
    return e;
  };
  // "Papier": size, orientation, margins, trays.
  label(TabSheet1, 8, 4, "Taille");
  SizeCB = Make<TComboBox>(this, TabSheet1, 8, 22, 260, 21);
  SizeCB->SetStyle(csDropDownList);
  label(TabSheet1, 8, 50, "Largeur");
  WidthE = edit(TabSheet1, 70, 50);
  label(TabSheet1, 8, 76, "Hauteur");
  HeightE = edit(TabSheet1, 70, 76);
  label(TabSheet1, 8, 108, "Orientation");
  PortraitRB = Make<TRadioButton>(this, TabSheet1, 20, 126, 100, 18, "Portrait");
  LandscapeRB = Make<TRadioButton>(this, TabSheet1, 20, 146, 100, 18, "Paysage");
  label(TabSheet1, 8, 176, "Marges");
  label(TabSheet1, 8, 194, "Gauche");
  MarginLeftE = edit(TabSheet1, 60, 194);
  label(TabSheet1, 168, 194, "Haut");
  MarginTopE = edit(TabSheet1, 205, 194, false);
  label(TabSheet1, 8, 220, "Droite");
  MarginRightE = edit(TabSheet1, 60, 220);
  label(TabSheet1, 168, 220, "Bas");
  MarginBottomE = edit(TabSheet1, 205, 220, false);
  label(TabSheet1, 8, 252, "Bacs");
  label(TabSheet1, 8, 272, "Première page");
  Tray1CB = Make<TComboBox>(this, TabSheet1, 110, 272, 160, 21);
  Tray1CB->SetStyle(csDropDownList);
  label(TabSheet1, 8, 298, "Autres pages");
  Tray2CB = Make<TComboBox>(this, TabSheet1, 110, 298, 160, 21);
  Tray2CB->SetStyle(csDropDownList);
  // "Autres options": columns and the rest.
  label(TabSheet3, 8, 4, "Colonnes");
  label(TabSheet3, 8, 24, "Nombre");
  ColumnsNumberE = Make<TEdit>(this, TabSheet3, 80, 24, 40, 21);
  ColumnsNumberE->SetReadOnly(true);
  ColumnsNumberE->SetText("0");
  ColumnsUpB = Make<TButton>(this, TabSheet3, 122, 24, 18, 11, "+");
  ColumnsDownB = Make<TButton>(this, TabSheet3, 122, 35, 18, 10, "-");
  label(TabSheet3, 8, 50, "Largeur");
  ColumnWidthE = edit(TabSheet3, 80, 50);
  label(TabSheet3, 8, 76, "Positions");
  ColumnPositionsM = Make<TMemo>(this, TabSheet3, 80, 76, 190, 70);
  label(TabSheet3, 8, 156, "Autre");
  PrintOnPrevCB = Make<TCheckBox>(this, TabSheet3, 8, 176, 260, 18, "Imprimer sur la page précédente");
  MirrorMarginsCB = Make<TCheckBox>(this, TabSheet3, 8, 198, 260, 18, "Marges en miroir");
  EndlessHeightCB = Make<TCheckBox>(this, TabSheet3, 8, 220, 260, 18, "Hauteur de page illimitée");
  label(TabSheet3, 8, 246, "Recto verso");
  DuplexCB = Make<TComboBox>(this, TabSheet3, 110, 246, 160, 21);
  DuplexCB->SetStyle(csDropDownList);
  for (const char* d : {"Par défaut", "Vertical", "Horizontal", "Simple"}) DuplexCB->Items().Add(d);

  SizeCB->OnChange = [this](TObject*) { SizeCBClick(); };
  for (TRadioButton* r : {PortraitRB, LandscapeRB}) r->OnClick = [this](TObject*) { SizeCBClick(); };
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
  FUpdating = false;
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
