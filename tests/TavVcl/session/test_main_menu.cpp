// The interface styles of the main window offscreen: the layout of each
// style, the menu bar and the navigation bar of an 89-line menu text, the
// inside panels of forms shown in the client area, the data hints of forms
// and caption translation; pictures of the main window in styles 0, 3 and 6.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TestDb.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "TavVcl/server/KwDicoFile.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string MenuText() { return ReadFileText(tavtest::TestDataDir() + "/session/main_menu.txt"); }

// The entries of a menu, one line each, indented by depth: caption and action.
void DumpMenu(const TMenuItem* Item, int Depth, std::string& Out) {
  for (int i = 0; i < Item->Count(); ++i) {
    const TMenuItem* c = Item->Items(i);
    Out += std::string(Depth * 2, ' ') + c->Caption();
    if (c->Action()) Out += " [" + c->Action()->Name() + "]";
    Out += "\n";
    DumpMenu(c, Depth + 1, Out);
  }
}

// The pages of a navigation bar with their groups and entries.
std::string DumpBar(const TKwNavigationBar* Bar) {
  std::string out;
  for (int i = 0; i < Bar->PageCount(); ++i) {
    TKwNavBarPage* p = Bar->Pages(i);
    out += "page " + p->Caption() + (p->Visible() ? "" : " (hidden)") + "\n";
    for (int k = 0; k < p->Content->ControlCount(); ++k) {
      TControl* c = p->Content->Controls(k);
      if (auto* l = dynamic_cast<TKwLabelMxMenu*>(c)) {
        out += "  entry " + l->Caption() + (l->FAction ? " [" + l->FAction->Name() + "]" : "") +
               (l->Enabled() ? "" : " (disabled)") + " y" + std::to_string(l->Top()) + "\n";
      } else {
        out += "  group" + c->Caption() + " y" + std::to_string(c->Top()) + "\n";
      }
    }
  }
  return out;
}

class MainWindow : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    InitializeRtProcs();
    for (const char* name :
         {"ActArticles", "ActClients", "ActFournisseurs", "ActUnites", "ActDevises", "ActPays", "ActSocietes",
          "ActSites", "ActDevis", "ActCommandes", "ActLivraisons", "ActFactures", "ActAvoirs", "ActRelances",
          "ActStatClient", "ActStatArticle", "ActStatRep", "ActTarifs", "ActRemises", "ActDemandes", "ActCdeFour",
          "ActReceptions", "ActFacFour", "ActDelais", "ActQualite", "ActOF", "ActGammes", "ActNomenclatures",
          "ActPostes", "ActCharge", "ActJalon", "ActOrdo", "ActPointages", "ActDeclarations", "ActRebuts",
          "ActEnvois", "ActRetours", "ActMouvements", "ActInventaires", "ActEmplacements", "ActLots", "ActCump",
          "ActDernierPrix", "ActTransferts", "ActUtilisateurs", "ActDroits", "ActJournal", "ActExporter",
          "ActImporter", "ActPurger", "ActReindexer", "ActCalc", "ActTraces", "ActOptions", "ActCouleurs",
          "ActPolices", "ActArchCde", "ActArchOF", "ActSommaire", "ActAPropos", "MnuAide"}) {
      auto* a = new TKwAction(Actions.get());
      a->SetName(name);
      a->SetCaption(std::string(name).substr(3));
      KwActManager->RegisterItem(a);
    }
    Action("MnuAide")->SetCaption("Aide");
    Action("ActArchCde")->SetVisible(false);
    Action("ActArchOF")->SetVisible(false);
    Action("ActJournal")->SetEnabled(false);
    KwSelectedMenuText = MenuText();
  }
  void TearDown() override {
    Main.reset();
    Actions.reset();
    for (const char* name : {"VclVer", "ElasticWidth", "ElasticMenu", "HideStandardMenu"}) PAR_S.PutItem(name, "");
    PanNavParent = nullptr;
    KwNavigationBar = nullptr;
    PanMenuOutlook = nullptr;
    MenuElastic = nullptr;
    WindowListButton = nullptr;
    TopBarNavigator = TopBarPosition = nullptr;
    O_PARENT = O_LASTPARENT = nullptr;
    KwSelectedMenuText.clear();
    VclVer = 1;
    InsideMode = false;
    VclVerChanged();
    FinalizeRtProcs();
  }
  TKwAction* Action(const char* Name) { return static_cast<TKwAction*>(KwActManager->ActionByName(Name)); }
  // The main window in a style, 800 x 600 inside.
  TForm* Start(int Style) {
    PAR_I.PutItem("VclVer", Style);
    Main.reset(TForm::CreateNew(nullptr));
    Main->SetName("FrmMain");
    Main->SetCaption("Production");
    Main->SetClientSize(800, 600);
    InternalInitApplication(Main.get());
    return Main.get();
  }
  std::unique_ptr<TComponent> Actions = std::make_unique<TComponent>(nullptr);
  std::unique_ptr<TForm> Main;
};

