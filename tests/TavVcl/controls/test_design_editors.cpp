// The design-time editors of the page control: the registry's choice of
// editor, the ActivePage value list, and the page verbs of the page control
// and of its sheets (the free name of a new page, wrapping, a sheet without
// page control, a disabled verb).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "KwControlTest.h"
#include "TavVcl/controls/KwDsgnEditors.h"
#include "TavVcl/controls/KwPageControl.h"
#include "platform/gui/TypInfo.h"

namespace {

class KwDesignEditorsTest : public KwControlTest {
protected:
  // A page control on the form with named pages, the first one active.
  TKwPageControl* Make(const std::vector<std::string>& Names) {
    auto* pc = new TKwPageControl(Form.get());
    pc->SetName("PGC1");
    pc->SetParent(Form.get());
    pc->SetBounds(10, 10, 400, 200);
    for (const std::string& n : Names) {
      TKwTabSheet* p = pc->NewPage(n);
      p->SetName(n);
    }
    if (pc->PageCount()) pc->SetActivePage(pc->Pages(0));
    return pc;
  }
  static std::vector<std::string> Names(TKwPageControl* Pc) {
    std::vector<std::string> out;
    for (int i = 0; i < Pc->PageCount(); ++i) out.push_back(Pc->Pages(i)->Name());
    return out;
  }
};

TEST_F(KwDesignEditorsTest, TheRegistryGivesEachClassItsEditors) {
  TKwPageControl* pc = Make({"TBSb"});
  auto pe = GetPropertyEditor(pc, "ActivePage");
  ASSERT_TRUE(pe);
  EXPECT_TRUE(dynamic_cast<TKwTabSheetProperty*>(pe.get()));
  EXPECT_EQ(pe->Attributes(), unsigned(paValueList | paSortList | paRevertable));
  EXPECT_FALSE(GetPropertyEditor(pc, "TabIndex"));
  EXPECT_TRUE(dynamic_cast<TKwPageControlComponentEditor*>(GetComponentEditor(pc).get()));
  EXPECT_TRUE(dynamic_cast<TKwTabSheetComponentEditor*>(GetComponentEditor(pc->Pages(0)).get()));
  EXPECT_FALSE(GetComponentEditor(Form.get()));
  EXPECT_FALSE(GetComponentEditor(nullptr));
}

TEST_F(KwDesignEditorsTest, ActivePageOffersTheNamedPagesSorted) {
  TKwPageControl* pc = Make({"TBSzeta", "TBSalpha", "TBSMilieu"});
  pc->NewPage("sans nom");  // unnamed: not offered
  EXPECT_EQ(PropertyValueList(pc, "ActivePage"), (std::vector<std::string>{"TBSalpha", "TBSMilieu", "TBSzeta"}));
  EXPECT_TRUE(PropertyValueList(pc, "Align").empty());
  auto pe = GetPropertyEditor(pc, "ActivePage");
  pe->SetValue("tbsalpha");
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
  EXPECT_EQ(pe->GetValue(), "TBSalpha");
  EXPECT_THROW(pe->SetValue("TBSautre"), EPropertyError);
  EXPECT_EQ(pc->ActivePage(), pc->Pages(1));
}

TEST_F(KwDesignEditorsTest, TheVerbsOfBothEditorsAsATable) {
  struct TCase {
    const char* What;
    bool OnSheet;
    std::vector<std::string> Pages;
    int Active;
    int Verb;
    std::vector<std::string> After;  // names of the pages after the verb
    int ActiveAfter;
    std::vector<bool> Enabled;
  };
  const std::vector<TCase> cases = {
      {"new page takes the first free number", false, {"KwTabSheet1", "KwTabSheet3"}, 0, 0,
       {"KwTabSheet1", "KwTabSheet3", "KwTabSheet2"}, 2, {true, true, true, false}},
      {"next on the last wraps to the first", false, {"A", "B", "C"}, 2, 1, {"A", "B", "C"}, 0,
       {true, true, true, false}},
      {"previous on the first wraps to the last", true, {"A", "B", "C"}, 0, 2, {"A", "B", "C"}, 2,
       {true, true, true, true}},
      {"next in the middle", true, {"A", "B", "C"}, 1, 1, {"A", "B", "C"}, 2, {true, true, true, true}},
      {"the sheet's delete frees the active page", true, {"A", "B"}, 1, 3, {"A"}, 0, {true, true, true, true}},
      {"the page control never deletes", false, {"A", "B"}, 1, 3, {"A", "B"}, 1, {true, true, true, false}},
      {"one page: no moving", false, {"A"}, 0, 1, {"A"}, 0, {true, false, false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TKwPageControl* pc = Make(c.Pages);
    pc->SetActivePage(pc->Pages(c.Active));
    TKwTabSheet* any = pc->Pages(0);
    auto e = GetComponentEditor(c.OnSheet ? static_cast<TComponent*>(any) : pc);
    ASSERT_EQ(e->GetVerbCount(), 4);
    EXPECT_EQ(e->GetVerb(0), "Nouvelle page");
    EXPECT_EQ(e->GetVerb(1), "Page suivante");
    EXPECT_EQ(e->GetVerb(2), "Page précédente");
    EXPECT_EQ(e->GetVerb(3), "Supprimer la page");
    for (int v = 0; v < 4; ++v) EXPECT_EQ(e->VerbEnabled(v), c.Enabled[size_t(v)]) << "verb " << v;
    e->ExecuteVerb(c.Verb);
    EXPECT_EQ(Names(pc), c.After);
    EXPECT_EQ(pc->IndexOfPage(pc->ActivePage()), c.ActiveAfter);
    delete pc;
  }
}

TEST_F(KwDesignEditorsTest, NewPagesOwnedByTheFormAndASheetWithoutPageControl) {
  TKwPageControl* pc = Make({"KwTabSheet1"});
  auto e = GetComponentEditor(pc);
  e->ExecuteVerb(0);
  TKwTabSheet* made = pc->Pages(1);
  ASSERT_TRUE(made);
  EXPECT_EQ(made->Owner(), Form.get());
  EXPECT_EQ(made->Name(), "KwTabSheet2");
  EXPECT_EQ(made->Caption(), "KwTabSheet2");
  EXPECT_EQ(pc->ActivePage(), made);
  // The sheet's new page is unnamed.
  GetComponentEditor(made)->ExecuteVerb(0);
  ASSERT_EQ(pc->PageCount(), 3);
  EXPECT_EQ(pc->Pages(2)->Name(), "");
  EXPECT_EQ(pc->Pages(2)->Owner(), Form.get());
  // A sheet of no page control offers nothing, and its verbs do nothing.
  auto* alone = new TKwTabSheet(Form.get());
  auto s = GetComponentEditor(alone);
  EXPECT_EQ(s->GetVerbCount(), 0);
  EXPECT_EQ(s->GetVerb(0), "");
  EXPECT_FALSE(s->VerbEnabled(0));
  s->ExecuteVerb(0);
  EXPECT_EQ(alone->PageControl(), nullptr);
  s->Copy();
  s->Edit();
  delete alone;
}

}  // namespace
