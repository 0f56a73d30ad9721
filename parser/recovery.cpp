// Error recovery. For now an error ends the parse with one message at the
// token where it was found.
#include "parser/parser_state.h"

bool zp_recovery_start() { return true; }

void zp_recovery_free() {}

bool zp_recover() {
    errmsg(0, 0, 0, zp_current->location, zp_current);
    return false;
}
