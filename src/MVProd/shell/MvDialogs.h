// The small dialogs the business screens share: choosing a record id,
// showing a long text, a live trace window, the message box with the
// platform's flags, an input box on a field, a dialog of labelled inputs, a
// wait window around a panel, the choice of an import or export file or of
// a database column, and the openers that show a generated form modally
// and give back values from it (a record's fields, a memo, a list form, the
// multi-dimension calculator).
//
// Objects passed to a form in its parameter text travel as handles
// (FormParamHandle), never as addresses: the form reads the object back
// with FormParamObject, which answers nullptr once the object is freed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TComponent;
class TForm;
class TKwField;
class TKwTable;
class TPanel;
class TStringList;
class TStrings;

// A number standing for Object in a parameter text while Object lives; 0
// for nullptr. The same object keeps its handle.
int64_t FormParamHandle(TComponent* Object);
// The live object of Handle; nullptr for 0, an unknown or a freed one.
TComponent* FormParamObject(int64_t Handle);

// FRMselectid shown modally on BrowseFields of the rows meeting Filter, Id
// preselected ("SelectedID"); true, Id the chosen one, when confirmed.
bool SelectId(const std::string& Message, const std::string& BrowseFields, const std::string& IdField,
              const std::string& Filter, int64_t& Id);
// The same selector for several ids: Ids preselected; true, Ids the chosen
// ones in the selector's order, when confirmed. The answer is read as whole
// numbers only (0 and anything else left out).
bool SelectId(const std::string& Message, const std::string& BrowseFields, const std::string& IdField,
              const std::string& Filter, std::vector<int64_t>& Ids);
// The same with the ids joined with "," (empty for none).
bool SelectIds(const std::string& Message, const std::string& BrowseFields, const std::string& IdField,
               const std::string& Filter, std::string& Ids);

// A 500 x 350 dialog centred on the screen, Caption, a memo filling it
// with Text; MakeMemoTextForm builds it unshown, ShowMemoText shows it
// modally and frees it.
std::unique_ptr<TForm> MakeMemoTextForm(const std::string& Caption, const std::string& Text);
void ShowMemoText(const std::string& Caption, const std::string& Text);

// One trace window per caller-held Window, newest line on top: created
// (non-modal, 500 x 350, memo "Memo" with a vertical bar) on the first
// call, closed (kept in Window) by an empty Caption and Line, else Line put
// in front; the caller frees Window.
void ShowTraceWindow(TForm*& Window, const std::string& Caption, const std::string& Line);

// Platform message-box flags: the buttons (low four bits), the icon (0x10
// error, 0x20 question, 0x30 warning, 0x40 information; 0 flags show the
// error icon) and the default button (0x100, 0x200). The answer is the
// pressed button's number: 1 OK, 2 Cancel, 3 Abort, 4 Retry, 5 Ignore, 6
// Yes, 7 No. An empty caption is the active form's.
int AppMessageBox(const std::string& Caption, const std::string& Text, int Flags);

// The input box on Field's text; the field takes the entered text when
// confirmed.
void AskValue(const std::string& Caption, const std::string& Prompt, TKwField* Field);

// The dialog of Lines ("label~kind~value"): one row per line from height
// 16, the edit "Edit<n>" at left 200, 84 wide (date style for kind "D",
// numeric for "F", "E" or "FE"), its label at left 8; rows step by the
// edit's height plus 8; the window is 400 wide and the final height plus
// 50 high, with "V" (OK) and "X" (cancel) 20 wide at the final height
// minus 10. Built unshown: the caller shows it, reads the edits, frees it.
std::unique_ptr<TForm> InputValuesDialog(const std::string& Caption, const TStrings& Lines);

// A window holding Panel at 0, 0 (its client size the panel's), the
// panel's parent kept; HideWaitForm gives the panel back and frees it.
TForm* ShowWaitForm(const std::string& Caption, TPanel* Panel);
void HideWaitForm(TForm* Window);

// FRMchoixrep for Kind; the chosen file (its EDIfic), empty when cancelled.
std::string ChooseImportExportFile(const std::string& Kind);

// The SELECT of the columns of Table offered by ChooseColumn, restricted
// by the type code of ENUtypchp ("C", "N", "D", "L"; others: none), in
// Engine's form: the information schema of the session's database for a
// production table ("TBL..."), of the partner's database (MVDATABASENAME)
// for the partner's tables when it is set. A table name that is no
// identifier raises EConvertError.
std::string ChooseColumnSql(const std::string& Table, const std::string& TypeCode, uint8_t Engine);
// FRMtableaudb on the columns of the table named by Source (Selector -1) or
// by the enumeration text of Table's field Source; the chosen column's
// name ("Champ" of RET_TAB) into Table's field TargetField. FieldType is
// the ENUtypchp value.
void ChooseColumn(const std::string& Source, const std::string& TargetField, int Selector, TKwTable* Table,
                  int64_t FieldType);

// Opens FormName modally with Params, seeks the "table.condition" items of
// Seeks, and when confirmed answers the texts of the "table.field" items
// of Fields, in order; an empty list when cancelled.
std::unique_ptr<TStringList> OpenRecordForm(const std::string& FormName, const std::string& Params,
                                            const TStrings& Seeks, const TStrings& Fields);

// FRMeditmemo on the memo FieldName of record RecId of the table of its
// prefix; true when confirmed. An unknown prefix raises "EditMemo : Prefix
// %s inconnu".
bool EditMemo(const std::string& FieldName, int64_t RecId);

// The list form FormName for Table's record: brought to the front when a
// window already has the caption CaptionFormat gives with the CodeField
// text; else opened with the table as "TabRefresh" handle, the caption
// format, the code field and Extra. Without a table (nullptr) the form is
// opened with nothing to refresh.
void OpenListForm(const std::string& FormName, TKwTable* Table, const std::string& CodeField,
                  const std::string& CaptionFormat, const std::string& Extra);

// The multi-dimension calculator's answer, left by FRMgetmdim3.
extern double MdimCalcResult;
// Quantity for MdmId 0; else FRMgetmdim3 in mode CALC, unshown, and its
// result.
double OpenMdimCalc(int64_t MdmId, double Quantity);
// A copy of MdmId for Line (its CDL_MDM_ID), cut by FRMgetmdim3 in mode
// DECOUPE for the line's CDL_QTCOM; nothing for MdmId 0. Line is not posted.
void OpenMdimCut(int64_t MdmId, TKwTable* Line);
// The variable Name of multi-dimension record MdmId's name=value text
// (MDM_VAL1 and MDM_VAL2 joined, ";" between items); empty when none.
std::string GetMdimVariable(int64_t MdmId, const std::string& Name);
