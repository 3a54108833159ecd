// The lower layer of the layering test's symbol fixture: it declares a
// routine and a counter of the higher layer by hand, so that no include
// climbs and only the linked symbols show the upward use.
int LayerFixtureHigherRoutine(int Count);
extern int LayerFixtureHigherCount;

int LayerFixtureLowerRoutine() { return LayerFixtureHigherRoutine(LayerFixtureHigherCount); }
int LayerFixtureLowerValue = 2;
