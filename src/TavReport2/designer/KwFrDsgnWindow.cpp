// The designer window's form and lifecycle: its published controls and
// handlers, the local paint box and tab strip, the command table, the
// creation of the window's state in its order and its destruction, the
// images it registers with the run time, the length conversions and the
// lock taken while the report's objects are replaced.
#include <algorithm>
#include <cmath>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/designer/KwSplitter.h"
#include "TavReport2/dialogs/KwFrPickers.h"
#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/entry/KwFrScript.h"
#include "TavReport2/inspector/KwInspectorDock.h"
#include "TavVcl/analysis/KwSelDb.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/session/KwMainHook.h"
#include "platform/gui/Actions.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/Menus.h"
#include "platform/gui/ScrollBox.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportImages.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportStream.h"
#include "platform/report/ReportUndo.h"
#include "platform/report/ReportWorkspace.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

int PbOffsetX = 0;
int PbOffsetY = 0;
TFieldDropData FFieldDropData;

// ---- local controls ------------------------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwFrPaintBox, TGraphicControl, m) {}

TKwFrPaintBox::TKwFrPaintBox(TComponent* AOwner) : TGraphicControl(AOwner) {}

void TKwFrPaintBox::Paint() {
  if (OnPaint) OnPaint(this);
}

void TKwFrPaintBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (OnMouseDownAt) OnMouseDownAt(Button, Shift, X, Y);
}

void TKwFrPaintBox::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (OnMouseMoveAt) OnMouseMoveAt(Shift, X, Y);
}

void TKwFrPaintBox::CMMouseLeave() {
  if (FDesigner) FDesigner->InvalidateCrossPoint(false);
  TGraphicControl::CMMouseLeave();
}

TAV_DEFINE_COMPONENT(TKwFrTabs, TCustomControl, m) {}

TKwFrTabs::TKwFrTabs(TComponent* AOwner) : TCustomControl(AOwner), FTabs(std::make_unique<TStringList>()) {
  SetHeight(24);
}

TKwFrTabs::~TKwFrTabs() = default;

void TKwFrTabs::SetTabIndex(int Value) {
  if (Value < -1 || Value >= FTabs->Count()) Value = -1;
  if (Value == FTabIndex) return;
  FTabIndex = Value;
  Invalidate();
}

TRect TKwFrTabs::TabRect(int Index) const {
  int x = 2;
  for (int i = 0; i < FTabs->Count(); ++i) {
    const int w = std::max(48, 14 + 7 * Utf8Length(FTabs->Strings(i))) + (Images ? Images->Width() + 2 : 0);
    if (i == Index) return TRect{x, 2, x + w, Height() - 2};
    x += w + 3;
  }
  return TRect{};
}

int TKwFrTabs::TabAt(int X, int Y) const {
  for (int i = 0; i < FTabs->Count(); ++i) {
    const TRect r = TabRect(i);
    if (X >= r.Left && X < r.Right && Y >= r.Top && Y < r.Bottom) return i;
  }
  return -1;
}

void TKwFrTabs::Paint() {
  TCanvas& c = Canvas();
  c.SetBrushColor(clBtnFace);
  c.FillRect(ClientRect());
  c.SetFont(Font());
  for (int i = 0; i < FTabs->Count(); ++i) {
    const TRect r = TabRect(i);
    c.SetBrushColor(i == FTabIndex ? clWhite : clBtnFace);
    c.Pen().Color = i == FTabIndex ? clBtnShadow : clBtnFace;
    c.Rectangle(r);
    const std::string& t = FTabs->Strings(i);
    int left = r.Left;
    const int image = Images && OnGetImageIndex ? OnGetImageIndex(i) : -1;
    if (image >= 0 && image < Images->Count()) {
      Images->Draw(c, r.Left + 4, r.Top + (r.Bottom - r.Top - Images->Height()) / 2, image);
      left += Images->Width() + 2;
    }
    c.Brush().Style = bsClear;
    c.TextOut(left + (r.Right - left - c.TextWidth(t)) / 2, r.Top + (r.Bottom - r.Top - c.TextHeight(t)) / 2, t);
  }
}

void TKwFrTabs::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft) return;
  const int i = TabAt(X, Y);
  if (i < 0 || i == FTabIndex) return;
  SetTabIndex(i);
  if (OnChange) OnChange(this);
}

