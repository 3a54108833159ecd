// The companies screen: its class, the opening on the current
// company, the list with company 1 in bold, the insert and post rules of
// companies, counters and parameters, and the utilities' buttons.
#include "MVProd/shell/UFRMsociete.h"

#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvCompanyTools.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/shell/MvKeywordSwitches.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvMailAccount.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSysTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/HvProcess.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Resources.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The class registered when the library loads.
struct TFRMsocieteRegistrar {
  TFRMsocieteRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsociete::StaticClass());
  }
} FRMsocieteRegistrar;

std::string ChooseImportFile(const std::string& Filter) {
  TOpenDialog dialog(nullptr);
  dialog.Filter = Filter;
  dialog.InitialDir = ImportFolder();
  dialog.Options = 1u << ofFileMustExist;
  return dialog.Execute() ? dialog.FileName : std::string();
}

std::string ChooseImageFolder() {
  std::string folder = ImportFolder();
  return SelectDirectory("Dossier des images", "", folder) ? folder : std::string();
}

// Runs Work under the hourglass cursor, the cursor restored after.
void WithHourGlass(const std::function<void()>& Work) {
  const TCursor cursor = Screen->Cursor();
  Screen->SetCursor(crHourGlass);
  try {
    Work();
  } catch (...) {
    Screen->SetCursor(cursor);
    throw;
  }
  Screen->SetCursor(cursor);
}

// The tool of a utility button: a service of an area above the shell;
// empty when the button has none in this program.
std::function<void()> UtilityOf(const std::string& Button) {
  TMvShellServices& s = ShellServices();
  auto with = [](auto& Member, auto... Args) -> std::function<void()> {
    if (!Member) return {};
    return [&Member, Args...] { Member(Args...); };
  };
  if (Button == "BTNpurge") return with(s.PurgeAllMovements);
  if (Button == "BTNpurgeart") return with(s.MvPurgeArticles);
  if (Button == "BTNpurgeaff") return with(s.MvPurgeAffairs);
  if (Button == "BTNdesacttrigger") return with(s.SetTriggersEnabled, false);
  if (Button == "BTNactivattrigger") return with(s.SetTriggersEnabled, true);
  if (Button == "BTNlogtra") return with(s.ReadPartnerImportLog);
  if (Button == "BTN1") {
    std::function<void()> verify = with(s.MvImportAllAndVerify, true);
    if (!verify) return {};
    return [verify] { WithHourGlass(verify); };
  }
  if (Button == "BTNcbnv") return with(s.RunCbnCustomerVariant);
  if (Button == "BTNtstcnx" || Button == "BTN5")
    return [] { MsgOk("Nb de connexions actives : %d", {CountActiveConnections()}); };
  if (Button == "BTNmajstruct")
    return [] {
      WithHourGlass([] {
        ReloadDico("");
        BuildTableDdl();
      });
      // What was done, for the user and in the log.
      const std::string done = StructureLeftForAdministrator
                                   ? std::string(kAdministratorMustLogIn)
                                   : "Structure de la base vérifiée et mise à jour (rapport : " + LastStructureReportFile + ")";
      Logger()->Information("Structure", done);
      MsgOk(done);
    };
  if (Button == "BTNmajunibt") {
    if (!s.MvImportUnits) return {};
    return [&s] {
      // MsgYesNo answers False for "Oui".
      if (MsgYesNo("Cela mettra à jour les unités de toutes les fiches articles, toutes les lignes et tous les "
                   "entêtes de nomenclature| Continuez ?"))
        return;
      WithHourGlass([&s] {
        s.MvImportUnits("");
        UpdateArticleUnitsFromPartner();
      });
      const std::string done = "Unités des articles et des nomenclatures mises à jour";
      Logger()->Information("Unites", done);
      MsgOk(done);
    };
  }
  return {};
}

// Runs the tool of the button Sender; tells the user when this program has
// none.
void RunUtility(TObject* Sender) {
  auto* button = dynamic_cast<TKwButton*>(Sender);
  if (!button) return;
  if (const std::function<void()> tool = UtilityOf(button->Name()))
    tool();
  else
    MsgError("Outil non disponible dans cette installation : " + button->GetCaption());
}

