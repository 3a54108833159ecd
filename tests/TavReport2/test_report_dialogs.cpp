// The designer's dialog form offscreen: dialogs by name with the panel's
// caption and size, the place a dialog was left in remembered per panel
// across callers, nested instances, empty argument entries skipped, an
// unknown name refused, Cancel inert, and the "Variable" name checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <fstream>

#include "TestDb.h"
#include "TavReport2/datatree/KwDataTree.h"
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/dialogs/KwFrDialogs.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "platform/report/ReportImages.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/rtl/SysUtils.h"
#include "platform/report/ReportUndo.h"
#include "platform/rtl/Classes.h"

namespace report_dialogs {

struct TBoxes {
  std::vector<std::string> Shown;
  TDialogHooks Saved;
  TBoxes() {
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Shown.push_back(R.Text);
      return 0;
    };
    Saved = SetDialogHooks(hooks);
  }
  ~TBoxes() { SetDialogHooks(Saved); }
};

bool operator==(const TRect& A, const TRect& B) {
  return A.Left == B.Left && A.Top == B.Top && A.Right == B.Right && A.Bottom == B.Bottom;
}

TEST(DesignerDialogs, ADialogTakesItsPanelAndComesBackWhereItWasLeft) {
  FrForgetDialogPlaces();
  TFastReportDsgn d;
  TFrBaseDlg* f = CreateDialog("Variable", {&d});
  EXPECT_EQ(f->Caption(), "Variable");
  EXPECT_EQ(f->ClientWidth(), 321);
  EXPECT_EQ(f->ClientHeight(), 121);
  EXPECT_EQ(f->FDesigner, &d);
  EXPECT_EQ(f->PanVariable->Parent(), f);
  EXPECT_EQ(f->PanVariable->Caption(), "");
  // Another instance at the same time has panels of its own.
  TFrBaseDlg* inner = CreateDialog("Variable", {nullptr, &d, nullptr});
  EXPECT_NE(inner->PanVariable, f->PanVariable);
  EXPECT_EQ(inner->FDesigner, &d);
  EXPECT_TRUE(inner->FArgs.empty());
  inner->SetBounds(30, 40, 350, 150);
  FreeDialog(inner);
  f->SetBounds(10, 20, 400, 200);
  FreeDialog(f);
  ASSERT_EQ(FrDialogPlaces().size(), 1u);
  EXPECT_EQ(FrDialogPlaces()[0].Panel, "PanVariable");
  // Reopened by another caller: where the last one was left.
  f = CreateDialog("Variable", {});
  EXPECT_TRUE(f->BoundsRect() == (TRect{10, 20, 410, 220}));
  EXPECT_EQ(f->FDesigner, nullptr);
  FreeDialog(f);
  EXPECT_THROW(CreateDialog("Nulle", {&d}), Exception);
  EXPECT_THROW(CreateDialog("Store", {&d}), Exception);
}

TEST(DesignerDialogs, TheVariableDialogChecksTheNameWithoutRegardToCase) {
  TBoxes boxes;
  TFastReportDsgn d;
  d.NewReport();
  d.FInfo->PutVariable("vID", "1");
  d.FInfo->PutVariable("vNom", "x");
  struct TCase {
    const char* Name;
    int Index;
    const char* Message;  // empty: accepted
  } cases[] = {{"", -1, "Nom de variable incorrect !"},
               {"1abc", -1, "Nom de variable incorrect !"},
               {"v nom", -1, "Nom de variable incorrect !"},
               {" vNom ", -1, "Nom de variable déjà utilisé !"},
               {"VID", -1, "Nom de variable déjà utilisé !"},
               {"VID", 1, "Nom de variable déjà utilisé !"},
               {"vID", 0, ""},
               {"_vNouveau", -1, ""}};
  for (const TCase& c : cases) {
    TFrBaseDlg* f = CreateDialog("Variable", {&d});
    f->EdVarName->SetText(c.Name);
    f->EdVarName->SetTag(c.Index);
    boxes.Shown.clear();
    if (*c.Message) {
      EXPECT_THROW(f->KwButton12Click(nullptr), EAbort) << c.Name;
      ASSERT_EQ(boxes.Shown.size(), 1u) << c.Name;
      EXPECT_EQ(boxes.Shown[0], c.Message);
      EXPECT_EQ(f->ModalResult(), mrNone);
    } else {
      f->KwButton12Click(nullptr);
      EXPECT_TRUE(boxes.Shown.empty()) << c.Name;
      EXPECT_EQ(f->ModalResult(), mrOk);
    }
    delete f;  // the caller frees it itself: no place remembered
  }
  EXPECT_EQ(d.FInfo->VariableList()->Count(), 2);
}

