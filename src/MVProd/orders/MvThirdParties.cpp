// The third parties screens' rules and the follow-up's condition.
#include "MVProd/orders/MvThirdParties.h"

#include "TavVcl/foundation/KwMsg.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char* const kMenuA = "1=Commandes Ventes;4=Factures;5=Restrictions;6=Editions;7=Encours";
const char* const kMenuB = "1=Commandes Ventes;4=Factures;5=Restrictions";
const char* const kMenuD = "2=Commandes Achats;4=Factures;5=Restrictions";
const char* const kMenuE = "5=Restrictions";
const char* const kTariff = ";100=Tarif transporteur|DIS=$TRANS$";
const char* const kTailC = ";8=-;9=Affectation Client Groupe|DIS=$CLIE$";
const char* const kTailF = ";8=-;9=Affectation Fournisseur Groupe";

std::string Replace(std::string Text, const std::string& What, const std::string& By) {
  for (size_t p = Text.find(What); p != std::string::npos; p = Text.find(What, p + By.size()))
    Text.replace(p, What.size(), By);
  return Text;
}

}  // namespace

TThirdPartyKind ThirdPartyKind(const std::string& Kind, const std::string& Type) {
  using namespace tie;
  auto menu = [](const char* Entries, const char* Tail) { return std::string(Entries) + kTariff + Tail; };
  if (Kind == "CL") return {"Clients", CLI, menu(kMenuA, kTailC), CLI | PRO};
  if (Kind == "CL+") return {"Clients", CLI | PRO, menu(kMenuB, kTailC), CLI | PRO};
  if (Kind == "CPT") return {"Clients comptoir", CPT, menu(kMenuB, ""), CPT};
  if (Kind == "TRA") return {"Transporteurs", TRA, menu(kMenuD, ""), TRA | TRI};
  if (Kind == "BQU") return {"Banques", BQU, menu(kMenuE, ""), BQU};
  if (Kind == "FO") {
    const int64_t listed = Type == "ALL" ? TRA | TRI | FOU : Type == "TRA" ? TRA : Type == "TRI" ? TRI : FOU;
    return {"Fournisseurs", listed, menu(kMenuD, kTailF), FOU | TRA | TRI};
  }
  return {"Tiers", 0, std::string(kTariff).substr(1), 0};
}

std::string ThirdPartyFilter(int64_t Listed) {
  return Listed == 0 ? std::string() : "(TIE_TYPE & " + std::to_string(Listed) + ")<>0";
}

std::string ThirdPartyMenu(const std::string& Menu, int64_t TieType) {
  return Replace(Replace(Menu, "$TRANS$", (TieType & tie::TRA) ? "N" : "X"), "$CLIE$",
                 (TieType & tie::CLI) ? "N" : "X");
}

int64_t ThirdPartyTypeBits(const std::string& Kind, int64_t Old, bool Prospect, bool Carrier, bool Forwarder) {
  using namespace tie;
  int64_t own = 0;
  if (Kind == "FO") own = FOU | (Carrier ? TRA : 0) | (Forwarder ? TRI : 0);
  else if (Kind == "TRA") own = TRA | (Forwarder ? TRI : 0);
  else if (Kind == "CPT") own = CPT;
  else if (Kind == "BQU") own = BQU;
  else if (Kind == "CL" || Kind == "CL+") own = CLI | (Prospect ? PRO : 0);
  else return Old;
  return (Old & ~ThirdPartyKind(Kind, "").Managed) | own;
}

int64_t ThirdPartyAddressKind(const std::string& Kind) {
  if (Kind == "BQU") return tie::AdrBQU;
  if (Kind == "FO" || Kind == "TRA") return tie::AdrFO;
  return tie::AdrCL;
}

std::string ThirdPartyCounter(const std::string& Kind) {
  if (Kind == "FO" || Kind == "TRA") return "FO";
  if (Kind == "BQU") return "BQ";
  return "CL";
}

TOrderKinds OrderKindsOfMode(const std::string& Mode) {
  static const struct {
    const char* Items[2];
    int64_t Kind;
    const char* Caption;
  } kinds[] = {{{"CA", "ACH"}, 4, "Commandes d'achat"},
               {{"CV", "VTE"}, 2, "Commandes de vente"},
               {{"DV", "DEV"}, 1, "Devis"},
               {{"CS", "STA"}, 8, "Sous-traitance"},
               {{"CSE", "STE"}, 128, "Sous-traitance sur encours"},
               {{"CPS", nullptr}, 2048, "Composants de sous-traitance"},
               {{"CAF", nullptr}, 512, "Commandes sur affaire"},
               {{"AFF", nullptr}, 64, "Suivis d'affaire"},
               {{"OFR", nullptr}, 256, "Appels d'offre fournisseur"},
               {{"CHF", nullptr}, 8192, "Chiffrages"}};
  TOrderKinds r;
  bool named = false;
  size_t start = 0;
  while (start <= Mode.size()) {
    size_t end = Mode.find('~', start);
    if (end == std::string::npos) end = Mode.size();
    const std::string item = Trim(Mode.substr(start, end - start));
    for (const auto& k : kinds)
      if (item == k.Items[0] || (k.Items[1] && item == k.Items[1])) {
        r.Mask |= k.Kind;
        r.Caption = named ? std::string("Commandes") : std::string(k.Caption);
        named = true;
      }
    start = end + 1;
  }
  return r;
}

TSqlText FollowUpCondition(int64_t Movement, TCodeRange& OfArticle, TCodeRange& Treatment,
                           TCodeRange& Supplier, bool OpenOnly, int64_t SolState, TKwDbEngine Engine) {
  const struct {
    TCodeRange* Range;
    const char* Column;
    const char* Message;
  } ranges[] = {{&OfArticle, "LJ6.ART_CODE", "Plage d'article incohérente"},
                {&Treatment, "LJ1.ART_CODE", "Plage de traitement incohérente"},
                {&Supplier, "LJ3.TIE_CODE", "Plage de fournisseur incohérente"}};
  for (const auto& r : ranges) {
    TCodeRange& c = *r.Range;
    const std::string to = !c.From.empty() && c.To.empty() ? c.From : c.To;
    if (!c.From.empty() && !to.empty() && to < c.From) MsgAbort(r.Message);
  }
  TSqlText sql = SqlFormat("CDL_SCM_ID IN (%d)", {Movement}, Engine);
  for (const auto& r : ranges) {
    TCodeRange& c = *r.Range;
    if (!c.From.empty() && c.To.empty()) c.To = c.From;
    if (!c.From.empty()) sql += SqlFormat(" AND %s >=%s", {SqlIdent(r.Column), c.From}, Engine);
    if (!c.To.empty()) sql += SqlFormat(" AND %s <=%s", {SqlIdent(r.Column), c.To}, Engine);
  }
  if (OpenOnly) sql += SqlFormat(" AND CDL_ETAT <> %d", {SolState}, Engine);
  return sql;
}
