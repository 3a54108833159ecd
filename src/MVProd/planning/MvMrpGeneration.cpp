// The generation of documents from the selected proposals.
#include "MVProd/planning/MvMrpGeneration.h"

#include <vector>

#include "MVProd/manufacturing/MvOFCreate.h"
#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/orders/UCODcdt.h"
#include "MVProd/planning/MvMrpNetting.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();

const char* const kCbnGenerationLockName = "{CCF521BE-5ED2-484E-8D91-621CBD4B0750}";

namespace {

TSqlText GenerationSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

// GP_SOCID as it was, whatever happens in between.
struct TGenerationCompany {
  int64_t Saved = PAR_I["GP_SOCID"];
  ~TGenerationCompany() { PAR_I.PutItem("GP_SOCID", Saved); }
};

enum class TGenerationKind { Purchase, Subcontracting, Manufacturing };

TGenerationKind GenerationKindOf(const std::string& Kind) {
  if (Kind == "ACH") return TGenerationKind::Purchase;
  if (Kind == "STA") return TGenerationKind::Subcontracting;
  return TGenerationKind::Manufacturing;
}

const char* GenerationProposalCode(TGenerationKind Kind) {
  return Kind == TGenerationKind::Purchase ? "CBN_ACH" : Kind == TGenerationKind::Subcontracting ? "CBN_STA" : "CBN_OF";
}

// A selected proposal as the query reads it.
struct TGeneratedProposal {
  int64_t Id = 0, Company = 0, Supplier = 0, Site = 0, Mask = 0, Header = 0;
  int64_t Article = 0, Nomenclature = 0, Routing = 0, Pegging = 0, OrderUnit = 0, PriceUnit = 0;
  int64_t Family = 0, Vat = 0, Tpf = 0, Type = 0, Tracking = 0;
  double Quantity = 0, OldQuantity = 0;
  int Need = 0;  // CDL_DATNEG
  int SupplyDays = 0;
};

std::vector<TGeneratedProposal> GenerationProposals(TGenerationKind Kind, int64_t Bit, int64_t Company) {
  TKwCustomQuery q(nullptr);
  q.OpenQuery(GenerationSql(
      "SELECT TBLligcomde.*, LJ1.ART_FIC_ID AS CDL_ARTFICID, LJ1.ART_TAX_IDTVA AS CDL_TAXIDTVA, LJ1.ART_TAX_IDTPF AS "
      "CDL_TAXIDTPF, LJ1.ART_TYPE AS CDL_ARTTYPE, LJ1.ART_TRACAB AS CDL_RGETRACAB, LJ2.RGE_DELAPP AS CDL_DELAPP FROM "
      "TBLligcomde LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=CDL_ART_ID LEFT JOIN TBLreggest AS LJ2 ON "
      "LJ2.RGE_ID=LJ1.ART_RGE_ID WHERE CDL_SCM_ID=%d AND (CDL_SELUSR & %d) <> 0 ORDER BY CDL_SOC_ID, CDL_TIE_ID, CDL_ID",
      {PAR_I[GenerationProposalCode(Kind)], Bit}));
  std::vector<TGeneratedProposal> out;
  for (int r = 1; r <= q.GetReccount(); ++r) {
    q.Go(r);
    TGeneratedProposal p;
    p.Id = FieldInt(q, "CDL_ID");
    // A proposal of a run by a user without an establishment belongs to
    // the session's company: its document must show one.
    p.Company = FieldInt(q, "CDL_SOC_ID");
    if (p.Company == 0) p.Company = Company;
    p.Supplier = FieldInt(q, "CDL_TIE_ID");
    p.Site = FieldInt(q, "CDL_SIT_ID");
    p.Mask = FieldInt(q, "CDL_SITMS");
    p.Header = FieldInt(q, "CDL_CDT_ID");
    p.Article = FieldInt(q, "CDL_ART_ID");
    p.Nomenclature = FieldInt(q, "CDL_NOT_ID");
    p.Routing = FieldInt(q, "CDL_GAT_ID");
    p.Pegging = FieldInt(q, "CDL_CBNIDF");
    p.OrderUnit = FieldInt(q, "CDL_UNI_IDCO");
    p.PriceUnit = FieldInt(q, "CDL_UNI_IDPX");
    p.Family = FieldInt(q, "CDL_ARTFICID");
    p.Vat = FieldInt(q, "CDL_TAXIDTVA");
    p.Tpf = FieldInt(q, "CDL_TAXIDTPF");
    p.Type = FieldInt(q, "CDL_ARTTYPE");
    p.Tracking = FieldInt(q, "CDL_RGETRACAB");
    p.SupplyDays = static_cast<int>(FieldInt(q, "CDL_DELAPP"));
    p.Quantity = StrToFloatDef(Trim(q.Field("CDL_QTCOM")->GetAsString()), 0);
    p.OldQuantity = StrToFloatDef(Trim(q.Field("CDL_QTOLD")->GetAsString()), 0);
    p.Need = static_cast<int>(q.Field("CDL_DATNEG")->GetAsDateTime());
    out.push_back(p);
  }
  return out;
}

std::string GenerationToday() { return CbnDayText(static_cast<int>(Date())); }

// A purchase or sub-contracting header for the proposal's company and
// supplier (its first address, collaborator, terms and currency).
int64_t GenerationSupplierHeader(const TGeneratedProposal& P, int64_t OrderKind, const std::string& Code, int64_t& Currency) {
  int64_t book = 0, collaborator = 0, terms = 0;
  Currency = 0;
  {
    TKwCustomQuery t(nullptr);
    t.OpenQuery(GenerationSql("SELECT TIE_ADJ_ID, TIE_COL_ID, TIE_CRG_ID, TIE_MON_ID FROM TBLtiers WHERE TIE_ID=%d", {P.Supplier}));
    if (t.GetReccount() > 0) {
      t.Go(1);
      book = FieldInt(t, "TIE_ADJ_ID");
      collaborator = FieldInt(t, "TIE_COL_ID");
      terms = FieldInt(t, "TIE_CRG_ID");
      Currency = FieldInt(t, "TIE_MON_ID");
    }
  }
  int64_t address = 0, carrier = 0, forwarder = 0;
  if (book != 0) {
    TKwCustomQuery a(nullptr);
    a.OpenQuery(GenerationSql("SELECT ADR_ID, ADR_TIE_IDTRA, ADR_TIE_IDTRI FROM TBLadresse WHERE ADR_ADJ_ID=%d ORDER BY ADR_RANG, "
                    "ADR_ID",
                    {book}));
    if (a.GetReccount() > 0) {
      a.Go(1);
      address = FieldInt(a, "ADR_ID");
      carrier = FieldInt(a, "ADR_TIE_IDTRA");
      forwarder = FieldInt(a, "ADR_TIE_IDTRI");
    }
  }
  QueryExec(GenerationSql("INSERT INTO TBLtetcomde (CDT_TYPCDE, CDT_CODE, CDT_CDT_ID, CDT_DATCRE, CDT_ADR_IDCL, CDT_ADR_IDLV, "
                "CDT_TIE_IDTRA, CDT_TIE_IDTRI, CDT_COL_ID, CDT_CRG_ID, CDT_LFAC, CDT_MON_ID, CDT_REFCDE, CDT_TIE_IDCDE, "
                "CDT_TIE_IDFAC, CDT_SOC_ID, CDT_SIT_ID, CDT_SITMS, CDT_USERSTAMP) VALUES (%0:d, %1:s, %2:d, %3:s, %4:d, "
                "%4:d, %5:d, %6:d, %7:d, %8:d, 'X', %9:d, 'CBN', %10:d, %10:d, %11:d, %12:d, %13:d, %14:s)",
                {OrderKind, Code, P.Header, GenerationToday(), address, carrier, forwarder, collaborator, terms, Currency,
                 P.Supplier, P.Company, P.Site, P.Mask, NewRecordStamp()}));
  return LastInsertID;
}

int64_t GenerationOFHeader(const TGeneratedProposal& P, const std::string& Code) {
  QueryExec(GenerationSql("INSERT INTO TBLtetcomde (CDT_CODE, CDT_DATCRE, CDT_TYPCDE, CDT_CDT_IDORI, CDT_SOC_ID, CDT_SIT_ID, "
                "CDT_SITMS, CDT_USERSTAMP) VALUES (%s, %s, %d, %d, %d, %d, %d, %s)",
                {Code, GenerationToday(), ENUtypcde()->GetIntVal("OF"), P.Header, P.Company, P.Site, P.Mask, NewRecordStamp()}));
  return LastInsertID;
}

// One proposal rewritten as a line of Header, its pegged needs as the
// document's components.
void GenerationWriteLine(TGenerationKind Kind, const TGeneratedProposal& P, int64_t Header, const std::string& Code,
                         int64_t Currency, int Rank) {
  const bool of = Kind == TGenerationKind::Manufacturing;
  const int64_t lineCode = PAR_I[Kind == TGenerationKind::Purchase ? "ACH_CDE" : Kind == TGenerationKind::Subcontracting ? "ACS_CDE" : "SOF_TET"];
  const int64_t record =
      of ? 0 : QueryInt64("SELECT TIA_ID FROM TBLtiersart WHERE TIA_TIE_ID=%d AND TIA_ART_ID=%d", {P.Supplier, P.Article});
  TSqlText set = GenerationSql("CDL_CODE=%s, CDL_SELUSR=0, CDL_CDT_ID=%d, CDL_SCM_ID=%d, CDL_ETAT=%d, CDL_ARCOK='', "
                     "CDL_FACTURABLE='X', CDL_PCFACT=100, CDL_FIC_ID=%d, CDL_TAX_IDTVA=%d, CDL_TAX_IDTPF=%d, "
                     "CDL_TYPEART=%d, CDL_TRACAB=%d, CDL_TIA_ID=%d, CDL_QTRET=0, CDL_RANG=%d, CDL_SOC_ID=%d",
                     {Code, Header, lineCode, ENUetatligcd()->GetIntVal("FER"), P.Family, P.Vat, P.Tpf, P.Type,
                      P.Tracking, record, Rank, P.Company});
  if (of) {
    const int64_t routing =
        P.Routing != 0 ? P.Routing
                       : GetArticleRouting(static_cast<int32_t>(P.Article), static_cast<int32_t>(P.Nomenclature));
    const double priced =
        RoundQtyUnit(static_cast<int>(P.OrderUnit), static_cast<int>(P.PriceUnit), P.Quantity);
    set += GenerationSql(", CDL_ETATOF=%d, CDL_MON_ID=%d, CDL_TYPAPPRO=%d, CDL_GAT_ID=%d, CDL_QTPRIX=%s",
               {ENUetatligof()->GetIntVal("D"), PAR_I["GP_SITIDMON"], ENUtypappro()->GetIntVal("OGN"), routing,
                SqlNumber(priced)});
  } else {
    set += GenerationSql(", CDL_MON_ID=%d", {Currency});
  }
  if (Kind != TGenerationKind::Purchase) set += TSqlText(", CDL_CDL_IDOF=CDL_ID");
  QueryExec(GenerationSql("UPDATE TBLligcomde SET %s WHERE CDL_ID=%d", {set, P.Id}));
  if (of) {
    TKwCustomQuery line(nullptr);
    line.OpenQuery(GenerationSql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {P.Id}));
    line.Go(1);
    SaveOFLineChanges("CREAT", line);
  } else {
    // The price quantity and total an order screen gives a new line.
    TKwCustomQuery line(nullptr);
    line.OpenQuery(GenerationSql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {P.Id}));
    line.Go(1);
    line.Edit();
    CalcLineQtPrix("CDL", line);
    CalcLineAmounts("CDL", line);
    line.Post();
  }
  if (Kind == TGenerationKind::Purchase) return;
  if (P.Pegging != 0) {
    // A proposal whose quantity at proposal time is unknown keeps its needs.
    const double old = P.OldQuantity != 0 ? P.OldQuantity : 1, now = P.OldQuantity != 0 ? P.Quantity : 1;
    const std::string start = P.Need != 0 ? CbnDayText(P.Need - P.SupplyDays) : std::string();
    QueryExec(GenerationSql("UPDATE TBLligcomde SET CDL_CDT_ID=%d, CDL_CDL_IDPAR=%d, CDL_SCM_ID=%d, CDL_CDL_IDOF=%d, "
                  "CDL_QTCOM=ROUND(CDL_QTCOM/%s*%s, COALESCE(CDL_ARRO, 0)), CDL_DATNEG=%s, CDL_CODE=%s WHERE "
                  "CDL_CBNIDP=%d",
                  {Header, P.Id, PAR_I[of ? "SOF_RES" : "ACS_RES"], P.Id, SqlNumber(old), SqlNumber(now), start, Code,
                   P.Pegging}));
  }
  CreateOFOperations("C", P.Id, 0);
}

}  // namespace

