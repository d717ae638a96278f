// A source of the filter that reaches up into pray-revive: the layering
// check must refuse it.
#include "revive/revive_files.h"
