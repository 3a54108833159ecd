#include "platform/gui/Clipbrd.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <functional>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/Streaming.h"

void SetClipboardFormats(const std::vector<TClipboardFormat>& Formats) {
  EnsureQtApplication();
  auto* data = new QMimeData();
  for (const TClipboardFormat& f : Formats) {
    if (f.Mime == CF_TEXT_MIME)
      data->setText(QString::fromStdString(f.Data));
    else
      data->setData(QString::fromStdString(f.Mime), QByteArray(f.Data.data(), static_cast<qsizetype>(f.Data.size())));
  }
  QGuiApplication::clipboard()->setMimeData(data);
}

bool ClipboardHasFormat(std::string_view Mime) {
  EnsureQtApplication();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return false;
  if (Mime == CF_TEXT_MIME) return data->hasText();
  return data->hasFormat(QString::fromUtf8(Mime.data(), static_cast<qsizetype>(Mime.size())));
}

std::string GetClipboardFormat(std::string_view Mime) {
  EnsureQtApplication();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  if (!data) return {};
  if (Mime == CF_TEXT_MIME) return data->text().toStdString();
  QByteArray bytes = data->data(QString::fromUtf8(Mime.data(), static_cast<qsizetype>(Mime.size())));
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void CopyComponentsToClipboard(TComponent* Root, const std::vector<TComponent*>& Components) {
  // The classes of everything written, children included.
  std::function<void(TComponent*)> registerTree = [&](TComponent* c) {
    RegisterClass(c->ClassType());
    c->GetChildren([&](TComponent* child) { registerTree(child); }, Root);
  };
  for (TComponent* c : Components) registerTree(c);
  std::string list = WriteComponentsToBinary(Root, Components);
  SetClipboardFormats({{CF_COMPONENTS, list}, {CF_TEXT_MIME, ComponentListToText(list)}});
}

std::string ClipboardComponents() {
  if (ClipboardHasFormat(CF_COMPONENTS)) return GetClipboardFormat(CF_COMPONENTS);
  std::string text = ClipboardHasFormat(CF_TEXT_MIME) ? GetClipboardFormat(CF_TEXT_MIME) : std::string();
  // A text ended by a zero byte, as some programs place it.
  while (!text.empty() && text.back() == '\0') text.pop_back();
  return ComponentListFromText(text);
}
