// The base form and the form opener without a server: a form class built
// from a two-level chain of descriptions, the parameter text and its
// macros, the message slots, the parameter readers, the design information
// and the pop-up request, the single-instance rules and the size saving of
// the form manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "FieldTestQuery.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Resources.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Threads.h"

namespace {

// Steps seen by the test forms, in order.
std::vector<std::string> Steps;
// Makes OnDataInit raise.
bool FailDataInit = false;

class TTstBaseForm : public TKwBaseForm {
  TAV_PERSISTENT(TTstBaseForm)
public:
  explicit TTstBaseForm(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwPanel* PANtop;
  void FormCreate(TObject*) { Steps.push_back("create:" + LstParams().Values("Filter")); }
  void FormDataInit(TObject*) {
    if (FailDataInit) throw Exception("table indisponible");
    Steps.push_back("datainit");
    LstParams().Add("Added=1");
  }
};
TAV_DEFINE_COMPONENT(TTstBaseForm, TKwBaseForm, m) {
  m.Field("PANtop", &TTstBaseForm::PANtop);
  m.Method("FormCreate", &TTstBaseForm::FormCreate);
  m.Method("FormDataInit", &TTstBaseForm::FormDataInit);
}

class TFRMtstart : public TTstBaseForm {
  TAV_PERSISTENT(TFRMtstart)
public:
  explicit TFRMtstart(TComponent* AOwner) : TTstBaseForm(AOwner) {}
  TKwLabel* LBLcode;
  TKwTable* TBLart;
};
TAV_DEFINE_COMPONENT(TFRMtstart, TTstBaseForm, m) {
  m.Field("LBLcode", &TFRMtstart::LBLcode);
  m.Field("TBLart", &TFRMtstart::TBLart);
}

// Registered, but no description of its own nor of a base.
class TFRMtstnodesc : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtstnodesc)
public:
  explicit TFRMtstnodesc(TComponent* AOwner) : TKwBaseForm(AOwner) {}
};
TAV_DEFINE_COMPONENT(TFRMtstnodesc, TKwBaseForm, m) {}

// A screen with the developers' page of its design and one it makes as it
// is created.
class TFRMtstdebug : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtstdebug)
public:
  explicit TFRMtstdebug(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwPageControl* PGC1;
  TKwTabSheet *TABliste, *TABdebug, *TABmade = nullptr;
  void FormCreate(TObject*) { TABmade = PGC1->NewPage("DEBUG "); }
};
TAV_DEFINE_COMPONENT(TFRMtstdebug, TKwBaseForm, m) {
  m.Field("PGC1", &TFRMtstdebug::PGC1);
  m.Field("TABliste", &TFRMtstdebug::TABliste);
  m.Field("TABdebug", &TFRMtstdebug::TABdebug);
  m.Method("FormCreate", &TFRMtstdebug::FormCreate);
}
const char kDebugPages[] = R"(object FRMtstdebug: TFRMtstdebug
  OnCreate = FormCreate
  object PGC1: TKwPageControl
    object TABliste: TKwTabSheet
      Caption = 'Liste'
    end
    object TABdebug: TKwTabSheet
      Caption = 'Debug'
    end
  end
end
)";

// The base description carries what older descriptions still hold (a
// TextHeight, a handler the class lacks): skipped, not fatal.
const char kBase[] = R"(object FRMtstbase: TTstBaseForm
  Caption = 'Base'
  TextHeight = 13
  OnCreate = FormCreate
  OnShow = FormShowGone
  OnDataInit = FormDataInit
  object PANtop: TKwPanel
    Caption = 'Haut'
  end
end
)";
const char kDerived[] = R"(inherited FRMtstart: TFRMtstart
  Caption = 'Articles'
  DesignInfo = (
    106
    'Tbl0A001'
    True)
  inherited PANtop: TKwPanel
    Caption = 'Articles du stock'
  end
  object LBLcode: TKwLabel
    Caption = 'Code'
  end
  object TBLart: TKwTable
    SqlText = 'SELECT ART_ID, ART_CODE FROM TBLtstart'
    DesignInfo = (106 False 'Tbl0A001' '' '' '' False 0)
  end
end
)";

