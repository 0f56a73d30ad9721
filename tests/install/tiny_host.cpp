// The smallest host: the stand-ins record the population calls on standard
// output; one run over the source named on the command line, with statistics.
#include <stdio.h>

#include "zebhost.h"
#include "zebparse/zebparse.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: tiny_host FILE\n", stderr);
        return 2;
    }
    zebhost_set_call_sink(stdout);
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
