// The OF record screen's rules around its OF line (MvOFRecordRules.h).
#include "MVProd/manufacturing/MvOFRecordRules.h"

#include <cmath>

#include "MVProd/articles/MvArticleVariants.h"
#include "MVProd/manufacturing/MvOFCreate.h"
#include "MVProd/manufacturing/MvOFModel.h"
#include "MVProd/manufacturing/MvOFOperations.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/stock/UCODgp.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUtypcde();

using namespace mfg;

namespace {

int64_t Supply(const char* Code) { return ENUtypappro()->GetIntVal(Code); }
int64_t OfState(const char* Code) { return ENUetatligof()->GetIntVal(Code); }

bool Asked(const std::string& Question) { return !MsgYesNo(Question); }  // MsgYesNo is false for "Oui"

// The day number of a stored date column (0 when empty).
double DayOf(TKwCustomQuery& Q, const char* Name) { return std::floor(Q.Field(Name)->GetAsDate()); }

}  // namespace

TOFStructureStep OFStructureStep(const TOFPostFacts& F) {
  if (F.Bought) return TOFStructureStep::None;
  const bool rebuild = (F.Insert && !F.Duplicate) || (F.Duplicate && F.DuplicateMode == "DT") ||
                       F.NomenclatureChanged || F.RoutingChanged;
  if (rebuild) {
    const bool edit = !F.Insert && !F.Duplicate;
    return edit && F.RoutingChanged && !F.NomenclatureChanged ? TOFStructureStep::Operations
                                                               : TOFStructureStep::Rebuild;
  }
  return F.Duplicate ? TOFStructureStep::Copy : TOFStructureStep::Rescale;
}

TOFLineExports& OFLineExports() {
  static TOFLineExports exports;
  return exports;
}

TOFRecordRules::TOFRecordRules(TKwCustomQuery& Of) : FOf(Of) {
  OpenVariants = [](int64_t Article, int64_t OfId) { OpenArticleVariants(Article, OfId, "OFC"); };
  FOf.PostInTransaction = true;
  FOf.BeforeInsert = [this](TKwCustomQuery*) { BeforeInsert(); };
  FOf.AfterInsert = [this](TKwCustomQuery*) { AfterInsert(); };
  FOf.BeforePost = [this](TKwCustomQuery*) { BeforePost(); };
  FOf.AfterPost = [this](TKwCustomQuery*) { AfterPost(); };
  FOf.BeforeDelete = [this](TKwCustomQuery*) { BeforeDelete(); };
  FOf.AfterDelete = [this](TKwCustomQuery*) { AfterDelete(); };
}

TOFRecordRules::~TOFRecordRules() {
  FOf.BeforeInsert = nullptr;
  FOf.AfterInsert = nullptr;
  FOf.BeforePost = nullptr;
  FOf.AfterPost = nullptr;
  FOf.BeforeDelete = nullptr;
  FOf.AfterDelete = nullptr;
}

void TOFRecordRules::BeforeInsert() {
  // The source of a duplicate is the current row's key before the copy.
  FDuplicate = FOf.State == dsDuplic;
  FSource = FDuplicate ? IntOf(FOf, "CDL_ID") : 0;
}

void TOFRecordRules::AfterInsert() {
  OptionGroup = 0;
  InitNewOF(FOf, "");
  if (FOf.State == dsDuplic) {
    PutInt(FOf, "CDL_CDT_ID", 0);
    for (const char* q : {"CDL_QTREB", "CDL_QTLIV", "CDL_QTOLD", "CDL_QTRET", "CDL_QTSOL"}) PutNum(FOf, q, 0);
    FOf.Field("CDL_DATCRE")->SetAsDateTime(Now());
  }
}

