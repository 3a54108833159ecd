// The time bookings of the transaction record in TBLresat: the start and
// end of a booking, the suspension of the running rows by a pause, the
// search of the operator's open rows, the running booking that an automatic
// end closes, the tokens of TBLjeton and the elapsed-time text. Times are
// the texts "dd/mm/yyyy hh:nn:ss" of the booking table.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "MVProd_QRT/server/QrtIni.h"
#include "UTools.h"
#include "uFunc.h"
#include "uFunc_p.h"

namespace qrt {

long long JetonSuivant(const std::string& Name) {
  // A connection of its own even inside a validation: a token given is
  // never taken back, and its row is not held locked until the validation
  // ends.
  auto Db = NewConnection();
  // The increment is one statement: its row lock keeps two sessions apart.
  auto Step = [&]() -> std::optional<long long> {
    return QrtNewValue(
        Db->Run(Db->Dialect().IncrementReturning("TBLjeton", "JET_JETON", {}, "JET_TYPE = ? AND JET_SOCID = 1"),
                {Name}));
  };
  // Sessions racing to create the row: the losers' inserts fail (key or
  // deadlock) while the winner's may still wait on a lock, so the increment
  // is tried again until the row is there.
  for (int Attempt = 0; Attempt < 20; ++Attempt) {
    if (auto V = Step()) return *V;
    try {
      Db->Run(
          "INSERT INTO TBLjeton (JET_TYPE, JET_SOCID, JET_SOC_LINK, JET_DESI, JET_JETON) "
          "SELECT ?, 1, 1, ?, 0 FROM (SELECT 1 AS UN) D "
          "WHERE NOT EXISTS (SELECT 1 FROM TBLjeton WHERE JET_TYPE = ? AND JET_SOCID = 1)",
          {Name, "Séquences d'OF", Name});
    } catch (const EDatabaseError&) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5 * (Attempt + 1)));
    }
  }
  throw EDatabaseError("Base de données : le jeton " + Name + " n'a pas pu être créé");
}

std::string HeuresEnTexte(double Hours) {
  if (!std::isfinite(Hours)) return "0 : 00";
  std::string Sign = Hours < 0 ? "-" : "";
  // The decimals of the text of the number, not of its binary value:
  // 2.05 has the fraction 0.0500, which gives 3 minutes.
  char Buffer[64];
  std::snprintf(Buffer, sizeof Buffer, "%.10f", std::fabs(Hours));
  std::string Text = Buffer;
  size_t Point = Text.find('.');
  int Decimals = std::stoi(Text.substr(Point + 1, 4));
  int Minutes = Decimals * 60 / 10000;
  return Sign + Text.substr(0, Point) + " : " + (Minutes < 10 ? "0" : "") + std::to_string(Minutes);
}

namespace {

bool EstFinSansTemps(const std::string& Type) {
  return Type == "DEPART" || Type == "PAUSE" || Type == "DEB_PSE";
}

// Hours from the text Start to the text End.
double Heures(const std::string& Start, const std::string& End) {
  return (TexteEnDateHeure(End) - TexteEnDateHeure(Start)) * 24;
}

// The operation that a plate-mill start describes: the first one of the OF
// after Operation, else Operation itself.
void EcritDimensionsOperation(TBaseProduction& Db, const TTransac& T) {
  long long Numero = 0;
  NumeroOperation(T.NumOperation, Numero);
  auto Next =
      Db.First(QrtSelectFirst(Db.Engine(), 1, "OFL_OPER",
                              "FROM TBLligof WHERE OFL_CDL_IDOF = ? AND OFL_OPER > ? ORDER BY OFL_OPER"),
               {T.IdOF, Numero});
  if (Next) Numero = (*Next)[0].AsInteger();
  Db.Run(
      "UPDATE TBLligof SET OFL_COM1 = ?, OFL_COM2 = ? WHERE OFL_CDL_IDOF = ? AND OFL_OPER = ?",
      {ReelEnTextePoint(T.Longueur) + "x" + ReelEnTextePoint(T.Largeur) + "x" + ReelEnTextePoint(T.Hauteur),
       ReelEnTextePoint(T.Poids), T.IdOF, Numero});
}

}  // namespace

