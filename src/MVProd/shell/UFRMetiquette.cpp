// The parcel-label batches screen: its description, the checks before a
// post, the label lines rebuilt after it when the range changed, and the
// detail page's packed-data fields shown by the format's field list.
#include "MVProd/shell/UFRMetiquette.h"

#include "MVProd/shell/MvLabelFormats.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTableGrid.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtRegistries.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kForm[] = R"(object FRMetiquette: TFRMetiquette
  Caption = 'Etiquette'
  ClientWidth = 520
  ClientHeight = 320
  OnCreate = FRMetiquetteCreate
  DesignInfo = (106 'Tbl149C9' True)
  object TBLtetetq: TKwTable
    SqlText = 'SELECT ETT_ID, ETT_DATCRE, ETT_COLIS1, ETT_COLIS2, ETT_NBCOLIS, ETT_COUNT, ETT_COLISF, ETT_FIRSTNO, ETT_ETF_ID, LJ7.ETF_CODE AS ETT_ETF_CODE, ETT_ART_ID, LJ1.ART_CODE AS ETT_ART_CODE, ETT_NOT_ID, ETT_LOT_ID, LJ2.LOT_DOCU AS ETT_LOT_CODE, ETT_QTCOL, ETT_MVT_ID, LJ3.MVT_CODE AS ETT_MVT_CODE, ETT_CDL_ID, LJ4.CDL_CODE AS ETT_CDL_CODE, ETT_CDL_IDOF, LJ5.CDL_CODE AS ETT_CDL_CODEOF, ETT_TIE_ID, LJ6.TIE_CODE AS ETT_TIE_CODE, ETT_PDNET FROM TBLtetetq LEFT JOIN TBLarticle AS LJ1 ON LJ1.ART_ID=ETT_ART_ID LEFT JOIN TBLlot AS LJ2 ON LJ2.LOT_ID=ETT_LOT_ID LEFT JOIN TBLtetmove AS LJ3 ON LJ3.MVT_ID=ETT_MVT_ID LEFT JOIN TBLligcomde AS LJ4 ON LJ4.CDL_ID=ETT_CDL_ID LEFT JOIN TBLligcomde AS LJ5 ON LJ5.CDL_ID=ETT_CDL_IDOF LEFT JOIN TBLtiers AS LJ6 ON LJ6.TIE_ID=ETT_TIE_ID LEFT JOIN TBLfmtetq AS LJ7 ON LJ7.ETF_ID=ETT_ETF_ID ORDER BY ETT_DATCRE, ETT_ID'
    DesignInfo = (106 False 'Tbl149C9' '' '' '' False 0)
  end
  object TBLfmtetq: TKwTable
    MasterSource = TBLtetetq
    MasterExpr = 'SELECT ETF_ID, ETF_DESI, ETF_FIELDS, ETF_REPORT FROM TBLfmtetq WHERE ETF_ID=ETT_ETF_ID'
    ReadOnly = True
    DesignInfo = (106 False 'Tbl3B4A3' '' '' '' False 0)
  end
  object TBLarticle: TKwTable
    MasterSource = TBLtetetq
    MasterExpr = 'SELECT ART_ID, ART_DESI1 FROM TBLarticle WHERE ART_ID=ETT_ART_ID'
    ReadOnly = True
    DesignInfo = (106 False 'Tbl17C0F' '' '' '' False 0)
  end
  object TBLtiers: TKwTable
    MasterSource = TBLtetetq
    MasterExpr = 'SELECT TIE_ID, TIE_DESI FROM TBLtiers WHERE TIE_ID=ETT_TIE_ID'
    ReadOnly = True
    DesignInfo = (106 False 'Tbl5B558' '' '' '' False 0)
  end
  object PGC1: TKwPageControl
    Align = alClient
    ActivePage = TABliste
    object TABliste: TKwTabSheet
      Caption = 'Liste'
      object DBR1: TKwGrid
        Align = alClient
      end
    end
    object TABdetail: TKwTabSheet
      Caption = 'Détail'
      object LABcolis1: TKwLabel
        Left = 8
        Top = 11
        Caption = 'Du colis :'
      end
      object DBEcolis1: TKwDbEdit
        Left = 100
        Top = 8
        Width = 150
        DataSource = TBLtetetq
        DataField = 'ETT_COLIS1'
      end
      object LABcolis2: TKwLabel
        Left = 258
        Top = 11
        Caption = 'Au colis :'
      end
      object DBEcolis2: TKwDbEdit
        Left = 350
        Top = 8
        Width = 150
        DataSource = TBLtetetq
        DataField = 'ETT_COLIS2'
      end
      object LABnbcolis: TKwLabel
        Left = 8
        Top = 37
        Caption = 'Nb colis :'
      end
      object DBEnbcolis: TKwDbEdit
        Left = 100
        Top = 34
        Width = 60
        DataSource = TBLtetetq
        DataField = 'ETT_NBCOLIS'
        OnExit = RangeFieldExit
      end
      object LABdatcre: TKwLabel
        Left = 190
        Top = 37
        Caption = 'Date :'
      end
      object DBEdatcre: TKwDbEdit
        Left = 240
        Top = 34
        Width = 90
        DataSource = TBLtetetq
        DataField = 'ETT_DATCRE'
      end
      object LABcount: TKwLabel
        Left = 372
        Top = 37
        Caption = 'Compteur :'
      end
      object DBEcount: TKwDbEdit
        Left = 450
        Top = 34
        Width = 50
        DataSource = TBLtetetq
        DataField = 'ETT_COUNT'
      end
      object LABfmt: TKwLabel
        Left = 8
        Top = 63
        Caption = 'Format :'
      end
      object DBLfmt: TKwDbLookup
        Left = 100
        Top = 60
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_ETF_CODE'
        AfterF4 = FormatAfterF4
      end
      object DBEfmtdesi: TKwDbEdit
        Left = 204
        Top = 60
        Width = 296
        DataSource = TBLfmtetq
        DataField = 'ETF_DESI'
        EditMode = emLock
      end
      object LABcolisf: TKwLabel
        Left = 8
        Top = 89
        Caption = 'Formule :'
      end
      object DBEcolisf: TKwDbEdit
        Left = 100
        Top = 86
        Width = 230
        DataSource = TBLtetetq
        DataField = 'ETT_COLISF'
        OnExit = RangeFieldExit
      end
      object LABfirstno: TKwLabel
        Left = 356
        Top = 89
        Caption = 'Premier n° :'
      end
      object DBEfirstno: TKwDbEdit
        Left = 440
        Top = 86
        Width = 60
        DataSource = TBLtetetq
        DataField = 'ETT_FIRSTNO'
        OnExit = RangeFieldExit
      end
      object LABart: TKwLabel
        Left = 8
        Top = 127
        Caption = 'Article :'
      end
      object DBLart: TKwDbLookup
        Left = 100
        Top = 124
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_ART_CODE'
      end
      object DBEartdesi: TKwDbEdit
        Left = 204
        Top = 124
        Width = 296
        DataSource = TBLarticle
        DataField = 'ART_DESI1'
        EditMode = emLock
      end
      object LABnot: TKwLabel
        Left = 8
        Top = 153
        Caption = 'Indice :'
      end
      object DBEnot: TKwDbEdit
        Left = 100
        Top = 150
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_NOT_ID'
      end
      object LABqtcol: TKwLabel
        Left = 8
        Top = 179
        Width = 92
        Caption = 'Quantité colisée :'
      end
      object DBEqtcol: TKwDbEdit
        Left = 100
        Top = 176
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_QTCOL'
      end
      object LABlot: TKwLabel
        Left = 8
        Top = 205
        Caption = 'N° de lot :'
      end
      object DBLlot: TKwDbLookup
        Left = 100
        Top = 202
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_LOT_CODE'
      end
      object LABmvt: TKwLabel
        Left = 8
        Top = 231
        Caption = 'N° de BL :'
      end
      object DBLmvt: TKwDbLookup
        Left = 100
        Top = 228
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_MVT_CODE'
      end
      object LABcdl: TKwLabel
        Left = 258
        Top = 153
        Caption = 'N° cde :'
      end
      object DBLcdl: TKwDbLookup
        Left = 350
        Top = 150
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_CDL_CODE'
      end
      object LABcdlof: TKwLabel
        Left = 258
        Top = 179
        Caption = 'N° OF :'
      end
      object DBLcdlof: TKwDbLookup
        Left = 350
        Top = 176
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_CDL_CODEOF'
      end
      object LABpdnet: TKwLabel
        Left = 258
        Top = 205
        Caption = 'Poids net :'
      end
      object DBEpdnet: TKwDbEdit
        Left = 350
        Top = 202
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_PDNET'
      end
      object LABtie: TKwLabel
        Left = 8
        Top = 257
        Caption = 'Tiers :'
      end
      object DBLtie: TKwDbLookup
        Left = 100
        Top = 254
        Width = 98
        DataSource = TBLtetetq
        DataField = 'ETT_TIE_CODE'
      end
      object DBEtiedesi: TKwDbEdit
        Left = 204
        Top = 254
        Width = 296
        DataSource = TBLtiers
        DataField = 'TIE_DESI'
        EditMode = emLock
      end
    end
  end
