// The rules of the routing editor, its where-used tree and the operators'
// assignment on the project's schema: numbering and indexes as tables, the
// post checks and the cancelled forward links, the deletion questions, the
// revaluation hooks, the where-used nodes and the forms they open, and the
// assignment replaced from the selection bits in one transaction.
#include <gtest/gtest.h>

#include "MVProd/articles/MvRoutingEditor.h"
#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/articles/UFRMcasemploigam.h"
#include "MVProd/articles/UFRMoperateurs.h"
#include "MVProd/articles/UFRMpoleprod.h"
#include "MVProd/shell/MvContext.h"
#include "RoutingFixture.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUetatligof();

namespace {

class RoutingEditor : public mvtest::RoutingTest {
 protected:
  void TearDown() override {
    RoutingValuation().ValoRoutingLine = nullptr;
    RoutingValuation().GetEconomicQty = nullptr;
    Direct("DROP TRIGGER IF EXISTS opp_refused");
    mvtest::RoutingTest::TearDown();
  }
  // An order line (an OF when Of) in state State, for routing Routing.
  void Cdl(int Id, int State, int Routing = 0) {
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_ETATOF, CDL_GAT_ID) VALUES (" + std::to_string(Id) +
         ", 'OF" + std::to_string(Id) + "', " + std::to_string(State) + ", " + std::to_string(Routing) + ")");
  }
  void Ofl(int Id, int Order, int Operation, int Bits = 0) {
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_GAL_ID, OFL_CODE, OFL_SELUSR) VALUES (" +
         std::to_string(Id) + ", " + std::to_string(Order) + ", " + std::to_string(Operation) + ", 'OF" +
         std::to_string(Order) + "', " + std::to_string(Bits) + ")");
  }
  static int SettledState() { return static_cast<int>(ENUetatligof()->GetIntVal("S")); }
  static int OpenState() { return SettledState() == 1 ? 2 : 1; }
  std::string Assigned(int Operator) {
    std::string out;
    for (const auto& r :
         Sel("SELECT OPP_OFL_ID FROM TBLcoloper WHERE OPP_COL_ID=" + std::to_string(Operator) + " ORDER BY OPP_OFL_ID"))
      out += (out.empty() ? "" : ",") + r[0];
    return out;
  }
  std::vector<std::string> Asked;
  std::function<bool(const std::string&)> Answer(bool Yes) {
    return [this, Yes](const std::string& Text) {
      Asked.push_back(Text);
      return Yes;
    };
  }
};

TEST_F(RoutingEditor, NewOperationNumbersAndRoutingIndexesAsATable) {
  Gat(1, 0, 0);
  Gat(2, 0, 0);
  Gat(3, 0, 0);
  Gal(11, 1, 10, "a");
  Gal(12, 1, 25, "b");
  Gal(31, 3, 20, "c");
  Gal(32, 3, 40, "efface");
  Exec("UPDATE TBLliggamme SET GAL_DELETED='X' WHERE GAL_ID=32");
  EXPECT_EQ(NextOperationNumber(1), 30);
  EXPECT_EQ(NextOperationNumber(2), 10);
  EXPECT_EQ(NextOperationNumber(3), 30);  // the deleted 40 is not counted

  Gat(51, 500, 0);
  Gat(52, 500, 1);
  Gat(61, 600, 0);
  Gat(62, 600, 3);
  Exec("UPDATE TBLtetgamme SET GAT_DELETED='X' WHERE GAT_ID=62");
  struct {
    int Article, Expected;
  } cases[] = {{400, 0}, {500, 2}, {600, 4}};  // none; 0 and 1; a deleted highest 3
  for (const auto& c : cases) EXPECT_EQ(NextRoutingIndex(c.Article), c.Expected) << c.Article;
}

