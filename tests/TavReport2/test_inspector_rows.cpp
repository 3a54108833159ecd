// The report inspector's headless units: the value names and converters
// (also under a French decimal comma), the property catalogue over every
// entry and over every published property of the engine's report classes,
// and the rows reading and writing real report objects.
#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <set>

#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/inspector/KwInspectorCatalogue.h"
#include "TavReport2/inspector/KwInspectorNames.h"
#include "TavReport2/inspector/KwInspectorProps.h"
#include "platform/gui/TypInfo.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportTypes.h"
#include "platform/rtl/Format.h"

// A bar code of a class of its own.
class TTstBarCodeView : public TfrxBarCodeView {
  TAV_PERSISTENT(TTstBarCodeView)
public:
  using TfrxBarCodeView::TfrxBarCodeView;
};
TAV_DEFINE_COMPONENT(TTstBarCodeView, TfrxBarCodeView, m) {}

namespace {

std::string Message(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "(nothing raised)";
}

// The decimal separator of the program (and the C locale's) set for a test.
struct TDecimal {
  char Saved;
  std::string SavedLocale;
  explicit TDecimal(char Separator, const char* Locale = nullptr)
      : Saved(DefaultFormatSettings().DecimalSeparator), SavedLocale(std::setlocale(LC_NUMERIC, nullptr)) {
    DefaultFormatSettings().DecimalSeparator = Separator;
    if (Locale) std::setlocale(LC_NUMERIC, Locale);
  }
  ~TDecimal() {
    DefaultFormatSettings().DecimalSeparator = Saved;
    std::setlocale(LC_NUMERIC, SavedLocale.c_str());
  }
};

}  // namespace

// ---- value names and converters ---------------------------------------------------------

TEST(InspectorNames, TheTablesAreTheEnginesEnumerationsInOrdinalOrder) {
  // A name's index is the ordinal the engine stores: each table must be the
  // engine's own enumeration, name for name.
  const std::pair<TKwNameTable, const TEnumInfo*> tables[] = {
      {BrushStyleNames, &frxBrushStyleInfo()},   {FormatKindNames, &frxFormatKindInfo()},
      {FrameStyleNames, &frxFrameStyleInfo()},   {HAlignNames, &frxHAlignInfo()},
      {VAlignNames, &frxVAlignInfo()},           {StretchModeNames, &frxStretchModeInfo()},
      {ShiftModeNames, &frxShiftModeInfo()},     {BarTypeNames, &frxBarTypeInfo()},
      {BarType2DNames, &frxBarcode2DTypeInfo()}, {ShapeKindNames, &frxShapeKindInfo()},
      {OrientationNames, &frxOrientationInfo()}, {BandAlignNames, &frxAlignInfo()}};
  for (auto [table, info] : tables) {
    ASSERT_EQ(table.size(), info->Names.size()) << info->TypeName;
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i], info->Names[i]) << info->TypeName;
  }
  EXPECT_EQ(BarTypeNames.size(), 27u);
  EXPECT_EQ(BoolNames[0], "False");
  EXPECT_EQ(BoolNames[1], "True");
}

TEST(InspectorNames, ConvertersTakeNamesInAnyCaseAndRefuseOthers) {
  struct TCase {
    uint8_t (*Convert)(std::string_view);
    const char* Text;
    int Expected;  // -1: refused
  } cases[] = {
      {StrToHAlign, "haCenter", 2},         {StrToHAlign, "HACENTER", 2},      {StrToHAlign, "hAcEnTeR", 2},
      {StrToHAlign, "center", -1},          {StrToHAlign, " haCenter", -1},    {StrToBarType, "bcGS1Code128", 26},
      {StrToBarType, "bccode_2_5_interleaved", 0}, {StrToBarType2D, "bcQRCode", 2}, {StrToOrientation, "poLandscape", 1},
      {StrToShapeKind, "skDiagonal2", 6},   {StrToStretchMode, "smMaxHeight", 2}, {StrToShiftMode, "smWhenOverlapped", 2},
      {StrToVAlign, "vaCenter", 2},         {StrToFrameStyle, "fsSquare", 7}, {StrToBrushStyle, "bsDiagCross", 7},
      {StrToFormatKind, "fkBoolean", 3},    {StrToBoolean, "true", 1},        {StrToBoolean, "Oui", -1},
  };
  for (const TCase& c : cases) {
    if (c.Expected >= 0)
      EXPECT_EQ(c.Convert(c.Text), c.Expected) << c.Text;
    else
      EXPECT_EQ(Message([&] { c.Convert(c.Text); }), "Valeur de propriété incorrecte") << c.Text;
  }
  for (auto convert : {StrToOrientation, StrToShapeKind, StrToStretchMode, StrToBarType, StrToBarType2D, StrToShiftMode,
                       StrToHAlign, StrToVAlign, StrToFrameStyle, StrToBrushStyle, StrToFormatKind})
    EXPECT_EQ(Message([&] { convert(""); }), "Valeur de propriété incorrecte");
}

TEST(InspectorNames, NumbersReadAndWrittenWithAPointWhateverTheLocale) {
  struct TCase {
    const char* Text;
    long double Expected;
  } cases[] = {
      {"1 234,5", 1234.5L}, {"12,5 mm", 12.5L}, {"-3.5E2", -350}, {"1e5", 15},  // the small e is dropped
      {"12.345,67", 0},     {"", 0},          {"abc", 0},       {"+3", 3},    {"E", 0}, {"2.54", 2.54L},
  };
  for (auto [sep, locale] : {std::pair<char, const char*>{',', "fr_FR.UTF-8"}, {'.', "C"}}) {
    TDecimal decimal(sep, locale);
    for (const TCase& c : cases) EXPECT_DOUBLE_EQ(double(StrToFloatPoint(c.Text)), double(c.Expected)) << c.Text;
    EXPECT_EQ(FloatToStrPoint(2.5L), "2.5");
    EXPECT_EQ(FloatToStrPoint(21), "21");
    EXPECT_EQ(DefaultFormatSettings().DecimalSeparator, sep);
  }
}

