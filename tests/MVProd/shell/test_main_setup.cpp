// The main window's set-up: the hooks it fills (the other units' routines
// only when given), the font defaults, the "$" parameters as run-time
// variables, the separator, the version number and the client's mutex; the
// record stamp read; the help context from the include file; the keys of
// MainKeyDown on a shown form; the record windows on a table.
#include <gtest/gtest.h>

#include <fstream>

#include <cstdlib>

#include "../../support/TestDb.h"
#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvPrintMenu.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvTranslate.h"
#include "MVProd/shell/MvUserSettings.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Grids.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"

namespace {

// What SetUpMainWindow installs, taken away again so that the suites after
// these find the run time as it starts: the hooks and the flags.
void ResetMainWindowSetUp() {
  MainWindowRoutines = TMainWindowRoutines();
  DroitsFiche = nullptr;
  FilterHook = nullptr;
  FormResizedProc = nullptr;
  GridColDefProc = nullptr;
  BeforePrintHook = nullptr;
  KeyDownHook = nullptr;
  HelpHook = nullptr;
  PrintDialogHook = nullptr;
  ExtReportFuncHook = nullptr;
  AfterPrintProc = nullptr;
  GridPopupCommandHook = nullptr;
  for (const char* flag : {"HideStandardMenu", "TAVFASTREPORT_HIDE_PDF_BUTTON", "TAVFASTREPORT_HIDE_MAIL_BUTTON",
                           "TAVFASTREPORT_HIDE_FAX_BUTTON", "TavPdfPrinter3", "NO_INSTALL_PDFPRINTER", "OUVRIR_FIC"})
    PAR_B.PutItem(flag, false);
}

class MainSetup : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    MsgDisableUI();
    InitializeRtProcs();
    Defaults = new TMainWindowRoutines(MainWindowRoutines);
  }
  static void TearDownTestSuite() {
    MainWindowRoutines = *Defaults;
    delete Defaults;
    MsgEnableUI();
  }
  void SetUp() override {
    KwRtCreateRegistries();  // an earlier suite of the program may have freed them
    PAR_GLOBAL->Clear();
    MainWindowRoutines = TMainWindowRoutines();
  }
  static inline TMainWindowRoutines* Defaults = nullptr;
  void TearDown() override { ResetMainWindowSetUp(); }
};

TEST_F(MainSetup, ThePrintHooksAreThePrintMenusRoutines) {
  MainWindowRoutines = *Defaults;
  EXPECT_TRUE(MainWindowRoutines.ShowPrintMenu);
  SetUpMainWindow(nullptr);
  EXPECT_TRUE(BeforePrintHook && AfterPrintProc && PrintDialogHook);
  ASSERT_TRUE(BeforePrintHook.target<void (*)(const std::string&, std::string&)>() &&
              AfterPrintProc.target<void (*)(TStrings&)>());
  EXPECT_EQ(*BeforePrintHook.target<void (*)(const std::string&, std::string&)>(), &AddReportHeader);
  EXPECT_EQ(*AfterPrintProc.target<void (*)(TStrings&)>(), &PrintAttachedAfterReport);
}

