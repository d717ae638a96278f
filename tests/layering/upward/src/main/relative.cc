// A source of the filter that reaches the page from its own folder,
// which the compiler finds beside it: refused.
#include "../page/creature_summary.h"
