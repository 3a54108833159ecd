#include <gtest/gtest.h>

#include <memory>

#include "FieldTestQuery.h"
#include "QueryPeer.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwMemoryDataSet.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwMemTable.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Exceptions.h"

namespace {

std::unique_ptr<TKwMemTable> Table() {
  auto t = std::make_unique<TKwMemTable>("T", nullptr);
  t->CreateField("ID", ftAutoInc, 0);
  t->CreateField("CODE", ftChar, 10);
  return t;
}

void ExpectMessage(const std::function<void()>& F, const std::string& Message) {
  try {
    F();
    ADD_FAILURE() << "no exception, expected " << Message;
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), Message);
  }
}

TEST(MemTable, WriteOnEmptyTableInsertsAndAutoIncNumbers) {
  auto t = std::make_unique<TKwMemTable>("T", nullptr);
  t->CreateField("A", ftAutoInc, 0);
  t->CreateField("B", ftAutoInc, 0);
  t->CreateField("CODE", ftChar, 10);
  t->Field("code")->SetAsString("x");  // browse on an empty table: a first record
  EXPECT_EQ(t->State, dsInsert);
  EXPECT_EQ(t->RecCount, 1);
  t->Post();
  EXPECT_EQ(t->Field("A")->GetAsInteger(), 1);
  EXPECT_EQ(t->Field("B")->GetAsInteger(), 1);  // one number per post
  EXPECT_EQ(t->MaxID, 1);

  t->Insert();
  t->Field("A")->SetAsInteger(10);  // above MaxID: raises it
  t->Post();
  EXPECT_EQ(t->Field("B")->GetAsInteger(), 11);
  t->Insert();
  t->Post();
  EXPECT_EQ(t->Field("A")->GetAsInteger(), 12);

  t->GoTop();
  t->Field("CODE")->SetAsString("y");  // browse with records: edit
  EXPECT_EQ(t->State, dsEdit);
  t->Cancel();
  EXPECT_EQ(t->Field("CODE")->GetAsString(), "x");
}

TEST(MemTable, Cursor) {
  auto t = Table();
  for (const char* code : {"a", "b", "c"}) {
    t->Insert();
    t->Field("CODE")->SetAsString(code);
    t->Post();
  }
  t->GoBottom();
  EXPECT_EQ(t->Recno, 2);
  EXPECT_TRUE(t->Eof);
  EXPECT_FALSE(t->Bof);
  t->Skip(1);
  EXPECT_EQ(t->Recno, 2);
  EXPECT_TRUE(t->Eof);
  t->GoTop();
  t->Skip(-1);
  EXPECT_EQ(t->Recno, 0);
  EXPECT_TRUE(t->Bof);
  EXPECT_FALSE(t->Eof);
  t->Skip(1);
  EXPECT_FALSE(t->Bof || t->Eof);

  // Cancel after Insert: record dropped, position and state back.
  t->Insert();
  EXPECT_EQ(t->Recno, 3);
  t->Insert();  // ignored while inserting
  t->Delete();  // ignored too
  EXPECT_EQ(t->RecCount, 4);
  t->Cancel();
  EXPECT_EQ(t->RecCount, 3);
  EXPECT_EQ(t->Recno, 1);
  EXPECT_EQ(t->State, dsBrowse);

  t->Delete();
  EXPECT_EQ(t->Field("CODE")->GetAsString(), "c");
  t->Delete();
  EXPECT_EQ(t->Field("CODE")->GetAsString(), "a");  // the new last one
  t->Delete();
  EXPECT_EQ(t->RecCount, 0);
  EXPECT_EQ(t->GetRecno(), 0);
  EXPECT_TRUE(t->Eof && t->Bof);
  t->Delete();  // nothing left: no effect
}

