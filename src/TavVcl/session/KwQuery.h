// The query data set: the result of one SELECT that the application server
// keeps open for the connection, read by the client page by page. The
// client holds the identifiers of the rows received so far and the values
// of one buffer of rows (three pages) in its fields; it asks for more
// identifiers and for rows by identifier as the current row moves.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "platform/gui/Components.h"
#include "platform/rtl/Classes.h"

// Sets a flag for its lifetime (cleared also on an exception).
class TKwFlagOn {
public:
  explicit TKwFlagOn(bool& Flag) : F(Flag) { F = true; }
  ~TKwFlagOn() { F = false; }
  TKwFlagOn(const TKwFlagOn&) = delete;
  TKwFlagOn& operator=(const TKwFlagOn&) = delete;

private:
  bool& F;
};

class TKwField;
class TKwRtTblItem;
class TKwSession;
class TKwKeyProcessor;
class TKwDataLink;
class TKwCustomQuery;
class TStrings;
class TMemoryStream;
class TObject;
class TControl;
class TWinControl;
struct TQueryColumn;
struct TQueryDataRequest;
struct TQueryOpenHead;
struct TQueryRow;

enum TKwState : uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert, dsDuplic, dsOpening };
// dsEdit, dsInsert, dsDuplic.
inline bool InEditModes(TKwState S) { return S == dsEdit || S == dsInsert || S == dsDuplic; }

enum TDataEvent : uint8_t {
  deActiveChange, deCountChange, deDataChange, deEditingChange, deLayoutChange,
  deRecordChange, deUpdateData, deMasterChanged, deClearMemo
};

// A query's columns in the server's order. Owns its fields unless
// NotOwning is set.
class TKwFields {
public:
  TKwFields() = default;
  ~TKwFields();
  TKwFields(const TKwFields&) = delete;
  TKwFields& operator=(const TKwFields&) = delete;

  bool NotOwning = false;
  int Count() const { return static_cast<int>(FItems.size()); }
  // An index outside the list raises EListError.
  TKwField* GetIt(int Index) const;
  void PutIt(int Index, TKwField* Field);
  int Add(TKwField* Field);
  // Takes Field out without freeing it; its former index or -1.
  int Remove(TKwField* Field);
  int IndexOf(const TKwField* Field) const;
  // First field whose FieldName equals Name, case ignored; -1 when none.
  int IndexOfField(const std::string& Name) const;
  // Frees the fields (last first) unless NotOwning, then empties the list.
  void Clear();

private:
  std::vector<TKwField*> FItems;
};

// A list of queries (the details of a master); it owns none of them.
class TKwQueryList : public TList {
public:
  TKwCustomQuery* Get(int Index) const { return static_cast<TKwCustomQuery*>(TList::Get(Index)); }
  void Put(int Index, TKwCustomQuery* Query) { TList::Put(Index, Query); }
  int Add(TKwCustomQuery* Query) { return TList::Add(Query); }
};

using TKwQueryEvent = std::function<void(TKwCustomQuery* Sender)>;

// The open's result when no session is obtainable.
inline constexpr int kNoSessionError = 117;

class TKwCustomQuery : public TComponent {
  TAV_PERSISTENT(TKwCustomQuery)
public:
  explicit TKwCustomQuery(TComponent* AOwner);
  ~TKwCustomQuery() override;

