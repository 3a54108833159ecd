// Lot and serial numbers from the numbering formulas, and the formula
// counter drawn in one transaction of the data session.
#include "MVProd/shell/MvLotFormulas.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// ENUmettracab.
constexpr int64_t kTrackLot = 4;
constexpr int64_t kTrackSerial = 8;

// The rows of Sql run on Session's connection.
std::vector<std::vector<std::string>> SessionRows(TKwSession& Session, const TSqlText& Sql) {
  TKwClientSocket* c = Session.Client;
  if (!c) throw Exception("Compteur de formule : pas de session");
  c->PrepareMessage(CS_QUERYEXEC);
  c->WriteString(Sql.Str());
  if (c->SendMessage() != 0) throw Exception(RefusalText(c));
  return ReadQueryExecAnswer(c->Answer()).Rows;
}

TSqlText LotSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

TKwSession& ProcessSession() {
  if (!FDesignSession) throw Exception("Compteur de formule : pas de session");
  return *FDesignSession;
}

// Draws the counter of FmlID on Session: the increment takes the row's
// lock, the read then sees this transaction's own row. Reset (or, with a
// ResetValue, a stored reset value that differs from it) restarts at 1.
int64_t DrawCounter(TKwSession& Session, int32_t FmlID, bool Reset, const std::string* ResetValue) {
  TKwTransaction transaction(Session);
  SessionRows(Session, LotSql("UPDATE TBLformlot SET FML_INCR=COALESCE(FML_INCR,0)+1 WHERE FML_ID=%d", {FmlID}));
  const auto rows = SessionRows(Session, LotSql("SELECT FML_INCR, FML_DERNIER FROM TBLformlot WHERE FML_ID=%d", {FmlID}));
  if (rows.empty() || rows[0].size() < 2) {
    transaction.Commit();
    return 0;
  }
  int64_t value = StrToInt64Def(Trim(rows[0][0]), 1) - 1;
  if (ResetValue && rows[0][1] != *ResetValue) Reset = true;
  if (Reset) value = 1;
  if (Reset && ResetValue)
    SessionRows(Session, LotSql("UPDATE TBLformlot SET FML_INCR=%d, FML_DERNIER=%s WHERE FML_ID=%d",
                             {value + 1, *ResetValue, FmlID}));
  else if (Reset)
    SessionRows(Session, LotSql("UPDATE TBLformlot SET FML_INCR=%d WHERE FML_ID=%d", {value + 1, FmlID}));
  transaction.Commit();
  return value;
}

bool StartsWithText(const std::string& S, std::string_view Prefix) {
  return S.size() >= Prefix.size() && StartsText(Prefix, S);
}

bool ContainsText(const std::string& S, std::string_view Sub) { return UpperCase(S).find(Sub) != std::string::npos; }

bool HasDatePattern(const std::string& S) {
  for (const char* p : {"JJ", "MM", "AA", "HH", "MN"})
    if (S.find(p) != std::string::npos) return true;
  return false;
}

// The element's pattern turned into the date format's letters, the clock
// formatted with it.
std::string DateText(const std::string& Element) {
  std::string head, pattern = Element;
  const size_t bracket = Element.find('[');
  if (bracket != std::string::npos && bracket > 0) {
    head = Element.substr(0, bracket);
    pattern = Element.substr(bracket);
  }
  pattern = StrTran(StrTran(StrTran(pattern, "J", "D"), "A", "Y"), "MN", "NN");
  return head + FormatDateTime(pattern, Now());
}

// The family code of LOTFILS("MP") or SERFILS("MP").
std::string ComponentFamily(const std::string& Element) {
  return Element.size() > 11 ? Element.substr(9, Element.size() - 11) : std::string();
}

// One number in the making.
class TLotNumberRun {
public:
  TLotNumberRun(int32_t ArtID, int32_t CdlID, TKwCustomQuery* Lot, const std::string& ChildLots)
      : FArt(ArtID), FCdl(CdlID), FLot(Lot), FChildLots(ChildLots) {}

