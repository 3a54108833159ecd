// The menu editor.
#include "TavStudio/editors/UMnu.h"

#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/StdCtrls.h"

namespace {
const bool kMnuClasses = [] {
  RegisterClasses({&TKwPrefixEdit::StaticClass(), &TKwEdit::StaticClass(), &TMemo::StaticClass()});
  return true;
}();

struct TMnuRegistrar {
  TMnuRegistrar() { StudioServices().EditMenu = [](bool New) { EditMenu(New); }; }
} MnuRegistrar;
}  // namespace

TAV_DEFINE_COMPONENT(TFMnu, TFDicoEditor, m) {
  m.Field("EdName", &TFMnu::EdName);
  m.Field("EdHint", &TFMnu::EdHint);
  m.Field("Memo1", &TFMnu::Memo1);
}

TFMnu::TFMnu(TComponent* AOwner) : TFDicoEditor(AOwner) {
  (void)kMnuClasses;
  CycleCreated(dcMenu);
  ResizeClientTo(507, 489);
}

void TFMnu::FillControls() {
  EdName->SetFullText(WorkCopy->Name());
  EdHint->SetText(WorkCopy->Hint());
  Memo1->SetText(WorkCopy->GetString(1));
}

void TFMnu::SaveControls() {
  WorkCopy->SetName(EdName->FullText());
  WorkCopy->SetHint(EdHint->Text());
  WorkCopy->SetString(1, Memo1->Text());
}

std::string TFMnu::CancelQuestion(bool New) const {
  return New ? "Abandonner la création du menu ?" : "Annuler toutes les modifications apportées au menu ?";
}

void TFMnu::OpenAnother() { EditMenu(false); }

TFMnu* EditMenu(bool New) { return OpenDicoEditor<TFMnu>(New, dcMenu); }
