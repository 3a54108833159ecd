// The nomenclature explosion: the options of the OF, the level walk with
// its quantities, labels and descent rules, the option article nodes and
// the offcut nodes of mode D. What one explosion reads more than once (the
// lines of a header, a unit pair, an offcut article, the company
// parameters) is read once and kept for the call.
#include "MVProd/shell/MvNomExplode.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/ComCtrls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyplignom();
TKwRtEnuItem* ENUmetdestk();
TKwRtEnuItem* ENUcodeacti();

namespace {

// An option of the OF: a line to reduce (removal) or an article to add.
struct TOptionLine {
  int32_t NolId = 0;
  int32_t ArtId = 0;
  int32_t ArmId = 0;
  double Qty = 0;
};

// A result set read by column name; a name the statement does not return
// raises "Champ %s non trouvé!".
class TRows {
public:
  explicit TRows(std::unique_ptr<TKwQuery> Q) : FQ(std::move(Q)) {}
  int Count() const { return FQ->RowCount; }
  int Col(const char* Name) const {
    auto it = FCols.find(Name);
    if (it != FCols.end()) return it->second;
    int index = -1;
    if (!FQ->TryGetColumnIndex(Name, index)) throw Exception(Format("Champ %s non trouvé!", {Name}));
    FCols.emplace(Name, index);
    return index;
  }
  std::string Text(const char* Name, int Row) const { return FQ->GetValues(Col(Name), Row); }
  int64_t Int(const char* Name, int Row) const { return StrToInt64Def(Trim(Text(Name, Row)), 0); }
  int32_t Id(const char* Name, int Row) const { return static_cast<int32_t>(Int(Name, Row)); }
  double Float(const char* Name, int Row) const { return StrToFloatEx(Text(Name, Row)); }
  bool Bool(const char* Name, int Row) const {
    const std::string t = Trim(Text(Name, Row));
    return t == "X" || t == "1";
  }

private:
  std::unique_ptr<TKwQuery> FQ;
  mutable std::map<std::string, int, std::less<>> FCols;
};

// A nomenclature line as read: the fields its nodes share and what their
// quantities and labels are made from.
struct TLineRow {
  TDataFields Fields;
  double QtCom = 0, PcChute = 0, Prebu = 0;
  int32_t UniIdV = 0, Offcut = 0;
  std::string LabelHead, LabelTail;  // around the quantity
};

int32_t FamilyBit(int64_t Family) {
  if (Family <= 0) return 0;
  return static_cast<int32_t>(std::floor(std::log2(static_cast<double>(Family))));
}

class TExplosion {
public:
  TExplosion(bool IncludeFixed, std::string& IdList, TTreeNodes& Tree, char Mode, int32_t OF)
      : FIncludeFixed(IncludeFixed), FIdList(IdList), FTree(Tree), FMode(Mode), FOF(OF) {
    FRegRebut = GetParamSoc("NOT_RGEREBUT", "N") == "O";
    FPrtMetDestk = GetParamSoc("PRT_METDESTK", "O") == "O";
    FQtyAsRatio = GetParamSoc("TV_QTNOL", "R") == "F";
    FCpr = ENUtyplignom()->GetIntVal("CPR");
    FCom = ENUtyplignom()->GetIntVal("COM");
    FPrt = ENUtyplignom()->GetIntVal("PRT");
    FStockS = ENUmetdestk()->GetIntVal("S");
    FStockN = ENUmetdestk()->GetIntVal("N");
    FStockF = ENUmetdestk()->GetIntVal("F");
    FBought = ENUcodeacti()->GetIntVal("A");
  }

  void ReadOptions() {
    if (FOF == 0) return;
    TRows q(QueryExec(
        "SELECT GPL_SENS, GPL_NOL_ID, ART_ID, GPL_QTCOM, GPL_ARM_ID FROM TBLtetgroup LEFT JOIN TBLliggroup ON "
        "GPL_GPT_ID=GPT_ID LEFT JOIN TBLarticle ON ART_ID=GPL_LIENID WHERE GPT_PREFID=%s AND GPT_LIENID=%d",
        {"OF_OPT", FOF}));
    for (int r = 0; r < q.Count(); ++r) {
      TOptionLine o{q.Id("GPL_NOL_ID", r), q.Id("ART_ID", r), q.Id("GPL_ARM_ID", r), q.Float("GPL_QTCOM", r)};
      (q.Int("GPL_SENS", r) == -1 ? FRemovals : FAdditions).push_back(o);
    }
  }

