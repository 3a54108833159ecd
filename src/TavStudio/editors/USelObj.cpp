// The object chooser and its wrappers.
#include "TavStudio/editors/USelObj.h"

#include <algorithm>
#include <filesystem>

#include "TavStudio/main/StudioServices.h"
#include "TavStudio/main/UMain.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoFile.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/PostedCalls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TKwClientDico* SelObjDico = nullptr;
std::function<TModalResult(TForm& Dialog)> SelObjShowModal = [](TForm& Dialog) { return Dialog.ShowModal(); };
std::function<bool(TOpenDialog& Dialog)> SelObjFileDialog = [](TOpenDialog& Dialog) { return Dialog.Execute(); };
std::function<uint64_t()> SelObjClock = [] { return GetTickCount64(); };

namespace {
const bool kSelObjClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TLabel::StaticClass(), &TButton::StaticClass(),
                   &TStringGrid::StaticClass()});
  return true;
}();

constexpr int kChooserRows = 10;
constexpr const char* kTavFilter = "Fichier TAV (*.tav)|*.tav";

std::string SecondColumn(TKwClientDico& Dico, TKwDicoObject& Obj) {
  switch (Obj.Kind()) {
    case dcTable:
    case dcForm:
    case dcBrowse:
      return Obj.Prefix();
    case dcCode: {
      if (Obj.Parent().empty()) return std::string();
      TKwDicoObject* parent = Dico.ItemByDicoName(Obj.Parent());
      return parent ? parent->Prefix() : std::string();
    }
    case dcAction:
      Obj.CheckLoaded();
      return Obj.GetString(2);
    case dcDataBase:
      Obj.CheckLoaded();
      return Obj.GetString(2) + " - " + IntToStr(Obj.GetInteger(4));
    case dcApplication:
      Obj.CheckLoaded();
      return Obj.GetString(1);
    default:
      return std::string();
  }
}

const char* ModeText(int Mode) {
  switch (Mode) {
    case smSelect:
      return "Choisissez dans la liste ci-dessous l'objet %s à sélectionner puis cliquez sur «Sélectionner» ou "
             "«Annuler» pour quitter.";
    case smModify:
      return "Choisissez dans la liste ci-dessous l'objet %s à modifier puis cliquez sur «Modifier» ou «Annuler» "
             "pour quitter.";
    case smDelete:
      return "Choisissez dans la liste ci-dessous l'objet %s à supprimer puis cliquez sur «Supprimer» ou "
             "«Annuler» pour quitter.";
    case smExport:
      return "Choisissez dans la liste ci-dessous l'objet %s à exporter puis cliquez sur «Sélectionner» ou "
             "«Annuler» pour quitter.";
    default:
      return "Transformation au nouveau format en cours.";
  }
}

TKwClientDico& RequireDico() {
  if (!SelObjDico) throw EKwDicoError("Aucun dictionnaire ouvert");
  return *SelObjDico;
}

// The name part of an edit's text (before the first ":") and the suffix.
void SplitSuffix(const std::string& Text, std::string& Name, std::string& Suffix) {
  const size_t colon = Text.find(':');
  Name = colon == std::string::npos ? Text : Text.substr(0, colon);
  Suffix = colon == std::string::npos ? std::string() : Text.substr(colon);
}

struct TSelObjRegistrar {
  TSelObjRegistrar() {
    TStudioServices& s = StudioServices();
    s.DeleteDicoObjectDialog = [](TKwDicoCategory Kind) { DeleteDicoObjectDialog(Kind); };
    s.ExportDicoObjectDialog = [](TKwDicoCategory Kind) { ExportDicoObjectDialog(Kind); };
    s.ImportDicoObjectDialog = [](TKwDicoCategory Kind) { ImportDicoObjectDialog(Kind); };
    s.MigrateCategoryDialog = [](TKwDicoCategory Kind) {
      ConvertDicoObjects(Kind, Main ? Main->ProgressBar1 : nullptr);
    };
    s.DictionaryChanged.push_back([](TKwClientDico* Dico) { SelObjDico = Dico; });
  }
} SelObjRegistrar;
}  // namespace