TEST_F(MainWindow, GeometryOfEachStyle) {
  struct {
    int Style;
    bool Inside, Frame, Client;
  } cases[] = {{0, false, false, false}, {3, true, false, true}, {4, true, false, true},
               {5, false, true, false},  {6, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Style);
    TForm* f = Start(c.Style);
    EXPECT_EQ(VclVer, c.Style);
    EXPECT_EQ(InsideMode, c.Inside);
    EXPECT_EQ(f->FormStyle() == fsMDIForm, c.Frame);
    ASSERT_TRUE(EditPopup);
    if (c.Style < 3) {
      ASSERT_TRUE(f->Menu());
      EXPECT_EQ(PanNavParent, nullptr);
      EXPECT_EQ(O_PARENT, nullptr);
      continue;
    }
    EXPECT_EQ(f->Menu(), nullptr);
    ASSERT_TRUE(PanNavParent);
    EXPECT_EQ(PanNavParent->Name(), "PanNavParent");
    EXPECT_EQ(PanNavParent->BoundsRect(), (TRect{0, 0, 800, 32}));
    EXPECT_EQ(PanNavParent->Color(), c.Style >= 4 ? KwThemeManager->Form->PanelColor("CoulFond") : TColor(0x00FADAC4));
    ASSERT_TRUE(WindowListButton);
    EXPECT_EQ(WindowListButton->BoundsRect(), (TRect{2, 2, 30, 30}));
    EXPECT_EQ(WindowListButton->Parent(), PanNavParent);
    ASSERT_TRUE(PanMenuOutlook);
    EXPECT_EQ(PanMenuOutlook->BoundsRect(), (TRect{0, 32, 200, 568}));
    ASSERT_TRUE(MenuElastic);
    EXPECT_EQ(MenuElastic->Width(), 6);
    ASSERT_TRUE(KwNavigationBar);
    EXPECT_EQ(KwNavigationBar->Parent(), PanMenuOutlook);
    if (c.Client) {
      ASSERT_TRUE(O_PARENT);
      EXPECT_EQ(O_PARENT->BoundsRect(), (TRect{200, 32, 800, 568}));
    } else {
      EXPECT_EQ(O_PARENT, nullptr);
    }
    // The bars follow the window.
    f->SetClientSize(900, 700);
    EXPECT_EQ(PanNavParent->Width(), 900);
    EXPECT_EQ(PanMenuOutlook->Height(), 636);
    if (c.Client) EXPECT_EQ(O_PARENT->BoundsRect(), (TRect{200, 32, 900, 668}));
    O_PARENT = nullptr;
  }
}

TEST_F(MainWindow, SidePanelWidthAndElasticStrip) {
  PAR_I.PutItem("ElasticWidth", 240);
  Start(3);
  EXPECT_EQ(PanMenuOutlook->Width(), 240);
  EXPECT_EQ(O_PARENT->Left(), 240);
  Main.reset();
  PAR_B.PutItem("ElasticMenu", true);
  Start(3);
  EXPECT_TRUE(MenuElastic->Elastic());
  EXPECT_EQ(O_PARENT->BoundsRect(), (TRect{6, 32, 800, 568}));  // the side panel folds over the client area
}

