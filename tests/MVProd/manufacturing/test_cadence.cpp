// Cadence counts on the project's schema: count files read from a
// temporary import folder, each count attached to the operation running on
// its post, unassigned counts given to an operation afterwards.
#include <gtest/gtest.h>

#include <fstream>

#include "../business/BusinessTest.h"
#include "MVProd/manufacturing/MvCadence.h"
#include "MVProd/shell/MvParams.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"

namespace {

class Cadence : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    Post = Row("INSERT INTO TBLposte (PST_CODE, PST_DESI) VALUES ('PRESSE1', 'Presse')", {});
    Of = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID) VALUES ('OF7', %d)", {Scm("SOF_TET")});
    Op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_NBEMP) VALUES (%d, 'OF7', 10, 4)", {Of});
    Folder(Dir.Path());
  }
  // The import folder, the company parameter PST_REPCAD.
  void Folder(const std::string& Path) {
    Sql("DELETE FROM TBLparsoc WHERE PSO_CODE='PST_REPCAD'", {});
    Sql("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALACT, PSO_VALDEF) VALUES ('PST_REPCAD', 1, "
        "1, %s, %s)",
        {Path, Path});
  }
  void Write(const std::string& Name, const std::vector<std::string>& Lines) {
    std::ofstream out(Dir.File(Name), std::ios::binary);
    for (const std::string& l : Lines) out << l << "\r\n";
  }
  tavtest::Rows Counts() {
    return Sel("SELECT CAD_HORODAT, CAD_COMPTAGE, CAD_OFL_ID, CAD_CDL_IDOF, CAD_NBEMP FROM TBLcadence ORDER BY CAD_ID");
  }
  tavtest::TempDir Dir;
  int64_t Post = 0, Of = 0, Op = 0;
};

TEST_F(Cadence, CountFilesAreReadIntoTheRunningOperationAndArchived) {
  // A booking of the post still running from 08:00 on 4 March.
  Row("INSERT INTO TBLresat (ZAT_PST_ID, ZAT_SCM_ID, ZAT_OFL_ID, ZAT_DATHDEB, ZAT_ETAT) VALUES (%d, %d, %d, "
      "'04/03/2026 08:00:00', 'D')",
      {Post, Scm("ATE_FAB"), Op});
  Write("PRESSE1_260304_001.txt",
        {"2026-03-04 09:15:00\t12", "2026-03-03 17:00:00\t5", "2026-03-04 09:15:00\t3\tignoré", "2026-03-03 18:00:00\tx"});
  Write("INCONNU_260304_001.txt", {"2026-03-04 09:15:00\t7"});
  EXPECT_EQ(ImportCadenceFiles(), "");
  const std::string op = std::to_string(Op), of = std::to_string(Of);
  // Sorted lines; equal stamps give two rows; before the booking nothing ran.
  EXPECT_EQ(Counts(), (tavtest::Rows{{"03/03/2026 17:00:00", "5", "0", "0", "0"},
                                     {"03/03/2026 18:00:00", "0", "0", "0", "0"},
                                     {"04/03/2026 09:15:00", "12", op, of, "4"},
                                     {"04/03/2026 09:15:00", "3", op, of, "4"}}));
  EXPECT_FALSE(FileExists(Dir.File("PRESSE1_260304_001.txt")));
  EXPECT_TRUE(FileExists(Dir.File("Archive/PRESSE1_260304_001.old")));
  EXPECT_TRUE(FileExists(Dir.File("INCONNU_260304_001.txt")));  // unknown post: left in place
  // The evening of the 3rd given to the operation; a second time changes nothing.
  const TDateTime from = EncodeDateTime(2026, 3, 3, 0, 0, 0, 0), to = EncodeDateTime(2026, 3, 3, 23, 59, 59, 0);
  AssignCadenceToOperation(Post, Op, from, to);
  const tavtest::Rows assigned = Counts();
  EXPECT_EQ(assigned[0], (std::vector<std::string>{"03/03/2026 17:00:00", "5", op, of, "4"}));
  EXPECT_EQ(assigned[1], (std::vector<std::string>{"03/03/2026 18:00:00", "0", op, of, "4"}));
  const int64_t other = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_NBEMP) VALUES (%d, 'OF7', 20, 9)",
                            {Of});
  AssignCadenceToOperation(Post, other, from, to);
  EXPECT_EQ(Counts(), assigned);
}

