// The documents screen and the links panel offscreen on the project's
// schema: a file chosen with its type's filter stored with its exact
// bytes, a name too long for DOC_NOM refused with the content kept, a
// linked document not deleted, the picker's double click; the links panel
// of an article following its host, a new link picked, the Ouvrir entry
// only with OUVRIR_FIC. Screens rendered to PNG (into $TAV_SHOT_DIR when
// set).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "MVProd/shell/UFRMdocument.h"
#include "ShellDico.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"

namespace {

class DocScreens : public mvtest::ProjectSessionBoxesTest {
 protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    PAR_B.PutItem("DEBUG", false);
    LaunchDicoHook = mvtest::ProjectDicoLaunch([this] { return Connect(); }, Project);
    SavedOpen = OpenWithDesktopHook;
    OpenWithDesktopHook = [this](const std::string& File) {
      TMemoryStream s;
      s.LoadFromFile(File);
      Opened.emplace_back(s.Memory(), static_cast<size_t>(s.Size()));
    };
    Exec(
        "INSERT INTO TBLdoctype (DCY_ID, DCY_CODE, DCY_DESI, DCY_EXTENSION) VALUES (1, 'PLAN', 'Plans', "
        "'pdf;dwg')");
    Exec(
        "INSERT INTO TBLdocument (DOC_ID, DOC_DCY_ID, DOC_NOM, DOC_DESI, DOC_NUMREV) VALUES (5, 1, "
        "'cote.pdf', "
        "'Cote du carter', 'B'), (6, 1, 'montage.dwg', 'Montage', 'A'), (7, 0, 'notice.txt', 'Notice', '')");
  }
  void TearDown() override {
    OpenWithDesktopHook = SavedOpen;
    ChooseDocumentFileHook = nullptr;
    PickDocumentHook = nullptr;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  std::string File(const std::string& Name, const std::string& Bytes) {
    const std::string path = Files.Path() + "/" + Name;
    std::ofstream(path, std::ios::binary) << Bytes;
    return path;
  }
  static void GoTo(TKwTable* T, const std::string& Field, const std::string& Value) {
    T->CheckAllReceived();
    for (int r = 1; r <= T->RecCount; ++r)
      if (T->Go(r), T->Field(Field)->GetAsString() == Value) return;
  }
  tavtest::TempDir Shots, Files;
  std::function<void(const std::string&)> SavedOpen;
  std::vector<std::string> Opened;
};

TEST_F(DocScreens, FileChosenWithTheTypeFilterIsStoredAndOpened) {
  auto* f = dynamic_cast<TFRMdocument*>(OpenForm("FRMdocument", ""));
  ASSERT_TRUE(f);
  GoTo(f->TBLdocument, "DOC_ID", "5");
  EXPECT_EQ(f->CurrentFilter(), "Fichiers PLAN|*.PDF;*.DWG");
  std::string asked;
  const std::string bytes("%PDF\x00\x01\r\n\xff fin", 13);
  ChooseDocumentFileHook = [&](const std::string& Filter) {
    asked = Filter;
    return File("cote-v2.pdf", bytes);
  };
  f->ChooseFile();
  EXPECT_EQ(asked, "Fichiers PLAN|*.PDF;*.DWG");
  f->TBLdocument->Post();
  ASSERT_EQ(f->TBLdocument->State, dsBrowse);
  std::string name, content;
  ASSERT_TRUE(ReadDocument(5, name, content));
  EXPECT_EQ(name, "cote-v2.pdf");
  EXPECT_EQ(content, bytes);
  f->OpenCurrentDocument();
  ASSERT_EQ(Opened, (std::vector<std::string>{bytes}));

  // A name longer than DOC_NOM takes: refused, the document as it was.
  ChooseDocumentFileHook = [&](const std::string&) { return File(std::string(120, 'n') + ".pdf", "autre"); };
  f->ChooseFile();
  ASSERT_FALSE(Boxes.empty());
  EXPECT_EQ(Boxes.back(), "PROBLEME: le nom du document est trop long");
  f->TBLdocument->Post();
  ASSERT_TRUE(ReadDocument(5, name, content));
  EXPECT_EQ(name, "cote-v2.pdf");
  EXPECT_EQ(content, bytes);

  // Without content or without type.
  GoTo(f->TBLdocument, "DOC_ID", "7");
  EXPECT_EQ(f->CurrentFilter(), "");
  EXPECT_THROW(f->OpenCurrentDocument(), EAbort);
  EXPECT_EQ(Boxes.back(), "PROBLEME : le fichier mémo ne contient plus le document associé.");
  RenderToPng(f, Shot("documents-screen.png"));
}

TEST_F(DocScreens, LinkedDocumentIsNotDeletedAndThePickerClosesWithOk) {
  Exec("INSERT INTO TBLdoclien (DCL_ID, DCL_DOC_ID, DCL_PREFID, DCL_LIENID) VALUES (1, 6, 'ART', 1)");
  auto* f = dynamic_cast<TFRMdocument*>(OpenForm("FRMdocument", "ModeSelect=X"));
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->ModeSelect);
  GoTo(f->TBLdocument, "DOC_ID", "6");
  EXPECT_THROW(f->TBLdocument->Delete(), EAbort);
  EXPECT_EQ(Boxes.back(), "Suppression refusée: élément utilisé");
  EXPECT_EQ(QueryCount("TBLdocument", "DOC_ID=6"), 1);
  GoTo(f->TBLdocument, "DOC_ID", "7");
  f->TBLdocument->Delete();
  EXPECT_EQ(QueryCount("TBLdocument", "DOC_ID=7"), 0);
  f->DBR1DblClick();
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_TRUE(Opened.empty());
}

