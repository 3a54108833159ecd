// The connections and locks viewer on the studio's connection to a real
// server: a second session listed with its lock, the lock released once
// confirmed, the second session disconnected and the studio's own refused,
// "Non" leaving the tree as it was, the debug edit; a plain session's
// release of a lock refused by the server.
#include <gtest/gtest.h>

#include "StudioFixture.h"
#include "TavStudio/editors/UShowCnx.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/PostedCalls.h"
#include "platform/gui/StdCtrls.h"

namespace {

class Viewer : public studiotest::StudioSessions {
protected:
  void SetUp() override {
    StudioSessions::SetUp();
    Design = std::make_unique<TKwSession>(nullptr, Dico->Socket());
    FDesignSession = Design.get();
    Other->PrepareMessage(CS_LOCKSTRING);
    Other->WriteString("FRMarticle");
    ASSERT_EQ(Other->SendMessage(), 0);
    ASSERT_TRUE(Other->ReadBoolean());
    Window = std::make_unique<TFShowCnx>(nullptr);
    Window->Socket = Dico->Socket();
    Window->RefreshView();
  }
  void TearDown() override {
    Window.reset();
    FDesignSession = nullptr;
    Design.reset();
    StudioSessions::TearDown();
  }
  // The top node of a connection whose text holds Text.
  TTreeNode* ConnectionNode(const std::string& Text) {
    for (TTreeNode* n = Window->Tv->Items()->GetFirstNode(); n; n = n->GetNextSibling())
      if (n->Text().find(Text) != std::string::npos) return n;
    return nullptr;
  }
  // The child of Node whose text begins with Prefix.
  static TTreeNode* Child(TTreeNode* Node, const std::string& Prefix) {
    for (int i = 0; Node && i < Node->Count(); ++i)
      if (Node->Item(i)->Text().rfind(Prefix, 0) == 0) return Node->Item(i);
    return nullptr;
  }
  bool Locked(const std::string& Name) { return ServerStringLocks().TestUnique(Name, nullptr) != nullptr; }

  std::unique_ptr<TKwSession> Design;
  std::unique_ptr<TFShowCnx> Window;
};

TEST_F(Viewer, ASecondSessionIsListedWithItsLockWhichIsReleasedOnceConfirmed) {
  EXPECT_EQ(Window->Caption(), "Connexions : 2");
  TTreeNode* own = ConnectionNode(" (connexion courante)");
  TTreeNode* other = ConnectionNode("User plain");
  ASSERT_TRUE(own);
  ASSERT_TRUE(other);
  EXPECT_EQ(other->Text().find("(connexion courante)"), std::string::npos);
  EXPECT_TRUE(Child(other, "Type de connexion : PROJECT @ MVProd"));
  TTreeNode* locks = Child(other, "1 verrous(s) posé(s)");
  ASSERT_TRUE(locks);
  ASSERT_EQ(locks->Count(), 1);
  TTreeNode* lock = locks->Item(0);
  // The server keeps lock names in upper case.
  EXPECT_EQ(lock->Text(), "FRMARTICLE");
  // "Déverrouiller" only on a lock node.
  Window->Tv->SetSelected(other);
  Window->PmActionPopup(Window->PmAction);
  EXPECT_FALSE(Window->MnUnlock->Enabled());
  Window->Tv->SetSelected(lock);
  Window->PmActionPopup(Window->PmAction);
  EXPECT_TRUE(Window->MnUnlock->Enabled());
  // "Non": the lock stays.
  Boxes.Answers = {1};
  Window->MnUnlockClick(Window->MnUnlock);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0], "Confirmez-vous la libération du verrou FRMARTICLE posé par " + other->Text() + " ?");
  EXPECT_TRUE(Locked("FRMarticle"));
  // "Oui": released, and the tree shows it.
  Boxes.Answers = {0};
  Window->MnUnlockClick(Window->MnUnlock);
  EXPECT_FALSE(Locked("FRMarticle"));
  EXPECT_TRUE(Child(ConnectionNode("User plain"), "0 verrous(s) posé(s)"));
}

