// The OF tasks of the shop floor on the business fixture: task rows of
// TBLtask handled with the dispatcher's row protocol, their results,
// refusals and suspension, and the lines they add, close or launch.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/manufacturing/MvOFShopTasks.h"
#include "MVProd/shell/MvTaskRunner.h"

namespace {

using namespace mvtest::states;

class OFTasks : public mvtest::ManufacturingTest {
 protected:
  // A task row of Code with TSK_PARAM Param; its id.
  int32_t Task(const std::string& Code, const std::string& Param) {
    Sql("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_SUSPENDED, TSK_RESULT1, TSK_MESSERR) "
        "VALUES ('DIFF', %s, %s, '20000101000000', '', '', '')",
        {Code, Param});
    return static_cast<int32_t>(IntCell("SELECT MAX(TSK_ID) FROM TBLtask", {}));
  }
  // TSK_RESULT1, TSK_MESSERR and TSK_SUSPENDED of the row.
  std::string Row(int32_t Id) {
    return Cell("SELECT CONCAT(TSK_RESULT1, '/', TSK_MESSERR, '/', TSK_SUSPENDED) FROM TBLtask WHERE TSK_ID=%d", {Id});
  }
  std::string Code(int64_t Line) { return Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {Line}); }
  mvtest::TListRecorder Recorder;
};

TEST_F(OFTasks, ARequirementIsAddedByArticleCodeOrIdAndRefusedWithoutArticleOrOF) {
  const int64_t comp = Article("BOBINE");
  const int64_t of = Of(Article("PF", {.Type = 2}));
  const std::string code = Code(of);
  struct TCase {
    std::string Param, Row;
  } cases[] = {
      {"CDL_CODE=" + code + "|ART_CODE=BOBINE|CDL_QTCOM=2,5",
       "CDL_CODE=" + code + " - Besoin de 2.5  BOBINE inséré//X"},
      // By ART_ID the result names no article code.
      {"CDL_ID=" + std::to_string(of) + "|ART_ID=" + std::to_string(comp) + "|CDL_QTCOM=1",
       "CDL_CODE= - Besoin de 1   inséré//X"},
      {"CDL_CODE=" + code + "|ART_CODE=INCONNU", "ERREUR/|Article inconnu/X"},
      {"CDL_CODE=NULLE-PART|ART_CODE=BOBINE", "ERREUR/|OF inconnu/X"},
      {"CDL_CODE=NULLE-PART\"' OR 1=1 --|ART_CODE=INCONNU", "ERREUR/|Article inconnu|OF inconnu/X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Param);
    const int32_t id = Task("OFIB", c.Param);
    TaskAddRequirement(id);
    EXPECT_EQ(Row(id), c.Row);
  }
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTCOM + 0, CDL_CDL_IDOF=%d FROM TBLligcomde WHERE CDL_SCM_ID=%d AND "
                            "CDL_ART_ID=%d ORDER BY CDL_ID",
                            {of, Scm("SOF_RES"), comp}, deMySql)
                      .Str()),
            (std::vector<std::string>{"2.5|1", "1|1"}));
}

TEST_F(OFTasks, ARequirementIsClosedAndAMissingOneIsRefused) {
  const int64_t comp = Article("BOBINE");
  Article("AUTRE");  // an article of which the OF has no requirement
  const int64_t of = Of(Article("PF"));
  const int64_t line = OfChild(of, "SOF_RES", 10, 10, 0, comp);
  const std::string code = Code(of);
  struct TCase {
    std::string Param, Row;
  } cases[] = {
      {"CDL_CODE=" + code + "|ART_CODE=AUTRE", "ERREUR/|Besoin inconnu/X"},
      {"CDL_CODE=NULLE-PART|ART_CODE=BOBINE", "ERREUR/|OF inconnu/X"},
      {"CDL_ID=" + std::to_string(of) + "|ART_CODE=BOBINE", "CDL_CODE=" + Code(line) + " - Besoin BOBINE soldé//X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Param);
    const int32_t id = Task("OFSB", c.Param);
    TaskCloseRequirement(id);
    EXPECT_EQ(Row(id), c.Row);
  }
  EXPECT_EQ(IntCell("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {line}), SOL);
}

TEST_F(OFTasks, AnOFIsLaunchedAndTheLaunchsRefusalIsTheRowsError) {
  Param("OFA_LCTOF", "N");
  const int64_t art = Article("PF");
  const int64_t of = Of(art, {.Ordered = 100});
  OfChild(of, "SOF_LCT", 30);
  const int64_t bought = Of(art, {.Ordered = 10, .Supply = 1024});
  struct TCase {
    std::string Param, Row;
  } cases[] = {
      {"CDL_ID=" + std::to_string(of) + "|CDL_QTCOM=80",
       "ERREUR/La quantité est supérieure au reste à lancer (70)|/X"},
      {"CDL_CODE=" + Code(of) + "|CDL_QTCOM=20", "Lancement OF réussi avec succès//X"},
      // A CPR OF is not launched this way.
      {"CDL_ID=" + std::to_string(bought) + "|CDL_QTCOM=1", "ERREUR/OF inconnu|/X"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Param);
    const int32_t id = Task("OFLANCE", c.Param);
    TaskLaunchOF(id);
    EXPECT_EQ(Row(id), c.Row);
  }
  EXPECT_EQ(IntCell("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d", {of, Scm("SOF_LCT")}),
            2);
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), L);
}

}  // namespace
