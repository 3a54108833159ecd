// The stock, movement, location, movement-code, management-rule, lot,
// lot-formula and preparation-list tables of the project folder: their
// descriptors against each table's figures, and chosen columns in full.
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "TableFigures.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtDescriptors.h"
#include "TavVcl/session/KwRtTables.h"

namespace {

using mvtest::ProjectTest;
using mvtest::TColumnRow;
using mvtest::TTableFigures;

// Each table's own list of copies comes first; the links of the other tables
// to it that the list leaves out follow.
const TTableFigures kStockTables[] = {
    {"TBLstock", "Tbl1D7E5", "STK_", 46, "", false, false, 3,
         "STT_STK_ID=STK_ID~STT_STK_JETON=STK_JETON~MVS_STK_ID=STK_ID"},
    {"TBLstotemp", "Tbl6C1C4", "STT_", 58, "", false, false, 0,
         ""},
    {"TBLstkjet", "TblC3C17", "STJ_", 5, "", false, false, 0,
         ""},
    {"TBLtetmove", "Tbl752A6", "MVT_", 33, "", false, false, 12,
         "ETT_MVT_ID=MVT_ID~ETT_MVT_CODE=MVT_CODE~MVL_MVT_ID=MVT_ID~MVL_MVT_NUMFAC=MVT_NUMFAC"
         "~PAR_MVT_IDMIN=MVT_ID~PAR_MVT_CODEMIN=MVT_CODE~PAR_MVT_IDMAX=MVT_ID~PAR_MVT_CODEMAX=MVT_CODE"
         "~MVL_MVT_CODE=MVT_CODE~MVL_MVT_BLFOUR=MVT_BLFOUR~STT_MVT_ID=MVT_ID~LIT_MVT_ID=MVT_ID"},
    {"TBLligmove", "Tbl5710E", "MVL_", 86, "", false, false, 8,
         "STK_MVL_ID=MVL_ID~QUA_MVL_ID=MVL_ID~STT_MVL_ID=MVL_ID~MVS_MVL_ID=MVL_ID~LIT_MVL_IDPAR=MVL_ID"
         "~LIL_MVL_ID=MVL_ID~OFA_MVL_ID=MVL_ID~LIT_MVL_ID=MVL_ID"},
    {"TBLstkmove", "Tbl82972", "MVS_", 26, "", false, false, 2,
         "STK_MVS_ID=MVS_ID~STT_MVS_ID=MVS_ID"},
    {"TBLlocalisat", "TblAB8EF", "LOC_", 14, "LOC_CODE", true, false, 27,
         "SOC_LOC_ID=LOC_ID~SOC_LOC_CODE=LOC_CODE~CDT_LOC_ID=LOC_ID~CDT_LOC_ID2=LOC_ID~CDT_LOC_CODE2=LOC_CODE"
         "~LIL_LOC_ID=LOC_ID~LIL_LOC_CODE=LOC_CODE~PAR_LOC_ID=LOC_ID~PAR_LOC_CODE=LOC_CODE~CDL_LOC_ID=LOC_ID"
         "~CDL_LOC_CODE=LOC_CODE~CDT_LOC_CODE=LOC_CODE~MVL_LOC_ID=LOC_ID~MVL_LOC_CODE=LOC_CODE"
         "~STT_LOC_ID=LOC_ID~STT_LOC_CODE=LOC_CODE~LIT_LOC_ID=LOC_ID~STK_LOC_ID=LOC_ID~STK_LOC_CODE=LOC_CODE"
         "~MVS_LOC_ID=LOC_ID~MVS_LOC_CODE=LOC_CODE~RGE_LOC_IDEN=LOC_ID~RGE_LOC_IDSO=LOC_ID"
         "~RGE_LOC_CODEEN=LOC_CODE~RGE_LOC_CODESO=LOC_CODE~RFA_LOC_ID=LOC_ID~RFA_LOC_CODE=LOC_CODE"},
    {"TBLsyscodmov", "TblACBD4", "SCM_", 25, "SCM_CODE", true, false, 23,
         "RTC_SCM_ID=SCM_ID~RTC_SCM_CODE=SCM_CODE~MVL_SCM_ID=SCM_ID~MVL_SCM_CODE=SCM_CODE"
         "~MVL_SCM_SAISAT=SCM_SAISAT"
         "~PAR_SCM_ID1=SCM_ID~PAR_SCM_CODE1=SCM_CODE~MVT_SCM_ID=SCM_ID~MVT_SCM_CODE=SCM_CODE~CDL_SCM_ID=SCM_ID"
         "~CDL_SCM_CODE=SCM_CODE~CDL_SCM_DESI=SCM_DESI~OFL_SCM_ID=SCM_ID~MVL_SCM_DESI=SCM_DESI"
         "~ZAT_SCM_ID=SCM_ID~ZAT_SCM_CODE=SCM_CODE~ZAT_SCM_DESI=SCM_DESI~OFA_SCM_ID=SCM_ID"
         "~OFA_SCM_CODE=SCM_CODE~STT_SCM_CODE=SCM_CODE~LIT_SCM_ID=SCM_ID~LIT_SCM_IDFROM=SCM_ID"
         "~QUA_SCM_ID=SCM_ID"},
    {"TBLreggest", "TblF1EED", "RGE_", 41, "RGE_CODE", true, false, 7,
         "ART_RGE_ID=RGE_ID~ART_RGE_CODE=RGE_CODE~CDL_RGE_CODE=RGE_CODE~SFM_RGE_ID=RGE_ID"
         "~SFM_RGE_CODE=RGE_CODE"
         "~FIC_RGE_ID=RGE_ID~FIC_RGE_CODE=RGE_CODE"},
    {"TBLlot", "TblB9F04", "LOT_", 25, "", false, false, 29,
         "CRT_LOT_ID=LOT_ID~CRT_LOT_NUM=LOT_NUM~ETT_LOT_ID=LOT_ID~ETT_LOT_CODE=LOT_DOCU~STK_LOT_ID=LOT_ID"
         "~LIL_LOT_ID=LOT_ID~PAR_LOT_ID=LOT_ID~PAR_LOT_NUM=LOT_NUM~CDL_LOT_ID=LOT_ID~CDL_LOT_NUM=LOT_NUM"
         "~MVL_LOT_ID=LOT_ID~MVL_LOT_NUM=LOT_NUM~NLT_LOT_IDP=LOT_ID~NLT_LOT_IDF=LOT_ID~ZAT_LOT_NUM=LOT_NUM"
         "~STT_LOT_ID=LOT_ID~STT_LOT_NUM=LOT_NUM~STT_LOT_IDSER=LOT_ID~STT_LOT_NUMSER=LOT_NUM"
         "~STK_LOT_NUM=LOT_NUM~STK_LOT_IDSER=LOT_ID~STK_LOT_NUMSER=LOT_NUM~STK_LOT_DIVFEF0=LOT_DIVFEF0"
         "~MVS_LOT_ID=LOT_ID~MVS_LOT_DOCU=LOT_DOCU~MVS_LOT_NUM=LOT_NUM~MVS_LOT_IDSER=LOT_ID"
         "~MVS_LOT_NUMSER=LOT_NUM~QUA_LOT_ID=LOT_ID"},
    {"TBLnomlot", "Tbl8AE2F", "NLT_", 8, "", false, false, 0,
         ""},
    {"TBLformlot", "TblB5412", "FML_", 12, "FML_CODE", true, false, 4,
         "RGE_FML_ID=FML_ID~RGE_FML_CODE=FML_CODE~RGE_FML_IDSER=FML_ID~RGE_FML_CODES=FML_CODE"},
    {"TBLtetlistpre", "TblA9EF3", "LIT_", 53, "", false, false, 3,
         "STK_LIT_ID=LIT_ID~STT_LIT_ID=LIT_ID~LIL_LIT_ID=LIT_ID"},
    {"TBLliglistpre", "TblC0B34", "LIL_", 37, "", false, false, 2,
         "QUA_LIL_ID=LIL_ID~STT_LIL_ID=LIL_ID"},
};

TEST_F(ProjectTest, StockTableFigures) {
  mvtest::CheckTablesFigures(*Dico, kStockTables);
}

// A quantity in the application's format, copies one and two links away, a
// calculated difference, a link to a token that is no key, an initial "X",
// company columns without a link, required links and dates whose option keys
// keep the case they were typed in, a stored link without a caption.
const TColumnRow kStockColumns[] = {
    {"TBLstock", "STK_QTCOM", ftDouble, 14, 8, "Quantité", "", "Quantité", "FMT=$QTE$", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLstock", "STK_ART_CODE", ftChar, 25, 0, "Article", "", "Article", "", "", false, true, "ART_CODE", "", true, "STK_ART_ID", false, true, 'T'},
    {"TBLstock", "STK_SIT_ID", ftInteger, 15, 0, "Site", "", "Site", "FMT=#########0", "", false, true, "SIT_ID", "FRMsite", false, "", true, false, 'T'},
    {"TBLstock", "STK_ART_ID", ftInteger, 15, 0, "Article", "", "Article", "FMT=#########0", "", false, true, "ART_ID", "FRMartselect", false, "", true, false, 'T'},
    {"TBLstock", "STK_LIT_ID", ftInteger, 15, 0, "", "", "", "FMT=#########0", "", false, true, "LIT_ID", "", false, "", false, false, 'T'},
    {"TBLstotemp", "STT_SCM_CODE", ftChar, 15, 0, "Mvt", "", "Code mouvement", "", "", false, true, "SCM_CODE", "", true, "STT_CDL_ID;CDL_SCM_ID", false, true, 'T'},
    {"TBLstotemp", "STT_DELTA", ftDouble, 14, 2, "Delta", "", "Delta", "FMT=#############0.00", "", false, false, "", "", false, "", false, true, 'T', "STT_QTOLD-STT_QTCOM"},
    {"TBLstotemp", "STT_STK_JETON", ftInteger, 0, 0, "Jeton stock", "", "Jeton stock", "FMT=#########0", "", false, true, "STK_JETON", "", false, "", false, false, 'T'},
    {"TBLstotemp", "STT_FLINV", ftBoolean, 14, 4, "Validation inventaire", "", "Validation inventaire", "IV=X", "X", false, false, "", "", false, "", false, false, 'T'},
    {"TBLstkjet", "STJ_SOC_ID", ftInteger, 11, 0, "Société", "", "Société", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetmove", "MVT_TIE_IDCDE", ftInteger, 15, 0, "Tiers commande", "", "Tiers commande", "OBLIG=X~FMT=#########0", "", true, true, "TIE_ID", "FRMtiers", false, "", true, false, 'T'},
    {"TBLtetmove", "MVT_USERSTAMP", ftChar, 34, 0, "Userstamp", "", "Userstamp", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLligmove", "MVL_DATCRE", ftDate, 15, 0, "Date création", "", "Date création", "IV=_DATE", "$_DATE_$", false, false, "", "", false, "", false, false, 'T'},
    {"TBLligmove", "MVL_CDL_CODEOF", ftChar, 15, 0, "N° OF", "", "N° OF", "", "", false, true, "CDL_CODE", "FRMsel_of", true, "MVL_CDL_IDOF", false, true, 'T'},
    {"TBLligmove", "MVL_NOT_INDICE", ftInteger, 15, 0, "Indice", "", "Indice", "FMT=#########0", "", false, true, "NOT_INDICE", "", true, "MVL_NOT_ID", false, true, 'T'},
    {"TBLligmove", "MVL_SCM_SAISAT", ftBoolean, 15, 0, "Transaction d'atelier", "", "Code SCM à utiliser dans les transactions d'atelier", "", "", false, true, "SCM_SAISAT", "", true, "MVL_SCM_ID", false, true, 'T'},
    {"TBLlocalisat", "LOC_CODE", ftChar, 15, 0, "Code", "", "Code", "CHARCASE=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLreggest", "RGE_SIT_ID", ftInteger, 15, 0, "Dépôt", "", "Dépôt", "FMT=#########0", "", false, true, "SIT_ID", "FRMsite", false, "", true, false, 'T'},
    {"TBLreggest", "RGE_TIECDE", ftChar, 2, 0, "Fournisseur préférentiel", "", "Fournisseur de rang 1 à N ou \"D\" pour le dernier", "CHARCASE=U", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLlot", "LOT_PCUTIL", ftDouble, 3, 2, "% d'utilisation", "", "% d'utilisation", "IV=100~FMT=##0.00", "100", false, false, "", "", false, "", false, false, 'T'},
    {"TBLlot", "LOT_DATCRE", ftDate, 15, 0, "Date", "", "Date", "IV=_Date", "$_DATE_$", false, false, "", "", false, "", false, false, 'T'},
    {"TBLlot", "LOT_REFTIEM", ftBlob, 15, 0, "Reference fournisseur", "", "Reference fournisseur", "", "", false, false, "", "", false, "", false, false, 'T'},
    {"TBLtetlistpre", "LIT_DATCRE", ftDate, 15, 0, "Date", "", "Date", "IV=_Date~Oblig=X", "$_DATE_$", true, false, "", "", false, "", false, false, 'T'},
    {"TBLtetlistpre", "LIT_COL_ID", ftInteger, 15, 0, "Collaborateur", "", "Collaborateur", "Oblig=X~FMT=#########0", "", true, true, "COL_ID", "FRMcollaborat", false, "", true, false, 'T'},
    {"TBLliglistpre", "LIL_CDT_CODE", ftChar, 15, 0, "N° Cde", "", "N° Cde", "", "", false, true, "CDT_CODE", "", true, "LIL_CDL_ID;CDL_CDT_ID", false, true, 'T'},
    {"TBLliglistpre", "LIL_UNI_CODEV", ftChar, 6, 0, "Unité", "", "Unité de l'article", "", "", false, true, "UNI_CODE", "", true, "LIL_ART_ID;ART_UNI_IDV", false, true, 'T'},
    {"TBLformlot", "FML_INCR", ftInteger, 80, 0, "Incrément", "", "Incrément", "FMT=#########0", "", false, false, "", "", false, "", false, false, 'T'},
};

TEST_F(ProjectTest, StockColumnsInFull) {
  mvtest::CheckColumnsInFull(*Dico, kStockColumns);
}

TEST_F(ProjectTest, StockTablesAnswerOnlyForTheirColumns) {
  KwRtCreateRegistries();
  TComponent app(nullptr);
  KwRtRegisterDicoTables(*Dico, &app);
  struct Case {
    const char *Prefix, *Column;
    bool Known;
  } cases[] = {{"STJ_", "STJ_ID", true},      {"STJ_", "STJ_SITMS", true},   {"STJ_", "STJ_ART_ID", false},
               {"STK_", "STK_STK_QTCOM", false}, {"STK_", "STK_qtcom", true}, {"STT_", "STT_NOPE", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Column);
    TKwRtTblItem* table = KwTblManager->TableByPrefix(c.Prefix);
    ASSERT_NE(table, nullptr);
    TKwRtFieldInfo i;
    KwRtGetFieldInfo(table, c.Column, i);
    EXPECT_EQ(i.FieldType != ftUnknown, c.Known);
    EXPECT_EQ(i.LeftJoinStr, c.Known ? "" : "?");
  }
  // The descriptor compares exactly: a lower-case short name is no column.
  TKwRtFieldInfo lower;
  KwTblManager->TableByPrefix("STK_")->GetFieldInfo("qtcom", lower);
  EXPECT_EQ(lower.FieldType, ftUnknown);
  KwRtFreeRegistries();
}

}  // namespace
