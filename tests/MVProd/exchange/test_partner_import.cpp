// The import dispatcher and the imports of reference data, from a small
// partner database beside the production one on the same server.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "MVProd/exchange/MvPartnerExport.h"
#include "MVProd/exchange/MvPartnerImport.h"
#include "MVProd/exchange/MvPartnerLinks.h"
#include "MVProd/stock/UCODligmove.h"
#include "RereviruCommercial.h"
#include "RereviruCommercialEntries.h"
#include "TextShape.h"
#include "TavVcl/server/KwDbBackend.h"
#include "MVProd/shell/MvParams.h"
#include "PartnerTest.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUtypsegprx();
TKwRtEnuItem* ENUechmv();
TKwRtEnuItem* ENUmvtables();
TKwRtEnuItem* ENUpmvactions();
TKwRtEnuItem* ENUtypchp();

namespace {

class PartnerImports : public mvtest::PartnerTest {
 protected:
  void SetUp() override {
    PartnerTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    for (const char* table : {"ARTFAMILLES", "ARTFAMILLES_SOUSFAMILLE", "DEPOTS", "TIERS", "ADRESSES",
                              "TIERS_LIVRAISON", "ENUMTYPE", "ENUMERES", "REGLEMENTMODE", "REGLEMENTECHEANCE",
                              "EXPEDITION", "AFFAIRES", "V_LST_ETABLISSEMENTS", "ARTLOT", "ARTSERIE", "OPERATIONSTOCK",
                              "ARTDEPOT", "PIECEACHATS", "PIECEACHATLIGNES", "PROTARIF", "DEVISES", "FRAIS",
                              "ARTICLES_P", "NUMAUTO", "PIECEVENTES", "PIECEVENTELIGNES",
                              "PIECEDIVERSLIGNES"})
      Partner(std::string("DELETE FROM ") + table);
  }
  std::string Import(const std::string& Params) {
    std::string result;
    MvImport(Params, result);
    return result;
  }
  // The rows of Sql through the session, as texts.
  static tavtest::Rows Rows(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args = {}) {
    return Sel(SqlFormat(Fmt, Args, deMySql).Str());
  }
};

TEST_F(PartnerImports, CodesRunInTheOrderWrittenWithoutCaseAndEachMerges) {
  Partner("INSERT INTO ARTUNITE (ARUID, ARUCODE, ARUINTITULE, ARUCOEF, AUTCODE) VALUES (1, 'KG', 'Kilo', NULL, 'K'), "
          "(2, 'BT', NULL, 6, NULL)");
  Partner("INSERT INTO ARTFAMILLES (AFMID, AFMCODE, AFMINTITULE) VALUES (10, 'VIS', 'Visserie'), (11, 'TOL', NULL)");
  Partner("INSERT INTO ARTFAMILLES_SOUSFAMILLE (ASFID, AFMID, ASFTYPE, ASFLIBELLE) VALUES (1, 10, 'S', 'M6'), "
          "(2, 10, 'X', 'AUTRE'), (3, 11, 'S', 'INOX')");
  // A failing code stops the call after what came first: a sales import
  // without series is refused.
  EXPECT_THROW(Import("Table=uni|Vte|FIC~LstSouch="), EConvertError);
  EXPECT_EQ(Rows("SELECT UNI_MARUID, UNI_CODE, UNI_DESI, UNI_MACHVTE, UNI_COEFMV FROM TBLunite ORDER BY UNI_MARUID"),
            (tavtest::Rows{{"1", "KG", "Kilo", "K", "1"}, {"2", "BT", "", "", "6"}}));
  EXPECT_TRUE(Rows("SELECT FIC_ID FROM TBLfamcompta").empty());

  EXPECT_EQ(Import("Table= uni | fic |XYZ"), "RET=OK");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLunite"), (tavtest::Rows{{"2"}}));
  EXPECT_EQ(Rows("SELECT FIC_MAFMID, FIC_CODE, FIC_DESI FROM TBLfamcompta ORDER BY FIC_MAFMID"),
            (tavtest::Rows{{"10", "VIS", "Visserie"}, {"11", "TOL", ""}}));
  EXPECT_EQ(Rows("SELECT FIC_CODE, SFM_CODE FROM TBLsousfam JOIN TBLfamcompta ON FIC_ID=SFM_FIC_ID ORDER BY SFM_CODE"),
            (tavtest::Rows{{"TOL", "INOX"}, {"VIS", "M6"}}));

  // The partner renames, drops a family and a sub-family: merged, not purged.
  Partner("UPDATE ARTFAMILLES SET AFMINTITULE='Vis et boulons' WHERE AFMID=10");
  Partner("DELETE FROM ARTFAMILLES WHERE AFMID=11");
  Partner("UPDATE ARTFAMILLES_SOUSFAMILLE SET ASFLIBELLE='M8' WHERE ASFID=1");
  const std::string kept = Rows("SELECT FIC_ID FROM TBLfamcompta WHERE FIC_MAFMID=10")[0][0];
  EXPECT_EQ(Import("Table=FIC~Purge=p"), "RET=OK");
  EXPECT_EQ(Rows("SELECT FIC_ID, FIC_DESI FROM TBLfamcompta"), (tavtest::Rows{{kept, "Vis et boulons"}}));
  EXPECT_EQ(Rows("SELECT SFM_CODE FROM TBLsousfam JOIN TBLfamcompta ON FIC_ID=SFM_FIC_ID"), (tavtest::Rows{{"M8"}}));
  // "P" empties the table first: the family comes back under a new key.
  EXPECT_EQ(Import("Table=FIC~Purge=P"), "RET=OK");
  EXPECT_NE(Rows("SELECT FIC_ID FROM TBLfamcompta")[0][0], kept);
}

TEST_F(PartnerImports, DepotsGiveTheirLocationsAndEachMainOneItsLocIdDef) {
  const int64_t tie = ThirdParty("T500");
  Sql("UPDATE TBLtiers SET TIE_MTIRID=500 WHERE TIE_ID=%d", {tie});
  PAR_I.PutItem("GP_MASKMS", 6);
  Partner("INSERT INTO DEPOTS (DEPID, DEPCODE, DEPINTITULE, DEPISPRINCIPAL, TIRID, DEPISACTIF) VALUES "
          "(7, 'DEP7', 'Quai d''O''Neil', 'N', 500, 'O'), (8, 'DEP8', 'Annexe', 'N', NULL, 'N')");
  EXPECT_EQ(Import("Table=DEP"), "RET=OK");
  EXPECT_EQ(Rows("SELECT LOC_MID, LOC_CODE, LOC_DESI, LOC_MTIRID, LOC_TIE_ID, LOC_ACTIF FROM TBLlocalisat "
                 "WHERE LOC_MID>0 ORDER BY LOC_MID"),
            (tavtest::Rows{{"7", "DEP7", "Quai d'O'Neil", "500", std::to_string(tie), "O"},
                           {"8", "DEP8", "Annexe", "0", "0", "N"}}));
  EXPECT_EQ(PAR_I["GP_MASKMS"], 6);

  Partner("UPDATE DEPOTS SET DEPISPRINCIPAL='O'");
  const std::string result = Import("Table=DEP");
  const std::string loc7 = Rows("SELECT LOC_ID FROM TBLlocalisat WHERE LOC_MID=7")[0][0];
  const std::string loc8 = Rows("SELECT LOC_ID FROM TBLlocalisat WHERE LOC_MID=8")[0][0];
  EXPECT_EQ(result, "RET=OK|LocIdDef=" + loc7 + "|LocIdDef=" + loc8);
  EXPECT_EQ(ReturnItems(result).Value("LocIdDef"), loc7);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLlocalisat WHERE LOC_MID>0"), (tavtest::Rows{{"2"}}));
}

TEST_F(PartnerImports, PaymentModesGetOneMemoLinePerInstalment) {
  Partner("INSERT INTO REGLEMENTMODE (RGMID, RGMCODE, RGMINTITULE) VALUES (1, 'CPT', 'Comptant'), "
          "(2, 'DIV', 'En deux fois')");
  Partner("INSERT INTO REGLEMENTECHEANCE (ECHID, PERECLASSE, PEREID, ECHNUMERO, ECHLIBELLE, ECHTAUX) VALUES "
          "(1, 'RGM', 2, 2, '60 jours', 0.7), (2, 'RGM', 2, 1, '30 jours', 0.3), (3, 'XXX', 1, 1, 'autre', 1)");
  for (int run = 0; run < 2; ++run) {
    EXPECT_EQ(Import("Table=CRG"), "RET=OK");
    auto codes = Table("SELECT * FROM TBLcoderegle ORDER BY CRG_IDMV", {});
    ASSERT_EQ(codes->GetReccount(), 2) << "run " << run;
    std::vector<std::vector<std::string>> seen;
    for (int row = 1; row <= codes->GetReccount(); ++row) {
      codes->Go(row);
      seen.push_back({codes->Field("CRG_CODE")->GetAsString(), codes->Field("CRG_DESI")->GetAsString(),
                      codes->Field("CRG_MEMO")->GetAsString()});
    }
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{
                        {"CPT", "Comptant", "0% par "}, {"DIV", "En deux fois", "30% par 30 jours\r\n70% par 60 jours"}}));
  }
}

