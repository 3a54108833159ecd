// The load-plan, MRP, costing and interface tables of the project folder:
// their descriptors against each table's figures, chosen columns in full,
// the calculated columns' expressions, and every copy of the whole
// dictionary lying in a table it has.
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

const TTableFigures kPlanningTables[] = {
    {"TBLplantete", "TblBEB62", "PCT_", 14, "", false, false, 2,
     "PCG_PCT_ID=PCT_ID~PAR_PCT_ID1=PCT_ID"},
    {"TBLplancharge", "Tbl2B881", "PCG_", 43, "", false, false, 0,
     ""},
    {"TBLchgpst", "Tbl4FD02", "CHP_", 13, "", false, false, 0,
     ""},
    {"TBLchgout", "TblFB6F8", "CHO_", 12, "", false, false, 0,
     ""},
    {"TBLcbnrecap", "Tbl45F52", "RCB_", 21, "", false, false, 0,
     ""},
    {"TBLcbntra", "Tbl8140C", "CBT_", 10, "", false, false, 0,
     ""},
    {"TBLbesoinart", "TblE4927", "BSA_", 15, "", false, false, 0,
     ""},
    {"TBLbesoinvte", "Tbl1ED9C", "BSV_", 13, "", false, false, 0,
     ""},
    {"TBLregfab", "Tbl2D0B0", "RFA_", 24, "RFA_CODE", true, false, 7,
     "ART_RFA_ID=RFA_ID~ART_RFA_CODE=RFA_CODE~CDL_RFA_CODE=RFA_CODE~SFM_RFA_ID=RFA_ID~SFM_RFA_CODE=RFA_CODE"
     "~FIC_RFA_ID=RFA_ID~FIC_RFA_CODE=RFA_CODE"},
    {"TBLtracedll", "Tbl73BAF", "TDL_", 16, "", false, false, 0,
     ""},
    {"TBLparechmv", "TblA4430", "PMV_", 14, "", false, false, 0,
     ""},
    // Defined from what the quotation printing writes.
    {"TBLimpdevis", "Tbl03098", "IDV_", 16, "", false, false, 0,
     ""},
};

