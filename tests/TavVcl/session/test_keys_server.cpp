// Validation lookups and key entry against the application server in this
// process and the embedded MariaDB server: a code found in its stored case,
// a hostile text that stays one value, the F4 filter of a key link, a key
// reserved against a second client, the unique check and the lookup of a
// key prefix in edit mode, and key entry through the form's navigator and
// through Tab in the key edit.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "SessionServer.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwKeyProcessor.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Exceptions.h"

namespace {

class TKeyedArticleItem : public TKwRtTblItem {
public:
  TKeyedArticleItem() : TKwRtTblItem(nullptr) {
    FKeys = "ART_CODE";
    FUniqueKey = true;
  }
  void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
    if (Bare == "ID") Info.FieldType = ftAutoInc;
    if (Bare == "CODE" || Bare == "LIB") Info.FieldType = ftChar;
    if (Bare == "SOC_ID") Info.FieldType = ftInteger;
  }
};

class KeysOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    SavedManager = KwTblManager;
    KwTblManager = &Manager;
    Manager.RegisterItem("Tbl00001", "TBLarticle", "ART_", &Article);
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return 0;
    };
    SavedHooks = SetDialogHooks(hooks);
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15), ART_LIB CHAR(30), "
         "ART_SOC_ID INT)");
    Exec("INSERT INTO TBLarticle (ART_CODE, ART_LIB, ART_SOC_ID) VALUES ('AB100', 'Vis', 1), ('AB200', 'Ecrou', 1), "
         "('XY300', 'Clou', 2), ('A_9', 'Tiret', 1)");
  }
  void TearDown() override {
    SetDialogHooks(SavedHooks);
    KwTblManager = SavedManager;
    sesstest::SessionServerTest::TearDown();
  }

  TKwTblManager Manager;
  TKwTblManager* SavedManager = nullptr;
  TKeyedArticleItem Article;
  TDialogHooks SavedHooks;
  std::vector<std::string> Boxes;
};

TEST_F(KeysOnServer, LinkedValuesAreLookedUpInTheirTable) {
  Exec("CREATE TABLE TBLcommande (CDE_ID INT AUTO_INCREMENT PRIMARY KEY, CDE_ART_ID INT, CDE_CODE CHAR(15))");
  Exec("INSERT INTO TBLcommande (CDE_ART_ID, CDE_CODE) VALUES (0, '')");
  TKwTable t(nullptr);
  ASSERT_EQ(t.OpenQuery("SELECT CDE_ID, CDE_ART_ID, CDE_CODE, ART_LIB FROM TBLcommande LEFT JOIN TBLarticle ON "
                        "ART_ID=CDE_ART_ID"),
            0);
  t.VisualMode = true;
  TKwField* id = t.Field("CDE_ART_ID");
  TKwField* code = t.Field("CDE_CODE");
  TKwField* lib = t.Field("ART_LIB");
  for (TKwField* f : {id, code}) {
    f->Info->FieldName = f->FieldName;
    f->Info->HasRelation = true;
    f->Info->ControlLabel = "Article";
  }
  id->Info->DetailField = "ART_ID";
  code->Info->DetailField = "ART_CODE";
  lib->Info->HasRelation = true;
  lib->Info->DetailField = "ART_LIB";
  lib->Info->LeftJoinStr = "CDE_CODE";
  ASSERT_TRUE(t.Edit());

  // Written by code: looked up, the stored case written back, the copy filled.
  code->SetAsString("ab200");
  EXPECT_EQ(code->GetAsString(), "AB200");
  EXPECT_EQ(lib->GetAsString(), "Ecrou");
  std::string error;
  EXPECT_TRUE(code->DoValidate(true, error));

  // A hostile text stays one value: not found.
  code->SetAsString("x' OR '1'='1");
  EXPECT_FALSE(code->DoValidate(true, error));
  EXPECT_EQ(error, "'x'' OR ''1''=''1' n'est pas une valeur correcte\npour le champ «Article» !");

  // The F4 filter of a key link, its parameter entering as a literal.
  const std::string ab200 = One("SELECT ART_ID FROM TBLarticle WHERE ART_CODE='AB200'");
  id->SetAsInteger(std::stoi(ab200));
  id->OpenParams = "F4Filter=ART_SOC_ID=PAR_S['SOC']";
  PAR_S.PutItem("SOC", "2");
  EXPECT_FALSE(id->DoValidate(false, error));
  PAR_S.PutItem("SOC", "2 OR 1=1");
  EXPECT_FALSE(id->DoValidate(false, error));
  PAR_S.PutItem("SOC", "1");
  EXPECT_TRUE(id->DoValidate(false, error)) << error;
  t.Cancel();
}

