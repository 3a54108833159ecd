#include "MVProd/shell/MvContext.h"

#include <array>
#include <string>

#include "MVProd/shell/MvMailAccount.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

// The generated enumerations this unit reads (UMain_ENU).
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUetatstk();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtyparticle();

int64_t UserSelectionBit = 0;
bool MvLinkActive = false;

void MvSayRefreshed() {
  if (MvLinkActive)
    MsgOk("Actualisation terminée");
  else
    MsgError("Liaison avec la gestion commerciale inactive : rien n'a été importé");
}

int DbTblVersion = 0;
int LocalVersion = 0;

namespace {

// The movement-code lists and the column that flags their rows, in the
// order the rows are walked.
const std::array<std::pair<const char*, const char*>, 9> kMvtLists = {{
    {"SCM_VUECBN", "SCM_VUECBN"},
    {"SCM_EVOSTK", "SCM_VUECBN"},
    {"SCM_SAISAT", "SCM_SAISAT"},
    {"SCM_ENGAGE", "SCM_ENGAGE"},
    {"SCM_PXREVIENT", "SCM_PXREVIENT"},
    {"SCM_MVTMAN", "SCM_MVTMAN"},
    {"SCM_F4COMP", "SCM_COMPO"},
    {"SCM_FACTVTE", "SCM_FACTVTE"},
    {"SCM_AVOIRVTE", "SCM_AVOIRVTE"},
}};

// The cell of Column in row 0; empty when the result lacks the column.
std::string Cell(const TKwQuery& Q, const std::string& Column) {
  int index = -1;
  return Q.RowCount > 0 && Q.TryGetColumnIndex(Column, index) ? Q.GetValues(index, 0) : std::string();
}
int64_t CellInt(const TKwQuery& Q, const std::string& Column) {
  return TQueryColumnStringValueConverter(Cell(Q, Column)).AsInt64();
}
bool CellBool(const TKwQuery& Q, const std::string& Column) {
  return TQueryColumnStringValueConverter(Cell(Q, Column)).AsBoolean();
}

// OR of the values of the ","-separated codes of Codes.
int64_t EnumMask(TKwRtEnuItem* Enumeration, const std::string& Codes) {
  int64_t mask = 0;
  std::unique_ptr<TLoadLig> items = LoadLig(Codes, ",");
  for (int i = 0; i < items->Count(); ++i) mask |= Enumeration->GetIntVal((*items)[i]);
  return mask;
}

// The collaborator keys shared by both loads, from row 0 of Q.
void WriteCollaborator(const TKwQuery& Q) {
  const int64_t group = CellInt(Q, "COL_DRG_ID");
  PAR_I.PutItem("USER_COLID", CellInt(Q, "COL_ID"));
  PAR_S.PutItem("USER_NAME", Cell(Q, "COL_NOM"));
  PAR_S.PutItem("USER_DESI", Cell(Q, "COL_DESI"));
  PAR_S.PutItem("USER_EMAIL", Cell(Q, "COL_EMAIL"));
  PAR_S.PutItem("USER_TEL", Cell(Q, "COL_TEL"));
  PAR_S.PutItem("USER_FAX", Cell(Q, "COL_FAX"));
  PAR_I.PutItem("USER_GROUP", group);
  PAR_I.PutItem("USER_MASK", IdBit(group));
  PAR_B.PutItem("USER_ADMIN", group == 1);
}


std::string Caption() {
  std::string caption = PAR_S["LOGIN_CAPTION"] + "  " + PAR_S["MVNOMETAB"] + " - " + PAR_S["USER_DESI"] + "  ";
  if (PAR_B["SCHEDULER"]) caption += " Task";
  if (PAR_B["DEBUG"]) {
    caption += " / Debug Host:" + PAR_S["CONNECTEDHOST"];
    if (FDesignSession && FDesignSession->Client && FDesignSession->Client->Compressed()) caption += ":zip";
  }
  caption += " - " + PAR_S["GP_SOCCODE"] + " - ";
  caption += "Base V " + VersionText(DbTblVersion) + "/Local V " + VersionText(LocalVersion);
  return caption;
}

[[maybe_unused]] const bool kContextHooksInstalled = [] {
  LoadUserContextHook = LoadUserContext;
  return true;
}();

}  // namespace

std::string VersionText(int Version) {
  const std::string digits = std::to_string(Version);
  return Format("%s.%s.%s", {Copy(digits, 1, 2), Copy(digits, 3, 2), Copy(digits, 5, 2)});
}

int64_t IdBit(int64_t Id) { return Id >= 1 && Id <= 64 ? Power2(static_cast<int>(Id - 1)) : 0; }

