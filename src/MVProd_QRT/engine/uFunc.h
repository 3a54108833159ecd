// The transaction record of a booking page (TTransac) and the routines of
// the engine that every page uses: field extraction, the SQL adaptation to
// the engine of [CONFIG] CONNEXION, the company parameters, the number
// texts with "." and ",". A page fills its record entry by entry; the
// record's checks look each entry up in the production database (each
// check on a connection of its own, values bound as parameters) and
// complete the record; a refusal leaves its French message in Message.
//
// Sources: uFunc.cpp (routines, Init, Assign, the connection),
// uFuncCtrl.cpp (the code checks), uFuncMaj.cpp (the column setters),
// uFuncPointage.cpp (the time bookings and the tokens), uFuncValide.cpp
// (the validation), uFuncOF.cpp (the OF and operation checks), uFuncInfo.cpp
// (the information lists), uFuncLot.cpp (lots, lane counters, control
// reports), uFuncReleve.cpp (the control report rows), uFuncTache.cpp (task and
// import-queue rows, stock queries), uFuncFichiers.cpp and uFuncFour.cpp (exchange
// files), uFuncSynthese.cpp (the synthesis file), uFuncImport.cpp (their
// imports).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "MVProd_QRT/kit/IWSaisie.h"
#include "MVProd_QRT/kit/IWSession.h"
#include "QrtBase.h"

namespace qrt {

// The n-th field (from 1) of Text cut at Separator; empty when there are
// fewer fields, n < 1 or Text is empty.
std::string ExtraitChamp(const std::string& Text, const std::string& Separator, int N);
// The last N characters (the whole text when it is shorter), the first N
// characters, and the number of characters (not bytes) of a UTF-8 text.
std::string Droite(const std::string& Text, int N);
std::string Gauche(const std::string& Text, size_t N);
size_t NbCaracteres(const std::string& Text);
// The number texts with "." and with ",".
std::string ReelEnTextePoint(double Value);
std::string ReelEnTexteVirgule(double Value);

// Fills "%s" and "%n:s" of Template with Arguments, which must be known
// identifiers (QrtKnownIdentifier; std::invalid_argument otherwise); for SQL
// Server, every double quote becomes a single quote and every "~" a line
// break (CR LF). Values never go through here: they go to the markers.
TSqlText FormatSQL(TKwDbEngine Engine, TSqlFragment Template, const std::vector<std::string>& Arguments = {});
// The engine named by the session's CONNEXION.
TSqlText FormatSQL(TSqlFragment Template, const std::vector<std::string>& Arguments = {});

// A connection with the session's CONNEXION and the password of its .PWD
// file, naming the commercial product's objects in the database of its
// MVDATABASENAME (the calling thread must serve a request: UserSession()). Inside a
// TQrtTransactionScope of the thread, the scope's connection.
std::unique_ptr<TBaseProduction> ConnexionProduction();

// One database transaction for every record operation that the calling
// thread runs while the scope lives: ConnexionProduction hands out the
// scope's connection. Commit makes the writes durable; a scope left without
// Commit (an exception) rolls them back. A scope opened inside another one
// joins it: only the outer scope commits.
class TQrtTransactionScope {
 public:
  TQrtTransactionScope();
  ~TQrtTransactionScope();
  TQrtTransactionScope(const TQrtTransactionScope&) = delete;
  TQrtTransactionScope& operator=(const TQrtTransactionScope&) = delete;
  void Commit();

