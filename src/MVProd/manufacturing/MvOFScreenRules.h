// The display rules of the OF record screen as a function of the OF shown:
// which controls are enabled or visible, which states the state list
// offers and what the caption reads, computed from the OF's state, supply
// type, partner line, company and the screen's opening parameters. The
// screen applies the result to its controls after every scroll.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TOFScreenFacts {
  std::string State{};   // CDL_ETATOF code: D, A, P, L, R, T, S, B …
  std::string Supply{};  // CDL_TYPAPPRO code: OGN, ORP, DEC, OAF, PCD …
  int64_t PartnerLine = 0;  // CDL_CDL_MID
  int64_t Company = 1;      // CDL_SOC_ID
  std::string CompanyCode{};  // CDL_SOC_CODE
  bool Option = false, MultiDim = false, SplitCost = false, MultiDimLabel = false;
  bool Inserting = false;
  int64_t OriginOf = 0;  // CDL_CDL_IDOFORI
  // "Caption" and "Code" of the opening parameters, the value of the field
  // Code names, and the caption the form had at creation.
  std::string CaptionFormat{}, CodeField{}, CodeValue{}, FormCaption{};
};

struct TOFScreenLayout {
  bool Editing = true;  // the closed-OF rule: BTNlct, BTNrcpt, the component buttons, quantity, unit, …
  bool ReadOnlyLines = false;  // TBLcoprod and TBLligof
  bool OriginEnabled = true;   // DEDcdl_codeori
  bool DismantledVisible = false, DismantledEnabled = false;  // DLKcdl_art_codeof, DLKcdl_not_idof
  bool RoutingEnabled = true;                                 // DLKcdl_gat_id
  std::string StateItems;  // DENcdl_etatof items: "1;7;8" or empty for all
  bool StateLocked = true, PrintEnabled = true, RecalcVisible = false;
  bool RoutingVisible = true, QuantityLocked = false;  // the supply-type layout
  bool OptionVisible = false, MultiDimVisible = false;
  std::string Caption;
  bool NomenclatureLocked = true, ThirdPartyLocked = false;
  bool SplitCostVisible = false, MultiDimLabelVisible = false;
  bool OriginLinkVisible = false;
};

TOFScreenLayout OFScreenLayout(const TOFScreenFacts& Facts);

// The icon of a component row in the "Besoins matière" grid: a tool line
// "IMGRestricBle", a service line "intervenan", any other "IMGexclamatio"
// when its served quantity (Served, spaces removed, 0 when no number) is
// below what it should have consumed so far, else none.
std::string OFComponentIcon(bool Tool, bool Service, const std::string& Served, double Expected);

// The configurable fields of the "Divers" tab from the visible rows of
// TBLchamppar in their order: a caption for each of the twelve CLZ_
// columns named (any case), the copy button shown by any row marked for
// copy. Other names are ignored.
struct TOFCustomFieldRow {
  std::string Column, Caption, Report;
};
struct TOFCustomFields {
  std::vector<std::pair<std::string, std::string>> Captions;  // column (upper case), caption
  bool CopyVisible = false;
};
TOFCustomFields OFCustomFields(const std::vector<TOFCustomFieldRow>& Rows);
