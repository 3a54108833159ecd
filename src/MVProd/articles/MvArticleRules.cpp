// The article rules without a screen: kinds, masks, checks before post,
// defaults, packaging lines and the list conditions.
#include "MVProd/articles/MvArticleRules.h"

#include <memory>

#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvRefChecks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUcondit();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUmettracab();

namespace {

int64_t Type(const char* Code) { return ENUtyparticle()->GetIntVal(Code); }
int64_t Acti(const char* Code) { return ENUcodeacti()->GetIntVal(Code); }

int64_t FieldId(TKwCustomQuery& Q, const char* Column) {
  TKwField* f = Q.Field(Column);
  return f ? StrToInt64Def(Trim(f->GetAsString()), 0) : 0;
}

int64_t RuleCond(int64_t Rule) {
  return Rule == 0 ? 0 : QueryInt64("SELECT RGE_COND FROM TBLreggest WHERE RGE_ID=%d", {Rule});
}

std::string Sql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine).Str();
}

}  // namespace

int64_t RecordId(TKwCustomQuery& Q, const char* Column) {
  TKwField* f = Q.Active && Q.GetReccount() > 0 ? Q.Field(Column) : nullptr;
  return f ? StrToInt64Def(Trim(f->GetAsString()), 0) : 0;
}

const char ArticleSearchHint[] =
    "Filtrage dynamique sur la liste, recherche sur toutes les colonnes des valeurs contenant cette donnée "
    "[Ctrl+F].\r Le '+' vous permet de recherche sur plusieurs valeurs (= 'ET').";

TArticleKind ArticleKind(std::string_view TypeCode) {
  struct Row {
    const char* Code;
    const char* Type;
    const char* Caption;
  };
  static const Row rows[] = {{"ALL", "ACH", "Articles"},     {"DEC", "ACH", ""},
                             {"ACH", "ACH", "Articles achetés"}, {"FAB", "FAB", "Articles fabriqués"},
                             {"OUT", "OUT", "Outillage"},    {"AFA", "AFF", "Affaires"},
                             {"SAV", "SAV", "Articles SAV"}, {"PRE", "PRE", "Prestations"},
                             {"NOT", "ACH", "Produits"},     {"COL", "COL", "Conditionnement"},
                             {"MOD", "MOD", "Modèles"}};
  TArticleKind k;
  k.Caption = "Articles ??????";
  for (const Row& r : rows) {
    if (TypeCode != r.Code) continue;
    k.Known = true;
    k.Mask = Type(r.Type);
    k.Caption = r.Caption;
    const std::string_view code = r.Code;
    k.LayoutFreeFields = code == "ALL" || code == "DEC";
    // Without management rules, nothing is received to be controlled.
    if (code == "DEC") k.HiddenPages = {"Evolution Stock", "Règles de gestion", "Qualité", "Fournisseurs"};
    if (code == "ACH") k.HiddenPages = {"Fabrication"};
    k.HideActivity = code == "AFA";
    k.ModelsOnly = code == "MOD";
  }
  return k;
}

int64_t ArticleTypeMask(std::string_view Codes) {
  int64_t mask = 0;
  size_t start = 0;
  while (start <= Codes.size()) {
    size_t end = Codes.find('|', start);
    if (end == std::string_view::npos) end = Codes.size();
    const std::string code = Trim(std::string(Codes.substr(start, end - start)));
    if (!code.empty()) mask |= ENUtyparticle()->GetIntVal(code);
    start = end + 1;
  }
  return mask;
}

void GuardUsedDelete(TKwTable& Table, std::string_view Exclude) {
  const std::string exclude(Exclude);
  Table.BeforeDelete = [exclude](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, exclude)) MsgAbort("Suppression refusée: élément utilisé");
  };
}

void CheckArticleStockRules(TKwCustomQuery& Article) {
  const int64_t type = FieldId(Article, "ART_TYPE");
  if (!Article.Field("ART_STOCK")->GetAsBoolean()) {
    for (const char* c : {"ART_RGE_ID", "ART_RFA_ID", "ART_RQU_ID"})
      if (FieldId(Article, c) != 0) Article.Field(c)->SetAsInt64(0);
    if (type == Type("FAB")) MsgAbort("Article non géré en stock:\r  l'article ne peut être \"Fabriqué\"");
  } else {
    if (FieldId(Article, "ART_RGE_ID") == 0) MsgAbort("Article géré en stock:\r  choisir une règle de gestion");
    if (type == Type("FAB") && FieldId(Article, "ART_RFA_ID") == 0)
      MsgAbort("Article géré en stock:\r  choisir une règle de fabrication");
  }
  if (FieldId(Article, "ART_UNI_IDV") == 0) MsgAbort("Unité de valorisation obligatoire");
}

