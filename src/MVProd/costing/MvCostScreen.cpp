// The costing entry screens' builders.
#include "MVProd/costing/MvCostScreen.h"

#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwListBox.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwScrollBox.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Controls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUcrittyp();

namespace {

// A Booléen rubric's box on a costing, with the record it is saved to.
class TRecordCheckBox : public TKwCheckBox {
 public:
  using TKwCheckBox::TKwCheckBox;
  int64_t Record = 0;
};

}  // namespace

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
    if (auto* check = dynamic_cast<TRecordCheckBox*>(c)) {
      if (check->Record > 0)
        Out.push_back(SqlFormat("UPDATE TBLrenseigdat SET RSD_VALEUR=%s WHERE RSD_ID=%d",
                                {check->Checked() ? "X" : "", check->Record}, Engine));
      continue;
    }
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

// ---- the tabbed screen

TSqlText ScreenRubricSql(const std::string& Mode, int64_t Id, int64_t Item, TKwDbEngine Engine) {
  const TKwSqlDialect& d = SqlDialect(Engine);
  const TSqlText empty = SqlLiteral("", Engine), x = SqlLiteral("X", Engine);
  auto hint = [&](const char* Kind, const char* ItemId, const char* Other) {
    return d.Concat({SqlLiteral("RSG", Engine), d.CastText(TSqlText::Trusted(ItemId), 20), SqlLiteral(Kind, Engine),
                     d.CastText(TSqlText::Trusted(Other), 20)});
  };
  if (Mode == "MDC")
    return SqlFormat(
        "SELECT 100+RUB_RANG AS OrdreCrea, RUB_ID AS TAGID, RSG_CODE, RSG_DESI1, RUB_CAPTION, RUB_TYPE, RUB_TYP2, "
        "RUB_VALIDREG, RUB_VALIDMSG, RUB_ENT_ID, RUB_CODE, RUB_VALDEF AS RSD_VALEUR, %s AS MDV_DESI1, %s AS HINT, 1 "
        "AS TOTRSG, %s AS VISIBLE, RUB_ID, RUB_LISTESQL, RUB_LARGEUR, RUB_LIGPOS, RUB_COLPOS, RUB_DISABLE, RUB_FMT, "
        "RUB_DISTLABEL FROM TBLmodchif LEFT JOIN TBLmodongl ON MDG_MDC_ID=MDC_ID LEFT JOIN TBLrenseig ON "
        "RSG_MDG_ID=MDG_ID LEFT JOIN TBLrubriques ON RUB_RSG_ID=RSG_ID WHERE MDC_ID=%d AND RSG_ID=%d AND RUB_ID IS "
        "NOT NULL UNION SELECT 900+MDV_RANG AS OrdreCrea, MDV_ID AS TAGID, RSG_CODE, RSG_DESI1, MDV_DESI2 AS "
        "RUB_CAPTION, %s AS RUB_TYPE, 1 AS RUB_TYP2, %s AS RUB_VALIDREG, %s AS RUB_VALIDMSG, 0 AS RUB_ENT_ID, "
        "MDV_DESI1 AS RUB_CODE, %s AS RSD_VALEUR, MDV_DESI1, %s AS HINT, 1 AS TOTRSG, MDV_VISIBLE AS VISIBLE, MDV_ID "
        "AS RUB_ID, %s AS RUB_LISTESQL, MDV_LARGEUR AS RUB_LARGEUR, MDV_LIGPOS AS RUB_LIGPOS, MDV_COLPOS AS "
        "RUB_COLPOS, %s AS RUB_DISABLE, MDV_FMT AS RUB_FMT, MDV_DISTLABEL AS RUB_DISTLABEL FROM TBLmdcvar JOIN "
        "TBLrenseig ON RSG_ID=MDV_RSG_ID WHERE MDV_MDC_ID=%d AND MDV_RSG_ID=%d AND MDV_VISIBLE=%s ORDER BY OrdreCrea",
        {empty, hint(".RUB", "RSG_ID", "RUB_ID"), x, Id, Item, empty, empty, empty, empty,
         hint(".MDV", "RSG_ID", "MDV_ID"), empty, x, Id, Item, x},
        Engine);
  if (Mode == "PST") return CostingScreenSql(Mode, Id, Engine);
  const TSqlText occurrence = d.CastText(TSqlText("RSD_NUMRSG"), 20);
  // Each attribute from the variable for a variable's record, else from the rubric.
  auto pick = [&](const char* Variable, const char* Rubric) {
    return SqlFormat("CASE WHEN COALESCE(RSD_MDV_ID,0)>0 THEN %s ELSE %s END",
                     {TSqlText::Trusted(Variable), TSqlText::Trusted(Rubric)}, Engine);
  };
  auto pickText = [&](const TSqlText& Variable, const TSqlText& Rubric) {
    return SqlFormat("CASE WHEN COALESCE(RSD_MDV_ID,0)>0 THEN %s ELSE %s END", {Variable, Rubric}, Engine);
  };
  const TSqlText column = SqlIdent(Mode == "CDL" ? "RSD_CDL_ID" : "RSD_CDT_ID");
  return SqlFormat(
      "SELECT RSD_ID AS TAGID, %s AS RSG_CODE, CASE WHEN RSD_TOTRSG>1 THEN %s ELSE RSG_DESI1 END AS RSG_DESI1, %s AS "
      "RUB_CAPTION, %s AS RUB_TYPE, %s AS RUB_TYP2, RUB_VALIDREG, RUB_VALIDMSG, %s AS RUB_ENT_ID, %s AS RUB_CODE, "
      "CASE WHEN COALESCE(RSD_VALEUR,%s)=%s THEN RUB_VALDEF ELSE RSD_VALEUR END AS RSD_VALEUR, MDV_DESI1, %s AS HINT, "
      "RSD_TOTRSG AS TOTRSG, %s AS VISIBLE, %s AS RUB_ID, %s AS RUB_LISTESQL, %s AS RUB_LARGEUR, %s AS RUB_LIGPOS, "
      "%s AS RUB_COLPOS, %s AS RUB_DISABLE, %s AS RUB_FMT, %s AS RUB_DISTLABEL FROM TBLrenseigdat LEFT JOIN "
      "TBLrenseig ON RSG_ID=RSD_RSG_ID LEFT JOIN TBLrubriques ON RUB_ID=RSD_RUB_ID LEFT JOIN TBLmdcvar ON "
      "MDV_ID=RSD_MDV_ID WHERE %s=%d AND RSD_RSG_ID=%d ORDER BY RSD_ORDRE, RSD_ID",
      {d.Concat({TSqlText("RSG_CODE"), occurrence}),
       d.Concat({TSqlText("RSG_DESI1"), SqlLiteral(" ", Engine), occurrence}), pick("MDV_DESI1", "RUB_CAPTION"),
       pickText(empty, TSqlText("RUB_TYPE")), pick("MDV_TYP2", "RUB_TYP2"), pickText(TSqlText("0"), TSqlText("RUB_ENT_ID")),
       pick("MDV_DESI1", "RUB_CODE"), empty, empty,
       pickText(hint(".MDV", "RSD_RSG_ID", "RSD_MDV_ID"), hint(".RUB", "RSD_RSG_ID", "RSD_RUB_ID")),
       pickText(TSqlText("MDV_VISIBLE"), x), pick("MDV_ID", "RUB_ID"), pickText(empty, TSqlText("RUB_LISTESQL")),
       pick("MDV_LARGEUR", "RUB_LARGEUR"), pick("MDV_LIGPOS", "RUB_LIGPOS"), pick("MDV_COLPOS", "RUB_COLPOS"),
       pickText(x, TSqlText("RUB_DISABLE")), pick("MDV_FMT", "RUB_FMT"), pick("MDV_DISTLABEL", "RUB_DISTLABEL"), column,
       Id, Item},
      Engine);
}

