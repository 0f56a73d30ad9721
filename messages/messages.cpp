/* The message table: recording (errmsg), ordering (srtmsgs) and the texts
 * of the messages (fpmsg, fsmsg). The listing printer is in listing.cpp. */
#include "messages/messages.h"

#include <string.h>

#include "lexer/source.h"
#include "tables/tables.h"
#include "zebparse/zebparse.h"

// Records diagnostics in a fixed table, sorts them by source position and builds their printed
// text. Recording appends at index msgcnt and works out line and column for both ends of the
// covered source. srtmsgs reorders that same table in place, so an index taken before sorting may
// name another record afterwards. fpmsg and fsmsg turn one record into text through a rule table
// indexed by message code, leaving the result in a buffer that the next call overwrites.
short msgcnt = 0;
short errcnt = 0;
short wngcnt = 0;

// zp_errmsg_range sets every field of the entry it fills, so an entry needs no clearing before it
// is used again.
static ZpMessage messages[ZP_MAX_MESSAGES];

/* Built by fpmsg/fsmsg; grows with the text, so a long name never overflows. */
static std::string text_buffer;

// The index is not checked here. The reference is to the table entry itself, so its contents
// change when srtmsgs moves records.
const ZpMessage& zp_message(int index) { return messages[index]; }
// The pointer holds only until the next text is built, which may move the buffer.
const char* zp_message_text(void) { return text_buffer.c_str(); }

/* The position of a location word whose token text is `text`: a column held
 * at 255 is taken from the text's place in the source buffer. */
uint64_t zp_position_of(uint32_t location, const char* text) {
    uint64_t column = location & 0xFFu;
    if (column == 255 && text != nullptr) {
        // A held 255 may mean exactly 255 or anything beyond. A source column below 255
        // contradicts the word and is ignored, and one above 32 bits would spill into the line
        // half.
        const size_t true_column = zp_source_column(zp_text_source(text));
        if (true_column >= 255 && true_column <= UINT32_MAX) column = true_column;
    }
    // The line is widened before the shift, since shifting a 32-bit value by 32 is undefined. With
    // the line on top, plain integer comparison orders by line, then column.
    return uint64_t{location >> 8} << 32 | column;
}

void zp_errmsg_range(unsigned char severity, unsigned char code, short name_index,
                     unsigned long start_location, const char* start_text, Token_* token) {
    // A full table drops the message and leaves msgcnt unchanged, which zp_errmsg_value relies on.
    if (msgcnt < 0 || msgcnt >= ZP_MAX_MESSAGES || token == nullptr) return;
    ZpMessage& m = messages[msgcnt];
    m.severity = severity;
    m.code = code;
    m.name_index = name_index;
    m.sequence = static_cast<uint8_t>(msgcnt);
    m.end = token->location;
    // A start after the token is pulled back to the token, so start never exceeds end.
    m.start = start_location < token->location ? static_cast<uint32_t>(start_location)
                                               : token->location;
    m.length = static_cast<uint8_t>(token->length);
    m.end_position = zp_position_of(token->location, token->text);
    // A start at the token's own location is the token, unless its text
    // says that it stands before it (two tokens past column 255).
    m.start_position = m.end_position;
    if (start_location < token->location ||
        (start_location == token->location && start_text != nullptr)) {
        const uint64_t start = zp_position_of(static_cast<uint32_t>(start_location), start_text);
        // Only an earlier start is taken. This keeps start_position at or below end_position, and
        // zp_is_range tells a range by the two being different.
        if (start < m.start_position) m.start_position = start;
    }
    // The whole length is kept here because the length field wraps: 300 bytes would read there as
    // 44.
    const size_t extent = zp_token_length(token);
    m.extent = static_cast<uint32_t>(extent < UINT32_MAX ? extent : UINT32_MAX);
    m.value = 0;
    ++msgcnt;
}

void zp_errmsg_value(unsigned char severity, unsigned char code, Token_* token, uint64_t value) {
    const short recorded = msgcnt;
    if (token == nullptr) return;
    zp_errmsg_range(severity, code, 0, token->location, nullptr, token);
    // A raised count is the sign that the record was stored. With a full table, recorded would be
    // 1024, one past the last entry.
    if (msgcnt > recorded) messages[recorded].value = value;
}