TSelObjColumns SelObjColumns(TKwDicoCategory Kind) {
  switch (Kind) {
    case dcTable: return {"Table", "Préfixe", 80};
    case dcQuery: return {"Requête", "Table", 110};
    case dcForm: return {"Fiche", "Préfixe table", 80};
    case dcBrowse: return {"Browse", "Préfixe table", 80};
    case dcCode: return {"Code", "Préfixe", 80};
    case dcAction: return {"Action", "Titre", 80};
    case dcUser: return {"Utilisateur", "", 0};
    case dcImage: return {"Image", "", 0};
    case dcMenu: return {"Menu", "", 0};
    case dcEnum: return {"Enumération", "", 0};
    case dcDataBase: return {"Base de donnée", "Serveur", 80};
    case dcApplication: return {"Projet", "Titre", 140};
    default: return {"", "", 0};
  }
}

int SelObjInitialSort(TKwDicoCategory Kind) {
  switch (Kind) {
    case dcMenu:
    case dcAction:
    case dcUser:
    case dcImage:
    case dcEnum:
      return 0;
    case dcForm:
    case dcCode:
    case dcTable:
    case dcBrowse:
      return 1;
    default:
      return -1;
  }
}

std::string SelObjSortKey(const TSelObjRow& Row, int Column) {
  switch (Column) {
    case 1: return Row[1] + "~" + Row[0] + "~" + Row[2];
    case 2: return Row[2] + "~" + Row[0] + "~" + Row[1];
    default: return Row[0] + "~" + Row[1] + "~" + Row[2];
  }
}

int SelObjSearch(const std::vector<TSelObjRow>& Rows, int Column, const std::string& Text) {
  const std::string wanted = UpperCase(Text);
  for (size_t i = 0; i < Rows.size(); ++i) {
    std::string cell = UpperCase(Rows[i][Column < 0 ? 0 : Column]);
    if (Column <= 0) cell = cell.size() > 3 ? cell.substr(3) : std::string();
    if (cell.compare(0, wanted.size(), wanted) == 0) return static_cast<int>(i);
  }
  return -1;
}

// ---- TFSelObj ----------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TFSelObj, TForm, m) {
  m.Field("LbInfo", &TFSelObj::LbInfo);
  m.Field("PanList", &TFSelObj::PanList);
  m.Field("PanHead", &TFSelObj::PanHead);
  m.Field("Pan1", &TFSelObj::Pan1);
  m.Field("Pan2", &TFSelObj::Pan2);
  m.Field("Pan3", &TFSelObj::Pan3);
  m.Field("Sg", &TFSelObj::Sg);
  m.Field("PanEmpty", &TFSelObj::PanEmpty);
  m.Field("LbId", &TFSelObj::LbId);
  m.Field("BtDelete", &TFSelObj::BtDelete);
  m.Field("BtSelect", &TFSelObj::BtSelect);
  m.Field("BtModify", &TFSelObj::BtModify);
  m.Field("BtCancel", &TFSelObj::BtCancel);
  m.Method("FormShow", &TFSelObj::FormShow);
  m.Method("FormKeyPress", &TFSelObj::FormKeyPress);
  m.Method("SgDblClick", &TFSelObj::SgDblClick);
  m.Method("SgSelectCell", &TFSelObj::SgSelectCell);
  m.Method("Pan1MouseDown", &TFSelObj::Pan1MouseDown);
  m.Method("BtDeleteClick", &TFSelObj::BtDeleteClick);
  m.Method("BtSelectClick", &TFSelObj::BtSelectClick);
  m.Method("BtCancelClick", &TFSelObj::BtCancelClick);
}

TFSelObj::TFSelObj(TComponent* AOwner) : TForm(AOwner) { (void)kSelObjClasses; }

TFSelObj::~TFSelObj() = default;

