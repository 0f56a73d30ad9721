// What the host program of own_host.cpp asks of its own host parts.
#ifndef ZEBPARSE_INSTALL_OWN_PARTS_H
#define ZEBPARSE_INSTALL_OWN_PARTS_H

#include "zebparse/export.h"

// Prints the number of population calls seen so far.
ZEBHOST_API void own_parts_report(void);

#endif
