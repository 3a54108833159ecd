// The layer's small desk calculator: a window of its own with a display and
// the keys of the four operations, driven by mouse or keyboard.
#pragma once

#include <string>

class TForm;

// The calculator's arithmetic, as a pocket calculator does it: each
// operation applies when the next one (or "=") is pressed. Keys: '0'..'9',
// '.', '+', '-', '*', '/', '=', 'C' (clear), 'B' (last digit off), 'N' (sign).
class TCalculatorEngine {
public:
  void Press(char Key);
  // The number shown ("." as decimal separator), or "Erreur" after a
  // division by zero until the next clear or digit.
  const std::string& Display() const { return FDisplay; }

private:
  void Apply();
  std::string FDisplay = "0";
  double FAccumulator = 0;
  char FPending = 0;     // the operation waiting for its second number
  bool FFresh = true;    // the next digit starts a new number
  bool FError = false;
};

// Shows the calculator (one window; brought to the front when it is open)
// and answers it; it frees itself when closed.
TForm* ShowCalculator();
// The open calculator; nullptr when none.
TForm* CalculatorForm();
