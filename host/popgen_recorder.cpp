/* The population component as a call recorder: every operation becomes one
 * text line "Name(arg, ...)" on the call sink, so that a run's calls can be
 * compared as text. The only model state kept is what the library relies on:
 * ProcessingIndex set when an index opens, and ProcessingAltName. */
#include <stdio.h>
#include <stdlib.h>

#include <exception>
#include <string>

#include "recorder.h"
#include "zebparse/popgen.h"

typedef TarzebPopGenTool::String String;

// The definition of the static member, starting at 0. No operation below writes it, CreateAltName
// included.
int TarzebPopGenTool::ProcessingAltName = 0;

// Null means that no text is recorded. The stream stays the caller's: it is written here but not
// closed, so it must remain open until another sink or null replaces it.
static FILE* call_sink = nullptr;
static ZebCallObserver call_observer = nullptr;
// Handed back unchanged with each observed call, so whatever it points to must live as long as the
// observer is installed.
static void* observer_context = nullptr;
// A copy of the caller's binding, meaningful only while library_bound is true. The copy is
// shallow: what its pointers lead to, such as processing_index, must outlive the binding.
static ZebLibraryBinding library;
static bool library_bound = false;

// A null binding unbinds: the old contents stay in library, but recorder_binding then answers
// null, so nobody reaches them.
void zebhost_bind_library(const ZebLibraryBinding* binding) {
    library_bound = binding != nullptr;
    if (library_bound) library = *binding;
}

/* Calls recorded without the library would silently lack every
 * PopIndex_LinkTable: a program that asks for that is stopped at once. */
static void bind_for_recording(const ZebLibraryBinding* binding, const char* what) {
    // Null means "keep the binding in force". After a sink was set with a binding, an observer can
    // be set with null and shares it; a non-null binding replaces the earlier one for both.
    if (binding == nullptr && library_bound) return;
    if (binding == nullptr) {
        fprintf(stderr, "zebhost: %s without a library binding: PopIndex_Create could not set "
                        "ProcessingIndex, and every PopIndex_LinkTable call would be lost\n",
                what);
        abort();
    }
    zebhost_bind_library(binding);
}

// The binding is settled before the sink is stored, so a sink is not installed without one. A null
// sink stops the text and leaves the binding alone, even when another one is passed with it.
void zebhost_set_call_sink_of(const ZebLibraryBinding* binding, FILE* sink) {
    if (sink != nullptr) bind_for_recording(binding, "a call sink");
    call_sink = sink;
}

// Follows the same rule as the sink: null removes the observer without touching the binding. Sink
// and observer are independent, so either can be in use without the other.
void zebhost_set_call_observer_of(const ZebLibraryBinding* binding, ZebCallObserver observer,
                                  void* context) {
    if (observer != nullptr) bind_for_recording(binding, "a call observer");
    call_observer = observer;
    observer_context = context;
}

FILE* recorder_sink() { return call_sink; }

// Points at the file's own copy, not the caller's struct, so binding again changes what an earlier
// result shows.
const ZebLibraryBinding* recorder_binding() { return library_bound ? &library : nullptr; }

// Keeps each value on one line of printable ASCII. The double quote and the backslash are escaped
// in both kinds of literal, the single quote only when it is the delimiter. The byte must arrive
// unsigned: 0xE9 gives the digits 14 and 9, hence \xE9, while a negative value would index outside
// hex.
static void append_escaped(std::string& out, unsigned char c, char quote) {
    static const char hex[] = "0123456789ABCDEF";
    if (c == static_cast<unsigned char>(quote) || c == '"' || c == '\\') {
        out += '\\';
        out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7E) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 0x0F];
    } else {
        out += static_cast<char>(c);
    }
}

// Goes by length and not by a terminator, so a zero byte inside the text appears as \x00 and an
// empty text as a bare pair of quotes.
static void append_string(std::string& out, const char* text, size_t length) {
    out += '"';
    for (size_t i = 0; i < length; ++i)
        append_escaped(out, static_cast<unsigned char>(text[i]), '"');
    out += '"';
}

static void append_char(std::string& out, char c) {
    out += '\'';
    append_escaped(out, static_cast<unsigned char>(c), '\'');
    out += '\'';
}

