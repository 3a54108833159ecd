// The multi-OF launch screen (UFRMlctmultiof.h).
#include "MVProd/manufacturing/UFRMlctmultiof.h"

#include "MVProd/manufacturing/MvMultiOFLaunch.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/stock/UCODlistpre.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUlittype();

using namespace mfg;

namespace {

struct TFRMlctmultiofRegistrar {
  TFRMlctmultiofRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMlctmultiof::StaticClass());
  }
} FRMlctmultiofRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMlctmultiof, TKwBaseForm, m) {
  m.Field("TBLtetlistpre", &TFRMlctmultiof::TBLtetlistpre);
  m.Field("DLKlit_cdl_id1", &TFRMlctmultiof::DLKlit_cdl_id1);
  m.Field("DLKlit_cdl_id2", &TFRMlctmultiof::DLKlit_cdl_id2);
  m.Field("DBElit_datneg", &TFRMlctmultiof::DBElit_datneg);
  m.Field("DBR1", &TFRMlctmultiof::DBR1);
  m.Method("FRMlctmultiofCreate", &TFRMlctmultiof::FRMlctmultiofCreate);
  m.Method("FRMlctmultiofDataInit", &TFRMlctmultiof::FRMlctmultiofDataInit);
}

TFRMlctmultiof::TFRMlctmultiof(TComponent* AOwner) : TKwBaseForm(AOwner) {
  DraftEntry = [](const std::string& Params) { delete OpenForm("FRMbrouillard", Params, ';'); };
}

void TFRMlctmultiof::FRMlctmultiofDataInit(TObject*) {
  // Only the groups of this kind, whatever the opener asked.
  LstParams().SetValue("Filter", Format("LIT_TYPE=%d AND LIT_SCM_ID=%d", {ENUlittype()->GetIntVal("GRP"),
                                                                            static_cast<int64_t>(PAR_I["SOF_CSTK"])}));
}

void TFRMlctmultiof::FRMlctmultiofCreate(TObject*) {
  DBR1->SetColDef("0~Date~80~LIT_DATCRE~De l'OF~110~LIT_CDL_CODE1~A l'OF~110~LIT_CDL_CODE2~Jusqu'au~80~LIT_DATNEG~"
                  "Commentaire~300~LIT_DESI");
  DBR1->MenuItems = "1=Liste à servir";
  DBR1->OnMenuItemClick = [this](TObject*, int Item) {
    if (Item == 1) LaunchOfs();
  };
  for (TKwDbLookup* l : {DLKlit_cdl_id1, DLKlit_cdl_id2}) l->OpenParams = PAR_S["OF_DECLARER"];
  TKwTable& t = *TBLtetlistpre;
  t.AfterInsert = [](TKwCustomQuery* Q) {
    PutInt(*Q, "LIT_TYPE", ENUlittype()->GetIntVal("GRP"));
    PutInt(*Q, "LIT_SCM_ID", PAR_I["SOF_CSTK"]);
    Q->Field("LIT_DATCRE")->SetAsDate(Date());
    Q->Field("LIT_DATNEG")->SetAsDate(Date());
    PutText(*Q, "LIT_USER", PAR_S["USER_ID"]);
  };
  t.BeforePost = [](TKwCustomQuery* Q) {
    if (Q->Field("LIT_DATNEG")->GetAsDateTime() == 0) MsgAbort("Jusqu'au : saisie obligatoire");
  };
  t.BeforeDelete = [](TKwCustomQuery* Q) { DeletePrepListLines(IntOf(*Q, "LIT_ID"), "", false, true, true); };
  t.OnStateChange = [this](TKwCustomQuery*) { ApplyEditState(); };
  ApplyEditState();
}

void TFRMlctmultiof::ApplyEditState() {
  const TEditMode mode = InEditModes(TBLtetlistpre->State) ? emStandard : emLock;
  DLKlit_cdl_id1->SetEditMode(mode);
  DLKlit_cdl_id2->SetEditMode(mode);
  DBElit_datneg->SetEditMode(mode);
}

void TFRMlctmultiof::LaunchOfs() {
  TKwTable& t = *TBLtetlistpre;
  if (InEditModes(t.State)) t.Post();
  if (t.IsEmpty()) return;
  const int64_t lit = IntOf(t, "LIT_ID");
  const TOFCodeRange range = OrderOFCodeRange(TextOf(t, "LIT_CDL_CODE1"), TextOf(t, "LIT_CDL_CODE2"));
  if (range.Swapped && t.Edit()) {
    const int64_t first = IntOf(t, "LIT_CDL_ID1"), last = IntOf(t, "LIT_CDL_ID2");
    PutInt(t, "LIT_CDL_ID1", last);
    PutInt(t, "LIT_CDL_ID2", first);
    t.Post();
  }
  const TMultiOFSelection s = SelectMultiOFLaunch(lit, t.Field("LIT_DATNEG")->GetAsDateTime(), range);
  if (!s.Messages.empty() && t.Edit()) {
    std::string memo;
    for (size_t i = 0; i < s.Messages.size(); ++i) memo += (i ? "\r\n" : "") + s.Messages[i];
    PutText(t, "LIT_MEMO", memo);
    t.Post();
  }
  if (s.Kept.empty()) return;
  DraftEntry(MultiOFDraftParams(lit, s.Kept));
  if (InEditModes(t.State)) t.Post();
  t.Refresh();
}
