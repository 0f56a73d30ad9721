/* The message table: recording (errmsg), ordering (srtmsgs) and the texts
 * of the messages (fpmsg, fsmsg). The listing printer is in listing.cpp. */
#include "messages/messages.h"

#include <string.h>

#include "parser/tables.h"
#include "zebparse/zebparse.h"

short msgcnt = 0;
short errcnt = 0;
short wngcnt = 0;

static ZpMessage messages[ZP_MAX_MESSAGES];

/* Built by fpmsg/fsmsg; grows with the text, so a long name never overflows. */
static std::string text_buffer;

const ZpMessage& zp_message(int index) { return messages[index]; }
const char* zp_message_text(void) { return text_buffer.c_str(); }
size_t zp_message_text_length(void) { return text_buffer.size(); }

extern "C" void errmsg(unsigned char severity, unsigned char code, short name_index,
                       unsigned long start_location, Token_* token) {
    if (msgcnt < 0 || msgcnt >= ZP_MAX_MESSAGES || token == nullptr) return;
    ZpMessage& m = messages[msgcnt];
    m.severity = severity;
    m.code = code;
    m.name_index = name_index;
    m.sequence = static_cast<uint8_t>(msgcnt);
    m.end = token->location;
    m.start = start_location < token->location ? static_cast<uint32_t>(start_location)
                                               : token->location;
    m.length = static_cast<uint8_t>(token->length);
    ++msgcnt;
}

/* Position order: by start; of two starting together the one reaching further
 * first; equal single-token messages in recording order, equal ranges in
 * reverse recording order. */
static bool before(const ZpMessage& a, const ZpMessage& b) {
    if (a.start != b.start) return a.start < b.start;
    if (a.end != b.end) return a.end > b.end;
    if (a.start == a.end) return a.sequence < b.sequence;
    return a.sequence > b.sequence;
}

extern "C" void srtmsgs(void) {
    // Sorting the smaller part first and pushing the larger bounds the stack
    // by log2 of the table size.
    struct Part { int low, high; };
    Part stack[14];
    int depth = 0;
    int low = 0;
    int high = msgcnt < ZP_MAX_MESSAGES ? msgcnt : ZP_MAX_MESSAGES - 1;
    for (;;) {
        while (low < high) {
            const ZpMessage pivot = messages[low + (high - low) / 2];
            int i = low, j = high;
            while (i <= j) {
                while (before(messages[i], pivot)) ++i;
                while (before(pivot, messages[j])) --j;
                if (i <= j) {
                    const ZpMessage t = messages[i];
                    messages[i] = messages[j];
                    messages[j] = t;
                    ++i;
                    --j;
                }
            }
            if (j - low < high - i) {
                stack[depth++] = Part{i, high};
                high = j;
            } else {
                stack[depth++] = Part{low, j};
                low = i;
            }
        }
        if (depth == 0) break;
        --depth;
        low = stack[depth].low;
        high = stack[depth].high;
    }
}

static void append_display_name(std::string& out, int name_index) {
    if (name_index < 0 || name_index >= ZP_NAME_COUNT) return;
    const char* text = zp_name_chars + zp_name_start[name_index];
    const size_t length = zp_name_length[name_index];
    out.append(text, strnlen(text, length));
}

std::string zp_message_name(const ZpMessage& message) {
    std::string name;
    if (message.code == 8) {
        const int scope = -message.name_index;
        if (scope < 0 || scope >= ZP_SCOPE_COUNT) return name;
        for (const int16_t* s = zp_scope_suffix + zp_scope_suffix_start[scope]; *s != 0; ++s) {
            if (!name.empty()) name += ' ';
            append_display_name(name, *s);
        }
    } else {
        append_display_name(name, message.name_index);
    }
    return name;
}

