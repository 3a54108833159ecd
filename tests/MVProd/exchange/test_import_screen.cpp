// The nomenclature import screen worked offscreen: its registration,
// caption and identifier, the log list built in the result panel, the
// separator that IMPORT_TAB does not change here, the writing cycle, an
// import run from its button, and the buttons held disabled while an
// import runs; the routing, costing, OF and time screens run from their
// buttons. Pictures go to TAV_SHEET_DIR when set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <tuple>

#include "MVProd/exchange/MvImportScreens.h"
#include "MVProd/exchange/UFRMImprublist.h"
#include "MVProd/exchange/UFRMImprubtab.h"
#include "MVProd/exchange/UFRMchoixrep.h"
#include "MVProd/exchange/UFRMimpgam.h"
#include "MVProd/exchange/UFRMimpnom.h"
#include "MVProd/exchange/UFRMimpof.h"
#include "MVProd/exchange/UFRMimptps.h"
#include "MVProd/shell/MvShellServices.h"
#include "PartnerTest.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Files.h"

namespace {

std::vector<std::string> Items(TKwListBox* List) {
  std::vector<std::string> lines;
  for (int i = 0; i < List->Items()->Count(); ++i) lines.push_back(List->Items()->Get(i));
  return lines;
}

void Picture(TForm* Screen, int Height, const std::string& Name) {
  Screen->SetBounds(40, 40, 550, Height);
  Screen->Show();
  if (Application) Application->ProcessMessages();
  TBitmap shot;
  PaintTo(Screen, shot);
  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : tmp.Path()) + "/" + Name);
}

class ImportScreen : public mvtest::PartnerTest {
 protected:
  void TearDown() override {
    delete f;
    PAR_B.PutItem("IMPORT_TAB", false);
    PAR_I.PutItem("CYC_FREE", 0);
    PartnerTest::TearDown();
  }
  void Open() {
    f = dynamic_cast<TFRMimpnom*>(OpenForm("FRMimpnom", ""));
    ASSERT_TRUE(f);
    if (Application) Application->ProcessMessages();
  }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    for (int i = 0; i < f->ListLog->Items()->Count(); ++i) lines.push_back(f->ListLog->Items()->Get(i));
    return lines;
  }
  TFRMimpnom* f = nullptr;
};

TEST_F(ImportScreen, TheNomenclatureScreenBuildsItsLogAndImportsFromItsButton) {
  PAR_B.PutItem("IMPORT_TAB", true);
  PAR_I.PutItem("CYC_FREE", 0);
  Open();
  EXPECT_EQ(f->Caption(), "Importation des nomenclatures");
  EXPECT_EQ(f->FParentDicoName, "FrmD4DDA");
  ASSERT_TRUE(f->ListLog);
  EXPECT_EQ(f->ListLog->Name(), "ListLog");
  EXPECT_EQ(f->ListLog->Parent(), f->PANlog);
  EXPECT_TRUE(f->CHKpv->Checked());
  EXPECT_FALSE(f->CHKtab->Checked());
  EXPECT_EQ(f->Cycle, 5000);

  Article("VELO");
  const std::string path = Exchange.File("not.txt");
  std::ofstream(path, std::ios::binary) << "Article;Indice\r\nVELO;1;Vélo;1;\r\n";
  f->EDIficnot->SetText(path);
  f->CHKnottitre->SetChecked(true);
  f->BTNvalnot->Click();
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front(), "Séparateur ;");
  EXPECT_EQ(Log().back(), "Importation terminée");
  EXPECT_EQ(f->ListLog->ItemIndex(), f->ListLog->Items()->Count() - 1);
  EXPECT_TRUE(f->BTNvalnot->Enabled());
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLtetnomenc", {}).at(0), "1");

  f->SetBounds(40, 40, 550, 500);
  if (Application) Application->ProcessMessages();
  TBitmap shot;
  PaintTo(f, shot);
  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : tmp.Path()) + "/exchange-import-nomenclatures.png");
}

