// Printing a canvas page by page to a PDF file, paper and orientation, and
// the preview window.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "TestDb.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Printers.h"
#include "platform/os/Files.h"

namespace {

int PdfPages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // "/Type /Page" objects, not the "/Type /Pages" tree.
  int pages = 0;
  for (size_t at = data.find("/Type"); at != std::string::npos; at = data.find("/Type", at + 1)) {
    size_t p = at + 5;
    while (p < data.size() && std::isspace(static_cast<unsigned char>(data[p]))) ++p;
    if (data.compare(p, 5, "/Page") == 0 && p + 5 < data.size() && data[p + 5] != 's') ++pages;
  }
  return pages;
}

TEST(Print, TwoPagesToAPdfFile) {
  tavtest::TempDir dir;
  std::string file = dir.Path() + "/doc.pdf";
  TPrinter printer;
  printer.SetFileName(file);
  printer.SetTitle("Bon de commande");
  printer.BeginDoc();
  EXPECT_EQ(printer.PageNumber(), 1);
  printer.Canvas().TextOut(100, 100, "Page un");
  printer.NewPage();
  printer.Canvas().TextOut(100, 100, "Page deux");
  EXPECT_EQ(printer.PageNumber(), 2);
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(PdfPages(file), 2);
  EXPECT_THROW(printer.NewPage(), EInvalidOperation);
}

TEST(Print, PaperOrientationAndAbort) {
  tavtest::TempDir dir;
  TPrinter printer;
  printer.SetFileName(dir.Path() + "/x.pdf");
  int w = printer.PageWidth(), h = printer.PageHeight();
  EXPECT_GT(h, w);
  printer.SetOrientation(poLandscape);
  EXPECT_EQ(printer.PageWidth(), h);
  printer.SetPaperSize("A3");
  EXPECT_GT(printer.PageWidth(), h);
  EXPECT_THROW(printer.SetPaperSize("B12"), EInvalidOperation);
  EXPECT_EQ(printer.PaperSize(), "A3");

  printer.BeginDoc();
  EXPECT_THROW(printer.SetOrientation(poPortrait), EInvalidOperation);
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(std::ifstream(dir.Path() + "/x.pdf").good());

  TPrinter unwritable;
  unwritable.SetFileName(dir.Path() + "/missing/folder/y.pdf");
  EXPECT_THROW(unwritable.BeginDoc(), EInvalidOperation);
}

TEST(Print, FilePrinterTakesJobsInOrderAndCanBeTheDefault) {
  tavtest::TempDir queue, source;
  AddFilePrinter("Dossier", queue.Path());
  const auto names = Printer()->Printers();
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "Dossier");

  // A drawn document becomes a PDF job; a file is handed over as it is.
  TPrinter printer;
  printer.SetPrinterIndex(static_cast<int>(names.size()) - 1);
  printer.SetTitle("Etat");
  printer.BeginDoc();
  printer.Canvas().TextOut(10, 10, "un");
  printer.EndDoc();
  {
    std::ofstream(source.Path() + "/note.txt") << "texte";
  }
  std::string error;
  EXPECT_TRUE(PrintFileOn("Dossier", source.Path() + "/note.txt", error));
  EXPECT_FALSE(PrintFileOn("Dossier", source.Path() + "/absent.txt", error));
  EXPECT_NE(error, "");
  const auto jobs = FindFiles(queue.Path(), "*");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].Name.substr(4), "-Etat.pdf");
  EXPECT_EQ(PdfPages(queue.Path() + "/" + jobs[0].Name), 1);
  EXPECT_EQ(jobs[1].Name.substr(4), "-note.txt");
  EXPECT_GT(jobs[1].Name.substr(0, 4), jobs[0].Name.substr(0, 4));

  printer.BeginDoc();
  printer.Abort();  // an abandoned job leaves nothing
  EXPECT_EQ(FindFiles(queue.Path(), "*").size(), 2u);

  EXPECT_TRUE(SetDefaultPrinterName("Dossier"));
  EXPECT_EQ(DefaultPrinterName(), "Dossier");
  RemoveFilePrinter("Dossier");
  EXPECT_NE(DefaultPrinterName(), "Dossier");
  EXPECT_EQ(FilePrinterFolder("Dossier"), "");
}

TEST(Print, PreviewRendersThePages) {
  int renders = 0, pages = 0;
  WhenModal([] { SimulateDialogKey(VK_ESCAPE); });
  ShowPrintPreview("Aperçu", [&](TPrinter& p) {
    ++renders;
    p.Canvas().TextOut(10, 10, "un");
    p.NewPage();
    p.Canvas().TextOut(10, 10, "deux");
    pages = p.PageNumber();
  });
  EXPECT_GE(renders, 1);
  EXPECT_EQ(pages, 2);
}

}  // namespace
