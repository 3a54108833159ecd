// The attendance page driven in process: no badge before a choice, an
// arrival, a second arrival refused with the time of the first, a pause
// and a departure refused without an attendance, the duration line of a
// departure, the clear delay that keeps the choice.
#include <gtest/gtest.h>

#include "PagesDb.h"

using namespace qrt;

namespace {

class WebPresence : public webtest::PagesDbTest {
 protected:
  void Badge(const std::string& Choice, const std::string& Code) {
    Click(Choice);
    Submit("edtMatr", Code);
  }
};

}  // namespace

TEST_F(WebPresence, ArrivalsDeparturesAndPausesAreCheckedAgainstTheOpenAttendance) {
  Open();
  Click("BtnPresence");
  ASSERT_EQ(S->TopPage(), Presence);
  EXPECT_TRUE(Presence->RbPause->Visible());
  EXPECT_EQ(Focus(), "RbArriv");
  // No choice yet: the badge field cannot be used.
  Submit("edtMatr", "B100");
  EXPECT_EQ(Rows("1 = 1"), "");
  EXPECT_EQ(Presence->edtMatr->Text(), "");

  // Refusals in red, nothing booked.
  const TIWColor Red = IWRgb(255, 0, 0);
  Badge("RbDepart", "B100");
  EXPECT_EQ(Presence->EdtMess->Text(), "Vous n'avez pas pointé votre arrivée");
  EXPECT_EQ(Presence->EdtMess->Color(), Red);
  Badge("RbPause", "B100");
  EXPECT_EQ(Presence->EdtMess->Text(), "Vous n'avez pas pointé votre arrivée");
  Badge("RbArriv", "B999");
  EXPECT_EQ(Presence->EdtMess->Text(), "Code non trouvé");
  EXPECT_EQ(Rows("1 = 1"), "");

  Badge("RbArriv", "B100");
  std::string Debut = Value("SELECT ZAT_DATHDEB FROM TBLresat");
  EXPECT_EQ(Rows("1 = 1"), "161/0/D/0/0");
  EXPECT_EQ(Presence->edtNom->Text(), "Paul Martin");
  EXPECT_EQ(Presence->EdtMess->Text(), "ARRIVE  " + Debut);
  EXPECT_EQ(Presence->EdtMess->Color(), clNone);
  EXPECT_FALSE(Presence->edtMess1->Visible());
  EXPECT_TRUE(Presence->TimeClose->Enabled());
  // The clear keeps the choice: the next operator only badges.
  Do("TimeClose", "timer");
  EXPECT_FALSE(Presence->EdtMess->Visible());
  EXPECT_EQ(Presence->edtNom->Text(), "");
  EXPECT_FALSE(Presence->TimeClose->Enabled());
  EXPECT_EQ(Focus(), "edtMatr");
  Submit("edtMatr", "B100");
  EXPECT_EQ(Presence->EdtMess->Text(), "Vous êtes présent depuis " + Debut);
  EXPECT_EQ(Presence->EdtMess->Color(), Red);
  EXPECT_EQ(Rows("1 = 1"), "161/0/D/0/0");

  Badge("RbDepart", "B100");
  EXPECT_EQ(Rows("1 = 1"), "161/0/F/0/0");
  EXPECT_EQ(Presence->EdtMess->Text(), "DEPART  " + Debut);
  EXPECT_TRUE(Presence->edtMess1->Visible());
  EXPECT_EQ(Presence->edtMess1->Text().rfind("Durée de Présence : 0 : 0", 0), 0u) << Presence->edtMess1->Text();

  // "<<" returns to the menu at once.
  Click("IWButton1");
  EXPECT_EQ(S->TopPage(), Menu);
}

TEST_F(WebPresence, ThePauseChoiceFollowsItsOptionInAnyCase) {
  for (const char* Option : {"SAISIE PAUSE=oui\n", "SAISIE PAUSE=Oui\n"}) {
    Open(Option);
    EXPECT_TRUE(Presence->RbPause->Visible()) << Option;
  }
  Open("SAISIE PAUSE=NON\n");
  EXPECT_FALSE(Presence->RbPause->Visible());
}
