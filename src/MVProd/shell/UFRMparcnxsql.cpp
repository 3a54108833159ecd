// The SQL Server connection profile screen: its class, the two
// combo boxes made at creation, the server listing and the saving.
#include "MVProd/shell/UFRMparcnxsql.h"

#include "MVProd/shell/MvPlainList.h"
#include "MVProd/shell/MvSqlProfile.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

const bool kFRMparcnxsqlRegistered = RegisterShellForm(TFRMparcnxsql::StaticClass());

TKwComboBox* NewCombo(TFRMparcnxsql* Form, const std::string& Name, int Top, int TabOrder) {
  auto* c = new TKwComboBox(Form);
  c->SetName(Name);
  c->SetParent(Form->PANmain);
  c->SetBounds(96, Top, 204, 21);
  c->SetTabOrder(TabOrder);
  c->SetText("");
  return c;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMparcnxsql, TKwBaseForm, m) {
  m.Field("PANmain", &TFRMparcnxsql::PANmain);
  m.Field("LABhelp1", &TFRMparcnxsql::LABhelp1);
  m.Field("LABhelp2", &TFRMparcnxsql::LABhelp2);
  m.Field("EDIbase", &TFRMparcnxsql::EDIbase);
  m.Field("BTNchksrv", &TFRMparcnxsql::BTNchksrv);
  m.Field("BTNok", &TFRMparcnxsql::BTNok);
  m.Field("BTNannul", &TFRMparcnxsql::BTNannul);
  m.Method("FRMparcnxsqlCreate", &TFRMparcnxsql::FRMparcnxsqlCreate);
  m.Method("BTNchksrvClick", &TFRMparcnxsql::BTNchksrvClick);
  m.Method("BTNokClick", &TFRMparcnxsql::BTNokClick);
}

void TFRMparcnxsql::FRMparcnxsqlCreate(TObject*) {
  SetCaption(Format("%s : %s", {Caption(), PAR_S["MV_DOSSIER"]}));
  const TSqlProfile p = SqlProfileParams();
  EDIbase->SetText(p.Base);
  for (TKwLabel* l : {LABhelp1, LABhelp2}) l->Font().SetStyle(1 << fsBold);
  BTNchksrv->SetImage("IMGrech_srv");
  CMBsgbd = NewCombo(this, "CMBsgbd", 52, 2);
  CMBsgbd->Items()->Add("SQL server 2005");
  CMBsgbd->Items()->Add("SQL server 2008");
  CMBsgbd->SetItemIndex(CMBsgbd->Items()->IndexOf(p.Dbms));
  CMBserver = NewCombo(this, "CMBserver", 76, 3);
  if (!p.Server.empty()) {
    CMBserver->Items()->Add(p.Server);
    CMBserver->SetItemIndex(0);
  }
}

void TFRMparcnxsql::BTNchksrvClick(TObject*) {
  Screen->SetCursor(crHourGlass);
  struct TArrowAfter {
    ~TArrowAfter() { Screen->SetCursor(crDefault); }
  } arrow;
  const std::string kept = CMBserver->Text();
  const std::vector<std::string> names = SortedServerNames(SqlServerLister->Servers());
  CMBserver->Items()->Clear();
  for (const std::string& n : names) CMBserver->Items()->Add(n);
  CMBserver->SetText(kept);
}

void TFRMparcnxsql::BTNokClick(TObject*) {
  try {
    SaveSqlProfile(PAR_S["MV_DOSSIER"], {CMBsgbd->Text(), CMBserver->Text(), EDIbase->Text()});
  } catch (const ETavrixException& e) {
    SetModalResult(mrNone);
    MsgError(e.Message());
  }
}
