// The variant grid's model, its clicks and the records a confirmed choice
// writes.
#include "MVProd/articles/MvArticleVariants.h"

#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvNomLookups.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtypappro();

namespace {

std::unique_ptr<TKwCustomQuery> VariantRows(const TSqlText& Text) {
  auto q = std::make_unique<TKwCustomQuery>(nullptr);
  q->OpenQuery(Text);
  return q;
}

TSqlText VariantSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) { return SqlFormat(Fmt, Args, SessionEngine); }

// A refused post leaves the record in edit: raised, so that the caller's
// transaction is rolled back.
void PostVariantRow(TKwCustomQuery& Q) {
  Q.Post();
  if (InEditModes(Q.State)) {
    Q.Cancel();
    Abort();
  }
}

int64_t ColInt(TKwCustomQuery& Q, int Col) { return StrToInt64Def(Trim(Q.Fields.GetIt(Col)->GetAsString()), 0); }
std::string ColText(TKwCustomQuery& Q, int Col) { return Trim(Q.Fields.GetIt(Col)->GetAsString()); }

// True when Part is a part of Whole ("ART" of "ART_TSF").
bool PartOfText(const std::string& Part, const std::string& Whole) {
  return !Part.empty() && Whole.find(Part) != std::string::npos;
}

}  // namespace

void TVariantGrid::Resize(int Cols, int Rows) {
  FCols = Cols;
  FRows = Rows;
  FCells.clear();
  FCells.resize(static_cast<size_t>(Cols) * static_cast<size_t>(Rows));
}

TDataSgDec& TVariantGrid::MakeData(int Col, int Row) {
  auto& d = FCells.at(Index(Col, Row)).Data;
  if (!d) d = std::make_unique<TDataSgDec>();
  return *d;
}

bool VariantCellsEditable(const std::string& From) { return !PartOfText(From, "ART_TSF"); }
bool VariantShowsChoice(const std::string& From) { return PartOfText(From, "ART_TSF_GATC"); }

