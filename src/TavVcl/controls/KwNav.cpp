// The record navigator: its pages and buttons built from the option
// string, the search field, and the auto-repeat of Prior and Next.
#include "TavVcl/controls/KwNav.h"

#include <algorithm>
#include <memory>

#include "TavVcl/controls/KwSearchEdit.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

const TEnumInfo KwNavBtnStyleInfo{
    "TKwNavBtnStyle",
    {"ibsUser", "ibsAdd", "ibsDuplicate", "ibsDelete", "ibsFirst", "ibsPrior", "ibsNext", "ibsLast", "ibsSelect",
     "ibsClose", "ibsPost", "ibsCancel", "ibsSeekOk", "ibsSeekCancel", "ibsKeyOk", "ibsKeyCancel", "ibsFilter"}};
const TEnumInfo KwControlModeInfo{"TKwControlMode", {"cmBrowse", "cmEdit", "cmSeek", "cmPostKey"}};

namespace {

constexpr int kHeight = 22;
}  // namespace

std::string KwNavHint(TKwNavBtnStyle Style) {
  static const char* const hints[] = {"",          "Ajouter",    "Dupliquer",   "Supprimer",
                                      "Premier",   "Précédent",  "Suivant",     "Dernier",
                                      "Sélectionner", "Fermer",  "Enregistrer", "Abandonner",
                                      "Rechercher", "Annuler",   "Réserver la clé",
                                      "Annuler la réservation de clé", "Filtres"};
  return hints[Style];
}

// ---- TKwNavBut ----------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwNavBut, TKwCustomSpeedButton, m) {
  m.String("Image", &TKwCustomSpeedButton::Image, &TKwCustomSpeedButton::SetImage);
  m.Enum("Style", KwNavBtnStyleInfo, &TKwNavBut::Style, &TKwNavBut::SetStyle).Default(ibsUser);
}

void TKwNavBut::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FNavigator) FNavigator->StopBtn();
  TKwCustomSpeedButton::MouseDown(Button, Shift, X, Y);
  if (IsDesigning(this) || Button != mbLeft) return;
  FPressed = true;
  if (FNavigator && (FStyle == ibsPrior || FStyle == ibsNext)) FNavigator->StartRepeat(this);
}

void TKwNavBut::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (FNavigator) FNavigator->StopBtn();
  TKwCustomSpeedButton::MouseUp(Button, Shift, X, Y);
  if (IsDesigning(this) || Button != mbLeft) return;
  const bool run = FPressed && FStyle != ibsPrior && FStyle != ibsNext && State().Contains(bsOver);
  FPressed = false;
  if (run && FNavigator) FNavigator->Execute(this);
}

// ---- TKwCustomNav ---------------------------------------------------------------

TAV_DEFINE_COMPONENT(TKwCustomNav, TKwCustomPanel, m) {}

TKwCustomNav::TKwCustomNav(TComponent* AOwner) : TKwCustomPanel(AOwner) {
  SetBevelBorder(VclVer < 4 ? bbSingle : bbNone);
  SetBorderWidth(2);
  SetBounds(Left(), Top(), 500, kHeight);
  SetColor(VclVer >= 4   ? static_cast<TColor>(0x00DADADA)
           : VclVer == 3 ? static_cast<TColor>(0x00FADAC4)
           : VclVer == 2 ? clBtnFace
                         : static_cast<TColor>(0x00F0FBFF));
  SetCaption("");
  SetBevelOuter(bvNone);
  SetTabStop(false);
  ControlStyle().Include(csClickEvents);
  ControlStyle().Exclude(csAcceptsControls);
  ControlStyle().Exclude(csSetCaption);
}

TKwCustomNav::~TKwCustomNav() { StopBtn(); }

void TKwCustomNav::SetOption(const std::string& Value) {
  if (Value == FNavOptions) return;
  FNavOptions = Value;
  if (!IsLoading(this)) CreatePages();
}

void TKwCustomNav::Loaded() {
  TKwCustomPanel::Loaded();
  if (FPages[0]) CreatePages();
}

void TKwCustomNav::SetControlMode(TKwControlMode Value) {
  if (!IsLoading(this) && !FPages[0]) CreatePages();
  FMode = Value;
  if (FPages[0]) {
    for (int m = cmBrowse; m <= cmPostKey; ++m) FPages[m]->SetVisible(m == Value);
    if (IsDesigning(this)) FPages[Value]->BringToFront();
  }
  ControlModeChanged();
}

