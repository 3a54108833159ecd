// The OF import from a text file (MvOFImport.h).
#include "MVProd/manufacturing/MvOFImport.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "MVProd/manufacturing/MvOFCopy.h"
#include "MVProd/manufacturing/MvOFCreate.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUmetconso();
TKwRtEnuItem* ENUmetdestock();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypliggam();

using namespace mfg;
namespace fs = std::filesystem;

namespace {

using TFields = std::vector<std::string>;

bool Blank(char C) {
  return static_cast<unsigned char>(C) >= 9 && static_cast<unsigned char>(C) <= 32;
}

std::string Trimmed(const std::string& Text) {
  size_t b = 0, e = Text.size();
  while (b < e && Blank(Text[b])) ++b;
  while (e > b && Blank(Text[e - 1])) --e;
  return Text.substr(b, e - b);
}

// Blanks off the end, then cut at Sep, each field trimmed; no field for a
// blank line.
TFields Fields(std::string Line, const std::string& Sep) {
  while (!Line.empty() && Blank(Line.back())) Line.pop_back();
  TFields out;
  if (Trimmed(Line).empty()) return out;
  size_t from = 0;
  for (;;) {
    const size_t at = Sep.empty() ? std::string::npos : Line.find(Sep, from);
    out.push_back(Trimmed(Line.substr(from, at == std::string::npos ? std::string::npos : at - from)));
    if (at == std::string::npos) break;
    from = at + Sep.size();
  }
  return out;
}

std::string Field(const TFields& F, size_t N) {
  return N >= 1 && N <= F.size() ? F[N - 1] : std::string();
}

// A number with "," or "." as its decimal separator.
std::optional<double> Number(std::string Text) {
  std::replace(Text.begin(), Text.end(), ',', '.');
  if (Text.empty()) return std::nullopt;
  double v = 0;
  const char* end = Text.data() + Text.size();
  auto [p, ec] = std::from_chars(Text.data(), end, v);
  if (ec != std::errc() || p != end) return std::nullopt;
  return v;
}
double NumberOr0(const std::string& Text) {
  return Number(Text).value_or(0);
}
int64_t Integer(const std::string& Text) {
  int64_t v = 0;
  auto [p, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), v);
  return ec == std::errc() && p == Text.data() + Text.size() ? v : 0;
}

// dd/mm/yyyy with an optional hh:nn[:ss]; 0 for anything else.
TDateTime DateOf(const std::string& Text) {
  int d = 0, m = 0, y = 0, h = 0, n = 0, s = 0;
  char tail = 0;
  const int got = std::sscanf(Text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &d, &m, &y, &h, &n, &s, &tail);
  if (got < 3 || got == 4 || got == 7) return 0;
  if (got == 3 && Text.find(' ') != std::string::npos) return 0;
  TDateTime day = 0, time = 0;
  if (!TryEncodeDate(y, m, d, day) || !TryEncodeTime(h, n, s, 0, time)) return 0;
  return day + time;
}

// Padded with blanks or cut to Width characters.
std::string Cut(const std::string& Text, size_t Width) {
  std::string t = Text.substr(0, Width);
  t.resize(Width, ' ');
  return t;
}

int64_t ArticleId(const std::string& Code) {
  TRows r(Sql("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s ORDER BY ART_ID LIMIT 1", {Code}));
  return r.Count() > 0 ? r.Int(0, "ART_ID") : 0;
}
int64_t SubcontractArticleId(const std::string& Code) {
  TRows r(Sql("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s AND ART_TYPE=%d ORDER BY ART_ID LIMIT 1",
              {Code, ENUtyparticle()->GetIntVal("OPS")}));
  return r.Count() > 0 ? r.Int(0, "ART_ID") : 0;
}
int64_t PostId(const std::string& Code) {
  TRows r(Sql("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s ORDER BY PST_ID LIMIT 1", {Code}));
  return r.Count() > 0 ? r.Int(0, "PST_ID") : 0;
}
int64_t NomenclatureId(int64_t Article, const std::string& Index) {
  TRows r(Sql("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND NOT_INDICE=%s AND "
              "(NOT_DELETED='' OR NOT_DELETED IS NULL) ORDER BY NOT_ID LIMIT 1",
              {Article, Index}));
  return r.Count() > 0 ? r.Int(0, "NOT_ID") : 0;
}
int64_t RoutingId(const std::string& ArticleCode, const std::string& Index) {
  TRows r(Sql("SELECT GAT_ID FROM TBLtetgamme JOIN TBLarticle ON ART_ID=GAT_ART_ID WHERE ART_CODE=%s AND "
              "GAT_INDICE=%s AND (GAT_DELETED='' OR GAT_DELETED IS NULL) ORDER BY GAT_ID LIMIT 1",
              {ArticleCode, Index}));
  return r.Count() > 0 ? r.Int(0, "GAT_ID") : 0;
}

