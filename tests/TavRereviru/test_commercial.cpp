// The demo's commercial stand-in reads the queue documents of the client's
// exports strictly (its application to the stock, with the real exports
// and the stock read back, is in the exchange tests).
#include <gtest/gtest.h>

#include "RereviruCommercial.h"

TEST(CommercialDocument, StockDocumentsAndTheirLines) {
  const TCommercialDocument in = ParseCommercialDocument(
      "E;STKINREEL;28/12/2026;;;;MVT0000001;;;MAG-A;DEMO\r\nLA;PLT-200;40;;7.8;;;;0;L26-0413;;;0;;;;;;\r\n"
      "LA;VIS-M6;1,5;;;;;;0;;S1\r\n");
  EXPECT_TRUE(in.Stock && in.Into);
  EXPECT_EQ(in.Date, "2026-12-28");
  EXPECT_EQ(in.Location, "MAG-A");
  ASSERT_EQ(in.Lines.size(), 2u);
  EXPECT_EQ(in.Lines[0].Article, "PLT-200");
  EXPECT_DOUBLE_EQ(in.Lines[0].Quantity, 40);
  EXPECT_DOUBLE_EQ(in.Lines[0].Price, 7.8);
  EXPECT_EQ(in.Lines[0].Lot, "L26-0413");
  EXPECT_DOUBLE_EQ(in.Lines[1].Quantity, 1.5);
  EXPECT_EQ(in.Lines[1].Serial, "S1");
  // An exit names its depot in field 9; without a date it has none.
  const TCommercialDocument out =
      ParseCommercialDocument("E;STKOUTREEL;;;;;OF1002;;MAG-A;;DEMO\nLA;PLT-200;30");
  EXPECT_TRUE(out.Stock && !out.Into);
  EXPECT_EQ(out.Date, "");
  EXPECT_EQ(out.Location, "MAG-A");
  // The counters and the customers' documents move no stock.
  for (const char* text :
       {"E;STKINFAB;28/12/2026;;;;OF1;;;MAG-A;DEMO\nLA;PLQ;30;;;;;28/12/2026", "E;CDECLI;x\nLA;R;1"})
    EXPECT_FALSE(ParseCommercialDocument(text).Stock || ParseCommercialDocument(text).Order) << text;
}

TEST(CommercialDocument, ASupplierOrderAndItsLines) {
  const TCommercialDocument o = ParseCommercialDocument(
      "E;CDEFOU;28/12/2026;F0001;;;;;;;;;;;;;;;;DEMO\r\nLA;PLT-200;30;;;;;;02/01/2027\r\nLA;VIS-M6;200");
  EXPECT_TRUE(o.Order && !o.Stock);
  EXPECT_EQ(o.Supplier, "F0001");
  EXPECT_EQ(o.Number, "");
  EXPECT_EQ(o.Company, "DEMO");
  ASSERT_EQ(o.Lines.size(), 2u);
  EXPECT_EQ(o.Lines[0].Article, "PLT-200");
  EXPECT_DOUBLE_EQ(o.Lines[0].Quantity, 30);
  EXPECT_EQ(o.Lines[0].Date, "2027-01-02");
  EXPECT_EQ(o.Lines[1].Date, "");
}

TEST(CommercialDocument, WhatIsNotADocumentIsRefusedWithItsReason) {
  const struct {
    const char* Text;
    const char* Reason;
  } cases[] = {
      {"", "Document vide"},
      {"LA;PLT-200;4", "Le document ne commence pas par son entête (E)"},
      {"E;STKMAGIQUE;28/12/2026", "Type de document inconnu : STKMAGIQUE"},
      {"E;STKINREEL;28/12/2026;;;;A;;;MAG-A\r\nLA;X;1\r\nE;STKINREEL",
       "Plusieurs entêtes dans un document (ligne 3)"},
      {"E;STKINREEL;31/02/2026;;;;A;;;MAG-A\nLA;X;1", "Date incorrecte : 31/02/2026"},
      {"E;STKINREEL;2026-12-28;;;;A;;;MAG-A\nLA;X;1", "Date incorrecte : 2026-12-28"},
      {"E;STKINREEL;;;;;A;;;MAG-A\nNO;\"note\"", "Ligne de stock attendue (LA) (ligne 2)"},
      {"E;STKINREEL;;;;;A;;;MAG-A\nLA;;4", "Article manquant (ligne 2)"},
      {"E;STKINREEL;;;;;A;;;MAG-A\nLA;X", "Quantité incorrecte : '' (ligne 2)"},
      {"E;STKINREEL;;;;;A;;;MAG-A\nLA;X;-4", "Quantité incorrecte : '-4' (ligne 2)"},
      {"E;STKINREEL;;;;;A;;;MAG-A\nLA;X;4 ", "Quantité incorrecte : '4 ' (ligne 2)"},
      {"E;STKINREEL;;;;;A;;;MAG-A\nLA;X;1e999", "Quantité incorrecte : '1e999' (ligne 2)"},
      {"E;STKINREEL;;;;;A;;;MAG-A\nLA;X;4;;7.8.1", "Prix incorrect : '7.8.1' (ligne 2)"},
      {"E;CDEFOU;28/12/2026;;;;;;;;;;;;;;;;;DEMO\nLA;R;1", "Fournisseur manquant"},
      {"E;CDEFOU;28/12/2026;F1\nLA;;1", "Référence fournisseur manquante (ligne 2)"},
      {"E;CDEFOU;28/12/2026;F1\nLA;R;un", "Quantité incorrecte : 'un' (ligne 2)"},
      {"E;CDEFOU;28/12/2026;F1\nLA;R;1;;;;;;20270102", "Date incorrecte : 20270102 (ligne 2)"},
  };
  for (const auto& c : cases) {
    try {
      ParseCommercialDocument(c.Text);
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const ECommercialDocument& E) {
      EXPECT_EQ(std::string(E.what()), c.Reason) << c.Text;
    }
  }
}
