// Documents kept in the database: a stored document opened through a
// recording launcher with its exact bytes in a private file, names reduced
// to a base name of the private folder, runnable types and empty contents
// refused, the filter of a document type, and the links of a record.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvDocuments.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace {

int Mode(const std::string& Path) {
  struct stat st;
  return ::lstat(Path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

std::string StreamBytes(const std::string& Path) {
  TMemoryStream s;
  s.LoadFromFile(Path);
  return std::string(s.Memory(), static_cast<size_t>(s.Size()));
}

class Documents : public mvtest::ProjectSessionBoxesTest {
 protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    Saved = OpenWithDesktopHook;
    OpenWithDesktopHook = [this](const std::string& File) {
      Opened.push_back(File);
      Bytes.push_back(StreamBytes(File));
    };
  }
  void TearDown() override {
    OpenWithDesktopHook = Saved;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  // A document of name Name holding Content; its id.
  int64_t Store(const std::string& Name, const std::string& Content) {
    TKwCustomQuery q(nullptr);
    q.SocSitRules = true;
    EXPECT_EQ(q.OpenQuery("SELECT DOC_ID, DOC_NOM, DOC_MEMO FROM TBLdocument WHERE DOC_ID=0"), 0);
    q.Insert();
    q.Field("DOC_NOM")->SetAsString(Name);
    auto* memo = dynamic_cast<TKwBlobField*>(q.Field("DOC_MEMO"));
    EXPECT_NE(memo, nullptr);
    if (!Content.empty()) {
      auto* s = new TMemoryStream();
      s->WriteBuffer(Content.data(), static_cast<int64_t>(Content.size()));
      memo->ReadFromStream(s, true);
    }
    q.Post();
    EXPECT_EQ(q.State, dsBrowse);
    return static_cast<int64_t>(q.LastPostID);
  }
  std::function<void(const std::string&)> Saved;
  std::vector<std::string> Opened, Bytes;
};

TEST_F(Documents, StoredDocumentOpensWithItsExactBytesInAPrivateFile) {
  std::string bytes("%PDF-1.4\r\n\x00\x01\xff\xfe binaire\n", 24);
  bytes += std::string(70000, '\x7f');
  const int64_t id = Store("plan 12.pdf", bytes);
  ASSERT_GT(id, 0);
  OpenDocument(id);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(Opened[0]).filename().string(), "plan 12.pdf");
  EXPECT_EQ(Bytes[0], bytes);
  EXPECT_EQ(Mode(Opened[0]), 0600);
  EXPECT_EQ(Mode(std::filesystem::path(Opened[0]).parent_path().string()), 0700);
  EXPECT_EQ(std::filesystem::path(Opened[0]).parent_path().string(), DocumentTempFolder());

  // The next opening of the same name replaces the file.
  OpenDocument(Store("plan 12.pdf", "v2"));
  ASSERT_EQ(Opened.size(), 2u);
  EXPECT_EQ(Opened[1], Opened[0]);
  EXPECT_EQ(StreamBytes(Opened[1]), "v2");
}

TEST_F(Documents, StoredNamesStayInThePrivateFolder) {
  struct Case {
    const char* Stored;
    const char* File;
  } cases[] = {
      {"../../../etc/passwd", "passwd"},
      {"C:\\Plans\\..\\cote.dwg", "cote.dwg"},
      {"..", "document"},
      {"dossier/", "document"},
      {" note\n.txt ", "note.txt"},
      {"", "document"},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeDocumentName(c.Stored), c.File) << c.Stored;
  OpenDocument(Store("../../évasion.txt", "texte"));
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0], DocumentTempFolder() + "/évasion.txt");
}

TEST_F(Documents, EmptyRunnableOrMissingDocumentsAreNotOpened) {
  EXPECT_THROW(OpenDocument(Store("vide.pdf", "")), EAbort);
  EXPECT_THROW(OpenDocument(999), EAbort);
  for (const char* name : {"installe.sh", "lanceur.desktop", "SETUP.EXE", "x/../macro.Bat"}) {
    EXPECT_TRUE(IsRunnableDocumentName(name)) << name;
    EXPECT_THROW(OpenDocument(Store(name, "#!/bin/sh\necho pris\n")), EAbort) << name;
  }
  EXPECT_EQ(Boxes.front(), "PROBLEME : le fichier mémo ne contient plus le document associé.");
  EXPECT_EQ(Boxes[1], Boxes.front());
  EXPECT_EQ(Boxes.back(), "PROBLEME : ce type de document ne peut pas être ouvert (macro.Bat).");
  EXPECT_FALSE(IsRunnableDocumentName("plan.pdf"));
  EXPECT_FALSE(IsRunnableDocumentName("sans extension"));
  EXPECT_TRUE(Opened.empty());
}

TEST_F(Documents, TypeFilterListsTheUpperCasedPatterns) {
  EXPECT_EQ(DocTypeFilter("PLAN", "pdf;dwg"), "Fichiers PLAN|*.PDF;*.DWG");
  EXPECT_EQ(DocTypeFilter("Bureautique", "xls; jpg ;;doc"), "Fichiers Bureautique|*.XLS;*.JPG;*.DOC");
  EXPECT_EQ(DocTypeFilter("Tout", ""), "");
}

TEST_F(Documents, LinksOfARecordAreKeptApartByPrefix) {
  Exec(
      "INSERT INTO TBLdoclien (DCL_DOC_ID, DCL_PREFID, DCL_LIENID) VALUES (5, 'ART', 7), (6, 'LOT', 7), (8, "
      "'ART', 7), (9, 'ART', 8)");
  EXPECT_EQ(LinkedDocuments("ART", 7), (std::vector<int64_t>{5, 8}));
  EXPECT_EQ(LinkedDocuments("LOT", 7), (std::vector<int64_t>{6}));
  EXPECT_TRUE(LinkedDocuments("ART\" OR \"1\"=\"1", 7).empty());
}

}  // namespace
