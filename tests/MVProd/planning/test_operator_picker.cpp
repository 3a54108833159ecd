// The planning board's operator picker opened as "Affecter une ressource"
// opens it: the active collaborators of the work centre and of none, and a
// double click closing with OK on the chosen one, current in its table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "PlanningTest.h"
#include "MVProd/planning/UFRMoperateurs_Y2.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Format.h"

namespace {

class OperatorPicker : public mvtest::PlanningTest {};

TEST_F(OperatorPicker, ListsTheWorkCentresActiveOperatorsAndReturnsTheChosenOne) {
  const int64_t press = PlanPost("PRESSE", mvtest::TPS, 1), saw = PlanPost("SCIE", mvtest::TPS, 1);
  auto op = [&](const char* Code, int64_t Post, const char* Active) {
    return Row("INSERT INTO TBLcollaborat (COL_CODE, COL_NOM, COL_PRENOM, COL_PST_ID, COL_ACTIF) VALUES (%s, %s, "
               "'', %d, %s)",
               {Code, Code, Post, Active});
  };
  op("P1", press, "X");
  const int64_t any = op("P2", 0, "X");
  op("P3", saw, "X");
  op("P4", press, "");
  // The board's own parameter text, shown hidden here.
  std::unique_ptr<TForm> form(OpenForm(
      "FRMoperateurs_Y2",
      Format("Filter=COL_PST_ID IN(0,%0:d) ; Modal=true;Visible=False;From=Planning;PST_ID=%0:d;AppelF4=X", {press}),
      ';'));
  auto* picker = dynamic_cast<TFRMoperateurs_Y2*>(form.get());
  ASSERT_NE(picker, nullptr);
  EXPECT_EQ(picker->Caption(), "Choix de l'opérateur");
  TKwTable* table = picker->TBLcollaborat;
  ASSERT_TRUE(table->Active);
  std::string codes;
  for (int i = 1; i <= table->GetReccount(); ++i) {
    table->Go(i);
    codes += table->Field("COL_CODE")->GetAsString() + " ";
  }
  EXPECT_EQ(codes, "P1 P2 ");
  // The review picture of docs/screenshots, on request.
  if (const char* dir = std::getenv("TAV_SHOT_DIR")) RenderToPng(picker, std::string(dir) + "/operator-picker.png");
  table->Go(2);
  picker->DBR1->OnDblClick(picker->DBR1);
  EXPECT_EQ(picker->ModalResult(), mrOk);
  EXPECT_EQ(table->Field("COL_ID")->GetAsInteger(), any);
}

}  // namespace
