// The report object model: page dimensions, names, the object tree and
// containers, references that follow freed objects, the data sets and the
// report's collections, the number texts of the designer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ReportFixtures.h"
#include "platform/report/ReportWorkspace.h"

using reporttest::TReportFixture;

namespace {

// A view that holds views of its own.
class TTestContainerView : public TfrxView {
  TAV_PERSISTENT(TTestContainerView)
public:
  explicit TTestContainerView(TComponent* AOwner) : TfrxView(AOwner) { SetComponentStyle(1u << csContainer); }
};

std::vector<std::string> NamesOf(const std::vector<TfrxComponent*>& objects) {
  std::vector<std::string> names;
  for (TfrxComponent* c : objects) names.push_back(c->Name());
  return names;
}

}  // namespace

TAV_DEFINE_COMPONENT(TTestContainerView, TfrxView, m) {}

TEST(ReportModel, AnA4PageWithTenMillimetreMarginsInPixels) {
  TReportFixture f;
  int width = 0, height = 0;
  TRect margins;
  TfrxDesignerWorkspace::PaperPixels(f.Page, width, height, margins);
  EXPECT_EQ(width, 794);
  EXPECT_EQ(height, 1123);
  EXPECT_EQ(margins, Rect(38, 38, 38, 38));
  // The printable area, which new bands take as their width.
  EXPECT_NEAR(f.Page->Width(), 718.11, 0.005);
  EXPECT_NEAR(f.Page->Height(), 1046.93, 0.005);
  EXPECT_NEAR(fr01cm, 3.7795, 0.0001);
  EXPECT_DOUBLE_EQ(fr01in, 9.6);

  f.Page->SetLeftMargin(0);
  EXPECT_NEAR(f.Page->Width(), 200 * fr01cm, 1e-9);
  // Landscape exchanges the paper's sides.
  f.Page->SetOrientation(poLandscape);
  EXPECT_DOUBLE_EQ(f.Page->PaperWidth(), 297);
  EXPECT_DOUBLE_EQ(f.Page->PaperHeight(), 210);
  f.Page->SetSizeAndDimensions(frxCustomPaper, 100, 50);
  EXPECT_EQ(f.Page->PaperSize(), 256);
  EXPECT_NEAR(f.Page->Width(), 90 * fr01cm, 1e-9);
}

TEST(ReportModel, ColumnsShareThePrintableWidth) {
  TReportFixture f;
  f.Page->SetColumns(3);
  EXPECT_EQ(f.Page->Columns, 3);
  EXPECT_NEAR(f.Page->ColumnWidth, 190.0 / 3, 1e-9);
  ASSERT_EQ(f.Page->ColumnPositions()->Count(), 3);
  EXPECT_EQ(f.Page->ColumnPositions()->Get(0), "0");
  EXPECT_EQ(f.Page->ColumnPositions()->Get(1), "63.3333333333333");
  EXPECT_EQ(f.Page->ColumnPositions()->Get(2), "126.666666666667");
  f.Page->SetColumns(0);
  EXPECT_EQ(f.Page->ColumnPositions()->Count(), 0);
}

TEST(ReportModel, UniqueNamesAndTheNameRules) {
  TReportFixture f;
  auto* band = f.Band<TfrxMasterData>("MasterData1", 0);
  f.View<TfrxMemoView>(band, "Memo1", 0, 0);
  f.View<TfrxMemoView>(band, "Memo2", 60, 0);
  auto* third = new TfrxMemoView(band);
  third->CreateUniqueName();
  EXPECT_EQ(third->Name(), "Memo3");

  // The smallest free number, letter case ignored, across the report.
  third->SetName("Memo4");
  band->Objects()[1]->SetName("memo2");
  EXPECT_EQ(f.Report->CreateUniqueName("Memo"), "Memo3");
  auto* picture = new TfrxPictureView(band);
  picture->CreateUniqueName();
  EXPECT_EQ(picture->Name(), "Picture1");
  auto* page2 = new TfrxReportPage(f.Report.get());
  page2->CreateUniqueName();
  EXPECT_EQ(page2->Name(), "Page2");

  // A name is unique in the whole report, whatever the page.
  auto* other = new TfrxMemoView(page2);
  EXPECT_THROW(other->SetName("MEMO1"), EComponentError);
  EXPECT_THROW(other->SetName("1Memo"), EComponentError);
  EXPECT_THROW(f.Report->SetName("Mon rapport"), EComponentError);
  other->SetName("Memo5");
  other->SetName("memo5");  // itself, another case
  EXPECT_EQ(f.Report->FindObject("MEMO5"), other);
}

