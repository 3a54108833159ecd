// The deferred-task dispatcher on the project's schema: rows of TBLtask
// run through the scheduler itself, each reaching its handler (recording
// doubles for the treatments of the areas above the shell) with its
// arguments and leaving its result, error and suspension on the row; the
// exact codes, the task items that carry SQL, a handler that raises, and
// the task list refreshed only after a row without error; the shell's own
// handlers of the quality rejects ("NQ CHANGE") and of the OF change and
// cancellation ("OFM", "OFA") on rows of the schema.
#include <gtest/gtest.h>

#include <algorithm>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvBatchTasks.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvQualityTasks.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();

namespace {

using Strings = std::vector<std::string>;

class TaskRunner : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    SavedTaskUser = PAR_S["USER_TASK"];
    PAR_S.PutItem("USER_TASK", "DIFF");
    PAR_I.PutItem("SchedulerInterval", 5);
    PAR_I.PutItem("SOF_TET", 40);
    PAR_I.PutItem("GP_SOCMETVAL", 2);
    TDialogHooks hooks = DialogHooks();
    hooks.TerminateApplication = [this] { ++Terminations; };
    SavedTerminate = SetDialogHooks(hooks);
    TaskOpenReportHook = [this](const std::string& Name, const std::string& Params) {
      Calls.push_back("report " + Name + " " + Params);
    };
    SetSchedulerProc(RunTask, TaskCodes());
    ASSERT_NE(Scheduler, nullptr);
  }
  void TearDown() override {
    SetSchedulerProc(nullptr);
    PAR_S.PutItem("USER_TASK", SavedTaskUser);
    TaskOpenReportHook = nullptr;
    SetDialogHooks(SavedTerminate);
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  // A row of the shop-floor application (no auto-delete), due long ago; its id.
  int32_t AddRow(const std::string& Action, const std::string& Param, const char* Due = "20000101000000") {
    Exec(Format("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_SUSPENDED, TSK_VALIDITY, "
                "TSK_AUTODELETE, TSK_RESULT1, TSK_MESSERR, TSK_SYSUC) VALUES ('DIFF', %s, %s, '%s', '', 0, '', '', "
                "'', 'WEB')",
                {Quoted(Action), Quoted(Param), Due}));
    return StrToInt(One("SELECT MAX(TSK_ID) FROM TBLtask"));
  }
  static std::string Quoted(const std::string& S) {
    std::string r = "'";
    for (char c : S) r += c == '\'' ? std::string("''") : c == '\\' ? std::string("\\\\") : std::string(1, c);
    return r + "'";
  }
  // The next due row run by the scheduler's tick; false when another row was due.
  void Tick(int32_t Expected) {
    Scheduler->FindNextTask();
    ASSERT_EQ(Scheduler->FNextID, Expected);
    Scheduler->DoOnTimer(nullptr);
  }
  // TSK_RESULT1, TSK_MESSERR and TSK_SUSPENDED of the row.
  std::string State(int32_t Id) {
    return One(TSqlText::Trusted(
        "SELECT CONCAT(TSK_RESULT1, '/', TSK_MESSERR, '/', TSK_SUSPENDED) FROM TBLtask WHERE TSK_ID=" +
        std::to_string(Id)));
  }
  // A handler double for Code that suspends its row and records what it got.
  TMvTaskHandler Recorder(std::function<std::string(const TMvTaskCall&)> What) {
    return [this, What](const TMvTaskCall& Call) {
      if (Call.TaskId) TMvTaskRow row(Call.TaskId);
      Calls.push_back(What(Call));
    };
  }
  Strings Calls;
  std::string SavedTaskUser;
  int Terminations = 0;
  TDialogHooks SavedTerminate;
};

std::string Num(double V) { return FloatToStr(V); }

