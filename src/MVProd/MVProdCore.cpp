// Keeps the library buildable while its folders are empty.
namespace MVProd { int libraryVersion() { return 1; } }
