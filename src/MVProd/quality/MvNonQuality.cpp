// Non-quality entries, their launch check and the follow-up (MvNonQuality.h).
#include "MVProd/quality/MvNonQuality.h"

#include <cmath>
#include <map>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

namespace qnq {

TSqlText NqSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}
int64_t Cell64(TKwQuery& Q, const std::string& Column) {
  return Q.RowCount == 0 ? 0 : StrToInt64Def(Trim(Q.Column(Column, 0)->AsString()), 0);
}
void PutInt(TKwCustomQuery& Q, const std::string& Name, int64_t V) {
  Q.Field(Name)->SetAsInt64(V);
}
std::string OldText(TKwCustomQuery& Q, const std::string& Name) {
  return Trim(VarToStr(Q.Field(Name)->GetOldValue()));
}

// One condition on Column from two bounds.
void RangeCondition(std::vector<TSqlText>& Out, const char* Column, std::string Low, std::string High) {
  if (!Low.empty() && !High.empty()) {
    if (Low > High) std::swap(Low, High);
    Out.push_back(NqSql("%s BETWEEN %s AND %s", {TSqlText::Trusted(Column), Low, High}));
  } else if (!Low.empty() || !High.empty()) {
    Out.push_back(NqSql("%s=%s", {TSqlText::Trusted(Column), Low.empty() ? High : Low}));
  }
}

}  // namespace qnq

using namespace qnq;

TNonQualityOrigin NonQualityOriginOf(const std::string& Params) {
  std::map<std::string, std::string> items;
  size_t start = 0;
  while (start <= Params.size()) {
    const size_t end = std::min(Params.find(';', start), Params.size());
    const std::string item = Params.substr(start, end - start);
    const size_t eq = item.find('=');
    if (eq != std::string::npos) items[UpperCase(Trim(item.substr(0, eq)))] = Trim(item.substr(eq + 1));
    start = end + 1;
  }
  auto num = [&](const char* Key) { return StrToInt64Def(items[UpperCase(Key)], 0); };
  TNonQualityOrigin o;
  o.OfaID = num("OfaID");
  o.ZatID = num("ZatID");
  o.LilID = num("LilID");
  o.MvlID = num("MvlID");
  o.ScmID = num("ScmID");
  o.MdmID = num("MdmID");
  o.CdlIDOF = num("CdlIDOF");
  o.CdlIDLct = num("CdlIDLct");
  o.EtatOF = num("EtatOF");
  o.From = UpperCase(items["FROM"]);
  return o;
}

void PresetNonQualityEntry(TKwCustomQuery& Entry, const TNonQualityOrigin& O) {
  const TDateTime today = Date();
  if (O.OfaID != 0 || O.ZatID != 0) {
    const bool booking = O.ZatID != 0;
    const std::string p = booking ? "ZAT_" : "OFA_";
    auto src = QueryExec(booking ? NqSql("SELECT * FROM TBLresat WHERE ZAT_ID=%d", {O.ZatID})
                                 : NqSql("SELECT * FROM TBLsaisieof WHERE OFA_ID=%d", {O.OfaID}));
    PutInt(Entry, "QUA_COL_ID", Cell64(*src, p + "COL_ID"));
    Entry.Field("QUA_DATCRE")->SetAsDate(today);
    PutInt(Entry, "QUA_LOT_ID", 0);
    if (booking)
      PutInt(Entry, "QUA_ZAT_ID", O.ZatID);
    else
      PutInt(Entry, "QUA_OFA_ID", O.OfaID);
    int64_t article = Cell64(*src, p + "ART_ID");
    if (article == 0)
      article = QueryInt64("SELECT CDL_ART_ID FROM TBLligcomde WHERE CDL_ID=%d", {Cell64(*src, p + "CDL_IDOF")});
    PutInt(Entry, "QUA_ART_ID", article);
    PutInt(Entry, "QUA_OFL_ID", Cell64(*src, p + "OFL_ID"));
    PutInt(Entry, "QUA_PST_ID", Cell64(*src, p + "PST_ID"));
    PutInt(Entry, "QUA_SCM_ID", Cell64(*src, p + "SCM_ID"));
  } else if (O.LilID != 0) {
    auto lil = QueryExec(NqSql("SELECT LIL_ART_ID, LIL_CDL_ID FROM TBLliglistpre WHERE LIL_ID=%d", {O.LilID}));
    Entry.Field("QUA_DATCRE")->SetAsDate(today);
    PutInt(Entry, "QUA_LOT_ID", 0);
    PutInt(Entry, "QUA_LIL_ID", O.LilID);
    PutInt(Entry, "QUA_ART_ID", Cell64(*lil, "LIL_ART_ID"));
    PutInt(Entry, "QUA_CDL_IDCO", Cell64(*lil, "LIL_CDL_ID"));
    PutInt(Entry, "QUA_SCM_ID", O.ScmID);
    Entry.Field("QUA_COMPO")->SetAsBoolean(true);
  } else if (O.MvlID != 0) {
    auto mvl = QueryExec(
        NqSql("SELECT MVL_ID, MVL_LOT_ID, MVL_ART_ID, MVL_SCM_ID, MVL_CDL_ID FROM TBLligmove WHERE MVL_ID=%d", {O.MvlID}));
    PutInt(Entry, "QUA_MVL_ID", Cell64(*mvl, "MVL_ID"));
    Entry.Field("QUA_DATCRE")->SetAsDate(today);
    PutInt(Entry, "QUA_LOT_ID", Cell64(*mvl, "MVL_LOT_ID"));
    PutInt(Entry, "QUA_ART_ID", Cell64(*mvl, "MVL_ART_ID"));
    PutInt(Entry, "QUA_SCM_ID", Cell64(*mvl, "MVL_SCM_ID"));
    PutInt(Entry, "QUA_CDL_IDCO", Cell64(*mvl, "MVL_CDL_ID"));
  } else if (O.From == "LCT") {
    PutInt(Entry, "QUA_ART_ID", QueryInt64("SELECT CDL_ART_ID FROM TBLligcomde WHERE CDL_ID=%d", {O.CdlIDLct}));
    Entry.Field("QUA_DATCRE")->SetAsDate(today);
    PutInt(Entry, "QUA_CDL_IDCO", O.CdlIDLct);
    PutInt(Entry, "QUA_SCM_ID", O.ScmID);
  }
}

