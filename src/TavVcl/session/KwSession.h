// The client's data session: the connection to the application server for
// one project and one user, the transaction it holds on the server's
// database session, and the small services every data part uses (string
// locks, users and user variables, the connection test, SQL literals of
// the session's engine, the SQL error log).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/gui/Components.h"

class TKwField;
class TKwFields;
class TKwQueryList;
class TKwCustomQuery;

// A transaction message the server refused or that got no answer: the
// server's result (KW_TXN_NONE, KW_TXN_ABORTED, KW_DB_ERROR ... of
// KwSrvDatabase.h) or the socket's KW_ERR_ number, and the text to show.
class EKwTransactionError : public ETavrixException {
 public:
  EKwTransactionError(int Result, std::string Text) : ETavrixException(std::move(Text)), Result(Result) {}
  const char* ClassName() const override { return "EKwTransactionError"; }
  int Result;
};

class TKwSession : public TComponent {
public:
  // Takes Client when given (it stays the caller's), else makes its own socket.
  explicit TKwSession(TComponent* AOwner = nullptr, TKwClientSocket* AClient = nullptr);
  ~TKwSession() override;

  TKwClientSocket* Client = nullptr;
  bool ClientGiven = false;
  std::string Project;
  // Set by a caller that keeps the tables Query creates (not owned by the
  // list); a query that closes leaves it. Freed with the session.
  TKwQueryList* QueryList = nullptr;
  // The outermost query of the chain of posts now running; nullptr when none.
  TKwCustomQuery* PostingQuery = nullptr;

  void SetClient(TKwClientSocket* AClient);
  void CloseSplash() {}
  // Interactive / transparent / library logins: 0 or the refusal's number.
  int Connect();
  int TransparentConnect(const std::string& User, const std::string& Password, const std::string& Kind);
  int DllConnect(const std::string& User, const std::string& Password, const std::string& Kind);

  // True when the server grants the request; on a refusal Holder is the
  // server's text (who holds the lock); empty when the message failed.
  bool LockString(const std::string& Name, std::string& Holder);
  bool UnlockString(const std::string& Name, std::string& Holder);
  bool UnlockStringEx(const std::string& Name, std::string& Holder);
  bool TestString(const std::string& Name, std::string& Holder);
  // A list of names in one request: LockStrings takes every name or none
  // (refused whole, Holder naming who holds one of them); UnlockStrings
  // releases every name this session holds.
  bool LockStrings(const std::vector<std::string>& Names, std::string& Holder);
  bool UnlockStrings(const std::vector<std::string>& Names, std::string& Holder);
  bool UpdateProjectList();

  // The transaction of the connection's database session, held across
  // requests: every post, delete and statement batch of the connection
  // takes part in it. Starts nest, the server counting them: only the
  // outermost Commit commits; a Rollback at any depth rolls back the whole
  // and ends it. Each raises EKwTransactionError when refused; a refused
  // Commit leaves nothing of the transaction (the server rolled it back),
  // and so does any Rollback. TKwTransaction holds a level for a scope.
  void StartTransaction();
  void Commit();
  void Rollback();
  // The levels open as the server last answered; 0 when none.
  int TransactionDepth() const { return FTransactionDepth; }

private:
  bool LockMessage(int Code, const std::string& Name, std::string& Holder);
  bool LockListMessage(int Code, const std::vector<std::string>& Names, std::string& Holder);
  // Sends a transaction message; the depth from its answer.
  void TransactionMessage(int32_t Code);
  int FTransactionDepth = 0;
};

// One level of the session's transaction for the life of the object:
// started by the constructor (which raises as StartTransaction does),
// committed by Commit, rolled back by the destructor otherwise, so that an
// exception leaves nothing of the transaction behind. The destructor never
// raises: a rollback that fails is logged (the server rolls back the
// transaction of a connection that ends).
class TKwTransaction {
public:
  explicit TKwTransaction(TKwSession& Session);
  ~TKwTransaction();
  TKwTransaction(const TKwTransaction&) = delete;
  TKwTransaction& operator=(const TKwTransaction&) = delete;
  // Commits this level (the whole at the outermost). Raises
  // EKwTransactionError when refused, and without a message when the
  // transaction was rolled back meanwhile (by an inner scope, a Rollback or
  // the server): its writes are gone.
  void Commit();

private:
  TKwSession& FSession;
  int FLevel = 0;  // the depth this scope started
  bool FEnded = false;
};

