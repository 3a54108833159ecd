// The control record screen (UFRMctreltet.h).
#include "MVProd/quality/UFRMctreltet.h"

#include "MVProd/shell/MvAdminForms.h"
#include "MVProd/shell/MvSysLists.h"
#include "MVProd/shell/UFRMdoclien.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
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
  return Q.Active && (!Q.IsEmpty() || InEditModes(Q.State)) ? StrToInt64Def(Trim(Q.Field(Column)->GetAsString()), 0) : 0;
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMctreltet, TKwBaseForm, m) {
  m.Field("TBLctreltet", &TFRMctreltet::TBLctreltet);
  m.Field("TBLctrellig", &TFRMctreltet::TBLctrellig);
  m.Field("PANhead", &TFRMctreltet::PANhead);
  m.Field("PANmes", &TFRMctreltet::PANmes);
  m.Field("DBRlig", &TFRMctreltet::DBRlig);
  m.Field("TABdocuments", &TFRMctreltet::TABdocuments);
  m.Method("BTNresultatClick", &TFRMctreltet::BTNresultatClick);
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
                    {"Révision :", "CRT_CGT_REVIS", 50, 0},
                    {"OF :", "CRT_CDL_IDOF", 100, 1, "CRT_CDL_CODEOF"},
                    {"Opération :", "CRT_OFL_ID", 60, 1, "CRT_OFL_OPER"},
                    {"Contrôleur :", "CRT_COL_IDR", 160, 1, "CRT_COL_DESI"},
                    {"Lot :", "CRT_LOT_ID", 120, 2, "CRT_LOT_NUM"},
                    {"Tiers :", "CRT_TIE_ID", 100, 2, "CRT_TIE_CODE"},
                    {"Qté lot :", "CRT_QTLOT", 70, 2},
                    {"Du relevé :", "CRT_QTREL", 70, 3},
                    {"Qté controlée :", "CRT_QTCTR", 70, 3},
                    {"Statut :", "CRT_STAT", 110, 3},
                    {"Résultat :", "CRT_RESULTAT", 110, 3}},
                   "<>~+~++~-~=", false, "");
  PANhead->SetHeight(layout.Top->Height());
  layout.Nav->SetName("DBN1");
  for (TKwDbEdit* edit : layout.Edits) {
    const std::string field = edit->DataField();
    auto* lookup = dynamic_cast<TKwDbLookup*>(edit);
    if (field == "CRT_NUMRC") {
      // The number comes from the counter.
      edit->SetReadOnly(true);
    } else if (field == "CRT_QTREL") {
      // Leaving "Du relevé" after a change: the sample size of the routing.
      edit->OnExit = [this](TObject*) { QuantityLeft(); };
    } else if (field == "CRT_CGT_REVIS") {
      edit->SetEnabled(false);
    } else if (field == "CRT_STAT" || field == "CRT_RESULTAT") {
      // Status and result chosen among their enumeration's values.
      auto* choice = new TKwDbEnum(this);
      choice->SetName("CBX" + LowerCase(field));
      choice->SetParent(edit->Parent());
      choice->SetBounds(edit->Left(), edit->Top(), edit->Width(), edit->Height());
      choice->SetDataSource(TBLctreltet);
      choice->SetDataField(field);
      edit->SetVisible(false);
    } else if (lookup && field == "CRT_CGT_ID") {
      lookup->OpenParams = "Filter=CGT_STATUT=1";
    } else if (lookup && field == "CRT_CDL_IDOF") {
      lookup->OpenParams = PAR_S["OF_SAISISSABLE"];
    } else if (lookup && field == "CRT_COL_IDR") {
      // Controllers: operators without third party and without login.
      lookup->OpenParams = "Filter=COL_TIE_ID=0 AND (COL_LOGNAME IS NULL OR COL_LOGNAME='')";
    } else if (lookup && field == "CRT_ART_ID") {
      lookup->OnAfterF4 = [this](TObject*) { ArticleChosen(); };
    } else if (lookup && field == "CRT_LOT_ID") {
      // The lots of the record's article.
      DBLlot = lookup;
      lookup->BeforeF4 = [this](TObject*) { LotLookupParams(); };
    } else if (lookup && field == "CRT_TIE_ID") {
      lookup->OpenParams = "Tiers=FO";
    } else if (lookup && field == "CRT_OFL_ID") {
      DBLoper = lookup;
      lookup->BeforeF4 = [this](TObject*) { OperationLookup(); };
    }
  }
  DBRlig->SetColDef("0~Opération~70~CRL_NUMOP~Type~120~CRL_CTO_DESI1~Libellé~220~CRL_DESI1~Cote mini~80~CRL_COTEMIN~Cote nomi~80~"
                    "CRL_COTENOM~Cote maxi~80~CRL_COTEMAX~Repère plan~100~CRL_REPPLAN");
  SGmesures = new TAdvStringGrid(this);
  SGmesures->SetName("SGmesures");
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
  // A measure is a choice of the attribute's list or a decimal; the cells
  // that may not be edited open no editor.
  SGmesures->OnGetEditorType = [this](TObject*, int Col, int Row, TAdvEditorType& Editor) {
    if (Col != kColMeasure || !MeasureGridCanEdit(Col, Row)) return;
    if (FLists.Choices.empty()) {
      Editor = edFloat;
      return;
    }
    Editor = edComboList;
    for (const auto& choice : FLists.Choices) SGmesures->AddComboString(choice.first);
  };
  SGmesures->OnEditingDone = [this](TObject*, int Col, int Row, const std::string& Value) {
    if (MeasureGridCanEdit(Col, Row)) MeasureEditDone(Col, Row, Value);
  };
  TBLctreltet->AfterInsert = [this](TKwCustomQuery* Q) {
    InitNewControlRecord(*Q);
    SGmesures->SetRowCount(2);
    for (int c = 0; c < 6; ++c) SGmesures->SetCells(c, 1, "");
    // The record's key is its counter's number: taken as the user's, so
    // that the other fields open at once (the reservation ends as a key's
    // post does, by a silent abort; the insert itself went well).
    try {
      TBLctreltet->KeyProcessorPostKeys();
    } catch (const EAbort&) {
    }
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
  // The record's documents, under its own prefix.
  AttachDocLinks(TABdocuments, TBLctreltet, "CRT_ID", "CRT");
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

void TFRMctreltet::BTNresultatClick(TObject*) {
  if (RecordId() == 0) return;
  CalcControlRecordResult(RecordId());
  if (!InEditModes(TBLctreltet->State)) TBLctreltet->Refresh();
}

void TFRMctreltet::ArticleChosen() {
  LotLookupParams();
  if (!InEditModes(TBLctreltet->State)) return;
  // The article's routing; a routing chosen already stays when its rule
  // names none.
  const int64_t routing = GetArticleControlRouting(RecInt(*TBLctreltet, "CRT_ART_ID"));
  if (routing != 0 || RecInt(*TBLctreltet, "CRT_CGT_ID") == 0) TBLctreltet->Field("CRT_CGT_ID")->SetAsInt64(routing);
}

void TFRMctreltet::LotLookupParams() {
  if (!DBLlot) return;
  const int64_t article = RecInt(*TBLctreltet, "CRT_ART_ID");
  DBLlot->OpenParams = article != 0 ? Format("ArtID=%0:d;Filter=LOT_ART_ID=%0:d;F4Filter=LOT_ART_ID=%0:d", {article})
                                    : std::string();
}

void TFRMctreltet::OperationLookup() {
  const int64_t of = RecInt(*TBLctreltet, "CRT_CDL_IDOF");
  if (of == 0) {
    MsgError("L'OF doit être renseigné");
    Abort();
  }
  DBLoper->OpenParams = Format("Filter=OFL_CDL_IDOF=%d", {of});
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
  if (DBLoper) DBLoper->SetEnabled(RecInt(*TBLctreltet, "CRT_CDL_IDOF") != 0);
  LotLookupParams();
  FillMeasureGrid();
}

void TFRMctreltet::FillMeasureGrid() {
  if (!SGmesures) return;
  const int64_t line = RecInt(*TBLctrellig, "CRL_ID");
  FLists = ControlLineLists(line);
  const std::vector<TMeasureRow> rows = line != 0 ? ControlLineMeasures(line) : std::vector<TMeasureRow>{};
  SGmesures->SetRowCount(std::max<int>(2, static_cast<int>(rows.size()) + 1));
  for (int c = 0; c < 6; ++c) SGmesures->SetCells(c, 1, "");
  SGmesures->ClearBarCells();
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    SGmesures->SetCells(kColId, r, std::to_string(rows[i].Id));
    SGmesures->SetCells(kColDate, r, rows[i].Date);
    SGmesures->SetCells(kColTime, r, rows[i].Time);
    SGmesures->SetCells(kColMeasure, r, rows[i].Measure);
    SGmesures->SetCells(kColNotes, r, rows[i].Notes);
    ShowDeviation(r);
  }
  SGmesures->Invalidate();
}

// The deviation as a bar over a range of 100 either side of the middle:
// red outside the band or for a bad choice, green otherwise.
void TFRMctreltet::ShowDeviation(int Row) {
  const std::string measure = SGmesures->Cells(kColMeasure, Row);
  if (measure.empty()) {
    SGmesures->SetCells(kColResult, Row, "");
    SGmesures->RemoveBarCell(kColResult, Row);
    return;
  }
  const int deviation = MeasureDeviation(measure, FLists);
  SGmesures->SetCells(kColResult, Row, std::to_string(deviation));
  SGmesures->SetBarCell(kColResult, Row, deviation, 100, MeasureConforms(measure, FLists) ? clGreen : clRed);
}

bool TFRMctreltet::MeasureGridCanEdit(int Col, int Row) const {
  return Row > 0 && Row < SGmesures->RowCount() && !SGmesures->Cells(kColId, Row).empty() &&
         (Col == kColMeasure || Col == kColNotes) && !TBLctreltet->ReadOnly;
}

void TFRMctreltet::MeasureEditDone(int Col, int Row, const std::string& Text) {
  SGmesures->SetCells(Col, Row, Text);
  if (Col == kColMeasure) {
    ShowDeviation(Row);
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