class KeyEntryOnServer : public KeysOnServer {
protected:
  void SetUp() override {
    KeysOnServer::SetUp();
    Form = TForm::CreateNew(nullptr);
    CodeEdit = new TEdit(Form);
    CodeEdit->SetParent(Form);
    LibEdit = new TEdit(Form);
    LibEdit->SetParent(Form);
    ASSERT_EQ(T.OpenQuery("SELECT ART_ID, ART_CODE, ART_LIB FROM TBLarticle ORDER BY ART_ID"), 0);
    // The open takes the table's descriptor and its key columns.
    ASSERT_EQ(T.TableItem, &Article);
    ASSERT_TRUE(T.Field("ART_CODE")->KeyPart);
    ASSERT_FALSE(T.Field("ART_LIB")->KeyPart);
    for (auto [link, control, name] :
         {std::tuple{&CodeLink, CodeEdit, "ART_CODE"}, std::tuple{&LibLink, LibEdit, "ART_LIB"}}) {
      link->Control = control;
      link->DataField = name;
      link->SetDataSource(&T);
    }
  }
  void TearDown() override {
    CodeLink.SetDataSource(nullptr);
    LibLink.SetDataSource(nullptr);
    T.Close();
    delete Form;
    KeysOnServer::TearDown();
  }
  TKwKeyProcessor& KP() { return *T.KeyProcessor; }

  TKwTable T{nullptr};
  TForm* Form = nullptr;
  TEdit *CodeEdit = nullptr, *LibEdit = nullptr;
  TKwDataLink CodeLink, LibLink;
};

