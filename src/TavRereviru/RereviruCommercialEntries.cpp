#include "RereviruCommercialEntries.h"

#include <cmath>
#include <cstdlib>
#include <ctime>

#include "RereviruCommercial_p.h"
#include "TavVcl/server/KwDbBackend.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using namespace standin;

namespace {

// Runs Write in a transaction of its own: all of it or nothing.
template <class F>
auto InTransaction(TKwDbBackend& Db, F Write) {
  Db.BeginTransaction();
  try {
    if constexpr (std::is_void_v<decltype(Write())>) {
      Write();
      Db.Commit();
    } else {
      auto r = Write();
      Db.Commit();
      return r;
    }
  } catch (...) {
    Db.Rollback();
    throw;
  }
}

int64_t IdOf(TKwDbBackend& Db, const TSqlText& Query, const std::string& Refusal) {
  const std::string id = FirstValue(Db, Query);
  if (id.empty()) throw ECommercialEntry(Refusal);
  return std::atoll(id.c_str());
}

int64_t SupplierId(TKwDbBackend& Db, const std::string& Code) {
  return IdOf(Db, Sql("SELECT MIN(TIRID) FROM TIERS WHERE TIRCODE = %s AND TIRTYPE = 'F'", {Code}),
              "Fournisseur inconnu : " + Code);
}

}  // namespace

int64_t AddCommercialArticle(TKwDbBackend& Db, const TCommercialArticle& A) {
  const std::string code = Trim(A.Code), label = Trim(A.Label), supplier = Trim(A.Supplier),
                    reference = Trim(A.Reference);
  if (code.empty()) throw ECommercialEntry("Code article manquant");
  if (label.empty()) throw ECommercialEntry("Désignation manquante");
  if (A.PurchasePrice < 0 || A.SupplierPrice < 0) throw ECommercialEntry("Un prix ne peut pas être négatif");
  if (A.LeadDays < 0) throw ECommercialEntry("Le délai ne peut pas être négatif");
  if (!supplier.empty() && reference.empty()) throw ECommercialEntry("Référence fournisseur manquante");
  return InTransaction(Db, [&] {
    if (!FirstValue(Db, Sql("SELECT 1 FROM ARTICLES WHERE ARTCODE = %s", {code})).empty())
      throw ECommercialEntry("L'article " + code + " existe déjà");
    const TSqlText family =
        Trim(A.Family).empty()
            ? TSqlText("NULL")
            : SqlNumber(IdOf(Db, Sql("SELECT MIN(AFMID) FROM ARTFAMILLES WHERE AFMCODE = %s", {Trim(A.Family)}),
                             "Famille inconnue : " + Trim(A.Family)));
    const int64_t unit =
        Trim(A.Unit).empty()
            ? IdOf(Db, "SELECT MIN(ARUID) FROM ARTUNITE", "Aucune unité")
            : IdOf(Db, Sql("SELECT MIN(ARUID) FROM ARTUNITE WHERE ARUCODE = %s", {Trim(A.Unit)}),
                   "Unité inconnue : " + Trim(A.Unit));
    const int64_t tiers = supplier.empty() ? 0 : SupplierId(Db, supplier);
    if (tiers != 0 &&
        !FirstValue(Db, Sql("SELECT 1 FROM PRODUITS WHERE TIRID = %d AND PROCODE = %s", {tiers, reference})).empty())
      throw ECommercialEntry("Le fournisseur " + supplier + " a déjà la référence " + reference);
    const bool stocked = A.Tracking != TCommercialTracking::None;
    const int64_t article = NextId(Db, "ARTICLES", "ARTID");
    Db.Execute(Sql("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION, AFMID, ARTTYPE, ARTISSTOCK, ARTISACTIF, "
                   "ARTISLOT, ARTISSERIE, ARTLASTPA, ARUIDSTOCK, ARUIDVENTE, SOCID, DATEUPDATE, ARTISUSEINGP) "
                   "VALUES (%d, %s, %s, %s, 'A', %s, 'O', %s, %s, %g, %d, %d, (SELECT MIN(SOCID) FROM "
                   "V_LST_ETABLISSEMENTS), NOW(), 'N')",
                   {article, code, label, family, stocked ? "O" : "N",
                    A.Tracking == TCommercialTracking::Lot ? "O" : "N",
                    A.Tracking == TCommercialTracking::Serial ? "O" : "N", A.PurchasePrice, unit, unit}));
    if (tiers != 0) {
      const int64_t product = NextId(Db, "PRODUITS", "PROID");
      Db.Execute(Sql("INSERT INTO PRODUITS (PROID, ARTID, DEVID, ARUIDACHAT, PROISPRINCIPAL, TIRID, PROCODE, "
                     "PRODESIGNATION, PRODELAI, PROQTEDEFAUT, PROQTEUAISMULTI) VALUES (%d, %d, (SELECT MIN(DEVID) "
                     "FROM DEVISES), %d, 'O', %d, %s, %s, %d, 0, 'N')",
                     {product, article, unit, tiers, reference, label, static_cast<int64_t>(A.LeadDays)}));
      Db.Execute(Sql("INSERT INTO PROTARIF (PTFID, PROID, PTFQTE, PTFPRIXREMISE) VALUES (%d, %d, 1, %g)",
                     {NextId(Db, "PROTARIF", "PTFID"), product, A.SupplierPrice}));
    }
    return article;
  });
}