  // Only the lines of the exploded header, none of the levels below.
  void FirstLevelOnly() { FFirstLevel = true; }

  void Level(int32_t Header, TTreeNode* Parent, int32_t Delay, double Gross, double Net, int32_t Depth) {
    if (Depth == 0 && FOF != 0) AddOptionArticles(Parent, Delay, Depth);
    for (const TLineRow& l : Lines(Header)) Line(l, Parent, Delay, Gross, Net, Depth);
  }

  // The lines of every header the walk can reach from Header, in one
  // recursive read, where the engine's recursive union drops repeated
  // rows (a cyclic link then ends the recursion). The reach follows the
  // walk's descent rule of the mode; a header the read left out is read
  // when the walk comes to it.
  void ReadReachable(int32_t Header) {
    const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
    if (!dialect.RecursiveUnionDistinct()) return;
    TSqlText descent;
    if (FMode == 'C')
      descent = SqlFormat(" LEFT JOIN TBLarticle AS RA ON RA.ART_ID=RL.NOL_ART_ID WHERE (RA.ART_CODEACTI IS NULL OR "
                          "RA.ART_CODEACTI<>%d) AND",
                          {FBought}, SessionEngine);
    else if (FMode == 'D')
      descent = TSqlText(" LEFT JOIN TBLtetnomenc AS RN ON RN.NOT_ID=RL.NOL_NOT_IDINDI WHERE (RN.NOT_GERE IS NULL OR "
                         "RN.NOT_GERE NOT IN ('X','1')) AND");
    else
      descent = TSqlText(" WHERE");
    TRows q(QueryExec(dialect.RecursiveWith() +
                      SqlFormat("EXP_REACH (EXP_NOT_ID) AS (SELECT %d UNION SELECT RL.NOL_NOT_IDINDI FROM EXP_REACH "
                                "JOIN TBLlignomenc AS RL ON RL.NOL_NOT_ID=EXP_REACH.EXP_NOT_ID%s "
                                "RL.NOL_NOT_IDINDI<>0 AND %s) SELECT EXP_NOT_ID, %s FROM EXP_REACH LEFT JOIN "
                                "TBLlignomenc ON NOL_NOT_ID=EXP_NOT_ID AND %s %s ORDER BY EXP_NOT_ID, NOL_INDEX, NOL_ID",
                                {Header, descent, LineTaken("RL."), LineColumns(), LineTaken(""), LineJoins()},
                                SessionEngine)));
    for (int r = 0; r < q.Count(); ++r) {
      std::vector<TLineRow>& rows = FLines[q.Id("EXP_NOT_ID", r)];
      if (q.Id("NOL_ID", r) == 0) continue;  // a header without lines
      ReadLine(q, r, rows.emplace_back());
    }
  }

private:
  // The lines a walk takes: no co-product, none deleted; Prefix "" or an
  // alias and its dot.
  TSqlText LineTaken(TSqlFragment Prefix) const {
    const TSqlText p(Prefix);
    return SqlFormat("%sNOL_TYPE<>%d AND (%sNOL_DELETED IS NULL OR %sNOL_DELETED<>%s)", {p, FCpr, p, p, "X"},
                     SessionEngine);
  }
  // The columns of a line and the joins they come from.
  static TSqlText LineColumns() {
    return TSqlText(
        "NOL_ID, NOL_QTCOM, NOL_QTLOT, NOL_PREPA, NOL_DELAI, NOL_ART_ID, NOL_UNI_ID, NOL_NOT_IDINDI, NOL_TYPE, "
        "NOL_VAL, NOL_PCCHUTE, NOL_PCFREINTE, NOL_ART_IDRUB, NOL_NOTBVAL, NOL_METDESTK, NOL_FORFAIT, NOL_ARM_ID, "
        "NOL_MODTECH, NOL_PCQT, NOL_MDM_ID, NOL_NOT_ID, NOL_QTFIXE, NOL_DESI, NOL_GROUPE, NOL_GAL_ID, NOL_ART_IDCHUT, "
        "LJ1.ART_CODE AS NOL_ART_CODE, LJ1.ART_PACH AS NOL_ART_PACH, LJ1.ART_FAMPR AS NOL_FAMPR, LJ1.ART_UNI_IDV AS "
        "NOL_ART_UNIIDV, LJ1.ART_DESI1 AS NOL_ART_DESI1, LJ1.ART_CODEACTI AS NOL_ART_CODEACTI, LJ1.ART_TYPE AS "
        "NOL_ART_TYPE, LJ1.ART_LEVEL AS NOL_ART_LEVEL, LJ1.ART_SIT_ID AS NOL_ART_SITID, LJ1.ART_TAX_IDTVA AS "
        "NOL_TAXIDTVA, LJ1.ART_TAX_IDTPF AS NOL_TAXIDTPF, LJ1.ART_FIC_ID AS NOL_ART_FICID, LJ2.NOT_QTLOT AS "
        "NOL_NOT_QTLOT, LJ1.ART_TRACAB AS NOL_RGE_TRACAB, LJ3.RGE_CONSO AS NOL_RGE_CONSO, LJ3.RGE_DESTOCK AS "
        "NOL_RGE_DESTOCK, LJ3.RGE_TYPARR AS NOL_RGE_TYPARR, LJ4.NOT_GERE AS NOL_NOT_GERE, LJ4.NOT_QTLOT AS "
        "NOL_IND_QTLOT, LJ5.UNI_ARRO AS NOL_ARRO, LJ5.UNI_CODE AS NOL_UNI_CODE, LJ7.RGE_PREBU AS NOT_RGE_PREBU, "
        "NOL_HPRIXREV");
  }
  static TSqlText LineJoins() {
    return TSqlText(
        "LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=NOL_ART_ID LEFT JOIN TBLtetnomenc AS LJ2 ON LJ2.NOT_ID=NOL_NOT_ID "
        "LEFT JOIN TBLreggest AS LJ3 ON LJ3.RGE_ID=LJ1.ART_RGE_ID LEFT JOIN TBLtetnomenc AS LJ4 ON "
        "LJ4.NOT_ID=NOL_NOT_IDINDI LEFT JOIN TBLunite AS LJ5 ON LJ5.UNI_ID=NOL_UNI_ID LEFT JOIN TBLarticle AS LJ6 ON "
        "LJ6.ART_ID=LJ2.NOT_ART_ID LEFT JOIN TBLreggest AS LJ7 ON LJ7.RGE_ID=LJ6.ART_RGE_ID");
  }

