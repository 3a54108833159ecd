// Child process of the screen walk (tests/acceptance/test_screen_walk.cpp):
// the desktop client on a demo, every button of the ribbon clicked in turn
// as a user does, in the production menu and then in the administration
// menu, and every screen it opens looked at before it is closed again:
//   - a "Debug" page shown outside the DEBUG mode ("debug: ...");
//   - a list column whose cells show the codes of an enumeration or the
//     stored text of a yes/no flag in place of their captions ("code: ...");
//   - a combo box of an enumerated column that lists codes ("liste: ...");
//   - a list header whose caption its column's width cuts ("entête: ...");
//   - a list that shows one column twice under one caption ("double: ...").
// Each screen opened is told ("écran: <button> <form>"). The "menus" walk
// also runs, on each list screen the ribbon opens, every entry of its
// lists' row menus on their first row, and looks at what each opens the
// same way; an entry that neither opens a screen nor says anything is
// told ("muet: ..."). With
// TAV_STORY_SHOTS set on a display, each screen is also pictured there.
//   mv_walk <walk|menus|survey> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
// "survey" tells every shown column of the lists with the first values
// its cells show, for a reader looking for codes by eye.
#include <cctype>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "MVProd/shell/MvClientMenus.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "exMv/mvMenu.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Ribbon.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

using namespace drive;

bool Survey = false;
bool Menus = false;
// The message boxes shown so far.
int BoxCount = 0;

bool IsNumber(const std::string& Text) {
  if (Text.empty()) return false;
  for (size_t i = 0; i < Text.size(); ++i)
    if (!std::isdigit(static_cast<unsigned char>(Text[i])) && !(i == 0 && Text[i] == '-')) return false;
  return Text != "-";
}

// The codes of F that have a caption of their own: what a cell of F must
// not show. Empty for a field without coded values.
std::set<std::string> BareCodes(TKwField* F) {
  std::set<std::string> codes;
  if (auto* e = dynamic_cast<TKwEnumField*>(F)) {
    for (int i = 0; i < e->EnumList->Count(); ++i) {
      const int n = e->ItemBit(i) + 1;
      const std::string code = e->EnumStr(n, 1), caption = e->EnumStr(n, 2);
      if (!caption.empty() && caption != code) codes.insert(code);
    }
  }
  for (const auto& [code, caption] : F->CodeCaptions)
    if (!caption.empty() && caption != code) codes.insert(code);
  return codes;
}

// A shown text of F that is a code, or a yes/no flag's stored text.
bool ShowsCode(TKwField* F, const std::string& Text, const std::set<std::string>& Codes) {
  if (Text.empty()) return false;
  if (F->FieldType == ftBoolean) return Text == "X";
  if (Codes.count(Text)) return true;
  // An enumeration's value written as its number.
  return F->FieldType == ftEnum && IsNumber(Text);
}

std::string FieldKind(TKwField* F) {
  static const char* const names[] = {"?", "entier", "réel", "texte", "oui/non", "date-heure",
                                      "compteur", "blob", "énuméré", "date", "heure", "plage"};
  std::string kind = F->FieldType <= ftRange ? names[F->FieldType] : "?";
  if (!F->CodeCaptions.empty()) kind += " codé";
  return kind;
}

// Whether C can be seen once the pages that hold it are shown.
bool OnScreen(TControl* C) {
  for (TControl* c = C; c; c = c->Parent()) {
    if (!c->Visible()) return false;
    if (auto* s = dynamic_cast<TKwTabSheet*>(c); s && !s->TabVisible()) return false;
    if (auto* s = dynamic_cast<TTabSheet*>(c); s && !s->TabVisible()) return false;
  }
  return true;
}

