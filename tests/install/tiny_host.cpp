// The smallest host: names the source, asks for the statistics, records the
// population calls on standard output and runs the parser once.
#include <stdio.h>

#include "zebhost.h"
#include "zebparse/zebparse.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: tiny_host FILE\n", stderr);
        return 2;
    }
    zebhost_set_call_sink(stdout);
    zebhost_bind_linked_library();
    fn = argv[1];
    stats = 1;
    int status = 0;
    try {
        entry();
    } catch (const ParserException& failure) {
        status = failure.severity;
        cleanup_parser();
    }
    fflush(stdout);
    return status;
}