// A main window whose caption is the built program's blank one shows the
// program's title; one with a caption keeps it.
TEST_F(MainWindow, ABlankCaptionBecomesTheProgramsTitle) {
  const std::string title = Application->Title();
  Application->SetTitle("Gestion atelier");
  Main.reset(TForm::CreateNew(nullptr));
  Main->SetCaption("\xC2\xA0");
  InternalInitApplication(Main.get());
  EXPECT_EQ(Main->Caption(), "Gestion atelier");
  EXPECT_EQ(Start(1)->Caption(), "Production");
  Application->SetTitle(title);
}

TEST_F(MainWindow, HideStandardMenuBuildsNeitherBar) {
  PAR_B.PutItem("HideStandardMenu", true);
  EXPECT_EQ(Start(0)->Menu(), nullptr);
  Start(3);
  EXPECT_EQ(KwNavigationBar, nullptr);
  EXPECT_TRUE(PanNavParent);
}

TEST_F(MainWindow, MenuBarOfTheMenuText) {
  TForm* f = Start(0);
  ASSERT_TRUE(f->Menu());
  std::string dump;
  DumpMenu(f->Menu()->Items(), 0, dump);
  EXPECT_EQ(dump,
            "Fichiers\n"
            "  Articles [ActArticles]\n"
            "  Clients [ActClients]\n"
            "  Fournisseurs [ActFournisseurs]\n"
            "  -\n"
            "  Référentiel\n"
            "    Unités [ActUnites]\n"
            "    Devises [ActDevises]\n"
            "    ActPays [ActPays]\n"
            "  Paramètres\n"
            "    Sociétés [ActSocietes]\n"
            "    Sites [ActSites]\n"
            "  Vide\n"
            "  Quitter\n"
            "Ventes\n"
            "  Devis [ActDevis]\n"
            "  Commandes [ActCommandes]\n"
            "  Livraisons [ActLivraisons]\n"
            "  Factures [ActFactures]\n"
            "  Avoirs [ActAvoirs]\n"
            "  Relances [ActRelances]\n"
            "  Statistiques\n"
            "    Par client [ActStatClient]\n"
            "    Par article [ActStatArticle]\n"
            "    Par représentant [ActStatRep]\n"
            "  Tarifs\n"
            "    Tarifs clients [ActTarifs]\n"
            "    Remises [ActRemises]\n"
            "Achats\n"
            "  Demandes [ActDemandes]\n"
            "  Commandes fournisseurs [ActCdeFour]\n"
            "  Réceptions [ActReceptions]\n"
            "  Factures fournisseurs [ActFacFour]\n"
            "  Analyse\n"
            "    Délais [ActDelais]\n"
            "    Qualité [ActQualite]\n"
            "Production\n"
            "  Ordres de fabrication [ActOF]\n"
            "  Gammes [ActGammes]\n"
            "  Nomenclatures [ActNomenclatures]\n"
            "  Postes de charge [ActPostes]\n"
            "  Planning\n"
            "    Charge [ActCharge]\n"
            "    Jalonnement [ActJalon]\n"
            "    Ordonnancement [ActOrdo]\n"
            "  Suivi\n"
            "    Pointages [ActPointages]\n"
            "    Déclarations [ActDeclarations]\n"
            "    Rebuts [ActRebuts]\n"
            "  Sous-traitance\n"
            "    Envois [ActEnvois]\n"
            "    Retours [ActRetours]\n"
            "Stocks\n"
            "  Mouvements [ActMouvements]\n"
            "  Inventaires [ActInventaires]\n"
            "  Emplacements [ActEmplacements]\n"
            "  Lots [ActLots]\n"
            "  Valorisation\n"
            "    Coût moyen [ActCump]\n"
            "    Dernier prix [ActDernierPrix]\n"
            "  Transferts [ActTransferts]\n"
            "Administration\n"
            "  Utilisateurs [ActUtilisateurs]\n"
            "  Droits [ActDroits]\n"
            "  Journal [ActJournal]\n"
            "  Sauvegarde\n"
            "    Exporter [ActExporter]\n"
            "    Importer [ActImporter]\n"
            "  Maintenance\n"
            "    Purger [ActPurger]\n"
            "    Réindexer [ActReindexer]\n"
            "Outils\n"
            "  Calculatrice [ActCalc]\n"
            "  Traces [ActTraces]\n"
            "  Options [ActOptions]\n"
            "  Apparence\n"
            "    Couleurs [ActCouleurs]\n"
            "    Polices [ActPolices]\n"
            "Archives\n"
            "  Anciennes commandes [ActArchCde]\n"
            "  Anciens OF [ActArchOF]\n"
            "Réservé\n"
            "Aide [MnuAide]\n"
            "  Sommaire [ActSommaire]\n"
            "  A propos [ActAPropos]\n");
  EXPECT_TRUE(f->Menu()->Items()->Items(0)->Items(3)->IsLine());
  // Another menu text replaces the main form's bar.
  TComponent* savedMain = Application->MainForm();
  Application->SetMainForm(f);
  KwChangeMenuProc("Aide~MnuAide\r\n\tSommaire~ActSommaire\r\n");
  Application->SetMainForm(savedMain);
  dump.clear();
  DumpMenu(f->Menu()->Items(), 0, dump);
  EXPECT_EQ(dump, "Aide [MnuAide]\n  Sommaire [ActSommaire]\n");
}

