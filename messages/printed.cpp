/* The messages as the diagnostics pass printed them, in printed order, for
 * hosts and tools that present them in another form (zeb_printed_messages).
 * Absorbed and dropped messages are not in it, as they are not printed. */
#include <string>
#include <vector>

#include "messages/messages.h"
#include "zebparse/zebparse.h"

static std::vector<ZebPrintedMessage> printed;
static std::vector<std::string> printed_texts;

void zp_printed_reset() {
    printed.clear();
    printed_texts.clear();
}

void zp_note_printed(const ZpMessage& m, const char* text) {
    const int64_t column = zp_position_column(m.end_position);
    const int64_t last = column + static_cast<int64_t>(m.extent) - 1;
    ZebPrintedMessage p{};
    p.line = static_cast<unsigned>(zp_position_line(m.start_position));
    p.column = static_cast<unsigned>(zp_position_column(m.start_position));
    p.end_line = static_cast<unsigned>(zp_position_line(m.end_position));
    p.end_column = static_cast<unsigned>(last > column ? last : column);
    p.severity = m.severity;
    p.code = m.code;
    p.range = zp_is_range(m) ? 1 : 0;
    printed_texts.emplace_back(text);
    printed.push_back(p);
}

extern "C" const ZebPrintedMessage* zeb_printed_messages(int* count) {
    // The texts are placed now: the strings may have moved while the list grew.
    for (size_t i = 0; i < printed.size(); ++i) printed[i].text = printed_texts[i].c_str();
    if (count != nullptr) *count = static_cast<int>(printed.size());
    return printed.empty() ? nullptr : printed.data();
}

// One table for every tool that names a severity (the gnu lines, the JSON
// records, whose schema lists these words).
extern "C" const char* zeb_severity_word(unsigned char severity) {
    switch (severity) {
    case ZEB_SEVERITY_ERROR: return "error";
    case ZEB_SEVERITY_WARNING: return "warning";
    default: return "none";
    }
}
