// The picture-matrix dialog: a graphic holding a grid of pictures, one cell
// chosen.
#pragma once

class TGraphic;

// Shows the dialog preset on (Column, Row); true with the chosen cell
// stored when confirmed; false, both unchanged, when cancelled or when no
// dialog can be shown.
bool DlgSelectFromMatrice(const TGraphic* Graphic, int& Column, int& Row);
