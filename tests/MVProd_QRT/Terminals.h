// Terminals of the shop floor over HTTP on the fixture database: the
// application's listener on the fixture's ini file with the terminal
// password "Atelier-7", browsers logged in on a workstation, their posts,
// two terminals posting at the same moment.
#pragma once

#include <barrier>
#include <memory>
#include <string>
#include <thread>

#include "../TavVcl/server/CheapHash.h"
#include "PagesDb.h"

namespace webtest {

class TerminalsTest : public PagesDbTest {
 protected:
  void TearDown() override {
    App.reset();
    PagesDbTest::TearDown();
  }
  // The listener with the application's controller on the fixture's ini
  // file, with these options and [CONFIG] lines.
  void Serve(const std::string& Options, const std::string& Config = "") {
    static const std::string Hash = srvtest::CheapPasswordHash("Atelier-7");
    WriteIni(Options + "[CONFIG]\nMOT DE PASSE=" + Hash + "\n" + Config);
    App = std::make_unique<TWebApp>(IniPath);
  }
  // A terminal logged in on workstation P0<Index + 1>.
  std::unique_ptr<TBrowser> Terminal(int Index) {
    auto B = std::make_unique<TBrowser>(App->Port());
    EXPECT_EQ(B->Open(), 200);
    EXPECT_EQ(B->Post("BtnConnexion.click", {{"IWCbLogin", std::to_string(Index)}, {"IWpwd", "Atelier-7"}}), 200);
    return B;
  }
  // A post that must answer a page.
  static void Do(TBrowser& B, const std::string& Event, httplib::Params Values = {}) {
    ASSERT_EQ(B.Post(Event, std::move(Values)), 200) << Event;
  }
  static void Submit(TBrowser& B, const std::string& Control, const std::string& Text) {
    Do(B, Control + ".submit", {{Control, Text}});
  }
  // Both terminals post Event at the same moment.
  static void AtOnce(TBrowser& A, TBrowser& B, const std::string& Event, httplib::Params Values = {}) {
    std::barrier Start(2);
    std::thread Other([&] {
      Start.arrive_and_wait();
      A.Post(Event, Values);
    });
    Start.arrive_and_wait();
    B.Post(Event, Values);
    Other.join();
  }
  static bool Shows(const TBrowser& B, const std::string& Text) { return B.Html().find(Text) != std::string::npos; }
  // B100's running start on OF1.10, booked through the pages; the
  // dashboard shows again.
  void Start(TBrowser& B) {
    Do(B, "btnDebOF.click");
    Submit(B, "edtMatr", "B100");
    Submit(B, "EdtNumOF", "OF1.10");
    ASSERT_TRUE(Offers(B)) << B.Html();
    Do(B, "btnValid.click");
    Do(B, "TimeClose.timer");
    ASSERT_EQ(Rows("ZAT_COL_ID = 1 AND ZAT_ETAT = 'D'"), "125/1000/D/0/0");
  }
  // Whether the page offers its validation (a hidden button is not in the page).
  static bool Offers(const TBrowser& B) { return Shows(B, "id=\"btnValid\""); }

  std::unique_ptr<TWebApp> App;
};

}  // namespace webtest
