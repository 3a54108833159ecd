// The application editor.
#include "TavStudio/editors/UApp.h"

#include <algorithm>
#include <memory>

#include "TavStudio/editors/USelObj.h"
#include "TavStudio/main/StudioServices.h"
#include "TavStudio/main/UMain.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/PostedCalls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

std::function<bool(TPanel& Panel, const std::string& Caption)> AppInputDialog = [](TPanel& Panel,
                                                                                    const std::string& Caption) {
  std::unique_ptr<TForm> dialog(TForm::CreateNew(nullptr));
  dialog->SetBorderStyle(bsDialog);
  dialog->SetBorderIcons({});
  dialog->SetPosition(poScreenCenter);
  dialog->SetCaption(Caption);
  dialog->SetClientSize(Panel.Width(), Panel.Height());
  TWinControl* parent = Panel.Parent();
  Panel.SetParent(dialog.get());
  Panel.SetLeft(0);
  Panel.SetTop(0);
  Panel.SetVisible(true);
  // The buttons' results close the dialog; Enter and Escape press them.
  TForm* form = dialog.get();
  for (int i = 0; i < Panel.ControlCount(); ++i)
    if (auto* b = dynamic_cast<TButton*>(Panel.Controls(i)); b && b->ModalResult() != mrNone) {
      const int result = b->ModalResult();
      b->OnClick = [form, result](TObject*) { form->SetModalResult(result); };
    }
  dialog->SetKeyPreview(true);
  dialog->OnKeyDown = [form](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN) form->SetModalResult(mrOk);
    if (Key == VK_ESCAPE) form->SetModalResult(mrCancel);
  };
  const TModalResult r = dialog->ShowModal();
  Panel.SetVisible(false);
  Panel.SetParent(parent);
  return r == mrOk;
};

namespace {
const bool kAppClasses = [] {
  RegisterClasses({&TKwPrefixEdit::StaticClass(), &TKwEdit::StaticClass(), &TCheckBox::StaticClass(),
                   &TComboBox::StaticClass(), &TKwSpeedButton::StaticClass(), &TPageControl::StaticClass(),
                   &TTabSheet::StaticClass(), &TStringGrid::StaticClass(), &TLabel::StaticClass(),
                   &TButton::StaticClass(), &TPanel::StaticClass()});
  return true;
}();

struct TAppRegistrar {
  TAppRegistrar() { StudioServices().EditApplication = [](bool New) { EditApplication(New); }; }
} AppRegistrar;

const char* const kFontSizes[] = {"2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12",
                                  "14", "16", "18", "20", "22", "24", "26", "28", "36", "48", "72"};

std::string DicoName(TKwDictionary& Dico, TKwPrefixEdit* Edit) {
  const std::string text = Edit->FullText();
  return SameText(text, Edit->Prefix()) ? std::string() : Dico.NameToDicoName(text);
}

void SelectText(TComboBox* Box, const std::string& Text) {
  const int i = Box->Items().IndexOf(Text);
  if (i >= 0) Box->SetItemIndex(i);
}

int SpinValue(TKwEdit* Edit, int Max) { return std::clamp(StrToIntDef(Trim(Edit->Text()), 0), 0, Max); }
}  // namespace

TAV_DEFINE_COMPONENT(TFApp, TFDicoEditor, m) {
#define F(N) m.Field(#N, &TFApp::N)
  F(EdName); F(EdHint); F(PageControl1); F(TsMain); F(TsVersion); F(TsVars); F(TsUserVars); F(EdTitle);
  F(EdMainMenu); F(SbMainMenu); F(EdImage); F(SbImage); F(CbTile); F(EdIcon); F(SbIcon); F(EdMgTop);
  F(EdMgBottom); F(EdMgLeft); F(EdMgRight); F(EdRptPortrait); F(SbRptp); F(EdRptLandscape); F(SbRptl);
  F(CbFontName); F(CbFontSize); F(CbModal); F(CbSocSitRules); F(cbManualUses); F(BoxSessionEngine);
  F(SeMajor); F(SeMinor); F(SeRelease); F(SeBuild); F(ChkAutoIncBuild); F(SgVars); F(LbNoVar); F(BtVarAdd);
  F(BtVarEdit); F(BtVarDel); F(SgUserVars); F(BtUserVarAdd); F(BtUserVarEdit); F(BtUserVarDel); F(SbUp);
  F(SbDown); F(PanVar); F(EdVarName); F(EdVarValue); F(PanUserVar); F(EdUserVarName);
#undef F
  m.Method("BtVarAddClick", &TFApp::BtVarAddClick);
  m.Method("BtVarDelClick", &TFApp::BtVarDelClick);
  m.Method("BtUserVarAddClick", &TFApp::BtUserVarAddClick);
  m.Method("BtUserVarDelClick", &TFApp::BtUserVarDelClick);
  m.Method("KwSpeedButton1Click", &TFApp::KwSpeedButton1Click);
  m.Method("cbManualUsesClick", &TFApp::cbManualUsesClick);
  m.Method("ChooserClick", &TFApp::ChooserClick);
  m.Method("SaveClick", &TFApp::SaveClick);
  m.Method("CancelClick", &TFApp::CancelClick);
}

