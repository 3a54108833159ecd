#include "RereviruCommercialScreen.h"

#include <cstdlib>

#include "RereviruCommercialEntries.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwDbBackend.h"
#include "platform/gui/Grids.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

const bool kGescomClasses = [] {
  RegisterClasses({&TKwPanel::StaticClass(), &TKwLabel::StaticClass(), &TKwEdit::StaticClass(),
                   &TKwComboBox::StaticClass(), &TKwButton::StaticClass(), &TKwPageControl::StaticClass(),
                   &TKwTabSheet::StaticClass(), &TStringGrid::StaticClass()});
  return true;
}();

struct TColumn {
  const char* Caption;
  int Width;
};

// Grid G with its heading row and one row per row of Rows (an empty row
// when there is none: a grid keeps one below its headings).
void Fill(TStringGrid* G, const std::vector<TColumn>& Columns, const std::vector<std::vector<std::string>>& Rows) {
  G->SetColCount(static_cast<int>(Columns.size()));
  G->SetRowCount(static_cast<int>(std::max<size_t>(Rows.size(), 1) + 1));
  for (size_t c = 0; c < Columns.size(); ++c) {
    G->SetColWidths(static_cast<int>(c), Columns[c].Width);
    G->SetCells(static_cast<int>(c), 0, Columns[c].Caption);
    if (Rows.empty()) G->SetCells(static_cast<int>(c), 1, "");
  }
  for (size_t r = 0; r < Rows.size(); ++r)
    for (size_t c = 0; c < Columns.size() && c < Rows[r].size(); ++c)
      G->SetCells(static_cast<int>(c), static_cast<int>(r + 1), Rows[r][c]);
}

// A number as the database writes it, shown without trailing zeros.
std::string Shown(const std::string& Number) {
  char* end = nullptr;
  const double v = std::strtod(Number.c_str(), &end);
  return end && *end == 0 && !Number.empty() ? FormatFloat("0.####", v) : Number;
}

std::vector<std::vector<std::string>> Numbers(TKwDbResult R, std::initializer_list<size_t> Columns) {
  for (std::vector<std::string>& row : R.Rows)
    for (size_t c : Columns)
      if (c < row.size()) row[c] = Shown(row[c]);
  return R.Rows;
}

void Choices(TKwComboBox* Box, const std::vector<std::string>& Items, bool Blank) {
  const std::string kept = Box->Text();
  Box->Items()->Clear();
  if (Blank) Box->Items()->Add("");
  for (const std::string& i : Items) Box->Items()->Add(i);
  const int at = Box->Items()->IndexOf(kept);
  Box->SetItemIndex(at >= 0 ? at : 0);
}

// A typed number ("," or "." as its decimal mark): 0 for an empty text; a
// text that is not one refused.
double Number(const std::string& Text, const std::string& Name) {
  std::string t = Trim(Text);
  if (t.empty()) return 0;
  for (char& c : t)
    if (c == ',') c = '.';
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (!end || *end != 0) throw ECommercialEntry(Name + " : nombre attendu (" + Text + ")");
  return v;
}
double Number(TKwEdit* Edit, const std::string& Name) { return Number(Edit->Text(), Name); }

// Runs an entry; its refusal shown, the lists read again after it.
template <class F>
bool Entry(TFGescom* Screen, F Do) {
  try {
    Do();
  } catch (const ECommercialEntry& E) {
    MsgError(E.what());
    return false;
  } catch (const std::exception& E) {
    MsgError(std::string("Erreur de la base de la gestion commerciale : ") + E.what());
    return false;
  }
  Screen->Refresh();
  return true;
}

// The first cell of the grid's current row, "" on its heading or an empty row.
std::string CurrentKey(TStringGrid* G) {
  const int row = G->Row();
  return row >= 1 && row < G->RowCount() ? Trim(G->Cells(0, row)) : std::string();
}

}  // namespace

const std::vector<std::string>& CommercialTrackingCaptions() {
  static const std::vector<std::string> captions = {"Aucun", "Stock", "Lot", "Série"};
  return captions;
}

