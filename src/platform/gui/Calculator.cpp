// The desk calculator: its arithmetic and its window, built of the layer's
// own controls.
#include "platform/gui/Calculator.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

std::string NumberText(double Value) {
  if (Value == 0) return "0";  // no "-0"
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", Value);
  return buffer;
}

TForm* gCalculator = nullptr;

}  // namespace

void TCalculatorEngine::Apply() {
  const double value = std::strtod(FDisplay.c_str(), nullptr);
  switch (FPending) {
    case '+': FAccumulator += value; break;
    case '-': FAccumulator -= value; break;
    case '*': FAccumulator *= value; break;
    case '/':
      if (value == 0) {
        FError = true;
        return;
      }
      FAccumulator /= value;
      break;
    default: FAccumulator = value;
  }
  if (!std::isfinite(FAccumulator)) FError = true;
}

void TCalculatorEngine::Press(char Key) {
  if (Key == 'C' || (FError && Key >= '0' && Key <= '9')) {
    *this = TCalculatorEngine();
    if (Key == 'C') return;
  }
  if (FError) return;
  if ((Key >= '0' && Key <= '9') || Key == '.') {
    if (FFresh) FDisplay = Key == '.' ? "0" : "";
    FFresh = false;
    if (Key == '.' && FDisplay.find('.') != std::string::npos) return;
    if (FDisplay == "0" && Key != '.') FDisplay.clear();
    if (FDisplay.size() < 16) FDisplay += Key;
  } else if (Key == 'B') {
    if (FFresh) return;
    FDisplay.pop_back();
    if (FDisplay.empty() || FDisplay == "-") FDisplay = "0";
  } else if (Key == 'N') {
    if (FDisplay != "0") FDisplay = FDisplay[0] == '-' ? FDisplay.substr(1) : "-" + FDisplay;
    FFresh = false;  // the sign belongs to the number shown
  } else if (Key == '+' || Key == '-' || Key == '*' || Key == '/' || Key == '=') {
    if (!FFresh || Key == '=') Apply();
    if (FError) {
      FDisplay = "Erreur";
      return;
    }
    FDisplay = NumberText(FAccumulator);
    FPending = Key == '=' ? 0 : Key;
    FFresh = true;
  }
}

TForm* CalculatorForm() { return gCalculator; }

TForm* ShowCalculator() {
  if (gCalculator) {
    gCalculator->Show();
    return gCalculator;
  }
  auto* form = TForm::CreateNew(nullptr);
  gCalculator = form;
  form->SetName("Calculatrice");
  form->SetCaption("Calculatrice");
  form->SetBorderStyle(bsDialog);
  form->SetClientSize(4 * 44 + 12, 5 * 36 + 52);
  auto engine = std::make_shared<TCalculatorEngine>();
  auto* display = new TEdit(form);
  display->SetName("Display");
  display->SetParent(form);
  display->SetBounds(8, 8, 4 * 44 - 4, 32);
  display->SetReadOnly(true);
  display->Font().SetSize(14);
  display->SetText(engine->Display());
  auto press = [engine, display](char Key) {
    engine->Press(Key);
    display->SetText(engine->Display());
  };
  static const char* const kKeys[5][4] = {{"C", "←", "±", "/"},
                                          {"7", "8", "9", "*"},
                                          {"4", "5", "6", "-"},
                                          {"1", "2", "3", "+"},
                                          {"0", ".", "=", ""}};
  static const char kCodes[5][4] = {{'C', 'B', 'N', '/'}, {'7', '8', '9', '*'}, {'4', '5', '6', '-'},
                                    {'1', '2', '3', '+'}, {'0', '.', '=', 0}};
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 4; ++col) {
      const char code = kCodes[row][col];
      if (!code) continue;
      auto* button = new TButton(form);
      button->SetParent(form);
      button->SetName(std::string("Key") + std::to_string(row) + std::to_string(col));
      button->SetCaption(kKeys[row][col]);
      button->SetBounds(8 + col * 44, 48 + row * 36, code == '=' ? 84 : 40, 32);  // "=" takes the last two places
      button->OnClick = [press, code](TObject*) { press(code); };
    }
  form->SetKeyPreview(true);
  form->OnKeyPress = [press](TObject*, char32_t& Key) {
    char code = 0;
    if ((Key >= '0' && Key <= '9') || Key == '.' || Key == '+' || Key == '-' || Key == '*' || Key == '/')
      code = static_cast<char>(Key);
    else if (Key == ',') code = '.';
    else if (Key == '=' || Key == '\r') code = '=';
    else if (Key == 8) code = 'B';
    else if (Key == 27 || Key == 'c' || Key == 'C') code = 'C';
    if (code) {
      press(code);
      Key = 0;
    }
  };
  form->OnClose = [](TObject*, TCloseAction& Action) { Action = caFree; };
  form->OnDestroy = [](TObject*) { gCalculator = nullptr; };
  form->SetPosition(poScreenCenter);
  form->Show();
  return form;
}
