// The tool's JSON Lines calls against its text calls: the same runs written
// both ways must carry the same calls, arguments and workspaces. The text
// dump lists the workspace flat with its links; here the links are followed
// in the text and the chains compared with the JSON's nested lists.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/json_writer.h"
#include "json_schema.h"
#include "test_files.h"
#include "zebparse/version.h"

using Json = nlohmann::json;

namespace {

// One parsed value of the text dump. is_number tells which of the other two holds it: value()
// leaves bytes empty for a number and number at 0 for quoted text.
struct TextArg {
    bool is_number;
    std::string bytes;
    long long number;
};

// One entry line of the text dump: "  kind N field=value ...".
using Fields = std::map<std::string, TextArg>;

// One call line of the text dump together with the indented entry lines that follow it.
struct TextCall {
    std::string name;
    std::vector<TextArg> args;
    // The inner map is ordered by index, so walking a kind's entries goes by ascending index
    // whatever the order of the lines.
    std::map<std::string, std::map<long long, Fields>> entries;  // kind -> index -> fields
};

// A cursor over one line of the text dump. Each call consumes what it recognises and leaves the
// cursor on the next unread character, so the caller has to ask for the separators itself, in the
// order they are written.
class TextReader {
public:
    explicit TextReader(const std::string& line) : s_(line) {}

    // Gives false at the end of the line, so the argument loop does not stop on a line cut short
    // before its ')'; the next expect() or value() throws there instead.
    bool at(char c) const { return i_ < s_.size() && s_[i_] == c; }
    bool at_end() const { return i_ >= s_.size(); }
    // A mismatch throws and leaves the cursor in place. A remainder shorter than text counts as a
    // mismatch too.
    void expect(const std::string& text) {
        if (s_.compare(i_, text.size(), text) != 0)
            throw std::runtime_error("expected '" + text + "' in: " + s_);
        i_ += text.size();
    }
    // Serves for call names, entry kinds and field names alike: it stops before '(', ' ' or '='
    // and leaves that delimiter for expect().
    std::string word() {
        size_t start = i_;
        while (i_ < s_.size() && s_[i_] != '(' && s_[i_] != ' ' && s_[i_] != '=') ++i_;
        return s_.substr(start, i_ - start);
    }
    // "..." or '.' with \" \' \\ \xNN; a number, decimal or 0x hexadecimal.
    TextArg value() {
        if (at('"') || at('\'')) {
            char quote = s_[i_++];
            std::string bytes;
            while (i_ < s_.size() && s_[i_] != quote) {
                char c = s_[i_++];
                // An escaped quote is taken here, so it never reaches the loop's test for the
                // closing quote. For \xE9 the two digits are read as base 16, giving the single
                // byte 233.
                if (c == '\\') {
                    c = s_[i_++];
                    if (c == 'x') {
                        c = static_cast<char>(std::stoi(s_.substr(i_, 2), nullptr, 16));
                        i_ += 2;
                    }
                }
                bytes += c;
            }
            expect(std::string(1, quote));
            return {false, bytes, 0};
        }
        size_t used = 0;
        // Base 0 lets the prefix choose the radix: 0x1F gives 31 and 31 gives 31. The conversion
        // stops at the first character that is no digit, and used moves the cursor just that far,
        // onto the ',' or ')' or space.
        long long n = std::stoll(s_.substr(i_), &used, 0);
        i_ += used;
        return {true, "", n};
    }

private:
    std::string s_;
    size_t i_ = 0;
};

// Tells the two line forms apart by the two leading spaces. A call line starts a new TextCall; an
// entry line goes to the call read last, so a dump has to begin with a call line. A file that
// cannot be opened yields an empty list, which the caller must check for.
std::vector<TextCall> read_text_calls(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<TextCall> calls;
    std::string line;
    while (std::getline(in, line)) {
        TextReader r(line);
        if (line.compare(0, 2, "  ") == 0) {
            r.expect("  ");
            std::string kind = r.word();
            r.expect(" ");
            long long index = r.value().number;
            Fields fields;
            // Every field is preceded by one space. The line "  key 2 name='A' flags=0" thus ends
            // up as entries["key"][2] with the fields name and flags.
            while (!r.at_end()) {
                r.expect(" ");
                std::string field = r.word();
                r.expect("=");
                fields[field] = r.value();
            }
            // A second line with the same kind and index would replace the first, as the index
            // identifies the entry within its call.
            calls.back().entries[kind][index] = fields;
            continue;
        }
        TextCall call;
        call.name = r.word();
        r.expect("(");
        while (!r.at(')')) {
            // The separator is demanded before every argument but the first, so "f()" and "f(1,
            // 2)" are both read without a special case.
            if (!call.args.empty()) r.expect(", ");
            call.args.push_back(r.value());
        }
        calls.push_back(call);
    }
    return calls;
}

// One record per line, so a record broken over two lines fails to parse. A missing file gives an
// empty vector rather than an error.
std::vector<Json> read_json_records(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<Json> records;
    std::string line;
    while (std::getline(in, line)) records.push_back(Json::parse(line));  // throws on bad JSON
    return records;
}

// The schema is read and parsed at the first call only; later callers share the same object, and
// the reference stays valid for the rest of the run.
const Json& records_schema() {
    static const Json schema = [] {
        std::ifstream in(std::string(ZEB_SOURCE_DIR) + "/docs/records.schema.json");
        return Json::parse(in);
    }();
    return schema;
}

using test_files::read_file;

// Runs the tool in a fresh directory on source (a file of the repository, or
// text when inline); its standard output and error go to out and err there.
std::string run_tool(const std::string& name, const std::string& source, bool inline_text,
                     const std::string& options) {
    std::string dir = std::string(ZEB_BINARY_DIR) + "/tests/json-calls/" + name;
    // The directory is emptied first so that output left by an earlier run cannot pass for this
    // one's. Each run therefore needs a name of its own, and a second call with the same name
    // deletes the first call's files.
    EXPECT_EQ(system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()), 0);
    // Inline text is written in binary mode, so a byte such as 0xE9 reaches the tool unchanged.
    if (inline_text)
        std::ofstream(dir + "/case.sql", std::ios::binary) << source;
    else
        EXPECT_EQ(system(("cp '" + std::string(ZEB_SOURCE_DIR) + "/" + source + "' '" + dir +
                          "/case.sql'")
                             .c_str()),
                  0);
    // Running inside the directory lets the tool be given the bare name case.sql, which is the
    // name the expected diagnostics and the "Input file" line carry. The exit status is left
    // unchecked here because inputs with errors are run too.
    system(("cd '" + dir + "' && '" + ZEB_TOOL + "' " + options + " case.sql >out 2>err").c_str());
    return dir;
}

