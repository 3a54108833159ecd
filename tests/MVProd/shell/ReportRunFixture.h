// The report runs' fixture: the printing fixture with the report objects
// of the client's dictionary on the test's server (ReportObjects.h).
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "PrintFixture.h"
#include "ReportObjects.h"
#include "TavVcl/server/KwServerDico.h"

namespace mvtest {

class ReportRunFixture : public PrintFixture {
protected:
  void SetUp() override {
    PrintFixture::SetUp();
    Reports = std::make_unique<TReportObjects>(Projects.Path(), Project, [this] { return Connect(); });
  }
  void TearDown() override {
    Reports.reset();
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
  std::unique_ptr<TReportObjects> Reports;
  tavtest::TempDir Out, Shots;
};

}  // namespace mvtest
