// The stories' shared gestures (StoryGestures.h).
#include "StoryGestures.h"

#include "ClientDriver.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace drive {

TKwTable* NewRecord(TForm* F, const std::string& Table, const std::string& Nav) {
  auto* table = Find<TKwTable>(F, Table);
  ClickNav(F, Nav, ibsAdd);
  Require(PumpUntil([&] { return table->Inserting(); }), "pas de nouvel enregistrement dans " + Table);
  return table;
}

std::string Shown(TForm* F, const std::string& Table, const std::string& Field) {
  return Find<TKwTable>(F, Table)->Field(Field)->GetAsString();
}

std::string ShownRows(TKwTable* Table, const std::vector<std::string>& Fields) {
  std::string rows;
  for (int row = 1; row <= Table->GetReccount(); ++row) {
    Table->Go(row);
    Pump();
    std::string line;
    for (const std::string& field : Fields) line += (line.empty() ? "" : "/") + Trim(Table->Field(field)->GetAsString());
    rows += (rows.empty() ? "" : " | ") + line;
  }
  return rows;
}

std::string ShownRows(TForm* F, const std::string& Table, const std::vector<std::string>& Fields) {
  return ShownRows(Find<TKwTable>(F, Table), Fields);
}

void TypeInto(TForm* F, const std::string& Edit, const std::string& Text) {
  auto* e = Find<TKwEdit>(F, Edit);
  Require(e->CanFocus(), Edit + " inaccessible");
  e->SetFocus();
  Pump();
  e->SelectAll();
  SimulateText(Text);
  Pump();
}

TForm* OpenOn(const char* Button, const char* Screen, const char* Table, const std::string& Condition) {
  TForm* f = OpenFromRibbon(Button, Screen);
  Require(Find<TKwTable>(f, Table)->Seek(TSqlText::Trusted(Condition)),
          std::string(Screen) + " : " + Condition + " absent");
  Pump();
  return f;
}

void Tick(TForm* F, const std::string& Box, const std::string& Table, const std::string& Field) {
  if (Shown(F, Table, Field) != "X") Click(F, Box);
  Require(Shown(F, Table, Field) == "X", Box + " ne se coche pas");
}

std::string Words(const std::string& Text) {
  std::string out;
  for (char c : Text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  return Trim(out);
}

}  // namespace drive
