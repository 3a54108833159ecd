// The code search window: loading the code objects once, the search and
// the duplicates, the lists' drawing, the 500 ms typing delay, the keys
// and the way to the code editor.
#include "TavStudio/editors/UCodSearch.h"

#include "TavStudio/editors/UCod.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using UCodSearch::TCodSearchMode;
using UCodSearch::TCodSearchResult;
using UCodSearch::TFunc;
using UCodSearch::smContains;
using UCodSearch::smDuplicates;
using UCodSearch::smExact;
using UCodSearch::smStartsWith;

namespace {

TFCodSearch* GSearch = nullptr;

const bool kCodSearchClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TListBox::StaticClass(),
                   &TSpeedButton::StaticClass(), &TEdit::StaticClass(), &TStatusBar::StaticClass(),
                   &TSynEdit::StaticClass(), &TTimer::StaticClass()});
  return true;
}();

struct TCodSearchRegistrar {
  TCodSearchRegistrar() {
    TStudioServices& s = StudioServices();
    s.CodeSearch = [](TKwClientDico* Dico) { ShowCodeSearch(Dico); };
    s.DictionaryChanged.push_back([](TKwClientDico* Dico) {
      if (!Dico) {
        delete GSearch;
        GSearch = nullptr;
      }
    });
  }
} CodSearchRegistrar;

const TFontStyles kItalic = static_cast<TFontStyles>(1u << fsItalic);

}  // namespace

TAV_DEFINE_ABSTRACT(TFCodSearch, TForm, m) {
  m.Field("PanTop", &TFCodSearch::PanTop);
  m.Field("BtStartsWith", &TFCodSearch::BtStartsWith);
  m.Field("BtContains", &TFCodSearch::BtContains);
  m.Field("BtExactMatch", &TFCodSearch::BtExactMatch);
  m.Field("BtDuplicates", &TFCodSearch::BtDuplicates);
  m.Field("LabSearch", &TFCodSearch::LabSearch);
  m.Field("EdSearch", &TFCodSearch::EdSearch);
  m.Field("StatusBar1", &TFCodSearch::StatusBar1);
  m.Field("PanUnits", &TFCodSearch::PanUnits);
  m.Field("LabUnitHeader", &TFCodSearch::LabUnitHeader);
  m.Field("lvCode", &TFCodSearch::lvCode);
  m.Field("PanRight", &TFCodSearch::PanRight);
  m.Field("lstCode", &TFCodSearch::lstCode);
  m.Field("SynCode", &TFCodSearch::SynCode);
  m.Field("Timer1", &TFCodSearch::Timer1);
  m.Method("BtModeClick", &TFCodSearch::BtModeClick);
  m.Method("BtDuplicatesClick", &TFCodSearch::BtDuplicatesClick);
  m.Method("EdSearchChange", &TFCodSearch::EdSearchChange);
  m.Method("EdSearchExit", &TFCodSearch::EdSearchExit);
  m.Method("EdSearchKeyDown", &TFCodSearch::EdSearchKeyDown);
  m.Method("Timer1Timer", &TFCodSearch::Timer1Timer);
  m.Method("FormActivate", &TFCodSearch::FormActivate);
  m.Method("FormKeyDown", &TFCodSearch::FormKeyDown);
  m.Method("lvCodeClick", &TFCodSearch::lvCodeClick);
  m.Method("lvCodeKeyDown", &TFCodSearch::lvCodeKeyDown);
  m.Method("lstCodeClick", &TFCodSearch::lstCodeClick);
  m.Method("lstCodeDblClick", &TFCodSearch::lstCodeDblClick);
  m.Method("lstCodeKeyDown", &TFCodSearch::lstCodeKeyDown);
}

