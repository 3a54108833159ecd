// Routing header import.
#include "MVProd/exchange/MvImportRouting.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// The generated enumeration (UMain_ENU).
TKwRtEnuItem* ENUetattetgam();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUuniliggam();
TKwRtEnuItem* ENUtypcontrai();
TKwRtEnuItem* ENUtypeopgam();

namespace {

int64_t RoutingArticleId(const std::string& Code) {
  return QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {Code});
}

int64_t LineRoutingId(const std::string& Code, const std::string& Index) {
  return QueryInt64(
      "SELECT GAT_ID FROM TBLtetgamme INNER JOIN TBLarticle ON ART_ID=GAT_ART_ID WHERE ART_CODE=%s AND "
      "GAT_INDICE=%d AND COALESCE(GAT_DELETED, %s)=%s ORDER BY GAT_ID",
      {Code, ImportWhole(Index), "", ""});
}

// The routing holding the model operations, made on first use.
int64_t ModelHolder() {
  const int64_t found = QueryInt64(
      "SELECT GAT_ID FROM TBLtetgamme WHERE GAT_RESERVE=%s AND COALESCE(GAT_DELETED, %s)=%s ORDER BY GAT_ID",
      {"OP", "", ""});
  if (found != 0) return found;
  return ImportInsertRow("TBLtetgamme", "GAT_ID", [](TKwCustomQuery& Q) { Q.Field("GAT_RESERVE")->SetAsString("OP"); });
}