end
)";
struct TRegistrar {
  TRegistrar() {
    RegisterResource("TFRMetiquette", kForm, sizeof kForm - 1);
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMetiquette::StaticClass());
  }
} Registrar;

std::string RangeOf(TKwCustomQuery& Q) {
  return Q.Field("ETT_COLIS1")->GetAsString() + "\n" + Q.Field("ETT_COLIS2")->GetAsString();
}

void ComputeRange(TKwCustomQuery& Q, bool Lines) {
  if (CreateLabelLinesHook) CreateLabelLinesHook(Q, Lines);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMetiquette, TKwBaseForm, m) {
  m.Field("TBLtetetq", &TFRMetiquette::TBLtetetq);
  m.Field("TBLfmtetq", &TFRMetiquette::TBLfmtetq);
  m.Field("TBLarticle", &TFRMetiquette::TBLarticle);
  m.Field("TBLtiers", &TFRMetiquette::TBLtiers);
  m.Field("PGC1", &TFRMetiquette::PGC1);
  m.Field("TABliste", &TFRMetiquette::TABliste);
  m.Field("TABdetail", &TFRMetiquette::TABdetail);
  m.Field("DBR1", &TFRMetiquette::DBR1);
  m.Field("DBLfmt", &TFRMetiquette::DBLfmt);
  m.Field("LABart", &TFRMetiquette::LABart);
  m.Field("LABnot", &TFRMetiquette::LABnot);
  m.Field("LABqtcol", &TFRMetiquette::LABqtcol);
  m.Field("LABlot", &TFRMetiquette::LABlot);
  m.Field("LABmvt", &TFRMetiquette::LABmvt);
  m.Field("LABcdl", &TFRMetiquette::LABcdl);
  m.Field("LABcdlof", &TFRMetiquette::LABcdlof);
  m.Field("LABtie", &TFRMetiquette::LABtie);
  m.Field("LABpdnet", &TFRMetiquette::LABpdnet);
  m.Field("DBLart", &TFRMetiquette::DBLart);
  m.Field("DBEartdesi", &TFRMetiquette::DBEartdesi);
  m.Field("DBEnot", &TFRMetiquette::DBEnot);
  m.Field("DBEqtcol", &TFRMetiquette::DBEqtcol);
  m.Field("DBLlot", &TFRMetiquette::DBLlot);
  m.Field("DBLmvt", &TFRMetiquette::DBLmvt);
  m.Field("DBLcdl", &TFRMetiquette::DBLcdl);
  m.Field("DBLcdlof", &TFRMetiquette::DBLcdlof);
  m.Field("DBLtie", &TFRMetiquette::DBLtie);
  m.Field("DBEtiedesi", &TFRMetiquette::DBEtiedesi);
  m.Field("DBEpdnet", &TFRMetiquette::DBEpdnet);
  m.Method("FRMetiquetteCreate", &TFRMetiquette::FRMetiquetteCreate);
  m.Method("PrintClick", &TFRMetiquette::PrintClick);
  m.Method("RangeFieldExit", &TFRMetiquette::RangeFieldExit);
  m.Method("FormatAfterF4", &TFRMetiquette::FormatAfterF4);
}

