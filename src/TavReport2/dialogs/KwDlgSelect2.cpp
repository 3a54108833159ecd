// The dictionary object chooser: the columns of each kind, the rows read
// from the dictionary, the sort with ties, the type-ahead search, the
// report families and the delete mode.
#include "TavReport2/dialogs/KwDlgSelect2.h"

#include <algorithm>

#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

bool FrChooserKind(TKwDicoCategory Kind, std::string& Title, std::vector<TFrChooserColumn>& Columns, int& SortColumn) {
  SortColumn = 0;
  switch (Kind) {
    case dcApplication: Title = "APPLICATION"; Columns = {{"Application", 110}, {"Titre", 200}, {"Conseil", 0}}; break;
    case dcMenu: Title = "MENU"; Columns = {{"Menu", 110}, {"Conseil", 0}}; break;
    case dcAction: Title = "ACTION"; Columns = {{"Action", 110}, {"Titre", 200}, {"Conseil", 0}}; break;
    case dcReport:
      Title = "RAPPORT";
      Columns = {{"Rapport", 110}, {"Préfixe Table", 80}, {"Librairie", 110}, {"Famille", 110}, {"Conseil", 0}};
      break;
    case dcFastReport: Title = "RAPPORT"; Columns = {{"Rapport", 110}, {"Préfixe Table", 80}, {"Conseil", 0}}; break;
    case dcForm: Title = "FICHE"; Columns = {{"Fiche", 110}, {"Préfixe Table", 80}, {"Conseil", 0}}; break;
    case dcDataBase: Title = "BASE DE DONNEE"; Columns = {{"Base de donnée", 110}, {"Serveur", 110}, {"Conseil", 0}}; break;
    case dcTable:
      Title = "TABLE";
      Columns = {{"Table", 110}, {"Préfixe", 50}, {"Conseil", 0}};
      SortColumn = 1;
      break;
    case dcImage: Title = "IMAGE"; Columns = {{"Image", 110}, {"Conseil", 0}}; break;
    case dcEnum: Title = "ENUMERATION"; Columns = {{"Enumération", 110}, {"Conseil", 0}}; break;
    case dcBrowse: Title = "BROWSE"; Columns = {{"Browse", 110}, {"Préfixe Table", 80}, {"Conseil", 0}}; break;
    default: return false;
  }
  return true;
}

std::string FrDesignInfoTable(const std::string& Text) {
  size_t p = Text.find("DesignInfo");
  if (p == std::string::npos) return {};
  for (int k = 0; k < 2; ++k) {
    p = Text.find('\n', p);
    if (p == std::string::npos) return {};
    ++p;
  }
  p = Text.find('\'', p);
  if (p == std::string::npos) return {};
  const size_t e = Text.find('\'', p + 1);
  if (e == std::string::npos) return {};
  return Text.substr(p + 1, e - p - 1);
}

namespace {
// The table is named by its identifier ("Tbl0B055") or, as a report's
// main table is, by its name ("TBLligcomde").
std::string TablePrefix(TKwDictionary* Dico, const std::string& Id) {
  if (Trim(Id).empty() || !Dico) return {};
  TKwDicoObject* t = Dico->ItemByDicoName(Trim(Id));
  if (!t) t = Dico->ItemByName(Trim(Id), dcTable);
  if (!t) return {};
  t->Read();
  return t->GetString(2).substr(0, 3);
}
}  // namespace

std::vector<std::string> FrChooserCells(const TKwDicoObject& O, TKwDictionary* Dico) {
  switch (O.Kind()) {
    case dcApplication: return {O.Name(), O.GetString(1), O.Hint()};
    case dcAction: return {O.Name(), O.GetString(2), O.Hint()};
    case dcReport: return {O.Name(), TablePrefix(Dico, O.GetString(4)), O.GetString(2), O.GetString(3), O.Hint()};
    case dcFastReport: return {O.Name(), TablePrefix(Dico, O.GetString(2)), O.Hint()};
    case dcForm:
    case dcBrowse: return {O.Name(), TablePrefix(Dico, FrDesignInfoTable(O.GetString(3))), O.Hint()};
    case dcDataBase: return {O.Name(), O.GetString(2) + " - " + std::to_string(O.GetInteger(4)), O.Hint()};
    case dcTable: return {O.Name(), O.GetString(2).substr(0, 3), O.Hint()};
    default: return {O.Name(), O.Hint()};
  }
}