class Forms : public ::testing::Test {
protected:
  static inline TKwOpenerParts Defaults;
  // The boxes come back for the suites after this one.
  static void TearDownTestSuite() { MsgEnableUI(); }
  static void SetUpTestSuite() {
    MsgDisableUI();
    InitializeRtProcs();
    static bool registered = false;
    if (!registered) {
      registered = true;
      RegisterResource("TTstBaseForm", kBase, sizeof kBase - 1);
      RegisterResource("TFRMtstart", kDerived, sizeof kDerived - 1);
      KwFrmManager->RegisterItem(TFRMtstart::StaticClass());
      KwFrmManager->RegisterItem(TFRMtstnodesc::StaticClass());
      RegisterResource("TFRMtstdebug", kDebugPages, sizeof kDebugPages - 1);
      KwFrmManager->RegisterItem(TFRMtstdebug::StaticClass());
    }
  }
  void SetUp() override {
    Steps.clear();
    SKIP_OPEN = true;  // no server here
  }
  void TearDown() override {
    SKIP_OPEN = false;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
  }
};

TEST_F(Forms, ADescriptionChainIsReadBaseFirstAndOnCreateRunsAfterThePreparation) {
  std::unique_ptr<TKwBaseForm> direct(CreateForm("tfrmTSTART", nullptr));
  ASSERT_TRUE(direct);
  auto* f = dynamic_cast<TFRMtstart*>(direct.get());
  ASSERT_TRUE(f && f->PANtop && f->LBLcode && f->TBLart);
  EXPECT_EQ(f->Caption(), "Articles");
  EXPECT_EQ(f->PANtop->Caption(), "Articles du stock");  // the derived description came second
  EXPECT_EQ(f->FDesignInfo.MainTableName, "Tbl0A001");
  EXPECT_TRUE(f->FDesignInfo.DesignFlag);
  EXPECT_TRUE(f->OnCreate);
  EXPECT_FALSE(f->OnShow);  // the missing handler is bound to nothing
  // OnCreate is held back: neither reading nor showing runs it.
  f->Show();
  f->Hide();
  EXPECT_TRUE(Steps.empty());
  direct.reset();

  TStringList params;
  params.Add("Filter=ART_TYPE=ENUM(3)");
  TForm* opened = KwInternalOpenForm("FRMtstart", "FRMtstart", nullptr, &params, false, false);
  ASSERT_TRUE(opened);
  auto* base = dynamic_cast<TFRMtstart*>(opened);
  EXPECT_EQ(base->FMainTable, base->TBLart);
  // The macro was expanded before OnDataInit, and OnCreate came last.
  EXPECT_EQ(Steps, (std::vector<std::string>{"datainit", "create:ART_TYPE=4"}));
  // The form's additions come back to the caller.
  EXPECT_EQ(params.Values("Added"), "1");
  EXPECT_EQ(params.Values("Filter"), "ART_TYPE=4");
  // The main table took Filter as its where clause, the cut SQL as its text.
  EXPECT_EQ(base->TBLart->WhereClause(), "ART_TYPE=4");
  EXPECT_EQ(base->TBLart->SqlText, "SELECT ART_ID, ART_CODE FROM TBLtstart");
  EXPECT_EQ(OpeningForm, nullptr);
  delete opened;
}

// Every page captioned "Debug" (case ignored), the screen's own made as it
// is created included, shows in the DEBUG mode only.
TEST_F(Forms, DebugPagesShowInTheDebugModeOnly) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    PAR_B.PutItem("DEBUG", debug);
    TStringList params;
    auto* f = dynamic_cast<TFRMtstdebug*>(KwInternalOpenForm("FRMtstdebug", "FRMtstdebug", nullptr, &params, false, false));
    PAR_B.PutItem("DEBUG", false);
    ASSERT_TRUE(f && f->TABmade);
    EXPECT_TRUE(f->TABliste->TabVisible());
    EXPECT_EQ(f->TABdebug->TabVisible(), debug);
    EXPECT_EQ(f->TABmade->TabVisible(), debug);
    delete f;
  }
}

TEST_F(Forms, UnknownClassesAndClassesWithoutDescriptionGiveNoForm) {
  EXPECT_EQ(CreateForm("TFRMnowhere", nullptr), nullptr);
  try {
    delete CreateForm("TFRMtstnodesc", nullptr);
    ADD_FAILURE() << "no EResNotFound";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Ressource non trouvée");
  }
  const int before = Screen->FormCount();
  EXPECT_EQ(OpenForm("FRMnowhere", ""), nullptr);
  EXPECT_EQ(OpenForm("FRMtstnodesc", ""), nullptr);  // the error is logged and shown, the form freed
  EXPECT_EQ(Screen->FormCount(), before);
  EXPECT_EQ(OpeningForm, nullptr);
}