// One row per case, each run by the scheduler: the handler reached with
// its arguments ("{id}" stands for the row's id) and the row's result,
// error and suspension.
TEST_F(TaskRunner, EachCodeReachesItsHandlerWithItsArguments) {
  TMvTaskHandlerDouble decomp("DECOMP OF", Recorder([](const TMvTaskCall& C) {
                                const TMvDecomposeOFArgs a = DecomposeOFArgs(C.Items);
                                return "decomp " + a.Mode + " " + std::to_string(a.CdlID) + " " +
                                       std::to_string(a.DoSelf) + std::to_string(a.NomencAuto) + " " + Num(a.QtOld) +
                                       " " + Num(a.QtNew) + " " + Num(a.DtOld) + " " + Num(a.DtNew);
                              }));
  TMvTaskHandlerDouble footer("CALCUL PIED", Recorder([](const TMvTaskCall& C) {
                                const TMvOrderFooterArgs a = OrderFooterArgs(C.Items);
                                return Format("footer %d %d %d", {a.CdtID, a.SitID, a.TypeCde});
                              }));
  TMvTaskHandlerDouble entry("QRT OFS", Recorder([](const TMvTaskCall& C) {
                               const TMvShopFloorEntryArgs a = ShopFloorEntryArgs(C.Items);
                               return Format("entry %d %d %d %d %d ", {a.ScmID, a.ColID, a.OflID, a.CdlIDLct, a.PstID}) +
                                      FormatDateTime("dd/mm/yyyy hh:nn", a.DtDeb) + " " +
                                      FormatDateTime("hh:nn", a.DtFin) + " " + Num(a.Duration) + " " + Num(a.QPro) +
                                      " " + Num(a.QReb) + " " + std::to_string(a.Regl) + " " +
                                      std::to_string(a.Sequence) + " [" + a.Text + "] " + a.Notes + " " +
                                      std::to_string(a.NonQuality) + " " + Num(a.PdsUni) + " " + Num(a.PdsTot);
                             }));
  TMvTaskHandlerDouble ofc("OFC", Recorder([](const TMvTaskCall& C) { return "ofc " + std::to_string(C.TaskId); }));
  TMvServiceDouble cbn(ShellServices().RunCbnCalc, [this](int32_t Flag, const std::string& Trace) {
    Calls.push_back("cbn " + std::to_string(Flag) + " " + Trace.substr(Trace.find_last_of('/') + 1));
  });
  TMvServiceDouble prices(ShellServices().CalcCostPriceBatch,
                          [this](const std::string& First, const std::string& Last, int32_t Method, bool NvPrv,
                                 bool QtFixe, bool MajPrv, bool MajPoids) {
                            Calls.push_back(Format("prv %s %s %d ", {First, Last, Method}) + std::to_string(NvPrv) +
                                            std::to_string(QtFixe) + std::to_string(MajPrv) +
                                            std::to_string(MajPoids));
                          });
  std::string cadenceMessage;
  TMvServiceDouble cadences(ShellServices().ImportCadenceFiles, [&](std::string& Message) {
    Calls.push_back("cadences");
    Message = cadenceMessage;
  });
  TMvServiceDouble verify(ShellServices().MvImportAllAndVerify,
                          [this](bool Open) { Calls.push_back("verify " + std::to_string(Open)); });
  const bool link = MvLinkActive;
  MvLinkActive = true;

  struct TCase {
    const char *Code, *Param, *Call, *State;
  } cases[] = {
      // Codes are compared exactly: the scheduler lets them through in any
      // case, the dispatcher knows them in upper case only.
      {"ofc", "CDL_ID=4", "", "/Tache inconnue/X"},
      {"Message", "Message=HALT", "", "/Tache inconnue/X"},
      // An empty TSK_PARAM still carries TSK_ID.
      {"OFC", "", "ofc {id}", "//X"},
      {"DECOMP OF", "Mode=C;CdlID=12;QtNew=5.5;DtNew=46000", "decomp C 12 00 0 5.5 0 46000", "//X"},
      {"DECOMP OF", "mode=M;CDLID=3;DoSelf=X;NomencAuto=x;QtOld=2;QtOld=9", "decomp M 3 10 2 0 0 0", "//X"},
      {"CALCUL PIED", "CdtID=4;SitID=2;TypeCde=7", "footer 4 2 7", "//X"},
      {"QRT OFS",
       "ScmID=3;ColID=4;OflID=5;CdlIDLct=6;PstID=7;DtDeb=19/12/2026 08:00:00;DtFin=19/12/2026 09:30:00;QPro=10.5;"
       "QReb=1;Regl=X;Notes=a|b;PdsUni=0.2;PdsTot=abc",
       "entry 3 4 5 6 7 19/12/2026 08:00 09:30 0 10.5 1 1 0 [] a|b 0 0.2 0", "//X"},
      {"OPENREPORT", "ReportName=RPFliste;Copies=2", "report RPFliste TSK_ID={id};ReportName=RPFliste;Copies=2",
       "//X"},
      {"TEST_TSK", "", "", "OK//X"},
      {"IMPRIM", "ETAT=RPFbon|PARAM=BON=12;X=1", "report RPFbon BON=12;X=1;AutoPrint=true;PrintShowDlg=false", "//X"},
      {"IMPRIM", "", "", "ERREUR/|Etat non transmis|Paramètres obligatoires/X"},
      {"IMPRIM", "ETAT=RPFbon", "", "ERREUR/|Paramètres obligatoires/X"},
      {"IMPDOC", "DOC_NOM=inconnu", "", "ERREUR/|Imprimante obligatoire|Document non trouvé/X"},
      {"IMPDOC", "IMPRIMANTE=Bureau", "", "ERREUR/|Document non renseigné/X"},
      {"IMPDOC", "IMPRIMANTE=Bureau|DOC_ID=999", "", "ERREUR/|Document non trouvé/X"},
      {"CBN", "", "cbn 0 logcbn.txt", "//X"},
      {"VERIFSTOCK", "", "verify 0", "//X"},
      {"PRXREV", "", "prv 0 \xC3\xBF 2 0000", "//X"},
      // Swapped, and only "O" is true.
      {"PRXREV", "ARTICLE1=Z|ARTICLE2=A|QTFIXE=O|NVPRV=o|MAJPOIDS=O|MAJPRV=N", "prv A Z 2 0101", "//X"},
      {"IMPOCAD", "", "cadences", "Import terminé//X"},
      // A known code whose handler is not in the program.
      {"OPOFC", "CDL_ID=3", "", "ERREUR/Traitement non installé : OPOFC/X"},
      // The shell's own OF handlers: an OF that is not there.
      {"OFM", "CDL_ID=3", "", "ERREUR/|OF inconnu/X"},
      {"OFA", "CDL_CODE=OF-NULLE-PART", "", "ERREUR/|OF inconnu/X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Code) + " " + c.Param);
    Calls.clear();
    const int32_t id = AddRow(c.Code, c.Param);
    Tick(id);
    std::string call = c.Call;
    const size_t at = call.find("{id}");
    if (at != std::string::npos) call.replace(at, 4, std::to_string(id));
    EXPECT_EQ(Calls, call.empty() ? Strings{} : Strings{call});
    EXPECT_EQ(State(id), c.State);
    Exec("DELETE FROM TBLtask");
  }
  // The import's own message is the row's error.
  cadenceMessage = "Répertoire d'import /srv/cad non trouvé";
  int32_t id = AddRow("IMPOCAD", "");
  Tick(id);
  EXPECT_EQ(State(id), "ERREUR/Répertoire d'import /srv/cad non trouvé/X");
  // Without the link the stock check does nothing.
  MvLinkActive = false;
  Calls.clear();
  id = AddRow("VERIFSTOCK", "");
  Tick(id);
  EXPECT_EQ(Calls, Strings{});
  EXPECT_EQ(State(id), "//X");
  MvLinkActive = link;
  // Open bounds of the cost prices reach the first and the last article
  // codes: "YA" and "ZINGAGE" sort after the character of code 255 in the
  // server's collation, "-12" before "0".
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_DESI1) VALUES ('-12', 'a'), ('PLT-200', 'b'), ('YA', 'c'), "
       "('ZINGAGE', 'd')");
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLarticle WHERE ART_CODE >= '0' AND ART_CODE <= '\xC3\xBF'"), "1");
  for (const auto& [param, call] : std::vector<std::pair<const char*, const char*>>{
           {"", "prv -12 ZINGAGE 2 0000"}, {"ARTICLE1=P", "prv P ZINGAGE 2 0000"}, {"ARTICLE2=Q", "prv -12 Q 2 0000"}}) {
    Calls.clear();
    id = AddRow("PRXREV", param);
    Tick(id);
    EXPECT_EQ(Calls, Strings{call}) << param;
    Exec("DELETE FROM TBLtask");
  }
  Exec("DELETE FROM TBLarticle");
  EXPECT_TRUE(Boxes.empty()) << Boxes[0];
  EXPECT_EQ(Terminations, 0);
}

