// Compiled as the parsers are: their own headers are theirs to include.
#include "parsers/creature_archive.h"
#include "parsers/pray_file.h"
#include "parsers/zlib_codec.h"
