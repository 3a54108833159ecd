// Small reports for the report engine's tests: a page with bands placed
// by hand, and the whole model as text (every property, defaults too) to
// compare two reports.
#pragma once

#include <memory>
#include <string>

#include "platform/report/ReportModel.h"
#include "platform/report/ReportStream.h"

namespace reporttest {

// A report with one A4 page named Page1.
struct TReportFixture {
  std::unique_ptr<TfrxReport> Report = std::make_unique<TfrxReport>(nullptr);
  TfrxReportPage* Page = nullptr;

  TReportFixture() {
    Report->SetName("Report1");
    Page = new TfrxReportPage(Report.get());
    Page->SetName("Page1");
    Page->SetDefaults();
  }

  // A band of class T at Top, 20 pixels high, as wide as the page.
  template <class T>
  T* Band(const std::string& Name, double Top, TfrxReportPage* On = nullptr) {
    TfrxReportPage* page = On ? On : Page;
    auto* b = new T(page);
    b->SetName(Name);
    b->SetBounds(0, Top, page->Width(), 20);
    return b;
  }
  template <class T>
  T* View(TfrxComponent* Parent, const std::string& Name, double Left, double Top, double Width = 50, double Height = 18) {
    auto* v = new T(Parent);
    v->SetName(Name);
    v->SetBounds(Left, Top, Width, Height);
    return v;
  }
};

// Every stored property of every object, defaults included.
inline std::string ModelText(TfrxReport* Report) {
  TfrxXMLDocument doc;
  doc.SetAutoIndent(true);
  TfrxXMLSerializer serializer;
  serializer.SaveDefaults = true;
  serializer.WriteComponent(*doc.Root(), Report);
  return doc.SaveToString();
}

}  // namespace reporttest
