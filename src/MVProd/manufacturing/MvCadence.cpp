// Cadence counts (MvCadence.h).
#include "MVProd/manufacturing/MvCadence.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUpsttypchg();

namespace {

TSqlText CadSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

int64_t Cell(TKwQuery& Q, const char* Column, int Row) {
  return StrToInt64Def(Trim(Q.Column(Column, Row)->AsString()), 0);
}

std::string Text(TKwQuery& Q, const char* Column, int Row) { return Trim(Q.Column(Column, Row)->AsString()); }

// The folder with "/" separators and no trailing one.
std::string FolderOf(std::string Folder) {
  std::replace(Folder.begin(), Folder.end(), '\\', '/');
  while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  return Folder;
}

}  // namespace

bool ReadDayMonthYearStamp(const std::string& Text, TDateTime& Moment) {
  int d = 0, m = 0, y = 0, h = 0, n = 0, s = 0;
  char tail = 0;
  const int read = std::sscanf(Text.c_str(), "%d/%d/%d %d:%d:%d%c", &d, &m, &y, &h, &n, &s, &tail);
  if (read < 5 || read > 6) return false;
  if (m < 1 || m > 12 || d < 1 || d > DaysInAMonth(y, m) || h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59)
    return false;
  Moment = EncodeDateTime(y, m, d, h, n, s, 0);
  return true;
}

int64_t FindOperationOnPostAt(int64_t PstId, TDateTime Moment) {
  if (PstId == 0) return 0;
  const int64_t production = PAR_I["ATE_FAB"];
  const std::string hhnn = FormatDateTime("hh:nn", Moment);
  auto entries = QueryExec(CadSql("SELECT OFA_OFL_ID, OFA_TPEDIT FROM TBLsaisieof WHERE OFA_PST_ID=%d AND OFA_SCM_ID=%d "
                                  "AND OFA_DATCRE=%s",
                                  {PstId, production, FormatDateTime("yyyymmdd", Moment)}));
  for (int r = 0; r < entries->RowCount; ++r) {
    const std::string span = entries->Column("OFA_TPEDIT", r)->AsString();
    if (span.size() < 11) continue;
    if (span.substr(0, 5) <= hhnn && hhnn <= span.substr(6, 5)) return Cell(*entries, "OFA_OFL_ID", r);
  }
  auto bookings = QueryExec(CadSql("SELECT ZAT_OFL_ID, ZAT_DATHDEB, ZAT_DATHFIN FROM TBLresat WHERE ZAT_PST_ID=%d AND "
                                   "ZAT_SCM_ID=%d ORDER BY ZAT_ID",
                                   {PstId, production}));
  for (int r = 0; r < bookings->RowCount; ++r) {
    TDateTime start = 0, end = 0;
    if (!ReadDayMonthYearStamp(Text(*bookings, "ZAT_DATHDEB", r), start) || start > Moment) continue;
    const std::string ended = Text(*bookings, "ZAT_DATHFIN", r);
    if (ended.empty() || (ReadDayMonthYearStamp(ended, end) && end >= Moment)) return Cell(*bookings, "ZAT_OFL_ID", r);
  }
  return 0;
}

void AssignCadenceToOperation(int64_t PstId, int64_t OflId, TDateTime From, TDateTime To) {
  auto op = QueryExec(CadSql("SELECT OFL_CDL_IDOF, OFL_NBEMP FROM TBLligof WHERE OFL_ID=%d", {OflId}));
  if (op->RowCount == 0) return;
  const int64_t of = Cell(*op, "OFL_CDL_IDOF", 0), pieces = Cell(*op, "OFL_NBEMP", 0);
  auto counts = QueryExec(CadSql("SELECT CAD_ID, CAD_HORODAT FROM TBLcadence WHERE CAD_PST_ID=%d AND "
                                 "COALESCE(CAD_OFL_ID,0)=0",
                                 {PstId}));
  for (int r = 0; r < counts->RowCount; ++r) {
    TDateTime at = 0;
    if (!ReadDayMonthYearStamp(Text(*counts, "CAD_HORODAT", r), at) || at < From || at > To) continue;
    QueryExec(CadSql("UPDATE TBLcadence SET CAD_OFL_ID=%d, CAD_CDL_IDOF=%d, CAD_NBEMP=%d WHERE CAD_ID=%d AND "
                     "COALESCE(CAD_OFL_ID,0)=0",
                     {OflId, of, pieces, Cell(*counts, "CAD_ID", r)}));
  }
}

