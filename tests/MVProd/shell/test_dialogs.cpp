// The shared dialogs offscreen: the geometry of the input dialog, the memo
// and trace windows and the wait window; the message box's buttons and
// answers; and the openers, whose forms are a recording form registered
// under their names: the parameter texts they pass, what they read back,
// objects handed over as handles, and the filter window placed under its
// control. Screenshots go to $TAV_SHOT_DIR when set.
#include <gtest/gtest.h>

#include "MVProd/shell/UFRMtableau.h"

#include <cstdlib>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSelfUpdate.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUserSettings.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Every form name the openers use opens this form.
class TRecordingForm : public TKwBaseForm {
  TAV_PERSISTENT(TRecordingForm)
public:
  explicit TRecordingForm(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  // Shown modally by the caller: closed at once with the test's answer.
  void DoShow() override;
};
TAV_DEFINE_COMPONENT(TRecordingForm, TKwBaseForm, m) {}

const char kRecording[] = R"(object FRMrecording: TRecordingForm
  Caption = 'Enregistreur'
  ClientWidth = 300
  ClientHeight = 200
  object TBLarticle: TKwTable
    SqlText = 'SELECT ART_ID, ART_CODE, ART_DESI1 FROM TBLarticle ORDER BY ART_ID'
  end
  object EDIfic: TKwEdit
  end
end
)";

struct TOpening {
  std::string Form;    // the object name given to the opener
  std::string Params;  // its items joined by ";"
};
std::vector<TOpening> Opened;
TModalResult Answer = mrOk;
// Run as the form opens, before it shows: what the form writes back.
std::function<void(TRecordingForm& Form, const std::string& Name)> Writes;

void TRecordingForm::DoShow() {
  TKwBaseForm::DoShow();
  if (Modal()) SetModalResult(Answer);
}

const char* const kForms[] = {"FRMselectid", "FRMchoixrep", "FRMtableau", "FRMtableaudb", "FRMeditmemo",
                              "FRMgetmdim3", "FRMfiltres",  "FRMnomlist"};

class Dialogs : public mvtest::ProjectSessionTest {
protected:
  static void SetUpTestSuite() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterResource("TRecordingForm", kRecording, sizeof kRecording - 1);
    KwFrmManager->RegisterItem(TRecordingForm::StaticClass());
  }
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    MsgDisableUI();
    InitializeRtProcs();
    auto& classes = KwFrmManager->FormClasses;
    for (const char* f : kForms) classes.emplace(classes.begin(), std::string("T") + f, &TRecordingForm::StaticClass());
    Opened.clear();
    Answer = mrOk;
    Writes = nullptr;
    DroitsFiche = [](TForm* Form, const std::string& ObjectName) {
      auto* base = dynamic_cast<TKwBaseForm*>(Form);
      std::string params;
      for (int i = 0; base && i < base->LstParams().Count(); ++i) params += (i ? ";" : "") + base->LstParams().Get(i);
      Opened.push_back({ObjectName, params});
      if (auto* r = dynamic_cast<TRecordingForm*>(Form); r && Writes) Writes(*r, ObjectName);
      if (Pos("_x_", Form->Name()) > 0) Form->SetModalResult(Answer);  // a modal opening the opener shows
    };
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'A1', 'Vis'), (2, 'B2', 'Écrou')");
  }
  void TearDown() override {
    MsgEnableUI();
    DroitsFiche = nullptr;
    Writes = nullptr;
    auto& classes = KwFrmManager->FormClasses;
    for (auto it = classes.begin(); it != classes.end();)
      it = it->second == &TRecordingForm::StaticClass() ? classes.erase(it) : it + 1;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TRecordingForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    mvtest::ProjectSessionTest::TearDown();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  tavtest::TempDir Shots;
};

// ---- geometry -----------------------------------------------------------------------