TEST_F(MainWindow, AnEntryNamedAfterAScreenShowsTheScreensCaption) {
  static const char kScreen[] = "object FRMtstliste: TForm\n  Caption = 'Liste d''essai'\nend\n";
  RegisterResource("TFRMtstliste", kScreen, sizeof kScreen - 1);
  Action("ActArticles")->SetCaption("ActArticles (Auto)");
  Action("ActClients")->SetCaption("Suivi des clients");
  KwSelectedMenuText =
      "Atelier~\r\tFRMtstliste~ActPays\r\tFRMabsent~ActArticles\r\tFRMautre~ActClients\r\tListe~ActUnites\r";
  TForm* f = Start(0);
  ASSERT_TRUE(f->Menu());
  std::string dump;
  DumpMenu(f->Menu()->Items(), 0, dump);
  // The screen's caption; without the screen, its action's own caption; an
  // automatic one is no better than the name.
  EXPECT_EQ(dump,
            "Atelier\n  Liste d'essai [ActPays]\n  FRMabsent [ActArticles]\n  Suivi des clients [ActClients]\n"
            "  Liste [ActUnites]\n");
}

TEST_F(MainWindow, AMenuSwitchThatBuildsNothingKeepsTheBarInPlace) {
  TForm* f = Start(0);
  TMainMenu* bar = f->Menu();
  ASSERT_TRUE(bar);
  TComponent* savedMain = Application->MainForm();
  Application->SetMainForm(f);
  PAR_B.PutItem("HideStandardMenu", true);
  KwChangeMenuProc("Aide~MnuAide\r\n\tSommaire~ActSommaire\r\n");
  Application->SetMainForm(savedMain);
  EXPECT_EQ(f->Menu(), bar);
  EXPECT_EQ(f->Menu()->Items()->Items(0)->Caption(), "Fichiers");
}

