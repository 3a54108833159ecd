#!/usr/bin/env python3
"""Writes the desktop client's actions and menus as action and menu objects
of its dictionary (projects/MVProd/Dico/ACT and MNU/<identifier>.hv),
updating the system index. An action's body is C++: it opens the form
named "FRM" and the action's suffix with no parameters, unless the tables
below give it another form, a fixed parameter text, a text formatted at
each run, or a body of its own.

Run it again after changing a table, then regenerate the client's units.
Usage: scripts/write-client-actions.py [project folder]
"""
import os
import sys

from dicofiles import index_entry, object_text, update_index

# Actions captioned with their name and " (Auto)": name, identifier, image.
AUTO = [
    ('ACTmajtar1', 'Act01099', ''),
    ('ACTimprubtab', 'Act01743', ''),
    ('ACTimpcli_def', 'Act0230F', ''),
    ('ACTrib', 'Act083FE', ''),
    ('ACTentlist', 'Act0E32E', ''),
    ('ACTenulist', 'Act11591', ''),
    ('ACTimptps', 'Act11879', ''),
    ('ACToperateurs', 'Act16734', 'IMG'),
    ('ACTsel_site', 'Act18C26', ''),
    ('ACTfacachat', 'Act1A26C', ''),
    ('ACTimpof', 'Act1C071', ''),
    ('ACTmdrsel', 'Act1C522', ''),
    ('ACTselmlt_of', 'Act1C663', ''),
    ('ACTimp_f32', 'Act1CCC9', ''),
    ('ACTmouvefi', 'Act1E610', ''),
    ('ACTliggampar', 'Act245E1', ''),
    ('ACTda', 'Act260CB', ''),
    ('ACTstkmove', 'Act2AC9D', ''),
    ('ACThistocad', 'Act2E88E', ''),
    ('ACTrublist', 'Act32855', 'IMG'),
    ('ACTarttab', 'Act3BAB3', ''),
    ('ACTassistfml', 'Act3D1FE', ''),
    ('ACTtranslng', 'Act3D42F', ''),
    ('ACTbescouv', 'Act3DAD7', ''),
    ('ACTparechmv', 'Act3DD35', ''),
    ('ACTlogin2', 'Act4A610', 'IMG'),
    ('ACTcpplist', 'Act4B7C0', ''),
    ('ACTcttypop', 'Act4D845', ''),
    ('ACTmodchif', 'Act55435', ''),
    ('ACTapropos', 'Act5A0F4', ''),
    ('ACTctoselect', 'Act5C8FB', ''),
    ('ACTtransdat', 'Act5CBDB', ''),
    ('ACTchamppar', 'Act5E5A1', ''),
    ('ACTmtrlist', 'Act5F606', ''),
    ('ACTcaractdim', 'Act62004', ''),
    ('ACTsuivenv', 'Act640C9', ''),
    ('ACTrubtabtet', 'Act7209D', ''),
    ('ACTupdate', 'Act740FF', ''),
    ('ACTlstcodreg', 'Act76D7D', ''),
    ('ACTtableau', 'Act7856F', ''),
    ('ACTparcnxsql', 'Act82AFC', ''),
    ('ACTctgamtet', 'Act82FEE', ''),
    ('ACTrenseig', 'Act88D42', ''),
    ('ACTtpsrapide', 'Act92233', ''),
    ('ACTedicdt', 'Act93719', ''),
    ('ACTtableaudb', 'Act97358', ''),
    ('ACTplancol', 'Act97FB2', ''),
    ('ACTrecalcbes', 'ActA03BB', ''),
    ('ACTmdclist', 'ActA2879', ''),
    ('ACTtest', 'ActA401A', 'IMG'),
    ('ACTctreltet', 'ActA6573', ''),
    ('ACTlctmultiof', 'ActA65F0', ''),
    ('ACTcttypoplist', 'ActA67AD', ''),
    ('ACTbescom', 'ActA6E35', 'IMG'),
    ('ACTpdptet', 'ActA9649', ''),
    ('ACTimplig', 'ActAD38F', ''),
    ('ACTimpgam', 'ActAEEA4', ''),
    ('ACTrsglist', 'ActB246B', ''),
    ('ACTsyscodmvat', 'ActB6F2C', 'IMG'),
    ('ACTrubtablig', 'ActB768C', ''),
    ('ACTchifmod', 'ActB9382', ''),
    ('ACTmdctst', 'ActBA3CC', ''),
    ('ACTchifgrp', 'ActC1F93', ''),
    ('ACTrubriques', 'ActC9EB9', ''),
    ('ACTprixrevn', 'ActCA8E0', 'IMG'),
    ('ACTlistparam', 'ActCC87B', ''),
    ('ACTlistcompo', 'ActD265A', ''),
    ('ACTchoixrep', 'ActDCD04', ''),
    ('ACTimprublist', 'ActDE48E', ''),
    ('ACTrecalculprof', 'ActF1171', ''),
    ('ACTctgamtetlist', 'ActF1886', ''),
    ('ACTloginmv', 'ActF25C1', ''),
    ('ACTctreltetlist', 'ActF957C', ''),
    ('ACTtmptab', 'ActFC92F', ''),
]
CAPTIONED = [
    ('ACTrecmulticd', 'Act02260', 'Réception multi-commandes', 'IMG'),
    ('ACTnser', 'Act02E03', 'N° de série', 'IMG'),
    ('ACTperimet', 'Act04603', 'Périmètres', 'IMG'),
    ('ACTtiersart', 'Act05D78', 'Tiers Produits', 'IMG'),
    ('ACTcouleur', 'Act08FB0', 'Couleurs', 'IMG'),
    ('ACTtranstock', 'Act0C5BB', 'Transferts de stock', 'IMG'),
    ('ACTchiffrage', 'Act0CA78', 'Fiche de chiffrage', 'IMG'),
    ('ACTtetaffa', 'Act0F252', "Suivi d'affaire", 'IMG'),
    ('ACTfacture', 'Act103C2', 'Factures', 'IMG'),
    ('ACTtarpromo', 'Act1113A', 'Promotions', 'IMG'),
    ('ACTartpre', 'Act19F32', 'Prestations', 'IMG'),
    ('ACTplancalc', 'Act1B589', 'Simulation', 'IMG'),
    ('ACTof', 'Act1D47D', 'OF', 'IMG'),
    ('ACTtetactapm', 'Act1E88C', "Plan d'actions appareil de mesure", 'IMG'),
    ('ACTconvuni', 'Act21DDA', "Convertions d'unité", 'IMG'),
    ('ACTligmove', 'Act26F4B', 'Mouvements manuels', 'IMG'),
    ('ACTclient', 'Act28351', 'Clients', 'IMG'),
    ('ACTrttlist', 'Act29B24', 'Liste des tableaux de rubrique', 'IMG'),
    ('ACTdeblocstk', 'Act2A5C8', 'Déblocage qualité', 'IMG'),
    ('ACTtetappofr', 'Act32B28', "Appel d'offre", 'IMG'),
    ('ACTart_opst', 'Act35900', 'Op Sous-traitance', 'IMG'),
    ('ACTartmod', 'Act38011', "Modèles d'importation articles", 'IMG'),
    ('ACTlivmulticd', 'Act3836F', 'Livraison multi-commandes', 'IMG'),
    ('ACTbtintersoc', 'Act3B482', 'BT Inter sociétés', 'IMG'),
    ('ACTartdeclist', 'Act3BA26', 'Liste des articles déclinaisons', 'IMG'),
    ('ACTmodope', 'Act3BD56', 'Spectre tarifaire', 'IMG'),
    ('ACTmnugene', 'Act45A65', 'Menu général', 'IMG'),
    ('ACTchflist', 'Act47034', 'Liste des chiffrages', 'IMG'),
    ('ACTtetacttou', 'Act48745', 'Geestion des tournées', 'IMG'),
    ('ACTtetcmdach', 'Act489E2', 'Commandes', 'IMG'),
    ('ACTtestfaisa', 'Act48F39', 'Test de faisabilité', 'IMG'),
    ('ACTcollaborat', 'Act4A165', 'Collaborateurs', 'IMG'),
    ('ACTtetnomenc2', 'Act4A95F', 'Nomenclatures', 'IMG'),
    ('ACTfampr', 'Act4BEA6', 'Famille prix de revient', 'IMG'),
    ('ACTtartransp', 'Act4C151', 'Tarif transport', 'IMG'),
    ('ACTtetgamme', 'Act4CC55', 'Gammes', 'IMG'),
    ('ACTtetcmdodp', 'Act55B7A', 'Offres', 'IMG'),
    ('ACTcbn', 'Act577D6', 'CBN', 'IMG'),
    ('ACTtetregleme', 'Act58C96', 'Règlements', 'IMG'),
    ('ACTcolisage', 'Act58EF1', 'Colisage', 'IMG'),
    ('ACTvalidctm', 'Act5B139', 'Achats contremarque', 'IMG'),
    ('ACTsociete', 'Act5D8D1', 'Sociétés', 'IMG'),
    ('ACThorgroup', 'Act60A21', 'Calendrier', 'IMG'),
    ('ACTquit', 'Act64D2D', 'Quitter', 'IMG'),
    ('ACToflist', 'Act6796B', 'Liste des OF', 'IMG'),
    ('ACTgrptiers', 'Act6B3DE', 'Groupes Tiers', 'IMG'),
    ('ACTtrcpta', 'Act6CA96', 'Transferts comptable', 'IMG'),
    ('ACTliggamme', 'Act6CC42', 'Op préparées', 'IMG'),
    ('ACTtetmovecpt', 'Act6F2AB', 'Comptoir', 'IMG'),
    ('ACTmouvemach', 'Act708CA', 'Mouvements', 'IMG'),
    ('ACTplanpst', 'Act72DEA', 'Charge par poste', 'IMG'),
    ('ACTtetnomenc', 'Act74EDC', 'Nomenclatures', 'IMG'),
    ('ACTmaincascad', 'Act75628', 'Mise en cascade ', 'IMG'),
    ('ACTtarprest', 'Act76DCB', 'Tarif prestations', 'IMG'),
    ('ACTmodetrans', 'Act78603', 'Mode de transport', 'IMG'),
    ('ACTimpnom', 'Act7A23B', 'Importation des nomenclatures', 'IMG'),
    ('ACTsuivinq', 'Act7AAE8', 'Suivi', 'IMG'),
    ('ACTmonnaie', 'Act7B3C1', 'Monnaies', 'IMG'),
    ('ACTmouvemvte', 'Act7F0B0', 'Mouvements', 'IMG'),
    ('ACTmdimmod', 'Act822E6', 'Modèles multidim', 'IMG'),
    ('ACTfiltrefld', 'Act83C42', 'Champs des filtres', 'IMG'),
    ('ACTcrm', 'Act83ED4', 'CRM', 'IMG'),
    ('ACTclientcpt', 'Act8478E', 'Client comptoir', 'IMG'),
    ('ACTtavrix', 'Act84F3E', 'Réservé Tavrix', 'IMG'),
    ('ACTtarsptet', 'Act86FE2', 'Tarifs spéciaux', 'IMG'),
    ('ACTetiquette', 'Act87B4D', 'Etiquettes', 'IMG'),
    ('ACTinventaire', 'Act88829', 'Inventaires', 'IMG'),
    ('ACTfermer', 'Act91634', 'Fermeture dossier', 'IMG'),
    ('ACTartsav', 'Act916F4', 'S.A.V.', 'IMG'),
    ('ACTtetcomafa', 'Act93A20', 'Commandes', 'IMG'),
    ('ACTincoterm', 'Act94424', 'Incoterm', 'IMG'),
    ('ACTreggest', 'Act95268', 'Règles de gestion', 'IMG'),
    ('ACTresat', 'Act95794', "Pointages d'atelier", 'IMG'),
    ('ACTsyscodmov', 'Act96FE2', 'Codes mouvements', 'IMG'),
    ('ACTtranstock2', 'Act98638', 'Transfert de stock', 'IMG'),
    ('ACTtetcmdsta', 'Act9B3A0', 'Sous traitance', 'IMG'),
    ('ACTmodiftech', 'Act9BA9D', 'Modifications techniques', 'IMG'),
    ('ACTbanque', 'Act9C53C', 'Banques', 'IMG'),
    ('ACTcondit', 'Act9DE3C', 'Conditionnement', 'IMG'),
    ('ACTtask', 'Act9F846', 'Tâches différées', 'IMG'),
    ('ACTpays', 'ActA0B32', 'Pays', 'IMG'),
    ('ACTqualdecis', 'ActA123B', 'Décisions', 'IMG'),
    ('ACTappmes', 'ActA1351', 'Moyens de contrôle', 'IMG'),
    ('ACTsuiviprod', 'ActA34C1', 'Suivi de production', 'IMG'),
    ('ACTplanshow', 'ActA83DB', 'Graphe par OF', 'IMG'),
    ('ACTregfab', 'ActA90A7', 'Règles de fabrication', 'IMG'),
    ('ACTformlot', 'ActA9CBD', 'Formules de lots', 'IMG'),
    ('ACTartoutil', 'ActAC03A', 'Outillage', 'IMG'),
    ('ACTartlist', 'ActAE18D', 'Liste des articles', 'IMGarticle'),
    ('ACTunite', 'ActAFC96', 'Unités', 'IMG'),
    ('ACTdocument', 'ActB1157', 'Documents', 'IMG'),
    ('ACTrttlistlis', 'ActB8AEB', 'Liste des listes de rubriques', 'IMG'),
    ('ACTutils', 'ActB952A', 'Utilitaires', 'IMG'),
    ('ACTtetaction', 'ActBA92A', "Plans d'actions", 'IMG'),
    ('ACTartmarque', 'ActBBE75', 'Marques produits', 'IMG'),
    ('ACTlettcom', 'ActC405F', 'Lettres communes', 'IMG'),
    ('ACTmouvemste', 'ActC4E24', 'Mouvements', 'IMG'),
    ('ACTligaction', 'ActC7057', 'Actions', 'IMG'),
    ('ACTimp_def', 'ActC8731', 'Impressions', 'IMG'),
    ('ACTqualcause', 'ActC9755', 'Causes', 'IMG'),
    ('ACTsite', 'ActCA272', 'Sites', 'IMG'),
    ('ACTfacvente', 'ActD5240', 'Facturation', 'IMG'),
    ('ACTqualdef', 'ActD8BCE', 'Défauts', 'IMG'),
    ('ACTartall', 'ActDDC62', 'Articles', 'IMGgrille22a:0:0'),
    ('ACTtetcmdvte', 'ActDDC9E', 'Commandes', 'IMG'),
    ('ACTmnuadmin', 'ActDE28F', 'Menu administration', 'IMG'),
    ('ACTtetcmdost', 'ActE0AEF', 'Envoi en Sous-traitance', 'IMG'),
    ('ACTartaffa', 'ActE53D9', 'Affaires', 'IMG'),
    ('ACTartrub', 'ActE5764', 'Rubriques', 'IMG'),
    ('ACTsaisieof', 'ActE7D6A', 'Avancements', 'IMG'),
    ('ACTgrpuser', 'ActE95D7', "Groupes d'utilisateur", 'IMG'),
    ('ACTvalidcbn', 'ActEA6ED', 'Validation des besoins', 'IMG'),
    ('ACTedifparam', 'ActEBC74', 'Paramétrage des EDI', 'IMG'),
    ('ACTtarmodsoc', 'ActEC2C4', 'Société', 'IMG'),
    ('ACTposte', 'ActF3195', 'Postes de travail', 'IMG'),
    ('ACTfamcompta', 'ActF5AB0', 'Familles comptable', 'IMG'),
    ('ACTfournisseu', 'ActF755D', 'Fournisseur', 'IMG'),
    ('ACTpoleprod', 'ActFB42F', 'Pôles de production', 'IMG'),
    ('ACTlot', 'ActFCF9A', 'Lots', 'IMG'),
    ('ACTmouvemsta', 'ActFE2AF', 'Mouvements', 'IMG'),
    ('ACTcbnrecap', 'ActFF6ED', 'ACTcbnrecap', 'IMG'),
    # Screens that had no action: the ribbon opens them.
    ('ACThoran', 'ActC0A01', 'Horaires annuel', 'IMG'),
    ('ACTya1', 'ActC0A02', 'Code stat 1', 'IMG'),
    ('ACTya2', 'ActC0A03', 'Code stat 2', 'IMG'),
    ('ACTya3', 'ActC0A04', 'Code stat 3', 'IMG'),
]