TEST(DialogGeometry, InputValuesDialogLaysOutItsRowsAndButtons) {
  TStringList lines;
  lines.Add("Quantité~F~12.5");
  lines.Add("Livraison~D~01/02/2026");
  lines.Add("~C~sans libellé");
  std::unique_ptr<TForm> f = InputValuesDialog("Valeurs", lines);
  EXPECT_EQ(f->Caption(), "Valeurs");
  EXPECT_EQ(f->BorderStyle(), bsDialog);
  EXPECT_TRUE(f->BorderIcons().Empty());
  EXPECT_EQ(f->Position(), poScreenCenter);
  EXPECT_EQ(f->Width(), 400);
  auto* e1 = dynamic_cast<TKwEdit*>(f->FindComponent("Edit1"));
  auto* e2 = dynamic_cast<TKwEdit*>(f->FindComponent("Edit2"));
  auto* e3 = dynamic_cast<TKwEdit*>(f->FindComponent("Edit3"));
  ASSERT_TRUE(e1 && e2 && e3);
  const int h = e1->Height();
  EXPECT_EQ(e1->Top(), 16);
  EXPECT_EQ(e2->Top(), 16 + h + 8);
  EXPECT_EQ(e3->Top(), 16 + 2 * (h + 8));
  for (TKwEdit* e : {e1, e2, e3}) {
    EXPECT_EQ(e->Left(), 200);
    EXPECT_EQ(e->Width(), 84);
  }
  EXPECT_EQ(e1->EditStyle(), esNumeric);
  EXPECT_EQ(e2->EditStyle(), esDate);
  EXPECT_EQ(e3->EditStyle(), esNormal);
  EXPECT_EQ(e3->Text(), "sans libellé");
  const int final = 16 + 3 * (h + 8);
  EXPECT_EQ(f->Height(), final + 50);
  // Two labels (the third line has none), on their edit's height.
  std::vector<TLabel*> labels;
  std::vector<TKwButton*> buttons;
  for (int i = 0; i < f->ComponentCount(); ++i) {
    if (auto* l = dynamic_cast<TLabel*>(f->Components(i))) labels.push_back(l);
    if (auto* b = dynamic_cast<TKwButton*>(f->Components(i))) buttons.push_back(b);
  }
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1]->Caption(), "Livraison");
  EXPECT_EQ(labels[1]->Left(), 8);
  EXPECT_EQ(labels[1]->Top(), e2->Top());
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0]->Caption(), "V");
  EXPECT_EQ(buttons[0]->Image(), "IMGvalid");
  EXPECT_EQ(buttons[0]->Left(), 350);
  EXPECT_EQ(buttons[0]->ModalResult(), mrOk);
  EXPECT_EQ(buttons[1]->Caption(), "X");
  EXPECT_EQ(buttons[1]->Image(), "IMGabandon");
  EXPECT_EQ(buttons[1]->Left(), 370);
  EXPECT_EQ(buttons[1]->ModalResult(), mrCancel);
  for (TKwButton* b : buttons) {
    EXPECT_EQ(b->Top(), final - 10);
    EXPECT_EQ(b->Width(), 20);
  }
  if (const char* dir = std::getenv("TAV_SHOT_DIR")) RenderToPng(f.get(), std::string(dir) + "/input-values-dialog.png");
}

