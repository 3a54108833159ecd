// Painter of short rich texts: an in-line mark-up ("{B+;S=14;C=clRed}")
// changes the canvas font word by word; the text is broken into lines for
// a box width and drawn left, right, centred or justified.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

enum TKwEnhTextAlign { itaLeft, itaRight, itaCenter, itaJustify };

// One formatted line.
class TKwLineInfo : public TObject {
public:
  int Width = 0;       // sum of the word widths
  int Height = 0;      // greatest word height
  TStringList Words;   // the words with their mark-up as written
  TIntList Widths;     // measured width of each word
  bool LastLine = false;  // last line of a paragraph
};

class TKwLineInfos {
public:
  TKwLineInfo* NewItem();
  int Count() const { return static_cast<int>(FItems.size()); }
  TKwLineInfo* Items(int Index) const { return FItems.at(Index).get(); }
  void Clear() { FItems.clear(); }
  void Delete(int Index) { FItems.erase(FItems.begin() + Index); }

private:
  std::vector<std::unique_ptr<TKwLineInfo>> FItems;
};

class TKwEnhText : public TComponent {
  TAV_PERSISTENT(TKwEnhText)
public:
  explicit TKwEnhText(TComponent* AOwner);
  ~TKwEnhText() override;
  void Assign(const TPersistent* Source) override;

  TKwEnhTextAlign Alignment = itaLeft;
  TCanvas* Canvas() const { return FCanvas; }
  void SetCanvas(TCanvas* Value);
  int CharacterExtra() const { return FCharacterExtra; }
  void SetCharacterExtra(int Value);
  int LineSpacing() const { return FLineSpacing; }
  void SetLineSpacing(int Value);
  int Width() const { return FWidth; }
  void SetWidth(int Value);
  int Height() const { return FHeight; }
  void SetHeight(int Value);
  const std::string& Text() const { return FText; }
  void SetText(const std::string& Value);
  bool Formatted() const { return FFormatted; }
  TKwLineInfos& Lines() { return FLines; }

  // Breaks Text into Lines for the box width.
  void Format();
  bool IsFormated();
  // Resets and answers true when the canvas font differs from SavedFont.
  bool FontChanged();
  void Reset();
  // Lines from From on that fit in MaxHeight (at least one).
  void LinesCount(int From, int MaxHeight, int& Count, int& UsedHeight, int& Remaining);
  void Render(int X, int Y) { Render(X, Y, 0, 0x7FFFFFFF); }
  void Render(int X, int Y, int From, int Count);
  // Reads the attribute block of S starting at Pos (just after "{"),
  // applies it to the canvas font; Rest is the text after the block.
  void SetAttribut(const std::string& S, size_t Pos, std::string& Rest);

private:
  // Width and height of a marked-up word, applying its blocks.
  TPoint MeasureWord(const std::string& Word);
  void DrawWord(int X, int Bottom, const std::string& Word);

  TCanvas* FCanvas = nullptr;
  int FCharacterExtra = 0, FLineSpacing = 0, FWidth = 0, FHeight = 0;
  bool FFormatted = false;
  TFont FSavedFont;
  std::string FText;
  TKwLineInfos FLines;
};