TEST_F(TaskRunner, ATreatmentThatIsNotInstalledIsRefusedOnItsRow) {
  TMvServiceDouble cbn(ShellServices().RunCbnCalc, nullptr);
  const int32_t id = AddRow("CBN", "");
  Tick(id);
  EXPECT_EQ(State(id), "ERREUR/Service RunCbnCalc non installé (planning)/X");
}

TEST_F(TaskRunner, MessageShowsItsTextAndHaltInAnyCaseEndsTheProgram) {
  int32_t id = AddRow("MESSAGE", "Message=Reprise à 14 h");
  Tick(id);
  EXPECT_EQ(Boxes, Strings{"MESSAGE :\r\rReprise à 14 h"});
  EXPECT_EQ(Terminations, 0);
  Exec("DELETE FROM TBLtask");
  for (const char* param : {"Message=hAlT", "MESSAGE=HALT"}) {
    Exec("DELETE FROM TBLtask");
    Tick(AddRow("MESSAGE", param));
  }
  Exec("DELETE FROM TBLtask");
  Tick(AddRow("SORTIE", ""));
  EXPECT_EQ(Terminations, 3);
  EXPECT_EQ(Boxes.size(), 1u);
}

// Task items come from other programs: SQL in them reaches the database
// only as a literal or not at all.
TEST_F(TaskRunner, TaskItemsHoldingSqlChangeNothingElse) {
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_MIDORI) VALUES (7, 'OF7', 40, 55), "
       "(8, 'OF8', 41, 56)");
  Strings found;
  TMvTaskHandlerDouble ofm("OFM", [&](const TMvTaskCall& Call) {
    TMvTaskRow row(Call.TaskId);
    found.push_back(std::to_string(TaskOFId(row.Items())));
  });
  const char* params[] = {"CDL_ID=9|CDL_CODE=OF7", "CDL_CODE=OF7", "CDL_CODE=OF8", "CDL_CODE=OF7\" OR \"1\"=\"1",
                          "PLVID=55",     "PLVID=55 OR 1=1", "PLVID=56",     ""};
  for (const char* p : params) {
    Tick(AddRow("OFM", p));
    Exec("DELETE FROM TBLtask");
  }
  EXPECT_EQ(found, (Strings{"9", "7", "0", "0", "7", "0", "0", "0"}));

  // An unknown code suspends its own row only, whatever TSK_ID its
  // parameters name; called with a TSK_ID that is no number, nothing runs.
  const int32_t other = AddRow("TEST_TSK", "", "29990101000000");
  const int32_t id = AddRow("ofc", "TSK_ID=0 OR 1=1");
  Tick(id);
  EXPECT_EQ(State(id), "/Tache inconnue/X");
  EXPECT_EQ(State(other), "//");
  EXPECT_THROW(RunTask("ofc", "TSK_ID=1 OR 1=1"), EConvertError);
  EXPECT_EQ(State(other), "//");
}

