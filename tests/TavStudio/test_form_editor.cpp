// The form editor on table objects of the real host: the starting layouts
// of a new form (the columns laid out, or a page control) and of a new
// browse, the infos a save writes, the opening action and menu line of a
// new form made once, the data sets rebuilt from a validated selection,
// the options panel (Appliquer, the hint, the standard sizes), the renaming
// of a design form named in another case, the stray component, and a form
// designed, saved, closed and opened again.
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "TavStudio/editors/UDsgn.h"
#include "TavStudio/editors/UDsgnInsp.h"
#include "TavStudio/editors/UDsgnPalette.h"
#include "TavStudio/editors/UFrm.h"
#include "TavStudio/editors/UFrmOptions.h"
#include "TavStudio/editors/UFrmWizard.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwTable.h"
#include "TavStudio/main/UMain.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Printers.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"

using namespace studiotest;

namespace {

class FormEditorTest : public TableTest {
protected:
  void SetUp() override {
    TableTest::SetUp();
    if (IsSkipped()) return;
    RegisterStudioClasses();
    Studio = TForm::CreateNew(nullptr);
    Studio->SetBounds(0, 0, 1500, 1000);
    Area = new TScrollBox(Studio);
    Area->SetParent(Studio);
    Area->SetBorderStyle(bsNone);
    Area->SetAlign(alClient);
    Studio->Show();
    StdParent = Area;
    FrmEditorDico = Dico.get();
    P = CreateDesignPalette();
    Essai = AddTable("essai", "ESS", {{"LIBELLE", ftChar, 30}, {"DATEDEB", ftDate, 0}});
    CreatePhysical(*Essai);
    FrmNewObjectWizard = [this](TKwDicoCategory, TNewFormInfo& Info) {
      Info = Wizard;
      return true;
    };
    FrmChooseObject = [this](TKwDicoCategory, TKwDicoObject*& Obj) {
      Obj = Chosen;
      return Chosen != nullptr;
    };
    Wizard.Name = "FRMessai";
    Wizard.Caption = "Essai";
    Wizard.MainTable = Essai;
    Wizard.Width = 640;
    Wizard.Height = 480;
    Wizard.AutoFields = true;
  }
  void TearDown() override {
    if (!IsSkipped()) {
      for (TFStd* w : TStdLst(StdList))
        if (dynamic_cast<TFFrm*>(w)) {
          w->Modified = false;
          delete w;
        }
      delete P;
      FPalette = nullptr;
      FrmNewObjectWizard = nullptr;
      WizardShowModal = nullptr;
      FrmChooseObject = nullptr;
      FrmEditorDico = nullptr;
      StdParent = nullptr;
      delete Studio;
    }
    TableTest::TearDown();
  }
  TFFrm* Open(bool New, TKwDicoCategory Kind = dcForm) {
    if (Kind == dcForm) EditForm(New);
    else EditBrowse(New);
    return dynamic_cast<TFFrm*>(ActiveStd);
  }
  template <class T>
  std::vector<T*> All(TFFrm* F) const {
    std::vector<T*> out;
    for (int i = 0; i < F->Designer->Form->ComponentCount(); ++i)
      if (auto* c = dynamic_cast<T*>(F->Designer->Form->Components(i))) out.push_back(c);
    return out;
  }
  int CountOf(TKwDicoCategory Kind) const {
    int n = 0;
    for (int i = 0; i < Dico->GetCount(); ++i) n += Dico->Get(i)->Kind() == Kind;
    return n;
  }
  TKwDicoObject* AddMenu() {
    auto m = std::make_unique<TKwMnuObject>(Dico.get());
    m->SetName("MNUprincipal");
    m->SetString(1, "Fichier\r\n");
    EXPECT_EQ(m->Write(), 0);
    return Dico->AddObject(std::move(m));
  }

