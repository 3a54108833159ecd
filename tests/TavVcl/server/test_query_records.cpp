// Golden frames of the query messages: each request and answer record with
// known values is written through its layout, compared byte for byte with
// the frame spelled out field by field, and read back into an equal record.
#include <gtest/gtest.h>

#include <functional>

#include "FrameBytes.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwFrame.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"

namespace {

using framebytes::Hex;
using framebytes::TBytes;

// Writes Record under Code, compares with Golden, reads it back with Read
// (which must take every byte).
template <class R>
void ExpectGolden(int32_t Code, const R& Record, const std::function<void(TKwMessage&, const R&)>& Write,
                  const std::function<R(TKwMessage&)>& Read, const TBytes& Golden) {
  TKwMessage m;
  m.Prepare(Code);
  Write(m, Record);
  EXPECT_EQ(Hex(m.Data()), Hex(Golden.Str()));
  TKwMessage in;
  in.Assign(Golden.Str());
  R back = Read(in);
  EXPECT_TRUE(back == Record);
  EXPECT_TRUE(in.Eof()) << "bytes left after the record";
}

// Columns of every value kind, a date of the engine's own type (whose
// EngineDate travels) and a blob column (whose BlobInfo travels).
const std::vector<TQueryColumn> kColumns = {
    {ftAutoInc, "ART_ID", false, false, 10, 0, 0}, {ftDouble, "ART_QTE", false, false, 12, 3, 0},
    {ftBoolean, "ART_ACTIF", false, false, 1, 0, 0}, {ftEnum, "ART_ETAT", false, false, 8, 0, 0},
    {ftDate, "ART_DATE", false, false, 8, 0, 0, true},   {ftChar, "C1", true, true, 40, 0, 0},
    {ftBlob, "ART_PHOTO", false, false, 0, 0, 2},
};
// An identifier beyond 32 bits.
constexpr uint64_t kBig = 5000000000ull;
// The second row: an exact decimal (as its text) and NULLs.
const std::vector<TQueryRow> kRows = {
    {7, {int64_t(7), 2.5, true, int64_t(1) << 40, 45000.0, std::string("Vis"), std::string("B12")}},
    {kBig,
     {int64_t(kBig), std::string("1234567890123456.7891"), false, std::monostate(), 0.0, std::monostate(),
      std::string("")}},
};

// The columns and rows above as they travel.
TBytes& ColumnBytes(TBytes& B) {
  B.I(7);
  B.I(ftAutoInc).S("ART_ID").B(false).B(false).I(10).I(0);
  B.I(ftDouble).S("ART_QTE").B(false).B(false).I(12).I(3);
  B.I(ftBoolean).S("ART_ACTIF").B(false).B(false).I(1).I(0);
  B.I(ftEnum).S("ART_ETAT").B(false).B(false).I(8).I(0);
  B.I(ftDate).S("ART_DATE").B(false).B(false).I(8).I(0).B(true);
  B.I(ftChar).S("C1").B(true).B(true).I(40).I(0);
  return B.I(ftBlob).S("ART_PHOTO").B(false).B(false).I(0).I(0).I(2);
}
TBytes& RowBytes(TBytes& B) {
  B.I(2);
  B.D(7).L(7).F(2.5).B(true).L(int64_t(1) << 40).F(45000.0).S("Vis").S("B12");
  return B.D(kBig).L(kBig).S("1234567890123456.7891").B(false).N().F(0.0).N().S("");
}
std::vector<TKwFieldType> Types() { return QueryColumnTypes(kColumns); }

TEST(QueryRecords, TheFieldEncodingItselfMatchesTheProtocolBytes) {
  // CS_QUERYNEXT for handle 7, 30 identifiers: code, then I 7, I 30.
  TKwMessage m;
  m.Prepare(CS_QUERYNEXT);
  WriteQueryNextRequest(m, {7, 30});
  EXPECT_EQ(Hex(m.Data()), "c9 00 00 00 49 07 00 00 00 49 1e 00 00 00");
  EXPECT_EQ(Hex(TBytes(CS_QUERYNEXT).I(7).I(30).Str()), Hex(m.Data()));
}

TEST(QueryRecords, OpenRequestAndAnswers) {
  ExpectGolden<TQueryOpenRequest>(CS_QUERYFIRST, {3, kListModeRows, 0x80000001u, true, false, "SELECT * FROM TBLarticle"},
                                  WriteQueryOpenRequest, ReadQueryOpenRequest,
                                  TBytes(CS_QUERYFIRST).I(3).I(2147483647).D(0x80000001u).B(true).B(false).S(
                                      "SELECT * FROM TBLarticle"));

  // An ordinary open: Total identifiers without a count, then the flag, the
  // rows and the server's time.
  TQueryOpenAnswer a;
  a.Head = {12, "TBLarticle", "ART_", deSqlServer, false, false, 2, kColumns};
  a.Ids = {7, 9};
  a.AllSent = false;
  a.Rows = kRows;
  a.ServerMs = 15;
  TBytes golden(0);
  golden.I(12).S("TBLarticle").S("ART_").I(deSqlServer).B(false).B(false).I(2);
  ColumnBytes(golden).D(7).D(9).B(false);
  RowBytes(golden).I(15);
  ExpectGolden<TQueryOpenAnswer>(0, a, WriteQueryOpenAnswer, ReadQueryOpenAnswer, golden);

  // List mode: no identifiers before the flag, the rows carry them.
  TQueryOpenAnswer list = a;
  list.Head.ListMode = true;
  list.Ids.clear();
  list.AllSent = true;
  TBytes listGolden(0);
  listGolden.I(12).S("TBLarticle").S("ART_").I(deSqlServer).B(false).B(true).I(2);
  ColumnBytes(listGolden).B(true);
  RowBytes(listGolden).I(15);
  ExpectGolden<TQueryOpenAnswer>(0, list, WriteQueryOpenAnswer, ReadQueryOpenAnswer, listGolden);
}

TEST(QueryRecords, AnUnknownColumnTypeReadsAsText) {
  TKwMessage m;
  m.Assign(TBytes(0).I(1).S("T").S("").I(0).B(true).B(false).I(0).I(1).I(99).S("X").B(false).B(false).I(4).I(0).Str());
  TQueryOpenHead h = ReadQueryOpenHead(m);
  ASSERT_EQ(h.Columns.size(), 1u);
  EXPECT_EQ(h.Columns[0].Type, ftChar);
  EXPECT_TRUE(m.Eof());
}

TEST(QueryRecords, PagingMessages) {
  ExpectGolden<TQueryNextRequest>(CS_QUERYNEXT, {4, 1000}, WriteQueryNextRequest, ReadQueryNextRequest,
                                  TBytes(CS_QUERYNEXT).I(4).I(1000));
  ExpectGolden<TQueryNextAnswer>(0, {{31, 32, 32}, true}, WriteQueryNextAnswer, ReadQueryNextAnswer,
                                 TBytes(0).I(3).D(31).D(32).D(32).B(true));
  // The count of identifiers comes before the page flag, the identifiers after it.
  ExpectGolden<TQueryDataRequest>(CS_QUERYDATA, {4, {7, 9, 9}, false, 2}, WriteQueryDataRequest,
                                  ReadQueryDataRequest, TBytes(CS_QUERYDATA).I(4).I(3).B(false).D(7).D(9).D(9).I(2));
  TBytes data(0);
  RowBytes(data).I(3);
  ExpectGolden<TQueryDataAnswer>(
      0, {kRows, 3}, WriteQueryDataAnswer, [](TKwMessage& M) { return ReadQueryDataAnswer(M, Types()); }, data);
  ExpectGolden<int32_t>(
      CS_QUERYCLOSE, 4, [](TKwMessage& M, const int32_t& H) { WriteQueryHandle(M, H); }, ReadQueryHandle,
      TBytes(CS_QUERYCLOSE).I(4));
}

TEST(QueryRecords, DetailResyncLocateEnumerationAndAutoCalculation) {
  ExpectGolden<TQueryDetailRequest>(CS_QUERYDETAIL, {5, 91, "SELECT * FROM TBLligne WHERE LIG_ARTID=7"},
                                    WriteQueryDetailRequest, ReadQueryDetailRequest,
                                    TBytes(CS_QUERYDETAIL).I(5).I(91).S("SELECT * FROM TBLligne WHERE LIG_ARTID=7"));
  TBytes detail(0);
  detail.I(2).D(7).D(9).B(true);
  RowBytes(detail);
  ExpectGolden<TQueryDetailAnswer>(
      0, {{7, 9}, true, kRows}, WriteQueryDetailAnswer,
      [](TKwMessage& M) { return ReadQueryDetailAnswer(M, Types()); }, detail);

  // Locate, resync, auto-calculation and zap share the handle-and-SQL request.
  for (int32_t code : {CS_QUERYLOCATE, CS_QUERYRESYNC, CS_QUERYAUTOCALC, CS_QUERYZAP})
    ExpectGolden<TQueryStatementRequest>(code, {5, "SELECT TBLarticle.ART_ID FROM TBLarticle"},
                                         WriteQueryStatementRequest, ReadQueryStatementRequest,
                                         TBytes(code).I(5).S("SELECT TBLarticle.ART_ID FROM TBLarticle"));
  ExpectGolden<std::vector<uint64_t>>(0, {9, 7}, WriteQueryIds, ReadQueryIds, TBytes(0).I(2).D(9).D(7));

  ExpectGolden<TQueryEnumAnswer>(0, {2, "ENUETAT", "A;Actif\nS;Sommeil"}, WriteQueryEnumAnswer,
                                 ReadQueryEnumAnswer, TBytes(0).I(2).S("ENUETAT").S("A;Actif\nS;Sommeil"));

  ExpectGolden<TQueryAutoCalcAnswer>(0, {2, 1, {"12", "4.5"}}, WriteQueryAutoCalcAnswer, ReadQueryAutoCalcAnswer,
                                     TBytes(0).I(2).I(1).S("12").S("4.5"));
  // No row: the counts alone.
  ExpectGolden<TQueryAutoCalcAnswer>(0, {2, 0, {}}, WriteQueryAutoCalcAnswer, ReadQueryAutoCalcAnswer,
                                     TBytes(0).I(2).I(0));
}

TEST(QueryRecords, PostDeleteAndExec) {
  TQueryPostRequest insert;
  insert.Handle = 6;
  insert.Statement = "INSERT INTO TBLligne (LIG_CODE) VALUES ('a')";
  insert.Inserting = true;
  insert.BlobStatement = "UPDATE TBLligne SET LIG_DOC='B1' WHERE LIG_ID=%d";
  insert.AutoMax = true;
  insert.AutoMaxColumn = "LIG_NUMERO";
  insert.Range = true;
  insert.RangeColumn = "LIG_RANG";
  insert.RangeTable = "TBLligne";
  insert.OldNumber = 0;
  insert.NewNumber = 3;
  insert.RangeScope = "LIG_ARTID=7";
  insert.Extra = {"UPDATE TBLarticle SET ART_NB=ART_NB+1 WHERE ART_ID=7"};
  ExpectGolden<TQueryPostRequest>(
      CS_QUERYPOST, insert, WriteQueryPostRequest, ReadQueryPostRequest,
      TBytes(CS_QUERYPOST)
          .I(6).S(insert.Statement).B(true).D(0).S(insert.BlobStatement)
          .B(true).S("LIG_NUMERO")
          .B(true).S("LIG_RANG").S("TBLligne").I(0).I(3).S("LIG_ARTID=7")
          .I(1).S(insert.Extra[0]));
  // An update without the optional parts: their flags alone.
  TQueryPostRequest update;
  update.Handle = 6;
  update.Statement = "UPDATE TBLligne SET LIG_CODE='b' WHERE LIG_ID=4";
  update.Row = 4;
  ExpectGolden<TQueryPostRequest>(CS_QUERYPOST, update, WriteQueryPostRequest, ReadQueryPostRequest,
                                  TBytes(CS_QUERYPOST).I(6).S(update.Statement).B(false).D(4).S("").B(false).B(false).I(0));

  // The answer depends on the request: the new ID and number for an insert
  // with AutoMax, nothing for an update.
  auto answerOf = [](const TQueryPostRequest& Rq) {
    return std::pair<std::function<void(TKwMessage&, const TQueryPostAnswer&)>,
                     std::function<TQueryPostAnswer(TKwMessage&)>>(
        [Rq](TKwMessage& M, const TQueryPostAnswer& A) { WriteQueryPostAnswer(M, Rq, A); },
        [Rq](TKwMessage& M) { return ReadQueryPostAnswer(M, Rq); });
  };
  auto [wi, ri] = answerOf(insert);
  ExpectGolden<TQueryPostAnswer>(0, {kBig, 12}, wi, ri, TBytes(0).D(kBig).I(12));
  TQueryPostRequest plainInsert = insert;
  plainInsert.AutoMax = false;
  auto [wp, rp] = answerOf(plainInsert);
  ExpectGolden<TQueryPostAnswer>(0, {41, 0}, wp, rp, TBytes(0).D(41));
  auto [wu, ru] = answerOf(update);
  ExpectGolden<TQueryPostAnswer>(0, {}, wu, ru, TBytes(0));

  TQueryDeleteRequest del{6, "DELETE FROM TBLligne WHERE LIG_ID=4", "TBLligne", 4, {{"LIG_RANG", 2}},
                          {{"LIG_DOC", "B1"}, {"LIG_PHOTO", ""}}};
  ExpectGolden<TQueryDeleteRequest>(CS_QUERYDELETE, del, WriteQueryDeleteRequest, ReadQueryDeleteRequest,
                                    TBytes(CS_QUERYDELETE)
                                        .I(6).S(del.Statement).I(1).S("TBLligne").D(4).S("LIG_RANG").I(2)
                                        .I(2).S("LIG_DOC").S("B1").S("LIG_PHOTO").S(""));
  // Without range columns the table and the row stay off the wire.
  TQueryDeleteRequest plain{6, "DELETE FROM TBLligne WHERE LIG_ID=4", "", 0, {}, {}};
  ExpectGolden<TQueryDeleteRequest>(CS_QUERYDELETE, plain, WriteQueryDeleteRequest, ReadQueryDeleteRequest,
                                    TBytes(CS_QUERYDELETE).I(6).S(plain.Statement).I(0).I(0));

  ExpectGolden<TQueryExecAnswer>(0, {kBig, {"A", "B"}, {{"1", "x"}, {"2", ""}}, 4}, WriteQueryExecAnswer,
                                 ReadQueryExecAnswer,
                                 TBytes(0).D(kBig).I(2).S("A").S("B").I(2).S("1").S("x").S("2").S("").I(4));
}

TEST(QueryRecords, SiteMaskAndLocks) {
  ExpectGolden<TSiteMaskRequest>(CS_SETMSMASK, {5, 0x8000000100000002ull}, WriteSiteMaskRequest, ReadSiteMaskRequest,
                                 TBytes(CS_SETMSMASK).I(5).L(static_cast<int64_t>(0x8000000100000002ull)));
  // A 32-bit mask as an Integer or an ID.
  for (const TBytes& b : {TBytes(CS_SETMSMASK).I(5).I(-2), TBytes(CS_SETMSMASK).I(5).D(0xFFFFFFFEu)}) {
    TKwMessage m;
    m.Assign(b.Str());
    EXPECT_EQ(ReadSiteMaskRequest(m).Mask, 0xFFFFFFFEull);
  }

  for (int32_t code : {CS_LOCKRECORDS, CS_UNLOCKRECORDS})
    ExpectGolden<TRecordLocksRequest>(code, {5, {7, kBig}}, WriteRecordLocksRequest, ReadRecordLocksRequest,
                                      TBytes(code).I(5).I(2).D(7).D(kBig));
  ExpectGolden<TLockRecordsAnswer>(0, {0, "", ""}, WriteLockRecordsAnswer, ReadLockRecordsAnswer, TBytes(0).I(0));
  ExpectGolden<TLockRecordsAnswer>(0, {KW_LOCK_REFUSED, "mmartin", "TBLARTICLE"}, WriteLockRecordsAnswer,
                                   ReadLockRecordsAnswer, TBytes(0).I(999).S("mmartin").S("TBLARTICLE"));
  for (int32_t code : {CS_LOCKTABLE, CS_UNLOCKTABLE, CS_UNLOCKALL})
    ExpectGolden<int32_t>(
        code, 5, [](TKwMessage& M, const int32_t& H) { WriteQueryHandle(M, H); }, ReadQueryHandle,
        TBytes(code).I(5));
}

TEST(QueryRecords, Blobs) {
  auto with = [](bool Content) {
    return std::pair<std::function<void(TKwMessage&, const TBlobRequest&)>, std::function<TBlobRequest(TKwMessage&)>>(
        [Content](TKwMessage& M, const TBlobRequest& R) { WriteBlobRequest(M, R, Content); },
        [Content](TKwMessage& M) { return ReadBlobRequest(M, Content); });
  };
  auto [w, r] = with(false);
  for (int32_t code : {CS_QUERYRDBLOB, CS_PACKBLOB})
    ExpectGolden<TBlobRequest>(code, {5, "ART_PHOTO", "B12", std::nullopt}, w, r,
                               TBytes(code).I(5).S("ART_PHOTO").S("B12"));
  auto [wc, rc] = with(true);
  std::string bytes("\x89PNG\0\x01", 6);
  ExpectGolden<TBlobRequest>(CS_QUERYWRBLOB, {5, "ART_PHOTO", "B12", bytes}, wc, rc,
                             TBytes(CS_QUERYWRBLOB).I(5).S("ART_PHOTO").S("B12").M(bytes));
  // No content travels as the nil stream, an empty one as length 0.
  ExpectGolden<TBlobRequest>(CS_QUERYWRBLOB, {5, "ART_PHOTO", "", std::nullopt}, wc, rc,
                             TBytes(CS_QUERYWRBLOB).I(5).S("ART_PHOTO").S("").M(std::nullopt));
  ExpectGolden<std::optional<std::string>>(0, std::string(), WriteBlobContent, ReadBlobContent,
                                           TBytes(0).M(std::string()));
}

TEST(QueryRecords, ATruncatedOrMistypedRecordIsRefused) {
  // The open's request with its statement missing, a row block whose value
  // has another kind than its column's, an identifier count larger than the
  // identifiers sent; a count of rows without columns makes none.
  TKwMessage m;
  m.Assign(TBytes(CS_QUERYFIRST).I(0).I(90).D(0).B(false).B(false).Str());
  EXPECT_THROW(ReadQueryOpenRequest(m), EKwProtocolError);
  for (const TBytes& b : {TBytes(0).I(1).D(7).S("7"), TBytes(0).I(1).D(7).I(7)})  // text; the 32-bit Integer of old
    for (TKwFieldType t : {ftInteger, ftBoolean}) {
      m.Assign(b.Str());
      EXPECT_THROW(ReadQueryRows(m, {t}), EKwProtocolError);
    }
  m.Assign(TBytes(0).I(1000000000).D(1).Str());
  EXPECT_THROW(ReadQueryIds(m), EKwProtocolError);
  m.Assign(TBytes(0).D(0).I(0).I(2000000000).I(0).Str());
  EXPECT_TRUE(ReadQueryExecAnswer(m).Rows.empty());
}

}  // namespace
