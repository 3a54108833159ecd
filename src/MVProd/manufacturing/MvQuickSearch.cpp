// The quick search box of the manufacturing list screens (MvQuickSearch.h).
#include "MVProd/manufacturing/MvQuickSearch.h"

#include <string>

#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvParams.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/session/KwQuery.h"

void InstallQuickSearch(TKwEdit& Edit, const TKwGrid& Grid, TKwCustomQuery& Table) {
  Edit.SetHint(
      "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
      "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').");
  const std::string expression = BuildGridSearchExpr(Grid, Table);
  auto apply = [&Edit, &Table, expression](TObject*) { ApplyGridSearch(Edit, Table, expression); };
  if (GetParamSoc("SYS_FLTMOD", "DYN") == "DYN") {
    Edit.OnChange = apply;
  } else {
    Edit.OnExit = apply;
    Edit.OnKeyPress = [apply](TObject* Sender, char32_t& Key) {
      if (Key == U'\r') apply(Sender);
    };
  }
}