void LoadUserContext(TForm* MainWindow, void (*Completion)(TForm*)) {
  if (ShellServices().MvLoginUser) ShellServices().MvLoginUser();
  PAR_B.PutItem("USER_NOMADE", USERINFO && USERINFO->GetValue("LOCALMODE") == "X");
  PAR_S.PutItem("FMT_DATE", "DD/MM/YYYY");
  PAR_S.PutItem("HOSTNAME", GetComputerName());
  PAR_S.PutItem("CONNECTEDHOST",
                FDesignSession && FDesignSession->Client ? FDesignSession->Client->ConnectedHost() : std::string());
  PAR_S.PutItem("COLL_ID", USERINFO ? USERINFO->GetValue("COLLABORAT_ID") : std::string());
  PAR_S.PutItem("USER_ID", USERINFO ? USERINFO->GetValue("TAVUSER") : std::string());

  TKwQuery q;
  q.QueryExec(SqlFormat("SELECT * FROM TBLcollaborat WHERE COL_LOGNAME=%s AND COL_TIE_ID=0", {PAR_S["USERNAME"]},
                        SessionEngine));
  if (q.RowCount == 1) {
    WriteCollaborator(q);
    UserSelectionBit = IdBit(CellInt(q, "COL_INDSEL"));
  }
  // A login without its collaborator has no group, hence no screen: the
  // user is told why and what the administrator must do.
  const bool noCollaborator = q.RowCount == 0 && PAR_S["USER_TASK"] != "DIFF";
  PAR_S.PutItem("USER_STAMP", ZG(CellInt(q, "COL_INDSEL"), 5, '0'));

  if (!PAR_B["TAVRIX_UPDATE"]) {
    SocSitRulesActive = true;
    DeletedRulesActive = true;
  }
  LoadSysMvtCodes();

  MvLinkActive = false;
  if (PAR_B["TAVVESK"]) {
    if (PAR_B["NONLIENMV"])
      MsgError("Vos paramètres de connexion à la gestion ne sont pas défini :\r\n FONCTIONNEMENT LIMITE");
    else
      MvLinkActive = true;
  }
  PAR_B.PutItem("Gestion_Affaire", true);
  PAR_I.PutItem("CalcStock", EnumMask(ENUetatstk(), StockStatesParam("MaskCalcStock")));
  PAR_I.PutItem("MaskDestock", EnumMask(ENUetatstk(), StockStatesParam("MaskMaskDestock")));
  PAR_I.PutItem("MaskNomencSelArt", ENUtyparticle()->GetIntVal("ACH") | ENUtyparticle()->GetIntVal("FAB"));
  const int64_t sofTet = PAR_I["SOF_TET"];
  PAR_S.PutItem("OF_SAISISSABLE", Format("Filter=CDL_SCM_ID=%d AND CDL_ETATOF<>%d AND CDL_TYPAPPRO<>%d",
                                         {sofTet, ENUetatligof()->GetIntVal("S"), ENUtypappro()->GetIntVal("CPR")}));
  PAR_S.PutItem("OF_DECLARER",
                Format("Filter=CDL_SCM_ID=%d AND CDL_ETATOF=%d", {sofTet, ENUetatligof()->GetIntVal("D")}));
  PAR_S.PutItem("LIGMOVE_FILTER", "MVL_SCM_ID in " + PAR_S["SCM_MVTMAN"]);
  if (Completion) Completion(MainWindow);
  if (noCollaborator) MsgError(NoCollaboratorMessage(PAR_S["USERNAME"]));
}

std::string StockStatesParam(const std::string& Name) {
  const std::string given = Trim(PAR_S[Name]);
  if (!given.empty()) return given;
  const std::string user = USERINFO ? Trim(USERINFO->GetValue(Name)) : std::string();
  if (!user.empty()) return user;
  return APPINFO ? Trim(APPINFO->GetValue(Name)) : std::string();
}

std::string NoCollaboratorMessage(const std::string& Login) {
  return Format(
      "Aucune fiche collaborateur n'a le code de connexion \"%s\" dans ce dossier : aucun écran ne vous est ouvert.\r\n"
      "L'administrateur du dossier doit créer votre fiche (Dossier, Préférences, \"Utilisateur\", code de connexion "
      "\"%s\") et lui donner un groupe d'utilisateurs ; reconnectez-vous ensuite.",
      {Login, Login});
}

