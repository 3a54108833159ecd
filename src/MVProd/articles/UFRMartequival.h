// The equivalences of one article "Marques & Equivalences" (FRMartequival,
// keys LienID, PrefID, WhereClause): on the left its lines (equivalent
// article and brand), a double click removing one; on the right the
// caller's candidate articles, a double click adding one under a brand
// chosen in the brands list, each (article, brand) pair listed once. On
// closing the empty header goes and the articles' flags are refreshed.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMartequival : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartequival)
public:
  explicit TFRMartequival(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLliggroup = nullptr, *TBLcandidats = nullptr;
  TKwDbBrowse *DBRlignes = nullptr, *DBRcandidats = nullptr;

  void FRMartequivalCreate(TObject* Sender);
  // Candidate added under Brand; false when the pair is listed already.
  bool AddCandidate(int64_t Candidate, int64_t Brand);
  // The current line removed.
  void RemoveLine();
  // What closing does: the headers without lines removed, the flags.
  void Closing();

private:
  void ReadLines();
  int64_t FLienId = 0;
  std::string FPrefix;
};
