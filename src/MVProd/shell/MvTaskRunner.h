// The deferred-task dispatcher of the task-runner client: RunTask, the
// procedure that the user-task scheduler calls for each due row of
// TBLtask, reads the row's code and runs its handler, then refreshes the
// task list when it is open. The handlers share one protocol on the task
// row (TMvTaskRow): the row is suspended and posted before any work, its
// parameter items are read, refusals are collected and written with
// SetTaskError.
//
// Only the 25 codes of TaskCodes() run, with the runner's rights whoever
// wrote the row; the creator stamp of each row run is logged with its
// code. A code of another area's handler is taken from the registry; an
// area registers its handlers from a static registrar of one of its units:
//
//   namespace {
//   struct TOrderTasksRegistrar {
//     TOrderTasksRegistrar() {
//       RegisterTaskHandler("CALCUL PIED", [](const TMvTaskCall& Call) {
//         const TMvOrderFooterArgs a = OrderFooterArgs(Call.Items);
//         CalcOrderFooterTask(a.CdtID, a.SitID, a.TypeCde);
//       });
//     }
//   } OrderTasksRegistrar;
//   }  // namespace
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateUtils.h"

class TKwCustomQuery;

// "Name=Value" items of a parameter text split at a separator (items
// trimmed). Get answers everything after the first "=" of the first item
// whose name matches without regard to case, empty when none.
class TMvTaskItems {
public:
  TMvTaskItems(std::string_view Text, std::string_view Separator);
  std::string Get(std::string_view Name) const;
  // 64-bit conversion, the low 32 bits kept; 0 for an empty or invalid text.
  int32_t Int(std::string_view Name) const;
  int64_t Int64(std::string_view Name) const;
  // Point as the decimal separator; 0 for an empty text.
  double Float(std::string_view Name) const;
  // True only for "X".
  bool Flag(std::string_view Name) const { return Get(Name) == "X"; }
  // The system's date-time text; 0 when empty, EConvertError when invalid.
  TDateTime DateTime(std::string_view Name) const;
  int Count() const { return static_cast<int>(FItems.size()); }

private:
  std::vector<std::string> FItems;
};

// What a handler receives: the code, the whole parameter text
// ("TSK_ID=<id>;" and TSK_PARAM), its ";" items and the row's id.
struct TMvTaskCall {
  std::string Action;
  std::string Params;
  TMvTaskItems Items;
  // The TSK_ID item, strictly converted (EConvertError when it is no
  // whole number); 0 when the text has none.
  int32_t TaskId = 0;
};

using TMvTaskHandler = std::function<void(const TMvTaskCall& Call)>;

// The 25 codes, in the order RunTask compares them.
const std::vector<std::string>& TaskCodes();
// Installs the handler of a code (one of TaskCodes()) and returns the one
// it replaces; an empty handler removes it. Another code raises
// EConvertError.
TMvTaskHandler RegisterTaskHandler(const std::string& Code, TMvTaskHandler Handler);
// The installed handler of the code; empty when none.
TMvTaskHandler TaskHandler(const std::string& Code);

// A test's handler for a code for the time of a scope.
class TMvTaskHandlerDouble {
public:
  TMvTaskHandlerDouble(const std::string& Code, TMvTaskHandler Double)
      : FCode(Code), FSaved(RegisterTaskHandler(Code, std::move(Double))) {}
  ~TMvTaskHandlerDouble() { RegisterTaskHandler(FCode, std::move(FSaved)); }
  TMvTaskHandlerDouble(const TMvTaskHandlerDouble&) = delete;
  TMvTaskHandlerDouble& operator=(const TMvTaskHandlerDouble&) = delete;

private:
  std::string FCode;
  TMvTaskHandler FSaved;
};

// The scheduler procedure: runs the handler of Action with Params, the
// text "TSK_ID=%d;" + TSK_PARAM. The row of a known code is suspended
// before its handler runs, so that it never runs twice. A code outside TaskCodes() (compared
// exactly: "ofc" is not "OFC") suspends the row with "Tache inconnue"; a
// known code without an installed handler is refused on its row. After a
// row without error every table of the open task list (FRMtask) is
// refreshed; an error raised by the handler reaches the caller without it.
void RunTask(const std::string& Action, const std::string& Params);

// The report of OPENREPORT and IMPRIM run through TaskOpenReportHook, or
// OpenReport when it is empty.
void OpenTaskReport(const std::string& ReportName, const std::string& Params);
extern std::function<void(const std::string& ReportName, const std::string& Params)> TaskOpenReportHook;

// Writes "ERREUR" into TSK_RESULT1 and Message into TSK_MESSERR, suspends
// the row and posts it.
void SetTaskError(TKwCustomQuery& Task, const std::string& Message);
// Text becomes Text + Message + "|".
void AppendMessage(std::string& Text, const std::string& Message);
// Errors becomes Errors + "|" + Message: the refusals of a handler.
void AddRefusal(std::string& Errors, const std::string& Message);

// The task row of a handler: opened on "SELECT * FROM TBLtask WHERE
// TSK_ID=%d", suspended and posted at once, so that it never runs twice,
// also when the handler stops on an error (a Result is written into
// TSK_RESULT1 in the same post). A row that is not there raises.
class TMvTaskRow {
public:
  explicit TMvTaskRow(int32_t TaskId, std::optional<std::string> Result = std::nullopt);
  ~TMvTaskRow();
  TMvTaskRow(const TMvTaskRow&) = delete;
  TMvTaskRow& operator=(const TMvTaskRow&) = delete;

  TKwCustomQuery& Table() { return *FTable; }
  // TSK_PARAM split at "|".
  TMvTaskItems Items() const;
  // SetTaskError on the row.
  void Refuse(const std::string& Errors);
  // TSK_RESULT1 := Result, posted.
  void SetResult(const std::string& Result);
  // Closes the row before a long work.
  void Close();

private:
  std::unique_ptr<TKwCustomQuery> FTable;
};

// The OF of the items, first rule that applies: CDL_ID (default 0); the
// OF header line of code CDL_CODE; the one of the sales-document line
// PLVID (a whole number, else no OF); else 0, which the handler reports as
// "OF inconnu". OF header lines are those of the movement code SOF_TET.
int32_t TaskOFId(const TMvTaskItems& Items);

// The arguments of the codes that do not take a task number.
struct TMvDecomposeOFArgs {
  std::string Mode;
  int32_t CdlID = 0;
  bool DoSelf = false, NomencAuto = false;
  double QtOld = 0, QtNew = 0, DtOld = 0, DtNew = 0;
};
TMvDecomposeOFArgs DecomposeOFArgs(const TMvTaskItems& Items);

struct TMvOrderFooterArgs {
  int64_t CdtID = 0, SitID = 0, TypeCde = 0;
};
TMvOrderFooterArgs OrderFooterArgs(const TMvTaskItems& Items);

// The shop-floor entry of "QRT OFS", in the order of SaveShopFloorEntry:
// the duration, the sequence and the text are 0, 0 and empty, the
// non-quality flag false.
struct TMvShopFloorEntryArgs {
  int32_t ScmID = 0, ColID = 0, OflID = 0, CdlIDLct = 0, PstID = 0;
  TDateTime DtDeb = 0, DtFin = 0;
  double Duration = 0, QPro = 0, QReb = 0;
  bool Regl = false;
  int32_t Sequence = 0;
  std::string Text, Notes;
  bool NonQuality = false;
  double PdsUni = 0, PdsTot = 0;
};
TMvShopFloorEntryArgs ShopFloorEntryArgs(const TMvTaskItems& Items);