TFApp::TFApp(TComponent* AOwner) : TFDicoEditor(AOwner) {
  (void)kAppClasses;
  CycleCreated(dcApplication);
  ResizeClientTo(507, 549);
  PageControl1->SetActivePage(TsMain);
  CbFontName->Items().Clear();
  std::vector<std::string> fonts = Screen ? Screen->Fonts() : std::vector<std::string>();
  if (std::find(fonts.begin(), fonts.end(), "Arial") == fonts.end()) fonts.push_back("Arial");
  std::sort(fonts.begin(), fonts.end());
  for (const std::string& f : fonts) CbFontName->Items().Add(f);
  CbFontSize->Items().Clear();
  for (const char* s : kFontSizes) CbFontSize->Items().Add(s);
  BoxSessionEngine->Items().Clear();
  BoxSessionEngine->Items().Add("SQLSERVER");
  BoxSessionEngine->Items().Add("MYSQL");
  SgVars->SetColWidths(0, 150);
  SgVars->SetColWidths(1, 300);
  SgUserVars->SetColWidths(0, 300);
  // The .ini's settings.
  TIniFile ini(IniFile());
  const std::string project = Dico ? Dico->Project : std::string();
  ManualUsesSetting = SameText(ini.ReadString(project, "ManualUses", ""), "X");
  SelectText(BoxSessionEngine, UpperCase(ini.ReadString(project, "DataEngine", "MYSQL")) == "SQLSERVER"
                                   ? "SQLSERVER"
                                   : "MYSQL");
  if (SessionEngine == deSqlServer) SelectText(BoxSessionEngine, "SQLSERVER");
  ChkAutoIncBuild->SetChecked(
      SameText(ini.ReadString(project, "AutoIncBuildNumber", PAR_B.GetItem("ModeClient") ? "X" : ""), "X"));
}

std::string TFApp::IniFile() const {
  if (FileExists(TAVCLIENT_INI)) return TAVCLIENT_INI;
  return GetWindowsDir(true) + TAVCLIENT_INI;
}

void TFApp::ResetAppButtons() {
  ResetButtons();
  UserFieldsChanged = false;
}

void TFApp::FillControls() {
  UserFieldsChanged = false;
  EdName->SetFullText(WorkCopy->Name());
  EdHint->SetText(WorkCopy->Hint());
  EdTitle->SetText(WorkCopy->GetString(1));
  EdMainMenu->SetFullText(Dico->DicoNameToName(WorkCopy->GetString(8), dcMenu));
  EdImage->SetFullText(Dico->DicoNameToName(WorkCopy->GetString(9), dcImage));
  CbTile->SetChecked(WorkCopy->GetBoolean(10));
  EdIcon->SetFullText(Dico->DicoNameToName(WorkCopy->GetString(11), dcImage));
  const TPrintSettings print = DecodePrintSettings(WorkCopy->GetString(12));
  EdMgTop->SetText(print.Top);
  EdMgBottom->SetText(print.Bottom);
  EdMgLeft->SetText(print.Left);
  EdMgRight->SetText(print.Right);
  EdRptPortrait->SetFullText(print.Portrait.empty() ? EdRptPortrait->Prefix()
                                                    : Dico->DicoNameToName(print.Portrait, dcReport));
  EdRptLandscape->SetFullText(print.Landscape.empty() ? EdRptLandscape->Prefix()
                                                      : Dico->DicoNameToName(print.Landscape, dcReport));
  if (CbFontName->Items().IndexOf(print.FontName) < 0) CbFontName->Items().Add(print.FontName);
  SelectText(CbFontName, print.FontName);
  SelectText(CbFontSize, print.FontSize);
  CbModal->SetChecked(WorkCopy->GetBoolean(13));
  CbSocSitRules->SetChecked(WorkCopy->GetBoolean(17));
  cbManualUses->SetChecked(WorkCopy->GetBoolean(18) || ManualUsesSetting);
  LoadVariables(std::string());
  LoadedUserFields = DecodeUserFields(WorkCopy->GetString(16));
  LoadUserFields(-1);
  const TVersionInfos v = static_cast<TKwAppObject&>(*WorkCopy).GetVersionInfos(19);
  SeMajor->SetText(IntToStr(v.Major));
  SeMinor->SetText(IntToStr(v.Minor));
  SeRelease->SetText(IntToStr(v.Release));
  SeBuild->SetText(IntToStr(v.Build));
}

