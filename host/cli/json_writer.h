// A minimal JSON writer for the tool's records: objects, arrays, strings,
// integers, booleans and null, appended to one line of text.
//
// Strings are bytes, not UTF-8: each byte is taken as the Latin-1 character
// of the same value and the output is kept to ASCII. So a byte 0xNN above
// 0x7E (and every control byte) is written as \u00NN, apart from the short
// escapes \b \f \n \r \t, \" and \\; a reader gets the original bytes back
// by turning each character below U+0100 into one byte.
#ifndef ZEBPARSE_CLI_JSON_WRITER_H
#define ZEBPARSE_CLI_JSON_WRITER_H

#include <stddef.h>
#include <string.h>

#include <string>
#include <vector>

// Appends bytes to out as a JSON string in ASCII, as described above.
inline void json_append_quoted(std::string& out, const char* bytes, size_t length) {
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (size_t i = 0; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c > 0x7E) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

class JsonWriter {
public:
    JsonWriter& begin_object() { return open('{'); }
    JsonWriter& end_object() { return close('}'); }
    JsonWriter& begin_array() { return open('['); }
    JsonWriter& end_array() { return close(']'); }

    // The member name of the next value inside an object.
    JsonWriter& key(const char* name) {
        separate();
        quote(name, strlen(name));
        text_ += ':';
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

private:
    JsonWriter& open(char bracket) {
        separate();
        text_ += bracket;
        first_.push_back(true);
        return *this;
    }
    JsonWriter& close(char bracket) {
        text_ += bracket;
        first_.pop_back();
        return *this;
    }
    // A comma before every member or element but the first; none after a key.
    void separate() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (first_.empty()) return;
        if (!first_.back()) text_ += ',';
        first_.back() = false;
    }
    void quote(const char* bytes, size_t length) { json_append_quoted(text_, bytes, length); }

    std::string text_;
    std::vector<bool> first_;
    bool after_key_ = false;
};

#endif
