// The printing, document, label, filter, translation, enumeration, task and
// system-list tables of the project folder: their descriptors against each
// table's figures, and chosen columns in full.
#include <gtest/gtest.h>

#include <set>

#include "MVProdProject.h"
#include "TableFigures.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"

namespace {

using mvtest::ProjectTest;
using mvtest::TColumnRow;
using mvtest::TTableFigures;

const TTableFigures kDocumentTables[] = {
    {"TBLimpress", "Tbl8A71B", "IMP_", 9, "", false, false, 2,
         "DOJ_IMP_ID=IMP_ID~PAR_IMP_ID=IMP_ID"},
    {"TBLimpcli", "Tbl59C92", "IMC_", 8, "", false, false, 1,
         "DOJ_IMC_ID=IMC_ID"},
    {"TBLimpdoc", "Tbl29FE9", "DOJ_", 12, "", false, false, 0,
         ""},
    {"TBLdoctype", "Tbl2AAF3", "DCY_", 7, "DCY_CODE", true, false, 5,
         "DOJ_DCY_ID=DCY_ID~DOJ_DCY_CODE=DCY_CODE~DCL_DCY_CODE=DCY_CODE~DOC_DCY_ID=DCY_ID~DOC_DCY_CODE=DCY_CODE"},
    {"TBLdocument", "TblC0D6F", "DOC_", 19, "", false, false, 2,
         "DCL_DOC_ID=DOC_ID~DCL_DOC_NOM=DOC_NOM"},
    {"TBLdoclien", "Tbl6E4E9", "DCL_", 10, "", false, false, 1,
         "YIM_DCL_ID=DCL_ID"},
    {"TBLjournal", "Tbl46A02", "JNL_", 14, "", false, false, 0,
         ""},
    {"TBLtetetq", "Tbl149C9", "ETT_", 29, "", false, false, 1,
         "ETL_ETT_ID=ETT_ID"},
    {"TBLligetq", "TblC0645", "ETL_", 3, "", false, false, 0,
         ""},
    {"TBLfmtetq", "Tbl3B4A3", "ETF_", 10, "ETF_CODE", true, false, 4,
         "ETT_ETF_ID=ETF_ID~ETT_ETF_CODE=ETF_CODE~SIT_ETF_IDOF=ETF_ID~SIT_ETF_CODEOF=ETF_CODE"},
    {"TBLzimpof", "TblDE235", "ZOF_", 14, "", false, false, 0,
         ""},
    {"TBLimptmp", "TblEDD66", "YIM_", 34, "", false, false, 0,
         ""},
    {"TBLfiltrestd", "Tbl1A2F7", "FTS_", 10, "", false, false, 1,
         "FTU_FTS_ID=FTS_ID"},
    {"TBLfiltreusr", "TblC0569", "FTU_", 11, "", false, false, 0,
         ""},
    {"TBLfiltrefld", "TblF9873", "FTX_", 8, "", false, false, 0,
         ""},
    {"TBLtransdat", "Tbl14C3E", "TRD_", 10, "", false, false, 0,
         ""},
    {"TBLtranslng", "Tbl8B596", "TRL_", 3, "TRL_CODE", true, false, 12,
         "TRD_TRL_ID=TRL_ID~TRD_TRL_CODE=TRL_CODE~COL_TRL_ID=TRL_ID~COL_TRL_CODE=TRL_CODE~TIE_TRL_ID=TRL_ID~TIE_TRL_CODE=TRL_CODE~"
         "SIT_TRL_ID=TRL_ID~SIT_TRL_CODE=TRL_CODE~PAR_TRL_ID=TRL_ID~PAR_TRL_CODE=TRL_CODE~PAY_TRL_ID=TRL_ID~PAY_TRL_CODE=TRL_CODE"},
    {"TBLlangues", "Tbl41D7E", "LNG_", 5, "", false, false, 0,
         ""},
    {"TBLenumtype", "Tbl2EA5D", "ENT_", 7, "", false, false, 7,
         "RUB_ENT_ID=ENT_ID~RUB_ENT_DESI1=ENT_DESI1~RSG_ENT_IDACT=ENT_ID~RSG_ENT_DESI1ACT=ENT_DESI1~ENU_ENT_ID=ENT_ID~CTO_ENT_ID=ENT_ID~"
         "CTO_ENT_DESI1=ENT_DESI1"},
    {"TBLenumeres", "Tbl4FC82", "ENU_", 8, "", false, false, 4,
         "RSG_ENU_IDACT=ENU_ID~RSG_ENU_DESI1ACT=ENU_DESI1~RTL_ENU_ID1=ENU_ID~RTL_ENU_ID2=ENU_ID"},
    {"TBLchamppar", "Tbl6BE3E", "CPP_", 13, "", false, false, 5,
         "PAR_CPP_ID=CPP_ID~PAR_CPP_DESI1=CPP_DESI1~PAR_CPP_CHAMP=CPP_CHAMP~PMV_CPP_ID=CPP_ID~PMV_CPP_DESI1=CPP_DESI1"},
    {"TBLtopmsg", "Tbl89473", "TMG_", 7, "TMG_CODE", true, false, 0,
         ""},
    {"TBLcouleur", "Tbl15022", "CLR_", 3, "CLR_CODE", true, false, 4,
         "SOC_CLR_ID=CLR_ID~SOC_CLR_CODE=CLR_CODE~SIT_CLR_ID=CLR_ID~SIT_CLR_CODE=CLR_CODE"},
    {"TBLtask", "Tbl5AFE6", "TSK_", 16, "", false, false, 0,
         ""},
    {"TBLtrace", "Tbl88C78", "TRC_", 10, "", false, false, 0,
         ""},
    {"TBLtmptab", "Tbl87E34", "TTT_", 7, "", false, false, 6,
         "PAR_TTT_ID1=TTT_ID~PAR_TTT_CODE1=TTT_CODE~PAR_TTT_ID2=TTT_ID~PAR_TTT_CODE2=TTT_CODE~PAR_TTT_DESI11=TTT_DESI1~PAR_TTT_DESI12=TTT_DESI1"},
};

TEST_F(ProjectTest, DocumentLabelAndSystemTableFigures) {
  mvtest::CheckTablesFigures(*Dico, kDocumentTables);
}

// Irregular cells among them: an option text "OBLIG=X;" that still makes the
// column required, a PDF blob, 64-bit record identifiers, a copy two links
// away, a stored link to a code, text with decimals, a floating column
// without decimals, company columns typed as keys, a hint set to none.
const TColumnRow kDocumentColumns[] = {
    {"TBLtransdat", "TRD_TRL_ID", ftInteger, 15, 0, "Langue", "", "Langue", "OBLIG=X;~FMT=#########0", "", true, true, "TRL_ID", "FRMtranslng", false, "", true, false, 'T'},
    {"TBLtransdat", "TRD_TRL_CODE", ftChar, 5, 0, "Langue", "", "Langue", "", "", false, true, "TRL_CODE", "", true, "TRD_TRL_ID", false, true, 'T'},
    {"TBLtransdat", "TRD_RECID", ftEnum, 20, 0, "ID", "", "ID", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtrace", "TRC_IDORI", ftEnum, 3, 0, "ID origine", "", "ID origine", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLjournal", "JNL_PDF", ftBlob, 15, 0, "Pdf", "", "Pdf", "", "", false, false, "", "", false, "", false, false, 'P'},
    {"TBLjournal", "JNL_HEUCRE", ftTime, 6, 0, "Heure", "", "Heure", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLjournal", "JNL_SOC_ID", ftInteger, 0, 0, "Société", "Société", "Société", "FMT=#########0", "", false, true, "SOC_ID", "", false, "", false, false, 'T'},
    {"TBLdoclien", "DCL_DOC_ID", ftInteger, 15, 0, "Document", "", "Document", "FMT=#########0", "", false, true, "DOC_ID", "", false, "", true, false, 'T'},
    {"TBLdoclien", "DCL_DCY_CODE", ftChar, 15, 0, "Type", "", "Type", "", "", false, true, "DCY_CODE", "", true, "DCL_DOC_ID;DOC_DCY_ID", false, true, 'T'},
    {"TBLdocument", "DOC_TIE_CODE", ftChar, 15, 0, "Tiers", "", "Tiers", "", "", false, true, "TIE_CODE", "FRMtiers", true, "DOC_TIE_ID", false, true, 'T'},
    {"TBLdoctype", "DCY_CODE", ftChar, 15, 0, "Code", "", "Code", "CHARCASE=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLdoctype", "DCY_EXTENSION", ftChar, 40, 0, "Extension", "", "Extension des documents (XLS;JPG;DOC)", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLdoctype", "DCY_SOC_ID", ftAutoInc, 0, 0, "Société", "", "Société", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetetq", "ETT_NBCOLIS", ftInteger, 15, 0, "Nb colis", "", "Nb colis", "OBLIG=X~FMT=#########0", "", true, false, "", "", false, "", false, false, 'T'},
    {"TBLtetetq", "ETT_ETF_ID", ftInteger, 15, 0, "Format", "", "Format", "OBLIG=X~FMT=#########0", "", true, true, "ETF_ID", "FRMfmtetq", false, "", true, false, 'T'},
    {"TBLtetetq", "ETT_DATCRE", ftDate, 15, 0, "Date", "", "Date", "IV=_DATE", "$_DATE_$", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetetq", "ETT_LOT_CODE", ftChar, 15, 0, "N° de lot", "", "N° de lot", "", "", false, true, "LOT_DOCU", "", true, "ETT_LOT_ID", false, true, 'T'},
    {"TBLtetetq", "ETT_COLISF", ftChar, 25, 0, "Formule", "", "Formule de numérotation, exemple : «N° #N (#I sur #T)» avec #N=Numéro #I=Index #T=Total", "OBLIG=X", "", true, false, "", "", false, "", false, false, 'T'},
    {"TBLtetetq", "ETT_FIRSTNO", ftInteger, 15, 0, "Premier n°", "", "Valeur du premier n°", "IV=1~FMT=#########0", "1", false, false, "", "", false, "", false, false, 'T'},
    {"TBLfmtetq", "ETF_FIELDS", ftChar, 40, 0, "Champs", "", "1;5;7", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLimptmp", "YIM_GAT_INDICE", ftInteger, 25, 0, "Indice gamme", "", "Indice gamme", "FMT=#########0", "", false, true, "GAT_INDICE", "", true, "YIM_GAT_ID", false, true, 'T'},
    {"TBLimptmp", "YIM_CDT_CODE", ftChar, 15, 0, "Code gamme", "", "Code gamme", "", "", false, true, "CDT_CODE", "", false, "", false, false, 'T'},
    {"TBLimptmp", "YIM_DELAI", ftInteger, 14, 4, "Délai en jours", "", "Délai en jours", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLimptmp", "YIM_TYPDC", ftChar, 1, 4, "Type composant", "", "'G'éré 'N'on géré", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLimpress", "IMP_ID", ftAutoInc, 0, 0, "ID", "ID", "ID", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLimpress", "IMP_RANG", ftRange, 25, 0, "Rang", "", "Rang", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLimpcli", "IMC_PARAMS", ftBlob, 5, 0, "Paramètres", "", "Paramètres", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLchamppar", "CPP_LIGN", ftDouble, 3, 0, "Ligne", "", "Ligne", "FMT=##0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLfiltrefld", "FTX_FIELDNAME", ftChar, 15, 0, "Champ", "", "Champ", "CharCase=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtopmsg", "TMG_SITMS", ftEnum, 0, 0, "Sites", "Sites", "", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLlangues", "LNG_CODE", ftChar, 120, 0, "Code", "", "ATTENTION si changement de taille (120) ajuster dans fonction TD de CODmain", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtask", "TSK_USERID", ftChar, 8, 0, "Où ?", "", "Id du user (USR12345) ou 'S' pour le rereviru", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLenumeres", "ENU_ENT_ID", ftInteger, 15, 0, "Lien Type", "", "Lien Type", "FMT=#########0", "", false, true, "ENT_ID", "", false, "", false, false, 'T'},
    {"TBLcouleur", "CLR_VALUE", ftInteger, 25, 0, "Valeur", "", "Valeur", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLzimpof", "ZOF_OFL_ID2", ftInteger, 15, 0, "Temps prévus 2ème", "", "Temps prévus 2ème", "FMT=#########0", "", false, true, "OFL_ID", "", false, "", false, false, 'T'},
};

TEST_F(ProjectTest, DocumentLabelAndSystemColumnsInFull) {
  mvtest::CheckColumnsInFull(*Dico, kDocumentColumns);
}

}  // namespace