TEST_F(DocScreens, LinksPanelFollowsItsHostAndAddsAPickedDocument) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (1, 'CARTER'), (2, 'AXE')");
  Exec(
      "INSERT INTO TBLdoclien (DCL_ID, DCL_DOC_ID, DCL_PREFID, DCL_LIENID) VALUES (1, 6, 'ART', 1), (2, 5, "
      "'ART', "
      "1), (3, 7, 'LOT', 2)");
  TForm* host = TForm::CreateNew(nullptr);
  host->SetBounds(0, 0, 420, 200);
  host->SetCaption("Article");
  auto* articles = new TKwTable(host);
  articles->SqlText = "SELECT ART_ID, ART_CODE FROM TBLarticle";
  articles->SetOrderClause("ART_ID");
  ASSERT_EQ(articles->OpenQuery(TSqlText::Trusted(articles->SqlText)), 0);
  // The host's own list, and the place of the links panel below it.
  auto* list = new TKwDbBrowse(host);
  list->SetParent(host);
  list->SetAlign(alTop);
  list->SetHeight(70);
  list->SetColDef("#7~0~Article~120~ART_CODE~~~~");
  list->SetDataSource(articles);
  auto* container = new TKwPanel(host);
  container->SetParent(host);
  container->SetAlign(alClient);
  TFRMdoclien* panel = AttachDocLinks(container, articles, "ART_ID", "ART");
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->Owner(), host);
  TKwTable* links = panel->TBLdoclien;
  links->CheckAllReceived();
  ASSERT_EQ(links->RecCount, 2);
  links->Go(1);
  EXPECT_EQ(links->Field("DCL_DOC_NOM")->GetAsString(), "cote.pdf");  // PLAN, then by name
  host->Show();
  RenderToPng(host, Shot("document-links-panel.png"));

  EXPECT_TRUE(links->AutoDetailUpdate);
  articles->Go(2);
  Application->ProcessMessages();
  links->CheckAllReceived();
  EXPECT_EQ(links->RecCount, 0);  // the LOT link of id 2 is another record's
  PickDocumentHook = [] { return int64_t{6}; };
  links->Insert();
  EXPECT_EQ(links->State, dsBrowse);
  EXPECT_EQ(QueryList("SELECT DCL_DOC_ID FROM TBLdoclien WHERE DCL_PREFID='ART' AND DCL_LIENID=2", {}), "6");
  PickDocumentHook = [] { return int64_t{0}; };
  links->Insert();
  EXPECT_EQ(QueryCount("TBLdoclien", "1=1"), 4);

  PAR_B.PutItem("OUVRIR_FIC", false);
  EXPECT_EQ(panel->LinkMenuText(), "");
  PAR_B.PutItem("OUVRIR_FIC", true);
  EXPECT_EQ(panel->LinkMenuText(), "950=Ouvrir;");
  Exec("UPDATE TBLdocument SET DOC_MEMO='' WHERE DOC_ID=6");
  links->CheckAllReceived();
  links->Go(1);
  EXPECT_THROW(panel->LinkMenuClick(950), EAbort);  // montage.dwg has no content
  // Enter opens the document only with OUVRIR_FIC on.
  Word key = VK_RETURN;
  EXPECT_THROW(panel->DBR1->OnKeyDown(panel->DBR1, key, TShiftState()), EAbort);
  PAR_B.PutItem("OUVRIR_FIC", false);
  key = VK_RETURN;
  const size_t boxes = Boxes.size();
  panel->DBR1->OnKeyDown(panel->DBR1, key, TShiftState());
  EXPECT_EQ(Boxes.size(), boxes);
  EXPECT_THROW(AttachDocLinks(container, articles, "ART_ID", "A'R"), EConvertError);
  delete host;
}

}  // namespace
