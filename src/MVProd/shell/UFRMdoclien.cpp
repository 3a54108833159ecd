// The links panel: its class, the master link to the host's record,
// the new link picked in the documents screen, and the opening of a linked
// document from its menu, a double click or Enter.
#include "MVProd/shell/UFRMdoclien.h"

#include "MVProd/shell/MvDocuments.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

const char kSelect[] =
    "SELECT DCL_ID, DCL_DOC_ID, DCL_PREFID, DCL_LIENID, LJ2.DCY_CODE AS DCL_DCY_CODE, LJ1.DOC_NOM AS "
    "DCL_DOC_NOM "
    "FROM TBLdoclien LEFT JOIN TBLdocument AS LJ1 ON LJ1.DOC_ID=DCL_DOC_ID LEFT JOIN TBLdoctype AS LJ2 ON "
    "LJ2.DCY_ID=LJ1.DOC_DCY_ID";

struct TFRMdoclienRegistrar {
  TFRMdoclienRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMdoclien::StaticClass());
  }
} FRMdoclienRegistrar;

// The documents screen as a picker: the chosen DOC_ID, 0 when cancelled.
int64_t PickInDocumentsScreen() {
  TForm* f = OpenForm("FRMdocument", "Modal=True;Visible=False;ModeSelect=X");
  if (!f) return 0;
  int64_t id = 0;
  if (f->ShowModal() == mrOk)
    if (auto* t = dynamic_cast<TKwTable*>(f->FindComponent("TBLdocument")); t && !t->IsEmpty())
      id = StrToInt64Def(t->Field("DOC_ID")->GetAsString(), 0);
  delete f;
  return id;
}

int64_t FieldId(TKwCustomQuery& Table, const std::string& Name) {
  return StrToInt64Def(Trim(Table.Field(Name)->GetAsString()), 0);
}

}  // namespace

std::function<int64_t()> PickDocumentHook = PickInDocumentsScreen;

TAV_DEFINE_COMPONENT(TFRMdoclien, TKwBaseForm, m) {
  m.Field("TBLdoclien", &TFRMdoclien::TBLdoclien);
  m.Field("PANdocu", &TFRMdoclien::PANdocu);
  m.Field("DBR1", &TFRMdoclien::DBR1);
  m.Method("FRMdoclienCreate", &TFRMdoclien::FRMdoclienCreate);
}

void TFRMdoclien::FRMdoclienCreate(TObject*) {
  DBR1->SetColDef("#7~0~Type~60~DCL_DCY_CODE~~~~~Document~240~DCL_DOC_NOM~~~~");
  DBR1->OnPopup = [this](TObject*, std::string& Items) { Items = LinkMenuText(); };
  DBR1->OnMenuItemClick = [this](TObject*, int Code) { LinkMenuClick(Code); };
  DBR1->OnDblClick = [this](TObject*) { OpenLinkedDocument(); };
  DBR1->OnKeyDown = [this](TObject*, Word& Key, TShiftState) {
    if (Key == VK_RETURN && PAR_B["OUVRIR_FIC"]) {
      Key = 0;
      OpenLinkedDocument();
    }
  };
  TBLdoclien->AfterInsert = [this](TKwCustomQuery*) { LinkInserted(); };
}

std::string TFRMdoclien::LinkMenuText() const {
  return PAR_B["OUVRIR_FIC"] ? "950=Ouvrir;" : "";
}

void TFRMdoclien::LinkMenuClick(int Code) {
  if (Code == 950 || Code == 1) {
    OpenLinkedDocument();
  } else if (Code == 2 && !TBLdoclien->IsEmpty()) {
    OpenForm("FRMdocument", "Modal=True;Seek=DOC_ID=%d", {FieldId(*TBLdoclien, "DCL_DOC_ID")});
  }
}

void TFRMdoclien::OpenLinkedDocument() {
  if (TBLdoclien->IsEmpty()) return;
  OpenDocument(FieldId(*TBLdoclien, "DCL_DOC_ID"));
}

void TFRMdoclien::LinkInserted() {
  const int64_t doc = PickDocumentHook ? PickDocumentHook() : 0;
  if (doc == 0 || !Host || Host->IsEmpty()) {
    TBLdoclien->Cancel();
    return;
  }
  TBLdoclien->Field("DCL_DOC_ID")->SetAsString(std::to_string(doc));
  TBLdoclien->Field("DCL_PREFID")->SetAsString(Prefix);
  TBLdoclien->Field("DCL_LIENID")->SetAsString(std::to_string(FieldId(*Host, KeyColumn)));
  TBLdoclien->Post();
}

TFRMdoclien* AttachDocLinks(TWinControl* Container, TKwCustomQuery* HostTable, const std::string& KeyColumn,
                            const std::string& Prefix) {
  if (!Container || !HostTable) return nullptr;
  // Both go into the link's SQL: a plain column of the host and a table prefix.
  SqlIdent(KeyColumn);
  if (Prefix.size() != 3 || SqlIdent(Prefix).Empty())
    throw EConvertError(Format("Préfixe de table invalide : %s", {Prefix}));
  auto* form = dynamic_cast<TFRMdoclien*>(CreateForm("TFRMdoclien", nullptr));
  if (!form) return nullptr;
  form->FRMdoclienCreate(nullptr);
  form->Host = HostTable;
  form->KeyColumn = KeyColumn;
  form->Prefix = Prefix;
  TKwTable* links = form->TBLdoclien;
  links->Close();
  links->SetMasterExpr(std::string(kSelect) + " WHERE DCL_LIENID=" + KeyColumn + " AND DCL_PREFID=" +
                       SqlLiteral(Prefix, SessionEngine).Str() + " ORDER BY LJ2.DCY_CODE, LJ1.DOC_NOM");
  links->SetMasterSource(HostTable);
  links->SetWhereClause("");
  links->SqlText.clear();
  links->SetActive(true);
  form->PANdocu->SetParent(Container);
  links->CheckAutoDetailUpdate();
  if (TComponent* host = Container->Owner()) host->InsertComponent(form);
  return form;
}