TEST(DesignerDialogs, CancelClosesAndExecuteAnswersFalse) {
  FrForgetDialogPlaces();
  TFastReportDsgn d;
  d.NewReport();
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TFrBaseDlg*>(Screen->Forms(i)); f && f->Visible() && f->ModalResult() == mrNone)
        f->SetModalResult(mrCancel);
  };
  EXPECT_FALSE(ExecuteDialog("Variable", {&d}));
  EXPECT_EQ(d.FInfo->VariableList()->Count(), 0);
  EXPECT_EQ(FrDialogPlaces().size(), 1u);
}

TEST(DesignerDialogs, DataSetSqlAndMainTableDialogsApplyOnlyAfterOk) {
  TFastReportDsgn d;
  d.NewReport();
  TfrxTavDataSet* of = d.NewPipe(TfrxRect{0, 0, 100, 40});
  of->SetName("OF");
  TfrxTavDataSet* op = d.NewPipe(TfrxRect{0, 50, 100, 90});
  op->SetName("OP");
  auto* band = dynamic_cast<TfrxDataBand*>(d.FReport->FindObject("MasterData1"));
  ASSERT_TRUE(band);
  auto lines = [](const TStrings& L) {
    std::string r;
    for (int i = 0; i < L.Count(); ++i) r += (i ? "|" : "") + L.Strings(i);
    return r;
  };
  // "DataSet": a band without data set starts on "[Non assigné]".
  TFrBaseDlg* f = CreateDialog("DataSet", {&d, nullptr, band});
  EXPECT_EQ(f->Caption(), "Selection d'un DataSet ");
  f->DataSetOnShow(f);
  EXPECT_EQ(lines(f->DatasetsLB->Items()), "[Non assigné]|OF|OP");
  EXPECT_EQ(f->DatasetsLB->ItemIndex(), 0);
  f->DatasetsLB->SetItemIndex(1);
  f->SetModalResult(mrCancel);
  f->DataSetOnHide(f);
  EXPECT_EQ(band->DataSet(), nullptr);
  f->SetModalResult(mrOk);
  f->DataSetOnHide(f);
  EXPECT_EQ(band->DataSet(), of);
  FreeDialog(f);
  f = CreateDialog("DataSet", {&d, band});
  f->DataSetOnShow(f);
  EXPECT_EQ(f->DatasetsLB->ItemIndex(), 1);
  f->DatasetsLB->SetItemIndex(0);
  f->SetModalResult(mrOk);
  f->DataSetOnHide(f);
  EXPECT_EQ(band->DataSet(), nullptr);
  FreeDialog(f);
  // "Sql": neither data set passed is offered as master.
  f = CreateDialog("Sql", {&d, of, op});
  f->SqlOnShow(f);
  EXPECT_EQ(lines(f->DatasetsCB->Items()), "[Non assigné]");
  FreeDialog(f);
  of->Sql()->SetText("SELECT 1");
  f = CreateDialog("Sql", {&d, of});
  f->SqlOnShow(f);
  EXPECT_EQ(lines(f->DatasetsCB->Items()), "[Non assigné]|OP");
  EXPECT_EQ(Trim(f->SynSql->GetText()), "SELECT 1");
  f->DatasetsCB->SetItemIndex(1);
  f->SynSql->SetTextBuf("SELECT CDL_ID FROM TBLligcomde");
  f->SetModalResult(mrCancel);
  f->SqlOnHide(f);
  EXPECT_EQ(of->Master(), nullptr);
  EXPECT_FALSE(of->ManualSql);
  // OK: the master, the text typed by hand; the data sets are opened again
  // (without a server their opening fails, after the change was recorded).
  const int undo = d.FUndoBuffer->UndoCount();
  f->SetModalResult(mrOk);
  EXPECT_THROW(f->SqlOnHide(f), Exception);
  EXPECT_EQ(of->Master(), op);
  EXPECT_TRUE(of->ManualSql);
  EXPECT_EQ(Trim(of->Sql()->Text()), "SELECT CDL_ID FROM TBLligcomde");
  EXPECT_EQ(d.FUndoBuffer->UndoCount(), undo + 1);
  FreeDialog(f);
}

