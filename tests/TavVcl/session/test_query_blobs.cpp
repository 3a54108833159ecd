#include <gtest/gtest.h>

#include "FieldTestQuery.h"

#include "FakeServer.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/os/Files.h"
#include "TestDb.h"

namespace {

void WriteContent(TKwMessage& A, const std::string& Text) {
  TMemoryStream s;
  if (!Text.empty()) s.WriteBuffer(Text.data(), static_cast<int64_t>(Text.size()));
  A.WriteStream(&s);
}

std::string Content(TMemoryStream& S) { return std::string(S.Memory(), static_cast<size_t>(S.Size())); }

// A query on handle 7 of the scripted peer, one row in buffer slot 1.
class QueryBlobs : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    Q.Session = Session.get();
    Q.Handle = 7;
    Q.State = dsBrowse;
    Q.FirstRow = Q.CurrentRow = Q.RecCount = 1;
    Q.AllReceived = true;
  }
  template <class T>
  T* Add(TKwFieldType Type, const std::string& Name) {
    return dynamic_cast<T*>(AddTestField(Q, Type, Name));
  }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;
  TKwCustomQuery Q{nullptr};
};

TEST_F(QueryBlobs, ReferencesAreBuiltFromKindLetterAndIdentifier) {
  auto* b = Add<TKwBlobField>(ftBlob, "ART_NOTE");
  b->SetBlobInfo(6);
  EXPECT_EQ(b->BlobType, 'T');
  EXPECT_EQ(b->GetFieldData(42), "TX0000002A");
  b->SetBlobInfo(0x5502);
  EXPECT_EQ(b->BlobType, 'I');
  EXPECT_TRUE(b->LetterU);
  EXPECT_EQ(b->SetFieldData(0xABC), "IU00000ABC");
  EXPECT_EQ(b->GetAsBlob(), "IU00000ABC");
  EXPECT_EQ(b->GetFieldData(1), "IU00000ABC");
  EXPECT_EQ(b->SetFieldData(0), "");
  EXPECT_EQ(b->GetAsBlob(), "");
  EXPECT_EQ(b->BlobKey, "");
}

TEST_F(QueryBlobs, ContentIsLoadedOncePerRowVisit) {
  auto* b = Add<TKwBlobField>(ftBlob, "ART_NOTE");
  b->SetBlobInfo(6);
  b->SetValue(1, std::string("TX0000002A"));
  Fake.Answer(0, [](TKwMessage& a) { WriteContent(a, "ligne un\r\n"); });
  EXPECT_EQ(b->GetAsString(), "ligne un");
  EXPECT_EQ(b->GetAsString(), "ligne un");
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Code(), CS_QUERYRDBLOB);
  EXPECT_EQ(reqs[0].ReadInteger(), 7);
  EXPECT_EQ(reqs[0].ReadString(), "ART_NOTE");
  EXPECT_EQ(reqs[0].ReadString(), "TX0000002A");
  EXPECT_TRUE(reqs[0].Eof());

  // The query moved on (deClearMemo): the next read asks again; a failed
  // read leaves no content.
  b->InternalClear(true);
  Fake.Answer(311, [](TKwMessage& a) { a.WriteString("pas de blob"); });
  EXPECT_EQ(b->GetAsString(), "");
  EXPECT_EQ(b->Stream, nullptr);
  std::unique_ptr<TMemoryStream> dest(b->WriteToStream(new TMemoryStream()));
  EXPECT_EQ(dest->Size(), 0);
  EXPECT_EQ(Fake.Requests().size(), 3u);
}

TEST_F(QueryBlobs, EditedTextIsSavedWithItsLineBreaks) {
  auto* b = Add<TKwBlobField>(ftBlob, "ART_NOTE");
  b->SetBlobInfo(6);
  Q.State = dsInsert;
  b->SetAsString("sans saut");
  EXPECT_EQ(Content(*b->Stream), "sans saut\r\n");
  EXPECT_TRUE(b->Modified);
  EXPECT_FALSE(b->IsEmpty());
  b->SetAsString("un\ndeux");
  EXPECT_EQ(b->GetAsString(), "un\r\ndeux");

  Fake.Answer(0, [](TKwMessage& a) { a.WriteInt64((int64_t(5) << 32) + 0x2B); });
  const int32_t id = b->InternalSave();
  EXPECT_EQ(id, 0x2B);
  EXPECT_EQ(b->SetFieldData(id), "TX0000002B");
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Code(), CS_QUERYWRBLOB);
  EXPECT_EQ(reqs[0].ReadInteger(), 7);
  EXPECT_EQ(reqs[0].ReadString(), "ART_NOTE");
  EXPECT_EQ(reqs[0].ReadString(), "TX00000000");
  auto sent = reqs[0].ReadStream();
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(Content(*sent), "un\r\ndeux\r\n");

  Fake.Answer(313, [](TKwMessage& a) { a.WriteString("lecture seule"); });
  EXPECT_EQ(b->InternalSave(), 0);
}

