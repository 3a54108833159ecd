// Sessions: the page stack, messages, posts and their events. The HTML of
// the top page is written by IWRender.cpp.
#include "IWSession.h"

#include <sodium.h>

#include <algorithm>
#include <stdexcept>

#include "IWLog.h"
#include "IWPage.h"

namespace qrt {

const char* const IWErrorMessage =
    "Une erreur est survenue : l'opération n'a pas été effectuée. Prévenez le responsable de l'atelier.";

TIWClock IWSystemClock() {
  return [] { return std::chrono::steady_clock::now(); };
}

namespace {

thread_local TIWSession* gCurrent = nullptr;

// What an event may change, for the session to put it back when it fails.
struct TSnapshot {
  std::vector<std::pair<TIWControl*, TIWControlState>> Controls;
  std::vector<std::pair<TIWAppForm*, TIWControl*>> Active;
  std::vector<TIWAppForm*> Stack;

  void Take(TIWAppForm& Page) {
    Active.emplace_back(&Page, Page.ActiveControl());
    for (const auto& C : Page.Controls()) Controls.emplace_back(C.get(), C->State());
    for (const auto& P : Page.OwnedPages()) Take(*P);
  }
  void Restore() {
    for (auto& [C, S] : Controls) C->RestoreState(S);
    for (auto& [P, A] : Active) P->SetActiveControl(A);
  }
};

}  // namespace

std::string IWRandomId() {
  if (sodium_init() < 0) throw std::runtime_error("libsodium ne démarre pas");
  unsigned char Bytes[32];
  randombytes_buf(Bytes, sizeof Bytes);
  char Hex[2 * sizeof Bytes + 1];
  sodium_bin2hex(Hex, sizeof Hex, Bytes, sizeof Bytes);
  return Hex;
}

TIWSession::TIWSession(std::string Id) : FId(std::move(Id)), FToken(IWRandomId()) {}

TIWSession::~TIWSession() {
  // Pages first: their destruction events may still read the session's data.
  TIWSessionScope Scope(this);
  FStack.clear();
  FMainPage.reset();
  FData.reset();
}

bool TIWSession::TakeRenewal() {
  bool R = FRenew;
  FRenew = false;
  return R;
}

void TIWSession::AssignId(std::string Id) {
  FId = std::move(Id);
  FToken = IWRandomId();
}

void TIWSession::SetMainPage(std::unique_ptr<TIWAppForm> Page) {
  FStack.clear();
  FMainPage = std::move(Page);
  if (FMainPage) FStack.push_back(FMainPage.get());
}

TIWAppForm* TIWSession::TopPage() const { return FStack.empty() ? FMainPage.get() : FStack.back(); }

void TIWSession::ShowPage(TIWAppForm* Page) {
  if (FStack.empty() || FStack.back() != Page) FStack.push_back(Page);
}

void TIWSession::HidePage(TIWAppForm* Page) { std::erase(FStack, Page); }

void TIWSession::AddMessage(TIWMessageStyle Style, const std::string& Text) { FMessages.push_back({Style, Text}); }

void TIWSession::Offer(const std::string& FileName, std::string Bytes, const std::string& ContentType) {
  FDownload = TIWDownload{IWRandomId(), FileName, ContentType, std::move(Bytes)};
  FDownloadAnnounced = false;
}

std::optional<TIWDownload> TIWSession::TakeDownload(const std::string& Token) {
  if (!FDownload || Token.size() != FDownload->Token.size() ||
      sodium_memcmp(Token.data(), FDownload->Token.data(), Token.size()) != 0)
    return std::nullopt;
  std::optional<TIWDownload> D = std::move(FDownload);
  FDownload.reset();
  return D;
}

TIWPostResult TIWSession::Post(const TIWPost& Fields) {
  auto Field = [&](const char* Name) {
    auto It = Fields.find(Name);
    return It == Fields.end() ? std::string() : It->second;
  };
  std::string Token = Field("__token");
  if (Token.size() != FToken.size() || sodium_memcmp(Token.data(), FToken.data(), FToken.size()) != 0)
    return TIWPostResult::Refused;
  TIWAppForm* Page = TopPage();
  if (!Page || !FMainPage || Field("__page") != Page->Name()) return TIWPostResult::Stale;
  for (const auto& C : Page->Controls()) C->Accept(Fields);

  std::string Event = Field("__event");
  size_t Dot = Event.rfind('.');
  if (Dot == std::string::npos) return TIWPostResult::Done;
  TIWControl* Control = Page->FindControl(Event.substr(0, Dot));
  if (!Control) return TIWPostResult::Done;

  TSnapshot Before;
  Before.Take(*FMainPage);
  Before.Stack = FStack;
  size_t Messages = FMessages.size();
  std::optional<TIWDownload> Download = FDownload;
  bool Announced = FDownloadAnnounced;
  std::string Shown = IWErrorMessage;
  try {
    Control->Fire(Event.substr(Dot + 1));
    return TIWPostResult::Done;
  } catch (const EIWShownError& E) {
    IWLogError("Page " + Page->Name() + ", " + Event + " : " + E.what());
    Shown = E.what();
  } catch (const std::exception& E) {
    IWLogError("Page " + Page->Name() + ", " + Event + " : " + E.what());
  } catch (...) {
    IWLogError("Page " + Page->Name() + ", " + Event + " : erreur inconnue");
  }
  Before.Restore();
  FStack = Before.Stack;
  FMessages.resize(Messages);
  FDownload = std::move(Download);
  FDownloadAnnounced = Announced;
  AddMessage(TIWMessageStyle::Alert, Shown);
  return TIWPostResult::Failed;
}

TIWPostResult TIWSession::Drive(const std::string& Control, const std::string& Event, TIWPost Values) {
  TIWSessionScope Scope(this);
  Values["__token"] = FToken;
  Values["__page"] = TopPage() ? TopPage()->Name() : "";
  if (!Control.empty()) Values["__event"] = Control + "." + Event;
  return Post(Values);
}

TIWSession* CurrentSession() { return gCurrent; }

TIWSessionScope::TIWSessionScope(TIWSession* Session) : FPrevious(gCurrent) { gCurrent = Session; }
TIWSessionScope::~TIWSessionScope() { gCurrent = FPrevious; }

}  // namespace qrt
