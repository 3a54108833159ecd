// A report package for the report tests: answers what it was asked, so the
// test sees the name and parameter text exactly as the package got them.
#include <cstring>
#include <stdexcept>

#include "TavVcl/session/KwPlugins.h"

namespace {
int Calls = 0;

class TReport2 : public ITavReport2 {
public:
  std::string __OpenReport(const std::string& ReportName, const std::string& Params) override {
    if (ReportName == "RPFfail") throw std::runtime_error("rapport en erreur");
    return "2:" + std::to_string(++Calls) + ":" + ReportName + "|" + Params;
  }
};

class TReport1 : public ITavReport1 {
public:
  std::string __OpenReport(const std::string& ReportName, const std::string& Params) override {
    return "1:" + ReportName + "|" + Params;
  }
  std::string __ReportGetPrinter(const std::string& ReportName) override { return "printer of " + ReportName; }
  bool __ReportPrintDialog(const std::string& ReportName) override { return ReportName == "RPTyes"; }
};
}  // namespace

extern "C" __attribute__((visibility("default"))) void* TavCreatePlugin(const char* Guid) {
  if (std::strcmp(Guid, GUID_TavReport2) == 0) return static_cast<ITavReport2*>(new TReport2);
  if (std::strcmp(Guid, GUID_TavReport1) == 0) return static_cast<ITavReport1*>(new TReport1);
  return nullptr;
}
