// The export function of the partner interface against the production
// database and the partner's queue: each document compared with its
// expected text, in the automaton's file and as queue rows.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "MVProd/exchange/MvPartnerCommon.h"
#include "MVProd/exchange/MvPartnerExport.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "PartnerTest.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/os/Files.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUmvtables();

namespace {

// With the parameter true the documents go to the automaton's file.
class Exports : public mvtest::PartnerTest, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    PAR_B.PutItem("AUTOMATE_FIC", GetParam());
    const int64_t loc = Row("INSERT INTO TBLlocalisat (LOC_CODE) VALUES ('QUAI')", {});
    Sql("DELETE FROM TBLsociete WHERE SOC_ID=1", {});
    Sql("INSERT INTO TBLsociete (SOC_ID, SOC_CODE, SOC_LOC_ID) VALUES (1, 'S01', %d)", {loc});
  }
  void TearDown() override {
    PAR_B.PutItem("AUTOMATE_FIC", false);
    PartnerTest::TearDown();
  }

  // The call's export: its result, the documents written and their entity.
  struct TOutcome {
    std::string Result;
    std::vector<std::string> Lines;  // file mode: the file; queue mode: the rows' lines in order
    int Documents = 0;
    std::string Entity;
  };
  // Written: the file the export writes when it is not File.
  TOutcome Run(const std::string& File, const std::string& Call, const std::string& Written = {}) {
    Partner("DELETE FROM MVAUTOMATE");
    TOutcome o;
    MvExport("Projet=x~ConnectString=Password=pw|~FicExp=" + (File.empty() ? Exchange.Path() : Exchange.File(File)) +
                 "~" + Call,
             o.Result);
    if (GetParam()) {
      std::ifstream in(Exchange.File(Written.empty() ? File : Written), std::ios::binary);
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        o.Lines.push_back(line);
        if (line.rfind("E;", 0) == 0) ++o.Documents;
      }
      return o;
    }
    for (const auto& row : PartnerRows("SELECT TRSENTITE, TRSFILE FROM MVAUTOMATE ORDER BY TRSID")) {
      ++o.Documents;
      o.Entity = row[0];
      std::string text = row[1];
      for (size_t at; (at = text.find("\r\n")) != std::string::npos; text.erase(0, at + 2))
        o.Lines.push_back(text.substr(0, at));
      o.Lines.push_back(text);
    }
    return o;
  }

  // A line of OF Code (of the OF line Of, 0 for the OF's own line) created
  // on 1 March.
  int64_t OfLine(const std::string& Code, const std::string& Movement, const std::string& Art, double Ordered,
                 double Old, const std::string& Need, int64_t Of, double Delivered = 0) {
    const std::string existing = QueryValue("SELECT ART_ID FROM TBLarticle WHERE ART_CODE=%s", {Art});
    const int64_t art = existing.empty() ? Article(Art) : StrToInt64Def(existing, 0);
    return Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_QTCOM, CDL_QTOLD, CDL_QTLIV, "
               "CDL_DATCRE, CDL_DATNEG, CDL_CDL_IDOF, CDL_ETAT, CDL_SOC_ID, CDL_SIT_ID) VALUES (%s, %d, %d, %g, "
               "%g, %g, '20260301', %s, %d, 1, 1, 1)",
               {Code, Scm(Movement), art, Ordered, Old, Delivered, Need, Of});
  }

  static std::string Today() { return FormatDateTime("dd/mm/yyyy", Date()); }

};

struct TCase {
  const char* Name;
  std::function<std::string()> Build;  // makes the rows, answers the call text
  std::vector<std::string> Expected;   // in the file
  int Entity;
  int QueueCopies = 1;  // the same documents written this many times to the queue
  std::function<void()> After = {};  // what the export posted
};

