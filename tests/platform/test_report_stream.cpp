// Persistence of the report model: the report stream keeps the whole model
// and leaves defaults out; single-object XML with the picture cache; the
// undo store; damaged streams are refused and change nothing; the XML
// document's escaping, fragments and files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ReportFixtures.h"
#include "TestDb.h"
#include "platform/report/ReportReflection.h"
#include "platform/report/ReportUndo.h"

using reporttest::ModelText;
using reporttest::TReportFixture;

namespace {

const std::string PngBytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR image", 26);

// A report that uses every kind of object, a reference of each sort and
// settings away from their defaults.
struct TFullReport : TReportFixture {
  TFullReport() {
    Report->Description = "Facture client";
    Report->DoublePass = true;
    Report->PaperHeader = "RPFentete";
    Report->ScriptText()->Add("procedure Memo1OnBeforePrint(Sender: TfrxComponent);");
    Report->ScriptText()->Add("begin end;");
    Report->Variables()->Set("vID", "12");
    Report->Styles()->Add("Titre")->Font()->Size = 14;
    auto* data = new TfrxDataPage(Report.get());
    data->SetName("Data");
    auto* clients = new TfrxUserDataSet(data);
    clients->SetName("Clients");
    clients->SetUserName("Les clients");
    clients->Fields()->Add("CLI_CODE");
    Report->DataSets()->Add(clients);

    Page->SetLeftMargin(0);  // a zero that differs from the default
    Page->SetColumns(2);
    Page->Font()->Name = "Tahoma";
    Band<TfrxReportTitle>("ReportTitle1", 0);
    auto* header = Band<TfrxPageHeader>("PageHeader1", 30);
    auto* title = View<TfrxMemoView>(header, "Memo1", 3.7795275590551185, 0, 94.48818897637796, 18.897637795275593);
    title->SetText("Facture\r\n[Date]");
    title->Font()->Style = (1u << fsBold) | (1u << fsUnderline);
    title->Frame()->Typ = (1u << ftLeft) | (1u << ftBottom);
    title->Frame()->BottomLine()->Style = fsDouble;
    title->Highlight()->Condition = "<Clients.\"CLI_CODE\"> = ''";
    title->HAlign = haCenter;
    title->WordWrap = false;
    title->OnBeforePrint = "Memo1OnBeforePrint";
    auto* master = Band<TfrxMasterData>("MasterData1", 60);
    master->SetDataSet(clients);
    master->Filter = "<Clients.\"CLI_ACTIF\"> = 1";
    auto* code = View<TfrxMemoView>(master, "Memo2", 0, 0);
    code->SetDataSet(clients);
    code->DataField = "CLI_CODE";
    code->EnumIndex = 2;
    auto* next = View<TfrxMemoView>(master, "Memo3", 60, 0);
    code->SetFlowTo(next);
    auto* picture = View<TfrxPictureView>(master, "Picture1", 120, 0);
    picture->Picture()->Data = PngBytes;
    View<TfrxLineView>(master, "Line1", 0, 18, 200, 0)->Diagonal = true;
    View<TfrxShapeView>(master, "Shape1", 200, 0)->Shape = skEllipse;
    View<TfrxBarCodeView>(master, "BarCode1", 260, 0)->BarType = bcCode128;
    View<TfrxBarcode2DView>(master, "Barcode2D1", 320, 0)->QuietZone = 4;
    View<TfrxRichView>(master, "Rich1", 380, 0)->RichText = "{\\rtf1 texte}";
    View<TfrxChartView>(master, "Chart1", 440, 0);
    View<TfrxSysMemoView>(master, "SysMemo1", 500, 0)->SetText("[Page#]");
    auto* child = Band<TfrxChild>("Child1", 90);
    master->SetChild(child);
    auto* columnHeader = Band<TfrxColumnHeader>("ColumnHeader1", 5);
    auto* columnChild = Band<TfrxChild>("Child2", 6);
    columnHeader->SetChild(columnChild);
    Band<TfrxGroupHeader>("GroupHeader1", 55)->Condition = "<Clients.\"CLI_PAYS\">";
    auto* page2 = new TfrxReportPage(Report.get());
    page2->SetName("Page2");
    page2->SetOrientation(poLandscape);
    auto* sub = View<TfrxSubreport>(master, "Subreport1", 0, 40);
    sub->SetPage(page2);
  }
};

std::string ElementOf(const std::string& Stream, const std::string& Name) {
  size_t at = Stream.find("Name=\"" + Name + "\"");
  if (at == std::string::npos) return {};
  size_t start = Stream.rfind('<', at);
  size_t end = Stream.find('\n', at);
  return Stream.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

TEST(ReportStream, ReportToStreamToReportGivesAnEqualModel) {
  TFullReport f;
  std::string stream = f.Report->SaveToString();
  TfrxReport copy(nullptr);
  copy.LoadFromString(stream);
  EXPECT_EQ(ModelText(&copy), ModelText(f.Report.get()));
  EXPECT_EQ(copy.SaveToString(), stream);

  // References come back as the objects of the copy.
  auto* code = static_cast<TfrxMemoView*>(copy.FindObject("Memo2"));
  auto* clients = static_cast<TfrxDataSet*>(copy.FindObject("Clients"));
  ASSERT_NE(code, nullptr);
  ASSERT_NE(clients, nullptr);
  EXPECT_EQ(code->FlowTo(), copy.FindObject("Memo3"));
  EXPECT_EQ(code->DataSet(), clients);
  EXPECT_EQ(copy.DataSets()->Count(), 1);
  EXPECT_EQ(copy.DataSets()->Items(0)->DataSet(), clients);
  EXPECT_EQ(static_cast<TfrxMasterData*>(copy.FindObject("MasterData1"))->DataSet(), clients);
  EXPECT_EQ(static_cast<TfrxBand*>(copy.FindObject("MasterData1"))->Child(), copy.FindObject("Child1"));
  EXPECT_EQ(static_cast<TfrxBand*>(copy.FindObject("ColumnHeader1"))->Child(), copy.FindObject("Child2"));
  EXPECT_EQ(static_cast<TfrxSubreport*>(copy.FindObject("Subreport1"))->Page(), copy.FindObject("Page2"));
  EXPECT_EQ(static_cast<TfrxPictureView*>(copy.FindObject("Picture1"))->Picture()->Data, PngBytes);
  auto* page2 = static_cast<TfrxReportPage*>(copy.FindObject("Page2"));
  EXPECT_EQ(page2->Orientation(), poLandscape);
  EXPECT_DOUBLE_EQ(page2->PaperWidth(), 297);
  EXPECT_EQ(copy.PageIndex(page2), 2);
}

TEST(ReportStream, DefaultsAreLeftOutAndAZeroMarginIsKept) {
  TFullReport f;
  std::string stream = f.Report->SaveToString();
  std::string page = ElementOf(stream, "Page1");
  EXPECT_NE(page.find("LeftMargin=\"0\""), std::string::npos) << page;
  EXPECT_EQ(page.find("TopMargin"), std::string::npos) << page;
  EXPECT_EQ(page.find("PaperWidth"), std::string::npos) << page;
  EXPECT_NE(page.find("Font.Name=\"Tahoma\""), std::string::npos) << page;
  std::string title = ElementOf(stream, "Memo1");
  EXPECT_NE(title.find("Font.Style=\"[fsBold,fsUnderline]\""), std::string::npos) << title;
  EXPECT_NE(title.find("Frame.BottomLine.Style=\"fsDouble\""), std::string::npos) << title;
  EXPECT_NE(title.find("WordWrap=\"False\""), std::string::npos) << title;
  EXPECT_NE(title.find("Memo=\"Facture&#13;&#10;[Date]&#13;&#10;\""), std::string::npos) << title;
  EXPECT_EQ(title.find("Top="), std::string::npos) << title;
  EXPECT_EQ(title.find("Font.Size"), std::string::npos) << title;
  EXPECT_EQ(title.find("Highlight.Font.Color"), std::string::npos) << title;
  // The data set link is stored by alias.
  EXPECT_NE(ElementOf(stream, "Memo2").find("DataSetName=\"Les clients\""), std::string::npos);
  // An object at its defaults is its class and name alone.
  EXPECT_EQ(ElementOf(stream, "Chart1"), "<TfrxChartView Name=\"Chart1\" Left=\"440\" Width=\"50\" Height=\"18\" />");
  EXPECT_EQ(stream.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>", 0), 0u);
  EXPECT_NE(stream.find("<TfrxReport FormatVersion=\"1\" Name=\"Report1\""), std::string::npos);
}

TEST(ReportStream, SingleObjectXmlCarriesThePictureByItsCacheNumber) {
  TReportFixture f;
  auto* band = f.Band<TfrxMasterData>("MasterData1", 0);
  auto* p1 = f.View<TfrxPictureView>(band, "Picture1", 0, 0);
  auto* p2 = f.View<TfrxPictureView>(band, "Picture2", 60, 0);
  auto* p3 = f.View<TfrxPictureView>(band, "Picture3", 120, 0);
  p1->Picture()->Data = p2->Picture()->Data = PngBytes;
  p3->Picture()->Data = "GIF89a";
  TfrxPictureCache cache;
  TfrxXMLSerializer writer(&cache);
  std::string clip;
  for (TfrxPictureView* p : {p1, p2, p3}) clip += "<TfrxPictureView Name=\"" + p->Name() + "\"" + writer.ObjToXML(p) + "/>";
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_NE(clip.find("ImageIndex=\"1\""), std::string::npos) << clip;
  EXPECT_NE(clip.find("ImageIndex=\"2\""), std::string::npos) << clip;
  EXPECT_EQ(clip.find("Picture.Data"), std::string::npos) << clip;
  // The views store their pictures again afterwards.
  EXPECT_TRUE(p1->IsPictureStored);
  EXPECT_FALSE(p1->IsImageIndexStored);

  TfrxXMLDocument doc;
  ASSERT_EQ(doc.LoadFragment(clip), "");
  ASSERT_EQ(doc.Root()->Count(), 3);
  TfrxXMLSerializer reader(&cache);
  reader.ReadNames = false;
  auto* pasted = reader.ReadComponent(*doc.Root()->Items(2), f.Report.get());
  auto* view = dynamic_cast<TfrxPictureView*>(pasted);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Picture()->Data, "GIF89a");
  EXPECT_EQ(view->Name(), "");
  EXPECT_EQ(view->Parent(), f.Report.get());
  EXPECT_DOUBLE_EQ(view->Left(), 120);

  // Without a cache the picture is in the text.
  TfrxXMLSerializer plain;
  std::string inline_ = plain.ObjToXML(p3);
  EXPECT_NE(inline_.find("Picture.Data=\"R0lGODlh\""), std::string::npos) << inline_;
  EXPECT_EQ(inline_.find("ImageIndex"), std::string::npos);
}

TEST(ReportStream, UndoAndRedoRestoreTheSnapshotsInOrder) {
  TReportFixture f;
  auto* band = f.Band<TfrxMasterData>("MasterData1", 0);
  auto* pictureView = f.View<TfrxPictureView>(band, "Picture1", 0, 0);
  pictureView->Picture()->Data = PngBytes;
  f.View<TfrxMemoView>(band, "Memo1", 0, 0)->SetText("S0");
  TfrxPictureCache cache;
  TfrxUndoBuffer undo(&cache);
  auto text = [&] { return static_cast<TfrxMemoView*>(f.Report->FindObject("Memo1"))->Text(); };
  auto change = [&](const std::string& t) {
    static_cast<TfrxMemoView*>(f.Report->FindObject("Memo1"))->SetText(t);
    undo.AddUndo(f.Report.get());
    undo.ClearRedo();
  };
  undo.AddUndo(f.Report.get());  // the loaded state
  EXPECT_FALSE(undo.GetUndo(f.Report.get()));
  EXPECT_EQ(text(), "S0");
  change("S1");
  change("S2");
  EXPECT_EQ(undo.UndoCount(), 3);
  // The picture is kept once, whatever the number of snapshots.
  EXPECT_EQ(cache.Count(), 1);

  auto doUndo = [&] {
    undo.AddRedo(f.Report.get());
    return undo.GetUndo(f.Report.get());
  };
  ASSERT_TRUE(doUndo());
  EXPECT_EQ(text(), "S1");
  ASSERT_TRUE(doUndo());
  EXPECT_EQ(text(), "S0");
  EXPECT_FALSE(undo.GetUndo(f.Report.get()));
  EXPECT_EQ(undo.RedoCount(), 2);
  undo.ClearRedo();
  undo.AddRedo(f.Report.get());
  EXPECT_EQ(undo.RedoCount(), 1);

  // Redo, then a change, then undo: back to the redone state.
  change("S1");
  undo.AddRedo(f.Report.get());
  ASSERT_TRUE(undo.GetUndo(f.Report.get()));
  EXPECT_EQ(text(), "S0");
  ASSERT_TRUE(undo.GetRedo(f.Report.get()));
  EXPECT_EQ(text(), "S1");
  change("S3");
  ASSERT_TRUE(doUndo());
  EXPECT_EQ(text(), "S1");
  EXPECT_EQ(static_cast<TfrxPictureView*>(f.Report->FindObject("Picture1"))->Picture()->Data, PngBytes);
  undo.ClearRedo();
  EXPECT_FALSE(undo.GetRedo(f.Report.get()));
  undo.ClearUndo();
  EXPECT_EQ(undo.UndoCount(), 0);
}

TEST(ReportStream, ADamagedStreamIsRefusedWithAClearErrorAndLoadsNothing) {
  TFullReport f;
  std::string good = f.Report->SaveToString();
  auto with = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  std::string deep = "<TfrxReport><TfrxReportPage Name=\"P\"><TfrxMasterData Name=\"M\">";
  for (int i = 0; i < 70; ++i) deep += "<TfrxMemoView>";
  for (int i = 0; i < 70; ++i) deep += "</TfrxMemoView>";
  deep += "</TfrxMasterData></TfrxReportPage></TfrxReport>";
  struct {
    const char* What;
    std::string Text;
    const char* Says;
  } cases[] = {
      {"cut short", good.substr(0, good.size() / 2), "XML incorrect (ligne"},
      {"no XML", "Rapport", "XML incorrect"},
      {"empty", "", "XML incorrect"},
      {"not a report", "<TfrxMemoView Name=\"Memo1\"/>", "n'est pas un rapport"},
      {"a later format", with("FormatVersion=\"1\"", "FormatVersion=\"9\""), "format inconnu"},
      {"an unknown class", with("<TfrxChartView", "<TfrxCrossView"), "classe d'objet inconnue « TfrxCrossView »"},
      {"an unknown property", with("Diagonal=\"True\"", "Diagonale=\"True\""), "propriété inconnue « Diagonale »"},
      {"a bad number", with("Left=\"440\"", "Left=\"4 40\""), "Left = « 4 40 »"},
      {"a bad enumeration", with("HAlign=\"haCenter\"", "HAlign=\"haMilieu\""), "HAlign"},
      {"a bad set", with("[fsBold,fsUnderline]", "[fsBold,fsGras]"), "Font.Style"},
      {"two objects of one name", with("Name=\"Memo3\"", "Name=\"Memo2\""), "Le nom Memo2 est donné à deux objets"},
      {"an invalid name", with("Name=\"Memo3\"", "Name=\"Memo 3\""), "n'est pas un nom correct"},
      {"a reference to nothing", with("FlowTo=\"Memo3\"", "FlowTo=\"Memo9\""), "FlowTo désigne un objet absent « Memo9 »"},
      {"a page inside a band", with("<TfrxChild Name=\"Child1\"", "<TfrxReportPage Name=\"Child1\""),
       "une page n'est placée que dans un rapport"},
      {"objects nested too deep", deep, "trop imbriqués"},
  };
  std::string before = ModelText(f.Report.get());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    try {
      f.Report->LoadFromString(c.Text);
      ADD_FAILURE() << "loaded";
    } catch (EfrxXMLError& e) {
      EXPECT_NE(e.Message().find(c.Says), std::string::npos) << e.Message();
    }
    EXPECT_EQ(ModelText(f.Report.get()), before);
    EXPECT_FALSE(f.Report->IsLoading());
  }
}

// The example of docs/report-format.md is what the writer writes.
TEST(ReportStream, TheDocumentedExampleReadsBackAsItStands) {
  std::string page = frxReadTextFile(std::string(TAV_SOURCE_DIR) + "/docs/report-format.md");
  size_t start = page.find("```xml\n");
  ASSERT_NE(start, std::string::npos);
  start += 7;
  std::string example = page.substr(start, page.find("```", start) - start);
  TfrxReport report(nullptr);
  report.LoadFromString(example);
  EXPECT_EQ(report.SaveToString(), example);
  auto* master = static_cast<TfrxMasterData*>(report.FindObject("MasterData1"));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->DataSet(), report.FindObject("Lignes"));
  EXPECT_EQ(master->Child(), report.FindObject("Child1"));
  EXPECT_DOUBLE_EQ(report.FindObject("Lignes")->Left(), 20);
}

