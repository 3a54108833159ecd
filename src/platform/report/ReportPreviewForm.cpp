// The preview window: its tool bar (images by name from the program's
// registry, captions when it has none; buttons shown by the report's
// preview options and the program's flags), thumbnails, outline, status
// bar and keys; and the outputs its buttons and its automatic path produce
// from the run's parameters: print, PDF, mail, fax, zip and the exports.
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gui/Buttons.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/office/OfficeZip.h"
#include "platform/os/Files.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportPrepared.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportPrint.h"
#include "platform/report/ReportUi_p.h"
#include "platform/rtl/SysUtils.h"

namespace frxform {

std::string Param(const char* Key) { return frxPreview::Params ? Trim(frxPreview::Params->Values(Key)) : ""; }
bool IsTrue(const std::string& V) { return SameText(V, "True"); }
int IntParam(const char* Key, int Default) {
  int v = 0;
  return TryStrToInt(Param(Key), v) ? v : Default;
}

// A list of the parameters: "~" read as ";" (a value cannot hold ";"),
// split at ";", blanks trimmed, empty items dropped.
std::vector<std::string> ListParam(const char* Key) {
  std::string v = Param(Key);
  std::replace(v.begin(), v.end(), '~', ';');
  std::vector<std::string> out;
  size_t at = 0;
  while (at <= v.size()) {
    const size_t semi = v.find(';', at);
    const std::string item = Trim(v.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
    if (!item.empty()) out.push_back(item);
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  return out;
}
std::string TextParam(const char* Key) {
  std::string v = Param(Key);
  std::replace(v.begin(), v.end(), '~', ';');
  return v;
}

// The report's output name (else its title, else its name) as a file
// name: no separator, no control character.
std::string FileTitle(const TfrxReport& Report) {
  std::string t = Trim(!Report.OutputName.empty() ? Report.OutputName
                       : Report.Title.empty()      ? Report.Name()
                                                   : Report.Title);
  for (char& c : t)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32 || c == '*' || c == '?' ||
        c == '"' || c == '<' || c == '>' || c == '|')
      c = '_';
  if (t.empty() || t[0] == '.') t = "rapport" + t;
  return t;
}

// The PDF the outputs write: the pages from PdfFirstPage to PdfLastPage
// (0: the first, the last), with PdfPassword when given.
void SetUpPdf(TfrxPDFExport& Pdf, int Count) {
  const int first = IntParam("PdfFirstPage", 0), last = IntParam("PdfLastPage", 0);
  if (first > 0 || last > 0)
    Pdf.PageNumbers = std::to_string(std::max(1, first)) + "-" + std::to_string(last > 0 ? last : std::max(Count, 1));
  Pdf.Password = frxPreview::Params ? frxPreview::Params->Values("PdfPassword") : std::string();
}

bool AskFile(const std::string& Title, const std::string& Filter, const std::string& Ext, std::string& FileName) {
  TSaveDialog dialog(nullptr);
  dialog.Title = Title;
  dialog.Filter = Filter;
  dialog.DefaultExt = Ext;
  dialog.FileName = FileName;
  dialog.Options = 1u << ofOverwritePrompt;
  if (!dialog.Execute()) return false;
  FileName = dialog.FileName;
  return true;
}

struct TButtonInfo {
  const char* Name;
  const char* Image;  // in the program's registry
  const char* Caption;
  const char* Hint;
  int Width;          // without an image
  bool GroupEnd;      // a gap after it
};
const TButtonInfo kButtons[] = {
    {"PrintB", "ImPrinter", "Imprimer", "Imprimer (Ctrl+P)", 64, false},
    {"PdfB", "ImPdf", "PDF", "Enregistrer en PDF", 40, false},
    {"MailB", "ImMail", "Courriel", "Envoyer par courriel", 60, false},
    {"FaxB", "ImFax", "Fax", "Envoyer par télécopie", 36, false},
    {"ZipB", "ImZip", "Zip", "Enregistrer dans une archive zip", 36, false},
    {"ExportB", "ImExport", "Exporter", "Exporter", 64, false},
    {"ExportQuickB", "", "Rapide", "Export rapide de toutes les pages", 52, true},
    {"FirstB", "ImFirst", "|<", "Première page", 28, false},
    {"PriorB", "ImPrior", "<", "Page précédente", 28, false},
    {"PageE", "", "", "Page", 0, false},
    {"NextB", "ImNext", ">", "Page suivante", 28, false},
    {"LastB", "ImLast", ">|", "Dernière page", 28, true},
    {"ZoomOutB", "ImZoomMinus", "-", "Zoom arrière", 24, false},
    {"ZoomInB", "ImZoomPlus", "+", "Zoom avant", 24, false},
    {"ZoomCB", "", "", "Zoom", 0, true},
    {"FindB", "", "Rechercher", "Rechercher un texte (Ctrl+F)", 76, false},
    {"FindNextB", "", "Suivant", "Rechercher le suivant (F3)", 56, true},
    {"PageSetupB", "", "Mise en page", "Mise en page", 88, false},
    {"OutlineB", "", "Plan", "Afficher le plan", 40, false},
    {"ThumbB", "", "Miniatures", "Afficher les miniatures", 74, true},
    {"CloseB", "ImClose", "Fermer", "Fermer", 56, false},
};

}  // namespace frxform

using namespace frxform;

TAV_DEFINE_COMPONENT(TfrxPreviewForm, TForm, m) {}

TfrxPreviewForm::TfrxPreviewForm(TComponent* AOwner) : TForm(AOwner, TCreateNew{}) {
  SetName("frxPreviewForm");
  SetCaption("Aperçu");
  SetKeyPreview(true);
  SetClientSize(900, 680);
  SetPosition(poScreenCenter);
  FTools = new TPanel(this);
  FTools->SetName("ToolsP");
  FTools->SetParent(this);
  FTools->SetAlign(alTop);
  FTools->SetHeight(32);
  FTools->SetBevelOuter(bvNone);
  FTools->SetCaption("");
  FStatus = new TStatusBar(this);
  FStatus->SetName("StatusBar");
  FStatus->SetParent(this);
  FStatus->SetAlign(alBottom);
  FStatus->SetSimplePanel(true);
  FSide = new TPanel(this);
  FSide->SetName("SideP");
  FSide->SetParent(this);
  FSide->SetAlign(alLeft);
  FSide->SetWidth(170);
  FSide->SetBevelOuter(bvNone);
  FSide->SetCaption("");
  FSide->SetVisible(false);
  FOutline = new TTreeView(this);
  FOutline->SetName("OutlineTV");
  FOutline->SetParent(FSide);
  FOutline->SetAlign(alTop);
  FOutline->SetHeight(220);
  FOutline->SetVisible(false);
  FOutline->OnChange = [this](TObject*, TTreeNode* Node) {
    if (Node && Node->Data()) FPreview->SetPageNo(static_cast<int>(reinterpret_cast<intptr_t>(Node->Data())));
  };
  FThumbnails = new TfrxPreview(this);
  FThumbnails->SetName("ThumbnailsPV");
  FThumbnails->SetParent(FSide);
  FThumbnails->SetAlign(alClient);
  FThumbnails->SetVisible(false);
  FPreview = new TfrxPreview(this);
  FPreview->SetName("PreviewPV");
  FPreview->SetParent(this);
  FPreview->SetAlign(alClient);
  FPreview->OnPageChanged = [this](TObject*) { PageChanged(); };
  FThumbnails->SetThumbnailsOf(FPreview);
  BuildTools();
}

TfrxPreviewForm::~TfrxPreviewForm() {
  Destroying();
  if (TfrxReport* r = FPreview ? FPreview->Report() : nullptr)
    if (r->Preview() == FPreview) r->SetPreview(nullptr);
}

void TfrxPreviewForm::BuildTools() {
  int x = 4;
  for (const TButtonInfo& info : kButtons) {
    const std::string name = info.Name;
    if (name == "ZoomCB") {
      FZoomCB = new TComboBox(this);
      FZoomCB->SetName("ZoomCB");
      FZoomCB->SetParent(FTools);
      FZoomCB->SetStyle(csDropDownList);
      for (const char* z : {"25%", "50%", "75%", "100%", "150%", "200%", "Largeur de la page", "Page entière"})
        FZoomCB->Items().Add(z);
      FZoomCB->SetBounds(x, 5, 130, 22);
      FZoomCB->SetHint(info.Hint);
      FZoomCB->OnChange = [this](TObject*) {
        static const double zooms[] = {0.25, 0.5, 0.75, 1, 1.5, 2};
        const int i = FZoomCB->ItemIndex();
        if (i >= 0 && i < 6) FPreview->SetZoom(zooms[i]);
        else if (i == 6) FPreview->SetZoomMode(zmPageWidth);
        else if (i == 7) FPreview->SetZoomMode(zmWholePage);
        PageChanged();
      };
      x += 134;
    } else if (name == "PageE") {
      FPageE = new TEdit(this);
      FPageE->SetName("PageE");
      FPageE->SetParent(FTools);
      FPageE->SetBounds(x, 5, 44, 22);
      FPageE->SetHint(info.Hint);
      FPageE->OnKeyPress = [this](TObject*, char32_t& Key) {
        if (Key != '\r') return;
        int n = 0;
        if (TryStrToInt(Trim(FPageE->Text()), n)) FPreview->SetPageNo(n);
        PageChanged();
        Key = 0;
      };
      x += 48;
    } else {
      auto* b = new TSpeedButton(this);
      b->SetName(name);
      b->SetParent(FTools);
      b->SetFlat(true);
      b->SetHint(info.Hint);
      b->SetShowHint(true);
      TBitmap glyph;
      const bool image = *info.Image && frxPreviewHooks().Image && frxPreviewHooks().Image(info.Image, glyph) &&
                         glyph.Width() > 0;
      if (image) {
        b->SetGlyph(glyph);
        if (glyph.Width() == 2 * glyph.Height()) b->SetNumGlyphs(2);
        b->SetBounds(x, 3, 26, 26);
      } else {
        b->SetCaption(info.Caption);
        b->SetBounds(x, 3, info.Width, 26);
      }
      // The two switches stay down while their panel shows.
      if (name == "OutlineB" || name == "ThumbB") {
        b->SetGroupIndex(name == "OutlineB" ? 1 : 2);
        b->SetAllowAllUp(true);
      }
      FButtons.push_back(b);
      x += b->Width() + 2;
    }
    if (info.GroupEnd) x += 8;
  }
  auto on = [this](const char* Name, std::function<void()> Do) {
    if (TSpeedButton* b = Button(Name))
      b->OnClick = [this, Do](TObject*) {
        try {
          Do();
        } catch (const EAbort&) {
        } catch (const std::exception& e) {
          ShowError(e);
        }
      };
  };
  on("PrintB", [this] { PrintReport(true); });
  on("PdfB", [this] { PdfReport(true); });
  on("MailB", [this] { MailReport(true); });
  on("FaxB", [this] { FaxReport(true); });
  on("ZipB", [this] { ZipReport(true); });
  auto exportMenu = [this](const char* Name, bool Quick) {
    TSpeedButton* b = Button(Name);
    TPopupMenu menu(nullptr);
    for (TfrxCustomExportFilter* f : frxExportFilters()) {
      auto* item = new TMenuItem(&menu);
      item->SetCaption(f->GetDescription() + "...");
      item->OnClick = [this, f, Quick](TObject*) { ExportReport(*f, Quick); };
      menu.Items()->Add(item);
    }
    if (menu.Items()->Count() == 0) {
      frxShowMessage("Aucun format d'export n'est disponible");
      return;
    }
    const TPoint at = b->ClientToScreen(Point(0, b->Height()));
    menu.Popup(at.X, at.Y);
  };
  on("ExportB", [exportMenu] { exportMenu("ExportB", false); });
  on("ExportQuickB", [exportMenu] { exportMenu("ExportQuickB", true); });
  on("ZoomInB", [this] {
    FPreview->ZoomIn();
    PageChanged();
  });
  on("ZoomOutB", [this] {
    FPreview->ZoomOut();
    PageChanged();
  });
  on("FindB", [this] { AskFind(false); });
  on("FindNextB", [this] { AskFind(true); });
  on("PageSetupB", [this] { PageSetup(); });
  on("OutlineB", [this] { SetOutlineVisible(!OutlineVisible()); });
  on("ThumbB", [this] { SetThumbnailsVisible(!ThumbnailsVisible()); });
  on("FirstB", [this] { FPreview->First(); });
  on("PriorB", [this] { FPreview->Prior(); });
  on("NextB", [this] { FPreview->Next(); });
  on("LastB", [this] { FPreview->Last(); });
  on("CloseB", [this] {
    if (Modal()) SetModalResult(mrCancel);
    else Close();
  });
}

TSpeedButton* TfrxPreviewForm::Button(const std::string& Name) const {
  for (TSpeedButton* b : FButtons)
    if (SameText(b->Name(), Name)) return b;
  return nullptr;
}

void TfrxPreviewForm::SetReport(TfrxReport* Report) {
  FPreview->SetReport(Report);
  FThumbnails->SetReport(Report);
  if (Report) Report->SetPreview(FPreview);
  ApplyOptions();
  FillOutline();
  PageChanged();
}

// What the options and the program's flags show; the shown buttons laid
// out again from the left.
void TfrxPreviewForm::ApplyOptions() {
  TfrxReport* report = FPreview->Report();
  const TfrxPreviewOptions options = report ? report->PreviewOptions() : TfrxPreviewOptions();
  auto has = [&](TfrxPreviewButton B) { return (options.Buttons & (1u << B)) != 0; };
  auto flag = [](const char* F) { return frxPreviewHooks().Flag && frxPreviewHooks().Flag(F); };
  auto show = [&](const char* Name, bool Visible) {
    if (TSpeedButton* b = Button(Name)) b->SetVisible(Visible);
  };
  show("PrintB", has(pbPrint));
  show("PdfB", !flag(frxHidePdfButton));
  show("MailB", !flag(frxHideMailButton));
  show("FaxB", !flag(frxHideFaxButton));
  show("ZipB", true);
  show("ExportB", has(pbExport));
  show("ExportQuickB", has(pbExportQuick));
  for (const char* n : {"ZoomInB", "ZoomOutB"}) show(n, has(pbZoom));
  FZoomCB->SetVisible(has(pbZoom));
  for (const char* n : {"FindB", "FindNextB"}) show(n, has(pbFind));
  show("PageSetupB", has(pbPageSetup));
  show("OutlineB", has(pbOutline) || has(pbTools));
  show("ThumbB", has(pbTools));
  for (const char* n : {"FirstB", "PriorB", "NextB", "LastB"}) show(n, has(pbNavigator));
  FPageE->SetVisible(has(pbNavigator));
  show("CloseB", true);
  LayoutTools();
  SetThumbnailsVisible(options.ThumbnailVisible);
  SetOutlineVisible(options.OutlineVisible);
  if (options.ZoomMode != zmDefault) FPreview->SetZoomMode(options.ZoomMode);
  else FPreview->SetZoom(options.Zoom);
  if (report) SetCaption(report->Title.empty() ? report->Name() : report->Title);
  if (options.Maximized && Screen) SetBoundsRect(Screen->WorkAreaRect());
}

// The shown controls from the left in the order of kButtons, gaps kept,
// on as many rows as the window's width needs.
void TfrxPreviewForm::LayoutTools() {
  if (!FTools) return;
  const int room = std::max(200, ClientWidth() - 4);
  int x = 4, y = 3;
  for (const TButtonInfo& info : kButtons) {
    TControl* c = std::string(info.Name) == "ZoomCB" ? static_cast<TControl*>(FZoomCB)
                  : std::string(info.Name) == "PageE" ? static_cast<TControl*>(FPageE)
                                                      : Button(info.Name);
    if (!c || !c->Visible()) continue;
    if (x > 4 && x + c->Width() > room) {
      x = 4;
      y += 28;
    }
    c->SetLeft(x);
    c->SetTop(c == FZoomCB || c == FPageE ? y + 2 : y);
    x += c->Width() + (c == FZoomCB || c == FPageE ? 4 : 2);
    if (info.GroupEnd) x += 8;
  }
  if (FTools->Height() != y + 29) FTools->SetHeight(y + 29);
}

void TfrxPreviewForm::Resize() {
  TForm::Resize();
  LayoutTools();
}

bool TfrxPreviewForm::ThumbnailsVisible() const { return FThumbnails->Visible(); }
bool TfrxPreviewForm::OutlineVisible() const { return FOutline->Visible(); }

void TfrxPreviewForm::SetThumbnailsVisible(bool Value) {
  FThumbnails->SetVisible(Value);
  FSide->SetVisible(Value || FOutline->Visible());
  if (TSpeedButton* b = Button("ThumbB")) b->SetDown(Value);
}

void TfrxPreviewForm::SetOutlineVisible(bool Value) {
  FOutline->SetVisible(Value);
  FOutline->SetAlign(FThumbnails->Visible() ? alTop : alClient);
  FSide->SetVisible(Value || FThumbnails->Visible());
  if (TSpeedButton* b = Button("OutlineB")) b->SetDown(Value);
}

// The outline: the report's title with its pages below it.
void TfrxPreviewForm::FillOutline() {
  FOutline->Items()->Clear();
  TfrxReport* report = FPreview->Report();
  if (!report) return;
  TTreeNode* root = FOutline->Items()->Add(nullptr, report->Title.empty() ? report->Name() : report->Title);
  for (int i = 1; i <= FPreview->PageCount(); ++i)
    FOutline->Items()->AddChildObject(root, "Page " + std::to_string(i), reinterpret_cast<void*>(static_cast<intptr_t>(i)));
  if (report->PreviewOptions().OutlineExpand) root->Expand(true);
}

std::string TfrxPreviewForm::StatusText() const {
  return "Page " + std::to_string(FPreview->PageNo()) + " / " + std::to_string(FPreview->PageCount()) + "    Zoom " +
         std::to_string(static_cast<int>(std::lround(FPreview->Zoom() * 100))) + " %";
}

void TfrxPreviewForm::PageChanged() {
  if (FPageE) FPageE->SetText(std::to_string(FPreview->PageNo()));
  if (FZoomCB) {
    // The box shows the zoom when it is one of its own.
    static const double zooms[] = {0.25, 0.5, 0.75, 1, 1.5, 2};
    int index = FPreview->ZoomMode() == zmPageWidth ? 6 : FPreview->ZoomMode() == zmWholePage ? 7 : -1;
    for (int i = 0; i < 6 && index < 0; ++i)
      if (std::abs(FPreview->Zoom() - zooms[i]) < 1e-6) index = i;
    if (FZoomCB->ItemIndex() != index) FZoomCB->SetItemIndex(index);
  }
  FStatus->SetSimpleText(StatusText());
}

void TfrxPreviewForm::ShowError(const std::exception& E) { frxShowMessage(E.what(), mtError); }

void TfrxPreviewForm::KeyDown(Word& Key, TShiftState Shift) {
  const bool inEdit = FocusedControl() == FPageE;
  if (Key == VK_ESCAPE) {
    if (Modal()) SetModalResult(mrCancel);
    else Close();
    Key = 0;
  } else if (Key == 'F' && Shift.Contains(ssCtrl)) {
    AskFind(false);
    Key = 0;
  } else if (Key == VK_F3) {
    AskFind(true);
    Key = 0;
  } else if (Key == 'P' && Shift.Contains(ssCtrl)) {
    if (TSpeedButton* b = Button("PrintB"); b && b->Visible() && b->OnClick) b->OnClick(b);
    Key = 0;
  } else if (!inEdit && (Key == VK_NEXT || Key == VK_PRIOR || Key == VK_HOME || Key == VK_END)) {
    FPreview->KeyDown(Key, Shift);
  }
  if (Key) TForm::KeyDown(Key, Shift);
}

void TfrxPreviewForm::AskFind(bool Next) {
  std::string text;
  bool found;
  if (!Next || FPreview->FoundPage() == 0) {
    if (!ShowInputQuery("Rechercher", "Texte à rechercher :", text) || Trim(text).empty()) return;
    found = FPreview->Find(text, false, true);
  } else {
    found = FPreview->FindNext();
  }
  PageChanged();
  if (!found) frxShowMessage("Texte non trouvé");
}

// ---- page setup ---------------------------------------------------------------------------

void TfrxPreviewForm::PageSetup() {
  TfrxReport* report = FPreview->Report();
  if (!report) return;
  TfrxReportPage* first = nullptr;
  for (int i = 0; i < report->PagesCount() && !first; ++i) first = dynamic_cast<TfrxReportPage*>(report->Pages(i));
  if (!first) return;
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetName("frxPageSetup");
  form->SetCaption("Mise en page");
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetClientSize(330, 236);
  auto label = [&](const std::string& Caption, int X, int Y) {
    auto* l = new TLabel(form.get());
    l->SetParent(form.get());
    l->SetCaption(Caption);
    l->SetBounds(X, Y + 3, 90, 16);
  };
  auto edit = [&](const char* Name, int X, int Y, double Value) {
    auto* e = new TEdit(form.get());
    e->SetName(Name);
    e->SetParent(form.get());
    e->SetBounds(X, Y, 60, 22);
    e->SetText(frxFloatToStr(std::round(Value * 100) / 100));
    return e;
  };
  label("Papier :", 12, 12);
  auto* paper = new TComboBox(form.get());
  paper->SetName("PaperCB");
  paper->SetParent(form.get());
  paper->SetStyle(csDropDownList);
  paper->SetBounds(110, 12, 208, 22);
  for (const TfrxPaperInfo& p : frxPapers()) paper->Items().Add(p.Name);
  for (size_t i = 0; i < frxPapers().size(); ++i)
    if (frxPapers()[i].Number == first->PaperSize()) paper->SetItemIndex(static_cast<int>(i));
  const bool landscape = first->Orientation() == poLandscape;
  label("Largeur (mm) :", 12, 44);
  TEdit* width = edit("WidthE", 110, 44, first->PaperWidth());
  label("Hauteur :", 180, 44);
  TEdit* height = edit("HeightE", 258, 44, first->PaperHeight());
  auto* portrait = new TRadioButton(form.get());
  portrait->SetParent(form.get());
  portrait->SetName("PortraitRB");
  portrait->SetCaption("Portrait");
  portrait->SetBounds(110, 76, 90, 20);
  portrait->SetChecked(!landscape);
  auto* land = new TRadioButton(form.get());
  land->SetParent(form.get());
  land->SetName("LandscapeRB");
  land->SetCaption("Paysage");
  land->SetBounds(210, 76, 90, 20);
  land->SetChecked(landscape);
  label("Marges (mm) :", 12, 108);
  label("Gauche :", 12, 136);
  TEdit* ml = edit("MarginLeftE", 110, 136, first->LeftMargin());
  label("Droite :", 180, 136);
  TEdit* mr = edit("MarginRightE", 258, 136, first->RightMargin());
  label("Haut :", 12, 164);
  TEdit* mt = edit("MarginTopE", 110, 164, first->TopMargin());
  label("Bas :", 180, 164);
  TEdit* mb = edit("MarginBottomE", 258, 164, first->BottomMargin());
  paper->OnChange = [&](TObject*) {
    const int i = paper->ItemIndex();
    double w, h;
    if (i < 0 || !frxGetPaperDimensions(frxPapers()[static_cast<size_t>(i)].Number, w, h)) return;
    if (land->Checked()) std::swap(w, h);
    width->SetText(frxFloatToStr(w));
    height->SetText(frxFloatToStr(h));
  };
  auto* ok = new TButton(form.get());
  ok->SetParent(form.get());
  ok->SetCaption("OK");
  ok->SetDefault(true);
  ok->SetModalResult(mrOk);
  ok->SetBounds(162, 200, 75, 25);
  auto* cancel = new TButton(form.get());
  cancel->SetParent(form.get());
  cancel->SetCaption("Annuler");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  cancel->SetBounds(243, 200, 75, 25);
  if (form->ShowModal() != mrOk) return;
  double w, h, l, r, t, b;
  try {
    w = frxStrToFloat(width->Text());
    h = frxStrToFloat(height->Text());
    l = frxStrToFloat(ml->Text());
    r = frxStrToFloat(mr->Text());
    t = frxStrToFloat(mt->Text());
    b = frxStrToFloat(mb->Text());
  } catch (const EConvertError& e) {
    return ShowError(e);
  }
  if (w <= l + r + 10 || h <= t + b + 10 || w > 5000 || h > 5000) {
    frxShowMessage("Format de page incorrect", mtError);
    return;
  }
  const int paperNumber = paper->ItemIndex() >= 0 ? frxPapers()[static_cast<size_t>(paper->ItemIndex())].Number : frxCustomPaper;
  const TPrinterOrientation orientation = land->Checked() ? poLandscape : poPortrait;
  // Every report page takes the paper; the report is prepared again.
  for (int i = 0; i < report->PagesCount(); ++i) {
    auto* page = dynamic_cast<TfrxReportPage*>(report->Pages(i));
    if (!page || dynamic_cast<TfrxDMPPage*>(page)) continue;
    const bool wide = orientation == poLandscape;
    page->SetOrientation(orientation);
    page->SetSizeAndDimensions(paperNumber, wide ? std::max(w, h) : std::min(w, h), wide ? std::min(w, h) : std::max(w, h));
    page->SetLeftMargin(l);
    page->SetRightMargin(r);
    page->SetTopMargin(t);
    page->SetBottomMargin(b);
  }
  report->PrepareReport();
  FPreview->RefreshPages();
  FThumbnails->RefreshPages();
  FillOutline();
  PageChanged();
}

// ---- outputs --------------------------------------------------------------------------------

// Printing wins: the callers compare the whole result with ";IMP;", so a
// printed report gives ";IMP" alone whatever else it produced.
void TfrxPreviewForm::AddResult(const char* Code) {
  if (!frxPreview::Params) return;
  const std::string result = frxPreview::Params->Values("PrintResult");
  if (result == frxResultPrinted) return;
  if (std::strcmp(Code, frxResultPrinted) == 0) {
    frxPreview::Params->SetValue("PrintResult", Code);
    return;
  }
  if ((result + ";").find(std::string(Code) + ";") != std::string::npos) return;
  frxPreview::Params->SetValue("PrintResult", result + Code);
}

void TfrxPreviewForm::Init() {
  if (!Report()) throw EfrxOutputError("Aperçu sans rapport");
  if (IsTrue(Param("AutoPrint"))) PrintReport(false);
  if (IsTrue(Param("AutoPdf"))) PdfReport(false);
  if (IsTrue(Param("AutoMail"))) MailReport(false);
  if (IsTrue(Param("AutoFax"))) FaxReport(false);
}

bool TfrxPreviewForm::PrintReport(bool Interactive) {
  TfrxReport* report = Report();
  if (!report) return false;
  TfrxPrintOptions& o = report->PrintOptions();
  const TfrxPrintOptions saved = o;
  o.Printer = Param("PrintPrinter");
  o.Copies = std::max(1, IntParam("PrintCopies", 1));
  o.Collate = !SameText(Param("PrintCollate"), "False");
  o.PageNumbers = Param("PageNumbers");
  const std::string pages = Param("PrintPages");
  o.PrintPages = SameText(pages, "Odd") ? ppOdd : SameText(pages, "Even") ? ppEven : ppAll;
  o.ShowDialog = Interactive && !SameText(Param("PrintShowDlg"), "False");
  o.BinFirst = std::max(0, IntParam("PrintBacFirst", 0));
  o.BinNext = std::max(0, IntParam("PrintBacNext", 0));
  bool printed;
  try {
    printed = report->Print();
  } catch (const std::exception& e) {
    o = saved;
    throw EfrxOutputError(std::string("Impression : ") + e.what());
  }
  o = saved;
  if (printed) AddResult(frxResultPrinted);
  return printed;
}

void TfrxPreviewForm::PdfReport(bool Interactive) {
  TfrxReport* report = Report();
  if (!report) return;
  std::string file = Param("PdfFileName");
  if (Interactive) {
    if (file.empty()) file = FileTitle(*report) + ".pdf";
    if (!AskFile("Enregistrer en PDF", "Fichier PDF (*.pdf)|*.pdf", "pdf", file)) return;
  } else if (file.empty()) {
    throw EfrxOutputError("PDF : aucun fichier indiqué (PdfFileName)");
  }
  TfrxPDFExport pdf(nullptr);
  SetUpPdf(pdf, report->PreparedPages()->Count());
  pdf.FileName = file;
  try {
    report->Export(pdf);
  } catch (const EfrxExportError& e) {
    throw EfrxOutputError(std::string("PDF : ") + e.what());
  }
  AddResult(frxResultPdf);
}

// The report as a PDF in Folder, named by its title.
std::string TfrxPreviewForm::PdfTo(const std::string& Folder) {
  TfrxReport* report = Report();
  TfrxPDFExport pdf(nullptr);
  SetUpPdf(pdf, report->PreparedPages()->Count());
  pdf.FileName = Folder + "/" + FileTitle(*report) + ".pdf";
  report->Export(pdf);
  return pdf.FileName;
}

void TfrxPreviewForm::Send(TfrxSendKind Kind, bool Interactive) {
  TfrxReport* report = Report();
  if (!report) return;
  const char* what = Kind == skMail ? "Courriel" : "Télécopie";
  if (!frxSendHook) throw EfrxOutputError(std::string(what) + " : aucun envoi de courriels ni de télécopies n'est installé");
  TfrxSendRequest request;
  request.Kind = Kind;
  request.Title = report->Title.empty() ? report->Name() : report->Title;
  if (Kind == skMail) {
    request.From = Param("MailFrom");
    request.To = ListParam("MailTo");
    request.Cc = ListParam("MailCc");
    request.Bcc = ListParam("MailCci");
    request.Subject = TextParam("MailSubject");
    request.Body = TextParam("MailBody");
    request.Lists = ListParam("MailList");
    request.ReceiverName = Param("MailReceiverName");
    request.UserName = Param("MailUserName");
    request.SendDate = Param("MailSendDate");
    request.PrinterOut = Param("MailPrinterOut");
    if (request.To.empty() && request.Cc.empty() && request.Bcc.empty() && request.Lists.empty()) {
      std::string to;
      if (!Interactive) throw EfrxOutputError("Courriel : aucun destinataire (MailTo)");
      if (!ShowInputQuery("Envoyer par courriel", "Destinataire :", to) || Trim(to).empty()) return;
      request.To = {Trim(to)};
    }
    if (request.Subject.empty()) request.Subject = request.Title;
  } else {
    request.FaxNumber = Param("FaxNumber");
    request.Lists = ListParam("FaxList");
    request.ReceiverName = Param("FaxReceiverName");
    request.Comment = Param("FaxComment");
    request.UserName = Param("FaxUserName");
    request.SendDate = Param("FaxSendDate");
    request.PrinterOut = Param("FaxPrinterOut");
    request.StationID = Param("FaxStationID");
    if (request.FaxNumber.empty() && request.Lists.empty()) {
      std::string number;
      if (!Interactive) throw EfrxOutputError("Télécopie : aucun numéro (FaxNumber)");
      if (!ShowInputQuery("Envoyer par télécopie", "Numéro de fax :", number) || Trim(number).empty()) return;
      request.FaxNumber = Trim(number);
    }
  }
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tav-rapport-XXXXXX"));
  if (!folder.isValid()) throw EfrxOutputError(std::string(what) + " : dossier temporaire impossible");
  try {
    request.Attachments.push_back(PdfTo(folder.path().toStdString()));
  } catch (const EfrxExportError& e) {
    throw EfrxOutputError(std::string(what) + " : " + e.what());
  }
  if (Kind == skMail)
    for (const std::string& file : ListParam("MailJoin")) {
      if (!FileExists(file)) throw EfrxOutputError("Courriel : pièce jointe introuvable : " + file);
      request.Attachments.push_back(file);
    }
  std::string error;
  if (!frxSendHook(request, error))
    throw EfrxOutputError(std::string(what) + " non envoyé" + (Kind == skFax ? "e" : "") + " : " +
                          (error.empty() ? std::string("refusé") : error));
  AddResult(Kind == skMail ? frxResultMail : frxResultFax);
  if (Interactive) frxShowMessage(Kind == skMail ? "Courriel envoyé" : "Télécopie envoyée");
}

void TfrxPreviewForm::MailReport(bool Interactive) { Send(skMail, Interactive); }
void TfrxPreviewForm::FaxReport(bool Interactive) { Send(skFax, Interactive); }

void TfrxPreviewForm::ZipReport(bool Interactive) {
  TfrxReport* report = Report();
  if (!report) return;
  std::string file = Param("ZipFileName");
  if (Interactive) {
    if (file.empty()) file = FileTitle(*report) + ".zip";
    if (!AskFile("Enregistrer dans une archive zip", "Archive zip (*.zip)|*.zip", "zip", file)) return;
  } else if (file.empty()) {
    throw EfrxOutputError("Zip : aucun fichier indiqué (ZipFileName)");
  }
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/tav-rapport-XXXXXX"));
  if (!folder.isValid()) throw EfrxOutputError("Zip : dossier temporaire impossible");
  try {
    const std::string pdf = PdfTo(folder.path().toStdString());
    TMemoryStream bytes;
    bytes.LoadFromFile(pdf);
    office::ZipWrite(file, {{FileTitle(*report) + ".pdf", std::string(bytes.Memory(), static_cast<size_t>(bytes.Size()))}});
  } catch (const std::exception& e) {
    throw EfrxOutputError(std::string("Zip : ") + e.what());
  }
  AddResult(frxResultZip);
}

void TfrxPreviewForm::ExportReport(TfrxCustomExportFilter& Filter, bool Quick) {
  TfrxReport* report = Report();
  if (!report) return;
  std::string pages;
  if (!Quick && !ShowInputQuery(Filter.GetDescription(), "Pages (exemple : 1,3-5 ; vide : toutes) :", pages)) return;
  std::string file = Filter.FileName.empty() ? FileTitle(*report) + Filter.DefaultExt() : Filter.FileName;
  const std::string ext = Filter.DefaultExt().substr(1);
  if (!AskFile("Exporter : " + Filter.GetDescription(), Filter.GetDescription() + " (*." + ext + ")|*." + ext, ext, file))
    return;
  const std::string keepPages = Filter.PageNumbers, keepFile = Filter.FileName;
  Filter.PageNumbers = Trim(pages);
  Filter.FileName = file;
  try {
    report->Export(Filter);
  } catch (...) {
    Filter.PageNumbers = keepPages;
    Filter.FileName = keepFile;
    throw;
  }
  Filter.PageNumbers = keepPages;
  Filter.FileName = keepFile;
}
