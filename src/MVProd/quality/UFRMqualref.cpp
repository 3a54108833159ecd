// The quality reference screens (UFRMqualref.h).
#include "MVProd/quality/UFRMqualref.h"

#include "MVProd/shell/MvDialogs.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "platform/gui/Forms.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUctrltyp();
TKwRtEnuItem* ENUetatstk();

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcodeacti();

namespace {

struct TFRMqualRefRegistrar {
  TFRMqualRefRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMqualcause::StaticClass());
    KwFrmManager->RegisterItem(TFRMqualdef::StaticClass());
    KwFrmManager->RegisterItem(TFRMappmes::StaticClass());
    KwFrmManager->RegisterItem(TFRMqualdecis::StaticClass());
    KwFrmManager->RegisterItem(TFRMregqualite::StaticClass());
    KwFrmManager->RegisterItem(TFRMcttypop::StaticClass());
    KwFrmManager->RegisterItem(TFRMctoselect::StaticClass());
  }
} FRMqualRefRegistrar;

bool IsMeasureTypeRow(TKwCustomQuery& Q) {
  return Q.Active && !Q.IsEmpty() &&
         StrToInt64Def(Trim(Q.Field("CTO_TYPE")->GetAsString()), 0) == ENUctrltyp()->GetIntVal("M");
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMqualcause, TFRMtiesRef, m) {
  m.Field("TBLqualcause", static_cast<TKwTable* TFRMqualcause::*>(&TFRMqualcause::Table));
}
TAV_DEFINE_COMPONENT(TFRMqualdef, TFRMtiesRef, m) {
  m.Field("TBLqualdef", static_cast<TKwTable* TFRMqualdef::*>(&TFRMqualdef::Table));
}
TAV_DEFINE_COMPONENT(TFRMqualdecis, TFRMtiesRef, m) {
  m.Field("TBLqualdecis", static_cast<TKwTable* TFRMqualdecis::*>(&TFRMqualdecis::Table));
}
TAV_DEFINE_COMPONENT(TFRMappmes, TFRMtiesRef, m) {
  m.Field("TBLarticle", static_cast<TKwTable* TFRMappmes::*>(&TFRMappmes::Table));
}
TAV_DEFINE_COMPONENT(TFRMregqualite, TFRMtiesRef, m) {
  m.Field("TBLregqualite", static_cast<TKwTable* TFRMregqualite::*>(&TFRMregqualite::Table));
}
TAV_DEFINE_COMPONENT(TFRMctoselect, TFRMtiesRef, m) {
  m.Field("TBLcttypop", static_cast<TKwTable* TFRMctoselect::*>(&TFRMctoselect::Table));
}
TAV_DEFINE_COMPONENT(TFRMcttypop, TFRMtiesRef, m) {
  m.Field("TBLcttypop", static_cast<TKwTable* TFRMcttypop::*>(&TFRMcttypop::Table));
}

void TFRMqualcause::Setup() {
  Layout({"Code :|QCA_CODE|100|0", "Libellé :|QCA_DESI|300|0"}, "0~Code~100~QCA_CODE~Libellé~300~QCA_DESI");
}

void TFRMqualdef::Setup() {
  Layout({"Code :|QDF_CODE|100|0", "Libellé :|QDF_DESI|300|0"}, "0~Code~100~QDF_CODE~Libellé~300~QDF_DESI");
}

void TFRMqualdecis::Setup() {
  Layout({"Code :|QDC_CODE|100|0", "Libellé :|QDC_DESI|300|0"}, "0~Code~100~QDC_CODE~Libellé~300~QDC_DESI");
  // "Rebut :" is kept on the screen, hidden.
  DBCrebut = new TKwDbCheckBox(this);
  DBCrebut->SetParent(Nav->Parent());
  DBCrebut->SetDataSource(Table);
  DBCrebut->SetDataField("QDC_REBUT");
  DBCrebut->SetVisible(false);
}

void TFRMappmes::Setup() {
  const int64_t instrument = ENUtyparticle()->GetIntVal("APM");
  Table->SetWhereFilterManager(Format("ART_TYPE=%d", {instrument}));
  Table->Refresh();
  // "Etat" is left out: its enumeration (ENUartetat) holds no value, and an
  // empty enumeration field refuses every post.
  Layout({"Code :|ART_CODE|160|0", "Libellé :|ART_DESI1|250|0", "Acquis le :|ART_DCRE|80|1"},
         "0~Code~158~ART_CODE~Libellé~248~ART_DESI1");
  if (TKwDbEdit* code = EditOf("ART_CODE")) code->SetCharCase(ecUpperCase);
  Table->AfterInsert = [instrument](TKwCustomQuery* Q) {
    Q->Field("ART_TYPE")->SetAsInt64(instrument);
    Q->Field("ART_CODEACTI")->SetAsInt64(ENUcodeacti()->GetIntVal("O"));
  };
}