// ---- the command table ----------------------------------------------------------------------------

const std::vector<TFrCommand>& FrCommandTable() {
  using D = TFastReportDsgn;
  static const std::vector<TFrCommand> table = {
      {"NewReportCmd", "Nouveau rapport", "", "FileMenu", &D::NewReportCmdExecute},
      {"NewPageCmd", "Nouvelle page", "", "FileMenu", &D::NewPageCmdExecute},
      {"OpenCmd", "Ouvrir...", "Ctrl+O", "FileMenu", &D::OpenCmdExecute},
      {"SaveCmd", "Enregistrer", "Ctrl+S", "FileMenu", &D::SaveCmdExecute},
      {"SaveAsCmd", "Enregistrer sous...", "", "FileMenu", &D::SaveAsCmdExecute},
      {"PageSettingsCmd", "Mise en page...", "", "FileMenu", &D::PageSettingsCmdExecute},
      {"PreviewCmd", "Aperçu avant impression", "F9", "FileMenu", nullptr},
      {"NewItemCmd", "New...", "", "", nullptr},
      {"NewDialogCmd", "Nouveau dialogue", "", "FileMenu", nullptr, false},
      {"ExitCmd", "Quitter", "Alt+X", "FileMenu", nullptr},
      {"UndoCmd", "Récupérer", "Ctrl+Z", "EditMenu", &D::UndoCmdExecute},
      {"RedoCmd", "Refaire", "", "EditMenu", &D::RedoCmdExecute},
      {"CutCmd", "Couper", "Ctrl+X", "EditMenu", &D::CutCmdExecute},
      {"CopyCmd", "Copier", "Ctrl+C", "EditMenu", &D::CopyCmdExecute},
      {"PasteCmd", "Coller", "Ctrl+V", "EditMenu", &D::PasteCmdExecute},
      {"DeleteCmd", "Supprimer", "", "EditMenu", &D::DeleteCmdExecute},
      {"DeletePageCmd", "Supprimer la page", "", "EditMenu", &D::DeletePageCmdExecute},
      {"SelectAllCmd", "Tout sélectionner", "Ctrl+A", "EditMenu", &D::SelectAllCmdExecute},
      {"EditCmd", "Editer...", "", "EditMenu", nullptr},
      {"BringToFrontCmd", "Mettre au premier plan", "", "EditMenu", &D::BringToFrontCmdExecute},
      {"SendToBackCmd", "Mettre en arrière plan", "", "EditMenu", &D::SendToBackCmdExecute},
      {"GroupCmd", "Grouper", "", "EditMenu", &D::GroupCmdExecute},
      {"UngroupCmd", "Dégrouper", "", "EditMenu", &D::UngroupCmdExecute},
      // Find and replace: their unit gives them handlers.
      {"FindCmd", "Rechercher...", "Ctrl+F", "EditMenu", &D::FindCmdExecute},
      {"ReplaceCmd", "Remplacer...", "Ctrl+R", "EditMenu", &D::ReplaceCmdExecute},
      {"FindNextCmd", "Recher suivant", "F3", "EditMenu", &D::FindNextCmdExecute},
      {"ReportDataCmd", "Data...", "", "ReportMenu", nullptr},
      {"VariablesCmd", "Variables...", "", "ReportMenu", nullptr},
      {"ReportStylesCmd", "Styles...", "", "ReportMenu", nullptr},
      {"ReportOptionsCmd", "Options...", "", "ReportMenu", nullptr},
      {"ShowRulersCmd", "Rulers", "", "ViewMenu", nullptr},
      {"ShowGuidesCmd", "Guides", "", "ViewMenu", nullptr},
      {"DeleteGuidesCmd", "Delete Guides", "", "ViewMenu", nullptr},
      {"OptionsCmd", "Options...", "", "ViewMenu", nullptr},
      {"StandardTBCmd", "Standard", "", "ToolbarsMI", nullptr},
      {"TextTBCmd", "Text", "", "ToolbarsMI", nullptr},
      {"FrameTBCmd", "Frame", "", "ToolbarsMI", nullptr},
      {"AlignTBCmd", "Alignment Palette", "", "ToolbarsMI", nullptr},
      {"ExtraTBCmd", "Extra Tools", "", "ToolbarsMI", nullptr},
      {"InspectorTBCmd", "Object Inspector", "F11", "ToolbarsMI", nullptr},
      {"DataTreeTBCmd", "Data Tree", "", "ToolbarsMI", nullptr},
      {"ReportTreeTBCmd", "Report Tree", "", "ToolbarsMI", nullptr},
      {"ToolbarsCmd", "Toolbars", "", "", nullptr},
      {"HelpContentsCmd", "Help Contents...", "F1", "HelpMenu", nullptr},
      {"AboutCmd", "About FastReport...", "", "HelpMenu", nullptr},
  };
  return table;
}

