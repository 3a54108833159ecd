#include "RereviruDemoPlant.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "RereviruDemoServer.h"
#include "RereviruSettings.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwDbRights.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"

const char* const DemoCommercialDatabase = "mvgescom";
const char* const DemoWebAccount = "mvprod_qrt";

namespace {

// Links to the demo's company, site and units go by their codes.
#define DEMO_SOC "(SELECT SOC_ID FROM TBLsociete WHERE SOC_CODE = 'DEMO')"
#define DEMO_SIT "(SELECT SIT_ID FROM TBLsite WHERE SIT_CODE = 'LYON')"
#define DEMO_UNIT "(SELECT UNI_ID FROM TBLunite WHERE UNI_CODE = 'U')"
#define DEMO_ART(Code) "(SELECT ART_ID FROM TBLarticle WHERE ART_CODE = '" Code "')"
#define DEMO_PST(Code) "(SELECT PST_ID FROM TBLposte WHERE PST_CODE = '" Code "')"
#define DEMO_COL(Code) "(SELECT COL_ID FROM TBLcollaborat WHERE COL_CODE = '" Code "')"
#define DEMO_TIE(Code) "(SELECT TIE_ID FROM TBLtiers WHERE TIE_CODE = '" Code "')"
#define DEMO_CDT(Code) "(SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE = '" Code "')"
#define DEMO_TODAY "DATE_FORMAT(CURDATE(), '%Y%m%d')"
#define DEMO_IN(Days) "DATE_FORMAT(CURDATE() + INTERVAL " #Days " DAY, '%Y%m%d')"

// In the order the links need. The OF lines carry fixed identifiers: a
// line names its OF's.
const TSqlText kPlant[] = {
    // The plant's own shop-floor entry kinds, beside the system's codes
    // that the new database holds (RereviruMovementCodes.h), with the
    // identifiers the web application books under.
    "INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_DESI, SCM_PRESENCE, SCM_SAISAT) VALUES "
    "(301, 'ATE_REG', 'Réglage machine', '', 'X'), (310, 'ATE_CAF', 'Pause café', '', 'X')",
    // Work centres and the operators who badge on them.
    "INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_NOMBRE, PST_SOC_ID, PST_SIT_ID) VALUES "
    "('SCIE', 'Scie à ruban', 1, " DEMO_SOC ", " DEMO_SIT "), "
    "('CN01', 'Centre d''usinage 5 axes', 1, " DEMO_SOC ", " DEMO_SIT "), "
    "('MONT', 'Poste de montage', 2, " DEMO_SOC ", " DEMO_SIT "), "
    "('CTRL', 'Contrôle final', 1, " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLcollaborat (COL_CODE, COL_NOM, COL_PRENOM, COL_DESI, COL_PST_ID, COL_SOC_ID, COL_SIT_ID) VALUES "
    "('1001', 'MARTIN', 'Paul', 'Opérateur débit et usinage', " DEMO_PST("SCIE") ", " DEMO_SOC ", " DEMO_SIT "), "
    "('1002', 'DURAND', 'Lise', 'Opératrice montage', " DEMO_PST("MONT") ", " DEMO_SOC ", " DEMO_SIT "), "
    "('1003', 'PETIT', 'Karim', 'Contrôleur', " DEMO_PST("CTRL") ", " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLcolpst (CPS_COL_ID, CPS_PST_ID) VALUES "
    "(" DEMO_COL("1001") ", " DEMO_PST("SCIE") "), (" DEMO_COL("1001") ", " DEMO_PST("CN01") "), "
    "(" DEMO_COL("1002") ", " DEMO_PST("MONT") "), (" DEMO_COL("1002") ", " DEMO_PST("CTRL") "), "
    "(" DEMO_COL("1003") ", " DEMO_PST("CTRL") ")",
    // The articles: the steel plate is followed by lot, the machined plate
    // and the support are made here.
    "INSERT INTO TBLarticle (ART_CODE, ART_DESI1, ART_PACH, ART_QTSTOCK, ART_UNI_IDV, ART_UNI_IDM, ART_TRACAB, "
    "ART_SOC_ID, ART_SIT_ID) VALUES ('PLQ-USI', 'Platine usinée 200 mm', 0, 0, " DEMO_UNIT ", " DEMO_UNIT
    ", 1, " DEMO_SOC ", " DEMO_SIT ")",
    "UPDATE TBLarticle SET ART_TRACAB = 4 WHERE ART_CODE = 'PLT-200'",
    "UPDATE TBLarticle SET ART_MARTID = CASE ART_CODE WHEN 'VIS-M6' THEN 101 WHEN 'ECR-M6' THEN 102 "
    "WHEN 'PLT-200' THEN 103 WHEN 'ASM-001' THEN 104 WHEN 'PLQ-USI' THEN 105 ELSE ART_MARTID END",
    // Lots (type 1; serial numbers are 2), as the partner's stock finds them.
    "INSERT INTO TBLlot (LOT_NUM, LOT_ART_ID, LOT_TYPE, LOT_DATCRE, LOT_SOC_ID, LOT_SIT_ID) VALUES "
    "('L26-0412', " DEMO_ART("PLT-200") ", 1, " DEMO_TODAY ", " DEMO_SOC ", " DEMO_SIT "), "
    "('L26-0413', " DEMO_ART("PLT-200") ", 1, " DEMO_TODAY ", " DEMO_SOC ", " DEMO_SIT ")",
    // Routings (active, for one piece, of internal operations each starting
    // when the one before ends) and nomenclatures.
    "INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID, GAT_DESI, GAT_ETAT, GAT_QTECO, GAT_SOC_ID, GAT_SIT_ID) VALUES "
    "(1, " DEMO_ART("ASM-001") ", 'Gamme du support assemblé', 1, 1, " DEMO_SOC ", " DEMO_SIT "), "
    "(2, " DEMO_ART("PLQ-USI") ", 'Gamme de la platine usinée', 1, 1, " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLliggamme (GAL_GAT_ID, GAL_RANG, GAL_NUMOP, GAL_CODE, GAL_DESI, GAL_PST_ID, GAL_UNI_IDTR, "
    "GAL_COEF, GAL_TYPE, GAL_CONTRAINTE, GAL_SOC_ID, GAL_SIT_ID) VALUES "
    "(1, 1, 10, '10', 'Débit', " DEMO_PST("SCIE") ", " DEMO_UNIT ", 1, 1, 4, " DEMO_SOC ", " DEMO_SIT "), "
    "(1, 2, 20, '20', 'Usinage', " DEMO_PST("CN01") ", " DEMO_UNIT ", 1, 1, 4, " DEMO_SOC ", " DEMO_SIT "), "
    "(1, 3, 30, '30', 'Montage', " DEMO_PST("MONT") ", " DEMO_UNIT ", 1, 1, 4, " DEMO_SOC ", " DEMO_SIT "), "
    "(1, 4, 40, '40', 'Contrôle final', " DEMO_PST("CTRL") ", " DEMO_UNIT ", 1, 1, 4, " DEMO_SOC ", " DEMO_SIT "), "
    "(2, 1, 10, '10', 'Débit', " DEMO_PST("SCIE") ", " DEMO_UNIT ", 1, 1, 4, " DEMO_SOC ", " DEMO_SIT "), "
    "(2, 2, 20, '20', 'Usinage', " DEMO_PST("CN01") ", " DEMO_UNIT ", 1, 1, 4, " DEMO_SOC ", " DEMO_SIT ")",
    // Product nomenclatures (type 2), the kind the nomenclature list shows.
    "INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_GAT_ID, NOT_DESI, NOT_QBASE, NOT_QTLOT, NOT_TYPE, NOT_SOC_ID, "
    "NOT_SIT_ID) VALUES "
    "(1, " DEMO_ART("ASM-001") ", 1, 'Nomenclature du support assemblé', 1, 1, 2, " DEMO_SOC ", " DEMO_SIT "), "
    "(2, " DEMO_ART("PLQ-USI") ", 2, 'Nomenclature de la platine usinée', 1, 1, 2, " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_DESI, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, "
    "NOL_SOC_ID, NOL_SIT_ID) VALUES "
    "(1, 1, " DEMO_ART("PLT-200") ", 'Platine acier 200 mm', 1, 1, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT "), "
    "(1, 2, " DEMO_ART("VIS-M6") ", 'Vis tête hexagonale M6x20', 4, 1, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT
    "), "
    "(1, 3, " DEMO_ART("ECR-M6") ", 'Écrou M6', 4, 1, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT "), "
    "(2, 1, " DEMO_ART("PLT-200") ", 'Platine acier 200 mm', 1, 1, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT ")",
    "UPDATE TBLarticle SET ART_NOT_ID = CASE ART_CODE WHEN 'ASM-001' THEN 1 WHEN 'PLQ-USI' THEN 2 ELSE ART_NOT_ID "
    "END",
    // The customer the first OF is made for.
    "INSERT INTO TBLtiers (TIE_CODE, TIE_DESI, TIE_MTIRID, TIE_SOC_ID, TIE_SIT_ID) VALUES "
    "('C0001', 'Mécanique Dupuis', 1, " DEMO_SOC ", " DEMO_SIT ")",
    // Two launched OFs: the header (29, its own OF), the needs (30), the launch (32).
    "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_CDL_IDPAR, CDL_CDL_IDOF, CDL_ART_ID, CDL_DESI, "
    "CDL_QTCOM, CDL_ETAT, CDL_ETATOF, CDL_NOT_ID, CDL_GAT_ID, CDL_TIE_ID, CDL_CODEORI, CDL_TRACAB, CDL_UNI_IDCO, "
    "CDL_DATCRE, CDL_DATNEG, CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS) VALUES "
    "(1, 'OF1001', 29, 0, 1, " DEMO_ART("ASM-001") ", 'Support assemblé', 50, 2, 2, 1, 1, "
    "(SELECT TIE_ID FROM TBLtiers WHERE TIE_CODE = 'C0001'), 'CV26-0087', 1, " DEMO_UNIT ", " DEMO_TODAY ", "
    DEMO_IN(14) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(2, 'OF1001', 30, 1, 1, " DEMO_ART("PLT-200") ", 'Platine acier 200 mm', 50, 2, 0, 0, 0, 0, '', 4, "
    DEMO_UNIT ", " DEMO_TODAY ", " DEMO_IN(7) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(3, 'OF1001', 30, 1, 1, " DEMO_ART("VIS-M6") ", 'Vis tête hexagonale M6x20', 200, 2, 0, 0, 0, 0, '', 0, "
    DEMO_UNIT ", " DEMO_TODAY ", " DEMO_IN(7) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(4, 'OF1001', 30, 1, 1, " DEMO_ART("ECR-M6") ", 'Écrou M6', 200, 2, 0, 0, 0, 0, '', 0, " DEMO_UNIT ", "
    DEMO_TODAY ", " DEMO_IN(7) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(5, 'OF1001', 32, 1, 1, " DEMO_ART("ASM-001") ", 'Support assemblé', 50, 2, 0, 0, 0, 0, '', 1, " DEMO_UNIT
    ", " DEMO_TODAY ", " DEMO_IN(14) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(6, 'OF1002', 29, 0, 6, " DEMO_ART("PLQ-USI") ", 'Platine usinée 200 mm', 30, 2, 2, 2, 2, 0, '', 1, "
    DEMO_UNIT ", " DEMO_TODAY ", " DEMO_IN(10) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(7, 'OF1002', 30, 6, 6, " DEMO_ART("PLT-200") ", 'Platine acier 200 mm', 30, 2, 0, 0, 0, 0, '', 4, "
    DEMO_UNIT ", " DEMO_TODAY ", " DEMO_IN(5) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(8, 'OF1002', 32, 6, 6, " DEMO_ART("PLQ-USI") ", 'Platine usinée 200 mm', 30, 2, 0, 0, 0, 0, '', 1, "
    DEMO_UNIT ", " DEMO_TODAY ", " DEMO_IN(10) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    // An OF still in preparation (128), whose needs can be adjusted.
    "(9, 'OF1003', 29, 0, 9, " DEMO_ART("ASM-001") ", 'Support assemblé', 20, 2, 128, 1, 1, 0, '', 1, "
    DEMO_UNIT ", " DEMO_TODAY ", " DEMO_IN(21) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(10, 'OF1003', 30, 9, 9, " DEMO_ART("PLT-200") ", 'Platine acier 200 mm', 20, 2, 0, 0, 0, 0, '', 4, "
    DEMO_UNIT ", " DEMO_TODAY ", " DEMO_IN(14) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(11, 'OF1003', 30, 9, 9, " DEMO_ART("VIS-M6") ", 'Vis tête hexagonale M6x20', 80, 2, 0, 0, 0, 0, '', 0, "
    DEMO_UNIT ", " DEMO_TODAY ", " DEMO_IN(14) ", " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(12, 'OF1003', 30, 9, 9, " DEMO_ART("ECR-M6") ", 'Écrou M6', 80, 2, 0, 0, 0, 0, '', 0, " DEMO_UNIT ", "
    DEMO_TODAY ", " DEMO_IN(14) ", " DEMO_SOC ", " DEMO_SIT ", 1)",
    "INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_RANG, OFL_DESI, OFL_PST_ID, OFL_UNI_IDTR, "
    "OFL_QTCOM, OFL_COEF, OFL_SOC_ID, OFL_SIT_ID, OFL_SITMS) VALUES "
    "(1, 'OF1001', 10, 1, 'Débit', " DEMO_PST("SCIE") ", " DEMO_UNIT ", 50, 1, " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(1, 'OF1001', 20, 2, 'Usinage', " DEMO_PST("CN01") ", " DEMO_UNIT ", 50, 1, " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(1, 'OF1001', 30, 3, 'Montage', " DEMO_PST("MONT") ", " DEMO_UNIT ", 50, 1, " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(1, 'OF1001', 40, 4, 'Contrôle final', " DEMO_PST("CTRL") ", " DEMO_UNIT ", 50, 1, " DEMO_SOC ", " DEMO_SIT
    ", 1), "
    "(6, 'OF1002', 10, 1, 'Débit', " DEMO_PST("SCIE") ", " DEMO_UNIT ", 30, 1, " DEMO_SOC ", " DEMO_SIT ", 1), "
    "(6, 'OF1002', 20, 2, 'Usinage', " DEMO_PST("CN01") ", " DEMO_UNIT ", 30, 1, " DEMO_SOC ", " DEMO_SIT ", 1)",
    // The operators are active and assigned to the operations they book
    // (the quick time booking prepares their day from these).
    "UPDATE TBLcollaborat SET COL_ACTIF='X'",
    "INSERT INTO TBLcoloper (OPP_COL_ID, OPP_OFL_ID) SELECT " DEMO_COL("1001") ", OFL_ID FROM TBLligof WHERE "
    "OFL_CDL_IDOF=1 AND OFL_OPER IN (10, 20)",
    "INSERT INTO TBLcoloper (OPP_COL_ID, OPP_OFL_ID) SELECT " DEMO_COL("1002") ", OFL_ID FROM TBLligof WHERE "
    "OFL_CDL_IDOF=1 AND OFL_OPER=30",
    // A supplier, and for the order screens a sales order of the customer
    // and a purchase order of the supplier, two firm lines each.
    "INSERT INTO TBLtiers (TIE_CODE, TIE_DESI, TIE_TYPE, TIE_MTIRID, TIE_SOC_ID, TIE_SIT_ID) VALUES "
    "('F0001', 'Aciers du Rhône', 2, 2, " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_TIE_IDCDE, CDT_TIE_IDFAC, CDT_DATCRE, CDT_REFCDE, "
    "CDT_ETATCDE, CDT_SOC_ID, CDT_SIT_ID) VALUES "
    "('CV26-0087', 2, " DEMO_TIE("C0001") ", " DEMO_TIE("C0001") ", " DEMO_TODAY ", 'Commande 4512', 1, " DEMO_SOC
    ", " DEMO_SIT "), "
    "('CA26-0012', 4, " DEMO_TIE("F0001") ", " DEMO_TIE("F0001") ", " DEMO_TODAY ", 'Appro. platines', 1, "
    DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_SCM_ID, CDL_RANG, CDL_ART_ID, CDL_DESI, CDL_QTCOM, "
    "CDL_ETAT, CDL_TIE_ID, CDL_TRACAB, CDL_TYPEART, CDL_UNI_IDCO, CDL_PXNET, CDL_DATCRE, CDL_DATNEG, CDL_SOC_ID, "
    "CDL_SIT_ID) VALUES "
    "(" DEMO_CDT("CV26-0087") ", 'CV26-0087', 27, 1, " DEMO_ART("ASM-001") ", 'Support assemblé', 50, 2, "
    DEMO_TIE("C0001") ", 1, 1, " DEMO_UNIT ", 42.5, " DEMO_TODAY ", " DEMO_IN(14) ", " DEMO_SOC ", " DEMO_SIT "), "
    "(" DEMO_CDT("CV26-0087") ", 'CV26-0087', 27, 2, " DEMO_ART("PLQ-USI") ", 'Platine usinée 200 mm', 20, 2, "
    DEMO_TIE("C0001") ", 1, 1, " DEMO_UNIT ", 18, " DEMO_TODAY ", " DEMO_IN(21) ", " DEMO_SOC ", " DEMO_SIT "), "
    "(" DEMO_CDT("CA26-0012") ", 'CA26-0012', 26, 1, " DEMO_ART("PLT-200") ", 'Platine acier 200 mm', 100, 2, "
    DEMO_TIE("F0001") ", 4, 1, " DEMO_UNIT ", 7.8, " DEMO_TODAY ", " DEMO_IN(10) ", " DEMO_SOC ", " DEMO_SIT "), "
    "(" DEMO_CDT("CA26-0012") ", 'CA26-0012', 26, 2, " DEMO_ART("VIS-M6") ", 'Vis tête hexagonale M6x20', 1000, "
    "2, " DEMO_TIE("F0001") ", 1, 1, " DEMO_UNIT ", 0.04, " DEMO_TODAY ", " DEMO_IN(10) ", " DEMO_SOC ", " DEMO_SIT
    ")",
    // Their prices as an entered line has them: price, price quantity and
    // unit, total.
    "UPDATE TBLligcomde SET CDL_PRIX = CDL_PXNET, CDL_PXBRUT = CDL_PXNET, CDL_QTPRIX = CDL_QTCOM, CDL_UNI_IDPX = "
    "CDL_UNI_IDCO, CDL_TOTLIG = CDL_QTCOM * CDL_PXNET WHERE CDL_CODE IN ('CV26-0087', 'CA26-0012')",
    // A calendar for the work centres (Monday to Friday, 08:00-12:00 and
    // 13:00-17:00, this year and the next) and one load simulation of the
    // two OFs from today, for the planning screens.
    "INSERT INTO TBLhorgroup (HGR_CODE, HGR_DESI) VALUES ('STD', 'Horaire standard')",
    "INSERT INTO TBLhoran (HAN_HGR_ID, HAN_ANNEE, HAN_SEM1) VALUES "
    "((SELECT HGR_ID FROM TBLhorgroup WHERE HGR_CODE = 'STD'), YEAR(CURDATE()), 'JJJJJ--'), "
    "((SELECT HGR_ID FROM TBLhorgroup WHERE HGR_CODE = 'STD'), YEAR(CURDATE()) + 1, 'JJJJJ--')",
    "INSERT INTO TBLhorjour (HJO_HAN_ID, HJO_CODE, HJO_DESI, HJO_THD1, HJO_THF1, HJO_THD2, HJO_THF2) "
    "SELECT HAN_ID, 'J', 'Journée normale', '0800', '1200', '1300', '1700' FROM TBLhoran",
    "UPDATE TBLposte SET PST_HGR_ID = (SELECT HGR_ID FROM TBLhorgroup WHERE HGR_CODE = 'STD'), PST_ACTIF = 'X', "
    "PST_COULEUR = CASE PST_CODE WHEN 'SCIE' THEN 15128749 WHEN 'CN01' THEN 11393254 WHEN 'MONT' THEN 13828050 "
    "ELSE 14211288 END",
    "INSERT INTO TBLplantete (PCT_ID, PCT_DATCRE, PCT_DATDEB, PCT_DATFIN, PCT_PLUSTOT, PCT_SOC_ID, PCT_SIT_ID, "
    "PCT_SITMS) VALUES (1, " DEMO_TODAY ", " DEMO_TODAY ", " DEMO_IN(30) ", 'X', " DEMO_SOC ", " DEMO_SIT ", 1)",
    "INSERT INTO TBLplancharge (PCG_PCT_ID, PCG_CDL_IDOF, PCG_OFL_ID, PCG_PST_ID, PCG_COL_ID, PCG_DATDEB, "
    "PCG_DATFIN, PCG_HTOT, PCG_TYPRES, PCG_RANG, PCG_ORDRE) "
    "SELECT 1, OFL_CDL_IDOF, OFL_ID, OFL_PST_ID, COALESCE((SELECT MIN(COL_ID) FROM TBLcollaborat WHERE "
    "COL_PST_ID = OFL_PST_ID), 0), DATEDIFF(CURDATE(), '1899-12-30') + OFL_RANG + OFL_CDL_IDOF / 3 + 8 / 24, "
    "DATEDIFF(CURDATE(), '1899-12-30') + OFL_RANG + OFL_CDL_IDOF / 3 + 16 / 24, 7, 'MAC', OFL_OPER, 1 "
    "FROM TBLligof",
    // Sub-contracting: the machined plate's zinc plating, an external
    // operation of OF1002 done by the supplier, and its shipment of one
    // line to the supplier's own depot.
    "INSERT INTO TBLarticle (ART_CODE, ART_DESI1, ART_UNI_IDV, ART_UNI_IDM, ART_SOC_ID, ART_SIT_ID) VALUES "
    "('ZINGAGE', 'Zingage des platines', " DEMO_UNIT ", " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_RANG, OFL_DESI, OFL_TYPE, OFL_ART_IDST, "
    "OFL_UNI_IDTR, OFL_QTCOM, OFL_PRIX, OFL_COEF, OFL_SOC_ID, OFL_SIT_ID, OFL_SITMS) VALUES "
    "(6, 'OF1002', 30, 3, 'Zingage', 2, " DEMO_ART("ZINGAGE") ", " DEMO_UNIT ", 30, 1.2, 1, " DEMO_SOC ", " DEMO_SIT
    ", 1)",
    "INSERT INTO TBLlocalisat (LOC_CODE, LOC_DESI, LOC_MTIRID, LOC_ACTIF, LOC_SOC_ID, LOC_SIT_ID) VALUES "
    "('SST-F0001', 'Dépôt Aciers du Rhône', 2, 'O', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_TIE_IDCDE, CDT_TIE_IDFAC, CDT_DATCRE, CDT_REFCDE, "
    "CDT_ETATCDE, CDT_LOC_ID, CDT_SOC_ID, CDT_SIT_ID) VALUES "
    "('CSE0000001', 128, " DEMO_TIE("F0001") ", " DEMO_TIE("F0001") ", " DEMO_TODAY ", 'Zingage OF1002', 1, "
    "(SELECT LOC_ID FROM TBLlocalisat WHERE LOC_CODE = 'SST-F0001'), " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_SCM_ID, CDL_RANG, CDL_ART_ID, CDL_DESI, CDL_QTCOM, "
    "CDL_ETAT, CDL_TIE_ID, CDL_TRACAB, CDL_UNI_IDCO, CDL_UNI_IDPX, CDL_OFL_ID, CDL_CDL_IDOF, CDL_ART_IDOF, "
    "CDL_DATCRE, CDL_DATNEG, CDL_SOC_ID, CDL_SIT_ID) VALUES "
    "(" DEMO_CDT("CSE0000001") ", 'CSE0000001', 8, 1, " DEMO_ART("ZINGAGE") ", 'Zingage des platines', 30, 2, "
    DEMO_TIE("F0001") ", 0, " DEMO_UNIT ", " DEMO_UNIT ", (SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF = 6 AND "
    "OFL_OPER = 30), 6, " DEMO_ART("PLQ-USI") ", " DEMO_TODAY ", " DEMO_IN(7) ", " DEMO_SOC ", " DEMO_SIT ")",
    // Its VAT, which a shipment line needs to be saved.
    "INSERT INTO TBLtaxe (TAX_CODE, TAX_DESI, TAX_TAUX, TAX_TYPE, TAX_SOC_ID, TAX_SIT_ID, TAX_SITMS) VALUES "
    "('T20', 'TVA 20 %', 20, 'TVA', " DEMO_SOC ", " DEMO_SIT ", 1)",
    "UPDATE TBLligcomde SET CDL_TAX_IDTVA = (SELECT TAX_ID FROM TBLtaxe WHERE TAX_CODE = 'T20') WHERE CDL_CODE = "
    "'CSE0000001'",
    // The locations, each the commercial product's depot of its number.
    "INSERT INTO TBLlocalisat (LOC_CODE, LOC_DESI, LOC_MID, LOC_SOC_ID, LOC_SIT_ID, LOC_SITMS) VALUES "
    "('MAG-A', 'Magasin principal', 1, " DEMO_SOC ", " DEMO_SIT ", 1), "
    "('ATELIER', 'Bord de ligne atelier', 2, " DEMO_SOC ", " DEMO_SIT ", 1), "
    "('EXPE', 'Quai d''expédition', 3, " DEMO_SOC ", " DEMO_SIT ", 1)",
    // The assembled support sold as a kit: its screws, a component line of
    // the sales line, reserved as temporary stock on the main store's 1000,
    // which the deferred consumption after a delivery takes down.
    "INSERT INTO TBLstock (STK_ART_ID, STK_QTCOM, STK_QTTEMP, STK_ETAT, STK_LOC_ID, STK_UNI_IDCO, STK_LOT_ID, "
    "STK_LOT_IDSER, STK_DATARR, STK_SOC_ID, STK_SIT_ID) VALUES (" DEMO_ART("VIS-M6") ", 1000, 1000, 1, "
    "(SELECT LOC_ID FROM TBLlocalisat WHERE LOC_CODE = 'MAG-A'), " DEMO_UNIT ", 0, 0, " DEMO_TODAY ", " DEMO_SOC
    ", " DEMO_SIT ")",
    "INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_SCM_ID, CDL_RANG, CDL_ART_ID, CDL_DESI, CDL_QTCOM, "
    "CDL_ETAT, CDL_TIE_ID, CDL_TRACAB, CDL_TYPEART, CDL_UNI_IDCO, CDL_CDL_IDPAR, CDL_DATCRE, CDL_DATNEG, "
    "CDL_SOC_ID, CDL_SIT_ID) SELECT CDL_CDT_ID, CDL_CODE, CDL_SCM_ID, 3, " DEMO_ART("VIS-M6") ", "
    "'Vis tête hexagonale M6x20', 200, 2, CDL_TIE_ID, 1, 1, CDL_UNI_IDCO, CDL_ID, CDL_DATCRE, CDL_DATNEG, "
    "CDL_SOC_ID, CDL_SIT_ID FROM TBLligcomde WHERE CDL_CODE = 'CV26-0087' AND CDL_RANG = 1",
    "INSERT INTO TBLstotemp (STT_STK_ID, STT_ART_ID, STT_QTCOM, STT_FLAG, STT_SENS, STT_CDL_ID, STT_LOC_ID, "
    "STT_LOT_ID, STT_LOT_IDSER, STT_SOC_ID, STT_SIT_ID) SELECT STK_ID, STK_ART_ID, 200, 0, -1, (SELECT CDL_ID "
    "FROM TBLligcomde WHERE CDL_CODE = 'CV26-0087' AND CDL_RANG = 3), STK_LOC_ID, 0, 0, STK_SOC_ID, STK_SIT_ID "
    "FROM TBLstock WHERE STK_ART_ID = " DEMO_ART("VIS-M6"),
    // Quality: the machined plate is inspected against an active control
    // routing of three pieces a lot, on its bore diameter; a cause and a
    // scrap decision for non-quality entries.
    "INSERT INTO TBLcttypop (CTO_ID, CTO_DESI1, CTO_TYPE, CTO_SOC_ID, CTO_SIT_ID) VALUES "
    "(1, 'Diamètre', 2, " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLctgamtet (CGT_ID, CGT_CODE, CGT_DESI1, CGT_REVIS, CGT_STATUT, CGT_ECHANT, CGT_QTLOT, CGT_SOC_ID, "
    "CGT_SIT_ID) VALUES (1, 'GC-PLQ', 'Contrôle de la platine usinée', 'A', 1, 1, 3, " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLctgamlig (CGL_CGT_ID, CGL_NUMOP, CGL_CTO_ID, CGL_DESI1, CGL_COTENOM, CGL_COTEMIN, CGL_COTEMAX, "
    "CGL_REPPLAN, CGL_SOC_ID, CGL_SIT_ID) VALUES "
    "(1, 10, 1, 'Diamètre d''alésage', 12, 11.95, 12.05, 'A1', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLregqualite (RQU_ID, RQU_CODE, RQU_DESI, RQU_CGT_ID, RQU_SOC_ID, RQU_SIT_ID) VALUES "
    "(1, 'RQ-PLQ', 'Contrôle des platines usinées', 1, " DEMO_SOC ", " DEMO_SIT ")",
    "UPDATE TBLarticle SET ART_RQU_ID = 1 WHERE ART_CODE = 'PLQ-USI'",
    "INSERT INTO TBLqualcause (QCA_CODE, QCA_DESI, QCA_SOC_ID, QCA_SIT_ID) VALUES "
    "('USURE', 'Usure outil', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLqualdecis (QDC_CODE, QDC_DESI, QDC_REBUT, QDC_SOC_ID, QDC_SIT_ID) VALUES "
    "('REB', 'Rebut', 'X', " DEMO_SOC ", " DEMO_SIT ")",
    // A print definition of the OF screen, so that the print definitions
    // screen has a report to open in the report designer.
    "INSERT INTO TBLimpress (IMP_FRM, IMP_RANG, IMP_DESI, IMP_RPT, IMP_PARAMS, IMP_CHPREF) VALUES "
    "('FRMof', 1, 'Liste des OF', 'RPFlistof1', '', 'GRP_ID')",
    // A costing model with one information item, and a costing on it for the
    // customer: its head line (900), components (7) and their sum (901),
    // alternative operations with their times, its cost price and entries.
    "INSERT INTO TBLmodchif (MDC_CODE, MDC_DESI1, MDC_ETAT, MDC_ART_ID, MDC_SOC_ID, MDC_SIT_ID) VALUES "
    "('SUPPORT', 'Support mécano-soudé', 1, " DEMO_ART("ASM-001") ", " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLrenseig (RSG_CODE, RSG_DESI1, RSG_SOC_ID, RSG_SIT_ID) VALUES "
    "('DIM', 'Dimensions', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLrubriques (RUB_CODE, RUB_DESI1, RUB_CAPTION, RUB_TYPE, RUB_SOC_ID, RUB_SIT_ID) VALUES "
    "('LG', 'Longueur', 'Longueur (mm)', 'F', " DEMO_SOC ", " DEMO_SIT "), "
    "('EP', 'Epaisseur', 'Epaisseur (mm)', 'F', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLmodrens (MDR_MDC_ID, MDR_RSG_ID, MDR_RANG, MDR_SOC_ID, MDR_SIT_ID) VALUES "
    "((SELECT MDC_ID FROM TBLmodchif WHERE MDC_CODE = 'SUPPORT'), (SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE = "
    "'DIM'), 1, " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLrenseigrub (RRB_RSG_ID, RRB_RUB_ID, RRB_RANG, RRB_SOC_ID, RRB_SIT_ID) SELECT RSG_ID, RUB_ID, "
    "CASE RUB_CODE WHEN 'LG' THEN 1 ELSE 2 END, " DEMO_SOC ", " DEMO_SIT " FROM TBLrenseig, TBLrubriques WHERE "
    "RSG_CODE = 'DIM' AND RUB_CODE IN ('LG', 'EP')",
    "INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_TIE_IDCDE, CDT_TIE_IDFAC, CDT_MDC_ID, CDT_ETATCDE, "
    "CDT_COEFCH, CDT_DATCRE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, CDT_SITMS) VALUES ('CH0001', 8192, "
    "(SELECT TIE_ID FROM TBLtiers WHERE TIE_CODE = 'C0001'), (SELECT TIE_ID FROM TBLtiers WHERE TIE_CODE = "
    "'C0001'), (SELECT MDC_ID FROM TBLmodchif WHERE MDC_CODE = 'SUPPORT'), 8, 1, " DEMO_TODAY ", "
    "'Consultation 2026-14', " DEMO_SOC ", " DEMO_SIT ", 1)",
    "INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_CODE, CDL_SCM_ID, CDL_CDL_IDPAR, CDL_CDL_IDOF, CDL_ART_ID, "
    "CDL_DESI, CDL_QTCOM, CDL_RANG, CDL_PRIX, CDL_QTPRIX, CDL_PXNET, CDL_TOTLIG, CDL_COEFCH, CDL_CMPMANU, "
    "CDL_FACTURABLE, CDL_IMPRIM, CDL_CDL_IDSUMCHF, CDL_UNI_IDCO, CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS) VALUES "
    "(20, (SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE = 'CH0001'), 'CH0001', 900, 0, 0, " DEMO_ART("ASM-001") ", 'Support assemblé', 50, 0, 0, 0, 0, 0, 1, '', '', '', 0, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT ", 1),"
    "(21, (SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE = 'CH0001'), 'CH0001', 7, 20, 20, " DEMO_ART("PLT-200") ", 'Platine acier 200 mm', 1, 10, 18.5, 1, 18.5, 18.5, 1, '', '', '', 24, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT ", 1),"
    "(22, (SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE = 'CH0001'), 'CH0001', 7, 20, 20, " DEMO_ART("VIS-M6") ", 'Vis tête hexagonale M6x20', 4, 20, 0.12, 4, 0.12, 0.48, 1, '', '', '', 24, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT ", 1),"
    "(23, (SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE = 'CH0001'), 'CH0001', 7, 20, 20, " DEMO_ART("ECR-M6") ", 'Écrou M6', 4, 30, 0.05, 4, 0.05, 0.2, 1, 'X', 'X', 'X', 24, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT ", 1),"
    "(24, (SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE = 'CH0001'), 'CH0001', 901, 20, 20, 0, 'Total matière', 0, 100, 0, 0, 0, 19.18, 1, '', '', '', 0, " DEMO_UNIT ", " DEMO_SOC ", " DEMO_SIT ", 1)",
    "INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_CODE, OFL_OPER, OFL_RANG, OFL_DESI, OFL_PST_ID, OFL_UNI_IDTR, "
    "OFL_QTCOM, OFL_COEF, OFL_TPPREV, OFL_HTEUR, OFL_SELOP, OFL_SELECT, OFL_SOC_ID, OFL_SIT_ID, OFL_SITMS) VALUES "
    "(20, 'CH0001', 10, 1, 'Débit', " DEMO_PST("SCIE") ", " DEMO_UNIT ", 50, 1, 1.5, 45, 'X', 'X', " DEMO_SOC ", "
    DEMO_SIT ", 1), "
    "(20, 'CH0001', 20, 2, 'Usinage 5 axes', " DEMO_PST("CN01") ", " DEMO_UNIT ", 50, 1, 4, 260, 'X', '', " DEMO_SOC
    ", " DEMO_SIT ", 1), "
    "(20, 'CH0001', 20, 3, 'Usinage conventionnel', " DEMO_PST("SCIE") ", " DEMO_UNIT ", 50, 1, 6, 210, '', '', "
    DEMO_SOC ", " DEMO_SIT ", 1), "
    "(20, 'CH0001', 30, 4, 'Montage', " DEMO_PST("MONT") ", " DEMO_UNIT ", 50, 1, 2.5, 80, 'X', '', " DEMO_SOC ", "
    DEMO_SIT ", 1)",
    "INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_RANG, OFS_NOMBRE, OFS_DESI, OFS_TYPOP, OFS_TPPREV, "
    "OFS_QTCYCLE, OFS_CDL_IDOF, OFS_SOC_ID, OFS_SIT_ID, OFS_SITMS) SELECT OFL_ID, OFL_PST_ID, 1, 1, 'Réglage', 1, "
    "0.5, 1, 20, " DEMO_SOC ", " DEMO_SIT ", 1 FROM TBLligof WHERE OFL_CDL_IDOF = 20 AND OFL_RANG = 2",
    "INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_RANG, OFS_NOMBRE, OFS_DESI, OFS_TYPOP, OFS_TPPREV, "
    "OFS_QTCYCLE, OFS_CDL_IDOF, OFS_SOC_ID, OFS_SIT_ID, OFS_SITMS) SELECT OFL_ID, OFL_PST_ID, 2, 1, 'Usinage', 2, "
    "3.5, 10, 20, " DEMO_SOC ", " DEMO_SIT ", 1 FROM TBLligof WHERE OFL_CDL_IDOF = 20 AND OFL_RANG = 2",
    "INSERT INTO TBLtetpr (PRT_CDL_IDOF, PRT_VALEUR, PRT_PVACC, PRT_DATCAL, PRT_TPSTOT, PRT_SOC_ID, PRT_SIT_ID, "
    "PRT_SITMS) VALUES (20, 12.4, 16.5, '20261219101500', 14, " DEMO_SOC ", " DEMO_SIT ", 1)",
    "INSERT INTO TBLrenseigdat (RSD_CDT_ID, RSD_CDL_ID, RSD_RSG_ID, RSD_RUB_ID, RSD_VALEUR, RSD_NUMRSG, RSD_TOTRSG, "
    "RSD_ORDRE, RSD_SOC_ID, RSD_SIT_ID) SELECT (SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE = 'CH0001'), 20, RRB_RSG_ID, RRB_RUB_ID, CASE RRB_RANG WHEN 1 THEN '1200' "
    "ELSE '8' END, 1, 1, RRB_RANG, " DEMO_SOC ", " DEMO_SIT " FROM TBLrenseigrub",
    // Two enumerated rubrics, a rubric table of finish by material with one
    // stored cell and a list of coefficients by finish.
    "INSERT INTO TBLenumtype (ENT_DESI1, ENT_CLASSE, ENT_SOC_ID, ENT_SIT_ID) VALUES ('Finition', 'Z', " DEMO_SOC
    ", " DEMO_SIT "), ('Matière', 'Z', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLenumeres (ENU_ENT_ID, ENU_DESI1, ENU_RANG, ENU_SOC_ID, ENU_SIT_ID) SELECT ENT_ID, v.D, v.R, "
    DEMO_SOC ", " DEMO_SIT " FROM TBLenumtype JOIN (SELECT 'Finition' AS T, 'Brut' AS D, 1 AS R UNION ALL SELECT "
    "'Finition', 'Peint', 2 UNION ALL SELECT 'Finition', 'Galvanisé', 3 UNION ALL SELECT 'Matière', 'Acier', 1 "
    "UNION ALL SELECT 'Matière', 'Inox', 2) v ON v.T = ENT_DESI1 WHERE ENT_CLASSE = 'Z'",
    "INSERT INTO TBLrubriques (RUB_CODE, RUB_DESI1, RUB_CAPTION, RUB_TYPE, RUB_ENT_ID, RUB_SOC_ID, RUB_SIT_ID) "
    "SELECT CASE ENT_DESI1 WHEN 'Finition' THEN 'FIN' ELSE 'MAT' END, ENT_DESI1, ENT_DESI1, 'T', ENT_ID, " DEMO_SOC
    ", " DEMO_SIT " FROM TBLenumtype WHERE ENT_CLASSE = 'Z' AND ENT_DESI1 IN ('Finition', 'Matière')",
    "INSERT INTO TBLrubtabtet (RTT_DESI1, RTT_RUB_ID1, RTT_RUB_ID2, RTT_RESNOM, RTT_SOC_ID, RTT_SIT_ID) VALUES "
    "('Prix de finition', (SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE = 'FIN'), (SELECT RUB_ID FROM "
    "TBLrubriques WHERE RUB_CODE = 'MAT'), '', " DEMO_SOC ", " DEMO_SIT "), ('Coefficient de finition', (SELECT "
    "RUB_ID FROM TBLrubriques WHERE RUB_CODE = 'FIN'), 0, 'Coefficient', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLrubtablig (RTL_RTT_ID, RTL_ENU_ID1, RTL_ENU_ID2, RTL_VALEUR, RTL_SOC_ID, RTL_SIT_ID) SELECT "
    "RTT_ID, F.ENU_ID, M.ENU_ID, '4.5', " DEMO_SOC ", " DEMO_SIT " FROM TBLrubtabtet, TBLenumeres AS F, TBLenumeres "
    "AS M WHERE RTT_DESI1 = 'Prix de finition' AND F.ENU_DESI1 = 'Peint' AND M.ENU_DESI1 = 'Acier'",
};

// What a planner's first day needs beside the plant: units the pickers
// offer (stock units), the depots in use, a purchase management rule and a
// manufacturing rule, the articles managed in stock, the work centres'
// production poles and hourly rates, the company's valuation method and
// the site's currency.
const TSqlText kFirstDay[] = {
    // Their coefficient to the commercial product's units: 1.
    "UPDATE TBLunite SET UNI_MACHVTE = 'S', UNI_COEFMV = 1 WHERE UNI_CODE IN ('U', 'KG', 'M')",
    "UPDATE TBLlocalisat SET LOC_ACTIF = 'O' WHERE LOC_CODE IN ('MAG-A', 'ATELIER', 'EXPE')",
    // Receipts go into the main store and consumptions take from it.
    "UPDATE TBLreggest SET RGE_ISDEFAUT = 'X', RGE_LOC_IDEN = (SELECT LOC_ID FROM TBLlocalisat WHERE LOC_CODE = "
    "'MAG-A'), RGE_LOC_IDSO = (SELECT LOC_ID FROM TBLlocalisat WHERE LOC_CODE = 'MAG-A') WHERE RGE_CODE = 'STD'",
    "INSERT INTO TBLreggest (RGE_CODE, RGE_DESI, RGE_APPRO, RGE_DELAPP, RGE_LOC_IDEN, RGE_LOC_IDSO, RGE_SOC_ID, "
    "RGE_SIT_ID) SELECT 'ACH', 'Achat à la commande', 1, 5, RGE_LOC_IDEN, RGE_LOC_IDSO, RGE_SOC_ID, RGE_SIT_ID FROM "
    "TBLreggest WHERE RGE_CODE = 'STD'",
    // Components are consumed at the launch ("LCT"); the launched OFs'
    // are still due, for "Manquants".
    "UPDATE TBLreggest SET RGE_CONSO = 1",
    "UPDATE TBLligcomde SET CDL_CONSO = 1 WHERE CDL_SCM_ID = 30 AND CDL_CODE IN ('OF1001', 'OF1002')",
    // Launch method 2: "Individuel".
    "INSERT INTO TBLregfab (RFA_CODE, RFA_DESI, RFA_DELFAB, RFA_MSUIV, RFA_MLCT, RFA_LOC_ID, RFA_SOC_ID, RFA_SIT_ID) "
    "VALUES ('FAB', 'Fabrication à la commande', 5, 2, 2, (SELECT LOC_ID FROM TBLlocalisat WHERE LOC_CODE = 'MAG-A'), "
    DEMO_SOC ", " DEMO_SIT ")",
    "UPDATE TBLarticle SET ART_STOCK = 'X' WHERE ART_CODE IN ('VIS-M6', 'ECR-M6', 'PLT-200', 'ASM-001', 'PLQ-USI')",
    "UPDATE TBLarticle SET ART_RFA_ID = (SELECT RFA_ID FROM TBLregfab WHERE RFA_CODE = 'FAB') WHERE ART_TYPE = 2 AND "
    "ART_STOCK = 'X'",
    // Poles, the day shift and the hourly rates of the work centres.
    "INSERT INTO TBLpoleprod (POP_CODE, POP_DESI1, POP_SOC_ID, POP_SIT_ID) VALUES "
    "('USI', 'Usinage', " DEMO_SOC ", " DEMO_SIT "), ('MON', 'Montage et contrôle', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLfamtaux (FTH_CODE, FTH_DESI, FTH_SOC_ID, FTH_SIT_ID) VALUES "
    "('USI', 'Usinage', " DEMO_SOC ", " DEMO_SIT "), ('MON', 'Montage', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLtauxhor (THO_FTH_ID, THO_DATDEB, THO_TXREGL, THO_TXPROD, THO_SOC_ID, THO_SIT_ID) SELECT FTH_ID, "
    "'20000101', CASE FTH_CODE WHEN 'USI' THEN 55 ELSE 40 END, CASE FTH_CODE WHEN 'USI' THEN 65 ELSE 45 END, "
    "FTH_SOC_ID, FTH_SIT_ID FROM TBLfamtaux",
    "UPDATE TBLposte SET PST_TYPCHG = 1, PST_POP_ID = (SELECT POP_ID FROM TBLpoleprod WHERE POP_CODE = CASE WHEN PST_CODE IN ('SCIE', 'CN01') "
    "THEN 'USI' ELSE 'MON' END), PST_FTH_ID = (SELECT FTH_ID FROM TBLfamtaux WHERE FTH_CODE = CASE WHEN PST_CODE IN "
    "('SCIE', 'CN01') THEN 'USI' ELSE 'MON' END)",
    // The nomenclatures in use: an OF launches only on an active one. Both
    // are managed (as the nomenclature screen makes a new one), so a
    // nomenclature that uses one needs its article, not its components.
    "UPDATE TBLtetnomenc SET NOT_ETAT = 1, NOT_GERE = 'X'",
    // The company values at fixed prices (PF of ENUmetval), its bought
    // articles at their purchase price: the other methods read the
    // commercial product's prices, which the demo's client does not link.
    "UPDATE TBLsociete SET SOC_METVAL = 8 WHERE SOC_CODE = 'DEMO'",
    "UPDATE TBLarticle SET ART_PFIGE = ART_PACH WHERE ART_TYPE = 1",
    // The site's currency, which a third party must have: the new ones
    // take it, the demo's have it. Its amounts to the cent, its prices to
    // four decimals (a currency's conversions round to them).
    "INSERT INTO TBLmonnaie (MON_CODE, MON_DESI, MON_TAUX, MON_ARRONMT, MON_ARRONPX) VALUES ('EUR', 'Euro', 1, 2, 4)",
    "UPDATE TBLsite SET SIT_MON_ID = (SELECT MON_ID FROM TBLmonnaie WHERE MON_CODE = 'EUR') WHERE SIT_CODE = 'LYON'",
    "UPDATE TBLtiers SET TIE_MON_ID = (SELECT MON_ID FROM TBLmonnaie WHERE MON_CODE = 'EUR') WHERE TIE_MON_ID = 0",
    // The site's language, which a third party and a site must have.
    "INSERT INTO TBLtranslng (TRL_CODE, TRL_DESI) VALUES ('FR', 'Français')",
    "UPDATE TBLsite SET SIT_TRL_ID = (SELECT TRL_ID FROM TBLtranslng WHERE TRL_CODE = 'FR') WHERE SIT_CODE = 'LYON'",
    "UPDATE TBLtiers SET TIE_TRL_ID = (SELECT TRL_ID FROM TBLtranslng WHERE TRL_CODE = 'FR') "
    "WHERE TIE_TRL_ID IS NULL OR TIE_TRL_ID = 0",
};

// The stand-in of the commercial product: the demo's articles under the
// identifiers their ART_MARTID names, the plate's lots and the stock by
// depot (the locations' LOC_MID), two machined plates by serial with their
// storage place, the customer.
const TSqlText kCommercial[] = {
    "INSERT INTO ARTFAMILLES (AFMID, AFMCODE) VALUES (1, 'QUINCAILLERIE'), (2, 'MATIERE'), (3, 'FABRIQUE'), "
    "(4, 'DIVERS')",
    "INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION, AFMID, ARTSOUSFAMILLE, ARTLONGUEUR, ARTLARGEUR, "
    "ARTHAUTEUR, ARTPOIDS) VALUES "
    "(101, 'VIS-M6', 'Vis tête hexagonale M6x20', 1, 'VIS', NULL, NULL, NULL, 0.006), "
    "(102, 'ECR-M6', 'Écrou M6', 1, 'ECROU', NULL, NULL, NULL, 0.002), "
    "(103, 'PLT-200', 'Platine acier 200 mm', 2, 'S235', 200, 200, 10, 3.14), "
    "(104, 'ASM-001', 'Support assemblé', 3, 'SUPPORT', NULL, NULL, NULL, 3.2), "
    "(105, 'PLQ-USI', 'Platine usinée 200 mm', 3, 'S235', 200, 200, 10, 2.9)",
    "INSERT INTO ARTLOT (ATLID, ARTID, ATLNUMLOT) VALUES (1, 103, 'L26-0412'), (2, 103, 'L26-0413')",
    "INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, OPENUMSERIE, QUANTITE) VALUES "
    "(1, 103, 1, 'L26-0412', NULL, 30), (2, 103, 1, 'L26-0413', NULL, 25), (3, 103, 2, 'L26-0412', NULL, 5), "
    "(4, 101, 1, NULL, NULL, 2500), (5, 102, 1, NULL, NULL, 4000), (6, 104, 3, NULL, NULL, 12), "
    "(7, 105, 2, 'L26-0412', 'S26-0001', 1), (8, 105, 2, 'L26-0412', 'S26-0002', 1)",
    "INSERT INTO ARTSERIE (ATSID, ATSNUMSERIE, ARTID) VALUES (1, 'S26-0001', 105), (2, 'S26-0002', 105)",
    "INSERT INTO ARTSERIE_P (ATSID, LIGNE, RANG, NIVEAU) VALUES (1, 'A', '1', '1'), (2, 'A', '1', '2')",
    "INSERT INTO TIERS (TIRID, TIRCODE, TIRCIBLE1) VALUES (1, 'C0001', NULL), (2, 'F0001', NULL)",
};

// What the exchange reads of the stand-in once the link is on: the
// articles' flags and the third parties as the plant has them (a refresh
// keeps them), the demo's logins as users of establishment 1 (the demo
// company, whose sales orders the refresh brings in), its fiscal years,
// its depots, the open sales orders of the series CC_ of that
// establishment: the plant's own CV26-0087 (a refresh replaces the plant's
// sales lines by the partner's), and a new one, 40 support assemblies due
// in three weeks: more than the plant's OFs and stock cover, so a first
// net-requirements run proposes an OF for it; and the plant's open purchase
// order CA26-0012 (the net requirements' refresh replaces the plant's
// purchase lines likewise).
const TSqlText kCommercialLink[] = {
    // The support's last purchase price the plant's (a refresh would set
    // it to 0).
    "UPDATE ARTICLES SET ARTISSTOCK = 'O', ARTISACTIF = 'O', ARTISLOT = CASE WHEN ARTCODE = 'PLT-200' THEN 'O' "
    "ELSE 'N' END, ARTISSERIE = 'N', ARTLASTPA = CASE ARTCODE WHEN 'PLT-200' THEN 14.8 WHEN 'VIS-M6' THEN 0.04 "
    "WHEN 'ECR-M6' THEN 0.02 WHEN 'ASM-001' THEN 42.5 ELSE 0 END",

    // The stock came in at those prices, the plate's lots 30 and 20 days
    // ago: the oldest lot goes first.
    "UPDATE OPERATIONSTOCK O JOIN ARTICLES A ON A.ARTID = O.ARTID SET O.OPEPUNET = A.ARTLASTPA, O.OPEDATE = "
    "CURDATE() - INTERVAL CASE O.OPENUMLOT WHEN 'L26-0413' THEN 20 ELSE 30 END DAY",
    // The customer and the supplier as the plant names them: a refresh
    // takes their names, kinds and activity from here.
    "UPDATE TIERS SET TIRSOCIETE = CASE TIRCODE WHEN 'C0001' THEN 'Mécanique Dupuis' ELSE 'Aciers du Rhône' END, "
    "TIRTYPE = CASE TIRCODE WHEN 'C0001' THEN 'C' ELSE 'F' END, TIRISACTIF = 'O', SOCID = 1",
    "INSERT INTO V_LST_ETABLISSEMENTS (SOCID, SOCCODE, SOCSOCIETE) VALUES (1, 'DEMO', 'Mécanique de démonstration')",
    "UPDATE ARTFAMILLES SET AFMINTITULE = 'Articles sans famille' WHERE AFMCODE = 'DIVERS'",
    // Its depots, the plant's locations of their numbers (LOC_MID) as the
    // plant has them, shown in establishment 1, the main store its main
    // depot: the automaton puts the stock the plant exports into them by
    // their codes (bulk articles, which name none, into the main one).
    "INSERT INTO DEPOTS (DEPID, DEPCODE, DEPISPRINCIPAL, DEPINTITULE, DEPISACTIF) VALUES "
    "(1, 'MAG-A', 'O', 'Magasin principal', 'O'), (2, 'ATELIER', 'N', 'Bord de ligne atelier', 'O'), "
    "(3, 'EXPE', 'N', 'Quai d''expédition', 'O')",
    "INSERT INTO DEPOTS_ETABLISSEMENTS (DEPID, SOCID, DESISVISIBLE) VALUES (1, 1, 'O'), (2, 1, 'O'), (3, 1, 'O')",
    // The fiscal years the OF receipts and stock drafts are dated in: the
    // current one from the 1st of January to the end of next year, the
    // previous year closed provisionally.
    "INSERT INTO EXERCICES (EXEID, EXEDATEDEB, EXEDATEFIN, EXEETAT) VALUES "
    "(1, MAKEDATE(YEAR(CURDATE()), 1), MAKEDATE(YEAR(CURDATE()) + 2, 1) - INTERVAL 1 DAY, 'EC'), "
    "(2, MAKEDATE(YEAR(CURDATE()) - 1, 1), MAKEDATE(YEAR(CURDATE()), 1) - INTERVAL 1 DAY, 'CP')",
    "INSERT INTO UTILISATEURS (USRID, USRLOGIN, USRNOM, USRPRENOM, SOCID) VALUES "
    "(1, 'ADMIN', 'ADMINISTRATEUR', 'Alice', '1'), (2, 'DEMO', 'DEMONSTRATION', 'Dominique', '1')",
    // The series the plant's company parameter CBN_SOUCHV names ("CC_").
    "INSERT INTO NUMAUTO (NUMID, NUMSOUCHE) VALUES (1, 'CC_')",
    "INSERT INTO PIECEVENTES (PCVID, PCVNUM, PICCODE, TIRID, PITCODE, PCVISSOLDE, NUMID, PCVDATEEFFET, PCVNUMEXT, "
    "SOCID) VALUES (1, 'CC26-0001', 'CC', 1, 'C', 'N', 1, CURDATE(), 'Commande client C0001', 1), "
    "(2, 'CV26-0087', 'CC', 1, 'C', 'N', 1, CURDATE(), 'Commande 4512', 1)",
    "INSERT INTO PIECEVENTELIGNES (PLVID, PCVID, PLVTYPE, PLVDATE, ARTID, PLVDESIGNATION, PLVQTEUS, PLVQTETRANSFO, "
    "PLVNUMLIGNE, PLVPUNET, PLVMNTNETHT) VALUES (1, 1, 'L', CURDATE() + INTERVAL 21 DAY, 104, 'Support assemblé', "
    "40, 0, 1, 95, 3800), (2, 2, 'L', CURDATE() + INTERVAL 14 DAY, 104, 'Support assemblé', 50, 0, 1, 42.5, 2125), "
    "(3, 2, 'L', CURDATE() + INTERVAL 21 DAY, 105, 'Platine usinée 200 mm', 20, 0, 2, 18, 360)",
    "INSERT INTO PIECEACHATS (PCAID, PCANUM, TIRID, PCADATEEFFET, SOCID, PITCODE, PCAISSOLDE) VALUES "
    "(1, 'CA26-0012', 2, CURDATE(), 1, 'C', 'N')",
    "INSERT INTO PIECEACHATLIGNES (PLAID, PCAID, ARTID, PLATYPE, PLADESIGNATION, PLAQTE, PLAQTEUS, PLAQTETRANSFO, "
    "PLACOEFFUA, PLADATE, PLANUMLIGNE) VALUES (1, 1, 103, 'L', 'Platine acier 200 mm', 100, 100, 0, 1, "
    "CURDATE() + INTERVAL 10 DAY, 1), (2, 1, 101, 'L', 'Vis tête hexagonale M6x20', 1000, 1000, 0, 1, "
    "CURDATE() + INTERVAL 10 DAY, 2)",
};

// What the stand-in's users need to make articles and to price their
// suppliers' products there: its units, the plant's of their numbers
// (UNI_MARUID), and its currency (each made unless there), the demo's
// articles kept in units; the suppliers' products of the bought
// components, the plant's supplier records of their numbers (TIA_MPROID,
// the articles' ART_MARTID): their references the articles' codes, their
// prices for one unit, five days. Run after the stand-in's other rows.
const TSqlText kCommercialCatalog[] = {
    "INSERT IGNORE INTO ARTUNITE (ARUID, ARUCODE, ARUINTITULE, ARUCOEF, AUTCODE) VALUES (1, 'U', 'Unité', 1, 'S'), "
    "(2, 'KG', 'Kilogramme', 1, 'S'), (3, 'M', 'Mètre', 1, 'S')",
    "INSERT IGNORE INTO DEVISES (DEVID, DEVCOURS) VALUES (1, 1)",
    "UPDATE ARTICLES SET ARUIDSTOCK = 1, ARUIDVENTE = 1 WHERE ARUIDSTOCK IS NULL",
    "INSERT INTO PRODUITS (PROID, ARTID, DEVID, ARUIDACHAT, PROISPRINCIPAL, TIRID, PROCODE, PRODESIGNATION, "
    "PRODELAI, PROQTEDEFAUT, PROQTEUAISMULTI) SELECT ARTID, ARTID, 1, 1, 'O', 2, ARTCODE, ARTDESIGNATION, 5, 0, 'N' "
    "FROM ARTICLES WHERE ARTCODE IN ('VIS-M6', 'ECR-M6', 'PLT-200')",
    "INSERT INTO PROTARIF (PTFID, PROID, PTFQTE, PTFPRIXREMISE) SELECT PROID, PROID, 1, CASE PROCODE WHEN 'PLT-200' "
    "THEN 7.8 WHEN 'VIS-M6' THEN 0.04 ELSE 0.02 END FROM PRODUITS WHERE PROID IN (101, 102, 103)",
};

// Sub-contracting and quality at receipt as the demo holds them: the
// plating of OF1002 and a nitriding are sub-contracted operations (type
// OPS) that the commercial product knows (ART_MARTID), the nitriding with
// its supplier F0001 at 2.40 a piece; F0001's depot is the commercial
// product's depot of that third party; external operations run on the
// work centre SST; the shipment CSE0000001 took the first number of its
// counter. A stainless tube bought by lot goes through an active control
// routing at receipt: its quality rule puts incoming stock "in control".
const TSqlText kSubcontracting[] = {
    "UPDATE TBLarticle SET ART_TYPE = 128, ART_CODEACTI = 32, ART_MARTID = 108, ART_PACH = 1.2 WHERE ART_CODE = "
    "'ZINGAGE'",
    "INSERT INTO TBLarticle (ART_CODE, ART_DESI1, ART_TYPE, ART_CODEACTI, ART_MARTID, ART_PACH, ART_UNI_IDV, "
    "ART_UNI_IDM, ART_ACTIF, ART_SOC_ID, ART_SIT_ID) VALUES ('TRT-NITRU', 'Nitruration', 128, 32, 110, 2.4, " DEMO_UNIT
    ", " DEMO_UNIT ", 'O', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLtiersart (TIA_MPROID, TIA_TIE_ID, TIA_ART_ID, TIA_RANG, TIA_REFTIE, TIA_DESI, TIA_PRIX, "
    "TIA_UNI_IDCO, TIA_UNI_IDPX, TIA_DELAI, TIA_SOC_ID, TIA_SIT_ID) VALUES (1, " DEMO_TIE("F0001") ", " DEMO_ART(
        "TRT-NITRU") ", 1, 'NITRU', 'Nitruration gazeuse', 2.4, " DEMO_UNIT ", " DEMO_UNIT ", 5, " DEMO_SOC ", " DEMO_SIT
    ")",
    "UPDATE TBLlocalisat SET LOC_MID = 4 WHERE LOC_CODE = 'SST-F0001'",
    "INSERT INTO TBLposte (PST_CODE, PST_DESI, PST_NOMBRE, PST_ACTIF, PST_HGR_ID, PST_SOC_ID, PST_SIT_ID) SELECT "
    "'SST', 'Sous-traitance', 1, 'X', HGR_ID, " DEMO_SOC ", " DEMO_SIT " FROM TBLhorgroup WHERE HGR_CODE = 'STD'",
    "UPDATE TBLligof SET OFL_PST_ID = " DEMO_PST("SST") " WHERE OFL_TYPE = 2 AND OFL_PST_ID = 0",
    "UPDATE TBLjeton SET JET_JETON = 1 WHERE JET_TYPE = 'CSE' AND JET_JETON < 1",
    "INSERT INTO TBLarticle (ART_CODE, ART_DESI1, ART_TYPE, ART_CODEACTI, ART_MARTID, ART_PACH, ART_PFIGE, "
    "ART_UNI_IDV, ART_UNI_IDM, ART_TRACAB, ART_STOCK, ART_ACTIF, ART_RGE_ID, ART_SOC_ID, ART_SIT_ID) VALUES "
    "('TUB-INOX', 'Tube inox 20 mm', 1, 1, 109, 6.5, 6.5, " DEMO_UNIT ", " DEMO_UNIT ", 6, 'X', 'O', (SELECT RGE_ID "
    "FROM TBLreggest WHERE RGE_CODE = 'ACH'), " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLtiersart (TIA_MPROID, TIA_TIE_ID, TIA_ART_ID, TIA_RANG, TIA_REFTIE, TIA_DESI, TIA_PRIX, "
    "TIA_UNI_IDCO, TIA_UNI_IDPX, TIA_DELAI, TIA_SOC_ID, TIA_SIT_ID) VALUES (2, " DEMO_TIE("F0001") ", " DEMO_ART(
        "TUB-INOX") ", 1, 'TUB-INOX', 'Tube inox 20 mm', 6.5, " DEMO_UNIT ", " DEMO_UNIT ", 10, " DEMO_SOC ", " DEMO_SIT
    ")",
    "INSERT INTO TBLctgamtet (CGT_ID, CGT_CODE, CGT_DESI1, CGT_REVIS, CGT_STATUT, CGT_ECHANT, CGT_QTLOT, CGT_SOC_ID, "
    "CGT_SIT_ID) VALUES (2, 'GC-TUB', 'Contrôle à réception des tubes', 'A', 1, 1, 3, " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLctgamlig (CGL_CGT_ID, CGL_NUMOP, CGL_CTO_ID, CGL_DESI1, CGL_COTENOM, CGL_COTEMIN, CGL_COTEMAX, "
    "CGL_REPPLAN, CGL_SOC_ID, CGL_SIT_ID) VALUES "
    "(2, 10, 1, 'Diamètre extérieur', 20, 19.9, 20.1, 'D1', " DEMO_SOC ", " DEMO_SIT ")",
    "INSERT INTO TBLregqualite (RQU_ID, RQU_CODE, RQU_DESI, RQU_CGT_ID, RQU_ETATSTK, RQU_SOC_ID, RQU_SIT_ID) VALUES "
    "(2, 'RQ-TUB', 'Tubes contrôlés à réception', 2, 8, " DEMO_SOC ", " DEMO_SIT ")",
    "UPDATE TBLarticle SET ART_RQU_ID = 2 WHERE ART_CODE = 'TUB-INOX'",
};

// The same records on the commercial product's side: the two operations
// (its service articles, type "S"), the nitriding's product of F0001 with
// its tariff, F0001's depot, the tube by lot with its product. Run after
// its catalog (its units and currency).
const TSqlText kCommercialSubcontracting[] = {
    "INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION, AFMID, ARTTYPE, ARTISSTOCK, ARTISACTIF, ARTISLOT, "
    "ARTISSERIE, ARUIDSTOCK, ARUIDVENTE, ARTLASTPA, SOCID) VALUES "
    "(108, 'ZINGAGE', 'Zingage des platines', 3, 'S', 'N', 'O', 'N', 'N', 1, 1, 1.2, 1), "
    "(109, 'TUB-INOX', 'Tube inox 20 mm', 2, 'A', 'O', 'O', 'O', 'N', 1, 1, 6.5, 1), "
    "(110, 'TRT-NITRU', 'Nitruration', 3, 'S', 'N', 'O', 'N', 'N', 1, 1, 2.4, 1)",
    "INSERT INTO PRODUITS (PROID, ARTID, DEVID, ARUIDACHAT, PROISPRINCIPAL, TIRID, PROCODE, PRODESIGNATION, "
    "PRODELAI) VALUES (1, 110, 1, 1, 'O', 2, 'NITRU', 'Nitruration gazeuse', 5), "
    "(2, 109, 1, 1, 'O', 2, 'TUB-INOX', 'Tube inox 20 mm', 10)",
    "INSERT INTO PROTARIF (PTFID, PROID, PTFQTE, PTFPRIXREMISE) VALUES (1, 1, 1, 2.4), (2, 2, 1, 6.5)",
    "INSERT INTO DEPOTS (DEPID, DEPCODE, DEPISPRINCIPAL, DEPINTITULE, TIRID, DEPISACTIF) VALUES "
    "(4, 'SST-F0001', 'N', 'Dépôt Aciers du Rhône', 2, 'O')",
    "INSERT INTO DEPOTS_ETABLISSEMENTS (DEPID, SOCID, DESISVISIBLE) VALUES (4, 1, 'O')",
};

#undef DEMO_SOC
#undef DEMO_SIT
#undef DEMO_UNIT
#undef DEMO_ART
#undef DEMO_PST
#undef DEMO_COL
#undef DEMO_TIE
#undef DEMO_CDT
#undef DEMO_TODAY
#undef DEMO_IN

// The statements of a schema file of the web application: each ends with
// ";" at the end of a line; lines opening with "--" are comments.
std::vector<std::string> SchemaStatements(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) throw ERereviruSettings("Schéma introuvable : " + FileName);
  std::vector<std::string> Statements;
  std::string Line, Statement;
  while (std::getline(In, Line)) {
    if (Line.rfind("--", 0) == 0) continue;
    Statement += Line + "\n";
    if (!Line.empty() && Line.back() == ';') {
      Statement.erase(Statement.size() - 2);
      Statements.push_back(Statement);
      Statement.clear();
    }
  }
  return Statements;
}

// The table a "CREATE TABLE name (" statement makes; empty for another.
std::string CreatedTable(const std::string& Statement) {
  static const std::string Head = "CREATE TABLE ";
  size_t P = Statement.find(Head);
  if (P == std::string::npos) return std::string();
  P += Head.size();
  return Statement.substr(P, Statement.find_first_of(" (\n", P) - P);
}

bool Listed(const std::vector<std::string>& Names, const std::string& Name) {
  return std::any_of(Names.begin(), Names.end(), [&](const std::string& N) { return SameText(N, Name); });
}

// The first line of File, or a new password written there for its owner
// alone when it has none.
std::string KeptPassword(const std::string& File) {
  struct stat St {};
  if (stat(File.c_str(), &St) == 0) {
    if (!S_ISREG(St.st_mode) || (St.st_mode & 077) != 0)
      throw ERereviruSettings("Le fichier " + File +
                              " doit être un fichier lisible par son seul propriétaire (chmod 600)");
    std::ifstream In(File, std::ios::binary);
    std::string Line;
    std::getline(In, Line);
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    if (!Line.empty()) return Line;
  }
  const std::string Password = GeneratePassword();
  const int Fd = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const std::string Text = Password + "\n";
  if (Fd < 0 || ::fchmod(Fd, 0600) != 0 ||
      ::write(Fd, Text.data(), Text.size()) != static_cast<ssize_t>(Text.size())) {
    if (Fd >= 0) ::close(Fd);
    throw ERereviruSettings("Écriture impossible : " + File);
  }
  ::close(Fd);
  return Password;
}

// The rights of the web application's account: the rows of Databases, no
// more (no schema change, no FILE, SUPER or grant option). Like the host's
// accounts it has two ways in, Password and a random one no one keeps, so
// that a refused SET PASSWORD never changes its way in in memory.
std::vector<TSqlText> WebAccountStatements(const std::vector<std::string>& Databases, const std::string& User,
                                           const std::string& Host, const std::string& Password) {
  std::vector<TSqlText> R = AccountStatements(User, Host, Password, KwGeneratePassword(40));
  for (const std::string& Database : Databases)
    R.push_back("GRANT SELECT, INSERT, UPDATE, DELETE ON " + GrantTarget(Database) + " TO " + SqlAccount(User, Host));
  return R;
}

// The web application's password file: its settings file with ".PWD".
std::string PasswordFile(const std::string& IniFile) {
  return std::filesystem::path(IniFile).replace_extension(".PWD").string();
}

}  // namespace

namespace {

// What the OF chain of the planner's day needs of the demo's OFs: an OF
// header is its own OF (CDL_CDL_IDOF), as the OFs the client creates are,
// so that its state, produced quantity and components follow its receipts.
void CompleteDemoOFs(TKwDbBackend& Db) {
  Db.Execute("UPDATE TBLligcomde SET CDL_CDL_IDOF = CDL_ID WHERE CDL_SCM_ID = 29 AND CDL_CDL_IDOF = 0");
}

// The calendar's every week worked (Monday to Friday on the day timetable
// "J"), this year and the next.
void InsertDemoCalendar(TKwDbBackend& Db) {
  std::string Weeks;
  for (int W = 2; W <= 53; ++W) Weeks += ", HAN_SEM" + std::to_string(W) + " = HAN_SEM1";
  Db.Execute(TSqlText::Trusted("UPDATE TBLhoran SET " + Weeks.substr(2)));
}

// Sub-contracted operations and quality at receipt (kSubcontracting).
void InsertDemoSubcontracting(TKwDbBackend& Db) {
  for (const TSqlText& Sql : kSubcontracting) Db.Execute(Sql);
}

}  // namespace

void InsertDemoPlant(TKwDbBackend& Db) {
  // The accounting family 1, which an article of no family has (the
  // article import gives it 1): the commercial product's "DIVERS", so
  // that its other families come after it.
  Db.Execute("INSERT INTO TBLfamcompta (FIC_CODE, FIC_DESI, FIC_MAFMID, FIC_SOC_ID, FIC_SIT_ID) VALUES ('DIVERS', "
             "'Articles sans famille', 4, 1, 1)");
  for (const TSqlText& Sql : kPlant) Db.Execute(Sql);
  CompleteDemoOFs(Db);
  // The articles' kinds: bought, or made here.
  Db.Execute("UPDATE TBLarticle SET ART_TYPE = CASE WHEN ART_CODE IN ('ASM-001', 'PLQ-USI') THEN 2 ELSE 1 END "
             "WHERE ART_TYPE = 0");
  // The net-requirements calculation takes them in: one management rule
  // (supply to order), active, bought (activity A) or made (E).
  Db.Execute("INSERT INTO TBLreggest (RGE_CODE, RGE_DESI, RGE_APPRO, RGE_DELAPP, RGE_SOC_ID, RGE_SIT_ID) VALUES "
             "('STD', 'Gestion à la commande', 1, 5, (SELECT SOC_ID FROM TBLsociete WHERE SOC_CODE = 'DEMO'), "
             "(SELECT SIT_ID FROM TBLsite WHERE SIT_CODE = 'LYON'))");
  Db.Execute("UPDATE TBLarticle SET ART_RGE_ID = (SELECT RGE_ID FROM TBLreggest WHERE RGE_CODE = 'STD'), "
             "ART_ACTIF = 'O', ART_CODEACTI = CASE WHEN ART_TYPE = 2 THEN 16 ELSE 1 END "
             "WHERE (ART_RGE_ID = 0 OR ART_RGE_ID IS NULL) AND ART_TYPE IN (1, 2)");
  for (const TSqlText& Sql : kFirstDay) Db.Execute(Sql);
  InsertDemoCalendar(Db);
  InsertDemoSubcontracting(Db);
  // The supplier's product records of the bought components (rank 1): the
  // calculation's purchase proposals go to it; its references are the
  // articles' codes (the commercial product's stand-in reads them so).
  Db.Execute("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_RANG, TIA_REFTIE, TIA_PRIX, TIA_UNI_IDCO, "
             "TIA_UNI_IDPX, TIA_DELAI, TIA_SOC_ID, TIA_SIT_ID) SELECT (SELECT TIE_ID FROM TBLtiers WHERE TIE_CODE = "
             "'F0001'), ART_ID, 1, ART_CODE, CASE ART_CODE WHEN 'PLT-200' THEN 7.8 WHEN 'VIS-M6' THEN 0.04 ELSE 0.02 END, ART_UNI_IDV, "
             "ART_UNI_IDV, 5, ART_SOC_ID, ART_SIT_ID FROM TBLarticle WHERE ART_CODE IN ('PLT-200', 'VIS-M6', 'ECR-M6')");
  // They are the commercial product's products, and the units its units
  // (the numbers of its stand-in's rows), as an article import makes them.
  Db.Execute("UPDATE TBLtiersart SET TIA_MPROID = (SELECT ART_MARTID FROM TBLarticle WHERE ART_ID = TIA_ART_ID) WHERE "
             "TIA_ART_ID IN (SELECT ART_ID FROM TBLarticle WHERE ART_CODE IN ('PLT-200', 'VIS-M6', 'ECR-M6'))");
  Db.Execute("UPDATE TBLunite SET UNI_MARUID = CASE UNI_CODE WHEN 'U' THEN 1 WHEN 'KG' THEN 2 WHEN 'M' THEN 3 ELSE "
             "UNI_MARUID END");
  // Every demo row belongs to the demo's one site (mask 1): a row of mask
  // 0 is seen by no user's site mask.
  for (const std::string& Table : Db.ListTables()) {
    TKwDbRows Rows;
    for (const TKwDbColumnInfo& Column : Db.Select("SELECT * FROM " + SqlIdent(Table) + " WHERE 1 = 0", Rows))
      if (Column.Name.size() > 6 && EndsText("_SITMS", Column.Name) && Column.Name.find('_') == Column.Name.size() - 6)
        Db.Execute("UPDATE " + SqlIdent(Table) + " SET " + SqlIdent(Column.Name) + " = 1 WHERE " +
                   SqlIdent(Column.Name) + " = 0");
  }
}

namespace {

// The stand-in, made once with its rows, on Db's server.
void MakeCommercial(TKwDbBackend& Db, const std::string& SchemaFolder) {
  const std::string Commercial = DemoCommercialDatabase;
  if (!Db.DatabaseExists(Commercial)) Db.CreateDatabase(Commercial);
  Db.UseDatabase(Commercial);
  if (!Db.ListTables().empty()) return;
  for (const std::string& S : SchemaStatements(SchemaFolder + "/commercial.mariadb.sql"))
    Db.Execute(TSqlText::Trusted(S));
  for (const TSqlText& Sql : kCommercial) Db.Execute(Sql);
  // The columns and the stock view the desktop client's exchange reads.
  for (const std::string& S : SchemaStatements(SchemaFolder + "/exchange.mariadb.sql"))
    Db.Execute(TSqlText::Trusted(S));
  for (const TSqlText& Sql : kCommercialLink) Db.Execute(Sql);
  for (const TSqlText& Sql : kCommercialCatalog) Db.Execute(Sql);
  for (const TSqlText& Sql : kCommercialSubcontracting) Db.Execute(Sql);
}

// The project's parameters with Name set to Value.
void SetProjectParam(TKwParams& Params, const std::string& Name, const std::string& Value) {
  std::erase_if(Params, [&](const auto& P) { return SameText(P.first, Name); });
  Params.emplace_back(Name, Value);
}

}  // namespace

void SetDemoStockStates(const std::string& ProjectsPath, const std::string& Project) {
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  TKwParams Params = Dico->ProjectParams();
  bool Changed = false;
  for (const char* Name : {"MaskCalcStock", "MaskMaskDestock"}) {
    if (std::any_of(Params.begin(), Params.end(), [&](const auto& P) { return SameText(P.first, Name); })) continue;
    Params.emplace_back(Name, "DIS");
    Changed = true;
  }
  if (Changed) Dico->SetProjectParams(Params);
}

std::string SetDemoCommercial(const std::string& ProjectsPath, const std::string& Project,
                              const TDemoDatabase& Server, const std::string& SchemaFolder) {
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  std::unique_ptr<TKwDbBackend> Db = ConnectDemoServer(Server);
  MakeCommercial(*Db, SchemaFolder);
  Db->Disconnect();
  TKwParams Params = Dico->ProjectParams();
  SetProjectParam(Params, "MVDATABASENAME", DemoCommercialDatabase);
  SetProjectParam(Params, "TAVVESK", "X");
  // No commercial product runs here: the host applies the stand-in's
  // import queue itself.
  SetProjectParam(Params, "MVAUTOMATE_LOCAL", "X");
  Dico->SetProjectParams(Params);
  return std::string("gestion commerciale : base ") + DemoCommercialDatabase + ", lien actif";
}

std::string SetDemoWeb(const std::string& ProjectsPath, const std::string& Project,
                       const TDemoDatabase& Server, const TDemoWeb& Web) {
  if (Server.Host.empty())
    throw ERereviruSettings(
        "L'application d'atelier partage la base du projet sur un serveur MariaDB : "
        "--database-server HOTE:PORT");
  auto Dico = TKwServerDico::Open(ProjectsPath, Project);
  const std::string Production = LowerCase(ProjectDatabaseSettings(*Dico).Database);
  const std::string Commercial = DemoCommercialDatabase;

  std::unique_ptr<TKwDbBackend> Db = ConnectDemoServer(Server);
  MakeCommercial(*Db, Web.SchemaFolder);
  // The web application's own tables beside the dictionary's.
  Db->UseDatabase(Production);
  const std::vector<std::string> Existing = Db->ListTables();
  for (const std::string& S : SchemaStatements(Web.SchemaFolder + "/own_tables.mariadb.sql")) {
    const std::string Table = CreatedTable(S);
    if (!Table.empty() && Listed(Existing, Table)) continue;
    Db->Execute(TSqlText::Trusted(S));
    if (SameText(Table, "TBLzzcompteur"))
      Db->Execute("INSERT INTO TBLzzcompteur (COMPTEUR1, COMPTEUR2, COMPTEUR3) VALUES (0, 0, 0)");
  }
  // Its account, on the host part the project's account has.
  const std::string AccountHost = DemoAccountHost(Server);
  const std::string Password = KeptPassword(PasswordFile(Web.IniFile));
  for (const TSqlText& Sql :
       WebAccountStatements({Production, Commercial}, DemoWebAccount, AccountHost, Password))
    Db->Execute(Sql);
  Db->Disconnect();

  // Its settings, and the desktop client's name of the stand-in.
  {
    TMemIniFile Ini(Web.IniFile);
    Ini.WriteString("CONFIG", "CONNEXION",
                    "Server=" + Server.Host + ";Port=" + std::to_string(Server.Port) +
                        ";Database=" + Production + ";Uid=" + DemoWebAccount);
    Ini.WriteString("CONFIG", "MVDATABASENAME", Commercial);
    Ini.UpdateFile();
  }
  ::chmod(Web.IniFile.c_str(), 0600);
  TKwParams Params = Dico->ProjectParams();
  std::erase_if(Params, [](const auto& P) {
    return SameText(P.first, "MVDATABASENAME") || SameText(P.first, "MVSERVERNAME");
  });
  Params.emplace_back("MVDATABASENAME", Commercial);
  Params.emplace_back("MVSERVERNAME", Server.Host + ":" + std::to_string(Server.Port));
  Dico->SetProjectParams(Params);
  return "base " + Production + " sur " + Server.Host + ":" + std::to_string(Server.Port) + ", compte " +
         DemoWebAccount + "@" + AccountHost + " (lecture et écriture des lignes de cette base et de " +
         Commercial + " seulement, mot de passe dans " + PasswordFile(Web.IniFile) +
         ") ; gestion commerciale : base " + Commercial;
}