  TForm* Studio = nullptr;
  TScrollBox* Area = nullptr;
  TFPalette* P = nullptr;
  TKwTblObject* Essai = nullptr;
  TNewFormInfo Wizard;
  TKwDicoObject* Chosen = nullptr;
};

TEST_F(FormEditorTest, ANewFormLaysOutItsColumnsAndASaveWritesItsInfosActionAndMenuLineOnce) {
  TKwDicoObject* menu = AddMenu();
  TFFrm* f = Open(true);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->NewObject);
  EXPECT_TRUE(f->Modified);
  EXPECT_EQ(f->Designer->Form->Name(), "FRMessai");
  EXPECT_EQ(f->PanCaption->Caption(), "FRMessai - Essai");
  // Two captioned controls, ID left out, at left 120 and one grid step apart.
  std::vector<TKwDbEdit*> edits = All<TKwDbEdit>(f);
  ASSERT_EQ(edits.size(), 2u);
  EXPECT_EQ(edits[0]->DataField(), "ESS_LIBELLE");
  EXPECT_EQ(edits[1]->DataField(), "ESS_DATEDEB");
  EXPECT_EQ(edits[0]->Left(), 120);
  EXPECT_EQ(edits[1]->Left(), 120);
  EXPECT_EQ(edits[1]->Top() - edits[0]->Top(), 24);
  EXPECT_EQ(edits[0]->DefaultCaption(), "LIBELLE :");
  // The main data set, its SQL, the navigator and the status bar.
  std::vector<TKwTable*> tables = All<TKwTable>(f);
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0]->Name(), "TBLessai");
  EXPECT_EQ(tables[0]->DesignLink, "~");
  EXPECT_EQ(tables[0]->SqlText.rfind("SELECT ", 0), 0u);
  EXPECT_EQ(edits[0]->DataSource(), tables[0]);
  EXPECT_EQ(All<TKwDbNav>(f).size(), 1u);
  EXPECT_EQ(All<TKwStatusBar>(f).size(), 1u);
  EXPECT_TRUE(All<TKwPageControl>(f).empty());
  EXPECT_TRUE(f->Designer->Form->FDesignInfo.DesignFlag);
  EXPECT_EQ(f->Designer->Form->FDesignInfo.MainTableName, Essai->Key());

  const int actions = CountOf(dcAction);
  f->Save();
  EXPECT_FALSE(f->Modified);
  EXPECT_FALSE(f->NewObject);
  EXPECT_TRUE(f->BtClose->Visible());
  TKwDicoObject* saved = Dico->ItemByName("FRMessai", dcForm);
  ASSERT_EQ(saved, f->FrmObject);
  // Read back from the server.
  auto back = std::make_unique<TKwFrmObject>(Dico.get());
  back->SetHeader(saved->Header());
  ASSERT_EQ(back->Read(), 0);
  EXPECT_EQ(back->GetString(1), "TFRMessai");
  EXPECT_EQ(back->GetString(4), "");
  EXPECT_EQ(back->GetString(5), Essai->Key());
  EXPECT_EQ(back->GetString(6),
            "TBLessai: TKwTable;\r\n"
            "PAN1: TKwPanel;\r\n"
            "PAN2: TKwPanel;\r\n"
            "DNV1: TKwDbNav;\r\n"
            "DPS1: TKwDbPosition;\r\n"
            "STB1: TKwStatusBar;\r\n"
            "PAN3: TKwPanel;\r\n"
            "DEDess_libelle: TKwDbEdit;\r\n"
            "DEDess_datedeb: TKwDbEdit;\r\n"
            "#\r\n");
  EXPECT_EQ(back->GetString(7), "TBLessai:2~:2~ID~LIBELLE~DATEDEB~");
  EXPECT_EQ(back->Prefix(), "ESS");
  const std::string text = back->GetString(3);
  EXPECT_EQ(text.rfind("object FRMessai: TFRMessai", 0), 0u) << text;
  EXPECT_NE(text.find("object DEDess_datedeb: TKwDbEdit"), std::string::npos);
  EXPECT_NE(text.find("DataField = 'ESS_LIBELLE'"), std::string::npos);
  // The opening action and the menu line.
  ASSERT_EQ(CountOf(dcAction), actions + 1);
  TKwDicoObject* act = Dico->ItemByName("ACTessai", dcAction);
  ASSERT_TRUE(act);
  EXPECT_EQ(act->GetString(2), "ACTessai (Auto)");
  EXPECT_EQ(act->GetString(3), "{\r\n\tOpenForm(\"FRMessai\", \"\");\r\n}\r\n");
  EXPECT_TRUE(act->GetBoolean(5));
  EXPECT_TRUE(act->GetBoolean(6));
  ASSERT_EQ(menu->Read(), 0);
  EXPECT_EQ(menu->GetString(1), "Fichier\r\n\tFRMessai~ACTessai\r\n");
  // A second save adds nothing.
  f->SetModified(true);
  f->Save();
  EXPECT_EQ(CountOf(dcAction), actions + 1);
  ASSERT_EQ(menu->Read(), 0);
  EXPECT_EQ(menu->GetString(1), "Fichier\r\n\tFRMessai~ACTessai\r\n");
  EXPECT_EQ(CountOf(dcForm), 1);

  // Closed and opened again: the same controls.
  std::vector<std::string> names;
  for (int i = 0; i < f->Designer->Form->ComponentCount(); ++i) names.push_back(f->Designer->Form->Components(i)->Name());
  const int secondTop = edits[1]->Top();
  delete f;
  Chosen = saved;
  TFFrm* again = Open(false);
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->Modified);
  std::vector<std::string> reopened;
  for (int i = 0; i < again->Designer->Form->ComponentCount(); ++i)
    reopened.push_back(again->Designer->Form->Components(i)->Name());
  EXPECT_EQ(reopened, names);
  std::vector<TKwDbEdit*> edits2 = All<TKwDbEdit>(again);
  ASSERT_EQ(edits2.size(), 2u);
  EXPECT_EQ(edits2[1]->Top(), secondTop);
  EXPECT_EQ(again->Designer->FormTables->Count(), 1);
  EXPECT_EQ(again->NewFormInfo.MainTable, Essai);
  EXPECT_EQ(again->Designer->Form->FMainTable, All<TKwTable>(again)[0]);
}