# Actions whose form name differs from the rule's in letter case only.
FORM_CASE = {
    "ACTimprubtab": "FRMImprubtab",
    "ACTimprublist": "FRMImprublist",
    "ACTtarprest": "FRMtarPrest",
    "ACTedicdt": "FRMediCDT",
    "ACTrecalculprof": "FRMrecalculPrOF",
    "ACTloginmv": "FRMloginMV",
}

# Actions that open a form with a fixed parameter text.
FIXED = [
    ("ACTrecmulticd", "FRMlivmulticde", "ClassName=FRMrecmulticd;ScmID=ACH_REC"),
    ("ACTperimet", "FRMactperimet", ""),
    ("ACTchiffrage", "FRMchiffrage", "Filter=CDT_TYPCDE=8192"),
    ("ACTtarpromo", "FRMtarsptet", "Mode=PROMO;ClassName=FRMtarpromo"),
    ("ACToperateurs", "FRMoperateurs", 'Filter=COL_TIE_ID=0 AND COL_LOGNAME=""'),
    ("ACTtetactapm", "FRMtetaction", "Type=APM"),
    ("ACTclient", "FRMtiers", "ClassName=FRMtiers_cl;Tiers=CL"),
    ("ACTrttlist", "FRMrttlist", "TypTab=TAB"),
    ("ACTdeblocstk", "FRMdeblocstk", "Modal=True;Visible=True"),
    ("ACTrublist", "FRMrublist", "Filter=RUB_RSG_ID=0"),
    ("ACTtetappofr", "FRMtetappofr", "Filter=CDT_TYPCDE=256"),
    ("ACTlivmulticd", "FRMlivmulticde", "ScmID=VTE_EXP"),
    ("ACTchflist", "FRMchflist", "Filter=CDT_TYPCDE=8192"),
    ("ACTtetacttou", "FRMtetaction", "Type=TOU"),
    ("ACTtetcmdach", "FRMtetcmdach", "Filter=CDT_TYPCDE=4"),
    ("ACTcollaborat", "FRMcollaborat", 'Mode=Interne;Filter=COL_TIE_ID=0 AND COL_LOGNAME<>""'),
    ("ACTlogin2", "FRMlogin2", "Modal=True"),
    ("ACTtetnomenc2", "FRMtetnomenc", "AFFNOMENC=X"),
    ("ACTtartransp", "FRMtarprest", "ClassName=FRMtartrans;TYPE=POR"),
    ("ACTtetcmdodp", "FRMtetcmdodp", "Filter=CDT_TYPCDE=1"),
    ("ACTcbn", "FRMcbn", "Modal=true"),
    ("ACTliggamme", "FRMliggamme", 'Filter=GAL_MODELE="X"'),
    ("ACTtetnomenc", "FRMtetnomenc", "TECHNOMENC=X"),
    ("ACTclientcpt", "FRMtiers", "ClassName=FRMtierscpt;Tiers=CPT"),
    ("ACTsyscodmov", "FRMsyscodmov", 'Filter=SCM_CODE not like "ATE%%"'),
    ("ACTtetcmdsta", "FRMtetcmdsta", "Filter=CDT_TYPCDE=8"),
    ("ACTbanque", "FRMtiers", "ClassName=FRMtiers_bq;Tiers=BQU"),
    ("ACTcondit", "FRMtetnomenc", "ClassName=FRMtetnom_col;COLNOMENC=X"),
    ("ACTsuiviprod", "FRMsuiviprod", 'Filter=PAR_ECRAN="FRMsuiviprod"'),
    ("ACTartlist", "FRMartlist", "TypeArticle=ALL"),
    ("ACTsyscodmvat", "FRMsyscodmvat", 'Filter=SCM_CODE like "ATE%%"'),
    ("ACTrttlistlis", "FRMrttlist", "ClassName=FRMrttlistlis;TypTab=LST"),
    ("ACTtetaction", "FRMtetaction", "Type=COM"),
    ("ACTprixrevn", "FRMprixrevn", "Modal=true"),
    ("ACTtetcmdvte", "FRMtetcmdvte", "Filter=CDT_TYPCDE=2"),
    ("ACTtetcmdost", "FRMtetcmdost", "Filter=CDT_TYPCDE=128"),
    ("ACTfournisseu", "FRMtiers", "ClassName=FRMtiers_fo;Tiers=FO"),
]


