// The desktop client's project folder: read by the server's dictionary as
// it stands, and the descriptors of its table objects against the figures
// of each table (columns, key, unique flag, user table, copies in other
// tables), chosen columns in full, and the rules every column follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "MVProdProject.h"
#include "TableFigures.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

using mvtest::ProjectTest;
using mvtest::TColumnRow;
using mvtest::TTableFigures;

TEST_F(ProjectTest, TheServerReadsTheFolderAsItStands) {
  int tables = 0, apps = 0, bases = 0;
  for (const TKwDicoHeader& h : Server->List()) {
    SCOPED_TRACE(h.Name);
    tables += h.Kind == dcTable, apps += h.Kind == dcApplication, bases += h.Kind == dcDataBase;
    TKwDicoHeader header;
    std::vector<std::string> infos;
    Server->Read(h.Key, header, infos);
    // Byte for byte what the server writes for the object.
    const std::string file = mvtest::ProjectSource() + "/Dico/" + DicoKindPrefix(h.Kind) + "/" + h.Key + ".hv";
    EXPECT_EQ(ReadFileText(file), DicoObjectToText(header, infos));
  }
  EXPECT_EQ(tables, mvtest::ProjectTableCount());
  EXPECT_EQ(apps, 1);
  EXPECT_EQ(bases, 1);
  // The index matches the files: nothing to drop.
  EXPECT_EQ(Server->Rebuild(), std::make_pair(mvtest::ProjectObjectCount(), 0));
  EXPECT_EQ(ReadFileText(Projects.File("MVProd/Dico/_System.hv")),
            ReadFileText(mvtest::ProjectSource() + "/Dico/_System.hv"));
}

