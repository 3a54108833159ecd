// Reflection over the report classes: every published property of every
// class is set and read back through the class information; every name a
// class publishes is one the designer's inspector has a catalogue entry
// for; dotted paths, texts of values, and errors for unknown names.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ReportFixtures.h"
#include "platform/report/ReportReflection.h"

using reporttest::TReportFixture;

namespace {

// The keys of the inspector's property catalogue (events aside: any text
// property named "On..." is one).
const std::set<std::string>& CatalogueKeys() {
  static const std::set<std::string> keys{
      "Name", "Caption", "FontName", "Description", "TagStr", "ExpressionDelimiters", "DecimalSeparatorFrx",
      "FormatStrFrx", "Condition", "ConditionHL", "URL", "FileLink", "ExpressionBC", "TextBC", "Filter", "FilterDsgn",
      "Order", "OutlineText", "DataField", "Left", "Top", "Width", "Height", "FontSize", "Columns", "Tag", "EnumIndex",
      "Rotation", "ArrowLength", "ArrowWidth", "Curve", "QuietZone", "CharSpacing", "ShadowWidth", "WidthFrame",
      "WidthLine", "GapX", "GapY", "ParagraphGap", "LineSpacing", "WideBarRatio", "Zoom", "ColumnGap", "ColumnWidth",
      "LeftMargin", "RightMargin", "PaperWidth", "TopMargin", "BottomMargin", "PaperHeight", "LeftFrx", "WidthFrx",
      "TopFrx", "HeightFrx", "Visible", "Enabled", "MirrorMargins", "PrintIfEmpty", "PrintOnPreviousPage", "AutoWidth",
      "AllowExpressions", "AllowHTMLTags", "Clipped", "WordWrap", "Underlines", "DrillDown", "ExpandDrillDown",
      "ResetPageNumbers", "ShowFooterIfDrillDown", "HideIfSingleDataRecord", "MoveToFooter", "DropShadow", "HideZeros",
      "Printable", "AutoSize", "Center", "KeepAspectRatio", "Stretched", "PrintOnParent", "ParentFont", "ShowText",
      "CalcCheckSum", "ArrowEnd", "ArrowSolid", "ArrowStart", "Diagonal", "AllowSplit", "FooterAfterEach", "KeepChild",
      "KeepFooter", "KeepHeader", "KeepTogether", "PrintChildIfInvisible", "PrintIfDetailEmpty", "StartNewPage",
      "StretchedBand", "PrintOnFirstPage", "PrintOnLastPage", "ReprintOnNewPage", "PrintOnTop", "SuppressRepeated",
      "EndlessHeight", "ActiveTbl", "TitleBeforeHeader", "TestLine", "FontScaled", "fsBold", "fsItalic", "fsUnderline",
      "fsStrikeOut", "ftLeft", "ftTop", "ftRight", "ftBottom", "#01:DoublePass", "#01:Name", "#01:Description",
      "#01:PaperHeader", "FontStyle", "FrameType", "Color", "FontColor", "ColorFrame", "ShadowColor", "ColorLine",
      "ColorHL", "Cursor", "AlignFrx", "BrushStyleFrx", "KindFmtFrx", "StyleFrame", "StyleLine", "HAlign", "VAlign",
      "ShiftMode", "StretchMode", "BarType", "ShapeFrx", "Orientation", "PaperSize", "FlowTo", "Master", "DataSet",
      "Font", "MemoFrx", "Sql", "Picture", "DisplayFormat", "Frame", "LeftLine", "TopLine", "RightLine", "BottomLine",
      "Highlight"};
  return keys;
}

// The names the inspector leaves out, per class (exact class).
const std::map<std::string, std::string>& Exceptions() {
  static const std::map<std::string, std::string> table = [] {
    std::map<std::string, std::string> t;
    t["TfrxReportPage"] = "BackPicture;Bin;BinOtherPages;ColumnPositions;DataSetName;Duplex;;EndlessWidth;HGuides;LargeDesignHeight;VGuides";
    for (const char* c : {"TfrxReportTitle", "TfrxReportSummary", "TfrxPageHeader", "TfrxPageFooter", "TfrxHeader", "TfrxFooter",
                          "TfrxGroupHeader", "TfrxGroupFooter", "TfrxChild"})
      t[c] = "Child;Restrictions;Vertical";
    for (const char* c : {"TfrxMasterData", "TfrxDetailData", "TfrxSubdetailData", "TfrxDataBand4", "TfrxDataBand5", "TfrxDataBand6"})
      t[c] = "Child;DataSetName;Restrictions;RowCount;Vertical";
    for (const char* c : {"TfrxColumnHeader", "TfrxColumnFooter", "TfrxOverlay"}) t[c] = "Restrictions;Vertical";
    t["TfrxMemoView"] = "DataSetName;FirstParaBreak;LastParaBreak;GroupIndex;RTLReading;Restrictions;Style;WordBreak;Wysiwyg";
    t["TfrxPictureView"] = "DataSetName;GroupIndex;ImageIndex;Restrictions";
    t["TfrxSubreport"] = "GroupIndex;Page;Restrictions";
    t["TfrxSysMemoView"] = "GroupIndex;RTLReading;Restrictions;Style";
    t["TfrxChartView"] = "GroupIndex;Restrictions";
    t["TfrxRichView"] = "DataSetName;GroupIndex;Restrictions;Wysiwyg";
    t["TfrxBarCodeView"] = t["TfrxBarcode2DView"] = "DataSetName;GroupIndex;Restrictions";
    t["TfrxLineView"] = t["TfrxShapeView"] = "GroupIndex;Restrictions";
    return t;
  }();
  return table;
}

std::string KeyOf(const std::string& name) {
  static const std::map<std::string, std::string> keys{
      {"Align", "AlignFrx"},     {"Active", "ActiveTbl"},   {"BrushStyle", "BrushStyleFrx"}, {"Height", "HeightFrx"},
      {"Left", "LeftFrx"},       {"Memo", "MemoFrx"},       {"Top", "TopFrx"},               {"Width", "WidthFrx"},
      {"Expression", "ExpressionBC"}, {"Text", "TextBC"},   {"Shape", "ShapeFrx"},           {"Stretched", "StretchedBand"}};
  auto it = keys.find(name);
  return it == keys.end() ? name : it->second;
}

// A concrete engine class of Class or below it.
const TMetaClass* ConcreteOf(const TMetaClass& Class) {
  if (Class.IsComponentClass()) return &Class;
  for (const TMetaClass* c : frxReportClasses())
    if (c->InheritsFrom(Class) && c->IsComponentClass()) return c;
  return nullptr;
}

// Sets every writable property of Obj (and of its sub-objects) to a value
// other than its own and reads it back.
void SetAndReadBack(TPersistent* Obj, TfrxReport* Report, TfrxComponent* Home, const std::string& Path, int& Count) {
  for (const TPropInfo* p : frxPublishedProps(Obj->ClassType())) {
    std::string where = Path + p->Name;
    SCOPED_TRACE(where);
    switch (p->Kind) {
      case pkClass:
        SetAndReadBack(p->GetObject(Obj), Report, Home, where + ".", Count);
        continue;
      case pkCollection: {
        auto* c = dynamic_cast<TCollection*>(p->GetObject(Obj));
        ASSERT_NE(c, nullptr);
        int before = c->Count();
        c->Add();
        EXPECT_EQ(c->Count(), before + 1);
        break;
      }
      case pkMethod:
        EXPECT_FALSE(p->IsAssigned(Obj));
        break;
      case pkInteger:
      case pkInt64:
      case pkChar: {
        int64_t v = p->GetOrd(Obj) + 7;
        p->SetOrd(Obj, v);
        EXPECT_EQ(p->GetOrd(Obj), v);
        break;
      }
      case pkBoolean: {
        int64_t v = !p->GetOrd(Obj);
        p->SetOrd(Obj, v);
        EXPECT_EQ(p->GetOrd(Obj), v);
        break;
      }
      case pkEnumeration: {
        ASSERT_NE(p->Enum, nullptr);
        int64_t v = (p->GetOrd(Obj) + 1) % static_cast<int64_t>(p->Enum->Names.size());
        p->SetOrd(Obj, v);
        EXPECT_EQ(p->GetOrd(Obj), v);
        break;
      }
      case pkSet: {
        ASSERT_NE(p->Enum, nullptr);
        int64_t all = (int64_t{1} << p->Enum->Names.size()) - 1;
        p->SetOrd(Obj, all);
        EXPECT_EQ(p->GetOrd(Obj), all);
        break;
      }
      case pkFloat: {
        double v = p->GetFloat(Obj) + 12.5;
        p->SetFloat(Obj, v);
        EXPECT_DOUBLE_EQ(p->GetFloat(Obj), v);
        break;
      }
      case pkString: {
        std::string v = p->Name == "Name" ? "Objet" + std::to_string(Count) : "texte " + where;
        p->SetStr(Obj, v);
        EXPECT_EQ(p->GetStr(Obj), v);
        break;
      }
      case pkBinary: {
        std::string v("\x01\x00\xff octets", 10);
        p->SetStr(Obj, v);
        EXPECT_EQ(p->GetStr(Obj), v);
        break;
      }
      case pkStrings: {
        std::vector<std::string> v{"ligne 1", "", "ligne 3"};
        p->SetLines(Obj, v);
        EXPECT_EQ(p->GetLines(Obj), v);
        break;
      }
      case pkComponent: {
        const TMetaClass* cls = ConcreteOf(*p->PropClass);
        ASSERT_NE(cls, nullptr);
        TComponent* owner = cls->InheritsFrom(TfrxPage::StaticClass()) ? static_cast<TComponent*>(Report) : Home;
        auto* target = static_cast<TfrxComponent*>(cls->CreateComponent(owner));
        p->SetObject(Obj, target);
        EXPECT_EQ(p->GetObject(Obj), target);
        break;
      }
      default:
        ADD_FAILURE() << "kind " << p->Kind;
    }
    ++Count;
  }
}

}  // namespace

