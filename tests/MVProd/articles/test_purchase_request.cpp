// The purchase requests of an affair nomenclature on the project's schema:
// one line per group and component summed over the sub-assemblies, leaves
// only, a second run and a grown quantity adding nothing, the article's
// label for a blank line label, the multidimension copy computed for the
// requested quantity, the affair order found or refused; and the
// nomenclature editor's item 9 marking the requested components.
#include <gtest/gtest.h>

#include "ArticleFixture.h"
#include "MVProd/articles/MvPurchaseRequest.h"
#include "MVProd/articles/UFRMtetnomenc.h"
#include "MVProd/shell/MvNomExplode.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"

TKwRtEnuItem* ENUtypcde();

namespace purchase_request_test {

using Strings = std::vector<std::string>;
using Rows = std::vector<Strings>;

class PurchaseRequest : public mvtest::ArticleTest {
protected:
  void SetUp() override {
    mvtest::ArticleTest::SetUp();
    TDialogHooks h = DialogHooks();
    h.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    SetDialogHooks(h);
    PAR_I.PutItem("ACH_DA", 41);
    PAR_I.PutItem("GP_SITIDMON", 3);
    // The affair 1 holds two sub-assemblies (11, 12) of group G1 and a
    // bought part 30 with no label of its line; 11 and 12 hold the screw 20
    // (G1 in both) and the washer 21 (G1 in 11, G2 in 12); 12 the cable 40
    // cut by a multidimension record.
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_ACTIF, ART_UNI_IDV, ART_UNI_IDM, "
         "ART_CODEACTI) VALUES (1, 'AFF01', 'Affaire ligne 3', 1, 'O', 2, 2, 16), (11, 'SA1', 'Châssis', 2, 'O', 2, 2, 16), "
         "(12, 'SA2', 'Carter', 2, 'O', 2, 2, 16), (20, 'VIS', 'Vis M6', 1, 'O', 2, 2, 1), "
         "(21, 'RONDELLE', 'Rondelle 6', 1, 'O', 2, 2, 1), (30, 'MOTEUR', 'Moteur 2 kW', 1, 'O', 2, 2, 1), "
         "(40, 'CABLE', 'Câble 3G1,5', 1, 'O', 1, 1, 1)");
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_QTLOT, NOT_TYPE, NOT_ETAT) VALUES (100, 1, 1, 1, 2, 1), "
         "(110, 11, 1, 1, 2, 1), (120, 12, 1, 1, 2, 1)");
    Line(1, 100, 1, 11, 1, "G1", 110);
    Line(2, 100, 2, 12, 2, "G1", 120);
    Line(3, 100, 3, 30, 1, "G1");
    Line(4, 110, 1, 20, 2, "G1", 0, "Vis spéciale");
    Line(5, 110, 2, 21, 1, "G1");
    Line(6, 120, 1, 20, 3, "G1");
    Line(7, 120, 2, 21, 1, "G2");
    Line(8, 120, 3, 40, 1.5, "G2", 0, "", 2);
    // The cable's record: a cut page doubling the quantity.
    Mdm(1, 0, "CABLE", "RET;QTE");
    Mdt(10, 1, 1, mvtest::kDEC, "Découpe", "SAY;BASE=QTE\nCAL;LONG=BASE*2");
    Mdm(2, 1, "CABLE", "");
  }
  void TearDown() override {
    SetDialogHooks(Saved);
    mvtest::ArticleTest::TearDown();
  }
  void Line(int Id, int Not, int Index, int Art, double Qty, const std::string& Group, int Sub = 0,
            const std::string& Desi = "", int Mdm = 0) {
    Exec(SqlFormat("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, "
                   "NOL_UNI_ID, NOL_TYPE, NOL_NOT_IDINDI, NOL_GROUPE, NOL_DESI, NOL_MDM_ID) VALUES (%d, %d, %d, %d, %g, "
                   "1, 2, 1, %d, %s, %s, %d)",
                   {Id, Not, Index, Art, Qty, Sub, Group, Desi, Mdm}, deMySql)
             .Str());
  }
  void AffairOrderHeader(int Id) {
    Exec(SqlFormat("INSERT INTO TBLtetcomde (CDT_ID, CDT_ART_ID, CDT_TYPCDE) VALUES (%d, 1, %d)",
                   {Id, ENUtypcde()->GetIntVal("AFF")}, deMySql)
             .Str());
  }
  Rows Requests() {
    return Sel("SELECT CDL_GROUPE, CDL_ART_ID, CDL_QTCOM, CDL_CDT_ID, CDL_DESI FROM TBLligcomde WHERE CDL_SCM_ID=41 "
               "AND CDL_ART_IDAFF=1 ORDER BY CDL_GROUPE, CDL_ART_ID");
  }
  std::vector<std::string> Boxes;
  TDialogHooks Saved = DialogHooks();
};

