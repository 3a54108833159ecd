// The article list "Liste des articles" (FRMartlist), from which a user
// reaches every screen about an article: its type filters, a family tree
// on the left, the inactive articles on demand (grey, "S" ones red), a
// quick search, the article file on a double click (or the choice, as a
// picker), and a context menu by type opening the related screens by name.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TKwDbBrowse;
class TKwEdit;
class TKwPanel;
class TKwTable;
class TTreeNode;
class TTreeView;

// The quick search of an article list: over Browse's columns on Table,
// run by every change of Edit, or with "SYS_FLTMOD" other than "DYN" only
// by Enter, the focus then going to the browse; with OnExit also when the
// edit is left (the reference screens).
void SetUpArticleQuickSearch(TKwEdit& Edit, TKwDbBrowse& Browse, TKwTable& Table, bool OnExit = false);

class TFRMartlist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartlist)
public:
  explicit TFRMartlist(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwTable* TBLtetnomenc = nullptr;
  TKwPanel* PANleft = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TCheckBox* CHKinact = nullptr;
  TKwEdit* EDTsearch = nullptr;
  // The family tree, made at creation: the root "Articles" and one node
  // per accounting family of the bought and manufactured articles.
  TTreeView* TRVfamilles = nullptr;

  void FRMartlistDataInit(TObject* Sender);
  void FRMartlistCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void CHKinactChange(TObject* Sender);
  // The context menu's action ItemId on the current article.
  void MenuItemClick(int ItemId);
  // The menu text of the current article.
  std::string PopupText() const;

  bool Picker() const { return FPicker; }
  const std::string& TreeFilter() const { return FTreeFilter; }

private:
  void ApplyTreeFilter();

  std::string FTypeCode;
  bool FPicker = false;
  std::string FTreeFilter;
};
