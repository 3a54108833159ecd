#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>

#include "TavVcl/foundation/HvDirMonitor.h"
#include "TestDb.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Files.h"
#include "platform/rtl/Threads.h"

namespace {

void Touch(const std::string& path, const std::string& text = "x") {
  std::ofstream f(path, std::ios::app);
  f << text;
}

// The reports of a monitor, as "created <path>", "renamed <old> -> <new>"...
class Reports {
public:
  void Attach(TDirMonitor& m, bool cancelOnFirst = false) {
    FCancel = cancelOnFirst;
    m.SetOnFileCreated([this](const std::string& f, bool& c) { Add("created " + f, c); });
    m.SetOnFileDeleted([this](const std::string& f, bool& c) { Add("deleted " + f, c); });
    m.SetOnFileModified([this](const std::string& f, bool& c) { Add("modified " + f, c); });
    m.SetOnFileRenamed([this](const std::string& o, const std::string& n, bool& c) { Add("renamed " + o + " -> " + n, c); });
  }
  // Waits until a report equal to text comes (or 5 s pass).
  bool WaitFor(const std::string& text) {
    std::unique_lock<std::mutex> l(FM);
    return FCv.wait_for(l, std::chrono::seconds(5), [&] { return Count(text) > 0; });
  }
  int CountOf(const std::string& text) {
    std::lock_guard<std::mutex> g(FM);
    return Count(text);
  }
  std::vector<std::string> All() {
    std::lock_guard<std::mutex> g(FM);
    return FList;
  }

private:
  int Count(const std::string& text) const {
    int n = 0;
    for (const std::string& s : FList) n += s == text;
    return n;
  }
  void Add(const std::string& s, bool& cancel) {
    {
      std::lock_guard<std::mutex> g(FM);
      FList.push_back(s);
    }
    FCv.notify_all();
    if (FCancel) cancel = true;
  }
  std::mutex FM;
  std::condition_variable FCv;
  std::vector<std::string> FList;
  bool FCancel = false;
};

constexpr TDirMonNotificationFilterSet kNamesAndWrites = (1u << dmfFileName) | (1u << dmfLastWrite);

TEST(DirMonitor, MissingFolderDoesNotStart) {
  tavtest::TempDir dir;
  TDirMonitor m(dir.File("absent"));
  EXPECT_FALSE(m.Start(false));
  EXPECT_FALSE(m.GetStarted());
  EXPECT_TRUE(m.WaitForTermination(0));
}

TEST(DirMonitor, ReportsCreationModificationRenameAndDeletion) {
  tavtest::TempDir dir;
  TDirMonitor m(dir.Path());
  m.SetFilterNotification(kNamesAndWrites);
  Reports r;
  r.Attach(m);
  ASSERT_TRUE(m.Start(false));
  EXPECT_TRUE(m.GetStarted());
  const std::string a = dir.File("a.txt"), b = dir.File("b.txt");
  Touch(a);
  EXPECT_TRUE(r.WaitFor("created " + a));
  Touch(a, "more");
  EXPECT_TRUE(r.WaitFor("modified " + a));
  ASSERT_EQ(std::rename(a.c_str(), b.c_str()), 0);
  EXPECT_TRUE(r.WaitFor("renamed " + a + " -> " + b));
  EXPECT_EQ(r.CountOf("created " + b), 0);
  ASSERT_TRUE(DeleteFile(b));
  EXPECT_TRUE(r.WaitFor("deleted " + b));

  // Settings are ignored while running.
  m.SetFilterAction(0);
  EXPECT_NE(m.FilterAction(), 0u);
  m.Stop();
  EXPECT_FALSE(m.GetStarted());
  m.SetFilterAction(1u << dmaAdded);
  EXPECT_EQ(m.FilterAction(), 1u << dmaAdded);
}

TEST(DirMonitor, ActionFilterAndRepeatedWrites) {
  tavtest::TempDir dir;
  TDirMonitor m(dir.Path());
  m.SetFilterNotification(kNamesAndWrites);
  m.SetFilterAction(1u << dmaModified);
  Reports r;
  r.Attach(m);
  ASSERT_TRUE(m.Start(false));
  const std::string f = dir.File("w.txt");
  Touch(f);
  for (int i = 0; i < 3; ++i) Touch(f, "again");
  Touch(dir.File("end.txt"));
  EXPECT_TRUE(r.WaitFor("modified " + dir.File("end.txt")));
  // A batch is reported newest first: the writes to w.txt may come after end.txt.
  EXPECT_TRUE(r.WaitFor("modified " + f));
  m.Stop();
  const int writes = r.CountOf("modified " + f);
  EXPECT_GE(writes, 1);
  EXPECT_LE(writes, 4);
  for (const std::string& s : r.All()) EXPECT_EQ(s.rfind("modified ", 0), 0u) << s;
}

TEST(DirMonitor, FileListRestrictsReports) {
  tavtest::TempDir dir;
  TDirMonitor m(dir.Path());
  const std::string watched = dir.File("app.ini");
  m.AddFileToWatch(dir.File("APP.INI"));  // case ignored
  Reports r;
  r.Attach(m);
  ASSERT_TRUE(m.Start(false));
  Touch(watched);
  Touch(dir.File("other.ini"));
  Touch(watched, "y");
  EXPECT_TRUE(r.WaitFor("modified " + watched));
  Touch(dir.File("other.ini"), "z");
  Touch(watched, "w");
  Sleep(100);
  m.Stop();
  for (const std::string& s : r.All()) EXPECT_EQ(s, "modified " + watched);
}

TEST(DirMonitor, HandlerCancelStopsTheMonitor) {
  tavtest::TempDir dir;
  TDirMonitor m(dir.Path());
  Reports r;
  r.Attach(m, true);
  ASSERT_TRUE(m.Start(false));
  Touch(dir.File("c.txt"));
  EXPECT_TRUE(m.WaitForTermination(5000));
  EXPECT_FALSE(m.GetStarted());
  // And it starts again.
  ASSERT_TRUE(m.Start(false));
  Touch(dir.File("c.txt"), "2");
  EXPECT_TRUE(m.WaitForTermination(5000));
}

TEST(DirMonitor, DeletedFolderStopsTheMonitor) {
  tavtest::TempDir dir;
  const std::string sub = dir.File("sub");
  ASSERT_TRUE(CreateDir(sub));
  std::vector<std::string> diagnostics;
  std::mutex dm;
  SetDebugOutputHandler([&](const std::string& s) {
    std::lock_guard<std::mutex> g(dm);
    diagnostics.push_back(s);
  });
  TDirMonitor m(sub);
  ASSERT_TRUE(m.Start(false));
  ASSERT_TRUE(RemoveDir(sub));
  EXPECT_TRUE(m.WaitForTermination(5000));
  m.Stop();
  SetDebugOutputHandler({});
  bool found = false;
  for (const std::string& s : diagnostics)
    found |= s == "TDirMonitorThread.LogError: IO notification failed: the monitored directory has been deleted";
  EXPECT_TRUE(found);
}

TEST(DirMonitor, FreedFromItsOwnHandler) {
  tavtest::TempDir dir;
  auto* m = new TDirMonitor(dir.Path());
  std::mutex mx;
  std::condition_variable cv;
  bool freed = false;
  m->SetOnFileModified([&](const std::string&, bool&) {
    delete m;
    std::lock_guard<std::mutex> g(mx);
    freed = true;
    cv.notify_all();
  });
  ASSERT_TRUE(m->Start(false));
  Touch(dir.File("f.txt"));
  std::unique_lock<std::mutex> l(mx);
  EXPECT_TRUE(cv.wait_for(l, std::chrono::seconds(5), [&] { return freed; }));
}

}  // namespace
