// Code-page query of the host stand-in. Windows builds use the system's
// GetCPInfo; elsewhere this answers for the code page the tool or a test
// selected: single-byte unless told otherwise.
#include <string.h>

#include "zebhost.h"
#include "zebparse/codepage.h"

#if !defined(_WIN32)

static unsigned current_max_char_size = 1;
static unsigned char current_lead_bytes[MAX_LEADBYTES];

void zebhost_set_lead_bytes(unsigned max_char_size, const unsigned char* ranges,
                            int range_bytes) {
    current_max_char_size = max_char_size;
    memset(current_lead_bytes, 0, sizeof current_lead_bytes);
    if (range_bytes > MAX_LEADBYTES) range_bytes = MAX_LEADBYTES;
    if (ranges != nullptr && range_bytes > 0) memcpy(current_lead_bytes, ranges, range_bytes);
}

int zebhost_set_codepage(int code_page) {
    // Lead-byte ranges of the double-byte ANSI code pages.
    static const unsigned char japanese[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
    static const unsigned char chinese_simplified[] = {0x81, 0xFE, 0, 0};
    static const unsigned char korean[] = {0x81, 0xFE, 0, 0};
    static const unsigned char chinese_traditional[] = {0x81, 0xFE, 0, 0};
    switch (code_page) {
    case 0:
    case 1252: zebhost_set_lead_bytes(1, nullptr, 0); return 1;
    case 932: zebhost_set_lead_bytes(2, japanese, sizeof japanese); return 1;
    case 936: zebhost_set_lead_bytes(2, chinese_simplified, sizeof chinese_simplified); return 1;
    case 949: zebhost_set_lead_bytes(2, korean, sizeof korean); return 1;
    case 950: zebhost_set_lead_bytes(2, chinese_traditional, sizeof chinese_traditional); return 1;
    default: return 0;
    }
}

int GetCPInfo(unsigned code_page, CPINFO* info) {
    (void)code_page;  // the one code page in force answers for all
    if (info == nullptr) return 0;
    memset(info, 0, sizeof *info);
    info->MaxCharSize = current_max_char_size;
    memcpy(info->LeadByte, current_lead_bytes, sizeof info->LeadByte);
    return 1;
}

#else

// The system answers on Windows; these only report that they cannot change it.
void zebhost_set_lead_bytes(unsigned, const unsigned char*, int) {}
int zebhost_set_codepage(int) { return 0; }

#endif
