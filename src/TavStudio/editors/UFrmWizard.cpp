#include "TavStudio/editors/UFrmWizard.h"

#include "TavStudio/editors/UFrm.h"
#include "TavStudio/editors/USelObj.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

std::function<TModalResult(TFAss& Wizard)> WizardShowModal;

namespace {

const bool kWizardClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TButton::StaticClass(), &TSpeedButton::StaticClass(),
                   &TKwSpeedButton::StaticClass(), &TKwEdit::StaticClass(), &TKwPrefixEdit::StaticClass()});
  return true;
}();

// The form wizard's sizes by button: width, height, automatic.
struct TSize {
  int Width, Height;
  bool Auto;
};
constexpr TSize kSizes[] = {{480, 360, false}, {640, 480, false}, {800, 600, false}, {480, 360, true}};

bool RunWizard(TFAss& Wizard, TNewFormInfo& Settings, bool (*Fill)(TFAss&, TNewFormInfo&)) {
  const TModalResult r = WizardShowModal ? WizardShowModal(Wizard) : Wizard.ShowModal();
  if (r != mrOk) return false;
  return Fill(Wizard, Settings);
}

void FillCommon(TFAss& W, TNewFormInfo& S, const char* Prefix) {
  S.Name = Prefix + AllTrim(W.EdName->Text());
  S.Caption = W.EdTitle->Text();
  S.MainTable = nullptr;
  const std::string table = AllTrim(W.EdTable->Text());
  if (!table.empty() && W.Dico)
    S.MainTable = dynamic_cast<TKwTblObject*>(W.Dico->ItemByName(W.EdTable->FullText(), dcTable));
}

}  // namespace

// ---- the shared wizard --------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFAss, TForm, m) {
  m.Field("PanPage0", &TFAss::PanPage0);
  m.Field("PanPage1", &TFAss::PanPage1);
  m.Field("SbSize1", &TFAss::SbSize1);
  m.Field("SbSize2", &TFAss::SbSize2);
  m.Field("SbSize3", &TFAss::SbSize3);
  m.Field("SbSize4", &TFAss::SbSize4);
  m.Field("SbSize5", &TFAss::SbSize5);
  m.Field("SbSize6", &TFAss::SbSize6);
  m.Field("SbSize7", &TFAss::SbSize7);
  m.Field("SbSize8", &TFAss::SbSize8);
  m.Field("EdName", &TFAss::EdName);
  m.Field("EdTitle", &TFAss::EdTitle);
  m.Field("EdTable", &TFAss::EdTable);
  m.Field("SpeedButton9", &TFAss::SpeedButton9);
  m.Field("BtPrev", &TFAss::BtPrev);
  m.Field("BtNext", &TFAss::BtNext);
  m.Field("BtCreate", &TFAss::BtCreate);
  m.Field("BtCancel", &TFAss::BtCancel);
}

TAV_DEFINE_COMPONENT(TDfmAss, TFAss, m) { (void)m; }
TAV_DEFINE_COMPONENT(TBroAss, TFAss, m) { (void)m; }

TFAss::TFAss(TComponent* AOwner) : TForm(AOwner) {
  (void)kWizardClasses;
  Dico = FrmEditorDico;
  BtPrev->OnClick = [this](TObject* S) { BtPrevClick(S); };
  BtNext->OnClick = [this](TObject* S) { BtNextClick(S); };
  BtCreate->OnClick = [this](TObject* S) { BtCreateClick(S); };
  BtCancel->OnClick = [this](TObject*) { SetModalResult(mrCancel); };
  SpeedButton9->OnClick = [this](TObject* S) { SpeedButton9Click(S); };
  // The main table is chosen, never typed: a character typed into its edit
  // or a double click on it opens the table chooser.
  EdTable->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key < U' ') return;
    Key = 0;
    SpeedButton9Click(EdTable);
  };
  EdTable->OnDblClick = [this](TObject*) { SpeedButton9Click(EdTable); };
  FormCreate(this);
}

TSpeedButton* TFAss::SizeButton(int Index) const {
  TSpeedButton* const b[] = {SbSize1, SbSize2, SbSize3, SbSize4, SbSize5, SbSize6, SbSize7, SbSize8};
  return Index >= 0 && Index < 8 ? b[Index] : nullptr;
}

