// Costing table and list imports.
#include "MVProd/exchange/MvImportCosting.h"

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"

namespace {

void Company(TKwCustomQuery& Q, const char* Prefix) {
  Q.Field(std::string(Prefix) + "_SOC_ID")->SetAsInt64(1);
  Q.Field(std::string(Prefix) + "_SIT_ID")->SetAsInt64(1);
}

// The enumeration type and the rubric of Code, created when missing.
struct TRubric {
  int64_t Type = 0, Id = 0;
};
TRubric FindOrCreateRubric(const std::string& Code) {
  TRubric r;
  r.Type = QueryInt64("SELECT ENT_ID FROM TBLenumtype WHERE ENT_DESI1=%s ORDER BY ENT_ID", {Code});
  if (r.Type == 0)
    r.Type = ImportInsertRow("TBLenumtype", "ENT_ID", [&](TKwCustomQuery& Q) {
      Q.Field("ENT_DESI1")->SetAsString(Code);
      Q.Field("ENT_CLASSE")->SetAsString("Z");
      Company(Q, "ENT");
    });
  r.Id = QueryInt64("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE=%s ORDER BY RUB_ID", {Code});
  if (r.Id == 0)
    r.Id = ImportInsertRow("TBLrubriques", "RUB_ID", [&](TKwCustomQuery& Q) {
      Q.Field("RUB_CODE")->SetAsString(Code);
      Q.Field("RUB_DESI1")->SetAsString(Code);
      Q.Field("RUB_CAPTION")->SetAsString(Code);
      Q.Field("RUB_TYPE")->SetAsString("T");
      Q.Field("RUB_ENT_ID")->SetAsInt64(r.Type);
      Company(Q, "RUB");
    });
  return r;
}

bool TypeHasValues(int64_t Type) {
  return QueryInt64("SELECT COUNT(*) FROM TBLenumeres WHERE ENU_ENT_ID=%d", {Type}) > 0;
}
int64_t ValueId(int64_t Type, const std::string& Text) {
  return QueryInt64("SELECT ENU_ID FROM TBLenumeres WHERE ENU_ENT_ID=%d AND ENU_DESI1=%s ORDER BY ENU_ID", {Type, Text});
}
// Written as it stands: the query layer would renumber the rank column
// across the whole table.
void AddValue(int64_t Type, const std::string& Text, int Rank) {
  QueryExec("INSERT INTO TBLenumeres (ENU_ENT_ID, ENU_DESI1, ENU_RANG, ENU_SOC_ID, ENU_SIT_ID) VALUES (%d, %s, %d, 1, 1)",
            {Type, Text, Rank});
}

int64_t FindOrCreateHeader(int64_t Rubric1, int64_t Rubric2, const std::string& Title, bool List) {
  const int64_t found =
      List ? QueryInt64("SELECT RTT_ID FROM TBLrubtabtet WHERE RTT_RUB_ID1=%d AND RTT_DESI1=%s ORDER BY RTT_ID",
                        {Rubric1, Title})
           : QueryInt64(
                 "SELECT RTT_ID FROM TBLrubtabtet WHERE RTT_RUB_ID1=%d AND RTT_RUB_ID2=%d AND RTT_DESI1=%s "
                 "ORDER BY RTT_ID",
                 {Rubric1, Rubric2, Title});
  if (found != 0) return found;
  return ImportInsertRow("TBLrubtabtet", "RTT_ID", [&](TKwCustomQuery& Q) {
    Q.Field("RTT_RUB_ID1")->SetAsInt64(Rubric1);
    Q.Field("RTT_RUB_ID2")->SetAsInt64(Rubric2);
    Q.Field("RTT_DESI1")->SetAsString(Title);
    Company(Q, "RTT");
  });
}

// The cell records, read once; the import's new cells are added to them.
class TCells {
public:
  TCells() {
    TKwCustomQuery rows(nullptr);
    rows.OpenQuery(SqlFormat("SELECT RTL_ID, RTL_RTT_ID, RTL_ENU_ID1, RTL_ENU_ID2 FROM TBLrubtablig", {}, SessionEngine));
    for (int r = 1; r <= rows.GetReccount(); ++r) {
      rows.Go(r);
      FCells.emplace(std::tuple{FieldInt(rows, "RTL_RTT_ID"), FieldInt(rows, "RTL_ENU_ID1"), FieldInt(rows, "RTL_ENU_ID2")},
                     FieldInt(rows, "RTL_ID"));
    }
  }
  // The cell of the key; a list's key leaves its second value aside.
  int64_t Find(int64_t Header, int64_t Value1, int64_t Value2, bool List) const {
    if (!List) {
      auto it = FCells.find({Header, Value1, Value2});
      return it == FCells.end() ? 0 : it->second;
    }
    auto it = FCells.lower_bound({Header, Value1, std::numeric_limits<int64_t>::min()});
    return it != FCells.end() && std::get<0>(it->first) == Header && std::get<1>(it->first) == Value1 ? it->second
                                                                                                        : 0;
  }
  void Store(int64_t Id, int64_t Header, int64_t Value1, int64_t Value2, const std::string& Text) {
    if (Id != 0) {
      QueryExec("UPDATE TBLrubtablig SET RTL_VALEUR=%s, RTL_SOC_ID=1, RTL_SIT_ID=1 WHERE RTL_ID=%d", {Text, Id});
      return;
    }
    Id = ImportInsertRow("TBLrubtablig", "RTL_ID", [&](TKwCustomQuery& Q) {
      Q.Field("RTL_RTT_ID")->SetAsInt64(Header);
      Q.Field("RTL_ENU_ID1")->SetAsInt64(Value1);
      Q.Field("RTL_ENU_ID2")->SetAsInt64(Value2);
      Q.Field("RTL_VALEUR")->SetAsString(Text);
      Company(Q, "RTL");
    });
    FCells.emplace(std::tuple{Header, Value1, Value2}, Id);
  }

private:
  std::map<std::tuple<int64_t, int64_t, int64_t>, int64_t> FCells;
};

// The common start and check pass; the file's lines split, or false when
// nothing is to be written.
bool CheckSheet(TImportRun& Run, std::vector<std::vector<std::string>>& Rows) {
  Run.Write(std::string("Speparateur ") + Run.Separator);
  std::vector<std::string> lines;
  if (!LoadImportFile(Run.Path, lines)) {
    Run.Write(Format("Fichier introuvable %s", {Run.Path}));
    return false;
  }
  Run.Write(Format("Importation fichier %s", {Run.Path}));
  Run.Write("");
  Run.Write(Format("Importation tableau %d ligne(s)", {static_cast<int>(lines.size())}));
  Run.Write(" * Vérification données *");
  bool refused = false;
  if (lines.empty()) {
    Run.Write(" PAS DE LIGNES A IMPORTER");
    refused = true;
  }
  Rows.clear();
  for (size_t p = 0; p < lines.size(); ++p) {
    Rows.push_back(lines[p].empty() ? std::vector<std::string>() : SplitImportFields(lines[p], Run.Separator));
    if (lines[p].empty()) continue;
    Run.Write(Format(" - Vérification Ligne %d - \"%s\"", {static_cast<int>(p), Rows.back().empty() ? "" : Rows.back()[0]}));
  }
  if (!refused) Run.Write(Format("Fin Verification \"%s\"", {"OK"}));
  if (refused) {
    Run.Write("Importation non effectuée , verifier les erreurs");
    return false;
  }
  return true;
}

std::string Cell(const std::vector<std::string>& Row, size_t K) { return K < Row.size() ? Row[K] : std::string(); }

}  // namespace

