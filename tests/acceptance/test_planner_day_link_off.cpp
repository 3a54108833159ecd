// The planner's day with the commercial link off (a demo without the
// commercial product's stand-in): every record made through the desktop
// client's screens (tests/helpers/mv_planner_story), one client run per
// sitting of the planner, the database read back through the host after
// each sitting and the stock rows and movements said by the sitting after
// each posting.
//
// 1. A rule buying on minimum stock; a bar bought from F0001 at 3.60 (its
//    reference BAR30-6M, five days) and a shaft made of two bars, turned
//    on CN01 (30 min set-up, 6 min a piece), both tracked "Stock".
// 2. The customer's order typed in "Besoin commercial": 10 shafts for
//    C0001, due in three weeks.
// 3. The net requirements: an OF of 10 shafts and a purchase of 20 bars
//    from F0001 at 3.60, generated.
// 4. The purchase order received in the client: "Réception", its line in
//    the order-line picker, 20 bars into MAG-A in the draft entry; the
//    line delivered and closed, the order delivered, 20 bars in stock at
//    3.60; the next run proposes nothing more.
// 5. The OF launched (its 20 bars consumed: 72.00), 1.5 h booked on CN01
//    (65.00 an hour: 97.50), the 10 shafts received, the OF closed: a real
//    cost of 169.50 / 10 = 16.95; engaged, the bars at their fixed price
//    3.60 and the routing's 0.5 h of set-up at 55.00 and 1 h of run at
//    65.00: (72.00 + 92.50) / 10 = 16.45.
// 6. The 10 shafts delivered to the customer: "Livraison", the order line
//    in the picker, the stock assigned; the line and the order delivered.
// 7. After a restart, what the day made is on its screens, and the
//    morning's run proposes nothing for the day's articles.
#include "StoryHost.h"

