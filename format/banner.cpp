// Provisional banner: nothing is written until the banner lands.
#include "format/format.h"

void write_banner() {}
