// The valuation of manufacturing routings: one routing line or a whole
// routing valued for a quantity from its time lines at the posts' current
// hourly rates and its subcontracted lines at their prices, answered as a
// text of name=value pairs (value per unit, its subcontracting, labour and
// machine parts, fixed and variable times). The valued lines get their
// unit time and value written back, the routing header too in mode "VGAM";
// a cost-price run ("CPRIX") also gets the routing's rows in the user's
// exploded-nomenclature table and its print lines. And the economic
// quantity of an article's routing. The registrar installs both as the
// routing valuation of the article screens.
#pragma once

#include <cstdint>
#include <string>

// Values the routing line or routing the parameter text names:
// "Mode=VGAL;GalID=…;GalType=…;GalPrix=…;QtCom=…;QtEco=…" answers
// "Result=…"; "Mode=VGAM|CPRIX|…;GatID=…;QtCom=…;QtEco=…;Level=…;
// IDParent=…" answers "Result=…;Ste=…;Mod=…;Mac=…;TpsFix=…;TpsVar=…;
// STE_DET=". Optional: AddToYim ("X": a print line per valued time line),
// PrvArtId, PrvLevel, PrvPrtID (its valuation method prices subcontracted
// lines), PrvPrtJet. Identifiers that are no integers, an item that is no
// name=value pair and a QtCom of 0 raise before anything is written; the
// writes of one call are one transaction.
std::string ValoRoutingLine(const std::string& Params);

// The first non-zero of the routing's GAT_QTECO, the article's ART_QTECO,
// then its manufacturing rule's RFA_QTECO (activity code "E") or its
// management rule's RGE_QTECO (otherwise); Default when all are 0.
double GetEconomicQty(int32_t GatId, int32_t ArtId, double Default);
