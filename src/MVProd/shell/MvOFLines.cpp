// The lines an OF's decomposition writes besides its component lines: its
// sub-OFs, its merged reservation lines and its co-product lines; and the
// copy of a saved copy's detail rows.
#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvDecomposeOF.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variants.h"

TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUmodestock();
TKwRtEnuItem* ENUmetdestock();

namespace {

// A row left in insert or edit by a failure is dropped, not posted when its
// query closes.
struct TDropPending {
  TKwCustomQuery& Q;
  ~TDropPending() {
    if (Q.State == dsInsert || Q.State == dsEdit) Q.Cancel();
  }
};
int64_t CellInt(const TKwQuery& Q, int Column, int Row) { return StrToInt64Def(Trim(Q.GetValues(Column, Row)), 0); }
double CellNum(const TKwQuery& Q, int Column, int Row) { return StrToFloatEx(Q.GetValues(Column, Row)); }
// A date cell: the stored "YYYYMMDD" text (a time "HHMMSS" may follow);
// 0 when empty.
TDateTime CellDate(const TKwQuery& Q, int Column, int Row) {
  const std::string text = Trim(Q.GetValues(Column, Row));
  if (text.size() != 8 && text.size() != 14) return text.empty() ? 0 : Q.Column(Column, Row)->AsDateTime();
  TDateTime date = YmdToDate(text.substr(0, 8));
  if (text.size() == 14)
    date += EncodeTime(static_cast<uint16_t>(StrToIntDef(text.substr(8, 2), 0)),
                       static_cast<uint16_t>(StrToIntDef(text.substr(10, 2), 0)),
                       static_cast<uint16_t>(StrToIntDef(text.substr(12, 2), 0)), 0);
  return date;
}

class TSubOFs {
public:
  explicit TSubOFs(int32_t CdlID) : FOf(CdlID) {}

  void Run() {
    auto q = QueryExec(
        "SELECT CDL_NOT_ID, CDL_QTCOM, CDL_CODE, CDL_NOT_ID, CDL_TIE_ID, CDL_CDL_IDPAR, CDL_DATNEG, CDL_CDT_ID, "
        "CDL_ART_IDAFF, CDL_TYPAPPRO FROM TBLligcomde WHERE CDL_ID=%d",
        {FOf});
    if (q->RowCount == 0) return;
    FNotId = static_cast<int32_t>(CellInt(*q, 0, 0));
    const double quantity = CellNum(*q, 1, 0);
    FTieId = CellInt(*q, 4, 0);
    FParent = CellInt(*q, 5, 0);
    FDatNeg = CellDate(*q, 6, 0);
    FCdtId = CellInt(*q, 7, 0);
    FArtIdAff = CellInt(*q, 8, 0);
    FTypAppro = CellInt(*q, 9, 0);
    if (FTypAppro == ENUtypappro()->GetIntVal("PCD")) FTypAppro = ENUtypappro()->GetIntVal("DCD");

    std::unique_ptr<TTreeNodes> tree;
    struct TFree {
      std::unique_ptr<TTreeNodes>& Tree;
      ~TFree() {
        if (Tree) ClearTreeView(*Tree);
      }
    } free{tree};
    std::string ids;
    ExplodeNomenclatureTree(FNotId, true, ids, quantity, tree, 'T', FOf);
    if (!tree || tree->Count() == 0) return;
    // The nodes below a root standing for the OF: the top level has the OF
    // as parent.
    FCursor = std::make_unique<TKwTable>(nullptr);
    FCursor->OpenQuery("SELECT * FROM TBLligcomde WHERE CDL_ID=0");
    int index = 0;
    WalkLevel(*tree, index, tree->Item(0)->Level(), FOf);
    FCursor.reset();
    if (FMade > 0) QueryExec("UPDATE TBLligcomde SET CDL_CDL_IDNOMOF=CDL_ID WHERE CDL_ID=%d", {FOf});
  }

private:
  void WalkLevel(TTreeNodes& Tree, int& Index, int Level, int64_t Parent) {
    while (Index < Tree.Count()) {
      TTreeNode* node = Tree.Item(Index);
      if (node->Level() < Level) return;
      const TData& d = *static_cast<TData*>(node->Data());
      ++Index;
      const bool qualifies = d.Kind == "G" && d.MetDestk != ENUmetdestk()->GetIntVal("N");
      const bool children = Index < Tree.Count() && Tree.Item(Index)->Level() > node->Level();
      if (qualifies && children) {
        const int64_t sub = AddSubOF(d, Parent);
        WalkLevel(Tree, Index, node->Level() + 1, sub);
      }
      // the descendants of any other node are walked at this level, with this parent
    }
  }