TEST(DesignerDialogs, TheTextDialogShowsTheFirstTextAndAppliesWhatChanged) {
  TBoxes boxes;
  TFastReportDsgn d;
  d.NewReport();
  TfrxTavDataSet* of = d.NewPipe(TfrxRect{0, 0, 100, 40});
  of->SetName("OF");
  auto* band = d.FReport->FindObject("MasterData1");
  std::vector<TfrxMemoView*> memos;
  for (int i = 0; i < 3; ++i) {
    auto* m = new TfrxMemoView(band);
    m->CreateUniqueName();
    m->SetText("[OF.\"CDL_CODE\"]");
    m->SetDataSet(of);
    m->DataField = "CDL_CODE";
    memos.push_back(m);
  }
  memos[0]->DisplayFormat()->Kind = fkDateTime;
  memos[0]->DisplayFormat()->FormatStr = "DD/MM/YYYY";
  memos[1]->DisplayFormat()->Kind = fkNumeric;
  memos[1]->DisplayFormat()->FormatStr = "%2.2f";
  memos[2]->WordWrap = false;
  // Formats: the table's spelling of the first object's format is selected.
  TFrBaseDlg* f = CreateDialog("MemoFrx", {&d, memos[0], memos[1], memos[2]});
  EXPECT_EQ(f->Caption(), "Texte");
  f->MemoFrxOnShow(f);
  EXPECT_EQ(f->EdFormat->Text(), "dd/mm/yyyy");
  EXPECT_EQ(f->LbFormats->ItemIndex(), 1);
  EXPECT_EQ(f->LbFormats->Items().Count(), 7);
  EXPECT_TRUE(f->RbTRansparent->Checked());
  EXPECT_FALSE(f->EdDecSep->Enabled());
  // OK without edits: the bindings and the other objects' formats stay.
  f->SetModalResult(mrOk);
  f->MemoFrxOnHide(f);
  for (TfrxMemoView* m : memos) {
    EXPECT_EQ(m->DataField, "CDL_CODE");
    EXPECT_TRUE(m->WordWrap);
  }
  EXPECT_EQ(memos[1]->DisplayFormat()->FormatStr, "%2.2f");
  FreeDialog(f);
  // Another category changes the format only once a line is chosen; line 4
  // of "Booléen" is " ,X". The text typed drops the binding of all three.
  f = CreateDialog("MemoFrx", {&d, memos[0], memos[1], memos[2]});
  f->MemoFrxOnShow(f);
  f->LbCategories->SetItemIndex(fkBoolean);
  f->LbCategoriesChange(nullptr);
  EXPECT_EQ(f->EdFormat->Text(), "dd/mm/yyyy");
  f->LbFormats->SetItemIndex(4);
  f->LbFormatsChange(nullptr);
  EXPECT_EQ(f->EdFormat->Text(), " ,X");
  // TAV_SHOT_DIR keeps a picture of the format page.
  if (const char* dir = std::getenv("TAV_SHOT_DIR"); dir && *dir) {
    const TNotifyEvent show = f->OnShow, hide = f->OnHide;
    f->OnShow = nullptr;
    f->OnHide = nullptr;
    f->KwPageControl1->SetActivePage(f->TsMemoFormat);
    f->Show();
    RenderToPng(f, std::string(dir) + "/report-designer-text-dialog-formats.png");
    f->Hide();
    f->OnShow = show;
    f->OnHide = hide;
  }
  f->MemoFrx->SetText("Total");
  f->MemoFrx->SetModified(true);
  f->CbBold->SetChecked(true);
  const int undo = d.FUndoBuffer->UndoCount();
  f->SetModalResult(mrOk);
  f->MemoFrxOnHide(f);
  for (TfrxMemoView* m : memos) {
    EXPECT_EQ(m->DataField, "");
    EXPECT_EQ(Trim(m->Text()), "Total");
    EXPECT_EQ(m->DisplayFormat()->Kind, fkBoolean);
    EXPECT_EQ(m->DisplayFormat()->FormatStr, " ,X");
    EXPECT_TRUE(m->Highlight()->Font()->Style & (1u << fsBold));
  }
  EXPECT_EQ(d.FUndoBuffer->UndoCount(), undo + 1);
  FreeDialog(f);
  // Cancel changes nothing; a format absent from the table stays as it is.
  memos[0]->DisplayFormat()->FormatStr = "#,##0";
  f = CreateDialog("MemoFrx", {&d, memos[0]});
  f->MemoFrxOnShow(f);
  EXPECT_EQ(f->EdFormat->Text(), "#,##0");
  EXPECT_EQ(f->LbFormats->ItemIndex(), -1);
  f->MemoFrx->SetText("Autre");
  f->MemoFrx->SetModified(true);
  f->SetModalResult(mrCancel);
  f->MemoFrxOnHide(f);
  EXPECT_EQ(Trim(memos[0]->Text()), "Total");
  FreeDialog(f);
  // The samples of the categories.
  EXPECT_EQ(FrFormatSamples(fkText).size(), 0u);
  EXPECT_EQ(FrFormatSamples(fkBoolean)[4], "_,X");
  EXPECT_EQ(FrFormatSamples(fkNumeric).size(), 4u);
  EXPECT_EQ(FrFormatStrings(fkDateTime)[5], "hh\"h\"nn");
}

