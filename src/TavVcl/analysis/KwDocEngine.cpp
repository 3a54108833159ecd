// The document engine on the process's word processor (platform office).
#include "TavVcl/analysis/KwDocEngine.h"

#include <algorithm>
#include <cctype>

#include "TavVcl/foundation/KwMsg.h"

void TFields::Clear() {
  for (int i = 0; i < Count(); ++i) delete Items(i);
  TList::Clear();
}

void KwCutTemplate(const TWordDocument& Template, TFields& Pieces) {
  // The last paragraph end is the output's own: it is not copied.
  int end = std::max(0, Template.Length() - 1);
  int rest = 0;
  for (;;) {
    int open = Template.Find("[", rest, end);
    // The closing bracket is looked for after the opening one.
    int close = open < 0 ? -1 : Template.Find("]", open + 1, end);
    if (open < 0 || close < 0) break;
    Pieces.Add(new TField(rest, open, false));
    Pieces.Add(new TField(open + 1, close, true));
    rest = close + 1;
  }
  Pieces.Add(new TField(rest, end, false));
}

void TKwDocument::Clear() {
  if (Document) Document->DeleteAll();
}

void TKwDocument::Close() {
  if (Document && Owner->Application && !Owner->Application->Ended) Owner->Application->Close(Document);
  Document = nullptr;
  Owner->Forget(this);
}

void TKwDocument::SaveAs(const std::string& FileName) {
  try {
    if (!Document) throw EOfficeError("document fermé");
    Document->SaveAs(FileName);
  } catch (const EOfficeError&) {
    MsgOk("Impossible d'enregistrer le document " + FileName + "\rIl est peut être en cours d'utilisation !");
    Abort();
  }
}

TKwWord::TKwWord(TComponent* AOwner) : TComponent(AOwner) {}
TKwWord::~TKwWord() { Application = nullptr; }

void TKwWord::Open(bool NewInstance) {
  Application = nullptr;
  Created = false;
  if (!NewInstance) Application = TWordApp::Running();
  if (!Application) {
    Application = TWordApp::Start();
    Created = Application != nullptr;
  }
  // The version: its leading digits and points.
  std::string v;
  for (char ch : Application->Version) {
    if (!std::isdigit(static_cast<unsigned char>(ch)) && ch != '.') break;
    v += ch;
  }
  Version = v.empty() ? 0 : std::strtod(v.c_str(), nullptr);
}

bool TKwWord::CheckWord() {
  if (!Application) return false;
  if (Application->Ended) {
    Application = nullptr;
    return false;
  }
  return true;
}

void TKwWord::Close() {
  if (CheckWord()) Application->Quit();
}

bool TKwWord::GetVisible() { return Application && !Application->Ended && Application->Visible; }

void TKwWord::SetVisible(bool Value) {
  if (CheckWord()) Application->Visible = Value;
}

TWordApp& TKwWord::App() {
  if (!CheckWord()) throw EOfficeError("Le traitement de texte n'est pas démarré");
  return *Application;
}

int TKwWord::OpenDocument(const std::string& FileName) {
  TWordDocument* doc = nullptr;
  try {
    doc = App().Open(FileName);
  } catch (const EOfficeError&) {
  }
  if (!doc) {
    MsgOk("Impossible d'ouvrir le document " + FileName + " !");
    Abort();
  }
  FDocumentObjects.push_back(std::make_unique<TKwDocument>(this, doc));
  Documents.push_back(FDocumentObjects.back().get());
  return static_cast<int>(Documents.size()) - 1;
}

void TKwWord::Forget(TKwDocument* Document) { std::erase(Documents, Document); }

void TKwWord::AddTable(TKwCustomQuery* Table, const std::string& Name) {
  Tables.Add(Name, std::make_unique<TKwDocQueryTable>(Table));
}

void TKwWord::AddTable(std::unique_ptr<TKwDocTable> Table, const std::string& Name) {
  Tables.Add(Name, std::move(Table));
}

void TKwWord::Convert(const std::string& Source, const std::string& Target) {
  TKwDocument* output = GetDocuments(OpenDocument(Source));
  // Errors saving under Target go to the caller.
  output->Document->SaveAs(Target);
  output->Clear();
  int templateIndex = -1;
  try {
    templateIndex = OpenDocument(Source);
  } catch (const EAbort&) {
    // The output stays, empty.
    output->Document->Save();
    output->Close();
    throw;
  }
  TKwDocument* source = GetDocuments(templateIndex);
  // An error in the pieces ends the conversion after its message; what was
  // written is saved and the caller goes on.
  TFields pieces;
  try {
    KwCutTemplate(*source->Document, pieces);
    for (int i = 0; i < pieces.Count(); ++i) {
      const TField* piece = pieces.Items(i);
      if (!piece->Expression)
        output->Document->AppendFormatted(*source->Document, piece->Start, piece->End);
      else
        KwDocEvaluate(source->Document->Text(piece->Start, piece->End), Tables,
                      [&](const std::string& value) { output->Document->AppendText(value); });
    }
  } catch (const EAbort&) {
  } catch (const Exception& e) {
    MsgOk(e.Message());
  }
  source->Close();
  output->Document->Save();
}
