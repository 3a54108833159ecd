// The import dispatcher and the imports of reference data.
#include "MVProd/exchange/MvPartnerImport.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <memory>
#include <tuple>
#include <vector>

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/exchange/MvPartnerCommon.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// Generated enumerations (UMain_ENU).
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUmetval();
TKwRtEnuItem* ENUlottype();
TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUtypsegprx();
TKwRtEnuItem* ENUpmvactions();
TKwRtEnuItem* ENUechmv();
TKwRtEnuItem* ENUmvtables();
TKwRtEnuItem* ENUtypchp();
TKwRtEnuItem* ENUtypliggam();
TKwRtEnuItem* ENUassof();
TKwRtEnuItem* ENUcodeacti();

namespace {

TSqlText Sql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }
TSqlText IfNull(TSqlFragment Expr, TSqlFragment Other) {
  return SqlDialect(SessionEngine).IfNull(TSqlText(Expr), TSqlText(Other));
}
// UPDATE of Target through the joins of From.
TSqlText UpdateFrom(TSqlFragment Target, const TSqlText& From, const TSqlText& Set, const TSqlText& Where = {}) {
  return SqlDialect(SessionEngine).UpdateFrom(TSqlText(Target), From, Set, Where);
}
// Statements sent as one batch.
void Batch(const std::vector<TSqlText>& Statements) { QueryExec(SqlJoin(Statements, "\x01")); }

int64_t WholeId(const std::string& Text, const char* Name) {
  int64_t value = 0;
  if (!TryStrToInt64(Trim(Text), value)) throw EConvertError(std::string(Name) + " n'est pas un nombre entier : " + Text);
  return value;
}

}  // namespace

// New rows are inserted with their code as well as their source's
// identifier: codes are unique in the production tables, so rows inserted
// empty would clash before the update gives them their codes.

void PartnerImportFamilies(const std::string& Purge) {
  if (Purge == "P") QueryExec("DELETE FROM TBLfamcompta", {});
  const TSqlText families = PartnerTable("ARTFAMILLES");
  Batch({Sql("INSERT INTO TBLfamcompta (FIC_MAFMID, FIC_CODE, FIC_SOC_ID, FIC_SIT_ID) SELECT AFMID, %s, 1, 1 FROM %s F "
             "WHERE NOT EXISTS (SELECT 1 FROM TBLfamcompta WHERE FIC_MAFMID=F.AFMID AND FIC_MAFMID>0)",
             {IfNull("F.AFMCODE", "''"), families}),
         UpdateFrom("TBLfamcompta", Sql("TBLfamcompta INNER JOIN %s F ON F.AFMID=FIC_MAFMID", {families}),
                    Sql("FIC_CODE=%s, FIC_DESI=%s", {IfNull("F.AFMCODE", "''"), IfNull("F.AFMINTITULE", "''")}))});
  QueryExec("DELETE FROM TBLfamcompta WHERE NOT EXISTS (SELECT 1 FROM %s F WHERE F.AFMID=FIC_MAFMID)", {families});
  const TSqlText subFamilies = PartnerTable("ARTFAMILLES_SOUSFAMILLE");
  Batch({Sql("INSERT INTO TBLsousfam (SFM_CODE, SFM_FIC_ID, SFM_SOC_ID, SFM_SIT_ID) SELECT S.ASFLIBELLE, FIC_ID, 1, 1 "
             "FROM %s S INNER JOIN TBLfamcompta ON FIC_MAFMID=S.AFMID WHERE S.ASFTYPE='S' AND NOT EXISTS (SELECT 1 "
             "FROM TBLsousfam X WHERE X.SFM_FIC_ID=FIC_ID AND X.SFM_CODE=S.ASFLIBELLE)",
             {subFamilies}),
         Sql("DELETE FROM TBLsousfam WHERE NOT EXISTS (SELECT 1 FROM %s S INNER JOIN TBLfamcompta ON "
             "FIC_MAFMID=S.AFMID WHERE S.ASFTYPE='S' AND FIC_ID=SFM_FIC_ID AND S.ASFLIBELLE=SFM_CODE)",
             {subFamilies})});
}

void PartnerImportUnits(const std::string& Purge) {
  if (Purge == "P") QueryExec("DELETE FROM TBLunite", {});
  const TSqlText units = PartnerTable("ARTUNITE");
  Batch({Sql("INSERT INTO TBLunite (UNI_MARUID, UNI_CODE) SELECT ARUID, %s FROM %s U WHERE NOT EXISTS (SELECT 1 "
             "FROM TBLunite WHERE UNI_MARUID=U.ARUID AND UNI_MARUID>0)",
             {IfNull("U.ARUCODE", "''"), units}),
         UpdateFrom("TBLunite", Sql("TBLunite INNER JOIN %s U ON U.ARUID=UNI_MARUID", {units}),
                    Sql("UNI_CODE=%s, UNI_MACHVTE=%s, UNI_DESI=%s, UNI_COEFMV=%s",
                        {IfNull("U.ARUCODE", "''"), IfNull("U.AUTCODE", "''"), IfNull("U.ARUINTITULE", "''"),
                         IfNull("U.ARUCOEF", "1")}))});
}

void PartnerImportDepots(std::string& Result) {
  const int64_t savedMask = PAR_I["GP_MASKMS"];
  PAR_I.PutItem("GP_MASKMS", 0);
  struct TRestore {
    int64_t Mask;
    ~TRestore() { PAR_I.PutItem("GP_MASKMS", Mask); }
  } restore{savedMask};
  const std::unique_ptr<TKwQuery> depots =
      QueryExec("SELECT DEPID, DEPCODE, DEPINTITULE, DEPISPRINCIPAL, TIRID, DEPISACTIF FROM %s ORDER BY DEPID",
                {PartnerTable("DEPOTS")});
  for (int r = 0; depots && r < depots->RowCount; ++r) {
    auto v = [&](int Column) { return depots->GetValues(Column, r); };
    const int64_t depId = StrToInt64Def(Trim(v(0)), 0), tirId = StrToInt64Def(Trim(v(4)), 0);
    int64_t locId = QueryInt64("SELECT LOC_ID FROM TBLlocalisat WHERE LOC_MID=%d ORDER BY LOC_ID", {depId});
    if (locId == 0) {
      QueryExec("INSERT INTO TBLlocalisat (LOC_MID) VALUES (%d)", {depId});
      locId = LastInsertID;
    }
    const int64_t tieId =
        tirId > 0 ? QueryInt64("SELECT TIE_ID FROM TBLtiers WHERE TIE_MTIRID=%d ORDER BY TIE_ID", {tirId}) : 0;
    QueryExec("UPDATE TBLlocalisat SET LOC_CODE=%s, LOC_MTIRID=%d, LOC_DESI=%s, LOC_ACTIF=%s, LOC_SITMS=%d, "
              "LOC_TIE_ID=%d WHERE LOC_ID=%d",
              {TrimRight(v(1)), tirId, TrimRight(v(2)), Trim(v(5)), LocationSiteMask(locId), tieId, locId});
    if (Trim(v(3)) == "O") Result += "|LocIdDef=" + std::to_string(locId);
    QueryExec(UpdateFrom("TBLsociete",
                         Sql("TBLsociete LEFT JOIN %s E ON E.SOCID=SOC_MSOCID LEFT JOIN TBLlocalisat ON LOC_MID=E.DEPID",
                             {PartnerTable("V_LST_ETABLISSEMENTS")}),
                         Sql("SOC_LOC_ID=%s", {IfNull("LOC_ID", "0")})));
  }
}

void PartnerImportThirdParties(const std::string& Purge) {
  if (Purge == "P") QueryExec("DELETE FROM TBLtiers", {});
  const TSqlText tiers = PartnerTable("TIERS"), addresses = PartnerTable("ADRESSES");
  Batch({Sql("INSERT INTO TBLadresse (ADR_MID, ADR_SOC_ID, ADR_SIT_ID) SELECT DISTINCT T.ADRID, 1, 1 FROM %s T WHERE "
             "T.ADRID IS NOT NULL AND NOT EXISTS (SELECT 1 FROM TBLadresse WHERE ADR_MID=T.ADRID)",
             {tiers}),
         UpdateFrom("TBLadresse",
                    Sql("TBLadresse INNER JOIN %s A ON A.ADRID=ADR_MID INNER JOIN %s T ON T.ADRID=A.ADRID",
                        {addresses, tiers}),
                    Sql("ADR_NOM=%s, ADR_ADR1=%s, ADR_ADR2=%s, ADR_ADR3=%s, ADR_CP=%s, ADR_VILLE=%s",
                        {IfNull("T.TIRSOCIETE", "''"), IfNull("A.ADRL1", "''"), IfNull("A.ADRL2", "''"),
                         IfNull("A.ADRL3", "''"), IfNull("A.ADRCODEPOSTAL", "''"), IfNull("A.ADRVILLE", "''")}))});
  // The partner's company is stored as the production company it maps.
  Batch({Sql("INSERT INTO TBLtiers (TIE_MTIRID, TIE_CODE, TIE_SOC_ID, TIE_SIT_ID) SELECT T.TIRID, %s, 1, 1 FROM %s T "
             "WHERE NOT EXISTS (SELECT 1 FROM TBLtiers WHERE TIE_MTIRID=T.TIRID AND TIE_MTIRID<>0)",
             {IfNull("T.TIRCODE", "''"), tiers}),
         UpdateFrom(
             "TBLtiers",
             Sql("TBLtiers INNER JOIN %s T ON T.TIRID=TIE_MTIRID LEFT JOIN TBLadresse ON ADR_MID=T.ADRID AND "
                 "ADR_MID>0 LEFT JOIN TBLcoderegle ON CRG_IDMV=T.RGMID AND CRG_IDMV>0",
                 {tiers}),
             Sql("TIE_CODE=%s, TIE_DESI=%s, TIE_ADR_ID=%s, TIE_TYPE=CASE %s WHEN 'F' THEN 2 WHEN 'P' THEN 4 ELSE 1 "
                 "END, TIE_CRG_ID=%s, TIE_SOC_ID=%s, TIE_ACTIF=%s",
                 {IfNull("T.TIRCODE", "''"), IfNull("T.TIRSOCIETE", "''"), IfNull("ADR_ID", "0"),
                  IfNull("T.TIRTYPE", "'C'"), IfNull("CRG_ID", "0"),
                  IfNull("(SELECT MIN(S.SOC_ID) FROM TBLsociete S WHERE S.SOC_MSOCID=T.SOCID)", "1"),
                  IfNull("T.TIRISACTIF", "'S'")}))});
}