TEST_F(FormEditorTest, AMatchingActionMeansNoNewActionAndNoMenuLine) {
  TKwDicoObject* menu = AddMenu();
  auto a = std::make_unique<TKwActObject>(Dico.get());
  a->SetName("ACTESSAI");
  ASSERT_EQ(a->Write(), 0);
  Dico->AddObject(std::move(a));
  const int actions = CountOf(dcAction);
  TFFrm* f = Open(true);
  ASSERT_TRUE(f);
  f->Save();
  EXPECT_EQ(CountOf(dcAction), actions);
  ASSERT_EQ(menu->Read(), 0);
  EXPECT_EQ(menu->GetString(1), "Fichier\r\n");
}

TEST_F(FormEditorTest, TheWizardOpensANewFormAndItsCancelOpensNothing) {
  FrmNewObjectWizard = nullptr;
  WizardShowModal = [](TFAss& W) {
    W.SizeButton(3)->SetDown(true);  // "Auto 480 x 360"
    W.BtNextClick(nullptr);
    W.EdName->SetText("essai2");
    W.EdTitle->SetText("Essai deux");
    W.EdTable->SetFullText("TBLessai");
    W.BtCreateClick(nullptr);
    return W.ModalResult();
  };
  TFFrm* f = Open(true);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Designer->Form->Name(), "FRMessai2");
  EXPECT_EQ(f->PanCaption->Caption(), "FRMessai2 - Essai deux");
  EXPECT_EQ(f->NewFormInfo.MainTable, Essai);
  EXPECT_TRUE(f->NewFormInfo.AutoFields);
  EXPECT_EQ(All<TKwDbEdit>(f).size(), 2u);  // the columns laid out
  const size_t open = StdList.size();
  WizardShowModal = [](TFAss&) { return mrCancel; };
  EXPECT_EQ(Open(true, dcBrowse), f);
  EXPECT_EQ(StdList.size(), open);
  WizardShowModal = nullptr;
}

TEST_F(FormEditorTest, WithoutAutoFieldsAPageControlAndANewBrowseItsPanelAndGrid) {
  Wizard.AutoFields = false;
  TFFrm* f = Open(true);
  ASSERT_TRUE(f);
  std::vector<TKwPageControl*> pages = All<TKwPageControl>(f);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0]->PageCount(), 1);
  EXPECT_EQ(pages[0]->Pages(0)->Caption(), "Page 1");
  EXPECT_TRUE(All<TKwDbEdit>(f).empty());
  EXPECT_EQ(All<TKwPanel>(f)[0]->Height(), 4 * 24);

  Wizard.Name = "BROessai";
  TFFrm* b = Open(true, dcBrowse);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->FrmObject->Kind(), dcBrowse);
  std::vector<TKwDbBrowse*> grids = All<TKwDbBrowse>(b);
  ASSERT_EQ(grids.size(), 1u);
  EXPECT_EQ(grids[0]->Align(), alClient);
  EXPECT_EQ(grids[0]->DataSource(), All<TKwTable>(b)[0]);
  bool rightPanel = false;
  for (TKwPanel* p : All<TKwPanel>(b)) rightPanel |= p->Align() == alRight && p->Width() == 150;
  EXPECT_TRUE(rightPanel);
  EXPECT_TRUE(All<TKwPageControl>(b).empty());
}

