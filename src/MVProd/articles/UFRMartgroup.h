// The groupings of one article "Groupage" (FRMartgroup, keys LienID,
// PrefID, WhereClause): the article's groups, a group line written making
// its group from the name typed in "Groupe :" or renaming it for every
// member (a name typed starts that line, its navigator's "+" a new one); the current group's members, a double click removing one; the
// caller's candidate articles, a double click adding one once. On closing
// the groups without members go and ART_GROUP is refreshed.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwTable;

class TFRMartgroup : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartgroup)
public:
  explicit TFRMartgroup(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLgroupes = nullptr, *TBLmembres = nullptr, *TBLcandidats = nullptr;
  TKwDbBrowse *DBRgroupes = nullptr, *DBRmembres = nullptr, *DBRcandidats = nullptr;
  TKwEdit* EDTgroupe = nullptr;
  TKwDbNav* DBNgroupes = nullptr;

  void FRMartgroupCreate(TObject* Sender);
  // The group of the current line (0 for none).
  int64_t CurrentGroup();
  void AddCandidate(int64_t Candidate);
  void RemoveMember();
  void Closing();

private:
  void OpenGroups();
  void ShowGroup();
  void ReadMembers();
  int64_t FLienId = 0;
  bool FShowing = false;  // the current group's name being shown
  std::string FPrefix;
};
