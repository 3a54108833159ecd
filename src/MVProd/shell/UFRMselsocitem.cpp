// The import picker: its class, the offer read for the list that
// opened it, and the import of the chosen row when it closes with OK.
#include "MVProd/shell/UFRMselsocitem.h"

#include "MVProd/shell/MvSocImport.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Forms.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The class registered when the library loads.
struct TFRMselsocitemRegistrar {
  TFRMselsocitemRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselsocitem::StaticClass());
  }
} FRMselsocitemRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselsocitem, TKwBaseForm, m) {
  m.Field("PANtop", &TFRMselsocitem::PANtop);
  m.Field("DBR1", &TFRMselsocitem::DBR1);
  m.Field("DBN1", &TFRMselsocitem::DBN1);
  m.Field("DBP1", &TFRMselsocitem::DBP1);
  m.Method("FRMselsocitemCreate", &TFRMselsocitem::FRMselsocitemCreate);
}

TFRMselsocitem::TFRMselsocitem(TComponent* AOwner) : TKwBaseForm(AOwner) {}

TFRMselsocitem::~TFRMselsocitem() {
  if (ModalResult() != mrOk) return;
  // Nothing leaves a destructor; ImportCurrent has reported a failure.
  try {
    ImportCurrent();
  } catch (...) {
  }
}

void TFRMselsocitem::FRMselsocitemCreate(TObject*) {
  auto kind = std::make_unique<TSocImportKind>();
  if (!SocImportKind(ParamString("From"), *kind)) {
    MsgError("FRMselsocitem, Mode non tranmis !");
    return;
  }
  FKind = std::move(kind);
  TBLitem = new TKwTable(this);
  TBLitem->SetName("TBLitem");
  TBLitem->SetPageSize(100);
  TBLitem->SetReadOnly(true);
  if (TBLitem->OpenQuery(SocImportOfferSql(*FKind, PAR_I["GP_MASKSOC"])) != 0) return;
  DBR1->SetColDef(SocImportBrowseColumns(*FKind));
  DBR1->SetDataSource(TBLitem);
  DBN1->SetDataSource(TBLitem);
  DBP1->SetDataSource(TBLitem);
}

int64_t TFRMselsocitem::ImportCurrent() {
  if (!FKind || !TBLitem || TBLitem->IsEmpty()) return 0;
  const int64_t source = StrToInt64Def(Trim(TBLitem->Field(FKind->Prefix + "ID")->GetAsString()), 0);
  const int64_t mask = SocImportTargetMask(PAR_B["GP_SETALLSIT"], PAR_I["GP_MASKSOC"], PAR_I["GP_MASKSIT"]);
  try {
    return ImportFromCompany(*FKind, source, mask);
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception& e) {
    MsgError(e.what());
    throw;
  }
}

bool ImportFromOtherCompany(const std::string& From) {
  std::unique_ptr<TForm> picker(OpenForm("FRMselsocitem", "Modal=True;Visible=False;From=" + From, ';'));
  if (!picker) return false;
  picker->ShowModal();
  picker.reset();  // the copy is made as the picker goes
  return true;
}
