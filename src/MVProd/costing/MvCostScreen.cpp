// The costing entry screens' builders.
#include "MVProd/costing/MvCostScreen.h"

#include <cstdio>
#include <vector>

#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

void FreeDynamicControls(TComponent* Owner) {
  if (!Owner) return;
  // Freeing a control can free others it made on the same owner.
  while (Owner->ComponentCount() > 1) delete Owner->Components(Owner->ComponentCount() - 1);
}

namespace {

// "RSG" + item + ".RUB" + rubric as a text of the engine.
TSqlText HintExpr(const char* Item, const TSqlText& ItemId, const TSqlText& RubricId, TKwDbEngine Engine) {
  const TKwSqlDialect& d = SqlDialect(Engine);
  return d.Concat({SqlLiteral(Item, Engine), d.CastText(ItemId, 20), SqlLiteral(".RUB", Engine),
                   d.CastText(RubricId, 20)});
}

}  // namespace

TSqlText CostingScreenSql(const std::string& Mode, int64_t Id, TKwDbEngine Engine) {
  const TKwSqlDialect& d = SqlDialect(Engine);
  const TSqlText empty = SqlLiteral("", Engine), x = SqlLiteral("X", Engine);
  if (Mode == "MDC")
    return SqlFormat(
        "SELECT RRB_ID AS TAGID, RSG_CODE, RSG_DESI1, RUB_CAPTION, RUB_TYPE, RUB_VALIDREG, RUB_VALIDMSG, RUB_ENT_ID, "
        "RUB_CODE, %s AS RSD_VALEUR, %s AS MDV_DESI1, %s AS HINT, 1 AS TOTRSG, %s AS VISIBLE, RUB_ID, RUB_LISTESQL, "
        "RUB_LARGEUR FROM TBLmodchif LEFT JOIN TBLmodrens ON MDR_MDC_ID=MDC_ID LEFT JOIN TBLrenseig ON "
        "RSG_ID=MDR_RSG_ID LEFT JOIN TBLrenseigrub ON RRB_RSG_ID=RSG_ID LEFT JOIN TBLrubriques ON RUB_ID=RRB_RUB_ID "
        "WHERE MDC_ID=%d ORDER BY MDR_RANG, RRB_RANG",
        {empty, empty, HintExpr("RSG", TSqlText("RRB_RSG_ID"), TSqlText("RRB_RUB_ID"), Engine), x, Id}, Engine);
  const TSqlText occurrence = d.CastText(TSqlText("RSD_NUMRSG"), 20);
  if (Mode == "PST")
    return SqlFormat(
        "SELECT RSD_ID AS TAGID, %s AS RSG_CODE, CASE WHEN RSD_TOTRSG>1 THEN %s ELSE RSG_DESI1 END AS RSG_DESI1, "
        "RUB_CAPTION, RUB_TYPE, RUB_VALIDREG, RUB_VALIDMSG, RUB_ENT_ID, RUB_CODE, RSD_VALEUR, %s AS MDV_DESI1, %s AS "
        "HINT, 1 AS TOTRSG, %s AS VISIBLE, RUB_ID, RUB_LISTESQL, RUB_LARGEUR FROM TBLrenseigdat LEFT JOIN TBLrenseig "
        "ON RSG_ID=RSD_RSG_ID LEFT JOIN TBLrubriques ON RUB_ID=RSD_RUB_ID WHERE RSD_PST_ID=%d ORDER BY RSD_ORDRE, "
        "RSD_ID",
        {d.Concat({TSqlText("RSG_CODE"), occurrence}),
         d.Concat({TSqlText("RSG_DESI1"), SqlLiteral(" ", Engine), occurrence}), empty,
         HintExpr("RSG_P", TSqlText("RSD_RSG_ID"), TSqlText("RSD_RUB_ID"), Engine), x, Id},
        Engine);
  const TSqlText column = SqlIdent(Mode == "CDL" ? "RSD_CDL_ID" : "RSD_CDT_ID");
  return SqlFormat(
      "SELECT RSD_ID AS TAGID, %s AS RSG_CODE, CASE WHEN RSD_TOTRSG>1 THEN %s ELSE RSG_DESI1 END AS RSG_DESI1, "
      "RUB_CAPTION, RUB_TYPE, RUB_VALIDREG, RUB_VALIDMSG, RUB_ENT_ID, RUB_CODE, RSD_VALEUR, MDV_DESI1, %s AS HINT, "
      "RSD_TOTRSG AS TOTRSG, CASE WHEN COALESCE(RSD_MDV_ID,0)=0 THEN %s ELSE MDV_VISIBLE END AS VISIBLE, RUB_ID, "
      "RUB_LISTESQL, CASE WHEN COALESCE(RSD_MDV_ID,0)>0 THEN MDV_LARGEUR ELSE RUB_LARGEUR END AS RUB_LARGEUR FROM "
      "TBLrenseigdat LEFT JOIN TBLrenseig ON RSG_ID=RSD_RSG_ID LEFT JOIN TBLrubriques ON RUB_ID=RSD_RUB_ID LEFT JOIN "
      "TBLmdcvar ON MDV_ID=RSD_MDV_ID WHERE %s=%d ORDER BY RSD_ORDRE, RSD_ID",
      {d.Concat({TSqlText("RSG_CODE"), occurrence}),
       d.Concat({TSqlText("RSG_DESI1"), SqlLiteral(" ", Engine), occurrence}),
       HintExpr("RSG", TSqlText("RSD_RSG_ID"), TSqlText("RSD_RUB_ID"), Engine), x, column, Id},
      Engine);
}

