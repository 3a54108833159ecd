// The users, profiles and reference screens opened offscreen by name on
// the project's schema: the profile's rights written on the profiles
// screen and read back by the shell's readers (GetGroupAuthLevel,
// ApplyActionRights), profile 1 and the profile limits, the user rules
// (designation, own site kept in the mask, self-deletion, the
// administrators' fields, the session rebuilt for the logged-in user
// only), a password set on the users screen that logs in through the
// server, and the delete guard, quick search and translation rules of the
// reference screens. Each screen is rendered to PNG (into $TAV_SHOT_DIR
// when set).
#include <gtest/gtest.h>

#include <cstdlib>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvCompanies.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvProfiles.h"
#include "MVProd/shell/MvRights.h"
#include "MVProd/shell/MvRightsText.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTranslations.h"
#include "MVProd/shell/MvUsers.h"
#include "MVProd/shell/UFRMcollaborat.h"
#include "MVProd/shell/UFRMfoncol.h"
#include "MVProd/shell/UFRMgrpuser.h"
#include "MVProd/shell/UFRMmonnaie.h"
#include "MVProd/shell/UFRMsetturbo.h"
#include "MVProd/shell/UFRMtransdat.h"
#include "ShellDico.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

class ShellUserAdmin : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    SavedRebuild = RebuildSessionContextHook;
    RebuildSessionContextHook = [this] { ++Rebuilt; };
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_DESI, SOC_LINK) VALUES (1, 'SIEGE', 'Siège Lyon', 1)");
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_SOC_ID) VALUES (1, 'LYON', 'Lyon', 1), (2, 'VIENNE', "
         "'Vienne', 1), (3, 'GIVORS', 'Givors', 1), (4, 'ANNECY', 'Annecy', 1)");
    Exec("INSERT INTO TBLgrpuser (DRG_ID, DRG_CODE, DRG_DESI) VALUES (1, 'ADMIN', 'Administrateurs'), (2, 'ATELIER', "
         "'Atelier')");
    Exec("INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_DESI, COL_LOGNAME, COL_DRG_ID, "
         "COL_SIT_ID, COL_SOC_ID, COL_ADJ_ID) VALUES (1, 'JDUPONT', 'DUPONT', 'Jean', 'DUPONT Jean', 'JDUPONT', 1, 1, "
         "1, 1)");
    Exec("INSERT INTO TBLtavrix (TAV_ID) VALUES (1)");
    User(1);
    PAR_I.PutItem("USER_COLID", 1);
    PAR_I.PutItem("GP_LANGUEID", 2);
  }
  void TearDown() override {
    RebuildSessionContextHook = SavedRebuild;
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    for (TKwAction* a : Actions) delete a;
    MenuRights.reset();
    User(0);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  void User(int Group) {
    PAR_I.PutItem("USER_GROUP", Group);
    PAR_I.PutItem("USER_MASK", IdBit(Group));
    PAR_B.PutItem("USER_ADMIN", Group == 1);
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  void Picture(TForm* F, const std::string& Name) {
    const std::string shot = Shot(Name);
    RenderToPng(F, shot);
    EXPECT_TRUE(FileExists(shot)) << shot;
  }
  // The action Name of the registry, registered for the test when the
  // program has none of that name.
  TKwAction* Action(const char* Name) {
    if (TKwAction* a = KwActManager->ActionByName(Name)) return a;
    auto* a = new TKwAction(nullptr);
    a->SetName(Name);
    a->ID = Format("ActT%04d", {static_cast<int>(Actions.size())});
    KwActManager->RegisterItem(a);
    Actions.push_back(a);
    return a;
  }
  static int RowOf(TStringGrid& Grid, int Col, const std::string& Text) {
    for (int r = 1; r < Grid.RowCount(); ++r)
      if (Grid.Cells(Col, r) == Text) return r;
    return -1;
  }
  static int64_t Int(TKwCustomQuery& Q, const char* Name) { return StrToInt64Def(Q.Field(Name)->GetAsString(), 0); }
  // A delete as the navigator runs it: a refusal aborts silently after its message.
  static void Delete(TKwCustomQuery& Q) {
    try {
      Q.Delete();
    } catch (const EAbort&) {
    }
  }
  static void Post(TKwCustomQuery& Q) {
    try {
      Q.Post();
    } catch (const EAbort&) {
    }
  }
  tavtest::TempDir Shots;
  int Rebuilt = 0;
  std::function<void()> SavedRebuild;
  std::vector<TKwAction*> Actions;
};

TEST_F(ShellUserAdmin, ProfileRightsWrittenHereAreTheRightsTheShellReads) {
  if (!KwActManager) KwActManager = new TKwActManager(nullptr);
  TKwAction* of = Action("ACTof");
  TKwAction* ofList = Action("ACToflist");
  PAR_S.PutItem("MNU_LST",
                "~0|Atelier|RPGAtelier~1|Ordre de fabrication|RBGof~2|Liste...|btnACToflist~2|Fiche...|btnACTof~1|"
                "Sous-traitance|RBGsoustraitance~2|Suivi des envois|ligACTsuivenv");
  mvtest::SetBlobText("SELECT DRG_ID, DRG_DRMENU FROM TBLgrpuser WHERE DRG_ID=2", "DRG_DRMENU", "btnACToflist,");
  auto* f = dynamic_cast<TFRMgrpuser*>(OpenForm("FRMgrpuser", ""));
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLgrpuser->Seek("DRG_ID=%d", {2}));
  EXPECT_TRUE(f->TBSmenu->Enabled());
  f->PGC1->SetActivePage(f->TBSmenu);
  f->FillMenuRights();
  TStringGrid& menu = *f->TSGdrmenu;
  // The page, then its groups' buttons with a separator before the second group only.
  ASSERT_EQ(menu.RowCount(), 6);
  EXPECT_EQ(menu.Cells(TFRMgrpuser::ColCaption, 1), "Atelier");
  EXPECT_EQ(menu.Cells(TFRMgrpuser::ColCaption, 2), "Liste des ordre de fabrication");
  EXPECT_EQ(menu.Cells(TFRMgrpuser::ColCaption, 4), "------------------------------");
  const int ofRow = RowOf(menu, TFRMgrpuser::ColComponent, "btnACTof");
  const int listRow = RowOf(menu, TFRMgrpuser::ColComponent, "btnACToflist");
  // The list granted, the record whose name begins it shows granted too,
  // as the ribbon shows its button.
  EXPECT_EQ(menu.Cells(TFRMgrpuser::ColCheck, listRow), "\u2611");
  EXPECT_EQ(menu.Cells(TFRMgrpuser::ColCheck, ofRow), "\u2611");
  // Unticking the record removes no entry of its own; unticking the list
  // removes the list's; ticking the record then grants it alone.
  f->ToggleMenuRight(ofRow);
  EXPECT_EQ(f->TBLgrpuser->Field("DRG_DRMENU")->GetAsString(), "btnACToflist,");
  f->ToggleMenuRight(listRow);
  f->ToggleMenuRight(4);  // the separator: no right
  f->ToggleMenuRight(ofRow);
  EXPECT_EQ(f->TBLgrpuser->Field("DRG_DRMENU")->GetAsString(), "btnACTof,");
  // One click on a box turns it over; a double click turns it over once.
  ASSERT_TRUE(f->TSGdrmenu->CanFocus());
  const TRect box = menu.CellRect(TFRMgrpuser::ColCheck, listRow);
  SimulateClick(&menu, box.Left + 4, box.Top + 4);
  EXPECT_EQ(f->TBLgrpuser->Field("DRG_DRMENU")->GetAsString(), "btnACTof,btnACToflist,");
  EXPECT_EQ(menu.Cells(TFRMgrpuser::ColCheck, listRow), "\u2611");
  SimulateDblClick(&menu, box.Left + 4, box.Top + 4);
  EXPECT_EQ(f->TBLgrpuser->Field("DRG_DRMENU")->GetAsString(), "btnACTof,");
  Picture(f, "profiles-menu-rights.png");

  f->PGC1->SetActivePage(f->TBSaut);
  f->FillElementRights();
  TStringGrid& aut = *f->TSGaut;
  EXPECT_EQ(aut.RowCount(), 125);
  EXPECT_EQ(aut.Cells(TFRMgrpuser::ColLevel, 1), "Total");  // an empty DRG_AUT
  int launch = -1;
  for (int r = 1; r < aut.RowCount(); ++r)
    if (aut.Cells(TFRMgrpuser::ColForm, r) == "FRMof" && aut.Cells(TFRMgrpuser::ColElement, r) == "BTNlct") launch = r;
  ASSERT_GT(launch, 0);
  // The level is picked from the list over the current level cell.
  aut.SetCol(TFRMgrpuser::ColCaption);
  aut.SetRow(launch);
  EXPECT_FALSE(f->CBXlevel->Visible());
  aut.SetCol(TFRMgrpuser::ColLevel);
  ASSERT_TRUE(f->CBXlevel->Visible());
  EXPECT_EQ(f->CBXlevel->GetText(), "Total");
  const TRect cell = aut.CellRect(TFRMgrpuser::ColLevel, launch);
  EXPECT_EQ(f->CBXlevel->Left(), cell.Left);
  EXPECT_EQ(f->CBXlevel->Top(), cell.Top);
  EXPECT_EQ(f->TBLgrpuser->Field("DRG_AUT")->GetAsString(), "");  // showing the list changes nothing
  for (int item : {1, 2, 1}) f->CBXlevel->SetItemIndex(item);  // Masquer, Total, Masquer
  EXPECT_EQ(aut.Cells(TFRMgrpuser::ColLevel, launch), "Masquer");
  EXPECT_EQ(f->TBLgrpuser->Field("DRG_AUT")->GetAsString(), "OF|Lancement|FRMof|BTNlct|2");
  f->TBLgrpuser->Post();
  ASSERT_EQ(f->TBLgrpuser->State, dsBrowse);
  EXPECT_EQ(Rebuilt, 1);
  aut.SetRow(launch);
  EXPECT_EQ(f->CBXlevel->GetText(), "Masquer");  // the posted level, over the refilled grid
  Picture(f, "profiles-element-rights.png");

  // What the shell's readers find.
  EXPECT_EQ(GetGroupAuthLevel(2, "FRMof", "BTNlct"), "2");
  EXPECT_EQ(GetGroupAuthLevel(2, "FRMof", ""), "4");
  User(2);
  ApplyActionRights(IdBit(2));
  EXPECT_TRUE(of->Visible());
  EXPECT_FALSE(ofList->Visible());
  EXPECT_TRUE(HasGroupRight(*LoadLig(QueryText("SELECT TAV_DRMENUS FROM TBLtavrix"), "~"), of->ID, IdBit(2)));

  // "Remettre tous les droits": offered in debug mode only; the full list,
  // posted; then the list too.
  EXPECT_FALSE(f->BTNallrights->Visible());
  User(1);
  f->BTNallrightsClick(nullptr);
  EXPECT_EQ(Boxes.back(), "Génération des droits terminée");
  EXPECT_EQ(QueryText("SELECT DRG_DRMENU FROM TBLgrpuser WHERE DRG_ID=2"), FullMenuRights);
  User(2);
  ApplyActionRights(IdBit(2));
  EXPECT_TRUE(ofList->Visible());
}

