// The model description file's writer and reader.
#include "MVProd/costing/MvCostDescription.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "MVProd/costing/MvCostExport.h"
#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetattetnom();
TKwRtEnuItem* ENUcrittyp();
TKwRtEnuItem* ENUmdvtcal();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUmdotypl();
TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUtyparticle();

void DescriptionNames(TStrings& Names, int64_t ModelId) {
  BuildReferenceNames(Names, ModelId);
  const char* const kCostPrice[][2] = {{"Date calcul", "PRT_DATCAL"},
                                       {"Nb heures Total", "PRT_TPSTOT"},
                                       {"Prix de revient unitaire", "PRT_VALEUR"},
                                       {"Prix de vente unitaire accepté", "PRT_PVACC"}};
  for (const auto& [caption, column] : kCostPrice)
    Names.Add("[Prix de revient chiffrage." + std::string(caption) + "]=[PRT." + column + "]");
}

namespace {

// The rows of a table (blob columns read through the data layer), one
// callback per row in the order of Sql.
void EachRow(const TSqlText& Sql, const std::function<void(TKwCustomQuery& Row)>& Do) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(Sql);
  const int count = q.GetReccount();
  for (int r = 1; r <= count; ++r) {
    q.Go(r);
    Do(q);
  }
}

std::string Text(TKwCustomQuery& Q, const std::string& Column) {
  TKwField* f = Q.FieldByName(Column);
  return f ? f->GetAsString() : std::string();
}
int64_t Id(TKwCustomQuery& Q, const std::string& Column) { return StrToInt64Def(Trim(Text(Q, Column)), 0); }

// The code of an enumerated column's value; empty for 0 or a value the
// enumeration does not know. Codes lists the enumeration's codes for one
// that cannot turn a value back into its code.
std::string Code(TKwRtEnuItem* Enumeration, const std::string& Value,
                 std::initializer_list<const char*> Codes = {}) {
  int64_t v = 0;
  if (!TryStrToInt64(Trim(Value), v) || v == 0) return {};
  try {
    return Enumeration->Value(v);
  } catch (const std::exception&) {
  }
  for (const char* code : Codes)
    if (Enumeration->GetIntVal(code) == v) return code;
  return {};
}

std::string ValueById(TSqlFragment Sql, int64_t Id) {
  return Id == 0 ? std::string() : QueryValue(Sql, {Id});
}

// One record: its kind, then "KEY=value" items in cp1252.
class TRecord {
 public:
  TRecord(const char* Kind, const TStrings& Names) : FNames(Names) { FItems.emplace_back(Kind); }
  void Add(const std::string& Key, const std::string& Value) {
    FItems.push_back(KeyValueItem(Key, Utf8ToWin1252(Value)));
  }
  // A formula (or a multi-line label) with its references as names.
  void Formula(const std::string& Key, const std::string& Value) { Add(Key, FormulaRefsToNames(Value, FNames)); }
  std::string Line() const { return AddDescriptionRecord(FItems); }

 private:
  const TStrings& FNames;
  std::vector<std::string> FItems;
};

// The tab and item codes of an information item.
void ItemCodes(TRecord& R, int64_t Item) {
  if (Item == 0) return;
  auto q = QueryExec(
      "SELECT MDG_CODE, RSG_CODE FROM TBLrenseig LEFT JOIN TBLmodongl ON MDG_ID=RSG_MDG_ID WHERE RSG_ID=%d", {Item});
  if (q->RowCount == 0) return;
  R.Add("MDGCODE", q->GetValues(0, 0));
  R.Add("RSGCODE", q->GetValues(1, 0));
}

}  // namespace

