// The rules without a screen behind the where-used tree (FRMcasemploi),
// the groups of options and technical modifications (FRMoptvar) and the
// choice of options for a manufacturing order (FRMselopt): the users of an
// article with their cumulated quantities, the option numbers and the
// mandatory flag of an owner's groups, the lines of a group, and the
// selection rules and the copies it leaves under a token.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One node of the where-used tree: a nomenclature header using the article
// (or, below, using its parent), the quantity cumulated along the path.
struct TWhereUsedNode {
  int32_t NotId = 0;
  double Quantity = 0;
  std::string Text;  // "3 CODE (2) Label"
  std::vector<TWhereUsedNode> Children;
};

// The where-used tree of ArtId: one top node per line using it in a header
// of type PRO (Product) or COL, with below each the headers using that one
// (of any type), their quantity multiplied along the way. A header already
// on the current path is not followed again, so cyclic data ends. When the
// article is used nowhere, its own headers of that type at quantity 1.
std::vector<TWhereUsedNode> WhereUsedTree(int32_t ArtId, bool Product);
// The node text: quantity (point as separator), code, index, label.
std::string WhereUsedNodeText(double Quantity, const std::string& Code, int32_t Index, const std::string& Label);

// The highest GPT_OPTION of the owner's groups of kind PrefId plus 1.
int32_t NextOptionNumber(std::string_view PrefId, int32_t LienId);
// Gives every group of the owner and kind the mandatory flag ("X" or "").
void SetOwnerMandatory(std::string_view PrefId, int32_t LienId, bool Mandatory);
// The latest nomenclature (highest index, deleted ones left out) of ArtId;
// 0 when none.
int32_t LatestNomenclature(int32_t ArtId);
// True when group GptId already has a line for article ArtId.
bool GroupHasArticle(int32_t GptId, std::string_view PrefId, int32_t ArtId);
// Adds a line to group GptId: the article, the nomenclature line (remove
// mode) or 0, the sub-nomenclature, the direction, quantities 1 and both
// change types "Coef". Refused ("Il faut d'abord créer un nouvel
// ensemble", "Cet article fait déjà parti de l'ensemble !") by an abort
// message; the new GPL_ID.
int32_t AddGroupLine(int32_t GptId, std::string_view PrefId, int32_t ArtId, int32_t NolId, int32_t NotIdIndi, int Sens);
// The first line of a new technical modification: the modified article
// taken away (direction -1, quantities 1, both change types "Coef").
int32_t AddTechChangeFirstLine(int32_t GptId, std::string_view PrefId, int32_t ArtId);
// The checks of a group header before its post, in order: the date, the
// option number of a NOTOPT group, the article range; an empty text when
// it may be posted. EndCode is set to StartCode (and EndId to StartId)
// when only the start is given.
std::string CheckGroupHeader(std::string_view PrefId, bool HasDate, int32_t Option, const std::string& StartCode,
                             std::string& EndCode, int32_t StartId, int32_t& EndId);

// "Plusieurs éléments sélectionnés pour l'option n° %d" for the lowest
// option number holding two of the groups Ids; empty when none does.
std::string SeveralChoicesMessage(const std::vector<int32_t>& Ids);

// The options ticked on the selection screen of one owner's groups.
class TOptionSelection {
public:
  TOptionSelection(std::string PrefId, int32_t LienId) : FPrefId(std::move(PrefId)), FLienId(LienId) {}
  // Ticks GptId or unticks it when ticked; the other groups of its option
  // number are unticked.
  void Toggle(int32_t GptId);
  bool Contains(int32_t GptId) const;
  const std::vector<int32_t>& Ids() const { return FIds; }
  // An empty text when the selection may be stored, else the message:
  // several groups of one option, then the first mandatory option with
  // none ticked.
  std::string Validate() const;
  // Copies the ticked groups as OF_TMP rows under a new token of the
  // counter GPT, in one transaction, and leaves the token in PAR_I
  // OF_GPT_JETON (0 when nothing is ticked); the token.
  int64_t Store() const;

private:
  std::string FPrefId;
  int32_t FLienId;
  std::vector<int32_t> FIds;
};
