// The higher layer of the layering test's symbol fixture: it uses the
// lower layer (allowed) and defines what the lower one uses (not).
#include <string>

int LayerFixtureLowerRoutine();
extern int LayerFixtureLowerValue;

int LayerFixtureHigherCount = 1;
int LayerFixtureHigherRoutine(int Count) {
  return Count + LayerFixtureLowerValue + static_cast<int>(std::to_string(LayerFixtureLowerRoutine()).size());
}