void TFSelObj::Build(TKwDicoCategory AKind, int AMode, const std::string& Name, const std::string& Attribute) {
  Kind = AKind;
  Mode = AMode;
  if (!Dico) Dico = SelObjDico;
  const TSelObjColumns cols = SelObjColumns(Kind);
  Pan1->SetCaption(cols.First);
  Pan2->SetCaption(cols.Second);
  Pan3->SetCaption(cols.First.empty() ? std::string() : "Conseil");
  Sg->SetColCount(3);
  Sg->SetColWidths(0, 109);
  Pan1->SetWidth(110);
  Pan2->SetVisible(cols.Width > 0);
  Pan2->SetWidth(cols.Width);
  Sg->SetColWidths(1, cols.Width > 0 ? cols.Width - 1 : -1);
  const int rest = Sg->ClientWidth() - 110 - cols.Width;
  Sg->SetColWidths(2, std::max(rest, 40));

  // The objects of the kind in name order.
  FObjects.clear();
  if (Dico)
    for (int i = 0; i < Dico->GetCount(); ++i)
      if (Dico->Get(i)->Kind() == Kind) FObjects.push_back(Dico->Get(i));
  std::stable_sort(FObjects.begin(), FObjects.end(),
                   [](TKwDicoObject* a, TKwDicoObject* b) { return CompareText(a->Name(), b->Name()) < 0; });
  Sg->SetRowCount(std::max<int>(1, static_cast<int>(FObjects.size())));
  int remembered = -1;
  for (size_t r = 0; r < FObjects.size(); ++r) {
    TKwDicoObject* obj = FObjects[r];
    const std::string second = cols.Width > 0 ? SecondColumn(*Dico, *obj) : std::string();
    Sg->SetCells(0, static_cast<int>(r), obj->Name());
    Sg->SetCells(1, static_cast<int>(r), second);
    Sg->SetCells(2, static_cast<int>(r), obj->Hint());
    if (!Name.empty() && SameText(obj->Name(), Name))
      remembered = static_cast<int>(r);
    else if (!Attribute.empty() && SameText(second, Attribute))
      remembered = static_cast<int>(r);
  }

  if (FObjects.empty()) {
    ShowEmpty();
  } else if ((!Name.empty() || !Attribute.empty()) && remembered < 0) {
    if (Attribute.empty())
      MsgOk("L'objet %s est introuvable !", {Name});
    else
      remembered = 0;
  }
  if (remembered >= 0) SelectRow(remembered);

  std::string upper = AnsiUpperCase(cols.First);
  LbInfo->SetCaption(Format(ModeText(Mode), {upper}));
  TButton* action = nullptr;
  if (Mode == smSelect || Mode == smExport) action = BtSelect;
  if (Mode == smModify) {
    action = BtModify;
    BtSelect->SetVisible(false);
  }
  if (Mode == smDelete) {
    action = BtDelete;
    BtSelect->SetVisible(false);
  }
  if (Mode == smConvert) BtSelect->SetVisible(false);
  if (action) {
    action->SetLeft(BtCancel->Left() - 8 - action->Width());
    action->SetVisible(true);
    action->SetEnabled(!FObjects.empty());
    action->SetDefault(action != BtDelete);
  }
  if (action != BtDelete) BtDelete->SetVisible(false);

  const int sort = SelObjInitialSort(Kind);
  if (sort >= 0) SortBy(sort);
  // Nothing to show selected: the first row of the order shown.
  if (!FObjects.empty() && (remembered < 0 || Sg->Row() < 0 || Sg->Row() >= RowCount())) SelectRow(0);
  ShowId();
}

TKwDicoObject* TFSelObj::Selected() const {
  if (FObjects.empty()) return nullptr;
  const int r = Sg->Row();
  return r >= 0 && r < RowCount() ? FObjects[r] : nullptr;
}

TSelObjRow TFSelObj::RowText(int Row) const { return {Sg->Cells(0, Row), Sg->Cells(1, Row), Sg->Cells(2, Row)}; }

void TFSelObj::SelectRow(int Row) {
  if (FObjects.empty()) return;
  Row = std::clamp(Row, 0, RowCount() - 1);
  Sg->SetRow(Row);
  Sg->SetTopRow(std::clamp(Row - kChooserRows / 2, 0, RowCount() - 1));
  ShowId();
}

