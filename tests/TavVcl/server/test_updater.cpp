// Client updates: version check and file downloads between TClientUpdater
// and the server, on real folders and a real socket.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/server/KwClientUpdater.h"
#include "TavVcl/server/KwSrvUpdater.h"
#include "TestFiles.h"
#include "platform/os/Files.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"
#include "test_query_fixture.h"

namespace {

using namespace querytest;
namespace fs = std::filesystem;

using tavtest::ReadAll;

void Put(const fs::path& File, const std::string& Content) {
  fs::create_directories(File.parent_path());
  std::ofstream(File, std::ios::binary) << Content;
}

TEST(ClientUpdater, PackedDatesAndRelativePaths) {
  TDateTime d = EncodeDate(2024, 6, 15) + EncodeTime(10, 30, 44, 0);
  int32_t p = DateTimeToPackedDate(d);
  EXPECT_EQ(static_cast<uint32_t>(p), (44u << 25) | (6u << 21) | (15u << 16) | (10u << 11) | (30u << 5) | 22u);
  EXPECT_DOUBLE_EQ(PackedDateToDateTime(p), d);
  EXPECT_EQ(DateTimeToPackedDate(EncodeDate(1979, 12, 31)), 0);
  EXPECT_EQ(PackedDateToDateTime(0), 0);
  EXPECT_EQ(UpdateVersionText(10300), "V 01.03.00");
  EXPECT_EQ(UpdateVersionNumber(TVersionInfosHelper::New(1, 3, 0, 7)), 10300);
  std::vector<std::string> parts;
  EXPECT_TRUE(SplitRelativePath("sub\\data.txt", parts));
  EXPECT_EQ(parts, (std::vector<std::string>{"sub", "data.txt"}));
  for (const char* bad : {"", "/etc/passwd", "..", "a/../../b", "a//b", "C:\\x", "./a"})
    EXPECT_FALSE(SplitRelativePath(bad, parts)) << bad;
}

class UpdaterTest : public QueryServerTest {
protected:
  void SetUp() override {
    StartEmbedded();
    Program = fs::path(Projects.Path()) / Project / "Update" / "MVProd.exe";
    Put(Program / "V010200" / "MVProd.exe", "old program");
    Put(Program / "V010300" / "MVProd.exe", std::string(300000, 'p'));
    Put(Program / "V010300" / "sub" / "data.txt", "data");
    Put(Program / "V010300" / "#TAVPDF" / "TavPdfSetup.exe", "setup");
    Put(Program / "V010300" / ".hidden", "no");
    Put(Program / "V9" / "MVProd.exe", "nine");  // newer as text, older as a number
    FileSetDate((Program / "V010300" / "MVProd.exe").string(), EncodeDate(2024, 6, 15) + EncodeTime(10, 30, 44, 0));
  }
  fs::path Program;
  std::unique_ptr<TKwClientSocket> Client;
  int version = 0;
  std::string text;
  std::vector<std::string> files;
};

TEST_F(UpdaterTest, NewerVersionFolderIsOfferedAndDownloadedWithItsDate) {
  Client = LoggedIn();
  TClientUpdater u(Client.get());
  EXPECT_FALSE(u.CheckVersion(TVersionInfosHelper::New(1, 3, 0, 0), "mvprod.exe", "j", version, text, files));
  EXPECT_FALSE(u.CheckVersion(TVersionInfosHelper::New(1, 2, 0, 0), "Other.exe", "j", version, text, files));
  ASSERT_TRUE(u.CheckVersion(TVersionInfosHelper::New(1, 2, 0, 5), "MVProd.exe", "j", version, text, files));
  EXPECT_EQ(version, 10300);
  EXPECT_EQ(text, "V 01.03.00");
  int32_t date = DateTimeToPackedDate(EncodeDate(2024, 6, 15) + EncodeTime(10, 30, 44, 0));
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], "MVProd.exe|" + std::to_string(date));
  EXPECT_EQ(files[1].substr(0, 13), "sub/data.txt|");

  std::string temp;
  u.DownloadFile(version, "MVProd.exe", date, temp);
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(ReadAll(temp + "/MVProd.exe"), std::string(300000, 'p'));
  TDateTime got = 0;
  ASSERT_TRUE(FileAge(temp + "/MVProd.exe", got));
  EXPECT_EQ(DateTimeToPackedDate(got), date);
  u.DownloadFile(version, "sub/data.txt", 0, temp);
  EXPECT_EQ(ReadAll(temp + "/sub/data.txt"), "data");
  fs::remove_all(temp);

  // Paths that leave the version folder, and files it does not hold.
  tavtest::TempDir dest;
  std::string folder = dest.Path();
  fs::create_symlink("/etc/hostname", Program / "V010300" / "link");
  for (const char* path : {"../V010200/MVProd.exe", "#TAVPDF/TavPdfSetup.exe", ".hidden", "link", "none"})
    EXPECT_THROW(u.DownloadFile(version, path, 0, folder), EClientUpdater) << path;
  try {
    u.DownloadFile(version, "../x", 0, folder);
  } catch (const EClientUpdater& e) {
    EXPECT_EQ(e.Message(), "TClientUpdater.DownloadFile: download ../x failed with error " +
                               std::to_string(KW_UPDATE_BADPATH));
  }
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(UpdaterTest, BytesFailingTheirChecksumAreNotWritten) {
  Client = LoggedIn();
  TClientUpdater u(Client.get());
  ASSERT_TRUE(u.CheckVersion(TVersionInfosHelper::New(1, 2, 0, 0), "MVProd.exe", "j", version, text, files));
  // A transfer that changes the bytes on the way.
  RegisterServerMessage(CS_DOWNLOADFILE, [](TServerThread&, TKwMessage& Rq, TKwMessage& A) {
    TMemoryStream m;
    m.WriteBuffer("tampered", 8);
    A.WriteStream(&m);
    A.WriteInt64(static_cast<int64_t>(CRC64("original", 8)));
    A.WriteInteger(0);
  });
  tavtest::TempDir dest;
  std::string folder = dest.Path();
  try {
    u.DownloadFile(version, "MVProd.exe", 0, folder);
    ADD_FAILURE() << "no error";
  } catch (const EClientUpdater& e) {
    EXPECT_NE(e.Message().find(std::to_string(KW_UPDATE_BADCHECKSUM)), std::string::npos) << e.Message();
  }
  RegisterUpdaterMessages();
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(UpdaterTest, BytesThatDifferFromTheAnnouncedContentAreNotWritten) {
  Client = LoggedIn();
  TClientUpdater u(Client.get());
  ASSERT_TRUE(u.CheckVersion(TVersionInfosHelper::New(1, 2, 0, 0), "MVProd.exe", "j", version, text, files));
  const TUpdateFileDigest* d = u.Announced("sub/data.txt");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->Size, 4);
  EXPECT_EQ(d->Sha256, Sha256Hex("data"));
  EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  ASSERT_TRUE(u.Announced("MVProd.exe"));
  EXPECT_EQ(u.Announced("MVProd.exe")->Size, 300000);
  EXPECT_EQ(u.Announced("none"), nullptr);
  // Another file served with its own right CRC64: the transfer is sound,
  // the content is not the one announced.
  for (const std::string& other : {std::string("dat!"), std::string("data+")}) {
    RegisterServerMessage(CS_DOWNLOADFILE, [other](TServerThread&, TKwMessage& Rq, TKwMessage& A) {
      TMemoryStream m;
      m.WriteBuffer(other.data(), static_cast<int64_t>(other.size()));
      A.WriteStream(&m);
      A.WriteInt64(static_cast<int64_t>(CRC64(other.data(), static_cast<int>(other.size()))));
      A.WriteInteger(0);
    });
    tavtest::TempDir dest;
    std::string folder = dest.Path();
    try {
      u.DownloadFile(version, "sub/data.txt", 0, folder);
      ADD_FAILURE() << "no error for " << other;
    } catch (const EClientUpdater& e) {
      EXPECT_NE(e.Message().find(std::to_string(KW_UPDATE_BADCONTENT)), std::string::npos) << e.Message();
    }
    EXPECT_TRUE(fs::is_empty(folder));
  }
  RegisterUpdaterMessages();
}

}  // namespace