void TTransac::Debut() {
  if (TypeTransac != "DEB_OF" && TypeTransac != "DEB_DIV") return;
  auto Db = ConnexionProduction();
  std::string Now = DateHeureEnTexte(Maintenant());
  if (FinAuto == "X" && EtatEnCours == "OK") {
    // The running booking ends with the keyed quantity and no rejects.
    QteReb = 0;
    DateFin = Now;
    TempsPasse = Heures(DateDebut, DateFin);
    if (Sequence != 0)
      Db->Run(
          "UPDATE TBLresat SET ZAT_DATHFIN = ?, ZAT_TPPASS = ?, ZAT_QPRO = ?, ZAT_QREB = ?, ZAT_ETAT = 'F' "
          "WHERE ZAT_SEQU = ? AND ZAT_ETAT = 'D'",
          {DateFin, TempsPasse, QtePro, QteReb, Sequence});
    else
      Db->Run(
          "UPDATE TBLresat SET ZAT_DATHFIN = ?, ZAT_TPPASS = ?, ZAT_QPRO = ?, ZAT_QREB = ?, ZAT_ETAT = 'F' "
          "WHERE ZAT_ID = ?",
          {DateFin, TempsPasse, QtePro, QteReb, IdPointage});
  }
  if (TypeTransac == "DEB_DIV") {
    DateDebut = Now;
    Db->Run(
        "INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_COL_ID, ZAT_DATHDEB, ZAT_ETAT, ZAT_SEQU, ZAT_SOC_ID, "
        "ZAT_SIT_ID, "
        "ZAT_SITMS, ZAT_ART_ID, ZAT_PST_ID) VALUES (?, ?, ?, 'D', 0, 1, 1, ?, ?, ?)",
        {IdCodeMvt, IdOperateur, DateDebut, MasqueSite, IdArticle, IdPoste});
    return;
  }
  // A sequence's later OFs keep the sequence's start.
  if (Sequence == 0 || DateDebut.empty()) DateDebut = Now;
  bool Qvr = ModeQvr();
  std::string Memo;
  if (Qvr) {
    EcritDimensionsOperation(*Db, *this);
    Memo = ReelEnTextePoint(Incident);
  }
  Db->Run(
      "INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_DATHDEB, ZAT_PST_ID, "
      "ZAT_ETAT, "
      "ZAT_SEQU, ZAT_SOC_ID, ZAT_SIT_ID, ZAT_SITMS, ZAT_ART_ID, ZAT_ART_IDAFF, ZAT_MEMO) "
      "VALUES (?, ?, ?, ?, ?, ?, 'D', ?, 1, 1, ?, ?, ?, ?)",
      {IdCodeMvt, IdOF, IdOperation, IdOperateur, DateDebut, IdPoste, Sequence, MasqueSite, IdArticle,
       IdAffaire, Memo});
  if (Qvr) {
    std::string Status;
    MajChampOF("CLZ_CAR01", IdOF, Status, IdOperation, Incident);
  }
}