TEST_F(RoutingEditor, PostChecksRefuseTakenNumbersAndForeignLinksAndForwardLinksAreCancelled) {
  Gat(1, 0, 0);
  Gat(2, 0, 0);
  Gal(11, 1, 10, "a");
  Gal(12, 1, 20, "b", 0, 0, 13);  // linked to the later 30
  Gal(13, 1, 30, "c", 0, 0, 11);
  Gal(14, 1, 40, "efface");
  Exec("UPDATE TBLliggamme SET GAL_DELETED='X' WHERE GAL_ID=14");
  Gal(21, 2, 10, "autre");
  struct {
    int Operation, Number, Link;
    bool Changed;
    const char* Error;
  } cases[] = {
      {12, 10, 0, false, "Cette Opération existe déjà dans cette gamme"},
      {0, 0, 0, false, "Cette Opération existe déjà dans cette gamme"},
      {12, 40, 0, false, ""},  // a deleted operation's number is free
      {12, 20, 12, true, "Opération liée sur elle même interdit"},
      {12, 20, 21, true, "Opération liée n'appartient pas à cette gamme"},
      {12, 20, 21, false, ""},  // an unchanged link is not checked
      {13, 30, 11, true, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OperationPostError(1, c.Operation, c.Number, c.Link, c.Changed), c.Error)
        << c.Operation << " " << c.Number << " " << c.Link;

  const std::vector<int32_t> cancelled = CancelForwardLinks(1);
  EXPECT_EQ(cancelled, std::vector<int32_t>{20});
  EXPECT_EQ(ForwardLinksMessage(cancelled),
            "Annulation de la contrainte sur Op n° 20:|contrainte sur une opération de rang supérieur interdite.");
  EXPECT_EQ(Sel("SELECT GAL_ID, GAL_GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=1 ORDER BY GAL_NUMOP"),
            (tavtest::Rows{{"11", "0"}, {"12", "0"}, {"13", "11"}, {"14", "0"}}));
  EXPECT_TRUE(CancelForwardLinks(1).empty());
}

TEST_F(RoutingEditor, DeletionsAskOnlyWhenInUseAndNonKeepsTheRow) {
  Gat(1, 0, 0);
  Gat(2, 0, 0);
  Gat(3, 0, 0);
  Cdl(100, 1, 2);  // an order line on routing 2
  Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_GAT_ID, NOT_DELETED) VALUES (7, 0, 1, 3, 'X')");
  EXPECT_TRUE(ConfirmRoutingDelete(1, Answer(false)));
  EXPECT_TRUE(ConfirmRoutingDelete(3, Answer(false)));  // only a deleted nomenclature names it
  EXPECT_TRUE(Asked.empty());
  EXPECT_FALSE(ConfirmRoutingDelete(2, Answer(false)));
  EXPECT_TRUE(ConfirmRoutingDelete(2, Answer(true)));
  EXPECT_EQ(Asked.back(), "Attention, cette gamme est en cours d'utilisation|Confirmez-vous sa suppression?");

  // 11 on an open OF, 12 only on a settled one, 13 on none; 14 made from 13.
  Gal(11, 1, 10, "a");
  Gal(12, 1, 20, "b");
  Gal(13, 1, 30, "c");
  Gal(14, 3, 30, "copie", 0, 0, 13);
  Cdl(200, OpenState());
  Cdl(201, SettledState());
  Ofl(1, 200, 11);
  Ofl(2, 201, 12);
  const std::string inUse = "Attention, ligne de gamme en cours d'utilisation|Confirmez-vous sa suppression?";
  const std::string variants =
      "Attention cette opération est utilisée dans les gammes déclinées|Confirmez-vous cette suppression?";
  struct {
    const char* Name;
    int Operation;
    const char* Mode;
    bool Yes, Expected;
    std::vector<std::string> Questions;
  } cases[] = {
      {"in use, Non", 11, "", false, false, {inUse}},
      {"in use, Oui", 11, "", true, true, {inUse}},
      {"settled OF only", 12, "", false, true, {}},
      {"master, linked, Non to both", 13, "M", false, false, {variants, inUse}},
      {"master, linked, Oui", 13, "M", true, true, {variants}},
      {"master, unlinked, unused", 12, "M", false, true, {}},
      {"master, unlinked, in use", 11, "M", false, false, {inUse}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Asked.clear();
    EXPECT_EQ(ConfirmOperationDelete(c.Operation, c.Mode, Answer(c.Yes)), c.Expected);
    EXPECT_EQ(Asked, c.Questions);
  }
}

TEST_F(RoutingEditor, RevaluationPassesTheEconomicQuantityAndTheLatestCostPrice) {
  Gat(1, 5, 0);
  EXPECT_DOUBLE_EQ(RevalueRouting(1, 5), 1);  // nothing installed: nothing happens
  std::vector<std::string> valued;
  RoutingValuation().ValoRoutingLine = [&](const std::string& P) { valued.push_back(P); };
  RoutingValuation().GetEconomicQty = [](int32_t Gat, int32_t Art, double Default) {
    return Gat == 1 && Art == 5 ? 12.5 : Default;
  };
  RevalueRouting(1, 5);
  Exec("INSERT INTO TBLtetpr (PRT_ID, PRT_GAT_ID, PRT_DATCAL) VALUES (40, 1, '2026-01-01'), (41, 1, '2026-03-01'), "
       "(42, 2, '2026-06-01')");
  RevalueRouting(1, 5);
  EXPECT_EQ(valued, (std::vector<std::string>{"Mode=VGAM;GatID=1;QtCom=12.5;QtEco=12.5;Level=0;IDParent=0;PrvPrtID=0",
                                              "Mode=VGAM;GatID=1;QtCom=12.5;QtEco=12.5;Level=0;IDParent=0;PrvPrtID=41"}));
}

TEST_F(RoutingEditor, WhereUsedNodesForEachFixtureAndTheFormsTheyOpen) {
  Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (901, 'VIS', 'Vis'), (902, 'ECROU', 'Ecrou')");
  Gat(1, 901, 0);  // used nowhere
  Gat(2, 901, 1);  // by nomenclatures only
  Gat(3, 902, 0);  // by both
  Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE, NOT_DESI, NOT_GAT_ID, NOT_DELETED) VALUES "
       "(71, 902, 2, 'Nom B', 2, ''), (72, 901, 1, 'Nom A', 2, ''), (73, 901, 3, 'Effacee', 2, 'X'), "
       "(74, 902, 1, 'Nom C', 3, '')");
  Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE, RFA_DESI, RFA_GAT_ID) VALUES (81, 'R1', 'Regle', 3)");
  // Model 50 made into two operations of routing 3.
  Gal(50, 1, 0, "modele");
  Gal(31, 3, 10, "x");
  Gal(32, 3, 20, "y");
  Exec("UPDATE TBLliggamme SET GAL_GAL_IDMOD=50 WHERE GAL_ID IN (31, 32)");
  Exec("UPDATE TBLtetgamme SET GAT_DESI='Gamme ecrou' WHERE GAT_ID=3");
  auto texts = [](const std::vector<TDataCasEmploi>& Nodes) {
    std::vector<std::string> out;
    for (const auto& n : Nodes) out.push_back(n.Kind + ":" + std::to_string(n.Id) + ":" + n.Text);
    return out;
  };
  struct {
    const char* Mode;
    int Id;
    std::vector<std::string> Expected;
  } cases[] = {
      {"GAT", 1, {}},
      {"GAT", 2, {":0:----- Nomenclature -----", "NOT:71:ECROU Ind:2 Nom B", "NOT:72:VIS Ind:1 Nom A"}},
      {"gat",
       3,
       {":0:----- Nomenclature -----", "NOT:74:ECROU Ind:1 Nom C", ":0:----- Règle de fabrication -----",
        "RFA:81:R1 Regle"}},
      {"GAM",
       50,
       {":0:----- Gamme utilisant ce modèle -----", "GAM:3: Art: ECROU Ind:(0) Gamme ecrou",
        "GAM:3: Art: ECROU Ind:(0) Gamme ecrou"}},
  };
  for (const auto& c : cases) EXPECT_EQ(texts(RoutingWhereUsed(c.Mode, c.Id)), c.Expected) << c.Mode << c.Id;

  using Target = std::pair<std::string, std::string>;
  EXPECT_EQ(WhereUsedTarget({0, "", "----- Nomenclature -----"}), Target());
  EXPECT_EQ(WhereUsedTarget({74, "NOT", ""}), Target("FRMtetnomenc", "Modal=True;Visible=True;Filter=NOT_ID=74"));
  EXPECT_EQ(WhereUsedTarget({81, "RFA", ""}), Target("FRMregfab", "Modal=True;Visible=True;Filter=RFA_ID=81"));
  EXPECT_EQ(WhereUsedTarget({3, "GAM", ""}), Target("FRMtetgamme", "Modal=True;Visible=True;Filter=GAT_ID=3"));
  EXPECT_ANY_THROW(WhereUsedTarget({3, "ZZZ", ""}));

  // The screen: keys matched without case; a routing used nowhere hides the
  // tree; a heading opens nothing, a nomenclature its screen.
  auto* none = dynamic_cast<TFRMcasemploigam*>(OpenForm("FRMcasemploigam", "rechid=1;MODE=GAT;CODE=VIS Ind:0;libelle=L"));
  ASSERT_NE(none, nullptr);
  none->Show();
  EXPECT_EQ(none->EDIcodemode->Text(), "VIS Ind:0");
  EXPECT_EQ(none->EDIlabel->Text(), "L");
  EXPECT_FALSE(none->Tree->Visible());
  delete none;
  auto* used = dynamic_cast<TFRMcasemploigam*>(OpenForm("FRMcasemploigam", "RechID=3;Mode=GAT;Code=ECROU;Libelle=G"));
  ASSERT_NE(used, nullptr);
  used->Show();
  ASSERT_TRUE(used->Tree->Visible());
  std::vector<std::string> shown;
  for (TTreeNode* n = used->Tree->Items()->GetFirstNode(); n; n = n->GetNext()) shown.push_back(n->Text());
  RenderToPng(used, Shot("routing-where-used-tree.png"));
  EXPECT_EQ(shown, (std::vector<std::string>{"----- Nomenclature -----", "ECROU Ind:1 Nom C",
                                             "----- Règle de fabrication -----", "R1 Regle"}));
  Opened.clear();
  used->Tree->SetSelected(used->Tree->Items()->GetFirstNode());
  used->TreeDblClick();
  EXPECT_TRUE(Opened.empty());
  used->Tree->SetSelected(used->Tree->Items()->GetFirstNode()->GetNext()->GetNext()->GetNext());
  used->TreeDblClick();
  EXPECT_EQ(Opened, std::vector<std::string>{"FRMregfab|Modal=True;Visible=True;Filter=RFA_ID=81"});
  delete used;
}

