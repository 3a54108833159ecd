#include "TavVcl/server/KwDicoFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

void AppendLines(std::string& Out, const std::string& Tag, std::string_view Text) {
  for (const std::string& part : SplitDicoLines(Text)) Out += "[" + Tag + "]" + part + "\r\n";
}

std::string DateText(double Date) { return Date == 0 ? std::string() : DicoDateToStr(Date); }

double TextDate(const std::string& Text) { return Text.empty() ? 0 : DicoStrToDate(Text); }

}  // namespace

std::vector<std::string> SplitDicoLines(std::string_view Text) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < Text.size(); ++i) {
    char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(std::move(cur));
      cur.clear();
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  lines.push_back(std::move(cur));
  return lines;
}

std::string DicoInfosToText(const std::vector<std::string>& Infos) {
  if (Infos.size() > static_cast<size_t>(KW_DICO_MAXINFOS))
    throw EKwDicoError(Format("%d infos : au plus %d", {static_cast<int>(Infos.size()), KW_DICO_MAXINFOS}));
  std::string out;
  for (size_t i = 0; i < Infos.size(); ++i) AppendLines(out, std::string{static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)}, Infos[i]);
  return out;
}

std::vector<std::string> DicoTextToInfos(std::string_view Text) {
  std::vector<std::string> infos;
  int last = -1;
  std::vector<std::string> lines = SplitDicoLines(Text);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();  // after the final CR LF
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& l = lines[n];
    if (l.size() < 4 || l[0] != '[' || !IsDigit(l[1]) || !IsDigit(l[2]) || l[3] != ']')
      throw EKwDicoError(Format("ligne %d illisible", {static_cast<int>(n + 1)}));
    int index = (l[1] - '0') * 10 + (l[2] - '0');
    std::string text = l.substr(4);
    if (index == last) {
      infos[index] += "\r\n" + text;
      continue;
    }
    if (index < last) throw EKwDicoError(Format("ligne %d : info %d après l'info %d", {static_cast<int>(n + 1), index, last}));
    infos.resize(index + 1);
    infos[index] = std::move(text);
    last = index;
  }
  return infos;
}

std::string DicoObjectToText(const TKwDicoHeader& H, const std::vector<std::string>& Infos) {
  std::string out;
  AppendLines(out, "HT", IntToStr(H.Kind));
  AppendLines(out, "HK", H.Key);
  AppendLines(out, "HN", H.Name);
  AppendLines(out, "HH", H.Hint);
  AppendLines(out, "HP", H.Prefix);
  AppendLines(out, "HO", H.Parent);
  AppendLines(out, "H3", H.Text3);
  AppendLines(out, "HD", DateText(H.Date));
  AppendLines(out, "HC", H.ColumnsChanged ? "X" : "");
  std::string body = DicoInfosToText(Infos);
  out += body;
  out += "[HE]" + IntToStr(static_cast<int64_t>(std::count(body.begin(), body.end(), '\n'))) + "\r\n";
  return out;
}

void DicoTextToObject(std::string_view Text, TKwDicoHeader& H, std::vector<std::string>& Infos) {
  std::vector<std::string> lines = SplitDicoLines(Text);
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  H = TKwDicoHeader();
  std::string body, date;
  bool kind = false, ended = false;
  int count = -1, infoLines = 0;
  std::string lastTag;
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string& l = lines[n];
    if (ended) throw EKwDicoError(Format("ligne %d après la fin de l'objet", {static_cast<int>(n + 1)}));
    if (l.size() < 4 || l[0] != '[' || l[3] != ']')
      throw EKwDicoError(Format("ligne %d illisible", {static_cast<int>(n + 1)}));
    std::string tag = l.substr(1, 2), text = l.substr(4);
    if (IsDigit(tag[0])) {
      body += l + "\r\n";
      ++infoLines;
      continue;
    }
    std::string* field = nullptr;
    if (tag == "HT") {
      int k;
      if (!TryStrToInt(text, k) || !ValidDicoCategory(k)) throw EKwDicoError("type d'objet illisible : " + text);
      H.Kind = static_cast<TKwDicoCategory>(k);
      kind = true;
    } else if (tag == "HK") field = &H.Key;
    else if (tag == "HN") field = &H.Name;
    else if (tag == "HH") field = &H.Hint;
    else if (tag == "HP") field = &H.Prefix;
    else if (tag == "HO") field = &H.Parent;
    else if (tag == "H3") field = &H.Text3;
    else if (tag == "HD") field = &date;
    else if (tag == "HC") H.ColumnsChanged = text == "X";
    else if (tag == "HE") {
      if (!TryStrToInt(text, count) || count < 0) throw EKwDicoError("ligne de fin illisible : " + text);
      ended = true;
    } else {
      throw EKwDicoError(Format("ligne %d : marque [%s] inconnue", {static_cast<int>(n + 1), tag}));
    }
    if (field) {
      if (tag == lastTag) *field += "\r\n" + text;
      else *field = text;
    }
    lastTag = tag;
  }
  if (!ended) throw EKwDicoError("fichier tronqué (ligne de fin absente)");
  if (!kind) throw EKwDicoError("type d'objet absent");
  try {
    H.Date = TextDate(date);
  } catch (const std::exception&) {
    throw EKwDicoError("date illisible : " + date);
  }
  if (infoLines != count) throw EKwDicoError(Format("%d lignes d'infos lues, %d annoncées", {infoLines, count}));
  Infos = DicoTextToInfos(body);
}