TFCodSearch::TFCodSearch(TComponent* AOwner) : TForm(AOwner) {
  (void)kCodSearchClasses;
  GSearch = this;
  LabUnitHeader->SetAutoSize(false);
  LabUnitHeader->SetAlign(alTop);
  LabUnitHeader->SetHeight(18);
  FCpp = NewCodeHighlighter(this);
  SynCode->SetHighlighter(FCpp);
  SynCode->SetReadOnly(true);
  lvCode->SetStyle(lbOwnerDrawFixed);
  lvCode->OnDrawItem = [this](TWinControl* C, int I, const TRect& R, TOwnerDrawState S) { lvCodeDrawItem(C, I, R, S); };
  lstCode->SetStyle(lbOwnerDrawFixed);
  lstCode->OnDrawItem = [this](TWinControl* C, int I, const TRect& R, TOwnerDrawState S) { lstCodeDrawItem(C, I, R, S); };
  lstCode->OnKeyPress = [](TObject*, char32_t& Key) {
    if (Key >= 32) Key = 0;  // the list's own first-letter search stays off
  };
  Timer1->SetEnabled(false);
  BtContains->SetDown(true);

}

TFCodSearch::~TFCodSearch() {
  Timer1->SetEnabled(false);
  if (GSearch == this) GSearch = nullptr;
}

void TFCodSearch::SetSearchDictionary(TKwDictionary* Dico) {
  FDico = Dico;
  LoadCodeObjects();
}

void TFCodSearch::LoadCodeObjects() {
  if (Busy || !FDico) return;
  Busy = true;
  Timer1->SetEnabled(false);
  SynCode->SetTextBuf("");
  ProcLines.clear();
  lstCode->Items().Clear();
  UnitLines.clear();
  lvCode->Items().Clear();
  try {
    Codes.Load(*FDico, [this](int N, int Total, const std::string& Name) {
      StatusBar1->SetSimpleText(Format("Lecture du dictionnaire en cours : %0:d/%1:d (%2:s)", {N, Total, Name}));
      Application->ProcessMessages();
    });
  } catch (...) {
    StatusBar1->SetSimpleText("");
    Busy = false;
    throw;
  }
  StatusBar1->SetSimpleText("");
  Busy = false;
  SearchCode("", true, nullptr, true);
}

TCodSearchMode TFCodSearch::GetSearchMode() const {
  if (BtStartsWith->Down()) return smStartsWith;
  if (BtExactMatch->Down()) return smExact;
  if (BtDuplicates->Down()) return smDuplicates;
  return smContains;
}

void TFCodSearch::SetSearchMode(TCodSearchMode Mode) {
  TSpeedButton* b[] = {BtStartsWith, BtContains, BtExactMatch, BtDuplicates};
  b[Mode]->SetDown(true);
}

void TFCodSearch::SearchCode(const std::string& Text, bool Show, TKwCodObject* Code, bool Force) {
  if (Busy) return;
  Busy = true;
  if (Show && !Visible()) {
    this->Show();
    BringToFront();
  }
  if (GetSearchMode() == smDuplicates && !Code) {
    int distinct = 0;
    Codes.Duplicates(distinct);
    ShowResults(distinct);
    Busy = false;
    return;
  }
  std::string text = Text;
  if (Emptied) Force = true;
  else if (text.empty()) text = LastSearch;
  Emptied = false;
  if (!Force) {
    if (EdSearch->GetText() != text) {
      FSettingText = true;
      EdSearch->SetText(text);
      FSettingText = false;
      EdSearch->SelectAll();
    } else if (SameText(text, LastSearch)) {
      Busy = false;
      return;
    }
  }
  LastSearch = text;
  SetCaption("Recherche de code globale");
  UCodSearch::TCode* scope = nullptr;
  if (Code) {
    SetSearchMode(smExact);
    scope = Codes.Find(Code->Name());
    SetCaption("Recherche de code via " + Code->Name());
  }
  TCodSearchResult r = Codes.Search(LastSearch, GetSearchMode(), scope);
  UnitLines.clear();
  for (auto& [name, funcs] : r.Units) UnitLines.push_back({Codes.Find(name), funcs});
  ShowResults(r.Count);
  Busy = false;
}

void TFCodSearch::FillProcLines(const std::vector<TFunc*>& Funcs) {
  ProcLines = Funcs;
  lstCode->Items().BeginUpdate();
  lstCode->Items().Clear();
  for (TFunc* f : Funcs) lstCode->Items().Add(f->Name);
  lstCode->Items().EndUpdate();
}

