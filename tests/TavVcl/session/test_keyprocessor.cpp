// The key processor of a table on a headless form: when key entry starts
// and which controls it disables and gives back, the key reservation and
// the unique check against a scripted peer, the key condition of the
// lookup in edit mode, the change-key shortcut and the auto-increment key.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FieldTestQuery.h"
#include "ResultPeer.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

namespace {

class TKeyItem : public TKwRtTblItem {
public:
  TKeyItem() : TKwRtTblItem(nullptr) {}
  void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
    if (Bare == "SOC_ID") Info.FieldType = SocIdType;
  }
  TKwFieldType SocIdType = ftInteger;
};

class TNavSpy : public TPanel, public IKwKeyNavigator {
public:
  TNavSpy(TComponent* Owner, TKwTable* T) : TPanel(Owner), Tbl(T) {}
  TKwTable* NavigatedTable() const override { return Tbl; }
  void SetEditControlMode() override { ++EditModes; }
  TKwTable* Tbl;
  int EditModes = 0;
};

class KeyProcessor : public ::testing::Test {
protected:
  void SetUp() override {
    Item.FKeys = "ART_CODE";
    Item.FUniqueKey = true;
    T.TableItem = &Item;
    T.Session = &S.Session;
    T.TableName = "TBLarticle";
    T.Prefix = "ART_";
    T.FirstRow = T.CurrentRow = T.RecCount = 1;
    AddTestField(T, ftAutoInc, "ART_ID");
    Code = AddTestField(T, ftChar, "ART_CODE");
    Code->KeyPart = true;
    Lib = AddTestField(T, ftChar, "ART_LIB");

    Form = TForm::CreateNew(nullptr);
    KeyPanel = Place<TPanel>(Form, Form);
    CodeEdit = Place<TEdit>(Form, KeyPanel);
    CodeLabel = Place<TLabel>(Form, KeyPanel);
    OtherPanel = Place<TPanel>(Form, Form);
    LibEdit = Place<TEdit>(Form, OtherPanel);
    OffEdit = Place<TEdit>(Form, OtherPanel);
    OffEdit->SetEnabled(false);
    // A frame of another owner: left alone with what it holds.
    Frame.reset(Place<TPanel>(nullptr, Form));
    FrameEdit.reset(Place<TEdit>(nullptr, Frame.get()));
    Nav = new TNavSpy(Form, &T);
    Nav->SetParent(Form);
    Bind(CodeLink, CodeEdit, "ART_CODE");
    Bind(LibLink, LibEdit, "ART_LIB");
    Bind(NavLink, Nav, "");
  }
  void TearDown() override {
    for (TKwDataLink* l : {&CodeLink, &LibLink, &NavLink}) l->SetDataSource(nullptr);
    FrameEdit.reset();
    Frame.reset();
    delete Form;
  }
  template <class C>
  static C* Place(TComponent* Owner, TWinControl* Parent) {
    auto* c = new C(Owner);
    c->SetParent(Parent);
    return c;
  }
  void Bind(TKwDataLink& Link, TComponent* Control, const std::string& Field) {
    Link.Control = Control;
    Link.DataField = Field;
    Link.SetDataSource(&T);
  }
  void Enter(TKwState State) {
    T.State = State;
    T.DataEvent(deEditingChange, nullptr);
  }
  // Which of key edit, label, other panel, other edit, disabled edit,
  // foreign frame edit and navigator are enabled, as a word of 0 and 1.
  std::string Enabled() const {
    std::string r;
    for (TControl* c : std::initializer_list<TControl*>{CodeEdit, CodeLabel, OtherPanel, LibEdit, OffEdit,
                                                        FrameEdit.get(), Nav})
      r += c->Enabled() ? '1' : '0';
    return r;
  }
  TKwKeyProcessor& KP() { return *T.KeyProcessor; }

  TScriptedSession S;
  TResultPeer& Peer = S.Peer;
  std::vector<std::string>& Boxes = S.Boxes;
  TKeyItem Item;
  TKwTable T{nullptr};
  TKwField *Code = nullptr, *Lib = nullptr;
  TForm* Form = nullptr;
  TPanel *KeyPanel = nullptr, *OtherPanel = nullptr;
  TEdit *CodeEdit = nullptr, *LibEdit = nullptr, *OffEdit = nullptr;
  TLabel* CodeLabel = nullptr;
  std::unique_ptr<TPanel> Frame;
  std::unique_ptr<TEdit> FrameEdit;
  TNavSpy* Nav = nullptr;
  TKwDataLink CodeLink, LibLink, NavLink;
};

