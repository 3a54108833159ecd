// The master production schedule's period dates and its text import on the
// project's schema: the period table with the schedule days, a faulty line
// among many reported with its number and nothing imported, a clean file
// replacing the schedule's lines, the format error of a tab file read with
// ";", and the loose quantities.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/planning/MvPdpImport.h"
#include "MVProd/planning/UFRMpdptet.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUtypcde();

namespace {

using Lines = std::vector<std::string>;

TEST(PdpPeriods, PeriodsTurnIntoNeedDatesByTheScheduleDays) {
  const struct {
    const char* Setting;
    const char* Period;
    TDateTime Date;
  } cases[] = {
      {"", "S2401", EncodeDate(2024, 1, 1)},          // Monday of ISO week 1
      {"", "M2402", EncodeDate(2024, 2, 15)},
      {"", "M2406", EncodeDate(2024, 6, 14)},         // 15 June 2024 is a Saturday
      {"M=31", "M2404", EncodeDate(2024, 4, 30)},
      {"M=28", "M2402", EncodeDate(2024, 2, 29)},
      {"M=28", "M2403", EncodeDate(2024, 3, 28)},
      {"S=9,M=15", "S2415", EncodeDate(2024, 4, 8)},  // outside 1..7: Monday
      {"S=5", "S2415", EncodeDate(2024, 4, 12)},
      {"S=5", "M2402", EncodeDate(2024, 2, 1)},       // M missing: the first
      {"", "J20240315", EncodeDate(2024, 3, 15)},
      {"", "J2024031", 0},
      {"", "J20241315", 0},
      {"", "M2413", 0},
      {"", "S2460", 0},
      {"", "X2401", 0},
      {"", "", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PdpPeriodToDate(c.Period, PdpDays(c.Setting)), c.Date) << c.Setting << " " << c.Period;
  EXPECT_EQ(PdpDays("").WeekDay, 1);
  EXPECT_EQ(PdpDays("").MonthDay, 15);
}

class PdpImport : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    Pdp = Row("INSERT INTO TBLtetcomde (CDT_CODE) VALUES (%s)", {"PDP1"});
    Article("VELO");
    Article("ROUE");
    PAR_I.PutItem("CBN_PDP", 77);
  }
  bool Import(const std::string& Text, char Sep = ';') {
    const std::string path = Dir.File("pdp.txt");
    std::ofstream(path, std::ios::binary) << Text;
    Log.clear();
    return ImportPdp(Pdp, path, Sep, PdpDays(""), [this](const std::string& L) { Log.push_back(L); });
  }
  Lines Column(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    Lines out;
    for (const auto& row : Sel(SqlFormat(Fmt, Args, SessionEngine).Str())) out.push_back(row.at(0));
    return out;
  }
  Lines Schedule() {
    return Column(
        "SELECT CONCAT(ART_CODE, ' ', CDL_CODERESS, ' ', CDL_DATNEG, ' ', CDL_QTCOM, ' ', CDL_SCM_ID, ' ', CDL_CODE) "
        "FROM TBLligcomde INNER JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_CDT_ID=%d ORDER BY CDL_ID",
        {Pdp});
  }
  tavtest::TempDir Dir;
  Lines Log;
  int64_t Pdp = 0;
};

TEST_F(PdpImport, ACleanFileReplacesTheLinesAndLooseQuantitiesRead) {
  Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_QTCOM) VALUES (%d, 1, 9)", {Pdp});
  ASSERT_TRUE(Import("VELO;S2401;1 250,5\r\n\r\n ROUE ; M2406 ; 1250.5 ;extra\r\n"));
  EXPECT_EQ(Log, Lines({"Separateur ; Périodes semaine jour 1, mois 15", "*** Tests et vérifications ***",
                        "Importation lignes de PDP   3 ligne(s)", "Importation terminée", "FIN"}));
  EXPECT_EQ(Schedule(), Lines({"VELO S2401 20240101 1250.5 77 PDP1", "ROUE M2406 20240614 1250.5 77 PDP1"}));
}