void CheckArticleBeforePost(TKwCustomQuery& Article) {
  CheckArticleStockRules(Article);
  const int64_t type = FieldId(Article, "ART_TYPE");
  const int64_t unit = FieldId(Article, "ART_UNI_IDV");
  if (FieldId(Article, "ART_UNI_IDM") != unit) Article.Field("ART_UNI_IDM")->SetAsInt64(unit);
  const int64_t level = FieldId(Article, "ART_NIVCOLI");
  if (type == Type("COL")) {
    if (level < 1 || level > 99) MsgAbort("Le niveau de colisage doit être compris entre 1 et 99");
  } else if (level != 0) {
    Article.Field("ART_NIVCOLI")->SetAsInt64(0);
  }
  if (FieldId(Article, "ART_CODEACTI") == 0 && ActivityOfType(type) != 0)
    Article.Field("ART_CODEACTI")->SetAsInt64(ActivityOfType(type));
}

int64_t TrackingValue(bool Stocked, TStockTracking Mode, int64_t Old, bool Linked) {
  const int64_t bulk = ENUmettracab()->GetIntVal("VRAC"), loc = ENUmettracab()->GetIntVal("LOC");
  if (!Stocked) return Linked ? Old : 0;
  if (Linked) return Old != 0 ? Old : loc;
  switch (Mode) {
    case TStockTracking::Lot:
      return loc + ENUmettracab()->GetIntVal("LOT");
    case TStockTracking::Serial:
      return loc + ENUmettracab()->GetIntVal("SERIE");
    case TStockTracking::Stock:
      break;
  }
  return Old == bulk ? bulk : loc;
}

TStockTracking TrackingMode(int64_t Tracking) {
  if ((Tracking & ENUmettracab()->GetIntVal("SERIE")) != 0) return TStockTracking::Serial;
  if ((Tracking & ENUmettracab()->GetIntVal("LOT")) != 0) return TStockTracking::Lot;
  return TStockTracking::Stock;
}

int64_t ActivityOfType(int64_t ArtType) {
  if (ArtType == Type("ACH")) return Acti("A");
  if (ArtType == Type("FAB")) return Acti("E");
  return 0;
}

void SetArticleDefaults(TKwCustomQuery& Article, int64_t Mask, bool Copy) {
  if (Copy) {
    for (const char* c : {"ART_MDM_ID", "ART_MDM_IDDT"}) {
      const int64_t source = FieldId(Article, c);
      if (source != 0) Article.Field(c)->SetAsInt64(InsertMdimMod(source));
    }
    if (PAR_B["CLIENT_BRELTAN"] && FieldId(Article, "ART_MDM_ID") != 0) {
      Article.Field("ART_CODE")->SetAsString("");
      OpenForm("FRMgetmdim3", Format("Modal=True;Visible=True;MdmID=%d;Mode=TECH", {FieldId(Article, "ART_MDM_ID")}));
      if (PAR_B["MDM_MROK"]) {
        Article.Field("ART_CODE")->SetAsString(PAR_S["MDM_ART_CODE"]);
        Article.Field("ART_DESI1")->SetAsString(PAR_S["MDM_ART_DESI"]);
      }
    }
  }
  Article.Field("ART_TYPE")->SetAsInt64(Mask);
  // Made today, a copy too ("Créé le").
  Article.Field("ART_DCRE")->SetAsDate(Date());
  if (!Copy) {
    Article.Field("ART_TAX_IDTVA")->SetAsInt64(static_cast<int64_t>(PAR_I["TAX_IDTVA"]));
    Article.Field("ART_TAX_IDTPF")->SetAsInt64(static_cast<int64_t>(PAR_I["TAX_IDTPF"]));
    const int64_t unit = static_cast<int64_t>(PAR_I["GP_SITIDUNI"]);
    Article.Field("ART_UNI_IDV")->SetAsInt64(unit);
    Article.Field("ART_UNI_IDM")->SetAsInt64(unit);
    // The lists, lookups and the net requirements take active articles only.
    Article.Field("ART_ACTIF")->SetAsString("O");
    Article.Field("ART_CODEACTI")->SetAsInt64(ActivityOfType(Mask));
  }
  if (PAR_B["TAVVESK"]) Article.Field("ART_FIC_ID")->SetAsInt64(1);
}

