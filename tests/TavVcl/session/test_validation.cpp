// Field validation of a table loaded with a form: required values, linked
// values looked up in their table (frames of a scripted peer), the stored
// case written back, display copies of the linked record and the AfterF4
// handler of a lookup control.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FieldTestQuery.h"
#include "ResultPeer.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/Exceptions.h"

namespace {

class TPlainArticleItem : public TKwRtTblItem {
public:
  TPlainArticleItem() : TKwRtTblItem(nullptr) {}
  void GetFieldInfo(const std::string&, TKwRtFieldInfo&) override {}
};

// A lookup control with an AfterF4 handler that notes what it sees.
class TLookupSpy : public TComponent, public IKwAfterF4Control {
public:
  TLookupSpy() : TComponent(nullptr) {}
  bool HasAfterF4() const override { return true; }
  void AfterF4(TObject* Sender) override {
    SenderIsSelf = Sender == static_cast<TObject*>(this);
    InHandler = InEventHandler;
    FormWasCleared = F4Form == nullptr;
    Code = F4Table ? F4Table->Field("ART_CODE")->GetAsString() : "(none)";
  }
  bool SenderIsSelf = false, InHandler = false, FormWasCleared = false;
  std::string Code;
};

class TDetailSpy : public TKwCustomQuery {
public:
  TDetailSpy() : TKwCustomQuery(nullptr) { Active = true; }
  void MasterChanged(bool, bool) override { ++Changes; }
  int Changes = 0;
};

class Validation : public ::testing::Test {
protected:
  void SetUp() override {
    SavedManager = KwTblManager;
    KwTblManager = &Manager;
    Manager.RegisterItem("Tbl00001", "TBLarticle", "ART_", &Article);
    T.Session = &S.Session;
    T.VisualMode = true;
    T.State = dsEdit;
    T.FirstRow = T.CurrentRow = T.RecCount = 1;
    T.TableName = "TBLcommande";
    T.Prefix = "CDE_";
  }
  void TearDown() override { KwTblManager = SavedManager; }
  TKwField* Add(TKwFieldType Type, const std::string& Name, const std::string& Label) {
    TKwField* f = AddTestField(T, Type, Name);
    f->Info->FieldName = Name;
    f->Info->ControlLabel = Label;
    return f;
  }
  TKwField* AddLink(TKwFieldType Type, const std::string& Name, const std::string& DetailField) {
    TKwField* f = Add(Type, Name, "Article");
    f->Info->HasRelation = true;
    f->Info->DetailField = DetailField;
    return f;
  }
  // A display copy of the linked record's column, fed by the link column Link.
  TKwField* AddCopy(const std::string& Column, const std::string& Link) {
    TKwField* f = Add(ftChar, Column, Column);
    f->Info->HasRelation = true;
    f->Info->LeftJoinChk = true;
    f->Info->DetailField = Column;
    f->Info->LeftJoinStr = Link;
    return f;
  }
  static TScriptedResult Article5(std::vector<std::pair<TKwFieldType, std::string>> Columns,
                                  std::vector<std::string> Row) {
    TScriptedResult r;
    r.Columns = std::move(Columns);
    r.Rows = {std::move(Row)};
    return r;
  }

