// The client's actions and menus once its library is loaded: every action
// of the project folder registered in the order of its identifier, with its
// caption and image; what each one opens, seen by a recording form
// registered under every form name (the real opener runs, the recording
// form notes its name and parameters); the actions that do something else;
// and the two menu texts as the session's menu reader takes them.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "MVProdProject.h"
#include "TavVcl/controls/KwActions.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The form every form name opens in these tests.
class TRecordingForm : public TKwBaseForm {
  TAV_PERSISTENT(TRecordingForm)
public:
  explicit TRecordingForm(TComponent* AOwner) : TKwBaseForm(AOwner) {}
};
TAV_DEFINE_COMPONENT(TRecordingForm, TKwBaseForm, m) {}

const char kRecording[] = "object FRMrecording: TRecordingForm\n  Caption = 'Enregistreur'\nend\n";

struct TOpening {
  std::string Form;    // the object name given to the opener
  std::string Params;  // its parameter items, joined by ";"
  bool Modal = false;
  int64_t Mask = 0;  // GP_MASKTAV while the form opens
};

std::vector<TOpening> Opened;
std::vector<TForm*> Made;

// The client's library, loaded once per process: its units register the
// actions, menus and images.
bool LoadClientLibrary() {
  const std::string library = tavtest::TestBinDir() + "/../lib/libMVProdCore.so";
  return dlopen(library.c_str(), RTLD_NOW) != nullptr;
}

TKwAction* Action(const std::string& Name) {
  TKwAction* a = KwActManager->ActionByName(Name);
  if (!a) ADD_FAILURE() << Name << " is not registered";
  return a;
}

class GeneratedActions : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(LoadClientLibrary()) << dlerror();
    MsgDisableUI();
    InitializeRtProcs();
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterResource("TRecordingForm", kRecording, sizeof kRecording - 1);
      KwFrmManager->RegisterItem(TRecordingForm::StaticClass());
    }
  }
  void SetUp() override {
    SKIP_OPEN = true;
    Opened.clear();
    DroitsFiche = [](TForm* Form, const std::string& ObjectName) {
      auto* base = dynamic_cast<TKwBaseForm*>(Form);
      std::string params;
      for (int i = 0; base && i < base->LstParams().Count(); ++i)
        params += (i ? ";" : "") + base->LstParams().Get(i);
      const bool modal = Pos("_x_", Form->Name()) > 0;
      Opened.push_back({ObjectName, params, modal, PAR_I["GP_MASKTAV"]});
      Made.push_back(Form);
      if (modal) Form->SetModalResult(mrOk);  // not shown
    };
  }
  void TearDown() override {
    DroitsFiche = nullptr;
    SKIP_OPEN = false;
    for (TForm* f : Made) delete f;
    Made.clear();
    for (const std::string& name : Names) Unregister(name);
    Names.clear();
  }
  // The recording form answers to Form's name from now on, before a screen
  // of the library that has that name.
  void Register(const std::string& Form) {
    auto& classes = KwFrmManager->FormClasses;
    classes.emplace(classes.begin(), "T" + Form, &TRecordingForm::StaticClass());
    Names.push_back(Form);
  }
  static void Unregister(const std::string& Form) {
    auto& classes = KwFrmManager->FormClasses;
    for (auto it = classes.begin(); it != classes.end();)
      it = SameText(it->first, "T" + Form) && it->second == &TRecordingForm::StaticClass() ? classes.erase(it) : it + 1;
  }
  // Executes the action and returns what it opened.
  std::vector<TOpening> Run(const std::string& Name) {
    Opened.clear();
    if (TKwAction* a = Action(Name)) a->Execute();
    for (TForm* f : Made) delete f;
    Made.clear();
    return Opened;
  }
  std::vector<std::string> Names;
};

// ---- the registry --------------------------------------------------------------

