// The report component's pipes over queries of a session on the
// application server and the loopback MariaDB server: a master and a
// detail pipe opened from a saved report file print a report through the
// engine to a PDF whose rows are the table's; the pipes own their queries
// (out of the session's list); a missing field stops the run with the
// session's message; the designer window imports a report file without
// opening its data sets, opens them when asked, and frees them once; the
// object chooser lists the project's reports and deletes one on the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../TavVcl/session/SessionServer.h"
#include "PdfText.h"
#include "TavReport2/datatree/KwDataTree.h"
#include "TavReport2/dialogs/KwDlgSelect2.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwServerDico.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/model/KwFrMain.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/report/ReportExport.h"

namespace {

class ReportPipes : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    OnLoopback = true;
    sesstest::SessionServerTest::SetUp();
    if (IsSkipped()) return;
    Exec("CREATE TABLE TBLpipeof (POF_ID INT PRIMARY KEY, POF_CODE VARCHAR(20), POF_QTE INT)");
    Exec("CREATE TABLE TBLpipeop (POP_ID INT PRIMARY KEY, POP_POF_ID INT, POP_DESI VARCHAR(40))");
    Exec("INSERT INTO TBLpipeof VALUES (1, 'OF-0101', 25), (2, 'OF-0102', 40), (3, 'OF-0103', 7)");
    Exec("INSERT INTO TBLpipeop VALUES (1, 1, 'Découpe'), (2, 1, 'Pliage'), (3, 3, 'Soudure')");
    Session->QueryList = new TKwQueryList;
  }
  static std::string PdfText(const std::string& File) { return tavtest::PdfText(File); }
  tavtest::TempDir Out;
};

TfrxMemoView* Text(TKwFrReport& R, TfrxBand* Band, double Left, const std::string& Expr) {
  auto* m = static_cast<TfrxMemoView*>(R.CreateObject(TfrxMemoView::StaticClass(), {Left, 0, Left + 200, 18}));
  m->SetParent(Band);
  m->Memo()->Add(Expr);
  return m;
}

TEST_F(ReportPipes, APipeOverAQueryPrintsTheTablesRowsToAPdf) {
  const std::string file = Out.File("of.xml");
  {
    TKwFrReport r(nullptr);
    r.Report()->SetName("ListeOF");
    r.NewPipe("OF", "")->Sql = "SELECT POF_CODE, POF_QTE\r\nFROM TBLpipeof ORDER BY POF_ID";
    r.NewReport();
    r.ReloadObjects();
    auto* master = static_cast<TfrxMasterData*>(r.FindBand(TfrxMasterData::StaticClass())->Band);
    master->SetDataSet(r.Pipes()->PipeByName("OF"));
    Text(r, master, 0, "[OF.\"POF_CODE\"]");
    Text(r, master, 300, "qte [OF.\"POF_QTE\"]");
    r.SaveToFile(file);
  }
  TKwFrReport r(nullptr);
  r.LoadFromFile(file);
  TKwFrPipe* pipe = r.Pipes()->PipeByName("of");
  ASSERT_NE(pipe, nullptr);
  EXPECT_EQ(pipe->DataQuery(), nullptr);  // loading ran nothing
  r.OpenPipes();
  ASSERT_NE(pipe->DataQuery(), nullptr);
  EXPECT_EQ(pipe->Fields()->Count(), 2);
  EXPECT_EQ(pipe->Fields()->Get(0), "POF_CODE");
  // The pipe alone owns its query.
  EXPECT_EQ(Session->QueryList->Count(), 0);

  ASSERT_TRUE(r.Report()->PrepareReport());
  TfrxPDFExport pdf(nullptr);
  // TAV_SHOT_DIR keeps the PDF for a look at it.
  const char* shots = std::getenv("TAV_SHOT_DIR");
  pdf.FileName = shots && *shots ? std::string(shots) + "/report-pipe-of-list.pdf" : Out.File("of.pdf");
  r.Report()->Export(pdf);
  const std::string text = PdfText(pdf.FileName);
  const size_t a = text.find("OF-0101"), b = text.find("OF-0102"), c = text.find("OF-0103");
  ASSERT_NE(a, std::string::npos) << text;
  ASSERT_NE(b, std::string::npos) << text;
  ASSERT_NE(c, std::string::npos) << text;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(text.find("qte 40"), std::string::npos) << text;
  EXPECT_NE(text.find("qte 7"), std::string::npos) << text;

  // A second OpenPipes reuses the open query.
  TKwCustomQuery* q = pipe->DataQuery();
  r.OpenPipes();
  EXPECT_EQ(pipe->DataQuery(), q);
  // Navigation and values come from the query as it stands.
  pipe->DoOnFirst(pipe);
  Variant v;
  pipe->DoOnGetValue("POF_CODE", v);
  EXPECT_EQ(VarToStr(v), "OF-0101");
  pipe->DoOnPrior(pipe);
  pipe->DoOnGetValue("POF_CODE", v);
  EXPECT_EQ(VarToStr(v), "OF-0101");
  pipe->DoOnNext(pipe);
  pipe->DoOnGetValue("POF_QTE", v);
  EXPECT_EQ(VarToStr(v), "40");
  try {
    pipe->DoOnGetValue("POF_NULLEPART", v);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Champ POF_NULLEPART non trouvé!");
  }
  // Freed once, by the pipe (the address sanitizer build sees a second).
  r.FreePipes();
  EXPECT_EQ(Session->QueryList->Count(), 0);
}