  int64_t AddSubOF(const TData& d, int64_t Parent) {
    TKwTable& c = *FCursor;
    TDropPending drop{c};
    c.Insert();
    c.Field("CDL_CDT_ID")->SetAsInt64(FCdtId);
    c.Field("CDL_CDL_IDPAR")->SetAsInt64(FParent);
    c.Field("CDL_CDL_IDNOMOF")->SetAsInt64(Parent);
    c.Field("CDL_CODE")->SetAsString(NextJetonCode("OF", 7));
    c.Field("CDL_SCM_ID")->SetAsInt64(PAR_I["SOF_TET"]);
    c.Field("CDL_NOT_ID")->SetAsInt64(d.NotIdIndi);
    c.Field("CDL_ART_ID")->SetAsInt64(d.ArtId);
    c.Field("CDL_TRACAB")->SetAsInt64(d.Tracab);
    c.Field("CDL_CONSO")->SetAsInt64(d.RgeConso);
    c.Field("CDL_DESTOCK")->SetAsInt64(d.RgeDestock);
    c.Field("CDL_DESI")->SetAsString(d.ArtDesi);
    c.Field("CDL_ARRO")->SetAsInt64(d.Arro);
    c.Field("CDL_QTCOM")->SetAsDouble(RoundNum(d.QtTotal, d.Arro));
    c.Field("CDL_UNI_IDCO")->SetAsInt64(d.UniId);
    c.Field("CDL_UNI_IDPX")->SetAsInt64(d.UniId);
    c.Field("CDL_NOTBVAL")->SetAsBoolean(d.NotBVal);
    c.Field("CDL_ARM_ID")->SetAsInt64(d.ArmId);
    c.Field("CDL_MON_ID")->SetAsInt64(PAR_I["GP_SITIDMON"]);
    c.Field("CDL_TIE_ID")->SetAsInt64(FTieId);
    c.Field("CDL_DATCRE")->SetAsDateTime(Now());
    int days = -std::max(d.Delay, 1);
    c.Field("CDL_DATNEG")->SetAsDateTime(ShellServices().AddWorkingDays(days, true, FDatNeg));
    c.Field("CDL_TYPAPPRO")->SetAsInt64(FTypAppro);
    OpenMdimCut(d.MdmId, &c);
    if (PAR_B["Gestion_Affaire"]) {
      c.Field("CDL_ART_IDAFF")->SetAsInt64(FArtIdAff);
      c.Field("CDL_ART_IDRUB")->SetAsInt64(d.ArtIdRub != 0 ? d.ArtIdRub : GetFamilyRubricArticle(d.ArtId));
    }
    PostOrAbort(c);
    const auto id = static_cast<int32_t>(c.LastPostID);
    QueryExec("UPDATE TBLligcomde SET CDL_CDL_IDOF=CDL_ID WHERE CDL_ID=%d", {id});
    ++FMade;
    // Its component lines, operations and co-products; its own sub-OFs come from this walk.
    DecomposeOF("C", id, false, false, 0, 0, 0, 0);
    return id;
  }