void LoadSysMvtCodes() {
  std::array<std::string, kMvtLists.size()> lists;
  TKwQuery q;
  q.QueryExec("SELECT * FROM TBLsyscodmov");
  int idColumn = -1, codeColumn = -1;
  q.TryGetColumnIndex("SCM_ID", idColumn);
  q.TryGetColumnIndex("SCM_CODE", codeColumn);
  for (int row = 0; row < q.RowCount; ++row) {
    const std::string id = q.Column(idColumn, row)->AsString();
    const std::string code = Trim(q.GetValues(codeColumn, row));
    if (!code.empty()) PAR_I.PutItem(code, q.Column(idColumn, row)->AsInt64());
    for (size_t i = 0; i < kMvtLists.size(); ++i) {
      int flag = -1;
      if (q.TryGetColumnIndex(kMvtLists[i].second, flag) && q.Column(flag, row)->AsBoolean()) lists[i] += "," + id;
    }
  }
  for (size_t i = 0; i < kMvtLists.size(); ++i)
    PAR_S.PutItem(kMvtLists[i].first, lists[i].empty() ? "(0)" : "(" + lists[i].substr(1) + ")");
}

std::string PartnerDatabase() {
  const std::string name = Trim(PAR_S["MVDATABASENAME"]);
  if (name.find('.') != std::string::npos)
    throw EConvertError("MVDATABASENAME : \"" + name + "\" n'est pas un nom de base");
  if (!name.empty()) SqlIdent(name);  // raises for anything but a plain name
  return name;
}

TSqlText PartnerTable(TSqlFragment Name) {
  const std::string db = PartnerDatabase();
  const TSqlText table(Name);
  return db.empty() ? table : SqlDialect(SessionEngine).OtherDatabaseTable(db, table);
}