const TTableFigures kTables[] = {
    {"TBLsociete", "Tbl0B055", "SOC_", 25, "SOC_CODE", true, false, 87,
         "PSO_SOC_LINK=SOC_LINK~JET_SOC_LINK=SOC_LINK~RTJ_SOC_ID=SOC_ID~FT1_SOC_ID=SOC_ID~CDT_SOC_ID=SOC_ID~ARM_SOC_ID=SOC_ID~"
         "QDF_SOC_ID=SOC_ID~ART_SOC_ID=SOC_ID~COJ_SOC_ID=SOC_ID~FTH_SOC_ID=SOC_ID~STK_SOC_ID=SOC_ID~PRL_SOC_ID=SOC_ID~"
         "MDM_SOC_ID=SOC_ID~TIA_SOC_ID=SOC_ID~MOJ_SOC_ID=SOC_ID~TPA_SOC_ID=SOC_ID~PCG_SOC_ID=SOC_ID~RFA_SOC_ID=SOC_ID~"
         "TP0_SOC_ID=SOC_ID~WPR_SOC_ID=SOC_ID~RTC_SOC_ID=SOC_ID~FCL_SOC_ID=SOC_ID~NOT_SOC_ID=SOC_ID~ST3_SOC_ID=SOC_ID~"
         "NOL_SOC_ID=SOC_ID~JNL_SOC_ID=SOC_ID~TAX_SOC_ID=SOC_ID~MVL_SOC_ID=SOC_ID~COL_SOC_ID=SOC_ID~TIE_SOC_ID=SOC_ID~"
         "QUA_SOC_ID=SOC_ID~CDL_SOC_ID=SOC_ID~FT2_SOC_ID=SOC_ID~STT_SOC_ID=SOC_ID~DCL_SOC_ID=SOC_ID~SIT_SOC_ID=SOC_ID~"
         "MDT_SOC_ID=SOC_ID~MVT_SOC_ID=SOC_ID~OFL_SOC_ID=SOC_ID~MVS_SOC_ID=SOC_ID~CVU_SOC_ID=SOC_ID~TMG_SOC_ID=SOC_ID~"
         "MOT_SOC_ID=SOC_ID~NLT_SOC_ID=SOC_ID~THO_SOC_ID=SOC_ID~QCA_SOC_ID=SOC_ID~OFS_SOC_ID=SOC_ID~GAO_SOC_ID=SOC_ID~"
         "GRP_SOC_ID=SOC_ID~FIC_SOC_ID=SOC_ID~LIT_SOC_ID=SOC_ID~LOC_SOC_ID=SOC_ID~QDC_SOC_ID=SOC_ID~FML_SOC_ID=SOC_ID~"
         "LOT_SOC_ID=SOC_ID~PCT_SOC_ID=SOC_ID~OFA_SOC_ID=SOC_ID~LIL_SOC_ID=SOC_ID~ADR_SOC_ID=SOC_ID~MTR_SOC_ID=SOC_ID~"
         "ST2_SOC_ID=SOC_ID~ST1_SOC_ID=SOC_ID~GAL_SOC_ID=SOC_ID~PST_SOC_ID=SOC_ID~ZOF_SOC_ID=SOC_ID~YA3_SOC_ID=SOC_ID~TSQ_SOC_ID=SOC_ID~"
         "NDC_SOC_ID=SOC_ID~GAT_SOC_ID=SOC_ID~GAS_SOC_ID=SOC_ID~PRT_SOC_ID=SOC_ID~RGE_SOC_ID=SOC_ID~PRJ_SOC_ID=SOC_ID~"
         "FPR_SOC_ID=SOC_ID~FT3_SOC_ID=SOC_ID~RQU_SOC_ID=SOC_ID~ADJ_SOC_ID=SOC_ID~CDT_SOC_CODE=SOC_CODE~ART_SOC_CODE=SOC_CODE~"
         "STK_SOC_CODE=SOC_CODE~COL_SOC_CODE=SOC_CODE~TIE_SOC_CODE=SOC_CODE~CDL_SOC_CODE=SOC_CODE~SIT_SOC_CODE=SOC_CODE~PRT_SOC_CODE=SOC_CODE~"
         "PAR_SOC_IDSEL=SOC_ID~PAR_SOC_CODESEL=SOC_CODE"},
    {"TBLsite", "Tbl6EA0F", "SIT_", 44, "SIT_CODE;SIT_SOC_ID", true, false, 89,
         "RTJ_SIT_ID=SIT_ID~FT1_SIT_ID=SIT_ID~CDT_SIT_ID=SIT_ID~ARM_SIT_ID=SIT_ID~QDF_SIT_ID=SIT_ID~ART_SIT_ID=SIT_ID~"
         "COJ_SIT_ID=SIT_ID~FTH_SIT_ID=SIT_ID~STK_SIT_ID=SIT_ID~PRL_SIT_ID=SIT_ID~MDM_SIT_ID=SIT_ID~TIA_SIT_ID=SIT_ID~"
         "MOJ_SIT_ID=SIT_ID~TPA_SIT_ID=SIT_ID~PCG_SIT_ID=SIT_ID~RFA_SIT_ID=SIT_ID~TP0_SIT_ID=SIT_ID~WPR_SIT_ID=SIT_ID~"
         "RTC_SIT_ID=SIT_ID~FCL_SIT_ID=SIT_ID~NOT_SIT_ID=SIT_ID~ST3_SIT_ID=SIT_ID~NOL_SIT_ID=SIT_ID~JNL_SIT_ID=SIT_ID~"
         "TAX_SIT_ID=SIT_ID~MVL_SIT_ID=SIT_ID~COL_SIT_ID=SIT_ID~TIE_SIT_ID=SIT_ID~QUA_SIT_ID=SIT_ID~CDL_SIT_ID=SIT_ID~"
         "FT2_SIT_ID=SIT_ID~STT_SIT_ID=SIT_ID~DCL_SIT_ID=SIT_ID~MDT_SIT_ID=SIT_ID~MVT_SIT_ID=SIT_ID~OFL_SIT_ID=SIT_ID~"
         "MVS_SIT_ID=SIT_ID~CVU_SIT_ID=SIT_ID~TMG_SIT_ID=SIT_ID~MOT_SIT_ID=SIT_ID~NLT_SIT_ID=SIT_ID~THO_SIT_ID=SIT_ID~"
         "QCA_SIT_ID=SIT_ID~OFS_SIT_ID=SIT_ID~GAO_SIT_ID=SIT_ID~GRP_SIT_ID=SIT_ID~FIC_SIT_ID=SIT_ID~LIT_SIT_ID=SIT_ID~"
         "LOC_SIT_ID=SIT_ID~QDC_SIT_ID=SIT_ID~FML_SIT_ID=SIT_ID~LOT_SIT_ID=SIT_ID~PCT_SIT_ID=SIT_ID~OFA_SIT_ID=SIT_ID~"
         "LIL_SIT_ID=SIT_ID~ADR_SIT_ID=SIT_ID~MTR_SIT_ID=SIT_ID~ST2_SIT_ID=SIT_ID~ST1_SIT_ID=SIT_ID~GAL_SIT_ID=SIT_ID~"
         "PST_SIT_ID=SIT_ID~ZOF_SIT_ID=SIT_ID~YA3_SIT_ID=SIT_ID~TSQ_SIT_ID=SIT_ID~NDC_SIT_ID=SIT_ID~GAT_SIT_ID=SIT_ID~GAS_SIT_ID=SIT_ID~"
         "PRT_SIT_ID=SIT_ID~RGE_SIT_ID=SIT_ID~PRJ_SIT_ID=SIT_ID~FPR_SIT_ID=SIT_ID~FT3_SIT_ID=SIT_ID~RQU_SIT_ID=SIT_ID~"
         "ADJ_SIT_ID=SIT_ID~CDT_SIT_CODE=SIT_CODE~STK_SIT_CODE=SIT_CODE~RFA_SIT_CODE=SIT_CODE~NOT_SIT_CODE=SIT_CODE~MVL_SIT_CODE=SIT_CODE~"
         "MOT_SIT_CODE=SIT_CODE~ADR_SIT_CODE=SIT_CODE~PRT_SIT_CODE=SIT_CODE~RGE_SIT_CODE=SIT_CODE~COL_SIT_IDL=SIT_ID~COL_SIT_CODEL=SIT_CODE~"
         "TIE_SIT_IDEQ=SIT_ID~TIE_SIT_CODEEQ=SIT_CODE~LIT_SIT_IDDST=SIT_ID~LIT_SIT_CODEDST=SIT_CODE"},
    {"TBLcollaborat", "Tbl5ABF4", "COL_", 49, "COL_CODE", true, false, 46,
         "CRT_COL_IDR=COL_ID~CRT_COL_DESI=COL_DESI~PCG_COL_DESI=COL_DESI~OFL_COL_DESI=COL_DESI~OFA_COL_DESI=COL_DESI~CDT_COL_ID=COL_ID~"
         "PCG_COL_ID=COL_ID~OPP_COL_ID=COL_ID~JNL_COL_ID=COL_ID~TIE_COL_ID=COL_ID~QUA_COL_ID=COL_ID~CDL_COL_ID=COL_ID~"
         "COP_COL_ID=COL_ID~OFL_COL_ID=COL_ID~ZAT_COL_ID=COL_ID~LIT_COL_ID=COL_ID~OFA_COL_ID=COL_ID~DOC_COL_ID=COL_ID~"
         "ADR_COL_ID=COL_ID~CPS_COL_ID=COL_ID~CDT_COL_CODE=COL_CODE~PCG_COL_CODE=COL_CODE~TIE_COL_CODE=COL_CODE~CDL_COL_CODE=COL_CODE~"
         "OFL_COL_CODE=COL_CODE~ZAT_COL_CODE=COL_CODE~LIT_COL_CODE=COL_CODE~OFA_COL_CODE=COL_CODE~DOC_COL_CODE=COL_CODE~CPS_COL_CODE=COL_CODE~"
         "CDT_COL_IDCT=COL_ID~ADR_COL_IDCT=COL_ID~CDT_COL_CODECT=COL_CODE~CDT_COL_NOMCT=COL_NOM~CDT_COL_NOMCO=COL_NOM~CDL_COL_IDIMP=COL_ID~"
         "CDL_COL_CODEIMP=COL_CODE~ZAT_COL_NOM=COL_NOM~CPS_COL_NOM=COL_NOM~ZAT_COL_PRENOM=COL_PRENOM~CPS_COL_PRENOM=COL_PRENOM~PAR_COL_ID1=COL_ID~"
         "PAR_COL_CODE1=COL_CODE~PAR_COL_ID2=COL_ID~PAR_COL_CODE2=COL_CODE~ADR_COL_DESICT=COL_DESI"},
    {"TBLfoncol", "Tbl365A4", "FCL_", 7, "FCL_CODE", true, false, 2,
         "COL_FCL_ID=FCL_ID~COL_FCL_CODE=FCL_CODE"},
    {"TBLgrpuser", "TblBDD92", "DRG_", 9, "DRG_CODE", true, false, 3,
         "DRF_DRG_ID=DRG_ID~COL_DRG_ID=DRG_ID~COL_DRG_CODE=DRG_CODE"},
    {"TBLdrfic", "Tbl2C816", "DRF_", 9, "", false, false, 0,
         ""},
    {"TBLcolparam", "Tbl7A9F1", "COP_", 13, "", false, false, 0,
         ""},
    {"TBLjeton", "TblB75DA", "JET_", 6, "", false, false, 0,
         ""},
    {"TBLcoljet", "Tbl186B0", "COJ_", 4, "", false, false, 2,
         "COL_COJ_ID=COJ_ID~ADR_COJ_ID=COJ_ID"},
    {"TBLtmpjet", "Tbl8E942", "TMP_", 5, "", false, false, 0,
         ""},
    {"TBLtavrix", "Tbl56A10", "TAV_", 4, "", false, false, 0,
         ""},
    {"TBLparsoc", "Tbl023B4", "PSO_", 10, "", false, false, 1,
         "PCL_PSO_ID=PSO_ID"},
    {"TBLparcli", "Tbl08041", "PCL_", 6, "", false, false, 0,
         ""},
    {"TBLparam", "Tbl93A1D", "PAR_", 155, "", false, true, 2,
         "TP0_PAR_ID=PAR_ID~FML_PAR_ID=PAR_ID"},
};

