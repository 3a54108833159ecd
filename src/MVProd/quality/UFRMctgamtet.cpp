// The control routing screen (UFRMctgamtet.h).
#include "MVProd/quality/UFRMctgamtet.h"

#include <cmath>

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvSysLists.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMctgamtetRegistrar {
  TFRMctgamtetRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMctgamtet::StaticClass());
  }
} FRMctgamtetRegistrar;

int64_t RowInt(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && (!Q.IsEmpty() || InEditModes(Q.State)) ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0)
                                                             : 0;
}

// Status and sampling chosen among their enumeration's values, in place
// of the layout's edits.
void EnumInPlaceOf(TKwDbEdit& Edit, TKwTable& Table, TComponent* Owner) {
  auto* choice = new TKwDbEnum(Owner);
  choice->SetName("CBX" + LowerCase(Edit.DataField()));
  choice->SetParent(Edit.Parent());
  choice->SetBounds(Edit.Left(), Edit.Top(), Edit.Width(), Edit.Height());
  choice->SetDataSource(&Table);
  choice->SetDataField(Edit.DataField());
  Edit.SetVisible(false);
}

}  // namespace

int64_t NextControlOperationNumber(int64_t RoutingId) {
  const double highest = QueryFloat("SELECT MAX(CGL_NUMOP) FROM TBLctgamlig WHERE CGL_CGT_ID=%d", {RoutingId});
  return static_cast<int64_t>(std::trunc(highest / 10)) * 10 + 10;
}

TAV_DEFINE_COMPONENT(TFRMctgamtet, TKwBaseForm, m) {
  m.Field("TBLctgamtet", &TFRMctgamtet::TBLctgamtet);
  m.Field("TBLctgamlig", &TFRMctgamtet::TBLctgamlig);
  m.Field("PANhead", &TFRMctgamtet::PANhead);
  m.Field("PANlig", &TFRMctgamtet::PANlig);
  m.Field("TABoperations", &TFRMctgamtet::TABoperations);
  m.Field("TABdocuments", &TFRMctgamtet::TABdocuments);
  m.Method("FRMctgamtetCreate", &TFRMctgamtet::FRMctgamtetCreate);
}

