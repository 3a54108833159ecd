// The enumeration editor.
#include "TavStudio/editors/UEnu.h"

#include <algorithm>
#include <fstream>

#include "TavStudio/main/StudioServices.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/HvProcess.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

std::function<uint64_t()> EnuClock = [] { return GetTickCount64(); };
std::function<TDateTime()> EnuNow = [] { return Now(); };
std::function<void(const std::string& FileName)> EnuOpenFile = [](const std::string& FileName) {
  ShellExecute64(0, "open", FileName, {}, std::string(), 1);
};

namespace {
const bool kEnuClasses = [] {
  RegisterClasses({&TKwPrefixEdit::StaticClass(), &TKwEdit::StaticClass(), &TSpeedButton::StaticClass(),
                   &TStringGrid::StaticClass(), &TLabel::StaticClass()});
  return true;
}();

struct TEnuRegistrar {
  TEnuRegistrar() {
    StudioServices().EditEnum = [](bool New) { EditEnumeration(New); };
    StudioServices().PrintAllEnums = [] {
      if (EditorDico) PrintAllEnumerations(*EditorDico);
    };
  }
} EnuRegistrar;

constexpr int kEnuPageRows = 20;
}  // namespace

// ---- hook -------------------------------------------------------------------------

TKwEnuHookMsg::TKwEnuHookMsg(TFEnu* Owner) : TKwHookMsg(nullptr), FEditor(Owner) {}

bool TKwEnuHookMsg::ProcessMessage(TMsg& Msg) {
  if (Msg.message != WM_KEYDOWN && Msg.message != WM_KEYUP) return false;
  TWinControl* control = FindControl(Msg.hwnd);
  if (!control || control == FEditor->Sg || !ControlWithin(FEditor, control)) return false;
  if (dynamic_cast<TComboBox*>(control) || dynamic_cast<TComboBox*>(control->Parent())) return false;
  InitKeyMsg(Msg);
  if (KeyCode != VK_DOWN && KeyCode != VK_UP && KeyCode != VK_NEXT && KeyCode != VK_PRIOR) return false;
  if (Msg.message == WM_KEYDOWN) {
    Word key = KeyCode;
    const int before = FEditor->Sg->Row();
    int row = before + (key == VK_DOWN ? 1 : key == VK_UP ? -1 : key == VK_NEXT ? kEnuPageRows : -kEnuPageRows);
    row = std::clamp(row, 0, EnumRows - 1);
    if (row != before) FEditor->SelectRow(row);
    for (TWinControl* c = control; c; c = c->Parent())
      if (auto* edit = dynamic_cast<TKwCustomEdit*>(c)) {
        edit->SelectAll();
        break;
      }
  }
  return true;
}

// ---- editor -----------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFEnu, TFDicoEditor, m) {
  m.Field("EdName", &TFEnu::EdName);
  m.Field("EdHint", &TFEnu::EdHint);
  m.Field("SpeedButton1", &TFEnu::SpeedButton1);
  m.Field("SpeedButton2", &TFEnu::SpeedButton2);
  m.Field("SpeedButton3", &TFEnu::SpeedButton3);
  m.Field("Sg", &TFEnu::Sg);
  m.Field("EdNo", &TFEnu::EdNo);
  m.Field("EdVal1", &TFEnu::EdVal1);
  m.Field("EdVal2", &TFEnu::EdVal2);
  m.Field("EdDefault", &TFEnu::EdDefault);
  m.Method("SgSelectCell", &TFEnu::SgSelectCell);
  m.Method("EdVal1Change", &TFEnu::EdVal1Change);
  m.Method("EdDefaultChange", &TFEnu::EdDefaultChange);
  m.Method("SpeedButton1Click", &TFEnu::SpeedButton1Click);
  m.Method("SgKeyPress", &TFEnu::SgKeyPress);
}

TFEnu::TFEnu(TComponent* AOwner) : TFDicoEditor(AOwner) {
  (void)kEnuClasses;
  CycleCreated(dcEnum);
  ResizeClientTo(434, 489);
  Sg->SetRowCount(EnumRows);
  Sg->SetColWidths(0, SpeedButton1->Width() - 1);
  Sg->SetColWidths(1, SpeedButton2->Width() - 1);
  Sg->SetColWidths(2, SpeedButton3->Width() - 1);
  SpeedButton1->SetDown(true);
  Hook = std::make_unique<TKwEnuHookMsg>(this);
}

TFEnu::~TFEnu() {
  FormDestroy();
  if (Hook) Hook->SetActive(false);
}

void TFEnu::ActiveChanged(TFStd* NewActive, TFStd* OldActive) {
  TFDicoEditor::ActiveChanged(NewActive, OldActive);
  if (Hook) Hook->SetActive(NewActive == this);
}

int TFEnu::SortColumn() const { return SpeedButton2->Down() ? 1 : SpeedButton3->Down() ? 2 : 0; }

std::vector<TEnumRow> TFEnu::Rows() const {
  std::vector<TEnumRow> rows(EnumRows);
  for (int r = 0; r < EnumRows; ++r) rows[r] = {Sg->Cells(0, r), Sg->Cells(1, r), Sg->Cells(2, r)};
  return rows;
}