TEST(DialogGeometry, MemoTraceAndWaitWindows) {
  std::unique_ptr<TForm> memo = MakeMemoTextForm("Requête", "SELECT 1\r\nFROM DUAL");
  EXPECT_EQ(memo->Width(), 500);
  EXPECT_EQ(memo->Height(), 350);
  EXPECT_EQ(memo->BorderStyle(), bsDialog);
  EXPECT_EQ(memo->Position(), poScreenCenter);
  auto* m = dynamic_cast<TMemo*>(memo->Controls(0));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->Align(), alClient);
  EXPECT_EQ(m->Text(), "SELECT 1\r\nFROM DUAL");
  if (const char* dir = std::getenv("TAV_SHOT_DIR")) RenderToPng(memo.get(), std::string(dir) + "/memo-text-window.png");

  // Newest line on top; "FIN" too; empty caption and line close the window.
  TForm* trace = nullptr;
  ShowTraceWindow(trace, "Calcul", "A");
  ASSERT_TRUE(trace);
  EXPECT_TRUE(trace->Visible());
  EXPECT_FALSE(trace->Modal());
  EXPECT_EQ(trace->Width(), 500);
  EXPECT_EQ(trace->BorderIcons(), TBorderIcons{biSystemMenu});
  TForm* const first = trace;
  ShowTraceWindow(trace, "Calcul", "B");
  ShowTraceWindow(trace, "Calcul", "C");
  ShowTraceWindow(trace, "Calcul", "FIN");
  EXPECT_EQ(trace, first);
  auto* lines = dynamic_cast<TMemo*>(trace->FindComponent("Memo"));
  ASSERT_TRUE(lines);
  EXPECT_EQ(lines->ScrollBars(), ssVertical);
  EXPECT_EQ(lines->Text(), "FIN\r\nC\r\nB\r\nA");
  if (const char* dir = std::getenv("TAV_SHOT_DIR")) RenderToPng(trace, std::string(dir) + "/trace-window.png");
  ShowTraceWindow(trace, "", "");
  EXPECT_FALSE(trace->Visible());
  EXPECT_EQ(trace, first);
  delete trace;
  TForm* empty = nullptr;
  ShowTraceWindow(empty, "", "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(dynamic_cast<TMemo*>(empty->FindComponent("Memo"))->Text(), "");
  delete empty;

  // The wait window holds the panel for a while and gives it back.
  TForm home(nullptr);
  auto* panel = new TPanel(&home);
  panel->SetParent(&home);
  panel->SetBounds(30, 40, 220, 90);
  panel->SetVisible(false);
  TForm* wait = ShowWaitForm("Patientez", panel);
  EXPECT_EQ(panel->Parent(), wait);
  EXPECT_TRUE(panel->Visible());
  EXPECT_EQ(panel->Left(), 0);
  EXPECT_EQ(panel->Top(), 0);
  EXPECT_EQ(wait->ClientWidth(), 220);
  EXPECT_EQ(wait->ClientHeight(), 90);
  EXPECT_EQ(wait->Caption(), "Patientez");
  EXPECT_EQ(wait->Owner(), nullptr);
  HideWaitForm(wait);
  EXPECT_EQ(panel->Parent(), &home);
  EXPECT_FALSE(panel->Visible());
}

TEST(DialogGeometry, TheProgressWindowOfTheUpdate) {
  MsgDisableUI();
  std::unique_ptr<TFRMlauncher> w(static_cast<TFRMlauncher*>(CreateForm("TFRMlauncher", nullptr)));
  ASSERT_TRUE(w);
  w->DoOriginalCreate();
  w->Show();
  EXPECT_EQ(w->BorderStyle(), bsNone);
  EXPECT_EQ(w->FormStyle(), fsStayOnTop);
  EXPECT_EQ(w->ClientWidth(), 304);
  EXPECT_EQ(w->ClientHeight(), 181);
  EXPECT_EQ(w->LAB1->Caption(), "Nouvelle version détectée :");
  w->LAB2->SetCaption("V 01.03.00");
  w->LAB4->SetCaption("Fichier 2 / 3");
  w->LAB6->SetCaption("MVProd");
  w->SetProgressMax(3);
  w->StepProgress();
  w->StepProgress();
  EXPECT_EQ(w->PB1->Position(), 2);
  if (const char* dir = std::getenv("TAV_SHOT_DIR")) RenderToPng(w.get(), std::string(dir) + "/update-progress-window.png");
}

TEST(DialogGeometry, MessageBoxButtonsAndAnswers) {
  std::vector<TMessageBoxRequest> shown;
  int press = 0;
  TDialogHooks hooks = DialogHooks();
  hooks.MessageBox = [&](const TMessageBoxRequest& R) {
    shown.push_back(R);
    return press;
  };
  const TDialogHooks saved = SetDialogHooks(hooks);
  struct Case {
    int Flags, Press;
    std::vector<std::string> Buttons;
    TMsgDlgType Type;
    int Default, Answer;
  } cases[] = {
      {0, 0, {"OK"}, mtError, 0, 1},
      {0x40, 0, {"OK"}, mtInformation, 0, 1},
      {0x21, 1, {"OK", "Annuler"}, mtConfirmation, 0, 2},
      {0x24 | 0x100, 0, {"&Oui", "&Non"}, mtConfirmation, 1, 6},
      {0x33, 1, {"&Oui", "&Non", "Annuler"}, mtWarning, 0, 7},
      {0x15, 0, {"Réessayer", "Annuler"}, mtError, 0, 4},
  };
  for (const Case& c : cases) {
    press = c.Press;
    EXPECT_EQ(AppMessageBox("Titre", "Texte", c.Flags), c.Answer) << c.Flags;
    EXPECT_EQ(shown.back().Buttons, c.Buttons) << c.Flags;
    EXPECT_EQ(shown.back().Type, c.Type) << c.Flags;
    EXPECT_EQ(shown.back().DefaultButton, c.Default) << c.Flags;
  }
  // No caption: the active form's.
  TForm active(nullptr);
  active.SetCaption("Articles");
  active.Show();
  active.SetFocus();
  AppMessageBox("", "Texte", 0);
  if (Screen->ActiveForm() == &active) EXPECT_EQ(shown.back().Caption, "Articles");
  SetDialogHooks(saved);
}