TEST_P(Exports, EachDocumentHasItsExpectedText) {
  const std::string today = Today();
  const int64_t ligTable = ENUmvtables()->GetIntVal("PIECEVENTELIGNES_P");
  int64_t closing = 0, p1 = 0, changed = 0;
  const std::vector<TCase> cases = {
      {"ACH twice, a unit of coefficient 0, 12,5 with the comma",
       [&] {
         const int64_t fou = ThirdParty("FOU1", {.Type = 2});
         const int64_t cdt = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_TIE_IDCDE, CDT_DATCRE, CDT_SOC_ID) "
                                 "VALUES ('CA1', 4, %d, '20260305', 1)",
                                 {fou});
         const int64_t u2 = Row("INSERT INTO TBLunite (UNI_CODE, UNI_COEFMV) VALUES ('BT2', 2)", {});
         const int64_t u0 = Row("INSERT INTO TBLunite (UNI_CODE, UNI_COEFMV) VALUES ('BT0', 0)", {});
         const int64_t t1 = Row("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_REFTIE) VALUES (%d, %d, 'REF-A')",
                                {fou, Article("PA1")});
         const int64_t t2 = Row("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_REFTIE) VALUES (%d, %d, 'REF;B')",
                                {fou, Article("PA2")});
         Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_TIA_ID, CDL_UNI_IDCO, CDL_QTCOM, CDL_DATNEG) VALUES "
             "(%d, %d, %d, 25, '20260401')",
             {cdt, t1, u2});
         Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_TIA_ID, CDL_UNI_IDCO, CDL_QTCOM, CDL_DATNEG) VALUES "
             "(%d, %d, %d, 7, '20260402')",
             {cdt, t2, u0});
         return Format("Table=ACH|ach~Separat=,~CdtID=%d", {cdt});
       },
       {"E;CDEFOU;05/03/2026;FOU1;;;;;;;;;;;;;;;;S01", "LA;REF-A;12,5;;;;;;01/04/2026",
        "LA;REF B;0;;;;;;02/04/2026"},
       199, 2},
      {"CHF offer of two costings: one header, one note, LD after each first line, O'Neil unchanged",
       [&] {
         const int64_t cli = ThirdParty("CLI1");
         const int64_t adr = Row("INSERT INTO TBLadresse (ADR_TIE_ID, ADR_NOM, ADR_ADR1, ADR_CP, ADR_VILLE, ADR_EMAIL) "
                                 "VALUES (%d, %s, '2 rue Haute', '69001', 'LYON', 'on@example.org')",
                                 {cli, "O'Neil"});
         const int64_t ch1 = Row(
             "INSERT INTO TBLtetcomde (CDT_CODE, CDT_REFCDE, CDT_TYPCDE, CDT_TIE_IDCDE, CDT_DATCRE, CDT_MEMO, "
             "CDT_CONTGENR, CDT_CONTNOM, CDT_CONTPREN, CDT_ADR_IDCL, CDT_ADR_IDLV, CDT_SOC_ID) VALUES ('CH1', 'R1', "
             "8192, %d, '20260201', 'Memo un', 'M.', 'Neil', 'Pat', %d, %d, 1)",
             {cli, adr, adr});
         const int64_t ch2 = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_MEMO, CDT_SOC_ID) VALUES "
                                 "('CH2', 8192, 'Memo deux', 1)",
                                 {});
         const int64_t a1 = Article("ART1"), a2 = Article("ART2");
         Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_QTCOM, CDL_PRIX, CDL_DESI, CDL_FACTURABLE) "
             "VALUES (%d, %d, 2, 10, 'Vis; M6', 'X')",
             {ch1, a1});
         const int64_t l2 = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_QTCOM, CDL_SCM_ID, CDL_DESI) "
                                "VALUES (%d, %d, 3, 159, 'Ecrou')",
                                {ch1, a2});
         Row("INSERT INTO TBLtetpr (PRT_CDL_IDOF, PRT_PVACC, PRT_VALEUR) VALUES (%d, 4.5, 3)", {l2});
         Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_QTCOM, CDL_PRIX, CDL_FACTURABLE) "
             "VALUES (%d, %d, 1, 7.25, 'X')",
             {ch2, a2});
         // Not invoiceable and not of code 159: left out.
         Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_QTCOM) VALUES (%d, %d, 9)", {ch2, a1});
         const int64_t var = Row("INSERT INTO TBLmdcvar (MDV_CHPMV, MDV_TABMV, MDV_RANG) VALUES ('LIGA', %d, 2)",
                                 {ligTable});
         const int64_t var2 = Row("INSERT INTO TBLmdcvar (MDV_CHPMV, MDV_TABMV, MDV_RANG) VALUES ('LIGB', %d, 1)",
                                  {ligTable});
         const int64_t other = Row("INSERT INTO TBLmdcvar (MDV_CHPMV, MDV_TABMV, MDV_RANG) VALUES ('TETE', %d, 3)",
                                   {ligTable + 1});
         Row("INSERT INTO TBLrenseigdat (RSD_CDT_ID, RSD_MDV_ID, RSD_VALEUR) VALUES (%d, %d, '1.5')", {ch1, var});
         Row("INSERT INTO TBLrenseigdat (RSD_CDT_ID, RSD_MDV_ID, RSD_VALEUR) VALUES (%d, %d, 'b')", {ch1, var2});
         Row("INSERT INTO TBLrenseigdat (RSD_CDT_ID, RSD_MDV_ID, RSD_VALEUR) VALUES (%d, %d, 'x')", {ch1, other});
         Row("INSERT INTO TBLrenseigdat (RSD_CDT_ID, RSD_MDV_ID, RSD_VALEUR) VALUES (%d, %d, '2')", {ch2, var});
         return Format("Table=CHF~Separat=,~sListeCdtID=%d,%d~sMode=O", {ch2, ch1});
       },
       {"E;OFFRES;01/02/2026;CLI1;;;CH1;R1;;;;;;;;;;;;S01;;;;",
        "OA;;O'Neil;M.;Neil Pat;2 rue Haute;;;69001;LYON;;on@example.org", "AL;;O'Neil;;;2 rue Haute;;;69001;LYON;;",
        "NO;\"Memo un\rMemo deux\r\"", "LA;ART1;2;;Vis  M6;;;;" + today + ";;;;;;;;;;;;;;;10", "LD;LIGB;b;LIGA;1,5",
        "LA;ART2;3;;Ecrou;4,5;;;" + today + ";;;;;;;;;;;;;;;3", "LA;ART2;1;;;;;;" + today + ";;;;;;;;;;;;;;;7,25",
        "LD;LIGA;2"},
       99},
      {"CHF of a costing without lines still gives one line",
       [&] {
         const int64_t ch = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_SOC_ID) VALUES ('CH3', 8192, 1)", {});
         return Format("Table=CHF~Separat=.~sListeCdtID=%d~sMode=C", {ch});
       },
       {"E;CDECLI;;;;;CH3;;;;;;;;;;;;;S01;;;;", "AL;;;;;;;;;;;", "LA;;0;;;0;;;" + today + ";;;;;;;;;;;;;;;0"},
       99},
      {"PREV: the lot text of the first record on every line of both documents",
       [&] {
         const int64_t lot = Article("LOTI", {.Tracking = 4}), plain = Article("VRAC");
         p1 = Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_VALEUR, PRT_PVCALC) VALUES (%d, 2.5, 4)", {lot});
         const int64_t p2 = Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_VALEUR, PRT_PVCALC) VALUES (%d, 1, 0)", {plain});
         const int64_t p3 = Row("INSERT INTO TBLtetpr (PRT_ART_ID, PRT_VALEUR) VALUES (%d, 0)", {plain});
         return Format("Table=PREV~Separat=.~sLstPrtID=%d,%d,%d", {p1, p2, p3});
       },
       {},  // filled below: the lot text names the first record
       299},
      {"RES of -5: STKOUTRES of 5 out of the company's location",
       [&] { return std::string("Table=RES~Separat=.~RefMvt=OF9~ArtCompo=COMP~DatMou=10/04/2026~SocCode=S01~QtMvt=-5"); },
       {"E;STKOUTRES;" + today + ";10/04/2026;;;OF9;;QUAI;;S01", "LA;COMP;5;;;;;10/04/2026"}, 299},
      {"FAB of 2: STKINFAB into the location",
       [&] { return std::string("Table=FAB~Separat=.~RefMvt=OF9~ArtCompo=PF~DatMou=10/04/2026~SocCode=S01~QtMvt=2"); },
       {"E;STKINFAB;" + today + ";10/04/2026;;;OF9;;;QUAI;S01", "LA;PF;2;;;;;10/04/2026"}, 299},
      {"OFD C of an OF with two need dates: three documents, SOF_ACS and state 8 left out",
       [&] {
         const int64_t of = OfLine("OF1", "SOF_TET", "PF", 10, 0, "20260320", 0);
         Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d, CDL_ART_IDAFF=%d WHERE CDL_ID=%d", {of, Article("AFF1"), of});
         OfLine("OF1", "SOF_RES", "C2", 6, 0, "20260315", of);
         OfLine("OF1", "SOF_RES", "C1", 4, 0, "20260310", of);
         OfLine("OF1", "SOF_ACS", "C3", 1, 0, "20260310", of);
         Sql("UPDATE TBLligcomde SET CDL_ETAT=8 WHERE CDL_ID=%d", {OfLine("OF1", "SOF_RES", "C4", 2, 0, "20260310", of)});
         return Format("Table=OFD~Separat=.~CdlID=%d~Mode=R~Action=C", {of});
       },
       {},  // filled below: the documents follow the movement codes' order
       299},
      {"OFD M: the difference rounded to the unit's decimals, negative",
       [&] {
         const int64_t of = OfLine("OF5", "SOF_TET", "PF", 0, 0, "20260320", 0);
         const int64_t c = OfLine("OF5", "SOF_RES", "C1", 3.456, 5, "20260310", of);
         Sql("UPDATE TBLligcomde SET CDL_UNI_IDCO=%d WHERE CDL_ID=%d",
             {Row("INSERT INTO TBLunite (UNI_CODE, UNI_ARRO) VALUES ('KG', 2)", {}), c});
         changed = c;
         PAR_B.PutItem("MAJ_TRC", true);
         return Format("Table=OFD~Separat=,~CdlID=%d~Mode=R~Action=M", {of});
       },
       {"E;STKINRES;01/03/2026;10/03/2026;;;OF5;;;QUAI;S01", "LA;C1;-1,54;;;;;10/03/2026"}, 299, 1,
       [&] {
         PAR_B.PutItem("MAJ_TRC", false);
         // The change record holds the old and the new quantity.
         EXPECT_EQ(Cells("SELECT TRC_FICORI, TRC_CHAMP, TRC_VALORI, TRC_VALMOD FROM TBLtrace WHERE TRC_IDORI=%d",
                         {changed}),
                   (std::vector<std::string>{"CDL", "CDL_QTCOM", "5", "3.456"}));
       }},
      {"SOF of a fully delivered OF: a bare STKOUTRES header",
       [&] {
         const int64_t of = OfLine("OF2", "SOF_TET", "PF", 10, 0, "20260320", 0, 10);
         Sql("UPDATE TBLligcomde SET CDL_SCM_ID=30 WHERE CDL_ID=%d", {OfLine("OF2", "SOF_RES", "C1", 4, 0, "", of, 4)});
         return Format("Table=SOF~Separat=.~CdlIdOF=%d", {of});
       },
       {"E;STKOUTRES;" + today + ";" + today + ";;;OF2;;QUAI;;S01"}, 299},
      {"SOF with production expected and a reservation open: the rest closed and posted",
       [&] {
         const int64_t of = OfLine("OF3", "SOF_TET", "PF", 10, 0, "20260320", 0, 6);
         closing = OfLine("OF3", "SOF_RES", "C1", 4, 0, "", of, 1);
         Sql("UPDATE TBLligcomde SET CDL_SCM_ID=151 WHERE CDL_ID=%d", {closing});
         return Format("Table=SOF~Separat=.~CdlIdOF=%d", {of});
       },
       {"E;STKOUTFAB;" + today + ";" + today + ";;;OF3;;QUAI;;S01", "LA;PF;4;;;;;" + today,
        "E;STKOUTRES;" + today + ";" + today + ";;;OF3;;QUAI;;S01", "LA;C1;3;;;;;" + today},
       299, 1, [&] { EXPECT_EQ(Cells("SELECT CDL_QTSOL FROM TBLligcomde WHERE CDL_ID=%d", {closing}).at(0), "3"); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string call = c.Build();
    std::vector<std::string> expected = c.Expected;
    if (std::string(c.Name).rfind("PREV", 0) == 0) {
      const std::string first = std::to_string(p1);
      const std::string lot = "LA;LOTI;1;;2.5;;4;;;LOT_PR_" + first + ";", plain = "LA;VRAC;1;;1;;0;;;LOT_PR_" + first + ";";
      expected = {"E;STKINREEL;" + today + ";;;;Init PR Production", lot, plain,
                  "E;STKOUTREEL;" + today + ";;;;Init PR Production", lot, plain};
    }
    if (std::string(c.Name).rfind("OFD C", 0) == 0) {
      const std::vector<std::string> own = {"E;STKINFAB;01/03/2026;20/03/2026;;;OF1;AFF1;;QUAI;S01",
                                            "LA;PF;10;;;;;20/03/2026"};
      const std::vector<std::string> parts = {"E;STKINRES;01/03/2026;10/03/2026;;;OF1;;;QUAI;S01",
                                              "LA;C1;4;;;;;10/03/2026",
                                              "E;STKINRES;01/03/2026;15/03/2026;;;OF1;;;QUAI;S01",
                                              "LA;C2;6;;;;;15/03/2026"};
      const bool ownFirst = Scm("SOF_TET") < Scm("SOF_RES");
      expected = ownFirst ? own : parts;
      expected.insert(expected.end(), (ownFirst ? parts : own).begin(), (ownFirst ? parts : own).end());
    }
    const TOutcome o = Run("case" + std::to_string(&c - cases.data()) + ".txt", call);
    EXPECT_EQ(o.Result, "RET=OK");
    std::vector<std::string> want;
    for (int i = 0; i < (GetParam() ? 1 : c.QueueCopies); ++i) want.insert(want.end(), expected.begin(), expected.end());
    if (!GetParam()) {
      EXPECT_EQ(o.Entity, std::to_string(c.Entity));
    }
    std::string got, wanted;
    for (const std::string& l : o.Lines) got += l + "\n";
    for (const std::string& l : want) wanted += l + "\n";
    EXPECT_EQ(got, wanted);
    if (c.After) c.After();
  }
}