TEST_F(Cadence, TheOperationOnAPostComesFromTheDaysEntryElseABooking) {
  const int64_t fab = Scm("ATE_FAB");
  const int64_t entryOp = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER) VALUES (%d, 'OF7', 30)", {Of});
  Row("INSERT INTO TBLsaisieof (OFA_PST_ID, OFA_SCM_ID, OFA_OFL_ID, OFA_DATCRE, OFA_TPEDIT) VALUES (%d, %d, %d, "
      "'20260305', '10:00-11:30')",
      {Post, fab, entryOp});
  Row("INSERT INTO TBLresat (ZAT_PST_ID, ZAT_SCM_ID, ZAT_OFL_ID, ZAT_DATHDEB, ZAT_DATHFIN, ZAT_ETAT) VALUES (%d, %d, "
      "%d, '05/03/2026 08:00:00', '05/03/2026 12:00:00', 'F')",
      {Post, fab, Op});
  const struct {
    int H, N;
    int64_t Expected;
  } cases[] = {{10, 0, entryOp}, {11, 30, entryOp}, {9, 0, Op}, {11, 45, Op}, {12, 30, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(FindOperationOnPostAt(Post, EncodeDateTime(2026, 3, 5, c.H, c.N, 0, 0)), c.Expected) << c.H << ":" << c.N;
  EXPECT_EQ(FindOperationOnPostAt(0, EncodeDateTime(2026, 3, 5, 10, 0, 0, 0)), 0);
}

TEST_F(Cadence, AMissingFolderOrABadStampStopsWithItsReason) {
  Folder(Dir.File("absent"));
  EXPECT_EQ(ImportCadenceFiles(), "Répertoire d'import " + Dir.File("absent") + " non trouvé");
  Folder(Dir.Path());
  Write("PRESSE1_260304_002.txt", {"2026-03-04 09:15:00\t1", "2026-13-04 09:15:00\t1"});
  EXPECT_THROW(ImportCadenceFiles(), EConvertError);
  EXPECT_EQ(Counts(), tavtest::Rows{});  // nothing of the file, which stays
  EXPECT_TRUE(FileExists(Dir.File("PRESSE1_260304_002.txt")));
}

TEST_F(Cadence, OperationsMovedToAPostInCyclesTakeItsCycleTime) {
  const int64_t tps = Row("INSERT INTO TBLposte (PST_CODE, PST_TYPCHG) VALUES ('TOUR', 1)", {});
  const int64_t cyc = Row("INSERT INTO TBLposte (PST_CODE, PST_TYPCHG, PST_CAPACYCLE, PST_TPSCYCLEHC) VALUES ('CYC4', "
                          "2, 4, 2)",
                          {});
  const int64_t open = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_PST_ID, OFL_QTCOM) VALUES (%d, "
                           "'OF7', 20, %d, 10)",
                           {Of, Post});
  const int64_t line = Row("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_TPINI, OFS_NOMBRE) VALUES (%d, %d, 3, 1)",
                           {open, Post});
  const int64_t closedOf = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID, CDL_ETATOF) VALUES ('OF8', %d, 16)",
                               {Scm("SOF_TET")});
  const int64_t closedOp = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_PST_ID) VALUES (%d, 'OF8', 10, "
                               "%d)",
                               {closedOf, Post});
  const std::string cond = "OFL_PST_ID=" + std::to_string(Post);
  // A post loaded in time: the post changes, the time stays.
  UpdateCycleTimes(cond, tps);
  EXPECT_EQ(Sel(Format("SELECT OFS_PST_ID, OFS_TPINI+0 FROM TBLligoftps WHERE OFS_ID=%d", {line})),
            (tavtest::Rows{{std::to_string(tps), "3"}}));
  EXPECT_EQ(Sel(Format("SELECT OFL_PST_ID FROM TBLligof WHERE OFL_ID=%d", {open})), (tavtest::Rows{{std::to_string(tps)}}));
  // In cycles, capacity 4 and cycle time 2: 0.5; a closed OF's operation stays.
  UpdateCycleTimes("OFL_PST_ID=" + std::to_string(tps), cyc);
  EXPECT_EQ(Sel(Format("SELECT OFS_PST_ID, OFS_TPINI+0 FROM TBLligoftps WHERE OFS_ID=%d", {line})),
            (tavtest::Rows{{std::to_string(cyc), "0.5"}}));
  EXPECT_EQ(Sel(Format("SELECT OFL_PST_ID FROM TBLligof WHERE OFL_ID=%d", {closedOp})),
            (tavtest::Rows{{std::to_string(Post)}}));
}

}  // namespace
