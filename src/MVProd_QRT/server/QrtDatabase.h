// The production database of the web application: the connection string
// of [CONFIG] CONNEXION read into its parts, and a connection to a MariaDB
// or MySQL server through MariaDB's client library. The string and its
// password appear in no message: errors name only what is wrong.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace qrt {

class EQrtDatabase : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TQrtConnexion {
  std::string Host = "localhost";
  unsigned Port = 3306;
  std::string Database;
  std::string User;
  std::string Password;
};

// "Server=127.0.0.1;Port=3306;Database=prod;Uid=qrt;Pwd=...": keys in any
// case, separated by ";", with the ADO names as well (Data Source, Initial
// Catalog, User ID, Password); other keys (Provider ...) are ignored.
// Raises EQrtDatabase for an empty text, a part without "=" or a bad port.
TQrtConnexion ParseConnexion(const std::string& Text);

class TQrtDatabase {
 public:
  // Starts the client library; once, before the request threads start.
  static void LibraryInit();

  // Connects (5 s at most); raises EQrtDatabase with the server's reason.
  explicit TQrtDatabase(const std::string& Connexion);
  ~TQrtDatabase();
  TQrtDatabase(const TQrtDatabase&) = delete;
  TQrtDatabase& operator=(const TQrtDatabase&) = delete;
  // The MYSQL handle of the connection.
  void* Handle() const { return FHandle; }
  std::string ServerVersion() const;

 private:
  void* FHandle = nullptr;
};

}  // namespace qrt
