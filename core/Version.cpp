// The program's version, compiled in from the build (CMake's project version).
extern const char* const kExequorioVersion;
const char* const kExequorioVersion = EXQ_VERSION;
