// The database editor.
#include "TavStudio/editors/UDba.h"

#include "TavStudio/editors/UEditorCodecs.h"
#include "TavStudio/editors/USelObj.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {
const bool kDbaClasses = [] {
  RegisterClasses({&TKwPrefixEdit::StaticClass(), &TKwEdit::StaticClass(), &TComboBox::StaticClass(),
                   &TKwSpeedButton::StaticClass(), &TButton::StaticClass()});
  return true;
}();

struct TDbaRegistrar {
  TDbaRegistrar() { StudioServices().EditDatabase = [](bool New) { EditDatabase(New); }; }
} DbaRegistrar;

const char* const kEngines[] = {"MySql", "SqlServer"};
}  // namespace

TAV_DEFINE_COMPONENT(TFDba, TFDicoEditor, m) {
  m.Field("EdName", &TFDba::EdName);
  m.Field("EdHint", &TFDba::EdHint);
  m.Field("CbEngine", &TFDba::CbEngine);
  m.Field("EdHost", &TFDba::EdHost);
  m.Field("EdPort", &TFDba::EdPort);
  m.Field("CbSqlDriver", &TFDba::CbSqlDriver);
  m.Field("EdUser", &TFDba::EdUser);
  m.Field("EdPassword", &TFDba::EdPassword);
  m.Field("EdUserTable", &TFDba::EdUserTable);
  m.Field("KwSpeedButton1", &TFDba::KwSpeedButton1);
  m.Field("KwButton1", &TFDba::KwButton1);
  m.Method("DbaChange", &TFDba::DbaChange);
  m.Method("KwSpeedButton1Click", &TFDba::KwSpeedButton1Click);
  m.Method("KwButton1Click", &TFDba::KwButton1Click);
}

TFDba::TFDba(TComponent* AOwner) : TFDicoEditor(AOwner) {
  (void)kDbaClasses;
  CycleCreated(dcDataBase);
  ResizeClientTo(507, 507);
}

void TFDba::SetDefaults() { WorkCopy->SetString(1, kEngines[0]); }

void TFDba::FillControls() {
  CbEngine->Items().Clear();
  for (const char* e : kEngines) CbEngine->Items().Add(e);
  EdName->SetFullText(WorkCopy->Name());
  EdHint->SetText(WorkCopy->Hint());
  const int engine = CbEngine->Items().IndexOf(WorkCopy->GetString(1));
  CbEngine->SetItemIndex(engine < 0 ? 0 : engine);
  EdHost->SetText(WorkCopy->GetString(2));
  EdPort->SetText(IntToStr(WorkCopy->GetInteger(4)));
  EdUser->SetText(WorkCopy->GetString(5));
  // The server never sends the stored password: the field stays empty, and
  // empty keeps it.
  EdPassword->SetText(std::string());
  RefreshDrivers();
  for (size_t i = 0; i < ProviderList.size(); ++i)
    if (ProviderList[i] == WorkCopy->GetString(9)) CbSqlDriver->SetItemIndex(static_cast<int>(i));
  EdName->SetEnabled(NewObject);
  CbEngine->SetEnabled(true);
  EdUserTable->SetFullText(Dico->DicoNameToName(WorkCopy->GetString(8), dcTable));
}

void TFDba::RefreshDrivers() {
  CbSqlDriver->Items().Clear();
  ProviderList.clear();
  if (CbEngine->ItemIndex() == 1) {
    AddDriver("SQLNCLI10.1", "SQL Server 2008");
    AddDriver("SQLNCLI11.1", "SQL Server 2012-2016");
    CbSqlDriver->SetVisible(true);
  } else {
    CbSqlDriver->SetVisible(false);
  }
  if (auto* label = dynamic_cast<TControl*>(FindComponent("LbDriver"))) label->SetVisible(CbSqlDriver->Visible());
}

void TFDba::AddDriver(const std::string& Provider, const std::string& Display) {
  ProviderList.push_back(Provider);
  CbSqlDriver->Items().Add(Display);
}

std::string TFDba::SelectedProvider() const {
  const int i = CbSqlDriver->ItemIndex();
  if (i >= 0 && i < static_cast<int>(ProviderList.size())) return ProviderList[i];
  return WorkCopy ? WorkCopy->GetString(9) : std::string();
}

void TFDba::DbaChange(TObject* Sender) {
  if (Loading) {
    RefreshDrivers();
    return;
  }
  const bool first = !Modified;
  if (!MarkModified()) return;
  // The driver list follows the engine: rebuilt on the change that first
  // marks the window and on every change of the engine itself.
  if (first || Sender == CbEngine) RefreshDrivers();
}

void TFDba::SaveControls() {
  WorkCopy->SetName(EdName->FullText());
  WorkCopy->SetHint(EdHint->Text());
  WorkCopy->SetString(1, CbEngine->ItemIndex() == 1 ? kEngines[1] : kEngines[0]);
  WorkCopy->SetString(2, EdHost->Text());
  WorkCopy->SetInteger(4, StrToIntDef(Trim(EdPort->Text()), 0));
  WorkCopy->SetString(5, EdUser->Text());
  // Empty: the server keeps the stored password.
  WorkCopy->SetString(3, EdPassword->Text());
  const std::string table = EdUserTable->FullText();
  WorkCopy->SetString(8, SameText(table, EdUserTable->Prefix()) ? std::string() : Dico->NameToDicoName(table));
  WorkCopy->SetString(9, SelectedProvider());
}

void TFDba::KwSpeedButton1Click(TObject*) {
  if (SelectIntoEdit(dcTable, EdUserTable)) MarkModified();
}

void TFDba::KwButton1Click(TObject*) {
  const std::string engine = CbEngine->ItemIndex() == 1 ? kEngines[1] : kEngines[0];
  const std::string database = DbaTestDatabaseName(NewObject, engine, EdName->FullText());
  const int r = Dico->TestDbaConnexion(engine, database, EdHost->Text(), EdUser->Text(), EdPassword->Text(),
                                       StrToIntDef(Trim(EdPort->Text()), 0), SelectedProvider());
  if (r != 0) {
    MsgError("La connection a échouée. Vérifiez les paramètres !");
  } else if (NewObject) {
    MsgOk(std::string("La connection a été établie avec succès.\n\nAttention: la base de données n'étant pas "
                      "encore créée, seule la\nconnexion avec le serveur TavRereviru à été vérifiée !"));
  } else {
    MsgOk(std::string("La connection a été établie avec succès."));
  }
}

std::string TFDba::CancelQuestion(bool New) const {
  return New ? "Abandonner la création de la base de données ?"
             : "Annuler toutes les modifications apportées à la base de données ?";
}

void TFDba::OpenAnother() { EditDatabase(false); }

void TFDba::FocusFirst() {
  TWinControl* target = EdName->CanFocus() ? static_cast<TWinControl*>(EdName) : EdHint;
  if (target->CanFocus()) target->SetFocus();
}

TFDba* EditDatabase(bool New) { return OpenDicoEditor<TFDba>(New, dcDataBase); }
