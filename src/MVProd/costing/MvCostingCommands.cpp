// The costing sheet's commands (MvCostingCommands.h).
#include "MVProd/costing/MvCostingCommands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "MVProd/costing/MvCostValues.h"
#include "MVProd/costing/MvCostingCalc.h"
#include "MVProd/costing/MvCostingLife.h"
#include "MVProd/costing/MvCostingServices.h"
#include "MVProd/costing/MvCostingTransform.h"
#include "MVProd/costing/MvOFCostPrice.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUetatcde();
TKwRtEnuItem* ENUtietype();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUtypprt();

using namespace mfg;

namespace {

int64_t CdtStateValue(const char* Code) { return ENUetatcde()->GetIntVal(Code); }
std::string CdtStateCode(int64_t Value) { return ENUetatcde()->Value(Value); }
// MsgYesNo answers false for "Oui".
bool AnsweredYes(const std::string& Question) { return !MsgYesNo(Question); }

struct TCommandHeader {
  int64_t State = 0, TieId = 0, ChgId = 0, HeadLine = 0, ArtId = 0;
  std::string Code, Group;
};
TCommandHeader ReadCommandHeader(int64_t CdtId) {
  TRows r(Sql("SELECT CDT_ETATCDE, CDT_CODE, CDT_TIE_IDCDE, CDT_CHG_ID, LJ1.CHG_CODE AS CDT_CHG_CODE FROM TBLtetcomde "
              "LEFT JOIN TBLchifgrp AS LJ1 ON LJ1.CHG_ID=CDT_CHG_ID WHERE CDT_ID=%d",
              {CdtId}));
  if (r.Count() == 0) MsgAbort("Entête de chiffrage non trouvée");
  TCommandHeader h{r.Int(0, "CDT_ETATCDE"), r.Int(0, "CDT_TIE_IDCDE"), 0, 0, 0, r.Text(0, "CDT_CODE"),
            Trim(r.Text(0, "CDT_CHG_CODE"))};
  if (!h.Group.empty()) h.ChgId = r.Int(0, "CDT_CHG_ID");
  TRows l(Sql("SELECT CDL_ID, CDL_ART_ID FROM TBLligcomde WHERE CDL_CDT_ID=%d AND CDL_SCM_ID=%d AND CDL_CDL_IDPAR=0",
              {CdtId, static_cast<int64_t>(PAR_I["CHF_TET"])}));
  if (l.Count() > 0) {
    h.HeadLine = l.Int(0, "CDL_ID");
    h.ArtId = l.Int(0, "CDL_ART_ID");
  }
  return h;
}

void WriteCostingState(int64_t CdtId, int64_t Value) {
  QueryExec(Sql("UPDATE TBLtetcomde SET CDT_ETATCDE=%d WHERE CDT_ID=%d", {Value, CdtId}));
}

// The head line priced at the costing's accepted selling price.
void PriceCommandHeadLine(int64_t HeadLine) {
  const double price = QueryFloat("SELECT PRT_PVACC FROM TBLtetpr WHERE PRT_CDL_IDOF=%d AND PRT_TYPE=%d",
                                  {HeadLine, ENUtypprt()->GetIntVal("CHF")});
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_PRIX=%g, CDL_PXNET=%g, CDL_QTPRIX=CDL_QTCOM, CDL_TOTLIG=CDL_QTPRIX*CDL_PXNET "
                "WHERE CDL_ID=%d",
                {price, price, HeadLine}));
}

// ---- the trace as XML

std::string TraceXmlEscaped(const std::string& Text) {
  std::string out;
  for (const char c : Text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': break;
      default:
        // Control characters are not allowed in XML 1.0 text.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n')
          out += ' ';
        else
          out += c;
    }
  }
  return out;
}

bool IsTraceXmlName(const std::string& Name) {
  if (Name.empty()) return false;
  for (size_t i = 0; i < Name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Name[i]);
    const bool letter = std::isalpha(c) || c == '_' || c >= 0x80;
    if (i == 0 ? !letter : !(letter || std::isdigit(c) || c == '-' || c == '.')) return false;
  }
  return true;
}

std::string TraceIndent(const std::string& Line) { return Line.substr(0, Line.find_first_not_of(' ')); }

// The trace file's lines; the file removed.
std::vector<std::string> TakeTraceLines(const std::string& File) {
  std::vector<std::string> lines;
  std::ifstream in(File, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  in.close();
  std::remove(File.c_str());
  return lines;
}

}  // namespace

