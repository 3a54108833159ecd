// The quality reference screens over one table each, built on the
// reference layout of orders (list, record and navigator): causes of
// non-quality (FRMqualcause), defect types (FRMqualdef), decisions
// (FRMqualdecis), quality rules (FRMregqualite) and control
// operation types (FRMcttypop, whose choice list is cleared and locked for
// a Mesure type), and the type lookup list (FRMctoselect, OK on a double
// click). Each keeps a used row ("Suppression refusée: élément
// utilisé").
#pragma once

#include <cstdint>

#include "MVProd/articles/MvCodeLists.h"
#include "MVProd/orders/UFRMtiesref.h"

class TKwDbCheckBox;

class TFRMqualcause : public TFRMtiesRef {
  TAV_PERSISTENT(TFRMqualcause)
public:
  explicit TFRMqualcause(TComponent* AOwner) : TFRMtiesRef(AOwner) {}

protected:
  void Setup() override;
};

// Defect types (FRMqualdef) and decisions (FRMqualdecis, whose scrap mark
// is kept in a hidden box): the pickers of the non-quality entries.
class TFRMqualdef : public TFRMtiesRef {
  TAV_PERSISTENT(TFRMqualdef)
public:
  explicit TFRMqualdef(TComponent* AOwner) : TFRMtiesRef(AOwner) {}

protected:
  void Setup() override;
};

class TFRMqualdecis : public TFRMtiesRef {
  TAV_PERSISTENT(TFRMqualdecis)
public:
  explicit TFRMqualdecis(TComponent* AOwner) : TFRMtiesRef(AOwner) {}
  TKwDbCheckBox* DBCrebut = nullptr;

protected:
  void Setup() override;
};

// The measuring instruments "Appareils de mesure" (FRMappmes): articles of
// type APM only; a new one is stored as an instrument, a used one kept.
class TFRMappmes : public TFRMtiesRef {
  TAV_PERSISTENT(TFRMappmes)
public:
  explicit TFRMappmes(TComponent* AOwner) : TFRMtiesRef(AOwner) {}

protected:
  void Setup() override;
};

class TFRMregqualite : public TFRMtiesRef {
  TAV_PERSISTENT(TFRMregqualite)
public:
  explicit TFRMregqualite(TComponent* AOwner) : TFRMtiesRef(AOwner) {}
  // "Statut stock en entrée :", the state given to stock entering under
  // the rule.
  TKwComboBox* CBXetatstk = nullptr;

protected:
  void Setup() override;

private:
  TCodeLists FCodeLists;
};

class TFRMcttypop : public TFRMtiesRef {
  TAV_PERSISTENT(TFRMcttypop)
public:
  explicit TFRMcttypop(TComponent* AOwner) : TFRMtiesRef(AOwner) {}
  // Locks the choice list of a Mesure type.
  void ShowChoiceList();

protected:
  void Setup() override;

private:
  // The list that opened the screen (TabRefresh, a form parameter handle)
  // is refreshed after a post or a deletion; a freed one is ignored.
  void RefreshCaller();
  int64_t FTabRefresh = 0;
};

class TFRMctoselect : public TFRMtiesRef {
  TAV_PERSISTENT(TFRMctoselect)
public:
  explicit TFRMctoselect(TComponent* AOwner) : TFRMtiesRef(AOwner) {}
  // Closes the list with OK on the current type.
  void Choose();

protected:
  void Setup() override;
};
