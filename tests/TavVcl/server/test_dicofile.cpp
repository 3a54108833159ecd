// Dictionary files and objects without a server: the line format, the
// object file with its header, column records, names and type texts.
#include <gtest/gtest.h>

#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TestDb.h"
#include "platform/os/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(DicoFile, InfosRoundTripAndCount) {
  struct Case {
    std::vector<std::string> Infos;
    std::string Text;
  } cases[] = {
      {{}, ""},
      {{"", "a\r\nb\r\nc"}, "[00]\r\n[01]a\r\n[01]b\r\n[01]c\r\n"},
      {{"x", "", "", "last"}, "[00]x\r\n[01]\r\n[02]\r\n[03]last\r\n"},
      {{"ends\r\n", ""}, "[00]ends\r\n[00]\r\n[01]\r\n"},
      {{"[05]not an index"}, "[00][05]not an index\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DicoInfosToText(c.Infos), c.Text);
    EXPECT_EQ(DicoTextToInfos(c.Text), c.Infos) << c.Text;
  }
  // The count is the last index plus one: gaps read as empty infos.
  EXPECT_EQ(DicoTextToInfos("[02]two\n[07]seven\n"), (std::vector<std::string>{"", "", "two", "", "", "", "", "seven"}));
  // A lone LF inside an info ends a line: it comes back as CR LF.
  EXPECT_EQ(DicoTextToInfos(DicoInfosToText({"a\nb"})), (std::vector<std::string>{"a\r\nb"}));
}

TEST(DicoFile, DamagedInfoLinesNameTheLine) {
  for (const char* text : {"[00]a\r\nplain text\r\n", "[0a]x\r\n", "[01]b\r\n[00]a\r\n", "[1]x\r\n"}) {
    try {
      DicoTextToInfos(text);
      ADD_FAILURE() << text;
    } catch (const EKwDicoError& e) {
      EXPECT_NE(std::string(e.what()).find("ligne"), std::string::npos) << e.what();
    }
  }
}

TEST(DicoFile, ObjectFileRoundTripsAndTruncationIsCaught) {
  TKwDicoHeader h;
  h.Kind = dcTable;
  h.Key = "Tbl023B4";
  h.Name = "TBLarticle";
  h.Hint = "Articles\r\nsur deux lignes";
  h.Prefix = "ART";
  h.Date = EncodeDateTime(2024, 5, 17, 10, 20, 30, 0);
  h.ColumnsChanged = true;
  std::vector<std::string> infos = {"", "Dba00001", "ART_", "", "col1\r\ncol2"};
  std::string text = DicoObjectToText(h, infos);
  TKwDicoHeader r;
  std::vector<std::string> back;
  DicoTextToObject(text, r, back);
  EXPECT_EQ(back, infos);
  EXPECT_EQ(r.Key, h.Key);
  EXPECT_EQ(r.Name, h.Name);
  EXPECT_EQ(r.Hint, h.Hint);
  EXPECT_EQ(r.Prefix, h.Prefix);
  EXPECT_DOUBLE_EQ(r.Date, h.Date);
  EXPECT_TRUE(r.ColumnsChanged);
  EXPECT_EQ(r.Kind, dcTable);

  // Cut anywhere before the end line, the file is refused.
  size_t end = text.rfind("[HE]");
  for (size_t cut : {end, end - 5, text.size() / 2, size_t(10)}) {
    EXPECT_THROW(DicoTextToObject(text.substr(0, cut), r, back), EKwDicoError) << cut;
  }
  // A line lost in the middle shows in the count.
  std::string lost = text;
  lost.erase(lost.find("[02]ART_\r\n"), 10);
  EXPECT_THROW(DicoTextToObject(lost, r, back), EKwDicoError);
  EXPECT_THROW(DicoTextToObject("[HT]99\r\n[HE]0\r\n", r, back), EKwDicoError);
  EXPECT_THROW(DicoTextToObject("[HT]12\r\n[XX]?\r\n[HE]0\r\n", r, back), EKwDicoError);
}

TEST(DicoFile, FieldsEscapeSeparatorsAndBreaks) {
  std::vector<std::string> fields = {"", "a;b", "x\x03y", "l1\r\nl2\n", "&d&&", "end"};
  std::string line = JoinDicoFields(fields);
  EXPECT_EQ(line.find_first_of("\r\n;"), std::string::npos);
  EXPECT_EQ(std::count(line.begin(), line.end(), '\x03'), 5);
  EXPECT_EQ(SplitDicoFields(line), fields);
}

