// The costing value lists: loading, screen walkers, variables, aggregates,
// the after-calculation formula, write-back and the rubric selection list.
#include "MVProd/costing/MvCostValues.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

#include "MVProd/costing/MvCostFormula.h"
#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/MvFormulaSql.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwCheckBox.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlSplit.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUmdvtcal();

namespace {

// The reference of a stored value by its work post, variable and rubric.
std::string StoredReference(const std::string& Item, const std::string& Rubric, const std::string& Post,
                            const std::string& Variable) {
  const std::string post = Trim(Post), variable = Trim(Variable);
  if (!post.empty() && post != "0") return "[RSG_P|" + Item + ".RUB|" + Rubric + "]";
  if (!variable.empty() && variable != "0") return "[RSG|" + Item + ".MDV|" + Variable + "]";
  return "[RSG|" + Item + ".RUB|" + Rubric + "]";
}

std::string RubricLine(const TKwQuery& Rubric, const std::string& Text) {
  return "[RSG|" + Rubric.GetValues(0, 0) + ".RUB|" + Rubric.GetValues(1, 0) + "]=" + Text;
}

// The rubric of a tabbed screen's control: by rubric id in mode "MDC", by
// stored-value id otherwise.
std::unique_ptr<TKwQuery> ControlRubric(const std::string& Mode, int64_t Tag) {
  if (Mode == "MDC") return QueryExec("SELECT RUB_RSG_ID, RUB_ID FROM TBLrubriques WHERE RUB_ID=%d", {Tag});
  return QueryExec(
      "SELECT RUB_RSG_ID, RUB_ID FROM TBLrubriques LEFT JOIN TBLrenseigdat ON RUB_ID=RSD_RUB_ID WHERE RSD_ID=%d",
      {Tag});
}

std::string NumberText(double Value) { return SqlNumber(Value).Str(); }

// The text of blob column Column (formulas, the selection list) in the
// first row of Sql, read through the blob store.
std::string BlobText(const TSqlText& Sql, const char* Column) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(Sql);
  if (q.GetReccount() == 0) return {};
  q.Go(1);
  return q.Field(Column)->GetAsString();
}

}  // namespace

TSqlText CostingValuesWhere(const std::string& Kind, int64_t Id) {
  if (Kind == "CDT") return SqlFormat("RSD_CDT_ID=%d", {Id}, SessionEngine);
  if (Kind == "CDL") return SqlFormat("RSD_CDL_ID=%d", {Id}, SessionEngine);
  throw EConvertError("Type de chiffrage inconnu : " + Kind);
}

void LoadCostingValues(TStrings& Values, const TSqlText& Where) {
  Values.Clear();
  auto q = QueryExec(
      "SELECT RSD_RSG_ID, RSD_RUB_ID, RSD_VALEUR, RSD_PST_ID, RSD_MDV_ID, RSG_DESI1, RUB_DESI1, PST_DESI, MDV_DESI1 "
      "FROM TBLrenseigdat LEFT JOIN TBLrenseig ON RSG_ID=RSD_RSG_ID LEFT JOIN TBLrubriques ON RUB_ID=RSD_RUB_ID "
      "LEFT JOIN TBLposte ON PST_ID=RSD_PST_ID LEFT JOIN TBLmdcvar ON MDV_ID=RSD_MDV_ID WHERE %s ORDER BY RSD_ID",
      {Where});
  for (int r = 0; r < q->RowCount; ++r)
    Values.Add(StoredReference(q->GetValues(0, r), q->GetValues(1, r), q->GetValues(3, r), q->GetValues(4, r)) +
               "=" + q->GetValues(2, r));
}

