// The document engine: fills word-processing templates. A template is a
// document in which each text between square brackets is an expression of
// the template language (KwDocExpr) over the tables registered by name;
// Convert copies the template's text with its formatting and writes each
// expression's value in place of its brackets.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "TavVcl/analysis/KwDocExpr.h"
#include "platform/gui/Components.h"
#include "platform/office/WordDocument.h"
#include "platform/rtl/Classes.h"

class TKwCustomQuery;
class TKwWord;

// One open document of the engine.
class TKwDocument : public TObject {
public:
  TKwDocument(TKwWord* AOwner, TWordDocument* ADocument) : Document(ADocument), Owner(AOwner) {}
  TWordDocument* Document;
  TKwWord* Owner;
  // Deletes the whole content.
  void Clear();
  // Closes the document and removes it from its owner's list.
  void Close();
  // On failure shows "Impossible d'enregistrer le document ..." and aborts
  // silently.
  void SaveAs(const std::string& FileName);
};

// One piece of a template: characters [Start, End), text or expression.
class TField : public TObject {
public:
  TField(int AStart, int AEnd, bool AExpression) : End(AEnd), Start(AStart), Expression(AExpression) {}
  int End;
  int Start;
  bool Expression;
};

// The pieces of a template in order, owned.
class TFields : public TList {
public:
  ~TFields() override { Clear(); }
  void Add(TField* F) { TList::Add(F); }
  TField* Items(int Index) const { return static_cast<TField*>(Get(Index)); }
  void Clear() override;
};

// Cuts a template into its pieces: text up to each "[", the expression up
// to the next "]" after it, and the text after the last "]". A "[" with no
// "]" after it stays text.
void KwCutTemplate(const TWordDocument& Template, TFields& Pieces);

class TKwWord : public TComponent {
public:
  explicit TKwWord(TComponent* AOwner);
  ~TKwWord() override;

  // Attaches to the running word processor unless NewInstance, else starts
  // one; reads its version. Templates are never run: the files are data.
  void Open(bool NewInstance);
  // True while the application is there; forgets an ended one.
  bool CheckWord();
  // Ends the word processor when it is there.
  void Close();
  bool GetVisible();
  void SetVisible(bool Value);

  // Opens a file; on failure shows "Impossible d'ouvrir le document ..."
  // and aborts silently.
  virtual int OpenDocument(const std::string& FileName);
  TKwDocument* GetDocuments(int Index) const { return Documents.at(Index); }
  // Registers a session table for the field references.
  void AddTable(TKwCustomQuery* Table, const std::string& Name);
  void AddTable(std::unique_ptr<TKwDocTable> Table, const std::string& Name);

  // Writes Target from the template Source with the values of its
  // expressions. An error in the pieces shows its message and ends the
  // conversion: what was written is saved and the caller goes on. When
  // the template cannot be opened a second time the output is saved empty
  // and the call ends with a silent abort.
  void Convert(const std::string& Source, const std::string& Target);

  std::vector<TKwDocument*> Documents;
  bool Created = false;
  TWordApp* Application = nullptr;
  TKwDocTables Tables;
  double Version = 0;

private:
  friend class TKwDocument;
  TWordApp& App();
  void Forget(TKwDocument* Document);
  std::vector<std::unique_ptr<TKwDocument>> FDocumentObjects;
};