TEST_P(Exports, FailuresAndExportsThatFindNothing) {
  // No file: nothing at all.
  std::string result;
  MvExport("Table=RES~QtMvt=1~SocCode=S01", result);
  EXPECT_EQ(result, "Pas de fichier défini");
  EXPECT_TRUE(PartnerRows("SELECT TRSID FROM MVAUTOMATE").empty());

  // A CdtID that is not a whole number raises; the codes before it are written.
  EXPECT_THROW(Run("RES.txt", "Table=RES|ACH~CdtID=1 OR 1=1~RefMvt=R1~ArtCompo=A~SocCode=S01~QtMvt=1"),
               EConvertError);
  if (GetParam())
    EXPECT_TRUE(FileExists(Exchange.File("RES.txt")));
  else
    EXPECT_EQ(PartnerRows("SELECT TRSID FROM MVAUTOMATE").size(), 1u);
  EXPECT_THROW(Run("OFD.txt", "Table=OFD~CdlID=x"), EConvertError);
  EXPECT_THROW(Run("CHF.txt", "Table=CHF~sListeCdtID=1,2);DROP"), EConvertError);

  // An order, an OF of only SOF_ACS lines and cost prices that find nothing
  // leave a pending automaton file as it was and still answer RET=OK.
  const int64_t of = Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID, CDL_QTCOM, CDL_ETAT) VALUES ('OF7', %d, 2, 1)",
                         {Scm("SOF_ACS")});
  Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=%d WHERE CDL_ID=%d", {of, of});
  for (const std::string& call : {std::string("Table=ACH~CdtID=999999"), Format("Table=OFD~CdlID=%d~Mode=R~Action=C", {of}),
                                  std::string("Table=PREV~sLstPrtID=999999"), std::string("Table=CHF~sListeCdtID=999999"),
                                  std::string("Table=SOF~CdlIdOF=999999"), std::string("Table=XYZ")}) {
    SCOPED_TRACE(call);
    {
      std::ofstream pending(Exchange.File("pending.txt"), std::ios::binary);
      pending << "E;EN ATTENTE\r\n";
    }
    const TOutcome o = Run("pending.txt", call);
    EXPECT_EQ(o.Result, "RET=OK");
    EXPECT_EQ(o.Lines, GetParam() ? std::vector<std::string>{"E;EN ATTENTE"} : std::vector<std::string>{});
  }
}