void CollectModelScreenValues(TComponent& Owner, TStrings& Values) {
  for (int i = 1; i < Owner.ComponentCount(); ++i) {
    TComponent* c = Owner.Components(i);
    auto* edit = dynamic_cast<TKwEdit*>(c);
    auto* combo = dynamic_cast<TKwComboBox*>(c);
    if (!edit && !combo) continue;
    const int64_t tag = c->Tag();
    const std::string text = edit ? edit->Text() : combo->Text();
    if (edit && tag == -99) {
      Values.Add("[QTE]=" + text);
    } else if (edit && tag == -98) {
      Values.Add("[CHF_ID]=" + text);
    } else if (tag != 0) {
      auto rrb = QueryExec("SELECT RRB_RSG_ID, RRB_RUB_ID FROM TBLrenseigrub WHERE RRB_ID=%d", {tag});
      Values.Add(RubricLine(*rrb, text));
    }
  }
}

void CollectScreenValues(TComponent& Container, const std::string& Mode, TStrings& Values) {
  if (Container.ComponentCount() <= 1) return;
  for (int i = 0; i < Container.ComponentCount(); ++i) {
    TComponent* c = Container.Components(i);
    const int64_t tag = c->Tag();
    auto* edit = dynamic_cast<TKwEdit*>(c);
    auto* combo = dynamic_cast<TKwComboBox*>(c);
    auto* check = dynamic_cast<TKwCheckBox*>(c);
    if (!edit && !combo && !check) {
      CollectScreenValues(*c, Mode, Values);
      continue;
    }
    if (tag == 0) continue;
    if (edit && tag == -99) {
      Values.Add("[QTE]=" + edit->Text());
      continue;
    }
    if (edit && tag == -98) {
      Values.Add("[CHF_ID]=" + edit->Text());
      continue;
    }
    const std::string text = edit ? edit->Text() : combo ? combo->Text() : (check->Checked() ? "X" : "");
    // A variable's control names its reference in its hint.
    if (auto* control = dynamic_cast<TControl*>(c)) {
      const std::string ref = HintToReference(control->Hint());
      if (ref.find(".MDV|") != std::string::npos) {
        Values.Add(ref + "=" + text);
        continue;
      }
    }
    Values.Add(RubricLine(*ControlRubric(Mode, tag), text));
  }
}

std::string HintToReference(const std::string& Hint) {
  const size_t dot = Hint.find('.');
  if (Hint.find("RSG") == std::string::npos || dot == std::string::npos || dot < 3) return {};
  const std::string item = Hint.substr(3, dot - 3);
  const std::string rest = Hint.substr(dot + 1);
  if (StartsStr("MDV", rest)) return "[RSG|" + item + ".MDV|" + rest.substr(3) + "]";
  const size_t rub = Hint.find("RUB");
  if (rub == std::string::npos) return {};
  return "[RSG|" + item + ".RUB|" + Hint.substr(rub + 3) + "]";
}

void PushValuesToScreen(TComponent& Container, const TStrings& Values) {
  if (Container.ComponentCount() <= 1) return;
  for (int i = 0; i < Container.ComponentCount(); ++i) {
    TComponent* c = Container.Components(i);
    auto* edit = dynamic_cast<TKwEdit*>(c);
    auto* check = dynamic_cast<TKwCheckBox*>(c);
    if (dynamic_cast<TKwComboBox*>(c)) continue;
    if (!edit && !check) {
      PushValuesToScreen(*c, Values);
      continue;
    }
    if (c->Tag() == 0) continue;
    const std::string ref = HintToReference(static_cast<TControl*>(c)->Hint());
    if (ref.empty()) continue;
    if (edit)
      edit->SetText(Values.Values(ref));
    else
      check->SetChecked(Values.Values(ref) == "X");
  }
}

namespace {

// The variables of Sql evaluated in order, each appended as
// "[RSG|item.MDV|id]=result".
void AddVariables(const TSqlText& Sql, TStrings& Values, const TStrings& Names, const std::string& TraceFile) {
  TKwCustomQuery vars(nullptr);
  vars.OpenQuery(Sql);
  const int count = vars.GetReccount();
  for (int r = 1; r <= count; ++r) {
    vars.Go(r);
    std::string result;
    EvaluateFormula(vars.Field("MDV_FRMVAR")->GetAsString(), Values, Names, result, TraceFile);
    Values.Add("[RSG|" + vars.Field("MDV_RSG_ID")->GetAsString() + ".MDV|" + vars.Field("MDV_ID")->GetAsString() +
               "]=" + result);
  }
}

}  // namespace

