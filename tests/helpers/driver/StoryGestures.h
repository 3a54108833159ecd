// Gestures the acceptance stories' scenarios share beyond the driver's
// own (ClientDriver.h): a new record by a screen's navigator, what a
// screen shows of a table's field or rows, text typed over an edit, a
// screen opened on a record, a check box ticked.
#pragma once

#include <string>
#include <vector>

class TForm;
class TKwTable;

namespace drive {

// A new record of that table of F, by the "+" of the screen's navigator
// Nav.
TKwTable* NewRecord(TForm* F, const std::string& Table, const std::string& Nav = "DBN1");
// The field of the current row of that table of F, as its screen shows it.
std::string Shown(TForm* F, const std::string& Table, const std::string& Field);
// The rows of a table of a screen as it shows them: the Fields of each
// joined by "/", the rows by " | ".
std::string ShownRows(TKwTable* Table, const std::vector<std::string>& Fields);
std::string ShownRows(TForm* F, const std::string& Table, const std::vector<std::string>& Fields);
// Types Text over what the edit of that name shows, as a user who
// selected it all.
void TypeInto(TForm* F, const std::string& Edit, const std::string& Text);
// The screen of that ribbon button on the record of Table where
// Condition holds (the screen's own search).
TForm* OpenOn(const char* Button, const char* Screen, const char* Table, const std::string& Condition);
// The check box of F bound to Field ticked, by a click when it is not.
void Tick(TForm* F, const std::string& Box, const std::string& Table, const std::string& Field);
// Text with its runs of blanks made one, trimmed.
std::string Words(const std::string& Text);

}  // namespace drive
