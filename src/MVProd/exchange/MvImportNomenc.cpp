// Nomenclature header and line imports.
#include "MVProd/exchange/MvImportNomenc.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// The generated enumerations (UMain_ENU).
TKwRtEnuItem* ENUtypnomenc();
TKwRtEnuItem* ENUbasenomenc();
TKwRtEnuItem* ENUsensnomenc();
TKwRtEnuItem* ENUetattetnom();
TKwRtEnuItem* ENUtyplignom();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUtypnombes();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcodeacti();

namespace {

int64_t ArticleId(const std::string& Code) {
  return QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {Code});
}
int64_t HeaderId(int64_t ArtId, int64_t Index) {
  return QueryInt64("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND NOT_INDICE=%d ORDER BY NOT_ID",
                    {ArtId, Index});
}
int64_t RoutingId(const std::string& Code, int64_t Index) {
  return QueryInt64(
      "SELECT GAT_ID FROM TBLtetgamme INNER JOIN TBLarticle ON ART_ID=GAT_ART_ID WHERE ART_CODE=%s AND "
      "GAT_INDICE=%d AND COALESCE(GAT_DELETED, %s)=%s ORDER BY GAT_ID",
      {Code, Index, "", ""});
}

void PutInt(TKwCustomQuery& Q, const char* Name, int64_t V) { Q.Field(Name)->SetAsInt64(V); }
void PutNum(TKwCustomQuery& Q, const char* Name, double V) { Q.Field(Name)->SetAsDouble(V); }
void PutText(TKwCustomQuery& Q, const char* Name, const std::string& V) { Q.Field(Name)->SetAsString(V); }

std::string Fmt(const char* Text, std::initializer_list<TVarRec> Args) { return Format(Text, Args); }

// The processed lines: their numbers in the file and their fields; empty
// lines are left out and keep their numbers.
std::vector<std::pair<int, std::vector<std::string>>> Processed(const std::vector<std::string>& Lines,
                                                                const TImportRun& Run) {
  std::vector<std::pair<int, std::vector<std::string>>> rows;
  for (size_t i = Run.Title ? 1 : 0; i < Lines.size(); ++i)
    if (!Lines[i].empty()) rows.emplace_back(static_cast<int>(i), SplitImportFields(Lines[i], Run.Separator));
  return rows;
}

int Count(const std::vector<std::string>& Lines, const TImportRun& Run) {
  return static_cast<int>(Lines.size()) - (Run.Title && !Lines.empty() ? 1 : 0);
}

void Pause(const TImportRun& Run, int Line, int Cycle) {
  if (Cycle > 0 && Line % Cycle == 0 && Run.Pump) Run.Pump();
}

}  // namespace

