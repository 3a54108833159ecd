// The formula assistant "Assistant formule" (FRMassistfml): the formula in
// readable form in a memo, a tree of what it may refer to, the functions
// of the formula language and operator buttons, each inserted at the
// caret. Keys: TxtFml (the text), MdcID (the model), RsgID (the item the
// formula belongs to: a multiple item is offered only to its own
// formulas), sFrom ("MTP" time line, "MDA" component, "MDV" variable,
// "RUB" rubric, "MDC" model, "APCALC" after-calculation formula), PstID
// (the time line's post), sPopID (a production pole) and RgMdv (the
// variable's rank: only the variables below it are offered). Without a
// model the tree offers "Chiffrage" alone. On "Valider" (modal result 1)
// the caller takes GetTranslatedFormula, the stored form.
#pragma once

#include <memory>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwPanel;
class TListBox;
class TMemo;
class TStringList;
class TTreeView;

class TFRMassistfml : public TKwBaseForm {
  TAV_PERSISTENT(TFRMassistfml)
public:
  explicit TFRMassistfml(TComponent* AOwner);
  ~TFRMassistfml() override;

  TKwPanel *PANform = nullptr, *PANcollst = nullptr, *PANlstfunc = nullptr, *PANoper = nullptr;
  TButton *BTNp = nullptr, *BTNm = nullptr, *BTNf = nullptr, *BTNd = nullptr, *BTNpo = nullptr, *BTNpf = nullptr;
  TButton *BTNvalid = nullptr, *BTNannul = nullptr, *BTNverif = nullptr;

  void FRMassistfmlCreate(TObject* Sender);
  void FRMassistfmlDataInit(TObject* Sender);
  void FRMassistfmlShow(TObject* Sender);
  void FRMassistfmlDestroy(TObject* Sender);
  void BTNpClick(TObject* Sender);
  void BTNmClick(TObject* Sender);
  void BTNfClick(TObject* Sender);
  void BTNdClick(TObject* Sender);
  void BTNpoClick(TObject* Sender);
  void BTNpfClick(TObject* Sender);

  // The tree's and the list's double-clicks: the selected leaf's name or
  // function inserted at the caret; a group inserts nothing.
  void InsertReference();
  void InsertFunction();

  void SetFormula(const std::string& Text);
  // The memo's text with each name of the tree replaced by its reference.
  std::string GetTranslatedFormula() const;
  std::string GetFormula() const;

  TMemo* MemFml = nullptr;
  TTreeView* Tree = nullptr;
  TListBox* lbFunc = nullptr;
  // "[group.leaf]=reference", one line per leaf of the tree.
  const TStringList& References() const { return *FReferences; }

private:
  void Insert(const std::string& Text);
  void BuildTree();
  std::unique_ptr<TStringList> FReferences, FSpare;
  bool FSaved = false;
};

// The functions the assistant offers, in its order.
extern const char* const kAssistantFunctions[24];
