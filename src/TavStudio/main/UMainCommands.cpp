// The main window's menu table and its commands: the entries by tag (the
// editors and tools of the studio's other units through the services, the
// viewer of the connections, the messaging window), the compile guard, the
// reopen, the server housekeeping, the migration to the new file format and
// the cleaning of the project's system file.
#include "TavStudio/main/UMain.h"

#include "TavStudio/editors/UDialogs.h"
#include "TavStudio/editors/UShowCnx.h"
#include "TavStudio/main/StudioServices.h"
#include "TavStudio/main/UStd.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PostedCalls.h"
#include "platform/os/Process.h"
#include "platform/rtl/SysUtils.h"

namespace {

using TVoid = std::function<void()> TStudioServices::*;
using TEditor = std::function<void(bool)> TStudioServices::*;
using TChooser = std::function<void(TKwDicoCategory)> TStudioServices::*;

bool Always() { return true; }

TStudioMenuCommand Service(int Tag, TVoid Member) {
  return {Tag, [Member] { return static_cast<bool>(StudioServices().*Member); },
          [Member](TMain&) { (StudioServices().*Member)(); }};
}

TStudioMenuCommand Editor(int Tag, TEditor Member, bool New) {
  return {Tag, [Member] { return static_cast<bool>(StudioServices().*Member); },
          [Member, New](TMain&) { (StudioServices().*Member)(New); }};
}

TStudioMenuCommand Chooser(int Tag, TChooser Member, TKwDicoCategory Category) {
  return {Tag, [Member] { return static_cast<bool>(StudioServices().*Member); },
          [Member, Category](TMain&) { (StudioServices().*Member)(Category); }};
}

// The application editor, then the caption again.
TStudioMenuCommand ApplicationEditor(int Tag, bool New) {
  return {Tag, [] { return static_cast<bool>(StudioServices().EditApplication); },
          [New](TMain& M) {
            StudioServices().EditApplication(New);
            M.UpdateCaption();
          }};
}

TStudioMenuCommand Own(int Tag, std::function<void(TMain&)> Run, std::function<bool()> Available = Always) {
  return {Tag, std::move(Available), std::move(Run)};
}

bool BuildAvailable() { return static_cast<bool>(StudioServices().RunBuild); }

TKwClientSocket* DicoSocket(TMain& M) { return M.Dico() ? M.Dico()->Socket() : nullptr; }

}  // namespace