def enu(name, *codes):
    return " | ".join('%s()->GetIntVal("%s")' % (name, c) for c in codes)


def par_i(name):
    return 'PAR_I["%s"]' % name


MOVES = "ClassName=FRMmouvem%s;Code=%s;Filter=MVT_CDT_ID <> 0 AND (MVT_SCM_ID=%%d OR MVT_SCM_ID=%%d)"

# Actions whose parameter text is formatted at each run: form, format and
# the C++ expressions of its arguments.
FORMATTED = [
    ("ACTnser", "FRMlot", "Filter=LOT_TYPE=%d;LotType=NSER", [enu("ENUlottype", "NSER")]),
    ("ACTtetaffa", "FRMtetaffa", "Filter=CDT_TYPCDE=%d", [enu("ENUtypcde", "AFF")]),
    ("ACTartpre", "FRMartprest", "Filter=ART_TYPE=%d;TypeArticle=PRE", [enu("ENUtyparticle", "PRE")]),
    ("ACTligmove", "FRMligmove", "Filter=%s", ['PAR_S["LIGMOVE_FILTER"]']),
    ("ACTart_opst", "FRMart_opst", "Filter=TBLarticle.ART_TYPE=%d", [enu("ENUtyparticle", "OPS")]),
    ("ACTartmod", "FRMarticle", "ClassName=FRMartmod;Filter=(ART_TYPE & %d) <> 0;TypeArticle=MOD",
     [enu("ENUtyparticle", "MOD")]),
    ("ACTartdeclist", "FRMartlist", "ClassName=FRMartlistdec;Filter=(ART_TYPE & %d) <> 0;TypeArticle=DEC",
     [enu("ENUtyparticle", "DEC")]),
    ("ACTtetmovecpt", "FRMtetmovecpt", "FILTER=MVT_SCM_ID=%d", [par_i("VTE_CPT")]),
    ("ACTmouvemach", "FRMmouvem", MOVES % ("ach", "ACH"), [par_i("ACH_REC"), par_i("ACH_RET")]),
    ("ACTmouvemvte", "FRMmouvem", MOVES % ("vte", "VTE"), [par_i("VTE_EXP"), par_i("VTE_RET")]),
    ("ACTartsav", "FRMarticle", "Filter=ART_TYPE=%d;TypeArticle=SAV", [enu("ENUtyparticle", "SAV")]),
    ("ACTtetcomafa", "FRMtetcmdafa", "Filter=CDT_TYPCDE=%d", [enu("ENUtypcde", "CAF")]),
    ("ACTbescom", "FRMbescom", "Filter=CDT_TYPCDE=%d", [enu("ENUtypcde", "CV")]),
    ("ACTartoutil", "FRMartoutil", "Filter=ART_TYPE=%d", [enu("ENUtyparticle", "OUT")]),
    ("ACTmouvemste", "FRMmouvem", MOVES % ("ste", "STE"), [par_i("STE_REC"), par_i("STE_RET")]),
    ("ACTartall", "FRMarticle", "ClassName=FRMartall;Filter=(ART_TYPE & %d) <> 0;TypeArticle=ALL",
     [enu("ENUtyparticle", "ACH", "FAB", "COL")]),
    ("ACTartaffa", "FRMartaffa", "Filter=ART_TYPE=%d;TypeArticle=AFA", [enu("ENUtyparticle", "AFF")]),
    ("ACTartrub", "FRMartrub", "Filter=ART_TYPE=%d;TypeArticle=RUB", [enu("ENUtyparticle", "RUB")]),
    ("ACTlot", "FRMlot", "Filter=LOT_TYPE=%d;LotType=LOT", [enu("ENUlottype", "LOT")]),
    ("ACTmouvemsta", "FRMmouvem", MOVES % ("sta", "STA"), [par_i("STA_REC"), par_i("STA_RET")]),
]

