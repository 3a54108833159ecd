// The list screens around the OF record: the progress entries of one
// operation, the multiple selection of OFs (each user's tick one bit of
// CDL_SELUSR, kept apart from the others'; single mode closing with OK;
// closed OFs on request) and the component list.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/UFRMselmlt_of.h"
#include "MVProd/manufacturing/UFRMvoirsaisof.h"
#include "MVProd/shell/MvContext.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"

namespace {

using namespace mvtest;

class OFLists : public ManufacturingTest {
 protected:
  template <class T>
  std::unique_ptr<T> Open(const std::string& Name, const std::string& Params) {
    auto* f = dynamic_cast<T*>(OpenForm(Name, Params));
    if (f) f->Show();
    return std::unique_ptr<T>(f);
  }
  void SetUp() override {
    ManufacturingTest::SetUp();
    FSavedBit = UserSelectionBit;
    UserSelectionBit = 2;
  }
  void TearDown() override {
    UserSelectionBit = FSavedBit;
    ManufacturingTest::TearDown();
  }
  int64_t Mask(int64_t Line) { return IntCell("SELECT CDL_SELUSR FROM TBLligcomde WHERE CDL_ID=%d", {Line}); }
  int64_t FSavedBit = 0;
};

TEST_F(OFLists, TheEntriesOfOneOperationOnly) {
  const int64_t of = Of(Article("PF"));
  const int64_t op = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG) VALUES (%d, 10, 1)", {of});
  const int64_t other = Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_RANG) VALUES (%d, 20, 2)", {of});
  for (const auto& [o, code, qty] : {std::tuple{op, "S1", 4}, {op, "S2", 6}, {other, "S3", 1}})
    Row("INSERT INTO TBLsaisieof (OFA_CDL_IDOF, OFA_OFL_ID, OFA_CODE, OFA_QTCOM, OFA_TPPASS) VALUES (%d, %d, %s, %d, "
        "1.5)",
        {of, o, std::string(code), qty});
  auto f = Open<TFRMvoirsaisof>("FRMvoirsaisof", Format("Visible=False;Modal=True;OflID=%d", {op}));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Détail saisie d'activité");
  EXPECT_EQ(f->TBLsaisieof->GetReccount(), 2);
  EXPECT_TRUE(f->TBLsaisieof->ReadOnly);
  RenderToPng(f.get(), Shot("of-operation-progress-entries.png"));
  f.reset();
  f = Open<TFRMvoirsaisof>("FRMvoirsaisof", "Visible=False;Modal=True");
  EXPECT_EQ(f->TBLsaisieof->GetReccount(), 0) << "operation 0: none";
}

TEST_F(OFLists, ATickChangesOnlyTheUsersBitAndSingleModeClosesWithOk) {
  const int64_t art = Article("PF");
  const int64_t shared = Of(art), mine = Of(art), closed = Of(art, {.State = states::S});
  Sql("UPDATE TBLligcomde SET CDL_SELUSR=4 WHERE CDL_ID=%d", {shared});  // another user's tick
  const std::string filter = Format("Filter=CDL_SCM_ID=%d;SelMlt=X;Visible=False;Modal=True", {PAR_I["SOF_TET"]});
  auto f = Open<TFRMselmlt_of>("FRMselmlt_of", filter);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->MultipleSelection());
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 2) << "closed OFs left out";
  ASSERT_TRUE(f->TBLligcomde->Seek("CDL_ID=%d", {shared}));
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Mask(shared), 6);
  // A third user ticks the row meanwhile: this user's untick keeps it.
  Sql("UPDATE TBLligcomde SET CDL_SELUSR=(CDL_SELUSR | 8) WHERE CDL_ID=%d", {shared});
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Mask(shared), 12);
  ASSERT_TRUE(f->TBLligcomde->Seek("CDL_ID=%d", {mine}));
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(Mask(mine), 2);
  EXPECT_EQ(f->ModalResult(), mrNone) << "the multiple selection stays open";
  f->CHKofs->SetChecked(true);
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 3) << "with closed OFs";
  ASSERT_TRUE(f->TBLligcomde->Seek("CDL_ID=%d", {closed}));
  f->DBR1DblClick(nullptr);
  RenderToPng(f.get(), Shot("of-multiple-selection-ticked.png"));
  f.reset();

  // Single mode: the double click ticks and closes with OK.
  auto single = Open<TFRMselmlt_of>("FRMselmlt_of", Format("Filter=CDL_ID=%d;Visible=False;Modal=True", {shared}));
  ASSERT_NE(single, nullptr);
  EXPECT_FALSE(single->MultipleSelection());
  single->DBR1DblClick(nullptr);
  EXPECT_EQ(single->ModalResult(), mrOk);
  EXPECT_EQ(Mask(shared), 14);
}

TEST_F(OFLists, TheComponentListShowsTheLinesOfItsFilter) {
  const int64_t of = Of(Article("PF"));
  OfChild(of, "SOF_RES", 3, 0, 0, Article("MP"));
  auto f = Open<TFRMlistcompo>("FRMlistcompo", Format("Filter=CDL_CDL_IDOF=%d AND CDL_ID<>%d", {of, of}));
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Liste des composants");
  EXPECT_EQ(f->TBLligcomde->GetReccount(), 1);
}

}  // namespace