TEST(ReportReflection, EveryPublishedPropertyOfEveryClassIsSetAndReadBack) {
  int count = 0;
  for (const TMetaClass* cls : frxReportClasses()) {
    SCOPED_TRACE(cls->ClassName());
    TReportFixture f;
    auto* band = f.Band<TfrxMasterData>("MasterData1", 0);
    std::unique_ptr<TPersistent> standalone;
    TPersistent* obj = nullptr;
    if (cls == &TfrxReport::StaticClass()) {
      obj = f.Report.get();
    } else if (cls->IsComponentClass()) {
      TComponent* owner = cls->InheritsFrom(TfrxPage::StaticClass())   ? static_cast<TComponent*>(f.Report.get())
                          : cls->InheritsFrom(TfrxBand::StaticClass()) ? static_cast<TComponent*>(f.Page)
                                                                       : band;
      obj = cls->CreateComponent(owner);
    } else if (cls->CanCreateObject()) {
      standalone = cls->CreateObject();
      obj = standalone.get();
    } else if (cls == &TfrxDataSetItem::StaticClass()) {
      obj = static_cast<TCollection*>(f.Report->DataSets())->Add();
    } else if (cls == &TfrxVariable::StaticClass()) {
      obj = f.Report->Variables()->Add("v");
    } else if (cls == &TfrxStyleItem::StaticClass()) {
      obj = f.Report->Styles()->Add("s");
    }
    ASSERT_NE(obj, nullptr);
    SetAndReadBack(obj, f.Report.get(), band, "", count);
  }
  EXPECT_GT(count, 500);
}