TEST(InspectorNames, LastPositionOfAWordInAPath) {
  EXPECT_EQ(LastPosText("Highlight.Font.Style", "."), 15);
  EXPECT_EQ(LastPosText("Style", "."), 0);
  EXPECT_EQ(LastPosText("Frame.Typ", "typ"), 0);    // the first letter must match exactly
  EXPECT_EQ(LastPosText("Frame.Typ", "TYP"), 7);    // the rest in any case
  EXPECT_EQ(LastPosText("abab", "ab"), 3);
}

TEST(InspectorNames, EventProceduresOfAScript) {
  std::vector<std::string> out{"stale"};
  ListEventProcedures({"procedure MemoOnBeforePrint(Sender: TfrxComponent);",
                       "PROCEDURE Band1Click (Sender: TfrxComponent);",
                       "Procedure   Spaced  (sender: tfrxcomponent);",
                       "  procedure Indented(Sender: TfrxComponent);",
                       "procedure OtherSpacing(Sender : TfrxComponent);",
                       "procedure Commented(Sender: TfrxComponent); // clic",
                       "procedure Click(Sender: TfrxComponent; Button: Integer);",
                       "procedure NoParens;",
                       "procedure Last(Sender: TfrxComponent);   "},
                      out);
  EXPECT_EQ(out, (std::vector<std::string>{"MemoOnBeforePrint", "Band1Click", "Spaced", "Last"}));
}

TEST(InspectorNames, PaperNamesOfTheCurrentPrinter) {
  // Every printer lists the custom size first.
  EXPECT_EQ(StrToPaperSize("taille personnalisée"), frxCustomPaper);
  EXPECT_EQ(KwPaperName(frxCustomPaper), "Taille personnalisée");
  EXPECT_EQ(KwPaperName(4242), "");
  EXPECT_EQ(Message([] { StrToPaperSize("Papyrus"); }), "Valeur de propriété incorrecte");
}

// ---- the catalogue ------------------------------------------------------------------------

