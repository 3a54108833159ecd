#include <gtest/gtest.h>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtReports.h"
#include "TestDb.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/os/NamedLocks.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

class Reports : public ::testing::Test {
protected:
  void SetUp() override {
    KwToolsInitialize();
    MsgDisableUI();
    TavReport2Package = "libreport_plugin.so";
    TavReport1Package = "libreport_plugin.so";
    RpfParams->Clear();
    USERINFO->SetValue("PROJECT", "MVPROD");
    USERINFO->SetValue("USER", "U0001");
    USERINFO->SetValue("PASSWORD", "secret");
  }
  void TearDown() override {
    UnloadTavReports();
    BeforePrintHook = nullptr;
    FindFastReportProc = nullptr;
    PAR_B.PutItem("OpenRpfInsteadOfRpt", false);
    RpfParams->Clear();
    MsgEnableUI();
  }
};

// A program that printed ends cleanly: its report object goes before the
// package that holds its code is unloaded.
TEST(ReportPackage, AProgramThatLoadedItEndsCleanly) {
  TProcess child;
  child.Program = tavtest::TestBinDir() + "/exit_child";
  child.Arguments = {"report"};
  child.CaptureOutput = child.CaptureError = true;
  child.Start();
  ASSERT_TRUE(child.WaitFor(60000));
  EXPECT_EQ(child.ExitCode(), 0) << child.StdErr();
}

TEST_F(Reports, CurrentKindGetsTheMergedParameters) {
  EXPECT_EQ(OpenReport("RPFof01.rpf", "WhereClause=X~AutoPrint=1"), "2:1:RPFof01|WhereClause=X~AutoPrint=1");

  LogTxt("RPFof01", "N", "var=vMinOf,10");
  LogTxt("RPFof01", "", "var=vMaxOf,20");
  ASSERT_EQ(RpfParams->Count(), 2);
  EXPECT_EQ(OpenReport("RPFof01", "WhereClause=X~AutoPrint=1"),
            "2:2:RPFof01|[vMinOf]=10;[vMaxOf]=20;WhereClause=X;AutoPrint=1");
  EXPECT_EQ(RpfParams->Count(), 0);

  EXPECT_EQ(OpenReport("rpfOf02", "<vCdtID>=%d;<vMinOf>=%1:s", {42, "a"}), "2:3:rpfOf02|<vCdtID>=42;<vMinOf>=a");
}

TEST_F(Reports, OldKindGetsProjectAndUserButNoPassword) {
  EXPECT_EQ(OpenReport("RPTvtebl.rpt", "Copies=2"), "1:RPTvtebl|Copies=2~Project=MVPROD~User=U0001");
  BeforePrintHook = [](const std::string& Name, std::string& Params) { Params += "~PaperHeader=" + Name; };
  EXPECT_EQ(OpenReport("RPTvtebl.rpt", ""), "1:RPTvtebl|~PaperHeader=RPTvtebl~Project=MVPROD~User=U0001");
  EXPECT_TRUE(ReportPrintDialog("RPTyes"));
  EXPECT_FALSE(ReportPrintDialog("RPTno"));
  EXPECT_EQ(ReportGetPrinter("RPTvtebl"), "printer of RPTvtebl");
}

TEST_F(Reports, OldReportOpenedAsItsCurrentKindReplacement) {
  PAR_B.PutItem("OpenRpfInsteadOfRpt", true);
  // The dictionary's current-kind reports, found without case under their stored spelling.
  TKwDictionary dico;
  const std::pair<TKwDicoCategory, const char*> objects[] = {{dcFastReport, "RPFbilanAF01"},
                                                             {dcReport, "RPFother"}};
  for (auto [kind, name] : objects) {
    auto o = NewDicoObject(&dico, kind);
    o->SetName(name);
    dico.AddObject(std::move(o));
  }
  EXPECT_EQ(FindFastReport(nullptr, "RPFbilanaf01"), "");
  FindFastReportProc = [&](const std::string& Name) { return FindFastReport(&dico, Name); };
  LogTxt("RPTbilanaf01.rpt", "N", "var=UserID,12");
  ASSERT_TRUE(FileExists(ReportVarFile("RPTbilanaf01.rpt")));
  EXPECT_EQ(OpenReport("RPTbilanaf01.rpt", ""), "2:1:RPFbilanAF01|<UserID>=12");
  EXPECT_EQ(OpenReport("RPTother.rpt", ""), "1:RPTother|~Project=MVPROD~User=U0001");  // RPFother: not a current-kind report
  DeleteFile(ReportVarFile("RPTbilanaf01.rpt"));
}

