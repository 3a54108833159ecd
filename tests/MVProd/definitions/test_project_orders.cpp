// The order line and header tables, the third parties and their addresses,
// and the reference tables of orders and third parties in the project
// folder: their descriptors against each table's figures, the tables their
// copies lie in, chosen columns in full, and the rules of the order line
// descriptor (the suffix match, the display copies read through one or two
// links, the values a duplicated line starts again from, the links to keys
// that no table of the application has).
#include <gtest/gtest.h>

#include <set>

#include "MVProdProject.h"
#include "TableFigures.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"

namespace {

using mvtest::ProjectTest;
using mvtest::TColumnRow;
using mvtest::TTableFigures;

const TTableFigures kOrderTables[] = {
    {"TBLligcomde", "Tbl6AAD3", "CDL_", 200, "", false, false, 69,
         "CRT_CDL_IDOF=CDL_ID~CRT_CDL_CODEOF=CDL_CODE~ETT_CDL_ID=CDL_ID~ETT_CDL_IDOF=CDL_ID~ETT_CDL_CODE=CDL_CODE~ETT_CDL_CODEOF=CDL_CODE~"
         "ART_CDL_IDA=CDL_ID~STK_CDL_ID=CDL_ID~BSV_CDL_ID=CDL_ID~PCG_CDL_IDOF=CDL_ID~PCG_CDL_CODEOF=CDL_CODE~PCG_CDL_CODEORI=CDL_CODEORI~"
         "PCG_CDL_DATNEG=CDL_DATNEG~PCG_CDL_BSFAIS=CDL_BSFAIS~PCG_CDL_ETATOF=CDL_ETATOF~RTC_CDL_ID=CDL_ID~RTC_CDL_DESI=CDL_DESI~RSD_CDL_ID=CDL_ID~"
         "MVL_CDL_ID=CDL_ID~MVL_CDL_CODE=CDL_CODE~MVL_CDL_IDOF=CDL_ID~MVL_CDL_IDLCT=CDL_ID~MVL_CDL_CODEOF=CDL_CODE~MVL_CDL_IDENV=CDL_ID~"
         "QUA_CDL_IDCO=CDL_ID~QUA_CDL_IDOF=CDL_ID~QUA_CDL_CODEOF=CDL_CODE~STT_CDL_ID=CDL_ID~STT_CDL_CODE=CDL_CODE~STT_CDL_IDOF=CDL_ID~"
         "STT_CDL_IDFROM=CDL_ID~OFL_CDL_IDOF=CDL_ID~OFL_CDL_IDPAR=CDL_ID~OFL_CDL_ETATOF=CDL_ETATOF~OFL_CDL_DESIOF=CDL_DESI~ZAT_CDL_IDOF=CDL_ID~"
         "ZAT_CDL_CODEOF=CDL_CODE~ZAT_CDL_DESIOF=CDL_DESI~PAR_CDL_ID=CDL_ID~PAR_CDL_IDOF1=CDL_ID~PAR_CDL_IDOF2=CDL_ID~PAR_CDL_CODEOF1=CDL_CODE~"
         "PAR_CDL_CODEOF2=CDL_CODE~OFS_CDL_IDOF=CDL_ID~OFS_CDL_IDPAR=CDL_ID~LIT_CDL_ID=CDL_ID~LIT_CDL_ID1=CDL_ID~LIT_CDL_CODE1=CDL_CODE~"
         "LIT_CDL_ID2=CDL_ID~LIT_CDL_CODE2=CDL_CODE~CLZ_CDL_ID=CDL_ID~LOT_CDL_ID=CDL_ID~LOT_CDL_CODE=CDL_CODE~OFA_CDL_IDOF=CDL_ID~"
         "OFA_CDL_CODE=CDL_CODE~OFA_CDL_IDLCT=CDL_ID~OFA_CDL_CODELCT=CDL_CODE~LIL_CDL_ID=CDL_ID~LIL_CDL_IDOF=CDL_ID~LIL_CDL_IDLCT=CDL_ID~"
         "LIL_CDL_DESI=CDL_DESI~LIL_CDL_IDFROM=CDL_ID~CAD_CDL_IDOF=CDL_ID~CAD_CDL_CODEOF=CDL_CODE~ZOF_CDL_IDOF=CDL_ID~ZOF_CDL_ID=CDL_ID~"
         "YIM_CDL_ID=CDL_ID~PRT_CDL_IDOF=CDL_ID~PRT_CDL_CODE=CDL_CODE"},
    {"TBLtetcomde", "Tbl1008F", "CDT_", 83, "", false, false, 26,
         "RTC_CDT_ID=CDT_ID~RTC_CDT_CODE=CDT_CODE~RSD_CDT_ID=CDT_ID~CDL_CDT_ID=CDT_ID~CDL_CDT_CODE=CDT_CODE~CDL_CDT_IDFAC=CDT_ID~"
         "CDL_CDT_IDLIV=CDT_ID~CDL_CDT_IDCHF=CDT_ID~CDL_CDT_CODECHF=CDT_CODE~MVT_CDT_ID=CDT_ID~MVT_CDT_CODE=CDT_CODE~PAR_CDT_IDCBN1=CDT_ID~"
         "PAR_CDT_IDCBN2=CDT_ID~PAR_CDT_ID1=CDT_ID~PAR_CDT_CODE1=CDT_CODE~PAR_CDT_ID2=CDT_ID~PAR_CDT_CODE2=CDT_CODE~LIT_CDT_ID=CDT_ID~"
         "LIT_CDT_ID1=CDT_ID~LIT_CDT_CODE1=CDT_CODE~LIT_CDT_ID2=CDT_ID~LIT_CDT_CODE2=CDT_CODE~LIL_CDT_CODE=CDT_CODE~LIL_CDT_ID=CDT_ID~"
         "YIM_CDT_ID=CDT_ID~YIM_CDT_CODE=CDT_CODE"},
    {"TBLligcomde_p", "TblB9E85", "CLZ_", 18, "", false, false, 13,
         "CDL_CLZ_ID=CLZ_ID~CDL_CLZ_CAR01=CLZ_CAR01~CDL_CLZ_CAR02=CLZ_CAR02~CDL_CLZ_CAR03=CLZ_CAR03~CDL_CLZ_CAR04=CLZ_CAR04~CDL_CLZ_DAT01=CLZ_DAT01~"
         "CDL_CLZ_DAT02=CLZ_DAT02~CDL_CLZ_DAT03=CLZ_DAT03~CDL_CLZ_DAT04=CLZ_DAT04~CDL_CLZ_NUM01=CLZ_NUM01~CDL_CLZ_NUM02=CLZ_NUM02~CDL_CLZ_NUM03=CLZ_NUM03~"
         "CDL_CLZ_NUM04=CLZ_NUM04"},
    {"TBLtiers", "Tbl5B558", "TIE_", 69, "TIE_CODE", true, false, 68,
         "CRT_TIE_ID=TIE_ID~CRT_TIE_CODE=TIE_CODE~CDT_TIE_IDCDE=TIE_ID~CDT_TIE_IDFAC=TIE_ID~CDT_TIE_IDTRA=TIE_ID~CDT_TIE_IDTRI=TIE_ID~"
         "CDT_TIE_CODECDE=TIE_CODE~CDT_TIE_CODEFAC=TIE_CODE~CDT_TIE_CODETRA=TIE_CODE~CDT_TIE_CODETRI=TIE_CODE~CDT_TIE_DESICDE=TIE_DESI~CDT_TIE_MTIRIDC=TIE_MTIRID~"
         "CDT_TIE_IDTRIZ=TIE_ID~CDT_TIE_CODETR1Z=TIE_CODE~CDT_TIE_IDTR1Z=TIE_ID~CDT_TIE_DESITR1Z=TIE_DESI~ETT_TIE_ID=TIE_ID~ETT_TIE_CODE=TIE_CODE~"
         "STK_TIE_IDOR=TIE_ID~STK_TIE_CODE=TIE_CODE~TIA_TIE_ID=TIE_ID~TIA_TIE_CODE=TIE_CODE~TIA_TIE_DESI=TIE_DESI~JNL_TIE_ID=TIE_ID~"
         "MVL_TIE_IDFAC=TIE_ID~MVL_TIE_IDCDE=TIE_ID~MVL_TIE_CODE=TIE_CODE~COL_TIE_ID=TIE_ID~QUA_TIE_ID=TIE_ID~QUA_TIE_CODE=TIE_CODE~"
         "CDL_TIE_ID=TIE_ID~CDL_TIE_CODE=TIE_CODE~CDL_TIE_DESI=TIE_DESI~STT_TIE_ID=TIE_ID~STT_TIE_CODE=TIE_CODE~MVT_TIE_IDTRA=TIE_ID~"
         "MVT_TIE_IDTRI=TIE_ID~MVT_TIE_CODE=TIE_CODE~MVT_TIE_IDFAC=TIE_ID~MVT_TIE_IDCDE=TIE_ID~MVT_TIE_CODETRA=TIE_CODE~MVT_TIE_CODECDE=TIE_CODE~"
         "MVT_TIE_CODEFAC=TIE_CODE~MVS_TIE_ID=TIE_ID~PAR_TIE_IDFO1=TIE_ID~PAR_TIE_IDFO2=TIE_ID~PAR_TIE_CODEFO1=TIE_CODE~PAR_TIE_CODEFO2=TIE_CODE~"
         "PAR_TIE_IDCL1=TIE_ID~PAR_TIE_IDCL2=TIE_ID~PAR_TIE_CODECL1=TIE_CODE~PAR_TIE_CODECL2=TIE_CODE~GRP_TIE_ID=TIE_ID~GRP_TIE_CODE=TIE_CODE~"
         "LIT_TIE_IDTRA=TIE_ID~LIT_TIE_CODETRA=TIE_CODE~LIT_TIE_IDLIV=TIE_ID~LIT_TIE_CODELIV=TIE_CODE~LOC_TIE_ID=TIE_ID~DOC_TIE_ID=TIE_ID~"
         "DOC_TIE_CODE=TIE_CODE~ADR_TIE_ID=TIE_ID~ADR_TIE_IDTRI=TIE_ID~ADR_TIE_IDTRA=TIE_ID~ADR_TIE_CODETRA=TIE_CODE~ADR_TIE_CODETRI=TIE_CODE~"
         "RGE_TIE_ID=TIE_ID~RGE_TIE_CODE=TIE_CODE"},
    {"TBLadresse", "TblC7C67", "ADR_", 35, "", false, false, 6,
         "CDT_ADR_IDLV=ADR_ID~CDT_ADR_IDCL=ADR_ID~TIE_ADR_ID=ADR_ID~TIE_ADR_VILLE=ADR_VILLE~SIT_ADR_ID=ADR_ID~LIT_ADR_ID=ADR_ID"},
    {"TBLadrjet", "TblFF32E", "ADJ_", 4, "", false, false, 4,
         "SOC_ADJ_ID=ADJ_ID~COL_ADJ_ID=ADJ_ID~TIE_ADJ_ID=ADJ_ID~ADR_ADJ_ID=ADJ_ID"},
    {"TBLgrptiers", "Tbl9C162", "GRP_", 9, "GRP_CODE", true, false, 2,
         "TIE_GRP_ID=GRP_ID~TIE_GRP_CODE=GRP_CODE"},
    {"TBLtiestat1", "TblD53F6", "ST1_", 7, "ST1_CODE", true, false, 10,
         "MVL_ST1_ID=ST1_ID~MVL_ST1_CODE=ST1_CODE~TIE_ST1_ID=ST1_ID~TIE_ST1_CODE=ST1_CODE~CDL_ST1_ID=ST1_ID~CDL_ST1_CODE=ST1_CODE~"
         "PAR_ST1_ID1=ST1_ID~PAR_ST1_ID2=ST1_ID~PAR_ST1_CODE1=ST1_CODE~PAR_ST1_CODE2=ST1_CODE"},
    {"TBLtiestat2", "TblCEA3D", "ST2_", 7, "ST2_CODE", true, false, 10,
         "MVL_ST2_ID=ST2_ID~MVL_ST2_CODE=ST2_CODE~TIE_ST2_ID=ST2_ID~TIE_ST2_CODE=ST2_CODE~CDL_ST2_ID=ST2_ID~CDL_ST2_CODE=ST2_CODE~"
         "PAR_ST2_ID1=ST2_ID~PAR_ST2_ID2=ST2_ID~PAR_ST2_CODE1=ST2_CODE~PAR_ST2_CODE2=ST2_CODE"},
    {"TBLtiestat3", "Tbl412EC", "ST3_", 7, "ST3_CODE", true, false, 10,
         "MVL_ST3_ID=ST3_ID~MVL_ST3_CODE=ST3_CODE~TIE_ST3_ID=ST3_ID~TIE_ST3_CODE=ST3_CODE~CDL_ST3_ID=ST3_ID~CDL_ST3_CODE=ST3_CODE~"
         "PAR_ST3_ID1=ST3_ID~PAR_ST3_ID2=ST3_ID~PAR_ST3_CODE1=ST3_CODE~PAR_ST3_CODE2=ST3_CODE"},
    {"TBLcoderegle", "Tbl9F898", "CRG_", 11, "CRG_CODE", true, false, 7,
         "CDT_CRG_ID=CRG_ID~CDT_CRG_CODE=CRG_CODE~CDT_CRG_DESI=CRG_DESI~TIE_CRG_ID=CRG_ID~TIE_CRG_CODE=CRG_CODE~SIT_CRG_ID=CRG_ID~"
         "SIT_CRG_CODE=CRG_CODE"},
    {"TBLtaxe", "Tbl52C11", "TAX_", 16, "TAX_CODE", true, false, 22,
         "CDT_TAX_IDTVA=TAX_ID~CDT_TAX_CODETVA=TAX_CODE~ART_TAX_IDTVA=TAX_ID~ART_TAX_IDTPF=TAX_ID~ART_TAX_CODETVA=TAX_CODE~ART_TAX_CODETPF=TAX_CODE~"
         "MVL_TAX_IDTVA=TAX_ID~MVL_TAX_IDTPF=TAX_ID~MVL_TAX_CODETVA=TAX_CODE~MVL_TAX_CODETPF=TAX_CODE~TIE_TAX_IDTVA=TAX_ID~TIE_TAX_CODETVA=TAX_CODE~"
         "CDL_TAX_IDTVA=TAX_ID~CDL_TAX_IDTPF=TAX_ID~CDL_TAX_CODETPF=TAX_CODE~CDL_TAX_CODETVA=TAX_CODE~SIT_TAX_IDTVA=TAX_ID~SIT_TAX_CODETVA=TAX_CODE~"
         "SIT_TAX_IDTPF=TAX_ID~SIT_TAX_CODETPF=TAX_CODE~SIT_TAX_IDEXO=TAX_ID~SIT_TAX_CODEEXO=TAX_CODE"},
    {"TBLregtva", "Tbl1E2B8", "RTV_", 3, "RTV_CODE", true, false, 4,
         "TIE_RTV_ID=RTV_ID~TIE_RTV_CODE=RTV_CODE~SIT_RTV_ID=RTV_ID~SIT_RTV_CODE=RTV_CODE"},
    {"TBLmonnaie", "Tbl277DB", "MON_", 8, "MON_CODE", true, false, 15,
         "CDT_MON_ID=MON_ID~CDT_MON_CODE=MON_CODE~TIA_MON_ID=MON_ID~TIA_MON_CODE=MON_CODE~MVL_MON_ID=MON_ID~MVL_MON_CODE=MON_CODE~"
         "TIE_MON_ID=MON_ID~TIE_MON_CODE=MON_CODE~CDL_MON_ID=MON_ID~SIT_MON_ID=MON_ID~SIT_MON_CODE=MON_CODE~MVT_MON_ID=MON_ID~"
         "MVT_MON_CODE=MON_CODE~TSQ_MON_ID=MON_ID~TSQ_MON_CODE=MON_CODE"},
    {"TBLpays", "TblCCFE3", "PAY_", 6, "PAY_CODE", true, false, 3,
         "ADR_PAY_ID=PAY_ID~ADR_PAY_CODE=PAY_CODE~ADR_PAY_DESI=PAY_DESI"},
    {"TBLmodetrans", "TblCB1F9", "MTR_", 7, "MTR_CODE", true, false, 5,
         "CDT_MTR_ID=MTR_ID~CDT_MTR_CODE=MTR_CODE~CDT_MTR_DESI=MTR_DESI~TIE_MTR_ID=MTR_ID~TIE_MTR_CODE=MTR_CODE"},
    {"TBLnatdeclar", "TblE60CB", "NDC_", 6, "NDC_CODE", true, false, 4,
         "ART_NDC_ID=NDC_ID~ART_NDC_CODE=NDC_CODE~CDL_NDC_ID=NDC_ID~CDL_NDC_CODE=NDC_CODE"},
    {"TBLtarspqte", "TblDF2D1", "TSQ_", 20, "", false, false, 0,
         ""},
    {"TBLtetmodope", "Tbl89761", "MOT_", 8, "MOT_CODE", true, false, 4,
         "SIT_MOT_CODE=MOT_CODE~SIT_MOT_ID=MOT_ID~PAR_MOT_ID=MOT_ID~PAR_MOT_CODE=MOT_CODE"},
    {"TBLmodopejet", "Tbl2823F", "MOJ_", 4, "", false, false, 5,
         "CDT_MOJ_ID=MOJ_ID~TIA_MOJ_ID=MOJ_ID~TIE_MOJ_ID=MOJ_ID~MVT_MOJ_ID=MOJ_ID~MOT_MOJ_ID=MOJ_ID"},
    {"TBLrestrict", "Tbl34356", "RTC_", 17, "", false, false, 0,
         ""},
    {"TBLresjet", "Tbl03FB4", "RTJ_", 5, "", false, false, 3,
         "ART_RTJ_ID=RTJ_ID~RTC_RTJ_ID=RTJ_ID~TIE_RTJ_ID=RTJ_ID"},
};

TEST_F(ProjectTest, OrderAndThirdPartyTableFigures) {
  const std::set<std::string> prefixes = mvtest::TablePrefixes(*Dico);
  for (const TTableFigures& f : kOrderTables) {
    SCOPED_TRACE(f.Name);
    TKwTblObject* t = Table(f.Name);
    ASSERT_NE(t, nullptr);
    mvtest::CheckTableFigures(*Dico, *t, f, prefixes);
  }
  KwRtCreateRegistries();
  TComponent app(nullptr);
  KwRtRegisterDicoTables(*Dico, &app);
  for (const TTableFigures& f : kOrderTables) mvtest::CheckCopiesResolve(f, prefixes, {});
  KwRtFreeRegistries();
}

// Irregular cells among them: links to keys no table has, an integer
// with decimals or a letter case, enumerations and dates sized as numbers,
// display copies that are required or not marked calculated, a chain
// through a table still to come, initial values in quotes or naming a
// parameter, captions without a label or a hint.
const TColumnRow kOrderColumns[] = {
    {"TBLligcomde", "CDL_CDT_ID", ftInteger, 15, 0, "Entête", "", "Entête", "FMT=#########0", "", false, true, "CDT_ID", "FRMselcdt", false, "", true, false, 'T'},
    {"TBLligcomde", "CDL_ART_CODE", ftChar, 25, 0, "Article", "", "Article", "", "", false, true, "ART_CODE", "", true, "CDL_ART_ID", false, true, 'T'},
    {"TBLligcomde", "CDL_DATNEG", ftDate, 25, 0, "Délai", "", "Délai accepté par le tiers", "OBLIG=X~IV=_DATE", "$_DATE_$", true, false, "", "", false, "", false, false, 'T'},
    {"TBLligcomde", "CDL_TAX_IDTVA", ftInteger, 15, 0, "TVA", "", "TVA", "IV=PAR_S['GP_SITIDTVA']~FMT=#########0", "PAR_S['GP_SITIDTVA']", false, true, "TAX_ID", "FRMtaxe", false, "", true, false, 'T'},
    {"TBLligcomde", "CDL_SCM_ID", ftInteger, 25, 0, "", "", "", "FMT=#########0", "", false, true, "SCM_ID", "", false, "", true, false, 'T'},
    {"TBLligcomde", "CDL_EXCEL", ftBlob, 1, 0, "Excel", "", "Excel", "", "", false, false, "", "", false, "", false, false, 'X'},
    {"TBLligcomde", "CDL_IMAGE1", ftBlob, 1, 0, "Image 1", "", "Image 1", "", "", false, false, "", "", false, "", false, false, 'I'},
    {"TBLligcomde", "CDL_ART_CODEGA", ftChar, 25, 0, "Gamme", "", "Gamme", "", "", false, true, "ART_CODE", "", true, "CDL_GAT_ID;GAT_ART_ID", false, true, 'T'},
    {"TBLligcomde", "CDL_RGE_CODE", ftChar, 15, 0, "Reg. Gest.", "", "Règle de gestion", "", "", false, true, "RGE_CODE", "", true, "CDL_ART_ID;ART_RGE_ID", false, true, 'T'},
    {"TBLligcomde", "CDL_GAL_RANG", ftRange, 14, 0, "Op liée", "", "Op liée", "", "", false, true, "GAL_RANG", "", true, "CDL_GAL_ID", false, false, 'T'},
    {"TBLligcomde", "CDL_CDL_IDCIS", ftInteger, 15, 0, "Contremarque", "", "Contremarque inter société", "FMT=#########0", "", false, true, "CDL_IDCIS", "", false, "", false, false, 'T'},
    {"TBLligcomde", "CDL_SITMS", ftEnum, 0, 0, "Sites", "Sites", "Sites", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLligcomde", "CDL_NOT_INDICE", ftInteger, 15, 0, "Indice", "", "Indice", "FMT=#########0", "", false, true, "NOT_INDICE", "", true, "CDL_NOT_ID", false, true, 'T'},
    {"TBLligcomde", "CDL_SIT_ID", ftInteger, 15, 0, "Site de livraison", "", "Site de livraison", "FMT=#########0", "", false, true, "SIT_ID", "FRMsite", false, "", false, false, 'T'},
    {"TBLligcomde", "CDL_PCFACT", ftDouble, 3, 2, "% Facturable", "", "% Facturable", "IV=100~FMT=##0.00", "100", false, false, "", "", false, "", false, false, 'T'},
    {"TBLligcomde", "CDL_GAT_ID", ftInteger, 15, 0, "Gamme", "", "Gamme", "FMT=#########0", "", false, true, "GAT_ID", "FRMtetgamme", false, "", false, false, 'T'},
    {"TBLtetcomde", "CDT_LFAC", ftBoolean, 15, 0, "Facturable", "", "Facturable", "IV='X'", "'X'", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetcomde", "CDT_SIT_ID", ftInteger, 15, 0, "Site", "", "Site associé", "IV=PAR_I['GP_SITEID']~FMT=#########0", "PAR_I['GP_SITEID']", false, true, "SIT_ID", "FRMsite", false, "", true, false, 'T'},
    {"TBLtetcomde", "CDT_LIBAC", ftBlob, 15, 0, "Libellé des accomptes", "", "|A1|100|01/01/2006|150HT|200TTC|A2|", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetcomde", "CDT_ACJ_ID", ftInteger, 15, 0, "Jeton action", "", "Jeton action", "FMT=#########0", "", false, true, "ACJ_ID", "", false, "", false, false, 'T'},
    {"TBLtetcomde", "CDT_AVTDEVIS", ftEnum, 3, 2, "Avancement", "", "Avancement", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetcomde", "CDT_TIE_IDTRIZ", ftInteger, 15, 0, "Transfert de", "", "Transfert de", "FMT=#########0", "", false, true, "TIE_ID", "FRMtieselect", false, "", false, false, 'T'},
    {"TBLtetcomde", "CDT_TIE_IDTR1Z", ftInteger, 15, 0, "Transfert de", "", "Transfert de", "FMT=#########0", "", false, true, "TIE_ID", "FRMtieselect", false, "", true, false, 'T'},
    {"TBLtetcomde", "CDT_TIE_DESITR1Z", ftChar, 50, 0, "Transfert de", "", "Transfert de", "", "", false, true, "TIE_DESI", "", true, "CDT_TIE_IDTR1Z", false, true, 'T'},
    {"TBLtetcomde", "CDT_CHG_CODE", ftChar, 34, 0, "Code regroupement", "Code regroupement", "Code regroupement", "", "", false, true, "CHG_CODE", "", true, "CDT_CHG_ID", false, true, 'T'},
    {"TBLligcomde_p", "CLZ_SOC_ID", ftInteger, 11, 0, "Société", "", "Société", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLligcomde_p", "CLZ_DAT01", ftDate, 30, 0, "Champ Date 1", "", "Champ Date 1", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtiers", "TIE_MAXDEC", ftInteger, 14, 4, "Maximum découvert autorisé", "", "Maximum découvert autorisé", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtiers", "TIE_JOURNAL", ftChar, 3, 0, "Journal", "", "Journal", "Charcase=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtiers", "TIE_PROMO", ftBoolean, 15, 0, "Promo", "", "Promo", "IV=X", "X", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtiers", "TIE_ACTIF", ftChar, 1, 0, "Tiers actif (O/N)", "", "Tiers actif", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtiers", "TIE_SOC_CODE", ftChar, 17, 0, "Etablissement", "Société", "Etablissement", "", "", false, true, "SOC_CODE", "", true, "TIE_SOC_ID", false, true, 'T'},
    {"TBLtiers", "TIE_TYPE", ftEnum, 2, 0, "Type", "", "Type CLI, FOU, PRO, TRA, TRI, ...", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtiers", "TIE_TIE_IDG", ftInteger, 15, 0, "Regroupement", "", "Regroupement", "FMT=#########0", "", false, true, "TIE_ID", "FRMtieselect", false, "", false, false, 'T'},
    {"TBLadresse", "ADR_TIE_ID", ftInteger, 15, 0, "", "", "Pour avoir un lien dans le SelecteurDB", "FMT=#########0", "", false, true, "TIE_ID", "", false, "", false, false, 'T'},
    {"TBLadresse", "ADR_PAY_DESI", ftChar, 30, 0, "Pays", "", "Pays", "", "", false, true, "PAY_DESI", "", true, "ADR_PAY_ID", false, true, 'T'},
    {"TBLadrjet", "ADJ_USERSTAMP", ftChar, 34, 0, "UserStamp", "UserStamp", "", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLgrptiers", "GRP_TIE_CODE", ftChar, 15, 0, "Référence", "", "Référence", "", "", false, true, "TIE_CODE", "", true, "GRP_TIE_ID", false, true, 'T'},
    {"TBLtiestat2", "ST2_SOC_ID", ftInteger, 0, 0, "Société", "Société", "", "FMT=#########0", "", false, true, "SOC_ID", "", false, "", false, false, 'T'},
    {"TBLrestrict", "RTC_MESSAGE", ftChar, 60, 0, "Message", "", "Message", "Oblig=X", "", true, false, "", "", false, "", false, false, 'T'},
    {"TBLrestrict", "RTC_SCM_CODE", ftChar, 15, 0, "Transaction", "", "Transaction", "Oblig=X", "", true, true, "SCM_CODE", "", true, "RTC_SCM_ID", false, true, 'T'},
    {"TBLrestrict", "RTC_ACV_ID", ftInteger, 15, 0, "Active", "", "Active=0 sinon désactivé par ACV_ID", "FMT=#########0", "", false, true, "ACV_ID", "", false, "", false, false, 'T'},
    {"TBLtaxe", "TAX_ART_DESI1", ftChar, 40, 0, "Code prestation", "", "Code prestation", "OBLIG=X", "", true, true, "ART_DESI1", "", true, "TAX_ART_ID", false, true, 'T'},
    {"TBLtaxe", "TAX_POSITION", ftInteger, 10, 0, "Position", "", "Position pour pied de document", "CHARCASE=U~FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLmonnaie", "MON_DATEMAJ", ftDate, 14, 4, "Date de mise à jour", "", "Date de mise à jour", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLmonnaie", "MON_IN", ftBoolean, 14, 4, "Monnaie IN", "", "Monnaie IN", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLpays", "PAY_TRL_ID", ftInteger, 15, 0, "Langue", "", "Langue", "OBLIG=X~FMT=#########0", "", true, true, "TRL_ID", "FRMtranslng", false, "", true, false, 'T'},
    {"TBLtarspqte", "TSQ_TIA_ID", ftInteger, 15, 0, "Tiers/Produit", "", "Tiers/Produit", "FMT=#########0", "", false, true, "TIA_ID", "", false, "", false, false, 'T'},
    {"TBLtetmodope", "MOT_SIT_ID", ftInteger, 15, 0, "Site", "", "Modèle du site", "FMT=#########0", "", false, true, "SIT_ID", "FRMsite", false, "", true, false, 'T'},
    {"TBLresjet", "RTJ_SITMS", ftEnum, 0, 0, "Sites", "Sites", "", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLcoderegle", "CRG_PREGL", ftDouble, 3, 2, "Pourcentage à régler", "", "Pourcentage à régler", "FMT=##0.00", "", false, false, "", "", false, "", false, false, 'T'},
};

TEST_F(ProjectTest, OrderAndThirdPartyColumnsInFull) {
  KwRtCreateRegistries();
  TComponent app(nullptr);
  KwRtRegisterDicoTables(*Dico, &app);
  for (const TColumnRow& r : kOrderColumns) mvtest::CheckColumnInFull(r);
  KwRtFreeRegistries();
}

class OrderLineDescriptor : public ProjectTest {
protected:
  void SetUp() override {
    ProjectTest::SetUp();
    KwRtCreateRegistries();
    KwRtRegisterDicoTables(*Dico, &App);
    Lines = KwTblManager->TableByPrefix("CDL_");
    ASSERT_NE(Lines, nullptr);
  }
  void TearDown() override { KwRtFreeRegistries(); }
  TKwRtFieldInfo Info(const std::string& Column) {
    TKwRtFieldInfo i;
    KwRtGetFieldInfo(KwTblManager->TableByPrefix(Column.substr(0, 4)), Column, i);
    return i;
  }
  TComponent App{nullptr};
  TKwRtTblItem* Lines = nullptr;
};

TEST_F(OrderLineDescriptor, SuffixesMatchExactlyAfterTheEntryUpperCasesThem) {
  EXPECT_EQ(Lines, KwTblManager->TableByFileName("Tbl6AAD3"));
  EXPECT_EQ(Lines->FIsUser, false);
  EXPECT_EQ(Info("cdl_art_code").DetailField, "ART_CODE");
  TKwRtFieldInfo direct;
  Lines->GetFieldInfo("art_code", direct);
  EXPECT_EQ(direct.FieldType, ftUnknown);
  // A value that hand-written SQL computes under a column name of the table.
  const TKwRtFieldInfo unknown = Info("CDL_QTMANQ");
  EXPECT_EQ(unknown.FieldType, ftUnknown);
  EXPECT_EQ(unknown.LeftJoinStr, "?");
  EXPECT_EQ(unknown.ControlLabel, "");
  // Option keys in any case: "Charcase=U" turns input to upper case, "Oblig=X" makes a column required.
  EXPECT_TRUE(KwRtOptionSet(Info("TIE_JOURNAL").Picture, "CHARCASE"));
  for (const char* column : {"RTC_MESSAGE", "RTC_SCM_ID", "RTC_SCM_CODE"}) EXPECT_TRUE(Info(column).Required) << column;
}

TEST_F(OrderLineDescriptor, DisplayCopiesAndWhatTheyReadThrough) {
  std::set<std::string> notCalculated;
  int copies = 0, chains = 0;
  auto* t = Table("TBLligcomde");
  for (int j = 0; j < t->GetColCount(); ++j) {
    const std::string name = "CDL_" + t->GetColumns(j)->Name;
    const TKwRtFieldInfo i = Info(name);
    if (!i.LeftJoinChk) continue;
    SCOPED_TRACE(name);
    ++copies;
    chains += i.LeftJoinStr.find(';') != std::string::npos;
    EXPECT_TRUE(i.HasRelation);
    if (!i.Calculated) notCalculated.insert(name);
    // The first link of the path is a link column of the line, marked joined
    // when the copy reads one link away (a chain alone does not mark it).
    const size_t semi = i.LeftJoinStr.find(';');
    const TKwRtFieldInfo link = Info(i.LeftJoinStr.substr(0, semi));
    EXPECT_TRUE(link.HasRelation && !link.LeftJoinChk);
    if (semi == std::string::npos) {
      EXPECT_TRUE(link.LeftJoinRef);
    }
  }
  EXPECT_EQ(copies, 57);
  EXPECT_EQ(chains, 5);
  EXPECT_EQ(notCalculated, (std::set<std::string>{"CDL_ART_MARQ", "CDL_GAL_RANG", "CDL_OFL_RANG", "CDL_CLZ_DAT01",
                                                   "CDL_CLZ_DAT02", "CDL_CLZ_DAT03", "CDL_CLZ_DAT04"}));
  EXPECT_EQ(Info("CDL_SFM_CODE").LeftJoinStr, "CDL_ART_ID;ART_SFM_ID");
  EXPECT_EQ(Info("CDL_FIC_CODEART").LeftJoinStr, "CDL_ART_ID;ART_FIC_ID");
  EXPECT_FALSE(Info("CDL_GAT_ID").LeftJoinRef);  // only the chain to the article of its routing
  // A link that no copy reads through, beside one that feeds two copies.
  EXPECT_FALSE(Info("CDT_TIE_IDTRIZ").LeftJoinRef);
  EXPECT_TRUE(Info("CDT_TIE_IDTR1Z").LeftJoinRef);
}

TEST_F(OrderLineDescriptor, ADuplicatedLineStartsItsQuantitiesAgain) {
  std::set<std::string> again;
  auto* t = Table("TBLligcomde");
  for (int j = 0; j < t->GetColCount(); ++j) {
    const std::string name = "CDL_" + t->GetColumns(j)->Name;
    if (Info(name).InitOnDuplicMode) again.insert(name);
  }
  EXPECT_EQ(again, (std::set<std::string>{"CDL_ETAT", "CDL_QTLIV", "CDL_QTRET", "CDL_QTSOL", "CDL_QTSIM",
                                           "CDL_QTFAIS"}));
  EXPECT_EQ(Info("CDL_QTLIV").InitValue, "0");
  EXPECT_EQ(Info("CDL_ETAT").InitValue, "");  // initialised as any enumerated column
}

// Links to keys that no table of the application has: no table to look up
// or to join, no copy through them.
TEST_F(OrderLineDescriptor, LinksToKeysWithoutATable) {
  for (const char* column : {"CDT_ACJ_ID", "TIE_ACJ_ID", "RTC_ACV_ID"}) {
    SCOPED_TRACE(column);
    const TKwRtFieldInfo i = Info(column);
    EXPECT_TRUE(i.HasRelation);
    EXPECT_FALSE(i.LeftJoinRef);
    EXPECT_EQ(KwTblManager->TableByPrefix(i.DetailField.substr(0, 4)), nullptr);
  }
  // The counterparts in the other company name their own table, by a column it does not have.
  for (const char* column : {"CDL_CDL_IDCIS", "CDT_CDT_IDCIS"}) {
    SCOPED_TRACE(column);
    const TKwRtFieldInfo i = Info(column);
    EXPECT_EQ(i.DetailField.substr(4), "IDCIS");
    EXPECT_EQ(Info(i.DetailField).FieldType, ftUnknown);
    EXPECT_FALSE(i.LeftJoinRef);
  }
}

}  // namespace
