// The system clipboard by formats, and the component clipboard of form
// designers. A format is a MIME type with its bytes; formats placed
// together replace what the clipboard held and stay together. Components
// go on the clipboard twice: as a component list (Streaming.h) in the
// private format CF_COMPONENTS, and as their text ("text/plain"), so that
// another running program of the suite pastes the list and a text editor
// shows the text; a paste takes the list first, else the text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TComponent;

struct TClipboardFormat {
  std::string Mime;
  std::string Data;
};

inline constexpr const char* CF_TEXT_MIME = "text/plain";
// The component lists of form designers, the same in every program.
inline constexpr const char* CF_COMPONENTS = "application/x-tavrix-components";

void SetClipboardFormats(const std::vector<TClipboardFormat>& Formats);
bool ClipboardHasFormat(std::string_view Mime);
// The bytes of a format (text as UTF-8); empty when the clipboard has none.
std::string GetClipboardFormat(std::string_view Mime);

// Puts Components on the clipboard, written relative to Root (references
// and handler names as Root sees them), in both formats. The classes of
// what is written are registered, so that a paste can create them.
void CopyComponentsToClipboard(TComponent* Root, const std::vector<TComponent*>& Components);
// The component list on the clipboard: the private format when there,
// else the text's object blocks (ComponentListFromText); an empty list
// (a list-end byte) when the clipboard holds neither.
std::string ClipboardComponents();