namespace {

// The catalogue as its groups give it: letters and list, getter, setter,
// keys.
struct TGroup {
  const char* Flags;
  const char* List;
  TKwPropProc Get, Set;
  std::vector<std::string> Keys;
};

using P = TKwProperty;
std::vector<TGroup> Groups() {
  return {
      {"", "", &P::GetStrProc, &P::SetNameProc, {"Name"}},
      {"A", "", &P::GetStrProc, &P::SetStrProc, {"Caption"}},
      {"", "", &P::GetStrProc, &P::SetStrProc,
       {"FontName", "Description", "TagStr", "ExpressionDelimiters", "DecimalSeparatorFrx", "FormatStrFrx", "Condition",
        "ConditionHL", "URL", "FileLink", "ExpressionBC", "TextBC", "Filter", "FilterDsgn", "Order", "OutlineText"}},
      {"USL", "@FLD", &P::GetStrProc, &P::SetStrProc, {"DataField"}},
      {"", "", &P::GetOrdProc, &P::SetOrdProc,
       {"Left", "Top", "Width", "Height", "FontSize", "Columns", "Tag", "EnumIndex", "Rotation", "ArrowLength",
        "ArrowWidth", "Curve", "QuietZone"}},
      {"", "", &P::GetFloatProc, &P::SetFloatProc,
       {"CharSpacing", "ShadowWidth", "WidthFrame", "WidthLine", "GapX", "GapY", "ParagraphGap", "LineSpacing",
        "WideBarRatio", "Zoom", "ColumnGap", "ColumnWidth"}},
      {"", "", &P::GetPaperX, &P::SetPaperX, {"LeftMargin", "RightMargin", "PaperWidth"}},
      {"", "", &P::GetPaperY, &P::SetPaperY, {"TopMargin", "BottomMargin", "PaperHeight"}},
      {"", "", &P::GetSizeXProc, &P::SetSizeXProc, {"LeftFrx", "WidthFrx"}},
      {"", "", &P::GetSizeYProc, &P::SetSizeYProc, {"TopFrx", "HeightFrx"}},
      {"SL", "@BOO", &P::GetBoolProc, &P::SetBoolProc,
       {"Visible", "Enabled", "MirrorMargins", "PrintIfEmpty", "PrintOnPreviousPage", "AutoWidth", "AllowExpressions",
        "AllowHTMLTags", "Clipped", "WordWrap", "Underlines", "DrillDown", "ExpandDrillDown", "ResetPageNumbers",
        "ShowFooterIfDrillDown", "HideIfSingleDataRecord", "MoveToFooter", "DropShadow", "HideZeros", "Printable",
        "AutoSize", "Center", "KeepAspectRatio", "Stretched", "PrintOnParent", "ParentFont", "ShowText", "CalcCheckSum",
        "ArrowEnd", "ArrowSolid", "ArrowStart", "Diagonal", "AllowSplit", "FooterAfterEach", "KeepChild", "KeepFooter",
        "KeepHeader", "KeepTogether", "PrintChildIfInvisible", "PrintIfDetailEmpty", "StartNewPage", "StretchedBand",
        "PrintOnFirstPage", "PrintOnLastPage", "ReprintOnNewPage", "PrintOnTop", "SuppressRepeated", "EndlessHeight",
        "ActiveTbl", "TitleBeforeHeader", "TestLine", "FontScaled"}},
      {"SL", "@BOO", &P::GetSetItemProc, &P::SetSetItemProc,
       {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut", "ftLeft", "ftTop", "ftRight", "ftBottom"}},
      {"SL", "@BOO", &P::GetReportProc, &P::SetReportProc, {"#01:DoublePass"}},
      {"", "", &P::GetReportProc, &P::SetReportProc, {"#01:Name", "#01:Description", "#01:PaperHeader"}},
      {"R", "", &P::GetSetProc, &P::SetSetProc, {"FontStyle", "FrameType"}},
      {"DL", "@COL", &P::GetColorProc, &P::SetColorProc,
       {"Color", "FontColor", "ColorFrame", "ShadowColor", "ColorLine", "ColorHL"}},
      {"SL", "@CUR", &P::GetCursorProc, &P::SetCursorProc, {"Cursor"}},
      {"SL", "@FAL", &P::GetAlignFProc, &P::SetAlignFProc, {"AlignFrx"}},
      {"L", "@FBS", &P::GetBrushFProc, &P::SetBrushFProc, {"BrushStyleFrx"}},
      {"SL", "@FKF", &P::GetKindFmtProc, &P::SetKindFmtProc, {"KindFmtFrx"}},
      {"L", "@FSF", &P::GetStyleFrmProc, &P::SetStyleFrmProc, {"StyleFrame", "StyleLine"}},
      {"SL", "@FHA", &P::GetHAlignProc, &P::SetHAlignProc, {"HAlign"}},
      {"SL", "@FVA", &P::GetVAlignProc, &P::SetVAlignProc, {"VAlign"}},
      {"SL", "@FSM", &P::GetShiftModeProc, &P::SetShiftModeProc, {"ShiftMode"}},
      {"SL", "@FTM", &P::GetStretchModeProc, &P::SetStretchModeProc, {"StretchMode"}},
      {"SL", "@FSK", &P::GetShapeKindProc, &P::SetShapeKindProc, {"ShapeFrx"}},
      {"L", "@POR", &P::GetOrientationProc, &P::SetOrientationProc, {"Orientation"}},
      {"L", "@PSZ", &P::GetPaperSizeProc, &P::SetPaperSizeProc, {"PaperSize"}},
      {"SL", "@FFT", &P::GetObjProc, &P::SetObjProc, {"FlowTo"}},
      {"SL", "@MDT", &P::GetObjProc, &P::SetObjProc, {"Master"}},
      {"DSL", "@DTS", &P::GetObjProc, &P::SetObjProc, {"DataSet"}},
      {"RD", "@FNT", &P::GetObjProc, nullptr, {"Font"}},
      {"RD", "@FME", &P::GetObjProc, nullptr, {"MemoFrx"}},
      {"RD", "@SQL", &P::GetObjProc, nullptr, {"Sql"}},
      {"RD", "@PIC", &P::GetObjProc, nullptr, {"Picture"}},
      {"RD", "@FDF", nullptr, nullptr, {"DisplayFormat"}},
      {"RD", "@FFR", nullptr, nullptr, {"Frame"}},
      {"R", "", nullptr, nullptr, {"LeftLine", "TopLine", "RightLine", "BottomLine", "Highlight"}},
  };
}

const std::map<std::string, std::string>& Captions() {
  static const std::map<std::string, std::string> captions{
      {"FontName", "Name"},   {"FontColor", "Color"},     {"FontSize", "Size"},
      {"FontStyle", "Style"}, {"LeftFrx", "Left"},        {"TopFrx", "Top"},
      {"WidthFrx", "Width"},  {"HeightFrx", "Height"},    {"AlignFrx", "Align"},
      {"BrushStyleFrx", "BrushStyle"}, {"DecimalSeparatorFrx", "DecimalSeparator"},
      {"FormatStrFrx", "FormatStr"},   {"KindFmtFrx", "Kind"},  {"StretchedBand", "Stretched"},
      {"ColorFrame", "Color"},         {"StyleFrame", "Style"}, {"WidthFrame", "Width"},
      {"FrameType", "Typ"},            {"ColorLine", "Color"},  {"StyleLine", "Style"},
      {"WidthLine", "Width"},          {"ColorHL", "Color"},    {"ConditionHL", "Condition"},
      {"MemoFrx", "Memo"},             {"ExpressionBC", "Expression"}, {"TextBC", "Text"},
      {"ShapeFrx", "Shape"},           {"ActiveTbl", "Active"}, {"#01:DoublePass", "DoublePass"},
      {"#01:Name", "Name"},            {"#01:Description", "Description"}, {"#01:PaperHeader", "PaperHeader"}};
  return captions;
}

const std::map<std::string, std::string>& QuotedHelps() {
  static const std::map<std::string, std::string> helps{
      {"Name", "Nom de l'objet utilisé dans le code de l'application."},
      {"Width", "Largeur de l'objet, exprimée en pixels."},
      {"WidthFrx", "Largeur de l'objet, exprimée dans l'unité du rapport."},
      {"Visible", "Détermine si l'objet apparaît à l'écran."},
      {"Font", "Détermine les attributs d'affichage du texte de l'objet."},
      {"fsBold", "Détermine si la fonte est en gras."},
      {"FlowTo", "Objet de type texte qui prendra en charge l'affichage qui ne peut être contenu dans l'objet."},
      {"EnumIndex", "Numéro de l'index à utiliser pour l'affichage des champs de type Enum."},
      {"Condition", "Condition de rupture du groupe."},
      {"ConditionHL", "Expression booléenne qui active ou non le surlignage conditionnel de l'objet."},
      {"DataField", "Champ de la source de données duquel l'objet va récupérer le texte."},
      {"Sql", "Commande SQL pour l'ouverture de la table."},
      {"FilterDsgn", "Filtre appliqué à l'ouverture de la table en mode conception."},
      {"Order", "Clause ORDER BY ajoutée à la requête lors de l'ouverture de la table."},
      {"Master", "Source de données maître de la table."},
      {"ActiveTbl", "Détermine si la table sous-jacente est ouverte ou non."},
      {"PaperSize", "Type de papier utilisé pour cette page."},
      {"#01:DoublePass", "Détermine si le rapport est à deux passes."},
      {"#01:PaperHeader", "Nom du rapport contenant le papier à entête."},
      {"QuietZone", "Zone vide sur les côtés du code barre."}};
  return helps;
}

}  // namespace

TEST(InspectorCatalogue, EveryEntryHasItsCaptionFlagsListAccessorsAndHelp) {
  std::set<std::string> expected;
  for (const TGroup& g : Groups())
    for (const std::string& key : g.Keys) {
      SCOPED_TRACE(key);
      expected.insert(key);
      TKwProperty row;
      row.FObjClass = &TfrxMemoView::StaticClass();
      ASSERT_TRUE(DescribeProperty(key, row));
      auto c = Captions().find(key);
      std::string caption = c == Captions().end() ? key : c->second;
      EXPECT_EQ(row.FCaption, caption);
      EXPECT_EQ(row.FPropName, caption);
      EXPECT_EQ(row.FFlags, g.Flags);
      EXPECT_EQ(row.FValueList, g.List);
      EXPECT_TRUE(row.FGetProc == g.Get);
      EXPECT_TRUE(row.FSetProc == g.Set);
      ASSERT_GT(row.FHelp.size(), 10u);
      EXPECT_EQ(row.FHelp.back(), '.');
      auto h = QuotedHelps().find(key);
      if (h != QuotedHelps().end()) EXPECT_EQ(row.FHelp, h->second);
    }
  // The catalogue holds these 153 keys and BarType twice, nothing else.
  EXPECT_EQ(expected.size(), 153u);
  std::set<std::string> held;
  int barTypes = 0;
  for (const TKwCatalogueKey& k : KwCatalogueKeys()) {
    if (k.Key == "BarType") {
      ++barTypes;
      continue;
    }
    EXPECT_TRUE(held.insert(k.Key).second) << "twice: " << k.Key;
  }
  EXPECT_EQ(held, expected);
  EXPECT_EQ(barTypes, 2);
}

TEST(InspectorCatalogue, BarTypeByExactClassEventsAndUnmanagedKeys) {
  UnmanagedProperties.clear();
  TKwProperty row;
  row.FObjClass = &TfrxBarcode2DView::StaticClass();
  ASSERT_TRUE(DescribeProperty("BarType", row));
  EXPECT_EQ(row.FValueList, "@FB2");
  EXPECT_TRUE(row.FGetProc == &TKwProperty::GetBarType2DProc);
  EXPECT_EQ(row.FHelp, "Type de code barre 2D.");
  row.FObjClass = &TfrxBarCodeView::StaticClass();
  ASSERT_TRUE(DescribeProperty("BarType", row));
  EXPECT_EQ(row.FValueList, "@FBT");
  EXPECT_TRUE(row.FSetProc == &TKwProperty::SetBarTypeProc);
  EXPECT_EQ(row.FFlags, "SL");

  // A class derived from a bar code, and any other class.
  for (const TMetaClass* cls : {&TTstBarCodeView::StaticClass(), &TfrxMemoView::StaticClass()}) {
    TKwProperty other;
    other.FObjClass = cls;
    EXPECT_FALSE(DescribeProperty("BarType", other));
    EXPECT_EQ(other.FCaption, "");
  }

  TKwProperty ev;
  ASSERT_TRUE(DescribeProperty("OnBeforePrint", ev));
  EXPECT_EQ(ev.FCaption, "OnBeforePrint");
  EXPECT_EQ(ev.FPropName, "OnBeforePrint");
  EXPECT_EQ(ev.FFlags, "SL");
  EXPECT_EQ(ev.FValueList, "@EVT");
  EXPECT_EQ(ev.FHelp, "Evénement OnBeforePrint.");
  EXPECT_TRUE(ev.FGetProc == &TKwProperty::GetStrProc && ev.FSetProc == &TKwProperty::SetStrProc);
  TKwProperty on;
  ASSERT_TRUE(DescribeProperty("On", on));
  EXPECT_EQ(on.FHelp, "Evénement On.");

  TKwProperty report, name;
  ASSERT_TRUE(DescribeProperty("#01:Name", report));
  EXPECT_EQ(report.FCaption, "Name");
  EXPECT_TRUE(report.FSetProc == &TKwProperty::SetReportProc);
  ASSERT_TRUE(DescribeProperty("Name", name));
  EXPECT_TRUE(name.FSetProc == &TKwProperty::SetNameProc);
  EXPECT_TRUE(name.FEmphasis);

  for (const char* key : {"onClick", "name", "name", ""}) {
    TKwProperty r;
    EXPECT_FALSE(DescribeProperty(key, r)) << key;
  }
  EXPECT_EQ(UnmanagedProperties, ";BarType;BarType;onClick;name;name;");
}

TEST(InspectorCatalogue, KeyTranslationAndExcludedProperties) {
  const std::pair<const char*, const char*> keys[] = {
      {"Align", "AlignFrx"},       {"Active", "ActiveTbl"},  {"BrushStyle", "BrushStyleFrx"}, {"Height", "HeightFrx"},
      {"Left", "LeftFrx"},         {"Memo", "MemoFrx"},      {"Top", "TopFrx"},               {"Width", "WidthFrx"},
      {"Expression", "ExpressionBC"}, {"Text", "TextBC"},    {"Shape", "ShapeFrx"},   {"Stretched", "StretchedBand"},
      {"Color", "Color"},          {"align", "align"}};
  for (auto [name, key] : keys) EXPECT_EQ(KwPropertyKey(name), key) << name;

  EXPECT_TRUE(KwIsPropExcepted(TfrxReportPage::StaticClass(), "EndlessWidth"));
  EXPECT_FALSE(KwIsPropExcepted(TfrxReportPage::StaticClass(), ""));  // the ";;" of the page's list
  EXPECT_FALSE(KwIsPropExcepted(TfrxReportPage::StaticClass(), "EndlessHeight"));
  EXPECT_TRUE(KwIsPropExcepted(TfrxMasterData::StaticClass(), "RowCount"));
  EXPECT_FALSE(KwIsPropExcepted(TfrxHeader::StaticClass(), "RowCount"));
  EXPECT_TRUE(KwIsPropExcepted(TfrxTavDataSet::StaticClass(), "UserName"));
  bool found = true;
  KwPropExcepts(TfrxDMPPage::StaticClass(), &found);  // exact classes only: a dot-matrix page gets no rows
  EXPECT_FALSE(found);
}

// Guards the engine: a property published by a report class the inspector
// shows must have its catalogue key, or the inspector reports it as
// unmanaged. Sub-objects are shown through the sub-rows of their groups.
TEST(InspectorCatalogue, EveryPublishedPropertyOfTheReportClassesHasItsKey) {
  const TMetaClass* classes[] = {
      &TfrxReportPage::StaticClass(),   &TfrxReportTitle::StaticClass(),  &TfrxReportSummary::StaticClass(),
      &TfrxPageHeader::StaticClass(),   &TfrxPageFooter::StaticClass(),   &TfrxHeader::StaticClass(),
      &TfrxFooter::StaticClass(),       &TfrxMasterData::StaticClass(),   &TfrxDetailData::StaticClass(),
      &TfrxSubdetailData::StaticClass(), &TfrxDataBand4::StaticClass(),   &TfrxDataBand5::StaticClass(),
      &TfrxDataBand6::StaticClass(),    &TfrxGroupHeader::StaticClass(),  &TfrxGroupFooter::StaticClass(),
      &TfrxChild::StaticClass(),        &TfrxColumnHeader::StaticClass(), &TfrxColumnFooter::StaticClass(),
      &TfrxOverlay::StaticClass(),      &TfrxMemoView::StaticClass(),     &TfrxPictureView::StaticClass(),
      &TfrxSubreport::StaticClass(),    &TfrxSysMemoView::StaticClass(),  &TfrxChartView::StaticClass(),
      &TfrxRichView::StaticClass(),     &TfrxBarCodeView::StaticClass(),  &TfrxBarcode2DView::StaticClass(),
      &TfrxLineView::StaticClass(),     &TfrxShapeView::StaticClass(),    &TfrxTavDataSet::StaticClass()};
  for (const TMetaClass* cls : classes) {
    bool found = false;
    KwPropExcepts(*cls, &found);
    EXPECT_TRUE(found) << cls->ClassName();
    UnmanagedProperties.clear();
    int rows = 0;
    for (const TPropInfo* p : cls->Props()) {
      if (KwIsPropExcepted(*cls, p->Name) || p->Kind == pkMethod || p->Kind == pkDynArray) continue;
      TKwProperty row;
      row.FObjClass = cls;
      if (DescribeProperty(KwPropertyKey(p->Name), row)) ++rows;
      // An "On…" text is an event; any other property is shown by a row
      // of its own kind of accessor.
      if (p->Kind == pkString && p->Name.rfind("On", 0) == 0) EXPECT_EQ(row.FValueList, "@EVT") << p->Name;
    }
    EXPECT_EQ(UnmanagedProperties, "") << cls->ClassName();
    EXPECT_GT(rows, 3) << cls->ClassName();
  }
  // The sub-rows of the groups, by the sub-object's published names.
  const std::pair<const TMetaClass*, std::map<std::string, std::string>> groups[] = {
      {&TfrxFont::StaticClass(),
       {{"Name", "FontName"}, {"Color", "FontColor"}, {"Size", "FontSize"}, {"Style", "FontStyle"}, {"Charset", ""}}},
      {&TfrxFormat::StaticClass(),
       {{"DecimalSeparator", "DecimalSeparatorFrx"}, {"FormatStr", "FormatStrFrx"}, {"Kind", "KindFmtFrx"}}},
      {&TfrxFrame::StaticClass(),
       {{"BottomLine", "BottomLine"}, {"Color", "ColorFrame"}, {"DropShadow", "DropShadow"}, {"LeftLine", "LeftLine"},
        {"RightLine", "RightLine"}, {"ShadowColor", "ShadowColor"}, {"ShadowWidth", "ShadowWidth"},
        {"Style", "StyleFrame"}, {"TopLine", "TopLine"}, {"Typ", "FrameType"}, {"Width", "WidthFrame"}}},
      {&TfrxFrameLine::StaticClass(), {{"Color", "ColorLine"}, {"Style", "StyleLine"}, {"Width", "WidthLine"}}},
      {&TfrxHighlight::StaticClass(),
       {{"Color", "ColorHL"}, {"Condition", "ConditionHL"}, {"Font", "Font"}, {"Active", ""}}},
  };
  for (const auto& [cls, keys] : groups)
    for (const TPropInfo* p : cls->Props()) {
      auto k = keys.find(p->Name);
      ASSERT_TRUE(k != keys.end()) << cls->ClassName() << "." << p->Name << " is new: give it a sub-row";
      if (k->second.empty()) continue;  // not shown
      TKwProperty row;
      ASSERT_TRUE(DescribeProperty(k->second, row)) << k->second;
      EXPECT_EQ(row.FPropName, p->Name);
    }
}

// ---- rows on real report objects -----------------------------------------------------------

namespace {

// A report with a page, a master band, two memos, a bar code and a data set.
struct TFixture {
  TfrxReport Report{nullptr};
  TfrxReportPage* Page;
  TfrxMasterData* Band;
  TfrxMemoView* Memo;
  TfrxMemoView* Other;
  TfrxTavDataSet* Data;
  TKwInspectorContext Context;
  TKwProperties Rows;

  TFixture() {
    Report.SetName("RPFtest");
    Page = new TfrxReportPage(&Report);
    Page->SetName("Page1");
    Page->SetDefaults();
    Band = new TfrxMasterData(Page);
    Band->SetName("MasterData1");
    Memo = new TfrxMemoView(Band);
    Memo->SetName("Text1");
    Other = new TfrxMemoView(Band);
    Other->SetName("Text2");
    Data = new TfrxTavDataSet(&Report);
    Data->SetName("Orders");
    Data->SetUserName("Orders");
    Report.DataSets()->Add(Data);
    Context.FReport = &Report;
    Context.FControls = {Band, Memo, Other};
    Context.FSelection = {Memo};
  }
  // A row described from the catalogue for Object's class, on Path.
  TKwProperty& Row(const std::string& Key, TPersistent* Object, const std::string& Path = "") {
    TKwProperty* row = Rows.NewProperty();
    row->FInspector = &Context;
    row->FObjClass = &Object->ClassType();
    row->FPath = Path;
    EXPECT_TRUE(DescribeProperty(Key, *row)) << Key;
    return *row;
  }
  std::string Get(TKwProperty& Row, TPersistent* Object) {
    Row.FValue = "?";
    Row.GetValue(Object);
    return Row.FValue;
  }
  void Set(TKwProperty& Row, TPersistent* Object, const std::string& Text) {
    Row.FEditText = Text;
    Row.SetValue(Object);
  }
};

}  // namespace

TEST(InspectorRows, FindObjectAlongThePath) {
  TFixture f;
  TKwProperty row;
  EXPECT_EQ(row.FindObject(f.Memo), f.Memo);
  EXPECT_EQ(row.FParentObject, nullptr);
  row.FPath = "Frame.BottomLine";
  EXPECT_EQ(row.FindObject(f.Memo), f.Memo->Frame()->BottomLine());
  EXPECT_EQ(row.FParentObject, f.Memo->Frame());
  row.FPath = "Highlight.Font";
  EXPECT_EQ(row.FindObject(f.Memo), f.Memo->Highlight()->Font());
  row.FPath = "Frame.Nowhere";
  EXPECT_THROW(row.FindObject(f.Memo), EPropertyError);
}

TEST(InspectorRows, SetMembersOneAtATime) {
  TFixture f;
  TKwProperty& bold = f.Row("fsBold", f.Memo, "Font.Style");
  TKwProperty& italic = f.Row("fsItalic", f.Memo, "Font.Style");
  f.Memo->Font()->Style = 0;
  EXPECT_EQ(f.Get(bold, f.Memo), "False");
  f.Set(bold, f.Memo, "True");
  EXPECT_EQ(f.Memo->Font()->Style, 1 << fsBold);
  f.Set(bold, f.Memo, "true");  // already there: unchanged
  EXPECT_EQ(f.Memo->Font()->Style, 1 << fsBold);
  f.Memo->Font()->Style = (1 << fsBold) | (1 << fsItalic);
  EXPECT_EQ(f.Get(italic, f.Memo), "True");
  f.Set(italic, f.Memo, "False");
  EXPECT_EQ(f.Memo->Font()->Style, 1 << fsBold);
  for (const char* removes : {" false ", ""}) {
    f.Memo->Font()->Style = (1 << fsBold) | (1 << fsItalic) | (1 << fsUnderline);
    f.Set(italic, f.Memo, removes);
    EXPECT_EQ(f.Memo->Font()->Style, (1 << fsBold) | (1 << fsUnderline)) << removes;
  }
  // A text that is no Boolean is refused: the member stays.
  EXPECT_THROW(f.Set(bold, f.Memo, "Oui"), Exception);
  EXPECT_EQ(f.Memo->Font()->Style, (1 << fsBold) | (1 << fsUnderline));
  // The frame's sides, and the whole set as text.
  TKwProperty& bottom = f.Row("ftBottom", f.Memo, "Frame.Typ");
  f.Set(bottom, f.Memo, "True");
  TKwProperty& typ = f.Row("FrameType", f.Memo, "Frame");
  EXPECT_EQ(f.Get(typ, f.Memo), "[ftBottom]");
  TKwProperty& style = f.Row("FontStyle", f.Memo, "Font");
  EXPECT_EQ(f.Get(style, f.Memo), "[fsBold,fsUnderline]");
  f.Set(style, f.Memo, "[fsItalic]");
  EXPECT_EQ(f.Memo->Font()->Style, 1 << fsItalic);
}

TEST(InspectorRows, BooleansNumbersTextsColoursAndEnumerations) {
  TFixture f;
  TKwProperty& visible = f.Row("Visible", f.Memo);
  f.Set(visible, f.Memo, "  false ");
  EXPECT_FALSE(f.Memo->Visible);
  f.Set(visible, f.Memo, "  true ");
  EXPECT_EQ(f.Get(visible, f.Memo), "True");
  EXPECT_EQ(Message([&] { f.Set(visible, f.Memo, "Oui"); }), "Valeur de propriété incorrecte");
  EXPECT_TRUE(f.Memo->Visible);

  TKwProperty& rotation = f.Row("Rotation", f.Memo);
  f.Set(rotation, f.Memo, "90");
  EXPECT_EQ(f.Get(rotation, f.Memo), "90");
  EXPECT_THROW(f.Set(rotation, f.Memo, "9O"), EConvertError);
  EXPECT_EQ(f.Memo->Rotation, 90);

  TKwProperty& gap = f.Row("GapX", f.Memo);
  {
    TDecimal fr(',');
    f.Set(gap, f.Memo, "2,5");
    EXPECT_EQ(f.Get(gap, f.Memo), "2.5");
  }

  TKwProperty& color = f.Row("Color", f.Memo);
  f.Set(color, f.Memo, "clRed");
  EXPECT_EQ(f.Get(color, f.Memo), "clRed");
  f.Set(color, f.Memo, "$00123456");
  EXPECT_EQ(f.Get(color, f.Memo), "$00123456");
  EXPECT_THROW(f.Set(color, f.Memo, "clRouge"), EConvertError);
  EXPECT_EQ(f.Memo->Color, 0x123456);
  TKwProperty& lineColor = f.Row("ColorLine", f.Memo, "Frame.BottomLine");
  f.Set(lineColor, f.Memo, "clBlue");
  EXPECT_EQ(f.Memo->Frame()->BottomLine()->Color, clBlue);

  TKwProperty& cursor = f.Row("Cursor", f.Memo);
  f.Set(cursor, f.Memo, "crHandPoint");
  EXPECT_EQ(f.Get(cursor, f.Memo), "crHandPoint");

  TKwProperty& halign = f.Row("HAlign", f.Memo);
  f.Set(halign, f.Memo, "HACENTER");
  EXPECT_EQ(f.Get(halign, f.Memo), "haCenter");
  EXPECT_EQ(Message([&] { f.Set(halign, f.Memo, "center"); }), "Valeur de propriété incorrecte");
  EXPECT_EQ(f.Get(halign, f.Memo), "haCenter");
  TKwProperty& align = f.Row("AlignFrx", f.Memo);
  f.Set(align, f.Memo, "baclient");
  EXPECT_EQ(f.Get(align, f.Memo), "baClient");
  TKwProperty& kind = f.Row("KindFmtFrx", f.Memo, "DisplayFormat");
  f.Set(kind, f.Memo, "fkNumeric");
  EXPECT_EQ(f.Get(kind, f.Memo), "fkNumeric");

  TKwProperty& name = f.Row("FontName", f.Memo, "Font");
  f.Set(name, f.Memo, "Courier New");
  EXPECT_EQ(f.Memo->Font()->Name, "Courier New");
  // Group rows have no value of their own.
  TKwProperty& frame = f.Row("Frame", f.Memo);
  EXPECT_EQ(f.Get(frame, f.Memo), "?");
  f.Set(frame, f.Memo, "x");
}

TEST(InspectorRows, MeasuresInCentimetresAndInCharactersOnADotMatrixPage) {
  TFixture f;
  TKwProperty& width = f.Row("PaperWidth", f.Page);
  TKwProperty& height = f.Row("PaperHeight", f.Page);
  TKwProperty& objWidth = f.Row("WidthFrx", f.Memo);
  f.Memo->SetWidth(96);
  for (auto [sep, shown] : {std::pair<char, const char*>{',', "29,70"}, {'.', "29.70"}}) {
    TDecimal decimal(sep);
    EXPECT_EQ(f.Get(width, f.Page), "21");
    EXPECT_EQ(f.Get(height, f.Page), shown);
    EXPECT_EQ(f.Get(objWidth, f.Memo), sep == ',' ? "2,54" : "2.54");
    // Both forms read back.
    f.Set(height, f.Page, "29,70");
    EXPECT_NEAR(f.Page->PaperHeight(), 297, 1e-9);
    f.Set(height, f.Page, "29.70");
    EXPECT_NEAR(f.Page->PaperHeight(), 297, 1e-9);
  }
  f.Set(objWidth, f.Memo, "1");
  EXPECT_NEAR(f.Memo->Width(), 37.795, 1e-3);
  TKwProperty& top = f.Row("TopFrx", f.Memo);
  f.Set(top, f.Memo, "2.54");
  EXPECT_NEAR(f.Memo->Top(), 96, 1e-9);

  // On a dot-matrix page the designer measures in characters.
  TfrxReport report(nullptr);
  auto* dmp = new TfrxDMPPage(&report);
  auto* band = new TfrxMasterData(dmp);
  auto* memo = new TfrxDMPMemoView(band);
  memo->SetBounds(0, 0, fr1CharX * 12, fr1CharY * 3);
  TKwProperty& w = f.Row("WidthFrx", memo);
  TKwProperty& h = f.Row("HeightFrx", memo);
  EXPECT_EQ(f.Get(w, memo), "12");
  EXPECT_EQ(f.Get(h, memo), "3");
  f.Set(h, memo, "5");
  EXPECT_NEAR(memo->Height(), fr1CharY * 5, 1e-9);
}

TEST(InspectorRows, ObjectReferencesByNameAndAFailedSetterKeepsTheOld) {
  TFixture f;
  TKwProperty& flow = f.Row("FlowTo", f.Memo);
  EXPECT_EQ(f.Get(flow, f.Memo), "");
  f.Set(flow, f.Memo, "text2");
  EXPECT_EQ(f.Memo->FlowTo(), f.Other);
  EXPECT_EQ(f.Get(flow, f.Memo), "Text2");
  EXPECT_EQ(Message([&] { f.Set(flow, f.Memo, "Text9"); }), "Valeur de propriété incorrecte");
  EXPECT_EQ(f.Memo->FlowTo(), f.Other);
  // A report object that is no text object is refused as well.
  EXPECT_EQ(Message([&] { f.Set(flow, f.Memo, "MasterData1"); }), "Valeur de propriété incorrecte");
  EXPECT_EQ(f.Memo->FlowTo(), f.Other);
  f.Set(flow, f.Memo, "");
  EXPECT_EQ(f.Memo->FlowTo(), nullptr);

  TKwProperty& data = f.Row("DataSet", f.Band);
  f.Set(data, f.Band, "ORDERS");
  EXPECT_EQ(f.Band->DataSet(), f.Data);
  EXPECT_EQ(f.Get(data, f.Band), "Orders");
  EXPECT_EQ(Message([&] { f.Set(data, f.Band, "Lines"); }), "Valeur de propriété incorrecte");
  EXPECT_EQ(f.Band->DataSet(), f.Data);

  // Placeholders of the dialog rows.
  EXPECT_EQ(f.Get(f.Row("Font", f.Memo, "Font"), f.Memo), "(TfrxFont)");
  EXPECT_EQ(f.Get(f.Row("MemoFrx", f.Memo), f.Memo), "(TfrxMemoView)");
  EXPECT_EQ(f.Get(f.Row("Sql", f.Data), f.Data), "(Sql)");
}

TEST(InspectorRows, NamesOfObjectsDataSetsAndTheReport) {
  TFixture f;
  TKwProperty& name = f.Row("Name", f.Data);
  f.Set(name, f.Data, "Commandes");
  EXPECT_EQ(f.Data->Name(), "Commandes");
  EXPECT_EQ(f.Data->UserName(), "Commandes");
  TKwProperty& memoName = f.Row("Name", f.Memo);
  f.Set(memoName, f.Memo, "Titre");
  EXPECT_EQ(f.Memo->Name(), "Titre");

  TKwProperty& report = f.Row("#01:Name", &f.Report);
  const std::pair<const char*, const char*> names[] = {
      {"facture", "RPFfacture"}, {"RPFFACTURE", "RPFfacture"}, {"rpfDevis", "RPFdevis"}, {" bon_2 ", "RPFbon_2"}};
  for (auto [typed, stored] : names) {
    f.Set(report, &f.Report, typed);
    EXPECT_EQ(f.Report.Name(), stored) << typed;
    EXPECT_EQ(f.Get(report, &f.Report), stored);
  }
  for (const char* bad : {"1facture", "", "fac ture"})
    EXPECT_EQ(Message([&] { f.Set(report, &f.Report, bad); }), "Nom de rapport incorrect") << bad;
  EXPECT_EQ(f.Report.Name(), "RPFbon_2");

  TKwProperty& header = f.Row("#01:PaperHeader", &f.Report);
  f.Set(header, &f.Report, "entete");
  EXPECT_EQ(f.Report.PaperHeader, "RPFentete");
  f.Set(header, &f.Report, "  ");
  EXPECT_EQ(f.Report.PaperHeader, "");
  TKwProperty& pass = f.Row("#01:DoublePass", &f.Report);
  f.Set(pass, &f.Report, " True ");
  EXPECT_TRUE(f.Report.DoublePass);
  EXPECT_EQ(f.Get(pass, &f.Report), "True");
  EXPECT_EQ(Message([&] { f.Set(pass, &f.Report, "Oui"); }), "Valeur de propriété incorrecte");
  TKwProperty& desc = f.Row("#01:Description", &f.Report);
  f.Set(desc, &f.Report, " Factures du mois ");
  EXPECT_EQ(f.Report.Description, "Factures du mois");
}

TEST(InspectorRows, PaperSizeByNameAndAnUnlistedNumberShown) {
  TFixture f;
  TKwProperty& paper = f.Row("PaperSize", f.Page);
  f.Page->SetPaperSize(4242);
  EXPECT_EQ(f.Get(paper, f.Page), "4242");
  f.Set(paper, f.Page, "Taille personnalisée");
  EXPECT_EQ(f.Page->PaperSize(), frxCustomPaper);
  EXPECT_EQ(f.Get(paper, f.Page), "Taille personnalisée");
  EXPECT_EQ(Message([&] { f.Set(paper, f.Page, "Papyrus"); }), "Valeur de propriété incorrecte");
  EXPECT_EQ(f.Page->PaperSize(), frxCustomPaper);
  TKwProperty& orientation = f.Row("Orientation", f.Page);
  f.Set(orientation, f.Page, "poLandscape");
  EXPECT_EQ(f.Page->Orientation(), poLandscape);
}

TEST(InspectorRows, TheListOwnsItsRows) {
  TKwProperties list;
  TKwProperty* a = list.NewProperty();
  TKwProperty* b = list.NewProperty();
  EXPECT_EQ(a->FIndex, 0);
  EXPECT_EQ(b->FIndex, 1);
  EXPECT_TRUE(a->FGetProc == nullptr && a->FCaption.empty() && !a->FVisible);
  // SetProps replaces the reference only; the replaced row stays the
  // caller's.
  auto* c = new TKwProperty;
  list.SetProps(1, c);
  EXPECT_EQ(list.GetProps(1), c);
  delete b;
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}
