// Text files of records for exchanges with other software: one record per
// line, its fields in fixed columns or each ended by a separator text. The
// caller describes the fields, loads a file, moves over the records like
// over a table and reads or writes fields by name or number; values are
// converted between the file's layouts and the local forms.
//
// Files are single-byte (Windows-1252) text with CR LF line ends; reading
// also takes LF or CR alone. Columns count characters. In memory, records
// are UTF-8; a character without a Windows-1252 form is written as "?".
//
// Field kinds: "C" character, "N" number, "D" date, "H" time, "L" logical.
// Layouts (Format): "C" "!..." upper-cases and sizes to the format's length;
// "D" "AAAAMMJJ", "JJMMAAAA", "AAMMJJ", "JJ/MM/AA" (read as dd/mm/yyyy);
// "H" "HHMNSS" (read as hh:mn:ss); "L" "true word;false word" (read as "T"
// or "F").
//
// An unknown field name (and an unknown kind on reading) ends the call
// through MsgAbort. Positions of records and fields count from 0.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"

class TKwDescField : public TObject {
public:
  std::string Name;
  int Pos = 0;  // first column of a fixed-width record, from 1
  int Len = 0;  // width; values are padded or cut to it when above 0
  std::string Kind;
  std::string Format;
};

class TKwFic : public TObject {
public:
  TKwFic();
  ~TKwFic() override;
  TKwFic(const TKwFic&) = delete;
  TKwFic& operator=(const TKwFic&) = delete;
  // Frees the field descriptions and empties both lists; the object stays
  // usable and may be released again.
  void FreeObject();
  void free() { FreeObject(); }

  // ---- fields
  // Index of the new field; -1 (nothing added) when the name exists.
  int AddField(const std::string& Name, int Pos, int Len, const std::string& Kind, const std::string& Format);
  bool DeleteField(const std::string& Name);
  int FieldCount() const;
  int FieldIndex(const std::string& Name) const;  // -1 when unknown
  // Out of range: empty text, or -1 for the numbers.
  std::string FieldName(int Index) const;
  int FieldPos(int Index) const;
  int FieldLen(int Index) const;
  std::string FieldType(int Index) const;
  std::string FieldFormat(int Index) const;
  // Pos~Len~Kind~Format.
  std::string FieldDesc(int Index) const;

  // ---- records
  // False when the file cannot be read (the records are then empty);
  // else the first record is current.
  bool LoadFromFile(const std::string& FileName);
  bool SaveToFile(const std::string& FileName) const;
  // Appends an empty record (the separators of the fields, or the spaces up
  // to the last column of the last field), makes it current, returns its
  // index.
  int AddLine();
  int Insert() { return AddLine(); }
  // An empty line before Index, made current; EStringListError outside
  // 0..Count.
  void InsertLine(int Index);
  // False when there is no record Index; a current index past the end
  // moves to the last record.
  bool DeleteLine(int Index);
  bool Delete(int Index) { return DeleteLine(Index); }
  int Count() const;
  int RecCount() const { return Count(); }
  bool NoRec() const { return Count() == 0; }
  void Clear();
  void zap() { Clear(); }
  void Sort();

  int Get_Index() const { return FIndex; }
  int Recno() const { return FIndex; }
  // Bof: Index < 0 or no record; Eof: Index >= Count or no record. The
  // current index moves only to an existing record (it starts at 0).
  void Set_Index(int Index);
  void fGoto(int Index) { Set_Index(Index); }
  void GoTop() { Set_Index(0); }
  void GoBottom() { Set_Index(Count() - 1); }
  void Next(int Step = 1) { Set_Index(FIndex + Step); }
  bool Bof() const { return FBof; }
  bool Eof() const { return FEof; }
  // The current record's text.
  std::string Get_Line() const;
  void Set_Line(const std::string& Line);
  const std::string& Get_Separator() const { return FSeparator; }
  void Set_Separator(const std::string& Separator) { FSeparator = Separator; }
  // The first record that begins with Text becomes current; an empty Text
  // finds nothing.
  bool Seek(const std::string& Text);

  // ---- values of the current record
  std::string GetS(const std::string& Name);
  std::string GetSTrim(const std::string& Name);
  // 0 (False) on any error, an unknown name included.
  int GetI(const std::string& Name);
  double GetN(const std::string& Name);
  TDateTime GetD(const std::string& Name);
  // True for "X"; for a logical field with a format, for its true word.
  bool GetL(const std::string& Name);
  std::string GetIndex(int Index) { return GetS(FieldAt(Index)); }
  std::string GetIndexS(int Index) { return GetS(FieldAt(Index)); }
  int GetIndexI(int Index);
  bool GetIndexL(int Index) { return GetL(FieldAt(Index)); }
  double GetIndexN(int Index);
  TDateTime GetIndexD(int Index);

  // Writes the value in the field's layout; true.
  bool SetS(const std::string& Name, const std::string& Value);
  bool SetI(const std::string& Name, int Value);
  // "X" or empty; for a logical field with a format, its true or false word.
  bool SetL(const std::string& Name, bool Value);
  bool SetN(const std::string& Name, double Value);
  // The local short date, then the local time when the time is not zero.
  bool SetD(const std::string& Name, TDateTime Value);
  bool SetIndex(int Index, const std::string& Value) { return SetS(FieldAt(Index), Value); }
  bool SetIndexS(int Index, const std::string& Value) { return SetS(FieldAt(Index), Value); }
  bool SetIndexI(int Index, int Value) { return SetI(FieldAt(Index), Value); }
  bool SetIndexL(int Index, bool Value) { return SetL(FieldAt(Index), Value); }
  bool SetIndexN(int Index, double Value) { return SetN(FieldAt(Index), Value); }
  bool SetIndexD(int Index, TDateTime Value) { return SetD(FieldAt(Index), Value); }

  // The first record, from the top, whose field read begins with Value
  // (given as for writing) becomes current; else false and the current
  // record stays.
  bool REch(const std::string& Name, const std::string& Value);
  bool RechS(const std::string& Name, const std::string& Value) { return REch(Name, Value); }
  bool RechI(const std::string& Name, int Value);
  bool RechL(const std::string& Name, bool Value);
  bool RechN(const std::string& Name, double Value);
  bool RechD(const std::string& Name, TDateTime Value);

  // Value in the field's file layout; an invalid date for a dated field
  // raises EConvertError.
  static std::string FormatField(const TKwDescField& Desc, const std::string& Value);

private:
  std::string FieldAt(int Index) const { return FFields.Get(Index); }
  TKwDescField& Described(const std::string& Name, int& Index) const;
  std::string LogicalText(const std::string& Name, bool Value) const;

  TStringList FFields;
  TStringList FLines;
  std::string FSeparator;
  int FIndex = 0;
  bool FBof = true;
  bool FEof = true;
};
