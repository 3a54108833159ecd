// The quick search box of the manufacturing list screens: the list of Grid
// on Table filtered on the words typed in Edit, at each keystroke under the
// company parameter SYS_FLTMOD "DYN" (the default), else when the box is
// left or Enter is pressed; the box carries the search's hint.
#pragma once

class TKwCustomQuery;
class TKwEdit;
class TKwGrid;

void InstallQuickSearch(TKwEdit& Edit, const TKwGrid& Grid, TKwCustomQuery& Table);
