// The code editor's find and replace dialog.
#include "TavStudio/editors/UCodFind.h"

#include "platform/gui/StdCtrls.h"

namespace {
const bool kCodFindClasses = [] {
  RegisterClasses({&TLabel::StaticClass(), &TEdit::StaticClass(), &TCheckBox::StaticClass(),
                   &TRadioButton::StaticClass(), &TButton::StaticClass()});
  return true;
}();
}  // namespace

bool (*CodFindHook)(bool Replace, TCodFindRequest& Request) = nullptr;

TAV_DEFINE_ABSTRACT(TFCodFind, TForm, m) {
  m.Field("LabText", &TFCodFind::LabText);
  m.Field("EdText", &TFCodFind::EdText);
  m.Field("LabBy", &TFCodFind::LabBy);
  m.Field("EdBy", &TFCodFind::EdBy);
  m.Field("CbWholeWord", &TFCodFind::CbWholeWord);
  m.Field("CbMatchCase", &TFCodFind::CbMatchCase);
  m.Field("RbProcedure", &TFCodFind::RbProcedure);
  m.Field("RbSelection", &TFCodFind::RbSelection);
  m.Field("RbAll", &TFCodFind::RbAll);
  m.Field("BtnAction", &TFCodFind::BtnAction);
  m.Field("BtnCancel", &TFCodFind::BtnCancel);
  m.Method("EdTextChange", &TFCodFind::EdTextChange);
}

TFCodFind::TFCodFind(TComponent* AOwner) : TForm(AOwner) { (void)kCodFindClasses; }

void TFCodFind::Prepare(bool Replace, const TCodFindRequest& R) {
  SetCaption(Replace ? "Remplacer ..." : "Rechercher ...");
  BtnAction->SetCaption(Replace ? "Remplacer" : "Rechercher");
  LabBy->SetVisible(Replace);
  EdBy->SetVisible(Replace);
  RbSelection->SetVisible(Replace);
  EdText->SetText(R.Text);
  EdBy->SetText(R.By);
  CbWholeWord->SetChecked(R.WholeWord);
  CbMatchCase->SetChecked(R.MatchCase);
  (R.Scope == fsAllProcedures ? RbAll : R.Scope == fsSelection && Replace ? RbSelection : RbProcedure)
      ->SetChecked(true);
  EdTextChange(EdText);
}

TCodFindRequest TFCodFind::Request() const {
  TCodFindRequest r;
  r.Text = EdText->GetText();
  r.By = EdBy->GetText();
  r.WholeWord = CbWholeWord->Checked();
  r.MatchCase = CbMatchCase->Checked();
  r.Scope = RbAll->Checked() ? fsAllProcedures : RbSelection->Checked() ? fsSelection : fsProcedure;
  return r;
}

void TFCodFind::EdTextChange(TObject*) { BtnAction->SetEnabled(!EdText->GetText().empty()); }

bool AskCodFind(bool Replace, TCodFindRequest& Request) {
  if (CodFindHook) return CodFindHook(Replace, Request);
  TFCodFind dialog(nullptr);
  dialog.Prepare(Replace, Request);
  if (dialog.ShowModal() != mrOk) return false;
  Request = dialog.Request();
  return !Request.Text.empty();
}