void TFRMctgamtet::FRMctgamtetCreate(TObject*) {
  if (!TBLctgamtet->Active) TBLctgamtet->QueryExec(TSqlText::Trusted(TBLctgamtet->SqlText));
  FTabRefresh = StrToInt64Def(Trim(ParamString("TabRefresh")), 0);
  const TAdminLayout head = BuildAdminLayout(*PANhead, *TBLctgamtet,
                                             {{"Code :", "CGT_CODE", 120, 0},
                                              {"Libellé :", "CGT_DESI1", 260, 0},
                                              {"Révision :", "CGT_REVIS", 50, 0},
                                              {"Création :", "CGT_DATCRE", 80, 1},
                                              {"Modification :", "CGT_DATMOD", 80, 1},
                                              {"Statut :", "CGT_STATUT", 110, 1},
                                              {"Echantillonnage :", "CGT_ECHANT", 110, 2},
                                              {"Quantité :", "CGT_QTLOT", 70, 2},
                                              {"Fréquence :", "CGT_FREQ", 70, 2},
                                              {"Doc. relevé :", "CGT_DOCCRT", 160, 3}},
                                             "<>~+~++~-~=", false, "");
  PANhead->SetHeight(head.Top->Height());
  head.Nav->SetName("DBN1");
  head.List->SetVisible(false);
  for (TKwDbEdit* edit : head.Edits) {
    const std::string field = edit->DataField();
    if (field == "CGT_STATUT" || field == "CGT_ECHANT") EnumInPlaceOf(*edit, *TBLctgamtet, this);
  }
  const TAdminLayout lines = BuildAdminLayout(
      *PANlig, *TBLctgamlig,
      {{"Opération :", "CGL_NUMOP", 60, 0},
       {"Type :", "CGL_CTO_ID", 140, 0, "CGL_CTO_DESI1"},
       {"Libellé :", "CGL_DESI1", 250, 0},
       {"Repère :", "CGL_REPPLAN", 120, 1},
       {"Cote nominale :", "CGL_COTENOM", 90, 1},
       {"Cote mini :", "CGL_COTEMIN", 90, 1},
       {"Cote maxi :", "CGL_COTEMAX", 90, 1},
       {"Unité :", "CGL_UNI_ID", 80, 2, "CGL_UNI_CODE"},
       {"Moyen de contrôle :", "CGL_ART_IDC", 140, 2, "CGL_ART_CODEC"}},
      "<>~+~-~=", false,
      "0~Opération~98~CGL_NUMOP~Libellé~250~CGL_DESI1~Cote nomi~120~CGL_COTENOM~Cote mini~120~CGL_COTEMIN~"
      "Cote maxi~120~CGL_COTEMAX~Unité~98~CGL_UNI_CODE~Repère~250~CGL_REPPLAN~Rapport client~150~CGL_RAPCLI~"
      "Rapport interne~150~CGL_RAPINT",
      TABoperations);
  PANlig->SetHeight(lines.Top->Height() + 30);
  lines.Nav->SetName("DBN2");
  for (TKwDbEdit* edit : lines.Edits) {
    auto* lookup = dynamic_cast<TKwDbLookup*>(edit);
    if (!lookup) continue;
    if (edit->DataField() == "CGL_CTO_ID") lookup->OnAfterF4 = [this](TObject*) { TypeChosen(); };
    if (edit->DataField() == "CGL_UNI_ID") lookup->OpenParams = "Type=P";
    if (edit->DataField() == "CGL_ART_IDC") {
      LABinstrument = new TKwLabel(this);
      LABinstrument->SetParent(lines.Top);
      LABinstrument->SetBounds(edit->Left() + edit->Width() + 8, edit->Top() + 3, 300, 17);
      LABinstrument->SetCaption("");
    }
  }
  // The report boxes below the fields.
  int x = 6;
  for (const auto& [caption, field] :
       {std::pair<const char*, const char*>{"Rapport client :", "CGL_RAPCLI"}, {"Rapport interne :", "CGL_RAPINT"}}) {
    auto* label = new TKwLabel(this);
    label->SetParent(PANlig);
    label->SetBounds(x, lines.Top->Height() + 6, 110, 17);
    label->SetCaption(caption);
    auto* box = new TKwDbCheckBox(this);
    box->SetParent(PANlig);
    box->SetBounds(x + 112, lines.Top->Height() + 5, 17, 17);
    box->SetDataSource(TBLctgamlig);
    box->SetDataField(field);
    x += 160;
  }

  TBLctgamtet->AfterInsert = [](TKwCustomQuery* Q) {
    Q->Field("CGT_DATCRE")->SetAsDate(Date());
  };
  TBLctgamtet->BeforeDelete = [](TKwCustomQuery* Q) { CheckRecordNotUsed(*Q); };
  TBLctgamtet->AfterPost = [this](TKwCustomQuery*) { RefreshCaller(); };
  TBLctgamtet->AfterDelete = [this](TKwCustomQuery*) { RefreshCaller(); };
  TBLctgamlig->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("CGL_NUMOP")->SetAsInt64(NextControlOperationNumber(RowInt(*TBLctgamtet, "CGT_ID")));
  };
  TBLctgamlig->AfterScroll = [this](TKwCustomQuery*) { ShowInstrument(); };
  TBLctgamlig->AfterPost = [this](TKwCustomQuery*) { ShowInstrument(); };
  AttachDocLinks(TABdocuments, TBLctgamtet, "CGT_ID", "CGT");

  if (const int64_t seek = StrToInt64Def(Trim(ParamString("Seek")), 0); seek != 0)
    TBLctgamtet->Seek("CGT_ID=%d", {seek});
  const std::string caption = ParamString("Caption"), code = ParamString("Code");
  if (!caption.empty() && !code.empty() && !TBLctgamtet->IsEmpty()) {
    try {
      SetCaption(Format(caption, {TBLctgamtet->Field(code)->GetAsString()}));
    } catch (const std::exception&) {
      // An unknown column or a caption without "%s" keeps the form's caption.
    }
  }
  ShowInstrument();
}

void TFRMctgamtet::TypeChosen() {
  const int64_t type = RowInt(*TBLctgamlig, "CGL_CTO_ID");
  if (type == 0) return;
  if (!InEditModes(TBLctgamlig->State) && !TBLctgamlig->Edit()) return;
  TBLctgamlig->Field("CGL_DESI1")->SetAsString(QueryValue("SELECT CTO_DESI1 FROM TBLcttypop WHERE CTO_ID=%d", {type}));
}

void TFRMctgamtet::ShowInstrument() {
  if (!LABinstrument) return;
  const int64_t instrument = RowInt(*TBLctgamlig, "CGL_ART_IDC");
  LABinstrument->SetCaption(
      instrument == 0 ? std::string() : QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {instrument}));
}

void TFRMctgamtet::RefreshCaller() {
  auto* table = dynamic_cast<TKwTable*>(FormParamObject(FTabRefresh));
  if (!table || table == TBLctgamtet || table->State != dsBrowse) return;
  try {
    table->Refresh();
  } catch (...) {
    // The list's refresh never makes a post or a deletion fail.
  }
}
