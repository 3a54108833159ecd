// The OF decomposition: the frame (parameters kept, partner export), the
// creation from the explosion tree, the change and the deletion of a
// header's family, the deletion guard, and the "DECOMP OF" task handler.
#include "MVProd/shell/MvDecomposeOF.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvDialogs.h"
#include "MVProd/shell/MvNomExplode.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypappro();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();
TKwRtEnuItem* ENUtyparr();

namespace {

int64_t Int(TKwCustomQuery& Q, const char* Name) { return FieldInt(Q, Name); }
double Num(TKwCustomQuery& Q, const char* Name) { return Q.Field(Name)->GetAsDouble(); }
void Set(TKwCustomQuery& Q, const char* Name, int64_t Value) { Q.Field(Name)->SetAsInt64(Value); }
void SetNum(TKwCustomQuery& Q, const char* Name, double Value) { Q.Field(Name)->SetAsDouble(Value); }
// A row left in insert or edit by a failure is dropped, not posted when its
// query closes.
struct TDropPending {
  TKwCustomQuery& Q;
  ~TDropPending() {
    if (Q.State == dsInsert || Q.State == dsEdit) Q.Cancel();
  }
};
bool Flag(std::string_view Code, int64_t Value) { return (Value & ENUtypappro()->GetIntVal(std::string(Code))) != 0; }
std::string RoundingCode(int64_t Value) {
  if (Value == 0) return "N";
  try {
    return ENUtyparr()->Value(Value);
  } catch (const Exception&) {
    return "N";
  }
}
// Date moved back by Days working days.
TDateTime WorkingDaysBefore(TDateTime Date, int Days) {
  int count = -Days;
  return ShellServices().AddWorkingDays(count, true, Date);
}

// The header values creation reads, and the state of the walk.
struct THeader {
  int32_t Id = 0, NotId = 0, GatId = 0, ArtIdAff = 0, TieId = 0, CdtId = 0, IdPar = 0, ScmId = 0, ArtId = 0,
          UniIdCo = 0, ArtIdOf = 0, NotIdOf = 0;
  int64_t TypAppro = 0, Tracab = 0, Conso = 0, Destock = 0;
  double Q = 0, CoefCh = 0;
  TDateTime DatNeg = 0;
  std::string Code, Desi;
  bool NotBVal = false;
  int32_t Family() const { return IdPar != 0 ? IdPar : Id; }
};

class TCreation {
public:
  TCreation(const std::string& Mode, int32_t CdlID) : FMode(Mode) { FHeader.Id = CdlID; }