 private:
  std::unique_ptr<TBaseProduction> FConnection;  // empty when joining
  bool FDone = false;
};

// The bounds of the numbers a booking writes, as the client's dictionary
// sizes the booking table's columns: quantities and rejects 12 digits with
// 2 decimals (ZAT_QPRO, ZAT_QREB), weights 14 digits with 8 decimals
// (ZAT_POIDSUNI, ZAT_POIDSTOT); a duration booked for a day holds 24 hours
// at most. None of them is negative, and rejects are part of what was made.
constexpr double kQuantiteMax = 9999999999.99;
constexpr double kPoidsMax = 999999.99999999;
constexpr double kDureeMax = 24;
// What the pages read with them: a quantity or reject count from 0 to
// kQuantiteMax (an empty field is 0); a quantity taken from a stock, above
// 0; a plate's measure or weight from 0 to kPoidsMax (empty for 0), its
// incident the same either side of 0.
constexpr TIWBornes kBornesQuantite{.Min = 0, .Max = kQuantiteMax, .VideVautZero = true};
constexpr TIWBornes kBornesQuantitePositive{.Min = 0, .Max = kQuantiteMax, .AuDessusDuMin = true};
constexpr TIWBornes kBornesMesure{.Min = 0, .Max = kPoidsMax, .VideVautZero = true};
constexpr TIWBornes kBornesIncident{.Min = -kPoidsMax, .Max = kPoidsMax, .VideVautZero = true};

// A validation refused by a check made again inside its transaction
// (another terminal booked the same act first): nothing is written, the
// record is as it was, and the operator reads the text.
class EQrtRefus : public EIWShownError {
 public:
  using EIWShownError::EIWShownError;
};

// How many times in all a transaction is run while the engine aborts it
// for lock conflicts with other terminals, and what the operator reads
// when the last run was aborted too.
constexpr int kEssaisTransaction = 4;
extern const char* const QrtSaisieNonEnregistree;

// Runs Body in a transaction scope of its own; Body commits it. When the
// engine aborts the transaction for a deadlock, the scope rolls back,
// Reprise puts back what Body changed outside the database, and Body runs
// again from its start, kEssaisTransaction times in all; then
// EIWShownError with QrtSaisieNonEnregistree. A lock wait that ran out (rows
// held elsewhere for the whole of [CONFIG] ATTENTE VERROU) ends it at once
// with that error. Inside an open scope Body joins it and runs once: the
// outer transaction is run again.
void QrtEnTransaction(const std::function<void(TQrtTransactionScope&)>& Body,
                      const std::function<void()>& Reprise = nullptr);

// The company parameter Code of company 1: its client value, else its
// default value; Default when there is neither row nor value.
std::string ParamSociete(const std::string& Code, const std::string& Default);

// The next value of the token Name of company 1 (TBLjeton), the row created
// at 0 when missing; one atomic step, so that two sessions never get the
// same value. Outside any transaction scope: a value given stays given.
long long JetonSuivant(const std::string& Name);

// Elapsed hours as "h : mm", the minutes cut, not rounded (0.75 gives
// "0 : 45", 2.05 gives "2 : 03").
std::string HeuresEnTexte(double Hours);

// The first column of the first row of Query with Arguments at its
// markers, as text; empty when there is no row.
std::string ValeurSQL(const TSqlText& Query, const TQrtArgs& Arguments = {});

// The trimmed text between the first Ouvrante and the first Fermante of
// Line; empty when either is missing or the closing one comes first.
std::string ValeurBalise(const std::string& Line, const std::string& Ouvrante, const std::string& Fermante);

// A control operation of a control routing as ChargeOpeGamme loads it,
// listed in OpesGamme under the decimal text of its CGL_ID.
struct TOpeGamme {
  int IdOpe = 0;     // CGL_ID
  int IdGamme = 0;   // CGL_CGT_ID
  int NumOpe = 0;    // CGL_NUMOP
  std::string Designation;
  int IdTypeControle = 0;  // CTO_ID
  int TypeControle = 0;    // CTO_TYPE: 1 attribute, 2 measure
  std::string DesiTypeControle, CodeCalibre, DesiCalibre;
  int TypeControle2 = 0;
  double CoteMin = 0, CoteMax = 0, CoteNom = 0;
  int IdTypeControle2 = 0;
  int IdEnumere = 0;  // CTO_ENT_ID: the values of an attribute control
  // What a report line copies besides: the gauge article and the unit.
  int IdArticleControle = 0;  // CGL_ART_IDC
  int IdUnite = 0;            // CGL_UNI_ID
};

// One value of an attribute list (TBLenumeres).
struct TTypeControle {
  int IdEnumere = 0;  // ENU_ID
  std::string Libelle;  // ENU_DESI1
  int Entier = 0;       // ENU_INT1
  int Rang = 0;         // ENU_RANG
};

// The values of a transaction record: what Init resets and Assign copies.
struct TTransacValues {
  // Kind and outcome
  std::string TypeTransac, Message;
  int IdCodeMvt = 0;
  // Operator and workstation
  std::string CodeOperateur, NomOperateur;
  int IdOperateur = 0;
  std::string FinAuto, CodePoste, DesiPoste;
  int IdPoste = 0;
  int MasqueSite = 1;
  // OF, operation, article and job
  std::string NumOF;
  int IdOF = 0;
  std::string NumOperation, DesiOperation;
  int IdOperation = 0;
  std::string CodeArticle, DesiArticle;
  int IdArticle = 0;
  std::string CodeUnite;
  int ArrondiUnite = 0;
  std::string CodeAffaireOF, DesiAffaireOF, CodeAffaire, DesiAffaire;
  int IdAffaire = 0;
  double QteOF = 0, QteLancee = 0, QteLivree = 0, QteResteARecevoir = 0, QteDispoPrecedente = 0;
  std::string CodeTiers, NumProgramme, CdeClient, FamilleOF, DesiNomenclature, Commentaire, Commentaire2;
  // The name of the synthesis file the validation wrote.
  std::string FichierSynthese;
  // Time booking
  std::string DateDebut, DateFin;
  int Sequence = 0;
  double TempsPasse = 0;
  std::string TempsPasseTexte;
  double TempsPasseFin = 0, TempsPasseTotal = 0;
  int IdPointage = 0;
  std::string EtatEnCours, EnCoursNumOF, EnCoursCodePoste, EnCoursDesiPoste, EnCoursNumOperation,
      EnCoursCodeAffaire, EnCoursDesiAffaire, EnCoursDesiOperation;
  std::string CodeDivers, DesiDivers, DesiPause, QteObligatoire;
  // Quantities and plate measures
  double QtePro = 0, QteReb = 0, PoidsUnitaire = 0;
  double Longueur = 0, Largeur = 0, Hauteur = 0, Poids = 0;
  double LongueurHL = 0, LargeurHL = 0, EpaisseurHL = 0, PoidsReelHL = 0;
  double Incident = 0;
  std::string Couloir, NumLotBF, CartBF;
  // Stock, lots, locations and reels
  std::string NumLot;
  int IdLot = 0;
  double QteStock = 0;
  std::string CodeEmplOrigine, CodeEmplDest;
  int IdDepotOrigine = 0, IdDepotDest = 0;
  std::string CodeSociete, DateMvt, NumBobineMere;
  double LongBobineMere = 0;
  int NumPalette = 0;
  std::string NumSerie;
  int IdSerie = 0;
  int NumTole = 0;
  std::string Ligne, Rang, Niveau;
  // Control reports
  int IdGammeControle = 0;
  std::string NumReleve;
  int IdReleve = 0;
  std::string LibelleGamme;
  double QteLotGamme = 0;
  int Echantillon = 0;
  double Frequence = 0;
  int IdLigneReleve = 0;
  double QteLotReleve = 0, QteRelevee = 0, QteAControler = 0;
  // The last act recorded on the subject when the page read it (MarqueLecture); -1 before.
  long long MarqueActe = -1;
};

class TTransac : public TTransacValues {
 public:
  TTransac() = default;
  TTransac(const TTransac&) = delete;
  TTransac& operator=(const TTransac&) = delete;

