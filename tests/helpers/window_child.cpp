// A program of the suite with windows: shows the forms "Principal" and
// "Outils", shows and hides a third one, writes the two handles to the file
// given as its argument, then runs its events until it is ended (30 s at
// most).
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "platform/gui/Forms.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Application->Initialize();
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  main->SetCaption("Principal");
  std::unique_ptr<TForm> tools(TForm::CreateNew(nullptr));
  tools->SetCaption("Outils");
  std::unique_ptr<TForm> passing(TForm::CreateNew(nullptr));
  passing->SetCaption("Passage");
  main->Show();
  passing->Show();
  tools->Show();
  passing->Hide();
  Application->ProcessMessages();
  const std::string file = argv[1];
  {
    std::ofstream out(file + ".new");
    out << main->Handle() << ' ' << tools->Handle() << '\n';
  }
  std::rename((file + ".new").c_str(), file.c_str());
  for (int i = 0; i < 1500; ++i) {
    Application->ProcessMessages();
    ::usleep(20000);
  }
  return 0;
}
