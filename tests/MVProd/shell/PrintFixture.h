// The printing tests' fixture: the project's schema on the test server, the
// client dictionary launched on demand, two file printers (the default
// "Bureau" and "Atelier") and the search prefixes of the document kinds.
#pragma once

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "../definitions/ProjectSession.h"
#include "ShellDico.h"
#include "MVProd/shell/MvActions.h"
#include "MVProd/shell/MvDocPrint.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printers.h"
#include "platform/os/Files.h"
#include "platform/rtl/Exceptions.h"

namespace mvtest {

using Strings = std::vector<std::string>;

// Search prefixes 1 "TIE", 2 "GRP", 4 "ART".
class TSearchPrefixes : public TKwRtEnuItem {
public:
  TSearchPrefixes() : TKwRtEnuItem(nullptr) {}
  int64_t GetIntVal(const std::string& Code) override {
    for (size_t i = 0; i < std::size(kCodes); ++i)
      if (Code == kCodes[i]) return int64_t{1} << i;
    throw Exception("code " + Code);
  }
  std::string Value(const std::string& Code, int) override { return Code; }
  std::string Value(int64_t V) override {
    for (size_t i = 0; i < std::size(kCodes); ++i)
      if (V == int64_t{1} << i) return kCodes[i];
    throw Exception("index");
  }
  static constexpr const char* kCodes[] = {"TIE", "GRP", "ART"};
};

class PrintFixture : public ProjectSessionBoxesTest {
protected:
  void SetUp() override {
    ProjectSessionBoxesTest::SetUp();
    SessionEngine = deMySql;
    InitializeRtProcs();
    LaunchDicoHook = ProjectDicoLaunch([this] { return Connect(); }, Project);
    DocSearchEnumerationHook = [this] { return &Prefixes; };
    AddFilePrinter("Bureau", Office.Path());
    AddFilePrinter("Atelier", Workshop.Path());
    SetDefaultPrinterName("Bureau");
  }
  void TearDown() override {
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    SetDefaultPrinterName("");
    RemoveFilePrinter("Bureau");
    RemoveFilePrinter("Atelier");
    DocSearchEnumerationHook = nullptr;
    ReloadDico("RAZ");
    LaunchDicoHook = nullptr;
    ProjectSessionBoxesTest::TearDown();
  }
  // The jobs of a file printer's folder in print order, without their numbers.
  static std::vector<std::string> Jobs(const tavtest::TempDir& Folder) {
    std::vector<std::string> names;
    for (const TSearchRec& r : FindFiles(Folder.Path(), "*")) names.push_back(r.Name);
    std::sort(names.begin(), names.end());
    for (std::string& n : names) n = n.substr(n.find('-') + 1);
    return names;
  }
  // A document posted through the session, its content stored as a blob.
  uint64_t AddDocument(const std::string& Name, int64_t Type, const std::string& Content) {
    const std::string file = Office.File("content.bin");
    {
      std::ofstream out(file, std::ios::binary);
      out << Content;
    }
    TKwCustomQuery q(nullptr);
    EXPECT_EQ(q.OpenQuery("SELECT DOC_ID, DOC_NOM, DOC_DCY_ID, DOC_MEMO FROM TBLdocument"), 0);
    q.Insert();
    q.Field("DOC_NOM")->SetAsString(Name);
    q.Field("DOC_DCY_ID")->SetAsString(std::to_string(Type));
    if (!Content.empty()) q.Field("DOC_MEMO")->LoadFromFile(file);
    q.Post();
    EXPECT_EQ(q.State, dsBrowse);
    DeleteFile(file);
    return q.LastPostID;
  }
  // A report of TBLimpcli ("IMC_") or TBLimpress ("IMP_"), its parameter
  // text stored as a blob.
  uint64_t AddReport(const std::string& Prefix, const std::string& Screen, int Rank, const std::string& Caption,
                     const std::string& Report, const std::string& Params) {
    const std::string p = Prefix;
    return Insert(p == "IMC_" ? TSqlText("SELECT IMC_ID, IMC_FRM, IMC_RANG, IMC_DESI, IMC_RPT, IMC_PARAMS, "
                                         "IMC_CHPREF FROM TBLimpcli")
                              : TSqlText("SELECT IMP_ID, IMP_FRM, IMP_RANG, IMP_DESI, IMP_RPT, IMP_PARAMS, "
                                         "IMP_CHPREF FROM TBLimpress"),
                  {{p + "FRM", Screen}, {p + "RANG", std::to_string(Rank)}, {p + "DESI", Caption}, {p + "RPT", Report},
                   {p + "PARAMS", Params}, {p + "CHPREF", p == "IMP_" ? "GRP_ID" : ""}});
  }
  // Third party 7, its group 5; documents of type 3 on each, one of type 4
  // on the third party, and report Report of TBLimpress asking for type 3
  // of the group (first), of the third party, then of an article.
  void AttachedDocuments() {
    Exec("INSERT INTO TBLtiers (TIE_ID, TIE_CODE) VALUES (7, 'DURAND')");
    Exec("INSERT INTO TBLgrptiers (GRP_ID, GRP_CODE, GRP_TIE_ID) VALUES (5, 'G5', 7)");
    Exec("INSERT INTO TBLdoctype (DCY_ID, DCY_CODE) VALUES (3, 'PLAN'), (4, 'PHOTO')");
    Plan = AddDocument("plan.pdf", 3, "%PDF plan");
    const uint64_t photo = AddDocument("photo.png", 4, "PNG photo");
    Sheet = AddDocument("fiche.txt", 3, std::string("fiche\0\r\ndu groupe", 17));
    Exec(SqlFormat("INSERT INTO TBLdoclien (DCL_DOC_ID, DCL_PREFID, DCL_LIENID) VALUES (%d, 'TIE', 7), (%d, 'TIE', "
                   "7), (%d, 'GRP', 5)",
                   {Plan, photo, Sheet}, deMySql)
             .Str());
    Report = AddReport("IMP_", "FRMgrptiers", 1, "Groupe", "RPFgroupe", "");
    Exec(SqlFormat("INSERT INTO TBLimpdoc (DOJ_IMP_ID, DOJ_DCY_ID, DOJ_RECH, DOJ_ORDRE) VALUES (%d, 3, 1, 2), (%d, 3, "
                   "2, 1), (%d, 3, 4, 3)",
                   {Report, Report, Report}, deMySql)
             .Str());
  }
  uint64_t Plan = 0, Sheet = 0, Report = 0;
  TSearchPrefixes Prefixes;
  tavtest::TempDir Office, Workshop;
};

}  // namespace mvtest