void InspectBrowse(const std::string& Where, TKwDbBrowse* B) {
  TKwTable* t = B->DataSource();
  if (!t || !t->Active || !OnScreen(B)) return;
  B->ResolveColumnFields();
  const int rows = std::min(t->GetReccount(), 25);
  std::set<std::string> columns;
  for (int c = 0; c < B->ColCount(); ++c) {
    const int width = B->GetColWidthForDisplay(c);
    if (width <= 2) continue;
    if (!B->ColFieldName(c).empty() && !columns.insert(B->ColFieldName(c) + "|" + B->Captions(c)).second)
      Say("double", Where + " " + B->Name() + " \"" + B->Captions(c) + "\" " + B->ColFieldName(c));
    // The header's caption is drawn one pixel in from the cell, within it.
    if (DefaultCanvas()->TextWidth(B->Captions(c)) > width - 3)
      Say("entête", Where + " " + B->Name() + " \"" + B->Captions(c) + "\" : " + std::to_string(width) + " pixels");
    TKwField* f = B->InternalFindField(B->ColFieldName(c));
    if (!f) continue;
    const std::set<std::string> codes = BareCodes(f);
    std::string shown, bad;
    std::set<std::string> seen;
    for (int r = 1; r <= rows; ++r) {
      const std::string text = Trim(B->ShownText(c, r));
      if (!seen.insert(text).second) continue;
      if (seen.size() <= 6) shown += "[" + text + "]";
      if (ShowsCode(f, text, codes) && bad.size() < 40) bad += (bad.empty() ? "" : ",") + text;
      if (Survey && DefaultCanvas()->TextWidth(text) > width - 3) Say("cellule coupée", Where + " " + B->Name() + " \"" + B->Captions(c) + "\" : " + text);
    }
    const std::string column = Where + " " + B->Name() + " \"" + B->Captions(c) + "\" " + f->FieldName;
    if (Survey) {
      if (rows > 0) Say("colonne", column + " (" + FieldKind(f) + ") " + shown);
    } else if (!bad.empty()) {
      Say("code", column + " : " + bad);
    }
  }
}

// The lists of an enumerated or coded column offer captions.
void InspectEnum(const std::string& Where, TKwDbEnum* E) {
  TKwField* f = E->Field();
  if (!f || !OnScreen(E)) return;
  const std::set<std::string> codes = BareCodes(f);
  std::string bad;
  for (int i = 0; i < E->Items()->Count(); ++i)
    if (codes.count(Trim(E->Items()->Get(i)))) bad += (bad.empty() ? "" : ",") + Trim(E->Items()->Get(i));
  if (!bad.empty()) Say("liste", Where + " " + E->Name() + " " + f->FieldName + " : " + bad);
}

void Inspect(const std::string& Button, TForm* F) {
  const std::string where = F->Name().substr(0, F->Name().find("_x_"));
  Say("écran", Button + " " + where);
  // A window of its own (a modal screen) is mapped and painted by the
  // window manager in its time: pictured once it is.
  if (const char* shots = std::getenv("TAV_STORY_SHOTS"); shots && *shots && F->Modal()) {
    const uint64_t until = GetTickCount64() + 400;
    PumpUntil([until] { return GetTickCount64() >= until; });
  }
  Snapshot(Button + "-" + where);
  const bool debug = PAR_B["DEBUG"];
  for (int i = 0; i < F->ComponentCount(); ++i) {
    TComponent* c = F->Components(i);
    if (auto* s = dynamic_cast<TKwTabSheet*>(c); s && !debug && SameText(Trim(s->Caption()), "Debug") &&
                                                  s->TabVisible() && OnScreen(s->PageControl()))
      Say("debug", where + " " + s->Name());
    if (auto* b = dynamic_cast<TKwDbBrowse*>(c)) InspectBrowse(where, b);
    if (auto* e = dynamic_cast<TKwDbEnum*>(c)) InspectEnum(where, e);
  }
}

// The visible windows other than the main one.
std::vector<TForm*> Screens() {
  std::vector<TForm*> forms;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* f = Screen->Forms(i);
    if (f != MainWindow() && f->Visible()) forms.push_back(f);
  }
  return forms;
}