TEST_F(GeneratedActions, EveryActionOfTheFolderIsRegisteredInTheOrderOfItsIdentifier) {
  tavtest::TempDir projects;
  mvtest::CopyProject(projects);
  auto server = TKwServerDico::Open(projects.Path(), "MVProd");
  auto dico = mvtest::LoadObjects(*server);
  std::map<std::string, TKwDicoObject*> byId;
  for (int i = 0; i < dico->GetCount(); ++i)
    if (dico->Get(i)->Kind() == dcAction) byId[UpperCase(dico->Get(i)->Key())] = dico->Get(i);
  ASSERT_EQ(byId.size(), 200u);
  ASSERT_EQ(KwActManager->Count(), 200);

  // The registry keeps them in the order of their identifiers whatever
  // order their units were loaded in; the action list holds the same ones.
  std::set<TKwAction*> created;
  for (int i = 0; i < KwActionList->ActionCount(); ++i)
    if (auto* a = dynamic_cast<TKwAction*>(KwActionList->Actions(i))) created.insert(a);
  ASSERT_EQ(created.size(), 200u);
  auto want = byId.begin();
  int autoCaptions = 0;
  for (int i = 0; i < KwActManager->Count(); ++i) {
    TKwAction* a = KwActManager->Actions(i);
    EXPECT_EQ(created.count(a), 1u);
    TKwDicoObject* o = (want++)->second;
    SCOPED_TRACE(o->Name());
    EXPECT_EQ(a->ID, o->Key());
    EXPECT_EQ(a->Name(), o->Name());
    EXPECT_EQ(a->Caption(), o->GetString(2));
    EXPECT_TRUE(a->Enabled());
    EXPECT_TRUE(a->Visible());
    EXPECT_EQ(KwActManager->ActionByName(UpperCase(o->Name())), a);
    EXPECT_EQ(KwActManager->ActionByName(LowerCase(o->Name())), a);
    EXPECT_EQ(KwActManager->ActionByID(LowerCase(o->Key())), a);
    autoCaptions += a->Caption() == a->Name() + " (Auto)";
    // Only two actions carry an image; "IMG" stands for none.
    if (a->Name() == "ACTartlist")
      EXPECT_EQ(a->BitmapID, KwBmpManager->GetBitmapID("IMGarticle"));
    else if (a->Name() == "ACTartall")
      EXPECT_EQ(a->BitmapID, KwBmpManager->GetBitmapID("IMGgrille22a:0:0"));
    else
      EXPECT_EQ(a->BitmapID, -1);
  }
  EXPECT_EQ(autoCaptions, 74);
  EXPECT_EQ(KwActManager->Actions(0)->Name(), "ACTmajtar1");
  EXPECT_EQ(KwActManager->Actions(199)->Name(), "ACTcbnrecap");
  EXPECT_GE(Action("ACTartlist")->BitmapID, 0);
  EXPECT_GE(Action("ACTartall")->BitmapID, 0);
  EXPECT_EQ(Action("ACTmaincascad")->Caption(), "Mise en cascade ");
  EXPECT_EQ(KwActManager->ActionByName("ACTinconnue"), nullptr);
}

// ---- what the actions open --------------------------------------------------------

struct TOpenCase {
  const char* Action;
  const char* Form;
  const char* Params;
};