TEST_F(Forms, AFormThatFailsToPrepareIsFreedAndTheUserToldWhy) {
  std::vector<std::string> shown;
  TDialogHooks hooks = DialogHooks();
  hooks.MessageBox = [&](const TMessageBoxRequest& R) {
    shown.push_back(R.Text);
    return 0;
  };
  TDialogHooks saved = SetDialogHooks(hooks);
  MsgEnableUI();
  FailDataInit = true;
  const int before = Screen->FormCount();
  TForm* f = OpenForm("FRMtstart", "");
  FailDataInit = false;
  MsgDisableUI();
  SetDialogHooks(saved);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(Screen->FormCount(), before);
  EXPECT_EQ(OpeningForm, nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("FRMtstart"), std::string::npos) << shown[0];
  EXPECT_NE(shown[0].find("table indisponible"), std::string::npos) << shown[0];
}

TEST_F(Forms, ParameterTextsSplitTrimAndKeepTheFirstItemOfAName) {
  struct TCase {
    std::string Text;
    std::vector<std::string> Items;
  } cases[] = {
      {"", {}},
      {"Modal=True; Visible=False", {"Modal=True", "Visible=False"}},
      {"  Seek=ART_ID=12 ;\t", {"Seek=ART_ID=12", ""}},
      {"A=1;A=2;B=", {"A=1", "A=2", "B="}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    auto list = SplitParams(c.Text, ';');
    std::vector<std::string> items;
    for (int i = 0; i < list->Count(); ++i) items.push_back(list->Get(i));
    EXPECT_EQ(items, c.Items);
  }
  auto list = SplitParams("Seek=ART_ID=12;a=1;A=2;monoinstance=false", ';');
  EXPECT_EQ(list->Values("Seek"), "ART_ID=12");
  EXPECT_EQ(list->Values("A"), "1");
  EXPECT_EQ(list->Values("MonoInstance"), "false");
  EXPECT_EQ(list->Values("Missing"), "");
}

TEST_F(Forms, MacrosRewriteTheFirstOccurrenceOfEachItem) {
  struct TCase {
    const char* In;
    const char* Out;
  } cases[] = {
      {"Filter=ART_TYPE=ENUM(3)", "Filter=ART_TYPE=4"},
      {"Filter=ART_TYPE=enum(1)", "Filter=ART_TYPE=1"},
      {"Filter=ART_TYPE=ENUM(3", "Filter=ART_TYPE=ENUM(3"},
      {"X=ENUM(2)+ENUM(4)", "X=2+ENUM(4)"},
      {"Filter=ASSTRING(ART_CODE)", "Filter=ASSTRING(ART_CODE)"},  // no field information
  };
  for (const TCase& c : cases) EXPECT_EQ(ExpandParamMacros(c.In, nullptr), c.Out) << c.In;
  // ASSTRING takes the lookup source's value; inside SQL items only as the
  // contents of a text literal.
  TKwTable source(nullptr);
  source.State = dsEdit;
  source.FirstRow = source.CurrentRow = source.RecCount = 1;
  AddTestField(source, ftChar, "ART_CODE")->SetAsString("O'B\\");
  TKwRtFieldInfo info;
  info.LookupSource = &source;
  SessionEngine = deMySql;
  EXPECT_EQ(ExpandParamMacros("Tiers=ASSTRING(ART_CODE)", &info), "Tiers=O'B\\");
  EXPECT_EQ(ExpandParamMacros("Filter=ART_CODE='asstring(ART_CODE)'", &info), "Filter=ART_CODE='O''B\\\\'");
  EXPECT_EQ(ExpandParamMacros("F4Filter=X='ASSTRING(ART_CODE)' AND ENUM(2)", &info), "F4Filter=X='O''B\\\\' AND 2");
  EXPECT_EQ(FormBaseName("FRMartselect_x_0A1F"), "FRMartselect");
  EXPECT_EQ(FormBaseName("FRM_x_1"), "FRM_x_1");  // "_x_" within the first four characters stays
}

TEST_F(Forms, ANonModalSingleInstanceFormComesToTheFrontOnItsSecondOpening) {
  TForm* first = OpenForm("FRMtstart", "");
  ASSERT_TRUE(first);
  const int count = Screen->FormCount();
  EXPECT_EQ(OpenForm("FRMtstart", "Filter=X=1"), first);
  EXPECT_EQ(Screen->FormCount(), count);
  TForm* second = OpenForm("FRMtstart", "MONOINSTANCE=false");
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  // ClassName names the instance.
  TForm* named = OpenForm("FRMtstart", "ClassName=FRMtstartBis");
  ASSERT_TRUE(named);
  EXPECT_EQ(named->Name(), "FRMtstartBis");
}

TEST_F(Forms, FormsCascadeFromTheScreensFormCountAndPanelsTakeTheStylesColour) {
  const int n = Screen->FormCount() + 1 - 2;
  TForm* first = OpenForm("FRMtstart", "");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Left(), 15 * n + 10);
  EXPECT_EQ(first->Top(), 30 * n + 30);
  TForm* second = OpenForm("FRMtstart", "MonoInstance=False");
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Left(), first->Left() + 15);
  EXPECT_EQ(second->Top(), first->Top() + 30);
  EXPECT_EQ(second->BorderStyle(), bsSingle);  // FormBorder's default
  EXPECT_EQ(second->BorderIcons(), TBorderIcons{biSystemMenu});
  const int saved = VclVer;
  VclVer = 2;
  TForm* third = OpenForm("FRMtstart", "MonoInstance=False");
  VclVer = saved;
  ASSERT_TRUE(third);
  EXPECT_EQ(dynamic_cast<TFRMtstart*>(third)->PANtop->Color(), clBtnFace);
  EXPECT_EQ(third->BorderStyle(), bsSizeable);
}

