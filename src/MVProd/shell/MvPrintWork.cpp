// The rows of the routing and nomenclature prints in TBLimptmp.
#include "MVProd/shell/MvPrintWork.h"

#include <cctype>
#include <memory>

#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSqlText ImpSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

int64_t ImpCell(const TKwQuery& Q, int Col, int Row) { return StrToInt64Def(Trim(Q.GetValues(Col, Row)), 0); }

TSqlText UserKind(const std::string& Kind) {
  return ImpSql("YIM_USER=%s AND YIM_IMPRESS=%s", {PAR_S["USER_ID"], Kind});
}

// The index of the selection: "MAX" (any case) for each article's highest,
// else a whole number.
struct TIndex {
  bool Max = false;
  int64_t Value = 0;
};

TIndex ParseIndex(const std::string& Index) {
  TIndex index;
  const std::string text = Trim(Index);
  if (SameText(text, "MAX")) {
    index.Max = true;
    return index;
  }
  if (!TryStrToInt64(text, index.Value)) throw EConvertError(Format("Indice d'impression invalide : %s", {Index}));
  return index;
}

// One row of the table; the columns a kind does not name stay 0 or empty.
struct TImpRow {
  const char* TypLig = "";
  int64_t ArtId = 0, GatId = 0, GalId = 0, GasId = 0, GaoId = 0, PstId = 0, NotId = 0, NolId = 0, NotIdIndi = 0;
  int64_t CdtId = 0, CdlId = 0;
  int32_t Level = 0, Delai = 0, FamPr = 0;
  double QtCom = 0, PxRun = 0;
  std::string TypDc, Prepa;
};

// The user's rows of one kind, opened empty after the deletion; each row
// posted as it is written.
class TImpWriter {
public:
  TImpWriter(const std::string& Kind, const char* Columns) : FKind(Kind), FTable(nullptr) {
    ClearImpTmp(Kind);
    if (FTable.OpenQuery(TSqlText::Trusted(std::string("SELECT ") + Columns + " FROM TBLimptmp WHERE ") +
                         UserKind(Kind)) != 0)
      Abort();
  }
  void Write(const TImpRow& R) {
    FTable.Insert();
    Id("YIM_ART_ID", R.ArtId);
    Id("YIM_GAT_ID", R.GatId);
    Id("YIM_GAL_ID", R.GalId);
    Id("YIM_GAS_ID", R.GasId);
    Id("YIM_GAO_ID", R.GaoId);
    Id("YIM_PST_ID", R.PstId);
    Id("YIM_NOT_ID", R.NotId);
    Id("YIM_NOL_ID", R.NolId);
    Id("YIM_NOT_IDINDI", R.NotIdIndi);
    Id("YIM_CDT_ID", R.CdtId);
    Id("YIM_CDL_ID", R.CdlId);
    if (R.Level) FTable.Field("YIM_LEVEL")->SetAsInteger(R.Level);
    if (R.Delai) FTable.Field("YIM_DELAI")->SetAsInteger(R.Delai);
    if (R.FamPr) FTable.Field("YIM_FAMPR")->SetAsInteger(R.FamPr);
    if (R.QtCom != 0) FTable.Field("YIM_QTCOM")->SetAsDouble(R.QtCom);
    if (R.PxRun != 0) FTable.Field("YIM_PXRUN")->SetAsDouble(R.PxRun);
    if (!R.TypDc.empty()) FTable.Field("YIM_TYPDC")->SetAsString(R.TypDc);
    if (!R.Prepa.empty()) FTable.Field("YIM_PREPA")->SetAsString(R.Prepa);
    FTable.Field("YIM_USER")->SetAsString(PAR_S["USER_ID"]);
    FTable.Field("YIM_IMPRESS")->SetAsString(FKind);
    FTable.Field("YIM_TYPLIG")->SetAsString(R.TypLig);
    FTable.Post();
    if (FTable.State != dsBrowse) Abort();
  }

private:
  void Id(const char* Name, int64_t Value) {
    if (Value) FTable.Field(Name)->SetAsID(static_cast<uint64_t>(Value));
  }
  std::string FKind;
  TKwCustomQuery FTable;
};

// With the company, site and site-mask columns, which the post fills from
// the session: the reports read these rows through the user's site mask.
const char kNomColumns[] =
    "YIM_ID, YIM_USER, YIM_IMPRESS, YIM_TYPLIG, YIM_ART_ID, YIM_GAT_ID, YIM_GAL_ID, YIM_GAS_ID, YIM_GAO_ID, "
    "YIM_PST_ID, YIM_NOT_ID, YIM_NOL_ID, YIM_NOT_IDINDI, YIM_LEVEL, YIM_QTCOM, YIM_PXRUN, YIM_DELAI, YIM_TYPDC, "
    "YIM_FAMPR, YIM_PREPA, YIM_CDT_ID, YIM_CDL_ID, YIM_SOC_ID, YIM_SIT_ID, YIM_SITMS";

