// The verification of the partner's counters and the status of costings.
#include "MVProd/exchange/MvPartnerVerif.h"

#include <cmath>
#include <fstream>
#include <functional>

#include "MVProd/exchange/MvPartnerAdmin.h"
#include "MVProd/exchange/MvPartnerCall.h"
#include "MVProd/exchange/MvPartnerCommon.h"
#include "MVProd/exchange/MvPartnerExport.h"
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "platform/data/ADODB.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr double kTolerance = 1e-6;

// The engine behind the partner's connection string: MariaDB or MySQL
// drivers, else the partner's own SQL Server.
TKwDbEngine PartnerEngine(const std::string& Connect) {
  const std::string driver = ADOProviderDriver(TMvPartnerItems(Connect, ';').Value("Provider"));
  return ContainsText(driver, "MariaDB") || ContainsText(driver, "MySQL") ? deMySql : deSqlServer;
}

// The connection steps of MV_Verif and MV_StatPce: the partner's database,
// then the project as "Admin"; Work runs with both open and Result
// "RET=OK", and the session is closed whatever Work does.
void WithPartnerAndProject(const std::string& Params, std::string& Result,
                           const std::function<void(TADOConnection&, TKwDbEngine, const TMvPartnerItems&)>& Work) {
  Result = "RET=NO";
  const TMvPartnerItems items = CallItems(Params);
  const std::string password = PartnerAdminPassword();
  if (password.empty()) {
    Logger()->Warning("Exchange", "DllAdminPassword n'est pas défini : la fonction du partenaire est refusée");
    return;
  }
  const std::string connect = ReplaceStr(items.Value("ConnectString"), "|", ";");
  TADOConnection partner;
  try {
    if (Trim(connect).empty()) return;
    partner.ConnectionString = connect;
    partner.Open();
  } catch (const std::exception& e) {
    Logger()->Information("Exchange", MaskPartnerSecret(std::string("Base du partenaire : ") + e.what()));
    return;
  }
  const std::string project = items.Value("PROJET");
  std::string message;
  DllOpenSession(project, "Admin", password, message);
  if (!message.empty()) {
    Result = message + " Projet " + project;
    return;
  }
  struct TClose {
    ~TClose() { DllCloseSession(); }
  } close;
  Result = "RET=OK";
  Work(partner, PartnerEngine(connect), items);
}

std::string Field(const TADORecordset& Rows, const char* Name) {
  const TADOField* f = Rows.FindField(Name);
  return f && !f->IsNull ? Trim(f->Value) : std::string();
}

std::string Number(double Value) {
  std::string text;
  NumberText(".", text, Value);
  return text;
}

// "YYYYMMDD" of a date-time text; 18991230 (the zero date) for none.
std::string StatusDate(const std::string& Text) {
  const std::string ymd = DateTextYmd(Text);
  return ymd.empty() ? "18991230" : ymd;
}

}  // namespace

void VerifyReservations(TADOConnection& Partner, const std::string& CodeMemo) {
  const std::string file = VerifyResultFile();
  if (FileExists(file)) DeleteFile(file);
  std::string text = "Article;Depot;ARDSTOCKFAB;Calc FAB;Ecart FAB;ARDSTOCKRSV;Calc RES;Ecart RES\r\n";
  TADORecordset rows(Partner);
  rows.Open("SELECT ART.*, DEP.* FROM ARTDEPOT AS ART LEFT JOIN DEPOTS AS DEP ON DEP.DEPID=ART.DEPID "
            "ORDER BY ART.ARTID, ART.DEPID");
  for (; !rows.Eof(); rows.MoveNext()) {
    const int64_t artId = StrToInt64Def(Field(rows, "ARTID"), 0);
    const std::string fabText = Field(rows, "ARDSTOCKFAB"), rsvText = Field(rows, "ARDSTOCKRSV");
    const double fab = static_cast<double>(StrToFloatDef(fabText, 0)),
                 rsv = static_cast<double>(StrToFloatDef(rsvText, 0));
    double calcFab = 0, calcRes = 0;
    if (SameText(Field(rows, "DEPISPRINCIPAL"), "O")) {
      calcFab = QueryFloat(
          "SELECT SUM(CDL_QTCOM-CDL_QTLIV-CDL_QTSOL) FROM TBLligcomde JOIN TBLarticle ON ART_ID=CDL_ART_ID "
          "WHERE ART_MARTID=%d AND CDL_SCM_ID=29 AND CDL_ETATOF<>16 AND CDL_QTCOM-CDL_QTLIV-CDL_QTSOL>0",
          {artId});
      calcRes = QueryFloat(
          "SELECT SUM(CDL_QTCOM-CDL_QTLIV-CDL_QTSOL-CDL_QTREB) FROM TBLligcomde JOIN TBLarticle ON "
          "ART_ID=CDL_ART_ID WHERE ART_MARTID=%d AND CDL_SCM_ID IN (27,30) AND CDL_ETATOF<>16 AND CDL_ETAT<>8 "
          "AND CDL_QTCOM-CDL_QTLIV-CDL_QTSOL-CDL_QTREB>0",
          {artId});
    }
    if (std::fabs(fab - calcFab) <= kTolerance && std::fabs(rsv - calcRes) <= kTolerance) continue;
    const std::string article =
        Trim(QueryValue("SELECT ART_CODE FROM TBLarticle WHERE ART_MARTID=%d ORDER BY ART_ID", {artId}));
    text += ExportRecord({article, Field(rows, "DEPCODE"), fabText, Number(calcFab), Number(fab - calcFab), rsvText,
                          Number(calcRes), Number(rsv - calcRes)}) +
            "\r\n";
  }
  rows.Close();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) throw EFCreateError("Impossible d'écrire " + file);
  }
  StoreParamFile(file, CodeMemo);
}

