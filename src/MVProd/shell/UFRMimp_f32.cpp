// The print menu: its class, the user's TBLparam row, the report
// list drawn with its headings highlighted, the language lookup, and the
// launch.
#include "MVProd/shell/UFRMimp_f32.h"

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

TFRMimp_f32* FRMimp_f32 = nullptr;

namespace {

// The class registered when the library loads.
struct TFRMimp_f32Registrar {
  TFRMimp_f32Registrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMimp_f32::StaticClass());
  }
} FRMimp_f32Registrar;

// The menu's list: a double click on a row launches it.
class TPrintMenuGrid : public TKwGrid {
public:
  using TKwGrid::TKwGrid;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    const bool twice = DblClickFlag;
    DblClickFlag = false;
    TKwGrid::MouseUp(Button, Shift, X, Y);
    if (twice && OnDblClick) OnDblClick(this);
  }
};

}  // namespace

TAV_DEFINE_COMPONENT(TFRMimp_f32, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMimp_f32::TBLparam);
  m.Field("PANtop", &TFRMimp_f32::PANtop);
  m.Field("PANgrid", &TFRMimp_f32::PANgrid);
  m.Field("PANbottom", &TFRMimp_f32::PANbottom);
  m.Field("BTNlancer", &TFRMimp_f32::BTNlancer);
  m.Field("BTNquitter", &TFRMimp_f32::BTNquitter);
  m.Method("FRMimp_f32Create", &TFRMimp_f32::FRMimp_f32Create);
  m.Method("FRMimp_f32DataInit", &TFRMimp_f32::FRMimp_f32DataInit);
  m.Method("BTNlancerClick", &TFRMimp_f32::BTNlancerClick);
}

TFRMimp_f32::~TFRMimp_f32() {
  if (FRMimp_f32 == this) FRMimp_f32 = nullptr;
}

void TFRMimp_f32::FRMimp_f32DataInit(TObject*) {
  TBLparam->SetFilterExpr("PAR_USERNAME=" + SqlLiteral(PAR_S["USER_ID"], SessionEngine).Str());
}

void TFRMimp_f32::FRMimp_f32Create(TObject*) {
  FRMimp_f32 = this;
  // The user's row keeps his language and his parameter values.
  if (TBLparam->IsEmpty()) {
    TBLparam->Insert();
    TBLparam->Field("PAR_USERNAME")->SetAsString(PAR_S["USER_ID"]);
    TBLparam->Post();
  }
  Rows = PrintMenuRows(ParamString("FrmName"));
  DBR1 = new TPrintMenuGrid(this);
  DBR1->SetParent(PANgrid);
  DBR1->SetAlign(alClient);
  DBR1->SetColDef("0~Editions~470~");
  DBR1->SetRowCount(static_cast<int>(Rows.size()) + 1);
  DBR1->OnGetData = [this](TObject*, int, int ARow, std::string& Value) {
    if (ARow >= 1 && ARow <= static_cast<int>(Rows.size())) Value = Rows[ARow - 1].Caption;
  };
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int, int ARow, const TArrayString&) {
    if (ARow < 1 || ARow > static_cast<int>(Rows.size()) || !Rows[ARow - 1].Report.empty()) return;
    Canvas.Brush().Style = bsSolid;
    Canvas.SetBrushColor(clHighlight);
    Canvas.FillRect(DBR1->PaintRect);
    Canvas.Brush().Style = bsClear;
    Canvas.Font().SetColor(clHighlightText);
  };
  DBR1->OnDblClick = [this](TObject*) { BTNlancerClick(nullptr); };
  auto* language = new TKwDbLookup(this);
  language->SetParent(PANtop);
  language->SetBounds(70, 28, 160, 20);
  language->SetDataSource(TBLparam);
  language->SetDataField("PAR_TRL_CODE");
}

void TFRMimp_f32::BTNlancerClick(TObject*) {
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  const int row = DBR1->CurrentRow();
  if (row < 1 || row > static_cast<int>(Rows.size()) || Rows[row - 1].Report.empty()) return;
  const TPrintMenuRow& r = Rows[row - 1];
  CurrentReportName = r.Report;
  CurrentReportCaption = r.Caption;
  CurrentReportParams = r.Params;
  PAR_I.PutItem("PrintLanguageID", TBLparam->Field("PAR_TRL_ID")->GetAsInteger());
  TStringList columns;
  for (const std::string& c : ReportParamColumns(r.Params)) columns.Add(c);
  ReloadDico("");
  const std::string sql = LoadedDico() ? BuildTableSelect(*LoadedDico(), "TBLparam", &columns) : std::string();
  if (!sql.empty()) TBLparam->OpenQuery(TSqlText::Trusted(sql));
  SetModalResult(mrOk);
}
