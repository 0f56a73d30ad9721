/* Internals of the message layer shared by the message table
 * (messages.cpp) and the listing printer (listing.cpp), and read by the
 * unit tests. Nothing here is exported from the shared library. */
#ifndef ZEBPARSE_MESSAGES_MESSAGES_H
#define ZEBPARSE_MESSAGES_MESSAGES_H

#include <stddef.h>
#include <stdint.h>
#include <string>

#include "zebparse/zebparse.h"

/* One recorded diagnostic. */
struct ZpMessage {
    uint32_t start;      /* location word where the covered source begins */
    uint32_t end;        /* location word of the token the message is attached to */
    int16_t name_index;  /* symbol text named; minus the scope number for a scope */
    uint8_t severity;    /* ZEB_SEVERITY_ERROR, ZEB_SEVERITY_WARNING, anything else neither */
    uint8_t code;        /* a ZebMessageCode */
    uint8_t sequence;    /* recording number modulo 256 */
    uint8_t length;      /* length of the attached token modulo 256 */
    /* Where the message stands as line << 32 | column: the same places as
     * start and end, with the columns in bytes also past the 255 that the
     * location words hold. The diagnostics pass orders and marks by these. */
    uint64_t start_position;
    uint64_t end_position;
    uint32_t extent;     /* bytes of the attached token's whole text */
    uint64_t value;      /* the number a ZP_VALUE_TEXT message prints */
};

/* errmsg with the start of a range given by its token's text as well, so
 * that a start past column 255 is placed on its byte; start_text null: the
 * location word's column. Internal to the library (errmsg is the exported
 * form). */
void zp_errmsg_range(unsigned char severity, unsigned char code, short name_index,
                     unsigned long start_location, const char* start_text, Token_* token);

/* A single-token message that prints a number (a ZP_VALUE_TEXT code): the
 * value that reached the model in place of the one written. */
void zp_errmsg_value(unsigned char severity, unsigned char code, Token_* token, uint64_t value);

/* Where the token with this location word and text stands, as the
 * positions of a message hold it (line << 32 | column in bytes): a column
 * held at 255 is taken from the text's place in the source. */
uint64_t zp_position_of(uint32_t location, const char* text);

/* A message covering a range of source rather than one token. */
inline bool zp_is_range(const ZpMessage& m) { return m.start_position < m.end_position; }
inline long zp_position_line(uint64_t position) { return static_cast<long>(position >> 32); }
inline int64_t zp_position_column(uint64_t position) {
    return static_cast<int64_t>(position & 0xFFFFFFFFu);
}

/* How a message's text is made from its name text. */
enum ZpTextForm : uint8_t {
    ZP_DEFAULT_TEXT,  /* name + " expected instead", or the discard text */
    ZP_FIXED_TEXT,    /* head alone */
    ZP_NAMED_TEXT,    /* head + name + tail */
    ZP_INVALID_TEXT,  /* as ZP_NAMED_TEXT, the discard text when the name is empty */
    ZP_VALUE_TEXT,    /* head + the message's value in decimal + tail */
};

struct ZpTextRule {
    ZpTextForm form;
    const char* head;
    const char* tail;
};

/* The marker under a single-token message's line. */
enum ZpMarkerShape : uint8_t {
    ZP_CARET_AT_START,  /* a caret under the token's first byte */
    ZP_CARET_AT_END,    /* a caret under its last byte */
    ZP_BRACKET,         /* "<" under the first byte, dashes, the closing mark under
                           the last; a one-byte token gets a caret at its start */
    ZP_BRACKET_WIDE,    /* the same, but a token of up to two bytes gets the caret */
};

/* How the diagnostics pass treats the ranges of a code, and its name text. */
enum ZpCodeFlags : uint8_t {
    ZP_DELETION_LIKE = 1,   /* a range that closes inside another deletion-like one is dropped */
    ZP_ABSORBING = 2,       /* hides single-token messages at its start or its end; a range
                               still open at the end inside another absorbing one is dropped */
    ZP_STARTED_AT = 4,      /* a range over lines is noted in the listing as "started at",
                               not as "(from ... to ...)" */
    ZP_LISTING_END_ONLY = 8,/* the listing's marker shows only where the range ends */
    ZP_SCOPE_NAME = 16,     /* the name text is a scope's suffix (the name index is minus
                               the scope number) */
};

/* Everything that depends on a message's code: its texts, its markers and
 * how the diagnostics pass treats it. */
struct ZpMessageCode {
    const char* prefix;     /* "*** Syntax ", "*** Lexical " or "*** " */
    ZpTextRule single;      /* text of a single-token message */
    ZpTextRule range;       /* text of a range message */
    ZpMarkerShape shape;    /* marker of a single-token message */
    char open_mark;         /* opens a range within one line: "<", or "^" */
    char close_mark;        /* closes a bracket or a range: ">", or "^" */
    uint8_t flags;          /* ZpCodeFlags */
};

/* Codes 0 to ZP_MESSAGE_CODE_COUNT - 1 have rows of their own. */
enum { ZP_MESSAGE_CODE_COUNT = ZEB_MSG_INPUT_ENDS_AT_NUL + 1 };

/* The row of a code; a code past the table gets the default row. */
const ZpMessageCode& zp_message_code(unsigned code);

enum { ZP_MAX_MESSAGES = 1024 };

/* Record i of the message table (0 .. ZP_MAX_MESSAGES - 1). */
const ZpMessage& zp_message(int index);

/* The text built by the last fpmsg or fsmsg, NUL-terminated. */
const char* zp_message_text(void);

/* The printed messages (zeb_printed_messages): emptied when a run starts
 * and when the diagnostics pass starts; each message the pass prints is
 * noted with the text it printed. */
void zp_printed_reset();
void zp_note_printed(const ZpMessage& message, const char* text);

/* The name text a message prints: the display name at its name index, or for
 * a scope (ZP_SCOPE_NAME) the display names of its suffix separated by blanks. */
std::string zp_message_name(const ZpMessage& message);

#endif