TEST_F(PartnerImports, EnumeratedValuesAreOnlyInserted) {
  Partner("INSERT INTO ENUMTYPE (ENUTYPE, ENUCLASS, ENUNOM) VALUES (3, 'A', 'Couleurs')");
  Partner("INSERT INTO ENUMERES (ENUID, ENUTYPE, ENULIBELLE) VALUES (1, 3, 'Rouge'), (2, 3, 'Vert')");
  EXPECT_EQ(Import("Table=ENU"), "RET=OK");
  Partner("UPDATE ENUMERES SET ENULIBELLE='Vert clair' WHERE ENUID=2");
  Partner("UPDATE ENUMTYPE SET ENUNOM='Teintes'");
  EXPECT_EQ(Import("Table=ENU"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ENT_IDMV, ENT_DESI1, ENT_CLASSE FROM TBLenumtype"), (tavtest::Rows{{"3", "Teintes", "A"}}));
  EXPECT_EQ(Rows("SELECT ENU_DESI1 FROM TBLenumeres JOIN TBLenumtype ON ENT_ID=ENU_ENT_ID ORDER BY ENU_ID"),
            (tavtest::Rows{{"Rouge"}, {"Vert"}, {"Vert clair"}}));
}

TEST_F(PartnerImports, ThirdPartiesTakeTheirTypeAddressPaymentAndMappedCompany) {
  const int64_t company = Row("INSERT INTO TBLsociete (SOC_CODE, SOC_MSOCID) VALUES ('S77', 77)", {});
  Partner("INSERT INTO REGLEMENTMODE (RGMID, RGMCODE, RGMINTITULE) VALUES (4, 'CPT', 'Comptant')");
  Partner("INSERT INTO ADRESSES (ADRID, ADRL1, ADRCODEPOSTAL, ADRVILLE) VALUES (40, '1 rue Basse', '69002', 'LYON')");
  Partner("INSERT INTO TIERS (TIRID, TIRCODE, TIRSOCIETE, TIRTYPE, ADRID, RGMID, SOCID, TIRISACTIF) VALUES "
          "(1, 'FOU', 'Fournil', 'F', 40, 4, 77, 'O'), (2, 'PRO', NULL, 'P', NULL, NULL, 99, NULL), "
          "(3, 'CLI', 'Client', NULL, NULL, NULL, NULL, 'O')");
  EXPECT_EQ(Import("Table=CRG|TIE"), "RET=OK");
  const std::string crg = Rows("SELECT CRG_ID FROM TBLcoderegle")[0][0];
  const std::string adr = Rows("SELECT ADR_ID FROM TBLadresse WHERE ADR_MID=40")[0][0];
  EXPECT_EQ(Rows("SELECT TIE_MTIRID, TIE_CODE, TIE_DESI, TIE_TYPE, TIE_ADR_ID, TIE_CRG_ID, TIE_SOC_ID, TIE_ACTIF "
                 "FROM TBLtiers ORDER BY TIE_MTIRID"),
            (tavtest::Rows{{"1", "FOU", "Fournil", "2", adr, crg, std::to_string(company), "O"},
                           {"2", "PRO", "", "4", "0", "0", "1", "S"},
                           {"3", "CLI", "Client", "1", "0", "0", "1", "O"}}));
  EXPECT_EQ(Rows("SELECT ADR_NOM, ADR_ADR1, ADR_CP, ADR_VILLE FROM TBLadresse WHERE ADR_MID=40"),
            (tavtest::Rows{{"Fournil", "1 rue Basse", "69002", "LYON"}}));

  // The main delivery address of the supplier into one address row.
  Sql("INSERT INTO TBLpays (PAY_CODE, PAY_DESI) VALUES ('FR', 'FRANCE')", {});
  const std::string country = Rows("SELECT PAY_ID FROM TBLpays WHERE PAY_CODE='FR'")[0][0];
  Partner("INSERT INTO ADRESSES (ADRID, ADRSOCIETE, ADRL1, ADRVILLE, ADRPAYS) VALUES (41, 'Depot', 'ZI Nord', "
          "'VIENNE', 'FRANCE'), (42, 'Autre', 'ZI Sud', 'GIVORS', NULL)");
  Partner("INSERT INTO TIERS_LIVRAISON (TLVID, TIRID, ADRID, TLVPRINCIPALE) VALUES (1, 1, 42, 'N'), (2, 1, 41, 'O')");
  const std::string tie = Rows("SELECT TIE_ID FROM TBLtiers WHERE TIE_MTIRID=1")[0][0];
  const int64_t target = Row("INSERT INTO TBLadresse (ADR_NOM) VALUES ('vide')", {});
  EXPECT_EQ(Import("Table=ADL~TieID=" + tie + "~AdrID=" + std::to_string(target)), "RET=OK");
  EXPECT_EQ(Rows("SELECT ADR_NOM, ADR_ADR1, ADR_VILLE, ADR_PAY_ID FROM TBLadresse WHERE ADR_ID=%d", {target}),
            (tavtest::Rows{{"Depot", "ZI Nord", "VIENNE", country}}));
  EXPECT_THROW(Import("Table=ADL~TieID=1 OR 1=1~AdrID=1"), EConvertError);
}

TEST_F(PartnerImports, AffairsCompaniesTransportModesAndTheUsersSubFamilies) {
  PAR_I.PutItem("SITALL", 3);
  Partner("INSERT INTO AFFAIRES (AFFID, AFFCODE, AFFINTITULE, AFFCRITREGROUPE, AFFISACTIF) VALUES "
          "(5, 'AF5', 'Chantier', 'NORD', 'O')");
  Partner("INSERT INTO EXPEDITION (EXPID, EXPCODE, EXPINTITULE) VALUES (9, 'TRN', 'Transporteur')");
  Partner("INSERT INTO V_LST_ETABLISSEMENTS (SOCID, SOCCODE, SOCSOCIETE) VALUES (21, 'LYO', 'Lyon'), (0, 'ZER', 'Zero')");
  Partner("INSERT INTO ARTFAMILLES_SOUSFAMILLE (ASFID, AFMID, ASFTYPE, ASFLIBELLE) VALUES (1, 10, 'S', 'M6'), "
          "(2, 10, 'X', 'AUTRE'), (3, 11, 'S', 'INOX')");
  const int64_t affair = ENUtyparticle()->GetIntVal("AFF");
  // An article of the affair's identifier that is no affair stays itself.
  const int64_t plain = Article("PLAIN");
  Sql("UPDATE TBLarticle SET ART_MARTID=5 WHERE ART_ID=%d", {plain});
  PAR_I.PutItem("USER_COLID", 42);
  Sql("INSERT INTO TBLtmptab (TTT_CODE, TTT_USERMANU) VALUES ('ANCIEN', '42'), ('AUTRUI', '43')", {});
  EXPECT_EQ(Import("Table=AFF|MTR|SOC|ASF~AFMid=10"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, ART_DESI1, ART_BUDGET, ART_ACTIF, ART_SITMS FROM TBLarticle WHERE ART_TYPE=%d",
                 {affair}),
            (tavtest::Rows{{"AF5", "Chantier", "NORD", "O", "3"}}));
  EXPECT_EQ(Rows("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {plain}), (tavtest::Rows{{"PLAIN"}}));
  EXPECT_EQ(Rows("SELECT MTR_IDMV, MTR_CODE, MTR_DESI FROM TBLmodetrans"), (tavtest::Rows{{"9", "TRN", "Transporteur"}}));
  EXPECT_EQ(Rows("SELECT SOC_CODE, SOC_DESI, SOC_LINK=SOC_ID, SIT_CODE, SIT_DESI, SIT_ACTIF, SIT_MS FROM TBLsociete "
                 "JOIN TBLsite ON SIT_SOC_ID=SOC_ID WHERE SOC_MSOCID=21"),
            (tavtest::Rows{{"LYO", "Lyon", "1", "LYO", "Lyon", "O", "3"}}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLsociete WHERE SOC_MSOCID=0 AND SOC_CODE='ZER'"), (tavtest::Rows{{"0"}}));
  EXPECT_EQ(Rows("SELECT TTT_CODE, TTT_DESI1, TTT_USERMANU FROM TBLtmptab ORDER BY TTT_CODE"),
            (tavtest::Rows{{"AUTRUI", "", "43"}, {"M6", "M6", "42"}}));

  // The affair leaves the partner: kept, but inactive.
  Partner("DELETE FROM AFFAIRES");
  EXPECT_EQ(Import("Table=AFF"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, ART_ACTIF FROM TBLarticle WHERE ART_TYPE=%d", {affair}),
            (tavtest::Rows{{"AF5", "S"}}));
}

TEST_F(PartnerImports, AFailingImportIsUndoneAndTheEarlierCodesStay) {
  Partner("INSERT INTO ARTUNITE (ARUID, ARUCODE) VALUES (1, 'KG')");
  // Two affairs of one code: the article code is unique.
  Partner("INSERT INTO AFFAIRES (AFFID, AFFCODE, AFFISACTIF) VALUES (5, 'AF', 'O'), (6, 'AF', 'O')");
  EXPECT_ANY_THROW(Import("Table=UNI|AFF"));
  EXPECT_EQ(Rows("SELECT UNI_CODE FROM TBLunite"), (tavtest::Rows{{"KG"}}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLarticle WHERE ART_MARTID IN (5, 6)"), (tavtest::Rows{{"0"}}));
}

// Stock: the partner's articles 501 to 503 mapped to production articles,
// depots 1 (location QUAI, main), 2 (location BLOC) and 3 (no location).
class PartnerStockImport : public PartnerImports {
 protected:
  void SetUp() override {
    PartnerImports::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    PAR_I.PutItem("GP_MASKMS", 1);
    for (const char* code : {"VIS", "ECROU", "RONDELLE"}) Art[code] = Article(code);
    int64_t partnerId = 501;
    for (const char* code : {"VIS", "ECROU", "RONDELLE"}) {
      Sql("UPDATE TBLarticle SET ART_MARTID=%d, ART_SITMS=1 WHERE ART_ID=%d", {partnerId, Art[code]});
      Partner("INSERT INTO ARTICLES (ARTID, ARTCODE) VALUES (" + std::to_string(partnerId++) + ", '" + code + "')");
    }
    Quai = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_MID, LOC_SITMS) VALUES ('QUAI', 1, 1)", {});
    Bloc = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_MID, LOC_SITMS) VALUES ('BLOC', 2, 1)", {});
    Partner("INSERT INTO DEPOTS (DEPID, DEPCODE, DEPISPRINCIPAL) VALUES (1, 'QUAI', 'O'), (2, 'BLOC', 'N'), "
            "(3, 'HORS', 'N')");
    Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_ID, PSO_SOC_LINK, PSO_VALDEF) VALUES ('STK_DEPBLQ', 1, 1, '')");
  }
  void TearDown() override {
    PAR_B.PutItem("NOGERE_SITMS", false);
    PartnerImports::TearDown();
  }
  // The stock rows: article code, location, lot, serial, state, quantity,
  // price, arrival date, site mask.
  tavtest::Rows Stock() {
    return Rows("SELECT ART_CODE, STK_LOC_ID, IFNULL(L.LOT_NUM,''), IFNULL(S.LOT_NUM,''), STK_ETAT, STK_QTCOM, "
                "STK_PRIX, STK_DATARR, STK_SITMS FROM TBLstock JOIN TBLarticle ON ART_ID=STK_ART_ID LEFT JOIN TBLlot L "
                "ON L.LOT_ID=STK_LOT_ID LEFT JOIN TBLlot S ON S.LOT_ID=STK_LOT_IDSER ORDER BY ART_CODE, STK_LOC_ID, 3, 4");
  }
  std::map<std::string, int64_t> Art;
  int64_t Quai = 0, Bloc = 0;
};

TEST_F(PartnerStockImport, StatesComeFromTheDepotThenTheSerialThenTheLot) {
  Partner("INSERT INTO ARTLOT (ATLID, ARTID, ATLNUMLOT, ATLSTATUT, ATLDLC, ATLDIVERS0) VALUES "
          "(1, 501, 'L1', 'Q', '2027-01-31', 'coulee 7'), (2, 502, 'L2', 'Q', NULL, NULL)");
  Partner("INSERT INTO ARTSERIE (ATSID, ARTID, ATSNUMSERIE, ATSSTATUT) VALUES (1, 502, 'S1', 'T'), (2, 502, 'S2', NULL)");
  Partner("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, OPENUMSERIE, QUANTITE, OPEPUNET, OPEDATE) VALUES "
          "(1, 501, 1, 'L1', NULL, 4, 2, '2026-03-01'), (2, 501, 1, 'L1', NULL, 6, 3, '2026-03-09'), "  // one row
          "(3, 501, 2, 'L1', NULL, 1, 5, NULL), "   // a blocked depot over a CTR lot
          "(4, 502, 1, 'L2', 'S1', 1, 0, NULL), "   // the serial's DEL before the lot's CTR
          "(5, 502, 1, 'L2', 'S2', 1, 0, NULL), "   // a serial available: the lot's state
          "(6, 503, 3, NULL, NULL, 2, 1, NULL)");   // no location: 0, blocked under an empty list
  SetParamSoc("STK_DEPBLQ", "'BLOC'");
  EXPECT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Stock(), (tavtest::Rows{{"ECROU", std::to_string(Quai), "L2", "S1", "512", "1", "0", "", "1"},
                                    {"ECROU", std::to_string(Quai), "L2", "S2", "8", "1", "0", "", "1"},
                                    {"RONDELLE", "0", "", "", "1", "2", "1", "", "0"},
                                    {"VIS", std::to_string(Quai), "L1", "", "8", "10", "2.6", "20260309", "1"},
                                    {"VIS", std::to_string(Bloc), "L1", "", "16", "1", "5", "", "1"}}));
  EXPECT_EQ(Rows("SELECT LOT_ETAT, LOT_DATPER, LOT_DIVFEF0 FROM TBLlot WHERE LOT_NUM='L1'"),
            (tavtest::Rows{{"8", "20270131", "coulee 7"}}));
  // An empty list of blocked depots holds the empty code: the depot
  // without location blocks its rows.
  SetParamSoc("STK_DEPBLQ", "");
  EXPECT_EQ(Import("Table=STK~ArtIDs=" + std::to_string(Art["RONDELLE"])), "RET=OK");
  EXPECT_EQ(Rows("SELECT STK_LOC_ID, STK_ETAT FROM TBLstock WHERE STK_ART_ID=%d", {Art["RONDELLE"]}),
            (tavtest::Rows{{"0", "16"}}));
  // A list holding a quote is only codes: no other depot is blocked.
  SetParamSoc("STK_DEPBLQ", "'X'' OR ''1''=''1', 'HORS'");
  EXPECT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLstock WHERE STK_ETAT=16"), (tavtest::Rows{{"0"}}));
}

// With the link on the partner keeps the stock: manual movements posted
// here go to its queue, the demo's stand-in applies them, and the stock
// read back from it keeps them. A document it cannot read moves nothing
// and stays in the queue with its reason.
TEST_F(PartnerStockImport, ManualMovementsReachTheStandInAndStayInTheStockReadBack) {
  SetPartnerFunction("MV_Export", MvExport);
  Partner("INSERT INTO ARTLOT (ATLID, ARTID, ATLNUMLOT) VALUES (1, 501, 'L1')");
  Partner("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, QUANTITE, OPEPUNET) VALUES "
          "(1, 501, 1, 'L1', 25, 14.8)");
  ASSERT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  Sql("UPDATE TBLarticle SET ART_STOCK='X', ART_TRACAB=4 WHERE ART_ID=%d", {Art["VIS"]});
  const int64_t l1 = std::stoll(Rows("SELECT LOT_ID FROM TBLlot WHERE LOT_NUM='L1'")[0][0]);
  const int64_t l2 = Row("INSERT INTO TBLlot (LOT_NUM, LOT_ART_ID, LOT_TYPE) VALUES ('L2', %d, 1)", {Art["VIS"]});
  const int64_t in = std::stoll(Rows("SELECT SCM_ID FROM TBLsyscodmov WHERE SCM_CODE='MVT_REC'")[0][0]);
  const int64_t out = std::stoll(Rows("SELECT SCM_ID FROM TBLsyscodmov WHERE SCM_CODE='MVT_SOR'")[0][0]);
  auto post = [&](int64_t Scm, double Qty, int64_t Loc, int64_t Lot, int64_t Chosen, const char* Code = "VIS") {
    const int64_t mvl = Row("INSERT INTO TBLligmove (MVL_SCM_ID, MVL_ART_ID, MVL_QTCOM, MVL_LOC_ID, MVL_LOT_ID, "
                            "MVL_PXNET, MVL_CODE, MVL_DATCRE, MVL_SOC_ID, MVL_SIT_ID) VALUES (%d, %d, %g, %d, %d, 7.8, "
                            "%s, '20261228', 1, 1)",
                            {Scm, Art[Code], Qty, Loc, Lot, "MVT" + std::to_string(static_cast<int>(Qty))});
    PostManualMovement(mvl, Chosen);
  };
  MvLinkActive = true;
  post(in, 40, Quai, l1, 0);
  post(in, 5, Bloc, l2, 0);
  post(out, 3, Quai, l1, std::stoll(Rows("SELECT STK_ID FROM TBLstock WHERE STK_LOT_ID=%d", {l1})[0][0]));
  // A bulk article names no depot: the partner's main one takes it.
  Sql("UPDATE TBLarticle SET ART_STOCK='X', ART_TRACAB=1 WHERE ART_ID=%d", {Art["RONDELLE"]});
  post(in, 7, 0, 0, 0, "RONDELLE");
  EXPECT_EQ(PartnerRows("SELECT TRSENTITE, TRSETAT, TRSFILE FROM MVAUTOMATE ORDER BY TRSID"),
            (tavtest::Rows{{"299", "I", "E;STKINREEL;28/12/2026;;;;MVT40;;;QUAI;\r\nLA;VIS;40;;7.8;;;;0;L1;;;0;;;;;;"},
                           {"299", "I", "E;STKINREEL;28/12/2026;;;;MVT5;;;BLOC;\r\nLA;VIS;5;;7.8;;;;0;L2;;;0;;;;;;"},
                           {"299", "I", "E;STKOUTREEL;28/12/2026;;;;MVT3;;QUAI;;\r\nLA;VIS;3;;7.8;;;;0;L1;;;0;;;;;;"},
                           {"299", "I", "E;STKINREEL;28/12/2026;;;;MVT7;;;;\r\nLA;RONDELLE;7;;7.8;;;;0;;;;0;;;;;;"}}));
  // Documents it cannot read: a quantity that is not one after a good
  // line, an unknown depot, an unknown article.
  for (const char* text : {"E;STKINREEL;28/12/2026;;;;X1;;;QUAI;\r\nLA;VIS;4\r\nLA;VIS;dix",
                           "E;STKINREEL;28/12/2026;;;;X2;;;NULLEPART;\r\nLA;VIS;4",
                           "E;STKOUTREEL;28/12/2026;;;;X3;;QUAI;;\r\nLA;INCONNU;4"})
    Partner(std::string("INSERT INTO MVAUTOMATE (TRSENTITE, TRSSEPARATEUR, TRSETAT, TRSDELETE, TRSFILE) VALUES "
                        "(299, 'V', 'I', 'N', '") + text + "')");

  auto standIn = CreateDbBackend(deMySql);
  TKwDbSettings settings;
  settings.Database = PartnerDb();
  standIn->Connect(settings);
  const TCommercialQueueRun run = ApplyCommercialQueue(*standIn);
  EXPECT_EQ(run.Applied, 4);
  EXPECT_EQ(run.Refused, 3);
  EXPECT_EQ(PartnerRows("SELECT TRSETAT, IFNULL(TRSMESSAGE, '') FROM MVAUTOMATE ORDER BY TRSID"),
            (tavtest::Rows{{"T", ""}, {"T", ""}, {"T", ""}, {"T", ""}, {"E", "Quantité incorrecte : 'dix' (ligne 3)"},
                           {"E", "Dépôt inconnu : NULLEPART"}, {"E", "Article inconnu : INCONNU"}}));
  // The next run leaves them.
  EXPECT_EQ(ApplyCommercialQueue(*standIn).Applied, 0);

  // The plant's stock as it reads it back: the partner's 25 and the 40 in
  // on L1 less the 3 out, the 5 on the new lot (now the partner's too).
  EXPECT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT STK_LOC_ID, IFNULL(LOT_NUM, ''), STK_QTCOM FROM TBLstock LEFT JOIN TBLlot ON LOT_ID=STK_LOT_ID "
                 "WHERE STK_ART_ID=%d ORDER BY STK_LOC_ID",
                 {Art["VIS"]}),
            (tavtest::Rows{{std::to_string(Quai), "L1", "62"}, {std::to_string(Bloc), "L2", "5"}}));
  EXPECT_EQ(PartnerRows("SELECT ATLNUMLOT FROM ARTLOT ORDER BY ATLID"), (tavtest::Rows{{"L1"}, {"L2"}}));
  EXPECT_EQ(Rows("SELECT STK_LOC_ID, STK_QTCOM FROM TBLstock WHERE STK_ART_ID=%d", {Art["RONDELLE"]}),
            (tavtest::Rows{{std::to_string(Quai), "7"}}));

  // A movement the queue does not take is refused, its stock unmoved.
  SetPartnerFunction("MV_Export", [](const std::string&, std::string& Result) { Result = "RET=NO"; });
  const tavtest::Rows before = Rows("SELECT STK_ID, STK_QTCOM FROM TBLstock ORDER BY STK_ID");
  EXPECT_THROW(post(in, 9, Quai, l1, 0), EAbort);
  EXPECT_EQ(Boxes.back(), "Mouvement non transmis à la gestion commerciale (RET=NO) : il n'est pas enregistré");
  EXPECT_EQ(Rows("SELECT STK_ID, STK_QTCOM FROM TBLstock ORDER BY STK_ID"), before);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLstkmove JOIN TBLligmove ON MVL_ID=MVS_MVL_ID WHERE MVL_QTCOM=9"),
            (tavtest::Rows{{"0"}}));
  SetPartnerFunction("MV_Export", MvExport);

  // With the link off nothing goes to the queue.
  MvLinkActive = false;
  post(in, 2, Quai, l1, 0);
  EXPECT_EQ(PartnerRows("SELECT COUNT(*) FROM MVAUTOMATE"), (tavtest::Rows{{"7"}}));
}

// A purchase order the plant sends becomes the stand-in's open order, so
// that the purchase orders read back from it keep it (under the number it
// gives).
// The partner knows nothing of the states production gives its stock (a
// control, a block, a release): read back, its quantities take them again,
// as far as they go. The states the import's own rules gave (a lot's, the
// blocked depots') follow the partner and the depot list. An article of a
// document still in the partner's queue keeps production's stock.
TEST_F(PartnerStockImport, TheStatesProductionGaveAreKeptThoseTheImportGaveFollowThePartner) {
  Partner("INSERT INTO ARTLOT (ATLID, ARTID, ATLNUMLOT, ATLSTATUT) VALUES (1, 501, 'L1', NULL), (2, 502, 'L2', 'Q')");
  Partner("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, QUANTITE, OPEPUNET) VALUES "
          "(1, 501, 1, 'L1', 10, 2), (2, 502, 1, 'L2', 5, 1), (3, 503, 2, NULL, 2, 1)");
  SetParamSoc("STK_DEPBLQ", "'BLOC'");
  ASSERT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  auto states = [&] {
    return Rows("SELECT ART_CODE, STK_ETAT, STK_QTCOM, STK_JETON FROM TBLstock JOIN TBLarticle ON ART_ID=STK_ART_ID "
                "ORDER BY ART_CODE, STK_ETAT");
  };
  ASSERT_EQ(states(), (tavtest::Rows{{"ECROU", "8", "5", "0"}, {"RONDELLE", "16", "2", "0"}, {"VIS", "1", "10", "0"}}));
  // Production: 4 of the bolts' lot put under control, the rest kept with
  // its token.
  Sql("UPDATE TBLstock SET STK_QTCOM=6, STK_JETON=71 WHERE STK_ART_ID=%d", {Art["VIS"]});
  Exec("INSERT INTO TBLstock (STK_ART_ID, STK_LOC_ID, STK_LOT_ID, STK_LOT_IDSER, STK_ETAT, STK_QTCOM, STK_JETON, "
       "STK_SITMS) SELECT STK_ART_ID, STK_LOC_ID, STK_LOT_ID, STK_LOT_IDSER, 8, 4, 72, STK_SITMS FROM TBLstock WHERE "
       "STK_ART_ID=" + std::to_string(Art["VIS"]));
  // The partner's quantities change, it releases the nuts' lot, and the
  // depot is no longer blocked.
  Partner("UPDATE OPERATIONSTOCK SET QUANTITE=12 WHERE OPEID=1");
  Partner("UPDATE ARTLOT SET ATLSTATUT=NULL WHERE ATLID=2");
  SetParamSoc("STK_DEPBLQ", "'HORS'");
  ASSERT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(states(), (tavtest::Rows{{"ECROU", "1", "5", "0"},
                                     {"RONDELLE", "1", "2", "0"},
                                     {"VIS", "1", "8", "71"},
                                     {"VIS", "8", "4", "72"}}));
  // Fewer than production held under control: all of it stays there.
  Partner("UPDATE OPERATIONSTOCK SET QUANTITE=3 WHERE OPEID=1");
  ASSERT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(states(), (tavtest::Rows{{"ECROU", "1", "5", "0"}, {"RONDELLE", "1", "2", "0"}, {"VIS", "8", "3", "72"}}));
  // A document for the bolts waits in the queue: their stock stays.
  Partner("UPDATE OPERATIONSTOCK SET QUANTITE=30 WHERE OPEID=1");
  Partner("INSERT INTO MVAUTOMATE (TRSENTITE, TRSSEPARATEUR, TRSETAT, TRSDELETE, TRSFILE) VALUES (299, 'V', 'I', 'N', "
          "'E;STKINREEL;28/12/2026;;;;MVT27;;;QUAI;\r\nLA;VIS;27;;2;;;;0;L1;;;0;;;;;;')");
  ASSERT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(states(), (tavtest::Rows{{"ECROU", "1", "5", "0"}, {"RONDELLE", "1", "2", "0"}, {"VIS", "8", "3", "72"}}));
  // Applied, it is read back.
  Partner("UPDATE MVAUTOMATE SET TRSETAT='T'");
  ASSERT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(states(), (tavtest::Rows{{"ECROU", "1", "5", "0"},
                                     {"RONDELLE", "1", "2", "0"},
                                     {"VIS", "1", "27", "0"},
                                     {"VIS", "8", "3", "72"}}));
}

TEST_F(PartnerStockImport, APurchaseOrderSentToTheStandInComesBackWithItsPurchaseOrders) {
  SetPartnerFunction("MV_Export", MvExport);
  PAR_I.PutItem("GP_SITMS", 1);
  const int64_t fou = ThirdParty("FOU9", {.Type = 2});
  Sql("UPDATE TBLtiers SET TIE_MTIRID=900 WHERE TIE_ID=%d", {fou});
  Partner("INSERT INTO TIERS (TIRID, TIRCODE) VALUES (900, 'FOU9')");
  const int64_t unit = Row("INSERT INTO TBLunite (UNI_CODE, UNI_COEFMV) VALUES ('PCE', 1)", {});
  const int64_t ref = Row("INSERT INTO TBLtiersart (TIA_TIE_ID, TIA_ART_ID, TIA_REFTIE) VALUES (%d, %d, 'VIS')",
                          {fou, Art["VIS"]});
  const int64_t cdt = Order({.Code = "ACH0000001", .Kind = 4, .Customer = fou});
  const int64_t line = OrderLine(cdt, {.Article = Art["VIS"], .Movement = "ACH_CDE", .Ordered = 30, .ThirdParty = fou});
  Sql("UPDATE TBLligcomde SET CDL_TIA_ID=%d, CDL_UNI_IDCO=%d, CDL_DATNEG='20270102', CDL_SITMS=1 WHERE CDL_ID=%d",
      {ref, unit, line});
  Sql("UPDATE TBLtetcomde SET CDT_DATCRE='20261228', CDT_SITMS=1 WHERE CDT_ID=%d", {cdt});
  MvExportPurchaseOrder(cdt);
  EXPECT_EQ(PartnerRows("SELECT TRSENTITE, TRSFILE FROM MVAUTOMATE"),
            (tavtest::Rows{{"199", "E;CDEFOU;28/12/2026;FOU9;;;;;;;;;;;;;;;;\r\nLA;VIS;30;;;;;;02/01/2027"}}));

  auto standIn = CreateDbBackend(deMySql);
  TKwDbSettings settings;
  settings.Database = PartnerDb();
  standIn->Connect(settings);
  EXPECT_EQ(ApplyCommercialQueue(*standIn).Applied, 1);
  EXPECT_EQ(PartnerRows("SELECT PCANUM, TIRID, PITCODE, PCAISSOLDE, ARTID, PLAQTEUS, PLAQTETRANSFO, PLADATE FROM "
                        "PIECEACHATS JOIN PIECEACHATLIGNES ON PIECEACHATLIGNES.PCAID = PIECEACHATS.PCAID"),
            (tavtest::Rows{{"CF0000001", "900", "C", "N", "501", "30", "0", "2027-01-02 00:00:00"}}));
  EXPECT_EQ(Import("Table=ACH~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Sel("SELECT CDT_CODE, ART_CODE, CDL_QTCOM, CDL_DATNEG, CDL_TIE_ID FROM TBLligcomde JOIN TBLtetcomde ON "
                "CDT_ID=CDL_CDT_ID JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE CDT_TYPCDE=4"),
            (tavtest::Rows{{"CF0000001", "VIS", "30", "20270102", std::to_string(fou)}}));
}

TEST_F(PartnerStockImport, ListedArticlesAloneAreReplacedAndUnmappedOnesKeepTheirStock) {
  const int64_t own = Article("LOCAL");  // no partner identifier
  StockLine(own, 3, 1, Quai);
  StockLine(Art["VIS"], 99, 1, Quai);
  StockLine(Art["ECROU"], 77, 1, Quai);
  Partner("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, QUANTITE, OPEPUNET) VALUES (1, 501, 1, 5, 1), "
          "(2, 502, 1, 8, 1)");
  Partner("INSERT INTO ARTDEPOT (ARTID, DEPID, ARDSEUILMIN) VALUES (501, 1, 12), (501, 2, 40), (502, 2, 9)");
  EXPECT_EQ(Import("Table=STK~ArtIDs=" + std::to_string(own) + "," + std::to_string(Art["VIS"])), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, STK_QTCOM FROM TBLstock JOIN TBLarticle ON ART_ID=STK_ART_ID ORDER BY ART_CODE"),
            (tavtest::Rows{{"ECROU", "77"}, {"LOCAL", "3"}, {"VIS", "5"}}));
  EXPECT_EQ(Rows("SELECT ART_CODE, ART_QTMIN FROM TBLarticle WHERE ART_CODE IN ('VIS', 'ECROU') ORDER BY ART_CODE"),
            (tavtest::Rows{{"ECROU", "0"}, {"VIS", "12"}}));
  EXPECT_THROW(Import("Table=STK~ArtIDs=1) OR (1=1"), EConvertError);

  // Rows without a site mask go at the next import of every article.
  PAR_B.PutItem("NOGERE_SITMS", true);
  EXPECT_EQ(Import("Table=STK~ArtIDs=" + std::to_string(Art["ECROU"])), "RET=OK");
  EXPECT_EQ(Rows("SELECT STK_SITMS FROM TBLstock WHERE STK_ART_ID=%d", {Art["ECROU"]}), (tavtest::Rows{{"0"}}));
  PAR_B.PutItem("NOGERE_SITMS", false);
  PAR_I.PutItem("GP_MASKMS", 2);
  Partner("DELETE FROM OPERATIONSTOCK WHERE ARTID=502");
  EXPECT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLstock WHERE STK_ART_ID=%d", {Art["ECROU"]}), (tavtest::Rows{{"0"}}));
}

// The stock rows go to the server a hundred at a time: 250 source rows
// cost three more round trips than one.
TEST_F(PartnerStockImport, StockRowsAreWrittenAHundredAtATime) {
  auto execs = [] { return ClientExchangeCount(); };
  Partner("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, QUANTITE, OPEPUNET) VALUES (1, 501, 1, 5, 1)");
  uint64_t before = execs();
  EXPECT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  const uint64_t one = execs() - before;
  std::string values;
  for (int depot = 2; depot <= 250; ++depot)
    values += (values.empty() ? "" : ", ") + Format("(%0:d, 501, %0:d, 1, 1)", {depot});
  Partner("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, QUANTITE, OPEPUNET) VALUES " + values);
  before = execs();
  EXPECT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(execs() - before, one + 3);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLstock"), (tavtest::Rows{{"250"}}));
}

TEST_F(PartnerStockImport, AFailingStatementLeavesTheEarlierStock) {
  StockLine(Art["VIS"], 99, 1, Quai);
  Partner("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, QUANTITE, OPEPUNET) VALUES (1, 501, 1, 5, 1)");
  Exec("RENAME TABLE TBLlot TO TBLlot_ailleurs");
  EXPECT_ANY_THROW(Import("Table=STK~ArtIDs=T"));
  EXPECT_EQ(Rows("SELECT STK_QTCOM FROM TBLstock"), (tavtest::Rows{{"99"}}));
  Exec("RENAME TABLE TBLlot_ailleurs TO TBLlot");
}

TEST_F(PartnerStockImport, PurchaseOrdersKeepTheirHeadersAndRewriteTheListedArticlesLines) {
  PAR_I.PutItem("GP_SITMS", 7);  // the user's sites: 1 to 3
  const int64_t fou = ThirdParty("FOU9", {.Type = 2});
  Sql("UPDATE TBLtiers SET TIE_MTIRID=900 WHERE TIE_ID=%d", {fou});
  // Company and site of the partner's company 77, after others.
  Row("INSERT INTO TBLsociete (SOC_CODE) VALUES ('S01'), ('S02')", {});
  Row("INSERT INTO TBLsite (SIT_CODE) VALUES ('S01'), ('S02')", {});
  const int64_t company = Row("INSERT INTO TBLsociete (SOC_CODE, SOC_MSOCID) VALUES ('S77', 77)", {});
  const int64_t site = Row("INSERT INTO TBLsite (SIT_CODE, SIT_SOC_ID) VALUES ('S77', %d)", {company});
  ASSERT_GT(site, 1);
  Partner("INSERT INTO PIECEACHATS (PCAID, PCANUM, TIRID, PCADATEEFFET, SOCID, PITCODE, PCAISSOLDE) VALUES "
          "(1, 'CF1', 900, '2026-03-02', 77, 'C', 'N'), (2, 'CF2', 900, '2026-03-03', NULL, 'C', NULL), "
          "(3, 'CF3', 900, NULL, NULL, 'C', 'O'), (4, 'DF4', 900, NULL, NULL, 'D', 'N')");
  // Lines: to receive, fully received, a text line, and lines of a closed
  // order and of a quote.
  Partner("INSERT INTO PIECEACHATLIGNES (PLAID, PCAID, ARTID, PLATYPE, PLADESIGNATION, PLAQTE, PLAQTEUS, "
          "PLAQTETRANSFO, PLACOEFFUA, PLADATE, PLANUMLIGNE) VALUES "
          "(11, 1, 501, 'L', 'Vis M6', 10, 20, 4, 2, '2026-04-01', 1), (12, 1, 502, 'L', 'Ecrou', 5, 5, 5, 1, NULL, 2), "
          "(13, 1, 501, 'T', 'Note', 1, 1, 0, 1, NULL, 3), (21, 2, 502, 'L', NULL, 3, 3, 0, 1, NULL, 1), "
          "(31, 3, 501, 'L', 'Soldee', 9, 9, 0, 1, NULL, 1), (41, 4, 501, 'L', 'Devis', 9, 9, 0, 1, NULL, 1)");
  // An earlier import's line of the fully received article.
  const int64_t old = Order({.Code = "ANCIEN", .Kind = 4});
  const int64_t oldLine = OrderLine(old, {.Article = Art["ECROU"], .Movement = "", .Ordered = 5});
  Sql("UPDATE TBLligcomde SET CDL_SCM_ID=26, CDL_SITMS=1 WHERE CDL_ID=%d", {oldLine});
  Sql("UPDATE TBLtetcomde SET CDT_SITMS=1 WHERE CDT_ID=%d", {old});
  EXPECT_EQ(Import("Table=ACH~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT CDT_CODE, CDT_TIE_IDCDE, CDT_DATCRE, CDT_REFCDE, CDT_SOC_ID, CDT_SIT_ID, CDT_SITMS FROM "
                 "TBLtetcomde WHERE CDT_TYPCDE=4 ORDER BY CDT_CODE"),
            (tavtest::Rows{{"CF1", std::to_string(fou), "20260302", "IMPMV", std::to_string(company),
                            std::to_string(site), std::to_string(int64_t{1} << (site - 1))},
                           {"CF2", std::to_string(fou), "20260303", "IMPMV", "1", "1", "1"}}));
  const std::string lines =
      "SELECT CDL_MID, CDL_CODE, ART_CODE, CDL_DESI, CDL_QTCOM, CDL_QTLIV, CDL_DATNEG, CDL_RANG, CDL_TIE_ID FROM "
      "TBLligcomde JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_SCM_ID=26 ORDER BY CDL_MID";
  EXPECT_EQ(Sel(lines), (tavtest::Rows{{"11", "CF1", "VIS", "Vis M6", "20", "8", "20260401", "1", std::to_string(fou)},
                                       {"21", "CF2", "ECROU", "", "3", "0", "", "1", std::to_string(fou)}}));
  // Under the plant's own purchase-order code, which the net requirements
  // take in.
  EXPECT_EQ(Sel("SELECT DISTINCT SCM_CODE, SCM_VUECBN FROM TBLligcomde JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID WHERE "
                "CDL_SCM_ID=26"),
            (tavtest::Rows{{"ACH_CDE", "X"}}));

  // A partial import: the headers stay, the listed article's lines are
  // written again, the others untouched; a new document gets its header.
  const std::string cf1 = Rows("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE='CF1'")[0][0];
  Partner("UPDATE PIECEACHATLIGNES SET PLAQTEUS=30 WHERE PLAID IN (11, 21)");
  Partner("INSERT INTO PIECEACHATS (PCAID, PCANUM, TIRID, PITCODE) VALUES (5, 'CF5', 900, 'C')");
  Partner("INSERT INTO PIECEACHATLIGNES (PLAID, PCAID, ARTID, PLATYPE, PLAQTE, PLAQTEUS, PLAQTETRANSFO, PLACOEFFUA, "
          "PLANUMLIGNE) VALUES (51, 5, 501, 'L', 2, 2, 0, 1, 1)");
  EXPECT_EQ(Import("Table=ACH~ArtIDs=" + std::to_string(Art["VIS"])), "RET=OK");
  EXPECT_EQ(Rows("SELECT CDT_ID FROM TBLtetcomde WHERE CDT_CODE='CF1'")[0][0], cf1);
  EXPECT_EQ(Sel("SELECT CDL_MID, CDL_QTCOM FROM TBLligcomde WHERE CDL_SCM_ID=26 ORDER BY CDL_MID"),
            (tavtest::Rows{{"11", "30"}, {"21", "3"}, {"51", "2"}}));
}

// Articles 601 (bought, family 10 of rule 3, sub-family M6) and 602 (a
// service without family) of the partner.
class PartnerArticleImport : public PartnerImports {
 protected:
  void SetUp() override {
    PartnerImports::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    PAR_I.PutItem("SITALL", 1);
    Partner("INSERT INTO ARTUNITE (ARUID, ARUCODE, ARUCOEF) VALUES (1, 'PCE', 2)");
    Partner("INSERT INTO FRAIS (FRAID, FRAFRAISTOTAL) VALUES (1, 0.5)");
    Partner("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTDESIGNATION, ARTTYPE, ARTISSTOCK, ARUIDSTOCK, ARTLASTPA, "
            "ARTVALOMARGE, FRAID, ARTISLOT, ARTMODESTOCK, ARTISACTIF, AFMID, ARTSOUSFAMILLE) VALUES "
            "(601, 'A601', 'Vis', 'A', 'O', 1, 2.5, 'P', 1, 'O', 'F', 'O', 10, 'M6'), "
            "(602, 'S602', 'Service', 'S', 'N', NULL, NULL, NULL, NULL, 'N', NULL, 'O', NULL, NULL)");
    Family = Row("INSERT INTO TBLfamcompta (FIC_CODE, FIC_MAFMID, FIC_RGE_ID) VALUES ('VIS', 10, 3)", {});
    SubFamily = Row("INSERT INTO TBLsousfam (SFM_CODE, SFM_FIC_ID, SFM_RGE_ID) VALUES ('M6', %d, 0)", {Family});
  }
  int64_t Family = 0, SubFamily = 0;
};

TEST_F(PartnerArticleImport, ArticlesComeWithTheirValuesAndOnlyThePartnersCanBecomeInactive) {
  const int64_t affair = Article("AFF601", {.Type = ENUtyparticle()->GetIntVal("AFF")});
  Sql("UPDATE TBLarticle SET ART_MARTID=601 WHERE ART_ID=%d", {affair});
  const int64_t local = Article("LOCAL");
  Sql("UPDATE TBLarticle SET ART_ACTIF='O' WHERE ART_ID=%d", {local});
  EXPECT_EQ(Import("Table=ART~ArtIDs=T~RgeIdDef=5"), "RET=OK");
  const std::string unit = Rows("SELECT UNI_ID FROM TBLunite WHERE UNI_MARUID=1")[0][0];
  EXPECT_EQ(Rows("SELECT ART_CODE, ART_TYPE, ART_UNI_IDV, ART_STOCK, ART_RGE_ID, ART_PACH, ART_PREV, ART_TRACAB, "
                 "ART_MODESTOCK, ART_FIC_ID, ART_SFM_ID, ART_DESI1 FROM TBLarticle WHERE ART_MARTID=601 AND "
                 "ART_TYPE<>%d",
                 {ENUtyparticle()->GetIntVal("AFF")}),
            (tavtest::Rows{{"A601", "1", unit, "X", "3", "2.5", "3", "6", "2", std::to_string(Family),
                            std::to_string(SubFamily), "Vis"}}));
  EXPECT_EQ(Rows("SELECT ART_TYPE, ART_FAMPR, ART_RGE_ID, ART_UNI_IDV FROM TBLarticle WHERE ART_CODE='S602'"),
            (tavtest::Rows{{"128", std::to_string(ENUtypsegprx()->GetIntVal("STE")), "5", "0"}}));
  EXPECT_EQ(Rows("SELECT ART_CODE FROM TBLarticle WHERE ART_ID=%d", {affair}), (tavtest::Rows{{"AFF601"}}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLarticle_p JOIN TBLarticle ON ART_ID=ARZ_ART_ID WHERE ART_MARTID IN "
                 "(601, 602)"),
            (tavtest::Rows{{"3"}}));

  Partner("DELETE FROM ARTICLES WHERE ARTID=602");
  EXPECT_EQ(Import("Table=ART~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, ART_ACTIF FROM TBLarticle WHERE ART_CODE IN ('S602', 'LOCAL', 'A601') ORDER BY "
                 "ART_CODE"),
            (tavtest::Rows{{"A601", "O"}, {"LOCAL", "O"}, {"S602", "S"}}));
}

// An article made in production under a code that the partner then
// creates is linked to it, keeping its own kind, not inserted a second
// time (the unique code refused the whole import).
TEST_F(PartnerArticleImport, AProductionArticleOfThePartnersCodeBecomesItsOwn) {
  const int64_t made = Article("A601", {.Type = ENUtyparticle()->GetIntVal("FAB")});
  EXPECT_EQ(Import("Table=ART~ArtIDs=D~RgeIdDef=5"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_ID, ART_MARTID, ART_TYPE, ART_DESI1, ART_ACTIF FROM TBLarticle WHERE ART_CODE='A601'"),
            (tavtest::Rows{{std::to_string(made), "601", std::to_string(ENUtyparticle()->GetIntVal("FAB")), "Vis",
                            "O"}}));
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLarticle WHERE ART_MARTID IN (601, 602)"), (tavtest::Rows{{"2"}}));
}

TEST_F(PartnerArticleImport, TheSelectionLimitsMinimumQuantitiesAndPriceBreaks) {
  const int64_t local = Article("LOCAL");
  Partner("INSERT INTO DEPOTS (DEPID, DEPCODE, DEPISPRINCIPAL) VALUES (1, 'PRI', 'O')");
  Partner("INSERT INTO ARTDEPOT (ARTID, DEPID, ARDSEUILMIN) VALUES (601, 1, 7), (602, 1, 9)");
  Partner("INSERT INTO DEVISES (DEVID, DEVCOURS) VALUES (1, 1)");
  Partner("INSERT INTO PRODUITS (PROID, ARTID, DEVID, ARUIDACHAT, PROISPRINCIPAL, PROCODE, PROQTEUAISMULTI) VALUES "
          "(70, 601, 1, 1, 'O', 'REF70', 'O'), (80, 602, 1, 1, 'N', 'REF80', NULL)");
  Partner("INSERT INTO PROTARIF (PTFID, PROID, PTFQTE, PTFPRIXREMISE) VALUES (1, 70, 1, 10), (2, 70, 10, 8), "
          "(3, 80, 1, 4)");
  // "D" without an earlier stamp: every article, and the stamp recorded.
  EXPECT_EQ(Import("Table=ART~ArtIDs=D"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, ART_QTMIN FROM TBLarticle WHERE ART_MARTID>0 ORDER BY ART_CODE"),
            (tavtest::Rows{{"A601", "7"}, {"S602", "9"}}));
  EXPECT_NE(Rows("SELECT PSO_VALACT FROM TBLparsoc WHERE PSO_CODE='ARTICLES'").at(0).at(0), "");
  const std::string breaks =
      "SELECT TIA_REFTIE, TSQ_QTMIN, TSQ_PRIX FROM TBLtarspqte JOIN TBLtiersart ON TIA_ID=TSQ_TIA_ID ORDER BY "
      "TIA_REFTIE, TSQ_QTMIN";
  EXPECT_EQ(Sel(breaks), (tavtest::Rows{{"REF70", "1", "5"}, {"REF70", "10", "4"}, {"REF80", "1", "2"}}));
  EXPECT_EQ(Rows("SELECT TIA_REFTIE, TIA_PRIX, TIA_RANG, TIA_QTDEFMULT FROM TBLtiersart ORDER BY TIA_REFTIE"),
            (tavtest::Rows{{"REF70", "5", "1", "X"}, {"REF80", "2", "2", ""}}));

  // A list of one partner article and one of production only.
  Partner("UPDATE ARTDEPOT SET ARDSEUILMIN=1");
  Partner("UPDATE PROTARIF SET PTFPRIXREMISE=PTFPRIXREMISE*2");
  const std::string a601 = Rows("SELECT ART_ID FROM TBLarticle WHERE ART_CODE='A601'")[0][0];
  EXPECT_EQ(Import("Table=ART~ArtIDs=" + a601 + "," + std::to_string(local)), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, ART_QTMIN FROM TBLarticle WHERE ART_MARTID>0 ORDER BY ART_CODE"),
            (tavtest::Rows{{"A601", "1"}, {"S602", "9"}}));
  EXPECT_EQ(Sel(breaks), (tavtest::Rows{{"REF70", "1", "10"}, {"REF70", "10", "8"}, {"REF80", "1", "2"}}));
}

TEST_F(PartnerArticleImport, MappedExtensionColumnsTakeZeroOrEmptyForNullAndUnknownOnesAreRefused) {
  Partner("INSERT INTO ARTICLES_P (ARTID, MVTEXTE, MVNOMBRE) VALUES (601, 'bleu', 12.5), (602, NULL, NULL)");
  auto map = [&](const char* Production, const char* Partner, const char* Type) {
    const int64_t field = Row("INSERT INTO TBLchamppar (CPP_CHAMP) VALUES (%s)", {std::string(Production)});
    Row("INSERT INTO TBLparechmv (PMV_ECHMV, PMV_TABMV, PMV_ACTION, PMV_CPP_ID, PMV_CHPMV, PMV_TYPCHP) VALUES "
        "(%d, %d, %d, %d, %s, %d)",
        {ENUechmv()->GetIntVal("IMP_ART"), ENUmvtables()->GetIntVal("ARTICLES_P"), ENUpmvactions()->GetIntVal("JOIN"), field,
         std::string(Partner), ENUtypchp()->GetIntVal(Type)});
  };
  map("ARZ_CAR01", "MVTEXTE", "C");
  map("ARZ_NUM01", "MVNOMBRE", "N");
  map("ARZ_CAR02", "ARTDESIGNATION", "C");  // a column of the articles themselves
  EXPECT_EQ(Import("Table=ART~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, ARZ_CAR01, ARZ_NUM01, ARZ_CAR02 FROM TBLarticle_p JOIN TBLarticle ON "
                 "ART_ID=ARZ_ART_ID ORDER BY ART_CODE"),
            (tavtest::Rows{{"A601", "bleu", "12.5", "Vis"}, {"S602", "", "0", "Service"}}));

  map("ARZ_CAR03", "MVTEXTE=1,ARTCODE", "C");
  Partner("INSERT INTO ARTICLES (ARTID, ARTCODE, ARTISACTIF) VALUES (603, 'N603', 'O')");
  EXPECT_THROW(Import("Table=ART~ArtIDs=T"), Exception);
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLarticle WHERE ART_MARTID=603"), (tavtest::Rows{{"0"}}));
}

TEST_F(PartnerStockImport, SalesOrdersOfTheUsersCompanyAndSeriesComeWithTheirLinksAndCoverage) {
  PAR_I.PutItem("GP_SITMS", 7);
  Row("INSERT INTO TBLsociete (SOC_CODE) VALUES ('S01')", {});
  const int64_t company = Row("INSERT INTO TBLsociete (SOC_CODE, SOC_MSOCID) VALUES ('S77', 77)", {});
  PAR_I.PutItem("MV_ETAB_USR", company);
  Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_ID, PSO_SOC_LINK, PSO_VALDEF) VALUES ('CBN_SYNNOM', 1, 1, 'O')");
  // VIS and ECROU are made to order (activity E), RONDELLE a component.
  Sql("UPDATE TBLarticle SET ART_CODEACTI=16 WHERE ART_ID IN (%d, %d)", {Art["VIS"], Art["ECROU"]});
  Partner("INSERT INTO NUMAUTO (NUMID, NUMSOUCHE) VALUES (1, 'CC'), (2, 'DV')");
  Partner("INSERT INTO PIECEVENTES (PCVID, PCVNUM, PITCODE, SOCID, NUMID, PCVDATEEFFET, PCVNUMEXT) VALUES "
          "(1, 'C1', 'C', 77, 1, '2026-05-01', 'EXT1'), (2, 'C2', 'C', 77, 1, NULL, NULL), "
          "(3, 'C3', 'C', 77, 1, NULL, NULL), (4, 'C4', 'C', 77, 2, NULL, NULL), (5, 'C5', 'C', 88, 1, NULL, NULL), "
          "(6, 'C6', 'C', 77, 1, NULL, NULL), (7, 'D7', 'D', 77, 1, NULL, NULL)");
  Partner("INSERT INTO PIECEVENTELIGNES (PLVID, PCVID, PLVTYPE, ARTID, PLVQTEUS, PLVQTETRANSFO, PLVNUMLIGNE) VALUES "
          "(11, 1, 'L', 501, 5, 0, 1), (12, 1, 'L', 502, 3, 3, 2), "            // the second delivered
          "(21, 2, 'L', 501, 2, 0, 1), (22, 2, 'L', 502, 4, 1, 2), (23, 2, 'C', 503, 1, 0, 3), "
          "(31, 3, 'L', 502, 4, 0, 1), "
          "(41, 4, 'L', 501, 1, 0, 1), (51, 5, 'L', 501, 1, 0, 1), "           // another series, another company
          "(61, 6, 'C', 503, 1, 0, 1), (71, 7, 'L', 501, 1, 0, 1)");           // a component alone, a quote
  Sql("INSERT INTO TBLcbntra (CBT_MID, CBT_CBNID) VALUES (21, 555)", {});
  // OF made for C1's and C2's VIS lines.
  for (const char* origin : {"C1", "C2"})
    Row("INSERT INTO TBLligcomde (CDL_CODE, CDL_SCM_ID, CDL_ART_ID, CDL_CODEORI) VALUES (%s, %d, %d, %s)",
        {std::string("OF-") + origin, PAR_I["SOF_TET"], Art["VIS"], std::string(origin)});
  EXPECT_EQ(Import("Table=VTE~ArtIDs=T~LstSouch='CC'"), "RET=OK");
  EXPECT_EQ(Rows("SELECT CDT_CODE, CDT_REFCDE, CDT_DATCRE, CDT_SOC_ID, CDT_ASSOF FROM TBLtetcomde WHERE CDT_TYPCDE=2 "
                 "ORDER BY CDT_CODE"),
            (tavtest::Rows{{"C1", "EXT1", "20260501", std::to_string(company), "4"},
                           {"C2", "", "", std::to_string(company), "2"},
                           {"C3", "", "", std::to_string(company), "1"}}));
  EXPECT_EQ(Rows("SELECT CDL_MID, CDL_CODE, ART_CODE, CDL_QTCOM, CDL_QTLIV, CDL_CBNIDF, CDL_CODEOF, CDL_SOC_ID FROM "
                 "TBLligcomde JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_SCM_ID=27 ORDER BY CDL_MID"),
            (tavtest::Rows{{"11", "C1", "VIS", "5", "0", "0", "OF-C1", std::to_string(company)},
                           {"21", "C2", "VIS", "2", "0", "555", "OF-C2", std::to_string(company)},
                           {"22", "C2", "ECROU", "4", "1", "0", "", std::to_string(company)},
                           {"23", "C2", "RONDELLE", "1", "0", "0", "", std::to_string(company)},
                           {"31", "C3", "ECROU", "4", "0", "0", "", std::to_string(company)}}));
  EXPECT_THROW(Import("Table=VTE~ArtIDs=T~LstSouch="), EConvertError);
}

// A kit's component line that the plant made under a sales line, with its
// reservation, stays through the refreshes: under the line the partner
// brings back each time.
TEST_F(PartnerStockImport, AKitsComponentLineStaysUnderItsSalesLineThroughARefresh) {
  PAR_I.PutItem("GP_SITMS", 1);
  const int64_t company = Row("INSERT INTO TBLsociete (SOC_CODE, SOC_MSOCID) VALUES ('S77', 77)", {});
  PAR_I.PutItem("MV_ETAB_USR", company);
  Partner("INSERT INTO NUMAUTO (NUMID, NUMSOUCHE) VALUES (1, 'CC')");
  Partner("INSERT INTO PIECEVENTES (PCVID, PCVNUM, PITCODE, SOCID, NUMID) VALUES (1, 'C1', 'C', 77, 1)");
  Partner("INSERT INTO PIECEVENTELIGNES (PLVID, PCVID, PLVTYPE, ARTID, PLVQTEUS, PLVQTETRANSFO, PLVNUMLIGNE) VALUES "
          "(11, 1, 'L', 501, 5, 0, 1)");
  // The plant's own line of that order (before the link), the kit's
  // component under it and its reservation.
  const int64_t header = Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_SOC_ID, CDT_SITMS) VALUES ('C1', 2, "
                             "%d, 1)",
                             {company});
  const int64_t kit = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_SCM_ID, CDL_RANG, CDL_ART_ID, CDL_QTCOM, "
                          "CDL_SITMS) VALUES (%d, 'C1', 27, 1, %d, 5, 1)",
                          {header, Art["VIS"]});
  const int64_t component = Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_CODE, CDL_SCM_ID, CDL_RANG, CDL_ART_ID, "
                                "CDL_QTCOM, CDL_CDL_IDPAR, CDL_SITMS) VALUES (%d, 'C1', 27, 2, %d, 20, %d, 1)",
                                {header, Art["RONDELLE"], kit});
  Row("INSERT INTO TBLstotemp (STT_ART_ID, STT_QTCOM, STT_CDL_ID, STT_SENS) VALUES (%d, 20, %d, -1)",
      {Art["RONDELLE"], component});
  for (int refresh = 0; refresh < 2; ++refresh) {
    EXPECT_EQ(Import("Table=VTE~ArtIDs=T~LstSouch='CC'"), "RET=OK");
    EXPECT_EQ(Rows("SELECT K.CDL_ID, ART_CODE, K.CDL_QTCOM, P.CDL_MID, P.CDL_CDT_ID = K.CDL_CDT_ID FROM TBLligcomde K "
                   "JOIN TBLarticle ON ART_ID = K.CDL_ART_ID JOIN TBLligcomde P ON P.CDL_ID = K.CDL_CDL_IDPAR WHERE "
                   "K.CDL_SCM_ID=27"),
              (tavtest::Rows{{std::to_string(component), "RONDELLE", "20", "11", "1"}}))
        << refresh;
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_SCM_ID=27"), (tavtest::Rows{{"2"}})) << refresh;
    EXPECT_EQ(Rows("SELECT STT_QTCOM FROM TBLstotemp WHERE STT_CDL_ID=%d", {component}), (tavtest::Rows{{"20"}}));
  }
}

