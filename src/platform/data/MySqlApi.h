// The MySQL C API, loaded at run time from a library chosen by name: the
// client library for a server, or the embedded server library with a data
// folder. Both export the same functions.
#pragma once

#include <mysql.h>

#include <memory>
#include <string>
#include <vector>

class TMySqlApi {
public:
  // Loads the library (a file name searched as dlopen does, or a path).
  // Throws Exception with the loader's message when the library or one of
  // its functions is missing.
  static std::unique_ptr<TMySqlApi> Load(const std::string& libraryName);
  ~TMySqlApi();
  TMySqlApi(const TMySqlApi&) = delete;
  TMySqlApi& operator=(const TMySqlApi&) = delete;

  const std::string& LibraryName() const { return FLibraryName; }
  // True when the library holds the embedded server (mysql_server_init starts it).
  bool IsEmbedded() const { return FEmbedded; }

  int (*server_init)(int, char**, char**) = nullptr;
  void (*server_end)() = nullptr;
  MYSQL* (*init)(MYSQL*) = nullptr;
  int (*options)(MYSQL*, enum mysql_option, const void*) = nullptr;
  MYSQL* (*real_connect)(MYSQL*, const char*, const char*, const char*, const char*, unsigned int,
                         const char*, unsigned long) = nullptr;
  void (*close)(MYSQL*) = nullptr;
  int (*real_query)(MYSQL*, const char*, unsigned long) = nullptr;
  int (*select_db)(MYSQL*, const char*) = nullptr;
  MYSQL_RES* (*store_result)(MYSQL*) = nullptr;
  MYSQL_RES* (*use_result)(MYSQL*) = nullptr;
  MYSQL_ROW (*fetch_row)(MYSQL_RES*) = nullptr;
  unsigned long* (*fetch_lengths)(MYSQL_RES*) = nullptr;
  MYSQL_FIELD* (*fetch_fields)(MYSQL_RES*) = nullptr;
  unsigned int (*num_fields)(MYSQL_RES*) = nullptr;
  my_ulonglong (*num_rows)(MYSQL_RES*) = nullptr;
  void (*free_result)(MYSQL_RES*) = nullptr;
  int (*next_result)(MYSQL*) = nullptr;
  unsigned int (*field_count)(MYSQL*) = nullptr;
  my_ulonglong (*affected_rows)(MYSQL*) = nullptr;
  my_ulonglong (*insert_id)(MYSQL*) = nullptr;
  const char* (*error)(MYSQL*) = nullptr;
  unsigned int (*errno_)(MYSQL*) = nullptr;
  unsigned long (*real_escape_string)(MYSQL*, char*, const char*, unsigned long) = nullptr;
  int (*set_character_set)(MYSQL*, const char*) = nullptr;
  int (*ping)(MYSQL*) = nullptr;
  int (*autocommit)(MYSQL*, my_bool) = nullptr;
  my_bool (*commit)(MYSQL*) = nullptr;
  my_bool (*rollback)(MYSQL*) = nullptr;
  // Prepared statements (the binary protocol); nullptr when the library has none.
  MYSQL_STMT* (*stmt_init)(MYSQL*) = nullptr;
  int (*stmt_prepare)(MYSQL_STMT*, const char*, unsigned long) = nullptr;
  unsigned long (*stmt_param_count)(MYSQL_STMT*) = nullptr;
  MYSQL_RES* (*stmt_result_metadata)(MYSQL_STMT*) = nullptr;
  my_bool (*stmt_bind_result)(MYSQL_STMT*, MYSQL_BIND*) = nullptr;
  int (*stmt_execute)(MYSQL_STMT*) = nullptr;
  int (*stmt_fetch)(MYSQL_STMT*) = nullptr;
  int (*stmt_fetch_column)(MYSQL_STMT*, MYSQL_BIND*, unsigned int, unsigned long) = nullptr;
  my_bool (*stmt_close)(MYSQL_STMT*) = nullptr;
  const char* (*stmt_error)(MYSQL_STMT*) = nullptr;
  bool HasStatements() const {
    return stmt_init && stmt_prepare && stmt_param_count && stmt_result_metadata && stmt_bind_result &&
           stmt_execute && stmt_fetch && stmt_fetch_column && stmt_close && stmt_error;
  }
  void (*thread_init)() = nullptr;
  void (*thread_end)() = nullptr;

private:
  TMySqlApi() = default;
  void* FHandle = nullptr;
  std::string FLibraryName;
  bool FEmbedded = false;
};

// Runs one statement and returns every row of its result as text (NULL as
// an empty string); for a statement without a result, no rows. Throws
// Exception with the server's message on failure.
std::vector<std::vector<std::string>> MySqlQueryAll(TMySqlApi& api, MYSQL* conn, const std::string& sql);
// Runs one statement that returns no rows. Throws Exception on failure.
void MySqlExec(TMySqlApi& api, MYSQL* conn, const std::string& sql);