// ---- openers ------------------------------------------------------------------------

TEST_F(Dialogs, SelectIdPassesItsTextsAndReadsTheChosenId) {
  int64_t id = 7;
  Writes = [](TRecordingForm&, const std::string&) { PAR_S.PutItem("SelectedID", "42"); };
  EXPECT_TRUE(SelectId("Choisir un article", "ART_CODE~ART_DESI1", "ART_ID", "ART_CODE LIKE 'A%'", id));
  EXPECT_EQ(id, 42);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].Form, "FRMselectid");
  EXPECT_EQ(Opened[0].Params,
            "Modal=True;Visible=False;Message=Choisir un article;BrowseFields=ART_CODE~ART_DESI1;IDField=ART_ID;"
            "FilterExpr=ART_CODE LIKE 'A%'");
  // Cancelled: the id stays and the answer is no.
  Answer = mrCancel;
  EXPECT_FALSE(SelectId("m", "b", "i", "f", id));
  EXPECT_EQ(id, 42);
  EXPECT_EQ(PAR_S["SelectedID"], "42");
}

// Several ids: the given ones preselected, the chosen ones read back as
// whole numbers in the selector's order; cancelled, they stay.
TEST_F(Dialogs, SelectIdOfSeveralIdsPreselectsAndReadsTheChosenOnes) {
  std::vector<int64_t> ids{3, 5};
  std::string preselected;
  Writes = [&](TRecordingForm&, const std::string&) {
    preselected = PAR_S["SelectedID"];
    PAR_S.PutItem("SelectedID", "5, 8,0,12 OR 1=1,12");
  };
  EXPECT_TRUE(SelectId("Séries", "N° Série~120~LOT_NUM", "LOT_ID", "LOT_ID IN (3,5,8,12)", ids));
  EXPECT_EQ(preselected, "3,5");
  EXPECT_EQ(ids, (std::vector<int64_t>{5, 8, 12}));
  EXPECT_EQ(Opened.back().Params, "Modal=True;Visible=False;Message=Séries;BrowseFields=N° Série~120~LOT_NUM;"
                                  "IDField=LOT_ID;FilterExpr=LOT_ID IN (3,5,8,12)");
  Answer = mrCancel;
  EXPECT_FALSE(SelectId("Séries", "N° Série~120~LOT_NUM", "LOT_ID", "", ids));
  EXPECT_EQ(ids, (std::vector<int64_t>{5, 8, 12}));
  // The selector's "0" for none chosen.
  Answer = mrOk;
  Writes = [](TRecordingForm&, const std::string&) { PAR_S.PutItem("SelectedID", "0"); };
  EXPECT_TRUE(SelectId("Séries", "N° Série~120~LOT_NUM", "LOT_ID", "", ids));
  EXPECT_TRUE(ids.empty());
}

