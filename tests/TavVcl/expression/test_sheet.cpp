#include <gtest/gtest.h>

#include <string>

#include "TavVcl/expression/KwSheet.h"
#include "TestDb.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"

namespace {

// Cells given as ("B3", text) pairs.
struct Cell {
  const char* Ref;
  const char* Text;
};

void Fill(TKwSheet& s, std::initializer_list<Cell> cells) {
  s.BeginUpdate();
  for (const Cell& c : cells) {
    int col, row;
    ASSERT_TRUE(TKwSheet::ParseCellRef(c.Ref, col, row)) << c.Ref;
    s.SetValue(col, row, c.Text);
  }
  s.EndUpdate();
}

std::string V(const TKwSheet& s, const char* ref) {
  int col, row;
  EXPECT_TRUE(TKwSheet::ParseCellRef(ref, col, row)) << ref;
  return s.GetValue(col, row);
}

std::string CompileError(TKwSheet& s, const std::string& formula) {
  try {
    s.SetValue(5, 9, formula);
  } catch (const Exception& e) {
    return e.Message();
  }
  return "compiled";
}

TEST(Sheet, FormulasAndSums) {
  TKwSheet s;
  Fill(s, {{"A1", "1"}, {"A2", "2"}, {"A3", "x"}, {"B1", "3"}, {"C5", "10"}, {"B2", "1 000.5"}});
  Fill(s, {
              {"D1", "=B1*2"},
              {"D2", "=SOMME(A1,A3)"},
              {"D3", "=SOMME(A3,A1)"},
              {"D4", "=b1 + 0.125"},
              {"D5", "=1/0"},
              {"D6", "=A3 * 2"},
              {"D7", "=A3 + '!'"},
              {"D8", "=Z99"},
              {"D9", "=B2 * 2"},
          });
  const Cell expected[] = {{"D1", "6.00"}, {"D2", "3.00"}, {"D3", "0.00"}, {"D4", "3.13"}, {"D5", "ERROR"},
                           {"D6", "ERROR"}, {"D7", "x!"}, {"D8", ""},       {"D9", "2001.00"}};
  for (const Cell& c : expected) EXPECT_EQ(V(s, c.Ref), c.Text) << c.Ref;
  // Without the division check a division by zero gives 0.
  s.SetDivError(4, 5, false);
  s.Recalc();
  EXPECT_EQ(V(s, "D5"), "0.00");
  s.SetFormat(4, 1, "0.0000");
  s.Recalc();
  EXPECT_EQ(V(s, "D1"), "6.0000");
  EXPECT_EQ(s.GetFormula(4, 1), "=B1*2");
  EXPECT_EQ(s.GetFormula(1, 1), "1");

  EXPECT_EQ(CompileError(s, "=SOMME(A1+1,A3)"), "SOMME : référence de cellule attendue");
  EXPECT_EQ(CompileError(s, "=SOMME(A1,SOMME(A1,A2))"), "SOMME : référence de cellule attendue");
  EXPECT_EQ(CompileError(s, "=A1 +"), "fin de fichier rencontée");
  EXPECT_EQ(CompileError(s, "=FOO"), "identificateur incorrect : 'FOO'");
  EXPECT_EQ(CompileError(s, "=A0"), "identificateur incorrect : 'A0'");
  EXPECT_EQ(CompileError(s, "=A10000"), "identificateur incorrect : 'A10000'");
  // A formula that does not compile keeps no code of the one before.
  s.SetValue(5, 9, "=1+1");
  EXPECT_ANY_THROW(s.SetValue(5, 9, "=1+"));
  s.Recalc();
  EXPECT_EQ(s.GetValue(5, 9), "");
}

TEST(Sheet, Names) {
  TKwSheet s;
  Fill(s, {{"A1", "1"}, {"B2", "2"}, {"C5", "4"}, {"C6", "100"}, {"D7", "50"}});
  s.SetNames(3, 5, "TOTAL");
  EXPECT_EQ(s.Names.Values("TOTAL"), "C5");
  Fill(s, {{"E1", "=SOMME(A1,TOTAL)"}, {"E2", "=TOTAL * 2"}});
  EXPECT_EQ(V(s, "E1"), "7.00");
  EXPECT_EQ(V(s, "E2"), "8.00");
  EXPECT_EQ(CompileError(s, "=SOMME(TOTAL,C9)"), "SOMME : référence de cellule attendue");
  // Naming another cell TOTAL moves the name; the formulas follow.
  s.SetNames(4, 7, "TOTAL");
  EXPECT_EQ(s.Names.Count(), 1);
  EXPECT_EQ(s.Names.Values("TOTAL"), "D7");
  EXPECT_EQ(V(s, "E1"), "157.00");
  EXPECT_EQ(V(s, "E2"), "100.00");
}

TEST(Sheet, RecalculationOrder) {
  TKwSheet s;
  // Each formula reads cells further on in the rows: one pass is enough.
  Fill(s, {{"A1", "=B1*2"}, {"B1", "=A2+1"}, {"A2", "=SOMME(A3,B3)"}, {"A3", "4"}, {"B3", "=A3*10"}});
  EXPECT_EQ(V(s, "A1"), "90.00");
  EXPECT_EQ(V(s, "B1"), "45.00");
  EXPECT_EQ(V(s, "A2"), "44.00");
  // Cycles, and what reads them, show ERROR; the other cells go on.
  Fill(s, {{"C1", "=C2"}, {"C2", "=C1+1"}, {"C3", "=C3+1"}, {"C4", "=C1*2"}, {"D5", "=SOMME(C4,C6)"}, {"C6", "1"}});
  for (const char* ref : {"C1", "C2", "C3", "C4"}) EXPECT_EQ(V(s, ref), "ERROR") << ref;
  EXPECT_EQ(V(s, "D5"), "1.00");
  // A sum over its own cell is a cycle too.
  Fill(s, {{"C7", "=SOMME(C6,C8)"}});
  EXPECT_EQ(V(s, "C7"), "ERROR");
  EXPECT_EQ(V(s, "A1"), "90.00");
  // Breaking the cycle heals it.
  s.SetValue(3, 2, "5");
  EXPECT_EQ(V(s, "C1"), "5.00");
  EXPECT_EQ(V(s, "C4"), "10.00");
  // Nothing is recalculated between BeginUpdate and the last EndUpdate.
  s.BeginUpdate();
  s.BeginUpdate();
  s.SetValue(1, 3, "5");
  s.EndUpdate();
  EXPECT_EQ(V(s, "A1"), "90.00");
  s.EndUpdate();
  EXPECT_EQ(V(s, "A1"), "112.00");
}

TEST(Sheet, ReferencesAndEditing) {
  const struct {
    int Col;
    const char* Letters;
  } letters[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {0, "A"}, {255, "IU"}, {300, "IU"}};
  for (const auto& l : letters) EXPECT_EQ(TKwSheet::ColumnLetters(l.Col), l.Letters) << l.Col;
  const struct {
    const char* Text;
    int Col, Row;  // 0: no reference
  } refs[] = {{"A1", 1, 1}, {"AZ12", 52, 12}, {"Z9999", 26, 9999}, {"A0", 0, 0}, {"A10000", 0, 0},
              {"a1", 0, 0}, {"1A", 0, 0},      {"A", 0, 0},          {"AB", 0, 0}, {"ABC1", 0, 0}, {"A1B", 0, 0}};
  for (const auto& r : refs) {
    int col = 0, row = 0;
    EXPECT_EQ(TKwSheet::ParseCellRef(r.Text, col, row), r.Col != 0) << r.Text;
    EXPECT_EQ(col, r.Col) << r.Text;
    EXPECT_EQ(row, r.Row) << r.Text;
  }

  TKwSheet s;
  s.Col = 2;
  s.Row = 3;
  EXPECT_EQ(s.GetCurrentCell(), "B3");
  s.SetEditText(2, 3, "1234.5  ");
  EXPECT_EQ(s.GetFormula(2, 3), "=1234.5");
  EXPECT_EQ(s.GetEditText(2, 3), "1234.50");
  s.SetEditText(2, 4, "=1+1");  // not a number: given to SetValue as it stands
  EXPECT_EQ(s.GetValue(2, 4), "2.00");
  EXPECT_EQ(s.GetFormula(2, 4), "=1+1");
  s.OnTextChanging = [](TObject*, std::string& v) { v = "<" + v + ">"; };
  s.SetEditText(2, 5, "abc");
  EXPECT_EQ(s.GetValue(2, 5), "<abc>");
  // Check-box cells hold the check character or nothing.
  s.SetValue(3, 3, "oui");
  s.SetAutoCheck(3, 3, true);
  EXPECT_EQ(s.GetValue(3, 3), "X");
  EXPECT_EQ(s.GetAlignment(3, 3), 'C');
  s.SetAlignment(3, 3, 'L');
  EXPECT_EQ(s.GetAlignment(3, 3), 'C');
  // Defaults of a cell without information, and of a stored blank alignment.
  EXPECT_EQ(s.GetAlignment(9, 9), 'L');
  EXPECT_EQ(s.GetFontColor(9, 9), clNone);
  EXPECT_TRUE(s.GetDivError(9, 9));
  s.SetAlignment(9, 9, 'x');
  EXPECT_EQ(s.GetAlignment(9, 9), 'L');
  s.SetBkColor(9, 9, s.Color);
  EXPECT_EQ(s.GetBkColor(9, 9), clNone);
}

void FillForStream(TKwSheet& s) {
  s.SetColCount(30);
  s.SetRowCount(300);
  s.SetColWidths(3, 120);
  s.SetRowHeights(250, 40);
  s.SetValue(28, 280, "21");
  s.SetNames(28, 280, "TOTAL");
  // A formula that reads a name given further on in the rows.
  s.SetValue(2, 1, "=TOTAL*2");
  s.SetValue(1, 2, "Libellé");
  s.SetAlignment(1, 2, 'R');
  s.SetBkColor(1, 2, 0x00EECCAA);
  s.SetFontStyles(1, 2, (1 << fsBold) | (1 << fsStrikeOut));
  s.SetFontColor(1, 2, 0x0000FF);
  s.SetLocked(1, 2, true);
  s.SetHidden(1, 2, true);
  s.SetEditing(1, 2, true);
  s.SetFormat(1, 2, "0.000");
  s.SetAutoCheck(4, 4, true);
  s.SetValue(4, 4, "o");
  s.SetValue(5, 5, std::string(300, 'z'));
  s.DefaultLocked = true;
}

TEST(Sheet, StoredForm) {
  tavtest::TempDir dir;
  TKwSheet a;
  FillForStream(a);
  EXPECT_EQ(a.GetValue(2, 1), "42.00");
  a.SaveToFile(dir.File("sheet.bin"));

  TKwSheet b;
  b.LoadFromFile(dir.File("sheet.bin"));
  EXPECT_EQ(b.ColCount(), 30);
  EXPECT_EQ(b.RowCount(), 300);
  EXPECT_EQ(b.ColWidths(3), 120);
  EXPECT_EQ(b.ColWidths(0), 25);
  EXPECT_EQ(b.RowHeights(250), 40);
  EXPECT_EQ(b.RowHeights(0), 17);
  EXPECT_TRUE(b.DefaultLocked);
  EXPECT_EQ(b.GetValue(2, 1), "42.00");
  EXPECT_EQ(b.GetFormula(2, 1), "=TOTAL*2");
  EXPECT_FALSE(b.GetLocked(2, 1));  // unlocked unless stored locked
  EXPECT_TRUE(b.GetLocked(1, 2));
  EXPECT_EQ(b.GetValue(1, 2), "Libellé");
  EXPECT_EQ(b.GetAlignment(1, 2), 'R');
  EXPECT_EQ(b.GetBkColor(1, 2), 0x00EECCAA);
  EXPECT_EQ(b.GetFontStyles(1, 2), (1 << fsBold) | (1 << fsStrikeOut));
  EXPECT_EQ(b.GetFontColor(1, 2), 0x0000FF);
  EXPECT_TRUE(b.GetHidden(1, 2));
  EXPECT_TRUE(b.GetEditing(1, 2));
  EXPECT_EQ(b.GetFormat(1, 2), "0.000");
  EXPECT_EQ(b.GetNames(28, 280), "TOTAL");
  EXPECT_EQ(b.Names.Values("TOTAL"), "AB280");
  EXPECT_TRUE(b.GetAutoCheck(4, 4));
  EXPECT_EQ(b.GetValue(4, 4), "X");
  EXPECT_EQ(b.GetValue(5, 5), std::string(300, 'z'));
  EXPECT_EQ(b.FindInfo(6, 6), nullptr);

  // Written again, the sheet gives the same bytes.
  TMemoryStream first, second;
  a.WriteToStream(first);
  b.WriteToStream(second);
  EXPECT_EQ(std::string(first.Memory(), static_cast<size_t>(first.Size())),
            std::string(second.Memory(), static_cast<size_t>(second.Size())));
}

TEST(Sheet, StreamBytes) {
  TKwSheet s;
  s.SetValue(1, 1, "=1");
  TMemoryStream m;
  s.WriteToStream(m);
  const std::string bytes(m.Memory(), static_cast<size_t>(m.Size()));
  const std::string expected =
      std::string("\x02\x64\x01", 3) + "\x03" "DCW\x02\x50" "\x03" "DRH\x02\x11" "\x03" "GCC\x02\x15" "\x03" "GRC\x02\x65" +
      "\x03" "CWS\x01" + std::string(1, '\0') + "\x03" "RHS\x01" + std::string(1, '\0') + "\x03" "DLK\x08" +
      std::string(1, '\0') + "\x01\x02\x01\x02\x01\x01\x03" "FML\x06\x01" "1" + std::string(2, '\0');
  EXPECT_EQ(bytes, expected);

  // A tag the reader does not know stops the load with a message.
  std::string damaged = bytes;
  damaged.replace(damaged.find("DLK"), 3, "XYZ");
  TMemoryStream in;
  in.WriteBuffer(damaged.data(), static_cast<int64_t>(damaged.size()));
  in.SetPosition(0);
  TKwSheet t;
  try {
    t.ReadFromStream(in);
    ADD_FAILURE() << "no error";
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), "Feuille de calcul : étiquette inconnue 'XYZ'");
  }
  // A cell outside the grid is refused too.
  std::string outside = bytes;
  outside.replace(outside.find("GCC\x02\x15"), 5, "GCC\x02\x01");
  TMemoryStream in2;
  in2.WriteBuffer(outside.data(), static_cast<int64_t>(outside.size()));
  in2.SetPosition(0);
  EXPECT_THROW(t.ReadFromStream(in2), Exception);
}

}  // namespace
