#include "QrtIni.h"

#include <charconv>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace qrt {

std::string QrtUpper(std::string S) {
  for (char& C : S)
    if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
  return S;
}

std::string QrtTrim(const std::string& S) {
  size_t B = S.find_first_not_of(" \t\r");
  if (B == std::string::npos) return "";
  size_t E = S.find_last_not_of(" \t\r");
  return S.substr(B, E - B + 1);
}

std::string QrtChangeExt(const std::string& Path, const std::string& Extension) {
  size_t Slash = Path.find_last_of('/');
  size_t Dot = Path.find_last_of('.');
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return Path + Extension;
  return Path.substr(0, Dot) + Extension;
}

bool ValidUtf8(const std::string& S) {
  for (size_t I = 0; I < S.size(); ++I) {
    unsigned char C = static_cast<unsigned char>(S[I]);
    size_t N = C < 0x80 ? 0 : (C & 0xE0) == 0xC0 ? 1 : (C & 0xF0) == 0xE0 ? 2 : (C & 0xF8) == 0xF0 ? 3 : 9;
    if (N == 9 || I + N >= S.size() + (N == 0 ? 1 : 0)) return false;
    for (size_t K = 1; K <= N; ++K)
      if ((static_cast<unsigned char>(S[I + K]) & 0xC0) != 0x80) return false;
    I += N;
  }
  return true;
}

namespace {

// Code points of 0x80 to 0x9F of Windows-1252; 0 where the code page has none.
const unsigned short High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

std::string FromWindows1252(const std::string& S) {
  std::string R;
  for (unsigned char C : S) {
    unsigned Cp = C >= 0x80 && C < 0xA0 ? High[C - 0x80] : C;
    if (Cp == 0) Cp = '?';
    if (Cp < 0x80) {
      R += static_cast<char>(Cp);
    } else if (Cp < 0x800) {
      R += static_cast<char>(0xC0 | (Cp >> 6));
      R += static_cast<char>(0x80 | (Cp & 0x3F));
    } else {
      R += static_cast<char>(0xE0 | (Cp >> 12));
      R += static_cast<char>(0x80 | ((Cp >> 6) & 0x3F));
      R += static_cast<char>(0x80 | (Cp & 0x3F));
    }
  }
  return R;
}

unsigned Utf8Suivant(const std::string& S, size_t& I) {
  unsigned char C = static_cast<unsigned char>(S[I]);
  size_t N = C < 0x80 ? 1 : (C & 0xE0) == 0xC0 ? 2 : (C & 0xF0) == 0xE0 ? 3 : (C & 0xF8) == 0xF0 ? 4 : 0;
  if (N == 0 || I + N > S.size()) {
    ++I;
    return 0xFFFD;
  }
  unsigned Cp = N == 1 ? C : C & (0xFF >> (N + 1));
  for (size_t K = 1; K < N; ++K) Cp = (Cp << 6) | (static_cast<unsigned char>(S[I + K]) & 0x3F);
  I += N;
  return Cp;
}

std::string ToWindows1252(const std::string& S) {
  std::string R;
  for (size_t I = 0; I < S.size();) {
    unsigned Cp = Utf8Suivant(S, I);
    char Out = '?';
    if (Cp < 0x80 || (Cp >= 0xA0 && Cp <= 0xFF)) {
      Out = static_cast<char>(Cp);
    } else {
      for (int K = 0; K < 32; ++K)
        if (High[K] != 0 && High[K] == Cp) Out = static_cast<char>(0x80 + K);
    }
    R += Out;
  }
  return R;
}

TQrtIni::TQrtIni(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  if (!In) return;
  FExists = true;
  std::stringstream Buffer;
  Buffer << In.rdbuf();
  std::string Text = Buffer.str();
  if (Text.compare(0, 3, "\xEF\xBB\xBF") == 0) Text.erase(0, 3);
  if (!ValidUtf8(Text)) Text = FromWindows1252(Text);
  std::istringstream Lines(Text);
  std::string Line, Section;
  while (std::getline(Lines, Line)) {
    std::string T = QrtTrim(Line);
    if (T.empty() || T[0] == ';' || T[0] == '#') continue;
    if (T.front() == '[' && T.back() == ']') {
      Section = QrtUpper(QrtTrim(T.substr(1, T.size() - 2)));
      continue;
    }
    size_t Eq = T.find('=');
    if (Eq == std::string::npos) continue;
    std::string Key = Section + "\n" + QrtUpper(QrtTrim(T.substr(0, Eq)));
    // The first occurrence of a key wins, as with the profile functions.
    FValues.emplace(Key, QrtTrim(T.substr(Eq + 1)));
  }
}

std::string TQrtIni::ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const {
  auto It = FValues.find(QrtUpper(Section) + "\n" + QrtUpper(Key));
  return It == FValues.end() ? Default : It->second;
}

int TQrtIni::ReadInteger(const std::string& Section, const std::string& Key, int Default, int Min, int Max) const {
  std::string Text = ReadString(Section, Key, "");
  if (Text.empty()) return Default;
  int Value = 0;
  auto [P, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  if (Ec != std::errc() || P != Text.data() + Text.size() || Value < Min || Value > Max)
    throw std::invalid_argument("[" + Section + "] " + Key + " \"" + Text + "\" : nombre entier de " +
                                std::to_string(Min) + " à " + std::to_string(Max) + " attendu");
  return Value;
}

}  // namespace qrt