  // Text lists, owned by the record.
  std::vector<std::string> LignesInfo, IdsInfo, LignesSituation, LignesProgramme, LignesSynthese, FichierXML,
      FichierTexte;
  // The control operations of the routing, each line with its operation.
  struct TOpeLine {
    std::string Text;
    std::unique_ptr<TOpeGamme> Ope;
  };
  std::vector<TOpeLine> OpesGamme;

  // Resets the record before a transaction: every text empty and number 0
  // but TypeTransac, IdCodeMvt, QteStock and FamilleOF; MasqueSite 1; the
  // lists emptied.
  void Init();
  // Copies the texts and numbers of Source; the lists stay this record's own.
  void Assign(const TTransac& Source);

  // Code checks: true when accepted; a refusal leaves its message.
  bool CtrlCollaborateur(const std::string& Code);
  bool CtrlArticle(const std::string& Code);
  bool CtrlAffaire(const std::string& Code);
  bool CtrlCodeArticle(const std::string& Code);
  bool CtrlProgramme(const std::string& Programme);
  bool CtrlNumSerie(const std::string& Serie);
  bool CtrlCodeMvt(const std::string& Code);
  bool CtrlCodePause(const std::string& Code);
  bool CtrlPoste(const std::string& Code);
  // Side "O" (origin) or "D" (destination); another side stores nothing.
  bool CtrlLocalisation(const std::string& Code, const std::string& Side);
  bool CtrlDimensionsBF(const std::string& NumeroOF);
  // Always true: the verdict is Message (empty when accepted).
  bool CtrlQuantite(const std::string& Quantite);
  // The furnace lanes and lane groups "1", "2", "3", "12", "23", "123".
  bool CtrlPosition(const std::string& Position);
  bool CtrlValeurPositive(int Value);
  // At least one character, all of them digits.
  static bool EstNumerique(const std::string& Text);
  // Where to cut Text at Position (from 1) on a word boundary: the last
  // blank at or before Position, else Position.
  static int PositionCoupure(const std::string& Text, int Position);

