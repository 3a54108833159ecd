// The OF import from a text file, in a temporary folder: the report of the
// test pass against its expected lines, the piece files, the OFs made from
// the OK pieces, stale piece files, and a piece that fails on its way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MVProd/manufacturing/MvOFImport.h"
#include "ManufacturingTest.h"
#include "TestDb.h"

namespace {

using namespace mvtest;
namespace fs = std::filesystem;

class OFImport : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    Article("PF");
    Article("MP");
    Article("CO");
    Sql("INSERT INTO TBLposte (PST_CODE) VALUES ('P1')", {});
  }
  std::string Write(const std::string& Name, const std::string& Text) {
    std::ofstream(Dir.File(Name), std::ios::binary) << Text;
    return Dir.File(Name);
  }
  // The report with the folder written "<dir>".
  std::vector<std::string> Run(const std::string& File, const std::string& Sep = "\t") {
    std::vector<std::string> report;
    EXPECT_TRUE(ImportOFFile(File, Sep, [&](const std::string& Line) {
      std::string l = Line;
      for (size_t at; (at = l.find(Dir.Path())) != std::string::npos;) l.replace(at, Dir.Path().size(), "<dir>");
      report.push_back(l);
    }));
    return report;
  }
  std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(Dir.Path())) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> OfCodes() {
    return Lines(Format("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_SCM_ID=%d AND CDL_CDL_IDOF=CDL_ID AND "
                        "CDL_TYPAPPRO<>1024 ORDER BY CDL_ID",
                        {PAR_I["SOF_TET"]}));
  }
  tavtest::TempDir Dir;
};

TEST_F(OFImport, TheTestPassReportsEachFaultAndOnlyTheOkPiecesBecomeOfs) {
  TDecomposeRecorder decompose;
  const std::string file = Write("of.txt",
                                 "E\tPF\t10\t15/01/2027\t\t\t\t\t\tPremier\r\n"
                                 "CM\tMP\t2,5\t\tAUTOMATIQUE\tLCT\r\n"
                                 "CP\tCO\t1\r\n"
                                 "OP\t1\tP1\tDecoupe\r\n"
                                 "OP\t10\tP1\r\n"
                                 "OP\t20\tP1\r\n"
                                 "TP\t10\t\t\tPRO\t90\tMIN\r\n"
                                 "TP\t20\t\t2\t\t1.30\tHM\t\t\t\r\n"
                                 "E\tPF\t5\t20/01/2027\r\n"
                                 "CM\tXX\t1\t\tAU\r\n"
                                 "OP\t10\tP1\r\n"
                                 "OP\t10\tP1\r\n"
                                 "TP\t30\r\n"
                                 "E\tPF\t3\r\n"
                                 "E\tPF\t4\t\t\t\r\n"
                                 "E\tPF\t4\t31/02/2024\r\n"
                                 "E\tPF\t7\t01/02/2027 08:30\r\n");
  const std::vector<std::string> report = Run(file);
  const std::vector<std::string> codes = OfCodes();
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(report, (std::vector<std::string>{
                        "*** Tests et vérifications ***",
                        " Pièce 1",
                        " Pièce 2",
                        " Test OK Pièce 1",
                        "Composant XX inconnu",
                        "Déstockage AU inconnu",
                        "L'opération 10 n'est pas unique",
                        "L'opération 30 indiquée dans la ligne de temps n'existe pas",
                        " Pièce 3",
                        " Test KO Pièce 2",
                        "Les 4 premiers éléments de la ligne entête sont obligatoire (3 présents)",
                        " Pièce 4",
                        " Test KO Pièce 3",
                        "Les 4 premiers éléments de la ligne entête sont obligatoire (3 présents)",
                        " Pièce 5",
                        " Test KO Pièce 4",
                        "Le format du délai n'est pas correct (ligne entête) 31/02/2024",
                        " Pièce 6",
                        " Test KO Pièce 5",
                        " Test OK Pièce 6",
                        "*** Fin Tests ***",
                        " *** Import <dir>/of_1.OK ***",
                        "  Importation " + codes[0],
                        " *** Import <dir>/of_6.OK ***",
                        "  Importation " + codes[1],
                        "*** Fin d'importation ***",
                    }));
  // The KO pieces stay beside the deleted input file, as they stood in it.
  EXPECT_EQ(Files(), (std::vector<std::string>{"of_2.KO", "of_3.KO", "of_4.KO", "of_5.KO"}));
  std::ifstream ko(Dir.File("of_3.KO"));
  std::string line;
  std::getline(ko, line);
  EXPECT_EQ(line, "E\tPF\t3\r");
  // The first OF with its header, component, co-product, operations and times.
  const int64_t of = IntCell("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_CDL_IDOF=CDL_ID", {codes[0]});
  EXPECT_EQ(Lines(Format("SELECT CDL_QTCOM, CDL_DESI, CDL_ETATOF, CDL_CDL_IDPAR=CDL_ID, CDT_CODE=CDL_CODE FROM "
                         "TBLligcomde JOIN TBLtetcomde ON CDT_ID=CDL_CDT_ID WHERE CDL_ID=%d",
                         {of})),
            (std::vector<std::string>{"10|Premier|" + std::to_string(states::D) + "|1|1"}));
  EXPECT_EQ(Lines(Format("SELECT ART_CODE, CDL_QTCOM, CDL_CODE=%s FROM TBLligcomde JOIN TBLarticle ON "
                         "ART_ID=CDL_ART_ID WHERE CDL_CDL_IDOF=%d AND CDL_ID<>%d ORDER BY CDL_ID",
                         {"'" + codes[0] + "'", of, of})),
            (std::vector<std::string>{"MP|2.5|1", "CO|1|1"}));
  EXPECT_EQ(Lines(Format("SELECT OFL_OPER, OFL_RANG, OFL_QTCOM, OFL_DESI, OFL_TPPREV FROM TBLligof WHERE "
                         "OFL_CDL_IDOF=%d ORDER BY OFL_OPER",
                         {of})),
            (std::vector<std::string>{"1|1|10|Decoupe|0", "10|10|10||1.5", "20|20|10||1.5"}))
      << "90 MIN and 1.30 HM are 1.5 h";
  EXPECT_EQ(Lines(Format("SELECT OFL_OPER, OFS_TPPREV, OFS_TPINI, OFS_NOMBRE, CONCAT('r', OFS_RANG) FROM TBLligoftps JOIN "
                         "TBLligof ON OFL_ID=OFS_OFL_ID WHERE OFS_CDL_IDOF=%d ORDER BY OFL_OPER",
                         {of})),
            (std::vector<std::string>{"10|1.5|1.5|1|r999999", "20|1.5|1.5|2|r999999"}));
  // The header alone is decomposed from its nomenclature and routing.
  const int64_t alone =
      IntCell("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_CDL_IDOF=CDL_ID", {codes[1]});
  ASSERT_EQ(decompose.Calls.size(), 1u);
  EXPECT_EQ(decompose.Calls[0].substr(0, decompose.Calls[0].find(' ', 2)), "C " + std::to_string(alone));
}

