// Standard controls taking input as a user gives it.
#include <gtest/gtest.h>

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

TEST(StdCtrls, CheckBoxStepsOnClicksAndReports) {
  Application->Initialize();
  TWinControl form(nullptr);
  form.SetBounds(0, 0, 200, 100);
  auto* box = new TCheckBox(&form);
  box->SetParent(&form);
  box->SetBounds(10, 10, 100, 20);
  box->SetCaption("&Actif");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  form.Show();
  SimulateClick(box, 3, 3);
  EXPECT_TRUE(box->Checked());
  SimulateKey(VK_SPACE, {}, U' ');
  EXPECT_FALSE(box->Checked());
  box->SetAllowGrayed(true);
  SimulateClick(box, 3, 3);
  EXPECT_EQ(box->State(), cbGrayed);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 4);
  box->SetChecked(true);
  EXPECT_EQ(clicks, 4);
}

}  // namespace