// The texts fixed in the actions, double quotes and percent signs as they stand.
const TOpenCase kFixed[] = {
    {"ACTrecmulticd", "FRMlivmulticde", "ClassName=FRMrecmulticd;ScmID=ACH_REC"},
    // The stock of an article, which the screen asks first.
    {"ACTstocks", "FRMstocks", "Modal=True;Visible=True"},
    {"ACTperimet", "FRMactperimet", ""},
    {"ACTchiffrage", "FRMchiffrage", "Filter=CDT_TYPCDE=8192"},
    {"ACTtarpromo", "FRMtarsptet", "Mode=PROMO;ClassName=FRMtarpromo"},
    {"ACToperateurs", "FRMoperateurs", "Filter=COL_TIE_ID=0 AND COL_LOGNAME=\"\""},
    {"ACTtetactapm", "FRMtetaction", "Type=APM"},
    {"ACTclient", "FRMtiers", "ClassName=FRMtiers_cl;Tiers=CL"},
    {"ACTrttlist", "FRMrttlist", "TypTab=TAB"},
    {"ACTdeblocstk", "FRMdeblocstk", "Modal=True;Visible=True"},
    {"ACTrublist", "FRMrublist", "Filter=RUB_RSG_ID=0"},
    {"ACTtetappofr", "FRMtetappofr", "Filter=CDT_TYPCDE=256"},
    {"ACTlivmulticd", "FRMlivmulticde", "ScmID=VTE_EXP"},
    {"ACTchflist", "FRMchflist", "Filter=CDT_TYPCDE=8192"},
    {"ACTtetacttou", "FRMtetaction", "Type=TOU"},
    {"ACTtetcmdach", "FRMtetcmdach", "Filter=CDT_TYPCDE=4"},
    {"ACTcollaborat", "FRMcollaborat", "Mode=Interne;Filter=COL_TIE_ID=0 AND COL_LOGNAME<>\"\""},
    {"ACTlogin2", "FRMlogin2", "Modal=True"},
    {"ACTtetnomenc2", "FRMtetnomenc", "AFFNOMENC=X"},
    {"ACTtartransp", "FRMtarprest", "ClassName=FRMtartrans;TYPE=POR"},
    {"ACTtetcmdodp", "FRMtetcmdodp", "Filter=CDT_TYPCDE=1"},
    {"ACTcbn", "FRMcbn", "Modal=true"},
    {"ACTliggamme", "FRMliggamme", "Filter=GAL_MODELE=\"X\""},
    {"ACTtetnomenc", "FRMtetnomenc", "TECHNOMENC=X"},
    {"ACTclientcpt", "FRMtiers", "ClassName=FRMtierscpt;Tiers=CPT"},
    {"ACTsyscodmov", "FRMsyscodmov", "Filter=SCM_CODE not like \"ATE%%\""},
    {"ACTtetcmdsta", "FRMtetcmdsta", "Filter=CDT_TYPCDE=8"},
    {"ACTbanque", "FRMtiers", "ClassName=FRMtiers_bq;Tiers=BQU"},
    {"ACTcondit", "FRMtetnomenc", "ClassName=FRMtetnom_col;COLNOMENC=X"},
    {"ACTsuiviprod", "FRMsuiviprod", "Filter=PAR_ECRAN=\"FRMsuiviprod\""},
    {"ACTartlist", "FRMartlist", "TypeArticle=ALL"},
    {"ACTsyscodmvat", "FRMsyscodmvat", "Filter=SCM_CODE like \"ATE%%\""},
    {"ACTrttlistlis", "FRMrttlist", "ClassName=FRMrttlistlis;TypTab=LST"},
    {"ACTtetaction", "FRMtetaction", "Type=COM"},
    {"ACTprixrevn", "FRMprixrevn", "Modal=true"},
    {"ACTtetcmdvte", "FRMtetcmdvte", "Filter=CDT_TYPCDE=2"},
    {"ACTtetcmdost", "FRMtetcmdost", "Filter=CDT_TYPCDE=128"},
    {"ACTfournisseu", "FRMtiers", "ClassName=FRMtiers_fo;Tiers=FO"},
};

