// The studio's table of commands and services.
#include "TavStudio/main/StudioServices.h"

TStudioServices& StudioServices() {
  static TStudioServices services;
  return services;
}

void NotifyStudioDictionary(TKwClientDico* Dico) {
  // A listener may register another meanwhile: walk a copy.
  const auto listeners = StudioServices().DictionaryChanged;
  for (const auto& listener : listeners)
    if (listener) listener(Dico);
}
