/* The password-validation plugin of the host's private MariaDB server
   (KwPrivateServer.h). It refuses every password a statement would give
   an account, so that no session changes the password of the account it
   shares with the others (SET PASSWORD needs no right for one's own
   account); with strict_password_validation on, a password given as its
   hash is refused too. Two exceptions: root's, which the host sets at
   every start, and the one account named by the global variable
   tav_password_lock_account, which only an account with SUPER sets (the
   host, for the account it is giving its password, and back to empty). */
#include <mysql/plugin_password_validation.h>
#include <string.h>

static char *account_open = NULL;

static MYSQL_SYSVAR_STR(account, account_open, PLUGIN_VAR_MEMALLOC | PLUGIN_VAR_NOCMDOPT,
                        "The one account, besides root, whose password a statement may set now", NULL, NULL, "");

static struct st_mysql_sys_var *variables[] = {MYSQL_SYSVAR(account), NULL};

static int same(const MYSQL_CONST_LEX_STRING *user, const char *name) {
  return user && name && name[0] && user->length == strlen(name) && memcmp(user->str, name, user->length) == 0;
}

static int validate(const MYSQL_CONST_LEX_STRING *user, const MYSQL_CONST_LEX_STRING *password,
                    const MYSQL_CONST_LEX_STRING *host) {
  (void)password;
  (void)host;
  return same(user, "root") || same(user, account_open) ? 0 : 1;
}

static struct st_mariadb_password_validation info = {MariaDB_PASSWORD_VALIDATION_INTERFACE_VERSION, validate};

maria_declare_plugin(tav_password_lock){
    MariaDB_PASSWORD_VALIDATION_PLUGIN,
    &info,
    "tav_password_lock",
    "Tavrix",
    "No session sets a password: the accounts' passwords are the host's",
    PLUGIN_LICENSE_GPL,
    NULL,
    NULL,
    0x0100,
    NULL,
    variables,
    "1.0",
    MariaDB_PLUGIN_MATURITY_STABLE} maria_declare_plugin_end;