// ---- the form ---------------------------------------------------------------------------------------

namespace {
const bool kChooserClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TComboBox::StaticClass(),
                   &TStringGrid::StaticClass(), &TButton::StaticClass(), &TImage::StaticClass()});
  return true;
}();
}  // namespace

TAV_DEFINE_COMPONENT(TFDlgSelect2, TForm, m) {
#define F(N) m.Field(#N, &TFDlgSelect2::N)
  F(Panel2); F(KwPanel1); F(KwPanel2); F(Panel1); F(LbInfo); F(KwLabel1); F(LbFam); F(CbReportFam); F(Sg);
  F(BtDelete); F(BtSelect); F(BtCancel); F(Image1);
#undef F
}

TFDlgSelect2::TFDlgSelect2(TComponent* AOwner) : TForm(AOwner) {
  (void)kChooserClasses;
  Tick = [] { return GetTickCount(); };
  // The picture: a list of dictionary objects, one of them chosen.
  TBitmap picture(55, 55);
  TCanvas& c = picture.Canvas();
  c.Pen().Color = clNavy;
  c.SetBrushColor(RGB(255, 250, 235));
  c.Rectangle(6, 4, 44, 50);
  c.SetBrushColor(clNavy);
  c.FillRect(TRect{6, 4, 44, 12});
  for (int y = 18; y < 48; y += 7) {
    c.SetBrushColor(y == 25 ? RGB(0, 165, 153) : RGB(190, 190, 210));
    c.FillRect(TRect{10, y, y == 25 ? 48 : 40, y + 4});
  }
  Image1->Picture().Assign(&picture);
  // Only the empty list's caption is bold.
  Sg->Font().SetStyle(0);
  KwPanel2->Font().SetStyle(0);
  OnKeyPress = [this](TObject*, char32_t& Key) {
    if (KeyPressed(Key)) Key = 0;
  };
  Sg->OnDblClick = [this](TObject* Sender) { SgDblClick(Sender); };
  CbReportFam->OnChange = [this](TObject* Sender) { CbReportFamChange(Sender); };
  BtDelete->OnClick = [this](TObject* Sender) { BtDeleteClick(Sender); };
  OnShow = [this](TObject*) { SearchReset(); };
}

TFDlgSelect2::~TFDlgSelect2() = default;

void TFDlgSelect2::Prepare(TKwDictionary* Dico, TKwDicoCategory Kind, TSelectMode Mode, const std::string& StartName,
                           const std::string& StartColumn1) {
  FDico = Dico;
  FKind = Kind;
  FMode = Mode;
  FLoading = true;
  std::string title;
  if (!FrChooserKind(Kind, title, FColumns, FSortColumn)) throw Exception("Sorte d'objet non prévue");
  FList.clear();
  if (Dico)
    for (int i = 0; i < Dico->GetCount(); ++i)
      if (TKwDicoObject* o = Dico->Get(i); o->Kind() == Kind) {
        CheckError(o->Read());
        FList.push_back(o);
      }
  KwPanel1->SetTop(80);
  LbInfo->SetCaption(Format("Choisissez dans la liste ci-dessous l'objet %s à modifier puis cliquez sur «Sélectionner» "
                            "ou sur «Créer» pour en créer un nouveau.",
                            {title}));
  if (FList.empty()) {
    Sg->SetVisible(false);
    KwPanel2->SetVisible(false);
    BtSelect->SetVisible(false);
    FLoading = false;
    return;
  }
  KwLabel1->SetCaption(FList.size() == 1 ? "(1 objet listé)" : "(" + std::to_string(FList.size()) + " objets listés)");
  if (Kind == dcReport) {
    std::vector<std::string> families;
    for (TKwDicoObject* o : FList)
      if (std::find(families.begin(), families.end(), o->GetString(3)) == families.end()) families.push_back(o->GetString(3));
    std::sort(families.begin(), families.end(), [](const std::string& A, const std::string& B) { return AnsiCompareText(A, B) < 0; });
    CbReportFam->Items().Clear();
    CbReportFam->Items().Add("« Toutes »");
    for (const std::string& f : families) CbReportFam->Items().Add(f);
    CbReportFam->SetItemIndex(0);
    CbReportFam->SetVisible(true);
    LbFam->SetVisible(true);
    KwPanel1->SetTop(112);
  }
  Fill(FList);
  if (Mode == smDelete) {
    BtSelect->SetVisible(false);
    BtDelete->SetVisible(true);
    BtCancel->SetCaption("Retour");
  }
  Sort(FSortColumn);
  int start = 0;
  auto find = [this](int Column, const std::string& Value) {
    for (int r = 0; r < RowCount(); ++r)
      if (SameText(FRows[r].Cells[Column], Value)) return r;
    return -1;
  };
  if (!StartName.empty())
    start = find(0, StartName);
  else if (!StartColumn1.empty() && FColumns.size() > 1)
    start = find(1, StartColumn1);
  MoveToRow(start);
  FLoading = false;
}