const TTableFigures kCostingTables[] = {
    {"TBLmodchif", "TblA81B7", "MDC_", 18, "MDC_CODE", false, false, 11,
     "CDT_MDC_ID=MDC_ID~CDT_MDC_DESI1=MDC_DESI1~RUB_MDC_ID=MDC_ID~MDV_MDC_ID=MDC_ID~MDO_MDC_ID=MDC_ID"
     "~RSD_MDC_ID=MDC_ID~MDR_MDC_ID=MDC_ID~MDG_MDC_ID=MDC_ID~MDA_MDC_ID=MDC_ID~MDA_MDC_IDCHF=MDC_ID"
     "~MDA_MDC_CODECHF=MDC_CODE"},
    {"TBLmodongl", "Tbl6E4E3", "MDG_", 15, "", false, false, 4,
     "RSG_MDG_ID=MDG_ID~RSD_MDG_ID=MDG_ID~RSD_MDG_DESI=MDG_DESI~MDR_MDG_ID=MDG_ID"},
    {"TBLrenseig", "Tbl1DF9B", "RSG_", 29, "", false, false, 14,
     "RUB_RSG_ID=RSG_ID~MDV_RSG_ID=RSG_ID~MDV_RSG_DESI1=RSG_DESI1~MDO_RSG_ID=RSG_ID~MDO_RSG_CODE=RSG_CODE"
     "~MDO_RSG_DESI1=RSG_DESI1~RSD_RSG_ID=RSG_ID~RSD_RSG_DESI1=RSG_DESI1~MDR_RSG_ID=RSG_ID"
     "~MDR_RSG_DESI1=RSG_DESI1~MDR_RSG_CODE=RSG_CODE~MDA_RSG_ID=RSG_ID~MDA_RSG_DESI1=RSG_DESI1"
     "~RRB_RSG_ID=RSG_ID"},
    {"TBLrubriques", "Tbl13D34", "RUB_", 34, "", false, false, 9,
     "RSD_RUB_ID=RUB_ID~RSD_RUB_DESI1=RUB_DESI1~RRB_RUB_ID=RUB_ID~RRB_RUB_CODE=RUB_CODE~RRB_RUB_DESI1=RUB_DESI1"
     "~RTT_RUB_ID1=RUB_ID~RTT_RUB_DESI11=RUB_DESI1~RTT_RUB_ID2=RUB_ID~RTT_RUB_DESI12=RUB_DESI1"},
    {"TBLrenseigrub", "TblB8625", "RRB_", 16, "", false, false, 2,
     "RUB_RRB_ID=RRB_ID~RSD_RRB_ID=RRB_ID"},
    {"TBLmodrens", "Tbl682A9", "MDR_", 20, "", false, false, 2,
     "RUB_MDR_ID=MDR_ID~RRB_MDR_ID=MDR_ID"},
    {"TBLmdcvar", "Tbl16EEF", "MDV_", 24, "", false, false, 2,
     "RSD_MDV_ID=MDV_ID~RSD_MDV_DESI1=MDV_DESI1"},
    {"TBLmdcoper", "Tbl26C80", "MDO_", 19, "", false, false, 2,
     "SCH_MDO_ID=MDO_ID~MTP_MDO_ID=MDO_ID"},
    {"TBLmdcoptps", "TblFA5C7", "MTP_", 11, "", false, false, 0,
     ""},
    {"TBLmdcart", "TblA7602", "MDA_", 22, "", false, false, 1,
     "CDL_MDA_ID=MDA_ID"},
    {"TBLrubtabtet", "TblEFC85", "RTT_", 12, "RTT_RUB_ID1;RTT_RUB_ID2;RTT_DESI1", true, false, 1,
     "RTL_RTT_ID=RTT_ID"},
    {"TBLrubtablig", "TblD5A2C", "RTL_", 8, "", false, false, 0,
     ""},
    {"TBLtetmodchif", "Tbl61D87", "TMC_", 7, "", false, false, 0,
     ""},
    {"TBLseuilchif", "Tbl65264", "SCH_", 8, "", false, false, 0,
     ""},
    {"TBLchifgrp", "TblC44CB", "CHG_", 7, "CHG_CODE", true, false, 2,
     "CDT_CHG_ID=CHG_ID~CDT_CHG_CODE=CHG_CODE"},
    {"TBLrenseigdat", "Tbl4AC59", "RSD_", 25, "", false, false, 0,
     ""},
    {"TBLtetpr", "TblF017D", "PRT_", 41, "", false, false, 2,
     "PRL_PRT_ID=PRT_ID~YIM_PRT_ID=PRT_ID"},
    {"TBLligpr", "Tbl1DFC7", "PRL_", 19, "", false, false, 0,
     ""},
    {"TBLjetpr", "TblF505D", "PRJ_", 9, "", false, false, 1,
     "PRT_PRJ_ID=PRJ_ID"},
    {"TBLfampr", "TblF8A7C", "FPR_", 14, "FPR_SEGPRX;FPR_FT1_ID;FPR_ART_ID;FPR_ART_IDCALC", true, false, 1,
     "PRL_FPR_ID=FPR_ID"},
    {"TBLwtabpr", "Tbl33716", "WPR_", 29, "", false, false, 0,
     ""},
    {"TBLtmpnol", "Tbl3077C", "TP0_", 27, "", false, false, 0,
     ""},

};

TEST_F(ProjectTest, PlanningMrpAndInterfaceTableFigures) {
  mvtest::CheckTablesFigures(*Dico, kPlanningTables);
}

TEST_F(ProjectTest, CostingTableFigures) {
  mvtest::CheckTablesFigures(*Dico, kCostingTables);
}