TEST_F(ImportScreen, TheCycleComesFromItsParameterAndASecondImportWaitsForTheFirst) {
  PAR_I.PutItem("CYC_FREE", 7);
  Open();
  EXPECT_EQ(f->Cycle, 7);

  // While an import runs the buttons are disabled and a click starts
  // nothing; a second guard is refused.
  {
    TImportGuard first(f->Running, {f->BTNvalnot, f->BTNvalnol});
    EXPECT_TRUE(first);
    EXPECT_FALSE(f->BTNvalnot->Enabled());
    EXPECT_FALSE(f->BTNvalnol->Enabled());
    f->EDIficnol->SetText(Exchange.File("absent.txt"));
    f->BTNvalnolClick(nullptr);
    EXPECT_TRUE(Log().empty());
    TImportGuard second(f->Running, {f->BTNvalnot});
    EXPECT_FALSE(second);
  }
  EXPECT_FALSE(f->Running);
  EXPECT_TRUE(f->BTNvalnot->Enabled());
  EXPECT_TRUE(f->BTNvalnol->Enabled());
  f->BTNvalnolClick(nullptr);
  EXPECT_EQ(Log(), std::vector<std::string>{"Fichier introuvable " + Exchange.File("absent.txt")});
}

TEST_F(ImportScreen, TheFileChooserTakesItsTextsFromItsKind) {
  for (const auto& [kind, title, button, caption] :
       {std::tuple{"Import", "Importation", "Importer", "Fichier d'importation"},
        std::tuple{"Export", "Exportation", "Exporter", "Fichier d'exportation"},
        std::tuple{"import", "Exportation", "Exporter", "Fichier d'exportation"}}) {
    std::unique_ptr<TForm> c(OpenForm("FRMchoixrep", std::string("sTyp=") + kind));
    auto* chooser = dynamic_cast<TFRMchoixrep*>(c.get());
    ASSERT_TRUE(chooser);
    if (Application) Application->ProcessMessages();
    EXPECT_EQ(chooser->PANrep->Title(), title);
    EXPECT_EQ(chooser->BTNvalid->Caption(), button);
    EXPECT_EQ(chooser->Caption(), caption);
    EXPECT_EQ(chooser->FParentDicoName, "Frm126F3");
  }
}

TEST_F(ImportScreen, TheLineChooserOpensOnTabulationWithImportTab) {
  for (const bool tab : {false, true}) {
    PAR_B.PutItem("IMPORT_TAB", tab);
    std::unique_ptr<TForm> c(OpenForm("FRMimplig", ""));
    auto* chooser = dynamic_cast<TFRMimplig*>(c.get());
    ASSERT_TRUE(chooser);
    if (Application) Application->ProcessMessages();
    EXPECT_EQ(chooser->CHKtab->Checked(), tab);
    EXPECT_EQ(chooser->CHKpv->Checked(), !tab);
    EXPECT_EQ(chooser->FParentDicoName, "Frm38B16");
    EXPECT_EQ(chooser->Caption(), "Importation ligne(s)");
  }
}

TEST_F(ImportScreen, TheRoutingScreenOpensOnTabulationWithImportTabAndImportsItsHeaders) {
  PAR_B.PutItem("IMPORT_TAB", true);
  std::unique_ptr<TForm> g(OpenForm("FRMimpgam", ""));
  auto* screen = dynamic_cast<TFRMimpgam*>(g.get());
  ASSERT_TRUE(screen);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(screen->Caption(), "Importation des gammes");
  EXPECT_EQ(screen->FParentDicoName, "FrmF147C");
  EXPECT_TRUE(screen->CHKtab->Checked());
  EXPECT_FALSE(screen->CHKpv->Checked());
  EXPECT_EQ(screen->Cycle, 5000);

  Article("VELO");
  const std::string path = Exchange.File("gat.txt");
  std::ofstream(path, std::ios::binary) << "VELO\t1\tVélo\t1\n";
  screen->EDIficgat->SetText(path);
  screen->BTNimpgat->Click();
  screen->BTNimpgat->Click();  // the second run clears the first's report
  std::vector<std::string> log;
  for (int i = 0; i < screen->ListLog->Items()->Count(); ++i) log.push_back(screen->ListLog->Items()->Get(i));
  EXPECT_EQ(log, std::vector<std::string>({"Separateur \t", "*** Tests et vérifications ***",
                                            " * Vérification données *", "Gamme VELO indice 1 existante"}));

  screen->SetBounds(40, 40, 550, 500);
  screen->Show();
  if (Application) Application->ProcessMessages();
  TBitmap shot;
  PaintTo(screen, shot);
  tavtest::TempDir tmp;
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : tmp.Path()) + "/exchange-import-routings.png");
}