void TFDlgSelect2::Fill(const std::vector<TKwDicoObject*>& Objects) {
  FRows.clear();
  for (TKwDicoObject* o : Objects) FRows.push_back({o, FrChooserCells(*o, FDico)});
  ShowRows();
}

void TFDlgSelect2::ShowRows() {
  const int columns = static_cast<int>(FColumns.size());
  Sg->SetColCount(columns);
  Sg->SetRowCount(std::max(1, RowCount()));
  for (int c = 0; c < columns; ++c) Sg->SetColWidths(c, c + 1 == columns ? 9999 : FColumns[c].Width);
  // The header strip: one panel a column, the last filling the rest.
  while (KwPanel2->ControlCount() > 0) delete KwPanel2->Controls(KwPanel2->ControlCount() - 1);
  int left = 0;
  for (int c = 0; c < columns; ++c) {
    auto* h = new TPanel(this);
    h->SetParent(KwPanel2);
    h->SetCaption(FColumns[c].Caption);
    h->SetAlignment(taLeftJustify);
    h->SetTag(c);
    h->SetBounds(left, 0, c + 1 == columns ? std::max(40, KwPanel2->Width() - left) : FColumns[c].Width, 17);
    h->SetBevelOuter(c == FSortColumn ? bvLowered : bvRaised);
    h->SetColor(c == FSortColumn ? static_cast<TColor>(0xEFEFEF) : clBtnFace);
    h->OnMouseDown = [this, c](TObject*, TMouseButton, TShiftState, int, int) { Sort(c); };
    left += FColumns[c].Width;
  }
  for (int r = 0; r < RowCount(); ++r)
    for (int c = 0; c < columns; ++c) Sg->SetCells(c, r, FRows[r].Cells[c]);
}

TKwDicoObject* TFDlgSelect2::RowObject(int Row) const {
  return Row >= 0 && Row < RowCount() ? FRows[Row].Object : nullptr;
}

void TFDlgSelect2::Sort(int C) {
  FSortColumn = C;
  TKwDicoObject* current = RowObject(Sg->Row());
  auto key = [C](const TRow& R) {
    std::string k = R.Cells[C];
    for (size_t i = 0; i < R.Cells.size(); ++i)
      if (static_cast<int>(i) != C) k += "~" + R.Cells[i];
    return k;
  };
  std::stable_sort(FRows.begin(), FRows.end(),
                   [&](const TRow& A, const TRow& B) { return AnsiCompareText(key(A), key(B)) < 0; });
  ShowRows();
  for (int r = 0; r < RowCount(); ++r)
    if (FRows[r].Object == current) MoveToRow(r);
}

void TFDlgSelect2::MoveToRow(int Row) {
  if (Row < 0 || Row >= RowCount()) return;
  Sg->SetRow(Row);
  const int v = std::max(1, Sg->ClientHeight() / std::max(1, Sg->DefaultRowHeight()));
  Sg->SetTopRow(std::max(0, std::min(Row - v / 2, RowCount() - v)));
}

void TFDlgSelect2::SearchReset() {
  FSearchText.clear();
  FSearchDeadline = Tick();
}

