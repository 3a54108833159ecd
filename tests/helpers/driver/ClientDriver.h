// The gestures of a user on the desktop client, for the helper programs
// that run the real client offscreen and drive it through a scenario
// (tests/helpers/mv_*.cpp): the client started as its program block starts
// it, ribbon buttons clicked, screens found by name, fields typed into,
// keys pressed, message boxes answered from a list given on the command
// line. What a scenario saw is printed as "name: value" lines; a step that
// cannot be done ends the scenario with "echec: <why>" and exit code 3, as
// does a refusal (a warning or error box) that came when no answer was
// left for it: the gesture that raised it fails with its text.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class TComponent;
class TControl;
class TForm;
class TKwDbEdit;

namespace drive {

// One "Name: Value" line of the scenario's output.
void Say(const std::string& Name, const std::string& Value);
// Ends the scenario when Condition is false.
void Require(bool Condition, const std::string& Why);

// The events waiting, handled; or handled until Done (about 15 s at most).
void Pump();
bool PumpUntil(const std::function<bool()>& Done);

TForm* MainWindow();
// The visible screen of that form name, or nullptr.
TForm* FindScreen(const std::string& Name);
// The captions of the ribbon's tabs shown, and the names of its buttons shown.
std::string Tabs();
std::string Buttons();
// A click on the ribbon button of that name, its page turned first.
void ClickRibbon(const std::string& Name);
// The ribbon button clicked, then the screen it opens, waited for.
TForm* OpenFromRibbon(const std::string& Button, const std::string& Form);

// The component of that name on F (any depth), or nullptr.
TComponent* ControlOf(TForm* F, const std::string& Name);
// The pages that hold C shown, as a user clicks their tabs.
void ShowPageOf(TControl* C);
template <class T>
T* Find(TForm* F, const std::string& Name) {
  auto* c = dynamic_cast<T*>(ControlOf(F, Name));
  Require(c != nullptr, "contrôle " + Name + " absent");
  return c;
}
// A mouse click in the middle of the control, its page shown first.
void Click(TControl* C);
void Click(TForm* F, const std::string& Name);
// A click on the button of that style (TKwNavBtnStyle: ibsAdd for "+")
// of the navigator of that name.
void ClickNav(TForm* F, const std::string& Nav, int Style);
// The edit of F bound to that field.
TKwDbEdit* EditOf(TForm* F, const std::string& Field);
// Types Text over the field's text, as a user who selected it all, then
// Tab when Leave (the field checks and stores what was typed).
void Type(TForm* F, const std::string& Field, const std::string& Text, bool Leave = false);
// A key, with Ctrl, Shift or Alt when asked ("ctrl", "shift", "alt").
void Key(unsigned short VirtualKey, const std::string& Modifier = "");
// The item of that caption chosen in the combo box of that name: the
// list opened with F4, the item highlighted, Enter.
void Choose(TForm* F, const std::string& Box, const std::string& Item);
// Gestures for a screen that opens modally (a picker): run on it once it
// shows, from the modal loop, by the next click or key that opens it. A
// failed gesture closes it and fails that click. Gestures may arm another
// screen, which the same screen opens.
void WhenShown(const std::string& Form, std::function<void(TForm*)> Gestures);
// From the gestures of a WhenShown: the screen that the same click opens
// next (a dialog, then the list it writes), armed once they ended.
void ThenWhenShown(const std::string& Form, std::function<void(TForm*)> Gestures);
// From the gestures of a screen: Action, a gesture that opens the screen
// Form modally over it, and Gestures played on that screen once it shows;
// what failed there fails the gesture.
void WithinModal(const std::string& Form, std::function<void(TForm*)> Gestures, const std::function<void()>& Action);
// In a list screen: a double click on the row of its browse Browse whose
// column of field Field shows Text.
void PickInList(TForm* F, const std::string& Browse, const std::string& Field, const std::string& Text);
// In a list screen: the row of its browse Browse whose column of field
// Field shows Text clicked, then its row menu opened with the right button
// and the first-level item of that caption clicked.
void ChooseInRowMenu(TForm* F, const std::string& Browse, const std::string& Field, const std::string& Text,
                     const std::string& Caption);
// The whole display saved as <Name>.png in the folder that the
// environment's TAV_STORY_SHOTS names (nothing without it).
void Snapshot(const std::string& Name);
// The close button of a screen's title bar, pressed and released.
void CloseButton(TForm* F);
// The first value of a query of the client's session, "(aucune)" for none.
std::string Stored(const std::string& Sql);

using TScenarios = std::vector<std::pair<const char*, std::function<void()>>>;
// The message boxes answered from Answers from now on, each told as "box".
void AnswerBoxes(const std::string& Answers);
// For a scenario that tries every entry and tells what each answers: a
// refusal with no answer left is told as a box, and the step goes on.
void TakeRefusalsAsBoxes();
// The scenario of that name played; a step it could not do told as
// "echec": 0 when it ran to its end, 3 otherwise.
int PlayScenario(const std::string& Scenario, const TScenarios& Scenarios);
// The client's program block, logged in from the command line
//   <program> <scenario> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
// then the scenario of that name; the program runs on until it ends.
// <answers>: the buttons the message boxes get, in turn ("O" Oui or OK,
// "N" Non, "A" Annuler; "-" none); each box's text is printed as "box".
// Exit 0 when the scenario ran to its end, 3 when it failed a step, 2 when
// the client did not start.
int RunClient(int argc, char** argv, const TScenarios& Scenarios);

}  // namespace drive
