#include <gtest/gtest.h>

#include "FieldTestQuery.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"

#include <cmath>
#include <vector>

#include "TestDb.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"

namespace {

// A query without a server: one row in buffer slot 1, and the notices it gets.
class TNoticeQuery : public TKwCustomQuery {
public:
  TNoticeQuery() : TKwCustomQuery(nullptr) {
    State = dsEdit;
    FirstRow = 1;
    CurrentRow = 1;
    RecCount = 1;
  }
  void DataEvent(TDataEvent Event, void* Info) override { Events.push_back({Event, Info}); }
  std::vector<std::pair<TDataEvent, void*>> Events;
};

class Fields : public ::testing::Test {
protected:
  static void SetUpTestSuite() { MsgDisableUI(); }
  static void TearDownTestSuite() { MsgEnableUI(); }
  template <class T>
  T* Add(TKwFieldType Type, const std::string& Name) {
    auto* t = dynamic_cast<T*>(AddTestField(Q, Type, Name));
    EXPECT_NE(t, nullptr);
    return t;
  }
  TNoticeQuery Q;
};

TEST_F(Fields, FactoryGivesTheClassOfEachColumnType) {
  EXPECT_NE(Add<TKwStringField>(ftUnknown, "A"), nullptr);
  EXPECT_NE(Add<TKwRangeField>(ftRange, "B"), nullptr);
  EXPECT_NE(Add<TKwAutoIncField>(ftAutoInc, "C"), nullptr);
  TKwBlobField* b = Add<TKwBlobField>(ftBlob, "D");
  EXPECT_EQ(b->FieldType, ftBlob);
  EXPECT_EQ(b->SlotCount(), Q.Capacity + 2);
  EXPECT_EQ(Q.Fields.Count(), 4);
  delete b;  // leaves the query's list
  EXPECT_EQ(Q.Fields.Count(), 3);
}

TEST_F(Fields, WriteProtocolMarksNotifiesAndSkipsEqualReadOnlyAndQuietWrites) {
  auto* f = Add<TKwStringField>(ftChar, "ART_CODE");
  f->SetAsString("ABC");
  EXPECT_TRUE(f->Modified);
  EXPECT_TRUE(f->Validated);  // written by code
  ASSERT_EQ(Q.Events.size(), 1u);
  EXPECT_EQ(Q.Events[0].first, deDataChange);
  EXPECT_EQ(Q.Events[0].second, f);

  f->Modified = false;
  f->SetAsString("ABC");  // equal: nothing
  EXPECT_FALSE(f->Modified);
  EXPECT_EQ(Q.Events.size(), 1u);

  f->ReadOnly = true;
  f->SetAsString("XYZ");
  f->Clear();
  EXPECT_EQ(f->GetAsString(), "ABC");
  f->ReadOnly = false;

  Q.QuietSet = true;
  f->SetAsString("QUIET");
  Q.QuietSet = false;
  EXPECT_EQ(f->GetAsString(), "QUIET");
  EXPECT_FALSE(f->Modified);
  EXPECT_EQ(Q.Events.size(), 1u);

  f->InternalWrite = true;
  f->SetAsString("INTERNE");
  EXPECT_TRUE(f->Modified);
  EXPECT_EQ(Q.Events.size(), 1u);
}

TEST_F(Fields, WriteOutsideAnEditIsRefusedWithTheFieldName) {
  auto* f = Add<TKwIntegerField>(ftInteger, "ART_QTE");
  Q.State = dsBrowse;
  try {
    f->SetAsInteger(5);
    FAIL() << "no refusal";
  } catch (const EBusinessErrorException& e) {
    EXPECT_STREQ(e.what(), "Modification du champ \"ART_QTE\" refusée");
  }
  EXPECT_EQ(f->GetAsInteger(), 0);
  EXPECT_FALSE(f->Modified);
  EXPECT_TRUE(f->GetAsString() == "0");
}

TEST_F(Fields, UnsupportedAccessorsRaiseTheAccessError) {
  auto* f = Add<TKwBooleanField>(ftBoolean, "ART_ACTIF");
  try {
    f->GetAsDate();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "Impossible d'accéder au champ 'ART_ACTIF' comme type Date");
  }
  EXPECT_THROW(f->GetAsID(), EDatabaseError);
  EXPECT_THROW(f->Enum(1), EDatabaseError);
}