// The task list refreshed after a row without error only: the row that
// ran leaves the list of the rows not suspended, unless its handler raised.
TEST_F(TaskRunner, TheOpenTaskListIsRefreshedAfterARowWithoutError) {
  // Closed: the rows run all the same.
  int32_t id = AddRow("TEST_TSK", "");
  Tick(id);
  EXPECT_EQ(State(id), "OK//X");
  Exec("DELETE FROM TBLtask");

  const int32_t failing = AddRow("OFA", "", "20000101000000");
  const int32_t fine = AddRow("TEST_TSK", "", "20000102000000");
  TForm* form = OpenForm("FRMtask", "Filter=TSK_SUSPENDED=\"\"");
  ASSERT_NE(form, nullptr);
  auto* table = dynamic_cast<TKwTable*>(form->FindComponent("TBLtask"));
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->GetReccount(), 2);
  TMvTaskHandlerDouble ofa("OFA", [](const TMvTaskCall& Call) {
    TMvTaskRow row(Call.TaskId);
    throw EConvertError("'x' is not a valid floating point value");
  });
  Tick(failing);
  EXPECT_EQ(State(failing), "//X");
  EXPECT_EQ(table->GetReccount(), 2);
  Tick(fine);
  EXPECT_EQ(table->GetReccount(), 0);
}

}  // namespace