  const std::vector<TLineRow>& Lines(int32_t Header) {
    auto it = FLines.find(Header);
    if (it != FLines.end()) return it->second;
    TRows q(QueryExec(
        "SELECT %s FROM TBLlignomenc %s WHERE NOL_NOT_ID=%d AND %s ORDER BY NOL_INDEX, NOL_ID",
        {LineColumns(), LineJoins(), Header, LineTaken("")}));
    std::vector<TLineRow> rows(q.Count());
    for (int r = 0; r < q.Count(); ++r) ReadLine(q, r, rows[r]);
    return FLines.emplace(Header, std::move(rows)).first->second;
  }

  // What a line's nodes take from its row, whatever their place in the tree.
  void ReadLine(const TRows& q, int r, TLineRow& l) const {
    TDataFields& d = l.Fields;
    d.NolId = q.Id("NOL_ID", r);
    d.ArtId = q.Id("NOL_ART_ID", r);
    d.ArmId = q.Id("NOL_ARM_ID", r);
    d.MdmId = q.Id("NOL_MDM_ID", r);
    d.NotId = q.Id("NOL_NOT_ID", r);
    d.GalId = q.Id("NOL_GAL_ID", r);
    d.ArtSitId = q.Id("NOL_ART_SITID", r);
    d.QtFixe = q.Float("NOL_QTFIXE", r);
    d.QtFixeLine = d.QtFixe;
    d.UniId = q.Id("NOL_UNI_ID", r);
    d.UniIdVal = d.UniId;
    d.NotIdIndi = q.Id("NOL_NOT_IDINDI", r);
    d.Delay = q.Id("NOL_DELAI", r);
    d.ArtDesi = q.Text("NOL_ART_DESI1", r);
    d.Desi = q.Text("NOL_DESI", r);
    d.Groupe = q.Text("NOL_GROUPE", r);
    d.CodeActi = q.Int("NOL_ART_CODEACTI", r);
    d.ArtType = q.Int("NOL_ART_TYPE", r);
    d.Tracab = q.Int("NOL_RGE_TRACAB", r);
    d.RgeConso = q.Int("NOL_RGE_CONSO", r);
    d.RgeDestock = q.Int("NOL_RGE_DESTOCK", r);
    d.RgeTypArr = q.Int("NOL_RGE_TYPARR", r);
    d.LineType = q.Int("NOL_TYPE", r);
    d.PcFreinte = q.Float("NOL_PCFREINTE", r);
    d.ArtIdRub = q.Id("NOL_ART_IDRUB", r);
    d.NotBVal = q.Bool("NOL_NOTBVAL", r);
    d.MetDestk = q.Int("NOL_METDESTK", r);
    d.Forfait = q.Bool("NOL_FORFAIT", r);
    d.ModTech = q.Bool("NOL_MODTECH", r);
    d.PcQt = q.Float("NOL_PCQT", r);
    const double notQtLot = q.Float("NOL_NOT_QTLOT", r);
    d.NotQtLot = notQtLot > 0 ? notQtLot : 1;
    d.IndQtLot = q.Float("NOL_IND_QTLOT", r);
    d.ArtLevel = q.Id("NOL_ART_LEVEL", r);
    d.Arro = q.Id("NOL_ARRO", r);
    d.ArtFicId = q.Id("NOL_ART_FICID", r);
    d.TaxIdTva = q.Id("NOL_TAXIDTVA", r);
    d.TaxIdTpf = q.Id("NOL_TAXIDTPF", r);
    d.Prepa = q.Bool("NOL_PREPA", r);
    d.HPrixRev = q.Bool("NOL_HPRIXREV", r);
    d.QtLot = q.Float("NOL_QTLOT", r);
    d.Kind = q.Bool("NOL_NOT_GERE", r) || d.NotIdIndi == 0 ? "G" : "N";
    d.Price = d.Forfait || d.LineType == FPrt ? q.Float("NOL_VAL", r) : q.Float("NOL_ART_PACH", r);
    d.FamPrBit = FamilyBit(q.Int("NOL_FAMPR", r));
    l.QtCom = q.Float("NOL_QTCOM", r);
    l.PcChute = q.Float("NOL_PCCHUTE", r);
    l.Prebu = q.Float("NOT_RGE_PREBU", r);
    l.UniIdV = q.Id("NOL_ART_UNIIDV", r);
    l.Offcut = q.Id("NOL_ART_IDCHUT", r);
    l.LabelHead = Pad(q.Text("NOL_ART_CODE", r), 25) + " ";
    l.LabelTail = " " + Pad(q.Text("NOL_UNI_CODE", r), 15) + " " + (Trim(d.Desi).empty() ? d.ArtDesi : d.Desi);
    if (FMode == 'T' && d.NotIdIndi != 0 && d.CodeActi == FBought) l.LabelTail += " [ACH]";
  }