void MV_Verif(const std::string& Params, std::string& Result) {
  WithPartnerAndProject(Params, Result, [](TADOConnection& Partner, TKwDbEngine, const TMvPartnerItems& Items) {
    for (const std::string& code : PartnerCodes(Items.Value("Func")))
      if (SameText(code, "RES")) VerifyReservations(Partner, Items.Value("CodeMemo"));
  });
}

std::string CostingStatus(TADOConnection& Partner, const std::string& Code, int64_t PartnerArtId) {
  const TKwDbEngine engine = PartnerEngine(Partner.ConnectionString);
  // Depth 0: each line of the document with what derives from it (or
  // nothing); each next depth: what derives from the last derived line.
  const TSqlText sql =
      SqlDialect(engine).RecursiveWith() +
      SqlFormat(
          "CHAINE (PIECE_ORG, ID_ORG, DECH_ORG, TYPE_ORG, NIVEAU, PIECE_DST, ID_DST, TYPE_DST, DECH_DST) AS ("
          "SELECT DISTINCT P.PCVNUM, L.PLVID, L.PLVDATE, P.PINCODE, 0, PD.PCVNUM, LD.PLVID, PD.PINCODE, LD.PLVDATE "
          "FROM PIECEVENTES P JOIN PIECEVENTELIGNES L ON L.PCVID=P.PCVID "
          "LEFT JOIN PIECEVENTELIGNES LD ON LD.PLVIDORG=L.PLVID LEFT JOIN PIECEVENTES PD ON PD.PCVID=LD.PCVID "
          "WHERE P.PCVNUM=%s AND L.PLVTYPE='L' AND L.ARTID=%d "
          "UNION ALL "
          "SELECT C.PIECE_DST, C.ID_DST, C.DECH_DST, C.TYPE_DST, C.NIVEAU+1, PD.PCVNUM, LD.PLVID, PD.PINCODE, "
          "LD.PLVDATE FROM CHAINE C JOIN PIECEVENTELIGNES LD ON LD.PLVIDORG=C.ID_DST "
          "JOIN PIECEVENTES PD ON PD.PCVID=LD.PCVID) "
          "SELECT PIECE_ORG, ID_ORG, DECH_ORG, TYPE_ORG, NIVEAU, PIECE_DST, ID_DST, TYPE_DST, DECH_DST FROM CHAINE "
          "ORDER BY NIVEAU, ID_ORG, ID_DST",
          {Code, PartnerArtId}, engine);
  TADORecordset rows(Partner);
  rows.Open(sql.Str());
  auto status = [](const std::string& Num, const std::string& Id, const std::string& Date) {
    return "RET=OK|NumPce=" + Num + "|IDPce=" + Id + "|Dech=" + StatusDate(Date);
  };
  for (; !rows.Eof(); rows.MoveNext()) {
    if (Field(rows, "PIECE_ORG") == Code && Field(rows, "TYPE_ORG") == "CDECLI")
      return status(Field(rows, "PIECE_ORG"), Field(rows, "ID_ORG"), Field(rows, "DECH_ORG"));
    const std::string type = Field(rows, "TYPE_DST");
    if (type != "DEVCLI" && type != "OFFRES")
      return status(Field(rows, "PIECE_DST"), Field(rows, "ID_DST"), Field(rows, "DECH_DST"));
  }
  return "RET=OK";
}

void MV_StatPce(const std::string& Params, std::string& Result) {
  WithPartnerAndProject(Params, Result, [&Result](TADOConnection& Partner, TKwDbEngine, const TMvPartnerItems& Items) {
    Result = CostingStatus(Partner, Items.Value("sCode"), StrToInt64(Items.Value("MArtID")));
  });
}

namespace {

struct TVerifRegistrar {
  TVerifRegistrar() {
    SetPartnerFunction("MV_Verif", MV_Verif);
    SetPartnerFunction("MV_StatPce", MV_StatPce);
  }
} VerifRegistrar;

}  // namespace
