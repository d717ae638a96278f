// A source of the filter that names a header of the page in brackets:
// refused.
#include <page/creature_summary.h>