void ImportCostingTable(TImportRun& Run) {
  std::vector<std::vector<std::string>> rows;
  if (!CheckSheet(Run, rows)) return;
  TKwTransaction transaction(*FDesignSession);
  TCells cells;
  std::string title;
  TRubric row, column;
  std::vector<std::string> headings;
  int64_t header = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string>& f = rows[i];
    // An empty data line gives no cell.
    if (f.empty() && i > 2) continue;
    const int p = static_cast<int>(i);
    const std::string a = Cell(f, 0);
    if (p == 0) {
      Run.Write(Format(" - Import titre tableau %d - \"%s\"", {p, a}));
      title = a;
    } else if (p == 1) {
      Run.Write(Format(" - Import titre Ligne %d - \"%s\"", {p, a}));
      row = FindOrCreateRubric(a);
    } else if (p == 2) {
      Run.Write(Format(" - Import titre colonne %d - \"%s\"", {p, a}));
      column = FindOrCreateRubric(a);
      headings = f;
      if (!TypeHasValues(column.Type))
        for (size_t k = 1; k < f.size(); ++k) {
          Run.Write(Format(" - Import Ligne %d Colonne %d - \"%s\"", {p, static_cast<int>(k), f[k]}));
          AddValue(column.Type, f[k], static_cast<int>(k));
        }
      header = FindOrCreateHeader(row.Id, column.Id, title, false);
    } else {
      Run.Write(Format(" - Import données tableaux Ligne  %d - \"%s\"", {p, a}));
      if (ValueId(row.Type, a) == 0) AddValue(row.Type, a, p - 2);
      if (header == 0) continue;
      const int64_t rowValue = ValueId(row.Type, a);
      for (size_t k = 1; k < f.size(); ++k) {
        if (k >= headings.size()) {
          Run.Write(Format(" - Colonne %d sans titre ignorée", {static_cast<int>(k)}));
          continue;
        }
        Run.Write(Format(" - Import tableau %d - %d Colonne %d - %d : \"%s\"-\"%s\" = \"%s\"",
                         {p, row.Type, static_cast<int>(k), column.Type, a, headings[k], f[k]}));
        const int64_t columnValue = ValueId(column.Type, headings[k]);
        const int64_t id = cells.Find(header, rowValue, columnValue, false);
        Run.Write(Format(id == 0 ? "INSERTION RTL  RttID=%d RtlEnuID1=%d  RtlEnuID2=%d  ENU_DESI1=\"%s\""
                                 : "MAJ  RTL  RttID=%d RtlEnuID1=%d  RtlEnuID2=%d  ENU_DESI1=\"%s\"",
                         {header, rowValue, columnValue, headings[k]}));
        cells.Store(id, header, rowValue, columnValue, f[k]);
      }
    }
  }
  transaction.Commit();
  Run.Write("Importation terminée");
}