TEST_F(ReportPipes, ADetailPipeFollowsItsMasterDeclaredAfterIt) {
  TKwFrReport r(nullptr);
  r.NewPipe("OP", "OF")->Sql = "SELECT POP_POF_ID, POP_DESI FROM TBLpipeop ORDER BY POP_ID";
  r.NewPipe("OF", "")->Sql = "SELECT POF_ID, POF_CODE FROM TBLpipeof ORDER BY POF_ID";
  r.OpenPipes();
  TKwCustomQuery* detail = r.Pipes()->PipeByName("OP")->DataQuery();
  TKwCustomQuery* master = r.Pipes()->PipeByName("OF")->DataQuery();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->Details.Count(), 0);
  EXPECT_EQ(master->Details.IndexOf(detail), -1);
  r.OpenPipes();  // the master exists now: linked
  EXPECT_NE(master->Details.IndexOf(detail), -1);

  // A refused query ends the run; the pipes opened before stay open.
  std::vector<std::string> boxes;
  TDialogHooks hooks = DialogHooks();
  hooks.MessageBox = [&boxes](const TMessageBoxRequest& R) {
    boxes.push_back(R.Text);
    return 0;
  };
  const TDialogHooks saved = SetDialogHooks(hooks);
  TKwFrReport bad(nullptr);
  bad.NewPipe("A", "")->Sql = "SELECT POF_ID FROM TBLpipeof";
  bad.NewPipe("B", "")->Sql = "SELECT * FROM TBLnulle_part";
  EXPECT_ANY_THROW(bad.OpenPipes());
  SetDialogHooks(saved);
  EXPECT_NE(bad.Pipes()->PipeByName("A")->DataQuery(), nullptr);
  EXPECT_EQ(bad.Pipes()->PipeByName("B")->DataQuery(), nullptr);
}

