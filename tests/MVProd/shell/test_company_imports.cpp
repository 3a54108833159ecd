// The one-off imports of the companies screen's utilities, clicked as a
// user would on the project's schema: the fixture files of work centres,
// manufacturing rules and routing headers read on the workstation (quoted
// fields, "," decimals, blank lines), the rows written with the session's
// stamps, a bad file or a row the server refuses leaving the old rows, the
// pictures stored as article blobs, and all of it for administrators only.
#include <gtest/gtest.h>

#include <fstream>

#include "AdminScreens.h"
#include "MVProd/shell/MvCompanyTools.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMsociete.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/gui/Graphics.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUtypresgam();
TKwRtEnuItem* ENUetattetgam();
TKwRtEnuItem* ENUtyparticle();

namespace {

std::string Data(const std::string& Name) { return tavtest::TestDataDir() + "/shell/" + Name; }

std::string Num(int64_t Value) { return std::to_string(Value); }

class ShellCompanyImports : public mvtest::AdminScreensTest {
protected:
  void SetUp() override {
    mvtest::AdminScreensTest::SetUp();
    PAR_S.PutItem("USER_CODE", "JD");
    PAR_S.PutItem("GP_SOCID", "1");
    PAR_S.PutItem("GP_SITID", "1");
    PAR_B.PutItem("USER_ADMIN", true);
    PAR_B.PutItem("DEBUG", true);
    SavedFile = CompanyImportFileHook;
    SavedFolder = CompanyImageFolderHook;
    CompanyImportFileHook = [this](const std::string& Filter) {
      Filters.push_back(Filter);
      return File;
    };
    CompanyImageFolderHook = [this] { return File; };
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_LINK, SOC_ADJ_ID) VALUES (1, 'SIEGE', 1, 1)");
    f = dynamic_cast<TFRMsociete*>(OpenForm("FRMsociete", ""));
    ASSERT_TRUE(f);
  }
  void TearDown() override {
    CompanyImportFileHook = SavedFile;
    CompanyImageFolderHook = SavedFolder;
    PAR_B.PutItem("USER_ADMIN", false);
    PAR_B.PutItem("DEBUG", false);
    mvtest::AdminScreensTest::TearDown();
  }
  void Click(const char* Name) { dynamic_cast<TKwButton*>(f->FindComponent(Name))->SendClick(); }
  std::string Rows(TSqlFragment Sql) { return QueryList(Sql, {}); }

  TFRMsociete* f = nullptr;
  std::string File;
  std::vector<std::string> Filters;
  std::function<std::string(const std::string&)> SavedFile;
  std::function<std::string()> SavedFolder;
};

TEST_F(ShellCompanyImports, WorkCentresReplaceTheOldOnesWithTheirFamiliesAndRates) {
  Exec("INSERT INTO TBLposte (PST_CODE, PST_DESI) VALUES ('ANCIEN', 'Ancien poste')");
  File = Data("postes.txt");
  Click("BTNimppst");
  ASSERT_EQ(Boxes.size(), 2u);
  EXPECT_EQ(Boxes[0], "ATTENTION: remplacer tous les postes par le contenu de " + File + " ?");
  EXPECT_EQ(Boxes[1], "Importation des postes 3 lignes");
  const std::string mac = Num(ENUtypresgam()->GetIntVal("MAC")), mod = Num(ENUtypresgam()->GetIntVal("MOD"));
  EXPECT_EQ(Rows("SELECT CONCAT_WS('|', PST_CODE, PST_DESI, FTH_CODE, FTH_DESI, PST_TYPRES, PST_HGR_ID, PST_PSTREGR, "
                 "PST_SOC_ID, PST_SIT_ID, LEFT(PST_USERSTAMP, 2)) FROM TBLposte JOIN TBLfamtaux ON FTH_ID=PST_FTH_ID "
                 "ORDER BY PST_ID"),
            "P10|Tour CN|P10|Taux poste P10|" + mac + "|1|2|1|1|JD,P20|Montage; manuel \"A\"|P20|Taux poste P20|" +
                mod + "|1|2|1|1|JD,P30|Soudure|P30|Taux poste P30|" + mac + "|1|2|1|1|JD");
  EXPECT_EQ(Rows("SELECT CONCAT_WS('|', FTH_CODE, THO_TXREGL, THO_TXPROD) FROM TBLtauxhor JOIN TBLfamtaux ON "
                 "FTH_ID=THO_FTH_ID ORDER BY THO_ID"),
            "P10|12.5|40.25,P20|8|30,P30|0|0");
  EXPECT_EQ(QueryCount("TBLtauxhor", "THO_DATDEB IS NULL OR THO_DATDEB=''"), 0);

  // A rate that is no number: nothing changes, the line is named.
  tavtest::TempDir dir;
  File = dir.File("postes.txt");
  std::ofstream(File) << "P40;Presse;MAC;;;12;abc\r\n";
  EXPECT_THROW(Click("BTNimppst"), EAbort);
  EXPECT_EQ(Boxes.back(), "Valeur numérique invalide ligne 1 : abc");
  // A code longer than its column is refused by the server after the delete
  // of the batch: the transaction keeps the old work centres.
  std::ofstream(File, std::ios::trunc) << "P40;Presse;MAC;;;12;1\r\n"
                                          "CODE-BIEN-TROP-LONG-POUR-LA-COLONNE;X;MAC;;;1;1\r\n";
  EXPECT_ANY_THROW(Click("BTNimppst"));
  EXPECT_EQ(Rows("SELECT PST_CODE FROM TBLposte ORDER BY PST_ID"), "P10,P20,P30");
  EXPECT_EQ(QueryCount("TBLfamtaux", "1=1"), 3);
}