bool TFDlgSelect2::KeyPressed(char32_t Key) {
  if (Tick() > FSearchDeadline) SearchReset();
  if (Key == 8) {
    if (!FSearchText.empty()) FSearchText.pop_back();
  } else if (Key < 32) {
    return false;
  } else {
    FSearchText += UpperCase(Utf8Encode(Key));
  }
  int found = -1;
  for (int r = 0; r < RowCount() && found < 0; ++r) {
    std::string text = UpperCase(FRows[r].Cells[FSortColumn]);
    if (FSortColumn == 0) text = text.size() > 3 ? text.substr(3) : std::string();
    if (text.compare(0, FSearchText.size(), FSearchText) == 0) found = r;
  }
  if (found >= 0)
    MoveToRow(found);
  else
    Beep();
  FSearchDeadline = Tick() + 1000;
  return true;
}

void TFDlgSelect2::CbReportFamChange(TObject*) {
  if (FLoading) return;
  const std::string family = CbReportFam->Text();
  std::vector<TKwDicoObject*> shown;
  for (TKwDicoObject* o : FList)
    if (family.find("«") != std::string::npos || SameText(o->GetString(3), family)) shown.push_back(o);
  Fill(shown);
  Sort(0);
  MoveToRow(0);
}

void TFDlgSelect2::SgDblClick(TObject*) {
  if (FMode != smDelete) SetModalResult(mrOk);
}

void TFDlgSelect2::BtDeleteClick(TObject*) {
  const int row = Sg->Row();
  TKwDicoObject* o = RowObject(row);
  if (!o || !FDico) return;
  // Four lines ("^" is the box's line break).
  if (MsgYesNo("Suppression définitive de :          ^   " + o->Name() + "^   " + o->Hint() + "^Confirmez-vous ?"))
    return;
  // The dictionary frees the object once deleted (and tells its listeners).
  FList.erase(std::remove(FList.begin(), FList.end(), o), FList.end());
  FRows.erase(FRows.begin() + row);
  CheckError(FDico->DeleteObject(o));
  ShowRows();
  if (FRows.empty()) {
    Sg->SetVisible(false);
    KwPanel2->SetVisible(false);
    BtDelete->SetEnabled(false);
    CbReportFam->SetEnabled(false);
    KwLabel1->SetCaption("");
    return;
  }
  MoveToRow(std::min(row, RowCount() - 1));
}

// ---- entry points ---------------------------------------------------------------------------------------

bool SelectObject(TKwDicoCategory Kind, std::string& Name, TKwDictionary* D) {
  TFDlgSelect2 f;
  f.Prepare(D ? D : Dico, Kind, smSelect, Name, "");
  if (TForm* active = Screen ? Screen->ActiveForm() : nullptr)
    f.SetBounds(active->Left() + 20, active->Top() + 80, f.Width(), f.Height());
  const bool ok = f.ShowModal() == mrOk && f.RowObject(f.Sg->Row());
  Name = ok ? f.RowObject(f.Sg->Row())->Name() : std::string();
  return ok;
}

bool SelectObject(TKwDicoCategory Kind, TKwDicoObject*& Obj, TSelectMode Mode, TKwDictionary* D) {
  TFDlgSelect2 f;
  f.Prepare(D ? D : Dico, Kind, Mode, Obj ? Obj->Name() : std::string(), "");
  TKwDicoObject* chosen = f.ShowModal() == mrOk ? f.RowObject(f.Sg->Row()) : nullptr;
  if (chosen) Obj = chosen;
  return chosen != nullptr;
}

bool SelectObject(TKwDicoCategory Kind, TKwPrefixEdit& Edit, const std::string& Prefix, TKwDictionary* D) {
  TFDlgSelect2 f;
  const std::string name = Edit.Text().empty() ? std::string() : Edit.FullText();
  f.Prepare(D ? D : Dico, Kind, smSelect, name, name.empty() ? Prefix : std::string());
  TKwDicoObject* chosen = f.ShowModal() == mrOk ? f.RowObject(f.Sg->Row()) : nullptr;
  if (chosen) Edit.SetFullText(chosen->Name());
  return chosen != nullptr;
}

void DeleteItem(TKwDicoCategory Kind, TKwDictionary* D) {
  TFDlgSelect2 f;
  f.Prepare(D ? D : Dico, Kind, smDelete, "", "");
  f.ShowModal();
}