std::vector<std::string> ModelDescriptionRecords(int64_t ModelId) {
  std::vector<std::string> out;
  if (ModelId == 0) return out;
  TStringList names;
  DescriptionNames(names, ModelId);
  EachRow(SqlFormat("SELECT * FROM TBLmodchif WHERE MDC_ID=%d", {ModelId}, SessionEngine), [&](TKwCustomQuery& q) {
    TRecord r("MDC", names);
    r.Add("CODE", Text(q, "MDC_CODE"));
    r.Add("DESI1", Text(q, "MDC_DESI1"));
    r.Add("ETAT", Code(ENUetattetnom(), Text(q, "MDC_ETAT")));
    r.Add("ARTCODE", ValueById("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", Id(q, "MDC_ART_ID")));
    r.Formula("FRMART", Text(q, "MDC_FRMART"));
    r.Formula("FRMARTLIB", Text(q, "MDC_FRMARTLIB"));
    r.Formula("FMLAPCALC", Text(q, "MDC_FMLAPCALC"));
    r.Add("NOTES", Text(q, "MDC_NOTES"));
    out.push_back(r.Line());
  });
  EachRow(SqlFormat("SELECT * FROM TBLmodongl WHERE MDG_MDC_ID=%d ORDER BY MDG_RANG, MDG_ID", {ModelId},
                    SessionEngine),
          [&](TKwCustomQuery& tab) {
            const std::string tabCode = Text(tab, "MDG_CODE");
            TRecord r("MDG", names);
            for (const char* k : {"RANG", "CODE", "DESI", "NBCOL", "NBLIG", "ISMULT"})
              r.Add(k, Text(tab, std::string("MDG_") + k));
            out.push_back(r.Line());
            EachRow(SqlFormat("SELECT * FROM TBLrenseig WHERE RSG_MDG_ID=%d ORDER BY RSG_RANG, RSG_ID",
                              {Id(tab, "MDG_ID")}, SessionEngine),
                    [&](TKwCustomQuery& item) {
                      const std::string itemCode = Text(item, "RSG_CODE");
                      TRecord r("RSG", names);
                      r.Add("MDGCODE", tabCode);
                      for (const char* k : {"RANG", "CODE", "DESI1", "COLPOS", "LIGPOS", "NBCOL", "NBLIG", "ISMULT"})
                        r.Add(k, Text(item, std::string("RSG_") + k));
                      out.push_back(r.Line());
                      EachRow(SqlFormat("SELECT * FROM TBLrubriques WHERE RUB_RSG_ID=%d ORDER BY RUB_RANG, RUB_ID",
                                        {Id(item, "RSG_ID")}, SessionEngine),
                              [&](TKwCustomQuery& rub) {
                                TRecord r("RUB", names);
                                r.Add("MDGCODE", tabCode);
                                r.Add("RSGCODE", itemCode);
                                for (const char* k : {"RANG", "CODE", "DESI1", "CAPTION", "DISABLE", "COLPOS",
                                                      "LIGPOS", "LARGEUR", "VALDEF"})
                                  r.Add(k, Text(rub, std::string("RUB_") + k));
                                r.Add("TYP2", Code(ENUcrittyp(), Text(rub, "RUB_TYP2")));
                                r.Add("FMT", Text(rub, "RUB_FMT"));
                                r.Add("ENTDESI1", ValueById("SELECT ENT_DESI1 FROM TBLenumtype WHERE ENT_ID=%d",
                                                            Id(rub, "RUB_ENT_ID")));
                                r.Add("LISTESQL", Text(rub, "RUB_LISTESQL"));
                                r.Formula("MEMO", Text(rub, "RUB_MEMO"));
                                r.Formula("FMLMAJV", Text(rub, "RUB_FMLMAJV"));
                                r.Add("DISTLABEL", Text(rub, "RUB_DISTLABEL"));
                                r.Add("TYPE", Text(rub, "RUB_TYPE"));
                                out.push_back(r.Line());
                              });
                    });
          });
  EachRow(SqlFormat("SELECT * FROM TBLmdcvar WHERE MDV_MDC_ID=%d ORDER BY MDV_RANG, MDV_ID", {ModelId},
                    SessionEngine),
          [&](TKwCustomQuery& q) {
            TRecord r("MDV", names);
            r.Add("RANG", Text(q, "MDV_RANG"));
            r.Add("DESI1", Text(q, "MDV_DESI1"));
            ItemCodes(r, Id(q, "MDV_RSG_ID"));
            for (const char* k : {"VISIBLE", "LARGEUR", "COLPOS", "LIGPOS"}) r.Add(k, Text(q, std::string("MDV_") + k));
            r.Add("TYP2", Code(ENUcrittyp(), Text(q, "MDV_TYP2")));
            r.Add("FMT", Text(q, "MDV_FMT"));
            r.Add("TCAL", Code(ENUmdvtcal(), Text(q, "MDV_TCAL"), {".", "SOMME", "MOYENNE", "MINI", "MAXI"}));
            r.Formula("FRMVAR", Text(q, "MDV_FRMVAR"));
            r.Formula("DISTLABEL", Text(q, "MDV_DISTLABEL"));
            r.Add("TABMV", Text(q, "MDV_TABMV"));
            r.Add("CHPMV", Text(q, "MDV_CHPMV"));
            r.Add("POPCODE", ValueById("SELECT POP_CODE FROM TBLpoleprod WHERE POP_ID=%d", Id(q, "MDV_POP_ID")));
            out.push_back(r.Line());
          });
  EachRow(SqlFormat("SELECT * FROM TBLmdcoper WHERE MDO_MDC_ID=%d ORDER BY MDO_OPER, MDO_ID", {ModelId},
                    SessionEngine),
          [&](TKwCustomQuery& op) {
            const std::string oper = Text(op, "MDO_OPER");
            TRecord r("MDO", names);
            r.Add("OPER", oper);
            r.Add("PSTCODE", ValueById("SELECT PST_CODE FROM TBLposte WHERE PST_ID=%d", Id(op, "MDO_PST_ID")));
            r.Add("DESI1", Text(op, "MDO_DESI1"));
            r.Add("TYPOP", Code(ENUtypliggam(), Text(op, "MDO_TYPOP")));
            r.Add("ARTCODEST", ValueById("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", Id(op, "MDO_ART_IDST")));
            r.Add("TYPLIG", Code(ENUmdotypl(), Text(op, "MDO_TYPLIG")));
            r.Add("RANG", Text(op, "MDO_RANG"));
            ItemCodes(r, Id(op, "MDO_RSG_ID"));
            out.push_back(r.Line());
            EachRow(SqlFormat("SELECT * FROM TBLmdcoptps WHERE MTP_MDO_ID=%d ORDER BY MTP_RANG, MTP_ID",
                              {Id(op, "MDO_ID")}, SessionEngine),
                    [&](TKwCustomQuery& q) {
                      TRecord r("MTP", names);
                      r.Add("MDOOPER", oper);
                      r.Add("RANG", Text(q, "MTP_RANG"));
                      r.Add("PSTCODE", ValueById("SELECT PST_CODE FROM TBLposte WHERE PST_ID=%d", Id(q, "MTP_PST_ID")));
                      r.Add("DESI1", Text(q, "MTP_DESI1"));
                      r.Add("TYPOP", Code(ENUtypeopgam(), Text(q, "MTP_TYPOP")));
                      r.Formula("FRMTPS", Text(q, "MTP_FRMTPS"));
                      out.push_back(r.Line());
                    });
          });
  EachRow(SqlFormat("SELECT * FROM TBLmdcart WHERE MDA_MDC_ID=%d ORDER BY MDA_ID", {ModelId}, SessionEngine),
          [&](TKwCustomQuery& q) {
            TRecord r("MDA", names);
            r.Add("ARTCODE", ValueById("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", Id(q, "MDA_ART_ID")));
            r.Add("DESI1", Text(q, "MDA_DESI1"));
            r.Add("TYPLIG", Code(ENUmdotypl(), Text(q, "MDA_TYPLIG")));
            r.Formula("FRMCART", Text(q, "MDA_FRMCART"));
            r.Formula("FRMMEMO", Text(q, "MDA_FRMMEMO"));
            r.Formula("FRMQTE", Text(q, "MDA_FRMQTE"));
            r.Add("METVAL", Code(ENUmetval(), Text(q, "MDA_METVAL")));
            r.Add("NOTLIV", Text(q, "MDA_NOTLIV"));
            r.Add("FACTURABLE", Text(q, "MDA_FACTURABLE"));
            r.Add("IMPRIM", Text(q, "MDA_IMPRIM"));
            r.Add("CHPMV", Text(q, "MDA_CHPMV"));
            ItemCodes(r, Id(q, "MDA_RSG_ID"));
            r.Add("MDCCODECHF", ValueById("SELECT MDC_CODE FROM TBLmodchif WHERE MDC_ID=%d", Id(q, "MDA_MDC_IDCHF")));
            out.push_back(r.Line());
          });
  return out;
}