// A one-off import for administrators: the file chosen, the question
// (a "%s" for the file), the import, then Done with the rows imported.
void RunImport(const std::string& Filter, std::string_view Question, int (*Import)(const std::string&),
               std::string_view Done) {
  if (!CompanyToolAllowed()) return;
  const std::string file = CompanyImportFileHook ? CompanyImportFileHook(Filter) : std::string();
  // MsgYesNo answers False for "Oui".
  if (file.empty() || MsgYesNo(Question, {file})) return;
  int rows = 0;
  WithHourGlass([&] { rows = Import(file); });
  MsgOk(Done, {rows});
}

}  // namespace

std::function<std::string(const std::string& Filter)> CompanyImportFileHook = ChooseImportFile;
std::function<std::string()> CompanyImageFolderHook = ChooseImageFolder;

TAV_DEFINE_COMPONENT(TFRMsociete, TKwBaseForm, m) {
  m.Field("TBLsociete", &TFRMsociete::TBLsociete);
  m.Field("TBLjeton", &TFRMsociete::TBLjeton);
  m.Field("TBLparsoc", &TFRMsociete::TBLparsoc);
  m.Field("TBLparcli", &TFRMsociete::TBLparcli);
  m.Field("PANtop", &TFRMsociete::PANtop);
  m.Field("PGC1", &TFRMsociete::PGC1);
  m.Field("TABliste", &TFRMsociete::TABliste);
  m.Field("TABnumeros", &TFRMsociete::TABnumeros);
  m.Field("TAButil", &TFRMsociete::TAButil);
  m.Field("TABparam", &TFRMsociete::TABparam);
  m.Field("TABdebug", &TFRMsociete::TABdebug);
  m.Field("DBR1", &TFRMsociete::DBR1);
  m.Field("DBR2", &TFRMsociete::DBR2);
  m.Field("DBR3", &TFRMsociete::DBR3);
  m.Field("DBNparam", &TFRMsociete::DBNparam);
  m.Field("PANutil", &TFRMsociete::PANutil);
  m.Field("PANmajnomlot", &TFRMsociete::PANmajnomlot);
  m.Field("RBtous", &TFRMsociete::RBtous);
  m.Field("EDImvlid", &TFRMsociete::EDImvlid);
  m.Field("PANdev", &TFRMsociete::PANdev);
  m.Field("BTNcbnv", &TFRMsociete::BTNcbnv);
  m.Field("EDarttrace", &TFRMsociete::EDarttrace);
  m.Field("EDtest", &TFRMsociete::EDtest);
  m.Method("FRMsocieteCreate", &TFRMsociete::FRMsocieteCreate);
  m.Method("FRMsocieteDataInit", &TFRMsociete::FRMsocieteDataInit);
  m.Method("GatedToolClick", &TFRMsociete::GatedToolClick);
  m.Method("ToolClick", &TFRMsociete::ToolClick);
  m.Method("BTNmajnomlotClick", &TFRMsociete::BTNmajnomlotClick);
  m.Method("BTNimppstClick", &TFRMsociete::BTNimppstClick);
  m.Method("BTNimprfaClick", &TFRMsociete::BTNimprfaClick);
  m.Method("BTNnbsocieteClick", &TFRMsociete::BTNnbsocieteClick);
  m.Method("BTNimpimageClick", &TFRMsociete::BTNimpimageClick);
  m.Method("BTNconsoofClick", &TFRMsociete::BTNconsoofClick);
  m.Method("BTN2Click", &TFRMsociete::BTN2Click);
  m.Method("BTNnumopgClick", &TFRMsociete::BTNnumopgClick);
  m.Method("BTN3Click", &TFRMsociete::BTN3Click);
  m.Method("BTNmafprofClick", &TFRMsociete::BTNmafprofClick);
  m.Method("BTNcbnvClick", &TFRMsociete::BTNcbnvClick);
  m.Method("BTNtstClick", &TFRMsociete::BTNtstClick);
}

