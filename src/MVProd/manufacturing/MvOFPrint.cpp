// The OF print, cost prices and configurable-field copy (MvOFPrint.h).
#include "MVProd/manufacturing/MvOFPrint.h"

#include <cmath>
#include <memory>
#include <vector>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtReports.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUtypprt();
TKwRtEnuItem* ENUoptable();

using mfg::IntOf;
using mfg::Sql;
using mfg::TRows;

namespace {

std::vector<std::string> CommaList(const std::string& Text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t i = 0; i <= Text.size(); ++i)
    if (i == Text.size() || Text[i] == ',') {
      out.push_back(Trim(Text.substr(start, i - start)));
      start = i + 1;
    }
  return out;
}

}  // namespace

std::function<std::string(const std::string&, const std::string&)>& OFReportRunner() {
  static std::function<std::string(const std::string&, const std::string&)> runner =
      [](const std::string& Report, const std::string& Params) { return OpenReport(Report, Params); };
  return runner;
}

TOFCostHooks& OFCostHooks() {
  static TOFCostHooks hooks;
  return hooks;
}

std::string CenterSecondLine(const std::string& First, const std::string& Second,
                             const std::function<int(const std::string&)>& Width) {
  std::function<int(const std::string&)> width = Width;
  std::shared_ptr<TBitmap> surface;
  if (!width) {
    surface = std::make_shared<TBitmap>();
    width = [surface](const std::string& Text) { return surface->Canvas().TextWidth(Text); };
  }
  int pad = static_cast<int>(std::trunc((width(First) - width(Second)) / 2.0));
  const int space = std::max(1, width(" "));
  std::string lead;
  while (pad > 0) {
    lead += ' ';
    pad -= space;
  }
  return First + "\r\n" + lead + Second;
}

void FillOFPrintTable(int64_t OfId) {
  const std::string user = PAR_S["USER_ID"];
  mfg::TOFTransaction transaction;
  QueryExec(Sql("DELETE FROM TBLzimpof WHERE ZOF_USER=%s", {user}));
  TRows lines(Sql("SELECT CDL_ID, CDL_ART_ID, CDL_SCM_ID FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID IN "
                  "(%d,%d,%d) ORDER BY CDL_ID",
                  {OfId, PAR_I["SOF_TET"], PAR_I["SOF_RES"], PAR_I["SOF_OUT"]}));
  for (int i = 0; i < lines.Count(); ++i) {
    const int64_t supplier = QueryInt("SELECT TIA_ID FROM TBLtiersart WHERE TIA_ART_ID=%d AND TIA_RANG=1 LIMIT 1",
                                      {lines.Int(i, "CDL_ART_ID")});
    QueryExec(Sql("INSERT INTO TBLzimpof (ZOF_USER, ZOF_CDL_IDOF, ZOF_CDL_ID, ZOF_TIA_ID, ZOF_OFL_ID, ZOF_TRI) VALUES "
                  "(%s, %d, %d, %d, 0, %s)",
                  {user, OfId, lines.Int(i, "CDL_ID"), supplier,
                   std::string(lines.Int(i, "CDL_SCM_ID") == PAR_I["SOF_TET"] ? "10-OF" : "20-RES")}));
  }
  TRows ops(Sql("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER", {OfId}));
  for (int i = 0; i < ops.Count(); ++i)
    QueryExec(Sql("INSERT INTO TBLzimpof (ZOF_USER, ZOF_CDL_IDOF, ZOF_CDL_ID, ZOF_TIA_ID, ZOF_OFL_ID, ZOF_TRI) VALUES "
                  "(%s, %d, 0, 0, %d, %s)",
                  {user, OfId, ops.Int(i, "OFL_ID"), std::string("30-TPS")}));
  transaction.Commit();
}

void PrintOF(int64_t LineId) {
  std::string report = QueryValue(
      "SELECT RFA_DOCFAB FROM TBLligcomde LEFT JOIN TBLarticle ON ART_ID=CDL_ART_ID LEFT JOIN TBLregfab ON "
      "RFA_ID=ART_RFA_ID WHERE CDL_ID=%d",
      {LineId});
  if (Trim(report).empty()) report = "RPFof01";
  TKwCustomQuery line(nullptr);
  line.OpenQuery(Sql("SELECT CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_COL_IDIMP, CDL_DATIMP, CDL_HEUREIMP, CDL_SOC_ID, "
                     "CDL_SIT_ID, CDL_SITMS, CDL_USERSTAMP FROM TBLligcomde WHERE CDL_ID=%d",
                     {LineId}));
  const bool found = !line.IsEmpty();
  if (found && IntOf(line, "CDL_COL_IDIMP") != 0) {
    const std::string who =
        QueryValue("SELECT COL_CODE FROM TBLcollaborat WHERE COL_ID=%d", {IntOf(line, "CDL_COL_IDIMP")});
    const std::string question =
        CenterSecondLine(Td("Ce document a déjà été imprimé par ") + who + Td(" imprimé le ") +
                             FormatDateTime("dd/mm/yyyy", line.Field("CDL_DATIMP")->GetAsDate()) + Td(" à ") +
                             line.Field("CDL_HEUREIMP")->GetAsString(),
                         Td("Confirmez vous la réimpression ?"));
    if (MsgYesNo(question)) return;
  }
  std::string answer;
  if (PAR_B["ZIMPOF"]) {
    FillOFPrintTable(LineId);
    answer = OFReportRunner()(report, "<vZOF_USER>=\"" + PAR_S["USER_ID"] + "\"");
  } else {
    const std::string code = found ? line.Field("CDL_CODE")->GetAsString() : std::string();
    answer = OFReportRunner()(
        report, Format("<vMinOf>=%s;<vMaxOf>=%s;<vScmOri>=%s;<vCDLID>=%d",
                       {code, code, found ? line.Field("CDL_SCM_ID")->GetAsString() : std::string(), LineId}));
  }
  if (answer != ";IMP;" || !found) return;
  line.Edit();
  line.Field("CDL_COL_IDIMP")->SetAsInt64(PAR_I["USER_COLID"]);
  line.Field("CDL_DATIMP")->SetAsDate(Date());
  line.Field("CDL_HEUREIMP")->SetAsString(FormatDateTime("hh:nn", Now()));
  line.Post();
}