std::string AddCommercialSalesOrder(TKwDbBackend& Db, const TCommercialSalesOrder& O) {
  if (O.Lines.empty()) throw ECommercialEntry("La commande n'a pas de ligne");
  const std::string customer = Trim(O.Customer);
  if (customer.empty()) throw ECommercialEntry("Client manquant");
  std::vector<std::string> dates;
  for (const TCommercialOrderLine& L : O.Lines) {
    const std::string where = " (" + Trim(L.Article) + ")";
    if (!(L.Quantity > 0)) throw ECommercialEntry("Quantité à commander supérieure à 0" + where);
    if (L.Price < 0) throw ECommercialEntry("Prix négatif" + where);
    std::string iso;
    if (!DocDate(Trim(L.Delivery), iso)) throw ECommercialEntry("Date de livraison incorrecte : " + L.Delivery + where);
    dates.push_back(iso);
  }
  return InTransaction(Db, [&] {
    const int64_t tiers = IdOf(
        Db, Sql("SELECT MIN(TIRID) FROM TIERS WHERE TIRCODE = %s AND COALESCE(TIRTYPE, 'C') = 'C'", {customer}),
        "Client inconnu : " + customer);
    std::vector<int64_t> articles;
    for (const TCommercialOrderLine& L : O.Lines)
      articles.push_back(IdOf(Db, Sql("SELECT MIN(ARTID) FROM ARTICLES WHERE ARTCODE = %s", {Trim(L.Article)}),
                              "Article inconnu : " + Trim(L.Article)));
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    const std::string year = std::to_string(today.tm_year % 100);
    const std::string prefix = "CC" + std::string(year.size() < 2 ? "0" : "") + year + "-";
    const int64_t last = std::atoll(
        FirstValue(Db, Sql("SELECT COALESCE(MAX(CAST(SUBSTRING(PCVNUM, %d) AS UNSIGNED)), 0) FROM PIECEVENTES "
                           "WHERE PCVNUM LIKE %s FOR UPDATE",
                           {static_cast<int64_t>(prefix.size() + 1), prefix + "%"}))
            .c_str());
    std::string number = std::to_string(last + 1);
    number = prefix + std::string(number.size() < 4 ? 4 - number.size() : 0, '0') + number;
    const int64_t order = NextId(Db, "PIECEVENTES", "PCVID");
    Db.Execute(Sql("INSERT INTO PIECEVENTES (PCVID, PCVNUM, PICCODE, TIRID, PITCODE, PCVISSOLDE, NUMID, "
                   "PCVDATEEFFET, PCVNUMEXT, SOCID) VALUES (%d, %s, 'CC', %d, 'C', 'N', (SELECT MIN(NUMID) FROM "
                   "NUMAUTO), CURDATE(), %s, (SELECT MIN(SOCID) FROM V_LST_ETABLISSEMENTS))",
                   {order, number, tiers, TextOrNull(Trim(O.Reference))}));
    for (size_t i = 0; i < O.Lines.size(); ++i) {
      const TCommercialOrderLine& L = O.Lines[i];
      Db.Execute(Sql("INSERT INTO PIECEVENTELIGNES (PLVID, PCVID, PLVTYPE, PLVDATE, ARTID, PLVDESIGNATION, "
                     "PLVQTEUS, PLVQTETRANSFO, PLVNUMLIGNE, PLVPUNET, PLVMNTNETHT) VALUES (%d, %d, 'L', %s, %3:d, "
                     "(SELECT ARTDESIGNATION FROM ARTICLES WHERE ARTID = %3:d), %g, 0, %d, %g, %g)",
                     {NextId(Db, "PIECEVENTELIGNES", "PLVID"), order, dates[i], articles[i],
                      L.Quantity, static_cast<int64_t>(i + 1), L.Price, L.Quantity * L.Price}));
    }
    return number;
  });
}

