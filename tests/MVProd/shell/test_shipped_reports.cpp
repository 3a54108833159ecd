// Every report of the client's dictionary that a screen prints, run with
// the parameter text its caller builds (the same format, the same
// variables; the old-kind names through their "RPF" objects, their
// variable files written as the callers write them) on a few rows of the
// records the caller selects and of others it does not: the PDF shows the
// selected rows with a date and an amount in their formats, and nothing
// of the others.
#include <gtest/gtest.h>

#include <functional>

#include "MVProd/shell/MvPrintWork.h"
#include "ReportRunFixture.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

using mvtest::Strings;

struct TShippedCase {
  const char* Name;      // the case, and the PDF's name
  const char* Report;    // as the caller names it
  std::string Params;    // the caller's parameter text ("@USER" stands for the user code)
  std::vector<std::string> Rows;  // statements of the fixture's rows
  Strings Shown;         // texts of the output: rows, a date, an amount
  Strings Hidden;        // texts of rows the caller did not select
  // Rows the caller writes itself before it prints (the print work table).
  std::function<void()> Prepare = nullptr;
  // The variable file an old-kind caller writes: its line.
  const char* VarLine = nullptr;
};

class ShippedReports : public mvtest::ReportRunFixture, public ::testing::WithParamInterface<TShippedCase> {
protected:
  void SetUp() override {
    mvtest::ReportRunFixture::SetUp();
    FUser = PAR_S["USER_ID"];
    PAR_S.PutItem("USER_ID", "jdupont");
    PAR_B.PutItem("OpenRpfInsteadOfRpt", true);
  }
  void TearDown() override {
    PAR_B.PutItem("OpenRpfInsteadOfRpt", false);
    PAR_S.PutItem("USER_ID", FUser);
    mvtest::ReportRunFixture::TearDown();
  }
  // The case's rows written, the caller's work done, the report run; its
  // PDF holds the texts the case shows and none it hides.
  void PrintAndCheck(const TShippedCase& c);
  virtual void AfterRows() {}
  std::string FUser;
};

// The same prints for a user logged in to site 1 of company 1, as the
// demo's users are: the company and site rules on, the session's site
// mask 1. What the callers' routines write for the print carries the
// user's site, so that the report reads it through that mask.
class ShippedReportsOnASite : public ShippedReports {
protected:
  void SetUp() override {
    ShippedReports::SetUp();
    FRules = SocSitRulesActive;
    SocSitRulesActive = true;
    for (const char* p : {"GP_SOCID", "GP_SITID", "GP_SITMS", "GP_MASKMS"}) PAR_I.PutItem(p, 1);
  }
  void TearDown() override {
    SocSitRulesActive = FRules;
    PAR_I.PutItem("GP_MASKMS", 0);
    PAR_I.PutItem("GP_SITMS", 0);
    ShippedReports::TearDown();
  }
  // The articles of the site, as the demo's.
  void AfterRows() override { Exec("UPDATE TBLarticle SET ART_SITMS=1"); }
  bool FRules = false;
};

std::string WithUser(std::string Text) {
  for (size_t at = Text.find("@USER"); at != std::string::npos; at = Text.find("@USER")) Text.replace(at, 5, "jdupont");
  return Text;
}

TEST_P(ShippedReports, PrintsTheRecordsItsCallerSelects) { PrintAndCheck(GetParam()); }

void ShippedReports::PrintAndCheck(const TShippedCase& c) {
  for (const std::string& sql : c.Rows) Exec(WithUser(sql));
  AfterRows();
  if (c.Prepare) c.Prepare();
  if (c.VarLine) ASSERT_EQ(WritePrivateFile(ReportVarFile(c.Report), std::string(c.VarLine) + "\r\n"), 0);
  // The caller's text goes as it is; the run only adds its PDF output.
  const std::string pdf = Shot(std::string("report-") + c.Name + ".pdf");
  std::string received;
  BeforePrintHook = [&](const std::string&, std::string& Params) {
    received = Params;
    Params += ";AutoPdf=True;PdfFileName=" + pdf;
  };
  EXPECT_EQ(OpenReport(c.Report, WithUser(c.Params)), ";PDF;") << FastReportParamsOut->Values("Error");
  const std::string text = PdfText(pdf);
  for (const std::string& s : c.Shown) EXPECT_NE(text.find(s), std::string::npos) << "« " << s << " »\n" << text;
  for (const std::string& s : c.Hidden) EXPECT_EQ(text.find(s), std::string::npos) << "« " << s << " »\n" << text;
  EXPECT_TRUE(Boxes.empty()) << (Boxes.empty() ? "" : Boxes.front());
  if (c.VarLine) {
    EXPECT_NE(received.find("<"), std::string::npos) << received;
    DeleteFile(ReportVarFile(c.Report));
  }
}

