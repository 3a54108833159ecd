// The report definition walker: primitive values with their bounds, the
// expression properties, the layout by version and component class, the
// data selection text in both modes.
#include "TavStudio/editors/URpt.h"

#include <algorithm>
#include <cstring>

#include "TavStudio/editors/UTblTools.h"
#include "TavStudio/main/StudioServices.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwClientDico.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Blanks and control characters off both ends.
std::string TrimAll(const std::string& S) { return Trim(S); }

std::vector<std::string> Split(const std::string& Text, const std::string& Sep) { return SplitText(Text, Sep); }

class TWalker {
public:
  TWalker(const std::string& Bytes, const std::string& Report, const std::string& Table, TRptScan& R)
      : FIn(Bytes), FReport(Report), FTable(Table), FR(R), FRewrite(R.Mode == 2) {
    if (FRewrite) FR.Output.clear();
  }
  void Walk();

private:
  [[noreturn]] void Malformed(const char* What) const {
    throw ERptScanError(std::string("Définition d'état illisible (") + What + ") : " + FReport);
  }
  const char* Take(size_t Count) {
    if (Count > FIn.size() - FPos) Malformed("tronquée");
    const char* p = FIn.data() + FPos;
    FPos += Count;
    return p;
  }
  void Copy(const char* P, size_t Count) {
    if (FRewrite) FR.Output.append(P, Count);
  }
  uint8_t B() {
    const char* p = Take(1);
    Copy(p, 1);
    return static_cast<uint8_t>(*p);
  }
  int32_t ReadI() {
    const char* p = Take(4);
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(p[i]);
    return static_cast<int32_t>(v);
  }
  static void PutI(std::string& Out, int32_t Value) {
    const auto v = static_cast<uint32_t>(Value);
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  int32_t I() {
    const int32_t v = ReadI();
    if (FRewrite) PutI(FR.Output, v);
    return v;
  }
  // A count of entries that follow.
  int32_t Count() {
    const int32_t n = I();
    if (n < 0) Malformed("nombre négatif");
    return n;
  }
  void F() { Copy(Take(4), 4); }
  std::string ReadS() {
    const uint8_t tag = static_cast<uint8_t>(*Take(1));
    size_t length = 0;
    if (tag == 1) {
      length = static_cast<uint8_t>(*Take(1));
    } else {
      const int32_t n = ReadI();
      if (n < 0) Malformed("longueur négative");
      length = static_cast<size_t>(n);
    }
    return std::string(Take(length), length);
  }
  // Strings go out in their shortest form.
  void WriteS(const std::string& S) {
    if (!FRewrite) return;
    if (S.size() <= 255) {
      FR.Output.push_back('\x01');
      FR.Output.push_back(static_cast<char>(S.size()));
    } else {
      FR.Output.push_back('\x02');
      PutI(FR.Output, static_cast<int32_t>(S.size()));
    }
    FR.Output += S;
  }
  std::string S() {
    std::string s = ReadS();
    WriteS(s);
    return s;
  }
  void E() {
    I();
    I();
    S();
    I();
    I();
    B();
  }
  // A picture: its end position, its class, its data up to that end.
  void P() {
    const int32_t end = ReadI();
    const std::string cls = ReadS();
    if (end < 0 || static_cast<size_t>(end) < FPos || static_cast<size_t>(end) > FIn.size())
      Malformed("image");
    const size_t length = static_cast<size_t>(end) - FPos;
    const char* data = Take(length);
    if (!FRewrite) return;
    const size_t at = FR.Output.size();
    PutI(FR.Output, 0);
    WriteS(cls);
    FR.Output.append(data, length);
    std::string end4;
    PutI(end4, static_cast<int32_t>(FR.Output.size()));
    FR.Output.replace(at, 4, end4);
  }
  void Expression(const std::string& Label) {
    const std::string e = S();
    if (FR.Name.empty() || e.find(FR.Name) == std::string::npos) return;
    if (FRewrite) {
      Beep();
      return;
    }
    const std::string key = Label + "~" + FR.Name + "~" + FReport;
    if (std::find(FR.Keys.begin(), FR.Keys.end(), key) != FR.Keys.end()) return;
    FR.Keys.push_back(key);
    FR.Lines.push_back(FR.Name + " " + FReport + " code " + Label);
  }
  uint8_t Prop(const std::string& Label) {
    Expression(Label);
    return B();
  }
  void PB(const std::string& L) {
    B();
    Prop(L);
  }
  void PF(const std::string& L) {
    F();
    Prop(L);
  }
  void PI(const std::string& L) {
    I();
    Prop(L);
  }
  uint8_t PS(const std::string& L) {
    S();
    return Prop(L);
  }
  void PX(const std::string& L) {
    Prop(L);
    if (FVersion >= 103) B();
  }
  void Bound(const std::string& Class) {
    const std::string bound = S();
    if (!FRewrite && !FR.Name.empty() && bound == FR.Name)
      FR.Lines.push_back(FR.Name + " " + FReport + " control TVq" + Class);
  }
  void Selection();
  void Component();

  const std::string& FIn;
  size_t FPos = 0;
  std::string FReport, FTable;
  TRptScan& FR;
  bool FRewrite;
  int32_t FVersion = 0;
};

void TWalker::Selection() {
  const std::string stored = ReadS();
  if (FRewrite) {
    std::string text;
    if (!TrimAll(stored).empty()) {
      for (const std::string& entry : Split(stored, ":1")) {
        std::vector<std::string> parts = Split(TrimAll(entry), ":2");
        if (parts.size() < 3) Malformed("sélection de données");
        for (std::string& p : parts) p = TrimAll(p);
        std::vector<std::string> items = Split(parts[2], "~");
        std::string joined;
        for (size_t i = 0; i < items.size(); ++i) {
          std::string item = TrimAll(items[i]);
          if (item.compare(0, 4, "USR_") == 0) {
            item.erase(0, 4);
            FR.Changed = true;
          }
          joined += (i ? "~" : "") + item;
        }
        text += ":1" + parts[0] + ":2" + parts[1] + ":2" + joined;
      }
      text.erase(0, 2);
    }
    WriteS(text);
    return;
  }
  if (FR.Name.size() < 5 || FTable.empty()) return;
  const std::string key = "~" + FR.Name.substr(4) + "~";
  std::string w = "~:1" + stored + "~";
  for (size_t p; (p = w.find(key)) != std::string::npos;) {
    const size_t entry = w.rfind(":1", p);
    const size_t from = entry == std::string::npos ? 0 : entry + 2;
    const size_t to = w.find(":2", from);
    const std::string table = w.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (SameText(table, FTable)) FR.Lines.push_back(FR.Name + " " + FReport + " SelDB " + table);
    // The name and its closing "~" go; the opening one stays for the next.
    w.erase(p + 1, key.size() - 1);
  }
}

void TWalker::Component() {
  const std::string cls = S();
  S();
  I();
  I();
  I();
  I();
  PB("FPropVisible");
  PS("FPropFontName");
  PI("FPropFontSize");
  PI("FPropFontStyle");
  PI("FPropFontColor");
  PB("FPropTransparent");
  PI("FPropColor");
  E();
  E();
  E();
  E();
  I();
  if (FVersion >= 105) B();
  if (FVersion >= 106) B();
  if (SameText(cls, "Label")) {
    S();
    PS("TVqLabel.FPropFormat");
    I();
    I();
  } else if (SameText(cls, "DBText")) {
    PS("TVqDBText.FPropFormat");
    I();
    I();
    S();
    Bound("DBText");
  } else if (SameText(cls, "DBEnum")) {
    PS("TVqDBEnum.FPropFormat");
    I();
    I();
    S();
    Bound("DBEnum");
    I();
  } else if (SameText(cls, "DBMemo")) {
    if (FVersion >= 104) {
      I();
      I();
    }
    S();
    Bound("DBMemo");
  } else if (SameText(cls, "DBBool")) {
    I();
    I();
    S();
    Bound("DBBool");
    PS("TVqDBBool.FPropBoolTrue");
    S();
  } else if (SameText(cls, "Formula") || SameText(cls, "Variable")) {
    PS(SameText(cls, "Formula") ? "TVqFormula.FPropFormat" : "TVqVariable.FPropFormat");
    I();
    I();
    S();
  } else if (SameText(cls, "Image")) {
    PB("FPropAutoSize");
    PB("FPropCenter");
    PB("FPropMaintainRatio");
    PB("FPropStretch");
    PB("FPropFullPage");
    if (PS("FPropImgFileName") == 0) P();
  } else if (SameText(cls, "RichText")) {
    I();
    I();
    if (FVersion >= 113) {
      S();
      S();
    }
    if (PS("FPropFileName") == 0) S();
  } else if (SameText(cls, "BarCode")) {
    I();
    F();
    PS("FPropBarCode");
  }
}

void TWalker::Walk() {
  FVersion = I();
  if (FVersion < 100 || FVersion > 113) Malformed("version inconnue");
  const int v = FVersion;
  // 2. The report's header.
  S(); B(); B(); B(); I(); I(); B(); B(); S();
  if (v >= 102) B();
  F(); F(); F(); F(); F(); I(); B(); S();
  if (v >= 109) { F(); F(); }
  B(); B(); B(); F(); F(); B();
  if (v >= 112) I();
  S(); S(); S(); S(); S(); I();
  if (v >= 110) S();
  // 3, 4.
  Selection();
  if (v >= 111) S();
  // 5.
  for (int32_t i = 0, n = Count(); i < n; ++i) {
    S(); S(); S(); S();
    if (i == 0) { B(); S(); S(); S(); S(); }
  }
  // 6, 7.
  for (int list = 0; list < 2; ++list)
    for (int32_t i = 0, n = Count(); i < n; ++i) { S(); S(); S(); }
  // 8. Formulas.
  for (int32_t i = 0, n = Count(); i < n; ++i) {
    const std::string name = S();
    PX("Formule " + name);
    if (v >= 108) S();
    S();
    if (v >= 101) S();
  }
  // 9. Band groups.
  const int32_t groups = Count();
  for (int32_t g = 0; g < groups; ++g) {
    const std::string cls = S();
    if (SameText("TRb" + cls, "TRbGroupHeaderBand")) {
      PS("TRbGroupHeaderBand.FPropBreak");
      PB("FPropHeaderForOrphanedFooter");
      PB("FPropKeepTogether");
      PB("FPropNewPage");
      PF("FPropNewPageThreshold");
      PB("FPropResetPageNo");
      PB("FPropReprintOnSubsequentPage");
      S();
    }
  }
  // 10. Their bands and components.
  for (int32_t g = 0; g < groups; ++g)
    for (int32_t b = 0, bands = Count(); b < bands; ++b) {
      S();
      F();
      PB("FPropDynamic");
      PB("FPropFirstPage");
      PB("FPropLastPage");
      PB("FPropVisible");
      PB("FPropNewPage");
      B();
      if (v >= 107) B();
      for (int32_t c = 0, n = Count(); c < n; ++c) Component();
    }
  // What follows the layout is kept as it is.
  if (FRewrite && FPos < FIn.size()) FR.Output.append(FIn, FPos, std::string::npos);
}

struct TReportRegistrar {
  TReportRegistrar() {
    StudioServices().StripReportUserPrefixes = [] {
      TKwDictionary* dico = StudioToolsDico();
      if (!dico) return;
      const int n = StripReportUserPrefixes(*dico);
      MsgOk("%d état(s) modifié(s)", {n});
    };
  }
} ReportRegistrar;

}  // namespace