void TFRMsociete::FRMsocieteDataInit(TObject*) {
  LstParams().SetValue("SEEK", "SOC_ID=" + IntToStr(PAR_I["GP_SOCID"]));
  AddCompanyMailParams();
  const TSqlText hidden = CompanyParamsFilter(PAR_B["AUTOMATE_FIC"]);
  if (!hidden.Empty()) TBLparsoc->SetDetailFilterExpr(hidden.Str());
}

void TFRMsociete::FRMsocieteCreate(TObject*) {
  AskKitLotLines = [this](bool& All, std::string& List) {
    TForm* window = ShowWaitForm("MAJ Nomenclature de lot", PANmajnomlot);
    const bool ok = window->ShowModal() == mrOk;
    All = RBtous->Checked();
    List = EDImvlid->Text();
    HideWaitForm(window);
    return ok;
  };
  const bool debug = PAR_B["DEBUG"];
  if (debug) {
    DBNparam->SetOption("+~++~-~<>");
    for (const char* name : {"DBMnotes", "DBEvaldef"})
      if (auto* c = dynamic_cast<TKwCustomControl*>(FindComponent(name))) c->SetEditMode(emStandard);
  }
  PANutil->SetVisible(debug);
  PANdev->SetVisible(debug);
  const bool mrp = debug || PAR_B["KESTRAN"];
  BTNcbnv->SetVisible(mrp);
  EDarttrace->SetVisible(mrp);
  if (auto* label = dynamic_cast<TControl*>(FindComponent("LABarttrace"))) label->SetVisible(mrp);
  PGC1->SetActivePage(TABliste);
  CreateKeywordEdit(PANtop, 569, 4);

  TBLsociete->BeforeDelete = [](TKwCustomQuery* Q) { CheckRecordDelete(*Q); };
  TBLsociete->BeforeInsert = [](TKwCustomQuery*) { CheckCompanyInsert(); };
  BindCompanyPost(*TBLsociete);
  TBLjeton->BeforePost = [](TKwCustomQuery* Q) {
    if (!CounterPostAllowed(*Q)) Abort();
  };
  TBLparsoc->BeforePost = [](TKwCustomQuery* Q) { SealCompanyParamSecret(*Q); };
  TBLparcli->BeforePost = [this](TKwCustomQuery* Q) {
    SealCompanyParamValue(TBLparsoc->Field("PSO_CODE")->GetAsString(), *Q);
  };
  TBLparsoc->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("PSO_SOC_LINK")->SetAsInt64(StrToInt64Def(Trim(TBLsociete->Field("SOC_ID")->GetAsString()), 0));
  };
  DBR1->SetColDef("#7~0~N°~30~SOC_ID~~~~~Etablissement~98~SOC_CODE~~~~~Libellé~320~SOC_DESI~~~~");
  DBR2->SetColDef("#7~0~Code~40~JET_TYPE~~~~~Libellé~248~JET_DESI~~~~~N°~98~JET_JETON~~~~");
  DBR3->SetColDef("#7~0~Libellé~700~PSO_DESI1~~~~");
  // The quick search of the list, at each keystroke or on Enter and exit.
  auto* search = dynamic_cast<TKwEdit*>(FindComponent("EDIfltdyn"));
  search->SetHint("Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette "
                  "donnée [Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  const std::string expression = BuildGridSearchExpr(*DBR1, *TBLsociete);
  TKwTable* companies = TBLsociete;
  auto apply = [search, companies, expression](TObject*) { ApplyGridSearch(*search, *companies, expression); };
  if (GetParamSoc("SYS_FLTMOD", "DYN") == "DYN") {
    search->OnChange = apply;
  } else {
    search->OnExit = apply;
    search->OnKeyPress = [apply](TObject* Sender, char32_t& Key) {
      if (Key == U'\r') apply(Sender);
    };
  }
  const int idColumn = DBR1->ColIndex("SOC_ID");
  DBR1->OnBrowsePaint = [idColumn](TObject*, TCanvas& Canvas, int, int, const TArrayString& Values) {
    Canvas.Brush().Style = bsClear;
    if (idColumn >= 0 && idColumn < static_cast<int>(Values.size()) && Trim(Values[idColumn]) == "1")
      Canvas.Font().SetStyle(1 << fsBold);
  };
}

