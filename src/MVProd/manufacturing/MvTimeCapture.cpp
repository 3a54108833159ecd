// The time-capture import (MvTimeCapture.h).
#include "MVProd/manufacturing/MvTimeCapture.h"

#include <fstream>
#include <memory>
#include <vector>

#include "MVProd/manufacturing/MvOFEntries.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();

std::function<TDateTime()> TimeCaptureClock;

namespace {

constexpr size_t kFields = 17;

// Fields of Line between Separator, each trimmed (code 32 or less).
std::vector<std::string> FieldsOf(const std::string& Line, const std::string& Separator) {
  std::vector<std::string> out;
  if (Separator.empty()) {
    out.push_back(Trim(Line));
    return out;
  }
  size_t start = 0;
  while (true) {
    const size_t at = Line.find(Separator, start);
    out.push_back(Trim(Line.substr(start, at == std::string::npos ? std::string::npos : at - start)));
    if (at == std::string::npos) break;
    start = at + Separator.size();
  }
  return out;
}

// Field Number (from 1), empty when the line is shorter.
const std::string& Field(const std::vector<std::string>& F, size_t Number) {
  static const std::string empty;
  return Number >= 1 && Number <= F.size() ? F[Number - 1] : empty;
}

struct TLookups {
  int64_t Operator(const std::string& Code) const {
    return QueryInt64("SELECT MIN(COL_ID) FROM TBLcollaborat WHERE COL_CODE=%s", {Code});
  }
  int64_t Affair(const std::string& Code) const {
    return QueryInt64("SELECT MIN(ART_ID) FROM TBLarticle WHERE ART_CODE=%s AND ART_TYPE=%d",
                      {Code, ENUtyparticle()->GetIntVal("AFF")});
  }
  int64_t Of(const std::string& Code) const {
    return QueryInt64("SELECT MIN(CDL_ID) FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d",
                      {Code, static_cast<int64_t>(PAR_I["SOF_TET"])});
  }
  int64_t Operation(const std::string& OfCode, const std::string& Number) const {
    int64_t number = 0;
    if (!TryStrToInt64(Number, number)) return 0;
    return QueryInt64("SELECT MIN(OFL_ID) FROM TBLligof WHERE OFL_CODE=%s AND OFL_OPER=%d", {OfCode, number});
  }
  int64_t Post(const std::string& Code) const {
    return QueryInt64("SELECT MIN(PST_ID) FROM TBLposte WHERE PST_CODE=%s", {Code});
  }
  // A time type for shop-floor entry, else production.
  int64_t TimeType(const std::string& Code) const {
    const int64_t found =
        Code.empty() ? 0 : QueryInt64("SELECT MIN(SCM_ID) FROM TBLsyscodmov WHERE SCM_CODE=%s AND SCM_SAISAT='X'", {Code});
    return found != 0 ? found : static_cast<int64_t>(PAR_I["ATE_FAB"]);
  }
};

void Pump() {
  if (Application) Application->ProcessMessages();
}

}  // namespace

