// The administration screens' layout: labelled edits in rows, the
// navigator and the search box on the top panel, the list filling the
// rest.
#include "MVProd/shell/MvAdminForms.h"

#include <algorithm>

#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

namespace {

constexpr int kRowHeight = 26, kLabelWidth = 92, kMargin = 6;

TComponent* OwnerOf(TWinControl& Parent) {
  TComponent* owner = &Parent;
  while (owner && !dynamic_cast<TForm*>(owner)) owner = owner->Owner();
  return owner ? owner : &Parent;
}

// A caption longer than the label column widens its own label: the edit
// after it moves right instead of covering it.
TKwLabel* AddLabel(TComponent* Owner, TWinControl* Parent, const std::string& Caption, int X, int Y) {
  auto* l = new TKwLabel(Owner);
  l->SetParent(Parent);
  l->SetCaption(Caption);
  l->SetAutoSize(true);
  const int width = std::max(kLabelWidth - 4, l->Width());
  l->SetAutoSize(false);
  l->SetBounds(X, Y + 4, width, 17);
  return l;
}

}  // namespace

TAdminLayout BuildAdminLayout(TWinControl& Parent, TKwTable& Table, const std::vector<TAdminEdit>& Edits,
                              const std::string& NavOptions, bool Search, const std::string& ColDef,
                              TWinControl* ListParent) {
  TComponent* owner = OwnerOf(Parent);
  TAdminLayout l;
  int rows = 1;
  for (const TAdminEdit& e : Edits) rows = std::max(rows, e.Row + 1);
  l.Top = new TKwPanel(owner);
  l.Top->SetParent(&Parent);
  l.Top->SetAlign(alTop);
  l.Top->SetCaption("");
  l.Top->SetHeight(kMargin + (rows + 1) * kRowHeight + kMargin);
  int x = kMargin, row = 0;
  for (const TAdminEdit& e : Edits) {
    if (e.Row != row) x = kMargin, row = e.Row;
    const int y = kMargin + row * kRowHeight;
    const int labelWidth = AddLabel(owner, l.Top, e.Caption, x, y)->Width() + 4;
    TKwDbEdit* edit = e.Lookup.empty() ? new TKwDbEdit(owner) : new TKwDbLookup(owner);
    edit->SetParent(l.Top);
    edit->SetBounds(x + labelWidth, y, e.Width, 21);
    edit->SetDataSource(&Table);
    edit->SetDataField(e.Field);
    if (auto* lookup = dynamic_cast<TKwDbLookup*>(edit)) {
      lookup->SetLookupSource(&Table);
      lookup->SetLookupField(e.Lookup);
    }
    l.Edits.push_back(edit);
    x += labelWidth + e.Width + 2 * kMargin;
  }
  const int navY = kMargin + rows * kRowHeight;
  l.Nav = new TKwDbNav(owner);
  l.Nav->SetParent(l.Top);
  l.Nav->SetOption(NavOptions);
  l.Nav->SetBounds(kMargin, navY, 220, 22);
  l.Nav->SetDataSource(&Table);
  if (Search) {
    AddLabel(owner, l.Top, "Chercher", 240, navY);
    l.Search = new TKwEdit(owner);
    l.Search->SetName("EDIfltdyn");
    l.Search->SetParent(l.Top);
    l.Search->SetBounds(240 + kLabelWidth - 30, navY, 180, 21);
    l.Search->SetHint(
        "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
        "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
    TKwDbNav* nav = l.Nav;
    TKwEdit* box = l.Search;
    l.Search->OnChange = [nav, box](TObject*) { nav->SearchEvent(box->GetText()); };
  }
  l.List = new TKwDbBrowse(owner);
  l.List->SetParent(ListParent ? ListParent : &Parent);
  l.List->SetAlign(alClient);
  l.List->SetColDef(ColDef);
  l.List->SetDataSource(&Table);
  return l;
}
