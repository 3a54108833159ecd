// The window of the demo's commercial-management stand-in, "Gestion
// commerciale (démonstration)" (TavGescom): what the commercial product's
// users do there for the plant, on its own database. Its pages: the
// articles (made with their stock tracking and their supplier's product),
// the customer orders (a new one line by line), the supplier orders the
// plant sent (a line received into a depot, on its lot or serial), the
// stock by depot, lot and serial, and the import queue (what the plant
// sent, what was refused and why; a refused document tried again). Every
// entry goes through RereviruCommercialEntries.h; a refusal is a message.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TKwButton;
class TKwComboBox;
class TKwDbBackend;
class TKwEdit;
class TKwLabel;
class TKwPageControl;
class TKwTabSheet;
class TStringGrid;
struct TKwDbResult;

class TFGescom : public TForm {
  TAV_PERSISTENT(TFGescom)
 public:
  // The window on Db (the stand-in's database, kept by the caller); its
  // caption names Database.
  TFGescom(TComponent* AOwner, TKwDbBackend& Db, const std::string& Database);

  TKwPageControl* PGCmain;
  TKwTabSheet *TABart, *TABvte, *TABach, *TABstk, *TABaut;
  TKwLabel* LABbase;
  TKwButton* BTNactu;
  // Articles.
  TStringGrid* GRDart;
  TKwEdit *EDIartcode, *EDIartdesi, *EDIartpa, *EDIartref, *EDIartprix, *EDIartdelai;
  TKwComboBox *CBXartfam, *CBXartuni, *CBXartsuivi, *CBXartfou;
  TKwButton* BTNartcree;
  // Customer orders: the new order's lines kept in GRDvtelig until saved.
  TStringGrid *GRDvte, *GRDvtelig;
  TKwComboBox *CBXvtecli, *CBXvteart;
  TKwEdit *EDIvteref, *EDIvteqte, *EDIvtedate, *EDIvteprix;
  TKwButton *BTNvteligne, *BTNvtevide, *BTNvtecree;
  // Supplier orders: the selected line received.
  TStringGrid* GRDach;
  TKwEdit *EDIachqte, *EDIachlot, *EDIachserie;
  TKwComboBox* CBXachdep;
  TKwButton* BTNachrec;
  // Stock and the import queue.
  TStringGrid *GRDstk, *GRDaut;
  TKwButton* BTNautrel;

  // Every list and choice read again.
  void Refresh();
  void BTNartcreeClick(TObject*);
  void BTNvteligneClick(TObject*);
  void BTNvtevideClick(TObject*);
  void BTNvtecreeClick(TObject*);
  void BTNachrecClick(TObject*);
  void BTNautrelClick(TObject*);

 private:
  struct TPendingLine {
    std::string Article, Quantity, Delivery, Price;
  };
  void ShowPending();
  TKwDbBackend* FDb;
  std::vector<TPendingLine> FPending;
};

// The captions of the tracking choices, in the order of TCommercialTracking.
const std::vector<std::string>& CommercialTrackingCaptions();
