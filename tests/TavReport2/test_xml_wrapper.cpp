// The report package's XML document with a current element and its typed
// attribute node, run under the C locale and under a French one (decimal
// comma) so that a conversion that follows the locale fails.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <locale>

#include "TavReport2/dialogs/KwXml2.h"
#include "TestDb.h"

namespace {

struct TCommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return ' '; }
  std::string do_grouping() const override { return "\3"; }
};

// The same cases under "C" and under "fr_FR" (a French locale compiled
// into a private folder once; the C++ locale is French either way).
class KwXml2 : public ::testing::TestWithParam<const char*> {
protected:
  static void SetUpTestSuite() {
    Dir = new tavtest::TempDir;
    std::string command = "localedef -i fr_FR -f UTF-8 " + Dir->File("fr_FR.UTF-8") + " >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0) setenv("LOCPATH", Dir->Path().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("LOCPATH");
    delete Dir;
  }
  void SetUp() override {
    if (std::string(GetParam()) == "C") return;
    if (!std::setlocale(LC_ALL, "fr_FR.UTF-8")) GTEST_SKIP() << "localedef n'a pas pu compiler fr_FR";
    Previous = std::locale::global(std::locale(std::locale::classic(), new TCommaPunct));
    French = true;
  }
  void TearDown() override {
    if (!French) return;
    std::locale::global(Previous);
    std::setlocale(LC_ALL, "C");
  }

  std::string Saved(TKwXMLdocument& doc) {
    std::string path = Dir->File("doc.xml");
    doc.SaveToFile(path);
    return frxReadTextFile(path);
  }

  static inline tavtest::TempDir* Dir = nullptr;
  bool French = false;
  std::locale Previous;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Locales, KwXml2, ::testing::Values("C", "fr_FR"));

TEST_P(KwXml2, TheLocaleIsTheOneAskedFor) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 12.5);
  EXPECT_STREQ(buffer, French ? "12,5" : "12.5");
}

TEST_P(KwXml2, ZeroFalseOrEmptyRemovesTheAttribute) {
  TKwXMLdocument doc;
  doc.SetRoot("Report");
  TKwXMLNode* n = doc.GetNode("Visible");
  n->SetAsBoolean(true);
  EXPECT_EQ(n->GetAsString(), "True");
  n->SetAsBoolean(false);
  EXPECT_FALSE(n->GetAsBoolean());
  EXPECT_EQ(Saved(doc).find("Visible"), std::string::npos);
  // Any text reads as true, "False" and "0" included.
  for (const char* text : {"False", "0", "x"}) {
    doc.GetNode("Hand")->SetAsString(text);
    EXPECT_TRUE(doc.GetNode("Hand")->GetAsBoolean()) << text;
  }

  struct {
    const char* Name;
    std::function<void(TKwXMLNode*)> SetValue;
    std::function<void(TKwXMLNode*)> SetZero;
    std::function<double(TKwXMLNode*)> Read;
  } typed[] = {
      {"Integer", [](TKwXMLNode* n) { n->SetAsInteger(-42); }, [](TKwXMLNode* n) { n->SetAsInteger(0); },
       [](TKwXMLNode* n) { return n->GetAsInteger(); }},
      {"Int64", [](TKwXMLNode* n) { n->SetAsInt64(int64_t{1} << 40); }, [](TKwXMLNode* n) { n->SetAsInt64(0); },
       [](TKwXMLNode* n) { return static_cast<double>(n->GetAsInt64()); }},
      {"Double", [](TKwXMLNode* n) { n->SetAsDouble(18.89764); }, [](TKwXMLNode* n) { n->SetAsDouble(0.0); },
       [](TKwXMLNode* n) { return n->GetAsDouble(); }},
      {"String", [](TKwXMLNode* n) { n->SetAsString("valeur"); }, [](TKwXMLNode* n) { n->SetAsString(""); },
       [](TKwXMLNode* n) { return n->GetAsString().size(); }},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.Name);
    TKwXMLNode* node = doc.GetNode(t.Name);
    t.SetValue(node);
    EXPECT_TRUE(node->Item()->HasProp(t.Name));
    EXPECT_NE(t.Read(node), 0);
    t.SetZero(node);
    EXPECT_FALSE(node->Item()->HasProp(t.Name));
    EXPECT_EQ(t.Read(node), 0);
  }
  EXPECT_EQ(doc.GetNode("Int64")->GetAsInt64(), 0);
  doc.GetNode("Int64")->SetAsInt64(int64_t{1} << 40);
  EXPECT_EQ(doc.GetNode("Int64")->GetAsInt64(), int64_t{1} << 40);
  // Removing what is absent changes nothing.
  doc.GetNode("Absent")->SetAsInteger(0);
  EXPECT_EQ(doc.GetNode("Absent")->GetAsString(), "");
}