namespace {

// One row of the list.
struct TScreenRow {
  int64_t Tag = 0;
  std::string Code, Group, Caption, Type, Value, Variable, Hint, Visible;
  int64_t Enumeration = 0, Occurrences = 1, Rubric = 0, Width = 0;
  bool List = false;
};

// The single-column flow in Container, top Y.
class TColumnBuilder {
 public:
  explicit TColumnBuilder(TWinControl* Container) : FContainer(Container) {}
  int Y = 16;

  void Separator(const std::string& Caption) {
    Y += 6;
    auto* bevel = new TKwBevel(FContainer);
    bevel->SetName(Format("Bevel%d", {Y}));
    bevel->SetParent(FContainer);
    bevel->SetBevelShape(ibsTopLine);
    bevel->SetBevelStyle(ibsLowered);
    bevel->SetBounds(8, Y, FContainer->ClientWidth() - 16, 2);
    if (!Caption.empty()) {
      auto* label = new TKwLabel(FContainer);
      label->SetName(Format("CaptionBevel%d", {Y}));
      label->SetParent(FContainer);
      label->SetLeft(16);
      label->SetTop(Y - 7);
      label->SetCaption(" " + Caption + " ");
      label->SetEnabled(false);
    }
    Y += 10;
  }

  void Edit(const TScreenRow& R) {
    const bool editable = R.Type != "S" && R.Occurrences > 0;
    auto* edit = new TKwEdit(FContainer);
    edit->SetName(Format("Edit%d", {Y}));
    edit->SetParent(FContainer);
    edit->SetLeft(200);
    edit->SetTop(Y);
    edit->SetWidth(R.Width > 0 ? static_cast<int>(2 * R.Width) : 84);
    edit->SetTag(R.Tag);
    edit->SetHint(R.Hint);
    edit->SetMaxLength(50);  // RSD_VALEUR
    if (R.Type == "D") {
      edit->SetEditStyle(esDate);
    } else if (R.Type == "F") {
      edit->SetEditStyle(esNumeric);
      edit->SetFormat("#####0.0000");
    } else if (R.Type == "E") {
      edit->SetEditStyle(esNumeric);
      edit->SetFormat("#####0");
    }
    if (!R.Value.empty()) edit->SetText(R.Value);
    if (R.List) {
      auto* button = new TKwButton(FContainer);
      button->SetName(Format("BTNListe%d", {Y}));
      button->SetParent(FContainer);
      button->SetCaption("...");
      button->SetBounds(edit->Left() + edit->Width() + 5, edit->Top(), edit->Height(), edit->Height());
      button->SetTag(R.Rubric);
    }
    Caption(R.Caption, editable);
    if (!editable) edit->SetEditMode(emLock);
    Y += edit->Height() + 1;
  }

  void Combo(const TScreenRow& R) {
    auto* combo = new TKwComboBox(FContainer);
    combo->SetName(Format("Combo%d", {Y}));
    combo->SetParent(FContainer);
    combo->SetLeft(200);
    combo->SetTop(Y);
    combo->SetWidth(R.Width > 0 ? static_cast<int>(2 * R.Width) : 120);
    combo->SetTag(R.Tag);
    combo->SetHint(R.Hint);
    if (R.Occurrences <= 0) combo->SetEnabled(false);
    Caption(R.Caption, true);
    Y += combo->Height() + 1;
    auto values = QueryExec(
        "SELECT ENU_DESI1 FROM TBLenumeres WHERE ENU_ENT_ID=%d ORDER BY ENU_ENT_ID, ENU_RANG", {R.Enumeration});
    int selected = -1;
    for (int r = 0; r < values->RowCount; ++r) {
      combo->Items()->Add(values->GetValues(0, r));
      if (!R.Value.empty() && values->GetValues(0, r) == R.Value) selected = r;
    }
    combo->SetItemIndex(selected);
  }

 private:
  void Caption(const std::string& Text, bool Enabled) {
    if (Text.empty()) return;
    auto* label = new TKwLabel(FContainer);
    label->SetName(Format("Caption%d", {Y}));
    label->SetParent(FContainer);
    label->SetLeft(8);
    label->SetTop(Y);
    label->SetCaption(Text);
    label->SetEnabled(Enabled);
  }
  TWinControl* FContainer;
};

std::string Cell(const TKwQuery& Q, const char* Name, int Row) { return Trim(Q.Column(Name, Row)->AsString()); }
int64_t Whole(const TKwQuery& Q, const char* Name, int Row) { return StrToInt64Def(Cell(Q, Name, Row), 0); }

}  // namespace

