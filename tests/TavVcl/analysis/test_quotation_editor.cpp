// The quotation editor offscreen: click-click editing, commit rules, keys,
// undo, read-only mode, the line form and the change check. With
// TAV_SHEET_DIR set the screenshots are written there (docs/screenshots
// holds the reviewed copies).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "QuotationFixture.h"
#include "TavVcl/analysis/KwDevis.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TestDb.h"
#include "platform/gui/Printers.h"

using quotest::Fill;

namespace {

class QuotationEditor : public ::testing::Test {
protected:
  void SetUp() override {
    Application->Initialize();
    KwCtrlsInitialize();
    Store.Table = {{"ART1", "Vis inox M6", "10", "X", "U", "F1"},
                   {"PLQ", "Plaque de plâtre", "4", "", "M2", "F1", "M3", "", 0.5, 0},
                   {"*", "", "", "", "", ""}};
    Form = std::make_unique<TFDevis>(nullptr, &Store);
    Form->OnMessage = [this](const std::string& t) { Messages.push_back(t); };
    Form->OnQuestion = [this](const std::string& t) {
      Questions.push_back(t);
      return Answer;
    };
    Form->OnSave = [this](const std::string& Devi, const std::string& Total) {
      Saved = Devi;
      SavedTotal = Total;
    };
    Form->OnReport = [this](const std::string& Name, const std::string& Params) { Reports.push_back(Name + " " + Params); };
    Form->Doc().Kmar = "1.5";
  }
  void TearDown() override { Form.reset(); }
  void Load() {
    TKwQuotation q;
    Fill(q, {{0, "", "1", "", "", "", "", "Lot §Plomberie§ salle de bain"},
             {1, "ART1", "2*3", "A", "U", "10", "1.5", "Vis inox M6"},
             {1, "*", "4", "", "M2", "12", "1", "Pose du carrelage"},
             {0, "PLQ", "A*2", "", "U", "4", "1", "Plaques"}});
    q.SetHeight(0, 18);
    Form->LoadDevis(q.ToString());
    Form->Show();
    Application->ProcessMessages();
  }
  TPoint CellMid(int Col, int Row) {
    const TRect r = Form->Sg->CellRect(Col, Row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  void Click(int Col, int Row, TShiftState Shift = {}) {
    const TPoint p = CellMid(Col, Row);
    SimulateClick(Form->Sg, p.X, p.Y, mbLeft, Shift);
    Application->ProcessMessages();
  }
  void Type(const std::string& Text) {
    Form->DevEdit->SelectAll();
    SimulateText(Text);
    SimulateKey(VK_RETURN, {}, U'\r');
    Application->ProcessMessages();
  }
  std::string Shot(const std::string& Name) {
    const char* dir = std::getenv("TAV_SHEET_DIR");
    const std::string folder = dir && *dir ? std::string(dir) : Tmp.Path();
    TBitmap shot;
    PaintTo(Form.get(), shot);
    shot.SaveToFileAs(folder + "/" + Name);
    return folder + "/" + Name;
  }
  quotest::TFakeStore Store;
  std::unique_ptr<TFDevis> Form;
  std::vector<std::string> Messages, Questions, Reports;
  bool Answer = true;
  std::string Saved, SavedTotal;
  tavtest::TempDir Tmp;
};

}  // namespace

TEST_F(QuotationEditor, NewEditorShowsOneLine) {
  Form->Show();
  Application->ProcessMessages();
  EXPECT_EQ(Form->Sg->RowCount(), 1);
  EXPECT_EQ(Form->Sg->RowHeights(0), 18);
  EXPECT_EQ(Form->Doc().Line(0).LevelTxt, "1");
  EXPECT_FALSE(Form->SbUndo->Enabled());
}

TEST_F(QuotationEditor, ClickClickEditsRecalculatesAndUndoes) {
  Load();
  EXPECT_EQ(Form->EdTotalHT->Text(), "186.00");
  Click(4, 1);
  EXPECT_FALSE(Form->Editing);  // the first click selects
  Click(4, 1);
  ASSERT_TRUE(Form->Editing);
  EXPECT_EQ(Form->EditCol, 4);
  EXPECT_EQ(Form->DevEdit->Text(), "2*3");
  Type("10");
  EXPECT_FALSE(Form->Editing);
  EXPECT_EQ(Form->Doc().Line(1).TtDev, "150.00");
  EXPECT_EQ(Form->Doc().Line(0).PxDev, "198");
  EXPECT_EQ(Form->EdTotalHT->Text(), "278.00");
  EXPECT_TRUE(Form->SbUndo->Enabled());
  Shot("quotation-editor.png");
  Form->SbUndoClick();
  EXPECT_EQ(Form->Doc().Line(1).Formule, "2*3");
  EXPECT_EQ(Form->EdTotalHT->Text(), "186.00");
  EXPECT_TRUE(Form->SbRedo->Enabled());
  Form->SbRedoClick();
  EXPECT_EQ(Form->Doc().Line(1).Formule, "10");
}

TEST_F(QuotationEditor, KeysAndStructuralCommands) {
  Load();
  Click(0, 2);
  Form->Sg->SetFocus();
  SimulateKey(VK_RIGHT);  // level +1 under 1.1
  Application->ProcessMessages();
  EXPECT_EQ(Form->Doc().Line(2).LevelTxt, "1.1.1");
  SimulateKey(VK_LEFT);
  Application->ProcessMessages();
  EXPECT_EQ(Form->Doc().Line(2).LevelTxt, "1.2");
  SimulateKey(VK_UP, {ssCtrl});
  Application->ProcessMessages();
  EXPECT_EQ(Form->Doc().Line(1).Article, "*");
  EXPECT_EQ(Form->Sg->Row(), 1);
  SimulateKey('Q');
  Application->ProcessMessages();
  EXPECT_TRUE(Form->Editing);
  EXPECT_EQ(Form->EditCol, 4);
  Type("5");
  EXPECT_EQ(Form->Doc().Line(1).QtArt, "5.00");
  // Deleting a top-level line asks first.
  Form->Sg->SetRow(3);
  Answer = false;
  Form->MiDelete->Click();
  EXPECT_EQ(Form->Doc().Count(), 4);
  ASSERT_EQ(Questions.size(), 1u);
  Answer = true;
  Form->MiDelete->Click();
  EXPECT_EQ(Form->Doc().Count(), 3);
}

TEST_F(QuotationEditor, PriceCellOnlyForTheFreeArticle) {
  Load();
  Form->EditCell(8, 1);
  EXPECT_FALSE(Form->Editing);
  Form->EditCell(8, 2);
  ASSERT_TRUE(Form->Editing);
  Type("30");
  // 30 over a coefficient of 1, the quoted price following again.
  EXPECT_EQ(Form->Doc().Line(2).PxArt, "30.00");
  EXPECT_EQ(Form->Doc().Line(2).TtDev, "120.00");
}

TEST_F(QuotationEditor, RefusedArticleKeepsEditorAndForm) {
  Load();
  Form->EditCell(2, 1);
  ASSERT_TRUE(Form->Editing);
  Store.Table.clear();  // the code is gone from the article table meanwhile
  Form->DevEdit->SetText("ZZZ");
  EXPECT_FALSE(Form->StopEdit());
  EXPECT_TRUE(Form->Editing);
  ASSERT_FALSE(Messages.empty());
  EXPECT_EQ(Messages.back(), "PROBLEME : code \"ZZZ\" inconnu dans la base article");
  // Closing would lose the edit: the form stays open, nothing saved.
  EXPECT_FALSE(Form->CanClose());
  EXPECT_TRUE(Saved.empty());
  EXPECT_FALSE(Form->BtnSaveClick());
}

TEST_F(QuotationEditor, ChangeCheckAndPrinting) {
  Load();
  EXPECT_TRUE(Form->CanClose());
  EXPECT_TRUE(Questions.empty());  // unchanged: no question
  Form->EditCell(1, 2);
  Type("b");
  Answer = true;
  EXPECT_TRUE(Form->CanClose());
  ASSERT_EQ(Questions.size(), 1u);
  EXPECT_EQ(Questions[0], "ATTENTION : Le devis a changé. Voulez-vous l'enregistrer ?");
  EXPECT_NE(Saved.find("Group=B"), std::string::npos);
  EXPECT_EQ(SavedTotal, "186.00");
  Form->User = "JD";
  Form->MailSubject = "Devis; MailList=x@y";
  Form->PrintDevis();
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0],
            "RPFimpdevis <vUser>=JD; <vTde_Ctde>=; <vTotalHT>=186.00; MailList=; FaxList=; "
            "MailSubject=Devis%3B MailList%3Dx@y");
  EXPECT_EQ(Store.Written.size(), 2u);
}