  // RoundQtyUnit with the unit pair's factor read once per explosion.
  double ToUnit(int32_t Source, int32_t Target, double Quantity) {
    if (Quantity == 0 || Target == Source || Source == 0 || Target == 0) return Quantity;
    auto key = std::make_pair(Source, Target);
    auto it = FUnits.find(key);
    if (it == FUnits.end()) it = FUnits.emplace(key, GetUnitConvFactor(Source, Target)).first;
    return RoundNum(Quantity * it->second.Factor, it->second.Decimals);
  }

  std::string QuantityText(double QtCom, double QtLot, double QtUnit) const {
    if (FQtyAsRatio) return FloatToStr(QtCom) + "/" + FloatToStr(QtLot);
    return FormatFloat("######0.########", QtUnit);
  }

  static std::string Label(const std::string& Code, const std::string& Quantity, const std::string& Unit,
                           const TData& D) {
    return Pad(Code, 25) + " " + PadL(Quantity, 15) + " " + Pad(Unit, 15) + " " +
           (Trim(D.Desi).empty() ? D.ArtDesi : D.Desi);
  }

  void Line(const TLineRow& l, TTreeNode* Parent, int32_t Delay, double Gross, double Net, int32_t Depth) {
    const TDataFields& f = l.Fields;
    double qty = ToUnit(f.UniId, l.UniIdV, l.QtCom);
    if (f.QtLot != 0) qty /= f.QtLot;
    const double scrap = l.PcChute > 0 ? l.PcChute : (l.Prebu > 0 && FRegRebut ? l.Prebu : 0);
    const double net = qty;
    qty *= 1 + scrap / 100;
    if (Depth == 0 && FOF != 0) {
      auto removal = std::find_if(FRemovals.begin(), FRemovals.end(),
                                  [&f](const TOptionLine& o) { return o.NolId == f.NolId; });
      if (removal != FRemovals.end()) {
        qty -= removal->Qty;
        if (qty <= 0.00001) return;
      }
    }
    if (FMode == 'C' && (f.MetDestk == FStockF || (f.MetDestk == FStockN && !FPrtMetDestk))) return;
    FIdList += ',';
    FIdList += std::to_string(f.NolId);

    auto d = std::make_unique<TData>(f);
    d->Level = Depth;
    d->Delay = f.Delay + Delay;
    d->PcChute = scrap;
    d->QtUnit = qty;
    d->QtUnitNet = net;
    d->QtTotal = qty * Gross / d->NotQtLot + (FIncludeFixed ? d->QtFixe : 0);
    d->QtTotalNet = net * Net / d->NotQtLot;
    TData& data = *d;
    TTreeNode* node =
        FTree.AddChildObject(Parent, l.LabelHead + PadL(QuantityText(l.QtCom, f.QtLot, qty), 15) + l.LabelTail, d.release());

    const bool descend = data.NotIdIndi != 0 && (FMode == 'C'   ? data.CodeActi != FBought
                                                 : FMode == 'D' ? data.Kind == "N"
                                                                : true);
    if (descend && !FFirstLevel && std::find(FPath.begin(), FPath.end(), data.NotIdIndi) == FPath.end()) {
      FPath.push_back(data.NotIdIndi);
      struct TPop {
        std::vector<int32_t>& Path;
        ~TPop() { Path.pop_back(); }
      } pop{FPath};
      Level(data.NotIdIndi, node, data.Delay, data.QtTotal, data.QtTotalNet, Depth + 1);
    }

    if (FMode == 'D' && l.Offcut > 0 && l.PcChute != 0) {
      double q2 = ToUnit(f.UniId, l.UniIdV, l.QtCom);
      if (f.QtLot != 0) q2 /= f.QtLot;
      q2 = -(std::fabs(l.PcChute) / 100 * q2);
      ScrapNode(data, l.Offcut, q2, Gross, Parent);
    }
  }