void PartnerImportEnumerations() {
  const TSqlText types = PartnerTable("ENUMTYPE"), values = PartnerTable("ENUMERES");
  Batch({Sql("INSERT INTO TBLenumtype (ENT_IDMV, ENT_CLASSE, ENT_SOC_ID, ENT_SIT_ID) SELECT E.ENUTYPE, E.ENUCLASS, 1, 1 "
             "FROM %s E WHERE NOT EXISTS (SELECT 1 FROM TBLenumtype WHERE ENT_IDMV=E.ENUTYPE)",
             {types}),
         UpdateFrom("TBLenumtype", Sql("TBLenumtype INNER JOIN %s E ON E.ENUTYPE=ENT_IDMV", {types}),
                    TSqlText("ENT_DESI1=E.ENUNOM, ENT_CLASSE=E.ENUCLASS"))});
  QueryExec("INSERT INTO TBLenumeres (ENU_ENT_ID, ENU_DESI1, ENU_SOC_ID, ENU_SIT_ID) SELECT ENT_ID, M.ENULIBELLE, 1, 1 "
            "FROM %s M INNER JOIN TBLenumtype ON ENT_IDMV=M.ENUTYPE WHERE NOT EXISTS (SELECT 1 FROM TBLenumeres X "
            "WHERE X.ENU_ENT_ID=ENT_ID AND X.ENU_DESI1=M.ENULIBELLE)",
            {values});
}

void PartnerImportPaymentCodes(const std::string& Purge) {
  if (Purge == "P") QueryExec("DELETE FROM TBLcoderegle", {});
  const std::unique_ptr<TKwQuery> rows = QueryExec(
      "SELECT RGMID, RGMINTITULE, RGMCODE, ECHLIBELLE, ECHTAUX FROM %s LEFT OUTER JOIN %s ON PERECLASSE='RGM' AND "
      "PEREID=RGMID ORDER BY RGMID, ECHNUMERO",
      {PartnerTable("REGLEMENTMODE"), PartnerTable("REGLEMENTECHEANCE")});
  for (int r = 0; rows && r < rows->RowCount;) {
    const std::string mode = Trim(rows->GetValues(0, r));
    const std::string designation = rows->GetValues(1, r), code = rows->GetValues(2, r);
    std::string memo;
    for (; r < rows->RowCount && Trim(rows->GetValues(0, r)) == mode; ++r) {
      std::string rate;
      NumberText(".", rate, static_cast<double>(StrToFloatDef(Trim(rows->GetValues(4, r)), 0)) * 100);
      memo += (memo.empty() ? "" : "\r\n") + rate + "% par " + rows->GetValues(3, r);
    }
    // The memo goes through its field: the server keeps its content apart
    // from the row.
    TKwCustomQuery row(nullptr);
    if (row.OpenQuery(Sql("SELECT * FROM TBLcoderegle WHERE CRG_IDMV=%d", {StrToInt64Def(mode, 0)})) != 0)
      throw ETavrixException("TBLcoderegle : lecture impossible");
    if (row.GetReccount() == 0) {
      row.Insert();
      row.Field("CRG_IDMV")->SetAsString(mode);
    } else {
      row.Edit();
    }
    row.Field("CRG_DESI")->SetAsString(designation);
    row.Field("CRG_CODE")->SetAsString(code);
    row.Field("CRG_MEMO")->SetAsString(memo);
    row.Post();
  }
}

void PartnerImportTransportModes(const std::string& Purge) {
  if (Purge == "P") QueryExec("DELETE FROM TBLmodetrans", {});
  const TSqlText modes = PartnerTable("EXPEDITION");
  Batch({Sql("INSERT INTO TBLmodetrans (MTR_IDMV, MTR_CODE) SELECT X.EXPID, X.EXPCODE FROM %s X WHERE NOT EXISTS "
             "(SELECT 1 FROM TBLmodetrans WHERE MTR_IDMV=X.EXPID AND MTR_IDMV>0)",
             {modes}),
         UpdateFrom("TBLmodetrans", Sql("TBLmodetrans INNER JOIN %s X ON X.EXPID=MTR_IDMV", {modes}),
                    TSqlText("MTR_DESI=X.EXPINTITULE, MTR_CODE=X.EXPCODE"))});
}

void PartnerImportDeliveryAddress(const std::string& TieId, const std::string& AdrId) {
  const int64_t tie = WholeId(TieId, "TieID"), adr = WholeId(AdrId, "AdrID");
  const int64_t partner = QueryInt64("SELECT TIE_MTIRID FROM TBLtiers WHERE TIE_ID=%d", {tie});
  const std::unique_ptr<TKwQuery> source = QueryExec(
      "SELECT ADL.ADRSOCIETE, ADL.ADRL1, ADL.ADRL2, ADL.ADRL3, ADL.ADRCODEPOSTAL, ADL.ADRVILLE, PAY_ID FROM %s TLV "
      "LEFT JOIN %s ADL ON ADL.ADRID=TLV.ADRID LEFT JOIN TBLpays ON PAY_DESI=ADL.ADRPAYS WHERE TLV.TIRID=%d AND "
      "TLV.TLVPRINCIPALE='O' ORDER BY TLV.TLVID",
      {PartnerTable("TIERS_LIVRAISON"), PartnerTable("ADRESSES"), partner});
  if (!source || source->RowCount == 0) return;
  auto v = [&](int Column) { return source->GetValues(Column, 0); };
  QueryExec("UPDATE TBLadresse SET ADR_NOM=%s, ADR_ADR1=%s, ADR_ADR2=%s, ADR_ADR3=%s, ADR_CP=%s, ADR_VILLE=%s, "
            "ADR_PAY_ID=%d WHERE ADR_ID=%d",
            {v(0), v(1), v(2), v(3), v(4), v(5), StrToInt64Def(Trim(v(6)), 0), adr});
}

void PartnerImportAffairs(const std::string& Purge) {
  const int64_t affair = ENUtyparticle()->GetIntVal("AFF");
  if (Purge == "P") QueryExec("DELETE FROM TBLarticle WHERE ART_TYPE=%d", {affair});
  const TSqlText affairs = PartnerTable("AFFAIRES");
  Batch({Sql("INSERT INTO TBLarticle (ART_MARTID, ART_TYPE, ART_CODE) SELECT A.AFFID, %d, %s FROM %s A WHERE NOT "
             "EXISTS (SELECT 1 FROM TBLarticle WHERE ART_MARTID=A.AFFID AND ART_TYPE=%d)",
             {affair, IfNull("A.AFFCODE", "''"), affairs, affair}),
         UpdateFrom("TBLarticle", Sql("TBLarticle LEFT JOIN %s A ON A.AFFID=ART_MARTID", {affairs}),
                    Sql("ART_CODE=%s, ART_DESI1=CASE WHEN A.AFFID IS NULL THEN ART_DESI1 ELSE %s END, "
                        "ART_BUDGET=CASE WHEN A.AFFID IS NULL THEN ART_BUDGET ELSE %s END, "
                        "ART_ACTIF=CASE WHEN A.AFFID IS NULL THEN 'S' ELSE A.AFFISACTIF END, ART_SITMS=%d",
                        {IfNull("A.AFFCODE", "ART_CODE"), IfNull("A.AFFINTITULE", "''"),
                         IfNull("A.AFFCRITREGROUPE", "''"), PAR_I["SITALL"]}),
                    Sql("ART_TYPE=%d", {affair}))});
}

void PartnerImportCompanies() {
  int64_t method = QueryInt64("SELECT SOC_METVAL FROM TBLsociete WHERE SOC_ID=1", {});
  if (method == 0) method = ENUmetval()->GetIntVal("F1");
  const TSqlText establishments = PartnerTable("V_LST_ETABLISSEMENTS");
  Batch({Sql("INSERT INTO TBLsociete (SOC_MSOCID, SOC_CODE) SELECT E.SOCID, %s FROM %s E WHERE E.SOCID<>0 AND NOT "
             "EXISTS (SELECT 1 FROM TBLsociete WHERE SOC_MSOCID=E.SOCID)",
             {IfNull("E.SOCCODE", "''"), establishments}),
         UpdateFrom("TBLsociete", Sql("TBLsociete INNER JOIN %s E ON E.SOCID=SOC_MSOCID", {establishments}),
                    Sql("SOC_CODE=%s, SOC_DESI=%s, SOC_LINK=SOC_ID, SOC_METVAL=CASE WHEN SOC_METVAL>0 THEN "
                        "SOC_METVAL ELSE %d END",
                        {IfNull("E.SOCCODE", "''"), IfNull("E.SOCSOCIETE", "''"), method}))});
  const std::unique_ptr<TKwQuery> companies = QueryExec("SELECT SOC_ID, SOC_CODE, SOC_DESI FROM TBLsociete", {});
  for (int r = 0; companies && r < companies->RowCount; ++r) {
    const std::string code = TrimRight(companies->GetValues(1, r));
    int64_t site = QueryInt64("SELECT SIT_ID FROM TBLsite WHERE SIT_CODE=%s ORDER BY SIT_ID", {code});
    if (site == 0) {
      QueryExec("INSERT INTO TBLsite (SIT_CODE) VALUES (%s)", {code});
      site = LastInsertID;
    }
    QueryExec("UPDATE TBLsite SET SIT_SOC_ID=%d, SIT_DESI=%s, SIT_ACTIF='O', SIT_MS=%d WHERE SIT_ID=%d",
              {StrToInt64Def(Trim(companies->GetValues(0, r)), 0), TrimRight(companies->GetValues(2, r)),
               PAR_I["SITALL"], site});
  }
}

