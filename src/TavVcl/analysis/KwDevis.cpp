// The quotation editor's form: its controls, the in-place editors and
// their commit rules, keys, mouse, popup menu, saving, printing and the
// change check. The grid paints itself (KwDevisGrid.h); the line form
// (KwDevisForm.h) and the rich-text toolbar (KwDevisToolbar.h) are units
// of their own.
#include "TavVcl/analysis/KwDevis.h"

#include <algorithm>

#include "TavVcl/analysis/KwDevisForm.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/session/KwRtReports.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kColWidths[10] = {81, 16, 113, 391, 101, 24, 0, 0, 73, 117};
constexpr Word kNumPadPlus = 0x6B;

TSpeedButton* NewButton(TWinControl* Parent, const std::string& Caption, const std::string& Hint, int X, int Y,
                        int W = 23) {
  auto* b = new TSpeedButton(Parent);
  b->SetParent(Parent);
  b->SetCaption(Caption);
  b->SetHint(Hint);
  b->SetShowHint(!Hint.empty());
  b->SetBounds(X, Y, W, 22);
  b->SetFlat(true);
  return b;
}

TPanel* NewPanel(TWinControl* Parent, const std::string& Caption, int X, int Y, int W, int H, TColor Color) {
  auto* p = new TPanel(Parent);
  p->SetParent(Parent);
  p->SetCaption(Caption);
  p->SetBounds(X, Y, W, H);
  p->SetBevelOuter(bvNone);
  p->SetParentColor(false);
  p->SetColor(Color);
  return p;
}