TEST_F(ShellUserAdmin, AdministratorsProfileIsLockedAndProfilesInUseStay) {
  auto* f = dynamic_cast<TFRMgrpuser*>(OpenForm("FRMgrpuser", ""));
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLgrpuser->Seek("DRG_ID=%d", {1}));
  EXPECT_FALSE(f->TBSaut->Enabled());
  EXPECT_FALSE(f->TBSmenu->Enabled());
  f->FillElementRights();
  EXPECT_EQ(f->TSGaut->Cells(TFRMgrpuser::ColLevel, 5), "Total");
  f->TSGaut->SetRow(5);
  f->TSGaut->SetCol(TFRMgrpuser::ColLevel);
  EXPECT_FALSE(f->CBXlevel->Visible());  // no level list on the locked profile
  EXPECT_THROW(f->ChooseLevel(5, "Consulter"), EAbort);
  EXPECT_EQ(GetGroupAuthLevel(1, RightElements()[4].Form, RightElements()[4].Component), "4");

  Delete(*f->TBLgrpuser);
  EXPECT_EQ(Boxes.back(), "Suppression impossible du groupe des administrateurs");
  ASSERT_TRUE(f->TBLgrpuser->Seek("DRG_ID=%d", {2}));
  Exec("UPDATE TBLcollaborat SET COL_DRG_ID=2");
  Delete(*f->TBLgrpuser);
  EXPECT_EQ(Boxes.back(), "Suppression impossible: ce groupe est utilisé");
  EXPECT_EQ(QueryCount("TBLgrpuser", "1=1"), 2);

  // A user who is not an administrator changes no profile.
  User(2);
  f->TBLgrpuser->Insert();
  EXPECT_EQ(f->TBLgrpuser->State, dsBrowse);
  EXPECT_EQ(Boxes.back(), "Seul un administrateur peut modifier les profils");
  User(1);
  for (int id = 3; id <= 64; ++id)
    Exec("INSERT INTO TBLgrpuser (DRG_ID, DRG_CODE) VALUES (" + std::to_string(id) + ", 'G" + std::to_string(id) + "')");
  f->TBLgrpuser->Insert();
  EXPECT_EQ(f->TBLgrpuser->State, dsBrowse);
  EXPECT_EQ(Boxes.back(), "Nombre maximum de groupe atteint");

  // Nor a level list on the screen of a user who is not an administrator.
  delete f;
  User(2);
  auto* g = dynamic_cast<TFRMgrpuser*>(OpenForm("FRMgrpuser", ""));
  ASSERT_TRUE(g);
  ASSERT_TRUE(g->TBLgrpuser->Seek("DRG_ID=%d", {2}));
  g->FillElementRights();
  g->TSGaut->SetRow(5);
  g->TSGaut->SetCol(TFRMgrpuser::ColLevel);
  EXPECT_FALSE(g->CBXlevel->Visible());
}

