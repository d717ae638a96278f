// Compiled as the parsers are, without src/ on the include path: their own
// headers include each other by name, and so build.
#include "../../src/parsers/creature_archive.h"
#include "../../src/parsers/pray_file.h"
#include "../../src/parsers/zlib_codec.h"
