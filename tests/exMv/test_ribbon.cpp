// The ribbon menu as the client uses it: created under a main window,
// Initialize, the ribbon moved into the main window, the hook set,
// DrgMenus; then its structure, the menu rights, the two modes, the clicks
// that reach the hook and the colour themes, driven offscreen.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestDb.h"
#include "exMv/mvMenu.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Ribbon.h"
#include "platform/gui/Skins.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"

namespace {

// Every page, group and button of the ribbon in order, as Initialize lists
// them for a user who may see everything.
const char kStructure[] =
    "~0|Dossier|RPGDossier"
    "~1|Dossier|RBGdossier~2|Ouvrir|btnACTloginMV~2|Fermer|btnACTfermer~2|Quitter|btnACTquit~2|A propos|btnACTapropos"
    "~1|Modules|RBGmodules~2|Production|btnACTmnugene~2|Administration|btnACTmnuadmin"
    "~1|Préférences|RBGpreferences~2|Etablissement|btnACTsociete~2|Utilisateur|btnACTcollaborat~2|Groupe d'utilisateur|btnACTgrpuser"
    "~0|Fichier|RPGFichier"
    "~1|Règles|RBGregle~2|Gestion|btnACTreggest~2|Fabrication|btnACTregfab~2|marge prix de revient|btnACTfampr"
    "~1|Définition atelier|RBGdefatelier~2|Postes|btnACTposte~2|Opérateurs|btnACToperateurs~2|Sous- traitance|btnACTart_opst~2|Modèles d'opération|btnACTliggamme~2|Pôle|btnACTpoleprod~2|Calendrier|btnACThorgroup~2|Horaires annuels|btnACThoran~2|Outillage|btnACTartoutil~2|Codes mvt.|btnACTsyscodmov~2|Codes temps|btnACTsyscodmvat"
    "~1|Paramétrage|RBGparametrage~2|Champs paramétrables|btnACTchamppar~2|Enumérés|btnACTentlist~2|Souches lots|btnACTformlot~2|Tableaux|btnACTrttlist~2|Rubriques|btnACTrublist~2|Renseignements|btnACTrsglist~2|Listes|btnACTrttlistlis~2|Impressions|btnACTimp_def~2|Impressions clients|btnACTimpcli_def~2|Unités|btnACTunite~2|Conversions d'unité|btnACTconvuni"
    "~0|Achats|RPGAchats"
    "~1|Achat|RBGachat~2|Commandes validées|btnACTtetcmdach~2|Fournisseurs|btnACTfournisseu~2|Produits / Fournisseurs|btnACTtiersart"
    "~1|Stock|RBGstock~2|Mouvements manuels|btnACTligmove"
    "~1|Statistiques|RBGstatistiques~2|Code stat 1|btnACTya1~2|Code stat 2|btnACTya2~2|Code stat 3|btnACTya3"
    "~0|Bases Techniques|RPGBaseTech"
    "~1|Articles|RBGarticles~2|Déclinaison|btnACTartdeclist~2|Famille|btnACTfamcompta~2|Prix de revient|ligACTprixrevn~2|Liste...|btnACTartlist~2|Fiche...|btnACTartall~2|Modèles multidim|btnACTmdimmod"
    "~1|Nomenclatures|RBGnomenclatures~2|Liste...|btnACTtetnomenc~2|Modification techniques|btnACTmodiftech"
    "~1|Lot|RBGlot~2|Lots|btnACTlot~2|N° série|btnACTnser"
    "~1|Gamme|RBGgamme~2|Liste...|btnACTtetgamme"
    "~0|Besoins|RPGBesoins"
    "~1|Besoins|RBGbesoin~2|Clients|btnACTclient~2|Besoin commercial|btnACTtetcmdvte~2|Test de faisabilité|btnACTtestfaisa"
    "~1|Calcul|RBGcbn~2|Calcul des Besoins|btnACTcbn~2|Validations des besoins|btnACTvalidcbn~2|Récapitulatif des besoins|btnACTcbnrecap"
    "~1|Plan de production|RBGplandeproduction~2|Plan de production|btnACTpdptet"
    "~0|Atelier|RPGAtelier"
    "~1|Ordre de fabrication|RBGof~2|Pointage|btnACTresat~2|Avancement|btnACTsaisieof~2|Liste...|btnACToflist~2|Fiche...|btnACTof~2|Saisie rapide|btnACTtpsrapide~2|Suivi prod.|btnACTsuiviprod~2|Lancement multi-OF|btnACTlctmultiof"
    "~1|Sous-traitance|RBGsoustraitance~2|Envoi en sous-traitance|btnACTtetcmdost~2|Suivi des envois|ligACTsuivenv"
    "~1|Charges|RBGcharges~2|Graf par OF|btnACTplanshow~2|Charge par poste|btnACTplanpst~2|Charge par opérateurs|btnACTplancol~2|Simulation|btnACTplancalc"
    "~0|Chiffrage|RPGChiffrage"
    "~1|Chiffrage|RBGmodeleC~2|Liste...|btnACTchflist~2|Fiche...|btnACTchiffrage~2|Recalcul PR des OF|btnACTrecalculprof"
    "~1|Modèle|RBGchiffrage~2|Liste...|btnACTmdclist~2|Fiche...|btnACTmodchif"
    "~0|Qualité|RPGQualite"
    "~1|Contrôle|RBGcontrole~2|Type de contrôle|btnACTcttypoplist~2|Moyen de contrôle|btnACTappmes"
    "~1|Gamme de contrôle|RBGgammeC~2|Liste...|btnACTctgamtetlist~2|Fiche...|btnACTctgamtet"
    "~1|Relevé de contrôle|RBGreleves~2|Liste...|btnACTctreltetlist~2|Fiche...|btnACTctreltet"
    "~1|Non-qualité|RBGnonqualite~2|Suivi|btnACTsuivinq"
    "~0|Stock|RPGStock"
    "~1|Mouvements|RBGmouvements~2|Achats|btnACTmouvemach~2|Ventes|btnACTmouvemvte~2|Sous-traitance d'encours|btnACTmouvemste~2|Sous-traitance|btnACTmouvemsta"
    "~1|Stock|RBGstocks~2|Stock par article|btnACTstocks~2|Transfert de stock|btnACTtranstock2~2|Colisage|btnACTcolisage~2|Etiquettes|btnACTetiquette"
    "~0|Administration|RPGAdministration"
    "~1|Données communes|RBGdonneecomune~2|Liste...|btnACTparechmv"
    "~1|Etablissements|RBGsites~2|Sites|btnACTsite"
    "~1|Outils|RBGoutils~2|Utilitaires|btnACTutils~2|Connexion SQL|btnACTparcnxsql~2|Système|btnACTtavrix"
    "~0|Transfert|RPGTransfert"
    "~1|Import|RBGimport~2|Nomenclature|btnACTimpnom~2|Gamme|btnACTimpgam~2|OF|btnACTimpof~2|Pointage|btnACTimptps"
    "~1|Tâches différées|bsRibbonGroup1~2|Liste...|btnACTtask"
    "~1|Import chiffrage|RBGimportchif~2|Tableaux|btnACTimprubtab~2|Listes|btnACTimprublist";

std::vector<std::string> Calls;
void RecordAction(const std::string& Action) { Calls.push_back(Action); }

class RibbonMenu : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    Calls.clear();
    sAction.clear();
    RibbonMenuHook = nullptr;
    Main.reset(TForm::CreateNew(nullptr));
    Main->SetBounds(0, 0, 1280, 240);
    Menu = new TuMvMenu(Main.get());
  }
  void TearDown() override { RibbonMenuHook = nullptr; }

  // The client's order of use.
  std::string Start(const std::string& Rights, int UserGroup) {
    std::string list = Menu->Initialize(Rights, UserGroup);
    Menu->bsRibmnu->SetParent(Main.get());
    RibbonMenuHook = RecordAction;
    Menu->DrgMenus(Rights, UserGroup);
    Main->Show();
    Application->ProcessMessages();
    return list;
  }
  TControl* Find(const std::string& Name) const {
    auto* c = dynamic_cast<TControl*>(Menu->FindComponent(Name));
    EXPECT_TRUE(c) << Name;
    return c;
  }
  TTabSheet* Page(int Index) const { return Menu->bsRibmnu->Pages(Index); }
  // The captions of the tabs shown.
  std::vector<std::string> Tabs() const {
    std::vector<std::string> tabs;
    for (int i = 0; i < Menu->bsRibmnu->PageCount(); ++i)
      if (Page(i)->TabVisible()) tabs.push_back(Page(i)->Caption());
    return tabs;
  }
  // The buttons shown, by name.
  std::vector<std::string> VisibleButtons() const {
    std::vector<std::string> names;
    for (int p = 0; p < Menu->bsRibmnu->PageCount(); ++p)
      for (int g = 0; g < Page(p)->ControlCount(); ++g) {
        auto* group = static_cast<TWinControl*>(Page(p)->Controls(g));
        for (int b = 0; b < group->ControlCount(); ++b)
          if (group->Controls(b)->Visible()) names.push_back(group->Controls(b)->Name());
      }
    return names;
  }
  void ClickButton(const std::string& Name) {
    TControl* button = Find(Name);
    for (TControl* c = button; c; c = c->Parent())
      if (auto* page = dynamic_cast<TRibbonPage*>(c)) Menu->bsRibmnu->SetActivePage(page);
    Application->ProcessMessages();
    SimulateClick(button, button->Width() / 2, button->Height() / 2);
    Application->ProcessMessages();
  }

  std::unique_ptr<TForm> Main;
  TuMvMenu* Menu = nullptr;
};