  void Run(bool NomencAuto) {
    ReadHeader();
    const THeader& h = FHeader;
    // A code the database lacks (0) matches no header.
    auto is = [&h](const char* Code) { return PAR_I[Code] != 0 && h.ScmId == PAR_I[Code]; };
    if (PAR_B["DEBUG"] && !is("ACS_CDE") && !is("SOF_TET") && !is("CHF_TET") && !is("VTE_CDE"))
      Msg("CDL incorrect dans GP_DecompositionBesoins");
    FComponentKind = is("ACS_CDE")   ? PAR_I["ACS_RES"]
                     : is("CHF_TET") ? PAR_I["CHF_RES"]
                     : is("VTE_CDE") ? PAR_I["VTE_BES"]
                                     : PAR_I["SOF_RES"];
    FCosting = FComponentKind == PAR_I["CHF_RES"] && FComponentKind != 0;
    FLeadTime = ShellServices().GetArticleDelay(h.ArtId, 0, h.Q);
    FRank = QueryInt("SELECT MAX(CDL_RANG) FROM TBLligcomde WHERE CDL_CDL_IDPAR=%d", {h.Id});
    OpenLines();
    if (Flag("ORP", h.TypAppro)) {
      if (h.ArtIdOf > 0) {
        Explode(h.NotId, h.Q, h.Id);
        Explode(h.NotIdOf, -h.Q, h.Id);
        FLines.reset();
        MergeOFReservationLines(h.Id);
        OpenLines();
      }
      AddReworkLine();
    } else if (Flag("DEC", h.TypAppro)) {
      auto variants = QueryExec(
          "SELECT CDL_ID, CDL_NOT_ID, CDL_QTCOM FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_SCM_ID=%d AND "
          "CDL_ID<>%d ORDER BY CDL_ID",
          {h.Id, PAR_I["SOF_TET"], h.Id});
      for (int r = 0; r < variants->RowCount; ++r)
        Explode(static_cast<int32_t>(StrToInt64Def(variants->GetValues(1, r), 0)),
                StrToFloatEx(variants->GetValues(2, r)),
                static_cast<int32_t>(StrToInt64Def(variants->GetValues(0, r), 0)));
    } else {
      Explode(h.NotId, h.Q, h.Id);
    }
    FLines.reset();
    if (h.GatId != 0) ShellServices().CreateOFOperations(FMode, h.Id, false);
    CreateOFCoproductLines(h.Id);
    if (NomencAuto && PAR_B["GP_SITNOMOF"]) CreateSubOFs("C", h.Id);
  }

private:
  void ReadHeader() {
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {FHeader.Id}, SessionEngine));
    if (q.IsEmpty()) throw Exception("Ligne " + std::to_string(FHeader.Id) + " non trouvée");
    THeader& h = FHeader;
    h.NotId = static_cast<int32_t>(Int(q, "CDL_NOT_ID"));
    h.GatId = static_cast<int32_t>(Int(q, "CDL_GAT_ID"));
    h.Q = Num(q, "CDL_QTCOM");
    h.Code = q.Field("CDL_CODE")->GetAsString();
    h.ArtIdAff = static_cast<int32_t>(Int(q, "CDL_ART_IDAFF"));
    h.TieId = static_cast<int32_t>(Int(q, "CDL_TIE_ID"));
    h.TypAppro = Int(q, "CDL_TYPAPPRO");
    h.DatNeg = q.Field("CDL_DATNEG")->GetAsDateTime();
    h.CdtId = static_cast<int32_t>(Int(q, "CDL_CDT_ID"));
    h.IdPar = static_cast<int32_t>(Int(q, "CDL_CDL_IDPAR"));
    h.ScmId = static_cast<int32_t>(Int(q, "CDL_SCM_ID"));
    h.ArtId = static_cast<int32_t>(Int(q, "CDL_ART_ID"));
    h.UniIdCo = static_cast<int32_t>(Int(q, "CDL_UNI_IDCO"));
    h.Desi = q.Field("CDL_DESI")->GetAsString();
    h.Tracab = Int(q, "CDL_TRACAB");
    h.Conso = Int(q, "CDL_CONSO");
    h.Destock = Int(q, "CDL_DESTOCK");
    h.NotBVal = q.Field("CDL_NOTBVAL")->GetAsBoolean();
    h.ArtIdOf = static_cast<int32_t>(Int(q, "CDL_ART_IDOF"));
    h.NotIdOf = static_cast<int32_t>(Int(q, "CDL_NOT_IDOF"));
    h.CoefCh = Num(q, "CDL_COEFCH");
    bool post = false;
    if (h.GatId == 0 && (Flag("OGN", h.TypAppro) || Flag("PCD", h.TypAppro) || Flag("DCD", h.TypAppro) ||
                         Flag("ORP", h.TypAppro))) {
      h.GatId = GetArticleRouting(h.ArtId, h.NotId);
      q.Edit();
      Set(q, "CDL_GAT_ID", h.GatId);
      post = true;
    }
    const bool rpxp = QueryValue("SELECT NOT_RPXP FROM TBLtetnomenc WHERE NOT_ID=%d", {h.NotId}) == "X";
    if (q.Field("CDL_RPXP")->GetAsBoolean() != rpxp) {
      q.Edit();
      q.Field("CDL_RPXP")->SetAsBoolean(rpxp);
      post = true;
    }
    if (post) PostOrAbort(q);
  }

  void OpenLines() {
    FLines = std::make_unique<TKwTable>(nullptr);
    FLines->OpenQuery(SqlFormat("SELECT * FROM TBLligcomde WHERE CDL_CDL_IDOF=%d", {FHeader.Id}, SessionEngine));
  }

  void Explode(int32_t NotId, double Quantity, int32_t OptionsOf) {
    std::unique_ptr<TTreeNodes> tree;
    std::string ids;
    struct TFree {
      std::unique_ptr<TTreeNodes>& Tree;
      ~TFree() {
        if (Tree) ClearTreeView(*Tree);
      }
    } free{tree};
    ExplodeNomenclatureTree(NotId, true, ids, Quantity, tree, 'D', OptionsOf);
    if (!tree || tree->Count() == 0) return;
    int index = 0;
    WalkLevel(*tree, index, tree->Item(0)->Level(), FLeadTime);
  }

  void WalkLevel(TTreeNodes& Tree, int& Index, int Level, int Delay) {
    while (Index < Tree.Count()) {
      TTreeNode* node = Tree.Item(Index);
      if (node->Level() < Level) return;
      const TData& d = *static_cast<TData*>(node->Data());
      ++Index;
      if (d.Kind == "N") continue;  // its components follow, at this level and delay
      AddComponentLine(d, Delay);
      if (Index < Tree.Count() && Tree.Item(Index)->Level() > node->Level())
        WalkLevel(Tree, Index, node->Level() + 1, ShellServices().GetArticleDelay(d.ArtId, 0, d.QtTotal));
    }
  }

  void AddComponentLine(const TData& d, int Delay) {
    const THeader& h = FHeader;
    TKwTable& l = *FLines;
    TDropPending drop{l};
    const bool merge = Flag("DEC", h.TypAppro) && l.Seek("CDL_ART_ID=%d AND CDL_SCM_ID=%d", {d.ArtId, FComponentKind});
    if (merge) {
      l.Edit();
    } else {
      l.Insert();
      Set(l, "CDL_CDT_ID", h.CdtId);
      l.Field("CDL_CODE")->SetAsString(h.Code);
      Set(l, "CDL_TIE_ID", h.TieId);
      Set(l, "CDL_CDL_IDOF", h.Id);
      Set(l, "CDL_CDL_IDNOMOF", 0);
      Set(l, "CDL_CDL_IDPAR", h.Family());
      Set(l, "CDL_SCM_ID", FComponentKind);
      if (FCosting) {
        l.Field("CDL_FACTURABLE")->SetAsBoolean(false);
        SetNum(l, "CDL_COEFCH", h.CoefCh);
        l.Field("CDL_NOTLIV")->SetAsBoolean(true);
        Set(l, "CDL_RANG", ++FRank);
      }
      Set(l, "CDL_NOT_ID", d.NotIdIndi);
      Set(l, "CDL_ART_ID", d.ArtId);
      Set(l, "CDL_MON_ID", PAR_I["GP_SITIDMON"]);
      l.Field("CDL_DATCRE")->SetAsDateTime(Now());
      Set(l, "CDL_TRACAB", d.Tracab);
      Set(l, "CDL_CONSO", d.RgeConso);
      Set(l, "CDL_DESTOCK", d.RgeDestock);
      l.Field("CDL_DATNEG")->SetAsDateTime(WorkingDaysBefore(h.DatNeg, std::max(d.Delay + Delay, 1)));
      l.Field("CDL_DESI")->SetAsString(d.ArtDesi);
      Set(l, "CDL_ARRO", d.Arro);
      Set(l, "CDL_UNI_IDCO", d.UniId);
      Set(l, "CDL_UNI_IDPX", d.UniId);
      l.Field("CDL_NOTBVAL")->SetAsBoolean(d.NotBVal);
      Set(l, "CDL_ARM_ID", d.ArmId);
      Set(l, "CDL_GAL_ID", d.GalId);
      Set(l, "CDL_NOL_ID", d.NolId);
      if (PAR_B["Gestion_Affaire"]) {
        Set(l, "CDL_ART_IDAFF", h.ArtIdAff);
        Set(l, "CDL_ART_IDRUB", d.ArtIdRub != 0 ? d.ArtIdRub : GetFamilyRubricArticle(d.ArtId));
      }
      l.Field("CDL_HPRIXREV")->SetAsBoolean(d.HPrixRev);
    }
    SetNum(l, "CDL_QTCOM",
           Num(l, "CDL_QTCOM") + RoundValue(d.QtTotal, d.Arro, RoundingCode(d.RgeTypArr)));
    // The price, the amounts and the multi-dimension cut see the line's quantity.
    if (!merge) OpenMdimCut(d.MdmId, &l);
    double price = 0;
    const bool supplied = d.MetDestk == ENUmetdestk()->GetIntVal("F");
    const bool notManaged =
        d.MetDestk == ENUmetdestk()->GetIntVal("N") && GetParamSoc("PRT_METDESTK", "O") == "N";
    if (!supplied && !notManaged && !d.HPrixRev) price = Price(d.ArtId, d.NotIdIndi, d.UniId, Num(l, "CDL_QTCOM"));
    SetNum(l, "CDL_PRIX", price);
    ShellServices().CalcLineAmounts("CDL", l);
    if (d.MetDestk != ENUmetdestk()->GetIntVal("S")) {
      Set(l, "CDL_ETAT", ENUetatligcd()->GetIntVal("SOL"));
      SetNum(l, "CDL_QTSOL", Num(l, "CDL_QTCOM"));
    }
    PostOrAbort(l);
  }

  static double Price(int32_t ArtId, int32_t NotId, int32_t UniId, double Quantity) {
    int64_t priceUnit = 0;
    return ShellServices().GP_CherchePrix("CDL", ArtId, NotId, PAR_I["GP_SITIDMON"], UniId, 0, PAR_I["GP_SOCMETVAL"],
                                          priceUnit, Quantity, "");
  }

  void AddReworkLine() {
    const THeader& h = FHeader;
    TKwTable& l = *FLines;
    TDropPending drop{l};
    l.Insert();
    Set(l, "CDL_CDT_ID", h.CdtId);
    Set(l, "CDL_CDL_IDOF", h.Id);
    Set(l, "CDL_CDL_IDNOMOF", 0);
    Set(l, "CDL_CDL_IDPAR", h.Family());
    l.Field("CDL_CODE")->SetAsString(h.Code);
    Set(l, "CDL_SCM_ID", PAR_I["SOF_RES"]);
    Set(l, "CDL_NOT_ID", 0);
    int32_t art = h.ArtId, unit = h.UniIdCo;
    if (h.ArtIdOf > 0) {
      art = h.ArtIdOf;
      auto a = QueryExec(
          "SELECT ART_TRACAB, RGE_CONSO, RGE_DESTOCK, ART_DESI1, ART_UNI_IDM FROM TBLarticle LEFT JOIN TBLreggest ON "
          "RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
          {h.ArtIdOf});
      unit = static_cast<int32_t>(StrToInt64Def(a->GetValues(4, 0), 0));
      Set(l, "CDL_TRACAB", StrToInt64Def(a->GetValues(0, 0), 0));
      Set(l, "CDL_CONSO", StrToInt64Def(a->GetValues(1, 0), 0));
      Set(l, "CDL_DESTOCK", StrToInt64Def(a->GetValues(2, 0), 0));
      l.Field("CDL_DESI")->SetAsString(a->GetValues(3, 0));
    } else {
      Set(l, "CDL_TRACAB", h.Tracab);
      Set(l, "CDL_CONSO", h.Conso);
      Set(l, "CDL_DESTOCK", h.Destock);
      l.Field("CDL_DESI")->SetAsString(h.Desi);
    }
    Set(l, "CDL_ART_ID", art);
    Set(l, "CDL_UNI_IDCO", unit);
    Set(l, "CDL_UNI_IDPX", unit);
    Set(l, "CDL_MON_ID", PAR_I["GP_SITIDMON"]);
    Set(l, "CDL_TIE_ID", h.TieId);
    l.Field("CDL_DATCRE")->SetAsDateTime(Now());
    l.Field("CDL_DATNEG")->SetAsDateTime(WorkingDaysBefore(h.DatNeg, 1));
    Set(l, "CDL_ARRO", 0);
    SetNum(l, "CDL_QTCOM", h.Q);
    l.Field("CDL_NOTBVAL")->SetAsBoolean(h.NotBVal);
    Set(l, "CDL_ARM_ID", 0);
    Set(l, "CDL_GAL_ID", 0);
    Set(l, "CDL_NOL_ID", 0);
    SetNum(l, "CDL_PRIX", Price(art, 0, unit, h.Q));
    ShellServices().CalcLineAmounts("CDL", l);
    PostOrAbort(l);
  }

  std::string FMode;
  THeader FHeader;
  int64_t FComponentKind = 0;
  bool FCosting = false;
  int FLeadTime = 0;
  int32_t FRank = 0;
  std::unique_ptr<TKwTable> FLines;
};

