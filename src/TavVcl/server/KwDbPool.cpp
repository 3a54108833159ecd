#include "TavVcl/server/KwDbPool.h"

TKwDbLease::TKwDbLease(TKwDbPool& Pool, TKwDbSettings Settings, std::unique_ptr<TKwDbBackend> Db, bool Kept)
    : FPool(&Pool), FSettings(std::move(Settings)), FDb(std::move(Db)), FKept(Kept) {}

TKwDbLease::TKwDbLease(TKwDbLease&& Other) noexcept
    : Rewrite(std::move(Other.Rewrite)),
      FPool(Other.FPool),
      FSettings(std::move(Other.FSettings)),
      FDb(std::move(Other.FDb)),
      FKept(Other.FKept),
      FInTransaction(Other.FInTransaction) {}

TKwDbLease::~TKwDbLease() {
  if (!FDb) return;
  // A transaction left open ends with the connection: its server rolls it back.
  if (FInTransaction || FDb->Lost() || !FDb->Connected()) return;
  FPool->Give(std::move(FSettings), std::move(FDb));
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
  {
    std::lock_guard<std::mutex> lock(FLock);
    for (size_t i = FIdle.size(); i-- > 0;)
      if (FIdle[i].first == Settings) {
        std::unique_ptr<TKwDbBackend> db = std::move(FIdle[i].second);
        FIdle.erase(FIdle.begin() + static_cast<std::ptrdiff_t>(i));
        return TKwDbLease(*this, Settings, std::move(db), true);
      }
  }
  std::unique_ptr<TKwDbBackend> db = CreateDbBackend(Settings.Engine);
  db->Connect(Settings);
  return TKwDbLease(*this, Settings, std::move(db), false);
}

size_t TKwDbPool::Idle() const {
  std::lock_guard<std::mutex> lock(FLock);
  return FIdle.size();
}

void TKwDbPool::Give(TKwDbSettings Settings, std::unique_ptr<TKwDbBackend> Db) {
  std::lock_guard<std::mutex> lock(FLock);
  if (FClosed || FIdle.size() >= FMostIdle) return;  // Db closes as it goes
  FIdle.emplace_back(std::move(Settings), std::move(Db));
}

void TKwDbPool::CloseAll() {
  std::vector<std::pair<TKwDbSettings, std::unique_ptr<TKwDbBackend>>> idle;
  {
    std::lock_guard<std::mutex> lock(FLock);
    FClosed = true;
    idle.swap(FIdle);
  }
}