TEST_F(RibbonMenu, HoldsThePagesGroupsAndButtonsInOrder) {
  EXPECT_EQ(Start("", 1), std::string(kStructure).substr(1));
  EXPECT_EQ(sListeMnuDrg.substr(0, 21), "~0|Dossier|RPGDossier");
  TRibbon* ribbon = Menu->bsRibmnu;
  EXPECT_EQ(ribbon->Align(), alTop);
  EXPECT_EQ(ribbon->Height(), 120);
  EXPECT_EQ(ribbon->SkinData(), Menu->bsSkinDatagros);
  EXPECT_EQ(ribbon->ActivePage(), Page(0));
  ASSERT_EQ(ribbon->Buttons().Count(), 1);
  EXPECT_EQ(ribbon->ButtonItems(0)->Caption, "Thèmes...");
  // Small buttons paint with the small skin data, the others with the large one.
  const std::vector<std::string> small = {
      "btnACTpoleprod", "btnACThorgroup", "btnACTartoutil",   "btnACTsyscodmov", "btnACTsyscodmvat",
      "btnACTentlist",  "btnACTformlot",  "btnACTrttlist",    "btnACTrublist",   "btnACTrsglist",
      "btnACTrttlistlis", "btnACTimp_def", "btnACTimpcli_def", "btnACTunite", "btnACTapropos", "btnACThoran",
      "btnACTconvuni", "btnACTya1", "btnACTya2", "btnACTya3", "btnACTmdimmod"};
  int buttons = 0;
  for (int p = 0; p < ribbon->PageCount(); ++p)
    for (int g = 0; g < Page(p)->ControlCount(); ++g) {
      auto* group = static_cast<TWinControl*>(Page(p)->Controls(g));
      for (int b = 0; b < group->ControlCount(); ++b, ++buttons) {
        auto* button = dynamic_cast<TSkinSpeedButton*>(group->Controls(b));
        ASSERT_TRUE(button);
        const bool isSmall = std::find(small.begin(), small.end(), button->Name()) != small.end();
        EXPECT_EQ(button->SkinData(), isSmall ? Menu->bsSkinDatapetit : Menu->bsSkinDatagros) << button->Name();
        EXPECT_EQ(button->Height() * 2 < group->Height() / 2, isSmall) << button->Name();
      }
    }
  EXPECT_EQ(buttons, 103);
  EXPECT_FALSE(Menu->btnACTmnugene->Enabled());
  EXPECT_TRUE(Menu->btnACTmnuadmin->Enabled());
  for (TSkinData* data : {Menu->bsSkinDatagros, Menu->bsSkinDatapetit, Menu->bsSkinDataMenu})
    EXPECT_EQ(data->SkinIndex(), 1);
}