TEST_F(Fields, BooleanReadsXOrEmpty) {
  auto* f = Add<TKwBooleanField>(ftBoolean, "ART_ACTIF");
  EXPECT_EQ(f->GetAsString(), "");
  f->SetAsString("X");
  EXPECT_TRUE(f->GetAsBoolean());
  EXPECT_EQ(f->GetListIndex(1), "X");
  f->SetAsString("x");
  EXPECT_FALSE(f->GetAsBoolean());
  EXPECT_TRUE(f->IsEmpty());
  f->SetOldValue("X");
  EXPECT_TRUE(f->OldValue.AsBoolean());
}

TEST_F(Fields, IntegerTextConversions) {
  auto* f = Add<TKwIntegerField>(ftInteger, "ART_QTE");
  struct Case {
    std::string Text;
    int32_t Stored;
  };
  for (const Case& c : std::vector<Case>{{"4294967297", 1}, {"-5", -5}, {"", 0}, {"2147483648", INT32_MIN}}) {
    SCOPED_TRACE(c.Text);
    f->SetAsString(c.Text);
    EXPECT_EQ(f->GetAsInteger(), c.Stored);
  }
  f->SetAsInteger(7);
  try {
    f->SetAsString("12a");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "'12a' n'est pas une valeur entière correcte pour le champ 'ART_QTE'");
  }
  EXPECT_EQ(f->GetAsInteger(), 7);
  f->SetAsDouble(2.5);
  EXPECT_EQ(f->GetAsInteger(), 2);
  f->SetAsDouble(3.5);
  EXPECT_EQ(f->GetAsInteger(), 4);
  f->SetAsInteger(-1);
  EXPECT_EQ(f->GetAsID(), UINT64_MAX);
  EXPECT_EQ(f->GetAsInt64(), -1);
  // A BIGINT beyond 32 bits stays whole.
  f->SetAsString("3000000000");
  EXPECT_EQ(f->GetAsInt64(), 3000000000LL);
  EXPECT_EQ(f->GetAsString(), "3000000000");
  f->SetAsInteger(1234);
  f->DisplayFormat = "#,##0";
  EXPECT_EQ(f->GetListIndex(1), FormatFloatEx("#,##0", 1234));
  f->SetAsInteger(0);
  EXPECT_TRUE(f->IsEmpty());
  EXPECT_FALSE(Add<TKwRangeField>(ftRange, "ART_RNG")->IsEmpty());
}

TEST_F(Fields, DoubleRoundsHalvesToEvenAndChecksTheRange) {
  auto* f = Add<TKwDoubleField>(ftDouble, "ART_PRIX");
  EXPECT_EQ(f->GetListIndex(1), FormatFloatEx("### ### ### ### ##0.00", 0));
  f->SetAsDouble(1e12);  // beyond the rounding at 9 decimals: kept
  EXPECT_EQ(f->GetAsDouble(), 1e12);
  f->Decimals = 0;
  f->SetAsDouble(2.5);
  EXPECT_EQ(f->GetAsDouble(), 2);
  f->SetAsDouble(3.5);
  EXPECT_EQ(f->GetAsDouble(), 4);
  f->Decimals = 2;
  f->MaxValue = 999.99;
  try {
    f->SetAsDouble(1000);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(),
                 "1000 n'est pas une valeur correcte pour le champ 'ART_PRIX'.\rL'étendue autorisée est de "
                 "-999.99 à +999.99");
  }
  EXPECT_EQ(f->GetAsDouble(), 4);
  f->SetAsString("12.5");
  EXPECT_EQ(f->GetListIndex(1), FormatFloatEx("### ### ### ### ##0.00", 12.5));
  EXPECT_EQ(f->GetAsString(), "12.5");
  EXPECT_THROW(f->SetAsString("douze"), EDatabaseError);
  EXPECT_EQ(f->GetAsDouble(), 12.5);
}

