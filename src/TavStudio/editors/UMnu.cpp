// The menu editor.
#include "TavStudio/editors/UMnu.h"

#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"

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
  if (const int line = MenuLineIndentedWithBlanks(Memo1->Text()))
    MsgAbort(Format("Ligne %d : l'entrée est décalée par des espaces. Les sous-menus se décalent par des "
                    "tabulations (une par niveau) : décalée par des espaces, l'entrée serait un menu principal.",
                    {line}));
  WorkCopy->SetName(EdName->FullText());
  WorkCopy->SetHint(EdHint->Text());
  WorkCopy->SetString(1, Memo1->Text());
}

std::string TFMnu::CancelQuestion(bool New) const {
  return New ? "Abandonner la création du menu ?" : "Annuler toutes les modifications apportées au menu ?";
}

void TFMnu::OpenAnother() { EditMenu(false); }

TFMnu* EditMenu(bool New) { return OpenDicoEditor<TFMnu>(New, dcMenu); }

int MenuLineIndentedWithBlanks(const std::string& Text) {
  int number = 0;
  for (size_t pos = 0; pos <= Text.size();) {
    size_t end = Text.find('\n', pos);
    if (end == std::string::npos) end = Text.size();
    ++number;
    const std::string line = Text.substr(pos, end - pos);
    pos = end + 1;
    const size_t first = line.find_first_not_of("\t \r");
    if (first != std::string::npos && line.find(' ') < first) return number;
  }
  return 0;
}
