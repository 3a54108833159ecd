// The costing exchange file's reader.
#include "MVProd/costing/MvCostImport.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "MVProd/costing/MvCostExport.h"
#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUpstregr();

namespace {

// A line refused with its message.
struct ERejected {
  std::string Message;
};

std::string FieldAt(const std::vector<std::string>& F, size_t N) { return N < F.size() ? F[N] : std::string(); }

// The identifier of the first row of Sql, 0 when none.
int64_t FoundId(const TSqlText& Sql) {
  auto q = QueryExec(Sql);
  return q->RowCount == 0 ? 0 : StrToInt64Def(Trim(q->GetValues(0, 0)), 0);
}
int64_t ByCode(TSqlFragment Sql, const std::string& Code) {
  return Code.empty() ? 0 : FoundId(SqlFormat(Sql, {Code}, SessionEngine));
}

// A whole number of the file, or the line is refused.
int64_t WholeNumber(const std::string& Text, const char* What) {
  int64_t n = 0;
  if (!TryStrToInt64(Trim(Text), n)) throw ERejected{std::string(What) + " non numérique : " + Text};
  return n;
}

// The row Id of Table (prefix Prefix) opened for editing, or a new row
// when Id is 0; Post writes it.
class TRow {
 public:
  TRow(const char* Table, const char* Prefix, int64_t Id) : FQuery(nullptr), FPrefix(Prefix) {
    FQuery.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=%d",
                               {SqlIdent(Table), SqlIdent(FPrefix + "_ID"), Id}, SessionEngine));
    if (Id != 0 && FQuery.GetReccount() > 0) {
      FQuery.Go(1);
      FQuery.Edit();
      FNew = false;
    } else {
      FQuery.Insert();
      Set("SOC_ID", "1");
      Set("SIT_ID", "1");
    }
  }
  bool New() const { return FNew; }
  void Set(const std::string& Column, const std::string& Value) {
    if (TKwField* f = FQuery.Field((FPrefix + "_" + Column).c_str())) f->SetAsString(Value);
  }
  void Set(const std::string& Column, int64_t Value) { Set(Column, std::to_string(Value)); }
  int64_t Post() {
    FQuery.Post();
    return StrToInt64Def(FQuery.Field((FPrefix + "_ID").c_str())->GetAsString(), 0);
  }

 private:
  TKwCustomQuery FQuery;
  std::string FPrefix;
  bool FNew = true;
};

class TImport {
 public:
  explicit TImport(int64_t Target) : FTarget(Target) {}
  void Apply(const std::vector<std::string>& F);

 private:
  int64_t Model(const std::vector<std::string>& F) {
    const int64_t m = FTarget ? FTarget : ByCode("SELECT MDC_ID FROM TBLmodchif WHERE MDC_CODE=%s", FieldAt(F, 1));
    if (m == 0) throw ERejected{"Modèle de chiffrage inconnu " + FieldAt(F, 1) + " "};
    return m;
  }
  int64_t FTarget;
};

void NeedFields(const std::vector<std::string>& F, size_t Count) {
  if (F.size() < Count) throw ERejected{"Ligne incomplète : " + std::to_string(F.size() - 1) + " champs"};
}

