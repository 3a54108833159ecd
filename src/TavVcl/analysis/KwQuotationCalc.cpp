// The quotation's calculations: a line's quantity from its formula (group
// letters and TOTAL(x) resolved over the lines, converted into the line's
// unit through the article table), its prices with the margin and the
// quoted values that follow the computed ones unless the user set them,
// each heading's price from its lines less its discounts, the discount on
// the whole quotation, and the values an article gives a line.
#include <cmath>

#include "TavVcl/analysis/KwQuotation.h"
#include "TavVcl/expression/KwXPress.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "platform/rtl/SysUtils.h"

double QuotationNum(const std::string& S) { return StrToFloatEx(S); }
std::string QuotationAmount(double X) { return FormatFloatEx("##############0.00", X); }
std::string QuotationDiscount(double X) { return FormatFloatEx("#########0.00", X); }

namespace {

std::string Mul(const std::string& a, const std::string& b) {
  return QuotationAmount(RoundNum(QuotationNum(a) * QuotationNum(b), 2));
}

bool IsDiscount(const TData& d) { return UpperCase(d.Article).find("REMISE") != std::string::npos; }

// The digits and points of a discount code in order (REMISE12.5: 12.5).
std::string DiscountRate(const std::string& Article) {
  std::string s;
  for (char c : Article)
    if ((c >= '0' && c <= '9') || c == '.') s += c;
  return s;
}

}  // namespace

std::string TKwQuotation::Compute(const std::string& Expr) {
  if (Expr.empty()) return std::string();
  try {
    FXPress->SetExpression(Expr);
    FXPress->Compile();
    FXPress->Execute();
    const double v = FXPress->Value().AsDouble();
    if (!std::isfinite(v)) return "Error";
    return QuotationAmount(v);
  } catch (const std::exception&) {
    return "Error";
  }
}

void TKwQuotation::RecalcData(TData& L) {
  if (L.Formule.empty()) {
    for (std::string* s : {&L.QtArt, &L.PxFac, &L.TtFac, &L.TtDev, &L.UnArt, &L.PxArt, &L.CfMge, &L.QtDev, &L.UnDev,
                           &L.PxDev})
      s->clear();
    return;
  }
  if (L.PxArt.empty()) L.PxArt = "0";
  if (L.CfMge.empty()) L.CfMge = "1";
  // A quoted value equal to the one it follows follows it again.
  if (L.QtDev == L.QtArt) L.QtDev.clear();
  if (L.UnDev == L.UnArt) L.UnDev.clear();
  if (L.PxDev == L.PxFac) L.PxDev.clear();
  L.QtArt.clear();
  L.PxFac.clear();
  L.TtFac.clear();
  L.TtDev.clear();
  TData* saved = FCurrent;
  FCurrent = &L;
  L.QtArt = Compute(L.Formule);
  FCurrent = saved;
  if (L.UnDev.empty()) L.UnDev = L.UnArt;
  L.PxFac = Mul(L.PxArt, L.CfMge);
  L.TtFac = Mul(L.PxFac, L.QtArt);
  if (L.QtDev.empty()) L.QtDev = L.QtArt;
  if (L.PxDev.empty()) L.PxDev = L.PxFac;
  L.TtDev = Mul(L.QtDev, L.PxDev);
}

void TKwQuotation::RecalcAll() {
  double total = 0;
  const int n = Count();
  for (int r = 0; r < n; ++r) {
    TData& L = Line(r);
    if (r < n - 1 && Line(r + 1).Level > L.Level) {
      L.LineType = 1;
      L.Article.clear();
    } else {
      L.LineType = 0;
    }
    if (IsDiscount(L)) L.TtDev = L.TtFac = L.PxDev = L.PxFac = "0";
    RecalcData(L);
    if (L.Level == 0 && !L.IsHeading()) total += QuotationNum(L.TtDev);
  }
  for (int r = 0; r < n; ++r) {
    TData& L = Line(r);
    if (L.IsHeading() && L.Level == 0) SumLevel(r + 1, 1, total);
    if (r == n - 1 && L.Level == 0 && IsDiscount(L)) {
      // A discount on the whole quotation.
      const std::string rate = DiscountRate(L.Article);
      if (!rate.empty()) {
        L.QtDev = L.QtArt;
        const double a = QuotationNum(rate) * total / 100 * QuotationNum(L.QtArt);
        L.PxDev = QuotationDiscount(-a);
        L.TtDev = QuotationDiscount(-a);
        L.TtFac = L.TtDev;
        total += QuotationNum(L.TtDev);
      }
    }
  }
  TotalHT = FloatToStrEx(total);
}

int TKwQuotation::SumLevel(int Start, int Lev, double& Total) {
  double sum = 0;
  std::vector<TData*> discounts;
  int r = Start;
  while (r < Count()) {
    TData& L = Line(r);
    if (L.Level < Lev) break;
    if (L.Level > Lev) return r;
    if (L.IsHeading()) {
      r = SumLevel(r + 1, Lev + 1, Total);
    } else {
      ++r;
      if (IsDiscount(L)) {
        L.TtDev = "0";
        discounts.push_back(&L);
      }
    }
    sum += QuotationNum(L.TtDev);
  }
  if (Start == 0) return r;
  TData& H = Line(Start - 1);
  if (!H.QtDev.empty() && sum != 0) {
    H.PxDev = FloatToStrEx(sum);
    RecalcData(H);
    ApplyDiscounts(H, discounts);
    if (H.Level == 0) Total += QuotationNum(H.TtDev);
  } else {
    H.PxDev.clear();
    H.TtDev.clear();
  }
  return r;
}