// Gives other writers the same quoting as the call lines, so that both compare alike. No newline
// is added; the caller ends the line.
void recorder_write_string(FILE* out, const char* text, size_t length) {
    std::string quoted;
    append_string(quoted, text, length);
    fwrite(quoted.data(), 1, quoted.size(), out);
}

void recorder_write_char(FILE* out, char c) {
    std::string quoted;
    append_char(quoted, c);
    fwrite(quoted.data(), 1, quoted.size(), out);
}

namespace {

/* One call line, built whole and written with a single fwrite so that it
 * never interleaves with other output on the same stream. */
class CallLine {
public:
    // Without a sink or an observer a call costs nothing beyond their tests.
    explicit CallLine(const char* name)
        : name_(name), active_(call_sink != nullptr), observed_(call_observer != nullptr) {
        if (active_) {
            text_ = name;
            text_ += '(';
        }
    }

    // String arguments are the callee's parameters, alive until the end of
    // the statement that records them, so the observer gets their bytes
    // without a copy.
    CallLine& operator<<(const String& value) {
        // The kind letter tells the observer which fields count: 's' uses the pointer and length,
        // the other kinds the number. The observer gets the raw bytes, while the text line gets
        // them escaped.
        if (observed_) observe({'s', value.data(), value.size(), 0});
        if (!active_) return *this;
        separate();
        append_string(text_, value.data(), value.size());
        return *this;
    }
    CallLine& operator<<(char value) {
        // Going through unsigned char keeps the number between 0 and 255 on platforms where char
        // is signed: 0xE9 arrives as 233, not -23.
        if (observed_) observe({'c', nullptr, 0, static_cast<unsigned char>(value)});
        if (!active_) return *this;
        separate();
        append_char(text_, value);
        return *this;
    }
    CallLine& operator<<(int value) {
        if (observed_) observe({'i', nullptr, 0, value});
        if (!active_) return *this;
        separate();
        text_ += std::to_string(value);
        return *this;
    }
    CallLine& operator<<(unsigned value) {
        // The braces refuse a narrowing conversion, so the number field has to be wide enough for
        // each int and each unsigned value; a narrower type would not compile here or in the int
        // overload.
        if (observed_) observe({'u', nullptr, 0, value});
        if (!active_) return *this;
        separate();
        text_ += std::to_string(value);
        return *this;
    }

    // The call is made when the line is complete, at the end of the
    // statement that built it. An exception from the observer reaches the
    // library as one from any population call would; while an exception is
    // already under way (an argument could not be built) the call is dropped.
    ~CallLine() noexcept(false) {
        if (std::uncaught_exceptions() > 0) return;
        // Both tests are needed: observed_ says that the arguments were collected from the start,
        // and the fresh read of the global covers an observer removed since then. The destructor
        // is noexcept(false) because an exception leaving an ordinary destructor ends the program.
        ZebCallObserver observer = call_observer;
        if (observed_ && observer != nullptr)
            observer(name_, args_, arg_count_, observer_context);
        // Read only now because the observer has just run and may have replaced or removed the
        // sink. If the observer throws, this point is not reached and the call leaves no line.
        FILE* sink = call_sink;
        if (!active_ || sink == nullptr) return;
        fwrite(text_.data(), 1, text_.size(), sink);
        fwrite(")\n", 1, 2, sink);
    }

private:
    // No operation has more arguments than this; the observer gets them
    // without an allocation per call.
    static constexpr int kMostArgs = 8;

    void observe(const ZebCallArg& arg) {
        // Arguments past the limit would be left out for the observer but still appear in the
        // text. The longest call below, setColumnCL, passes five; raise kMostArgs before adding an
        // operation with more than eight.
        if (arg_count_ < kMostArgs) args_[arg_count_++] = arg;
    }
    void separate() {
        // An opening parenthesis can be last only before the first argument, since each written
        // argument ends in a quote or a digit. So "PopTS_SetLockmax(" takes 2 directly, then ", "
        // and 100. Callers test active_ first, which guarantees that text_ is not empty.
        if (text_.back() != '(') text_ += ", ";
    }
    // Not copied: RECORD passes a string literal, which lives as long as the program. Any other
    // caller must keep the name alive until the destructor has run.
    const char* name_;
    // Both flags are fixed when the line is started, so a sink or observer installed halfway does
    // not receive a call with its first arguments lacking.
    bool active_;
    bool observed_;
    std::string text_;
    ZebCallArg args_[kMostArgs];
    int arg_count_ = 0;
};

}  // namespace

