// The designer window's file and page commands: the question before
// unsaved changes are dropped, a new report, a report opened from the
// dictionary, import and export of ".tvr" files, new and deleted pages,
// the page settings, the report's text for the dictionary; and the
// dictionary's writes: Save (the name rule), Save As (a new report object)
// and the deletion of the report object, each for a user with the design
// right only.
#include <cctype>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/inspector/KwInspectorDock.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/Components.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

bool FrIsReportName(const std::string& Name) {
  return Name.size() >= 4 && IsValidIdent(Name) && SameText(Name.substr(0, 3), "RPF") && !SameText(Name, "RPFnouveau");
}

std::string FrSaveAsName(const std::string& Answer) {
  std::string name = Answer;
  if (name.size() < 3 || !SameText(name.substr(0, 3), "RPF")) name = "RPF" + name;
  return "RPF" + LowerCase(name.substr(3));
}

namespace {
bool InDictionary(const TKwDicoObject* Obj) {
  if (!Dico || !Obj) return false;
  for (int i = 0; i < Dico->GetCount(); ++i)
    if (Dico->Get(i) == Obj) return true;
  return false;
}

const char* const kDesignRefused = "La conception des rapports est réservée au profil administrateur";
}  // namespace

bool TFastReportDsgn::CanDesign() const { return FDesignAllowed; }

bool TFastReportDsgn::OwnsRpfObject() const {
  return FRpfObject && FRpfObject->GetFileName().empty() && !InDictionary(FRpfObject);
}

bool TFastReportDsgn::CheckCanClose() {
  if (!FModified || !CheckOp(drDontSaveReport)) return true;
  switch (MsgYesNoCancel("Le rapport a été modifié.^Voulez-vous l'enregistrer ?")) {
    case 0:
      try {
        SaveCmdExecute(nullptr);
      } catch (const std::exception&) {
        // The save said why it did not go through; the report stays.
        return false;
      }
      return !FModified;
    case 1: return true;
    default: return false;
  }
}

void TFastReportDsgn::FormCloseQuery(TObject*, bool& CanClose) { CanClose = CheckCanClose(); }

void TFastReportDsgn::NewReportCmdExecute(TObject*) {
  if (CheckCanClose()) NewReport();
}

void TFastReportDsgn::OpenCmdExecute(TObject*) {
  if (!CheckCanClose()) return;
  std::string name = FReport->Name();
  if (!FSelectReport || !FSelectReport(name)) return;
  // The chosen object is looked up and read before the report is dropped:
  // a name that no longer exists, or a read that fails, keeps the report.
  TKwDicoObject* object = Dico ? Dico->ItemByName(name, dcFastReport) : nullptr;
  if (!object) {
    MsgError("Le rapport " + name + " n'existe plus dans le dictionnaire");
    return;
  }
  CheckError(object->Read());
  FreeReport();
  FRpfObject = object;
  LoadReport(object->GetString(1), object->Hint());
  AfterLoading(true);
}

bool TFastReportDsgn::RunFileDialog(TOpenDialog& Dialog) {
  return FRunFileDialog ? FRunFileDialog(Dialog) : Dialog.Execute();
}

void TFastReportDsgn::MiImporterClick(TObject*) {
  if (!CheckCanClose()) return;
  OpenDialog1->FileName = FExchangeFileName;
  if (!RunFileDialog(*OpenDialog1)) return;
  const std::string file = OpenDialog1->FileName;
  LoadFromFile(file);
  FExchangeFileName = file;
}

void TFastReportDsgn::MiExporterClick(TObject*) {
  KeyProcFocus();
  SaveDialog1->FileName = FExchangeFileName;
  if (!RunFileDialog(*SaveDialog1)) return;
  SaveToFile(SaveDialog1->FileName);
  FModified = false;
  UpdateControls();
}

void TFastReportDsgn::NewPageCmdExecute(TObject* Sender) {
  auto* page = new TfrxReportPage(FReport);
  page->CreateUniqueName();
  SetActivePage(page);
  page->SetDefaults();
  if (!Sender) return;
  CreateBand(TfrxPageHeader::StaticClass(), nullptr, false);
  ReloadPages(FReport->PagesCount() - 1);
  SetModified(true);
}

