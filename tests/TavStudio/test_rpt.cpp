// The report definition walker on synthetic definitions of versions 100
// and 113 made by a writer of the engine's layout: search lines and their
// de-duplication, the rewrite of "USR_" items into a stream of the same
// layout, strings in their shortest form, pictures, refused streams.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "RptWriter.h"
#include "TavStudio/editors/URpt.h"

namespace {

using rpttest::TRptWriter;

const char* const kSelection = "TBLarticle:2x:2ART_ID~CODE~LIB~CODE~QTE:1TBLligne:2y:2ID~CODE";

TEST(ReportScan, SearchLinesOfVersions100And113) {
  for (int v : {100, 113}) {
    const std::string bytes = TRptWriter(v, false).Report(kSelection);
    TRptScan scan;
    scan.Mode = 1;
    scan.Name = "ART_CODE";
    ScanReportBytes(bytes, "RPTtest", "TBLarticle", scan);
    EXPECT_EQ(scan.Lines, (std::vector<std::string>{
                              "ART_CODE RPTtest SelDB TBLarticle", "ART_CODE RPTtest SelDB TBLarticle",
                              "ART_CODE RPTtest code Formule Total", "ART_CODE RPTtest code FPropVisible",
                              "ART_CODE RPTtest control TVqDBText", "ART_CODE RPTtest control TVqDBText"}))
        << v;
    // The keys stay with the caller: a second report of the same name
    // repeats only what is not an expression.
    ScanReportBytes(bytes, "RPTtest", "TBLarticle", scan);
    EXPECT_EQ(scan.Lines.size(), 10u) << v;
    // An empty name matches nothing.
    TRptScan none;
    ScanReportBytes(bytes, "RPTtest", "TBLarticle", none);
    EXPECT_TRUE(none.Lines.empty());
  }
}

TEST(ReportScan, TheRewriteDropsUserPrefixesAndWritesStringsInTheirShortestForm) {
  for (int v : {100, 113}) {
    const std::string plain = TRptWriter(v, false).Report(kSelection);
    TRptScan same;
    same.Mode = 2;
    same.Name = "USR_";
    ScanReportBytes(plain, "RPTtest", "", same);
    EXPECT_FALSE(same.Changed);
    EXPECT_EQ(same.Output, plain) << v;

    // Long tags everywhere, blanks around the selection's pieces.
    const std::string user =
        TRptWriter(v, true).Report(" TBLarticle :2x:2USR_CODE~ USR_LIB ~QTE:1TBLligne:2 y :2USR_ID");
    TRptScan rewrite;
    rewrite.Mode = 2;
    rewrite.Name = "USR_";
    ScanReportBytes(user, "RPTtest", "", rewrite);
    EXPECT_TRUE(rewrite.Changed);
    EXPECT_EQ(rewrite.Output, TRptWriter(v, false).Report("TBLarticle:2x:2CODE~LIB~QTE:1TBLligne:2y:2ID")) << v;
  }
}

TEST(ReportScan, CutOrForeignStreamsAreRefused) {
  const std::string bytes = TRptWriter(113, false).Report(kSelection);
  for (size_t n = 0; n < bytes.size(); n += 7) {
    TRptScan scan;
    scan.Name = "ART_CODE";
    EXPECT_THROW(ScanReportBytes(bytes.substr(0, n), "RPTtest", "TBLarticle", scan), ERptScanError) << n;
  }
  std::string other = TRptWriter(114, false).Report(kSelection);
  TRptScan scan;
  EXPECT_THROW(ScanReportBytes(other, "RPTtest", "", scan), ERptScanError);
  // A string length past the end.
  std::string huge = bytes;
  huge[5] = '\x02';
  TRptScan scan2;
  EXPECT_THROW(ScanReportBytes(huge, "RPTtest", "", scan2), ERptScanError);
  // A selection entry without its three parts fails the rewrite.
  TRptScan rewrite;
  rewrite.Mode = 2;
  EXPECT_THROW(ScanReportBytes(TRptWriter(100, false).Report("TBLarticle:2x"), "RPTtest", "", rewrite), ERptScanError);
}

}  // namespace
