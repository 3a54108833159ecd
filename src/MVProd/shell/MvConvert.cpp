#include "MVProd/shell/MvConvert.h"

#include <cmath>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

double CellFloat(const TKwQuery& Q, int Column) {
  long double v = 0;
  return TryStrToFloat(Q.GetValues(Column, 0), v) ? static_cast<double>(v) : 0;
}

int CellInt(const TKwQuery& Q, int Column) { return StrToIntDef(Trim(Q.GetValues(Column, 0)), 0); }

// Applies one currency of ConvMonnaie: its rounding (by Kind) when it has
// one, then its rate through Apply.
template <class F>
void UseCurrency(int Id, std::string_view Kind, const char* Missing, int& Decimals, F Apply) {
  auto q = QueryExec("SELECT MON_TAUX, MON_ARRONMT, MON_ARRONPX FROM TBLmonnaie WHERE MON_ID=%d", {Id});
  if (q->RowCount == 0) MsgAbort(Missing);
  const int r = CellInt(*q, Kind == "M" ? 1 : 2);
  if (r < 9) Decimals = r;
  Apply(CellFloat(*q, 0));
}

}  // namespace

double ConvMonnaie(int Source, int Target, std::string_view Kind, double Value) {
  int decimals = NO_ROUNDING;
  if (Source != 0)
    UseCurrency(Source, Kind, "ConvMonnaie: SourceMonID non trouvé", decimals, [&](double Rate) { Value *= Rate; });
  if (Target != 0)
    UseCurrency(Target, Kind, "ConvMonnaie: TargetMonID non trouvé", decimals, [&](double Rate) {
      if (Rate == 0) throw EZeroDivide("Division par zéro");
      Value /= Rate;
    });
  return RoundNum(Value, decimals);
}

double ConvMonnaieMt(int Source, int Target, double Value) { return ConvMonnaie(Source, Target, "M", Value); }
double ConvMonnaiePx(int Source, int Target, double Value) { return ConvMonnaie(Source, Target, "P", Value); }

double RoundCurrency(int Currency, double Value) {
  auto q = QueryExec("SELECT MON_ARRONMT FROM TBLmonnaie WHERE MON_ID=%d", {Currency});
  return RoundNum(Value, q->RowCount == 0 ? NO_ROUNDING : CellInt(*q, 0));
}

TUnitConv GetUnitConvFactor(int Source, int Target) {
  TUnitConv c;
  if (Target == 0 || Target == Source) return c;
  auto q = QueryExec(
      "SELECT CVU_CRES, CVU_ARRONDI, CVU_UNI_IDSRC FROM TBLconvuni WHERE (CVU_UNI_IDSRC=%0:d AND "
      "CVU_UNI_IDDES=%1:d) OR (CVU_UNI_IDSRC=%1:d AND CVU_UNI_IDDES=%0:d)",
      {Source, Target});
  if (q->RowCount == 0) return c;
  const double cres = CellFloat(*q, 0);
  if (CellInt(*q, 2) == Source) {
    c.Factor = cres;
  } else {
    if (cres == 0) throw EZeroDivide("Division par zéro");
    c.Factor = 1 / cres;
  }
  c.Decimals = CellInt(*q, 1);
  return c;
}

double RoundQtyUnit(int Source, int Target, double Quantity) {
  if (Quantity == 0 || Target == Source || Source == 0 || Target == 0) return Quantity;
  const TUnitConv c = GetUnitConvFactor(Source, Target);
  return RoundNum(Quantity * c.Factor, c.Decimals);
}

double ConvTimeUnit(double Duration, std::string_view Unit) {
  if (Unit == "HM") {
    const double whole = std::trunc(Duration);
    return (whole * 60 + (Duration - whole) * 100) / 60;
  }
  if (Unit == "MIN") return Duration / 60;
  if (Unit == "SEC") return Duration / 3600;
  return Duration;
}

double RoundValue(double Value, int Decimals, std::string_view Mode) {
  if (Value == 0) return 0;
  const double scale = std::pow(10.0, Decimals);
  const double a = std::fabs(Value) * scale;
  if (!std::isfinite(a) || scale == 0) return 0;
  const double whole = std::trunc(a);
  const double frac = a - whole;
  double up = 0;
  if (Mode == "I")
    up = 0;
  else if (Mode == "S")
    up = frac != 0 ? 1 : 0;
  else
    up = frac + 0.0000000001 >= 0.5 ? 1 : 0;
  const double r = (whole + up) / scale;
  if (!std::isfinite(r)) return 0;
  return Value < 0 ? -r : r;
}

double SafeDiv(double A, double B) { return B == 0 ? 0 : A / B; }

TDateTime YmdToDate(std::string_view Text) {
  const std::string t = Trim(Text);
  if (Length(t) != 8) return 0;
  return EncodeDate(StrToInt(Copy(t, 1, 4)), StrToInt(Copy(t, 5, 2)), StrToInt(Copy(t, 7, 2)));
}

std::string FormatYmdText(std::string_view Text) {
  const std::string t = Trim(Text);
  if (Length(t) == 8) return Copy(t, 7, 2) + "/" + Copy(t, 5, 2) + "/" + Copy(t, 1, 4);
  return Copy(t, 5, 2) + "/" + Copy(t, 3, 2) + "/" + Copy(t, 1, 2);
}

TDateTime StrToDateTimeSafe(std::string_view Text) {
  TDateTime d = 0;
  return TryStrToDateTime(Text, d) ? d : 0;
}

std::string DateTextToYmd(std::string_view Text) {
  const TDateTime d = StrToDateTimeSafe(Text);
  return d == 0 ? std::string() : FormatDateTime("yyyymmdd", d);
}

std::string WeekLabel(TDateTime Date) {
  if (Date == 0) return " /  ";
  int year = 0, month = 0, day = 0;
  DecodeDate(Date, year, month, day);
  return ZG(year % 100, 2, '0') + "/" + ZG(WeekOfTheYear(Date), 2, '0');
}

std::string HoursToTimeText(double Hours) {
  int64_t hh = static_cast<int64_t>(std::trunc(Hours));
  const double m = (Hours - std::trunc(Hours)) * 60;
  int64_t mm = static_cast<int64_t>(std::trunc(m));
  int64_t ss = static_cast<int64_t>(RoundNum((m - std::trunc(m)) * 60, 0));
  // A fraction just below a whole minute rounds to 60 seconds.
  if (ss >= 60) {
    ss -= 60;
    ++mm;
  }
  if (mm >= 60) {
    mm -= 60;
    ++hh;
  }
  return ZG(hh, 2, '0') + ":" + ZG(mm, 2, '0') + ":" + ZG(ss, 2, '0');
}

double StrToFloatLoose(std::string_view Text) {
  std::string t = ReplaceStr(ReplaceStr(Trim(Text), " ", ""), ",", ".");
  long double v = 0;
  return TryStrToFloat(t, v) ? static_cast<double>(v) : 0;
}
