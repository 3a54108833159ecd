#include "VersionManifest.h"

#include <sodium.h>

#include <fstream>
#include <map>
#include <set>
#include <stdexcept>

namespace {
bool IsHex64(const std::string& S) {
  if (S.size() != 64) return false;
  for (char C : S)
    if (!((C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'))) return false;
  return true;
}

// A relative path that stays inside the folder.
bool SafeRelative(const std::string& P) {
  if (P.empty() || P[0] == '/' || P.find('\\') != std::string::npos) return false;
  for (unsigned char C : P)
    if (C < 32) return false;
  size_t B = 0;
  while (B <= P.size()) {
    size_t E = P.find('/', B);
    if (E == std::string::npos) E = P.size();
    std::string Part = P.substr(B, E - B);
    if (Part.empty() || Part == "." || Part == "..") return false;
    B = E + 1;
  }
  return true;
}

std::string Lower(std::string S) {
  for (char& C : S) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return S;
}
}  // namespace

std::string FileSha256(const std::string& FileName) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium indisponible");
  std::ifstream F(FileName, std::ios::binary);
  if (!F) throw std::runtime_error("lecture de " + FileName + " impossible");
  crypto_hash_sha256_state St;
  crypto_hash_sha256_init(&St);
  char Buf[65536];
  while (F.read(Buf, sizeof Buf) || F.gcount() > 0)
    crypto_hash_sha256_update(&St, reinterpret_cast<const unsigned char*>(Buf), static_cast<unsigned long long>(F.gcount()));
  if (F.bad()) throw std::runtime_error("lecture de " + FileName + " impossible");
  unsigned char Out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&St, Out);
  static const char* Hex = "0123456789abcdef";
  std::string R;
  for (unsigned char B : Out) R += {Hex[B >> 4], Hex[B & 15]};
  return R;
}

std::vector<std::string> CheckManifest(const std::string& Folder, const std::vector<std::string>& Files) {
  std::vector<std::string> Faults;
  std::ifstream F(Folder + "/" + ManifestName, std::ios::binary);
  if (!F) return {std::string("manifeste ") + ManifestName + " absent ou illisible : la version n'est pas vérifiable"};
  std::map<std::string, std::string> Listed;
  std::string L;
  for (int N = 1; std::getline(F, L); ++N) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    if (L.find_first_not_of(" \t") == std::string::npos) continue;
    // "<hex>  <path>" or "<hex> *<path>".
    std::string Sum = L.substr(0, 64), Path = L.size() > 66 ? L.substr(66) : "";
    if (!IsHex64(Sum) || L.size() < 67 || L[64] != ' ' || (L[65] != ' ' && L[65] != '*') || !SafeRelative(Path) ||
        Listed.count(Path)) {
      Faults.push_back(std::string(ManifestName) + ", ligne " + std::to_string(N) + " invalide");
      continue;
    }
    Listed[Path] = Lower(Sum);
  }
  std::set<std::string> Seen;
  for (const auto& Name : Files) {
    Seen.insert(Name);
    auto It = Listed.find(Name);
    if (It == Listed.end()) {
      Faults.push_back(Name + " : absent du manifeste");
      continue;
    }
    try {
      if (FileSha256(Folder + "/" + Name) != It->second) Faults.push_back(Name + " : somme de contrôle différente");
    } catch (const std::exception& E) {
      Faults.push_back(Name + " : " + E.what());
    }
  }
  for (const auto& E : Listed)
    if (!Seen.count(E.first)) Faults.push_back(E.first + " : listé au manifeste mais absent");
  return Faults;
}
