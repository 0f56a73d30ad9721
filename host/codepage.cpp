// Code-page query of the host stand-in. Windows builds use the system's
// GetCPInfo; elsewhere this answers for the code page the tool or a test
// selected: single-byte unless told otherwise.
#include <string.h>

#include "zebhost.h"
#include "zebparse/codepage.h"

// Lead-byte ranges of the double-byte ANSI code pages.
static const unsigned char japanese[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
static const unsigned char chinese_simplified[] = {0x81, 0xFE, 0, 0};
static const unsigned char korean[] = {0x81, 0xFE, 0, 0};
static const unsigned char chinese_traditional[] = {0x81, 0xFE, 0, 0};

static const ZebCodePage code_pages[] = {
    {0, 1, nullptr, 0},
    {1252, 1, nullptr, 0},
    {932, 2, japanese, sizeof japanese},
    {936, 2, chinese_simplified, sizeof chinese_simplified},
    {949, 2, korean, sizeof korean},
    {950, 2, chinese_traditional, sizeof chinese_traditional},
};

const ZebCodePage* zebhost_codepages(int* count) {
    if (count != nullptr) *count = static_cast<int>(sizeof code_pages / sizeof code_pages[0]);
    return code_pages;
}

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
    for (const ZebCodePage& page : code_pages)
        if (page.number == code_page) {
            zebhost_set_lead_bytes(page.max_char_size, page.lead_bytes, page.lead_byte_count);
            return 1;
        }
    return 0;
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