  void ScrapNode(const TData& Line, int32_t Article, double Qty, double Gross, TTreeNode* Parent) {
    auto it = FScrapArticles.find(Article);
    if (it == FScrapArticles.end())
      it = FScrapArticles
               .emplace(Article, std::make_unique<TRows>(QueryExec(
                                     "SELECT ART_CODEACTI, ART_TYPE, ART_TRACAB, ART_LEVEL, ART_SIT_ID, ART_DESI1, "
                                     "ART_UNI_IDV, ART_FIC_ID, ART_PACH, ART_CODE, RGE.RGE_CONSO, RGE.RGE_DESTOCK, "
                                     "RGE.RGE_TYPARR FROM TBLarticle LEFT JOIN TBLreggest AS RGE ON "
                                     "RGE.RGE_ID=ART_RGE_ID WHERE ART_ID=%d",
                                     {Article})))
               .first;
    const TRows& a = *it->second;
    const bool found = a.Count() > 0;
    auto text = [&](const char* Name) { return found ? a.Text(Name, 0) : std::string(); };
    auto integer = [&](const char* Name) { return StrToInt64Def(Trim(text(Name)), 0); };
    auto d = std::make_unique<TData>();
    d->Level = Line.Level;
    d->NolId = Line.NolId;
    d->NotId = Line.NotId;
    d->GalId = Line.GalId;
    d->NotIdIndi = Line.NotIdIndi;
    d->Delay = Line.Delay;
    d->ArmId = Line.ArmId;
    d->MdmId = Line.MdmId;
    d->Arro = Line.Arro;
    d->LineType = Line.LineType;
    d->NotBVal = Line.NotBVal;
    d->MetDestk = Line.MetDestk;
    d->Forfait = Line.Forfait;
    d->ModTech = Line.ModTech;
    d->IndQtLot = Line.IndQtLot;
    d->Groupe = Line.Groupe;
    d->ArtId = Article;
    d->CodeActi = integer("ART_CODEACTI");
    d->ArtType = integer("ART_TYPE");
    d->Tracab = integer("ART_TRACAB");
    d->ArtLevel = static_cast<int32_t>(integer("ART_LEVEL"));
    d->ArtSitId = static_cast<int32_t>(integer("ART_SIT_ID"));
    d->ArtDesi = text("ART_DESI1");
    d->Desi = d->ArtDesi;
    d->UniId = static_cast<int32_t>(integer("ART_UNI_IDV"));
    d->UniIdVal = d->UniId;
    d->ArtFicId = static_cast<int32_t>(integer("ART_FIC_ID"));
    d->Price = StrToFloatDef(Trim(text("ART_PACH")), 0);
    d->RgeConso = integer("RGE_CONSO");
    d->RgeDestock = integer("RGE_DESTOCK");
    d->RgeTypArr = integer("RGE_TYPARR");
    d->NotQtLot = Line.NotQtLot;
    d->Kind = "G";
    d->QtUnit = Qty;
    d->QtTotal = Qty * Gross / d->NotQtLot;
    d->QtUnitNet = Line.QtUnitNet;
    d->QtTotalNet = Line.QtUnitNet * Gross / d->NotQtLot;
    FTree.AddChildObject(Parent, text("ART_CODE"), d.release());
  }

