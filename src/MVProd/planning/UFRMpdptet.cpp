// The master production schedule screen's class.
#include "MVProd/planning/UFRMpdptet.h"

#include <memory>

#include "MVProd/articles/UFRMartlist.h"
#include "MVProd/planning/MvPdpImport.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypcde();

namespace {

struct TFRMpdptetRegistrar {
  TFRMpdptetRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMpdptet::StaticClass());
  }
} FRMpdptetRegistrar;

int64_t Id(TKwTable& T, const char* Column) {
  return T.Active && !T.IsEmpty() ? StrToInt64Def(Trim(T.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMpdptet, TKwBaseForm, m) {
  m.Field("TBLtetcomde", &TFRMpdptet::TBLtetcomde);
  m.Field("TBLligcomde", &TFRMpdptet::TBLligcomde);
  m.Field("DBR1", &TFRMpdptet::DBR1);
  m.Field("DBR2", &TFRMpdptet::DBR2);
  m.Field("BTNimppdp", &TFRMpdptet::BTNimppdp);
  m.Field("EDIfltdyn", &TFRMpdptet::EDIfltdyn);
  m.Method("FRMpdptetDataInit", &TFRMpdptet::FRMpdptetDataInit);
  m.Method("FRMpdptetCreate", &TFRMpdptet::FRMpdptetCreate);
}

TFRMpdptet::~TFRMpdptet() { delete FTrace; }

void TFRMpdptet::Loaded() {
  TKwBaseForm::Loaded();
  BTNimppdp->OnClick = [this](TObject* S) { BTNimppdpClick(S); };
}

void TFRMpdptet::FRMpdptetDataInit(TObject*) {
  LstParams().Add(Format("Filter=CDT_TYPCDE=%d", {ENUtypcde()->GetIntVal("PDP")}));
}

void TFRMpdptet::FRMpdptetCreate(TObject*) {
  DBR1->SetColDef("0~Code~158~CDT_CODE~Date de création~100~CDT_DATCRE~Référence de commande tiers~100~CDT_REFCDE");
  DBR2->SetColDef("0~Article~158~CDL_ART_CODE~Libellé~248~CDL_ART_DESI1~Quantité~70~CDL_QTCOM~Période~98~"
                  "CDL_CODERESS~Délai~60~CDL_DATNEG");
  SetUpArticleQuickSearch(*EDIfltdyn, *DBR1, *TBLtetcomde);
  DBR2->MenuItems = "1=Fiche article;2=Stock";
  DBR2->OnMenuItemClick = [this](TObject*, int Item) { DBR2MenuItemClick(Item); };
  TBLtetcomde->AfterInsert = [](TKwCustomQuery* Q) {
    Q->Field("CDT_TYPCDE")->SetAsInt64(ENUtypcde()->GetIntVal("PDP"));
    Q->Field("CDT_DATCRE")->SetAsDateTime(Date());
  };
  // A schedule goes with its lines.
  TBLtetcomde->BeforeDelete = [](TKwCustomQuery* Q) {
    QueryExec("DELETE FROM TBLligcomde WHERE CDL_CDT_ID=%d", {FieldInt(*Q, "CDT_ID")});
  };
  TBLligcomde->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("CDL_SCM_ID")->SetAsInt64(PAR_I["CBN_PDP"]);
    const std::string code = TBLtetcomde->Field("CDT_CODE")->GetAsString();
    Q->Field("CDL_CODE")->SetAsString(code);
    Q->Field("CDL_CODEORI")->SetAsString(code);
    Q->Field("CDL_DATCRE")->SetAsDateTime(Date());
    Q->Field("CDL_DATNEG")->SetAsDateTime(Date());
  };
}

void TFRMpdptet::DBR2MenuItemClick(int Item) {
  const int64_t art = Id(*TBLligcomde, "CDL_ART_ID");
  if (art == 0) return;
  if (Item == 1)
    OpenForm("FRMarticle", Format("Modal=True;Visible=true;Filter=ART_ID=%0:d;TypeArticle=ALL; SeekArtID=%0:d", {art}),
             ';');
  else if (Item == 2)
    OpenForm("FRMstocks", Format("Modal=True; Visible=True; Filter=ART_ID=%0:d; ArtID=%0:d", {art}), ';');
}

bool TFRMpdptet::ImportPdp(int64_t CdtId, const std::string& File, char Separator) {
  const bool done = ::ImportPdp(CdtId, File, Separator, PdpDays(GetParamSoc("CBN_PERPDP", "S=1,M=15")),
                                [this](const std::string& Line) { ShowTraceWindow(FTrace, "Importation PDP", Line); });
  TBLligcomde->Refresh();
  return done;
}

void TFRMpdptet::BTNimppdpClick(TObject*) {
  const int64_t schedule = Id(*TBLtetcomde, "CDT_ID");
  if (schedule == 0) return;
  std::unique_ptr<TForm> chooser(OpenForm("FRMimplig", "Modal=true;Visible=false", ';'));
  if (!chooser || chooser->ShowModal() != mrOk) return;
  auto* file = dynamic_cast<TControl*>(chooser->FindComponent("EDIfic"));
  auto* tab = dynamic_cast<TKwRadioButton*>(chooser->FindComponent("CHKtab"));
  // MsgYesNo answers false for "Oui".
  if (!file || MsgYesNo("Confirmez-vous l'import de ce fichier?")) return;
  TKwCursorScope hourglass(crHourGlass);
  ImportPdp(schedule, file->Text(), tab && tab->Checked() ? '\t' : ';');
  TBLtetcomde->Refresh();
}
