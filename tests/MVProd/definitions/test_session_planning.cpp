// Every table of the dictionary through the data session: a new row posted
// with what its options require and read back with its user stamp, and
// the load items of a simulation read with their copies through the links.
#include <gtest/gtest.h>

#include <string>

#include "ProjectSession.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"

namespace {

using PlanningSession = mvtest::ProjectSessionTest;

TEST_F(PlanningSession, EveryTableAcceptsAPostedRow) {
  int tables = 0;
  for (int i = 0; i < Dico.GetCount(); ++i) {
    auto* t = dynamic_cast<TKwTblObject*>(Dico.Get(i));
    if (!t) continue;
    SCOPED_TRACE(t->Name());
    ++tables;
    TKwCustomQuery q(nullptr);
    q.SocSitRules = true;
    ASSERT_EQ(q.OpenQuery("SELECT * FROM " + SqlIdent(t->Name())), 0);
    ASSERT_TRUE(q.Insert());
    for (int f = 0; f < q.Fields.Count(); ++f) {
      TKwField* field = q.Fields.GetIt(f);
      if (!field->Info || !field->Info->Required || !field->Info->LeftJoinStr.empty()) continue;
      const TKwFieldType type = field->Info->FieldType;
      field->SetAsString(type == ftChar ? "A" : type == ftDate ? "17/12/2026" : "1");
    }
    q.Post();
    EXPECT_EQ(q.State, dsBrowse);
    EXPECT_GT(q.LastPostID, 0u);
    const std::string stamp = t->GetString(2) + "USERSTAMP";
    if (q.Fields.IndexOfField(stamp) >= 0) {
      EXPECT_EQ(One("SELECT " + SqlIdent(stamp) + " FROM " + SqlIdent(t->Name())).substr(0, 5), "JDUPO");
    }
  }
  EXPECT_EQ(tables, mvtest::ProjectTableCount());
}

TEST_F(PlanningSession, LoadItemsReadTheirCopiesThroughTheLinks) {
  const uint64_t col =
      Insert("SELECT * FROM TBLcollaborat", {{"COL_CODE", "JD"}, {"COL_DESI", "Jean Dupont"}});
  const uint64_t pct = Insert("SELECT * FROM TBLplantete", {{"PCT_DECALAGE", "-1"}});
  Insert("SELECT * FROM TBLplancharge", {{"PCG_PCT_ID", std::to_string(pct)},
                                         {"PCG_COL_ID", std::to_string(col)},
                                         {"PCG_TYPRES", "PHA"},
                                         {"PCG_RANG", "1010010"},
                                         {"PCG_CODEPHASE", "345101"}});
  auto q = Open("TBLplancharge", {"PCG_ID", "PCG_COL_CODE", "PCG_COL_DESI", "PCG_CODEPHASE"}, "PCG_ID");
  ASSERT_EQ(q->RecCount, 1);
  EXPECT_EQ(Text(*q, "PCG_COL_CODE"), "JD");
  EXPECT_EQ(Text(*q, "PCG_COL_DESI"), "Jean Dupont");
  EXPECT_EQ(Text(*q, "PCG_CODEPHASE"), "345101");
  EXPECT_EQ(One("SELECT PCT_DECALAGE FROM TBLplantete"), "-1");
}

}  // namespace