TEST(MemTable, ValuesByType) {
  auto t = std::make_unique<TKwMemTable>("T", nullptr);
  t->CreateField("D", ftDouble, 0);
  t->CreateField("DT", ftDate, 0);
  t->CreateField("TM", ftTime, 0);
  t->CreateField("B", ftBoolean, 0);
  t->CreateField("E", ftEnum, 0);
  t->CreateField("C", ftChar, 5);
  t->Insert();
  EXPECT_EQ(t->Text(), "0;;0;;0;;\r\n");  // a new record's initial values

  TKwMemField* d = t->Field("D");
  d->SetAsString("2.5");
  EXPECT_EQ(d->GetAsInteger(), 2);
  d->SetAsString("");
  EXPECT_EQ(d->GetAsVariant().AsDouble(), 0.0);
  ExpectMessage([&] { d->SetAsString("abc"); }, "Format Double incorrecte");
  ExpectMessage([&] { d->GetAsBoolean(); }, "Accés au champ interdit");
  ExpectMessage([&] { t->Field("C")->SetAsDate(1); }, "Accés au champ interdit");

  TKwMemField* date = t->Field("DT");
  date->SetAsString("20261218");
  EXPECT_EQ(date->GetAsString(), "20261218");
  date->SetAsVariant(Variant(date->GetAsDate() + 0.75));  // not truncated through the Variant
  EXPECT_DOUBLE_EQ(date->GetAsVariant().AsDouble() - date->GetAsDate(), 0.75);
  date->SetAsDate(date->GetAsDate() + 0.75);
  EXPECT_EQ(date->GetAsVariant().AsDouble(), date->GetAsDate());

  TKwMemField* time = t->Field("TM");
  time->SetAsTime(45000.25);
  EXPECT_DOUBLE_EQ(time->GetAsTime(), 0.25);

  TKwMemField* b = t->Field("B");
  b->SetAsString("x");
  EXPECT_FALSE(b->GetAsBoolean());  // only "X" is true
  b->SetAsInteger(5);
  EXPECT_EQ(b->GetAsString(), "X");
  EXPECT_EQ(b->GetAsInteger(), 1);

  TKwMemField* e = t->Field("E");
  e->SetAsInt64(int64_t{1} << 40);
  EXPECT_EQ(e->GetAsInt64(), int64_t{1} << 40);
  EXPECT_EQ(e->GetAsInteger(), 0);  // low 32 bits
  e->SetAsString("nope");
  EXPECT_EQ(e->GetAsInt64(), 0);

  TKwMemField* c = t->Field("C");
  c->SetAsInteger(-7);
  EXPECT_EQ(c->GetAsString(), "-7");
  EXPECT_EQ(c->GetAsInteger(), -7);
  c->SetAsString("x1");
  EXPECT_EQ(c->GetAsInteger(), 0);

  for (TKwFieldType bad : {ftUnknown, ftDateTime, ftBlob})
    ExpectMessage([&] { t->CreateField("X", bad, 0); }, "Type de champ non supporté");
  EXPECT_EQ(t->Field("x"), nullptr);
}

TEST(MemTable, TextAndChildren) {
  auto t = std::make_unique<TKwMemTable>("T", nullptr);
  t->CreateField("N", ftInteger, 0);
  t->CreateField("S", ftChar, 5);
  EXPECT_EQ(t->Text(), "");
  for (int i = 1; i <= 3; ++i) {
    t->Insert();
    t->Field("N")->SetAsInteger(i);
    t->Field("S")->SetAsString(std::string(1, char('A' + i - 1)));
    t->Post();
    TKwMemTable* lines = t->CreateChild("Lignes" + std::to_string(i));
    lines->CreateField("L", ftChar, 5);
    lines->Insert();
    lines->Field("L")->SetAsString("l" + std::to_string(i));
    lines->Post();
  }
  t->Skip(-1);
  EXPECT_EQ(t->Text(), "1;A;\r\nl1;\r\n2;B;\r\nl2;\r\n3;C;\r\nl3;\r\n");
  EXPECT_EQ(t->Recno, 1);  // position kept
  EXPECT_EQ(t->GetChildCount(), 1);
  EXPECT_NE(t->Child("lignes2"), nullptr);
  EXPECT_EQ(t->Child("Lignes3"), nullptr);  // another record's child

  // Deleting the middle record frees its child; the last record keeps its own.
  t->Delete();
  EXPECT_EQ(t->Childs.Count(), 2);
  EXPECT_EQ(t->Field("N")->GetAsInteger(), 3);
  ASSERT_NE(t->Child("Lignes3"), nullptr);
  EXPECT_EQ(t->Text(), "1;A;\r\nl1;\r\n3;C;\r\nl3;\r\n");

  // A child attached while inserting goes when the insert is cancelled.
  t->Insert();
  t->CreateChild("Tmp");
  t->Cancel();
  EXPECT_EQ(t->Childs.Count(), 2);

  t->DeleteChild("Lignes3");
  EXPECT_EQ(t->GetChildCount(), 0);
  t->DeleteChild("none");

  t->Clear();
  EXPECT_EQ(t->Fields.Count(), 0);
  EXPECT_EQ(t->RecCount, 0);
  EXPECT_EQ(t->Childs.Count(), 0);
}

