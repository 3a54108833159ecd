#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TavVcl/foundation/KwFic.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TestDb.h"

namespace {

std::string ReadBytes(const std::string& Path) {
  std::ifstream In(Path, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

class FicTest : public ::testing::Test {
protected:
  void SetUp() override {
    KwToolsInitialize();
    MsgDisableUI();
  }
  void TearDown() override { MsgEnableUI(); }
  std::string Century() {
    int Y, M, D;
    DecodeDate(Now(), Y, M, D);
    return std::to_string(Y / 100);
  }
  TKwFic Fic;
  tavtest::TempDir Dir;
};

TEST_F(FicTest, FixedColumnsArePaddedAndCut) {
  Fic.AddLine();  // no field yet: an empty record
  EXPECT_EQ(Fic.Get_Line(), "");
  Fic.AddField("CODE", 5, 3, "C", "");
  Fic.AddField("NOM", 1, 0, "C", "!xx");
  EXPECT_TRUE(Fic.SetS("CODE", "AB"));
  EXPECT_EQ(Fic.Get_Line(), "    AB ");
  Fic.SetS("CODE", "Hello");
  EXPECT_EQ(Fic.Get_Line(), "    Hel");
  EXPECT_EQ(Fic.GetS("CODE"), "Hel");
  // Width 0: the value goes in at its column, sized by the format.
  Fic.Set_Line("");
  Fic.SetS("NOM", "hello");
  EXPECT_EQ(Fic.Get_Line(), "HEL");
  // A new record reaches the last column of the last field described.
  Fic.AddField("QTE", 9, 4, "N", "");
  EXPECT_EQ(Fic.AddLine(), 1);
  EXPECT_EQ(Fic.Get_Line(), std::string(12, ' '));
  // Characters count, not bytes.
  Fic.SetS("CODE", "éàü");
  EXPECT_EQ(Fic.Get_Line(), "    éàü     ");
  EXPECT_EQ(Fic.GetS("CODE"), "éàü");
}

TEST_F(FicTest, SeparatedRecordsEndEveryField) {
  Fic.Set_Separator(";");
  for (const char* F : {"A", "B", "C"}) Fic.AddField(F, 0, 0, "C", "");
  Fic.AddLine();
  EXPECT_EQ(Fic.Get_Line(), ";;");
  Fic.SetS("B", "X");
  EXPECT_EQ(Fic.Get_Line(), ";X;;");
  EXPECT_EQ(Fic.GetS("B"), "X");
  EXPECT_EQ(Fic.GetS("C"), "");
  // Nothing of the record is trimmed or lost: blanks, "//" and items
  // past the fields described.
  Fic.Set_Line(" a ;http://x/y;c;extra");
  Fic.SetS("C", "z");
  EXPECT_EQ(Fic.Get_Line(), " a ;http://x/y;z;");
  EXPECT_EQ(Fic.GetS("A"), " a ");
  EXPECT_EQ(Fic.GetS("B"), "http://x/y");
}

TEST_F(FicTest, LayoutsOfWritingAndReading) {
  struct Case {
    const char* Kind;
    const char* Format;
    int Len;
    std::string Written;   // value given to SetS
    std::string Stored;    // record text
    std::string Read;      // GetS
  };
  const std::string C = Century();
  const Case Cases[] = {
      {"D", "AAAAMMJJ", 8, "15/01/2024", "20240115", "15/01/2024"},
      {"D", "JJMMAAAA", 8, "05/03/0987", "05030987", "05/03/0987"},
      {"D", "AAMMJJ", 6, "15/01/1987", "870115", "15/01/" + C + "87"},
      {"D", "JJ/MM/AA", 8, "15/01/2024 10:30:00", "15/01/24", "15/01/" + C + "24"},
      {"D", "AAAAMMJJ", 8, "", "        ", "30/12/1899"},
      {"D", "", 10, "15/01/2024", "15/01/2024", "15/01/2024"},
      {"H", "HHMNSS", 6, "10:30:15", "103015", "10:30:15"},
      {"H", "HHMM", 5, "10:30", "10:30", "10:30"},
      {"L", "O;N", 1, "T", "O", "T"},
      {"L", " Oui ; Non ", 3, "T", "Oui", "T"},
      {"L", "O;N", 3, "T", "O  ", "T"},
      {"L", "O;N", 1, "X", "N", "F"},
      {"L", "", 1, "X", "X", ""},
      {"N", "", 6, " 1,5", " 1,5  ", " 1.5  "},
      {"N", "9", 6, " 12 ", "12    ", "12"},
      {"C", "!xxxx", 5, "abcdefg", "ABCDE", "ABCDE"},
      {"C", "!xx", 5, "abcdefg", "ABC  ", "ABC"},
      {"Z", "", 3, "abcd", "abc", ""},
  };
  for (const auto& K : Cases) {
    TKwFic F;
    F.AddField("F", 1, K.Len, K.Kind, K.Format);
    F.AddLine();
    F.SetS("F", K.Written);
    EXPECT_EQ(F.Get_Line(), K.Stored) << K.Kind << " " << K.Format << " " << K.Written;
    if (std::string(K.Kind) == "Z") {
      try {
        F.GetS("F");
        ADD_FAILURE() << "unknown kind read";
      } catch (const EBusinessErrorException& E) {
        EXPECT_STREQ(E.what(), "Type de champ Z inconnu. Valeurs autorisées: N,C,D,H ou L");
      }
    } else {
      EXPECT_EQ(F.GetS("F"), K.Read) << K.Kind << " " << K.Format << " " << K.Stored;
    }
  }
}

TEST_F(FicTest, TypedValues) {
  Fic.AddField("DATE", 1, 8, "D", "AAAAMMJJ");
  Fic.AddField("ACTIF", 9, 1, "L", "O;N");
  Fic.AddField("MARQUE", 10, 1, "C", "");
  Fic.AddField("QTE", 11, 8, "N", "");
  Fic.AddField("HEURE", 19, 19, "C", "");
  Fic.AddLine();
  TDateTime Day = EncodeDate(2024, 2, 29);
  Fic.SetD("DATE", Day + EncodeTime(10, 30, 0, 0));
  EXPECT_EQ(Fic.GetD("DATE"), Day);
  Fic.SetL("ACTIF", true);
  Fic.SetL("MARQUE", true);
  Fic.SetN("QTE", 1234.5);
  Fic.SetD("HEURE", Day + EncodeTime(10, 30, 15, 0));
  EXPECT_EQ(Fic.Get_Line(), "20240229OX1234.5  29/02/2024 10:30:15");
  EXPECT_TRUE(Fic.GetL("ACTIF"));
  EXPECT_TRUE(Fic.GetL("MARQUE"));
  EXPECT_DOUBLE_EQ(Fic.GetN("QTE"), 1234.5);
  EXPECT_EQ(Fic.GetI("QTE"), 0);  // not an integer
  EXPECT_EQ(Fic.GetD("HEURE"), Day + EncodeTime(10, 30, 15, 0));
  Fic.SetL("ACTIF", false);
  Fic.SetL("MARQUE", false);
  Fic.SetI("QTE", -42);
  EXPECT_FALSE(Fic.GetL("ACTIF"));
  EXPECT_FALSE(Fic.GetL("MARQUE"));
  EXPECT_EQ(Fic.GetI("QTE"), -42);
  EXPECT_EQ(Fic.GetIndexI(3), -42);
  EXPECT_EQ(Fic.GetIndexS(1), "F");
  EXPECT_EQ(Fic.Get_Line(), "20240229N -42     29/02/2024 10:30:15");
  // An invalid date reaches the caller and leaves the record as it was.
  std::string Before = Fic.Get_Line();
  EXPECT_THROW(Fic.SetS("DATE", "31/02/2024"), EConvertError);
  EXPECT_EQ(Fic.Get_Line(), Before);
  Fic.Set_Line("2024x2299");
  EXPECT_EQ(Fic.GetS("DATE"), "30/12/1899");
  EXPECT_EQ(Fic.GetD("DATE"), 0);
}

TEST_F(FicTest, UnknownFieldsAbort) {
  Fic.AddField("A", 1, 1, "C", "");
  Fic.AddLine();
  try {
    Fic.GetS("NOPE");
    ADD_FAILURE() << "no abort";
  } catch (const EBusinessErrorException& E) {
    EXPECT_STREQ(E.what(), "Champ NOPE non trouvé");
  }
  EXPECT_THROW(Fic.SetS("NOPE", "x"), EBusinessErrorException);
  EXPECT_THROW(Fic.REch("NOPE", "x"), EBusinessErrorException);
  EXPECT_EQ(Fic.GetI("NOPE"), 0);
  EXPECT_EQ(Fic.GetN("NOPE"), 0);
  EXPECT_EQ(Fic.GetD("NOPE"), 0);
  EXPECT_EQ(Fic.GetIndexI(7), 0);
  EXPECT_THROW(Fic.GetIndexS(7), EStringListError);
}

TEST_F(FicTest, FieldList) {
  EXPECT_EQ(Fic.AddField("Code", 1, 5, "C", "!xxxx"), 0);
  EXPECT_EQ(Fic.AddField("Date", 6, 8, "D", "AAAAMMJJ"), 1);
  EXPECT_EQ(Fic.AddField("CODE", 1, 1, "N", ""), -1);
  EXPECT_EQ(Fic.FieldCount(), 2);
  EXPECT_EQ(Fic.FieldIndex("date"), 1);
  EXPECT_EQ(Fic.FieldIndex("x"), -1);
  EXPECT_EQ(Fic.FieldName(1), "Date");
  EXPECT_EQ(Fic.FieldDesc(0), "1~5~C~!xxxx");
  EXPECT_EQ(Fic.FieldPos(1), 6);
  EXPECT_EQ(Fic.FieldLen(1), 8);
  EXPECT_EQ(Fic.FieldType(1), "D");
  EXPECT_EQ(Fic.FieldFormat(1), "AAAAMMJJ");
  for (int Bad : {-1, 2}) {
    EXPECT_EQ(Fic.FieldName(Bad), "");
    EXPECT_EQ(Fic.FieldPos(Bad), -1);
    EXPECT_EQ(Fic.FieldLen(Bad), -1);
    EXPECT_EQ(Fic.FieldType(Bad), "");
    EXPECT_EQ(Fic.FieldFormat(Bad), "");
    EXPECT_EQ(Fic.FieldDesc(Bad), "");
  }
  EXPECT_FALSE(Fic.DeleteField("x"));
  EXPECT_TRUE(Fic.DeleteField("CODE"));
  EXPECT_EQ(Fic.FieldName(0), "Date");
  // Released twice: the second release finds nothing left.
  Fic.free();
  EXPECT_EQ(Fic.FieldCount(), 0);
  Fic.free();
}

TEST_F(FicTest, Navigation) {
  EXPECT_TRUE(Fic.NoRec());
  EXPECT_TRUE(Fic.Bof());
  EXPECT_TRUE(Fic.Eof());
  for (const char* L : {"DUPONT 12", "DURAND 30", "MARTIN 07"}) {
    Fic.AddLine();
    Fic.Set_Line(L);
  }
  Fic.Next(1);
  EXPECT_TRUE(Fic.Eof());
  EXPECT_EQ(Fic.Recno(), 2);
  Fic.GoTop();
  EXPECT_FALSE(Fic.Bof());
  Fic.Set_Index(-1);
  EXPECT_TRUE(Fic.Bof());
  EXPECT_EQ(Fic.Get_Line(), "DUPONT 12");
  EXPECT_TRUE(Fic.Seek("DUR"));
  EXPECT_EQ(Fic.Recno(), 1);
  EXPECT_FALSE(Fic.Seek(""));
  EXPECT_FALSE(Fic.Seek("DUX"));
  EXPECT_EQ(Fic.Recno(), 1);
  EXPECT_FALSE(Fic.Eof());

  Fic.InsertLine(0);
  EXPECT_EQ(Fic.Recno(), 0);
  EXPECT_EQ(Fic.Count(), 4);
  EXPECT_THROW(Fic.InsertLine(9), EStringListError);
  EXPECT_TRUE(Fic.DeleteLine(0));
  EXPECT_FALSE(Fic.DeleteLine(3));
  EXPECT_FALSE(Fic.DeleteLine(-1));
  Fic.GoBottom();
  EXPECT_TRUE(Fic.Delete(2));
  // The current record was the one deleted: the last one is current.
  EXPECT_EQ(Fic.Recno(), 1);
  EXPECT_EQ(Fic.Get_Line(), "DURAND 30");
  Fic.Set_Line("ALAIN 01");
  Fic.Sort();
  EXPECT_EQ(Fic.Get_Line(), "DUPONT 12");
  Fic.zap();
  EXPECT_EQ(Fic.RecCount(), 0);
  EXPECT_TRUE(Fic.Bof() && Fic.Eof());
}

TEST_F(FicTest, SearchByField) {
  Fic.AddField("NOM", 1, 8, "C", "");
  Fic.AddField("DATE", 9, 8, "D", "AAAAMMJJ");
  Fic.AddField("ACTIF", 17, 1, "L", "O;N");
  Fic.AddField("QTE", 18, 5, "N", "");
  for (const char* L : {"DUPONT  20240115N   12", "DURAND  20231231O    7", "MARTIN  20240301O  1.5"}) {
    Fic.AddLine();
    Fic.Set_Line(L);
  }
  struct Case {
    std::function<bool()> Search;
    int Found;  // -1: not found
  };
  const Case Cases[] = {
      // A character field of a fixed width is searched by its whole value.
      {[&] { return Fic.REch("NOM", "DURAND"); }, 1},
      {[&] { return Fic.REch("NOM", "DUR"); }, -1},
      {[&] { return Fic.RechS("nom", "MARTIN"); }, 2},
      {[&] { return Fic.RechD("DATE", EncodeDate(2023, 12, 31)); }, 1},
      {[&] { return Fic.RechL("ACTIF", true); }, 1},
      {[&] { return Fic.RechL("ACTIF", false); }, 0},
      {[&] { return Fic.RechI("QTE", 7); }, 1},
      {[&] { return Fic.RechN("QTE", 1.5); }, 2},
      {[&] { return Fic.REch("NOM", "ZOE"); }, -1},
      {[&] { return Fic.RechD("DATE", EncodeDate(2020, 1, 1)); }, -1},
  };
  for (size_t I = 0; I < std::size(Cases); ++I) {
    Fic.Set_Index(2 - static_cast<int>(I % 3));
    int Before = Fic.Recno();
    EXPECT_EQ(Cases[I].Search(), Cases[I].Found >= 0) << I;
    EXPECT_EQ(Fic.Recno(), Cases[I].Found >= 0 ? Cases[I].Found : Before) << I;
  }
}

TEST_F(FicTest, FilesAreSingleByteWithCrLf) {
  Fic.AddField("NOM", 1, 6, "C", "");
  Fic.AddLine();
  Fic.SetS("NOM", "Été");
  Fic.AddLine();
  Fic.SetS("NOM", "x€");
  std::string Path = Dir.File("out.txt");
  ASSERT_TRUE(Fic.SaveToFile(Path));
  EXPECT_EQ(ReadBytes(Path), "\xC9t\xE9   \r\nx\x80    \r\n");

  TKwFic Back;
  Back.AddField("NOM", 1, 6, "C", "");
  ASSERT_TRUE(Back.LoadFromFile(Path));
  EXPECT_EQ(Back.Count(), 2);
  EXPECT_EQ(Back.Recno(), 0);
  EXPECT_EQ(Back.GetS("NOM"), "Été   ");
  Back.Next();
  EXPECT_EQ(Back.GetS("NOM"), "x€    ");

  for (const std::string Bytes : {"a\nb\nc", "a\rb\rc\r", "a\r\nb\n\rc"}) {
    std::ofstream(Dir.File("in.txt"), std::ios::binary) << Bytes;
    ASSERT_TRUE(Back.LoadFromFile(Dir.File("in.txt")));
    ASSERT_GE(Back.Count(), 3) << Bytes;
    EXPECT_EQ(Back.Get_Line(), "a");
  }
  std::ofstream(Dir.File("empty.txt"), std::ios::binary) << "";
  EXPECT_TRUE(Back.LoadFromFile(Dir.File("empty.txt")));
  EXPECT_TRUE(Back.NoRec());
  EXPECT_TRUE(Back.Bof() && Back.Eof());

  EXPECT_FALSE(Back.LoadFromFile(Dir.File("missing.txt")));
  EXPECT_TRUE(Back.NoRec());
  EXPECT_FALSE(Fic.SaveToFile(Dir.File("no/such/folder/out.txt")));
  EXPECT_FALSE(Fic.SaveToFile(Dir.Path()));
}

}  // namespace