void TTransac::Fin() {
  static const char* const Kinds[] = {"FIN_OF", "FIN_DIV", "FIN_AFF", "DEPART", "PAUSE", "DEB_PSE"};
  bool Known = false;
  for (const char* K : Kinds) Known = Known || TypeTransac == K;
  if (!Known) return;
  auto Db = ConnexionProduction();
  double Now = Maintenant();
  DateFin = DateHeureEnTexte(Now);
  TempsPasseFin = Heures(DateDebut, DateFin);
  TempsPasseTexte = HeuresEnTexte(TempsPasseFin);
  TempsPasse = EstFinSansTemps(TypeTransac) ? 0 : TempsPasseFin;
  bool Qvr = ModeQvr();
  if (Qvr) {
    // A plate-mill operation is booked as one hour from now.
    DateFin = DateHeureEnTexte(Now + 1.0 / 24);
    TempsPasse = TempsPasseFin = 1;
    TempsPasseTexte = "1:00";
    std::string Status;
    MajChampOF("CLZ_CAR01", IdOF, Status, IdOperation, Incident);
  }

  // The running rows that the booking ends: the operator's, the
  // sequence's or its own, each statement of the end taking them all.
  TSqlFragment Where("ZAT_ID = ? AND ZAT_ETAT = 'D'");
  long long Key = IdPointage;
  if (EstFinSansTemps(TypeTransac)) {
    Where = "ZAT_COL_ID = ? AND ZAT_ETAT = 'D'";
    Key = IdOperateur;
  } else if (Sequence != 0) {
    Where = "ZAT_SEQU = ? AND ZAT_ETAT = 'D'";
    Key = Sequence;
  }

  bool Pause = TypeTransac == "PAUSE" || TypeTransac == "DEB_PSE";
  if (Pause)
    // The suspended part of each running row, in the rows' order.
    Db->Run(TSqlText(
                "INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_PST_ID, ZAT_SEQU, "
                "ZAT_SOC_ID, ZAT_SIT_ID, ZAT_SITMS, ZAT_ART_ID, ZAT_ART_IDAFF, ZAT_DATHDEB, ZAT_ETAT) "
                "SELECT ZAT_SCM_ID, ZAT_CDL_IDOF, ZAT_OFL_ID, ZAT_COL_ID, ZAT_PST_ID, ZAT_SEQU, ZAT_SOC_ID, "
                "ZAT_SIT_ID, ZAT_SITMS, ZAT_ART_ID, ZAT_ART_IDAFF, ?, 'P' FROM TBLresat WHERE ") +
                Where + " ORDER BY ZAT_ID",
            {DateFin, Key});

  bool SansQuantites = (Sequence != 0 || TypeTransac != "FIN_OF") && !Qvr && TypeTransac != "FIN_DIV";
  if (SansQuantites)
    // The interrupted part of a sequence row is "T", left out of the lists.
    Db->Run(TSqlText("UPDATE TBLresat SET ZAT_DATHFIN = ?, ZAT_TPPASS = ?, "
                     "ZAT_ETAT = CASE WHEN ? = 1 AND ZAT_SEQU > 0 THEN 'T' ELSE 'F' END WHERE ") +
                Where,
            {DateFin, TempsPasse, Pause ? 1 : 0, Key});
  else
    Db->Run(TSqlText("UPDATE TBLresat SET ZAT_DATHFIN = ?, ZAT_TPPASS = ?, ZAT_QPRO = ?, ZAT_QREB = ?, "
                     "ZAT_ETAT = 'F', ZAT_POIDSUNI = ?, ZAT_POIDSTOT = ? WHERE ") +
                Where,
            {DateFin, TempsPasse, QtePro, QteReb, PoidsUnitaire, Poids, Key});
}

namespace {

// The booking rows with their workstation, OF, operation and unit.
constexpr TSqlFragment LignesPointage =
    "SELECT Z.ZAT_ID, Z.ZAT_PST_ID, P.PST_CODE, P.PST_DESI, C.CDL_CODE, O.OFL_OPER, U.UNI_CODE, "
    "U.UNI_ARRO, "
    "Z.ZAT_CDL_IDOF, Z.ZAT_DATHDEB, Z.ZAT_SEQU, Z.ZAT_QPRO, Z.ZAT_QREB "
    "FROM TBLresat Z LEFT JOIN TBLposte P ON P.PST_ID = Z.ZAT_PST_ID "
    "LEFT JOIN TBLligcomde C ON C.CDL_ID = Z.ZAT_CDL_IDOF LEFT JOIN TBLligof O ON O.OFL_ID = Z.ZAT_OFL_ID "
    "LEFT JOIN TBLunite U ON U.UNI_ID = O.OFL_UNI_IDTR ";

}  // namespace

