// The link of one data-aware control to one table and, through a column
// name, to one field; and the table's list of links. The table notifies its
// controls through the links' handlers.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/rtl/Classes.h"

class TKwField;
class TKwTable;

// Sender: the table (active change), the link's field (count and data
// change) or nullptr.
using TKwLinkEvent = std::function<void(void* Sender)>;

class TKwDataLink {
public:
  TKwDataLink() = default;
  ~TKwDataLink();
  TKwDataLink(const TKwDataLink&) = delete;
  TKwDataLink& operator=(const TKwDataLink&) = delete;

  TComponent* Control = nullptr;  // the control owning the link
  std::string DataField;
  TKwTable* DataSource = nullptr;
  TKwField* Field = nullptr;
  bool SuppressRecordChange = false;
  TKwLinkEvent OnActiveChange, OnCountChange, OnDataChange, OnEditingChange, OnLayoutChange, OnMasterChanged,
      OnRecordChange, OnUpdateData;
  // Run by the table each time it binds or frees its fields, for every link
  // before any other handler runs: a control that keeps pointers to the
  // table's fields drops them here (and draws nothing).
  std::function<void()> OnFieldsRebound;

  void SetDataField(const std::string& Name);
  void SetDataSource(TKwTable* Table);
  // Finds the field named DataField in the table and tells it of this link.
  void BindField();
  TKwField* GetField() const { return Field; }
  void RecordChange();
  // Puts the table in edit mode for this link.
  bool Edit();
  bool Active() const;
  // Gives the field back its value from before the edit, without validation.
  void Reset();
  // The control writes its value into the field.
  void UpdateRecord();
};

// A table's links; it owns none of them.
class TKwDataLinks : public TList {
public:
  TKwDataLink* Get(int Index) const { return static_cast<TKwDataLink*>(TList::Get(Index)); }
  void Put(int Index, TKwDataLink* Link) { TList::Put(Index, Link); }
  int Add(TKwDataLink* Link) { return TList::Add(Link); }
};
