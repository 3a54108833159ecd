// The main window's set-up and the shell's hook routines: the hooks filled
// in their order, the flags, fonts and language, the run-time variables,
// the client's mutex; the key handler with its shortcuts, the two record
// windows built in code, the help context and the grid popup commands.
#include "MVProd/shell/MvMainSetup.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvListTools.h"
#include "MVProd/shell/MvPrintMenu.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvRights.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvTranslate.h"
#include "MVProd/shell/MvUserSettings.h"
#include "MVProd/shell/MvUtils.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwDbMemo.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwGrid.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::string SqlStatementSeparator;
TMainWindowRoutines MainWindowRoutines = {[] { ::ShowPrintMenu(""); }, ::AddReportHeader, ::PrintAttachedAfterReport};

namespace {

// Never freed: held until the process ends, whose end releases it (the
// lock folder of the session may be gone by the time statics go).
TNamedMutex* ClientMutex = nullptr;

[[maybe_unused]] const bool kMainSetupHooksInstalled = [] {
  SetUpMainWindowHook = SetUpMainWindow;
  return true;
}();

// The form the shortcuts act on: the active child of an MDI frame.
TForm* WorkForm() {
  TForm* form = ActiveForm();
  if (form && form->FormStyle() == fsMDIForm && form->ActiveMDIChild()) form = form->ActiveMDIChild();
  return form;
}

TForm* NewWindow(const std::string& Caption, int Width, int Height) {
  TForm* window = TForm::CreateNew(nullptr);
  window->SetCaption(Caption);
  window->SetClientSize(Width, Height);
  window->SetPosition(poScreenCenter);
  return window;
}

}  // namespace

int VersionNumber(uint16_t Major, uint16_t Minor, uint16_t Release, uint16_t Build) {
  const std::string text = Format("%.2d%.2d%.2d%.2d", {Major, Minor, Release, Build});
  return StrToIntDef(text, 0);
}

void SetUpMainWindow(TForm* MainWindow) {
  const TFileVersion version = GetApplicationVersion();
  if (version.Major == 0 && version.Minor == 0 && version.Release == 0 && version.Build == 0) {
    MsgError("N° version non identifiable\r\nVeuillez relancer l'application");
    Abort();
  }
  LocalVersion = VersionNumber(version.Major, version.Minor, version.Release, version.Build);
  PAR_B.PutItem("HideStandardMenu", true);
  if (MainWindow) MainWindow->SetMenu(nullptr);

  DroitsFiche = ApplyFormRights;
  for (const char* flag : {"TAVFASTREPORT_HIDE_PDF_BUTTON", "TAVFASTREPORT_HIDE_MAIL_BUTTON",
                           "TAVFASTREPORT_HIDE_FAX_BUTTON", "TavPdfPrinter3", "NO_INSTALL_PDFPRINTER"})
    PAR_B.PutItem(flag, true);
  // No printer driver is installed from the client: printing to PDF is the
  // platform's.
  // The suite ships no older report package: an old-kind report name
  // ("RPTvtebl.rpt") prints the dictionary's report of the same name made
  // with "RPF" ("RPFvtebl").
  PAR_B.PutItem("OpenRpfInsteadOfRpt", true);

  SqlStatementSeparator = std::string(1, '\x01');
  PrintDialogHook = OpenPrintMenuHook;
  if (MainWindow) MainWindow->SetShowHint(PAR_B["ShowHint"]);

  const TMainWindowRoutines& r = MainWindowRoutines;
  FilterHook = UserFilter;
  if (r.AddReportHeader) BeforePrintHook = r.AddReportHeader;
  KeyDownHook = MainKeyDown;
  HelpHook = [](TForm* Form, std::string& HelpFile) { return FindHelpContext(Form, HelpFile); };
  ExtReportFuncHook = ReportExtFunction;
  GridColDefProc = GridColumnParams;
  GridPopupCommandHook = GridPopupCommand;
  FormResizedProc = FormSizeParams;
  if (r.PrintAttachedAfterReport) AfterPrintProc = r.PrintAttachedAfterReport;

  DefaultFontName = PAR_S["FONT_NAME"].empty() ? std::string("Tahoma") : PAR_S["FONT_NAME"];
  DefaultFontSize = PAR_I["FONT_SIZE"] > 0 ? static_cast<int>(PAR_I["FONT_SIZE"]) : 8;
  DefaultScaleCoeff = PAR_I["FONT_SCALE_COEFF"] > 0 ? static_cast<int>(PAR_I["FONT_SCALE_COEFF"]) : 100;

  LanguageColumn = UpperCase(PAR_S["LANGUAGE"]);
  if (!LanguageColumn.empty()) {
    LanguageColumn = "LNG_" + LanguageColumn;
    LoadTranslations();
    TdHook = [](const std::string& Text) {
      std::string result;
      TdAppend(Text, result);
      return result;
    };
    PAR_B.PutItem("TD_APPEND", false);
  }

  if (KwNamManager) {
    // The dictionary's integer, quantity and price formats, unless the
    // parameters name others: whole numbers; two decimals at least and as
    // many as the columns keep (8 for quantities, 4 for prices), so that
    // no stored digit is hidden and no zero pads an edit.
    KwNamManager->RegisterVar("$INT$", "#########0");
    KwNamManager->RegisterVar("$QTE$", "#########0.00######");
    KwNamManager->RegisterVar("$PRIX$", "#########0.00##");
    const TStrings& all = *PAR_GLOBAL;
    for (int i = 0; i < all.Count(); ++i)
      if (const std::string name = all.Names(i); name.find('$') != std::string::npos)
        KwNamManager->RegisterVar(name, all.ValueFromIndex(i));
  }
  PAR_B.PutItem("OUVRIR_FIC", !PAR_B["DISABLE_OUVFIC"]);
  if (!ClientMutex) ClientMutex = new TNamedMutex(kClientMutex);
}

