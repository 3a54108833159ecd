// The OF operation-line picker, "Lignes d'OF" (FRMchoixligof): the lines
// of TBLligof with their OF, post and operator, the user's mark in the "S"
// column (their bit of OFL_SELUSR, MvOFNesting.h). At opening the user's
// marks are cleared and those of ListID set; a double click sets or clears
// the mark of the current line (in one statement) and, without SelMlt,
// closes the picker. The chosen lines are those that carry the user's bit.
#pragma once

#include <memory>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMchoixligof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMchoixligof)
 public:
  explicit TFRMchoixligof(TComponent* AOwner);
  ~TFRMchoixligof() override;

  TKwTable* TBLligof = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;

  void FRMchoixligofCreate(TObject* Sender);
  void FRMchoixligofDataInit(TObject* Sender);
  // The double click: the current line's mark toggled; without SelMlt the
  // picker closes with OK.
  void DBR1DblClick(TObject* Sender);
  bool Multiple() const { return FMultiple; }

 private:
  void ApplySearch();
  std::string FSearchExpr, FListId;
  bool FMultiple = false;
  std::unique_ptr<TBitmap> FCheck;  // "IMGcheck0"
};