TEST_F(MainWindow, NavigationBarOfTheMenuText) {
  Start(3);
  ASSERT_TRUE(KwNavigationBar);
  EXPECT_EQ(DumpBar(KwNavigationBar),
            "page Fichiers\n"
            "  entry Articles [ActArticles] y2\n"
            "  entry Clients [ActClients] y26\n"
            "  entry Fournisseurs [ActFournisseurs] y50\n"
            "  entry - y74\n"
            "  entry Quitter y98\n"
            "  group  Référentiel y124\n"
            "  entry Unités [ActUnites] y145\n"
            "  entry Devises [ActDevises] y169\n"
            "  entry  [ActPays] y193\n"
            "  group  Paramètres y219\n"
            "  entry Sociétés [ActSocietes] y240\n"
            "  entry Sites [ActSites] y264\n"
            "  group  // réservé y313\n"
            "  entry Quitter y334\n"
            "page Ventes\n"
            "  entry Devis [ActDevis] y2\n"
            "  entry Commandes [ActCommandes] y26\n"
            "  entry Livraisons [ActLivraisons] y50\n"
            "  entry Factures [ActFactures] y74\n"
            "  entry Avoirs [ActAvoirs] y98\n"
            "  entry Relances [ActRelances] y122\n"
            "  group  Statistiques y148\n"
            "  entry Par client [ActStatClient] y169\n"
            "  entry Par article [ActStatArticle] y193\n"
            "  entry Par représentant [ActStatRep] y217\n"
            "  group  Tarifs y243\n"
            "  entry Tarifs clients [ActTarifs] y264\n"
            "  entry Remises [ActRemises] y288\n"
            "page Achats\n"
            "  entry Demandes [ActDemandes] y2\n"
            "  entry Commandes fournisseurs [ActCdeFour] y26\n"
            "  entry Réceptions [ActReceptions] y50\n"
            "  entry Factures fournisseurs [ActFacFour] y74\n"
            "  group  Analyse y100\n"
            "  entry Délais [ActDelais] y121\n"
            "  entry Qualité [ActQualite] y145\n"
            "page Production\n"
            "  entry Ordres de fabrication [ActOF] y2\n"
            "  entry Gammes [ActGammes] y26\n"
            "  entry Nomenclatures [ActNomenclatures] y50\n"
            "  entry Postes de charge [ActPostes] y74\n"
            "  group  Planning y100\n"
            "  entry Charge [ActCharge] y121\n"
            "  entry Jalonnement [ActJalon] y145\n"
            "  entry Ordonnancement [ActOrdo] y169\n"
            "  group  Suivi y195\n"
            "  entry Pointages [ActPointages] y216\n"
            "  entry Déclarations [ActDeclarations] y240\n"
            "  entry Rebuts [ActRebuts] y264\n"
            "  group  Sous-traitance y290\n"
            "  entry Envois [ActEnvois] y311\n"
            "  entry Retours [ActRetours] y335\n"
            "page Stocks\n"
            "  entry Mouvements [ActMouvements] y2\n"
            "  entry Inventaires [ActInventaires] y26\n"
            "  entry Emplacements [ActEmplacements] y50\n"
            "  entry Lots [ActLots] y74\n"
            "  entry Transferts [ActTransferts] y98\n"
            "  group  Valorisation y124\n"
            "  entry Coût moyen [ActCump] y145\n"
            "  entry Dernier prix [ActDernierPrix] y169\n"
            "page Administration\n"
            "  entry Utilisateurs [ActUtilisateurs] y2\n"
            "  entry Droits [ActDroits] y26\n"
            "  entry Journal [ActJournal] (disabled) y50\n"
            "  group  Sauvegarde y76\n"
            "  entry Exporter [ActExporter] y97\n"
            "  entry Importer [ActImporter] y121\n"
            "  group  Maintenance y147\n"
            "  entry Purger [ActPurger] y168\n"
            "  entry Réindexer [ActReindexer] y192\n"
            "page Outils\n"
            "  entry Calculatrice [ActCalc] y2\n"
            "  entry Traces [ActTraces] y26\n"
            "  entry Options [ActOptions] y50\n"
            "  group  Apparence y76\n"
            "  entry Couleurs [ActCouleurs] y97\n"
            "  entry Polices [ActPolices] y121\n"
            "page Archives (hidden)\n"
            "page \n"
            "  entry Sommaire [ActSommaire] y2\n"
            "  entry A propos [ActAPropos] y26\n");
  EXPECT_EQ(KwNavigationBar->ActivePage(), KwNavigationBar->Pages(0));
  EXPECT_EQ(KwNavigationBar->Pages(0)->PageName, "MnuFichiers");
  EXPECT_EQ(KwNavigationBar->Pages(0)->Title->Caption(), " Fichiers");
  EXPECT_EQ(KwNavigationBar->VisiblePages().size(), 8u);
  EXPECT_EQ(KwNavigationBar->MaxButtonCount, 999);
  EXPECT_EQ(KwNavigationBar->BarColor, TColor(0x00FADAC4));
  // A click on a page's button brings it to the front.
  Main->Show();
  SimulateClick(KwNavigationBar, 20, KwNavigationBar->ButtonRect(2).Top + 5);
  EXPECT_EQ(KwNavigationBar->ActivePage(), KwNavigationBar->Pages(2));
}

