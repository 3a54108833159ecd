// Blob contents of a query's columns: read, written and packed through the
// query's server handle (messages 250-252).
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTypedFields.h"
#include "platform/gui/Forms.h"

std::unique_ptr<TMemoryStream> TKwCustomQuery::GetBlobFile(const std::string& Column, const std::string& Key) {
  if (!Session) return nullptr;
  TKwClientSocket* c = Session->Client;
  c->PrepareMessage(CS_QUERYRDBLOB);
  WriteBlobRequest(c->Request(), {Handle, Column, Key, std::nullopt}, false);
  if (c->SendMessage() != 0) return nullptr;
  try {
    std::optional<std::string> content = ReadBlobContent(c->Answer());
    if (!content) return nullptr;
    auto s = std::make_unique<TMemoryStream>();
    s->WriteBuffer(content->data(), static_cast<int64_t>(content->size()));
    s->SetPosition(0);
    return s;
  } catch (const EKwProtocolError&) {
    return nullptr;
  }
}

int32_t TKwCustomQuery::SetBlobFile(TMemoryStream* Content, const std::string& Column, const std::string& Key) {
  if (!Session) return 0;
  TKwClientSocket* c = Session->Client;
  TBlobRequest rq{Handle, Column, Key, std::nullopt};
  if (Content) rq.Content = std::string(Content->Memory(), static_cast<size_t>(Content->Size()));
  c->PrepareMessage(CS_QUERYWRBLOB);
  WriteBlobRequest(c->Request(), rq, true);
  if (c->SendMessage() != 0) return 0;
  try {
    return static_cast<int32_t>(static_cast<uint32_t>(c->ReadInt64()));
  } catch (const EKwProtocolError&) {
    return 0;
  }
}

std::string TKwCustomQuery::BlobAsString(const std::string& Name) {
  TKwField* f = FieldByName(Name);
  if (!f) return std::string();
  std::string key;
  if (f->FieldType == ftBlob) key = f->GetAsBlob();
  else if (f->FieldType == ftChar) key = f->GetAsString();
  else return std::string();
  std::unique_ptr<TMemoryStream> s = GetBlobFile(Name, key);
  return s ? BlobContentText(*s) : std::string();
}

void TKwCustomQuery::PackBlobs() {
  if (InEditModes(State)) return;
  CheckAllReceived();
  if (!Session) return;
  TKwClientSocket* c = Session->Client;
  for (int i = 0; i < Fields.Count(); ++i) {
    TKwField* f = Fields.GetIt(i);
    if (f->FieldType != ftBlob) continue;
    c->PrepareMessage(CS_PACKBLOB);
    WriteBlobRequest(c->Request(), {Handle, f->FieldName, f->GetListIndex(0), std::nullopt}, false);
    if (c->SendMessage() != 0) Beep();
  }
}