void TOFRecordRules::BeforePost() {
  FInsert = FOf.Inserting();
  if (!FInsert) FDuplicate = false;
  if (IntOf(FOf, "CDL_ART_ID") == 0) MsgAbort(Td("Code Article Obligatoire"));
  const int64_t supply = IntOf(FOf, "CDL_TYPAPPRO");
  const double quantity = NumOf(FOf, "CDL_QTCOM");
  if (supply != Supply("DEC") && quantity <= 0) MsgAbort(Td("Quantité incorrecte"));
  // The stored row's values: what the change list and the rebuild compare.
  FStored = {};
  if (!FInsert) {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(Sql("SELECT CDL_QTCOM, CDL_DATNEG, CDL_NOT_ID, CDL_GAT_ID, CDL_FIGE FROM TBLligcomde WHERE CDL_ID=%d",
                    {IntOf(FOf, "CDL_ID")}));
    if (q.GetReccount() > 0)
      FStored = {true, NumOf(q, "CDL_QTCOM"), DayOf(q, "CDL_DATNEG"), IntOf(q, "CDL_NOT_ID"), IntOf(q, "CDL_GAT_ID"),
                 TextOf(q, "CDL_FIGE")};
  }
  StoreOFOldValues(FOf, FChanges);
  const double delivered = NumOf(FOf, "CDL_QTLIV");
  if (delivered > quantity) MsgAbort(Td("La quantité ne peut être inférieure à %s"), {FloatToStrEx(delivered)});
  if (!FInsert) {
    const double launched =
        QueryFloat("SELECT SUM(CDL_QTCOM) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d",
                   {IntOf(FOf, "CDL_ID"), ofkind::Launch()});
    if (quantity < launched)
      MsgAbort(Td("La quantité ne peut être inférieure à la quantité lancée (%g)"), {launched});
  }
  if (supply == Supply("OAF")) {
    PutInt(FOf, "CDL_NOT_ID", 0);
    PutInt(FOf, "CDL_GAT_ID", 0);
    if (TKwField* index = FOf.FieldByName("GAT_INDICE")) index->SetAsInt64(0);
  } else if (supply == Supply("ORP") && IntOf(FOf, "CDL_ART_IDOF") == 0) {
    PutInt(FOf, "CDL_NOT_ID", 0);
  }
  FOf.Field("CDL_OPTION")->SetAsBoolean(OptionGroup != 0);
  if (IntOf(FOf, "CDL_CDT_ID") == 0) {
    const std::string code = NextJetonCode("OF", 7);
    PutText(FOf, "CDL_CODE", code);
    TKwCustomQuery header(nullptr);
    header.OpenQuery(Sql("SELECT * FROM TBLtetcomde WHERE CDT_ID=%d", {0}));
    header.Insert();
    PutText(header, "CDT_CODE", code);
    header.Field("CDT_DATCRE")->SetAsDateTime(Now());
    PutInt(header, "CDT_TYPCDE", ENUtypcde()->GetIntVal("OF"));
    header.Post();
    PutInt(FOf, "CDL_CDT_ID", static_cast<int64_t>(header.LastPostID));
  }
  const int delay = GetArticleDelay(IntOf(FOf, "CDL_ART_ID"), 0, quantity);
  PutInt(FOf, "CDL_DELA", delay);
  const double need = DayOf(FOf, "CDL_DATNEG");
  if (need != 0) FOf.Field("CDL_DATPTO")->SetAsDate(need - delay);
  if (need != 0 && DayOf(FOf, "CDL_DATSIM") == need) FOf.Field("CDL_DATSIM")->Clear();
  if (!FDuplicate) PutNum(FOf, "CDL_QTOLD", FStored.Found ? FStored.Quantity : quantity);
  if (FStored.Found && IntOf(FOf, "CDL_NOT_ID") != FStored.Nomenclature) {
    if (!Asked(Td("Vous avez modifié l'indice de nomenclature, |les composants et les lignes d'opérations de "
                  "l'OF vont être recalculés.|Confirmez-vous cette opération?")))
      Abort();
    // Deleted inside the post's transaction: a post that fails keeps it.
    // The order header stays: DecomposeOF "S" drops the one the stored row
    // points to, so the link is lifted around it.
    const int64_t of = IntOf(FOf, "CDL_ID"), header = IntOf(FOf, "CDL_CDT_ID");
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDT_ID=0 WHERE CDL_ID=%d", {of}));
    DecomposeOFDelete(of, false);
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDT_ID=%d WHERE CDL_ID=%d", {header, of}));
  }
}

