// "Conso OF": received quantities of each order line against what its
// components were served, written as ";"-separated lines; the repairs of
// the utilities tab and their administrators' gate; the one-off imports,
// whose files are read whole on the workstation and whose rows reach SQL
// as literals in one batch (one transaction), and the pictures posted
// through the session.
#include "MVProd/shell/MvCompanyTools.h"

#include <fstream>
#include <sstream>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvSysTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/DateUtils.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Graphics.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// The generated enumerations the imports read codes from (UMain_ENU).
TKwRtEnuItem* ENUtypresgam();
TKwRtEnuItem* ENUofreglct();
TKwRtEnuItem* ENUofregsol();
TKwRtEnuItem* ENUofregsui();
TKwRtEnuItem* ENUregdela();
TKwRtEnuItem* ENUcodeacti();
TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUetattetgam();

namespace {

double Number(const std::string& Text) { return StrToFloatLoose(Text); }

// "dd/mm/yyyy" of a stored date text that begins with year, month and day,
// with or without separators.
std::string DayMonthYear(const std::string& Stored) {
  std::string digits;
  for (char c : Stored) {
    if (c >= '0' && c <= '9') digits += c;
    if (digits.size() == 8) break;
  }
  return digits.size() == 8 ? FormatYmdText(digits) : std::string();
}

// The columns of the one-off imports' files, 100 characters each.
std::vector<int> ImportWidths(size_t Count, int Last = 100) {
  std::vector<int> widths(Count, 100);
  widths.back() = Last;
  return widths;
}

// The system columns (stamp, company, site) of Prefix's table, as the
// session's post writes them, added to Names and Values.
void AddSystemColumns(const std::string& Prefix, bool Inserting, std::vector<TSqlText>& Names,
                      std::vector<TSqlText>& Values) {
  TKwRtTblItem* table = KwTblManager ? KwTblManager->TableByPrefix(Prefix) : nullptr;
  if (!table) MsgAbort("Préfixe de table %s non trouvée", {Prefix});
  auto column = [&](const char* Name) {
    const std::string c = Prefix + Name;
    return ImportHasColumn(table, c) ? c : std::string();
  };
  TKwSystemColumns c;
  c.Prefix = Prefix;
  c.UserStamp = column("USERSTAMP");
  c.SysDc = column("SYSDC");
  c.SysDm = column("SYSDM");
  c.SysUc = column("SYSUC");
  c.SysUm = column("SYSUM");
  c.SocId = column("SOC_ID");
  c.SitId = column("SIT_ID");
  c.SitMs = column("SITMS");
  AddSystemColumnValues(c, Inserting, SessionEngine, Names, Values);
}

// The INSERT statements of Rows into Table (prefix Prefix), each row
// completed with the system columns of a new row. Rows holding sub-queries
// go one by one as INSERT ... SELECT: SQL Server refuses a sub-query in a
// VALUES list.
std::vector<TSqlText> InsertNewRows(const std::string& Table, const std::string& Prefix,
                                    std::vector<TSqlText> Names, std::vector<std::vector<TSqlText>> Rows,
                                    bool SubQueries = false) {
  std::vector<TSqlText> systemNames, systemValues;
  AddSystemColumns(Prefix, true, systemNames, systemValues);
  Names.insert(Names.end(), systemNames.begin(), systemNames.end());
  for (auto& row : Rows) row.insert(row.end(), systemValues.begin(), systemValues.end());
  if (!SubQueries) return ImportInsertRows(Table, Names, Rows);
  std::vector<TSqlText> statements;
  for (const auto& row : Rows)
    statements.push_back("INSERT INTO " + SqlIdent(Table) + " (" + SqlJoin(Names, ", ") + ") SELECT " +
                         SqlJoin(row, ", "));
  return statements;
}

// A decimal of a file ("," or "." as separator): 0 when empty; aborts
// with the line's number when it is no number.
TSqlText Decimal(const std::string& Text, size_t Line) {
  std::string t = StrTran(Trim(Text), ",", ".");
  if (t.empty()) return SqlNumber(int64_t{0});
  double value = 0;
  if (!TryStrToFloat(t, value)) MsgAbort("Valeur numérique invalide ligne %d : %s", {static_cast<int64_t>(Line), Text});
  return SqlNumber(value);
}

// The identifier of the last row of Table whose Code column is Value, as a
// sub-query of a statement of the same batch.
TSqlText LastIdOf(const char* Table, const char* Id, const char* Code, const std::string& Value) {
  return "(SELECT MAX(" + SqlIdent(Id) + ") FROM " + SqlIdent(Table) + " WHERE " + SqlIdent(Code) + "=" +
         SqlLiteral(Value, SessionEngine) + ")";
}

}  // namespace