// The texts formatted at each run, with the enumeration values of the
// folder (ENUtypcde DV 1, CV 2 ... AFF 64, CAF 512; ENUtyparticle ACH 1,
// FAB 2, OUT 4, AFF 8, SAV 16, COL 32, PRE 64, OPS 128, RUB 256, MOD 2048,
// DEC 4096; ENUlottype LOT 1, NSER 2; ENUtypappro CPR 1024) and the
// movement codes set below.
const TOpenCase kFormatted[] = {
    {"ACTnser", "FRMlot", "Filter=LOT_TYPE=2;LotType=NSER"},
    {"ACTtetaffa", "FRMtetaffa", "Filter=CDT_TYPCDE=64"},
    {"ACTfacture", "FRMtie_fac", "Filter=(FCT_TYPE=\"VTE\" OR FCT_TYPE=\"ACV\") AND FCT_NUMFAC<>0"},
    {"ACTartpre", "FRMartprest", "Filter=ART_TYPE=64;TypeArticle=PRE"},
    {"ACTof", "FRMof", "Filter=CDL_SCM_ID=11 AND CDL_TYPAPPRO<>1024"},
    {"ACTligmove", "FRMligmove", "Filter=MVL_SCM_ID in (5)"},
    {"ACTart_opst", "FRMart_opst", "Filter=TBLarticle.ART_TYPE=128"},
    {"ACTartmod", "FRMarticle", "ClassName=FRMartmod;Filter=(ART_TYPE & 2048) <> 0;TypeArticle=MOD"},
    {"ACTartdeclist", "FRMartlist", "ClassName=FRMartlistdec;Filter=(ART_TYPE & 4096) <> 0;TypeArticle=DEC"},
    {"ACTtetmovecpt", "FRMtetmovecpt", "FILTER=MVT_SCM_ID=12"},
    {"ACTmouvemach", "FRMmouvem",
     "ClassName=FRMmouvemach;Code=ACH;Filter=MVT_CDT_ID <> 0 AND (MVT_SCM_ID=13 OR MVT_SCM_ID=14)"},
    {"ACTmouvemvte", "FRMmouvem",
     "ClassName=FRMmouvemvte;Code=VTE;Filter=MVT_CDT_ID <> 0 AND (MVT_SCM_ID=15 OR MVT_SCM_ID=16)"},
    {"ACTartsav", "FRMarticle", "Filter=ART_TYPE=16;TypeArticle=SAV"},
    {"ACTtetcomafa", "FRMtetcmdafa", "Filter=CDT_TYPCDE=512"},
    {"ACTbescom", "FRMbescom", "Filter=CDT_TYPCDE=2"},
    {"ACTartoutil", "FRMartoutil", "Filter=ART_TYPE=4"},
    {"ACTmouvemste", "FRMmouvem",
     "ClassName=FRMmouvemste;Code=STE;Filter=MVT_CDT_ID <> 0 AND (MVT_SCM_ID=17 OR MVT_SCM_ID=18)"},
    {"ACTartall", "FRMarticle", "ClassName=FRMartall;Filter=(ART_TYPE & 35) <> 0;TypeArticle=ALL"},
    {"ACTartaffa", "FRMartaffa", "Filter=ART_TYPE=8;TypeArticle=AFA"},
    {"ACTartrub", "FRMartrub", "Filter=ART_TYPE=256;TypeArticle=RUB"},
    {"ACTlot", "FRMlot", "Filter=LOT_TYPE=1;LotType=LOT"},
    {"ACTmouvemsta", "FRMmouvem",
     "ClassName=FRMmouvemsta;Code=STA;Filter=MVT_CDT_ID <> 0 AND (MVT_SCM_ID=19 OR MVT_SCM_ID=20)"},
};

// The form names of the rule "ACTx opens FRMx" that another letter case spells.
const std::map<std::string, std::string> kFormCase = {
    {"ACTimprubtab", "FRMImprubtab"}, {"ACTimprublist", "FRMImprublist"}, {"ACTtarprest", "FRMtarPrest"},
    {"ACTedicdt", "FRMediCDT"},       {"ACTrecalculprof", "FRMrecalculPrOF"}, {"ACTloginmv", "FRMloginMV"},
};

const char* const kSpecial[] = {"ACTbtintersoc", "ACTmnugene", "ACTmnuadmin", "ACTquit",
                                "ACTfermer",     "ACTmaincascad", "ACTtest"};