void TFSelObj::SortBy(int Column) {
  if (Column == FSortColumn) return;
  FSortColumn = Column;
  for (TPanel* p : {Pan1, Pan2, Pan3}) p->SetBevelOuter(bvRaised);
  (Column == 0 ? Pan1 : Column == 1 ? Pan2 : Pan3)->SetBevelOuter(bvLowered);
  TKwDicoObject* selected = Selected();
  struct TEntry {
    std::string Key;
    TSelObjRow Text;
    TKwDicoObject* Obj;
  };
  std::vector<TEntry> entries;
  for (int r = 0; r < RowCount(); ++r) entries.push_back({SelObjSortKey(RowText(r), Column), RowText(r), FObjects[r]});
  // Text order, case ignored.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const TEntry& a, const TEntry& b) { return AnsiCompareText(a.Key, b.Key) < 0; });
  int keep = 0;
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 0; c < 3; ++c) Sg->SetCells(c, r, entries[r].Text[c]);
    FObjects[r] = entries[r].Obj;
    if (FObjects[r] == selected) keep = r;
  }
  SelectRow(keep);
}

void TFSelObj::ShowEmpty() {
  PanList->SetVisible(false);
  PanEmpty->SetVisible(true);
  LbId->SetVisible(false);
}

void TFSelObj::ShowId() {
  if (TKwDicoObject* obj = Selected()) LbId->SetCaption("(" + obj->Key() + ")");
}

void TFSelObj::FormShow(TObject*) {
  FSearch.clear();
  if (Mode == smConvert) PostCall(this, [this] { Convert(); });
}

void TFSelObj::BtSelectClick(TObject*) {
  if (Selected()) SetModalResult(mrOk);
}

void TFSelObj::BtCancelClick(TObject*) { SetModalResult(mrCancel); }

void TFSelObj::FormKeyPress(TObject*, char32_t& Key) {
  // Enter presses the default button (none in delete and convert modes),
  // Escape "Annuler".
  if (Key == 27) {
    Key = 0;
    SetModalResult(mrCancel);
    return;
  }
  if (Key == 13) {
    Key = 0;
    if ((Mode == smSelect || Mode == smModify || Mode == smExport) && Selected()) SetModalResult(mrOk);
    return;
  }
  if (FObjects.empty()) return;
  const uint64_t now = SelObjClock();
  if (now > FSearchDeadline) FSearch.clear();
  FSearchDeadline = now + 1000;
  if (Key == 8) {
    if (!FSearch.empty()) FSearch.pop_back();
  } else if (Key < 32) {
    return;
  } else {
    std::string ch;
    if (Key < 0x80) ch = std::string(1, static_cast<char>(Key));
    else ch = Utf8Encode(Key);
    FSearch += UpperCase(ch);
  }
  Key = 0;
  std::vector<TSelObjRow> rows;
  for (int r = 0; r < RowCount(); ++r) rows.push_back(RowText(r));
  const int column = FSortColumn == 1 ? 1 : FSortColumn == 2 ? 2 : 0;
  const int found = FSearch.empty() ? -1 : SelObjSearch(rows, column, FSearch);
  if (found < 0) {
    if (!FSearch.empty()) Beep();
    return;
  }
  SelectRow(found);
}

void TFSelObj::SgDblClick(TObject*) {
  if (Mode == smSelect || Mode == smModify || Mode == smExport)
    if (Selected()) SetModalResult(mrOk);
}

void TFSelObj::SgSelectCell(TObject*, int, int ARow, bool&) {
  if (ARow >= 0 && ARow < RowCount()) LbId->SetCaption("(" + FObjects[ARow]->Key() + ")");
}

void TFSelObj::Pan1MouseDown(TObject* Sender, TMouseButton, TShiftState, int, int) {
  const int column = Sender == Pan2 ? 1 : Sender == Pan3 ? 2 : 0;
  SortBy(column);
}