bool ClientMutexHeld() { return ClientMutex != nullptr; }

void MainKeyDown(Word& Key, TShiftState Shift) {
  const TShiftState none, shift{ssShift}, ctrl{ssCtrl};
  if (Key == 'F' && Shift == ctrl) {
    FocusQuickFilter();
  } else if (Key == VK_F3 && Shift == shift) {
    ShowRecordFields();
  } else if (Key == VK_F2 && Shift == shift) {
    ShowRecordInfo();
  } else if (Key == VK_F5) {
    TForm* form = WorkForm();
    const std::string name = form ? FormBaseName(form->Name()) : std::string();
    if (SameText(name, "FRMartlist") || SameText(name, "FRMarticle") || SameText(name, "FRMart_opst")) {
      if (ShellServices().MvImportArticles) {
        Screen->SetCursor(crHourGlass);
        try {
          ShellServices().MvImportArticles(" ", "D");
        } catch (...) {
          Screen->SetCursor(crDefault);
          throw;
        }
        Screen->SetCursor(crDefault);
      }
      if (auto* articles = dynamic_cast<TKwTable*>(FindTable(form, "TBLarticle")); articles &&
                                                                                  articles->State == dsBrowse)
        articles->ReRead();
    } else if (Shift == shift) {
      OpenDataTranslation();
    } else {
      return;
    }
  } else {
    return;
  }
  Key = 0;
}

void FocusQuickFilter() {
  TForm* form = WorkForm();
  auto* edit = form ? dynamic_cast<TWinControl*>(form->FindComponent("EDIfltdyn")) : nullptr;
  if (edit && edit->CanFocus()) edit->SetFocus();
}

TKwTable* FocusedTable() {
  TForm* form = WorkForm();
  if (!form) return nullptr;
  TKwTable* table = nullptr;
  for (TControl* c = form->ActiveControl(); c && !table; c = c->Parent()) {
    if (auto* edit = dynamic_cast<TKwDbEdit*>(c))
      table = edit->DataSource();
    else if (auto* memo = dynamic_cast<TKwDbMemo*>(c))
      table = memo->DataSource();
    else if (auto* browse = dynamic_cast<TKwDbBrowse*>(c))
      table = browse->DataSource();
    if (c == form) break;
  }
  return table ? table : MainTable(form);
}

void ShowRecordFields() {
  TKwTable* table = FocusedTable();
  if (!table) return;
  std::unique_ptr<TForm> window(NewWindow(table->TableName, 800, 600));
  auto* top = new TPanel(window.get());
  top->SetName("PANhaut");
  top->SetParent(window.get());
  top->SetAlign(alTop);
  top->SetHeight(24);
  auto* nav = new TKwDbNav(window.get());
  nav->SetParent(top);
  nav->SetOption("<>~=");
  nav->SetDataSource(table);
  auto* values = new TStringGrid(window.get());
  values->SetParent(window.get());
  values->SetAlign(alClient);
  values->SetColCount(2);
  values->SetRowCount(table->FieldCount + 1);
  values->SetFixedRows(1);
  values->SetColWidths(0, 200);
  values->SetColWidths(1, 580);
  values->SetCells(0, 0, "Champ");
  values->SetCells(1, 0, "Valeur");
  for (int i = 0; i < table->FieldCount; ++i) {
    TKwField* field = table->GetFields(i);
    values->SetCells(0, i + 1, field->FieldName);
    values->SetCells(1, i + 1, field->GetAsString());
  }
  window->ShowModal();
}

TRecordStamp DecodeRecordStamp(const std::string& Stamp) {
  TRecordStamp r;
  auto half = [&Stamp](int From, std::string& Date, std::string& Time, std::string& By) {
    const std::string code = Copy(Stamp, From, 5);
    if (Trim(Copy(Stamp, From, 17)).empty()) return;
    Date = FormatYmdText(Copy(Stamp, From + 5, 6));
    Time = Copy(Stamp, From + 11, 2) + ":" + Copy(Stamp, From + 13, 2) + ":" + Copy(Stamp, From + 15, 2);
    By = PAR_S["COL" + code];
  };
  half(1, r.CreatedDate, r.CreatedTime, r.CreatedBy);
  half(18, r.ChangedDate, r.ChangedTime, r.ChangedBy);
  return r;
}

