// The article, nomenclature, group, routing, work-centre and timetable
// tables of the project folder: their descriptors against each table's
// figures, the tables their copies name (in the folder or still to come),
// the link columns that name their table, the join paths of the display
// copies, and chosen columns in full.
#include <gtest/gtest.h>

#include <set>

#include "MVProdProject.h"
#include "TableFigures.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

using mvtest::ProjectTest;
using mvtest::TColumnRow;
using mvtest::TTableFigures;

const TTableFigures kArticleTables[] = {
    {"TBLarticle", "Tbl17C0F", "ART_", 92, "ART_CODE", true, false, 181,
         "CRT_ART_ID=ART_ID~CDT_ART_ID=ART_ID~ETT_ART_ID=ART_ID~STK_ART_ID=ART_ID~BSV_ART_ID=ART_ID~ARZ_ART_ID=ART_ID~"
         "TIA_ART_ID=ART_ID~PCG_ART_ID=ART_ID~TP0_ART_ID=ART_ID~NOT_ART_ID=ART_ID~NOL_ART_ID=ART_ID~RCB_ART_ID=ART_ID~"
         "TAX_ART_ID=ART_ID~MVL_ART_ID=ART_ID~QUA_ART_ID=ART_ID~CDL_ART_ID=ART_ID~STT_ART_ID=ART_ID~CBT_ART_ID=ART_ID~"
         "MVS_ART_ID=ART_ID~ZAT_ART_ID=ART_ID~GAO_ART_ID=ART_ID~MDA_ART_ID=ART_ID~MDC_ART_ID=ART_ID~GPT_ART_ID=ART_ID~"
         "LOT_ART_ID=ART_ID~OFA_ART_ID=ART_ID~LIL_ART_ID=ART_ID~GAL_ART_ID=ART_ID~BSA_ART_ID=ART_ID~GAT_ART_ID=ART_ID~"
         "YIM_ART_ID=ART_ID~PRT_ART_ID=ART_ID~PRJ_ART_ID=ART_ID~FPR_ART_ID=ART_ID~CHO_ART_ID=ART_ID~CRT_ART_CODE=ART_CODE~"
         "CDT_ART_CODE=ART_CODE~ETT_ART_CODE=ART_CODE~STK_ART_CODE=ART_CODE~BSV_ART_CODE=ART_CODE~TIA_ART_CODE=ART_CODE~TP0_ART_CODE=ART_CODE~"
         "NOT_ART_CODE=ART_CODE~NOL_ART_CODE=ART_CODE~RCB_ART_CODE=ART_CODE~TAX_ART_CODE=ART_CODE~MVL_ART_CODE=ART_CODE~QUA_ART_CODE=ART_CODE~"
         "CDL_ART_CODE=ART_CODE~STT_ART_CODE=ART_CODE~MVS_ART_CODE=ART_CODE~ZAT_ART_CODE=ART_CODE~GAO_ART_CODE=ART_CODE~MDA_ART_CODE=ART_CODE~"
         "MDC_ART_CODE=ART_CODE~LOT_ART_CODE=ART_CODE~OFA_ART_CODE=ART_CODE~LIL_ART_CODE=ART_CODE~GAL_ART_CODE=ART_CODE~TSQ_ART_CODE=ART_CODE~"
         "BSA_ART_CODE=ART_CODE~GAT_ART_CODE=ART_CODE~YIM_ART_CODE=ART_CODE~PRT_ART_CODE=ART_CODE~FPR_ART_CODE=ART_CODE~CHO_ART_CODE=ART_CODE~"
         "STK_ART_IDCOLI=ART_ID~TIA_ART_IDCOLI=ART_ID~STT_ART_IDCOLI=ART_ID~MVS_ART_IDCOLI=ART_ID~RGE_ART_IDCOLI=ART_ID~PRL_ART_IDRUB=ART_ID~"
         "WPR_ART_IDRUB=ART_ID~NOL_ART_IDRUB=ART_ID~MVL_ART_IDRUB=ART_ID~CDL_ART_IDRUB=ART_ID~OFL_ART_IDRUB=ART_ID~FIC_ART_IDRUB=ART_ID~"
         "OFA_ART_IDRUB=ART_ID~PST_ART_IDRUB=ART_ID~PRL_ART_CODERUB=ART_CODE~NOL_ART_CODERUB=ART_CODE~MVL_ART_CODERUB=ART_CODE~CDL_ART_CODERUB=ART_CODE~"
         "FIC_ART_CODERUB=ART_CODE~PST_ART_CODERUB=ART_CODE~BSV_ART_DESI1=ART_DESI1~TP0_ART_DESI1=ART_DESI1~NOT_ART_DESI1=ART_DESI1~NOL_ART_DESI1=ART_DESI1~"
         "RCB_ART_DESI1=ART_DESI1~TAX_ART_DESI1=ART_DESI1~MVL_ART_DESI1=ART_DESI1~CDL_ART_DESI1=ART_DESI1~STT_ART_DESI1=ART_DESI1~ZAT_ART_DESI1=ART_DESI1~"
         "MDA_ART_DESI1=ART_DESI1~MDC_ART_DESI1=ART_DESI1~OFA_ART_DESI1=ART_DESI1~LIL_ART_DESI1=ART_DESI1~BSA_ART_DESI1=ART_DESI1~GAT_ART_DESI1=ART_DESI1~"
         "CRL_ART_IDC=ART_ID~CGL_ART_IDC=ART_ID~CRL_ART_CODEC=ART_CODE~CGL_ART_CODEC=ART_CODE~TIA_ART_CODECOLI=ART_CODE~STT_ART_CODECOLI=ART_CODE~"
         "RGE_ART_CODECOLI=ART_CODE~MDO_ART_IDST=ART_ID~OFL_ART_IDST=ART_ID~GAL_ART_IDST=ART_ID~MDO_ART_CODEST=ART_CODE~OFL_ART_CODEST=ART_CODE~"
         "GAL_ART_CODEST=ART_CODE~MDO_ART_DESI1ST=ART_DESI1~GAL_ART_DESI1ST=ART_DESI1~PCG_ART_IDCMP=ART_ID~PCG_ART_CODECMP=ART_CODE~PCG_ART_IDCMPZ=ART_ID~"
         "NOL_ART_IDCHUT=ART_ID~NOL_ART_CODECHUT=ART_CODE~MVL_ART_IDAFF=ART_ID~CDL_ART_IDAFF=ART_ID~OFL_ART_IDAFF=ART_ID~ZAT_ART_IDAFF=ART_ID~"
         "OFA_ART_IDAFF=ART_ID~MVL_ART_CODEAFF=ART_CODE~CDL_ART_CODEAFF=ART_CODE~OFL_ART_CODEAFF=ART_CODE~ZAT_ART_CODEAFF=ART_CODE~OFA_ART_CODEAFF=ART_CODE~"
         "CDL_ART_CODEGA=ART_CODE~CDL_ART_GROUP=ART_GROUP~CDL_ART_MARQ=ART_MARQ~CDL_ART_IDOF=ART_ID~CDL_ART_CODEOF=ART_CODE~OFL_ART_CODEOF=ART_CODE~"
         "CDL_ART_DESI1O=ART_DESI1~CDL_ART_IDCH=ART_ID~CDL_ART_CODECH=ART_CODE~CDL_ART_DESI1C=ART_DESI1~CDL_ART_DESI1AFF=ART_DESI1~OFL_ART_DESI1AFF=ART_DESI1~"
         "STT_ART_DESI1COLI=ART_DESI1~OFL_ART_IDOT=ART_ID~CAD_ART_IDOT=ART_ID~OFL_ART_CODEOT=ART_CODE~CAD_ART_CODEOT=ART_CODE~PAR_ART_IDCBN1=ART_ID~"
         "PAR_ART_IDCBN2=ART_ID~PAR_ART_ID1=ART_ID~LIT_ART_ID1=ART_ID~PAR_ART_ID2=ART_ID~LIT_ART_ID2=ART_ID~PAR_ART_CODE1=ART_CODE~"
         "LIT_ART_CODE1=ART_CODE~PAR_ART_CODE2=ART_CODE~LIT_ART_CODE2=ART_CODE~PAR_ART_IDRUB1=ART_ID~PAR_ART_CODERUB1=ART_CODE~PAR_ART_IDRUB2=ART_ID~"
         "PAR_ART_CODERUB2=ART_CODE~PAR_ART_IDAFF1=ART_ID~PAR_ART_IDAFF2=ART_ID~PAR_ART_CODEAFF1=ART_CODE~PAR_ART_CODEAFF2=ART_CODE~PAR_ART_CODECBN1=ART_CODE~"
         "PAR_ART_CODECBN2=ART_CODE~GAO_ART_IDAPC=ART_ID~GAO_ART_CODEAPC=ART_CODE~GPT_ART_IDDEB=ART_ID~GPT_ART_IDFIN=ART_ID~GPT_ART_CODEDEB=ART_CODE~"
         "GPT_ART_CODEFIN=ART_CODE~OFA_ART_DESI2=ART_DESI2~GAL_ART_IDTR=ART_ID~GAL_ART_CODETR=ART_CODE~TSQ_ART_IDP=ART_ID~GAT_ART_TYPE=ART_TYPE~"
         "FPR_ART_IDCALC=ART_ID"},
    {"TBLarticle_p", "Tbl1EF9A", "ARZ_", 17, "", false, false, 0,
         ""},
    {"TBLtiersart", "Tbl23274", "TIA_", 40, "TIA_TIE_ID;TIA_ART_ID", true, false, 3,
         "CDL_TIA_ID=TIA_ID~ZOF_TIA_ID=TIA_ID~TSQ_TIA_ID=TIA_ID"},
    {"TBLunite", "Tbl48DF1", "UNI_", 7, "UNI_CODE", false, false, 48,
         "ART_UNI_IDM=UNI_ID~ART_UNI_IDV=UNI_ID~ART_UNI_CODEV=UNI_CODE~LIL_UNI_CODEV=UNI_CODE~ART_UNI_CODEM=UNI_CODE~STK_UNI_IDCO=UNI_ID~"
         "TIA_UNI_IDCO=UNI_ID~TP0_UNI_IDCO=UNI_ID~MVL_UNI_IDCO=UNI_ID~CDL_UNI_IDCO=UNI_ID~MVS_UNI_IDCO=UNI_ID~STK_UNI_CODECO=UNI_CODE~"
         "TIA_UNI_CODECO=UNI_CODE~MVL_UNI_CODECO=UNI_CODE~CDL_UNI_CODECO=UNI_CODE~MVS_UNI_CODECO=UNI_CODE~CRL_UNI_ID=UNI_ID~MDM_UNI_ID=UNI_ID~"
         "RFA_UNI_ID=UNI_ID~NOL_UNI_ID=UNI_ID~STT_UNI_ID=UNI_ID~SIT_UNI_ID=UNI_ID~CGL_UNI_ID=UNI_ID~CRL_UNI_CODE=UNI_CODE~"
         "MDM_UNI_CODE=UNI_CODE~RFA_UNI_CODE=UNI_CODE~NOL_UNI_CODE=UNI_CODE~STT_UNI_CODE=UNI_CODE~SIT_UNI_CODE=UNI_CODE~CGL_UNI_CODE=UNI_CODE~"
         "OFL_UNI_CODE=UNI_CODE~LIL_UNI_CODE=UNI_CODE~GAL_UNI_CODE=UNI_CODE~TIA_UNI_IDPX=UNI_ID~TP0_UNI_IDPX=UNI_ID~MVL_UNI_IDPX=UNI_ID~"
         "CDL_UNI_IDPX=UNI_ID~STT_UNI_IDPX=UNI_ID~MVS_UNI_IDPX=UNI_ID~TIA_UNI_CODEPX=UNI_CODE~MVL_UNI_CODEPX=UNI_CODE~CDL_UNI_CODEPX=UNI_CODE~"
         "OFL_UNI_IDTR=UNI_ID~GAL_UNI_IDTR=UNI_ID~CVU_UNI_IDSRC=UNI_ID~CVU_UNI_IDDES=UNI_ID~CVU_UNI_CODEDES=UNI_CODE~CVU_UNI_CODESRC=UNI_CODE"},
    {"TBLconvuni", "Tbl83820", "CVU_", 12, "", false, false, 0,
         ""},
    {"TBLfamcompta", "Tbl9CF1A", "FIC_", 21, "FIC_CODE;FIC_CANAL", true, false, 21,
         "ART_FIC_ID=FIC_ID~ART_FIC_CODE=FIC_CODE~MVL_FIC_ID=FIC_ID~MVL_FIC_CODE=FIC_CODE~TMC_FIC_ID=FIC_ID~TMC_FIC_DESI=FIC_DESI~"
         "CDL_FIC_ID=FIC_ID~CDL_FIC_CODE=FIC_CODE~CDL_FIC_CODEART=FIC_CODE~SIT_FIC_IDA=FIC_ID~SIT_FIC_IDV=FIC_ID~SIT_FIC_CODEA=FIC_CODE~"
         "SIT_FIC_CODEV=FIC_CODE~SFM_FIC_ID=FIC_ID~SFM_FIC_CODE=FIC_CODE~PAR_FIC_ID1=FIC_ID~PAR_FIC_ID2=FIC_ID~PAR_FIC_CODE1=FIC_CODE~"
         "PAR_FIC_CODE2=FIC_CODE~PST_FIC_ID=FIC_ID~PST_FIC_CODE=FIC_CODE"},
    {"TBLsousfam", "Tbl89409", "SFM_", 16, "", false, false, 3,
         "ART_SFM_ID=SFM_ID~ART_SFM_CODE=SFM_CODE~CDL_SFM_CODE=SFM_CODE"},
    {"TBLfamtarf1", "Tbl0ACEC", "FT1_", 7, "FT1_CODE", true, false, 10,
         "ART_FT1_ID=FT1_ID~ART_FT1_CODE=FT1_CODE~PRL_FT1_ID=FT1_ID~PRL_FT1_CODE=FT1_CODE~PAR_FT1_ID1=FT1_ID~PAR_FT1_CODE1=FT1_CODE~"
         "PAR_FT1_ID2=FT1_ID~PAR_FT1_CODE2=FT1_CODE~FPR_FT1_ID=FT1_ID~FPR_FT1_CODE=FT1_CODE"},
    {"TBLfamtarf2", "Tbl6AC00", "FT2_", 7, "FT2_CODE", true, false, 6,
         "ART_FT2_ID=FT2_ID~ART_FT2_CODE=FT2_CODE~PAR_FT2_ID1=FT2_ID~PAR_FT2_ID2=FT2_ID~PAR_FT2_CODE1=FT2_CODE~PAR_FT2_CODE2=FT2_CODE"},
    {"TBLfamtarf3", "TblFB38F", "FT3_", 7, "FT3_CODE", true, false, 6,
         "ART_FT3_ID=FT3_ID~ART_FT3_CODE=FT3_CODE~PAR_FT3_ID1=FT3_ID~PAR_FT3_ID2=FT3_ID~PAR_FT3_CODE1=FT3_CODE~PAR_FT3_CODE2=FT3_CODE"},
    {"TBLartmarque", "Tbl102D7", "ARM_", 7, "ARM_CODE", true, false, 10,
         "TIA_ARM_ID=ARM_ID~TIA_ARM_CODE=ARM_CODE~NOL_ARM_ID=ARM_ID~NOL_ARM_CODE=ARM_CODE~MVL_ARM_ID=ARM_ID~CDL_ARM_ID=ARM_ID~"
         "CDL_ARM_CODE=ARM_CODE~GPL_ARM_ID=ARM_ID~GPL_ARM_CODE=ARM_CODE~GPL_ARM_DESI=ARM_DESI"},
    {"TBLcaractdim", "TblF42D0", "CDM_", 9, "", false, false, 5,
         "CDT_CDM_ID=CDM_ID~ART_CDM_ID=CDM_ID~TIA_CDM_ID=CDM_ID~MVT_CDM_ID=CDM_ID~LIT_CDM_ID=CDM_ID"},
    {"TBLmdimmod", "Tbl217CB", "MDM_", 13, "MDM_CODE", true, false, 16,
         "ART_MDM_ID=MDM_ID~ART_MDM_CODE=MDM_CODE~ART_MDM_IDDT=MDM_ID~ART_MDM_CODEDT=MDM_CODE~STK_MDM_ID=MDM_ID~TIA_MDM_ID=MDM_ID~"
         "TIA_MDM_IDDT=MDM_ID~NOL_MDM_ID=MDM_ID~NOL_MDM_IMPDESI=MDM_IMPDESI~MVL_MDM_ID=MDM_ID~CDL_MDM_ID=MDM_ID~CDL_MDM_IMPDESI=MDM_IMPDESI~"
         "STT_MDM_ID=MDM_ID~MDT_MDM_ID=MDM_ID~MVS_MDM_ID=MDM_ID~LIL_MDM_ID=MDM_ID"},
    {"TBLmdimdat", "Tbl7114E", "MDT_", 10, "", false, false, 0,
         ""},
    {"TBLtetnomenc", "Tbl3D6F7", "NOT_", 25, "NOT_ART_ID;NOT_INDICE", true, false, 27,
         "ETT_NOT_ID=NOT_ID~ART_NOT_ID=NOT_ID~ART_NOT_INDICE=NOT_INDICE~ART_NOT_DESI=NOT_DESI~STK_NOT_ID=NOT_ID~TIA_NOT_ID=NOT_ID~"
         "TIA_NOT_INDICE=NOT_INDICE~RFA_NOT_ID=NOT_ID~RFA_NOT_DESI=NOT_DESI~NOL_NOT_ID=NOT_ID~NOL_NOT_IDINDI=NOT_ID~MVL_NOT_ID=NOT_ID~"
         "MVL_NOT_INDICE=NOT_INDICE~CDL_NOT_ID=NOT_ID~CDL_NOT_INDICE=NOT_INDICE~CDL_NOT_IDOF=NOT_ID~CDL_NOT_INDICEOF=NOT_INDICE~STT_NOT_ID=NOT_ID~"
         "LOT_NOT_ID=NOT_ID~GPL_NOT_IDINDI=NOT_ID~GPL_NOT_INDICE=NOT_INDICE~LIL_NOT_ID=NOT_ID~YIM_NOT_ID=NOT_ID~YIM_NOT_IDINDI=NOT_ID~"
         "PRT_NOT_IDIND=NOT_ID~PRT_NOT_INDICE=NOT_INDICE~PRT_NOT_DESI=NOT_DESI"},
    {"TBLlignomenc", "Tbl452F4", "NOL_", 47, "", false, false, 7,
         "TP0_NOL_ID=NOL_ID~NOT_NOL_IDCOLI=NOL_ID~MVL_NOL_IDAFF=NOL_ID~CDL_NOL_IDAFF=NOL_ID~CDL_NOL_ID=NOL_ID~GPL_NOL_ID=NOL_ID~"
         "YIM_NOL_ID=NOL_ID"},
    {"TBLtetgroup", "TblB03C9", "GPT_", 15, "", false, false, 1,
         "GPL_GPT_ID=GPT_ID"},
    {"TBLliggroup", "TblBC042", "GPL_", 16, "", false, false, 0,
         ""},
    {"TBLtetgamme", "TblE60ED", "GAT_", 21, "GAT_ART_ID;GAT_INDICE", true, false, 12,
         "RFA_GAT_ID=GAT_ID~RFA_GAT_DESI=GAT_DESI~NOT_GAT_ID=GAT_ID~NOT_GAT_DESI=GAT_DESI~NOT_GAT_INDICE=GAT_INDICE~CDL_GAT_ID=GAT_ID~"
         "GAL_GAT_ID=GAT_ID~GAL_GAT_INDICE=GAT_INDICE~YIM_GAT_ID=GAT_ID~YIM_GAT_INDICE=GAT_INDICE~PRT_GAT_ID=GAT_ID~PRT_GAT_INDICE=GAT_INDICE"},
    {"TBLliggamme", "TblD95FB", "GAL_", 53, "GAL_CODE", true, false, 14,
         "PCG_GAL_ID=GAL_ID~TP0_GAL_ID=GAL_ID~NOL_GAL_ID=GAL_ID~NOL_GAL_RANG=GAL_RANG~NOL_GAL_NUMOP=GAL_NUMOP~CDL_GAL_ID=GAL_ID~"
         "CDL_GAL_RANG=GAL_RANG~CDL_GAL_DESI=GAL_DESI~OFL_GAL_ID=GAL_ID~OFL_GAL_CODE=GAL_CODE~GAO_GAL_ID=GAL_ID~LIT_GAL_ID=GAL_ID~"
         "GAS_GAL_ID=GAL_ID~YIM_GAL_ID=GAL_ID"},
    {"TBLtpsgamme", "TblE9AFA", "GAS_", 19, "", false, false, 2,
         "OFS_GAS_ID=GAS_ID~YIM_GAS_ID=GAS_ID"},
    {"TBLoutgamme", "Tbl99CAF", "GAO_", 12, "", false, false, 1,
         "YIM_GAO_ID=GAO_ID"},
    {"TBLposte", "TblDB58C", "PST_", 30, "PST_CODE", true, false, 43,
         "CMJ_PST_ID=PST_ID~MDO_PST_ID=PST_ID~PCG_PST_ID=PST_ID~TP0_PST_ID=PST_ID~RSD_PST_ID=PST_ID~CHP_PST_ID=PST_ID~"
         "COL_PST_ID=PST_ID~QUA_PST_ID=PST_ID~OFL_PST_ID=PST_ID~ZAT_PST_ID=PST_ID~OFS_PST_ID=PST_ID~LIT_PST_ID=PST_ID~"
         "OFA_PST_ID=PST_ID~CAD_PST_ID=PST_ID~GAL_PST_ID=PST_ID~GAS_PST_ID=PST_ID~YIM_PST_ID=PST_ID~MTP_PST_ID=PST_ID~"
         "CPS_PST_ID=PST_ID~MDO_PST_CODE=PST_CODE~PCG_PST_CODE=PST_CODE~CHP_PST_CODE=PST_CODE~COL_PST_CODE=PST_CODE~OFL_PST_CODE=PST_CODE~"
         "ZAT_PST_CODE=PST_CODE~OFS_PST_CODE=PST_CODE~LIT_PST_CODE=PST_CODE~OFA_PST_CODE=PST_CODE~CAD_PST_CODE=PST_CODE~GAL_PST_CODE=PST_CODE~"
         "GAS_PST_CODE=PST_CODE~YIM_PST_CODE=PST_CODE~MTP_PST_CODE=PST_CODE~PCG_PST_IDMAC=PST_ID~PCG_PST_IDRES=PST_ID~PCG_PST_TYPRES=PST_TYPRES~"
         "OFL_PST_DESI=PST_DESI~OFA_PST_DESI=PST_DESI~GAL_PST_DESI=PST_DESI~PAR_PST_ID1=PST_ID~PAR_PST_ID2=PST_ID~PAR_PST_CODE1=PST_CODE~"
         "PAR_PST_CODE2=PST_CODE"},
    {"TBLcolpst", "TblFB91F", "CPS_", 11, "", false, false, 0,
         ""},
    {"TBLcalamachj", "Tbl1F5E6", "CMJ_", 13, "", false, false, 0,
         ""},
    {"TBLpoleprod", "Tbl2F399", "POP_", 6, "", false, false, 11,
         "MDV_POP_ID=POP_ID~MDV_POP_CODE=POP_CODE~RSG_POP_ID=POP_ID~RSG_POP_CODE=POP_CODE~OFL_POP_CODE=POP_CODE~PAR_POP_ID1=POP_ID~"
         "PAR_POP_CODE1=POP_CODE~PAR_POP_ID2=POP_ID~PAR_POP_CODE2=POP_CODE~PST_POP_ID=POP_ID~PST_POP_CODE=POP_CODE"},
    {"TBLfamtaux", "Tbl1A2E5", "FTH_", 6, "FTH_CODE", true, false, 5,
         "COL_FTH_ID=FTH_ID~COL_FTH_CODE=FTH_CODE~THO_FTH_ID=FTH_ID~PST_FTH_ID=FTH_ID~PST_FTH_CODE=FTH_CODE"},
    {"TBLtauxhor", "Tbl96946", "THO_", 8, "", false, false, 1,
         "PST_THO_ID=THO_ID"},
    {"TBLhorgroup", "Tbl3ECAC", "HGR_", 6, "HGR_CODE", true, false, 5,
         "COL_HGR_ID=HGR_ID~COL_HGR_CODE=HGR_CODE~HAN_HGR_ID=HGR_ID~PST_HGR_ID=HGR_ID~PST_HGR_CODE=HGR_CODE"},
    {"TBLhoran", "Tbl6D4A1", "HAN_", 59, "", false, false, 1,
         "HJO_HAN_ID=HAN_ID"},
    {"TBLhorjour", "Tbl9D0EB", "HJO_", 19, "HJO_CODE;HJO_HAN_ID", true, false, 4,
         "CMJ_HJO_ID=HJO_ID~CMJ_HJO_CODE=HJO_CODE~PAR_HJO_ID=HJO_ID~PAR_HJO_CODE=HJO_CODE"},
};

