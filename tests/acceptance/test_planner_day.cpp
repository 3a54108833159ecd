// The planner's day, from a new article to stock and cost price, told as
// a story through the desktop client's own screens: a host on a new demo
// plant (as "scripts/run.sh" makes it), the real client run offscreen for
// each step and driven as a user drives it (tests/helpers/mv_story: the
// ribbon's buttons, controls found by name, typed into and clicked, the
// message boxes answered), and after each step the database read back
// through the host. No business routine is called here: what a step did,
// it did through the screens.
//
// A step is a row of Steps(): the scenario of mv_story that plays it (or
// of gescom_story, for what the commercial product's users enter in its
// stand-in's window), the answers its message boxes get, the lines it
// prints, and the database's rows after it (a statement and its rows as
// ThroughTheHost gives them). The steps run in order on one host; a failed
// step ends the story. To add a step, write its scenario in
// tests/helpers/mv_story.cpp (or gescom_story.cpp) and append its row; a
// row may first restart the host on the same folder.
#include "StoryHost.h"
#include "platform/rtl/DateUtils.h"

namespace {

using story::kEnd;
using story::kWindowClosed;
using story::TStep;

// The number the stand-in gives the flanges' order: the next of its year's
// series (the demo's own order is CC26-0001).
std::string NewOrder() {
  const std::string year = FormatDateTime("yy", Date());
  return "CC" + year + (year == "26" ? "-0002" : "-0001");
}

const std::vector<TStep>& Steps() {
  static const std::vector<TStep> steps = {
      // 0. The client on the new demo: what the first day needs is there
      // (stock units for the pickers, depots in use, a purchase and a
      // manufacturing rule, articles managed in stock, one by lot, poles,
      // hourly rates and a worked calendar on the work centres).
      // The demo's three stock-managed articles that came without a
      // tracking are made bulk at the first start, and the user told.
      {"start",
       "-",
       {"box: Suivi du stock : 3 article(s) géré(s) en stock sans mode de suivi passé(s) en suivi \"Stock\" (vrac), "
        "avec 7 ligne(s) de commande ou d'OF ouverte(s) et 0 ligne(s) de liste de préparation.",
        "articles: 6", kEnd},
       {{"SELECT UNI_CODE, UNI_MACHVTE FROM TBLunite WHERE UNI_MACHVTE <> '' ORDER BY UNI_CODE", "KG/S | M/S | U/S"},
        {"SELECT LOC_CODE, LOC_ACTIF FROM TBLlocalisat ORDER BY LOC_CODE",
         "ATELIER/O | EXPE/O | MAG-A/O | SST-F0001/O"},
        {"SELECT RGE_CODE, RGE_ISDEFAUT, L1.LOC_CODE, L2.LOC_CODE FROM TBLreggest LEFT JOIN TBLlocalisat L1 ON "
         "L1.LOC_ID = RGE_LOC_IDEN LEFT JOIN TBLlocalisat L2 ON L2.LOC_ID = RGE_LOC_IDSO ORDER BY RGE_CODE",
         "ACH//MAG-A/MAG-A | STD/X/MAG-A/MAG-A"},
        {"SELECT ART_CODE, ART_STOCK, ART_TRACAB, COALESCE(RFA_CODE, '') FROM TBLarticle LEFT JOIN TBLregfab ON "
         "RFA_ID = ART_RFA_ID WHERE ART_STOCK = 'X' ORDER BY ART_CODE",
         "ASM-001/X/1/FAB | ECR-M6/X/1/ | PLQ-USI/X/1/FAB | PLT-200/X/4/ | TUB-INOX/X/6/ | VIS-M6/X/1/"},
        {"SELECT PST_CODE, POP_CODE, THO_TXREGL, THO_TXPROD, HGR_CODE FROM TBLposte JOIN TBLpoleprod ON POP_ID = "
         "PST_POP_ID JOIN TBLtauxhor ON THO_FTH_ID = PST_FTH_ID JOIN TBLhorgroup ON HGR_ID = PST_HGR_ID ORDER BY "
         "PST_CODE",
         "CN01/USI/55/65/STD | CTRL/MON/40/45/STD | MONT/MON/40/45/STD | SCIE/USI/55/65/STD"},
        {"SELECT COUNT(*) FROM TBLhoran WHERE HAN_SEM1 = 'JJJJJ--' AND HAN_SEM27 = 'JJJJJ--' AND HAN_SEM53 = "
         "'JJJJJ--'",
         "2"}}},
      // 1. The finished article's manufacturing rule, made in "Règles de
      // fabrication": tied to the order, launched one OF at a time.
      {"reglefab",
       "-",
       {"règle: 2/2/5", kEnd},
       {{"SELECT RFA_CODE, RFA_MSUIV, RFA_MLCT, RFA_DELFAB, LOC_CODE FROM TBLregfab LEFT JOIN TBLlocalisat ON LOC_ID = "
         "RFA_LOC_ID WHERE RFA_CODE = 'FAB-BRI'",
         "FAB-BRI/2/2/5/MAG-A"}}},
      // 1. A bought raw material and a made finished article, managed in
      // stock: the tick enables the page of the management rules.
      {"articles",
       "-",
       {"MP-ACIER règles avant la coche: inactives", "MP-ACIER règles après la coche: actives", "MP-ACIER: 1/X/1",
        "PF-BRIDE règles avant la coche: inactives", "PF-BRIDE règles après la coche: actives", "PF-BRIDE: 2/X/16",
        kEnd},
       {{"SELECT ART_CODE, ART_TYPE, ART_STOCK, RGE_CODE, COALESCE(RFA_CODE, ''), UNI_CODE FROM TBLarticle LEFT JOIN "
         "TBLreggest ON RGE_ID = ART_RGE_ID LEFT JOIN TBLregfab ON RFA_ID = ART_RFA_ID LEFT JOIN TBLunite ON UNI_ID "
         "= ART_UNI_IDV WHERE ART_CODE IN ('MP-ACIER', 'PF-BRIDE') ORDER BY ART_CODE",
         "MP-ACIER/1/X/ACH//U | PF-BRIDE/2/X/STD/FAB-BRI/U"}}},
      // 1. The raw material's supplier, rank 1, at 3.20 a piece, its
      // reference the article's code.
      {"produit",
       "-",
       {"fiche produit: F0001/1/3.2", kEnd},
       {{"SELECT TIE_CODE, TIA_REFTIE, TIA_RANG, TIA_DELAI, TIA_PRIX, U1.UNI_CODE, U2.UNI_CODE FROM TBLtiersart JOIN TBLtiers ON "
         "TIE_ID = TIA_TIE_ID JOIN TBLarticle ON ART_ID = TIA_ART_ID LEFT JOIN TBLunite U1 ON U1.UNI_ID = TIA_UNI_IDCO "
         "LEFT JOIN TBLunite U2 ON U2.UNI_ID = TIA_UNI_IDPX WHERE ART_CODE = 'MP-ACIER'",
         "F0001/MP-ACIER/1/5/3.2/U/U"}}},
      // 2. Its nomenclature: the raw material 2 a piece from the article
      // picker, the machined plate's nomenclature as a sub-assembly from
      // the nomenclature picker (a window of its own).
      {"nomenclature",
       "-",
       {"entête: 2/1", "composants: MP-ACIER 2, PLQ-USI 1 composé", kEnd},
       {{"SELECT A.ART_CODE, NOL_QTCOM, NOL_NOT_IDINDI, U.UNI_CODE FROM TBLlignomenc JOIN TBLtetnomenc ON NOT_ID = "
         "NOL_NOT_ID JOIN TBLarticle P ON P.ART_ID = NOT_ART_ID JOIN TBLarticle A ON A.ART_ID = NOL_ART_ID LEFT JOIN "
         "TBLunite U ON U.UNI_ID = NOL_UNI_ID WHERE P.ART_CODE = 'PF-BRIDE' ORDER BY NOL_INDEX",
         "MP-ACIER/2/0/U | PLQ-USI/1/2/U"}}},
      // 3. Its routing: two operations on two work centres, a set-up and a
      // run each, in minutes; a set-up's cycle is 0 (its time counted once
      // on an OF), a run's 1 (its time by piece).
      {"routing",
       "-",
       {"temps: 10:1/30/0 10:2/6/1 20:1/10/0 20:2/2/1", kEnd},
       {{"SELECT GAL_NUMOP, PST_CODE, GAS_TYPOP, GAS_TPPREVHC, GAS_QTCYCLE FROM TBLtpsgamme JOIN TBLliggamme ON "
         "GAL_ID = GAS_GAL_ID JOIN TBLposte ON PST_ID = GAL_PST_ID JOIN TBLtetgamme ON GAT_ID = GAL_GAT_ID JOIN "
         "TBLarticle ON ART_ID = GAT_ART_ID WHERE ART_CODE = 'PF-BRIDE' ORDER BY GAL_NUMOP, GAS_TYPOP",
         "10/CN01/1/0.5/0 | 10/CN01/2/0.1/1 | 20/CTRL/1/0.166667/0 | 20/CTRL/2/0.033333/1"}}},
      // 3. The nomenclature given its routing from its header's lookup.
      {"gammenomenc", "-", {"gamme: Gamme de la bride", kEnd}, {}},
      // 4. The commercial product's users make the flange and its raw
      // material in its stand-in's window ("Articles", followed in stock),
      // under the codes the plant gave them, then the order of 10 flanges
      // due in three weeks ("Commandes clients").
      {"articlesbride",
       "-",
       {"article: PF-BRIDE/Bride usinée/FABRIQUE/Stock/0//", "article: MP-ACIER/Rond acier 40 mm/MATIERE/Stock/0//",
        kWindowClosed},
       {{"SELECT ARTID, ARTCODE, AFMID, ARTTYPE, ARTISSTOCK, ARTISLOT, ARTISSERIE, ARTISACTIF, SOCID FROM "
         "mvgescom.ARTICLES WHERE ARTID > 110 ORDER BY ARTID",
         "111/PF-BRIDE/3/A/O/N/N/O/1 | 112/MP-ACIER/2/A/O/N/N/O/1"}},
       false,
       true},
      {"commandebride",
       "O",
       {"lignes: PF-BRIDE/10/120", "box: Commande " + NewOrder() + " enregistrée",
        "commande: C0001/PF-BRIDE/10/120", kWindowClosed},
       {{"SELECT PCVNUM, PITCODE, PCVISSOLDE, NUMID, SOCID, DATEDIFF(PCVDATEEFFET, CURDATE()), PLVTYPE, ARTID, "
         "PLVQTEUS, PLVQTETRANSFO, DATEDIFF(PLVDATE, CURDATE()), PLVPUNET, PLVMNTNETHT FROM mvgescom.PIECEVENTES JOIN "
         "mvgescom.PIECEVENTELIGNES ON PIECEVENTELIGNES.PCVID = PIECEVENTES.PCVID WHERE PCVNUMEXT = 'Commande brides "
         "0412'",
         NewOrder() + "/C/N/1/1/0/L/111/10/0/21/120/1200"}},
       false,
       true},
      // 4. The sales orders of the commercial product's stand-in brought in
      // by the sales needs' refresh ("Actualiser"): the demo's open one of
      // support assemblies, the plant's own, and the order of 10 flanges due
      // in three weeks that the commercial product's users entered with the
      // flange and its raw material (the plant's articles of those codes
      // become theirs).
      {"sales",
       "O",
       {"box: Actualisation terminée", "commandes: 3", kEnd},
       {{"SELECT CDT_CODE, CDT_TYPCDE, T.TIE_CODE, ART_CODE, CDL_QTCOM, CDL_SCM_ID, DATEDIFF(CDL_DATNEG, CURDATE()) FROM "
         "TBLtetcomde JOIN TBLligcomde ON CDL_CDT_ID = CDT_ID JOIN TBLarticle ON ART_ID = CDL_ART_ID LEFT JOIN "
         "TBLtiers T ON T.TIE_ID = CDT_TIE_IDCDE WHERE CDT_CODE IN ('CC26-0001', '" + NewOrder() + "') ORDER BY CDT_CODE",
         "CC26-0001/2/C0001/ASM-001/40/27/21 | " + NewOrder() + "/2/C0001/PF-BRIDE/10/27/21"},
        // The flange and the raw material keep what the plant gave them, and
        // are still active.
        {"SELECT ART_CODE, ART_MARTID, ART_TYPE, ART_ACTIF, ART_STOCK, RGE_CODE, COALESCE(RFA_CODE, ''), ART_CODEACTI "
         "FROM TBLarticle JOIN TBLreggest ON RGE_ID = ART_RGE_ID LEFT JOIN TBLregfab ON RFA_ID = ART_RFA_ID WHERE "
         "ART_CODE IN ('MP-ACIER', 'PF-BRIDE') ORDER BY ART_CODE",
         "MP-ACIER/112/1/O/X/ACH//1 | PF-BRIDE/111/2/O/X/STD/FAB-BRI/16"},
        // The plant's own order, now the commercial product's, still linked
        // to the OF made for it; the screws of its support sold as a kit
        // stay under its line, with their reservation.
        {"SELECT CDL_CODE, ART_CODE, CDL_QTCOM, CDL_CODEOF FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID "
         "WHERE CDL_CODE = 'CV26-0087' ORDER BY ART_CODE",
         "CV26-0087/ASM-001/50/OF1001 | CV26-0087/PLQ-USI/20/ | CV26-0087/VIS-M6/200/"},
        {"SELECT P.CDL_MID, STT_QTCOM FROM TBLligcomde K JOIN TBLarticle ON ART_ID = K.CDL_ART_ID JOIN TBLligcomde P ON "
         "P.CDL_ID = K.CDL_CDL_IDPAR JOIN TBLstotemp ON STT_CDL_ID = K.CDL_ID WHERE K.CDL_CODE = 'CV26-0087' AND "
         "ART_CODE = 'VIS-M6'",
         "2/200"},
        // The commercial product's families after the plant's family of
        // articles without one, and the flange's its.
        {"SELECT FIC_ID, FIC_CODE FROM TBLfamcompta ORDER BY FIC_ID",
         "1/DIVERS | 2/QUINCAILLERIE | 3/MATIERE | 4/FABRIQUE"},
        {"SELECT FIC_CODE FROM TBLarticle JOIN TBLfamcompta ON FIC_ID = ART_FIC_ID WHERE ART_CODE = 'PF-BRIDE'",
         "FABRIQUE"},
        // The support's last purchase price stays the plant's.
        {"SELECT ART_PACH FROM TBLarticle WHERE ART_CODE = 'ASM-001'", "42.5"},
        // The customer and the supplier keep their names and kinds.
        {"SELECT TIE_CODE, TIE_DESI, TIE_TYPE, TIE_ACTIF FROM TBLtiers ORDER BY TIE_CODE",
         "C0001/Mécanique Dupuis/1/O | F0001/Aciers du Rhône/2/O"}},
      },
      // 4. The cost prices of the articles from ASM-001 to PLT-200, the
      // demo's and the two new ones, by the batch's screen: every active
      // bought or made article of the range, its components valued at the
      // demo's fixed prices (the support: a plate and four screws and
      // nuts), the new finished article by its routing too; a bought
      // article without nomenclature nor routing values nothing of its own.
      {"prixrevient",
       "-",
       {"avancement: Terminé - (6/6)", kEnd},
       {{"SELECT ART_CODE, ROUND(PRT_VALEUR, 2), PRT_TYPE FROM TBLtetpr JOIN TBLarticle ON ART_ID = PRT_ART_ID WHERE "
         "ART_CODE IN ('ASM-001', 'PLQ-USI', 'PLT-200', 'VIS-M6') ORDER BY ART_CODE",
         "ASM-001/15.48/2 | PLQ-USI/14.80/2 | PLT-200/0.00/2"},
        {"SELECT ART_CODE, CASE WHEN PRT_VALEUR > 0 THEN 'valorisé' ELSE 'à zéro' END FROM TBLtetpr JOIN TBLarticle "
         "ON ART_ID = PRT_ART_ID WHERE ART_CODE IN ('MP-ACIER', 'PF-BRIDE') ORDER BY ART_CODE",
         "MP-ACIER/à zéro | PF-BRIDE/valorisé"}}},
      // 5. The net requirements of the open orders, their purchase and
      // manufacturing proposals generated: an OF of 10 flanges for the order
      // that came in (its managed sub-assembly, the machined plate, as one
      // component line, covered by the plant's OF1002), one of 20 support
      // assemblies for what the plant's OFs leave of the demo's order, and
      // the raw material bought with the other purchases.
      {"besoins",
       "O",
       {"calcul: Fin de Calcul des besoins", "dernier calcul: daté", "propositions: 8",
        "box: Documents générés : Commandes d'achat (1) : ACH0000001 OF (2) : OF0000001, OF0000002", kEnd},
       {{"SELECT T.TIE_CODE, ART_CODE, CDL_QTCOM, CDL_PXNET, CDL_ETAT FROM TBLtetcomde JOIN TBLtiers T ON T.TIE_ID = "
         "CDT_TIE_IDCDE JOIN TBLligcomde ON CDL_CDT_ID = CDT_ID JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDT_CODE = "
         "'ACH0000001' ORDER BY ART_CODE, CDL_QTCOM",
         "F0001/ECR-M6/80/0.02/2 | F0001/ECR-M6/200/0.02/2 | F0001/MP-ACIER/20/3.2/2 | F0001/PLT-200/30/7.8/2 | "
         "F0001/PLT-200/50/7.8/2 | F0001/VIS-M6/200/0.04/2"},
        // Its establishment: the session's company.
        {"SELECT SOC_CODE FROM TBLtetcomde JOIN TBLsociete ON SOC_ID = CDT_SOC_ID WHERE CDT_CODE = 'ACH0000001'",
         "DEMO"},
        // Every proposal generated: the plating of OF1002 is a
        // sub-contracted operation, nothing to buy.
        {"SELECT COUNT(*) FROM TBLligcomde JOIN TBLsyscodmov ON SCM_ID = CDL_SCM_ID WHERE SCM_CODE = 'CBN_ACH'", "0"},
        // The OFs made, for the orders they came from, due on their day.
        {"SELECT CDL_CODE, ART_CODE, CDL_QTCOM, CDL_CODEORI, DATEDIFF(CDL_DATNEG, CURDATE()) FROM TBLligcomde JOIN "
         "TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_SCM_ID = 29 AND CDL_CODE LIKE 'OF0%' ORDER BY CDL_CODE",
         "OF0000001/ASM-001/20/CC26-0001/21 | OF0000002/PF-BRIDE/10/" + NewOrder() + "/21"},
        // The flange's: its component lines and its routing's operations,
        // a set-up once and a run by piece (hours).
        {"SELECT ART_CODE, C.CDL_QTCOM FROM TBLligcomde O JOIN TBLligcomde C ON C.CDL_CDL_IDOF = O.CDL_ID AND "
         "C.CDL_SCM_ID = 30 JOIN TBLarticle ON ART_ID = C.CDL_ART_ID WHERE O.CDL_CODE = 'OF0000002' AND O.CDL_SCM_ID = "
         "29 ORDER BY ART_CODE",
         "MP-ACIER/20 | PLQ-USI/10"},
        {"SELECT OFL_OPER, PST_CODE, OFL_QTCOM, ROUND(OFL_TPPREV, 2) FROM TBLligof JOIN TBLligcomde ON CDL_ID = "
         "OFL_CDL_IDOF JOIN TBLposte ON PST_ID = OFL_PST_ID WHERE CDL_CODE = 'OF0000002' AND CDL_SCM_ID = 29 ORDER BY "
         "OFL_OPER",
         "10/CN01/10/1.50 | 20/CTRL/10/0.50"}}},
      // 6. The demo's OF in preparation launched: its launch line, its
      // state, its component lines.
      {"lancement",
       "O",
       {"à lancer: 20.0000", "état: 2", kEnd},
       {{"SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_CODE = 'OF1003' AND CDL_SCM_ID = 29", "2"},
        {"SELECT CDL_SCM_ID, ART_CODE, CDL_QTCOM, CDL_ETAT FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID "
         "WHERE CDL_CODE = 'OF1003' ORDER BY CDL_SCM_ID, ART_CODE",
         "29/ASM-001/20/2 | 30/ECR-M6/80/2 | 30/PLT-200/20/2 | 30/VIS-M6/80/2 | 32/ASM-001/20/2"}}},
      // 6. The flange's OF launched: its launch line, its operations and
      // component lines on its screen.
      {"lancementbride",
       "O",
       {"OF: OF0000002", "à lancer: 10.0000", "à consommer: MP-ACIER/20 | PLQ-USI/10",
        "box: Confirmez-vous l'abandon de la saisie ?", "état: 2", "méthode de lancement: Individuel", "lancé: 10",
        "opérations: 10/CN01/10 | 20/CTRL/10",
        "composants: MP-ACIER/20 | PLQ-USI/10", kEnd},
       {{"SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_CODE = 'OF0000002' AND CDL_SCM_ID = 29", "2"},
        // Its launch line; the components still due, nothing consumed yet.
        {"SELECT CDL_SCM_ID, ART_CODE, CDL_QTCOM, CDL_QTLIV FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID "
         "WHERE CDL_CODE = 'OF0000002' ORDER BY CDL_SCM_ID, ART_CODE",
         "29/PF-BRIDE/10/0 | 30/MP-ACIER/20/0 | 30/PLQ-USI/10/0 | 32/PF-BRIDE/10/0"},
        {"SELECT COUNT(*) FROM TBLligmove WHERE MVL_CDL_IDOF = (SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE = "
         "'OF0000002' AND CDL_SCM_ID = 29)",
         "0"}}},
      // 6. The load of the OFs computed into a new simulation from today:
      // the flange's hours on its two posts, as "Charge par poste" draws them
      // (the demo's OFs have no times), a set-up and 10 runs each.
      {"charge",
       "O",
       {"box: Calcul de charge terminé", "charge CN01: 1.50", "charge CTRL: 0.50", kEnd},
       {{"SELECT PST_CODE, ROUND(SUM(PCG_HTOT), 2) FROM TBLplancharge JOIN TBLposte ON PST_ID = PCG_PST_ID JOIN "
         "TBLligcomde ON CDL_ID = PCG_CDL_IDOF WHERE CDL_CODE = 'OF0000002' AND PCG_PCT_ID = (SELECT MAX(PCT_ID) FROM "
         "TBLplantete) GROUP BY PST_CODE ORDER BY PST_CODE",
         "CN01/1.50 | CTRL/0.50"}}},
      // 7. Plates received on a lot by a manual movement, production booked
      // on the launched OF's first operation (the time as the field reads
      // it, hours:minutes).
      {"entree",
       "O",
       {"mouvement: 40", kEnd},
       {{"SELECT SCM_CODE, MVL_QTCOM, MVL_PXNET, LOC_CODE, LOT_NUM FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = "
         "MVL_SCM_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID LEFT JOIN TBLlocalisat ON LOC_ID = MVL_LOC_ID LEFT JOIN "
         "TBLlot ON LOT_ID = MVL_LOT_ID WHERE ART_CODE = 'PLT-200' AND SCM_CODE = 'MVT_REC'",
         "MVT_REC/40/7.8/MAG-A/L26-0413"},
        {"SELECT LOC_CODE, LOT_NUM, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID LEFT JOIN "
         "TBLlocalisat ON LOC_ID = STK_LOC_ID LEFT JOIN TBLlot ON LOT_ID = STK_LOT_ID WHERE ART_CODE = 'PLT-200' "
         "ORDER BY LOC_CODE, LOT_NUM",
         // The commercial product's stock by lot, as the net-requirements
         // run brought it in, and the 40 received on L26-0413.
         "ATELIER/L26-0412/5 | MAG-A/L26-0412/30 | MAG-A/L26-0413/65"},
        {"SELECT MVS_QTCOM FROM TBLstkmove JOIN TBLligmove ON MVL_ID = MVS_MVL_ID JOIN TBLsyscodmov ON SCM_ID = "
         "MVL_SCM_ID WHERE SCM_CODE = 'MVT_REC'",
         "40"}}},
      {"avancement",
       "O",
       {"OF: Platine usinée 200 mm", "opération: Débit", "saisie: enregistrée", kEnd},
       {{"SELECT O.CDL_CODE, OFL_OPER, OFA_QTCOM, OFA_TPEDIT, L.CDL_SCM_ID, COL_CODE FROM TBLsaisieof JOIN "
         "TBLligcomde O ON O.CDL_ID = OFA_CDL_IDOF JOIN TBLligof ON OFL_ID = OFA_OFL_ID LEFT JOIN TBLligcomde L ON "
         "L.CDL_ID = OFA_CDL_IDLCT LEFT JOIN TBLcollaborat ON COL_ID = OFA_COL_ID",
         "OF1002/10/30/01:30/32/1001"}}},
      // 7. The launched OF's components consumed ("Manquants"): the plates
      // taken from the oldest lot, valued at the price they came in at. The
      // commercial product holds the stock once the link is on: the manual
      // movement's 40 went to its stand-in, so the stock read back from it
      // keeps them on L26-0413 beside its own 25.
      {"consommation",
       "O",
       {"box: Confirmez-vous la validation du brouillard ?", "consommé: PLT-200 30", kEnd},
       {{"SELECT SCM_CODE, MVL_QTCOM, LOT_NUM, MVL_PXNET, MVL_HTEUR FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = "
         "MVL_SCM_ID LEFT JOIN TBLlot ON LOT_ID = MVL_LOT_ID WHERE MVL_CDL_IDOF = (SELECT CDL_ID FROM TBLligcomde "
         "WHERE CDL_CODE = 'OF1002' AND CDL_SCM_ID = 29)",
         "SOF_CSTK/30/L26-0412/14.8/444"},
        {"SELECT LOC_CODE, LOT_NUM, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID LEFT JOIN "
         "TBLlocalisat ON LOC_ID = STK_LOC_ID LEFT JOIN TBLlot ON LOT_ID = STK_LOT_ID WHERE ART_CODE = 'PLT-200' "
         "ORDER BY LOC_CODE, LOT_NUM",
         "ATELIER/L26-0412/5 | MAG-A/L26-0412/0 | MAG-A/L26-0413/65"}}},
      // 7. The steel plate's stock by lot on its article screen ("Evolution
      // Stock"): the oldest lot emptied by the consumption, the manual
      // movement's 40 beside the commercial product's 25 on L26-0413.
      {"stocklot",
       "-",
       {"lignes: 3", "stock: MAG-A L26-0412 0.00", "stock: MAG-A L26-0413 65.00", "stock: ATELIER L26-0412 5.00",
        kEnd},
       {}},
      // 7. The launched OF's production received into stock through its
      // draft entry: a bulk article, so on no lot; its receipt movement, the
      // quantity received on the OF and its launch line, the OF ended.
      {"reception",
       "O",
       {"box: Confirmez-vous la validation du brouillard ?", "état: 8", kEnd},
       // The 30 on the plant's rows of the commercial product's stock.
       {{"SELECT SUM(STK_QTCOM) FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID WHERE ART_CODE = 'PLQ-USI'",
         "32"},
        {"SELECT COALESCE(LOT_NUM, '-') FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID LEFT JOIN TBLlot ON "
         "LOT_ID = MVL_LOT_ID WHERE SCM_CODE = 'SOF_REC'",
         "-"},
        {"SELECT SCM_CODE, MVL_QTCOM, MVS_QTCOM FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN "
         "TBLstkmove ON MVS_MVL_ID = MVL_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID WHERE ART_CODE = 'PLQ-USI'",
         "SOF_REC/30/30"},
        {"SELECT CDL_SCM_ID, CDL_QTLIV FROM TBLligcomde WHERE CDL_CODE = 'OF1002' AND CDL_SCM_ID IN (29, 32) ORDER BY "
         "CDL_SCM_ID",
         "29/30 | 32/30"}}},
      // 7. The OF closed from the OF list: its state, its line and its
      // consumed component line closed, its launch left as it is. The
      // question says that its zinc plating went to the sub-contractor
      // (the demo's shipment) and never came back.
      {"solde",
       "O",
       {"box: L'opération de sous-traitance 30 «Zingage» a été envoyée mais pas réceptionnée. Confirmez-vous le solde "
        "de cet OF?",
        "état: 16", kEnd},
       {{"SELECT CDL_SCM_ID, CDL_ETAT FROM TBLligcomde WHERE CDL_CODE = 'OF1002' ORDER BY CDL_ID",
         "29/8 | 30/8 | 32/2"}}},
      // 8. Stock: the machined plates in, the steel plates out of their
      // lot. The OF's cost price from its screen, from what was really
      // consumed (30 plates at 14.8) and booked (1.5 h at 65), by piece.
      {"prix",
       "-",
       {"prix de revient: 18.05", "calcul: 18.05", kEnd},
       {{"SELECT ART_CODE, COALESCE(LOT_NUM, '-'), STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID "
         "LEFT JOIN TBLlot ON LOT_ID = STK_LOT_ID WHERE ART_CODE IN ('PLQ-USI', 'PLT-200') ORDER BY ART_CODE, LOT_NUM, STK_QTCOM",
         "PLQ-USI/-/1 | PLQ-USI/-/31 | PLT-200/L26-0412/0 | PLT-200/L26-0412/5 | PLT-200/L26-0413/65"},
        {"SELECT PRT_QTECO, PRT_VALEUR FROM TBLtetpr JOIN TBLligcomde ON CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = "
         "'OF1002' AND PRT_TYPE = 1",
         "30/18.05"},
        {"SELECT PRL_FAMPR, PRL_VALCUM, PRL_QUANT FROM TBLligpr JOIN TBLtetpr ON PRT_ID = PRL_PRT_ID JOIN "
         "TBLligcomde ON CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = 'OF1002' AND PRT_TYPE = 1 ORDER BY PRL_FAMPR",
         "0/14.8/0 | 4/3.25/1.5"},
        // The received plates carry their real unit cost.
        {"SELECT MVL_QTCOM, MVL_PXREVUNI FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID WHERE SCM_CODE = "
         "'SOF_REC'",
         "30/18.05"}}},
      // 7. The flange's raw material received into the main store, 25 at
      // 3.20, by a manual movement.
      {"entreebride",
       "O",
       {"mouvement: 25", kEnd},
       {{"SELECT ART_CODE, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID WHERE ART_CODE = 'MP-ACIER'",
         "MP-ACIER/25"}}},
      // 7. Its components consumed ("Manquants", "Affectation" on each
      // line): the 20 steel rounds at the price they came in at, the 10
      // machined plates at their stock's.
      {"consobride",
       "O",
       {"box: Confirmez-vous la validation du brouillard ?", "consommé: MP-ACIER 20, PLQ-USI 10", kEnd},
       {{"SELECT SCM_CODE, ART_CODE, MVL_QTCOM, MVL_PXNET, MVL_HTEUR FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = "
         "MVL_SCM_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID WHERE MVL_CDL_IDOF = (SELECT CDL_ID FROM TBLligcomde WHERE "
         "CDL_CODE = 'OF0000002' AND CDL_SCM_ID = 29) ORDER BY ART_CODE",
         "SOF_CSTK/MP-ACIER/20/3.2/64 | SOF_CSTK/PLQ-USI/10/16/160"},
        {"SELECT ART_CODE, SUM(STK_QTCOM) FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID WHERE ART_CODE = "
         "'MP-ACIER' GROUP BY ART_CODE",
         "MP-ACIER/5"},
        {"SELECT ART_CODE, SUM(STK_QTCOM) FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID WHERE ART_CODE = "
         "'PLQ-USI' GROUP BY ART_CODE",
         "PLQ-USI/22"}}},
      // 7. Both operations booked: the 10 made, 1.5 h on CN01, 0.5 h on CTRL.
      {"avancementbride",
       "O",
       {"OF: Bride usinée", "opération: Usinage", "saisie: enregistrée", "OF: Bride usinée", "opération: Contrôle",
        "saisie: enregistrée", kEnd},
       {{"SELECT OFL_OPER, OFA_QTCOM, OFA_TPEDIT FROM TBLsaisieof JOIN TBLligof ON OFL_ID = OFA_OFL_ID JOIN "
         "TBLligcomde ON CDL_ID = OFA_CDL_IDOF WHERE CDL_CODE = 'OF0000002' ORDER BY OFL_OPER",
         "10/10/01:30 | 20/10/00:30"}}},
      // 7. The 10 flanges received into the main store (an article followed
      // by location: a stock line of the draft entry), the OF ended.
      {"receptionbride",
       "O",
       {"ligne de stock: 10 MAG-A", "box: Confirmez-vous la validation du brouillard ?", "état: 8", kEnd},
       {{"SELECT ART_CODE, LOC_CODE, SUM(STK_QTCOM) FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID JOIN "
         "TBLlocalisat ON LOC_ID = STK_LOC_ID WHERE ART_CODE = 'PF-BRIDE' GROUP BY ART_CODE, LOC_CODE",
         "PF-BRIDE/MAG-A/10"},
        {"SELECT CDL_SCM_ID, CDL_QTLIV, CDL_ETATOF FROM TBLligcomde WHERE CDL_CODE = 'OF0000002' AND CDL_SCM_ID IN (29, "
         "32) ORDER BY CDL_SCM_ID",
         "29/10/8 | 32/10/8"}}},
      {"soldebride",
       "O",
       {"box: Confirmez-vous le solde de cet OF?", "état: 16", kEnd},
       {{"SELECT CDL_SCM_ID, CDL_ETAT FROM TBLligcomde WHERE CDL_CODE = 'OF0000002' ORDER BY CDL_SCM_ID, CDL_ID",
         "29/8 | 30/8 | 30/8 | 32/2"}}},
      // 8. The flange's cost price from what was really consumed (20 rounds
      // at 3.20, 10 plates at 16) and booked (1.5 h at 65, 0.5 h at 45), by
      // piece.
      {"prixbride",
       "-",
       {"prix de revient: 34.4", "calcul: 34.4", kEnd},
       {{"SELECT PRT_QTECO, PRT_VALEUR FROM TBLtetpr JOIN TBLligcomde ON CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = "
         "'OF0000002' AND PRT_TYPE = 1",
         "10/34.4"},
        {"SELECT PRL_FAMPR, PRL_VALCUM, PRL_QUANT FROM TBLligpr JOIN TBLtetpr ON PRT_ID = PRL_PRT_ID JOIN TBLligcomde ON "
         "CDL_ID = PRT_CDL_IDOF WHERE CDL_CODE = 'OF0000002' AND PRT_TYPE = 1 ORDER BY PRL_FAMPR",
         "0/22.4/0 | 4/12/2"}}},
      // A supplier whose code is typed over the counter's: its main
      // address made in its own address book, the site's currency and
      // language taken.
      {"fournisseur",
       "-",
       {"fournisseur: FTAPE", kEnd},
       {{"SELECT TIE_TYPE, MON_CODE, TRL_CODE, ADR_RANG, ADR_TYPADR, CASE WHEN ADR_TIE_ID = TIE_ID AND ADR_ADJ_ID = "
         "TIE_ADJ_ID THEN 'sienne' ELSE 'autre' END FROM TBLtiers JOIN TBLmonnaie ON MON_ID = TIE_MON_ID JOIN "
         "TBLtranslng ON TRL_ID = TIE_TRL_ID JOIN TBLadresse ON ADR_ID = TIE_ADR_ID WHERE TIE_CODE = 'FTAPE'",
         "2/EUR/FR/1/4/sienne"}}},
      // 9. After a restart of the host (and a new client), what the steps
      // made is there, on the screens and in the database.
      {"redemarrage",
       "-",
       {"MP-ACIER: Rond acier 40 mm", "PF-BRIDE: Bride usinée", "règle: FAB-BRI Individuel",
        "nomenclature: Nomenclature de la bride",
        "ligne: MP-ACIER 2 U Rond acier 40 mm", "ligne: PLQ-USI 1 U Platine usinée 200 mm",
        "gamme: Gamme de la bride", "opération: 10 Usinage", "opération: 20 Contrôle",
        "commande: CC26-0001 C0001", "achat: ACH0000001 F0001", "OF1003: 2", "OF0000002: 16", "mouvement: 40", kEnd},
       {{"SELECT ART_CODE, ART_TYPE, ART_STOCK FROM TBLarticle WHERE ART_CODE IN ('MP-ACIER', 'PF-BRIDE') ORDER BY "
         "ART_CODE",
         "MP-ACIER/1/X | PF-BRIDE/2/X"},
        {"SELECT COUNT(*) FROM TBLlignomenc JOIN TBLtetnomenc ON NOT_ID = NOL_NOT_ID JOIN TBLarticle ON ART_ID = "
         "NOT_ART_ID WHERE ART_CODE = 'PF-BRIDE'",
         "2"},
        {"SELECT COUNT(*) FROM TBLtpsgamme JOIN TBLliggamme ON GAL_ID = GAS_GAL_ID JOIN TBLtetgamme ON GAT_ID = "
         "GAL_GAT_ID JOIN TBLarticle ON ART_ID = GAT_ART_ID WHERE ART_CODE = 'PF-BRIDE'",
         "4"},
        {"SELECT CDT_CODE, CDL_QTCOM FROM TBLtetcomde JOIN TBLligcomde ON CDL_CDT_ID = CDT_ID WHERE CDT_CODE IN "
         "('CC26-0001', '" + NewOrder() + "', 'ACH0000001') ORDER BY CDT_CODE, CDL_QTCOM",
         "ACH0000001/20 | ACH0000001/30 | ACH0000001/50 | ACH0000001/80 | ACH0000001/200 | ACH0000001/200 | "
         "CC26-0001/40 | " + NewOrder() + "/10"},
        {"SELECT CDL_ETATOF, CDL_QTCOM FROM TBLligcomde WHERE CDL_CODE = 'OF0000002' AND CDL_SCM_ID = 29", "16/10"},
        {"SELECT CDL_ETATOF, CDL_QTCOM FROM TBLligcomde WHERE CDL_CODE = 'OF1003' AND CDL_SCM_ID = 29", "2/20"},
        {"SELECT SUM(STK_QTCOM) FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID WHERE ART_CODE = 'PLT-200'",
         "70"},
        {"SELECT COUNT(*) FROM TBLsaisieof", "3"}},
       true},
  };
  return steps;
}

// The planner's day with the link to the commercial product on from the
// first article: the articles and the order made in its stand-in as its
// users make them, the plant's chain in the client, the bars received in
// the stand-in against the purchase order the plant sent it.
const std::string kAxleOF =
    "(SELECT CDL_ID FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_SCM_ID = 29 AND ART_CODE = "
    "'PF-AXE')";
const std::string kStock =
    "SELECT ART_CODE, LOC_CODE, SUM(STK_QTCOM) FROM TBLstock JOIN TBLarticle ON ART_ID = "
    "STK_ART_ID LEFT JOIN TBLlocalisat ON LOC_ID = STK_LOC_ID WHERE ART_CODE IN ('MP-ALU20', 'PF-AXE') GROUP BY "
    "ART_CODE, LOC_CODE HAVING SUM(STK_QTCOM) <> 0 ORDER BY ART_CODE, LOC_CODE";
const std::string kStandInStock =
    "SELECT A.ARTCODE, D.DEPCODE, SUM(O.QUANTITE) FROM mvgescom.OPERATIONSTOCK O JOIN "
    "mvgescom.ARTICLES A ON A.ARTID = O.ARTID LEFT JOIN mvgescom.DEPOTS D ON D.DEPID = O.DEPID WHERE A.ARTCODE IN "
    "('MP-ALU20', 'PF-AXE') GROUP BY A.ARTCODE, D.DEPCODE ORDER BY A.ARTCODE, D.DEPCODE";

const std::vector<TStep>& LinkOnSteps() {
  static const std::vector<TStep> steps = {
      // 1. In the stand-in's window: the aluminium bar, followed in stock,
      // bought from F0001 under its reference ALU20-3M at 4.50 in five days,
      // and the axle made from it.
      {"articlesaxe",
       "-",
       {"article: MP-ALU20/Barre alu 20 mm/MATIERE/Stock/4.5/F0001/ALU20-3M",
        "article: PF-AXE/Axe usiné 20 mm/FABRIQUE/Stock/0//", kWindowClosed},
       {{"SELECT A.ARTCODE, A.ARTISSTOCK, A.ARTISLOT, A.ARTISSERIE, P.PROCODE, P.PRODELAI, T.PTFQTE, T.PTFPRIXREMISE "
         "FROM mvgescom.ARTICLES A LEFT JOIN mvgescom.PRODUITS P ON P.ARTID = A.ARTID LEFT JOIN mvgescom.PROTARIF T ON "
         "T.PROID = P.PROID WHERE A.ARTCODE IN ('MP-ALU20', 'PF-AXE') ORDER BY A.ARTCODE",
         "MP-ALU20/O/N/N/ALU20-3M/5/1/4.5 | PF-AXE/O/N/N////"}},
       false,
       true},
      // 2. The customer's order of 10 axles at 60 in three weeks.
      {"commandeaxe",
       "O",
       {"lignes: PF-AXE/10/60", "box: Commande " + NewOrder() + " enregistrée", "commande: C0001/PF-AXE/10/60",
        kWindowClosed},
       {},
       false,
       true},
      // 3. In the client, "Actualiser" of the sales orders brings in the
      // articles, the bar's supplier record and the order.
      // (The first login tells that the demo's stock-managed articles
      // without a tracking are made bulk.)
      {"sales",
       "OO",
       {"box: Suivi du stock : 3 article(s) géré(s) en stock sans mode de suivi passé(s) en suivi \"Stock\" (vrac), "
        "avec 7 ligne(s) de commande ou d'OF ouverte(s) et 0 ligne(s) de liste de préparation.",
        "box: Actualisation terminée", "commandes: 3", kEnd},
       {{"SELECT ART_CODE, ART_TYPE, ART_STOCK, ART_TRACAB, ART_ACTIF, ROUND(ART_PACH, 2) FROM TBLarticle WHERE "
         "ART_CODE IN ('MP-ALU20', 'PF-AXE') ORDER BY ART_CODE",
         "MP-ALU20/1/X/2/O/4.50 | PF-AXE/1/X/2/O/0.00"},
        {"SELECT ART_CODE, TIE_CODE, TIA_REFTIE, TIA_PRIX, TIA_DELAI, TIA_RANG, UNI_CODE FROM TBLtiersart JOIN "
         "TBLarticle ON ART_ID = TIA_ART_ID JOIN TBLtiers ON TIE_ID = TIA_TIE_ID JOIN TBLunite ON UNI_ID = TIA_UNI_IDCO "
         "WHERE ART_CODE = 'MP-ALU20'",
         "MP-ALU20/F0001/ALU20-3M/4.5/5/1/U"},
        {"SELECT CDT_CODE, ART_CODE, CDL_QTCOM, CDL_SCM_ID, CDL_PXNET, DATEDIFF(CDL_DATNEG, CURDATE()) FROM TBLtetcomde "
         "JOIN TBLligcomde ON CDL_CDT_ID = CDT_ID JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE ART_CODE = 'PF-AXE'",
         NewOrder() + "/PF-AXE/10/27/60/21"}}},
      // 4. The planner completes them: the bar bought on minimum stock (a
      // rule of its own, made in "Règles de gestion"), the axle made by the
      // manufacturing rule FAB; its nomenclature (2 bars a piece) and its
      // routing (one operation on CN01: 30 min set-up, 6 min a piece).
      {"reglestock", "-", {"règle: 2/1/MAG-A/MAG-A", kEnd}, {}},
      {"completeaxe",
       "-",
       {"MP-ALU20: 1/X/2/1", "PF-AXE: 2/X/2/16", kEnd},
       {{"SELECT ART_CODE, RGE_CODE, COALESCE(RFA_CODE, '') FROM TBLarticle JOIN TBLreggest ON RGE_ID = ART_RGE_ID LEFT "
         "JOIN TBLregfab ON RFA_ID = ART_RFA_ID WHERE ART_CODE IN ('MP-ALU20', 'PF-AXE') ORDER BY ART_CODE",
         "MP-ALU20/ACH-STK/ | PF-AXE/STD/FAB"}}},
      {"nomenclatureaxe", "-", {"entête: 2/1", "composants: MP-ALU20 2", kEnd}, {}},
      {"routingaxe", "-", {"temps: 10:1/30/0 10:2/6/1", kEnd}, {}},
      {"gammenomencaxe", "-", {"gamme: Gamme de l'axe", kEnd}, {}},
      // 5. The net requirements: an OF of 10 axles for the order, its 20
      // bars bought from F0001 at 4.50 with the other purchases; the
      // purchase order goes to the stand-in under the bars' reference (the
      // plating of OF1002, a sub-contracted operation, is not bought).
      {"besoins",
       "O",
       {"calcul: Fin de Calcul des besoins", "dernier calcul: daté", "propositions: 8",
        "box: Documents générés : Commandes d'achat (1) : ACH0000001 OF (2) : OF0000001, OF0000002", kEnd},
       {{"SELECT T.TIE_CODE, CDL_QTCOM, CDL_PXNET FROM TBLtetcomde JOIN TBLtiers T ON T.TIE_ID = CDT_TIE_IDCDE JOIN "
         "TBLligcomde ON CDL_CDT_ID = CDT_ID JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDT_CODE = 'ACH0000001' AND "
         "ART_CODE = 'MP-ALU20'",
         "F0001/20/4.5"},
        {"SELECT ART_CODE, C.CDL_QTCOM FROM TBLligcomde C JOIN TBLarticle ON ART_ID = C.CDL_ART_ID WHERE "
         "C.CDL_CDL_IDOF = " + kAxleOF + " AND C.CDL_SCM_ID = 30",
         "MP-ALU20/20"},
        {"SELECT OFL_OPER, PST_CODE, OFL_QTCOM, ROUND(OFL_TPPREV, 2) FROM TBLligof JOIN TBLposte ON PST_ID = OFL_PST_ID "
         "WHERE OFL_CDL_IDOF = " + kAxleOF,
         "10/CN01/10/1.50"}}},
      // 6. The stand-in holds the plant's purchase order; its users receive
      // the 20 bars into the main store: its stock, and the line received
      // (the order stays open for its other lines).
      {"receptionbarres",
       "-",
       {"à recevoir: CF0000002/F0001/MP-ALU20/20/0/Ouverte", "reçu: CF0000002/F0001/MP-ALU20/20/20/Reçue",
        "stock: MP-ALU20/MAG-A///20/4.5", kWindowClosed},
       {{kStandInStock, "MP-ALU20/MAG-A/20"},
        {"SELECT O.OPEPUNET FROM mvgescom.OPERATIONSTOCK O JOIN mvgescom.ARTICLES A ON A.ARTID = O.ARTID WHERE "
         "A.ARTCODE = 'MP-ALU20'",
         "4.5"},
        {"SELECT P.PCANUM, P.PCAISSOLDE, L.PLAQTE, L.PLAQTETRANSFO FROM mvgescom.PIECEACHATS P JOIN "
         "mvgescom.PIECEACHATLIGNES L ON L.PCAID = P.PCAID JOIN mvgescom.ARTICLES A ON A.ARTID = L.ARTID WHERE "
         "A.ARTCODE = 'MP-ALU20'",
         "CF0000002/N/20/20"}},
       false,
       true},
      // 7. The next run reads both back: the 20 bars in stock at 4.50, no
      // purchase of them left open, nothing more to buy.
      {"calcul",
       "-",
       {"calcul: Fin de Calcul des besoins", "dernier calcul: daté", kEnd},
       {{kStock, "MP-ALU20/MAG-A/20"},
        {"SELECT ROUND(STK_PRIX, 2) FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID WHERE ART_CODE = 'MP-ALU20'",
         "4.50"},
        // The stock line of the bars, and none of them on order or proposed.
        {"SELECT CDL_SCM_ID, CDL_QTCOM FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE ART_CODE = "
         "'MP-ALU20' AND CDL_SCM_ID IN (26, 50, 53)",
         "50/20"}}},
      // 8. The axle's OF launched for its 10: the bars are in, the
      // consumption list the launch opens is validated: 20 bars at 4.50 out
      // of the main store, to the stand-in too.
      {"lancementaxe",
       "OO",
       {"OF: OF0000002", "à lancer: 10.0000", "à consommer: MP-ALU20/20",
        "box: Confirmez-vous la validation du brouillard ?", "état: 2", "consommé: MP-ALU20 20", kEnd},
       {{"SELECT SCM_CODE, ART_CODE, MVL_QTCOM, MVL_PXNET, MVL_HTEUR FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = "
         "MVL_SCM_ID JOIN TBLarticle ON ART_ID = MVL_ART_ID WHERE MVL_CDL_IDOF = " + kAxleOF,
         "SOF_CSTK/MP-ALU20/20/4.5/90"},
        {kStock, ""}}},
      // 9. The 10 made, 1.5 h on CN01.
      {"avancementaxe",
       "O",
       {"OF: Axe usiné 20 mm", "opération: Tournage", "saisie: enregistrée", kEnd},
       {{"SELECT OFL_OPER, OFA_QTCOM, OFA_TPEDIT FROM TBLsaisieof JOIN TBLligof ON OFL_ID = OFA_OFL_ID WHERE "
         "OFA_CDL_IDOF = " + kAxleOF,
         "10/10/01:30"}}},
      // 10. The 10 axles received into the main store, the OF ended; the
      // stand-in's stock follows.
      {"receptionaxe",
       "O",
       {"ligne de stock: 10 MAG-A", "box: Confirmez-vous la validation du brouillard ?", "état: 8", kEnd},
       {{kStock, "PF-AXE/MAG-A/10"},
        {"SELECT SCM_CODE, MVL_QTCOM, MVS_QTCOM FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN "
         "TBLstkmove ON MVS_MVL_ID = MVL_ID WHERE MVL_CDL_IDOF = " + kAxleOF + " AND SCM_CODE = 'SOF_REC'",
         "SOF_REC/10/10"}}},
      {"soldeaxe", "O", {"box: Confirmez-vous le solde de cet OF?", "état: 16", kEnd}, {}},
      // 11. The axle's cost price from what was consumed (20 bars at 4.50:
      // 90) and booked (1.5 h at CN01's 65: 97.50), by piece: 18.75.
      {"prixaxe",
       "-",
       {"prix de revient: 18.75", "calcul: 18.75", kEnd},
       {{"SELECT PRT_QTECO, PRT_VALEUR FROM TBLtetpr WHERE PRT_CDL_IDOF = " + kAxleOF + " AND PRT_TYPE = 1", "10/18.75"},
        {"SELECT PRL_FAMPR, PRL_VALCUM, PRL_QUANT FROM TBLligpr JOIN TBLtetpr ON PRT_ID = PRL_PRT_ID WHERE "
         "PRT_CDL_IDOF = " + kAxleOF + " AND PRT_TYPE = 1 ORDER BY PRL_FAMPR",
         // The bar's costing family as the import gives it (1), the
         // operation's hours at their rate (family 4).
         "1/9/0 | 4/9.75/1.5"},
        // The received axles carry their real unit cost.
        {"SELECT MVL_QTCOM, MVL_PXREVUNI FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID WHERE SCM_CODE = "
         "'SOF_REC' AND MVL_CDL_IDOF = " + kAxleOF,
         "10/18.75"},
        // The commercial product's stock: the bars out, the axles in.
        {kStandInStock, "MP-ALU20/MAG-A/0 | PF-AXE/MAG-A/10"}}},
      // 12. Nothing refused by the stand-in all along.
      {"automate", "-", {"refusés: ", kWindowClosed}, {}, false, true},
  };
  return steps;
}

class PlannerDay : public story::StoryHost {
protected:
  static void SetUpTestSuite() { MakeDemo(true); }
  static void TearDownTestSuite() { DropDemo(); }
};

// With the link to the commercial product's stand-in that "scripts/run.sh
// client" gives the client.
TEST_F(PlannerDay, FromArticleToStockAndCostPriceThroughTheScreens) {
  Play(Steps(), "mv_story", {"/TAVVESK:X", "/MVDATABASENAME:mvgescom"});
}

// The same chain on articles that the commercial product's users made,
// its link on from the start, on a demo of its own.
class PlannerDayLinkOn : public PlannerDay {};

TEST_F(PlannerDayLinkOn, FromTheStandInsArticleToStockAndCostPrice) {
  Play(LinkOnSteps(), "mv_story", {"/TAVVESK:X", "/MVDATABASENAME:mvgescom"});
}

}  // namespace