namespace {

TKwRtEnuItem* CriterionTypes();

constexpr int kItemMarginX = 10, kItemMarginY = 30, kColumnMargin = 10, kHeight = 17, kGap = 6, kLabel = 75;

// The tabbed screen's builder: its counter and the label width in force.
class TTabbedBuilder {
 public:
  TTabbedBuilder(const std::string& Mode, int64_t Id) : FMode(Mode), FId(Id) {}

  void Criteria(TWinControl* Box) {
    int y = 10;
    for (const auto& [caption, type, tag] :
         {std::tuple{"Quantité", "F", kQuantityTag}, std::tuple{"ID chiffrage", "E", kCostingIdTag}}) {
      auto* edit = new TKwEdit(Box);
      edit->SetName(Format("Edit%d", {FCounter}));
      edit->SetParent(Box);
      edit->SetBounds(105, y, 100, kHeight);
      edit->SetTag(tag);
      edit->SetEditStyle(esNumeric);
      if (std::string(type) == "F") edit->SetText("0");
      auto* label = new TKwLabel(Box);
      label->SetName(Format("Label%d", {FCounter}));
      label->SetParent(Box);
      label->SetLeft(105 - kLabel);
      label->SetTop(y);
      label->SetCaption(std::string(caption) + " :");
      label->SetParentColor(true);
      ++FCounter;
      y = edit->Top() + edit->Height() + 6;
    }
  }