bool NonQualityPostChanges(TKwCustomQuery& Entry) {
  return StrToFloatDef(OldText(Entry, "QUA_QTCOM"), 0) != Entry.Field("QUA_QTCOM")->GetAsDouble() ||
         StrToInt64Def(OldText(Entry, "QUA_QDC_ID"), 0) !=
             StrToInt64Def(Trim(Entry.Field("QUA_QDC_ID")->GetAsString()), 0);
}

bool PrepareNonQualityPost(TKwCustomQuery& Entry, const TNonQualityOrigin& O) {
  const bool changed = NonQualityPostChanges(Entry);
  int64_t of = O.CdlIDOF;
  // An entry of a preparation line keeps the line's OF when the opener
  // gives none.
  if (of == 0 && O.LilID != 0)
    of = QueryInt64("SELECT LIL_CDL_IDOF FROM TBLliglistpre WHERE LIL_ID=%d", {O.LilID});
  PutInt(Entry, "QUA_CDL_IDOF", of);
  if (O.OfaID != 0 && O.ZatID == 0)
    Entry.Field("QUA_COMPO")
        ->SetAsBoolean(StrToInt64Def(Trim(Entry.Field("QUA_ART_ID")->GetAsString()), 0) !=
                       QueryInt64("SELECT OFA_ART_ID FROM TBLsaisieof WHERE OFA_ID=%d", {O.OfaID}));
  return changed;
}

std::string LaunchNonQualityRefusal(int64_t CdlIDLct) {
  const double scrap = QueryFloat("SELECT CDL_QTREB FROM TBLligcomde WHERE CDL_ID=%d", {CdlIDLct});
  const double total = QueryFloat("SELECT SUM(QUA_QTCOM) FROM TBLqualite WHERE QUA_CDL_IDCO=%d", {CdlIDLct});
  if (std::fabs(scrap - total) < 1e-9) return "";
  return Format("Vous devez saisir un total de non qualité (%g) égal à la quantité de rebut sur le lancement (%g)",
                {total, scrap});
}

TSqlText NonQualityCondition(const TNonQualityCriteria& C, const TNonQualityColumns& Col) {
  std::vector<TSqlText> parts;
  RangeCondition(parts, Col.Of, C.Of1, C.Of2);
  RangeCondition(parts, Col.Supplier, C.Supplier1, C.Supplier2);
  RangeCondition(parts, Col.Article, C.Article1, C.Article2);
  RangeCondition(parts, Col.Date, C.Date1 != 0 ? FormatDateTime("yyyymmdd", C.Date1) : std::string(),
                 C.Date2 != 0 ? FormatDateTime("yyyymmdd", C.Date2) : std::string());
  TSqlText out;
  for (size_t i = 0; i < parts.size(); ++i)
    out = i == 0 ? parts[i] : NqSql("%s AND %s", {out, parts[i]});
  return out;
}

void TChangedOFs::Add(int64_t OfId) {
  if (OfId == 0) return;
  for (int64_t id : FItems)
    if (id == OfId) return;
  FItems.push_back(OfId);
}

void QueueNonQualityTasks(const std::vector<int64_t>& OfIds) {
  // Through the database when this client runs no scheduler.
  const TDateTime due = (SchedulerClock ? SchedulerClock() : Now()) + 3.0 / 86400;
  for (int64_t of : OfIds) QueueTask("NQ CHANGE", Format("CdlIDOF=%d", {of}), due, "", 0, "", false);
}