TEST_F(MainSetup, FillsTheHooksFontsVariablesSeparatorVersionAndMutex) {
  std::vector<std::string> calls;
  MainWindowRoutines.ShowPrintMenu = [&] { calls.push_back("print"); };
  PAR_S.PutItem("$SITE", "3");
  PAR_S.PutItem("SITE", "4");
  SetUpMainWindow(nullptr);
  EXPECT_TRUE(DroitsFiche && KeyDownHook && HelpHook && PrintDialogHook && ExtReportFuncHook && FilterHook &&
              GridColDefProc && FormResizedProc && GridPopupCommandHook);
  // Routines of units not given leave their hooks alone.
  EXPECT_FALSE(BeforePrintHook || AfterPrintProc);
  PrintDialogHook(nullptr);
  EXPECT_EQ(calls, std::vector<std::string>({"print"}));
  EXPECT_EQ(KwNamManager->Vars().Values("$SITE"), "3");
  EXPECT_EQ(KwNamManager->Vars().IndexOfName("SITE"), -1);
  // The integer format holds whole numbers, quantities and prices two
  // decimals and the digits they keep, unless a parameter names another.
  struct TCase {
    const char* Name;
    double Value;
    const char* Shown;
  } cases[] = {{"$INT$", 12.4, "12"},          {"$QTE$", 30, "30.00"},      {"$QTE$", 0.00694, "0.00694"},
               {"$QTE$", 2.12345678, "2.12345678"}, {"$PRIX$", 12.5, "12.50"}, {"$PRIX$", 1.23456, "1.2346"}};
  for (const TCase& c : cases) EXPECT_EQ(FormatFloat(ResolvePicture(c.Name), c.Value), c.Shown) << c.Name << c.Value;
  PAR_S.PutItem("$INT$", "##0.0");
  SetUpMainWindow(nullptr);
  EXPECT_EQ(KwNamManager->Vars().Values("$INT$"), "##0.0");
  PAR_GLOBAL->Delete(PAR_GLOBAL->IndexOfName("$INT$"));
  SetUpMainWindow(nullptr);
  EXPECT_EQ(KwNamManager->Vars().Values("$INT$"), "#########0");
  EXPECT_EQ(SqlStatementSeparator, "\x01");
  const TFileVersion v = GetApplicationVersion();
  EXPECT_EQ(LocalVersion, VersionNumber(v.Major, v.Minor, v.Release, v.Build));
  EXPECT_EQ(VersionNumber(14, 2, 0, 5), 14020005);
  EXPECT_EQ(VersionNumber(22, 0, 34, 0), 22003400);
  EXPECT_TRUE(ClientMutexHeld());
  EXPECT_TRUE(TNamedMutex::Exists(kClientMutex));
  for (const char* flag : {"HideStandardMenu", "TAVFASTREPORT_HIDE_PDF_BUTTON", "NO_INSTALL_PDFPRINTER", "OUVRIR_FIC"})
    EXPECT_TRUE(PAR_B[flag]) << flag;
  // No language: no translation hook.
  EXPECT_FALSE(TdHook);
  EXPECT_EQ(LanguageColumn, "");

  struct Case {
    std::string Name;
    int Size, Scale;
    std::string WantName;
    int WantSize, WantScale;
  };
  for (const Case& c : {Case{"", 0, 0, "Tahoma", 8, 100}, Case{"", -3, -1, "Tahoma", 8, 100},
                        Case{"DejaVu Sans", 11, 125, "DejaVu Sans", 11, 125}}) {
    PAR_S.PutItem("FONT_NAME", c.Name);
    PAR_I.PutItem("FONT_SIZE", c.Size);
    PAR_I.PutItem("FONT_SCALE_COEFF", c.Scale);
    SetUpMainWindow(nullptr);
    EXPECT_EQ(DefaultFontName, c.WantName);
    EXPECT_EQ(DefaultFontSize, c.WantSize);
    EXPECT_EQ(DefaultScaleCoeff, c.WantScale);
  }
  PAR_B.PutItem("DISABLE_OUVFIC", true);
  SetUpMainWindow(nullptr);
  EXPECT_FALSE(PAR_B["OUVRIR_FIC"]);
}

TEST_F(MainSetup, RecordStampsGiveDatesTimesAndNames) {
  PAR_S.PutItem("COL00007", "Jean DUPONT");
  PAR_S.PutItem("COL00012", "Anne MARTIN");
  TRecordStamp s = DecodeRecordStamp("00007240315143005" "00012240316080009");
  EXPECT_EQ(s.CreatedDate, "15/03/24");
  EXPECT_EQ(s.CreatedTime, "14:30:05");
  EXPECT_EQ(s.CreatedBy, "Jean DUPONT");
  EXPECT_EQ(s.ChangedDate, "16/03/24");
  EXPECT_EQ(s.ChangedTime, "08:00:09");
  EXPECT_EQ(s.ChangedBy, "Anne MARTIN");
  // A record never changed, and one without stamp, show empty fields.
  s = DecodeRecordStamp("00099240315143005");
  EXPECT_EQ(s.CreatedDate, "15/03/24");
  EXPECT_EQ(s.CreatedBy, "");
  EXPECT_EQ(s.ChangedDate + s.ChangedTime + s.ChangedBy, "");
  s = DecodeRecordStamp("");
  EXPECT_EQ(s.CreatedDate + s.CreatedTime + s.ChangedDate + s.ChangedTime, "");
}

