// The table and field selector's model: the selection text that a screen
// or a report keeps for the data behind it (a main table, the tables reached
// from it through link columns, and the fields of each), the indented table
// list it is read into, and the relation tree over the dictionary's link
// columns from which the user picks tables and fields, with its move rules.
//
// Selection text: items joined by ":1"; each item is name ":2" reference
// ":2" fields joined by "~" (column names without the table's prefix). The
// reference of the main table is "~"; of a related table, its relation entry
// (child join column, "~", parent join column, "#" in front for a detail
// list), ";", the parent's reference.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwList.h"
#include "platform/gui/Forms.h"

class TButton;
class TCanvas;
class TForm;
class TImageList;
class TKwButton;
class TKwCheckBox;
class TKwEdit;
class TKwPrefixEdit;
class TKwTable;
class TMenuItem;
class TPopupMenu;
class TKwDictionary;
class TKwListBox;
class TKwPanel;
class TLabel;
class TTreeNode;
class TTreeView;
class TKwTblObject;
struct TKwDbColumn;

// A refused move or name in the selector (the text is the user's message).
TAV_DECLARE_EXCEPTION(EKwSelectorError, ETavrixException)

// One item of the table list.
struct TTableInfo {
  std::string Text;                // as listed: five spaces per level, then the name
  std::vector<std::string> Fields; // prefixed names, sorted with case ignored
  std::vector<std::string> Infos;  // per field: label "~" hint "~" type and size; "~~" for no column
  int Level = 0;
  std::string Ref;
  std::string MasterCaption;
  std::string MasterField;
  std::string DetailField;
  std::string TableId;
  TKwTable* Table = nullptr;  // the host's component for the item, if any
};

// A node of the relation tree.
struct TNodeInfo {
  std::string Text;  // the table's name, or the item's name
  std::vector<std::string> Fields;     // selected, prefixed
  const std::vector<std::string>* AllFields = nullptr;  // from the field cache
  bool HasLinks = false;               // may be opened
  std::string Ref;
  TNodeInfo* Parent = nullptr;
  TKwTblObject* Table = nullptr;
  bool ChildrenDone = false;
  std::vector<std::unique_ptr<TNodeInfo>> Children;
  // The node's own join column ("" for the root).
  std::string JoinColumn() const;
  // Its picture: 1 some fields selected, 2 all, 3 none.
  int ImageIndex() const;
  bool IsDetail() const { return !Ref.empty() && Ref[0] == '#'; }
};

// The type-ahead search of the selector's lists and tree: one search text,
// forgotten when a key comes more than a second after the previous one.
struct TKwTypeAhead {
  std::string Text;
  uint64_t Deadline = 0;
  // Backspace drops the last character, a printable key is added in upper
  // case; false for another control key, which the list keeps.
  bool Key(char32_t Key, uint64_t Now);
  void Reset(uint64_t Now) {
    Deadline = Now;
    Text.clear();
  }
};

class TKwSelector {
public:
  explicit TKwSelector(TKwDictionary* Dico) : FDico(Dico) {}
  TKwDictionary* Dico() const { return FDico; }

  // ---- the table list ----
  // Rebuilds the table list from Text, the main table being the dictionary
  // object MainTableId. Reading stops, silently, at an item whose table the
  // dictionary lacks. An item name that is not an identifier and a field
  // that is not a column of its table are dropped; an item whose parent is
  // not listed is kept at the end of the list.
  void SetSelection(const std::string& Text, const std::string& MainTableId);
  // The selection of the table list, or of the tree.
  std::string BuildSelection(bool FromTree) const;
  std::vector<std::unique_ptr<TTableInfo>> Tables;
  std::string Selection, MainTableId;
  // The properties' name check of item Index: "TBL" + Name must be an
  // identifier and no other item's name; raises EKwSelectorError with the
  // message. Renames the item on success.
  void RenameItem(int Index, const std::string& Name);
  // Type-ahead: the first item whose name after "TBL", leading spaces
  // dropped, begins with Search (case ignored); -1.
  int FindTable(const std::string& Search) const;