TEST_F(ProjectTest, ArticleRoutingAndWorkCentreTableFigures) {
  mvtest::CheckTablesFigures(*Dico, kArticleTables);
}

TEST_F(ProjectTest, EveryCopyLiesInATableOfTheApplication) {
  KwRtCreateRegistries();
  TComponent app(nullptr);
  KwRtRegisterDicoTables(*Dico, &app);
  const std::set<std::string> prefixes = mvtest::TablePrefixes(*Dico);
  for (const TTableFigures& f : kArticleTables) mvtest::CheckCopiesResolve(f, prefixes, {});
  KwRtFreeRegistries();
}

// The key column first, the standard columns with their types where the
// table has them.
TEST_F(ProjectTest, KeyStampAndDeletionColumns) {
  for (const TTableFigures& f : kArticleTables) {
    SCOPED_TRACE(f.Name);
    auto d = KwRtTableFromDico(*Dico, *Table(f.Name));
    ASSERT_FALSE(d->Columns.empty());
    EXPECT_EQ(std::make_pair(d->Columns[0].Name, d->Columns[0].FieldType), std::make_pair(std::string("ID"), ftAutoInc));
    for (const TKwRtColumn& c : d->Columns) {
      EXPECT_EQ(c.Name, UpperCase(c.Name));
      if (c.Name == "USERSTAMP") {
        EXPECT_EQ(std::make_pair(c.FieldType, c.DataSize), std::make_pair(ftChar, 34));
      }
      if (c.Name == "DELETED" || c.Name == "DELETE") {
        EXPECT_EQ(c.FieldType, ftBoolean);
      }
    }
  }
}