void ImportNomenclatureHeaders(TImportRun& Run) {
  Run.Write(std::string("Séparateur ") + Run.Separator);
  std::vector<std::string> lines;
  if (!LoadImportFile(Run.Path, lines)) {
    Run.Write(Fmt("Fichier introuvable %s", {Run.Path}), true);
    return;
  }
  Run.Write(Fmt("Importation fichier %s", {Run.Path}));
  Run.Write("");
  Run.Write(Fmt("Importation entête  nomenclature   %d ligne(s)", {Count(lines, Run)}));
  Run.Write(" * Vérification données *");
  if (lines.empty()) Run.Write(" PAS DE LIGNES A IMPORTER", true);

  // The headers stored when the import starts, then those of the file.
  std::set<std::pair<int64_t, int64_t>> known;
  {
    const auto q = QueryExec(TSqlText::Trusted("SELECT NOT_ART_ID, NOT_INDICE FROM TBLtetnomenc"));
    for (int r = 0; q && r < q->RowCount; ++r)
      known.emplace(StrToInt64Def(q->GetValues(0, r), 0), StrToInt64Def(q->GetValues(1, r), 0));
  }
  const auto rows = Processed(lines, Run);
  for (const auto& [n, f] : rows) {
    if (f.size() < 5 || (f.size() < 6 && !f[4].empty()))
      throw Exception(Fmt("Ligne %d : colonne %d absente", {n, static_cast<int>(f.size()) + 1}));
    Run.Write(Fmt(" - Vérification Ligne %d", {n}));
    int64_t art = 0;
    if (f[0].empty())
      Run.Write(Fmt(" - Article non renseigné. Ligne %d", {n}), true);
    else if ((art = ArticleId(f[0])) == 0)
      Run.Write(Fmt(" - Article \"%s\" inconnu. Ligne %d", {f[0], n}), true);
    Run.Write(" Vérification existance gamme");
    if (!f[4].empty() && RoutingId(f[4], ImportWhole(f[5])) == 0)
      Run.Write(Fmt(" - Gamme \"%s\" indice %s inconnue. Ligne %d", {f[4], f[5], n}), true);
    Run.Write(" Verification existance nomenclature");
    if (art != 0 && !known.emplace(art, ImportWhole(f[1])).second)
      Run.Write(Fmt(" - Nomenclature \"%s\" indice %s existe déjà. Ligne %d", {f[0], f[1], n}), true);
    Run.Write("Fin Verification ");
  }
  if (!Run.Correct) return;

  TKwTransaction transaction(*FDesignSession);
  for (const auto& [n, f] : rows) {
    Pause(Run, n, Run.Cycle);
    const int64_t art = ArticleId(f[0]);
    const int64_t gat = f[4].empty() ? 0 : RoutingId(f[4], ImportWhole(f[5]));
    const int64_t id = ImportInsertRow("TBLtetnomenc", "NOT_ID", [&](TKwCustomQuery& Q) {
      PutInt(Q, "NOT_ART_ID", art);
      PutInt(Q, "NOT_GAT_ID", gat);
      PutText(Q, "NOT_DESI", f[2]);
      Q.Field("NOT_DATDEB")->SetAsDateTime(Date());
      Q.Field("NOT_GERE")->SetAsBoolean(true);
      PutInt(Q, "NOT_INDICE", ImportWhole(f[1]));
      PutInt(Q, "NOT_QBASE", ENUbasenomenc()->GetIntVal("Q"));
      PutNum(Q, "NOT_QTLOT", ImportDecimal(f[3]));
      PutInt(Q, "NOT_SENS", ENUsensnomenc()->GetIntVal("D"));
      PutInt(Q, "NOT_ETAT", ENUetattetnom()->GetIntVal("A"));
      PutInt(Q, "NOT_TYPE", ENUtypnomenc()->GetIntVal("PRO"));
    });
    QueryExec("UPDATE TBLarticle SET ART_NOT_ID=%d, ART_TYPE=%d, ART_CODEACTI=%d, ART_RFA_ID=1 WHERE ART_ID=%d",
              {id, ENUtyparticle()->GetIntVal("FAB"), ENUcodeacti()->GetIntVal("E"), art});
    MvSetArticleUsed(art, "CREAT");
  }
  transaction.Commit();
  Run.Write("Importation terminée");
}

