// Where the system-wide style file lives; the build may move it (QUILLFOLD_SYSTEM_STYLE_DIR).
#include "driver/driver.h"

#ifndef QUILLFOLD_SYSTEM_STYLE_DIR
#define QUILLFOLD_SYSTEM_STYLE_DIR "/etc"
#endif

const char* const system_style_directory = QUILLFOLD_SYSTEM_STYLE_DIR;