TEST_F(ReportPipes, TheDesignerImportsAFileWithoutRunningItsSqlAndOpensItWhenAsked) {
  const std::string file = Out.File("etat.tvr");
  {
    TFastReportDsgn d;
    d.NewReport();
    d.ReloadPages(0);
    TfrxTavDataSet* of = d.NewPipe(TfrxRect{0, 0, 100, 40});
    of->SetName("OF");
    of->Sql()->SetText("SELECT POF_ID, POF_CODE FROM TBLpipeof");
    TfrxTavDataSet* op = d.NewPipe(TfrxRect{0, 60, 100, 100});
    op->SetName("OP");
    op->SetMaster(of);
    op->Sql()->SetText("SELECT POP_DESI FROM TBLpipeop WHERE POP_POF_ID=POF_ID");
    d.SaveToFile(file);
  }
  TFastReportDsgn d;
  d.LoadFromFile(file);
  auto* of = dynamic_cast<TfrxTavDataSet*>(d.FReport->FindObject("OF"));
  auto* op = dynamic_cast<TfrxTavDataSet*>(d.FReport->FindObject("OP"));
  ASSERT_TRUE(of && op);
  EXPECT_FALSE(of->GetActive());
  EXPECT_FALSE(op->GetActive());
  d.OpenPipes();
  EXPECT_TRUE(of->GetActive());
  EXPECT_TRUE(op->GetActive());
  EXPECT_EQ(of->Fields()->Count(), 2);
  // The tables are the data sets' own: none in the session's list, and
  // emptying the report (twice) frees each once.
  ASSERT_TRUE(Session->QueryList);
  EXPECT_EQ(Session->QueryList->Count(), 0);
  d.FreePipes();
  EXPECT_FALSE(of->GetActive());
  d.FreeReport();
  d.FreeReport();
  EXPECT_EQ(d.FReport->PagesCount(), 0);
}

TEST_F(ReportPipes, TheDataTreeListsMastersBeforeDetailsAndReadsEachTableOnce) {
  TFastReportDsgn d;
  d.NewReport();
  d.ReloadPages(0);
  // The detail first in the report, and first by name.
  TfrxTavDataSet* op = d.NewPipe(TfrxRect{0, 60, 100, 100});
  op->SetName("AOP");
  TfrxTavDataSet* of = d.NewPipe(TfrxRect{0, 0, 100, 40});
  of->SetName("OF");
  op->SetMaster(of);
  of->Sql()->SetText("SELECT POF_ID, POF_CODE, POF_QTE FROM TBLpipeof");
  op->Sql()->SetText("SELECT POP_DESI, POP_POF_ID FROM TBLpipeop WHERE POP_POF_ID=POF_ID");
  d.OpenPipes();
  ASSERT_TRUE(of->GetActive() && op->GetActive());

  // The dictionary's tables: OF's without its ID column.
  TKwTblObject tof(nullptr), top(nullptr);
  auto column = [](TKwTblObject& T, const char* Name, TKwFieldType Type, int Size, int Decimals, const char* Label) {
    TKwDbColumn* c = T.NewColumn(Name);
    c->FieldType = Type;
    c->Size = Size;
    c->Decimals = Decimals;
    c->Caption = Label;
  };
  column(tof, "CODE", ftChar, 20, 0, "Code OF");
  column(tof, "QTE", ftDouble, 12, 3, "Quantité");
  column(top, "DESI", ftChar, 6, 0, "Désignation");
  column(top, "POF_ID", ftInteger, 0, 0, "OF");
  std::map<std::string, int> asked;
  TKwDataTreeForm& tree = *d.FDataTree;
  tree.TableLookup = [&](const std::string& Prefix) -> TKwTblObject* {
    ++asked[Prefix];
    return Prefix == "POF_" ? &tof : Prefix == "POP_" ? &top : nullptr;
  };
  TBitmap probe(1, 1);
  tree.LoadTvData(&d, &probe.Canvas());
  EXPECT_EQ(asked, (std::map<std::string, int>{{"POF_", 1}, {"POP_", 1}}));
  TTreeNodes& nodes = *tree.TvData->Items();
  ASSERT_EQ(nodes.Count(), 2 + 3 + 2);
  TTreeNode* first = nodes.GetFirstNode();
  EXPECT_EQ(first->Text(), "OF");
  ASSERT_TRUE(first->GetNextSibling());
  EXPECT_EQ(first->GetNextSibling()->Text(), "AOP");
  EXPECT_EQ(first->Item(0)->Text(), "POF_CODE");
  EXPECT_EQ(first->Item(1)->Text(), "POF_ID");
  TNodeData* code = TKwDataTreeForm::NodeData(first->Item(0));
  ASSERT_TRUE(code);
  EXPECT_EQ(code->DataSetName, "OF");
  EXPECT_EQ(code->FieldName, "POF_CODE");
  EXPECT_EQ(code->TypeText, "C20");
  EXPECT_EQ(code->Help, "Code OF");
  EXPECT_EQ(code->Width, probe.Canvas().TextWidth("abcdabcdabcdabcdabcd"));
  TNodeData* qte = TKwDataTreeForm::NodeData(first->Item(2));
  EXPECT_EQ(qte->Width, probe.Canvas().TextWidth("99999999999"));
  // A column the table lacks: its node, without description.
  TNodeData* id = TKwDataTreeForm::NodeData(first->Item(1));
  EXPECT_EQ(id->TypeText, "");
  EXPECT_EQ(id->Help, "");
  EXPECT_EQ(id->Width, 0);
  EXPECT_EQ(TKwDataTreeForm::NodeData(first), nullptr);
  // The help area follows the node.
  tree.TvData->SetSelected(first->Item(0));
  EXPECT_EQ(tree.Label1->Caption(), "POF_CODE : C20");
  EXPECT_EQ(tree.Label2->Caption(), "Code OF");
  d.SetBounds(0, 0, 1200, 800);
  d.Show();
  const char* shots = std::getenv("TAV_SHOT_DIR");
  RenderToPng(&d, shots && *shots ? std::string(shots) + "/report-designer-data-tree-fields.png" : Out.File("tree.png"));
  tree.TvData->SetSelected(first);
  EXPECT_EQ(tree.Label1->Caption(), "");
  // A second load asks again, once per table.
  tree.LoadTvData(&d, nullptr);
  EXPECT_EQ(asked, (std::map<std::string, int>{{"POF_", 2}, {"POP_", 2}}));
  EXPECT_EQ(TKwDataTreeForm::NodeData(nodes.GetFirstNode()->Item(0))->Width, 0);  // no canvas
  tree.ClearTvData();
  EXPECT_EQ(nodes.Count(), 0);
}