  TScriptedSession S;
  TResultPeer& Peer = S.Peer;
  std::vector<std::string>& Boxes = S.Boxes;
  TKwTblManager Manager;
  TKwTblManager* SavedManager = nullptr;
  TPlainArticleItem Article;
  TKwTable T{nullptr};
};

TEST_F(Validation, RequiredValuesWithoutRelation) {
  struct Case {
    TKwFieldType Type;
    bool Required, MultiSelect;
    std::string Value;
    bool Accepted;
  } cases[] = {
      {ftChar, true, false, "", false},
      {ftChar, true, false, "X", true},
      {ftChar, false, false, "", true},
      {ftEnum, false, false, "", false},  // a single-choice enumeration needs a value
      {ftEnum, false, true, "", true},    // a multi-select one may stay empty
      {ftInteger, true, false, "0", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " '" + c.Value + "'");
    TKwField* f = Add(c.Type, "CDE_REF", "Référence");
    f->Info->Required = c.Required;
    f->Info->MultiSelect = c.MultiSelect;
    if (!c.Value.empty()) f->SetAsString(c.Value);
    std::string error;
    EXPECT_EQ(f->DoValidate(false, error), c.Accepted);
    EXPECT_EQ(error, c.Accepted ? "" : "Le champ «Référence» est obligatoire");
    delete f;
  }
  // A table not loaded with a form, or the insert panel's post, never validates.
  TKwField* f = Add(ftChar, "CDE_REF", "Référence");
  f->Info->Required = true;
  std::string error;
  T.VisualMode = false;
  EXPECT_TRUE(f->DoValidate(true, error));
  T.VisualMode = true;
  T.AssistPosting = true;
  EXPECT_TRUE(f->DoValidate(true, error));
  EXPECT_TRUE(Peer.Sqls().empty());
}

TEST_F(Validation, KeyLinkLooksUpWithTheF4FilterAndFillsTheDisplayCopies) {
  TKwField* link = AddLink(ftInteger, "CDE_ART_ID", "ART_ID");
  TKwField* code = AddCopy("ART_CODE", "CDE_ART_ID");
  TKwField* label = AddCopy("ART_LIB", "CDE_ART_ID");
  AddCopy("FOU_NOM", "CDE_FOU_ID");  // fed by another link
  TDetailSpy detail, other;
  detail.MasterFields.Add(link);
  T.Details.Add(&other);
  T.Details.Add(&detail);
  PAR_S.PutItem("TYP", "O'Neil");
  link->OpenParams = "Seek=1; F4Filter=ART_TYPE=PAR_S['TYP'] ;F4Filter=ignored";
  link->SetAsInteger(5);
  Peer.Clear();
  Peer.Push(Article5({{ftAutoInc, "ID"}, {ftInteger, "ART_ID"}, {ftChar, "ART_CODE"}, {ftChar, "ART_LIB"}},
                     {"5", "5", "VIS-8", "Vis de 8"}));
  std::string error;
  EXPECT_TRUE(link->DoValidate(false, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(Peer.Sqls(), (std::vector<std::string>{"SELECT ART_ID AS ID, ART_ID, ART_CODE, ART_LIB FROM TBLarticle "
                                                   "WHERE (ART_ID=5 AND ART_TYPE='O''Neil')"}));
  EXPECT_EQ(code->GetAsString(), "VIS-8");
  EXPECT_EQ(label->GetAsString(), "Vis de 8");
  EXPECT_EQ(detail.Changes, 1);
  EXPECT_EQ(other.Changes, 0);
  EXPECT_EQ(link->Info->DetailTable, nullptr);
  EXPECT_FALSE(T.NoValidate);
  T.Details.Clear();
}

TEST_F(Validation, CodeLinkWritesTheStoredCaseBackWithoutASecondLookup) {
  TKwField* link = AddLink(ftChar, "CDE_CODE", "ART_CODE");
  link->OpenParams = "F4Filter=ART_TYPE=1";  // applies to key links only
  link->SetAsString("vis-8");
  Peer.Clear();
  link->Modified = false;
  Peer.Push(Article5({{ftAutoInc, "ART_ID"}, {ftChar, "ART_CODE"}}, {"5", "VIS-8"}));
  std::string error;
  EXPECT_TRUE(link->DoValidate(false, error));
  EXPECT_EQ(Peer.Sqls(), (std::vector<std::string>{"SELECT ART_ID, ART_CODE FROM TBLarticle WHERE (ART_CODE='vis-8')"}));
  EXPECT_EQ(link->GetAsString(), "VIS-8");
  EXPECT_TRUE(link->Modified);
  EXPECT_FALSE(link->InternalWrite);
  EXPECT_FALSE(link->Info->InDetail);
}

TEST_F(Validation, NotFoundAndEmptyLinks) {
  TKwField* link = AddLink(ftChar, "CDE_CODE", "ART_CODE");
  TKwField* copy = AddCopy("ART_LIB", "CDE_CODE");
  copy->SetAsString("ancien");
  link->SetAsString("a'b\\");
  Peer.Clear();
  std::string error;
  EXPECT_FALSE(link->DoValidate(false, error));
  // The literal is the engine's: the hostile text stays one value (the
  // query puts the condition in brackets when it merges its clauses).
  EXPECT_EQ(Peer.Sqls(), (std::vector<std::string>{"SELECT ART_ID, ART_CODE, ART_LIB FROM TBLarticle "
                                                   "WHERE (ART_CODE='a''b\\\\')"}));
  EXPECT_EQ(error, "'a''b\\\\' n'est pas une valeur correcte\npour le champ «Article» !");

  // Empty: required gives the required message; otherwise accepted, and
  // the display copies are cleared from a lookup that finds nothing.
  link->Info->Required = true;
  link->SetAsString("");
  Peer.Clear();
  EXPECT_FALSE(link->DoValidate(false, error));
  EXPECT_EQ(error, "Le champ «Article» est obligatoire");
  link->Info->Required = false;
  EXPECT_TRUE(link->DoValidate(false, error));
  EXPECT_EQ(error, "");
  EXPECT_EQ(copy->GetAsString(), "");
  EXPECT_EQ(Peer.Sqls().back(), "SELECT ART_LIB FROM TBLarticle WHERE (ART_CODE='')");

  // Forced while a detail selection applies the value: accepted as it is.
  link->SetAsString("XYZ");
  link->Info->InDetail = true;
  Peer.Clear();
  EXPECT_TRUE(link->DoValidate(true, error));
  EXPECT_TRUE(Peer.Sqls().empty());
}

TEST_F(Validation, DisplayCopiesWithoutCopiesSendNothing) {
  TKwField* link = AddLink(ftInteger, "CDE_ART_ID", "ART_ID");
  link->SetAsInteger(5);
  Peer.Clear();
  link->RecalcJoinFields();
  EXPECT_TRUE(Peer.Sqls().empty());
  TKwField* copy = AddCopy("ART_CODE", "CDE_ART_ID");
  Peer.Push(Article5({{ftChar, "ART_CODE"}}, {"7"}));
  link->RecalcJoinFields();
  EXPECT_EQ(Peer.Sqls(), (std::vector<std::string>{"SELECT ART_CODE FROM TBLarticle WHERE (ART_ID=5)"}));
  EXPECT_EQ(copy->GetAsString(), "7");
}

TEST_F(Validation, ControlWriteRefusedReportsFocusesAndAborts) {
  TKwField* link = AddLink(ftChar, "CDE_CODE", "ART_CODE");
  TComponent control(nullptr);
  TKwDataLink dl;
  dl.Control = &control;
  int dataChanges = 0;
  dl.OnDataChange = [&](void*) { ++dataChanges; };
  dl.DataField = "CDE_CODE";
  dl.SetDataSource(&T);
  ASSERT_EQ(link->DataLink, &dl);
  Peer.Clear();
  EXPECT_THROW(link->SetAsString("XYZ"), EAbort);
  EXPECT_EQ(Boxes, (std::vector<std::string>{"'XYZ' n'est pas une valeur correcte\npour le champ «Article» !"}));
  EXPECT_EQ(link->GetAsString(), "XYZ");  // kept, validated again by the post
  EXPECT_TRUE(link->Modified);
  EXPECT_FALSE(link->Validated);
  EXPECT_FALSE(T.NoValidate);
  EXPECT_EQ(dataChanges, 1);

  // Accepted through the control: validated.
  Peer.Push(Article5({{ftAutoInc, "ART_ID"}, {ftChar, "ART_CODE"}}, {"5", "ABC"}));
  link->SetAsString("abc");
  EXPECT_TRUE(link->Validated);
  EXPECT_EQ(link->GetAsString(), "ABC");
  EXPECT_EQ(dataChanges, 2);

  // While an event handler runs: no lookup, the value is taken.
  Peer.Clear();
  InEventHandler = true;
  link->SetAsString("QQQ");
  InEventHandler = false;
  EXPECT_TRUE(link->Validated);
  EXPECT_TRUE(Peer.Sqls().empty());

  // Written by code: the refusal is ignored, nothing shown.
  dl.Control = nullptr;
  Boxes.clear();
  link->SetAsString("NOPE");
  EXPECT_TRUE(link->Validated);
  EXPECT_TRUE(Boxes.empty());
  EXPECT_EQ(Peer.Sqls().size(), 1u);
  dl.SetDataSource(nullptr);
}

TEST_F(Validation, AfterF4RunsWithTheLinkedRecord) {
  TKwField* link = AddLink(ftInteger, "CDE_ART_ID", "ART_ID");
  TLookupSpy spy;
  TKwDataLink dl;
  dl.Control = &spy;
  dl.DataField = "CDE_ART_ID";
  dl.SetDataSource(&T);
  Peer.Push(Article5({{ftAutoInc, "ID"}, {ftInteger, "ART_ID"}}, {"5", "5"}));
  Peer.Push(Article5({{ftAutoInc, "ART_ID"}, {ftChar, "ART_CODE"}}, {"5", "VIS-8"}));
  TKwTable outer(nullptr);
  F4Table = &outer;
  Peer.Clear();
  link->SetAsInteger(5);
  EXPECT_TRUE(link->Validated);
  EXPECT_EQ(Peer.Sqls().back(), "SELECT * FROM TBLarticle WHERE (ART_ID=5)");
  EXPECT_TRUE(spy.SenderIsSelf);
  EXPECT_TRUE(spy.InHandler);
  EXPECT_TRUE(spy.FormWasCleared);
  EXPECT_EQ(spy.Code, "VIS-8");
  EXPECT_EQ(F4Table, &outer);
  EXPECT_FALSE(InEventHandler);
  F4Table = nullptr;
  dl.SetDataSource(nullptr);
}

}  // namespace
