// A pivot grid window on a small sales cube: region and town on the rows,
// year on the columns, amount and quantity summed; shown offscreen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CubeFixture.h"
#include "TavVcl/analysis/KwCubeGrid.h"
#include "platform/gui/Forms.h"

namespace cubetest {

inline void FillSales(TKwCube& Cube) {
  const std::vector<std::vector<std::string>> rows = {
      {"Nord", "Lille", "2024", "120.5", "3"}, {"Nord", "Lille", "2025", "80", "2"},
      {"Nord", "Arras", "2024", "45", "1"},    {"Nord", "Douai", "2025", "60", "2"},
      {"Sud", "Nice", "2024", "200", "5"},     {"Sud", "Nice", "2025", "150", "4"},
      {"Sud", "Pau", "2026", "75.25", "1"},    {"Est", "Metz", "2026", "90", "3"}};
  Cube.NewColumn("REGION", "Région", dtString);
  Cube.NewColumn("VILLE", "Ville", dtString);
  Cube.NewColumn("ANNEE", "Année", dtString);
  Cube.NewColumn("MONTANT", "Montant", dtDouble);
  Cube.NewColumn("QTE", "Quantité", dtInteger);
  Cube.SetRowCount(int(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r) {
    for (int c = 0; c < 3; ++c) Cube.SetAsString(c, int(r), rows[r][size_t(c)]);
    Cube.SetAsDouble(3, int(r), std::stod(rows[r][3]));
    Cube.SetAsInteger(4, int(r), std::stoi(rows[r][4]));
  }
  Col(Cube, "MONTANT")->DisplayFormat = "#,##0.00";
  Col(Cube, "MONTANT")->Alignment = caRight;
  Col(Cube, "QTE")->Alignment = caRight;
}

// Vert and Horz open, every level drilled but the last; the data slots.
inline void DrilledLayout(TKwCube& Cube, const std::vector<std::string>& Vert,
                          const std::vector<std::string>& Horz,
                          const std::vector<std::pair<std::string, TCalcOp>>& Data) {
  Layout(Cube, Vert, Horz, Data);
  for (TColumnList* l : {&Cube.VertColumns, &Cube.HorzColumns})
    for (size_t i = 0; i < l->size(); ++i) {
      (*l)[i]->LastLevel = i + 1 == l->size();
      (*l)[i]->Drilled = true;
    }
  Cube.ComputeData(true);
}

class GridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    Form.reset(TForm::CreateNew(nullptr));
    Form->SetClientSize(520, 300);
    Grid = new TKwCubeGrid(Form.get());
    Grid->SetParent(Form.get());
    Grid->SetBounds(0, 0, 520, 300);
    Cube().FreeMemoryProbe = [] { return uint64_t(1) << 34; };
    FillSales(Cube());
  }
  void TearDown() override { Form.reset(); }
  TKwCube& Cube() { return *Grid->Cube(); }
  void Standard(std::vector<std::pair<std::string, TCalcOp>> Data = {{"MONTANT", opSum}}) {
    DrilledLayout(Cube(), {"REGION", "VILLE"}, {"ANNEE"}, Data);
  }
  std::unique_ptr<TForm> Form;
  TKwCubeGrid* Grid = nullptr;
};

}  // namespace cubetest
