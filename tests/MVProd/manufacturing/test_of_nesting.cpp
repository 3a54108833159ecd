// How OFs nest for the structure views (downward and upward, self-links
// and a two-line cycle ending their walk) and the per-user selection mark
// of OF operation lines.
#include <gtest/gtest.h>

#include "ManufacturingTest.h"
#include "MVProd/manufacturing/MvOFNesting.h"
#include "MVProd/manufacturing/UFRMchoixligof.h"
#include "MVProd/manufacturing/UFRMofnomenc.h"
#include "MVProd/manufacturing/UFRMsel_of.h"
#include "TavVcl/controls/KwPanels.h"
#include "MVProd/shell/MvContext.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwTable.h"

namespace {

class OFNesting : public mvtest::ManufacturingTest {
 protected:
  // An OF under Parent (0: none).
  int64_t Sub(int64_t Parent) {
    const int64_t of = Of(FArt);
    Sql("UPDATE TBLligcomde SET CDL_CDL_IDNOMOF=%d WHERE CDL_ID=%d", {Parent, of});
    return of;
  }
  // The lines as "id:indentation width".
  static std::vector<std::string> Shown(const std::vector<TOFStructureLine>& Lines) {
    std::vector<std::string> out;
    for (const TOFStructureLine& l : Lines) out.push_back(std::to_string(l.Id) + ":" + std::to_string(l.Indent.size()));
    return out;
  }
  static std::string At(int64_t Id, int Indent) { return std::to_string(Id) + ":" + std::to_string(Indent); }
  void SetUp() override {
    ManufacturingTest::SetUp();
    FArt = Article("SOUS", {.Type = 2});
  }
  int64_t FArt = 0;
};

TEST_F(OFNesting, TheSubOFsBelowAndTheChainAbove) {
  // R has A and B; A has C; C has D. R names itself.
  const int64_t r = Sub(0);
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDNOMOF=%d WHERE CDL_ID=%d", {r, r});
  const int64_t a = Sub(r), b = Sub(r), c = Sub(a), d = Sub(c);
  EXPECT_EQ(Shown(OFNomenclatureLines(r)),
            (std::vector<std::string>{At(r, 0), At(a, 5), At(c, 10), At(d, 15), At(b, 5)}));
  EXPECT_EQ(OFStructureIds(OFNomenclatureLines(c)), std::to_string(c) + "," + std::to_string(d));
  EXPECT_EQ(Shown(OFNomenclatureLines(d)), (std::vector<std::string>{At(d, 0)}));
  // Upward: the top-most first; the self-link of R ends the chain.
  EXPECT_EQ(Shown(OFWhereUsedLines(d)), (std::vector<std::string>{At(r, 0), At(a, 5), At(c, 10), At(d, 0)}));
  EXPECT_EQ(Shown(OFWhereUsedLines(r)), (std::vector<std::string>{At(r, 0)}));
  const int64_t alone = Sub(0);
  EXPECT_EQ(Shown(OFWhereUsedLines(alone)), (std::vector<std::string>{At(alone, 0)}));
  // A parent that no longer exists ends the chain too.
  const int64_t orphan = Sub(999999);
  EXPECT_EQ(Shown(OFWhereUsedLines(orphan)), (std::vector<std::string>{At(orphan, 0)}));
}

TEST_F(OFNesting, ATwoLineCycleEndsBothWalks) {
  const int64_t x = Sub(0), y = Sub(x);
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDNOMOF=%d WHERE CDL_ID=%d", {y, x});
  EXPECT_EQ(Shown(OFNomenclatureLines(x)), (std::vector<std::string>{At(x, 0), At(y, 5)}));
  EXPECT_EQ(Shown(OFWhereUsedLines(x)), (std::vector<std::string>{At(y, 0), At(x, 0)}));
}

TEST_F(OFNesting, TheUsersMarkOnOperationLinesLeavesTheOthersMarks) {
  const int64_t of = Of(FArt);
  std::vector<int64_t> lines;
  for (int oper : {10, 20, 30})
    lines.push_back(Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_SELUSR) VALUES (%d, %d, %d)",
                        {of, oper, oper == 20 ? 3 : 0}));  // line 20: marked by this user (1) and another (2)
  const auto marks = [&] {
    return Lines("SELECT OFL_SELUSR FROM TBLligof WHERE OFL_CDL_IDOF=" + std::to_string(of) + " ORDER BY OFL_OPER");
  };
  InitOFLineSelection(1, std::to_string(lines[0]) + "," + std::to_string(lines[2]) + ";x");
  EXPECT_EQ(marks(), (std::vector<std::string>{"1", "2", "1"}));
  EXPECT_TRUE(IsOFLineSelected(lines[0], 1));
  EXPECT_FALSE(IsOFLineSelected(lines[1], 1));
  EXPECT_TRUE(IsOFLineSelected(lines[1], 2));
  ToggleOFLineSelection(lines[0], 1);
  ToggleOFLineSelection(lines[1], 1);
  EXPECT_EQ(marks(), (std::vector<std::string>{"0", "3", "1"}));
  InitOFLineSelection(1, "");
  EXPECT_EQ(marks(), (std::vector<std::string>{"0", "2", "0"}));
}