TEST(FormEditorHelpers, RebuiltSelectKeepsTheTailFromTheFirstWhere) {
  struct {
    const char* Old;
    const char* Expect;
  } cases[] = {
      {"SELECT a FROM t WHERE ESS_ID=ART_ID", "SELECT x, y FROM t2 WHERE ESS_ID=ART_ID"},
      {"SELECT a FROM t WHERE A=1 AND B IN (SELECT c FROM u WHERE d=2)",
       "SELECT x, y FROM t2 WHERE A=1 AND B IN (SELECT c FROM u WHERE d=2)"},
      {"SELECT a FROM t", "SELECT x, y FROM t2"},
      {"", "SELECT x, y FROM t2"},
      {"SELECT a FROM t\nWHERE A=1", "SELECT x, y FROM t2"},  // only " WHERE " counts
  };
  for (const auto& c : cases) EXPECT_EQ(RebuiltSelect("x, y", "t2", c.Old), c.Expect) << c.Old;
}

TEST_F(FormEditorTest, RebuildingTheDataSetsFromASelection) {
  TKwTblObject* fam = AddTable("famille", "FAM", {{"NOM", ftChar, 20}, {"CLE", ftChar, 10}});
  fam->ColByName("CLE")->Calculated = true;
  fam->ColByName("CLE")->Expression = "???_LIBELLE";
  CreatePhysical(*fam);
  TFFrm* f = Open(true);
  ASSERT_TRUE(f);
  TKwTable* main = All<TKwTable>(f)[0];
  // A data set that no item of the selection serves any more.
  auto* stray = new TKwTable(f->Designer->Form);
  stray->DesignTableId = fam->Key();
  stray->DesignLink = "ESS_GONE~FAM_ID;~";
  f->Designer->FormTables->AddObject(fam->Name(), stray);
  TComponentWatch strayWatch(stray);

  struct {
    const char* Link;  // the linked item's join column
    const char* MasterExpr;
  } cases[] = {
      {"FAM_ID", "WHERE FAM_ID=ESS_ID"},
      {"FAM_CLE", "WHERE ESS_LIBELLE=ESS_ID"},  // computed: its expression, "???_" replaced
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Link);
    main->MasterExpr.clear();
    main->SqlText = "SELECT old FROM old WHERE ESS_LIBELLE<>''";
    const std::string sel =
        "TBLessai:2~:2LIBELLE:1TBLfamille:2" + std::string(c.Link) + "~ESS_ID;~:2NOM";
    f->SelDb->SetSelection(sel, Essai->Key());
    ASSERT_EQ(f->SelDb->Selector.Tables.size(), 2u);
    f->SetModified(false);
    // The linked item's old data set goes, so that it is made again.
    for (TKwTable* t : All<TKwTable>(f))
      if (t != main && t != strayWatch.Target()) {
        f->Designer->FormTables->Delete(f->Designer->FormTables->IndexOfObject(t));
        delete t;
      }
    f->RebuildDataSets();
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(strayWatch.Target(), nullptr);
    ASSERT_EQ(f->Designer->FormTables->Count(), 2);
    EXPECT_EQ(f->Designer->FormTables->Objects(0), main);
    EXPECT_EQ(main->SqlText.rfind("SELECT "), 0u);
    EXPECT_NE(main->SqlText.find("ESS_LIBELLE"), std::string::npos);
    EXPECT_EQ(main->SqlText.substr(main->SqlText.find(" WHERE ")), " WHERE ESS_LIBELLE<>''");
    auto* linked = dynamic_cast<TKwTable*>(f->Designer->FormTables->Objects(1));
    ASSERT_TRUE(linked);
    EXPECT_EQ(linked->Name(), "TBLfamille");
    EXPECT_EQ(linked->MasterSource, main);
    EXPECT_TRUE(linked->ReadOnly);
    EXPECT_EQ(linked->MasterExpr.substr(linked->MasterExpr.find(" WHERE ") + 1), c.MasterExpr);
    EXPECT_EQ(f->SelDb->Selector.Tables[1]->Table, linked);
  }
  // A master text keeps its tail behind the new columns.
  TKwTable* linked = dynamic_cast<TKwTable*>(f->Designer->FormTables->Objects(1));
  linked->MasterExpr = "SELECT z FROM z WHERE FAM_ID=ESS_ID";
  f->RebuildDataSets();
  EXPECT_EQ(f->Designer->FormTables->Objects(1), linked);
  EXPECT_NE(linked->MasterExpr.find("FAM_NOM"), std::string::npos);
  EXPECT_EQ(linked->MasterExpr.substr(linked->MasterExpr.find(" WHERE ")), " WHERE FAM_ID=ESS_ID");
}

