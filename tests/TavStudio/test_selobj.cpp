// The object chooser against the server on a small dictionary: the columns
// per kind, the sort keys and the search, the wrappers' preselection, the
// delete cascade of a form, the export and import through a ".tav" file and
// a conversion in which an object cannot be read.
#include <filesystem>

#include "StudioFixture.h"
#include "TavStudio/editors/USelObj.h"
#include "TavVcl/controls/KwEdit.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Grids.h"
#include "platform/gui/PostedCalls.h"
#include "platform/gui/StdCtrls.h"

namespace studiotest {
namespace {

class Chooser : public StudioSessions {
protected:
  void SetUp() override {
    StudioSessions::SetUp();
    SavedShow = SelObjShowModal;
    SavedFile = SelObjFileDialog;
    SelObjDico = Dico.get();
    SelObjShowModal = [this](TForm& F) {
      auto& d = static_cast<TFSelObj&>(F);
      Seen.push_back({});
      for (int r = 0; r < d.RowCount(); ++r) Seen.back().push_back(d.RowText(r)[0]);
      return OnShow ? OnShow(d) : mrCancel;
    };
  }
  void TearDown() override {
    SelObjShowModal = SavedShow;
    SelObjFileDialog = SavedFile;
    SelObjDico = nullptr;
    StudioSessions::TearDown();
  }
  TKwDicoObject* Add(TKwDicoCategory Kind, const std::string& Name, const std::string& Hint = "",
                     const std::string& Prefix = "", const std::string& Parent = "") {
    auto o = NewDicoObject(Dico.get(), Kind);
    o->SetName(Name);
    o->SetHint(Hint);
    o->SetPrefix(Prefix);
    o->SetParent(Parent);
    EXPECT_EQ(o->Write(), 0) << Name;
    return Dico->AddObject(std::move(o));
  }
  bool Has(const std::string& Name) {
    TKwClientDico fresh;
    fresh.ShareSocket(Dico->Socket());
    fresh.Project = kProject;
    EXPECT_EQ(fresh.Load(), 0);
    return fresh.ItemByName(Name) != nullptr;
  }
  std::function<TModalResult(TFSelObj&)> OnShow;
  std::vector<std::vector<std::string>> Seen;

private:
  std::function<TModalResult(TForm&)> SavedShow;
  std::function<bool(TOpenDialog&)> SavedFile;
};

TEST_F(Chooser, EachKindShowsItsColumnsAndStartsOnItsSort) {
  Add(dcTable, "TBLzeta", "Z", "ZET");
  Add(dcTable, "TBLarticle", "Articles", "ART");
  Add(dcTable, "TBLclient", "Clients", "CLI");
  auto tables = CreateObjectChooser(dcTable, smSelect, "", "");
  EXPECT_EQ(tables->Pan1->Caption(), "Table");
  EXPECT_EQ(tables->Pan2->Caption(), "Préfixe");
  EXPECT_EQ(tables->Pan3->Caption(), "Conseil");
  EXPECT_EQ(tables->Sg->ColWidths(1), 79);
  EXPECT_EQ(tables->SortColumn(), 1);  // tables start on their prefix
  EXPECT_EQ(tables->RowText(0)[0], "TBLarticle");
  EXPECT_EQ(tables->RowText(2)[1], "ZET");
  EXPECT_NE(tables->LbInfo->Caption().find("l'objet TABLE à sélectionner"), std::string::npos);
  EXPECT_TRUE(tables->BtSelect->Default());

  auto users = CreateObjectChooser(dcUser, smSelect, "", "");
  EXPECT_FALSE(users->Pan2->Visible());
  EXPECT_EQ(users->RowText(0)[0], "USRADMIN");
  auto apps = CreateObjectChooser(dcApplication, smSelect, "", "");
  EXPECT_EQ(apps->Pan1->Caption(), "Projet");
  EXPECT_EQ(apps->RowText(0)[1], "MVProd");  // info 1, the title

  Add(dcDataBase, "DBAcompta", "", "")->SetString(2, "srv");
  auto dba = Dico->ItemByName("DBAcompta");
  dba->SetString(2, "srv");
  dba->SetInteger(4, 1433);
  ASSERT_EQ(dba->Write(), 0);
  dba->SetLoaded(false);
  auto bases = CreateObjectChooser(dcDataBase, smDelete, "", "");
  EXPECT_EQ(bases->RowText(0)[1], "srv - 1433");
  EXPECT_FALSE(bases->BtDelete->Default());
  EXPECT_TRUE(bases->BtDelete->Visible());

  auto none = CreateObjectChooser(dcEnum, smSelect, "", "");
  EXPECT_TRUE(none->PanEmpty->Visible());
  EXPECT_FALSE(none->BtSelect->Enabled());
}

TEST_F(Chooser, SortKeysAndSearchAsTables) {
  const TSelObjRow row = {"TBLarticle", "ART", "Articles"};
  EXPECT_EQ(SelObjSortKey(row, 0), "TBLarticle~ART~Articles");
  EXPECT_EQ(SelObjSortKey(row, 1), "ART~TBLarticle~Articles");
  EXPECT_EQ(SelObjSortKey(row, 2), "Articles~TBLarticle~ART");
  const std::vector<TSelObjRow> rows = {{"TBLclient", "CLI", "Clients"}, {"TBLarticle", "ART", "Articles"}};
  struct {
    int Column;
    std::string Text;
    int Row;
  } cases[] = {{0, "ART", 1}, {0, "TBL", -1}, {1, "CL", 0}, {2, "ARTI", 1}, {0, "CLIENTX", -1}};
  for (const auto& c : cases) EXPECT_EQ(SelObjSearch(rows, c.Column, c.Text), c.Row) << c.Text;

  // Typed into the dialog sorted by name; the pressed header changes nothing.
  Add(dcTable, "TBLclient", "Clients", "CLI");
  Add(dcTable, "TBLarticle", "Articles", "ART");
  auto d = CreateObjectChooser(dcTable, smSelect, "TBLclient", "");
  d->Pan1MouseDown(d->Pan1, mbLeft, {}, 0, 0);
  ASSERT_EQ(d->SortColumn(), 0);
  const auto before = d->RowText(0);
  d->Pan1MouseDown(d->Pan1, mbLeft, {}, 0, 0);
  EXPECT_EQ(d->RowText(0), before);
  EXPECT_EQ(d->Selected()->Name(), "TBLclient");  // kept through the sort
  uint64_t now = 10000;
  auto saved = SelObjClock;
  SelObjClock = [&] { return now; };
  for (char32_t k : {U'a', U'r', U't'}) d->FormKeyPress(d.get(), k);
  SelObjClock = saved;
  EXPECT_EQ(d->Selected()->Name(), "TBLarticle");
  EXPECT_EQ(d->LbId->Caption(), "(" + d->Selected()->Key() + ")");
}

TEST_F(Chooser, TheWrappersPreselectAndWriteBack) {
  Add(dcForm, "FRMproduit", "Produits", "PRO");
  Add(dcForm, "FRMart1", "Articles 1", "ART");
  Add(dcForm, "FRMart2", "Articles 2", "art");
  Add(dcForm, "FRMclient", "Clients", "CLI");
  TKwPrefixEdit edit(nullptr);
  edit.SetPrefix("FRM");
  edit.SetFullText("FRMproduit:2");
  std::string preselected;
  OnShow = [&](TFSelObj& d) {
    preselected = d.Selected()->Name();
    d.SelectRow(0);
    for (int r = 0; r < d.RowCount(); ++r)
      if (d.RowText(r)[0] == "FRMclient") d.SelectRow(r);
    return mrOk;
  };
  ASSERT_TRUE(SelectIntoEdit(dcForm, &edit));
  EXPECT_EQ(preselected, "FRMproduit");
  EXPECT_EQ(edit.FullText(), "FRMclient:2");

  TKwPrefixEdit empty(nullptr);
  empty.SetPrefix("FRM");
  OnShow = [&](TFSelObj& d) {
    preselected = d.Selected()->Name();
    return mrCancel;
  };
  EXPECT_FALSE(SelectByTablePrefix(dcForm, &empty, "ART"));
  EXPECT_EQ(preselected, "FRMart2");  // the last form of that prefix, case ignored
  EXPECT_EQ(empty.FullText(), "FRM");

  // A name not in the list: the box, then the first row.
  TKwDicoObject* obj = Dico->ItemByName("FRMclient");
  obj = nullptr;
  TKwPrefixEdit gone(nullptr);
  gone.SetPrefix("FRM");
  gone.SetFullText("FRMgone");
  Boxes.Shown.clear();
  SelectIntoEdit(dcForm, &gone);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_EQ(Boxes.Shown[0], "L'objet FRMgone est introuvable !");
  OnShow = [](TFSelObj&) { return mrOk; };
  EXPECT_TRUE(SelectDicoObject(dcForm, obj, smModify));
  EXPECT_TRUE(obj->Loaded());
}

// Without an object to show, the chooser starts on the first row of the
// order it shows (tables by prefix), not on the first name.
TEST_F(Chooser, WithoutAnObjectToShowTheFirstRowOfThePrefixOrderIsSelected) {
  Add(dcTable, "TBLadresse", "Adresses", "ZAD");
  Add(dcTable, "TBLarticle", "Articles", "ART");
  Add(dcTable, "TBLclient", "Clients", "CLI");
  std::string preselected;
  int row = -1;
  OnShow = [&](TFSelObj& d) {
    preselected = d.Selected() ? d.Selected()->Name() : "";
    row = d.Sg->Row();
    return mrCancel;
  };
  TKwDicoObject* obj = nullptr;
  EXPECT_FALSE(SelectDicoObject(dcTable, obj, smModify));
  EXPECT_EQ(preselected, "TBLarticle");
  EXPECT_EQ(row, 0);
}

TEST_F(Chooser, DeletingAFormTakesItsCodeAndScriptsAndNothingElse) {
  TKwDicoObject* form = Add(dcForm, "FRMarticle", "Articles", "ART");
  TKwDicoObject* other = Add(dcForm, "FRMclient", "Clients", "CLI");
  Add(dcCode, "CODarticle", "", "", form->Key());
  Add(dcScript, "SCParticle", "", "", form->Key());
  Add(dcCode, "CODclient", "", "", other->Key());
  Add(dcScript, "SCPclient", "", "", other->Key());
  auto pick = [this](const std::string& Name) {
    return [this, Name](TFSelObj& d) {
      for (int r = 0; r < d.RowCount(); ++r)
        if (d.RowText(r)[0] == Name) d.SelectRow(r);
      d.SgDblClick(&d);  // nothing in delete mode
      EXPECT_EQ(d.ModalResult(), mrNone);
      d.BtDeleteClick(&d);
      return mrCancel;
    };
  };
  Boxes.Answers = {1};  // "Non": nothing is deleted
  OnShow = pick("FRMarticle");
  DeleteDicoObjectDialog(dcForm);
  EXPECT_TRUE(Has("FRMarticle"));
  EXPECT_TRUE(Has("CODarticle"));

  Boxes.Answers = {0};
  DeleteDicoObjectDialog(dcForm);
  for (const char* gone : {"FRMarticle", "CODarticle", "SCParticle"}) EXPECT_FALSE(Has(gone)) << gone;
  for (const char* kept : {"FRMclient", "CODclient", "SCPclient"}) EXPECT_TRUE(Has(kept)) << kept;

  // A code object deleted directly leaves the form's scripts.
  Boxes.Answers = {0};
  OnShow = pick("CODclient");
  DeleteDicoObjectDialog(dcCode);
  EXPECT_FALSE(Has("CODclient"));
  EXPECT_TRUE(Has("SCPclient"));
  EXPECT_TRUE(Has("FRMclient"));
}

TEST_F(Chooser, AFormExportedThenImportedComesBackWithItsInfos) {
  TKwDicoObject* form = Add(dcForm, "FRMarticle", "Articles", "ART");
  form->SetString(1, "ligne 1\r\nligne 2");
  form->SetString(7, "X");
  ASSERT_EQ(form->Write(), 0);
  const std::vector<std::string> infos = form->Infos();
  const std::string file = Tmp.File("frmarticle.tav");
  OnShow = [](TFSelObj&) { return mrOk; };
  SelObjFileDialog = [&](TOpenDialog& D) {
    EXPECT_EQ(D.Filter, "Fichier TAV (*.tav)|*.tav");
    EXPECT_EQ(D.DefaultExt, "tav");
    D.FileName = file;
    return true;
  };
  ExportDicoObjectDialog(dcForm);
  ASSERT_TRUE(std::filesystem::exists(file));
  form->SetString(1, "changed");
  form->SetString(7, "");
  ASSERT_EQ(form->Write(), 0);
  ImportDicoObjectDialog(dcForm);
  TKwClientDico fresh;
  fresh.ShareSocket(Dico->Socket());
  fresh.Project = kProject;
  ASSERT_EQ(fresh.Load(), 0);
  TKwDicoObject* back = fresh.ItemByName("FRMarticle");
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Read(), 0);
  EXPECT_EQ(back->Infos(), infos);
  EXPECT_EQ(back->Key(), form->Key());  // the same object, not a second one
}

TEST_F(Chooser, AConversionReportsAnObjectItCannotReadAndKeepsIt) {
  Add(dcMenu, "MNUgood", "");
  TKwDicoObject* bad = Add(dcMenu, "MNUbad", "");
  bad->SetLoaded(false);
  Dico->Get(0);
  // The object's own file (Dico/MNU/<key>.hv) damaged behind the server's back.
  std::string damaged;
  for (const auto& e : std::filesystem::recursive_directory_iterator(Projects.Path()))
    if (e.is_regular_file() && e.path().filename() == bad->GetFileName() && e.path().parent_path().filename() == "MNU")
      damaged = e.path().string();
  ASSERT_FALSE(damaged.empty()) << bad->GetFileName();
  std::ofstream(damaged, std::ios::trunc) << "garbage\r\n";
  ASSERT_EQ(Dico->ClearCache(), 0);
  TProgressBar bar(nullptr);
  OnShow = [](TFSelObj& d) { return d.ShowModal(); };  // the conversion starts once shown
  Boxes.Shown.clear();
  ConvertDicoObjects(dcMenu, &bar);
  ASSERT_EQ(Boxes.Shown.size(), 1u);
  EXPECT_NE(Boxes.Shown[0].find("MNUbad"), std::string::npos);
  EXPECT_EQ(Boxes.Shown[0].find("MNUgood"), std::string::npos);
  EXPECT_TRUE(Has("MNUbad"));
  EXPECT_TRUE(Has("MNUgood"));
}

TEST_F(Chooser, ShownModallyItsButtonsAndKeysClose) {
  Add(dcMenu, "MNUa");
  Add(dcMenu, "MNUb");
  struct {
    const char* Press;  // a button, or a key
    TModalResult Result;
  } cases[] = {{"Modifier", mrOk}, {"Annuler", mrCancel}, {"Enter", mrOk}, {"Escape", mrCancel}};
  for (const auto& c : cases) {
    auto d = CreateObjectChooser(dcMenu, smModify, "MNUb", "");
    TFSelObj* dialog = d.get();
    PostCall(dialog, [dialog, &c] {
      const std::string press = c.Press;
      if (press == "Modifier") SimulateClick(dialog->BtModify, 5, 5);
      if (press == "Annuler") SimulateClick(dialog->BtCancel, 5, 5);
      char32_t key = press == "Enter" ? 13 : 27;
      if (press == "Enter" || press == "Escape") dialog->FormKeyPress(dialog, key);
    });
    EXPECT_EQ(d->ShowModal(), c.Result) << c.Press;
    EXPECT_EQ(d->Selected()->Name(), "MNUb");
  }
}

}  // namespace
}  // namespace studiotest
