// The view of the server's connections against the application server in
// this process: two clients connected, the view of the administrator's
// lists both, its own marked; another user's request is refused.
#include <gtest/gtest.h>

#include "../server/ServerFixture.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Classes.h"

namespace {

class ConnectionsOnServer : public srvtest::ServerTest {};

TEST_F(ConnectionsOnServer, TheAdministratorSeesBothConnections) {
  auto admin = Connect("ADMIN");
  auto other = Connect("JDUPONT");
  TStringList strings;
  TTreeView tree(nullptr);
  std::string summary;
  ConnectionsViewLoad(admin.get(), &strings, &tree, summary);
  EXPECT_EQ(summary, "Connexions : 2");
  ASSERT_EQ(strings.Count(), 2);
  const int own = strings.IndexOfName(admin->ConnectionId());
  const int theirs = strings.IndexOfName(other->ConnectionId());
  ASSERT_GE(own, 0);
  ASSERT_GE(theirs, 0);
  EXPECT_EQ(strings.ValueFromIndex(own).rfind("User ADMIN: 127.0.0.1 ", 0), 0u) << strings.ValueFromIndex(own);
  EXPECT_TRUE(EndsStr(" (connexion courante)", strings.ValueFromIndex(own)));
  EXPECT_EQ(strings.ValueFromIndex(theirs).rfind("User JDUPONT: 127.0.0.1 ", 0), 0u);
  EXPECT_FALSE(EndsStr(" (connexion courante)", strings.ValueFromIndex(theirs)));
  auto* node = static_cast<TTreeNode*>(strings.Objects(theirs));
  ASSERT_TRUE(node);
  ASSERT_GE(node->Count(), 5);
  EXPECT_EQ(node->Item(0)->Text(), "Type de connexion : PROJECT @ MVPROD");
  EXPECT_EQ(node->Item(3)->Text(), "0 table(s) ouverte(s)");

  // Another user may not read the list.
  ConnectionsViewLoad(other.get(), &strings, &tree, summary);
  EXPECT_EQ(summary, "Error");
  EXPECT_EQ(strings.Count(), 0);
}

}  // namespace
