// The system movement codes of a new production database (TBLsyscodmov):
// the codes that the order, stock and manufacturing rules name, with their
// direction, return flag, stock update, movement-number prefix, list filter
// and shop-floor marks, as a database brought up to date by the version
// migration has them (the transfer codes of V22, the shop-floor marks of
// V18, the attendance and master-schedule codes of V15, the costing sum
// line of V20), and the net-requirements view of the codes the MRP
// takes in. Business
// code compares the identifiers that the client puts in PAR_I under each
// code at login, never the codes, so the identifiers here are free, save
// those that the demo plant's shop floor books under (SOF_TET 29, SOF_RES
// 30, SOF_LCT 32, ATE_FAB 125, ATE_PRE 161), its costing (CHF_TET 900,
// CHF_SUM 901) and the order lines (VTE_CDE 27, ACH_CDE 26), the numbers
// the exchange writes on the sales and purchase lines it imports from the
// commercial product. The host writes these rows
// into a database it creates; the business tests load the same rows.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"

struct TRereviruMovementCode {
  int64_t Id;
  const char* Code;
  const char* Caption;
  int Direction;            // SCM_SENS: 1 into stock, -1 out of it, 0 neither
  bool Return;              // SCM_RETOUR
  bool UpdatesStock;        // SCM_MAJSTOCK
  const char* Prefix;       // SCM_MVTPFX
  const char* Filter = "";  // SCM_FILTRE: the codes whose lines a list of this code takes
  bool ShopFloor = false;   // SCM_SAISAT: booked on the shop floor
  bool Presence = false;    // SCM_PRESENCE: an attendance entry
  bool Manual = false;      // SCM_MVTMAN: offered for manual movements
};

inline constexpr TRereviruMovementCode kRereviruMovementCodes[] = {
    // Sales.
    {27, "VTE_CDE", "Commande de vente", -1, false, false, ""},
    {2, "VTE_ODP", "Offre de prix", -1, false, false, ""},
    {3, "VTE_OF", "Vente sur OF", -1, false, false, ""},
    {4, "VTE_RET", "Retour client", 1, true, true, "RV"},
    {5, "VTE_EXP", "Expédition client", -1, false, true, "BL", "VTE_CDE;VTE_OF"},
    {6, "VTE_BES", "Besoin de vente", -1, false, false, ""},
    // Costing.
    {7, "CHF_RES", "Besoin de chiffrage", 0, false, false, ""},
    {900, "CHF_TET", "Entête de chiffrage", 0, false, false, ""},
    {901, "CHF_SUM", "Fiche de chiffrage somme", 0, false, false, ""},
    // Sub-contracting shipments.
    {8, "STE_CDE", "Envoi en sous-traitance", -1, false, false, ""},
    {9, "STE_REC", "Réception de sous-traitance", 1, false, true, "RST"},
    {10, "STE_RET", "Retour de sous-traitance", -1, true, true, "RTS"},
    // Transfers to sub-contractors and third parties.
    {11, "STA_TSTK", "Sortie de composant vers sous-traitant", -1, false, true, "TRS", "STA_TTIE;STA_RTIE;STA_TEXT"},
    {12, "STA_TTIE", "Transfert composant sous-traitant", 1, false, true, "TRS"},
    {13, "STA_RTIE", "Retour composant sous-traitant", 1, true, true, "TRS"},
    {14, "STA_TEXT", "Transfert stocks externes", 1, false, true, "TRS"},
    {15, "STA_REC", "Réception de sous-traitant", 1, false, true, "RSA"},
    {16, "STA_RET", "Retour vers sous-traitant", -1, true, true, "RSR"},
    // Manufacturing orders.
    {29, "SOF_TET", "Entête d'OF", 1, false, false, ""},
    {30, "SOF_RES", "Besoin d'OF", -1, false, false, ""},
    {31, "SOF_CSTK", "Consommation composant sur stock", -1, false, true, "CSO"},
    {32, "SOF_LCT", "Lancement d'OF", 0, false, false, ""},
    {33, "SOF_REC", "Réception d'OF", 1, false, true, "ROF"},
    {34, "SOF_ACS", "Consommation de sous-traitance", -1, false, true, "ACS"},
    {35, "SOF_ACE", "Entrée de sous-traitance", 1, false, true, "ACE"},
    {36, "SOF_OUT", "Sortie d'outillage", -1, false, true, "OUT"},
    {37, "SOF_RET", "Retour composant d'OF", 1, true, true, "RCO"},
    // Shop-floor entries.
    {125, "ATE_FAB", "Production sur OF", 0, false, false, "", "", true},
    {126, "ATE_TRI", "Tri", 0, false, false, "", "", true},
    {127, "ATE_RGM", "Reprise", 0, false, false, "", "", true},
    {161, "ATE_PRE", "Pointage présence", 0, false, false, "", "", true, true},
    // Purchases and sub-contracting purchases.
    {26, "ACH_CDE", "Commande d'achat", 1, false, false, ""},
    {41, "ACH_REC", "Réception fournisseur", 1, false, true, "REC"},
    {42, "ACH_RET", "Retour fournisseur", -1, true, true, "RET"},
    {43, "ACS_RES", "Réservation de sous-traitance", -1, false, false, ""},
    {44, "ACS_CDE", "Commande de sous-traitance", 1, false, false, ""},
    // Net requirements.
    {50, "CBN_STK", "CBN stock", 1, false, false, ""},
    {51, "CBN_BES", "CBN besoin", -1, false, false, ""},
    {52, "CBN_OF", "CBN proposition d'OF", 1, false, false, ""},
    {53, "CBN_ACH", "CBN proposition d'achat", 1, false, false, ""},
    {54, "CBN_STA", "CBN proposition de sous-traitance", 1, false, false, ""},
    {55, "CBN_STE", "CBN proposition envoi sous-traitance", 1, false, false, ""},
    {162, "CBN_PDP", "Plan de production", 0, false, false, ""},
    // Stock.
    {60, "STK_PER", "Sortie de stock périmé", -1, false, true, "PER"},
    {61, "COL_PAL", "Mise en colis", 0, false, true, "PAL"},
    {62, "COL_SOR", "Sortie de colis", 0, false, true, "SOR"},
    // Manual movements: entries, receipts and issues typed by hand.
    {63, "MVT_ENT", "Entrée manuelle", 1, false, true, "MVE", "", false, false, true},
    {64, "MVT_REC", "Réception diverse", 1, false, true, "MVR", "", false, false, true},
    {65, "MVT_SOR", "Sortie manuelle", -1, false, true, "MVS", "", false, false, true},
};

