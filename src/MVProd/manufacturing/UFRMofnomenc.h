// The OF structure views, opened by the OF routines with
// "FILTER=CDL_ID=<OF> AND CDL_SCM_ID=<SOF_TET>": "Nomenclature d'OF"
// (FRMofnomenc), the OF and every sub-OF below it, and "OF - Cas d'emploi"
// (FRMofcasempl), the chain of OFs above it. Both list their lines by id
// (N°, Libellé, Quantité, Délai, Etat) and draw the "N°" column indented
// five blanks a level (MvOFNesting.h); display only.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

// The parameters the OF routines open both views with on OF OfId, and the
// openers (modal).
std::string OFStructureViewParams(int64_t OfId);
void ShowOFNomenclature(int64_t OfId);
void ShowOFWhereUsed(int64_t OfId);

// Fills List from the OF of Header, walking down or up, and makes Browse
// draw its "N°" column with the indentation kept in Indents.
void BuildOFStructureList(TKwTable& Header, TKwTable& List, TKwDbBrowse& Browse,
                          std::map<int64_t, std::string>& Indents, bool Down);

class TFRMofnomenc : public TKwBaseForm {
  TAV_PERSISTENT(TFRMofnomenc)
 public:
  explicit TFRMofnomenc(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable* TBLligcomde = nullptr;
  TKwTable* QRYlist = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  std::map<int64_t, std::string> Indents;  // by line id
  void FRMofnomencCreate(TObject* Sender);
};

class TFRMofcasempl : public TKwBaseForm {
  TAV_PERSISTENT(TFRMofcasempl)
 public:
  explicit TFRMofcasempl(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable* TBLligcomde = nullptr;
  TKwTable* QRYlist = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  std::map<int64_t, std::string> Indents;  // by line id
  void FRMofcasemplCreate(TObject* Sender);
};
