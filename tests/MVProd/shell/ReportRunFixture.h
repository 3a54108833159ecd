// The report runs' fixture: the report objects of the client's dictionary
// on the test's server, the report package loaded by the run time's
// loader, and the text of a PDF the run wrote (pdftotext, in its layout).
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PdfText.h"
#include "PrintFixture.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwRtReports.h"
#include "platform/rtl/Classes.h"

namespace mvtest {

class ReportRunFixture : public PrintFixture {
protected:
  void SetUp() override {
    PrintFixture::SetUp();
    TavReport2Package = "libTavReport2.so";
    tavtest::TempDir source;
    CopyProject(source);
    auto from = TKwServerDico::Open(source.Path(), "MVProd");
    auto to = TKwServerDico::Open(Projects.Path(), Project);
    for (const TKwDicoHeader& h : from->List()) {
      if (h.Kind != dcFastReport) continue;
      TKwDicoHeader header;
      std::vector<std::string> infos;
      from->Read(h.Key, header, infos);
      to->Write(header, infos);
    }
  }
  void TearDown() override {
    UnloadTavReports();
    // The report tools' dictionary stands on this test's session.
    delete FLauncherDico;
    FLauncherDico = nullptr;
    ::Dico = nullptr;
    AfterPrintProc = nullptr;
    BeforePrintHook = nullptr;
    if (FastReportParamsOut) FastReportParamsOut->Clear();
    PrintFixture::TearDown();
  }
  static std::string PdfText(const std::string& File) { return tavtest::PdfText(File); }
  // Writes the report Name with the XML text Xml into the test's project.
  void WriteReport(const std::string& Name, const std::string& Xml) {
    TKwDicoHeader header;
    header.Kind = dcFastReport;
    header.Name = Name;
    std::vector<std::string> infos(3);
    infos[1] = Xml;
    TKwServerDico::Open(Projects.Path(), Project)->Write(header, infos);
  }
  // Where a test writes the pictures a reader looks at: TAV_SHOT_DIR when
  // set, else a folder of the test.
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  tavtest::TempDir Out, Shots;
};

}  // namespace mvtest