void TFCodSearch::ShowResults(int Count) {
  if (GetSearchMode() == smDuplicates) {
    int index = ProcLines.empty() ? -1 : 0;
    const std::string text = EdSearch->GetText();
    if (!text.empty())
      for (size_t i = 0; i < ProcLines.size(); ++i)
        if (ContainsText(ProcLines[i]->Name, text)) {
          index = static_cast<int>(i);
          break;
        }
    lstCode->SetItemIndex(index);
    if (index >= 0) ShowFunction(ProcLines[index]);
  } else {
    SynCode->SetTextBuf("");
    FillProcLines({});
    lvCode->Items().BeginUpdate();
    lvCode->Items().Clear();
    for (const TUnitLine& u : UnitLines) lvCode->Items().Add(u.Code ? u.Code->Name() : std::string());
    lvCode->Items().EndUpdate();
    if (!UnitLines.empty()) SelectUnitLine(0);
  }
  StatusBar1->SetSimpleText(Format("Fonctions trouvées : %0:d", {Count}));
}

void TFCodSearch::SelectUnitLine(int Index) {
  if (Index < 0 || Index >= static_cast<int>(UnitLines.size())) return;
  lvCode->SetItemIndex(Index);
  if (GetSearchMode() == smDuplicates) return;
  FillProcLines(UnitLines[Index].Functions);
  if (!ProcLines.empty()) {
    lstCode->SetItemIndex(0);
    ShowFunction(ProcLines[0]);
  }
}

void TFCodSearch::ShowFunction(TFunc* Func) {
  if (!Func) return;
  SynCode->SetTextBuf(Func->Head + "\r\n" + Func->Body);
  if (GetSearchMode() == smDuplicates) {
    UnitLines = {{Func->Owner, {Func}}};
    lvCode->Items().Clear();
    lvCode->Items().Add(Func->Owner->Name());
    lvCode->SetItemIndex(0);
  }
}

void TFCodSearch::OpenFunction() {
  const int index = lstCode->ItemIndex();
  if (index < 0 || index >= static_cast<int>(ProcLines.size())) return;
  TFunc* f = ProcLines[index];
  OpenCodeEditor(f->Owner->Code);
  Application->ProcessMessages();
  // The editor's procedure list finds the procedure by its type-ahead.
  if (TFCod* editor = CodeEditor()) {
    editor->ResetTypeAhead();
    for (char c : f->Name) editor->ItemTypeAhead(static_cast<unsigned char>(c));
  }
}

void TFCodSearch::BtModeClick(TObject*) {
  if (!EdSearch->GetText().empty()) SearchCode(EdSearch->GetText(), false, nullptr, true);
}

void TFCodSearch::BtDuplicatesClick(TObject*) {
  if (!BtDuplicates->Down()) return;
  UnitLines.clear();
  lvCode->Items().Clear();
  int distinct = 0;
  FillProcLines(Codes.Duplicates(distinct));
  ShowResults(distinct);
}

void TFCodSearch::EdSearchChange(TObject*) {
  if (FSettingText) return;
  Emptied = Trim(EdSearch->GetText()).empty();
  if (!Emptied && !Timer1->Enabled()) {
    Timer1->SetInterval(500);
    Timer1->SetEnabled(true);
  }
}

void TFCodSearch::EdSearchExit(TObject*) { Timer1->SetEnabled(false); }

void TFCodSearch::Timer1Timer(TObject*) {
  Timer1->SetEnabled(false);
  SearchCode(Trim(EdSearch->GetText()), false, nullptr, false);
}

void TFCodSearch::FormActivate(TObject*) {
  if (EdSearch->CanFocus()) EdSearch->SetFocus();
  EdSearch->SelectAll();
}

void TFCodSearch::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_ESCAPE) {
    Key = 0;
    Hide();
  } else if (Key == VK_RETURN && lstCode->ItemIndex() >= 0) {
    Key = 0;
    OpenFunction();
  }
}