TEST_F(KeyProcessor, DecisionTableOfKeyEntry) {
  struct Case {
    const char* Name;
    std::string Keys;
    bool Unique;
    TKwState State;
    bool Typed;  // the user typed into the key control first
    bool KeyEntry;
    std::string Enabled;
  } cases[] = {
      {"no key columns", "", true, dsInsert, false, false, "1111011"},
      {"unique, insert", "ART_CODE", true, dsInsert, false, true, "1000011"},
      {"unique, duplicate", "ART_CODE", true, dsDuplic, false, true, "1000011"},
      {"unique, edit", "ART_CODE", true, dsEdit, false, false, "0111011"},
      {"unique, edit of the key", "ART_CODE", true, dsEdit, true, true, "1000011"},
      {"not unique, insert", "ART_CODE", false, dsInsert, false, false, "1111011"},
      {"not unique, edit", "ART_CODE", false, dsEdit, false, false, "1111011"},
      {"not unique, edit of the key", "ART_CODE", false, dsEdit, true, true, "1000011"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Item.FKeys = c.Keys;
    Item.FUniqueKey = c.Unique;
    if (c.Typed) KP().KeyLink = &CodeLink;
    Enter(c.State);
    EXPECT_EQ(KP().KeyEntry, c.KeyEntry);
    EXPECT_EQ(Enabled(), c.Enabled);
    EXPECT_TRUE(KeyPanel->Enabled());  // holds the key control
    // Leaving the edit state gives back exactly what was taken.
    Item.FKeys = "ART_CODE";
    Enter(dsBrowse);
    EXPECT_FALSE(KP().KeyEntry);
    EXPECT_EQ(KP().KeyLink, nullptr);
    EXPECT_TRUE(KP().DisabledControls.empty());
    EXPECT_EQ(Enabled(), "1111011");
  }
  EXPECT_TRUE(Peer.Locks().empty());

  // A second editing notice during key entry loses nothing.
  Item.FUniqueKey = true;
  Enter(dsInsert);
  Enter(dsInsert);
  EXPECT_EQ(Enabled(), "1000011");
  Enter(dsBrowse);
  EXPECT_EQ(Enabled(), "1111011");
}

TEST_F(KeyProcessor, InsideModeDisablesTheFrontInsidePanelOnly) {
  // The main window shows the form inside a panel that the form owns and
  // that holds its controls; the form's navigator (here of another table)
  // stands in the main window's top bar.
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  TComponent* savedMain = Application->MainForm();
  const bool savedInside = InsideMode;
  Application->SetMainForm(main.get());
  auto* mainEdit = Place<TEdit>(main.get(), main.get());
  auto* topBar = Place<TPanel>(main.get(), main.get());
  auto* inside = Place<TPanel>(Form, main.get());
  for (TControl* c : std::initializer_list<TControl*>{KeyPanel, OtherPanel, Frame.get()}) c->SetParent(inside);
  Nav->SetParent(topBar);
  Nav->Tbl = nullptr;
  topBar->SetEnabled(false);
  auto restore = [&] {
    for (TControl* c : std::initializer_list<TControl*>{KeyPanel, OtherPanel, Frame.get(), Nav}) c->SetParent(Form);
    delete inside;
    O_LASTPARENT = nullptr;
    InsideMode = savedInside;
    Application->SetMainForm(savedMain);
  };
  main->Show();
  mainEdit->SetFocus();
  if (Screen->ActiveForm() != main.get()) {
    restore();
    GTEST_SKIP() << "no focus on this display";
  }
  InsideMode = true;
  O_LASTPARENT = inside;

  Enter(dsInsert);
  EXPECT_TRUE(KP().KeyEntry);
  EXPECT_EQ(Enabled(), "1000011");
  EXPECT_TRUE(inside->Enabled());    // holds the key control
  EXPECT_TRUE(mainEdit->Enabled());  // the main window's own controls
  EXPECT_TRUE(topBar->Enabled());    // the navigator and what holds it
  Enter(dsBrowse);
  EXPECT_EQ(Enabled(), "1111011");
  EXPECT_TRUE(KP().DisabledControls.empty());
  restore();
}

TEST_F(KeyProcessor, OpenMarksKeyColumnsAndNumberedKeysAreNotUnique) {
  TKwTblManager manager;
  TKwTblManager* saved = KwTblManager;
  KwTblManager = &manager;
  manager.RegisterItem("Tbl00001", "TBLarticle", "ART_", &Item);
  struct Case {
    std::string Keys;
    bool Unique;
  } cases[] = {{"ART_CODE", true}, {"ART_NUM;ART_ID", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Keys);
    Item.FKeys = c.Keys;
    Item.FUniqueKey = true;
    TScriptedResult r;
    r.Columns = {{ftAutoInc, "ART_ID"}, {ftInteger, "ART_NUM"}, {ftChar, "ART_CODE"}};
    Peer.Push(r);
    TKwTable q(nullptr);
    q.Session = &S.Session;
    ASSERT_EQ(q.OpenQuery("SELECT ART_ID, ART_NUM, ART_CODE FROM TBLarticle"), 0);
    EXPECT_EQ(q.TableItem, &Item);
    EXPECT_EQ(q.Field("ART_CODE")->KeyPart, c.Keys == "ART_CODE");
    EXPECT_EQ(q.Field("ART_NUM")->KeyPart, c.Keys != "ART_CODE");
    EXPECT_EQ(Item.FUniqueKey, c.Unique);
    EXPECT_EQ(q.Field("ART_CODE")->Info->FieldName, "ART_CODE");
  }
  KwTblManager = saved;
}

TEST_F(KeyProcessor, UniqueCheckReservesAFreeKeyOnly) {
  T.State = dsInsert;
  Code->SetAsString("VIS-8");
  struct Case {
    const char* Name;
    bool HeldElsewhere;
    bool Exists;
    int Result;
    std::vector<std::string> Locks;
    std::string Box;
  } cases[] = {
      {"free", false, false, 0, {"LOCK TBLarticle~VIS-8"}, ""},
      {"present", false, true, 2, {"LOCK TBLarticle~VIS-8", "UNLOCK TBLarticle~VIS-8"},
       "La clé \"TBLarticle~VIS-8\" existe déjà !"},
      {"reserved", true, false, 1, {"LOCK TBLarticle~VIS-8"},
       "La clé \"TBLarticle~VIS-8\" a été réservée par Martin !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Peer.Clear();
    Boxes.clear();
    KP().LockedKey.clear();
    if (c.HeldElsewhere) Peer.HoldLock("TBLarticle~VIS-8", "Martin");
    if (c.Exists) {
      TScriptedResult r;
      r.Columns = {{ftAutoInc, "ART_ID"}};
      r.Rows = {{"4"}};
      Peer.Push(r);
    }
    EXPECT_EQ(KP().CheckUniqueKey(), c.Result);
    EXPECT_EQ(Peer.Locks(), c.Locks);
    EXPECT_EQ(KP().LockedKey, c.Result == 0 ? "TBLarticle~VIS-8" : "");
    EXPECT_EQ(Boxes, c.Box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.Box});
    EXPECT_EQ(Peer.Sqls().size(), c.HeldElsewhere ? 0u : 1u);
  }
}

TEST_F(KeyProcessor, UniqueCheckWithAndWithoutTheCompanyRule) {
  T.State = dsInsert;
  Code->SetAsString("a'b");
  PAR_I.PutItem("GP_SOCID", 3);
  struct Case {
    bool Rules, AllCompanies;
    TKwFieldType SocIdType;
    std::string Sql;
  } cases[] = {
      {false, false, ftInteger, "SELECT TBLarticle.ART_ID FROM TBLarticle WHERE (ART_CODE='a''b')"},
      {true, false, ftInteger,
       "SELECT TBLarticle.ART_ID FROM TBLarticle WHERE (ART_CODE='a''b' AND (TBLarticle.ART_SOC_ID=3))"},
      {true, true, ftInteger, "SELECT TBLarticle.ART_ID FROM TBLarticle WHERE (ART_CODE='a''b')"},
      {true, false, ftUnknown, "SELECT TBLarticle.ART_ID FROM TBLarticle WHERE (ART_CODE='a''b')"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    T.SocSitRules = c.Rules;
    PAR_B.PutItem("CLE_UNIQUE_TOUTE_SOC", c.AllCompanies);
    Item.SocIdType = c.SocIdType;
    Peer.Clear();
    EXPECT_EQ(KP().CheckUniqueKey(), 0);
    EXPECT_EQ(Peer.Sqls(), std::vector<std::string>{c.Sql});
    KP().UnlockKey();
  }
  PAR_B.PutItem("CLE_UNIQUE_TOUTE_SOC", false);
  T.SocSitRules = false;

  // A key column refused by its validation: its message, nothing reserved.
  Code->SetAsString("");
  T.VisualMode = true;
  Code->Info->Required = true;
  Code->Info->ControlLabel = "Code";
  Peer.Clear();
  Boxes.clear();
  EXPECT_EQ(KP().CheckUniqueKey(), 3);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Le champ «Code» est obligatoire"});
  EXPECT_TRUE(Peer.Locks().empty());
}

TEST_F(KeyProcessor, PostDuringInsertReservesTheKeyThenPostsNormally) {
  Enter(dsInsert);
  ASSERT_TRUE(KP().KeyEntry);
  Code->SetAsString("VIS-8");
  EXPECT_THROW(T.Post(), EAbort);
  EXPECT_FALSE(KP().KeyEntry);
  EXPECT_EQ(KP().LockedKey, "TBLarticle~VIS-8");
  EXPECT_EQ(Enabled(), "0111011");  // the reserved key cannot be changed
  EXPECT_EQ(Nav->EditModes, 1);
  EXPECT_EQ(T.State, dsInsert);
  // Another editing notice of the insert keeps the reserved key and the
  // other fields open.
  Enter(dsInsert);
  EXPECT_FALSE(KP().KeyEntry);
  EXPECT_EQ(Enabled(), "0111011");
  // The cancel gives the key back.
  Peer.Clear();
  T.Cancel();
  EXPECT_EQ(Peer.Locks(), std::vector<std::string>{"UNLOCK TBLarticle~VIS-8"});
  EXPECT_EQ(KP().LockedKey, "");
  Enter(dsBrowse);
  EXPECT_EQ(Enabled(), "1111011");

  // A key already present: told, key entry goes on.
  Enter(dsInsert);
  Code->SetAsString("VIS-8");
  TScriptedResult r;
  r.Columns = {{ftAutoInc, "ART_ID"}};
  r.Rows = {{"4"}};
  Peer.Push(r);
  Boxes.clear();
  EXPECT_THROW(T.Post(), EAbort);
  EXPECT_TRUE(KP().KeyEntry);
  EXPECT_EQ(Boxes, std::vector<std::string>{"La clé \"TBLarticle~VIS-8\" existe déjà !"});
  EXPECT_EQ(KP().LockedKey, "");
  T.Cancel();
}

TEST_F(KeyProcessor, KeyConditionOfTheLookupInEditMode) {
  TKwField* num = AddTestField(T, ftInteger, "ART_NUM");
  TKwField* site = AddTestField(T, ftInteger, "ART_SITE");
  T.State = dsEdit;
  EXPECT_EQ(KP().KeyCondition().Str(), "");
  Code->SetAsString("ab'%_");  // wildcards typed match only themselves
  EXPECT_EQ(KP().KeyCondition().Str(), "TBLarticle.ART_CODE LIKE 'ab''\\\\%\\\\_%'");
  Code->KeyPart = false;
  num->KeyPart = site->KeyPart = true;
  num->SetAsInteger(12);
  site->SetAsInteger(4);
  EXPECT_EQ(KP().KeyCondition().Str(), "TBLarticle.ART_NUM=12 AND TBLarticle.ART_SITE=4");
  site->SetAsInteger(0);  // empty: no term
  EXPECT_EQ(KP().KeyCondition().Str(), "TBLarticle.ART_NUM=12");
}

TEST_F(KeyProcessor, ChangeKeyShortcutAndAutoIncrementKey) {
  TKwField* id = T.Fields.GetIt(0);
  T.State = dsEdit;
  // Outside key entry an auto-increment field ignores a typed text.
  id->SetAsString("42");
  EXPECT_EQ(id->GetAsID(), 0u);
  EXPECT_FALSE(HandleChangeKey(CodeEdit, SC_CHANGEKEY, &T, Code));

  KP().KeyLink = &CodeLink;
  Enter(dsEdit);
  ASSERT_TRUE(KP().KeyEntry);
  id->SetAsString("42");
  EXPECT_EQ(id->GetAsID(), 42u);
  EXPECT_FALSE(id->Modified);  // stored as it is, no notice
  EXPECT_THROW(id->SetAsString("4x"), EDatabaseError);

  EXPECT_FALSE(HandleChangeKey(CodeEdit, SC_CHANGEKEY, &T, Lib));  // not a key column
  EXPECT_FALSE(HandleChangeKey(CodeEdit, SC_POST, &T, Code));
  PAR_B.PutItem("IntegrityUpdate", false);
  EXPECT_TRUE(HandleChangeKey(CodeEdit, SC_CHANGEKEY, &T, Code));
  EXPECT_FALSE(T.KeyChangeMode);
  EXPECT_TRUE(Boxes.empty());  // no question without the parameter

  // Confirmed ("Oui"): the table posts directly, past the key processor.
  PAR_B.PutItem("IntegrityUpdate", true);
  int posts = 0;
  bool keyChangeMode = false;
  T.BeforePost = [&](TKwCustomQuery* Q) {
    ++posts;
    keyChangeMode = Q->KeyChangeMode;
  };
  EXPECT_TRUE(HandleChangeKey(CodeEdit, SC_CHANGEKEY, &T, Code));
  PAR_B.PutItem("IntegrityUpdate", false);
  EXPECT_EQ(Boxes, std::vector<std::string>{"ATTENTION: changement du code ?"});
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(keyChangeMode);
  EXPECT_FALSE(T.KeyChangeMode);
}

}  // namespace