// The bytes a JSON string stands for: one byte per character below U+0100.
std::string bytes_of(const Json& value) {
    std::string utf8 = value.get<std::string>();
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The parser hands strings over as UTF-8. Characters below U+0080 are one byte there and
        // are copied as they are.
        if (c < 0x80) {
            bytes += static_cast<char>(c);
        } else {
            // Only the lead bytes C2 and C3 encode U+0080 to U+00FF. For U+00E9 the pair is C3 A9:
            // (3 << 6) | 0x29 gives 0xE9. The check is an EXPECT because an ASSERT cannot be used
            // in a function that returns a value.
            EXPECT_TRUE(c == 0xC2 || c == 0xC3) << "character above U+00FF";
            bytes += static_cast<char>(((c & 0x03) << 6) | (utf8[++i] & 0x3F));
        }
    }
    return bytes;
}

// The text dump shows an unset text (offset 0) as the workspace's first text.
void expect_text(const Json& json, const TextArg& text, const std::string& where) {
    // A null is accepted only where the text dump has exactly this word, so a null in place of any
    // other text still fails.
    if (json.is_null())
        EXPECT_EQ(text.bytes, "MYTABLE") << where;
    else
        EXPECT_EQ(bytes_of(json), text.bytes) << where;
}

// Compares the named fields only; a field of the dump that is in neither list goes unnoticed, so a
// new field has to be added to the caller's lists. A name missing on either side makes at() throw,
// which ends the test.
void expect_fields(const Json& json, const Fields& text, const std::vector<std::string>& texts,
                   const std::vector<std::string>& numbers, const std::string& where) {
    for (const std::string& f : texts) expect_text(json.at(f), text.at(f), where + "." + f);
    for (const std::string& f : numbers)
        EXPECT_EQ(json.at(f).get<long long>(), text.at(f).number) << where << "." << f;
}