TEST_F(ImportScreen, TheRoutingLineButtonImportsWithReplacement) {
  const int64_t art = Article("VELO");
  const int64_t gat = Row("INSERT INTO TBLtetgamme (GAT_ART_ID, GAT_INDICE, GAT_QTECO) VALUES (%d, 1, 1)", {art});
  Row("INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_NUMOP) VALUES (%d, 50)", {gat});
  std::unique_ptr<TForm> g(OpenForm("FRMimpgam", ""));
  auto* screen = dynamic_cast<TFRMimpgam*>(g.get());
  ASSERT_TRUE(screen);
  if (Application) Application->ProcessMessages();
  EXPECT_TRUE(screen->BTNimpgal->Enabled());
  EXPECT_FALSE(screen->CHKdelete->Checked());
  const std::string path = Exchange.File("gal.txt");
  std::ofstream(path, std::ios::binary) << "Titre\nVELO;1;;1;P;;Découpe;I;;1;90;MIN;;0;HC;0;0;0;;;\n";
  screen->EDIficgal->SetText(path);
  screen->CHKgaltitre->SetChecked(true);
  screen->CHKdelete->SetChecked(true);
  screen->BTNimpgal->Click();
  const std::vector<std::string> log = Items(screen->ListLog);
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Lig 1 : Separateur ;");
  EXPECT_EQ(log.back(), "Lig 3 : Importation terminée");
  EXPECT_EQ(Cells("SELECT COUNT(*), MIN(GAL_NUMOP) FROM TBLliggamme WHERE GAL_GAT_ID=%d", {gat}),
            std::vector<std::string>({"1", "10"}));
  Picture(screen, 500, "exchange-import-routing-lines.png");
}

TEST_F(ImportScreen, TheCostingScreensAppendTheirReportsRunAfterRun) {
  PAR_B.PutItem("IMPORT_TAB", true);
  const std::string path = Exchange.File("tab.txt");
  std::ofstream(path, std::ios::binary) << "Tarifs\nDIAM\nEPAIS;1;2\n10;1.5;2.5\n";
  std::unique_ptr<TForm> t(OpenForm("FRMImprubtab", ""));
  auto* table = dynamic_cast<TFRMImprubtab*>(t.get());
  ASSERT_TRUE(table);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(table->Caption(), "Importation tableau");
  EXPECT_EQ(table->FParentDicoName, "FrmB23BD");
  EXPECT_EQ(table->ListLog->Parent(), table->PANlog);
  EXPECT_TRUE(table->CHKpv->Checked());
  table->EDIfic->SetText(path);
  table->BTNimporttableau->Click();
  const size_t first = Items(table->ListLog).size();
  table->BTNimporttableau->Click();
  const std::vector<std::string> log = Items(table->ListLog);
  // The second run creates no heading value again.
  ASSERT_EQ(log.size(), 2 * first - 2);
  EXPECT_EQ(log.at(first), "Speparateur ;");
  EXPECT_EQ(log.at(first - 2).rfind("INSERTION RTL", 0), 0u);
  EXPECT_EQ(log.at(log.size() - 2).rfind("MAJ  RTL", 0), 0u);
  Picture(table, 500, "exchange-import-costing-table.png");

  std::unique_ptr<TForm> l(OpenForm("FRMImprublist", ""));
  auto* list = dynamic_cast<TFRMImprublist*>(l.get());
  ASSERT_TRUE(list);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(list->Caption(), "Importation Liste");
  EXPECT_EQ(list->FParentDicoName, "Frm33204");
  EXPECT_TRUE(list->CHKpv->Checked());
  std::ofstream(path, std::ios::binary) << "Remises\nCLASSE;A;B\n1;2\n";
  list->EDIfic->SetText(path);
  list->BTNimportliste->Click();
  EXPECT_EQ(Items(list->ListLog).back(), "Importation terminée");
}

