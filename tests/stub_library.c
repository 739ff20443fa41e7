/* A shared library that stands in for a real one under its file name but exports none of
   its functions. */
int vorkle_stub_library = 1;
