// Word-processing documents as .docx files: the body's paragraphs as runs
// of text with their formatting kept as it stands in the file. Positions
// count characters (code points) through the whole body, each paragraph's
// end counting one, as the word processor's ranges do. Nothing of the
// package is ever run: macros and fields are data here.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/office/Workbook.h"

struct TDocRun {
  std::string Props;  // the run's <w:rPr> element, empty for plain text
  std::u32string Text;
};

struct TDocParagraph {
  std::string Props;  // the paragraph's <w:pPr> element
  std::vector<TDocRun> Runs;
};

class TWordDocument {
public:
  TWordDocument();
  ~TWordDocument();

  // Reads a .docx file; raises EOfficeError for a missing or bad file.
  // Paragraphs inside tables are read as body paragraphs.
  static std::unique_ptr<TWordDocument> Open(const std::string& Path);

  std::string FileName;
  std::vector<TDocParagraph> Paragraphs;  // never empty

  // Characters of the body, paragraph ends included.
  int Length() const;
  // The text of [Start, End), a paragraph end read as "\r".
  std::string Text(int Start, int End) const;
  // The first position of What in [From, To), -1 when it is not there.
  int Find(const std::string& What, int From, int To) const;
  // Empties the body; the last paragraph's formatting stays.
  void DeleteAll();
  // Appends [Start, End) of Source with its formatting at the end.
  void AppendFormatted(const TWordDocument& Source, int Start, int End);
  // Appends Text as plain text at the end ("\r", "\n" or "\r\n" end a
  // paragraph).
  void AppendText(const std::string& Text);

  // Writes FileName.
  void Save();
  // Writes the package to Path (the other parts as they were read) through a
  // temporary file renamed into place.
  void SaveAs(const std::string& Path);

private:
  void AppendChar(const std::string& Props, char32_t Ch);
  void EndParagraph(const std::string& Props);
  struct TPackage;
  std::unique_ptr<TPackage> FPackage;
};

// The word processor of the process, as TWorkbookApp is the spreadsheet
// application: open documents, visibility, version.
class TWordApp {
public:
  static TWordApp* Running();
  static TWordApp* Start();
  // Closes every document without saving and ends this application.
  void Quit();

  bool Ended = false;
  bool Visible = false;
  std::string Version = "16.0";
  std::vector<std::unique_ptr<TWordDocument>> Documents;

  // Reads the file as a new open document; raises EOfficeError.
  TWordDocument* Open(const std::string& Path);
  void Close(TWordDocument* Document);

private:
  TWordApp() = default;
};