TEST(ReportStream, ReportFilesAndTheirErrors) {
  TFullReport f;
  tavtest::TempDir dir;
  std::string path = dir.File("facture.tvr");
  f.Report->SaveToFile(path);
  TfrxReport copy(nullptr);
  copy.LoadFromFile(path);
  EXPECT_EQ(ModelText(&copy), ModelText(f.Report.get()));
  EXPECT_THROW(copy.LoadFromFile(dir.File("absent.tvr")), EFOpenError);
  EXPECT_EQ(copy.PagesCount(), 3);

  // A file that cannot be written leaves the former one whole.
  std::filesystem::create_directory(dir.File("ro"));
  std::string locked = dir.File("ro/locked.tvr");
  f.Report->SaveToFile(locked);
  chmod(dir.File("ro").c_str(), 0500);
  if (access(dir.File("ro").c_str(), W_OK) != 0) {  // not when the tests run as root
    copy.Clear();
    EXPECT_THROW(copy.SaveToFile(locked), EFCreateError);
    TfrxReport back(nullptr);
    back.LoadFromFile(locked);
    EXPECT_EQ(back.PagesCount(), 3);
  }
  chmod(dir.File("ro").c_str(), 0700);
  // A damaged file names itself.
  std::string broken = dir.File("broken.tvr");
  frxWriteTextFile(broken, "<TfrxReport><TfrxReportPage");
  try {
    copy.LoadFromFile(broken);
    FAIL();
  } catch (EfrxXMLError& e) {
    EXPECT_NE(e.Message().find("broken.tvr"), std::string::npos) << e.Message();
  }
}