void TFRMetiquette::FRMetiquetteCreate(TObject*) {
  TBLtetetq->AfterEdit = [this](TKwCustomQuery* Q) { FRange = RangeOf(*Q); };
  TBLtetetq->AfterInsert = [this](TKwCustomQuery*) { FRange = std::string(1, '\0'); };
  TBLtetetq->BeforePost = [this](TKwCustomQuery* Q) {
    CheckLabelBatch(Q->Field("ETT_COLISF")->GetAsString(), Q->Field("ETT_NBCOLIS")->GetAsInteger(),
                    Q->Field("ETT_FIRSTNO")->GetAsInteger());
    ComputeRange(*Q, false);
    FRangeChanged = RangeOf(*Q) != FRange;
  };
  TBLtetetq->AfterPost = [this](TKwCustomQuery* Q) {
    if (FRangeChanged) {
      QueryExec("DELETE FROM TBLligetq WHERE ETL_ETT_ID=%d", {Q->Field("ETT_ID")->GetAsInteger()});
      ComputeRange(*Q, true);
    }
    FRangeChanged = false;
    ShowTableInGrid(*DBR1, *TBLtetetq);
  };
  DBR1->SetColDef("#7~0~Date~52~ETT_DATCRE~~~~~Du colis~98~ETT_COLIS1~~~~~Au colis~98~ETT_COLIS2~~~~~Nb colis~98~"
                  "ETT_NBCOLIS~~~~~Compteur~98~ETT_COUNT~~~~");
  TBLfmtetq->AfterScroll = [this](TKwCustomQuery* Q) {
    FShownFields = Q->IsEmpty() ? std::string() : Q->Field("ETF_FIELDS")->GetAsString();
    ShowFields(FShownFields);
  };
  PGC1->SetActivePage(TABliste);
  ShowTableInGrid(*DBR1, *TBLtetetq);
  TBLfmtetq->AfterScroll(TBLfmtetq);
}