TAV_DEFINE_ABSTRACT(TFGescom, TForm, m) {
#define F(N) m.Field(#N, &TFGescom::N)
  F(PGCmain); F(TABart); F(TABvte); F(TABach); F(TABstk); F(TABaut); F(LABbase); F(BTNactu);
  F(GRDart); F(EDIartcode); F(EDIartdesi); F(EDIartpa); F(EDIartref); F(EDIartprix); F(EDIartdelai);
  F(CBXartfam); F(CBXartuni); F(CBXartsuivi); F(CBXartfou); F(BTNartcree);
  F(GRDvte); F(GRDvtelig); F(CBXvtecli); F(CBXvteart); F(EDIvteref); F(EDIvteqte); F(EDIvtedate); F(EDIvteprix);
  F(BTNvteligne); F(BTNvtevide); F(BTNvtecree);
  F(GRDach); F(EDIachqte); F(EDIachlot); F(EDIachserie); F(CBXachdep); F(BTNachrec);
  F(GRDstk); F(GRDaut); F(BTNautrel);
#undef F
  m.Method("BTNartcreeClick", &TFGescom::BTNartcreeClick);
  m.Method("BTNvteligneClick", &TFGescom::BTNvteligneClick);
  m.Method("BTNvtevideClick", &TFGescom::BTNvtevideClick);
  m.Method("BTNvtecreeClick", &TFGescom::BTNvtecreeClick);
  m.Method("BTNachrecClick", &TFGescom::BTNachrecClick);
  m.Method("BTNautrelClick", &TFGescom::BTNautrelClick);
}

TFGescom::TFGescom(TComponent* AOwner, TKwDbBackend& Db, const std::string& Database) : TForm(AOwner), FDb(&Db) {
  (void)kGescomClasses;
  LABbase->SetCaption("Base de la gestion commerciale : " + Database);
  for (TStringGrid* g : {GRDart, GRDvte, GRDvtelig, GRDach, GRDstk, GRDaut}) {
    TGridOptions o = g->Options();
    o.Include(goRowSelect);
    g->SetOptions(o);
  }
  for (const std::string& c : CommercialTrackingCaptions()) CBXartsuivi->Items()->Add(c);
  CBXartsuivi->SetItemIndex(1);
  BTNactu->OnClick = [this](TObject*) { Refresh(); };
  Refresh();
  ShowPending();
}

void TFGescom::Refresh() {
  TKwDbBackend& db = *FDb;
  Fill(GRDart,
       {{"Article", 120}, {"Désignation", 240}, {"Famille", 110}, {"Suivi", 60}, {"Prix achat", 80},
        {"Fournisseur", 90}, {"Réf. fournisseur", 140}},
       Numbers(CommercialArticles(db), {4}));
  Fill(GRDvte,
       {{"N°", 90}, {"Client", 70}, {"Date", 80}, {"Réf. client", 160}, {"Article", 110}, {"Quantité", 70},
        {"Livraison", 80}, {"Prix", 70}},
       Numbers(CommercialSalesOrders(db), {5, 7}));
  Fill(GRDach,
       {{"Ligne", 50}, {"N°", 100}, {"Fournisseur", 90}, {"Article", 120}, {"Commandé", 80}, {"Reçu", 80},
        {"Livraison", 80}, {"Etat", 80}},
       Numbers(CommercialPurchaseLines(db), {4, 5}));
  Fill(GRDstk, {{"Article", 120}, {"Dépôt", 90}, {"Lot", 110}, {"Série", 110}, {"Quantité", 80}, {"Prix", 80}},
       Numbers(CommercialStock(db), {4, 5}));
  Fill(GRDaut, {{"N°", 50}, {"Document", 90}, {"Etat", 80}, {"Motif", 300}, {"Entête", 330}},
       CommercialQueue(db).Rows);
  Choices(CBXartfam, CommercialCodes(db, "families"), true);
  Choices(CBXartuni, CommercialCodes(db, "units"), false);
  Choices(CBXartfou, CommercialCodes(db, "suppliers"), true);
  Choices(CBXvtecli, CommercialCodes(db, "customers"), false);
  Choices(CBXvteart, CommercialCodes(db, "articles"), false);
  Choices(CBXachdep, CommercialCodes(db, "depots"), false);
}