TEST(DesignerDialogs, TheAggregateTexts) {
  struct TCase {
    const char *Expression, *Function, *Band, *DataSet, *Field;
    int Flags;
    const char *Preview, *Result;
  } cases[] = {
      {"", "SUM", "B", "D", "F", 0, "SUM(<D.\"F\">,B)", "[SUM(<D.\"F\">,B)]"},
      {"", "COUNT", "B", "D", "F", 3, "COUNT(B,3)", "[COUNT(B,3)]"},
      {"", "MAX ", "B", "D", "F", 1, "MAX (<D.\"F\">,B,1)", "[MAX (<D.\"F\">,B,1)]"},
      {"", "SUM", "", "D", "F", 0, "SUM(<D.\"F\">,)", "[SUM(<D.\"F\">,)]"},
      {"1+2", "", "", "D", "F", 3, "(<D.\"F\">,,3)", "[(1+2)]"},
      {"x", "SUM", "B", "", "", 1, "SUM(<.\"\">,B,1)", "[SUM(x,B,1)]"},
      {"  \r\n", "AVG", "B", "D", "F", 2, "AVG(<D.\"F\">,B,2)", "[AVG(<D.\"F\">,B,2)]"},
  };
  for (const TCase& c : cases) {
    const std::string preview = FrAggregatePreview(c.Function, c.Band, c.DataSet, c.Field, c.Flags);
    EXPECT_EQ(preview, c.Preview);
    EXPECT_EQ(FrAggregateResult(c.Expression, c.Function, c.Band, c.Flags, preview), c.Result);
  }
  // The dialog from the text dialog's button: its text replaces the memo's.
  TFastReportDsgn d;
  d.NewReport();
  TfrxTavDataSet* of = d.NewPipe(TfrxRect{0, 0, 100, 40});
  of->SetName("OF");
  TFrBaseDlg* text = CreateDialog("MemoFrx", {&d});
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      auto* f = dynamic_cast<TFrBaseDlg*>(Screen->Forms(i));
      if (!f || f == text || !f->Visible() || f->ModalResult() != mrNone) continue;
      EXPECT_EQ(f->KwComboBox4->Items().Count(), 1);
      EXPECT_EQ(f->KwComboBox2->Items().Count(), 1);
      f->EdAgrExpr->SetText("typed");
      f->KwComboBox4->SetItemIndex(0);
      f->KwComboBox4Change(nullptr);
      EXPECT_EQ(f->EdAgrExpr->Text(), "");
      f->KwComboBox1->SetItemIndex(5);
      f->KwComboBox2->SetItemIndex(0);
      f->CbCountAll->SetChecked(true);
      f->SetPanAgRes();
      f->SetModalResult(mrOk);
    }
  };
  text->MemoFrx->SetModified(false);
  text->BtnAggregate->Click();
  EXPECT_EQ(text->MemoFrx->Text(), "[COUNT(MasterData1,2)]");
  EXPECT_TRUE(text->MemoFrx->Modified());
  FreeDialog(text);
}

