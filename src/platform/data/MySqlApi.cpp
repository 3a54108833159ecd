#include "platform/data/MySqlApi.h"

#include <dlfcn.h>

#include "platform/data/MySqlThread.h"
#include "platform/rtl/Exceptions.h"

namespace {
template <typename F>
void Bind(void* handle, const char* name, F& fn, const std::string& lib, bool required = true) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  if (!fn && required)
    throw Exception("La fonction " + std::string(name) + " est absente de " + lib);
}
}  // namespace

std::unique_ptr<TMySqlApi> TMySqlApi::Load(const std::string& libraryName) {
  void* handle = dlopen(libraryName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    throw Exception("Impossible de charger la librairie MySQL " + libraryName + " : " + (why ? why : "?"));
  }
  std::unique_ptr<TMySqlApi> api(new TMySqlApi);
  api->FHandle = handle;
  api->FLibraryName = libraryName;
  Bind(handle, "mysql_server_init", api->server_init, libraryName);
  Bind(handle, "mysql_server_end", api->server_end, libraryName);
  Bind(handle, "mysql_init", api->init, libraryName);
  Bind(handle, "mysql_options", api->options, libraryName);
  Bind(handle, "mysql_real_connect", api->real_connect, libraryName);
  Bind(handle, "mysql_close", api->close, libraryName);
  Bind(handle, "mysql_real_query", api->real_query, libraryName);
  Bind(handle, "mysql_select_db", api->select_db, libraryName);
  Bind(handle, "mysql_store_result", api->store_result, libraryName);
  Bind(handle, "mysql_use_result", api->use_result, libraryName);
  Bind(handle, "mysql_fetch_row", api->fetch_row, libraryName);
  Bind(handle, "mysql_fetch_lengths", api->fetch_lengths, libraryName);
  Bind(handle, "mysql_fetch_fields", api->fetch_fields, libraryName);
  Bind(handle, "mysql_num_fields", api->num_fields, libraryName);
  Bind(handle, "mysql_num_rows", api->num_rows, libraryName);
  Bind(handle, "mysql_free_result", api->free_result, libraryName);
  Bind(handle, "mysql_next_result", api->next_result, libraryName);
  Bind(handle, "mysql_field_count", api->field_count, libraryName);
  Bind(handle, "mysql_affected_rows", api->affected_rows, libraryName);
  Bind(handle, "mysql_insert_id", api->insert_id, libraryName);
  Bind(handle, "mysql_error", api->error, libraryName);
  Bind(handle, "mysql_errno", api->errno_, libraryName);
  Bind(handle, "mysql_real_escape_string", api->real_escape_string, libraryName);
  Bind(handle, "mysql_set_character_set", api->set_character_set, libraryName);
  Bind(handle, "mysql_ping", api->ping, libraryName);
  Bind(handle, "mysql_autocommit", api->autocommit, libraryName);
  Bind(handle, "mysql_commit", api->commit, libraryName);
  Bind(handle, "mysql_rollback", api->rollback, libraryName);
  Bind(handle, "mysql_stmt_init", api->stmt_init, libraryName, false);
  Bind(handle, "mysql_stmt_prepare", api->stmt_prepare, libraryName, false);
  Bind(handle, "mysql_stmt_param_count", api->stmt_param_count, libraryName, false);
  Bind(handle, "mysql_stmt_result_metadata", api->stmt_result_metadata, libraryName, false);
  Bind(handle, "mysql_stmt_bind_result", api->stmt_bind_result, libraryName, false);
  Bind(handle, "mysql_stmt_execute", api->stmt_execute, libraryName, false);
  Bind(handle, "mysql_stmt_fetch", api->stmt_fetch, libraryName, false);
  Bind(handle, "mysql_stmt_fetch_column", api->stmt_fetch_column, libraryName, false);
  Bind(handle, "mysql_stmt_close", api->stmt_close, libraryName, false);
  Bind(handle, "mysql_stmt_error", api->stmt_error, libraryName, false);
  Bind(handle, "mysql_thread_init", api->thread_init, libraryName, false);
  Bind(handle, "mysql_thread_end", api->thread_end, libraryName, false);
  MySqlRegisterThreadEnd(api->thread_end);
  // Only the embedded server library carries the server's own symbols.
  api->FEmbedded = dlsym(handle, "init_embedded_server") != nullptr;
  return api;
}

TMySqlApi::~TMySqlApi() {
  // The library stays loaded: the embedded server cannot be restarted in
  // one process, and client threads may still hold its thread state.
}

void MySqlExec(TMySqlApi& api, MYSQL* conn, const std::string& sql) {
  if (api.real_query(conn, sql.data(), sql.size()) != 0)
    throw EDatabaseError(std::string(api.error(conn)) + " [" + sql + "]");
  // Drain any result so the connection stays usable.
  if (MYSQL_RES* res = api.store_result(conn)) api.free_result(res);
}

std::vector<std::vector<std::string>> MySqlQueryAll(TMySqlApi& api, MYSQL* conn, const std::string& sql) {
  if (api.real_query(conn, sql.data(), sql.size()) != 0)
    throw EDatabaseError(std::string(api.error(conn)) + " [" + sql + "]");
  std::vector<std::vector<std::string>> rows;
  MYSQL_RES* res = api.store_result(conn);
  if (!res) {
    if (api.field_count(conn) != 0) throw EDatabaseError(api.error(conn));
    return rows;
  }
  unsigned n = api.num_fields(res);
  while (MYSQL_ROW row = api.fetch_row(res)) {
    unsigned long* lengths = api.fetch_lengths(res);
    std::vector<std::string> r(n);
    for (unsigned i = 0; i < n; ++i)
      if (row[i]) r[i].assign(row[i], lengths[i]);
    rows.push_back(std::move(r));
  }
  api.free_result(res);
  return rows;
}
