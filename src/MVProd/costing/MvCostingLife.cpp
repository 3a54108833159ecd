// The life of a costing (MvCostingLife.h).
#include "MVProd/costing/MvCostingLife.h"

#include <cctype>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUtypcde();

using namespace mfg;

namespace {

int64_t State(const char* Code) { return ENUetatcde()->GetIntVal(Code); }
int64_t Scm(const char* Code) { return PAR_I[Code]; }

// A data-session transaction for the time of a scope, when there is one.
struct TWork {
  std::optional<TKwTransaction> T;
  TWork() {
    if (FDesignSession) T.emplace(*FDesignSession);
  }
  void Commit() {
    if (T) T->Commit();
  }
};

// The ids of a ","-separated list, each read as a number; others skipped.
std::vector<int64_t> Ids(const std::string& Text) {
  std::vector<int64_t> out;
  size_t start = 0;
  while (start <= Text.size()) {
    const size_t comma = Text.find(',', start);
    const std::string item = Trim(Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    int64_t id = 0;
    if (TryStrToInt64(item, id) && id > 0) out.push_back(id);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}
TSqlText IdList(const std::vector<int64_t>& Ids) {
  std::vector<TSqlText> parts;
  for (const int64_t id : Ids) parts.push_back(SqlNumber(id));
  return SqlJoin(parts, ",");
}

// The number of a variant code "<base>-<n>"; -1 when the suffix is no number.
int64_t VariantNumber(const std::string& Code, const std::string& Base) {
  if (Code.size() <= Base.size() + 1 || Code.compare(0, Base.size() + 1, Base + "-") != 0) return -1;
  const std::string suffix = Code.substr(Base.size() + 1);
  for (const char c : suffix)
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
  return suffix.size() > 18 ? -1 : std::stoll(suffix);
}

// New copies of rows of one table: each row of Source (on the table's
// "SELECT *") inserted into Target with Set applied; the new ids by old id.
std::map<int64_t, int64_t> CopyRows(const TSqlText& Source, const std::string& Table, const std::string& Key,
                                    const std::function<void(TKwCustomQuery&)>& Set) {
  std::map<int64_t, int64_t> ids;
  TKwCustomQuery src(nullptr), dst(nullptr);
  src.OpenQuery(Source);
  dst.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=0", {SqlIdent(Table), SqlIdent(Key)}, SessionEngine));
  const int count = src.GetReccount();
  for (int row = 1; row <= count; ++row) {
    src.Go(row);
    src.CopyRecord(&dst, true, false, false);
    Set(dst);
    dst.Post();
    ids[IntOf(src, Key)] = IntOf(dst, Key);
  }
  return ids;
}

// The links of the copied lines (and their values) moved onto the copies:
// a link to a copied line points at its copy, a link to a line of the
// source costing that was not copied is cleared.
void RelinkLines(const std::map<int64_t, int64_t>& Lines, int64_t SrcCdtId) {
  if (Lines.empty()) return;
  std::vector<int64_t> copies;
  for (const auto& [from, to] : Lines) copies.push_back(to);
  std::vector<TSqlText> updates;
  for (const char* column : {"CDL_CDL_IDPAR", "CDL_CDL_IDOF", "CDL_CDL_IDSUMCHF"}) {
    const TSqlText c = SqlIdent(column);
    for (const auto& [from, to] : Lines)
      updates.push_back(Sql("UPDATE TBLligcomde SET %s=%d WHERE CDL_ID IN (%s) AND %s=%d", {c, to, IdList(copies), c, from}));
  }
  QueryExec(SqlJoin(updates, "\x01"));
  // Links to the source's lines that were not copied.
  TRows stale(Sql("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d", {SrcCdtId}));
  std::vector<int64_t> left;
  for (int r = 0; r < stale.Count(); ++r)
    if (!Lines.count(stale.Int(r, "CDL_ID"))) left.push_back(stale.Int(r, "CDL_ID"));
  if (left.empty()) return;
  std::vector<TSqlText> clears;
  for (const char* column : {"CDL_CDL_IDPAR", "CDL_CDL_IDOF", "CDL_CDL_IDSUMCHF"}) {
    const TSqlText c = SqlIdent(column);
    clears.push_back(
        Sql("UPDATE TBLligcomde SET %s=0 WHERE CDL_ID IN (%s) AND %s IN (%s)", {c, IdList(copies), c, IdList(left)}));
  }
  QueryExec(SqlJoin(clears, "\x01"));
}

// The copied values of a costing, their line links moved onto the copies.
void CopyValues(int64_t SrcCdtId, int64_t DstCdtId, const std::map<int64_t, int64_t>& Lines) {
  CopyRows(Sql("SELECT * FROM TBLrenseigdat WHERE RSD_CDT_ID=%d ORDER BY RSD_ORDRE, RSD_ID", {SrcCdtId}),
           "TBLrenseigdat", "RSD_ID", [&](TKwCustomQuery& Q) {
             PutInt(Q, "RSD_CDT_ID", DstCdtId);
             const int64_t line = IntOf(Q, "RSD_CDL_ID");
             if (line != 0) {
               auto it = Lines.find(line);
               PutInt(Q, "RSD_CDL_ID", it == Lines.end() ? 0 : it->second);
             }
           });
}

}  // namespace

std::string CostingBaseCode(const std::string& Code) { return Code.substr(0, Code.find('-')); }

void InitCostingHeader(TKwCustomQuery& Header) {
  PutInt(Header, "CDT_TYPCDE", ENUtypcde()->GetIntVal("CHF"));
  PutText(Header, "CDT_CODE", NextJetonCode("CHF", -1));
  PutInt(Header, "CDT_ETATCDE", State("A chiffrer"));
  PutInt(Header, "CDT_CDT_IDORI", 0);
  PutText(Header, "CDT_CODEORG", "");
  PutNum(Header, "CDT_COEFCH", 1);
}

void SetLineArticleFromModel(TKwCustomQuery& Line, int64_t MdcId) {
  TRows m(Sql("SELECT MDC_ART_ID, ART_DESI1 FROM TBLmodchif LEFT JOIN TBLarticle ON ART_ID=MDC_ART_ID WHERE "
              "MDC_ID=%d",
              {MdcId}));
  PutInt(Line, "CDL_ART_ID", m.Count() > 0 ? m.Int(0, "MDC_ART_ID") : 0);
  PutText(Line, "CDL_DESI", m.Count() > 0 ? m.Text(0, "ART_DESI1") : "");
}

int64_t CreateSubCosting(int64_t ParentCdtId, int64_t MdcId, double Qty) {
  if (MdcId == 0) return 0;
  const std::string parentCode = QueryValue("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {ParentCdtId});
  const auto ids = CopyRows(Sql("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {ParentCdtId}), "TBLtetcomde", "CDT_ID",
                            [&](TKwCustomQuery& Q) {
                              InitCostingHeader(Q);
                              PutInt(Q, "CDT_CDT_IDORI", ParentCdtId);
                              PutText(Q, "CDT_CODEORG", parentCode);
                              PutInt(Q, "CDT_MDC_ID", MdcId);
                            });
  if (ids.empty()) return 0;
  const int64_t cdt = ids.begin()->second;
  TKwCustomQuery line(nullptr);
  line.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
  line.Insert();
  PutInt(line, "CDL_CDT_ID", cdt);
  PutInt(line, "CDL_SCM_ID", Scm("CHF_TET"));
  PutText(line, "CDL_CODE", QueryValue("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {cdt}));
  SetLineArticleFromModel(line, MdcId);
  PutNum(line, "CDL_QTCOM", Qty);
  line.Post();
  return cdt;
}

int64_t CreateCostingVariant(int64_t CdtId) {
  TWork work;
  const std::string code = QueryValue("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId});
  const std::string base = CostingBaseCode(code);
  // Every code of the base read under a lock, so that two variants made at
  // once never get one number.
  TRows codes(SqlDialect(SessionEngine)
                  .SelectForUpdate("CDT_CODE", "TBLtetcomde",
                                   Sql("CDT_CODE LIKE %s", {SqlLikePrefix(base + "-", SessionEngine)})));
  int64_t last = 0;
  for (int r = 0; r < codes.Count(); ++r) last = std::max(last, VariantNumber(codes.Text(r, "CDT_CODE"), base));
  const std::string variant = base + "-" + std::to_string(last + 1);

  const auto header = CopyRows(Sql("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}), "TBLtetcomde", "CDT_ID",
                               [&](TKwCustomQuery& Q) {
                                 PutText(Q, "CDT_CODE", variant);
                                 PutInt(Q, "CDT_ETATCDE", State("A chiffrer"));
                               });
  const int64_t cdt = header.at(CdtId);
  std::map<int64_t, int64_t> lines = CopyRows(
      Sql("SELECT * FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d ORDER BY CDL_RANG, CDL_ID", {CdtId,
                                                                                                      Scm("CHF_TET")}),
      "TBLligcomde", "CDL_ID", [&](TKwCustomQuery& Q) {
        PutText(Q, "CDL_CODE", variant);
        PutInt(Q, "CDL_CDT_ID", cdt);
      });
  for (const auto& [from, to] : lines) {
    const auto manual = CopyRows(
        Sql("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_CMPMANU=%s ORDER BY CDL_RANG, CDL_ID",
            {from, "X"}),
        "TBLligcomde", "CDL_ID", [&](TKwCustomQuery& Q) {
          PutInt(Q, "CDL_CDT_ID", cdt);
          PutText(Q, "CDL_CODE", variant);
        });
    lines.insert(manual.begin(), manual.end());
    break;  // one head line
  }
  RelinkLines(lines, CdtId);
  CopyValues(CdtId, cdt, lines);
  work.Commit();
  return cdt;
}

void CopyCostingData(int64_t SrcCdtId, int64_t DstCdtId) {
  TWork work;
  const auto lines = CopyRows(Sql("SELECT * FROM TBLligcomde WHERE CDL_CDT_ID=%d ORDER BY CDL_ID", {SrcCdtId}),
                              "TBLligcomde", "CDL_ID", [&](TKwCustomQuery& Q) { PutInt(Q, "CDL_CDT_ID", DstCdtId); });
  RelinkLines(lines, SrcCdtId);
  CopyValues(SrcCdtId, DstCdtId, lines);
  work.Commit();
}

int64_t GetSubCostingsState(int64_t CdtId) {
  TRows r(Sql("SELECT MIN(CDT_ETATCDE) AS LO, MAX(CDT_ETATCDE) AS HI FROM TBLligcomde AS TET LEFT JOIN TBLligcomde AS "
              "CMP ON CMP.CDL_CDL_IDPAR=TET.CDL_ID LEFT JOIN TBLtetcomde ON CDT_ID=CMP.CDL_CDT_IDCHF WHERE "
              "TET.CDL_CDT_ID=%d AND TET.CDL_SCM_ID=%d AND CMP.CDL_CDT_IDCHF>0 GROUP BY TET.CDL_CDT_ID",
              {CdtId, Scm("CHF_TET")}));
  const int64_t calculated = State("Calculé");
  if (r.Count() == 0) return calculated;
  return r.Int(0, "LO") == calculated && r.Int(0, "HI") == calculated ? calculated : State("Partiel");
}

TCostingIdsChooser& CostingIdsChooser() {
  static TCostingIdsChooser chooser = [](const std::string& Message, const std::string& BrowseFields,
                                         const std::string& IdField, const std::string& Filter) {
    PAR_S.PutItem("SelectedID", "");
    std::unique_ptr<TForm> f(OpenForm("FRMselectid",
                                      Format("Modal=True;Visible=False;Message=%s;BrowseFields=%s;IDField=%s;FilterExpr=%s",
                                             {Message, BrowseFields, IdField, Filter})));
    if (!f || f->ShowModal() != mrOk) return std::string();
    return PAR_S["SelectedID"];
  };
  return chooser;
}

void SelectGroupCostings(int64_t ChgId, std::string& CdtIds, const std::vector<int64_t>& States) {
  CdtIds.clear();
  std::string states;
  for (const int64_t v : States) states += (states.empty() ? "" : ",") + std::to_string(v);
  if (states.empty()) states = std::to_string(State("Calculé"));
  const std::string filter = Format("CDT_CHG_ID=%d AND CDT_TYPCDE=%d AND CDT_ETATCDE IN (%s)",
                                    {ChgId, ENUtypcde()->GetIntVal("CHF"), states});
  const std::vector<int64_t> ids =
      Ids(CostingIdsChooser()("Sélection des chiffrage", "Chiffrage~120~CDT_CODE", "CDT_ID", filter));
  // Nothing chosen: the action stops before any statement.
  if (ids.empty()) Abort();
  TRows codes(Sql("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID IN (%s)", {IdList(ids)}));
  std::set<std::string> bases;
  for (int r = 0; r < codes.Count(); ++r)
    if (!bases.insert(CostingBaseCode(codes.Text(r, "CDT_CODE"))).second)
      MsgAbort("Problème des chiffrages appartiennent à la même déclinaison");
  std::string out;
  for (const int64_t id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
  CdtIds = out;
}

void CloseOtherVariants(const std::string& CdtIds) {
  const std::vector<int64_t> ids = Ids(CdtIds);
  if (ids.empty()) return;
  TRows chosen(Sql("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID IN (%s)", {IdList(ids)}));
  std::vector<TSqlText> updates;
  for (int r = 0; r < chosen.Count(); ++r) {
    const std::string code = chosen.Text(r, "CDT_CODE");
    const std::string base = CostingBaseCode(code);
    // The base costing and its variants "<base>-…", not a longer code
    // that merely starts with the base.
    updates.push_back(Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_TYPCDE=%d AND (CDT_CODE=%s OR CDT_CODE "
                          "LIKE %s) AND CDT_CODE<>%s",
                          {State("Soldée"), ENUtypcde()->GetIntVal("CHF"), base,
                           SqlLikePrefix(base + "-", SessionEngine), code}));
  }
  if (!updates.empty()) QueryExec(SqlJoin(updates, "\x01"));
}

void AttachLinesToSum(int64_t ParentLineId, int Rang) {
  const int64_t sum = Scm("CHF_SUM");
  TRows above(Sql("SELECT MAX(CDL_RANG) AS R FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_RANG<%d AND "
                  "CDL_SCM_ID=%d",
                  {ParentLineId, Rang, sum}));
  const int64_t previous = above.Count() > 0 ? above.Int(0, "R") : 0;
  TRows below(Sql("SELECT CDL_ID, CDL_RANG FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d AND "
                  "CDL_RANG>%d ORDER BY CDL_RANG",
                  {ParentLineId, sum, Rang}));
  if (below.Count() == 0) return;
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDL_IDSUMCHF=%d WHERE CDL_CDL_IDPAR=%d AND CDL_RANG>%d AND CDL_RANG<%d "
                "AND CDL_SCM_ID=%d",
                {below.Int(0, "CDL_ID"), ParentLineId, previous, below.Int(0, "CDL_RANG"), Scm("CHF_RES")}));
}

void UpdateSumLineTotal(int64_t SumLineId) {
  const double total = QueryFloat(
      "SELECT SUM(CDL_TOTLIG) FROM TBLligcomde WHERE CDL_CDL_IDSUMCHF=%d AND CDL_SCM_ID=%d", {SumLineId,
                                                                                              Scm("CHF_RES")});
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_TOTLIG=%g WHERE CDL_ID=%d", {total, SumLineId}));
}

void DeleteCostingData(const std::string& Kind, int64_t LineId, int64_t CdtId) {
  const bool costing = Kind == "CDT";
  if (!costing && Kind != "CDL") return;
  std::vector<TSqlText> s;
  s.push_back(Sql("DELETE FROM TBLligoftps WHERE OFS_OFL_ID IN (SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d)",
                  {LineId}));
  s.push_back(Sql("DELETE FROM TBLligof WHERE OFL_CDL_IDOF=%d", {LineId}));
  const TSqlText children = Sql("DELETE FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d", {LineId});
  if (costing) s.push_back(children);
  s.push_back(Sql("DELETE FROM TBLligpr WHERE PRL_PRT_ID IN (SELECT PRT_ID FROM TBLtetpr WHERE PRT_CDL_IDOF=%d)",
                  {LineId}));
  s.push_back(Sql("DELETE FROM TBLtetpr WHERE PRT_CDL_IDOF=%d", {LineId}));
  if (costing) {
    s.push_back(Sql("DELETE FROM TBLligcomde WHERE CDL_CDT_ID=%d", {CdtId}));
    s.push_back(Sql("DELETE FROM TBLrenseigdat WHERE RSD_CDT_ID=%d AND RSD_PST_ID=0", {CdtId}));
    // Its sub-costings stay, released from it.
    s.push_back(Sql("UPDATE TBLtetcomde SET CDT_CDT_IDORI=0 WHERE CDT_CDT_IDORI=%d", {CdtId}));
  } else {
    s.push_back(Sql("DELETE FROM TBLrenseigdat WHERE RSD_PST_ID=0 AND RSD_CDL_ID IN (SELECT CDL_ID FROM TBLligcomde "
                    "WHERE CDL_CDL_IDPAR=%d)",
                    {LineId}));
    // The lines of the line's own OF; a line without OF has none.
    const int64_t of = QueryInt64("SELECT CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_ID=%d", {LineId});
    if (of > 0 && of != LineId) s.push_back(Sql("DELETE FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d", {of}));
    s.push_back(children);
  }
  TWork work;
  QueryExec(SqlJoin(s, "\x01"));
  work.Commit();
}
