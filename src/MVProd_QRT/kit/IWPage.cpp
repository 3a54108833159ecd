// Page objects: their controls, owned pages, show and hide.
#include "IWPage.h"

#include <stdexcept>

#include "IWSession.h"

namespace qrt {

TIWAppForm::TIWAppForm(TIWSession& Session, std::string Name) : FSession(Session), FName(std::move(Name)) {}

TIWAppForm::~TIWAppForm() { FSession.HidePage(this); }

void TIWAppForm::Show() { FSession.ShowPage(this); }
void TIWAppForm::Hide() { FSession.HidePage(this); }
void TIWAppForm::ShowMessage(const std::string& Text) { FSession.AddMessage(TIWMessageStyle::Alert, Text); }
void TIWAppForm::ShowFrameMessage(const std::string& Text) { FSession.AddMessage(TIWMessageStyle::Frame, Text); }
void TIWAppForm::SendFile(const std::string& FileName, std::string Bytes, const std::string& ContentType) {
  FSession.Offer(FileName, std::move(Bytes), ContentType);
}

TIWControl* TIWAppForm::FindControl(const std::string& Name) const {
  for (const auto& C : FControls)
    if (C->Name() == Name) return C.get();
  return nullptr;
}

TIWControl* TIWAppForm::Add(std::unique_ptr<TIWControl> Control) {
  if (FindControl(Control->Name())) throw std::logic_error(FName + " : deux contrôles " + Control->Name());
  FControls.push_back(std::move(Control));
  return FControls.back().get();
}

TIWLabel* TIWAppForm::AddLabel(const std::string& Name, const std::string& Caption) {
  auto* L = static_cast<TIWLabel*>(Add(std::make_unique<TIWLabel>(*this, Name)));
  L->SetText(Caption);
  return L;
}

TIWEdit* TIWAppForm::AddEdit(const std::string& Name) {
  return static_cast<TIWEdit*>(Add(std::make_unique<TIWEdit>(*this, Name)));
}

TIWButton* TIWAppForm::AddButton(const std::string& Name, const std::string& Caption) {
  auto* B = static_cast<TIWButton*>(Add(std::make_unique<TIWButton>(*this, Name)));
  B->SetText(Caption);
  return B;
}

TIWRadioButton* TIWAppForm::AddRadioButton(const std::string& Name, const std::string& Caption,
                                           const std::string& Group) {
  auto* R = static_cast<TIWRadioButton*>(Add(std::make_unique<TIWRadioButton>(*this, Name, Group)));
  R->SetText(Caption);
  return R;
}

TIWListBox* TIWAppForm::AddListBox(const std::string& Name) {
  return static_cast<TIWListBox*>(Add(std::make_unique<TIWListBox>(*this, Name)));
}

TIWComboBox* TIWAppForm::AddComboBox(const std::string& Name) {
  return static_cast<TIWComboBox*>(Add(std::make_unique<TIWComboBox>(*this, Name)));
}

TIWMemo* TIWAppForm::AddMemo(const std::string& Name) {
  return static_cast<TIWMemo*>(Add(std::make_unique<TIWMemo>(*this, Name)));
}

TIWTimer* TIWAppForm::AddTimer(const std::string& Name, int Interval, bool Enabled) {
  auto* T = static_cast<TIWTimer*>(Add(std::make_unique<TIWTimer>(*this, Name)));
  T->SetInterval(Interval);
  T->SetEnabled(Enabled);
  return T;
}

TIWLabel* TIWAppForm::AddHeading(const std::string& Name, const std::string& Caption, int FontSize) {
  TIWLabel* L = AddLabel(Name, Caption);
  L->Place(40, 24, 820, 56, FontSize);
  return L;
}

TIWButton* TIWAppForm::AddReturnButton(const std::string& Name, const std::string& Hint, TIWEvent OnClick) {
  TIWButton* B = AddButton(Name, "<<");
  B->SetHint(Hint);
  B->Place(880, 20, 100, 64, 18);
  B->OnClick = std::move(OnClick);
  return B;
}

TIWAppForm* TIWAppForm::OwnMade(const std::function<std::unique_ptr<TIWAppForm>()>& Make) {
  TIWSessionScope Scope(&FSession);
  return Own(Make());
}

TIWAppForm* TIWAppForm::Own(std::unique_ptr<TIWAppForm> Page) {
  FPages.push_back(std::move(Page));
  return FPages.back().get();
}

}  // namespace qrt