void ImportTimeCapture(const std::string& File, const std::string& Separator, int32_t FirstLine, int32_t ReleaseCycle,
                       const TTimeCaptureLog& Log, bool Archive) {
  auto log = [&](const std::string& Line) {
    if (Log.Memo) Log.Memo(Line);
    if (!Log.LogFile.empty()) WriteTextLine(Log.LogFile, "W", Line);
  };
  log("Separateur " + Separator);
  if (!FileExists(File)) {
    log(Format("Fichier introuvable %s", {File}));
    return;
  }
  const int cycle = ReleaseCycle <= 0 ? 500 : ReleaseCycle;
  const int first = std::max<int32_t>(FirstLine, 0);
  log(Format("Importation fichier %s", {File}));
  log("");
  std::vector<std::string> lines;
  {
    std::ifstream in(File, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
    }
  }
  const int count = static_cast<int>(lines.size());
  log(Format("Importation pointage %d ligne(s)", {count - first}));
  log(" * Vérification données *");

  const TLookups find;
  bool failed = false;
  for (int i = first; i < count; ++i) {
    if (i % cycle == 0) Pump();
    if (Trim(lines[i]).empty()) continue;
    const std::vector<std::string> f = FieldsOf(lines[i], Separator);
    bool bad = false;
    log(Format(" - Vérification Ligne %d ", {i}));
    // Every field is read by the import: a shorter line is refused here.
    if (f.size() < kFields) {
      log(Format(" - %d champ(s) au lieu de %d. Ligne %d", {static_cast<int64_t>(f.size()),
                                                            static_cast<int64_t>(kFields), i}));
      bad = true;
    }
    const std::string& op = Field(f, 5);
    if (op.empty()) {
      log(Format(" - Matricule non renseigné. Ligne %d", {i}));
      bad = true;
    } else if (find.Operator(op) == 0) {
      log(Format(" - Matricule \"%s\" inconnu. Ligne %d", {op, i}));
      bad = true;
    }
    const std::string& affair = Field(f, 2);
    if (!affair.empty() && find.Affair(affair) == 0) {
      log(" Verification existance affaire");
      log(Format(" - Affaire \"%s\" inconnu Ligne %d", {affair, i}));
      bad = true;
    }
    const std::string &ofCode = Field(f, 8), &number = Field(f, 9);
    if (!ofCode.empty() && !number.empty()) {
      const int64_t of = find.Of(ofCode);
      if (of == 0) {
        log(" Verification OF");
        log(Format(" - OF \"%s\" inconnu. Ligne %d", {ofCode, i}));
        bad = true;
      } else if (find.Operation(ofCode, number) == 0) {
        log(" Verification OF-Opération");
        log(Format(" - OF \"%s\" opération %s inconnue. Ligne %d", {ofCode, number, i}));
        bad = true;
      } else if (const std::string refusal = CheckOFOpenForEntry(of); !refusal.empty()) {
        log(" Verification OF ");
        log(refusal);
        bad = true;
      }
    }
    const std::string& post = Field(f, 10);
    if (find.Post(post) == 0) {
      log(" Verification existance poste");
      log(Format(" - Poste \"%s\" inconnu Ligne %d", {post, i}));
      bad = true;
    }
    failed = failed || bad;
    log(std::string("Fin Verification ") + (failed ? "\"KO\"" : "\"OK\""));
  }
  if (failed) {
    log("Importation non effectuée , vérifier les erreurs");
    return;
  }

  // All the bookings or none.
  std::unique_ptr<TKwTransaction> transaction;
  if (FDesignSession) transaction = std::make_unique<TKwTransaction>(*FDesignSession);
  std::unique_ptr<TKwCustomQuery> booking;
  auto reopen = [&] {
    booking = std::make_unique<TKwCustomQuery>(nullptr);
    booking->OpenQuery(SqlFormat("SELECT * FROM TBLresat WHERE ZAT_ID=%d", {0}, SessionEngine));
  };
  reopen();
  for (int i = first; i < count; ++i) {
    if (i % cycle == 0) {
      Pump();
      reopen();  // the query does not gather the inserted rows
    }
    if (Trim(lines[i]).empty()) continue;
    const std::vector<std::string> f = FieldsOf(lines[i], Separator);
    TKwCustomQuery& b = *booking;
    b.Insert();
    b.Field("ZAT_SCM_ID")->SetAsInt64(find.TimeType(Field(f, 3)));
    b.Field("ZAT_SEQU")->SetAsInt64(StrToInt64Def(Field(f, 4), 0));
    b.Field("ZAT_COL_ID")->SetAsInt64(find.Operator(Field(f, 5)));
    const std::string &ofCode = Field(f, 8), &number = Field(f, 9);
    if (!ofCode.empty() && !number.empty()) {
      b.Field("ZAT_CDL_IDOF")->SetAsInt64(find.Of(ofCode));
      b.Field("ZAT_OFL_ID")->SetAsInt64(find.Operation(ofCode, number));
    }
    b.Field("ZAT_PST_ID")->SetAsInt64(find.Post(Field(f, 10)));
    b.Field("ZAT_DATHDEB")->SetAsString(Field(f, 11));
    b.Field("ZAT_DATHFIN")->SetAsString(Field(f, 12));
    b.Field("ZAT_TPPASS")->SetAsDouble(StrToFloatLoose(Field(f, 13)));
    b.Field("ZAT_TPAJUS")->SetAsDouble(StrToFloatLoose(Field(f, 14)));
    b.Field("ZAT_QPRO")->SetAsDouble(StrToFloatLoose(Field(f, 15)));
    b.Field("ZAT_QREB")->SetAsDouble(StrToFloatLoose(Field(f, 16)));
    b.Field("ZAT_MERR")->SetAsString(Field(f, 17));
    b.Field("ZAT_ETAT")->SetAsString("F");
    b.Post();
  }
  booking.reset();
  if (transaction) transaction->Commit();

  if (Archive) {
    const size_t slash = File.find_last_of('/');
    const size_t dot = File.find_last_of('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? File.substr(0, dot)
                                                                                                      : File;
    const std::string archive =
        stem + "_" + FormatDateTime("yymmddhhnnss", TimeCaptureClock ? TimeCaptureClock() : Now()) + ".OK";
    {
      std::ofstream out(archive, std::ios::binary | std::ios::trunc);
      for (const std::string& line : lines) out << line << "\r\n";
    }
    if (FileExists(archive)) DeleteFile(File);
  }
  log("Importation terminée");
}
