// Find and replace in the designer: over the text objects of the page
// shown, or over the script on the "Code" tab.
#include <memory>

#include "TavReport2/designer/KwFrDesigner.h"
#include "platform/gui/Actions.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportModel.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

std::string FrTextNotFound(const std::string& Text) { return "Le texte '" + Text + "' est introuvable."; }
std::string FrReplaceQuestion(const std::string& Text) { return "Remplacer cette occurrence de '" + Text + "' ?"; }

bool FrSearchDialog(TFrSearchRequest& Request) {
  TForm f(nullptr);
  f.SetCaption(Request.Replace ? "Remplacer" : "Rechercher");
  f.SetBorderStyle(bsDialog);
  f.SetPosition(poScreenCenter);
  const int height = Request.Replace ? 150 : 120;
  f.SetClientSize(360, height);
  auto label = [&](const char* Caption, int Top) {
    auto* l = new TLabel(&f);
    l->SetParent(&f);
    l->SetCaption(Caption);
    l->SetBounds(10, Top + 3, 100, 16);
  };
  auto edit = [&](const std::string& Text, int Top) {
    auto* e = new TEdit(&f);
    e->SetParent(&f);
    e->SetBounds(110, Top, 240, 22);
    e->SetText(Text);
    return e;
  };
  label("Rechercher :", 10);
  TEdit* find = edit(Request.Text, 10);
  TEdit* replacement = nullptr;
  int top = 40;
  if (Request.Replace) {
    label("Remplacer par :", top);
    replacement = edit(Request.Replacement, top);
    top += 30;
  }
  auto check = [&](const char* Caption, bool Value) {
    auto* c = new TCheckBox(&f);
    c->SetParent(&f);
    c->SetCaption(Caption);
    c->SetBounds(10, top, 200, 20);
    c->SetChecked(Value);
    top += 22;
    return c;
  };
  TCheckBox* matchCase = check("Respecter la casse", Request.MatchCase);
  TCheckBox* fromTop = check("Depuis le début", Request.FromTop);
  auto button = [&](const char* Caption, int Left, TModalResult Result) {
    auto* b = new TButton(&f);
    b->SetParent(&f);
    b->SetCaption(Caption);
    b->SetBounds(Left, height - 32, 80, 25);
    b->SetModalResult(Result);
    return b;
  };
  button("OK", 180, mrOk)->SetDefault(true);
  button("Annuler", 270, mrCancel)->SetCancel(true);
  f.SetActiveControl(find);
  if (f.ShowModal() != mrOk) return false;
  Request.Text = find->Text();
  if (replacement) Request.Replacement = replacement->Text();
  Request.MatchCase = matchCase->Checked();
  Request.FromTop = fromTop->Checked();
  return true;
}

namespace {
// The offset of Needle in Hay from From (npos: none), letter case ignored
// unless MatchCase (both sides upper-cased, the system's letters).
size_t FindIn(const std::string& Hay, const std::string& Needle, size_t From, bool MatchCase) {
  if (Needle.empty()) return std::string::npos;
  if (MatchCase) return Hay.find(Needle, From);
  const std::string h = AnsiUpperCase(Hay), n = AnsiUpperCase(Needle);
  if (h.size() != Hay.size() || n.size() != Needle.size()) return Hay.find(Needle, From);  // widths differ
  return h.find(n, From);
}

std::string ReplaceEvery(const std::string& Text, const std::string& Find, const std::string& By, bool MatchCase) {
  std::string r;
  size_t at = 0;
  for (size_t hit; (hit = FindIn(Text, Find, at, MatchCase)) != std::string::npos; at = hit + Find.size())
    r += Text.substr(at, hit - at) + By;
  return r + Text.substr(at);
}

// The replace question: 0 Oui, 1 Non, 2 Annuler, 3 Tous.
int AskReplace(const std::string& Text) {
  TMessageBoxRequest box;
  box.Text = FrReplaceQuestion(Text);
  box.Type = mtConfirmation;
  box.Buttons = {"&Oui", "&Non", "Annuler", "&Tous"};
  box.CancelButton = 2;
  return RequestMessageBox(box, 2);
}
}  // namespace

void TFastReportDsgn::FindCmdExecute(TObject*) { FindOrReplace(false); }
void TFastReportDsgn::ReplaceCmdExecute(TObject*) { FindOrReplace(true); }
void TFastReportDsgn::FindNextCmdExecute(TObject*) { FindText(); }

void TFastReportDsgn::FindOrReplace(bool Replace) {
  TFrSearchRequest request;
  request.Text = FFindText;
  request.Replacement = FReplaceText;
  request.MatchCase = FFindCase;
  request.Replace = Replace;
  FFindReplace = Replace;
  if (FPage) request.FromTop = false;
  const bool ok = FSearchDialog ? FSearchDialog(request) : FrSearchDialog(request);
  if (!ok) return;
  FFindText = request.Text;
  FReplaceText = request.Replacement;
  FFindCase = request.MatchCase;
  FFindIndex = 0;
  FFindPos = 0;
  if (!FPage && !request.FromTop && FCodeWindow) FFindPos = FCodeWindow->SelEnd();
  if (TAction* next = Command("FindNextCmd")) next->SetEnabled(true);
  FindText();
}

void TFastReportDsgn::FindText() {
  bool replaceAll = false, anyFound = false, found = false;
  do {
    found = false;
    if (FPage) {
      for (int i = FFindIndex; i < FObjects->Count(); ++i) {
        auto* memo = dynamic_cast<TfrxCustomMemoView*>(static_cast<TObject*>(FObjects->Get(i)));
        if (!memo || FindIn(memo->Text(), FFindText, 0, FFindCase) == std::string::npos) continue;
        found = true;
        FFindIndex = i + 1;
        FSelectedObjects->Clear();
        FSelectedObjects->Add(memo);
        SelectionChanged();
        if (FFindReplace) {
          const int answer = replaceAll ? 0 : AskReplace(FFindText);
          if (answer == 3) replaceAll = true;
          if (answer == 0 || answer == 3) {
            memo->SetText(ReplaceEvery(memo->Text(), FFindText, FReplaceText, FFindCase));
            FModifiedBy = this;
            SetModified(true);
          } else {
            replaceAll = false;
          }
        }
        break;
      }
    } else if (FCodeWindow) {
      const std::string text = FCodeWindow->GetText();
      const size_t hit = FFindPos <= static_cast<int>(text.size()) ? FindIn(text, FFindText, FFindPos, FFindCase)
                                                                  : std::string::npos;
      if (hit != std::string::npos) {
        found = true;
        FCodeWindow->SetSelection(static_cast<int>(hit), static_cast<int>(hit + FFindText.size()));
        FFindPos = static_cast<int>(hit + FFindText.size());
        if (FFindReplace) {
          const int answer = replaceAll ? 0 : AskReplace(FFindText);
          if (answer == 3) replaceAll = true;
          if (answer == 0 || answer == 3) {
            FCodeWindow->InsertAtCaret(FReplaceText);
            FFindPos = static_cast<int>(hit + FReplaceText.size());
            FModifiedBy = FCodeWindow;
            SetModified(true);
          } else {
            replaceAll = false;
          }
        }
      }
    }
    if (found) anyFound = true;
  } while (replaceAll && found);
  if (!anyFound) {
    TMessageBoxRequest box;
    box.Text = FrTextNotFound(FFindText);
    box.Buttons = {"OK"};
    RequestMessageBox(box, 0);
  }
}
