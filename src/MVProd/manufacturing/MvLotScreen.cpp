// The lot screen's conditions, numbers, trees and captions (MvLotScreen.h).
#include "MVProd/manufacturing/MvLotScreen.h"

#include <set>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvCounters.h"
#include "MVProd/shell/MvLotFormulas.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/Exceptions.h"

TKwRtEnuItem* ENUlottype();
TKwRtEnuItem* ENUmettracab();

using namespace mfg;

namespace {

int64_t LotTypeValue(const std::string& Code) {
  try {
    return ENUlottype()->GetIntVal(Code.empty() ? "LOT" : Code);
  } catch (const Exception&) {
    return LOT_TYPE_LOT;
  }
}

void AddChildren(TLotTreeNode& Node, bool Downwards, std::set<int64_t>& Path) {
  TRows links(Sql(Downwards ? TSqlFragment("SELECT NLT_LOT_IDF AS LOT, NLT_QTCOM, LOT_NUM, ART_CODE, ART_DESI1 FROM "
                                           "TBLnomlot LEFT JOIN TBLlot ON LOT_ID=NLT_LOT_IDF LEFT JOIN TBLarticle ON "
                                           "ART_ID=LOT_ART_ID WHERE NLT_LOT_IDP=%d ORDER BY NLT_ID")
                            : TSqlFragment("SELECT NLT_LOT_IDP AS LOT, NLT_QTCOM, LOT_NUM, ART_CODE, ART_DESI1 FROM "
                                           "TBLnomlot LEFT JOIN TBLlot ON LOT_ID=NLT_LOT_IDP LEFT JOIN TBLarticle ON "
                                           "ART_ID=LOT_ART_ID WHERE NLT_LOT_IDF=%d ORDER BY NLT_ID"),
                  {Node.LotId}));
  for (int i = 0; i < links.Count(); ++i) {
    TLotTreeNode child;
    child.LotId = links.Int(i, "LOT");
    child.Text = Format("%s | %s | %s %g", {Trim(links.Text(i, "LOT_NUM")), Trim(links.Text(i, "ART_CODE")),
                                            Trim(links.Text(i, "ART_DESI1")), links.Num(i, "NLT_QTCOM")});
    // A lot already on the path is shown once and not followed.
    if (Path.insert(child.LotId).second) {
      AddChildren(child, Downwards, Path);
      Path.erase(child.LotId);
    }
    Node.Children.push_back(std::move(child));
  }
}

}  // namespace

std::string LotListFilter(const TLotScreenParams& Params) {
  std::string filter = Params.Filter;
  if (!filter.empty()) filter += " AND ";
  filter += "(LOT_JETON=0";
  if (!Params.LotJetName.empty()) filter += Format(" OR LOT_JETON=%d", {LotEntryToken(Params.LotJetName)});
  filter += ")";
  filter += Params.ArtId != 0 ? Format(" AND LOT_ART_ID=%d", {Params.ArtId}) : std::string(" AND LOT_ART_ID<>0");
  return filter;
}

std::string LotScreenCaption(const std::string& LotType) {
  return LotType == "NSER" ? "Table des N° de série" : "Table des lots";
}

std::string LotNumberToPost(const std::string& Number, const TLotScreenParams& Params) {
  if (Number != kLotNumberInProgress) return Number;
  return MakeLotNumber(static_cast<int32_t>(Params.ArtId), static_cast<int32_t>(Params.CdlId), nullptr,
                       LotTypeValue(Params.LotType), "");
}

bool LotNumberTaken(int64_t ArtId, const std::string& Number, int64_t LotId) {
  return TRows(Sql("SELECT LOT_ID FROM TBLlot WHERE LOT_ART_ID=%d AND LOT_NUM=%s AND LOT_ID<>%d LIMIT 1",
                   {ArtId, Number, LotId}))
             .Count() > 0;
}

TLotTreeNode BuildLotTree(int64_t LotId, bool Downwards) {
  TLotTreeNode root;
  root.LotId = LotId;
  TRows lot(Sql("SELECT LOT_NUM, ART_CODE, ART_DESI1 FROM TBLlot LEFT JOIN TBLarticle ON ART_ID=LOT_ART_ID WHERE "
                "LOT_ID=%d",
                {LotId}));
  if (lot.Count() > 0)
    root.Text = Format("%s | %s | %s", {Trim(lot.Text(0, "LOT_NUM")), Trim(lot.Text(0, "ART_CODE")),
                                        Trim(lot.Text(0, "ART_DESI1"))});
  std::set<int64_t> path{LotId};
  AddChildren(root, Downwards, path);
  return root;
}

std::array<std::string, 4> LotFefoCaptions() {
  std::array<std::string, 4> captions{"Divers FEFO", "Divers FEFO 1", "Divers FEFO 2", "Divers FEFO 3"};
  // Without the partner's preferences (no table, no row) the defaults stay.
  if (TRows(Sql("SELECT TABLE_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND "
                "UPPER(TABLE_NAME)='PREFERENCESGESTION' LIMIT 1",
                {}))
          .Count() == 0)
    return captions;
  TRows p(Sql("SELECT PRGLIBFEFODIVERS, PRGLIBFEFODIVERS1, PRGLIBFEFODIVERS2, PRGLIBFEFODIVERS3 FROM "
              "PREFERENCESGESTION",
              {}));
  if (p.Count() > 0)
    captions = {p.Text(0, "PRGLIBFEFODIVERS"), p.Text(0, "PRGLIBFEFODIVERS1"), p.Text(0, "PRGLIBFEFODIVERS2"),
                p.Text(0, "PRGLIBFEFODIVERS3")};
  return captions;
}

std::string LaunchLotPickerParams(int64_t ArtId, int64_t CdlId, const std::string& LotText) {
  return Format("Visible=False;Modal=True;ArtID=%d;CdlID=%d;Seek=%s;Filter=LOT_TYPE=%d;LotType=LOT",
                {ArtId, CdlId, Sql("LOT_NUM LIKE %s", {LotText + "%"}).Str(), LOT_TYPE_LOT});
}

bool ArticleTracedByLot(int64_t ArtId) {
  TRows a(Sql("SELECT ART_TRACAB FROM TBLarticle WHERE ART_ID=%d", {ArtId}));
  return a.Count() > 0 && (a.Int(0, "ART_TRACAB") & ENUmettracab()->GetIntVal("LOT")) != 0;
}
