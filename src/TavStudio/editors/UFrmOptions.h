// The form options panel (TFFrmOpt) of a form editor: a form never shown by
// itself whose scroll box moves into the options palette while its editor
// is active. It holds the design-time options of the edited form: show the
// data, show the tab order, the filter and order of the first data set
// without master ("Appliquer"), the form's size among three standard sizes,
// the form object's description and a print of the form's image.
#pragma once

#include <functional>

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TComboBox;
class TEdit;
class TFFrm;
class TKwDesigner;
class TLabel;
class TPanel;
class TPrinter;
class TScrollBox;

class TFFrmOpt : public TForm {
  TAV_PERSISTENT(TFFrmOpt)
public:
  TScrollBox* ScrollBox1;
  TPanel* KwPanel1;
  TCheckBox* CbShowData;
  TCheckBox* KwCheckBox2;
  TEdit* EdWhere;
  TEdit* EdOrder;
  TButton* KwButton5;
  TComboBox* ComboBox1;
  TEdit* EdHint;
  TButton* KwButton1;
  TPanel* KwPanel2;

  explicit TFFrmOpt(TComponent* AOwner);

  TKwDesigner* Designer = nullptr;
  // The editor, reached through the designer.
  TFFrm* Editor() const;

  void CbShowDataChange(TObject* Sender);
  void KwCheckBox2Change(TObject* Sender);
  void KwButton5Click(TObject* Sender);
  void KwButton1Click(TObject* Sender);
  void EdHintChange(TObject* Sender);
  void ComboBox1Change(TObject* Sender);
  // The size of a standard size item (0: 480 x 360, 1: 640 x 480, else
  // 800 x 600).
  static TPoint StandardSize(int Index);
  // Prints the design form's image on Printer (the page filled at the
  // image's aspect).
  void PrintForm(TPrinter& Printer);
};

// The printer the "Print" button uses (empty: the system's default
// printer); tests print to a file.
extern std::function<void(TFFrmOpt& Panel)> FrmOptPrint;