std::unique_ptr<TVariantGrid> BuildVariantGrid(int64_t ArtIdOri, int64_t CdlIdOri, const std::string& From) {
  const int64_t partner = StrToInt64Def(QueryValue("SELECT ART_MARTID FROM TBLarticle WHERE ART_ID=%d", {ArtIdOri}), 0);
  // Axis 1: the columns. A parent without axis gives a row of nulls.
  const TSqlText articles = PartnerTable("ARTICLES"), axes = PartnerTable("ARTDECLINAISONS"),
                 values = PartnerTable("ARTDECLINAISONVALUES");
  auto cols = VariantRows(VariantSql("SELECT ARGID_1, COL.ARGINTITULE, VCOL.ARGVID, VCOL.ARGVINTITULE FROM TBLarticle LEFT JOIN "
                       "%s ARTICLES ON ARTID=ART_MARTID LEFT JOIN %s COL ON COL.ARGID=ARGID_1 LEFT JOIN "
                       "%s VCOL ON VCOL.ARGID=ARGID_1 WHERE ART_ID=%d ORDER BY VCOL.ARGVORDRE",
                       {articles, axes, values, ArtIdOri}));
  std::vector<int> colRows;
  for (int r = 1; r <= cols->GetReccount(); ++r) {
    cols->Go(r);
    if (ColInt(*cols, 2) > 0) colRows.push_back(r);
  }
  if (colRows.empty()) MsgAbort("Pas de déclinaison 1 définie");
  auto pairs = VariantRows(VariantSql(
      "SELECT ARGID_2, LG1.ARGINTITULE, VLG1.ARGVID, VLG1.ARGVINTITULE, ARGID_3, LG2.ARGINTITULE, VLG2.ARGVID, "
      "VLG2.ARGVINTITULE FROM TBLarticle LEFT JOIN %s ARTICLES ON ARTID=ART_MARTID LEFT JOIN %s LG1 ON "
      "LG1.ARGID=ARGID_2 LEFT JOIN %s VLG1 ON VLG1.ARGID=ARGID_2 LEFT JOIN %s LG2 ON "
      "LG2.ARGID=ARGID_3 LEFT JOIN %s VLG2 ON VLG2.ARGID=ARGID_3 WHERE ART_ID=%d ORDER BY "
      "VLG2.ARGVORDRE, VLG1.ARGVORDRE",
      {articles, axes, values, axes, values, ArtIdOri}));
  std::vector<int> pairRows;
  for (int r = 1; r <= pairs->GetReccount(); ++r) {
    pairs->Go(r);
    if (ColInt(*pairs, 2) > 0 || ColInt(*pairs, 6) > 0) pairRows.push_back(r);
  }
  if (pairRows.empty()) MsgAbort("Pas de déclinaisons 2 ou 3 définies");

  auto grid = std::make_unique<TVariantGrid>();
  pairs->Go(pairRows.front());
  grid->ThreeAxes = ColInt(*pairs, 4) > 0;
  grid->LabelCols = grid->ThreeAxes ? 2 : 1;
  const int labels = grid->LabelCols;
  grid->Resize(labels + static_cast<int>(colRows.size()), 1 + static_cast<int>(pairRows.size()));
  // The label columns' titles: the axes' titles.
  if (grid->ThreeAxes) {
    grid->Text(0, 0) = ColText(*pairs, 5);
    grid->Text(1, 0) = ColText(*pairs, 1);
  } else {
    grid->Text(0, 0) = ColText(*pairs, 1);
  }
  const bool routing = From == "GATC";
  const bool order = From.rfind("OF", 0) == 0;
  for (size_t c = 0; c < colRows.size(); ++c) {
    cols->Go(colRows[c]);
    const int col = labels + static_cast<int>(c);
    TDataSgDec& head = grid->MakeData(col, 0);
    head.ArgId1 = ColInt(*cols, 0);
    head.ArgvId1 = ColInt(*cols, 2);
    head.Caption = "#Col#" + ColText(*cols, 3);
    grid->Text(col, 0) = ColText(*cols, 3);
    for (size_t p = 0; p < pairRows.size(); ++p) {
      pairs->Go(pairRows[p]);
      const int row = 1 + static_cast<int>(p);
      TDataSgDec& cell = grid->MakeData(col, row);
      cell.ArgId1 = head.ArgId1;
      cell.ArgvId1 = head.ArgvId1;
      cell.ArgId2 = ColInt(*pairs, 0);
      cell.ArgvId2 = ColInt(*pairs, 2);
      cell.ArgId3 = ColInt(*pairs, 4);
      cell.ArgvId3 = ColInt(*pairs, 6);
      if (c == 0) {
        // The row's labels.
        if (grid->ThreeAxes) {
          TDataSgDec& l3 = grid->MakeData(0, row);
          l3.ArgId3 = cell.ArgId3;
          l3.ArgvId3 = cell.ArgvId3;
          grid->Text(0, row) = ColText(*pairs, 7);
        }
        TDataSgDec& l2 = grid->MakeData(labels - 1, row);
        l2.ArgId2 = cell.ArgId2;
        l2.ArgvId2 = cell.ArgvId2;
        grid->Text(labels - 1, row) = ColText(*pairs, 3);
      }
      cell.ArtId = QueryInt64(
          "SELECT ART_ID FROM TBLarticle LEFT JOIN %s ARTICLES ON ARTID=ART_MARTID WHERE ARTID_DECLINAISON=%d AND "
          "ARGVID_1=%d AND ARGVID_2=%d AND ARGVID_3=%d",
          {articles, partner, cell.ArgvId1, cell.ArgvId2, cell.ArgvId3});
      if (cell.ArtId > 0) {
        cell.Exists = true;
        cell.OriginArticle = cell.ArtId == ArtIdOri;
        if (routing)
          cell.Selected = QueryInt64("SELECT GAT_ID FROM TBLtetgamme WHERE GAT_ART_ID=%d and GAT_GAT_ID=%d",
                                     {cell.ArtId, CdlIdOri}) > 0;
        if (order) {
          auto line = VariantRows(VariantSql("SELECT CDL_ID, CDL_QTCOM FROM TBLligcomde WHERE CDL_CDL_IDOF=%d AND CDL_ART_ID=%d AND "
                               "CDL_SCM_ID=%d AND CDL_TYPAPPRO=%d",
                               {CdlIdOri, cell.ArtId, static_cast<int64_t>(PAR_I["SOF_TET"]),
                                ENUtypappro()->GetIntVal("CPR")}));
          if (!line->IsEmpty()) {
            cell.CdlId = ColInt(*line, 0);
            cell.Qty = line->Fields.GetIt(1)->GetAsDouble();
          }
          grid->Text(col, row) = FloatToStr(cell.Qty);
        }
      }
    }
  }
  // The axis-3 labels of consecutive rows with the same value, merged.
  if (grid->ThreeAxes)
    for (int row = 1; row < grid->RowCount();) {
      int end = row + 1;
      while (end < grid->RowCount() && grid->Data(0, end)->ArgvId3 == grid->Data(0, row)->ArgvId3) ++end;
      if (end - row > 1) grid->Merges.push_back({0, row, end - row});
      row = end;
    }
  return grid;
}