TEST_F(Dialogs, ChosenFileAndColumn) {
  Writes = [](TRecordingForm& F, const std::string&) {
    dynamic_cast<TKwEdit*>(F.FindComponent("EDIfic"))->SetText("/srv/import/articles.csv");
  };
  EXPECT_EQ(ChooseImportExportFile("IMP"), "/srv/import/articles.csv");
  EXPECT_EQ(Opened.back().Params, "Modal=True;Visible=False;sTyp=IMP");
  Answer = mrCancel;
  EXPECT_EQ(ChooseImportExportFile("EXP"), "");
  Answer = mrOk;

  // The column list runs on the session's database.
  auto names = [](const TSqlText& Sql) {
    std::string s = ",";
    const std::unique_ptr<TKwQuery> q = QueryExec(Sql);
    for (int r = 0; r < q->RowCount; ++r) s += UpperCase(q->GetValues(0, r)) + ",";
    return s;
  };
  const std::string texts = names(TSqlText::Trusted(ChooseColumnSql("TBLarticle", "C", deMySql)));
  EXPECT_NE(texts.find(",ART_CODE,"), std::string::npos) << texts;
  EXPECT_EQ(texts.find(",ART_PMP,"), std::string::npos) << texts;
  const std::string numbers = names(TSqlText::Trusted(ChooseColumnSql("TBLarticle", "N", deMySql)));
  EXPECT_NE(numbers.find(",ART_PMP,"), std::string::npos) << numbers;
  EXPECT_EQ(numbers.find(",ART_ID,"), std::string::npos) << numbers;  // the key
  EXPECT_EQ(numbers.find(",ART_CODE,"), std::string::npos) << numbers;
  // A partner's table is read where the partner's tables are: its own
  // database when MVDATABASENAME names one; the production tables stay
  // the session's.
  const std::string partner = Sel("SELECT DATABASE()").at(0).at(0) + "_cols";
  Exec("CREATE DATABASE IF NOT EXISTS " + partner);
  Exec("CREATE TABLE IF NOT EXISTS " + partner + ".ARTICLES_P (ARTID INT AUTO_INCREMENT PRIMARY KEY, ARPCOULEUR "
       "VARCHAR(20), ARPPOIDS DOUBLE)");
  PAR_S.PutItem("MVDATABASENAME", partner);
  const std::string partnerTexts = names(TSqlText::Trusted(ChooseColumnSql("ARTICLES_P", "C", deMySql)));
  const std::string sessionTexts = names(TSqlText::Trusted(ChooseColumnSql("TBLarticle", "C", deMySql)));
  PAR_S.PutItem("MVDATABASENAME", "");
  Exec("DROP DATABASE " + partner);
  EXPECT_EQ(partnerTexts, ",ARPCOULEUR,");
  EXPECT_EQ(sessionTexts, texts);
  EXPECT_EQ(ChooseColumnSql("TBLarticle", "N", deSqlServer),
            "SELECT COLUMN_NAME, DATA_TYPE, CASE WHEN CHARACTER_MAXIMUM_LENGTH>0 THEN RTRIM(CAST(NUMERIC_PRECISION as "
            "CHAR))+RTRIM(cast(',' as CHAR))+LTRIM(CAST(NUMERIC_SCALE as CHAR)) END, NUMERIC_PRECISION, NUMERIC_SCALE "
            "FROM   INFORMATION_SCHEMA.COLUMNS WHERE  TABLE_NAME = N'TBLarticle'  AND DATA_TYPE IN ('float','int') AND "
            "ISNULL(DOMAIN_NAME,'')<>'ID' ORDER BY ORDINAL_POSITION");
  EXPECT_THROW(ChooseColumnSql("TBLarticle' OR '1'='1", "C", deMySql), EConvertError);

  TKwTable target(nullptr);
  ASSERT_EQ(target.OpenQuery("SELECT * FROM TBLarticle WHERE ART_ID=1"), 0);
  ASSERT_TRUE(target.Edit());
  Writes = [](TRecordingForm&, const std::string&) { PAR_S.PutItem("RET_TAB", "Champ=ART_DESI1~Type=varchar~Long="); };
  ChooseColumn("TBLarticle", "ART_DESI2", -1, &target, 1);
  EXPECT_EQ(target.Field("ART_DESI2")->GetAsString(), "ART_DESI1");
  EXPECT_EQ(Opened.back().Form, "FRMtableaudb");
  const std::string params = Opened.back().Params;
  EXPECT_EQ(params.rfind("Modal=true;SQLID=", 0), 0u) << params;
  EXPECT_NE(params.find(";ColTit=Champ~Type~Long~Précision~Echelle;ColLarg=150~80~80~0~0;Titre=Sélection d'un champ"),
            std::string::npos)
      << params;
  EXPECT_EQ(TableauSelectText(params), ChooseColumnSql("TBLarticle", "C", deMySql));
  // Nothing chosen: the field stays.
  Writes = nullptr;
  ChooseColumn("TBLarticle", "ART_DESI2", -1, &target, 2);
  EXPECT_EQ(target.Field("ART_DESI2")->GetAsString(), "ART_DESI1");
  target.Cancel();
}