TEST_F(ShellCompanyImports, RulesSkipTheHeadingAndMakeTheirArticlesManufactured) {
  Exec("INSERT INTO TBLregfab (RFA_CODE) VALUES ('ANCIENNE')");
  Exec("INSERT INTO TBLlocalisat (LOC_ID, LOC_CODE) VALUES (4, 'QUAI'), (9, 'COFFRE')");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE) VALUES (1, 'V-M8X40', 1), (2, 'AUTRE', 1)");
  File = Data("regfab.csv");
  Click("BTNimprfa");
  EXPECT_EQ(Boxes.back(), "Importation regle de fabrication 2 lignes");
  EXPECT_EQ(Rows("SELECT CONCAT_WS('|', RFA_CODE, RFA_DESI, RFA_DELFAB, RFA_LOC_ID, RFA_PERIOD, RFA_QTECO, "
                 "RFA_SOC_ID) FROM TBLregfab ORDER BY RFA_ID"),
            "V-M8X40|Gamme vis|5|9|7|100|1,INCONNU|Gamme libre|0|9|7|2.5|1");
  const std::string rule = Rows("SELECT RFA_ID FROM TBLregfab WHERE RFA_CODE='V-M8X40'");
  EXPECT_EQ(Rows("SELECT CONCAT_WS('|', ART_CODE, COALESCE(ART_RFA_ID, 0), ART_TYPE) FROM TBLarticle ORDER BY ART_ID"),
            "V-M8X40|" + rule + "|" + Num(ENUtyparticle()->GetIntVal("FAB")) + ",AUTRE|0|1");
}

TEST_F(ShellCompanyImports, RoutingHeadersAreAddedOnTheirArticleOrTheirCode) {
  Exec("INSERT INTO TBLtetgamme (GAT_DESI) VALUES ('Existante')");
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (7, 'V-M8X40')");
  File = Data("tetgamme.txt");
  Click("BTNnbsociete");
  EXPECT_EQ(Boxes.back(), "Importation Entete de Gamme 2 lignes");
  const std::string active = Num(ENUetattetgam()->GetIntVal("A"));
  EXPECT_EQ(Rows("SELECT CONCAT_WS('|', COALESCE(GAT_ART_ID, '-'), COALESCE(GAT_GENE, '-'), GAT_DESI, GAT_QTECO, "
                 "GAT_ETAT, GAT_INDICE) FROM TBLtetgamme ORDER BY GAT_ID"),
            "0||Existante|0|0|0,7||Gamme vis M8|50|" + active + "|2,0|GENERIQUE|Gamme sans article|0|" + active +
                "|0");
  // Cancelled file dialog: nothing asked, nothing added.
  File.clear();
  Boxes.clear();
  Click("BTNnbsociete");
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(QueryCount("TBLtetgamme", "1=1"), 3);
}

TEST_F(ShellCompanyImports, PicturesAreStoredAsTheirArticlesImage) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (1, 'VIS01'), (2, 'RON01'), (3, 'AUTRE')");
  File = Data("images");
  Click("BTNimpimage");
  EXPECT_EQ(Boxes.front(), "Importation des images rep : " + File + "\nContinuer ?");
  EXPECT_EQ(Boxes.back(), "2 images importées");
  auto image = [](int64_t Id) {
    TKwCustomQuery q(nullptr);
    EXPECT_EQ(q.OpenQuery("SELECT ART_ID, ART_IMAGE FROM TBLarticle WHERE ART_ID=" + SqlNumber(Id)), 0);
    return BlobContent(q, "ART_IMAGE");
  };
  // Each stored picture reads back as the file's: 2 x 2 pixels of its colour.
  auto pixel = [&image](int64_t Id) {
    TStringStream s(image(Id));
    TPicture p;
    p.LoadFromStream(s);
    EXPECT_EQ(p.Width(), 2);
    EXPECT_EQ(p.Height(), 2);
    return p.Bitmap().Canvas().Pixel(1, 1);
  };
  EXPECT_EQ(pixel(1), TColor(0x0000FF));  // red, as 0x00BBGGRR
  EXPECT_EQ(pixel(2), TColor(0xFF0000));
  EXPECT_EQ(image(3), "");

  // A ".bmp" that is no picture stops the import before anything changes.
  tavtest::TempDir dir;
  ASSERT_TRUE(CopyFile(Data("images/ron01.bmp"), dir.File("aaaaa.bmp"), false));
  std::ofstream(dir.File("autre.bmp")) << "pas une image";
  Exec("UPDATE TBLarticle SET ART_CODE='AAAAA' WHERE ART_ID=3");
  File = dir.Path();
  EXPECT_THROW(Click("BTNimpimage"), EAbort);
  EXPECT_EQ(Boxes.back(), "Image illisible : autre.bmp");
  EXPECT_EQ(image(3), "");
}

TEST_F(ShellCompanyImports, OnlyAnAdministratorImports) {
  PAR_B.PutItem("USER_ADMIN", false);
  File = Data("tetgamme.txt");
  for (const char* tool : {"BTNimppst", "BTNimprfa", "BTNnbsociete", "BTNimpimage"}) {
    Boxes.clear();
    Click(tool);
    EXPECT_EQ(Boxes, std::vector<std::string>{"Outil réservé aux administrateurs"}) << tool;
  }
  EXPECT_TRUE(Filters.empty());
  EXPECT_EQ(QueryCount("TBLtetgamme", "1=1"), 0);
  // The routine checks it too, whoever calls it.
  EXPECT_THROW(ImportRoutingHeaders(File), EAbort);
  EXPECT_EQ(QueryCount("TBLtetgamme", "1=1"), 0);
}

}  // namespace