void ReceiveCommercialPurchase(TKwDbBackend& Db, int64_t Line, double Quantity, const std::string& Depot,
                               const std::string& Lot, const std::string& Serial) {
  if (!(Quantity > 0)) throw ECommercialEntry("Quantité reçue supérieure à 0");
  InTransaction(Db, [&] {
    const TKwDbResult l = Db.Execute(
        Sql("SELECT L.ARTID, L.PLAQTE - L.PLAQTETRANSFO, COALESCE(L.PLACOEFFUA, 1), L.PCAID, P.TIRID, "
            "COALESCE(P.PCAISSOLDE, 'N'), COALESCE(A.ARTISLOT, 'N'), COALESCE(A.ARTISSERIE, 'N'), "
            "COALESCE(A.ARTLASTPA, 0) FROM PIECEACHATLIGNES L JOIN PIECEACHATS P ON P.PCAID = L.PCAID JOIN "
            "ARTICLES A ON A.ARTID = L.ARTID WHERE L.PLAID = %d FOR UPDATE",
            {Line}));
    if (l.Rows.empty()) throw ECommercialEntry("Ligne de commande fournisseur inconnue");
    const std::vector<std::string>& r = l.Rows[0];
    const int64_t article = std::atoll(r[0].c_str()), order = std::atoll(r[3].c_str()),
                  supplier = std::atoll(r[4].c_str());
    const double left = std::strtod(r[1].c_str(), nullptr), coefficient = std::strtod(r[2].c_str(), nullptr);
    if (r[5] == "O") throw ECommercialEntry("Commande soldée");
    if (Quantity > left + 1e-9)
      throw ECommercialEntry(Format("Quantité supérieure au reste à recevoir (%g)", {left}));
    if (r[6] == "O" && Trim(Lot).empty()) throw ECommercialEntry("Article géré par lot : numéro de lot manquant");
    if (r[7] == "O" && Trim(Serial).empty())
      throw ECommercialEntry("Article géré par série : numéro de série manquant");
    if (r[7] == "O" && Quantity != 1) throw ECommercialEntry("Article géré par série : une pièce par numéro");
    const int64_t depot =
        Trim(Depot).empty()
            ? IdOf(Db, "SELECT MIN(DEPID) FROM DEPOTS WHERE DEPISPRINCIPAL = 'O'", "Pas de dépôt principal")
            : IdOf(Db, Sql("SELECT MIN(DEPID) FROM DEPOTS WHERE DEPCODE = %s", {Trim(Depot)}),
                   "Dépôt inconnu : " + Trim(Depot));
    // The supplier's price for one unit of stock, else the last one paid.
    const std::string tariff = FirstValue(
        Db, Sql("SELECT T.PTFPRIXREMISE / NULLIF(COALESCE(U.ARUCOEF, 1), 0) * COALESCE(C.DEVCOURS, 1) FROM "
                "PRODUITS P JOIN PROTARIF T ON T.PROID = P.PROID LEFT JOIN ARTUNITE U ON U.ARUID = P.ARUIDACHAT "
                "LEFT JOIN DEVISES C ON C.DEVID = P.DEVID WHERE P.ARTID = %d AND P.TIRID = %d AND T.PTFQTE <= %g "
                "ORDER BY T.PTFQTE DESC LIMIT 1",
                {article, supplier, Quantity}));
    const double price = tariff.empty() ? std::strtod(r[8].c_str(), nullptr) : std::strtod(tariff.c_str(), nullptr);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char iso[16];
    std::strftime(iso, sizeof iso, "%Y-%m-%d", &today);
    AddStockOperation(Db, article, depot, r[6] == "O" ? Trim(Lot) : "", r[7] == "O" ? Trim(Serial) : "",
                      Quantity * (coefficient > 0 ? coefficient : 1), price, iso);
    Db.Execute(Sql("UPDATE PIECEACHATLIGNES SET PLAQTETRANSFO = PLAQTETRANSFO + %g WHERE PLAID = %d", {Quantity, Line}));
    Db.Execute(Sql("UPDATE PIECEACHATS SET PCAISSOLDE = 'O' WHERE PCAID = %d AND NOT EXISTS (SELECT 1 FROM "
                   "PIECEACHATLIGNES WHERE PCAID = %d AND PLATYPE = 'L' AND PLAQTE - PLAQTETRANSFO > 0)",
                   {order, order}));
    Db.Execute(Sql("UPDATE ARTICLES SET ARTLASTPA = %g, DATEUPDATE = NOW() WHERE ARTID = %d", {price, article}));
  });
}