TAction* TFastReportDsgn::Command(const std::string& Name) const {
  return ActionList ? dynamic_cast<TAction*>(ActionList->FindComponent(Name)) : nullptr;
}

void TFastReportDsgn::CreateCommands() {
  ActionList = new TActionList(this);
  ActionList->SetName("ActionList");
  // The tool bars' sub-menu of the view menu.
  auto* toolbars = new TMenuItem(this);
  toolbars->SetName("ToolbarsMI");
  toolbars->SetCaption("Toolbars");
  ViewMenu->Add(toolbars);
  for (const TFrCommand& c : FrCommandTable()) {
    auto* a = new TAction(ActionList);
    a->SetName(c.Name);
    a->SetCaption(c.Caption);
    if (*c.ShortCut) a->SetShortCut(TextToShortCut(c.ShortCut));
    a->SetActionList(ActionList);
    if (c.Handler) {
      auto handler = c.Handler;
      a->OnExecute = [this, handler](TObject* Sender) { (this->*handler)(Sender); };
    }
    if (auto* menu = *c.Menu ? dynamic_cast<TMenuItem*>(FindComponent(c.Menu)) : nullptr) {
      auto* item = new TMenuItem(this);
      item->SetAction(a);
      item->SetVisible(c.Visible);
      menu->Add(item);
    }
    if (std::string(c.Name) == "ExitCmd") {
      // The file menu's own items come before the exit.
      auto add = [this](const char* Name, const char* Caption, void (TFastReportDsgn::*Handler)(TObject*)) {
        auto* item = new TMenuItem(this);
        item->SetName(Name);
        item->SetCaption(Caption);
        item->OnClick = [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
        FileMenu->Insert(FileMenu->Count() - 1, item);
        return item;
      };
      MiImporter = add("MiImporter", "Importer...", &TFastReportDsgn::MiImporterClick);
      MiExporter = add("MiExporter", "Exporter...", &TFastReportDsgn::MiExporterClick);
      MiSupprimer = add("MiSupprimer", "Supprimer", &TFastReportDsgn::MiSupprimerClick);
    }
  }
  Command("PasteCmd")->SetEnabled(false);
  Command("PreviewCmd")->OnExecute = [this](TObject*) { PreviewCmdExecute(); };
  // The band menus and the drawing menu.
  PopupBands->OnPopup = [this](TObject* Sender) { PopupBandsPopup(Sender); };
  PopupSizer->OnPopup = [this](TObject* Sender) { PopupSizerPopup(Sender); };
  for (const char* name : {"MiTitle", "MiPageHeader", "MiColumnHeader", "MiMaster", "MiOverlay", "MiSubDetail1",
                           "MiSubDetail2", "MiSubDetail3", "MiSubDetail4", "MiSubDetail5", "MiBandChild",
                           "MiBandHeader", "MiGroupHeader", "MiGrpExt", "MiGrpInt", "MiBandUp", "MiBandDn",
                           "MiBandDelete"})
    if (auto* item = dynamic_cast<TMenuItem*>(FindComponent(name)))
      item->OnClick = [this](TObject* Sender) { PopupBandsItemClick(Sender); };
  for (int k = 1; k <= 10; ++k)
    if (auto* item = dynamic_cast<TMenuItem*>(FindComponent("MiDraw" + std::to_string(k))))
      item->OnClick = [this](TObject* Sender) { MiDraw10Click(Sender); };
}

// ---- the form ---------------------------------------------------------------------------------------

namespace {
const bool kClasses = [] {
  RegisterClasses({&TPanel::StaticClass(), &TKwPanel::StaticClass(), &TKwSpeedButton::StaticClass(),
                   &TScrollBox::StaticClass(), &TSynEdit::StaticClass(), &TStatusBar::StaticClass(),
                   &TEdit::StaticClass(), &TMemo::StaticClass(), &TComboBox::StaticClass(),
                   &TMainMenu::StaticClass(), &TPopupMenu::StaticClass(), &TMenuItem::StaticClass()});
  return true;
}();
}  // namespace

TAV_DEFINE_COMPONENT(TFastReportDsgn, TForm, m) {
#define F(N) m.Field(#N, &TFastReportDsgn::N)
  F(MainMenu); F(FileMenu); F(EditMenu); F(ReportMenu); F(ViewMenu); F(HelpMenu);
  F(DockTop); F(StandardTB); F(TextTB); F(FrameTB); F(AlignTB); F(KwPanel1);
  F(BtnObjectSelect); F(BtnHandMove); F(BtnZoom); F(BtnBrush); F(BtnInplaceEdit); F(BtnBands); F(BtnTable);
  F(BtnText); F(BtnImage); F(BtnSubReport); F(BtnChart); F(BtnRich); F(BtnBarCode); F(BtnBarCode2D); F(BtnDraw);
  F(BtnSelDB); F(frxDockSite1); F(frxDockSite2); F(PanBack); F(CodePanel); F(SynEdit1); F(PagePanel); F(Panel3);
  F(PanGutter); F(ScrollBox); F(Memo1); F(ScrollBoxPanel); F(KeyProc); F(StatusBar);
  F(PopupBands); F(PopupSizer); F(PopupDraw); F(RotationPopup); F(DMPPopup); F(PagePopup); F(ObjectsPopup);
  F(FontNameCB); F(FontSizeCB); F(StyleCB); F(FrameWidthCB); F(ScaleCB);
  F(BoldB); F(ItalicB); F(UnderlineB); F(FontColorB); F(FontB); F(HighlightB); F(RotateB);
  F(TextAlignLeftB); F(TextAlignCenterB); F(TextAlignRightB); F(TextAlignBlockB); F(TextAlignTopB);
  F(TextAlignMiddleB); F(TextAlignBottomB);
  F(FrameTopB); F(FrameBottomB); F(FrameLeftB); F(FrameRightB); F(FrameAllB); F(FrameNoB); F(ShadowB);
  F(FrameColorB); F(FrameStyleB); F(FillColorB); F(SetToGridB);
  F(TabOrderMI); F(BoldMI); F(ItalicMI); F(UnderlineMI); F(SuperScriptMI); F(SubScriptMI); F(CondensedMI);
  F(WideMI); F(N12cpiMI); F(N15cpiMI);
#undef F
  m.Method("BtnToolClick", &TFastReportDsgn::BtnToolClick);
  m.Method("BtnSelDBClick", &TFastReportDsgn::BtnSelDBClick);
  m.Method("KeyProcEnter", &TFastReportDsgn::KeyProcEnter);
}

TFastReportDsgn::TFastReportDsgn(TComponent* AOwner) : TForm(AOwner) {
  (void)kClasses;
  FormCreate(this);
}

TFastReportDsgn::~TFastReportDsgn() { FormDestroy(this); }

void TFastReportDsgn::KeyProcEnter(TObject*) {}

void TFastReportDsgn::FormCreate(TObject*) {
  if (FCreated) return;
  FCreated = true;
  FParams = std::make_unique<TStringList>();
  // 1-2: the key receiver, the code editor, the panels.
  KeyProc->SetWidth(0);
  FEditNewBand = true;
  FCodeWindow = SynEdit1;
  FCodeWindow->SetParent(CodePanel);
  FCodeWindow->SetAlign(alClient);
  FCodeWindow->SetTabWidth(2);
  FCodeWindow->SetHighlighter(new TSynPasSyn(this));
  FTabs = new TKwFrTabs(this);
  FTabs->SetName("FTabs");
  FTabs->SetParent(PanBack);
  FTabs->SetAlign(alTop);
  FTabs->OnChange = [this](TObject* Sender) { FTabsChange(Sender); };
  for (TWinControl* c : std::initializer_list<TWinControl*>{PanBack, CodePanel, PagePanel, ScrollBox})
    c->SetAlign(alClient);
  PanBack->SetDoubleBuffered(true);
  ScrollBox->SetDoubleBuffered(true);
  PanGutter->SetWidth(60);
  // 3: the paint boxes.
  Pb = new TKwFrPaintBox(this);
  Pb->SetName("Pb");
  Pb->SetParent(ScrollBox);
  Pb->SetBounds(PbOffsetX, PbOffsetY, 100, 100);
  Pb->FDesigner = this;
  RegisterDesignerCursors();
  Pb->OnPaint = [this](TObject* Sender) { PbPaint(Sender); };
  Pb->OnDragOver = [this](TObject* Sender, TObject* Source, int X, int Y, bool& Accept) {
    PbDragOver(Sender, Source, X, Y, Accept);
  };
  Pb->OnDragDrop = [this](TObject* Sender, TObject* Source, int X, int Y) { PbDragDrop(Sender, Source, X, Y); };
  Pb->OnMouseDownAt = [this](TMouseButton Button, TShiftState Shift, int X, int Y) {
    PbMouseDown(Pb, Button, Shift, X, Y);
  };
  Pb->OnMouseMoveAt = [this](TShiftState Shift, int X, int Y) { PbMouseMove(Pb, Shift, X, Y); };
  FMouseTools.HandMove = [this] { HandMove(); };
  FMouseTools.HandBrush = [this] { HandBrush(); };
  FMouseTools.ResizeItem = [this] { ResizeItem(); };
  FMouseTools.CreateObject = [this] { CreateObject(); };
  FMouseTools.MoveObject = [this] { MoveObject(); };
  FMouseTools.HandZoom = [this](bool ZoomIn) { HandZoom(ZoomIn); };
  FMouseTools.InplaceEdit = [this] { InplaceEdit(); };
  FMouseTools.RightClick = [this] { RightClick(); };
  Memo1->OnChange = [this](TObject* Sender) { Memo1Change(Sender); };
  Memo1->OnExit = [this](TObject* Sender) { Memo1Exit(Sender); };
  // The wheel scrolls 16 pixels a step; Handled is left as it is.
  ScrollBox->OnMouseWheel = [this](TObject*, TShiftState, int WheelDelta, TPoint, bool&) {
    if (WheelDelta != 0) ScrollBoxMouseWheel(WheelDelta < 0);
  };
  Gutter = new TKwFrPaintBox(this);
  Gutter->SetName("Gutter");
  Gutter->SetParent(PanGutter);
  Gutter->SetAlign(alClient);
  Gutter->OnPaint = [this](TObject* Sender) { GutterPaint(Sender); };
  // 4: the lists.
  FObjects = std::make_unique<TList>();
  FSelectedObjects = std::make_unique<TList>();
  FScale = 1.0;
  FSizerHit = -1;
  // 5: the report and its script.
  FReport = new TfrxReport(this);
  FScript = std::make_unique<TKwReportScript>();
  // 6: the hidden workspace, for the band entries of the active page.
  FWorkspace = std::make_unique<TfrxDesignerWorkspace>(nullptr);
  FWorkspace->SetObjects(FObjects.get());
  FWorkspace->SetSelectedObjects(FSelectedObjects.get());
  FBands = &FWorkspace->Bands();
  // 7: pictures and undo.
  FPictureCache = std::make_unique<TfrxPictureCache>();
  FUndoBuffer = std::make_unique<TfrxUndoBuffer>(FPictureCache.get());
  FClipboard = std::make_unique<TfrxClipboard>(this);
  FClipboard->FPictureCache = FPictureCache.get();
  FClipboardHooks.Copy = [this] { FClipboard->Copy(); };
  FClipboardHooks.Paste = [this] { FClipboard->Paste(); };
  FClipboardHooks.PasteAvailable = [this] { return FClipboard->PasteAvailable(); };
  // 8: the table and field selector.
  FSelDb = new TFSelDb(this, Dico);
  // 9: the script functions.
  RegisterScriptFunc(*FScript);
  // 10: the gutter's splitter (dragging it changes the gutter's width).
  Splitter = new TKwSplitter(this);
  Splitter->SetParent(PagePanel);
  Splitter->SetAlign(alLeft);
  Splitter->SetLeft(PanGutter->Left() + PanGutter->Width());
  Splitter->SetWidth(6);
  Splitter->SetColor(clBtnFace);
  Splitter->ResizeStyle = rsUpdate;
  Splitter->SetControl(PanGutter);
  // 11: the grid.
  FGridX = fr01cm;
  FGridY = fr01cm;
  SetGridAlign(true);
  FShowCorners = true;
  // 12-13: the images.
  RegisterImages();
  ObjectsPopup->SetImages(&frxMainButtonImages());
  FTabs->Images = &frxMainButtonImages();
  FTabs->OnGetImageIndex = [this](int TabIndex) { return FTabsGetImageIndex(TabIndex); };
  // 14: the zoom box.
  for (const char* s : {"25%", "50%", "75%", "100%", "150%", "200%", "Largeur de la page", "Page entière"})
    ScaleCB->Items().Add(s);
  // 15: the workspace's settings.
  FWorkspace->ShowBandCaptions = false;
  FWorkspace->BandGap = 20;
  FWorkspace->ShowGrid = FShowGrid;
  // 16-17: the places of the object inspector and of the data tree.
  FInspectorPlace = frxDockSite1;
  FDataTreePlace = frxDockSite2;
  KwCreateToolWindows(*this);
  // 18: the export filters the preview offers.
  FExportFilters = {new TfrxPDFExport(this), new TfrxRTFExport(this), new TfrxTXTExport(this),
                    new TfrxXMLExport(this), new TfrxXLSExport(this), new TfrxCSVExport(this),
                    new TfrxHTMLExport(this)};
  // 19: the letterhead's objects of a run.
  FTempObjects.clear();
  // The status bar and the commands.
  TStatusPanels* panels = StatusBar->Panels();
  panels->Add()->SetWidth(75);
  TStatusPanel* owner = panels->Add();
  owner->SetWidth(230);
  owner->SetStyle(psOwnerDraw);
  panels->Add()->SetWidth(50);
  StatusBar->OnDrawPanel = [this](TStatusBar* Bar, TStatusPanel* Panel, const TRect& Rect) {
    StatusBarDrawPanel(Bar, Panel, Rect);
  };
  CreateCommands();
  if (TAction* next = Command("FindNextCmd")) next->SetEnabled(false);  // until a first search
  ConnectToolBars();
  KwConnectDialogs(*this);
  // The exchange files' dialogs.
  OpenDialog1 = new TOpenDialog(this);
  OpenDialog1->SetName("OpenDialog1");
  SaveDialog1 = new TSaveDialog(this);
  SaveDialog1->SetName("SaveDialog1");
  for (TOpenDialog* d : {OpenDialog1, static_cast<TOpenDialog*>(SaveDialog1)}) {
    d->DefaultExt = "tvr";
    d->Filter = "TavReport (*.tvr)|*.tvr";
  }
  OpenDialog1->Title = "Importer un état :";
  SaveDialog1->Title = "Exporter un état :";
  KeyProc->OnKeyDown = [this](TObject* Sender, Word& Key, TShiftState Shift) { KeyProcKeyDown(Sender, Key, Shift); };
  // The commands' shortcuts, whatever control of the window has the focus.
  SetKeyPreview(true);
  OnKeyDown = [this](TObject*, Word& Key, TShiftState Shift) { ShortCutKeyDown(Key, Shift); };
  SynEdit1->OnChange = [this](TObject* Sender) { SynEdit1Change(Sender); };
  OnCloseQuery = [this](TObject* Sender, bool& CanClose) { FormCloseQuery(Sender, CanClose); };
}

void TFastReportDsgn::FormDestroy(TObject*) {
  if (!FCreated) return;
  FCreated = false;
  HidePositionHint();
  FreeReport();
  FObjects.reset();
  FSelectedObjects.reset();
  FUndoBuffer.reset();
  FClipboardHooks = {};
  FClipboard.reset();
  FPictureCache.reset();
  FTempObjects.clear();
  if (frxPreview::Params == FParams.get()) frxPreview::Params = nullptr;
  FParams.reset();
  if (FReport) FReport->SetScript(nullptr);
  delete FReport;
  FReport = nullptr;
  FWorkspace.reset();
  FBands = nullptr;
}

// ---- images ----------------------------------------------------------------------------------------

const std::vector<std::string>& TFastReportDsgn::ImageNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = {"BtnDesign", "BtnPreview", "BtnSave", "BtnProps", "ImClose", "ImMail", "ImPrinter",
                                  "ImFax", "ImZip", "ImPdf", "ImExport", "ImFirst", "ImPrior", "ImNext", "ImLast",
                                  "ImZoomPlus", "ImZoomMinus", "ImFullSize", "ImFullWidth", "Im100per100"};
    for (int i = 1; i <= 27; ++i) n.push_back("ToolImg" + std::to_string(i));
    n.push_back("FxImage");
    for (int i : {1, 2, 6, 7, 25, 70, 82, 85, 86}) n.push_back("Img" + std::to_string(i));
    return n;
  }();
  return names;
}