std::string ConsoOfReportPath() { return CreateTempDirectory("tavrix-consoof-") + "/ConsoOF.csv"; }

int WriteConsoOfReport(const std::string& File, int64_t ReceiptCode) {
  std::ofstream out(File, std::ios::binary | std::ios::trunc);
  if (!out) throw EFCreateError(Format("Impossible de créer %s", {File}));
  out << "OF;Date Rec;QTE;Recept;Compo;Besoin;Servi;Ecart\r\n";
  const auto received = QueryExec(
      "SELECT MIN(MVL_CODE), MIN(MVL_CDL_IDOF), SUM(MVL_QTCOM), MIN(OOF.CDL_QTCOM), MIN(OOF.CDL_CODE), "
      "MAX(MVL_DATCRE) FROM TBLligmove LEFT JOIN TBLligcomde AS OOF ON OOF.CDL_ID=MVL_CDL_IDOF WHERE MVL_SCM_ID=%d "
      "GROUP BY MVL_CDL_ID ORDER BY MVL_CDL_ID",
      {ReceiptCode});
  int lines = 0;
  for (int r = 0; r < received->RowCount; ++r) {
    const double ordered = Number(received->GetValues(3, r));
    if (ordered == 0) continue;
    const double quantity = Number(received->GetValues(2, r));
    const int64_t order = StrToInt64Def(Trim(received->GetValues(1, r)), 0);
    const std::string code = received->GetValues(4, r), date = DayMonthYear(received->GetValues(5, r));
    const auto parts = QueryExec(
        "SELECT CDL_ART_ID, CDL_QTCOM, CDL_QTLIV, ART.ART_CODE AS CDL_ART_CODE, CDL_ID FROM TBLligcomde LEFT JOIN "
        "TBLarticle AS ART ON ART.ART_ID=CDL_ART_ID WHERE CDL_CDL_IDOF=%d ORDER BY CDL_ID",
        {order});
    for (int p = 0; p < parts->RowCount; ++p) {
      const double need = Number(parts->GetValues(1, p)) * quantity / ordered;
      const double served = Number(parts->GetValues(2, p));
      const double gap = RoundNum(need, 4) - RoundNum(served, 4);
      if (gap == 0) continue;
      out << code << ';' << date << ';' << FloatToStr(ordered) << ';' << FloatToStr(quantity) << ';'
          << parts->GetValues(3, p) << ';' << FloatToStr(need) << ';' << FloatToStr(served) << ';'
          << FloatToStr(RoundNum(gap, 4)) << "\r\n";
      ++lines;
    }
  }
  out.close();
  if (!out) throw EFCreateError(Format("Impossible d'écrire %s", {File}));
  return lines;
}

bool CompanyToolAllowed() {
  if (PAR_B["USER_ADMIN"]) return true;
  MsgError("Outil réservé aux administrateurs");
  return false;
}

int UpdateActiveNomenclatures() {
  // One form on both engines: no multi-table UPDATE.
  const TSqlText has = "SELECT MIN(NOT_ID) FROM TBLtetnomenc WHERE NOT_ART_ID=ART_ID";
  const int before = QueryCount("TBLarticle", "ART_NOT_ID<>0");
  QueryExec("UPDATE TBLarticle SET ART_NOT_ID=(%0:s) WHERE ART_NOT_ID=0 AND (%0:s) IS NOT NULL", {has});
  return QueryCount("TBLarticle", "ART_NOT_ID<>0") - before;
}

