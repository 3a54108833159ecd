// Small routines of the client with no table of their own: separated
// lists and id lists in texts, text searches, one-line text files and
// logs, opening a file with the desktop's default program, running a
// program elevated, the client's ini file, random form names and clearing
// a tree whose nodes carry data objects, and the text message sent to a
// group of collaborators, and the user-context step of the main window.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TLoadLig;
class TCustomTreeView;
class TTreeNodes;
class TForm;

// True when Item is one of List's items separated by Sep.
bool InSepList(std::string_view Item, std::string_view List, char Sep);
// The trimmed items of Text; no item for an empty text.
std::unique_ptr<TLoadLig> SplitItems(std::string_view Text, std::string_view Sep);
// Adds "," + Id to List unless Id is no whole number, is 0, or is listed.
void AddIdToList(std::string_view Id, std::string& List);
// The value of Name (case ignored) in "name=value" items separated by ";";
// empty when absent.
std::string ItemValue(std::string_view Text, std::string_view Name);
// Position (1-based, in characters) of the first Sought in Text at or after
// Start; 0 when none.
int PosFrom(std::string_view Sought, std::string_view Text, int Start);
// True when one of Chars occurs in Text.
bool ContainsAnyChar(std::string_view Chars, std::string_view Text);

// Writes Line and a line break to File (name trimmed): mode "N"/"n"
// starts the file afresh, any other appends to it or creates it. A file
// that cannot be written raises EFCreateError.
void WriteTextLine(std::string_view File, std::string_view Mode, std::string_view Line);
// Text as one line of LogTxt's file File; nothing for an empty name.
void LogTxtUtf8(const std::string& File, const std::string& Text);
// WriteTextLine of "DD/MM/YY hh:nn:ss - " and Text.
void LogTimestampedLine(std::string_view File, std::string_view Mode, std::string_view Text);

// Opens File: without parameters with the desktop's default program
// (xdg-open), else File run as a program with the "~"-separated items as
// its arguments, each one argument as it stands (no shell). Verb and Show
// are kept for callers. Failures are not reported.
void OpenFiles(const std::string& File, std::string_view ParamList, std::string_view Verb, int Show);
// Runs Program elevated through pkexec (argument vector, no shell) with
// Params split at blanks (double quotes keep blanks, "" is one quote) and
// waits, letting pending messages run, until it has ended or the
// application is terminating. False when it could not be started: no
// pkexec, or no authorisation (pkexec's 126 and 127). Owner is kept for
// callers.
bool RunElevatedAndWait(void* Owner, const std::string& Program, std::string_view Params);
// Params as RunElevatedAndWait splits them.
std::vector<std::string> SplitParams(std::string_view Params);
// TAVCLIENT_INI when that file exists, else the system folder followed by
// it.
std::string ClientIniPath();
// "FRM" and eight hexadecimal digits of a random number.
std::string RandomFormName();

// Frees the data object of every node (a node's data, when set, is a
// TObject the tree owns), then every node, inside one update. Nodes may be
// those of a tree view or a headless TTreeNodes (no owner).
void ClearTreeView(TTreeNodes& Nodes);
void ClearTreeView(TCustomTreeView* Tree);

// Sends "De <user>, soc <company>, site <site> :" and, after a carriage
// return, the "Message" of ParamText ("Filter=...;Message=...") to the
// first mobile number of each of the company's own collaborators that the
// "Filter" condition (SQL, written by whoever sets up the call) selects,
// and writes the gateway's credits and status into the current site
// (GP_SITID). The account is GP_SMSLOGIN and the site's stored pass code,
// deciphered only for the call and kept nowhere. Nothing is sent without
// an account, a filter or a number.
void SendSmsToUsers(std::string_view ParamText);

// A step run on the main window while it is being made.
using TMainWindowStep = void (*)(TForm* MainWindow);
// The user-context load and the main window's set-up it ends with: set by
// their units when the library loads.
extern void (*LoadUserContextHook)(TForm* MainWindow, TMainWindowStep Completion);
extern TMainWindowStep SetUpMainWindowHook;
// Loads the user context and then sets up MainWindow, before the main
// window's construction goes on. Raises ETavrixException when no
// user-context load is installed: a main window without a user has nothing
// to show.
void RunUserContext(TForm* MainWindow);