void ImportNomenclatureLines(TImportRun& Run, bool Replace) {
  std::vector<std::string> lines;
  if (!LoadImportFile(Run.Path, lines)) {
    Run.Write(Fmt("Fichier introuvable %s", {Run.Path}), true);
    return;
  }
  Run.Write(Fmt("Importation fichier %s", {Run.Path}));
  Run.Write("");
  Run.Write(" * Vérification données *");
  const auto rows = Processed(lines, Run);
  if (lines.empty()) {
    Run.Write(" PAS DE LIGNES A IMPORTER", true);
  } else {
    Run.Write(Fmt("Importation Ligne nomenclature   %d ligne(s)", {Count(lines, Run)}));
    for (const auto& [n, f] : rows) {
      Pause(Run, n, 5000);
      if (f.size() < 14) {
        Run.Write(Fmt(" - Ligne incomplète : 14 colonnes attendues, %d trouvée(s). Ligne %d",
                      {static_cast<int>(f.size()), n}),
                  true);
        continue;
      }
      int64_t art = 0;
      if (f[0].empty())
        Run.Write(Fmt(" - Article non renseigné. Ligne %d", {n}), true);
      else if ((art = ArticleId(f[0])) == 0)
        Run.Write(Fmt(" - Article \"%s\" inconnu. Ligne %d", {f[0], n}), true);
      else if (HeaderId(art, ImportWhole(f[1])) == 0)
        Run.Write(Fmt(" - Article \"%s\" sans entête de nomenclature. Ligne %d", {f[0], n}), true);
      int64_t component = 0;
      if (f[2].empty())
        Run.Write(Fmt(" - Composant non renseigné. Ligne %d", {n}), true);
      else if ((component = ArticleId(f[2])) == 0)
        Run.Write(Fmt(" - Composant \"%s\" inconnu. Ligne %d", {f[2], n}), true);
      if (!f[3].empty() && (component == 0 || HeaderId(component, ImportWhole(f[3])) == 0))
        Run.Write(Fmt(" - Composant \"%s\" indice %s sans entête de nomeclature. Ligne %d", {f[2], f[3], n}), true);
      if (!f[12].empty() && ArticleId(f[12]) == 0)
        Run.Write(Fmt(" - Ref chute \"%s\" inconnue. Ligne %d", {f[12], n}), true);
      const std::string method = f[7].empty() ? "S" : f[7];
      if (method != "S" && method != "N" && method != "F")
        Run.Write(Fmt(" - Méthode de déstockage \"%s\" inconnue. Ligne %d", {method, n}), true);
    }
    if (Run.Correct) {
      Run.Write(Fmt(" Importation %d lignes", {Count(lines, Run)}));
      TKwTransaction transaction(*FDesignSession);
      std::set<int64_t> cleared;
      for (const auto& [n, f] : rows) {
        Pause(Run, n, 5000);
        const int64_t header = HeaderId(ArticleId(f[0]), ImportWhole(f[1]));
        if (Replace && cleared.insert(header).second)
          QueryExec("DELETE FROM TBLlignomenc WHERE NOL_NOT_ID=%d", {header});
        const int64_t component = ArticleId(f[2]);
        const int64_t own = f[3].empty() ? 0 : HeaderId(component, ImportWhole(f[3]));
        int64_t gal = 0;
        if (!f[11].empty())
          gal = QueryInt64(
              "SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=(SELECT NOT_GAT_ID FROM TBLtetnomenc WHERE "
              "NOT_ID=%d) AND GAL_NUMOP=%d AND COALESCE(GAL_DELETED, %s)=%s ORDER BY GAL_ID",
              {header, ImportWhole(f[8]), "", ""});
        const double lot = ImportDecimal(f[13]);
        ImportInsertRow("TBLlignomenc", "NOL_ID", [&](TKwCustomQuery& Q) {
          PutInt(Q, "NOL_NOT_ID", header);
          PutInt(Q, "NOL_ART_ID", component);
          PutInt(Q, "NOL_ART_IDCHUT", f[12].empty() ? 0 : ArticleId(f[12]));
          PutInt(Q, "NOL_NOT_IDINDI", own);
          PutInt(Q, "NOL_GAL_ID", gal);
          PutInt(Q, "NOL_TYPE", ENUtyplignom()->GetIntVal("COM"));
          PutInt(Q, "NOL_UNI_ID", QueryInt64("SELECT ART_UNI_IDV FROM TBLarticle WHERE ART_ID=%d", {component}));
          PutNum(Q, "NOL_QTLOT", lot > 0 ? lot : 1);
          PutNum(Q, "NOL_QTCOM", ImportDecimal(f[4]));
          PutNum(Q, "NOL_PCCHUTE", ImportDecimal(f[10]));
          PutInt(Q, "NOL_METDESTK", ENUmetdestk()->GetIntVal(f[7].empty() ? "S" : f[7]));
          PutText(Q, "NOL_DESI", f[5]);
          PutText(Q, "NOL_MEMO", f[6]);
          PutInt(Q, "NOL_BESOIN", ENUtypnombes()->GetIntVal("G"));
          Q.Field("NOL_DATDEB")->SetAsDateTime(Date());
          PutInt(Q, "NOL_INDEX", ImportWhole(f[9]));
        });
        MvSetArticleUsed(component, "CREAT");
      }
      transaction.Commit();
    }
  }
  Run.Write("Importation terminée");
}
