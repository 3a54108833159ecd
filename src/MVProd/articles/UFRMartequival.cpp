// The artequival screen's class.
#include "MVProd/articles/UFRMartequival.h"

#include "MVProd/articles/MvArticleGroups.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMartequivalRegistrar {
  TFRMartequivalRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartequival::StaticClass());
  }
} FRMartequivalRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartequival, TKwBaseForm, m) {
  m.Field("DBRlignes", &TFRMartequival::DBRlignes);
  m.Field("DBRcandidats", &TFRMartequival::DBRcandidats);
  m.Method("FRMartequivalCreate", &TFRMartequival::FRMartequivalCreate);
}

void TFRMartequival::FRMartequivalCreate(TObject*) {
  FLienId = ParamInteger("LienID");
  FPrefix = Trim(ParamString("PrefID"));
  TBLliggroup = new TKwTable(this);
  TBLcandidats = new TKwTable(this);
  // The caller's own condition on the articles (the article list's).
  const std::string where = Trim(ParamString("WhereClause"));
  TBLcandidats->OpenQuery(GroupCandidatesSql(where));
  DBRcandidats->SetDataSource(TBLcandidats);
  DBRcandidats->SetColDef("0~Code~120~ART_CODE~Libellé~200~ART_DESI1~Unité~50~ART_UNI_CODEM");
  DBRcandidats->OnDblClick = [this](TObject*) {
    const int64_t candidate = RecordId(*TBLcandidats, "ART_ID");
    if (candidate == 0) return;
    std::unique_ptr<TForm> brands(OpenArticleForm("FRMartmarque", "Modal=True;Visible=False"));
    if (!brands || brands->ShowModal() != mrOk) return;
    auto* table = dynamic_cast<TKwTable*>(brands->FindComponent("TBLartmarque"));
    if (table) AddCandidate(candidate, RecordId(*table, "ARM_ID"));
  };
  DBRlignes->SetDataSource(TBLliggroup);
  DBRlignes->SetColDef("0~Code~120~GPL_ART_CODE~Libellé~170~GPL_ART_DESI1~Marque~70~GPL_ARM_CODE");
  DBRlignes->OnDblClick = [this](TObject*) { RemoveLine(); };
  TBLliggroup->BeforePost = [this](TKwCustomQuery* Q) {
    if (EquivalencePairTaken(FPrefix, RecordId(*Q, "GPL_LIENID"), RecordId(*Q, "GPL_ARM_ID"), RecordId(*Q, "GPL_ID")))
      MsgAbort("Ce couple Produit/Marque existe déjà !");
  };
  OnClose = [this](TObject*, TCloseAction&) { Closing(); };
  ReadLines();
}

void TFRMartequival::ReadLines() {
  TBLliggroup->OpenQuery(SqlFormat(
      "SELECT GPL_ID, GPL_GPT_ID, GPL_PREFID, GPL_LIENID, GPL_ARM_ID, LJ1.ARM_CODE AS GPL_ARM_CODE, LJA.ART_CODE AS "
      "GPL_ART_CODE, LJA.ART_DESI1 AS GPL_ART_DESI1 FROM TBLliggroup LEFT JOIN TBLartmarque AS LJ1 ON "
      "LJ1.ARM_ID=GPL_ARM_ID LEFT JOIN TBLarticle AS LJA ON LJA.ART_ID=GPL_LIENID WHERE GPL_GPT_ID=%d ORDER BY "
      "LJA.ART_CODE",
      {EquivalenceHeader(FPrefix, FLienId, false)}, SessionEngine));
}

bool TFRMartequival::AddCandidate(int64_t Candidate, int64_t Brand) {
  const bool added = AddEquivalence(FPrefix, FLienId, Candidate, Brand);
  if (added) ReadLines();
  return added;
}

void TFRMartequival::RemoveLine() {
  const int64_t line = RecordId(*TBLliggroup, "GPL_ID");
  if (line == 0) return;
  QueryExec("DELETE FROM TBLliggroup WHERE GPL_ID=%d", {line});
  ReadLines();
}

void TFRMartequival::Closing() { CloseEquivalences(FPrefix); }