void TImport::Apply(const std::vector<std::string>& F) {
  const std::string& kind = F[0];
  if (kind == "POP") {
    NeedFields(F, 3);
    TRow row("TBLpoleprod", "POP", ByCode("SELECT POP_ID FROM TBLpoleprod WHERE POP_CODE=%s", F[1]));
    if (row.New()) row.Set("CODE", F[1]);
    row.Set("DESI1", F[2]);
    row.Post();
  } else if (kind == "RUB") {
    NeedFields(F, 8);
    int64_t type = 0;
    if (!F[7].empty()) {
      type = FoundId(SqlFormat("SELECT ENT_ID FROM TBLenumtype WHERE ENT_DESI1=%s AND ENT_CLASSE=%s", {F[7], "Z"},
                             SessionEngine));
      if (type == 0) throw ERejected{"Type d'énuméré inconnu " + F[7] + " sur rubrique " + F[1]};
    }
    TRow row("TBLrubriques", "RUB", ByCode("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE=%s", F[1]));
    if (row.New()) row.Set("CODE", F[1]);
    row.Set("DESI1", F[2]);
    row.Set("TYPE", F[3]);
    row.Set("ENT_ID", type);
    row.Set("CAPTION", F[4]);
    row.Set("VALIDREG", F[5]);
    row.Set("VALIDMSG", F[6]);
    if (F.size() > 10) row.Set("MEMO", MemoCodesToIds(FTarget, F[10]));
    row.Post();
  } else if (kind == "RSG") {
    NeedFields(F, 8);
    TRow row("TBLrenseig", "RSG", ByCode("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE=%s", F[1]));
    if (row.New()) row.Set("CODE", F[1]);
    row.Set("DESI1", F[2]);
    row.Set("ISMDC", F[3]);
    row.Set("ISPST", F[4]);
    if (!F[5].empty()) row.Set("POP_ID", ByCode("SELECT POP_ID FROM TBLpoleprod WHERE POP_CODE=%s", F[5]));
    const int64_t item = row.Post();
    const int64_t rub = ByCode("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE=%s", F[7]);
    if (rub != 0) {
      TRow link("TBLrenseigrub", "RRB",
                FoundId(SqlFormat("SELECT RRB_ID FROM TBLrenseigrub WHERE RRB_RSG_ID=%d AND RRB_RUB_ID=%d", {item, rub},
                                SessionEngine)));
      link.Set("RSG_ID", item);
      link.Set("RUB_ID", rub);
      if (!F[6].empty()) link.Set("RANG", WholeNumber(F[6], "Rang"));
      link.Post();
    }
  } else if (kind == "MDC") {
    NeedFields(F, 5);
    const int64_t id = FTarget ? FTarget : ByCode("SELECT MDC_ID FROM TBLmodchif WHERE MDC_CODE=%s", F[1]);
    TRow row("TBLmodchif", "MDC", id);
    if (row.New()) row.Set("CODE", F[1]);
    row.Set("DESI1", F[2]);
    row.Set("ETAT", F[3]);
    // The article by its code when the line carries it, else the raw identifier.
    const int64_t art = ByCode("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", FieldAt(F, 7));
    row.Set("ART_ID", art != 0 ? std::to_string(art) : F[4]);
    if (F.size() > 5) row.Set("FRMART", MemoCodesToIds(FTarget, F[5]));
    if (F.size() > 6) row.Set("FRMARTLIB", MemoCodesToIds(FTarget, F[6]));
    row.Post();
  } else if (kind == "MDR") {
    NeedFields(F, 5);
    const int64_t model = Model(F);
    const int64_t item = ByCode("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE=%s", F[4]);
    if (item == 0)
      throw ERejected{"Renseignement " + F[4] + " inconnu pour le modèle de chiffrage inconnu " + F[1] + " "};
    TRow row("TBLmodrens", "MDR",
             FoundId(SqlFormat("SELECT MDR_ID FROM TBLmodrens WHERE MDR_MDC_ID=%d AND MDR_RSG_ID=%d", {model, item},
                             SessionEngine)));
    row.Set("MDC_ID", model);
    row.Set("RSG_ID", item);
    row.Set("RANG", WholeNumber(F[2], "Rang"));
    row.Set("ISMULT", F[3]);
    row.Post();
  } else if (kind == "MDV") {
    NeedFields(F, 12);
    const int64_t model = Model(F);
    TRow row("TBLmdcvar", "MDV",
             FoundId(SqlFormat("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_MDC_ID=%d AND MDV_DESI1=%s", {model, F[2]},
                             SessionEngine)));
    row.Set("MDC_ID", model);
    row.Set("DESI1", F[2]);
    row.Set("RANG", WholeNumber(F[3], "Rang"));
    row.Set("RSG_ID", ByCode("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE=%s", F[4]));
    row.Set("TCAL", F[5]);
    row.Set("POP_ID", ByCode("SELECT POP_ID FROM TBLpoleprod WHERE POP_CODE=%s", F[6]));
    row.Set("VISIBLE", F[7]);
    row.Set("FRMVAR", MemoCodesToIds(model, F[11]));
    row.Post();
  } else if (kind == "MDO") {
    NeedFields(F, 10);
    const int64_t model = Model(F);
    const int64_t oper = WholeNumber(F[2], "Opération"), rank = WholeNumber(F[3], "Rang");
    TRow row("TBLmdcoper", "MDO",
             FoundId(SqlFormat("SELECT MDO_ID FROM TBLmdcoper WHERE MDO_MDC_ID=%d AND MDO_OPER=%d AND MDO_RANG=%d",
                             {model, oper, rank}, SessionEngine)));
    row.Set("MDC_ID", model);
    row.Set("OPER", oper);
    row.Set("RANG", rank);
    row.Set("DESI1", F[4]);
    row.Set("TYPLIG", F[5]);
    row.Set("TYPOP", F[6]);
    row.Set("PST_ID", ByCode("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s", F[7]));
    row.Set("RSG_ID", ByCode("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE=%s", F[8]));
    row.Set("ART_IDST", ByCode("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", F[9]));
    row.Post();
  } else if (kind == "MTP") {
    NeedFields(F, 9);
    const int64_t model = Model(F);
    const int64_t oper = WholeNumber(F[2], "Opération"), rank = WholeNumber(F[3], "Rang"), line = WholeNumber(F[4], "Rang");
    const int64_t mdo =
        FoundId(SqlFormat("SELECT MDO_ID FROM TBLmdcoper WHERE MDO_MDC_ID=%d AND MDO_OPER=%d AND MDO_RANG=%d",
                        {model, oper, rank}, SessionEngine));
    if (mdo == 0)
      throw ERejected{"Opération " + F[2] + " rang " + F[3] + " sur le modèle de chiffrage inconnu " + F[1] + " "};
    TRow row("TBLmdcoptps", "MTP",
             FoundId(SqlFormat("SELECT MTP_ID FROM TBLmdcoptps WHERE MTP_MDO_ID=%d AND MTP_RANG=%d", {mdo, line},
                             SessionEngine)));
    row.Set("MDO_ID", mdo);
    row.Set("RANG", line);
    row.Set("DESI1", F[5]);
    row.Set("TYPOP", F[6]);
    row.Set("PST_ID", ByCode("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s", F[7]));
    row.Set("FRMTPS", MemoCodesToIds(model, F[8]));
    row.Post();
  } else if (kind == "MDA") {
    NeedFields(F, 12);
    const int64_t model = Model(F);
    const int64_t art = ByCode("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", F[2]);
    if (art == 0) throw ERejected{"Article " + F[2] + " inconnu pour le modèle de chiffrage inconnu " + F[1] + " "};
    TRow row("TBLmdcart", "MDA",
             FoundId(SqlFormat("SELECT MDA_ID FROM TBLmdcart WHERE MDA_MDC_ID=%d AND MDA_ART_ID=%d", {model, art},
                             SessionEngine)));
    row.Set("MDC_ID", model);
    row.Set("ART_ID", art);
    row.Set("TYPLIG", F[3]);
    row.Set("RSG_ID", ByCode("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE=%s", F[4]));
    row.Set("NOTLIV", F[5]);
    row.Set("FACTURABLE", F[6]);
    row.Set("IMPRIM", F[7]);
    row.Set("FRMQTE", MemoCodesToIds(model, F[11]));
    if (F.size() > 12) row.Set("FRMCART", MemoCodesToIds(model, F[12]));
    row.Post();
  } else if (kind == "ENT") {
    NeedFields(F, 4);
    int64_t ent = ByCode("SELECT ENT_ID FROM TBLenumtype WHERE ENT_DESI1=%s", F[1]);
    if (ent == 0) {
      TRow head("TBLenumtype", "ENT", 0);
      head.Set("DESI1", F[1]);
      head.Set("CLASSE", "Z");
      ent = head.Post();
    }
    if (F[3].empty()) return;
    TRow value("TBLenumeres", "ENU",
               FoundId(SqlFormat("SELECT ENU_ID FROM TBLenumeres WHERE ENU_ENT_ID=%d AND ENU_DESI1=%s", {ent, F[3]},
                                 SessionEngine)));
    value.Set("ENT_ID", ent);
    value.Set("DESI1", F[3]);
    value.Set("RANG", WholeNumber(F[2], "Rang"));
    value.Post();
  } else if (kind == "RTT") {
    NeedFields(F, 8);
    const int64_t rub1 = ByCode("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE=%s", F[3]);
    if (rub1 == 0) throw ERejected{"Rubrique inconnue " + F[3] + " sur tableau " + F[1]};
    const int64_t rub2 = ByCode("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE=%s", F[4]);
    if (!F[4].empty() && rub2 == 0) throw ERejected{"Rubrique inconnue " + F[4] + " sur tableau " + F[1]};
    TRow table("TBLrubtabtet", "RTT",
               FoundId(SqlFormat("SELECT RTT_ID FROM TBLrubtabtet WHERE RTT_RUB_ID1=%d AND RTT_RUB_ID2=%d AND "
                                 "RTT_DESI1=%s",
                                 {rub1, rub2, F[1]}, SessionEngine)));
    table.Set("RUB_ID1", rub1);
    table.Set("RUB_ID2", rub2);
    table.Set("DESI1", F[1]);
    table.Set("RESNOM", F[2]);
    const int64_t rtt = table.Post();
    const int64_t enu1 = ByCode("SELECT ENU_ID FROM TBLenumeres WHERE ENU_DESI1=%s", F[5]);
    if (enu1 == 0) throw ERejected{"Enum inconnu " + F[5] + " sur tableau " + F[1]};
    const int64_t enu2 = ByCode("SELECT ENU_ID FROM TBLenumeres WHERE ENU_DESI1=%s", F[6]);
    if (!F[6].empty() && enu2 == 0) throw ERejected{"Enum inconnu " + F[6] + " sur tableau " + F[1]};
    TRow line("TBLrubtablig", "RTL",
              FoundId(SqlFormat("SELECT RTL_ID FROM TBLrubtablig WHERE RTL_RTT_ID=%d AND RTL_ENU_ID1=%d AND "
                                "RTL_ENU_ID2=%d",
                                {rtt, enu1, enu2}, SessionEngine)));
    line.Set("RTT_ID", rtt);
    line.Set("ENU_ID1", enu1);
    line.Set("ENU_ID2", enu2);
    line.Set("VALEUR", F[7]);
    line.Post();
  } else if (kind == "FTH") {
    NeedFields(F, 6);
    int64_t family = ByCode("SELECT FTH_ID FROM TBLfamtaux WHERE FTH_CODE=%s", F[1]);
    if (family == 0) {
      TRow row("TBLfamtaux", "FTH", 0);
      row.Set("CODE", F[1]);
      row.Set("DESI", F[2]);
      family = row.Post();
    }
    if (F[3].empty()) return;
    // The start date is stored as YYYYMMDD, which the writer carries as it
    // stands; the data layer takes it as DD/MM/YYYY.
    std::string stored = F[3], shown = F[3];
    if (F[3].size() == 8) shown = F[3].substr(6, 2) + "/" + F[3].substr(4, 2) + "/" + F[3].substr(0, 4);
    else if (F[3].size() == 10 && F[3][2] == '/') stored = F[3].substr(6, 4) + F[3].substr(3, 2) + F[3].substr(0, 2);
    int64_t found = 0;
    auto rates = QueryExec("SELECT THO_ID, THO_DATDEB FROM TBLtauxhor WHERE THO_FTH_ID=%d", {family});
    for (int r = 0; r < rates->RowCount && found == 0; ++r)
      if (Trim(rates->GetValues(1, r)) == stored) found = StrToInt64Def(rates->GetValues(0, r), 0);
    TRow rate("TBLtauxhor", "THO", found);
    rate.Set("FTH_ID", family);
    rate.Set("DATDEB", shown);
    rate.Set("TXREGL", F[4]);
    rate.Set("TXPROD", F[5]);
    rate.Post();
  } else if (kind == "PST") {
    NeedFields(F, 10);
    if (!F[9].empty() && ByCode("SELECT HGR_ID FROM TBLhorgroup WHERE HGR_CODE=%s", F[9]) == 0) {
      TRow group("TBLhorgroup", "HGR", 0);
      group.Set("CODE", F[9]);
      group.Set("DESI", "Import chiffrage : à compléter");
      group.Post();
    }
    TRow row("TBLposte", "PST", ByCode("SELECT PST_ID FROM TBLposte WHERE PST_CODE=%s", F[1]));
    if (row.New()) row.Set("CODE", F[1]);
    row.Set("DESI", F[2]);
    row.Set("TYPRES", F[3]);
    row.Set("NOMBRE", F[4]);
    row.Set("PSTREGR", ENUpstregr()->GetIntVal("COL"));
    row.Set("POP_ID", ByCode("SELECT POP_ID FROM TBLpoleprod WHERE POP_CODE=%s", F[7]));
    row.Set("FTH_ID", ByCode("SELECT FTH_ID FROM TBLfamtaux WHERE FTH_CODE=%s", F[8]));
    row.Set("HGR_ID", ByCode("SELECT HGR_ID FROM TBLhorgroup WHERE HGR_CODE=%s", F[9]));
    row.Post();
  } else if (kind == "RSD") {
    throw ERejected{"Ligne RSD non importée"};
  }
}

}  // namespace

