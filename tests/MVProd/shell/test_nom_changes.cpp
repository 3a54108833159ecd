// The dated technical changes on three nomenclatures that use one
// component: which change applies, what it removes and adds, new indexes,
// code ranges, refused self-inclusions, and a run that fails half-way and
// runs again; the sub-nomenclature search on nomenclatures that contain each
// other.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvNomChanges.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::string ChangeDay(int Offset) { return FormatDateTime("yyyymmdd", Date() + Offset); }

class NomChanges : public mvtest::ProjectSessionBoxesTest {
public:
  using mvtest::ProjectSessionBoxesTest::Exec;
  void SetUp() override {
    mvtest::ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE) VALUES (1, 'U')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_UNI_IDM) VALUES (1, 'P1', 1), (2, 'P2', 1), (3, 'P3', 1), "
         "(10, 'OLD', 1), (11, 'NEW1', 1), (12, 'NEW2', 1)");
    Base();
  }
  // The nomenclatures afresh, identifiers from 1 again.
  void Base() {
    for (const char* t : {"TBLtetgroup", "TBLliggroup", "TBLtetnomenc", "TBLlignomenc"})
      Exec(std::string("TRUNCATE TABLE ") + t);
    Exec("INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_INDICE) VALUES (1, 1, 1), (2, 2, 1), (3, 3, 1), (4, 12, 1)");
    // OLD in the three nomenclatures; the first also holds NEW2 with its own
    // nomenclature 4.
    Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_ART_ID, NOL_QTCOM, NOL_QTFIXE, NOL_INDEX, NOL_NOT_IDINDI) "
         "VALUES (1, 1, 10, 3, 1, 1, 0), (2, 2, 10, 3, 0, 1, 0), (3, 3, 10, 3, 0, 1, 0), (4, 1, 12, 1, 0, 2, 4)");
  }
  // A change: header Id of Prefix on line or article, dated Day.
  void Change(int Id, const char* Prefix, int Link, int Article, const std::string& Date, bool NewIndex = false,
              int From = 0) {
    Exec("INSERT INTO TBLtetgroup (GPT_ID, GPT_PREFID, GPT_LIENID, GPT_ART_ID, GPT_DATE, GPT_NEWIND, GPT_ART_IDDEB) "
         "VALUES (" +
         std::to_string(Id) + ", '" + Prefix + "', " + std::to_string(Link) + ", " + std::to_string(Article) + ", '" +
         Date + "', '" + (NewIndex ? "X" : "") + "', " + std::to_string(From) + ")");
  }
  // A group line: Sense -1 removes Article, else adds it with Qty (Coef:
  // times the changed line's quantity) and sub-nomenclature Sub.
  void Group(int Header, int Sense, int Article, double Qty = 0, bool Coef = false, int Sub = 0) {
    Exec("INSERT INTO TBLliggroup (GPL_GPT_ID, GPL_SENS, GPL_LIENID, GPL_QTCOM, GPL_NOT_IDINDI, GPL_CHGCOM) VALUES (" +
         std::to_string(Header) + ", " + std::to_string(Sense) + ", " + std::to_string(Article) + ", " +
         std::to_string(Qty) + ", " + std::to_string(Sub) + ", " + (Coef ? "2" : "1") + ")");
  }
  // Sql on the project's database, outside the session (a trigger's body
  // holds several statements).
  void Direct(const std::string& Sql) {
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    MySqlExec(server.Api(), conn, "USE " + SqlIdent(Project).Str());
    MySqlExec(server.Api(), conn, Sql);
    server.Api().close(conn);
  }
  // "nomenclature:article:quantity:deleted" per line, by nomenclature.
  std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (const auto& r : Sel("SELECT NOL_NOT_ID, NOL_ART_ID, NOL_QTCOM, NOL_DELETED FROM TBLlignomenc ORDER BY "
                             "NOL_NOT_ID, NOL_ID"))
      lines.push_back(r[0] + ":" + r[1] + ":" + r[2] + ":" + r[3]);
    return lines;
  }
  std::string Left(const std::string& Sql) {
    std::string text;
    for (const auto& r : Sel(Sql)) text += (text.empty() ? "" : ",") + r[0];
    return text;
  }
};

