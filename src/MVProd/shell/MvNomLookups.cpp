// Which nomenclature and routing an article uses, the choice of a line's
// nomenclature from its article, and the packaging line of the management
// rule.
#include "MVProd/shell/MvNomLookups.h"

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetattetnom();
TKwRtEnuItem* ENUetattetgam();
TKwRtEnuItem* ENUcondit();
TKwRtEnuItem* ENUtypnombes();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUtyplignom();

namespace {

int32_t FirstId(const TSqlText& Sql) {
  return static_cast<int32_t>(StrToInt64Def(Trim(QueryValue(Sql)), 0));
}

int32_t FirstId(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return FirstId(SqlFormat(Fmt, Args, SessionEngine));
}

}  // namespace

int32_t GetArticleNomenclature(int32_t Article) {
  const int32_t byDefault = FirstId("SELECT ART_NOT_ID FROM TBLarticle WHERE ART_ID=%d", {Article});
  if (byDefault != 0) return byDefault;
  return FirstId(SqlTop(SqlFormat("NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND NOT_DATDEB<=%s AND NOT NOT_ETAT "
                                  "IN(%d,%d) AND NOT_DELETED=%s ORDER BY NOT_INDICE DESC",
                                  {Article, FormatDateTime("yyyymmdd", Date()), ENUetattetnom()->GetIntVal("B"),
                                   ENUetattetnom()->GetIntVal("E"), ""},
                                  SessionEngine),
                        1));
}

int32_t GetArticleRouting(int32_t Article, int32_t Nomenclature) {
  int32_t routing = 0;
  if (Nomenclature != 0) {
    auto q = QueryExec("SELECT NOT_GAT_ID, NOT_ART_ID FROM TBLtetnomenc WHERE NOT_ID=%d", {Nomenclature});
    routing = static_cast<int32_t>(StrToInt64Def(Trim(q->GetValues(0, 0)), 0));
    if (Article == 0) Article = static_cast<int32_t>(StrToInt64Def(Trim(q->GetValues(1, 0)), 0));
  }
  if (routing == 0 && Article != 0) {
    routing = FirstId(SqlTop(SqlFormat("GAT_ID FROM TBLtetgamme WHERE GAT_ART_ID=%d AND GAT_ETAT<>%d ORDER BY "
                                       "GAT_INDICE DESC",
                                       {Article, ENUetattetgam()->GetIntVal("B")}, SessionEngine),
                             1));
    if (routing != 0 && PAR_B["DEBUG"]) Msg("Gamme de l'article " + std::to_string(routing));
  }
  if (routing == 0 && Article != 0)
    routing = FirstId(
        "SELECT LJ1.RFA_GAT_ID AS ART_GAT_ID FROM TBLarticle LEFT JOIN TBLregfab AS LJ1 ON LJ1.RFA_ID=ART_RFA_ID "
        "WHERE ART_ID=%d",
        {Article});
  return routing;
}

bool SelectNomenclature(int32_t Article, TKwField& Target) {
  const int64_t active = ENUetattetnom()->GetIntVal("A");
  auto q = QueryExec("SELECT NOT_ID FROM TBLtetnomenc WHERE NOT_ART_ID=%d AND NOT_ETAT & %d >0 AND NOT_DELETED=%s",
                     {Article, active, ""});
  if (q->RowCount == 1) {
    Target.SetAsInt64(StrToInt64Def(Trim(q->GetValues(0, 0)), 0));
    return false;
  }
  if (q->RowCount == 0) return false;
  std::unique_ptr<TForm> form(OpenForm("FRMnotselect", Format("Modal=True;Visible=False;Filter=NOT_ART_ID=%d AND "
                                                             "NOT_ETAT & %d >0",
                                                             {Article, active}),
                                       ';'));
  if (!form) return false;
  const bool confirmed = form->ShowModal() == mrOk;
  if (auto* table = dynamic_cast<TKwCustomQuery*>(FindTable(form.get(), "TBLtetnomenc")))
    if (table->FieldByName("NOT_ID")) Target.SetAsInt64(FieldInt(*table, "NOT_ID"));
  return confirmed;
}

void SelectNomenclatureOnce(TKwDbLookup* Lookup, TKwField& ArticleField, TKwField& NomenclatureField) {
  if (Lookup && Lookup->InUpdate()) return;
  SelectNomenclature(static_cast<int32_t>(StrToInt64Def(Trim(ArticleField.GetAsString()), 0)), NomenclatureField);
}

bool ApplyNomenclatureRule(TKwCustomQuery& Line, TKwCustomQuery& Header, TKwCustomQuery* Rule, int32_t Unit) {
  std::unique_ptr<TKwCustomQuery> made;
  if (!Rule) {
    auto q = QueryExec("SELECT ART_RGE_ID FROM TBLarticle WHERE ART_ID=%d",
                       {FieldInt(Header, "NOT_ART_ID")});
    const int64_t ruleId = StrToInt64Def(Trim(q->GetValues(0, 0)), 0);
    if (ruleId == 0) return false;
    made = std::make_unique<TKwCustomQuery>(nullptr);
    made->OpenQuery(SqlFormat("SELECT * FROM TBLreggest WHERE RGE_ID=%d", {ruleId}, SessionEngine));
    if (made->GetReccount() == 0) return false;
    Rule = made.get();
  }
  if (Rule->Field("RGE_COND")->GetAsInt64() <= ENUcondit()->GetIntVal("NG")) return false;
  const int64_t packaging = FieldInt(*Rule, "RGE_ART_IDCOLI");
  if (Unit == 0)
    Unit = StrToIntDef(Trim(QueryExec("SELECT ART_UNI_IDM FROM TBLarticle WHERE ART_ID=%d", {packaging})->GetValues(0, 0)),
                       0);
  Line.Insert();
  Line.Field("NOL_NOT_ID")->SetAsInt64(FieldInt(Header, "NOT_ID"));
  Line.Field("NOL_ART_ID")->SetAsInt64(packaging);
  Line.Field("NOL_BESOIN")->SetAsInt64(ENUtypnombes()->GetIntVal("G"));
  Line.Field("NOL_METDESTK")
      ->SetAsInt64(ENUmetdestk()->GetIntVal(Rule->Field("RGE_CONSOCOLI")->GetAsBoolean() ? "S" : "N"));
  Line.Field("NOL_QTCOM")->SetAsDouble(1);
  Line.Field("NOL_QTLOT")->SetAsDouble(Rule->Field("RGE_QTCOLI")->GetAsDouble());
  Line.Field("NOL_TYPE")->SetAsInt64(ENUtyplignom()->GetIntVal("CDT"));
  Line.Field("NOL_UNI_ID")->SetAsInt64(Unit);
  Line.Field("NOL_AUTO")->SetAsBoolean(true);
  Line.Post();
  if (Line.State != dsBrowse) Abort();  // refused: the server's message was shown
  return true;
}

std::unique_ptr<TKwCustomQuery> ApplyNomenclatureRule(TKwCustomQuery& Header, TKwCustomQuery* Rule, int32_t Unit) {
  auto line = std::make_unique<TKwCustomQuery>(nullptr);
  line->OpenQuery("SELECT * FROM TBLlignomenc WHERE NOL_ID=0");
  if (!ApplyNomenclatureRule(*line, Header, Rule, Unit)) return nullptr;
  return line;
}
