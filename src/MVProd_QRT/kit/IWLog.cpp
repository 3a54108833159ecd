#include "IWLog.h"

#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>

namespace qrt {

namespace {

struct TLogState {
  std::mutex Lock;
  std::ofstream File;
  std::set<std::string> Secrets;
};

TLogState& State() {
  static TLogState S;
  return S;
}

std::string Masked(std::string Text, const std::set<std::string>& Secrets) {
  for (const std::string& S : Secrets)
    for (size_t P = Text.find(S); P != std::string::npos; P = Text.find(S, P + 3)) Text.replace(P, S.size(), "***");
  return Text;
}

void Write(const char* Level, const std::string& Text) {
  TLogState& S = State();
  std::time_t Now = std::time(nullptr);
  std::tm Tm{};
  localtime_r(&Now, &Tm);
  char Stamp[32];
  std::strftime(Stamp, sizeof Stamp, "%d/%m/%Y %H:%M:%S", &Tm);
  std::lock_guard<std::mutex> G(S.Lock);
  std::string Line = std::string(Stamp) + " " + Level + " " + Masked(Text, S.Secrets) + "\n";
  std::cerr << Line << std::flush;
  if (S.File.is_open()) S.File << Line << std::flush;
}

}  // namespace

void IWLogToFile(const std::string& FileName) {
  TLogState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  S.File.close();
  S.File.open(FileName, std::ios::app);
}

void IWLogSecret(const std::string& Text) {
  if (Text.empty()) return;
  TLogState& S = State();
  std::lock_guard<std::mutex> G(S.Lock);
  S.Secrets.insert(Text);
}

void IWLogInfo(const std::string& Text) { Write("INFO", Text); }
void IWLogError(const std::string& Text) { Write("ERREUR", Text); }

}  // namespace qrt