TEST_F(Forms, UnderAFrameMainFormANonModalFormBecomesAChildKeepingItsBounds) {
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  main->SetFormStyle(fsMDIForm);
  main->SetBounds(0, 0, 900, 700);
  main->Show();
  Application->SetMainForm(main.get());
  TForm* f = OpenForm("FRMtstart", "");
  Application->SetMainForm(nullptr);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->FormStyle(), fsMDIChild);
  auto* base = dynamic_cast<TKwBaseForm*>(f);
  EXPECT_EQ(f->Left(), base->FDesignBounds.Left);
  EXPECT_EQ(f->Top(), base->FDesignBounds.Top);
  EXPECT_EQ(f->Width(), base->FDesignBounds.Width);
  EXPECT_EQ(f->Height(), base->FDesignBounds.Height);
  delete f;
}

TEST_F(Forms, AModalFormIsNamedWithASuffixAndRefusedWhileItsFirstInstanceShows) {
  // Invisible: prepared and handed over without showing.
  TForm* hidden = OpenForm("FRMtstart", "Modal=True;Visible=False");
  ASSERT_TRUE(hidden);
  const std::string name = hidden->Name();
  ASSERT_EQ(name.size(), std::string("FRMtstart_x_").size() + 4) << name;
  EXPECT_EQ(name.substr(0, 12), "FRMtstart_x_");
  EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", 12), std::string::npos) << name;
  hidden->Show();
  // The same form, whatever its instance's suffix: refused.
  EXPECT_THROW(OpenForm("FRMtstart", "Modal=True"), EBusinessErrorException);
  hidden->Hide();
  delete hidden;
}

TEST_F(Forms, AModalFormWhoseSetUpSetItsResultIsNotShownAndIsReleased) {
  TKwFrmManager* m = KwFrmManager;
  ASSERT_TRUE(m);
  DroitsFiche = [](TForm* Form, const std::string& ObjectName) {
    EXPECT_EQ(ObjectName, "FRMtstart");
    Form->SetModalResult(mrCancel);  // nothing to show
  };
  TForm* f = OpenForm("FRMtstart", "modal=true");
  DroitsFiche = nullptr;
  ASSERT_TRUE(f);
  EXPECT_FALSE(f->Visible());
  EXPECT_EQ(f->ModalResult(), mrCancel);
  // Released: freed at the next message processing.
  const int count = Screen->FormCount();
  Application->ProcessMessages();
  EXPECT_EQ(Screen->FormCount(), count - 1);
}

TEST_F(Forms, AMovedOrResizedFormSavesItsBoundsWhenItCloses) {
  std::vector<std::string> calls;
  FormResizedProc = [&calls](TForm* F, char Mode) { calls.push_back(std::string(1, Mode) + F->Name()); };
  TForm* f = OpenForm("FRMtstart", "");
  ASSERT_TRUE(f);
  EXPECT_EQ(calls, std::vector<std::string>{"LFRMtstart"});
  calls.clear();
  TCloseAction action = caNone;
  KwFrmManager->FormCloseHide(f, action);  // not moved: nothing saved
  EXPECT_EQ(action, caHide);
  EXPECT_TRUE(calls.empty());
  f->SetLeft(f->Left() + 1);
  KwFrmManager->FormCloseFree(f, action);
  EXPECT_EQ(action, caFree);
  EXPECT_EQ(calls, std::vector<std::string>{"SFRMtstart"});
  FormResizedProc = nullptr;
}