  void Tab(TKwPageControl* Pages, const TKwQuery& Tabs, int Row) {
    const int64_t tabId = StrToInt64Def(Tabs.GetValues(0, Row), 0);
    auto* tab = new TKwTabSheet(Pages);
    tab->SetPageControl(Pages);
    tab->SetName("ONGLET" + std::to_string(tabId) + Trim(Tabs.GetValues(1, Row)));
    tab->SetCaption(Tabs.GetValues(2, Row));
    tab->SetTabVisible(true);
    auto* area = new TKwPanel(tab);
    area->SetName("PANCHO" + std::to_string(tabId));
    area->SetParent(tab);
    area->SetAlign(alClient);
    const int nc = std::max<int64_t>(StrToInt64Def(Tabs.GetValues(3, Row), 0), 1);
    const int nl = std::max<int64_t>(StrToInt64Def(Tabs.GetValues(4, Row), 0), 1);
    FCellWidth = (area->Width() - 2 * kItemMarginX - (nc - 1) * kItemMarginX) / nc;
    FCellHeight = (area->Height() - 2 * kItemMarginY - (nl - 1) * kItemMarginY) / nl;
    auto items = QueryExec(
        "SELECT RSG_ID, RSG_DESI1, RSG_COLPOS, RSG_LIGPOS, RSG_NBCOL, RSG_NBLIG FROM TBLrenseig WHERE RSG_MDG_ID=%d "
        "ORDER BY RSG_RANG, RSG_ID",
        {tabId});
    for (int r = 0; r < items->RowCount; ++r) {
      auto n = [&](int c) { return static_cast<int>(StrToInt64Def(Trim(items->GetValues(c, r)), 0)); };
      if (n(3) > 0 && n(2) > 0) Item(tab, area, StrToInt64Def(items->GetValues(0, r), 0), items->GetValues(1, r), n(2), n(3), n(4), n(5));
    }
    tab->SetTag(1);
  }

 private:
  void Item(TKwTabSheet* Tab, TKwPanel* Area, int64_t Rsg, const std::string& Title, int C, int L, int W, int H) {
    auto* panel = new TKwPanel(Tab);
    panel->SetName(Format("PANMDR%d", {Rsg}));
    panel->SetParent(Area);
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvLowered);
    panel->SetTitle(Title);
    const int w = std::max(W, 1), h = std::max(H, 1);
    panel->SetBounds((FCellWidth + kItemMarginX) * (C - 1) + kItemMarginX, (FCellHeight + kItemMarginY) * (L - 1) + kItemMarginY,
                     w * FCellWidth + (w - 1) * kItemMarginX, h * FCellHeight + (h - 1) * kItemMarginY);
    auto* box = new TKwScrollBox(panel);
    box->SetParent(panel);
    box->SetAlign(alClient);
    box->SetColor(clBtnFace);
    const int n = std::max(W, 1);
    FRubricWidth = std::max((panel->Width() - 2 * kColumnMargin - (n - 1) * kColumnMargin) / n, 0);
    int y = 10, bottom = 0, line = 1;
    FLabelWidth = kLabel;
    auto rows = QueryExec(ScreenRubricSql(FMode, FId, Rsg, SessionEngine));
    for (int r = 0; r < rows->RowCount; ++r, ++FCounter) {
      const auto text = [&](const char* c) { return Trim(rows->Column(c, r)->AsString()); };
      const auto whole = [&](const char* c) { return StrToInt64Def(text(c), 0); };
      if (text("VISIBLE") != "X") continue;
      const int rl = static_cast<int>(whole("RUB_LIGPOS")), rc = static_cast<int>(whole("RUB_COLPOS"));
      if (rl <= 0 || rc <= 0) continue;
      if (rl > line) {
        line = rl;
        y = bottom + kGap;
      }
      const int64_t type2 = whole("RUB_TYP2");
      TControl* made = nullptr;
      if (whole("RUB_ENT_ID") > 0) made = Combo(box, *rows, r, rc, y);
      else if (type2 == CriterionTypes()->GetIntVal("T") || type2 == CriterionTypes()->GetIntVal("F") ||
               type2 == CriterionTypes()->GetIntVal("E") || type2 == CriterionTypes()->GetIntVal("D"))
        made = Edit(box, *rows, r, rc, rl);
      else if (type2 == CriterionTypes()->GetIntVal("B"))
        made = Check(box, *rows, r, rc, y);
      if (made) bottom = std::max(bottom, made->Top() + made->Height());
    }
  }

