// Blob cluster files, and the blob messages through the server on the
// embedded database: write, read, free on delete, pack.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>

#include "TavVcl/server/KwBlobStore.h"
#include "TavVcl/server/KwSrvBlobs.h"
#include "platform/rtl/Classes.h"
#include "test_query_fixture.h"

namespace {

using namespace querytest;

std::string Bytes(size_t Size, unsigned Seed) {
  std::string s(Size, '\0');
  for (size_t i = 0; i < Size; ++i) s[i] = static_cast<char>((i * 131 + Seed * 7 + (i >> 9)) & 0xFF);
  return s;
}

void AppendRaw(const std::string& File, const std::string& Data) {
  std::ofstream(File, std::ios::binary | std::ios::app) << Data;
}

TEST(BlobStore, ReferencesTable) {
  struct {
    const char* Text;
    bool Ok;
    uint32_t Id;
  } cases[] = {{"TX0000002A", true, 42},   {"IUFFFFFFFF", true, 0xFFFFFFFF}, {"Rx0000abcd", true, 0xABCD},
               {"TX00000000", false, 0},   {"TX000002A", false, 0},          {"TX0000002G", false, 0},
               {"", false, 0},             {"TX0000002A ", false, 0}};
  for (const auto& c : cases) {
    uint32_t id = 0;
    EXPECT_EQ(BlobIdOfReference(c.Text, id), c.Ok) << c.Text;
    if (c.Ok) { EXPECT_EQ(id, c.Id) << c.Text; }
  }
  EXPECT_EQ(BlobReference('T', false, 42), "TX0000002A");
  EXPECT_EQ(BlobReference('P', true, 0xABCDEF01), "PUABCDEF01");
}

TEST(BlobStore, WriteReadFreePackAndNoIdGivenTwice) {
  tavtest::TempDir dir;
  std::string file = dir.File("sub/NOTE.blc");
  std::string big = Bytes(200 * 1024, 1);
  uint32_t a, b, c;
  {
    TKwBlobStore s(file);
    a = s.Write(big);
    b = s.Write("");
    c = s.Write("third");
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(c, 3u);
    EXPECT_TRUE(s.Free(a));
    EXPECT_FALSE(s.Free(a));
    EXPECT_FALSE(s.Free(99));
  }
  // Another reader of the same file (another process) sees the same.
  TKwBlobStore s(file);
  std::string got;
  EXPECT_FALSE(s.Read(a, got));
  ASSERT_TRUE(s.Read(b, got));
  EXPECT_EQ(got, "");
  EXPECT_EQ(s.LiveIds(), (std::vector<uint32_t>{b, c}));

  uint32_t d = s.Write(big);
  ASSERT_TRUE(s.Read(d, got));
  EXPECT_EQ(got, big);
  int64_t before = s.FileSize();
  // Without grace, what Keep refuses goes with the freed content.
  EXPECT_EQ(s.Pack([&](uint32_t Id) { return Id == d; }, INT64_MAX), 2u);
  EXPECT_LT(s.FileSize(), before - 200 * 1024);
  EXPECT_EQ(s.LiveIds(), (std::vector<uint32_t>{d}));
  ASSERT_TRUE(s.Read(d, got));
  EXPECT_EQ(got, big);
  EXPECT_FALSE(std::filesystem::exists(file + ".tmp"));
  EXPECT_EQ(s.Pack([](uint32_t) { return false; }, 0), 0u);  // written since 0: kept
  EXPECT_EQ(s.LiveIds().size(), 1u);
  // Ids go on after the highest ever given, also for a fresh reader.
  EXPECT_EQ(TKwBlobStore(file).Write("x"), d + 1);
}

TEST(BlobStore, TornRecordLosesNothingBefore) {
  tavtest::TempDir dir;
  std::string file = dir.File("NOTE.blc");
  uint32_t a = TKwBlobStore(file).Write("kept");
  int64_t good = TKwBlobStore(file).FileSize();
  {
    TKwBlobStore s(file);
    s.Write(Bytes(5000, 2));
  }
  // A crash in the middle of the last append.
  ASSERT_EQ(truncate(file.c_str(), good + 100), 0);
  TKwBlobStore s(file);
  EXPECT_EQ(s.LiveIds(), (std::vector<uint32_t>{a}));
  std::string got;
  ASSERT_TRUE(s.Read(a, got));
  EXPECT_EQ(got, "kept");
  uint32_t b = s.Write("after");
  EXPECT_GT(b, a);
  ASSERT_TRUE(TKwBlobStore(file).Read(b, got));
  EXPECT_EQ(got, "after");
  // Flipped bytes in a stored content are reported, not passed on.
  AppendRaw(file, "garbage");
  uint32_t c = s.Write("last");
  EXPECT_EQ(TKwBlobStore(file).LiveIds(), (std::vector<uint32_t>{a, b, c}));
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(-2, std::ios::end);
  f << "XX";
  f.close();
  EXPECT_THROW(s.Read(c, got), EInOutError);
  std::ofstream(dir.File("OTHER.blc")) << "not a blob file";
  EXPECT_THROW(TKwBlobStore(dir.File("OTHER.blc")).Write("x"), EInOutError);
}

class BlobServerTest : public QueryServerTest {
protected:
  // TBLdoc as the dictionary describes it: DOC_NOTE and DOC_SCAN blob
  // columns, and DOC_GONE one that the engine's table lacks.
  void StartWithDocuments() {
    StartEmbedded();
    TKwDbColumn note, scan, gone;
    note.Name = "NOTE";
    scan.Name = "SCAN";
    gone.Name = "GONE";
    for (TKwDbColumn* c : {&note, &scan, &gone}) c->FieldType = ftBlob;
    TKwDicoHeader t;
    t.Kind = dcTable;
    t.Name = "TBLdoc";
    t.Prefix = "DOC";
    TKwServerDico::Open(Projects.Path(), Project)->Write(t, {"", "", "", "", EncodeColumns({&note, &scan, &gone})});
    auto admin = LoggedIn();
    Exec(*admin, "CREATE TABLE TBLdoc (DOC_ID INT AUTO_INCREMENT PRIMARY KEY, DOC_NAME CHAR(15), DOC_NOTE CHAR(15),"
                 " DOC_SCAN CHAR(15))");
  }
  int WriteBlob(TKwClientSocket& C, int Handle, const std::string& Column, const std::string& Ref,
                const std::string& Content, int64_t* Id) {
    TMemoryStream m;
    m.WriteBuffer(Content.data(), static_cast<int64_t>(Content.size()));
    C.PrepareMessage(CS_QUERYWRBLOB);
    C.WriteInteger(Handle);
    C.WriteString(Column);
    C.WriteString(Ref);
    C.WriteStream(&m);
    int r = C.SendMessage();
    if (r == 0) *Id = C.ReadInt64();
    return r;
  }
  int ReadBlob(TKwClientSocket& C, int Handle, const std::string& Column, const std::string& Ref,
               std::string* Content) {
    C.PrepareMessage(CS_QUERYRDBLOB);
    C.WriteInteger(Handle);
    C.WriteString(Column);
    C.WriteString(Ref);
    int r = C.SendMessage();
    if (r == 0) {
      std::unique_ptr<TMemoryStream> m = C.ReadStream();
      EXPECT_TRUE(m);
      if (m) *Content = std::string(m->Memory(), static_cast<size_t>(m->Size()));
    }
    return r;
  }
  int Pack(TKwClientSocket& C, int Handle, const std::string& Column) {
    C.PrepareMessage(CS_PACKBLOB);
    C.WriteInteger(Handle);
    C.WriteString(Column);
    C.WriteString("TX00000000");
    return C.SendMessage();
  }
  int Delete(TKwClientSocket& C, int Handle, uint64_t Row, const std::string& Ref) {
    C.PrepareMessage(CS_QUERYDELETE);
    C.WriteInteger(Handle);
    C.WriteString("DELETE FROM TBLdoc WHERE DOC_ID=" + std::to_string(Row));
    C.WriteInteger(0);
    C.WriteInteger(1);
    C.WriteString("DOC_NOTE");
    C.WriteString(Ref);
    return C.SendMessage();
  }
};

TEST_F(BlobServerTest, WrittenReadFreedOnDeleteAndPacked) {
  StartWithDocuments();
  auto c = LoggedIn("mmartin");
  TOpen o = Open(*c, "SELECT DOC_ID, DOC_NAME, DOC_NOTE FROM TBLdoc", 30);
  ASSERT_NE(o.Handle, 0);

  // A post: the content first, then the row with its reference.
  std::string big = Bytes(200 * 1024, 3);
  int64_t id = 0;
  ASSERT_EQ(WriteBlob(*c, o.Handle, "DOC_NOTE", "", big, &id), 0);
  ASSERT_GT(id, 0);
  std::string ref = BlobReference('T', false, static_cast<uint32_t>(id));
  uint64_t row = 0;
  int n = 0;
  ASSERT_EQ(Post(*c, o.Handle, "INSERT INTO TBLdoc SET DOC_NAME=\"a\"", true, 0,
                 "UPDATE TBLdoc SET DOC_NOTE=\"" + ref + "\" WHERE DOC_ID=%d", "", &row, &n),
            0);
  TOpen again = Open(*c, "SELECT DOC_ID, DOC_NAME, DOC_NOTE FROM TBLdoc", 30, 0, false, o.Handle);
  ASSERT_EQ(again.Rows.size(), 1u);
  EXPECT_EQ(again.Rows[0][3], ref);
  std::string got;
  ASSERT_EQ(ReadBlob(*c, o.Handle, "doc_note", ref, &got), 0);
  EXPECT_EQ(got, big);

  // Rewriting gives a new id and keeps the old content until packed.
  int64_t id2 = 0;
  ASSERT_EQ(WriteBlob(*c, o.Handle, "DOC_NOTE", ref, "short", &id2), 0);
  EXPECT_GT(id2, id);
  ASSERT_EQ(ReadBlob(*c, o.Handle, "DOC_NOTE", ref, &got), 0);
  EXPECT_EQ(got, big);

  // Refusals: bad reference, unknown id, a name that is not a plain name,
  // a handle that is not open (the other names: the next test).
  EXPECT_EQ(ReadBlob(*c, o.Handle, "DOC_NOTE", "TX00000000", &got), KW_BLOB_BADREFERENCE);
  EXPECT_EQ(ReadBlob(*c, o.Handle, "DOC_NOTE", "TX000000FF", &got), KW_BLOB_NOTFOUND);
  EXPECT_EQ(ReadBlob(*c, o.Handle, "../../x", ref, &got), KW_BLOB_BADNAME);
  EXPECT_EQ(WriteBlob(*c, o.Handle, "DOC_NOTE/../../x", "", "x", &id2), KW_BLOB_BADNAME);
  EXPECT_EQ(ReadBlob(*c, 999, "DOC_NOTE", ref, &got), KW_QUERY_NOHANDLE);

  auto store = BlobStore(Projects.Path() + "/" + Project + "/Blobs/TBLDOC/DOC_NOTE.blc");
  int64_t size = store->FileSize();
  ASSERT_GT(size, 200 * 1024);
  ASSERT_EQ(Delete(*c, o.Handle, row, ref), 0);
  EXPECT_EQ(ReadBlob(*c, o.Handle, "DOC_NOTE", ref, &got), KW_BLOB_NOTFOUND);
  ASSERT_EQ(Pack(*c, o.Handle, "DOC_NOTE"), 0);
  EXPECT_LT(store->FileSize(), 1000);
  // The second content is referenced by no row but young: it stays.
  EXPECT_EQ(ReadBlob(*c, o.Handle, "DOC_NOTE", BlobReference('T', false, static_cast<uint32_t>(id2)), &got), 0);
  EXPECT_EQ(got, "short");
}

// The attack: a plain user's delete that deletes nothing, or another row,
// names in its text and its blob list the row another user has locked and
// the content it holds. Only the rows the statement really deleted lose
// their locks and contents, and only once that delete is committed.
TEST_F(BlobServerTest, ADeleteFreesTheLocksAndContentsOfTheRowsItReallyDeletedOnly) {
  StartWithDocuments();
  auto admin = LoggedIn(), plain = LoggedIn("mmartin");
  const char* const select = "SELECT DOC_ID, DOC_NAME, DOC_NOTE FROM TBLdoc";
  TOpen held = Open(*admin, select, 30), mine = Open(*plain, select, 30);
  std::map<std::string, std::string> refs;
  std::map<std::string, uint64_t> rows;
  for (const char* name : {"a", "b"}) {
    int64_t id = 0;
    ASSERT_EQ(WriteBlob(*admin, held.Handle, "DOC_NOTE", "", std::string("contenu ") + name, &id), 0);
    refs[name] = BlobReference('T', false, static_cast<uint32_t>(id));
    int n = 0;
    ASSERT_EQ(Post(*admin, held.Handle, std::string("INSERT INTO TBLdoc SET DOC_NAME='") + name + "'", true, 0,
                   "UPDATE TBLdoc SET DOC_NOTE='" + refs[name] + "' WHERE DOC_ID=%d", "", &rows[name], &n),
              0);
  }
  ASSERT_EQ(LockRecords(*admin, held.Handle, {rows["b"]}), 0);
  auto remove = [&](const std::string& Statement, const std::string& Ref) {
    plain->PrepareMessage(CS_QUERYDELETE);
    WriteQueryDeleteRequest(plain->Request(), {mine.Handle, Statement, "", 0, {}, {{"DOC_NOTE", Ref}}});
    return plain->SendMessage();
  };
  auto lockHolder = [&] {
    std::string holder;
    return LockRecords(*plain, mine.Handle, {rows["b"]}, &holder) == 0 ? std::string("free") : holder;
  };
  auto content = [&](const std::string& Ref) {
    std::string got;
    const int r = ReadBlob(*admin, held.Handle, "DOC_NOTE", Ref, &got);
    return r == 0 ? got : std::to_string(r);
  };
  const std::string b = std::to_string(rows["b"]);
  struct TCase {
    const char* What;
    std::string Statement;
    bool InRolledBackTransaction;
  } const untouched[] = {
      {"a delete of nothing", "DELETE FROM TBLdoc WHERE 1=0 AND DOC_ID=" + b, false},
      {"a delete of another row", "DELETE FROM TBLdoc WHERE DOC_ID=" + std::to_string(rows["a"]) + " OR DOC_ID=" + b + "-" + b, false},
      {"a delete that is rolled back", "DELETE FROM TBLdoc WHERE DOC_ID=" + b, true},
  };
  for (const TCase& c : untouched) {
    SCOPED_TRACE(c.What);
    if (c.InRolledBackTransaction) {
      plain->PrepareMessage(CS_STARTTRANSACTION);
      ASSERT_EQ(plain->SendMessage(), 0);
    }
    ASSERT_EQ(remove(c.Statement, refs["b"]), 0) << plain->ReadString();
    if (c.InRolledBackTransaction) {
      plain->PrepareMessage(CS_ROLLBACKTRANSACTION);
      ASSERT_EQ(plain->SendMessage(), 0);
    }
    EXPECT_EQ(lockHolder(), "User jdupont");
    EXPECT_EQ(content(refs["b"]), "contenu b");
  }
  // Row a went with its own content (not in the list): that stays for the
  // next pack.
  EXPECT_EQ(content(refs["a"]), "contenu a");
  // The row deleted for good takes its lock and its content with it.
  ASSERT_EQ(remove("DELETE FROM TBLdoc WHERE DOC_ID=" + b, refs["b"]), 0);
  EXPECT_EQ(lockHolder(), "free");
  EXPECT_EQ(content(refs["b"]), std::to_string(KW_BLOB_NOTFOUND));
}

// A post rolled back with its transaction leaves neither its content nor
// the rows its transaction showed to the handle's pages.
TEST_F(BlobServerTest, ARollbackDropsItsContentsAndTheRowsReadInIt) {
  StartWithDocuments();
  auto c = LoggedIn("mmartin");
  const char* const select = "SELECT DOC_ID, DOC_NAME, DOC_NOTE FROM TBLdoc";
  TOpen o = Open(*c, select, 30);
  ASSERT_NE(o.Handle, 0);
  c->PrepareMessage(CS_STARTTRANSACTION);
  ASSERT_EQ(c->SendMessage(), 0);
  int64_t id = 0;
  ASSERT_EQ(WriteBlob(*c, o.Handle, "DOC_NOTE", "", "brouillon", &id), 0);
  const std::string ref = BlobReference('T', false, static_cast<uint32_t>(id));
  uint64_t row = 0;
  int n = 0;
  ASSERT_EQ(Post(*c, o.Handle, "INSERT INTO TBLdoc SET DOC_NAME='a'", true, 0,
                 "UPDATE TBLdoc SET DOC_NOTE='" + ref + "' WHERE DOC_ID=%d", "", &row, &n),
            0);
  TOpen inside = Open(*c, select, 30, 0, false, o.Handle);
  ASSERT_EQ(inside.Rows.size(), 1u);
  ASSERT_EQ(Data(*c, inside, {row}, true).size(), 1u);
  c->PrepareMessage(CS_ROLLBACKTRANSACTION);
  ASSERT_EQ(c->SendMessage(), 0);

  std::string got;
  EXPECT_EQ(ReadBlob(*c, o.Handle, "DOC_NOTE", ref, &got), KW_BLOB_NOTFOUND);
  EXPECT_TRUE(Data(*c, inside, {row}, true).empty());
  // A committed one keeps both.
  c->PrepareMessage(CS_STARTTRANSACTION);
  ASSERT_EQ(c->SendMessage(), 0);
  ASSERT_EQ(WriteBlob(*c, o.Handle, "DOC_NOTE", "", "final", &id), 0);
  c->PrepareMessage(CS_COMMITTRANSACTION);
  ASSERT_EQ(c->SendMessage(), 0);
  ASSERT_EQ(ReadBlob(*c, o.Handle, "DOC_NOTE", BlobReference('T', false, static_cast<uint32_t>(id)), &got), 0);
  EXPECT_EQ(got, "final");
}

// The attack: a plain user names in 250-252 and 211 a column that is no
// blob column of the handle's table, to have the server create a file of
// that name (Blobs/TBLDOC/ANYNAME.blc) or read or pack one.
TEST_F(BlobServerTest, ABlobIsStoredOnlyForABlobColumnOfTheHandlesTable) {
  StartWithDocuments();
  auto admin = LoggedIn();
  Exec(*admin, "CREATE TABLE TBLfree (FRE_ID INT AUTO_INCREMENT PRIMARY KEY, FRE_NOTE CHAR(15))");
  Exec(*admin, "INSERT INTO TBLfree (FRE_NOTE) VALUES ('x')");
  auto c = LoggedIn("mmartin");
  TOpen doc = Open(*c, "SELECT DOC_ID, DOC_NAME, DOC_NOTE FROM TBLdoc", 30);
  TOpen outside = Open(*c, "SELECT FRE_ID, FRE_NOTE FROM TBLfree", 30);
  TOpen joined = Open(*c, "SELECT f.FRE_ID, d.DOC_NOTE FROM TBLfree f LEFT JOIN TBLdoc d ON d.DOC_ID=f.FRE_ID", 30);
  ASSERT_TRUE(doc.Handle && outside.Handle && joined.Handle);
  const std::string blobs = Projects.File(Project + "/Blobs");
  struct {
    const char* What;
    int Handle;
    std::string Column;
  } attacks[] = {
      {"a name of no column", doc.Handle, "ANYNAME"},
      {"a column that is no blob", doc.Handle, "DOC_NAME"},
      {"a blob of the dictionary the table lacks", doc.Handle, "DOC_GONE"},
      {"a column of a table outside the dictionary", outside.Handle, "FRE_NOTE"},
      {"a blob column of another table of the statement", joined.Handle, "DOC_NOTE"},
      {"the prefix alone", doc.Handle, "DOC_"},
  };
  int64_t id = 0;
  std::string got;
  for (const auto& a : attacks) {
    EXPECT_EQ(WriteBlob(*c, a.Handle, a.Column, "", "x", &id), KW_BLOB_BADNAME) << a.What;
    EXPECT_EQ(ReadBlob(*c, a.Handle, a.Column, "TX00000001", &got), KW_BLOB_BADNAME) << a.What;
    EXPECT_EQ(Pack(*c, a.Handle, a.Column), KW_BLOB_BADNAME) << a.What;
    EXPECT_FALSE(std::filesystem::exists(blobs)) << a.What;
  }
  c->PrepareMessage(CS_QUERYDELETE);
  c->WriteInteger(outside.Handle);
  c->WriteString("DELETE FROM TBLfree WHERE FRE_ID=1");
  c->WriteInteger(0);
  c->WriteInteger(1);
  c->WriteString("FRE_NOTE");
  c->WriteString("TX00000001");
  EXPECT_EQ(c->SendMessage(), 0);
  EXPECT_FALSE(std::filesystem::exists(blobs));

  // The blob column of the handle's own table, in any case.
  ASSERT_EQ(WriteBlob(*c, doc.Handle, "doc_note", "", "contenu", &id), 0);
  ASSERT_EQ(ReadBlob(*c, doc.Handle, "DOC_NOTE", BlobReference('T', false, static_cast<uint32_t>(id)), &got), 0);
  EXPECT_EQ(got, "contenu");
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(blobs))
    if (e.is_regular_file()) files.push_back(std::filesystem::relative(e.path(), blobs).string());
  EXPECT_EQ(files, (std::vector<std::string>{"TBLDOC/DOC_NOTE.blc"}));

  // A store that cannot be read is named in the project's folder, not by
  // where the server keeps it.
  std::ofstream(blobs + "/TBLDOC/DOC_SCAN.blc") << "not a blob file";
  EXPECT_EQ(WriteBlob(*c, doc.Handle, "DOC_SCAN", "", "x", &id), KW_BLOB_STOREERROR);
  const std::string text = c->ReadString();
  EXPECT_NE(text.find("Blobs/TBLDOC/DOC_SCAN.blc"), std::string::npos) << text;
  EXPECT_EQ(text.find(Projects.Path()), std::string::npos) << text;
}

}  // namespace