// Irregular cells among them: a text column with a quantity format, copies
// kept in their table, a link to a key no table has, standard columns as
// their table gives them, a grid label only on some audit columns, a
// format whose zero section is two no-break spaces, an option no one reads.
const TColumnRow kPlanningColumns[] = {
    {"TBLplantete", "PCT_DECALAGE", ftInteger, 0, 0, "Décalage", "", "Décalage par rapport à la date souhaitée (0 = jour même, -1 = la veille)", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLplantete", "PCT_USERSTAMP", ftChar, 34, 0, "Userstamp", "", "Userstamp", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLplancharge", "PCG_OFL_RANG", ftRange, 0, 0, "N° Opération", "", "N° Opération", "", "", false, true, "OFL_RANG", "", true, "PCG_OFL_ID", false, false, 'T'},
    {"TBLplancharge", "PCG_APC_ID", ftInteger, 0, 0, "Appareil", "", "Appareil", "FMT=#########0", "", false, true, "APC_ID", "", false, "", false, false, 'T'},
    {"TBLplancharge", "PCG_COL_ID", ftInteger, 0, 0, "Opérateur", "", "Opérateur", "FMT=#########0", "", false, true, "COL_ID", "FRMcollaborat", false, "", true, false, 'T'},
    {"TBLplancharge", "PCG_PST_CODE", ftChar, 15, 0, "Poste", "", "Poste", "", "", false, true, "PST_CODE", "", true, "PCG_PST_ID", false, true, 'T'},
    {"TBLplancharge", "PCG_DATDEB", ftDouble, 10, 6, "Date/heure de début", "", "Date/heure de début", "FMT=#########0.000000", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLchgpst", "CHP_SOC_ID", ftInteger, 0, 0, "Société", "Société", "Société", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLchgout", "CHO_ART_ID", ftInteger, 0, 0, "Outillage", "", "Outillage", "FMT=#########0", "", false, true, "ART_ID", "FRMartoutil", false, "", true, false, 'T'},
    {"TBLcbnrecap", "RCB_OK", ftChar, 14, 0, "Ligne OK", "", "Libellé permettant de savoir si le le stock à terme est supérieur au stock mini", "FMT=$QTE$", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLcbnrecap", "RCB_ART_DESI1", ftChar, 255, 0, "Libellé", "", "Libellé article", "", "", false, true, "ART_DESI1", "", true, "RCB_ART_ID", false, true, 'T'},
    {"TBLbesoinart", "BSA_QTBNOM", ftDouble, 14, 8, "Besoin brut nom.", "Besoin sur nom", "Besoin brut issu décomposition nomenclature", "FMT=$QTE$", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLregfab", "RFA_CODE", ftChar, 15, 0, "Code", "", "Code", "CHARCASE=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLregfab", "RFA_SOC_ID", ftInteger, 0, 0, "Société", "Société", "Société", "FMT=#########0", "", false, true, "SOC_ID", "", false, "", false, false, 'T'},
    {"TBLregfab", "RFA_SIT_CODE", ftChar, 15, 0, "Site", "", "Site", "", "", false, true, "SIT_CODE", "", true, "RFA_SIT_ID", false, true, 'T'},
    {"TBLtracedll", "TDL_SITMS", ftEnum, 0, 0, "Sites", "", "Sites", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtracedll", "TDL_INPUTDATA", ftBlob, 15, 0, "Données en entrée", "", "Données en entrée", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLparechmv", "PMV_CPP_ID", ftInteger, 15, 0, "Champ Prod", "", "Champ Prod", "FMT=#########0", "", false, true, "CPP_ID", "FRMcpplist", false, "", true, false, 'T'},
    {"TBLparechmv", "PMV_CPP_DESI1", ftChar, 50, 0, "Champ Prod", "", "Champ Prod", "", "", false, true, "CPP_DESI1", "", true, "PMV_CPP_ID", false, true, 'T'},
    {"TBLmodchif", "MDC_ART_CODE", ftChar, 25, 0, "Article", "", "Article", "", "", false, true, "ART_CODE", "", true, "MDC_ART_ID", false, true, 'T'},
    {"TBLmodchif", "MDC_SYSDC", ftDate, 8, 0, "Créé le", "Creation", "Créé le", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLmodongl", "MDG_SYSDM", ftDate, 8, 0, "Modifié le", "", "Modifié le", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLmodongl", "MDG_RANG", ftRange, 15, 0, "Rang", "Rang", "Rang", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLchifgrp", "CHG_ID", ftAutoInc, 0, 0, "ID", "Id Regroupement chiffrage", "ID", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLchifgrp", "CHG_CODE", ftChar, 34, 0, "Code regroupement", "", "Code regroupement", "CHARCASE=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLrubtabtet", "RTT_RUB_DESI12", ftChar, 255, 0, "Entrée 2", "", "Entrée 2", "", "", false, true, "RUB_DESI1", "", true, "RTT_RUB_ID2", false, true, 'T'},
    {"TBLrenseigdat", "RSD_VALEUR", ftChar, 50, 0, "Valeur", "", "Valeur", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetpr", "PRT_VALEUR", ftDouble, 14, 4, "Valeur", "", "Valeur", "FMT=$PRIX$", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetpr", "PRT_SOC_CODE", ftChar, 15, 0, "Société", "", "Société", "", "", false, true, "SOC_CODE", "", true, "PRT_SOC_ID", false, true, 'T'},
    {"TBLjetpr", "PRJ_USERSTAMP", ftChar, 34, 0, "Date", "", "Date", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLjetpr", "PRJ_SIT_ID", ftInteger, 0, 0, "Site", "Site", "", "FMT=#########0", "", false, true, "SIT_ID", "", false, "", false, false, 'T'},
    {"TBLwtabpr", "WPR_VAL10", ftDouble, 14, 4, "Valeur", "", "Valeur", "FMT=### ### ##0.00;### ### ##0.00;\u00a0\u00a0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtmpnol", "TP0_QTSIM", ftDouble, 14, 4, "Qté simulée", "", "Qté simulée", "FTM=$QTE$~FMT=#############0.0000", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLfampr", "FPR_FT1_ID", ftInteger, 15, 0, "Famille article", "", "Famille article", "FMT=#########0", "", false, true, "FT1_ID", "FRMfamtarf1", false, "", true, false, 'T'},
    {"TBLrubriques", "RUB_LISTESQL", ftBoolean, 255, 0, "Liste SQL", "", "Liste SQL", "", "", false, false, "", "", false, "", false, false, 'T'},
};

TEST_F(ProjectTest, PlanningAndCostingColumnsInFull) {
  mvtest::CheckColumnsInFull(*Dico, kPlanningColumns);
}

// Turnover, margins and shortfalls are computed by the database from the
// stored columns; the margin rate of a zero cost price reads empty.
TEST_F(ProjectTest, CalculatedColumnsCarryTheirExpression) {
  KwRtCreateRegistries();
  TComponent app(nullptr);
  KwRtRegisterDicoTables(*Dico, &app);
  struct Calc {
    const char *Column, *Expr;
  };
  for (const Calc& c : {Calc{"PRT_CACALC", "PRT_QTECO*PRT_PVCALC"}, Calc{"PRT_MGEACCU", "PRT_PVACC-PRT_VALEUR"},
                        Calc{"PRT_MGEPC", "((PRT_PVACC-PRT_VALEUR)/NULLIF(PRT_VALEUR,0))*100"},
                        Calc{"TP0_QTMANQ", "CASE WHEN TP0_QTCOM-TP0_QTSIM>0 THEN TP0_QTCOM-TP0_QTSIM ELSE 0.0 END"}}) {
    SCOPED_TRACE(c.Column);
    TKwRtFieldInfo i;
    KwRtGetFieldInfo(KwTblManager->TableByPrefix(std::string(c.Column).substr(0, 4)), c.Column, i);
    EXPECT_TRUE(i.Calculated);
    EXPECT_EQ(i.CalcExpr, c.Expr);
    EXPECT_FALSE(i.HasRelation);
  }
  KwRtFreeRegistries();
}

// Every copy listed for these tables lies in a table of the dictionary and
// copies one of their columns.
TEST_F(ProjectTest, EveryCopyOfTheseTablesLiesInTheDictionary) {
  KwRtCreateRegistries();
  TComponent app(nullptr);
  KwRtRegisterDicoTables(*Dico, &app);
  const std::set<std::string> prefixes = mvtest::TablePrefixes(*Dico);
  for (const TTableFigures& f : kPlanningTables) mvtest::CheckCopiesResolve(f, prefixes, {});
  for (const TTableFigures& f : kCostingTables) mvtest::CheckCopiesResolve(f, prefixes, {});
  KwRtFreeRegistries();
}

}  // namespace
