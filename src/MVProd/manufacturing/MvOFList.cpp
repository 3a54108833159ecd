// The OF list's rules (MvOFList.h).
#include "MVProd/manufacturing/MvOFList.h"

#include <cmath>

#include "MVProd/manufacturing/MvOFPrint.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligof();

std::string OFListMenuText(const TOFListMenuState& S) {
  const std::string text = std::string(S.OpenRecord ? "950=Ouvrir fiche;" : "") + "1=Voir;+;" +
                           "6=Article;7=Nomenclature d'OF|DIS=%1:s;8=Cas d'emploi|DIS=%1:s;" + "12=Gamme article;" +
                           "10=Besoins couverts;11=Ressources dépendantes;-;" + "99=-;" + "20=Lancement OF|DIS=%0:s;" +
                           "21=Réception|DIS=%0:s;" + "5=Solde OF;" + "3=Prix de revient;" + "51=Solde groupé d'OF;" +
                           "52=Réception groupé d'OF;" + (S.Unsolde ? "53=Dé-Solde OF;" : "") + "99=-;" +
                           "4=Imprimer;+;" + "40=OF;41=liste;9=Etiquettes|DIS=%2:s;99=-;";
  return Format(text, {std::string(S.Pcd ? "X" : ""), std::string(S.NoNomenclature ? "X" : ""),
                       std::string(S.NoLabelFormat ? "X" : "")});
}

const std::vector<TOFStateNode>& OFStateNodes() {
  static const std::vector<TOFStateNode> nodes = {
      {"A préparer", "A"}, {"Préparés", "P"},        {"Déclarés", "D"}, {"A lancer", "APD"},
      {"A réceptionner", "LR"}, {"Terminés", "T"}, {"Soldés", "S"},   {"Non Soldés", "APDLRT"}};
  return nodes;
}

int64_t OFStateMask(const std::string& Codes) {
  int64_t mask = 0;
  for (char c : Codes) mask |= ENUetatligof()->GetIntVal(std::string(1, c));
  return mask;
}

std::string ClosedOFFilter(bool WithClosed) {
  return WithClosed ? "1=1" : Format("CDL_ETATOF & %d =0", {ENUetatligof()->GetIntVal("S")});
}
std::string DepotFilter(int64_t LocId) { return LocId != 0 ? Format("CDL_LOC_ID=%d", {LocId}) : std::string(); }
std::string OFStateFilter(int64_t Mask) { return Mask > 0 ? Format("CDL_ETATOF & %d >0", {Mask}) : std::string(); }

std::string OFListPrintParams(const std::string& Closed, const std::string& Depot, const std::string& State) {
  std::string condition = "1=1";
  if (Closed != "1=1") condition += " AND " + Closed;
  if (!Depot.empty()) condition += " AND " + Depot;
  if (!State.empty()) condition += " AND " + State;
  const int64_t header = PAR_I["SOF_TET"];
  if (condition == "1=1") return Format("WHERECLAUSE=CDL_SCM_ID=%d AND CDL_CDL_IDOF=CDL_ID", {header});
  return Format("WHERECLAUSE=CDL_SCM_ID=%d AND CDL_CDL_IDOF=CDL_ID AND %s", {header, condition});
}

void PrintOFList(const std::string& Closed, const std::string& Depot, const std::string& State) {
  OFReportRunner()("RPFlistof1", OFListPrintParams(Closed, Depot, State));
}

std::string AddFreeFieldColumns(const std::string& ColDef, bool& Added) {
  Added = false;
  std::string def = ColDef;
  auto fields = QueryExec(SqlFormat("SELECT CPP_CHAMP, CPP_DESI1 FROM TBLchamppar WHERE CPP_CHAMP LIKE 'CLZ_%%' AND "
                                    "CPP_VISIBLE='X' ORDER BY CPP_ID",
                                    {}, SessionEngine));
  for (int r = 0; r < fields->RowCount; ++r) {
    const std::string name = "CDL_" + Trim(fields->Column("CPP_CHAMP", r)->AsString());
    if (def.find(name) != std::string::npos) continue;
    def += Format("~%s~%d~%s~~~~", {Trim(fields->Column("CPP_DESI1", r)->AsString()), 100, name});
    Added = true;
  }
  return def;
}

int64_t OFLabelPackages(double Quantity, double PerPackage) {
  if (PerPackage < 1) PerPackage = 1;
  return static_cast<int64_t>(std::ceil(Quantity / PerPackage));
}

void PrintOFLabels(int64_t OfId) {
  auto of = QueryExec(SqlFormat(" SELECT CDL_QTCOM, ART.ART_ID, LJ1.RGE_QTCOLI AS ART_QTCOLI FROM TBLligcomde LEFT JOIN "
                                "TBLarticle AS ART ON ART.ART_ID=CDL_ART_ID LEFT JOIN TBLreggest AS LJ1 ON "
                                "LJ1.RGE_ID=ART_RGE_ID WHERE CDL_ID=%d",
                                {OfId}, SessionEngine));
  if (of->RowCount == 0) return;
  const int64_t packages = OFLabelPackages(StrToFloatDef(Trim(of->Column("CDL_QTCOM", 0)->AsString()), 0),
                                           StrToFloatDef(Trim(of->Column("ART_QTCOLI", 0)->AsString()), 0));
  const int64_t format = PAR_I["GP_ETFIDOF"];
  const std::string formula = QueryValue("SELECT ETF_FORMULE FROM TBLfmtetq WHERE ETF_ID=%d", {format});
  TKwCustomQuery batch(nullptr);
  batch.OpenQuery(SqlFormat("SELECT * FROM TBLtetetq WHERE ETT_ID=0", {}, SessionEngine));
  batch.Insert();
  batch.Field("ETT_ETF_ID")->SetAsInt64(format);
  batch.Field("ETT_COLISF")->SetAsString(formula);
  batch.Field("ETT_FIRSTNO")->SetAsInt64(1);
  batch.Field("ETT_NBCOLIS")->SetAsInt64(packages);
  batch.Field("ETT_CDL_ID")->SetAsInt64(OfId);
  batch.Field("ETT_CDL_IDOF")->SetAsInt64(OfId);
  batch.Field("ETT_DATCRE")->SetAsDateTime(Now());
  batch.Post();
  const int64_t id = static_cast<int64_t>(batch.LastPostID);
  if (id == 0) return;
  try {
    CreateLabelLines(batch, true);
    PrintLabels(id);
  } catch (...) {
    QueryExec(SqlFormat("DELETE FROM TBLligetq WHERE ETL_ETT_ID=%d", {id}, SessionEngine));
    QueryExec(SqlFormat("DELETE FROM TBLtetetq WHERE ETT_ID=%d", {id}, SessionEngine));
    throw;
  }
  QueryExec(SqlFormat("DELETE FROM TBLligetq WHERE ETL_ETT_ID=%d", {id}, SessionEngine));
  QueryExec(SqlFormat("DELETE FROM TBLtetetq WHERE ETT_ID=%d", {id}, SessionEngine));
}

void OpenOFWhereUsed(int64_t OfId) {
  OpenForm("FRMofcasempl", Format("Modal=True;Visible=True;FILTER=CDL_ID=%d AND CDL_SCM_ID=%d",
                                  {OfId, static_cast<int64_t>(PAR_I["SOF_TET"])}));
}

void OpenOFNomenclature(int64_t OfId) {
  OpenForm("FRMofnomenc", Format("Modal=True;Visible=True;FILTER=CDL_ID=%d AND CDL_SCM_ID=%d",
                                 {OfId, static_cast<int64_t>(PAR_I["SOF_TET"])}));
}
