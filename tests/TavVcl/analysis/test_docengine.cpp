// The document engine: templates cut into pieces and filled from tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../session/SessionServer.h"
#include "DocTables.h"
#include "OfficeRender.h"
#include "TestDb.h"
#include "TextShape.h"
#include "TavVcl/analysis/KwDocEngine.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwQuery.h"

namespace {

constexpr const char* kBold = "<w:rPr><w:b/></w:rPr>";

// A template of one paragraph per line; each line a list of (props, text).
std::string WriteTemplate(const std::string& path, std::vector<std::vector<TDocRun>> lines) {
  TWordDocument doc;
  doc.Paragraphs.clear();
  for (auto& runs : lines) {
    TDocParagraph p;
    p.Runs = std::move(runs);
    doc.Paragraphs.push_back(std::move(p));
  }
  doc.SaveAs(path);
  return path;
}

class DocEngineTest : public ::testing::Test {
protected:
  void SetUp() override {
    MsgDisableUI();
    Word = std::make_unique<TKwWord>(nullptr);
    Word->Open(false);
    Word->AddTable(std::make_unique<doctest::TFakeTable>(std::initializer_list<std::pair<const std::string, std::string>>{
                       {"NOM", "Durand"}, {"PRENOM", "Anne"}}),
                   "CLIENT");
  }
  void TearDown() override { MsgEnableUI(); }
  // The text of a written document.
  static std::string TextOf(const std::string& path) {
    auto doc = TWordDocument::Open(path);
    return doc->Text(0, doc->Length());
  }
  tavtest::TempDir Dir;
  std::unique_ptr<TKwWord> Word;
};

TEST_F(DocEngineTest, TemplatesAreCutAtBrackets) {
  struct Case {
    const char* Text;
    std::vector<std::tuple<int, int, bool>> Pieces;
  } cases[] = {
      {"Bonjour [A],", {{0, 8, false}, {9, 10, true}, {11, 12, false}}},
      {"[A][B]", {{0, 0, false}, {1, 2, true}, {3, 3, false}, {4, 5, true}, {6, 6, false}}},
      {"sans [fin", {{0, 9, false}}},
      {"rien", {{0, 4, false}}},
      {"a ] b [C]", {{0, 6, false}, {7, 8, true}, {9, 9, false}}},
  };
  for (const auto& c : cases) {
    TWordDocument doc;
    doc.AppendText(c.Text);
    TFields pieces;
    KwCutTemplate(doc, pieces);
    std::vector<std::tuple<int, int, bool>> got;
    for (int i = 0; i < pieces.Count(); ++i)
      got.emplace_back(pieces.Items(i)->Start, pieces.Items(i)->End, pieces.Items(i)->Expression);
    EXPECT_EQ(got, c.Pieces) << c.Text;
  }
}

TEST_F(DocEngineTest, ConvertKeepsTheTemplateFormattingAroundPlainValues) {
  std::string source = WriteTemplate(Dir.File("lettre.docx"), {{{kBold, U"Bonjour "}, {"", U"[CLIENT.NOM],"}},
                                                                {{"", U"Cher [PRENOM] [ sans fin"}}});
  std::string target = Dir.File("sortie.docx");
  std::ofstream(target) << "ancien contenu";
  Word->Convert(source, target);
  auto out = TWordDocument::Open(target);
  EXPECT_EQ(out->Text(0, out->Length()), "Bonjour Durand,\rCher Anne [ sans fin\r");
  const auto& runs = out->Paragraphs[0].Runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].Props, kBold);
  EXPECT_EQ(runs[0].Text, U"Bonjour ");
  EXPECT_EQ(runs[1].Props, "");
  EXPECT_EQ(runs[1].Text, U"Durand,");
  // The output stays open and listed; the template copy is closed.
  ASSERT_EQ(Word->Documents.size(), 1u);
  EXPECT_EQ(Word->Documents[0]->Document->FileName, target);
  // A template without brackets is copied whole.
  std::string plain = WriteTemplate(Dir.File("plain.docx"), {{{kBold, U"Texte seul"}}});
  Word->Convert(plain, Dir.File("plain-out.docx"));
  EXPECT_EQ(TextOf(Dir.File("plain-out.docx")), "Texte seul\r");
}

// A word processor that cannot open the template a second time.
class TSecondOpeningFails : public TKwWord {
public:
  using TKwWord::TKwWord;
  int OpenDocument(const std::string& FileName) override {
    return TKwWord::OpenDocument(++Openings == 2 ? FileName + ".disparu" : FileName);
  }
  int Openings = 0;
};

TEST_F(DocEngineTest, AFailingExpressionIsReportedAndTheCallerGoesOn) {
  std::string source = WriteTemplate(Dir.File("t.docx"), {{{"", U"Nom : [CLIENT.NOM] puis [INCONNU] et la suite"}}});
  std::string target = Dir.File("t-out.docx");
  EXPECT_NO_THROW(Word->Convert(source, target));
  EXPECT_EQ(MsgLastMessage(), "Identificateur inconnu : \"INCONNU\"");
  EXPECT_EQ(TextOf(target), "Nom : Durand puis \r");
  // The output stays open, the template copy is closed.
  ASSERT_EQ(Word->Documents.size(), 1u);
  EXPECT_EQ(Word->Documents[0]->Document->FileName, target);
  // So does an error of the last piece.
  source = WriteTemplate(Dir.File("u.docx"), {{{"", U"[CLIENT.NOM] [CLIENT.NOM * (2]"}}});
  EXPECT_NO_THROW(Word->Convert(source, Dir.File("u-out.docx")));
  EXPECT_EQ(MsgLastMessage(), "\")\" attendu mais \"\" trouvé");
  EXPECT_EQ(TextOf(Dir.File("u-out.docx")), "Durand \r");
}

