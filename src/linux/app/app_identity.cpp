/*
 * Supplies the version line, built once with this build's compile date.
 */
#include "linux/app/app_identity.h"

const char* FullVersionText()
{
    static const char kText[] = "Version 2.0 (build 1066, " __DATE__ " " __TIME__ ")";
    return kText;
}
