// The designer window's tool windows: the property inspector docked in its
// first dock site and the data tree in its second, made when the window is
// created and told of its selection, its changes and its reloads.
#pragma once

class TFastReportDsgn;

// Creates, docks and shows the inspector and the data tree of Designer.
void KwCreateToolWindows(TFastReportDsgn& Designer);
// The selection changed: the inspector takes it and rebuilds its rows.
void KwToolWindowsSelection(TFastReportDsgn& Designer);
// The report was changed: the inspector reads its values again (unless the
// inspector wrote them).
void KwToolWindowsModified(TFastReportDsgn& Designer);
// The inspector lets go of every object, before the report's objects are
// replaced (undo, redo): nothing it shows or paints points at a freed one.
void KwToolWindowsForget(TFastReportDsgn& Designer);
// A report was loaded: both trees of the data tree are rebuilt.
void KwToolWindowsReload(TFastReportDsgn& Designer);