# Actions whose bodies format their text before the call (lines of C++).
PREFORMATTED = {
    "ACTfacture": [
        'const std::string Params = Format("Filter=(FCT_TYPE=\\"%s\\" OR FCT_TYPE=\\"%s\\") AND FCT_NUMFAC<>0",',
        '\t{"VTE", "ACV"});',
        'OpenForm("FRMtie_fac", Params, \';\');',
    ],
    "ACTof": [
        'const std::string Params = Format("Filter=CDL_SCM_ID=%d AND CDL_TYPAPPRO<>%d",',
        '\t{PAR_I["SOF_TET"], ENUtypappro()->GetIntVal("CPR")});',
        'OpenForm("FRMof", Params, \';\');',
    ],
}

# Quitting closes the main window, whose close query asks the open screens
# first; without one the application ends.
CLOSE_MAIN = [
    "// The main window's close query asks the open screens first.",
    "if (auto* Main = dynamic_cast<TForm*>(Application->MainForm()))",
    "\tMain->Close();",
    "else",
    "\tApplication->Terminate();",
]

# Actions that do something else than open a form.
SPECIAL = {
    # The nomenclatures with every site visible: the user's mask comes back
    # however the form ends.
    "ACTbtintersoc": [
        'Push(PAR_I["GP_MASKTAV"]);',
        'struct TRestoreMask {',
        '\t~TRestoreMask() { PAR_I.PutItem("GP_MASKTAV", Pop().AsInt64()); }',
        '} Restore;',
        'PAR_I.PutItem("GP_MASKTAV", -1);',
        'OpenForm("FRMtetnomenc", "Modal=True;TECHNOMENC=X", \';\');',
    ],
    "ACTmnugene": ['KwMnuManager->ChangeMenu("MNUmain");'],
    "ACTmnuadmin": ['KwMnuManager->ChangeMenu("MNUadmin");'],
    "ACTquit": CLOSE_MAIN,
    "ACTfermer": CLOSE_MAIN,
    "ACTmaincascad": [
        "if (auto* Main = dynamic_cast<TForm*>(Application->MainForm())) Main->Cascade();",
    ],
    "ACTtest": [
        'MsgOk("coucou");',
        "if (TComponent* Main = Application->MainForm())",
        '\tif (auto* Panel = dynamic_cast<TControl*>(Main->FindComponent("PANprod"))) Panel->SetVisible(false);',
    ],
}