  // ---- the relation tree ----
  // The relations of each table: "child~parent|" entries, "#" in front of
  // the child's column for a detail list.
  std::map<const TKwTblObject*, std::string> Relations;
  void BuildRelations();
  // The tree of the main table, its nodes matched with the table list and
  // the selected branches opened.
  TNodeInfo* BuildTree();
  TNodeInfo* Root() const { return FRoot.get(); }
  void CreateChildren(TNodeInfo* Node);
  const std::vector<std::string>& GetFields(TKwTblObject* Table);
  // The link lines of Table, cached per table; the tables of Node and its
  // ancestors are left out for Node.
  std::vector<std::string> GetLinks(const TNodeInfo* Node, TKwTblObject* Table);
  void ClearTree();

  // Fields of a node not selected yet, in the order of AllFields.
  std::vector<std::string> Available(const TNodeInfo* Node) const;
  // False below a root whose parent has no selected field.
  bool CanEdit(const TNodeInfo* Node) const;
  // ">": Field selected, then the node's join column when still available.
  void AddField(TNodeInfo* Node, const std::string& Field);
  // "<": refused with "Impoosible d'enlever le champ de la relation" for the
  // join column while other fields are selected. A node left without field
  // clears its descendants.
  void RemoveField(TNodeInfo* Node, const std::string& Field);
  void AddAll(TNodeInfo* Node);
  void RemoveAll(TNodeInfo* Node);
  static void ClearRecurs(TNodeInfo* Node);
  // Another node with fields that has Node's name (case ignored).
  bool NameTaken(const TNodeInfo* Node) const;
  // "Valider": refused without a field on the root; else the tree's
  // selection becomes the table list's.
  void Validate();

  // An item name: an identifier without dots.
  static bool ValidName(const std::string& Name);
  TKwTblObject* TableByPrefix(const std::string& Prefix) const;
  TKwDbColumn* Column(TKwTblObject* Table, const std::string& PrefixedName) const;

private:
  TKwDictionary* FDico;
  std::unique_ptr<TNodeInfo> FRoot;
  bool FRelationsBuilt = false;
  std::map<std::string, std::vector<std::string>> FFieldCache;
  std::map<std::string, std::vector<std::string>> FLinkCache;  // unfiltered, per table prefix
  int FDepth = 0;  // of the node being opened, for the log
  void OpenSelected(TNodeInfo* Node);
};

class TFSelDb;

// The column being dragged from a selector's field list; Source set while
// such a drag is under way, Target written by the drop target.
struct TDropColInfo {
  TKwDbColumn* Column = nullptr;
  TKwTblObject* Table = nullptr;
  std::string Ref;
  TFSelDb* Source = nullptr;
  TComponent* Target = nullptr;
};
extern TDropColInfo DropColInfo;

// The relation tree dialog, "Sélection des champs": the tree of the tables
// reached from the main table, the available and selected fields of the
// current node, the buttons that move them, "Valider", "Annuler" and
// "Actualiser".
class TFSelDb : public TForm {
public:
  explicit TFSelDb(TComponent* AOwner, TKwDictionary* Dico);

