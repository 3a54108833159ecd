// Numbers and dates in words: amounts with their currency, cardinals,
// ordinals, adverbs, days of the month and Roman numerals, in the
// languages registered by the NCLng_* modules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/rtl/DateUtils.h"

enum TLanguage { lFr, lUs, lIt, lEs, lDe };
enum TMoneyUnit { mFrf, mEur, mItl, mEsp, mDem, mGbp, mUsd, mDkk, mUnknown };
enum TNumCharCase { ccUpper, ccLower, ccProperFirst, ccProperAll };

class TNumConvert;
// A language routine: reads the prepared fields, leaves its text in IntText.
using TNumConvProc = void (*)(TNumConvert& Conv);

struct TSupportEntry {
  TLanguage Language = lFr;
  TNumConvProc Currency = nullptr;
  TNumConvProc Cardinal = nullptr;
  TNumConvProc Ordinal = nullptr;
  TNumConvProc Adverb = nullptr;
  TNumConvProc Quantieme = nullptr;
  TNumConvProc Romain = nullptr;
};

class TLngLst {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  const TSupportEntry& GetEntry(int Index) const { return FItems[static_cast<size_t>(Index)]; }
  void PutEntry(int Index, const TSupportEntry& Entry) { FItems[static_cast<size_t>(Index)] = Entry; }
  void Add(const TSupportEntry& Entry) { FItems.push_back(Entry); }

private:
  std::vector<TSupportEntry> FItems;
};

class TNumConvert : public TComponent {
  TAV_PERSISTENT(TNumConvert)
public:
  explicit TNumConvert(TComponent* AOwner = nullptr);
  ~TNumConvert() override;

  void AddLanguageSupport(TLanguage Language, TNumConvProc Currency, TNumConvProc Cardinal, TNumConvProc Ordinal,
                          TNumConvProc Adverb, TNumConvProc Quantieme, TNumConvProc Romain);
  const TSupportEntry* FindLanguageSupport() const;
  void SetMoney(TMoneyUnit Unit);

  std::string GetCurrency(double Value);
  std::string GetCardinal(double Value);
  std::string GetOrdinal(double Value);
  std::string GetAdverb(double Value);
  std::string GetQuantieme(double Value);
  std::string GetRomain(double Value);

  std::string FormateNombre(std::string_view Format, double Value);
  std::string FormateDate(std::string_view Format, TDateTime Value);

  // The case conversion of CharCase applied to S.
  std::string SetUpperLower(const std::string& S) const;

  TLngLst Supports;
  TLanguage Language = lFr;
  TMoneyUnit Money = mFrf;
  TNumCharCase CharCase = ccLower;
  int Decimals = 2;
  bool Feminine = false;
  bool NoPlural = false;
  bool Second = false;
  bool YearMil = false;
  std::string MoneyName, MoneyNames;
  std::string CentName, CentNames;
  int64_t IntPart = 0;
  int64_t DecPart = 0;
  bool IntPlural = false;
  bool DecPlural = false;
  bool Negative = false;
  std::string IntText, DecText;

private:
  enum TMode { cmCurrency, cmCardinal, cmOrdinal, cmAdverb, cmQuantieme, cmRomain };
  void ConvertInit(double Value);
  std::string Convert(TMode Mode, double Value);
  std::string Section(std::string_view Format, double Value, bool& HasKeyword);
};

// The default instance, made on first use and kept for the process.
TNumConvert* NumConverter();
std::string FormateNombre(std::string_view Format, double Value);
std::string FormateDate(std::string_view Format, TDateTime Value);
