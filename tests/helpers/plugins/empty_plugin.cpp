// A package that implements no interface.
extern "C" __attribute__((visibility("default"))) void* TavCreatePlugin(const char*) { return nullptr; }