std::string MemoCodesToIds(int64_t Model, const std::string& Text) {
  return RewriteReferences(Text, [Model](const std::string& Reference) {
    std::vector<std::string> parts = SplitAt(Reference, '.');
    std::string inner;
    for (const std::string& part : parts) {
      const size_t eq = part.find('=');
      std::string p = part;
      if (eq != std::string::npos && eq + 1 < part.size()) {
        const std::string key = UpperCase(part.substr(0, eq)), value = part.substr(eq + 1);
        int64_t id = -1;
        if (key == "RSG" || key == "RSG_P") id = ByCode("SELECT RSG_ID FROM TBLrenseig WHERE RSG_CODE=%s", value);
        else if (key == "RUB") id = ByCode("SELECT RUB_ID FROM TBLrubriques WHERE RUB_CODE=%s", value);
        else if (key == "MDV")
          id = FoundId(SqlFormat("SELECT MDV_ID FROM TBLmdcvar WHERE MDV_MDC_ID=%d AND MDV_DESI1=%s", {Model, value},
                               SessionEngine));
        if (id == 0) continue;
        if (id > 0) p = part.substr(0, eq + 1) + std::to_string(id);
      }
      for (char& c : p)
        if (c == '=') c = '|';
      inner += (inner.empty() ? "" : ".") + p;
    }
    return inner;
  });
}

