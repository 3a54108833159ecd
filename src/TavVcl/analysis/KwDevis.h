// The quotation editor: a toolbar band, the band naming the columns and an
// owner-drawn grid with one row per line of the quotation (KwQuotation.h
// holds the document). Cells are edited in place (group, article code,
// rich-text designation, formula, unit, price of the free article); keys,
// mouse and a popup menu insert, duplicate, delete, indent, outdent and
// move lines with their sub-lines; "Mode fiche" shows one line in a
// dialog. The editor saves into the quotation's header record, prints
// through the report "RPFimpdevis" and writes the labour summary
// "RPFimpmodev".
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/analysis/KwDevisGrid.h"
#include "TavVcl/analysis/KwDevisToolbar.h"
#include "TavVcl/analysis/KwQuotation.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/RichEdit.h"
#include "platform/gui/StdCtrls.h"

class TKwTable;
class TPrinter;

// The in-place text editor: Enter leaves it (and commits).
class TDevEdit : public TEdit {
public:
  explicit TDevEdit(TComponent* AOwner);
  // Left by Enter (true) or by the focus moving away.
  std::function<void(bool ByEnter)> OnLeave;
  void KeyPress(char32_t& Key) override;
  void DoExit() override;
};

// The print table on the pages of a document that Printer has begun.
void DrawDevisTable(TPrinter& Printer, const std::vector<TKwQuotationPrintRow>& Rows, const std::string& Title,
                    const std::string& TotalHT);
// The report parameter text of the quotation's reports; each value is
// percent-encoded for "%", ";", "=", CR and LF so that it cannot end its
// item or add one.
std::string DevisReportParams(const std::string& User, const std::string& Ctde, const std::string& TotalHT,
                              const std::string& MailList, const std::string& FaxList,
                              const std::string& MailSubject);

class TFDevis : public TForm {
public:
  // Store: articles, units and print rows (not owned).
  TFDevis(TComponent* AOwner, TKwQuotationStore* Store);
  ~TFDevis() override;

  TKwQuotation& Doc() { return *FDoc; }
  // Loads the stored text into the grid (a damaged text raises and
  // leaves the editor as it was).
  void LoadDevis(const std::string& Text);
  void SetReadOnly(bool Value);
  bool ReadOnly() const { return FReadOnly; }

  // Commits the open cell editor; false when its value was refused (the
  // editor stays open).
  bool StopEdit();
  void EditCell(int ACol, int ARow);
  // Commit, then write the stored text through OnSave; false when refused.
  bool BtnSaveClick();
  void PrintDevis();
  void RecalcMO();
  // The change check: false keeps the form open.
  bool CanClose();
  // Undo, redo and the structural commands on the current row.
  void SbUndoClick();
  void SbRedoClick();
  void InsertClick();
  void DuplicateClick();
  void DeleteClick();
  void LevelUpClick();
  void LevelDownClick();
  void UpClick();
  void DownClick();
  // The line form of the current row; true when "Valider" applied it.
  bool ShowFormData();

  // The header record: the stored text and the total box written on saving.
  std::function<void(const std::string& Devi, const std::string& TotalHT)> OnSave;
  // The reports; by default OpenReport, and for the quotation without its
  // report in the dictionary a preview of the print table.
  std::function<void(const std::string& Report, const std::string& Params)> OnReport;
  // The line form's modal loop; by default ShowModal (tests answer it).
  std::function<int(TForm& Dialog)> OnShowDialog;
  // Messages and Yes/No questions; by default MsgError and MsgYesNo.
  std::function<void(const std::string& Text)> OnMessage;
  std::function<bool(const std::string& Text)> OnQuestion;

  std::string User, MailList, FaxList, MailSubject, Ctde;

  // Controls.
  TPanel* PanelSg = nullptr;
  TPanel* PanTop = nullptr;
  TPanel* Panel5 = nullptr;
  TPanel* PanButtons = nullptr;
  TPanel* Panel11 = nullptr;
  TSpeedButton* SbUndo = nullptr;
  TSpeedButton* SbRedo = nullptr;
  TSpeedButton* SbAddHeader = nullptr;
  TSpeedButton* SbUp = nullptr;
  TSpeedButton* SbDown = nullptr;
  TSpeedButton* SbLevelUp = nullptr;
  TSpeedButton* SbLevelDown = nullptr;
  TLabel* LabelLig = nullptr;
  TLabel* Label2 = nullptr;
  TCheckBox* CbFormula = nullptr;
  TButton* BtnSave = nullptr;
  TButton* Button1 = nullptr;
  TButton* Button2 = nullptr;
  TEdit* EdLevel = nullptr;
  TEdit* EdTotalHT = nullptr;
  TKwDevisGrid* Sg = nullptr;
  TDevEdit* DevEdit = nullptr;
  TRichEdit* Rich = nullptr;
  TPopupMenu* PopupSg = nullptr;
  TMenuItem* MiInsert = nullptr;
  TMenuItem* MiDelete = nullptr;
  TMenuItem* MiDup = nullptr;
  TMenuItem* MiForm = nullptr;
  // The rich-text toolbar of the designations, in the grid and the line form.
  std::unique_ptr<TKwDevisToolbar> Toolbar;

  bool Editing = false;
  int EditCol = -1, EditRow = -1;
  int LastClickRow = -1;

  // What the grid hands over.
  void SgKeyDown(Word& Key, TShiftState Shift);
  void SgMouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  void TopLeftChanged();

  bool CloseQuery() override;
  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void BuildControls();
  void SyncGrid();
  void AfterChange(int SelectRow);
  void SelectRow(int ARow);
  void UpdateButtons();
  void ShowMessage(const std::string& Text);
  bool Ask(const std::string& Text);
  // Commits, records a snapshot and runs a command on the current row.
  bool Command(const std::function<int(int)>& Run);
  void Insert();
  void Duplicate();
  void Delete();
  // Writes the user's print rows, then opens the report.
  void RunReport(const std::string& Report, const std::vector<TKwQuotationPrintRow>& Rows);
  // The rich editor grows with the designation typed.
  void RichResize();

  std::unique_ptr<TKwQuotation> FDoc;
  bool FReadOnly = false;
  bool FSyncing = false;
};

// Opens the editor modally on the header record Table (columns TDE_ID,
// TDE_DEVI, TDE_TTHT, TDE_FAR_FAMI, TDE_KMAR, TDE_CTDE of its current row),
// articles and units read through the session.
void OpenDevisForm(TKwTable* Table, const std::string& User, bool ReadOnly, const std::string& MailList,
                   const std::string& FaxList, const std::string& MailSubject);
// The labour summary of the editor Form, or of a hidden editor on Table.
void PrintMO(TFDevis* Form, TKwTable* Table, const std::string& MailList, const std::string& FaxList,
             const std::string& MailSubject);
// The store of the quotation on the client session.
std::unique_ptr<TKwQuotationStore> NewSessionQuotationStore();