TEST_F(ShellUserAdmin, UsersKeepTheirOwnSiteAndOnlyAdministratorsChangeTheirAccess) {
  auto* f = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", "Mode=Interne"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLcollaborat->Field("COL_LOGNAME")->GetAsString(), "JDUPONT");  // the logged-in user
  EXPECT_TRUE(f->TBSlogin->TabVisible());
  ASSERT_TRUE(f->DBR1->OnMenuItemClick);
  f->DBR1->OnMenuItemClick(f->DBR1, 1);  // "Turbo boutons"
  TFRMsetturbo* turbo = nullptr;
  for (int i = 0; i < Screen->FormCount() && !turbo; ++i) turbo = dynamic_cast<TFRMsetturbo*>(Screen->Forms(i));
  ASSERT_TRUE(turbo);
  EXPECT_EQ(turbo->Users, f->TBLcollaborat);
  delete turbo;
  f->TBLcollaborat->Insert();
  f->TBLcollaborat->Field("COL_CODE")->SetAsString("PMARTIN");
  f->TBLcollaborat->Field("COL_NOM")->SetAsString("MARTIN");
  f->TBLcollaborat->Field("COL_PRENOM")->SetAsString("Paul");
  f->TBLcollaborat->Field("COL_LOGNAME")->SetAsString("PMARTIN");
  f->TBLcollaborat->Field("COL_SIT_ID")->SetAsInt64(3);
  f->TBLcollaborat->Post();
  ASSERT_EQ(f->TBLcollaborat->State, dsBrowse);
  EXPECT_EQ(f->TBLcollaborat->Field("COL_DESI")->GetAsString(), "MARTIN Paul");
  EXPECT_EQ(Int(*f->TBLcollaborat, "COL_TRL_ID"), 2);
  EXPECT_NE(Int(*f->TBLcollaborat, "COL_ADJ_ID"), 0);
  EXPECT_EQ(Rebuilt, 0);  // not the logged-in user
  const int64_t martin = Int(*f->TBLcollaborat, "COL_ID");

  // The dictionary has no site mask for users: the grid lists the sites and
  // its menu says why it changes nothing.
  EXPECT_EQ(f->TBLsite->GetReccount(), 4);
  EXPECT_THROW(f->DBR3MenuItemClick(1), EAbort);
  EXPECT_EQ(Boxes.back(), "Le dictionnaire n'a pas de masque de sites des utilisateurs (COL_SITMS)");
  f->PGC1->SetActivePage(f->TBSlogin);
  Picture(f, "users-login-sites.png");

  // A user who is not an administrator may change a name, not the access.
  User(2);
  ASSERT_TRUE(f->TBLcollaborat->Edit());
  f->TBLcollaborat->Field("COL_DRG_ID")->SetAsInt64(1);
  Post(*f->TBLcollaborat);
  EXPECT_EQ(Boxes.back(), "Seul un administrateur peut changer le profil, les sites, le site de login ou le nom de connexion");
  f->TBLcollaborat->Cancel();
  EXPECT_EQ(QueryInt64("SELECT COL_DRG_ID FROM TBLcollaborat WHERE COL_ID=%d", {martin}), 0);
  ASSERT_TRUE(f->TBLcollaborat->Edit());
  f->TBLcollaborat->Field("COL_PRENOM")->SetAsString("Pierre");
  f->TBLcollaborat->Post();
  EXPECT_EQ(QueryValue("SELECT COL_DESI FROM TBLcollaborat WHERE COL_ID=%d", {martin}), "MARTIN Pierre");
  User(1);

  // The logged-in user: not deleted, his post rebuilds the session.
  ASSERT_TRUE(f->TBLcollaborat->Seek("COL_ID=%d", {1}));
  Delete(*f->TBLcollaborat);
  EXPECT_EQ(Boxes.back(), "Suppression interdite de l'utilisateur courant");
  EXPECT_EQ(QueryCount("TBLcollaborat", "COL_ID=1"), 1);
  ASSERT_TRUE(f->TBLcollaborat->Edit());
  f->TBLcollaborat->Field("COL_PRENOM")->SetAsString("Jeanne");
  f->TBLcollaborat->Post();
  EXPECT_EQ(Rebuilt, 1);
  f->PGC1->SetActivePage(f->TBS1);
  Picture(f, "users-list.png");
}