void BuildCostingScreenSql(TWinControl* Container, const std::string& Mode, int64_t Id) {
  if (!Container) return;
  FreeDynamicControls(Container);
  if (Id == 0) return;
  auto q = QueryExec(CostingScreenSql(Mode, Id, SessionEngine));
  if (q->RowCount == 0) return;
  TColumnBuilder b(Container);
  if (Mode == "MDC") {
    b.Edit({.Tag = kQuantityTag, .Caption = "Quantité", .Type = "F", .Width = 40});
    b.Edit({.Tag = kCostingIdTag, .Caption = "ID chiffrage", .Type = "E", .Width = 20});
  }
  std::string previous;
  bool first = true;
  for (int r = 0; r < q->RowCount; ++r) {
    TScreenRow row;
    row.Tag = Whole(*q, "TAGID", r);
    row.Code = Cell(*q, "RSG_CODE", r);
    row.Group = Cell(*q, "RSG_DESI1", r);
    row.Caption = Cell(*q, "RUB_CAPTION", r);
    row.Type = Cell(*q, "RUB_TYPE", r);
    row.Value = Cell(*q, "RSD_VALEUR", r);
    row.Variable = Cell(*q, "MDV_DESI1", r);
    row.Hint = Cell(*q, "HINT", r);
    row.Visible = Cell(*q, "VISIBLE", r);
    row.Enumeration = Whole(*q, "RUB_ENT_ID", r);
    row.Occurrences = Whole(*q, "TOTRSG", r);
    row.Rubric = Whole(*q, "RUB_ID", r);
    row.Width = Whole(*q, "RUB_LARGEUR", r);
    row.List = !Cell(*q, "RUB_LISTESQL", r).empty();
    // A model item without rubric, or a model without items, has nothing to enter.
    if (row.Visible != "X" || (row.Rubric == 0 && row.Variable.empty())) continue;
    if (first || row.Code != previous) b.Separator(row.Group);
    first = false;
    previous = row.Code;
    if (!row.Variable.empty()) {
      row.Caption = row.Variable;
      row.Type = "S";
      if (row.Value.empty()) row.Value = "<Calc>";
      b.Edit(row);
    } else if (row.Enumeration > 0) {
      b.Combo(row);
    } else {
      b.Edit(row);
    }
  }
  Container->SetHeight(b.Y + 30);
}

namespace {

// "%.15g" with "." whatever the locale.
std::string GeneralNumber(double V) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", V);
  std::string s = buf;
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

void CollectValues(TComponent* Owner, TKwDbEngine Engine, std::vector<TSqlText>& Out) {
  for (int i = 0; i < Owner->ComponentCount(); ++i) {
    TComponent* c = Owner->Components(i);
    std::string value;
    bool write = false;
    if (auto* combo = dynamic_cast<TKwCustomComboBox*>(c)) {
      write = combo->Tag() != 0;
      value = combo->Text();
    } else if (auto* edit = dynamic_cast<TKwCustomEdit*>(c)) {
      write = edit->Tag() != 0;
      if (edit->EditStyle() == esNumeric) {
        double v = 0;
        if (!TryStrToFloat(Trim(edit->Text()), v)) v = 0;
        value = GeneralNumber(v);
      } else {
        value = edit->Text();
      }
    } else {
      CollectValues(c, Engine, Out);
      continue;
    }
    if (write && c->Tag() > 0)
      Out.push_back(SqlFormat("UPDATE TBLrenseigdat SET RSD_VALEUR=%s WHERE RSD_ID=%d", {value, c->Tag()}, Engine));
  }
}

}  // namespace

TSqlText ScreenValuesSql(TComponent* Container, TKwDbEngine Engine) {
  std::vector<TSqlText> statements;
  if (Container) CollectValues(Container, Engine, statements);
  const TSqlText sep = TSqlText::Trusted(SqlStatementSeparator);
  TSqlText batch;
  for (size_t i = 0; i < statements.size(); ++i) batch = batch + (i ? sep : TSqlText()) + statements[i];
  return batch;
}

void SaveScreenValues(TComponent* Container) {
  const TSqlText batch = ScreenValuesSql(Container, SessionEngine);
  if (!batch.Empty()) QueryExec(batch);
}

namespace {

// The work-centre screen builds its costing list through it.
struct TCostScreenRegistrar {
  TCostScreenRegistrar() {
    WorkCentreHooks().BuildCostingScreenSql = [](TWinControl* Container, const std::string& Kind, int32_t Id) {
      BuildCostingScreenSql(Container, Kind, Id);
    };
  }
} CostScreenRegistrar;

}  // namespace