void TFApp::LoadVariables(const std::string& Select) {
  const TVarPairs vars = DecodeVariables(WorkCopy->GetString(15));
  SgVars->SetVisible(!vars.empty());
  LbNoVar->SetVisible(vars.empty());
  SgVars->SetRowCount(std::max<int>(1, static_cast<int>(vars.size())));
  SgVars->SetCells(0, 0, std::string());
  SgVars->SetCells(1, 0, std::string());
  for (size_t i = 0; i < vars.size(); ++i) {
    SgVars->SetCells(0, static_cast<int>(i), vars[i].first);
    SgVars->SetCells(1, static_cast<int>(i), vars[i].second);
    if (!Select.empty() && SameText(vars[i].first, Select)) SgVars->SetRow(static_cast<int>(i));
  }
  BtVarEdit->SetEnabled(SgVars->Visible());
  BtVarDel->SetEnabled(SgVars->Visible());
}

void TFApp::LoadUserFields(int Select) {
  const TUserFields fields = DecodeUserFields(WorkCopy->GetString(16));
  UserFieldNextID = fields.NextId;
  UserFieldIds.clear();
  SgUserVars->SetVisible(!fields.Fields.empty());
  SgUserVars->SetRowCount(std::max<int>(1, static_cast<int>(fields.Fields.size())));
  SgUserVars->SetCells(0, 0, std::string());
  for (size_t i = 0; i < fields.Fields.size(); ++i) {
    SgUserVars->SetCells(0, static_cast<int>(i), fields.Fields[i].Name);
    UserFieldIds.push_back(fields.Fields[i].Id);
    if (fields.Fields[i].Id == Select) SgUserVars->SetRow(static_cast<int>(i));
  }
  BtUserVarEdit->SetEnabled(SgUserVars->Visible());
  BtUserVarDel->SetEnabled(SgUserVars->Visible());
}

void TFApp::RebuildUserFields() {
  TUserFields f;
  f.NextId = UserFieldNextID;
  for (size_t i = 0; i < UserFieldIds.size(); ++i)
    f.Fields.push_back({SgUserVars->Cells(0, static_cast<int>(i)), UserFieldIds[i]});
  WorkCopy->SetString(16, EncodeUserFields(f));
  UserFieldsChanged = true;
}

bool TFApp::BeforeModify() {
  // A new object has nothing to lock yet.
  if (NewObject || !EditedObj) return true;
  if (Dico->LockItem(EditedObj, true)) return true;
  // Refused: the change is dropped, without question.
  PostCall(this, [this] { DropChanges(); });
  return false;
}

void TFApp::cbManualUsesClick(TObject*) {
  if (Loading) return;
  if (BtSave()) BtSave()->SetVisible(true);
}

void TFApp::ChooserClick(TObject* Sender) {
  TKwPrefixEdit* edit = Sender == SbMainMenu ? EdMainMenu
                        : Sender == SbImage  ? EdImage
                        : Sender == SbIcon   ? EdIcon
                        : Sender == SbRptp   ? EdRptPortrait
                                             : EdRptLandscape;
  const TKwDicoCategory kind = edit == EdMainMenu ? dcMenu : (edit == EdImage || edit == EdIcon) ? dcImage : dcReport;
  if (edit->CanFocus()) edit->SetFocus();
  if (SelectIntoEdit(kind, edit)) MarkModified();
}