// On a screen 1280 pixels wide every button of every page lies within the
// ribbon: none is cut off at its right edge, where it could not be clicked.
TEST_F(RibbonMenu, EveryButtonFitsARibbonOf1280Pixels) {
  Start("RPGFichier,RPGAchats,RPGBaseTech,RPGBesoins,RPGAtelier,RPGChiffrage,RPGQualite,RPGStock,", 1);
  Main->SetClientSize(1280, 120);
  TRibbon* ribbon = Menu->bsRibmnu;
  std::string cut;
  for (int p = 0; p < ribbon->PageCount(); ++p) {
    ribbon->SetActivePage(Page(p));
    Application->ProcessMessages();
    for (int g = 0; g < Page(p)->ControlCount(); ++g) {
      auto* group = static_cast<TWinControl*>(Page(p)->Controls(g));
      for (int b = 0; b < group->ControlCount(); ++b) {
        TControl* button = group->Controls(b);
        const int right = button->ClientToScreen(TPoint{button->Width(), 0}).X;
        if (right > ribbon->ClientToScreen(TPoint{ribbon->Width(), 0}).X) cut += button->Name() + " ";
      }
    }
  }
  EXPECT_EQ(cut, "");
}

TEST_F(RibbonMenu, ANameFoundInTheRightsGrantsItsPageOrButton) {
  struct Case {
    const char* rights;
    int group;
    std::vector<std::string> tabs;
    std::vector<std::string> buttons;  // empty: every one
  } cases[] = {
      // Group 1 keeps every button; pages still need their right.
      {"", 1, {"Dossier"}, {}},
      {"X", 1, {"Dossier"}, {}},
      // A granted name grants the buttons named like its beginning, and a
      // name found inside another entry counts; a shorter entry grants
      // nothing longer.
      {"RPGAtelier,btnACToflist,btnACTquit,", 7, {"Dossier", "Atelier"},
       {"btnACTquit", "btnACToflist", "btnACTof"}},
      {"RPGAtelier,btnACTo,xbtnACTresat,btnACTsuiviprodx,", 7, {"Dossier", "Atelier"},
       {"btnACTresat", "btnACTsuiviprod"}},
      // Letter case counts.
      {"rpgatelier,BTNACTRESAT,", 7, {"Dossier"}, {"-"}},
      // Blanks and line ends round the entries, an entry without its comma.
      {" RPGFichier ,\r\nbtnACTposte ,RPGQualite,btnACTctgamtet", 7, {"Dossier", "Fichier", "Qualité"},
       {"btnACTposte", "btnACTctgamtet"}},
      // Administration pages granted: hidden in the production mode.
      {"RPGAdministration,RPGTransfert,RPGAchats,btnACTtask,", 3, {"Dossier", "Achats"}, {"btnACTtask"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rights);
    SetUp();
    const std::string list = Start(c.rights, c.group);
    EXPECT_EQ(list.substr(0, 2), "0|");
    // Hidden buttons are listed as well.
    EXPECT_EQ(list, std::string(kStructure).substr(1));
    EXPECT_EQ(Tabs(), c.tabs);
    if (c.buttons.empty())
      EXPECT_EQ(VisibleButtons().size(), 103u);
    else if (c.buttons[0] == "-")
      EXPECT_TRUE(VisibleButtons().empty());
    else
      EXPECT_EQ(VisibleButtons(), c.buttons);
  }
}

TEST_F(RibbonMenu, DrgMenusKeepsWhatInitializeHidAndAppendsTheRibbonToTheList) {
  Menu->Initialize("RPGAtelier,btnACTof,", 4);
  // Later rights cannot bring back a hidden button or page 8.
  Menu->DrgMenus("RPGAtelier,RPGAchats,RPGAdministration,btnACTof,btnACTresat,", 4);
  EXPECT_FALSE(Find("btnACTresat")->Visible());
  EXPECT_TRUE(Find("btnACTof")->Visible());
  EXPECT_EQ(Tabs(), (std::vector<std::string>{"Dossier", "Achats", "Atelier"}));
  // Rights given to DrgMenus hide pages; the buttons follow the kept ones.
  Menu->DrgMenus("RPGAchats,", 4);
  EXPECT_EQ(Tabs(), (std::vector<std::string>{"Dossier", "Achats"}));
  EXPECT_TRUE(Find("btnACTof")->Visible());
  // Each call appends the ribbon once more after Initialize's list: the
  // pages shown then, every group and button.
  const size_t first = sListeMnuDrg.find("~0|Dossier|");
  EXPECT_EQ(first, 0u);
  size_t runs = 0;
  for (size_t at = first; at != std::string::npos; at = sListeMnuDrg.find("~0|Dossier|", at + 1)) ++runs;
  EXPECT_EQ(runs, 3u);
  const size_t last = sListeMnuDrg.rfind("~0|Dossier|");
  EXPECT_NE(sListeMnuDrg.find("~0|Achats|RPGAchats~1|Achat|RBGachat", last), std::string::npos);
  EXPECT_EQ(sListeMnuDrg.find("~0|Atelier|", last), std::string::npos);
  EXPECT_NE(sListeMnuDrg.find("~1|Ordre de fabrication|RBGof~2|Pointage|btnACTresat", last), std::string::npos);
  // Initialize starts the list again.
  Menu->Initialize("RPGAtelier,", 4);
  EXPECT_EQ(sListeMnuDrg.rfind("~0|Dossier|"), 0u);
}

TEST_F(RibbonMenu, TheModeButtonsSwitchBetweenProductionAndAdministration) {
  Start("RPGFichier,RPGAtelier,RPGAdministration,RPGTransfert,", 1);
  auto state = [&] {
    return std::vector<std::string>{Menu->btnACTmnugene->Enabled() ? "gene" : "-",
                                    Menu->btnACTmnuadmin->Enabled() ? "admin" : "-",
                                    Menu->RBGpreferences->Visible() ? "prefs" : "-"};
  };
  const auto first = state();
  const auto firstTabs = Tabs();
  EXPECT_EQ(first, (std::vector<std::string>{"-", "admin", "prefs"}));
  EXPECT_EQ(firstTabs, (std::vector<std::string>{"Dossier", "Fichier", "Atelier"}));

  ClickButton("btnACTmnugene");  // disabled: nothing happens
  EXPECT_EQ(state(), first);
  ClickButton("btnACTmnuadmin");
  EXPECT_EQ(state(), (std::vector<std::string>{"gene", "-", "-"}));
  EXPECT_EQ(Tabs(), (std::vector<std::string>{"Dossier", "Administration", "Transfert"}));
  // A mode button is no action.
  EXPECT_TRUE(Calls.empty());
  ClickButton("btnACTmnugene");
  EXPECT_EQ(state(), first);
  EXPECT_EQ(Tabs(), firstTabs);

  // Without the rights to the administration pages the mode shows Dossier alone.
  SetUp();
  Start("RPGFichier,", 1);
  ClickButton("btnACTmnuadmin");
  EXPECT_EQ(Tabs(), (std::vector<std::string>{"Dossier"}));
  EXPECT_EQ(Menu->bsRibmnu->ActivePage(), Page(0));
}

TEST_F(RibbonMenu, AClickReachesTheHookWithTheActionName) {
  Start("RPGBaseTech,RPGAtelier,btnACTof,ligACTprixrevn,", 1);
  ClickButton("btnACTof");
  ClickButton("ligACTprixrevn");
  // The tab row: a click on a tab turns the page, as a user does.
  TRibbon* ribbon = Menu->bsRibmnu;
  const TRect tab = ribbon->TabRect(Page(5)->TabIndex());
  SimulateClick(ribbon, tab.Left + 4, tab.Top + 4);
  EXPECT_EQ(ribbon->ActivePage(), Page(5));
  // The pop-up item is an action too.
  auto* quit = dynamic_cast<TMenuItem*>(Menu->FindComponent("lstACTquit"));
  ASSERT_TRUE(quit);
  quit->Click();
  EXPECT_EQ(Calls, (std::vector<std::string>{"ACTof", "ACTprixrevn", "ACTquit"}));
  EXPECT_EQ(sAction, "ACTquit");

  // Without a hook the name is only kept.
  RibbonMenuHook = nullptr;
  ClickButton("btnACTsaisieof");
  EXPECT_EQ(sAction, "ACTsaisieof");
  EXPECT_EQ(Calls.size(), 3u);
}

// The colour of the caption band of the first group, as rendered.
TColor GroupCaptionPixel(TForm* Main, TuMvMenu* Menu) {
  TBitmap b;
  PaintTo(Main, b);
  auto* group = static_cast<TRibbonGroup*>(Menu->bsRibmnu->ActivePage()->Controls(0));
  TPoint at = Main->ScreenToClient(group->ClientToScreen({3, group->Height() - 3}));
  return ColorToRGB(b.Canvas().Pixel(at.X, at.Y));
}

TEST_F(RibbonMenu, TheThemeWindowAppliesTheSkinOfTheChosenLabel) {
  Start("RPGFichier,RPGAtelier,", 1);
  std::vector<std::string> messages;
  TDialogHooks previous = DialogHooks();
  TDialogHooks hooks = previous;
  hooks.MessageBox = [&](const TMessageBoxRequest& r) {
    messages.push_back(r.Text);
    return 0;
  };
  SetDialogHooks(hooks);
  TSkinList* skins = Menu->bsCompressedSkinList1;
  ASSERT_EQ(skins->Count(), 9);
  EXPECT_EQ(GroupCaptionPixel(Main.get(), Menu), skins->Items(1)->Colors.GroupCaption);

  // "Thèmes..." on the tab row opens the window; its third row is chosen.
  TRibbon* ribbon = Menu->bsRibmnu;
  TTimer step(nullptr);
  step.SetInterval(1);
  std::vector<std::string> rows;
  step.OnTimer = [&](TObject*) {
    step.SetEnabled(false);
    ASSERT_TRUE(FenCouleur && TblColor && BoutonValide);
    EXPECT_EQ(FenCouleur->Caption(), "Thème de couleur du menu");
    EXPECT_EQ(TblColor->RowCount(), 10);
    EXPECT_EQ(TblColor->ColWidths(0), TblColor->Width());
    for (int r = 0; r < TblColor->RowCount(); ++r) rows.push_back(TblColor->Cells(0, r));
    TblColor->SetRow(3);
    SimulateClick(BoutonValide, 10, 10);
  };
  const TRect themes = ribbon->ButtonRect(0);
  SimulateClick(ribbon, themes.Left + 4, themes.Top + 4);
  EXPECT_EQ(rows, (std::vector<std::string>{"Intitulé", "Noir", "Bleu", "Classique", "Olive", "Gris", "Pourpre",
                                            "Rouge", "Orange", "Jaune"}));
  EXPECT_EQ(messages, (std::vector<std::string>{"Ligne n°2 Classique"}));
  EXPECT_EQ(IndexCouleur, 8);
  EXPECT_EQ(skins->Items(8)->Name, "Classique");
  for (TSkinData* data : {Menu->bsSkinDatagros, Menu->bsSkinDatapetit, Menu->bsSkinDataMenu})
    EXPECT_EQ(data->SkinIndex(), 8);
  EXPECT_FALSE(FenCouleur->Visible());
  EXPECT_EQ(GroupCaptionPixel(Main.get(), Menu), skins->Items(8)->Colors.GroupCaption);

  // Each call builds a new window in place of the last one.
  const int owned = Menu->ComponentCount();
  step.OnTimer = [&](TObject*) {
    step.SetEnabled(false);
    TblColor->SetRow(1);
    BoutonValide->Click();
  };
  step.SetEnabled(true);
  Menu->btnThemesClick(nullptr);
  EXPECT_EQ(Menu->ComponentCount(), owned);
  EXPECT_EQ(IndexCouleur, 0);
  EXPECT_EQ(messages.back(), "Ligne n°0 Noir");
  SetDialogHooks(previous);
  // The window goes with the form.
  Main.reset();
  EXPECT_EQ(FenCouleur, nullptr);
  EXPECT_EQ(TblColor, nullptr);
}

// One picture of the ribbon per theme, on the page "Fichier" with the
// mouse over a button, and one of the theme window; written to
// TAV_SHEET_DIR when it is set.
TEST_F(RibbonMenu, RendersInEveryTheme) {
  Start("RPGFichier,RPGAchats,RPGBaseTech,RPGBesoins,RPGAtelier,RPGChiffrage,RPGQualite,", 1);
  Main->SetClientSize(1280, 120);
  Menu->bsRibmnu->SetActivePage(Page(1));
  TControl* hot = Find("btnACToperateurs");
  SimulateMouseMove(hot, 5, 5);
  Application->ProcessMessages();
  tavtest::TempDir dir;
  const char* sheet = std::getenv("TAV_SHEET_DIR");
  auto file = [&](const std::string& Name) { return (sheet ? std::string(sheet) : dir.Path()) + "/" + Name + ".png"; };
  TSkinList* skins = Menu->bsCompressedSkinList1;
  for (int i = 0; i < skins->Count(); ++i) {
    const std::string name = skins->Items(i)->Name;
    for (TSkinData* data : {Menu->bsSkinDatagros, Menu->bsSkinDatapetit, Menu->bsSkinDataMenu})
      data->SetSkinIndex(i);
    std::string lower = name;
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    RenderToPng(Main.get(), file("ribbon-theme-" + lower));
    EXPECT_GT(std::filesystem::file_size(file("ribbon-theme-" + lower)), 1000u) << name;
    EXPECT_EQ(GroupCaptionPixel(Main.get(), Menu), skins->Items(i)->Colors.GroupCaption) << name;
  }
  TTimer step(nullptr);
  step.SetInterval(1);
  step.OnTimer = [&](TObject*) {
    step.SetEnabled(false);
    TblColor->SetRow(3);
    Application->ProcessMessages();
    RenderToPng(FenCouleur, file("ribbon-theme-window"));
    FenCouleur->SetModalResult(mrCancel);
  };
  Menu->btnThemesClick(nullptr);
  EXPECT_TRUE(std::filesystem::exists(file("ribbon-theme-window")));
}

}  // namespace