// The inspector shows the published properties of a class less its
// exceptions, by catalogue key: each must have an entry.
TEST(ReportReflection, EveryPublishedNameHasAnInspectorEntry) {
  std::string unmanaged;
  std::set<std::string> seen;
  for (const auto& [className, excluded] : Exceptions()) {
    const TMetaClass* cls = GetClass(className);
    ASSERT_NE(cls, nullptr) << className;
    for (const TPropInfo* p : frxPublishedProps(*cls)) {
      if (p->Kind == pkMethod || p->Kind == pkDynArray) continue;
      if ((";" + excluded + ";").find(";" + p->Name + ";") != std::string::npos) continue;
      if (frxIsEventProp(*p)) continue;  // the events page takes any "On..." text
      std::string key = KeyOf(p->Name);
      seen.insert(key);
      if (!CatalogueKeys().count(key)) unmanaged += ";" + className + "." + p->Name;
    }
  }
  EXPECT_EQ(unmanaged, "");
  // The classes of the table are the library's views, bands and page.
  EXPECT_EQ(Exceptions().size(), 29u);
  EXPECT_GT(seen.size(), 100u);
}

TEST(ReportReflection, PublishedPropertiesInDeclarationOrderWithTheirKinds) {
  std::vector<std::string> names;
  for (const TPropInfo* p : frxPublishedProps(TfrxFrame::StaticClass())) names.push_back(p->Name);
  EXPECT_EQ(names, (std::vector<std::string>{"BottomLine", "Color", "DropShadow", "LeftLine", "RightLine", "ShadowColor",
                                             "ShadowWidth", "Style", "TopLine", "Typ", "Width"}));
  // Inherited first: the component's name and tag, then the view's.
  std::vector<const TPropInfo*> memo = frxPublishedProps(TfrxMemoView::StaticClass());
  ASSERT_GE(memo.size(), 3u);
  EXPECT_EQ(memo[0]->Name, "Name");
  EXPECT_EQ(memo[1]->Name, "Tag");
  EXPECT_EQ(memo[2]->Name, "Align");
  std::map<std::string, TPropKind> kinds;
  for (const TPropInfo* p : memo) kinds[p->Name] = p->Kind;
  EXPECT_EQ(kinds["Left"], pkFloat);
  EXPECT_EQ(kinds["HAlign"], pkEnumeration);
  EXPECT_EQ(kinds["WordWrap"], pkBoolean);
  EXPECT_EQ(kinds["Memo"], pkStrings);
  EXPECT_EQ(kinds["Font"], pkClass);
  EXPECT_EQ(kinds["DataSet"], pkComponent);
  EXPECT_EQ(kinds["OnBeforePrint"], pkString);
  EXPECT_EQ(kinds["EnumIndex"], pkInteger);
  // What the formatting tool bars ask of a class.
  EXPECT_TRUE(TfrxMemoView::StaticClass().FindProp("Font"));
  EXPECT_FALSE(TfrxLineView::StaticClass().FindProp("Font"));
  EXPECT_TRUE(TfrxLineView::StaticClass().FindProp("Frame"));
  EXPECT_FALSE(TfrxSubreport::StaticClass().FindProp("Color"));
  EXPECT_FALSE(TfrxSysMemoView::StaticClass().FindProp("DataSet"));
}

