// The rules of the enumeration, configurable-field and colour lists.
#include "MVProd/shell/MvSysLists.h"

#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/foundation/KwForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

// The generated enumeration of the configurable fields' objects (UMain_ENU).
TKwRtEnuItem* ENUoptable();


std::string EnumScreenClass(const std::string& Key) { return Trim(Key).empty() ? std::string("Z") : Trim(Key); }

std::string EnumClassName(const std::string& Class) {
  if (Class == "Z") return "Chiffrage";
  if (Class == "Y") return "Controle";
  return Class;
}

std::string EnumClassFilter(const std::string& Class) {
  return "ENT_CLASSE=" + SqlLiteral(Class, SessionEngine).Str();
}

bool CellHasSelectionBit(const std::string& Cell, int64_t Bit) {
  return (StrToInt64Def(Trim(Cell), 0) & Bit) != 0;
}

void ToggleFieldSelection(TKwCustomQuery& Fields, int64_t Bit) {
  if (Fields.IsEmpty() || !Fields.Edit()) return;
  TKwField* mask = Fields.Field("CPP_SELUSR");
  mask->SetAsInt64(StrToInt64Def(Trim(mask->GetAsString()), 0) ^ Bit);
  Fields.Post();
}

bool ReportFlagShown(int64_t OpTable) { return OpTable == ENUoptable()->GetIntVal("OF"); }

bool ChooseRowColour(TKwCustomQuery& Colours) {
  uint32_t colour = static_cast<uint32_t>(StrToInt64Def(Colours.Field("CLR_VALUE")->GetAsString(), 0));
  if (!SelectColor(colour)) return false;
  if (!InEditModes(Colours.State) && !Colours.Edit()) return false;
  Colours.Field("CLR_VALUE")->SetAsInt64(colour);
  return true;
}

void CheckRecordNotUsed(TKwCustomQuery& Table) {
  if (!CheckRecordUsed(Table, "")) MsgAbort("Suppression refusée: élément utilisé");
}