TEST_F(DocEngineTest, TemplatesThatCannotBeOpened) {
  // Not at the first opening: nothing is written.
  EXPECT_THROW(Word->Convert(Dir.File("absent.docx"), Dir.File("x.docx")), EAbort);
  EXPECT_EQ(MsgLastMessage(), "Impossible d'ouvrir le document " + Dir.File("absent.docx") + " !");
  EXPECT_FALSE(std::filesystem::exists(Dir.File("x.docx")));
  // At the second: the output exists, empty.
  std::string source = WriteTemplate(Dir.File("v.docx"), {{{"", U"Bonjour [CLIENT.NOM]"}}});
  std::string target = Dir.File("v-out.docx");
  TSecondOpeningFails word(nullptr);
  word.Open(false);
  EXPECT_THROW(word.Convert(source, target), EAbort);
  EXPECT_EQ(word.Openings, 2);
  EXPECT_EQ(MsgLastMessage(), "Impossible d'ouvrir le document " + source + ".disparu !");
  ASSERT_TRUE(std::filesystem::exists(target));
  EXPECT_EQ(TextOf(target), "\r");
  EXPECT_TRUE(word.Documents.empty());
}

TEST_F(DocEngineTest, TheWordProcessorGoneCloseDoesNothing) {
  EXPECT_TRUE(Word->CheckWord());
  TKwWord other(nullptr);
  other.Open(false);
  EXPECT_EQ(other.Application, Word->Application);
  EXPECT_FALSE(other.Created);
  other.Close();  // as if the user had closed it
  EXPECT_FALSE(Word->CheckWord());
  EXPECT_EQ(Word->Application, nullptr);
  Word->Close();
  EXPECT_FALSE(Word->GetVisible());
  Word->Open(false);
  EXPECT_TRUE(Word->Created);
  EXPECT_DOUBLE_EQ(Word->Version, 16.0);
}

// The document as an office suite reads it.
TEST_F(DocEngineTest, AnOfficeSuiteReadsTheFilledDocument) {
  if (!officetest::OfficePresent()) GTEST_SKIP() << "LibreOffice or poppler-utils not installed";
  std::string source = WriteTemplate(Dir.File("lettre.docx"), {{{kBold, U"Bonjour "}, {"", U"[CLIENT.NOM],"}},
                                                                {{"<w:rPr><w:i/></w:rPr>", U"Votre commande est prête."}},
                                                                {{"", U"Client actif : [VRAI], édité le [DATE] à [HEURE]."}}});
  std::string target = Dir.File("lettre-durand.docx");
  Word->Convert(source, target);
  std::string pdf = officetest::ToPdf(target, Dir.Path());
  ASSERT_FALSE(pdf.empty());
  std::string text = officetest::PdfText(pdf);
  EXPECT_NE(text.find("Bonjour Durand,"), std::string::npos) << text;
  EXPECT_NE(text.find("Votre commande est prête."), std::string::npos) << text;
  // The time alone after the date; the Boolean in words.
  const size_t at = text.find("Client actif : Vrai, édité le ");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_TRUE(tavtest::MatchesShape(text.substr(at + std::string("Client actif : Vrai, édité le ").size(), 24),
                                    "##/##/#### à ##:##:##.*"))
      << text;
  if (const char* shots = std::getenv("TAV_SCREENSHOTS"))
    officetest::PdfPicture(pdf, std::string(shots) + "/document-libreoffice.png");
}

// Fields of a session table on the application server.
class DocEngineOnServer : public sesstest::SessionServerTest {};

TEST_F(DocEngineOnServer, FieldsComeFromTheCurrentRecordOfASessionTable) {
  Exec("CREATE TABLE TBLclient (CLI_ID INT AUTO_INCREMENT PRIMARY KEY, CLI_NOM CHAR(20), CLI_QTE INT)");
  Exec("INSERT INTO TBLclient (CLI_NOM, CLI_QTE) VALUES ('Durand', 21), ('Martin', 5)");
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT CLI_ID, CLI_NOM, CLI_QTE FROM TBLclient ORDER BY CLI_ID"), 0);
  q.Go(2);
  TKwDocTables tables;
  tables.Add("CLIENT", std::make_unique<TKwDocQueryTable>(&q));
  std::string out;
  KwDocEvaluate("CLIENT.CLI_NOM + \" : \" cli_qte.ASINTEGER * 2 CLIENT.CLI_ID.ASID", tables,
                [&](const std::string& s) { out += s; });
  EXPECT_EQ(out, "Martin : 102");
  try {
    KwDocEvaluate("CLIENT.CLI_AUTRE", tables, [](const std::string&) {});
    FAIL();
  } catch (const EKwDocExprError& e) {
    EXPECT_EQ(e.Code, 5);
  }
}

}  // namespace