// A field with a caption is named by it in the refusal of a bad text; without
// one, by its column.
TEST_F(Fields, ABadTextIsRefusedNamingTheFieldsCaption) {
  struct {
    TKwFieldType Type;
    const char* Column;
    const char* Text;
    const char* Refusal;
  } cases[] = {
      {ftInteger, "ART_QTE", "12a", "'12a' n'est pas une valeur entière correcte pour le champ 'Quantité'"},
      {ftDouble, "ART_PRIX", "douze", "'douze' n'est pas une valeur flottante correcte pour le champ 'Quantité'"},
      {ftDate, "ART_DATE", "31/02/26", "'31/02/26' n'est pas une date correcte pour le champ 'Quantité'"},
  };
  for (const auto& c : cases) {
    TKwField* f = AddTestField(Q, c.Type, c.Column);
    f->Info->ControlLabel = "Quantité";
    try {
      f->SetAsString(c.Text);
      ADD_FAILURE() << c.Column;
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ(e.what(), c.Refusal);
    }
  }
  auto* d = Add<TKwDoubleField>(ftDouble, "ART_PU");
  d->Info->ControlLabel = "Prix";
  d->MaxValue = 9.99;
  try {
    d->SetAsDouble(10);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ(e.what(), "10 n'est pas une valeur correcte pour le champ 'Prix'.\rL'étendue autorisée est de -9.99 à +9.99");
  }
}

TEST_F(Fields, DoubleKeepsTheTextOfADecimalADoubleCannotHold) {
  auto* f = Add<TKwDoubleField>(ftDouble, "ART_PRIX");
  f->Decimals = 4;
  f->MaxValue = 1e20;
  struct {
    const char* Typed;
    const char* Read;
  } cases[] = {
      {"1234567890123456.7891", "1234567890123456.7891"},  // 20 digits: the text
      {"-9999999999999999.9999", "-9999999999999999.9999"},
      {"2.5000", "2.5"},                                   // a double holds it
      {"1.234567", "1.2346"},                              // more decimals than the field's: rounded
  };
  for (const auto& c : cases) {
    f->SetAsString(c.Typed);
    EXPECT_EQ(f->GetAsString(), c.Read) << c.Typed;
  }
  // A write of a double drops the text; the same value read from the server
  // (as text) keeps it.
  f->SetAsString("1234567890123456.7891");
  f->SetAsDouble(1.5);
  EXPECT_EQ(f->GetAsString(), "1.5");
  f->SetValue(1, Variant("1234567890123456.7891"));
  EXPECT_EQ(f->GetAsString(), "1234567890123456.7891");
  EXPECT_EQ(f->GetAsSql().Str(), "1234567890123456.7891");
  f->SetValue(1, Variant(2.5));
  EXPECT_EQ(f->GetAsString(), "2.5");
}

TEST_F(Fields, DateFieldsBlankMasksAndSameDayNotices) {
  auto* d = Add<TKwDateField>(ftDate, "CDE_DATE");
  EXPECT_EQ(d->GetAsString(), "");
  EXPECT_EQ(d->GetAsVariant().VarType(), varCurrency);
  Q.SetDesigning(true);
  EXPECT_EQ(d->GetAsString(), "      /  /  ");
  Q.SetDesigning(false);

  const TDateTime day = EncodeDate(2026, 3, 15);
  d->SetAsDateTime(day + 0.25);
  EXPECT_EQ(d->GetAsDateTime(), day);
  EXPECT_EQ(d->GetAsString(), FormatDateTime(LOC_DATE_FORMAT, day));
  d->Modified = false;
  Q.Events.clear();
  d->SetAsDateTime(day + 0.75);  // same day, another time
  EXPECT_FALSE(d->Modified);
  ASSERT_EQ(Q.Events.size(), 1u);
  EXPECT_EQ(Q.Events[0].first, deDataChange);
  EXPECT_THROW(d->SetAsString("31/02/2026"), EDatabaseError);
  EXPECT_EQ(d->GetAsDateTime(), day);

  auto* t = Add<TKwTimeField>(ftTime, "CDE_HEURE");
  t->SetAsDateTime(day + 0.5);
  EXPECT_DOUBLE_EQ(t->GetAsDateTime(), 0.5);

  auto* dt = Add<TKwDateTimeField>(ftDateTime, "CDE_STAMP");
  dt->DisplayFormat = "YYYY";  // ignored
  EXPECT_EQ(dt->GetAsString(), "  /  /     00:00:00:000");
  dt->SetAsString("15/03/2026 10:20:30:400");
  EXPECT_EQ(dt->GetAsString(), "15/03/2026 10:20:30:400");
  EXPECT_THROW(dt->SetAsString("99/99/2026 10:20:30:400"), EDatabaseError);
}

