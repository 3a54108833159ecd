// An OF's structure following a change: the change list of a save, the copy
// of another OF's structure and the shift of the OFs of the same origin.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvOFCopy.h"
#include "ManufacturingTest.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/rtl/DateUtils.h"

namespace {

using namespace mvtest;

class OFCopy : public ManufacturingTest {
 protected:
  int64_t Op(int64_t Of, int64_t Oper, double Coef) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_COEF, OFL_QTCOM, OFL_QTREC, OFL_QTREB, "
               "OFL_QTPOSTE, OFL_TPPASS, OFL_HTEUR, OFL_TPPREV, OFL_CODE) VALUES (%d, %d, %g, 10, 4, 1, 2, 3, 50, 7, "
               "'SRC')",
               {Of, Oper, Coef});
  }
  void NeedDate(int64_t Of, const char* Date) {
    Sql("UPDATE TBLligcomde SET CDL_DATNEG=%s WHERE CDL_ID=%d", {Date, Of});
  }
};

TEST_F(OFCopy, ACopiedStructureIsResetRescaledAndPointsToItsOwnOperations) {
  const int64_t art = Article("PF"), part = Article("MP"), co = Article("CO");
  const int64_t source = Of(art, {.Ordered = 10}), target = Of(art, {.Ordered = 25});
  NeedDate(source, "20261210");
  NeedDate(target, "20261217");
  const int64_t op10 = Op(source, 10, 1), op20 = Op(source, 20, 2);
  Sql("INSERT INTO TBLligoftps (OFS_CDL_IDOF, OFS_OFL_ID, OFS_RANG, OFS_TPPREV, OFS_HDEB) VALUES (%d, %d, 1, 1.5, "
      "'08:00')",
      {source, op20});
  const int64_t component = OfChild(source, "SOF_RES", 20, 12, 1, part);
  Sql("UPDATE TBLligcomde SET CDL_OFL_ID=%d, CDL_CDL_IDGRP=%d WHERE CDL_ID=%d", {op20, source, component});
  const int64_t coproduct = OfChild(source, "SOF_TET", 5, 5, 0, co);
  Sql("UPDATE TBLligcomde SET CDL_TYPAPPRO=1024, CDL_OFL_ID=%d WHERE CDL_ID=%d", {op10, coproduct});
  OfChild(source, "SOF_LCT", 10);  // launches are not copied
  TDecomposeRecorder decompose;
  CopyOFStructure(source, target);

  const std::string code = Cell("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {HeaderOf(target)});
  EXPECT_EQ(Lines(Format("SELECT OFL_OPER, OFL_QTCOM, OFL_QTREC, OFL_QTREB, OFL_QTPOSTE, OFL_TPPASS, OFL_HTEUR, "
                         "OFL_TPPREV, OFL_CODE=%s FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER",
                         {"'" + code + "'", target})),
            (std::vector<std::string>{"10|25|0|0|0|0|0|7|1", "20|50|0|0|0|0|0|7|1"}));
  const int64_t new20 = IntCell("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=20", {target});
  const int64_t new10 = IntCell("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=10", {target});
  EXPECT_EQ(Lines(Format("SELECT OFS_OFL_ID=%d, OFS_TPPREV, OFS_HDEB FROM TBLligoftps WHERE OFS_CDL_IDOF=%d",
                         {new20, target})),
            (std::vector<std::string>{"1|1.5|"}));
  EXPECT_EQ(Lines(Format("SELECT CDL_ART_ID=%d, CDL_QTCOM, CDL_QTLIV, CDL_QTREB, CDL_OFL_ID=%d, CDL_CDL_IDPAR=%d, "
                         "CDL_CDL_IDGRP=%d, CDL_ETAT, CDL_CDT_ID=%d FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND "
                         "CDL_ID<>%d ORDER BY CDL_ID",
                         {part, new20, target, target, HeaderOf(target), target, target})),
            (std::vector<std::string>{"1|20|0|0|1|1|1|" + std::to_string(states::FER) + "|1",
                                      "0|5|0|0|0|1|0|" + std::to_string(states::FER) + "|1"}))
      << "the component on the copied operation, then the co-product";
  EXPECT_EQ(IntCell("SELECT CDL_OFL_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_TYPAPPRO=1024", {target}), op10)
      << "a co-product keeps the operation it had";
  (void)new10;
  EXPECT_EQ(Count("TBLligof", "OFL_CDL_IDOF=" + std::to_string(source)), 2) << "the source keeps its own";
  const double from = EncodeDate(2026, 12, 10), to = EncodeDate(2026, 12, 17);
  EXPECT_EQ(decompose.Calls, (std::vector<std::string>{"D " + std::to_string(target) + " 10>25 " +
                                                       Short(std::to_string(from)) + ">" +
                                                       Short(std::to_string(to))}));
  // Missing lines refuse before any copy.
  EXPECT_EQ(Refusal([&] { CopyOFStructure(source, 999999); }), "Entete de l'OF destination non trouvée");
  EXPECT_EQ(Refusal([&] { CopyOFStructure(999999, target); }), "Entete de l'OF origine non trouvée");
  EXPECT_EQ(Count("TBLligof", "OFL_CDL_IDOF=" + std::to_string(target)), 2);
}

TEST_F(OFCopy, ANewNeedDateMovesTheOtherOfsOfTheOriginButNotItsCoProductsOrClosedOnes) {
  const int64_t art = Article("PF");
  const int64_t moved = Of(art), other = Of(art), coproduct = Of(art, {.Supply = 1024}),
                closed = Of(art, {.State = states::S}), elsewhere = Of(art);
  for (int64_t of : {moved, other, coproduct, closed}) Sql("UPDATE TBLligcomde SET CDL_CODEORI='CMD1' WHERE CDL_ID=%d", {of});
  Sql("UPDATE TBLligcomde SET CDL_CODEORI='CMD2' WHERE CDL_ID=%d", {elsewhere});
  for (int64_t of : {moved, other, coproduct, closed, elsewhere}) NeedDate(of, "20261220");
  NeedDate(moved, "20261207");
  TDecomposeRecorder decompose;
  ShiftSameOriginOFs(moved, 0);
  EXPECT_TRUE(decompose.Calls.empty());
  ShiftSameOriginOFs(moved, -3);
  EXPECT_EQ(Lines(Format("SELECT CONCAT('d', CDL_DATNEG) FROM TBLligcomde WHERE CDL_ID IN (%d, %d, %d, %d, %d) ORDER BY CDL_ID",
                         {moved, other, coproduct, closed, elsewhere})),
            (std::vector<std::string>{"d20261207", "d20261217", "d20261220", "d20261220", "d20261220"}));
  const double from = EncodeDate(2026, 12, 20);
  EXPECT_EQ(decompose.Calls, (std::vector<std::string>{"M " + std::to_string(other) + " 10>10 " +
                                                       Short(std::to_string(from)) + ">" +
                                                       Short(std::to_string(from - 3))}));
}

TEST_F(OFCopy, TheChangeListCarriesTheValuesAroundASaveAndIsFreed) {
  const int64_t of = Of(Article("PF"), {.Ordered = 10});
  NeedDate(of, "20261210");
  TKwCustomQuery line(nullptr);
  line.OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {of}, SessionEngine));
  TDecomposeRecorder decompose;
  TOFChangeList list;
  line.Edit();
  line.Field("CDL_QTCOM")->SetAsDouble(12);
  StoreOFOldValues(line, list);
  line.Post();
  StoreOFNewValues(line, list);
  DecomposeOFModify(of, list, false);
  EXPECT_FALSE(list);
  const std::string day = Short(std::to_string(EncodeDate(2026, 12, 10)));
  // A save that changed nothing still calls with equal values.
  StoreOFOldValues(line, list);
  StoreOFNewValues(line, list);
  DecomposeOFModify(of, list, false);
  DecomposeOFModify(0, list, false);
  EXPECT_EQ(decompose.Calls,
            (std::vector<std::string>{"M " + std::to_string(of) + " 10>12 " + day + ">" + day,
                                      "M " + std::to_string(of) + " 12>12 " + day + ">" + day}));
}

}  // namespace