std::string PercentEncode(const std::string& v) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : v) {
    if (c == '%' || c == ';' || c == '=' || c == '\r' || c == '\n') {
      out += '%';
      out += hex[static_cast<unsigned char>(c) >> 4];
      out += hex[static_cast<unsigned char>(c) & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string DevisReportParams(const std::string& User, const std::string& Ctde, const std::string& TotalHT,
                              const std::string& MailList, const std::string& FaxList,
                              const std::string& MailSubject) {
  return "<vUser>=" + PercentEncode(User) + "; <vTde_Ctde>=" + PercentEncode(Ctde) +
         "; <vTotalHT>=" + PercentEncode(TotalHT) + "; MailList=" + PercentEncode(MailList) +
         "; FaxList=" + PercentEncode(FaxList) + "; MailSubject=" + PercentEncode(MailSubject);
}

// ---- in-place text editor ------------------------------------------------------------

TDevEdit::TDevEdit(TComponent* AOwner) : TEdit(AOwner) {}

void TDevEdit::KeyPress(char32_t& Key) {
  if (Key == U'\r') {
    Key = 0;
    if (OnLeave) OnLeave(true);
    return;
  }
  TEdit::KeyPress(Key);
}

void TDevEdit::DoExit() {
  TEdit::DoExit();
  if (OnLeave && Visible()) OnLeave(false);
}

// ---- the form ------------------------------------------------------------------------

TFDevis::TFDevis(TComponent* AOwner, TKwQuotationStore* Store)
    : TForm(AOwner), FDoc(std::make_unique<TKwQuotation>(Store)) {
  FDoc->OnMessage = [this](const std::string& Text) { ShowMessage(Text); };
  BuildControls();
  SyncGrid();
}

TFDevis::~TFDevis() = default;

void TFDevis::ShowMessage(const std::string& Text) {
  if (OnMessage) OnMessage(Text);
  else MsgError(Text);
}

bool TFDevis::Ask(const std::string& Text) {
  if (OnQuestion) return OnQuestion(Text);
  return !MsgYesNo(Text);  // false answers "Oui"
}

void TFDevis::BuildControls() {
  SetCaption("FDevis");
  SetBorderStyle(bsSingle);
  SetShowHint(true);
  int width = 0;
  for (int w : kColWidths) width += w;
  SetClientSize(width + 2, 684);

  PanelSg = NewPanel(this, "", 0, 0, ClientWidth(), ClientHeight(), clBtnFace);
  PanelSg->SetAlign(alClient);
  PanelSg->OnExit = [this](TObject*) { StopEdit(); };

  PanTop = NewPanel(PanelSg, "", 0, 0, ClientWidth(), 105, clBtnFace);
  PanTop->SetAlign(alTop);
  // The system calculator ("calc.exe") has no counterpart here: shown, disabled.
  NewButton(PanTop, "Calc", "Calculatrice", 4, 4, 40)->SetEnabled(false);
  SbUndo = NewButton(PanTop, "<", "Undo", 48, 4);
  SbUndo->OnClick = [this](TObject*) { SbUndoClick(); };
  SbRedo = NewButton(PanTop, ">", "Redo", 72, 4);
  SbRedo->OnClick = [this](TObject*) { SbRedoClick(); };
  LabelLig = new TLabel(PanTop);
  LabelLig->SetParent(PanTop);
  LabelLig->SetBounds(104, 8, 60, 16);
  LabelLig->SetCaption("Lig: 0");
  CbFormula = new TCheckBox(PanTop);
  CbFormula->SetParent(PanTop);
  CbFormula->SetCaption("Voir les formules");
  CbFormula->SetBounds(4, 34, 130, 20);
  CbFormula->SetChecked(true);
  CbFormula->OnClick = [this](TObject*) {
    Sg->ShowFormulas = CbFormula->Checked();
    Sg->Invalidate();
  };
  BtnSave = new TButton(PanTop);
  BtnSave->SetParent(PanTop);
  BtnSave->SetCaption("Sauver");
  BtnSave->SetBounds(4, 60, 75, 25);
  BtnSave->OnClick = [this](TObject*) { BtnSaveClick(); };
  PanButtons = NewPanel(PanTop, "", 184, 30, 130, 26, clBtnFace);
  SbAddHeader = NewButton(PanButtons, "+", "Ajouter une ligne d'entête", 0, 2);
  SbAddHeader->OnClick = [this](TObject*) { InsertClick(); };
  SbUp = NewButton(PanButtons, "^", "", 24, 2);
  SbUp->OnClick = [this](TObject*) { UpClick(); };
  SbDown = NewButton(PanButtons, "v", "", 48, 2);
  SbDown->OnClick = [this](TObject*) { DownClick(); };
  SbLevelUp = NewButton(PanButtons, "[", "Niveau +1", 72, 2);
  SbLevelUp->OnClick = [this](TObject*) { LevelUpClick(); };
  SbLevelDown = NewButton(PanButtons, "Z", "Niveau -1", 96, 2);
  SbLevelDown->OnClick = [this](TObject*) { LevelDownClick(); };
  Button1 = new TButton(PanTop);
  Button1->SetParent(PanTop);
  Button1->SetCaption("M.O.");
  Button1->SetBounds(84, 60, 60, 25);
  Button1->OnClick = [this](TObject*) { RecalcMO(); };
  Button2 = new TButton(PanTop);
  Button2->SetParent(PanTop);
  Button2->SetCaption("Imprimer");
  Button2->SetBounds(148, 60, 75, 25);
  Button2->OnClick = [this](TObject*) { PrintDevis(); };
  Label2 = new TLabel(PanTop);
  Label2->SetParent(PanTop);
  Label2->SetCaption("Niv. max :");
  Label2->SetBounds(236, 66, 60, 16);
  EdLevel = new TEdit(PanTop);
  EdLevel->SetParent(PanTop);
  EdLevel->SetBounds(300, 62, 30, 21);
  EdLevel->SetText("1");
  EdLevel->OnExit = [this](TObject*) {
    EdLevel->SetText(TKwQuotation::BoundImpLevel(EdLevel->Text()));
    FDoc->ImpLevel = EdLevel->Text();
  };
  Panel11 = NewPanel(PanTop, "", ClientWidth() - 240, 0, 240, 105, static_cast<TColor>(0xE6E6FF));
  Panel11->SetAlign(alRight);
  Panel11->SetEnabled(false);
  auto* totalLabel = new TLabel(Panel11);
  totalLabel->SetParent(Panel11);
  totalLabel->SetCaption("Total HT :");
  totalLabel->SetBounds(12, 66, 70, 16);
  EdTotalHT = new TEdit(Panel11);
  EdTotalHT->SetParent(Panel11);
  EdTotalHT->SetBounds(84, 62, 140, 21);

  // The column header band: four groups over their columns.
  Panel5 = NewPanel(PanelSg, "", 0, 105, ClientWidth(), 42, clBtnFace);
  Panel5->SetAlign(alTop);
  const TColor title = static_cast<TColor>(0xD5CED0);
  struct TGroup {
    const char* caption;
    int first, last;
  };
  const TGroup groups[] = {{"Général", 0, 1}, {"Article", 2, 3}, {"Calcul", 4, 5}, {"Devis", 6, 9}};
  const char* heads[10] = {"Niveau", "G", "Code", "Désignation", "Quantité", "U", "", "", "Prix unitaire", "Total HT"};
  int x = 0;
  for (const TGroup& g : groups) {
    int w = 0;
    for (int c = g.first; c <= g.last; ++c) w += kColWidths[c];
    auto* gp = NewPanel(Panel5, g.caption, x, 0, w, 21, title);
    gp->SetBevelOuter(bvRaised);
    int cx = x;
    for (int c = g.first; c <= g.last; ++c) {
      if (kColWidths[c] > 0) {
        auto* hp = NewPanel(Panel5, heads[c], cx, 21, kColWidths[c], 21, clBtnFace);
        hp->SetBevelOuter(bvRaised);
      }
      cx += kColWidths[c];
    }
    x += w;
  }

  Sg = new TKwDevisGrid(this);
  Sg->Doc = FDoc.get();
  Sg->OnEditorKeyDown = [this](Word& Key, TShiftState Shift) { SgKeyDown(Key, Shift); };
  Sg->OnEditorMouseDown = [this](TMouseButton B, TShiftState Shift, int X, int Y) { SgMouseDown(B, Shift, X, Y); };
  Sg->OnEditorScroll = [this] { TopLeftChanged(); };
  Sg->SetParent(PanelSg);
  Sg->SetAlign(alClient);
  Sg->SetBorderStyle(bsNone);
  Sg->SetFixedRows(0);
  Sg->SetFixedCols(0);
  Sg->SetRowCount(1);
  Sg->SetDefaultColWidth(100);
  Sg->SetDefaultRowHeight(19);
  Sg->SetDefaultDrawing(false);
  Sg->SetScrollBars(ssVertical);
  Sg->SetGridLineWidth(0);
  TGridOptions opts;
  opts.Include(goRowSelect);
  opts.Include(goThumbTracking);
  Sg->SetOptions(opts);
  Sg->SetColumns(std::vector<int>(std::begin(kColWidths), std::end(kColWidths)));
  Sg->ShowFormulas = CbFormula->Checked();
  TFont f;
  f.SetName("Times New Roman");
  f.SetSize(10);
  f.SetColor(clBlack);
  Sg->SetFont(f);
  Sg->OnDrawCell = [this](TObject*, int c, int r, TRect rect, TGridDrawState s) {
    Sg->EditCol = Editing ? EditCol : -1;
    Sg->EditRow = Editing ? EditRow : -1;
    Sg->DrawQuotationCell(c, r, rect, s);
    if (s.Contains(gdSelected) && r >= 0 && r < FDoc->Count()) LabelLig->SetCaption("Lig: " + IntToStr(r));
  };

  DevEdit = new TDevEdit(this);
  DevEdit->SetVisible(false);
  DevEdit->SetParent(Sg);
  DevEdit->SetBorderStyle(bsNone);
  DevEdit->OnLeave = [this](bool ByEnter) {
    if (!Editing) return;
    // Enter on the free article goes on to the line form.
    const bool freeArticle = ByEnter && EditCol == 2 && Trim(DevEdit->Text()) == "*";
    if (StopEdit() && freeArticle) ShowFormData();
  };
  Rich = new TRichEdit(this);
  Rich->SetVisible(false);
  Rich->SetParent(Sg);
  Rich->SetBorderStyle(bsNone);
  Rich->OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) {
    const bool ctrl = Shift.Contains(ssCtrl);
    if (Key == VK_RETURN && !Shift.Contains(ssShift)) {
      Key = 0;
      StopEdit();
    } else if (ctrl && (Key == 'L' || Key == 'U')) {
      Rich->SetSelText(Key == 'L' ? LowerCase(Rich->SelText()) : UpperCase(Rich->SelText()));
      Key = 0;
    }
  };
  Rich->OnSelectionChange = [this](TObject*) { Toolbar->SelectionChange(); };
  Rich->OnChange = [this](TObject*) { RichResize(); };

  PopupSg = new TPopupMenu(this);
  auto item = [this](const char* caption, TShortCut sc, std::function<void()> run) {
    auto* mi = new TMenuItem(this);
    mi->SetCaption(caption);
    mi->SetShortCut(sc);
    if (run)
      mi->OnClick = [this, run](TObject*) {
        if (FReadOnly || Editing) return;
        FDoc->AddUndo();
        Sg->BeginUpdate();
        try {
          run();
        } catch (...) {
          Sg->EndUpdate();
          throw;
        }
        Sg->EndUpdate();
        UpdateButtons();
      };
    PopupSg->Items()->Add(mi);
    return mi;
  };
  MiInsert = item("Insérer", VK_INSERT, [this] { Insert(); });
  MiDelete = item("Supprimer", ShortCut(VK_DELETE, {ssCtrl}), [this] { Delete(); });
  MiDup = item("Dupliquer", ShortCut(VK_INSERT, {ssCtrl}), [this] { Duplicate(); });
  item("-", 0, nullptr);
  MiForm = item("Mode fiche", ShortCut('F', {ssCtrl}), [this] { ShowFormData(); });
  PopupSg->OnPopup = [this](TObject*) { MiForm->SetEnabled(!FDoc->Line(Sg->Row()).IsHeading()); };
  Sg->SetPopupMenu(PopupSg);
  Toolbar = std::make_unique<TKwDevisToolbar>(this, PanTop, 184, 2);
}

// ---- document and grid ---------------------------------------------------------------

void TFDevis::SyncGrid() {
  FSyncing = true;
  Sg->BeginUpdate();
  Sg->SetRowCount(FDoc->Count());
  for (int r = 0; r < FDoc->Count(); ++r) Sg->SetRowHeights(r, FDoc->Height(r));
  Sg->EndUpdate();
  FSyncing = false;
  EdLevel->SetText(FDoc->ImpLevel);
  EdTotalHT->SetText(Trim(FormatFloat("### ### ### ##0.00", QuotationNum(FDoc->TotalHT))));
  UpdateButtons();
  Sg->Invalidate();
}

void TFDevis::UpdateButtons() {
  SbUndo->SetEnabled(!FDoc->UndoList().empty());
  SbRedo->SetEnabled(!FDoc->RedoList().empty());
}

void TFDevis::SelectRow(int ARow) {
  if (ARow < 0 || ARow >= Sg->RowCount()) return;
  FSyncing = true;
  Sg->SetRow(ARow);
  FSyncing = false;
}

void TFDevis::AfterChange(int SelectRow_) {
  SyncGrid();
  if (SelectRow_ >= 0) SelectRow(SelectRow_);
}

void TFDevis::LoadDevis(const std::string& Text) {
  FDoc->LoadDevis(Text);
  SyncGrid();
  FSyncing = true;
  Sg->SetTopRow(FDoc->Top);
  Sg->SetRow(FDoc->Row);
  FSyncing = false;
}

void TFDevis::SetReadOnly(bool Value) {
  FReadOnly = Value;
  PanButtons->SetVisible(!Value);
  BtnSave->SetVisible(!Value);
}

// ---- cell editors --------------------------------------------------------------------

void TFDevis::EditCell(int ACol, int ARow) {
  if (FReadOnly || Editing || ARow < 0 || ARow >= FDoc->Count()) return;
  TData& L = FDoc->Line(ARow);
  TRect r = Sg->CellRect(ACol, ARow);
  r.Left += ACol == 3 ? 1 : 2;
  r.Top += 1;
  r.Right -= 1;
  if (ACol == 8) r.Bottom -= 1;
  auto openText = [&](const std::string& Value, bool Upper, int MaxLength) {
    DevEdit->SetCharCase(Upper ? ecUpperCase : ecNormal);
    DevEdit->SetMaxLength(MaxLength);
    DevEdit->SetText(Value);
    DevEdit->SetBoundsRect(r);
    DevEdit->SetVisible(true);
    DevEdit->SetFocus();
    DevEdit->SelectAll();
  };
  switch (ACol) {
    case 1:
      openText(L.Group, true, 1);
      break;
    case 2: {
      if (L.IsHeading()) return;
      std::string family;
      bool replaced = false;
      const std::optional<std::string> code = FDoc->GetValidCart(L.Article, family, replaced);
      if (!code) {
        ShowMessage("Code article non trouvé");
        return;
      }
      if (replaced)
        ShowMessage(Format("PROBLEME : code \"%s\" inconnu dans la base article remplacé par \"%s\"",
                           {L.Article, *code}));
      L.Article = *code;
      openText(L.Article, true, 30);
      break;
    }
    case 3:
      Rich->SetBoundsRect(r);
      Rich->SetRtfText(L.Text.empty() ? TKwQuotation::DefaultRtf("") : L.Text);
      if (L.Text.empty()) Toolbar->SetDefaultFont(Rich);
      Rich->SetVisible(true);
      Rich->SetFocus();
      Toolbar->Show(Rich, PanTop, 184, 2);
      break;
    case 4:
      openText(L.Formule, false, 0);
      break;
    case 5: {
      const std::optional<std::string> unit = FDoc->GetValidUnite(L.UnArt);
      if (!unit) {
        ShowMessage("Unité non trouvée");
      } else {
        L.UnArt = *unit;
        L.UnDev = *unit;
      }
      openText(L.UnArt, true, 0);
      break;
    }
    case 8:
      if (L.IsHeading() || L.Article != "*") return;
      openText(L.PxDev, false, 0);
      break;
    default:
      return;
  }
  EditCol = ACol;
  EditRow = ARow;
  Editing = true;
  Sg->InvalidateRow(ARow);
}

bool TFDevis::StopEdit() {
  if (!Editing) return true;
  Editing = false;
  const int row = EditRow;
  bool result = true;
  if (row >= 0 && row < FDoc->Count()) {
    TData& L = FDoc->Line(row);
    const std::string text = EditCol == 3 ? std::string() : DevEdit->Text();
    DevEdit->SetVisible(false);
    switch (EditCol) {
      case 1: {
        const std::string g = UpperCase(Trim(text));
        if (g != L.Group) {
          FDoc->AddUndo();
          L.Group = g;
          FDoc->RecalcAll();
        }
        break;
      }
      case 2: {
        const std::string before = FDoc->ToString();
        const std::string code = Trim(text);
        if (!FDoc->GetValuesFromArt(L, code, L.Article)) {
          SelectRow(row);
          DevEdit->SetVisible(true);
          Editing = true;
          ShowMessage(Format("PROBLEME : code \"%s\" inconnu dans la base article", {code}));
          DevEdit->SetFocus();
          result = false;
        } else {
          FDoc->AddUndo(before);
          FDoc->RecalcAll();
        }
        break;
      }
      case 3: {
        const std::string rtf = Rich->RtfText();
        Rich->SetVisible(false);
        Toolbar->Hide();
        if (rtf != L.Text) {
          FDoc->AddUndo();
          FDoc->SetHeight(row, std::max(18, DesignationHeight(Sg->Canvas(), rtf) + 5));
          L.Text = rtf;
        }
        break;
      }
      case 4:
        if (text != L.Formule) {
          FDoc->AddUndo();
          L.Formule = text;
          FDoc->RecalcAll();
        }
        break;
      case 5: {
        const std::string u = Trim(text);
        if (u != L.UnDev) {
          FDoc->AddUndo();
          L.UnDev = u;
          L.UnArt = u;
        }
        break;
      }
      case 8: {
        std::string pxArt, pxDev;
        const double cf = QuotationNum(L.CfMge);
        if (cf == 0) ShowMessage("Valeur incorrecte pour le prix");
        else pxArt = QuotationDiscount(QuotationNum(text) / cf);
        if (pxArt != L.PxArt || pxDev != L.PxDev) {
          FDoc->AddUndo();
          L.PxArt = pxArt;
          L.PxDev = pxDev;
          FDoc->RecalcAll();
        }
        break;
      }
      default:
        break;
    }
    FDoc->Row = row;
  }
  SyncGrid();
  if (result && Sg->CanFocus()) Sg->SetFocus();
  return result;
}

// ---- keys and mouse ------------------------------------------------------------------

void TFDevis::SgKeyDown(Word& Key, TShiftState Shift) {
  if (Editing || FReadOnly) return;
  const bool ctrl = Shift.Contains(ssCtrl) && !Shift.Contains(ssShift) && !Shift.Contains(ssAlt);
  const bool none = Shift.Empty();
  const int row = Sg->Row();
  if (ctrl && Key == VK_UP) UpClick();
  else if (ctrl && Key == VK_DOWN) DownClick();
  else if (none && (Key == 'Q' || Key == VK_RETURN)) EditCell(4, row);
  else if (none && Key == 'D') EditCell(3, row);
  else if (none && Key == 'C') EditCell(2, row);
  else if (none && Key == 'I') PrintDevis();
  else if (none && Key == kNumPadPlus) MiInsert->Click();
  else if (none && Key == VK_RIGHT) LevelUpClick();
  else if (none && Key == VK_LEFT) LevelDownClick();
  else return;
  Key = 0;
}

void TFDevis::SgMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  const bool wasEditing = Editing;
  if (!StopEdit() || Button != mbLeft) return;
  if (Shift.Contains(ssCtrl)) {
    ShowFormData();
  } else if (!wasEditing && Sg->Row() == LastClickRow) {
    const TGridCoord c = Sg->MouseCoord(X, Y);
    if (c.X >= 0 && c.Y >= 0) EditCell(c.X, c.Y);
  }
  LastClickRow = Sg->Row();
}

void TFDevis::TopLeftChanged() {
  if (!FSyncing) StopEdit();
}

void TFDevis::RichResize() {
  if (!Editing || EditCol != 3) return;
  const int h = std::max(18, DesignationHeight(Sg->Canvas(), Rich->RtfText()) + 5);
  if (h == Rich->Height()) return;
  FSyncing = true;
  Rich->SetHeight(h - 2);
  Sg->SetRowHeights(EditRow, h);
  // The edited row stays in view as it grows.
  while (Sg->TopRow() < EditRow && Sg->CellRect(0, EditRow).Bottom > Sg->ClientHeight())
    Sg->SetTopRow(Sg->TopRow() + 1);
  Rich->SetTop(Sg->CellRect(0, EditRow).Top + 1);
  Sg->Invalidate();
  FSyncing = false;
}

// ---- the line form -------------------------------------------------------------------

bool TFDevis::ShowFormData() {
  if (!StopEdit()) return false;
  const int row = Sg->Row();
  TKwDevisLineForm form{*FDoc, *Toolbar, Sg->Canvas(), FReadOnly, [this](const std::string& Text) { ShowMessage(Text); },
                        OnShowDialog};
  if (!ShowDevisLineForm(form, row)) return false;
  AfterChange(row);
  return true;
}

// ---- commands ------------------------------------------------------------------------

void TFDevis::SbUndoClick() {
  if (FDoc->UndoList().empty()) return;
  StopEdit();
  FDoc->Undo();
  AfterChange(std::min(FDoc->Row, FDoc->Count() - 1));
}

void TFDevis::SbRedoClick() {
  if (FDoc->RedoList().empty()) return;
  FDoc->Redo();
  AfterChange(std::min(FDoc->Row, FDoc->Count() - 1));
}

bool TFDevis::Command(const std::function<int(int)>& Run) {
  if (FReadOnly || !StopEdit()) return false;
  FDoc->AddUndo();
  const int r = Run(Sg->Row());
  AfterChange(r);
  return r >= 0;
}

void TFDevis::Insert() {
  const int r = FDoc->InsertLine(Sg->Row());
  AfterChange(r);
  EditCell(2, r);
}

void TFDevis::Duplicate() {
  const int R = Sg->Row();
  const int n = FDoc->DuplicateCount(R);
  if (!Ask(Format("Dupliquer %d ligne(s) à partir de %s ?", {n, FDoc->Line(R).LevelTxt}))) return;
  AfterChange(FDoc->Duplicate(R));
}

void TFDevis::Delete() {
  const int R = Sg->Row();
  if (!FDoc->CanDelete(R)) {
    ShowMessage("Impossible de supprimer la ligne");
    return;
  }
  if (FDoc->Line(R).Level == 0 &&
      !Ask("ATTENTION :\rSuppression de la ligne et de\rtous les sous-niveaux existants ?"))
    return;
  AfterChange(FDoc->Delete(R));
}

void TFDevis::InsertClick() {
  if (FReadOnly || !StopEdit()) return;
  FDoc->AddUndo();
  Insert();
}
void TFDevis::LevelUpClick() { Command([this](int r) { return FDoc->LevelUp(r); }); }
void TFDevis::LevelDownClick() { Command([this](int r) { return FDoc->LevelDown(r); }); }
void TFDevis::UpClick() { Command([this](int r) { return FDoc->MoveUp(r); }); }
void TFDevis::DownClick() { Command([this](int r) { return FDoc->MoveDown(r); }); }

// ---- saving, printing, closing -------------------------------------------------------

bool TFDevis::BtnSaveClick() {
  if (!StopEdit()) return false;
  EdLevel->SetText(TKwQuotation::BoundImpLevel(EdLevel->Text()));
  FDoc->ImpLevel = EdLevel->Text();
  FDoc->Top = Sg->TopRow();
  FDoc->SavedText = FDoc->ToString();
  if (OnSave) OnSave(FDoc->SavedText, EdTotalHT->Text());
  return true;
}

void TFDevis::RunReport(const std::string& Report, const std::vector<TKwQuotationPrintRow>& Rows) {
  if (FDoc->Store()) FDoc->Store()->WritePrintRows(User, Rows);
  const std::string params = DevisReportParams(User, Ctde, EdTotalHT->Text(), MailList, FaxList, MailSubject);
  if (OnReport) {
    OnReport(Report, params);
  } else if (Report == "RPFimpdevis" && (!FindFastReportProc || FindFastReportProc(Report).empty())) {
    const std::string title = Trim("Devis " + Ctde);
    ShowPrintPreview(title, [&](TPrinter& P) { DrawDevisTable(P, Rows, title, EdTotalHT->Text()); });
  } else {
    OpenReport(Report, params);
  }
}

void TFDevis::PrintDevis() {
  if (BtnSaveClick()) RunReport("RPFimpdevis", FDoc->ToTable(User));
}

void TFDevis::RecalcMO() {
  if (BtnSaveClick()) RunReport("RPFimpmodev", FDoc->RecalcMO(User));
}

bool TFDevis::CanClose() {
  // A refused edit keeps the form open: closing would lose it unasked.
  if (!StopEdit()) return false;
  FDoc->Top = Sg->TopRow();
  if (!FReadOnly && FDoc->ToString() != FDoc->SavedText &&
      Ask("ATTENTION : Le devis a changé. Voulez-vous l'enregistrer ?"))
    BtnSaveClick();
  return true;
}

bool TFDevis::CloseQuery() { return CanClose() && TForm::CloseQuery(); }

void TFDevis::KeyDown(Word& Key, TShiftState Shift) {
  TForm::KeyDown(Key, Shift);
  if (Key != 0 && !Editing && !Sg->Focused() && Sg->CanFocus()) Sg->SetFocus();
}