std::string TTransac::RechercheDebut(const std::string& Mode) {
  LignesInfo.clear();
  IdsInfo.clear();
  auto Db = ConnexionProduction();
  auto Read = [&](TSqlFragment Where, const TQrtArgs& P) { return Db->Run(Joint(LignesPointage, Where), P); };
  TKwDbResult R;
  if (Mode == "M")
    R = Read("WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT IN ('D', 'P') AND Z.ZAT_SCM_ID = 161 ORDER BY Z.ZAT_ID",
             {IdOperateur});
  else if (Mode == "DIV")
    R = Read(
        "WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT = 'D' AND Z.ZAT_CDL_IDOF = 0 AND Z.ZAT_SCM_ID = ? ORDER BY "
        "Z.ZAT_ID",
        {IdOperateur, IdCodeMvt});
  else if (Mode == "MO")
    R = Read("WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT = 'D' AND Z.ZAT_CDL_IDOF = ? ORDER BY Z.ZAT_ID",
             {IdOperateur, IdOF});
  else if (Mode == "MOP")
    R = Read("WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT = 'D' AND Z.ZAT_OFL_ID = ? ORDER BY Z.ZAT_ID",
             {IdOperateur, IdOperation});
  else if (Mode == "SEQU")
    R = Read("WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT = 'D' AND Z.ZAT_SEQU = ? ORDER BY Z.ZAT_ID",
             {IdOperateur, Sequence});
  else if (Mode == "PSE")
    R = Read("WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT = 'P' ORDER BY Z.ZAT_ID", {IdOperateur});
  else if (Mode == "L")
    R = Read("WHERE Z.ZAT_ID = ?", {IdPointage});
  else if (Mode == "P")
    R = Read("WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT IN ('D', 'P') ORDER BY Z.ZAT_ID", {IdOperateur});
  else if (Mode == "AFF")
    R = Read("WHERE Z.ZAT_COL_ID = ? AND Z.ZAT_ETAT = 'D' AND Z.ZAT_ART_IDAFF = ? ORDER BY Z.ZAT_ID",
             {IdOperateur, IdAffaire});
  else if (Mode == "OPE")
    R = Read("WHERE Z.ZAT_ETAT = 'D' AND Z.ZAT_CDL_IDOF = ? AND Z.ZAT_OFL_ID = ? ORDER BY Z.ZAT_ID",
             {IdOF, IdOperation});
  else
    throw std::invalid_argument("RechercheDebut : mode inconnu " + Mode);

  std::string Result;
  if (R.Rows.empty()) {
    Result = "N";
    if (Mode == "M")
      Message = "Vous n'avez pas pointé votre présence";
    else if (Mode == "PSE")
      Message = "Vous n'avez pas de pause en cours";
    else if (TypeTransac == "FIN_OF" || TypeTransac == "REC_OF")
      Message = "Pas de début trouvé";
  } else if (R.Rows.size() == 1) {
    Result = "L";
    const TKwDbRecord& Z = R.Record(0);
    IdPointage = Int(Z[0]);
    IdPoste = Int(Z[1]);
    CodePoste = Z[2].AsText();
    DesiPoste = Z[3].AsText();
    CodeUnite = Z[6].AsText();
    ArrondiUnite = Int(Z[7]);
    IdOF = Int(Z[8]);
    DateDebut = Z[9].AsText();
    Sequence = Int(Z[10]);
  } else {
    Result = "O";
    DateDebut = R.Record(0)[9].AsText();
    Sequence = Int(R.Record(0)[10]);
    for (const TKwDbRecord& Z : R.Records()) {
      std::string OfOp = Z[4].AsText() + "." + Z[5].AsText();
      if (Mode == "SEQU" || Mode == "AFF")
        LignesInfo.push_back(" " + OfOp + " commencé le " + Z[9].AsText() + " quantité produite " +
                             Z[11].AsText() + " dont " + Z[12].AsText() + " rebuts");
      else
        LignesInfo.push_back(" " + OfOp + " depuis " + Z[9].AsText());
      IdsInfo.push_back(Z[0].AsText());
    }
  }
  if (Sequence > 0 && TypeTransac == "FIN_OF" && Mode != "SEQU") return RechercheDebut("SEQU");
  return Result;
}

