#include <gtest/gtest.h>

#include <string>

#include "TavVcl/expression/KwNumConv.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

enum Mode { Currency, Cardinal, Ordinal, Adverb, Quantieme, Romain };

struct WordCase {
  TLanguage Language;
  TMoneyUnit Money;
  Mode How;
  double Value;
  const char* Expected;  // the text, or the message of the error
};

std::string Convert(TNumConvert& c, const WordCase& k) {
  c.Language = k.Language;
  c.SetMoney(k.Money);
  try {
    switch (k.How) {
      case Currency: return c.GetCurrency(k.Value);
      case Cardinal: return c.GetCardinal(k.Value);
      case Ordinal: return c.GetOrdinal(k.Value);
      case Adverb: return c.GetAdverb(k.Value);
      case Quantieme: return c.GetQuantieme(k.Value);
      case Romain: return c.GetRomain(k.Value);
    }
  } catch (const Exception& e) {
    return e.Message();
  }
  return "";
}

void CheckWords(std::initializer_list<WordCase> cases) {
  TNumConvert c;
  for (const WordCase& k : cases) EXPECT_EQ(Convert(c, k), k.Expected) << k.Language << " " << k.How << " " << k.Value;
}

TEST(Words, FrenchCardinals) {
  CheckWords({
      {lFr, mEur, Cardinal, 0, "zéro"},
      {lFr, mEur, Cardinal, 1, "un"},
      {lFr, mEur, Cardinal, 17, "dix-sept"},
      {lFr, mEur, Cardinal, 21, "vingt et un"},
      {lFr, mEur, Cardinal, 22, "vingt-deux"},
      {lFr, mEur, Cardinal, 70, "soixante-dix"},
      {lFr, mEur, Cardinal, 71, "soixante et onze"},
      {lFr, mEur, Cardinal, 72, "soixante-douze"},
      {lFr, mEur, Cardinal, 79, "soixante-dix-neuf"},
      {lFr, mEur, Cardinal, 80, "quatre-vingts"},
      {lFr, mEur, Cardinal, 81, "quatre-vingt-un"},
      {lFr, mEur, Cardinal, 91, "quatre-vingt-onze"},
      {lFr, mEur, Cardinal, 99, "quatre-vingt-dix-neuf"},
      {lFr, mEur, Cardinal, 100, "cent"},
      {lFr, mEur, Cardinal, 200, "deux cents"},
      {lFr, mEur, Cardinal, 280, "deux cent quatre-vingts"},
      {lFr, mEur, Cardinal, 1000, "mille"},
      {lFr, mEur, Cardinal, 1001, "mille un"},
      {lFr, mEur, Cardinal, 80000, "quatre-vingt mille"},
      {lFr, mEur, Cardinal, 101000, "cent un mille"},
      {lFr, mEur, Cardinal, 200000, "deux cent mille"},
      {lFr, mEur, Cardinal, 1000000, "un million"},
      {lFr, mEur, Cardinal, 2000000, "deux millions"},
      {lFr, mEur, Cardinal, 2000001000, "deux milliards mille"},
      {lFr, mEur, Cardinal, 2.9, "trois"},  // rounded
      {lFr, mEur, Cardinal, -3, "trois"},
      {lFr, mEur, Cardinal, 3e9, "'3000000000' is not a valid integer value"},
  });
}

TEST(Words, FrenchOtherForms) {
  CheckWords({
      {lFr, mEur, Currency, 1.05, "un euro et cinq centimes"},
      {lFr, mEur, Currency, 0.5, "zéro euro et cinquante centimes"},
      {lFr, mEur, Currency, 2, "deux euros"},
      {lFr, mFrf, Currency, -80.01, "moins quatre-vingts francs et un centime"},
      {lFr, mItl, Currency, 1200.6, "mille deux cent un lira"},
      {lFr, mEur, Ordinal, 1, "premier"},
      {lFr, mEur, Ordinal, 2, "deuxième"},
      {lFr, mEur, Ordinal, 3, "troisième"},
      {lFr, mEur, Ordinal, 5, "cinquième"},
      {lFr, mEur, Ordinal, 9, "neuvième"},
      {lFr, mEur, Ordinal, 11, "onzième"},
      {lFr, mEur, Ordinal, 21, "vingt et unième"},
      {lFr, mEur, Ordinal, 80, "quatre-vingtième"},
      {lFr, mEur, Ordinal, 200, "deux centième"},
      {lFr, mEur, Ordinal, 1000, "millième"},
      {lFr, mEur, Ordinal, 0, ""},
      {lFr, mEur, Ordinal, -4, ""},
      {lFr, mEur, Adverb, 1, "premièrement"},
      {lFr, mEur, Adverb, 2, "deuxièmement"},
      {lFr, mEur, Adverb, 5, "cinquièmement"},
      {lFr, mEur, Adverb, 9, "neuvièmement"},
      {lFr, mEur, Quantieme, 1, "1er"},
      {lFr, mEur, Quantieme, 12, "12ème"},
      {lFr, mEur, Quantieme, 0, ""},
      {lFr, mEur, Romain, 1999, "mcmxcix"},  // the result follows CharCase (lower by default)
      {lFr, mEur, Romain, 3999, "mmmcmxcix"},
      {lFr, mEur, Romain, 4000, ""},
      {lFr, mEur, Romain, 0, ""},
      {lFr, mEur, Romain, 444, "cdxliv"},
  });
}

