#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "TestDb.h"
#include "TestFiles.h"
#include "platform/os/DirWatch.h"
#include "platform/os/Files.h"
#include "platform/rtl/Threads.h"

namespace {

constexpr uint32_t kAll = dwfFileName | dwfDirName | dwfLastWrite | dwfAttributes;

using tavtest::WriteAll;

// Collects changes until pred holds or 5 s passed.
std::vector<TDirChange> ReadUntil(TDirWatch& w, const std::function<bool(const std::vector<TDirChange>&)>& pred) {
  std::vector<TDirChange> all, batch;
  uint64_t deadline = GetTickCount64() + 5000;
  while (!pred(all) && GetTickCount64() < deadline) {
    if (w.Read(batch, 100) == dwrChanges) all.insert(all.end(), batch.begin(), batch.end());
  }
  return all;
}

bool Has(const std::vector<TDirChange>& c, TDirChangeAction a, const std::string& name) {
  for (const auto& x : c)
    if (x.Action == a && x.Name == name) return true;
  return false;
}

TEST(OsDirWatch, ReportsCreatedChangedRenamedAndDeletedFiles) {
  tavtest::TempDir dir;
  TDirWatch w;
  ASSERT_TRUE(w.Open(dir.Path(), false, kAll));
  WriteAll(dir.File("a.txt"), "one");
  auto created = ReadUntil(w, [](auto& c) { return Has(c, dcaAdded, "a.txt") && Has(c, dcaModified, "a.txt"); });
  EXPECT_TRUE(Has(created, dcaAdded, "a.txt"));
  EXPECT_TRUE(Has(created, dcaModified, "a.txt"));

  { std::ofstream(dir.File("a.txt"), std::ios::app) << "two"; }
  EXPECT_TRUE(Has(ReadUntil(w, [](auto& c) { return Has(c, dcaModified, "a.txt"); }), dcaModified, "a.txt"));

  ASSERT_EQ(std::rename(dir.File("a.txt").c_str(), dir.File("b.txt").c_str()), 0);
  auto renamed = ReadUntil(w, [](auto& c) { return Has(c, dcaRenamedNew, "b.txt"); });
  ASSERT_EQ(renamed.size(), 2u);  // one pair, old name first
  EXPECT_EQ(renamed[0].Action, dcaRenamedOld);
  EXPECT_EQ(renamed[0].Name, "a.txt");
  EXPECT_EQ(renamed[1].Name, "b.txt");

  ASSERT_TRUE(DeleteFile(dir.File("b.txt")));
  EXPECT_TRUE(Has(ReadUntil(w, [](auto& c) { return Has(c, dcaRemoved, "b.txt"); }), dcaRemoved, "b.txt"));

  // Moved out of the watched folder: reads as removed.
  tavtest::TempDir elsewhere;
  WriteAll(dir.File("c.txt"), "x");
  ReadUntil(w, [](auto& c) { return Has(c, dcaModified, "c.txt"); });
  ASSERT_EQ(std::rename(dir.File("c.txt").c_str(), elsewhere.File("c.txt").c_str()), 0);
  EXPECT_TRUE(Has(ReadUntil(w, [](auto& c) { return Has(c, dcaRemoved, "c.txt"); }), dcaRemoved, "c.txt"));
}

TEST(OsDirWatch, FilterDecidesWhatIsReported) {
  tavtest::TempDir dir;
  TDirWatch w;
  ASSERT_TRUE(w.Open(dir.Path(), false, dwfLastWrite));  // the monitor's default filter
  WriteAll(dir.File("f.txt"), "data");
  CreateDir(dir.File("sub"));
  chmod(dir.File("f.txt").c_str(), 0600);
  auto got = ReadUntil(w, [](auto& c) { return !c.empty(); });
  std::vector<TDirChange> more;
  while (w.Read(more, 100) == dwrChanges) got.insert(got.end(), more.begin(), more.end());
  ASSERT_FALSE(got.empty());
  for (const auto& c : got) {
    EXPECT_EQ(c.Action, dcaModified);
    EXPECT_EQ(c.Name, "f.txt");
  }
}

TEST(OsDirWatch, SubtreeFollowsNewFolders) {
  tavtest::TempDir dir;
  ASSERT_TRUE(ForceDirectories(dir.File("old/deep")));
  TDirWatch w;
  ASSERT_TRUE(w.Open(dir.Path(), true, kAll));
  WriteAll(dir.File("old/deep/x.txt"), "1");
  EXPECT_TRUE(Has(ReadUntil(w, [](auto& c) { return Has(c, dcaAdded, "old/deep/x.txt"); }), dcaAdded,
                  "old/deep/x.txt"));
  ASSERT_TRUE(CreateDir(dir.File("new")));
  EXPECT_TRUE(Has(ReadUntil(w, [](auto& c) { return Has(c, dcaAdded, "new"); }), dcaAdded, "new"));
  WriteAll(dir.File("new/y.txt"), "2");
  EXPECT_TRUE(Has(ReadUntil(w, [](auto& c) { return Has(c, dcaAdded, "new/y.txt"); }), dcaAdded, "new/y.txt"));
  // A renamed folder keeps being watched under its new name.
  ASSERT_EQ(std::rename(dir.File("new").c_str(), dir.File("renamed").c_str()), 0);
  ReadUntil(w, [](auto& c) { return Has(c, dcaRenamedNew, "renamed"); });
  WriteAll(dir.File("renamed/z.txt"), "3");
  EXPECT_TRUE(Has(ReadUntil(w, [](auto& c) { return Has(c, dcaAdded, "renamed/z.txt"); }), dcaAdded,
                  "renamed/z.txt"));
}

TEST(OsDirWatch, StopsCleanlyOnCancelAndWhenTheFolderGoes) {
  tavtest::TempDir dir;
  TDirWatch w;
  EXPECT_FALSE(w.Open(dir.File("missing"), false, kAll));
  EXPECT_NE(w.LastError(), 0);

  ASSERT_TRUE(w.Open(dir.Path(), false, kAll));
  std::vector<TDirChange> c;
  EXPECT_EQ(w.Read(c, 20), dwrTimeout);
  // A reader thread blocked without time-out ends when cancelled.
  std::atomic<int> result{-1};
  std::thread reader([&] {
    std::vector<TDirChange> changes;
    TDirWatchResult r;
    while ((r = w.Read(changes)) == dwrChanges) {
    }
    result = r;
  });
  Sleep(30);
  w.Cancel();
  reader.join();
  EXPECT_EQ(result, dwrCancelled);
  EXPECT_EQ(w.Read(c, 0), dwrCancelled);

  std::string doomed = dir.File("doomed");
  ASSERT_TRUE(CreateDir(doomed));
  ASSERT_TRUE(w.Open(doomed, false, kAll));  // Open starts afresh after Cancel
  ASSERT_TRUE(RemoveDir(doomed));
  TDirWatchResult r = dwrTimeout;
  for (int i = 0; i < 50 && r != dwrFolderDeleted; ++i) r = w.Read(c, 100);
  EXPECT_EQ(r, dwrFolderDeleted);
}

}  // namespace
