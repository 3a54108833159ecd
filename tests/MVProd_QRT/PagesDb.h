// Fixture of the booking pages driven in process on the fixture database:
// an operator, a workstation, an OF of two operations whose second has a
// control routing of a measure and an attribute, and a session whose main
// page is the menu (with its dashboard and attendance page) reading the
// ini file of the test's options.
#pragma once

#include "EngineDb.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/kit/IWSession.h"
#include "MVProd_QRT/pages/UCoProd.h"
#include "MVProd_QRT/pages/UInfo.h"
#include "MVProd_QRT/pages/UPause.h"
#include "MVProd_QRT/pages/UROF.h"
#include "MVProd_QRT/pages/UTpsDiv.h"
#include "MVProd_QRT/pages/uDuree.h"
#include "MVProd_QRT/pages/UPresence.h"
#include "MVProd_QRT/pages/URc.h"
#include "MVProd_QRT/pages/uOF.h"
#include "MVProd_QRT/server/UMenu.h"
#include "MVProd_QRT/server/USuivProd.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace webtest {

class PagesDbTest : public EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    Exec(
        "INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_TIE_ID, COL_DELETED, "
        "COL_LOGNAME, COL_FINAUTO) VALUES (1, 'B100', 'Martin', 'Paul', 0, '', '', ''), "
        "(2, 'B200', 'Durand', 'Lise', 0, '', '', 'X')");
    Exec(
        "INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI) VALUES (20, 'P07', 'Presse 7'), (21, 'P08', "
        "'Contrôle')");
    Exec("INSERT INTO TBLunite (UNI_ID, UNI_CODE, UNI_ARRO) VALUES (1, 'PCE', 0)");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (10, 'A1', 'Tôle', 0), "
         "(11, 'PC1', 'Pied à coulisse', 0)");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_DESI, CDL_QTCOM) VALUES "
         "(100, 'OF1', 29, 10, 'Tôle', 50), (110, 'OF1', 32, 10, 'Tôle', 50)");
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_PST_ID, OFL_UNI_IDTR, OFL_QTCOM, "
         "OFL_CGT_ID) VALUES (1000, 100, 10, 'Découpe', 20, 1, 50, 0), (1001, 100, 20, 'Contrôle', 21, 1, 50, 7)");
    // Method 2 with N = 1 and F = 1: as many pieces as booked.
    Exec(
        "INSERT INTO TBLctgamtet (CGT_ID, CGT_CODE, CGT_DESI1, CGT_REVIS, CGT_ECHANT, CGT_QTLOT, CGT_FREQ) "
        "VALUES (7, 'GC7', 'Contrôle tôle', 'B', 2, 1, 1)");
    Exec(
        "INSERT INTO TBLcttypop (CTO_ID, CTO_TYPE, CTO_DESI1, CTO_ENT_ID) VALUES (1, 2, 'Cote', 0), (2, 1, "
        "'Aspect', 5)");
    Exec(
        "INSERT INTO TBLenumeres (ENU_ID, ENU_ENT_ID, ENU_DESI1, ENU_INT1, ENU_RANG) VALUES (51, 5, 'Bon', "
        "1, 1), (52, 5, 'Rayé', -1, 2)");
    Exec("INSERT INTO TBLctgamlig (CGL_ID, CGL_CGT_ID, CGL_NUMOP, CGL_DESI1, CGL_COTEMIN, CGL_COTEMAX, "
         "CGL_CTO_ID, CGL_ART_IDC) VALUES (70, 7, 1, 'Longueur', 99, 101, 1, 11), (71, 7, 2, 'Aspect', 0, 0, 2, 0)");
  }
  void TearDown() override {
    S.reset();
    EngineDbTest::TearDown();
  }

  // A session on the ini file with these options, the menu as its page.
  void Open(const std::string& Options = "") {
    S.reset();
    WriteIni(Options);
    S = std::make_unique<qrt::TIWSession>("pages");
    qrt::TIWSessionScope Scope(S.get());
    S->SetData(std::make_unique<qrt::TIWUserSession>(IniPath));
    S->SetMainPage(std::make_unique<qrt::TIWMenu>(*S));
    Menu = static_cast<qrt::TIWMenu*>(S->MainPage());
    Dash = Menu->SuivProd();
    Of = Dash->PageOF();
    Rc = Of->Rc();
    Presence = Menu->Presence();
  }
  // One post of the browser on the page it rendered (which took the
  // messages of the post before); the event must not fail.
  void Do(const std::string& Control, const std::string& Event, qrt::TIWPost Values = {}) {
    S->Render();
    ASSERT_EQ(S->Drive(Control, Event, std::move(Values)), qrt::TIWPostResult::Done) << Control << "." << Event;
  }
  void Submit(const std::string& Control, const std::string& Text) { Do(Control, "submit", {{Control, Text}}); }
  void Click(const std::string& Control) { Do(Control, "click"); }
  // The messages of the last post (as the next rendering shows them).
  std::string Messages() {
    std::string M;
    for (const auto& Message : S->Messages()) M += (M.empty() ? "" : "|") + Message.Text;
    return M;
  }
  std::string Focus() const {
    qrt::TIWControl* A = S->TopPage()->ActiveControl();
    return A ? A->Name() : "";
  }
  qrt::TIWControl& C(const std::string& Name) const { return *S->TopPage()->FindControl(Name); }
  std::string Rows(const std::string& Where) {
    return Value(
        "SELECT GROUP_CONCAT(CONCAT_WS('/', ZAT_SCM_ID, ZAT_OFL_ID, ZAT_ETAT, ZAT_QPRO, ZAT_QREB) ORDER BY ZAT_ID "
        "SEPARATOR ' ') FROM TBLresat WHERE " +
        Where);
  }
  // The stand-in's reel article BOB1 with its lots: L1, 12.5 in depot 5
  // (location A-01); L9, 25 in depot 7 (ATTRECEPTION), mother reel BM77 of
  // 30; the company SOC1 and the locations A-01, B-02 and ATTRECEPTION.
  void MakeStock() {
    Exec("INSERT INTO TBLsociete (SOC_ID, SOC_CODE) VALUES (1, 'SOC1')");
    Exec("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION) VALUES (200, 'BOB1', 'Bobine acier')");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE, ART_SOC_ID, ART_MARTID) VALUES "
         "(12, 'BOB1', 'Bobine', 0, 1, 200)");
    Exec("INSERT INTO ARTLOT VALUES (1, 200, 'L1')");
    Exec("INSERT INTO TBLlot (LOT_ID, LOT_NUM, LOT_ART_ID) VALUES (9, 'L9', 12)");
    Exec(
        "INSERT INTO TBLlocalisat (LOC_ID, LOC_CODE, LOC_MID) VALUES (1, 'A-01', 5), (2, 'B-02', 6), (3, "
        "'ATTRECEPTION', 7)");
    Exec("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, QUANTITE, PCDID, PLDID) VALUES "
         "(1, 200, 5, 'L1', 10, NULL, NULL), (2, 200, 5, 'L1', 2.5, NULL, NULL), (3, 200, 7, 'L9', 25, 1, 1)");
    Exec("INSERT INTO PIECEDIVERSLIGNES_P VALUES (1, 1, 'BM77', 30)");
  }
  std::string Tasks() {
    return Value("SELECT GROUP_CONCAT(CONCAT_WS('/', TSK_ACTION, TSK_PARAM) ORDER BY TSK_ID SEPARATOR ' ') "
                 "FROM TBLtask");
  }

  // The operator arrives on the attendance page.
  void Arrive(const std::string& Badge) {
    Click("BtnPresence");
    Click("RbArriv");
    Submit("edtMatr", Badge);
    Click("IWButton1");
  }

  std::unique_ptr<qrt::TIWSession> S;
  qrt::TIWMenu* Menu = nullptr;
  qrt::TIWSuivProd* Dash = nullptr;
  qrt::TIWOF* Of = nullptr;
  qrt::TIWRc* Rc = nullptr;
  qrt::TIWPresence* Presence = nullptr;
};

}  // namespace webtest