// Indexes of a chain in the text dump, from first through field next.
std::vector<long long> chain(const std::map<long long, Fields>& entries, long long first,
                             const std::string& next) {
    std::vector<long long> out;
    // Index 0 ends a chain, so a first of 0 gives an empty list. With first 2, entry 2 linking to
    // 5 and entry 5 linking to 0 the result is {2, 5}. The size test stops a circular chain at one
    // index more than there are entries, a length no correct list has, and a link to an entry that
    // does not exist throws.
    for (long long i = first; i != 0 && out.size() <= entries.size(); i = entries.at(i).at(next).number)
        out.push_back(i);
    return out;
}

// Rebuilds the nesting from the flat entries, table by table, and compares it with the JSON lists.
// text is not const because operator[] adds an empty map for a kind the dump does not list, so
// that kind counts as zero entries. A failed ASSERT leaves only this function; the calling test
// goes on with its next call.
void expect_workspace(const Json& workspace, TextCall& text, const std::string& where) {
    auto& tables = text.entries["table"];
    auto& columns = text.entries["column"];
    auto& keys = text.entries["key"];
    auto& constraints = text.entries["constraint"];
    auto& ref_columns = text.entries["ref_column"];
    auto& fp_constants = text.entries["fp_constant"];
    auto& types = text.entries["distinct_type"];

    const Json& json_tables = workspace.at("tables");
    // The sizes must agree before the loop, since json_tables is indexed by position. The same
    // check stands before each nested list below.
    ASSERT_EQ(json_tables.size(), tables.size()) << where;
    size_t t = 0;
    // The map yields ascending indexes, so the JSON array has to list its tables in that order
    // too.
    for (auto& [index, table] : tables) {
        const Json& jt = json_tables[t++];
        std::string at = where + " table " + std::to_string(index);
        EXPECT_EQ(jt.at("index").get<long long>(), index) << at;
        expect_fields(jt, table,
                      {"creator", "name", "database", "ts_name", "ts_database", "index_ts_name",
                       "index_ts_qualifier", "long_ts_name", "long_ts_qualifier", "editproc",
                       "validproc", "ccsid"},
                      {"flags", "obid"}, at);

        // Columns are expected in the order of their links, which need not be the order of their
        // indexes.
        auto column_ids = chain(columns, table.at("first_column").number, "next_column");
        const Json& jc = jt.at("columns");
        ASSERT_EQ(jc.size(), column_ids.size()) << at;
        for (size_t c = 0; c < column_ids.size(); ++c) {
            const Fields& column = columns.at(column_ids[c]);
            std::string cat = at + " column " + std::to_string(column_ids[c]);
            EXPECT_EQ(jc[c].at("index").get<long long>(), column_ids[c]) << cat;
            expect_fields(jc[c], column,
                          {"name", "fieldproc", "default_value", "type_name", "type_creator"},
                          {"type", "length", "scale", "flags", "ref_constraint"}, cat);
            const std::string& letter = column.at("default_type").bytes;
            // An unset default type is one zero byte in the text dump and null in the JSON. The
            // string is built by count because the literal "\0" would convert to an empty string.
            if (letter == std::string(1, '\0'))
                EXPECT_TRUE(jc[c].at("default_type").is_null()) << cat;
            else
                EXPECT_EQ(bytes_of(jc[c].at("default_type")), letter) << cat;
            // The constants are a separate kind in the dump, chained from the column; the JSON
            // holds them as a plain list of texts inside the column.
            auto constant_ids =
                chain(fp_constants, column.at("first_fp_constant").number, "next");
            const Json& jf = jc[c].at("fp_constants");
            ASSERT_EQ(jf.size(), constant_ids.size()) << cat;
            for (size_t f = 0; f < constant_ids.size(); ++f)
                expect_text(jf[f], fp_constants.at(constant_ids[f]).at("value"), cat);
        }

        auto key_ids = chain(keys, table.at("first_key").number, "next_key");
        const Json& jk = jt.at("keys");
        ASSERT_EQ(jk.size(), key_ids.size()) << at;
        for (size_t k = 0; k < key_ids.size(); ++k) {
            const Fields& key = keys.at(key_ids[k]);
            std::string kat = at + " key " + std::to_string(key_ids[k]);
            expect_fields(jk[k], key, {"name"}, {"flags"}, kat);
            // The columns of a key are linked through a field of the column entries themselves,
            // apart from the next_column link that orders the table. The JSON gives just their
            // names.
            auto members = chain(columns, key.at("first_column").number, "next_key_column");
            const Json& names = jk[k].at("columns");
            ASSERT_EQ(names.size(), members.size()) << kat;
            for (size_t m = 0; m < members.size(); ++m)
                expect_text(names[m], columns.at(members[m]).at("name"), kat);
        }

        auto constraint_ids =
            chain(constraints, table.at("first_constraint").number, "next_constraint");
        const Json& jr = jt.at("constraints");
        ASSERT_EQ(jr.size(), constraint_ids.size()) << at;
        for (size_t r = 0; r < constraint_ids.size(); ++r) {
            const Fields& constraint = constraints.at(constraint_ids[r]);
            std::string rat = at + " constraint " + std::to_string(constraint_ids[r]);
            expect_fields(jr[r], constraint,
                          {"name", "ref_table", "ref_table_creator", "check_text"},
                          {"column", "rule_flags"}, rat);
            // A referenced column takes two steps to resolve: the ref_column entry holds the index
            // of a column entry, and that entry holds the name the JSON shows.
            auto refs = chain(ref_columns, constraint.at("first_ref_column").number, "next");
            const Json& names = jr[r].at("ref_columns");
            ASSERT_EQ(names.size(), refs.size()) << rat;
            for (size_t m = 0; m < refs.size(); ++m)
                expect_text(names[m], columns.at(ref_columns.at(refs[m]).at("column").number).at("name"),
                            rat);
        }
    }

    const Json& json_types = workspace.at("distinct_types");
    ASSERT_EQ(json_types.size(), types.size()) << where;
    // Distinct types have no links, so they are paired by position in ascending index order.
    size_t d = 0;
    for (auto& [index, type] : types) {
        std::string dat = where + " distinct_type " + std::to_string(index);
        expect_fields(json_types[d++], type, {"name", "creator"}, {"type", "length", "scale"}, dat);
    }
}