TEST_F(QuotationEditor, ReadOnlyEditsNothing) {
  Load();
  Form->SetReadOnly(true);
  Application->ProcessMessages();
  const std::string before = Form->Doc().ToString();
  Click(4, 1);
  Click(4, 1);
  EXPECT_FALSE(Form->Editing);
  Form->Sg->SetFocus();
  SimulateKey(VK_RIGHT);
  Form->MiInsert->Click();
  Form->LevelUpClick();
  Application->ProcessMessages();
  EXPECT_EQ(Form->Doc().ToString(), before);
  EXPECT_FALSE(Form->BtnSave->Visible());
  EXPECT_TRUE(Form->CanClose());
  EXPECT_TRUE(Questions.empty());
}

TEST_F(QuotationEditor, LineForm) {
  Load();
  Form->Sg->SetRow(2);  // the free article, price 12, coefficient 1
  auto field = [](TForm& d, const char* n) { return static_cast<TEdit*>(d.FindComponent(n)); };
  // Cancel after choosing another article leaves the line as it was.
  const std::string before = Form->Doc().ToString();
  Form->OnShowDialog = [&](TForm& d) {
    TEdit* cart = field(d, "EdCart");
    cart->SetText("ART1");
    cart->OnExit(cart);
    EXPECT_EQ(field(d, "EdPxArt")->Text(), "10");
    return 2;
  };
  EXPECT_FALSE(Form->ShowFormData());
  EXPECT_EQ(Form->Doc().ToString(), before);
  // 12 quoted over an article price of 8; "Valider" applies it.
  Form->OnShowDialog = [&](TForm& d) {
    EXPECT_EQ(d.Caption(), "Mode fiche");
    field(d, "EdPxArt")->SetText("8");
    TEdit* px = field(d, "EdPxDev");
    px->SetText("12");
    px->SetModified(true);
    px->OnExit(px);
    EXPECT_EQ(field(d, "EdMgInv")->Text(), "1.5");
    const char* dir = std::getenv("TAV_SHEET_DIR");
    TBitmap shot;
    PaintTo(&d, shot);
    shot.SaveToFileAs((dir && *dir ? std::string(dir) : Tmp.Path()) + "/quotation-line-form.png");
    return 1;
  };
  EXPECT_TRUE(Form->ShowFormData());
  const TData& d = Form->Doc().Line(2);
  EXPECT_EQ(d.PxArt, "8");
  EXPECT_EQ(d.PxDev, "12");
  EXPECT_EQ(d.UnDev, "M2");
  EXPECT_EQ(d.TtDev, "48.00");
  // A heading: no article field, the empty panel instead of the prices.
  Form->Sg->SetRow(0);
  Form->OnShowDialog = [&](TForm& dlg) {
    EXPECT_FALSE(field(dlg, "EdCart")->Visible());
    EXPECT_FALSE(static_cast<TControl*>(dlg.FindComponent("Panel12"))->Visible());
    EXPECT_TRUE(static_cast<TControl*>(dlg.FindComponent("Panel2"))->Visible());
    return 2;
  };
  EXPECT_FALSE(Form->ShowFormData());
  // Read-only: everything locked, no "Valider".
  Form->SetReadOnly(true);
  Form->OnShowDialog = [&](TForm& dlg) {
    EXPECT_TRUE(field(dlg, "EdFormule")->ReadOnly());
    EXPECT_FALSE(static_cast<TControl*>(dlg.FindComponent("KwButton1"))->Visible());
    return 1;
  };
  EXPECT_FALSE(Form->ShowFormData());
}

