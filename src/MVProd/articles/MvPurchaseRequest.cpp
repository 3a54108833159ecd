// The purchase requests of an affair nomenclature and their marks.
#include "MVProd/articles/MvPurchaseRequest.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "TavVcl/session/KwRtProcs.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUetatligcd();

namespace {

std::unique_ptr<TKwCustomQuery> RequestRows(const TSqlText& Text) {
  auto q = std::make_unique<TKwCustomQuery>(nullptr);
  q->OpenQuery(Text);
  return q;
}

TSqlText RequestSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

TData* RequestNodeData(TTreeNode* Node) { return Node ? static_cast<TData*>(Node->Data()) : nullptr; }

// The one CDT_ID a query gives; 0 for none or several.
int64_t OnlyOneOrder(const TSqlText& Text) {
  auto q = RequestRows(Text);
  if (q->GetReccount() != 1) return 0;
  return FieldInt(*q, "CDT_ID");
}

}  // namespace

std::string RequestKey(const std::string& Group, int64_t ArtId) { return Group + "~" + std::to_string(ArtId); }

void MarkRequestedComponents(TTreeNodes& Tree, int64_t AffairArt) {
  std::multimap<std::string, TData*> nodes;
  for (TTreeNode* n = Tree.GetFirstNode(); n; n = n->GetNext())
    if (TData* d = RequestNodeData(n)) {
      d->LinkedLine.clear();
      nodes.emplace(RequestKey(d->Groupe, d->ArtId), d);
    }
  auto lines = RequestRows(RequestSql("SELECT CDL_GROUPE, CDL_ART_ID, CDL_ID FROM TBLligcomde WHERE CDL_ART_IDAFF=%d AND CDL_SCM_ID=%d",
                        {AffairArt, static_cast<int64_t>(PAR_I["ACH_DA"])}));
  for (int r = 1; r <= lines->GetReccount(); ++r) {
    lines->Go(r);
    const std::string key = RequestKey(Trim(lines->Field("CDL_GROUPE")->GetAsString()), FieldInt(*lines, "CDL_ART_ID"));
    const std::string id = std::to_string(FieldInt(*lines, "CDL_ID"));
    auto [first, last] = nodes.equal_range(key);
    for (auto it = first; it != last; ++it) it->second->LinkedLine = id;
    nodes.erase(first, last);
  }
}

int64_t AffairOrder(int64_t AffairArt) {
  const int64_t aff = ENUtypcde()->GetIntVal("AFF");
  if (int64_t id = OnlyOneOrder(RequestSql("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_ART_ID=%d AND CDT_TYPCDE=%d", {AffairArt, aff})))
    return id;
  return OnlyOneOrder(RequestSql("SELECT CDT_ID FROM TBLligcomde LEFT JOIN TBLtetcomde ON CDT_ID=CDL_CDT_ID WHERE CDL_ART_ID=%d AND "
                     "CDT_TYPCDE=%d",
                     {AffairArt, aff}));
}

int64_t CopyMdimToOrderLine(int64_t MdmId, double QtCom) {
  if (MdmId == 0) return 0;
  const int64_t copy = InsertMdimMod(MdmId);
  std::unique_ptr<TForm> calc(OpenForm(
      "FRMgetmdim3", Format("Modal=True;Visible=False;MdmID=%d;QtCom=%g;Mode=DECOUPE;SaveVars=X", {copy, QtCom})));
  return copy;
}