TEST(Words, FrenchOneShotFlags) {
  TNumConvert c;
  c.Feminine = true;
  EXPECT_EQ(c.GetCardinal(21), "vingt et une");
  EXPECT_EQ(c.GetCardinal(21), "vingt et un");  // the flag served once
  c.NoPlural = true;
  EXPECT_EQ(c.GetCardinal(280), "deux cent quatre-vingt");
  c.Feminine = true;
  EXPECT_EQ(c.GetOrdinal(1), "première");
  c.Second = true;
  EXPECT_EQ(c.GetOrdinal(2), "second");
  c.Second = c.Feminine = true;
  EXPECT_EQ(c.GetOrdinal(2), "seconde");
  c.Feminine = true;
  EXPECT_EQ(c.GetQuantieme(1), "1ère");
  c.YearMil = true;
  EXPECT_EQ(c.GetCardinal(1999), "mil neuf cent quatre-vingt-dix-neuf");
  c.YearMil = true;
  EXPECT_EQ(c.GetCardinal(1000), "mille");
  EXPECT_EQ(c.GetCardinal(1999), "mille neuf cent quatre-vingt-dix-neuf");
}

TEST(Words, OtherLanguages) {
  CheckWords({
      {lUs, mUsd, Romain, 115, "one hundred and fifteen"},
      {lUs, mUsd, Romain, 0, "no"},
      {lUs, mUsd, Romain, 20, "twenty"},
      {lUs, mUsd, Romain, 300, "three hundred"},
      {lUs, mUsd, Romain, 1234567, "one million, two hundred and thirty four thousand, five hundred and sixty seven"},
      {lUs, mUsd, Romain, 1000005, "one million, five"},
      {lUs, mUsd, Romain, 1e9, "Can't express more than 999,999,999 in words"},
      {lUs, mUsd, Currency, 1.01, "one dollar and one cent"},
      {lUs, mGbp, Currency, 0.4, "no pounds and fourty pence"},
      {lUs, mGbp, Currency, 12, "twelve pounds only"},
      {lUs, mUsd, Cardinal, 3, "CARDINAL non implémenté pour ce pays"},
      {lUs, mUsd, Ordinal, 3, "ORDINAL non implémenté pour ce pays"},
      {lEs, mEsp, Romain, 0, "cero"},
      {lEs, mEsp, Romain, 1, "uno"},
      {lEs, mEsp, Romain, 16, "dieciseis"},
      {lEs, mEsp, Romain, 15, "quince"},
      {lEs, mEsp, Romain, 21, "veintiuno"},
      {lEs, mEsp, Romain, 32, "treinta y dos"},
      {lEs, mEsp, Romain, 100, "cien"},
      {lEs, mEsp, Romain, 101, "ciento uno"},
      {lEs, mEsp, Romain, 555, "quinientos cincuenta y cinco"},
      {lEs, mEsp, Romain, 200000, "doscientos  mil "},
      {lEs, mEsp, Romain, 31000, "treinta y un mil "},
      {lEs, mEsp, Romain, 2000000, "dos millones "},
      {lEs, mEsp, Currency, 2, "dos pesetas"},
      {lEs, mEsp, Currency, -1, "uno peseta"},  // the converter passes the absolute value
      {lIt, mItl, Romain, 0, "zero"},
      {lIt, mItl, Romain, 21, "ventuno"},
      {lIt, mItl, Romain, 38, "trentotto"},
      {lIt, mItl, Romain, 108, "centotto"},
      {lIt, mItl, Romain, 1000, "mille"},
      {lIt, mItl, Romain, 2345, "duemilatrecentoquarantacinque"},
      {lIt, mItl, Romain, 1000000, "unmilione"},
      {lIt, mItl, Romain, 3000000, "tremilioni"},
      {lIt, mItl, Currency, 1, "uno lire"},
      {lIt, mItl, Currency, 7, "sette lira"},
      {lDe, mDem, Romain, 0, "null"},
      {lDe, mDem, Romain, 1, "eins"},
      {lDe, mDem, Romain, 17, "siebzehn"},
      {lDe, mDem, Romain, 18, "achtzehn"},
      {lDe, mDem, Romain, 21, "einundzwanzig"},
      {lDe, mDem, Romain, 30, "dreissig"},
      {lDe, mDem, Romain, 345, "dreihundertfünfundvierzig"},
      {lDe, mDem, Romain, 2000000, "zweimillionen"},
      {lDe, mDem, Romain, 1000001, "einemillionein"},
      {lDe, mDem, Currency, 1, "eine mark"},
      {lDe, mDem, Currency, 0.01, "ein pfennig"},
      {lDe, mDem, Currency, 0.25, "fünfundzwanzig pfennige"},
      {lDe, mDem, Currency, -3.02, "minus drei mark zwei pfennige"},
  });
}