std::string TTransac::CtrlSequenceEnCours() {
  LignesInfo.clear();
  IdsInfo.clear();
  auto Db = ConnexionProduction();
  // Running OF rows (code 125 on an OF header line) and rows of other codes
  // but presence; in plate-mill mode those of every operator.
  constexpr TSqlFragment Lignes =
      "SELECT Z.ZAT_ID, Z.ZAT_SEQU, Z.ZAT_DATHDEB, U.UNI_CODE, C.CDL_CODE, P.PST_CODE, P.PST_DESI, "
      "O.OFL_OPER, "
      "O.OFL_DESI, J.ART_CODE, J.ART_DESI1, Z.ZAT_CDL_IDOF, Z.ZAT_OFL_ID, A.ART_CODE, A.ART_DESI1, "
      "Z.ZAT_PST_ID "
      "FROM TBLresat Z LEFT JOIN TBLligcomde C ON C.CDL_ID = Z.ZAT_CDL_IDOF "
      "LEFT JOIN TBLligof O ON O.OFL_ID = Z.ZAT_OFL_ID LEFT JOIN TBLposte P ON P.PST_ID = Z.ZAT_PST_ID "
      "LEFT JOIN TBLunite U ON U.UNI_ID = O.OFL_UNI_IDTR LEFT JOIN TBLarticle J ON J.ART_ID = "
      "Z.ZAT_ART_IDAFF "
      "LEFT JOIN TBLarticle A ON A.ART_ID = Z.ZAT_ART_ID "
      "WHERE Z.ZAT_ETAT = 'D' AND Z.ZAT_SCM_ID <> 161 "
      "AND ((Z.ZAT_SCM_ID = 125 AND C.CDL_SCM_ID = 29) OR Z.ZAT_SCM_ID <> 125) ";
  TKwDbResult R = ModeQvr() ? Db->Run(Joint(Lignes, "ORDER BY Z.ZAT_ID"))
                           : Db->Run(Joint(Lignes, "AND Z.ZAT_COL_ID = ? ORDER BY Z.ZAT_ID"), {IdOperateur});
  if (R.Rows.empty()) return "NONOK";
  const TKwDbRecord& Z = R.Record(0);
  Sequence = Int(Z[1]);
  std::string Result = "OK";
  if (Sequence != 0) {
    Result = "NONOK";
    Message =
        "Vous avez une séquence OF en cours  débutée , veuillez la terminer, gestion fin automatique "
        "impossible";
  }
  IdPointage = Int(Z[0]);
  DateDebut = Z[2].AsText();
  CodeUnite = Z[3].AsText();
  EnCoursNumOF = Z[4].AsText();
  EnCoursCodePoste = Z[5].AsText();
  EnCoursDesiPoste = Z[6].AsText();
  EnCoursNumOperation = Z[7].AsText();
  EnCoursDesiOperation = Z[8].AsText();
  EnCoursCodeAffaire = Z[9].AsText();
  EnCoursDesiAffaire = Z[10].AsText();
  if ((TypeTransac == "FIN_OF" || TypeTransac == "FIN_DIV") && FinAuto == "X") {
    NumOF = EnCoursNumOF;
    CodePoste = EnCoursCodePoste;
    DesiPoste = EnCoursDesiPoste;
    NumOperation = EnCoursNumOperation;
    DesiOperation = EnCoursDesiOperation;
    CodeAffaireOF = EnCoursCodeAffaire;
    DesiAffaireOF = EnCoursDesiAffaire;
    IdOF = Int(Z[11]);
    IdOperation = Int(Z[12]);
    CodeArticle = Z[13].AsText();
    DesiArticle = Z[14].AsText();
    IdPoste = Int(Z[15]);
  }
  return Result;
}

}  // namespace qrt
