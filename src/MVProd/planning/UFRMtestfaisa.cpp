// The feasibility test screen's class.
#include "MVProd/planning/UFRMtestfaisa.h"

#include "MVProd/planning/MvFeasibility.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "MVProd/shell/MvSysLists.h"
#include "TavVcl/controls/KwLabel.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUetatligcd();
TKwRtEnuItem* ENUetatligof();

namespace {

struct TFRMtestfaisaRegistrar {
  TFRMtestfaisaRegistrar() {
    RegisterClasses({&TButton::StaticClass()});
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMtestfaisa::StaticClass());
  }
} FRMtestfaisaRegistrar;

void Reopen(TKwTable& T, const TSqlText& Where) {
  T.SetActive(false);
  T.SetWhereClause(Where.Str());
  T.SetActive(true);
}

}  // namespace

TAV_DEFINE_COMPONENT(TFRMtestfaisa, TKwBaseForm, m) {
  m.Field("TBLparam", &TFRMtestfaisa::TBLparam);
  m.Field("TBLtmpnol", &TFRMtestfaisa::TBLtmpnol);
  m.Field("TBLevolstock", &TFRMtestfaisa::TBLevolstock);
  m.Field("DBR1", &TFRMtestfaisa::DBR1);
  m.Field("DBRevolstock", &TFRMtestfaisa::DBRevolstock);
  m.Field("BTNapply", &TFRMtestfaisa::BTNapply);
  m.Field("BTNimp", &TFRMtestfaisa::BTNimp);
  m.Field("BTNcreof", &TFRMtestfaisa::BTNcreof);
  m.Field("BTNselall", &TFRMtestfaisa::BTNselall);
  m.Field("DBLart", &TFRMtestfaisa::DBLart);
  m.Field("PANstatus", &TFRMtestfaisa::PANstatus);
  m.Field("LABstatus", &TFRMtestfaisa::LABstatus);
  m.Method("FRMtestfaisaDataInit", &TFRMtestfaisa::FRMtestfaisaDataInit);
  m.Method("FRMtestfaisaCreate", &TFRMtestfaisa::FRMtestfaisaCreate);
}

TFRMtestfaisa::TFRMtestfaisa(TComponent* AOwner) : TKwBaseForm(AOwner) {}

TFRMtestfaisa::~TFRMtestfaisa() = default;

namespace {

// The columns of the result list and of the stock evolution, as laid out
// by their column definitions.
constexpr int kColSelection = 0, kColId = 1, kColLevel = 3, kColArticle = 4, kColNeed = 6, kColSimulated = 7;
constexpr int kColEvolutionQty = 5;

// A number as a list shows it ("1 250,5"), 0 for anything else.
double ShownNumber(const std::string& Text) {
  std::string plain;
  for (size_t i = 0; i < Text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    if (c == ' ') continue;
    if (c == 0xC2 && i + 1 < Text.size() && static_cast<unsigned char>(Text[i + 1]) == 0xA0) {
      ++i;  // a non-breaking space
      continue;
    }
    plain += c == ',' ? '.' : static_cast<char>(c);
  }
  return static_cast<double>(StrToFloatDef(plain, 0));
}

}  // namespace