// The session of the process.
extern TKwSession* FDesignSession;
// Engine of the project's database; chooses the SQL dialect.
extern TKwDbEngine SessionEngine;
// Copied into each query at its creation: the server applies the
// company/site, deleted-row and archived-row rules.
extern bool SocSitRulesActive;
extern bool DeletedRulesActive;
extern bool ArchivedRulesActive;
// Opening a query then fires no after-scroll, after-open or state event.
extern bool SkipAfterScrollEvent;
// Identifier of the row the last light result set or post inserted.
extern int64_t LastInsertID;
// Keyboard shortcuts of the data controls (virtual key and scShift/scCtrl/scAlt).
extern uint16_t SC_INSERT, SC_DELETE, SC_DUPLIC, SC_POST, SC_CHANGEKEY, SC_CANCEL, SC_FIRST, SC_LAST, SC_PRIOR,
    SC_NEXT, SC_F2, SC_F3, SC_F4, SC_F5;

// On FDesignSession.
bool LockString(const std::string& Name, std::string& Holder);
bool UnlockString(const std::string& Name, std::string& Holder);
bool UnlockStringEx(const std::string& Name, std::string& Holder);
bool TestString(const std::string& Name, std::string& Holder);
bool LockStrings(const std::vector<std::string>& Names, std::string& Holder);
bool UnlockStrings(const std::vector<std::string>& Names, std::string& Holder);
// The users the server lists, or nullptr when the message failed.
std::unique_ptr<TLoadLig> GetUsers();
// List holds items joined by "~". The send result (0 done).
int AddUser(const std::string& Text1, const std::string& Text2, const std::string& Text3, const std::string& Text4,
            bool Flag, const std::string& List);
int UpdateUser(const std::string& Text1, const std::string& Text2, const std::string& Text3,
               const std::string& Text4, bool Flag, const std::string& List);
int DelUser(const std::string& Text);
// A new password for the user whose login name (or object name without
// "USR") is Login; the server keeps only its hash. The send result.
int SetUserPassword(const std::string& Login, const std::string& Password);
// Variables of the logged-in user.
int SetUserVar(const std::string& Name, const std::string& Value);
std::string GetUserVar(const std::string& Name, const std::string& Default);
// Count round trips carrying Size characters: elapsed ms, -1 when one failed.
int64_t TestMsg(int Size, int Count);
// Packs the blob storage of every table of the table registry (one-row
// query each, its blob columns packed).
void PackBlobs();

// Text as an SQL literal of SessionEngine for a column of FieldType, blanks
// at the end dropped: numbers checked and written as numbers, texts quoted
// and escaped for the engine, dates and times read from their local form
// (empty, "0" or unreadable: 0) and quoted in their stored form. Date-time
// and range columns give an empty text. A numeric text that is not a number
// raises EConvertError.
TSqlText SQLTextValue(const std::string& Text, TKwFieldType FieldType);
TSqlText SQLTextValue(const std::string& Text, TKwFieldType FieldType, TKwDbEngine Engine);
// The field's value as such a literal, after "NAME=" when WithName; a
// column of the engine's own date types (TKwField::EngineDate) takes the
// engine's form, NULL when empty.
TSqlText SQLFieldValue(TKwField* Field, bool WithName);
TSqlText SQLFieldValue(TKwField* Field, bool WithName, TKwDbEngine Engine);
// The text that SQLFieldValue quotes for a text, date or blob field, in
// Text; false for a number or a type without a value.
bool SQLFieldText(TKwField* Field, TKwDbEngine Engine, std::string& Text);
// SQLFieldValue(F, true) of every field, Separator between them.
TSqlText SQLFieldValues(const TKwFields& Fields, const TSqlText& Separator);
TSqlText SQLLimitClause();

