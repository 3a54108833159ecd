// Rows as CSV lines and back: the export writes the field names, then one
// line per row, values escaped one-line (Encode) and quoted by the CSV
// rules; the import updates the rows named by their identifier, inserts
// the lines of identifier 0 and may delete the rows the file no longer
// lists.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwEncoding.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The export's date form and English month abbreviations, restored after.
class TCsvDateForm {
public:
  TCsvDateForm() : FFormat(LOC_DATE_FORMAT), FMonths(DateFormatSettings().ShortMonthNames) {
    LOC_DATE_FORMAT = "DD/MM/YYYY";
    DateFormatSettings().ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  }
  ~TCsvDateForm() {
    LOC_DATE_FORMAT = FFormat;
    DateFormatSettings().ShortMonthNames = FMonths;
  }
  TCsvDateForm(const TCsvDateForm&) = delete;
  TCsvDateForm& operator=(const TCsvDateForm&) = delete;

private:
  std::string FFormat;
  std::array<std::string, 12> FMonths;
};

// The first field whose name after its prefix is "ID".
TKwField* FirstIdField(const TKwFields& Fields) {
  for (int i = 0; i < Fields.Count(); ++i)
    if (Fields.GetIt(i)->IdentityFlag) return Fields.GetIt(i);
  return nullptr;
}

// A value of the file as the field takes it.
std::string ImportValue(const std::string& Text, TKwFieldType Type) {
  std::string v = Decode(Text);
  if (Type == ftDate && !v.empty()) {
    // Rewritten in the local form (four-digit years: a two-digit one would
    // move dates outside the century window).
    TDateTime d = 0;
    try {
      d = StrToDateEx(v);
    } catch (const EConvertError&) {
      d = 0;
    }
    if (d > 0) v = DateTimeToLocal(ftDate, std::string(), d);
  }
  if (v.size() >= 3 && v[0] == '=' && v[1] == '"' && v.back() == '"') v = v.substr(2, v.size() - 3);
  return v;
}

}  // namespace

std::unique_ptr<TStringList> TKwCustomQuery::ExportToCSV() {
  CheckAllReceived();
  auto lines = std::make_unique<TStringList>();
  std::string header;
  for (int i = 0; i < Fields.Count(); ++i) header += (i ? ";" : "") + Fields.GetIt(i)->FieldName;
  lines->Add(header);
  const int noted = CurrentRow;
  TCsvDateForm form;
  try {
    for (int r = 1; r <= RecCount; ++r) {
      GoNoEvent(r);
      std::string line;
      for (int i = 0; i < Fields.Count(); ++i) {
        TKwField* f = Fields.GetIt(i);
        if (i) line += ';';
        line += StrToCsv(Encode(f->GetAsString()), dynamic_cast<TKwStringField*>(f) != nullptr);
      }
      lines->Add(line);
    }
  } catch (...) {
    if (noted > 0) GoNoEvent(noted);
    throw;
  }
  if (noted > 0) GoNoEvent(noted);
  return lines;
}

void TKwCustomQuery::ImportFromCSV(TStrings& Lines, bool DeleteMissing, bool Reposition, bool EmptyOverwrites) {
  std::unordered_set<uint64_t> noted;
  bool complete = false;
  auto reposition = [&] {
    if (!Reposition) return;
    if (DeleteMissing)
      GoTop();
    else
      ResyncAfterPost();
  };
  try {
    CheckAllReceived();
    TKwField* idField = FirstIdField(Fields);
    const std::string idName = !Prefix.empty() ? Prefix + "ID" : idField ? idField->FieldName : std::string();
    if (Lines.Count() >= 2 && idField && !idName.empty()) {
      auto names = LoadLigCSV(Lines.Get(0), ";");
      std::vector<TKwField*> mapped(names->Count(), nullptr);
      int idCol = -1;
      for (int c = 0; c < names->Count(); ++c) {
        if (EqualText(names->Get(c), idName))
          idCol = c;
        else if (int k = Fields.IndexOfField(names->Get(c)); k >= 0)
          mapped[c] = Fields.GetIt(k);
      }
      complete = idCol >= 0;
      // The data follow the header from the second line on, as written.
      for (int l = 1; complete && l < Lines.Count(); ++l) {
        auto values = LoadLigCSV(Lines.Get(l), ";", false);
        if (values->Count() != names->Count()) {
          ReportSessionError("PROBLEME : Nombre de champs incorrect en ligne " + std::to_string(l) +
                             "\rAbandon du traitement !");
          complete = false;
          break;
        }
        int64_t id = 0;
        const std::string idText = Trim(values->Get(idCol));
        if (!idText.empty() && !TryStrToInt64(idText, id)) {
          complete = false;
          break;
        }
        if (id == 0) {
          Insert();
        } else {
          noted.insert(static_cast<uint64_t>(id));
          int row = 0;
          for (int r = 1; r <= RecCount && !row; ++r)
            if (RowId(r) == static_cast<uint64_t>(id)) row = r;
          if (!row) {
            ReportSessionError("PROBLEME : L'enregistrement ID#" + std::to_string(id) + " n'existe plus !");
            Cancel();
            continue;
          }
          GoNoEvent(row);
        }
        if (idField->GetAsInt64() != id) {
          ReportSessionError("PROBLEME : ID incorrect. Contacter Tavrix !");
          Cancel();
          continue;
        }
        for (int c = 0; c < values->Count(); ++c) {
          TKwField* f = mapped[c];
          if (!f) continue;
          const std::string v = ImportValue(values->Get(c), f->FieldType);
          if (v != f->GetAsString() && (!v.empty() || EmptyOverwrites)) f->SetAsString(v);
        }
        {
          TKwFlagOn asValue(RangeAsValue);
          Post();
        }
        if (id == 0 && GetID()) noted.insert(GetID());
      }
    }
    if (complete && DeleteMissing)
      for (int r = RecCount; r >= 1; --r)
        if (!noted.count(RowId(r))) {
          GoNoEvent(r);
          Delete();
        }
  } catch (...) {
    reposition();
    throw;
  }
  reposition();
}