TEST_F(ShellUserAdmin, UsersScreenTaskSwitchAddressesAndDebugTab) {
  auto* f = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", "Mode=Interne"));
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->TBSdebug->TabVisible());  // outside the DEBUG mode
  EXPECT_FALSE(f->TBS2->TabVisible());     // the addresses stay hidden

  // An edit of the user drops the turbo-button screen's pending change.
  f->DBR1->OnMenuItemClick(f->DBR1, 1);
  TFRMsetturbo* turbo = nullptr;
  for (int i = 0; i < Screen->FormCount() && !turbo; ++i) turbo = dynamic_cast<TFRMsetturbo*>(Screen->Forms(i));
  ASSERT_TRUE(turbo);
  turbo->Changed = true;

  // "Activation taches" is the user's COL_ISTASK.
  ASSERT_TRUE(f->DCBistask);
  EXPECT_FALSE(f->DCBistask->Checked());
  f->DCBistask->Click();
  EXPECT_EQ(f->TBLcollaborat->State, dsEdit);
  EXPECT_FALSE(turbo->Changed);
  f->TBLcollaborat->Post();
  EXPECT_TRUE(f->DCBistask->Checked());
  EXPECT_EQ(Trim(QueryValue("SELECT COL_ISTASK FROM TBLcollaborat WHERE COL_ID=1", {})), "X");
  delete turbo;

  // A new address of the user's owner is a contact address.
  Exec("INSERT INTO TBLadrjet (ADJ_ID) VALUES (1)");
  f->TBLcollaborat->Refresh();
  ASSERT_TRUE(f->TBLadresse->Active);
  f->TBLadresse->Insert();
  f->TBLadresse->Field("ADR_NOM")->SetAsString("Domicile");
  f->TBLadresse->Field("ADR_VILLE")->SetAsString("LYON");
  f->TBLadresse->Post();
  EXPECT_EQ(QueryValue("SELECT CONCAT(ADR_TYPADR, '/', ADR_ADJ_ID) FROM TBLadresse WHERE ADR_NOM='Domicile'", {}), "1/1");

  // The record's identifiers: an administrator in the DEBUG mode.
  delete f;
  PAR_B.PutItem("DEBUG", true);
  f = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", "Mode=Interne"));
  PAR_B.PutItem("DEBUG", false);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->TBSdebug->TabVisible());
  f->PGC1->SetActivePage(f->TBSdebug);
  Picture(f, "users-debug.png");

  // The developers' switch alone does not show the record's identifiers.
  delete f;
  User(2);
  PAR_B.PutItem("DEBUG", true);
  auto* g = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", ""));
  PAR_B.PutItem("DEBUG", false);
  ASSERT_TRUE(g);
  EXPECT_FALSE(g->TBSdebug->TabVisible());
  EXPECT_FALSE(g->TBSlogin->TabVisible());
}

