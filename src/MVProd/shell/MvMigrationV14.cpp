// Migration step V14 (conversion level V14.02): rounding type, default
// manufacturing document, time types of OF time lines, parameter values
// moved to the client table, the configurable OF tracking fields, the
// valuation method codes, cost-price movement codes, the origin of OF
// lines and the type and origin of lots.
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvMigration.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"

TKwRtEnuItem* ENUlottype();

void MigrateV14() {
  const TKwSqlDialect& d = SqlDialect(SessionEngine);
  MigrationSubStep(14020000, {"--- Conversion V14.02 ---", "V14.02", "Actualisation articles...", "Maj Type d'arrondi."},
                   [] {
                     if (MvLinkActive && ShellServices().MvImportArticles)
                       ShellServices().MvImportArticles("", "T");
                     BatchSql(" UPDATE TBLreggest SET RGE_TYPARR=1 WHERE RGE_TYPARR=0");
                   });
  MigrationSubStep(14020001, {"Maj document de fab par défaut."},
                   [] { BatchSql(" UPDATE TBLregfab SET RFA_DOCFAB=%s WHERE RFA_DOCFAB=%s", {"RPFof01", ""}); });
  // A time line without its routing time keeps its type (0).
  MigrationSubStep(14020003, {"Maj type de temps ligne OF."}, [&d] {
    BatchSql(d.UpdateFrom("TBLligoftps", "TBLligoftps LEFT JOIN TBLtpsgamme ON GAS_ID=OFS_GAS_ID",
                          "OFS_TYPOP=" + d.IfNull("GAS_TYPOP", "0"), "OFS_TYPOP=0"));
    FlushPendingSql();
  });
  MigrationSubStep(14020005, {"Transfert paramètres clients"}, [] { MoveParamValuesToClient(); });
  MigrationSubStep(14020009, {}, [] { ResetGridSettings("FRMmodchif"); });
  MigrationSubStep(14020010, {"Champs paramétrables suivi"}, [] {
    static const char* const kFields[][2] = {
        {"OAZ_CAR01", "Champ Texte 1"}, {"OAZ_CAR02", "Champ Texte 2"}, {"OAZ_CAR03", "Champ Texte 3"},
        {"OAZ_CAR04", "Champ Texte 4"}, {"OAZ_NUM01", "Champ Num 1"},   {"OAZ_NUM02", "Champ Num 2"},
        {"OAZ_NUM03", "Champ Num 3"},   {"OAZ_NUM04", "Champ Num 4"},   {"OAZ_DAT01", "Champ Date 1"},
        {"OAZ_DAT02", "Champ Date 2"},  {"OAZ_DAT03", "Champ Date 3"},  {"OAZ_DAT04", "Champ Date 4"}};
    for (const auto& f : kFields) AddChampPar("OFA", "Divers", f[0], f[1]);
  });
  // In this order: a 2 become 64 is not touched by the later pairs.
  MigrationSubStep(14020011, {"Méthodes de valorisation"}, [] {
    static const int kPairs[][2] = {{64, 2}, {1, 4}, {1, 128}};
    for (const auto& p : kPairs) BatchSql("UPDATE TBLtetpr SET PRT_METVAL=%d WHERE PRT_METVAL=%d", {p[0], p[1]});
    for (const auto& p : kPairs) BatchSql("UPDATE TBLsociete SET SOC_METVAL=%d WHERE SOC_METVAL=%d", {p[0], p[1]});
    FlushPendingSql();
  });
  MigrationSubStep(14020020, {}, [] { ResetGridSettings("FRMchiffrage"); });
  MigrationSubStep(14020021, {"Maj codes mouvements prix de revient"}, [] {
    RunSql("UPDATE TBLsyscodmov SET SCM_PXREVIENT=%s WHERE SCM_CODE IN (%s,%s,%s,%s,%s,%s)",
           {"", "SOF_TET", "SOF_RES", "SOF_RET", "SOF_LCT", "SOF_LCT", "ACS_RES"});
  });
  MigrationSubStep(14020025, {"Changement champ origine OF", "Init Type de lot", "Maj origine lot"}, [&d] {
    RunSql("UPDATE TBLligcomde SET CDL_CDL_MID=CDL_MIDORI WHERE CDL_MIDORI<>%d", {0});
    ResetGridSettings("FRMarticle");
    ResetGridSettings("FRMartmove");
    RunSql("UPDATE TBLlot SET LOT_TYPE=%d WHERE LOT_TYPE=0", {ENUlottype()->GetIntVal("LOT")});
    RunSql(d.UpdateFrom("TBLlot",
                        SqlFormat("TBLlot LEFT JOIN TBLligcomde ON CDL_CODE=LOT_DOCU AND CDL_SCM_ID=%d",
                                  {GetParI("SOF_TET")}, SessionEngine),
                        "LOT_CDL_ID=CDL_ID, LOT_REFTIEM=LOT_REFTIE", "CDL_ID IS NOT NULL"));
  });
  FlushPendingSql();
}