namespace {

// Items of a text split at ",", each trimmed (empty ones kept).
std::vector<std::string> SplitItems(const std::string& Text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    const size_t at = Text.find(',', start);
    items.push_back(Trim(Text.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) return items;
    start = at + 1;
  }
}

// The codes of STK_DEPBLQ ("'A','B'"): each item trimmed, its quotes
// dropped; an empty parameter holds the empty code alone.
std::vector<std::string> BlockedDepots() {
  std::vector<std::string> codes;
  for (std::string item : SplitItems(GetParamSoc("STK_DEPBLQ", ""))) {
    if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front())
      item = item.substr(1, item.size() - 2);
    codes.push_back(item);
  }
  return codes;
}

// Lots (Serial false) or serial numbers of the partner into TBLlot.
void ImportLots(bool Serial, const TSqlText& Selection, int64_t Affair) {
  const int64_t type = ENUlottype()->GetIntVal(Serial ? "NSER" : "LOT");
  const TSqlText source = Serial ? PartnerTable("ARTSERIE") : PartnerTable("ARTLOT");
  const TSqlText number = Serial ? TSqlText("L.ATSNUMSERIE") : TSqlText("L.ATLNUMLOT");
  auto column = [&](TSqlFragment Lot, TSqlFragment Ser) { return TSqlText(Serial ? Ser : Lot); };
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  const TSqlText empty("''");
  // A number is an article's once (the table's unique key), whatever its
  // kind, and the partner may list it in several rows.
  Batch({Sql("INSERT INTO TBLlot (LOT_ART_ID, LOT_NUM, LOT_TYPE, LOT_SOC_ID, LOT_SIT_ID) SELECT DISTINCT ART_ID, %s, "
             "%d, 1, 1 FROM %s L INNER JOIN TBLarticle ON ART_MARTID=L.ARTID WHERE ART_TYPE<>%d%s AND NOT EXISTS "
             "(SELECT 1 FROM TBLlot X WHERE X.LOT_ART_ID=ART_ID AND X.LOT_NUM=%s)",
             {number, type, source, Affair, Selection, number}),
         UpdateFrom("TBLlot",
                    Sql("TBLlot INNER JOIN TBLarticle ON ART_ID=LOT_ART_ID INNER JOIN %s L ON L.ARTID=ART_MARTID AND "
                        "%s=LOT_NUM",
                        {source, number}),
                    Sql("LOT_DATPER=%s, LOT_DATCRE=%s, LOT_DIVFEF0=%s, LOT_DIVFEF1=%s, LOT_DIVFEF2=%s, "
                        "LOT_DIVFEF3=%s, LOT_ETAT=CASE %s WHEN 'B' THEN %d WHEN 'Q' THEN %d WHEN 'T' THEN %d "
                        "ELSE %d END",
                        {d.IfNull(d.DateTimeToYmd(column("L.ATLDLC", "L.ATSDLC")), empty),
                         d.IfNull(d.DateTimeToYmd(column("L.ATLDATEFABRICATION", "L.ATSDATEFABRICATION")), empty),
                         d.IfNull(column("L.ATLDIVERS0", "L.ATSDIVERS0"), empty),
                         d.IfNull(column("L.ATLDIVERS1", "L.ATSDIVERS1"), empty),
                         d.IfNull(column("L.ATLDIVERS2", "L.ATSDIVERS2"), empty),
                         d.IfNull(column("L.ATLDIVERS3", "L.ATSDIVERS3"), empty),
                         d.IfNull(column("L.ATLSTATUT", "L.ATSSTATUT"), empty), ENUetatstk()->GetIntVal("BLQ"),
                         ENUetatstk()->GetIntVal("CTR"), ENUetatstk()->GetIntVal("DEL"),
                         ENUetatstk()->GetIntVal("DIS")}),
                    Sql("LOT_TYPE=%d AND ART_TYPE<>%d%s", {type, Affair, Selection}))});
}

// The articles of the documents waiting in the partner's queue (pending,
// "I"), by their codes in the documents' article lines ("LA;code;..."), as
// a list of identifiers; empty when none.
TSqlText PendingArticles() {
  std::vector<TSqlText> codes;
  const std::unique_ptr<TKwQuery> queue =
      QueryExec("SELECT TRSFILE FROM %s WHERE TRSETAT='I'", {PartnerTable("MVAUTOMATE")});
  for (int r = 0; queue && r < queue->RowCount; ++r) {
    std::istringstream lines(queue->GetValues(0, r));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("LA;", 0) != 0) continue;
      const std::string code = Trim(line.substr(3, line.find(';', 3) - 3));
      if (!code.empty()) codes.push_back(SqlLiteral(code, SessionEngine));
    }
  }
  if (codes.empty()) return {};
  std::vector<TSqlText> ids;
  for (const std::string& item :
       SplitItems(QueryList("SELECT ART_ID FROM TBLarticle WHERE ART_CODE IN (%s) ORDER BY ART_ID", {SqlJoin(codes, ",")})))
    if (int64_t id = 0; TryStrToInt64(item, id)) ids.push_back(SqlNumber(id));
  return ids.empty() ? TSqlText() : SqlJoin(ids, ",");
}

// The states production gave its stock rows (a quality control, a block,
// a release) by article, location, lot and serial number, with their
// quantities and tokens: the partner's stock knows none of them, and its
// rows replace these. A state the import's own rules gave a row is not
// production's: its lot's or serial number's state as the partner had it,
// or the blocked depots' state on a row of neither; those follow the
// partner and the depot list again.
struct TKeptState {
  int64_t State = 1, Token = 0;
  double Quantity = 0;
};
using TStockKey = std::tuple<int64_t, int64_t, int64_t, int64_t>;

std::map<TStockKey, std::vector<TKeptState>> KeptStates(const TSqlText& Where) {
  std::map<TStockKey, std::vector<TKeptState>> kept;
  const int64_t blocked = ENUetatstk()->GetIntVal("BLQ");
  const std::unique_ptr<TKwQuery> rows = QueryExec(
      "SELECT STK_ART_ID, STK_LOC_ID, STK_LOT_ID, STK_LOT_IDSER, STK_ETAT, STK_QTCOM, STK_JETON, %s, %s FROM "
      "TBLstock LEFT JOIN TBLlot L ON L.LOT_ID=STK_LOT_ID AND STK_LOT_ID<>0 LEFT JOIN TBLlot S ON "
      "S.LOT_ID=STK_LOT_IDSER AND STK_LOT_IDSER<>0 WHERE %s ORDER BY STK_ID",
      {IfNull("L.LOT_ETAT", "-1"), IfNull("S.LOT_ETAT", "-1"), Where});
  for (int r = 0; rows && r < rows->RowCount; ++r) {
    auto v = [&](int Column) { return StrToInt64Def(Trim(rows->GetValues(Column, r)), 0); };
    const int64_t state = v(4);
    const bool imported = state == v(7) || state == v(8) || (state == blocked && v(2) == 0 && v(3) == 0);
    kept[{v(0), v(1), v(2), v(3)}].push_back(
        {imported ? 1 : state, v(6), static_cast<double>(StrToFloatDef(Trim(rows->GetValues(5, r)), 0))});
  }
  return kept;
}

// The partner's Quantity of one key as rows of production's states: each
// state production set other than available takes what it held, as far
// as the quantity goes; the rest takes State, the partner's. A partner
// state other than available stands alone.
std::vector<TKeptState> SplitByKeptStates(double Quantity, int64_t State, const std::vector<TKeptState>* Kept) {
  std::vector<TKeptState> parts;
  int64_t token = 0;
  double rest = Quantity;
  if (Kept && State == 1)
    for (const TKeptState& k : *Kept) {
      if (k.State == 1) {
        if (token == 0) token = k.Token;
        continue;
      }
      const double part = std::min(k.Quantity, rest);
      if (part <= 1E-9) continue;
      parts.push_back({k.State, k.Token, part});
      rest -= part;
    }
  if (parts.empty() || rest > 1E-9) parts.push_back({State, token, rest});
  return parts;
}

}  // namespace