TEST_F(Fields, DateTimeToLocalMasksAndFormats) {
  const std::string saved = LOC_DATE_FORMAT;
  LOC_DATE_FORMAT = "DD/MM/YY";
  EXPECT_EQ(DateTimeToLocal(ftDate, "", 0), "  /  /  ");
  EXPECT_EQ(DateTimeToLocal(ftTime, "HH:NN:SS:ZZZ", 0), "00:00:00:000");
  EXPECT_EQ(DateTimeToLocal(ftDate, "", EncodeDate(2026, 3, 15)), "15/03/26");
  EXPECT_THROW(DateTimeToLocal(ftChar, "", 1), ETavrixException);
  LOC_DATE_FORMAT = saved;
}

class EnumFields : public Fields {
protected:
  void SetUp() override {
    E = Add<TKwEnumField>(ftEnum, "ART_GENRE");
    E->AddEnumItem("A\x02" "Achat", 0);
    E->AddEnumItem("F\x02" "Fabrication\x02" "usine", 1);
    E->AddEnumItem("S\x02" "Sous-traitance", 2);
    E->AddEnumItem("L\x02" "Lointain", 40);
  }
  TKwEnumField* E = nullptr;
};

TEST_F(EnumFields, SetsCodesAndCaptions) {
  E->SetAsInt64(Power2(0) + Power2(2));
  EXPECT_EQ(E->Enum(2), "Achat~Sous-traitance");
  EXPECT_EQ(E->Enum(3), "~");
  EXPECT_EQ(E->GetMonoValue(1), -1);
  EXPECT_EQ(E->GetAsCode(), "");
  EXPECT_EQ(E->GetListIndex(1), "5");
  EXPECT_TRUE(E->EnumSet(1));
  EXPECT_FALSE(E->EnumSet(2));
  EXPECT_FALSE(E->EnumSet(0));
  EXPECT_FALSE(E->EnumSet(65));

  E->SetAsCode("f");
  EXPECT_EQ(E->GetAsInt64(), 2);
  EXPECT_EQ(E->GetAsCode(), "F");
  E->ColumnFormat = "1";
  EXPECT_EQ(E->GetListIndex(1), "Fabrication");
  E->SetAsCode("?");  // no such code: unchanged
  EXPECT_EQ(E->GetAsInt64(), 2);
  EXPECT_EQ(E->EnumStr(3, 2), "Sous-traitance");
  EXPECT_EQ(E->EnumStr(9, 2), "");
  EXPECT_THROW(E->SetAsString("3x"), EDatabaseError);
  E->SetAsString("");
  EXPECT_TRUE(E->IsEmpty());
}

TEST_F(EnumFields, SeekByCaptionStartAndValueByWholeCaption) {
  EXPECT_EQ(E->EnumSeek("fab", 2), 2);
  EXPECT_EQ(E->EnumSeek("s", 2), 4);
  EXPECT_EQ(E->EnumSeek("lointain", 2), Power2(40));  // values past bit 31 are found
  EXPECT_EQ(E->EnumSeek("", 2), 0);
  EXPECT_EQ(E->EnumSeek("x", 2), 0);
  EXPECT_EQ(E->EnumVal("fab", 2), 0);
  EXPECT_EQ(E->EnumVal("fabrication", 2), 2);
  EXPECT_EQ(E->EnumVal("usine", 3), 2);
  EXPECT_EQ(E->EnumVal("achat", 3), 0);  // the item has no third column: the walk stops
}