TEST_F(OFImport, FilesWithoutAHeaderAnEmptyDueDateAndStalePieces) {
  // An empty field 4 with ";": the due date is required.
  Run(Write("a.txt", "E;PF;4;\r\n"), ";");
  EXPECT_EQ(Files(), (std::vector<std::string>{"a_1.KO"}));
  // No "E" line, or an empty file: piece 0 is KO and the input file stays.
  for (const char* text : {"CM;MP;1\r\n", ""}) {
    const std::string file = Write("b.txt", text);
    const std::vector<std::string> report = Run(file, ";");
    EXPECT_EQ(report.back(), "*** Fin d'importation ***");
    EXPECT_NE(std::find(report.begin(), report.end(), "Pas de ligne \"E\" trouvée"), report.end()) << text;
    EXPECT_NE(std::find(report.begin(), report.end(), " Test KO Pièce 0"), report.end()) << text;
    EXPECT_TRUE(fs::exists(file));
    fs::remove(Dir.File("b_0.KO"));
  }
  // A stale OK file that does not start with an "E" line is left alone;
  // one that does is tested again and imported.
  Write("archive_9.OK", "ATE;12;34\r\n");
  Write("old_2.OK", "E;PF;2;01/03/2027\r\nCM;MP;1\r\n");
  Write("bad_1.OK", "E;XX;2;01/03/2027\r\n");
  const std::vector<std::string> report = Run(Write("c.txt", "E;PF;1;01/03/2027\r\nCM;MP;1\r\n"), ";");
  EXPECT_EQ(OfCodes().size(), 2u);
  EXPECT_TRUE(fs::exists(Dir.File("archive_9.OK")));
  EXPECT_TRUE(fs::exists(Dir.File("bad_1.OK"))) << "refused again";
  EXPECT_FALSE(fs::exists(Dir.File("old_2.OK")));
  EXPECT_NE(std::find(report.begin(), report.end(), "Article XX inconnu"), report.end());
  // A missing file ends the call at once.
  EXPECT_EQ(Run(Dir.File("none.txt")),
            (std::vector<std::string>{"*** Tests et vérifications ***", "Fichier introuvable <dir>/none.txt"}));
}

TEST_F(OFImport, APieceThatFailsLeavesNoRowAndIsImportedOnceByTheNextRun) {
  TDecomposeRecorder decompose;
  auto recorded = OFDecomposeStep();
  bool fail = true;
  OFDecomposeStep() = [&](const std::string& Mode, int64_t Of, bool DoSelf, double QtOld, double QtNew, double DtOld,
                          double DtNew) {
    if (fail) throw ETavrixException("décomposition en échec");
    recorded(Mode, Of, DoSelf, QtOld, QtNew, DtOld, DtNew);
  };
  const std::string file = Write("of.txt", "E;PF;1;01/03/2027\r\nCM;MP;1\r\nE;PF;2;02/03/2027\r\n");
  EXPECT_ANY_THROW(Run(file, ";"));
  EXPECT_EQ(OfCodes().size(), 1u) << "the first piece only";
  EXPECT_EQ(Count("TBLligcomde", "CDL_QTCOM=2"), 0) << "no row of the failed piece";
  EXPECT_TRUE(fs::exists(Dir.File("of_2.OK")));
  fail = false;
  Run(Write("next.txt", "CM;MP;1\r\n"), ";");
  EXPECT_EQ(OfCodes().size(), 2u);
  EXPECT_EQ(Count("TBLligcomde", "CDL_QTCOM=2 AND CDL_CDL_IDOF=CDL_ID"), 1);
  EXPECT_FALSE(fs::exists(Dir.File("of_2.OK")));
  OFDecomposeStep() = recorded;
}

}  // namespace