TEST(ReportModel, TheObjectTreeInOrderAndItsZOrder) {
  TReportFixture f;
  auto* b1 = f.Band<TfrxPageHeader>("PageHeader1", 0);
  auto* b2 = f.Band<TfrxMasterData>("MasterData1", 40);
  auto* m1 = f.View<TfrxMemoView>(b1, "Memo1", 0, 0);
  f.View<TfrxMemoView>(b1, "Memo2", 0, 0);
  f.View<TfrxLineView>(b2, "Line1", 0, 0);
  EXPECT_EQ(NamesOf(f.Report->AllObjects()),
            (std::vector<std::string>{"Page1", "PageHeader1", "Memo1", "Memo2", "MasterData1", "Line1"}));
  EXPECT_EQ(NamesOf(f.Page->AllObjects()), (std::vector<std::string>{"PageHeader1", "Memo1", "Memo2", "MasterData1", "Line1"}));

  m1->BringToFront();
  EXPECT_EQ(NamesOf(b1->Objects()), (std::vector<std::string>{"Memo2", "Memo1"}));
  m1->SendToBack();
  EXPECT_EQ(NamesOf(b1->Objects()), (std::vector<std::string>{"Memo1", "Memo2"}));

  // A view moved to another band goes on top there; the page reads it
  // through its new band.
  m1->SetParent(b2);
  EXPECT_EQ(NamesOf(b2->Objects()), (std::vector<std::string>{"Line1", "Memo1"}));
  EXPECT_EQ(m1->Page(), f.Page);
  EXPECT_EQ(m1->Report(), f.Report.get());
  EXPECT_THROW(b2->SetParent(m1), EComponentError);

  // Positions on the page add the parents' own.
  m1->SetLeft(10);
  m1->SetTop(5);
  EXPECT_DOUBLE_EQ(m1->AbsLeft(), 10);
  EXPECT_DOUBLE_EQ(m1->AbsTop(), 45);

  // A freed band frees its objects and leaves its page.
  delete b2;
  EXPECT_EQ(NamesOf(f.Page->AllObjects()), (std::vector<std::string>{"PageHeader1", "Memo2"}));
  EXPECT_EQ(f.Report->FindObject("Memo1"), nullptr);
}

TEST(ReportModel, AContainerAdoptsWhatIsDroppedInsideIt) {
  TReportFixture f;
  auto* band = f.Band<TfrxMasterData>("MasterData1", 100);
  auto* container = f.View<TTestContainerView>(band, "Container1", 50, 10, 200, 80);
  auto* plain = f.View<TfrxShapeView>(band, "Shape1", 300, 0, 100, 100);
  // Created on the page at page positions, as the designer creates objects.
  auto* memo = TfrxComponent::DesignCreate<TfrxMemoView>(f.Page);
  memo->SetBounds(60, 115, 40, 18);
  memo->CreateUniqueName();
  EXPECT_TRUE(memo->IsDesigning());
  EXPECT_TRUE(container->IsContainer());
  EXPECT_FALSE(plain->IsContainer());

  EXPECT_FALSE(plain->ContainerAdd(memo));
  EXPECT_EQ(memo->Parent(), f.Page);
  ASSERT_TRUE(container->ContainerAdd(memo));
  EXPECT_EQ(memo->Parent(), container);
  EXPECT_DOUBLE_EQ(memo->Left(), 10);
  EXPECT_DOUBLE_EQ(memo->Top(), 5);
  EXPECT_DOUBLE_EQ(memo->AbsLeft(), 60);
  EXPECT_DOUBLE_EQ(memo->AbsTop(), 115);
  EXPECT_EQ(container->GetContainerObjects(), std::vector<TfrxComponent*>{memo});
  EXPECT_TRUE(plain->GetContainerObjects().empty());
  EXPECT_FALSE(container->ContainerAdd(container));
  EXPECT_FALSE(memo->ContainerAdd(container));
  // A container's objects are part of the page's objects.
  EXPECT_EQ(NamesOf(f.Page->AllObjects()), (std::vector<std::string>{"MasterData1", "Container1", "Memo1", "Shape1"}));
}