std::string ImportLogName(const std::string& File, const std::string& Extension) {
  const size_t slash = File.find_last_of('/');
  const size_t dot = File.find_last_of('.');
  const bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExt ? File.substr(0, dot) : File) + Extension;
}

namespace {
// The window of the last import stays open until the next one.
std::unique_ptr<TForm> shown;
}  // namespace

TForm* ImportTraceWindow() { return shown.get(); }

std::vector<std::string> ImportModelObjects(const std::string& File, int64_t ModelId) {
  TKwCursorScope hourglass(crHourGlass);
  std::vector<std::string> trace;
  TForm* window = nullptr;
  shown.reset();
  auto say = [&](const std::string& Line) {
    trace.push_back(Line);
    ShowTraceWindow(window, "Import modèle de chiffrage", Line);
    if (shown.get() != window) {
      (void)shown.release();
      shown.reset(window);
    }
  };
  say("Lecture des lignes");
  say("*** Tests et vérifications ***");
  std::ifstream in(File, std::ios::binary);
  if (!in) {
    say("Fichier introuvable " + File);
    return trace;
  }
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  in.close();
  const std::string ok = ImportLogName(File, ".OK"), ko = ImportLogName(File, ".KO");
  TImport import(ModelId);
  const std::string kinds = "ENT_POP_RUB_RSG_RTT_PST_MDV_MTP_MDA_MDC_MDO_FTH_RSD_MDR";
  for (size_t n = 0; n < lines.size(); ++n) {
    if (Trim(lines[n]).empty()) continue;
    std::vector<std::string> fields;
    for (const std::string& f : SplitAt(lines[n], '~')) fields.push_back(Trim(Win1252ToUtf8(UnescapeExchangeField(f))));
    const std::string prefix = "Lig " + std::to_string(n + 1) + " : ";
    if (fields[0].size() != 3 || kinds.find(fields[0]) == std::string::npos) {
      say(prefix + "Type de ligne inconnu " + fields[0]);
      WriteTextLine(ko, "W", lines[n]);
      continue;
    }
    try {
      TKwTransaction transaction(*FDesignSession);
      import.Apply(fields);
      transaction.Commit();
      WriteTextLine(ok, "W", lines[n]);
    } catch (const ERejected& e) {
      say(prefix + e.Message);
      WriteTextLine(ko, "W", lines[n]);
    } catch (const std::exception& e) {
      say(prefix + e.what());
      WriteTextLine(ko, "W", lines[n]);
    }
  }
  // The closing line carries the number one past the last line.
  say(lines.empty() ? std::string("Importation terminée")
                    : "Lig " + std::to_string(lines.size() + 1) + " : Importation terminée");
  return trace;
}