void UpdateArticleUnitsFromPartner() {
  const int64_t affair = ENUtyparticle()->GetIntVal("AFF");
  // One form on both engines: a correlated subquery instead of UPDATE ... FROM.
  const TSqlText unit = SqlFormat(
      "(SELECT MIN(U.UNI_ID) FROM TBLunite U, %s A WHERE A.ARTID=ART_MARTID AND U.UNI_MARUID>0 AND "
      "U.UNI_MARUID=CASE WHEN COALESCE(A.ARUIDSTOCK,0)=0 THEN A.ARUIDVENTE ELSE A.ARUIDSTOCK END)",
      {PartnerTable("ARTICLES")}, SessionEngine);
  QueryExec("UPDATE TBLarticle SET ART_UNI_IDV=COALESCE(%0:s,1), ART_UNI_IDM=COALESCE(%0:s,1) WHERE ART_TYPE<>%1:d",
            {unit, affair});
  QueryExec("UPDATE TBLlignomenc SET NOL_UNI_ID=(SELECT ART_UNI_IDV FROM TBLarticle WHERE ART_ID=NOL_ART_ID) WHERE "
            "EXISTS (SELECT 1 FROM TBLarticle WHERE ART_ID=NOL_ART_ID AND ART_TYPE<>%d)",
            {affair});
}

std::vector<int64_t> KitLotReceiptLines(int64_t ReceiptCode, bool All, const std::string& List) {
  std::vector<TSqlText> listed;
  if (!All) {
    std::istringstream items(List);
    for (std::string item; std::getline(items, item, ',');)
      if (int64_t id = 0; TryStrToInt64(Trim(item), id)) listed.push_back(SqlNumber(id));
    if (listed.empty()) return {};
  }
  const auto rows = QueryExec("SELECT MVL_ID FROM TBLligmove WHERE MVL_SCM_ID=%d%s ORDER BY MVL_ID",
                              {ReceiptCode, All ? TSqlText() : SqlFormat(" AND MVL_ID IN (%s)", {SqlJoin(listed, ",")},
                                                                         SessionEngine)});
  std::vector<int64_t> lines;
  for (int r = 0; r < rows->RowCount; ++r) lines.push_back(StrToInt64Def(Trim(rows->GetValues(0, r)), 0));
  return lines;
}

void RenumberRoutingOperations() {
  const auto headers = QueryExec("SELECT GAT_ID FROM TBLtetgamme ORDER BY GAT_ID", {});
  for (int h = 0; h < headers->RowCount; ++h) {
    const int64_t header = StrToInt64Def(Trim(headers->GetValues(0, h)), 0);
    const auto lines = QueryExec("SELECT GAL_ID FROM TBLliggamme WHERE GAL_GAT_ID=%d ORDER BY GAL_RANG", {header});
    for (int l = 0; l < lines->RowCount; ++l)
      RenumberRows("TBLtpsgamme", "GAS_RANG",
                   SqlFormat("GAS_GAL_ID=%d", {StrToInt64Def(Trim(lines->GetValues(0, l)), 0)}, SessionEngine));
    RenumberRows("TBLliggamme", "GAL_RANG", SqlFormat("GAL_GAT_ID=%d", {header}, SessionEngine));
  }
}

void RenumberEnumerationRanks() {
  const auto types = QueryExec("SELECT ENT_ID FROM TBLenumtype ORDER BY ENT_ID", {});
  for (int t = 0; t < types->RowCount; ++t)
    RenumberRows("TBLenumeres", "ENU_RANG",
                 SqlFormat("ENU_ENT_ID=%d", {StrToInt64Def(Trim(types->GetValues(0, t)), 0)}, SessionEngine));
}