// The expression editor from its three buttons: the target's text shown
// with the data tree's pages borrowed, only field nodes of the field tree
// accepted, a field dropped at the caret over the selection, the text
// written back on OK (marked modified), nothing on Cancel.
TEST(DesignerDialogs, TheExpressionEditorDropsFieldsAtTheCaretAndWritesBackOnOk) {
  TFastReportDsgn d;
  d.NewReport();
  TFrBaseDlg* text = CreateDialog("MemoFrx", {&d});
  std::function<void(TFrBaseDlg&)> step;
  int runs = 0;
  TTimer timer(nullptr);
  timer.SetInterval(10);
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i) {
      auto* f = dynamic_cast<TFrBaseDlg*>(Screen->Forms(i));
      if (!f || f->FPanel != f->PanEditExpr || !f->Visible() || f->ModalResult() != mrNone) continue;
      ++runs;
      step(*f);
    }
  };
  step = [&](TFrBaseDlg& f) {
    EXPECT_EQ(f.Caption(), "Editeur d'expression");
    EXPECT_EQ(f.EdExpr->Text(), "A+B");
    ASSERT_TRUE(f.FDataTree);
    EXPECT_EQ(f.FDataTree->PageControl1->Parent(), f.PanTv1);
    EXPECT_FALSE(f.FDataTree->PanCheckBoxes->Visible());
    EXPECT_EQ(f.FDataTree->TvData->Images(), &frxMainButtonImages());
    EXPECT_EQ(f.FDataTree->TvVar->Images(), &frxMainButtonImages());
    TTreeNodes& data = *f.FDataTree->TvData->Items();
    TTreeNode* set = data.Add(nullptr, "D");
    TTreeNode* field = data.AddChildObject(set, "F", new TNodeData{"D", "C20", 0, "F", "Champ", 40});
    TTreeNode* var = f.FDataTree->TvVar->Items()->AddObject(nullptr, "V", new TNodeData{"", "V", 0, "", "", 2});
    struct TCase {
      TObject* Source;
      TTreeNode* Selected;
      bool Accept;
    } cases[] = {
        {f.FDataTree->TvData, set, false},
        {f.FDataTree->TvVar, var, false},
        {f.MemoFrx, field, false},
        {f.FDataTree->TvData, field, true},
    };
    for (const TCase& c : cases) {
      f.FDataTree->TvData->SetSelected(c.Source == f.FDataTree->TvVar ? nullptr : c.Selected);
      f.FDataTree->TvVar->SetSelected(c.Source == f.FDataTree->TvVar ? c.Selected : nullptr);
      FFieldDropData = {};
      bool accept = !c.Accept;
      f.EdExprDragOver(f.EdExpr, c.Source, 0, 0, accept);
      EXPECT_EQ(accept, c.Accept) << c.Selected->Text();
      EXPECT_EQ(FFieldDropData.DragNode, c.Accept ? field : nullptr);
      f.EdExpr->SetSelStart(2);
      f.EdExpr->SetSelLength(1);
      f.EdExprDragDrop(f.EdExpr, c.Source, 0, 0);
      EXPECT_EQ(f.EdExpr->Text(), c.Accept ? "A+<D.\"F\">" : "A+B");
    }
    EXPECT_EQ(FFieldDropData.DragNodeData, TKwDataTreeForm::NodeData(field));
    // TAV_SHOT_DIR keeps a picture of it.
    if (const char* dir = std::getenv("TAV_SHOT_DIR"); dir && *dir) {
      set->Expand(false);
      RenderToPng(&f, std::string(dir) + "/report-designer-expression-editor.png");
    }
    f.SetModalResult(mrOk);
  };
  timer.SetEnabled(true);
  text->MemoFrx->SetText("A+B");
  text->MemoFrx->SetModified(false);
  text->BtnFxImage->Click();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(text->MemoFrx->Text(), "A+<D.\"F\">");
  EXPECT_TRUE(text->MemoFrx->Modified());

  // The condition's button, cancelled after an edit: the condition stays.
  step = [&](TFrBaseDlg& f) {
    EXPECT_EQ(f.EdExpr->Text(), "<OF.\"QTE\"> > 0");
    f.EdExpr->SetText("autre");
    f.SetModalResult(mrCancel);
  };
  text->EdHighLight->SetText("<OF.\"QTE\"> > 0");
  text->EdHighLight->SetModified(false);
  text->BtnFx->Click();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(text->EdHighLight->Text(), "<OF.\"QTE\"> > 0");
  EXPECT_FALSE(text->EdHighLight->Modified());
  FreeDialog(text);

  // The aggregate builder's button edits its expression.
  TFrBaseDlg* aggregate = CreateDialog("Agregat", {&d});
  step = [&](TFrBaseDlg& f) {
    EXPECT_EQ(f.EdExpr->Text(), "");
    f.EdExpr->SetText("<OF.\"QTE\"> * 2");
    f.SetModalResult(mrOk);
  };
  aggregate->KwSpeedButton1->Click();
  EXPECT_EQ(runs, 3);
  EXPECT_EQ(aggregate->EdAgrExpr->Text(), "<OF.\"QTE\"> * 2");
  FreeDialog(aggregate);
}