bool ClickVariantCell(TVariantGrid& Grid, int Col, int Row, const std::string& From) {
  if (!Grid.IsDataCell(Col, Row)) return false;
  TDataSgDec* d = Grid.Data(Col, Row);
  if (!d) return false;
  if (From == "ART") {
    if (d->Exists) {
      MsgOk("Cet article existe déjà");
      return false;
    }
    d->Selected = !d->Selected;
    return true;
  }
  if (!d->Exists) {
    MsgOk("Cet article n'existe pas");
    return false;
  }
  if (From == "GATC") {
    d->Selected = !d->Selected;
    return true;
  }
  const int64_t qty = StrToInt64Def(Trim(Grid.Text(Col, Row)), 0) + 1;
  Grid.Text(Col, Row) = std::to_string(qty);
  d->Qty = static_cast<double>(qty);
  return true;
}

void SetVariantCellText(TVariantGrid& Grid, int Col, int Row, const std::string& Text) {
  if (!Grid.IsDataCell(Col, Row)) return;
  Grid.Text(Col, Row) = Text;
  if (TDataSgDec* d = Grid.Data(Col, Row)) d->Qty = StrToFloatDef(Trim(Text), 0);
}

void CreateVariantOFLines(int64_t CdlId, const TVariantGrid& Grid) {
  TKwTransaction transaction(*FDesignSession);
  auto origin = VariantRows(VariantSql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {CdlId}));
  if (origin->IsEmpty()) {
    transaction.Commit();  // nothing to do: a rollback would end a caller's transaction
    return;
  }
  const int64_t head = PAR_I["SOF_TET"];
  const int64_t cpr = ENUtypappro()->GetIntVal("CPR");
  double total = 0;
  for (int col = Grid.LabelCols; col < Grid.ColCount(); ++col)
    for (int row = 1; row < Grid.RowCount(); ++row) {
      const TDataSgDec* d = Grid.Data(col, row);
      if (!d || !d->Exists || d->Qty <= 0) continue;
      auto line = VariantRows(VariantSql("SELECT * FROM TBLligcomde WHERE CDL_ID=%d", {d->CdlId}));
      if (line->IsEmpty()) {
        origin->CopyRecord(line.get(), true, false, false);
        const int32_t art = static_cast<int32_t>(d->ArtId);
        const int32_t nomenclature = GetArticleNomenclature(art);
        line->Field("CDL_ART_ID")->SetAsInt64(d->ArtId);
        line->Field("CDL_NOT_ID")->SetAsInt64(nomenclature);
        line->Field("CDL_GAT_ID")->SetAsInt64(GetArticleRouting(art, nomenclature));
        line->Field("CDL_DESI")->SetAsString(QueryValue("Select ART_DESI1 FROM TBLarticle where ART_ID=%d", {d->ArtId}));
        line->Field("CDL_CDL_IDOF")->SetAsInt64(CdlId);
        line->Field("CDL_CODE")->SetAsString(origin->Field("CDL_CODE")->GetAsString());
        line->Field("CDL_SCM_ID")->SetAsInt64(head);
        line->Field("CDL_TYPAPPRO")->SetAsInt64(cpr);
      } else if (!line->Edit()) {
        Abort();
      }
      line->Field("CDL_QTCOM")->SetAsDouble(d->Qty);
      PostVariantRow(*line);
      total += d->Qty;
    }
  if (!origin->Edit()) Abort();
  origin->Field("CDL_QTCOM")->SetAsDouble(total);
  PostVariantRow(*origin);
  transaction.Commit();
}

void CreateVariantRoutings(int64_t GatId, const TVariantGrid& Grid) {
  TKwTransaction transaction(*FDesignSession);
  auto parent = VariantRows(VariantSql("SELECT * FROM TBLtetgamme WHERE GAT_ID=%d", {GatId}));
  if (parent->IsEmpty()) {
    transaction.Commit();  // nothing to do: a rollback would end a caller's transaction
    return;
  }
  for (int col = Grid.LabelCols; col < Grid.ColCount(); ++col)
    for (int row = 1; row < Grid.RowCount(); ++row) {
      const TDataSgDec* d = Grid.Data(col, row);
      if (!d || !d->Exists || !d->Selected) continue;
      auto routing = VariantRows(VariantSql("SELECT * FROM TBLtetgamme WHERE GAT_GAT_ID=%d AND GAT_ART_ID=%d", {GatId, d->ArtId}));
      parent->CopyRecord(routing.get(), routing->IsEmpty(), false, false);
      routing->Field("GAT_ART_ID")->SetAsInt64(d->ArtId);
      routing->Field("GAT_GAT_ID")->SetAsInt64(GatId);
      routing->Field("GAT_DESI")->SetAsString(QueryValue("SELECT ART_DESI1 FROM TBLarticle WHERE ART_ID=%d", {d->ArtId}));
      PostVariantRow(*routing);
      CopyRoutingLines(static_cast<int32_t>(GatId), static_cast<int32_t>(FieldInt(*routing, "GAT_ID")), "DEC");
    }
  transaction.Commit();
}
