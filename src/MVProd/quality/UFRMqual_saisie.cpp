// The non-quality entry screen (UFRMqual_saisie.h).
#include "MVProd/quality/UFRMqual_saisie.h"

#include "MVProd/articles/UCODart.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();

namespace {

struct TFRMqualSaisieRegistrar {
  TFRMqualSaisieRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMqual_saisie::StaticClass());
  }
} FRMqualSaisieRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMqual_saisie, TFRMtiesRef, m) {
  m.Field("TBLqualite", static_cast<TKwTable* TFRMqual_saisie::*>(&TFRMqual_saisie::Table));
}

void TFRMqual_saisie::Setup() {
  auto num = [this](const char* Name) { return StrToInt64Def(Trim(ParamString(Name)), 0); };
  FOrigin.OfaID = num("OfaID");
  FOrigin.ZatID = num("ZatID");
  FOrigin.LilID = num("LilID");
  FOrigin.MvlID = num("MvlID");
  FOrigin.ScmID = num("ScmID");
  FOrigin.MdmID = num("MdmID");
  FOrigin.CdlIDOF = num("CdlIDOF");
  FOrigin.CdlIDLct = num("CdlIDLct");
  FOrigin.EtatOF = num("EtatOF");
  FOrigin.From = UpperCase(Trim(ParamString("From")));
  PAR_B.PutItem("QUAL_CHANGED", false);
  if (PAR_B["DEBUG"]) ReportMissingOrigins();
  const bool ofView = FOrigin.From == "OF", launchView = FOrigin.From == "LCT";
  Layout({"Article :|QUA_ART_ID|120|0|QUA_ART_CODE", "Quantité :|QUA_QTCOM|90|0", "Défaut :|QUA_QDF_ID|110|1|QUA_QDF_CODE",
          "Cause :|QUA_QCA_ID|110|1|QUA_QCA_CODE", "Décision :|QUA_QDC_ID|110|1|QUA_QDC_CODE"},
         "0~Article~120~QUA_ART_CODE~Quantité~90~QUA_QTCOM~Défaut~110~QUA_QDF_CODE~Cause~110~QUA_QCA_CODE~"
         "Décision~110~QUA_QDC_CODE",
         ofView);
  if (TKwDbEdit* article = EditOf("QUA_ART_ID")) article->SetEnabled(false);
  BTNmultidim = new TKwButton(this);
  BTNmultidim->SetParent(Nav->Parent());
  BTNmultidim->SetBounds(Nav->Left() + Nav->Width() + 12, Nav->Top(), 190, 24);
  BTNmultidim->SetCaption("Saisie des multidimensions");
  BTNmultidim->SetVisible(FOrigin.MdmID != 0);
  BTNmultidim->OnClick = [this](TObject* Sender) { BTNmultidimClick(Sender); };
  if (TKwDbEdit* quantity = EditOf("QUA_QTCOM"); quantity && ofView) quantity->SetReadOnly(true);
  Table->AfterInsert = [this](TKwCustomQuery* Q) { PresetNonQualityEntry(*Q, FOrigin); };
  // Sticky over the posts of the screen: the opener reads it once, after.
  Table->BeforePost = [this](TKwCustomQuery* Q) {
    if (PrepareNonQualityPost(*Q, FOrigin)) PAR_B.PutItem("QUAL_CHANGED", true);
  };
  const bool empty = Table->IsEmpty();
  if ((ofView || launchView) && (FOrigin.EtatOF == ENUetatligof()->GetIntVal("S") || empty))
    Table->SetReadOnly(true);
  else if (empty && !ofView && !launchView)
    Table->Insert();
  if (launchView)
    OnCloseQuery = [this](TObject*, bool& CanClose) {
      const std::string refusal = LaunchNonQualityRefusal(FOrigin.CdlIDLct);
      if (refusal.empty()) return;
      CanClose = false;
      MsgError(refusal);
    };
}

void TFRMqual_saisie::BTNmultidimClick(TObject*) {
  if (FOrigin.MdmID == 0 || !Table->Active || (Table->IsEmpty() && !InEditModes(Table->State))) return;
  if (InEditModes(Table->State)) Table->Post();
  PAR_B.PutItem("MDM_MROK", false);
  OpenArticleForm("FRMgetmdim3", Format("Modal=True;Visible=False;QtCom=%g;MdmID=%d;Mode=EDIT",
                                        {Table->Field("QUA_QTCOM")->GetAsDouble(), FOrigin.MdmID}));
  if (!PAR_B["MDM_MROK"]) return;
  if (!Table->Edit()) return;
  Table->Field("QUA_QTCOM")->SetAsDouble(MdimCalcResult);
  Table->Post();
}

// With DEBUG on, an origin row that is missing or doubled is reported;
// the screen opens anyway.
void TFRMqual_saisie::ReportMissingOrigins() const {
  auto count = [](TSqlFragment Sql, int64_t Id) { return QueryInt64(Sql, {Id}); };
  if (FOrigin.ZatID != 0 || FOrigin.OfaID != 0) {
    const int64_t n = FOrigin.ZatID != 0 ? count("SELECT COUNT(*) FROM TBLresat WHERE ZAT_ID=%d", FOrigin.ZatID)
                                         : count("SELECT COUNT(*) FROM TBLsaisieof WHERE OFA_ID=%d", FOrigin.OfaID);
    if (n != 1) MsgOk("DEBUG : TBLqualiteAfterInsert -> TTofa.Reccount <> 1");
  }
  if (FOrigin.LilID != 0 && count("SELECT COUNT(*) FROM TBLliglistpre WHERE LIL_ID=%d", FOrigin.LilID) != 1)
    MsgOk("DEBUG : TBLqualiteAfterInsert -> TTlil.Reccount <> 1");
  if (FOrigin.MvlID != 0 && count("SELECT COUNT(*) FROM TBLligmove WHERE MVL_ID=%d", FOrigin.MvlID) != 1)
    MsgOk("DEBUG : TBLqualiteAfterInsert -> TTmvl.Reccount <> 1");
}