TEST_F(MainWindow, AnEntryRunsItsAction) {
  Start(3);
  int runs = 0;
  Action("ActClients")->OnExecute = [&](TObject*) { ++runs; };
  TKwNavBarPage* page = KwNavigationBar->Pages(0);
  auto* clients = dynamic_cast<TKwLabelMxMenu*>(page->Content->Controls(1));
  ASSERT_TRUE(clients);
  LabelClick(clients);
  EXPECT_EQ(runs, 1);
  LabelClick(page->Content->Controls(3));  // the line "-~-": no action
  Action("ActClients")->SetEnabled(false);
  LabelClick(clients);
  EXPECT_EQ(runs, 1);
}

// A form of the application: a top panel whose bottom child holds the
// navigator's four controls, and an edit.
struct TAppForm {
  TKwBaseForm* Form;
  TKwPanel* Top;
  TKwPanel* Bottom;
  TEdit* Edit;
  explicit TAppForm(const char* Name, int BottomControls = 4) {
    Form = TKwBaseForm::CreateNew(nullptr);
    Form->SetName(Name);
    Form->SetCaption(std::string("Fiche ") + Name);
    Form->SetClientSize(420, 300);
    Top = new TKwPanel(Form);
    Top->SetParent(Form);
    Top->SetAlign(alTop);
    Top->SetHeight(40);
    Bottom = new TKwPanel(Form);
    Bottom->SetParent(Top);
    Bottom->SetAlign(alBottom);
    Bottom->SetHeight(20);
    for (int i = 0; i < BottomControls; ++i) {
      auto* b = new TButton(Form);
      b->SetParent(Bottom);
      b->SetBounds(i * 30, 0, 28, 20);
    }
    Edit = new TEdit(Form);
    Edit->SetParent(Form);
    Edit->SetBounds(10, 60, 100, 22);
  }
};

TEST_F(MainWindow, FormsShownInsideTheClientArea) {
  Start(3);
  TAppForm a("FRMarticle"), b("FRMclient", 3);
  auto* nav = new TPanel(a.Form);
  nav->SetWidth(120);
  a.Form->FNavigator = nav;
  SetInterface("OPENFORM", a.Form);
  TInsidePanel* pa = a.Form->FInsidePanel;
  ASSERT_TRUE(pa);
  EXPECT_EQ(pa->Parent(), O_PARENT);
  EXPECT_EQ(pa->Name(), "FRMarticle");
  EXPECT_FALSE(pa->Visible());
  EXPECT_EQ(O_LASTPARENT, pa);
  EXPECT_EQ(pa->FTitle->Caption(), " Fiche FRMarticle");
  EXPECT_EQ(pa->FMinWidth, 420);
  EXPECT_EQ(a.Form->ControlCount(), 0);  // everything moved into the client
  EXPECT_EQ(a.Top->Parent(), pa->FClient);
  EXPECT_EQ(a.Edit->Parent(), pa->FClient);
  EXPECT_EQ(a.Form->FPositionCtrl, a.Bottom->Controls(3));  // none of the first three is a position
  EXPECT_FALSE(a.Bottom->Visible());
  EXPECT_EQ(a.Bottom->Color(), clWhite);
  SetInterface("ACTIVEFORM", a.Form);
  EXPECT_EQ(TopBarNavigator, nav);
  EXPECT_EQ(nav->Parent(), PanNavParent);
  auto* position = static_cast<TControl*>(a.Form->FPositionCtrl);
  EXPECT_EQ(position->Parent(), PanNavParent);
  EXPECT_EQ(position->Left(), nav->Left() - position->Width() - 4);
  pa->SetVisible(true);

  // A second form, without navigator, main table or position control.
  SetInterface("OPENFORM", b.Form);
  TInsidePanel* pb = b.Form->FInsidePanel;
  EXPECT_TRUE(b.Bottom->Visible());  // three controls: no position control
  EXPECT_EQ(b.Form->FPositionCtrl, nullptr);
  O_LASTPARENT = pa;  // the opener shows the new form through ActivateInsidePanel
  ActivateInsidePanel(pb);
  EXPECT_EQ(O_LASTPARENT, pb);
  EXPECT_TRUE(pb->Visible());
  EXPECT_FALSE(pa->Visible());
  EXPECT_EQ(TopBarNavigator, nullptr);
  EXPECT_EQ(nav->Parent(), nullptr);
  EXPECT_EQ(TopBarPosition, nullptr);

  // Back to the first by name, as the opener asks.
  EXPECT_TRUE(OpenerParts->ActivateInsidePanel("frmarticle"));
  EXPECT_EQ(O_LASTPARENT, pa);
  EXPECT_EQ(nav->Parent(), PanNavParent);
  EXPECT_FALSE(OpenerParts->ActivateInsidePanel("FRMabsent"));

  // Closing the front form brings the other one back; the last empties the bar.
  SetInterface("CLOSEFORM", a.Form);
  EXPECT_EQ(O_LASTPARENT, pb);
  delete a.Form;
  SetInterface("CLOSEFORM", b.Form);
  EXPECT_EQ(O_LASTPARENT, nullptr);
  EXPECT_EQ(TopBarNavigator, nullptr);
  EXPECT_EQ(PanNavParent->ControlCount(), 2);  // the window-list button and the help panel
  delete b.Form;
}