TEST_F(OFNesting, TheStructureViewsListTheLinesByIdWithTheirIndentation) {
  const int64_t r = Sub(0);
  const int64_t a = Sub(r), c = Sub(a), b = Sub(r);
  Sql("UPDATE TBLligcomde SET CDL_DESI=CONCAT('OF ', CDL_ID) WHERE CDL_ID IN (%d, %d, %d, %d)", {r, a, b, c});
  // As the OF routines open them, without the modal loop.
  const auto filter = [](int64_t Of) {
    std::string p = OFStructureViewParams(Of);
    EXPECT_EQ(p.rfind("Modal=True;Visible=True;", 0), 0u);
    return "Modal=False;" + p.substr(std::string("Modal=True;Visible=True;").size());
  };
  auto* down = dynamic_cast<TFRMofnomenc*>(OpenForm("FRMofnomenc", filter(r), ';'));
  ASSERT_TRUE(down);
  down->Show();
  EXPECT_EQ(down->Caption(), "Nomenclature d'OF");
  EXPECT_EQ(std::stoll(down->TBLligcomde->Field("CDL_ID")->GetAsString()), r);
  // By id; the indentation shows the level.
  std::vector<std::string> rows;
  for (int row = 1; row <= down->QRYlist->GetReccount(); ++row) {
    down->QRYlist->Go(row);
    const int64_t id = std::stoll(down->QRYlist->Field("CDL_ID")->GetAsString());
    rows.push_back(At(id, static_cast<int>(down->Indents[id].size())));
  }
  EXPECT_EQ(rows, (std::vector<std::string>{At(r, 0), At(a, 5), At(c, 10), At(b, 5)}));
  RenderToPng(down, Shot("of-nomenclature-view.png"));
  delete down;
  auto* up = dynamic_cast<TFRMofcasempl*>(OpenForm("FRMofcasempl", filter(c), ';'));
  ASSERT_TRUE(up);
  up->Show();
  EXPECT_EQ(up->Caption(), "OF - Cas d'emploi");
  EXPECT_EQ(up->QRYlist->GetReccount(), 3);
  EXPECT_EQ(up->Indents[r], "");
  EXPECT_EQ(up->Indents[a], "     ");
  EXPECT_EQ(up->Indents[c], "");
  delete up;
}