  void AddOptionArticles(TTreeNode* Parent, int32_t Delay, int32_t Depth) {
    TSqlText ids;
    for (const TOptionLine& o : FAdditions)
      if (o.ArtId > 0) {
        if (!ids.Empty()) ids += ",";
        ids += SqlNumber(int64_t{o.ArtId});
      }
    if (ids.Empty()) return;
    TRows q(QueryExec(
        "SELECT ART_ID, ART_CODE, ART_CODEACTI, ART_PACH, ART_DESI1, ART_UNI_IDM, ART_UNI_IDV, ART_FAMPR, ART_LEVEL, "
        "ART_SIT_ID, ART_TYPE, ART_TRACAB AS ART_RGE_TRACAB, RGE_CONSO AS ART_RGE_CONSO, RGE_DESTOCK AS "
        "ART_RGE_DESTOCK, RGE_TYPARR AS ART_RGE_TYPARR, FIC_ART_IDRUB AS ART_IDRUB, UNI_ARRO AS ART_ARRO, ART_CODE AS "
        "NOL_ART_CODE, UNI_CODE AS NOL_UNI_CODE FROM TBLarticle LEFT JOIN TBLreggest ON RGE_ID=ART_RGE_ID LEFT JOIN "
        "TBLfamcompta ON FIC_ID=ART_FIC_ID LEFT JOIN TBLunite ON UNI_ID=ART_UNI_IDM WHERE ART_ID IN (%s)",
        {ids}));
    std::vector<int32_t> done;
    for (const TOptionLine& o : FAdditions) {
      if (o.ArtId <= 0 || std::find(done.begin(), done.end(), o.ArtId) != done.end()) continue;
      int row = -1;
      for (int r = 0; r < q.Count() && row < 0; ++r)
        if (q.Id("ART_ID", r) == o.ArtId) row = r;
      if (row < 0) continue;
      done.push_back(o.ArtId);
      auto d = std::make_unique<TData>();
      d->ArtId = o.ArtId;
      d->ArmId = o.ArmId;
      d->Level = Depth;
      d->Delay = Delay;
      d->QtUnit = o.Qty;
      d->Price = q.Float("ART_PACH", row);
      d->FamPrBit = FamilyBit(q.Int("ART_FAMPR", row));
      d->Kind = "G";
      d->UniId = q.Id("ART_UNI_IDM", row);
      d->UniIdVal = q.Id("ART_UNI_IDV", row);
      d->ArtDesi = q.Text("ART_DESI1", row);
      d->CodeActi = q.Int("ART_CODEACTI", row);
      d->ArtType = q.Int("ART_TYPE", row);
      d->Tracab = q.Int("ART_RGE_TRACAB", row);
      d->RgeConso = q.Int("ART_RGE_CONSO", row);
      d->RgeDestock = q.Int("ART_RGE_DESTOCK", row);
      d->RgeTypArr = q.Int("ART_RGE_TYPARR", row);
      d->LineType = FCom;
      d->ArtIdRub = q.Id("ART_IDRUB", row);
      d->MetDestk = FStockS;
      d->NotQtLot = 1;
      d->IndQtLot = 1;
      d->ArtLevel = q.Id("ART_LEVEL", row);
      d->ArtSitId = q.Id("ART_SIT_ID", row);
      d->Arro = q.Id("ART_ARRO", row);
      const std::string quantity =
          FQtyAsRatio ? FloatToStr(d->QtUnit) + "/" + FloatToStr(d->QtLot) : QuantityText(0, 0, d->QtUnit);
      const std::string label = Label(q.Text("NOL_ART_CODE", row), quantity, q.Text("NOL_UNI_CODE", row), *d);
      FTree.AddChildObject(Parent, label, d.release());
    }
  }