TEST_F(MainWindow, AFormWithAMainTableGetsATopBarNavigator) {
  Start(3);
  TopBarNavigatorFactory = [](TKwBaseForm* Form, TKwTable*) {
    auto* nav = new TPanel(Form);
    nav->SetWidth(100);
    return nav;
  };
  TAppForm a("FRMarticle");
  a.Form->FMainTable = new TKwTable(a.Form);
  SetInterface("OPENFORM", a.Form);
  SetInterface("ACTIVEFORM", a.Form);
  TopBarNavigatorFactory = nullptr;
  auto* nav = dynamic_cast<TControl*>(a.Form->FNavigator);
  ASSERT_TRUE(nav);
  EXPECT_EQ(TopBarNavigator, nav);
  EXPECT_EQ(nav->Parent(), PanNavParent);
  EXPECT_EQ(nav->BoundsRect(), (TRect{698, 4, 798, 28}));
  SetInterface("ACTIVEDLG", a.Form);
  EXPECT_EQ(nav->Color(), clWhite);
  SetInterface("CLOSEFORM", a.Form);
  EXPECT_EQ(TopBarNavigator, nullptr);
  delete a.Form;
}

TEST_F(MainWindow, ModesAreExactAndOtherStylesDoNothing) {
  Start(3);
  TAppForm a("FRMarticle");
  SetInterface("openform", a.Form);
  SetInterface("INITAPP ", a.Form);
  EXPECT_EQ(a.Form->FInsidePanel, nullptr);
  // A modal form: only its first top panel is dressed, nothing moves.
  auto* second = new TKwPanel(a.Form);
  second->SetParent(a.Form);
  second->SetAlign(alTop);
  SetInterface("OPENDLG", a.Form);
  EXPECT_FALSE(a.Top->EraseBkgnd());
  EXPECT_TRUE(second->EraseBkgnd());
  EXPECT_EQ(a.Bottom->Color(), clWhite);
  EXPECT_EQ(a.Top->Parent(), a.Form);
  delete a.Form;
  Main.reset();
  O_PARENT = nullptr;
  Start(5);  // no client area: forms stay windows
  TAppForm b("FRMclient");
  SetInterface("OPENFORM", b.Form);
  EXPECT_EQ(b.Form->FInsidePanel, nullptr);
  delete b.Form;
}