// The tool's writer against a JSON parser: every byte value, inside a string
// and as a member name, comes back as the Latin-1 character of that value,
// and the text written is ASCII.
TEST(JsonWriter, EveryByteSurvivesInAsciiText) {
    std::string all;
    // The string starts with a zero byte, so it also shows that the writer goes by length and not
    // by a terminator.
    for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
    JsonWriter out;
    // Nested and empty containers sit next to plain values, so a missing or surplus comma at any
    // of these places breaks the parse or the comparison below. 4294967295 does not fit a signed
    // 32-bit integer.
    out.begin_object().key("bytes").string(all).key("empty").string("");
    out.key("list").begin_array().number(-1).null().begin_object().end_object();
    out.begin_array().end_array().number(4294967295LL).end_array().end_object();
    // The range shuts out control characters, DEL and bytes from 0x80 up, whether char is signed
    // or not: as signed values the high bytes are negative and fail the lower bound.
    for (char c : out.text()) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
    Json parsed = Json::parse(out.text());
    EXPECT_EQ(bytes_of(parsed.at("bytes")), all);
    EXPECT_EQ(parsed.at("empty"), "");
    EXPECT_EQ(parsed.at("list"), Json::parse("[-1,null,{},[],4294967295]"));
}

// One example run of both formats. The name serves as directory, as test suffix and in messages,
// so it must be unique and made of letters, digits and underscores.
struct Case {
    const char* name;
    const char* source;   // relative to the repository
    const char* options;  // further options of both runs
};

