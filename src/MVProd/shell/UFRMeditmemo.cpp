// The note editor and the work-rows lookup: their classes, the
// record's memo bound to the editor, and the user's rows listed.
#include "MVProd/shell/UFRMeditmemo.h"

#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMeditmemoRegistrar {
  TFRMeditmemoRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMeditmemo::StaticClass());
    KwFrmManager->RegisterItem(TFRMtmptab::StaticClass());
  }
} FRMeditmemoRegistrar;

}  // namespace

TAV_DEFINE_COMPONENT(TFRMeditmemo, TKwBaseForm, m) {
  m.Field("DBMmemo", &TFRMeditmemo::DBMmemo);
  m.Method("FRMeditmemoCreate", &TFRMeditmemo::FRMeditmemoCreate);
  m.Method("BTNokClick", &TFRMeditmemo::BTNokClick);
  m.Method("BTNcancelClick", &TFRMeditmemo::BTNcancelClick);
}

void TFRMeditmemo::FRMeditmemoCreate(TObject*) {
  // The table must be a registered one of that prefix, the column one of
  // its columns and the record a number: names are identifiers only.
  const std::string prefix = ParamString("Prefix"), field = ParamString("FieldName");
  TKwRtTblItem* item = KwTblManager ? KwTblManager->TableByPrefix(prefix + "_") : nullptr;
  if (!item || !SameText(item->TableName, ParamString("TableName")) || !SameText(field.substr(0, 4), prefix + "_"))
    throw Exception("Note inconnue : " + ParamString("TableName") + "." + field);
  int64_t id = 0;
  if (!TryStrToInt64(Trim(ParamString("RecID")), id)) throw Exception("Enregistrement inconnu : " + ParamString("RecID"));
  TBLmemo = new TKwTable(this);
  TBLmemo->SetName("TBLmemo");
  TBLmemo->OpenQuery(SqlFormat("SELECT %s, %s FROM %s WHERE %s=%d",
                               {SqlIdent(prefix + "_ID"), SqlIdent(field), SqlIdent(item->TableName),
                                SqlIdent(prefix + "_ID"), id},
                               SessionEngine));
  DBMmemo->SetDataField(field);
  DBMmemo->SetDataSource(TBLmemo);
}

void TFRMeditmemo::BTNokClick(TObject*) {
  if (InEditModes(TBLmemo->State)) TBLmemo->Post();
  SetModalResult(mrOk);
}

void TFRMeditmemo::BTNcancelClick(TObject*) {
  if (InEditModes(TBLmemo->State)) TBLmemo->Cancel();
  SetModalResult(mrCancel);
}

TAV_DEFINE_COMPONENT(TFRMtmptab, TKwBaseForm, m) {
  m.Field("TBLtmptab", &TFRMtmptab::TBLtmptab);
  m.Field("DBR1", &TFRMtmptab::DBR1);
  m.Method("FRMtmptabCreate", &TFRMtmptab::FRMtmptabCreate);
}

void TFRMtmptab::FRMtmptabCreate(TObject*) {
  const std::string title = ParamString("Titre");
  if (!title.empty()) SetCaption(title);
  DBR1->SetColDef("#7~0~Code~98~TTT_CODE~~~~~Libellé~250~TTT_DESI1~~~~");
  ShowTableInGrid(*DBR1, *TBLtmptab);
}
