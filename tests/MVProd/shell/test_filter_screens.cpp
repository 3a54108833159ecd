// The filter screens opened by name offscreen: a filter written in the
// chooser's designer filters the list it belongs to and becomes the user's
// default; a saved one is offered and loaded; only the form's filter
// fields make conditions, values as literals; the window reopens where it
// closed. Rendered to PNG.
#include <gtest/gtest.h>

#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/UFRMfiltres.h"
#include "ShellScreenTest.h"
#include "TavVcl/analysis/KwFilterManager.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A designer definition of one checked entry: Field, operator Op, Value.
std::string Definition(const std::string& Field, int Op, const std::string& Value) {
  return "Ent=1~Lev0=0~Cnt0=3~Tdt0=S~Chk0=X~Typ0_0=1~Txt0_0=" + Field + "~Typ0_1=2~Ind0_1=" + std::to_string(Op) +
         "~Typ0_2=3~Txt0_2=" + Value + "~Idt0_2=0";
}

class ShellFilterScreens : public mvtest::ShellScreenTest {
protected:
  void SetUp() override {
    mvtest::ShellScreenTest::SetUp();
    PAR_S.PutItem("USER_ID", "7");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'AXE', 'Axe'), (2, 'ALU', 'Tôle'), (3, "
         "'VIS', 'Vis'), (4, 'O''B', 'Quote')");
    Exec("INSERT INTO TBLfiltrefld (FTX_FORMNAME, FTX_FIELDNAME, FTX_DESI) VALUES ('FRMarticle', 'ART_CODE', 'Code')");
    List = TForm::CreateNew(nullptr);
    Table = new TKwTable(List);
    Table->SqlText = "SELECT ART_ID, ART_CODE, ART_DESI1 FROM TBLarticle ORDER BY ART_CODE";
    Table->QueryExec(TSqlText::Trusted(Table->SqlText));
  }
  void TearDown() override {
    delete List;
    mvtest::ShellScreenTest::TearDown();
  }
  TFRMfiltres* Open() {
    return dynamic_cast<TFRMfiltres*>(OpenForm(
        "FRMfiltres", "Modal=True;Visible=False;PopupWindow=False;FormName=FRMarticle;Table=" +
                          std::to_string(FormParamHandle(Table))));
  }
  TForm* List = nullptr;
  TKwTable* Table = nullptr;
};

TEST_F(ShellFilterScreens, AFilterWrittenInTheChooserFiltersItsList) {
  const int64_t fts = Insert("SELECT * FROM TBLfiltrestd", {{"FTS_FORMNAME", "FRMarticle"},
                                                            {"FTS_DESI", "Commence par V"},
                                                            {"FTS_DEF", Definition("ART_CODE", 9, "V")}});
  TFRMfiltres* f = Open();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->ListTable(), Table);
  ASSERT_EQ(f->CMBfiltres->Items().Count(), 1);
  EXPECT_EQ(f->CMBfiltres->ItemIndex(), 0);
  EXPECT_EQ(f->Designer->GetSqlText(deMySql).Str(), " TBLarticle.ART_CODE LIKE 'V%'");

  // The user writes "Code begins with A" and filters.
  f->Designer->SetDefinition(Definition("ART_CODE", 9, "A"));
  RenderToPng(f, Shot("filter-chooser-code-begins-with-a.png"));
  f->BTNfilterClick(nullptr);
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_EQ(Table->GetReccount(), 2);
  EXPECT_EQ(QueryValue("SELECT FTU_FTS_ID FROM TBLfiltreusr WHERE FTU_USER='7' AND FTU_DEFAULT='X'"),
            std::to_string(fts));
  delete f;

  // Reopened: his version, keyed "U", is the default and is loaded.
  f = Open();
  ASSERT_TRUE(f);
  ASSERT_EQ(f->Choices().size(), 1u);
  EXPECT_EQ(f->Choices()[0].Key.front(), 'U');
  EXPECT_EQ(f->Designer->GetSqlText(deMySql).Str(), " TBLarticle.ART_CODE LIKE 'A%'");
  // A value with a quote stays one literal.
  f->Designer->SetDefinition(Definition("ART_CODE", 1, "O'B"));
  f->BTNfilterClick(nullptr);
  EXPECT_EQ(Table->GetReccount(), 1);
  // A field the form does not offer makes no condition.
  f->Designer->SetDefinition(Definition("ART_DESI1", 1, "Vis"));
  EXPECT_EQ(f->Designer->GetSqlText(deMySql).Str(), "");
  f->BTNnofilterClick(nullptr);
  EXPECT_EQ(Table->GetReccount(), 4);
  EXPECT_EQ(QueryCount("TBLfiltreusr", "FTU_DEFAULT='X'"), 0);
  delete f;
}

TEST_F(ShellFilterScreens, TheChooserReopensWhereItClosed) {
  TFRMfiltres* f = Open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->CMBfiltres->Items().Count(), 0);
  f->SetBounds(40, 50, 600, 300);
  delete f;
  f = Open();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Left(), 40);
  EXPECT_EQ(f->Top(), 50);
  EXPECT_EQ(f->Width(), 600);
  EXPECT_EQ(f->Height(), 300);
  delete f;
}

}  // namespace