TEST_F(Forms, PostedTextsUseTheFirstFreeSlotAndAreHandledAfterTheCurrentEvent) {
  TKwBaseForm form(nullptr);
  std::vector<std::string> seen;
  form.OnMessage = [&seen](TObject*, const std::string& Msg) { seen.push_back(Msg); };
  form.PostMessage("");
  form.PostMessage("un");
  form.PostMessage("deux");
  form.PostMessage("trois");
  EXPECT_TRUE(seen.empty());  // posting returns at once
  EXPECT_EQ(form.Messages().Count(), 3);
  EXPECT_EQ(form.Messages().Get(2), "trois");
  for (int i = 0; i < 50 && seen.size() < 3; ++i) {
    Application->ProcessMessages();
    Sleep(2);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"un", "deux", "trois"}));
  form.PostMessage("quatre");
  EXPECT_EQ(form.Messages().Get(0), "quatre");  // slot 0 again
  EXPECT_EQ(form.Messages().Get(1), "");
}

TEST_F(Forms, ParameterReadersAnswerTheirEmptyValueOnBadInput) {
  TKwBaseForm form(nullptr);
  form.LstParams().Add("B1=X");
  form.LstParams().Add("B2=x");
  form.LstParams().Add("N=12abc");
  form.LstParams().Add("I=-42");
  form.LstParams().Add("D=2.5");
  form.LstParams().Add("E=abc");
  form.LstParams().Add("T=12345");
  EXPECT_TRUE(form.ParamBoolean("B1"));
  EXPECT_FALSE(form.ParamBoolean("B2"));
  EXPECT_EQ(form.ParamInteger("N"), 0);
  EXPECT_EQ(form.ParamInteger("I"), -42);
  EXPECT_EQ(form.ParamInteger("Missing"), 0);
  EXPECT_DOUBLE_EQ(form.ParamDouble("D"), 2.5);
  EXPECT_DOUBLE_EQ(form.ParamDouble("E"), 0);
  EXPECT_EQ(form.ParamString("i"), "-42");
  // A number that names no table the program holds is never taken as one.
  EXPECT_EQ(form.ParamTable("T"), nullptr);
  EXPECT_EQ(form.ParamField("T"), nullptr);
  auto* table = new TKwTable(&form);
  form.LstParams().Add(MakeParam("Tab", table).substr(0, MakeParam("Tab", table).size() - 1));
  form.Show();  // on the screen's list
  EXPECT_EQ(form.ParamTable("Tab"), table);
  form.SetValues("New", Variant(int64_t{7}));
  EXPECT_EQ(form.ParamString("New"), "7");
  EXPECT_EQ(VarToStr(form.GetValues("New")), "7");
}

TEST_F(Forms, DesignInfoOfAnOlderVersionHasNoFlagAndIsWrittenAsVersion106) {
  RegisterClass(TKwBaseForm::StaticClass());
  TKwBaseForm form(nullptr);
  form.FDesignInfo.DesignFlag = true;
  ReadComponentFromText(&form, "object F: TKwBaseForm\n  DesignInfo = (102 'Tbl00001')\nend\n");
  EXPECT_EQ(form.FDesignInfo.Version, 102);
  EXPECT_EQ(form.FDesignInfo.MainTableName, "Tbl00001");
  EXPECT_TRUE(form.FDesignInfo.DesignFlag);  // kept
  const std::string text = WriteComponentToText(&form);
  EXPECT_NE(text.find("DesignInfo = (\n    106\n    'Tbl00001'\n    True)"), std::string::npos) << text;
}

