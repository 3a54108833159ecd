// The duration entry page: the day keyed or refused, the durations refused,
// a duration booked with its quantities and a control report, and
// "Suivant", which keeps the operator and the day for the next OF.
#include <gtest/gtest.h>

#include "PagesDb.h"
#include "MVProd_QRT/engine/UTools.h"

using namespace qrt;

namespace {

class WebDureePage : public webtest::PagesDbTest {};

}  // namespace

TEST_F(WebDureePage, ADurationIsBookedOnItsDayAndSuivantKeepsTheOperatorAndTheDay) {
  webtest::TFixedNow Clock("31/12/2026 23:59:30");
  Open("SAISIE PRESENCE=NON\nSAISIE DUREE=OUI\n");
  TIWduree* P = Dash->Duree();
  Click("BtnSuivProd");
  Click("btnDuree");
  ASSERT_EQ(S->TopPage(), P);
  const std::string Today = "31/12/2026";
  EXPECT_EQ(P->edtDate->Text(), Today);
  EXPECT_EQ(Focus(), "edtDate");
  EXPECT_FALSE(P->edtMatr->Enabled());
  for (const char* Bad : {"31/02/2026", "2026-12-16", "16/12", "demain"}) {
    Submit("edtDate", Bad);
    EXPECT_EQ(Messages(), "FORMAT INCORRECT") << Bad;
    EXPECT_EQ(P->edtDate->Text(), Today);
  }
  // No time has been spent on a day to come.
  for (const char* Later : {"01/01/2027", "01/01/9999"}) {
    Submit("edtDate", Later);
    EXPECT_EQ(Messages(), "VALEUR INCORRECTE") << Later;
    EXPECT_EQ(P->edtDate->Text(), Today);
  }
  Submit("edtDate", "16/12/2026");
  EXPECT_EQ(Focus(), "edtMatr");
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.10");
  EXPECT_EQ(P->EdtCart->Text(), "A1");
  EXPECT_EQ(P->EdtPost->Text(), "P07");
  EXPECT_EQ(Focus(), "EdtDuree");
  EXPECT_FALSE(P->btnValid->Visible());
  // Nothing, a negative time, more than a day holds, or what is not a number.
  for (const char* Bad : {"0H0", "-1", "x", "5abc", "24H01", "99999999", "1e308"}) {
    Submit("EdtDuree", Bad);
    EXPECT_EQ(Messages(), "VALEUR INCORRECTE") << Bad;
  }
  Submit("EdtDuree", "1H30");
  EXPECT_TRUE(P->BtnSuivant->Visible());
  EXPECT_EQ(Focus(), "btnValid");
  Click("BtnSuivant");
  EXPECT_EQ(Focus(), "EdtNumOF");
  EXPECT_EQ(P->edtNom->Text(), "Paul Martin");
  EXPECT_EQ(P->edtDate->Text(), "16/12/2026");
  Submit("EdtNumOF", "OF1.20");
  Submit("EdtDuree", "7,5");
  Click("btnValid");
  EXPECT_TRUE(P->TimeClose->Enabled());
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS('/', ZAT_SCM_ID, ZAT_OFL_ID, ZAT_PST_ID, ZAT_DATHFIN, ZAT_TPPASS, "
                  "ZAT_ETAT) ORDER BY ZAT_ID SEPARATOR ' ') FROM TBLresat"),
            "125/1000/20/16/12/2026/1.5/F 125/1001/21/16/12/2026/7.5/F");
  Do("TimeClose", "timer");
  Click("btnDuree");
  EXPECT_EQ(P->edtDate->Text(), Today);
}

TEST_F(WebDureePage, WithQuantitiesTheDurationOpensItsControlReport) {
  Open("SAISIE PRESENCE=NON\nSAISIE DUREE=OUI\nSAISIE QTE DUREE=OUI\nACTIVE SAISIE RC=OUI\nMODIF POSTE=OUI\n");
  TIWduree* P = Dash->Duree();
  Click("BtnSuivProd");
  Click("btnDuree");
  Submit("edtDate", P->edtDate->Text());
  Submit("edtMatr", "B100");
  Submit("EdtNumOF", "OF1.20");
  EXPECT_EQ(Focus(), "Edtpost");
  Submit("Edtpost", "P07");
  // No validation before a duration.
  EXPECT_FALSE(P->btnValid->Visible());
  EXPECT_EQ(Focus(), "EdtDuree");
  Submit("EdtDuree", "2h");
  EXPECT_EQ(Focus(), "EdtQPro");
  EXPECT_FALSE(P->btnValid->Visible());
  Submit("EdtQPro", "2");
  Submit("EdtQReb", "0");
  EXPECT_FALSE(P->BtnSuivant->Visible());
  Click("btnValid");
  EXPECT_EQ(S->TopPage(), P->Rc());
  EXPECT_EQ(P->Rc()->IWEditQteControlable->Text(), "2");
  EXPECT_EQ(Value("SELECT CONCAT_WS('/', ZAT_PST_ID, ZAT_TPPASS, ZAT_QPRO) FROM TBLresat"), "20/2/2");
}