void ExportModelDescription(int64_t ModelId, const std::string& File) {
  if (ModelId == 0) return;
  std::string text;
  for (const std::string& line : ModelDescriptionRecords(ModelId)) text += line + "\r\n";
  {
    std::ofstream out(File, std::ios::binary | std::ios::trunc);
    if (out && out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush()) return;
  }
  MsgError("Impossible de créer le fichier d'export");
  if (CostingUi().ShowText) CostingUi().ShowText("Export", Win1252ToUtf8(text));
}

// ---- the reader

const std::vector<std::string>& DescriptionKeys(const std::string& Kind) {
  static const std::map<std::string, std::vector<std::string>> kKeys = {
      {"MDC", {"CODE", "DESI1", "ETAT", "ARTCODE", "FRMART", "FRMARTLIB", "FMLAPCALC", "NOTES"}},
      {"MDG", {"RANG", "CODE", "DESI", "NBCOL", "NBLIG", "ISMULT"}},
      {"RSG", {"MDGCODE", "RANG", "CODE", "DESI1", "COLPOS", "LIGPOS", "NBCOL", "NBLIG", "ISMULT"}},
      {"RUB", {"MDGCODE", "RSGCODE", "RANG", "CODE", "DESI1", "CAPTION", "DISABLE", "COLPOS", "LIGPOS", "LARGEUR",
               "VALDEF", "TYP2", "FMT", "ENTDESI1", "LISTESQL", "MEMO", "FMLMAJV", "DISTLABEL", "TYPE"}},
      {"MDV", {"RANG", "DESI1", "MDGCODE", "RSGCODE", "VISIBLE", "LARGEUR", "COLPOS", "LIGPOS", "TYP2", "FMT", "TCAL",
               "FRMVAR", "DISTLABEL", "TABMV", "CHPMV", "POPCODE"}},
      {"MDO", {"OPER", "PSTCODE", "DESI1", "TYPOP", "ARTCODEST", "TYPLIG", "RANG", "MDGCODE", "RSGCODE"}},
      {"MTP", {"MDOOPER", "RANG", "PSTCODE", "DESI1", "TYPOP", "FRMTPS"}},
      {"MDA", {"ARTCODE", "DESI1", "TYPLIG", "FRMCART", "FRMMEMO", "FRMQTE", "METVAL", "NOTLIV", "FACTURABLE",
               "IMPRIM", "CHPMV", "MDGCODE", "RSGCODE", "MDCCODECHF"}},
  };
  static const std::vector<std::string> kNone;
  const auto it = kKeys.find(UpperCase(Kind));
  return it == kKeys.end() ? kNone : it->second;
}

