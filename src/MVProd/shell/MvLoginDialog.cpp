// The login dialog of the desktop client, built in code.
#include "MVProd/shell/MvLoginDialog.h"

#include <memory>

#include "TavVcl/server/KwLogin2.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

class TMvLoginDialog : public ILoginDialog {
public:
  bool Execute(const std::string& Caption, const std::string& Error, std::string& Project, std::string& User,
               std::string& Password) override {
    std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
    form->SetCaption(Caption.empty() ? std::string("Connexion") : Caption);
    form->SetBorderStyle(bsDialog);
    form->SetPosition(poScreenCenter);
    form->SetClientSize(340, 180);
    auto label = [&form](const std::string& Text, int Top) {
      auto* l = new TLabel(form.get());
      l->SetParent(form.get());
      l->SetBounds(12, Top + 3, 100, 20);
      l->SetCaption(Text);
    };
    auto edit = [&form](const std::string& Text, int Top) {
      auto* e = new TEdit(form.get());
      e->SetParent(form.get());
      e->SetBounds(120, Top, 206, 24);
      e->SetText(Text);
      return e;
    };
    auto* error = new TLabel(form.get());
    error->SetParent(form.get());
    error->SetBounds(12, 8, 316, 20);
    error->SetCaption(Error);
    label("Projet", 34);
    TEdit* project = edit(Project, 34);
    label("Utilisateur", 66);
    TEdit* user = edit(User, 66);
    label("Mot de passe", 98);
    TEdit* password = edit("", 98);
    password->SetPasswordChar(U'•');
    auto* ok = new TButton(form.get());
    ok->SetParent(form.get());
    ok->SetBounds(166, 142, 75, 25);
    ok->SetCaption("OK");
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = new TButton(form.get());
    cancel->SetParent(form.get());
    cancel->SetBounds(251, 142, 75, 25);
    cancel->SetCaption("Annuler");
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    if (form->ShowModal() != mrOk) return false;
    Project = project->Text();
    User = user->Text();
    Password = password->Text();
    return true;
  }
};

}  // namespace

ILoginDialog* MvLoginDialog() {
  static TMvLoginDialog dialog;
  return &dialog;
}