TEST_F(ShellUserAdmin, SiteMaskAlwaysKeepsTheUsersOwnSite) {
  Exec("ALTER TABLE TBLcollaborat ADD COL_SITMS BIGINT DEFAULT 0");
  Exec("UPDATE TBLcollaborat SET COL_SIT_ID=3");
  TKwCustomQuery users(nullptr);
  ASSERT_EQ(users.OpenQuery("SELECT COL_ID, COL_SIT_ID, COL_SITMS FROM TBLcollaborat WHERE COL_ID=1"), 0);
  SetCollaboratorSites(users, 0);  // "Tout interdire"
  EXPECT_EQ(Int(users, "COL_SITMS"), 4);
  EXPECT_EQ(users.State, dsEdit);
  EXPECT_EQ(QueryInt64("SELECT COL_SITMS FROM TBLcollaborat WHERE COL_ID=1", {}), 4);
  SetCollaboratorSites(users, ToggleSite(4, 3));  // a double click on the own site
  EXPECT_EQ(Int(users, "COL_SITMS"), 4);
  SetCollaboratorSites(users, ToggleSite(4, 1));
  EXPECT_EQ(Int(users, "COL_SITMS"), 5);
  SetCollaboratorSites(users, AllSitesMask());  // "Tout autoriser"
  users.Cancel();                               // the stored mask stays
  EXPECT_EQ(QueryInt64("SELECT COL_SITMS FROM TBLcollaborat WHERE COL_ID=1", {}), 15);
  User(2);
  EXPECT_THROW(SetCollaboratorSites(users, 0), EAbort);
  EXPECT_EQ(QueryInt64("SELECT COL_SITMS FROM TBLcollaborat WHERE COL_ID=1", {}), 15);
}