void ShowRecordInfo() {
  TKwTable* table = FocusedTable();
  if (!table) return;
  const std::string prefix = table->Prefix;
  const std::string stamp = QueryValue(SqlFormat("SELECT %s FROM %s WHERE %s=%d",
                                                 {SqlIdent(prefix + "USERSTAMP"), SqlIdent(table->TableName),
                                                  SqlIdent(prefix + "ID"), static_cast<int64_t>(table->GetID())},
                                                 SessionEngine));
  const TRecordStamp info = DecodeRecordStamp(stamp);
  std::unique_ptr<TForm> window(NewWindow("Infos fiche " + table->Name(), 240, 200));
  window->SetBorderIcons({biSystemMenu});
  auto* panel = new TPanel(window.get());
  panel->SetName("PANinfos");
  panel->SetParent(window.get());
  panel->SetAlign(alClient);
  panel->SetShowHint(true);
  auto label = [&](const char* Name, const std::string& Caption, int Left, int Top) {
    auto* l = new TLabel(window.get());
    l->SetName(Name);
    l->SetParent(panel);
    l->SetLeft(Left);
    l->SetTop(Top);
    l->SetCaption(Caption);
  };
  auto edit = [&](const char* Name, const std::string& Text, int Left, int Top, int Width) {
    auto* e = new TKwEdit(window.get());
    e->SetName(Name);
    e->SetParent(panel);
    e->SetBounds(Left, Top, Width, 21);
    e->SetText(Text);
    e->SetEditMode(emLock);
    return e;
  };
  label("TlbDcre", "Créé le", 20, 22);
  edit("TEdtDcre", info.CreatedDate, 66, 20, 60);
  label("TlbHcre", "à", 130, 22);
  // The times a little wider than the original's 50 pixels, and the change
  // date moved right of its caption, so that both read in full in the
  // platform's fonts.
  edit("EdtHCre", info.CreatedTime, 140, 20, 58);
  label("lbUsrc", "Par", 20, 54);
  edit("EdtUsrC", info.CreatedBy, 50, 52, 150);
  label("lbDMaj", "Modifiéé le", 20, 86);
  edit("EdtDMaj", info.ChangedDate, 88, 84, 60);
  label("TlbHMaj", "à", 152, 86);
  edit("EdtHMaj", info.ChangedTime, 162, 84, 58);
  label("lbUsrM", "Par", 20, 118);
  edit("EdtUsrM", info.ChangedBy, 50, 116, 150)->SetHint(stamp);
  window->ShowModal();
}

int FindHelpContext(TForm* Form, std::string& HelpFile, const std::string& Folder) {
  namespace fs = std::filesystem;
  fs::path folder = Folder.empty() ? fs::path(GetExecutablePath()).parent_path() : fs::path(Folder);
  if (!fs::exists(folder / "TavGest.inc")) folder = "C:\\Tavrix\\GP\\Aide\\";
  if (!fs::exists(folder / "TavGest.inc") || !fs::exists(folder / "TavGest.chm")) return 0;
  const std::string key = Form ? " " + UpperCase(Form->Name()) + " = " : std::string(" CODMAIN = ");
  int context = 0;
  try {
    std::ifstream in(folder / "TavGest.inc");
    std::string line;
    while (std::getline(in, line)) {
      line = UpperCase(line);
      if (line.find(key) == std::string::npos) continue;
      std::string value = Trim(line.substr(line.find('=') + 1));
      if (!value.empty()) value.pop_back();
      context = StrToIntDef(Trim(value), 0);
      break;
    }
  } catch (const std::exception&) {
    return context;
  }
  HelpFile = (folder / "TavGest.chm").string();
  return context;
}

void OpenPrintMenuHook(TObject*) {
  if (MainWindowRoutines.ShowPrintMenu) MainWindowRoutines.ShowPrintMenu();
}

void GridPopupCommand(TKwGrid* Grid, int Command) {
  if (!Grid) return;
  switch (Command) {
    case 1: {
      auto* browse = dynamic_cast<TKwDbBrowse*>(Grid);
      TKwTable* table = browse && browse->DataSource() ? browse->DataSource() : MainTable(Grid->Owner());
      if (!table) return;
      Screen->SetCursor(crHourGlass);
      try {
        ExportListCsv(*Grid, *table);
      } catch (...) {
        Screen->SetCursor(crDefault);
        throw;
      }
      Screen->SetCursor(crDefault);
      break;
    }
    case 20:
      Grid->EditConfig();
      break;
    case 21:
      if (GridColDefProc) GridColDefProc(Grid, 'D');
      Grid->LoadColDef();
      break;
  }
}