void PartnerImportStock(const std::string& ArtIDs) {
  std::string partnerIds;
  ToPartnerArtIDs(ArtIDs, partnerIds);  // refuses anything but whole numbers
  const bool all = Trim(ArtIDs) == "T";
  const int64_t mask = PAR_I["GP_MASKMS"];
  const int64_t affair = ENUtyparticle()->GetIntVal("AFF");
  TSqlText selection, replaced;
  if (!all) {
    // The listed articles that the partner knows: the others keep their stock.
    std::vector<TSqlText> listed;
    for (const std::string& item : SplitItems(ArtIDs))
      if (!item.empty()) listed.push_back(SqlNumber(WholeId(item, "ArtIDs")));
    if (listed.empty()) return;
    std::vector<TSqlText> ids;
    for (const std::string& item :
         SplitItems(QueryList("SELECT ART_ID FROM TBLarticle WHERE ART_MARTID<>0 AND ART_ID IN (%s) ORDER BY ART_ID",
                              {SqlJoin(listed, ",")})))
      if (int64_t id = 0; TryStrToInt64(item, id)) ids.push_back(SqlNumber(id));
    if (ids.empty()) return;
    const TSqlText list = SqlJoin(ids, ",");
    selection = Sql(" AND ART_ID IN (%s)", {list});
    replaced = Sql("STK_ART_ID IN (%s) AND ((STK_SITMS & %d)>0 OR STK_SITMS=0)", {list, mask});
  } else {
    replaced = Sql("STK_SITMS=0 OR ((STK_SITMS & %0:d)>0 AND EXISTS (SELECT 1 FROM TBLarticle WHERE "
                   "ART_ID=STK_ART_ID AND (ART_SITMS & %0:d)>0))",
                   {mask});
  }
  // An article of a document production sent the partner and that its
  // automaton has not applied yet keeps production's stock: the partner's
  // does not hold it yet (it is read back at the next import).
  if (const TSqlText pending = PendingArticles(); !pending.Empty()) {
    replaced = Sql("(%s) AND STK_ART_ID NOT IN (%s)", {replaced, pending});
    selection = Sql("%s AND ART_ID NOT IN (%s)", {selection, pending});
  }
  const std::map<TStockKey, std::vector<TKeptState>> kept = KeptStates(replaced);
  QueryExec("DELETE FROM TBLstock WHERE %s", {replaced});
  ImportLots(false, selection, affair);
  ImportLots(true, selection, affair);

  const std::unique_ptr<TKwQuery> rows = QueryExec(
      "SELECT ART_ID, %0:s, %1:s, %2:s, %3:s, %4:s, SUM(V.QUANTITE), SUM(V.QUANTITE*%5:s), MAX(V.OPEDATE), "
      "MAX(LOC_SITMS), MAX(V.OPEFEFOPEREMPTION) FROM %6:s V INNER JOIN TBLarticle ON ART_MARTID=V.ARTID "
      "LEFT JOIN TBLlocalisat ON LOC_MID=V.DEPID WHERE ART_TYPE<>%7:d%8:s GROUP BY ART_ID, V.DEPID, %1:s, %2:s, "
      "LOC_ID, LOC_CODE, ART_UNI_IDV ORDER BY ART_ID, V.DEPID, 3, 4",
      {IfNull("LOC_ID", "0"), IfNull("V.OPENUMLOT", "''"), IfNull("V.OPENUMSERIE", "''"), IfNull("LOC_CODE", "''"),
       IfNull("ART_UNI_IDV", "0"), IfNull("V.OPEPUNET", "0"), PartnerTable("V_STOCK_ARTICLES_LOTSERIE"), affair,
       all ? Sql(" AND (ART_SITMS & %d)>0%s", {mask, selection}) : selection});
  const std::vector<std::string> blocked = BlockedDepots();
  const int64_t blq = ENUetatstk()->GetIntVal("BLQ");
  const bool noMask = PAR_B["NOGERE_SITMS"];
  auto lotOf = [&](const char* Type, const std::string& Number, int64_t Article, int64_t& State) -> int64_t {
    const std::unique_ptr<TKwQuery> lot =
        QueryExec("SELECT LOT_ID, LOT_ETAT FROM TBLlot WHERE LOT_TYPE=%d AND LOT_NUM=%s AND LOT_ART_ID=%d ORDER BY LOT_ID",
                  {ENUlottype()->GetIntVal(Type), Number, Article});
    if (!lot || lot->RowCount == 0) return 0;
    if (State == 1) State = StrToInt64Def(Trim(lot->GetValues(1, 0)), 1);
    return StrToInt64Def(Trim(lot->GetValues(0, 0)), 0);
  };
  std::vector<TSqlText> pending;
  for (int r = 0; rows && r < rows->RowCount; ++r) {
    auto v = [&](int Column) { return rows->GetValues(Column, r); };
    const int64_t article = StrToInt64Def(Trim(v(0)), 0);
    const std::string lotNumber = TrimRight(v(2)), serialNumber = TrimRight(v(3));
    bool isBlocked = false;
    for (const std::string& code : blocked) isBlocked = isBlocked || code == Trim(v(4));
    int64_t state = isBlocked ? blq : 1;
    const int64_t serial = serialNumber.empty() ? 0 : lotOf("NSER", serialNumber, article, state);
    const int64_t lot = lotNumber.empty() ? 0 : lotOf("LOT", lotNumber, article, state);
    const double quantity = static_cast<double>(StrToFloatDef(Trim(v(6)), 0));
    const double value = static_cast<double>(StrToFloatDef(Trim(v(7)), 0));
    const int64_t location = StrToInt64Def(Trim(v(1)), 0);
    const auto had = kept.find({article, location, lot, serial});
    for (const TKeptState& part : SplitByKeptStates(quantity, state, had == kept.end() ? nullptr : &had->second))
      pending.push_back(Sql(
          "INSERT INTO TBLstock (STK_ART_ID, STK_LOC_ID, STK_LOT_ID, STK_LOT_IDSER, STK_ETAT, STK_UNI_IDCO, "
          "STK_QTCOM, STK_PRIX, STK_DATARR, STK_SOC_ID, STK_SIT_ID, STK_SITMS, STK_DATPER, STK_JETON) VALUES (%d, %d, "
          "%d, %d, %d, %d, %g, %g, %s, 1, 1, %d, %s, %d)",
          {article, location, lot, serial, part.State, StrToInt64Def(Trim(v(5)), 0), part.Quantity,
           quantity == 0 ? 0.0 : value / quantity, DateTextYmd(v(8)),
           noMask ? int64_t{0} : StrToInt64Def(Trim(v(9)), 0), DateTextYmd(v(10)), part.Token}));
    if (r % 100 == 0) {
      Batch(pending);
      pending.clear();
    }
  }
  if (!pending.empty()) Batch(pending);

  QueryExec("UPDATE TBLarticle SET ART_QTMIN=%0:s WHERE ART_TYPE<>%1:d%2:s AND EXISTS (SELECT 1 FROM %3:s AD WHERE "
            "AD.ARTID=ART_MARTID)",
            {SqlDialect(SessionEngine)
                 .IfNull(Sql("(SELECT MAX(AD.ARDSEUILMIN) FROM %s AD INNER JOIN %s D ON D.DEPID=AD.DEPID WHERE "
                             "AD.ARTID=ART_MARTID AND D.DEPISPRINCIPAL='O')",
                             {PartnerTable("ARTDEPOT"), PartnerTable("DEPOTS")}),
                         TSqlText("0")),
             affair, selection, PartnerTable("ARTDEPOT")});

  if (!PAR_B["STK_DIVERS"]) return;
  // The free text of the partner's line of the same article, quantity,
  // lot, serial and depot.
  const TSqlText text = Sql(
      "(SELECT MIN(D.PLDDIVERS) FROM %0:s O INNER JOIN %1:s D ON D.PLID=O.PLDID INNER JOIN TBLarticle A ON "
      "A.ART_MARTID=O.ARTID WHERE A.ART_ID=STK_ART_ID AND O.QUANTITE=STK_QTCOM AND %2:s=%3:s AND %4:s=%5:s AND "
      "%6:s=STK_LOC_ID)",
      {PartnerTable("OPERATIONSTOCK"), PartnerTable("PIECEDIVERSLIGNES"), IfNull("O.OPENUMLOT", "''"),
       IfNull("(SELECT LOT_NUM FROM TBLlot WHERE LOT_ID=STK_LOT_ID)", "''"), IfNull("O.OPENUMSERIE", "''"),
       IfNull("(SELECT LOT_NUM FROM TBLlot WHERE LOT_ID=STK_LOT_IDSER)", "''"),
       IfNull("(SELECT MIN(LOC_ID) FROM TBLlocalisat WHERE LOC_MID=O.DEPID)", "0")});
  QueryExec(
      "UPDATE TBLstock SET STK_DIVERS=%0:s WHERE STK_LOT_ID+STK_LOT_IDSER>0 AND (STK_SITMS & %1:d)>0%2:s",
      {SqlDialect(SessionEngine).IfNull(text, TSqlText("''")),
       mask, all ? TSqlText() : Sql(" AND STK_ART_ID IN (SELECT ART_ID FROM TBLarticle WHERE 1=1%s)", {selection})});
}

namespace {

// The production identifiers of a list of articles (", "), each a whole
// number; empty for "T".
std::vector<TSqlText> ListedArticles(const std::string& ArtIDs) {
  std::vector<TSqlText> ids;
  if (Trim(ArtIDs) == "T") return ids;
  for (const std::string& item : SplitItems(ArtIDs))
    if (!item.empty()) ids.push_back(SqlNumber(WholeId(item, "ArtIDs")));
  return ids;
}


// The selection of an order import: all articles, or the listed
// production articles and their partner identifiers.
struct TOrderSelection {
  bool All = false;
  std::vector<TSqlText> Listed, Partner;
};

// Deletes the lines of Movement of the user's sites (GP_SITMS) for the
// articles ArtIDs ("T" for all); false when nothing of the list is left to
// import. With KeepComponents, the component lines the plant made under a
// line (a kit's, CDL_CDL_IDPAR, no partner identifier) stay: the partner
// has nothing of them to bring back.
bool ClearImportedLines(const std::string& ArtIDs, int64_t Movement, TOrderSelection& S, bool KeepComponents = false) {
  std::string partnerIds;
  ToPartnerArtIDs(ArtIDs, partnerIds);
  S.All = Trim(ArtIDs) == "T";
  S.Listed = ListedArticles(ArtIDs);
  if (!S.All && S.Listed.empty()) return false;
  const int64_t sites = PAR_I["GP_SITMS"];
  const TSqlText kept = KeepComponents ? Sql(" AND NOT (CDL_CDL_IDPAR<>0 AND %s=0)", {IfNull("CDL_MID", "0")}) : TSqlText();
  if (S.All)
    QueryExec("DELETE FROM TBLligcomde WHERE CDL_SCM_ID=%d AND (CDL_SITMS & %d)>0%s", {Movement, sites, kept});
  else
    QueryExec("DELETE FROM TBLligcomde WHERE CDL_SCM_ID=%d AND (CDL_SITMS & %d)>0 AND CDL_ART_ID IN (%s)%s",
              {Movement, sites, SqlJoin(S.Listed, ","), kept});
  for (const std::string& item : SplitItems(partnerIds))
    if (int64_t id = 0; TryStrToInt64(item, id)) S.Partner.push_back(SqlNumber(id));
  return S.All || !S.Partner.empty();
}

}  // namespace