void SyncPackagingLines(int64_t OldRule, int64_t NewRule, int64_t ArtId) {
  const int64_t ng = ENUcondit()->GetIntVal("NG");
  const int64_t before = RuleCond(OldRule), after = RuleCond(NewRule);
  if (before <= ng && after > ng)
    ApplyPackagingLines("CREATE", NewRule, ArtId);
  else if (after <= ng && before > ng)
    ApplyPackagingLines("DELETE", NewRule, ArtId);
  else if (NewRule != 0)
    ApplyPackagingLines("UPDATE", NewRule, ArtId);
}

namespace {

// The packaging lines of the nomenclature headers that Headers selects (a
// condition on TBLtetnomenc), for the rule Rule.
void PackagingLinesOf(std::string_view Mode, int64_t Rule, const TSqlText& Headers) {
  const TSqlText sep = TSqlText::Trusted(SqlStatementSeparator);
  if (Mode == "DELETE") {
    QueryExec("DELETE FROM TBLlignomenc WHERE NOL_ID IN (SELECT NOT_NOL_IDCOLI FROM TBLtetnomenc WHERE %0:s)"
              "%1:sUPDATE TBLtetnomenc SET NOT_NOL_IDCOLI=0 WHERE %0:s",
              {Headers, sep});
  } else if (Mode == "CREATE") {
    TKwCustomQuery rule(nullptr);
    rule.OpenQuery(SqlFormat("SELECT * FROM TBLreggest WHERE RGE_ID=%d", {Rule}, SessionEngine));
    if (rule.GetReccount() == 0) return;
    TKwCustomQuery headers(nullptr);
    headers.OpenQuery(SqlFormat("SELECT NOT_ID, NOT_ART_ID FROM TBLtetnomenc WHERE %s", {Headers}, SessionEngine));
    TSqlText updates;
    TKwCustomQuery line(nullptr);
    line.OpenQuery("SELECT * FROM TBLlignomenc WHERE NOL_ID=0");
    const int count = headers.GetReccount();
    for (int row = 1; row <= count; ++row) {
      headers.Go(row);
      if (!ApplyNomenclatureRule(line, headers, &rule, 0)) continue;
      if (!updates.Str().empty()) updates += sep;
      updates += SqlFormat("UPDATE TBLtetnomenc SET NOT_NOL_IDCOLI=%d WHERE NOT_ID=%d",
                           {FieldId(line, "NOL_ID"), FieldId(headers, "NOT_ID")}, SessionEngine);
    }
    if (!updates.Str().empty()) QueryExec(updates);
  } else if (Mode == "UPDATE") {
    TKwCustomQuery rule(nullptr);
    rule.OpenQuery(SqlFormat("SELECT RGE_ART_IDCOLI, RGE_CONSOCOLI, RGE_QTCOLI FROM TBLreggest WHERE RGE_ID=%d", {Rule},
                             SessionEngine));
    if (rule.GetReccount() == 0) return;
    const int64_t method = ENUmetdestk()->GetIntVal(rule.Field("RGE_CONSOCOLI")->GetAsBoolean() ? "S" : "N");
    QueryExec("UPDATE TBLlignomenc SET NOL_ART_ID=%d, NOL_METDESTK=%d, NOL_QTLOT=%g WHERE NOL_ID IN  (SELECT "
              "NOT_NOL_IDCOLI FROM TBLtetnomenc WHERE %s)",
              {FieldId(rule, "RGE_ART_IDCOLI"), method, rule.Field("RGE_QTCOLI")->GetAsDouble(), Headers});
  }
}

}  // namespace

void ApplyPackagingLines(std::string_view Mode, int64_t Rule, int64_t ArtId) {
  if (ArtId == 0) return;
  PackagingLinesOf(Mode, Rule, SqlFormat("NOT_ART_ID=%d", {ArtId}, SessionEngine));
}

std::string RulePackagingAction(int64_t OldCond, int64_t NewCond, bool PackagingChanged) {
  const int64_t ng = ENUcondit()->GetIntVal("NG");
  if (OldCond <= ng && NewCond > ng) return "CREATE";
  if (OldCond > ng && NewCond <= ng) return "DELETE";
  if (OldCond == NewCond && PackagingChanged) return "UPDATE";
  return {};
}

