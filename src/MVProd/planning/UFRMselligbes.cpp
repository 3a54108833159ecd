// The article's component requirements screen's class.
#include "MVProd/planning/UFRMselligbes.h"

#include <cstdio>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMselligbesRegistrar {
  TFRMselligbesRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMselligbes::StaticClass());
  }
} FRMselligbesRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMselligbes, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMselligbes::TBLligcomde);
  m.Field("TBLarticle", &TFRMselligbes::TBLarticle);
  m.Field("DBR1", &TFRMselligbes::DBR1);
  m.Field("EDIdatneg", &TFRMselligbes::EDIdatneg);
  m.Field("BTNapply", &TFRMselligbes::BTNapply);
  m.Method("FRMselligbesCreate", &TFRMselligbes::FRMselligbesCreate);
}

void TFRMselligbes::Loaded() {
  TKwBaseForm::Loaded();
  BTNapply->OnClick = [this](TObject* S) { BTNapplyClick(S); };
}

void TFRMselligbes::FRMselligbesCreate(TObject*) {
  FGroup = ParamInteger("CDL_IDGRP");
  FArticle = ParamInteger("ART_ID");
  EDIdatneg->SetText(ParamString("DATE_NEG"));
  DBR1->SetColDef("0~N°~98~CDL_CODE~Libellé~250~CDL_DESI~Qté prix~70~CDL_QTPRIX~Unité~68~CDL_UNI_CODEPX~Délai~52~"
                  "CDL_DATNEG");
  TBLarticle->SetActive(false);
  TBLarticle->SetWhereClause(SqlFormat("ART_ID=%d", {FArticle}, SessionEngine).Str());
  TBLarticle->SetActive(true);
  ApplyFilter();
}

void TFRMselligbes::BTNapplyClick(TObject*) { ApplyFilter(); }

void TFRMselligbes::ApplyFilter() {
  TDateTime date = 0;
  const std::string text = Trim(EDIdatneg->Text());
  int d = 0, m = 0, y = 0;
  if (text.size() != 10 || std::sscanf(text.c_str(), "%2d/%2d/%4d", &d, &m, &y) != 3 || !TryEncodeDate(y, m, d, date))
    MsgAbort(Format("Date incorrecte : %s", {text}));
  // The date is compared as the stored text, quoted.
  TBLligcomde->SetActive(false);
  TBLligcomde->SetWhereClause(
      SqlFormat("(CDL_CDL_IDGRP=0 or CDL_CDL_IDGRP=%d) AND CDL_ART_ID=%d AND CDL_SCM_ID=%d AND CDL_DATNEG<=%s",
                {FGroup, FArticle, PAR_I["SOF_RES"], FormatDateTime("yyyymmdd", date)}, SessionEngine)
          .Str());
  TBLligcomde->SetActive(true);
}