TEST_F(RoutingEditor, TheAssignmentIsReplacedFromTheBitsInOneTransaction) {
  Cdl(200, OpenState());
  Cdl(201, SettledState());
  // The user's bit is 4; another user's 2 is left alone.
  Ofl(1, 200, 0);
  Ofl(2, 200, 0, 4);
  Ofl(3, 200, 0, 6);
  Ofl(4, 201, 0);
  Exec("INSERT INTO TBLcoloper (OPP_COL_ID, OPP_OFL_ID) VALUES (9, 1), (9, 4), (8, 1)");
  // The settled OF's operation 4 is not preselected.
  EXPECT_EQ(OperatorPreselection(9), "1");
  EXPECT_EQ(OperatorPreselection(7), "");

  EXPECT_TRUE(AssignOperatorOperations(9, 4, Answer(false)));
  EXPECT_TRUE(Asked.empty());
  EXPECT_EQ(Assigned(9), "2,3");
  EXPECT_EQ(Assigned(8), "1");
  EXPECT_EQ(Sel("SELECT OFL_SELUSR FROM TBLligof ORDER BY OFL_ID"), (tavtest::Rows{{"0"}, {"0"}, {"2"}, {"0"}}));

  // Nothing selected: "Non" keeps the list, "Oui" empties it.
  EXPECT_FALSE(AssignOperatorOperations(9, 4, Answer(false)));
  EXPECT_EQ(Assigned(9), "2,3");
  EXPECT_TRUE(AssignOperatorOperations(9, 4, Answer(true)));
  EXPECT_EQ(Asked.back(), "Vous n'avez sélectionné aucune ligne, confirmez-vous l'anulation de la liste en cours?");
  EXPECT_EQ(Assigned(9), "");

  // A refusal after the delete leaves the former assignment.
  EXPECT_TRUE(AssignOperatorOperations(9, 2, Answer(false)));
  EXPECT_EQ(Assigned(9), "3");
  Exec("UPDATE TBLligof SET OFL_SELUSR=4 WHERE OFL_ID IN (1, 2)");
  Direct(
      "CREATE TRIGGER opp_refused BEFORE INSERT ON TBLcoloper FOR EACH ROW BEGIN IF NEW.OPP_OFL_ID=2 THEN "
      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='panne'; END IF; END");
  EXPECT_ANY_THROW(AssignOperatorOperations(9, 4, Answer(false)));
  EXPECT_EQ(Assigned(9), "3");
}

// The two screens opened by name offscreen: the poles' "+" search and the
// operators' "Affecter" through the picker's parameters and bits.
TEST_F(RoutingEditor, ThePoleSearchAndTheOperatorsAssignmentThroughTheirScreens) {
  Exec("INSERT INTO TBLpoleprod (POP_ID, POP_CODE, POP_DESI1) VALUES (1, 'USI', 'Usinage acier'), "
       "(2, 'ACI', 'Decoupe'), (3, 'MON', 'Montage acier'), (4, 'USA', 'Usinage alu')");
  auto* poles = dynamic_cast<TFRMpoleprod*>(OpenForm("FRMpoleprod", ""));
  ASSERT_NE(poles, nullptr);
  poles->Show();
  auto codes = [](TKwTable& T, const char* Column) {
    std::string out;
    for (int r = 1; r <= T.GetReccount(); ++r) out += (T.Go(r), T.Field(Column)->GetAsString()) + " ";
    return out;
  };
  EXPECT_EQ(codes(*poles->TBLpoleprod, "POP_CODE"), "ACI MON USA USI ");
  poles->EDTsearch->SetText("usinage+aci");
  EXPECT_EQ(codes(*poles->TBLpoleprod, "POP_CODE"), "USI ");
  RenderToPng(poles, Shot("production-poles-search.png"));
  poles->EDTsearch->SetText("");
  EXPECT_EQ(codes(*poles->TBLpoleprod, "POP_CODE"), "ACI MON USA USI ");
  delete poles;

  // Operator 9 active, 8 inactive, 7 a login: only 9 is listed at first.
  Exec("INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_ACTIF, COL_TIE_ID, COL_LOGNAME) VALUES "
       "(9, 'OP9', 'Martin', 'Paul', 'X', 0, ''), (8, 'OP8', 'Durand', 'Luc', '', 0, ''), "
       "(7, 'OP7', 'Admin', 'A', 'X', 0, 'admin')");
  Cdl(200, OpenState());
  Cdl(201, SettledState());
  Ofl(1, 200, 0);
  Ofl(2, 200, 0);
  Ofl(3, 201, 0);
  Exec("INSERT INTO TBLcoloper (OPP_COL_ID, OPP_OFL_ID) VALUES (9, 1), (9, 3)");
  const int64_t savedBit = UserSelectionBit;
  UserSelectionBit = 4;
  auto* ops = dynamic_cast<TFRMoperateurs*>(OpenForm("FRMoperateurs", ""));
  ASSERT_NE(ops, nullptr);
  ops->Show();
  EXPECT_EQ(codes(*ops->TBLcollaborat, "COL_CODE"), "OP9 ");
  ops->CHKinact->SetChecked(true);
  EXPECT_EQ(codes(*ops->TBLcollaborat, "COL_CODE"), "OP8 OP9 ");
  ops->TBLcollaborat->Go(2);
  // The picker (not in this program) would leave the bits of 2 and 3.
  Exec("UPDATE TBLligof SET OFL_SELUSR=4 WHERE OFL_ID IN (2, 3)");
  Opened.clear();
  ops->BTNaffecterClick(nullptr);
  ASSERT_EQ(Opened.size(), 1u);
  EXPECT_EQ(Opened[0],
            "FRMchoixligof|Modal=True;Visible=True;Filter=OFL_CODE like \"OF%\" AND OFL_FINI<>\"X\" AND "
            "OFL_CDL_ETATOF & " +
                std::to_string(SettledState()) + " = 0;Title=Sélection des opérations;SelMlt=X;ListID=1");
  EXPECT_EQ(Assigned(9), "2,3");
  EXPECT_EQ(codes(*ops->TBLcoloper, "OPP_OFL_ID"), "2 3 ");
  ops->PGC1->SetTabIndex(1);
  RenderToPng(ops, Shot("operators-assigned-operations.png"));
  EXPECT_EQ(Count("TBLligof", "OFL_SELUSR<>0"), "0");
  delete ops;
  UserSelectionBit = savedBit;
}

}  // namespace
