// The creation of manufacturing orders and of their requirement lines, the
// article defaults of an OF or component line, and the bookkeeping after
// each save of an OF line (its extension record, its change trace and its
// state after a change of quantity). The structure under an OF comes from
// the decomposition (DecomposeOF), asked for here on creation and deletion.
#pragma once

#include <cstdint>
#include <string>

class TKwCustomQuery;

// A new OF line (Line in insert state): its code (with Origin "TSK" "OF"
// and 7 digits of the counter "OF", else the translated "<en cours>"), the
// OF movement code, state D, supply type OGN, no header and no lot.
void InitNewOF(TKwCustomQuery& Line, const std::string& Origin);
// The columns of Line's current record from its article CDL_ART_ID: Kind
// "TET" an OF line (location of the manufacturing rule), "CM" a component
// line (packaging, consumption, destocking, type, decimals and location of
// the management rule), anything else the common columns only. A line
// already holding a copy of the article's multi-dimension record keeps it.
void SetOFLineArticleDefaults(TKwCustomQuery& Line, const std::string& Kind);
// An OF for a sales line: of article ArticleId (manufactured articles
// only), with its nomenclature and routing (the article's when 0), the
// quantity, the need date (today when 0) and, for a partner line, its
// origin code and affair article; saved with its header and decomposed.
// The new OF's id, 0 when the article is not manufactured.
int64_t CreateOFFromSalesLine(int32_t ArticleId, int32_t PartnerLineId, int32_t RoutingId,
                              int32_t NomenclatureId, double Quantity, double NeedDate);
// A requirement line of OF OfId for component ArticleId, needed by today
// less the component's lead time in working days; sent to the partner
// while the link is on. Its id.
int64_t CreateOFRequirementLine(int64_t HeaderId, int64_t OfId, int32_t ArticleId, int64_t ParentId,
                                const std::string& OfCode, double Quantity);
// After the save (Action "CREAT", "MODIF") or before the deletion
// ("DELETE") of the OF line on which Line stands: its extension record
// made when missing, the trace of its location, operator and state under
// MAJ_TRC, and its state recomputed when a quantity other than 0 changed.
void SaveOFLineChanges(const std::string& Action, TKwCustomQuery& Line);
// DecomposeOF of OfId in mode "C", or "S" with WithOFLine; nothing for 0.
void DecomposeOFCreate(int64_t OfId, bool Option);
void DecomposeOFDelete(int64_t OfId, bool WithOFLine);