void TFCodSearch::EdSearchKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_DOWN && lvCode->CanFocus()) {
    Key = 0;
    lvCode->SetFocus();
  }
}

void TFCodSearch::lvCodeClick(TObject*) { SelectUnitLine(lvCode->ItemIndex()); }

void TFCodSearch::lvCodeKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RIGHT && lstCode->CanFocus()) {
    Key = 0;
    lstCode->SetFocus();
  }
}

void TFCodSearch::lstCodeClick(TObject*) {
  const int index = lstCode->ItemIndex();
  if (index >= 0 && index < static_cast<int>(ProcLines.size())) ShowFunction(ProcLines[index]);
}

void TFCodSearch::lstCodeDblClick(TObject*) { OpenFunction(); }

void TFCodSearch::lstCodeKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_LEFT && lvCode->CanFocus()) {
    Key = 0;
    lvCode->SetFocus();
  } else if (Key == VK_RETURN) {
    Key = 0;
    OpenFunction();
  }
}

void TFCodSearch::lvCodeDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  if (Index < 0 || Index >= static_cast<int>(UnitLines.size())) return;
  const TUnitLine& u = UnitLines[Index];
  TCanvas& c = lvCode->Canvas();
  const bool selected = State.Contains(odSelected);
  c.Brush().Color = selected ? clHighlight : (Index % 2 ? TColor(0xF9F9F9) : clWindow);
  c.FillRect(Rect);
  const bool out = u.Code && u.Code->OutOfScope;
  c.Font().SetColor(selected ? clHighlightText : out ? clGray : clWindowText);
  c.Font().SetStyle(out ? kItalic : 0);
  c.TextOut(Rect.Left + 4, Rect.Top + 2, u.Code ? u.Code->Name() : std::string());
  c.TextOut(Rect.Left + 150, Rect.Top + 2, u.Code ? u.Code->FormName : std::string());
  c.Font().SetStyle(0);
}

void TFCodSearch::lstCodeDrawItem(TWinControl*, int Index, const TRect& Rect, TOwnerDrawState State) {
  if (Index < 0 || Index >= static_cast<int>(ProcLines.size())) return;
  TFunc* f = ProcLines[Index];
  TCanvas& c = lstCode->Canvas();
  const bool selected = State.Contains(odSelected);
  c.Brush().Color = selected ? clHighlight : clWindow;
  c.FillRect(Rect);
  const char* mark = f->Kind == ntEvent ? "E" : f->Kind == ntProcPub ? "+" : "-";
  c.Font().SetColor(selected ? clHighlightText : clGray);
  c.TextOut(Rect.Left + 3, Rect.Top + 2, mark);
  // The first occurrence of the searched text in red.
  const std::string text = EdSearch->GetText();
  const size_t at = text.empty() ? std::string::npos : UpperCase(f->Name).find(UpperCase(text));
  int x = Rect.Left + 20;
  auto part = [&](const std::string& S, TColor Color) {
    c.Font().SetColor(selected ? clHighlightText : Color);
    c.TextOut(x, Rect.Top + 2, S);
    x += c.TextWidth(S);
  };
  if (at == std::string::npos) {
    part(f->Name, clWindowText);
  } else {
    part(f->Name.substr(0, at), clWindowText);
    part(f->Name.substr(at, text.size()), clRed);
    part(f->Name.substr(at + text.size()), clWindowText);
  }
}

TFCodSearch* CodeSearchWindow() { return GSearch; }

void ShowCodeSearch(TKwClientDico* Dico) {
  if (!GSearch) {
    auto* w = new TFCodSearch(nullptr);
    w->Show();
    w->SetSearchDictionary(Dico);
    w->Hide();
  }
  TFCod* editor = CodeEditor();
  TCodTab* tab = editor ? editor->CurrentTab() : nullptr;
  if (tab && (editor->EdBody->Focused() || editor->EdHead->Focused())) {
    GSearch->SearchCode(editor->EdBody->WordAtCaret(), true, tab->Page->Code, false);
  } else {
    GSearch->SearchCode(GSearch->LastSearch, true, nullptr, false);
  }
}