namespace {

// A "DECOMP OF" row deletes the family of its OF through the scheduler.
// "NQ CHANGE" through the scheduler: the OF's own rejects (decision "X"
// only), its components with quality records (rejects and states: SOL/T
// when delivered net of rejects covers the order, exactly or more, else
// FER/R), its operations (any reject flag), sums over no record written 0;
// another OF's lines untouched; an OF item that is no number changes nothing.
TEST_F(TaskRunner, QualityRejectsRecomputeTheOFItsComponentsAndOperations) {
  Exec("INSERT INTO TBLqualdecis (QDC_ID, QDC_CODE, QDC_REBUT) VALUES (1, 'REB', 'X'), (2, 'OK', ''), (3, 'RET', 'R')");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_QTCOM, CDL_QTLIV, CDL_QTREB, CDL_ETAT, CDL_ETATOF) VALUES "
       "(500, 1, 0, 9, 0, 0), (501, 10, 12, 0, 0, 0), (502, 10, 8, 0, 0, 0), (600, 1, 0, 4, 0, 0), "
       "(603, 5, 5, 7, 0, 0)");
  Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_QTREB) VALUES (700, 500, 0), (701, 500, 9), (702, 600, 6)");
  Exec("INSERT INTO TBLqualite (QUA_CDL_IDOF, QUA_CDL_IDCO, QUA_OFL_ID, QUA_COMPO, QUA_QTCOM, QUA_QDC_ID) VALUES "
       "(500, 0, 0, '', 2, 1), (500, 0, 0, '', 5, 2), (500, 0, 700, '', 3, 3), "
       "(500, 501, 0, 'X', 2, 1), (500, 502, 0, 'X', 1, 1), (500, 502, 0, 'X', 4, 2), (600, 603, 0, 'X', 1, 1)");
  auto lines = [this] {
    return One("SELECT GROUP_CONCAT(CONCAT(CDL_ID, ':', CDL_QTREB + 0, '/', CDL_ETAT, '/', CDL_ETATOF) ORDER BY CDL_ID "
               "SEPARATOR ' ') FROM TBLligcomde WHERE CDL_ID IN (500, 501, 502, 600, 603)") +
           " | " +
           One("SELECT GROUP_CONCAT(CONCAT(OFL_ID, ':', OFL_QTREB + 0) ORDER BY OFL_ID SEPARATOR ' ') FROM TBLligof");
  };
  const std::string before = lines();
  // An item that is no number: no OF, nothing changes.
  int32_t id = AddRow("NQ CHANGE", "CdlIDOF=500\" OR 1=1 OR \"");
  Tick(id);
  EXPECT_EQ(lines(), before);
  Exec("DELETE FROM TBLtask");
  id = AddRow("NQ CHANGE", "CdlIDOF=500");
  Tick(id);
  const std::string sol = std::to_string(ENUetatligcd()->GetIntVal("SOL")),
                    fer = std::to_string(ENUetatligcd()->GetIntVal("FER")),
                    t = std::to_string(ENUetatligof()->GetIntVal("T")), r = std::to_string(ENUetatligof()->GetIntVal("R"));
  EXPECT_EQ(lines(), "500:2/0/0 501:2/" + sol + "/" + t + " 502:1/" + fer + "/" + r + " 600:4/0/0 603:7/0/0 | " +
                         "700:3 701:0 702:6");
  // The row is suspended without result or error.
  EXPECT_EQ(State(id), "//X");
  // The other OF: no own record gives 0; its component is recomputed.
  Exec("DELETE FROM TBLtask");
  id = AddRow("NQ CHANGE", "CdlIDOF=600");
  Tick(id);
  EXPECT_EQ(lines(), "500:2/0/0 501:2/" + sol + "/" + t + " 502:1/" + fer + "/" + r + " 600:0/0/0 603:1/" + fer + "/" +
                         r + " | 700:3 701:0 702:0");
  // The batch's statements for a fixed OF and states, as the engine runs them.
  const std::string batch = QualityRejectsBatch(42, 1, 2, 3, 4).Str();
  EXPECT_EQ(std::count(batch.begin(), batch.end(), '\x01'), 3);
  EXPECT_NE(batch.find("WHERE CDL_ID=42"), std::string::npos);
  EXPECT_NE(batch.find("THEN 1 ELSE 2 END"), std::string::npos);
  EXPECT_NE(batch.find("THEN 3 ELSE 4 END"), std::string::npos);
}