const std::vector<TStudioMenuCommand>& StudioMenuCommands() {
  using S = TStudioServices;
  static const std::vector<TStudioMenuCommand> table = {
      // Projet
      ApplicationEditor(400, true),
      Own(412, [](TMain& M) { M.PostReopen(); }),
      ApplicationEditor(401, false),
      Chooser(402, &S::DeleteDicoObjectDialog, dcApplication),
      Own(404, [](TMain& M) { M.CompileProject(1u << brConstruct); }, BuildAvailable),
      Own(405, [](TMain& M) { M.CompileProject(0); }, BuildAvailable),
      Service(411, &S::StripReportUserPrefixes),
      Service(413, &S::CompareTables),
      Service(414, &S::ExportDatabaseData),
      Service(407, &S::PrintCodePlan),
      Service(408, &S::PrintAllCodePlans),
      Service(409, &S::PrintAllTableStructures),
      Own(410, [](TMain& M) { M.Close(); }),
      // Voir
      Own(1000, [](TMain& M) { ShowConnections(DicoSocket(M)); }),
      // Utilisateurs
      Editor(600, &S::EditUser, true),
      Editor(601, &S::EditUser, false),
      Chooser(602, &S::DeleteDicoObjectDialog, dcUser),
      // Base de données
      Editor(350, &S::EditDatabase, true),
      Editor(351, &S::EditDatabase, false),
      Chooser(352, &S::DeleteDicoObjectDialog, dcDataBase),
      // Tables
      Editor(100, &S::EditTable, true),
      Editor(101, &S::EditTable, false),
      Chooser(102, &S::DeleteDicoObjectDialog, dcTable),
      Service(105, &S::PrintTableStructure),
      Service(106, &S::PrintAllTableStructures),
      Service(107, &S::ExportTableCsv),
      Service(108, &S::ImportTableCsv),
      // Fiches
      Editor(150, &S::EditForm, true),
      Editor(151, &S::EditForm, false),
      Chooser(152, &S::DeleteDicoObjectDialog, dcForm),
      Chooser(153, &S::ExportDicoObjectDialog, dcForm),
      Chooser(154, &S::ImportDicoObjectDialog, dcForm),
      // Browses
      Editor(550, &S::EditBrowse, true),
      Editor(551, &S::EditBrowse, false),
      Chooser(552, &S::DeleteDicoObjectDialog, dcBrowse),
      // Menus, actions, images
      Editor(300, &S::EditMenu, true),
      Editor(301, &S::EditMenu, false),
      Chooser(302, &S::DeleteDicoObjectDialog, dcMenu),
      Editor(200, &S::EditAction, true),
      Editor(201, &S::EditAction, false),
      Chooser(202, &S::DeleteDicoObjectDialog, dcAction),
      Editor(250, &S::EditImage, true),
      Editor(251, &S::EditImage, false),
      Chooser(252, &S::DeleteDicoObjectDialog, dcImage),
      // Enumérations
      Editor(450, &S::EditEnum, true),
      Editor(451, &S::EditEnum, false),
      Chooser(452, &S::DeleteDicoObjectDialog, dcEnum),
      Service(453, &S::PrintAllEnums),
      // Code
      Service(651, &S::NewCodeUnit),
      Service(650, &S::EditCode),
      Service(653, &S::RenameCodeUnit),
      // Outils
      Own(1501, [](TMain& M) { ShowMessaging(DicoSocket(M), M.Dico()); }),
      Own(1502, [](TMain& M) { M.ClearServerCache(); }),
      Own(1503, [](TMain& M) { M.DeleteServerLog(); }),
      Own(1504, [](TMain& M) { M.DeleteClientLog(); }),
      Own(666, [](TMain& M) { M.MigrateAll(); },
          [] { return static_cast<bool>(StudioServices().MigrateCategoryDialog); }),
      Own(667, [](TMain& M) { M.ClearProject(); }),
  };
  return table;
}

const TStudioMenuCommand* FindStudioMenuCommand(int Tag) {
  for (const TStudioMenuCommand& c : StudioMenuCommands())
    if (c.Tag == Tag) return &c;
  return nullptr;
}

void TMain::ItemClick(TObject* Sender) {
  auto* item = dynamic_cast<TMenuItem*>(Sender);
  if (!item) return;
  const TStudioMenuCommand* command = FindStudioMenuCommand(static_cast<int>(item->Tag()));
  if (command && command->Available()) command->Run(*this);
}

// ---- the compile guard -----------------------------------------------------------

void TMain::CompileProject(TBuildRequestSet Options) {
  const TStudioServices& s = StudioServices();
  if (!s.RunBuild) return;
  if (s.BuildWindowVisible && s.BuildWindowVisible()) return;
  if (FProgramProcess && FProgramProcess->Running()) {
    // MsgYesNo answers false for "Oui".
    if (MsgYesNo("Attention: le programme est encore en cours d'exécution, il sera fermé avant de compiler. "
                 "Voulez-vous continuer ?"))
      return;
    FProgramProcess->Terminate();
    if (!FProgramProcess->WaitFor(5000)) FProgramProcess->Kill();
    FProgramProcess->WaitFor(5000);
  }
  SaveOpenEditors();
  std::string program;
  std::vector<std::string> parameters;
  CheckError(s.RunBuild(program, parameters, Options));
  if (program.empty()) return;
  auto process = std::make_unique<TProcess>();
  process->Program = program;
  process->Arguments = parameters;
  if (s.BuildWorkingFolder) process->Directory = s.BuildWorkingFolder();
  process->NullInput = true;
  process->Start();
  FProgramProcess = std::move(process);
  if (!FProgramWatch) {
    FProgramWatch = std::make_unique<TTimer>(nullptr);
    FProgramWatch->SetInterval(500);
    FProgramWatch->OnTimer = [this](TObject*) {
      if (!FProgramProcess || !FProgramProcess->Running()) FProgramWatch->SetEnabled(false);
    };
  }
  FProgramWatch->SetEnabled(true);
}

