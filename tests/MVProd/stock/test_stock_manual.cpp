// Manual movement lines: the stock fields asked by tracking and the
// refusals before a post, the post that moves the stock line it concerns
// (found, created, or emptied and removed alone), and the parcel
// arithmetic of the quantity entry.
#include <gtest/gtest.h>

#include <sstream>

#include "../business/BusinessTest.h"
#include "MVProd/stock/UCODligmove.h"
#include "MVProd/stock/UCODsaisieqt.h"
#include "MVProd/stock/UFRMligmove.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUmetval();

namespace manual_tests {

const int64_t kUntracked = 0, kBulk = 1, kByLocation = 2, kByLot = 4, kBySerial = 8;

TEST(ManualMoveEntry, EachTrackingAsksItsFieldsAndRefusesWhatIsMissing) {
  struct TCase {
    const char* Name;
    int64_t Tracking;
    int Direction;
    TManualMoveEntry Entry;
    const char* Refusal;
  } cases[] = {
      {"no article", kBulk, 1, {0, 5}, "Article obligatoire !"},
      {"no quantity", kBulk, 1, {7, 0}, "Quantité incorrecte !"},
      {"negative quantity", kBulk, -1, {7, -2}, "Quantité incorrecte !"},
      {"bulk receipt", kBulk, 1, {7, 5}, ""},
      {"stock-managed, no tracking", kUntracked, 1, {7, 5, 0, 0, 0, "MP-X"},
       "Article MP-X géré en stock sans mode de suivi : choisir \"Article suivi en : Stock, Série ou Lot\" sur sa "
       "fiche (page \"Règles de gestion\").\r\nRien n'a été enregistré."},
      {"bulk issue: no stock to choose", kBulk, -1, {7, 5}, ""},
      {"location receipt without location", kByLocation, 1, {7, 5}, "Localisation obligatoire !"},
      {"location receipt", kByLocation, 1, {7, 5, 3}, ""},
      {"location issue without a chosen stock", kByLocation, -1, {7, 5, 3}, "Choisir le stock !"},
      {"location issue", kByLocation, -1, {7, 5, 3, 0, 40}, ""},
      {"lot receipt without lot", kByLot, 1, {7, 5, 3}, "N° de lot obligatoire !"},
      {"lot receipt", kByLot, 1, {7, 5, 3, 9}, ""},
      {"lot issue without a chosen stock", kByLot, -1, {7, 5, 3, 9}, "Choisir le stock !"},
      {"serial without location", kBySerial, 1, {7, 1, 0, 9}, "Localisation obligatoire !"},
      {"serial without lot", kBySerial, -1, {7, 1, 3, 0, 40}, "N° de lot obligatoire !"},
      {"serial issue", kBySerial, -1, {7, 1, 3, 9, 40}, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TManualMoveControls controls = ManualMoveControls(true, true, true, c.Direction, c.Tracking);
    EXPECT_EQ(controls.Untracked, c.Tracking == kUntracked);
    EXPECT_EQ(controls.Location, c.Tracking > kBulk);
    EXPECT_EQ(controls.Lot, c.Tracking > kByLocation);
    EXPECT_EQ(controls.ChooseStock, c.Tracking > kBulk && c.Direction == -1);
    EXPECT_EQ(ManualMoveRefusal(c.Entry, controls), c.Refusal);
  }
}

TEST(ManualMoveEntry, NoStockFieldWithoutStockAndNoChoiceOnceEntered) {
  for (const auto& [inserting, stocked, updates] : {std::tuple{true, false, true}, {true, true, false}}) {
    const TManualMoveControls c = ManualMoveControls(inserting, stocked, updates, -1, kBySerial);
    EXPECT_FALSE(c.Location || c.Lot || c.ChooseStock);
  }
  const TManualMoveControls browsing = ManualMoveControls(false, true, true, -1, kByLot);
  EXPECT_TRUE(browsing.Location && browsing.Lot);
  EXPECT_FALSE(browsing.ChooseStock);
}

class ManualMovement : public mvtest::BusinessTest {
 protected:
  // A movement code of direction Direction updating stock or not.
  int64_t Code(const std::string& Code, int Direction, bool UpdatesStock = true) {
    return Row("INSERT INTO TBLsyscodmov (SCM_CODE, SCM_DESI, SCM_SENS, SCM_MAJSTOCK, SCM_MVTMAN) VALUES (%s, %s, "
               "%d, %s, 'X')",
               {Code, Code, Direction, UpdatesStock ? "X" : ""});
  }
  int64_t StockedArticle(const std::string& Code, int64_t Tracking, bool Stocked = true) {
    const int64_t art = Article(Code, {.Tracking = Tracking});
    Sql("UPDATE TBLarticle SET ART_STOCK=%s WHERE ART_ID=%d", {Stocked ? "X" : "", art});
    return art;
  }
  // A posted movement line of Qty under code Scm.
  int64_t Line(int64_t Scm, int64_t Art, double Qty, int64_t Loc = 0, int64_t Lot = 0) {
    return Row("INSERT INTO TBLligmove (MVL_SCM_ID, MVL_ART_ID, MVL_QTCOM, MVL_LOC_ID, MVL_LOT_ID, MVL_PXNET, "
               "MVL_CODE, MVL_SOC_ID, MVL_SIT_ID) VALUES (%d, %d, %g, %d, %d, 2.5, %s, 1, 1)",
               {Scm, Art, Qty, Loc, Lot, "MVT" + std::to_string(++FLines)});
  }
  std::string Rows(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
    std::string out;
    for (const auto& row : Sel(SqlFormat(Fmt, Args, deMySql).Str())) {
      if (!out.empty()) out += ";";
      for (size_t c = 0; c < row.size(); ++c) {
        std::ostringstream s;
        s << std::stod(row[c].empty() ? "0" : row[c]);
        out += (c ? "/" : "") + s.str();
      }
    }
    return out;
  }
  // location/lot/quantity of the article's stock lines.
  std::string StockOf(int64_t Art) {
    return Rows("SELECT STK_LOC_ID, STK_LOT_ID, STK_QTCOM FROM TBLstock WHERE STK_ART_ID=%d ORDER BY STK_ID", {Art});
  }
  int FLines = 0;
};

// A new database offers codes for manual movements: a receipt and an
// issue, both moving stock, among the codes the line's lookup lists.
TEST_F(ManualMovement, ANewDatabaseOffersReceiptAndIssueCodes) {
  const auto offered = Sel("SELECT SCM_SENS FROM TBLsyscodmov WHERE SCM_MVTMAN='X' AND SCM_MAJSTOCK='X' ORDER BY SCM_SENS");
  ASSERT_GE(offered.size(), 2u);
  EXPECT_EQ(offered.front()[0], "-1");
  EXPECT_EQ(offered.back()[0], "1");
}

TEST_F(ManualMovement, ReceiptsAndIssuesMoveTheirStockLine) {
  const int64_t in = Code("MAN_E", 1), out = Code("MAN_S", -1);
  struct TCase {
    const char* Name;
    int64_t Tracking;
    bool In;
    double Qty;
    int64_t Loc, Lot;
    bool Chosen;  // the issue takes the article's second stock line
    std::string Stock;
  } cases[] = {
      // The article starts with 10 at 1/0 and 4 at 2/5.
      {"bulk receipt adds to the first line", kBulk, true, 3, 1, 0, false, "1/0/13;2/5/4"},
      {"receipt at a known location and lot", kByLot, true, 3, 2, 5, false, "1/0/10;2/5/7"},
      {"receipt at a new lot makes a line", kByLot, true, 3, 2, 6, false, "1/0/10;2/5/4;2/6/3"},
      {"issue of the chosen line", kByLocation, false, 3, 2, 5, true, "1/0/10;2/5/1"},
      {"issue without a choice takes the first line", kBulk, false, 3, 0, 0, false, "1/0/7;2/5/4"},
      {"issue that empties the chosen line removes it", kBySerial, false, 4, 2, 5, true, "1/0/10"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t art = StockedArticle("M" + std::to_string(++n), c.Tracking);
    StockLine(art, 10, 1, 1, 0);
    const int64_t second = StockLine(art, 4, 1, 2, 5);
    const int64_t mvl = Line(c.In ? in : out, art, c.Qty, c.Loc, c.Lot);
    const int64_t stk = PostManualMovement(mvl, c.Chosen ? second : 0);
    EXPECT_NE(stk, 0);
    EXPECT_EQ(StockOf(art), c.Stock);
    // One stock-detail row, its quantity positive, on the line moved.
    EXPECT_EQ(Rows("SELECT MVS_STK_ID, MVS_QTCOM, MVS_PRIX FROM TBLstkmove WHERE MVS_MVL_ID=%d", {mvl}),
              std::to_string(stk) + "/" + Rows("SELECT %g", {c.Qty}) + "/2.5");
  }
}

// A receipt's stock line carries the price it came in at (the line's 2.5):
// a new line takes it, a line of an article valued at PMP averages it, one
// valued otherwise keeps its own; an issue leaves the price alone.
TEST_F(ManualMovement, AReceiptGivesItsStockLineItsPrice) {
  const int64_t in = Code("MAN_E", 1), out = Code("MAN_S", -1);
  const int64_t pmp = ENUmetval()->GetIntVal("PMP");
  const struct TCase {
    const char* Name;
    int64_t Method;
    bool In;
    std::string Prices;
  } cases[] = {
      {"a new lot's line", 0, true, "1;2.5"},
      {"PMP: 10 at 1 and 10 at 2.5", pmp, true, "1.75"},
      {"another method", 0, true, "1"},
      {"an issue", pmp, false, "1"},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const int64_t art = StockedArticle("P" + std::to_string(++n), kByLot);
    Sql("UPDATE TBLarticle SET ART_METVAL=%d WHERE ART_ID=%d", {c.Method, art});
    const int64_t stk = StockLine(art, 10, 1, 2, 5);
    Sql("UPDATE TBLstock SET STK_PRIX=1 WHERE STK_ID=%d", {stk});
    const bool newLot = n == 1;
    PostManualMovement(Line(c.In ? in : out, art, c.In ? 10 : 4, 2, newLot ? 6 : 5), c.In ? 0 : stk);
    EXPECT_EQ(Rows("SELECT STK_PRIX FROM TBLstock WHERE STK_ART_ID=%d ORDER BY STK_ID", {art}), c.Prices);
  }
}

// What comes in takes the state its article's quality rule gives incoming
// stock (under control here), on a line of its own beside the lot's
// available stock; the next receipt joins it. Without a rule, available.
TEST_F(ManualMovement, AReceiptTakesTheStateOfItsArticlesQualityRule) {
  const int64_t in = Code("MAN_E", 1);
  const int64_t rule = Row("INSERT INTO TBLregqualite (RQU_CODE, RQU_ETATSTK) VALUES ('RQ', 8)", {});
  const int64_t controlled = StockedArticle("Q1", kByLot), plain = StockedArticle("Q2", kByLot);
  Sql("UPDATE TBLarticle SET ART_RQU_ID=%d WHERE ART_ID=%d", {rule, controlled});
  for (const int64_t art : {controlled, plain}) {
    StockLine(art, 4, 1, 2, 5);
    PostManualMovement(Line(in, art, 3, 2, 5), 0);
    PostManualMovement(Line(in, art, 2, 2, 5), 0);
  }
  auto states = [&](int64_t Art) {
    return Rows("SELECT STK_ETAT, STK_QTCOM FROM TBLstock WHERE STK_ART_ID=%d ORDER BY STK_ID", {Art});
  };
  EXPECT_EQ(states(controlled), "1/4;8/5");
  EXPECT_EQ(states(plain), "1/9");
}

TEST_F(ManualMovement, ANewLineAndANegativeIssueAreCreatedWhole) {
  const int64_t in = Code("MAN_E", 1), out = Code("MAN_S", -1);
  const int64_t art = StockedArticle("N1", kByLocation);
  const int64_t mvl = Line(in, art, 6, 3);
  const int64_t stk = PostManualMovement(mvl, 0);
  EXPECT_EQ(Rows("SELECT STK_LOC_ID, STK_QTCOM, STK_ETAT, STK_COEFSTOCK, STK_MVL_ID FROM TBLstock WHERE STK_ID=%d",
                 {stk}),
            "3/6/1/1/" + std::to_string(mvl));
  EXPECT_EQ(Cells("SELECT STK_DOCU FROM TBLstock WHERE STK_ID=%d", {stk}).at(0), "MVT1");
  // An issue of an article with no stock line leaves a negative one.
  const int64_t none = StockedArticle("N2", kBulk);
  PostManualMovement(Line(out, none, 2), 0);
  EXPECT_EQ(StockOf(none), "0/0/-2");
}

TEST_F(ManualMovement, OnlyTheLineItEmptiedGoesAndNotOneAListStillHolds) {
  const int64_t out = Code("MAN_S", -1);
  const int64_t art = StockedArticle("Z1", kByLocation);
  const int64_t empty = StockLine(art, 0, 1, 1);  // another user's list made it
  const int64_t lit = PrepList("VTE_EXP");
  TempStockLine(lit, PrepLine(lit, 0, art, 1), empty, art, 1);
  const int64_t a = StockLine(art, 5, 1, 2), b = StockLine(art, 5, 1, 3);
  TempStockLine(lit, PrepLine(lit, 0, art, 1), b, art, 1);
  PostManualMovement(Line(out, art, 5, 2), a);
  PostManualMovement(Line(out, art, 5, 3), b);
  // a went; the list's empty line and b, which a list points to, stay.
  EXPECT_EQ(StockOf(art), "1/0/0;3/0/0");
}

TEST_F(ManualMovement, WithoutStockOnlyTheDetailRowIsWritten) {
  const int64_t notStock = Code("MAN_X", 1, false), in = Code("MAN_E", 1);
  const int64_t stocked = StockedArticle("W1", kBulk), loose = StockedArticle("W2", kBulk, false);
  StockLine(stocked, 10);
  StockLine(loose, 10);
  for (const auto& [scm, art] : {std::pair{notStock, stocked}, {in, loose}}) {
    const int64_t mvl = Line(scm, art, 3);
    EXPECT_EQ(PostManualMovement(mvl, 0), 0);
    EXPECT_EQ(Rows("SELECT MVS_STK_ID, MVS_QTCOM FROM TBLstkmove WHERE MVS_MVL_ID=%d", {mvl}), "0/3");
    EXPECT_EQ(StockOf(art), "0/0/10");
  }
}

// "Mouvements manuels" opened as the ribbon opens it, a receipt typed in
// its fields as a user types them: the code, the article, the quantity,
// and for a lot-traced article its depot and lot. The post writes the line,
// its stock row and its stock movement.
TEST_F(ManualMovement, TheScreenPostsTheLineItsStockRowAndItsMovement) {
  const int64_t in = Code("MAN_E", 1);
  const int64_t depot = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_DESI, LOC_ACTIF, LOC_SOC_ID, LOC_SIT_ID) VALUES "
                            "('MAG-A', 'Magasin', 'O', 1, 1)",
                            {});
  const int64_t bulk = StockedArticle("VIS", kBulk), traced = StockedArticle("PLT", kByLot);
  // A bulk article whose rule receives in MAG-A: its receipt goes there.
  const int64_t ruled = StockedArticle("ECR", kBulk);
  Sql("UPDATE TBLarticle SET ART_RGE_ID=%d WHERE ART_ID=%d", {Rule("RECEPT"), ruled});
  Sql("UPDATE TBLreggest SET RGE_LOC_IDEN=%d WHERE RGE_CODE='RECEPT'", {depot});
  const int64_t lot = Row("INSERT INTO TBLlot (LOT_NUM, LOT_ART_ID, LOT_TYPE) VALUES ('L26-0412', %d, 1)", {traced});
  // The ribbon's action opens it on the manual codes.
  auto* f = dynamic_cast<TFRMligmove*>(OpenForm("FRMligmove", "Filter=MVL_SCM_ID in (%d)", {in}));
  ASSERT_TRUE(f);
  f->Show();
  const auto type = [](TKwDbEdit* Control, const std::string& Text) {
    ASSERT_TRUE(Control->Visible() && Control->CanFocus()) << Control->Name();
    Control->SetFocus();
    Control->SelectAll();
    SimulateText(Text);
    SimulateKey(VK_TAB);
  };
  struct TCase {
    const char* Name;
    int64_t Art;
    const char* ArtCode;
    bool Traced;
    std::string Stock;  // location/lot/quantity
  } cases[] = {
      {"bulk", bulk, "VIS", false, "0/0/20"},
      {"bulk into its rule's reception depot", ruled, "ECR", false, std::to_string(depot) + "/0/20"},
      {"by lot", traced, "PLT", true, std::to_string(depot) + "/" + std::to_string(lot) + "/20"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TKwTable& l = *f->TBLligmove;
    ASSERT_TRUE(l.Insert());
    type(f->DLKmvl_scm_id, "MAN_E");
    type(f->DLKmvl_art_id, c.ArtCode);
    type(f->DEDmvl_qtcom, "20");
    EXPECT_EQ(f->DLKmvl_loc_id->Visible(), c.Traced);
    EXPECT_EQ(f->DLKmvl_lot_id->Visible(), c.Traced);
    if (c.Traced) {
      type(f->DLKmvl_loc_id, "MAG-A");
      type(f->DLKmvl_lot_id, "L26-0412");
    }
    l.Post();
    EXPECT_EQ(l.State, dsBrowse);
    EXPECT_EQ(StockOf(c.Art), c.Stock);
    EXPECT_EQ(Rows("SELECT MVS_QTCOM, MVS_STK_ID=(SELECT STK_ID FROM TBLstock WHERE STK_ART_ID=%d) FROM TBLstkmove "
                   "WHERE MVS_ART_ID=%d",
                   {c.Art, c.Art}),
              "20/1");
  }
  // A new lot number typed in: the lot is made pending, kept (available)
  // by the post, gone with a cancel.
  for (const bool posted : {true, false}) {
    SCOPED_TRACE(posted ? "new lot posted" : "new lot cancelled");
    const std::string number = posted ? "L26-NEUF" : "L26-ABANDON";
    TKwTable& l = *f->TBLligmove;
    ASSERT_TRUE(l.Insert());
    type(f->DLKmvl_scm_id, "MAN_E");
    type(f->DLKmvl_art_id, "PLT");
    type(f->DEDmvl_qtcom, "5");
    type(f->DLKmvl_loc_id, "MAG-A");
    type(f->DLKmvl_lot_id, number);
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLlot WHERE LOT_NUM=%s AND LOT_ART_ID=%d AND LOT_JETON<>0", {number, traced}),
              "1");
    if (posted) {
      l.Post();
      EXPECT_EQ(l.State, dsBrowse);
      EXPECT_EQ(Rows("SELECT LOT_JETON, LOT_ETAT, STK_QTCOM FROM TBLlot JOIN TBLstock ON STK_LOT_ID=LOT_ID WHERE "
                     "LOT_NUM=%s AND LOT_ART_ID=%d",
                     {number, traced}),
                "0/1/5");
    } else {
      l.Cancel();
      EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLlot WHERE LOT_NUM=%s", {number}), "0");
    }
  }
  // An article not kept in stock under a code that updates stock: the
  // post says why and writes nothing.
  const int64_t loose = StockedArticle("LOOSE", kBulk, false);
  TKwTable& l = *f->TBLligmove;
  ASSERT_TRUE(l.Insert());
  type(f->DLKmvl_scm_id, "MAN_E");
  type(f->DLKmvl_art_id, "LOOSE");
  type(f->DEDmvl_qtcom, "20");
  EXPECT_ANY_THROW(l.Post());
  ASSERT_FALSE(Warnings.empty());
  EXPECT_EQ(Warnings.back().rfind("Article non géré en stock", 0), 0u) << Warnings.back();
  l.Cancel();
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLligmove WHERE MVL_ART_ID=%d", {loose}), "0");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLstkmove WHERE MVS_ART_ID=%d", {loose}), "0");
  delete f;
}