TEST_F(GeneratedActions, EachActionOpensItsFormWithItsParameterText) {
  const char* const codes[] = {"SOF_TET", "VTE_CPT", "ACH_REC", "ACH_RET", "VTE_EXP",
                               "VTE_RET", "STE_REC", "STE_RET", "STA_REC", "STA_RET"};
  for (int i = 0; i < 10; ++i) PAR_I.PutItem(codes[i], 11 + i);
  PAR_S.PutItem("LIGMOVE_FILTER", "MVL_SCM_ID in (5)");

  // Every action but the special ones: the tables above, else the rule.
  std::map<std::string, TOpenCase> cases;
  std::vector<std::string> forms;
  for (const TOpenCase& c : kFixed) cases[c.Action] = c;
  for (const TOpenCase& c : kFormatted) cases[c.Action] = c;
  std::set<std::string> special(std::begin(kSpecial), std::end(kSpecial));
  std::vector<std::string> ruled;
  for (int i = 0; i < KwActionList->ActionCount(); ++i) {
    auto* a = dynamic_cast<TKwAction*>(KwActionList->Actions(i));
    if (!a || special.count(a->Name()) || cases.count(a->Name())) continue;
    ruled.push_back(a->Name());
    auto it = kFormCase.find(a->Name());
    forms.push_back(it != kFormCase.end() ? it->second : "FRM" + a->Name().substr(3));
  }
  EXPECT_EQ(ruled.size(), 133u);
  for (size_t i = 0; i < ruled.size(); ++i) cases[ruled[i]] = {ruled[i].c_str(), forms[i].c_str(), ""};
  ASSERT_EQ(cases.size(), 193u);
  for (const auto& [name, c] : cases) Register(c.Form);

  for (const auto& [name, c] : cases) {
    SCOPED_TRACE(name);
    const std::vector<TOpening> got = Run(name);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Form, c.Form);
    EXPECT_EQ(got[0].Params, c.Params);
    EXPECT_EQ(got[0].Modal, Pos("modal=true", LowerCase(c.Params)) > 0);
  }

  // A movement code the login did not load counts as 0.
  PAR_I.PutItem("VTE_CPT", 0);
  PAR_S.PutItem("VTE_CPT", "");
  std::vector<TOpening> got = Run("ACTtetmovecpt");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Params, "FILTER=MVT_SCM_ID=0");
  for (const char* code : codes) PAR_S.PutItem(code, "");
  PAR_S.PutItem("LIGMOVE_FILTER", "");
}

TEST_F(GeneratedActions, AFormTheApplicationLacksOpensNothingAndTheActionReturns) {
  // FRMmajtar1 and FRMloginMV are no form of the client.
  EXPECT_TRUE(Run("ACTmajtar1").empty());
  EXPECT_TRUE(Run("ACTloginmv").empty());
  Register("FRMmajtar1");
  EXPECT_EQ(Run("ACTmajtar1").size(), 1u);
}

TEST_F(GeneratedActions, NothingRunsWhileAMenuEntryIsDragged) {
  Register("FRMartlist");
  DragMenuHook = [](char, bool) {};
  EXPECT_TRUE(Action("ACTartlist")->Execute());
  DragMenuHook = nullptr;
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(Run("ACTartlist").size(), 1u);
}

// ---- the actions that do something else ---------------------------------------------

TEST_F(GeneratedActions, TheInterCompanyNomenclaturesOpenWithEverySiteAndGiveTheMaskBack) {
  Register("FRMtetnomenc");
  PAR_I.PutItem("GP_MASKTAV", 5);
  Push(Variant(std::string("sentinel")));
  std::vector<TOpening> got = Run("ACTbtintersoc");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Form, "FRMtetnomenc");
  EXPECT_EQ(got[0].Params, "Modal=True;TECHNOMENC=X");
  EXPECT_TRUE(got[0].Modal);
  EXPECT_EQ(got[0].Mask, -1);  // all 64 bits while the form is open
  EXPECT_EQ(PAR_I["GP_MASKTAV"], 5);

  // The form is open already: the opener refuses, the mask still comes back.
  std::unique_ptr<TForm> open(TForm::CreateNew(nullptr));
  open->SetName("FRMtetnomenc");
  open->Show();
  EXPECT_THROW(Action("ACTbtintersoc")->Execute(), EBusinessErrorException);
  EXPECT_EQ(PAR_I["GP_MASKTAV"], 5);
  EXPECT_EQ(Pop().AsString(), "sentinel");  // the value stack as it was
  PAR_I.PutItem("GP_MASKTAV", 0);
  PAR_S.PutItem("GP_MASKTAV", "");
}

