// The reference screens of third parties and orders: statistics codes on
// three levels (FRMtiestat1..3) and three more (FRMya1..3), VAT regimes
// (FRMregtva), groups of third parties (FRMgrptiers), taxes (FRMtaxe, the
// base shown for a value tax only), payment codes with the due date their
// rule gives for a chosen date (FRMcoderegle) and their picker
// (FRMlstcodreg), restrictions (FRMrestrict) and the third party picker
// (FRMtieselect, active third parties of one kind), the contacts of an
// address (FRMcontact) and the site of a third party's group link
// (FRMaffecttiers). Each keeps a used row
// ("Suppression refusée: élément utilisé").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbNav;
class TKwEdit;
class TKwLabel;
class TKwTable;

// The list-and-record layout over the form's one table.
class TFRMtiesRef : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtiesRef)
public:
  explicit TFRMtiesRef(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* Table = nullptr;
  TKwDbNav* Nav = nullptr;
  TKwEdit* Search = nullptr;
  TKwDbBrowse* List = nullptr;

  void RefCreate(TObject* Sender);
  // The edit of Field, nullptr when the screen has none.
  TKwDbEdit* EditOf(const std::string& Field) const;

protected:
  // The screen's own layout and rules, after the table is open.
  virtual void Setup() {}
  // The common layout: the edits ("caption|field|width|row[|lookup]" ...)
  // and the list's columns.
  void Layout(const std::vector<std::string>& Edits, const std::string& ColDef, bool ReadOnly = false);

private:
  std::vector<TKwDbEdit*> FEdits;
};

#define TAV_REF_SCREEN(NAME, ...)                                   \
  class TFRM##NAME : public TFRMtiesRef {                             \
    TAV_PERSISTENT(TFRM##NAME)                                        \
  public:                                                             \
    explicit TFRM##NAME(TComponent* AOwner) : TFRMtiesRef(AOwner) {} \
    __VA_ARGS__                                                       \
  protected:                                                          \
    void Setup() override;                                            \
  };

TAV_REF_SCREEN(tiestat1, )
TAV_REF_SCREEN(tiestat2, )
TAV_REF_SCREEN(tiestat3, )
TAV_REF_SCREEN(ya1, )
TAV_REF_SCREEN(ya2, )
TAV_REF_SCREEN(ya3, )
TAV_REF_SCREEN(regtva, )
TAV_REF_SCREEN(grptiers, )
TAV_REF_SCREEN(lstcodreg, void MenuClick(int Item);)
TAV_REF_SCREEN(tieselect, )
TAV_REF_SCREEN(taxe, TKwLabel* LABbcalc = nullptr; void ShowCalcFields();)
TAV_REF_SCREEN(restrict, bool OrderShown() const { return FCdtId != 0; } private: int64_t FRtjId = 0, FCdtId = 0;)
TAV_REF_SCREEN(coderegle, TKwEdit* EDIdate = nullptr; TKwEdit* EDIecheance = nullptr; TKwButton* BTNcalculer = nullptr;
               // The due date of the current rule for the date of EDIdate ("DD/MM/YY").
               void Compute();
               // Leaving the date edit: a changed date is rewritten "DD/MM/YY" and computed.
               void DateExit(); private: std::string FDateBefore;)

// A plain list of sites (the opener's Filter) answering OK on a double click.
TAV_REF_SCREEN(affecttiers, )
// The contacts of a group, or of a third party read-only, each with its
// own addresses (kind CO).
TAV_REF_SCREEN(contact, TKwTable* TBLadresse = nullptr; bool ReadOnlyContacts() const { return FCojId == 0; }
               private: void AddressBeforePost(); int64_t FTieId = 0, FCojId = 0;)

#undef TAV_REF_SCREEN

// The code of a new contact of group CojId: "#", the group as 8 upper-case
// hexadecimal digits and Random (below 16777215) as 6.
std::string ContactCode(int64_t CojId, int64_t Random);

// The explanation of a tax base: for PDB and PDN the variable of the
// multi-dimension record it reads; empty for the other bases.
std::string TaxBaseExplanation(int64_t Base);