std::vector<TControl*> TFRMetiquette::FieldControls(int No) const {
  switch (No) {
    case 1: return {LABart, DBLart, DBEartdesi};
    case 2: return {LABnot, DBEnot};
    case 3: return {LABqtcol, DBEqtcol};
    case 4: return {LABlot, DBLlot};
    case 5: return {LABmvt, DBLmvt};
    case 6: return {LABcdl, DBLcdl};
    case 7: return {LABcdlof, DBLcdlof};
    case 8: return {LABtie, DBLtie};  // the third party's label stays
    case 9: return {LABpdnet, DBEpdnet};
  }
  return {};
}

void TFRMetiquette::ShowFields(const std::string& Fields) {
  for (int no = 1; no <= 9; ++no)
    for (TControl* c : FieldControls(no)) c->SetVisible(LabelFieldListed(Fields, no));
}

void TFRMetiquette::RangeFieldExit(TObject*) {
  if (InEditModes(TBLtetetq->State)) ComputeRange(*TBLtetetq, false);
}

void TFRMetiquette::FormatChosen(int64_t EtfId) {
  FShownFields = QueryValue("SELECT ETF_FIELDS FROM TBLfmtetq WHERE ETF_ID=%d", {EtfId});
  ShowFields(FShownFields);
  if (!InEditModes(TBLtetetq->State)) return;
  TBLtetetq->Field("ETT_ETF_ID")->SetAsInteger(EtfId);
  if (Trim(TBLtetetq->Field("ETT_COLISF")->GetAsString()).empty()) {
    TBLtetetq->Field("ETT_COLISF")->SetAsString(QueryValue("SELECT ETF_FORMULE FROM TBLfmtetq WHERE ETF_ID=%d", {EtfId}));
    ComputeRange(*TBLtetetq, false);
  }
}

void TFRMetiquette::FormatAfterF4(TObject*) {
  FormatChosen(TBLtetetq->Field("ETT_ETF_ID")->GetAsInteger());
}

void TFRMetiquette::PrintClick(TObject*) {
  if (TBLtetetq->GetReccount() > 0 && PrintLabelsHook) PrintLabelsHook(TBLtetetq->Field("ETT_ID")->GetAsInteger());
}