  // Time bookings of TBLresat. Debut opens the row of "DEB_OF" and
  // "DEB_DIV" (first ending the running one when the operator ends
  // automatically); Fin closes the rows of an end, a departure or a pause,
  // leaving the suspended copies of a pause; other kinds write nothing.
  void Debut();
  void Fin();
  // The operator's open rows for a search mode ("M", "DIV", "MO", "MOP",
  // "SEQU", "PSE", "L", "P", "AFF", "OPE"): "N" none, "L" one (loaded into
  // the record), "O" several (listed in LignesInfo and IdsInfo).
  std::string RechercheDebut(const std::string& Mode);
  // The operator's running booking: "OK", or "NONOK" when there is none or
  // it belongs to a sequence (with its message).
  std::string CtrlSequenceEnCours();

  // Runs the completed transaction of its kind (TypeTransac), every row in
  // one database transaction: an error writes nothing. Every act is checked
  // again inside it, under the lock of the row it depends on (VerifieActe),
  // so that two terminals cannot both book it: the second raises EQrtRefus
  // with the page's message ("Vous avez déjà commencé cette opération",
  // "Vous êtes présent depuis ...", "Pas de début trouvé" ...). Quantities,
  // rejects and durations out of their range raise EIWShownError
  // ("VALEUR INCORRECTE").
  void Valide();
  // Notes in MarqueActe where the acts recorded on the subject of a
  // receipt, a reel, a co-product (the OF) or a transfer (the article) stand
  // as the page reads the subject, once the validation of another terminal
  // on it has committed; the validation refuses the act when one of its
  // kind was recorded on the subject since. Another kind notes nothing.
  void MarqueLecture();
  // The synthesis file of the lines in LignesSynthese: Windows-1252, CR LF.
  std::string OctetsSynthese() const;

  // The OF and its quantities (Operation may be empty for "REC_OF"); then
  // the operation of the OF that CtrlOF stored.
  bool CtrlOF(const std::string& NumeroOF, const std::string& Operation);
  bool CtrlOperation(const std::string& Operation);

  // Information lists: the operator's bookings (mode "M" or "L"; "C" or
  // "N"), the situation of an OF ("C" or "N"), the OFs of a programme ("OF"
  // or "N"), the current miscellaneous code ("D").
  std::string PointagesEnCours(const std::string& Mode);
  std::string SituationOF(int OfId);
  std::string ListeProgramme(const std::string& Programme);
  std::string InfoDivers();
  bool ChargeNomenclatureOF(const std::string& NumeroOF);
  bool ChargeFamilleOF(const std::string& NumeroOF);

  // Lots: the production lot (and, with [OPTIONS] SAISIE MONTAGE BOBINE,
  // its mother reel in the commercial product), the commercial lot of a
  // transfer; the serial lot and the article of an OF; the child lot of
  // the oldest link below a lot in the genealogy ("" when none).
  bool CtrlLot(const std::string& Lot);
  bool CtrlLotTransfert(const std::string& Lot);
  std::string LotDeOF(const std::string& NumeroOF);
  std::string ArticleDeOF(const std::string& NumeroOF);
  std::string PremierLotFils(int LotId);
  // The next value of the furnace lane counter "1", "2" or "3", drawn in
  // one atomic step; Value stays empty for another number or no row.
  void CompteurSuivant(const std::string& Numero, std::string& Value);

  // Control reports: the open report of the current work or of an
  // identifier, the operations of the control routing, the line of an
  // operation, the quantities added or given back by atomic updates.
  bool CtrlReleveOF();
  bool CtrlReleve(int ReleveId);
  bool ChargeOpeGamme();
  bool CtrlLigneReleve(int ReleveId, const TOpeGamme& Ope);
  bool MajReleveQuantites(int ReleveId, double QteControlee);
  bool DeduitQtControle(int ReleveId, double Quantite);
  // The report rows: the header of a number and the line of an operation
  // are created once and found afterwards; a measurement is always new.
  // Each answers the row's identifier.
  int CreeReleve(const std::string& Numero);
  int CreeLigneReleve(int ReleveId, const TOpeGamme& Ope);
  int CreeMesure(int LigneId, const std::string& Mesure, const std::string& Notes, int NumPiece,
                 int Resultat);
  // The values of an attribute list ordered by label; none without values.
  static std::unique_ptr<std::vector<TTypeControle>> ListeEnumeres(int EnumereId);