namespace {
// The tools' pictures (ToolImg1 to ToolImg16, in the tool buttons' order).
void DrawTool(TCanvas& C, int Tool) {
  const TColor ink = 0x303030, blue = 0xB05010, yellow = 0x40C0F0;
  C.Pen().Color = ink;
  C.SetBrushColor(ink);
  auto box = [&](int l, int t, int r, int b, TColor fill) {
    C.SetBrushColor(fill);
    C.Rectangle(TRect{l, t, r, b});
  };
  switch (Tool) {
    case 1: C.Polygon({{4, 1}, {4, 13}, {7, 10}, {9, 15}, {11, 14}, {9, 9}, {13, 9}}); break;  // select
    case 2:  // hand
      box(4, 7, 13, 14, yellow);
      for (int x : {5, 7, 9, 11}) box(x, 2, x + 2, 8, yellow);
      break;
    case 3:  // magnifier
      C.SetBrushColor(clWhite);
      C.Ellipse(TRect{2, 2, 11, 11});
      C.Pen().Width = 2;
      C.MoveTo(10, 10);
      C.LineTo(14, 14);
      C.Pen().Width = 1;
      break;
    case 4: box(2, 2, 12, 7, blue); box(6, 7, 9, 14, 0x2070A0); break;  // brush
    case 5: C.MoveTo(8, 2); C.LineTo(8, 14); C.MoveTo(5, 2); C.LineTo(11, 2); C.MoveTo(5, 13); C.LineTo(11, 13); break;
    case 6: box(1, 2, 15, 6, 0xF0D0B0); box(1, 7, 15, 11, 0xC0F0C0); box(1, 12, 15, 15, 0xF0D0B0); break;  // bands
    case 7:  // data base
      box(3, 4, 13, 13, 0xE0C080);
      C.SetBrushColor(0xF0E0B0);
      C.Ellipse(TRect{3, 1, 13, 7});
      break;
    case 8: box(1, 1, 15, 15, clWhite); C.MoveTo(1, 5); C.LineTo(15, 5); C.MoveTo(6, 1); C.LineTo(6, 15); break;
    case 9:  // text
      C.Pen().Width = 2;
      C.MoveTo(3, 3); C.LineTo(13, 3); C.MoveTo(8, 3); C.LineTo(8, 14);
      C.Pen().Width = 1;
      break;
    case 10:  // picture
      box(1, 2, 15, 14, 0xF0E0C0);
      C.SetBrushColor(0x30A030);
      C.Polygon({{2, 13}, {6, 7}, {9, 11}, {11, 9}, {14, 13}});
      break;
    case 11: box(1, 1, 11, 11, clWhite); box(5, 5, 15, 15, 0xE0E0E0); break;  // subreport
    case 12: box(2, 9, 5, 15, 0x3030D0); box(6, 5, 9, 15, 0x30A030); box(10, 2, 13, 15, blue); break;  // chart
    case 13: box(1, 1, 15, 15, clWhite); C.SetBrushColor(0x2020C0); C.Rectangle(TRect{3, 3, 13, 5}); C.SetBrushColor(blue); C.Rectangle(TRect{3, 7, 10, 9}); C.Rectangle(TRect{3, 11, 12, 13}); break;
    case 14: for (int x : {2, 3, 5, 8, 9, 11, 13}) { C.MoveTo(x, 2); C.LineTo(x, 14); } break;  // bar code
    case 15:  // 2D code
      box(1, 1, 15, 15, clWhite);
      C.SetBrushColor(ink);
      for (int i = 0; i < 16; ++i)
        if ((i * 7 + i / 4) % 3) C.FillRect(TRect{2 + (i % 4) * 3, 2 + (i / 4) * 3, 4 + (i % 4) * 3, 4 + (i / 4) * 3});
      break;
    default:  // drawing: a line over a shape
      C.SetBrushColor(0xF0C0A0);
      C.Ellipse(TRect{5, 5, 15, 15});
      C.MoveTo(1, 12); C.LineTo(12, 1);
      break;
  }
}

// The glyph of an image: a small drawing on its transparent colour.
void DrawGlyph(TBitmap& B, const std::string& Name, TColor Back) {
  TCanvas& c = B.Canvas();
  c.SetBrushColor(Back);
  c.FillRect(TRect{0, 0, 16, 16});
  if (Name.rfind("ToolImg", 0) == 0) {
    const int tool = std::stoi(Name.substr(7));
    if (tool <= 16) {
      DrawTool(c, tool);
      return;
    }
  }
  c.Pen().Color = 0x404040;
  const size_t h = std::hash<std::string>{}(Name);
  const TColor ink = static_cast<TColor>(0x202020 + (h & 0x7F7F7F));
  c.SetBrushColor(ink);
  std::string letter = Name.rfind("ToolImg", 0) == 0 ? Name.substr(7) : Name.rfind("Img", 0) == 0 ? Name.substr(3)
                                                                                                    : Name.substr(2, 1);
  switch (h % 3) {
    case 0: c.Rectangle(TRect{2, 2, 14, 14}); break;
    case 1: c.Ellipse(TRect{2, 2, 14, 14}); break;
    default: c.Rectangle(TRect{1, 4, 15, 12}); break;
  }
  c.Font().SetName("DejaVu Sans");
  c.Font().SetSize(6);
  c.Font().SetColor(clWhite);
  c.Brush().Style = bsClear;
  c.TextOut(8 - c.TextWidth(letter) / 2, 8 - c.TextHeight(letter) / 2, letter);
}
}  // namespace

