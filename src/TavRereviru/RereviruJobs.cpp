#include "RereviruJobs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwProcesses.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwFax.h"
#include "TavVcl/server/KwMail.h"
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

// Only a capital A to Z allows its day; any other character excludes it.
bool AllowsDay(char C) { return C >= 'A' && C <= 'Z'; }

bool DayAllowed(const std::string& Mask, TDateTime T) { return AllowsDay(Mask[DayOfTheWeek(T) - 1]); }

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
  if (Mask.size() != 7 || std::none_of(Mask.begin(), Mask.end(), AllowsDay))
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
  S.ProcessFax = ::ProcessFax;
  S.ProcessMail = ::ProcessMail;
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
    if (S.ProcessFax(Param) == FaxRetry) S.AddTask(S.Now() + S.TryDelay / 86400.0, Name, Param);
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

// ---- start-up preparation ---------------------------------------------------------

namespace {
std::vector<std::string> ReadLines(const std::string& File) {
  std::vector<std::string> R;
  std::ifstream F(File);
  std::string L;
  while (std::getline(F, L)) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    R.push_back(L);
  }
  return R;
}

void WriteLines(const std::string& File, const std::vector<std::string>& Lines) {
  std::string Text;
  for (const auto& L : Lines) Text += L + "\n";
  WriteFileAtomic(File, Text);
}

std::string Value(const std::vector<std::string>& Lines, const std::string& Key) {
  for (const auto& L : Lines)
    if (L.rfind(Key + "=", 0) == 0) return L.substr(Key.size() + 1);
  return {};
}

void SetValue(std::vector<std::string>& Lines, const std::string& Key, const std::string& V) {
  for (auto& L : Lines)
    if (L.rfind(Key + "=", 0) == 0) {
      L = Key + "=" + V;
      return;
    }
  Lines.push_back(Key + "=" + V);
}

// A name that stays inside its folder.
bool PlainName(const std::string& S) {
  return !S.empty() && S[0] != '.' && S.find('/') == std::string::npos && S.find('\\') == std::string::npos;
}

int StoredLimit(const std::string& InfoFile, int Limit) {
  int Stored = -1;
  if (std::filesystem::exists(InfoFile)) Stored = WholeNumber(Value(ReadLines(InfoFile), "ViewDaysLimit"));
  if (Stored == -1 || Stored != Limit) {
    auto Lines = std::filesystem::exists(InfoFile) ? ReadLines(InfoFile) : std::vector<std::string>();
    SetValue(Lines, "ViewDaysLimit", std::to_string(Limit));
    WriteLines(InfoFile, Lines);
  }
  return Stored;
}

// Date of the first ten characters, or 0 when they do not read as one.
TDateTime DayOf(const std::string& S) {
  TDateTime D = StrToDateTimeEx(S.substr(0, 10), "DD/MM/YYYY");
  return DateError() ? 0 : std::floor(D);
}

void PreparePass(const std::string& SchPath, const std::string& Folder, bool Fax, int L, int S, TDateTime Now,
                 std::vector<std::string>& Tasks) {
  const std::string K = Fax ? "FAX" : "MAIL", Prefix = Fax ? "F_" : "M_";
  const std::string Dir = SchPath + Folder + "/", Index = Dir + (Fax ? "_F_DATA.txt" : "_M_DATA.txt");
  if (!std::filesystem::exists(Index)) WriteLines(Index, {}), S = -1;
  if (S == -1 || S != L) {
    std::vector<std::string> List;
    for (const auto& E : std::filesystem::directory_iterator(Dir)) {
      std::string Name = E.path().filename().string();
      if (E.is_directory() || Name[0] == '.' || Name.rfind(Prefix, 0) != 0 || E.path().extension() != ".txt") continue;
      auto Job = ReadLines(E.path().string());
      if (Value(Job, "Info6").empty()) {
        TDateTime T = StrToDateTimeEx(Value(Job, "TriggerDate"), "DD/MM/YYYY HH:NN:SS");
        if (!DateError() && T != 0 && T < EncodeDate(2004, 10, 2)) {
          SetValue(Job, "Info6", "Code d'erreur:~1 (Connect error)");
          SetValue(Job, "TransmitTry", "9999");
          WriteLines(E.path().string(), Job);
        }
      }
      if (Value(Job, "TransmitType") != K) continue;
      std::string Id = Value(Job, "TransmitID"), Info6 = Value(Job, "Info6");
      // Only finished jobs are purged; a pending one is never lost.
      TDateTime D = DayOf(Id);
      if (S != -1 && L != 0 && !Info6.empty() && D != 0 && std::floor(Now) - L + 1 >= D) continue;
      List.push_back(Id + "|" + Folder + "|" + Value(Job, "ReceiverName") + "|" +
                     Value(Job, Fax ? "ReceiverTel" : "ReceiverUrl") + "|" + Value(Job, "TriggerDate") + "|" + Info6 + "|" +
                     (Fax ? "" : Value(Job, "Subject")));
    }
    WriteLines(Index, List);
  }
  auto Lines = ReadLines(Index);
  bool Deleted = false;
  for (size_t I = Lines.size(); I-- > 0;) {
    auto F = Split(Lines[I], '|');
    if (F.size() < 6) continue;
    if (F[5].empty()) {
      if (!PlainName(Prefix + F[0])) {
        Logger()->Warning("Rereviru", "Travail " + F[0] + " de " + Folder + " ignoré : nom de fichier invalide");
        continue;
      }
      TDateTime T = F[4].empty() ? Now : StrToDateTimeEx(F[4], "DD/MM/YYYY HH:NN:SS");
      if (DateError() || T == 0) T = Now;
      Tasks.push_back(K + "|" + FormatDateTime(TaskDateFormat, T) + "|" + Dir + Prefix + F[0] + ".txt");
    } else if (L > 0) {
      TDateTime D = DayOf(F[4]);
      if (D != 0 && std::floor(Now) - L + 1 >= D) Lines.erase(Lines.begin() + static_cast<long>(I)), Deleted = true;
    }
  }
  if (Deleted) WriteLines(Index, Lines);
}
}  // namespace

void PrepareRereviruJobs(const std::string& SchedulerPath, int FaxLimit, int MailLimit, TDateTime Now) {
  std::string Sch = SchedulerPath, File = Sch + "_Scheduler.txt";
  std::vector<std::string> Tasks;
  for (auto& L : ReadLines(File))
    if (L.rfind("FAX|", 0) != 0 && L.rfind("MAIL|", 0) != 0 && !Trim(L).empty()) Tasks.push_back(L);
  int FaxS = StoredLimit(Sch + "_F_INFO.txt", FaxLimit), MailS = StoredLimit(Sch + "_M_INFO.txt", MailLimit);
  for (const auto& E : std::filesystem::directory_iterator(Sch)) {
    std::string Folder = E.path().filename().string();
    if (!E.is_directory() || Folder[0] == '.') continue;
    if (!PlainName(Folder)) continue;
    PreparePass(Sch, Folder, true, FaxLimit, FaxS, Now, Tasks);
    PreparePass(Sch, Folder, false, MailLimit, MailS, Now, Tasks);
  }
  WriteLines(File, Tasks);
}