  int32_t FOf, FNotId = 0;
  int64_t FTieId = 0, FParent = 0, FCdtId = 0, FArtIdAff = 0, FTypAppro = 0;
  TDateTime FDatNeg = 0;
  int FMade = 0;
  std::unique_ptr<TKwTable> FCursor;
};

}  // namespace

void CreateSubOFs(const std::string& Mode, int32_t CdlID) {
  if (Mode != "C") return;
  TSubOFs(CdlID).Run();
}

void DuplicateDetailRows(TKwCustomQuery& Detail, const std::string& FormName) {
  TKwCustomQuery* master = Detail.MasterSource;
  if (!master) throw Exception("DuplicateDetailRows: " + Detail.TableName + " sans table maître");
  const std::string m = master->Prefix, d = Detail.Prefix;
  TKwField* key = master->Field(m + "ID");
  const int64_t source = StrToInt64Def(Trim(VarToStr(key->GetOldValue())), 0),
                target = StrToInt64Def(Trim(key->GetAsString()), 0);
  const bool ranked = Detail.FieldByName(d + "RANG") != nullptr;
  const std::string link = d + m + "ID";
  TKwCustomQuery rows(nullptr), copy(nullptr);
  TDropPending drop{copy};
  rows.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=%d %s",
                           {SqlIdent(Detail.TableName), SqlIdent(link), source,
                            ranked ? SqlFormat("ORDER BY %s", {SqlIdent(d + "RANG")}, SessionEngine) : TSqlText()},
                           SessionEngine));
  copy.OpenQuery(SqlFormat("SELECT * FROM %s WHERE %s=0", {SqlIdent(Detail.TableName), SqlIdent(d + "ID")},
                           SessionEngine));
  const bool orderLines = SameText(Detail.TableName, "TBLligcomde");
  const bool order = FormName == "FRMtetcmdvte" || FormName == "FRMtetcmdach";
  const bool offer = FormName == "FRMtetappofr";
  const int count = rows.GetReccount();
  for (int row = 1; row <= count; ++row) {
    rows.Go(row);
    rows.CopyRecord(&copy, true, false, false);
    copy.Field(link)->SetAsInt64(target);
    if (orderLines) {
      if (order) {
        copy.Field("CDL_ETAT")->SetAsInt64(ENUetatligcd()->GetIntVal("FER"));
        copy.Field("CDL_QTLIV")->SetAsDouble(0);
        copy.Field("CDL_QTRET")->SetAsDouble(0);
        copy.Field("CDL_QTREB")->SetAsDouble(0);
      }
      if (order || offer) {
        copy.Field("CDL_CODE")->SetAsString(master->Field("CDT_CODE")->GetAsString());
        copy.Field("CDL_TIE_ID")->SetAsInt64(FieldInt(*master, "CDT_TIE_IDCDE"));
      }
      copy.Field("CDL_MDM_ID")->SetAsInt64(InsertMdimMod(FieldInt(rows, "CDL_MDM_ID")));
      copy.Field("CDL_DATCRE")->SetAsDateTime(master->Field("CDT_DATCRE")->GetAsDateTime());
    }
    PostOrAbort(copy);
  }
  if (ranked)
    RenumberRows(Detail.TableName, d + "RANG", SqlFormat("%s=%d", {SqlIdent(link), target}, SessionEngine));
}

