// The gestures of a planner's stories on the desktop client's screens,
// built on ClientDriver.h: articles, routing operations, manual movements,
// OF launches, consumptions, bookings, receipts, closings and cost prices,
// each as the screens the ribbon opens take it.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TForm;
class TKwTable;

namespace drive {

// The article screen's new record with the code, designation, type,
// activity and valuation unit typed or chosen, "Géré en stock" ticked
// and the management rule typed on the page that tick enables; the
// manufacturing rule for a made article; its tracking ("Stock", "Lot" or
// "Série" of "Article suivi en") clicked when one is given; F10.
void NewArticle(TForm* F, const std::string& Code, const std::string& Label, const std::string& Kind,
                const std::string& Activity, const std::string& Rule, const std::string& MadeRule,
                const std::string& Tracking = "");

// A time line of the current operation: its kind chosen, its time in
// minutes typed, its cycle left as the screen gives it; F10.
void TimeLine(TForm* F, const std::string& Kind, const std::string& Minutes);

// An operation of the routing on a work centre, with a set-up and a run.
void Operation(TForm* F, const std::string& Number, const std::string& Post, const std::string& Label,
               const std::string& SetUp, const std::string& Run);

// The field of the current row of that table of F, as its screen shows it.
std::string Shown(TForm* F, const std::string& Table, const std::string& Field);

// The check box of F bound to Field ticked, by a click when it is not.
void Tick(TForm* F, const std::string& Box, const std::string& Table, const std::string& Field);

// Types Text over what the edit of that name shows, as a user who
// selected it all.
void TypeInto(TForm* F, const std::string& Edit, const std::string& Text);

// The OF screen from the ribbon, on that OF (its list searched for the
// code, as the screen's search does).
TForm* OpenOF(const std::string& Code);

// The rows of a table of a screen as it shows them: the Fields of each
// joined by "/", the rows by " | ".
std::string ShownRows(TKwTable* Table, const std::vector<std::string>& Fields);

std::string ShownRows(TForm* F, const std::string& Table, const std::vector<std::string>& Fields);

// The OF of that code launched from its screen ("Lancement") for Quantity;
// the screen left open on it. When the launch opens the consumption list of
// the components due at the launch, List plays on it.
TForm* LaunchOF(const std::string& Code, const std::string& Quantity,
                std::function<void(TForm*)> List = nullptr);

// A new record of that table of F, by the "+" of the screen's navigator Nav.
TKwTable* NewRecord(TForm* F, const std::string& Table, const std::string& Nav = "DBN1");

// A new receipt line (code MVT_REC) of the manual movements screen F: the
// article, the quantity, the price, the main store; its lot not yet given.
TKwTable* NewReceiptLine(TForm* F, const std::string& Article, const std::string& Quantity,
                         const std::string& Price);

// An article received into the main store by a manual movement
// ("Mouvements manuels" of the ribbon's "Stock" group), on a lot when one
// is given.
void ReceiveInStore(const std::string& Article, const std::string& Quantity, const std::string& Price,
                    const std::string& Lot);

// Production booked on an operation of a launched OF
// ("Avancement"): the production code, the operator, the OF, the
// operation typed by its number, the quantity made and the time.
void BookProduction(const std::string& Operator, const std::string& OF, const std::string& Operation,
                    const std::string& Quantity, const std::string& Time);

// In a draft entry's receipt, for an article followed by location: a
// stock line of Quantity in the main store ("+", its depot and quantity).
void EnterIntoStore(TForm* F, const std::string& Quantity);

// The launched OF's production received ("Réception", its draft
// entry: the quantity delivered, the line saved, "Validation").
void ReceiveOF(const std::string& OF, const std::string& Quantity, const std::string& Shot, bool ByLocation = false);
// The same with the draft entry's gestures Entry, before "Validation".
void ReceiveOFWith(const std::string& OF, std::function<void(TForm*)> Entry);

// In a consumption list's draft entry: the stock of each line assigned
// ("Affectation"), the screen's snapshot Shot, then "Validation".
void AssignAndValidate(TForm* F, const std::string& Shot);

// The components of the launched OF consumed ("Manquants": the
// consumption list of its first open launch, the stock of each line
// assigned in its draft entry, "Affectation", and validated).
void ConsumeOF(const std::string& OF, const std::string& Shot);

// The OF closed from the OF list, its row's menu "Solde OF".
void CloseOF(const std::string& OF, const std::string& Shot);

// The OF's cost price from its screen ("Prix Revient": its
// engaged and real cost prices computed, the real one shown), computed
// again there ("Calcul").
void OFCostPrice(const std::string& OF, const std::string& Shot);

// The screen of that ribbon button on the record of Table where Condition
// holds (the screen's own search).
TForm* OpenOn(const char* Button, const char* Screen, const char* Table, const std::string& Condition);

// A new nomenclature of Product (index 1, Label) on its screen: each
// bought component with its quantity a piece ("+ Art."), the nomenclature
// of SubAssembly as a composed line when given ("+ Composé"); the screen
// closed.
void NewNomenclature(const std::string& Product, const std::string& Label,
                     const std::vector<std::pair<std::string, std::string>>& Components,
                     const std::string& SubAssembly = "");

struct TRoutingOperation {
  const char *Number, *Post, *Label, *SetUp, *Run;
};
// A new routing of Product (index 1, Label) on its screen, each operation
// with a set-up and a run in minutes; the screen closed.
void NewRouting(const std::string& Product, const std::string& Label, const std::vector<TRoutingOperation>& Operations);

// The nomenclature of Product given its routing from its header's "Gamme"
// lookup; the screen closed.
void LinkNomenclatureRouting(const std::string& Product);

// The net requirements calculated ("Calcul des besoins", "Démarrer"): what
// its progress line and its caption's last run say.
void RunRequirements();

// The article's supplier record ("Produits / Fournisseurs"): Supplier's
// reference, rank 1, Lead days, Price by unit; the screen closed.
void NewSupplierProduct(const std::string& Supplier, const std::string& Article, const std::string& Reference,
                        const std::string& Lead, const std::string& Price);

// The management rule ACH-STK made in "Règles de gestion": bought on
// minimum stock, consumed at the launch, in and out of MAG-A; the screen
// closed.
void NewStockRule();

// The code of the OF of the made article (its one OF).
std::string OFOf(const std::string& Made);

// "Validation des besoins" from the ribbon, its purchase and manufacturing
// proposals ticked and listed ("Appliquer").
TForm* OpenProposals();

// Text with its runs of blanks made one, trimmed (the columns of a tree
// node or a cell).
std::string Words(const std::string& Text);

}  // namespace drive