// The family of header CdlID as the change and deletion modes see it.
struct TFamily {
  bool Root = false;
  int32_t Parent = 0;
  TSqlText Lines;       // on TBLligcomde
  TSqlText Ofl, Ofs;    // on the operations

  TFamily(int32_t CdlID, bool DoSelf) {
    auto q = QueryExec("SELECT CDL_CDL_IDNOMOF, CDL_CDL_IDPAR FROM TBLligcomde WHERE CDL_ID=%d", {CdlID});
    Root = StrToInt64Def(q->GetValues(0, 0), 0) == CdlID;
    Parent = static_cast<int32_t>(StrToInt64Def(q->GetValues(1, 0), 0));
    // A structure root without parent is its own family.
    if (Root && Parent == 0) Parent = CdlID;
    Lines = Root ? SqlFormat("CDL_CDL_IDPAR=%d", {Parent}, SessionEngine)
                 : SqlFormat("CDL_CDL_IDOF=%d", {CdlID}, SessionEngine);
    if (!DoSelf) Lines += SqlFormat(" AND CDL_ID<>%d", {CdlID}, SessionEngine);
    Ofl = Root ? SqlFormat("OFL_CDL_IDPAR=%d", {Parent}, SessionEngine)
               : SqlFormat("OFL_CDL_IDOF=%d", {CdlID}, SessionEngine);
    Ofs = Root ? SqlFormat("OFS_CDL_IDPAR=%d", {Parent}, SessionEngine)
               : SqlFormat("OFS_CDL_IDOF=%d", {CdlID}, SessionEngine);
  }
};