// An article, a work centre and two OF headers with their operations;
// the second OF is not printed.
const std::vector<std::string> kOfRows = {
    "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'PLQ-USI', 'Platine usinée'), "
    "(2, 'PLT-200', 'Platine acier'), (3, 'ASM-001', 'Support assemblé')",
    "INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI) VALUES (1, 'CN01', 'Centre d''usinage'), (2, 'SCIE', 'Scie')",
    "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_CDL_IDOF, CDL_ART_ID, CDL_DESI, CDL_QTCOM, "
    "CDL_QTLIV, CDL_DATNEG, CDL_DATCRE) VALUES "
    "(6, 'OF1002', 29, 6, 1, 'Platine usinée 200 mm', 1250, 0, '20270107', '20261220'), "
    "(7, 'OF1002', 30, 6, 2, 'Platine acier 200 mm', 30, 0, '20270103', '20261220'), "
    "(9, 'OF1003', 29, 9, 3, 'Support assemblé', 20, 0, '20270121', '20261220'), "
    "(12, 'CV26-0087', 1, 0, 3, 'Ligne de commande', 5, 0, '20270110', '20261220')",
    "INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_DESI, OFL_PST_ID, OFL_QTCOM, OFL_TPPREV) VALUES "
    "(1, 6, 10, 'Débit', 2, 1250, 1.5), (2, 6, 20, 'Usinage', 1, 1250, 12.25), (3, 9, 10, 'Montage final', 2, 20, 3)"};

// A nomenclature of PLQ-USI (index 1) with one component and a routing of
// two operations, and a second nomenclature that is not printed.
const std::vector<std::string> kNomRows = {
    "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_NOT_ID, ART_PACH) VALUES "
    "(1, 'PLQ-USI', 'Platine usinée', 1, 0), (2, 'PLT-200', 'Platine acier', 0, 1234.5), "
    "(3, 'ASM-001', 'Support assemblé', 2, 0)",
    "INSERT INTO TBLtetnomenc (NOT_ID, NOT_ART_ID, NOT_GAT_ID, NOT_INDICE, NOT_DESI, NOT_QTLOT, NOT_DATDEB) "
    "VALUES (1, 1, 1, 1, 'Platine usinée', 1, '20260915'), (2, 3, 0, 1, 'Support', 1, '20260101')",
    "INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_DESI, NOL_QTCOM, NOL_QTLOT) VALUES "
    "(1, 1, 2, 'Platine acier 200 mm', 2, 1), (2, 1, 1, 'Platine usinée', 4, 1)",
    "INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI) VALUES (1, 'CN01', 'Centre d''usinage'), (2, 'SCIE', 'Scie')",
    "INSERT INTO TBLtetgamme (GAT_ID, GAT_ART_ID, GAT_INDICE, GAT_DESI, GAT_QTECO) VALUES (1, 1, 1, 'Usinage "
    "platine', 10)",
    "INSERT INTO TBLliggamme (GAL_ID, GAL_GAT_ID, GAL_NUMOP, GAL_RANG, GAL_DESI, GAL_PST_ID, GAL_TOTTPS) VALUES "
    "(1, 1, 10, 1, 'Débit', 2, 0.5), (2, 1, 20, 2, 'Fraisage', 1, 2.75)",
    "INSERT INTO TBLtpsgamme (GAS_ID, GAS_GAL_ID, GAS_RANG, GAS_TYPOP, GAS_DESI, GAS_PST_ID, GAS_TPPREV) VALUES "
    "(1, 1, 1, 1, 'Sciage', 2, 0.5), (2, 2, 1, 1, 'Fraisage ébauche', 1, 2.75)"};