void TFRMtestfaisa::PaintResultCell(TCanvas& Canvas, int ACol, const std::vector<std::string>& Values) {
  const auto value = [&Values](int Col) { return Col < static_cast<int>(Values.size()) ? Values[Col] : std::string(); };
  const TRect r = DBR1->PaintRect;
  if (ACol == kColArticle) {
    Canvas.FillRect(r);
    const int level = static_cast<int>(StrToInt64Def(Trim(value(kColLevel)), 0));
    Canvas.TextRect(r, r.Left + 8 * (level + 1), r.Top + 2, Trim(value(kColArticle)));
    DBR1->CellPainted = true;
  } else if (ACol == kColId) {
    Canvas.FillRect(r);
    // Without the registry's image (a client without its pictures) a red
    // disc of its size marks the shortage.
    if (ShownNumber(value(kColNeed)) > ShownNumber(value(kColSimulated))) {
      if (FShortage && !FShortage->Empty()) {
        Canvas.Draw(r.Left + 2, r.Top + 1, *FShortage);
      } else {
        const TColor brush = Canvas.Brush().Color;
        Canvas.Brush().Color = clRed;
        Canvas.Pen().Color = clRed;
        Canvas.Ellipse(::Rect(r.Left + 2, r.Top + 2, r.Left + 14, r.Top + 14));
        Canvas.Brush().Color = brush;
      }
    }
    DBR1->CellPainted = true;
  } else if (ACol == kColSelection) {
    Canvas.FillRect(r);
    if (CellHasSelectionBit(Trim(value(kColSelection)), UserSelectionBit)) {
      if (FCheck && !FCheck->Empty()) {
        Canvas.StretchDraw(::Rect(r.Left, r.Top, r.Right - 1, r.Bottom - 1), *FCheck);
      } else {  // a green check without the registry's image
        const int h = r.Height();
        Canvas.Pen().Color = clGreen;
        Canvas.Pen().Width = 2;
        Canvas.Polyline({Point(r.Left + h / 4, r.Top + h / 2), Point(r.Left + h / 2 - 1, r.Bottom - h / 4 - 1),
                         Point(r.Left + h - 3, r.Top + h / 4)});
        Canvas.Pen().Width = 1;
      }
    }
    DBR1->CellPainted = true;
  }
}

void TFRMtestfaisa::PaintEvolutionCell(TCanvas& Canvas, int ACol, const std::vector<std::string>& Values) {
  if (ACol != kColEvolutionQty || ACol >= static_cast<int>(Values.size())) return;
  const TRect r = DBRevolstock->PaintRect;
  const std::string text = FormatFloat(ResolvePicture("$QTE$"), ShownNumber(Values[ACol]));
  Canvas.FillRect(r);
  Canvas.TextRect(r, r.Right - 2 - Canvas.TextWidth(text), r.Top + 2, text);
  DBRevolstock->CellPainted = true;
}

void TFRMtestfaisa::Loaded() {
  TKwBaseForm::Loaded();
  BTNapply->OnClick = [this](TObject* S) { BTNapplyClick(S); };
  BTNimp->OnClick = [this](TObject* S) { BTNimpClick(S); };
  BTNselall->OnClick = [this](TObject* S) { BTNselallClick(S); };
  BTNcreof->OnClick = [this](TObject* S) { BTNcreofClick(S); };
  DBR1->OnDblClick = [this](TObject* S) { DBR1DblClick(S); };
  DBR1->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int Col, int, const TArrayString& Values) {
    PaintResultCell(Canvas, Col, Values);
  };
  DBRevolstock->OnBrowsePaint = [this](TObject*, TCanvas& Canvas, int Col, int, const TArrayString& Values) {
    PaintEvolutionCell(Canvas, Col, Values);
  };
  // Closing drops the entry row's pending changes.
  OnCloseQuery = [this](TObject*, bool& CanClose) {
    // A wait for another session's simulation is cancelled first.
    if (FWaiting) {
      FCancelWait = true;
      CanClose = false;
      return;
    }
    if (TBLparam && InEditModes(TBLparam->State)) TBLparam->Cancel();
  };
  // Enter and the popup item 950 toggle the row while OUVRIR_FIC is on.
  DBR1->OnPopup = [](TObject*, std::string& Items) {
    if (PAR_B["OUVRIR_FIC"]) Items = "950=Sélectionner/Déselectionner;" + Items;
  };
  DBR1->OnMenuItemClick = [this](TObject*, int Item) {
    if (Item == 950 && PAR_B["OUVRIR_FIC"]) DBR1DblClick(DBR1);
  };
  DBR1->OnKeyPress = [this](TObject*, char32_t& Key) {
    if (Key == '\r' && PAR_B["OUVRIR_FIC"]) {
      DBR1DblClick(DBR1);
      DBR1->SetFocus();
    }
  };
}

