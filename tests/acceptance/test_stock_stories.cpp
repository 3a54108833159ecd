// A new planner's own articles taken from creation to stock and a cost
// price that adds up, with the commercial link off (a demo without the
// commercial product's stand-in), through the desktop client's screens
// (tests/helpers/mv_stock_story): the articles made on the article screen
// with their tracking ("Article suivi en"), their routing and nomenclature,
// an OF made on the OF screen, the raw material received by manual
// movements, consumed at the launch, production booked, the OF received,
// closed and costed. After each posting the stock rows and movements are
// read back through the host.
//
// 1. Tracked "Stock": 25 plates received at 4.50, 20 consumed (90.00), 1.5 h
//    booked on CN01 at 65.00 (97.50): a real cost of 187.50 / 10 = 18.75;
//    planned, 20 at the fixed price 4.50 and 0.5 h of set-up at 55.00 and
//    1 h of run at 65.00 (92.50): 18.25.
// 2. The raw material by lot, in two deliveries on two new lots (12 at 4.00,
//    15 at 5.00), consumed first in first out (12 + 8: 88.00), 1 h booked
//    (65.00), the 10 grids received in two receipts (6, then 4): the first
//    carries what was spent for its 6 (52.80 + 65.00) / 6 = 19.63, both then
//    (88.00 + 65.00) / 10 = 15.30.
// 3. A serial-tracked finished article (the article screen's "Série"): 2
//    frames, 4 tubes at 3.00 (12.00) and 0.5 h at 65.00 (32.50), received
//    as two numbered pieces: 44.50 / 2 = 22.25; planned, 4 at 4.50 and 0.5 h
//    of set-up at 55.00 and 0.2 h of run at 65.00 (40.50): 29.25.
#include "StoryHost.h"