namespace {

// The columns of a table, from an empty result of it.
std::vector<std::string> TableColumns(const TSqlText& Table) {
  const std::unique_ptr<TKwQuery> q = QueryExec("SELECT * FROM %s WHERE 1=0", {Table});
  return q ? q->ColumnNames : std::vector<std::string>{};
}

bool HasColumn(const std::vector<std::string>& Columns, const std::string& Name) {
  for (const std::string& c : Columns)
    if (SameText(c, Name)) return true;
  return false;
}

// The SET list of the mapped extension columns: each production column of
// TBLarticle_p takes its partner column of ARTICLES_P (P) or ARTICLES (A),
// 0 or an empty text for null. Empty without a mapping row; an unknown
// column raises.
TSqlText MappedExtensionColumns() {
  const std::unique_ptr<TKwQuery> rows = QueryExec(
      "SELECT CPP_CHAMP, PMV_CHPMV, PMV_TYPCHP FROM TBLparechmv LEFT JOIN TBLchamppar ON CPP_ID=PMV_CPP_ID WHERE "
      "PMV_ECHMV=%d AND PMV_TABMV=%d AND PMV_ACTION=%d ORDER BY PMV_TABOP, PMV_ID",
      {ENUechmv()->GetIntVal("IMP_ART"), ENUmvtables()->GetIntVal("ARTICLES_P"), ENUpmvactions()->GetIntVal("JOIN")});
  if (!rows || rows->RowCount == 0) return {};
  const std::vector<std::string> own = TableColumns(TSqlText("TBLarticle_p"));
  const std::vector<std::string> extension = TableColumns(PartnerTable("ARTICLES_P"));
  const std::vector<std::string> articles = TableColumns(PartnerTable("ARTICLES"));
  const int64_t numeric = ENUtypchp()->GetIntVal("N");
  std::vector<TSqlText> set;
  for (int r = 0; r < rows->RowCount; ++r) {
    const std::string production = Trim(rows->GetValues(0, r)), partner = Trim(rows->GetValues(1, r));
    if (!HasColumn(own, production))
      throw Exception("Paramétrage des flux : champ production \"" + production + "\" inconnu de TBLarticle_p");
    const bool inExtension = HasColumn(extension, partner);
    if (!inExtension && !HasColumn(articles, partner))
      throw Exception("Paramétrage des flux : champ gestion \"" + partner + "\" inconnu des articles");
    const TSqlText source = (inExtension ? TSqlText("P.") : TSqlText("A.")) + SqlIdent(partner);
    const bool number = StrToInt64Def(Trim(rows->GetValues(2, r)), 0) == numeric;
    set.push_back(SqlIdent(production) + "=" +
                  SqlDialect(SessionEngine).IfNull(source, number ? TSqlText("0") : TSqlText("''")));
  }
  return SqlJoin(set, ", ");
}

}  // namespace