// The header selection of Table (TBLtetgamme or TBLtetnomenc, prefix P)
// for the articles coded First to Last and the index.
TSqlText HeaderSelect(const char* Table, const char* P, const std::string& First, const std::string& Last,
                      const TIndex& Index) {
  const std::string prefix = P;
  TSqlText sql = ImpSql("SELECT %s, %s FROM %s LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=%s WHERE LJ1.ART_CODE >= %s "
                     "AND LJ1.ART_CODE <= %s AND %s=",
                     {SqlIdent(prefix + "_ID"), SqlIdent(prefix + "_ART_ID"), SqlIdent(Table),
                      SqlIdent(prefix + "_ART_ID"), First, Last, SqlIdent(prefix + "_INDICE")});
  if (Index.Max)
    sql += ImpSql("(SELECT MAX(%s) FROM %s WHERE %s=LJ1.ART_ID)",
               {SqlIdent(prefix + "_INDICE"), SqlIdent(Table), SqlIdent(prefix + "_ART_ID")});
  else
    sql += SqlNumber(Index.Value);
  sql += ImpSql(" ORDER BY LJ1.ART_CODE, %s", {SqlIdent(prefix + "_ID")});
  return sql;
}

// The rows of routing Routing after its "GAT" row: per operation a "GAL"
// row, then its time lines ("GAS") and its tools ("GAO"), each a copy of
// Base; WorkCentres writes the work centres of operations and time lines.
void WriteRoutingLines(TImpWriter& W, int64_t Routing, const TImpRow& Base, bool WorkCentres) {
  TImpRow gal = Base;
  gal.GatId = Routing;
  auto ops = QueryExec("SELECT GAL_ID,GAL_PST_ID FROM TBLliggamme WHERE GAL_GAT_ID=%d ORDER BY GAL_NUMOP", {Routing});
  for (int o = 0; o < ops->RowCount; ++o) {
    gal.TypLig = "GAL";
    gal.GalId = ImpCell(*ops, 0, o);
    gal.PstId = WorkCentres ? ImpCell(*ops, 1, o) : 0;
    W.Write(gal);
    auto times =
        QueryExec("SELECT GAS_ID,GAS_PST_ID FROM TBLtpsgamme WHERE GAS_GAL_ID=%d ORDER BY GAS_RANG", {gal.GalId});
    for (int t = 0; t < times->RowCount; ++t) {
      TImpRow gas = gal;
      gas.TypLig = "GAS";
      gas.GasId = ImpCell(*times, 0, t);
      gas.PstId = WorkCentres ? ImpCell(*times, 1, t) : 0;
      W.Write(gas);
    }
    auto tools = QueryExec("SELECT GAO_ID FROM TBLoutgamme WHERE GAO_GAL_ID=%d ORDER BY GAO_ID", {gal.GalId});
    for (int t = 0; t < tools->RowCount; ++t) {
      TImpRow gao = gal;
      gao.TypLig = "GAO";
      gao.PstId = 0;
      gao.GaoId = ImpCell(*tools, 0, t);
      W.Write(gao);
    }
  }
}

// The routing rows of nomenclature Nomenclature for the node Base stands
// for (its printed nomenclature, line, article and quantity).
void WriteNomenclatureRouting(TImpWriter& W, int32_t Nomenclature, const TImpRow& Base) {
  const int32_t routing = GetArticleRouting(0, Nomenclature);
  if (routing == 0) return;
  TImpRow gat = Base;
  gat.TypLig = "GAT";
  gat.NotIdIndi = Nomenclature;
  gat.GatId = routing;
  W.Write(gat);
  WriteRoutingLines(W, routing, Base, true);
}

// The tree of Header exploded for Quantity (mode T, no OF), freed on the way out.
class TExplodedTree {
public:
  TExplodedTree(int32_t Header, bool IncludeFixed, double Quantity) {
    std::string ids;
    try {
      ExplodeNomenclatureTree(Header, IncludeFixed, ids, Quantity, FTree, 'T', 0);
    } catch (...) {
      Free();
      throw;
    }
  }
  ~TExplodedTree() { Free(); }
  int Count() const { return FTree ? FTree->Count() : 0; }
  TTreeNode* Node(int I) const { return FTree->Item(I); }
  static const TData& Data(TTreeNode* N) { return *static_cast<TData*>(N->Data()); }

private:
  void Free() {
    if (FTree) ClearTreeView(*FTree);
    FTree.reset();
  }
  std::unique_ptr<TTreeNodes> FTree;
};

// The "NOL" row of a node.
TImpRow LineRow(const TImpRow& Base, TTreeNode* Node) {
  const TData& d = TExplodedTree::Data(Node);
  TImpRow row = Base;
  row.TypLig = "NOL";
  row.NolId = d.NolId;
  row.ArtId = d.ArtId;
  row.QtCom = d.QtTotal;
  row.PxRun = d.Price;
  row.Delai = d.Delay;
  row.TypDc = d.Kind;
  row.FamPr = d.FamPrBit;
  row.Level = Node->Level();
  row.NotIdIndi = d.NotIdIndi;
  return row;
}