void TKwQuotation::ApplyDiscounts(TData& H, const std::vector<TData*>& List) {
  if (List.empty()) return;
  const double base = QuotationNum(H.PxDev);
  double remain = base;
  for (TData* D : List) {
    D->UnDev = D->UnArt = "U";
    D->QtDev = "-1";
    D->PxDev = D->TtDev = D->TtFac = "0";
    const std::string rate = DiscountRate(D->Article);
    if (rate.empty()) continue;
    const double a = QuotationNum(rate) * base / 100;
    if (a > 0) {
      D->QtDev = D->QtArt;
      D->PxDev = QuotationDiscount(-a);
      D->TtDev = QuotationDiscount(-a);
      D->TtFac = D->TtDev;
      remain -= a;
    }
  }
  H.PxDev = QuotationDiscount(remain);
  RecalcData(H);
}

void TKwQuotation::Resolve(TKwXPress& X, TNode*& Node) {
  bool total = false;
  if (X.UToken() == "TOTAL") {
    total = true;
    X.NextToken();
    X.CheckSToken("(");
    X.NextToken();
  }
  const std::string tok = X.UToken();
  if (tok.size() != 1 || tok[0] < 'A' || tok[0] > 'Z') return;
  const std::string unit = FCurrent ? FCurrent->UnArt : std::string();
  double s = 0;
  for (int r = 0; r < Count(); ++r) {
    const TData& G = Line(r);
    if (G.Group != tok || G.QtArt.empty()) continue;
    double v = 0;
    if (G.UnArt == unit) {
      v = QuotationNum(G.QtArt);
    } else if (FStore) {
      const std::vector<TKwQuotationArticle> arts = FStore->Articles({G.Article});
      if (arts.size() == 1) {
        const TKwQuotationArticle& a = arts.front();
        if (SameText(a.Unit2, unit)) v = QuotationNum(G.QtArt) * a.Kco2;
        else if (SameText(a.Unit3, unit)) v = QuotationNum(G.QtArt) * a.Kco3;
        else {
          const std::string msg = Format("Ligne %s, Code %s\r   Impossible de passer de %s à %s",
                                         {G.LevelTxt, G.Group, G.UnArt, unit});
          if (OnMessage) OnMessage(msg);
          else Messages.push_back(msg);
        }
      }
    }
    if (total)
      for (int p = DataParent(r); p >= 0; p = DataParent(p)) v *= QuotationNum(Line(p).QtDev);
    s += v;
  }
  if (total) {
    X.NextToken();
    X.CheckSToken(")");
  }
  Node = TKwCustomXPress::NewNode();
  Node->Kind = opImmediat;
  Node->Type = FExtendedType;
  Node->Value.Type = FExtendedType;
  Node->Value.VExtended = s;
}

bool TKwQuotation::GetValuesFromArt(TData& L, const std::string& Code, const std::string& OldCode) {
  if (SameText(Code, OldCode)) return true;
  if (Code.empty()) {
    L.OldArticle = OldCode;
    L.Article.clear();
    L.LineType = 1;
    return true;
  }
  if (UpperCase(Code) == "*ST") {
    L.OldArticle = OldCode;
    L.Article = Code;
    L.LineType = 0;
    L.UnArt.clear();
    L.UnDev.clear();
    L.PxArt.clear();
    return true;
  }
  if (!FStore) return false;
  const std::vector<TKwQuotationArticle> arts = FStore->Articles({Code});
  if (arts.empty()) return false;
  const TKwQuotationArticle& a = arts.front();
  L.OldArticle = OldCode;
  L.Article = a.Arti;
  L.LineType = 0;
  if (L.Formule.empty()) L.Formule = "1";
  if (a.Arti == "*") {
    if (L.CfMge.empty()) L.CfMge = "1";
  } else {
    L.UnArt = a.Unit;
    L.PxArt = a.Prix;
    L.Text = DefaultRtf(a.Desi.empty() ? a.Arti : a.Desi);
    L.CfMge = a.Marg == "X" ? Kmar : std::string("1");
    L.UnDev = L.UnArt;
  }
  RecalcData(L);
  return true;
}

std::optional<std::string> TKwQuotation::GetValidCart(const std::string& Code, std::string& AFamily, bool& Replaced) {
  Replaced = false;
  AFamily = Family;
  const std::string code = Trim(Code);
  if (code.empty()) return std::string();
  if (!FStore) return std::nullopt;
  const std::vector<TKwQuotationArticle> arts = FStore->Articles({code, "*"});
  const TKwQuotationArticle* row = nullptr;
  std::string result;
  if (arts.size() >= 2) {
    for (const TKwQuotationArticle& a : arts)
      if (SameText(a.Arti, code)) row = &a;
    if (!row) row = &arts.front();
    result = code;
  } else if (arts.size() == 1) {
    row = &arts.front();
    result = row->Arti;
  } else {
    return std::nullopt;
  }
  if (result != "*" && row->Family != Family) AFamily.clear();
  Replaced = !SameText(result, code);
  return result;
}

std::optional<std::string> TKwQuotation::GetValidUnite(const std::string& Unit) {
  const std::string u = Trim(Unit);
  if (u.empty()) return std::string();
  if (!FStore) return std::nullopt;
  std::optional<std::string> found;
  int n = 0;
  for (const std::string& s : FStore->Units())
    if (SameText(s, u)) {
      found = s;
      ++n;
    }
  if (n != 1) return std::nullopt;
  return found;
}

double TKwQuotation::UpdateForm(TData& Temp) {
  RecalcData(Temp);
  const double art = QuotationNum(Temp.PxArt);
  return art == 0 ? 0 : QuotationNum(Temp.PxDev) / art;
}