void Change(int32_t CdlID, bool DoSelf, double QtOld, double QtNew, double DtOld, double DtNew) {
  const bool quantity = QtOld != QtNew, date = std::floor(DtOld) != std::floor(DtNew);
  if (!quantity && !date) return;
  const TFamily f(CdlID, DoSelf);
  // A change from 0 has nothing to scale from: only the dates move.
  if (quantity && QtOld != 0) {
    // The operations' quantities are read from their OF's line: one that
    // names no line stops the change before anything is written.
    auto orphan = QueryExec(
        "SELECT OFL_ID, OFL_CDL_IDOF FROM TBLligof LEFT JOIN TBLligcomde ON CDL_ID=OFL_CDL_IDOF WHERE %s AND CDL_ID IS "
        "NULL ORDER BY OFL_ID",
        {f.Ofl});
    if (orphan->RowCount > 0)
      throw Exception(Format("Modification de l'OF %d impossible : l'opération %s nomme l'OF %s, qui n'existe pas",
                             {CdlID, orphan->GetValues(0, 0), orphan->GetValues(1, 0)}));
    const TSqlText kinds =
        SqlFormat("CDL_SCM_ID IN (%d,%d)", {PAR_I["SOF_RES"], PAR_I["CBN_BES"]}, SessionEngine);
    QueryExec("UPDATE TBLligcomde SET CDL_QTOLD=CDL_QTCOM, CDL_QTCOM=ROUND(CDL_QTCOM/%g*%g,CDL_ARRO) WHERE %s AND %s",
              {QtOld, QtNew, f.Lines, kinds});
    QueryExec(
        "UPDATE TBLligcomde SET CDL_ETAT= CASE WHEN CDL_QTLIV+CDL_QTSOL+CDL_QTRET>=ABS(CDL_QTCOM) THEN %d ELSE %d END "
        "WHERE %s AND %s",
        {ENUetatligcd()->GetIntVal("SOL"), ENUetatligcd()->GetIntVal("FER"), f.Lines, kinds});
    for (const TSqlText& s : OFTimeRescaleSql(f.Ofs, f.Ofl, SessionEngine)) QueryExec(s);
  }
  if (date) {
    const TSqlText condition = SqlFormat("CDL_ID<>%d AND %s", {f.Parent, f.Lines}, SessionEngine);
    int days = static_cast<int>(std::floor(DtNew) - std::floor(DtOld));
    ShellServices().AddWorkingDays(days, false, DtOld);
    TKwCustomQuery q(nullptr);
    q.OpenQuery(SqlFormat("SELECT CDL_ID, CDL_DATNEG FROM TBLligcomde WHERE %s", {condition}, SessionEngine));
    const int count = q.GetReccount();
    TDropPending drop{q};
    for (int row = 1; row <= count; ++row) {
      q.Go(row);
      int n = days;
      const TDateTime moved = ShellServices().AddWorkingDays(n, true, q.Field("CDL_DATNEG")->GetAsDateTime());
      q.Edit();
      q.Field("CDL_DATNEG")->SetAsDateTime(moved);
      PostOrAbort(q);
    }
  }
}