int TFAss::PressedSize() const {
  for (int i = 0; i < 8; ++i)
    if (SizeButton(i)->Down()) return i;
  return -1;
}

void TFAss::FormCreate(TObject*) { SetPageIndex(0); }

void TFAss::SetPageIndex(int Value) {
  FPage = std::clamp(Value, 0, kPageCount - 1);
  PanPage0->SetVisible(FPage == 0);
  PanPage1->SetVisible(FPage == 1);
  Notebook1PageChanged(this);
}

void TFAss::Notebook1PageChanged(TObject*) {
  BtPrev->SetEnabled(FPage >= 1);
  BtNext->SetEnabled(FPage + 1 < kPageCount);
  BtCreate->SetVisible(!BtNext->Enabled());
  if (FPage == 1 && EdTable->CanFocus()) EdTable->SetFocus();
}

void TFAss::CheckPage() {
  if (FPage != 1) return;
  if (AllTrim(EdName->Text()).empty()) Error(180);
  if (Dico && Dico->ItemByName(EdName->Prefix() + AllTrim(EdName->Text()))) Error(131);
}

void TFAss::BtPrevClick(TObject*) {
  if (FPage > 0) SetPageIndex(FPage - 1);
}

void TFAss::BtNextClick(TObject*) {
  CheckPage();
  if (FPage + 1 < kPageCount) SetPageIndex(FPage + 1);
}

void TFAss::BtCreateClick(TObject*) {
  CheckPage();
  SetModalResult(mrOk);
}

void TFAss::SpeedButton9Click(TObject*) {
  const bool follows = EdName->Text() == EdTable->Text();
  if (!SelectIntoEdit(dcTable, EdTable)) return;
  if (follows) EdName->SetText(EdTable->Text());
  if (TKwDicoObject* t = Dico ? Dico->ItemByName(EdTable->FullText(), dcTable) : nullptr) EdTitle->SetText(t->Hint());
}

// ---- the two wizards -------------------------------------------------------------------------

TDfmAss::TDfmAss(TComponent* AOwner) : TFAss(AOwner) {
  const char* const captions[] = {"480 x 360", "640 x 480", "800 x 600", "Auto 480 x 360"};
  for (int i = 0; i < 8; ++i) {
    SizeButton(i)->SetVisible(i < 4);
    if (i < 4) SizeButton(i)->SetCaption(captions[i]);
  }
  SbSize1->SetDown(true);
  SetCaption("Nouvelle fiche");
  EdName->SetCaption("Nom de la fiche :");
  EdName->SetPrefix("FRM");
}

TBroAss::TBroAss(TComponent* AOwner) : TFAss(AOwner) {
  for (int i = 0; i < 8; ++i) SizeButton(i)->SetVisible(i == 0);
  SbSize1->SetCaption("Browse standard");
  SbSize1->SetDown(true);
  SetCaption("Nouveau browse");
  EdName->SetCaption("Nom du browse :");
  EdName->SetPrefix("BRO");
}

bool FormWizardSettings(TFAss& W, TNewFormInfo& S) {
  FillCommon(W, S, "FRM");
  const int pressed = W.PressedSize();
  const TSize size = pressed >= 0 && pressed < 4 ? kSizes[pressed] : TSize{800, 600, false};
  S.Width = size.Width;
  S.Height = size.Height;
  if (!size.Auto) return true;
  S.AutoFields = true;
  if (!S.MainTable) {
    MsgError("Pour les fiches automatique,\rla table principale est obligatoire !");
    return false;
  }
  CheckError(S.MainTable->Read());
  if (S.MainTable->GetColCount() > kAutoLayoutMaxColumns) {
    MsgError("Trop de champ dans la table,\rmaximum 8 !");
    return false;
  }
  return true;
}

bool BrowseWizardSettings(TFAss& W, TNewFormInfo& S) {
  FillCommon(W, S, "BRO");
  S.Width = 800;
  S.Height = 600;
  return true;
}

bool RunFormWizard(TNewFormInfo& Settings) {
  TDfmAss w(nullptr);
  return RunWizard(w, Settings, &FormWizardSettings);
}

bool RunBrowseWizard(TNewFormInfo& Settings) {
  TBroAss w(nullptr);
  return RunWizard(w, Settings, &BrowseWizardSettings);
}
