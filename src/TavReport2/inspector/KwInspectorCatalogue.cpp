// The catalogue's entries, its look-up and the key translation.
#include "TavReport2/inspector/KwInspectorCatalogue.h"

#include <array>

#include "platform/gui/TypInfo.h"
#include "platform/report/ReportModel.h"
#include "TavReport2/entry/KwFrDataSet.h"

std::string UnmanagedProperties;

namespace {

using P = TKwProperty;

struct TEntry {
  std::string_view Key;
  std::string_view Kind;  // letters, ":" and the value list identifier
  TKwPropProc Get;
  TKwPropProc Set;
  std::string_view Help;
  const TMetaClass* (*Class)() = nullptr;  // BarType: the exact class
};

const TMetaClass* BarCodeClass() { return &TfrxBarCodeView::StaticClass(); }
const TMetaClass* Barcode2DClass() { return &TfrxBarcode2DView::StaticClass(); }

// clang-format off
const TEntry kEntries[] = {
  {"Name", "", &P::GetStrProc, &P::SetNameProc, "Nom de l'objet utilisé dans le code de l'application."},
  {"Caption", "A", &P::GetStrProc, &P::SetStrProc, "Titre affiché par l'objet."},

  {"FontName", "", &P::GetStrProc, &P::SetStrProc, "Nom de la police de caractères du texte."},
  {"Description", "", &P::GetStrProc, &P::SetStrProc, "Description libre de l'objet."},
  {"TagStr", "", &P::GetStrProc, &P::SetStrProc, "Texte libre associé à l'objet, à l'usage du script."},
  {"ExpressionDelimiters", "", &P::GetStrProc, &P::SetStrProc, "Caractères qui encadrent les expressions dans le texte de l'objet."},
  {"DecimalSeparatorFrx", "", &P::GetStrProc, &P::SetStrProc, "Séparateur décimal utilisé par le format d'affichage."},
  {"FormatStrFrx", "", &P::GetStrProc, &P::SetStrProc, "Chaîne de format appliquée à la valeur affichée."},
  {"Condition", "", &P::GetStrProc, &P::SetStrProc, "Condition de rupture du groupe."},
  {"ConditionHL", "", &P::GetStrProc, &P::SetStrProc, "Expression booléenne qui active ou non le surlignage conditionnel de l'objet."},
  {"URL", "", &P::GetStrProc, &P::SetStrProc, "Adresse ouverte par un clic sur l'objet dans l'aperçu."},
  {"FileLink", "", &P::GetStrProc, &P::SetStrProc, "Nom du fichier ou expression qui donne l'image à afficher."},
  {"ExpressionBC", "", &P::GetStrProc, &P::SetStrProc, "Expression qui donne la valeur codée par le code barre."},
  {"TextBC", "", &P::GetStrProc, &P::SetStrProc, "Texte codé par le code barre."},
  {"Filter", "", &P::GetStrProc, &P::SetStrProc, "Filtre appliqué aux enregistrements de la source de données."},
  {"FilterDsgn", "", &P::GetStrProc, &P::SetStrProc, "Filtre appliqué à l'ouverture de la table en mode conception."},
  {"Order", "", &P::GetStrProc, &P::SetStrProc, "Clause ORDER BY ajoutée à la requête lors de l'ouverture de la table."},
  {"OutlineText", "", &P::GetStrProc, &P::SetStrProc, "Expression qui donne le texte de la bande dans le plan du rapport."},

  {"DataField", "USL:@FLD", &P::GetStrProc, &P::SetStrProc, "Champ de la source de données duquel l'objet va récupérer le texte."},

  {"Left", "", &P::GetOrdProc, &P::SetOrdProc, "Position gauche de l'objet dans son parent, exprimée en pixels."},
  {"Top", "", &P::GetOrdProc, &P::SetOrdProc, "Position haute de l'objet dans son parent, exprimée en pixels."},
  {"Width", "", &P::GetOrdProc, &P::SetOrdProc, "Largeur de l'objet, exprimée en pixels."},
  {"Height", "", &P::GetOrdProc, &P::SetOrdProc, "Hauteur de l'objet, exprimée en pixels."},
  {"FontSize", "", &P::GetOrdProc, &P::SetOrdProc, "Taille de la police, exprimée en points."},
  {"Columns", "", &P::GetOrdProc, &P::SetOrdProc, "Nombre de colonnes."},
  {"Tag", "", &P::GetOrdProc, &P::SetOrdProc, "Nombre libre associé à l'objet, à l'usage du script."},
  {"EnumIndex", "", &P::GetOrdProc, &P::SetOrdProc, "Numéro de l'index à utiliser pour l'affichage des champs de type Enum."},
  {"Rotation", "", &P::GetOrdProc, &P::SetOrdProc, "Angle de rotation de l'objet, exprimé en degrés."},
  {"ArrowLength", "", &P::GetOrdProc, &P::SetOrdProc, "Longueur des flèches de la ligne, exprimée en pixels."},
  {"ArrowWidth", "", &P::GetOrdProc, &P::SetOrdProc, "Largeur des flèches de la ligne, exprimée en pixels."},
  {"Curve", "", &P::GetOrdProc, &P::SetOrdProc, "Arrondi des angles d'un rectangle arrondi."},
  {"QuietZone", "", &P::GetOrdProc, &P::SetOrdProc, "Zone vide sur les côtés du code barre."},

  {"CharSpacing", "", &P::GetFloatProc, &P::SetFloatProc, "Espacement entre les caractères, exprimé en pixels."},
  {"ShadowWidth", "", &P::GetFloatProc, &P::SetFloatProc, "Largeur de l'ombre du cadre, exprimée en pixels."},
  {"WidthFrame", "", &P::GetFloatProc, &P::SetFloatProc, "Épaisseur du trait du cadre."},
  {"WidthLine", "", &P::GetFloatProc, &P::SetFloatProc, "Épaisseur du trait de ce côté du cadre."},
  {"GapX", "", &P::GetFloatProc, &P::SetFloatProc, "Marge horizontale entre le cadre et le texte."},
  {"GapY", "", &P::GetFloatProc, &P::SetFloatProc, "Marge verticale entre le cadre et le texte."},
  {"ParagraphGap", "", &P::GetFloatProc, &P::SetFloatProc, "Retrait de la première ligne de chaque paragraphe."},
  {"LineSpacing", "", &P::GetFloatProc, &P::SetFloatProc, "Espacement entre les lignes du texte, exprimé en pixels."},
  {"WideBarRatio", "", &P::GetFloatProc, &P::SetFloatProc, "Rapport de largeur entre les barres larges et les barres étroites."},
  {"Zoom", "", &P::GetFloatProc, &P::SetFloatProc, "Facteur d'agrandissement du code barre."},
  {"ColumnGap", "", &P::GetFloatProc, &P::SetFloatProc, "Espace entre deux colonnes."},
  {"ColumnWidth", "", &P::GetFloatProc, &P::SetFloatProc, "Largeur d'une colonne."},

  {"LeftMargin", "", &P::GetPaperX, &P::SetPaperX, "Marge gauche de la page, exprimée dans l'unité du rapport."},
  {"RightMargin", "", &P::GetPaperX, &P::SetPaperX, "Marge droite de la page, exprimée dans l'unité du rapport."},
  {"PaperWidth", "", &P::GetPaperX, &P::SetPaperX, "Largeur du papier, exprimée dans l'unité du rapport."},
  {"TopMargin", "", &P::GetPaperY, &P::SetPaperY, "Marge haute de la page, exprimée dans l'unité du rapport."},
  {"BottomMargin", "", &P::GetPaperY, &P::SetPaperY, "Marge basse de la page, exprimée dans l'unité du rapport."},
  {"PaperHeight", "", &P::GetPaperY, &P::SetPaperY, "Hauteur du papier, exprimée dans l'unité du rapport."},
  {"LeftFrx", "", &P::GetSizeXProc, &P::SetSizeXProc, "Position gauche de l'objet, exprimée dans l'unité du rapport."},
  {"WidthFrx", "", &P::GetSizeXProc, &P::SetSizeXProc, "Largeur de l'objet, exprimée dans l'unité du rapport."},
  {"TopFrx", "", &P::GetSizeYProc, &P::SetSizeYProc, "Position haute de l'objet, exprimée dans l'unité du rapport."},
  {"HeightFrx", "", &P::GetSizeYProc, &P::SetSizeYProc, "Hauteur de l'objet, exprimée dans l'unité du rapport."},

  {"Visible", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si l'objet apparaît à l'écran."},
  {"Enabled", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la source de données est utilisable par le rapport."},
  {"MirrorMargins", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si les marges gauche et droite sont inversées sur les pages paires."},
  {"PrintIfEmpty", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la page est imprimée quand ses sources de données sont vides."},
  {"PrintOnPreviousPage", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la page commence sur l'espace libre de la page précédente."},
  {"AutoWidth", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la largeur de l'objet s'adapte à son texte."},
  {"AllowExpressions", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si les expressions contenues dans le texte sont calculées."},
  {"AllowHTMLTags", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si les balises HTML du texte sont interprétées."},
  {"Clipped", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le texte est coupé aux limites de l'objet."},
  {"WordWrap", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le texte passe automatiquement à la ligne."},
  {"Underlines", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si chaque ligne du texte est soulignée."},
  {"DrillDown", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le groupe peut être replié et déplié dans l'aperçu."},
  {"ExpandDrillDown", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le groupe repliable est déplié à l'ouverture de l'aperçu."},
  {"ResetPageNumbers", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la numérotation des pages recommence à 1."},
  {"ShowFooterIfDrillDown", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le pied du groupe est affiché quand le groupe est replié."},
  {"HideIfSingleDataRecord", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le pied est masqué quand le groupe ne compte qu'un enregistrement."},
  {"MoveToFooter", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si l'objet est imprimé dans le pied de la bande."},
  {"DropShadow", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le cadre porte une ombre."},
  {"HideZeros", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si les valeurs nulles sont masquées."},
  {"Printable", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si l'objet est imprimé."},
  {"AutoSize", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la taille de l'objet s'adapte à celle de l'image."},
  {"Center", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si l'image est centrée dans l'objet."},
  {"KeepAspectRatio", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si l'image garde ses proportions quand elle est étirée."},
  {"Stretched", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si l'image est étirée à la taille de l'objet."},
  {"PrintOnParent", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le sous-rapport est imprimé dans la bande qui le contient."},
  {"ParentFont", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si l'objet prend la police de son parent."},
  {"ShowText", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le texte codé est affiché sous le code barre."},
  {"CalcCheckSum", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la clé de contrôle du code barre est calculée."},
  {"ArrowEnd", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si une flèche termine la ligne."},
  {"ArrowSolid", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si les flèches de la ligne sont pleines."},
  {"ArrowStart", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si une flèche commence la ligne."},
  {"Diagonal", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la ligne peut être tracée en oblique."},
  {"AllowSplit", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande peut être coupée en fin de page."},
  {"FooterAfterEach", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le pied est imprimé après chaque enregistrement."},
  {"KeepChild", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande est imprimée sur la même page que sa bande enfant."},
  {"KeepFooter", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande est imprimée sur la même page que son pied."},
  {"KeepHeader", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande est imprimée sur la même page que son en-tête."},
  {"KeepTogether", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande et ses détails sont imprimés sur la même page."},
  {"PrintChildIfInvisible", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande enfant est imprimée quand la bande est invisible."},
  {"PrintIfDetailEmpty", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande est imprimée quand son détail est vide."},
  {"StartNewPage", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande commence une nouvelle page."},
  {"StretchedBand", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la hauteur de la bande s'adapte à son contenu."},
  {"PrintOnFirstPage", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande est imprimée sur la première page."},
  {"PrintOnLastPage", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande est imprimée sur la dernière page."},
  {"ReprintOnNewPage", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande est imprimée à nouveau en haut de chaque page."},
  {"PrintOnTop", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la bande est imprimée par-dessus les autres bandes."},
  {"SuppressRepeated", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si une valeur égale à la précédente est masquée."},
  {"EndlessHeight", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la hauteur de la page s'adapte à son contenu."},
  {"ActiveTbl", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la table sous-jacente est ouverte ou non."},
  {"TitleBeforeHeader", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si le titre du rapport est imprimé avant l'en-tête de page."},
  {"TestLine", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si une ligne de test est imprimée avant le rapport."},
  {"FontScaled", "SL:@BOO", &P::GetBoolProc, &P::SetBoolProc, "Détermine si la police du texte suit l'agrandissement du code barre."},

  {"fsBold", "SL:@BOO", &P::GetSetItemProc, &P::SetSetItemProc, "Détermine si la fonte est en gras."},
  {"fsItalic", "SL:@BOO", &P::GetSetItemProc, &P::SetSetItemProc, "Détermine si la fonte est en italique."},
  {"fsUnderline", "SL:@BOO", &P::GetSetItemProc, &P::SetSetItemProc, "Détermine si la fonte est soulignée."},
  {"fsStrikeOut", "SL:@BOO", &P::GetSetItemProc, &P::SetSetItemProc, "Détermine si la fonte est barrée."},
  {"ftLeft", "SL:@BOO", &P::GetSetItemProc, &P::SetSetItemProc, "Détermine si le côté gauche du cadre est tracé."},
  {"ftTop", "SL:@BOO", &P::GetSetItemProc, &P::SetSetItemProc, "Détermine si le côté haut du cadre est tracé."},
  {"ftRight", "SL:@BOO", &P::GetSetItemProc, &P::SetSetItemProc, "Détermine si le côté droit du cadre est tracé."},
  {"ftBottom", "SL:@BOO", &P::GetSetItemProc, &P::SetSetItemProc, "Détermine si le côté bas du cadre est tracé."},

  {"#01:DoublePass", "SL:@BOO", &P::GetReportProc, &P::SetReportProc, "Détermine si le rapport est à deux passes."},
  {"#01:Name", "", &P::GetReportProc, &P::SetReportProc, "Nom du rapport dans le dictionnaire, qui commence par RPF."},
  {"#01:Description", "", &P::GetReportProc, &P::SetReportProc, "Description du rapport, affichée dans les listes de rapports."},
  {"#01:PaperHeader", "", &P::GetReportProc, &P::SetReportProc, "Nom du rapport contenant le papier à entête."},

  {"FontStyle", "R", &P::GetSetProc, &P::SetSetProc, "Style de la police : gras, italique, souligné, barré."},
  {"FrameType", "R", &P::GetSetProc, &P::SetSetProc, "Côtés du cadre qui sont tracés."},

  {"Color", "DL:@COL", &P::GetColorProc, &P::SetColorProc, "Couleur de fond de l'objet."},
  {"FontColor", "DL:@COL", &P::GetColorProc, &P::SetColorProc, "Couleur du texte."},
  {"ColorFrame", "DL:@COL", &P::GetColorProc, &P::SetColorProc, "Couleur du trait du cadre."},
  {"ShadowColor", "DL:@COL", &P::GetColorProc, &P::SetColorProc, "Couleur de l'ombre du cadre."},
  {"ColorLine", "DL:@COL", &P::GetColorProc, &P::SetColorProc, "Couleur du trait de ce côté du cadre."},
  {"ColorHL", "DL:@COL", &P::GetColorProc, &P::SetColorProc, "Couleur de fond de l'objet quand le surlignage est actif."},
  {"Cursor", "SL:@CUR", &P::GetCursorProc, &P::SetCursorProc, "Forme du pointeur de la souris au-dessus de l'objet dans l'aperçu."},

  {"AlignFrx", "SL:@FAL", &P::GetAlignFProc, &P::SetAlignFProc, "Alignement de l'objet dans la bande qui le contient."},
  {"BrushStyleFrx", "L:@FBS", &P::GetBrushFProc, &P::SetBrushFProc, "Motif de remplissage du fond de l'objet."},
  {"KindFmtFrx", "SL:@FKF", &P::GetKindFmtProc, &P::SetKindFmtProc, "Type de la valeur mise en forme par le format d'affichage."},
  {"StyleFrame", "L:@FSF", &P::GetStyleFrmProc, &P::SetStyleFrmProc, "Style du trait du cadre."},
  {"StyleLine", "L:@FSF", &P::GetStyleFrmProc, &P::SetStyleFrmProc, "Style du trait de ce côté du cadre."},
  {"HAlign", "SL:@FHA", &P::GetHAlignProc, &P::SetHAlignProc, "Alignement horizontal du contenu de l'objet."},
  {"VAlign", "SL:@FVA", &P::GetVAlignProc, &P::SetVAlignProc, "Alignement vertical du texte de l'objet."},
  {"ShiftMode", "SL:@FSM", &P::GetShiftModeProc, &P::SetShiftModeProc, "Détermine comment l'objet se décale quand un objet au-dessus de lui s'agrandit."},
  {"StretchMode", "SL:@FTM", &P::GetStretchModeProc, &P::SetStretchModeProc, "Détermine comment la hauteur de l'objet s'adapte à son contenu."},
  {"BarType", "SL:@FBT", &P::GetBarTypeProc, &P::SetBarTypeProc, "Type de code barre.", &BarCodeClass},
  {"BarType", "SL:@FB2", &P::GetBarType2DProc, &P::SetBarType2DProc, "Type de code barre 2D.", &Barcode2DClass},
  {"ShapeFrx", "SL:@FSK", &P::GetShapeKindProc, &P::SetShapeKindProc, "Forme dessinée par l'objet."},
  {"Orientation", "L:@POR", &P::GetOrientationProc, &P::SetOrientationProc, "Orientation de la page, portrait ou paysage."},
  {"PaperSize", "L:@PSZ", &P::GetPaperSizeProc, &P::SetPaperSizeProc, "Type de papier utilisé pour cette page."},

  {"FlowTo", "SL:@FFT", &P::GetObjProc, &P::SetObjProc, "Objet de type texte qui prendra en charge l'affichage qui ne peut être contenu dans l'objet."},
  {"Master", "SL:@MDT", &P::GetObjProc, &P::SetObjProc, "Source de données maître de la table."},
  {"DataSet", "DSL:@DTS", &P::GetObjProc, &P::SetObjProc, "Source de données dont les enregistrements alimentent l'objet."},
  {"Font", "RD:@FNT", &P::GetObjProc, nullptr, "Détermine les attributs d'affichage du texte de l'objet."},
  {"MemoFrx", "RD:@FME", &P::GetObjProc, nullptr, "Texte de l'objet, avec ses expressions entre crochets."},
  {"Sql", "RD:@SQL", &P::GetObjProc, nullptr, "Commande SQL pour l'ouverture de la table."},
  {"Picture", "RD:@PIC", &P::GetObjProc, nullptr, "Image affichée par l'objet."},
  {"DisplayFormat", "RD:@FDF", nullptr, nullptr, "Format d'affichage de la valeur de l'objet."},
  {"Frame", "RD:@FFR", nullptr, nullptr, "Cadre tracé autour de l'objet."},
  {"LeftLine", "R", nullptr, nullptr, "Trait du côté gauche du cadre."},
  {"TopLine", "R", nullptr, nullptr, "Trait du côté haut du cadre."},
  {"RightLine", "R", nullptr, nullptr, "Trait du côté droit du cadre."},
  {"BottomLine", "R", nullptr, nullptr, "Trait du côté bas du cadre."},
  {"Highlight", "R", nullptr, nullptr, "Surlignage conditionnel de l'objet : couleur, condition et police."},
};
// clang-format on

struct TCaption {
  std::string_view Key, Caption;
};
constexpr TCaption kCaptions[] = {
    {"FontName", "Name"},           {"FontColor", "Color"},
    {"FontSize", "Size"},           {"FontStyle", "Style"},
    {"LeftFrx", "Left"},            {"TopFrx", "Top"},
    {"WidthFrx", "Width"},          {"HeightFrx", "Height"},
    {"AlignFrx", "Align"},          {"BrushStyleFrx", "BrushStyle"},
    {"DecimalSeparatorFrx", "DecimalSeparator"}, {"FormatStrFrx", "FormatStr"},
    {"KindFmtFrx", "Kind"},         {"StretchedBand", "Stretched"},
    {"ColorFrame", "Color"},        {"StyleFrame", "Style"},
    {"WidthFrame", "Width"},        {"FrameType", "Typ"},
    {"ColorLine", "Color"},         {"StyleLine", "Style"},
    {"WidthLine", "Width"},         {"ColorHL", "Color"},
    {"ConditionHL", "Condition"},   {"MemoFrx", "Memo"},
    {"ExpressionBC", "Expression"}, {"TextBC", "Text"},
    {"ShapeFrx", "Shape"},          {"ActiveTbl", "Active"},
};

// The rows whose caption is painted in bold: the name, position and size.
constexpr std::string_view kEmphasis[] = {"Name",     "#01:Name", "Left",     "Top",      "Width",
                                          "Height",   "LeftFrx",  "TopFrx",   "WidthFrx", "HeightFrx"};

std::string_view CaptionOf(std::string_view Key) {
  if (Key.rfind("#01:", 0) == 0) return Key.substr(4);
  for (const TCaption& c : kCaptions)
    if (c.Key == Key) return c.Caption;
  return Key;
}

void DefineProperty(TKwProperty& Row, std::string_view Key, std::string_view Caption, std::string_view Kind,
                    TKwPropProc Get, TKwPropProc Set, std::string_view Help) {
  Row.FCaption = Caption;
  Row.FPropName = Caption;
  size_t colon = Kind.find(':');
  Row.FFlags = Kind.substr(0, colon);
  Row.FValueList = colon == std::string_view::npos ? std::string() : std::string(Kind.substr(colon + 1));
  Row.FGetProc = Get;
  Row.FSetProc = Set;
  Row.FHelp = Help;
  Row.FEmphasis = false;
  for (std::string_view e : kEmphasis)
    if (e == Key) Row.FEmphasis = true;
}

}  // namespace

bool DescribeProperty(std::string_view Key, TKwProperty& Row) {
  for (const TEntry& e : kEntries) {
    if (e.Key != Key) continue;
    if (e.Class && Row.FObjClass != e.Class()) continue;
    DefineProperty(Row, Key, CaptionOf(Key), e.Kind, e.Get, e.Set, e.Help);
    return true;
  }
  if (Key != "BarType" && Key.rfind("On", 0) == 0) {
    std::string help = "Evénement " + std::string(Key) + ".";
    DefineProperty(Row, Key, Key, "SL:@EVT", &TKwProperty::GetStrProc, &TKwProperty::SetStrProc, help);
    return true;
  }
  UnmanagedProperties += ";";
  UnmanagedProperties += Key;
  return false;
}

std::vector<TKwCatalogueKey> KwCatalogueKeys() {
  std::vector<TKwCatalogueKey> keys;
  for (const TEntry& e : kEntries) keys.push_back({std::string(e.Key), e.Class ? e.Class() : nullptr});
  return keys;
}

std::string KwPropertyKey(std::string_view PublishedName) {
  static constexpr TCaption kKeys[] = {
      {"Align", "AlignFrx"},   {"Active", "ActiveTbl"},       {"BrushStyle", "BrushStyleFrx"},
      {"Height", "HeightFrx"}, {"Left", "LeftFrx"},           {"Memo", "MemoFrx"},
      {"Top", "TopFrx"},       {"Width", "WidthFrx"},         {"Expression", "ExpressionBC"},
      {"Text", "TextBC"},      {"Shape", "ShapeFrx"},         {"Stretched", "StretchedBand"},
  };
  for (const TCaption& k : kKeys)
    if (k.Key == PublishedName) return std::string(k.Caption);
  return std::string(PublishedName);
}

namespace {

struct TExcept {
  const TMetaClass* (*Class)();
  std::string_view Names;
};

template <class T>
const TMetaClass* ClassOf() {
  return &T::StaticClass();
}

constexpr std::string_view kBands = "Child;Restrictions;Vertical";
constexpr std::string_view kDataBands = "Child;DataSetName;Restrictions;RowCount;Vertical";
constexpr std::string_view kViews = "DataSetName;GroupIndex;Restrictions";

const TExcept kExcepts[] = {
    {&ClassOf<TfrxReportPage>,
     "BackPicture;Bin;BinOtherPages;ColumnPositions;DataSetName;Duplex;;EndlessWidth;HGuides;LargeDesignHeight;VGuides"},
    {&ClassOf<TfrxReportTitle>, kBands},
    {&ClassOf<TfrxReportSummary>, kBands},
    {&ClassOf<TfrxPageHeader>, kBands},
    {&ClassOf<TfrxPageFooter>, kBands},
    {&ClassOf<TfrxHeader>, kBands},
    {&ClassOf<TfrxFooter>, kBands},
    {&ClassOf<TfrxMasterData>, kDataBands},
    {&ClassOf<TfrxDetailData>, kDataBands},
    {&ClassOf<TfrxSubdetailData>, kDataBands},
    {&ClassOf<TfrxDataBand4>, kDataBands},
    {&ClassOf<TfrxDataBand5>, kDataBands},
    {&ClassOf<TfrxDataBand6>, kDataBands},
    {&ClassOf<TfrxGroupHeader>, kBands},
    {&ClassOf<TfrxGroupFooter>, kBands},
    {&ClassOf<TfrxChild>, kBands},
    {&ClassOf<TfrxColumnHeader>, "Restrictions;Vertical"},
    {&ClassOf<TfrxColumnFooter>, "Restrictions;Vertical"},
    {&ClassOf<TfrxOverlay>, "Restrictions;Vertical"},
    {&ClassOf<TfrxMemoView>,
     "DataSetName;FirstParaBreak;LastParaBreak;GroupIndex;RTLReading;Restrictions;Style;WordBreak;Wysiwyg"},
    {&ClassOf<TfrxPictureView>, "DataSetName;GroupIndex;ImageIndex;Restrictions"},
    {&ClassOf<TfrxSubreport>, "GroupIndex;Page;Restrictions"},
    {&ClassOf<TfrxSysMemoView>, "GroupIndex;RTLReading;Restrictions;Style"},
    {&ClassOf<TfrxChartView>, "GroupIndex;Restrictions"},
    {&ClassOf<TfrxRichView>, "DataSetName;GroupIndex;Restrictions;Wysiwyg"},
    {&ClassOf<TfrxBarCodeView>, kViews},
    {&ClassOf<TfrxBarcode2DView>, kViews},
    {&ClassOf<TfrxLineView>, "GroupIndex;Restrictions"},
    {&ClassOf<TfrxShapeView>, "GroupIndex;Restrictions"},
    {&ClassOf<TfrxTavDataSet>,
     "Fields;ManualSql;ManualTable;MasterFields;Selection;SelFileName;RangeBegin;RangeEnd;RangeEndCount;UserName"},
};

}  // namespace

std::string_view KwPropExcepts(const TMetaClass& Class, bool* Found) {
  for (const TExcept& e : kExcepts)
    if (e.Class() == &Class) {
      if (Found) *Found = true;
      return e.Names;
    }
  if (Found) *Found = false;
  return {};
}

bool KwIsPropExcepted(const TMetaClass& Class, std::string_view PublishedName) {
  std::string list = ";" + std::string(KwPropExcepts(Class)) + ";";
  return !PublishedName.empty() && list.find(";" + std::string(PublishedName) + ";") != std::string::npos;
}
