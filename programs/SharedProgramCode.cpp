// The programs' shared library is made of the static libraries it links whole; CMake wants a
// source file of the library's own as well, and this is it.