// Makes an unnamed CallLine that dies at the semicolon, which is when the call is reported. A
// named variable would put the report off to the end of its scope, after any statements that
// follow.
#define RECORD(name) CallLine(#name)

void TarzebPopGenTool::Pop_SetSqlid(String id) { RECORD(Pop_SetSqlid) << id; }

void TarzebPopGenTool::PopDB_Create(String name) { RECORD(PopDB_Create) << name; }
void TarzebPopGenTool::PopDB_LinkBufpool(String name) { RECORD(PopDB_LinkBufpool) << name; }
void TarzebPopGenTool::PopDB_LinkStogroup(String name) { RECORD(PopDB_LinkStogroup) << name; }
void TarzebPopGenTool::PopDB_SetWorkFile(String name) { RECORD(PopDB_SetWorkFile) << name; }
void TarzebPopGenTool::PopDB_SetCCSID(char ccsid) { RECORD(PopDB_SetCCSID) << ccsid; }
void TarzebPopGenTool::PopDB_SetROShare(char mode) { RECORD(PopDB_SetROShare) << mode; }

void TarzebPopGenTool::PopSG_Create(String name) { RECORD(PopSG_Create) << name; }
void TarzebPopGenTool::PopSG_LinkVCAT(String name) { RECORD(PopSG_LinkVCAT) << name; }
void TarzebPopGenTool::PopSG_LinkVolume(String name) { RECORD(PopSG_LinkVolume) << name; }
void TarzebPopGenTool::PopSG_SetPassword(String password) {
    RECORD(PopSG_SetPassword) << password;
}

// With no arguments the temporary is built and destroyed at once, and the line reads
// "PopTS_Create()".
void TarzebPopGenTool::PopTS_Create() { RECORD(PopTS_Create); }
void TarzebPopGenTool::PopTS_SetBlock() { RECORD(PopTS_SetBlock); }
void TarzebPopGenTool::PopTS_SetName(String name) { RECORD(PopTS_SetName) << name; }
void TarzebPopGenTool::PopTS_LinkDB(String name) { RECORD(PopTS_LinkDB) << name; }
void TarzebPopGenTool::PopTS_LinkBufpool(String name) { RECORD(PopTS_LinkBufpool) << name; }
void TarzebPopGenTool::PopTS_SetDsetpass(String password) {
    RECORD(PopTS_SetDsetpass) << password;
}
void TarzebPopGenTool::PopTS_SetNumparts(unsigned n) { RECORD(PopTS_SetNumparts) << n; }
void TarzebPopGenTool::PopTS_SetSegsize(unsigned n) { RECORD(PopTS_SetSegsize) << n; }
void TarzebPopGenTool::PopTS_SetMaxRows(unsigned n) { RECORD(PopTS_SetMaxRows) << n; }
void TarzebPopGenTool::PopTS_LinkPartition(unsigned part) {
    RECORD(PopTS_LinkPartition) << part;
}
void TarzebPopGenTool::PopTS_SetCloseFlag(int flag) { RECORD(PopTS_SetCloseFlag) << flag; }
void TarzebPopGenTool::PopTS_SetCompressFlag(int flag) {
    RECORD(PopTS_SetCompressFlag) << flag;
}
void TarzebPopGenTool::PopTS_SetLockpartFlag(int flag) {
    RECORD(PopTS_SetLockpartFlag) << flag;
}
void TarzebPopGenTool::PopTS_SetCCSID(char ccsid) { RECORD(PopTS_SetCCSID) << ccsid; }
// Enumerations are recorded as their numbers, so renumbering an enumerator changes the recorded
// text even when the calls stay the same.
void TarzebPopGenTool::PopTS_SetLocksize(LOCKSIZE_TYPE size) {
    RECORD(PopTS_SetLocksize) << static_cast<int>(size);
}
// A kind numbered 2 with n of 100 gives "PopTS_SetLockmax(2, 100)", and the observer gets two
// arguments of kind 'i'.
void TarzebPopGenTool::PopTS_SetLockmax(LOCKMAX_TYPE kind, int n) {
    RECORD(PopTS_SetLockmax) << static_cast<int>(kind) << n;
}
void TarzebPopGenTool::PopTS_SetType(TS_OPTIONS_TYPE type) {
    RECORD(PopTS_SetType) << static_cast<int>(type);
}
void TarzebPopGenTool::PopTS_SetManager(TS_OPTIONS_TYPE manager) {
    RECORD(PopTS_SetManager) << static_cast<int>(manager);
}
void TarzebPopGenTool::PopTSPart_SetCompressFlag(int flag) {
    RECORD(PopTSPart_SetCompressFlag) << flag;
}