void Delete(int32_t CdlID, bool DoSelf) {
  if (PAR_B["TAVVESK"]) ShellServices().MvExportOF(CdlID, "A", "A");
  const TFamily f(CdlID, DoSelf);
  // Looked up first: with DoSelf the header line goes with its family.
  const int32_t document = QueryId("SELECT CDL_CDT_ID FROM TBLligcomde WHERE CDL_ID=%d", {CdlID});
  QueryExec("DELETE FROM TBLligcomde WHERE CDL_ID<>%d AND CDL_SCM_ID<>%d AND %s",
            {f.Parent, PAR_I["SOF_LCT"], f.Lines});
  QueryExec("DELETE FROM TBLligof WHERE %s", {f.Ofl});
  QueryExec("DELETE FROM TBLligoftps WHERE %s", {f.Ofs});
  if (document != 0) QueryExec("DELETE FROM TBLtetcomde WHERE CDT_ID=%d", {document});
}

bool IsSet(const std::string& Text) {
  const std::string t = Trim(Text);
  return !t.empty() && t != "0" && !SameText(t, "F") && !SameText(t, "N");
}

}  // namespace

std::vector<TSqlText> OFTimeRescaleSql(const TSqlText& OfsCondition, const TSqlText& OflCondition,
                                       TKwDbEngine Engine) {
  std::vector<TSqlText> s;
  s.push_back(SqlFormat(
      "UPDATE TBLligof SET OFL_QTCOM=(SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ID=OFL_CDL_IDOF)*OFL_COEF WHERE %s",
      {OflCondition}, Engine));
  s.push_back(SqlFormat("UPDATE TBLligoftps SET OFS_TPPREV=(SELECT CDL_QTCOM FROM TBLligcomde WHERE "
                        "CDL_ID=OFS_CDL_IDOF) WHERE %s AND OFS_TPINI<>0 AND (OFS_QTCYCLE<>0 OR OFS_QTLOT<>0)",
                        {OfsCondition}, Engine));
  // CEILING is the same function on both engines.
  s.push_back(SqlFormat("UPDATE TBLligoftps SET OFS_TPPREV=CASE WHEN OFS_QTLOT=0 THEN "
                        "OFS_TPINI/OFS_QTCYCLE*OFS_TPPREV*OFS_NOMBRE ELSE "
                        "OFS_TPINI*CEILING(OFS_TPPREV/OFS_QTLOT)*OFS_NOMBRE END WHERE %s AND "
                        "OFS_TPINI<>0 AND (OFS_QTCYCLE<>0 OR OFS_QTLOT<>0)",
                        {OfsCondition}, Engine));
  const TSqlText sum = SqlDialect(Engine).IfNull(TSqlText("SUM(OFS_TPPREV)"), TSqlText("0"));
  s.push_back(SqlFormat("UPDATE TBLligof SET OFL_TPPREV=(SELECT %s FROM TBLligoftps WHERE OFS_OFL_ID=OFL_ID) WHERE %s",
                        {sum, OflCondition}, Engine));
  return s;
}

