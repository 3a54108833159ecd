// The user-enumerations screen "Gestion des énumérés" (FRMentlist): the
// enumeration types of one class (key Classe, costing "Z" by default) and
// the values of the current type; a new type takes the screen's class, and
// a type or value in use is not deleted.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwCustomQuery;
class TKwTable;

class TFRMentlist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMentlist)
public:
  explicit TFRMentlist(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLenumtype = nullptr;
  TKwTable* TBLenumeres = nullptr;
  TKwDbBrowse* DBRtype = nullptr;
  TKwDbBrowse* DBRvalue = nullptr;
  // The class of the types shown.
  std::string Classe;

  void FRMentlistDataInit(TObject* Sender);
  void FRMentlistCreate(TObject* Sender);
  void TBLenumtypeAfterInsert(TKwCustomQuery* Sender);
  void TableBeforeDelete(TKwCustomQuery* Sender);
};