void TFApp::BtVarAddClick(TObject* Sender) {
  const bool add = Sender != BtVarEdit;
  EdVarName->SetEnabled(add);
  EdVarName->SetText(add ? std::string() : SgVars->Cells(0, SgVars->Row()));
  EdVarValue->SetText(add ? std::string() : SgVars->Cells(1, SgVars->Row()));
  std::string name;
  while (true) {
    if (!AppInputDialog(*PanVar, add ? "Ajout d'une variable" : "Modification d'une variable")) return;
    name = WrapVariableName(UpperCase(Trim(EdVarName->Text())));
    bool taken = false;
    if (add)
      for (const auto& [n, v] : DecodeVariables(WorkCopy->GetString(15))) taken = taken || SameText(n, name);
    if (!taken) break;
    MsgError("Variable déjà existante " + name);
  }
  if (!MarkModified()) return;
  WorkCopy->SetString(15, SetVariable(WorkCopy->GetString(15), name, EdVarValue->Text()));
  LoadVariables(name);
}

void TFApp::BtVarDelClick(TObject*) {
  if (!SgVars->Visible()) return;
  if (MsgYesNo(std::string("Suppression définitive de la variable ?"))) return;
  if (!MarkModified()) return;
  WorkCopy->SetString(15, SetVariable(WorkCopy->GetString(15), SgVars->Cells(0, SgVars->Row()), ""));
  LoadVariables(std::string());
}

void TFApp::BtUserVarAddClick(TObject* Sender) {
  const bool add = Sender != BtUserVarEdit;
  const int row = SgUserVars->Row();
  EdUserVarName->SetText(add ? std::string() : SgUserVars->Cells(0, row));
  std::string name;
  while (true) {
    if (!AppInputDialog(*PanUserVar, add ? "Ajout d'un champ utilisateur" : "Modification d'un champ utilisateur"))
      return;
    name = UpperCase(Trim(EdUserVarName->Text()));
    if (!ValidUserFieldName(name)) {
      MsgError(std::string("Nom de champ incorrecte"));
      continue;
    }
    bool taken = false;
    for (size_t i = 0; i < UserFieldIds.size(); ++i)
      if (SameText(SgUserVars->Cells(0, static_cast<int>(i)), name) && (add || static_cast<int>(i) != row))
        taken = true;
    if (!taken) break;
    MsgError("Champ déjà existant " + name);
  }
  if (!MarkModified()) return;
  int select = 0;
  if (add) {
    select = ++UserFieldNextID;
    UserFieldIds.push_back(select);
    SgUserVars->SetRowCount(static_cast<int>(UserFieldIds.size()));
    SgUserVars->SetCells(0, static_cast<int>(UserFieldIds.size()) - 1, name);
  } else {
    select = UserFieldIds[row];
    SgUserVars->SetCells(0, row, name);
  }
  RebuildUserFields();
  LoadUserFields(select);
}

void TFApp::BtUserVarDelClick(TObject*) {
  if (!SgUserVars->Visible() || UserFieldIds.empty()) return;
  if (MsgYesNo(std::string("Suppression définitive du champ ?"))) return;
  if (!MarkModified()) return;
  const int row = SgUserVars->Row();
  for (int r = row; r + 1 < static_cast<int>(UserFieldIds.size()); ++r)
    SgUserVars->SetCells(0, r, SgUserVars->Cells(0, r + 1));
  UserFieldIds.erase(UserFieldIds.begin() + row);
  RebuildUserFields();
  LoadUserFields(-1);
}

void TFApp::KwSpeedButton1Click(TObject* Sender) {
  if (UserFieldIds.size() < 2) return;
  const int row = SgUserVars->Row();
  const int to = Sender == SbUp ? row - 1 : row + 1;
  if (to < 0 || to >= static_cast<int>(UserFieldIds.size())) return;
  if (!MarkModified()) return;
  const std::string name = SgUserVars->Cells(0, row);
  SgUserVars->SetCells(0, row, SgUserVars->Cells(0, to));
  SgUserVars->SetCells(0, to, name);
  std::swap(UserFieldIds[row], UserFieldIds[to]);
  const int id = UserFieldIds[to];
  RebuildUserFields();
  LoadUserFields(id);
}