TEST_P(Exports, OfMovementsGiveTheirStockDocumentsInTheMovementsFile) {
  const int64_t a1 = Row("INSERT INTO TBLlocalisat (LOC_CODE) VALUES ('A1')", {});
  const int64_t a2 = Row("INSERT INTO TBLlocalisat (LOC_CODE) VALUES ('A2')", {});
  // A reception of Quantity for an OF of OfQuantity into the locations of
  // Stock (location, quantity); the movement's identifier.
  auto reception = [&](const std::string& Code, double OfQuantity, double Quantity,
                       const std::vector<std::pair<int64_t, double>>& Stock) {
    const int64_t of = OfLine("OF1000000" + Code, "SOF_TET", "PF", OfQuantity, 0, "20260320", 0);
    const int64_t mvt = Row("INSERT INTO TBLtetmove (MVT_CODE, MVT_SOC_ID) VALUES (%s, 1)", {Code});
    const int64_t mvl = Row(
        "INSERT INTO TBLligmove (MVL_MVT_ID, MVL_CDL_ID, MVL_ART_ID, MVL_QTCOM, MVL_QTRES, MVL_TRACAB, MVL_DATCRE, "
        "MVL_SOC_ID, MVL_SCM_ID, MVL_PRIX, MVL_PXREVUNI, MVL_TYPLIG) VALUES (%d, %d, %s, %g, %g, 1, '20260305', 1, "
        "%d, 2, 2.5, '')",
        {mvt, of, QueryValue("SELECT ART_ID FROM TBLarticle WHERE ART_CODE='PF'", {}), Quantity, Quantity,
         Scm("SOF_REC")});
    for (const auto& [loc, qty] : Stock)
      Row("INSERT INTO TBLstkmove (MVS_MVL_ID, MVS_QTCOM, MVS_LOC_ID) VALUES (%d, %g, %d)", {mvl, qty, loc});
    return mvt;
  };
  const std::string in1 = "E;STKINREEL;05/03/2026;;;;OF1000000;;;A1;S01", in2 = "E;STKINREEL;05/03/2026;;;;OF1000000;;;A2;S01";
  auto line = [](const char* Qty) { return std::string("LA;PF;") + Qty + ";;2;;;;0;;;;0.5;;;;;;"; };
  const std::vector<std::string> fab = {"E;STKOUTFAB;05/03/2026;;;;OF1000000;;QUAI;;S01", "LA;PF;10"};
  struct TMvtCase {
    const char* Name;
    std::string PerLine;
    int64_t Mvt;
    std::string File;
    std::vector<std::string> Expected;
    int Documents;
  };
  const std::vector<TMvtCase> cases = {
      {"OF_MVLMV off: one document per location", "N", reception("REC/01", 10, 10, {{a1, 5}, {a1, 1}, {a2, 4}}),
       "REC_01.txt", {fab[0], fab[1], in1, line("5"), line("1"), in2, line("4")}, 3},
      {"OF_MVLMV on: one document per stock line", "O", reception("REC02", 10, 10, {{a1, 5}, {a1, 1}, {a2, 4}}),
       "REC02.txt", {fab[0], fab[1], in1, line("5"), in1, line("1"), in2, line("4")}, 4},
      {"a negative OF: no manufacturing document", "N", reception("REC03", -10, 3, {{a1, 3}}), "REC03.txt",
       {in1, line("3")}, 1},
  };
  Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_ID, PSO_SOC_LINK, PSO_VALDEF) VALUES ('OF_MVLMV', 1, 1, 'N')");
  for (const TMvtCase& c : cases) {
    SCOPED_TRACE(c.Name);
    SetParamSoc("OF_MVLMV", c.PerLine);
    ASSERT_EQ(GetParamSoc("OF_MVLMV", "N"), c.PerLine);
    const TOutcome o = Run("", Format("Table=MVT|RES~Separat=.~MvtID=%d~ScmCod=SOF_REC~RefMvt=R~ArtCompo=C~"
                                      "SocCode=S01~QtMvt=1~DatMou=01/04/2026",
                                      {c.Mvt}),
                           c.File);
    std::vector<std::string> want = c.Expected;
    // The reservation that follows goes to the movement's file too.
    want.push_back("E;STKINRES;" + Today() + ";01/04/2026;;;R;;;QUAI;S01");
    want.push_back("LA;C;1;;;;;01/04/2026");
    EXPECT_EQ(o.Lines, want);
    EXPECT_EQ(o.Documents, c.Documents + 1);
  }
}