void AddVariableValues(int64_t ModelId, TStrings& Values) {
  AddVariables(SqlFormat("SELECT MDV_RSG_ID, MDV_ID, MDV_FRMVAR FROM TBLmdcvar WHERE MDV_MDC_ID=%d ORDER BY MDV_RANG",
                         {ModelId}, SessionEngine),
               Values, Values, "");
}

void AddVariableValuesBefore(int64_t ModelId, int Rank, TStrings& Values, TStrings& Names,
                             const std::string& TraceFile) {
  AddVariables(SqlFormat("SELECT MDV_ID, MDV_RSG_ID, MDV_FRMVAR, MDV_DESI1 FROM TBLmdcvar WHERE MDV_MDC_ID=%d AND "
                         "MDV_RANG<%d ORDER BY MDV_RANG",
                         {ModelId, Rank}, SessionEngine),
               Values, Names, TraceFile);
}

void AddAggregatedVariables(TStrings& Values, const std::string& Kind, int64_t Id, const std::string& TraceFile) {
  // The rows are read once and aggregated here: values that are no number
  // are left out of every aggregate.
  auto q = QueryExec(
      SqlFormat("SELECT RSD_RSG_ID, RSD_MDV_ID, RSD_VALEUR, MDV_DESI1, RSG_DESI1, MDV_TCAL FROM TBLrenseigdat LEFT "
                "JOIN TBLmdcvar ON MDV_ID=RSD_MDV_ID LEFT JOIN TBLrenseig ON RSG_ID=RSD_RSG_ID WHERE %s AND "
                "RSD_MDV_ID>0 ORDER BY RSD_ID",
                {CostingValuesWhere(Kind, Id)}, SessionEngine));
  struct TGroup {
    std::string Item, Variable, VarLabel, ItemLabel;
    int64_t Kind = 0;
    double Sum = 0, Min = 0, Max = 0;
    int Count = 0;
  };
  std::map<std::pair<int64_t, int64_t>, TGroup> groups;
  for (int r = 0; r < q->RowCount; ++r) {
    const std::string value = Trim(q->GetValues(2, r));
    if (!IsFormulaNumber(value)) continue;
    const double v = StrToFloatDef(value, 0);
    TGroup& g = groups[{StrToInt64Def(q->GetValues(0, r), 0), StrToInt64Def(q->GetValues(1, r), 0)}];
    if (g.Count == 0) {
      g = {q->GetValues(0, r), q->GetValues(1, r), q->GetValues(3, r), q->GetValues(4, r),
           StrToInt64Def(q->GetValues(5, r), 0), v, v, v, 0};
      g.Sum = 0;
    }
    g.Sum += v;
    g.Min = std::min(g.Min, v);
    g.Max = std::max(g.Max, v);
    ++g.Count;
  }
  for (const char* kind : {"SOMME", "MINI", "MAXI", "MOYENNE"}) {
    const int64_t code = ENUmdvtcal()->GetIntVal(kind);
    const std::string k = kind;
    for (const auto& [key, g] : groups) {
      if (g.Kind != code) continue;
      const double v = k == "SOMME" ? g.Sum : k == "MINI" ? g.Min : k == "MAXI" ? g.Max : g.Sum / g.Count;
      const std::string ref = "[RSG|" + g.Item + ".MDV|" + g.Variable + "]";
      Values.Add(ref + "=" + NumberText(v));
      if (!TraceFile.empty())
        LogTxtUtf8(TraceFile, "      " + g.ItemLabel + "." + g.VarLabel + "=" + NumberText(v) + " (" + ref + ")");
    }
  }
}

