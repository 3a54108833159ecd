// Sub-contracting, quality at receipt and lot traceability, told as a
// story through the desktop client's screens and the shop floor's pages,
// on a new demo as "scripts/run.sh web" makes it: the host and the
// shop-floor web application on one production database, the commercial
// product's stand-in linked. The client is driven as a user drives it
// (tests/helpers/mv_lot_story), the terminals' pages are posted as their
// browser posts them, and after each step the database is read back
// through the host. No business routine is called here.
//
// A step is a row of Steps(): what the commercial product's users enter
// into its stand-in first (its article, third-party and depot records are
// theirs), then either the client's scenario with the answers its boxes
// get and the lines it prints, or the shop-floor pages' events; then the
// database's rows. The steps run in order; a failed step ends the story.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "StoryHost.h"
#include "WebBrowser.h"

namespace lot_story {

namespace fs = std::filesystem;

// One event of a terminal's page: the control's event and the values
// posted with it.
struct TPageEvent {
  std::string Event;
  httplib::Params Values = {};
};

struct TStep {
  const char* Scenario;
  const char* Answers;
  std::vector<std::string> Saw;
  // Each statement with its rows.
  std::vector<std::pair<std::string, std::string>> Rows;
  // What the commercial product's own users enter there before the step,
  // run through the host.
  std::vector<std::string> Partner = {};
  // A terminal's events instead of the client (Scenario names the step).
  std::vector<TPageEvent> Shop = {};
};

using story::kEnd;

const std::vector<TStep>& Steps() {
  static const std::vector<TStep> steps = {
      // 0. The new demo holds what the chains need, where the product has
      // it come from: sub-contracted operations of the commercial product
      // with their supplier and price, the sub-contractor's depot, the
      // work centre of external operations, a quality rule with an active
      // control routing on a tube bought by lot. The demo's three
      // stock-managed articles that came without a tracking are made bulk
      // at the first start, and the user told.
      {"start",
       "O",
       {"box: Suivi du stock : 3 article(s) géré(s) en stock sans mode de suivi passé(s) en suivi \"Stock\" (vrac), "
        "avec 7 ligne(s) de commande ou d'OF ouverte(s) et 0 ligne(s) de liste de préparation.",
        "opérations de sous-traitance: TRT-NITRU/F0001/2.4 | ZINGAGE//0", kEnd},
       {{"SELECT ART_CODE, ART_TYPE, ART_MARTID FROM TBLarticle WHERE ART_TYPE = 128 ORDER BY ART_CODE",
         "TRT-NITRU/128/110 | ZINGAGE/128/108"},
        {"SELECT LOC_CODE, LOC_MTIRID, TIE_CODE FROM TBLlocalisat JOIN TBLtiers ON TIE_MTIRID = LOC_MTIRID WHERE "
         "LOC_MTIRID <> 0",
         "SST-F0001/2/F0001"},
        {"SELECT ART_CODE, ART_TRACAB, RQU_CODE, RQU_ETATSTK, CGT_CODE, CGT_STATUT FROM TBLarticle JOIN TBLregqualite "
         "ON RQU_ID = ART_RQU_ID JOIN TBLctgamtet ON CGT_ID = RQU_CGT_ID ORDER BY ART_CODE",
         "PLQ-USI/2/RQ-PLQ/0/GC-PLQ/1 | TUB-INOX/6/RQ-TUB/8/GC-TUB/1"},
        {"SELECT JET_JETON FROM TBLjeton WHERE JET_TYPE = 'CSE'", "1"}}},
      // 1. The commercial product's users enter a stainless round bar
      // bought by lot (at 4.50 from F0001), a nitrided axle followed by
      // lot, the nitriding of axles as a service (type "S") sub-contracted
      // to a new supplier F0005 at 1.80 a piece, and that supplier's depot.
      // "Opérations de sous-traitance" brings them in.
      {"operations",
       "-",
       {"opérations de sous-traitance: ST-NITRU/F0005/1.8 | TRT-NITRU/F0001/2.4 | ZINGAGE//0", kEnd},
       {{"SELECT ART_CODE, ART_TYPE, ART_TRACAB, ART_STOCK FROM TBLarticle WHERE ART_MARTID >= 130 ORDER BY ART_CODE",
         "MP-INOX/1/6/X | PF-AXE/1/6/X | ST-NITRU/128/2/"},
        {"SELECT TIE_CODE, TIE_DESI, TIE_TYPE FROM TBLtiers WHERE TIE_CODE = 'F0005'", "F0005/Traitements Durand/2"}},
       {"INSERT INTO mvgescom.TIERS (TIRID, TIRCODE, TIRSOCIETE, TIRTYPE, TIRISACTIF, SOCID) VALUES "
        "(5, 'F0005', 'Traitements Durand', 'F', 'O', 1)",
        "INSERT INTO mvgescom.DEPOTS (DEPID, DEPCODE, DEPISPRINCIPAL, DEPINTITULE, TIRID, DEPISACTIF) VALUES "
        "(5, 'SST-F0005', 'N', 'Dépôt Traitements Durand', 5, 'O')",
        "INSERT INTO mvgescom.DEPOTS_ETABLISSEMENTS (DEPID, SOCID, DESISVISIBLE) VALUES (5, 1, 'O')",
        "INSERT INTO mvgescom.ARTICLES (ARTID, ARTCODE, ARTDESIGNATION, AFMID, ARTTYPE, ARTISSTOCK, ARTISACTIF, "
        "ARTISLOT, ARTISSERIE, ARUIDSTOCK, ARUIDVENTE, ARTLASTPA, SOCID) VALUES "
        "(130, 'MP-INOX', 'Rond inox 30 mm', 2, 'A', 'O', 'O', 'O', 'N', 1, 1, 4.5, 1), "
        "(131, 'PF-AXE', 'Axe nitruré', 3, 'A', 'O', 'O', 'O', 'N', 1, 1, 0, 1), "
        "(132, 'ST-NITRU', 'Nitruration des axes', 3, 'S', 'N', 'O', 'N', 'N', 1, 1, 1.8, 1)",
        "INSERT INTO mvgescom.PRODUITS (PROID, ARTID, DEVID, ARUIDACHAT, PROISPRINCIPAL, TIRID, PROCODE, "
        "PRODESIGNATION, PRODELAI) VALUES (5, 132, 1, 1, 'O', 5, 'NIT-AXE', 'Nitruration gazeuse des axes', 7), "
        "(6, 130, 1, 1, 'O', 2, 'INOX-30', 'Rond inox 30 mm', 5)",
        "INSERT INTO mvgescom.PROTARIF (PTFID, PROID, PTFQTE, PTFPRIXREMISE) VALUES (5, 5, 1, 1.8), (6, 6, 1, 4.5)"}},
      // 2. The raw material's control routing, made on its screen.
      {"gammecontrole",
       "-",
       {"gamme: GC-INOX30", "opération: 10/Diamètre du rond/30", kEnd},
       {{"SELECT CGT_CODE, CGT_STATUT, CGT_ECHANT, CGT_QTLOT, CGL_NUMOP, CTO_DESI1, CGL_COTENOM, CGL_COTEMIN, "
         "CGL_COTEMAX FROM TBLctgamtet JOIN TBLctgamlig ON CGL_CGT_ID = CGT_ID JOIN TBLcttypop ON CTO_ID = CGL_CTO_ID "
         "WHERE CGT_CODE = 'GC-INOX30'",
         "GC-INOX30/1/1/3/10/Diamètre/30/29.9/30.1"}}},
      // 3. The two articles brought in and completed; the raw material's
      // quality rule made from its page "Qualité".
      {"articles",
       "-",
       {"MP-INOX: Rond inox 30 mm suivi 6", "règle qualité: RQ-INOX30 GC-INOX30", "PF-AXE: Axe nitruré suivi 6",
        "enregistré: oui", kEnd},
       {{"SELECT ART_CODE, ART_TYPE, ART_TRACAB, RGE_CODE, COALESCE(RFA_CODE, ''), COALESCE(RQU_CODE, ''), "
         "COALESCE(RQU_ETATSTK, 0) FROM TBLarticle JOIN TBLreggest ON RGE_ID = ART_RGE_ID LEFT JOIN TBLregfab ON "
         "RFA_ID = ART_RFA_ID LEFT JOIN TBLregqualite ON RQU_ID = ART_RQU_ID WHERE ART_CODE IN ('MP-INOX', 'PF-AXE') "
         "ORDER BY ART_CODE",
         "MP-INOX/1/6/ACH//RQ-INOX30/8 | PF-AXE/2/6/STD/FAB//0"}}},
      // 4. Two partial deliveries of the raw material, on two new lots:
      // both come in "in control" (CTR, 8), as its quality rule says, and
      // stay so once the commercial product has taken them.
      {"receptions",
       "-",
       {"réception: 15 L-INOX-A", "réception: 20 L-INOX-B", kEnd},
       {{"SELECT LOT_NUM, LOC_CODE, STK_ETAT, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID JOIN "
         "TBLlot ON LOT_ID = STK_LOT_ID JOIN TBLlocalisat ON LOC_ID = STK_LOC_ID WHERE ART_CODE = 'MP-INOX' ORDER BY "
         "LOT_NUM",
         "L-INOX-A/MAG-A/8/15 | L-INOX-B/MAG-A/8/20"},
        {"SELECT SCM_CODE, MVL_QTCOM, MVL_PXNET, LOT_NUM FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN "
         "TBLlot ON LOT_ID = MVL_LOT_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID WHERE ART_CODE = 'MP-INOX' ORDER BY "
         "MVL_ID",
         "MVT_REC/15/4.5/L-INOX-A | MVT_REC/20/4.5/L-INOX-B"}}},
      // 5. Each lot controlled against the routing, three pieces: the
      // deviations in percent of the half band, exact to the figures
      // typed; the first lot conforms (2), the second does not (4).
      {"releves",
       "-",
       {"relevé: RC0000001 GC-INOX30 L-INOX-A 3 pièces", "écarts %: 20 -20 50", "résultat: Conforme",
        "relevé: RC0000002 GC-INOX30 L-INOX-B 3 pièces", "écarts %: 250 40 -50", "résultat: Non conforme", kEnd},
       {{"SELECT CRT_NUMRC, LOT_NUM, CRT_QTLOT, CRT_QTCTR, CRT_STAT, CRT_RESULTAT FROM TBLctreltet JOIN TBLlot ON "
         "LOT_ID = CRT_LOT_ID ORDER BY CRT_NUMRC",
         "RC0000001/L-INOX-A/15/3/2/2 | RC0000002/L-INOX-B/20/3/2/4"},
        {"SELECT CRT_NUMRC, CRM_NUMPCE, CRM_MESURE, CRM_RESULT FROM TBLctrelmes JOIN TBLctrellig ON CRL_ID = "
         "CRM_CRL_ID JOIN TBLctreltet ON CRT_ID = CRL_CRT_ID ORDER BY CRT_NUMRC, CRM_NUMPCE",
         "RC0000001/1/30.02/2 | RC0000001/2/29.98/2 | RC0000001/3/30.05/2 | RC0000002/1/30.25/4 | "
         "RC0000002/2/30.04/2 | RC0000002/3/29.95/2"}}},
      // 6. The decisions on the stock screen: the conforming lot released,
      // the other blocked; the stock read back from the commercial product
      // as the screen opens keeps them.
      {"decisions",
       "-",
       {"stock: L-INOX-A/8/15 | L-INOX-B/8/20", "stock: L-INOX-A/1/15 | L-INOX-B/16/20", kEnd},
       {{"SELECT LOT_NUM, STK_ETAT, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID JOIN TBLlot ON "
         "LOT_ID = STK_LOT_ID WHERE ART_CODE = 'MP-INOX' ORDER BY LOT_NUM",
         "L-INOX-A/1/15 | L-INOX-B/16/20"}}},
      // 7. The axle's nomenclature: one round bar a piece.
      {"nomenclature",
       "-",
       {"composants: MP-INOX/1", kEnd},
       {{"SELECT A.ART_CODE, NOL_QTCOM FROM TBLlignomenc JOIN TBLtetnomenc ON NOT_ID = NOL_NOT_ID JOIN TBLarticle P ON "
         "P.ART_ID = NOT_ART_ID JOIN TBLarticle A ON A.ART_ID = NOL_ART_ID WHERE P.ART_CODE = 'PF-AXE'",
         "MP-INOX/1"}}},
      // 8. Its routing, the nitriding sub-contracted in the middle (type E,
      // 2) at its price, and the nomenclature's routing.
      {"gamme",
       "-",
       {"sous-traitance: ST-NITRU 1.8", "opérations: 10/1/CN01/ | 20/2/SST/ST-NITRU | 30/1/CTRL/",
        "gamme de la nomenclature: Gamme de l'axe", kEnd},
       {{"SELECT GAL_NUMOP, GAL_TYPE, PST_CODE, COALESCE(ART_CODE, ''), GAL_PRIX FROM TBLliggamme JOIN TBLposte ON "
         "PST_ID = GAL_PST_ID LEFT JOIN TBLarticle ON ART_ID = GAL_ART_IDST JOIN TBLtetgamme ON GAT_ID = GAL_GAT_ID "
         "WHERE GAT_ART_ID = (SELECT ART_ID FROM TBLarticle WHERE ART_CODE = 'PF-AXE') ORDER BY GAL_NUMOP",
         "10/1/CN01//0 | 20/2/SST/ST-NITRU/1.8 | 30/1/CTRL//0"},
        {"SELECT GAL_NUMOP, GAS_TYPOP, GAS_TPPREVHC FROM TBLtpsgamme JOIN TBLliggamme ON GAL_ID = GAS_GAL_ID JOIN "
         "TBLtetgamme ON GAT_ID = GAL_GAT_ID WHERE GAT_ART_ID = (SELECT ART_ID FROM TBLarticle WHERE ART_CODE = "
         "'PF-AXE') ORDER BY GAL_NUMOP, GAS_TYPOP",
         "10/1/0.5 | 10/2/0.05 | 30/2/0.016667"},
        {"SELECT GAT_DESI FROM TBLtetnomenc JOIN TBLtetgamme ON GAT_ID = NOT_GAT_ID WHERE NOT_ART_ID = (SELECT ART_ID "
         "FROM TBLarticle WHERE ART_CODE = 'PF-AXE')",
         "Gamme de l'axe"}}},
      // 9. An OF of 25 axles made and launched on its screen: its lot, its
      // operations (the nitriding external, at the routing's price), its
      // component due.
      {"of",
       "O",
       {"OF: OF 25 état 1", "à lancer: 25.0000", "lot: <En cours>", "à consommer: MP-INOX/25",
        "box: Confirmez-vous l'abandon de la saisie ?", "état: 2",
        "opérations: 10/1/CN01/25 | 20/2/SST/25 | 30/1/CTRL/25", kEnd},
       {{"SELECT CDL_SCM_ID, ART_CODE, CDL_QTCOM, CDL_QTLIV FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID "
         "WHERE CDL_CODE = (SELECT CDL_CODE FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_SCM_ID = "
         "29 AND ART_CODE = 'PF-AXE') ORDER BY CDL_SCM_ID, ART_CODE",
         "29/PF-AXE/25/0 | 30/MP-INOX/25/0 | 32/PF-AXE/25/0"},
        {"SELECT LOT_NUM, ART_CODE, CASE WHEN LOT_CDL_ID = O.CDL_ID THEN 'OF' ELSE LOT_CDL_ID END, CASE WHEN "
         "O.CDL_LOT_ID = LOT_ID THEN 'lot de l''OF' ELSE '' END FROM TBLlot JOIN TBLarticle ON ART_ID = LOT_ART_ID "
         "JOIN TBLligcomde O ON O.CDL_ART_ID = ART_ID AND O.CDL_SCM_ID = 29 WHERE ART_CODE = 'PF-AXE'",
         "LOT1/PF-AXE/OF/lot de l'OF"},
        {"SELECT OFL_OPER, OFL_TYPE, PST_CODE, COALESCE(ART_CODE, ''), OFL_QTCOM, OFL_PRIX FROM TBLligof JOIN TBLposte "
         "ON PST_ID = OFL_PST_ID LEFT JOIN TBLarticle ON ART_ID = OFL_ART_IDST WHERE OFL_CDL_IDOF = (SELECT CDL_ID "
         "FROM TBLligcomde JOIN TBLarticle A ON A.ART_ID = CDL_ART_ID WHERE CDL_SCM_ID = 29 AND A.ART_CODE = "
         "'PF-AXE') ORDER BY OFL_OPER",
         "10/1/CN01//25/0 | 20/2/SST/ST-NITRU/25/1.8 | 30/1/CTRL//25/0"}}},
      // 10. Consumption while the second lot is blocked: only the released
      // lot is offered, its 15 consumed at the price it came in at.
      {"consommation",
       "OO",
       {"offert: MP-INOX L-INOX-A/15",
        "box: Quantité demandée supérieure au disponible (article MP-INOX : 25 demandé, 15 pris).",
        "box: Confirmez-vous la validation du brouillard ?", "consommé: 15", kEnd},
       {{"SELECT SCM_CODE, LOT_NUM, MVL_QTCOM, MVL_PXNET FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN "
         "TBLlot ON LOT_ID = MVL_LOT_ID WHERE MVL_CDL_IDOF = (SELECT CDL_ID FROM TBLligcomde JOIN TBLarticle ON ART_ID "
         "= CDL_ART_ID WHERE CDL_SCM_ID = 29 AND ART_CODE = 'PF-AXE') ORDER BY MVL_ID",
         "SOF_CSTK/L-INOX-A/15/4.5"},
        {"SELECT LOT_NUM, STK_ETAT, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID JOIN TBLlot ON "
         "LOT_ID = STK_LOT_ID WHERE ART_CODE = 'MP-INOX' ORDER BY LOT_NUM",
         "L-INOX-A/1/0 | L-INOX-B/16/20"}}},
      // 11. The second lot released, the rest consumed from it (the first
      // lot's line, emptied, is still listed).
      {"deblocage",
       "O",
       {"stock: L-INOX-A/1/0 | L-INOX-B/1/20", "offert: MP-INOX L-INOX-A/0 | L-INOX-B/20",
        "box: Confirmez-vous la validation du brouillard ?",
        "consommé: 25", kEnd},
       {{"SELECT SCM_CODE, LOT_NUM, MVL_QTCOM, MVL_PXNET FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN "
         "TBLlot ON LOT_ID = MVL_LOT_ID WHERE MVL_CDL_IDOF = (SELECT CDL_ID FROM TBLligcomde JOIN TBLarticle ON ART_ID "
         "= CDL_ART_ID WHERE CDL_SCM_ID = 29 AND ART_CODE = 'PF-AXE') ORDER BY MVL_ID",
         "SOF_CSTK/L-INOX-A/15/4.5 | SOF_CSTK/L-INOX-B/10/4.5"},
        {"SELECT LOT_NUM, STK_ETAT, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID JOIN TBLlot ON "
         "LOT_ID = STK_LOT_ID WHERE ART_CODE = 'MP-INOX' ORDER BY LOT_NUM",
         "L-INOX-A/1/0 | L-INOX-B/1/10"}}},
      // 12. The turning booked on the shop floor's pages: the operator's
      // arrival, the start of operation 10, its end with 25 made and none
      // scrapped.
      {"atelier-tournage",
       "",
       {"pointé"},
       {{"SELECT ZAT_ETAT, COL_CODE, CDL_CODE, OFL_OPER, PST_CODE, ZAT_QPRO, ZAT_QREB FROM TBLresat JOIN TBLcollaborat "
         "ON COL_ID = ZAT_COL_ID JOIN TBLligcomde ON CDL_ID = ZAT_CDL_IDOF JOIN TBLligof ON OFL_ID = ZAT_OFL_ID JOIN "
         "TBLposte ON PST_ID = ZAT_PST_ID ORDER BY ZAT_ID",
         "F/1001/OF0000001/10/CN01/25/0"}},
       {},
       {{"BtnConnexion.click"}, {"BtnPresence.click"}, {"RbArriv.click"}, {"edtMatr.submit", {{"edtMatr", "1001"}}},
        {"IWButton1.click"}, {"TimeClose.timer"}, {"BtnSuivProd.click"}, {"btnDebOF.click"},
        {"edtMatr.submit", {{"edtMatr", "1001"}}}, {"EdtNumOF.submit", {{"EdtNumOF", "OF0000001.10"}}},
        {"btnValid.click"}, {"TimeClose.timer"}, {"btnFinOF.click"}, {"edtMatr.submit", {{"edtMatr", "1001"}}},
        {"EdtNumOF.submit", {{"EdtNumOF", "OF0000001.10"}}}, {"EdtQPro.submit", {{"EdtQPro", "25"}}},
        {"EdtQReb.submit", {{"EdtQReb", "0"}}}, {"btnValid.click"}, {"TimeClose.timer"}}},
      // 12b. The turning's booking on the client's "Pointages d'atelier",
      // beside the operator's presence: its time corrected to an hour and
      // three quarters (the terminal's booking lasted seconds), it is
      // transferred into the OF's progress.
      {"pointages-tournage",
       "O",
       {"pointages: 0/0/0 | 10/25/0", "temps corrigé: 0/D/0 | 10/F/1.75",
        "box: Confirmez-vous le transfert de ces pointages?", "pointages restants: 0/D/", kEnd},
       {{"SELECT OFL_OPER, OFA_QTCOM, OFA_QTREB, OFA_TPPASS FROM TBLsaisieof JOIN TBLligof ON OFL_ID = OFA_OFL_ID "
         "ORDER BY OFL_OPER",
         "10/25/0/1.75"}}},
      // 13. The nitriding shipped to its sub-contractor: a new shipment of
      // its own number, to the depot the commercial product gives the
      // supplier, the OF's external operation for the 25 pieces.
      {"envoi",
       "-",
       {"envoi: CSE0000002", "dépôt: SST-F0005", "ligne: ST-NITRU 25 à 1.8", kEnd},
       {{"SELECT CDT_CODE, CDT_TYPCDE, TIE_CODE, LOC_CODE FROM TBLtetcomde JOIN TBLtiers ON TIE_ID = CDT_TIE_IDCDE JOIN "
         "TBLlocalisat ON LOC_ID = CDT_LOC_ID WHERE CDT_CODE = 'CSE0000002'",
         "CSE0000002/128/F0005/SST-F0005"},
        {"SELECT CDL_CODE, ART_CODE, CDL_QTCOM, CDL_PXNET, OFL_OPER FROM TBLligcomde JOIN TBLarticle ON ART_ID = "
         "CDL_ART_ID JOIN TBLligof ON OFL_ID = CDL_OFL_ID WHERE CDL_CODE = 'CSE0000002'",
         "CSE0000002/ST-NITRU/25/1.8/20"}}},
      // 14. The axles back from the sub-contractor: 24 good and 1 rejected,
      // which the OF's external operation records at its price.
      {"retour",
       "O",
       {"à recevoir: ST-NITRU/25", "box: Confirmez-vous la validation du brouillard ?", "reçu: 24/1", kEnd},
       {{"SELECT OFL_OPER, OFL_QTREC, OFL_QTREB, OFL_PRIX FROM TBLligof WHERE OFL_CDL_IDOF = (SELECT CDL_ID FROM "
         "TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_SCM_ID = 29 AND ART_CODE = 'PF-AXE') ORDER BY "
         "OFL_OPER",
         "10/25/0/0 | 20/24/1/1.8 | 30/0/0/0"},
        // The treatment's receipt, for the OF, at the sub-contractor's price:
        // what the OF's cost counts as sub-contracting.
        {"SELECT SCM_CODE, ART_CODE, MVL_QTCOM, MVL_PRIX, MVL_HTEUR, MVL_CDL_IDOF > 0 FROM TBLligmove JOIN TBLsyscodmov ON "
         "SCM_ID = MVL_SCM_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID WHERE SCM_CODE LIKE 'STE%' ORDER BY MVL_ID",
         "STE_REC/ST-NITRU/24/1.8/43.2/1"}}},
      // 15. The final control booked on the shop floor: 23 good, 1 scrapped.
      {"atelier-controle",
       "",
       {"pointé"},
       {{"SELECT ZAT_ETAT, COL_CODE, OFL_OPER, PST_CODE, ZAT_QPRO, ZAT_QREB FROM TBLresat JOIN TBLcollaborat ON COL_ID = "
         "ZAT_COL_ID JOIN TBLligof ON OFL_ID = ZAT_OFL_ID JOIN TBLposte ON PST_ID = ZAT_PST_ID WHERE ZAT_OFL_ID > 0 "
         "ORDER BY ZAT_ID",
         "F/1001/30/CTRL/23/1"}},
       {},
       {{"BtnConnexion.click"}, {"BtnSuivProd.click"}, {"btnDebOF.click"}, {"edtMatr.submit", {{"edtMatr", "1001"}}},
        {"EdtNumOF.submit", {{"EdtNumOF", "OF0000001.30"}}}, {"btnValid.click"}, {"TimeClose.timer"},
        {"btnFinOF.click"}, {"edtMatr.submit", {{"edtMatr", "1001"}}},
        {"EdtNumOF.submit", {{"EdtNumOF", "OF0000001.30"}}}, {"EdtQPro.submit", {{"EdtQPro", "23"}}},
        {"EdtQReb.submit", {{"EdtQReb", "1"}}}, {"btnValid.click"}, {"TimeClose.timer"}}},
      // 16. The control's booking corrected to half an hour and
      // transferred.
      {"pointages-controle",
       "O",
       {"pointages: 0/0/0 | 30/23/1", "temps corrigé: 0/D/0 | 30/F/0.5",
        "box: Confirmez-vous le transfert de ces pointages?", "pointages restants: 0/D/", kEnd},
       {{"SELECT OFL_OPER, OFA_QTCOM, OFA_QTREB, OFA_TPPASS FROM TBLsaisieof JOIN TBLligof ON OFL_ID = OFA_OFL_ID "
         "ORDER BY OFL_OPER",
         "10/25/0/1.75 | 30/23/1/0.5"}}},
      // 17. The axles received in two parts, 15 on the OF's lot then 8 on
      // a lot of their own: the 23 good of 25 (1 rejected at the
      // sub-contractor, 1 scrapped at the control) end the OF (state 8).
      {"receptions-of",
       "OO",
       {"ligne de stock: 15 MAG-A LOT1", "box: Confirmez-vous la validation du brouillard ?", "état: 4 reçu 15",
        "ligne de stock: 8 MAG-A AXE-0002", "box: Confirmez-vous la validation du brouillard ?", "état: 8 reçu 23",
        kEnd},
       {{"SELECT LOT_NUM, LOC_CODE, STK_ETAT, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID JOIN TBLlot "
         "ON LOT_ID = STK_LOT_ID JOIN TBLlocalisat ON LOC_ID = STK_LOC_ID WHERE ART_CODE = 'PF-AXE' ORDER BY LOT_NUM",
         "AXE-0002/MAG-A/1/8 | LOT1/MAG-A/1/15"},
        {"SELECT SCM_CODE, LOT_NUM, MVL_QTCOM FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN TBLlot ON "
         "LOT_ID = MVL_LOT_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID WHERE ART_CODE = 'PF-AXE' ORDER BY MVL_ID",
         "SOF_REC/LOT1/15 | SOF_REC/AXE-0002/8"},
        // The lots' genealogy: the OF's lot holds what its consumption took
        // of each raw-material lot, and each received lot is linked to both.
        {"SELECT P.LOT_NUM, F.LOT_NUM, NLT_QTCOM FROM TBLnomlot JOIN TBLlot P ON P.LOT_ID = NLT_LOT_IDP JOIN TBLlot F ON "
         "F.LOT_ID = NLT_LOT_IDF ORDER BY P.LOT_NUM, F.LOT_NUM",
         "AXE-0002/L-INOX-A/1 | AXE-0002/L-INOX-B/1 | LOT1/L-INOX-A/15 | LOT1/L-INOX-B/10"}}},
      // 18. The OF closed: its sub-contracted operation shipped and
      // returned, it closes without a question.
      {"solde",
       "O",
       {"box: Confirmez-vous le solde de cet OF?", "état: 16", kEnd},
       {}},
      // 19. Traceability both ways on the lots' screen: the lot received
      // second was made of both raw-material lots; the second raw-material
      // lot went into both finished lots, each of the OF.
      {"tracabilite",
       "-",
       {"nomenclature: AXE-0002 | PF-AXE | Axe nitruré", "nomenclature: > L-INOX-A | MP-INOX | Rond inox 30 mm 1",
        "nomenclature: > L-INOX-B | MP-INOX | Rond inox 30 mm 1", "cas d'emploi: L-INOX-B | MP-INOX | Rond inox 30 mm",
        "cas d'emploi: > LOT1 | PF-AXE | Axe nitruré 10", "cas d'emploi: > AXE-0002 | PF-AXE | Axe nitruré 1",
        "OF origine de LOT1: OF0000001", "OF origine de AXE-0002: OF0000001", kEnd},
       {}},
      // 20. The OF's cost price from its screen, from what it really
      // consumed and booked, by good piece: 25 round bars at 4.50
      // (112.50), the turning's 1.75 h at CN01's 65 (113.75) and the
      // control's 0.50 h at CTRL's 45 (22.50), the 24 nitrided pieces at
      // 1.80 (43.20): 291.95 over the 23 good pieces, 12.6935.
      {"prix",
       "-",
       {"prix de revient: 12.6935", "calcul: 12.6935", kEnd},
       {{"SELECT PRT_QTECO, PRT_VALEUR FROM TBLtetpr JOIN TBLligcomde ON CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = "
         "'OF0000001' AND PRT_TYPE = 1",
         "23/12.6935"},
        // By family: material 112.50, labour 136.25 for 2.25 h, the
        // sub-contracting (STE) 43.20, each over 23.
        {"SELECT PRL_FAMPR, PRL_VALCUM, PRL_QUANT FROM TBLligpr JOIN TBLtetpr ON PRT_ID = PRL_PRT_ID JOIN TBLligcomde ON "
         "CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = 'OF0000001' AND PRT_TYPE = 1 ORDER BY PRL_FAMPR",
         "1/4.8913/0 | 4/5.9239/2.25 | 32/1.8783/0"},
        {"SELECT SCM_CODE, MVL_QTCOM, MVL_PXNET, MVL_HTEUR FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID "
         "WHERE SCM_CODE <> 'SOF_REC' AND MVL_CDL_IDOF = (SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE = 'OF0000001' "
         "AND CDL_SCM_ID = 29) ORDER BY MVL_ID",
         "SOF_CSTK/15/4.5/67.5 | SOF_CSTK/10/4.5/45 | STE_REC/24/1.8/43.2"},
        // The received axles carry the launch's real unit cost, which
        // counts the material and the sub-contracting of the 23 good
        // pieces only (23/25 of them): (103.50 + 136.25 + 39.744) / 23.
        {"SELECT MVL_QTCOM, ROUND(MVL_PXREVUNI, 4) FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID WHERE "
         "SCM_CODE = 'SOF_REC' AND MVL_CDL_IDOF = (SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE = 'OF0000001' AND "
         "CDL_SCM_ID = 29) ORDER BY MVL_ID",
         "15/12.1519 | 8/12.1519"}}},
      // 21. The stock by lot on the stock screens: the 23 axles on their
      // two lots, the 10 round bars left on the second raw-material lot.
      {"stocks",
       "-",
       {"stock PF-AXE: AXE-0002/1/8 | LOT1/1/15", "stock MP-INOX: L-INOX-A/1/0 | L-INOX-B/1/10", kEnd},
       {}},
  };
  return steps;
}

bool WaitFor(TProcess& P, const std::string& Text, int Seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (std::chrono::steady_clock::now() < end) {
    P.WaitFor(100);
    if (P.StdOut().find(Text) != std::string::npos || P.StdErr().find(Text) != std::string::npos) return true;
    if (!P.Running()) return false;
  }
  return false;
}

// The story host's client, stand-in and reading back, on a demo that
// "scripts/run.sh web" makes and serves.
class LotTraceStory : public story::StoryHost {
protected:
  // "scripts/run.sh web" on a new demo folder, with its ports, the tree
  // built.
  static void SetUpTestSuite() {
    Folder = new tavtest::TempDir;
    Port = tavtest::FreeLoopbackPort();
    WebPort = tavtest::FreeLoopbackPort();
    WithStandIn = true;
    Run = new TProcess;
    Run->Program = "/bin/bash";
    Run->Arguments = {std::string(TAV_SOURCE_DIR) + "/scripts/run.sh", "web"};
    Run->Environment = {"TAV_DEMO_DIR=" + Folder->File("demo"),
                        "TAV_BUILD_DIR=" + fs::path(tavtest::TestBinDir()).parent_path().string(),
                        "TAV_PORT=" + std::to_string(Port), "TAV_WEB_PORT=" + std::to_string(WebPort),
                        "TAV_PREBUILT=1"};
    Run->CaptureOutput = Run->CaptureError = true;
    Run->NullInput = true;
    Run->Start();
    ASSERT_TRUE(WaitFor(*Run, "à l'écoute sur le port " + std::to_string(WebPort), 600))
        << Run->StdOut() << Run->StdErr();
    ASSERT_TRUE(WaitFor(*Run, "TavRereviru à l'écoute", 120)) << Run->StdOut() << Run->StdErr();
    const std::string out = Run->StdOut();
    Terminals = tavtest::WordAfter(out, "mot de passe des postes : ");
    const std::string password = tavtest::WordAfter(out, "mot de passe : ");
    ASSERT_FALSE(password.empty()) << out;
    std::ofstream(Folder->File("password")) << password << "\n";
    chmod(Folder->File("password").c_str(), 0600);
    std::ofstream(Folder->File("TavClient.ini"))
        << "[TavClient]\nHost=127.0.0.1\nPort=" << Port << "\nCompression=0\n"
        << "[Logger]\nEnabled=1\nLevel=Information\nFileName=" << Folder->File("MVProd.log") << "\n";
  }
  static void TearDownTestSuite() {
    if (Run && Run->Running()) {
      kill(Run->ProcessId(), SIGINT);
      if (!Run->WaitFor(60000)) Run->Kill();
    }
    delete Run;
    Run = nullptr;
    delete Folder;
    Folder = nullptr;
  }

