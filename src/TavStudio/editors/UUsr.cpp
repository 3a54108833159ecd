// The user editor.
#include "TavStudio/editors/UUsr.h"

#include "TavStudio/editors/UEditorCodecs.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {
const bool kUsrClasses = [] {
  RegisterClasses({&TKwPrefixEdit::StaticClass(), &TKwEdit::StaticClass(), &TCheckBox::StaticClass(),
                   &TStringGrid::StaticClass()});
  return true;
}();

struct TUsrRegistrar {
  TUsrRegistrar() { StudioServices().EditUser = [](bool New) { EditUser(New); }; }
} UsrRegistrar;
}  // namespace

TAV_DEFINE_COMPONENT(TFUsr, TFDicoEditor, m) {
  m.Field("EdName", &TFUsr::EdName);
  m.Field("EdHint", &TFUsr::EdHint);
  m.Field("EdLogName", &TFUsr::EdLogName);
  m.Field("EdLogPass", &TFUsr::EdLogPass);
  m.Field("CbAdmin", &TFUsr::CbAdmin);
  m.Field("Sg", &TFUsr::Sg);
  m.Method("SgSetEditText", &TFUsr::SgSetEditText);
}

TFUsr::TFUsr(TComponent* AOwner) : TFDicoEditor(AOwner) {
  (void)kUsrClasses;
  CycleCreated(dcUser);
  SetToolWindow(true);
  ResizeClientTo(507, 489);
}

void TFUsr::FillControls() {
  EdName->SetFullText(WorkCopy->Name());
  EdHint->SetText(WorkCopy->Hint());
  EdLogName->SetText(WorkCopy->GetString(2));
  // Never the stored password (the server sends none): empty keeps it.
  EdLogPass->SetText(std::string());
  CbAdmin->SetChecked(WorkCopy->GetBoolean(4));
  TKwAppObject* app = Dico->GetCurrentApp();
  if (!app) MsgAbort("AppItem non trouvé");
  CheckError(app->Read());
  const TUserFields fields = DecodeUserFields(app->GetString(16));
  const std::vector<std::string> values = UserFieldValues(WorkCopy->GetString(7), fields);
  FieldIds.clear();
  if (fields.Fields.empty()) {
    Sg->SetVisible(false);
    return;
  }
  Sg->SetVisible(true);
  Sg->SetRowCount(static_cast<int>(fields.Fields.size()));
  for (size_t i = 0; i < fields.Fields.size(); ++i) {
    Sg->SetCells(0, static_cast<int>(i), fields.Fields[i].Name);
    Sg->SetCells(1, static_cast<int>(i), values[i]);
    FieldIds.push_back(fields.Fields[i].Id);
  }
}

void TFUsr::SgSetEditText(TObject*, int, int, const std::string&) { MarkModified(); }

void TFUsr::SaveFieldValues() {
  // The field names come from the application, not from column 0.
  TKwAppObject* app = Dico->GetCurrentApp();
  const TUserFields declared = app ? DecodeUserFields(app->GetString(16)) : TUserFields{};
  TUserFields fields;
  std::vector<std::string> values;
  for (size_t r = 0; r < FieldIds.size(); ++r)
    for (const TUserField& f : declared.Fields)
      if (f.Id == FieldIds[r]) {
        fields.Fields.push_back(f);
        values.push_back(Sg->Cells(1, static_cast<int>(r)));
      }
  WorkCopy->SetString(7, EncodeUserFieldValues(fields, values));
}

void TFUsr::SaveControls() {
  WorkCopy->SetName(EdName->FullText());
  WorkCopy->SetHint(EdHint->Text());
  WorkCopy->SetString(2, Trim(EdLogName->Text()));
  WorkCopy->SetString(3, Trim(EdLogPass->Text()));
  WorkCopy->SetBoolean(4, CbAdmin->Checked());
  SaveFieldValues();
}

std::string TFUsr::CancelQuestion(bool New) const {
  return New ? "Abandonner la création de l'utilisateur ?" : "Annuler toutes les modifications apportées à l'utilisateur ?";
}

void TFUsr::OpenAnother() { EditUser(false); }

TFUsr* EditUser(bool New) { return OpenDicoEditor<TFUsr>(New, dcUser); }