TEST_F(QuotationEditor, RichTextToolbarAndColourMenu) {
  Load();
  EXPECT_FALSE(Form->Toolbar->PanFont->Visible());
  Form->EditCell(3, 3);
  ASSERT_TRUE(Form->Editing);
  EXPECT_TRUE(Form->Toolbar->PanFont->Visible());
  EXPECT_EQ(Form->Toolbar->ActiveRich(), Form->Rich);
  EXPECT_FALSE(Form->Toolbar->SbBold->Down());
  EXPECT_EQ(Form->Toolbar->FontSize->Text(), "10");
  Form->Rich->SelectAll();
  SimulateClick(Form->Toolbar->SbBold, 5, 5);
  SimulateClick(Form->Toolbar->SbCenterAlign, 5, 5);
  Form->Toolbar->FontSize->SetText("14");
  Form->Toolbar->FontSizeChange();
  Form->Toolbar->FontSize->SetText("1.5");
  EXPECT_THROW(Form->Toolbar->FontSizeChange(), EConvertError);
  // The colour menu: 18 owner-drawn entries; "Rouge" colours the selection.
  ASSERT_EQ(Form->Toolbar->PopupColor->Items()->Count(), 18);
  std::string menuShot;
  WhenModal([&] {
    const char* dir = std::getenv("TAV_SHEET_DIR");
    menuShot = (dir && *dir ? std::string(dir) : Tmp.Path()) + "/quotation-colour-menu.png";
    TBitmap b;
    if (PaintOpenPopup(b)) b.SaveToFileAs(menuShot);
    SimulatePopupClick(9);
  });
  SimulateClick(Form->Toolbar->SbColor, 5, 5);
  Application->ProcessMessages();
  EXPECT_FALSE(menuShot.empty());
  // Two more paragraphs make the row grow.
  Form->Rich->SetSelStart(static_cast<int>(Form->Rich->Text().size()));
  Form->Rich->SetSelText("\r\nsecond\r\ntroisième");
  Application->ProcessMessages();
  EXPECT_GT(Form->Sg->RowHeights(3), 40);
  Shot("quotation-designation-toolbar.png");
  ASSERT_TRUE(Form->StopEdit());
  EXPECT_FALSE(Form->Toolbar->PanFont->Visible());
  const TData& d = Form->Doc().Line(3);
  EXPECT_NE(d.Text.find("\\b"), std::string::npos);
  EXPECT_NE(d.Text.find("\\qc"), std::string::npos);
  EXPECT_NE(d.Text.find("\\fs28"), std::string::npos);
  EXPECT_NE(d.Text.find("\\red255\\green0\\blue0"), std::string::npos);
  EXPECT_EQ(TKwQuotation::PlainText(d.Text), "Plaques\r\nsecond\r\ntroisième");
  EXPECT_EQ(Form->Doc().Height(3), Form->Sg->RowHeights(3));
  Form->CbFormula->SetChecked(false);
  Form->Sg->SetRow(1);
  Form->Sg->Invalidate();
  Application->ProcessMessages();
  Shot("quotation-grid-quantities.png");
}