// What a grid, a print or an export shows of a single value: its caption
// unless the column asks for a column of its own; the code when the item
// has no caption; nothing for no value. A list shows a set of several
// values as their captions.
TEST_F(EnumFields, AValueShowsItsCaptionUnlessTheColumnChoosesAnother) {
  E->AddEnumItem("N\x02", 3);
  struct TCase {
    const char* Format;
    int64_t Value;
    const char* Shown;
    const char* Listed;
  } cases[] = {{"", 2, "Fabrication", "Fabrication"}, {" ", 4, "Sous-traitance", "Sous-traitance"},
               {"0", 2, "F", "F"},                    {"2", 2, "usine", "usine"},
               {"", 8, "N", "N"},                     {"", 0, "", ""},
               {"", 3, "3", "Achat, Fabrication"},    {"", 16, "16", "16"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.Format + "' " + std::to_string(c.Value));
    E->ColumnFormat = c.Format;
    E->SetAsInt64(c.Value);
    EXPECT_EQ(E->GetListIndex(1), c.Shown);
    EXPECT_EQ(E->GetDisplayText(), c.Shown);
    EXPECT_EQ(E->GetShownText(1), c.Listed);
  }
}

TEST_F(Fields, AutoIncReadsIdentifiersAndIgnoresTextOutsideKeyEntry) {
  auto* f = Add<TKwAutoIncField>(ftAutoInc, "ART_ID");
  f->SetIDValue(1, 4000000000u);
  EXPECT_EQ(f->GetAsString(), "4000000000");
  f->SetAsString("12");
  EXPECT_EQ(f->GetAsID(), 4000000000u);
  f->Clear();
  EXPECT_EQ(f->GetAsID(), 4000000000u);
  f->RecordIdMode = true;
  Q.CurrentRow = 3;
  f->SetIDValue(3, 77);
  EXPECT_EQ(f->GetAsID(), 77u);
}

TEST_F(Fields, SqlFieldValuesJoinNamedLiterals) {
  auto* c = Add<TKwStringField>(ftChar, "ART_CODE");
  auto* n = Add<TKwIntegerField>(ftInteger, "ART_QTE");
  auto* d = Add<TKwDateField>(ftDate, "ART_DATE");
  c->SetAsString("a'b\\  ");
  n->SetAsInteger(12);
  d->SetAsDateTime(EncodeDate(2026, 3, 15));
  SessionEngine = deMySql;
  EXPECT_EQ(SQLFieldValues(Q.Fields, " AND ").Str(), "ART_CODE='a''b\\\\' AND ART_QTE=12 AND ART_DATE='20260315'");
  EXPECT_EQ(SQLFieldValue(c, false).Str(), "'a''b\\\\'");
  EXPECT_EQ(SQLTextValue("15/03/2026", ftDate).Str(), "'20260315'");
  EXPECT_EQ(SQLTextValue("", ftDate).Str(), "''");
  EXPECT_EQ(SQLTextValue("0", ftDate).Str(), "''");
}

class FieldLiterals : public tavtest::EmbeddedDbTest {};

TEST_F(FieldLiterals, HostileFieldValuesFindTheirRow) {
  SessionEngine = deMySql;
  Exec("CREATE TABLE T (ART_CODE VARCHAR(100), ART_QTE INT, ART_DATE CHAR(8))");
  TNoticeQuery q;
  TKwField* fields[] = {AddTestField(q, ftChar, "ART_CODE"), AddTestField(q, ftInteger, "ART_QTE"),
                        AddTestField(q, ftDate, "ART_DATE")};
  fields[1]->SetAsInteger(3);
  fields[2]->SetAsDateTime(EncodeDate(2026, 3, 15));
  for (const std::string v : {"fin\\", "x\\\"y' OR '1'='1", "deux\nlignes", "\\'; DROP TABLE T; --"}) {
    SCOPED_TRACE(v);
    fields[0]->SetAsString(v);
    Exec("INSERT INTO T SET " + SQLFieldValues(q.Fields, ", ").Str());
    EXPECT_EQ(Query("SELECT COUNT(*) FROM T WHERE " + SQLFieldValues(q.Fields, " AND ").Str())[0][0], "1");
  }
  EXPECT_EQ(Query("SELECT COUNT(*) FROM T")[0][0], "4");
}

}  // namespace