namespace {

// A record read back: its kind and its values by key (UTF-8).
struct TDescRecord {
  std::string Kind;
  std::vector<std::pair<std::string, std::string>> Items;  // key, value in file order
  std::vector<std::string> Bare;                           // items without "="
  std::string Value(const std::string& Key) const {
    for (const auto& [k, v] : Items)
      if (k == Key) return v;
    return {};
  }
  bool Has(const std::string& Key) const { return !Trim(Value(Key)).empty(); }
};

TDescRecord ReadRecord(const std::string& Line) {
  TDescRecord r;
  const std::vector<std::string> items = DescriptionItems(Line);
  if (items.empty()) return r;
  r.Kind = UpperCase(Trim(items[0]));
  for (size_t i = 1; i < items.size(); ++i) {
    if (items[i].empty()) continue;
    const std::string item = items[i].front() == '"' ? items[i].substr(1) : items[i];
    if (item.find('=') == std::string::npos) {
      r.Bare.push_back(Win1252ToUtf8(items[i]));
      continue;
    }
    r.Items.emplace_back(DescriptionKey(items[i]), Win1252ToUtf8(DescriptionValue(items[i])));
  }
  return r;
}

bool Among(const std::vector<std::string>& List, const std::string& Text) {
  return std::any_of(List.begin(), List.end(), [&](const std::string& s) { return SameText(s, Text); });
}

bool IsCode(TKwRtEnuItem* Enumeration, const std::string& Code) {
  try {
    Enumeration->GetIntVal(Code);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// A purchased or manufactured article by its code; 0 when none.
int64_t MadeOrBoughtArticle(const std::string& Code) {
  const int64_t kinds = ENUtyparticle()->GetIntVal("ACH") + ENUtyparticle()->GetIntVal("FAB");
  return QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s AND (ART_TYPE & %d)<>0", {Code, kinds});
}

}  // namespace

std::vector<std::string> CheckModelDescription(const std::vector<std::string>& Lines) {
  std::vector<std::string> errors, tabs, items, opers;
  bool first = true;
  for (size_t n = 0; n < Lines.size(); ++n) {
    if (Trim(Lines[n]).empty()) continue;
    const TDescRecord r = ReadRecord(Lines[n]);
    size_t before = errors.size();
    auto fail = [&](const std::string& Message) {
      errors.push_back("Ligne " + std::to_string(n + 1) + " : " + Message);
    };
    auto clean = [&] { return errors.size() == before; };
    if (first && r.Kind != "MDC") fail("Première ligne non MDC");
    first = false;
    const std::vector<std::string>& keys = DescriptionKeys(r.Kind);
    if (!keys.empty()) {
      for (const auto& [key, value] : r.Items)
        if (!Among(keys, key)) fail("Clé " + key + " inconnue");
      for (const std::string& bare : r.Bare) fail("Élément sans « = » : " + bare);
    }
    const std::string kind = r.Kind;
    if (kind == "MDC") {
      if (!r.Has("CODE")) fail("CODE manquant");
      if (clean() && QueryInt64("SELECT MDC_ID FROM TBLmodchif WHERE MDC_CODE=%s", {r.Value("CODE")}) != 0)
        fail("Le modèle de chiffrage " + r.Value("CODE") + " existe déjà");
    } else if (kind == "MDG") {
      if (!r.Has("CODE")) fail("Code de l'onglet (CODE) manquant");
      if (clean()) tabs.push_back(r.Value("CODE"));
    } else if (kind == "RSG") {
      if (!r.Has("CODE")) fail("Code du renseignement/chapitre (CODE) manquant");
      if (!r.Has("MDGCODE")) fail("Onglet (MDGCODE) manquant");
      else if (!Among(tabs, r.Value("MDGCODE"))) fail("Onglet (MDGCODE) " + r.Value("MDGCODE") + " non existant");
      if (clean()) items.push_back(r.Value("MDGCODE") + "|" + r.Value("CODE"));
    } else if (kind == "RUB") {
      if (!r.Has("CODE")) fail("Le code de la rubrique (CODE) manquant");
      if (!r.Has("MDGCODE")) fail("Onglet (MDGCODE) manquant");
      if (!r.Has("RSGCODE")) fail("Code du renseignement/chapitre (RSGCODE) manquant");
      if (r.Has("MDGCODE") && r.Has("RSGCODE") && !Among(items, r.Value("MDGCODE") + "|" + r.Value("RSGCODE")))
        fail("Le couple onglet " + r.Value("MDGCODE") + " et renseignement/chapitre " + r.Value("RSGCODE") +
             " non trouvé");
      if (!r.Has("TYP2")) fail("Type de rubrique (TYP2) manquant");
      if (r.Has("ENTDESI1") &&
          QueryInt64("SELECT ENT_ID FROM TBLenumtype WHERE ENT_DESI1=%s", {r.Value("ENTDESI1")}) == 0)
        fail("Enuméré (ENTDESI1) non existant");
    } else if (kind == "MDO") {
      int64_t oper = 0;
      if (!r.Has("OPER")) fail("N°opération (OPER) manquant");
      else if (!TryStrToInt64(Trim(r.Value("OPER")), oper) || oper == -1) fail("N° opération (OPER) non valide");
      if (!r.Has("TYPOP")) fail("Type opération (TYPOP) manquant");
      else if (!Among({"I", "E", "F"}, r.Value("TYPOP")))
        fail("Type opération (TYPOP) " + r.Value("TYPOP") + " non valide");
      if (!r.Has("PSTCODE")) fail("Poste (PSTCODE) manquant");
      else if (QueryInt64("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s", {r.Value("PSTCODE")}) == 0)
        fail("Poste (PSTCODE) " + r.Value("PSTCODE") + " non trouvée");
      if (clean()) opers.push_back(std::to_string(oper));
    } else if (kind == "MTP") {
      int64_t oper = 0;
      if (!r.Has("MDOOPER")) fail("N° opération (MDOOPER) manquant");
      else if (!TryStrToInt64(Trim(r.Value("MDOOPER")), oper) || !Among(opers, std::to_string(oper)))
        fail("N° opération (MDOOPER) non valide");
      if (!r.Has("TYPOP")) fail("Type opération (TYPOP) manquant");
      else if (!IsCode(ENUtypeopgam(), r.Value("TYPOP")))
        fail("Type opération (TYPOP) " + r.Value("TYPOP") + " non valide");
      if (!r.Has("PSTCODE")) fail("Poste (PSTCODE) manquant");
      else if (QueryInt64("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s", {r.Value("PSTCODE")}) == 0)
        fail("Poste (PSTCODE) " + r.Value("PSTCODE") + " non trouvé");
    } else if (kind == "MDA") {
      if (!r.Has("ARTCODE") && !r.Has("FRMCART")) fail("Article (ARTCODE) manquant");
      if (r.Has("ARTCODE") && MadeOrBoughtArticle(r.Value("ARTCODE")) == 0)
        fail("Article (ARTCODE) " + r.Value("ARTCODE") + " non trouvé");
    }
  }
  return errors;
}

namespace {

// A new row of the record's table; keys set their columns by name, a key
// the table has no column for stops the import.
class TNewRow {
 public:
  TNewRow(const char* Table, const std::string& Prefix) : FQuery(nullptr), FPrefix(Prefix) {
    FQuery.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=0", {SqlIdent(Table), SqlIdent(Prefix + "_ID")},
                               SessionEngine));
    FQuery.Insert();
    Set("SOC_ID", "1");
    Set("SIT_ID", "1");
  }
  void Set(const std::string& Column, const std::string& Value) {
    FQuery.Field(FPrefix + "_" + Column)->SetAsString(Value);
  }
  void Set(const std::string& Column, int64_t Value) { Set(Column, std::to_string(Value)); }
  int64_t Post() {
    FQuery.Post();
    return StrToInt64Def(Trim(FQuery.Field(FPrefix + "_ID")->GetAsString()), 0);
  }

 private:
  TKwCustomQuery FQuery;
  std::string FPrefix;
};

const std::map<std::string, const char*> kTables = {
    {"MDC", "TBLmodchif"}, {"MDG", "TBLmodongl"}, {"RSG", "TBLrenseig"}, {"RUB", "TBLrubriques"},
    {"MDV", "TBLmdcvar"},  {"MDO", "TBLmdcoper"}, {"MTP", "TBLmdcoptps"}, {"MDA", "TBLmdcart"}};

// The value of Code in Enumeration; a code it does not know stops the import.
std::string EnumValue(TKwRtEnuItem* Enumeration, const std::string& Code) {
  return std::to_string(Enumeration->GetIntVal(Trim(Code)));
}

int64_t ModelItem(int64_t Model, const std::string& Tab, const std::string& Item) {
  return QueryInt64("SELECT RSG_ID FROM TBLrenseig JOIN TBLmodongl ON MDG_ID=RSG_MDG_ID WHERE MDG_MDC_ID=%d AND "
                    "MDG_CODE=%s AND RSG_CODE=%s",
                    {Model, Tab, Item});
}

// Creates the record; returns the new model for an MDC record, else Model.
int64_t CreateRecord(const TDescRecord& R, int64_t Model) {
  const auto table = kTables.find(R.Kind);
  if (table == kTables.end()) return Model;
  const std::string& kind = R.Kind;
  TNewRow row(table->second, kind);
  for (const auto& [key, raw] : R.Items) {
    std::string value = raw;
    if (key == "MDGCODE") {
      if (kind == "RSG")
        row.Set("MDG_ID", QueryInt64("SELECT MDG_ID FROM TBLmodongl WHERE MDG_MDC_ID=%d AND MDG_CODE=%s", {Model, value}));
    } else if (key == "RSGCODE") {
      row.Set("RSG_ID", ModelItem(Model, R.Value("MDGCODE"), value));
    } else if (key == "ARTCODE") {
      row.Set("ART_ID", MadeOrBoughtArticle(value));
    } else if (key == "ARTCODEST") {
      row.Set("ART_IDST", QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {value}));
    } else if (key == "PSTCODE") {
      row.Set("PST_ID", QueryInt64("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s", {value}));
    } else if (key == "POPCODE") {
      row.Set("POP_ID", QueryInt64("SELECT POP_ID FROM TBLpoleprod WHERE POP_CODE=%s", {value}));
    } else if (key == "ENTDESI1") {
      row.Set("ENT_ID", QueryInt64("SELECT ENT_ID FROM TBLenumtype WHERE ENT_DESI1=%s", {value}));
    } else if (key == "MDCCODECHF") {
      row.Set("MDC_IDCHF", QueryInt64("SELECT MDC_ID FROM TBLmodchif WHERE MDC_CODE=%s", {value}));
    } else if (key == "MDOOPER") {
      row.Set("MDO_ID", QueryInt64("SELECT MDO_ID FROM TBLmdcoper WHERE MDO_MDC_ID=%d AND MDO_OPER=%d",
                                   {Model, StrToInt64Def(Trim(value), 0)}));
    } else if (key == "ETAT") {
      row.Set(key, EnumValue(ENUetattetnom(), value));
    } else if (key == "TYP2") {
      row.Set(key, EnumValue(ENUcrittyp(), value));
    } else if (key == "TCAL") {
      row.Set(key, EnumValue(ENUmdvtcal(), value));
    } else if (key == "TYPOP") {
      row.Set(key, EnumValue(kind == "MTP" ? ENUtypeopgam() : ENUtypliggam(), value));
    } else if (key == "TYPLIG") {
      row.Set(key, EnumValue(ENUmdotypl(), value));
    } else if (key == "METVAL") {
      row.Set(key, EnumValue(ENUmetval(), value));
    } else {
      row.Set(key, value);
    }
  }
  if (kind != "MDC" && kind != "RSG" && kind != "MTP") row.Set("MDC_ID", Model);
  const int64_t id = row.Post();
  return kind == "MDC" ? id : Model;
}

