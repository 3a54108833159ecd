// Find and replace in the designer: over the text objects of the page
// shown, or over the script on the "Code" tab.
#include <initializer_list>
#include <memory>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavReport2/designer/KwFrSearchForm.h"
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

namespace {
const bool kSearchFormClasses = [] {
  RegisterClasses({&TLabel::StaticClass(), &TEdit::StaticClass(), &TCheckBox::StaticClass(), &TButton::StaticClass()});
  return true;
}();
}  // namespace

TAV_DEFINE_COMPONENT(TFrSearchForm, TForm, m) {
#define F(N) m.Field(#N, &TFrSearchForm::N)
  F(LbFind); F(LbReplace); F(EdFind); F(EdReplace); F(CbMatchCase); F(CbFromTop); F(BtOk); F(BtCancel);
#undef F
}

TFrSearchForm::TFrSearchForm(TComponent* AOwner) : TForm(AOwner) { (void)kSearchFormClasses; }

TFrSearchForm::~TFrSearchForm() = default;

void TFrSearchForm::Prepare(const TFrSearchRequest& Request) {
  SetCaption(Request.Replace ? "Remplacer" : "Rechercher");
  LbReplace->SetVisible(Request.Replace);
  EdReplace->SetVisible(Request.Replace);
  // Without the replacement row, what lies below it moves up by its height.
  const int shift = Request.Replace ? 0 : EdReplace->Top() - EdFind->Top();
  if (shift) {
    for (TControl* c : std::initializer_list<TControl*>{CbMatchCase, CbFromTop, BtOk, BtCancel})
      c->SetTop(c->Top() - shift);
    SetClientSize(ClientWidth(), ClientHeight() - shift);
  }
  EdFind->SetText(Request.Text);
  EdReplace->SetText(Request.Replacement);
  CbMatchCase->SetChecked(Request.MatchCase);
  CbFromTop->SetChecked(Request.FromTop);
  // The search text takes the focus as the dialog shows.
  SetDesignedActiveControl(EdFind);
}

void TFrSearchForm::Read(TFrSearchRequest& Request) const {
  Request.Text = EdFind->Text();
  if (Request.Replace) Request.Replacement = EdReplace->Text();
  Request.MatchCase = CbMatchCase->Checked();
  Request.FromTop = CbFromTop->Checked();
}

bool FrSearchDialog(TFrSearchRequest& Request) {
  TFrSearchForm f;
  f.Prepare(Request);
  if (f.ShowModal() != mrOk) return false;
  f.Read(Request);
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
