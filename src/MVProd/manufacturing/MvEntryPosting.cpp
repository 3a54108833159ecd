// The progress-entry table's rules (MvEntryPosting.h).
#include "MVProd/manufacturing/MvEntryPosting.h"

#include <cmath>

#include "MVProd/manufacturing/MvEntryTime.h"
#include "MVProd/manufacturing/MvOFEntries.h"
#include "MVProd/manufacturing/MvOFLaunch.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFMovements.h"
#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvOFReceipt.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/stock/MvStockServices.h"
#include "TavVcl/foundation/KwMsg.h"
#include "platform/rtl/DateUtils.h"

using namespace mfg;

namespace {

double EntryOldNum(TKwCustomQuery& Q, const char* Name) {
  return StrToFloatDef(Trim(VarToStr(Q.Field(Name)->GetOldValue())), 0);
}
bool EntryChanged(TKwCustomQuery& Q, const char* Name) {
  return Trim(VarToStr(Q.Field(Name)->GetOldValue())) != Trim(Q.Field(Name)->GetAsString());
}

// The OF's first or last operation by number; 0 when it has none.
int64_t EntryEndOperation(int64_t Of, bool Last) {
  TRows r(Last ? Sql("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER DESC, OFL_ID DESC", {Of})
               : Sql("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d ORDER BY OFL_OPER, OFL_ID", {Of}));
  return r.Count() > 0 ? r.Int(0, "OFL_ID") : 0;
}

void RefuseEntry(const std::string& Text) {
  if (!Text.empty()) MsgAbort(Text);
}

}  // namespace

void ApplyEntryTimeText(TKwCustomQuery& Entry) {
  const TEntryTime t = ReadEntryTimeText(TextOf(Entry, "OFA_TPEDIT"));
  if (!t.Valid) MsgAbort(t.Error);
  PutNum(Entry, "OFA_TPPASS", t.Hours);
  PutText(Entry, "OFA_TPEDIT", t.Shown);
}

TProgressEntryRules::TProgressEntryRules(TKwCustomQuery& Entry) : FEntry(Entry) {
  Notice = [](const std::string& Text) { MsgOk(Text); };
  FEntry.PostInTransaction = true;
  FEntry.DeleteInTransaction = true;
  FEntry.BeforePost = [this](TKwCustomQuery*) { BeforePost(); };
  FEntry.BeforeDelete = [this](TKwCustomQuery*) { BeforeDelete(); };
  FEntry.AfterDelete = [this](TKwCustomQuery*) { AfterDelete(); };
}

TProgressEntryRules::~TProgressEntryRules() {
  FEntry.BeforePost = nullptr;
  FEntry.BeforeDelete = nullptr;
  FEntry.AfterDelete = nullptr;
}