void DecomposeOF(const std::string& Mode, int32_t CdlID, bool DoSelf, bool NomencAuto, double QtOld, double QtNew,
                 double DtOld, double DtNew) {
  if (Scheduler) Scheduler->BeginTask("");
  const int64_t sitId = PAR_I["GP_SITID"], maskSit = PAR_I["GP_MASKSIT"], maskTav = PAR_I["GP_MASKTAV"];
  const bool declared = Mode == "D";
  std::string mode = declared ? "M" : Mode;
  auto closing = [&](bool Failed) {
    if (declared) mode = "C";
    std::exception_ptr exportError;
    try {
      if (PAR_B["TAVVESK"] && mode != "S" && !(mode == "M" && QtOld == QtNew))
        ShellServices().MvExportOF(CdlID, "A", mode);
    } catch (...) {
      if (!Failed) exportError = std::current_exception();  // the work's own error goes first
    }
    PAR_I.PutItem("GP_MASKTAV", maskTav);
    PAR_I.PutItem("GP_MASKSIT", maskSit);
    PAR_I.PutItem("GP_SITID", sitId);
    if (Scheduler) Scheduler->EndTask("");
    if (exportError) std::rethrow_exception(exportError);
  };
  try {
    if (mode == "C" || mode == "CHIFFRAGE")
      TCreation(mode, CdlID).Run(NomencAuto);
    else if (mode == "M")
      Change(CdlID, DoSelf, QtOld, QtNew, DtOld, DtNew);
    else if (mode == "S")
      Delete(CdlID, DoSelf);
  } catch (...) {
    closing(true);
    throw;
  }
  closing(false);
}