namespace {

using story::kEnd;
using story::TStep;

const std::vector<TStep>& LinkOffDay() {
  static const std::vector<TStep> steps = {
      // The demo's stock-managed articles that came without a tracking are
      // made bulk at the first start, and the user told.
      {"preparation",
       "-",
       {"box: Suivi du stock : 3 article(s) géré(s) en stock sans mode de suivi passé(s) en suivi \"Stock\" (vrac), "
        "avec 7 ligne(s) de commande ou d'OF ouverte(s) et 0 ligne(s) de liste de préparation.",
        "règle: 2/1/MAG-A/MAG-A", "MP-BARRE règles avant la coche: inactives", "MP-BARRE règles après la coche: actives",
        "MP-BARRE: 1/X/1", "PF-ARBRE règles avant la coche: inactives", "PF-ARBRE règles après la coche: actives",
        "PF-ARBRE: 2/X/16", "fiche produit: F0001/1/3.6", "entête: 2/1", "composants: MP-BARRE 2",
        "temps: 10:1/30/0 10:2/6/1", "gamme: Gamme de l'arbre", kEnd},
       {{"SELECT ART_CODE, ART_TRACAB, RGE_CODE, COALESCE(RFA_CODE, ''), ART_PFIGE FROM TBLarticle JOIN TBLreggest ON "
         "RGE_ID = ART_RGE_ID LEFT JOIN TBLregfab ON RFA_ID = ART_RFA_ID WHERE ART_CODE IN ('MP-BARRE', 'PF-ARBRE') "
         "ORDER BY ART_CODE",
         "MP-BARRE/2/ACH-STK//3.6 | PF-ARBRE/2/STD/FAB/0"}}},
      // A new order, numbered by the client, for its customer.
      {"commande",
       "-",
       {"commande: CV0000001 C0001", "ligne: PF-ARBRE/10/2", kEnd},
       {{"SELECT CDT_TYPCDE, T.TIE_CODE, F.TIE_CODE, CDT_REFCDE, CDT_ETATCDE, SOC_CODE, DATEDIFF(CDT_DATCRE, CURDATE()), "
         "ART_CODE, CDL_SCM_ID, CDL_QTCOM, CDL_ETAT, CDL_TRACAB, DATEDIFF(CDL_DATNEG, CURDATE()) FROM TBLtetcomde JOIN "
         "TBLtiers T ON T.TIE_ID = CDT_TIE_IDCDE JOIN TBLtiers F ON F.TIE_ID = CDT_TIE_IDFAC JOIN TBLsociete ON SOC_ID = "
         "CDT_SOC_ID JOIN TBLligcomde ON CDL_CDT_ID = CDT_ID JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDT_CODE = "
         "'CV0000001'",
         "2/C0001/C0001/Commande arbres 2207/1/DEMO/0/PF-ARBRE/27/10/2/2/21"}}},
      // The net requirements: the OF of 10 shafts for the order, its 20
      // bars bought from F0001 at 3.60; both generated.
      {"besoins",
       "O",
       {"calcul: Fin de Calcul des besoins", "dernier calcul: daté",
        "propositions: CBN_ACH/MP-BARRE/20.00/F0001 | CBN_OF/PF-ARBRE/10.00/C0001",
        "box: Documents générés : Commandes d'achat (1) : ACH0000001 OF (1) : OF0000001", kEnd},
       {{"SELECT CDT_CODE, T.TIE_CODE, ART_CODE, CDL_QTCOM, CDL_PXNET, CDL_ETAT, CDL_TRACAB FROM TBLtetcomde JOIN "
         "TBLligcomde ON CDL_CDT_ID = CDT_ID JOIN TBLarticle ON ART_ID = CDL_ART_ID JOIN TBLtiers T ON T.TIE_ID = "
         "CDT_TIE_IDCDE WHERE CDT_TYPCDE = 4 AND ART_CODE = 'MP-BARRE'",
         "ACH0000001/F0001/MP-BARRE/20/3.6/2/2"},
        {"SELECT CDL_SCM_ID, ART_CODE, CDL_QTCOM, CDL_CODEORI, CDL_TRACAB FROM TBLligcomde JOIN TBLarticle ON ART_ID = "
         "CDL_ART_ID WHERE CDL_CODE = 'OF0000001' ORDER BY CDL_ID",
         "30/MP-BARRE/20/CV0000001/2 | 29/PF-ARBRE/10/CV0000001/2"}}},
      // The bars received against the purchase order: its line delivered
      // and closed, the order delivered, the stock and the movement at the
      // purchase price; the next run proposes nothing more for them.
      {"reception",
       "O",
       {"achat: ACH0000001 F0001", "articles: MP-BARRE", "à recevoir: MP-BARRE/20", "ligne de stock: 20 MAG-A",
        "box: Confirmez-vous la validation du brouillard ?", "ligne d'achat: 20/20/8/4",
        "stock MP-BARRE: MAG-A/20/3.60", "mouvements MP-BARRE: ACH_REC/20/3.6",
        "mouvements d'achat: ACH0000001/F0001 : MP-BARRE/20/3.6", "calcul: Fin de Calcul des besoins",
        "dernier calcul: daté", "propositions: ", kEnd},
       {{"SELECT SCM_CODE, CDT_CODE, MVL_QTCOM, MVL_PXNET, ROUND(MVL_HTEUR, 2), MVS_QTCOM, LOC_CODE, CDL_QTLIV, CDL_ETAT "
         "FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN TBLtetmove ON MVT_ID = MVL_MVT_ID JOIN "
         "TBLtetcomde ON CDT_ID = MVT_CDT_ID JOIN TBLligcomde ON CDL_ID = MVL_CDL_ID JOIN TBLstkmove ON MVS_MVL_ID = "
         "MVL_ID JOIN TBLlocalisat ON LOC_ID = MVS_LOC_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID WHERE ART_CODE = "
         "'MP-BARRE'",
         "ACH_REC/ACH0000001/20/3.6/72.00/20/MAG-A/20/8"},
        {"SELECT CDL_SCM_ID, CDL_QTCOM FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE ART_CODE = "
         "'MP-BARRE' AND CDL_SCM_ID IN (26, 50, 53) AND CDL_ETAT <> 8",
         "50/20"}}},
      // The OF launched for its 10, the 20 bars consumed at their purchase
      // price; 1 h 30 booked on CN01; the 10 shafts received, the OF closed;
      // its cost price: 20 bars at 3.60 (72.00) and 1.5 h at CN01's 65.00
      // (97.50) over 10 shafts, 16.95.
      {"fabrication",
       "OOOO",
       {"à lancer: 10.0000", "à consommer: MP-BARRE/20", "box: Confirmez-vous la validation du brouillard ?",
        "état: 2", "stock MP-BARRE: MAG-A/0/3.60", "mouvements MP-BARRE: ACH_REC/20/3.6 | SOF_CSTK/20/3.6",
        "OF: Arbre usiné", "opération: Tournage", "saisie: enregistrée", "ligne de stock: 10 MAG-A",
        "box: Confirmez-vous la validation du brouillard ?", "état: 8", "stock PF-ARBRE: MAG-A/10/0.00",
        "mouvements PF-ARBRE: SOF_REC/10/0", "box: Confirmez-vous le solde de cet OF?", "état: 16",
        "prix de revient: 16.95", "calcul: 16.95", kEnd},
       {{"SELECT PRT_TYPE, PRT_QTECO, PRT_VALEUR FROM TBLtetpr JOIN TBLligcomde ON CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = "
         "'OF0000001' ORDER BY PRT_TYPE",
         "1/10/16.95 | 8/10/16.45"},
        // By piece, real (1) and engaged (8): material (family 0) and labour
        // (4, with its hours); engaged, the set-up at 55.00 and the run at
        // 65.00 of the routing (0.5 h and 1 h: 92.50) and the bars at their
        // fixed price.
        {"SELECT PRT_TYPE, PRL_FAMPR, PRL_VALCUM, PRL_QUANT FROM TBLligpr JOIN TBLtetpr ON PRT_ID = PRL_PRT_ID JOIN "
         "TBLligcomde ON CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = 'OF0000001' ORDER BY PRT_TYPE, PRL_FAMPR",
         "1/0/7.2/0 | 1/4/9.75/1.5 | 8/0/7.2/0 | 8/4/9.25/1.5"},
        // The consumption's amount, the receipt at the real unit cost.
        {"SELECT SCM_CODE, MVL_QTCOM, ROUND(MVL_PXREVUNI, 2), ROUND(MVL_HTEUR, 2) FROM TBLligmove JOIN TBLsyscodmov ON "
         "SCM_ID = MVL_SCM_ID JOIN TBLligcomde ON CDL_ID = MVL_CDL_IDOF WHERE CDL_CODE = 'OF0000001' AND CDL_SCM_ID = "
         "29 ORDER BY MVL_ID",
         "SOF_CSTK/20/0.00/72.00 | SOF_REC/10/16.95/0.00"},
        {"SELECT OFA_QTCOM, OFA_TPPASS, OFA_TAUX FROM TBLsaisieof JOIN TBLligcomde ON CDL_ID = OFA_CDL_IDOF WHERE "
         "CDL_CODE = 'OF0000001'",
         "10/1.5/65"},
        {"SELECT CDL_SCM_ID, CDL_QTLIV, CDL_ETAT, CDL_ETATOF FROM TBLligcomde WHERE CDL_CODE = 'OF0000001' ORDER BY "
         "CDL_ID",
         "30/20/8/0 | 29/10/8/16 | 32/10/2/8"}}},
      // The 10 shafts delivered against the customer's order: its line
      // delivered and closed, the order delivered, the stock out.
      {"livraison",
       "O",
       {"articles: PF-ARBRE", "à livrer: PF-ARBRE/10", "box: Confirmez-vous la validation du brouillard ?",
        "ligne de vente: 10/8/4", "stock PF-ARBRE: MAG-A/0/0.00", "mouvements PF-ARBRE: SOF_REC/10/0 | VTE_EXP/10/0",
        kEnd},
       {{"SELECT SCM_CODE, CDT_CODE, MVL_QTCOM, MVS_QTCOM, LOC_CODE, CDL_QTLIV, CDL_ETAT FROM TBLligmove JOIN "
         "TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN TBLtetmove ON MVT_ID = MVL_MVT_ID JOIN TBLtetcomde ON CDT_ID = "
         "MVT_CDT_ID JOIN TBLligcomde ON CDL_ID = MVL_CDL_ID JOIN TBLstkmove ON MVS_MVL_ID = MVL_ID JOIN TBLlocalisat "
         "ON LOC_ID = MVS_LOC_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID WHERE ART_CODE = 'PF-ARBRE' AND SCM_CODE = "
         "'VTE_EXP'",
         "VTE_EXP/CV0000001/10/10/MAG-A/10/8"}}},
      // The next morning, after a restart: what the day made is there, and
      // the net requirements propose nothing more for it.
      {"lendemain",
       "-",
       {"CV0000001: C0001 4 PF-ARBRE/10/10/8", "ACH0000001: F0001 4 MP-BARRE/20/20/8", "OF0000001: 16",
        "calcul: Fin de Calcul des besoins", "dernier calcul: daté", "propositions: ", kEnd},
       {{"SELECT ART_CODE, SUM(STK_QTCOM) FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID WHERE ART_CODE IN "
         "('MP-BARRE', 'PF-ARBRE') GROUP BY ART_CODE ORDER BY ART_CODE",
         "MP-BARRE/0 | PF-ARBRE/0"}},
       true},
  };
  return steps;
}

class PlannerDayLinkOff : public story::StoryHost {
protected:
  static void SetUpTestSuite() { MakeDemo(false); }
  static void TearDownTestSuite() { DropDemo(); }
};

// With the commercial link off, as "scripts/run.sh client" gives it on a
// demo made without the commercial product.
TEST_F(PlannerDayLinkOff, FromTheClientsOwnOrderToStockCostPriceAndDelivery) {
  Play(LinkOffDay(), "mv_planner_story", {});
}

}  // namespace
