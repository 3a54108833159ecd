// The unit conversions screen's class: the two quantities, the factor and
// the checks before post.
#include "MVProd/articles/UFRMconvuni.h"

#include "MVProd/articles/UFRMartlist.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMconvuniRegistrar {
  TFRMconvuniRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMconvuni::StaticClass());
  }
} FRMconvuniRegistrar;

double CvuNumber(TKwTable& T, const char* Column) {
  return T.Active && T.GetReccount() > 0 ? T.Field(Column)->GetAsDouble() : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMconvuni, TKwBaseForm, m) {
  m.Field("TBLconvuni", &TFRMconvuni::TBLconvuni);
  m.Field("EDTqtsrc", &TFRMconvuni::EDTqtsrc);
  m.Field("EDTqtdes", &TFRMconvuni::EDTqtdes);
  m.Field("DLKcvu_uni_idsrc", &TFRMconvuni::DLKcvu_uni_idsrc);
  m.Field("DLKcvu_uni_iddes", &TFRMconvuni::DLKcvu_uni_iddes);
  m.Field("EDTsearch", &TFRMconvuni::EDTsearch);
  m.Field("DBR1", &TFRMconvuni::DBR1);
  m.Method("FRMconvuniCreate", &TFRMconvuni::FRMconvuniCreate);
}

void TFRMconvuni::FRMconvuniCreate(TObject*) {
  DBR1->SetColDef(
      "0~Qt~70~CVU_QTSRC~U source~90~CVU_UNI_CODESRC~Qt~70~CVU_QTDES~U destination~90~CVU_UNI_CODEDES~Arrondi~60~"
      "CVU_ARRONDI");
  SetUpArticleQuickSearch(*EDTsearch, *DBR1, *TBLconvuni, true);
  EDTqtsrc->OnExit = [this](TObject*) { QuantityExit(EDTqtsrc, "CVU_QTSRC"); };
  EDTqtdes->OnExit = [this](TObject*) { QuantityExit(EDTqtdes, "CVU_QTDES"); };
  TBLconvuni->AfterScroll = [this](TKwCustomQuery*) { ShowQuantities(); };
  TBLconvuni->AfterInsert = [this](TKwCustomQuery*) { ShowQuantities(); };
  TBLconvuni->AfterCancel = [this](TKwCustomQuery*) { ShowQuantities(); };
  TBLconvuni->BeforePost = [this](TKwCustomQuery* Q) { BeforePost(Q); };
  ShowQuantities();
}

void TFRMconvuni::ShowQuantities() {
  EDTqtsrc->SetText(FloatToStr(CvuNumber(*TBLconvuni, "CVU_QTSRC")));
  EDTqtdes->SetText(FloatToStr(CvuNumber(*TBLconvuni, "CVU_QTDES")));
}

void TFRMconvuni::QuantityExit(TKwEdit* Edit, const char* Column) {
  if (!TBLconvuni->Active) return;
  const double typed = StrToFloatDef(Trim(Edit->Text()), 0);
  if (TBLconvuni->GetReccount() > 0 && !InEditModes(TBLconvuni->State) && typed == CvuNumber(*TBLconvuni, Column))
    return;
  if (!InEditModes(TBLconvuni->State) && !TBLconvuni->Edit()) return;
  TBLconvuni->Field(Column)->SetAsDouble(typed);
  const double src = TBLconvuni->Field("CVU_QTSRC")->GetAsDouble(), des = TBLconvuni->Field("CVU_QTDES")->GetAsDouble();
  TBLconvuni->Field("CVU_CRES")->SetAsDouble(src != 0 && des != 0 ? des / src : 0);
}

void TFRMconvuni::BeforePost(TKwCustomQuery* Q) {
  if (Q->Field("CVU_CRES")->GetAsDouble() == 0) MsgAbort("Convertion incorrecte");
  const int64_t src = StrToInt64Def(Trim(Q->Field("CVU_UNI_IDSRC")->GetAsString()), 0);
  const int64_t des = StrToInt64Def(Trim(Q->Field("CVU_UNI_IDDES")->GetAsString()), 0);
  const int64_t own = StrToInt64Def(Trim(Q->Field("CVU_ID")->GetAsString()), 0);
  if (!QueryValue("SELECT CVU_ID FROM TBLconvuni WHERE ((CVU_UNI_IDSRC=%0:d AND CVU_UNI_IDDES=%1:d) OR "
                  "(CVU_UNI_IDSRC=%1:d AND CVU_UNI_IDDES=%0:d)) AND CVU_ID<>%2:d",
                  {src, des, own})
           .empty())
    MsgAbort("Couple déjà existant");
}