int CreatePurchaseRequest(int32_t NotId) {
  const int64_t affair = QueryInt64("SELECT NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ID=%d", {NotId});
  const int64_t order = AffairOrder(affair);
  if (order == 0) MsgAbort("Affaire non déclarée");
  std::unique_ptr<TTreeNodes> tree;
  std::string ids;
  ExplodeNomenclatureTree(NotId, false, ids, 1, tree, 'T', 0);
  struct TTreeFree {
    std::unique_ptr<TTreeNodes>& T;
    ~TTreeFree() {
      if (T) ClearTreeView(*T);
    }
  } treeFree{tree};
  MarkRequestedComponents(*tree, affair);
  // The leaves not requested yet, by key, the totals of one key summed.
  std::map<std::string, std::pair<TData*, double>> wanted;
  for (TTreeNode* n = tree->GetFirstNode(); n; n = n->GetNext()) {
    TData* d = RequestNodeData(n);
    if (!d || n->HasChildren() || !d->LinkedLine.empty()) continue;
    auto [it, added] = wanted.try_emplace(RequestKey(d->Groupe, d->ArtId), d, 0.0);
    it->second.second += d->QtTotal;
  }
  TKwTransaction transaction(*FDesignSession);
  int written = 0;
  const TDateTime now = Now();
  for (const auto& [key, entry] : wanted) {
    const TData& d = *entry.first;
    auto line = RequestRows(RequestSql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}));
    if (!line->Insert()) Abort();
    line->Field("CDL_CDT_ID")->SetAsInt64(order);
    line->Field("CDL_CODE")->SetAsString(NextJetonCode("DA", -1));
    line->Field("CDL_SCM_ID")->SetAsInt64(PAR_I["ACH_DA"]);
    line->Field("CDL_ART_ID")->SetAsInt64(d.ArtId);
    line->Field("CDL_MON_ID")->SetAsInt64(PAR_I["GP_SITIDMON"]);
    line->Field("CDL_DATCRE")->SetAsDateTime(now);
    line->Field("CDL_TRACAB")->SetAsInt64(d.Tracab);
    line->Field("CDL_CONSO")->SetAsInt64(d.RgeConso);
    line->Field("CDL_DESTOCK")->SetAsInt64(d.RgeDestock);
    line->Field("CDL_DATNEG")->SetAsDateTime(now);
    line->Field("CDL_DESI")->SetAsString(Trim(d.Desi).empty() ? d.ArtDesi : d.Desi);
    line->Field("CDL_GROUPE")->SetAsString(d.Groupe);
    line->Field("CDL_ARRO")->SetAsInt64(d.Arro);
    line->Field("CDL_UNI_IDCO")->SetAsInt64(d.UniId);
    line->Field("CDL_UNI_IDPX")->SetAsInt64(d.UniId);
    const double qty = RoundNum(entry.second, d.Arro);
    line->Field("CDL_QTCOM")->SetAsDouble(qty);
    const double priced = RoundQtyUnit(d.UniId, d.UniId, qty);
    line->Field("CDL_QTPRIX")->SetAsDouble(priced);
    line->Field("CDL_NOTBVAL")->SetAsBoolean(d.NotBVal);
    line->Field("CDL_FACTURABLE")->SetAsBoolean(true);
    line->Field("CDL_ARM_ID")->SetAsInt64(d.ArmId);
    line->Field("CDL_TYPAPPRO")->SetAsInt64(ENUtypappro()->GetIntVal("AFF"));
    line->Field("CDL_TAX_IDTVA")->SetAsInt64(d.TaxIdTva);
    line->Field("CDL_TAX_IDTPF")->SetAsInt64(d.TaxIdTpf);
    line->Field("CDL_FIC_ID")->SetAsInt64(d.ArtFicId);
    line->Field("CDL_ETAT")->SetAsInt64(ENUetatligcd()->GetIntVal("DAC"));
    line->Field("CDL_TOTLIG")->SetAsDouble(line->Field("CDL_PXNET")->GetAsDouble() * priced);
    if (d.MdmId != 0) line->Field("CDL_MDM_ID")->SetAsInt64(CopyMdimToOrderLine(d.MdmId, qty));
    line->Field("CDL_ART_IDAFF")->SetAsInt64(affair);
    line->Field("CDL_ART_IDRUB")->SetAsInt64(d.ArtIdRub != 0 ? d.ArtIdRub : GetFamilyRubricArticle(d.ArtId));
    line->Post();
    if (InEditModes(line->State)) {
      line->Cancel();
      Abort();
    }
    ++written;
  }
  transaction.Commit();
  return written;
}