TEST_P(Exports, ASupplierDeliveryIsOneNoteInThePartnersUnitsOfPurchase) {
  // Units of purchase of coefficient 4 and 0, and a product whose unit the
  // partner does not have.
  Partner("INSERT INTO ARTUNITE (ARUID, ARUCOEF) VALUES (7, 4), (8, 0)");
  Partner("INSERT INTO PRODUITS (PROID, ARUIDACHAT) VALUES (70, 7), (80, 8), (90, 99)");
  const int64_t fou = ThirdParty("FOU2", {.Type = 2});
  const int64_t cdt = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_SOC_ID) VALUES ('CA7', 4, 1)", {});
  const int64_t mvt = Row("INSERT INTO TBLtetmove (MVT_CODE, MVT_TIE_IDCDE, MVT_DATCRE, MVT_SOC_ID) VALUES "
                          "('BL/7', %d, '20260306', 1)",
                          {fou});
  struct TDelivered {
    const char* Article;
    const char* Reference;
    int64_t Product;
    double Quantity;
    const char* Code;
  };
  for (const TDelivered& d : {TDelivered{"PB1", "REF-1", 70, 10, "CA7"}, TDelivered{"PB2", "REF;2", 80, 6, "CA8"},
                              TDelivered{"PB3", "REF-3", 90, 5, "CA9"}}) {
    const int64_t art = Article(d.Article);
    Row("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_REFTIE, TIA_MPROID) VALUES (%d, %d, %s, %d)",
        {fou, art, std::string(d.Reference), d.Product});
    const int64_t cdl = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_ART_ID) VALUES (%d, %s, %d)",
                            {cdt, std::string(d.Code), art});
    Row("INSERT INTO TBLligmove (MVL_MVT_ID, MVL_CDL_ID, MVL_ART_ID, MVL_TIE_IDCDE, MVL_QTCOM, MVL_SOC_ID) VALUES "
        "(%d, %d, %d, %d, %g, 1)",
        {mvt, cdl, art, fou, d.Quantity});
  }
  auto line = [](const std::string& Ref, const std::string& Qty) {
    return "LA;" + Ref + ";" + Qty + ";;" + Ref + std::string(13, ';');
  };
  const TOutcome o = Run("", Format("Table=MVT~Separat=,~MvtID=%d~ScmCod=STE_REC", {mvt}), "BL_7.txt");
  EXPECT_EQ(o.Result, "RET=OK");
  EXPECT_EQ(o.Lines, (std::vector<std::string>{"E;BONFOU;06/03/2026;FOU2;;;;CA7;;;;;;;;;;;;S01", line("REF-1", "2,5"),
                                               line("REF 2", "0"), line("REF-3", "0")}));
  EXPECT_EQ(o.Documents, 1);
  if (!GetParam()) {
    EXPECT_EQ(o.Entity, "199");
  }
  // The movement code decides: the same movement as an OF reception has no
  // traced lines and writes nothing.
  const TOutcome none = Run("", Format("Table=MVT~MvtID=%d~ScmCod=SOF_REC", {mvt}), "BL_7.txt");
  EXPECT_EQ(none.Documents, GetParam() ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(FileAndQueue, Exports, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& I) { return I.param ? "File" : "Queue"; });

}  // namespace