TEST_F(GeneratedActions, TheMenuActionsChangeTheMainMenu) {
  std::vector<std::string> built;
  KwChangeMenuProc = [&](const std::string& Text) { built.push_back(Text); };
  Action("ACTmnuadmin")->Execute();
  Action("ACTmnugene")->Execute();
  KwChangeMenuProc = nullptr;
  std::string admin, main;
  KwMnuManager->MenuByName("MNUadmin")->GetMenuInfo(admin);
  KwMnuManager->MenuByName("MNUmain")->GetMenuInfo(main);
  EXPECT_EQ(built, (std::vector<std::string>{admin, main}));
}

TEST_F(GeneratedActions, TheTestActionGreetsAndHidesTheProductionPanel) {
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  auto* panel = new TCustomControl(main.get());
  panel->SetName("PANprod");
  panel->SetParent(main.get());
  Application->SetMainForm(main.get());
  Action("ACTtest")->Execute();
  Application->SetMainForm(nullptr);
  EXPECT_EQ(MsgLastMessage(), "coucou");
  EXPECT_FALSE(panel->Visible());
  // Without a main form it only greets.
  Action("ACTtest")->Execute();
  Action("ACTmaincascad")->Execute();
}

TEST_F(GeneratedActions, CascadeArrangesTheChildrenOfTheMainWindow) {
  std::unique_ptr<TForm> frame(TForm::CreateNew(nullptr));
  frame->SetFormStyle(fsMDIForm);
  frame->SetBounds(20, 20, 500, 400);
  Application->SetMainForm(frame.get());
  frame->Show();
  auto child = [&](TRect Bounds) {
    TForm* c = TForm::CreateNew(frame.get());
    c->SetFormStyle(fsMDIChild);
    c->SetBoundsRect(Bounds);
    c->Show();
    return c;
  };
  TForm* a = child(Bounds(100, 80, 200, 150));
  TForm* b = child(Bounds(150, 100, 220, 160));
  Action("ACTmaincascad")->Execute();
  Application->SetMainForm(nullptr);
  EXPECT_EQ(a->BoundsRect(), Bounds(0, 0, 200, 150));
  EXPECT_EQ(b->BoundsRect(), Bounds(24, 24, 220, 160));
}

// ---- the menus ---------------------------------------------------------------------

// An entry of a menu as the session's reader gives it, with its sub-entries.
struct TMenuEntry {
  TKwMenuLine Line;
  std::vector<TMenuEntry> Items;
};

// The deeper lines after an entry form its submenu, all at one depth.
std::vector<TMenuEntry> Tree(const std::vector<TKwMenuLine>& Lines, size_t& I, int Depth) {
  std::vector<TMenuEntry> entries;
  const int level = I < Lines.size() ? Lines[I].Depth : -1;
  if (level < Depth) return entries;
  while (I < Lines.size() && Lines[I].Depth == level) {
    TMenuEntry e{Lines[I++], {}};
    e.Items = Tree(Lines, I, level + 1);
    entries.push_back(std::move(e));
  }
  return entries;
}

// The entries as shown, two blanks a level: a leaf with an action shows
// the action's caption after ">".
std::string Shown(const std::vector<TMenuEntry>& Entries, int Depth = 0) {
  std::string text;
  for (const TMenuEntry& e : Entries) {
    text += std::string(2 * Depth, ' ') + e.Line.Caption;
    if (TKwAction* a = e.Items.empty() && !e.Line.Action.empty() ? KwActManager->ActionByName(e.Line.Action) : nullptr)
      text += " > " + a->Caption();
    text += "\n" + Shown(e.Items, Depth + 1);
  }
  return text;
}

std::string MenuText(const std::string& Name) {
  std::string text;
  KwMnuManager->MenuByName(Name)->GetMenuInfo(text);
  return text;
}

std::vector<TMenuEntry> Menu(const std::string& Name, size_t* Lines = nullptr) {
  const std::vector<TKwMenuLine> lines = KwParseMenuText(MenuText(Name));
  if (Lines) *Lines = lines.size();
  size_t i = 0;
  std::vector<TMenuEntry> bar = Tree(lines, i, 0);
  EXPECT_EQ(i, lines.size()) << Name << ": a line fits no submenu";
  return bar;
}