void TFastReportDsgn::DeletePageCmdExecute(TObject*) {
  if (!CheckOp(drDontDeletePage)) return;
  // The command's own rule: another page than the data page stays.
  if (!FPage || dynamic_cast<TfrxDataPage*>(FPage) || FReport->PagesCount() <= 2) return;
  Lock();
  TfrxPage* page = FPage;
  if (auto* r = dynamic_cast<TfrxReportPage*>(page); r && r->Subreport()) delete r->Subreport();
  FPage = nullptr;
  FWorkspace->SetPage(nullptr);
  FBands->Clear();
  // Nothing keeps the page or its objects: the inspector paints what it
  // was last given.
  FSelectedObjects->Clear();
  FObjects->Clear();
  KwToolWindowsForget(*this);
  delete page;
  ReloadPages(-2);
  SetModified(true);
}

void TFastReportDsgn::PageSettingsCmdExecute(TObject*) {
  auto* page = dynamic_cast<TfrxReportPage*>(FPage);
  if (!CheckOp(drDontChangePageOptions) || !page || page->Subreport()) return;
  if (!FPageSettingsDialog || !FPageSettingsDialog()) return;
  SetModified(true);
  UpdatePageDimensions();
}

std::string TFastReportDsgn::GetAsText() {
  if (FInfo) {
    FInfo->ReportName = FReport->Name();
    FInfo->ReportDesc = FReport->Description;
  }
  // The script as the editor shows it, so that no typed code is lost.
  if (FCodeWindow) FReport->ScriptText()->SetText(FCodeWindow->GetText());
  return FReport->SaveToString();
}

void TFastReportDsgn::SaveCmdExecute(TObject*) {
  KeyProcFocus();
  if (!FRpfObject) Abort();
  if (!CanDesign()) MsgAbort(kDesignRefused);
  const std::string name = FReport->Name();
  if (!FrIsReportName(name)) {
    FSelectedObjects->Clear();
    FSelectedObjects->Add(FReport);
    SelectionChanged();
    MsgAbort("Nom du rapport incorrect");
  }
  FReport->ScriptText()->SetText(FCodeWindow->GetText());
  const bool isNew = OwnsRpfObject();
  FRpfObject->SetName(name);
  FRpfObject->SetHint(FReport->Description);
  FRpfObject->SetString(1, GetAsText());
  CheckError(FRpfObject->Write());
  if (isNew && Dico) Dico->AddObject(std::unique_ptr<TKwDicoObject>(FRpfObject));
  FModified = false;
  UpdateControls();
}

void TFastReportDsgn::SaveAsCmdExecute(TObject*) {
  if (!FRpfObject) return;
  if (!CanDesign()) MsgAbort(kDesignRefused);
  std::string answer;
  if (!MsgQuery("Enregistrer sous ...", "Nom :", answer)) return;
  const std::string name = FrSaveAsName(answer);
  // A name the report cannot take is refused before anything changes.
  if (!FrIsReportName(name)) {
    MsgError("Nom de rapport incorrect: %s", {name});
    return;
  }
  auto object = std::make_unique<TKwRpfObject>(Dico);
  object->SetName(name);
  const std::string oldName = FReport->Name();
  FReport->SetName(name);
  object->SetHint(FReport->Description);
  object->SetString(1, GetAsText());
  object->SetString(2, FRpfObject->GetString(2));
  if (const int r = object->Write(); r != 0) {
    FReport->SetName(oldName);
    if (FInfo) FInfo->ReportName = oldName;
    CheckError(r);
  }
  FReport->SetName(object->Name());
  TKwDicoObject* added = Dico ? Dico->AddObject(std::move(object)) : nullptr;
  if (!added) return;
  if (OwnsRpfObject()) delete FRpfObject;
  FRpfObject = added;
  UpdateCaption();
}

void TFastReportDsgn::MiSupprimerClick(TObject*) {
  if (!FRpfObject || FRpfObject->GetFileName().empty()) return;
  if (!CanDesign()) MsgAbort(kDesignRefused);
  // MsgYesNo answers false for "Oui".
  if (MsgYesNo("Suppression définitive de %s ?", {FRpfObject->Name()})) return;
  CheckError(Dico->DeleteObject(FRpfObject));
  FRpfObject = nullptr;
  NewReport();
}