TEST_F(PdpImport, EveryFaultyLineIsReportedAndNothingIsImported) {
  ASSERT_TRUE(Import("VELO;S2401;1\n"));
  std::string text;
  for (int i = 1; i <= 100; ++i) text += (i == 57 ? "INCONNU" : "ROUE") + std::string(";M2402;2\n");
  text += "VELO;J2024031;1\nVELO;X2401;1\n";
  EXPECT_FALSE(Import(text));
  EXPECT_EQ(Log, Lines({"Separateur ; Périodes semaine jour 1, mois 15", "*** Tests et vérifications ***",
                        "Lig 57 : Article INCONNU non trouve",
                        "Lig 101 : La période (colonne 2) n'est pas correcte : J2024031",
                        "Lig 102 : La période (colonne 2) doit commencer par J,S ou M : X2401",
                        "*** Erreurs détectées ***", "FIN"}));
  EXPECT_EQ(Schedule(), Lines({"VELO S2401 20240101 1 77 PDP1"}));

  // A tab file read with ";": the format error on its first line.
  EXPECT_FALSE(Import("\nVELO\tS2401\t1\nROUE\tS2401\t1\n"));
  EXPECT_EQ(Log.at(2), "Lig 2 : Format de fichier incorrect, il doit contenir 3 colonnes : vérifiez le séparateur");
  EXPECT_EQ(Log.size(), 5u);
  ASSERT_TRUE(Import("VELO\tS2401\t3\n", '\t'));
  EXPECT_EQ(Schedule(), Lines({"VELO S2401 20240101 3 77 PDP1"}));

  Log.clear();
  EXPECT_FALSE(ImportPdp(Pdp, Dir.File("absent.txt"), ';', PdpDays(""), [this](const std::string& L) { Log.push_back(L); }));
  EXPECT_EQ(Log, Lines({"Separateur ; Périodes semaine jour 1, mois 15", "*** Tests et vérifications ***",
                        "Fichier introuvable " + Dir.File("absent.txt"), "FIN"}));
}

TEST_F(PdpImport, TheScheduleScreenKeepsItsKindImportsIntoTheTraceAndDeletesLinesWithTheirSchedule) {
  const int64_t pdp = ENUtypcde()->GetIntVal("PDP");
  Sql("UPDATE TBLtetcomde SET CDT_TYPCDE=%d WHERE CDT_ID=%d", {pdp, Pdp});
  Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE) VALUES (%s, %d)", {"CV1", ENUtypcde()->GetIntVal("CV")});
  Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE) VALUES (%s, %d)", {"PREV2", pdp});
  std::unique_ptr<TForm> form(OpenForm("FRMpdptet", "", ';'));
  auto* f = dynamic_cast<TFRMpdptet*>(form.get());
  ASSERT_TRUE(f);
  if (Application) Application->ProcessMessages();
  EXPECT_EQ(f->Caption(), "Plan de production");
  ASSERT_EQ(f->TBLtetcomde->GetReccount(), 2);
  // The quick search narrows the list as the text is typed.
  f->EDIfltdyn->SetText("PDP1");
  ASSERT_EQ(f->TBLtetcomde->GetReccount(), 1);
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_CODE")->GetAsString(), "PDP1");
  EXPECT_EQ(f->BTNimppdp->Caption(), "Import");

  const std::string path = Dir.File("pdp.txt");
  std::ofstream(path, std::ios::binary) << "VELO;S2401;12\nROUE;M2406;4\n";
  EXPECT_TRUE(f->ImportPdp(Pdp, path, ';'));
  ASSERT_TRUE(f->Trace());
  EXPECT_EQ(f->Trace()->Caption(), "Importation PDP");
  auto* memo = dynamic_cast<TControl*>(f->Trace()->FindComponent("Memo"));
  ASSERT_TRUE(memo);
  EXPECT_EQ(memo->Text().rfind("FIN", 0), 0u) << "the newest line on top";
  EXPECT_NE(memo->Text().find("Importation terminée"), std::string::npos);
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 2);
  EXPECT_EQ(f->TBLligcomde->Field("CDL_ART_CODE")->GetAsString(), "ROUE") << "ordered by article";

  f->SetBounds(40, 40, 760, 480);
  auto* pages = dynamic_cast<TKwPageControl*>(f->FindComponent("PGC1"));
  ASSERT_TRUE(pages);
  pages->SetActivePage(dynamic_cast<TKwTabSheet*>(f->FindComponent("TABlignes")));
  f->Show();
  if (Application) Application->ProcessMessages();
  TBitmap shot;
  PaintTo(f, shot);
  const char* dir = std::getenv("TAV_SHEET_DIR");
  shot.SaveToFileAs((dir && *dir ? std::string(dir) : Dir.Path()) + "/mrp-master-schedule.png");

  // A new schedule is of the PDP kind; deleting one deletes its lines.
  f->TBLtetcomde->Insert();
  EXPECT_EQ(f->TBLtetcomde->Field("CDT_TYPCDE")->GetAsInt64(), pdp);
  f->TBLtetcomde->Cancel();
  f->TBLtetcomde->Delete();
  EXPECT_EQ(Cells("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDT_ID=%d", {Pdp}).at(0), "0");
}

}  // namespace