  // ---- state read by fields, links and the other data parts --------------
  bool Throttled = false;       // MoveBy waits between steps
  uint32_t LastAccess = 0;      // tick of the last throttled step
  bool AllReceived = false;     // the server has sent every identifier
  bool AutoDetailUpdate = true;
  bool Bof = false;
  int32_t Capacity = 90;        // row slots of the buffer
  int32_t CancelRow = -1;
  bool KeyChangeMode = false;
  int32_t FirstRow = -1;        // row in slot 1; -1: the buffer holds nothing valid
  bool NoValidate = false;      // field validation suspended
  bool KeyChanged = false;
  TKwQueryList Details;
  TKwDbEngine Engine = deMySql;
  bool Eof = false;
  int32_t FieldCount = 0;
  TKwFields Fields;
  bool TableLocked = false;
  bool Seeking = false;
  bool InsertMark = false;
  TIDList PageIds;              // identifiers of the last data request, in order
  int32_t IdColumn = -1;        // index in Fields of the ID column
  bool NoIdColumn = false;
  bool FieldNotFoundAllowed = false;
  std::string PendingQuestion;
  bool ListMode = false;
  TKwKeyProcessor* KeyProcessor = nullptr;
  std::string MasterExpr, DetailFilterExpr;
  TKwFields MasterFields;       // not owning
  TKwCustomQuery* MasterSource = nullptr;
  bool NoBackLink = false;
  std::string FilterExpr;
  bool FireAfterOpen = false;
  TSqlText PendingSeek;
  int32_t PageSize = 30;        // rows per page; only grows
  std::string Prefix;           // "ART_"
  bool EditingFromLink = false, InPost = false;
  int32_t Handle = 0;           // the server's number of the query; 0 when not open there
  bool RecordLocked = false;
  int32_t CurrentRow = 0;       // 1..RecCount; 0 when none
  bool RefreshingFromMaster = false, RefreshMark = false;
  int32_t RecCount = 0;         // identifiers received so far
  TKwRtTblItem* TableItem = nullptr;
  TKwSession* Session = nullptr;
  bool QuietSet = false;        // values written by the runtime itself
  bool AssistPosting = false;   // the insert panel's validation posts
  std::string SqlText;
  bool SocSitRules = false, DeletedRules = false, ArchivedRules = false;
  uint64_t SitMask = 0;
  bool SitMaskTaken = false;
  // Full names of the main table's system columns; empty when absent.
  std::string DeletedName, UserStampName, SocIdName, SitIdName, SitMsName, SysDcName, SysDmName, SysUcName,
      SysUmName;
  // The result's system columns; nullptr when absent.
  TKwField *UserStampField = nullptr, *SysDcField = nullptr, *SysDmField = nullptr, *SysUcField = nullptr,
           *SysUmField = nullptr, *SocIdField = nullptr, *SitIdField = nullptr, *SitMsField = nullptr;
  // The column marked as the current user's name; nullptr when none.
  TKwField* UserNameField = nullptr;
  TKwState State = dsInactive;
  TKwState PostState = dsInactive;
  bool RangeAsValue = false;
  std::string TableName;
  std::string LockHolder;
  bool VisualMode = false;      // loaded with a form: centred paging
  std::string FilterManagerWhere;
  bool ReinsertDetail = false;
  bool BeforePostRunning = false;
  bool Active = false;
  bool ReadOnly = false;
  int32_t LinksDisabled = 0;

  const std::string& WhereClause() const { return FWhereClause; }
  void SetWhereClause(const std::string& Value);
  const std::string& OrderClause() const { return FOrderClause; }
  void SetOrderClause(const std::string& Value);

  TKwQueryEvent BeforeCancel, AfterCancel, BeforeClose, AfterClose, BeforeDelete, AfterDelete, BeforeEdit,
      AfterEdit, BeforeInsert, AfterInsert, AfterOpen, BeforeOpen, AfterPost, BeforePost, DuringPost, AllPostDone,
      AfterScroll, BeforeScroll, OnStateChange, OnMasterChanged;