  // The stock of an article (with its lot), of a lot, of a lot in the
  // origin depot: the first group by depot, article and lot of the
  // commercial product's stock view; "Pas de ligne de stock" when none.
  bool StockArticle(const std::string& Code);
  bool StockLot(const std::string& Lot);
  bool StockLotDepot(const std::string& Lot);

  // The location of a slab: written onto its serial in the commercial
  // product when the serial is known, else into a location file of the
  // exchange folder.
  void EcritLocalisation();

  // Imports of the pending dimension and location files of the exchange
  // folder onto the serials of their keys; Status tells a missing folder
  // or no file. A malformed file is named in Message and left in place.
  // Each run is its own transaction: not inside a validation's.
  // The slab records of the production line's XML files: dimensions onto
  // a known serial, else an on-line dimension file for the OF; the record
  // is reset at the end.
  void ImportProduction(std::string& Status);
  void ImportDimensionsHL(std::string& Status);
  void ImportDimensionsEL(std::string& Status);
  void ImportLocalisationAvantROF(std::string& Status);
  // The quality files of the test benches: Charpy and tensile results
  // through the OF carrying the test identifier (an identifier no OF
  // carries goes into Message) or by the test piece's serial names.
  void ImportCharpy(std::string& Status);
  void ImportCharpyExterne(std::string& Status);
  void ImportTraction(std::string& Status);
  void ImportTractionExterne(std::string& Status);

  // Column setters: Column comes from the program, only the value is bound;
  // Status is emptied and stays empty. No matching row changes nothing.
  void MajChampOF(const std::string& Column, int OfId, std::string& Status, int OperationId, double Value);
  void MajChampSerieNum(const std::string& Column, int SerieId, std::string& Status, double Value);
  void MajChampSerieTexte(const std::string& Column, const std::string& Text, std::string& Status,
                          int SerieId);

 private:
  bool ChargeReleve(const TSqlText& Sql, const TQrtArgs& Keys, const char* Separator);
  bool StockGroupe(const TSqlText& Sql, const TQrtArgs& Keys, bool AvecLot);
  // The task and queue rows of a validation (uFuncTache.cpp).
  std::string ParametresTache(const std::string& Action) const;
  std::string TexteTransfert(bool Entree) const;
  void EcritTransfert();
  void EcritTaches(const std::vector<std::string>& Actions);
  // Body in QrtEnTransaction, the record's values and lists put back as
  // they were before each new run.
  void EnTransaction(const std::function<void(TQrtTransactionScope&)>& Body);
  // Exchange files (uFuncFichiers.cpp). A validation's files are held
  // until its statements have run, then written whole; they are removed
  // again when the transaction does not commit.
  struct TFichierEnAttente {
    std::string Dossier, Nom, Octets;
  };
  std::vector<TFichierEnAttente> FFichiers;
  void AjouteFichier(const std::string& SousDossier, const std::vector<std::string>& PartiesNom,
                     const std::string& Octets);
  std::vector<std::string> EcritFichiers();
  // Writes the held files, then commits; removes them when the commit fails.
  void CommitAvecFichiers(TQrtTransactionScope& Transaction);
  void HorsLigne();
  void EntreeFour();
  // True, with its message, when the OF already has a furnace-load file.
  bool FourDejaCharge();
  std::vector<int> SeriesDeCle(const std::string& Key);
  std::vector<int> SeriesCandidates(const std::string& Piece);
  void ImportQualite(const std::string& SousDossier, bool ParOF, bool Traction, std::string& Status);
  void ImportFichiers(const std::string& SousDossier, const char* Aucun,
                      const std::vector<std::string>& ColonnesNombres, const std::vector<std::string>& ColonnesTextes,
                      const std::vector<size_t>& Coupes, const std::vector<std::string>& TextesVides,
                      std::string& Status);
  std::string SequenceCouloirs();
  // The synthesis of the OFs waiting on the line (uFuncSynthese.cpp).
  void Synthese();
  void UneHeureSurOperation();
  // The checks of Valide made again in its transaction, under the lock of
  // the row the act depends on (uFuncActe.cpp); EQrtRefus with the page's
  // message when another terminal booked the act first.
  void VerifieActe(TBaseProduction& Db);
  void VerifiePointage(TBaseProduction& Db);
  // The bounds of the booked numbers (see QrtQuantiteMax).
  void VerifieValeurs() const;
  std::string SerieParDefaut();
};

}  // namespace qrt
