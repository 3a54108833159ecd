// The control record screen (UFRMctreltet.h).
#include "MVProd/quality/UFRMctreltet.h"

#include <cstdlib>

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUcrtstat();

namespace {

struct TFRMctreltetRegistrar {
  TFRMctreltetRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMctreltet::StaticClass());
  }
} FRMctreltetRegistrar;

constexpr int kColId = 0, kColDate = 1, kColTime = 2, kColMeasure = 3, kColResult = 4, kColNotes = 5;

int64_t RecInt(TKwCustomQuery& Q, const char* Column) {
  return Q.Active && !Q.IsEmpty() ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMctreltet, TKwBaseForm, m) {
  m.Field("TBLctreltet", &TFRMctreltet::TBLctreltet);
  m.Field("TBLctrellig", &TFRMctreltet::TBLctrellig);
  m.Field("PANhead", &TFRMctreltet::PANhead);
  m.Field("PANmes", &TFRMctreltet::PANmes);
  m.Field("DBRlig", &TFRMctreltet::DBRlig);
  m.Method("FRMctreltetCreate", &TFRMctreltet::FRMctreltetCreate);
}

int64_t TFRMctreltet::RecordId() const {
  return RecInt(*TBLctreltet, "CRT_ID");
}

void TFRMctreltet::FRMctreltetCreate(TObject*) {
  if (!TBLctreltet->Active) TBLctreltet->QueryExec(TSqlText::Trusted(TBLctreltet->SqlText));
  const std::string seek = ParamString("Seek");
  const TAdminLayout layout = BuildAdminLayout(*PANhead, *TBLctreltet,
                   {{"N° relevé :", "CRT_NUMRC", 100, 0},
                    {"Article :", "CRT_ART_ID", 120, 0, "CRT_ART_CODE"},
                    {"Gamme :", "CRT_CGT_ID", 120, 0, "CRT_CGT_CODE"},
                    {"Qté lot :", "CRT_QTLOT", 70, 1},
                    {"Du relevé :", "CRT_QTREL", 70, 1},
                    {"Qté controlée :", "CRT_QTCTR", 70, 1},
                    {"Statut :", "CRT_STAT", 60, 2},
                    {"Résultat :", "CRT_RESULTAT", 60, 2}},
                   "<>~+~++~-~=", false, "");
  // Leaving "Du relevé" after a change: the sample size of the routing.
  for (TKwDbEdit* edit : layout.Edits) {
    if (edit->DataField() != "CRT_QTREL") continue;
    edit->OnExit = [this](TObject*) { QuantityLeft(); };
  }
  DBRlig->SetColDef("0~Opération~70~CRL_NUMOP~Libellé~220~CRL_DESI1~Cote mini~80~CRL_COTEMIN~Cote nomi~80~"
                    "CRL_COTENOM~Cote maxi~80~CRL_COTEMAX~Repère plan~100~CRL_REPPLAN");
  SGmesures = new TStringGrid(this);
  SGmesures->SetParent(PANmes);
  SGmesures->SetAlign(alClient);
  SGmesures->SetColCount(6);
  // The grid keeps one data row, blank, for a line without measures.
  SGmesures->SetRowCount(2);
  SGmesures->SetFixedCols(1);
  SGmesures->SetFixedRows(1);
  const char* titles[] = {"ID", "Date", "Heure", "Mesure", "Resultat", "Observations"};
  const int widths[] = {0, 90, 90, 100, 100, 500};
  for (int c = 0; c < 6; ++c) {
    SGmesures->SetCells(c, 0, titles[c]);
    SGmesures->SetColWidths(c, widths[c]);
  }
  TGridOptions options = SGmesures->Options();
  options.Include(goEditing);
  SGmesures->SetOptions(options);
  SGmesures->OnSelectCell = [this](TObject*, int Col, int Row, bool& CanSelect) {
    CanSelect = Row > 0;
    (void)Col;
  };
  SGmesures->OnSetEditText = [this](TObject*, int Col, int Row, const std::string& Value) {
    if (!MeasureGridCanEdit(Col, Row)) return;
    MeasureEditDone(Col, Row, Value);
  };
  // The deviation as a bar over a range of 100 either side of the middle.
  SGmesures->OnDrawCell = [this](TObject*, int Col, int Row, TRect Rect, TGridDrawState) {
    if (Col != kColResult || Row == 0) return;
    const std::string text = SGmesures->Cells(Col, Row);
    if (text.empty()) return;
    const int deviation = StrToIntDef(text, 0);
    TCanvas& canvas = SGmesures->Canvas();
    canvas.Brush().Color = clWhite;
    canvas.FillRect(Rect);
    const int middle = (Rect.Left + Rect.Right) / 2;
    const int half = (Rect.Right - Rect.Left) / 2 - 2;
    const int length = std::min(std::abs(deviation), 100) * half / 100;
    const bool bad = FLists.Choices.empty() ? (deviation > 100 || deviation < -100) : deviation < 0;
    canvas.Brush().Color = bad ? clRed : clGreen;
    if (length > 0)
      canvas.FillRect(deviation < 0 ? TRect{middle - length, Rect.Top + 3, middle, Rect.Bottom - 3}
                                    : TRect{middle, Rect.Top + 3, middle + length, Rect.Bottom - 3});
  };

  TBLctreltet->AfterInsert = [this](TKwCustomQuery* Q) {
    InitNewControlRecord(*Q);
    SGmesures->SetRowCount(2);
    for (int c = 0; c < 6; ++c) SGmesures->SetCells(c, 1, "");
  };
  TBLctreltet->BeforePost = [this](TKwCustomQuery* Q) {
    FWasInsert = Q->Inserting();
    BeforeControlRecordPost(*Q);
  };
  TBLctreltet->AfterPost = [this](TKwCustomQuery* Q) {
    if (FWasInsert) {
      TBLctreltet->Refresh();
      CreateControlRecordLines(*Q);
      TBLctrellig->Refresh();
    }
    FillMeasureGrid();
  };
  TBLctreltet->BeforeDelete = [](TKwCustomQuery* Q) { CheckRecordNotUsed(*Q); };
  TBLctreltet->AfterScroll = [this](TKwCustomQuery*) { RecordChanged(); };
  TBLctrellig->AfterScroll = [this](TKwCustomQuery*) { FillMeasureGrid(); };
  if (!seek.empty()) TBLctreltet->Seek("CRT_ID=%d", {StrToInt64Def(seek, 0)});
  const std::string caption = ParamString("Caption"), code = ParamString("Code");
  if (!caption.empty() && !code.empty() && !TBLctreltet->IsEmpty()) {
    try {
      SetCaption(Format(caption, {TBLctreltet->Field(code)->GetAsString()}));
    } catch (const std::exception&) {
      // An unknown column or a caption without "%s" keeps the form's caption.
    }
  }
  RecordChanged();
}