std::vector<std::string> GenerateCbnDocuments(const std::string& KindText, int64_t Bit) {
  const TGenerationKind kind = GenerationKindOf(KindText);
  const TGenerationCompany company;
  const std::vector<TGeneratedProposal> proposals = GenerationProposals(kind, Bit, company.Saved);
  const bool linked = PAR_B["TAVVESK"];
  std::vector<std::string> documents;
  for (size_t first = 0; first < proposals.size();) {
    // The document's proposals: one for an OF, else the run of one company
    // and supplier.
    size_t last = first + 1;
    if (kind != TGenerationKind::Manufacturing)
      while (last < proposals.size() && proposals[last].Company == proposals[first].Company &&
             proposals[last].Supplier == proposals[first].Supplier)
        ++last;
    const TGeneratedProposal& lead = proposals[first];
    PAR_I.PutItem("GP_SOCID", lead.Company);
    std::string counter = "OF";
    if (kind == TGenerationKind::Purchase) {
      counter = GetParamSoc("CBN_SOUCHPRA", "");
      if (Trim(counter).empty()) counter = "ACH";
    } else if (kind == TGenerationKind::Subcontracting) {
      counter = "ACS";
    }
    int64_t header = 0, currency = 0;
    std::string code;
    {
      TKwTransaction transaction(*FDesignSession);
      code = NextJetonCode(counter, 7);
      header = kind == TGenerationKind::Manufacturing
                   ? GenerationOFHeader(lead, code)
                   : GenerationSupplierHeader(lead, ENUtypcde()->GetIntVal(kind == TGenerationKind::Purchase ? "CA" : "CS"), code, currency);
      // The lines ranked in the query's order, then renumbered with the
      // header's other lines.
      for (size_t i = first; i < last; ++i)
        GenerationWriteLine(kind, proposals[i], header, code, currency, static_cast<int>(i - first + 1));
      RenumberRows("TBLligcomde", "CDL_RANG", GenerationSql("CDL_CDT_ID=%d", {header}));
      // The delivery state an order screen shows, from the header's lines.
      if (kind != TGenerationKind::Manufacturing) UpdateOrderHeaderState(std::to_string(header), PAR_I["STA_TTIE"]);
      transaction.Commit();
    }
    documents.push_back(code);
    // The partner hears of the document once it is stored.
    if (linked) {
      if (kind == TGenerationKind::Purchase) {
        if (CbnPurchaseOrderExport()) CbnPurchaseOrderExport()(header);
      } else {
        for (size_t i = first; i < last; ++i) ShellServices().MvExportOF(proposals[i].Id, "R", "C");
      }
    }
    first = last;
  }
  return documents;
}