// A screen's pending edits dropped, so that closing it asks nothing.
void DropEdits(TForm* F) {
  for (int i = 0; i < F->ComponentCount(); ++i)
    if (auto* t = dynamic_cast<TKwTable*>(F->Components(i)); t && InEditModes(t->State)) {
      try {
        t->Cancel();
      } catch (const std::exception&) {
      }
    }
}

// While a button's action runs: each modal screen it shows, looked at and
// cancelled (a screen asking its own question first gets the answers).
std::unique_ptr<TTimer> ModalWatch;
std::set<TForm*> Handled;
std::string Clicked;

void WatchModals() {
  ModalWatch = std::make_unique<TTimer>(nullptr);
  ModalWatch->SetInterval(30);
  ModalWatch->OnTimer = [](TObject*) {
    for (TForm* f : Screens())
      if (f->Modal() && !Handled.count(f)) {
        Handled.insert(f);
        Pump();
        Inspect(Clicked, f);
        DropEdits(f);
        // A lookup that a button opens first is answered with its first
        // row, so that the screen it leads to is looked at too.
        const bool lookup = StartsText("FRMartselect", f->Name());
        f->SetModalResult(lookup ? mrOk : mrCancel);
        return;
      }
  };
  ModalWatch->SetEnabled(true);
}

// Every enabled entry of the row menus of F's shown lists, run on their
// first row: what each opens looked at and closed, a silent one told.
void WalkListMenus(const std::string& Button, TForm* F) {
  std::vector<TKwDbBrowse*> lists;
  for (int i = 0; i < F->ComponentCount(); ++i)
    if (auto* b = dynamic_cast<TKwDbBrowse*>(F->Components(i));
        b && b->OnMenuItemClick && OnScreen(b) && b->DataSource() && b->DataSource()->Active &&
        b->DataSource()->GetReccount() > 0)
      lists.push_back(b);
  const std::string where = F->Name().substr(0, F->Name().find("_x_"));
  for (TKwDbBrowse* b : lists) {
    std::string items = b->MenuItems;
    if (b->OnPopup) b->OnPopup(b, items);
    std::unique_ptr<TKwPopupMenu> menu(KwFrmManager->GetPopup(b, items, b->OnMenuItemClick, false));
    if (!menu) continue;
    std::vector<std::pair<int, std::string>> entries;
    std::function<void(TMenuItem*)> gather = [&](TMenuItem* Item) {
      for (int i = 0; i < Item->Count(); ++i) {
        TMenuItem* e = Item->Items(i);
        if (e->IsLine() || !e->Visible() || !e->Enabled()) continue;
        if (e->Count() > 0)
          gather(e);
        else
          entries.emplace_back(e->Tag(), e->Caption());
      }
    };
    gather(menu->Items());
    menu.reset();
    for (const auto& [tag, caption] : entries) {
      if (!F->Visible()) return;
      b->DataSource()->Go(1);
      const std::vector<TForm*> before = Screens();
      Handled = std::set<TForm*>(before.begin(), before.end());
      const size_t handled = Handled.size();
      const int boxes = BoxCount;
      Clicked = Button + " " + where + " > " + caption;
      try {
        b->OnMenuItemClick(b, tag);
      } catch (const EAbort&) {
      } catch (const std::exception& e) {
        Say("erreur", Clicked + " : " + e.what());
      }
      Pump();
      bool opened = Handled.size() > handled;
      for (TForm* f : Screens()) {
        if (Handled.count(f)) continue;
        Handled.insert(f);
        opened = true;
        Inspect(Clicked, f);
        DropEdits(f);
        f->Close();
        Pump();
      }
      if (!opened && BoxCount == boxes) Say("muet", Clicked);
      DropEdits(F);
    }
  }
}

