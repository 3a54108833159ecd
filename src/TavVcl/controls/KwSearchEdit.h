// The incremental search field: it reports its text after a typing pause
// (Delay), once at least MinChars characters are typed or the field was
// emptied, at once on Enter; a search icon and a placeholder are painted in
// the field. The record navigator puts one on its browse page.
#pragma once

#include <functional>
#include <string>

#include "TavVcl/controls/KwEdit.h"

class TTimer;

using TSearchEvent = std::function<void(const std::string& Phrase)>;

class TKwSearchEdit : public TKwCustomEdit {
  TAV_PERSISTENT(TKwSearchEdit)
public:
  explicit TKwSearchEdit(TComponent* AOwner);
  ~TKwSearchEdit() override;

  int Delay() const { return FDelay; }
  // Also stops a pending search.
  void SetDelay(int Value);
  int MinChars() const { return FMinChars; }
  void SetMinChars(int Value) { FMinChars = Value; }
  const std::string& Placeholder() const { return FPlaceholder; }
  void SetPlaceholder(const std::string& Value);
  TTimer* Timer() const { return FTimer; }
  // The timer's tick: the pause is over.
  void DoTimer();
  bool CanEnableTimer() const;

  TSearchEvent OnSearch;

  void KeyDown(Word& Key, TShiftState Shift) override;

private:
  void EditChange();
  void OwnerPaint(TObject* Sender, TCanvas& Canvas, bool& Handled);

  int FDelay = 500;
  int FMinChars = 3;
  std::string FPlaceholder;
  std::string FLastText;
  TTimer* FTimer = nullptr;
};