void TFRMsociete::GatedToolClick(TObject* Sender) {
  if (CompanyToolAllowed()) RunUtility(Sender);
}

void TFRMsociete::ToolClick(TObject* Sender) { RunUtility(Sender); }

void TFRMsociete::BTNmajnomlotClick(TObject* Sender) {
  if (!CompanyToolAllowed()) return;
  TMvShellServices& s = ShellServices();
  if (!s.LinkKitLots) {
    RunUtility(Sender);
    return;
  }
  bool all = false;
  std::string list;
  if (!AskKitLotLines || !AskKitLotLines(all, list)) return;
  WithHourGlass([&] {
    for (int64_t line : KitLotReceiptLines(PAR_I["SOF_REC"], all, list)) s.LinkKitLots(line);
  });
  MsgOk("Maj nomenclature de lot terminée");
}

void TFRMsociete::BTNimppstClick(TObject*) {
  RunImport("Postes (*.txt)|*.txt|Tous (*.*)|*.*", "ATTENTION: remplacer tous les postes par le contenu de %s ?",
            ImportWorkCentres, "Importation des postes %d lignes");
}

void TFRMsociete::BTNimprfaClick(TObject*) {
  RunImport("Règles de fabrication (*.csv)|*.csv|Tous (*.*)|*.*",
            "ATTENTION: remplacer toutes les règles de fabrication par le contenu de %s ?", ImportManufacturingRules,
            "Importation regle de fabrication %d lignes");
}

void TFRMsociete::BTNnbsocieteClick(TObject*) {
  RunImport("Entêtes de gamme (*.txt)|*.txt|Tous (*.*)|*.*", "Ajouter les entêtes de gamme de %s ?",
            ImportRoutingHeaders, "Importation Entete de Gamme %d lignes");
}

void TFRMsociete::BTNimpimageClick(TObject*) {
  if (!CompanyToolAllowed()) return;
  const std::string folder = CompanyImageFolderHook ? CompanyImageFolderHook() : std::string();
  if (folder.empty() || MsgYesNo("Importation des images rep : %s|Continuer ?", {folder})) return;
  MsgOk("%d images importées", {ImportArticleImages(folder)});
}

void TFRMsociete::BTNconsoofClick(TObject*) {
  const std::string file = ConsoOfReportPath();
  WithHourGlass([&] { WriteConsoOfReport(file, PAR_I["SOF_REC"]); });
  if (FileExists(file)) ShellExecute64(0, "open", file, {}, "", 1);
}

void TFRMsociete::BTN2Click(TObject*) {
  if (!CompanyToolAllowed()) return;
  // MsgYesNo answers False for "Oui".
  if (MsgYesNo("Confirmez vous la mise à jour de la nomenclature active des articles")) return;
  UpdateActiveNomenclatures();
  MsgOk("Maj OK");
}

void TFRMsociete::BTNnumopgClick(TObject*) {
  if (!CompanyToolAllowed()) return;
  if (MsgYesNo("Confirmez-vous renumérotation des opérations de gamme et des lignes de temps?")) return;
  RenumberRoutingOperations();
  MsgOk("Traitement terminé");
}

void TFRMsociete::BTN3Click(TObject*) {
  if (!CompanyToolAllowed()) return;
  if (MsgYesNo("Confirmez-vous renumérotation des enumérés?")) return;
  RenumberEnumerationRanks();
}

void TFRMsociete::BTNmafprofClick(TObject*) {
  if (CompanyToolAllowed()) OpenForm("FRMrecalculPrOF", "Modal=True");
}

void TFRMsociete::BTNcbnvClick(TObject* Sender) {
  PAR_S.PutItem("ART_TRACE_CBN", EDarttrace->Text());
  RunUtility(Sender);
}

void TFRMsociete::BTNtstClick(TObject*) {
  if (!CompanyToolAllowed()) return;
  InsertTestImportRow(EDtest->Text());
  MsgOk("Tst QUERY");
}
