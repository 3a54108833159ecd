// A scripted peer for lookups and key reservations: every open (200)
// is recorded and answered with the next scripted result (no row when the
// script is empty), every string lock (20, 21) is recorded and answered by
// the Grant rule. The first column of a result is its row identifier.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "FakeServer.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/DialogHooks.h"

struct TScriptedResult {
  std::string Table = "TBLarticle";
  std::string Prefix = "ART_";
  std::vector<std::pair<TKwFieldType, std::string>> Columns;  // ftAutoInc, ftInteger or ftChar
  std::vector<std::vector<std::string>> Rows;
};

class TResultPeer {
public:
  explicit TResultPeer(TFakeServer& Fake) : FFake(Fake) {
    Fake.Respond([this](TKwMessage& Rq, TKwMessage& A) { Answer(Rq, A); });
  }
  ~TResultPeer() { FFake.Respond({}); }

  void Push(TScriptedResult R) {
    std::lock_guard<std::mutex> g(FLock);
    FResults.push_back(std::move(R));
  }
  // The lock name is granted unless Holder is set for it.
  void HoldLock(const std::string& Name, const std::string& Holder) {
    std::lock_guard<std::mutex> g(FLock);
    FHeld.emplace_back(Name, Holder);
  }
  std::vector<std::string> Sqls() {
    std::lock_guard<std::mutex> g(FLock);
    return FSqls;
  }
  // "LOCK name" / "UNLOCK name", in order.
  std::vector<std::string> Locks() {
    std::lock_guard<std::mutex> g(FLock);
    return FLocks;
  }
  void Clear() {
    std::lock_guard<std::mutex> g(FLock);
    FSqls.clear();
    FLocks.clear();
  }

private:
  void Answer(TKwMessage& Rq, TKwMessage& A) {
    std::lock_guard<std::mutex> g(FLock);
    switch (Rq.Code()) {
      case CS_QUERYFIRST: {
        FSqls.push_back(ReadQueryOpenRequest(Rq).Sql);
        TScriptedResult r;
        if (!FResults.empty()) {
          r = std::move(FResults.front());
          FResults.pop_front();
        }
        if (r.Columns.empty()) r.Columns = {{ftAutoInc, r.Prefix + "ID"}};
        TQueryOpenAnswer a;
        a.Head = {++FHandle, r.Table, r.Prefix, deMySql, false, false, static_cast<int32_t>(r.Rows.size()), {}};
        for (auto& [type, name] : r.Columns) a.Head.Columns.push_back({type, name, false, false, 20, 0, 0});
        a.AllSent = true;
        for (auto& row : r.Rows) {
          TQueryRow qr{static_cast<uint64_t>(std::stoul(row[0])), {}};
          for (size_t c = 0; c < r.Columns.size(); ++c)
            qr.Values.push_back(r.Columns[c].first == ftChar ? TQueryValue(row[c]) : TQueryValue(std::stoi(row[c])));
          a.Ids.push_back(qr.Id);
          a.Rows.push_back(std::move(qr));
        }
        a.ServerMs = 1;
        WriteQueryOpenAnswer(A, a);
        break;
      }
      case CS_LOCKSTRING:
      case CS_UNLOCKSTRING: {
        std::string name = Rq.ReadString();
        bool lock = Rq.Code() == CS_LOCKSTRING;
        FLocks.push_back((lock ? "LOCK " : "UNLOCK ") + name);
        std::string holder;
        for (auto& [n, h] : FHeld)
          if (n == name) holder = h;
        A.WriteBoolean(!lock || holder.empty());
        if (lock && !holder.empty()) A.WriteString(holder);
        break;
      }
      default: break;
    }
  }

  TFakeServer& FFake;
  std::mutex FLock;
  std::deque<TScriptedResult> FResults;
  std::vector<std::pair<std::string, std::string>> FHeld;
  std::vector<std::string> FSqls, FLocks;
  int FHandle = 0;
};

// The process's session on the scripted peer while it lives, with the
// texts of the message boxes shown meanwhile (each answered with its first button).
struct TScriptedSession {
  TScriptedSession() : Session(nullptr, Fake.Client()), SavedSession(FDesignSession) {
    FDesignSession = &Session;
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    SavedHooks = SetDialogHooks(hooks);
  }
  ~TScriptedSession() {
    SetDialogHooks(SavedHooks);
    FDesignSession = SavedSession;
  }
  TFakeServer Fake;
  TResultPeer Peer{Fake};
  TKwSession Session;
  TKwSession* SavedSession;
  TDialogHooks SavedHooks;
  std::vector<std::string> Boxes;
};
