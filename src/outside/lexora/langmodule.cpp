/*
 * Defines LXR_LANGMODULE's constructor and destructor with the compiler's defaults.
 */
#include "lxr_langmodule.h"
LXR_LANGMODULE::LXR_LANGMODULE() = default;
LXR_LANGMODULE::~LXR_LANGMODULE() = default;
