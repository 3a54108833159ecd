// What the OF record screen does around the OF line it edits: the defaults
// of a new or duplicated OF, the checks and numbering before a post, the
// structure rebuilt, copied or rescaled after it, the refusals before a
// deletion (or the OF turned back into its net-requirement proposal), and
// the checks of the component and co-product lines edited from the screen.
// The rules are bound to the screen's OF table as its handlers, so that a
// test drives them through a plain table with the boxes answered.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "MVProd/manufacturing/MvOFCopy.h"

class TKwCustomQuery;

// What a post does to the OF's structure.
enum class TOFStructureStep {
  None,        // a bought OF (OAF): no structure
  Rebuild,     // components from the nomenclature, operations from the routing
  Operations,  // operations and times from the routing only
  Copy,        // the duplicate's source structure copied and adapted
  Rescale,     // the structure moved to the new quantity and need date
};
struct TOFPostFacts {
  bool Insert = false, Duplicate = false;
  std::string DuplicateMode = "DT";  // OF_DUPMOD
  bool NomenclatureChanged = false, RoutingChanged = false, Bought = false;
};
TOFStructureStep OFStructureStep(const TOFPostFacts& Facts);

// The handlers of the OF table of the record screen, bound by the
// constructor (the table's post then runs in one transaction with them).
class TOFRecordRules {
 public:
  explicit TOFRecordRules(TKwCustomQuery& Of);
  // Unbinds the handlers: a table closed later posts without them.
  ~TOFRecordRules();
  TOFRecordRules(const TOFRecordRules&) = delete;
  TOFRecordRules& operator=(const TOFRecordRules&) = delete;

  // OF_GPT_JETON: the temporary option group chosen for the OF being made.
  int64_t OptionGroup = 0;
  // The caller's table ("TabRefresh") refreshed after a post or deletion;
  // the screen's structure tables re-read after the structure changed.
  std::function<void()> OnRefreshCaller, OnStructureChanged;
  // The variant screen of Article for OF OfId in mode "OFC" (the articles'
  // variant screen unless replaced).
  std::function<void(int64_t Article, int64_t OfId)> OpenVariants;

  void BeforeInsert();
  void AfterInsert();
  void BeforePost();
  void AfterPost();
  void BeforeDelete();
  void AfterDelete();

 private:
  struct TStored {
    bool Found = false;
    double Quantity = 0, NeedDate = 0;
    int64_t Nomenclature = 0, Routing = 0;
    std::string Frozen;
  };
  TKwCustomQuery& FOf;
  int64_t FSource = 0;  // the OF a duplicate was copied from
  bool FDuplicate = false, FInsert = false;
  TStored FStored;
  TOFChangeList FChanges;
};

// The OF's article chosen: the article's defaults, its current
// nomenclature and the routing of that nomenclature, and under
// OF_INITQTENOT "O" the nomenclature's lot quantity.
void ApplyOFArticle(TKwCustomQuery& Of);
// A nomenclature index chosen for the OF: asks to take its routing when it
// names another one, then (under OF_INITQTENOT "O") its lot quantity.
void ApplyOFNomenclature(TKwCustomQuery& Of, int64_t NomenclatureId);

// A new co-product row under the OF of Of: header, OF, code, movement code
// and supply type CPR.
void InitCoProduct(TKwCustomQuery& CoProduct, TKwCustomQuery& Of);
// The co-product's article chosen: "Code article obligatoire" without one;
// the article's defaults, state FER, the OF's need date, created now.
void ApplyCoProductArticle(TKwCustomQuery& CoProduct, TKwCustomQuery& Of);

// The refusals of the component buttons: "Ajouter" on an OF not saved yet,
// "Modifier" without a row or on a closed line; Deletable is the checks
// of "Supprimer" (served, moved, assigned stock) by refusal.
void CheckComponentAdd(bool OfInserting);
void CheckComponentChange(int64_t ComponentId);
void CheckComponentDeletable(int64_t ComponentId);
// "Supprimer": the checks, the question, the trace under MAJ_TRC and the
// deletion; false when nothing was deleted.
bool DeleteOFComponent(int64_t ComponentId);

// The partner exports of the component and co-product changes (reference
// the OF code, the line's article code, the OF's company code), which the
// exchange's registrar installs; left empty, nothing is exported.
struct TOFLineExports {
  std::function<void(const std::string& Reference, const std::string& Article, const std::string& Company,
                     double Quantity, double Date)>
      Reservation, Production;
};
TOFLineExports& OFLineExports();

// A co-product of OF OfId whose planned quantity changed by Delta: the
// production export of the difference and a terminated OF back to R.
void CoProductChanged(int64_t OfId, int64_t CoProductId, double Delta);
// "Ligne déjà réceptionnée, annulation interdite" for a received co-product.
void CheckCoProductDeletable(int64_t CoProductId);