void TOFRecordRules::AfterPost() {
  const bool insert = FInsert, duplicate = FInsert && FDuplicate;
  FInsert = false;
  const int64_t of = insert ? static_cast<int64_t>(FOf.LastPostID) : IntOf(FOf, "CDL_ID");
  if (insert && !duplicate && OptionGroup != 0)
    QueryExec(Sql("UPDATE TBLtetgroup SET GPT_LIENID=%d, GPT_PREFID='OF_OPT' WHERE GPT_LIENID=%d AND "
                  "GPT_PREFID='OF_TMP'",
                  {of, OptionGroup}));
  const int64_t supply = IntOf(FOf, "CDL_TYPAPPRO");
  if (insert) {
    if (supply == Supply("DEC") && OpenVariants) OpenVariants(IntOf(FOf, "CDL_ART_ID"), of);
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDL_IDOF=CDL_ID, CDL_CDL_IDPAR=CASE WHEN CDL_CDL_IDPAR=0 THEN "
                  "CDL_ID ELSE CDL_CDL_IDPAR END WHERE CDL_ID=%d",
                  {of}));
  }
  TOFPostFacts facts;
  facts.Insert = insert && !duplicate;
  facts.Duplicate = duplicate;
  facts.DuplicateMode = GetParamSoc("OF_DUPMOD", "DT");
  facts.Bought = supply == Supply("OAF");
  facts.NomenclatureChanged = FStored.Found && IntOf(FOf, "CDL_NOT_ID") != FStored.Nomenclature;
  facts.RoutingChanged = FStored.Found && IntOf(FOf, "CDL_GAT_ID") != FStored.Routing;
  TKwCustomQuery saved(nullptr);
  saved.OpenQuery(Sql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {of}));
  switch (OFStructureStep(facts)) {
    case TOFStructureStep::None: break;
    case TOFStructureStep::Operations: CreateOFOperations("M", of, 0); break;
    case TOFStructureStep::Rebuild: DecomposeOFCreate(of, false); break;
    case TOFStructureStep::Copy: CopyOFStructure(FSource, of); break;
    case TOFStructureStep::Rescale:
      StoreOFNewValues(saved, FChanges);
      DecomposeOFModify(of, FChanges, false);
      break;
  }
  FChanges.reset();
  if (OnStructureChanged) OnStructureChanged();
  SaveOFLineChanges(insert ? "CREAT" : "MODIF", saved);
  if (OnRefreshCaller) OnRefreshCaller();
  if (!insert && FStored.Found) {
    if (TextOf(saved, "CDL_FIGE") != FStored.Frozen)
      QueryExec(Sql("UPDATE TBLligof SET OFL_MODIFPL='', OFL_DEBPL='', OFL_FINPL='' WHERE OFL_CDL_IDOF=%d", {of}));
    const std::string origin = Trim(TextOf(saved, "CDL_CODEORI"));
    const double need = DayOf(saved, "CDL_DATNEG");
    if (!origin.empty() && need != FStored.NeedDate &&
        Asked(Format(Td("Voulez-vous décaler les OF ayant comme origine %s"), {origin})))
      ShiftSameOriginOFs(of, static_cast<int>(need - FStored.NeedDate));
  }
  FDuplicate = false;
  FSource = 0;
}

void TOFRecordRules::BeforeDelete() {
  const int64_t of = IntOf(FOf, "CDL_ID");
  if (IntOf(FOf, "CDL_CDL_IDNOMOF") == of &&
      QueryInt64("SELECT COUNT(*) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d AND CDL_SCM_ID=%d AND CDL_ETATOF<>%d",
                 {IntOf(FOf, "CDL_CDL_IDPAR"), ofkind::Header(), OfState("D")}) > 0)
    MsgAbort(Td("Annulation de la nomenclature refusée: OF en cours"));
  if (IntOf(FOf, "CDL_ETATOF") != OfState("D")) MsgAbort(Td("Annulation refusée: OF en cours"));
  if (IntOf(FOf, "CDL_TYPAPPRO") == Supply("PCD")) MsgAbort(Td("Annulation refusée: OF piloté par la commande"));
  const int64_t proposal = QueryInt64(
      "SELECT ORI.CDT_ID FROM TBLtetcomde AS TET LEFT JOIN TBLtetcomde AS ORI ON ORI.CDT_ID=TET.CDT_CDT_IDORI "
      "WHERE TET.CDT_ID=%d AND ORI.CDT_TYPCDE=%d",
      {IntOf(FOf, "CDL_CDT_ID"), ENUtypcde()->GetIntVal("JETON")});
  if (proposal != 0 &&
      Asked(Td("Cet OF est issu d'une proposition du dernier CBN,|Souhaitez-vous regénérer cette proposition?"))) {
    const std::string code = NextJetonCode("PRO", 7);
    TOFTransaction transaction;
    SaveOFLineChanges("DELETE", FOf);
    if (MvLinkActive && ShellServices().MvExportOF) ShellServices().MvExportOF(of, "A", "A");
    DeleteWhere("TBLtetcomde", Sql("CDT_ID=%d", {IntOf(FOf, "CDL_CDT_ID")}));
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_CODE=%s, CDL_SCM_ID=%d, CDL_CDT_ID=%d WHERE CDL_ID=%d",
                  {code, static_cast<int64_t>(PAR_I["CBN_OF"]), proposal, of}));
    QueryExec(Sql("UPDATE TBLligcomde SET CDL_CDT_ID=%d, CDL_SCM_ID=%d, CDL_CODE=%s WHERE CDL_CDL_IDOF=%d AND "
                  "CDL_SCM_ID=%d",
                  {proposal, static_cast<int64_t>(PAR_I["CBN_BES"]), code, of, ofkind::Requirement()}));
    DeleteWhere("TBLligoftps", Sql("OFS_CDL_IDOF=%d", {of}));
    DeleteWhere("TBLligof", Sql("OFL_CDL_IDOF=%d", {of}));
    transaction.Commit();
    MsgOk(Format(Td("Proposition %s réintégrée dans le CBN"), {code}));
    Abort();
  }
  TOFTransaction transaction;
  DecomposeOFDelete(of, false);
  SaveOFLineChanges("DELETE", FOf);
  transaction.Commit();
}

