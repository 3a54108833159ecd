#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TavVcl/foundation/KwList.h"

namespace {

std::vector<std::string> Texts(const TArray& a) {
  std::vector<std::string> r;
  for (int i = 0; i < a.GetCount(); ++i) r.push_back(a.GetAsString(i));
  return r;
}

std::vector<int64_t> Ints(const TArray& a) {
  std::vector<int64_t> r;
  for (int i = 0; i < a.GetCount(); ++i) r.push_back(a.GetAsInt64(i));
  return r;
}

TEST(IntList, ValuesAndIndexErrors) {
  TIntList l;
  EXPECT_EQ(l.Add(-5), 0);
  EXPECT_EQ(l.Add(7), 1);
  l.Put(0, 3);
  EXPECT_EQ(l.Get(0), 3);
  EXPECT_EQ(l.IndexOf(7), 1);
  EXPECT_EQ(l.IndexOf(99), -1);
  EXPECT_EQ(l.Pop(), 7);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_THROW(l.Get(1), EListError);
  EXPECT_THROW(l.Put(-1, 0), EListError);
  l.Pop();
  EXPECT_THROW(l.Pop(), EListError);

  TIDList ids;
  ids.Add(4000000000u);
  EXPECT_EQ(ids.Get(0), 4000000000u);
  EXPECT_EQ(ids.IndexOf(4000000000u), 0);
  EXPECT_THROW(ids.Get(2), EListError);
  ids.SetCount(3);
  EXPECT_EQ(ids.Get(2), 0u);
  ids.SetCapacity(100);
  EXPECT_EQ(ids.Count(), 3);
  l.SetCount(2);
  EXPECT_EQ(l.Get(1), 0);
  EXPECT_THROW(l.SetCount(-1), EListError);
}

TEST(TavrixException, FormatsItsMessage) {
  try {
    throw ETavrixException("%s: %d", {"Article", 12});
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Article: 12");
    EXPECT_STREQ(e.ClassName(), "ETavrixException");
  }
  EXPECT_EQ(ETavrixException("plain %d").Message(), "plain %d");
}

TEST(TypedArray, SetCountZeroesNewElements) {
  TIntegerArray a;
  a.SetCount(3);
  EXPECT_EQ(Ints(a), (std::vector<int64_t>{0, 0, 0}));
  a.SetAsInteger(0, 10);
  a.SetAsInteger(2, -30);
  a.SetCount(5);
  EXPECT_EQ(Ints(a), (std::vector<int64_t>{10, 0, -30, 0, 0}));
  a.SetCount(1);
  a.SetCount(3);
  EXPECT_EQ(Ints(a), (std::vector<int64_t>{10, 0, 0}));

  TStringArray s;
  s.SetCount(2);
  s.SetAsString(1, "x");
  s.SetCount(1);
  s.SetCount(2);
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"", ""}));
}

TEST(TypedArray, MoveDataOverlapsBothWays) {
  struct {
    int src, dst, count;
    std::vector<std::string> expected;
  } cases[] = {
      {0, 1, 2, {"a", "a", "b"}},
      {1, 0, 2, {"b", "c", "c"}},
      {0, 2, 1, {"a", "b", "a"}},
      {1, 1, 2, {"a", "b", "c"}},
      {0, 0, 0, {"a", "b", "c"}},
  };
  for (const auto& c : cases) {
    TStringArray s;
    TInt64Array n;
    s.SetCount(3);
    n.SetCount(3);
    for (int i = 0; i < 3; ++i) {
      s.SetAsString(i, std::string(1, char('a' + i)));
      n.SetAsInt64(i, 'a' + i);
    }
    s.MoveData(c.src, c.dst, c.count);
    n.MoveData(c.src, c.dst, c.count);
    EXPECT_EQ(Texts(s), c.expected) << c.src << "->" << c.dst;
    std::vector<int64_t> asInts;
    for (const auto& t : c.expected) asInts.push_back(t[0]);
    EXPECT_EQ(Ints(n), asInts) << c.src << "->" << c.dst;
    EXPECT_THROW(s.MoveData(2, 0, 2), EListError);
    EXPECT_THROW(n.MoveData(0, 2, 2), EListError);
  }
}