std::string JoinDicoFields(const std::vector<std::string>& Fields) {
  std::string out;
  for (size_t i = 0; i < Fields.size(); ++i) {
    if (i) out += '\x03';
    for (char c : Fields[i]) {
      switch (c) {
        case '&': out += "&&"; break;
        case '\r': out += "&d"; break;
        case '\n': out += "&a"; break;
        case '\x03': out += "&t"; break;
        case ';': out += "&p"; break;
        default: out += c;
      }
    }
  }
  return out;
}

std::string JoinDicoFields(std::initializer_list<std::string> Fields) {
  return JoinDicoFields(std::vector<std::string>(Fields));
}

std::vector<std::string> SplitDicoFields(std::string_view Line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < Line.size(); ++i) {
    char c = Line[i];
    if (c == '\x03') {
      fields.emplace_back();
    } else if (c == '&' && i + 1 < Line.size()) {
      char e = Line[++i];
      switch (e) {
        case '&': fields.back() += '&'; break;
        case 'd': fields.back() += '\r'; break;
        case 'a': fields.back() += '\n'; break;
        case 't': fields.back() += '\x03'; break;
        case 'p': fields.back() += ';'; break;
        default: fields.back() += '&'; fields.back() += e;
      }
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

std::string DicoHeaderToLine(const TKwDicoHeader& H) {
  return JoinDicoFields({IntToStr(H.Kind), H.Key, H.Name, H.Hint, H.Prefix, H.Parent, H.Text3, DateText(H.Date),
                         H.ColumnsChanged ? "X" : ""});
}

bool DicoLineToHeader(std::string_view Line, TKwDicoHeader& H) {
  std::vector<std::string> f = SplitDicoFields(Line);
  int kind;
  if (f.size() != 9 || !TryStrToInt(f[0], kind) || !ValidDicoCategory(kind)) return false;
  H.Kind = static_cast<TKwDicoCategory>(kind);
  if (!IsDicoIdentifier(f[1], H.Kind)) return false;
  H.Key = f[1];
  H.Name = f[2];
  H.Hint = f[3];
  H.Prefix = f[4];
  H.Parent = f[5];
  H.Text3 = f[6];
  try {
    H.Date = TextDate(f[7]);
  } catch (const std::exception&) {
    return false;
  }
  H.ColumnsChanged = f[8] == "X";
  return true;
}

void WriteFileAtomic(const std::string& FileName, std::string_view Content) {
  static thread_local std::mt19937_64 rng{std::random_device{}()};
  std::string tmp = FileName + ".tmp" + IntToHex(rng() & 0xFFFFFFFF, 8);
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) throw EKwDicoError("Impossible de créer " + tmp + " : " + std::strerror(errno));
  // Its owner's alone whatever the umask: it may hold a hash or a key.
  if (::fchmod(fd, 0600) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    throw EKwDicoError("Impossible de protéger " + tmp + " : " + std::strerror(err));
  }
  const char* p = Content.data();
  size_t left = Content.size();
  bool ok = true;
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  int err = errno;
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    err = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    err = errno;
  }
  if (ok && std::rename(tmp.c_str(), FileName.c_str()) != 0) {
    ok = false;
    err = errno;
  }
  if (!ok) {
    ::unlink(tmp.c_str());
    throw EKwDicoError("Impossible d'écrire " + FileName + " : " + std::strerror(err));
  }
}

std::string ReadFileText(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EKwDicoError("Impossible de lire " + FileName);
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) throw EKwDicoError("Impossible de lire " + FileName);
  return s.str();
}