TEST_F(Dialogs, AskValueWritesTheEnteredTextOnlyWhenConfirmed) {
  TKwTable table(nullptr);
  ASSERT_EQ(table.OpenQuery("SELECT * FROM TBLarticle WHERE ART_ID=1"), 0);
  ASSERT_TRUE(table.Edit());
  std::string asked;
  bool confirm = true;
  TDialogHooks hooks = DialogHooks();
  hooks.InputQuery = [&](const std::string& Caption, const std::string& Prompt, std::string& Value, bool) {
    asked = Caption + "|" + Prompt + "|" + Value;
    Value = "Vis inox";
    return confirm;
  };
  const TDialogHooks saved = SetDialogHooks(hooks);
  MsgEnableUI();
  AskValue("Article", "Désignation", table.Field("ART_DESI1"));
  EXPECT_EQ(asked, "Article|Désignation|Vis");
  EXPECT_EQ(table.Field("ART_DESI1")->GetAsString(), "Vis inox");
  confirm = false;
  AskValue("Article", "Désignation", table.Field("ART_DESI1"));
  EXPECT_EQ(table.Field("ART_DESI1")->GetAsString(), "Vis inox");
  MsgDisableUI();
  SetDialogHooks(saved);
  table.Cancel();
}

TEST_F(Dialogs, RecordFormSeeksAndGivesBackItsFields) {
  TStringList seeks, fields;
  seeks.Add("TBLarticle.ART_CODE='B2'");
  fields.Add("TBLarticle.ART_DESI1");
  fields.Add("tblARTICLE.ART_ID");
  std::unique_ptr<TStringList> values = OpenRecordForm("FRMnomlist", "Mode=SAY", seeks, fields);
  ASSERT_EQ(values->Count(), 2);
  EXPECT_EQ(values->Get(0), "Écrou");
  EXPECT_EQ(values->Get(1), "2");
  EXPECT_EQ(Opened.back().Params, "Modal=True;Visible=False;Mode=SAY");
  Answer = mrCancel;
  EXPECT_EQ(OpenRecordForm("FRMnomlist", "", seeks, fields)->Count(), 0);
  // A table the form does not hold is an error.
  TStringList other;
  other.Add("TBLclient.CLI_ID=1");
  EXPECT_THROW(OpenRecordForm("FRMnomlist", "", other, fields), Exception);
}

TEST_F(Dialogs, MemoEditorByPrefixAndMultiDimensionForms) {
  EXPECT_TRUE(EditMemo("ART_NOTE", 5));
  EXPECT_EQ(Opened.back().Form, "FRMeditmemo");
  EXPECT_EQ(Opened.back().Params, "Modal=True;Visible=False;TableName=TBLarticle;FieldName=ART_NOTE;Prefix=ART;RecID=5");
  Opened.clear();
  try {
    EditMemo("ZZZ_NOTE", 5);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "EditMemo : Prefix ZZZ inconnu");
  }
  EXPECT_TRUE(Opened.empty());

  EXPECT_DOUBLE_EQ(OpenMdimCalc(0, 4.5), 4.5);
  EXPECT_TRUE(Opened.empty());
  Writes = [](TRecordingForm&, const std::string&) { MdimCalcResult = 9.25; };
  EXPECT_DOUBLE_EQ(OpenMdimCalc(5, 2.5), 9.25);
  EXPECT_EQ(Opened.back().Params, "Modal=True;Visible=False;MdmID=5;QtCom=2.5;Mode=CALC");

  Exec("INSERT INTO TBLmdimmod (MDM_ID, MDM_VAL1, MDM_VAL2) VALUES (5, 'L=120;H=', '3;P=7')");
  EXPECT_EQ(GetMdimVariable(5, "L"), "120");
  EXPECT_EQ(GetMdimVariable(5, "H"), "3");
  EXPECT_EQ(GetMdimVariable(5, "P"), "7");
  EXPECT_EQ(GetMdimVariable(5, "X"), "");
  EXPECT_EQ(GetMdimVariable(6, "L"), "");

  TKwTable line(nullptr);
  ASSERT_EQ(line.OpenQuery("SELECT * FROM TBLligcomde WHERE CDL_ID=0"), 0);
  line.Insert();
  line.Field("CDL_QTCOM")->SetAsString("3");
  Opened.clear();
  OpenMdimCut(0, &line);
  EXPECT_TRUE(Opened.empty());
  OpenMdimCut(5, &line);
  const std::string copy = line.Field("CDL_MDM_ID")->GetAsString();
  EXPECT_NE(copy, "5");
  EXPECT_EQ(QueryValue(SqlFormat("SELECT MDM_VAL1 FROM TBLmdimmod WHERE MDM_ID=%s", {copy}, deMySql)), "L=120;H=");
  EXPECT_EQ(Opened.back().Params, "Modal=True;Visible=False;MdmID=" + copy + ";QtCom=3;Mode=DECOUPE;SaveVars=X");
  line.Cancel();
}