void ReadLines(const std::string& File, std::vector<std::string>& Lines) {
  std::ifstream in(File, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    Lines.push_back(line);
  }
}

std::string Joined(const std::vector<std::string>& Lines) {
  std::string out;
  for (const std::string& l : Lines) out += (out.empty() ? "" : "\n") + l;
  return out;
}

}  // namespace

void TranslateDescriptionFormulas(int64_t ModelId) {
  TStringList names;
  DescriptionNames(names, ModelId);
  struct TFormulas {
    TSqlFragment Ids;
    const char* Table;
    const char* Prefix;
    std::vector<const char*> Columns;
  };
  const TFormulas kFormulas[] = {
      {"SELECT MDC_ID FROM TBLmodchif WHERE MDC_ID=%d", "TBLmodchif", "MDC",
       {"MDC_FRMART", "MDC_FRMARTLIB", "MDC_FMLAPCALC"}},
      {"SELECT RUB_ID FROM TBLrubriques LEFT JOIN TBLrenseig ON RSG_ID=RUB_RSG_ID LEFT JOIN TBLmodongl ON "
       "MDG_ID=RSG_MDG_ID WHERE MDG_MDC_ID=%d",
       "TBLrubriques", "RUB", {"RUB_MEMO", "RUB_FMLMAJV"}},
      {"SELECT MDV_ID FROM TBLmdcvar WHERE MDV_MDC_ID=%d", "TBLmdcvar", "MDV", {"MDV_FRMVAR"}},
      {"SELECT MTP_ID FROM TBLmdcoptps LEFT JOIN TBLmdcoper ON MDO_ID=MTP_MDO_ID WHERE MDO_MDC_ID=%d", "TBLmdcoptps",
       "MTP", {"MTP_FRMTPS"}},
      {"SELECT MDA_ID FROM TBLmdcart WHERE MDA_MDC_ID=%d", "TBLmdcart", "MDA",
       {"MDA_FRMCART", "MDA_FRMMEMO", "MDA_FRMQTE"}},
  };
  for (const TFormulas& f : kFormulas) {
    auto ids = QueryExec(f.Ids, {ModelId});
    for (int r = 0; r < ids->RowCount; ++r) {
      TKwCustomQuery q(nullptr);
      q.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=%d",
                            {SqlIdent(f.Table), SqlIdent(std::string(f.Prefix) + "_ID"),
                             StrToInt64Def(Trim(ids->GetValues(0, r)), 0)},
                            SessionEngine));
      if (q.GetReccount() == 0) continue;
      q.Go(1);
      bool editing = false;
      for (const char* column : f.Columns) {
        const std::string text = Text(q, column);
        if (text.empty()) continue;
        const std::string refs = FormulaNamesToRefs(text, names);
        if (refs == text) continue;
        if (!editing) editing = q.Edit();
        q.Field(column)->SetAsString(refs);
      }
      if (editing) q.Post();
    }
  }
}