// The common list's lines: the data-set symbol at (2, 1) on every line but
// "[Non assigné]", the text from 22 pixels on; the data-set list draws them.
TEST(DesignerDialogs, CommonListLinesCarryTheDataSetSymbolButTheFirst) {
  TBitmap b(120, 36);
  TFrBaseDlg::DrawCommonLine(b.Canvas(), TRect{0, 0, 120, 18}, 0, "[Non assigné]", false);
  TFrBaseDlg::DrawCommonLine(b.Canvas(), TRect{0, 18, 120, 36}, 1, "OF", true);
  // The data-set symbol is image 53 of the report library's images, at (2, 1).
  TBitmap symbol(16, 16);
  symbol.Canvas().SetBrushColor(clHighlight);
  symbol.Canvas().FillRect(TRect{0, 0, 16, 16});
  frxMainButtonImages().Draw(symbol.Canvas(), 0, 0, 53);
  int same = 0, blank = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      same += b.Canvas().Pixel(2 + x, 19 + y) == symbol.Canvas().Pixel(x, y);
      blank += b.Canvas().Pixel(2 + x, 1 + y) == b.Canvas().Pixel(0, 0);
    }
  EXPECT_EQ(same, 16 * 16);
  EXPECT_EQ(blank, 16 * 16);  // none on the first line
  EXPECT_NE(symbol.Canvas().Pixel(8, 8), ColorToRGB(clHighlight));
  EXPECT_EQ(b.Canvas().Pixel(0, 18), b.Canvas().Pixel(119, 35));  // the background filled
  int text = 0;
  for (int y = 20; y < 34; ++y)
    for (int x = 22; x < 60; ++x) text += b.Canvas().Pixel(x, y) != b.Canvas().Pixel(0, 18);
  EXPECT_GT(text, 0);
  TFrBaseDlg f;
  EXPECT_EQ(f.DatasetsLB->Style(), lbOwnerDrawFixed);
  EXPECT_EQ(f.DatasetsCB->Style(), csOwnerDrawFixed);  // "Sql"'s master box draws the same lines
  EXPECT_EQ(f.DatasetsCB->ItemHeight(), 18);
}