TEST(ReportModel, ReferencesForgetTheObjectsThatAreFreed) {
  TReportFixture f;
  auto* data = new TfrxDataPage(f.Report.get());
  auto* ds = new TfrxUserDataSet(data);
  ds->SetName("Clients");
  f.Report->DataSets()->Add(ds);
  auto* band = f.Band<TfrxMasterData>("MasterData1", 0);
  auto* child = f.Band<TfrxChild>("Child1", 30);
  band->SetChild(child);
  band->SetDataSet(ds);
  auto* memo = f.View<TfrxMemoView>(band, "Memo1", 0, 0);
  auto* next = f.View<TfrxMemoView>(band, "Memo2", 0, 20);
  memo->SetDataSetName("CLIENTS");
  memo->SetFlowTo(next);
  auto* page2 = new TfrxReportPage(f.Report.get());
  auto* sub = f.View<TfrxSubreport>(band, "Subreport1", 0, 40);
  sub->SetPage(page2);
  EXPECT_EQ(page2->Subreport(), sub);
  EXPECT_EQ(band->GetDataSetName(), "Clients");
  EXPECT_EQ(memo->DataSet(), ds);

  // A band cannot take itself, or one above it in its chain, as child.
  child->SetChild(nullptr);
  auto* child2 = f.Band<TfrxChild>("Child2", 60);
  child->SetChild(child2);
  child2->SetChild(child);
  EXPECT_EQ(child2->Child(), nullptr);

  delete next;
  EXPECT_EQ(memo->FlowTo(), nullptr);
  delete child;
  EXPECT_EQ(band->Child(), nullptr);
  delete page2;
  EXPECT_EQ(sub->Page(), nullptr);
  delete ds;
  EXPECT_EQ(band->DataSet(), nullptr);
  EXPECT_EQ(memo->DataSet(), nullptr);
  EXPECT_EQ(f.Report->DataSets()->Count(), 0);
  // The alias stays, to be bound again.
  EXPECT_EQ(memo->DataSetName(), "CLIENTS");
}

TEST(ReportModel, AUserDataSetRunsThroughItsEvents) {
  TReportFixture f;
  auto* ds = new TfrxUserDataSet(f.Report.get());
  ds->SetName("Lignes");
  ds->Fields()->Add("Code");
  ds->Fields()->Add("Libelle");
  std::vector<std::string> rows{"A", "B", "C"};
  size_t row = 0;
  std::vector<TfrxView*> asked;
  ds->OnFirst = [&](TObject*) { row = 0; };
  ds->OnNext = [&](TObject*) { ++row; };
  ds->OnPrior = [&](TObject*) { if (row) --row; };
  ds->OnCheckEOF = [&](TObject*, bool& eof) { eof = row >= rows.size(); };
  ds->OnGetValue = [&](const std::string& field, Variant& value) {
    asked.push_back(ds->AskingView());
    value = field == "Code" ? Variant(rows[row]) : Variant(static_cast<int>(row));
  };
  std::string seen;
  for (ds->First(); !ds->Eof(); ds->Next()) seen += VarToStr(ds->GetValue("Code"));
  EXPECT_EQ(seen, "ABC");
  ds->Prior();
  ds->Prior();
  EXPECT_EQ(ds->GetDisplayText("Libelle"), "1");

  auto* memo = new TfrxMemoView(f.Page);
  {
    TfrxAskingViewScope scope(ds, memo);
    ds->GetValue("Code");
  }
  EXPECT_EQ(asked.back(), memo);
  EXPECT_EQ(ds->AskingView(), nullptr);

  TStringList fields;
  ds->GetFieldList(fields);
  EXPECT_EQ(fields.Count(), 2);
  EXPECT_EQ(ds->FieldsCount(), 2);
  // Without handlers a data set has no rows.
  TfrxUserDataSet empty(nullptr);
  empty.First();
  EXPECT_TRUE(empty.Eof());
  EXPECT_TRUE(empty.GetValue("X").IsEmpty());

  // The alias: the user name, else the component name; the report answers
  // only for its own list.
  EXPECT_EQ(f.Report->GetAlias(ds), "");
  f.Report->DataSets()->Add(ds);
  f.Report->DataSets()->Add(ds);
  EXPECT_EQ(f.Report->DataSets()->Count(), 1);
  EXPECT_EQ(f.Report->GetAlias(ds), "Lignes");
  ds->SetUserName("Détail des lignes");
  EXPECT_EQ(ds->Name(), "Lignes");
  EXPECT_EQ(f.Report->GetAlias(ds), "Détail des lignes");
  EXPECT_EQ(f.Report->GetDataSet("détail DES lignes"), ds);
  TStringList list;
  f.Report->GetDataSetList(list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0], "Détail des lignes");
  EXPECT_EQ(list.Objects(0), ds);
}