TEST_F(MainSetup, HelpContextsComeFromTheIncludeFile) {
  tavtest::TempDir dir;
  std::ofstream(dir.File("TavGest.inc")) << "const\n  CODMAIN = 10;\n  FRMarticle = 1234;\n  FRMof = x;\n";
  TForm article(nullptr), of(nullptr), other(nullptr);
  article.SetName("FRMarticle");
  of.SetName("FRMof");
  other.SetName("FRMtiers");
  std::string file = "kept";
  // The compiled help file is missing: no help at all.
  EXPECT_EQ(FindHelpContext(&article, file, dir.Path()), 0);
  EXPECT_EQ(file, "kept");
  std::ofstream(dir.File("TavGest.chm")) << "chm";
  EXPECT_EQ(FindHelpContext(&article, file, dir.Path()), 1234);
  EXPECT_EQ(file, dir.File("TavGest.chm"));
  EXPECT_EQ(FindHelpContext(nullptr, file, dir.Path()), 10);
  EXPECT_EQ(FindHelpContext(&of, file, dir.Path()), 0);
  EXPECT_EQ(FindHelpContext(&other, file, dir.Path()), 0);
}

TEST_F(MainSetup, KeysRunTheirShortcutsOnTheActiveForm) {
  std::vector<std::string> imports;
  TMvServiceDouble import(ShellServices().MvImportArticles,
                          [&](const std::string& Purge, const std::string& Selection) {
                            imports.push_back("[" + Purge + "]" + Selection);
                          });
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetName("FRMtiers");
  form->SetBounds(40, 40, 300, 200);
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(10, 10, 120, 22);
  auto* filter = new TEdit(form.get());
  filter->SetName("EDIfltdyn");
  filter->SetParent(form.get());
  filter->SetBounds(10, 40, 120, 22);
  form->Show();
  other->SetFocus();
  if (Screen->ActiveForm() != form.get()) GTEST_SKIP() << "the offscreen platform gave the form no focus";
  struct Case {
    Word Key;
    TShiftState Shift;
    Word After;
  };
  // Ctrl+Shift+F and a plain F leave the focus where it was.
  for (const Case& c : {Case{'F', TShiftState{ssCtrl, ssShift}, 'F'}, Case{'F', TShiftState{}, 'F'},
                        Case{VK_F5, TShiftState{}, VK_F5}, Case{VK_F2, TShiftState{ssCtrl}, VK_F2}}) {
    Word key = c.Key;
    MainKeyDown(key, c.Shift);
    EXPECT_EQ(key, c.After);
    EXPECT_EQ(form->ActiveControl(), other);
  }
  Word key = 'F';
  MainKeyDown(key, TShiftState{ssCtrl});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(form->ActiveControl(), filter);
  // Shift+F5 off the article screens: the data translation (nothing here).
  key = VK_F5;
  MainKeyDown(key, TShiftState{ssShift});
  EXPECT_EQ(key, 0);
  EXPECT_TRUE(imports.empty());
  // F5 with any shift on an article screen brings the partner's articles.
  form->SetName("FRMARTICLE");
  key = VK_F5;
  MainKeyDown(key, TShiftState{});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(imports, std::vector<std::string>({"[ ]D"}));
}

TEST_F(MainSetup, GridPopupCommandsForgetTheSavedLayout) {
  std::vector<std::string> calls;
  GridColDefProc = [&](TKwGrid*, char Action) { calls.push_back(std::string(1, Action)); };
  TForm form(nullptr);
  auto* grid = new TKwGrid(&form);
  // Without a table there is nothing to export.
  GridPopupCommand(grid, 1);
  GridPopupCommand(grid, 21);
  GridPopupCommand(grid, 7);
  GridPopupCommand(nullptr, 21);
  // The saved layout deleted, then the grid's definition read again.
  EXPECT_EQ(calls, std::vector<std::string>({"D", "L"}));
}

}  // namespace