void TFRMtestfaisa::FRMtestfaisaDataInit(TObject*) {
  // The open lines of the current row's article that its latest
  // availability calculation took in, inputs before outputs on one date.
  TBLevolstock->SetMasterExpr(
      SqlFormat("SELECT (CDL_QTCOM-CDL_QTLIV)*LJ2.SCM_SENS AS CDL_QT, CDL_QTSIM, CDL_QTFAIS, CDL_CODE, LJ1.TIE_CODE AS "
                "CDL_TIE_CODE, CDL_DATNEG, LJ2.SCM_DESI AS CDL_SCM_DESI, LJ2.SCM_SENS AS CDL_SCM_SENS, CDL_BSFAIS, "
                "CDL_CBNIDP, CDL_CBNIDF, CDL_CDL_IDGRP, CDL_ID, CDL_CODERESS, LJ1.TIE_DESI AS CDL_TIE_DESI FROM TBLligcomde "
                "LEFT JOIN TBLtiers AS LJ1 ON LJ1.TIE_ID=CDL_TIE_ID LEFT JOIN TBLsyscodmov AS LJ2 ON LJ2.SCM_ID=CDL_SCM_ID "
                "WHERE CDL_ART_ID=TP0_ART_ID AND CDL_GFLAG & 1 <> 0 AND CDL_ETAT<>%d AND CDL_ETATOF<>%d ORDER BY "
                "CDL_DATNEG, CDL_SCM_SENS DESC",
                {ENUetatligcd()->GetIntVal("SOL"), ENUetatligof()->GetIntVal("S")}, SessionEngine)
          .Str());
  if (ParamString("Mode") == "Auto") QueryExec("DELETE FROM TBLtmpnol WHERE TP0_USER=%s", {PAR_S["USER_ID"]});
}

void TFRMtestfaisa::FRMtestfaisaCreate(TObject*) {
  PANstatus->SetVisible(false);
  LABstatus->Font().SetStyle({fsBold});
  FShortage = std::make_unique<TBitmap>();
  FCheck = std::make_unique<TBitmap>();
  if (KwBmpManager) {
    KwBmpManager->GetBitmap("IMGrestricrou", *FShortage);
    KwBmpManager->GetBitmap("IMGcheck0", *FCheck);
  }
  // The user's parameter row (made the first time by the session's rule)
  // and the user's result rows.
  if (!TBLparam->Active) TBLparam->QueryExec(TSqlText::Trusted(TBLparam->SqlText));
  Reopen(*TBLtmpnol, SqlFormat("TP0_USER=%s", {PAR_S["USER_ID"]}, SessionEngine));
  FExclude = GetParamSoc("FAIS_EXCLUOFVTE", "N") == "O";
  DBR1->SetColDef("#7~0~S~20~TP0_SELUSR~~~~~~20~TP0_ID~~~~~Date~52~TP0_DATE~~~~~Level~0~TP0_LEVEL~~~~~Article~158~"
                  "TP0_ART_CODE~~~~~Libellé~248~TP0_ART_DESI1~~~~~Quantité~90~TP0_QTCOM~~~~~Qté simulée~90~TP0_QTSIM~~~~~"
                  "Manquants~90~TP0_QTMANQ~~~~~Qté stock~90~TP0_QTSTOCK~~~~");
  std::string evol =
      "#7~0~N°~90~CDL_CODE~~~~~Mouvement~150~CDL_SCM_DESI~~~~~Tiers~98~CDL_TIE_CODE~~~~~Libellé Tiers~150~"
      "CDL_TIE_DESI~~~~~Délai~52~CDL_DATNEG~~~~~Quantité~70~CDL_QT~~~~~Simulé~70~CDL_QTSIM~~~~~Faisabilité~70~"
      "CDL_QTFAIS~~~~~Etat~20~CDL_BSFAIS~~~~";
  if (PAR_B["DEBUG"]) evol += "~ID~40~CDL_ID~~~~~IDGRP~40~CDL_CDL_IDGRP~~~~~Cod Ress~80~CDL_CODERESS~~~~";
  DBRevolstock->SetColDef(evol);
  if (ParamString("Mode") == "Auto") {
    if (!InEditModes(TBLparam->State)) TBLparam->Edit();
    TBLparam->Field("PAR_ART_ID1")->SetAsString(ParamString("ArtID"));
    TBLparam->Field("PAR_QTCOM")->SetAsString(ParamString("QtCom"));
    TBLparam->Field("PAR_DATE1")->SetAsString(ParamString("DatNeg"));
    DBLart->SetEnabled(false);
  }
  if (ParamString("Appel") == "VTE") BTNapplyClick(nullptr);
}

