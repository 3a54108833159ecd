// What the users of the demo's commercial-management stand-in enter there,
// as the product's own screens would let them: articles with their stock
// tracking and their supplier's product (reference, price, lead time),
// customer orders, and the receipt of a supplier order; plus the lists
// its window shows and the retry of a refused queue document. Each entry
// is checked whole, then written in one transaction of Db (connected to
// the stand-in's database); a refusal raises ECommercialEntry with the
// reason in the user's words and writes nothing.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

class TKwDbBackend;
struct TKwDbResult;

class ECommercialEntry : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How the product follows an article's stock.
enum class TCommercialTracking { None, Stock, Lot, Serial };

struct TCommercialArticle {
  std::string Code, Label;
  std::string Family;  // its code (ARTFAMILLES.AFMCODE), empty for none
  std::string Unit;    // its stock unit's code (ARTUNITE.ARUCODE), empty: the first unit
  TCommercialTracking Tracking = TCommercialTracking::Stock;
  double PurchasePrice = 0;  // last purchase price
  // Its supplier's product, when Supplier (a supplier's code) is given:
  // the supplier's reference, its price for one unit and lead time.
  std::string Supplier, Reference;
  double SupplierPrice = 0;
  int LeadDays = 0;
};

// The article, and its supplier's product: its identifier. Refused: a
// code or label missing, a code taken, an unknown family, unit or
// supplier, a supplier without reference or a reference that supplier
// has already, a negative price or lead time.
int64_t AddCommercialArticle(TKwDbBackend& Db, const TCommercialArticle& A);

struct TCommercialOrderLine {
  std::string Article;    // its code
  double Quantity = 0;    // more than 0
  std::string Delivery;   // "DD/MM/YYYY"
  double Price = 0;       // unit price, 0 or more
};

struct TCommercialSalesOrder {
  std::string Customer;   // its code
  std::string Reference;  // the customer's, may be empty
  std::vector<TCommercialOrderLine> Lines;
};

// The open order of the customer in the first series and establishment,
// dated today, numbered "CC<yy>-<nnnn>" after the year's last: its number.
// Refused: no line, an unknown customer or article, a quantity not above
// 0, a date that is not one, a negative price.
std::string AddCommercialSalesOrder(TKwDbBackend& Db, const TCommercialSalesOrder& O);

// Quantity of purchase order line Line received into the depot of that
// code (empty: the main depot), on Lot or Serial as the article is
// tracked: a stock entry at the price of the supplier's product (else the
// article's last purchase price), the line's received quantity increased,
// the order closed once all its lines are received, the article's last
// purchase price that price. Refused: a line unknown or of a closed order,
// a quantity not above 0 or above what is left to receive, an unknown
// depot, a lot or serial missing where the article needs one (a serial
// is one piece).
void ReceiveCommercialPurchase(TKwDbBackend& Db, int64_t Line, double Quantity, const std::string& Depot,
                               const std::string& Lot, const std::string& Serial);

// A refused queue document (TRSETAT "E") pending again, for the automaton
// to try once what it lacked is entered. Refused: a document that is not
// refused.
void RetryCommercialDocument(TKwDbBackend& Db, int64_t Document);

// The lists of the stand-in's window, one row per item, text values.
TKwDbResult CommercialArticles(TKwDbBackend& Db);         // code, label, family, tracking, price, supplier, reference
TKwDbResult CommercialSalesOrders(TKwDbBackend& Db);      // number, customer, date, reference, article, quantity, delivery, price
TKwDbResult CommercialPurchaseLines(TKwDbBackend& Db);    // line id, number, supplier, article, ordered, received, date, state
TKwDbResult CommercialStock(TKwDbBackend& Db);            // article, depot, lot, serial, quantity, price
TKwDbResult CommercialQueue(TKwDbBackend& Db);            // id, kind, state, reason, first line
// The codes a field offers: families, units, suppliers, customers, depots.
std::vector<std::string> CommercialCodes(TKwDbBackend& Db, const std::string& What);