bool TFSelObj::DeleteOne(TKwDicoObject* Obj) {
  const int r = Dico->DeleteObject(Obj);
  CheckError(r);
  return r == 0;
}

void TFSelObj::BtDeleteClick(TObject*) {
  TKwDicoObject* obj = Selected();
  if (!obj || Mode != smDelete) return;
  if (MsgYesNo("Suppression définitive de :          \n   %s\n   %s\nConfirmez-vous ?", {obj->Name(), obj->Hint()}))
    return;
  if (obj->Kind() != dcCode) {
    // A form's code objects, each after the script objects that share the
    // form as their owner, from the dictionary's end to its start.
    const std::string owner = obj->Key();
    for (int i = Dico->GetCount() - 1; i >= 0; --i) {
      if (i >= Dico->GetCount()) continue;
      TKwDicoObject* code = Dico->Get(i);
      if (code->Kind() != dcCode || owner.empty() || !SameText(code->Parent(), owner)) continue;
      for (int j = Dico->GetCount() - 1; j >= 0; --j) {
        TKwDicoObject* script = Dico->Get(j);
        if (script->Kind() == dcScript && SameText(script->Parent(), owner)) DeleteOne(script);
      }
      DeleteOne(code);
      i = std::min(i, Dico->GetCount());
    }
  }
  const int row = Sg->Row();
  DeleteOne(obj);
  FObjects.erase(FObjects.begin() + row);
  for (int r = row; r < RowCount(); ++r)
    for (int c = 0; c < 3; ++c) Sg->SetCells(c, r, Sg->Cells(c, r + 1));
  if (FObjects.empty()) {
    ShowEmpty();
    BtDelete->SetEnabled(false);
    return;
  }
  Sg->SetRowCount(RowCount());
  SelectRow(std::min(row, RowCount() - 1));
}

void TFSelObj::Convert() {
  SetEnabled(false);
  NotLoaded.clear();
  std::vector<TKwDicoObject*> all;
  for (int i = 0; i < Dico->GetCount(); ++i)
    if (Dico->Get(i)->Kind() == Kind) all.push_back(Dico->Get(i));
  if (ProgressBar) {
    ProgressBar->SetRange(0, static_cast<int>(all.size()));
    ProgressBar->SetPosition(0);
    ProgressBar->SetStep(1);
  }
  // A read that fails leaves the object as it is: it is reported below, and
  // neither rewritten nor deleted.
  for (TKwDicoObject* obj : all) {
    if (obj->Read() != 0) obj->SetLoaded(false);
    if (ProgressBar) ProgressBar->StepIt();
    Application->ProcessMessages();
  }
  if (ProgressBar) ProgressBar->SetPosition(0);
  for (int r = 0; r < RowCount(); ++r) {
    SelectRow(r);
    Application->ProcessMessages();
    TKwDicoObject* obj = FObjects[r];
    if (!obj->Loaded())
      NotLoaded.push_back(obj->Name());
    else if (obj->GetIsTavFormat())
      CheckError(obj->WriteNewFormat());
    if (ProgressBar) ProgressBar->StepIt();
  }
  if (ProgressBar) ProgressBar->SetPosition(0);
  SetEnabled(true);
  if (!NotLoaded.empty()) {
    std::string list;
    for (const std::string& n : NotLoaded) list += "\n   " + n;
    MsgError("Objets non chargés par le serveur, conservés sans conversion :" + list);
  }
  SetModalResult(mrOk);
}

// ---- wrappers ----------------------------------------------------------------------

std::unique_ptr<TFSelObj> CreateObjectChooser(TKwDicoCategory Kind, int Mode, const std::string& Name,
                                              const std::string& Attribute) {
  auto dialog = std::make_unique<TFSelObj>(nullptr);
  dialog->Dico = SelObjDico;
  dialog->Build(Kind, Mode, Name, Attribute);
  return dialog;
}