  // ---- opening, identifiers and the buffer -------------------------------
  // Opens SQL (clauses added); positions on Condition when it matches.
  // 0 on success, 117 without a session; a refused open shows the server's
  // message and aborts silently.
  int OpenQuery(const TSqlText& SQL, const TSqlText& Condition = TSqlText());
  int QueryExec(const TSqlText& SQL, const TSqlText& Condition = TSqlText());
  int QueryFirstID(const TSqlText& FullSQL, const TSqlText& Condition);
  // Asks for Count more identifiers; -1 for all of them. 0 or the send error.
  int QueryNextID(int Count);
  void CheckAllReceived();
  int GetReccount();
  bool IsEmpty() const { return RecCount == 0; }
  bool IsFirst() const { return CurrentRow < 2; }
  bool IsLast() const { return CurrentRow == RecCount; }
  // The buffer slot of the current row.
  int ArrayPos() const { return CurrentRow - FirstRow + 1; }
  // Identifier of the current row; 0 when empty or none.
  uint64_t GetID() const;
  // Identifier of absolute row Row (1..RecCount); 0 outside.
  uint64_t RowId(int Row) const;
  bool ParentReadOnly() const;
  bool GridCanMove() const;
  void CheckPos(int& Row);
  void CheckData(int Row);
  // Puts the rows of an answer in the buffer from slot FirstSlot.
  void StoreRows(int FirstSlot, std::vector<TQueryRow> Rows);

  // ---- navigation, searching, re-reading ---------------------------------
  void Go(int Row);
  void GoNoEvent(int Row);
  void Skip(int Count);
  void MoveBy(int Count);
  void GoTop();
  void GoBottom();
  bool Seek(const TSqlText& Condition);
  // Condition built with SqlFormat for the query's engine.
  bool Seek(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args);
  int InternalSeek(const TSqlText& Condition);
  bool Exists(const TSqlText& Condition);
  bool ReRead() { return InternalRefresh(); }
  bool InternalRefresh();
  bool InternalReread();
  void SetPageSize(int N);
  void SetBofEof(bool ABof, bool AEof) {
    Bof = ABof;
    Eof = AEof;
  }
  int Close();
  int InternalClose(bool Send);

  // ---- fields ----------------------------------------------------------------
  // FieldByName; an unknown name raises "Champ %s non trouvé!" unless
  // FieldNotFoundAllowed.
  TKwField* Field(const std::string& Name);
  TKwField* FieldByName(const std::string& Name) const;
  TKwField* GetFields(int Index) const;
  std::string FormatMask(const TKwField* F) const;
  std::string FormatMask(const std::string& Name);
  void GetFieldNames(TStrings& List) const;

  // ---- editing and master-detail hooks (filled by the editing code) --------
  // Enters edit mode on behalf of Link; true when the query is then editing.
  virtual bool EditFrom(TKwDataLink* Link);
  // Posts a pending edit.
  virtual void Post();
  // Leaves a pending edit before a close.
  virtual void ExitAndPost();
  // Re-reads a detail after its master moved.
  virtual void MasterChanged(bool Force, bool Refresh);
  // Drops the built master statement.
  virtual void ClearMasterSql();
  // Builds and opens a detail's statement from its master.
  virtual void BuildMasterSQL();
  // The statement with the query's where and order clauses and filter
  // conditions merged into its own (a text that is not one SELECT as it is).
  virtual std::string AddWhereOrderClause(const std::string& SQL, bool DesignMode);

  // ---- editing and posting ---------------------------------------------------
  // The insert panel the navigator shows for this query: its two buttons
  // call BtnAssistClick; the panel goes back to SheetHolder afterwards.
  struct TInsertPanel {
    TWinControl* Panel = nullptr;
    TControl* BtnPost = nullptr;    // "Valider"
    TControl* BtnCancel = nullptr;  // "Annuler"
    TControl* Navigator = nullptr;
    TControl* PageControl = nullptr;
    TWinControl* SheetHolder = nullptr;
  };
  TInsertPanel InsertPanel;
  uint64_t LastPostID = 0;          // identifier of the last row inserted or deleted
  // Statements the server runs after the next post's row, in the post's
  // transaction: when one fails nothing of the post is kept. The post that
  // sends them clears them.
  std::vector<TSqlText> PostStatements;
  // The post runs in one transaction of the session with its handlers'
  // writes (before and after the post, the details' posts): when any of
  // them fails, or the post is refused, nothing of it is kept and the
  // query reads its rows again.
  bool PostInTransaction = false;
  // The delete runs in one transaction of the session with its
  // before-delete handler's writes: when the handler raises or the server
  // refuses the delete, nothing of either is kept. The after-delete handler
  // runs once it is committed.
  bool DeleteInTransaction = false;

