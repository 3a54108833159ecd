// The documents screen: its class, the file chosen with the type's
// filter and the name-length check, the opening of a document, the picker
// mode and the deletion refused while the document is linked.
#include "MVProd/shell/UFRMdocument.h"

#include <filesystem>

#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvRefChecks.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Resources.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TFRMdocumentRegistrar {
  TFRMdocumentRegistrar() {
    DoInitialization();
    KwFrmManager->RegisterItem(TFRMdocument::StaticClass());
  }
} FRMdocumentRegistrar;

std::string ChooseWithDialog(const std::string& Filter) {
  TOpenDialog dialog(nullptr);
  dialog.Filter = Filter;
  return dialog.Execute() ? dialog.FileName : std::string();
}

}  // namespace

std::function<std::string(const std::string& Filter)> ChooseDocumentFileHook = ChooseWithDialog;

TAV_DEFINE_COMPONENT(TFRMdocument, TKwBaseForm, m) {
  m.Field("TBLdocument", &TFRMdocument::TBLdocument);
  m.Field("PANtop", &TFRMdocument::PANtop);
  m.Field("BTNfile", &TFRMdocument::BTNfile);
  m.Field("DBR1", &TFRMdocument::DBR1);
  m.Method("FRMdocumentCreate", &TFRMdocument::FRMdocumentCreate);
  m.Method("FRMdocumentDataInit", &TFRMdocument::FRMdocumentDataInit);
}

void TFRMdocument::FRMdocumentDataInit(TObject*) {
  ModeSelect = ParamBoolean("ModeSelect");
}

void TFRMdocument::FRMdocumentCreate(TObject*) {
  DBR1->SetColDef(
      "#7~0~Type~60~DOC_DCY_CODE~~~~~Nom~220~DOC_NOM~~~~~Responsable~90~DOC_COL_CODE~~~~~Révision~60~"
      "DOC_NUMREV~~~~~Date~80~DOC_DATREV~~~~~Etat~80~DOC_STATUS~~~~");
  DBR1->MenuItems = "1=Voir document";
  DBR1->OnMenuItemClick = [this](TObject*, int Code) {
    if (Code == 1) OpenCurrentDocument();
  };
  DBR1->OnDblClick = [this](TObject*) { DBR1DblClick(); };
  BTNfile->OnClick = [this](TObject*) { ChooseFile(); };
  TBLdocument->BeforeDelete = [](TKwCustomQuery* Q) {
    if (!CheckRecordUsed(*Q, "")) MsgAbort("Suppression refusée: élément utilisé");
  };
}

std::string TFRMdocument::CurrentFilter() {
  const int64_t typeId =
      TBLdocument->IsEmpty() ? 0 : StrToInt64Def(Trim(TBLdocument->Field("DOC_DCY_ID")->GetAsString()), 0);
  if (typeId == 0) return std::string();
  // The type as stored now, the row's joined columns may be older.
  TKwCustomQuery type(nullptr);
  if (type.OpenQuery(SqlFormat("SELECT DCY_ID, DCY_CODE, DCY_EXTENSION FROM TBLdoctype WHERE DCY_ID=%d",
                               {typeId}, TBLdocument->Engine)) != 0 ||
      type.IsEmpty())
    return std::string();
  return DocTypeFilter(type.Field("DCY_CODE")->GetAsString(), type.Field("DCY_EXTENSION")->GetAsString());
}

void TFRMdocument::ChooseFile() {
  const std::string file = ChooseDocumentFileHook ? ChooseDocumentFileHook(CurrentFilter()) : std::string();
  if (!file.empty()) LoadFile(file);
}

void TFRMdocument::LoadFile(const std::string& File) {
  if (!TBLdocument->Edit()) return;
  const std::string name = std::filesystem::path(File).filename().string();
  TKwField* stored = TBLdocument->Field("DOC_NOM");
  const std::string before = stored->GetAsString();
  stored->SetAsString(name);
  if ((stored->Size > 0 && Length(name) > stored->Size) || stored->GetAsString() != name) {
    stored->SetAsString(before);
    MsgError("PROBLEME: le nom du document est trop long");
    return;
  }
  TBLdocument->Field("DOC_MEMO")->LoadFromFile(File);
}

void TFRMdocument::OpenCurrentDocument() {
  if (TBLdocument->IsEmpty()) return;
  OpenDocumentContent(TBLdocument->Field("DOC_NOM")->GetAsString(), BlobContent(*TBLdocument, "DOC_MEMO"));
}

void TFRMdocument::DBR1DblClick() {
  if (ModeSelect) {
    SetModalResult(mrOk);
    return;
  }
  OpenCurrentDocument();
}
