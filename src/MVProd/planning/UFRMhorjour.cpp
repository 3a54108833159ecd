// The day timetables of a calendar year and their six time ranges.
#include "MVProd/planning/UFRMhorjour.h"

#include <algorithm>
#include <cctype>

#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/controls/KwPageControl.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMhorjourRegistrar {
  TFRMhorjourRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMhorjour::StaticClass());
  }
} FRMhorjourRegistrar;

// The start (even index) and end columns of the twelve edits.
std::string ColumnOf(int Index) {
  return (Index % 2 == 0 ? "HJO_THD" : "HJO_THF") + std::to_string(Index / 2 + 1);
}

// A stored "HHMM" as shown, or empty.
std::string ShownStored(const std::string& Stored) {
  const std::string t = Trim(Stored);
  if (t.size() < 4) return std::string();
  return t.substr(0, 2) + "h " + t.substr(t.size() - 2);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMhorjour, TKwBaseForm, m) {
  m.Field("TBLhorjour", &TFRMhorjour::TBLhorjour);
  m.Field("PGC1", &TFRMhorjour::PGC1);
  m.Field("DBE1", &TFRMhorjour::DBE1);
  m.Field("DBE2", &TFRMhorjour::DBE2);
  m.Field("DBE3", &TFRMhorjour::DBE3);
  m.Field("DBE4", &TFRMhorjour::DBE4);
  m.Field("DBE5", &TFRMhorjour::DBE5);
  m.Field("DBE6", &TFRMhorjour::DBE6);
  m.Field("DBE7", &TFRMhorjour::DBE7);
  m.Field("DBE8", &TFRMhorjour::DBE8);
  m.Field("DBE9", &TFRMhorjour::DBE9);
  m.Field("DBE10", &TFRMhorjour::DBE10);
  m.Field("DBE11", &TFRMhorjour::DBE11);
  m.Field("DBE12", &TFRMhorjour::DBE12);
  m.Method("FRMhorjourCreate", &TFRMhorjour::FRMhorjourCreate);
  m.Method("DBEExit", &TFRMhorjour::DBEExit);
}

bool TFRMhorjour::ParseTime(const std::string& Text, int& Hours, int& Minutes) {
  const std::string t = Trim(Text);
  Hours = Minutes = -1;
  if (t.empty()) return true;
  size_t i = 0;
  auto digits = [&](int& Value) {
    int n = 0, v = 0;
    while (i < t.size() && n < 2 && std::isdigit(static_cast<unsigned char>(t[i]))) v = v * 10 + (t[i++] - '0'), ++n;
    Value = n == 0 ? -1 : v;
  };
  auto blanks = [&] {
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  };
  digits(Hours);
  blanks();
  if (i < t.size() && (t[i] == ':' || t[i] == 'h' || t[i] == 'H')) ++i;
  blanks();
  if (i >= t.size())
    Minutes = 0;
  else
    digits(Minutes);
  return Hours >= 0 && Hours <= 24 && Minutes >= 0 && Minutes <= 59 && (Hours < 24 || Minutes == 0);
}

std::string TFRMhorjour::ShownTime(int Hours, int Minutes) {
  if (Hours < 0) return std::string();
  return Format("%0.2dh %0.2d", {Hours, Minutes});
}

bool TFRMhorjour::NormaliseRanges(const TRanges& Typed, TRanges& Stored, int& BadEdit) {
  std::vector<std::string> kept;
  for (int k = 0; k < 6; ++k) {
    int sh, sm, eh, em;
    if (!ParseTime(Typed[k].first, sh, sm)) return BadEdit = 2 * k, false;
    if (!ParseTime(Typed[k].second, eh, em)) return BadEdit = 2 * k + 1, false;
    if (sh < 0 || eh < 0) continue;  // a range needs both ends
    if (sh * 60 + sm > eh * 60 + em) std::swap(sh, eh), std::swap(sm, em);
    kept.push_back(Format("%0.2d%0.2d%0.2d%0.2d", {sh, sm, eh, em}));
  }
  std::sort(kept.begin(), kept.end());
  Stored = TRanges{};
  std::string lastEnd;
  int n = 0;
  for (const std::string& r : kept) {
    std::string start = r.substr(0, 4);
    const std::string end = r.substr(4, 4);
    if (!lastEnd.empty()) {
      // A range lying inside the one before is merged into it.
      if (end <= lastEnd) continue;
      if (start < lastEnd) start = lastEnd;
    }
    Stored[n++] = {start, end};
    lastEnd = end;
  }
  return true;
}

void TFRMhorjour::FRMhorjourCreate(TObject*) {
  FEdits = {DBE1, DBE2, DBE3, DBE4, DBE5, DBE6, DBE7, DBE8, DBE9, DBE10, DBE11, DBE12};
  HanID = ParamInteger("HanID");
  TBLhorjour->AfterInsert = [this](TKwCustomQuery* Q) {
    Q->Field("HJO_HAN_ID")->SetAsInteger(HanID);
    ShowTimes();
  };
  TBLhorjour->AfterScroll = [this](TKwCustomQuery*) { ShowTimes(); };
  TBLhorjour->AfterOpen = [this](TKwCustomQuery*) { ShowTimes(); };
  TBLhorjour->AfterCancel = [this](TKwCustomQuery*) { ShowTimes(); };
  TBLhorjour->BeforePost = [this](TKwCustomQuery* Q) {
    TRanges typed, stored;
    for (int k = 0; k < 6; ++k) typed[k] = {FEdits[2 * k]->GetText(), FEdits[2 * k + 1]->GetText()};
    int bad = 0;
    if (!NormaliseRanges(typed, stored, bad)) MsgAbort("Valeur incorrecte", FEdits[bad]);
    for (int k = 0; k < 6; ++k) {
      Q->Field(ColumnOf(2 * k))->SetAsString(stored[k].first);
      Q->Field(ColumnOf(2 * k + 1))->SetAsString(stored[k].second);
    }
  };
  TBLhorjour->AfterPost = [this](TKwCustomQuery*) { ShowTimes(); };
  // The opener prepares the controls after opening the table.
  OnShow = [this](TObject*) { ShowTimes(); };
}

void TFRMhorjour::ShowTimes() {
  const bool open = TBLhorjour->Active && (TBLhorjour->GetReccount() > 0 || TBLhorjour->Inserting());
  for (int i = 0; i < 12; ++i) {
    if (!FEdits[i]) continue;
    FEdits[i]->SetText(open ? ShownStored(TBLhorjour->Field(ColumnOf(i))->GetAsString()) : std::string());
    FEdits[i]->SetModified(false);
  }
}

void TFRMhorjour::DBEExit(TObject* Sender) {
  for (int i = 0; i < 12; ++i)
    if (FEdits[i] == Sender) CommitTimeEdit(i);
}

void TFRMhorjour::CommitTimeEdit(int Index) {
  TKwEdit* edit = FEdits[Index];
  if (!edit->Modified()) return;
  int h, m;
  if (!ParseTime(edit->GetText(), h, m)) MsgAbort("Valeur incorrecte", edit);
  // Editing first: it reads the row again, which shows the stored times.
  if (TBLhorjour->Active && !InEditModes(TBLhorjour->State)) TBLhorjour->Edit();
  edit->SetText(ShownTime(h, m));
  edit->SetModified(true);
}