std::string CostingTraceXml(const std::string& Title, const std::vector<std::string>& Lines) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";
  out += "<root xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"urn:tavrix:costing-trace\">\r\n";
  out += "<Titre>" + TraceXmlEscaped(Title) + "</Titre>\r\n";
  std::vector<std::string> open;
  for (const std::string& line : Lines) {
    const std::string t = Trim(line), indent = TraceIndent(line);
    if (t.empty()) continue;
    if (t.size() >= 7 && t.rfind("<!--", 0) == 0 && t.compare(t.size() - 3, 3, "-->") == 0) {
      std::string inner = t.substr(4, t.size() - 7);
      // "--" may not occur in a comment, nor may it end with "-".
      for (size_t p; (p = inner.find("--")) != std::string::npos;) inner.replace(p, 2, "- -");
      if (!inner.empty() && inner.back() == '-') inner += ' ';
      out += indent + "<!--" + inner + "-->\r\n";
      continue;
    }
    if (t.size() > 2 && t.front() == '<' && t.back() == '>' && t[1] != '!' && t[1] != '?') {
      const bool closing = t[1] == '/';
      const std::string inner = Trim(t.substr(closing ? 2 : 1, t.size() - (closing ? 3 : 2)));
      const size_t space = inner.find(' ');
      const std::string name = inner.substr(0, space);
      const std::string rest = space == std::string::npos ? std::string() : Trim(inner.substr(space + 1));
      if (IsTraceXmlName(name)) {
        if (!closing) {
          out += indent + "<" + name + (rest.empty() ? "" : " texte=\"" + TraceXmlEscaped(rest) + "\"") + ">\r\n";
          open.push_back(name);
          continue;
        }
        auto it = std::find(open.rbegin(), open.rend(), name);
        if (it != open.rend()) {
          // Elements opened inside and never closed end here.
          while (open.back() != name) {
            out += indent + "</" + open.back() + ">\r\n";
            open.pop_back();
          }
          out += indent + "</" + name + ">\r\n";
          open.pop_back();
          continue;
        }
      }
    }
    out += indent + TraceXmlEscaped(t) + "\r\n";
  }
  while (!open.empty()) {
    out += "</" + open.back() + ">\r\n";
    open.pop_back();
  }
  out += "</root>\r\n";
  return out;
}

bool CalculateCostingCommand(int64_t CdtId, bool WithTrace, const std::function<void()>& SaveEntries,
                             std::string& TraceFile) {
  TraceFile.clear();
  const TCommandHeader h = ReadCommandHeader(CdtId);
  std::string mode = "N";
  // A locked costing is refused before anything is stored.
  const std::string state = CdtStateCode(h.State);
  if (state == "Proposé" || state == "Transformé" || state == "A transformer" || state == "Refusé" ||
      state == "Soldée")
    MsgAbort("L'état de ce chiffrage ne permet pas son recalcul");
  if (state == "Calculé") {
    if (!AnsweredYes("Confirmez-vous le recalcul de ce chiffrage?")) return false;
    mode = "O";
  }
  if (SaveEntries) SaveEntries();
  if (h.HeadLine == 0) MsgAbort("Entête de chiffrage non trouvée");
  // The calculation's own trace lines, gathered apart and written as XML at the end.
  const std::string raw = WithTrace ? GetWindowsTemp(true) + "TraceChiffrage.raw" : std::string();
  if (!raw.empty()) std::remove(raw.c_str());
  const bool removeImported = AnsweredYes("Voulez-vous supprimer les lignes de composants importés ?");
  {
    TOFTransaction work;
    // The operations are rebuilt by the calculation whatever the answer.
    QueryExec(Sql("DELETE FROM TBLligoftps WHERE OFS_OFL_ID IN (SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d)",
                  {h.HeadLine}));
    QueryExec(Sql("DELETE FROM TBLligof WHERE OFL_CDL_IDOF=%d", {h.HeadLine}));
    if (removeImported)
      QueryExec(Sql("DELETE FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID IN (%d,%d) AND "
                    "COALESCE(CDL_CMPMANU,'')<>%s AND CDL_CDT_IDCHF=0",
                    {h.HeadLine, static_cast<int64_t>(PAR_I["CHF_RES"]), static_cast<int64_t>(PAR_I["CHF_SUM"]), "X"}));
    CalcCosting("CDT", CdtId, raw, mode);
    CalcCostingCostPrice("CDT", CdtId);
    WriteCostingState(CdtId, GetSubCostingsState(CdtId));
    PriceCommandHeadLine(h.HeadLine);
    RunAfterCalcFormula("CDT", CdtId, raw);
    work.Commit();
  }
  if (!raw.empty()) {
    TraceFile = GetWindowsTemp(true) + "TraceChiffrage.xml";
    const std::string title =
        "Trace Calcul Chiffrage " + h.Code + " du " + FormatDateTime("dd/mm/yyyy hh:nn:ss", Now());
    std::ofstream out(TraceFile, std::ios::binary | std::ios::trunc);
    out << CostingTraceXml(title, TakeTraceLines(raw));
  }
  return true;
}