# The menus: name, identifier and lines ("\t" for each level, then
# "caption~action").
MNU_MAIN = [
    "Dossier~",
    "\tOuvrir~ACTloginMV",
    "\tFermer~ACTfermer",
    "\t-~-",
    "\tProduction~ACTmnugene",
    "\tAdministration~ACTmnuadmin",
    "\t-~-",
    "\tPréférences~",
    "\t\tEtablissements~ACTsociete",
    "\t\tUtilisateurs~ACTcollaborat",
    "\t\tGroupes d'utilisateur~ACTgrpuser",
    "\t-~-",
    "\tQuitter~ACTquit",
    "Fichier~",
    "\tRegles de gestion~ACTreggest",
    "\tRegles de fabrication~ACTregfab",
    "\tMarges des prix de revient~ACTfampr",
    "\t-~-",
    "\tPostes~ACTposte",
    "\tOperateurs~ACToperateurs",
    "\tOutillage~ACTartoutil",
    "\tCalendrier~ACThorgroup",
    "\tOp Sous-traitance~ACTart_opst",
    "\tModèles opérations~ACTliggamme",
    "\tPôles de production~ACTpoleprod",
    "\tUnités~ACTunite",
    "\tCodes Mouvement~ACTsyscodmov",
    "\tCode temps atelier~ACTsyscodmvat",
    "\t-~-",
    "\t-~-",
    "\tParamétrage~",
    "\t\tImpressions~ACTimp_def",
    "\t\tImpressions CLIENT~ACTimpcli_def",
    "\t\t-~-",
    "\t\tConversions d'unité~ACTconvuni",
    "\t\t-~-",
    "\t\tChamps paramétrables~ACTchamppar",
    "\t\t-~-",
    "\t\tRenseignements~",
    "Achats~",
    "\tCommandes validées~ACTtetcmdach",
    "\tFournisseurs~ACTfournisseu",
    "\tProduits/Fournisseurs~ACTtiersart",
    "\tMouvements manuels~ACTligmove",
    "Bases techniques~",
    "\tListe des articles~ACTartlist",
    "\tArticles~ACTartall",
    "\tPrix de Revient~ACTprixrevn",
    "\tFamilles comptables~ACTfamcompta",
    "\t-~-",
    "\tListe des articles déclinaisons ~ACTartdeclist",
    "\t-~-",
    "\tNomenclatures~ACTtetnomenc",
    "\tModifications techniques~ACTmodiftech",
    "\t-~-",
    "\tGammes~ACTtetgamme",
    "\t-~-",
    "Besoins~",
    "\tCalcul des Besoins~ACTcbn",
    "\tBesoins commerciaux~ACTtetcmdvte",
    "\tValidation des besoins~ACTvalidcbn",
    "\tRécapitulatif des besoins~ACTcbnrecap",
    "\t-~-",
    "\tTest faisabilité~ACTtestfaisa",
    "\t-~-",
    "",
    "Atelier~",
    "\tListe des OF~ACToflist",
    "\tOF~ACTof",
    "\t-~-",
    "\tPointages atelier~ACTresat",
    "\tAvancement~ACTsaisieof",
    "\t-~-",
    "\tEnvoi en Sous-traitance~ACTtetcmdost",
    "\tSuivi des envois~ACTsuivenv",
    "\t-~-",
    "\tCharges~",
    "\t\tGraphe par OF~ACTplanshow",
    "\t\tCharge par poste~ACTplanpst",
    "\t\tCharge par opérateurs~ACTplancol",
    "",
    "",
    "\t",
    "\tFRMlistparam~ACTlistparam",
    "\tFRMlistcompo~ACTlistcompo",
    "\tFRMsuiviprod~ACTsuiviprod",
    "\tFRMhistocad~ACThistocad",
    "\tFRMselmlt_of~ACTselmlt_of",
    "\tFRMrecalcbes~ACTrecalcbes",
    "\tFRMrecalculPrOF~ACTrecalculprof",
]