TEST_F(FormEditorTest, TheOptionsPanelAppliesHintsAndSizes) {
  TFFrm* f = Open(true);
  ASSERT_TRUE(f);
  f->Save();
  ASSERT_FALSE(f->Modified);
  TFFrmOpt* o = f->FrmOpt;
  TKwTable* main = All<TKwTable>(f)[0];
  // No data set without master: "Appliquer" changes nothing.
  main->MasterExpr = "SELECT a FROM b WHERE c=d";
  o->EdWhere->SetText("ESS_LIBELLE='A'");
  o->EdOrder->SetText("ESS_DATEDEB");
  o->KwButton5Click(nullptr);
  EXPECT_EQ(main->WhereClause(), "");
  EXPECT_EQ(main->OrderClause(), "");
  main->MasterExpr.clear();
  o->KwButton5Click(nullptr);
  EXPECT_EQ(main->WhereClause(), "ESS_LIBELLE='A'");
  EXPECT_EQ(main->OrderClause(), "ESS_DATEDEB");
  EXPECT_FALSE(f->Modified);

  // The hint: filled by the editor, nothing; typed, the editor is modified.
  o->EdHint->SetText("rempli");
  EXPECT_FALSE(f->Modified);
  EXPECT_EQ(f->FrmObject->Hint(), "");
  ASSERT_EQ(o->ScrollBox1->Parent(), P->PalFrmopt->PanClient);
  P->Image1MouseDown(P->Image5, mbLeft, {}, 0, 0);
  o->EdHint->SetFocus();
  ASSERT_TRUE(o->EdHint->Focused());
  o->EdHint->SetText("Fiche d'essai");
  EXPECT_TRUE(f->Modified);
  EXPECT_EQ(f->FrmObject->Hint(), "Fiche d'essai");

  // "800 x 600": the design form's window, the design panel its client size.
  f->SetModified(false);
  o->ComboBox1->SetItemIndex(2);
  o->ComboBox1Change(nullptr);
  EXPECT_EQ(f->Designer->Form->Width(), 800);
  EXPECT_EQ(f->Designer->Form->Height(), 600);
  EXPECT_EQ(f->PanDesign->Width(), f->Designer->Form->ClientWidth());
  EXPECT_EQ(f->PanDesign->Height(), f->Designer->Form->ClientHeight());
  EXPECT_FALSE(f->Modified);
  // The inspector's Width and Height: the editor grows around the form.
  const int editorW = f->Width(), panelW = f->PanDesign->Width();
  P->PalInsp->SetDesignSize(700, 500);
  EXPECT_EQ(f->Designer->Form->Width(), 700);
  EXPECT_EQ(f->Designer->Form->Height(), 500);
  EXPECT_EQ(f->PanDesign->Width(), f->Designer->Form->ClientWidth());
  EXPECT_EQ(f->Width() - editorW, f->PanDesign->Width() - panelW);
}

TEST_F(FormEditorTest, ACaseOnlyDifferenceRenamesAndOnlyTheStrayEnumIsRemoved) {
  struct {
    const char* StrayClass;
    bool Removed;
  } cases[] = {{"TKwDbEnum", true}, {"TKwPanel", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.StrayClass);
    auto obj = std::make_unique<TKwFrmObject>(Dico.get());
    obj->SetName(std::string("FRMden") + (c.Removed ? "a" : "b"));
    obj->SetString(3, std::string("object FRMDEN: TFRMDEN\n  Width = 500\n  Height = 400\n  Caption = 'Den'\n"
                                  "  object DEN1: ") +
                          c.StrayClass + "\n    Left = 8\n    Top = 8\n    Width = 100\n    Height = 21\n  end\nend\n");
    obj->SetString(7, "");
    ASSERT_EQ(obj->Write(), 0);
    Chosen = Dico->AddObject(std::move(obj));
    TFFrm* f = Open(false);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Designer->Form->Name(), Chosen->Name());
    EXPECT_TRUE(f->Modified);
    EXPECT_EQ(f->Designer->Form->FindComponent("DEN1") == nullptr, c.Removed);
    // A form of 500 x 400 shows no standard size item as its own.
    EXPECT_EQ(f->FrmOpt->ComboBox1->ItemIndex(), -1);
    f->Modified = false;
    delete f;
  }
}

