// Routing header import.
#include "MVProd/exchange/MvImportRouting.h"

#include <string>
#include <vector>

#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

// The generated enumeration (UMain_ENU).
TKwRtEnuItem* ENUetattetgam();

namespace {

int64_t RoutingArticleId(const std::string& Code) {
  return QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {Code});
}

}  // namespace

void ImportRoutingHeaders(TImportRun& Run) {
  Run.Write(std::string("Separateur ") + Run.Separator);
  Run.Write("*** Tests et vérifications ***");
  std::vector<std::string> lines;
  if (!LoadImportFile(Run.Path, lines)) {
    Run.Write(Format("Fichier introuvable %s", {Run.Path}), true);
    return;
  }
  std::vector<std::vector<std::string>> rows;
  for (size_t i = Run.Title ? 1 : 0; i < lines.size(); ++i) {
    Run.Write(" * Vérification données *");
    if (lines[i].empty()) continue;
    std::vector<std::string> f = SplitImportFields(lines[i], Run.Separator);
    if (f.size() < 4)
      throw Exception(Format("Ligne %d : colonne %d absente", {static_cast<int>(i), static_cast<int>(f.size()) + 1}));
    const int64_t art = RoutingArticleId(f[0]);
    if (art == 0)
      Run.Write("Article " + f[0] + " " + f[2] + " non trouvé", true);
    else if (QueryInt64("SELECT GAT_ID FROM TBLtetgamme WHERE GAT_ART_ID=%d AND GAT_INDICE=%d AND "
                        "COALESCE(GAT_DELETED, %s)=%s ORDER BY GAT_ID",
                        {art, ImportWhole(f[1]), "", ""}) != 0)
      Run.Write("Gamme " + f[0] + " indice " + f[1] + " existante", true);
    rows.push_back(std::move(f));
  }
  if (!Run.Correct) return;
  Run.Write(Format("Importation Entete de Gamme   %d ligne(s)",
                   {static_cast<int>(lines.size()) - (Run.Title && !lines.empty() ? 1 : 0)}));
  TKwTransaction transaction(*FDesignSession);
  int n = 0;
  for (const std::vector<std::string>& f : rows) {
    if (Run.Cycle > 0 && n++ % Run.Cycle == 0 && Run.Pump) Run.Pump();
    const int64_t art = RoutingArticleId(f[0]);
    const double quantity = ImportDecimal(f[3]);
    ImportInsertRow("TBLtetgamme", "GAT_ID", [&](TKwCustomQuery& Q) {
      Q.Field("GAT_ART_ID")->SetAsInt64(art);
      Q.Field("GAT_DESI")->SetAsString(f[0] + "-" + f[2]);
      Q.Field("GAT_GENE")->SetAsString(f[0]);
      Q.Field("GAT_QTECO")->SetAsDouble(quantity == 0 ? 1 : quantity);
      Q.Field("GAT_ETAT")->SetAsInt64(ENUetattetgam()->GetIntVal("A"));
      Q.Field("GAT_INDICE")->SetAsInt64(ImportWhole(f[1]));
    });
    MvSetArticleUsed(art, "CREAT");
  }
  transaction.Commit();
  Run.Write("Importation terminée");
}