  // True when the row is (or already was) in an edit mode; False when the
  // query cannot edit or its before-insert handler refused the row.
  bool Edit();
  bool Insert();
  void Cancel();
  bool Inserting() const { return State == dsInsert || State == dsDuplic; }
  bool CanModify() const { return true; }
  // A handler of this query or of its master (one level up) is running.
  bool IsInEvent() const;
  // BeforePost runs on this query or on a master up the chain.
  bool InBeforePost() const;
  virtual bool InternalEdit(TKwDataLink* Link);
  virtual bool InternalInsert();
  virtual void InternalCancel();
  virtual void InternalPost();
  // Default values of a new row.
  void DoInitValue(bool DuplicMode);
  // Marked fields get their values from before the edit back.
  void RestoreOldValues();
  // Reloads the identifiers of the result and comes back to the current row.
  void ResyncAfterPost();
  // The insert panel's buttons: "Valider" posts, the other cancels.
  void BtnAssistClick(TObject* Sender);
  // Cancels every detail in an edit mode; a failing one is logged.
  void CancelDetails();
  // The master scope of a range column: MasterFormat filled with the
  // master fields' texts; empty without master or link texts.
  std::string RangeScope() const;
  // The detail's rows depend on the master's own key (not only on link columns).
  bool DependsOnMasterKey() const;

  void DoBeforeCancel() { TriggerOnEvent("BeforeCancel", BeforeCancel); }
  void DoAfterCancel();
  void DoBeforeClose() { TriggerOnEvent("BeforeClose", BeforeClose); }
  void DoAfterClose() { TriggerOnEvent("AfterClose", AfterClose); }
  void DoBeforeDelete() { TriggerOnEvent("BeforeDelete", BeforeDelete); }
  void DoAfterDelete() { TriggerOnEvent("AfterDelete", AfterDelete); }
  void DoBeforeEdit() { TriggerOnEvent("BeforeEdit", BeforeEdit); }
  void DoAfterEdit();
  void DoBeforeInsert() { TriggerOnEvent("BeforeInsert", BeforeInsert); }
  void DoAfterInsert();
  void DoBeforeOpen() { TriggerOnEvent("BeforeOpen", BeforeOpen); }
  void DoAfterOpen() {
    if (FireAfterOpen) TriggerOnEvent("AfterOpen", AfterOpen);
  }
  void DoBeforePost();
  void DoDuringPost() { TriggerOnEvent("DuringPost", DuringPost); }
  void DoAfterPost();
  void DoAllPostDone() { TriggerOnEvent("AllPostDone", AllPostDone); }
  void DoBeforeScroll() { TriggerOnEvent("BeforeScroll", BeforeScroll); }
  void DoAfterScroll() { TriggerOnEvent("AfterScroll", AfterScroll); }
  void DoOnCalcFields() {}
  void DoOnStateChange() { TriggerOnEvent("OnStateChange", OnStateChange); }
  void DoMasterChanged() {
    if (OnMasterChanged) OnMasterChanged(this);
  }

  // The key processor: enabled, posts the keys, releases its key lock.
  virtual bool KeyProcessorEnabled() const { return false; }
  virtual void KeyProcessorPostKeys() {}
  virtual void KeyProcessorUnlockKey() {}