void AddCostPriceFields(int64_t LineId, TStrings& Values) {
  if (LineId == 0) return;
  auto q = QueryExec("SELECT * FROM TBLtetpr WHERE PRT_CDL_IDOF=%d", {LineId});
  if (q->RowCount == 0) return;
  for (int c = 0; c < q->ColCount; ++c) Values.Add("[PRT." + q->ColumnNames[c] + "]=" + q->GetValues(c, 0));
}

void WriteBackValues(int64_t Id, const TStrings& Values, const std::string& Kind) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(SqlFormat(
      "SELECT RSD_ID, RSD_RSG_ID, RSD_RUB_ID, RSD_VALEUR, RSD_PST_ID, RSD_MDV_ID FROM TBLrenseigdat WHERE %s",
      {CostingValuesWhere(Kind, Id)}, SessionEngine));
  const int count = q.GetReccount();
  for (int r = 1; r <= count; ++r) {
    q.Go(r);
    const std::string ref =
        StoredReference(q.Field("RSD_RSG_ID")->GetAsString(), q.Field("RSD_RUB_ID")->GetAsString(),
                        q.Field("RSD_PST_ID")->GetAsString(), q.Field("RSD_MDV_ID")->GetAsString());
    const std::string value = Values.Values(ref);
    if (q.Field("RSD_VALEUR")->GetAsString() == value) continue;
    q.Edit();
    q.Field("RSD_VALEUR")->SetAsString(value);
    q.Post();
  }
}

void RunAfterCalcFormula(const std::string& Kind, int64_t Id, const std::string& TraceFile) {
  const int64_t head = PAR_I["CHF_TET"];
  // A costing line reads its model from its header.
  auto line = Kind == "CDL"
                  ? QueryExec("SELECT CDT_MDC_ID, CDL_ID, CDL_QTCOM FROM TBLligcomde LEFT JOIN TBLtetcomde ON "
                              "CDT_ID=CDL_CDT_ID WHERE CDL_ID=%d AND CDL_SCM_ID=%d",
                              {Id, head})
                  : QueryExec("SELECT CDT_MDC_ID, CDL_ID, CDL_QTCOM FROM TBLtetcomde LEFT JOIN TBLligcomde ON "
                              "CDL_CDT_ID=CDT_ID WHERE CDT_ID=%d AND CDL_SCM_ID=%d",
                              {Id, head});
  if (line->RowCount == 0) return;
  const int64_t model = StrToInt64Def(line->GetValues(0, 0), 0);
  const int64_t lineId = StrToInt64Def(line->GetValues(1, 0), 0);
  const double quantity = StrToFloatDef(Trim(line->GetValues(2, 0)), 0);
  const std::string formula = BlobText(
      SqlFormat("SELECT MDC_ID, MDC_FMLAPCALC FROM TBLmodchif WHERE MDC_ID=%d", {model}, SessionEngine),
      "MDC_FMLAPCALC");
  if (Trim(formula).empty()) return;
  TStringList names, values;
  BuildReferenceNames(names, model);
  LoadCostingValues(values, CostingValuesWhere(Kind, Id));
  values.Add("[QTE]=" + NumberText(quantity));
  values.Add("[CHF_ID]=" + IntToStr(Id));
  AddCostPriceFields(lineId, values);
  std::string result;
  EvaluateFormula(formula, values, names, result, TraceFile);
  WriteBackValues(Id, values, Kind);
}

void RunRubricUpdateFormula(TComponent* Control, int64_t /*ModelId*/, const std::string& Mode, TStrings& Values,
                            TStrings& Names) {
  if (!Control || Control->Tag() == 0) return;
  if (!dynamic_cast<TKwEdit*>(Control) && !dynamic_cast<TKwComboBox*>(Control) &&
      !dynamic_cast<TKwCheckBox*>(Control))
    return;
  const std::string formula = BlobText(
      Mode == "MDC" ? SqlFormat("SELECT RUB_ID, RUB_FMLMAJV FROM TBLrubriques WHERE RUB_ID=%d", {Control->Tag()},
                                SessionEngine)
                    : SqlFormat("SELECT RUB_ID, RUB_FMLMAJV FROM TBLrubriques LEFT JOIN TBLrenseigdat ON "
                                "RUB_ID=RSD_RUB_ID WHERE RSD_ID=%d",
                                {Control->Tag()}, SessionEngine),
      "RUB_FMLMAJV");
  if (Trim(formula).empty()) return;
  std::string result;
  EvaluateFormula(formula, Values, Names, result, "");
}