TEST_F(Viewer, TheOtherSessionIsDisconnectedTheStudiosOwnRefusedAndNonLeavesTheTree) {
  // Refused for the studio's own connection, with nothing asked or sent.
  Window->Tv->SetSelected(Child(ConnectionNode("(connexion courante)"), "Connecté depuis"));
  Window->MnDisconnectClick(Window->MnDisconnect);
  EXPECT_EQ(Boxes.Shown, std::vector<std::string>{"Vous ne pouvez pas demander la déconnexion de la connexion courante."});
  EXPECT_EQ(Server->Threads().Count(), 2);
  // "Non": nothing, and the tree is the same tree.
  TTreeNode* other = ConnectionNode("User plain");
  Window->Tv->SetSelected(Child(other, "Dernière activité"));
  Boxes.Shown.clear();
  Boxes.Answers = {1};
  Window->MnDisconnectClick(Window->MnDisconnect);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0].rfind("Confirmez-vous la déconnexion de ", 0), 0u) << Boxes.Shown[0];
  EXPECT_EQ(ConnectionNode("User plain"), other);
  EXPECT_EQ(Server->Threads().Count(), 2);
  // "Oui" on any node below the connection: it ends, and the tree shows it
  // gone.
  Boxes.Answers = {0};
  Window->MnDisconnectClick(Window->MnDisconnect);
  EXPECT_EQ(Window->Caption(), "Connexions : 1");
  ASSERT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 1; }));
  EXPECT_FALSE(Locked("FRMarticle"));  // its locks went with it
  EXPECT_EQ(ConnectionNode("User plain"), nullptr);
}

TEST_F(Viewer, TheDebugEditShowsWithDebugOnlyAndTakesANamedLock) {
  EXPECT_FALSE(Window->edtLockString->Visible());
  PAR_B.PutItem("DEBUG", true);
  TFShowCnx debug(nullptr);
  EXPECT_TRUE(debug.edtLockString->Visible());
  debug.edtLockString->SetText("  FRMclient ");
  Word enter = VK_RETURN;
  debug.edtLockStringKeyDown(debug.edtLockString, enter, {});
  EXPECT_TRUE(Locked("FRMclient"));
  EXPECT_TRUE(Boxes.Shown.empty());
  // Held by the other session: the holder is told.
  debug.edtLockString->SetText("FRMarticle");
  debug.edtLockStringKeyDown(debug.edtLockString, enter, {});
  EXPECT_EQ(Boxes.Shown, std::vector<std::string>{"Verrou déjà posé par User plain"});
}

TEST_F(Viewer, APlainSessionsReleaseOfALockIsRefusedByTheServer) {
  ServerStringLocks().AddUnique("FRMclient", ThreadOf(*Dico->Socket()));
  for (const char* lock : {"FRMclient", "FRMarticle"}) {
    Other->PrepareMessage(CS_UNLOCKSTRINGEX);
    Other->WriteString(lock);
    EXPECT_EQ(Other->SendMessage(), KW_ERR_NOTALLOWED) << lock;
    EXPECT_TRUE(Locked(lock)) << lock;
  }
  // The cache of the project's objects likewise.
  Other->PrepareMessage(CS_CLEARCACHE);
  EXPECT_EQ(Other->SendMessage(), KW_ERR_NOTALLOWED);
}

TEST_F(Viewer, ShownModallyItRefreshesAtOpeningAndFermerClosesIt) {
  ServerStringLocks().AddUnique("FRMclient", ThreadOf(*Other));
  std::string caption;
  PostCall(nullptr, [&] {
    for (TWinControl* w : TopLevelControls())
      if (auto* v = dynamic_cast<TFShowCnx*>(w)) {
        caption = v->Caption();
        v->KwButton2Click(v->KwButton2);
      }
  });
  ShowConnections(Dico->Socket());
  EXPECT_EQ(caption, "Connexions : 2");
}

}  // namespace