TEST_F(ImportScreen, TheOFScreenShowsOnlyItsLastRunsReport) {
  PAR_B.PutItem("IMPORT_TAB", true);
  std::unique_ptr<TForm> o(OpenForm("FRMimpof", ""));
  auto* screen = dynamic_cast<TFRMimpof*>(o.get());
  ASSERT_TRUE(screen);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(screen->Caption(), "Importation des OF");
  EXPECT_EQ(screen->FParentDicoName, "Frm0791A");
  EXPECT_EQ(screen->ListLog->Parent(), screen->PANlog);
  EXPECT_TRUE(screen->CHKtab->Checked());
  screen->CHKpv->SetChecked(true);
  const std::string path = Exchange.File("of.txt");
  screen->EDIficof->SetText(path);
  std::vector<std::string> runs[2];
  for (auto& run : runs) {
    // The import deletes a file that held an OF.
    std::ofstream(path, std::ios::binary) << "E;INCONNU;1;01/03/2027\r\n";
    screen->BTNimport->Click();
    run = Items(screen->ListLog);
  }
  ASSERT_FALSE(runs[1].empty());
  EXPECT_EQ(runs[1], runs[0]);
  EXPECT_EQ(runs[1].back(), "*** Fin d'importation ***");
  EXPECT_EQ(screen->ListLog->ItemIndex(), static_cast<int>(runs[1].size()) - 1);
  Picture(screen, 350, "exchange-import-of.png");
}

TEST_F(ImportScreen, TheTimeScreenRunsTheTimeImportAndKeepsEveryReport) {
  PAR_B.PutItem("IMPORT_TAB", true);
  std::unique_ptr<TForm> p(OpenForm("FRMimptps", ""));
  auto* screen = dynamic_cast<TFRMimptps*>(p.get());
  ASSERT_TRUE(screen);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(screen->Caption(), "Import temps OF");
  EXPECT_EQ(screen->FParentDicoName, "FrmF6219");
  EXPECT_TRUE(screen->CHKpv->Checked());
  EXPECT_EQ(screen->Cycle, 0);
  // A missing file, then a file whose title line is skipped and whose one
  // line names an unknown operator: both reports stay in the log, the file
  // is left where it is and nothing is booked.
  const std::string path = Exchange.File("tps.txt");
  screen->EDIfic->SetText(path);
  screen->BTNvaltemps->Click();
  EXPECT_EQ(Items(screen->ListLog), (std::vector<std::string>{"Separateur ;", "Fichier introuvable " + path}));
  std::ofstream(path, std::ios::binary) << "Titre\n;;;;9999;;;;;CN01;a;b;1;0;1;0;\n";
  screen->CHKtitre->SetChecked(true);
  screen->BTNvaltemps->Click();
  const std::vector<std::string> log = Items(screen->ListLog);
  ASSERT_GE(log.size(), 4u);
  EXPECT_EQ(log[1], "Fichier introuvable " + path);
  EXPECT_NE(std::find(log.begin(), log.end(), " - Matricule \"9999\" inconnu. Ligne 1"), log.end());
  EXPECT_EQ(log.back(), "Importation non effectuée , vérifier les erreurs");
  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLresat", {}).at(0), "0");
  Picture(screen, 500, "exchange-import-times.png");
}

}  // namespace