  bool FIncludeFixed;
  std::string& FIdList;
  TTreeNodes& FTree;
  char FMode;
  int32_t FOF;
  bool FRegRebut = false, FPrtMetDestk = true, FQtyAsRatio = false, FFirstLevel = false;
  int64_t FCpr = 0, FCom = 0, FPrt = 0, FStockS = 0, FStockN = 0, FStockF = 0, FBought = 0;
  std::vector<TOptionLine> FRemovals, FAdditions;
  std::vector<int32_t> FPath;
  std::unordered_map<int32_t, std::vector<TLineRow>> FLines;
  std::unordered_map<int32_t, std::unique_ptr<TRows>> FScrapArticles;
  std::map<std::pair<int32_t, int32_t>, TUnitConv> FUnits;
};

}  // namespace

void ExplodeNomenclatureTree(int32_t Header, bool IncludeFixed, std::string& IdList, double Quantity,
                             TTreeNodes& Tree, char Mode, int32_t OF) {
  IdList.clear();
  if (Header == 0) return;
  TExplosion explosion(IncludeFixed, IdList, Tree, Mode, OF);
  explosion.ReadOptions();
  Tree.BeginUpdate();
  struct TEnd {
    TTreeNodes& Tree;
    ~TEnd() {
      Tree.EndUpdate();
      for (TTreeNode* n = Tree.GetFirstNode(); n; n = n->GetNextSibling()) n->Expand(true);
    }
  } end{Tree};
  ClearTreeView(Tree);
  explosion.ReadReachable(Header);
  explosion.Level(Header, nullptr, 0, Quantity, Quantity, 0);
  if (!IdList.empty() && IdList[0] == ',') IdList.erase(0, 1);
}

void ExplodeNomenclatureTree(int32_t Header, bool IncludeFixed, std::string& IdList, double Quantity,
                             std::unique_ptr<TTreeNodes>& Tree, char Mode, int32_t OF) {
  if (!Tree) Tree = std::make_unique<TTreeNodes>(nullptr);
  ExplodeNomenclatureTree(Header, IncludeFixed, IdList, Quantity, *Tree, Mode, OF);
}

std::vector<TDataFields> ExplodeNomenclatureFirstLevel(int32_t Header, double Quantity) {
  std::vector<TDataFields> nodes;
  if (Header == 0) return nodes;
  std::string ids;
  TTreeNodes tree(nullptr);
  struct TFree {
    TTreeNodes& Tree;
    ~TFree() { ClearTreeView(Tree); }
  } free{tree};
  TExplosion explosion(false, ids, tree, 'T', 0);
  explosion.FirstLevelOnly();
  explosion.Level(Header, nullptr, 0, Quantity, Quantity, 0);
  for (TTreeNode* n = tree.GetFirstNode(); n; n = n->GetNextSibling())
    if (const TData* d = static_cast<const TData*>(n->Data())) nodes.push_back(*d);
  return nodes;
}
