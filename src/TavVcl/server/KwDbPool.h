// Connections kept between the pieces of work of a program that opens one
// for each (the shop floor's requests), so that a piece of work pays for
// its statements, not for a connect and an authentication. A piece of
// work leases a connection (TKwDbPool::Take), runs its statements on the
// lease and gives it back as the lease ends: kept when it ends outside a
// transaction on a connection that is not lost (TKwDbBackend::Lost), at
// most MostIdle waiting, the others closed. A kept connection that its
// server closed meanwhile (its restart, its idle time-out) is opened again
// at the lease's first statement, which then runs on the new one.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "TavVcl/server/KwDbBackend.h"

class TKwDbPool;

class TKwDbLease {
public:
  TKwDbLease(TKwDbLease&& Other) noexcept;
  TKwDbLease& operator=(TKwDbLease&&) = delete;
  TKwDbLease(const TKwDbLease&) = delete;
  ~TKwDbLease();

  TKwDbEngine Engine() const { return FDb->Engine(); }
  const TKwSqlDialect& Dialect() const { return FDb->Dialect(); }
  TKwDbBackend& Backend() { return *FDb; }

  // Runs one statement (TKwDbBackend::Execute), through Rewrite first.
  TKwDbResult Execute(const TSqlText& Sql);
  void BeginTransaction();
  void Commit();
  void Rollback();
  bool InTransaction() const { return FInTransaction; }

  // What every statement goes through before it is sent (the program's
  // names of another database's tables qualified); none when empty.
  std::function<TSqlText(const TSqlText&)> Rewrite;

private:
  friend class TKwDbPool;
  TKwDbLease(TKwDbPool& Pool, TKwDbSettings Settings, std::unique_ptr<TKwDbBackend> Db, bool Kept);
  // Runs Step; on a connection taken from the pool, a first statement that
  // finds it lost is run again on a new one.
  template <class F>
  auto Run(F Step) -> decltype(Step());

  TKwDbPool* FPool;
  TKwDbSettings FSettings;
  std::unique_ptr<TKwDbBackend> FDb;
  bool FKept;  // taken from the pool, no statement run on it yet
  bool FInTransaction = false;
};

class TKwDbPool {
public:
  explicit TKwDbPool(size_t MostIdle = 32) : FMostIdle(MostIdle) {}
  // Closes the connections kept (their server sees them end).
  ~TKwDbPool();
  TKwDbPool(const TKwDbPool&) = delete;
  TKwDbPool& operator=(const TKwDbPool&) = delete;

  // A connection to Settings: one kept for the same settings, else a new
  // one (raising EDatabaseError when it cannot be opened).
  TKwDbLease Take(const TKwDbSettings& Settings);
  // The connections waiting to be taken.
  size_t Idle() const;
  // Closes the connections kept; those given back later are closed too.
  void CloseAll();

private:
  friend class TKwDbLease;
  void Give(TKwDbSettings Settings, std::unique_ptr<TKwDbBackend> Db);

  const size_t FMostIdle;
  mutable std::mutex FLock;
  bool FClosed = false;
  // Each with the settings that opened it.
  std::vector<std::pair<TKwDbSettings, std::unique_ptr<TKwDbBackend>>> FIdle;
};