TEST_F(ShellUserAdmin, PasswordSetOnTheUsersScreenLogsInThroughTheServer) {
  Exec("INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_LOGNAME, COL_ADJ_ID) VALUES (2, "
       "'PMARTIN', 'MARTIN', 'Paul', 'pmartin', 1)");
  auto* f = dynamic_cast<TFRMcollaborat*>(OpenForm("FRMcollaborat", ""));
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLcollaborat->Seek("COL_ID=%d", {2}));
  // Before the session is an administrator of the server: refused, nothing stored.
  EXPECT_THROW(SetCollaboratorPassword(*f->TBLcollaborat, "Cl3f-de-Paul", "Cl3f-de-Paul"), EAbort);
  EXPECT_EQ(QueryValue("SELECT COL_LOGPSWD FROM TBLcollaborat WHERE COL_ID=2", {}), "");
  // The session's server user made an administrator: it may manage users
  // from its next request on.
  {
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    TKwDicoHeader h;
    std::vector<std::string> infos;
    ASSERT_TRUE(dico->FindByName("USRJDUPONT", dcUser, h));
    dico->Read(h.Key, h, infos);
    infos.resize(8);
    infos[4] = "X";
    dico->Write(h, infos);
  }
  EXPECT_THROW(SetCollaboratorPassword(*f->TBLcollaborat, "Cl3f-de-Paul", "Cl3f-de-Pau"), EAbort);
  EXPECT_EQ(Boxes.back(), "Les deux saisies du mot de passe diffèrent");
  SetCollaboratorPassword(*f->TBLcollaborat, "Cl3f-de-Paul", "Cl3f-de-Paul");

  const std::string stored = QueryValue("SELECT COL_LOGPSWD FROM TBLcollaborat WHERE COL_ID=2", {});
  EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
  EXPECT_TRUE(KwCheckPassword(stored, "Cl3f-de-Paul"));
  auto login = Connect();
  EXPECT_EQ(TransparentLoginProject(login.get(), "pmartin", "Cl3f-de-Paul", "Project", Project), 0);
  EXPECT_NE(TransparentLoginProject(Connect().get(), "pmartin", "cl3f-de-paul", "Project", Project), 0);

  // A second password replaces the first on the server, which keeps the rest of the user.
  SetCollaboratorPassword(*f->TBLcollaborat, "Autre-Cl3f", "Autre-Cl3f");
  EXPECT_NE(TransparentLoginProject(Connect().get(), "pmartin", "Cl3f-de-Paul", "Project", Project), 0);
  EXPECT_EQ(TransparentLoginProject(Connect().get(), "pmartin", "Autre-Cl3f", "Project", Project), 0);
  EXPECT_NE(QueryValue("SELECT COL_LOGPSWD FROM TBLcollaborat WHERE COL_ID=2", {}), stored);
}

