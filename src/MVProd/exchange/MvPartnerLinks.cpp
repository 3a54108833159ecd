// The partner-link entry points and the local operations around the
// exchange.
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/exchange/MvPartnerMapping.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/exchange/MvPartnerCommon.h"
#include "MVProd/shell/MvCompanyTools.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/orders/MvOrderServices.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/shell/MvMainSetup.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvStructure.h"
#include "MVProd/shell/UFRMsociete.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

std::string Import(const std::string& Params) { return MvCall("MV_Import", Params); }

// The default management rule; 0 when none.
int64_t DefaultRule() { return QueryInt64("SELECT RGE_ID FROM TBLreggest WHERE RGE_ISDEFAUT='X' LIMIT 1", {}); }

// The integers of a comma-separated list (blank items skipped); anything
// else raises.
std::vector<int64_t> IdList(const std::string& Text) {
  std::vector<int64_t> ids;
  size_t start = 0;
  while (start <= Text.size()) {
    size_t end = Text.find(',', start);
    if (end == std::string::npos) end = Text.size();
    const std::string item = Trim(Text.substr(start, end - start));
    int64_t id = 0;
    if (!item.empty()) {
      if (!TryStrToInt64(item, id)) throw EConvertError("Identifiant invalide : " + item);
      ids.push_back(id);
    }
    start = end + 1;
  }
  return ids;
}

TSqlText InList(const std::vector<int64_t>& Ids) {
  std::vector<TSqlText> items;
  for (int64_t id : Ids) items.push_back(SqlNumber(id));
  return items.empty() ? TSqlText("(0)") : TSqlText("(") + SqlJoin(items, ",") + TSqlText(")");
}

// The export's failure, shown when the rule of the export says so.
std::string Exported(const std::string& Result, bool Always) {
  if (Result != "RET=OK" && (Always || !MvLinkActive)) MsgError(MaskPartnerSecret(Result));
  return Result;
}

std::string Export(const std::string& Params, bool Always) { return Exported(MvCall("MV_Export", Params), Always); }

void WithHourGlass(const std::function<void()>& Work) {
  const TCursor cursor = Screen ? Screen->Cursor() : crDefault;
  if (Screen) Screen->SetCursor(crHourGlass);
  try {
    Work();
  } catch (...) {
    if (Screen) Screen->SetCursor(cursor);
    throw;
  }
  if (Screen) Screen->SetCursor(cursor);
}

}  // namespace

// ---- imports ----------------------------------------------------------------

std::string MvImportArticles(const std::string& Purge, const std::string& ArtIDs) {
  if (!MvLinkActive) return {};
  if (Purge == "P") PurgeAllMovements();
  const int64_t rule = DefaultRule();
  if (rule == 0) MsgAbort("Vous devez définir une règle de gestion par défaut : ABANDON");
  return Import(Format("Table=FIC|UNI|TIE|ART~Purge=%s~ArtIDs=%s~RgeIdDef=%d~MvVer=%s",
                       {Purge, ArtIDs, rule, PAR_S["MV_VERSION"]}));
}

std::string MvImportThirdParties(const std::string& Purge, const std::string& Mode) {
  if (!MvLinkActive) return {};
  return Import(Format("Table=TIE~Purge=%s~Mode=%s", {Purge, Mode}));
}

std::string MvImportStocks(const std::string& ArtIDs) {
  if (!MvLinkActive) return {};
  return Import("Table=DEP|STK~ArtIDs=" + ArtIDs);
}

std::string MvImportPurchases(const std::string& ArtIDs) {
  if (!MvLinkActive) return {};
  return Import("Table=TIE|ACH~ArtIDs=" + ArtIDs);
}

std::string MvImportSales(const std::string& ArtIDs) {
  if (!MvLinkActive) return {};
  SaveCbnLinks(ArtIDs);
  return Import(Format("Table=TIE|VTE~ArtIDs=%s~LstSouch=%s", {ArtIDs, GetParamSoc("CBN_SOUCHV", "'CC'")}));
}

int64_t MvImportDepots() {
  if (!MvLinkActive) return 0;
  const std::string result = Import("Table=DEP");
  const TMvPartnerItems items = ReturnItems(result);
  if (items.Value("RET") == "OK")
    PAR_I.PutItem("LOC_ID_DEF", StrToInt64Def(items.Value("LocIdDef"), 0));
  else
    MsgOk("Dépot principal non trouvé");
  return PAR_I["LOC_ID_DEF"];
}

std::string MvImportEnums(const std::string& Purge) {
  if (!MvLinkActive) return {};
  return Import("Table=ENU~Purge=" + Purge);
}