void TKwCustomNav::CreateWnd() {
  TKwCustomPanel::CreateWnd();
  if (!FPages[0]) CreatePages();
}

void TKwCustomNav::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  TKwCustomPanel::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (FSearchEdit) FSearchEdit->Invalidate();
}

void TKwCustomNav::Execute(TKwNavBut* Button) {
  if (OnExecute) OnExecute(this, Button);
}

void TKwCustomNav::SetFilterImage(const std::string& Value) {
  FFilterImage = Value;
  if (FFilterButton && !Value.empty()) FFilterButton->SetImage(Value);
}

TKwNavBut* TKwCustomNav::AddButton(TKwNavBtnStyle Style, TWinControl* Page, const std::string& BaseName, int& X) {
  auto* b = new TKwNavBut(Page);
  b->SetCaption("");
  b->SetImage(BaseName + (VclVer < 2 ? "XP" : VclVer == 2 ? "MV" : "2XP"));
  if (VclVer >= 2) {
    b->SetFlat(true);
    b->SetThemedFrame(false);
  }
  b->FNavigator = this;
  b->FStyle = Style;
  b->SetBounds(X, 0, 22, kHeight);
  X += b->Width();
  b->SetAlign(alRight);
  b->SetParent(Page);
  b->SetHint(KwNavHint(Style));
  b->SetShowHint(true);
  return b;
}

void TKwCustomNav::AddSeparator(TWinControl* Page, int& X) {
  auto* s = new TKwBevel(Page);
  s->SetBevelShape(ibsSpacer);
  s->SetBounds(X, 0, 8, kHeight);
  X += 8;
  s->SetAlign(alRight);
  s->SetParent(Page);
}

