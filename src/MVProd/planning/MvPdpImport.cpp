// The master production schedule's import and its period dates.
#include "MVProd/planning/MvPdpImport.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool AllDigits(std::string_view S) {
  if (S.empty()) return false;
  for (char c : S)
    if (c < '0' || c > '9') return false;
  return true;
}

int Number(std::string_view S) { return static_cast<int>(StrToInt64Def(std::string(S), 0)); }

// Trimmed of the characters of code 32 or less.
std::string Clean(std::string_view S) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= 32) --e;
  return std::string(S.substr(b, e - b));
}

std::vector<std::string> Fields(const std::string& Line, char Separator) {
  std::vector<std::string> out;
  size_t b = 0;
  for (;;) {
    const size_t e = Line.find(Separator, b);
    out.push_back(Clean(std::string_view(Line).substr(b, e == std::string::npos ? std::string::npos : e - b)));
    if (e == std::string::npos) break;
    b = e + 1;
  }
  return out;
}

std::vector<std::string> FileLines(std::ifstream& In) {
  std::ostringstream text;
  text << In.rdbuf();
  const std::string s = text.str();
  std::vector<std::string> lines;
  size_t b = 0;
  while (b < s.size()) {
    size_t e = s.find_first_of("\r\n", b);
    if (e == std::string::npos) e = s.size();
    lines.push_back(s.substr(b, e - b));
    b = e + (s.compare(e, 2, "\r\n") == 0 ? 2 : 1);
  }
  return lines;
}

int64_t ArticleId(const std::string& Code) {
  return QueryInt64("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s ORDER BY ART_ID", {Code});
}

}  // namespace

TPdpDays PdpDays(const std::string& Setting) {
  const std::string text = Trim(Setting).empty() ? std::string("S=1,M=15") : Setting;
  TPdpDays days{1, 1};
  size_t b = 0;
  while (b <= text.size()) {
    const size_t e = std::min(text.find(',', b), text.size());
    const std::string item = Trim(text.substr(b, e - b));
    const size_t eq = item.find('=');
    if (eq != std::string::npos) {
      const std::string name = UpperCase(Trim(item.substr(0, eq)));
      const int value = static_cast<int>(StrToInt64Def(Trim(item.substr(eq + 1)), 0));
      if (name == "S") days.WeekDay = value >= 1 && value <= 7 ? value : 1;
      if (name == "M") days.MonthDay = value;
    }
    b = e + 1;
  }
  return days;
}

TDateTime PdpPeriodToDate(const std::string& Period, const TPdpDays& Days) {
  if (Period.empty()) return 0;
  const std::string_view digits = std::string_view(Period).substr(1);
  TDateTime date = 0;
  switch (Period[0]) {
    case 'J':
      if (digits.size() != 8 || !AllDigits(digits) ||
          !TryEncodeDate(Number(digits.substr(0, 4)), Number(digits.substr(4, 2)), Number(digits.substr(6, 2)), date))
        return 0;
      return date;
    case 'S': {
      if (digits.size() != 4 || !AllDigits(digits)) return 0;
      const int year = 2000 + Number(digits.substr(0, 2)), week = Number(digits.substr(2, 2));
      const int day = Days.WeekDay >= 1 && Days.WeekDay <= 7 ? Days.WeekDay : 1;
      return TryEncodeDateWeek(year, week, date, day) ? date : 0;
    }
    case 'M': {
      if (digits.size() != 4 || !AllDigits(digits)) return 0;
      const int year = 2000 + Number(digits.substr(0, 2)), month = Number(digits.substr(2, 2));
      const int last = DaysInAMonth(year, month);
      if (last == 0) return 0;
      int day = Days.MonthDay < 1 ? 1 : Days.MonthDay;
      if (day >= 30 || (month == 2 && day >= 28) || day > last) day = last;
      if (!TryEncodeDate(year, month, day, date)) return 0;
      return DayOfTheWeek(date) == 6 ? date - 1 : date;
    }
    default:
      return 0;
  }
}

bool ImportPdp(int64_t CdtId, const std::string& File, char Separator, const TPdpDays& Days,
               const std::function<void(const std::string& Line)>& Log) {
  int at = 0;  // the file line being checked, from 1; 0 outside the pass
  bool correct = true;
  auto log = [&](const std::string& Text, bool Error = false) {
    if (Error) correct = false;
    Log(at > 0 ? Format("Lig %d : %s", {at, Text}) : Text);
  };
  log(Format("Separateur %s Périodes semaine jour %d, mois %d",
             {std::string(1, Separator), Days.WeekDay, Days.MonthDay}));
  log("*** Tests et vérifications ***");
  std::ifstream in(File, std::ios::binary);
  if (File.empty() || !in) {
    log(Format("Fichier introuvable %s", {File}), true);
    Log("FIN");
    return false;
  }
  const std::vector<std::string> lines = FileLines(in);
  struct TRow {
    int64_t Article;
    std::string Period;
    TDateTime Date;
    double Quantity;
  };
  std::vector<TRow> rows;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (Clean(lines[i]).empty()) continue;
    at = static_cast<int>(i) + 1;
    const std::vector<std::string> f = Fields(Clean(lines[i]), Separator);
    if (f.size() < 3) {
      log("Format de fichier incorrect, il doit contenir 3 colonnes : vérifiez le séparateur", true);
      break;
    }
    TRow row{ArticleId(f[0]), f[1], 0, StrToFloatLoose(f[2])};
    if (row.Article == 0) log("Article " + f[0] + " non trouve", true);
    const char first = f[1].empty() ? '\0' : f[1][0];
    if (first != 'S' && first != 'M' && first != 'J')
      log("La période (colonne 2) doit commencer par J,S ou M : " + f[1], true);
    else if ((row.Date = PdpPeriodToDate(f[1], Days)) == 0)
      log("La période (colonne 2) n'est pas correcte : " + f[1], true);
    rows.push_back(row);
  }
  at = 0;
  if (!correct) {
    log("*** Erreurs détectées ***");
    Log("FIN");
    return false;
  }
  log(Format("Importation lignes de PDP   %d ligne(s)", {static_cast<int>(lines.size())}));
  const std::string code = QueryValue("SELECT CDT_CODE FROM TBLtetcomde WHERE CDT_ID=%d", {CdtId});
  const int64_t movement = PAR_I["CBN_PDP"];
  TKwTransaction transaction(*FDesignSession);
  QueryExec("DELETE FROM TBLligcomde WHERE CDL_CDT_ID=%d", {CdtId});
  for (const TRow& r : rows) {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {0}, SessionEngine));
    q.Insert();
    q.Field("CDL_CDT_ID")->SetAsInt64(CdtId);
    q.Field("CDL_SCM_ID")->SetAsInt64(movement);
    q.Field("CDL_CODE")->SetAsString(code);
    q.Field("CDL_CODEORI")->SetAsString(code);
    q.Field("CDL_ART_ID")->SetAsInt64(r.Article);
    q.Field("CDL_CODERESS")->SetAsString(r.Period);
    q.Field("CDL_DATNEG")->SetAsDateTime(r.Date);
    q.Field("CDL_QTCOM")->SetAsDouble(r.Quantity);
    q.Post();
    // A refused line leaves the query inserting: nothing of the import stays.
    if (InEditModes(q.State)) throw Exception("Ligne de plan refusée");
  }
  transaction.Commit();
  log("Importation terminée");
  Log("FIN");
  return true;
}