TEST_P(KwXml2, NumbersAreWrittenWithAPointWhateverTheLocale) {
  TKwXMLdocument doc;
  doc.SetRoot("Report");
  doc.GetNode("Size")->SetAsDouble(1.5);
  EXPECT_EQ(doc.GetNode("Size")->GetAsString(), "1.5");
  EXPECT_DOUBLE_EQ(doc.GetNode("Size")->GetAsDouble(), 1.5);
  EXPECT_NE(Saved(doc).find("Size=\"1.5\""), std::string::npos);
  // Reading is lenient: a decimal comma, blanks and a unit are read.
  doc.GetNode("Size")->SetAsString("1,5 mm");
  EXPECT_DOUBLE_EQ(doc.GetNode("Size")->GetAsDouble(), 1.5);
  // Whole numbers are decimal; anything else is 0.
  struct {
    const char* Text;
    int32_t Value;
  } integers[] = {{"12", 12}, {" -7 ", -7}, {"+3", 3}, {"1.5", 0}, {"abc", 0}, {"$1F", 0}, {"99999999999", 0}, {"", 0}};
  for (const auto& c : integers) {
    doc.GetNode("N")->SetAsString(c.Text);
    EXPECT_EQ(doc.GetNode("N")->GetAsInteger(), c.Value) << c.Text;
  }
  doc.GetNode("N")->SetAsString("99999999999");
  EXPECT_EQ(doc.GetNode("N")->GetAsInt64(), 99999999999);
}

TEST_P(KwXml2, OneNodeViewsOneAttributeAtATime) {
  TKwXMLdocument doc;
  doc.SetRoot("Report");
  TKwXMLNode* a = doc.GetNode("A");
  a->SetAsString("1");
  TKwXMLNode* b = doc.GetNode("B");
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->Name(), "B");
  EXPECT_EQ(b->GetAsString(), "");
  b->SetAsString("2");
  EXPECT_EQ(doc.GetNode("A")->GetAsString(), "1");
}

TEST_P(KwXml2, DottedPathsNameAndWalkTheElements) {
  TKwXMLdocument doc;
  doc.SetRoot("Report");
  EXPECT_EQ(doc.GetRoot(), "Report");
  EXPECT_EQ(doc.GetName(), "Report");
  doc.SelectChildByName("Pages");
  EXPECT_EQ(doc.GetRoot(), "Report.Pages");
  doc.SelectChildByName("Page1");
  EXPECT_EQ(doc.GetRoot(), "Report.Pages.Page1");

  // The first part names the root, whatever it was called; missing
  // children are made; a trailing dot changes nothing.
  doc.SetRoot("Rapport.Pages.Page1");
  EXPECT_EQ(doc.GetRoot(), "Rapport.Pages.Page1");
  doc.SetRoot("Rapport.Pages.Page1.");
  EXPECT_EQ(doc.GetRoot(), "Rapport.Pages.Page1");
  doc.SetRoot(" Rapport . Pipes ");
  EXPECT_EQ(doc.GetRoot(), "Rapport.Pipes");
  doc.SelectParent();
  EXPECT_EQ(doc.GetCount(), 2);
  // Two dots in a row stop at the empty part.
  doc.SetRoot("Rapport.Pages..Page2");
  EXPECT_EQ(doc.GetRoot(), "Rapport.Pages");
  doc.SelectChild(0);
  EXPECT_EQ(doc.GetName(), "Page1");
  EXPECT_THROW(doc.SelectChild(1), EListError);

  // At the root the parent is the root.
  doc.SetRoot("Rapport");
  doc.SelectParent();
  EXPECT_EQ(doc.GetRoot(), "Rapport");
  // Selecting a child twice by name makes it once.
  doc.SetRoot("Rapport.Neuf");
  doc.SelectParent();
  doc.SelectChildByName("Neuf");
  doc.SelectParent();
  doc.SelectChildByName("Neuf");
  doc.SelectParent();
  EXPECT_EQ(doc.GetCount(), 3);
  doc.SetName("Racine");
  EXPECT_EQ(doc.GetRoot(), "Racine");

  // The empty path, or one that starts with a dot, leaves no current
  // element: using it is a clear error.
  for (const char* path : {"", ".Pages"}) {
    doc.SetRoot(path);
    EXPECT_THROW(doc.GetName(), EKwXMLError) << path;
    EXPECT_THROW(doc.GetNode("A")->GetAsString(), EKwXMLError) << path;
    EXPECT_THROW(doc.SelectParent(), EKwXMLError) << path;
  }
  TKwXMLdocument fresh;
  EXPECT_THROW(fresh.GetCount(), EKwXMLError);
}

TEST_P(KwXml2, FilesSaveIndentedAndLoadWithTheRootCurrent) {
  TKwXMLdocument doc;
  doc.SetRoot("Report.Pages.Page1");
  doc.GetNode("Memo")->SetAsString("ligne 1\r\nligne 2 < & \" é");
  doc.GetNode("Size")->SetAsDouble(18.89764);
  std::string text = Saved(doc);
  EXPECT_NE(text.find("\n  <Pages>"), std::string::npos) << text;
  EXPECT_FALSE(doc.Document()->AutoIndent());

  TKwXMLdocument back;
  back.LoadFromFile(Dir->File("doc.xml"));
  EXPECT_EQ(back.GetRoot(), "Report");
  back.SelectChildByName("Pages");
  back.SelectChild(0);
  EXPECT_EQ(back.GetNode("Memo")->GetAsString(), "ligne 1\r\nligne 2 < & \" é");
  EXPECT_DOUBLE_EQ(back.GetNode("Size")->GetAsDouble(), 18.89764);

  EXPECT_THROW(back.LoadFromFile(Dir->File("absent.xml")), EFOpenError);
  EXPECT_EQ(back.GetName(), "Page1");  // a failed load keeps the document
  frxWriteTextFile(Dir->File("bad.xml"), "<Report><Pages></Report>");
  EXPECT_THROW(back.LoadFromFile(Dir->File("bad.xml")), EfrxXMLError);
  EXPECT_THROW(doc.SaveToFile(Dir->File("no/such/folder/doc.xml")), EFCreateError);
  EXPECT_FALSE(doc.Document()->AutoIndent());
}