TEST(ReportReflection, DottedPathsTextsOfValuesAndUnknownNames) {
  TReportFixture f;
  auto* band = f.Band<TfrxMasterData>("MasterData1", 0);
  auto* memo = f.View<TfrxMemoView>(band, "Memo1", 0, 0);
  auto* memo2 = f.View<TfrxMemoView>(band, "Memo2", 0, 20);

  frxSetPropText(memo, "Font.Style", "[fsBold,fsItalic]");
  EXPECT_EQ(memo->Font()->Style, (1u << fsBold) | (1u << fsItalic));
  EXPECT_EQ(GetSetProp(memo->Font(), "Style", true), "[fsBold,fsItalic]");
  frxSetPropText(memo, "frame.bottomline.width", "2.5");
  EXPECT_DOUBLE_EQ(memo->Frame()->BottomLine()->Width, 2.5);
  TfrxPropRef ref = frxGetProp(memo, "Highlight.Font.Color");
  EXPECT_EQ(ref.Instance, memo->Highlight()->Font());
  EXPECT_EQ(frxPropText(ref.Instance, *ref.Prop), "255");
  frxSetPropText(memo, "Highlight.Font.Color", "clBlue");
  EXPECT_EQ(memo->Highlight()->Font()->Color, clBlue);
  frxSetPropText(memo, "HAlign", "HACENTER");
  EXPECT_EQ(memo->HAlign, haCenter);
  EXPECT_EQ(frxGetPropText(memo, "HAlign"), "haCenter");
  frxSetPropText(memo, "FlowTo", "memo2");
  EXPECT_EQ(memo->FlowTo(), memo2);
  EXPECT_EQ(frxGetPropText(memo, "FlowTo"), "Memo2");
  frxSetPropText(memo, "Memo", "Total : [SUM(<D.\"F\">)]\r\nfin");
  EXPECT_EQ(memo->Memo()->Count(), 2);
  EXPECT_EQ(frxGetPropText(memo, "Memo"), "Total : [SUM(<D.\"F\">)]\r\nfin\r\n");
  EXPECT_EQ(frxGetPropText(memo, "WordWrap"), "True");
  EXPECT_EQ(frxGetPropText(memo, "Left"), "0");
  frxSetPropText(memo, "OnBeforePrint", "Memo1OnBeforePrint");
  EXPECT_TRUE(memo->HasEvents());
  EXPECT_FALSE(memo2->HasEvents());
  EXPECT_TRUE(frxIsEventProp(*frxGetProp(memo, "OnBeforePrint").Prop));
  EXPECT_FALSE(frxIsEventProp(*frxGetProp(memo, "Description").Prop));

  struct {
    const char* Path;
    const char* Text;
  } refused[] = {
      {"Left", "abc"},  {"Left", "1,5"},       {"HAlign", "haMiddle"}, {"Font.Style", "[fsBold,fsHeavy]"},
      {"WordWrap", "oui"}, {"Rotation", "9999999999"}, {"FlowTo", "Absent"}, {"FlowTo", "MasterData1"},
  };
  for (const auto& r : refused) {
    SCOPED_TRACE(r.Path);
    EXPECT_THROW(frxSetPropText(memo, r.Path, r.Text), EPropertyError);
  }
  try {
    frxGetProp(memo, "Frame.BottomLine.Colr");
    FAIL();
  } catch (EPropertyError& e) {
    EXPECT_EQ(e.Message(), "Unknown property: 'Frame.BottomLine.Colr'");
  }
  EXPECT_FALSE(frxFindProp(memo, "Font.Name.Length"));
  EXPECT_FALSE(frxFindProp(memo, "Pictur"));
  EXPECT_THROW(frxGetPropText(memo, "Font"), EPropertyError);
  // A band's child is stored though the column header does not publish it.
  EXPECT_FALSE(TfrxColumnHeader::StaticClass().FindProp("Child"));
  EXPECT_TRUE(frxFindProp(f.Band<TfrxColumnHeader>("ColumnHeader1", 0), "Child"));
}

TEST(ReportReflection, AssignCopiesEveryStoredPropertyButTheName) {
  TReportFixture f;
  auto* band = f.Band<TfrxMasterData>("MasterData1", 0);
  auto* memo = f.View<TfrxMemoView>(band, "Memo1", 10, 20, 30, 40);
  memo->SetText("un\r\ndeux");
  memo->Font()->Name = "Courier New";
  memo->Frame()->LeftLine()->Color = clRed;
  memo->Highlight()->Condition = "<V> > 0";
  memo->HAlign = haRight;
  auto copy = std::make_unique<TfrxMemoView>(f.Page);
  copy->Assign(memo);
  EXPECT_EQ(copy->Name(), "");
  EXPECT_EQ(copy->Text(), "un\r\ndeux");
  EXPECT_EQ(copy->Font()->Name, "Courier New");
  EXPECT_EQ(copy->Frame()->LeftLine()->Color, clRed);
  EXPECT_EQ(copy->Highlight()->Condition, "<V> > 0");
  EXPECT_EQ(copy->HAlign, haRight);
  EXPECT_DOUBLE_EQ(copy->Height(), 40);
  TfrxLineView line(nullptr);
  EXPECT_THROW(line.Assign(memo), EConvertError);
}