std::unique_ptr<TStringList> QueryRowsAsLines(const TSqlText& Sql) {
  auto lines = std::make_unique<TStringList>();
  auto q = QueryExec(Sql);
  for (int r = 0; r < q->RowCount; ++r) {
    std::string line;
    for (int c = 0; c < q->ColCount; ++c) line += (c ? "~" : "") + q->GetValues(c, r);
    lines->Add(line);
  }
  return lines;
}

void ShowRubricTable(int64_t RubId, const TStrings* Values, std::string& Code) {
  Code.clear();
  const std::string memo =
      BlobText(SqlFormat("SELECT RUB_ID, RUB_MEMO FROM TBLrubriques WHERE RUB_ID=%d", {RubId}, SessionEngine),
               "RUB_MEMO");
  std::vector<std::string> items;
  {
    std::string current;
    for (char c : memo + ";") {
      if (c == ';') {
        items.push_back(Trim(current));
        current.clear();
      } else {
        current += c;
      }
    }
  }
  std::string sql = items.empty() ? std::string() : items[0];
  std::string titles, widths;
  for (size_t i = 1; i < items.size(); ++i) {
    const size_t eq = items[i].find('=');
    if (eq == std::string::npos) continue;
    const std::string name = Trim(items[i].substr(0, eq));
    const std::string value = ReplaceStr(ReplaceStr(items[i].substr(eq + 1), "\r", ""), "\n", "");
    if (SameText(name, "ColTit")) titles = value;
    if (SameText(name, "ColLarg")) widths = value;
  }
  if (titles.empty()) titles = "Code~Libellé";
  if (widths.empty()) widths = "80~1550";
  // The references take their values under the formulas' number rule.
  if (Values && !SubstituteNumbers(sql, *Values, sql)) MsgAbort("Erreur sur formule " + sql);
  std::vector<TSqlToken> tokens = SqlTokens(sql, SessionEngine);
  const bool comment =
      std::any_of(tokens.begin(), tokens.end(), [](const TSqlToken& T) { return T.Kind == stExecComment; });
  if (Trim(sql).empty() || comment || !IsOneSelect(sql, SessionEngine))
    MsgAbort("Liste de sélection refusée : une seule requête SELECT est admise");
  std::unique_ptr<TStringList> lines = QueryRowsAsLines(TSqlText::Received(sql));
  std::string table;
  // A cell's ";" or line break would end the rows or the parameter early
  // and start another parameter of the form: they become "," and blanks.
  for (int i = 0; i < lines->Count(); ++i)
    table += (i ? "\r\n" : "") +
             ReplaceStr(ReplaceStr(ReplaceStr(lines->Strings(i), ";", ","), "\r", " "), "\n", " ");
  PAR_S.PutItem("RET_TAB", "");
  CostingUi().OpenForm("FRMtableau", "ClassName=FRMTableauLSF;Modal=true;RowSelect=True;Mode=SAY;Tableau=" + table +
                                         ";ColTit=" + titles + ";ColLarg=" + widths + ";Titre=Sélection");
  const std::string chosen = PAR_S["RET_TAB"];
  if (chosen.empty()) return;
  const std::string first = chosen.substr(0, chosen.find('~'));
  const size_t eq = first.find('=');
  Code = eq == std::string::npos ? std::string() : first.substr(eq + 1);
}

void RefreshCostingStates() {
  if (CostingServices().MvUpdateCostingPieceState) CostingServices().MvUpdateCostingPieceState();
}