int64_t ImportModelDescription(const std::string& File) {
  std::vector<std::string> lines;
  ReadLines(File, lines);
  std::vector<std::string> errors = CheckModelDescription(lines);
  if (lines.empty()) errors.push_back("Fichier introuvable ou vide " + File);
  if (!errors.empty()) {
    if (CostingUi().ShowText) CostingUi().ShowText("Erreur", Joined(errors));
    return 0;
  }
  int64_t model = 0;
  try {
    TKwTransaction transaction(*FDesignSession);
    for (const std::string& line : lines)
      if (!Trim(line).empty()) model = CreateRecord(ReadRecord(line), model);
    TranslateDescriptionFormulas(model);
    RenumberRows("TBLmdcvar", "MDV_RANG", SqlFormat("MDV_MDC_ID=%d", {model}, SessionEngine));
    auto tabs = QueryExec("SELECT MDG_ID FROM TBLmodongl WHERE MDG_MDC_ID=%d", {model});
    for (int t = 0; t < tabs->RowCount; ++t) {
      const int64_t tab = StrToInt64Def(tabs->GetValues(0, t), 0);
      RenumberRows("TBLrenseig", "RSG_RANG", SqlFormat("RSG_MDG_ID=%d", {tab}, SessionEngine));
      auto items = QueryExec("SELECT RSG_ID FROM TBLrenseig WHERE RSG_MDG_ID=%d", {tab});
      for (int i = 0; i < items->RowCount; ++i)
        RenumberRows("TBLrubriques", "RUB_RANG",
                     SqlFormat("RUB_RSG_ID=%d", {StrToInt64Def(items->GetValues(0, i), 0)}, SessionEngine));
    }
    transaction.Commit();
  } catch (const EAbort&) {
    return 0;
  } catch (const std::exception& e) {
    MsgError(e.what());
    return 0;
  }
  return model;
}