TEST(MemTable, ColumnsFromATable) {
  TKwTable source(nullptr);
  const std::pair<TKwFieldType, const char*> fields[] = {{ftAutoInc, "ART_ID"},  {ftChar, "ART_CODE"},
                                                        {ftBlob, "ART_MEMO"},  {ftDateTime, "ART_STAMP"},
                                                        {ftDate, "ART_DATE"},  {ftEnum, "ART_TYPE"}};
  for (auto [type, name] : fields) AddTestField(source, type, name)->Size = 12;
  auto t = Table();
  t->Insert();
  t->CreateFieldsFrom(&source);
  EXPECT_EQ(t->RecCount, 0);
  EXPECT_EQ(t->State, dsBrowse);
  ASSERT_EQ(t->Fields.Count(), 4);
  const std::pair<TKwFieldType, const char*> kept[] = {
      {ftAutoInc, "ART_ID"}, {ftChar, "ART_CODE"}, {ftDate, "ART_DATE"}, {ftEnum, "ART_TYPE"}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(t->Fields.GetIt(i)->FieldType, kept[i].first);
    EXPECT_EQ(t->Fields.GetIt(i)->Name, kept[i].second);
    EXPECT_EQ(t->Fields.GetIt(i)->Size, 12);
  }
}

class MemoryDataSet : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
  }
  void TearDown() override {
    StopIdleQuery();
    FDesignSession = nullptr;
  }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;
};

TEST_F(MemoryDataSet, CopiesEveryRowAndKeepsThePosition) {
  TQueryPeer peer(Fake);
  peer.Ids = {7, 8, 9};
  TKwTable t(nullptr);
  t.SqlText = "SELECT * FROM TBLarticle";
  t.SetActive(true);
  t.Go(2);
  TKwMemoryDataSet ds;
  ds.SetTable(&t);
  EXPECT_EQ(ds.Table, &t);
  EXPECT_EQ(t.CurrentRow, 2);
  EXPECT_FALSE(t.QuietSet);
  ASSERT_EQ(ds.FieldCount(), 3);
  EXPECT_EQ(ds.FieldByName("ART_ID")->DataType(), TFieldType::AutoInc);
  EXPECT_EQ(ds.FieldByName("ART_NUM")->DataType(), TFieldType::Integer);
  EXPECT_EQ(ds.FieldByName("ART_CODE")->DataType(), TFieldType::String);
  ASSERT_EQ(ds.RecordCount(), 3);
  std::vector<std::string> rows;
  for (ds.First(); !ds.Eof(); ds.Next())
    rows.push_back(ds.Fields(0)->AsString() + "," + ds.Fields(1)->AsString() + "," + ds.Fields(2)->AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"7,1,C1", "8,2,C2", "9,3,C3"}));

  // A second copy starts afresh.
  ds.SetTable(&t);
  EXPECT_EQ(ds.RecordCount(), 3);
}

}  // namespace