// The codes whose lines the net-requirements calculation takes in
// (SCM_VUECBN): orders, OF headers and needs, sub-contracting, the
// calculation's own proposals, needs and master-schedule lines.
inline constexpr const char* kRereviruMrpViewCodes[] = {
    "VTE_CDE", "VTE_BES", "SOF_TET", "SOF_RES", "ACH_CDE", "ACS_CDE", "ACS_RES", "STE_CDE",
    "CBN_BES", "CBN_OF",  "CBN_ACH", "CBN_STA", "CBN_STE", "CBN_PDP"};

inline bool RereviruMrpViewed(const char* Code) {
  for (const char* C : kRereviruMrpViewCodes)
    if (std::string_view(C) == Code) return true;
  return false;
}

// The codes whose movements count in an OF's real cost price
// (SCM_PXREVIENT): the consumption of its components, on the shop floor
// and at the sub-contractor, and the receipt of its sub-contracted
// operations' treatments.
inline constexpr const char* kRereviruCostPriceCodes[] = {"SOF_CSTK", "SOF_ACS", "STE_REC"};

inline bool RereviruCostPriced(const char* Code) {
  for (const char* C : kRereviruCostPriceCodes)
    if (std::string_view(C) == Code) return true;
  return false;
}

// The one INSERT that writes every code of kRereviruMovementCodes (MySQL).
inline TSqlText RereviruMovementCodesInsert() {
  std::vector<TSqlText> rows;
  for (const TRereviruMovementCode& C : kRereviruMovementCodes)
    rows.push_back(
        SqlFormat("(%d, %s, %s, %d, %s, %s, %s, %s, %s, %s, %s, %s, %s)",
                  {C.Id, C.Code, C.Caption, C.Direction, C.Return ? "X" : "", C.UpdatesStock ? "X" : "",
                   C.Prefix, C.Filter, C.ShopFloor ? "X" : "", C.Presence ? "X" : "",
                   RereviruMrpViewed(C.Code) ? "X" : "", C.Manual ? "X" : "", RereviruCostPriced(C.Code) ? "X" : ""},
                  deMySql));
  return TSqlText(
             "INSERT INTO TBLsyscodmov (SCM_ID, SCM_CODE, SCM_DESI, SCM_SENS, SCM_RETOUR, SCM_MAJSTOCK, "
             "SCM_MVTPFX, SCM_FILTRE, SCM_SAISAT, SCM_PRESENCE, SCM_VUECBN, SCM_MVTMAN, SCM_PXREVIENT) VALUES ") +
         SqlJoin(rows, ", ");
}
