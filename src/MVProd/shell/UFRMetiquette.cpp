// The parcel-label batches screen: its description, the checks before a
// post and the label lines rebuilt after it when the range changed.
#include "MVProd/shell/UFRMetiquette.h"

#include "MVProd/shell/MvLabelFormats.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kForm[] = R"(object FRMetiquette: TFRMetiquette
  Caption = 'Etiquette'
  ClientWidth = 480
  ClientHeight = 300
  OnCreate = FRMetiquetteCreate
  DesignInfo = (106 'Tbl149C9' True)
  object TBLtetetq: TKwTable
    SqlText = 'SELECT ETT_ID, ETT_DATCRE, ETT_COLIS1, ETT_COLIS2, ETT_NBCOLIS, ETT_COUNT, ETT_COLISF, ETT_FIRSTNO, ETT_ETF_ID, ETT_ART_ID, ETT_NOT_ID, ETT_LOT_ID, ETT_QTCOL, ETT_MVT_ID, ETT_CDL_ID, ETT_CDL_IDOF, ETT_TIE_ID, ETT_PDNET FROM TBLtetetq ORDER BY ETT_DATCRE, ETT_ID'
    DesignInfo = (106 False 'Tbl149C9' '' '' '' False 0)
  end
  object DBR1: TKwGrid
    Align = alClient
  end
end
)";
struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMetiquette", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMetiquette::StaticClass());
  }
} Registrar;

std::string RangeOf(TKwCustomQuery& Q) {
  return Q.Field("ETT_COLIS1")->GetAsString() + "\n" + Q.Field("ETT_COLIS2")->GetAsString();
}

void ComputeRange(TKwCustomQuery& Q, bool Lines) {
  if (CreateLabelLinesHook) CreateLabelLinesHook(Q, Lines);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMetiquette, TKwBaseForm, m) {
  m.Field("TBLtetetq", &TFRMetiquette::TBLtetetq);
  m.Field("DBR1", &TFRMetiquette::DBR1);
  m.Method("FRMetiquetteCreate", &TFRMetiquette::FRMetiquetteCreate);
  m.Method("PrintClick", &TFRMetiquette::PrintClick);
  m.Method("RangeFieldExit", &TFRMetiquette::RangeFieldExit);
}

void TFRMetiquette::FRMetiquetteCreate(TObject*) {
  TBLtetetq->AfterEdit = [this](TKwCustomQuery* Q) { FRange = RangeOf(*Q); };
  TBLtetetq->AfterInsert = [this](TKwCustomQuery*) { FRange = std::string(1, '\0'); };
  TBLtetetq->BeforePost = [this](TKwCustomQuery* Q) {
    CheckLabelBatch(Q->Field("ETT_COLISF")->GetAsString(), Q->Field("ETT_NBCOLIS")->GetAsInteger(),
                    Q->Field("ETT_FIRSTNO")->GetAsInteger());
    ComputeRange(*Q, false);
    FRangeChanged = RangeOf(*Q) != FRange;
  };
  TBLtetetq->AfterPost = [this](TKwCustomQuery* Q) {
    if (FRangeChanged) {
      QueryExec("DELETE FROM TBLligetq WHERE ETL_ETT_ID=%d", {Q->Field("ETT_ID")->GetAsInteger()});
      ComputeRange(*Q, true);
    }
    FRangeChanged = false;
    ShowTableInGrid(*DBR1, *TBLtetetq);
  };
  DBR1->SetColDef("#7~0~Date~52~ETT_DATCRE~~~~~Du colis~98~ETT_COLIS1~~~~~Au colis~98~ETT_COLIS2~~~~~Nb colis~98~"
                  "ETT_NBCOLIS~~~~~Compteur~98~ETT_COUNT~~~~");
  ShowTableInGrid(*DBR1, *TBLtetetq);
}

void TFRMetiquette::RangeFieldExit(TObject*) {
  if (InEditModes(TBLtetetq->State)) ComputeRange(*TBLtetetq, false);
}

void TFRMetiquette::FormatChosen(int64_t EtfId) {
  FShownFields = QueryValue("SELECT ETF_FIELDS FROM TBLfmtetq WHERE ETF_ID=%d", {EtfId});
  if (!InEditModes(TBLtetetq->State)) return;
  TBLtetetq->Field("ETT_ETF_ID")->SetAsInteger(EtfId);
  if (Trim(TBLtetetq->Field("ETT_COLISF")->GetAsString()).empty()) {
    TBLtetetq->Field("ETT_COLISF")->SetAsString(QueryValue("SELECT ETF_FORMULE FROM TBLfmtetq WHERE ETF_ID=%d", {EtfId}));
    ComputeRange(*TBLtetetq, false);
  }
}

void TFRMetiquette::PrintClick(TObject*) {
  if (TBLtetetq->GetReccount() > 0 && PrintLabelsHook) PrintLabelsHook(TBLtetetq->Field("ETT_ID")->GetAsInteger());
}