void ImportCostingList(TImportRun& Run) {
  std::vector<std::vector<std::string>> rows;
  if (!CheckSheet(Run, rows)) return;
  TKwTransaction transaction(*FDesignSession);
  TCells cells;
  std::string title;
  TRubric rubric;
  std::vector<std::string> headings;
  int64_t header = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    const std::vector<std::string>& f = rows[i];
    const int p = static_cast<int>(i);
    if (f.empty() && p > 1) continue;
    const std::string a = Cell(f, 0);
    if (p == 0) {
      Run.Write(Format(" - Import titre tableau %d - \"%s\"", {p, a}));
      title = a;
    } else if (p == 1) {
      headings = f;
      Run.Write(Format(" - Import titre Ligne %d - \"%s\"", {p, a}));
      rubric = FindOrCreateRubric(a);
      if (!TypeHasValues(rubric.Type))
        for (size_t k = 1; k < f.size(); ++k) {
          Run.Write(Format("ID %d - Import Ligne %d Colonne %d - \"%s\"", {rubric.Type, p, static_cast<int>(k), f[k]}));
          AddValue(rubric.Type, f[k], static_cast<int>(k));
        }
      header = FindOrCreateHeader(rubric.Id, 0, title, true);
    } else if (header != 0) {
      for (size_t k = 0; k < f.size(); ++k) {
        if (k + 1 >= headings.size()) {
          Run.Write(Format(" - Colonne %d sans titre ignorée", {static_cast<int>(k)}));
          continue;
        }
        Run.Write(Format(" - Import liste %d - %d   \"%s\" = \"%s\"", {p, rubric.Type, headings[k + 1], f[k]}));
        const int64_t value = ValueId(rubric.Type, headings[k + 1]);
        cells.Store(cells.Find(header, value, 0, true), header, value, 0, f[k]);
      }
    }
  }
  transaction.Commit();
  Run.Write("Importation terminée");
}
