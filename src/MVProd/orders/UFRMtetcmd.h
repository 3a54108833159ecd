// The order screens over the shared order tables: FRMtetcmdvte, the sales
// orders ("Commandes de vente"), where each user marks headers and lines
// with a selection bit of their own, tests the feasibility of a line or of
// a whole order, and creates (launches, prints) an OF per selected line;
// FRMtetcmdach, the purchase orders ("Commandes d'achat"), with the
// supplier's article reference, the follow-up quantities and the closing
// of a line. Both rank and indent lines, fill a new line from its header
// and article, keep the header's delivery state after each post, refuse
// the deletion of a delivered order and search the header list. The
// routines of the areas above orders go through OrderServices().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TCanvas;
class TKwButton;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbLookup;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

// Bit toggled in Column (a selection mask) of T's current record, posted.
void ToggleUserSelection(TKwCustomQuery& T, const char* Column, int64_t Bit);
// Bit set on every line of order CdtId that does not have it yet.
void SelectAllOrderLines(int64_t CdtId, int64_t Bit);
// One OF per sales line selected with Bit (of every order) whose quantity
// is above 0, linked to its line by CDL_CDL_IDOF and launched when Launch
// is set; every user's selection of the line ends. The OF made.
std::vector<int64_t> CreateOFsFromSelectedLines(int64_t Bit, bool Launch);
// The OF print RPFof01 over the code range of Ofs; when the report answers
// that it printed, the OF lines are stamped with the user, today's date
// and the time. True when stamped. Report runs the report (OpenReport
// when empty) and answers the package's text.
using TReportRunner = std::function<std::string(const std::string& ReportName, const std::string& Params)>;
bool PrintCreatedOFs(const std::vector<int64_t>& Ofs, const TReportRunner& Report = {});
// The feasibility of every sales line of order CdtId: this order's earlier
// requirement lines replaced by the decomposition of its open manufactured
// lines, the availability of their articles and the lines' flags
// CDL_BSFAIS computed again.
void CalcOrderFeasibility(int64_t CdtId, int64_t Bit);

// What both order screens share: the header list and fields, the lines,
// their rank and level prompts, a new line's defaults and amounts, the
// header state after a post, the deletion rule and the quick search.
class TFRMtetcmd : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtetcmd)
public:
  explicit TFRMtetcmd(TComponent* AOwner);
  ~TFRMtetcmd() override;

  TKwTable* TBLtetcomde = nullptr;
  TKwTable* TBLligcomde = nullptr;
  TKwDbNav* DNV1 = nullptr;
  TKwDbNav* DNV2 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwDbLookup* DBLtiers = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABlignes = nullptr;
  TKwButton* BTNsyncmv = nullptr;
  TKwButton* BTNrang = nullptr;
  TKwButton* BTNniveau = nullptr;
  TKwButton* BTNmultidim = nullptr;
  TKwDbLookup* DBLindice = nullptr;

  void BTNrangClick(TObject* Sender);
  void BTNniveauClick(TObject* Sender);
  void BTNmultidimClick(TObject* Sender);
  void Search();
  const std::string& SearchExpr() const { return FSearch; }

protected:
  // Binds the shared events; Kind is the header's order kind.
  void SetUpOrderScreen(int64_t Kind);
  // The line's buttons after a scroll; the shared multi-dimension button
  // and nomenclature-index lookup first.
  virtual void LineScrolled();
  // The current order's lines moved under ScmId from the order-line picker
  // and its draft entry; the order's state and lists read again.
  void ShipOrReceive(int64_t ScmId);
  int64_t CurrentOrder() const;
  std::string FSearch;

private:
  void HeaderScrolled();
  void LineInserted();
  void LineBeforePost();
  void LineAfterPost();
  int64_t FKind = 0;
  int64_t FLineArticle = 0;
  double FLineQuantity = 0;
};

class TFRMtetcmdvte : public TFRMtetcmd {
  TAV_PERSISTENT(TFRMtetcmdvte)
public:
  explicit TFRMtetcmdvte(TComponent* AOwner) : TFRMtetcmd(AOwner) {}

  TKwButton* BTNfaiscde = nullptr;
  TKwButton* BTNcreof = nullptr;
  TKwButton* BTNtstfais = nullptr;
  TKwButton* BTNof = nullptr;
  TKwButton* BTNligselall = nullptr;
  TKwButton* BTNliv = nullptr;

  void FRMtetcmdvteCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void DBR2DblClick(TObject* Sender);
  void BTNligselallClick(TObject* Sender);
  void BTNfaiscdeClick(TObject* Sender);
  void BTNcdetstfaisClick(TObject* Sender);
  void BTNtstfaisClick(TObject* Sender);
  void BTNcreofClick(TObject* Sender);
  void BTNofClick(TObject* Sender);
  void BTNsyncmvClick(TObject* Sender);
  void BTNlivClick(TObject* Sender);
  void HeaderMenuClick(int Item);
  void LineMenuClick(int Item);

protected:
  void LineScrolled() override;

private:
  // The imports from the commercial-management product, then the headers.
  void Refresh(bool Message);
  // New orders typed here, while the commercial link is off.
  void TakeOwnOrders();
  void PaintMark(TKwDbBrowse& Browse, const char* Table, const char* Key, TCanvas& Canvas, int Col,
                 const std::vector<std::string>& Values);
  std::unique_ptr<TBitmap> FCheck;
};

class TFRMtetcmdach : public TFRMtetcmd {
  TAV_PERSISTENT(TFRMtetcmdach)
public:
  explicit TFRMtetcmdach(TComponent* AOwner) : TFRMtetcmd(AOwner) {}

  TKwTabSheet* TABsuivi = nullptr;
  TKwButton* BTNmarque = nullptr;
  TKwDbLookup* DBLaff = nullptr;
  TKwDbLookup* DBLrub = nullptr;
  TKwButton* BTNremises = nullptr;
  TKwButton* BTNrec = nullptr;

  void FRMtetcmdachCreate(TObject* Sender);
  void DBR2DblClick(TObject* Sender);
  void BTNmarqueClick(TObject* Sender);
  void BTNsyncmvClick(TObject* Sender);
  void BTNrecClick(TObject* Sender);
  void LineMenuClick(int Item);

protected:
  void LineScrolled() override;
};

// The line menu of both screens' articles: 1 the article, 2 its stock, 3
// its nomenclature, 4 its routing, 5 its open OF.
void OpenLineArticleMenu(int64_t ArtId, int Item);
