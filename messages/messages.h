/* Internals of the message layer shared by the message table
 * (messages.cpp) and the listing printer (listing.cpp), and read by the
 * unit tests. Nothing here is exported from the shared library. */
#ifndef ZEBPARSE_MESSAGES_MESSAGES_H
#define ZEBPARSE_MESSAGES_MESSAGES_H

#include <stddef.h>
#include <stdint.h>
#include <string>

/* One recorded diagnostic. */
struct ZpMessage {
    uint32_t start;      /* location word where the covered source begins */
    uint32_t end;        /* location word of the token the message is attached to */
    int16_t name_index;  /* symbol text named; minus the scope number for code 8 */
    uint8_t severity;    /* 0 error, 1 warning, anything else neither */
    uint8_t code;        /* 0 .. 16 */
    uint8_t sequence;    /* recording number modulo 256 */
    uint8_t length;      /* length of the attached token modulo 256 */
};

enum { ZP_MAX_MESSAGES = 1024 };

/* Record i of the message table (0 .. ZP_MAX_MESSAGES - 1). */
const ZpMessage& zp_message(int index);

/* The text built by the last fpmsg or fsmsg, NUL-terminated. */
const char* zp_message_text(void);
size_t zp_message_text_length(void);

/* The name text a message prints: the display name at its name index, or for
 * code 8 the display names of its scope's suffix separated by blanks. */
std::string zp_message_name(const ZpMessage& message);

#endif