// ---- the database selector command ----

// The dictionary's two tables of the fixture (OP's CLE a computed link to
// its OF), the run time's dictionary while it lives, and a designer window
// on a new report showing its data page, whose table dialog chooses
// TBLpipeof and whose selector answers with Items and the text Chosen.
struct TSelDbWindow {
  TKwDictionary Dico;
  TKwDictionary* Saved = ::Dico;
  TKwTblObject *Of = nullptr, *Op = nullptr;
  std::unique_ptr<TFastReportDsgn> D;
  int TableDialogs = 0;
  bool TableAnswer = true;
  std::vector<TTableInfo> Items;
  std::string Chosen = "OF:2~:2CODE~ID:1OP:2POP_POF_ID~POF_ID;~:2DESI~POF_ID";
  bool SelectorAnswer = true;
  std::string AskedSelection, AskedTable;
  std::vector<std::string> Boxes;
  std::deque<int> Buttons;
  TDialogHooks SavedHooks;
  TSelDbWindow() {
    Of = Table("Tbl00A01", "TBLpipeof", "POF_", {"ID", "CODE", "QTE"});
    Op = Table("Tbl00A02", "TBLpipeop", "POP_", {"ID", "POF_ID", "DESI", "CLE"});
    TKwDbColumn* cle = Op->ColByName("CLE");
    cle->Calculated = true;
    cle->Expression = "POP_???_ID";
    ::Dico = &Dico;
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      if (Buttons.empty()) return R.CancelButton >= 0 ? R.CancelButton : 0;
      const int b = Buttons.front();
      Buttons.pop_front();
      return b;
    };
    SavedHooks = SetDialogHooks(hooks);
    D = std::make_unique<TFastReportDsgn>();
    D->NewReport();
    D->ReloadPages(0);
    D->FSelectTableDialog = [this] {
      ++TableDialogs;
      D->FMainTableName = "TBLpipeof";
      return TableAnswer;
    };
    D->FRunSelector = [this](TFSelDb& S) {
      AskedSelection = S.Selector.Selection;
      AskedTable = S.Selector.MainTableId;
      if (!SelectorAnswer) return false;
      S.Selector.Tables.clear();
      for (const TTableInfo& i : Items) S.Selector.Tables.push_back(std::make_unique<TTableInfo>(i));
      S.Selector.Selection = Chosen;
      return true;
    };
  }
  ~TSelDbWindow() {
    D.reset();
    SetDialogHooks(SavedHooks);
    ::Dico = Saved;
  }
  TKwTblObject* Table(const char* Key, const char* Name, const char* Prefix, std::initializer_list<const char*> Cols) {
    auto t = std::make_unique<TKwTblObject>(&Dico);
    TKwDicoHeader h;
    h.Kind = dcTable;
    h.Key = Key;
    h.Name = Name;
    t->SetHeader(h);
    t->SetString(2, Prefix);
    for (const char* c : Cols) t->NewColumn(c)->FieldType = ftChar;
    t->SetLoaded(true);
    return static_cast<TKwTblObject*>(Dico.AddObject(std::move(t)));
  }
  static TTableInfo Item(const std::string& Name, int Level, const std::string& Ref, const std::string& Table,
                         std::vector<std::string> Fields, const std::string& MasterField = "",
                         const std::string& DetailField = "") {
    TTableInfo i;
    i.Text = std::string(size_t(5 * Level), ' ') + Name;
    i.Level = Level;
    i.Ref = Ref;
    i.TableId = Table;
    i.Fields = std::move(Fields);
    i.MasterField = MasterField;
    i.DetailField = DetailField;
    return i;
  }
  TfrxTavDataSet* Set(const std::string& Name) const {
    for (int i = 0; i < D->FReport->DataSets()->Count(); ++i)
      if (auto* s = dynamic_cast<TfrxTavDataSet*>(D->FReport->DataSets()->Items(i)->DataSet()); s && s->Name() == Name)
        return s;
    return nullptr;
  }
  std::string Names() const {
    std::string r;
    for (int i = 0; i < D->FReport->DataSets()->Count(); ++i)
      r += (r.empty() ? "" : ",") + D->FReport->DataSets()->Items(i)->DataSet()->Name();
    return r;
  }
  static std::string Place(const TfrxComponent* C) {
    return std::to_string(int(C->Left())) + "," + std::to_string(int(C->Top()));
  }
};