TEST_F(MainWindow, DataHintsOfForms) {
  std::unique_ptr<TKwBaseForm> f(TKwBaseForm::CreateNew(nullptr));
  f->SetName("FRMart");
  auto* table = new TKwTable(f.get());
  table->SetName("TBLart");
  auto* edit = new TEdit(f.get());
  edit->SetName("EDcode");
  edit->SetHint("Code");
  auto* plain = new TLabel(f.get());
  plain->SetName("LBtitre");
  ChangeFormHint(f.get(), true);
  EXPECT_EQ(edit->Hint(), "\rEDcode\nCode");
  ChangeFormHint(f.get(), true);  // prefixed again at every call
  EXPECT_EQ(edit->Hint(), "\rEDcode\n\rEDcode\nCode");
  ChangeFormHint(f.get(), false);
  EXPECT_EQ(edit->Hint(), "\rEDcode\nCode");
  plain->SetHint("sans saut");
  ChangeFormHint(f.get(), false);
  EXPECT_EQ(plain->Hint(), "sans saut");
  // A nil form switches every form, once per change.
  edit->SetHint("Code");
  f->Show();
  ChangeFormHint(nullptr, true);
  EXPECT_TRUE(FormHintsShown);
  EXPECT_EQ(edit->Hint(), "\rEDcode\nCode");
  ChangeFormHint(nullptr, true);
  EXPECT_EQ(edit->Hint(), "\rEDcode\nCode");
  ChangeFormHint(nullptr, false);
  EXPECT_EQ(edit->Hint(), "Code");
  EXPECT_FALSE(FormHintsShown);
}

TEST_F(MainWindow, TranslationSkipsTheDebugPage) {
  auto saved = TdHook;
  // "debug" has no translation.
  TdHook = [](const std::string& Text) { return EndsStr(":debug", Text) ? std::string("debug") : "<" + Text + ">"; };
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetName("FRMart");
  auto* pages = new TKwPageControl(f.get());
  pages->SetParent(f.get());
  auto* debug = new TKwTabSheet(f.get());
  debug->SetPageControl(pages);
  debug->SetCaption("debug");
  auto* inner = new TLabel(f.get());
  inner->SetParent(debug);
  inner->SetCaption("Trace");
  auto* normal = new TKwTabSheet(f.get());
  normal->SetPageControl(pages);
  normal->SetCaption("Général");
  TranslateControl(f.get());
  EXPECT_EQ(debug->Caption(), "debug");
  EXPECT_EQ(inner->Caption(), "Trace");
  EXPECT_EQ(normal->Caption(), "<@FRMart:Général>");
  TdHook = saved;
}

TEST_F(MainWindow, PicturesOfStyles036) {
  const char* dir = std::getenv("TAV_SHEET_DIR");
  tavtest::TempDir tmp;
  const std::string folder = dir && *dir ? dir : tmp.Path();
  for (int style : {0, 3, 6}) {
    TForm* f = Start(style);
    if (style >= 3) {
      TAppForm a("FRMarticle");
      SetInterface("OPENFORM", a.Form);
      auto* label = new TLabel(a.Form);
      label->SetParent(static_cast<TInsidePanel*>(O_LASTPARENT)->FClient);
      label->SetBounds(10, 100, 200, 20);
      label->SetCaption("Désignation de l'article");
      static_cast<TWinControl*>(O_LASTPARENT)->SetVisible(true);
      SetInterface("ACTIVEFORM", a.Form);
      // The entry "Clients" in its hover look.
      auto* hot = static_cast<TKwLabelMxMenu*>(KwNavigationBar->Pages(0)->Content->Controls(1));
      hot->MouseIn = true;
      hot->Invalidate();
      f->Show();
      RenderToPng(f, folder + "/main-window-style-" + std::to_string(style) + ".png");
      SetInterface("CLOSEFORM", a.Form);
      delete a.Form;
    } else {
      f->Show();
      RenderToPng(f, folder + "/main-window-style-" + std::to_string(style) + ".png");
    }
    EXPECT_TRUE(FileExists(folder + "/main-window-style-" + std::to_string(style) + ".png"));
    Main.reset();
    O_PARENT = nullptr;
  }
}

}  // namespace