std::string ImportCadenceFiles() {
  const std::string folder =
      FolderOf(GetParamSoc("PST_REPCAD", "C:\\Program Files (x86)\\Mervalto\\PGI\\Prod\\Echange\\Import"));
  if (!DirectoryExists(folder)) return Format("Répertoire d'import %s non trouvé", {folder});
  const std::string archive = folder + "/Archive";
  if (!DirectoryExists(archive)) ForceDirectories(archive);
  int lines = 0;
  for (const TSearchRec& file : FindFiles(folder, "*.txt")) {
    if (file.IsDirectory || file.Name.size() <= 15) continue;
    const std::string code = file.Name.substr(0, file.Name.size() - 15);
    const int64_t post = QueryInt64("SELECT MIN(PST_ID) FROM TBLposte WHERE PST_CODE=%s", {code});
    if (post == 0) continue;  // tried again at the next import
    const std::string path = folder + "/" + file.Name;
    std::vector<std::string> rows;
    {
      std::ifstream in(path, std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!Trim(line).empty()) rows.push_back(line);
      }
    }
    std::sort(rows.begin(), rows.end());
    {
      // The file's counts all or none, before the file moves.
      std::unique_ptr<TKwTransaction> transaction;
      if (FDesignSession) transaction = std::make_unique<TKwTransaction>(*FDesignSession);
      for (const std::string& row : rows) {
        const size_t tab = row.find('\t');
        const std::string when = row.substr(0, tab);
        const std::string count = tab == std::string::npos ? std::string() : row.substr(tab + 1, row.find('\t', tab + 1) - tab - 1);
        const std::string stamp = when.size() >= 12 ? when.substr(8, 2) + "/" + when.substr(5, 2) + "/" +
                                                          when.substr(0, 4) + " " + when.substr(11)
                                                    : when;
        TDateTime moment = 0;
        if (!ReadDayMonthYearStamp(stamp, moment))
          throw EConvertError(Format("'%s' n'est pas une date et heure correcte", {stamp}));
        const int64_t op = FindOperationOnPostAt(post, moment);
        int64_t of = 0, pieces = 0;
        if (op != 0) {
          auto o = QueryExec(CadSql("SELECT OFL_CDL_IDOF, OFL_NBEMP FROM TBLligof WHERE OFL_ID=%d", {op}));
          if (o->RowCount > 0) {
            of = Cell(*o, "OFL_CDL_IDOF", 0);
            pieces = Cell(*o, "OFL_NBEMP", 0);
          }
        }
        QueryExec(CadSql("INSERT INTO TBLcadence (CAD_PST_ID, CAD_HORODAT, CAD_CDL_IDOF, CAD_OFL_ID, CAD_COMPTAGE, "
                         "CAD_NBEMP) VALUES (%d, %s, %d, %d, %d, %d)",
                         {post, stamp, of, op, StrToInt64Def(Trim(count), 0), pieces}));
        if (++lines % 20 == 10 && Application) Application->ProcessMessages();
      }
      if (transaction) transaction->Commit();
    }
    const std::string old = file.Name.substr(0, file.Name.size() - 4) + ".old";
    if (CopyFile(path, archive + "/" + old, false) && FileExists(archive + "/" + old)) DeleteFile(path);
  }
  return "";
}

void UpdateCycleTimes(const std::string& Condition, int64_t NewPost) {
  auto post = QueryExec(CadSql("SELECT PST_TYPCHG, PST_CAPACYCLE, PST_TPSCYCLEHC FROM TBLposte WHERE PST_ID=%d", {NewPost}));
  if (post->RowCount == 0) return;
  const bool cycles = Cell(*post, "PST_TYPCHG", 0) == ENUpsttypchg()->GetIntVal("CYC");
  double capacity = StrToFloatDef(Text(*post, "PST_CAPACYCLE", 0), 0);
  if (capacity == 0) capacity = 1;
  const double cycle = StrToFloatDef(Text(*post, "PST_TPSCYCLEHC", 0), 0);
  const int64_t closed = ENUetatligof()->GetIntVal("S") | ENUetatligof()->GetIntVal("T");
  TSqlText where = CadSql("(H.CDL_ETATOF & %d)=0", {closed});
  if (!Trim(Condition).empty()) where += CadSql(" AND (%s)", {TSqlText::Trusted(Condition)});
  TKwCustomQuery ops(nullptr);
  ops.OpenQuery(CadSql("SELECT TBLligof.* FROM TBLligof JOIN TBLligcomde H ON H.CDL_ID=OFL_CDL_IDOF WHERE %s ORDER BY "
                       "OFL_ID",
                       {where}));
  const int count = ops.GetReccount();
  for (int row = 1; row <= count; ++row) {
    ops.Go(row);
    const int64_t id = StrToInt64Def(Trim(ops.Field("OFL_ID")->GetAsString()), 0);
    const int64_t current = StrToInt64Def(Trim(ops.Field("OFL_PST_ID")->GetAsString()), 0);
    TKwCustomQuery lines(nullptr);
    lines.OpenQuery(CadSql("SELECT * FROM TBLligoftps WHERE OFS_OFL_ID=%d AND OFS_PST_ID=%d ORDER BY OFS_ID", {id, current}));
    const int n = lines.GetReccount();
    for (int l = 1; l <= n; ++l) {
      lines.Go(l);
      lines.Edit();
      lines.Field("OFS_PST_ID")->SetAsInt64(NewPost);
      if (cycles) {
        lines.Field("OFS_TPINI")->SetAsDouble(cycle / capacity);
        CalcOFTimeLine(ops, lines);
      }
      lines.Post();
    }
    ops.Edit();
    ops.Field("OFL_PST_ID")->SetAsInt64(NewPost);
    ops.Post();
    RecalcOFOperationTimes(id, false);
  }
}