// A link column and a display copy name the table of their prefix by its
// identifier when that table is in the folder, and none otherwise. The
// counterpart of an order or a line in the other company names a column its
// table does not have: nothing joins or looks up through it.
TEST_F(ProjectTest, LinksNameTheTablesOfTheFolder) {
  for (int i = 0; i < Dico->GetCount(); ++i) {
    auto* t = dynamic_cast<TKwTblObject*>(Dico->Get(i));
    if (!t) continue;
    for (int j = 0; j < t->GetColCount(); ++j) {
      const TKwDbColumn& c = *t->GetColumns(j);
      if (c.LinkField.empty() || c.Name.size() < 4 || c.Name[3] != '_') continue;
      SCOPED_TRACE(t->GetString(2) + c.Name);
      bool found = false;
      for (int k = 0; k < Dico->GetCount() && !found; ++k) {
        auto* o = dynamic_cast<TKwTblObject*>(Dico->Get(k));
        if (!o || o->GetString(2) != c.Name.substr(0, 4)) continue;
        found = true;
        EXPECT_EQ(c.LinkTable, o->Key());
        if (t->GetString(2) + c.Name == "CDL_CDL_IDCIS" || t->GetString(2) + c.Name == "CDT_CDT_IDCIS") {
          EXPECT_EQ(o->ColByName(c.LinkField), nullptr);
        } else {
          EXPECT_NE(o->ColByName(c.LinkField), nullptr) << c.LinkField;
        }
      }
      if (!found) {
        EXPECT_EQ(c.LinkTable, "");
      }
    }
  }
}