// Cost prices: the detail lines of record 5, and the engaged (8) and real
// (1) cost prices of OF 6 with their families; OF 9's are not printed.
const std::vector<std::string> kCostRows = {
    "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'PLQ-USI', 'Platine usinée'), "
    "(2, 'PLT-200', 'Platine acier'), (4, 'MATIERE', 'Matière'), (5, 'USINAGE', 'Usinage')",
    "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_SCM_ID, CDL_CDL_IDOF, CDL_ART_ID) VALUES "
    "(6, 'OF1002', 29, 6, 1), (9, 'OF1003', 29, 9, 1)",
    "INSERT INTO TBLtetpr (PRT_ID, PRT_ART_ID, PRT_CDL_IDOF, PRT_TYPE, PRT_VALEUR, PRT_QTECO, PRT_DATCAL, PRT_VERSION) "
    "VALUES (5, 1, 0, 2, 48.125, 10, '20261221143000', 'Standard'), (6, 1, 6, 8, 1234.5, 30, '20261222090500', ''), "
    "(7, 1, 6, 1, 1302.75, 28, '20261223101500', ''), (8, 1, 9, 8, 999.99, 20, '20261222090500', '')",
    "INSERT INTO TBLligpr (PRL_PRT_ID, PRL_ART_IDRUB, PRL_QUANT, PRL_VALNIV, PRL_VALCUM) VALUES "
    "(6, 4, 30, 900, 900), (6, 5, 12.5, 334.5, 1234.5), (7, 4, 28, 952.75, 952.75), (7, 5, 14, 350, 1302.75), "
    "(8, 4, 20, 999.99, 999.99)",
    "INSERT INTO TBLimptmp (YIM_USER, YIM_IMPRESS, YIM_TYPLIG, YIM_PRT_ID, YIM_ART_ID, YIM_LEVEL, YIM_QTCOM, "
    "YIM_PXRUN) VALUES ('jdupont', 'PRV', 'NOT', 5, 1, 1, 1, 0), ('jdupont', 'PRV', 'NOL', 5, 2, 2, 2, 24.0625), "
    "('jdupont', 'PRV', 'NOL', 9, 4, 2, 7, 77.77)"};

