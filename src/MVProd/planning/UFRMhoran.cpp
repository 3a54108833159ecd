// The editor of calendar year rows: the list, the calendar shown by its code and label.
#include "MVProd/planning/UFRMhoran.h"

#include <memory>

#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMhoranRegistrar {
  TFRMhoranRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMhoran::StaticClass());
  }
} FRMhoranRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMhoran, TKwBaseForm, m) {
  m.Field("TBLhoran", &TFRMhoran::TBLhoran);
  m.Field("DBR1", &TFRMhoran::DBR1);
  m.Field("LABcalendrierval", &TFRMhoran::LABcalendrierval);
  m.Method("FRMhoranCreate", &TFRMhoran::FRMhoranCreate);
}

void TFRMhoran::FRMhoranCreate(TObject*) {
  DBR1->SetColDef("0~Calendrier~70~HAN_HGR_CODE~Année~60~HAN_ANNEE");
  auto show = [this](TKwCustomQuery* Q) {
    const int64_t group = Q->GetReccount() > 0 ? Q->Field("HAN_HGR_ID")->GetAsInt64() : 0;
    std::unique_ptr<TKwQuery> row = QueryExec("SELECT HGR_CODE, HGR_DESI FROM TBLhorgroup WHERE HGR_ID=%d", {group});
    LABcalendrierval->SetCaption(row && row->RowCount > 0 ? Trim(row->GetValues(0, 0)) + " - " + Trim(row->GetValues(1, 0))
                                                        : std::string());
  };
  TBLhoran->AfterScroll = show;
  show(TBLhoran);
}