// A date (ftDate, Format or LOC_DATE_FORMAT), time (ftTime, Format or
// LOC_TIME_FORMAT) or date-time ("DD/MM/YYYY HH:NN:SS:ZZZ") as text; the
// value 0 gives the format's blank mask (date letters blank, time letters
// "0"). Other types raise ETavrixException "KwSession: DateTimeToLocal".
std::string DateTimeToLocal(TKwFieldType FieldType, const std::string& Format, TDateTime Value);

// The value of Key in an option text ("OBLIG=X~FMT=#0"); empty when absent.
std::string PictureOption(const std::string& Picture, const std::string& Key);
// Picture without the single or double quotes around it; a "$NAME$" text
// then names a value of the name registry (kept as it stands until one is
// registered through SetPictureResolver).
std::string ResolvePicture(const std::string& Picture);
void SetPictureResolver(std::function<std::string(const std::string& Name)> Resolver);
// The length of the longest run of "#", "." and "0" (from the first of
// them on) in the first three ";" sections of a numeric format.
int FormatDigitCount(const std::string& Format);

class TCanvas;
class TControl;
class TForm;
// Default picture, maximum length, character case and width of a
// data-aware edit ("Picture", "DefaultPicture", "MaxLength", "CharCase"
// properties); Width is set only with a canvas.
void DefaultPictureChanged(TControl* Control, TCanvas* Canvas, TKwFieldType FieldType, int Size, int Decimals,
                           int& Width);
// The control itself when it is a form, else the nearest form among its parents.
TForm* FindParentForm(TControl* Control);
// On the form that holds Control (see the interface style), the first page
// control among its direct children leaves its first page for the second
// when that one has a visible tab: the page of a detail table's controls.
void ShowDetailPage(TControl* Control);
// Focuses the first tab stop of Control's form (without Control the active
// form, or the form at the front of the main window when forms are shown
// inside it) whose "DataSource" is Table (an edit's inner window counts as
// its edit); nothing when it has the focus already.
void FocusTableControl(TControl* Control, TComponent* Table);
class TKwTable;
// The change-key shortcut (SC_CHANGEKEY) on a key column of a table in
// dsEdit during key entry: posts the table directly when the parameter
// "IntegrityUpdate" is on and the user confirms. True when Key was handled.
bool HandleChangeKey(TControl* Control, uint16_t Key, TKwTable* Table, TKwField* Field);
// Prints the form's client image; Tabs names the tab sheets to print
// ("sheet[:browse]", comma-separated), each shown in turn, and with a
// browse once per page of its rows (Page Down until the row stays). All
// images are pages of one document.
void PrintFormTab(TForm* Form, const std::string& Tabs);

// The text of a browse's shown columns for the navigator's search: each
// column's select-list expression (calculated columns by their alias) as
// text, NULL as empty, after a "|", all concatenated in Engine's dialect.
// Columns of identifiers, of blobs, without "_" or of a table the registry
// does not know stay out; empty when none is left.
TSqlText ExprFilterColumns(const std::string& SqlText, const std::vector<std::string>& FieldNames,
                           TKwDbEngine Engine);
// What a page control or a panel shows changed (the controls' hook
// DbVisibleChanging): the details shown on the pages or the panel that did
// not follow their master turn that on and read their rows.
void DbVisibleChanged(TControl* Control, TControl* FirstPage, TControl* SecondPage);

// The SQL error log: newest line first, at most 101 lines. Empty name: the
// per-user data folder's "SQLErrors.txt" on first use; "no" switches it off.
extern std::string SqlErrorLogFile;
void LogSqlError(const std::string& Text);
// A box on the user-interface thread, the SQL error log elsewhere.
void ReportSessionError(const std::string& Text);
// The answer of a request that never reached the server or never came
// back: the connection is gone (not connected, lost, timed out).
bool IsConnectionLost(int Result);
// A request failed for a lost connection: the technical text (what was
// asked, the result) goes to the log, and the user is told once per
// connection, in French and in a box of normal size, that the server is
// out of reach.
void ReportConnectionLost(int Result, const std::string& Technical);
// The same; then the operation ends (silent abort off the UI thread).
void AbortSessionError(const std::string& Text);
