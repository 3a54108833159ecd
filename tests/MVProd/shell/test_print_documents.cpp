// Attached-document printing on file printers: the documents a report asks
// for, in its order, through the record's own key or its link; the default
// printer switched for the print and restored; stored names kept inside the
// private temporary folder; the error texts of a missing printer and of an
// empty document.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <iterator>

#include "PrintFixture.h"
#include "TavVcl/foundation/KwSystem.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

using mvtest::Strings;

class PrintDocuments : public mvtest::PrintFixture {
protected:
  static std::string Content(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(PrintDocuments, LinkColumnIsTheKeyOrTheLinkOfThePrintedTable) {
  const std::string columns = "TBLgrptiers.GRP_ID, TBLgrptiers.GRP_TIE_ID, LJ1.TIE_CODE AS GRP_TIE_CODE";
  EXPECT_EQ(DocLinkColumn(columns, "GRP_", "GRP"), "GRP_ID");
  EXPECT_EQ(DocLinkColumn(columns, "GRP_", "TIE"), "GRP_TIE_ID");
  EXPECT_EQ(DocLinkColumn(columns, "GRP_", "ART"), "");
  EXPECT_EQ(DocLinkColumn(columns, "GRP_", ""), "");
}

TEST_F(PrintDocuments, ReportDocumentsPrintInOrderOnTheChosenPrinterAndTheDefaultComesBack) {
  AttachedDocuments();
  std::string errors = "old";
  PrintAttachedDocs("IMP", Report, "tblgrptiers", 5, " atelier ", errors);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(Jobs(Workshop), (Strings{"fiche.txt", "plan.pdf"}));
  EXPECT_EQ(Jobs(Office), Strings{});
  EXPECT_EQ(DefaultPrinterName(), "Bureau");
  EXPECT_EQ(GetDefaultPrinter(), "Bureau,file,Bureau");
  const auto names = Printer()->Printers();
  ASSERT_GE(Printer()->PrinterIndex(), 0);
  EXPECT_EQ(names[Printer()->PrinterIndex()], "Bureau");

  // The printed files are the stored documents, byte for byte.
  const auto jobs = FindFiles(Workshop.Path(), "*");
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(Content(Workshop.File(jobs[0].Name)), std::string("fiche\0\r\ndu groupe", 17));
  EXPECT_EQ(Content(Workshop.File(jobs[1].Name)), "%PDF plan");

  // A client report (kind other than "IMP") reads its own rows; none here.
  PrintAttachedDocs("IMC", Report, "TBLgrptiers", 5, "Atelier", errors);
  PrintAttachedDocs("IMP", 0, "TBLgrptiers", 5, "Atelier", errors);
  PrintAttachedDocs("IMP", Report + 1, "TBLgrptiers", 5, "Atelier", errors);
  EXPECT_EQ(errors, "");
  EXPECT_EQ(Jobs(Workshop).size(), 2u);
}

TEST_F(PrintDocuments, ErrorsAreCollectedAndTheOtherDocumentsStillPrint) {
  AttachedDocuments();
  Exec(SqlFormat("UPDATE TBLdocument SET DOC_MEMO='' WHERE DOC_ID=%d", {Sheet}, deMySql).Str());
  std::string errors;
  PrintAttachedDocs("IMP", Report, "TBLgrptiers", 5, "Atelier", errors);
  EXPECT_EQ(errors, "PROBLEME : le fichier mémo ne contient plus le document associé\r\n");
  EXPECT_EQ(Jobs(Workshop), Strings{"plan.pdf"});

  PrintAttachedDocs("IMP", Report, "TBLgrptiers", 5, "Nulle part", errors);
  EXPECT_EQ(errors, "L'imprimante Nulle part non trouvée\r\nL'imprimante Nulle part non trouvée\r\n");
  EXPECT_EQ(DefaultPrinterName(), "Bureau");
}

TEST_F(PrintDocuments, StoredNamesStayInThePrivateFolder) {
  const std::string file = StoredDocumentFile("../../tmp/evil.sh");
  ASSERT_FALSE(file.empty());
  const std::string folder = file.substr(0, file.rfind('/'));
  EXPECT_EQ(file, folder + "/evil.sh");
  struct stat st{};
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(StoredDocumentFile("C:\\Docs\\plan.pdf"), folder + "/plan.pdf");
  for (const char* bad : {"", "..", "dossier/", " . "}) EXPECT_EQ(StoredDocumentFile(bad), "") << bad;

  std::string error;
  PrintStoredDocument(AddDocument("../../evil.sh", 3, "echo pris"), "Atelier", error);
  EXPECT_EQ(error, "");
  EXPECT_EQ(Jobs(Workshop), Strings{"evil.sh"});
  EXPECT_FALSE(FileExists(folder + "/../../evil.sh"));
  EXPECT_FALSE(FileExists(file));  // handed over, then removed

  PrintStoredDocument(AddDocument("..", 3, "x"), "Atelier", error);
  EXPECT_EQ(error, "PROBLEME : Document .. non trouvé");
  PrintStoredDocument(99, "Atelier", error);
  EXPECT_EQ(error, "PROBLEME : le fichier mémo ne contient plus le document associé");
}

TEST_F(PrintDocuments, TheWrittenFileIsPrivate) {
  const std::string file = StoredDocumentFile("secret.txt");
  ASSERT_EQ(WritePrivateFile(file, "confidentiel"), 0);
  struct stat st{};
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(WritePrivateFile(file, "court"), 0);  // replaced, not appended
  EXPECT_EQ(FileSize(file), 5);
  const std::string link = file + ".lnk";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  EXPECT_NE(WritePrivateFile(link, "x"), 0);
  DeleteFile(link);
  DeleteFile(file);
}

TEST_F(PrintDocuments, SelectPrinterByNameIgnoresCaseAndBlanks) {
  EXPECT_TRUE(SelectPrinterByName("  ATELIER "));
  EXPECT_EQ(DefaultPrinterName(), "Atelier");
  EXPECT_FALSE(SelectPrinterByName("Aucune"));
  EXPECT_EQ(DefaultPrinterName(), "Atelier");
}

}  // namespace
