// A minimal JSON writer for the tool's records: objects, arrays, strings,
// integers, booleans and null, appended to one line of text; or laid out for
// people (JsonWriter(true)): a container opened broken (begin_object(true))
// has each member on a line of its own, indented two blanks a level, and any
// other container stays on one line, a blank after each comma and colon.
//
// Strings are bytes, not UTF-8: each byte is taken as the Latin-1 character
// of the same value and the output is kept to ASCII. So a byte 0xNN above
// 0x7E (and every control byte) is written as \u00NN, apart from the short
// escapes \b \f \n \r \t, \" and \\; a reader gets the original bytes back
// by turning each character below U+0100 into one byte.
#ifndef ZEBPARSE_CLI_JSON_WRITER_H
#define ZEBPARSE_CLI_JSON_WRITER_H

#include <stddef.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

// Appends bytes to out as a JSON string in ASCII, as described above.
inline void json_append_quoted(std::string& out, const char* bytes, size_t length) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    size_t plain = 0;  // the bytes from here on need no escape so far
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c <= 0x7E && c != '"' && c != '\\') continue;
        out.append(bytes + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    out.append(bytes + plain, length - plain);
    out += '"';
}

class JsonWriter {
public:
    explicit JsonWriter(bool laid_out = false) : laid_out_(laid_out) {}

    JsonWriter& begin_object(bool broken = false) { return open('{', '}', broken); }
    JsonWriter& end_object() { return end(); }
    JsonWriter& begin_array(bool broken = false) { return open('[', ']', broken); }
    JsonWriter& end_array() { return end(); }
    // Closes the innermost object or array.
    JsonWriter& end() {
        Level level = levels_.back();
        levels_.pop_back();
        if (level.broken && !level.first) line_end();
        text_ += level.closing;
        return *this;
    }

    // The member name of the next value inside an object.
    JsonWriter& key(const char* name) {
        separate();
        quote(name, strlen(name));
        text_ += laid_out_ ? ": " : ":";
        after_key_ = true;
        return *this;
    }

    JsonWriter& string(const char* bytes, size_t length) {
        separate();
        quote(bytes, length);
        return *this;
    }
    JsonWriter& string(const char* text) { return string(text, strlen(text)); }
    JsonWriter& string(const std::string& text) { return string(text.data(), text.size()); }
    JsonWriter& number(long long value) {
        separate();
        text_ += std::to_string(value);
        return *this;
    }
    JsonWriter& boolean(bool value) {
        separate();
        text_ += value ? "true" : "false";
        return *this;
    }
    JsonWriter& null() {
        separate();
        text_ += "null";
        return *this;
    }

    // The text so far; a complete record once every object is closed.
    const std::string& text() const { return text_; }

    // Writes the text so far to out and goes on with an empty one, so that a
    // long document goes out in pieces.
    void write_to(FILE* out) {
        fwrite(text_.data(), 1, text_.size(), out);
        text_.clear();
    }

private:
    struct Level {
        char closing;
        bool first;
        bool broken;
    };

    JsonWriter& open(char opening, char closing, bool broken) {
        separate();
        text_ += opening;
        levels_.push_back(Level{closing, true, broken && laid_out_});
        return *this;
    }
    void line_end() {
        text_ += '\n';
        text_.append(2 * levels_.size(), ' ');
    }
    // A comma before every member or element but the first, then a line end
    // in a broken container (a blank in another when laid out); nothing
    // after a key.
    void separate() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (levels_.empty()) return;
        Level& level = levels_.back();
        if (!level.first) text_ += ',';
        if (level.broken)
            line_end();
        else if (laid_out_ && !level.first)
            text_ += ' ';
        level.first = false;
    }
    void quote(const char* bytes, size_t length) { json_append_quoted(text_, bytes, length); }

    std::string text_;
    std::vector<Level> levels_;
    bool laid_out_;
    bool after_key_ = false;
};

#endif
