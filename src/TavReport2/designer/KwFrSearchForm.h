// The designer's search dialog ("Rechercher", or "Remplacer" with the
// replacement row): the text to find, its replacement, case sensitivity
// and whether the script is searched from its top. Its form description is
// TFrSearchForm.txt beside this unit.
#pragma once

#include "platform/gui/Forms.h"

class TButton;
class TCheckBox;
class TEdit;
class TLabel;
struct TFrSearchRequest;

class TFrSearchForm : public TForm {
  TAV_PERSISTENT(TFrSearchForm)
public:
  explicit TFrSearchForm(TComponent* AOwner = nullptr);
  ~TFrSearchForm() override;

  TLabel *LbFind, *LbReplace;
  TEdit *EdFind, *EdReplace;
  TCheckBox *CbMatchCase, *CbFromTop;
  TButton *BtOk, *BtCancel;

  // Shows Request: the caption and the replacement row by its kind (the
  // rows below move up without it), the texts and the two options.
  void Prepare(const TFrSearchRequest& Request);
  // What the user entered, into Request (its kind unchanged).
  void Read(TFrSearchRequest& Request) const;
};
