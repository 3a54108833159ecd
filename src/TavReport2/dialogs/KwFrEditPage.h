// The page settings dialog TPageEditorForm ("Mise en page"): paper,
// orientation, margins, trays, columns and print options of the
// designer's active report page, shown in the designer's unit, written on
// OK into that page and into the page of every subreport placed on it.
// Papers and trays are those of a printer (the report library's current
// one); its first paper is the custom size (256), typed sizes select it.
// The form description is TPageEditorForm.txt beside this unit.
#pragma once

#include <functional>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TFastReportDsgn;
class TImage;
class TLabel;
class TMemo;
class TPageControl;
class TRadioButton;
class TTabSheet;
class TfrxPrinter;
class TfrxReportPage;

class TPageEditorForm : public TForm {
  TAV_PERSISTENT(TPageEditorForm)
public:
  TPageEditorForm(TFastReportDsgn* Designer, TfrxPrinter& Printer);
  ~TPageEditorForm() override;

  TButton *OKB, *CancelB;
  TPageControl* PageControl1;
  TTabSheet *TabSheet1, *TabSheet3;
  TComboBox* SizeCB;
  TEdit *WidthE, *HeightE;
  TRadioButton *PortraitRB, *LandscapeRB;
  // An upright and a lying page; the one of the checked orientation shows.
  TImage *PortraitImg, *LandscapeImg;
  TEdit *MarginLeftE, *MarginTopE, *MarginRightE, *MarginBottomE;
  TComboBox *Tray1CB, *Tray2CB;
  TEdit* ColumnsNumberE;
  TButton *ColumnsUpB, *ColumnsDownB;
  TEdit* ColumnWidthE;
  TMemo* ColumnPositionsM;
  TCheckBox *PrintOnPrevCB, *MirrorMarginsCB, *EndlessHeightCB;
  TComboBox* DuplexCB;
  // The unit after each length.
  TLabel *LbWidthUnit, *LbHeightUnit, *LbMarginLeftUnit, *LbMarginRightUnit, *LbColumnWidthUnit;

  // Fills the controls from the designer's active page.
  void FormShow();
  // A paper or an orientation chosen: the printer's sizes of that paper.
  void SizeCBClick();
  // The picture of the checked orientation shown.
  void ShowOrientation();
  // A width or height typed: the first paper (the custom size).
  void WidthEChange();
  // The column count changed: equal columns across the printable width.
  void UpDown1Click();
  int Columns() const;
  void SetColumns(int Value);
  // Writes the controls into Page.
  void ApplyToPage(TfrxReportPage& Page);
  // Shows the dialog; on OK the page and its subreports' pages get the
  // settings and the answer is true.
  bool Execute();
  // The modal run (ShowModal unless a test answers).
  std::function<TModalResult()> RunModal;

private:
  double Mm(const TEdit* Edit, bool Horizontal) const;
  std::string Units(double Millimetres, bool Horizontal) const;
  TFastReportDsgn* FDesigner;
  TfrxPrinter& FPrinter;
  bool FUpdating = false;
};