// A display copy reads through stored link columns, one table after the
// other, to the table of the column it copies; it is not stored itself.
TEST_F(ProjectTest, DisplayCopiesReadThroughStoredLinks) {
  int copies = 0, twoHops = 0;
  for (const TTableFigures& f : kArticleTables) {
    TKwTblObject* t = Table(f.Name);
    for (int j = 0; j < t->GetColCount(); ++j) {
      const TKwDbColumn& c = *t->GetColumns(j);
      if (!c.LeftJoin) continue;
      SCOPED_TRACE(f.Prefix + c.Name);
      ++copies;
      const TKwTblObject* at = t;
      std::string path = c.LeftJoinText;
      twoHops += path.find(';') != std::string::npos;
      while (at && !path.empty()) {
        const size_t semi = std::min(path.find(';'), path.size());
        const std::string element = path.substr(0, semi);
        path = semi < path.size() ? path.substr(semi + 1) : std::string();
        const std::string prefix = at->GetString(2);
        ASSERT_EQ(element.substr(0, 4), prefix) << c.LeftJoinText;
        const TKwDbColumn* link = at->ColByName(element.substr(4));
        ASSERT_NE(link, nullptr) << element;
        EXPECT_TRUE(!link->LinkField.empty() && !link->LeftJoin && !link->Calculated) << element;
        at = link->LinkTable.empty() ? nullptr : dynamic_cast<TKwTblObject*>(Dico->ItemByDicoName(link->LinkTable));
        if (at) {
          EXPECT_EQ(at->GetString(2), link->Name.substr(0, 4));
        }
      }
      if (at) {
        EXPECT_TRUE(path.empty());
        EXPECT_EQ(at->GetString(2), c.Name.substr(0, 4));
        EXPECT_NE(at->ColByName(c.LinkField), nullptr) << c.LinkField;
      }
    }
  }
  EXPECT_EQ(copies, 85);
  EXPECT_EQ(twoHops, 2);
}