void ScanReportBytes(const std::string& Bytes, const std::string& ReportName, const std::string& Table,
                     TRptScan& Request) {
  TWalker(Bytes, ReportName, Table, Request).Walk();
}

void ScanReport(TKwRptObject& Report, TRptScan& Request) {
  TMemoryStream stream;
  StringToStream(Report.GetString(1), stream);
  const std::string bytes(stream.Memory(), static_cast<size_t>(stream.Size()));
  std::string table;
  if (Request.Mode == 1 && Request.Name.size() >= 4)
    if (auto* dico = dynamic_cast<TKwClientDico*>(Report.Dico()))
      if (TKwTblObject* t = dico->TableByPrefix(Request.Name.substr(0, 4))) table = t->Name();
  ScanReportBytes(bytes, Report.Name(), table, Request);
}

int StripReportUserPrefixes(TKwDictionary& Dico) {
  int written = 0;
  for (int i = 0; i < Dico.GetCount(); ++i) {
    auto* r = dynamic_cast<TKwRptObject*>(Dico.Get(i));
    if (!r) continue;
    CheckError(r->Read());
    TRptScan scan;
    scan.Mode = 2;
    scan.Name = "USR_";
    ScanReport(*r, scan);
    if (!scan.Changed) continue;
    TMemoryStream out;
    out.WriteBuffer(scan.Output.data(), static_cast<int64_t>(scan.Output.size()));
    r->SetString(1, StreamToString(out));
    CheckError(r->Write());
    ++written;
  }
  return written;
}