MNU_ADMIN = [
    "Dossier~",
    "\tOuvrir~ACTloginMV",
    "\tFermer~ACTfermer",
    "\t-~-",
    "\tProduction~ACTmnugene",
    "\tAdministration~ACTmnuadmin",
    "Administration~",
    "\tDonnées communes~ACTparechmv",
    "\tSites~ACTsite",
    "Transfert~",
    "\tNomenclatures~",
    "\t\tImport des nomenclatures~ACTimpnom",
    "\tGammes~",
    "\t\tImport des gammes~ACTimpgam",
    "\t-~-",
    "\tOrdres de Fabrication~",
    "\t\tImport des OF~ACTimpof",
    "\t-~-",
    "\tPointage~",
    "\t\tImport des Pointage~ACTimptps",
    "\t-~-",
    "\t-~-",
    "\tTâches différées~ACTtask",
]

MENUS = [("MNUadmin", "Mnu05B36", MNU_ADMIN), ("MNUmain", "MnuFA571", MNU_MAIN)]


def cpp_quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def body(name):
    """The C++ body of an action, a compound statement."""
    if name in SPECIAL:
        lines = SPECIAL[name]
    elif name in PREFORMATTED:
        lines = PREFORMATTED[name]
    elif name in FIXED_BY_NAME:
        form, params = FIXED_BY_NAME[name]
        lines = ["OpenForm(%s, %s, ';');" % (cpp_quote(form), cpp_quote(params))]
    elif name in FORMATTED_BY_NAME:
        form, fmt, args = FORMATTED_BY_NAME[name]
        lines = ["OpenForm(%s, %s, {%s});" % (cpp_quote(form), cpp_quote(fmt), ", ".join(args))]
    else:
        form = FORM_CASE.get(name, "FRM" + name[3:])
        lines = ["OpenForm(%s, \"\", ';');" % cpp_quote(form)]
    return "\r\n".join(["{"] + ["\t" + l for l in lines] + ["}"])


