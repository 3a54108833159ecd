// Every function that runs or takes SQL takes TSqlText: a std::string, a
// const char* of a run-time value or a char array filled at run time does
// not compile where SQL is expected. Checked at compile time.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>

#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwQueryParser.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"

namespace {

template <class T>
concept RunsAsSql = requires(T v, TKwCustomQuery& q, TKwQuery& r, TKwDbBackend& db, TKwTaskStore& tasks,
                             TKwSelectParts& parts) {
  Query(v, true);
  QueryExec(v);
  q.OpenQuery(v);
  q.OpenQuery(TSqlText(), v);
  q.QueryExec(v);
  q.QueryExec(TSqlText(), v);
  q.QueryFirstID(v, TSqlText());
  q.Seek(v);
  q.InternalSeek(v);
  q.Exists(v);
  r.QueryExec(v);
  db.Execute(v);
  db.ExecuteBatch(v);
  tasks.Select(v);
  tasks.Exec(v);
  tasks.Insert(v);
  SplitSelect(v, parts);
  AdaptLimit(v, deMySql);
  JoinStatementBatch(v);
};

// The format forms: the format is a fragment of the source, the arguments
// are fragments or values.
template <class T>
concept FormatsSql = requires(T v, TKwCustomQuery& q) {
  Query(v, {1});
  Query(v, {1}, true);
  QueryAll(v, {1});
  QueryExec(v, {1});
  q.Seek(v, {1});
  SqlFormat(v, {1}, deMySql);
};

template <class T>
concept IsSqlArgument = requires(T v) { SqlFormat("%s", {v}, deMySql); };

static_assert(RunsAsSql<TSqlText>);
static_assert(RunsAsSql<const TSqlText&>);
static_assert(!RunsAsSql<std::string>);
static_assert(!RunsAsSql<const std::string&>);
static_assert(!RunsAsSql<const char*>);
static_assert(!RunsAsSql<char*>);
static_assert(!RunsAsSql<std::string_view>);
static_assert(!RunsAsSql<char (&)[16]>);  // a buffer filled at run time

static_assert(FormatsSql<TSqlFragment>);
static_assert(!FormatsSql<std::string>);
static_assert(!FormatsSql<const char*>);
static_assert(!FormatsSql<std::string_view>);

// A string literal is program text: it converts.
static_assert(std::is_convertible_v<const char (&)[9], TSqlText>);
static_assert(!std::is_convertible_v<std::string, TSqlText>);
static_assert(!std::is_convertible_v<const char*, TSqlText>);

// Arguments: texts (quoted by the formatter), numbers, fragments; not
// pointers, characters or Booleans, whose meaning in SQL is a guess.
static_assert(IsSqlArgument<std::string> && IsSqlArgument<const char*> && IsSqlArgument<TSqlText>);
static_assert(IsSqlArgument<int> && IsSqlArgument<int64_t> && IsSqlArgument<uint32_t> && IsSqlArgument<double>);
static_assert(!IsSqlArgument<bool> && !IsSqlArgument<char> && !IsSqlArgument<const void*> &&
              !IsSqlArgument<TKwCustomQuery*>);

}  // namespace