void MergeOFReservationLines(int32_t OFLineId) {
  const int64_t reservation = PAR_I["SOF_RES"];
  auto sums = QueryExec(
      " SELECT CDL_ART_ID,SUM(CDL_QTCOM) ,MIN(CDL_CDT_ID),MIN(CDL_CDL_IDOF),MIN(CDL_CDL_IDNOMOF),MIN(CDL_CDL_IDPAR),"
      "MIN(CDL_CODE),MIN(CDL_SCM_ID),MIN(CDL_NOT_ID),MIN(CDL_ART_ID),MIN(CDL_MON_ID),MIN(CDL_TIE_ID),MIN(CDL_DATCRE),"
      "MIN(CDL_TRACAB),MIN(CDL_CONSO),MIN(CDL_DESTOCK),MIN(CDL_DATNEG),MIN(CDL_DESI),MIN(CDL_ARRO),MIN(CDL_UNI_IDCO),"
      "MIN(CDL_UNI_IDPX),MIN(CDL_NOTBVAL),MIN(CDL_ARM_ID),MIN(CDL_ETAT),MIN(CDL_QTSOL),MIN(CDL_GAL_ID),"
      "MIN(CDL_NOL_ID),MIN(CDL_ART_IDAFF),MIN(CDL_PRIX) FROM TBLligcomde  WHERE CDL_CDL_IDOF = %d AND CDL_SCM_ID=%d  "
      "GROUP BY CDL_ART_ID  HAVING SUM(CDL_QTCOM) <> 0",
      {OFLineId, reservation});
  // The columns of the result from the third on, in order.
  static const char* const columns[] = {
      "CDL_CDT_ID",  "CDL_CDL_IDOF", "CDL_CDL_IDNOMOF", "CDL_CDL_IDPAR", "CDL_CODE",    "CDL_SCM_ID",
      "CDL_NOT_ID",  "CDL_ART_ID",   "CDL_MON_ID",      "CDL_TIE_ID",    "CDL_DATCRE",  "CDL_TRACAB",
      "CDL_CONSO",   "CDL_DESTOCK",  "CDL_DATNEG",      "CDL_DESI",      "CDL_ARRO",    "CDL_UNI_IDCO",
      "CDL_UNI_IDPX", "CDL_NOTBVAL", "CDL_ARM_ID",      "CDL_ETAT",      "CDL_QTSOL",   "CDL_GAL_ID",
      "CDL_NOL_ID",  "CDL_ART_IDAFF", "CDL_PRIX"};
  const int64_t standard = ENUmodestock()->GetIntVal("S"), manual = ENUmetdestock()->GetIntVal("MANU");
  // The delete and the re-creation are one unit: an error leaves the lines as they were.
  TKwTransaction transaction(*FDesignSession);
  QueryExec("DELETE FROM TBlligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d ", {OFLineId, reservation});
  TKwCustomQuery table(nullptr);
  table.OpenQuery("SELECT * FROM TBLligcomde Where CDL_ID=0");
  TDropPending drop{table};
  for (int r = 0; r < sums->RowCount; ++r) {
    table.Insert();
    table.Field("CDL_ART_ID")->SetAsString(sums->GetValues(0, r));
    table.Field("CDL_QTCOM")->SetAsString(sums->GetValues(1, r));
    for (int c = 0; c < static_cast<int>(std::size(columns)); ++c) {
      const std::string name = columns[c];
      if (name == "CDL_DATCRE" || name == "CDL_DATNEG")
        table.Field(name)->SetAsDateTime(CellDate(*sums, c + 2, r));
      else
        table.Field(name)->SetAsString(sums->GetValues(c + 2, r));
    }
    const int64_t mode =
        QueryInt64("SELECT ART_MODESTOCK FROM TBLarticle WHERE ART_ID=%d", {CellInt(*sums, 0, r)});
    if (mode != standard) table.Field("CDL_DESTOCK")->SetAsInt64(manual);
    PostOrAbort(table);
  }
  transaction.Commit();
}