TEST_F(ManualMovement, PendingLotsStayOnPostAndGoOnCancel) {
  const auto lot = [&](const std::string& Num, int64_t Token) {
    return Row("INSERT INTO TBLlot (LOT_NUM, LOT_JETON) VALUES (%s, %d)", {Num, Token});
  };
  const int64_t other = lot("AUTRE", 99);
  for (const bool posted : {true, false}) {
    SCOPED_TRACE(posted);
    const int64_t pending = lot(posted ? "P1" : "P2", 42);
    PAR_I.PutItem("FRMligmove_jet", 42);
    SettlePendingLots(posted);
    EXPECT_EQ(Rows("SELECT COUNT(*), SUM(LOT_JETON) FROM TBLlot WHERE LOT_ID=%d", {pending}), posted ? "1/0" : "0/0");
    EXPECT_EQ(PAR_I["FRMligmove_jet"], 0);
  }
  // Another entry's pending lot is left alone.
  EXPECT_EQ(Rows("SELECT LOT_JETON FROM TBLlot WHERE LOT_ID=%d", {other}), "99");
}

TEST(ParcelQuantity, OpeningAndEachEditFollowTheOthers) {
  EXPECT_EQ(OpenParcelQty(3, 10).Parcels, 3);
  EXPECT_EQ(OpenParcelQty(3, 10).Quantity, 9);
  EXPECT_EQ(OpenParcelQty(0, 10).Quantity, 10);
  EXPECT_EQ(OpenParcelQty(4, 0).Parcels, 0);
  struct TCase {
    const char* Name;
    char Edit;  // 'c' count per parcel, 'n' number of parcels, 'q' quantity
    TParcelQty In, Out;
  } cases[] = {
      {"3 parcels of 4", 'n', {4, 3, 0}, {4, 3, 12}},
      {"fractional parcels", 'n', {4, 2.7, 0}, {4, 2, 8}},
      {"negative parcels", 'n', {4, -1, 5}, {4, 0, 0}},
      {"count with parcels", 'c', {5.9, 3, 0}, {5, 3, 15}},
      {"count with a quantity only", 'c', {4, 0, 10}, {4, 2, 8}},
      {"count 0 clears the quantity", 'c', {-2, 3, 12}, {0, 3, 0}},
      {"quantity rounds down to whole parcels", 'q', {4, 0, 13.5}, {4, 3, 12}},
      {"quantity 0", 'q', {4, 3, -1}, {4, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TParcelQty q = c.In;
    if (c.Edit == 'c') q = ParcelCountChanged(q);
    if (c.Edit == 'n') q = ParcelNumberChanged(q);
    if (c.Edit == 'q') EXPECT_EQ(ParcelQuantityChanged(q), "");
    EXPECT_EQ(q.PerParcel, c.Out.PerParcel);
    EXPECT_EQ(q.Parcels, c.Out.Parcels);
    EXPECT_EQ(q.Quantity, c.Out.Quantity);
  }
}

TEST(ParcelQuantity, NoCountPerParcelAndTooMuchAreRefused) {
  TParcelQty q{0, 0, 7};
  EXPECT_EQ(ParcelQuantityChanged(q), "Nombre par colis incorrect !");
  EXPECT_EQ(q.Quantity, 7);
  EXPECT_EQ(ParcelCloseRefusal(12, 10, false), "Quantité saisie supérieure au reste à livrer");
  EXPECT_EQ(ParcelCloseRefusal(12, 10, true), "");
  EXPECT_EQ(ParcelCloseRefusal(10, 10, false), "");
}

}  // namespace manual_tests
