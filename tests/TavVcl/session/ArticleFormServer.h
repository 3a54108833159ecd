// A form with a table of articles (TBLarticle: ART_ID, ART_CODE, ART_LIB,
// ART_NUM) on the application server of SessionServerTest: the table's
// descriptor registered under "ART_", the message boxes recorded (and
// answered with Answer), the form created and freed.
#pragma once

#include <string>
#include <vector>

#include "SessionServer.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"

namespace sesstest {

class TArticleItem : public TKwRtTblItem {
public:
  TArticleItem() : TKwRtTblItem(nullptr) {}
  void GetFieldInfo(const std::string& Bare, TKwRtFieldInfo& Info) override {
    Info.FieldType = Bare == "ID" ? ftAutoInc : Bare == "NUM" ? ftInteger : ftChar;
  }
};

class ArticleFormTest : public SessionServerTest {
protected:
  void SetUp() override {
    SessionServerTest::SetUp();
    SavedManager = KwTblManager;
    KwTblManager = &Manager;
    Manager.RegisterItem("Tbl00001", "TBLarticle", "ART_", &Article);
    Hooks = DialogHooks();
    Hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return Answer;
    };
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE VARCHAR(30), "
         "ART_LIB VARCHAR(30), ART_NUM INT, KEY (ART_CODE), KEY (ART_LIB))");
    Form = TForm::CreateNew(nullptr);
    Table = new TKwTable(Form);
    Table->SetName("TBLart");
  }
  // After the derived fixture has put its own answers into Hooks.
  void InstallHooks() { SavedHooks = SetDialogHooks(Hooks); }
  void TearDown() override {
    delete Form;
    SetDialogHooks(SavedHooks);
    KwTblManager = SavedManager;
    SessionServerTest::TearDown();
  }

  TKwTblManager Manager;
  TKwTblManager* SavedManager = nullptr;
  TArticleItem Article;
  TDialogHooks Hooks, SavedHooks;
  std::vector<std::string> Boxes;
  int Answer = 0;
  TForm* Form = nullptr;
  TKwTable* Table = nullptr;
};

}  // namespace sesstest