  std::string Make(int64_t LotType) {
    const bool serial = LotType == LOT_TYPE_NSER;
    const std::string column = serial ? "RGE_FML_IDSER" : "RGE_FML_ID";
    auto art = QueryExec(LotSql(
        "SELECT ART_ID, ART_TRACAB, LJ2.FML_EXPR AS ART_FML_EXPR, LJ1.%s AS ART_FML_ID, LJ2.FML_ELRAZ, "
        "LJ2.FML_DERNIER FROM TBLarticle LEFT JOIN TBLreggest AS LJ1 ON LJ1.RGE_ID=ART_RGE_ID LEFT JOIN TBLformlot "
        "AS LJ2 ON LJ2.FML_ID=LJ1.%s WHERE ART_ID=%d",
        {SqlIdent(column), SqlIdent(column), FArt}));
    const bool found = art->RowCount > 0;
    const int64_t tracking = found ? StrToInt64Def(Trim(art->GetValues(1, 0)), 0) : 0;
    FFormulaAsRead = found ? art->GetValues(2, 0) : "";
    std::string formula = Trim(FFormulaAsRead);
    FFmlId = found ? static_cast<int32_t>(StrToInt64Def(Trim(art->GetValues(3, 0)), 0)) : 0;
    const int64_t resetElement = found ? StrToInt64Def(Trim(art->GetValues(4, 0)), 0) : 0;
    LoadEquivalences();

    if (serial && !(tracking & kTrackSerial)) return "";
    if (LotType == LOT_TYPE_LOT && !(tracking & kTrackLot)) return "";
    if (formula.empty()) return NextJetonCode(serial ? "NSR" : "LOT", 0);

    bool rebuilt = false;
    if (!serial && FCdl > 0) {
      const std::string stored =
          QueryValue("SELECT LOT_NUM FROM TBLlot LEFT JOIN TBLligcomde ON CDL_LOT_ID=LOT_ID WHERE CDL_ID=%d", {FCdl});
      if (stored.find("X_RCT") != std::string::npos) {
        const int32_t of = QueryId("SELECT CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_ID=%d", {FCdl});
        const int64_t receptions = QueryInt64("SELECT CDL_NBRCT FROM TBLligcomde WHERE CDL_ID=%d", {of});
        formula = StrTran(stored, "X_RCT", std::to_string(receptions + 1));
        rebuilt = true;
      }
    }

    std::string result, resetValue;
    int width = 6;
    const auto elements = LoadLig(formula, "+", 0, false);
    for (int i = 0; i < elements->Count(); ++i) {
      const std::string element = elements->Get(i);
      std::optional<std::string> text = ElementText(element, width);
      if (!text) return NextJetonCode("LOT", 0);
      if (element.find('[') != std::string::npos && !FEquivalences.empty()) {
        auto it = FEquivalences.find(UpperCase(*text));
        text = it == FEquivalences.end() ? std::string() : it->second;
      }
      if (i + 1 == resetElement) resetValue = *text;
      result += *text;
    }

    if (result.find("ENC_FILS") != std::string::npos) {
      const int64_t lots = QueryInt64("SELECT COUNT(*) FROM TBLlot", {});
      return StrTran(result, "#", ZG(lots, width, '0'));
    }
    // A number rebuilt from a stored one carries none of the formula's
    // elements: its reset value would restart the counter.
    if (rebuilt) return result;
    if (result.find('#') != std::string::npos) {
      const int64_t n = NextFormulaCounterFor(ProcessSession(), FFmlId, resetValue);
      return StrTran(result, "#", ZG(n, width, '0'));
    }
    QueryExec(LotSql("UPDATE TBLformlot SET FML_DERNIER=%s WHERE FML_ID=%d", {resetValue, FFmlId}));
    return result;
  }

private:
  void LoadEquivalences() {
    FEquivalences.clear();
    if (FFmlId == 0) return;
    const std::string text = QueryValue("SELECT FML_EQUIV FROM TBLformlot WHERE FML_ID=%d", {FFmlId});
    const auto items = LoadLig(text, ";", 0, true);
    for (int i = 0; i < items->Count(); ++i) {
      const std::string item = items->Get(i);
      const size_t eq = item.find('=');
      if (item.empty() || eq == std::string::npos) continue;
      FEquivalences.emplace(UpperCase(item.substr(0, eq)), item.substr(eq + 1));
    }
  }

  // The element's text; nullopt when its record or column cannot be read.
  std::optional<std::string> ElementText(const std::string& Element, int& Width) {
    if (StartsWithText(Element, "ART_")) return ColumnText(Article(), Element);
    if (StartsWithText(Element, "CDL_")) return ColumnText(Line(), Element);
    if (StartsWithText(Element, "CLZ_")) return ColumnText(Extension(), Element);
    if (StartsWithText(Element, "LOT_")) return ColumnText(FLot, Element);
    if (!Element.empty() && Element[0] == '#') {
      Width = static_cast<int>(Element.size());
      return std::string("#");
    }
    if (Element.rfind("DATEPER(", 0) == 0) return Element;
    if (HasDatePattern(Element)) return DateText(Element);
    if (StartsWithText(Element, "LOTFILS")) return ComponentLots(Element, false);
    if (StartsWithText(Element, "SERFILS")) return ComponentLots(Element, true);
    if (SameText(Element, "NB_RCT")) return std::string("X_RCT");
    if (SameText(Element, "SS")) return ZG(static_cast<int64_t>(WeekOfTheYear(Now())), 2, '0');
    if (Element.find("ENC_FILS") != std::string::npos) return StrTran(Element, "ENC_FILS", PendingComponents());
    return Element;
  }

  static std::optional<std::string> ColumnText(TKwCustomQuery* Record, const std::string& Column) {
    if (!Record || !Record->FieldByName(Column)) return std::nullopt;
    if (Record->IsEmpty()) return std::string();
    std::string text;
    FieldDisplayText(*Record, Column, text);
    return text;
  }

