// The action editor.
#include "TavStudio/editors/UAct.h"

#include "TavStudio/editors/USelObj.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwSynEdit.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"

namespace {
const bool kActClasses = [] {
  RegisterClasses({&TKwPrefixEdit::StaticClass(), &TKwEdit::StaticClass(), &TCheckBox::StaticClass(),
                   &TKwSpeedButton::StaticClass(), &TPanel::StaticClass(), &TKwSynEdit::StaticClass()});
  return true;
}();

struct TActRegistrar {
  TActRegistrar() { StudioServices().EditAction = [](bool New) { EditAction(New); }; }
} ActRegistrar;
}  // namespace

TAV_DEFINE_COMPONENT(TFAct, TFDicoEditor, m) {
  m.Field("EdName", &TFAct::EdName);
  m.Field("EdCaption", &TFAct::EdCaption);
  m.Field("EdHint", &TFAct::EdHint);
  m.Field("CbVisible", &TFAct::CbVisible);
  m.Field("CbEnabled", &TFAct::CbEnabled);
  m.Field("EdBitmap", &TFAct::EdBitmap);
  m.Field("KwSpeedButton1", &TFAct::KwSpeedButton1);
  m.Field("PanCode", &TFAct::PanCode);
  m.Field("SeCode", &TFAct::SeCode);
  m.Method("KwSpeedButton1Click", &TFAct::KwSpeedButton1Click);
}

TFAct::TFAct(TComponent* AOwner) : TFDicoEditor(AOwner) {
  (void)kActClasses;
  CycleCreated(dcAction);
  SetToolWindow(true);
  ResizeClientTo(507, 489);
  // The code editor has no change event: a key typed in it is a change.
  SeCode->OnKeyPress = [this](TObject*, char32_t&) { MarkModified(); };
}

void TFAct::SetDefaults() {
  WorkCopy->SetBoolean(5, true);
  WorkCopy->SetBoolean(6, true);
  WorkCopy->SetString(3, "{\r\n}");
}

void TFAct::FillControls() {
  EdName->SetFullText(WorkCopy->Name());
  EdCaption->SetText(WorkCopy->GetString(2));
  EdHint->SetText(WorkCopy->Hint());
  CbEnabled->SetChecked(WorkCopy->GetBoolean(5));
  CbVisible->SetChecked(WorkCopy->GetBoolean(6));
  EdBitmap->SetFullText(WorkCopy->GetString(1));
  SeCode->SetTextBuf(WorkCopy->GetString(3));
}

void TFAct::SaveControls() {
  WorkCopy->SetName(EdName->FullText());
  WorkCopy->SetString(2, EdCaption->Text());
  WorkCopy->SetHint(EdHint->Text());
  WorkCopy->SetBoolean(5, CbEnabled->Checked());
  WorkCopy->SetBoolean(6, CbVisible->Checked());
  // The bare prefix stands for no image; an action that held it as it
  // stands keeps it.
  const std::string image = EdBitmap->FullText();
  if (image != EdBitmap->Prefix() || WorkCopy->GetString(1) != image)
    WorkCopy->SetString(1, image == EdBitmap->Prefix() ? std::string() : image);
  // The editor's lines end in LF; the dictionary keeps CR LF.
  std::string code;
  for (char c : SeCode->GetText()) {
    if (c == '\n') code += '\r';
    if (c != '\r') code += c;
  }
  WorkCopy->SetString(3, code);
}

std::string TFAct::CancelQuestion(bool New) const {
  return New ? "Abandonner la création de l'action ?" : "Annuler toutes les modifications apportées à l'action ?";
}

void TFAct::OpenAnother() { EditAction(false); }

void TFAct::KwSpeedButton1Click(TObject*) {
  if (SelectIntoEdit(dcImage, EdBitmap)) MarkModified();
}

TFAct* EditAction(bool New) { return OpenDicoEditor<TFAct>(New, dcAction); }