  TKwSelector Selector;
  TKwPanel* KwPanel5 = nullptr;
  TLabel* KwLabel3 = nullptr;  // path of the current node
  TLabel* KwLabel4 = nullptr;  // its relation
  TTreeView* Tv = nullptr;
  TKwListBox* KwListBox1 = nullptr;  // available
  TKwListBox* KwListBox2 = nullptr;  // selected
  TLabel *KwLabel1 = nullptr, *KwLabel2 = nullptr;  // the counts
  TButton *SbAdd1 = nullptr, *SbDel1 = nullptr, *SbDeln = nullptr, *SbAddn = nullptr;
  TButton *KwButton2 = nullptr, *KwButton3 = nullptr, *BtnRefresh = nullptr;
  TPopupMenu* PopupMenu1 = nullptr;  // of the tree
  TMenuItem *outslectionner1 = nullptr, *outdselectionner1 = nullptr, *Renommerlatable1 = nullptr;
  TNotifyEvent OnSelectionDone;
  // After the properties dialog closed with "Valider".
  TNotifyEvent OnPropertiesChanged;
  // "Voir les objets associés" chosen; the host reads MiObjVisible's check.
  TNotifyEvent OnShowLinkedObjects;
  TKwTypeAhead Search;
  // Type-ahead in the table list, the field lists and the tree; the tick
  // count is asked of Ticks.
  void SearchKeyPress(TObject* Sender, char32_t& Key);
  std::function<uint64_t()> Ticks;
  // The list view: the chosen tables, indented, and the fields of the
  // current one with their details.
  TKwPanel* PanBoth = nullptr;
  TKwListBox* LbTables = nullptr;
  TKwListBox* LbFields = nullptr;
  TLabel *LbTableMaster = nullptr, *LbTableField = nullptr, *LbTableDetail = nullptr;
  TLabel *LbFieldType = nullptr, *LbFieldHint = nullptr, *LbFieldCaption = nullptr;
  TKwButton* KwButton1 = nullptr;    // "..." opens the tree
  TPopupMenu* PopupMenu2 = nullptr;  // of the table list
  TMenuItem *MiProps = nullptr, *MiObjVisible = nullptr;
  // The properties of one item, shown in a dialog made for the occasion.
  TKwPanel* PanProps = nullptr;
  TKwPrefixEdit* EdObjName = nullptr;
  TKwEdit* EdObjOrder = nullptr;
  TKwCheckBox* CbObjReadOnly = nullptr;
  TKwButton *KwButton4 = nullptr, *KwButton5 = nullptr;
  TImageList* ImageList1 = nullptr;  // the five node pictures
  // The properties dialog of the current item (nothing without one); true
  // when closed with "Valider". The dialog shows modally; the form it runs
  // in is PropsDialog while it is open.
  bool ShowProperties();
  TForm* PropsDialog = nullptr;
  // "Valider" of the properties: "Nom de table incorrect !" or "Nom de table
  // déjà existant !" (error boxes) keep the dialog open.
  void KwButton4Click();
  // Draws a tree row: the open or closed picture, the node's picture, the
  // text (grey for a detail list, highlighted when current).
  void TvCustomDrawItem(TCanvas& Canvas, TTreeNode* Node, const TRect& Row);

  // The table list of Text, shown in the list view.
  void SetSelection(const std::string& Text, const std::string& MainTableId);
  void LbTablesChange();
  // DropColInfo for the current field of the field list; false, leaving it
  // as it was, when the field is no column of its table.
  bool InitDropColInfo();
  void LbFieldsChange();
  // While another node with fields has Node's name: the message, then the
  // name query; cancelling takes the node's fields back, so that two items
  // never share a name. False when cancelled.
  bool CheckName(TNodeInfo* Node);

  // Builds the tree from the table list when needed and fills the dialog;
  // with Modal, shows it and answers whether it closed with "Valider".
  bool InitSelector(bool Modal = true);
  TNodeInfo* CurrentNode() const;
  void TvChange();
  // The four move buttons (Sender is one of them).
  void SbAdd1Click(TObject* Sender);
  // "Tout sélectionner" (Sender outslectionner1) or "Tout déselectionner".
  void outslectionner1Click(TObject* Sender);
  // "Renommer la table": the name query, then the name check; cancelling
  // either ends the command.
  void Renommerlatable1Click();
  void KwButton2Click();
  void BtnRefreshClick();

private:
  void AddNodes(TTreeNode* Parent, TNodeInfo* Node);
  void CheckButtons();
  std::string FBuiltTableId;
};
