#include <gtest/gtest.h>

#include <thread>

#include "PlatformFiles.h"
#include "TestDb.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/os/SysInfo.h"

namespace {

using platformtest::Child;

std::string RunChild(const std::vector<std::string>& args) {
  TProcess p;
  p.Program = Child();
  p.Arguments = args;
  p.CaptureOutput = true;
  p.Start();
  p.WaitFor();
  EXPECT_EQ(p.ExitCode(), 0) << args[0];
  return p.StdOut();
}

class OsRegistry : public ::testing::Test {
protected:
  void SetUp() override { DeleteFile(TRegistry::StoreFileName()); }
};

TEST_F(OsRegistry, StringsAndIntegersRoundTripBetweenProcesses) {
  EXPECT_EQ(TRegistry::StoreFileName().rfind(GetEnvironmentVariable("XDG_CONFIG_HOME"), 0), 0u);
  const std::string hostile = "a \"quoted\" \\ value\nsecond line=\t[x]";
  RunChild({"reg-write", "Software\\Tavrix\\Test", "Value", hostile, "-42"});
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKeyReadOnly("\\SOFTWARE\\tavrix\\test"));  // case ignored
  EXPECT_EQ(reg.ReadString("value"), hostile);
  EXPECT_EQ(reg.ReadInteger("ValueCount"), -42);
  EXPECT_THROW(reg.WriteString("x", "y"), ERegistryException);  // read-only

  ASSERT_TRUE(reg.OpenKey("\\Software\\Tavrix\\Test", false));
  reg.WriteString("Value", "from the parent");
  reg.WriteInteger("ValueCount", 2147483647);
  EXPECT_EQ(RunChild({"reg-read", "Software\\Tavrix\\Test", "Value"}), "from the parent|2147483647");
}

TEST_F(OsRegistry, KeysValuesAndTheirErrors) {
  TRegistry reg(HKEY_LOCAL_MACHINE);
  EXPECT_FALSE(reg.OpenKey("SOFTWARE\\Tavrix\\MemFiles", false));
  EXPECT_THROW(reg.WriteString("a", "b"), ERegistryException);  // no key open
  ASSERT_TRUE(reg.OpenKey("SOFTWARE\\Tavrix\\MemFiles", true));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Tavrix\\MemFiles");
  EXPECT_TRUE(reg.GetValueNames().empty());
  EXPECT_EQ(reg.ReadString("missing"), "");
  EXPECT_FALSE(reg.ValueExists("missing"));
  EXPECT_THROW(reg.ReadInteger("missing"), ERegistryException);
  reg.WriteString("One", "1");
  reg.WriteInteger("Two", 2);
  reg.WriteString("one", "uno");  // same value, case ignored
  EXPECT_EQ(reg.GetValueNames(), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(reg.GetDataType("ONE"), rdString);
  EXPECT_EQ(reg.GetDataType("Two"), rdInteger);
  EXPECT_EQ(reg.ReadString("Two"), "2");
  EXPECT_THROW(reg.ReadInteger("One"), ERegistryException);
  EXPECT_TRUE(reg.DeleteValue("one"));
  EXPECT_FALSE(reg.DeleteValue("one"));

  // Roots are separate trees; relative paths start at the open key.
  TRegistry user;
  EXPECT_FALSE(user.KeyExists("\\SOFTWARE\\Tavrix"));
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Tavrix"));
  ASSERT_TRUE(reg.OpenKey("\\SOFTWARE", false));
  ASSERT_TRUE(reg.CreateKey("Other\\Deeper"));
  EXPECT_EQ(reg.GetKeyNames(), (std::vector<std::string>{"Tavrix", "Other"}));
  ASSERT_TRUE(reg.OpenKey("Tavrix", false));
  EXPECT_EQ(reg.CurrentPath(), "SOFTWARE\\Tavrix");
  EXPECT_TRUE(reg.DeleteKey("\\SOFTWARE\\Tavrix"));  // with its values and sub-keys
  EXPECT_FALSE(reg.KeyExists("\\SOFTWARE\\Tavrix\\MemFiles"));
  EXPECT_TRUE(reg.KeyExists("\\SOFTWARE\\Other\\Deeper"));
  EXPECT_FALSE(reg.DeleteKey("\\"));  // the root stays
  EXPECT_THROW(reg.OpenKey("bad\nname", true), ERegistryException);
}

TEST_F(OsRegistry, ConcurrentWritersLoseNothing) {
  // Two processes and this one write distinct values at the same time.
  std::vector<std::unique_ptr<TProcess>> children;
  for (int i = 0; i < 2; ++i) {
    auto p = std::make_unique<TProcess>();
    p->Program = "/bin/sh";
    p->Arguments = {"-c", "for n in 1 2 3 4 5 6 7 8 9 10; do \"$0\" reg-write Software\\\\Race V" +
                              std::to_string(i) + "_$n x $n || exit 1; done",
                    Child()};
    p->Start();
    children.push_back(std::move(p));
  }
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey("Software\\Race", true));
  for (int n = 1; n <= 10; ++n) reg.WriteInteger("Mine" + std::to_string(n), n);
  for (auto& p : children) {
    p->WaitFor();
    EXPECT_EQ(p->ExitCode(), 0);
  }
  EXPECT_EQ(reg.GetValueNames().size(), 10u + 2 * 10 * 2);
  EXPECT_EQ(reg.ReadInteger("V1_7Count"), 7);
}

}  // namespace
