// Parses a text as the run driver does between initlex and exitlex, with no
// call sink, and returns the number of messages recorded.
#ifndef ZEBPARSE_TESTS_PARSE_TEXT_H
#define ZEBPARSE_TESTS_PARSE_TEXT_H

#include <stdio.h>

#include <string>

#include "zebhost.h"
#include "zebparse/workspace.h"
#include "zebparse/zebparse.h"

inline int parse_text(const std::string& text) {
    FILE* source = tmpfile();
    fwrite(text.data(), 1, text.size(), source);
    rewind(source);
    srcfile = source;
    msgcnt = 0;
    zebhost_set_call_sink(nullptr);
    initlex();
    parser();
    exitlex();
    fclose(source);
    srcfile = nullptr;
    DestroyAnchor();
    ResetTableGlobals();
    return msgcnt;
}

#endif