  std::string Cell(const TKwQuery& Q, int R, const char* C) { return Trim(Q.Column(C, R)->AsString()); }
  int64_t Whole(const TKwQuery& Q, int R, const char* C) { return StrToInt64Def(Cell(Q, R, C), 0); }

  int WidthFor(const TKwQuery& Q, int R, int X, TWinControl* Box, int Label) {
    const int64_t w = Whole(Q, R, "RUB_LARGEUR");
    if (w == -1) return Box->Width() - X - 10;
    if (w > 0) return static_cast<int>(w);
    return std::min(std::max(FRubricWidth - Label - 10, 0), 84);
  }

  void Label(TWinControl* Box, const std::string& Caption, int X, int Top) {
    if (Caption.empty()) return;
    auto* label = new TKwLabel(Box);
    label->SetName(Format("Label%d", {FCounter}));
    label->SetParent(Box);
    label->SetLeft(X - FLabelWidth);
    label->SetTop(Top);
    label->SetCaption(Caption + " :");
    label->SetParentColor(true);
  }

  TControl* Edit(TWinControl* Box, const TKwQuery& Q, int R, int Rc, int Rl) {
    const std::string type = Cell(Q, R, "RUB_TYPE");
    const bool editable = type != "S" && Whole(Q, R, "TOTRSG") > 0 && Cell(Q, R, "RUB_DISABLE").empty();
    const int64_t distance = Whole(Q, R, "RUB_DISTLABEL");
    FLabelWidth = distance > 0 ? static_cast<int>(distance) : kLabel;
    const int x = (FRubricWidth + kColumnMargin) * (Rc - 1) + kColumnMargin + kLabel;
    auto* edit = new TKwEdit(Box);
    edit->SetName(Format("Edit%d", {FCounter}));
    edit->SetParent(Box);
    edit->SetBounds(x, 23 * (Rl - 1) + 6, WidthFor(Q, R, x, Box, kLabel), kHeight);
    edit->SetTag(Whole(Q, R, "TAGID"));
    edit->SetHint(Cell(Q, R, "HINT"));
    edit->SetMaxLength(50);  // RSD_VALEUR
    if (!type.empty()) edit->SetText(type);
    const int64_t type2 = Whole(Q, R, "RUB_TYP2");
    const std::string format = Cell(Q, R, "RUB_FMT");
    if (type2 == CriterionTypes()->GetIntVal("D")) {
      edit->SetEditStyle(esDate);
    } else if (type2 == CriterionTypes()->GetIntVal("F")) {
      edit->SetEditStyle(esNumeric);
      if (!format.empty()) edit->SetFormat(format);
      edit->SetText("0");
    } else if (type2 == CriterionTypes()->GetIntVal("E")) {
      edit->SetEditStyle(esNumeric);
      edit->SetFormat(format.empty() ? "#####0" : format);
    }
    const std::string value = Cell(Q, R, "RSD_VALEUR");
    if (!value.empty()) edit->SetText(value);
    Label(Box, Cell(Q, R, "RUB_CAPTION"), x, edit->Top());
    if (!Cell(Q, R, "RUB_LISTESQL").empty()) {
      auto* button = new TKwButton(Box);
      button->SetName(Format("BtnListe%d", {FCounter}));
      button->SetParent(Box);
      button->SetCaption("...");
      button->SetBounds(x + edit->Width() + 5, edit->Top(), kHeight, kHeight);
      button->SetTag(Whole(Q, R, "RUB_ID"));
    }
    if (!editable) edit->SetEditMode(emLock);
    return edit;
  }

