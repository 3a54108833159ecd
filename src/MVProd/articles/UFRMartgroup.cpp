// The artgroup screen's class.
#include "MVProd/articles/UFRMartgroup.h"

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
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMartgroupRegistrar {
  TFRMartgroupRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMartgroup::StaticClass());
  }
} FRMartgroupRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMartgroup, TKwBaseForm, m) {
  m.Field("DBRgroupes", &TFRMartgroup::DBRgroupes);
  m.Field("DBRmembres", &TFRMartgroup::DBRmembres);
  m.Field("DBRcandidats", &TFRMartgroup::DBRcandidats);
  m.Field("EDTgroupe", &TFRMartgroup::EDTgroupe);
  m.Field("DBNgroupes", &TFRMartgroup::DBNgroupes);
  m.Method("FRMartgroupCreate", &TFRMartgroup::FRMartgroupCreate);
}

void TFRMartgroup::FRMartgroupCreate(TObject*) {
  FLienId = ParamInteger("LienID");
  FPrefix = Trim(ParamString("PrefID"));
  TBLgroupes = new TKwTable(this);
  TBLmembres = new TKwTable(this);
  TBLcandidats = new TKwTable(this);
  OpenGroups();
  DBRgroupes->SetDataSource(TBLgroupes);
  DBRgroupes->SetColDef("0~Libellé~300~GPL_GPT_DESI");
  DBNgroupes->SetDataSource(TBLgroupes);
  // A name typed renames the current group, or makes a new one when the
  // article has none yet (or after "+"); the navigator writes it.
  EDTgroupe->OnChange = [this](TObject*) {
    if (FShowing || !TBLgroupes->Active || InEditModes(TBLgroupes->State)) return;
    // The table's change of state shows the line again: the typed name
    // stays, the caret after what was typed.
    const std::string typed = EDTgroupe->Text();
    const int caret = EDTgroupe->SelStart();
    if (TBLgroupes->GetReccount() > 0)
      TBLgroupes->Edit();
    else
      TBLgroupes->Insert();
    TKwFlagOn showing(FShowing);
    EDTgroupe->SetText(typed);
    EDTgroupe->SetSelStart(caret);
  };
  const std::string where = Trim(ParamString("WhereClause"));
  TBLcandidats->OpenQuery(GroupCandidatesSql(where));
  DBRcandidats->SetDataSource(TBLcandidats);
  DBRcandidats->SetColDef("0~Code~120~ART_CODE~Libellé~200~ART_DESI1~Unité~50~ART_UNI_CODEM");
  DBRcandidats->OnDblClick = [this](TObject*) {
    const int64_t candidate = RecordId(*TBLcandidats, "ART_ID");
    if (candidate != 0) AddCandidate(candidate);
  };
  DBRmembres->SetDataSource(TBLmembres);
  DBRmembres->SetColDef("0~Code~120~GPL_ART_CODE~Libellé~200~GPL_ART_DESI1~Unité~50~GPL_UNI_CODE");
  DBRmembres->OnDblClick = [this](TObject*) { RemoveMember(); };
  TBLgroupes->AfterScroll = [this](TKwCustomQuery*) { ShowGroup(); };
  TBLgroupes->BeforePost = [this](TKwCustomQuery* Q) {
    if (Trim(EDTgroupe->Text()).empty()) MsgAbort("Tapez le nom du groupe dans « Groupe : »");
    const int64_t group = SaveGroupLine(RecordId(*Q, "GPL_GPT_ID"), FPrefix, FLienId, EDTgroupe->Text());
    Q->Field("GPL_GPT_ID")->SetAsInt64(group);
    Q->Field("GPL_LIENID")->SetAsInt64(FLienId);
    Q->Field("GPL_PREFID")->SetAsString(FPrefix);
  };
  // Read again, the list shows the group's name as written.
  TBLgroupes->AfterPost = [this](TKwCustomQuery*) {
    const int64_t line = RecordId(*TBLgroupes, "GPL_ID");
    OpenGroups();
    TBLgroupes->Seek("GPL_ID=%d", {line});
    ShowGroup();
  };
  TBLgroupes->AfterInsert = [this](TKwCustomQuery*) { ShowGroup(); };
  OnClose = [this](TObject*, TCloseAction&) { Closing(); };
  ShowGroup();
}

void TFRMartgroup::OpenGroups() {
  TBLgroupes->OpenQuery(SqlFormat("SELECT GPL_ID, GPL_LIENID, GPL_PREFID, GPL_GPT_ID, LJ1.GPT_DESI AS GPL_GPT_DESI, "
                                  "LJ1.GPT_DATE AS GPL_GPT_DATE FROM TBLliggroup LEFT JOIN TBLtetgroup AS LJ1 ON "
                                  "LJ1.GPT_ID=GPL_GPT_ID WHERE GPL_PREFID=%s AND GPL_LIENID=%d ORDER BY LJ1.GPT_DESI",
                                  {FPrefix, FLienId}, SessionEngine));
}

int64_t TFRMartgroup::CurrentGroup() { return RecordId(*TBLgroupes, "GPL_GPT_ID"); }

void TFRMartgroup::ShowGroup() {
  TKwFlagOn showing(FShowing);
  const bool row = TBLgroupes->GetReccount() > 0 && TBLgroupes->State != dsInsert;
  EDTgroupe->SetText(row ? TBLgroupes->Field("GPL_GPT_DESI")->GetAsString() : "");
  ReadMembers();
}

void TFRMartgroup::ReadMembers() {
  TBLmembres->OpenQuery(SqlFormat("SELECT GPL_ID, GPL_LIENID, LJ1.ART_CODE AS GPL_ART_CODE, LJ1.ART_DESI1 AS "
                                  "GPL_ART_DESI1, LJ2.UNI_CODE AS GPL_UNI_CODE, LJ3.ARM_CODE AS GPL_ARM_CODE FROM "
                                  "TBLliggroup LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=GPL_LIENID LEFT JOIN TBLunite "
                                  "AS LJ2 ON LJ2.UNI_ID=LJ1.ART_UNI_IDM LEFT JOIN TBLartmarque AS LJ3 ON "
                                  "LJ3.ARM_ID=GPL_ARM_ID WHERE GPL_GPT_ID=%d AND GPL_PREFID=%s ORDER BY LJ1.ART_CODE",
                                  {CurrentGroup(), FPrefix}, SessionEngine));
}

void TFRMartgroup::AddCandidate(int64_t Candidate) {
  const int64_t line = AddGroupMember(CurrentGroup(), FPrefix, Candidate);
  ReadMembers();
  TBLmembres->Seek("GPL_ID=%d", {line});
}

void TFRMartgroup::RemoveMember() {
  const int64_t line = RecordId(*TBLmembres, "GPL_ID");
  if (line == 0) return;
  QueryExec("DELETE FROM TBLliggroup WHERE GPL_ID=%d", {line});
  ReadMembers();
}

void TFRMartgroup::Closing() { CloseGroups(FPrefix); }