FIXED_BY_NAME = {n: (f, p) for n, f, p in FIXED}
FORMATTED_BY_NAME = {n: (f, fmt, a) for n, f, fmt, a in FORMATTED}


def write(dico, kind, folder, key, name, infos):
    os.makedirs(os.path.join(dico, folder), exist_ok=True)
    with open(os.path.join(dico, folder, key + ".hv"), "w", encoding="utf-8", newline="") as f:
        f.write(object_text(kind, key, name, infos))
    return index_entry(kind, key, name)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    dico = os.path.join(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "projects", "MVProd"), "Dico")
    actions = [(n, k, n + " (Auto)", img) for n, k, img in AUTO] + CAPTIONED
    names = {n for n, _, _, _ in actions}
    for table in (FORM_CASE, FIXED_BY_NAME, FORMATTED_BY_NAME, PREFORMATTED, SPECIAL):
        missing = set(table) - names
        if missing:
            sys.exit("not in the actions: " + ", ".join(sorted(missing)))
    entries = []
    for name, key, caption, image in actions:
        # Infos: 1 image, 2 caption, 3 body, 5 enabled, 6 visible.
        entries.append(write(dico, 4, "ACT", key, name, ["", image, caption, body(name), "", "X", "X"]))
    for name, key, lines in MENUS:
        entries.append(write(dico, 3, "MNU", key, name, ["", "\r\n".join(lines)]))
    update_index(dico, {3, 4}, entries)
    print("%d actions and %d menus written to %s" % (len(actions), len(MENUS), dico))


if __name__ == "__main__":
    main()