TEST_F(KeyEntryOnServer, InsertReservesAUniqueKeyAgainstASecondClient) {
  ASSERT_TRUE(T.Insert());
  ASSERT_TRUE(KP().KeyEntry);
  EXPECT_FALSE(LibEdit->Enabled());
  TKwField* code = T.Field("ART_CODE");

  code->SetAsString("AB200");
  EXPECT_THROW(T.Post(), EAbort);
  EXPECT_EQ(Boxes, std::vector<std::string>{"La clé \"TBLarticle~AB200\" existe déjà !"});
  EXPECT_TRUE(KP().KeyEntry);
  EXPECT_EQ(KP().LockedKey, "");

  code->SetAsString("NEW1");
  EXPECT_THROW(T.Post(), EAbort);
  EXPECT_FALSE(KP().KeyEntry);
  EXPECT_EQ(KP().LockedKey, "TBLarticle~NEW1");
  EXPECT_TRUE(LibEdit->Enabled());
  EXPECT_FALSE(CodeEdit->Enabled());

  // A second client typing the same key is told who holds it.
  std::unique_ptr<TKwClientSocket> other = Connect();
  ASSERT_EQ(TransparentLoginProject(other.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession second(nullptr, other.get());
  std::string holder;
  EXPECT_FALSE(second.LockString("TBLarticle~NEW1", holder));
  EXPECT_FALSE(holder.empty());

  // The record is then posted normally and the key given back.
  T.Field("ART_LIB")->SetAsString("Neuf");
  T.Post();
  EXPECT_EQ(T.State, dsBrowse);
  EXPECT_EQ(KP().LockedKey, "");
  EXPECT_EQ(One("SELECT ART_LIB FROM TBLarticle WHERE ART_CODE='NEW1'"), "Neuf");
  EXPECT_TRUE(second.LockString("TBLarticle~NEW1", holder));
  EXPECT_TRUE(CodeEdit->Enabled());
}

// The form's own navigator, as a generated form has it: key entry locks
// every other control but leaves the navigator usable, its tick reserves
// the key on the server and turns the bar to the insert page, and the
// record then posts through the same tick.
TEST_F(KeyEntryOnServer, TheFormsNavigatorReservesTheKeyAndPostsTheRecord) {
  auto* nav = new TKwDbNav(Form);
  nav->SetParent(Form);
  nav->SetDataSource(&T);
  nav->ExecuteStyle(ibsAdd);
  ASSERT_TRUE(KP().KeyEntry);
  EXPECT_FALSE(LibEdit->Enabled());
  EXPECT_TRUE(nav->Enabled());
  EXPECT_EQ(nav->Mode(), cmPostKey);

  T.Field("ART_CODE")->SetAsString("NAV1");
  EXPECT_THROW(nav->ExecuteStyle(ibsKeyOk), EAbort);
  EXPECT_EQ(Boxes, std::vector<std::string>{});
  EXPECT_EQ(KP().LockedKey, "TBLarticle~NAV1");
  EXPECT_TRUE(LibEdit->Enabled());
  EXPECT_EQ(nav->Mode(), cmEdit);
  EXPECT_EQ(nav->PageLabel(cmEdit)->Caption(), " AJOUTER ");

  T.Field("ART_LIB")->SetAsString("Par la barre");
  nav->ExecuteStyle(ibsPost);
  EXPECT_EQ(T.State, dsBrowse);
  EXPECT_EQ(nav->Mode(), cmBrowse);
  EXPECT_EQ(KP().LockedKey, "");
  EXPECT_EQ(One("SELECT ART_LIB FROM TBLarticle WHERE ART_CODE='NAV1'"), "Par la barre");
}

// Tab in the key edit of a new record reserves the key as Enter does and
// moves on to the next field; a refused key keeps the focus in the key.
TEST_F(KeyEntryOnServer, TabInTheKeyEditReservesTheKeyAndMovesOn) {
  auto edit = [&](const char* Field, int Top) {
    auto* e = new TKwDbEdit(Form);
    e->SetParent(Form);
    e->SetBounds(10, Top, 150, 21);
    e->SetDataField(Field);
    e->SetDataSource(&T);
    return e;
  };
  CodeLink.SetDataSource(nullptr);
  LibLink.SetDataSource(nullptr);
  TKwDbEdit *code = edit("ART_CODE", 10), *lib = edit("ART_LIB", 40);
  Form->Show();
  ASSERT_TRUE(T.Insert());
  ASSERT_TRUE(KP().KeyEntry);
  code->SetFocus();
  ASSERT_TRUE(code->Focused());

  SimulateText("AB200");
  SimulateKey(VK_TAB);
  EXPECT_EQ(Boxes, std::vector<std::string>{"La clé \"TBLarticle~AB200\" existe déjà !"});
  EXPECT_TRUE(KP().KeyEntry);
  EXPECT_TRUE(code->Focused());
  EXPECT_FALSE(lib->Enabled());

  code->SelectAll();
  SimulateText("TAB1");
  SimulateKey(VK_TAB);
  EXPECT_FALSE(KP().KeyEntry);
  EXPECT_EQ(KP().LockedKey, "TBLarticle~TAB1");
  EXPECT_TRUE(lib->Enabled());
  EXPECT_TRUE(lib->Focused());
  EXPECT_EQ(T.State, dsInsert);
  T.Cancel();
}

TEST_F(KeyEntryOnServer, EditModeFindsTheRecordOfATypedKeyPrefix) {
  TKwField* code = T.Field("ART_CODE");
  TKwField* lib = T.Field("ART_LIB");
  std::vector<std::string> shown;
  int codeChanges = 0;
  LibLink.OnRecordChange = [&](void*) { shown.push_back(lib->GetAsString()); };
  CodeLink.OnRecordChange = [&](void*) { ++codeChanges; };

  // Typing into the key control makes its link the key link.
  KP().KeyLink = &CodeLink;
  ASSERT_TRUE(T.Edit());
  ASSERT_TRUE(KP().KeyEntry);
  code->SetAsString("AB2");
  EXPECT_THROW(T.Post(), EAbort);
  EXPECT_EQ(T.State, dsBrowse);
  EXPECT_FALSE(KP().KeyEntry);
  EXPECT_EQ(code->GetAsString(), "AB200");
  EXPECT_EQ(lib->GetAsString(), "Ecrou");
  EXPECT_TRUE(Boxes.empty());

  // A key no record has: the table stays in edit, the other controls show nothing.
  KP().KeyLink = &CodeLink;
  ASSERT_TRUE(T.Edit());
  code->SetAsString("ZZ");
  shown.clear();
  codeChanges = 0;
  EXPECT_THROW(T.Post(), EAbort);
  EXPECT_EQ(T.State, dsEdit);
  EXPECT_TRUE(KP().KeyEntry);
  EXPECT_EQ(Boxes, std::vector<std::string>{"Clé inconnue !"});
  EXPECT_EQ(shown, std::vector<std::string>{""});
  EXPECT_EQ(codeChanges, 0);
  EXPECT_EQ(lib->GetAsString(), "Ecrou");  // the record itself is unchanged
  T.Cancel();
  EXPECT_FALSE(KP().KeyEntry);
}

TEST_F(KeyEntryOnServer, WildcardsTypedInAKeyPrefixMatchOnlyThemselves) {
  TKwField* code = T.Field("ART_CODE");
  TKwField* lib = T.Field("ART_LIB");
  struct Case {
    const char* Typed;
    const char* Found;  // nullptr: no record has it
  } cases[] = {{"A_", "Tiret"}, {"AB%0", nullptr}, {"A_9", "Tiret"}, {"_B", nullptr}, {"AB1", "Vis"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed);
    Boxes.clear();
    KP().KeyLink = &CodeLink;
    ASSERT_TRUE(T.Edit());
    code->SetAsString(c.Typed);
    EXPECT_THROW(T.Post(), EAbort);
    if (c.Found) {
      EXPECT_EQ(T.State, dsBrowse);
      EXPECT_EQ(lib->GetAsString(), c.Found);
      EXPECT_TRUE(Boxes.empty());
    } else {
      EXPECT_EQ(T.State, dsEdit);
      EXPECT_EQ(Boxes, std::vector<std::string>{"Clé inconnue !"});
      T.Cancel();
    }
  }
}

}  // namespace