namespace {

using story::kEnd;
using story::TStep;

// A statement's rows of one article's stock: depot/lot/quantity/price.
std::string StockRows(const std::string& Article) {
  return "SELECT LOC_CODE, COALESCE(LOT_NUM, '-'), STK_QTCOM, ROUND(STK_PRIX, 2) FROM TBLstock JOIN TBLarticle ON "
         "ART_ID = STK_ART_ID LEFT JOIN TBLlocalisat ON LOC_ID = STK_LOC_ID LEFT JOIN TBLlot ON LOT_ID = STK_LOT_ID "
         "WHERE ART_CODE = '" + Article + "' ORDER BY STK_ID";
}
// The article's movement lines: code/quantity/lot/price/amount.
std::string Movements(const std::string& Article) {
  return "SELECT SCM_CODE, MVL_QTCOM, COALESCE(LOT_NUM, '-'), MVL_PXNET, ROUND(MVL_HTEUR, 2) FROM TBLligmove JOIN "
         "TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID LEFT JOIN TBLlot ON LOT_ID = "
         "MVL_LOT_ID WHERE ART_CODE = '" + Article + "' ORDER BY MVL_ID";
}
// The receipts of the OF's product: quantity/real unit cost.
std::string Receipts(const std::string& Article) {
  return "SELECT MVL_QTCOM, ROUND(MVL_PXREVUNI, 2) FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN "
         "TBLarticle ON ART_ID = MVL_ART_ID WHERE SCM_CODE = 'SOF_REC' AND ART_CODE = '" + Article + "' ORDER BY MVL_ID";
}
// The OF's cost prices: real (1) and engaged (8), then their families
// (material 0, labour 4): value by piece and hours.
std::string CostPrices(const std::string& OF) {
  return "SELECT PRT_TYPE, PRT_QTECO, PRT_VALEUR FROM TBLtetpr JOIN TBLligcomde ON CDL_ID = PRT_CDL_IDOF WHERE "
         "CDL_CODE = '" + OF + "' ORDER BY PRT_TYPE";
}
std::string CostLines(const std::string& OF) {
  return "SELECT PRT_TYPE, PRL_FAMPR, PRL_VALCUM, PRL_QUANT FROM TBLligpr JOIN TBLtetpr ON PRT_ID = PRL_PRT_ID JOIN "
         "TBLligcomde ON CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = '" + OF + "' ORDER BY PRT_TYPE, PRL_FAMPR";
}
// The OF's lines: code/delivered/state/OF state.
std::string OFLines(const std::string& OF) {
  return "SELECT CDL_SCM_ID, CDL_QTLIV, CDL_ETAT, CDL_ETATOF FROM TBLligcomde WHERE CDL_CODE = '" + OF +
         "' ORDER BY CDL_ID";
}

const std::string kBox = "box: Confirmez-vous la validation du brouillard ?";

const std::vector<TStep>& TrackedInStock() {
  static const std::vector<TStep> steps = {
      // The demo's stock-managed articles that came without a tracking are
      // made bulk at the first start, and the user told; the planner's two
      // are tracked "Stock" (2).
      {"articles1",
       "-",
       {"box: Suivi du stock : 3 article(s) géré(s) en stock sans mode de suivi passé(s) en suivi \"Stock\" (vrac), "
        "avec 7 ligne(s) de commande ou d'OF ouverte(s) et 0 ligne(s) de liste de préparation.",
        "MP-TOLE règles avant la coche: inactives", "MP-TOLE règles après la coche: actives", "MP-TOLE: 1/X/1",
        "PF-SUPPORT règles avant la coche: inactives", "PF-SUPPORT règles après la coche: actives",
        "PF-SUPPORT: 2/X/16", kEnd},
       {{"SELECT ART_CODE, ART_STOCK, ART_TRACAB, ART_PFIGE FROM TBLarticle WHERE ART_CODE IN ('MP-TOLE', "
         "'PF-SUPPORT') ORDER BY ART_CODE",
         "MP-TOLE/X/2/4.5 | PF-SUPPORT/X/2/0"}}},
      {"structure1", "-", {"structure: MP-TOLE 2 / Gamme PF-SUPPORT", kEnd}, {}},
      // The OF made on its screen: its component line keeps the tracking.
      {"of1",
       "-",
       {"OF: OF0000001", kEnd},
       {{"SELECT CDL_SCM_ID, ART_CODE, CDL_QTCOM, CDL_TRACAB FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID "
         "WHERE CDL_CODE = 'OF0000001' ORDER BY CDL_ID",
         "29/PF-SUPPORT/10/2 | 30/MP-TOLE/20/2"}}},
      {"reception1",
       "-",
       {"mouvement: 25", kEnd},
       {{StockRows("MP-TOLE"), "MAG-A/-/25/4.50"}, {Movements("MP-TOLE"), "MVT_REC/25/-/4.5/0.00"}}},
      // Consumed at the launch, at the price it came in at.
      {"lancement1",
       "O",
       {"à lancer: 10.0000", "à consommer: 20", kBox, "état: 2", kEnd},
       {{StockRows("MP-TOLE"), "MAG-A/-/5/4.50"},
        {Movements("MP-TOLE"), "MVT_REC/25/-/4.5/0.00 | SOF_CSTK/20/-/4.5/90.00"},
        {OFLines("OF0000001"), "29/0/0/2 | 30/20/8/0 | 32/0/0/1"}}},
      {"avancement1",
       "-",
       {"OF: Support soudé", "opération: Soudage", "saisie: enregistrée", kEnd},
       {{"SELECT OFA_QTCOM, OFA_TPPASS, OFA_TAUX FROM TBLsaisieof JOIN TBLligcomde ON CDL_ID = OFA_CDL_IDOF WHERE "
         "CDL_CODE = 'OF0000001'",
         "10/1.5/65"}}},
      // The 10 received into the main store at their real cost.
      {"receptionof1",
       "O",
       {"ligne de stock: 10 MAG-A", kBox, "état: 8", kEnd},
       {{StockRows("PF-SUPPORT"), "MAG-A/-/10/0.00"},
        {Receipts("PF-SUPPORT"), "10/18.75"},
        {OFLines("OF0000001"), "29/10/0/8 | 30/20/8/0 | 32/10/0/8"}}},
      {"solde1", "O", {"box: Confirmez-vous le solde de cet OF?", "état: 16", kEnd}, {}},
      {"prix1",
       "-",
       {"prix de revient: 18.75", "calcul: 18.75", kEnd},
       {{CostPrices("OF0000001"), "1/10/18.75 | 8/10/18.25"},
        {CostLines("OF0000001"), "1/0/9/0 | 1/4/9.75/1.5 | 8/0/9/0 | 8/4/9.25/1.5"}}},
  };
  return steps;
}

const std::vector<TStep>& RawMaterialByLot() {
  static const std::vector<TStep> steps = {
      {"articles2",
       "-",
       {"MP-FIL règles avant la coche: inactives", "MP-FIL règles après la coche: actives", "MP-FIL: 1/X/1",
        "PF-GRILLE règles avant la coche: inactives", "PF-GRILLE règles après la coche: actives",
        "PF-GRILLE: 2/X/16", kEnd},
       {{"SELECT ART_CODE, ART_TRACAB FROM TBLarticle WHERE ART_CODE IN ('MP-FIL', 'PF-GRILLE') ORDER BY ART_CODE",
         "MP-FIL/6 | PF-GRILLE/2"}}},
      {"structure2", "-", {"structure: MP-FIL 2 / Gamme PF-GRILLE", kEnd}, {}},
      {"of2", "-", {"OF: OF0000002", kEnd}, {}},
      // Two deliveries, each on a lot number typed new: the lots are made,
      // kept once the line is posted.
      {"livraison2a",
       "-",
       {"mouvement: 12", kEnd},
       {{StockRows("MP-FIL"), "MAG-A/LF-0001/12/4.00"},
        {"SELECT LOT_NUM, LOT_JETON FROM TBLlot JOIN TBLarticle ON ART_ID = LOT_ART_ID WHERE ART_CODE = 'MP-FIL'",
         "LF-0001/0"}}},
      {"livraison2b",
       "-",
       {"mouvement: 15", kEnd},
       {{StockRows("MP-FIL"), "MAG-A/LF-0001/12/4.00 | MAG-A/LF-0002/15/5.00"}}},
      // Its stock screen counts both lots.
      {"stock2", "-", {"total stock: 27.00", "lignes: MAG-A/LF-0001/12 | MAG-A/LF-0002/15", kEnd}, {}},
      // Consumed by lot, oldest first, each at its own price.
      {"lancement2",
       "O",
       {"à lancer: 10.0000", "à consommer: LF-0001/12 | LF-0002/8", kBox, "état: 2", kEnd},
       {{StockRows("MP-FIL"), "MAG-A/LF-0001/0/4.00 | MAG-A/LF-0002/7/5.00"},
        {Movements("MP-FIL"),
         "MVT_REC/12/LF-0001/4/0.00 | MVT_REC/15/LF-0002/5/0.00 | SOF_CSTK/12/LF-0001/4/48.00 | "
         "SOF_CSTK/8/LF-0002/5/40.00"}}},
      {"avancement2", "-", {"OF: Grille soudée", "opération: Soudage", "saisie: enregistrée", kEnd}, {}},
      {"receptionof2a",
       "O",
       {"ligne de stock: 6 MAG-A", kBox, "état: 4", kEnd},
       {{StockRows("PF-GRILLE"), "MAG-A/-/6/0.00"},
        {Receipts("PF-GRILLE"), "6/19.63"},
        {OFLines("OF0000002"), "29/6/0/4 | 30/20/8/0 | 32/6/0/4"}}},
      {"receptionof2b",
       "O",
       {"ligne de stock: 4 MAG-A", kBox, "état: 8", kEnd},
       {{"SELECT SUM(STK_QTCOM) FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID WHERE ART_CODE = 'PF-GRILLE'",
         "10"},
        {Receipts("PF-GRILLE"), "6/15.30 | 4/15.30"},
        {OFLines("OF0000002"), "29/10/0/8 | 30/20/8/0 | 32/10/0/8"}}},
      {"solde2", "O", {"box: Confirmez-vous le solde de cet OF?", "état: 16", kEnd}, {}},
      {"prix2",
       "-",
       {"prix de revient: 15.3", "calcul: 15.3", kEnd},
       {{CostPrices("OF0000002"), "1/10/15.3 | 8/10/18.25"},
        {CostLines("OF0000002"), "1/0/8.8/0 | 1/4/6.5/1 | 8/0/9/0 | 8/4/9.25/1.5"}}},
  };
  return steps;
}

const std::vector<TStep>& SerialFinishedArticle() {
  static const std::vector<TStep> steps = {
      // "Série" on the article screen: a serial-tracked finished article.
      {"articles3",
       "-",
       {"MP-TUBE règles avant la coche: inactives", "MP-TUBE règles après la coche: actives", "MP-TUBE: 1/X/1",
        "PF-CADRE règles avant la coche: inactives", "PF-CADRE règles après la coche: actives", "PF-CADRE: 2/X/16",
        kEnd},
       {{"SELECT ART_CODE, ART_TRACAB FROM TBLarticle WHERE ART_CODE IN ('MP-TUBE', 'PF-CADRE') ORDER BY ART_CODE",
         "MP-TUBE/2 | PF-CADRE/10"}}},
      {"structure3", "-", {"structure: MP-TUBE 2 / Gamme PF-CADRE", kEnd}, {}},
      {"of3", "-", {"OF: OF0000003", kEnd}, {}},
      {"reception3", "-", {"mouvement: 10", kEnd}, {{StockRows("MP-TUBE"), "MAG-A/-/10/3.00"}}},
      {"lancement3",
       "O",
       {"à lancer: 2.0000", "à consommer: 4", kBox, "état: 2", kEnd},
       {{StockRows("MP-TUBE"), "MAG-A/-/6/3.00"}, {Movements("MP-TUBE"), "MVT_REC/10/-/3/0.00 | SOF_CSTK/4/-/3/12.00"}}},
      {"avancement3", "-", {"OF: Cadre numéroté", "opération: Soudage", "saisie: enregistrée", kEnd}, {}},
      // Two pieces, one stock line each with its own serial number.
      {"receptionof3",
       "O",
       {"pièces: MAG-A/1 | MAG-A/1", "numéros de série: 2 donnés", kBox, "état: 8", kEnd},
       {{"SELECT LOC_CODE, STK_QTCOM, COUNT(DISTINCT STK_LOT_IDSER) FROM TBLstock JOIN TBLarticle ON ART_ID = "
         "STK_ART_ID JOIN TBLlocalisat ON LOC_ID = STK_LOC_ID WHERE ART_CODE = 'PF-CADRE' AND STK_LOT_IDSER <> 0 GROUP "
         "BY LOC_CODE, STK_QTCOM",
         "MAG-A/1/2"},
        {Receipts("PF-CADRE"), "2/22.25"}}},
      {"solde3", "O", {"box: Confirmez-vous le solde de cet OF?", "état: 16", kEnd}, {}},
      {"prix3",
       "-",
       {"prix de revient: 22.25", "calcul: 22.25", kEnd},
       {{CostPrices("OF0000003"), "1/2/22.25 | 8/2/29.25"}}},
  };
  return steps;
}

class StockStories : public story::StoryHost {
protected:
  static void SetUpTestSuite() { MakeDemo(false); }
  static void TearDownTestSuite() { DropDemo(); }
};

// The stories share one demo: the second's codes follow the first's.
TEST_F(StockStories, ArticlesTrackedInStockByLotAndBySerialFromCreationToCostPrice) {
  Play(TrackedInStock(), "mv_stock_story", {});
  if (HasFailure()) return;
  Play(RawMaterialByLot(), "mv_stock_story", {});
  if (HasFailure()) return;
  Play(SerialFinishedArticle(), "mv_stock_story", {});
}

}  // namespace