void CalcOFCostPrices(int64_t OfId) {
  TRows of(Sql("SELECT CDL_ART_ID, CDL_GAT_ID, CDL_NOT_ID, CDL_QTLIV, CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=%d",
               {OfId}));
  if (of.Count() == 0) return;
  for (const char* kind : {"ENG", "REL"}) {
    const int64_t type = ENUtypprt()->GetIntVal(kind);
    TKwCustomQuery prt(nullptr);
    prt.OpenQuery(Sql("SELECT * FROM TBLtetpr WHERE PRT_CDL_IDOF=%d AND PRT_TYPE=%d", {OfId, type}));
    if (prt.IsEmpty()) {
      prt.Insert();
      prt.Field("PRT_JETON")->SetAsInt64(NextJeton("PRT"));
      prt.Field("PRT_TYPE")->SetAsInt64(type);
    } else {
      prt.Edit();
    }
    prt.Field("PRT_METVAL")->SetAsInt64(PAR_I["GP_SOCMETVAL"]);
    prt.Field("PRT_CDL_IDOF")->SetAsInt64(OfId);
    prt.Field("PRT_ART_ID")->SetAsInt64(of.Int(0, "CDL_ART_ID"));
    prt.Field("PRT_GAT_ID")->SetAsInt64(of.Int(0, "CDL_GAT_ID"));
    prt.Field("PRT_NOT_IDIND")->SetAsInt64(of.Int(0, "CDL_NOT_ID"));
    prt.Field("PRT_QTECO")->SetAsDouble(of.Num(0, std::string(kind) == "ENG" ? "CDL_QTCOM" : "CDL_QTLIV"));
    const bool inserting = prt.Inserting();
    prt.Post();
    const int64_t id = inserting ? static_cast<int64_t>(prt.LastPostID) : IntOf(prt, "PRT_ID");
    if (OFCostHooks().CalcOFCostPrice) OFCostHooks().CalcOFCostPrice(id);
  }
  std::unique_ptr<TForm> screen(OpenForm(
      "FRMprixrev",
      Format("Modal=True;Visible=False;Mode=OF;Filter=PRT_CDL_IDOF=%d;OfjID=%d;PrtType=%d",
             {OfId, OfId, ENUtypprt()->GetIntVal("REL")})));
  if (screen && !screen->Visible()) screen->ShowModal();
}

void CopyOFCustomFields(int64_t Source, const std::string& Targets, const std::string& Fields) {
  std::vector<std::string> names;
  for (const std::string& f : CommaList(Fields))
    if (!Trim(f).empty()) names.push_back(Trim(f));
  TRows rows(Sql("SELECT CPP_CHAMP FROM TBLchamppar WHERE CPP_OPTABLE=%d AND CPP_REPORT=%s",
                 {ENUoptable()->GetIntVal("OF"), std::string("X")}));
  // Only the twelve columns of the configurable record are copied.
  std::vector<std::string> fields;
  for (int i = 0; i < rows.Count(); ++i) {
    const std::string column = UpperCase(Trim(rows.Text(i, "CPP_CHAMP")));
    bool named = names.empty();
    for (const std::string& n : names) named = named || SameText(n, column);
    bool known = false;
    for (const char* kind : {"CAR", "DAT", "NUM"})
      for (int k = 1; k <= 4; ++k) known = known || column == Format("CLZ_%s0%d", {kind, k});
    if (named && known) fields.push_back(column);
  }
  std::vector<int64_t> targets;
  for (const std::string& t : CommaList(Targets))
    if (const int64_t id = StrToInt64Def(Trim(t), 0); id != 0) targets.push_back(id);
  if (fields.empty() || targets.empty()) return;
  TKwCustomQuery source(nullptr);
  source.OpenQuery(Sql("SELECT * FROM TBLligcomde_p WHERE CLZ_CDL_ID=%d", {Source}));
  mfg::TOFTransaction transaction;
  for (int64_t target : targets) {
    TKwCustomQuery rec(nullptr);
    rec.OpenQuery(Sql("SELECT * FROM TBLligcomde_p WHERE CLZ_CDL_ID=%d", {target}));
    if (!rec.IsEmpty()) {
      rec.Edit();
      for (const std::string& f : fields)
        rec.Field(f)->SetAsString(source.IsEmpty() ? std::string() : source.Field(f)->GetAsString());
      rec.Post();
    }
    if (names.empty()) QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDL_IDOFORI=%d WHERE CDL_ID=%d", {Source, target}));
  }
  if (names.empty()) QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDL_IDOFORI=%d WHERE CDL_ID=%d", {Source, Source}));
  transaction.Commit();
}