const TMenuEntry& Entry(const std::vector<TMenuEntry>& Entries, const std::string& Caption) {
  for (const TMenuEntry& e : Entries)
    if (e.Line.Caption == Caption) return e;
  ADD_FAILURE() << "no entry " << Caption;
  static const TMenuEntry none;
  return none;
}

TEST_F(GeneratedActions, TheTwoMenusAreRegisteredAdministrationFirst) {
  ASSERT_EQ(KwMnuManager->Count(), 2);
  EXPECT_EQ(KwMnuManager->Strings(0), "MNUadmin");
  EXPECT_EQ(KwMnuManager->Strings(1), "MNUmain");
  KwMnuManager->SelectMenu("mnuMAIN");
  EXPECT_EQ(KwSelectedMenuText, MenuText("MNUmain"));
  KwSelectedMenuText.clear();
  // Lines ended by CR alone.
  for (const auto& [name, lines] : {std::pair{"MNUmain", 90}, std::pair{"MNUadmin", 23}}) {
    const std::string text = MenuText(name);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r') + 1, lines) << name;
    EXPECT_EQ(text.find('\n'), std::string::npos) << name;
  }
}

TEST_F(GeneratedActions, TheAdministrationMenuGivesItsEntries) {
  size_t lines = 0;
  EXPECT_EQ(Shown(Menu("MNUadmin", &lines)),
            "Dossier\n"
            "  Ouvrir > ACTloginmv (Auto)\n"
            "  Fermer > Fermeture dossier\n"
            "  -\n"
            "  Production > Menu général\n"
            "  Administration > Menu administration\n"
            "Administration\n"
            "  Données communes > ACTparechmv (Auto)\n"
            "  Sites > Sites\n"
            "Transfert\n"
            "  Nomenclatures\n"
            "    Import des nomenclatures > Importation des nomenclatures\n"
            "  Gammes\n"
            "    Import des gammes > ACTimpgam (Auto)\n"
            "  -\n"
            "  Ordres de Fabrication\n"
            "    Import des OF > ACTimpof (Auto)\n"
            "  -\n"
            "  Pointage\n"
            "    Import des Pointage > ACTimptps (Auto)\n"
            "  -\n"
            "  -\n"
            "  Tâches différées > Tâches différées\n");
  EXPECT_EQ(lines, 23u);
}