// No start text is passed, so a start sharing the token's location word is recorded as the token
// itself.
extern "C" void errmsg(unsigned char severity, unsigned char code, short name_index,
                       unsigned long start_location, Token_* token) {
    zp_errmsg_range(severity, code, name_index, start_location, nullptr, token);
}

/* Position order: by start; of two starting together the one reaching further
 * first; equal single-token messages in recording order, equal ranges in
 * reverse recording order. */
static bool before(const ZpMessage& a, const ZpMessage& b) {
    if (a.start_position != b.start_position) return a.start_position < b.start_position;
    if (a.end_position != b.end_position) return a.end_position > b.end_position;
    // Both ends are equal by now, so testing a alone settles it for b too.
    if (!zp_is_range(a)) return a.sequence < b.sequence;
    return a.sequence > b.sequence;
}

extern "C" void srtmsgs(void) {
    // Sorting the smaller part first and pushing the larger bounds the stack
    // by log2 of the table size.
    struct Part { int low, high; };
    // Each push leaves at most half the entries to go on with, so 1024 entries need at most ten
    // waiting parts.
    Part stack[14];
    int depth = 0;
    int low = 0;
    int high = msgcnt < ZP_MAX_MESSAGES ? msgcnt : ZP_MAX_MESSAGES - 1;
    for (;;) {
        while (low < high) {
            // The pivot is a copy because the swaps below may move the entry it came from.
            const ZpMessage pivot = messages[low + (high - low) / 2];
            int i = low, j = high;
            // Both scans stop at entries equal to the pivot, so the pivot, and later the swapped
            // entries, keep them inside the part without a bounds test.
            while (i <= j) {
                while (before(messages[i], pivot)) ++i;
                while (before(pivot, messages[j])) --j;
                // Equal indices must be handled too: the entry is swapped with itself and both
                // indices pass it, otherwise the outer loop would never end.
                if (i <= j) {
                    const ZpMessage t = messages[i];
                    messages[i] = messages[j];
                    messages[j] = t;
                    ++i;
                    --j;
                }
            }
            // With low 0, j 2, i 3 and high 9, the part 3 to 9 waits on the stack and 0 to 2 is
            // sorted next.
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

// Names and scopes are the run's table set's: the current dialect's set
// has names and scopes of its own after the base's.
static void append_display_name(std::string& out, int name_index) {
    // An index outside the table adds nothing; a name left empty this way makes build_text choose
    // the discard text for some forms.
    if (name_index < 0 || name_index >= zp_tables.name_count) return;
    const char* text = zp_tables.name_chars + zp_tables.name_start[name_index];
    const size_t length = zp_tables.name_length[name_index];
    // The name ends at its recorded length or at an earlier NUL, whichever comes first.
    out.append(text, strnlen(text, length));
}

std::string zp_message_name(const ZpMessage& message) {
    std::string name;
    if (zp_message_code(message.code).flags & ZP_SCOPE_NAME) {
        // A name index of -5 means scope 5. A positive index gives a negative scope and so an
        // empty name.
        const int scope = -message.name_index;
        if (scope < 0 || scope >= zp_tables.scope_count) return name;
        // A suffix is a list of name indices ended by 0, so index 0 cannot be part of one.
        for (const int16_t* s = zp_tables.scope_suffix + zp_tables.scope_suffix_start[scope];
             *s != 0; ++s) {
            if (!name.empty()) name += ' ';
            append_display_name(name, *s);
        }
    } else {
        append_display_name(name, message.name_index);
    }
    return name;
}

static constexpr char discarded[] = "Unexpected input discarded";
static constexpr char syntax[] = "*** Syntax ";
static constexpr char lexical[] = "*** Lexical ";
static constexpr char plain[] = "*** ";

static constexpr ZpTextRule fixed(const char* text) { return {ZP_FIXED_TEXT, text, ""}; }
static constexpr ZpTextRule named(const char* head, const char* tail) {
    return {ZP_NAMED_TEXT, head, tail};
}

// Head and tail are not read for this form; build_text supplies the wording itself.
static constexpr ZpTextRule default_text = {ZP_DEFAULT_TEXT, "", ""};
static constexpr ZpTextRule invalid = {ZP_INVALID_TEXT, "Invalid ", ""};
static constexpr ZpTextRule merged = named("Symbols merged to form ", "");
static constexpr ZpTextRule misplaced = fixed("Misplaced construct(s)");
// The quotes are split between head and tail, so the name END gives "END" inserted to complete
// structure.
static constexpr ZpTextRule completed = named("\"", "\" inserted to complete structure");
static constexpr ZpTextRule bad_comment = fixed("Invalid comment specification");
static constexpr ZpTextRule bad_string = fixed("Invalid string specification");
static constexpr ZpTextRule too_long = fixed("Token longer than 32767 bytes");
static constexpr ZpTextRule capped = {ZP_VALUE_TEXT, "Value too large for its field, recorded as ",
                                      ""};
static constexpr ZpTextRule repeated = named("", " given more than once, the first one is recorded");
static constexpr ZpTextRule out_of_range = named("Value out of range for ", "");

static constexpr ZpTextRule job_control = fixed("Job control line ignored");
static constexpr ZpTextRule nul_byte = {ZP_VALUE_TEXT, "NUL byte ends the input, ",
                                        " bytes after it not read"};

static constexpr uint8_t deletion = ZP_DELETION_LIKE | ZP_ABSORBING;
// A message whose code carries these flags must be recorded with the negated scope number as its
// name index.
static constexpr uint8_t scope = ZP_STARTED_AT | ZP_LISTING_END_ONLY | ZP_SCOPE_NAME;

namespace {
// The code stands beside its row only for the order check below; lookup goes by position.
struct CodeRow {
    ZebMessageCode code;
    ZpMessageCode row;
};
}  // namespace

// A new code needs its row at the position of its enum value. Codes with default_text as range
// text fall back to the name, or to the discard text when there is none.
static constexpr CodeRow message_codes[] = {
    // code: prefix, single-token text, range text, marker, open, close, flags
    {ZEB_MSG_PARSING_TERMINATED,
     {syntax, fixed("Parsing terminated at this token"), default_text, ZP_BRACKET, '<', '>', 0}},
    {ZEB_MSG_INSERTED_BEFORE,
     {syntax, named("", " inserted before this token"), default_text, ZP_CARET_AT_START, '<',
      '>', 0}},
    {ZEB_MSG_EXPECTED_AFTER,
     {syntax, named("", " expected after this token"), default_text, ZP_CARET_AT_END, '<', '>',
      0}},
    {ZEB_MSG_INVALID, {syntax, invalid, default_text, ZP_BRACKET_WIDE, '<', '>', 0}},
    {ZEB_MSG_SUBSTITUTED,
     {syntax, named("", " expected instead of this token"), default_text, ZP_CARET_AT_START,
      '<', '>', 0}},
    {ZEB_MSG_DELETED,
     {syntax, fixed("Unexpected symbol ignored"), fixed(discarded), ZP_CARET_AT_START, '<', '>',
      deletion}},
    {ZEB_MSG_MERGED, {syntax, merged, merged, ZP_BRACKET, '<', '>', 0}},
    {ZEB_MSG_MISPLACED, {syntax, misplaced, misplaced, ZP_BRACKET, '<', '>', ZP_DELETION_LIKE}},
    {ZEB_MSG_SCOPE_COMPLETED, {syntax, default_text, default_text, ZP_BRACKET, '^', '^', scope}},
    {ZEB_MSG_STRUCTURE_COMPLETED,
     {syntax, completed, completed, ZP_BRACKET, '^', '^', ZP_STARTED_AT}},
    {ZEB_MSG_SECONDARY, {syntax, default_text, default_text, ZP_BRACKET, '<', '>', deletion}},
    {ZEB_MSG_END_REACHED,
     {syntax, named("", " reached after this token"), default_text, ZP_CARET_AT_END, '<', '>',
      0}},
    {ZEB_MSG_SEPARATOR_EXPECTED,
     {lexical, fixed("Separator expected after this token"), default_text, ZP_CARET_AT_END, '<',
      '>', 0}},
    {ZEB_MSG_INVALID_COMMENT,
     {lexical, bad_comment, bad_comment, ZP_CARET_AT_START, '<', '>', 0}},
    {ZEB_MSG_INVALID_STRING, {lexical, bad_string, bad_string, ZP_CARET_AT_START, '<', '>', 0}},
    {ZEB_MSG_ILLEGAL_SYMBOL,
     {lexical, fixed("Illegal lexical symbol"), default_text, ZP_BRACKET, '<', '>', 0}},
    {ZEB_MSG_KEYWORD_AS_IDENTIFIER,
     {plain, fixed("Keyword used as identifier"), default_text, ZP_CARET_AT_START, '<', '>', 0}},
    {ZEB_MSG_TOKEN_TOO_LONG, {lexical, too_long, too_long, ZP_CARET_AT_START, '<', '>', 0}},
    {ZEB_MSG_VALUE_CAPPED, {plain, capped, capped, ZP_CARET_AT_START, '<', '>', 0}},
    {ZEB_MSG_CLAUSE_REPEATED, {plain, repeated, repeated, ZP_CARET_AT_START, '<', '>', 0}},
    {ZEB_MSG_VALUE_OUT_OF_RANGE, {plain, out_of_range, out_of_range, ZP_CARET_AT_START, '<', '>', 0}},
    {ZEB_MSG_JOB_CONTROL_LINE, {lexical, job_control, job_control, ZP_BRACKET, '<', '>', 0}},
    {ZEB_MSG_INPUT_ENDS_AT_NUL, {lexical, nul_byte, nul_byte, ZP_CARET_AT_START, '<', '>', 0}},
};

// The loop catches a misplaced row, the final count a missing or surplus one, both at compile
// time.
static constexpr bool rows_in_code_order() {
    unsigned i = 0;
    for (const CodeRow& r : message_codes)
        if (static_cast<unsigned>(r.code) != i++) return false;
    return i == ZP_MESSAGE_CODE_COUNT;
}
static_assert(rows_in_code_order(), "one row per message code, in code order");

/* A code past the table. */
static constexpr ZpMessageCode unknown_code = {plain, default_text, default_text, ZP_BRACKET,
                                               '<', '>', 0};

// A negative code converts to a large unsigned value and so also gets the default row.
const ZpMessageCode& zp_message_code(unsigned code) {
    return code < ZP_MESSAGE_CODE_COUNT ? message_codes[code].row : unknown_code;
}

static void build_text(short message, bool single) {
    const ZpMessage& m = messages[message];
    const ZpMessageCode& row = zp_message_code(m.code);
    text_buffer.assign(row.prefix);
    if (m.severity == ZEB_SEVERITY_WARNING)
        text_buffer += "Warning: ";
    else if (m.severity == ZEB_SEVERITY_ERROR)
        text_buffer += "Error: ";

    const ZpTextRule& rule = single ? row.single : row.range;
    if (rule.form == ZP_FIXED_TEXT) {
        text_buffer += rule.head;
        return;
    }
    if (rule.form == ZP_VALUE_TEXT) {
        text_buffer += rule.head;
        text_buffer += std::to_string(m.value);
        text_buffer += rule.tail;
        return;
    }
    const std::string name = zp_message_name(m);
    // Only these two forms replace an empty name with the discard text; a named form prints its
    // head and tail around nothing. With the name IF, the default form gives "IF expected
    // instead".
    if ((rule.form == ZP_DEFAULT_TEXT || rule.form == ZP_INVALID_TEXT) && name.empty()) {
        text_buffer += discarded;
    } else if (rule.form == ZP_DEFAULT_TEXT) {
        text_buffer += name;
        text_buffer += " expected instead";
    } else {
        text_buffer += rule.head;
        text_buffer += name;
        text_buffer += rule.tail;
    }
}

// The limit is the table size, not msgcnt. An index outside it leaves the previous text in the
// buffer.
extern "C" void fpmsg(short message) {
    if (message < 0 || message >= ZP_MAX_MESSAGES) return;
    build_text(message, true);
}

// Builds the range text of the same record, whether or not its positions make it a range; the
// caller chooses.
extern "C" void fsmsg(short message) {
    if (message < 0 || message >= ZP_MAX_MESSAGES) return;
    build_text(message, false);
}
