// Reading of the dictionary's old ".tav" files.
#include <gtest/gtest.h>

#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoTav.h"

namespace {
using Items = std::vector<std::string>;
}

TEST(TavFormat, ItemsClosedByTilde) {
  struct Case { const char* What; std::string Text; Items Want; };
  const Case Cases[] = {
      {"two items on a line", "DBAmvprod~production~", {"DBAmvprod", "production"}},
      {"one item a line", "DBAmvprod~\r\nproduction~\r\n", {"DBAmvprod", "production"}},
      {"LF lines, trailing blank", "a~\nb~\n  \n", {"a", "b"}},
      {"empty items", "a~~~b~", {"a", "", "", "b"}},
      {"multi-line item", "MNUmain~Fichier\r\n\tQuitter\nAide~", {"MNUmain", "Fichier\r\n\tQuitter\r\nAide"}},
      {"escaped tilde and ampersand", "X&~&~~&~Y~&&Fichier & co~", {"X~~", "~Y", "&Fichier & co"}},
      {"Windows-1252 text", "TBLarticle~Cat\xe9gorie~", {"TBLarticle", "Catégorie"}},
      {"nothing", "", {}},
  };
  for (const auto& C : Cases) EXPECT_EQ(DicoTavTextToItems(C.Text), C.Want) << C.What;
}

TEST(TavFormat, DamagedFilesRaise) {
  // A cut file ends inside an item.
  EXPECT_THROW(DicoTavTextToItems("DBAmvprod~produc"), EKwDicoError);
  TKwDicoHeader H;
  std::vector<std::string> Infos;
  EXPECT_THROW(DicoTavTextToObject("~production~", H, Infos), EKwDicoError);  // no name
  EXPECT_THROW(DicoTavTextToObject("", H, Infos), EKwDicoError);
  std::string Many = "DBAx~";
  for (int I = 0; I < KW_DICO_MAXINFOS; ++I) Many += "i~";
  EXPECT_THROW(DicoTavTextToObject(Many, H, Infos), EKwDicoError);
}

TEST(TavFormat, ItemZeroIsTheNameTheOthersTheInfos) {
  TKwDicoHeader H;
  H.Kind = dcDataBase;
  std::vector<std::string> Infos;
  DicoTavTextToObject("DBAmvprod~MySql~localhost~~3306~production~", H, Infos);
  EXPECT_EQ(H.Name, "DBAmvprod");
  EXPECT_EQ(H.Kind, dcDataBase);
  EXPECT_EQ(Infos, (Items{"", "MySql", "localhost", "", "3306", "production"}));
}