bool SelectIntoEdit(TKwDicoCategory Kind, TKwPrefixEdit* Edit) {
  std::string name, suffix;
  SplitSuffix(Edit->FullText(), name, suffix);
  if (SameText(name, Edit->Prefix())) name.clear();
  auto dialog = CreateObjectChooser(Kind, smSelect, name, std::string());
  if (SelObjShowModal(*dialog) != mrOk || !dialog->Selected()) return false;
  Edit->SetFullText(dialog->Selected()->Name() + suffix);
  return true;
}

bool SelectByTablePrefix(TKwDicoCategory Kind, TKwPrefixEdit* Edit, const std::string& Prefix) {
  std::string name = Edit->FullText();
  if (SameText(name, Edit->Prefix())) name.clear();
  auto dialog = CreateObjectChooser(Kind, smSelect, name, name.empty() ? Prefix : std::string());
  if (SelObjShowModal(*dialog) != mrOk || !dialog->Selected()) return false;
  Edit->SetFullText(dialog->Selected()->Name());
  return true;
}

bool SelectDicoObject(TKwDicoCategory Kind, TKwDicoObject*& Obj, int Mode) {
  auto dialog = CreateObjectChooser(Kind, Mode, Obj ? Obj->Name() : std::string(), std::string());
  if (SelObjShowModal(*dialog) != mrOk || !dialog->Selected()) return false;
  Obj = dialog->Selected();
  CheckError(Obj->Read());
  return true;
}

void DeleteDicoObjectDialog(TKwDicoCategory Kind) {
  auto dialog = CreateObjectChooser(Kind, smDelete, std::string(), std::string());
  SelObjShowModal(*dialog);
}

void ExportDicoObjectDialog(TKwDicoCategory Kind) {
  auto dialog = CreateObjectChooser(Kind, smExport, std::string(), std::string());
  if (SelObjShowModal(*dialog) != mrOk || !dialog->Selected()) return;
  TKwDicoObject* obj = dialog->Selected();
  CheckError(obj->Read());
  TSaveDialog save(nullptr);
  save.Filter = kTavFilter;
  save.DefaultExt = "tav";
  save.Options = (1u << ofOverwritePrompt);
  std::string file = obj->GetFileName();
  if (file.empty()) file = obj->Name();
  save.FileName = std::filesystem::path(file).filename().replace_extension(".tav").string();
  if (!SelObjFileDialog(save)) return;
  if (!obj->ExportToFile(save.FileName)) MsgError("Impossible d'écrire le fichier %s", {save.FileName});
}

TKwDicoObject* ImportDicoObjectFile(TKwClientDico& Dico, const std::string& FileName, TKwDicoCategory Kind) {
  TKwDicoHeader header;
  std::vector<std::string> infos;
  DicoTextToObject(ReadFileText(FileName), header, infos);
  if (header.Kind != Kind)
    throw EKwDicoError("Le fichier " + FileName + " ne contient pas un objet " + DicoKindPrefix(Kind));
  TKwDicoObject* existing = Dico.ItemByName(header.Name, Kind);
  std::unique_ptr<TKwDicoObject> obj = NewDicoObject(&Dico, Kind);
  header.Key = existing ? existing->Key() : std::string();
  header.Date = 0;
  header.TavFormat = false;
  obj->SetHeader(header);
  obj->SetInfos(std::move(infos));
  CheckError(obj->Write());
  obj->SetLoaded(true);
  if (existing) {
    existing->Assign(*obj);
    existing->SetLoaded(true);
    return existing;
  }
  return Dico.AddObject(std::move(obj));
}

void ImportDicoObjectDialog(TKwDicoCategory Kind) {
  TOpenDialog open(nullptr);
  open.Filter = kTavFilter;
  open.DefaultExt = "tav";
  open.Options = (1u << ofFileMustExist) | (1u << ofPathMustExist);
  if (!SelObjFileDialog(open)) return;
  ImportDicoObjectFile(RequireDico(), open.FileName, Kind);
}

void ConvertDicoObjects(TKwDicoCategory Kind, TProgressBar* ProgressBar) {
  auto dialog = CreateObjectChooser(Kind, smConvert, std::string(), std::string());
  dialog->ProgressBar = ProgressBar;
  SelObjShowModal(*dialog);
}