TEST(DicoFile, AtomicWriteReplacesWholeFileAndLeavesNoTemporary) {
  tavtest::TempDir dir;
  std::string f = dir.File("obj.hv");
  WriteFileAtomic(f, "first");
  WriteFileAtomic(f, "second");
  EXPECT_EQ(ReadFileText(f), "second");
  EXPECT_EQ(FindFiles(dir.Path(), "*").size(), 1u);
  EXPECT_THROW(WriteFileAtomic(dir.File("missing/obj.hv"), "x"), EKwDicoError);
  EXPECT_THROW(ReadFileText(dir.File("none.hv")), EKwDicoError);
}

TEST(DicoObjects, IdentifiersAndPrefixes) {
  EXPECT_EQ(DicoKindPrefix(dcTable), "TBL");
  EXPECT_EQ(DicoIdKind(dcMenu), "Mnu");
  EXPECT_EQ(DicoIdKind(dcScript), "Scp");
  struct Case {
    const char* Id;
    TKwDicoCategory Kind;
    bool Valid;
  } cases[] = {{"Tbl023B4", dcTable, true},  {"MnuFA571", dcMenu, true},     {"Tbl023b4", dcTable, false},
               {"TBL023B4", dcTable, false}, {"Tbl023B", dcTable, false},    {"Img00973", dcTable, false},
               {"Tbl0G3B4", dcTable, false}, {"Tbl023B4/", dcTable, false}, {"../x.hvx", dcTable, false}};
  for (const Case& c : cases) EXPECT_EQ(IsDicoIdentifier(c.Id, c.Kind), c.Valid) << c.Id;
}

TEST(DicoObjects, GetNewNameSkipsTakenNames) {
  TKwDictionary d;
  struct Case {
    TKwDicoCategory Kind;
    const char* Base;
    const char* Name;
  } fresh[] = {{dcTable, "Article", "TBLarticle"}, {dcTable, "TBLStock", "TBLstock"}, {dcTable, "tblx", "TBLx"},
               {dcForm, "", "FRMnouveau"},          {dcMenu, "TB", "MNUtb"},          {dcAction, "ACT", "ACTnouveau"}};
  for (const Case& c : fresh) EXPECT_EQ(d.GetNewName(c.Kind, c.Base), c.Name) << c.Base;
  for (const char* taken : {"TBLarticle", "TBLARTICLE1"}) {
    auto o = NewDicoObject(&d, dcTable);
    o->SetName(taken);
    d.AddObject(std::move(o));
  }
  EXPECT_EQ(d.GetNewName(dcTable, "article"), "TBLarticle2");
  // Another kind's name does not count.
  EXPECT_EQ(d.GetNewName(dcForm, "article"), "FRMarticle");
}

TEST(DicoObjects, InfoAccessors) {
  TKwDicoObject o(nullptr, dcAction);
  EXPECT_EQ(o.GetString(40), "");
  o.SetBoolean(5, true);
  o.SetString(3, " 42 ");
  o.SetString(2, "abc");
  EXPECT_EQ(o.InfoCount(), 6);
  EXPECT_TRUE(o.GetBoolean(5));
  EXPECT_FALSE(o.GetBoolean(2));
  EXPECT_EQ(o.GetInteger(3), 42);
  EXPECT_EQ(o.GetInteger(2), 0);
  EXPECT_THROW(o.SetString(100, "x"), EKwDicoError);

  TKwAppObject app(nullptr);
  app.SetVersionInfos(19, TVersionInfosHelper::New(1, 2, 3, 4));
  EXPECT_EQ(app.GetString(19), "1.2.3.4");
  TVersionInfos v = app.GetVersionInfos(19);
  EXPECT_TRUE(TVersionInfosHelper::SameVersion(v, TVersionInfosHelper::New(1, 2, 3, 4), vpBuild));

  TKwUsrObject u(nullptr);
  u.SetUserVar("COLLABORAT_ID", "12");
  u.SetUserVar("Langue", "fr=FR");
  u.SetUserVar("collaborat_id", "13");
  EXPECT_EQ(u.GetString(7), "collaborat_id=13\x06Langue=fr=FR");
  EXPECT_EQ(u.GetUserVar("LANGUE"), "fr=FR");
  EXPECT_EQ(u.GetUserVar("none"), "");
  EXPECT_THROW(u.SetUserVar("A=B", "x"), EKwDicoError);
  EXPECT_THROW(u.SetUserVar("A", "x\x06y"), EKwDicoError);
}