TEST_F(GeneratedActions, TheMainMenuGivesItsEntries) {
  size_t lines = 0;
  const std::vector<TMenuEntry> bar = Menu("MNUmain", &lines);
  EXPECT_EQ(lines, 86u);  // the three empty lines and the TAB alone are dropped
  std::string top;
  for (const TMenuEntry& e : bar) top += e.Line.Caption + ";";
  EXPECT_EQ(top, "Dossier;Fichier;Achats;Bases techniques;Besoins;Atelier;");

  // After the charges, the empty lines and the TAB alone: the last entries
  // of the workshop, showing their actions' captions.
  EXPECT_EQ(Shown(Entry(bar, "Atelier").Items),
            "Liste des OF > Liste des OF\n"
            "OF > OF\n"
            "-\n"
            "Pointages atelier > Pointages d'atelier\n"
            "Avancement > Avancements\n"
            "-\n"
            "Envoi en Sous-traitance > Envoi en Sous-traitance\n"
            "Suivi des envois > ACTsuivenv (Auto)\n"
            "-\n"
            "Charges\n"
            "  Graphe par OF > Graphe par OF\n"
            "  Charge par poste > Charge par poste\n"
            "  Charge par opérateurs > ACTplancol (Auto)\n"
            "FRMlistparam > ACTlistparam (Auto)\n"
            "FRMlistcompo > ACTlistcompo (Auto)\n"
            "FRMsuiviprod > Suivi de production\n"
            "FRMhistocad > ACThistocad (Auto)\n"
            "FRMselmlt_of > ACTselmlt_of (Auto)\n"
            "FRMrecalcbes > ACTrecalcbes (Auto)\n"
            "FRMrecalculPrOF > ACTrecalculprof (Auto)\n");
  // A group shows its own caption; an entry without action nor submenu stays inert.
  const TMenuEntry& settings = Entry(Entry(bar, "Fichier").Items, "Paramétrage");
  EXPECT_EQ(Shown(settings.Items),
            "Impressions > Impressions\n"
            "Impressions CLIENT > ACTimpcli_def (Auto)\n"
            "-\n"
            "Conversions d'unité > Convertions d'unité\n"
            "-\n"
            "Champs paramétrables > ACTchamppar (Auto)\n"
            "-\n"
            "Renseignements\n");
  EXPECT_TRUE(Entry(settings.Items, "Renseignements").Line.Action.empty());
  const std::vector<TMenuEntry>& files = Entry(bar, "Fichier").Items;
  EXPECT_EQ(KwActManager->ActionByName(Entry(files, "Marges des prix de revient").Line.Action)->Caption(),
            "Famille prix de revient");
  // The caption written with a blank before its "~" reads without it.
  EXPECT_EQ(Entry(Entry(bar, "Bases techniques").Items, "Liste des articles déclinaisons").Line.Action,
            "ACTartdeclist");

  // Every action either menu names is registered.
  for (const char* name : {"MNUmain", "MNUadmin"})
    for (const TKwMenuLine& l : KwParseMenuText(MenuText(name)))
      if (!l.Action.empty()) EXPECT_NE(KwActManager->ActionByName(l.Action), nullptr) << name << ": " << l.Action;
}

// The main menu on the suite's menu bar, its workshop menu open: the
// picture docs/screenshots/menu-main-atelier.png (TAV_MENU_DIR keeps it).
TEST_F(GeneratedActions, TheMainMenuOnTheMenuBar) {
  KwCtrlsInitialize();
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBounds(40, 40, 720, 420);
  auto* menu = new TKwMenu(form.get());
  menu->SetStringDef(MenuText("MNUmain"));
  form->SetMenu(menu->Bar());
  form->Show();
  TMenuItem* bar = menu->Bar()->Items();
  ASSERT_EQ(bar->Count(), 6);
  TMenuItem* workshop = bar->Items(5);
  EXPECT_EQ(workshop->Caption(), "Atelier");
  ASSERT_EQ(workshop->Count(), 17);
  EXPECT_EQ(workshop->Items(10)->Action(), Action("ACTlistparam"));

  // The form as painted holds its bar; the bar is painted again over it
  // with the open entry highlighted, the open menu below.
  // The workshop menu opened in the menu's loop: the window with its bar,
  // the open entry highlighted, and the popup below it.
  TBitmap shot, popup;
  WhenModal([&] {
    PaintTo(form.get(), shot);
    if (menu->PopupCount() > 0) PaintTo(menu->Popups(menu->PopupCount() - 1), popup);
    menu->ExitMenuLoop();
  });
  menu->EnterMenuLoop(static_cast<TKwMenuItem*>(workshop));
  ASSERT_GT(popup.Height(), 0);
  const int height = menu->Bar()->BarHeight();
  const TRect item = menu->Bar()->BarItemRect(Rect(0, 0, shot.Width(), height), workshop);
  shot.Canvas().Draw(item.Left, height, popup);
  const char* dir = std::getenv("TAV_MENU_DIR");
  shot.SaveToFileAs(std::string(dir && *dir ? dir : testing::TempDir().c_str()) + "/menu-main-atelier.png");
}

// The end of the application cannot be undone: each case runs in a process
// of its own.
TEST(GeneratedActionsEnd, QuitAndCloseEndTheApplication) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const char* name : {"ACTquit", "ACTfermer"}) {
    SCOPED_TRACE(name);
    EXPECT_EXIT(
        {
          if (!LoadClientLibrary() || Application->Terminated()) std::_Exit(2);
          KwActManager->ActionByName(name)->Execute();
          std::_Exit(Application->Terminated() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