void TFRMctreltet::QuantityLeft() {
  if (!InEditModes(TBLctreltet->State) || RecInt(*TBLctreltet, "CRT_CGT_ID") == 0) return;
  const double quantity = TBLctreltet->Field("CRT_QTREL")->GetAsDouble();
  if (quantity == FQuantityShown) return;
  FQuantityShown = quantity;
  TBLctreltet->Field("CRT_QTCTR")->SetAsDouble(CalcControlSampleSize(RecInt(*TBLctreltet, "CRT_CGT_ID"), quantity));
}

void TFRMctreltet::RecordChanged() {
  FQuantityShown = TBLctreltet->Active && !TBLctreltet->IsEmpty() ? TBLctreltet->Field("CRT_QTREL")->GetAsDouble() : 0;
  TBLctreltet->SetReadOnly(RecInt(*TBLctreltet, "CRT_STAT") == ENUcrtstat()->GetIntVal("S"));
  FillMeasureGrid();
}

void TFRMctreltet::FillMeasureGrid() {
  if (!SGmesures) return;
  const int64_t line = RecInt(*TBLctrellig, "CRL_ID");
  FLists = ControlLineLists(line);
  const std::vector<TMeasureRow> rows = line != 0 ? ControlLineMeasures(line) : std::vector<TMeasureRow>{};
  SGmesures->SetRowCount(std::max<int>(2, static_cast<int>(rows.size()) + 1));
  for (int c = 0; c < 6; ++c) SGmesures->SetCells(c, 1, "");
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    SGmesures->SetCells(kColId, r, std::to_string(rows[i].Id));
    SGmesures->SetCells(kColDate, r, rows[i].Date);
    SGmesures->SetCells(kColTime, r, rows[i].Time);
    SGmesures->SetCells(kColMeasure, r, rows[i].Measure);
    SGmesures->SetCells(kColResult, r,
                        rows[i].Measure.empty() ? std::string() : std::to_string(MeasureDeviation(rows[i].Measure, FLists)));
    SGmesures->SetCells(kColNotes, r, rows[i].Notes);
  }
  SGmesures->Invalidate();
}

bool TFRMctreltet::MeasureGridCanEdit(int Col, int Row) const {
  return Row > 0 && Row < SGmesures->RowCount() && !SGmesures->Cells(kColId, Row).empty() &&
         (Col == kColMeasure || Col == kColNotes) && !TBLctreltet->ReadOnly;
}

void TFRMctreltet::MeasureEditDone(int Col, int Row, const std::string& Text) {
  SGmesures->SetCells(Col, Row, Text);
  if (Col == kColMeasure) {
    SGmesures->SetCells(kColResult, Row, Text.empty() ? std::string() : std::to_string(MeasureDeviation(Text, FLists)));
    SGmesures->SetCells(kColDate, Row, FormatDateTime("dd/mm/yyyy", Date()));
    SGmesures->SetCells(kColTime, Row, FormatDateTime("hh:nn:ss", Now()));
  }
  const TMeasureRow row{StrToInt64Def(SGmesures->Cells(kColId, Row), 0), SGmesures->Cells(kColDate, Row),
                        SGmesures->Cells(kColTime, Row), SGmesures->Cells(kColMeasure, Row),
                        SGmesures->Cells(kColNotes, Row)};
  if (!SaveControlMeasure(RecordId(), row, FLists)) return;
  if (InEditModes(TBLctreltet->State)) {
    TBLctreltet->Post();
  } else {
    TBLctreltet->Refresh();
  }
}