void ApplyRulePackagingLines(std::string_view Mode, int64_t Rule) {
  if (Rule == 0 || Mode.empty()) return;
  PackagingLinesOf(Mode, Rule,
                   SqlFormat("NOT_ART_ID IN (SELECT ART_ID FROM TBLarticle WHERE ART_RGE_ID=%d)", {Rule}, SessionEngine));
}

std::string ArticleListFilter(std::string_view TypeCode) {
  std::string filter = "1=1";
  if (TypeCode == "ALL") filter += Sql(" AND (ART_TYPE & %d) <> 0", {Type("ACH") + Type("FAB") + Type("COL")});
  const int64_t etab = static_cast<int64_t>(PAR_I["MV_ETAB_USR"]);
  if (etab > 0) filter += Sql(" AND ART_SOC_ID IN(%d,0)", {etab});
  return filter;
}

TArticleSelectFilter ArticleSelectFilter(const TArticleSelectParams& P) {
  TArticleSelectFilter out;
  std::string extra;
  const std::string& f = P.From;
  auto activities = [&](int64_t Mask) { extra = Sql(" AND (ART_CODEACTI & %d) <> 0", {Mask}); };
  auto types = [&](int64_t Mask) { extra = Sql(" AND (ART_TYPE & %d) <> 0", {Mask}); };
  if (f == "AFF") {
    out.Affairs = true;
    extra = Sql(" AND ART_TYPE=%d", {Type("AFF")});
    out.Caption = "Liste d'aide des affaires";
  } else if (P.ArtId != 0) {
    extra = Sql(" AND ART_ID=%d", {P.ArtId});
    out.Caption = "Sélection d'un indice";
    out.IndexChooser = true;
  } else if (f == "FRMof") {
    if (P.TypOF == ENUtypappro()->GetIntVal("DEC")) {
      extra = Sql(" AND ART_TYPE=%d", {Type("DEC")});
      out.Caption = "Liste d'aide des articles déclinaisons";
    } else {
      extra = Sql(" AND ART_TYPE=%d", {Type("FAB")});
    }
  } else if (f == "FRMligmove" || f == "FRMctreltet") {
    types(Type("FAB") + Type("ACH"));
  } else if (f == "FRMtiersart") {
    activities(Acti("A") + Acti("N") + Acti("S"));
  } else if (f == "FRMtiersart_col") {
    types(Type("COL"));
  } else if (f == "FRMtestfaisa") {
    extra = " AND ART_NOT_ID <> 0";
  } else if (f == "FRMtetcmdach") {
    activities(Acti("A") + Acti("N"));
    if (P.TieId != 0 && (PAR_B["CmdAchFilterArtIDByTieID"] != P.Shift)) {
      std::string ids = QueryList(
          "SELECT TIA_ART_ID FROM TBLtiersart LEFT JOIN TBLarticle ON ART_ID=TIA_ART_ID WHERE (ART_CODEACTI & %d) <> 0 "
          "AND TIA_TIE_ID=%d GROUP BY TIA_ART_ID",
          {Acti("A") + Acti("N"), P.TieId});
      // No referenced article: an empty list.
      extra += ids.empty() ? std::string(" AND 1=0") : " AND ART_ID IN (" + ids + ")";
    }
  } else if (f == "FRMtetaffa") {
    activities(Acti("A") + Acti("N") + Acti("V") + Acti("S"));
  } else if (f == "FRMtetcmdodp" || f == "FRMtetcmdvte" || f == "FRMmouvefi") {
    activities(Acti("N") + Acti("V") + Acti("S"));
  } else if (f == "FRMtetcmdsta") {
    activities(Acti("S"));
  } else if (f == "FRMcbn" || f == "FRMvalidcbn") {
    activities(Acti("A") + Acti("V") + Acti("N") + Acti("S") + Acti("E"));
  } else if (f == "FRMtetcmdost") {
    extra = Sql(" AND ART_TYPE=%d", {Type("OPS")});
  }
  if (P.ArtStock) extra += Sql(" AND ART_STOCK=%s", {"X"});
  out.Filter = Sql("ART_ACTIF=%s", {"O"}) + extra;
  const int64_t etab = static_cast<int64_t>(PAR_I["MV_ETAB_USR"]);
  if (etab > 0) out.Filter += Sql(" AND ART_SOC_ID IN(%d,0)", {etab});
  return out;
}