bool EnumHas(TKwRtEnuItem* Enum, const std::string& Code) {
  if (Code.empty()) return false;
  try {
    Enum->GetIntVal(Code);
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool IsModelLine(const std::vector<std::string>& F) { return F[18] == "O" || F[18] == "o"; }

}  // namespace

bool ImportIsNumeric(const std::string& Field) {
  const std::string s = Trim(Field);
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (!digits()) return false;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  }
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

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

namespace {

// The codes of columns 8, 12 and 15 that a line stores: a code outside its
// enumeration cannot be stored, so the check refuses it.
void CheckLineCodes(const std::vector<std::string>& F, const std::function<void(const std::string&)>& Error) {
  auto check = [&](TKwRtEnuItem* Enum, int Column) {
    if (!EnumHas(Enum, F[Column - 1]))
      Error(Format("Code \"%s\" inconnu en colonne %d", {F[Column - 1], Column}));
  };
  check(ENUtypliggam(), 8);
  if (ImportDecimal(F[10]) != 0) check(ENUuniliggam(), 12);
  if (ImportDecimal(F[13]) != 0) check(ENUuniliggam(), 15);
}

void WriteTimeLine(int64_t Operation, int64_t Post, const std::vector<std::string>& F, bool Setting) {
  const std::string unit = UpperCase(F[Setting ? 11 : 14]);
  const double time = ImportDecimal(F[Setting ? 10 : 13]);
  ImportInsertRow("TBLtpsgamme", "GAS_ID", [&](TKwCustomQuery& Q) {
    Q.Field("GAS_GAL_ID")->SetAsInt64(Operation);
    Q.Field("GAS_PST_ID")->SetAsInt64(Post);
    Q.Field("GAS_DESI")->SetAsString(F[6]);
    Q.Field("GAS_UNITE")->SetAsInt64(ENUuniliggam()->GetIntVal(unit));
    Q.Field("GAS_NOMBRE")->SetAsDouble(ImportDecimal(F[9]));
    Q.Field("GAS_QTCYCLE")->SetAsDouble(Setting ? 0 : ImportDecimal(F[15]));
    Q.Field("GAS_QTLOT")->SetAsDouble(Setting ? ImportDecimal(F[17]) : 0);
    Q.Field("GAS_TPPREV")->SetAsDouble(time);
    Q.Field("GAS_TPPREVHC")->SetAsDouble(ConvTimeUnit(time, unit));
    Q.Field("GAS_TYPOP")->SetAsInt64(ENUtypeopgam()->GetIntVal(Setting ? "REG" : "PRO"));
  });
}

void Valuate(const std::string& Params) {
  if (RoutingValuation().ValoRoutingLine) RoutingValuation().ValoRoutingLine(Params);
}

}  // namespace

void ImportRoutingLines(TImportRun& Run, bool Replace) {
  size_t at = 0;  // the file line the import is at
  auto log = [&](const std::string& Text, bool Error = false) {
    Run.Write(Format("Lig %d : %s", {static_cast<int>(at) + 1, Text}), Error);
  };
  auto end = [&] {
    if (Replace) {
      PurgeOrphans("GAS");
      PurgeOrphans("GAO");
    }
    log("Importation terminée");
  };
  log(std::string("Separateur ") + Run.Separator);
  log("*** Tests et vérifications ***");
  std::vector<std::string> lines;
  if (!LoadImportFile(Run.Path, lines)) {
    log(Format("Fichier introuvable %s", {Run.Path}), true);
    return;
  }
  const size_t first = Run.Title ? 1 : 0;
  std::vector<std::pair<size_t, std::vector<std::string>>> rows;
  for (at = first; at < lines.size(); ++at) {
    if (lines[at].empty()) continue;
    std::vector<std::string> f = SplitImportFields(lines[at], Run.Separator);
    if (f.size() < 21) {
      log("Format de fichier incorrect, il doit contenir 21 colonnes : vérifiez le séparateur", true);
      break;
    }
    auto error = [&](const std::string& Text) { log(Text, true); };
    if (IsModelLine(f)) {
      if (!f[19].empty())
        error("Demande d'import d'une opération modèle (" + f[19] + ") sur une ligne modèle impossible.");
      else
        CheckLineCodes(f, error);
    } else {
      if (LineRoutingId(f[0], f[1]) == 0) error("Gamme " + f[0] + " indice " + f[1] + " non trouve");
      if (f[19].empty()) CheckLineCodes(f, error);
    }
    rows.emplace_back(at, std::move(f));
  }
  if (!Run.Correct) {
    end();
    return;
  }
  log(Format("Importation lignes de Gamme   %d ligne(s)", {static_cast<int>(lines.size() - std::min(first, lines.size()))}));
  TKwTransaction transaction(*FDesignSession);
  int64_t operation = 0, operationType = 0, key = 0;
  int number = 0;
  double price = 0;
  std::string prev1, prev2;
  std::vector<int64_t> touched;
  for (const auto& [n, f] : rows) {
    at = n;
    const bool model = IsModelLine(f);
    int64_t gat = 0;
    if (model) {
      gat = ModelHolder();
    } else {
      gat = LineRoutingId(f[0], f[1]);
      if (std::find(touched.begin(), touched.end(), gat) == touched.end()) {
        if (Replace) QueryExec("DELETE FROM TBLliggamme WHERE GAL_GAT_ID=%d", {gat});
        touched.push_back(gat);
      }
    }
    if (!model && !f[19].empty()) {
      TKwCustomQuery source(nullptr);
      source.OpenQuery(SqlFormat("SELECT * FROM TBLliggamme WHERE GAL_CODE=%s AND GAL_MODELE=%s ORDER BY GAL_ID",
                                 {f[19], "X"}, SessionEngine));
      if (source.IsEmpty()) {
        log("Modèle " + f[19] + " non trouve", true);
        continue;
      }
      const std::string coef = Trim(f[20]);
      if (coef.empty() || ImportIsNumeric(coef)) {
        // An empty column keeps the model's own coefficient.
        double c = coef.empty() ? source.Field("GAL_COEF")->GetAsDouble() : ImportDecimal(coef);
        if (coef.empty() && c == 0) c = 1;
        number = CopyRoutingLine(static_cast<int32_t>(gat), source, c);
      }
      prev1 = f[0];
      prev2 = f[1];
      continue;
    }
    const int64_t post = QueryInt64("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s ORDER BY PST_ID", {f[4]});
    if (!(ImportWhole(f[3]) == key && f[0] == prev1 && f[1] == prev2)) {
      number = model ? static_cast<int>(ImportWhole(f[3])) : (f[0] != prev1 || f[1] != prev2 ? 10 : number + 10);
      operationType = ENUtypliggam()->GetIntVal(f[7]);
      price = ImportDecimal(f[16]);
      const std::string coef = Trim(f[20]);
      operation = ImportInsertRow("TBLliggamme", "GAL_ID", [&](TKwCustomQuery& Q) {
        Q.Field("GAL_GAT_ID")->SetAsInt64(gat);
        Q.Field("GAL_PST_ID")->SetAsInt64(post);
        Q.Field("GAL_DESI")->SetAsString(f[6]);
        Q.Field("GAL_TYPE")->SetAsInt64(operationType);
        if (f[7] == "E")
          Q.Field("GAL_ART_IDST")->SetAsInt64(QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {f[8]}));
        Q.Field("GAL_UNITE")->SetAsInt64(ENUuniliggam()->GetIntVal("HC"));
        Q.Field("GAL_PRIX")->SetAsDouble(price);
        Q.Field("GAL_CONTRAINTE")->SetAsInt64(ENUtypcontrai()->GetIntVal("DD"));
        Q.Field("GAL_COEF")->SetAsDouble(ImportIsNumeric(coef) ? ImportDecimal(coef) : 1);
        Q.Field("GAL_NUMOP")->SetAsInteger(number);
        if (model) {
          Q.Field("GAL_CODE")->SetAsString(f[0]);
          Q.Field("GAL_MODELE")->SetAsString("X");
        }
      });
    }
    if (ImportDecimal(f[10]) != 0) WriteTimeLine(operation, post, f, true);
    if (ImportDecimal(f[13]) != 0) WriteTimeLine(operation, post, f, false);
    key = ImportWhole(f[3]);
    prev1 = f[0];
    prev2 = f[1];
    Valuate(Format("Mode=VGAL;GalID=%d;QtCom=%d;QtEco=%d;GalType=%d;GalPrix=%g",
                   {operation, 1, 1, operationType, price}));
  }
  at = lines.size();
  if (!touched.empty()) {
    std::string ids;
    for (int64_t id : touched) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    log("Calcul des gammes " + ids);
    for (int64_t id : touched) {
      // A routing without a valuation quantity is valued for one, as the
      // header import stores it: the valuation refuses a quantity of 0.
      double eco = QueryFloat("SELECT GAT_QTECO FROM TBLtetgamme WHERE GAT_ID=%d", {id});
      if (eco == 0) eco = 1;
      Valuate(Format("Mode=VGAM;GatID=%d;QtCom=%g;QtEco=%g;Level=%d;IDParent=%d", {id, eco, eco, 0, 0}));
    }
  }
  transaction.Commit();
  end();
}