std::string MvImportCRG(const std::string& Purge) {
  if (!MvLinkActive) return {};
  return Import("Table=CRG~Purge=" + Purge);
}

std::string MvImportMTR(const std::string& Purge) {
  if (!MvLinkActive) return {};
  return Import("Table=MTR~Purge=" + Purge);
}

void MvImportADL(int64_t TieID, int64_t AdrID) {
  if (!MvLinkActive) return;
  Import(Format("Table=ADL~TieID=%d~AdrID=%d", {TieID, AdrID}));
}

std::string MvImportUnits(const std::string& Purge) {
  if (!MvLinkActive) return {};
  return Import("Table=UNI~Purge=" + Purge);
}

std::string MvImportAffairs(const std::string& Purge) {
  if (!MvLinkActive) return {};
  return Import("Table=AFF~Purge=" + Purge);
}

std::string VerifyResultFile() {
  const std::string folder = UserDataFolder();
  ForceDirectories(folder);
  return folder + "/VerifRes.csv";
}

void MvImportAllAndVerify(bool OpenResult) {
  if (!MvLinkActive) return;
  const std::string imported =
      Import(Format("Table=FIC|UNI|ART|STK|VTE|ACH~Purge=%s~ArtIDs=%s~RgeIdDef=%d~LstSouch=%s",
                    {"A", "T", DefaultRule(), GetParamSoc("CBN_SOUCHV", "'CC'")}));
  if (imported != "RET=OK") MsgAbort(MaskPartnerSecret(imported));
  const std::string verified = MvCall("MV_Verif", "Func=RES~CodeMemo=V_STK");
  if (verified != "RET=OK") MsgAbort(MaskPartnerSecret(verified));
  if (OpenResult && OpenWithDesktopHook) OpenWithDesktopHook(VerifyResultFile());
}

void MvSyncBase(const std::string& Mode) {
  if (Mode == "P") PurgeAllMovements();
  MvImportArticles("A", "T");
  MvImportThirdParties("A", "T");
}

// ---- exports ----------------------------------------------------------------

std::string ExchangeFileName(const std::string& Name) {
  std::string name;
  for (char c : Name) {
    const unsigned char u = static_cast<unsigned char>(c);
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                      c == '-' || c == '.' || c == ',' || c == ' ' || u >= 0x80;
    name += keep ? c : '_';
  }
  if (name.empty() || name[0] == '.') name.insert(name.begin(), '_');
  return name;
}

std::string ExchangeFile(const std::string& Name) { return ExchangeFolder() + "/" + ExchangeFileName(Name); }

std::string ExchangeFolder() {
  std::string folder = PAR_S["REPFMV"];
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!folder.empty() && DirectoryExists(folder)) return folder;
  // Unset, or a folder this machine does not have (the shell's default is
  // a Windows drive): the user's own exchange folder, not the current one.
  if (!folder.empty())
    Logger()->Warning("Exchange", "Dossier d'échange " + folder + " introuvable : dossier de l'utilisateur pris");
  folder = UserDataFolder() + "/echange";
  ForceDirectories(folder);
  return folder;
}