TEST_F(QueryBlobs, FilesInAndOut) {
  tavtest::TempDir dir;
  auto* b = Add<TKwBlobField>(ftBlob, "ART_DOC");
  b->SetBlobInfo(4);  // "D"
  const std::string out = dir.File("out.bin");
  {
    TMemoryStream s;
    s.WriteBuffer("x", 1);
    s.SaveToFile(out);
  }
  b->SaveToFile(out);  // empty blob: the file goes
  EXPECT_FALSE(FileExists(out));

  Q.State = dsEdit;
  b->SetValue(1, std::string("DX00000009"));
  EXPECT_FALSE(b->IsEmpty());  // not loaded yet, not empty
  b->SetValue(1, std::string());
  const std::string in = dir.File("in.bin");
  {
    TMemoryStream s;
    s.WriteBuffer("\x01\x02\x03", 3);
    s.SaveToFile(in);
  }
  b->LoadFromFile(dir.File("absent.bin"));
  EXPECT_EQ(b->Stream, nullptr);
  EXPECT_FALSE(b->Modified);
  b->LoadFromFile(in);
  ASSERT_NE(b->Stream, nullptr);
  EXPECT_EQ(Content(*b->Stream), "\x01\x02\x03");
  EXPECT_TRUE(b->Modified);
  b->SaveToFile(out);
  TMemoryStream back;
  back.LoadFromFile(out);
  EXPECT_EQ(Content(back), "\x01\x02\x03");
}

TEST_F(QueryBlobs, BlobAsStringByColumn) {
  auto* b = Add<TKwBlobField>(ftBlob, "ART_NOTE");
  b->SetBlobInfo(6);
  b->SetValue(1, std::string("TX00000003"));
  Add<TKwIntegerField>(ftInteger, "ART_QTE");
  EXPECT_EQ(Q.BlobAsString("ART_ABSENT"), "");
  EXPECT_EQ(Q.BlobAsString("ART_QTE"), "");
  EXPECT_TRUE(Fake.Requests().empty());

  Fake.Answer(0, [](TKwMessage& a) { WriteContent(a, "un\r\ndeux\r\ntrois"); });
  EXPECT_EQ(Q.BlobAsString("ART_NOTE"), "un\r\ndeux\r\ntrois");
  Fake.Answer(0, [](TKwMessage& a) { WriteContent(a, ""); });
  EXPECT_EQ(Q.BlobAsString("ART_NOTE"), "");
  EXPECT_EQ(Fake.Requests().back().Code(), CS_QUERYRDBLOB);
}

TEST_F(QueryBlobs, PackSendsOneMessagePerBlobColumnOutsideEdits) {
  auto* a = Add<TKwBlobField>(ftBlob, "ART_NOTE");
  Add<TKwStringField>(ftChar, "ART_CODE");
  auto* b = Add<TKwBlobField>(ftBlob, "ART_IMAGE");
  a->SetValue(0, std::string("TX00000001"));
  b->SetValue(0, std::string(""));
  Q.State = dsEdit;
  Q.PackBlobs();
  EXPECT_TRUE(Fake.Requests().empty());

  Q.State = dsBrowse;
  Fake.Answer(312, [](TKwMessage& m) { m.WriteString("colonne"); });  // beeps, goes on
  Fake.Answer(0);
  Q.PackBlobs();
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), 2u);
  const char* names[] = {"ART_NOTE", "ART_IMAGE"};
  const char* texts[] = {"TX00000001", ""};
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(reqs[i].Code(), CS_PACKBLOB);
    EXPECT_EQ(reqs[i].ReadInteger(), 7);
    EXPECT_EQ(reqs[i].ReadString(), names[i]);
    EXPECT_EQ(reqs[i].ReadString(), texts[i]);
    EXPECT_TRUE(reqs[i].Eof());
  }
}

}  // namespace