// ---- propose

std::string PlainProposalKind() {
  const std::string mode = GetParamSoc("CHF_TYPPCE", "D");
  if (!mode.empty() && (mode[0] == 'F' || mode[0] == 'N')) MsgAbort("Pas de proposition sur ce type de chiffrage");
  return mode;
}

std::string ProposalMenuKind(int Item) {
  switch (Item) {
    case 1: return "C";
    case 2: return "D";
    case 3: return "O";
    default: return "";
  }
}

bool CheckGroupReady(int64_t ChgId, std::string& Message) {
  Message.clear();
  bool ready = true;
  TRows r(Sql("SELECT CDT_ETATCDE, CDT_CODE, CDL_ART_ID, CDL_SCM_ID FROM TBLtetcomde LEFT JOIN TBLligcomde ON "
              "CDL_CDT_ID=CDT_ID AND CDL_SCM_ID=%d AND CDL_CDL_IDPAR=0 WHERE CDT_CHG_ID=%d AND (CDT_ETATCDE<>%d OR "
              "(COALESCE(CDL_ART_ID,0)=0 AND CDL_SCM_ID IS NOT NULL)) ORDER BY CDT_CODE",
              {static_cast<int64_t>(PAR_I["CHF_TET"]), ChgId, CdtStateValue("Calculé")}));
  for (int i = 0; i < r.Count(); ++i) {
    const std::string state = CdtStateCode(r.Int(i, "CDT_ETATCDE")), code = r.Text(i, "CDT_CODE");
    const char* reason = state == "A chiffrer"   ? " Le chiffrage %s n'a pas été calculé"
                         : state == "Proposé"    ? " Le chiffrage %s a déjà été proposé"
                         : state == "Transformé" ? " Le chiffrage %s a déjà été transformé"
                         : state == "Soldée"     ? " Le chiffrage %s est soldé"
                         : !Trim(r.Text(i, "CDL_SCM_ID")).empty() && r.Int(i, "CDL_ART_ID") == 0
                             ? " Le chiffrage %s n'a pas d'article "
                             : nullptr;
    if (!reason) continue;
    Message += "\r" + Format(reason, {code});
    ready = false;
  }
  return ready;
}

namespace {

void CheckProposable(const TCommandHeader& H, const std::string& Kind) {
  const std::string state = CdtStateCode(H.State);
  if (state == "A chiffrer") MsgAbort("Ce chiffrage n'a pas été calculé");
  if (state == "Proposé") MsgAbort("Ce chiffrage a déjà été proposé");
  if (state == "Transformé") MsgAbort("Ce chiffrage a déjà été Transformé");
  if (H.ArtId == 0) MsgAbort("Ce chiffrage ne contient pas d'article");
  if (Kind != "O" && QueryInt64("SELECT TIE_TYPE FROM TBLtiers WHERE TIE_ID=%d", {H.TieId}) !=
                         ENUtietype()->GetIntVal("CLI"))
    MsgAbort("Le tiers sélectionné n'est pas un client");
}

// The partner document of CdtIds; false when the partner did not answer
// "RET=OK". The exchange shows its failure while the link is off; on, the
// partner's message is shown here.
bool ExportProposal(const std::string& CdtIds, const std::string& Kind) {
  const bool installed = static_cast<bool>(CostingServices().MvExportCostings);
  const std::string answer = installed ? CostingServices().MvExportCostings(CdtIds, Kind) : PartnerLinkOffAnswer();
  if (answer == "RET=OK" || answer.rfind("RET=OK~", 0) == 0) return true;
  if (!installed || MvLinkActive) {
    const size_t msg = answer.find("MSG=");
    MsgError("Proposition non transmise : " + (msg == std::string::npos ? answer : answer.substr(msg + 4)));
  }
  return false;
}

std::string QuotedGroup(const std::string& Group) { return "\"" + Group + "\""; }

}  // namespace