void InsertTestImportRow(const std::string& Text) {
  TKwCustomQuery q(nullptr);
  if (q.OpenQuery("SELECT * FROM TBLimptmp WHERE YIM_ID=0") != 0) Abort();
  if (!q.Insert()) Abort();
  q.Field("YIM_DESIFAMPR")->SetAsString(Text);
  q.Post();
  if (q.State != dsBrowse) Abort();
}

int ImportWorkCentres(const std::string& FileName) {
  RequireAdministrator();
  const auto lines = ReadImportFile(FileName, ImportWidths(7, 20), ';', '"');
  const TSqlText today = SqlDate(Date(), ftDate, SessionEngine);
  std::vector<std::vector<TSqlText>> families, rates, centres;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    const TSqlText family = LastIdOf("TBLfamtaux", "FTH_ID", "FTH_CODE", l[0]);
    families.push_back({ImportText(l[0]), SqlLiteral("Taux poste " + l[0], SessionEngine)});
    rates.push_back({family, Decimal(l[5], i + 1), Decimal(l[6], i + 1), today});
    centres.push_back({ImportText(l[0]), ImportText(l[1]), family, SqlNumber(ENUtypresgam()->GetIntVal(Trim(l[2]))),
                       SqlNumber(int64_t{1}), SqlNumber(int64_t{2})});
  }
  std::vector<TSqlText> batch{"DELETE FROM TBLposte"};
  for (auto& s : InsertNewRows("TBLfamtaux", "FTH_", ImportColumns({"FTH_CODE", "FTH_DESI"}), families))
    batch.push_back(std::move(s));
  for (auto& s : InsertNewRows("TBLtauxhor", "THO_",
                               ImportColumns({"THO_FTH_ID", "THO_TXREGL", "THO_TXPROD", "THO_DATDEB"}),
                               rates, true))
    batch.push_back(std::move(s));
  for (auto& s : InsertNewRows("TBLposte", "PST_",
                               ImportColumns({"PST_CODE", "PST_DESI", "PST_FTH_ID", "PST_TYPRES", "PST_HGR_ID",
                                              "PST_PSTREGR"}),
                               centres, true))
    batch.push_back(std::move(s));
  RunBatch(batch);
  return static_cast<int>(lines.size());
}

int ImportManufacturingRules(const std::string& FileName) {
  RequireAdministrator();
  auto lines = ReadImportFile(FileName, ImportWidths(8), ';', '"');
  if (!lines.empty()) lines.erase(lines.begin());  // the heading
  const auto location = QueryExec("SELECT MIN(LOC_ID) FROM TBLlocalisat WHERE LOC_CODE='COFFRE'");
  const TSqlText coffre = ImportNumber(location->RowCount ? Trim(location->GetValues(0, 0)) : std::string());
  std::vector<TSqlText> updateNames, updateValues;
  AddSystemColumns("ART_", false, updateNames, updateValues);
  std::vector<std::vector<TSqlText>> rules;
  std::vector<TSqlText> articles;
  for (size_t i = 0; i < lines.size(); ++i) {
    const auto& l = lines[i];
    rules.push_back({ImportText(l[0]), ImportText(l[2]), SqlNumber(static_cast<int64_t>(StrToFloatLoose(l[5]))), coffre,
                     SqlNumber(ENUofreglct()->GetIntVal("I")), SqlNumber(ENUofregsol()->GetIntVal("T")),
                     SqlNumber(ENUofregsui()->GetIntVal("03")), SqlNumber(int64_t{7}), Decimal(l[7], i + 2),
                     SqlNumber(ENUregdela()->GetIntVal("F"))});
    std::vector<TSqlText> set{"ART_RFA_ID=" + LastIdOf("TBLregfab", "RFA_ID", "RFA_CODE", l[0]),
                              "ART_CODEACTI=" + SqlNumber(ENUcodeacti()->GetIntVal("E")),
                              "ART_TYPE=" + SqlNumber(ENUtyparticle()->GetIntVal("FAB"))};
    for (size_t c = 0; c < updateNames.size(); ++c) set.push_back(updateNames[c] + "=" + updateValues[c]);
    articles.push_back("UPDATE TBLarticle SET " + SqlJoin(set, ", ") +
                       " WHERE ART_CODE=" + SqlLiteral(l[0], SessionEngine));
  }
  std::vector<TSqlText> batch{"DELETE FROM TBLregfab"};
  for (auto& s : InsertNewRows("TBLregfab", "RFA_",
                               ImportColumns({"RFA_CODE", "RFA_DESI", "RFA_DELFAB", "RFA_LOC_ID", "RFA_MLCT",
                                              "RFA_MSOLD", "RFA_MSUIV", "RFA_PERIOD", "RFA_QTECO", "RFA_REGDELA"}),
                               rules))
    batch.push_back(std::move(s));
  batch.insert(batch.end(), articles.begin(), articles.end());
  RunBatch(batch);
  return static_cast<int>(lines.size());
}

