#include "TavVcl/server/KwDicoTav.h"

#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::vector<std::string> DicoTavTextToItems(std::string_view Raw) {
  std::string Converted;
  if (!IsValidUtf8(Raw)) Converted = Win1252ToUtf8(Raw), Raw = Converted;
  std::vector<std::string> Items;
  std::string Item;
  size_t I = 0, N = Raw.size();
  while (I < N) {
    char C = Raw[I];
    if (C == '&' && I + 1 < N && (Raw[I + 1] == '~' || Raw[I + 1] == '&')) {
      Item += Raw[I + 1];
      I += 2;
    } else if (C == '~') {
      Items.push_back(std::move(Item));
      Item.clear();
      ++I;
      if (I < N && Raw[I] == '\r') ++I;
      if (I < N && Raw[I] == '\n') ++I;
    } else if (C == '\r' || C == '\n') {
      Item += "\r\n";
      I += (C == '\r' && I + 1 < N && Raw[I + 1] == '\n') ? 2 : 1;
    } else {
      Item += C;
      ++I;
    }
  }
  if (Item.find_first_not_of(" \t\r\n") != std::string::npos)
    throw EKwDicoError("fichier tronqué : texte après le dernier \"~\"");
  return Items;
}

void DicoTavTextToObject(std::string_view Text, TKwDicoHeader& Header, std::vector<std::string>& Infos) {
  std::vector<std::string> Items = DicoTavTextToItems(Text);
  if (Items.empty() || Trim(Items[0]).empty()) throw EKwDicoError("ancien format : nom de l'objet absent");
  if (Items.size() > static_cast<size_t>(KW_DICO_MAXINFOS))
    throw EKwDicoError(Format("ancien format : %d infos, au plus %d", {static_cast<int>(Items.size()), KW_DICO_MAXINFOS}));
  Header.Name = Trim(Items[0]);
  Infos.assign(Items.begin(), Items.end());
  Infos[0].clear();
}