  // ---- master-detail ------------------------------------------------------------
  // MasterExpr with each master column replaced by a placeholder ("%s" bare,
  // "\"%s\"" for a quoted value; a literal "%" written "%%") and the
  // filters merged in; empty when the link is not usable.
  std::string MasterSql;
  // The link condition alone, with its placeholders (the range scope of a post).
  std::string MasterFormat;
  // The SQL the detail was last opened with from its master.
  std::string LastMasterSql;
  // Per placeholder of an equality: the detail column on the other side.
  TStringList MasterParams;
  // Named filter conditions ("name=condition"), each non-blank one ANDed
  // into the WHERE clause.
  TStringList FilterParamList;
  TKwPar_S FilterParams{&FilterParamList};

  void SetMasterSource(TKwCustomQuery* Value);
  void SetMasterExpr(const std::string& Value);
  void SetDetailFilterExpr(const std::string& Value);
  void SetFilterExpr(const std::string& Value);
  virtual void SetWhereFilterManager(const std::string& Value);
  // With the company/site rules: the mask of the next open, also sent at
  // once to the query open on the server.
  void SetSitMSMask(uint64_t Mask);
  // GP_SITMS_<first three letters of the prefix>, else GP_SITMS.
  int64_t GetSitMS() const;
  void InsertDetail(TKwCustomQuery* Master);
  void RemoveDetail(TKwCustomQuery* Master);
  // The query at the top of the master chain.
  TKwCustomQuery* ParentDataSource();
  // Some query up the master chain (not this one) is inserting.
  bool MasterInserting() const;
  // Designed, following its master by itself, or a detail further down does.
  bool ChildMasterChanged() const;
  void BuildMasterQuery();
  void ForceMasterChanged(bool Force, bool UpFirst, bool NoPost);
  // Reopens the row list on the server with Sql (205).
  void QueryDetail(const TSqlText& Sql, const TSqlText& SeekCondition, bool AllRows);
  void UpdateDetail(TKwCustomQuery* Detail);
  void UpdateByPrefix(const std::string& APrefix);
  // Copies the master's link values into the current row.
  void SetMasterValues();
  // Fmt (MasterSql or MasterFormat) with the master's current values as SQL
  // literals of the master's engine; Complete is false, and the result
  // empty, when one of them is empty.
  std::string FillMasterFormat(const std::string& Fmt, bool* Complete = nullptr) const;
  void AfterInternalOpenForm();

  // ---- locks ----------------------------------------------------------------------
  // Locks the current row on the server; a refusal is reported when
  // ShowMessage ("PROBLEME : modification en cours par %s !").
  bool RecLock(bool ShowMessage);
  // Locks every row of the query at once.
  bool QueryLock();
  bool RecUnlock();
  bool LockTable();
  void UnlockTable();
  void UnlockAll();
  bool LockString(const std::string& Name, std::string& Holder);
  bool UnlockString(const std::string& Name, std::string& Holder);
  // At most one throttled step every 50 ms.
  void AccesWait();

  // ---- deleting, duplicating, copying ----------------------------------------------
  void Delete();
  void InternalDelete();
  // Empties the query's table (213); the table lock is released in any case.
  bool Zap();
  // False when rows of other tables still refer to the current row (the
  // reasons are shown).
  bool HasChild();
  // Starts a new row as a copy of the current one (dsDuplic); the next
  // post writes it. False when empty, editing, or bound while the master inserts.
  bool Duplicate();
  bool InternalDuplicate();
  // Copies the current row into Target's new (AsInsert) or current row,
  // column by column of the same name after the prefix.
  void CopyRecord(TKwCustomQuery* Target, bool AsInsert, bool DoPost, bool GoBack);
  void DuplicDetail(TKwCustomQuery*) {}
  void DeleteChilds(const std::string& Prefixes);