void RetryCommercialDocument(TKwDbBackend& Db, int64_t Document) {
  InTransaction(Db, [&] {
    if (FirstValue(Db, Sql("SELECT TRSETAT FROM MVAUTOMATE WHERE TRSID = %d FOR UPDATE", {Document})) != "E")
      throw ECommercialEntry("Ce document n'est pas refusé");
    Db.Execute(Sql("UPDATE MVAUTOMATE SET TRSETAT = 'I', TRSMESSAGE = NULL WHERE TRSID = %d", {Document}));
  });
}

TKwDbResult CommercialArticles(TKwDbBackend& Db) {
  return Db.Execute(
      "SELECT A.ARTCODE, A.ARTDESIGNATION, COALESCE(F.AFMCODE, ''), CASE WHEN COALESCE(A.ARTISSTOCK, 'N') <> 'O' "
      "THEN 'Aucun' WHEN A.ARTISSERIE = 'O' THEN 'Série' WHEN A.ARTISLOT = 'O' THEN 'Lot' ELSE 'Stock' END, "
      "COALESCE(A.ARTLASTPA, 0), COALESCE(T.TIRCODE, ''), COALESCE(P.PROCODE, '') FROM ARTICLES A LEFT JOIN "
      "ARTFAMILLES F ON F.AFMID = A.AFMID LEFT JOIN PRODUITS P ON P.PROID = (SELECT MIN(X.PROID) FROM PRODUITS X "
      "WHERE X.ARTID = A.ARTID AND X.PROISPRINCIPAL = 'O') LEFT JOIN TIERS T ON T.TIRID = P.TIRID ORDER BY A.ARTCODE");
}

TKwDbResult CommercialSalesOrders(TKwDbBackend& Db) {
  return Db.Execute(
      "SELECT P.PCVNUM, COALESCE(T.TIRCODE, ''), DATE_FORMAT(P.PCVDATEEFFET, '%d/%m/%Y'), COALESCE(P.PCVNUMEXT, ''), "
      "COALESCE(A.ARTCODE, ''), L.PLVQTEUS, DATE_FORMAT(L.PLVDATE, '%d/%m/%Y'), L.PLVPUNET FROM PIECEVENTES P JOIN "
      "PIECEVENTELIGNES L ON L.PCVID = P.PCVID LEFT JOIN TIERS T ON T.TIRID = P.TIRID LEFT JOIN ARTICLES A ON "
      "A.ARTID = L.ARTID ORDER BY P.PCVNUM DESC, L.PLVNUMLIGNE");
}