void CheckOFLineDeletable(TKwCustomQuery& Lines) {
  const int64_t of = FieldInt(Lines, "CDL_CDL_IDOF");
  if (of != 0) {
    auto q = QueryExec("SELECT CDL_ETATOF, CDL_QTLIV, CDL_OFAVANCE FROM TBLligcomde WHERE CDL_ID=%d", {of});
    if (StrToInt64Def(q->GetValues(0, 0), 0) != ENUetatligof()->GetIntVal("D"))
      MsgAbort("PROBLEME : suppression impossible, OF en cours");
    if (StrToFloatEx(q->GetValues(1, 0)) > 0) MsgAbort("PROBLEME : suppression impossible, OF partiellement livrée");
    if (IsSet(q->GetValues(2, 0))) MsgAbort("PROBLEME : suppression impossible, saisie d'atelier en cours");
    return;
  }
  if (FieldInt(Lines, "CDL_ETAT") == ENUetatligcd()->GetIntVal("SOL"))
    MsgAbort("PROBLEME : suppression impossible, cadence soldée");
  if (Lines.Field("CDL_QTLIV")->GetAsDouble() > 0)
    MsgAbort("PROBLEME : suppression impossible, cadence partiellement livrée");
}

namespace {

struct TDecomposeTaskRegistrar {
  TDecomposeTaskRegistrar() {
    RegisterTaskHandler("DECOMP OF", [](const TMvTaskCall& Call) {
      const TMvDecomposeOFArgs a = DecomposeOFArgs(Call.Items);
      DecomposeOF(a.Mode, a.CdlID, a.DoSelf, a.NomencAuto, a.QtOld, a.QtNew, a.DtOld, a.DtNew);
    });
  }
} DecomposeTaskRegistrar;

}  // namespace