void InitSessionContext(TForm* MainWindow) {
  const int64_t colId = PAR_I["USER_COLID"];
  // The partner's user table exists only with the link on.
  const TSqlText partner =
      MvLinkActive ? TSqlText(",SOCETAB.SOC_ID AS ETAB_SOC_ID ,SITETAB.SIT_ID AS ETAB_SIT_ID") : TSqlText();
  const TSqlText partnerJoins =
      MvLinkActive ? SqlFormat(" LEFT JOIN %s ON USRLOGIN=COL_LOGNAME LEFT JOIN TBLsociete AS SOCETAB ON "
                               "SOCETAB.SOC_MSOCID=SOCID LEFT JOIN TBLsite AS SITETAB ON "
                               "SITETAB.SIT_SOC_ID=SOCETAB.SOC_ID",
                               {PartnerTable("UTILISATEURS")}, SessionEngine)
                   : TSqlText();
  const TSqlText sql = SqlFormat(
      "SELECT TBLcollaborat.*, LJ0.DRG_ALLSIT AS SIT_ALLSIT, LJ1.SIT_ID AS SIT_ID, LJ1.SIT_CODE AS SIT_CODE, "
      "LJ1.SIT_DESI AS SIT_DESI, LJ1.SIT_TRL_ID AS SIT_TRLID, LJ1.SIT_ETF_IDOF AS SIT_ETFIDOF, LJ1.SIT_SMSLOGIN, "
      "LJ2.SOC_ID AS SOC_ID, LJ2.SOC_CODE AS SOC_CODE, LJ2.SOC_SETALLSIT AS SOC_SETALLSIT, LJ2.SOC_METVAL AS "
      "SOC_METVAL %s FROM TBLcollaborat LEFT JOIN TBLgrpuser AS LJ0 ON LJ0.DRG_ID=COL_DRG_ID LEFT JOIN TBLsite AS LJ1 "
      "ON LJ1.SIT_ID=COL_SIT_IDL LEFT JOIN TBLsociete AS LJ2 ON LJ2.SOC_ID=LJ1.SIT_SOC_ID%s WHERE COL_ID=%d",
      {partner, partnerJoins, colId}, SessionEngine);
  TKwQuery q;
  q.QueryExec(sql);
  // An establishment the partner does not know leaves the stored company
  // and sites alone.
  const int64_t etabSoc = CellInt(q, "ETAB_SOC_ID"), etabSit = CellInt(q, "ETAB_SIT_ID");
  if (etabSoc != 0 && etabSit != 0) {
    QueryExec("UPDATE TBLcollaborat SET COL_SOC_ID=%d,COL_SIT_ID=%d,COL_SIT_IDL=%d WHERE COL_ID=%d ",
              {etabSoc, etabSit, etabSit, colId});
    q.QueryExec(sql);
  }
  const int64_t loginSite = etabSit != 0 ? etabSit : CellInt(q, "SIT_ID");
  PAR_I.PutItem("GP_SITMS", IdBit(loginSite));
  if (q.RowCount > 0) WriteCollaborator(q);
  PAR_I.PutItem("GP_SOCID", CellInt(q, "SOC_ID"));
  PAR_B.PutItem("GP_USERALLSIT", CellBool(q, "SIT_ALLSIT"));
  PAR_B.PutItem("GP_ALLSIT", false);
  PAR_S.PutItem("GP_SOCCODE", Cell(q, "SOC_CODE"));
  PAR_B.PutItem("GP_SETALLSIT", CellBool(q, "SOC_SETALLSIT"));
  PAR_I.PutItem("GP_SITID", CellInt(q, "SIT_ID"));
  PAR_S.PutItem("GP_SITCODE", Cell(q, "SIT_CODE"));
  PAR_S.PutItem("GP_SITDESI", Cell(q, "SIT_DESI"));
  // The SMS pass code stays enciphered in the site row: the sender
  // deciphers it for each call, it never joins the parameters.
  PAR_S.PutItem("GP_SMSLOGIN", Cell(q, "SIT_SMSLOGIN"));
  PAR_I.PutItem("GP_LANGUEID", CellInt(q, "SIT_TRLID"));
  PAR_I.PutItem("GP_ETFIDOF", CellInt(q, "SIT_ETFIDOF"));
  PAR_I.PutItem("GP_MASKALL", PAR_I["GP_SITMS"]);
  PAR_B.PutItem("GP_COLIMPBLEXPVTE", CellBool(q, "COL_IMPBLEXVT"));
  PAR_I.PutItem("GP_SOCMETVAL", CellInt(q, "SOC_METVAL"));
  PAR_B.PutItem("SCHEDULER", CellBool(q, "COL_ISTASK"));

  const int64_t siteId = PAR_I["GP_SITID"];
  TKwQuery site;
  site.QueryExec(SqlFormat("SELECT * FROM TBLsite WHERE SIT_ID=%d", {siteId}, SessionEngine));
  PAR_I.PutItem("TAX_IDTVA", CellInt(site, "SIT_TAX_IDTVA"));
  PAR_I.PutItem("TAX_IDTPF", CellInt(site, "SIT_TAX_IDTPF"));
  PAR_I.PutItem("TAX_IDEXO", CellInt(site, "SIT_TAX_IDEXO"));
  PAR_I.PutItem("GP_SITIDUNI", CellInt(site, "SIT_UNI_ID"));
  PAR_I.PutItem("GP_SITIDMON", CellInt(site, "SIT_MON_ID"));
  PAR_I.PutItem("GP_SITIDCRG", CellInt(site, "SIT_CRG_ID"));
  PAR_I.PutItem("GP_SITIDMRG", 0);
  PAR_I.PutItem("GP_FICIDACH", CellInt(site, "SIT_FIC_IDA"));
  PAR_I.PutItem("GP_FICIDVTE", CellInt(site, "SIT_FIC_IDV"));
  PAR_B.PutItem("GP_TIESRLIV", CellBool(site, "SIT_TIESURLIV"));
  PAR_B.PutItem("GP_SOFSRLIV", CellBool(site, "SIT_SOFSURLIV"));
  PAR_B.PutItem("GP_SITNOMOF", CellBool(site, "SIT_NOMOF"));
  PAR_S.PutItem("GP_RPHEADER", Cell(site, "SIT_RPTHEADER"));
  PAR_I.PutItem("TVA_RTV_ID", CellInt(site, "SIT_RTV_ID"));

  PAR_I.PutItem("GP_MASKMS", PAR_B["NOGERE_SITMS"] ? 0 : IdBit(siteId));
  const int64_t maskAll = PAR_I["GP_MASKALL"];
  std::string ids;
  for (int bit = 0; bit < 64; ++bit)
    if (maskAll & Power2(bit)) ids += "," + std::to_string(bit + 1);
  PAR_S.PutItem("GP_IDSALL", ids.empty() ? "0" : ids.substr(1));
  int64_t maskSoc = 0;
  TKwQuery sites;
  sites.QueryExec(SqlFormat("SELECT SIT_ID FROM TBLsite WHERE SIT_SOC_ID=%d", {PAR_I["GP_SOCID"]}, SessionEngine));
  for (int row = 0; row < sites.RowCount; ++row) maskSoc |= IdBit(sites.Column(0, row)->AsInt64()) & maskAll;
  PAR_I.PutItem("GP_MASKSOC", maskSoc);
  PAR_I.PutItem("GP_MASKSIT", IdBit(siteId));
  PAR_I.PutItem("GP_MASKTAV", PAR_B["GP_ALLSIT"] ? maskSoc : IdBit(siteId));
  PAR_S.PutItem("REPFMV", GetParamSoc("AUT_REPEXP", "C:\\"));
  LoadCompanyMailSettings();
  if (MainWindow) MainWindow->SetCaption(Caption());
}