  TControl* Combo(TWinControl* Box, const TKwQuery& Q, int R, int Rc, int Y) {
    const int x = kColumnMargin + FLabelWidth + (FRubricWidth + kColumnMargin) * (Rc - 1);
    auto* combo = new TKwComboBox(Box);
    combo->SetName(Format("Combo%d", {FCounter}));
    combo->SetParent(Box);
    combo->SetBounds(x, Y, WidthFor(Q, R, x, Box, FLabelWidth) + 17, kHeight);
    combo->SetTag(Whole(Q, R, "TAGID"));
    combo->SetHint(Cell(Q, R, "HINT"));
    if (Whole(Q, R, "TOTRSG") <= 0) combo->SetEnabled(false);
    Label(Box, Cell(Q, R, "RUB_CAPTION"), x, Y);
    auto values = QueryExec("SELECT ENU_DESI1 FROM TBLenumeres WHERE ENU_ENT_ID=%d ORDER BY ENU_ENT_ID, ENU_RANG",
                            {Whole(Q, R, "RUB_ENT_ID")});
    const std::string value = Cell(Q, R, "RSD_VALEUR");
    int selected = -1;
    for (int i = 0; i < values->RowCount; ++i) {
      combo->Items()->Add(values->GetValues(0, i));
      if (!value.empty() && values->GetValues(0, i) == value) selected = i;
    }
    combo->SetItemIndex(selected);
    return combo;
  }

  // The box is ticked by a stored "X"; on a costing it carries its
  // record so that it is written back.
  TControl* Check(TWinControl* Box, const TKwQuery& Q, int R, int Rc, int Y) {
    const int x = kColumnMargin + FLabelWidth + (FRubricWidth + kColumnMargin) * (Rc - 1);
    auto* check = new TRecordCheckBox(Box);
    check->SetName(Format("CheckBox%d", {FCounter}));
    check->SetParent(Box);
    check->SetLeft(x);
    check->SetTop(Y);
    check->SetEnabled(Cell(Q, R, "RUB_DISABLE").empty());
    check->SetTag(Whole(Q, R, "RUB_ID"));
    check->SetHint(Cell(Q, R, "HINT"));
    if (FMode == "CDT" || FMode == "CDL") {
      check->SetChecked(Cell(Q, R, "RSD_VALEUR") == "X");
      check->Record = Whole(Q, R, "TAGID");
    }
    Label(Box, Cell(Q, R, "RUB_CAPTION"), x, Y);
    return check;
  }

 private:
  std::string FMode;
  int64_t FId;
  int FCounter = 1, FCellWidth = 0, FCellHeight = 0, FRubricWidth = 0, FLabelWidth = kLabel;
};

TKwRtEnuItem* CriterionTypes() { return ENUcrittyp(); }

}  // namespace

void BuildCostingScreen(int64_t ModelId, TWinControl* Container, const std::string& Mode, int64_t Id) {
  if (!Container) return;
  FreeDynamicControls(Container);
  Container->SetVisible(false);
  struct TShow {
    TWinControl* C;
    ~TShow() { C->SetVisible(true); }
  } show{Container};
  for (const char* name : {"PGCcritere", "SBquantite"})
    if (TComponent* c = Container->FindComponent(name)) {
      FreeDynamicControls(c);
      delete c;
    }
  if (QueryInt64("SELECT COUNT(*) FROM TBLmodchif WHERE MDC_ID=%d", {ModelId}) == 0) return;
  auto tabs = QueryExec(
      "SELECT MDG_ID, MDG_CODE, MDG_DESI, MDG_NBCOL, MDG_NBLIG FROM TBLmodongl WHERE MDG_MDC_ID=%d ORDER BY MDG_RANG",
      {ModelId});
  TTabbedBuilder b(Mode, Id);
  TKwPageControl* pages = nullptr;
  for (int t = 0; t < tabs->RowCount; ++t) {
    if (!pages) {
      pages = new TKwPageControl(Container);
      pages->SetName("PGCcritere");
      pages->SetParent(Container);
      pages->SetAlign(alClient);
      if (Mode == "MDC") {
        auto* criteria = new TKwScrollBox(Container);
        criteria->SetName("SBquantite");
        criteria->SetParent(Container);
        criteria->SetAlign(alTop);
        criteria->SetHeight(84);
        criteria->SetColor(clBtnFace);
        b.Criteria(criteria);
      }
    }
    b.Tab(pages, *tabs, t);
  }
  if (pages)
    for (int i = 0; i < pages->PageCount(); ++i)
      if (pages->Pages(i)->TabVisible()) {
        pages->SetActivePage(pages->Pages(i));
        break;
      }
  Container->SetTag(1);
}
