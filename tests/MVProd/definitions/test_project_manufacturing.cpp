// The OF operation, time, shop-floor entry, capture, cadence, quality and
// inspection tables of the project folder: their descriptors against each
// table's figures, and chosen columns in full.
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "TableFigures.h"

namespace {

using mvtest::ProjectTest;
using mvtest::TColumnRow;
using mvtest::TTableFigures;

// The copies in the load plan and the tool load (PCG_, CHO_) come with the
// planning tables.
const TTableFigures kManufacturingTables[] = {
    {"TBLligof", "Tbl7F344", "OFL_", 74, "", false, false, 30,
         "OFA_OFL_ID=OFL_ID~OFA_OFL_RANG=OFL_RANG~OFA_OFL_OPER=OFL_OPER~OFS_OFL_ID=OFL_ID~OPP_OFL_ID=OFL_ID"
         "~OPP_OFL_CODE=OFL_CODE~OPP_OFL_OPER=OFL_OPER~OPP_OFL_DESI=OFL_DESI~ZAT_OFL_ID=OFL_ID"
         "~ZAT_OFL_RANG=OFL_RANG~ZAT_OFL_OPER=OFL_OPER~CAD_OFL_ID=OFL_ID~CAD_OFL_OPER=OFL_OPER"
         "~PCG_OFL_ID=OFL_ID~PCG_OFL_RANG=OFL_RANG~PCG_OFL_OPER=OFL_OPER~CHO_OFL_ID=OFL_ID~CDL_OFL_ID=OFL_ID"
         "~CDL_OFL_CODE=OFL_CODE~CDL_OFL_RANG=OFL_RANG~CDL_OFL_OPER=OFL_OPER~CRT_OFL_ID=OFL_ID"
         "~CRT_OFL_OPER=OFL_OPER~LIT_OFL_ID=OFL_ID~QUA_OFL_ID=OFL_ID~ZOF_OFL_ID=OFL_ID~ZOF_OFL_ID2=OFL_ID"
         "~PAR_OFL_ID1=OFL_ID~PAR_OFL_CODE1=OFL_CODE~PAR_OFL_OPER1=OFL_OPER"},
    {"TBLligoftps", "Tbl98C35", "OFS_", 25, "", false, false, 3,
         "PCG_OFS_ID=OFS_ID~ZOF_OFS_ID=OFS_ID~ZOF_OFS_ID2=OFS_ID"},
    {"TBLcoloper", "Tbl3B7FC", "OPP_", 10, "", false, false, 0,
         ""},
    {"TBLsaisieof", "TblC011C", "OFA_", 43, "", false, false, 2,
         "OAZ_OFA_ID=OFA_ID~QUA_OFA_ID=OFA_ID"},
    {"TBLsaisieof_p", "Tbl59A81", "OAZ_", 18, "", false, false, 0,
         ""},
    {"TBLresat", "Tbl91AB5", "ZAT_", 43, "", false, false, 1,
         "QUA_ZAT_ID=ZAT_ID"},
    {"TBLcadence", "TblCE6C5", "CAD_", 19, "", false, false, 0,
         ""},
    {"TBLtypavance", "Tbl2870D", "TPA_", 7, "TPA_CODE", true, false, 2,
         "GAL_TPA_ID=TPA_ID~GAL_TPA_CODE=TPA_CODE"},
    {"TBLqualite", "Tbl6A0ED", "QUA_", 31, "", false, false, 1,
         "PAR_QUA_ID1=QUA_ID"},
    {"TBLqualdef", "Tbl1059E", "QDF_", 6, "QDF_CODE", true, false, 2,
         "QUA_QDF_ID=QDF_ID~QUA_QDF_CODE=QDF_CODE"},
    {"TBLqualdecis", "TblAC9E5", "QDC_", 7, "QDC_CODE", true, false, 3,
         "QUA_QDC_ID=QDC_ID~QUA_QDC_CODE=QDC_CODE~QUA_QDC_REBUT=QDC_REBUT"},
    {"TBLqualcause", "Tbl9852D", "QCA_", 6, "QCA_CODE", true, false, 6,
         "QUA_QCA_ID=QCA_ID~QUA_QCA_CODE=QCA_CODE~PAR_QCA_ID1=QCA_ID~PAR_QCA_ID2=QCA_ID~PAR_QCA_CODE1=QCA_CODE"
         "~PAR_QCA_CODE2=QCA_CODE"},
    {"TBLregqualite", "TblFDC13", "RQU_", 13, "RQU_CODE", true, false, 2,
         "ART_RQU_ID=RQU_ID~ART_RQU_CODE=RQU_CODE"},
    {"TBLctgamtet", "TblFE234", "CGT_", 14, "CGT_CODE", true, false, 17,
         "CRT_CGT_ID=CGT_ID~CRT_CGT_CODE=CGT_CODE~CRT_CGT_REVIS=CGT_REVIS~ART_CGT_ID=CGT_ID"
         "~ART_CGT_CODE=CGT_CODE~CGL_CGT_ID=CGT_ID~OFL_CGT_ID=CGT_ID~OFL_CGT_CODE=CGT_CODE"
         "~OFL_CGT_REVIS=CGT_REVIS~OFL_CGT_DESI1=CGT_DESI1~GAL_CGT_ID=CGT_ID~GAL_CGT_CODE=CGT_CODE"
         "~GAL_CGT_REVIS=CGT_REVIS~GAL_CGT_DESI1=CGT_DESI1~RQU_CGT_ID=CGT_ID~RQU_CGT_CODE=CGT_CODE"
         "~RQU_CGT_REVIS=CGT_REVIS"},
    {"TBLctgamlig", "Tbl7EA74", "CGL_", 19, "", false, false, 1,
         "CRL_CGL_ID=CGL_ID"},
    {"TBLcttypop", "TblC0782", "CTO_", 8, "CTO_DESI1", true, false, 4,
         "CRL_CTO_ID=CTO_ID~CRL_CTO_DESI1=CTO_DESI1~CGL_CTO_ID=CTO_ID~CGL_CTO_DESI1=CTO_DESI1"},
    {"TBLctreltet", "Tbl03139", "CRT_", 28, "CRT_NUMRC", true, false, 5,
         "CRL_CRT_ID=CRT_ID~PAR_CRT_ID1=CRT_ID~PAR_CRT_NUMRC1=CRT_NUMRC~PAR_CRT_ID2=CRT_ID"
         "~PAR_CRT_NUMRC2=CRT_NUMRC"},
    {"TBLctrellig", "Tbl2032B", "CRL_", 21, "", false, false, 1,
         "CRM_CRL_ID=CRL_ID"},
    {"TBLctrelmes", "Tbl35B9B", "CRM_", 13, "", false, false, 0,
         ""},
};

TEST_F(ProjectTest, ManufacturingAndQualityTableFigures) {
  mvtest::CheckTablesFigures(*Dico, kManufacturingTables);
}

// A difference computed by the database, copies two links away, the copies an
// operation and a capture keep beside their link (not calculated), a required
// copy, ranks, initial values of today and of zero, company columns without a
// link, a grid title of its own, captions as the dictionary spells them
// ("LIbellé", a date captioned "Article"), quantities in the integer format.
const TColumnRow kManufacturingColumns[] = {
    {"TBLligof", "OFL_TPECART", ftDouble, 14, 4, "Ecart tps prévu-passé", "", "Ecart entre le temps prévu et le temps passé", "FMT=#############0.0000", "", false, false, "", "", false, "", false, true, 'T', "OFL_TPPREV - OFL_TPPASS"},
    {"TBLligof", "OFL_SCM_ID", ftInteger, 0, 0, "Lien OF", "", "Lien OF", "FMT=#########0", "", false, true, "SCM_ID", "", true, "OFL_CDL_IDOF;CDL_SCM_ID", false, true, 'T'},
    {"TBLligof", "OFL_ART_CODEOT", ftChar, 25, 0, "Outillage", "", "Outillage", "", "", false, true, "ART_CODE", "", true, "OFL_ART_IDOT", false, false, 'T'},
    {"TBLligof", "OFL_PST_DESI", ftChar, 40, 0, "Poste", "", "Libellé du poste", "OBLIG=X", "", true, true, "PST_DESI", "", true, "OFL_PST_ID", false, true, 'T'},
    {"TBLligof", "OFL_RANG", ftRange, 0, 0, "N° d'op", "", "N° d'opération", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLligof", "OFL_PST_ID", ftInteger, 0, 0, "Poste", "", "Poste", "OBLIG=X~FMT=#########0", "", true, true, "PST_ID", "FRMposte", false, "", true, false, 'T'},
    {"TBLligof", "OFL_CONTRAINTE", ftEnum, 0, 0, "Contrainte", "", "Contrainte", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLligoftps", "OFS_TYPOP", ftEnum, 0, 0, "Opération", "", "Type d'opération pour valorisation", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLcoloper", "OPP_OFL_DESI", ftChar, 255, 0, "Opération", "", "Opération", "", "", false, true, "OFL_DESI", "", true, "OPP_OFL_ID", false, true, 'T'},
    {"TBLsaisieof", "OFA_DATCRE", ftDate, 0, 0, "Date", "", "Date", "IV=_DATE", "$_DATE_$", false, false, "", "", false, "", false, false, 'T'},
    {"TBLsaisieof", "OFA_QTCOM", ftDouble, 14, 8, "Qté", "", "Quantité produite", "IV=0~FMT=$QTE$", "0", false, false, "", "", false, "", false, false, 'T'},
    {"TBLsaisieof", "OFA_COL_ID", ftInteger, 0, 0, "Opérateur", "", "Opérateur", "OBLIG=X~FMT=#########0", "", true, true, "COL_ID", "FRMoperateurs", false, "", true, false, 'T'},
    {"TBLsaisieof_p", "OAZ_OFA_ID", ftInteger, 0, 0, "ID", "", "ID", "FMT=#########0", "", false, true, "OFA_ID", "", false, "", false, false, 'T'},
    {"TBLsaisieof_p", "OAZ_SOC_ID", ftInteger, 0, 0, "Société", "Société", "Société", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLresat", "ZAT_SEQU", ftInteger, 0, 0, "N° Séquence", "Séquence", "N° Séquence", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLresat", "ZAT_OFL_RANG", ftRange, 0, 0, "Opération", "", "Opération", "", "", false, true, "OFL_RANG", "", true, "ZAT_OFL_ID", false, false, 'T'},
    {"TBLresat", "ZAT_LOT_NUM", ftChar, 50, 0, "N° Lot", "", "N° Lot", "", "", false, true, "LOT_NUM", "", true, "ZAT_CDL_IDOF;CDL_LOT_ID", false, true, 'T'},
    {"TBLcadence", "CAD_SYSDC", ftDate, 8, 0, "Créé le", "", "Créé le", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtypavance", "TPA_CODE", ftChar, 15, 0, "Code", "", "Code", "CHARCASE=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLqualite", "QUA_QDC_REBUT", ftBoolean, 0, 0, "Rebut", "", "Rebut", "", "", false, true, "QDC_REBUT", "", true, "QUA_QDC_ID", false, true, 'T'},
    {"TBLqualite", "QUA_HTEUR", ftDouble, 14, 0, "Coût", "", "Coût de la non qualité", "FMT=#############0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLqualite", "QUA_USERSTAMP", ftChar, 34, 0, "Userstamp", "UserStamp", "Userstamp", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLqualite", "QUA_DATCRE", ftDate, 0, 0, "Article", "", "Article", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLregqualite", "RQU_CGT_REVIS", ftChar, 4, 0, "Révision", "", "Révision de la gamme de contrôle", "", "", false, true, "CGT_REVIS", "", true, "RQU_CGT_ID", false, true, 'T'},
    {"TBLctgamtet", "CGT_QTLOT", ftDouble, 10, 0, "Quantité", "", "Nb de pièces à contrôler", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLcttypop", "CTO_ENT_DESI1", ftChar, 20, 0, "Liste de choix", "", "Liste de choix", "", "", false, true, "ENT_DESI1", "", true, "CTO_ENT_ID", false, true, 'T'},
    {"TBLctreltet", "CRT_QTLOT", ftDouble, 14, 8, "Qté lot", "", "Qté lot", "FMT=$INT$", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLctrellig", "CRL_DESI1", ftChar, 100, 0, "LIbellé", "", "LIbellé", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLctrellig", "CRL_REPPLAN", ftChar, 50, 0, "Opération", "", "Opération", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLctrelmes", "CRM_MEMO", ftBlob, 0, 0, "Compléments", "", "Compléments", "", "", false, false, "", "", false, "", false, false, 'T'},
};

TEST_F(ProjectTest, ManufacturingAndQualityColumnsInFull) {
  mvtest::CheckColumnsInFull(*Dico, kManufacturingColumns);
}

}  // namespace
