// The studio's login dialog over its form description.
#include "TavStudio/main/UStudioLogin.h"

#include <memory>

#include "TavVcl/server/KwLogin2.h"
#include "platform/gui/StdCtrls.h"

namespace {

const bool kLoginClasses = [] {
  RegisterClasses({&TLabel::StaticClass(), &TEdit::StaticClass(), &TButton::StaticClass()});
  return true;
}();

class TStudioLoginDialog : public ILoginDialog {
public:
  bool Execute(const std::string& Caption, const std::string& Error, std::string& Project, std::string& User,
               std::string& Password) override {
    std::unique_ptr<TFStudioLogin> form(new TFStudioLogin(nullptr));
    if (!Caption.empty()) form->SetCaption(Caption);
    form->LabError->SetCaption(Error);
    form->EdtProject->SetText(Project);
    form->EdtUser->SetText(User);
    form->SetDesignedActiveControl(Project.empty() ? form->EdtProject : User.empty() ? form->EdtUser
                                                                                   : form->EdtPassword);
    if (form->ShowModal() != mrOk) return false;
    Project = form->EdtProject->Text();
    User = form->EdtUser->Text();
    Password = form->EdtPassword->Text();
    return true;
  }
};

}  // namespace

TAV_DEFINE_COMPONENT(TFStudioLogin, TForm, m) {
  m.Field("LabError", &TFStudioLogin::LabError);
  m.Field("LabProject", &TFStudioLogin::LabProject);
  m.Field("EdtProject", &TFStudioLogin::EdtProject);
  m.Field("LabUser", &TFStudioLogin::LabUser);
  m.Field("EdtUser", &TFStudioLogin::EdtUser);
  m.Field("LabPassword", &TFStudioLogin::LabPassword);
  m.Field("EdtPassword", &TFStudioLogin::EdtPassword);
  m.Field("BtnOk", &TFStudioLogin::BtnOk);
  m.Field("BtnCancel", &TFStudioLogin::BtnCancel);
  m.Method("BtnOkClick", &TFStudioLogin::BtnOkClick);
  m.Method("BtnCancelClick", &TFStudioLogin::BtnCancelClick);
  m.Method("FormKeyDown", &TFStudioLogin::FormKeyDown);
}

TFStudioLogin::TFStudioLogin(TComponent* AOwner) : TForm(AOwner) {
  (void)kLoginClasses;
  EdtPassword->SetPasswordChar(U'•');
}

void TFStudioLogin::BtnOkClick(TObject*) { SetModalResult(mrOk); }

void TFStudioLogin::BtnCancelClick(TObject*) { SetModalResult(mrCancel); }

void TFStudioLogin::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) SetModalResult(mrOk);
  else if (Key == VK_ESCAPE) SetModalResult(mrCancel);
}

ILoginDialog* StudioLoginDialog() {
  static TStudioLoginDialog dialog;
  return &dialog;
}
