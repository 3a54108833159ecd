// The companies screen: its description, the opening on the current
// company, the list with company 1 in bold, the insert and post rules of
// companies, counters and parameters, and the utilities' buttons.
#include "MVProd/shell/UFRMsociete.h"

#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvCompanyTools.h"
#include "MVProd/shell/MvKeywordSwitches.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSysTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/foundation/HvProcess.h"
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

const char kForm[] = R"(object FRMsociete: TFRMsociete
  Caption = 'Etablissement'
  ClientWidth = 620
  ClientHeight = 330
  OnCreate = FRMsocieteCreate
  OnDataInit = FRMsocieteDataInit
  DesignInfo = (106 'Tbl0B055' True)
  object TBLsociete: TKwTable
    SqlText = 'SELECT SOC_ID, SOC_CODE, SOC_DESI, SOC_LINK, SOC_ADJ_ID, SOC_CLR_ID, LJ1.CLR_CODE AS SOC_CLR_CODE, SOC_SETALLSIT, SOC_METVAL, SOC_MSOCID FROM TBLsociete LEFT JOIN TBLcouleur AS LJ1 ON LJ1.CLR_ID=SOC_CLR_ID ORDER BY SOC_ID'
    DesignInfo = (106 False 'Tbl0B055' '' '' '' False 0)
  end
  object TBLjeton: TKwTable
    MasterSource = TBLsociete
    MasterExpr = 'SELECT JET_ID, JET_JETON, JET_TYPE, JET_SOCID, JET_SOC_LINK, JET_DESI FROM TBLjeton WHERE JET_SOC_LINK=SOC_LINK ORDER BY JET_TYPE'
    DesignInfo = (106 False 'TblB75DA' '' '' '' False 0)
  end
  object TBLparsoc: TKwTable
    MasterSource = TBLsociete
    MasterExpr = 'SELECT PSO_ID, PSO_CODE, PSO_DESI1, PSO_NOTES, PSO_VALACT, PSO_VALDEF, PSO_SOC_LINK FROM TBLparsoc WHERE PSO_SOC_LINK=SOC_LINK ORDER BY PSO_DESI1'
    DesignInfo = (106 False 'Tbl023B4' '' '' '' False 0)
  end
  object TBLparcli: TKwTable
    MasterSource = TBLparsoc
    MasterExpr = 'SELECT PCL_ID, PCL_PSO_ID, PCL_VALACT FROM TBLparcli WHERE PCL_PSO_ID=PSO_ID'
    DesignInfo = (106 False 'Tbl08041' '' '' '' False 0)
  end
  object PANtop: TKwPanel
    Align = alTop
    Height = 34
    object DBEcode: TKwDbEdit
      Left = 8
      Top = 6
      Width = 98
      DataSource = TBLsociete
      DataField = 'SOC_CODE'
    end
    object DBEdesi: TKwDbEdit
      Left = 112
      Top = 6
      Width = 248
      DataSource = TBLsociete
      DataField = 'SOC_DESI'
    end
    object DBN1: TKwDbNav
      Left = 380
      Top = 4
      Width = 180
      Height = 24
      DataSource = TBLsociete
      NavOptions = '<>~='
    end
  end
  object PANsearch: TKwPanel
    Align = alTop
    Height = 26
    object LABsearch: TKwLabel
      Left = 380
      Top = 6
      Width = 50
      Caption = 'Chercher'
    end
    object EDIfltdyn: TKwEdit
      Left = 434
      Top = 3
      Width = 110
      ShowHint = True
    end
    object DBP1: TKwDbPosition
      Left = 550
      Top = 5
      Width = 64
      Height = 17
      DataSource = TBLsociete
    end
  end
  object PGC1: TKwPageControl
    Align = alClient
    ActivePage = TABliste
    object TABliste: TKwTabSheet
      Caption = 'Liste'
      object DBR1: TKwDbBrowse
        Align = alClient
        DataSource = TBLsociete
      end
    end
    object TABnumeros: TKwTabSheet
      Caption = 'Numéros'
      object PANjeton: TKwPanel
        Align = alTop
        Height = 32
        object DBEjettype: TKwDbEdit
          Left = 8
          Top = 4
          Width = 60
          DataSource = TBLjeton
          DataField = 'JET_TYPE'
        end
        object DBEjetdesi: TKwDbEdit
          Left = 74
          Top = 4
          Width = 248
          DataSource = TBLjeton
          DataField = 'JET_DESI'
        end
        object DBEjetjeton: TKwDbEdit
          Left = 328
          Top = 4
          Width = 98
          DataSource = TBLjeton
          DataField = 'JET_JETON'
        end
      end
      object DBR2: TKwDbBrowse
        Align = alClient
        DataSource = TBLjeton
      end
    end
    object TAButil: TKwTabSheet
      Caption = 'Utilitaires'
      object PANutil: TKwPanel
        Left = 0
        Top = 0
        Width = 360
        Height = 190
        Visible = False
        object BTNpurge: TKwButton
          Left = 4
          Top = 4
          Width = 110
          Height = 25
          Caption = 'Purge'
          Hint = 'Purge de tous les mouvements de la base'
          OnClick = GatedToolClick
        end
        object BTNimppst: TKwButton
          Left = 122
          Top = 4
          Width = 110
          Height = 25
          Caption = 'Import postes'
          Hint = 'Importation des postes'
          OnClick = BTNimppstClick
        end
        object BTNimprfa: TKwButton
          Left = 240
          Top = 4
          Width = 110
          Height = 25
          Caption = 'Import Reg fab'
          OnClick = BTNimprfaClick
        end
        object BTNnbsociete: TKwButton
          Left = 4
          Top = 34
          Width = 110
          Height = 25
          Caption = 'Nb Societe'
          OnClick = BTNnbsocieteClick
        end
        object BTNimpimage: TKwButton
          Left = 122
          Top = 34
          Width = 110
          Height = 25
          Caption = 'Images'
          OnClick = BTNimpimageClick
        end
        object BTNtstcnx: TKwButton
          Left = 240
          Top = 34
          Width = 110
          Height = 25
          Caption = 'Connexions'
          Hint = 'Test nb de connexions'
          OnClick = ToolClick
        end
        object BTNpurgeart: TKwButton
          Left = 4
          Top = 64
          Width = 110
          Height = 25
          Caption = 'Purge Art. Orph'
          Hint = 'Purge les articles orphelins'
          OnClick = GatedToolClick
        end
        object BTNpurgeaff: TKwButton
          Left = 122
          Top = 64
          Width = 110
          Height = 25
          Caption = 'Purge Aff. Orph'
          Hint = 'Purge les affaires orphelines'
          OnClick = GatedToolClick
        end
        object BTNdesacttrigger: TKwButton
          Left = 240
          Top = 64
          Width = 110
          Height = 25
          Caption = 'Désact. trigger'
          OnClick = GatedToolClick
        end
        object BTNactivattrigger: TKwButton
          Left = 4
          Top = 94
          Width = 110
          Height = 25
          Caption = 'Activat. trigger'
          OnClick = GatedToolClick
        end
        object BTNmajstruct: TKwButton
          Left = 122
          Top = 94
          Width = 110
          Height = 25
          Caption = 'MAJ Structure'
          OnClick = GatedToolClick
        end
        object BTNmajunibt: TKwButton
          Left = 240
          Top = 94
          Width = 110
          Height = 25
          Caption = 'Maj unité BT'
          OnClick = GatedToolClick
        end
        object BTNmajnomlot: TKwButton
          Left = 4
          Top = 124
          Width = 110
          Height = 25
          Caption = 'MAJ Nom. Lot'
          OnClick = GatedToolClick
        end
        object BTNmafprof: TKwButton
          Left = 122
          Top = 124
          Width = 110
          Height = 25
          Caption = 'MAJ PR OF'
          OnClick = BTNmafprofClick
        end
      end
      object BTNlogtra: TKwButton
        Left = 370
        Top = 4
        Width = 110
        Height = 25
        Caption = 'Log traces'
        OnClick = ToolClick
      end
      object BTN1: TKwButton
        Left = 488
        Top = 4
        Width = 110
        Height = 25
        Caption = 'Verif stock'
        OnClick = GatedToolClick
      end
      object BTNconsoof: TKwButton
        Left = 370
        Top = 34
        Width = 110
        Height = 25
        Caption = 'Conso OF'
        OnClick = BTNconsoofClick
      end
      object BTN2: TKwButton
        Left = 488
        Top = 34
        Width = 110
        Height = 25
        Caption = 'Nomenc. art.'
        Hint = 'Mise à jour de la nomenclature active dans les articles'
        OnClick = BTN2Click
      end
      object BTNnumopg: TKwButton
        Left = 370
        Top = 64
        Width = 110
        Height = 25
        Caption = 'Opé. gamme'
        Hint = 'Renumérotation des opérations de gamme et des lignes de temps'
        OnClick = BTNnumopgClick
      end
      object BTN3: TKwButton
        Left = 488
        Top = 64
        Width = 110
        Height = 25
        Caption = 'Rang Enumérés'
        Hint = 'Renumérotation des rangs enuméréss'
        OnClick = BTN3Click
      end
      object BTN5: TKwButton
        Left = 370
        Top = 94
        Width = 110
        Height = 25
        Caption = 'Nb connexions'
        Hint = 'Indique le nb de connexions actives sur le module'
        OnClick = ToolClick
      end
      object BTNcbnv: TKwButton
        Left = 488
        Top = 94
        Width = 110
        Height = 25
        Caption = 'CBN Kestran'
        OnClick = BTNcbnvClick
      end
      object LABarttrace: TKwLabel
        Left = 370
        Top = 126
        Width = 110
        Caption = 'Article à tracer'
      end
      object EDarttrace: TKwEdit
        Left = 370
        Top = 142
        Width = 110
      end
    end
    object TABparam: TKwTabSheet
      Caption = 'Paramètres'
      object PANparam: TKwPanel
        Align = alBottom
        Height = 100
        object DBMnotes: TKwDbMemo
          Left = 8
          Top = 4
          Width = 300
          Height = 90
          EditMode = emDisabled
          DataSource = TBLparsoc
          DataField = 'PSO_NOTES'
        end
        object LABvaldef: TKwLabel
          Left = 316
          Top = 8
          Width = 110
          Caption = 'Valeur par défaut'
        end
        object DBEvaldef: TKwDbEdit
          Left = 430
          Top = 4
          Width = 180
          EditMode = emDisabled
          DataSource = TBLparsoc
          DataField = 'PSO_VALDEF'
        end
        object LABvalact: TKwLabel
          Left = 316
          Top = 34
          Width = 110
          Caption = 'Valeur'
        end
        object DBEvalact: TKwDbEdit
          Left = 430
          Top = 30
          Width = 180
          DataSource = TBLparcli
          DataField = 'PCL_VALACT'
        end
        object LABmetval: TKwLabel
          Left = 316
          Top = 60
          Width = 110
          Caption = 'Méthode :'
        end
        object DBEmetval: TKwDbEnum
          Left = 430
          Top = 56
          Width = 180
          Hint = 'Méthode de valorisation pour tous les mouvements de stock : détermine la méthode de prix de revient des OF'
          DataSource = TBLsociete
          DataField = 'SOC_METVAL'
          ListItems = '1;6;7;8;9;10;11;13'
        end
      end
      object PANdev: TKwPanel
        Align = alTop
        Height = 30
        Visible = False
        object DBEpsocode: TKwDbEdit
          Left = 80
          Top = 4
          Width = 120
          Caption = 'Paramètre'
          DataSource = TBLparsoc
          DataField = 'PSO_CODE'
        end
        object DBEpsodesi: TKwDbEdit
          Left = 206
          Top = 4
          Width = 300
          DataSource = TBLparsoc
          DataField = 'PSO_DESI1'
        end
      end
      object DBNparam: TKwDbNav
        Align = alTop
        Height = 24
        DataSource = TBLparsoc
        NavOptions = '<>'
      end
      object DBR3: TKwDbBrowse
        Align = alClient
        DataSource = TBLparsoc
      end
    end
    object TABdebug: TKwTabSheet
      Caption = 'Debug'
      TabVisible = False
      object EDtest: TKwEdit
        Left = 8
        Top = 8
        Width = 200
      end
      object BTNtst: TKwButton
        Left = 214
        Top = 6
        Width = 80
        Height = 25
        Caption = 'Test'
        OnClick = BTNtstClick
      end
    end
  end
