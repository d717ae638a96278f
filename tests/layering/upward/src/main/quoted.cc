// A source of the filter that names a header of pray-revive: refused.
#include "revive/revive_files.h"
