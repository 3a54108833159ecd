// The editing cycle of the dictionary editors.
#include "TavStudio/editors/UDicoEditor.h"

#include "TavStudio/editors/USelObj.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/StdCtrls.h"

TKwClientDico* EditorDico = nullptr;

namespace {
struct TDicoEditorRegistrar {
  TDicoEditorRegistrar() {
    StudioServices().DictionaryChanged.push_back([](TKwClientDico* Dico) { EditorDico = Dico; });
  }
} DicoEditorRegistrar;
}  // namespace

TAV_DEFINE_COMPONENT(TFDicoEditor, TFStd, m) {
  m.Method("EdNameChange", &TFDicoEditor::EdNameChange);
  m.Method("BtSaveClick", &TFDicoEditor::BtSaveClick);
  m.Method("BtCancelClick", &TFDicoEditor::BtCancelClick);
  m.Method("BtCloseClick", &TFDicoEditor::BtCloseClick);
  m.Method("BtChangeClick", &TFDicoEditor::BtChangeClick);
}

TFDicoEditor::TFDicoEditor(TComponent* AOwner) : TFStd(AOwner) { Dico = EditorDico; }

TFDicoEditor::~TFDicoEditor() { FormDestroy(); }

void TFDicoEditor::CycleCreated(TKwDicoCategory ACategory) {
  Category = ACategory;
  SetEditedRef(EditedObj);
  FBtSave = dynamic_cast<TButton*>(FindComponent("BtSave"));
  FBtCancel = dynamic_cast<TButton*>(FindComponent("BtCancel"));
  FBtClose = dynamic_cast<TButton*>(FindComponent("BtClose"));
  FBtChange = dynamic_cast<TButton*>(FindComponent("BtChange"));
}

void TFDicoEditor::ResetButtons() {
  Modified = false;
  if (FBtSave) FBtSave->SetVisible(false);
  if (FBtCancel) FBtCancel->SetVisible(false);
  if (FBtClose) FBtClose->SetVisible(true);
  if (FBtChange) FBtChange->SetVisible(!NewObject);
}

void TFDicoEditor::LoadObject(TKwDicoObject* Obj) {
  EditedObj = Obj;
  NewObject = Obj == nullptr;
  ResetButtons();
  WorkCopy = NewDicoObject(Dico, Category);
  if (NewObject) {
    WorkCopy->SetName(Dico->GetNewName(Category, "nouveau"));
    WorkCopy->SetParent(std::string());
    SetDefaults();
  } else {
    WorkCopy->Assign(*Obj);
    CheckError(WorkCopy->Read());
  }
  Loading = true;
  try {
    FillControls();
  } catch (...) {
    Loading = false;
    throw;
  }
  Loading = false;
}

bool TFDicoEditor::MarkModified() {
  if (Loading) return false;
  if (Modified) return true;
  if (!BeforeModify()) return false;
  Modified = true;
  if (FBtChange) FBtChange->SetVisible(false);
  if (FBtClose) FBtClose->SetVisible(false);
  if (FBtCancel) FBtCancel->SetVisible(true);
  if (FBtSave) FBtSave->SetVisible(true);
  return true;
}

void TFDicoEditor::EdNameChange(TObject*) { MarkModified(); }

void TFDicoEditor::BtSaveClick(TObject*) {
  SaveControls();
  CheckError(WorkCopy->Write());
  if (!AfterWrite()) return;
  if (NewObject) {
    EditedObj = Dico->AddObject(std::move(WorkCopy));
  } else {
    EditedObj->Assign(*WorkCopy);
    WorkCopy.reset();
  }
  LoadObject(EditedObj);
}

void TFDicoEditor::DropChanges() {
  if (NewObject) {
    Modified = false;
    Release();
  } else {
    LoadObject(EditedObj);
  }
}

void TFDicoEditor::BtCancelClick(TObject*) {
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo(CancelQuestion(NewObject))) return;
  DropChanges();
}

void TFDicoEditor::BtCloseClick(TObject*) { Release(); }

void TFDicoEditor::BtChangeClick(TObject*) {
  Release();
  OpenAnother();
}

void TFDicoEditor::FocusFirst() {
  auto* name = dynamic_cast<TWinControl*>(FindComponent("EdName"));
  if (name && name->CanFocus()) name->SetFocus();
}

TKwDicoObject* ChooseEditedObject(TKwDicoCategory Category, bool& Chosen) {
  TKwDicoObject* obj = nullptr;
  Chosen = SelectDicoObject(Category, obj, smModify);
  return Chosen ? obj : nullptr;
}