void PartnerImportArticles(const std::string& ArtIDs, const std::string& RgeIdDef, const std::string& Purge) {
  // The mapping first: a row naming an unknown column refuses the import.
  const TSqlText mapped = MappedExtensionColumns();
  const int64_t rule = Trim(RgeIdDef).empty() ? 0 : WholeId(RgeIdDef, "RgeIdDef");
  std::string partnerIds;
  ToPartnerArtIDs(ArtIDs, partnerIds);
  const std::string mode = Trim(ArtIDs);
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  TSqlText filter;
  if (mode == "D") {
    std::string last;
    StampLastRun("ARTICLES", true, last);
    if (!last.empty()) filter = Sql(" AND A.DATEUPDATE>=%s", {d.DayFirstToDateTime(SqlLiteral(last, SessionEngine))});
  } else if (mode != "T") {
    std::vector<TSqlText> partner;
    for (const std::string& item : SplitItems(partnerIds))
      if (int64_t id = 0; TryStrToInt64(item, id)) partner.push_back(SqlNumber(id));
    filter = partner.empty() ? TSqlText(" AND 1=0") : Sql(" AND A.ARTID IN (%s)", {SqlJoin(partner, ",")});
  }
  const bool all = mode == "T" || mode == "D";
  auto type = [](const char* Code) { return ENUtyparticle()->GetIntVal(Code); };
  const int64_t affair = type("AFF"), ops = type("OPS");
  const TSqlText articles = PartnerTable("ARTICLES");

  PartnerImportUnits(Purge);
  // An article made in production before the partner had it (no partner
  // identifier yet) is that partner article: codes are unique, so a second
  // row of its code would refuse the whole import.
  QueryExec("UPDATE TBLarticle SET ART_MARTID=(SELECT MIN(A.ARTID) FROM %0:s A WHERE A.ARTCODE=TBLarticle.ART_CODE) "
            "WHERE COALESCE(ART_MARTID, 0)=0 AND ART_TYPE<>%1:d AND EXISTS (SELECT 1 FROM %0:s A WHERE A.ARTCODE=TBLarticle.ART_CODE "
            "AND NOT EXISTS (SELECT 1 FROM TBLarticle X WHERE X.ART_MARTID=A.ARTID AND X.ART_TYPE<>%1:d))",
            {articles, affair});
  // New articles, with their code: codes are unique.
  QueryExec(
      "INSERT INTO TBLarticle (ART_MARTID, ART_CODE, ART_UNI_IDV, ART_UNI_IDM, ART_CODEACTI, ART_FAMPR, ART_METVAL, "
      "ART_STOCK, ART_TYPE, ART_RGE_ID) SELECT A.ARTID, A.ARTCODE, %0:s, %0:s, 1, CASE WHEN A.ARTTYPE='S' THEN %1:d "
      "ELSE 1 END, 1, CASE WHEN A.ARTISSTOCK='O' THEN 'X' ELSE ' ' END, CASE A.ARTTYPE WHEN 'S' THEN 128 WHEN 'D' "
      "THEN 4096 ELSE 1 END, CASE WHEN %2:s>0 THEN %2:s ELSE %3:s END FROM %4:s A WHERE NOT EXISTS (SELECT 1 FROM "
      "TBLarticle X WHERE X.ART_MARTID=A.ARTID AND X.ART_TYPE<>%5:d)",
      {d.IfNull(Sql("(SELECT MIN(UNI_ID) FROM TBLunite WHERE UNI_MARUID>0 AND UNI_MARUID=CASE WHEN %s<>0 THEN "
                    "A.ARUIDSTOCK ELSE A.ARUIDVENTE END)",
                    {IfNull("A.ARUIDSTOCK", "0")}),
                TSqlText("1")),
       ENUtypsegprx()->GetIntVal("STE"),
       IfNull("(SELECT MAX(SFM_RGE_ID) FROM TBLsousfam INNER JOIN TBLfamcompta ON FIC_ID=SFM_FIC_ID WHERE "
              "FIC_MAFMID=A.AFMID AND SFM_CODE=A.ARTSOUSFAMILLE)",
              "0"),
       IfNull("(SELECT MAX(FIC_RGE_ID) FROM TBLfamcompta WHERE FIC_MAFMID=A.AFMID)", "0"), articles, affair});
  QueryExec("INSERT INTO TBLarticle_p (ARZ_ART_ID) SELECT ART_ID FROM TBLarticle WHERE NOT EXISTS (SELECT 1 FROM "
            "TBLarticle_p WHERE ARZ_ART_ID=ART_ID)",
            {});
  QueryExec(UpdateFrom(
      "TBLarticle",
      Sql("TBLarticle INNER JOIN %s A ON A.ARTID=ART_MARTID LEFT JOIN TBLfamcompta ON FIC_MAFMID=A.AFMID AND "
          "FIC_MAFMID>0 LEFT JOIN TBLsociete S ON S.SOC_MSOCID=A.SOCID LEFT JOIN TBLsite T ON T.SIT_SOC_ID=S.SOC_ID "
          "LEFT JOIN %s F ON F.FRAID=A.FRAID",
          {articles, PartnerTable("FRAIS")}),
      Sql("ART_CODE=A.ARTCODE, ART_FIC_ID=%0:s, ART_DESI1=%1:s, ART_DESI2=%2:s, ART_PACH=%3:s, ART_PMP=%4:s, "
          "ART_PRMP=%5:s, ART_CUMP=%6:s, ART_CRUMP=%7:s, ART_DPR=%8:s, ART_ACTIF=A.ARTISACTIF, ART_PREV=CASE "
          "A.ARTVALOMARGE WHEN 'P' THEN %3:s WHEN 'PR' THEN %8:s WHEN 'M' THEN %4:s WHEN 'MR' THEN %5:s WHEN 'C' THEN "
          "%6:s WHEN 'CR' THEN %7:s ELSE 0 END+%9:s, ART_TRACAB=2+CASE WHEN A.ARTISLOT='O' THEN 4 ELSE 0 END+CASE "
          "WHEN A.ARTISSERIE='O' THEN 8 ELSE 0 END, ART_MODESTOCK=CASE A.ARTMODESTOCK WHEN 'F' THEN 2 WHEN 'E' THEN 4 "
          "ELSE 1 END, ART_RGE_ID=CASE WHEN ART_RGE_ID=0 THEN %10:d ELSE ART_RGE_ID END, ART_TYPE=CASE WHEN "
          "A.ARTTYPE='S' THEN 128 ELSE ART_TYPE END, ART_SOC_ID=%11:s, ART_METVAL=%12:d, ART_STOCK=CASE WHEN "
          "A.ARTISSTOCK='O' THEN 'X' ELSE ' ' END, ART_SITMS=CASE WHEN A.SOCID>0 AND %13:s<>'S' AND T.SIT_ID IS NOT "
          "NULL THEN POWER(2, T.SIT_ID-1) ELSE %14:d END",
          {IfNull("FIC_ID", "1"), IfNull("A.ARTDESIGNATION", "''"), IfNull("A.ARTDESIGNATION2", "''"),
           IfNull("A.ARTLASTPA", "0"), IfNull("A.ARTPMP", "0"), IfNull("A.ARTPRMP", "0"), IfNull("A.ARTCUMP", "0"),
           IfNull("A.ARTCRUMP", "0"), IfNull("A.ARTLASTPR", "0"), IfNull("F.FRAFRAISTOTAL", "0"), rule,
           IfNull("S.SOC_ID", "0"), PAR_I["GP_SOCMETVAL"], IfNull("A.ARTTYPE", "''"), PAR_I["SITALL"]}),
      Sql("ART_TYPE<>%d", {affair})));
  // Only articles that came from the partner can have lost their source.
  QueryExec("UPDATE TBLarticle SET ART_ACTIF='S' WHERE ART_TYPE<>%d AND ART_MARTID<>0 AND NOT EXISTS (SELECT 1 FROM %s "
            "A WHERE A.ARTID=ART_MARTID)",
            {affair, articles});
  QueryExec(UpdateFrom(
      "TBLarticle",
      Sql("TBLarticle INNER JOIN %s A ON A.ARTID=ART_MARTID INNER JOIN %s AD ON AD.ARTID=A.ARTID INNER JOIN %s DP ON "
          "DP.DEPID=AD.DEPID AND DP.DEPISPRINCIPAL='O'",
          {articles, PartnerTable("ARTDEPOT"), PartnerTable("DEPOTS")}),
      Sql("ART_QTMIN=%s, ART_SFAMILLE=%s, ART_TYPE=CASE WHEN A.ARTTYPE='S' AND ART_TYPE IN (%d,%d) THEN %d WHEN "
          "A.ARTTYPE='A' AND ART_TYPE=%d THEN %d ELSE ART_TYPE END",
          {IfNull("AD.ARDSEUILMIN", "0"), IfNull("A.ARTSOUSFAMILLE", "''"), type("ACH"), type("FAB"), ops, ops,
           type("ACH")}),
      Sql("ART_TYPE<>%d%s", {affair, filter})));
  QueryExec(UpdateFrom("TBLarticle", Sql("TBLarticle LEFT JOIN %s A ON A.ARTID=ART_MARTID", {articles}),
                       Sql("ART_SFM_ID=%s", {IfNull("(SELECT MIN(SFM_ID) FROM TBLsousfam WHERE SFM_FIC_ID=ART_FIC_ID "
                                                    "AND SFM_CODE=A.ARTSOUSFAMILLE)",
                                                    "0")}),
                       Sql("ART_TYPE<>%d", {affair})));
  // The mapped columns, for the articles that came from the partner.
  if (!mapped.Empty())
    QueryExec(UpdateFrom("TBLarticle_p",
                         Sql("TBLarticle_p LEFT JOIN TBLarticle ON ART_ID=ARZ_ART_ID LEFT JOIN %s P ON "
                             "P.ARTID=ART_MARTID LEFT JOIN %s A ON A.ARTID=ART_MARTID",
                             {PartnerTable("ARTICLES_P"), articles}),
                         mapped, TSqlText("ART_MARTID<>0")));

  const TSqlText products = PartnerTable("PRODUITS"), tariffs = PartnerTable("PROTARIF"),
                 units = PartnerTable("ARTUNITE"), currencies = PartnerTable("DEVISES");
  // Supplier articles; those made in production (no product) stay.
  Batch({Sql("DELETE FROM TBLtiersart WHERE TIA_MPROID<>0 AND NOT EXISTS (SELECT 1 FROM %s P WHERE "
             "P.PROID=TIA_MPROID)",
             {products}),
         // With their article and supplier: a supplier article is unique by both.
         Sql("INSERT INTO TBLtiersart (TIA_MPROID, TIA_ART_ID, TIA_TIE_ID, TIA_SOC_ID, TIA_SIT_ID) SELECT P.PROID, "
             "(SELECT MIN(ART_ID) FROM TBLarticle WHERE ART_MARTID=P.ARTID), %s, 1, 1 FROM %s P WHERE EXISTS (SELECT 1 "
             "FROM TBLarticle WHERE ART_MARTID=P.ARTID) AND NOT EXISTS (SELECT 1 FROM TBLtiersart WHERE "
             "TIA_MPROID=P.PROID)",
             {IfNull("(SELECT MIN(TIE_ID) FROM TBLtiers WHERE TIE_MTIRID=P.TIRID AND TIE_MTIRID<>0)", "0"), products}),
         UpdateFrom(
             "TBLtiersart",
             Sql("TBLtiersart INNER JOIN %s P ON P.PROID=TIA_MPROID INNER JOIN TBLarticle ON ART_MARTID=P.ARTID "
                 "LEFT JOIN TBLtiers ON TIE_MTIRID=P.TIRID AND TIE_MTIRID<>0 LEFT JOIN TBLunite ON "
                 "UNI_MARUID=P.ARUIDACHAT AND UNI_MARUID>0",
                 {products}),
             Sql("TIA_ART_ID=ART_ID, TIA_TIE_ID=%0:s, TIA_REFTIE=%5:s, TIA_DESI=%6:s, "
                 "TIA_UNI_IDCO=%1:s, TIA_UNI_IDPX=%1:s, TIA_DELAI=%2:s, TIA_PRIX=%3:s, TIA_QTDEFAUT=%4:s, "
                 "TIA_QTDEFMULT=CASE WHEN P.PROQTEUAISMULTI='O' THEN 'X' ELSE '' END, TIA_RANG=CASE WHEN "
                 "P.PROISPRINCIPAL='O' THEN 1 ELSE 2 END",
                 {IfNull("TIE_ID", "0"), IfNull("UNI_ID", "0"), IfNull("P.PRODELAI", "0"),
                  d.IfNull(Sql("(SELECT MAX(T.PTFPRIXREMISE/NULLIF(U.ARUCOEF,0)*C.DEVCOURS) FROM %s T, %s U, %s C "
                               "WHERE T.PROID=P.PROID AND T.PTFQTE=1 AND U.ARUID=P.ARUIDACHAT AND C.DEVID=P.DEVID)",
                               {tariffs, units, currencies}),
                           TSqlText("0")),
                  IfNull("P.PROQTEDEFAUT", "0"), IfNull("P.PROCODE", "''"), IfNull("P.PRODESIGNATION", "''")}))});
  // Price breaks of the products' supplier articles ("D" counts as "T"
  // from here).
  const std::vector<TSqlText> listed = ListedArticles(all ? std::string("T") : ArtIDs);
  if (all)
    QueryExec("DELETE FROM TBLtarspqte WHERE TSQ_TIA_ID IN (SELECT TIA_ID FROM TBLtiersart WHERE TIA_MPROID<>0)", {});
  else if (!listed.empty())
    QueryExec("DELETE FROM TBLtarspqte WHERE TSQ_TIA_ID IN (SELECT TIA_ID FROM TBLtiersart WHERE TIA_MPROID<>0 AND "
              "TIA_ART_ID IN (%s))",
              {SqlJoin(listed, ",")});
  QueryExec("INSERT INTO TBLtarspqte (TSQ_TIA_ID, TSQ_QTMIN, TSQ_PRIX, TSQ_SIT_ID, TSQ_SOC_ID) SELECT TIA_ID, %0:s, "
            "%1:s, 1, 1 FROM %2:s T INNER JOIN %3:s P ON P.PROID=T.PROID INNER JOIN TBLtiersart ON TIA_MPROID=P.PROID "
            "LEFT JOIN %4:s U ON U.ARUID=P.ARUIDACHAT LEFT JOIN %5:s C ON C.DEVID=P.DEVID WHERE EXISTS (SELECT 1 FROM "
            "TBLarticle WHERE ART_MARTID=P.ARTID)%6:s",
            {IfNull("T.PTFQTE", "0"), IfNull("T.PTFPRIXREMISE/NULLIF(U.ARUCOEF,0)*C.DEVCOURS", "0"), tariffs, products,
             units, currencies, all ? TSqlText() : Sql(" AND P.ARTID IN (SELECT A.ARTID FROM %s A WHERE 1=1%s)", {articles, filter})});
  QueryExec("UPDATE TBLarticle SET ART_UNI_IDV=%s WHERE ART_TYPE=%d",
            {d.IfNull(Sql("(SELECT MIN(UNI_ID) FROM TBLunite, %s A WHERE A.ARTID=ART_MARTID AND "
                          "UNI_MARUID=A.ARUIDSTOCK AND UNI_MARUID>0)",
                          {articles}),
                      TSqlText("0")),
             ops});
  QueryExec("UPDATE TBLliggamme SET GAL_UNI_IDTR=%s WHERE GAL_TYPE IN (%d,%d) AND GAL_ART_IDST<>0",
            {IfNull("(SELECT MAX(ART_UNI_IDV) FROM TBLarticle WHERE ART_ID=GAL_ART_IDST)", "0"),
             ENUtypliggam()->GetIntVal("E"), ENUtypliggam()->GetIntVal("F")});
}

