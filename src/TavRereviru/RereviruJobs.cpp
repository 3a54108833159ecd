#include "RereviruJobs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwTools.h"
#include "platform/os/Process.h"

namespace {
std::string Trim(const std::string& S) {
  size_t B = S.find_first_not_of(" \t\r\n"), E = S.find_last_not_of(" \t\r\n");
  return B == std::string::npos ? std::string() : S.substr(B, E - B + 1);
}

std::vector<std::string> Split(const std::string& S, char Sep) {
  std::vector<std::string> R;
  size_t Start = 0;
  for (;;) {
    size_t P = S.find(Sep, Start);
    R.push_back(Trim(S.substr(Start, P == std::string::npos ? std::string::npos : P - Start)));
    if (P == std::string::npos) return R;
    Start = P + 1;
  }
}

int WholeNumber(const std::string& S) {
  if (S.empty() || S.size() > 9 || S.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoi(S);
}

bool DayAllowed(const std::string& Mask, TDateTime T) {
  char C = Mask[DayOfTheWeek(T) - 1];
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

const char* const TaskDateFormat = "dd/mm/yyyy hh:nn:ss";
}  // namespace

TDateTime NextRecurrence(TDateTime Due, const std::string& Recurrence, TDateTime Now) {
  auto F = Split(Recurrence, ':');
  if (F.size() != 7) return 0;
  int N[6];
  for (int I = 0; I < 6; ++I)
    if ((N[I] = WholeNumber(F[I])) < 0) return 0;
  const std::string& Mask = F[6];
  if (std::all_of(N, N + 6, [](int V) { return V == 0; })) return 0;
  if (Mask.size() != 7 || std::none_of(Mask.begin(), Mask.end(), [](char C) { return std::isalpha(static_cast<unsigned char>(C)); }))
    return 0;
  double Seconds = N[2] * 86400.0 + N[3] * 3600.0 + N[4] * 60.0 + N[5];
  TDateTime T = Due;
  // Every step moves forward, so the loop ends; the bound only stops a task
  // planned so far back at so short a period that catching up is absurd.
  for (long Step = 0; Step < 50'000'000; ++Step) {
    if (N[0] > 0) T = IncYear(T, N[0]);
    if (N[1] > 0) T = IncMonth(T, N[1]);
    if (Seconds > 0) T = std::round((T + Seconds / 86400.0) * 86400.0) / 86400.0;
    if (T > Now && DayAllowed(Mask, T)) return T;
  }
  return 0;
}

TRereviruJobServices DefaultJobServices() {
  TRereviruJobServices S;
  S.ProcessFax = [](const std::string& D) {
    Logger()->Warning("Rereviru", "Aucun émetteur de télécopie disponible : " + D + " reste en attente");
    return 1;
  };
  S.ProcessMail = [](const std::string& D) {
    Logger()->Warning("Rereviru", "Aucun émetteur de messagerie disponible : " + D + " reste en attente");
    return 1;
  };
  S.StartProcess = [](const std::vector<std::string>& Argv) {
    TProcess P;
    P.Program = Argv[0];
    P.Arguments.assign(Argv.begin() + 1, Argv.end());
    P.NullInput = true;
    P.Start();
  };
  S.Now = [] { return ::Now(); };
  S.TryDelay = REREVIRU_FAXTRYD;
  return S;
}

void RereviruTask(TRereviruJobServices& S, TDateTime Due, const std::string& Name, const std::string& Param) {
  std::string Kind = Name;
  for (char& C : Kind) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  if (Kind == "FAX") {
    if (S.ProcessFax(Param) == 960) S.AddTask(S.Now() + S.TryDelay / 86400.0, Name, Param);
    return;
  }
  if (Kind == "MAIL") {
    S.ProcessMail(Param);
    return;
  }
  if (Kind != "EXE") return;
  auto Items = Split(Param, '~');
  if (Items.empty() || Items[0].empty()) return;
  TDateTime Next = 0;
  if (Items.size() >= 2) {
    Next = NextRecurrence(Due, Items[1], S.Now());
    if (Next == 0) Logger()->Warning("Rereviru", "Tâche EXE \"" + Items[0] + "\" : récurrence \"" + Items[1] + "\" inutilisable, exécutée une fois");
  }
  if (Next != 0) S.AddTask(Next, Name, Param);
  // The command is split at spaces into an argument vector (no shell) and
  // runs only when its program is one of the allowed ones.
  std::vector<std::string> Argv;
  for (auto& A : Split(Items[0], ' '))
    if (!A.empty()) Argv.push_back(A);
  if (std::find(S.AllowedPrograms.begin(), S.AllowedPrograms.end(), Argv[0]) == S.AllowedPrograms.end()) {
    Logger()->Error("Rereviru", "Tâche EXE refusée : " + Argv[0] + " n'est pas dans [TavRereviru] ExeAllowed");
    return;
  }
  Logger()->Information("Rereviru", "Tâche EXE : lancement de " + Items[0]);
  try {
    S.StartProcess(Argv);
  } catch (const std::exception& E) {
    Logger()->Error("Rereviru", "Tâche EXE " + Argv[0] + " : " + E.what());
  }
}

// ---- scheduler ------------------------------------------------------------------

TRereviruScheduler::TRereviruScheduler(std::string FileName, TProc Proc) : FFileName(std::move(FileName)), FProc(std::move(Proc)) {
  std::ifstream F(FFileName);
  std::string L;
  while (std::getline(F, L))
    if (!Trim(L).empty()) FLines.push_back(L);
}

TRereviruScheduler::~TRereviruScheduler() { Stop(); }

void TRereviruScheduler::Start() { FThread = std::thread([this] { Execute(); }); }

void TRereviruScheduler::Stop() {
  {
    std::lock_guard G(FLock);
    FStop = true;
  }
  FWake.notify_all();
  if (FThread.joinable()) FThread.join();
}

std::string TRereviruScheduler::AddTask(TDateTime Due, const std::string& Name, const std::string& Param) {
  std::string Line = Name + "|" + FormatDateTime(TaskDateFormat, Due) + "|" + Param;
  {
    std::lock_guard G(FLock);
    FLines.push_back(Line);
    Save();
  }
  FWake.notify_all();
  return Line;
}

std::vector<std::string> TRereviruScheduler::Lines() const {
  std::lock_guard G(FLock);
  return FLines;
}

void TRereviruScheduler::Save() {
  std::string Tmp = FFileName + ".tmp";
  {
    std::ofstream F(Tmp, std::ios::trunc);
    for (const auto& L : FLines) F << L << "\n";
  }
  std::error_code Ec;
  std::filesystem::rename(Tmp, FFileName, Ec);
  if (Ec) Logger()->Error("Rereviru", "Enregistrement de " + FFileName + " impossible : " + Ec.message());
}

void TRereviruScheduler::Execute() {
  std::unique_lock G(FLock);
  while (!FStop) {
    bool Found = false;
    TDateTime Limit = ::Now() + 1.0 / 86400.0;
    for (size_t I = 0; I < FLines.size(); ++I) {
      size_t P1 = FLines[I].find('|'), P2 = P1 == std::string::npos ? P1 : FLines[I].find('|', P1 + 1);
      if (P2 == std::string::npos) continue;
      TDateTime Due = StrToDateTimeEx(FLines[I].substr(P1 + 1, P2 - P1 - 1), "DD/MM/YYYY HH:NN:SS");
      if (Due > Limit) continue;
      std::string Name = FLines[I].substr(0, P1), Param = FLines[I].substr(P2 + 1);
      FLines.erase(FLines.begin() + static_cast<long>(I));
      Save();
      G.unlock();
      try {
        FProc(Due, Name, Param);
      } catch (const std::exception& E) {
        Logger()->LogException("Scheduler", E);
      }
      G.lock();
      Found = true;
      break;
    }
    if (!Found) FWake.wait_for(G, std::chrono::milliseconds(500));
  }
}
