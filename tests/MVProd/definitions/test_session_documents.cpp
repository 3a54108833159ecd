// Document types, label formats, translations and label runs posted through
// the data session on the application server: a code that another row has
// refused by the key entry of a screen and by the database, the columns
// their options make required refused while empty, and a document's type
// read two links away.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ProjectSession.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace {

using DocumentSession = mvtest::ProjectSessionBoxesTest;

TEST_F(DocumentSession, ACodeAlreadyTakenIsRefusedOnPost) {
  struct Case {
    const char *Table, *Code;
    std::vector<std::pair<std::string, std::string>> Others;  // what a row needs besides its code
  } cases[] = {{"TBLdoctype", "DCY_CODE", {{"DCY_DESI", "Plans"}}},
               {"TBLfmtetq", "ETF_CODE", {{"ETF_REPORT", "RPTetq01"}, {"ETF_FORMULE", "#N/#T"}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Table);
    const TSqlText all = "SELECT * FROM " + SqlIdent(c.Table);
    auto values = c.Others;
    values.emplace_back(c.Code, "PLAN");
    ASSERT_GT(Insert(all, values), 0u);
    Boxes.clear();

    // Typed as the key of a new row on a screen: the key entry refuses it.
    std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
    auto* edit = new TEdit(form.get());
    edit->SetParent(form.get());
    TKwTable t(nullptr);
    t.SocSitRules = true;
    ASSERT_EQ(t.OpenQuery(all), 0);
    ASSERT_TRUE(t.Field(c.Code)->KeyPart);
    TKwDataLink link;
    link.Control = edit;
    link.DataField = c.Code;
    link.SetDataSource(&t);
    ASSERT_TRUE(t.Insert());
    ASSERT_TRUE(t.KeyProcessor->KeyEntry);
    t.Field(c.Code)->SetAsString("PLAN");
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(Boxes, std::vector<std::string>{std::string("La clé \"") + c.Table + "~PLAN\" existe déjà !"});
    EXPECT_TRUE(t.KeyProcessor->KeyEntry);
    t.Cancel();
    link.SetDataSource(nullptr);

    // Posted by code: the database refuses the row and nothing is written.
    Boxes.clear();
    TKwCustomQuery q(nullptr);
    q.SocSitRules = true;
    ASSERT_EQ(q.OpenQuery(all), 0);
    q.Insert();
    for (const auto& [name, value] : values) q.Field(name)->SetAsString(value);
    q.Post();
    EXPECT_NE(q.State, dsBrowse);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.front().rfind("Enregistrement impossible", 0), 0u) << Boxes.front();
    q.Cancel();
    EXPECT_EQ(One("SELECT COUNT(*) FROM " + SqlIdent(c.Table)), "1");
  }
}

TEST_F(DocumentSession, RequiredColumnsAreRefusedWhileEmpty) {
  const uint64_t language = Insert("SELECT * FROM TBLtranslng", {{"TRL_CODE", "EN"}, {"TRL_DESI", "Anglais"}});
  const uint64_t format = Insert("SELECT * FROM TBLfmtetq", {{"ETF_CODE", "COLIS"}, {"ETF_REPORT", "RPTetq01"},
                                                              {"ETF_FORMULE", "#N/#T"}});
  struct Case {
    const char *Table, *Missing, *Message;
    std::vector<std::pair<std::string, std::string>> Given;
  } cases[] = {
      // "OBLIG=X;" still asks for a language.
      {"TBLtransdat", "TRD_TRL_ID", "Le champ «Langue» est obligatoire",
       {{"TRD_FIELD", "ART_DESI1"}, {"TRD_DESI", "Screw"}}},
      {"TBLtetetq", "ETT_NBCOLIS", "Le champ «Nb colis» est obligatoire",
       {{"ETT_ETF_ID", std::to_string(format)}, {"ETT_COLISF", "N° #N"}}},
      {"TBLtetetq", "ETT_ETF_ID", "Le champ «Format» est obligatoire",
       {{"ETT_NBCOLIS", "3"}, {"ETT_COLISF", "N° #N"}}},
      {"TBLtetetq", "ETT_COLISF", "Le champ «Formule» est obligatoire",
       {{"ETT_NBCOLIS", "3"}, {"ETT_ETF_ID", std::to_string(format)}}},
  };
  const std::string value[] = {std::to_string(language), "3", std::to_string(format), "N° #N"};
  for (size_t k = 0; k < std::size(cases); ++k) {
    const Case& c = cases[k];
    SCOPED_TRACE(c.Missing);
    const TSqlText count = "SELECT COUNT(*) FROM " + SqlIdent(c.Table);
    const std::string before = One(count);
    TKwTable t(nullptr);
    t.SocSitRules = true;
    t.VisualMode = true;
    ASSERT_EQ(t.OpenQuery("SELECT * FROM " + SqlIdent(c.Table)), 0);
    // The column left empty is bound as a screen binds it; the others are written by code.
    TKwDataLink link;
    link.DataField = c.Missing;
    link.SetDataSource(&t);
    ASSERT_TRUE(t.Insert());
    for (const auto& [name, v] : c.Given) t.Field(name)->SetAsString(v);
    Boxes.clear();
    EXPECT_THROW(t.Post(), EAbort);
    EXPECT_EQ(Boxes, std::vector<std::string>{c.Message});
    EXPECT_EQ(One(count), before);
    // Given, the row is posted.
    t.Field(c.Missing)->SetAsString(value[k]);
    t.Post();
    EXPECT_EQ(t.State, dsBrowse);
    EXPECT_EQ(One(count), std::to_string(std::stoi(before) + 1));
    link.SetDataSource(nullptr);
  }
  EXPECT_EQ(One("SELECT CONCAT(TRD_TRL_ID, ':', TRD_DESI) FROM TBLtransdat"), std::to_string(language) + ":Screw");
}

TEST_F(DocumentSession, ADocumentLinkReadsItsTypeTwoLinksAway) {
  Exec("INSERT INTO TBLdoctype (DCY_CODE) VALUES ('PLAN'), ('NOTICE')");
  Exec("INSERT INTO TBLdocument (DOC_DCY_ID, DOC_NOM) VALUES (2, 'Notice tour.pdf'), (7, 'Orphelin.pdf')");
  Exec("INSERT INTO TBLdoclien (DCL_DOC_ID, DCL_LIENID, DCL_PREFID) VALUES (1, 12, 'ART'), (2, 12, 'ART'), "
       "(5, 3, 'TIE')");
  auto* table = dynamic_cast<TKwTblObject*>(Dico.ItemByName("TBLdoclien", dcTable));
  ASSERT_NE(table, nullptr);
  TStringList fields;
  for (const char* f : {"ID", "DOC_NOM", "DCY_CODE"}) fields.Add(f);
  std::string columns, from;
  table->BuildSqlSelect(&fields, columns, from);
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(TSqlText::Trusted("SELECT " + columns + " FROM " + from + " ORDER BY DCL_ID")), 0);
  std::vector<std::string> rows;
  for (; !q.Eof; q.MoveBy(1))
    rows.push_back(q.Field("DCL_DOC_NOM")->GetAsString() + "|" + q.Field("DCL_DCY_CODE")->GetAsString());
  // A document whose type is gone, a link whose document is gone: listed, their copies empty.
  EXPECT_EQ(rows, (std::vector<std::string>{"Notice tour.pdf|NOTICE", "Orphelin.pdf|", "|"}));
}

}  // namespace