void TOFRecordRules::AfterDelete() {
  if (OnRefreshCaller) OnRefreshCaller();
}

void ApplyOFArticle(TKwCustomQuery& Of) {
  SetOFLineArticleDefaults(Of, "TET");
  const int32_t article = static_cast<int32_t>(IntOf(Of, "CDL_ART_ID"));
  const int32_t nomenclature = GetArticleNomenclature(article);
  PutInt(Of, "CDL_NOT_ID", nomenclature);
  PutInt(Of, "CDL_GAT_ID", GetArticleRouting(article, nomenclature));
  if (nomenclature != 0 && GetParamSoc("OF_INITQTENOT", "N") == "O")
    PutNum(Of, "CDL_QTCOM", QueryFloat("SELECT NOT_QTLOT FROM TBLtetnomenc WHERE NOT_ID=%d", {nomenclature}));
}

void ApplyOFNomenclature(TKwCustomQuery& Of, int64_t NomenclatureId) {
  TRows n(Sql("SELECT NOT_GAT_ID, NOT_QTLOT FROM TBLtetnomenc WHERE NOT_ID=%d", {NomenclatureId}));
  if (n.Count() == 0) return;
  const int64_t routing = n.Int(0, "NOT_GAT_ID");
  const double lot = n.Num(0, "NOT_QTLOT");
  if (routing != 0 && routing != IntOf(Of, "CDL_GAT_ID") &&
      Asked(Td("Voulez-vous changer de gamme de l'OF avec la gamme de la nomenclature sélectionnée?")))
    PutInt(Of, "CDL_GAT_ID", routing);
  if (lot != 0 && GetParamSoc("OF_INITQTENOT", "N") == "O" && NumOf(Of, "CDL_QTCOM") != lot &&
      Asked(Td("Voulez-vous changer la quantité de l'OF avec la quantité par lot de la nomenclature sélectionnée?")))
    PutNum(Of, "CDL_QTCOM", lot);
}

void InitCoProduct(TKwCustomQuery& CoProduct, TKwCustomQuery& Of) {
  PutInt(CoProduct, "CDL_CDT_ID", IntOf(Of, "CDL_CDT_ID"));
  PutInt(CoProduct, "CDL_CDL_IDOF", IntOf(Of, "CDL_ID"));
  PutText(CoProduct, "CDL_CODE", TextOf(Of, "CDL_CODE"));
  PutInt(CoProduct, "CDL_SCM_ID", ofkind::Header());
  PutInt(CoProduct, "CDL_TYPAPPRO", Supply("CPR"));
}

void ApplyCoProductArticle(TKwCustomQuery& CoProduct, TKwCustomQuery& Of) {
  if (IntOf(CoProduct, "CDL_ART_ID") == 0) MsgAbort(Td("Code article obligatoire"));
  SetOFLineArticleDefaults(CoProduct, "CP");
  PutInt(CoProduct, "CDL_ETAT", ENUetatligcd()->GetIntVal("FER"));
  CoProduct.Field("CDL_DATNEG")->SetAsDateTime(Of.Field("CDL_DATNEG")->GetAsDateTime());
  CoProduct.Field("CDL_DATCRE")->SetAsDateTime(Now());
}

