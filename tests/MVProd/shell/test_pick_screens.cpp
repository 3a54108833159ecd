// The generic pickers opened by name offscreen on the project's schema:
// the record selector's two lists and moves, its unknown prefix refused;
// each rendered to PNG (into $TAV_SHOT_DIR when set).
#include <gtest/gtest.h>

#include <cstdlib>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/UFRMselectID.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"

namespace {

class ShellPickScreens : public mvtest::ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
  }
  void TearDown() override {
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    mvtest::ProjectSessionBoxesTest::TearDown();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHOT_DIR");
    return (dir && *dir ? std::string(dir) : Shots.Path()) + "/" + Name;
  }
  static std::vector<std::string> Codes(TKwTable& T) {
    std::vector<std::string> codes;
    for (int r = 1; r <= T.GetReccount(); ++r) codes.push_back((T.Go(r), T.Field("DCY_CODE")->GetAsString()));
    return codes;
  }
  TFRMselectID* OpenSelector(const std::string& Selected, const std::string& Filter) {
    PAR_S.PutItem("SelectedID", Selected);
    return dynamic_cast<TFRMselectID*>(
        OpenForm("FRMselectid", "Modal=True;Visible=False;Message=Types de documents;BrowseFields=Type~120~DCY_CODE;"
                                "IDField=DCY_ID;FilterExpr=" + Filter));
  }
  tavtest::TempDir Shots;
};

using TCodes = std::vector<std::string>;

TEST_F(ShellPickScreens, SelectorMovesWholeIdsBetweenItsLists) {
  Exec("INSERT INTO TBLdoctype (DCY_ID, DCY_CODE) VALUES (2, 'NOTICE'), (3, 'PHOTO'), (12, 'PLAN'), (21, 'DEVIS')");
  TFRMselectID* f = OpenSelector("", "");
  ASSERT_TRUE(f);
  EXPECT_EQ(Codes(*f->TBLliste), (TCodes{"DEVIS", "NOTICE", "PHOTO", "PLAN"}));
  EXPECT_EQ(Codes(*f->TBLselect), TCodes{});
  EXPECT_EQ(PAR_S["SelectedID"], "0");  // "Valider" at once answers none
  delete f;

  f = OpenSelector("12", "");
  ASSERT_TRUE(f);
  EXPECT_EQ(Codes(*f->TBLselect), TCodes{"PLAN"});
  f->TBLliste->Go(2);  // NOTICE, id 2
  f->BTNaddClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "12,2");
  EXPECT_EQ(Codes(*f->TBLselect), (TCodes{"NOTICE", "PLAN"}));
  RenderToPng(f, Shot("record-selector-two-lists.png"));
  f->TBLselect->Go(1);
  f->BTNdelClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "12");
  f->TBLselect->Go(1);
  f->BTNdelClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "0");
  EXPECT_EQ(f->TBLselect->GetReccount(), 0);
  delete f;

  // ">>" adds only the candidates of the condition; "<<" takes them all back.
  f = OpenSelector("3", "DCY_ID > 10");
  ASSERT_TRUE(f);
  EXPECT_EQ(Codes(*f->TBLliste), (TCodes{"DEVIS", "PLAN"}));
  f->BTNaddallClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "3,21,12");  // in the list's order, by code
  EXPECT_EQ(f->TBLliste->GetReccount(), 0);
  f->BTNdelallClick(nullptr);
  EXPECT_EQ(PAR_S["SelectedID"], "0");
  delete f;
}

TEST_F(ShellPickScreens, SelectorRefusesAnUnknownPrefixAndABadIdList) {
  PAR_S.PutItem("SelectedID", "");
  EXPECT_EQ(OpenForm("FRMselectID", "Modal=True;Visible=False;BrowseFields=X~10~ZZZ_CODE;IDField=ZZZ_ID"), nullptr);
  ASSERT_FALSE(Boxes.empty());
  EXPECT_NE(Boxes.back().find("SelectID : Prefix ZZZ_ inconnu"), std::string::npos) << Boxes.back();
  EXPECT_EQ(OpenSelector("1) OR (1=1", ""), nullptr);
}

}  // namespace