namespace {

// The record windows on a table of the project's schema, each shown modal
// over a form and read (and rendered, into $TAV_SHOT_DIR when set) before
// it is closed.
class RecordWindows : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    Exec("INSERT INTO TBLsite (SIT_ID, SIT_CODE, SIT_DESI, SIT_USERSTAMP) VALUES (3, 'LYON', 'Lyon Gerland', "
         "'00007240315143005" "00012240316080009')");
    PAR_S.PutItem("COL00007", "Jean DUPONT");
    PAR_S.PutItem("COL00012", "Anne MARTIN");
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetName("FRMsite");
    Form->SetBounds(40, 40, 300, 200);
    Table = new TKwTable(Form.get());
    Table->SetName("TBLsite");
    ASSERT_EQ(Table->OpenQuery("SELECT * FROM TBLsite"), 0);
    Desi = new TKwDbEdit(Form.get());
    Desi->SetParent(Form.get());
    Desi->SetBounds(10, 10, 150, 21);
    Desi->SetDataField("SIT_DESI");
    Desi->SetDataSource(Table);
    Form->Show();
    Desi->SetFocus();
  }
  void TearDown() override {
    Form.reset();
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  // Runs Show; Read gets the modal window it opens, which is then closed.
  void WhenShown(const std::function<void()>& Show, const std::function<void(TForm*)>& Read) {
    TTimer timer(nullptr);
    TForm* seen = nullptr;
    timer.SetInterval(20);
    timer.OnTimer = [&](TObject*) {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (TForm* f = Screen->Forms(i); f != Form.get() && f->Visible() && f->Modal()) {
          timer.SetEnabled(false);
          seen = f;
          Read(f);
          f->SetModalResult(mrOk);
          return;
        }
    };
    timer.SetEnabled(true);
    Show();
    EXPECT_NE(seen, nullptr);
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  static std::string EditText(TForm* F, const char* Name) {
    auto* e = dynamic_cast<TKwCustomEdit*>(F->FindComponent(Name));
    return e ? e->Text() : "(none)";
  }
  tavtest::TempDir Shots;
  std::unique_ptr<TForm> Form;
  TKwTable* Table = nullptr;
  TKwDbEdit* Desi = nullptr;
};

TEST_F(RecordWindows, RecordInfoShowsTheStampAndRecordFieldsEveryField) {
  if (Screen->ActiveForm() != Form.get()) GTEST_SKIP() << "the offscreen platform gave the form no focus";
  EXPECT_EQ(FocusedTable(), Table);
  WhenShown(ShowRecordInfo, [&](TForm* F) {
    EXPECT_EQ(F->Caption(), "Infos fiche TBLsite");
    EXPECT_EQ(EditText(F, "TEdtDcre"), "15/03/24");
    EXPECT_EQ(EditText(F, "EdtHCre"), "14:30:05");
    EXPECT_EQ(EditText(F, "EdtUsrC"), "Jean DUPONT");
    EXPECT_EQ(EditText(F, "EdtDMaj"), "16/03/24");
    EXPECT_EQ(EditText(F, "EdtHMaj"), "08:00:09");
    EXPECT_EQ(EditText(F, "EdtUsrM"), "Anne MARTIN");
    RenderToPng(F, Shot("record-info-window.png"));
  });
  WhenShown(ShowRecordFields, [&](TForm* F) {
    EXPECT_EQ(F->Caption(), "TBLsite");
    auto* grid = dynamic_cast<TStringGrid*>(F->Components(F->ComponentCount() - 1));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->RowCount(), Table->FieldCount + 1);
    bool found = false;
    for (int r = 1; r < grid->RowCount(); ++r) found = found || (grid->Cells(0, r) == "SIT_DESI" &&
                                                                  grid->Cells(1, r) == "Lyon Gerland");
    EXPECT_TRUE(found);
    RenderToPng(F, Shot("record-fields-window.png"));
  });
}

}  // namespace

namespace {

class MainSetupLanguage : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
  }
  void TearDown() override {
    ResetMainWindowSetUp();
    TdHook = nullptr;
    LanguageColumn.clear();
    FilteredTranslations.reset();
    PlainTranslations.reset();
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
};

TEST_F(MainSetupLanguage, ALanguageLoadsItsColumnAndTranslatesTheInterface) {
  Exec("INSERT INTO TBLlangues (LNG_CODE, LNG_FILTER, LNG_FR, LNG_US) VALUES ('Fermer', '', 'Fermer', 'Close')");
  PAR_B.PutItem("TD_APPEND", true);
  PAR_S.PutItem("LANGUAGE", "us");
  SetUpMainWindow(nullptr);
  EXPECT_EQ(LanguageColumn, "LNG_US");
  EXPECT_FALSE(PAR_B["TD_APPEND"]);
  ASSERT_TRUE(TdHook);
  EXPECT_EQ(Td("Fermer"), "Close");
  EXPECT_EQ(Td("Ouvrir"), "Ouvrir");
}

}  // namespace