TEST_F(Reports, NoNestedReports) {
  std::string inner = "not called";
  BeforePrintHook = [&](const std::string& Name, std::string&) {
    if (Name == "RPFouter") inner = OpenReport("RPFinner", "");
  };
  EXPECT_EQ(OpenReport("RPFouter", "a=1"), "2:1:RPFouter|a=1");
  EXPECT_EQ(inner, "");
  EXPECT_EQ(MsgLastMessage(), "Une impression est déjà en cours.");
  EXPECT_EQ(OpenReport("RPFagain", ""), "2:2:RPFagain|");  // the mark is cleared
}

TEST_F(Reports, FailuresGiveAnEmptyResultAndTheRunTimeStaysUsable) {
  TavReport2Package = "libno_such_plugin.so";
  EXPECT_EQ(OpenReport("RPFof01", ""), "");
  EXPECT_THROW(LoadTavReport2(), Exception);  // tried again
  TavReport2Package = "libreport_plugin.so";
  EXPECT_EQ(OpenReport("RPFof01", ""), "2:1:RPFof01|");

  EXPECT_EQ(OpenReport("RPFfail", ""), "");  // the package's own error
  EXPECT_EQ(OpenReport("RPFof01", ""), "2:2:RPFof01|");

  TavReport1Package = "libno_such_plugin.so";
  EXPECT_THROW(ReportGetPrinter("RPTx"), Exception);
}

TEST_F(Reports, PackageWithoutTheInterfaceIsAskedOnce) {
  TavReport2Package = "libempty_plugin.so";
  try {
    LoadTavReport2();
    FAIL() << "no error";
  } catch (const Exception& E) {
    EXPECT_STREQ(E.what(), "Classe non trouvée dans libempty_plugin.so");
  }
  TavReport2Package = "libreport_plugin.so";
  EXPECT_NO_THROW(LoadTavReport2());
  EXPECT_EQ(TavReport2, nullptr);
  EXPECT_EQ(OpenReport("RPFof01", ""), "");
}

TEST_F(Reports, VariableFileLockedUntilTheReportHasReadIt) {
  const std::string name = ReportVarLockName("RPTvtebl.rpt");
  EXPECT_EQ(name, ReportVarLockName("RPTVTEBL"));
  EXPECT_NE(name, ReportVarLockName("RPTlistprepa.rpt"));
  bool heldDuringPrint = false;
  BeforePrintHook = [&](const std::string&, std::string&) { heldDuringPrint = TNamedMutex::IsOwned(name); };
  {
    TReportVarLock vars("RPTvtebl.rpt");
    EXPECT_EQ(vars.File(), ReportVarFile("RPTvtebl.rpt"));
    // Another handle, as another process of the user has: it waits.
    TNamedMutex other(name);
    EXPECT_FALSE(other.Acquire(50));
    // This process asking again is refused rather than waiting for itself.
    EXPECT_THROW(TReportVarLock again("RPTvtebl"), Exception);
    TReportVarLock another("RPTlistprepa.rpt");  // another report's file is free
    EXPECT_EQ(OpenReport("RPTvtebl.rpt", ""), "1:RPTvtebl|~Project=MVPROD~User=U0001");
    EXPECT_TRUE(heldDuringPrint);
  }
  EXPECT_FALSE(TNamedMutex::IsOwned(name));
  TNamedMutex other(name);
  EXPECT_TRUE(other.Acquire(0));
  other.Release();
  TReportVarLock again("RPTvtebl.rpt");  // free again in this process too
}

TEST(ReportPlugin, LoadedByAbsolutePathBesideTheRuntime) {
  std::string folder = RuntimeModuleFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder[0], '/');
  TPlugin plugin("../anything/libreport_plugin.so");  // only the file name counts
  EXPECT_EQ(plugin.Path, folder + "libreport_plugin.so");
  EXPECT_NE(plugin.Handle, nullptr);
}

}  // namespace
