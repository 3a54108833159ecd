// The build window (TFrmBuilder): the studio's face of one build of the
// application its dictionary describes. It makes the build context and
// the builder, runs the build once the window shows (the builder's
// notifications keep the window responsive and its "Annuler" stops the
// build), counts and lists the compiler's messages by category with a
// filter per category, and leads a double-clicked message through the
// generated unit's source-position markers to the code object and line of
// the dictionary, opening the code editor there.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/builder/HvBuilder.h"
#include "platform/gui/Forms.h"

class TButton;
class TLabel;
class TListBox;
class TPanel;
class TKwClientDico;

class TFrmBuilder : public TForm {
  TAV_PERSISTENT(TFrmBuilder)
public:
  TLabel* LabStatus;     // "Message .."
  TLabel* LabSubStatus;
  TLabel* Label1;        // "Conseils :" (Tag 1)
  TLabel* Label2;        // "Avertissements :" (Tag 2)
  TLabel* Label3;        // "Erreurs :" (Tag 3)
  TLabel* Label4;        // the tips' count (Tag 1)
  TLabel* Label5;        // the warnings' count (Tag 2)
  TLabel* Label6;        // the errors' count (Tag 3)
  TLabel* LabDetails;    // "Détails :"
  TButton* KwSpeedButton1;  // the details toggle
  TLabel* LabContext;    // "USES Manuels " or empty
  TLabel* LabMessages;   // "Messages de compilation :"
  TListBox* KwListBox1;
  TPanel* PanButtons;
  TButton* KwButton1;    // "Ok"
  TButton* KwButton2;    // "Annuler"

  explicit TFrmBuilder(TComponent* AOwner);
  ~TFrmBuilder() override;

  // ---- state
  bool Building = false;
  std::string ProgramPath, WorkingFolder;
  int Result = 0;
  bool Cancelled = false;
  bool DetailsShown = false;
  std::vector<std::string> Details;  // every detail line of the build, in order
  IBuilderPtr Builder;
  IBuilderContextPtr Context;

  void FormShow(TObject* Sender);
  // The build, from the message posted when the window shows.
  void WMBuild();
  int DoBuild();
  void BuilderNotify(IBuilder& Sender, TBuildEvent Event, TBuildInfo Info, const std::string& S, bool& Aborted);
  void LoadCompilerLog(const std::string& FileName);
  void Label5Click(TObject* Sender);
  void KwListBox1DblClick(TObject* Sender);
  void KwListBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void KwSpeedButton1Click(TObject* Sender);
  void KwButton1Click(TObject* Sender);
  // Leads the selected message to its code object and line.
  void LocateCompilerMessage();
  void ShowStatus(const std::string& Text);
  void SetDetails(bool Shown);
  int ExpandedHeight() const;

private:
  void ShowCounts(int Errors, int Warnings, int Tips);
  void SetCountLabelBold(TLabel* Label, bool Bold);
  bool FAbortRequested = false;
  bool FRunning = false;  // the build runs (inside WMBuild)
};

// The window's caption for Requests.
std::string BuildWindowCaption(TBuildRequestSet Requests);
// A line of the compiler's log as a message line ("Erreur: UCODfoo.cpp(12)
// - text"), empty when the line is no message; Info gets its category.
// g++ lines ("path:12:5: error: text") and CMake's ("CMake Error at
// path:12 (command):") are read, their folders dropped.
std::string ClassifyCompilerLine(const std::string& Line, TBuildInfo& Info);
// The category of a message line by its first word; biNone when none.
TBuildInfo MessageLineCategory(const std::string& Line);

// Where a message line leads: the file in OutputFolder and the line within
// it; false without a file position. Aborts with "Fichier %s non trouvé"
// when the file is not there and "Ligne non trouvée" when no marker stands
// above the line; Pos.CodeObject is empty for a unit of no code object.
bool LocateMessageLine(const std::string& Line, const std::string& OutputFolder, const std::string& ProjectName,
                       TKwDictionary* Dico, TSourcePosition& Pos);

// The main window's build: 0 when it succeeded or was cancelled (the
// program path then empty), 1 when it failed.
int RunBuild(TKwClientDico* Dico, std::string& ProgramPath, std::string& WorkingFolder, TBuildRequestSet Requests);
// The arguments the built program starts with, as the client is started:
// the client .ini file (Ini when it exists, made absolute: the program runs
// in its build folder) and Project; the studio's user and password file (Options, the
// studio's command line as "Name=Value" lines) when it had both, so that
// the program logs in as that user, else the program asks for its login.
// A password read from the standard input ("-") cannot serve twice.
std::vector<std::string> BuiltProgramArguments(const std::string& Ini, const std::string& Project,
                                               const std::vector<std::string>& Options);
// F8: the last build's window shown again when it exists and is hidden.
void ReopenBuildWindow();
// The last build's window, nullptr when none is kept.
TFrmBuilder* LastBuildWindow();

// The builder of a build (tests put a fake one).
extern std::function<IBuilderPtr(TKwClientDico* Dico, TBuildRequestSet Requests, TBuildNotifyEvent Notify)>
    MakeStudioBuilder;
// Called when the build of the shown window ended (tests close it).
extern std::function<void(TFrmBuilder& Window)> BuildWindowAfterBuild;