void TFEnu::SetRows(const std::vector<TEnumRow>& Rows) {
  for (int r = 0; r < EnumRows && r < static_cast<int>(Rows.size()); ++r) {
    Sg->SetCells(0, r, Rows[r].Number);
    Sg->SetCells(1, r, Rows[r].Value1);
    Sg->SetCells(2, r, Rows[r].Value2);
  }
}

void TFEnu::SelectRow(int Row) {
  Row = std::clamp(Row, 0, EnumRows - 1);
  Sg->SetRow(Row);
  const int visible = std::max(1, Sg->VisibleRowCount());
  Sg->SetTopRow(std::clamp(Row - visible / 2, 0, std::max(0, EnumRows - visible)));
  bool can = true;
  SgSelectCell(Sg, 0, Row, can);
}

void TFEnu::SgSelectCell(TObject*, int, int ARow, bool&) {
  const bool loading = Loading;
  Loading = true;
  EdNo->SetText(Sg->Cells(0, ARow));
  EdVal1->SetText(Sg->Cells(1, ARow));
  EdVal2->SetText(Sg->Cells(2, ARow));
  Loading = loading;
}

void TFEnu::FillControls() {
  EdName->SetFullText(WorkCopy->Name());
  EdHint->SetText(WorkCopy->Hint());
  std::vector<TEnumRow> rows = DecodeEnumeration(WorkCopy->GetString(1));
  SortEnumeration(rows, 0);
  SpeedButton1->SetDown(true);
  SetRows(rows);
  SelectRow(0);
  EdDefault->SetText(IntToStr(WorkCopy->GetInteger(2)));
  TypeAhead.Clear();
}

void TFEnu::SaveControls() {
  WorkCopy->SetName(EdName->FullText());
  WorkCopy->SetHint(EdHint->Text());
  WorkCopy->SetString(1, EncodeEnumeration(Rows()));
  WorkCopy->SetInteger(2, StrToIntDef(Trim(EdDefault->Text()), 0));
}

void TFEnu::EdVal1Change(TObject* Sender) {
  if (Loading || !MarkModified()) return;
  const int column = Sender == EdVal2 ? 2 : 1;
  const int row = Sg->Row();
  Sg->SetCells(column, row, TrimRight((column == 1 ? EdVal1 : EdVal2)->Text()));
  if (SortColumn() == column) SpeedButton1Click(column == 1 ? SpeedButton2 : SpeedButton3);
}

void TFEnu::EdDefaultChange(TObject*) { MarkModified(); }

void TFEnu::SpeedButton1Click(TObject* Sender) {
  if (auto* b = dynamic_cast<TSpeedButton*>(Sender)) b->SetDown(true);
  if (!Loading && Sg->CanFocus()) Sg->SetFocus();
  const std::string number = Sg->Cells(0, Sg->Row());
  std::vector<TEnumRow> rows = Rows();
  SortEnumeration(rows, SortColumn());
  const bool loading = Loading;
  Loading = true;
  SetRows(rows);
  Loading = loading;
  for (int r = 0; r < EnumRows; ++r)
    if (rows[r].Number == number) {
      SelectRow(r);
      break;
    }
}

void TFEnu::SgKeyPress(TObject*, char32_t& Key) {
  std::vector<std::string> cells;
  const int column = SortColumn();
  for (int r = 0; r < EnumRows; ++r) cells.push_back(Sg->Cells(column, r));
  const bool printable = Key >= 32 || Key == 8;
  const int found = TypeAhead.Key(Key, EnuClock(), cells);
  if (!printable) return;
  Key = 0;
  if (found >= 0)
    SelectRow(found);
  else
    Beep();
}

std::string TFEnu::CancelQuestion(bool New) const {
  return New ? "Abandonner la création de l'énumération ?" : "Annuler toutes les modifications apportées à l'énumération ?";
}

void TFEnu::OpenAnother() { EditEnumeration(false); }

TFEnu* EditEnumeration(bool New) { return OpenDicoEditor<TFEnu>(New, dcEnum); }

std::string PrintAllEnumerations(TKwClientDico& Dico) {
  std::vector<TKwDicoObject*> enums;
  for (int i = 0; i < Dico.GetCount(); ++i)
    if (Dico.Get(i)->Kind() == dcEnum) enums.push_back(Dico.Get(i));
  std::stable_sort(enums.begin(), enums.end(),
                   [](TKwDicoObject* a, TKwDicoObject* b) { return CompareText(a->Name(), b->Name()) < 0; });
  const TDateTime now = EnuNow();
  const std::string when = FormatDateTime("dd/mm/yyyy", now) + " à " + FormatDateTime("hh:nn:ss", now);
  std::vector<std::string> lines;
  for (TKwDicoObject* e : enums) {
    CheckError(e->Read());
    PrintEnumeration(e->Name(), e->GetString(1), when, lines);
  }
  const std::string file = TempFileName(std::string(), "I_", ".txt");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& l : lines) out << l << "\r\n";
  }
  EnuOpenFile(file);
  return file;
}
