// The order-line picker's class.
#include "MVProd/stock/UFRMselligcde.h"

#include "MVProd/stock/StockRows.h"
#include "MVProd/stock/UCODmouvem.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"

namespace {

struct TFRMselligcdeRegistrar {
  TFRMselligcdeRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselligcde::StaticClass());
  }
} FRMselligcdeRegistrar;

}  // namespace

using namespace stockrows;

TAV_DEFINE_COMPONENT(TFRMselligcde, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMselligcde::TBLligcomde);
  m.Field("TBLligcomde2", &TFRMselligcde::TBLligcomde2);
  m.Field("DBR1", &TFRMselligcde::DBR1);
  m.Field("DBR2", &TFRMselligcde::DBR2);
  m.Method("FRMselligcdeCreate", &TFRMselligcde::FRMselligcdeCreate);
  m.Method("DBR2DblClick", &TFRMselligcde::DBR2DblClick);
}

void TFRMselligcde::FRMselligcdeCreate(TObject*) {
  FScmId = ParamInteger("ScmID");
  FCdtId = ParamInteger("CDT_ID");
  DBR1->SetColDef("#7~0~Article~140~CDL_ART_CODE~~~~~Libellé~300~CDL_DESI~~~~");
  DBR2->SetColDef("#7~0~Article~140~CDL_ART_CODE~~~~~Quantité~90~CDL_QTCOM~~~~~Quantité livrée~90~CDL_QTLIV~~~~~"
                  "Délai~80~CDL_DATNEG~~~~");
  DBR2->OnDblClick = [this](TObject* Sender) { DBR2DblClick(Sender); };
  TBLligcomde->AfterScroll = [this](TKwCustomQuery*) { TBLligcomdeAfterScroll(); };
  TBLligcomde->OpenQuery(OrderArticleHeadsSql(FCdtId, FScmId, SessionEngine));
  TBLligcomdeAfterScroll();
}

void TFRMselligcde::TBLligcomdeAfterScroll() {
  const int64_t art = TBLligcomde->IsEmpty() ? 0 : IntOf(*TBLligcomde, "CDL_ART_ID");
  TBLligcomde2->SetWhereClause(OrderArticleLinesWhere(art, FCdtId, FScmId, SessionEngine).Str());
  TBLligcomde2->OpenQuery(TSqlText::Trusted(TBLligcomde2->SqlText));
}

void TFRMselligcde::DBR2DblClick(TObject*) {
  if (TBLligcomde2->IsEmpty()) return;
  const int64_t line = IntOf(*TBLligcomde2, "CDL_ID");
  OpenForm("FRMbrouillard", "Modal=True;ScmID=%d;CdtID=%d;CdlID=%d",
           {FScmId, IntOf(*TBLligcomde2, "CDL_CDT_ID"), line});
  // The lines as the movement left them (delivered quantities), on the same line.
  TBLligcomdeAfterScroll();
  TBLligcomde2->Seek("CDL_ID=%d", {line});
}