TEST_F(OFNesting, TheLinePickerMarksTheListedLinesForThisUserAndTogglesOnDoubleClick) {
  const int64_t of = Of(FArt);
  std::vector<int64_t> lines;
  for (int oper : {10, 20, 30})
    lines.push_back(Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_CODE, OFL_QTCOM, OFL_SELUSR) VALUES (%d, "
                        "%d, 'OF1', 10, %d)",
                        {of, oper, oper == 20 ? 2 : 0}));
  const int64_t saved = UserSelectionBit;
  UserSelectionBit = 1;
  const auto marks = [&] {
    return Lines("SELECT OFL_SELUSR FROM TBLligof WHERE OFL_CDL_IDOF=" + std::to_string(of) + " ORDER BY OFL_OPER");
  };
  const std::string params = "Modal=False;Filter=OFL_CDL_IDOF=" + std::to_string(of) + ";ListID=" +
                             std::to_string(lines[0]) + "," + std::to_string(lines[2]);
  auto* f = dynamic_cast<TFRMchoixligof*>(OpenForm("FRMchoixligof", params + ";SelMlt=X", ';'));
  ASSERT_TRUE(f);
  f->Show();
  EXPECT_EQ(f->Caption(), "Lignes d'OF");
  EXPECT_TRUE(f->Multiple());
  EXPECT_EQ(f->TBLligof->GetReccount(), 3);
  EXPECT_EQ(marks(), (std::vector<std::string>{"1", "2", "1"}));  // another user's mark kept
  RenderToPng(f, Shot("of-line-picker.png"));
  ASSERT_TRUE(f->TBLligof->Seek("OFL_ID=%d", {lines[1]}));
  f->DBR1DblClick(nullptr);
  EXPECT_EQ(marks(), (std::vector<std::string>{"1", "3", "1"}));
  EXPECT_EQ(f->ModalResult(), mrNone);
  delete f;
  // One choice: the double click marks and closes.
  auto* one = dynamic_cast<TFRMchoixligof*>(OpenForm("FRMchoixligof", params, ';'));
  ASSERT_TRUE(one);
  one->Show();
  EXPECT_FALSE(one->Multiple());
  EXPECT_EQ(marks(), (std::vector<std::string>{"1", "2", "1"}));
  ASSERT_TRUE(one->TBLligof->Seek("OFL_ID=%d", {lines[0]}));
  one->DBR1DblClick(nullptr);
  EXPECT_EQ(marks(), (std::vector<std::string>{"0", "2", "1"}));
  EXPECT_EQ(one->ModalResult(), mrOk);
  delete one;
  UserSelectionBit = saved;
}

TEST_F(OFNesting, TheOFPickerListsOFHeadersNotCPRNewestFirstWithTheirOperations) {
  const int64_t first = Of(FArt), cpr = Of(FArt, {.Supply = 1024}), last = Of(FArt);
  (void)cpr;
  const int64_t launch = OfChild(last, "SOF_LCT", 4);
  for (int oper : {20, 10})
    Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_CODE, OFL_QTCOM, OFL_TPPREV) VALUES (%d, %d, 'OF3', 10, 2)",
        {last, oper});
  auto* f = dynamic_cast<TFRMsel_of*>(OpenForm("FRMsel_of", "Modal=False", ';'));
  ASSERT_TRUE(f);
  f->Show();
  EXPECT_EQ(f->Caption(), "Sélection OF");
  // Only the OF headers, CPR left out, newest code first.
  ASSERT_EQ(f->TBLligcomde->GetReccount(), 2);
  EXPECT_EQ(static_cast<int64_t>(f->TBLligcomde->GetID()), last);
  EXPECT_TRUE(f->PANoper->Visible());
  ASSERT_EQ(f->TBLligof->GetReccount(), 2);
  EXPECT_EQ(f->TBLligof->Field("OFL_OPER")->GetAsInt64(), 10);
  RenderToPng(f, Shot("of-picker.png"));
  f->TBLligcomde->MoveBy(1);
  EXPECT_EQ(static_cast<int64_t>(f->TBLligcomde->GetID()), first);
  EXPECT_EQ(f->TBLligof->GetReccount(), 0);
  delete f;
  // Launch mode: the opener's filter holds and the operations are hidden.
  auto* l = dynamic_cast<TFRMsel_of*>(OpenForm(
      "FRMsel_of",
      "Modal=False;Mode=SEL_LANCEMENT;Filter=CDL_CDL_IDOF=" + std::to_string(last) +
          " AND CDL_SCM_ID=" + std::to_string(Scm("SOF_LCT")),
      ';'));
  ASSERT_TRUE(l);
  l->Show();
  EXPECT_FALSE(l->PANoper->Visible());
  ASSERT_EQ(l->TBLligcomde->GetReccount(), 1);
  EXPECT_EQ(static_cast<int64_t>(l->TBLligcomde->GetID()), launch);
  delete l;
}

}  // namespace
