// A writer of the older report engine's definitions for the tests: the
// layout of versions 100 to 113 with a few components of each kind the
// walker reads (labels with expressions, data-bound texts, pictures, rich
// text, a memo), around a given data selection text.
#pragma once

#include <cstdint>
#include <string>

namespace rpttest {

// Writes a definition; LongTags writes every string with tag 2.
class TRptWriter {
public:
  TRptWriter(int Version, bool LongTags) : V(Version), Long(LongTags) {}
  std::string Out;
  int V;
  bool Long;
  void B(uint8_t X = 0) { Out.push_back(static_cast<char>(X)); }
  void I(int32_t X = 0) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<char>((static_cast<uint32_t>(X) >> (8 * i)) & 0xFF));
  }
  void F() { I(0x3F800000); }
  void S(const std::string& X = "s") {
    if (X.size() <= 255 && !Long) {
      B(1);
      B(static_cast<uint8_t>(X.size()));
    } else {
      B(2);
      I(static_cast<int32_t>(X.size()));
    }
    Out += X;
  }
  void E() { I(); I(); S(); I(); I(); B(); }
  void Prop(const std::string& Expr, uint8_t Flag = 0) { S(Expr); B(Flag); }
  void PB(const std::string& Expr = "") { B(1); Prop(Expr); }
  void PI(const std::string& Expr = "") { I(7); Prop(Expr); }
  void PS(const std::string& Expr = "", uint8_t Flag = 0) { S("v"); Prop(Expr, Flag); }
  void PX(const std::string& Expr) { Prop(Expr); if (V >= 103) B(); }
  void Picture(const std::string& Data) {
    const size_t at = Out.size();
    I(0);
    S("Bitmap");
    Out += Data;
    std::string end;
    for (int i = 0; i < 4; ++i) end.push_back(static_cast<char>((Out.size() >> (8 * i)) & 0xFF));
    Out.replace(at, 4, end);
  }
  void Component(const std::string& Class, const std::string& VisibleExpr = "") {
    S(Class); S("name"); I(); I(); I(); I();
    PB(VisibleExpr); PS(); PI(); PI(); PI(); PB(); PI();
    E(); E(); E(); E(); I();
    if (V >= 105) B();
    if (V >= 106) B();
  }
  // The whole definition around Selection, with a string of Long255 and
  // one of 256 characters in the header.
  std::string Report(const std::string& Selection) {
    I(V);
    S(std::string(255, 'a')); B(); B(); B(); I(); I(); B(); B(); S(std::string(256, 'b'));
    if (V >= 102) B();
    F(); F(); F(); F(); F(); I(); B(); S();
    if (V >= 109) { F(); F(); }
    B(); B(); B(); F(); F(); B();
    if (V >= 112) I();
    S(); S(); S(); S(); S(); I();
    if (V >= 110) S();
    S(Selection);
    if (V >= 111) S();
    I(2);  // the first entry only carries the extra values
    S(); S(); S(); S(); B(); S(); S(); S(); S();
    S(); S(); S(); S();
    I(1); S(); S(); S();
    I(0);
    I(1); S("Total"); PX("SUM(ART_CODE)");
    if (V >= 108) S();
    S();
    if (V >= 101) S();
    I(2);
    S("GroupHeaderBand"); PS(); PB(); PB(); PB(); F(); Prop(""); PB(); PB(); S();
    S("DetailBand");
    I(0);  // no band in the first group
    I(1);
    S(); F(); PB(); PB(); PB(); PB(); PB(); B();
    if (V >= 107) B();
    I(8);
    Component("Label", "ART_CODE > 0"); S(); PS(); I(); I();
    Component("Label", "ART_CODE < 9"); S(); PS(); I(); I();
    Component("DBText"); PS(); I(); I(); S(); S("ART_CODE");
    Component("DBText"); PS(); I(); I(); S(); S("ART_CODE");
    Component("Image"); PB(); PB(); PB(); PB(); PB(); PS("", 0); Picture(std::string("\0\1\2picture", 10));
    Component("Image"); PB(); PB(); PB(); PB(); PB(); PS("", 1);
    Component("RichText"); I(); I();
    if (V >= 113) { S(); S(); }
    PS("", 0); S("{\\rtf1 ART_CODE}");
    Component("DBMemo");
    if (V >= 104) { I(); I(); }
    S(); S("ART_LIB");
    return Out;
  }
};

}  // namespace rpttest
