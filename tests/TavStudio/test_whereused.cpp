// The where-used search of a column on a dictionary of the real host: forms
// (data tables and data controls), code, relation columns followed by their
// full names, follow-ups that never look at forms, an empty needle.
#include "TableFixture.h"
#include "RptWriter.h"
#include "TavStudio/editors/URpt.h"
#include "TavStudio/editors/UWhereUsed.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "platform/rtl/Classes.h"

using namespace studiotest;

namespace {

class WhereUsedTest : public TableTest {
protected:
  void SetUp() override {
    TableTest::SetUp();
    if (IsSkipped()) return;
    RegisterStudioClasses();
    Articles = AddTable("article", "ART", {{"CODE", ftChar, 20}});
    AddTable("ligne", "LIG", {{"ART_CODE", ftChar, 20, "TBLarticle", "CODE"}});
    // Copies the copy; and a column of articles that copies it back.
    AddTable("stock", "STK", {{"LIG_ART_CODE", ftChar, 20, "TBLligne", "ART_CODE"}});
  }
  void AddForm(const std::string& Name, const std::string& Info5, const std::string& Field) {
    auto f = std::make_unique<TKwFrmObject>(Dico.get());
    f->SetName(Name);
    f->SetString(5, Info5);
    f->SetString(3, "object " + Name + ": TKwCustomDesignForm\n"
                    "  object Table1: TKwTable\n    SqlText = 'SELECT ART_ID, " + Field + " FROM TBLarticle'\n  end\n"
                    "  object Edit1: TKwDbEdit\n    DataField = '" + Field + "'\n  end\n"
                    "end\n");
    ASSERT_EQ(f->Write(), 0);
    Dico->AddObject(std::move(f));
  }
  TKwTblObject* Articles = nullptr;
};

TEST_F(WhereUsedTest, UsesInFormsCodeAndCopiesFollowedOnceEach) {
  AddForm("FRMarticle", Articles->Key(), "ART_CODE");
  // Opened by the follow-up name, but follow-ups never look at forms.
  AddForm("FRMstock", Articles->Key(), "LIG_ART_CODE");
  auto code = std::make_unique<TKwCodObject>(Dico.get());
  code->SetName("CODcalcul");
  TKwCodeItem* p = code->Publics().NewProc();
  p->Component = "Total";
  p->Lines = {"x = ART_CODE;", "y = LIG_ART_CODE;"};
  TKwCodeItem* e = code->Events().NewProc();
  e->Component = "BtOk";
  e->Event = "OnClick";
  e->Lines = {"Show(ART_CODE);"};
  ASSERT_EQ(code->Write(), 0);
  Dico->AddObject(std::move(code));

  EXPECT_EQ(WhereUsed(*Dico, Articles->Key(), "ART_CODE"),
            (std::vector<std::string>{
                "ART_CODE TBLligne champ LIG_ART_CODE",
                "ART_CODE FRMarticle table Table1",
                "ART_CODE FRMarticle control Edit1",
                // FRMstock: ", ART_CODE," is not in ", LIG_ART_CODE,".
                "ART_CODE CODcalcul methode BtOkClick",
                "ART_CODE CODcalcul public Total",
                "LIG_ART_CODE TBLstock champ STK_LIG_ART_CODE",
                "LIG_ART_CODE CODcalcul public Total",
            }));
  EXPECT_TRUE(WhereUsed(*Dico, Articles->Key(), "").empty());
  EXPECT_TRUE(WhereUsed(*Dico, Articles->Key(), "ART_NONE").empty());

  ShowWhereUsed(*Dico, Articles->Key(), "ART_NONE");
  ASSERT_EQ(Opened.size(), 1u);
  std::ifstream in(Opened[0]);
  EXPECT_TRUE(in.good());
  EXPECT_EQ(in.peek(), std::ifstream::traits_type::eof());
}

// A report object whose definition is Bytes, stored.
TKwRptObject* AddReport(TKwClientDico& Dico, const std::string& Name, const std::string& Bytes) {
  auto r = std::make_unique<TKwRptObject>(&Dico);
  r->SetName(Name);
  TMemoryStream s;
  s.WriteBuffer(Bytes.data(), static_cast<int64_t>(Bytes.size()));
  r->SetString(1, StreamToString(s));
  EXPECT_EQ(r->Write(), 0);
  return static_cast<TKwRptObject*>(Dico.AddObject(std::move(r)));
}

TEST_F(WhereUsedTest, ReportsAreSearchedAndTheirUserPrefixesStripped) {
  AddReport(*Dico, "RPTarticles", rpttest::TRptWriter(113, false).Report("TBLarticle:2x:2ID~CODE~LIB"));
  EXPECT_EQ(WhereUsed(*Dico, Articles->Key(), "ART_CODE"),
            (std::vector<std::string>{"ART_CODE TBLligne champ LIG_ART_CODE", "ART_CODE RPTarticles SelDB TBLarticle",
                                      "ART_CODE RPTarticles code Formule Total",
                                      "ART_CODE RPTarticles code FPropVisible",
                                      "ART_CODE RPTarticles control TVqDBText",
                                      "ART_CODE RPTarticles control TVqDBText",
                                      "LIG_ART_CODE TBLstock champ STK_LIG_ART_CODE"}));

  // The rewrite stores only the reports that lost a prefix.
  AddReport(*Dico, "RPTusr", rpttest::TRptWriter(100, false).Report("TBLarticle:2x:2USR_CODE~LIB"));
  EXPECT_EQ(StripReportUserPrefixes(*Dico), 1);
  TKwClientDico fresh;
  ASSERT_EQ(fresh.LoginStudio(Project, "jadmin", "pw"), 0);
  auto* stored = dynamic_cast<TKwRptObject*>(fresh.ItemByName("RPTusr"));
  ASSERT_TRUE(stored && stored->CheckLoaded());
  TMemoryStream expected;
  const std::string bytes = rpttest::TRptWriter(100, false).Report("TBLarticle:2x:2CODE~LIB");
  expected.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(stored->GetString(1), StreamToString(expected));
  EXPECT_EQ(StripReportUserPrefixes(*Dico), 0);
}

TEST_F(WhereUsedTest, TwoTablesThatCopyEachOtherEndTheSearch) {
  // ART_LIG_CODE copies LIG_CODE, which copies ART_LIG_CODE back.
  auto* a = AddTable("aaa", "AAA", {{"BBB_CODE", ftChar, 20}});
  auto* b = AddTable("bbb", "BBB", {{"CODE", ftChar, 20}});
  a->ColByName("BBB_CODE")->LinkTable = b->Key();
  a->ColByName("BBB_CODE")->LinkField = "CODE";
  ASSERT_EQ(a->Write(), 0);
  // A column of bbb named after aaa's copy, linked to that copy's own name.
  TKwDbColumn* back = b->NewColumn("AAA_BBB_CODE");
  back->FieldType = ftChar;
  back->Size = 20;
  back->LinkTable = a->Key();
  back->LinkField = "BBB_CODE";
  TKwDbColumn* loop = a->NewColumn("BBB_AAA_BBB_CO");
  loop->FieldType = ftChar;
  loop->LinkTable = b->Key();
  loop->LinkField = "AAA_BBB_CODE";
  ASSERT_EQ(a->Write(), 0);
  ASSERT_EQ(b->Write(), 0);
  const std::vector<std::string> lines = WhereUsed(*Dico, b->Key(), "BBB_CODE");
  EXPECT_EQ(lines, (std::vector<std::string>{"BBB_CODE TBLaaa champ AAA_BBB_CODE",
                                             "AAA_BBB_CODE TBLbbb champ BBB_AAA_BBB_CODE",
                                             "BBB_AAA_BBB_CODE TBLaaa champ AAA_BBB_AAA_BBB_CO"}));
}

}  // namespace
