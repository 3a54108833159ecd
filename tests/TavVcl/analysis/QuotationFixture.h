// An article table in memory for the quotation's tests, and a quotation
// built from a list of lines.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "TavVcl/analysis/KwQuotation.h"
#include "platform/rtl/SysUtils.h"

namespace quotest {

class TFakeStore : public TKwQuotationStore {
public:
  std::vector<TKwQuotationArticle> Table;
  std::vector<std::string> UnitTable{"M2", "M3", "U"};
  std::vector<TKwQuotationPrintRow> Written;
  int ArticleQueries = 0;

  std::vector<TKwQuotationArticle> Articles(const std::vector<std::string>& Codes) override {
    ++ArticleQueries;
    std::vector<TKwQuotationArticle> out;
    for (const TKwQuotationArticle& a : Table)
      for (const std::string& c : Codes)
        if (SameText(a.Arti, c)) {
          out.push_back(a);
          break;
        }
    return out;
  }
  std::vector<std::string> Units() override { return UnitTable; }
  void WritePrintRows(const std::string&, const std::vector<TKwQuotationPrintRow>& Rows) override { Written = Rows; }
};

struct TLineDef {
  int Level = 0;
  std::string Article, Formule, Group, UnArt, PxArt, CfMge, Plain;
};

// Replaces the quotation's lines and recalculates.
inline void Fill(TKwQuotation& Q, std::initializer_list<TLineDef> Lines) {
  std::string text;
  for (const TLineDef& l : Lines) {
    text += "Level=" + IntToStr(l.Level) + "\r\nArticle=" + l.Article + "\r\nFormule=" + l.Formule +
            "\r\nGroup=" + l.Group + "\r\nUnArt=" + l.UnArt + "\r\nPxArt=" + l.PxArt + "\r\nCfMge=" + l.CfMge + "\r\n";
    if (!l.Plain.empty()) {
      std::string rtf = TKwQuotation::DefaultRtf(l.Plain);
      text += "Text=" + ReplaceStr(ReplaceStr(rtf, "\r\n", "|"), "\n", "|") + "\r\n";
    }
  }
  Q.LoadDevis(text);
}

}  // namespace quotest
