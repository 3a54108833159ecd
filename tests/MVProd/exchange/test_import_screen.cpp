// The nomenclature import screen worked offscreen: its registration,
// caption and identifier, the log list built in the result panel, the
// separator that IMPORT_TAB does not change here, the writing cycle, an
// import run from its button, and the buttons held disabled while an
// import runs. Its picture goes to TAV_SHEET_DIR when set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <tuple>

#include "MVProd/exchange/MvImportScreens.h"
#include "MVProd/exchange/UFRMchoixrep.h"
#include "MVProd/exchange/UFRMimpgam.h"
#include "MVProd/exchange/UFRMimpnom.h"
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

namespace {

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

}  // namespace