void TFastReportDsgn::RegisterImages() {
  if (!KwBmpManager) KwBmpManager = new TKwBmpManager(nullptr);
  FImageNames.clear();
  TCustomImageList& shared = frxMainButtonImages();
  for (const std::string& name : ImageNames()) {
    const TColor trans = name.rfind("ToolImg", 0) == 0 ? clSilver : clWhite;
    TBitmap b(16, 16);
    if (name.rfind("Img", 0) == 0)
      shared.GetBitmap(std::stoi(name.substr(3)), b);  // the library's numbered image, on white
    else
      DrawGlyph(b, name, trans);
    // A name the run time already holds (a second window) keeps its image.
    KwBmpManager->AddBitmap(name, b, trans);
    FImageNames.push_back(name);
  }
}

// ---- state ------------------------------------------------------------------------------------------

long double TFastReportDsgn::mmToUnits(long double mm, bool Horizontal) const {
  switch (FUnits) {
    case fuCentimetres: return mm / 10;
    case fuInches: return mm / 25.4L;
    case fuPixels: return mm * 96 / 25.4L;
    case fuCharacters:
      return Horizontal ? std::nearbyint(mm * fr01cm / fr1CharX) : std::nearbyint(mm * fr01cm / fr1CharY);
    default: return 0;
  }
}

long double TFastReportDsgn::UnitsTomm(long double Value, bool Horizontal) const {
  switch (FUnits) {
    case fuCentimetres: return Value * 10;
    case fuInches: return Value * 25.4L;
    case fuPixels: return Value / 96 * 25.4L;
    case fuCharacters:
      return Horizontal ? std::nearbyint(Value) * fr1CharX / fr01cm : std::nearbyint(Value) * fr1CharY / fr01cm;
    default: return 0;
  }
}

void TFastReportDsgn::Lock() {
  FObjects->Clear();
  FSelectedObjects->Clear();
  ++FLockCount;
}

int TFastReportDsgn::SelectedCount() const { return FSelectedObjects ? FSelectedObjects->Count() : 0; }

void TFastReportDsgn::SetGridAlign(bool Value) {
  FGridAlign = Value;
  if (FWorkspace) FWorkspace->GridAlign = Value;
}

void TFastReportDsgn::SelectionChanged() {
  UpdateControls();
  KwToolWindowsSelection(*this);
}

void TFastReportDsgn::UpdateCaption() {
  SetCaption("TavFastReport - V1.52 - " + (FReport ? FReport->Name() : std::string()));
}

TStrings& TFastReportDsgn::Params() const { return *FParams; }