// The flag is unsigned here, so the observer sees kind 'u', whereas the int flags of other
// operations arrive as 'i'. The text looks the same for both.
void TarzebPopGenTool::PopBlock_SetName(String name, unsigned is_stogroup) {
    RECORD(PopBlock_SetName) << name << is_stogroup;
}
void TarzebPopGenTool::PopBlock_SetPriqty(unsigned n) { RECORD(PopBlock_SetPriqty) << n; }
void TarzebPopGenTool::PopBlock_SetSecqty(unsigned n) { RECORD(PopBlock_SetSecqty) << n; }
void TarzebPopGenTool::PopBlock_SetFreepage(unsigned n) { RECORD(PopBlock_SetFreepage) << n; }
void TarzebPopGenTool::PopBlock_SetPctfree(unsigned n) { RECORD(PopBlock_SetPctfree) << n; }
void TarzebPopGenTool::PopBlock_SetEraseFlag(unsigned flag) {
    RECORD(PopBlock_SetEraseFlag) << flag;
}
void TarzebPopGenTool::PopBlock_SetGBPcache(GBPCACHE_TYPE cache) {
    RECORD(PopBlock_SetGBPcache) << static_cast<int>(cache);
}

/* The library links the next table name to the index only while
 * ProcessingIndex is set, so the index's opening call sets it. */
void TarzebPopGenTool::PopIndex_Create() {
    const ZebLibraryBinding* binding = recorder_binding();
    // Done before the call is recorded, so the observer already finds the flag set, and it is set
    // even if the observer throws. It depends on the binding alone, not on a sink or observer
    // being present. Nothing here clears it again.
    if (binding != nullptr && binding->processing_index != nullptr) *binding->processing_index = 1;
    RECORD(PopIndex_Create);
}
void TarzebPopGenTool::PopIndex_SetUnique() { RECORD(PopIndex_SetUnique); }
void TarzebPopGenTool::PopIndex_SetClusterFlag() { RECORD(PopIndex_SetClusterFlag); }
void TarzebPopGenTool::PopIndex_SetBlock() { RECORD(PopIndex_SetBlock); }
void TarzebPopGenTool::PopIndex_SetInfo() { RECORD(PopIndex_SetInfo); }
void TarzebPopGenTool::PopIndex_SetName(String qualifier, String name) {
    RECORD(PopIndex_SetName) << qualifier << name;
}
void TarzebPopGenTool::PopIndex_LinkTable(String qualifier, String name) {
    RECORD(PopIndex_LinkTable) << qualifier << name;
}
void TarzebPopGenTool::PopIndex_LinkColumn(String column, int order) {
    RECORD(PopIndex_LinkColumn) << column << order;
}
void TarzebPopGenTool::PopIndex_SetIndexType(String type) {
    RECORD(PopIndex_SetIndexType) << type;
}
void TarzebPopGenTool::PopIndex_LinkBufpool(String name) { RECORD(PopIndex_LinkBufpool) << name; }
void TarzebPopGenTool::PopIndex_SetDsetpass(String password) {
    RECORD(PopIndex_SetDsetpass) << password;
}
void TarzebPopGenTool::PopIndex_SetWhereNotNull(int flag) {
    RECORD(PopIndex_SetWhereNotNull) << flag;
}
void TarzebPopGenTool::PopIndex_SetCloseFlag(int flag) { RECORD(PopIndex_SetCloseFlag) << flag; }
void TarzebPopGenTool::PopIndex_SetDeferFlag(int flag) { RECORD(PopIndex_SetDeferFlag) << flag; }
void TarzebPopGenTool::PopIndex_SetSubpages(int n) { RECORD(PopIndex_SetSubpages) << n; }
void TarzebPopGenTool::PopIndex_LinkPartition(unsigned part) {
    RECORD(PopIndex_LinkPartition) << part;
}
void TarzebPopGenTool::PopIndex_SetPiecesize(unsigned n) { RECORD(PopIndex_SetPiecesize) << n; }
void TarzebPopGenTool::PopIndex_SetPieceType(char unit) { RECORD(PopIndex_SetPieceType) << unit; }
// The value is written in quotes whatever is_string says; only the second argument tells the two
// cases apart.
void TarzebPopGenTool::PopIndexPart_SetValue(String value, int is_string) {
    RECORD(PopIndexPart_SetValue) << value << is_string;
}