TEST_F(Dialogs, ListFormGetsTheTableAsAHandleAndIsBroughtBackWhenOpen) {
  auto* table = new TKwTable(nullptr);
  ASSERT_EQ(table->OpenQuery("SELECT * FROM TBLarticle WHERE ART_ID=2"), 0);
  OpenListForm("FRMnomlist", table, "ART_CODE", "Nomenclature %s", "Niveau=1");
  ASSERT_EQ(Opened.size(), 1u);
  const std::string params = Opened[0].Params;
  EXPECT_EQ(params.rfind("MonoInstance=false;TabRefresh=", 0), 0u) << params;
  EXPECT_NE(params.find(";Caption=Nomenclature %s;Code=ART_CODE;Niveau=1"), std::string::npos) << params;
  const int64_t handle = StrToInt64(ItemValue(params, "TabRefresh"));
  EXPECT_EQ(FormParamObject(handle), table);
  EXPECT_EQ(FormParamHandle(table), handle);
  // The list shows the caption the format gives; asked again, it comes to the front.
  TForm* list = Screen->Forms(Screen->FormCount() - 1);
  list->SetCaption("Nomenclature B2");
  OpenListForm("FRMnomlist", table, "ART_CODE", "Nomenclature %s", "Niveau=1");
  EXPECT_EQ(Opened.size(), 1u);
  // A freed object's handle leads nowhere.
  delete table;
  EXPECT_EQ(FormParamObject(handle), nullptr);
  EXPECT_EQ(FormParamObject(0), nullptr);
  EXPECT_EQ(FormParamObject(handle + 1000), nullptr);
}

TEST_F(Dialogs, FilterWindowOpensUnderItsControlWithTheTableHandle) {
  TKwTable table(nullptr);
  ASSERT_EQ(table.OpenQuery("SELECT * FROM TBLarticle"), 0);
  TForm host(nullptr);
  host.SetBounds(0, 0, Screen->Width(), Screen->Height());
  auto* button = new TPanel(&host);
  button->SetParent(&host);
  button->SetBounds(host.ClientWidth() - 60, host.ClientHeight() - 30, 50, 20);
  host.Show();
  TRect placed;
  Writes = [&](TRecordingForm&, const std::string&) {};
  DroitsFiche = [&, previous = DroitsFiche](TForm* Form, const std::string& Name) {
    previous(Form, Name);
    Form->OnShow = [&placed](TObject* S) { placed = static_cast<TForm*>(S)->BoundsRect(); };
  };
  EXPECT_FALSE(UserFilter(button, &table, "FRMarticle", "OPEN"));
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0].Form, "FRMfiltres");
  const std::string params = Opened[0].Params;
  EXPECT_EQ(params.rfind("Modal=True;Visible=False;PopupWindow=False;FormName=FRMarticle;Table=", 0), 0u) << params;
  EXPECT_EQ(FormParamObject(StrToInt64(ItemValue(params, "Table"))), &table);
  // Next to the bottom-right corner: above the control, its right edges aligned.
  const TPoint origin = button->ClientToScreen({0, 0});
  EXPECT_EQ(placed.Bottom, origin.Y);
  EXPECT_EQ(placed.Right, origin.X + button->Width());
}

}  // namespace
