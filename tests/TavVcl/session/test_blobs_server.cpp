// Blob columns through the application server in this process and the
// embedded MariaDB server: contents written, read once per row visit,
// packed (one query or every registered table), and left out of a memory
// data set.
#include <gtest/gtest.h>

#include <filesystem>

#include "SessionServer.h"
#include "TavVcl/server/KwBlobStore.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwMemoryDataSet.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/rtl/Classes.h"

namespace {

constexpr char kSelect[] = "SELECT DOC_ID, DOC_NAME, DOC_NOTE FROM TBLdoc ORDER BY DOC_ID";

class TNoColumns : public TKwRtTblItem {
public:
  using TKwRtTblItem::TKwRtTblItem;
  void GetFieldInfo(const std::string&, TKwRtFieldInfo&) override {}
};

class BlobsOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    // The dictionary describes DOC_NOTE as a text blob before the login reads it.
    std::filesystem::create_directories(Projects.File(Project));
    {
      auto dico = TKwServerDico::Open(Projects.Path(), Project);
      TKwDbColumn note;
      note.Name = "NOTE";
      note.FieldType = ftBlob;
      TKwDicoHeader t;
      t.Kind = dcTable;
      t.Name = "TBLdoc";
      t.Prefix = "DOC";
      dico->Write(t, {"", "", "", "", EncodeColumns({&note})});
    }
    sesstest::SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLdoc (DOC_ID INT AUTO_INCREMENT PRIMARY KEY, DOC_NAME CHAR(15), DOC_NOTE CHAR(10))");
    Exec("INSERT INTO TBLdoc (DOC_NAME) VALUES ('un'), ('deux')");
  }
  std::string StoreFile() const { return Projects.Path() + "/" + Project + "/Blobs/TBLDOC/DOC_NOTE.blc"; }
  static TKwBlobField* Note(TKwCustomQuery& Q) { return dynamic_cast<TKwBlobField*>(Q.FieldByName("DOC_NOTE")); }
  // A post of the blob: the content first (251), then the row's reference.
  void WriteNote(int Row, const std::string& Text) {
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery(kSelect), 0);
    q.Go(Row);
    TKwBlobField* note = Note(q);
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(q.Edit());
    note->SetAsString(Text);
    q.Post();
    ASSERT_EQ(q.State, dsBrowse);
  }
};

TEST_F(BlobsOnServer, WrittenThenReadOncePerRowVisit) {
  const std::string big(100000, 'x');
  WriteNote(1, "premier\nbloc");
  WriteNote(2, big);

  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(kSelect), 0);
  TKwBlobField* note = Note(q);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->GetAsBlob(), "TX00000001");
  EXPECT_EQ(note->GetAsString(), "premier\r\nbloc");
  // The content of this visit is kept: with the server's handle made
  // unusable nothing is asked again.
  const int handle = q.Handle;
  q.Handle = 999999;
  EXPECT_EQ(note->GetAsString(), "premier\r\nbloc");
  q.Go(2);  // a new visit asks again, and the server refuses the handle
  EXPECT_EQ(note->GetAsString(), "");
  q.Handle = handle;
  EXPECT_EQ(note->GetAsString(), big);
  q.Go(1);
  EXPECT_EQ(note->GetAsString(), "premier\r\nbloc");

  EXPECT_EQ(q.BlobAsString("DOC_NOTE"), "premier\r\nbloc");
  EXPECT_EQ(q.BlobAsString("DOC_NAME"), "");  // "un" is no blob reference
  EXPECT_EQ(q.BlobAsString("DOC_ID"), "");
  EXPECT_EQ(q.BlobAsString("DOC_NONE"), "");
}

TEST_F(BlobsOnServer, PackedByQueryAndForEveryRegisteredTable) {
  WriteNote(1, "gardé");
  // The contents of deleted rows, freed by the server.
  auto freeContent = [&] {
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery(kSelect), 0);
    TMemoryStream s;
    const std::string bytes(100000, 'z');
    s.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    int32_t id = q.SetBlobFile(&s, "DOC_NOTE", "");
    ASSERT_GT(id, 0);
    ASSERT_TRUE(BlobStore(StoreFile())->Free(static_cast<uint32_t>(id)));
  };

  freeContent();
  int64_t before = BlobStore(StoreFile())->FileSize();
  {
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery(kSelect), 0);
    q.State = dsEdit;
    q.PackBlobs();  // nothing while editing
    EXPECT_EQ(BlobStore(StoreFile())->FileSize(), before);
    q.State = dsBrowse;
    q.PackBlobs();
    EXPECT_LT(BlobStore(StoreFile())->FileSize(), before - 90000);
  }

  freeContent();
  before = BlobStore(StoreFile())->FileSize();
  Exec("CREATE TABLE TBLplain (PLN_ID INT AUTO_INCREMENT PRIMARY KEY, PLN_NAME CHAR(15))");
  KwRtCreateRegistries();
  TComponent items(nullptr);
  KwTblManager->RegisterItem("Tbl00001", "TBLplain", "PLN_", new TNoColumns(&items));
  KwTblManager->RegisterItem("Tbl00002", "TBLdoc", "DOC_", new TNoColumns(&items));
  PackBlobs();
  KwRtFreeRegistries();
  EXPECT_LT(BlobStore(StoreFile())->FileSize(), before - 90000);

  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery(kSelect), 0);
  EXPECT_EQ(q.BlobAsString("DOC_NOTE"), "gardé");
}

TEST_F(BlobsOnServer, MemoryDataSetLeavesTheBlobOut) {
  WriteNote(1, "texte");
  TKwTable t(nullptr);
  t.SqlText = kSelect;
  t.SetActive(true);
  TKwMemoryDataSet ds;
  ds.SetTable(&t);
  ASSERT_EQ(ds.FieldCount(), 2);
  EXPECT_EQ(ds.Fields(0)->FieldName(), "DOC_ID");
  EXPECT_EQ(ds.Fields(1)->FieldName(), "DOC_NAME");
  EXPECT_EQ(ds.FindField("DOC_NOTE"), nullptr);
  std::vector<std::string> rows;
  for (ds.First(); !ds.Eof(); ds.Next()) rows.push_back(ds.Fields(0)->AsString() + "," + ds.Fields(1)->AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"1,un", "2,deux"}));
  // The copy read no content.
  TKwBlobField* note = Note(t);
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->Stream, nullptr);
}

}  // namespace