TEST(DesignerSelDb, TheMasterOfAnItemIsTheNearestEarlierLessDeepOne) {
  const std::vector<int> depths{0, 1, 2, 1, 2, 3};
  struct TCase {
    int Index, Depth, Master;
  };
  for (const TCase c : {TCase{1, 1, 0}, {2, 2, 1}, {3, 1, 0}, {4, 2, 3}, {5, 3, 4}, {0, 1, -1}, {4, 1, 0}})
    EXPECT_EQ(FrMasterEntryIndex(depths, c.Index, c.Depth), c.Master) << c.Index << "/" << c.Depth;
  EXPECT_EQ(FrSelDbInitialSelection("TBLpipeof"), "TBLpipeof:2~:2ID");
}

TEST_F(ReportPipes, TheDatabaseSelectorBuildsTheReportsDataSetsFromTheChosenTables) {
  TSelDbWindow w;
  TFastReportDsgn& d = *w.D;
  // Without a main data set the table dialog comes first; cancelling it,
  // or the selector, changes nothing.
  w.TableAnswer = false;
  d.BtnSelDBClick(nullptr);
  EXPECT_EQ(w.TableDialogs, 1);
  EXPECT_EQ(w.AskedSelection, "");
  w.TableAnswer = true;
  w.SelectorAnswer = false;
  d.BtnSelDBClick(nullptr);
  EXPECT_EQ(w.AskedSelection, "TBLpipeof:2~:2ID");
  EXPECT_EQ(w.AskedTable, "Tbl00A01");
  EXPECT_EQ(w.Names(), "");
  EXPECT_FALSE(d.FModified);

  // The main table, a detail by its link column (the master's prefix put
  // for "???_") and one by a computed link column.
  w.SelectorAnswer = true;
  w.Items = {TSelDbWindow::Item("OF", 0, "~", "Tbl00A01", {"POF_CODE", "POF_ID"}),
             TSelDbWindow::Item("OP", 1, "POP_POF_ID~POF_ID;~", "Tbl00A02", {"POP_DESI", "POP_POF_ID"}, "POF_ID",
                                "POP_???_ID"),
             TSelDbWindow::Item("OPCLE ", 1, "POP_CLE~POF_ID;~", "Tbl00A02", {"POP_DESI"}, "POF_ID", "POP_CLE")};
  d.BtnSelDBClick(nullptr);
  ASSERT_EQ(w.Names(), "OF,OP,OPCLE");
  TfrxTavDataSet *of = w.Set("OF"), *op = w.Set("OP"), *cle = w.Set("OPCLE");
  struct TSql {
    TfrxTavDataSet* Set;
    const char* Text;
    const char* Key;
    TfrxTavDataSet* Master;
    const char* Place;
  };
  for (const TSql& c : {TSql{of, "SELECT TBLpipeof.POF_CODE, TBLpipeof.POF_ID\nFROM TBLpipeof\n", "~", nullptr, "35,13"},
                        TSql{op, "SELECT TBLpipeop.POP_DESI, TBLpipeop.POP_POF_ID\nFROM TBLpipeop\nWHERE POP_POF_ID=POF_ID\n",
                             "POP_POF_ID~POF_ID;~", of, "130,13"},
                        TSql{cle, "SELECT TBLpipeop.POP_DESI\nFROM TBLpipeop\nWHERE POP_POF_ID=POF_ID\n",
                             "POP_CLE~POF_ID;~", of, "225,13"}}) {
    EXPECT_EQ(StringReplace(c.Set->Sql()->Text(), "\r\n", "\n", {rfReplaceAll}), c.Text) << c.Set->Name();
    EXPECT_EQ(c.Set->MasterFields, c.Key);
    EXPECT_EQ(c.Set->Master(), c.Master);
    EXPECT_EQ(TSelDbWindow::Place(c.Set), c.Place);
    EXPECT_EQ(c.Set->Parent(), d.FDataPage);
    EXPECT_FALSE(c.Set->ManualSql || c.Set->ManualTable);
    EXPECT_TRUE(c.Set->GetActive()) << c.Set->Name();
  }
  EXPECT_EQ(of->Selection, w.Chosen);
  EXPECT_EQ(of->SelFileName, "Tbl00A01");
  EXPECT_EQ(d.MainDataSet(), of);
  EXPECT_EQ(of->Fields()->Count(), 2);
  ASSERT_EQ(d.SelectedCount(), 1);
  EXPECT_EQ(d.FSelectedObjects->Get(0), of);
  EXPECT_TRUE(d.FModified);
  EXPECT_TRUE(w.Boxes.empty());
  // The data tree offers their fields.
  ASSERT_TRUE(d.FDataTree);
  TTreeNode* first = d.FDataTree->TvData->Items()->GetFirstNode();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Text(), "OF");
  ASSERT_EQ(first->Count(), 2);
  EXPECT_EQ(first->Item(0)->Text(), "POF_CODE");

  // A second run starts from the main data set's selection. A hand-placed
  // data set and an edited SQL text: the warning first; "Non" stops it.
  TfrxTavDataSet* hand = d.NewPipe(TfrxRect{600, 300, 600, 300});
  hand->SetName("MANUEL");
  hand->ManualTable = true;
  hand->MasterFields = "POP_ID~POF_ID;~";
  hand->Sql()->SetText("SELECT POP_ID FROM TBLpipeop");
  op->ManualSql = true;
  op->SetLeft(400);
  of->SetName("OFS");
  of->SelFileName = "TBLpipeof.hv";  // the name of a file: matched without its extension
  w.AskedSelection.clear();
  w.Buttons = {1};
  d.BtnSelDBClick(nullptr);
  ASSERT_EQ(w.Boxes.size(), 1u);
  EXPECT_EQ(w.Boxes[0],
            "ATTENTION :\nLes requêtes SQL des tables suivantes ont été modifiées manuellement:\nOP\n\nSi vous utilisez "
            "le sélecteur DB vous perdrez le paramétrage manuel.\nVous continuez ?");
  EXPECT_EQ(w.AskedSelection, "");
  EXPECT_EQ(w.Names(), "OFS,OP,OPCLE,MANUEL");
  EXPECT_EQ(of->SelFileName, "Tbl00A01");
  EXPECT_TRUE(op->ManualSql);

  // "Oui": OPCLE, no longer chosen, is freed; OP keeps its place and takes
  // its new SQL and name; the item of the hand-placed one's key is
  // skipped; an item whose table the dictionary lacks gets a data set at
  // the next place, without SQL or name.
  w.Buttons = {0};
  w.Chosen = "OF:2~:2CODE~ID";
  w.Items = {TSelDbWindow::Item("OF", 0, "~", "Tbl00A01", {"POF_CODE", "POF_ID"}),
             TSelDbWindow::Item("OPS", 1, "POP_POF_ID~POF_ID;~", "Tbl00A02", {"POP_DESI"}, "POF_ID", "POP_POF_ID"),
             TSelDbWindow::Item("NON", 1, "POP_ID~POF_ID;~", "Tbl00A02", {"POP_DESI"}, "POF_ID", "POP_ID"),
             TSelDbWindow::Item("PERDU", 1, "PRD_POF_ID~POF_ID;~", "Tbl0FFFF", {"PRD_X"}, "POF_ID", "PRD_POF_ID")};
  d.BtnSelDBClick(nullptr);
  EXPECT_EQ(w.AskedSelection, "OF:2~:2CODE~ID:1OP:2POP_POF_ID~POF_ID;~:2DESI~POF_ID");
  EXPECT_EQ(w.AskedTable, "Tbl00A01");
  EXPECT_EQ(w.Set("OPCLE"), nullptr);
  EXPECT_EQ(w.Set("OF"), of);
  EXPECT_EQ(w.Set("OPS"), op);
  EXPECT_EQ(TSelDbWindow::Place(op), "400,13");
  EXPECT_FALSE(op->ManualSql);
  EXPECT_EQ(StringReplace(op->Sql()->Text(), "\r\n", "\n", {rfReplaceAll}),
            "SELECT TBLpipeop.POP_DESI\nFROM TBLpipeop\nWHERE POP_POF_ID=POF_ID\n");
  EXPECT_EQ(hand->Name(), "MANUEL");
  EXPECT_EQ(TSelDbWindow::Place(hand), "600,300");
  EXPECT_EQ(StringReplace(hand->Sql()->Text(), "\r\n", "\n", {rfReplaceAll}), "SELECT POP_ID FROM TBLpipeop\n");
  EXPECT_EQ(hand->Master(), nullptr);
  TfrxTavDataSet* lost = nullptr;
  for (int i = 0; i < d.FReport->DataSets()->Count(); ++i)
    if (auto* s = dynamic_cast<TfrxTavDataSet*>(d.FReport->DataSets()->Items(i)->DataSet());
        s && s->MasterFields == "PRD_POF_ID~POF_ID;~")
      lost = s;
  ASSERT_TRUE(lost);
  EXPECT_EQ(TSelDbWindow::Place(lost), "35,13");  // each run starts again at the first place
  EXPECT_EQ(lost->Sql()->Count(), 0);
  EXPECT_EQ(lost->Name().rfind("_a_z_e_", 0), std::string::npos);
  EXPECT_EQ(of->Selection, "OF:2~:2CODE~ID");
  EXPECT_TRUE(of->GetActive() && op->GetActive());

  // A main data set whose table left the dictionary: the message, nothing changed.
  of->SelFileName = "TBLdisparu";
  const std::string names = w.Names();
  try {
    d.BtnSelDBClick(nullptr);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Source de donnée non trouvé : \"TBLdisparu\"");
  }
  EXPECT_EQ(w.Names(), names);
  EXPECT_EQ(of->SelFileName, "TBLdisparu");
}