end
)";
// The description and the class registered when the library loads.
struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMsociete", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMsociete::StaticClass());
  }
} Registrar;

// Runs the other domain's tool of the button Sender; tells the user when
// this installation has none.
void RunUtility(TObject* Sender) {
  auto* button = dynamic_cast<TKwButton*>(Sender);
  if (!button) return;
  if (!CompanyUtilityHook || !CompanyUtilityHook(button->Name()))
    MsgError("Outil non disponible dans cette installation : " + button->GetCaption());
}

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
  m.Field("PANdev", &TFRMsociete::PANdev);
  m.Field("BTNcbnv", &TFRMsociete::BTNcbnv);
  m.Field("EDarttrace", &TFRMsociete::EDarttrace);
  m.Field("EDtest", &TFRMsociete::EDtest);
  m.Method("FRMsocieteCreate", &TFRMsociete::FRMsocieteCreate);
  m.Method("FRMsocieteDataInit", &TFRMsociete::FRMsocieteDataInit);
  m.Method("GatedToolClick", &TFRMsociete::GatedToolClick);
  m.Method("ToolClick", &TFRMsociete::ToolClick);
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
  const TSqlText hidden = CompanyParamsFilter(PAR_B["AUTOMATE_FIC"]);
  if (!hidden.Empty()) TBLparsoc->SetDetailFilterExpr(hidden.Str());
}