  TKwCustomQuery* Open(std::unique_ptr<TKwCustomQuery>& Record, bool& Opened, const TSqlText& Text) {
    if (!Opened) {
      Opened = true;
      auto q = std::make_unique<TKwCustomQuery>(nullptr);
      if (q->OpenQuery(Text) == 0) Record = std::move(q);
    }
    return Record.get();
  }
  TKwCustomQuery* Article() {
    if (FArt == 0) return nullptr;
    return Open(FArtRecord, FArtOpened,
                LotSql("SELECT TBLarticle.*, LJ1.*, LJ1.FT1_CODE AS ART_FT1_CODE FROM TBLarticle LEFT JOIN TBLfamtarf1 "
                    "AS LJ1 ON ART_FT1_ID=LJ1.FT1_ID WHERE ART_ID=%d",
                    {FArt}));
  }
  TKwCustomQuery* Line() {
    if (FCdl == 0) return nullptr;
    return Open(FCdlRecord, FCdlOpened, LotSql("SELECT TBLligcomde.* FROM TBLligcomde WHERE CDL_ID=%d", {FCdl}));
  }
  TKwCustomQuery* Extension() {
    if (FCdl == 0) return nullptr;
    if (!FClzOpened) {
      const int32_t of = QueryId("SELECT CDL_CDL_IDOF FROM TBLligcomde WHERE CDL_ID=%d", {FCdl});
      if (of == 0) return nullptr;
      return Open(FClzRecord, FClzOpened, LotSql("SELECT * FROM TBLligcomde_p WHERE CLZ_CDL_ID=%d", {of}));
    }
    return FClzRecord.get();
  }

  // The lots (or serial numbers) of family Element's components consumed
  // for the launch line, joined by "/"; "ENC_FILS" when none yet.
  std::string ComponentLots(const std::string& Element, bool Serial) {
    if (!FChildLots.empty()) return FChildLots;
    const std::string family = ComponentFamily(Element);
    const std::string lotColumn = Serial ? "MVS_LOT_IDSER" : "MVS_LOT_ID";
    auto q = QueryExec(LotSql(
        "SELECT MIN(LOT_NUM) FROM TBLligmove LEFT JOIN TBLstkmove ON MVS_MVL_ID=MVL_ID LEFT JOIN TBLlot ON "
        "LOT_ID=%s LEFT JOIN TBLarticle ON ART_ID=MVL_ART_ID LEFT JOIN TBLfamtarf1 ON FT1_ID=ART_FT1_ID WHERE "
        "MVL_CDL_IDLCT=%d AND MVL_SCM_ID=%d AND LOT_ID IS NOT NULL AND FT1_CODE=%s GROUP BY LOT_NUM ORDER BY 1",
        {SqlIdent(lotColumn), FCdl, GetParI("SOF_CSTK"), family}));
    std::string text;
    for (int r = 0; r < q->RowCount; ++r) text += (r ? "/" : "") + q->GetValues(0, r);
    return text.empty() ? std::string("ENC_FILS") : text;
  }

  // The components that "ENC_FILS" stands for: serial numbers when the
  // formula names SERFILS, else lots, of the family its first such element
  // names.
  std::string PendingComponents() {
    const bool serial = ContainsText(FFormulaAsRead, "SERFILS");
    const auto elements = LoadLig(Trim(FFormulaAsRead), "+", 0, false);
    std::string family;
    for (const char* kind : {"SERFILS", "LOTFILS"}) {
      for (int i = 0; i < elements->Count() && family.empty(); ++i)
        if (StartsWithText(elements->Get(i), kind)) family = elements->Get(i);
      if (!family.empty()) break;
    }
    return ComponentLots(family, serial);
  }

  int32_t FArt, FCdl;
  TKwCustomQuery* FLot;
  std::string FChildLots;
  std::string FFormulaAsRead;
  int32_t FFmlId = 0;
  std::map<std::string, std::string> FEquivalences;  // by upper-cased key
  std::unique_ptr<TKwCustomQuery> FArtRecord, FCdlRecord, FClzRecord;
  bool FArtOpened = false, FCdlOpened = false, FClzOpened = false;
};

}  // namespace


std::string MakeLotNumber(int32_t ArtID, int32_t CdlID, TKwCustomQuery* Lot, int64_t LotType,
                          const std::string& ChildLots) {
  return TLotNumberRun(ArtID, CdlID, Lot, ChildLots).Make(LotType);
}

int64_t NextFormulaCounter(int32_t FmlID, bool Reset) { return NextFormulaCounter(ProcessSession(), FmlID, Reset); }

int64_t NextFormulaCounter(TKwSession& Session, int32_t FmlID, bool Reset) {
  return DrawCounter(Session, FmlID, Reset, nullptr);
}

int64_t NextFormulaCounterFor(TKwSession& Session, int32_t FmlID, const std::string& ResetValue) {
  return DrawCounter(Session, FmlID, false, &ResetValue);
}