void TFRMregqualite::Setup() {
  Layout({"Code :|RQU_CODE|100|0", "Libellé :|RQU_DESI|300|0", "Gamme de contrôle :|RQU_CGT_ID|120|1|RQU_CGT_CODE",
          "Révision :|RQU_CGT_REVIS|60|1", "Statut stock en entrée :|RQU_ETATSTK|140|2", "AQP :|RQU_AQP|20|2",
          "Pièce règlementée :|RQU_REGLE|20|2", "Pièce sécurité :|RQU_SECURIT|20|2"},
         "0~Code~100~RQU_CODE~Libellé~300~RQU_DESI~Gamme de contrôle~120~RQU_CGT_CODE~Révision~60~RQU_CGT_REVIS");
  if (TKwDbEdit* revision = EditOf("RQU_CGT_REVIS")) revision->SetReadOnly(true);
  if (TKwDbEdit* code = EditOf("RQU_CODE")) code->SetCharCase(ecUpperCase);
  // The flags as check boxes and the state among its codes, in place of
  // their edits.
  for (const char* flag : {"RQU_AQP", "RQU_REGLE", "RQU_SECURIT"}) {
    TKwDbEdit* edit = EditOf(flag);
    if (!edit) continue;
    auto* box = new TKwDbCheckBox(this);
    box->SetName("DCB" + LowerCase(std::string(flag)));
    box->SetParent(edit->Parent());
    box->SetBounds(edit->Left(), edit->Top() + 2, 17, 17);
    box->SetDataSource(Table);
    box->SetDataField(flag);
    edit->SetVisible(false);
  }
  if (TKwDbEdit* state = EditOf("RQU_ETATSTK")) {
    CBXetatstk = new TKwComboBox(this);
    CBXetatstk->SetName("CBXetatstk");
    CBXetatstk->SetParent(state->Parent());
    CBXetatstk->SetBounds(state->Left(), state->Top(), state->Width(), state->Height());
    state->SetVisible(false);
    FCodeLists.Add(CBXetatstk, Table, "RQU_ETATSTK", ENUetatstk(),
                   {"DIS", "RES", "AFF", "CTR", "BLQ", "RET", "STA", "TIE", "STT", "DEL", "INV", "TRS", "QUA", "RTR"});
    Table->AfterScroll = [this](TKwCustomQuery*) { FCodeLists.Show(); };
    Table->AfterCancel = [this](TKwCustomQuery*) { FCodeLists.Show(); };
    FCodeLists.Show();
  }
}

void TFRMcttypop::Setup() {
  Layout({"Libellé :|CTO_DESI1|300|0", "Type :|CTO_TYPE|100|0", "Liste de choix :|CTO_ENT_ID|160|1|CTO_ENT_DESI1"},
         "0~Libellé~300~CTO_DESI1~Type~100~CTO_TYPE~Liste de choix~160~CTO_ENT_DESI1");
  // A measure has no choice list: cleared when posted, locked while shown.
  Table->BeforePost = [](TKwCustomQuery* Q) {
    if (IsMeasureTypeRow(*Q)) {
      Q->Field("CTO_ENT_ID")->SetAsInt64(0);
      Q->Field("CTO_ENT_DESI1")->SetAsString("");
    }
  };
  Table->AfterScroll = [this](TKwCustomQuery*) { ShowChoiceList(); };
  Table->AfterPost = [this](TKwCustomQuery*) {
    ShowChoiceList();
    RefreshCaller();
  };
  Table->AfterDelete = [this](TKwCustomQuery*) { RefreshCaller(); };
  // Opened from a list: its table (by handle), the type to show, the caption.
  FTabRefresh = StrToInt64Def(Trim(ParamString("TabRefresh")), 0);
  if (const int64_t seek = StrToInt64Def(Trim(ParamString("Seek")), 0); seek != 0) Table->Seek("CTO_ID=%d", {seek});
  const std::string caption = ParamString("Caption"), code = ParamString("Code");
  if (!caption.empty() && !code.empty() && !Table->IsEmpty()) {
    try {
      SetCaption(Format(caption, {Table->Field(code)->GetAsString()}));
    } catch (const std::exception&) {
      // An unknown column or a caption without "%s" keeps the form's caption.
    }
  }
  ShowChoiceList();
}

void TFRMcttypop::RefreshCaller() {
  auto* table = dynamic_cast<TKwTable*>(FormParamObject(FTabRefresh));
  if (!table || table == Table || table->State != dsBrowse) return;
  try {
    table->Refresh();
  } catch (...) {
    // The list's refresh never makes a post or a delete fail.
  }
}

void TFRMcttypop::ShowChoiceList() {
  if (TKwDbEdit* list = EditOf("CTO_ENT_ID")) list->SetEnabled(!IsMeasureTypeRow(*Table));
}

void TFRMctoselect::Setup() {
  Table->SetReadOnly(true);
  Layout({}, "0~Libellé~300~CTO_DESI1~Type~100~CTO_TYPE~Liste de choix~160~CTO_ENT_DESI1", true);
  List->OnDblClick = [this](TObject*) { Choose(); };
}

void TFRMctoselect::Choose() {
  SetModalResult(mrOk);
}