void TarzebPopGenTool::CreateView() { RECORD(CreateView); }
void TarzebPopGenTool::AddViewName(String qualifier, String name) {
    RECORD(AddViewName) << qualifier << name;
}
void TarzebPopGenTool::AddViewColName(String column) { RECORD(AddViewColName) << column; }
// A query spanning several lines still makes one call line, as its line breaks are written as
// \x0A.
void TarzebPopGenTool::CopySelectForView(String query) { RECORD(CopySelectForView) << query; }
void TarzebPopGenTool::SetViewChkOpt(char option) { RECORD(SetViewChkOpt) << option; }

void TarzebPopGenTool::CreateAltName(String system, String qualifier, String name) {
    RECORD(CreateAltName) << system << qualifier << name;
}
void TarzebPopGenTool::LinkAltNameToTable(String qualifier, String name) {
    RECORD(LinkAltNameToTable) << qualifier << name;
}
void TarzebPopGenTool::SetAliasFlag(char kind) { RECORD(SetAliasFlag) << kind; }

void TarzebPopGenTool::resetCLRelDef() { RECORD(resetCLRelDef); }
// Here the name comes before the qualifier, the reverse of PopIndex_SetName and AddViewName. Both
// are strings, so the compiler would not notice a swap; keep the recorded order equal to the
// parameter order.
void TarzebPopGenTool::setTableCL(String name, String qualifier, String text, int is_comment) {
    RECORD(setTableCL) << name << qualifier << text << is_comment;
}
void TarzebPopGenTool::setAliasCL(String name, String qualifier, String text, int is_comment) {
    RECORD(setAliasCL) << name << qualifier << text << is_comment;
}
void TarzebPopGenTool::setIndexCL(String name, String qualifier, String text, int is_comment) {
    RECORD(setIndexCL) << name << qualifier << text << is_comment;
}
void TarzebPopGenTool::setConstraintCL(String name, String qualifier, String text,
                                       int is_comment) {
    RECORD(setConstraintCL) << name << qualifier << text << is_comment;
}
void TarzebPopGenTool::setDistinctCL(String name, String qualifier, String text,
                                     int is_comment) {
    RECORD(setDistinctCL) << name << qualifier << text << is_comment;
}
void TarzebPopGenTool::setColumnCL(String table, String qualifier, String column, String text,
                                   int is_comment) {
    RECORD(setColumnCL) << table << qualifier << column << text << is_comment;
}
void TarzebPopGenTool::setTablespaceCL(String name, String text, int is_comment) {
    RECORD(setTablespaceCL) << name << text << is_comment;
}

/* The host reads the workspace while it is inside this call; the dump shows
 * what it would find, right after the call line. */
void TarzebPopGenTool::initRDBTable(String name, String creator) {
    // The call line is written when this statement ends, which is what puts it ahead of the dump.
    RECORD(initRDBTable) << name << creator;
    // The sink is tested afresh, since the observer may have changed it during the call above. The
    // dump goes to the sink only: with just an observer installed there is none.
    if (call_sink != nullptr) recorder_dump_workspace(call_sink);
}