// "OFM" and "OFA" through the scheduler on an OF with one reservation line:
// a settled OF is not changed, a started one not cancelled; a change by
// code rescales the line and answers the code as given; a date alone keeps
// the quantity; a cancellation removes the OF and its line.
TEST_F(TaskRunner, OFChangesAndCancellationsKeepTheLinesInStep) {
  PAR_I.PutItem("SOF_RES", 30);
  PAR_I.PutItem("SOF_LCT", 60);
  PAR_B.PutItem("TAVVESK", false);
  // Shifting the lines' dates counts working days through the stock area: every day counts here.
  TMvServiceDouble days(ShellServices().AddWorkingDays,
                        [](int& Count, bool Working, double Date) { return Working ? Date + Count : Date; });
  const int64_t d = ENUetatligof()->GetIntVal("D"), l = ENUetatligof()->GetIntVal("L"),
                settled = ENUetatligof()->GetIntVal("S");
  Exec(Format("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_CDL_IDOF, CDL_CDL_IDPAR, CDL_QTCOM, "
              "CDL_DATNEG, CDL_ETATOF, CDL_SOC_ID, CDL_SIT_ID) VALUES "
              "(300, 'OF0300', 40, 300, 300, 10, '20270115', %d, 1, 1), "
              "(301, '', 30, 300, 300, 20, '20270115', 0, 1, 1), "
              "(310, 'OF0310', 40, 310, 310, 5, '20270115', %d, 1, 1), "
              "(320, 'OF0320', 40, 320, 320, 5, '20270115', %d, 1, 1), "
              "(321, '', 30, 320, 320, 5, '20270115', 0, 1, 1)",
              {d, settled, l}));
  auto qty = [this](int Id) { return One(TSqlText::Trusted("SELECT CDL_QTCOM + 0 FROM TBLligcomde WHERE CDL_ID=" +
                                                            std::to_string(Id))); };
  struct TCase {
    const char *Code, *Param, *State;
  } cases[] = {
      {"OFM", "CDL_ID=310|CDL_QTCOM=8", "ERREUR/|OF soldé, modif interdite/X"},
      {"OFA", "CDL_ID=320", "ERREUR/|OF commencé, annulation interdite/X"},
      {"OFM", "CDL_CODE=OF0300|CDL_QTCOM=15", "CDL_ID=300|CDL_CODE=OF0300//X"},
      {"OFM", "CDL_ID=300|CDL_DATNEG=20/01/2027", "CDL_ID=300|CDL_CODE=//X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Code) + " " + c.Param);
    const int32_t id = AddRow(c.Code, c.Param);
    Tick(id);
    EXPECT_EQ(State(id), c.State);
    Exec("DELETE FROM TBLtask");
  }
  EXPECT_EQ(qty(310), "5");
  EXPECT_EQ(qty(320), "5");
  EXPECT_EQ(qty(300), "15");
  EXPECT_EQ(qty(301), "30");
  EXPECT_EQ(One("SELECT CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=300"), "20270120");
  // Cancelled: the OF and its line go.
  const int32_t id = AddRow("OFA", "CDL_CODE=OF0300");
  Tick(id);
  EXPECT_EQ(State(id), "CDL_CODE=OF0300//X");
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDL_IDOF=300 OR CDL_ID=300"), "0");
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_ID IN (310, 320, 321)"), "3");
}

TEST_F(TaskRunner, ADecompositionRowRunsThroughTheScheduler) {
  PAR_I.PutItem("SOF_RES", 30);
  PAR_I.PutItem("SOF_LCT", 60);
  PAR_B.PutItem("TAVVESK", false);
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_SCM_ID, CDL_CDL_IDOF, CDL_CDL_IDPAR, CDL_QTCOM, CDL_SOC_ID, CDL_SIT_ID) "
       "VALUES (200, 40, 200, 200, 10, 1, 1), (201, 30, 200, 200, 20, 1, 1), (202, 60, 200, 200, 10, 1, 1)");
  const int32_t id = AddRow("DECOMP OF", "Mode=S;CdlID=200;DoSelf=X");
  Tick(id);
  EXPECT_EQ(One("SELECT GROUP_CONCAT(CDL_ID ORDER BY CDL_ID) FROM TBLligcomde"), "200,202");
  EXPECT_EQ(State(id), "//X");
}

// A row without auto-delete, typed into the task list, runs once and stays
// suspended as history; a queued row (auto-delete) runs once and goes.
TEST_F(TaskRunner, AHandTypedRowRunsOnceWhileStillValid) {
  int runs = 0;
  TMvTaskHandlerDouble consume("CONSO STA", [&](const TMvTaskCall&) { ++runs; });
  const int32_t id = AddRow("CONSO STA", "LilQtLiv=2;CdlIDStr=7");
  Tick(id);
  Tick(0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(State(id), "//X");
  Exec("DELETE FROM TBLtask");
  Scheduler->AddTask("CONSO STA", "LilQtLiv=1", Now() - 1.0 / 1440, "", 3600, "DIFF", false, 0);
  Tick(StrToInt(One("SELECT MAX(TSK_ID) FROM TBLtask")));
  Tick(0);
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLtask"), "0");
}

}  // namespace