using TLines = std::vector<std::string>;
const TLines kBaseLines = {"1:10:3:", "1:12:1:", "2:10:3:", "3:10:3:"};

TEST_F(NomChanges, TheDueChangesAsATable) {
  struct TChangeCase {
    const char* Name;
    std::function<void(NomChanges&)> Set;
    TLines Lines;
    const char* GroupsLeft;
    const char* Headers;  // "id:article:index" of the nomenclatures
  } cases[] = {
      {"the newest article change only, both deleted",
       [](NomChanges& t) {
         t.Change(1, "ARTMDT", 0, 10, ChangeDay(-1));
         t.Group(1, -1, 10);
         t.Group(1, 1, 11, 2);  // Qte: the quantity itself
         t.Change(2, "ARTMDT", 0, 10, ChangeDay(-2));
         t.Group(2, 1, 12, 9);
       },
       {"1:10:3:X", "1:12:1:", "1:11:2:", "2:10:3:X", "2:11:2:", "3:10:3:X", "3:11:2:"},
       "",
       "1:1:1,2:2:1,3:3:1,4:12:1"},
      {"the line change first, left out of the article change of its date",
       [](NomChanges& t) {
         t.Change(1, "ARTMDT", 0, 10, ChangeDay(0));
         t.Group(1, -1, 10);
         t.Group(1, 1, 11, 2, true);  // Coef 2 on 3
         t.Change(2, "NOLMDT", 1, 10, ChangeDay(0));
         t.Group(2, -1, 10);
         t.Group(2, 1, 12, 5);
       },
       {"1:10:3:X", "1:12:1:", "1:12:5:", "2:10:3:X", "2:11:6:", "3:10:3:X", "3:11:6:"},
       "",
       "1:1:1,2:2:1,3:3:1,4:12:1"},
      {"a change dated tomorrow is left",
       [](NomChanges& t) {
         t.Change(1, "ARTMDT", 0, 10, ChangeDay(1));
         t.Group(1, -1, 10);
       },
       kBaseLines,
       "1",
       "1:1:1,2:2:1,3:3:1,4:12:1"},
      {"no component whose nomenclature is the changed one or below it",
       [](NomChanges& t) {
         t.Change(1, "NOLMDT", 1, 10, ChangeDay(0));
         t.Group(1, 1, 1, 1, false, 1);
         t.Group(1, 1, 12, 1, false, 4);
         t.Group(1, 1, 11, 1);
       },
       {"1:10:3:", "1:12:1:", "1:11:1:", "2:10:3:", "3:10:3:"},
       "",
       "1:1:1,2:2:1,3:3:1,4:12:1"},
      // From code P2 on: P1's nomenclature is left. One new index per
      // nomenclature, holding both lines of OLD in the second one.
      {"a new index from a lower code on, the old index kept",
       [](NomChanges& t) {
         t.Exec("INSERT INTO TBLlignomenc (NOL_ID, NOL_NOT_ID, NOL_ART_ID, NOL_QTCOM, NOL_INDEX) VALUES (5, 2, 10, 4, 2)");
         t.Change(1, "ARTMDT", 0, 10, ChangeDay(0), true, 2);
         t.Group(1, -1, 10);
         t.Group(1, 1, 11, 2, true);
       },
       {"1:10:3:", "1:12:1:", "2:10:3:", "2:10:4:", "3:10:3:", "5:10:3:X", "5:10:4:X", "5:11:6:", "5:11:8:",
        "6:10:3:X", "6:11:6:"},
       "",
       "1:1:1,2:2:1,3:3:1,4:12:1,5:2:2,6:3:2"},
  };
  for (const TChangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Base();
    c.Set(*this);
    ApplyDueTechChanges();
    EXPECT_EQ(Lines(), c.Lines);
    EXPECT_EQ(Left("SELECT GPT_ID FROM TBLtetgroup ORDER BY GPT_ID"), c.GroupsLeft);
    if (*c.GroupsLeft == 0) {
      EXPECT_EQ(Left("SELECT GPL_ID FROM TBLliggroup"), "");
    }
    std::string headers;
    for (const auto& r : Sel("SELECT NOT_ID, NOT_ART_ID, NOT_INDICE FROM TBLtetnomenc ORDER BY NOT_ID"))
      headers += (headers.empty() ? "" : ",") + r[0] + ":" + r[1] + ":" + r[2];
    EXPECT_EQ(headers, c.Headers);
  }
}