TEST(TypedArray, DeleteWorksForEveryKind) {
  std::vector<std::unique_ptr<TArray>> arrays;
  arrays.push_back(std::make_unique<TBooleanArray>());
  arrays.push_back(std::make_unique<TIDArray>());
  arrays.push_back(std::make_unique<TIntegerArray>());
  arrays.push_back(std::make_unique<TInt64Array>());
  arrays.push_back(std::make_unique<TDoubleArray>());
  arrays.push_back(std::make_unique<TBlobArray>());
  for (auto& a : arrays) {
    a->SetCount(4);
    for (int i = 0; i < 4; ++i) a->SetAsInteger(i, a->Kind() == 1 ? i % 2 : (i + 1) * 10);
    a->Delete(1, 1);
    if (a->Kind() == 1)
      EXPECT_EQ(Ints(*a), (std::vector<int64_t>{0, 0, 1}));
    else
      EXPECT_EQ(Ints(*a), (std::vector<int64_t>{10, 30, 40})) << "kind " << int(a->Kind());
    EXPECT_THROW(a->Delete(2, 2), EListError);
    EXPECT_THROW(a->GetAsInteger(3), EListError);
    EXPECT_THROW(a->SetAsDouble(-1, 0), EListError);
    a->Delete(0, 3);
    EXPECT_EQ(a->GetCount(), 0);
  }
  TStringArray s;
  s.SetCount(3);
  s.SetAsString(2, "c");
  s.Delete(0, 2);
  EXPECT_EQ(Texts(s), (std::vector<std::string>{"c"}));
}

TEST(TypedArray, ElementsKeepTheirTypeAndMismatchesAreRefused) {
  TIDArray ids;
  ids.SetCount(1);
  ids.SetAsID(0, 4000000000u);
  EXPECT_EQ(ids.GetAsID(0), 4000000000u);
  EXPECT_EQ(ids.GetAsInt64(0), 4000000000LL);
  TInt64Array big;
  big.SetCount(1);
  big.SetAsInt64(0, 1LL << 40);
  EXPECT_EQ(big.GetAsInt64(0), 1LL << 40);
  TDoubleArray d;
  d.SetCount(1);
  d.SetAsDouble(0, 2.75);
  EXPECT_EQ(d.GetAsDouble(0), 2.75);
  EXPECT_EQ(d.GetAsInteger(0), 2);
  TBooleanArray b;
  b.SetCount(1);
  b.SetAsBoolean(0, true);
  EXPECT_TRUE(b.GetAsBoolean(0));
  TStringArray s;
  s.SetCount(1);
  EXPECT_THROW(s.GetAsInteger(0), EInvalidCast);
  EXPECT_THROW(d.SetAsString(0, "x"), EInvalidCast);
  EXPECT_THROW(s.SetCount(-1), EListError);
}

TEST(LockList, HoldersAndRelease) {
  TLockList l;
  TObject a, b;
  EXPECT_EQ(l.AddUnique("Article.12", &a), nullptr);
  EXPECT_EQ(l.AddUnique("ARTICLE.12", &b), &a);
  EXPECT_EQ(l.AddUnique("article.12", &a), &a);
  EXPECT_EQ(l.TestUnique("article.12", nullptr), &a);
  EXPECT_EQ(l.DeleteUnique("article.12", &b), &a);
  EXPECT_EQ(l.TestUnique("ARTICLE.12", &b), &a);
  EXPECT_EQ(l.DeleteUnique("Article.12", &a), nullptr);
  EXPECT_EQ(l.LastDeletedOwner(), &a);
  EXPECT_EQ(l.TestUnique("Article.12", &a), nullptr);
  EXPECT_EQ(l.DeleteUnique("Article.12", &a), nullptr);
  EXPECT_EQ(l.Count(), 0);

  for (const char* k : {"k3", "K1", "k2"}) l.AddUnique(k, &a);
  l.AddUnique("k0", &b);
  EXPECT_EQ(l.GetString(0), "K0");
  EXPECT_EQ(l.GetString(3), "K3");
  EXPECT_EQ(l.GetObject(0), &b);
  EXPECT_TRUE(l.GetSorted());
  l.UnlockAll(&a);
  EXPECT_EQ(l.Count(), 1);
  EXPECT_EQ(l.GetObject(0), &b);
  l.UnlockAll(&b);
  EXPECT_EQ(l.Count(), 0);
}

TEST(LockList, PrimitivesFindFirstMatchAndInsertionPoint) {
  TCustomLockList l(false);
  bool exists = true;
  TObject x;
  EXPECT_EQ(l.InternalAdd("b", &x, exists), 0);
  EXPECT_FALSE(exists);
  EXPECT_EQ(l.InternalAdd("d", &x, exists), 1);
  EXPECT_EQ(l.InternalAdd("B", &x, exists), 0);
  EXPECT_TRUE(exists);
  int index = -1;
  EXPECT_FALSE(l.InternalFindEx("C", index));
  EXPECT_EQ(index, 1);
  EXPECT_TRUE(l.InternalFind("d", index));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(l.InternalDelete("zz"), -1);
  EXPECT_EQ(l.InternalDelete("b"), 0);
  EXPECT_EQ(l.Count(), 1);
}