void TFRMtestfaisa::BTNapplyClick(TObject*) {
  // "Annuler" while another session's simulation is waited for.
  if (FWaiting) {
    FCancelWait = true;
    return;
  }
  if (InEditModes(TBLparam->State)) TBLparam->Post();
  PANstatus->SetVisible(true);
  QueryExec("DELETE FROM TBLtmpnol WHERE TP0_USER=%s", {PAR_S["USER_ID"]});
  LABstatus->SetCaption("Simulation en cours");
  PANstatus->SetColor(TColor(0xFF0000));  // blue
  PANstatus->Repaint();
  struct TRefresh {
    TKwTable& T;
    ~TRefresh() { T.Refresh(); }
  } refresh{*TBLtmpnol};
  const int64_t article = FieldInt(*TBLparam, "PAR_ART_ID1");
  if (article == 0) MsgAbort("Sélectionner un article");
  const double quantity = TBLparam->Field("PAR_QTCOM")->GetAsDouble();
  if (quantity <= 0) MsgAbort("Quantité incorrecte");
  // While another session's simulation holds the lock: "Simuler" becomes
  // "Annuler", the screen keeps answering, and a click gives the run up.
  FeasibilityLockWait() = [this](const std::string& Holder) {
    if (!FWaiting) {
      FWaiting = true;
      FCancelWait = false;
      BTNapply->SetCaption("Annuler");
      LABstatus->SetCaption(Format("Attente de %s", {Holder}));
    }
    if (Application) Application->ProcessMessages();
    return !FCancelWait;
  };
  struct TWaitEnd {
    TFRMtestfaisa& F;
    ~TWaitEnd() {
      FeasibilityLockWait() = nullptr;
      if (F.FWaiting) F.BTNapply->SetCaption("Simuler");
      F.FWaiting = F.FCancelWait = false;
    }
  } waitEnd{*this};
  FeasibilitySimulate(article, TBLparam->Field("PAR_DATE1")->GetAsDateTime(), quantity, FExclude);
  PANstatus->SetColor(TColor(0x00FF00));  // green
  LABstatus->SetCaption("Simulation terminée");
}

void TFRMtestfaisa::BTNimpClick(TObject*) {
  OpenReport("RPFtestfab", SqlFormat("WhereClause=TP0_USER=%s", {PAR_S["USER_ID"]}, SessionEngine).Str());
}

void TFRMtestfaisa::BTNselallClick(TObject*) {
  SelectAllFeasibilityRows();
  TBLtmpnol->Refresh();
}

void TFRMtestfaisa::DBR1DblClick(TObject*) {
  const int64_t row = FieldInt(*TBLtmpnol, "TP0_ID");
  if (row == 0) return;
  ToggleFeasibilityRow(row);
  TBLtmpnol->Refresh();
}

void TFRMtestfaisa::BTNcreofClick(TObject*) {
  const int64_t origin = ParamInteger("iMidOri");
  const bool any = QueryInt64("SELECT COUNT(*) FROM TBLtmpnol WHERE TP0_USER=%s AND (TP0_SELUSR & %d) > 0",
                              {PAR_S["USER_ID"], UserSelectionBit}) > 0;
  if (!any) return;
  GenerateFeasibilityOFs(origin > 0 ? static_cast<int32_t>(origin) : 0);
  MsgOk("Génération OF terminé");
  TBLtmpnol->Refresh();
  Close();
}