TEST_F(NomChanges, AChangeThatFailsHalfWayIsAppliedOnceByTheNextRun) {
  // The third nomenclature refuses the new line while the unit PANNE exists.
  Direct("CREATE TRIGGER nol_refused BEFORE INSERT ON TBLlignomenc FOR EACH ROW BEGIN IF NEW.NOL_NOT_ID=3 AND "
       "(SELECT COUNT(*) FROM TBLunite WHERE UNI_CODE='PANNE')>0 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='panne'; "
       "END IF; END");
  Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE) VALUES (2, 'PANNE')");
  Change(1, "ARTMDT", 0, 10, ChangeDay(0));
  Group(1, -1, 10);
  Group(1, 1, 11, 2);
  EXPECT_ANY_THROW(ApplyDueTechChanges());
  EXPECT_EQ(Lines(), kBaseLines);  // nothing of the change stays
  EXPECT_EQ(Left("SELECT GPT_ID FROM TBLtetgroup"), "1");

  Exec("DELETE FROM TBLunite WHERE UNI_ID=2");
  ApplyDueTechChanges();
  EXPECT_EQ(Lines(), (TLines{"1:10:3:X", "1:12:1:", "1:11:2:", "2:10:3:X", "2:11:2:", "3:10:3:X", "3:11:2:"}));
  EXPECT_EQ(Left("SELECT GPT_ID FROM TBLtetgroup"), "");
}

TEST_F(NomChanges, NewIndexAndSubNomenclatureSearch) {
  int32_t nomenclature = 1, line = 4;
  NewNomenclatureIndex(nomenclature, line);
  EXPECT_EQ(nomenclature, 5);
  EXPECT_EQ(Sel("SELECT NOL_ART_ID, NOL_NOT_IDINDI FROM TBLlignomenc WHERE NOL_ID=" + std::to_string(line)),
            (tavtest::Rows{{"12", "4"}}));
  EXPECT_EQ(Sel("SELECT NOT_ART_ID, NOT_INDICE FROM TBLtetnomenc WHERE NOT_ID=5"), (tavtest::Rows{{"1", "2"}}));
  EXPECT_EQ(Sel("SELECT COUNT(*) FROM TBLlignomenc WHERE NOL_NOT_ID=1"), (tavtest::Rows{{"2"}}));

  // 4 now holds 2, which holds 4 again.
  Exec("UPDATE TBLlignomenc SET NOL_NOT_IDINDI=4 WHERE NOL_ID=2");
  Exec("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_ART_ID, NOL_NOT_IDINDI) VALUES (4, 2, 2)");
  struct {
    int N, S;
    bool Used;
  } cases[] = {{1, 1, true}, {1, 4, true}, {1, 2, true}, {1, 3, false}, {4, 3, false}, {2, 2, true}, {3, 1, false}};
  for (const auto& c : cases) EXPECT_EQ(SubNomenclatureAlreadyUsed(c.N, c.S), c.Used) << c.N << " " << c.S;
}

}  // namespace