TEST(DicoObjects, TableColumnsRoundTripThroughInfo4) {
  TKwTblObject t(nullptr);
  TKwDbColumn* id = t.NewColumn("id");
  ASSERT_TRUE(id);
  EXPECT_EQ(id->Name, "ID");
  EXPECT_EQ(id->Table, &t);
  id->FieldType = ftAutoInc;
  TKwDbColumn* lib = t.NewColumn("LIB");
  lib->FieldType = ftChar;
  lib->Size = 40;
  lib->Hint = "Libellé; sur\r\ndeux lignes\x03";
  lib->Options = "FMT=>~OBLIG=X";
  lib->BlobKind = 0x5503;
  lib->LeftJoin = true;
  lib->LeftJoinText = "a;b";
  EXPECT_EQ(t.NewColumn("Lib"), nullptr);
  EXPECT_NE(t.NewColumn(""), nullptr);
  EXPECT_NE(t.NewColumn(""), nullptr);
  EXPECT_EQ(t.GetColCount(), 4);
  EXPECT_TRUE(t.FreeColumn(t.GetColumns(3)));
  EXPECT_FALSE(t.FreeColumn(id + 1));
  EXPECT_EQ(t.GetColumns(3), nullptr);

  TKwTblObject copy(nullptr);
  copy.Assign(t);
  ASSERT_EQ(copy.GetColCount(), 3);
  TKwDbColumn* c = copy.ColByName("lib");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Table, &copy);
  EXPECT_EQ(c->Hint, lib->Hint);
  EXPECT_EQ(c->Options, lib->Options);
  EXPECT_EQ(c->BlobKind, 0x5503);
  EXPECT_TRUE(c->LeftJoin);
  EXPECT_EQ(c->LeftJoinText, "a;b");
  EXPECT_EQ(c->Size, 40);
  EXPECT_EQ(copy.GetColumns(0)->FieldType, ftAutoInc);

  // A damaged record is an error, not a silently shorter table.
  TKwTblObject bad(nullptr);
  bad.SetString(4, "ID\x03" "6");
  EXPECT_THROW(bad.GetColCount(), EKwDicoError);
}

TEST(DicoObjects, ColumnTypeAndSize) {
  struct Case {
    TKwFieldType Type;
    int Size, Decimals;
    const char* Text;
  } cases[] = {{ftChar, 20, 0, "C20"}, {ftDouble, 12, 2, "N12.2"}, {ftInteger, 11, 0, "I"},
               {ftDate, 8, 0, "D"},    {ftUnknown, 5, 0, ""},      {ftEnum, 0, 0, "E"}};
  for (const Case& c : cases) EXPECT_EQ(GetColumnTypeAndSize(c.Type, c.Size, c.Decimals), c.Text);
}

TEST(DicoObjects, CodeListsKeepTheirEntries) {
  TKwCodObject code(nullptr);
  TKwCodeItem* p = code.Events().NewProc();
  p->Component = "BtOk";
  p->Event = "OnClick";
  p->Head = "procedure %sClick(Sender: TObject);";
  p->Lines = {"begin", "  Close;", "end;"};
  code.Privates().NewProc()->Head = "procedure Vide;";
  code.SetParent("UNI00000");
  EXPECT_TRUE(code.IsSimpleUnit());

  TKwCodObject copy(nullptr);
  copy.Assign(code);
  ASSERT_EQ(copy.Events().Count(), 1);
  EXPECT_EQ(copy.Events().Get(0)->Lines, p->Lines);
  EXPECT_EQ(copy.Events().Get(0)->Scope, "U");
  EXPECT_EQ(copy.Publics().Count(), 0);
  ASSERT_EQ(copy.Privates().Count(), 1);
  EXPECT_EQ(copy.Privates().Get(0)->Lines.size(), 0u);
}

TEST(DicoObjects, TableNotificationsOnlyForTables) {
  int seen = 0;
  int owner;
  AddTblNotifyProc(&owner, [&](TKwTblObject*, TKwNotifyType t) { seen += t == ntDelete ? 10 : 1; });
  TKwTblObject t(nullptr);
  TKwActObject a(nullptr);
  NotifyObjectChanged(&t, ntChange);
  NotifyObjectChanged(&a, ntChange);
  NotifyObjectChanged(&t, ntDelete);
  RemoveTblNotifyProc(&owner);
  NotifyObjectChanged(&t, ntAdd);
  EXPECT_EQ(seen, 11);
}

}  // namespace

