// The quotation's line form ("Mode fiche"): one line in a dialog with its
// article, group, comment, formula, designation and the article and quoted
// prices side by side, recalculated as the user types. The dialog works on
// a copy of the line, which "Valider" applies and "Annuler" drops.
#include <algorithm>

#include "TavVcl/analysis/KwDevisForm.h"
#include "TavVcl/analysis/KwDevisGrid.h"
#include "TavVcl/analysis/KwDevisToolbar.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/RichEdit.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A field of the dialog Owner (so that it is found by name) on Parent.
TEdit* NewField(TComponent* Owner, TWinControl* Parent, const char* Name, const std::string& Caption, int X, int Y, int W,
                bool Editable) {
  if (!Caption.empty()) {
    auto* l = new TLabel(Owner);
    l->SetParent(Parent);
    l->SetCaption(Caption);
    l->SetBounds(X, Y - 16, std::max(W, 7 * static_cast<int>(Utf8ToU32(Caption).size())), 15);
  }
  auto* e = new TEdit(Owner);
  e->SetName(Name);
  e->SetParent(Parent);
  e->SetBounds(X, Y, W, 21);
  e->SetReadOnly(!Editable);
  if (!Editable) e->SetColor(clBtnFace);
  return e;
}

}  // namespace

bool ShowDevisLineForm(const TKwDevisLineForm& Form, int Row) {
  TKwQuotation& Doc = Form.Doc;
  auto ShowMessage = [&](const std::string& Text) {
    if (Form.ShowMessage) Form.ShowMessage(Text);
  };
  TData& line = Doc.Line(Row);
  std::string family;
  bool replaced = false;
  const std::optional<std::string> code = Doc.GetValidCart(line.Article, family, replaced);
  if (!code) {
    ShowMessage("Code article non trouvé");
    return false;
  }
  line.Article = *code;
  TData work = line;  // applied only on "Valider"
  const bool heading = work.IsHeading();
  const bool editable = !Form.ReadOnly;

  std::unique_ptr<TForm> dlg(TForm::CreateNew(nullptr));
  dlg->SetCaption("Mode fiche");
  dlg->SetBorderStyle(bsDialog);
  dlg->SetPosition(poScreenCenter);
  dlg->SetClientSize(553, 393);
  TEdit* edCart = NewField(dlg.get(), dlg.get(), "EdCart", "Code Article :", 8, 24, 120, editable);
  edCart->SetVisible(!heading);
  TEdit* edGroup = NewField(dlg.get(), dlg.get(), "EdGroup", "Regroupement :", 140, 24, 30, editable);
  edGroup->SetCharCase(ecUpperCase);
  edGroup->SetMaxLength(1);
  TEdit* edHint = NewField(dlg.get(), dlg.get(), "EdHint", "Hint :", 250, 24, 295, editable);
  TEdit* edFormule = NewField(dlg.get(), dlg.get(), "EdFormule", "Formule :", 8, 68, 537, editable);
  auto* lDesi = new TLabel(dlg.get());
  lDesi->SetParent(dlg.get());
  lDesi->SetCaption("Désignation :");
  lDesi->SetBounds(8, 96, 100, 15);
  auto* rich = new TRichEdit(dlg.get());
  rich->SetName("RichForm");
  rich->SetParent(dlg.get());
  rich->SetBounds(8, 112, 537, 120);
  rich->SetRtfText(work.Text.empty() ? TKwQuotation::DefaultRtf("") : work.Text);
  rich->SetReadOnly(!editable);
  if (!editable) rich->SetColor(clBtnFace);

  auto* prices = new TPanel(dlg.get());
  prices->SetName("Panel12");
  prices->SetParent(dlg.get());
  prices->SetBounds(8, 240, 537, 110);
  prices->SetCaption("");
  prices->SetVisible(!heading);
  prices->SetEnabled(editable);
  auto* empty = new TPanel(dlg.get());
  empty->SetName("Panel2");
  empty->SetParent(dlg.get());
  empty->SetBounds(8, 240, 537, 110);
  empty->SetCaption("");
  empty->SetVisible(heading);
  const char* rowsCaption[2] = {"Fabrication", "Facturation"};
  for (int k = 0; k < 2; ++k) {
    auto* l = new TLabel(prices);
    l->SetParent(prices);
    l->SetCaption(rowsCaption[k]);
    l->SetBounds(4, 36 + 34 * k, 70, 15);
  }
  const bool free = work.Article == "*";
  TEdit* edPxArt = NewField(dlg.get(), prices, "EdPxArt", "Prix article", 80, 32, 70, editable && free);
  TEdit* edCfMge = NewField(dlg.get(), prices, "EdCfMge", "K Marge", 156, 32, 50, editable);
  TEdit* edQtArt = NewField(dlg.get(), prices, "EdQtArt", "Quantité", 212, 32, 70, false);
  TEdit* edUnArt = NewField(dlg.get(), prices, "EdUnArt", "U", 288, 32, 40, false);
  auto* cbUnArt = new TComboBox(dlg.get());
  cbUnArt->SetName("CbUnArt");
  cbUnArt->SetParent(prices);
  cbUnArt->SetBounds(288, 32, 60, 21);
  TEdit* edPxFac = NewField(dlg.get(), prices, "EdPxFac", "Prix unitaire", 354, 32, 80, false);
  TEdit* edTtFac = NewField(dlg.get(), prices, "EdTtFac", "Total HT", 440, 32, 90, false);
  TEdit* edMgInv = NewField(dlg.get(), prices, "EdMgInv", "", 156, 66, 50, false);
  TEdit* edPxDev = NewField(dlg.get(), prices, "EdPxDev", "", 354, 66, 80, editable);
  TEdit* edTtDev = NewField(dlg.get(), prices, "EdTtDev", "", 440, 66, 90, false);

  auto showUnit = [&] {
    const bool list = work.Article == "*";
    cbUnArt->SetVisible(list);
    edUnArt->SetVisible(!list);
    edUnArt->SetText(work.UnArt);
    cbUnArt->Items().Clear();
    if (Doc.Store())
      for (const std::string& u : Doc.Store()->Units()) cbUnArt->Items().Add(u);
    cbUnArt->SetItemIndex(cbUnArt->Items().IndexOf(work.UnArt));
    edPxArt->SetReadOnly(!(list && editable));
    edPxArt->SetColor(list && editable ? clWindow : clBtnFace);
  };
  auto fill = [&] {
    edCart->SetText(work.Article);
    edGroup->SetText(work.Group);
    edHint->SetText(work.Hint);
    edFormule->SetText(work.Formule);
    edPxArt->SetText(work.PxArt);
    edCfMge->SetText(work.CfMge);
    edQtArt->SetText(work.QtArt);
    edPxFac->SetText(work.PxFac);
    edTtFac->SetText(work.TtFac);
    edPxDev->SetText(work.PxDev);
    edTtDev->SetText(work.TtDev);
    showUnit();
  };
  auto shownUnit = [&] { return cbUnArt->Visible() ? cbUnArt->Text() : edUnArt->Text(); };
  // The fields recalculated on a copy that carries the line's unit, so
  // that group letters convert into it.
  auto updateForm = [&] {
    TData t;
    t.Formule = Trim(edFormule->Text());
    t.QtArt = edQtArt->Text();
    t.QtDev = edQtArt->Text();
    t.PxArt = edPxArt->Text();
    t.CfMge = edCfMge->Text();
    t.PxFac = edPxFac->Text();
    t.PxDev = edPxDev->Text();
    t.UnArt = shownUnit();
    const double mg = Doc.UpdateForm(t);
    edQtArt->SetText(t.QtArt);
    edPxArt->SetText(t.PxArt);
    edCfMge->SetText(t.CfMge);
    edPxFac->SetText(t.PxFac);
    edTtFac->SetText(t.TtFac);
    edPxDev->SetText(t.PxDev);
    edTtDev->SetText(t.TtDev);
    edMgInv->SetText(FloatToStr(RoundNum(mg, 4)));
  };
  fill();
  updateForm();
  for (TEdit* e : {edFormule, edPxArt, edCfMge, edPxDev}) {
    e->OnExit = [&, e](TObject*) {
      if (e->Modified()) updateForm();
    };
    e->OnKeyDown = [&](TObject*, Word& Key, TShiftState) {
      if (Key == VK_RETURN) {
        Key = 0;
        updateForm();
      }
    };
  }
  // A new article code: the copy takes the article's values.
  edCart->OnExit = [&](TObject*) {
    const std::string c = Trim(edCart->Text());
    if (SameText(c, work.Article)) return;
    if (Doc.GetValuesFromArt(work, c, work.Article)) {
      fill();
      rich->SetRtfText(work.Text.empty() ? TKwQuotation::DefaultRtf("") : work.Text);
      updateForm();
    } else {
      ShowMessage(Format("PROBLEME : code \"%s\" inconnu dans la base article", {c}));
      edCart->SetText(work.Article);
    }
  };

  auto* ok = new TButton(dlg.get());
  ok->SetName("KwButton1");
  ok->SetParent(dlg.get());
  ok->SetCaption("Valider");
  ok->SetBounds(372, 360, 80, 25);
  ok->SetModalResult(1);
  ok->SetVisible(editable);
  auto* cancel = new TButton(dlg.get());
  cancel->SetName("KwButton2");
  cancel->SetParent(dlg.get());
  cancel->SetCaption("Annuler");
  cancel->SetBounds(460, 360, 80, 25);
  cancel->SetModalResult(2);

  TKwDevisToolbar& toolbar = Form.Toolbar;
  toolbar.Show(rich, dlg.get(), 100, 88);
  toolbar.PanFont->SetEnabled(editable);
  // The toolbar goes back to the editor before the dialog is freed.
  struct TGiveBack {
    TKwDevisToolbar& T;
    ~TGiveBack() { T.Hide(); }
  } giveBack{toolbar};
  rich->OnSelectionChange = [&toolbar](TObject*) { toolbar.SelectionChange(); };
  const int result = Form.ShowDialog ? Form.ShowDialog(*dlg) : dlg->ShowModal();
  // The handlers use this function's locals: none may run once it returns.
  struct TDetach {
    std::vector<TEdit*> Edits;
    ~TDetach() {
      for (TEdit* e : Edits) {
        e->OnExit = nullptr;
        e->OnKeyDown = nullptr;
      }
    }
  } detach{{edCart, edFormule, edPxArt, edCfMge, edPxDev}};
  if (result != 1 || Form.ReadOnly) return false;
  if (edCart->Visible() && !SameText(Trim(edCart->Text()), work.Article)) edCart->OnExit(edCart);
  if (edFormule->Modified() || edPxArt->Modified() || edCfMge->Modified() || edPxDev->Modified()) updateForm();
  Doc.AddUndo();
  work.Article = Trim(edCart->Text());
  work.Group = UpperCase(Trim(edGroup->Text()));
  work.Formule = Trim(edFormule->Text());
  work.Hint = Trim(edHint->Text());
  work.UnArt = shownUnit();
  work.PxArt = edPxArt->Text();
  work.CfMge = edCfMge->Text();
  work.QtDev = edQtArt->Text();
  // The quoted unit is the one the dialog shows.
  work.UnDev = shownUnit();
  work.PxDev = edPxDev->Text();
  const std::string rtf = rich->RtfText();
  if (rtf != TKwQuotation::DefaultRtf("") || !work.Text.empty()) work.Text = rtf;
  line = work;
  Doc.RecalcAll();
  Doc.SetHeight(Row, std::max(18, DesignationHeight(Form.Canvas, line.Text) + 5));
  return true;
}