TEST_F(PurchaseRequest, OneLinePerGroupAndLeafSummedAndASecondRunAddsNothing) {
  AffairOrderHeader(900);
  EXPECT_EQ(CreatePurchaseRequest(100), 5);
  // The screw of group G1 in both sub-assemblies: 2 + 2×3; the washer of
  // two groups: two lines; neither sub-assembly requested.
  const Rows first{{"G1", "20", "8", "900", "Vis spéciale"},
                   {"G1", "21", "1", "900", "Rondelle 6"},
                   {"G1", "30", "1", "900", "Moteur 2 kW"},
                   {"G2", "21", "2", "900", "Rondelle 6"},
                   {"G2", "40", "3", "900", "Câble 3G1,5"}};
  EXPECT_EQ(Requests(), first);
  const Rows codes = Sel("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_SCM_ID=41 ORDER BY CDL_CODE");
  ASSERT_EQ(codes.size(), 5u);
  EXPECT_EQ(codes[0][0], "DA0000001");
  EXPECT_EQ(codes[4][0], "DA0000005");
  // Again, and with the screw's quantity grown: nothing more.
  EXPECT_EQ(CreatePurchaseRequest(100), 0);
  Exec("UPDATE TBLlignomenc SET NOL_QTCOM=5 WHERE NOL_ID=4");
  EXPECT_EQ(CreatePurchaseRequest(100), 0);
  EXPECT_EQ(Requests(), first);
  // A new component is requested alone.
  Line(9, 110, 3, 30, 4, "G2");
  EXPECT_EQ(CreatePurchaseRequest(100), 1);
  EXPECT_EQ(Count("TBLligcomde", "CDL_SCM_ID=41 AND CDL_GROUPE='G2' AND CDL_ART_ID=30 AND CDL_QTCOM=4"), "1");
}

TEST_F(PurchaseRequest, TheCablesLineGetsItsOwnRecordComputedForTheRequestedQuantity) {
  AffairOrderHeader(900);
  CreatePurchaseRequest(100);
  const Rows line = Sel("SELECT CDL_MDM_ID FROM TBLligcomde WHERE CDL_SCM_ID=41 AND CDL_ART_ID=40");
  ASSERT_EQ(line.size(), 1u);
  const std::string copy = line[0][0];
  EXPECT_NE(copy, "2");
  EXPECT_NE(copy, "0");
  EXPECT_EQ(Column(std::stoll(copy), "MDM_MDM_ID"), "1");
  const std::string values = Column(std::stoll(copy), "MDM_VAL1");
  EXPECT_NE(values.find("LONG=6;"), std::string::npos) << values;
  EXPECT_EQ(Column(2, "MDM_VAL1"), "");  // the nomenclature's own record is left
}

TEST_F(PurchaseRequest, WithoutOneAffairOrderNothingIsRequested) {
  // None, then two headers; a single order line of the affair article finds
  // its header.
  for (int headers : {0, 2}) {
    SCOPED_TRACE(headers);
    Exec("DELETE FROM TBLtetcomde");
    for (int i = 0; i < headers; ++i) AffairOrderHeader(900 + i);
    Boxes.clear();
    EXPECT_ANY_THROW(CreatePurchaseRequest(100));
    EXPECT_EQ(Boxes, (Strings{"Affaire non déclarée"}));
    EXPECT_TRUE(Requests().empty());
  }
  Exec("DELETE FROM TBLtetcomde");
  Exec(SqlFormat("INSERT INTO TBLtetcomde (CDT_ID, CDT_ART_ID, CDT_TYPCDE) VALUES (905, 0, %d)",
                 {ENUtypcde()->GetIntVal("AFF")}, deMySql)
           .Str());
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_ART_ID, CDL_QTCOM) VALUES (77, 905, 1, 1)");
  EXPECT_EQ(AffairOrder(1), 905);
}

TEST_F(PurchaseRequest, TheEditorsItemNineRequestsAndMarksTheRequestedComponents) {
  AffairOrderHeader(900);
  auto* f = dynamic_cast<TFRMtetnomenc*>(OpenForm("FRMtetnomenc", "Mode=NomencBE;ArtID=1", ';'));
  ASSERT_TRUE(f);
  f->Show();
  ASSERT_TRUE(f->TBLtetnomenc->Seek("NOT_ID=%d", {100}));
  f->PGC1->SetActivePage(f->TBSnomenc);
  f->DBR1MenuItemClick(9);
  EXPECT_EQ(Boxes.back(), "Demande d'achat générée");
  EXPECT_EQ(Requests().size(), 5u);
  // The tree's leaves carry their request line; the sub-assemblies none.
  int marked = 0, unmarked = 0;
  TTreeNode* screw = nullptr;
  for (TTreeNode* n = f->Tree()->Items()->GetFirstNode(); n; n = n->GetNext()) {
    auto* d = static_cast<TData*>(n->Data());
    (d->LinkedLine.empty() ? unmarked : marked)++;
    if (d->ArtId == 20 && !screw) screw = n;
  }
  EXPECT_EQ(marked, 6);  // the screw and the washer twice, the motor, the cable
  EXPECT_EQ(unmarked, 2);
  ASSERT_TRUE(screw);
  f->Tree()->FullExpand();
  f->Tree()->SetSelected(screw);
  EXPECT_TRUE(f->BTNda->Enabled());
  RenderToPng(f, Shot("nomenclature-requested-components.png"));
  delete f;
}

}  // namespace purchase_request_test
