// The OF structure views (UFRMofnomenc.h).
#include "MVProd/manufacturing/UFRMofnomenc.h"

#include "MVProd/manufacturing/MvOFNesting.h"
#include "MVProd/shell/MvContext.h"
#include "platform/rtl/Format.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TOFStructureRegistrar {
  TOFStructureRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMofnomenc::StaticClass());
    KwFrmManager->RegisterItem(TFRMofcasempl::StaticClass());
  }
} OFStructureRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMofnomenc, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMofnomenc::TBLligcomde);
  m.Field("QRYlist", &TFRMofnomenc::QRYlist);
  m.Field("DBR1", &TFRMofnomenc::DBR1);
  m.Method("FRMofnomencCreate", &TFRMofnomenc::FRMofnomencCreate);
}

TAV_DEFINE_COMPONENT(TFRMofcasempl, TKwBaseForm, m) {
  m.Field("TBLligcomde", &TFRMofcasempl::TBLligcomde);
  m.Field("QRYlist", &TFRMofcasempl::QRYlist);
  m.Field("DBR1", &TFRMofcasempl::DBR1);
  m.Method("FRMofcasemplCreate", &TFRMofcasempl::FRMofcasemplCreate);
}

std::string OFStructureViewParams(int64_t OfId) {
  return Format("Modal=True;Visible=True;FILTER=CDL_ID=%d AND CDL_SCM_ID=%d", {OfId, static_cast<int64_t>(PAR_I["SOF_TET"])});
}

void ShowOFNomenclature(int64_t OfId) { delete OpenForm("FRMofnomenc", OFStructureViewParams(OfId), ';'); }

void ShowOFWhereUsed(int64_t OfId) { delete OpenForm("FRMofcasempl", OFStructureViewParams(OfId), ';'); }

void BuildOFStructureList(TKwTable& Header, TKwTable& List, TKwDbBrowse& Browse,
                          std::map<int64_t, std::string>& Indents, bool Down) {
  const int64_t of = Header.Active && Header.GetReccount() > 0 ? StrToInt64Def(Trim(Header.Field("CDL_ID")->GetAsString()), 0) : 0;
  const std::vector<TOFStructureLine> lines = Down ? OFNomenclatureLines(of) : OFWhereUsedLines(of);
  Indents.clear();
  std::vector<TSqlText> ids;
  for (const TOFStructureLine& l : lines) {
    Indents[l.Id] = l.Indent;
    ids.push_back(SqlNumber(l.Id));
  }
  List.OpenQuery(SqlFormat("SELECT CDL_ID, CDL_CODE, CDL_DESI, CDL_DATNEG, CDL_QTCOM, CDL_ETATOF FROM TBLligcomde "
                               "WHERE CDL_ID IN (%s) ORDER BY CDL_ID",
                               {SqlJoin(ids, ",")}, SessionEngine));
  Browse.SetColDef("0~N°~160~CDL_CODE~Libellé~260~CDL_DESI~Quantité~70~CDL_QTCOM~Délai~70~CDL_DATNEG~Etat~50~"
                  "CDL_ETATOF~ID~0~CDL_ID");
  // The "N°" column: the line's indentation, then its code.
  const int idCol = Browse.ColIndex("CDL_ID");
  Browse.OnBrowsePaint = [&Browse, &Indents, idCol](TObject*, TCanvas& Canvas, int Col, int,
                                                    const TArrayString& Values) {
    if (Col != 0 || Values.empty() || idCol < 0 || idCol >= static_cast<int>(Values.size())) return;
    const auto it = Indents.find(StrToInt64Def(Trim(Values[idCol]), 0));
    const TRect r = Browse.PaintRect;
    Canvas.FillRect(r);
    Canvas.TextOut(r.Left + 2, r.Top + 2, (it == Indents.end() ? std::string() : it->second) + Values[0]);
    Browse.CellPainted = true;
  };
}

void TFRMofnomenc::FRMofnomencCreate(TObject*) { BuildOFStructureList(*TBLligcomde, *QRYlist, *DBR1, Indents, true); }

void TFRMofcasempl::FRMofcasemplCreate(TObject*) {
  BuildOFStructureList(*TBLligcomde, *QRYlist, *DBR1, Indents, false);
}