void TFRMsociete::FRMsocieteCreate(TObject*) {
  const bool debug = PAR_B["DEBUG"];
  if (debug) {
    DBNparam->SetOption("+~++~-~<>");
    for (const char* name : {"DBMnotes", "DBEvaldef"})
      if (auto* c = dynamic_cast<TKwCustomControl*>(FindComponent(name))) c->SetEditMode(emStandard);
  }
  PANutil->SetVisible(debug);
  PANdev->SetVisible(debug);
  TABdebug->SetTabVisible(debug);
  const bool mrp = debug || PAR_B["KESTRAN"];
  BTNcbnv->SetVisible(mrp);
  EDarttrace->SetVisible(mrp);
  if (auto* label = dynamic_cast<TControl*>(FindComponent("LABarttrace"))) label->SetVisible(mrp);
  PGC1->SetActivePage(TABliste);
  CreateKeywordEdit(PANtop, 569, 4);

  TBLsociete->BeforeDelete = [](TKwCustomQuery* Q) { CheckRecordDelete(*Q); };
  TBLsociete->BeforeInsert = [](TKwCustomQuery*) { CheckCompanyInsert(); };
  TBLsociete->BeforePost = [](TKwCustomQuery* Q) { CompanyBeforePost(*Q); };
  TBLsociete->AfterPost = [](TKwCustomQuery* Q) { CompanyAfterPost(*Q); };
  TBLjeton->BeforePost = [](TKwCustomQuery* Q) {
    if (!CounterPostAllowed(*Q)) Abort();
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