std::string MvExportPurchaseOrder(int64_t CdtID) {
  const std::string code = QueryValue("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtID});
  return Export(Format("Table=ACH~FicExp=%s~CdtID=%d", {ExchangeFile("ACH_" + code + ".txt"), CdtID}), false);
}

std::string MvExportOF(int64_t CdlID, const std::string& Mode, const std::string& Action) {
  const std::string code = QueryValue("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {CdlID});
  return Export(Format("Table=OFD~FicExp=%s~CdlID=%d~Mode=%s~Action=%s",
                       {ExchangeFile(code + ".txt"), CdlID, Mode, Action}),
                false);
}

std::string MvExportReservation(const std::string& Reference, const std::string& Component,
                                const std::string& CompanyCode, double Quantity, double Date) {
  return Export(Format("Table=RES~FicExp=%s~RefMvt=%s~ArtCompo=%s~QtMvt=%g~DatMou=%s~Separat=%s~SocCode=%s",
                       {ExchangeFile(Reference + ".txt"), Reference, Component, Quantity,
                        FormatDateTime("dd/mm/yyyy", Date), PAR_S["SEPARAT"], CompanyCode}),
                true);
}

std::string MvExportSOF(const std::string& Code, int64_t CdlIdOf) {
  return Export(Format("Table=SOF~FicExp=%s~CdlIdOf=%d~Separat=%s",
                       {ExchangeFile("S" + Code + ".txt"), CdlIdOf, PAR_S["SEPARAT"]}),
                true);
}

std::string MvExportProduction(const std::string& Reference, const std::string& Component,
                               const std::string& CompanyCode, double Quantity, double Date) {
  return Export(
      Format("Table=FAB~FicExp=%s~RefMvt=%s~ArtCompo=%s~QtMvt=%g~DatMou=%s~Etab=%s~Separat=%s~SocCode=%s",
             {ExchangeFile(Reference + ".txt"), Reference, Component, Quantity, FormatDateTime("dd/mm/yyyy", Date),
              CompanyCode, PAR_S["SEPARAT"], CompanyCode}),
      true);
}

std::string MvExportMovement(int64_t MvtID, int64_t ScmID) {
  const std::string code = QueryValue("SELECT SCM_CODE FROM TBLsyscodmov WHERE SCM_ID=%d", {ScmID});
  return Export(Format("Table=MVT~FicExp=%s~MvtID=%d~ScmCod=%s", {ExchangeFolder(), MvtID, code}), false);
}

std::string MvExportManualMovement(int64_t MvlID) {
  const std::string code = QueryValue("SELECT MVL_CODE FROM TBLligmove WHERE MVL_ID=%d", {MvlID});
  return Export(Format("Table=MVL~FicExp=%s~MvlID=%d", {ExchangeFile(code + ".txt"), MvlID}), false);
}

std::string MvExportCostings(const std::string& CdtIDs, const std::string& Mode) {
  const std::vector<int64_t> ids = IdList(CdtIDs);
  const std::string code =
      ids.empty() ? std::string()
                  : QueryValue("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d",
                               {*std::min_element(ids.begin(), ids.end())});
  return Export(
      Format("Table=CHF~FicExp=%s~sListeCdtID=%s~sMode=%s", {ExchangeFile(code + ".txt"), CdtIDs, Mode}), false);
}

std::string MvExportCostPrices(const std::string& PrtIDs) {
  return Export(
      Format("Table=PREV~FicExp=%s~sLstPrtID=%s", {ExchangeFile("ROFmajprev_PRT_" + PrtIDs + ".TXT"), PrtIDs}),
      false);
}

// ---- purges -----------------------------------------------------------------

void MvPurgeArticles() {
  WithHourGlass([] { MvCall("MV_Purge", "Table=ART"); });
}

void MvPurgeAffairs() {
  WithHourGlass([] { MvCall("MV_Purge", "Table=AFF"); });
}

// ---- local operations ---------------------------------------------------------

void PurgeAllMovements() {
  if (!CompanyToolAllowed()) return;
  // MsgYesNo answers False for "Oui".
  if (MsgYesNo("ATTENTION vous allez supprimer toutes les mouvements de votre base !\r\n"
               "Les données techniques seront conservées\r\n Confirmez-vous cette opération ? "))
    return;
  static const TSqlText kTables[] = {
      "TBLligcomde",   "TBLtetcomde",   "TBLtetmove", "TBLligmove",  "TBLstkmove",    "TBLstock",    "TBLlot",
      "TBLnomlot",     "TBLstotemp",    "TBLtetlistpre", "TBLliglistpre", "TBLtetpr",  "TBLligpr",    "TBLrenseigdat",
      "TBLligof",      "TBLligoftps",   "TBLsaisieof", "TBLplancharge", "TBLqualite"};
  std::vector<TSqlText> statements;
  for (const TSqlText& table : kTables) statements.push_back(TSqlText("DELETE FROM ") + table);
  TKwTransaction transaction(*FDesignSession);
  QueryExec(SqlJoin(statements, "\x01"));
  transaction.Commit();
}

void SaveCbnLinks(const std::string& ArtIDs) {
  const bool all = Trim(ArtIDs) == "T";
  const TSqlText articles = all ? TSqlText() : InList(IdList(ArtIDs));
  if (all)
    QueryExec("DELETE FROM TBLcbntra", {});
  else
    QueryExec("DELETE FROM TBLcbntra WHERE CBT_ART_ID IN %s", {articles});
  const TSqlText insert =
      "INSERT INTO TBLcbntra (CBT_SOC_ID, CBT_SIT_ID, CBT_SITMS, CBT_MID, CBT_CBNID, CBT_TYPE, CBT_CODE, "
      "CBT_ART_ID) SELECT CDL_SOC_ID, CDL_SIT_ID, CDL_SITMS, CDL_MID, CDL_CBNIDF, 'V', CDL_CODE, CDL_ART_ID "
      "FROM TBLligcomde WHERE CDL_CBNIDF<>0 AND CDL_SCM_ID=";
  if (all)
    QueryExec("%s%d", {insert, PAR_I["VTE_CDE"]});
  else
    QueryExec("%s%d AND CDL_ART_ID IN %s", {insert, PAR_I["VTE_CDE"], articles});
}

void MvReadImportLog(const std::string& FileName) {
  try {
    std::vector<std::string> lines;
    {
      std::ifstream in(FileName, std::ios::binary);
      if (!in) return;
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
      }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& head = lines[i];
      if (head.find("Traitement en Import du fichier") == std::string::npos) continue;
      const size_t at = head.find("fichier") + 8;
      const std::string name = at < head.size() ? head.substr(at, 14) : std::string();
      std::string report;
      if (i + 1 >= lines.size() || lines[i + 1].find("- Import de la pièce") == std::string::npos)
        report = "Erreur : Pièce non importée";
      size_t j = i + 1;
      for (; j < lines.size() && lines[j].find("Traitement de [") == std::string::npos; ++j)
        report += (report.empty() ? "" : "\r\n") + lines[j];
      if (report.find("Erreur") != std::string::npos) {
        if (ShowMemoTextHook) ShowMemoTextHook(report, name);
        std::ofstream out(ExchangeFile("log_" + name), std::ios::binary | std::ios::trunc);
        out << report;
      }
      i = j - 1;
    }
  } catch (const std::exception& e) {
    Logger()->Warning("Exchange", std::string("Lecture du rapport d'import interrompue : ") + e.what());
  }
}

void ChooseAndReadImportLog() {
  const std::string file = CompanyImportFileHook ? CompanyImportFileHook("Rapports (*.log;*.txt)|*.log;*.txt|Tous (*.*)|*.*")
                                                 : std::string();
  if (!file.empty()) MvReadImportLog(file);
}

void MvUpdateCostingPieceState() {
  if (!MvLinkActive) return;
  const int64_t costingLines = PAR_I["CHF_TET"];
  const std::unique_ptr<TKwQuery> rows = QueryExec(
      "SELECT DISTINCT CDT_ID, CDT_CODE, ART_MARTID FROM TBLtetcomde "
      "INNER JOIN TBLligcomde ON CDL_CDT_ID=CDT_ID INNER JOIN TBLarticle ON ART_ID=CDL_ART_ID "
      "WHERE CDT_TYPCDE=8192 AND CDT_ETATCDE IN (32,256) AND (CDT_SITMS & %d)<>0 AND CDL_SCM_ID=%d "
      "AND ART_MARTID<>0 ORDER BY CDT_ID",
      {PAR_I["GP_MASKMS"], costingLines});
  for (int r = 0; rows && r < rows->RowCount; ++r) {
    const int64_t cdt = StrToInt64Def(rows->GetValues(0, r), 0);
    const std::string answer =
        MvCall("MV_StatPce", Format("sCode=%s~MArtID=%s", {rows->GetValues(1, r), rows->GetValues(2, r)}));
    const TMvPartnerItems items = ReturnItems(answer);
    const std::string piece = items.Value("NumPce");
    int64_t pieceId = 0;
    if (items.Value("RET") != "OK" || (!piece.empty() && !TryStrToInt64(items.Value("IDPce"), pieceId))) {
      MsgOk("Détermination Statut impossible sur chiffrage");
      continue;
    }
    if (!piece.empty()) {
      QueryExec("UPDATE TBLligcomde SET CDL_CODEORI=%s, CDL_CDL_MID=%d, CDL_DATNEG=%s WHERE CDL_CDT_ID=%d AND "
                "CDL_SCM_ID=%d",
                {piece, pieceId, SQLTextValue(items.Value("Dech"), ftDate), cdt, costingLines});
      QueryExec("UPDATE TBLtetcomde SET CDT_ETATCDE=256 WHERE CDT_ID=%d", {cdt});
    } else {
      QueryExec("UPDATE TBLligcomde SET CDL_CODEORI='', CDL_CDL_MID=0 WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d",
                {cdt, costingLines});
      QueryExec("UPDATE TBLtetcomde SET CDT_ETATCDE=32 WHERE CDT_ID=%d", {cdt});
    }
  }
}

void MvSetArticleUsed(int64_t ArtID, const std::string& Action) {
  auto setFlag = [&](const std::string& Value) {
    QueryExec(SqlDialect(SessionEngine)
                  .UpdateFrom("P",
                              SqlFormat("%s P LEFT JOIN TBLarticle ON ART_MARTID=P.ARTID",
                                        {PartnerTable("ARTICLES")}, SessionEngine),
                              SqlFormat("P.ARTISUSEINGP=%s", {Value}, SessionEngine),
                              SqlFormat("ART_ID=%d", {ArtID}, SessionEngine)));
  };
  if (Action == "CREAT") {
    setFlag("O");
  } else if (Action == "DELETE") {
    const int64_t uses = QueryInt64(
        "SELECT COUNT(*) FROM TBLarticle LEFT JOIN TBLtetnomenc ON NOT_ART_ID=ART_ID "
        "LEFT JOIN TBLlignomenc ON NOL_ART_ID=ART_ID LEFT JOIN TBLtetgamme ON GAT_ART_ID=ART_ID "
        "LEFT JOIN TBLmdcoper ON MDO_ART_IDST=ART_ID LEFT JOIN TBLoutgamme ON GAO_ART_ID=ART_ID "
        "LEFT JOIN TBLmdcart ON MDA_ART_ID=ART_ID LEFT JOIN TBLligcomde ON CDL_ART_ID=ART_ID WHERE ART_ID=%d",
        {ArtID});
    if (uses == 1) setFlag("");
  }
}

bool CheckArticleCompany(const std::string& Kind, int64_t ID, int64_t CompanyID) {
  if (CompanyID <= 1) return true;
  if (!SameText(Kind, "ART")) return false;
  const int64_t company = QueryInt64("SELECT ART_SOC_ID FROM TBLarticle WHERE ART_ID=%d", {ID});
  if (company == 0 || company == CompanyID) return true;
  MsgError("Cet article n'appartient pas à votre établissement");
  return false;
}

void SetTriggersEnabled(bool Enable) {
  if (!CompanyToolAllowed()) return;
  const TSqlText statement = SqlDialect(SessionEngine).SwitchAllTriggers(Enable);
  if (statement.Empty()) {
    MsgOk("MariaDB ne permet pas de désactiver les déclencheurs : rien n'a été modifié");
    return;
  }
  QueryExec(statement);
}

// ---- the shell's services ---------------------------------------------------

namespace {

struct TPartnerLinkRegistrar {
  TPartnerLinkRegistrar() {
    TMvShellServices& s = ShellServices();
    s.MvCall.Fill([](const std::string& Function, const std::string& Params) { return MvCall(Function, Params); });
    s.MvImportDepots.Fill(MvImportDepots);
    s.MvImportArticles.Fill([](const std::string& Purge, const std::string& Ids) { MvImportArticles(Purge, Ids); });
    s.MvImportUnits.Fill([](const std::string& Purge) { MvImportUnits(Purge); });
    s.MvImportThirdParties.Fill(
        [](const std::string& Purge, const std::string& Mode) { MvImportThirdParties(Purge, Mode); });
    s.MvImportCRG.Fill([](const std::string& Purge) { MvImportCRG(Purge); });
    s.MvImportAllAndVerify.Fill(MvImportAllAndVerify);
    s.MvSetArticleUsed.Fill([](int64_t ArtId, const std::string& Action) {
      if (MvLinkActive) MvSetArticleUsed(ArtId, Action);
    });
    s.MvPurgeArticles.Fill(MvPurgeArticles);
    s.MvPurgeAffairs.Fill(MvPurgeAffairs);
    s.PurgeAllMovements.Fill(PurgeAllMovements);
    s.SetTriggersEnabled.Fill(SetTriggersEnabled);
    // The decomposition sends an OF while the link is on; the export shows its own failure.
    s.MvExportOF.Fill([](int64_t CdlID, const std::string& ExportMode, const std::string& Action) {
      MvExportOF(CdlID, ExportMode, Action);
    });
    s.ReadPartnerImportLog.Fill(ChooseAndReadImportLog);
    TMvStockServices& stock = StockServices();
    stock.MvImportStocks.Fill(MvImportStocks);
    stock.MvImportSales.Fill(MvImportSales);
    stock.MvImportPurchases.Fill(MvImportPurchases);
    stock.MvExportMovement.Fill(MvExportMovement);
    stock.MvExportManualMovement.Fill(MvExportManualMovement);
    stock.MvMapOFFields.Fill(MvMapOFFields);
    TMvOrderServices& orders = OrderServices();
    orders.MvImportAffairs.Fill(MvImportAffairs);
    orders.MvImportSales.Fill(MvImportSales);
    orders.MvImportPurchases.Fill(MvImportPurchases);
  }
} PartnerLinkRegistrar;

}  // namespace
