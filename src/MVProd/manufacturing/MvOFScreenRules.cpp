// The OF record screen's display rules (MvOFScreenRules.h).
#include "MVProd/manufacturing/MvOFScreenRules.h"

#include <exception>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TOFScreenLayout OFScreenLayout(const TOFScreenFacts& F) {
  TOFScreenLayout L;
  const bool closed = F.State == "S";
  const bool early = F.State == "D" || F.State == "A" || F.State == "P";
  L.Editing = !closed;
  L.ReadOnlyLines = closed;
  L.OriginEnabled = F.PartnerLine == 0 && F.State != "T" && F.State != "S" && F.State != "B";
  L.DismantledVisible = F.Supply == "ORP";
  L.DismantledEnabled = false;
  L.RoutingEnabled = early;
  if (early) {
    L.StateItems = "1;7;8";
    L.StateLocked = false;
    L.PrintEnabled = false;
    L.RecalcVisible = true;
  } else {
    L.StateLocked = true;
    L.PrintEnabled = true;
    L.RecalcVisible = F.State == "L";
  }
  L.RoutingVisible = F.Supply != "OAF";
  L.QuantityLocked = F.Supply == "DEC" || closed;
  L.OptionVisible = F.Option;
  L.MultiDimVisible = F.MultiDim;
  const bool byParameters = !F.CaptionFormat.empty() && !F.CodeField.empty();
  L.Caption = F.FormCaption;
  if (byParameters) {
    try {
      L.Caption = Format(F.CaptionFormat, {F.CodeValue}) + (closed ? " SOLDE" : "");
    } catch (const std::exception&) {  // a caption the code value does not fit stays as designed
    }
  }
  if (F.Company > 1) L.Caption += " Etab. " + F.CompanyCode;
  L.NomenclatureLocked = !(F.Inserting || F.State == "D");
  L.ThirdPartyLocked = F.PartnerLine > 0;
  L.SplitCostVisible = F.SplitCost;
  L.MultiDimLabelVisible = F.MultiDimLabel;
  L.OriginLinkVisible = F.OriginOf != 0;
  return L;
}

std::string OFComponentIcon(bool Tool, bool Service, const std::string& Served, double Expected) {
  if (Tool) return "IMGRestricBle";
  if (Service) return "intervenan";
  std::string digits;
  for (char c : Served)
    if (c != ' ') digits += c;
  double served = 0;
  try {
    size_t used = 0;
    served = digits.empty() ? 0 : std::stod(digits, &used);
    if (used != digits.size()) served = 0;
  } catch (const std::exception&) {
    served = 0;
  }
  return served < Expected ? "IMGexclamatio" : "";
}

TOFCustomFields OFCustomFields(const std::vector<TOFCustomFieldRow>& Rows) {
  TOFCustomFields out;
  for (const TOFCustomFieldRow& r : Rows) {
    if (r.Report == "X") out.CopyVisible = true;
    const std::string column = UpperCase(Trim(r.Column));
    for (const char* kind : {"CAR", "DAT", "NUM"})
      for (int n = 1; n <= 4; ++n)
        if (column == std::string("CLZ_") + kind + "0" + std::to_string(n)) out.Captions.emplace_back(column, r.Caption);
  }
  return out;
}