void PartnerImportPurchaseOrders(const std::string& ArtIDs) {
  TOrderSelection selection;
  const bool any = ClearImportedLines(ArtIDs, 26, selection);
  if (selection.All) QueryExec("DELETE FROM TBLtetcomde WHERE CDT_TYPCDE=4 AND (CDT_SITMS & %d)>0", {PAR_I["GP_SITMS"]});
  if (!any) return;
  const bool all = selection.All;
  const std::vector<TSqlText>& partner = selection.Partner;
  const int64_t affair = ENUtyparticle()->GetIntVal("AFF");
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  const TSqlText conditions =
      Sql("L.PLAQTE-L.PLAQTETRANSFO>0 AND P.PITCODE='C' AND %s<>'O' AND L.PLATYPE='L' AND %s",
          {IfNull("P.PCAISSOLDE", "''"), all ? TSqlText("L.ARTID>0") : Sql("L.ARTID IN (%s)", {SqlJoin(partner, ",")})});
  const TSqlText documents = PartnerTable("PIECEACHATS"), lines = PartnerTable("PIECEACHATLIGNES");
  QueryExec(
      "INSERT INTO TBLtetcomde (CDT_CODE, CDT_TIE_IDCDE, CDT_DATCRE, CDT_TYPCDE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, "
      "CDT_SITMS) SELECT P.PCANUM, MIN(%0:s), MIN(%1:s), 4, 'IMPMV', MIN(%2:s), MIN(%3:s), MIN(%4:s) FROM %5:s P "
      "INNER JOIN %6:s L ON L.PCAID=P.PCAID LEFT JOIN TBLtiers ON TIE_MTIRID=P.TIRID AND TIE_MTIRID<>0 "
      "LEFT JOIN TBLsociete ON SOC_MSOCID=P.SOCID LEFT JOIN TBLsite ON SIT_SOC_ID=SOC_ID WHERE %7:s AND NOT EXISTS "
      "(SELECT 1 FROM TBLtetcomde X WHERE X.CDT_CODE=P.PCANUM AND X.CDT_TYPCDE=4) GROUP BY P.PCANUM",
      {IfNull("TIE_ID", "0"), d.IfNull(d.DateTimeToYmd(TSqlText("P.PCADATEEFFET")), TSqlText("''")),
       IfNull("SOC_ID", "1"), IfNull("SIT_ID", "1"), IfNull("POWER(2, SIT_ID-1)", "1"), documents, lines, conditions});
  QueryExec(
      "INSERT INTO TBLligcomde (CDL_MID, CDL_CDT_ID, CDL_TIE_ID, CDL_ART_ID, CDL_CODE, CDL_DESI, CDL_QTCOM, "
      "CDL_QTLIV, CDL_DATNEG, CDL_DATSIM, CDL_SCM_ID, CDL_RANG, CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS) "
      "SELECT L.PLAID, CDT_ID, %0:s, ART_ID, P.PCANUM, %1:s, %7:s, %8:s, %2:s, '', 26, "
      "%9:s, CDT_SOC_ID, CDT_SIT_ID, CDT_SITMS FROM %3:s L INNER JOIN %4:s P ON P.PCAID=L.PCAID "
      "INNER JOIN TBLarticle ON ART_MARTID=L.ARTID INNER JOIN TBLtetcomde ON CDT_CODE=P.PCANUM AND CDT_TYPCDE=4 "
      "LEFT JOIN TBLtiers ON TIE_MTIRID=P.TIRID AND TIE_MTIRID<>0 WHERE %5:s AND ART_TYPE<>%6:d",
      {IfNull("TIE_ID", "0"), IfNull("L.PLADESIGNATION", "''"),
       d.IfNull(d.DateTimeToYmd(TSqlText("L.PLADATE")), TSqlText("''")), lines, documents, conditions, affair,
       IfNull("L.PLAQTEUS", "0"), IfNull("L.PLAQTETRANSFO*L.PLACOEFFUA", "0"), IfNull("L.PLANUMLIGNE", "0")});
}


namespace {

// The quoted codes of a set list ("'CC','CD'") as literals.
std::vector<TSqlText> CodeLiterals(const std::string& Text) {
  std::vector<TSqlText> codes;
  for (std::string item : SplitItems(Text)) {
    if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front())
      item = item.substr(1, item.size() - 2);
    if (!item.empty()) codes.push_back(SqlLiteral(item, SessionEngine));
  }
  return codes;
}

}  // namespace