// ---- reopen ----------------------------------------------------------------------

void TMain::PostReopen() {
  PostCall(this, [this] { Reopen(); });
}

void TMain::Reopen() {
  if (!CloseAllStd()) return;
  StatusBar1->Panels()->Items(0)->SetText("");
  SetCaption("TavStudio");
  NotifyStudioDictionary(nullptr);
  CurrentApp = nullptr;
  if (FDesignSession == FSession.get()) FDesignSession = nullptr;
  FSession.reset();
  FProjectOpen = false;
  FDico.reset();
  FormCreate(nullptr);
}

// ---- server housekeeping -----------------------------------------------------------

void TMain::ClearServerCache() {
  if (FDico && FDico->ClearCache() == 0) MsgOk("Le cache des objets de TavRereviru a été vidé !");
}

void TMain::DeleteServerLog() {
  TKwClientSocket* socket = FDico ? FDico->Socket() : nullptr;
  int result = -1;
  if (socket) {
    socket->PrepareMessage(CS_DELETELOGFILE);
    result = socket->SendMessage();
  }
  MsgOk(result == 0 ? "Le log de TavRereviru a été supprimé !" : "Le log de TavRereviru n'a pas pu être supprimé !");
}

void TMain::DeleteClientLog() {
  MsgOk(Logger()->DeleteLogFile() ? "Le log du client a été supprimé !" : "Le log du client n'a pas pu être supprimé !");
}

// ---- migration ---------------------------------------------------------------------

const std::vector<TKwDicoCategory>& MigrationCategories() {
  static const std::vector<TKwDicoCategory> categories = {dcCode,   dcForm,      dcApplication, dcDataBase,
                                                          dcMenu,   dcAction,    dcFastReport,  dcImage,
                                                          dcEnum,   dcTable,     dcScript,      dcUser};
  return categories;
}

std::string MigrationQuestion(TKwDicoCategory Category) {
  const char* what = nullptr;
  switch (Category) {
    case dcCode: what = "de code"; break;
    case dcForm: what = "de fiches"; break;
    case dcApplication: what = "d'applications"; break;
    case dcDataBase: what = "de bases de données"; break;
    case dcMenu: what = "de menus"; break;
    case dcAction: what = "d'actions"; break;
    case dcFastReport: what = "d'états"; break;
    case dcImage: what = "d'images"; break;
    case dcEnum: what = "d'énumérations"; break;
    case dcTable: what = "de tables"; break;
    case dcScript: what = "de scripts"; break;
    case dcUser: what = "d'utilisateurs"; break;
    default: return std::string();
  }
  return std::string("Confirmez-vous la migration du dictionnaire ") + what + " au nouveau format ?";
}

bool TMain::MigrateCategory(TKwDicoCategory Category, bool Ask) {
  if (Ask) {
    const std::string question = MigrationQuestion(Category);
    if (!question.empty() && MsgYesNo(question)) return false;
  }
  if (StudioServices().MigrateCategoryDialog) StudioServices().MigrateCategoryDialog(Category);
  return true;
}

void TMain::MigrateAll() {
  ProgressBar1->SetRange(0, static_cast<int>(MigrationCategories().size()));
  ProgressBar1->SetPosition(0);
  ProgressBar1->SetStep(1);
  struct TReset {
    TProgressBar* Bar;
    ~TReset() {
      Bar->SetPosition(0);
      Bar->SetRange(0, 0);
    }
  } reset{ProgressBar1};
  for (TKwDicoCategory c : MigrationCategories()) {
    ProgressBar1->StepIt();
    MigrateCategory(c, false);
  }
}

void TMain::ClearProject() {
  if (!FDico) return;
  struct TReset {
    TProgressBar* Bar;
    ~TReset() {
      Bar->SetPosition(0);
      Bar->SetRange(0, 0);
    }
  } reset{ProgressBar1};
  const int result = FDico->ClearProject([this](int Done, int Total) {
    ProgressBar1->SetRange(0, std::max(Total, 1));
    ProgressBar1->SetPosition(Done);
    ProgressBar1->Repaint();
  });
  CheckError(result);
}