const Case cases[] = {
    {"warehouse", "examples/warehouse.sql", ""},
    {"payroll", "examples/payroll.sql", ""},
    {"shift_jis", "tests/golden/codepage/double_byte_words.sql", "--codepage 932"},
    {"foreign_keys", "tests/golden/tables/foreign_keys.sql", ""},
    {"checks", "tests/golden/tables/checks.sql", ""},
    {"column_attributes", "tests/golden/tables/column_attributes.sql", ""},
    {"distinct_types", "tests/golden/tables/distinct_types.sql", ""},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// raw bytes of the struct would be shown.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class JsonCalls : public ::testing::TestWithParam<Case> {};

TEST_P(JsonCalls, CarryTheTextCalls) {
    const Case& c = GetParam();
    // The runs may report errors (exit 12); here the calls matter.
    std::string options = std::string(c.options) + " --calls=case.calls";
    std::string dir = run_tool(c.name, c.source, false, options);
    // The second run stays in the directory run_tool made, on the same case.sql. Calling run_tool
    // again under this name would delete case.calls before it is read.
    system(("cd '" + dir + "' && '" + ZEB_TOOL + "' " + c.options +
            " --calls=case.jsonl --format=json case.sql >/dev/null 2>&1")
               .c_str());

    std::vector<TextCall> text = read_text_calls(dir + "/case.calls");
    std::vector<Json> json = read_json_records(dir + "/case.jsonl");
    // check() gives an empty string for a record that fits and a message otherwise.
    for (size_t i = 0; i < json.size(); ++i)
        EXPECT_EQ(Schema(records_schema()).check(json[i]), "") << "record " << i + 1;
    // The calls, then the diagnostics and the outcome.
    ASSERT_FALSE(json.empty());
    // The outcome is looked for before the next loop drops it along with the diagnostics, leaving
    // the calls alone for the comparison.
    EXPECT_TRUE(json.back().contains("outcome"));
    while (!json.empty() && !json.back().contains("call")) json.pop_back();
    // Without this, two runs that both wrote no calls would agree and the test would pass having
    // compared nothing.
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(json.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        std::string where = std::string(c.name) + " call " + std::to_string(i + 1) + " " + text[i].name;
        ASSERT_EQ(json[i].at("call").get<std::string>(), text[i].name) << where;
        const Json& args = json[i].at("args");
        ASSERT_EQ(args.size(), text[i].args.size()) << where;
        for (size_t a = 0; a < args.size(); ++a) {
            // The kind of the text argument decides how the JSON one is read; a JSON value of the
            // other type makes the conversion throw.
            if (text[i].args[a].is_number)
                EXPECT_EQ(args[a].get<long long>(), text[i].args[a].number) << where;
            else
                EXPECT_EQ(bytes_of(args[a]), text[i].args[a].bytes) << where;
        }
        // Only this call carries a workspace, and for any other call its presence is an error.
        if (text[i].name == "initRDBTable")
            expect_workspace(json[i].at("workspace"), text[i], where);
        else
            EXPECT_FALSE(json[i].contains("workspace")) << where;
    }
}

// A run with calls and diagnostics of each kind, its records on standard
// output: every line is JSON and a record of the schema; the calls come
// first, then the diagnostics in printed order, then the outcome; the
// library's own output, banner to summary, is on standard error.
TEST(JsonRecords, MixedRunIsPureJsonLinesOfTheSchema) {
    const std::string source =
        "CREATE TABLE PAY.LOC (ID INTEGER,, CITY CHAR(20));\n"
        "CREATE INDEX X ON PAY.LOC (ID);\n"
        "SELECT 12AB FROM T;\n"
        "CREATE TABLE T2 (A INT B C D E F G, PRIMARY KEY (A));\n"
        "COMMENT ON TABLE T2 IS 'caf\xE9';\n";
    std::string dir = run_tool("mixed", source, true, "--calls --format=json");
    const std::string out = read_file(dir + "/out");
    for (char c : out) ASSERT_TRUE(c == '\n' || (c >= 0x20 && c <= 0x7E)) << int(c);
    std::vector<Json> records = read_json_records(dir + "/out");
    const Schema schema(records_schema());
    std::vector<std::string> kinds;
    for (const Json& r : records) {
        EXPECT_EQ(schema.check(r), "") << r.dump();
        // A record holding two of these members would be entered twice and upset the count below.
        for (const char* kind : {"call", "diagnostic", "outcome"})
            if (r.contains(kind)) kinds.push_back(kind);
    }
    // Ten calls, four diagnostics and one outcome. This has to be an ASSERT, as the iterator
    // offsets and records[10 + i] below rely on the size.
    ASSERT_EQ(kinds.size(), 15u);
    EXPECT_EQ(std::count(kinds.begin(), kinds.begin() + 10, "call"), 10);
    EXPECT_EQ(std::count(kinds.begin() + 10, kinds.end() - 1, "diagnostic"), 4);
    EXPECT_EQ(kinds.back(), "outcome");

    // The objects are compared whole, though the order of members does not matter. Only the last
    // one spans a range, so the others must have no end_line or end_column.
    const Json expected_diagnostics = Json::parse(R"([
        {"file":"case.sql","line":1,"column":34,"severity":"error","code":5,
         "text":"*** Syntax Error: Unexpected symbol ignored"},
        {"file":"case.sql","line":3,"column":8,"severity":"error","code":12,
         "text":"*** Lexical Error: Separator expected after this token"},
        {"file":"case.sql","line":4,"column":26,"severity":"error","code":4,
         "text":"*** Syntax Error: REFERENCES expected instead of this token"},
        {"file":"case.sql","line":4,"column":30,"end_line":4,"end_column":34,
         "severity":"error","code":5,"text":"*** Syntax Error: Unexpected input discarded"}])");
    for (size_t i = 0; i < expected_diagnostics.size(); ++i)
        EXPECT_EQ(records[10 + i].at("diagnostic"), expected_diagnostics[i]);
    EXPECT_EQ(records.back().at("outcome"),
              Json::parse(R"({"severity":12,"errors":4,"warnings":0})"));
    // The tenth record is the last call, for the COMMENT statement; its third argument must give
    // back the original byte although the output is pure ASCII.
    EXPECT_EQ(bytes_of(records[9].at("args")[2]), "caf\xE9");

    const std::string err = read_file(dir + "/err");
    // rfind from position 0 can match only at the start, so this tests that the output begins with
    // the banner.
    EXPECT_EQ(err.rfind("SQL2 " ZEBPARSE_BANNER "\n\nInput file: case.sql\n", 0), 0u) << err;
    EXPECT_NE(err.find("*** Syntax Error: Unexpected symbol ignored"), std::string::npos);
    EXPECT_NE(err.find("Parsing completed with 0 warning(s) and 4 error(s)\n"), std::string::npos);
}

// The validator is no formality: records the schema does not describe fail.
TEST(JsonRecords, SchemaRefusesWhatItDoesNotList) {
    const Schema schema(records_schema());
    // A valid record comes first, to show that the refusals below do not come from a schema that
    // rejects everything. They try a surplus member, a missing args, a fractional argument and two
    // severities outside the allowed values.
    EXPECT_EQ(schema.check(Json::parse(R"({"call":"PopTS_Create","args":[]})")), "");
    EXPECT_NE(schema.check(Json::parse(R"({"call":"PopTS_Create","args":[],"extra":1})")), "");
    EXPECT_NE(schema.check(Json::parse(R"({"call":"PopTS_Create"})")), "");
    EXPECT_NE(schema.check(Json::parse(R"({"call":"X","args":[1.5]})")), "");
    EXPECT_NE(schema.check(Json::parse(R"({"outcome":{"severity":3,"errors":0,"warnings":0}})")), "");
    EXPECT_NE(schema.check(Json::parse(
                  R"({"diagnostic":{"file":"f","line":1,"column":1,"severity":"fatal","code":1,"text":""}})")),
              "");
}

INSTANTIATE_TEST_SUITE_P(Examples, JsonCalls, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