void TKwCustomNav::CreatePages() {
  FRepeatBtn = nullptr;
  FRepeatInterval = 0;
  SetBevelBorder(bbNone);
  SetBorderWidth(0);
  FFilterButton = nullptr;
  // The search field lives on the browse page and goes with it.
  FSearchEdit = nullptr;
  DisableAlign();
  std::array<std::unique_ptr<TWinControl>, 4> old;
  for (int m = 0; m < 4; ++m) old[m].reset(FPages[m]);

  const bool four = VclVer >= 4;
  for (int m = 0; m < 4; ++m) {
    auto* page = new TWinControl(this);
    page->SetAlign(alClient);
    page->SetParentColor(true);
    page->ControlStyle().Include(csAcceptsControls);
    auto* label = new TLabel(page);
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 0, 0);
    label->SetAnchors({akTop, akRight});
    label->Font().SetName(DefaultFontName);
    label->Font().SetSize(DefaultFontSize);
    label->Font().SetStyle(1 << fsBold);
    label->Font().SetColor(four ? static_cast<TColor>(0x00708700) : static_cast<TColor>(0x00910000));
    label->SetColor(four ? static_cast<TColor>(0x00E3E3E3) : static_cast<TColor>(0x00F8E2D6));
    label->SetParentColor(false);
    label->SetParent(page);
    FPages[m] = page;
    FLabels[m] = label;
  }

  const std::unique_ptr<TLoadLig> tokens = LoadLig(FNavOptions, "~");
  auto has = [&](const char* token) { return tokens->IndexOf(token) >= 0; };
  TWinControl* browse = FPages[cmBrowse];
  int x = 0;
  bool needSep = false;
  std::array<int, 4> runs{};

  if (VclVer >= 5 || IsDesigning(this)) {
    std::string rest;
    bool none = false;
    for (int i = 0; i < tokens->Count(); ++i)
      if (StartsStr("%", (*tokens)[i])) {
        rest = (*tokens)[i].substr(1);
        none = rest == "x";
        break;
      }
    if (!none) {
      auto* edit = new TKwSearchEdit(browse);
      edit->SetDelay(StrToIntDef(rest, 500));
      edit->SetLeft(x);
      edit->SetWidth(130);
      x += edit->Width();
      // Right-aligned with the buttons until the page is laid out; then
      // unaligned at its own height, centred on the bar (below).
      edit->SetAlign(alRight);
      edit->SetParent(browse);
      edit->SetHint("Filtre multicolonne (Ctrl+F). Utilisez le \"+\" pour rechercher plusieurs termes.");
      edit->SetShowHint(true);
      edit->SetPlaceholder("Filtrer");
      edit->OnSearch = [this](const std::string& Text) { SearchEvent(Text); };
      FSearchEdit = edit;
      AddSeparator(browse, x);
    }
  }
  auto separator = [&] {
    if (needSep) AddSeparator(browse, x);
  };
  if (has("+")) AddButton(ibsAdd, browse, "BtnAdd", x), needSep = true;
  if (has("++")) AddButton(ibsDuplicate, browse, "BtnDuplicate", x), needSep = true;
  if (has("-")) AddButton(ibsDelete, browse, "BtnDel", x), needSep = true;
  if (has("!")) {
    separator();
    FFilterButton = AddButton(ibsFilter, browse, "BtnFilter", x);
    if (!FFilterImage.empty()) FFilterButton->SetImage(FFilterImage);
    needSep = true;
  }
  if (has("<>")) {
    separator();
    AddButton(ibsFirst, browse, "BtnFirst", x);
    AddButton(ibsPrior, browse, "BtnPrior", x);
    AddButton(ibsNext, browse, "BtnNext", x);
    AddButton(ibsLast, browse, "BtnLast", x);
    needSep = true;
  }
  if (has("=")) {
    separator();
    AddButton(ibsSelect, browse, "BtnSelect", x);
    if (VclVer < 4) AddButton(ibsClose, browse, "BtnClose", x);
  } else if (has("*")) {
    separator();
    AddButton(ibsClose, browse, "BtnClose", x);
  }
  runs[cmBrowse] = x;

  const bool sep = PAR_B["AddNavButtonSeparator"];
  x = 0;
  AddButton(ibsPost, FPages[cmEdit], "BtnPost", x);
  if (sep) AddSeparator(FPages[cmEdit], x);
  AddButton(ibsCancel, FPages[cmEdit], "BtnCancel", x);
  runs[cmEdit] = x;
  x = 0;
  AddButton(ibsSeekOk, FPages[cmSeek], "BtnSeekOk", x);
  AddButton(ibsSeekCancel, FPages[cmSeek], "BtnSeekCancel", x);
  runs[cmSeek] = x;
  x = 0;
  AddButton(ibsKeyOk, FPages[cmPostKey], "BtnKeyOk", x);
  if (sep) AddSeparator(FPages[cmPostKey], x);
  AddButton(ibsKeyCancel, FPages[cmPostKey], "BtnKeyCancel", x);
  runs[cmPostKey] = x;

  const int w = *std::max_element(runs.begin(), runs.end()) + 2 * BorderWidth();
  if (Width() < w) SetBounds(Left(), Top(), w, kHeight);
  EnableAlign();

  SetControlMode(FMode);
  CheckBtnState();
  const int editHeight = FSearchEdit ? FSearchEdit->Height() : 0;
  for (TKwControlMode m : {cmEdit, cmSeek, cmPostKey, cmBrowse}) FPages[m]->SetParent(this);
  if (FSearchEdit) {
    const int left = FSearchEdit->Left();
    FSearchEdit->SetAlign(alNone);
    FSearchEdit->SetAnchors({akTop, akRight});
    FSearchEdit->SetBounds(left, (Height() - editHeight) / 2, 130, editHeight);
  }
}

void TKwCustomNav::StartRepeat(TKwNavBut* Button) {
  Execute(Button);
  FRepeatBtn = Button;
  FFirstTick = true;
  FRepeatInterval = RepeatFirst;
  SetTimer(RepeatTimer, RepeatFirst);
}

void TKwCustomNav::WMTimer(int Id) {
  if (Id != RepeatTimer || !FRepeatBtn) return;
  if (!FRepeatBtn->Enabled()) {
    StopBtn();
    return;
  }
  if (FRepeatBtn->State().Contains(bsMouseIn)) Execute(FRepeatBtn);
  if (FFirstTick && FRepeatBtn) {
    FFirstTick = false;
    FRepeatInterval = RepeatNext;
    SetTimer(RepeatTimer, RepeatNext);
  }
}

void TKwCustomNav::StopBtn() {
  if (!FRepeatBtn) return;
  KillTimer(RepeatTimer);
  FRepeatBtn = nullptr;
  FFirstTick = false;
  FRepeatInterval = 0;
}