TEST_F(ReportPipes, SixNewDataSetsOfOneRunComeFiveToARow) {
  TSelDbWindow w;
  w.Items = {TSelDbWindow::Item("OF", 0, "~", "Tbl00A01", {"POF_CODE", "POF_ID"})};
  for (int i = 1; i <= 5; ++i)
    w.Items.push_back(TSelDbWindow::Item("OP" + std::to_string(i), 1, "POP_POF_ID~POF_ID;" + std::to_string(i),
                                         "Tbl00A02", {"POP_DESI"}, "POF_ID", "POP_POF_ID"));
  w.D->BtnSelDBClick(nullptr);
  std::string places;
  for (const char* n : {"OF", "OP1", "OP2", "OP3", "OP4", "OP5"}) {
    ASSERT_TRUE(w.Set(n)) << n;
    places += TSelDbWindow::Place(w.Set(n)) + " ";
  }
  EXPECT_EQ(places, "35,13 130,13 225,13 320,13 415,13 35,73 ");
  EXPECT_EQ(w.Set("OP5")->Master(), w.Set("OF"));
}

}  // namespace

namespace {

// The report objects of projects/MVProd on the test's server, listed by the
// chooser through a client dictionary of an administrator.
TEST_F(ReportPipes, TheChooserListsTheProjectsReportsFindsOneAndDeletesOne) {
  auto server = TKwServerDico::Open(Projects.Path(), Project);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(std::string(TAV_SOURCE_DIR) + "/projects/MVProd/Dico/RPF")) {
    TKwDicoHeader h;
    std::vector<std::string> infos;
    DicoTextToObject(ReadFileText(e.path().string()), h, infos);
    server->Write(h, infos);
    names.push_back(h.Name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& A, const std::string& B) { return AnsiCompareText(A, B) < 0; });
  TKwClientDico dico;
  dico.SetSocket(Connect());
  ASSERT_EQ(TransparentLoginProject(dico.Socket(), "jadmin", "pw", "Project", Project), 0);
  ASSERT_EQ(dico.Load(), 0);
  TFDlgSelect2 f;
  uint32_t now = 0;
  f.Tick = [&] { return now; };
  f.Prepare(&dico, dcFastReport, smSelect, "", "");
  ASSERT_EQ(f.RowCount(), static_cast<int>(names.size()));
  ASSERT_EQ(f.Sg->ColCount(), 3);
  for (int r = 0; r < f.RowCount(); ++r) {
    EXPECT_EQ(f.Sg->Cells(0, r), names[r]);
    EXPECT_EQ(f.Sg->Cells(2, r), f.RowObject(r)->Hint());
  }
  EXPECT_EQ(f.KwLabel1->Caption(), "(" + std::to_string(names.size()) + " objets listés)");
  for (char32_t k : {U'o', U'f', U'0', U'1'}) f.KeyPressed(k);
  EXPECT_EQ(f.RowObject(f.Sg->Row())->Name(), "RPFof01");
  // Deleted from the chooser: gone on the server too.
  TFDlgSelect2 del;
  del.Prepare(&dico, dcFastReport, smDelete, "", "");
  del.Tick = [&] { return now; };
  for (char32_t k : {U'o', U'f', U'0', U'1'}) del.KeyPressed(k);
  const TDialogHooks saved = SetDialogHooks([] {
    TDialogHooks h = DialogHooks();
    h.MessageBox = [](const TMessageBoxRequest&) { return 0; };
    return h;
  }());
  del.BtDeleteClick(nullptr);
  SetDialogHooks(saved);
  EXPECT_EQ(del.RowCount(), static_cast<int>(names.size()) - 1);
  TKwDicoHeader gone;
  EXPECT_FALSE(TKwServerDico::Open(Projects.Path(), Project)->FindByName("RPFof01", dcFastReport, gone));
}

}  // namespace
