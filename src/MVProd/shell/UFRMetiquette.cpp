// The parcel-label batches screen: its class, the checks before a
// post, the label lines rebuilt after it when the range changed, and the
// detail page's packed-data fields shown by the format's field list.
#include "MVProd/shell/UFRMetiquette.h"

#include "MVProd/shell/MvLabelFormats.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMetiquetteRegistrar {
  TFRMetiquetteRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMetiquette::StaticClass());
  }
} FRMetiquetteRegistrar;

std::string RangeOf(TKwCustomQuery& Q) {
  return Q.Field("ETT_COLIS1")->GetAsString() + "\n" + Q.Field("ETT_COLIS2")->GetAsString();
}

// Nothing while the stock area is not in the program.
void ComputeRange(TKwCustomQuery& Q, bool Lines) {
  if (ShellServices().CreateLabelLines) ShellServices().CreateLabelLines(Q, Lines);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMetiquette, TKwBaseForm, m) {
  m.Field("TBLtetetq", &TFRMetiquette::TBLtetetq);
  m.Field("TBLfmtetq", &TFRMetiquette::TBLfmtetq);
  m.Field("TBLarticle", &TFRMetiquette::TBLarticle);
  m.Field("TBLtiers", &TFRMetiquette::TBLtiers);
  m.Field("PGC1", &TFRMetiquette::PGC1);
  m.Field("TABliste", &TFRMetiquette::TABliste);
  m.Field("TABdetail", &TFRMetiquette::TABdetail);
  m.Field("DBR1", &TFRMetiquette::DBR1);
  m.Field("DBLfmt", &TFRMetiquette::DBLfmt);
  m.Field("LABart", &TFRMetiquette::LABart);
  m.Field("LABnot", &TFRMetiquette::LABnot);
  m.Field("LABqtcol", &TFRMetiquette::LABqtcol);
  m.Field("LABlot", &TFRMetiquette::LABlot);
  m.Field("LABmvt", &TFRMetiquette::LABmvt);
  m.Field("LABcdl", &TFRMetiquette::LABcdl);
  m.Field("LABcdlof", &TFRMetiquette::LABcdlof);
  m.Field("LABtie", &TFRMetiquette::LABtie);
  m.Field("LABpdnet", &TFRMetiquette::LABpdnet);
  m.Field("DBLart", &TFRMetiquette::DBLart);
  m.Field("DBEartdesi", &TFRMetiquette::DBEartdesi);
  m.Field("DBEnot", &TFRMetiquette::DBEnot);
  m.Field("DBEqtcol", &TFRMetiquette::DBEqtcol);
  m.Field("DBLlot", &TFRMetiquette::DBLlot);
  m.Field("DBLmvt", &TFRMetiquette::DBLmvt);
  m.Field("DBLcdl", &TFRMetiquette::DBLcdl);
  m.Field("DBLcdlof", &TFRMetiquette::DBLcdlof);
  m.Field("DBLtie", &TFRMetiquette::DBLtie);
  m.Field("DBEtiedesi", &TFRMetiquette::DBEtiedesi);
  m.Field("DBEpdnet", &TFRMetiquette::DBEpdnet);
  m.Method("FRMetiquetteCreate", &TFRMetiquette::FRMetiquetteCreate);
  m.Method("PrintClick", &TFRMetiquette::PrintClick);
  m.Method("RangeFieldExit", &TFRMetiquette::RangeFieldExit);
  m.Method("FormatAfterF4", &TFRMetiquette::FormatAfterF4);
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
  TBLfmtetq->AfterScroll = [this](TKwCustomQuery* Q) {
    FShownFields = Q->IsEmpty() ? std::string() : Q->Field("ETF_FIELDS")->GetAsString();
    ShowFields(FShownFields);
  };
  PGC1->SetActivePage(TABliste);
  ShowTableInGrid(*DBR1, *TBLtetetq);
  TBLfmtetq->AfterScroll(TBLfmtetq);
}

std::vector<TControl*> TFRMetiquette::FieldControls(int No) const {
  switch (No) {
    case 1: return {LABart, DBLart, DBEartdesi};
    case 2: return {LABnot, DBEnot};
    case 3: return {LABqtcol, DBEqtcol};
    case 4: return {LABlot, DBLlot};
    case 5: return {LABmvt, DBLmvt};
    case 6: return {LABcdl, DBLcdl};
    case 7: return {LABcdlof, DBLcdlof};
    case 8: return {LABtie, DBLtie};  // the third party's label stays
    case 9: return {LABpdnet, DBEpdnet};
  }
  return {};
}

void TFRMetiquette::ShowFields(const std::string& Fields) {
  for (int no = 1; no <= 9; ++no)
    for (TControl* c : FieldControls(no)) c->SetVisible(LabelFieldListed(Fields, no));
}

void TFRMetiquette::RangeFieldExit(TObject*) {
  if (InEditModes(TBLtetetq->State)) ComputeRange(*TBLtetetq, false);
}

void TFRMetiquette::FormatChosen(int64_t EtfId) {
  FShownFields = QueryValue("SELECT ETF_FIELDS FROM TBLfmtetq WHERE ETF_ID=%d", {EtfId});
  ShowFields(FShownFields);
  if (!InEditModes(TBLtetetq->State)) return;
  TBLtetetq->Field("ETT_ETF_ID")->SetAsInteger(EtfId);
  if (Trim(TBLtetetq->Field("ETT_COLISF")->GetAsString()).empty()) {
    TBLtetetq->Field("ETT_COLISF")->SetAsString(QueryValue("SELECT ETF_FORMULE FROM TBLfmtetq WHERE ETF_ID=%d", {EtfId}));
    ComputeRange(*TBLtetetq, false);
  }
}

void TFRMetiquette::FormatAfterF4(TObject*) {
  FormatChosen(TBLtetetq->Field("ETT_ETF_ID")->GetAsInteger());
}

void TFRMetiquette::PrintClick(TObject*) {
  if (TBLtetetq->GetReccount() > 0 && ShellServices().PrintLabels)
    ShellServices().PrintLabels(TBLtetetq->Field("ETT_ID")->GetAsInteger());
}