void PartnerImportSalesOrders(const std::string& ArtIDs, const std::string& LstSouch) {
  const std::vector<TSqlText> series = CodeLiterals(LstSouch);
  if (series.empty()) throw EConvertError("Import des commandes de vente : aucune souche (LstSouch) donnée");
  const int64_t company = PAR_I["MV_ETAB_USR"];
  // The plant's kit component lines under the sales lines, and the line
  // each is under: the partner line, or the order, article and rank of a
  // line the plant made; they take their line again once it is imported.
  struct TComponent {
    int64_t Line, PartnerLine;
    std::string Order;
    int64_t Article, Rank;
  };
  std::vector<TComponent> components;
  if (const auto q = QueryExec("SELECT K.CDL_ID, %0:s, P.CDL_CODE, P.CDL_ART_ID, P.CDL_RANG FROM TBLligcomde K "
                               "INNER JOIN TBLligcomde P ON P.CDL_ID=K.CDL_CDL_IDPAR WHERE K.CDL_SCM_ID=27 AND "
                               "P.CDL_SCM_ID=27 AND %1:s=0",
                               {IfNull("P.CDL_MID", "0"), IfNull("K.CDL_MID", "0")}))
    for (int r = 0; r < q->RowCount; ++r)
      components.push_back({StrToInt64Def(Trim(q->GetValues(0, r)), 0), StrToInt64Def(Trim(q->GetValues(1, r)), 0),
                            Trim(q->GetValues(2, r)), StrToInt64Def(Trim(q->GetValues(3, r)), 0),
                            StrToInt64Def(Trim(q->GetValues(4, r)), 0)});
  TOrderSelection selection;
  const bool any = ClearImportedLines(ArtIDs, 27, selection, true);
  if (selection.All)
    QueryExec("DELETE FROM TBLtetcomde WHERE CDT_TYPCDE=2 AND CDT_SOC_ID=%d AND NOT EXISTS (SELECT 1 FROM "
              "TBLligcomde WHERE CDL_CDT_ID=CDT_ID)",
              {company});
  // Each kept component under its line imported again (a line the
  // partner no longer has leaves it where it was).
  const auto relink = [&components] {
    for (const TComponent& c : components) {
      const TSqlText parent =
          c.PartnerLine != 0
              ? Sql("SELECT MIN(CDL_ID) FROM TBLligcomde WHERE CDL_SCM_ID=27 AND CDL_MID=%d", {c.PartnerLine})
              : Sql("SELECT MIN(CDL_ID) FROM TBLligcomde WHERE CDL_SCM_ID=27 AND CDL_CODE=%s AND CDL_ART_ID=%d AND "
                    "CDL_RANG=%d AND CDL_CDL_IDPAR=0 AND %s<>0",
                    {c.Order, c.Article, c.Rank, IfNull("CDL_MID", "0")});
      const int64_t line = QueryInt64("%s", {parent});
      if (line != 0)
        QueryExec("UPDATE TBLligcomde SET CDL_CDL_IDPAR=%d, CDL_CDT_ID=(SELECT P.CDL_CDT_ID FROM TBLligcomde P "
                  "WHERE P.CDL_ID=%d) WHERE CDL_ID=%d",
                  {line, line, c.Line});
    }
  };
  if (!any) {
    relink();
    return;
  }
  const bool all = selection.All;
  const std::vector<TSqlText>& partner = selection.Partner;
  const int64_t affair = ENUtyparticle()->GetIntVal("AFF");
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  // The production company, site and mask of the document, its customer
  // and its affair article.
  const TSqlText soc = Sql("(SELECT MIN(S.SOC_ID) FROM TBLsociete S WHERE S.SOC_MSOCID=P.SOCID)", {});
  const TSqlText sit = Sql("(SELECT MIN(T.SIT_ID) FROM TBLsite T WHERE T.SIT_SOC_ID=%s)", {soc});
  const TSqlText tie = Sql("(SELECT MIN(TIE_ID) FROM TBLtiers WHERE TIE_MTIRID=P.TIRID AND TIE_MTIRID<>0)", {});
  const TSqlText aff = Sql("(SELECT MIN(AF.ART_ID) FROM TBLarticle AF WHERE AF.ART_MARTID=P.AFFID AND AF.ART_TYPE=%d)",
                           {affair});
  auto conditions = [&](TSqlFragment Types) {
    return Sql("L.PLVQTEUS-L.PLVQTETRANSFO>0 AND P.PITCODE='C' AND %s<>'O' AND N.NUMSOUCHE IN (%s) AND %s=%d AND "
               "L.PLVTYPE IN %s AND %s",
               {IfNull("P.PCVISSOLDE", "''"), SqlJoin(series, ","), d.IfNull(soc, TSqlText("P.SOCID")), company,
                TSqlText(Types), all ? TSqlText("L.ARTID IS NOT NULL") : Sql("L.ARTID IN (%s)", {SqlJoin(partner, ",")})});
  };
  const bool withComponents = GetParamSoc("CBN_SYNNOM", "N") == "O";
  const TSqlText documents = PartnerTable("PIECEVENTES"), lines = PartnerTable("PIECEVENTELIGNES"),
                 numbering = PartnerTable("NUMAUTO");
  const TSqlText headerConditions = conditions("('L','T')");
  QueryExec(
      "INSERT INTO TBLtetcomde (CDT_CODE, CDT_TIE_IDCDE, CDT_DATCRE, CDT_TYPCDE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, "
      "CDT_SITMS, CDT_ART_ID) SELECT P.PCVNUM, MIN(%0:s), MIN(%1:s), 2, MIN(%2:s), MIN(%3:s), MIN(%4:s), MIN(%5:s), "
      "MIN(%6:s) FROM %7:s P INNER JOIN %8:s L ON L.PCVID=P.PCVID LEFT JOIN %9:s N ON N.NUMID=P.NUMID WHERE %10:s AND "
      "NOT EXISTS (SELECT 1 FROM TBLtetcomde X WHERE X.CDT_CODE=P.PCVNUM) GROUP BY P.PCVNUM",
      {d.IfNull(tie, TSqlText("0")), d.IfNull(d.DateTimeToYmd(TSqlText("P.PCVDATEEFFET")), TSqlText("''")),
       IfNull("P.PCVNUMEXT", "''"), d.IfNull(soc, TSqlText("1")), d.IfNull(sit, TSqlText("1")),
       d.IfNull(Sql("POWER(2, %s-1)", {sit}), TSqlText("1")), d.IfNull(aff, TSqlText("0")), documents, lines,
       numbering, headerConditions});
  QueryExec(
      "INSERT INTO TBLligcomde (CDL_MID, CDL_CDT_ID, CDL_ART_ID, CDL_CODE, CDL_DESI, CDL_QTCOM, CDL_QTLIV, CDL_DATNEG, "
      "CDL_DATSIM, CDL_SCM_ID, CDL_RANG, CDL_CBNIDF, CDL_TIE_ID, CDL_PXNET, CDL_TOTLIG, CDL_ART_IDAFF, CDL_SOC_ID, "
      "CDL_SIT_ID, CDL_SITMS, CDL_NOT_ID) SELECT L.PLVID, H.CDT_ID, A.ART_ID, P.PCVNUM, %0:s, L.PLVQTEUS, "
      "%14:s, %1:s, '', 27, %15:s, %2:s, %3:s, %16:s, %17:s, %4:s, %5:s, %6:s, %7:s, %8:s "
      "FROM %9:s L INNER JOIN %10:s P ON P.PCVID=L.PCVID LEFT JOIN %11:s N ON N.NUMID=P.NUMID INNER JOIN TBLarticle A "
      "ON A.ART_MARTID=L.ARTID AND A.ART_TYPE<>%12:d INNER JOIN TBLtetcomde H ON H.CDT_ID=(SELECT MIN(X.CDT_ID) FROM "
      "TBLtetcomde X WHERE X.CDT_CODE=P.PCVNUM) WHERE %13:s ORDER BY A.ART_LEVEL DESC, L.PLVID",
      {IfNull("L.PLVDESIGNATION", "''"), d.IfNull(d.DateTimeToYmd(TSqlText("L.PLVDATE")), TSqlText("''")),
       IfNull("(SELECT MAX(CBT_CBNID) FROM TBLcbntra WHERE CBT_MID=L.PLVID)", "0"), d.IfNull(tie, TSqlText("0")),
       d.IfNull(aff, TSqlText("0")), d.IfNull(soc, TSqlText("1")), d.IfNull(sit, TSqlText("1")),
       d.IfNull(Sql("POWER(2, %s-1)", {sit}), TSqlText("1")),
       IfNull("(SELECT MAX(NOT_ID) FROM TBLtetnomenc WHERE NOT_ART_ID=A.ART_ID)", "0"), lines, documents, numbering,
       affair, withComponents ? conditions("('L','T','C')") : headerConditions, IfNull("L.PLVQTETRANSFO", "0"),
       IfNull("L.PLVNUMLIGNE", "0"), IfNull("L.PLVPUNET", "0"), IfNull("L.PLVMNTNETHT", "0")});
  QueryExec(UpdateFrom("S",
                       Sql("TBLligcomde S INNER JOIN TBLtetcomde H ON H.CDT_ID=S.CDL_CDT_ID AND H.CDT_TYPCDE=2 INNER "
                           "JOIN TBLligcomde O ON O.CDL_SCM_ID=%d AND O.CDL_CODEORI=S.CDL_CODE AND "
                           "O.CDL_ART_ID=S.CDL_ART_ID",
                           {PAR_I["SOF_TET"]}),
                       TSqlText("S.CDL_CDL_IDOF=O.CDL_ID, S.CDL_CODEOF=O.CDL_CODE")));
  QueryExec("UPDATE TBLligcomde SET CDL_NOMENCOK=CASE WHEN EXISTS (SELECT 1 FROM TBLtetnomenc WHERE "
            "NOT_ART_ID=CDL_ART_ID) THEN 'X' ELSE '' END, CDL_GAMMEOK=CASE WHEN EXISTS (SELECT 1 FROM TBLtetgamme WHERE "
            "GAT_ART_ID=CDL_ART_ID) THEN 'X' ELSE '' END WHERE CDL_SCM_ID=%d AND CDL_CDT_ID IN (SELECT CDT_ID FROM "
            "TBLtetcomde WHERE CDT_TYPCDE=2)",
            {PAR_I["VTE_CDE"]});
  relink();
  if (!PAR_B["DISABLE_MAJASSOF"]) {
    const TSqlText made = Sql("(SELECT COUNT(*) FROM TBLligcomde INNER JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE "
                              "CDL_CDT_ID=CDT_ID AND (ART_CODEACTI & %d)>0)",
                              {ENUcodeacti()->GetIntVal("E")});
    const TSqlText linked = Sql("(SELECT COUNT(*) FROM TBLligcomde INNER JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE "
                                "CDL_CDT_ID=CDT_ID AND (ART_CODEACTI & %d)>0 AND CDL_CDL_IDOF>0)",
                                {ENUcodeacti()->GetIntVal("E")});
    QueryExec("UPDATE TBLtetcomde SET CDT_ASSOF=CASE WHEN %0:s=%1:s THEN %2:d WHEN %0:s>0 THEN %3:d ELSE %4:d END "
              "WHERE CDT_TYPCDE=2 AND %1:s>0",
              {linked, made, ENUassof()->GetIntVal("T"), ENUassof()->GetIntVal("P"), ENUassof()->GetIntVal("A")});
  }
}

void PartnerImportSubFamilies(const std::string& AfmId) {
  const int64_t family = WholeId(AfmId, "AFMid");
  const std::string user = std::to_string(PAR_I["USER_COLID"]);
  Batch({Sql("DELETE FROM TBLtmptab WHERE TTT_USERMANU=%s", {user}),
         Sql("INSERT INTO TBLtmptab (TTT_CODE, TTT_DESI1, TTT_USERMANU) SELECT S.ASFLIBELLE, S.ASFLIBELLE, %s FROM %s "
             "S WHERE S.AFMID=%d AND S.ASFTYPE='S'",
             {user, PartnerTable("ARTFAMILLES_SOUSFAMILLE"), family})});
}

void MvImport(const std::string& Params, std::string& Result) {
  Result = "RET=OK";
  const TMvPartnerItems items = CallItems(Params);
  const std::string purge = items.Value("Purge");
  for (const std::string& code : PartnerCodes(items.Value("Table"))) {
    static const char* const kCodes[] = {"FIC", "DEP", "UNI", "ART", "ACH", "STK", "TIE", "VTE",
                                         "ENU", "CRG", "MTR", "ADL", "AFF", "SOC", "ASF"};
    const char* known = nullptr;
    for (const char* k : kCodes)
      if (SameText(code, k)) {
        known = k;
        break;
      }
    if (!known) continue;
    const std::string k = known;
    TKwTransaction transaction(*FDesignSession);
    if (k == "FIC") PartnerImportFamilies(purge);
    if (k == "DEP") PartnerImportDepots(Result);
    if (k == "UNI") PartnerImportUnits(purge);
    if (k == "ART") PartnerImportArticles(items.Value("ArtIDs"), items.Value("RgeIdDef"), purge);
    if (k == "ACH") PartnerImportPurchaseOrders(items.Value("ArtIDs"));
    if (k == "STK") PartnerImportStock(items.Value("ArtIDs"));
    if (k == "VTE") PartnerImportSalesOrders(items.Value("ArtIDs"), items.Value("LstSouch"));
    if (k == "TIE") PartnerImportThirdParties(purge);
    if (k == "ENU") PartnerImportEnumerations();
    if (k == "CRG") PartnerImportPaymentCodes(purge);
    if (k == "MTR") PartnerImportTransportModes(purge);
    if (k == "ADL") PartnerImportDeliveryAddress(items.Value("TieID"), items.Value("AdrID"));
    if (k == "AFF") PartnerImportAffairs(purge);
    if (k == "SOC") PartnerImportCompanies();
    if (k == "ASF") PartnerImportSubFamilies(items.Value("AFMid"));
    transaction.Commit();
  }
}

namespace {

struct TImportRegistrar {
  TImportRegistrar() { SetPartnerFunction("MV_Import", MvImport); }
} ImportRegistrar;

}  // namespace
