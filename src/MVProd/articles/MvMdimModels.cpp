// The copy of a model into its instances.
#include "MVProd/articles/MvMdimModels.h"

#include <string>
#include <vector>

#include "MVProd/shell/MvDocuments.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwTypedFields.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"

namespace {

// The data row columns a copy takes: all but the key and the owner.
bool CopiedColumn(const std::string& Name) { return Name != "MDT_ID" && Name != "MDT_MDM_ID"; }

void CopyModel(TKwCustomQuery& Model, TKwCustomQuery& Rows, int64_t Instance) {
  QueryExec(SqlFormat("DELETE FROM TBLmdimdat WHERE MDT_MDM_ID=%d", {Instance}, SessionEngine));
  TKwCustomQuery copy(nullptr);
  copy.OpenQuery(SqlFormat("SELECT MDM_ID, MDM_CODE, MDM_DESI, MDM_FORMULES FROM TBLmdimmod WHERE MDM_ID=%d",
                           {Instance}, SessionEngine));
  if (copy.IsEmpty() || !copy.Edit()) return;
  copy.Field("MDM_CODE")->SetAsString(Model.Field("MDM_CODE")->GetAsString());
  copy.Field("MDM_DESI")->SetAsString(Model.Field("MDM_DESI")->GetAsString());
  copy.Field("MDM_FORMULES")->SetAsString(BlobContent(Model, "MDM_FORMULES"));
  copy.Post();
  if (Rows.IsEmpty()) return;
  TKwCustomQuery target(nullptr);
  target.OpenQuery(SqlFormat("SELECT * FROM TBLmdimdat WHERE MDT_MDM_ID=%d", {Instance}, SessionEngine));
  for (int r = 1; r <= Rows.GetReccount(); ++r) {
    Rows.Go(r);
    target.Insert();
    for (int f = 0; f < Rows.Fields.Count(); ++f) {
      TKwField* from = Rows.Fields.GetIt(f);
      if (from->Virtual || !CopiedColumn(from->FieldName)) continue;
      const int to = target.Fields.IndexOfField(from->FieldName);
      if (to < 0) continue;
      if (dynamic_cast<TKwBlobField*>(from))
        target.Fields.GetIt(to)->SetAsString(BlobContent(Rows, from->FieldName));
      else
        target.Fields.GetIt(to)->SetAsString(from->GetAsString());
    }
    target.Field("MDT_MDM_ID")->SetAsString(std::to_string(Instance));
    target.Post();
  }
}

}  // namespace

int UpdateMdimInstances(int64_t ModelId) {
  TKwCustomQuery model(nullptr);
  model.OpenQuery(SqlFormat("SELECT MDM_ID, MDM_CODE, MDM_DESI, MDM_FORMULES FROM TBLmdimmod WHERE MDM_ID=%d",
                            {ModelId}, SessionEngine));
  if (model.IsEmpty()) return 0;
  TKwCustomQuery rows(nullptr);
  rows.OpenQuery(SqlFormat("SELECT * FROM TBLmdimdat WHERE MDT_MDM_ID=%d ORDER BY MDT_RANG", {ModelId}, SessionEngine));
  // The owners' queries, each written out: no table name is built.
  const TSqlText owners[] = {
      SqlFormat("SELECT MDM_ID FROM TBLarticle LEFT JOIN TBLmdimmod ON MDM_ID=ART_MDM_ID WHERE MDM_MDM_ID=%d",
                {ModelId}, SessionEngine),
      SqlFormat("SELECT MDM_ID FROM TBLtiersart LEFT JOIN TBLmdimmod ON MDM_ID=TIA_MDM_ID WHERE MDM_MDM_ID=%d",
                {ModelId}, SessionEngine),
      SqlFormat("SELECT MDM_ID FROM TBLlignomenc LEFT JOIN TBLmdimmod ON MDM_ID=NOL_MDM_ID WHERE MDM_MDM_ID=%d",
                {ModelId}, SessionEngine),
      SqlFormat("SELECT MDM_ID FROM TBLligcomde LEFT JOIN TBLmdimmod ON MDM_ID=CDL_MDM_ID WHERE MDM_MDM_ID=%d",
                {ModelId}, SessionEngine),
      SqlFormat("SELECT MDM_ID FROM TBLstock LEFT JOIN TBLmdimmod ON MDM_ID=STK_MDM_ID WHERE MDM_MDM_ID=%d",
                {ModelId}, SessionEngine),
  };
  TKwTransaction transaction(*FDesignSession);
  int copies = 0;
  for (const TSqlText& owner : owners) {
    std::vector<int64_t> instances;
    std::unique_ptr<TKwQuery> q = QueryExec(owner);
    for (int r = 0; r < q->RowCount; ++r) instances.push_back(StrToInt64Def(q->GetValues(0, r), 0));
    for (int64_t instance : instances) {
      if (instance == 0 || instance == ModelId) continue;
      CopyModel(model, rows, instance);
      ++copies;
    }
  }
  transaction.Commit();
  return copies;
}