// The buttons of the ribbon's shown pages, in their order.
std::vector<std::string> RibbonButtons() {
  std::vector<std::string> names;
  for (int p = 0; p < RibbonMenu->bsRibmnu->PageCount(); ++p) {
    TTabSheet* page = RibbonMenu->bsRibmnu->Pages(p);
    if (!page->TabVisible()) continue;
    for (int g = 0; g < page->ControlCount(); ++g) {
      auto* group = dynamic_cast<TWinControl*>(page->Controls(g));
      for (int b = 0; group && b < group->ControlCount(); ++b)
        if (group->Controls(b)->Visible()) names.push_back(group->Controls(b)->Name());
    }
  }
  return names;
}

// A button the ribbon's width cuts off cannot be clicked.
bool OnRibbon(const std::string& Button) {
  auto* b = dynamic_cast<TControl*>(RibbonMenu->FindComponent(Button));
  if (!b) return false;
  for (TControl* c = b; c; c = c->Parent())
    if (auto* page = dynamic_cast<TRibbonPage*>(c)) RibbonMenu->bsRibmnu->SetActivePage(page);
  Pump();
  const TPoint right = b->ClientToScreen(TPoint{b->Width(), b->Height()});
  const TPoint edge = RibbonMenu->bsRibmnu->ClientToScreen(TPoint{RibbonMenu->bsRibmnu->Width(), 0});
  return right.X <= edge.X;
}

void WalkButtons(std::set<std::string>& Done) {
  // Leaving the program, logging in again and switching the menu are no screens.
  static const std::set<std::string> skipped = {"btnACTquit", "btnACTfermer", "btnACTloginMV", "btnACTmnugene",
                                                "btnACTmnuadmin"};
  for (const std::string& button : RibbonButtons()) {
    if (skipped.count(button) || !Done.insert(button).second) continue;
    if (!OnRibbon(button)) {
      Say("ruban", button + " coupé par la largeur du ruban");
      continue;
    }
    const std::vector<TForm*> before = Screens();
    // Forms of earlier clicks are gone: their addresses may come back.
    Handled = std::set<TForm*>(before.begin(), before.end());
    const size_t handled = Handled.size();
    Clicked = button;
    if (Survey) Say("bouton", button);
    ClickRibbon(button);
    // A modal screen was looked at while the click ran; another opens in
    // its own time.
    if (Handled.size() == handled) PumpUntil([&] { return Screens().size() > before.size(); });
    Pump();
    if (Survey) {
      std::string names;
      for (TForm* f : Screens()) names += " " + f->Name();
      Say("fenêtres", std::to_string(before.size()) + names);
    }
    for (TForm* f : Screens()) {
      if (Handled.count(f)) continue;
      Handled.insert(f);
      Inspect(button, f);
      if (Menus) WalkListMenus(button, f);
      DropEdits(f);
      f->Close();
      Pump();
    }
  }
}

void Walk() {
  // An entry's refusal is what it answers: told, and the walk goes on.
  TakeRefusalsAsBoxes();
  // The boxes counted as they are answered.
  TDialogHooks hooks = DialogHooks();
  const auto answer = hooks.MessageBox;
  hooks.MessageBox = [answer](const TMessageBoxRequest& R) {
    ++BoxCount;
    // A screen closed by the walk leaves its entry: abandoned, not saved.
    if (ContainsText(R.Text, "abandon")) return 0;
    if (ContainsText(R.Text, "Enregistrer les modifications")) return std::min<int>(1, static_cast<int>(R.Buttons.size()) - 1);
    return answer(R);
  };
  SetDialogHooks(hooks);
  // The window of a user's screen.
  MainWindow()->SetBounds(0, 0, 1280, 1024);
  Pump();
  WatchModals();
  std::set<std::string> done;
  WalkButtons(done);
  ClickRibbon("btnACTmnuadmin");
  WalkButtons(done);
  ClickRibbon("btnACTmnugene");
  ModalWatch.reset();
  ClickRibbon("btnACTquit");
}

}  // namespace

int main(int argc, char** argv) {
  return RunClient(argc, argv,
                   {{"walk", Walk},
                    {"menus",
                     [] {
                       Menus = true;
                       Walk();
                     }},
                    {"survey", [] {
                       Survey = true;
                       Walk();
                     }}});
}