void TProgressEntryRules::BeforePost() {
  TKwCustomQuery& e = FEntry;
  const bool duplicated = e.State == dsDuplic, created = e.Inserting();
  // The time from the start and end, else from the text when they changed.
  const std::string start = Trim(TextOf(e, "OFA_DATHDEB")), end = Trim(TextOf(e, "OFA_DATHFIN"));
  if (!start.empty() && !end.empty()) {
    const TDateTime from = StrToDateTime(start), to = StrToDateTime(end);
    if (to < from) MsgAbort("Veuillez saisir une date de fin supérieure à la date de début");
    PutNum(e, "OFA_TPPASS", (to - from) * 24);
  } else if (!Trim(TextOf(e, "OFA_TPEDIT")).empty() && (EntryChanged(e, "OFA_DATHDEB") || EntryChanged(e, "OFA_DATHFIN"))) {
    ApplyEntryTimeText(e);
  }
  TEntryPostValues v;
  v.Duplicated = duplicated;
  v.Quantity = NumOf(e, "OFA_QTCOM");
  v.OldQuantity = EntryOldNum(e, "OFA_QTCOM");
  v.Scrap = NumOf(e, "OFA_QTREB");
  v.OldScrap = EntryOldNum(e, "OFA_QTREB");
  v.Hours = NumOf(e, "OFA_TPPASS");
  v.OldHours = EntryOldNum(e, "OFA_TPPASS");
  v.Operator = IntOf(e, "OFA_COL_ID");
  v.Post = IntOf(e, "OFA_PST_ID");
  const int64_t timeType = IntOf(e, "OFA_SCM_ID");
  v.ProductionTime = timeType != 0 && timeType == PAR_I["ATE_FAB"];
  const TEntryDeltas d = EntryPostDeltas(v);
  // Remembered before the checks: a refused entry is carried over too.
  Last = {timeType, v.Operator, e.Field("OFA_DATCRE")->GetAsDateTime()};

  RefuseEntry(EntryPostRefusal(v));
  RefuseEntry(CheckTimeTypeQty("OFA", e));
  const int64_t of = IntOf(e, "OFA_CDL_IDOF"), operation = IntOf(e, "OFA_OFL_ID");
  int64_t launch = IntOf(e, "OFA_CDL_IDLCT");
  const std::string launchMode = OFSwitch(TOFSwitch::LaunchFromEntry);
  if (of != 0) {
    RefuseEntry(CheckOFOpenForEntry(of));
    if (launchMode == "N" && !(OFSwitch(TOFSwitch::ResizeOnFirstOp) != "N" && FirstOperationFlag(operation) == "O"))
      RefuseEntry(CheckEntryQty(operation, launch, IntOf(e, "OFA_ID"), d.Good, v.Quantity));
    const auto answered = [this](const std::string& Answer) {
      if (EntryAnswerValue(Answer, "RET") == "NO") MsgAbort(EntryAnswerValue(Answer, "MESS"));
      const std::string note = EntryAnswerValue(Answer, "MESS");
      if (!note.empty() && Notice) Notice(note);
    };
    if (launchMode != "N" && d.Good > 0 && operation != 0 && EntryEndOperation(of, false) == operation) {
      std::string answer;
      LaunchOFFromEntry(of, "OFA", answer, d.Good);
      answered(answer);
      // An entry without its launch takes the one it made.
      if (launch == 0) {
        launch = GetFirstLaunchLine(of);
        PutInt(e, "OFA_CDL_IDLCT", launch);
      }
    }
    if (OFSwitch(TOFSwitch::ReceiptFromEntry) != "N" && d.Good > 0 && operation != 0 &&
        EntryEndOperation(of, true) == operation) {
      std::string answer;
      ReceiveOFFromEntry(of, launch, answer, d.Good, d.Scrap);
      answered(answer);
    }
  }
  if (created) PutText(e, "OFA_CODE", NextJetonCode("OFA", 7).substr(3));
  if (created || EntryChanged(e, "OFA_PST_ID") || EntryChanged(e, "OFA_REGLAGE") || EntryChanged(e, "OFA_DATCRE"))
    PutNum(e, "OFA_TAUX",
           GetPostHourlyRate(v.Post, e.Field("OFA_REGLAGE")->GetAsBoolean(), e.Field("OFA_DATCRE")->GetAsDateTime()));
  if (operation != 0) {
    ApplyEntryToOFOperation(operation, launch, "", d.Hours, d.Good, d.Scrap, NumOf(e, "OFA_TAUX"));
    PostOperationMovements(operation, launch, PAR_I["ATE_FAB"], 0, 0, d.Good);
  }
  const double unitWeight = NumOf(e, "OFA_POIDSUNI");
  if (unitWeight > 0 && EntryChanged(e, "OFA_QTCOM")) PutNum(e, "OFA_POIDSTOT", v.Quantity * unitWeight);
}

void TProgressEntryRules::BeforeDelete() {
  TKwCustomQuery& e = FEntry;
  const int64_t of = IntOf(e, "OFA_CDL_IDOF");
  if (of != 0) RefuseEntry(CheckOFOpenForEntry(of));
  const int64_t operation = IntOf(e, "OFA_OFL_ID"), launch = IntOf(e, "OFA_CDL_IDLCT");
  const double quantity = NumOf(e, "OFA_QTCOM"), scrap = NumOf(e, "OFA_QTREB");
  if (operation != 0) {
    ApplyEntryToOFOperation(operation, launch, "", -NumOf(e, "OFA_TPPASS"), -(quantity - scrap), -scrap,
                            NumOf(e, "OFA_TAUX"));
    PostOperationMovements(operation, launch, PAR_I["ATE_FAB"], 0, 0, -quantity);
  }
  FDeleted = IntOf(e, "OFA_ID");
}

void TProgressEntryRules::AfterDelete() {
  if (FDeleted == 0) return;
  const int64_t id = FDeleted;
  FDeleted = 0;
  QueryExec(Sql("DELETE FROM TBLqualite WHERE QUA_OFA_ID=%d", {id}));
  if (MvLinkActive && StockServices().MvMapOFFields) StockServices().MvMapOFFields("OFA", id, "DELETE");
}