void CreateOFCoproductLines(int32_t OFLineId) {
  auto of = QueryExec(
      "SELECT CDL_CDT_ID,CDL_CODE,CDL_NOT_ID,CDL_QTCOM,CDL_DATNEG,CDL_ART_IDAFF FROM TBLligcomde WHERE CDL_ID=%d",
      {OFLineId});
  const int64_t cdt = CellInt(*of, 0, 0), notId = CellInt(*of, 2, 0), artIdAff = CellInt(*of, 5, 0);
  const std::string code = Trim(of->GetValues(1, 0));
  const double quantity = CellNum(*of, 3, 0);
  const TDateTime datNeg = CellDate(*of, 4, 0);
  if (code.empty() || notId == 0) return;
  const int64_t coproduct = ENUtypappro()->GetIntVal("CPR");
  auto lines = QueryExec(
      "SELECT NOL_ID, NOL_QTCOM, NOL_QTFIXE, NOL_UNI_ID, NOL_ART_ID, NOL_ART_IDRUB, NOL_PPX, NOL_INDEX, ART_CODE, "
      "ART_DESI1, ART_UNI_IDV, ART_TRACAB, UNI_ARRO, UNI_CODE FROM TBLlignomenc LEFT JOIN TBLarticle ON "
      "ART_ID=NOL_ART_ID LEFT JOIN TBLtetnomenc ON NOT_ID=NOL_NOT_ID LEFT JOIN TBLreggest ON RGE_ID=ART_RGE_ID LEFT "
      "JOIN TBLunite ON UNI_ID=NOL_UNI_ID WHERE NOL_NOT_ID=%d AND NOL_TYPE=%d ORDER BY NOL_INDEX",
      {notId, 128});
  TKwCustomQuery table(nullptr);
  table.OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_TYPAPPRO=%d order by CDL_RANG",
                            {OFLineId, coproduct}, SessionEngine));
  TDropPending drop{table};
  for (int r = 0; r < lines->RowCount; ++r) {
    const auto unit = static_cast<int>(CellInt(*lines, 3, r)), articleUnit = static_cast<int>(CellInt(*lines, 10, r));
    const int64_t article = CellInt(*lines, 4, r);
    const double qt = RoundQtyUnit(unit, articleUnit, CellNum(*lines, 1, r) * quantity) +
                      RoundQtyUnit(unit, articleUnit, CellNum(*lines, 2, r));
    table.Insert();
    table.Field("CDL_CDT_ID")->SetAsInt64(cdt);
    table.Field("CDL_CDL_IDOF")->SetAsInt64(OFLineId);
    table.Field("CDL_CDL_IDNOMOF")->SetAsInt64(0);
    table.Field("CDL_CODE")->SetAsString(code);
    table.Field("CDL_SCM_ID")->SetAsInt64(PAR_I["SOF_TET"]);
    table.Field("CDL_TYPAPPRO")->SetAsInt64(coproduct);
    table.Field("CDL_QTCOM")->SetAsDouble(qt);
    table.Field("CDL_NOT_ID")->SetAsInt64(notId);
    table.Field("CDL_ART_ID")->SetAsInt64(article);
    table.Field("CDL_MON_ID")->SetAsInt64(PAR_I["GP_SITIDMON"]);
    table.Field("CDL_DATCRE")->SetAsDateTime(Date());
    table.Field("CDL_TRACAB")->SetAsInt64(CellInt(*lines, 11, r));
    table.Field("CDL_DESI")->SetAsString(lines->GetValues(9, r));
    table.Field("CDL_ARRO")->SetAsInt64(CellInt(*lines, 12, r));
    table.Field("CDL_UNI_IDCO")->SetAsInt64(unit);
    table.Field("CDL_UNI_IDPX")->SetAsInt64(unit);
    table.Field("CDL_NOL_ID")->SetAsInt64(CellInt(*lines, 0, r));
    if (PAR_B["Gestion_Affaire"]) {
      table.Field("CDL_ART_IDAFF")->SetAsInt64(artIdAff);
      const int64_t rubric = CellInt(*lines, 5, r);
      table.Field("CDL_ART_IDRUB")->SetAsInt64(rubric != 0 ? rubric
                                                           : GetFamilyRubricArticle(static_cast<int32_t>(article)));
    }
    table.Field("CDL_DATNEG")->SetAsDateTime(datNeg);
    table.Field("CDL_PPX")->SetAsString(lines->GetValues(6, r));
    table.Field("CDL_RANG")->SetAsInt64(CellInt(*lines, 7, r));
    PostOrAbort(table);
  }
}