// The print table of the fixture at depth 2 on a PDF page, read back as a
// picture by pdftoppm.
TEST_F(QuotationEditor, PrintedPage) {
  Load();
  Form->EdLevel->SetText("2");
  Form->User = "JD";
  Form->Doc().TdeId = 500;  // total rows carry the marked text
  Form->PrintDevis();
  ASSERT_EQ(Store.Written.size(), 5u);  // heading, two lines, its total, the last line
  EXPECT_EQ(*Store.Written[3].Level, 998);
  const std::string pdf = Tmp.File("devis.pdf");
  TPrinter& p = *Printer();
  p.SetFileName(pdf);
  p.BeginDoc();
  DrawDevisTable(p, Store.Written, "Devis D-0042", Form->EdTotalHT->Text());
  p.EndDoc();
  p.SetFileName("");
  const char* dir = std::getenv("TAV_SHEET_DIR");
  const std::string png = (dir && *dir ? std::string(dir) : Tmp.Path()) + "/quotation-printed-page";
  ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile '" + pdf + "' '" + png + "'").c_str()), 0);
  ASSERT_EQ(std::system(("pdftotext '" + pdf + "' '" + Tmp.File("devis.txt") + "'").c_str()), 0);
  std::ifstream in(Tmp.File("devis.txt"));
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* s : {"Devis D-0042", "Lot Plomberie salle de bain", "Vis inox M6", "Total Plomberie", "138.00",
                        "Total HT : 186.00"})
    EXPECT_NE(text.find(s), std::string::npos) << s;
}

TEST_F(QuotationEditor, FailedFormulaShowsAsError) {
  Load();
  Form->EditCell(4, 3);
  Type("2*");
  EXPECT_EQ(Form->Doc().Line(3).QtArt, "Error");
  EXPECT_EQ(Form->Doc().Line(3).TtDev, "0.00");
  EXPECT_EQ(Form->EdTotalHT->Text(), "138.00");
  auto reds = [&](int Col) {
    TBitmap b;
    PaintTo(Form->Sg, b);
    const TRect r = Form->Sg->CellRect(Col, 3);
    int n = 0;
    for (int y = r.Top; y < r.Bottom; ++y)
      for (int x = r.Left; x < r.Right; ++x) {
        const TColor p = b.Canvas().Pixel(x, y);
        n += (p & 0xFF) > 200 && ((p >> 8) & 0xFF) < 80 && ((p >> 16) & 0xFF) < 80 ? 1 : 0;
      }
    return n;
  };
  EXPECT_GT(reds(4), 10);  // the formula in red
  Form->CbFormula->SetChecked(false);
  EXPECT_GT(reds(4), 10);  // "Error", not an amount of 0
  EXPECT_EQ(reds(9), 0);
}

TEST_F(QuotationEditor, EnterOnTheFreeArticleOpensTheLineForm) {
  Load();
  int shown = 0;
  Form->OnShowDialog = [&](TForm&) {
    ++shown;
    return 2;
  };
  Form->EditCell(2, 1);
  ASSERT_TRUE(Form->Editing);
  Type("ART1");
  EXPECT_EQ(shown, 0);
  Form->EditCell(2, 2);
  ASSERT_TRUE(Form->Editing);
  Type("*");
  EXPECT_FALSE(Form->Editing);
  EXPECT_EQ(shown, 1);
}