  // ---- CSV (KwQueryCsv.cpp) -----------------------------------------------------
  // Every row as a ";"-separated line after the line of field names: values
  // escaped one-line (Encode), texts always quoted, dates "DD/MM/YYYY".
  std::unique_ptr<TStringList> ExportToCSV();
  // Applies such lines to the query's table: the row of each identifier is
  // updated (an empty value only when EmptyOverwrites), a line of
  // identifier 0 inserted; DeleteMissing then deletes the rows the lines do
  // not name, unless the import stopped on a bad line. Reposition: to the
  // first row after DeleteMissing, else the rows are read again.
  void ImportFromCSV(TStrings& Lines, bool DeleteMissing, bool Reposition, bool EmptyOverwrites);

  // ---- virtual work given by the table ------------------------------------
  virtual void AutoCalc(const TSqlText& SQL) {}
  virtual void BindFields() {}
  // The links let go of the fields, which are about to be freed.
  virtual void UnbindFields() {}
  // Info: the field of deDataChange, the link of deActiveChange, else nullptr.
  virtual void DataEvent(TDataEvent Event, void* Info) {}
  virtual bool HasDataLink() { return false; }
  virtual void InvalidateGrids() {}
  virtual void UpdateControls() {}
  virtual void RefreshAutoCalc() {}

  // ---- blobs (defined with the field units) ------------------------------------
  std::unique_ptr<TMemoryStream> GetBlobFile(const std::string& Column, const std::string& Key);
  int32_t SetBlobFile(TMemoryStream* Content, const std::string& Column, const std::string& Key);
  std::string BlobAsString(const std::string& Name);
  void PackBlobs();

  // ---- process-wide ---------------------------------------------------------------
  // Run once a query with a user-name column opened (the run time, when the
  // library loads, sets it to stand a table on the logged-in user's row);
  // nullptr: nothing.
  static void (*UserNameOpenHook)(TKwCustomQuery* Query);
  // The process's enumeration lists (built once per name); for tests.
  static void ClearEnumCache();

protected:
  friend class TKwKeyProcessor;  // a key found in edit mode runs the scroll events
  // Runs one event handler with the process's in-event flag set, unless it
  // is already running on this query.
  void TriggerOnEvent(const char* EventName, const TKwQueryEvent& Event);
  bool EventRunning(const TKwQueryEvent& Event) const;
  // Marks the details (recursively), tells them their master changed, clears the marks.
  void RefreshDetails();
  void ScrollEvents();

private:
  // Puts a row block in the buffer as it is read (StoreRows).
  class TRowStore;
  void ApplyOpenHead(const TQueryOpenHead& Head);
  // The fields' types, in which their values travel.
  std::vector<TKwFieldType> RowTypes() const;
  // The system column names that the table item describes.
  void FillSystemColumnNames();
  void CreateFields(const std::vector<TQueryColumn>& Columns);
  void FillEnumLists();
  void StoreIds(int First, const std::vector<uint64_t>& Ids);
  void GrowIds(int Needed, bool QuarterOnly);
  int DuplicateCount(int Row) const;
  // The identifiers of the page of N rows from Start and its duplicate count.
  TQueryDataRequest PageRequest(int Start, int N) const;
  // Asks now for the pages that follow the one from Start read in order,
  // of rows already identified, so that they are ready when wanted.
  void AskNextPages(int Start, int N);
  // The pages asked for ahead, in order: the socket's ticket and what was asked.
  struct TAheadPage {
    uint64_t Ticket = 0;
    int Start = 0, Duplicates = 0;
    std::vector<uint64_t> Ids;
  };
  std::vector<TAheadPage> FAheadPages;
  int SendNext(int Count, bool QuarterOnly);
  void ShowOpenError(int Result, const std::string& Error, const std::string& FullSQL);
  int MoveTo(int Target, bool Events, bool Throttle);
  // Posting (KwQueryPost.cpp).
  struct TPostPass;
  bool PostPass(TPostPass& P, int Pass);
  void CollectColumns(TPostPass& P);
  void RefreshStoredCopies(const TPostPass& P);
  void AddKeyCopies(TPostPass& P, TKwField* F);
  void AddSystemColumns(TPostPass& P);
  int SendPost(TPostPass& P);
  void UpdateBackLink();
  void AllPostsDoneCheck();
  // A detail marked to start a new row again after its post does so
  // (the first one found, details of details included).
  bool RestartDetailInsert();
  void GrowForInsert();
  // A new last row becomes current; CancelRow notes the row it came from.
  void AppendNewRow();
  // The events that follow a new row (insert, duplicate), with InsertMark set.
  void NewRowEvents(bool UpdateDetails);