TEST_F(ProjectTest, TableFigures) {
  mvtest::CheckTablesFigures(*Dico, kTables);
  EXPECT_EQ(std::size(kTables), 14u);
  EXPECT_EQ(Dico->GetCount(), mvtest::ProjectObjectCount());
}

// Password columns are wide enough for what they hold: the server's salted
// hash, the sealed SMS password.
const TColumnRow kColumns[] = {
    {"TBLsociete", "SOC_ID", ftAutoInc, 0, 0, "ID", "ID", "ID", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLsociete", "SOC_LINK", ftInteger, 15, 0, "Lien", "", "Lien=ID (relation avec TBLjeton pour avoir JET_SOC_LINK au lieu de JET_SOC_ID)", "CHARCASE=U~FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLsociete", "SOC_CLR_ID", ftInteger, 15, 0, "Couleur", "", "Couleur", "FMT=#########0", "", false, true, "CLR_ID", "FRMcouleur", false, "", true, false, 'T'},
    {"TBLsociete", "SOC_CLR_CODE", ftChar, 15, 0, "Couleur", "", "Couleur", "", "", false, true, "CLR_CODE", "", true, "SOC_CLR_ID", false, true, 'T'},
    {"TBLsociete", "SOC_SETALLSIT", ftBoolean, 15, 0, "Enregistrements multi site", "", "Affecter automatiquement à l'ensemble des sites tout nouvel enregistrement", "IV=X", "X", false, false, "", "", false, "", false, false, 'T'},
    {"TBLsociete", "SOC_CPTEXT", ftBlob, 15, 0, "Extraction compta", "", "Données de l'extraction comptable", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLsite", "SIT_SOC_ID", ftInteger, 15, 0, "Etablissement", "", "Etablissement", "OBLIG=X~FMT=#########0", "", true, true, "SOC_ID", "FRMsociete", false, "", true, false, 'T'},
    {"TBLsite", "SIT_TRL_ID", ftInteger, 15, 0, "Langue", "", "Langue", "Oblig=X~FMT=#########0", "", true, true, "TRL_ID", "FRMtranslng", false, "", true, false, 'T'},
    {"TBLsite", "SIT_SMSPSWD", ftChar, 255, 0, "Mot de passe", "", "Mot de passe pour connexion au serveur de SMS", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLcollaborat", "COL_LOGPSWD", ftChar, 128, 0, "Mot de passe", "", "Mot de passe", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLcollaborat", "COL_TAUX", ftDouble, 4, 3, "Taux horaire", "", "Taux horaire", "FMT=###0.000", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLcollaborat", "COL_HGR_CODE", ftChar, 15, 0, "Type d'horaire", "", "Type d'horaire", "", "", false, true, "HGR_CODE", "FRMhorgroup", true, "COL_HGR_ID", false, true, 'T'},
    {"TBLfoncol", "FCL_SIT_ID", ftInteger, 0, 0, "Site", "Site", "", "FMT=#########0", "", false, true, "SIT_ID", "", false, "", false, false, 'T'},
    {"TBLtmpjet", "TMP_SOC_ID", ftAutoInc, 0, 0, "Société", "", "Société", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtavrix", "TAV_DRMENUS", ftBlob, 38, 0, "Droits menus", "", "Droits menus", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLparam", "PAR_USERNAME", ftChar, 15, 0, "User", "", "Table de type USER", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLparam", "PAR_QTCOM", ftDouble, 14, 8, "Quantité", "", "Quantité", "FMT=$QTE$", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLparam", "PAR_CDT_IDCBN1", ftInteger, 15, 0, "De la commande", "", "De la commande (CBN)", "FMT=#########0", "", false, true, "CDT_ID", "FRMtetcmdvte", false, "", false, false, 'T'},
    {"TBLparam", "PAR_ART_CODERUB1", ftChar, 25, 0, "De la rubrique", "", "De la rubrique", "", "", false, true, "ART_CODE", "FRMartrub", true, "PAR_ART_IDRUB1", false, true, 'T'},
    {"TBLjeton", "JET_SOC_LINK", ftInteger, 15, 0, "Lien", "", "Lien avec table TBLsociete", "FMT=#########0", "", false, true, "SOC_LINK", "", false, "", false, false, 'T'},
    {"TBLparcli", "PCL_PSO_ID", ftInteger, 15, 0, "lien pso", "", "lien pso", "FMT=#########0", "", false, true, "PSO_ID", "", false, "", false, false, 'T'},
    {"TBLgrpuser", "DRG_AUT", ftBlob, 11, 0, "Autorisations", "", "Autorisations", "IV=X", "X", false, false, "", "", false, "", false, false, 'T'},
    {"TBLparam", "PAR_DATFAC", ftDate, 15, 0, "Date facture", "", "Date facture", "OBLIG=X", "", true, false, "", "", false, "", false, false, 'T'},
};

TEST_F(ProjectTest, ChosenColumnsInFull) {
  mvtest::CheckColumnsInFull(*Dico, kColumns);
}

TEST_F(ProjectTest, EveryColumnFollowsTheNamingAndDerivationRules) {
  for (const TTableFigures& f : kTables) {
    auto d = KwRtTableFromDico(*Dico, *Table(f.Name));
    ASSERT_FALSE(d->Columns.empty());
    EXPECT_EQ(d->Columns[0].Name, "ID");
    EXPECT_EQ(d->Columns[0].FieldType, ftAutoInc);
    for (const TKwRtColumn& c : d->Columns) {
      SCOPED_TRACE(f.Prefix + c.Name);
      EXPECT_EQ(c.Name, UpperCase(c.Name));
      if (c.FieldType == ftInteger || c.FieldType == ftAutoInc || c.FieldType == ftDouble) {
        EXPECT_TRUE(KwRtOptionSet(c.Picture, "FMT"));
      }
      if (c.Name == "USERSTAMP") {
        EXPECT_EQ(std::make_pair(c.FieldType, c.DataSize), std::make_pair(ftChar, 34));
      }
      if (c.Name == "DELETED") {
        EXPECT_EQ(c.FieldType, ftBoolean);
      }
      if (c.HasRelation) {
        EXPECT_EQ(c.DetailField.substr(0, 4), c.Name.substr(0, 4));
      }
      if (!c.LeftJoinChk) continue;
      // A join copy is not stored and reads through a stored link column of its table.
      EXPECT_TRUE(c.Calculated && c.HasRelation);
      const std::string link = c.LeftJoinStr.substr(4);
      auto l = std::find_if(d->Columns.begin(), d->Columns.end(), [&](const TKwRtColumn& o) { return o.Name == link; });
      ASSERT_NE(l, d->Columns.end()) << c.LeftJoinStr;
      EXPECT_TRUE(l->HasRelation && l->LeftJoinRef && !l->LeftJoinChk);
      EXPECT_EQ(l->DetailField.substr(0, 4), c.DetailField.substr(0, 4));
    }
  }
}

// A coded column names the enumeration that gives its captions, and every
// enumeration a column names exists and has items: the grids, lists and
// filters show the captions through it.
TEST_F(ProjectTest, CodedColumnsNameTheirEnumeration) {
  struct TCoded {
    const char *Table, *Column, *Enumeration;
  } coded[] = {{"TBLarticle", "TYPE", "ENUtyparticle"},    {"TBLarticle", "CODEACTI", "ENUcodeacti"},
               {"TBLarticle", "METVAL", "ENUmetval"},      {"TBLarticle", "TRACAB", "ENUmettracab"},
               {"TBLligcomde", "ETATOF", "ENUetatligof"},  {"TBLligcomde", "BSFAIS", "ENUbesfais"},
               {"TBLtetcomde", "TYPCDE", "ENUtypcde"},     {"TBLtiers", "TYPE", "ENUtietype"},
               {"TBLtetnomenc", "TYPE", "ENUtypnomenc"},   {"TBLliggamme", "UNITE", "ENUuniliggam"},
               {"TBLposte", "TYPRES", "ENUtypresgam"},     {"TBLreggest", "APPRO", "ENUmetappro"},
               {"TBLtetgamme", "ETAT", "ENUetattetgam"},   {"TBLctgamtet", "ECHANT", "ENUctrlechant"}};
  for (const TCoded& c : coded) {
    SCOPED_TRACE(std::string(c.Table) + " " + c.Column);
    TKwDbColumn* col = Table(c.Table)->ColByName(c.Column);
    ASSERT_NE(col, nullptr);
    TKwDicoObject* e = Dico->ItemByName(c.Enumeration, dcEnum);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(col->EnumId, e->Key());
  }
  for (int i = 0; i < Dico->GetCount(); ++i) {
    auto* t = dynamic_cast<TKwTblObject*>(Dico->Get(i));
    if (!t) continue;
    for (int k = 0; k < t->GetColCount(); ++k) {
      const TKwDbColumn* col = t->GetColumns(k);
      if (col->EnumId.empty()) continue;
      SCOPED_TRACE(t->Name() + " " + col->Name);
      TKwDicoHeader h;
      std::vector<std::string> infos;
      Server->Read(col->EnumId, h, infos);
      EXPECT_EQ(h.Kind, dcEnum);
      ASSERT_GT(infos.size(), 1u);
      EXPECT_FALSE(Trim(infos[1]).empty());
    }
  }
}

}  // namespace