void TFGescom::BTNartcreeClick(TObject*) {
  Entry(this, [this] {
    TCommercialArticle a;
    a.Code = EDIartcode->Text();
    a.Label = EDIartdesi->Text();
    a.Family = CBXartfam->Text();
    a.Unit = CBXartuni->Text();
    const int tracking = std::max(0, CBXartsuivi->ItemIndex());
    a.Tracking = static_cast<TCommercialTracking>(tracking);
    a.PurchasePrice = Number(EDIartpa, "Dernier prix achat");
    a.Supplier = CBXartfou->Text();
    a.Reference = EDIartref->Text();
    a.SupplierPrice = Number(EDIartprix, "Prix");
    a.LeadDays = static_cast<int>(Number(EDIartdelai, "Délai"));
    AddCommercialArticle(*FDb, a);
    for (TKwEdit* e : {EDIartcode, EDIartdesi, EDIartpa, EDIartref, EDIartprix, EDIartdelai}) e->SetText("");
  });
}

void TFGescom::BTNvteligneClick(TObject*) {
  try {
    const double quantity = Number(EDIvteqte, "Quantité");
    Number(EDIvteprix, "Prix unitaire");
    if (Trim(CBXvteart->Text()).empty()) throw ECommercialEntry("Article manquant");
    if (!(quantity > 0)) throw ECommercialEntry("Quantité à commander supérieure à 0");
  } catch (const ECommercialEntry& E) {
    MsgError(E.what());
    return;
  }
  FPending.push_back({Trim(CBXvteart->Text()), Trim(EDIvteqte->Text()), Trim(EDIvtedate->Text()),
                      Trim(EDIvteprix->Text())});
  for (TKwEdit* e : {EDIvteqte, EDIvteprix}) e->SetText("");
  ShowPending();
}

void TFGescom::BTNvtevideClick(TObject*) {
  FPending.clear();
  ShowPending();
}

void TFGescom::ShowPending() {
  std::vector<std::vector<std::string>> rows;
  for (const TPendingLine& l : FPending) rows.push_back({l.Article, l.Quantity, l.Delivery, l.Price});
  Fill(GRDvtelig, {{"Article", 120}, {"Quantité", 80}, {"Livraison", 90}, {"Prix unitaire", 90}}, rows);
  BTNvtecree->SetEnabled(!FPending.empty());
}

void TFGescom::BTNvtecreeClick(TObject*) {
  std::string number;
  const bool done = Entry(this, [this, &number] {
    TCommercialSalesOrder o;
    o.Customer = CBXvtecli->Text();
    o.Reference = EDIvteref->Text();
    for (const TPendingLine& l : FPending)
      o.Lines.push_back({l.Article, Number(l.Quantity, "Quantité"), l.Delivery, Number(l.Price, "Prix unitaire")});
    number = AddCommercialSalesOrder(*FDb, o);
  });
  if (!done) return;
  FPending.clear();
  EDIvteref->SetText("");
  ShowPending();
  MsgOk("Commande " + number + " enregistrée");
}

void TFGescom::BTNachrecClick(TObject*) {
  Entry(this, [this] {
    const std::string line = CurrentKey(GRDach);
    if (line.empty()) throw ECommercialEntry("Choisissez la ligne de commande à réceptionner");
    ReceiveCommercialPurchase(*FDb, std::atoll(line.c_str()), Number(EDIachqte, "Quantité reçue"), CBXachdep->Text(),
                              EDIachlot->Text(), EDIachserie->Text());
    for (TKwEdit* e : {EDIachqte, EDIachlot, EDIachserie}) e->SetText("");
  });
}

void TFGescom::BTNautrelClick(TObject*) {
  Entry(this, [this] {
    const std::string document = CurrentKey(GRDaut);
    if (document.empty()) throw ECommercialEntry("Choisissez le document à relancer");
    RetryCommercialDocument(*FDb, std::atoll(document.c_str()));
  });
}
