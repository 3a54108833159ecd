// The SQL Server engine of the database access: a connection through
// unixODBC without any login prompt, every statement prepared and its values
// bound; texts travel as UTF-16 both ways, so that nvarchar columns keep
// every character.
#include <sql.h>
#include <sqlext.h>

#include "MVProd_QRT/kit/IWLog.h"
#include "QrtDatabase.h"

namespace qrt {

namespace {

std::u16string ToUtf16(const std::string& S) {
  std::u16string R;
  for (size_t I = 0; I < S.size();) {
    unsigned char C = static_cast<unsigned char>(S[I]);
    char32_t Cp = C;
    size_t N = C < 0x80 ? 1 : (C & 0xE0) == 0xC0 ? 2 : (C & 0xF0) == 0xE0 ? 3 : 4;
    if (N > 1) {
      Cp = C & (0xFF >> (N + 1));
      for (size_t K = 1; K < N && I + K < S.size(); ++K) Cp = (Cp << 6) | (S[I + K] & 0x3F);
    }
    I += N;
    if (Cp >= 0x10000) {
      Cp -= 0x10000;
      R += static_cast<char16_t>(0xD800 + (Cp >> 10));
      R += static_cast<char16_t>(0xDC00 + (Cp & 0x3FF));
    } else {
      R += static_cast<char16_t>(Cp);
    }
  }
  return R;
}

std::string ToUtf8(const char16_t* S, size_t Count) {
  std::string R;
  for (size_t I = 0; I < Count; ++I) {
    char32_t Cp = S[I];
    if (Cp >= 0xD800 && Cp < 0xDC00 && I + 1 < Count)
      Cp = 0x10000 + ((Cp - 0xD800) << 10) + (S[++I] - 0xDC00);
    if (Cp < 0x80) {
      R += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
      R += static_cast<char>(0xC0 | (Cp >> 6));
      R += static_cast<char>(0x80 | (Cp & 0x3F));
    } else if (Cp < 0x10000) {
      R += static_cast<char>(0xE0 | (Cp >> 12));
      R += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
      R += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
      R += static_cast<char>(0xF0 | (Cp >> 18));
      R += static_cast<char>(0x80 | ((Cp >> 12) & 0x3F));
      R += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
      R += static_cast<char>(0x80 | (Cp & 0x3F));
    }
  }
  return R;
}

// The first diagnostic record; Conflict tells a deadlock victim (SQLSTATE
// 40001, SQL Server's 1205), LockTimeout a lock request that timed out
// (1222).
std::string Diagnostic(SQLSMALLINT Type, SQLHANDLE H, bool* Conflict = nullptr, bool* LockTimeout = nullptr) {
  SQLCHAR State[6] = {0}, Text[512] = {0};
  SQLINTEGER Native = 0;
  SQLSMALLINT Len = 0;
  if (SQL_SUCCEEDED(SQLGetDiagRecA(Type, H, 1, State, &Native, Text, sizeof Text, &Len))) {
    std::string S(reinterpret_cast<char*>(State));
    if (Conflict) *Conflict = S == "40001" || Native == 1205;
    if (LockTimeout) *LockTimeout = Native == 1222;
    return S + " " + reinterpret_cast<char*>(Text);
  }
  return "erreur ODBC";
}

void Check(SQLRETURN Rc, SQLSMALLINT Type, SQLHANDLE H) {
  if (SQL_SUCCEEDED(Rc) || Rc == SQL_NO_DATA) return;
  bool Conflict = false, LockTimeout = false;
  std::string Text = Diagnostic(Type, H, &Conflict, &LockTimeout);
  throw EQrtDatabase("Base de données : " + Text, Conflict, LockTimeout);
}

struct THandle {
  SQLSMALLINT Type = 0;
  SQLHANDLE H = SQL_NULL_HANDLE;
  THandle() = default;
  THandle(SQLSMALLINT T, SQLHANDLE Parent) { Alloc(T, Parent); }
  void Alloc(SQLSMALLINT T, SQLHANDLE Parent) {
    Type = T;
    if (!SQL_SUCCEEDED(SQLAllocHandle(T, Parent, &H)))
      throw EQrtDatabase("Base de données : mémoire insuffisante");
  }
  ~THandle() {
    if (H != SQL_NULL_HANDLE) SQLFreeHandle(Type, H);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
};

class TOdbcConnection final : public TQrtConnection {
 public:
  explicit TOdbcConnection(TQrtEngine Engine) : FEngine(Engine) {
    FEnv.Alloc(SQL_HANDLE_ENV, SQL_NULL_HANDLE);
    SQLSetEnvAttr(FEnv.H, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    FDbc.Alloc(SQL_HANDLE_DBC, FEnv.H);
  }
  ~TOdbcConnection() override {
    if (FConnected) SQLDisconnect(FDbc.H);
  }
  void Open(const std::string& Odbc);
  TQrtEngine Engine() const override { return FEngine; }

 protected:
  TQrtResult DoRun(const TQrtSqlText& Sql, const TQrtParams& Params) override;

 private:
  TQrtEngine FEngine;
  THandle FEnv, FDbc;
  bool FConnected = false;
};

void TOdbcConnection::Open(const std::string& Odbc) {
  SQLSetConnectAttr(FDbc.H, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0);
  SQLRETURN Rc =
      SQLDriverConnectA(FDbc.H, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(Odbc.c_str())), SQL_NTS,
                        nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(Rc))
    throw EQrtDatabase("Base de données injoignable : " + Diagnostic(SQL_HANDLE_DBC, FDbc.H));
  FConnected = true;
}

TQrtResult TOdbcConnection::DoRun(const TQrtSqlText& Sql, const TQrtParams& Params) {
  THandle St(SQL_HANDLE_STMT, FDbc.H);
  std::u16string Text = ToUtf16(Sql.Text());
  Check(SQLPrepareW(St.H, reinterpret_cast<SQLWCHAR*>(Text.data()), static_cast<SQLINTEGER>(Text.size())),
        SQL_HANDLE_STMT, St.H);
  std::vector<long long> Integers(Params.size());
  std::vector<double> Floats(Params.size());
  std::vector<std::u16string> Texts(Params.size());
  std::vector<SQLLEN> Ind(Params.size());
  for (size_t I = 0; I < Params.size(); ++I) {
    SQLUSMALLINT No = static_cast<SQLUSMALLINT>(I + 1);
    SQLRETURN Rc = SQL_SUCCESS;
    switch (Params[I].Kind()) {
      case TQrtValue::TKind::Null:
        Ind[I] = SQL_NULL_DATA;
        Rc = SQLBindParameter(St.H, No, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &Ind[I]);
        break;
      case TQrtValue::TKind::Integer:
        Integers[I] = Params[I].AsInteger();
        Rc = SQLBindParameter(St.H, No, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 0, 0, &Integers[I], 0,
                              nullptr);
        break;
      case TQrtValue::TKind::Float:
        Floats[I] = Params[I].AsFloat();
        Rc = SQLBindParameter(St.H, No, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &Floats[I], 0,
                              nullptr);
        break;
      case TQrtValue::TKind::Text:
        Texts[I] = ToUtf16(Params[I].AsText());
        Ind[I] = static_cast<SQLLEN>(Texts[I].size() * sizeof(char16_t));
        Rc = SQLBindParameter(St.H, No, SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                              Texts[I].empty() ? 1 : Texts[I].size(), 0, Texts[I].data(), Ind[I], &Ind[I]);
        break;
    }
    Check(Rc, SQL_HANDLE_STMT, St.H);
  }
  Check(SQLExecute(St.H), SQL_HANDLE_STMT, St.H);

  TQrtResult R;
  SQLSMALLINT N = 0;
  Check(SQLNumResultCols(St.H, &N), SQL_HANDLE_STMT, St.H);
  if (N == 0) {
    SQLLEN Count = 0;
    SQLRowCount(St.H, &Count);
    R.Affected = Count;
    return R;
  }
  std::vector<SQLSMALLINT> Types(N);
  for (SQLSMALLINT C = 1; C <= N; ++C) {
    SQLCHAR Name[256] = {0};
    SQLSMALLINT NameLen = 0, Digits = 0, Nullable = 0;
    SQLULEN Size = 0;
    Check(SQLDescribeColA(St.H, C, Name, sizeof Name, &NameLen, &Types[C - 1], &Size, &Digits, &Nullable),
          SQL_HANDLE_STMT, St.H);
    R.Columns.emplace_back(reinterpret_cast<char*>(Name));
  }
  for (;;) {
    SQLRETURN Rc = SQLFetch(St.H);
    if (Rc == SQL_NO_DATA) break;
    Check(Rc, SQL_HANDLE_STMT, St.H);
    TQrtRow Row(N);
    for (SQLSMALLINT C = 1; C <= N; ++C) {
      SQLLEN Len = 0;
      switch (Types[C - 1]) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
        case SQL_BIT: {
          long long V = 0;
          Check(SQLGetData(St.H, C, SQL_C_SBIGINT, &V, 0, &Len), SQL_HANDLE_STMT, St.H);
          if (Len != SQL_NULL_DATA) Row[C - 1] = TQrtValue(V);
          break;
        }
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE: {
          double V = 0;
          Check(SQLGetData(St.H, C, SQL_C_DOUBLE, &V, 0, &Len), SQL_HANDLE_STMT, St.H);
          if (Len != SQL_NULL_DATA) Row[C - 1] = TQrtValue(V);
          break;
        }
        default: {
          // Texts, exact decimals and dates, read in pieces.
          std::u16string V;
          char16_t Buffer[1024];
          for (;;) {
            SQLRETURN G = SQLGetData(St.H, C, SQL_C_WCHAR, Buffer, sizeof Buffer, &Len);
            if (G == SQL_NO_DATA || Len == SQL_NULL_DATA) break;
            Check(G, SQL_HANDLE_STMT, St.H);
            size_t Got = Len == SQL_NO_TOTAL || Len >= static_cast<SQLLEN>(sizeof Buffer)
                             ? 1023
                             : Len / sizeof(char16_t);
            V.append(Buffer, Got);
            if (G == SQL_SUCCESS) break;
          }
          if (Len != SQL_NULL_DATA) Row[C - 1] = TQrtValue(ToUtf8(V.data(), V.size()));
          break;
        }
      }
    }
    R.Rows.push_back(std::move(Row));
  }
  return R;
}

// A value of an ODBC connection string in braces, "}" doubled.
std::string Braced(const std::string& V) {
  std::string R = "{";
  for (char C : V) {
    R += C;
    if (C == '}') R += '}';
  }
  return R + "}";
}

}  // namespace

std::unique_ptr<TQrtConnection> QrtConnectOdbc(const std::string& Odbc, TQrtEngine Engine,
                                               const std::string& Password, int LockWait) {
  IWLogSecret(Password);
  auto C = std::make_unique<TOdbcConnection>(Engine);
  std::string Text = Odbc;
  if (!Text.empty() && Text.back() != ';') Text += ';';
  if (!Password.empty()) Text += "PWD=" + Braced(Password) + ";";
  C->Open(Text);
  if (LockWait > 0 && Engine == TQrtEngine::SqlServer)
    C->Run(TQrtSqlText::Assembled("SET LOCK_TIMEOUT " + std::to_string(LockWait * 1000)));
  return C;
}

}  // namespace qrt
