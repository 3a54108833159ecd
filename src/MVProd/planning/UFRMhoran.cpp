// The plain editor of calendar year rows.
#include "MVProd/planning/UFRMhoran.h"

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMhoranRegistrar {
  TFRMhoranRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMhoran::StaticClass());
  }
} FRMhoranRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMhoran, TKwBaseForm, m) { m.Field("TBLhoran", &TFRMhoran::TBLhoran); }