  std::string FWhereClause, FOrderClause;
  std::vector<uint64_t> FIds;   // identifier of row r at index r; index 0 unused
  std::vector<const void*> FRunningEvents;
};

struct TVarRec;
// Verbose log lines of the queries (category "Query"); the format is
// filled only when verbose logging is on.
void QueryVerbose(std::string_view Fmt, std::initializer_list<TVarRec> Args);
void QueryVerbose(const std::string& Text);

class TKwClientSocket;
// The server's text after a refused request; empty when it sent none.
std::string RefusalText(TKwClientSocket* Client);
// The box of a statement the server refused (the SQL error log off the
// user-interface thread): Result, Error and SQL cut into lines, the name of
// Owner when it is a form.
void ShowSqlError(TComponent* Owner, int Result, const std::string& Error, const std::string& SQL);

// Raised by AddWhereOrderClause for a text that is not one SELECT.
TAV_DECLARE_EXCEPTION(EKwNotOneSelect, EDatabaseError)
// True when Sql is one SELECT (no top-level UNION or INTO, nothing but a
// closing ";" after it).
bool IsOneSelect(const std::string& Sql, TKwDbEngine Engine);

// Splits a SELECT into its clauses, each without its keyword: Where between
// parentheses, LeftJoin everything after the first LEFT JOIN of the FROM
// clause, GroupBy with its HAVING. Keywords inside quotes, brackets,
// comments or parentheses do not count (SqlSplitSelect of KwSqlSplit.h,
// with the lexical rules of Engine). False, all outputs empty, when Sql is
// not one SELECT.
bool SplitSelect(const std::string& Sql, std::string& Select, std::string& From, std::string& LeftJoin,
                 std::string& Where, std::string& GroupBy, std::string& OrderBy, std::string& Limit,
                 TKwDbEngine Engine = deMySql);

// Cuts Text into pieces of Width characters, each followed by a CR.
std::string CutLines(const std::string& Text, int Width = 100);

// An initial value of a new row: "$_DATE_$" / "$_TIME_$" the current date /
// time in the local formats, "PAR_…['NAME']" the text parameter NAME; any
// other text as it is.
std::string ExpandInitValue(const std::string& Text);
// An initial value as written in the dictionary: a text that begins with a
// single quote is read up to its closing quote, doubled quotes made single.
std::string DequoteInitValue(const std::string& Text);

// The system columns of a table that a post writes, by name; a name is
// empty when the table has no such column. The company, site and site mask
// are filled only where the company/site rules hold.
struct TKwSystemColumns {
  std::string Prefix;  // "TSK_"
  std::string UserStamp, SysDc, SysDm, SysUc, SysUm, SocId, SitId, SitMs;
};
// Appends the system columns of a post as the session writes them. A new
// row: the user stamp (the user and the time, twice), SYSDC and SYSUC, then
// the company, site and site mask (not on the company, site and parameter
// tables). A change: the stamp's second half, SYSDM and SYSUM. The dates
// and users go with the stamp: a table without one gets neither.
void AddSystemColumnValues(const TKwSystemColumns& Columns, bool Inserting, TKwDbEngine Engine,
                           std::vector<TSqlText>& Names, std::vector<TSqlText>& Values);
// The site mask of a new row of the table of that prefix.
int64_t SiteMaskOf(const std::string& Prefix);
