// The validated-movement screens' rules: an invoiced delivery is not
// deleted, a line reopens by its order's kind (purchases and
// sub-contracting stay closed once invoiced), the delivery note selects by
// the delivery code, and an order's lines group one row per article under
// a strict grouping mode.
#include <gtest/gtest.h>

#include "../business/BusinessTest.h"
#include "MVProd/stock/UCODmouvem.h"

namespace movement_tests {

class StockMovements : public mvtest::BusinessTest {};

TEST_F(StockMovements, InvoicedDeliveriesAreNeitherDeletedNorReopenedExceptSales) {
  EXPECT_EQ(MovementDeleteRefusal("F00012"), "Suppression refusée : BL facturé");
  for (const char* open : {"", "0", " "}) EXPECT_EQ(MovementDeleteRefusal(open), "");
  const auto with = [](const std::string& Code, const std::string& Tail) {
    return "Modal=True;ScmID=" + std::to_string(Scm(Code)) + Tail;
  };
  struct TCase {
    const char* Kind;
    std::string HeaderCode, Invoice;
    bool CanEdit;
    std::string Refusal, Params;
  } cases[] = {
      {"ACH", "ACH_REC", "", true, "", with("ACH_REC", ";CdtID=3;CdlID=4;MvlID=5")},
      {"ACH", "ACH_RET", "", true, "", with("ACH_RET", ";CdtID=3;CdlID=4;MvlID=5")},
      {"ACH", "ACH_REC", "F1", true, "Opération refusée: BL facturé", ""},
      {"STA", "STA_RET", "", true, "", with("STA_RET", ";CdtID=3;CdlID=4;MvlID=5")},
      {"STA", "STA_REC", "F1", true, "Opération refusée: BL facturé", ""},
      {"VTE", "VTE_EXP", "F1", true, "", with("VTE_EXP", ";CdtID=3;CdlID=4;MvlID=5")},
      {"VTE", "VTE_RET", "", true, "", with("VTE_RET", ";CdtID=3;CdlID=4;MvlID=5")},
      {"VTE", "VTE_EXP", "", false, "", ""},
      {"STE", "STE_CDE", "F1", true, "", with("SOF_CSTK", ";CdlID=4;MvlID=5")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Kind) + " " + c.HeaderCode + " " + c.Invoice);
    const TMovementReopen r = MovementReopen(c.Kind, Scm(c.HeaderCode), c.Invoice, 3, 4, 5, c.CanEdit);
    EXPECT_EQ(r.Refusal, c.Refusal);
    EXPECT_EQ(r.Params, c.Params);
  }
}

TEST_F(StockMovements, TheDeliveryNoteSelectsByTheDeliveryCodeAndAQuotedCode) {
  EXPECT_EQ(DeliveryNoteWhere("BL'1", deMySql).Str(),
            "(MVL_SCM_ID=" + std::to_string(Scm("VTE_EXP")) + ") and MVL_CODE='BL''1'");
}

TEST_F(StockMovements, AnOrdersLinesGroupOneRowPerArticle) {
  Exec("SET SESSION sql_mode=CONCAT(@@sql_mode, ',ONLY_FULL_GROUP_BY')");
  const int64_t b = Article("B"), a = Article("A"), other = Article("C");
  const int64_t cdt = Order({.Code = "CV1"});
  const int64_t first = OrderLine(cdt, {.Article = b, .Ordered = 1});
  OrderLine(cdt, {.Article = b, .Ordered = 2});
  const int64_t onlyA = OrderLine(cdt, {.Article = a, .Movement = "VTE_OF", .Ordered = 3});
  OrderLine(cdt, {.Article = other, .Movement = "ACH_CDE", .Ordered = 4});
  OrderLine(Order({.Code = "CV2"}), {.Article = a, .Ordered = 5});
  const auto heads = [&](int64_t Scm) {
    std::string out;
    for (const auto& row : Sel(OrderArticleHeadsSql(cdt, Scm, deMySql).Str()))
      out += (out.empty() ? "" : ";") + row.at(4) + "/" + row.at(0);
    return out;
  };
  EXPECT_EQ(heads(Scm("VTE_EXP")), "A/" + std::to_string(onlyA) + ";B/" + std::to_string(first) + ";C/" +
                                       std::to_string(first + 3));
  EXPECT_EQ(heads(Scm("VTE_RET")), "A/" + std::to_string(onlyA) + ";B/" + std::to_string(first));
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLligcomde WHERE " + OrderArticleLinesWhere(b, cdt, 0, deMySql).Str())
                .at(0)
                .at(0),
            "2");
}

}  // namespace movement_tests