bool ProposeCostingCommand(int64_t CdtId, const std::string& Kind) {
  const TCommandHeader h = ReadCommandHeader(CdtId);
  CheckProposable(h, Kind);
  if (h.ChgId == 0) {
    TOFTransaction work;
    CalcCosting("CDT", CdtId, "", "VAR");
    if (!ExportProposal(std::to_string(CdtId), Kind)) return false;
    WriteCostingState(CdtId, CdtStateValue("Proposé"));
    CloseOtherVariants(std::to_string(CdtId));
    work.Commit();
    return true;
  }
  std::string reasons;
  if (!CheckGroupReady(h.ChgId, reasons)) MsgAbort("Dans le regroupement " + QuotedGroup(h.Group) + " : " + reasons);
  if (!AnsweredYes("Attention vous allez lancer le traitement pour tous les chiffrages avec le code regroupement " +
           QuotedGroup(h.Group) + ", confirmez-vous ?"))
    return false;
  std::string ids;
  SelectGroupCostings(h.ChgId, ids);
  if (ids.empty()) return false;
  TRows chosen(Sql("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_ID IN (%s)", {MovementCodeIds(ids)}));
  TOFTransaction work;
  // The variables marked for the proposal, on every chosen costing.
  for (int i = 0; i < chosen.Count(); ++i) CalcCosting("CDT", chosen.Int(i, "CDT_ID"), "", "VAR");
  if (!ExportProposal(ids, Kind)) return false;
  for (int i = 0; i < chosen.Count(); ++i) WriteCostingState(chosen.Int(i, "CDT_ID"), CdtStateValue("Proposé"));
  CloseOtherVariants(ids);
  work.Commit();
  return true;
}

// ---- transform

std::vector<int64_t> TransformableStates(const std::string& CostingMode) {
  const bool noOffer = !CostingMode.empty() && (CostingMode[0] == 'F' || CostingMode[0] == 'N');
  if (noOffer) return {CdtStateValue("A chiffrer"), CdtStateValue("Calculé"), CdtStateValue("Partiel"), CdtStateValue("Proposé"),
                       CdtStateValue("A transformer"), CdtStateValue("Refusé"), CdtStateValue("Soldée")};
  if (CostingMode == "ALL") return {CdtStateValue("A chiffrer"), CdtStateValue("Calculé"), CdtStateValue("Partiel"), CdtStateValue("A transformer")};
  return {CdtStateValue("A transformer")};
}

bool TransformCostingCommand(int64_t CdtId, int MenuItem) {
  const TCommandHeader h = ReadCommandHeader(CdtId);
  const std::string question = h.ChgId != 0
                                   ? "Confirmez-vous la transformation des chiffrages appartenant au regroupement " +
                                         h.Group
                                   : "Confirmez-vous la transformation de ce chiffrage";
  if (!AnsweredYes(question)) return false;
  if (h.ArtId == 0) MsgAbort("Vous devez renseigner un article support (onglet chiffrage)");
  const std::string mode = GetParamSoc("CHF_TYPPCE", "D");
  auto transform = [&](int64_t Id) {
    const int item = MenuItem != 0 ? MenuItem : (mode == "N" ? 1 : 2);
    if (item == 1)
      TransformCostingToNomenclature(Id, 1);
    else if (item == 2)
      TransformCostingToOF(Id);
  };
  if (MenuItem != 0 && MenuItem != 1 && MenuItem != 2) return false;
  if (h.ChgId == 0) {
    TOFTransaction work;
    transform(CdtId);
    CloseOtherVariants(std::to_string(CdtId));
    work.Commit();
    return true;
  }
  std::string reasons;
  // A group not ready is refused with its reasons, as a proposal is.
  if (!CheckGroupReady(h.ChgId, reasons)) MsgAbort("Dans le regroupement " + QuotedGroup(h.Group) + " : " + reasons);
  std::string ids;
  SelectGroupCostings(h.ChgId, ids, TransformableStates(mode));
  if (ids.empty()) return false;
  TRows chosen(Sql("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_ID IN (%s) ORDER BY CDT_CODE", {MovementCodeIds(ids)}));
  TOFTransaction work;
  for (int i = 0; i < chosen.Count(); ++i) transform(chosen.Int(i, "CDT_ID"));
  CloseOtherVariants(ids);
  work.Commit();
  return true;
}

// ---- variant, import, detail

int64_t DeriveCostingVariantCommand(int64_t CdtId) {
  const TCommandHeader h = ReadCommandHeader(CdtId);
  if (h.Code.find('-') != std::string::npos) MsgAbort("Déclinaison à partir d'un chiffrage décliné impossible");
  return CreateCostingVariant(CdtId);
}