void CheckComponentAdd(bool OfInserting) {
  if (OfInserting) MsgAbort(Td("Opération refusé"));
}

void CheckComponentChange(int64_t ComponentId) {
  if (ComponentId == 0) MsgAbort(Td("Opération refusée"));
  if (QueryInt64("SELECT CDL_ETAT FROM TBLligcomde WHERE CDL_ID=%d", {ComponentId}) ==
      ENUetatligcd()->GetIntVal("SOL"))
    MsgAbort(Td("Ligne soldée, modification interdite"));
}

void CheckComponentDeletable(int64_t ComponentId) {
  if (QueryFloat("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {ComponentId}) > 0)
    MsgAbort(Td("Suppression impossible : besoin déjà servi"));
  if (QueryInt64("SELECT count(*) FROM TBLligmove WHERE MVL_CDL_ID=%d", {ComponentId}) > 0)
    MsgAbort(Td("Suppression impossible : mouvements existants| SOLDER LA LIGNE"));
  if (QueryInt64("SELECT COUNT(*) FROM TBLstotemp WHERE STT_CDL_ID=%d", {ComponentId}) > 0)
    MsgAbort(Td("Suppression impossible : affectation stock en cours"));
}

bool DeleteOFComponent(int64_t ComponentId) {
  if (ComponentId == 0) return false;
  CheckComponentDeletable(ComponentId);
  if (!Asked(Td("Suppression du composant ?"))) return false;
  TRows c(
      Sql("SELECT C.CDL_QTCOM, A.ART_CODE, O.CDL_CODE AS OFCODE, S.SOC_CODE FROM TBLligcomde C LEFT JOIN TBLarticle A "
          "ON A.ART_ID=C.CDL_ART_ID LEFT JOIN TBLligcomde O ON O.CDL_ID=C.CDL_CDL_IDOF LEFT JOIN TBLsociete S ON "
          "S.SOC_ID=O.CDL_SOC_ID WHERE C.CDL_ID=%d",
          {ComponentId}));
  if (c.Count() == 0) return false;
  const double quantity = c.Num(0, "CDL_QTCOM");
  TOFTransaction transaction;
  if (MvLinkActive && OFLineExports().Reservation)
    OFLineExports().Reservation(c.Text(0, "OFCODE"), c.Text(0, "ART_CODE"), c.Text(0, "SOC_CODE"), -quantity, Now());
  if (PAR_B["MAJ_TRC"]) AddTrace("CDL", ComponentId, "CDL_QTCOM", FloatToStrEx(quantity), "0");
  QueryExec(Sql("DELETE FROM TBLligcomde WHERE CDL_ID=%d", {ComponentId}));
  transaction.Commit();
  return true;
}

void CoProductChanged(int64_t OfId, int64_t CoProductId, double Delta) {
  TOFTransaction transaction;
  if (Delta != 0 && MvLinkActive && OFLineExports().Production) {
    TRows c(Sql("SELECT A.ART_CODE, O.CDL_CODE AS OFCODE, O.CDL_DATNEG, S.SOC_CODE FROM TBLligcomde C LEFT JOIN "
                "TBLarticle A ON A.ART_ID=C.CDL_ART_ID LEFT JOIN TBLligcomde O ON O.CDL_ID=%d LEFT JOIN TBLsociete S "
                "ON S.SOC_ID=O.CDL_SOC_ID WHERE C.CDL_ID=%d",
                {OfId, CoProductId}));
    if (c.Count() > 0) {
      TKwCustomQuery of(nullptr);
      of.OpenQuery(Sql("SELECT CDL_DATNEG FROM TBLligcomde WHERE CDL_ID=%d", {OfId}));
      OFLineExports().Production(c.Text(0, "OFCODE"), c.Text(0, "ART_CODE"), c.Text(0, "SOC_CODE"), Delta,
                                 of.GetReccount() > 0 ? of.Field("CDL_DATNEG")->GetAsDate() : 0);
    }
  }
  QueryExec(Sql("UPDATE TBLligcomde SET CDL_ETATOF=%d WHERE CDL_ID=%d AND CDL_ETATOF=%d",
                {OfState("R"), OfId, OfState("T")}));
  transaction.Commit();
}

void CheckCoProductDeletable(int64_t CoProductId) {
  if (QueryFloat("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_ID=%d", {CoProductId}) != 0)
    MsgAbort(Td("Ligne déjà réceptionnée, annulation interdite"));
}
