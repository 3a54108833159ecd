#include "TavVcl/server/KwDbPool.h"

namespace {

// Everything that opened a connection, each part with its length.
std::string KeyOf(const TKwDbSettings& S) {
  std::string key = std::to_string(static_cast<int>(S.Engine)) + ':' + std::to_string(S.Port) + ':' +
                    std::to_string(S.LockWait) + ':' + std::to_string(S.ConnectTimeout) + ':';
  for (const std::string* part : {&S.Host, &S.Database, &S.User, &S.Password, &S.Socket, &S.Provider, &S.Options}) {
    key += std::to_string(part->size());
    key += ':';
    key += *part;
  }
  return key;
}

}  // namespace

TKwDbLease::TKwDbLease(TKwDbPool& Pool, std::string Key, TKwDbSettings Settings, std::unique_ptr<TKwDbBackend> Db,
                       bool Kept)
    : FPool(&Pool), FKey(std::move(Key)), FSettings(std::move(Settings)), FDb(std::move(Db)), FKept(Kept) {}

TKwDbLease::TKwDbLease(TKwDbLease&& Other) noexcept
    : Rewrite(std::move(Other.Rewrite)),
      FPool(Other.FPool),
      FKey(std::move(Other.FKey)),
      FSettings(std::move(Other.FSettings)),
      FDb(std::move(Other.FDb)),
      FKept(Other.FKept),
      FInTransaction(Other.FInTransaction) {}

TKwDbLease::~TKwDbLease() {
  if (!FDb) return;
  // A transaction left open ends with the connection: its server rolls it back.
  if (FInTransaction || FDb->Lost() || !FDb->Connected()) return;
  FPool->Give(std::move(FKey), std::move(FDb));
}

template <class F>
auto TKwDbLease::Run(F Step) -> decltype(Step()) {
  if (!FKept) return Step();
  FKept = false;
  try {
    return Step();
  } catch (const EDatabaseError&) {
    if (!FDb->Lost()) throw;
    std::unique_ptr<TKwDbBackend> fresh = CreateDbBackend(FSettings.Engine);
    fresh->Connect(FSettings);
    FDb = std::move(fresh);
    return Step();
  }
}

TKwDbResult TKwDbLease::Execute(const TSqlText& Sql) {
  const TSqlText sent = Rewrite ? Rewrite(Sql) : Sql;
  return Run([&] { return FDb->Execute(sent); });
}

void TKwDbLease::BeginTransaction() {
  Run([&] { FDb->BeginTransaction(); });
  FInTransaction = true;
}

void TKwDbLease::Commit() {
  FDb->Commit();
  FInTransaction = false;
}

void TKwDbLease::Rollback() {
  FDb->Rollback();
  FInTransaction = false;
}

TKwDbPool::~TKwDbPool() { CloseAll(); }

TKwDbLease TKwDbPool::Take(const TKwDbSettings& Settings) {
  std::string key = KeyOf(Settings);
  {
    std::lock_guard<std::mutex> lock(FLock);
    for (size_t i = FIdle.size(); i-- > 0;)
      if (FIdle[i].first == key) {
        std::unique_ptr<TKwDbBackend> db = std::move(FIdle[i].second);
        FIdle.erase(FIdle.begin() + static_cast<std::ptrdiff_t>(i));
        return TKwDbLease(*this, std::move(key), Settings, std::move(db), true);
      }
  }
  std::unique_ptr<TKwDbBackend> db = CreateDbBackend(Settings.Engine);
  db->Connect(Settings);
  return TKwDbLease(*this, std::move(key), Settings, std::move(db), false);
}

size_t TKwDbPool::Idle() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FIdle.size();
}

void TKwDbPool::Give(std::string Key, std::unique_ptr<TKwDbBackend> Db) {
  std::lock_guard<std::mutex> lock(FLock);
  if (FClosed || FIdle.size() >= FMostIdle) return;  // Db closes as it goes
  FIdle.emplace_back(std::move(Key), std::move(Db));
}

void TKwDbPool::CloseAll() {
  std::vector<std::pair<std::string, std::unique_ptr<TKwDbBackend>>> idle;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FClosed = true;
    idle.swap(FIdle);
  }
}
