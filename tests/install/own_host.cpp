// A host program with its own host parts (own_parts.cpp): one run over the
// source named on the command line, then the parts' count of calls.
#include <stdio.h>

#include "own_parts.h"
#include "zebparse/zebparse.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fputs("usage: own_host FILE\n", stderr);
        return 2;
    }
    fn = argv[1];
    int status = 0;
    try {
        entry();
    } catch (const ParserException& failure) {
        status = failure.severity;
        cleanup_parser();
    }
    own_parts_report();
    fflush(stdout);
    return status;
}
