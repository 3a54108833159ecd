// The name registrations of the client's library: RegisterDicoNames holds
// every object of the project folder, kind by kind, with the first 31
// enumerations in the order of their identifiers, the last "Enu405E4";
// RegisterEnuNames the 77 others, as their list gives them; lookups ignore
// the identifier's case.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "MVProdProject.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::pair<const char*, const char*> kSecondBlock[] = {
    {"Enu42BC7", "ENUetatcde"}, {"Enu49097", "ENUtypmodope"}, {"Enu4D757", "ENUmetdestock"},
    {"Enu5648E", "ENUctrlstat"}, {"Enu57150", "ENUtyparr"}, {"Enu57F60", "ENUacvtype"}, {"Enu58DFD", "ENUbasecalc"},
    {"Enu58E54", "ENUpsttypchg"}, {"Enu5A09B", "ENUtartype"}, {"Enu5D6C0", "ENUregdela"},
    {"Enu5DB2E", "ENUofregsui"}, {"Enu64C0C", "ENUcrittyp"}, {"Enu65F42", "ENUtypfamdoc"},
    {"Enu68487", "ENUedietat"}, {"Enu687BB", "ENUtyptrcpta"}, {"Enu6ADE9", "ENUlottype"}, {"Enu70D0C", "ENUfacetat"},
    {"Enu7141C", "ENUivtsort"}, {"Enu721E5", "ENUedinature"}, {"Enu72520", "ENUtypcontrai"},
    {"Enu74992", "ENUcodeacti"}, {"Enu75D9A", "ENUmetconso"}, {"Enu76778", "ENUtypappro"}, {"Enu775CE", "ENUechmv"},
    {"Enu78B7C", "ENUobjact"}, {"Enu78BAF", "ENUtypchp"}, {"Enu7BE80", "ENUtypliggam"}, {"Enu7C923", "ENUctrltyp"},
    {"Enu7CF4D", "ENUgplchg"}, {"Enu822A3", "ENUetattetnom"}, {"Enu83781", "ENUtyptarlig"}, {"Enu8B330", "ENUtarif"},
    {"Enu8F223", "ENUtypprt"}, {"Enu91D65", "ENUetatstk"}, {"Enu94777", "ENUmettracab"},
    {"Enu98761", "ENUmodestock"}, {"Enu9F397", "ENUactstate"}, {"Enu9FE1A", "ENUtarbasech"},
    {"EnuA09D7", "ENUcrtstat"}, {"EnuA2723", "ENUmdvtcal"}, {"EnuA5929", "ENUmetappro"}, {"EnuAF5FA", "ENUmodules"},
    {"EnuB2A07", "ENUtypechamp"}, {"EnuB8EC0", "ENUmdimtype"}, {"EnuBA19B", "ENUmvtables"},
    {"EnuBD706", "ENUtyplignom"}, {"EnuBED4E", "ENUbcalc"}, {"EnuBF2F3", "ENUattachment"},
    {"EnuBF7D7", "ENUmetdestk"}, {"EnuC0889", "ENUetatligcd"}, {"EnuC730E", "ENUuniliggam"},
    {"EnuCD923", "ENUrecherche"}, {"EnuCE841", "ENUtyparticle"}, {"EnuD1FEF", "ENUtarsbcalc"},
    {"EnuD25D6", "ENUtypcde"}, {"EnuD3187", "ENUactetat"}, {"EnuD4639", "ENUdocstatus"}, {"EnuD5682", "ENUztype1"},
    {"EnuD75E6", "ENUstadevis"}, {"EnuDA11F", "ENUbech"}, {"EnuDD8D7", "ENUhobby"}, {"EnuDDA6B", "ENUctresult"},
    {"EnuE0557", "ENUtypeopgam"}, {"EnuE1DEB", "ENUcodtransac"}, {"EnuE2CEB", "ENUctrlechant"},
    {"EnuE33B3", "ENUtyptaretat"}, {"EnuE4514", "ENUetatinv"}, {"EnuEBB75", "ENUetattetgam"},
    {"EnuEBD59", "ENUopdeclin"}, {"EnuEC083", "ENUbasenomenc"}, {"EnuEF1E7", "ENUflagtrt"},
    {"EnuEF70E", "ENUtypsegprx"}, {"EnuF4EBE", "ENUassof"}, {"EnuFCBB0", "ENUgenre"}, {"EnuFF314", "ENUartetat"},
    {"Enu0B2A7", "ENUuniusage"}, {"Enu4F1A3", "ENUsensmvt"},
};

TEST(GeneratedNames, TheSecondRegistryHoldsTheLaterEnumerations) {
  const std::string library = tavtest::TestBinDir() + "/../lib/libMVProdCore.so";
  void* handle = dlopen(library.c_str(), RTLD_NOW);
  ASSERT_NE(handle, nullptr) << dlerror();
  auto dicoNames = reinterpret_cast<void (*)()>(dlsym(handle, "_Z17RegisterDicoNamesv"));
  auto enuNames = reinterpret_cast<void (*)()>(dlsym(handle, "_Z16RegisterEnuNamesv"));
  ASSERT_NE(dicoNames, nullptr) << dlerror();
  ASSERT_NE(enuNames, nullptr) << dlerror();
  DoInitialization();
  KwNamManager->Clear();

  // The first registry: the application, the two menus, the actions, the
  // database, the tables, the images and the first 31 enumerations.
  dicoNames();
  const int first = KwNamManager->Count();
  ASSERT_EQ(first, mvtest::ProjectObjectCount() - mvtest::ProjectReportCount() - 77);
  EXPECT_EQ(KwNamManager->Get(0), "App00001=APPmvprod");
  EXPECT_EQ(KwNamManager->Get(1), "Mnu05B36=MNUadmin");
  EXPECT_EQ(KwNamManager->Get(2), "MnuFA571=MNUmain");
  int enums = 0;
  for (int i = 0; i < first; ++i) {
    const bool enumeration = StartsStr("Enu", KwNamManager->Get(i));
    EXPECT_EQ(enumeration, i >= first - 31) << i << " " << KwNamManager->Get(i);
    enums += enumeration;
    if (enumeration && i > first - 31) EXPECT_LT(KwNamManager->Names(i - 1), KwNamManager->Names(i));
  }
  EXPECT_EQ(enums, 31);
  EXPECT_EQ(KwNamManager->Names(first - 1), "Enu405E4");

  // The second: the 77 pairs, in their order.
  enuNames();
  ASSERT_EQ(std::size(kSecondBlock), 77u);
  ASSERT_EQ(KwNamManager->Count(), first + 77);
  for (int i = 0; i < 77; ++i)
    EXPECT_EQ(KwNamManager->Get(first + i), std::string(kSecondBlock[i].first) + "=" + kSecondBlock[i].second);
  EXPECT_EQ(KwRtFileNameToName("Enu42BC7"), "ENUetatcde");
  EXPECT_EQ(KwRtFileNameToName("enu42bc7"), "ENUetatcde");
  EXPECT_EQ(KwRtFileNameToName("EnuFF314"), "ENUartetat");
  EXPECT_EQ(KwRtNameToFileName("enuartetat"), "EnuFF314");
}

}  // namespace