TKwDbResult CommercialPurchaseLines(TKwDbBackend& Db) {
  return Db.Execute(
      "SELECT L.PLAID, P.PCANUM, COALESCE(T.TIRCODE, ''), COALESCE(A.ARTCODE, ''), L.PLAQTE, L.PLAQTETRANSFO, "
      "DATE_FORMAT(L.PLADATE, '%d/%m/%Y'), CASE WHEN P.PCAISSOLDE = 'O' THEN 'Soldée' WHEN L.PLAQTETRANSFO >= "
      "L.PLAQTE THEN 'Reçue' WHEN L.PLAQTETRANSFO > 0 THEN 'Partielle' ELSE 'Ouverte' END FROM PIECEACHATS P JOIN "
      "PIECEACHATLIGNES L ON L.PCAID = P.PCAID LEFT JOIN TIERS T ON T.TIRID = P.TIRID LEFT JOIN ARTICLES A ON "
      "A.ARTID = L.ARTID ORDER BY P.PCAID DESC, L.PLANUMLIGNE");
}

TKwDbResult CommercialStock(TKwDbBackend& Db) {
  return Db.Execute(
      "SELECT A.ARTCODE, COALESCE(D.DEPCODE, ''), COALESCE(O.OPENUMLOT, ''), COALESCE(O.OPENUMSERIE, ''), "
      "SUM(O.QUANTITE), CASE WHEN SUM(O.QUANTITE) = 0 THEN 0 ELSE SUM(O.QUANTITE * COALESCE(O.OPEPUNET, 0)) / "
      "SUM(O.QUANTITE) END FROM OPERATIONSTOCK O JOIN ARTICLES A ON A.ARTID = O.ARTID LEFT JOIN DEPOTS D ON "
      "D.DEPID = O.DEPID GROUP BY A.ARTCODE, D.DEPCODE, O.OPENUMLOT, O.OPENUMSERIE ORDER BY A.ARTCODE, D.DEPCODE, "
      "O.OPENUMLOT, O.OPENUMSERIE");
}

TKwDbResult CommercialQueue(TKwDbBackend& Db) {
  return Db.Execute(
      "SELECT TRSID, SUBSTRING_INDEX(SUBSTRING_INDEX(TRSFILE, ';', 2), ';', -1), CASE TRSETAT WHEN 'T' THEN "
      "'Traité' WHEN 'E' THEN 'Refusé' ELSE 'En attente' END, COALESCE(TRSMESSAGE, ''), "
      "SUBSTRING_INDEX(TRSFILE, '\\r', 1) FROM MVAUTOMATE ORDER BY TRSID DESC");
}

std::vector<std::string> CommercialCodes(TKwDbBackend& Db, const std::string& What) {
  TSqlText query;
  if (What == "families") query = "SELECT AFMCODE FROM ARTFAMILLES ORDER BY AFMCODE";
  else if (What == "units") query = "SELECT ARUCODE FROM ARTUNITE ORDER BY ARUID";
  else if (What == "suppliers") query = "SELECT TIRCODE FROM TIERS WHERE TIRTYPE = 'F' ORDER BY TIRCODE";
  else if (What == "customers") query = "SELECT TIRCODE FROM TIERS WHERE COALESCE(TIRTYPE, 'C') = 'C' ORDER BY TIRCODE";
  else if (What == "depots") query = "SELECT DEPCODE FROM DEPOTS ORDER BY DEPISPRINCIPAL DESC, DEPCODE";
  else if (What == "articles") query = "SELECT ARTCODE FROM ARTICLES ORDER BY ARTCODE";
  else return {};
  std::vector<std::string> codes;
  for (const std::vector<std::string>& row : Db.Execute(query).Rows) codes.push_back(row[0]);
  return codes;
}