  // The client's lines for Scenario, its boxes answered by Answers, with
  // the stock states and the link to the commercial product's stand-in
  // that "scripts/run.sh client" gives it.
  static std::vector<std::string> Client(const std::string& Scenario, const std::string& Answers) {
    return StoryHost::Client("mv_lot_story", Scenario, Answers,
                             {"/MaskCalcStock:DIS", "/MaskMaskDestock:DIS", "/TAVVESK:X", "/MVDATABASENAME:mvgescom"});
  }

  // A terminal's events, each answered by a page that shows neither an
  // alert nor a message: what each page said, "page: <event>" a line.
  static std::vector<std::string> Terminal(const std::vector<TPageEvent>& Events) {
    webtest::TBrowser terminal(WebPort);
    std::vector<std::string> lines;
    if (terminal.Open() != 200) return {"pas de page d'accueil"};
    for (const TPageEvent& e : Events) {
      httplib::Params values = e.Values;
      if (e.Event == "BtnConnexion.click") values = {{"IWCbLogin", "0"}, {"IWpwd", Terminals}};
      const int status = terminal.Post(e.Event, values);
      const std::string& html = terminal.Html();
      if (status != 200 || html.find("tav.start={alerts:[],frame:null") == std::string::npos) {
        lines.push_back(e.Event + " refusé (" + std::to_string(status) + ") : " +
                        webtest::Between(html, "tav.start={alerts:[\""));
        return lines;
      }
    }
    lines.push_back("pointé");
    return lines;
  }

  static inline TProcess* Run = nullptr;
  static inline int WebPort = 0;
  static inline std::string Terminals;
};

TEST_F(LotTraceStory, FromQualityAtReceiptThroughSubcontractingToTraceabilityAndCost) {
  for (const TStep& step : Steps()) {
    SCOPED_TRACE(step.Scenario);
    ASSERT_TRUE(StandInSettled()) << Rows("SELECT TRSETAT, TRSMESSAGE, TRSFILE FROM mvgescom.MVAUTOMATE WHERE "
                                          "TRSETAT <> 'T'");
    if (!step.Partner.empty())
      ASSERT_EQ(tavtest::ThroughTheHost(Port, "admin", Folder->File("password"), step.Partner).size(),
                step.Partner.size());
    EXPECT_EQ(step.Shop.empty() ? Client(step.Scenario, step.Answers) : Terminal(step.Shop), step.Saw);
    for (const auto& [sql, rows] : step.Rows) EXPECT_EQ(Rows(sql), rows) << sql;
    // Each step builds on the ones before.
    if (HasFailure()) break;
  }
}

}  // namespace lot_story