std::string ValidateCbnSelection(const TCbnGenerationKinds& Kinds, int64_t Bit) {
  std::string holder;
  if (!LockString(kCbnGenerationLockName, holder)) MsgAbort("Génération en cours par " + holder);
  try {
    const TGenerationCompany company;
    // A purchase or sub-contracting order needs its supplier.
    for (const auto& [on, code] : {std::pair{Kinds.Purchase, "CBN_ACH"}, std::pair{Kinds.Subcontracting, "CBN_STA"}})
      if (on && QueryInt64("SELECT COUNT(*) FROM TBLligcomde LEFT JOIN TBLtiers ON TIE_ID=CDL_TIE_ID WHERE CDL_SCM_ID=%d "
                           "AND (CDL_SELUSR & %d) <> 0 AND TIE_ID IS NULL",
                           {PAR_I[code], Bit}) > 0)
        MsgAbort("Fournisseur non renseigné");
    std::string made;
    const auto generate = [&](const char* Kind, const char* Caption) {
      const std::vector<std::string> codes = GenerateCbnDocuments(Kind, Bit);
      if (codes.empty()) return;
      std::string list;
      for (const std::string& c : codes) list += (list.empty() ? "" : ", ") + c;
      made += (made.empty() ? "" : "|") + Format("%s (%d) : %s", {std::string(Caption), static_cast<int64_t>(codes.size()), list});
    };
    if (Kinds.Purchase) generate("ACH", "Commandes d'achat");
    if (Kinds.Subcontracting) generate("STA", "Commandes de sous-traitance");
    if (Kinds.Manufacturing) generate("OF", "OF");
    UnlockString(kCbnGenerationLockName, holder);
    return made;
  } catch (...) {
    UnlockString(kCbnGenerationLockName, holder);
    throw;
  }
}