TEST(DesignerDialogs, ThePictureDialogShowsItsSizeLoadsFilesAndAppliesOnOk) {
  tavtest::TempDir dir;
  auto bitmap = [&](const char* Name, int W, int H) {
    TBitmap b(W, H);
    b.Canvas().SetBrushColor(clRed);
    b.Canvas().FillRect(TRect{0, 0, W, H});
    const std::string file = dir.File(Name);
    b.SaveToFile(file);
    return file;
  };
  const std::string small = bitmap("petit.bmp", 20, 10), large = bitmap("grand.bmp", 800, 600);
  const std::string junk = dir.File("texte.bmp");
  {
    std::ofstream(junk) << "pas une image";
  }
  TFastReportDsgn d;
  d.NewReport();
  auto* band = d.FReport->FindObject("MasterData1");
  auto* p1 = new TfrxPictureView(band);
  p1->CreateUniqueName();
  auto* p2 = new TfrxPictureView(band);
  p2->CreateUniqueName();
  std::string answer;
  d.FRunFileDialog = [&](TOpenDialog& Dialog) {
    Dialog.FileName = answer;
    return !answer.empty();
  };
  TFrBaseDlg* f = CreateDialog("Images", {&d, p1, p2});
  EXPECT_EQ(f->Panel7->Caption(), "(Vide)");
  answer = small;
  f->BtnOpenClick(nullptr);
  EXPECT_EQ(f->Panel7->Caption(), "TBitmap : 20 x 10");
  EXPECT_FALSE(f->Image3->Stretch());
  answer = junk;
  EXPECT_ANY_THROW(f->BtnOpenClick(nullptr));
  EXPECT_EQ(f->Panel7->Caption(), "TBitmap : 20 x 10");
  answer = large;
  f->BtnOpenClick(nullptr);
  EXPECT_EQ(f->Panel7->Caption(), "TBitmap : 800 x 600");
  EXPECT_TRUE(f->Image3->Stretch());
  // Copied, cleared, pasted back.
  f->BtnCopyClick(nullptr);
  f->BtnClearClick(nullptr);
  EXPECT_EQ(f->Panel7->Caption(), "(Vide)");
  f->BtnPasteClick(nullptr);
  EXPECT_EQ(f->Panel7->Caption(), "TBitmap : 800 x 600");
  const int undo = d.FUndoBuffer->UndoCount();
  f->KwButton14Click(nullptr);
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_FALSE(p1->Picture()->Empty());
  EXPECT_EQ(p1->Picture()->Data, p2->Picture()->Data);
  EXPECT_EQ(d.FUndoBuffer->UndoCount(), undo + 1);
  FreeDialog(f);
  // Reopened on the first picture: its size line.
  f = CreateDialog("Images", {&d, p1});
  EXPECT_EQ(f->Panel7->Caption(), "TBitmap : 800 x 600");
  FreeDialog(f);
}

struct TTables : TKwDictionary {
  void Add(const std::string& Name, const std::string& Prefix) {
    auto o = NewDicoObject(this, dcTable);
    TKwDicoHeader h;
    h.Kind = dcTable;
    h.Name = Name;
    o->SetHeader(h);
    o->SetInfos({"", "", Prefix});
    AddObject(std::move(o));
  }
};

TEST(DesignerDialogs, TheMainTableDialogListsTablesWithTheirPrefixes) {
  TTables tables;
  tables.Add("TBLligcomde", "CDL_");
  tables.Add("TBLarticle", "ART_");
  tables.Add("TBLx", "X");
  TKwDictionary* saved = Dico;
  Dico = &tables;
  TFastReportDsgn d;
  TFrBaseDlg* f = CreateDialog("SelectTbl", {&d});
  f->SelectTblOnShow(f);
  std::string r;
  for (int i = 0; i < f->LbSelectTbl->Items().Count(); ++i) r += (i ? "|" : "") + f->LbSelectTbl->Items().Strings(i);
  EXPECT_EQ(r, "TBLarticle (ART)|TBLligcomde (CDL)|TBLx (X)");
  f->LbSelectTbl->SetItemIndex(1);
  f->SetModalResult(mrOk);
  f->SelectTblOnHide(f);
  EXPECT_EQ(d.FMainTableName, "TBLligcomde");
  f->SetModalResult(mrCancel);
  f->SelectTblOnHide(f);
  EXPECT_EQ(d.FMainTableName, "");
  FreeDialog(f);
  Dico = saved;
}

}  // namespace report_dialogs