void DeleteModelDescendants(const std::string& Prefix, int64_t Id) {
  struct TLevel {
    const char* Prefix;
    const char* Table;
    TSqlFragment Join;  // reaches this level from the one below
  };
  static const TLevel kChain[] = {{"RUB", "TBLrubriques", ""},
                                  {"RSG", "TBLrenseig", "LEFT JOIN TBLrenseig ON RSG_ID=RUB_RSG_ID "},
                                  {"MDG", "TBLmodongl", "LEFT JOIN TBLmodongl ON MDG_ID=RSG_MDG_ID "},
                                  {"MDC", "TBLmodchif", "LEFT JOIN TBLmodchif ON MDC_ID=MDG_MDC_ID "}};
  if (!PAR_B["CHIFF_V22"] || Id == 0) return;
  int top = -1;
  for (int i = 0; i < 4; ++i)
    if (UpperCase(Prefix) == kChain[i].Prefix) top = i;
  if (top < 0) return;
  TKwTransaction transaction(*FDesignSession);
  for (int level = 0; level < top; ++level) {
    TSqlText joins;
    for (int i = level + 1; i <= top; ++i) joins += TSqlText(kChain[i].Join);
    const std::string idColumn = std::string(kChain[level].Prefix) + "_ID";
    auto rows = QueryExec(SqlFormat("SELECT %s FROM %s %s WHERE %s=%d",
                                    {SqlIdent(idColumn), SqlIdent(kChain[level].Table), joins,
                                     SqlIdent(std::string(kChain[top].Prefix) + "_ID"), Id},
                                    SessionEngine));
    std::vector<TSqlText> ids;
    for (int r = 0; r < rows->RowCount; ++r) ids.push_back(SqlNumber(StrToInt64Def(rows->GetValues(0, r), 0)));
    if (ids.empty()) continue;
    QueryExec(SqlFormat("DELETE FROM %s WHERE %s IN (%s)",
                        {SqlIdent(kChain[level].Table), SqlIdent(idColumn), SqlJoin(ids, ",")}, SessionEngine));
  }
  transaction.Commit();
}