TEST_F(FormEditorTest, AnOldFormsSelectionIsRebuiltFromItsDataSets) {
  struct {
    const char* Source;
    const char* Old;
  } names[] = {{"~", "~"}, {"ESS_ID~X_ID", "ESS_ID~X_ID;~"}, {"A~B~C", "A~B;B~C;~"}};
  for (const auto& n : names) EXPECT_EQ(OldSourceName(n.Source), n.Old) << n.Source;
  TKwTable main(nullptr), detail(nullptr);
  main.SetName("TBLessai");
  main.DesignTableId = Essai->Key();
  main.DesignLink = "~";
  main.SqlText = "SELECT a FROM b";
  main.MasterExpr = "unused";
  detail.SetName("TBLdet");
  detail.DesignTableId = Essai->Key();
  detail.DesignLink = "ESS_ID~ESS_ID";
  detail.SqlText = "unused";
  detail.MasterExpr = "SELECT c FROM d WHERE e=f";
  // The main set has a master text here: it keeps it and loses its SQL.
  EXPECT_EQ(OldSelectionText({&main, &detail}, Dico.get()),
            "TBLessai:2~:2~ID~LIBELLE~DATEDEB~:1TBLdet:2ESS_ID~ESS_ID;~:2~ID~LIBELLE~DATEDEB~");
  EXPECT_EQ(main.SqlText, "");
  EXPECT_EQ(main.MasterExpr, "unused");
  EXPECT_EQ(detail.SqlText, "");
  EXPECT_EQ(detail.MasterExpr, "SELECT c FROM d WHERE e=f");
}

TEST_F(FormEditorTest, ATableChangeTheSearchTheCaptionMenuAndThePrint) {
  TFFrm* f = Open(true);
  ASSERT_TRUE(f);
  f->Save();
  TKwDbEdit* edit = All<TKwDbEdit>(f)[0];
  // The table's column changes: hint and caption follow, the editor is modified.
  Essai->ColByName("LIBELLE")->Hint = "Le libellé";
  Essai->ColByName("LIBELLE")->Caption = "Libellé";
  NotifyObjectChanged(Essai, ntChange);
  EXPECT_EQ(edit->Hint(), "Le libellé");
  EXPECT_EQ(edit->DefaultCaption(), "Libellé :");
  EXPECT_TRUE(f->Modified);
  EXPECT_EQ(f->SelDb->Selector.Tables.size(), 1u);

  // "Rechercher": a windowed component by its name, case ignored.
  EXPECT_TRUE(f->SearchComponent("  dedess_datedeb "));
  EXPECT_EQ(f->Designer->Selection, TKwControlList{All<TKwDbEdit>(f)[1]});
  EXPECT_FALSE(f->SearchComponent("TBLessai"));  // a data set: nothing
  EXPECT_FALSE(f->SearchComponent("NOTHING"));
  EXPECT_EQ(f->Designer->Selection, TKwControlList{All<TKwDbEdit>(f)[1]});

  // The caption bar's menu: the form's events, then each data set's.
  TPopupMenu menu(nullptr);
  f->BuildCaptionMenu(menu.Items());
  TMenuItem* root = menu.Items();
  ASSERT_EQ(root->Count(), 3);
  EXPECT_EQ(root->Items(0)->Caption(), "Fiche");
  EXPECT_TRUE(root->Items(0)->Find("OnCreate"));
  EXPECT_EQ(root->Items(1)->Caption(), "-");
  EXPECT_EQ(root->Items(2)->Caption(), "TBLessai");
  EXPECT_TRUE(root->Items(2)->Find("AfterScroll"));

  // "Print": the form's image on the printer (a PDF file here).
  const std::string pdf = Tmp.File("form.pdf");
  TPrinter printer;
  printer.SetFileName(pdf);
  f->FrmOpt->PrintForm(printer);
  std::ifstream in(pdf, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
}

}  // namespace
