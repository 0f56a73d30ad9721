// TEMPORARY until the library has the events: no registration, no facts.
#include "zebparse/events.h"

extern "C" int zeb_set_host_events(const ZebHostEvents*) { return -1; }
extern "C" const ZebTableFacts* zeb_table_facts(void) { return nullptr; }
