// The client's report objects on a test's project, run by the report
// package that the run time loads (libTavReport2.so), for the tests that
// print what a screen prepared: made in a fixture's SetUp, it copies the
// RPF objects of projects/MVProd into the project, lets OpenReport reach
// the client dictionary, and at its end unloads the package and forgets
// that dictionary and the print hooks. A PDF's text (pdftotext, in its
// layout) is what a test reads of a print.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../definitions/ProjectSession.h"
#include "PdfText.h"
#include "MVProd/shell/MvActions.h"
#include "ShellDico.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "platform/rtl/Classes.h"

namespace mvtest {

// The report objects of projects/MVProd (only the one named Only, when
// given) written into Project of the server's ProjectsFolder.
inline void CopyClientReports(const std::string& ProjectsFolder, const std::string& Project,
                              const std::string& Only = "") {
  tavtest::TempDir source;
  CopyProject(source);
  auto from = TKwServerDico::Open(source.Path(), "MVProd");
  auto to = TKwServerDico::Open(ProjectsFolder, Project);
  for (const TKwDicoHeader& h : from->List()) {
    if (h.Kind != dcFastReport || (!Only.empty() && h.Name != Only)) continue;
    TKwDicoHeader header;
    std::vector<std::string> infos;
    from->Read(h.Key, header, infos);
    to->Write(header, infos);
  }
}

class TReportObjects {
public:
  // ProjectsFolder and Project: the server's projects and the test's one;
  // Connect: a new connection to the test's server.
  TReportObjects(const std::string& ProjectsFolder, const std::string& Project,
                 std::function<std::unique_ptr<TKwClientSocket>()> Connect) {
    TavReport2Package = "libTavReport2.so";
    CopyClientReports(ProjectsFolder, Project);
    if (!LaunchDicoHook) {
      LaunchDicoHook = ProjectDicoLaunch(std::move(Connect), Project);
      FOwnsLaunch = true;
    }
  }
  ~TReportObjects() {
    UnloadTavReports();
    // The report tools' dictionary stands on the test's session.
    delete FLauncherDico;
    FLauncherDico = nullptr;
    ::Dico = nullptr;
    AfterPrintProc = nullptr;
    BeforePrintHook = nullptr;
    if (FastReportParamsOut) FastReportParamsOut->Clear();
    if (FOwnsLaunch) {
      ReloadDico("RAZ");
      LaunchDicoHook = nullptr;
    }
  }
  TReportObjects(const TReportObjects&) = delete;
  TReportObjects& operator=(const TReportObjects&) = delete;

  // The next prints write their PDF into File instead of showing a preview.
  static void PrintTo(const std::string& File) {
    BeforePrintHook = [File](const std::string&, std::string& Params) {
      Params += ";AutoPdf=True;PdfFileName=" + File;
    };
  }
  static std::string PdfText(const std::string& File) { return tavtest::PdfText(File); }

private:
  bool FOwnsLaunch = false;
};

}  // namespace mvtest
