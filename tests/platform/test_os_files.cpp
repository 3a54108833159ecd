#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <fstream>
#include <sstream>

#include "TestDb.h"
#include "TestFiles.h"
#include "platform/os/Files.h"

namespace {

using tavtest::WriteAll;
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(OsFiles, MasksMatchLikeTheFileSearch) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"report.TXT", "*.txt", true},  {"report.txt", "*.TXT", true}, {"report.txt.bak", "*.txt", false},
      {"README", "*.*", true},        {"README", "*", true},         {"README", "readme.*", true},
      {"old1.txt", "old?.txt", true}, {"old12.txt", "old?.txt", false}, {"a.b.c", "*.c", true},
      {"abc", "a*b*c", true},         {"abxc", "a*b*c", true},       {"acb", "a*b*c", false},
      {"x", "", true},                {".hidden", "*.*", true},      {"data", "*.dat", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesMask(c.name, c.mask), c.match) << c.name << " ~ " << c.mask;
}

TEST(OsFiles, FindFilesListsMatchingEntriesSorted) {
  tavtest::TempDir dir;
  for (const char* n : {"b.txt", "A.txt", "c.log", ".hidden.txt"}) WriteAll(dir.File(n), n);
  ASSERT_TRUE(CreateDir(dir.File("sub.txt")));
  auto names = [](const std::vector<TSearchRec>& v) {
    std::string s;
    for (const auto& r : v) s += r.Name + (r.IsDirectory ? "/" : "") + ";";
    return s;
  };
  EXPECT_EQ(names(FindFiles(dir.Path(), "*.txt")), ".hidden.txt;A.txt;b.txt;");
  EXPECT_EQ(names(FindFiles(dir.Path(), "*.txt", ffFiles)), "A.txt;b.txt;");
  EXPECT_EQ(names(FindFiles(dir.Path(), "*", ffDirectories)), "sub.txt/;");
  auto recs = FindFiles(dir.Path(), "c.log");
  ASSERT_EQ(recs.size(), 1u);
  EXPECT_EQ(recs[0].Size, 5);
  EXPECT_TRUE(FindFiles(dir.File("missing"), "*").empty());
}

TEST(OsFiles, CopyMoveAndDelete) {
  tavtest::TempDir dir;
  std::string src = dir.File("src.txt"), dst = dir.File("dst.txt");
  WriteAll(src, "content");
  chmod(src.c_str(), 0640);
  ASSERT_TRUE(FileSetDate(src, 45000.5));  // 14/03/2023 12:00
  ASSERT_TRUE(CopyFile(src, dst, true));
  EXPECT_EQ(Read(dst), "content");
  struct stat st{};
  stat(dst.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  TDateTime age = 0;
  ASSERT_TRUE(FileAge(dst, age));
  EXPECT_NEAR(age, 45000.5, 1e-6);

  WriteAll(dst, "older");
  EXPECT_FALSE(CopyFile(src, dst, true));  // kept
  EXPECT_EQ(Read(dst), "older");
  EXPECT_TRUE(CopyFile(src, dst, false));  // replaced
  EXPECT_EQ(Read(dst), "content");
  EXPECT_FALSE(CopyFile(src, src, false));  // onto itself: the data stays
  EXPECT_EQ(Read(src), "content");
  EXPECT_FALSE(CopyFile(dir.File("none"), dst, false));
  EXPECT_EQ(FindFiles(dir.Path(), "*tmp*").size(), 0u);  // no leftovers

  std::string moved = dir.File("moved.txt");
  EXPECT_TRUE(MoveFile(src, moved));
  EXPECT_FALSE(FileExists(src));
  EXPECT_FALSE(MoveFile(moved, dst));  // target exists
  EXPECT_TRUE(MoveFile(moved, dst, true));
  EXPECT_EQ(Read(dst), "content");

  EXPECT_TRUE(DeleteFile(dst));
  EXPECT_FALSE(DeleteFile(dst));
  ASSERT_TRUE(ForceDirectories(dir.File("x/y/z/")));
  EXPECT_TRUE(DirectoryExists(dir.File("x/y/z")));
  EXPECT_FALSE(FileExists(dir.File("x/y/z")));
  EXPECT_FALSE(DeleteFile(dir.File("x/y/z")));  // a folder
  EXPECT_FALSE(RemoveDir(dir.File("x")));        // not empty
  EXPECT_TRUE(RemoveDir(dir.File("x/y/z")));
  WriteAll(dir.File("file"), "");
  EXPECT_FALSE(ForceDirectories(dir.File("file/sub")));
}

TEST(OsFiles, TemporaryNamesDatesAndSpace) {
  std::string tmp = GetTempDir();
  EXPECT_TRUE(DirectoryExists(tmp));
  EXPECT_NE(tmp.back(), '/');
  std::string folder = CreateTempDirectory("tavtest-");
  EXPECT_TRUE(DirectoryExists(folder));
  EXPECT_EQ(folder.rfind(tmp + "/tavtest-", 0), 0u);
  std::string f = folder + "/unique.tmp";
  EXPECT_EQ(FileCreateNew(f), 0);
  EXPECT_EQ(FileCreateNew(f), EEXIST);
  EXPECT_EQ(FileSize(f), 0);
  EXPECT_EQ(FileSize(folder + "/none"), -1);
  TDateTime age = 0;
  EXPECT_FALSE(FileAge(folder + "/none", age));
  // A date far from now, across a daylight-saving change, round-trips to the second.
  for (TDateTime when : {36526.0, 44000.25, 45500.999}) {
    ASSERT_TRUE(FileSetDate(f, when));
    ASSERT_TRUE(FileAge(f, age));
    EXPECT_NEAR(age, when, 0.5 / 86400);
  }
  EXPECT_GT(DiskFree(folder), 0);
  EXPECT_GE(DiskSize(folder), DiskFree(folder));
  EXPECT_EQ(DiskFree(folder + "/none"), -1);
  DeleteFile(f);
  EXPECT_TRUE(RemoveDir(folder));
  EXPECT_THROW(CreateTempDirectory("x", "/nonexistent-folder"), EOSError);
}

}  // namespace