/* How a code's text is made from the message's name text. */
enum TextForm : uint8_t {
    DEFAULT_TEXT,   /* name + " expected instead", or the discard text */
    FIXED_TEXT,     /* head alone */
    NAMED_TEXT,     /* head + name + tail */
    INVALID_TEXT,   /* as NAMED_TEXT, the discard text when the name is empty */
};

struct TextRule {
    TextForm form;
    const char* head;
    const char* tail;
};

struct CodeTexts {
    TextRule single;
    TextRule range;
};

static const TextRule default_text = {DEFAULT_TEXT, "", ""};
static const char discarded[] = "Unexpected input discarded";

static const CodeTexts code_texts[] = {
    /*  0 */ {{FIXED_TEXT, "Parsing terminated at this token", ""}, default_text},
    /*  1 */ {{NAMED_TEXT, "", " inserted before this token"}, default_text},
    /*  2 */ {{NAMED_TEXT, "", " expected after this token"}, default_text},
    /*  3 */ {{INVALID_TEXT, "Invalid ", ""}, default_text},
    /*  4 */ {{NAMED_TEXT, "", " expected instead of this token"}, default_text},
    /*  5 */ {{FIXED_TEXT, "Unexpected symbol ignored", ""}, {FIXED_TEXT, discarded, ""}},
    /*  6 */ {{NAMED_TEXT, "Symbols merged to form ", ""}, {NAMED_TEXT, "Symbols merged to form ", ""}},
    /*  7 */ {{FIXED_TEXT, "Misplaced construct(s)", ""}, {FIXED_TEXT, "Misplaced construct(s)", ""}},
    /*  8 */ {default_text, default_text},
    /*  9 */ {{NAMED_TEXT, "\"", "\" inserted to complete structure"},
              {NAMED_TEXT, "\"", "\" inserted to complete structure"}},
    /* 10 */ {default_text, default_text},
    /* 11 */ {{NAMED_TEXT, "", " reached after this token"}, default_text},
    /* 12 */ {{FIXED_TEXT, "Separator expected after this token", ""}, default_text},
    /* 13 */ {{FIXED_TEXT, "Invalid comment specification", ""},
              {FIXED_TEXT, "Invalid comment specification", ""}},
    /* 14 */ {{FIXED_TEXT, "Invalid string specification", ""},
              {FIXED_TEXT, "Invalid string specification", ""}},
    /* 15 */ {{FIXED_TEXT, "Illegal lexical symbol", ""}, default_text},
    /* 16 */ {{FIXED_TEXT, "Keyword used as identifier", ""}, default_text},
};

static void build_text(short message, bool single) {
    const ZpMessage& m = messages[message];
    text_buffer.clear();
    if (m.code <= 11)
        text_buffer += "*** Syntax ";
    else if (m.code <= 15)
        text_buffer += "*** Lexical ";
    else
        text_buffer += "*** ";
    if (m.severity == 1)
        text_buffer += "Warning: ";
    else if (m.severity == 0)
        text_buffer += "Error: ";

    const size_t known = sizeof code_texts / sizeof code_texts[0];
    const TextRule& rule = m.code < known ? (single ? code_texts[m.code].single
                                                    : code_texts[m.code].range)
                                          : default_text;
    if (rule.form == FIXED_TEXT) {
        text_buffer += rule.head;
        return;
    }
    const std::string name = zp_message_name(m);
    if ((rule.form == DEFAULT_TEXT || rule.form == INVALID_TEXT) && name.empty()) {
        text_buffer += discarded;
    } else if (rule.form == DEFAULT_TEXT) {
        text_buffer += name;
        text_buffer += " expected instead";
    } else {
        text_buffer += rule.head;
        text_buffer += name;
        text_buffer += rule.tail;
    }
}

extern "C" void fpmsg(short message) {
    if (message < 0 || message >= ZP_MAX_MESSAGES) return;
    build_text(message, true);
}

extern "C" void fsmsg(short message) {
    if (message < 0 || message >= ZP_MAX_MESSAGES) return;
    build_text(message, false);
}