TEST_F(ShellUserAdmin, ReferenceScreensGuardDeletesSearchAndTranslations) {
  // The referential check reads the links of the project's dictionary.
  LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
  Exec("INSERT INTO TBLfoncol (FCL_ID, FCL_CODE, FCL_DESI) VALUES (1, 'SOUDEUR', 'Soudeur'), (2, 'TOURNEUR', "
       "'Tourneur')");
  Exec("UPDATE TBLcollaborat SET COL_FCL_ID=1");
  auto* jobs = dynamic_cast<TFRMfoncol*>(OpenForm("FRMfoncol", ""));
  ASSERT_TRUE(jobs);
  ASSERT_TRUE(jobs->TBLfoncol->Seek("FCL_ID=%d", {1}));
  Delete(*jobs->TBLfoncol);
  EXPECT_EQ(Boxes.back(), "Suppression refusée: élément utilisé");
  ASSERT_TRUE(jobs->TBLfoncol->Seek("FCL_ID=%d", {2}));
  Delete(*jobs->TBLfoncol);
  EXPECT_EQ(QueryList("SELECT FCL_CODE FROM TBLfoncol", {}), "SOUDEUR");

  Exec("INSERT INTO TBLmonnaie (MON_CODE, MON_DESI, MON_TAUX) VALUES ('EUR', 'Euro', 1), ('USD', 'Dollar des "
       "Etats-Unis', 1.08), ('CFA', 'Franc d''Afrique', 655.957), ('XPF', 'Franc Pacifique', 119.33)");
  auto* money = dynamic_cast<TFRMmonnaie*>(OpenForm("FRMmonnaie", ""));
  ASSERT_TRUE(money);
  ASSERT_TRUE(money->EDIfltdyn);
  money->EDIfltdyn->SetText("franc+pacif");
  EXPECT_EQ(money->TBLmonnaie->GetReccount(), 1);
  money->EDIfltdyn->SetText("franc+");
  EXPECT_EQ(money->TBLmonnaie->GetReccount(), 2);
  money->EDIfltdyn->SetText("d'afrique");
  EXPECT_EQ(money->TBLmonnaie->GetReccount(), 1);
  EXPECT_EQ(money->TBLmonnaie->Field("MON_CODE")->GetAsString(), "CFA");
  money->EDIfltdyn->SetText("");
  EXPECT_EQ(money->TBLmonnaie->GetReccount(), 4);
  Picture(money, "currencies-list.png");

  Exec("INSERT INTO TBLtranslng (TRL_ID, TRL_CODE, TRL_DESI) VALUES (1, 'FR', 'Français'), (2, 'EN', 'Anglais'), "
       "(3, 'DE', 'Allemand')");
  Exec("INSERT INTO TBLtransdat (TRD_FIELD, TRD_RECID, TRD_DESI, TRD_TRL_ID) VALUES ('ART_DESI', 7, 'Screw', 2), "
       "('ART_DESI', 8, 'Bolt', 2), ('ART_NOTE', 7, 'Note', 2)");
  auto* tr = dynamic_cast<TFRMtransdat*>(OpenForm("FRMtransdat", "Modal=False;FieldName=ART_DESI;RecordID=7"));
  ASSERT_TRUE(tr);
  EXPECT_EQ(tr->TBLtransdat->GetReccount(), 1);
  tr->TBLtransdat->Insert();
  tr->TBLtransdat->Field("TRD_DESI")->SetAsString("Schraube");
  tr->TBLtransdat->Field("TRD_TRL_ID")->SetAsInt64(2);
  Post(*tr->TBLtransdat);
  EXPECT_EQ(Boxes.back(), "Traduction déjà existante");
  EXPECT_EQ(tr->TBLtransdat->State, dsInsert);
  tr->TBLtransdat->Field("TRD_TRL_ID")->SetAsInt64(3);
  tr->TBLtransdat->Post();
  ASSERT_EQ(tr->TBLtransdat->State, dsBrowse);
  EXPECT_EQ(QueryValue("SELECT CONCAT(TRD_FIELD, ':', TRD_RECID) FROM TBLtransdat WHERE TRD_DESI='Schraube'", {}),
            "ART_DESI:7");
  Picture(tr, "translations-of-a-field.png");
  // A changed row may take a language that already has a translation.
  ASSERT_TRUE(tr->TBLtransdat->Edit());
  tr->TBLtransdat->Field("TRD_TRL_ID")->SetAsInt64(2);
  tr->TBLtransdat->Post();
  EXPECT_EQ(tr->TBLtransdat->State, dsBrowse);
  EXPECT_EQ(QueryCount("TBLtransdat", "TRD_RECID=7 AND TRD_FIELD='ART_DESI' AND TRD_TRL_ID=2"), 2);
  EXPECT_THROW(TranslationFilter("ART_DESI' OR 1=1 --", 7), EConvertError);
}

}  // namespace