TEST(ReportModel, VariablesStylesAndClear) {
  TReportFixture f;
  f.Report->Variables()->Set("vID", "12");
  f.Report->Variables()->Set("VID", "13");
  EXPECT_EQ(f.Report->Variables()->Count(), 1);
  EXPECT_EQ(f.Report->Variables()->Get("vid"), "13");
  TfrxVariables copy;
  copy.Assign(f.Report->Variables());
  f.Report->Variables()->Remove("vID");
  f.Report->Variables()->Assign(&copy);
  EXPECT_EQ(f.Report->Variables()->Get("vID"), "13");
  f.Report->Styles()->Add("Titre")->Font()->Style = 1u << fsBold;
  TStringList names;
  f.Report->Styles()->GetList(names);
  EXPECT_EQ(names.Count(), 1);

  f.Report->ScriptText()->Add("begin end.");
  f.Report->DoublePass = true;
  f.Report->Clear();
  EXPECT_EQ(f.Report->PagesCount(), 0);
  EXPECT_EQ(f.Report->Variables()->Count(), 0);
  EXPECT_EQ(f.Report->Styles()->Count(), 0);
  EXPECT_EQ(f.Report->ScriptText()->Count(), 0);
  EXPECT_FALSE(f.Report->DoublePass);
  EXPECT_EQ(f.Report->Name(), "Report1");
}

TEST(ReportModel, BandKindsAndTheirNumbers) {
  TReportFixture f;
  for (int n = 0; n < 18; ++n) {
    const TMetaClass* cls = frxBandClass(n);
    ASSERT_NE(cls, nullptr) << n;
    std::unique_ptr<TComponent> band(cls->CreateComponent(nullptr));
    EXPECT_EQ(static_cast<TfrxBand*>(band.get())->BandNumber(), n) << cls->ClassName();
  }
  EXPECT_EQ(frxBandClass(18), nullptr);
  EXPECT_EQ(frxBandClass(-1), nullptr);
  auto* detail = f.Band<TfrxDetailData>("DetailData1", 0);
  EXPECT_EQ(detail->DataLevel(), 2);
  EXPECT_EQ(detail->GetBandName(), "Données détail");
  EXPECT_TRUE(detail->InheritsFrom(TfrxDataBand::StaticClass()));
  // Abstract bases are not made by name.
  EXPECT_THROW(TfrxBand::StaticClass().CreateComponent(nullptr), EComponentError);
  EXPECT_THROW(TfrxComponent::DesignCreate(TfrxFont::StaticClass(), f.Page), EComponentError);
}

TEST(ReportModel, NumbersTypedInTheDesigner) {
  EXPECT_DOUBLE_EQ(frxStrToFloat("12,5"), 12.5);
  EXPECT_DOUBLE_EQ(frxStrToFloat(" 1.5 "), 1.5);
  EXPECT_DOUBLE_EQ(frxStrToFloat("-3E2"), -300);
  EXPECT_DOUBLE_EQ(frxStrToFloat(""), 0);
  EXPECT_THROW(frxStrToFloat("12 mm"), EConvertError);
  EXPECT_THROW(frxStrToFloat("1,2,3"), EConvertError);
  EXPECT_EQ(frxFloatToStr(2.5), "2.5");
  EXPECT_EQ(frxFloatToStr(190.0 / 3), "63.3333333333333");
  // The stream's texts read back exactly.
  for (double v : {0.1, 718.1102362204724, 1e-7, -2.5, 3.0}) {
    double back = 0;
    ASSERT_TRUE(frxTextToFloat(frxFloatToText(v), back)) << v;
    EXPECT_EQ(back, v);
  }
  double dummy = 0;
  for (const char* bad : {"", "1,5", "abc", "nan", "inf", "+-1", " 1"}) EXPECT_FALSE(frxTextToFloat(bad, dummy)) << bad;
  EXPECT_EQ(frxRound(2.5), 2);
  EXPECT_EQ(frxRound(3.5), 4);
}
