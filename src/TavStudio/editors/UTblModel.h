// The table editor's model, without its window: the working copy of one
// table object of the dictionary, the field editor's texts and the rules
// that turn them into columns (naming, prefixes, relation derivation,
// widths, ranks), the field grid's sort keys and incremental search, the
// index commands, the tables that refer to this one, the copy expression,
// and the save that hands the working copy back to the dictionary. The
// window (UTbl) shows these texts in its controls and calls these rules
// from its handlers. Validation failures raise Error(code): the box
// "Erreur #" and the code, then the silent abort.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/server/KwDicoObjects.h"

class TKwClientDico;

// The field types the type box offers, in its order.
extern const std::array<TKwFieldType, 10> TblEditorTypes;
// "Entier (I)", "Numérique (N)" ...
std::string TblEditorTypeCaption(TKwFieldType Type);
// The document kinds of "Nature", by index.
extern const std::array<const char*, 6> TblDocKinds;

// The header's edits.
struct TTblHeaderEdit {
  std::string Name;        // after the fixed "TBL"
  std::string Prefix;      // up to three letters, before "_"
  std::string Hint;
  std::string DatabaseId;  // identifier of the chosen database object, empty for none
  std::array<std::string, 20> Index;
  std::array<bool, 20> Unique{};
  std::string Keys;
  bool UniqueKey = false;
  std::string Link;    // prefixes of the tables deleted together, ";"
  std::string Extend;  // prefixes of the extension tables, ";"
};

// The field editor's controls.
struct TTblFieldEdit {
  std::string Name;  // after the column prefix
  TKwFieldType Type = ftChar;
  std::string Width;
  std::string Rank;
  bool Calculated = false;
  std::string Expression;
  std::string Options;
  std::string Caption;
  std::string Title;
  std::string Hint;
  std::string EnumName;  // name of the enumeration object
  bool Private = false;
  int DocKind = 0;
  // Relation panel.
  bool RelationShown = false;
  std::string RelTable;   // after "TBL"
  std::string RelField;   // after the linked table's prefix
  std::string RelForm;    // after "FRM"
  std::string RelBrowse;  // after "BRO"
  bool LeftJoin = false;
  std::string LeftJoinText;
};

// One row of the field grid.
struct TTblGridRow {
  TKwDbColumn* Column = nullptr;
  std::string Cells[5];  // Nom, Type, Rang, Ordre, Flag
};

class TTblModel {
public:
  explicit TTblModel(TKwClientDico* Dico);
  ~TTblModel();
  TTblModel(const TTblModel&) = delete;
  TTblModel& operator=(const TTblModel&) = delete;

  TKwClientDico* Dico() const { return FDico; }
  // The dictionary's own object; nullptr while a new table is not saved.
  TKwTblObject* Edited() const { return FEdited; }
  TKwTblObject* Copy() const { return FCopy.get(); }
  TKwDbColumn* Current() const { return FCurrent; }
  bool IsNew() const { return FNew; }
  bool Modified() const { return FModified; }
  bool FieldModified() const { return FFieldModified; }
  void SetModified() { FModified = true; }
  void SetFieldModified() { FFieldModified = true; FModified = true; }

  TTblHeaderEdit Header;
  TTblFieldEdit Field;
  int SortMode = 0;  // 0 Nom, 1 Type, 2 Rang, 3 Ordre, 4 Flag

  // Loads Table (nullptr: a new table, with its system columns and the
  // three of the multi-site option when the application has it) into the
  // working copy; FieldName becomes current when a column has it. A table
  // that cannot be read raises through CheckError.
  void Load(TKwTblObject* Table, const std::string& FieldName = std::string());
  // The prefix the columns show behind: info 2 of the working copy.
  std::string ColumnPrefix() const;

  // The grid's rows in Mode's order.
  std::vector<TTblGridRow> FieldGrid(int Mode) const;
  // "+" new since the last save, "M" renamed, else empty.
  static std::string ColumnFlag(const TKwDbColumn& Column);
  // The row of the current column in Rows, 0 when none.
  int CurrentRow(const std::vector<TTblGridRow>& Rows) const;

  // The field editor on Column after committing the current one.
  void SelectColumn(TKwDbColumn* Column);
  // Column's values into Field (no rule runs).
  void FillField(const TKwDbColumn& Column);

  // The prefix edit's text changed: the new info 2 ("###_" until the text
  // makes a valid prefix); true when info 2 changed.
  bool PrefixChanged(const std::string& Text);
  // The name edit changed: relation panel and derivation; in sort mode 0
  // the column takes the name at once.
  void FieldNameChanged(const std::string& Text);
  // The type box changed; false (the type staying character) when ID was
  // chosen by hand: "Type de champ réservé !".
  bool FieldTypeChanged(TKwFieldType Type);
  // The width edit changed; Normalize writes the normalized text back into
  // Field.Width (from the type box, never while the user types).
  void WidthChanged(const std::string& Text, bool Normalize);
  // The rank edit changed: the current column's rank and the others renumbered.
  void RankChanged(const std::string& Text);
  // "Calculé" checked or not; false when the type does not allow it.
  bool CalculatedChanged(bool Checked);
  void LeftJoinChanged(bool Checked);

  // The field editor into the current column (when field-modified).
  void CommitField();
  // The header's edits into the working copy.
  void CommitHeader();
  // 227 when another table has the prefix; writes the copy, hands it to the
  // dictionary and loads it again. A server error raises through CheckError.
  void Save();

  // A new column after the current one's kind, current; its name.
  TKwDbColumn* AddField();
  // Frees the current column (never "ID", which raises the warning);
  // the next row's column becomes current.
  void DeleteField();
  // "Créer un Join" on a relation to an ID: a left-join copy of the
  // linked table's CODE.
  TKwDbColumn* NewJoin();
  // The current field's full name into the first empty index; false when none.
  bool AddIndex();
  // Every relation to an ID that is not a join gets an index; the names
  // created. Full: "Plus de place ..." with the name that found none.
  std::vector<std::string> CheckIndexes(std::string& Full);
  // "name (PREFIX_COLUMN)" of every other table with a column that begins
  // with this table's prefix.
  std::vector<std::string> ReferringTables();
  // TBLx.Field('PRE_NAME').AsString ...
  std::string CopyExpression() const;

  // Incremental search: the row to select for Key at Tick (milliseconds),
  // -1 when none matches (the window beeps).
  int SearchKey(const std::vector<TTblGridRow>& Rows, char Key, uint32_t Tick);

  // CODE gives CODE1, QTE9 QTE10; empty past 14 characters.
  std::string NextFreeColumnName(const std::string& Base) const;
  // Infos 8 and 9 into prefixes, and back.
  std::string IdsToPrefixes(const std::string& Ids);
  std::string PrefixesToIds(const std::string& Prefixes);

private:
  // The relation panel for a name whose first four characters are P.
  void ShowRelation(const std::string& Name, bool Derive);
  bool IsRelationName(const std::string& Name) const { return Name.size() > 3 && Name[3] == '_'; }
  TKwClientDico* FDico;
  TKwTblObject* FEdited = nullptr;
  std::unique_ptr<TKwTblObject> FCopy;
  TKwDbColumn* FCurrent = nullptr;
  bool FNew = false, FModified = false, FFieldModified = false;
  std::string FSearch;
  uint32_t FSearchDeadline = 0;
};

// A column of a relation may have Type: in the master set, or with a join
// in either set.
bool TblRelationTypeAllowed(TKwFieldType Type, bool LeftJoin);
