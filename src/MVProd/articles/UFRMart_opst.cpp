// The sub-contracted operations screen's class.
#include "MVProd/articles/UFRMart_opst.h"

#include "MVProd/articles/MvArticleKinds.h"
#include "MVProd/articles/MvArticleRules.h"
#include "MVProd/articles/UCODart.h"
#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvShellServices.h"
#include "platform/gui/Forms.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMart_opstRegistrar {
  TFRMart_opstRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMart_opst::StaticClass());
  }
} FRMart_opstRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMart_opst, TKwBaseForm, m) {
  m.Field("TBLarticle", &TFRMart_opst::TBLarticle);
  m.Field("DBR1", &TFRMart_opst::DBR1);
  m.Field("EDTsearch", &TFRMart_opst::EDTsearch);
  m.Field("TBLtetnomenc", &TFRMart_opst::TBLtetnomenc);
  m.Field("TBLlignomenc", &TFRMart_opst::TBLlignomenc);
  m.Field("DBR2", &TFRMart_opst::DBR2);
  m.Field("DBR3", &TFRMart_opst::DBR3);
  m.Field("DLKnol_art_id", &TFRMart_opst::DLKnol_art_id);
  m.Field("DLKnol_uni_id", &TFRMart_opst::DLKnol_uni_id);
  m.Method("FRMart_opstDataInit", &TFRMart_opst::FRMart_opstDataInit);
  m.Method("FRMart_opstCreate", &TFRMart_opst::FRMart_opstCreate);
}

void TFRMart_opst::FRMart_opstDataInit(TObject*) {
  // The opener's Filter line comes first and prevails.
  LstParams().Add(Format("Filter=ART_ACTIF=%s", {"\"O\""}));
}

void TFRMart_opst::FRMart_opstCreate(TObject*) {
  PushCursor(crHourGlass);
  try {
    if (ShellServices().MvImportArticles) ShellServices().MvImportArticles(" ", "D");
  } catch (...) {
    PopCursor();
    throw;
  }
  PopCursor();
  // The operations the import brought in are listed with the others.
  if (TBLarticle->Active) TBLarticle->Refresh();
  DBR1->SetColDef("0~Code~120~ART_CODE~Libellé~300~ART_DESI1");
  DBR2->SetColDef("0~Rang~40~TIA_RANG~Tiers~90~TIA_TIE_CODE~Prix~70~TIA_PRIX~Délai~50~TIA_DELAI~Libellé~160~TIA_DESI");
  DBR3->SetColDef("0~Article~120~NOL_ART_CODE~Libellé~250~NOL_ART_DESI1~Qt Unit~70~NOL_QTCOM");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLarticle);
  for (const char* name : {"DBEart_code", "DBEart_desi1"})
    if (auto* e = dynamic_cast<TKwDbEdit*>(FindComponent(name))) e->SetEditMode(emLock);
  TBLarticle->AfterInsert = [](TKwCustomQuery* Q) { SetSpecialKindDefaults(*Q, "OPS", Q->State == dsDuplic); };
  TBLarticle->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
  TBLlignomenc->AfterInsert = [this](TKwCustomQuery* Q) {
    const int64_t header = OperationNomenclature(RecordId(*TBLarticle, "ART_ID"));
    // The line's insert put the operation in edit: it is written with its
    // link before the line, which takes the link from it.
    if (InEditModes(TBLarticle->State) && RecordId(*TBLarticle, "ART_NOT_ID") != header)
      TBLarticle->Field("ART_NOT_ID")->SetAsInt64(header);
    Q->Field("NOL_NOT_ID")->SetAsInt64(header);
    FComponentBefore = 0;
  };
  TBLlignomenc->AfterScroll = [this](TKwCustomQuery* Q) { FComponentBefore = RecordId(*Q, "NOL_ART_ID"); };
  DLKnol_art_id->BeforeF4 = [this](TObject*) {
    DLKnol_art_id->OpenParams = "From=FRMligmove";
    FComponentBefore = RecordId(*TBLlignomenc, "NOL_ART_ID");
  };
  DLKnol_art_id->OnAfterF4 = [this](TObject*) { ComponentChosen(RecordId(*TBLlignomenc, "NOL_ART_ID")); };
  DLKnol_uni_id->OpenParams = "Filter=UNI_MACHVTE=\"V\"";
  DBR2->OnDblClick = [this](TObject*) {
    OpenArticleForm("FRMtiersart",
                    Format("Modal=True;Visible=True;Filter=TIA_ART_ID=%d", {RecordId(*TBLarticle, "ART_ID")}));
  };
}

void TFRMart_opst::ComponentChosen(int64_t ArtId) {
  const int64_t type = StrToInt64Def(QueryValue("SELECT ART_TYPE FROM TBLarticle WHERE ART_ID=%d", {ArtId}), 0);
  TKwTable& line = *TBLlignomenc;
  if (type != ArticleTypeMask("FAB") && type != ArticleTypeMask("ACH")) {
    // The choice is abandoned: the line keeps its component.
    if (InEditModes(line.State) && RecordId(line, "NOL_ART_ID") != FComponentBefore)
      line.Field("NOL_ART_ID")->SetAsInt64(FComponentBefore);
    MsgAbort("Article interdit");
  }
  if (!InEditModes(line.State) && !line.Edit()) return;
  line.Field("NOL_ART_ID")->SetAsInt64(ArtId);
  FComponentBefore = ArtId;
  line.Field("NOL_UNI_ID")->SetAsInt64(
      StrToInt64Def(QueryValue("SELECT ART_UNI_IDV FROM TBLarticle WHERE ART_ID=%d", {ArtId}), 0));
}