// Connection threads take and release named locks at the same time.
TEST(LockList, EightThreadsNeverShareAKeyAndLoseNothing) {
  constexpr int kThreads = 8, kOwnKeys = 500, kShared = 16, kRounds = 4000;
  TLockList list;
  std::vector<TObject> owners(kThreads);
  std::atomic<int> holders[kShared];
  for (auto& h : holders) h = 0;
  std::atomic<int> violations{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      TObject* me = &owners[t];
      std::mt19937 rng(t);
      for (int i = 0; i < kOwnKeys; ++i)
        if (list.AddUnique("own." + std::to_string(t) + "." + std::to_string(i), me) != nullptr) ++violations;
      for (int r = 0; r < kRounds; ++r) {
        int k = static_cast<int>(rng() % kShared);
        std::string key = (r % 2 ? "Shared." : "SHARED.") + std::to_string(k);
        if (list.AddUnique(key, me) == nullptr) {
          if (holders[k].fetch_add(1) != 0) ++violations;
          if (list.TestUnique(key, nullptr) != me) ++violations;
          holders[k].fetch_sub(1);
          if (list.DeleteUnique(key, me) != nullptr) ++violations;
        }
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(violations.load(), 0);
  EXPECT_EQ(list.Count(), kThreads * kOwnKeys);
  for (int t = 0; t < kThreads; ++t)
    EXPECT_EQ(list.TestUnique("OWN." + std::to_string(t) + ".7", nullptr), &owners[t]);
  std::vector<std::thread> releasers;
  for (int t = 0; t < kThreads; ++t) releasers.emplace_back([&, t] { list.UnlockAll(&owners[t]); });
  for (auto& th : releasers) th.join();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace

namespace {

TEST(ValueStack, GrowsByTenAndPopsEmptyText) {
  TKwStack s;
  EXPECT_EQ(s.Pop().AsString(), "");
  EXPECT_EQ(s.Pop().VarType(), varString);
  for (int i = 0; i < 10; ++i) s.Push(i);
  EXPECT_EQ(s.Capacity(), 10);
  s.Push("eleven");
  EXPECT_EQ(s.Capacity(), 20);
  EXPECT_EQ(s.Pop().AsString(), "eleven");
  EXPECT_EQ(s.Pop().AsInteger(), 9);
  EXPECT_EQ(s.Count(), 9);
}

TEST(TypedArray, VariantAccessFollowsTheKind) {
  TStringArray s;
  TBooleanArray b;
  TIDArray id;
  TInt64Array big;
  TDoubleArray d;
  TBlobArray blob;
  for (TArray* a : std::initializer_list<TArray*>{&s, &b, &id, &big, &d, &blob}) a->SetCount(1);
  s.SetAsVariant(0, 12.5);
  EXPECT_EQ(s.GetAsString(0), "12.5");
  b.SetAsVariant(0, 1);
  EXPECT_EQ(b.GetAsVariant(0).VarType(), varBoolean);
  id.SetAsVariant(0, 4000000000LL);
  EXPECT_EQ(id.GetAsVariant(0).AsInt64(), 4000000000LL);
  big.SetAsVariant(0, "123456789012");
  EXPECT_EQ(big.GetAsVariant(0).VarType(), varInt64);
  EXPECT_EQ(big.GetAsInt64(0), 123456789012LL);
  d.SetAsVariant(0, "2.25");
  EXPECT_EQ(d.GetAsVariant(0).AsDouble(), 2.25);
  blob.SetAsVariant(0, -7);
  EXPECT_EQ(blob.GetAsVariant(0).VarType(), varInteger);
  EXPECT_EQ(blob.GetAsInteger(0), -7);
  EXPECT_THROW(d.SetAsVariant(0, "abc"), EVariantError);
  EXPECT_THROW(s.GetAsVariant(1), EListError);
}

struct TItem : IInterface {
  explicit TItem(int n) : N(n) {}
  int N;
};

TEST(InterfacedEnumerator, CurrentStartsAtTheFirstElement) {
  TInterfacedEnumerator e;
  EXPECT_EQ(e.Current(), nullptr);
  e.Reset();
  auto first = std::make_shared<TItem>(1), second = std::make_shared<TItem>(2);
  e.Add(first);
  e.Add(second);
  EXPECT_EQ(e.Current(), first);
  EXPECT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), second);
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(e.Current(), nullptr);
  e.Reset();
  EXPECT_TRUE(e.MoveNext());
  EXPECT_EQ(e.Current(), first);
  EXPECT_EQ(e.IndexOf(second), 1);
  EXPECT_EQ(e.Count(), 2);
}

}  // namespace