// Irregular cells among them: a caption without a customer's name, an
// integer with a letter case, an enumeration with a format and decimals, a
// floating column without decimals, a join copy that is not calculated, two
// copies two links away, an option text with "&" in its caption.
const TColumnRow kArticleColumns[] = {
    {"TBLarticle", "ART_CODE", ftChar, 25, 0, "Code", "", "Code article", "CHARCASE=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLarticle", "ART_TAX_IDTVA", ftInteger, 15, 0, "TVA", "", "Taxe TVA", "IV=PAR_I['CRT_TAX_ID']~FMT=#########0", "PAR_I['CRT_TAX_ID']", false, true, "TAX_ID", "FRMtaxe", false, "", true, false, 'T'},
    {"TBLarticle", "ART_IMAGE", ftBlob, 15, 0, "Image", "", "Image", "", "", false, false, "", "", false, "", false, false, 'I'},
    {"TBLarticle", "ART_IXAEXE", ftChar, 250, 0, "Chemin & Executable IXA", "", "Chemin & Executable IXA", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLarticle", "ART_SOC_CODE", ftChar, 17, 0, "Etablissement", "Société", "Etablissement", "", "", false, true, "SOC_CODE", "", true, "ART_SOC_ID", false, true, 'T'},
    {"TBLtiersart", "TIA_TIE_DESI", ftChar, 40, 0, "Nom tiers", "", "Nom tiers", "OBLIG=X", "", true, true, "TIE_DESI", "", true, "TIA_TIE_ID", false, true, 'T'},
    {"TBLtiersart", "TIA_RANG", ftInteger, 15, 0, "Rang", "", "Rang", "IV=1~FMT=#########0", "1", false, false, "", "", false, "", false, false, 'T'},
    {"TBLunite", "UNI_COEFMV", ftDouble, 10, 5, "Coef", "", "Coef", "FMT=#########0.00000", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLfamcompta", "FIC_CANAL", ftChar, 5, 0, "Canal", "", "Origine du mouvement", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLartmarque", "ARM_USERSTAMP", ftChar, 34, 0, "UserStamp", "UserStamp", "", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLmdimmod", "MDM_UNI_CODE", ftChar, 6, 0, "Unité", "", "Unité", "OBLIG=X", "", true, true, "UNI_CODE", "", true, "MDM_UNI_ID", false, true, 'T'},
    {"TBLtetnomenc", "NOT_ART_CODE", ftChar, 25, 0, "Produit", "", "Produit", "", "", false, true, "ART_CODE", "FRMarticle", true, "NOT_ART_ID", false, true, 'T'},
    {"TBLtetnomenc", "NOT_GERE", ftBoolean, 15, 0, "Géré", "", "Géré", "IV=X", "X", false, false, "", "", false, "", false, false, 'T'},
    {"TBLlignomenc", "NOL_GAL_RANG", ftRange, 14, 0, "Lig gamme", "", "Lig gamme", "", "", false, true, "GAL_RANG", "", true, "NOL_GAL_ID", false, false, 'T'},
    {"TBLlignomenc", "NOL_QTCOM", ftDouble, 14, 8, "Qt Unit", "", "Quantité de lien", "FMT=$QTE$", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLliggroup", "GPL_ARM_CODE", ftChar, 15, 0, "Marque", "", "Marque", "", "", false, true, "ARM_CODE", "FRMartmarque", true, "GPL_ARM_ID", false, true, 'T'},
    {"TBLliggroup", "GPL_CHGCOM", ftEnum, 14, 8, "Type chg.", "", "Type de la modification technique sur la quantité commandée", "FMT=$QTE$", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetgamme", "GAT_GENE", ftChar, 25, 0, "Code GENE MAJ", "", "Code GENE MAJ", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetgamme", "GAT_ETAT", ftEnum, 14, 4, "Etat", "", "Etat de l'enête de gamme", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLliggamme", "GAL_ART_ID", ftInteger, 15, 0, "Article", "", "Article", "FMT=#########0", "", false, true, "ART_ID", "", true, "GAL_GAT_ID;GAT_ART_ID", false, true, 'T'},
    {"TBLliggamme", "GAL_ART_CODE", ftChar, 25, 0, "Article gamme", "", "Article gamme", "", "", false, true, "ART_CODE", "", true, "GAL_GAT_ID;GAT_ART_ID", false, true, 'T'},
    {"TBLliggamme", "GAL_GAT_ID", ftInteger, 15, 0, "Entête", "", "Entête", "FMT=#########0", "", false, true, "GAT_ID", "", false, "", true, false, 'T'},
    {"TBLliggamme", "GAL_GAL_ID", ftInteger, 15, 0, "Op liée", "", "Opération liée", "FMT=#########0", "", false, true, "GAL_ID", "FRMselliggam", false, "", false, false, 'T'},
    {"TBLliggamme", "GAL_COEF", ftDouble, 14, 4, "Coefficient", "", "Coefficient de transfert entre l'unité article et l'unité de travail", "IV=1~FMT=#############0.0000", "1", false, false, "", "", false, "", false, false, 'T'},
    {"TBLoutgamme", "GAO_GAL_ID", ftInteger, 15, 0, "", "", "", "FMT=#########0", "", false, true, "GAL_ID", "", false, "", false, false, 'T'},
    {"TBLposte", "PST_CAPACYCLE", ftDouble, 3, 0, "Capa / cycle", "", "Capacité par cycle (nb de pièces)", "FMT=##0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLposte", "PST_THO_ID", ftInteger, 15, 0, "", "", "ID du taux horaire actif", "FMT=#########0", "", false, true, "THO_ID", "", false, "", false, false, 'T'},
    {"TBLtauxhor", "THO_DATDEB", ftDate, 15, 0, "Date début", "", "Date début", "IV=_DATE~OBLIG=X", "$_DATE_$", true, false, "", "", false, "", false, false, 'T'},
    {"TBLtauxhor", "THO_FTH_ID", ftInteger, 15, 0, "Famille TH", "", "Famille TH", "OBLIG=X~FMT=#########0", "", true, true, "FTH_ID", "FRMfamtaux", false, "", false, false, 'T'},
    {"TBLhorgroup", "HGR_CODE", ftChar, 15, 0, "Code", "", "Code", "CharCase=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLhorgroup", "HGR_SOC_ID", ftAutoInc, 0, 0, "Société", "", "Société", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLhoran", "HAN_SEM53", ftChar, 7, 0, "S 53", "", "S 53", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLhorjour", "HJO_HAN_ID", ftInteger, 15, 0, "Code", "", "Code", "CharCase=U~FMT=#########0", "", false, true, "HAN_ID", "", false, "", false, false, 'T'},
    {"TBLhorjour", "HJO_THD2", ftChar, 4, 0, "", "", "", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLcolpst", "CPS_COL_PRENOM", ftChar, 40, 0, "Prénom", "", "Prénom", "", "", false, true, "COL_PRENOM", "", true, "CPS_COL_ID", false, true, 'T'},
};

TEST_F(ProjectTest, ArticleRoutingAndWorkCentreColumnsInFull) {
  mvtest::CheckColumnsInFull(*Dico, kArticleColumns);
}

}  // namespace
