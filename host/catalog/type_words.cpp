// SQL words: a workspace type (code, length, scale, column flags), a string.
#include <stdio.h>

#include <string>

#include "catalog.h"
#include "zebparse/workspace.h"

namespace catalog {

namespace {

std::string with_length(const char* word, uint32_t length) {
    // A length of 0 means that none was given, so the word stands alone.
    if (length == 0) return word;
    char text[48];
    snprintf(text, sizeof text, "%s(%u)", word, static_cast<unsigned>(length));
    return text;
}

// A large-object length in bytes, in the largest unit that divides it.
std::string lob_length(const char* word, uint32_t bytes) {
    // The units go from large to small, because the loop below takes the first that divides the
    // length.
    static const struct {
        uint32_t size;
        const char* unit;
    } units[] = {{1u << 30, "G"}, {1u << 20, "M"}, {1u << 10, "K"}};
    std::string out = std::string(word) + "(";
    // 1048576 is no multiple of 1G but is one of 1M, so it gives "(1M)"; 1536 fits no unit and
    // stays "(1536)". Every unit divides 0, hence the extra test, which leaves it as "(0)" and not
    // "(0G)".
    for (const auto& unit : units)
        if (bytes != 0 && bytes % unit.size == 0)
            return out + std::to_string(bytes / unit.size) + unit.unit + ")";
    return out + std::to_string(bytes) + ")";
}

}  // namespace

// The distinct type's name is used for DATA_TYPE_DISTINCT alone, so callers may pass whatever name
// they have, even an empty one, with other codes.
std::string type_words(int code, uint32_t length, uint32_t scale, uint32_t column_flags,
                       const QualifiedName& distinct_type) {
    std::string words;
    switch (code) {
    case DATA_TYPE_INTEGER: words = "INTEGER"; break;
    case DATA_TYPE_SMALLINT: words = "SMALLINT"; break;
    case DATA_TYPE_FLOAT: words = with_length("FLOAT", length); break;
    case DATA_TYPE_CHAR: words = with_length("CHAR", length); break;
    case DATA_TYPE_VARCHAR: words = with_length("VARCHAR", length); break;
    case DATA_TYPE_LONG_VARCHAR: words = "LONG VARCHAR"; break;
    case DATA_TYPE_GRAPHIC: words = with_length("GRAPHIC", length); break;
    case DATA_TYPE_VARGRAPHIC: words = with_length("VARGRAPHIC", length); break;
    case DATA_TYPE_LONG_VARGRAPHIC: words = "LONG VARGRAPHIC"; break;
    case DATA_TYPE_DATE: words = "DATE"; break;
    case DATA_TYPE_TIME: words = "TIME"; break;
    case DATA_TYPE_TIMESTAMP: words = with_length("TIMESTAMP", length); break;
    case DATA_TYPE_DECIMAL:
        // With a length the scale is written too, even when it is 0, as in DECIMAL(5,0). Without a
        // length the scale is dropped.
        if (length > 0) {
            char text[48];
            snprintf(text, sizeof text, "DECIMAL(%u,%u)", static_cast<unsigned>(length),
                     static_cast<unsigned>(scale));
            words = text;
        } else {
            words = "DECIMAL";
        }
        break;
    case DATA_TYPE_REAL: words = "REAL"; break;
    case DATA_TYPE_UNDEFINED: words = "UNDEFINED"; break;
    case DATA_TYPE_BLOB: words = lob_length("BLOB", length); break;
    case DATA_TYPE_CLOB: words = lob_length("CLOB", length); break;
    case DATA_TYPE_DBCLOB: words = lob_length("DBCLOB", length); break;
    case DATA_TYPE_DISTINCT: words = display_name(distinct_type); break;
    default: words = "TYPE " + std::to_string(code); break;  // no type known
    }
    // The flags are tested whatever the type is; a caller that wants none of these words passes 0.
    if (column_flags & COLUMN_FOR_BIT_DATA) words += " FOR BIT DATA";
    if (column_flags & COLUMN_FOR_MIXED_DATA) words += " FOR MIXED DATA";
    if (column_flags & COLUMN_FOR_SBCS_DATA) words += " FOR SBCS DATA";
    return words;
}

std::string sql_string(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        // A quote inside the text is doubled, so that it does not end the literal: it's becomes
        // 'it''s'.
        out += c;
        if (c == '\'') out += c;
    }
    return out + "'";
}

}  // namespace catalog