void TFApp::SaveControls() {
  // Session and local settings.
  BUILD_USES_MANU = cbManualUses->Checked();
  const bool sqlServer = BoxSessionEngine->Text() == "SQLSERVER";
  SessionEngine = sqlServer ? deSqlServer : deMySql;
  {
    TIniFile ini(IniFile());
    ini.WriteString(Dico->Project, "DataEngine", sqlServer ? "SQLSERVER" : "MYSQL");
    ini.WriteString(Dico->Project, "AutoIncBuildNumber", ChkAutoIncBuild->Checked() ? "X" : "");
  }
  WorkCopy->SetName(EdName->FullText());
  WorkCopy->SetHint(EdHint->Text());
  WorkCopy->SetString(1, EdTitle->Text());
  WorkCopy->SetString(8, DicoName(*Dico, EdMainMenu));
  WorkCopy->SetString(9, DicoName(*Dico, EdImage));
  WorkCopy->SetBoolean(10, CbTile->Checked());
  WorkCopy->SetString(11, DicoName(*Dico, EdIcon));
  TPrintSettings print;
  print.Top = Trim(EdMgTop->Text());
  print.Bottom = Trim(EdMgBottom->Text());
  print.Left = Trim(EdMgLeft->Text());
  print.Right = Trim(EdMgRight->Text());
  print.Portrait = DicoName(*Dico, EdRptPortrait);
  print.Landscape = DicoName(*Dico, EdRptLandscape);
  print.FontName = CbFontName->Text().empty() ? std::string("Arial") : CbFontName->Text();
  print.FontSize = CbFontSize->Text().empty() ? std::string("8") : CbFontSize->Text();
  WorkCopy->SetString(12, EncodePrintSettings(print));
  WorkCopy->SetBoolean(13, CbModal->Checked());
  WorkCopy->SetBoolean(17, CbSocSitRules->Checked());
  static_cast<TKwAppObject&>(*WorkCopy)
      .SetVersionInfos(19, TVersionInfosHelper::New(static_cast<uint16_t>(SpinValue(SeMajor, 99)),
                                                     static_cast<uint16_t>(SpinValue(SeMinor, 99)),
                                                     static_cast<uint16_t>(SpinValue(SeRelease, 999)),
                                                     static_cast<uint16_t>(SpinValue(SeBuild, 999))));
  WorkCopy->SetBoolean(18, BUILD_USES_MANU);
  if (UserFieldsChanged) UpdateUsers();
}

void TFApp::UpdateUsers() {
  SkippedUsers.clear();
  const TUserFields now = DecodeUserFields(WorkCopy->GetString(16));
  for (int i = 0; i < Dico->GetCount(); ++i) {
    TKwDicoObject* user = Dico->Get(i);
    if (user->Kind() != dcUser) continue;
    CheckError(user->Read());
    if (!Dico->LockItem(user, false)) {
      SkippedUsers.push_back(user->Name());
      continue;
    }
    // Values by identifier: the loaded fields say which name each entry had.
    const std::vector<std::string> old = UserFieldValues(user->GetString(7), LoadedUserFields);
    std::vector<std::string> values;
    for (const TUserField& f : now.Fields) {
      std::string v;
      for (size_t k = 0; k < LoadedUserFields.Fields.size(); ++k)
        if (LoadedUserFields.Fields[k].Id == f.Id) v = old[k];
      values.push_back(v);
    }
    const std::string info = EncodeUserFieldValues(now, values);
    if (info != user->GetString(7)) {
      user->SetString(7, info);
      const int r = user->Write();
      if (r != 0) {
        Dico->UnlockItem(user);
        CheckError(r);
      }
    }
    Dico->UnlockItem(user);
  }
  if (!SkippedUsers.empty()) {
    std::string list;
    for (const std::string& n : SkippedUsers) list += "\n   " + n;
    MsgError("Utilisateurs en cours de modification par une autre session, champs non mis à jour :" + list);
  }
}

bool TFApp::AfterWrite() {
  if (EditedObj) Dico->UnlockItem(EditedObj);
  if (NewObject) {
    StudioProject = UpperCase(WorkCopy->Name().substr(std::min<size_t>(3, WorkCopy->Name().size())));
    Modified = false;
    Release();
    if (Main) Main->PostReopen();
    return false;
  }
  return true;
}

void TFApp::SaveClick(TObject* Sender) {
  BtSaveClick(Sender);
  if (!NewObject && Main) Main->UpdateCaption();
}

void TFApp::CancelClick(TObject* Sender) {
  if (MsgYesNo(CancelQuestion(NewObject))) return;
  if (EditedObj) Dico->UnlockItem(EditedObj);
  DropChanges();
}

std::string TFApp::CancelQuestion(bool New) const {
  return New ? "Abandonner la création du projet ?" : "Annuler toutes les modifications apportées au projet ?";
}

TFApp* EditApplication(bool New) {
  TKwClientDico* dico = EditorDico;
  TKwAppObject* app = nullptr;
  if (!New) {
    app = dico ? dico->GetCurrentApp() : nullptr;
    if (!app) return nullptr;
  }
  return ShowDicoEditor<TFApp>(app);
}
