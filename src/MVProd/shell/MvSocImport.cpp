// The import picker's logic: the kinds by list name, the offer statement,
// the target mask and the copy of a record with its link number and rules.
#include "MVProd/shell/MvSocImport.h"

#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The stored bits of the article kinds (ENUtyparticle) and of the third
// party kinds (ENUtietype) that the picker offers.
constexpr int64_t kArtAch = 1, kArtFab = 2, kArtCol = 32;
constexpr int64_t kTieCli = 1, kTieFou = 2, kTieBqu = 64;

TSqlText KindTest(const char* Column, int64_t Bits) {
  return SqlFormat("(%s & %d) <> 0", {SqlIdent(Column), Bits}, SessionEngine);
}

TSqlText Col(const TSocImportKind& Kind, const char* Suffix) { return SqlIdent(Kind.Prefix + Suffix); }

}  // namespace

bool SocImportKind(std::string_view From, TSocImportKind& Kind) {
  if (From == "FRMartall") {
    Kind = {"TBLarticle", "ART_", "ART_CODE",
            {{"ART_SOC_ID", "Soc ID", 80}, {"ART_CODE", "Article", 120}, {"ART_DESI1", "Libellé", 280}},
            KindTest("ART_TYPE", kArtAch | kArtFab | kArtCol)};
    return true;
  }
  const int64_t kind = From == "FRMtiers_cl" ? kTieCli : From == "FRMtiers_fo" ? kTieFou : From == "FRMtiers_bq" ? kTieBqu : 0;
  if (kind == 0) return false;
  Kind = {"TBLtiers", "TIE_", "TIE_CODE", {{"TIE_CODE", "Code", 120}, {"TIE_DESI", "Libellé", 280}},
          KindTest("TIE_TYPE", kind)};
  return true;
}

TSqlText SocImportOfferSql(const TSocImportKind& Kind, int64_t CompanyMask) {
  std::string columns;
  for (const TSocImportColumn& c : Kind.Columns) columns += SqlIdent(c.Column).Str() + ", ";
  return SqlFormat(
      "SELECT %0:s%1:s, %2:s FROM %3:s WHERE ((%4:s & %5:d) = 0) AND %6:s AND NOT %1:s IN (SELECT %1:s FROM %3:s "
      "WHERE (%4:s & %5:d) <> 0 AND %1:s<>0) ORDER BY %7:s",
      {TSqlText::Trusted(columns), Col(Kind, "LIS"), Col(Kind, "ID"), SqlIdent(Kind.Table), Col(Kind, "SITMS"),
       CompanyMask, Kind.KindCondition, SqlIdent(Kind.Order)},
      SessionEngine);
}

std::string SocImportBrowseColumns(const TSocImportKind& Kind) {
  std::string out = "#7~0";
  for (const TSocImportColumn& c : Kind.Columns)
    out += Format("~%0:s~%2:d~%1:s~~~~", {c.Caption, c.Column, c.Width});
  return out;
}

int64_t SocImportTargetMask(bool SetAllSites, int64_t CompanyMask, int64_t SiteMask) {
  return SetAllSites ? CompanyMask : SiteMask;
}

int64_t ImportFromCompany(const TSocImportKind& Kind, int64_t SourceId, int64_t TargetMask) {
  TKwCustomQuery source(nullptr);
  if (source.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=%d", {SqlIdent(Kind.Table), Col(Kind, "ID"), SourceId},
                                 SessionEngine)) != 0 ||
      source.IsEmpty())
    throw Exception(Format("Import : enregistrement %d introuvable", {SourceId}));
  int64_t link = source.Field(Kind.Prefix + "LIS")->GetAsInt64();
  const bool newLink = link == 0;
  if (newLink) link = NextJeton("LIS");

  TKwCustomQuery target(nullptr);
  if (target.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=0", {SqlIdent(Kind.Table), Col(Kind, "ID")},
                                 SessionEngine)) != 0)
    Abort();
  source.CopyRecord(&target, true, false, false);
  target.Field(Kind.Prefix + "LIS")->SetAsInt64(link);
  target.Field(Kind.Prefix + "SIT_ID")->SetAsInt64(PAR_I["GP_SITID"]);
  target.Field(Kind.Prefix + "SITMS")->SetAsInt64(TargetMask);
  target.Field(Kind.Prefix + "SOC_ID")->SetAsInt64(PAR_I["GP_SOCID"]);
  // The source's link number and the rules go with the copy's post, in its
  // transaction: a failure of any of them leaves no row changed.
  if (newLink)
    target.PostStatements.push_back(SqlFormat("UPDATE %0:s SET %1:s=%2:d WHERE %3:s=%4:d",
                                              {SqlIdent(Kind.Table), Col(Kind, "LIS"), link, Col(Kind, "ID"), SourceId},
                                              SessionEngine));
  if (Kind.Prefix == "ART_") {
    const struct {
      const char *Source, *Table, *Prefix;
    } rules[] = {{"ART_RGE_ID", "TBLreggest", "RGE_"}, {"ART_RFA_ID", "TBLregfab", "RFA_"},
                 {"ART_RQU_ID", "TBLregqualite", "RQU_"}};
    for (const auto& r : rules) {
      const int64_t rule = source.Field(r.Source)->GetAsInt64();
      if (rule == 0) continue;
      const TSqlText mask = SqlIdent(std::string(r.Prefix) + "SITMS");
      target.PostStatements.push_back(SqlFormat("UPDATE %0:s SET %1:s=%1:s | %2:d WHERE %3:s=%4:d",
                                                {SqlIdent(r.Table), mask, TargetMask,
                                                 SqlIdent(std::string(r.Prefix) + "ID"), rule},
                                                SessionEngine));
    }
  }
  target.Post();
  // A refused post has been reported by the session.
  if (target.State != dsBrowse) {
    target.Cancel();
    Abort();
  }
  const int64_t copy = static_cast<int64_t>(target.LastPostID);
  return copy;
}
