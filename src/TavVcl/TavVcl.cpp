// Keeps the library buildable while its folders are empty.
namespace TavVcl { int libraryVersion() { return 1; } }