namespace {
TKwTblObject* AddTable(TKwDictionary& D, const std::string& Key, const std::string& Name, const std::string& Prefix) {
  auto t = std::make_unique<TKwTblObject>(&D);
  TKwDicoHeader h;
  h.Kind = dcTable;
  h.Key = Key;
  h.Name = Name;
  t->SetHeader(h);
  t->SetString(2, Prefix);
  t->SetLoaded(true);
  return static_cast<TKwTblObject*>(D.AddObject(std::move(t)));
}
TKwDbColumn* Col(TKwTblObject* T, const char* Name, const char* LinkTable = "", const char* LinkField = "") {
  TKwDbColumn* c = T->NewColumn(Name);
  c->LinkTable = LinkTable;
  c->LinkField = LinkField;
  return c;
}
}  // namespace

TEST(DicoObjects, BuildSqlSelectJoinsLinkedTables) {
  TKwDictionary d;
  TKwTblObject* col = AddTable(d, "Tbl00001", "TBLcollaborat", "COL_");
  TKwTblObject* sit = AddTable(d, "Tbl00002", "TBLsite", "SIT_");
  TKwTblObject* soc = AddTable(d, "Tbl00003", "TBLsociete", "SOC_");
  Col(soc, "ID");
  Col(soc, "CODE");
  Col(sit, "ID");
  Col(sit, "SOC_ID", "Tbl00003", "ID");  // linked field stored without its prefix
  Col(col, "ID");
  Col(col, "SIT_IDL", "Tbl00002", "SIT_ID");
  TKwDbColumn* code = Col(col, "SIT_CODEL", "", "SIT_CODE");
  code->Calculated = code->LeftJoin = true;
  code->LeftJoinText = "COL_SIT_IDL";
  TKwDbColumn* socCode = Col(col, "SOC_CODE", "", "SOC_CODE");
  socCode->Calculated = socCode->LeftJoin = true;
  socCode->LeftJoinText = "COL_SIT_IDL;SIT_SOC_ID";
  TKwDbColumn* full = Col(col, "FULL");
  full->Calculated = true;
  full->Expression = "CONCAT(COL_ID,'-')";
  Col(col, "LOCAL")->Calculated = true;  // no expression: computed by the client

  std::string columns, from;
  col->BuildSqlSelect(nullptr, columns, from);
  EXPECT_EQ(columns,
            "TBLcollaborat.COL_ID, TBLcollaborat.COL_SIT_IDL, LJ1.SIT_CODE AS COL_SIT_CODEL, LJ2.SOC_CODE AS COL_SOC_CODE, "
            "CONCAT(COL_ID,'-') AS COL_FULL");
  EXPECT_EQ(from,
            "TBLcollaborat LEFT JOIN TBLsite AS LJ1 ON LJ1.SIT_ID=TBLcollaborat.COL_SIT_IDL"
            " LEFT JOIN TBLsociete AS LJ2 ON LJ2.SOC_ID=LJ1.SIT_SOC_ID");

  TStringList fields;
  fields.Add("sit_codel");
  fields.Add("ID");
  col->BuildSqlSelect(&fields, columns, from);
  EXPECT_EQ(columns, "LJ1.SIT_CODE AS COL_SIT_CODEL, TBLcollaborat.COL_ID");
  EXPECT_EQ(from, "TBLcollaborat LEFT JOIN TBLsite AS LJ1 ON LJ1.SIT_ID=TBLcollaborat.COL_SIT_IDL");

  code->LeftJoinText = "COL_NOPE";
  EXPECT_THROW(col->BuildSqlSelect(nullptr, columns, from), EKwDicoError);
  code->LeftJoinText = "";
  EXPECT_THROW(col->BuildSqlSelect(nullptr, columns, from), EKwDicoError);
}

TEST(DicoObjects, BuildSqlSelectJoinsATableToItself) {
  // An operation shows the number of the operation it follows.
  TKwDictionary d;
  TKwTblObject* ofl = AddTable(d, "Tbl00001", "TBLligof", "OFL_");
  Col(ofl, "ID");
  Col(ofl, "OPER");
  Col(ofl, "OFL_ID", "Tbl00001", "ID");
  TKwDbColumn* oper = Col(ofl, "OFL_OPER", "Tbl00001", "OPER");
  oper->Calculated = oper->LeftJoin = true;
  oper->LeftJoinText = "OFL_OFL_ID";
  std::string columns, from;
  ofl->BuildSqlSelect(nullptr, columns, from);
  EXPECT_EQ(columns, "TBLligof.OFL_ID, TBLligof.OFL_OPER, TBLligof.OFL_OFL_ID, LJ1.OFL_OPER AS OFL_OFL_OPER");
  EXPECT_EQ(from, "TBLligof LEFT JOIN TBLligof AS LJ1 ON LJ1.OFL_ID=TBLligof.OFL_OFL_ID");
}