TEST(ReportXml, ItemsAttributesAndEscaping) {
  TfrxXMLDocument doc;
  TfrxXMLItem* root = doc.Root();
  root->SetName("Report");
  TfrxXMLItem* pages = root->FindItem("Pages");
  EXPECT_EQ(root->FindItem("Pages"), pages);
  EXPECT_EQ(root->Count(), 1);
  EXPECT_EQ(root->FindChild("pages"), nullptr);  // names are matched as written
  pages->Add("Page1")->SetProp("Sql", "SELECT * FROM T WHERE A < 3 AND B = \"x\" & C\r\n\tORDER BY 1");
  pages->Items(0)->SetProp("Size", "1");
  pages->Items(0)->SetProp("Size", "2");
  EXPECT_EQ(pages->Items(0)->PropCount(), 2);
  EXPECT_EQ(pages->Items(0)->PropName(1), "Size");
  EXPECT_EQ(pages->Items(0)->Parent(), pages);
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_THROW(pages->Items(1), EListError);
  pages->Items(0)->DeleteProp("Absent");
  pages->Items(0)->SetValue("texte é");

  for (bool indent : {false, true}) {
    doc.SetAutoIndent(indent);
    TfrxXMLDocument back;
    back.LoadFromString(doc.SaveToString());
    TfrxXMLItem* page = back.Root()->FindChild("Pages")->FindChild("Page1");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->Prop("Sql"), "SELECT * FROM T WHERE A < 3 AND B = \"x\" & C\r\n\tORDER BY 1");
    EXPECT_EQ(page->Prop("Size"), "2");
    EXPECT_EQ(page->Value(), "texte é");
    EXPECT_FALSE(page->HasProp("Absent"));
  }
  doc.SetAutoIndent(true);
  EXPECT_NE(doc.SaveToString().find("\n  <Pages>"), std::string::npos);

  // Names that XML cannot hold are refused rather than written broken.
  pages->Add("Nom invalide");
  EXPECT_THROW(doc.SaveToString(), EfrxXMLError);
  TfrxXMLDocument unnamed;
  EXPECT_THROW(unnamed.SaveToString(), EfrxXMLError);
}

TEST(ReportXml, FragmentsKeepWhatEndedBeforeAFault) {
  TfrxXMLDocument doc;
  std::string fault = doc.LoadFragment("<A x=\"1\"/><B/><C y=\"2");
  EXPECT_NE(fault.find("XML incorrect"), std::string::npos);
  ASSERT_EQ(doc.Root()->Count(), 2);
  EXPECT_EQ(doc.Root()->Items(0)->Prop("x"), "1");
  EXPECT_EQ(doc.Root()->Items(1)->Name(), "B");
  EXPECT_NE(doc.LoadFragment("<A/><B x=>"), "");
  EXPECT_EQ(doc.Root()->Count(), 1);
  EXPECT_EQ(doc.LoadFragment(""), "");
  EXPECT_EQ(doc.Root()->Count(), 0);

  std::string deep;
  for (int i = 0; i <= TfrxXMLDocument::MaxDepth; ++i) deep += "<a>";
  for (int i = 0; i <= TfrxXMLDocument::MaxDepth; ++i) deep += "</a>";
  TfrxXMLDocument whole;
  whole.Root()->SetName("kept");
  EXPECT_THROW(whole.LoadFromString(deep), EfrxXMLError);
  EXPECT_EQ(whole.Root()->Name(), "kept");
}