TEST_F(PartnerStockImport, TheStockDocumentsFreeTextGoesToLotRowsWhenAsked) {
  Partner("INSERT INTO ARTLOT (ATLID, ARTID, ATLNUMLOT) VALUES (1, 501, 'L1')");
  Partner("INSERT INTO PIECEDIVERSLIGNES (PLID, PLDDIVERS) VALUES (9, 'coulee 42')");
  Partner("INSERT INTO OPERATIONSTOCK (OPEID, ARTID, DEPID, OPENUMLOT, QUANTITE, OPEPUNET, PLDID) VALUES "
          "(1, 501, 1, 'L1', 4, 1, 9), (2, 502, 1, NULL, 3, 1, 9)");
  for (bool on : {false, true}) {
    PAR_B.PutItem("STK_DIVERS", on);
    EXPECT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
    EXPECT_EQ(Rows("SELECT ART_CODE, STK_DIVERS FROM TBLstock JOIN TBLarticle ON ART_ID=STK_ART_ID ORDER BY ART_CODE"),
              (tavtest::Rows{{"ECROU", ""}, {"VIS", on ? "coulee 42" : ""}}))
        << "STK_DIVERS " << on;
  }
  PAR_B.PutItem("STK_DIVERS", false);
}

}  // namespace

namespace {

// The columns each ALTER TABLE of a schema file adds, by table.
std::map<std::string, std::vector<std::string>> AddedColumns(const std::string& File) {
  std::ifstream in(std::string(TAV_SOURCE_DIR) + "/src/MVProd_QRT/schema/" + File);
  std::stringstream text;
  text << in.rdbuf();
  std::map<std::string, std::vector<std::string>> added;
  const std::regex alter(R"(ALTER TABLE (\w+) ADD ([^;]*?)(;|\nGO))"), column(R"((?:^|,)\s*(?:ADD COLUMN |ADD )?(\w+) )");
  const std::string s = text.str();
  for (std::sregex_iterator a(s.begin(), s.end(), alter), end; a != end; ++a) {
    const std::string list = "ADD " + (*a)[2].str();
    for (std::sregex_iterator c(list.begin(), list.end(), column); c != end; ++c)
      added[(*a)[1]].push_back((*c)[1]);
  }
  return added;
}

TEST(PartnerSchema, BothEnginesAddTheSameColumnsForTheExchange) {
  const auto my = AddedColumns("exchange.mariadb.sql");
  EXPECT_EQ(my, AddedColumns("exchange.sqlserver.sql"));
  EXPECT_EQ(my.at("TIERS"), (std::vector<std::string>{"ADRID", "TIRSOCIETE", "TIRTYPE", "RGMID", "SOCID", "TIRISACTIF"}));
}


// What the stand-in's users enter there reaches the plant through the
// imports: an article by lot with its supplier's product, one followed in
// stock without supplier, a customer order, the receipt of the purchase
// order the plant sent (its line received in two parts, the order then
// closed: it is not counted again), and a refused order tried again once
// its reference is entered. Each entry refuses what is not complete.
TEST_F(PartnerImports, WhatTheStandInsUsersEnterReachesThePlant) {
  Partner("INSERT INTO TIERS (TIRID, TIRCODE, TIRTYPE, TIRSOCIETE) VALUES (1, 'C1', 'C', 'Client'), "
          "(2, 'F1', 'F', 'Fournisseur')");
  Partner("INSERT INTO ARTFAMILLES (AFMID, AFMCODE) VALUES (1, 'MAT')");
  Partner("INSERT INTO ARTUNITE (ARUID, ARUCODE, ARUINTITULE, ARUCOEF, AUTCODE) VALUES (1, 'PCE', 'Pièce', 1, 'S')");
  Partner("INSERT INTO DEVISES (DEVID, DEVCOURS) VALUES (1, 1)");
  Partner("INSERT INTO NUMAUTO (NUMID, NUMSOUCHE) VALUES (1, 'CC_')");
  Partner("INSERT INTO V_LST_ETABLISSEMENTS (SOCID, SOCCODE) VALUES (1, 'S1')");
  Partner("INSERT INTO DEPOTS (DEPID, DEPCODE, DEPISPRINCIPAL) VALUES (1, 'MAG', 'O'), (2, 'ATE', 'N')");
  const int64_t company = Row("INSERT INTO TBLsociete (SOC_CODE, SOC_MSOCID) VALUES ('S1', 1)", {});
  PAR_I.PutItem("MV_ETAB_USR", company);
  PAR_I.PutItem("GP_SITMS", 1);
  PAR_I.PutItem("GP_MASKMS", 1);
  PAR_I.PutItem("SITALL", 1);
  const int64_t workshop = Row("INSERT INTO TBLlocalisat (LOC_CODE, LOC_MID, LOC_SITMS) VALUES ('ATE', 2, 1)", {});
  auto db = CreateDbBackend(deMySql);
  TKwDbSettings settings;
  settings.Database = PartnerDb();
  db->Connect(settings);
  auto refused = [](const std::function<void()>& Entry) {
    try {
      Entry();
    } catch (const ECommercialEntry& E) {
      return std::string(E.what());
    }
    return std::string("accepté");
  };

  // Articles: each refusal writes nothing.
  TCommercialArticle mp{.Code = "MP-LOT", .Label = "Barre au lot", .Family = "MAT",
                        .Tracking = TCommercialTracking::Lot, .PurchasePrice = 2, .Supplier = "F1",
                        .Reference = "R-MP", .SupplierPrice = 2.5, .LeadDays = 4};
  const struct {
    std::function<void(TCommercialArticle&)> Change;
    const char* Refusal;
  } articles[] = {{[](TCommercialArticle& A) { A.Code = " "; }, "Code article manquant"},
                  {[](TCommercialArticle& A) { A.Label.clear(); }, "Désignation manquante"},
                  {[](TCommercialArticle& A) { A.Reference.clear(); }, "Référence fournisseur manquante"},
                  {[](TCommercialArticle& A) { A.Supplier = "C1"; }, "Fournisseur inconnu : C1"},
                  {[](TCommercialArticle& A) { A.Family = "XX"; }, "Famille inconnue : XX"},
                  {[](TCommercialArticle& A) { A.SupplierPrice = -1; }, "Un prix ne peut pas être négatif"}};
  for (const auto& c : articles) {
    TCommercialArticle a = mp;
    c.Change(a);
    EXPECT_EQ(refused([&] { AddCommercialArticle(*db, a); }), c.Refusal);
  }
  EXPECT_EQ(PartnerRows("SELECT COUNT(*) FROM ARTICLES"), (tavtest::Rows{{"0"}}));
  AddCommercialArticle(*db, mp);
  AddCommercialArticle(*db, {.Code = "PF-STK", .Label = "Pièce finie", .Tracking = TCommercialTracking::Stock});
  EXPECT_EQ(refused([&] { AddCommercialArticle(*db, mp); }), "L'article MP-LOT existe déjà");
  TCommercialArticle again = mp;
  again.Code = "MP-2";
  EXPECT_EQ(refused([&] { AddCommercialArticle(*db, again); }), "Le fournisseur F1 a déjà la référence R-MP");
  EXPECT_EQ(Import("Table=UNI|TIE|ART~Purge=A~ArtIDs=T~RgeIdDef=0"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, ART_STOCK, ART_TRACAB, ART_PACH FROM TBLarticle WHERE ART_MARTID>0 ORDER BY "
                 "ART_CODE"),
            (tavtest::Rows{{"MP-LOT", "X", "6", "2"}, {"PF-STK", "X", "2", "0"}}));
  EXPECT_EQ(Rows("SELECT ART_CODE, TIE_CODE, TIA_REFTIE, TIA_PRIX, TIA_DELAI, TIA_RANG, UNI_CODE FROM TBLtiersart JOIN "
                 "TBLarticle ON ART_ID=TIA_ART_ID JOIN TBLtiers ON TIE_ID=TIA_TIE_ID JOIN TBLunite ON "
                 "UNI_ID=TIA_UNI_IDCO"),
            (tavtest::Rows{{"MP-LOT", "F1", "R-MP", "2.5", "4", "1", "PCE"}}));

  // A customer order.
  TCommercialSalesOrder order{.Customer = "C1", .Reference = "Réf 7", .Lines = {{"PF-STK", 10, "20/01/2027", 120}}};
  const struct {
    std::function<void(TCommercialSalesOrder&)> Change;
    const char* Refusal;
  } orders[] = {{[](TCommercialSalesOrder& O) { O.Lines.clear(); }, "La commande n'a pas de ligne"},
                {[](TCommercialSalesOrder& O) { O.Customer = "F1"; }, "Client inconnu : F1"},
                {[](TCommercialSalesOrder& O) { O.Lines[0].Article = "XX"; }, "Article inconnu : XX"},
                {[](TCommercialSalesOrder& O) { O.Lines[0].Quantity = 0; },
                 "Quantité à commander supérieure à 0 (PF-STK)"},
                {[](TCommercialSalesOrder& O) { O.Lines[0].Delivery = "31/02/2027"; },
                 "Date de livraison incorrecte : 31/02/2027 (PF-STK)"}};
  for (const auto& c : orders) {
    TCommercialSalesOrder o = order;
    c.Change(o);
    EXPECT_EQ(refused([&] { AddCommercialSalesOrder(*db, o); }), c.Refusal);
  }
  const std::string number = AddCommercialSalesOrder(*db, order);
  EXPECT_TRUE(tavtest::MatchesShape(number, "CC##-0001")) << number;
  EXPECT_EQ(Import("Table=VTE~ArtIDs=T~LstSouch='CC_'"), "RET=OK");
  EXPECT_EQ(Rows("SELECT CDT_CODE, CDT_REFCDE, ART_CODE, CDL_QTCOM, CDL_DATNEG, CDL_PXNET FROM TBLligcomde JOIN "
                 "TBLtetcomde ON CDT_ID=CDL_CDT_ID JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE CDL_SCM_ID=27"),
            (tavtest::Rows{{number, "Réf 7", "PF-STK", "10", "20270120", "120"}}));

  // The plant's purchase order names the supplier's reference; one with a
  // reference the supplier does not have is refused until it does.
  for (const char* reference : {"R-MP", "R-NEUF"})
    Partner(std::string("INSERT INTO MVAUTOMATE (TRSENTITE, TRSSEPARATEUR, TRSETAT, TRSDELETE, TRSFILE) VALUES (199, "
                        "'V', 'I', 'N', 'E;CDEFOU;28/12/2026;F1;;;;;;;;;;;;;;;;S1\r\nLA;") +
            reference + ";30;;;;;;10/01/2027')");
  EXPECT_EQ(ApplyCommercialQueue(*db).Refused, 1);
  const std::string refusedDocument =
      PartnerRows("SELECT TRSID FROM MVAUTOMATE WHERE TRSETAT='E' AND TRSMESSAGE='Référence fournisseur inconnue : "
                  "R-NEUF'")
          .at(0)
          .at(0);
  EXPECT_EQ(refused([&] { RetryCommercialDocument(*db, 1); }), "Ce document n'est pas refusé");
  AddCommercialArticle(*db, {.Code = "MP-NEUF", .Label = "Nouvelle barre", .Supplier = "F1", .Reference = "R-NEUF"});
  RetryCommercialDocument(*db, std::stoll(refusedDocument));
  EXPECT_EQ(ApplyCommercialQueue(*db).Applied, 1);
  EXPECT_EQ(PartnerRows("SELECT A.ARTCODE, L.PLAQTE FROM PIECEACHATLIGNES L JOIN ARTICLES A ON A.ARTID=L.ARTID "
                        "ORDER BY L.PLAID"),
            (tavtest::Rows{{"MP-LOT", "30"}, {"MP-NEUF", "30"}}));
  const int64_t line = std::stoll(
      PartnerRows("SELECT PLAID FROM PIECEACHATLIGNES L JOIN ARTICLES A ON A.ARTID=L.ARTID WHERE A.ARTCODE='MP-LOT'")
          .at(0)
          .at(0));
  // Its receipt, in two parts, on a lot of the workshop.
  EXPECT_EQ(refused([&] { ReceiveCommercialPurchase(*db, line, 20, "ATE", "", ""); }),
            "Article géré par lot : numéro de lot manquant");
  EXPECT_EQ(refused([&] { ReceiveCommercialPurchase(*db, line, 31, "ATE", "L1", ""); }),
            "Quantité supérieure au reste à recevoir (30)");
  EXPECT_EQ(refused([&] { ReceiveCommercialPurchase(*db, line, 5, "NULLEPART", "L1", ""); }),
            "Dépôt inconnu : NULLEPART");
  ReceiveCommercialPurchase(*db, line, 20, "ATE", "L1", "");
  EXPECT_EQ(Import("Table=ACH~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, CDL_QTCOM, CDL_QTLIV FROM TBLligcomde JOIN TBLarticle ON ART_ID=CDL_ART_ID WHERE "
                 "CDL_SCM_ID=26 ORDER BY ART_CODE"),
            (tavtest::Rows{{"MP-LOT", "30", "20"}}));  // MP-NEUF is not the plant's yet
  ReceiveCommercialPurchase(*db, line, 10, "ATE", "L1", "");
  EXPECT_EQ(PartnerRows("SELECT PLAQTETRANSFO FROM PIECEACHATLIGNES WHERE PLAID=" + std::to_string(line)),
            (tavtest::Rows{{"30"}}));
  EXPECT_EQ(refused([&] { ReceiveCommercialPurchase(*db, line, 1, "ATE", "L1", ""); }), "Commande soldée");
  EXPECT_EQ(Import("Table=ACH~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_SCM_ID=26 AND CDL_ART_ID=(SELECT ART_ID FROM TBLarticle "
                 "WHERE ART_CODE='MP-LOT')"),
            (tavtest::Rows{{"0"}}));
  // The stock read back: the 30 on their lot at the supplier's price.
  EXPECT_EQ(Import("Table=STK~ArtIDs=T"), "RET=OK");
  EXPECT_EQ(Rows("SELECT ART_CODE, STK_LOC_ID, LOT_NUM, STK_QTCOM, STK_PRIX FROM TBLstock JOIN TBLarticle ON "
                 "ART_ID=STK_ART_ID JOIN TBLlot ON LOT_ID=STK_LOT_ID"),
            (tavtest::Rows{{"MP-LOT", std::to_string(workshop), "L1", "30", "2.5"}}));
}

}  // namespace