// Order ids as a list of numbers; anything else raises.
TSqlText OrderIdList(const std::string& OrderIds) {
  TSqlText list;
  if (Trim(OrderIds).empty()) return list;
  const auto items = LoadLig(OrderIds, ",", 0, false);
  for (int i = 0; i < items->Count(); ++i) {
    const std::string item = Trim(items->Get(i));
    bool digits = !item.empty() && item.size() <= 18;
    for (char c : item) digits = digits && std::isdigit(static_cast<unsigned char>(c));
    if (!digits) throw EConvertError(Format("Liste de commandes invalide : %s", {OrderIds}));
    if (!list.Empty()) list += ",";
    list += SqlNumber(StrToInt64(item));
  }
  return list;
}

}  // namespace


void ClearImpTmp(const std::string& Kind) { QueryExec(TSqlText("DELETE FROM TBLimptmp WHERE ") + UserKind(Kind)); }

void FillImpTmpRoutings(const std::string& FirstCode, const std::string& LastCode, const std::string& Index) {
  const TIndex index = ParseIndex(Index);
  TImpWriter w("GAM", "*");
  auto routings = QueryExec(HeaderSelect("TBLtetgamme", "GAT", FirstCode, LastCode, index));
  for (int r = 0; r < routings->RowCount; ++r) {
    TImpRow row;
    row.GatId = ImpCell(*routings, 0, r);
    row.ArtId = ImpCell(*routings, 1, r);
    row.TypLig = "GAT";
    w.Write(row);
    WriteRoutingLines(w, row.GatId, row, false);
  }
}

void FillImpTmpNomenclatures(const std::string& FirstCode, const std::string& LastCode, const std::string& Index,
                             bool IncludeFixed) {
  const TIndex index = ParseIndex(Index);
  TImpWriter w("NOM", kNomColumns);
  auto headers = QueryExec(HeaderSelect("TBLtetnomenc", "NOT", FirstCode, LastCode, index));
  for (int h = 0; h < headers->RowCount; ++h) {
    const int32_t header = static_cast<int32_t>(ImpCell(*headers, 0, h));
    TExplodedTree tree(header, IncludeFixed, 1);
    TImpRow top;
    top.TypLig = "NOT";
    top.NotId = header;
    top.ArtId = ImpCell(*headers, 1, h);
    top.Prepa = QueryValue("SELECT NOT_GERE FROM TBLtetnomenc WHERE NOT_ID=%d", {header});
    w.Write(top);
    // The printed nomenclature's own routing, for the quantity it is exploded for.
    TImpRow base;
    base.NotId = header;
    base.ArtId = top.ArtId;
    base.QtCom = 1;
    WriteNomenclatureRouting(w, header, base);
    for (int i = 0; i < tree.Count(); ++i) {
      const TImpRow line = LineRow(base, tree.Node(i));
      w.Write(line);
      if (line.NotIdIndi == 0) continue;
      TImpRow component;
      component.NotId = header;
      component.NolId = line.NolId;
      component.ArtId = line.ArtId;
      component.QtCom = line.QtCom;
      WriteNomenclatureRouting(w, static_cast<int32_t>(line.NotIdIndi), component);
    }
  }
}

void FillImpTmpOrderNomenclatures(const std::string& Index, const std::string& OrderIds, bool IncludeFixed) {
  (void)Index;
  const TSqlText orders = OrderIdList(OrderIds);
  TImpWriter w("NOM", kNomColumns);
  if (orders.Empty()) return;
  auto lines = QueryExec(
      "SELECT CDT_ID,CDL_ID,ART_ID,CDL_QTCOM FROM TBLtetcomde LEFT JOIN TBLligcomde ON CDL_CDT_ID=CDT_ID LEFT JOIN "
      "TBLarticle ON ART_ID=CDL_ART_ID WHERE CDT_ID IN (%s) ORDER BY CDT_ID, CDL_RANG",
      {orders});
  for (int l = 0; l < lines->RowCount; ++l) {
    TImpRow top;
    top.TypLig = "NOT";
    top.CdtId = ImpCell(*lines, 0, l);
    top.CdlId = ImpCell(*lines, 1, l);
    if (top.CdlId == 0) continue;  // an order without lines
    top.ArtId = ImpCell(*lines, 2, l);
    top.QtCom = StrToFloatEx(lines->GetValues(3, l));
    top.NotId = GetArticleNomenclature(static_cast<int32_t>(top.ArtId));
    TExplodedTree tree(static_cast<int32_t>(top.NotId), IncludeFixed, top.QtCom);
    if (top.NotId) top.Prepa = QueryValue("SELECT NOT_GERE FROM TBLtetnomenc WHERE NOT_ID=%d", {top.NotId});
    w.Write(top);
    TImpRow base;
    base.CdtId = top.CdtId;
    base.CdlId = top.CdlId;
    base.NotId = top.NotId;
    for (int i = 0; i < tree.Count(); ++i) {
      TImpRow line = LineRow(base, tree.Node(i));
      line.Prepa = TExplodedTree::Data(tree.Node(i)).Prepa ? "X" : "";
      w.Write(line);
    }
  }
}