TEST_F(Forms, OnlyTheFormBuiltRightAfterThePopupRequestIsAPopup) {
  PopupFormRequired = true;
  TKwBaseForm popup(nullptr);
  TKwBaseForm normal(nullptr);
  EXPECT_TRUE(popup.PopupForm());
  EXPECT_FALSE(normal.PopupForm());
  EXPECT_FALSE(PopupFormRequired);
  TCreateParams p;
  popup.CreateParams(p);
  EXPECT_EQ(p.Style, KW_POPUP_STYLE);
  EXPECT_EQ(p.ExStyle, KW_POPUP_EXSTYLE);
  EXPECT_EQ(p.WindowClass.style & KW_POPUP_CLASSSTYLE, KW_POPUP_CLASSSTYLE);
  TCreateParams q;
  normal.CreateParams(q);
  EXPECT_NE(q.Style, KW_POPUP_STYLE);
}

TEST_F(Forms, TheInsidePanelKeepsTheDesignedRoomAndShowsTheCaption) {
  TKwBaseForm form(nullptr);
  auto* panel = new TInsidePanel(&form);
  panel->SetParent(&form);
  panel->FTitle = new TKwPanel(panel);
  panel->FTitle->SetParent(panel);
  panel->FBox = new TScrollBox(panel);
  panel->FBox->SetParent(panel);
  panel->FClient = new TKwPanel(panel);
  panel->FClient->SetParent(panel->FBox);
  panel->FMinWidth = 400;
  panel->FMinHeight = 300;
  form.FInsidePanel = panel;
  for (TPoint size : {TPoint{200, 100}, TPoint{600, 500}, TPoint{500, 120}}) {
    panel->FBox->SetBounds(0, 24, size.X, size.Y);
    const int cw = panel->FBox->ClientWidth(), ch = panel->FBox->ClientHeight();
    panel->BoxResize(panel->FBox);
    EXPECT_EQ(panel->FClient->Width(), std::max(400, cw)) << size.X;
    EXPECT_EQ(panel->FClient->Height(), std::max(300, ch)) << size.Y;
  }
  form.SetCaption("Articles");
  EXPECT_EQ(panel->FTitle->Caption(), " Articles");
}

TEST_F(Forms, AModalFormIsTranslatedUnderTheNameBeforeItsSuffix) {
  static std::vector<std::string> asked;
  asked.clear();
  TdHook = [](const std::string& Text) {
    asked.push_back(Text);
    return Text.substr(Text.find(':') + 1);
  };
  TForm* f = KwInternalOpenForm("FRMtstart", "FRMtstart_x_01AB", nullptr, nullptr, true, false);
  TdHook = nullptr;
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Name(), "FRMtstart_x_01AB");
  EXPECT_NE(std::find(asked.begin(), asked.end(), "@FRMtstart:Articles"), asked.end());
  EXPECT_EQ(f->Caption(), "Articles");
  delete f;
}

// Every table navigated by itself; activations recorded.
class TSelfNavParts : public TKwOpenerParts {
public:
  TKwTable* NavigatorTable(TComponent* C) override { return dynamic_cast<TKwTable*>(C); }
  bool ActivateInsidePanel(const std::string& Name) override {
    Activated.push_back(Name);
    return true;
  }
  std::vector<std::string> Activated;
};

TEST_F(Forms, TheMainFormStaysWhileAFormOfAnInsidePanelIsEdited) {
  TSelfNavParts parts;
  OpenerParts = &parts;
  TKwBaseForm host(nullptr);
  O_PARENT = &host;
  auto inside = [&](const char* Name, TKwState State) {
    auto* form = new TKwBaseForm(&host);
    auto* t = new TKwTable(form);
    t->State = State;
    auto* panel = new TInsidePanel(form);
    panel->SetName(Name);
    panel->SetParent(&host);
    panel->FForm = form;
    return form;
  };
  inside("PANa", dsBrowse);
  inside("PANb", dsEdit);
  inside("PANc", dsInsert);
  auto* manager = dynamic_cast<TKwRtFrmManager*>(KwFrmManager);
  ASSERT_TRUE(manager);
  bool canClose = true;
  manager->MainCloseQuery(&host, canClose);  // the question's "Annuler", boxes off
  EXPECT_FALSE(canClose);
  EXPECT_EQ(parts.Activated, std::vector<std::string>{"PANb"});  // the first edited one, brought to the front
  for (int i = 0; i < host.ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TKwBaseForm*>(host.Components(i)))
      for (int j = 0; j < f->ComponentCount(); ++j)
        if (auto* t = dynamic_cast<TKwTable*>(f->Components(j))) t->State = dsBrowse;
  canClose = true;
  manager->MainCloseQuery(&host, canClose);
  EXPECT_TRUE(canClose);
  O_PARENT = nullptr;
  OpenerParts = &Defaults;
}

}  // namespace