std::vector<TShippedCase> Cases() {
  std::vector<TShippedCase> c;
  // The OF print (PrintOF): the OF's code as both bounds, its movement code and its line.
  c.push_back({"of_sheet", "RPFof01", "<vMinOf>=OF1002;<vMaxOf>=OF1002;<vScmOri>=29;<vCDLID>=6", kOfRows,
               {"OF n° OF1002", "Délai : 07/01/2027", "Usinage", "12.25", "Temps total : 13.75", "Quantité : 1 250",
                "Page 1 / 1"},
               {"OF1003", "Montage final", "CV26-0087", "Platine acier 200 mm"}});
  // With ZIMPOF the OF print fills the user's print rows and names the user.
  c.push_back({"of_sheet_zimpof", "RPFof01", "<vZOF_USER>=\"@USER\"",
               [] {
                 auto r = kOfRows;
                 r.push_back("INSERT INTO TBLzimpof (ZOF_USER, ZOF_CDL_IDOF, ZOF_CDL_ID, ZOF_TRI) VALUES "
                             "('jdupont', 9, 9, '10-OF'), ('mmartin', 6, 6, '10-OF')");
                 return r;
               }(),
               {"OF n° OF1003", "Délai : 21/01/2027", "Montage final"},
               {"OF1002", "Usinage"}});
  // The OF list's print (item 41): the OF headers of the depot's condition.
  c.push_back({"of_list", "RPFlistof1", "WHERECLAUSE=CDL_SCM_ID=29 AND CDL_CDL_IDOF=CDL_ID", kOfRows,
               {"OF1002", "07/01/2027", "OF1003", "21/01/2027", "1 250", "2 OF"},
               {"CV26-0087", "Platine acier 200 mm"}});
  c.push_back({"nomenclature", "RPFnomenc01", "<vUSER>=\"@USER\";<vAffGamm>=", kNomRows,
               {"Nomenclature PLQ-USI indice 1", "Depuis le 15/09/2026", "PLT-200", "Platine acier", "1 234.50",
                "2 469.00"},
               {"ASM-001", "Fraisage"},
               [] { FillImpTmpNomenclatures("PLQ-USI", "PLQ-USI", "1", true); }});
  c.push_back({"nomenclature_routing", "RPFnomenc01", "<vUSER>=\"@USER\";<vAffGamm>=X", kNomRows,
               {"Nomenclature PLQ-USI indice 1", "PLT-200", "Op. 20", "Fraisage (CN01)", "1 234.50"},
               {"ASM-001"},
               [] { FillImpTmpNomenclatures("PLQ-USI", "PLQ-USI", "1", true); }});
  // An operation without time lines counts with its own total time.
  c.push_back({"cumulative_routing", "RPFcumulgam01", "<vUSER>=\"@USER\";<vAffGamm>=X",
               [] {
                 auto r = kNomRows;
                 r.push_back("INSERT INTO TBLliggamme (GAL_ID, GAL_GAT_ID, GAL_NUMOP, GAL_RANG, GAL_DESI, GAL_PST_ID, "
                             "GAL_TOTTPS) VALUES (3, 1, 30, 3, 'Ébavurage', 1, 0.25)");
                 return r;
               }(),
               {"Cumul de gamme", "Poste CN01", "Fraisage", "2.75", "Ébavurage", "0.25", "Total gamme : 3.50",
                "Depuis le 15/09/2026"},
               {"ASM-001"},
               [] { FillImpTmpNomenclatures("PLQ-USI", "PLQ-USI", "1", true); }});
  // The routing screen's print (RPTgamme.rpt through RPFgamme).
  c.push_back({"routing", "RPTgamme.rpt", "<GatID>=1;<vUSER>=\"@USER\"", kNomRows,
               {"Gamme PLQ-USI indice 1", "Quantité économique : 10", "Débit", "Fraisage ébauche", "2.75", "CN01"},
               {"ASM-001"},
               [] { FillImpTmpRoutings("PLQ-USI", "PLQ-USI", "1"); }});
  // The cost-price sheet: the detail of record 5, the engaged and the real cost price of OF 6.
  c.push_back({"cost_detail", "RPFprvdet1", "<vPrtID>=5", kCostRows,
               {"Prix de revient n° 5", "Calculé le 21/12/2026 14:30", "PLT-200", "24.06", "48.13", "Standard"},
               {"77.77"}});
  // A line prints its cost-price family (its number when it names none,
  // as the screen shows it) and its rubric.
  c.push_back({"of_engaged_cost", "RPFofpeng1", "<vCdlID>=6",
               [] {
                 auto r = kCostRows;
                 r.push_back("INSERT INTO TBLligpr (PRL_PRT_ID, PRL_FAMPR, PRL_ART_IDRUB, PRL_QUANT, PRL_VALNIV, "
                             "PRL_VALCUM) VALUES (6, 32, 0, 0, 0, 1234.5), (6, 0, 0, 77, 0, 1234.5)");
                 return r;
               }(),
               {"Prix de revient engagé de l'OF", "OF OF1002", "Calculé le 22/12/2026 09:05", "MATIERE Matière",
                "334.50", "S/T /encours", "Total : 1 234.50", "0                 MATIERE Matière"},
               {"1 302.75", "999.99", "OF1003"}});
  c.push_back({"of_real_cost", "RPFprxof02", "<vCdlID>=6", kCostRows,
               {"Prix de revient réel de l'OF", "OF OF1002", "Calculé le 23/12/2026 10:15", "952.75",
                "Total : 1 302.75"},
               {"334.50", "999.99"}});
  // The comparison screen's print (RPTbilanaf01.rpt with the user code).
  c.push_back({"cost_comparison", "RPTbilanaf01.rpt", "<UserID>=@USER",
               {"INSERT INTO TBLwtabpr (WPR_UNAME, WPR_RUBRIQUE, WPR_DESI1, WPR_DESI2, WPR_VAL1, WPR_VAL2) VALUES "
                "('jdupont', 'MATIERE', 'E20261222', 'R20261223', 900, 952.75), "
                "('jdupont', 'USINAGE', 'E20261222', 'R20261223', 334.5, 350), "
                "('mmartin', 'EMBALLAGE', 'E20261222', '', 12, 0)"},
               {"Comparatif prix de revient", "MATIERE", "E20261222", "952.75", "334.50", "Édité le "},
               // The columns of no compared cost price print nothing.
               {"EMBALLAGE", " 0.00"}});
  // Quality: the control routing list and the control record list.
  c.push_back({"control_routing", "RPFctgamme1", "<vMinGamme>=CG-PLQ;<vMaxGamme>=CG-PLQ",
               {"INSERT INTO TBLctgamtet (CGT_ID, CGT_CODE, CGT_DESI1, CGT_REVIS, CGT_DATCRE, CGT_QTLOT) VALUES "
                "(1, 'CG-PLQ', 'Contrôle platine', 'B', '20260305', 5), (2, 'CG-SUP', 'Contrôle support', 'A', "
                "'20260101', 1)",
                "INSERT INTO TBLctgamlig (CGL_CGT_ID, CGL_NUMOP, CGL_DESI1, CGL_COTENOM, CGL_COTEMIN, CGL_COTEMAX) "
                "VALUES (1, 10, 'Épaisseur', 12.5, 12.45, 12.55), (2, 10, 'Perçage support', 6, 5.9, 6.1)"},
               {"Gamme CG-PLQ révision B", "Créée le 05/03/2026", "Épaisseur", "12.45", "12.55"},
               {"CG-SUP", "Perçage support"}});
  c.push_back({"control_record", "RPFcrtrapport1", "<vMinNumRC>=RC0042;<vMaxNumRC>=RC0042",
               {"INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (1, 'PLQ-USI'), (3, 'ASM-001')",
                "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_CDL_IDOF) VALUES (6, 'OF1002', 6), (9, 'OF1003', 9)",
                "INSERT INTO TBLctreltet (CRT_ID, CRT_NUMRC, CRT_DATCRE, CRT_CDL_IDOF, CRT_ART_ID, CRT_QTLOT, "
                "CRT_QTCTR) VALUES (1, 'RC0042', '20261218', 6, 1, 1250, 5), (2, 'RC0043', '20261219', 9, 3, 20, 2)",
                "INSERT INTO TBLctrellig (CRL_CRT_ID, CRL_NUMOP, CRL_NUMPCE, CRL_DESI1, CRL_COTENOM, CRL_COTEMIN, "
                "CRL_COTEMAX) VALUES (1, 10, 1, 'Épaisseur', 12.5, 12.45, 12.55), (2, 10, 1, 'Hauteur', 80, 79, 81)"},
               {"Relevé n° RC0042", "Du 18/12/2026", "OF OF1002", "Épaisseur", "12.55", "Lot : 1 250"},
               {"RC0043", "Hauteur", "ASM-001"}});
  // The feasibility test's print: the user's rows (the screen's own WhereClause).
  c.push_back({"feasibility", "RPFtestfab", "WhereClause=TP0_USER='@USER'",
               {"INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'PLQ-USI', 'Platine usinée'), "
                "(2, 'PLT-200', 'Platine acier')",
                "INSERT INTO TBLtmpnol (TP0_USER, TP0_LEVEL, TP0_ART_ID, TP0_QTCOM, TP0_QTSIM, TP0_QTSTOCK, TP0_DATE) "
                "VALUES ('jdupont', 1, 2, 1250.5, 1000, 1000, '20270105'), ('mmartin', 1, 1, 7, 7, 7, '20270105')"},
               {"Test de faisabilité", "PLT-200", "05/01/2027", "1 250.5", "250.5"},
               {"PLQ-USI"}});
  // The print menu's load plan per operator: the variables of its VAR lines.
  c.push_back({"load_per_operator", "RPFplanchoper01",
               "[vTitle]=     Plan de charge par opérateur (Détail);[vD1]=01/01/2027;[vD2]=31/01/2027;[vOper1]=DURAND;"
               "[vOper2]=DURAND;[vPctID]=4",
               {"INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_DESI) VALUES (1, 'DURAND', 'Paul Durand'), (2, "
                "'MARTIN', 'Léa Martin')",
                "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_CDL_IDOF) VALUES (6, 'OF1002', 6), (9, 'OF1003', 9), "
                "(10, 'OF1009', 10), (11, 'OF1007', 11)",
                "INSERT INTO TBLposte (PST_ID, PST_CODE) VALUES (1, 'CN01'), (2, 'SCIE')",
                "INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER) VALUES (1, 6, 20), (2, 10, 10), (3, 9, 10), "
                "(4, 11, 10)",
                "INSERT INTO TBLplancharge (PCG_PCT_ID, PCG_COL_ID, PCG_DATDEB, PCG_DATFIN, PCG_HTOT, PCG_CDL_IDOF, "
                "PCG_OFL_ID, PCG_PST_ID) VALUES (4, 1, 46394.25, 46394.5, 6.5, 6, 1, 1), "
                "(4, 1, 46430.25, 46430.5, 6, 10, 2, 1), (4, 2, 46394.25, 46394.5, 3, 9, 3, 2), "
                "(3, 1, 46394.25, 46394.5, 9, 11, 4, 1)"},
               {"Opérateur DURAND : Paul Durand", "07/01/2027 06:00", "OF1002", "Total opérateur : 6.50"},
               {"OF1009", "OF1003", "OF1007", "MARTIN"}});
  // The shipment screen's "Edition bon d'envoi": the shipment's code as both bounds.
  c.push_back({"shipment", "RPFopsenv1", "<vMinCdt>=CSE0000001;<vMaxCdt>=CSE0000001",
               {"INSERT INTO TBLtiers (TIE_ID, TIE_CODE, TIE_DESI) VALUES (1, 'F0001', 'Zinc Services')",
                "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'ZINGAGE', 'Zingage')",
                "INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TIE_IDCDE, CDT_DATCRE, CDT_DATNEG) VALUES "
                "(1, 'CSE0000001', 1, '20261221', '20270108'), (2, 'CSE0000002', 1, '20261222', '20270109')",
                "INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_CDT_ID, CDL_CDL_IDOF, CDL_ART_ID, CDL_RANG, CDL_DESI, "
                "CDL_QTCOM, CDL_PXNET, CDL_TOTLIG) VALUES (6, 'OF1002', 0, 6, 0, 0, 'OF', 30, 0, 0), "
                "(20, 'CSE0000001', 1, 6, 1, 1, 'Zingage OF1002', 30, 1.2, 36), "
                "(21, 'CSE0000002', 2, 6, 1, 1, 'Zingage bis', 4, 2, 8)"},
               {"Bon d'envoi n° CSE0000001", "Retour prévu le 08/01/2027", "Zingage OF1002", "OF1002", "36.00",
                "Zinc Services"},
               {"CSE0000002", "Zingage bis"}});
  // The delivery note of the movement screen: its WhereClause and the variable file of RPTvtebl.
  c.push_back({"delivery_note", "RPTvtebl.rpt", "WhereClause=(MVL_SCM_ID=12) and MVL_CODE='BL0007'",
               {"INSERT INTO TBLtiers (TIE_ID, TIE_CODE, TIE_DESI) VALUES (1, 'C0001', 'Mécanique Dupuis')",
                "INSERT INTO TBLarticle (ART_ID, ART_CODE) VALUES (1, 'PLQ-USI'), (3, 'ASM-001'), (4, 'TAXE')",
                "INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE) VALUES (1, 'CV26-0087'), (2, 'CV26-0090')",
                "INSERT INTO TBLtetmove (MVT_ID, MVT_CODE, MVT_TIE_IDCDE, MVT_DATCRE, MVT_DESITIE, MVT_CDT_ID) "
                "VALUES (7, 'BL0007', 1, '20261228', 'Mécanique Dupuis', 1), (8, 'BL0008', 1, '20261229', "
                "'Mécanique Dupuis', 2)",
                "INSERT INTO TBLligmove (MVL_MVT_ID, MVL_CODE, MVL_SCM_ID, MVL_ART_ID, MVL_DESI, MVL_QTCOM, MVL_PXNET, "
                "MVL_HTEUR) VALUES (7, 'BL0007', 12, 3, 'Support assemblé', 50, 24.5, 1225), "
                "(8, 'BL0008', 12, 1, 'Platine livrée', 3, 10, 30), "
                "(7, 'BL0007', 3, 4, 'Ligne d''un autre code', 1, 1, 1)"},
               {"Bon de livraison n° BL0007", "Du 28/12/2026", "Support assemblé", "24.50", "Total HT : 1 225.00"},
               {"BL0008", "Platine livrée", "Ligne d'un autre code"},
               nullptr, "var=vMVT_ID,7"});
  // The draft entry's preparation list: RPTlistprepa.rpt reads the list from its variable file.
  c.push_back({"preparation_list", "RPTlistprepa.rpt", "",
               {"INSERT INTO TBLtetlistpre (LIT_ID, LIT_USER, LIT_DATCRE) VALUES (3, 'jdupont', '20261229'), "
                "(4, 'jdupont', '20261229')",
                "INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'VIS-M6', 'Vis M6x20'), "
                "(2, 'ECR-M6', 'Écrou M6')",
                "INSERT INTO TBLlocalisat (LOC_ID, LOC_CODE) VALUES (1, 'A-01'), (2, 'A-02')",
                "INSERT INTO TBLliglistpre (LIL_LIT_ID, LIL_ART_ID, LIL_QTCOM, LIL_DATECH, LIL_LOC_ID) VALUES "
                "(3, 1, 1200.5, '20270104', 1), (4, 2, 80, '20270105', 2)"},
               {"Liste n° 3", "VIS-M6", "1 200.5", "04/01/2027", "1 ligne(s)"},
               {"ECR-M6"},
               nullptr, "var=vLIL_LIT_ID,3"});
  // The label print (PrintLabels): the batch in [vETT_ID].
  c.push_back({"labels", "RPFetiqstock.rpt", "[vETT_ID]=2",
               {"INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1) VALUES (1, 'PLQ-USI', 'Platine usinée')",
                "INSERT INTO TBLtetetq (ETT_ID, ETT_ART_ID, ETT_NBCOLIS, ETT_QTCOL, ETT_DATCRE) VALUES "
                "(2, 1, 2, 12.5, '20261230'), (3, 1, 1, 99, '20261230')",
                "INSERT INTO TBLligetq (ETL_ETT_ID, ETL_COLIS) VALUES (2, 'C00041'), (2, 'C00042'), (3, 'C00099')"},
               {"PLQ-USI", "Quantité par colis : 12.5", "Édité le 30/12/2026", "Colis 2 / 2"},
               {"Quantité par colis : 99"}});
  // The quotation editor's two prints, on the user's print rows.
  c.push_back({"quotation", "RPFimpdevis",
               "<vUser>=@USER; <vTde_Ctde>=D0012; <vTotalHT>=1 530.00; MailList=; FaxList=; MailSubject=",
               {"INSERT INTO TBLimpdevis (IDV_USR, IDV_RANG, IDV_NIVE, IDV_ART_ARTI, IDV_DESI, IDV_QUAN, IDV_UNIT, "
                "IDV_PUHT, IDV_PXHT) VALUES ('jdupont', 1, '1', 'ASM-001', 'Support assemblé', 50, 'U', 30.6, 1530), "
                "('mmartin', 1, '1', 'AUTRE', 'Ligne d''un autre', 1, 'U', 9, 9)"},
               {"Devis D0012", "Support assemblé", "30.60", "1 530.00", "Édité le "},
               {"Ligne d'un autre"}});
  c.push_back({"quotation_labour", "RPFimpmodev",
               "<vUser>=@USER; <vTde_Ctde>=D0012; <vTotalHT>=1 530.00; MailList=; FaxList=; MailSubject=",
               {"INSERT INTO TBLimpdevis (IDV_USR, IDV_LEVEL, IDV_RANG, IDV_NIVE, IDV_DESI, IDV_QUAN) VALUES "
                "('jdupont', 1, 0, '', 'Support assemblé', 0), ('jdupont', 2, 0, 'M.O.SOUD', '', 12.5), "
                "('jdupont', 3, 0, '', '', 0), ('jdupont', 4, 0, 'M.O.SOUD', '', 12.5), ('jdupont', 5, 0, '', '', 12.5), "
                "('mmartin', 2, 0, 'M.O.PEINT', '', 3)"},
               {"Main-d'œuvre du devis D0012", "Support assemblé", "M.O.SOUD", "12.5", "Récapitulatif", "Total"},
               {"M.O.PEINT"}});
  // The costing sheet's print.
  c.push_back({"costing_sheet", "RPFchiffrage1", "<vCdtID>=1",
               {"INSERT INTO TBLtiers (TIE_ID, TIE_CODE, TIE_DESI) VALUES (1, 'C0001', 'Mécanique Dupuis')",
                "INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TIE_IDCDE, CDT_DATCRE, CDT_REFCDE) VALUES "
                "(1, 'CHF0001', 1, '20261214', 'AO-77'), (2, 'CHF0002', 1, '20261215', 'AO-78')",
                "INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_CDL_IDPAR, CDL_RANG, CDL_DESI, CDL_QTCOM, "
                "CDL_TOTLIG) VALUES (30, 1, 0, 1, 'Bâti soudé', 4, 0), (31, 1, 30, 2, 'Tôle 3 mm', 8, 1234.5), "
                "(32, 2, 0, 1, 'Autre chiffrage', 1, 0)",
                "INSERT INTO TBLtetpr (PRT_CDL_IDOF, PRT_VALEUR, PRT_PVACC) VALUES (30, 408.6, 520)"},
               {"Chiffrage n° CHF0001", "14/12/2026", "Tôle 3 mm", "1 234.50", "520.00"},
               {"CHF0002", "Autre chiffrage"}});
  c.push_back({"order_acknowledgement", "RPFarcomde", "WhereClause=CDL_CDT_ID=1",
               {"INSERT INTO TBLtiers (TIE_ID, TIE_CODE, TIE_DESI) VALUES (1, 'C0001', 'Mécanique Dupuis')",
                "INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TIE_IDCDE, CDT_DATCRE) VALUES "
                "(1, 'CV26-0087', 1, '20261201'), (2, 'CV26-0090', 1, '20261202')",
                "INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_RANG, CDL_DESI, CDL_QTCOM, CDL_PXNET, CDL_TOTLIG, CDL_DATNEG) "
                "VALUES (1, 1, 'Support assemblé', 50, 30.6, 1530, '20270107'), (2, 1, 'Autre commande', 1, 9, 9, "
                "'20270108')"},
               {"Commande CV26-0087 : Mécanique Dupuis", "07/01/2027", "1 530.00", "Total : 1 530.00"},
               {"CV26-0090", "Autre commande"}});
  return c;
}

INSTANTIATE_TEST_SUITE_P(Reports, ShippedReports, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<TShippedCase>& I) { return std::string(I.param.Name); });

TEST_P(ShippedReportsOnASite, PrintsTheRowsItsCallerWroteThroughTheUsersSiteMask) { PrintAndCheck(GetParam()); }

// The prints of rows that a caller's routine writes for them.
std::vector<TShippedCase> WrittenByTheCaller() {
  std::vector<TShippedCase> c;
  for (const TShippedCase& k : Cases())
    if (k.Prepare) c.push_back(k);
  return c;
}

INSTANTIATE_TEST_SUITE_P(Reports, ShippedReportsOnASite, ::testing::ValuesIn(WrittenByTheCaller()),
                         [](const ::testing::TestParamInfo<TShippedCase>& I) { return std::string(I.param.Name); });

}  // namespace