int ImportRoutingHeaders(const std::string& FileName) {
  RequireAdministrator();
  const auto lines = ReadImportFile(FileName, ImportWidths(4), ';', '"');
  const auto articles = ImportCodeMap("SELECT ART_CODE, ART_ID FROM TBLarticle ORDER BY ART_ID");
  const TSqlText active = SqlNumber(ENUetattetgam()->GetIntVal("A"));
  std::vector<std::vector<TSqlText>> headers;
  for (const auto& l : lines) {
    const std::string article = ImportLookup(articles, l[0]);
    headers.push_back({ImportNumber(article), ImportText(article.empty() ? l[0] : std::string()),
                       ImportText(l[2]), SqlNumber(StrToFloatLoose(l[3])), active,
                       SqlNumber(StrToInt64Def(Trim(l[1]), 0))});
  }
  RunBatch(InsertNewRows("TBLtetgamme", "GAT_",
                         ImportColumns({"GAT_ART_ID", "GAT_GENE", "GAT_DESI", "GAT_QTECO", "GAT_ETAT", "GAT_INDICE"}),
                         headers));
  return static_cast<int>(lines.size());
}

int ImportArticleImages(const std::string& Folder) {
  RequireAdministrator();
  // Every picture read before any is stored: a file that is no picture
  // stops the import with its name.
  std::vector<std::pair<std::string, std::string>> pictures;  // code, stored form
  for (const TSearchRec& file : FindFiles(Folder, "*", ffFiles)) {
    if (file.Name.size() < 4 || !SameText(file.Name.substr(file.Name.size() - 4), ".bmp")) continue;
    TPicture picture;
    try {
      picture.LoadFromFile(Folder + "/" + file.Name);
    } catch (const std::exception&) {
      MsgAbort("Image illisible : %s", {file.Name});
    }
    if (!picture.Graphic() || picture.Graphic()->Empty()) MsgAbort("Image illisible : %s", {file.Name});
    TMemoryStream stored;
    picture.Graphic()->SaveToStream(stored);
    pictures.emplace_back(StrLeft(UpperCase(file.Name), 5),
                          std::string(stored.Memory(), static_cast<size_t>(stored.Size())));
  }
  int count = 0;
  for (const auto& [code, bytes] : pictures) {
    TKwCustomQuery q(nullptr);
    if (q.OpenQuery("SELECT ART_ID, ART_CODE, ART_IMAGE FROM TBLarticle WHERE ART_CODE=" +
                    SqlLiteral(code, SessionEngine) + " ORDER BY ART_ID") != 0)
      Abort();
    if (q.IsEmpty()) continue;
    auto* image = dynamic_cast<TKwBlobField*>(q.Field("ART_IMAGE"));
    if (!image || !q.Edit()) Abort();
    TMemoryStream content;
    content.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    image->ReadFromStream(&content, false);
    q.Post();
    if (q.State != dsBrowse) Abort();
    ++count;
  }
  return count;
}