void ImportIntoCostingCommand(int64_t CdtId, int64_t ImportArtId, double Q0) {
  if (ImportArtId == 0) MsgAbort("Vous devez renseigner un article import");
  const TCommandHeader h = ReadCommandHeader(CdtId);
  if (h.HeadLine == 0) MsgAbort("Entête de chiffrage non trouvée");
  TRows art(Sql("SELECT ART_TRACAB, LJ1.RGE_CONSO AS ART_CONSO, LJ1.RGE_DESTOCK AS ART_DESTOCK, ART_DESI1 FROM "
                "TBLarticle LEFT JOIN TBLreggest AS LJ1 ON LJ1.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
                {ImportArtId}));
  if (art.Count() == 0) MsgAbort("Vous devez renseigner un article import");
  TOFTransaction work;
  double q1 = 0;
  {
    TKwCustomQuery line(nullptr);
    line.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {h.HeadLine}));
    line.Edit();
    PutInt(line, "CDL_TYPAPPRO", ENUtypappro()->GetIntVal("OGN"));
    // The decomposition is dated today: it reads the stored line.
    line.Field("CDL_DATNEG")->SetAsDateTime(Date());
    PutInt(line, "CDL_CONSO", art.Int(0, "ART_CONSO"));
    PutInt(line, "CDL_DESTOCK", art.Int(0, "ART_DESTOCK"));
    PutInt(line, "CDL_TRACAB", art.Int(0, "ART_TRACAB"));
    PutInt(line, "CDL_ART_IDCH", ImportArtId);
    line.Post();
    q1 = NumOf(line, "CDL_QTCOM");
  }
  DecomposeOF("CHIFFRAGE", static_cast<int32_t>(h.HeadLine), false, false, 0, q1, 0, 0);
  CalcCosting("CDT", CdtId, "", "IMP");
  CalcCostingCostPrice("CDT", CdtId);
  // The costing keeps its own quantity.
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_QTCOM=%g WHERE CDL_ID=%d", {Q0, h.HeadLine}));
  WriteCostingState(CdtId, GetSubCostingsState(CdtId));
  PriceCommandHeadLine(h.HeadLine);
  // The sum line closing the imported lines, ranked after every line.
  const int rank = QueryInt("SELECT MAX(CDL_RANG) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d", {h.HeadLine}) + 1;
  int64_t sum = 0;
  {
    TKwCustomQuery s(nullptr);
    s.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=0", {}));
    s.Insert();
    PutInt(s, "CDL_RANG", rank);
    PutInt(s, "CDL_CDL_IDPAR", h.HeadLine);
    PutInt(s, "CDL_CDT_ID", CdtId);
    PutText(s, "CDL_CODE", h.Code);
    PutInt(s, "CDL_SCM_ID", PAR_I["CHF_SUM"]);
    PutInt(s, "CDL_ART_ID", ImportArtId);
    PutText(s, "CDL_DESI", art.Text(0, "ART_DESI1"));
    PutInt(s, "CDL_CDL_IDOF", h.HeadLine);
    s.Field("CDL_IMPRIM")->SetAsBoolean(true);
    s.Field("CDL_FACTURABLE")->SetAsBoolean(false);
    PutNum(s, "CDL_QTCOM", q1);
    PutNum(s, "CDL_COEFCH", 1);
    s.Post();
    sum = s.LastPostID != 0 ? static_cast<int64_t>(s.LastPostID) : IntOf(s, "CDL_ID");
  }
  AttachLinesToSum(h.HeadLine, rank - 1);
  UpdateSumLineTotal(sum);
  work.Commit();
}

std::string CostPriceDetailParams(int64_t CdtId, int64_t PrtId) {
  const std::string state = CdtStateCode(ReadCommandHeader(CdtId).State);
  const bool view = state == "Proposé" || state == "Transformé" || state == "A transformer" || state == "Refusé";
  return Format("Modal=True;Mode=%s;Filter=PRT_ID=%d;PrtType=%d",
                {std::string(view ? "VISU" : "CHF"), PrtId, ENUtypprt()->GetIntVal("CHF")});
}

int64_t CostingNomenclature(int64_t CdtId) {
  // CDT_CODEDST holds "NOT=<id>" after a transformation into a nomenclature.
  const std::string dst = Trim(QueryValue("SELECT CDT_CODEDST FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId}));
  if (dst.rfind("NOT", 0) != 0 || dst.size() < 5) return 0;
  return StrToInt64Def(Trim(dst.substr(4)), 0);
}