TEST(Words, NumberFormats) {
  struct F {
    const char* Format;
    double Value;
    const char* Expected;
  };
  const F cases[] = {
      {"cardinal", 2.9, "deux"},  // truncated
      {"CARDINAL", 21, "VINGT ET UN"},
      {"Cardinal", 21, "Vingt et un"},
      {"CaRdinal", 21, "Vingt Et Un"},
      {"carF", 1, "une"},
      {"Ordinal", 2, "Deuxième"},
      {"OrdinalS", 2, "Second"},
      {"OrdinalFS", 2, "Seconde"},
      {"QUANTIEMEF", 1, "1ère"},  // the abbreviation keeps its case
      {"QUANTIEME", 2, "2ème"},
      {"quantiemef", 1, "1ère"},
      {"Le \"romain\" ROMAIN", 14, "Le romain XIV"},
      {"rom", 9, "IX"},
      {"adverbe", 3, "troisièmement"},
      {"euro", 1.05, "un euro et cinq centimes"},
      {"cardinal;\"neg \"cardinal;\"rien\"", -2, "neg deux"},
      {"cardinal;\"neg \"cardinal;\"rien\"", 0, "rien"},
      {"franc", -2, "moins deux francs"},
      {"monnaie:US:USD", 3.5, "three dollars and fifty cents"},
      {"monnaie:DE:DEM", 2, "zwei mark"},
      {"monnaie:XX:XXX", 2, "deux francs"},
      {"0.00", 3, "3.00"},
      {"\"say \"\"\" cardinal", 4, "say \" quatre"},
  };
  TNumConvert c;
  for (const F& f : cases) {
    std::string got;
    try {
      got = c.FormateNombre(f.Format, f.Value);
    } catch (const Exception& e) {
      got = e.Message();
    }
    EXPECT_EQ(got, f.Expected) << f.Format << " " << f.Value;
  }
  // MONNAIE leaves French and francs behind it.
  EXPECT_EQ(c.Language, lFr);
  EXPECT_EQ(c.Money, mFrf);
  EXPECT_EQ(FormateNombre("cardinal", 3), "trois");
  EXPECT_EQ(NumConverter()->GetCardinal(7), "sept");
}

TEST(Words, DatePatterns) {
  TNumConvert c;
  const TDateTime d = EncodeDateTime(1999, 3, 1, 13, 5, 0, 0);
  struct F {
    const char* Format;
    const char* Expected;
  };
  const F cases[] = {
      {"dd/mm/yyyy", "01/03/1999"},
      {"d/m/yy", "1/3/99"},
      {"ddddd MMMM yyyyy", "premier MARS mil neuf cent quatre-vingt-dix-neuf"},
      {"Ddddd mmmm aaaaa#", "Premier mars mille neuf cent quatre-vingt-dix-neuf"},
      {"dddd ddd mmm", "lundi lun mar"},
      {"jjjjj", "premier"},
      {"hh:mm:ss", "13:05:00"},
      {"hh:nn AM/PM", "01:05 PM"},
      {"h a/p", "1 p"},
      {"hh AMPM", "01 PM"},
      {"hhh nnn sss0", "treize heures cinq minutes "},
      {"hhh nnn sss", "treize heures cinq minutes zéro seconde"},
      {"'dd' \"yy\"", "dd yy"},
  };
  for (const F& f : cases) EXPECT_EQ(c.FormateDate(f.Format, d), f.Expected) << f.Format;
  EXPECT_EQ(c.FormateDate("ddddd", EncodeDate(2024, 1, 21)), "vingt et un");
  EXPECT_EQ(c.FormateDate("hhh", EncodeTime(1, 0, 0, 0)), "une heure");
  EXPECT_EQ(c.FormateDate("HHH", EncodeTime(0, 0, 0, 0)), "ZÉRO HEURE");
}

TEST(Words, Registration) {
  TNumConvert c;
  EXPECT_THROW(c.AddLanguageSupport(lFr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), Exception);
  c.Language = lDe;
  EXPECT_EQ(Convert(c, {lDe, mDem, Adverb, 2, ""}), "ADVERB non implémenté pour ce pays");
}

}  // namespace
