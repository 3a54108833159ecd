// An OF taken through its screens with the stock's own list routines (no
// recording double): "Lancement" answered in its dialog writes the launch
// line, the OF's state and the consumption of the components due at
// launch; ...
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MVProd/manufacturing/UFRMlanceof.h"
#include "MVProd/manufacturing/UFRMof.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/Forms.h"
#include "platform/gui/PostedCalls.h"
#include "platform/gui/StdCtrls.h"

namespace {

using namespace mvtest;
using namespace mvtest::states;

// The answers to the modal windows a gesture opens, in order: each runs
// once a visible modal form whose name starts with its prefix is on top
// (looked for on a timer, as a user looks at the screen); a modal window
// that nobody answers is cancelled and reported (BeforeCancel answers its
// closing question), so that a test never hangs on it.
class TModalAnswers {
 public:
  explicit TModalAnswers(std::function<void()> BeforeCancel)
      : FBeforeCancel(std::move(BeforeCancel)), FTimer(new TTimer(nullptr)) {
    FTimer->SetInterval(20);
    FTimer->OnTimer = [this](TObject*) { Look(); };
  }
  ~TModalAnswers() { delete FTimer; }
  void Then(const std::string& Prefix, std::function<void(TForm&)> Answer) {
    FAnswers.push_back({Prefix, std::move(Answer)});
  }
  std::vector<std::string> Unexpected;  // the captions of the windows cancelled

 private:
  void Look() {
    for (int i = Screen->FormCount() - 1; i >= 0; --i) {
      TForm* f = Screen->Forms(i);
      if (!f->Visible() || !f->Modal() || f->ModalResult() != mrNone) continue;
      if (!FAnswers.empty() && f->Name().rfind(FAnswers.front().first, 0) == 0) {
        // Answered from the event loop, not inside the timer's event, which
        // would not fire again while a window the answer opens is shown.
        auto answer = std::move(FAnswers.front().second);
        FAnswers.pop_front();
        PostCall(f, [answer, f] { answer(*f); });
      } else {
        Unexpected.push_back(f->Caption());
        PostCall(f, [this, f] {
          if (FBeforeCancel) FBeforeCancel();
          f->SetModalResult(mrCancel);
        });
      }
      return;
    }
  }
  std::function<void()> FBeforeCancel;
  TTimer* FTimer;
  std::deque<std::pair<std::string, std::function<void(TForm&)>>> FAnswers;
};

class OFChainScreens : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    Made = Article("PF", {.Type = 2});
    Part = Article("COMP");
    Sql("UPDATE TBLarticle SET ART_STOCK='X' WHERE ART_ID IN (%d, %d)", {Made, Part});
  }
  void TearDown() override {
    Screen_.reset();
    ManufacturingTest::TearDown();
  }
  // An OF of 10 of the made article needing 20 of the part, consumed at
  // receipt; 50 of the part in stock.
  int64_t OfWithPart() {
    const int64_t of = Of(Made, {.Ordered = 10});
    Need = OfChild(of, "SOF_RES", 20, 0, 0, Part);
    Sql("UPDATE TBLligcomde SET CDL_TRACAB=1, CDL_CONSO=4 WHERE CDL_ID=%d", {Need});
    PartStock = StockLine(Part, 50);
    return of;
  }
  TFRMof& OpenOf(int64_t Of) {
    Screen_.reset(dynamic_cast<TFRMof*>(OpenForm("FRMof", Format("Filter=CDL_ID=%d", {Of}))));
    EXPECT_TRUE(Screen_);
    Screen_->Show();
    return *Screen_;
  }
  int64_t Made = 0, Part = 0, Need = 0, PartStock = 0;
  std::unique_ptr<TFRMof> Screen_;
};

// "Lancement", the dialog's quantity typed and "Lancer": the launch line
// is written and the OF launched, though its component (consumed at
// receipt) gives its consumption list nothing to move.
TEST_F(OFChainScreens, LaunchFromTheOfScreenWritesTheLaunchLine) {
  const int64_t of = OfWithPart();
  TFRMof& f = OpenOf(of);
  TModalAnswers modal([this] { AnswerYes(); });
  modal.Then("FRMlanceof", [](TForm& d) {
    dynamic_cast<TFRMlanceof&>(d).EDIqt->SetText("6");
    dynamic_cast<TFRMlanceof&>(d).BTN1->Click();
  });
  f.BTNlct->SendClick();
  EXPECT_EQ(modal.Unexpected, std::vector<std::string>{});
  EXPECT_EQ(Boxes, std::vector<std::string>{});
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                            {of, Scm("SOF_LCT")}, deMySql)
                      .Str()),
            (std::vector<std::string>{"6"}));
  EXPECT_EQ(IntCell("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_ID=%d", {of}), L);
  // A second launch proposes the remainder and launches it.
  modal.Then("FRMlanceof", [](TForm& d) {
    EXPECT_EQ(dynamic_cast<TFRMlanceof&>(d).EDIqt->Text(), "4.0000");
    dynamic_cast<TFRMlanceof&>(d).BTN1->Click();
  });
  f.BTNlct->SendClick();
  EXPECT_EQ(Lines(SqlFormat("SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d ORDER BY CDL_ID",
                            {of, Scm("SOF_LCT")}, deMySql)
                      .Str()),
            (std::vector<std::string>{"6", "4"}));
  // No list is left pointing at a launch line that does not exist.
  EXPECT_EQ(Count("TBLtetlistpre", Format("LIT_CDL_ID NOT IN (SELECT CDL_ID FROM TBLligcomde)", {})), 0);
}

}  // namespace