const char* const kTimeTypes[] = {"REG", "PRO", "CTL", "TRA"};
const char* const kTimeUnits[] = {"HC", "HM", "MIN", "SEC"};

template <size_t N>
bool OneOf(const std::string& Text, const char* const (&Codes)[N]) {
  return std::find_if(std::begin(Codes), std::end(Codes), [&](const char* C) { return Text == C; }) !=
         std::end(Codes);
}

std::vector<std::string> ReadLines(const fs::path& File) {
  std::ifstream in(File, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void WriteLines(const fs::path& File, const std::vector<std::string>& Lines) {
  std::ofstream out(File, std::ios::binary | std::ios::trunc);
  for (const std::string& l : Lines) out << l << "\r\n";
  if (!out) throw ETavrixException("Ecriture impossible : " + File.string());
}

class TImport {
 public:
  TImport(std::string Separator, const TOFImportReport& Report) : FSep(std::move(Separator)), FReport(Report) {}

  void Add(const std::string& Text, bool Error) {
    if (Error) FFailed = true;
    if (FReport) FReport(Text);
  }

  // The checks of a whole piece's lines (its failed flag on a fault);
  // true when it held an "E" line.
  struct TPiece {
    std::vector<std::string> Lines;
    int Number = 0;
  };

  // The test pass: the pieces written, the names of the OK ones.
  bool TestFile(const fs::path& File, std::set<fs::path>& Written) {
    const std::vector<std::string> lines = ReadLines(File);
    std::vector<std::string> piece;
    int number = 0;
    bool anyHeader = false;
    FFailed = false;
    FOperations.clear();
    const std::string stem = (File.parent_path() / File.stem()).string();
    auto write = [&](int Number) {
      const fs::path out = Format("%s_%d.%s", {stem, Number, FFailed ? "KO" : "OK"});
      WriteLines(out, piece);
      if (!FFailed) Written.insert(fs::absolute(out));
      Add(Format(" Test %s Pièce %d", {FFailed ? "KO" : "OK", Number}), false);
    };
    for (const std::string& line : lines) {
      piece.push_back(line);
      const TFields f = Fields(line, FSep);
      const std::string kind = Field(f, 1);
      if (kind == "E") {
        anyHeader = true;
        Add(Format(" Pièce %d", {number + 1}), false);
        if (number != 0) {
          piece.pop_back();
          write(number);
          piece.clear();
          piece.push_back(line);
          FFailed = false;
        }
        ++number;
        FOperations.clear();
      }
      Check(kind, f, number);
    }
    if (!anyHeader) Add("Pas de ligne \"E\" trouvée", true);
    write(number);
    return anyHeader;
  }

  // The checks of a piece file written by another run, which must start
  // with an "E" line; true when it passes.
  bool RetestPiece(const fs::path& File) {
    FFailed = false;
    FOperations.clear();
    for (const std::string& line : ReadLines(File)) {
      const TFields f = Fields(line, FSep);
      Check(Field(f, 1), f, 1);
    }
    return !FFailed;
  }

  static bool StartsWithHeader(const fs::path& File, const std::string& Sep) {
    for (const std::string& line : ReadLines(File)) {
      const TFields f = Fields(line, Sep);
      if (f.empty()) continue;
      return Field(f, 1) == "E";
    }
    return false;
  }

  void ImportPiece(const fs::path& File);

 private:
  void Check(const std::string& Kind, const TFields& F, int Piece);

  std::string FSep;
  const TOFImportReport& FReport;
  bool FFailed = false;
  std::vector<std::string> FOperations;
};

void TImport::Check(const std::string& Kind, const TFields& F, int Piece) {
  const int count = static_cast<int>(F.size());
  auto error = [&](const std::string& Text) { Add(Text, true); };
  if (Kind != "E" && Piece == 0) {
    if (Kind == "CM") error("Ligne composants (CM) sans entête (E)");
    if (Kind == "CP") error("Ligne co-produits (CP) sans entête (E)");
    if (Kind == "OP") error("Ligne opération (OP) sans entête (E)");
    if (Kind == "TP") error("Ligne temps (TP) sans entête (E)");
  }
  if (Kind == "E") {
    if (count < 4) return error(Format("Les 4 premiers éléments de la ligne entête sont obligatoire (%d présents)", {count}));
    const int64_t article = ArticleId(F[1]);
    if (article == 0) error(Format("Article %s inconnu", {F[1]}));
    if (NumberOr0(F[2]) == 0) error("Une quantité est requise (ligne entête)");
    if (F[3].empty()) error("Le délai est obligatoire (ligne entête)");
    else if (DateOf(F[3]) == 0) error(Format("Le format du délai n'est pas correct (ligne entête) %s", {F[3]}));
    if (!Field(F, 5).empty() && NomenclatureId(article, Field(F, 5)) == 0)
      error(Format("L'indice de nomenclature %s n'existe pas", {Field(F, 5)}));
    if (!Field(F, 6).empty() && !Field(F, 7).empty() && RoutingId(Field(F, 6), Field(F, 7)) == 0)
      error(Format("La gamme %s indice %s n'existe pas", {Field(F, 6), Field(F, 7)}));
  } else if (Kind == "CM") {
    if (count < 3)
      return error(Format("Les 3 premiers éléments de la ligne composants sont obligatoire (%d présents)", {count}));
    if (ArticleId(F[1]) == 0) error(Format("Composant %s inconnu", {F[1]}));
    if (NumberOr0(F[2]) == 0) error("Une quantité est requise (ligne composants)");
    if (!Field(F, 4).empty() && DateOf(Field(F, 4)) == 0)
      error(Format("Le format du délai n'est pas correct (ligne composants) %s", {Field(F, 4)}));
    const std::string destock = Field(F, 5), conso = Field(F, 6);
    if (!destock.empty() && Cut(destock, 4) != "AUTO" && Cut(destock, 4) != "MANU")
      error(Format("Déstockage %s inconnu", {destock}));
    if (!conso.empty() && Cut(conso, 3) != "LCT" && Cut(conso, 3) != "ROF" && Cut(conso, 3) != "OPE")
      error(Format("Mode de consommation %s inconnu", {conso}));
  } else if (Kind == "CP") {
    if (count < 2)
      return error(Format("Les 2 premiers éléments de la ligne co-produits sont obligatoire (%d présents)", {count}));
    if (ArticleId(F[1]) == 0) error(Format("Co-produit %s inconnu", {F[1]}));
  } else if (Kind == "OP") {
    if (count < 3)
      return error(Format("Les 3 premiers éléments de la ligne opérations sont obligatoire (%d présents)", {count}));
    if (PostId(F[2]) == 0) error(Format("Poste %s inconnu", {F[2]}));
    if (std::find(FOperations.begin(), FOperations.end(), F[1]) != FOperations.end())
      error(Format("L'opération %s n'est pas unique", {F[1]}));
    else
      FOperations.push_back(F[1]);
    const std::string type = Field(F, 5);
    if (!type.empty() && type != "I" && type != "E" && type != "F")
      error(Format("Type d'opération %s inconnu", {type}));
    if (!Field(F, 6).empty() && !Number(Field(F, 6))) error(Format("Temps de transit incorrect (%s)", {Field(F, 6)}));
    if (!Field(F, 7).empty() && SubcontractArticleId(Field(F, 7)) == 0)
      error(Format("Opération sous-traitée %s inconnu", {Field(F, 7)}));
  } else if (Kind == "TP") {
    if (count < 2)
      return error(Format("Les 2 premiers éléments de la ligne temps sont obligatoire (%d présents)", {count}));
    if (std::find(FOperations.begin(), FOperations.end(), F[1]) == FOperations.end())
      error(Format("L'opération %s indiquée dans la ligne de temps n'existe pas", {F[1]}));
    if (!Field(F, 3).empty() && PostId(Field(F, 3)) == 0) error(Format("Ressource %s inconnue", {Field(F, 3)}));
    const std::string type = Field(F, 5);
    if (!type.empty() && !OneOf(Cut(type, 3), kTimeTypes)) error(Format("Type de temps %s inconnu", {type}));
    if (!Field(F, 6).empty() && !Number(Field(F, 6))) error(Format("Temps incorrect (%s)", {Field(F, 6)}));
    if (!Field(F, 7).empty() && !OneOf(Field(F, 7), kTimeUnits))
      error(Format("Unité de temps %s inconnue", {Field(F, 7)}));
    if (!Field(F, 8).empty() && !Number(Field(F, 8))) error(Format("Quantité par cycle incorrecte (%s)", {Field(F, 8)}));
    if (!Field(F, 9).empty() && !Number(Field(F, 9))) error(Format("Fréquence incorrecte (%s)", {Field(F, 9)}));
  }
}

void TImport::ImportPiece(const fs::path& File) {
  Add(Format(" *** Import %s ***", {File.string()}), false);
  const std::vector<std::string> lines = ReadLines(File);
  TOFTransaction transaction;
  int64_t of = 0, header = 0, routing = 0;
  std::string code;
  double quantity = 0, due = 0;
  int delay = 0;
  bool components = false, operations = false;
  std::map<std::string, std::pair<int64_t, int64_t>> ops;  // number -> operation, its post
  auto newLine = [](TKwCustomQuery& Q, const char* Table, const char* Key) {
    Q.OpenQuery(Sql("SELECT * FROM %s WHERE %s=0", {SqlIdent(Table), SqlIdent(Key)}));
    Q.Insert();
  };
  for (const std::string& text : lines) {
    const TFields f = Fields(text, FSep);
    const std::string kind = Field(f, 1);
    if (kind == "E") {
      const int64_t article = ArticleId(Field(f, 2));
      const int64_t nomenclature = Field(f, 5).empty() ? 0 : NomenclatureId(article, Field(f, 5));
      routing = !Field(f, 6).empty() && !Field(f, 7).empty() ? RoutingId(Field(f, 6), Field(f, 7)) : 0;
      TKwCustomQuery line(nullptr);
      newLine(line, "TBLligcomde", "CDL_ID");
      PutInt(line, "CDL_SCM_ID", ofkind::Header());
      PutInt(line, "CDL_ETATOF", ENUetatligof()->GetIntVal("D"));
      PutInt(line, "CDL_TYPAPPRO", ENUtypappro()->GetIntVal("OGN"));
      PutText(line, "CDL_CODE", NextJetonCode("OF", 7));
      PutNum(line, "CDL_QTCOM", NumberOr0(Field(f, 3)));
      PutInt(line, "CDL_ART_ID", article);
      SetOFLineArticleDefaults(line, "TET");
      line.Field("CDL_DATCRE")->SetAsDateTime(Now());
      const int32_t nom =
          nomenclature != 0 ? static_cast<int32_t>(nomenclature) : GetArticleNomenclature(static_cast<int32_t>(article));
      PutInt(line, "CDL_NOT_ID", nom);
      PutInt(line, "CDL_GAT_ID", routing != 0 ? routing : GetArticleRouting(static_cast<int32_t>(article), nom));
      delay = GetArticleDelay(article, 0, NumOf(line, "CDL_QTCOM"));
      PutInt(line, "CDL_DELA", delay);
      due = DateOf(Field(f, 4));
      line.Field("CDL_DATNEG")->SetAsDate(due);
      line.Field("CDL_DATPTO")->SetAsDate(due - delay);
      if (line.Field("CDL_DATSIM")->GetAsDate() == due) line.Field("CDL_DATSIM")->SetAsDate(0);
      if (!Field(f, 10).empty()) PutText(line, "CDL_DESI", Field(f, 10));
      if (!Field(f, 11).empty()) {
        if (MvLinkActive && StockServices().MvImportSales) StockServices().MvImportSales(std::to_string(article));
        PutText(line, "CDL_CODEORI", Field(f, 11));
        LinkOriginLine(&line);
      }
      line.Post();
      of = static_cast<int64_t>(line.LastPostID);
      code = TextOf(line, "CDL_CODE");
      quantity = NumOf(line, "CDL_QTCOM");
      Add(Format("  Importation %s", {code}), false);
      TKwCustomQuery head(nullptr);
      newLine(head, "TBLtetcomde", "CDT_ID");
      PutText(head, "CDT_CODE", code);
      head.Field("CDT_DATCRE")->SetAsDateTime(Now());
      PutInt(head, "CDT_TYPCDE", ENUtypcde()->GetIntVal("OF"));
      head.Post();
      header = static_cast<int64_t>(head.LastPostID);
      QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDT_ID=%d, CDL_CDL_IDOF=%d, CDL_CDL_IDPAR=%d WHERE CDL_ID=%d",
                    {header, of, of, of}));
    } else if (kind == "CM" || kind == "CP") {
      const bool component = kind == "CM";
      if (component) components = true;
      TKwCustomQuery line(nullptr);
      newLine(line, "TBLligcomde", "CDL_ID");
      PutInt(line, "CDL_CDT_ID", header);
      PutInt(line, "CDL_CDL_IDOF", of);
      PutInt(line, "CDL_CDL_IDNOMOF", 0);
      PutInt(line, "CDL_CDL_IDPAR", 0);
      PutText(line, "CDL_CODE", code);
      PutInt(line, "CDL_SCM_ID", component ? ofkind::Requirement() : ofkind::Header());
      if (!component) PutInt(line, "CDL_TYPAPPRO", ENUtypappro()->GetIntVal("CPR"));
      PutInt(line, "CDL_NOT_ID", 0);
      PutInt(line, "CDL_ART_ID", ArticleId(Field(f, 2)));
      SetOFLineArticleDefaults(line, kind);
      PutInt(line, "CDL_MON_ID", PAR_I["GP_SITIDMON"]);
      PutInt(line, "CDL_TIE_ID", 0);
      line.Field("CDL_DATCRE")->SetAsDateTime(Now());
      if (component) {
        PutNum(line, "CDL_QTCOM", NumberOr0(Field(f, 3)));
        int back = -delay;
        line.Field("CDL_DATNEG")
            ->SetAsDate(!Field(f, 4).empty() ? DateOf(Field(f, 4)) : AddWorkingDays(back, true, due));
        if (!Field(f, 5).empty()) PutInt(line, "CDL_DESTOCK", ENUmetdestock()->GetIntVal(Cut(Field(f, 5), 4)));
        if (!Field(f, 6).empty()) PutInt(line, "CDL_CONSO", ENUmetconso()->GetIntVal(Cut(Field(f, 6), 3)));
      } else if (NumberOr0(Field(f, 3)) != 0) {
        PutNum(line, "CDL_QTCOM", NumberOr0(Field(f, 3)));
      }
      line.Post();
    } else if (kind == "OP") {
      operations = true;
      TKwCustomQuery op(nullptr);
      newLine(op, "TBLligof", "OFL_ID");
      PutInt(op, "OFL_CDL_IDOF", of);
      PutInt(op, "OFL_CDL_IDPAR", routing);
      PutText(op, "OFL_CODE", code);
      PutNum(op, "OFL_QTCOM", quantity);
      PutInt(op, "OFL_GAL_ID", 0);
      PutInt(op, "OFL_RANG", Integer(Field(f, 2)));
      PutInt(op, "OFL_OPER", Integer(Field(f, 2)));
      const int64_t post = PostId(Field(f, 3));
      PutInt(op, "OFL_PST_ID", post);
      if (!Field(f, 4).empty()) PutText(op, "OFL_DESI", Field(f, 4));
      PutInt(op, "OFL_TYPE", ENUtypliggam()->GetIntVal(Field(f, 5).empty() ? "I" : Field(f, 5)));
      if (!Field(f, 6).empty()) PutNum(op, "OFL_TPTRAN", NumberOr0(Field(f, 6)));
      if (!Field(f, 7).empty()) PutInt(op, "OFL_ART_IDST", SubcontractArticleId(Field(f, 7)));
      op.Post();
      ops[Field(f, 2)] = {static_cast<int64_t>(op.LastPostID), post};
    } else if (kind == "TP") {
      const auto found = ops.find(Field(f, 2));
      const std::pair<int64_t, int64_t> op = found != ops.end() ? found->second : std::pair<int64_t, int64_t>{0, 0};
      TKwCustomQuery time(nullptr);
      newLine(time, "TBLligoftps", "OFS_ID");
      PutInt(time, "OFS_OFL_ID", op.first);
      PutInt(time, "OFS_CDL_IDOF", of);
      PutInt(time, "OFS_RANG", 999999);
      PutInt(time, "OFS_PST_ID", Field(f, 3).empty() ? op.second : PostId(Field(f, 3)));
      PutNum(time, "OFS_NOMBRE", Field(f, 4).empty() ? 1 : NumberOr0(Field(f, 4)));
      PutInt(time, "OFS_TYPOP", ENUtypeopgam()->GetIntVal(Field(f, 5).empty() ? "PRO" : Cut(Field(f, 5), 3)));
      if (!Field(f, 6).empty()) {
        const double value = NumberOr0(Field(f, 6));
        const double hours = Field(f, 7).empty() ? value : ConvTimeUnit(value, Field(f, 7));
        PutNum(time, "OFS_TPPREV", hours);
        PutNum(time, "OFS_TPINI", hours);
      }
      if (!Field(f, 8).empty()) PutNum(time, "OFS_QTCYCLE", NumberOr0(Field(f, 8)));
      if (!Field(f, 9).empty()) PutNum(time, "OFS_QTLOT", NumberOr0(Field(f, 9)));
      if (!Field(f, 10).empty()) PutText(time, "OFS_DESI", Field(f, 10));
      time.Post();
    }
  }
  // Every imported time line has the rank 999999, which the table's own
  // renumbering of equal ranks moved on each post.
  if (of != 0) QueryExec(Sql("UPDATE TBLligoftps SET OFS_RANG=999999 WHERE OFS_CDL_IDOF=%d", {of}));
  if (of != 0 && operations) {
    TRows created(Sql("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_ID", {of}));
    for (int i = 0; i < created.Count(); ++i) RecalcOFOperationTimes(created.Int(i, "OFL_ID"), false);
  }
  if (of != 0 && !components && !operations)
    OFDecomposeStep()("C", of, false, 0, quantity, 0, due);
  else if (of != 0 && PAR_B["TAVVESK"] && ShellServices().MvExportOF)
    ShellServices().MvExportOF(of, "A", "C");
  transaction.Commit();
  fs::remove(File);
}

}  // namespace

bool ImportOFFile(const std::string& FileName, const std::string& Separator, const TOFImportReport& Report) {
  TImport import(Separator, Report);
  import.Add("*** Tests et vérifications ***", false);
  const fs::path file(FileName);
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) {
    import.Add(Format("Fichier introuvable %s", {FileName}), true);
    return true;
  }
  std::set<fs::path> written;
  const bool anyHeader = import.TestFile(file, written);
  import.Add("*** Fin Tests ***", false);
  // The OK pieces of the folder: this run's, then the others that start
  // with an "E" line and pass the checks again.
  std::vector<fs::path> pieces;
  for (const auto& entry : fs::directory_iterator(fs::absolute(file).parent_path()))
    if (entry.is_regular_file() && entry.path().extension() == ".OK") pieces.push_back(fs::absolute(entry.path()));
  std::sort(pieces.begin(), pieces.end());
  for (const fs::path& piece : pieces) {
    if (!written.count(piece)) {
      if (!TImport::StartsWithHeader(piece, Separator) || !import.RetestPiece(piece)) continue;
    }
    import.ImportPiece(piece);
  }
  if (anyHeader) fs::remove(file, ec);
  import.Add("*** Fin d'importation ***", false);
  return true;
}
