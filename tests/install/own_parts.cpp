// A host's own parts: the population component, the trace facility and (off
// Windows) the code-page query, all three of which the library calls by name.
// This component prints each table it is handed with its columns and keys,
// read from the workspace inside initRDBTable, and each index with its table;
// it counts every other call. Built into the program itself, or into a
// library of the host's own (on Windows the DLL zebparse.dll imports from:
// zebhost.dll, built with ZEBHOST_BUILDING).
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "own_parts.h"
#include "zebparse/codepage.h"
#include "zebparse/popgen.h"
#include "zebparse/trace.h"
#include "zebparse/workspace.h"

// Within the member definitions' parameter lists String is found in the class anyway; the
// file-scope index_name and the helper text need this alias to name the same type.
typedef TarzebPopGenTool::String String;

// Raised once by each population member defined here, the printing ones included, and never reset,
// so it runs over the whole life of the program.
static long calls = 0;
// Carries the index's name from PopIndex_SetName to PopIndex_LinkTable, since the name and the
// table arrive in separate calls. It holds the last name set and is empty before the first.
static String index_name;

// Prints the running total without resetting it, so a second report includes the calls of the
// first.
void own_parts_report(void) { printf("%ld population calls\n", calls); }

// ---------------------------------------------------------------- trace facility
int TRACEFLAG = 0;
// These variables only give the names their storage; no code in this file reads or changes them.
int TRACELINE = 0;
char* TRACEFILENAME = nullptr;

// The answer is 1 whatever TRACEFLAG holds.
int QMTCRIT(void) { return 1; }

// Trace text goes to standard error, which keeps it out of the table and index lines on standard
// output. No newline is added, so the format must bring its own, and the result is 0, not the
// number of characters written.
int QMTTRACE(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    return 0;
}

// ---------------------------------------------------------------- code-page query
#if !defined(_WIN32)
int GetCPInfo(unsigned, CPINFO* info) {
    // Zeroing comes first, so that fields other than MaxCharSize read as 0. The code page asked
    // for is ignored: each one gets the same single-byte answer.
    memset(info, 0, sizeof *info);
    info->MaxCharSize = 1;  // single-byte: no lead bytes
    return 1;
}
#endif

// ---------------------------------------------------------------- the workspace
static String text(uint32_t offset) {
    // GetStringName leaves its result in the global NameString, so it must run before the return.
    // Returning by value gives the caller a string that a later lookup does not change.
    GetStringName(offset);
    return NameString;
}

// Turns a workspace link into a typed pointer. A link of 0 means none and gives nullptr, which
// ends the loops in initRDBTable. The cast is unchecked: the caller must name the entry type that
// the shelf really holds.
template <typename Entry>
static const Entry* entry(SHELF_TAG* shelf, uint32_t index) {
    return index == 0 ? nullptr : reinterpret_cast<const Entry*>(
                                      ShelfPeekElement_(shelf, static_cast<int>(index)));
}

// Prints one line for the table and one for each key, following the links between workspace
// entries. Creator S, name T, columns A and B and an unnamed primary key on A give "table S.T: A
// B" and then "  primary key [] A". The name arrives before the creator but is printed after it.
void TarzebPopGenTool::initRDBTable(String name, String creator) {
    ++calls;
    // The table being described is expected at entry 1 of its shelf, so the workspace must still
    // be filled when this call is made.
    const TABLE_ENTRY* table = entry<TABLE_ENTRY>(anchor->tables, 1);
    printf("table %s.%s:", creator.c_str(), name.c_str());
    // Table columns and key columns both come from the columns shelf, but along different links:
    // next_column here, next_key_column in the key loop. The two must not be exchanged.
    for (const COLUMN_ENTRY* c = entry<COLUMN_ENTRY>(anchor->columns, table->first_column);
         c != nullptr; c = entry<COLUMN_ENTRY>(anchor->columns, c->next_column))
        printf(" %s", text(c->name).c_str());
    printf("\n");
    // A first_key of 0 skips this loop, leaving a table without keys with its column line alone.
    for (const KEY_ENTRY* k = entry<KEY_ENTRY>(anchor->keys, table->first_key); k != nullptr;
         k = entry<KEY_ENTRY>(anchor->keys, k->next_key)) {
        // The name keeps the blanks around it as written; 0: unnamed.
        printf("  %s key [%s]", k->flags & KEY_UNIQUE ? "unique" : "primary",
               k->name != 0 ? text(k->name).c_str() : "");
        // The temporary string that text returns lives until the end of the printf statement, so
        // the pointer from c_str() stays valid while it is printed.
        for (const COLUMN_ENTRY* c = entry<COLUMN_ENTRY>(anchor->columns, k->first_column);
             c != nullptr; c = entry<COLUMN_ENTRY>(anchor->columns, c->next_key_column))
            printf(" %s", text(c->name).c_str());
        printf("\n");
    }
}

// ---------------------------------------------------------------- indexes
// The library links the next table name to the index only while
// ProcessingIndex is set: the component sets it when an index opens.
void TarzebPopGenTool::PopIndex_Create() {
    ++calls;
    // Without this the library would not make the PopIndex_LinkTable call for the index, and its
    // line would never be printed.
    ProcessingIndex = 1;
}
// Only stores the name, as the table is not known yet: "Q" and "IX" become "Q.IX", and an empty
// qualifier leaves ".IX".
void TarzebPopGenTool::PopIndex_SetName(String qualifier, String name) {
    ++calls;
    index_name = qualifier + "." + name;
}
// Relies on PopIndex_SetName having run for the same index; otherwise the line would show the
// previous name, or none. "Q" and "T" after "Q.IX" print "index Q.IX on Q.T".
void TarzebPopGenTool::PopIndex_LinkTable(String qualifier, String name) {
    ++calls;
    printf("index %s on %s.%s\n", index_name.c_str(), qualifier.c_str(), name.c_str());
}

// ---------------------------------------------------------------- everything else
int TarzebPopGenTool::ProcessingAltName = 0;

// From here on the members only count. Their parameters are unnamed because none is read, but the
// signatures must match the class, or the definitions would not compile.
void TarzebPopGenTool::Pop_SetSqlid(String) { ++calls; }
void TarzebPopGenTool::PopDB_Create(String) { ++calls; }
void TarzebPopGenTool::PopDB_LinkBufpool(String) { ++calls; }
void TarzebPopGenTool::PopDB_LinkStogroup(String) { ++calls; }
void TarzebPopGenTool::PopDB_SetWorkFile(String) { ++calls; }
void TarzebPopGenTool::PopDB_SetCCSID(char) { ++calls; }
void TarzebPopGenTool::PopDB_SetROShare(char) { ++calls; }
void TarzebPopGenTool::PopSG_Create(String) { ++calls; }
void TarzebPopGenTool::PopSG_LinkVCAT(String) { ++calls; }
void TarzebPopGenTool::PopSG_LinkVolume(String) { ++calls; }
void TarzebPopGenTool::PopSG_SetPassword(String) { ++calls; }
void TarzebPopGenTool::PopTS_Create() { ++calls; }
void TarzebPopGenTool::PopTS_SetBlock() { ++calls; }
void TarzebPopGenTool::PopTS_SetName(String) { ++calls; }
void TarzebPopGenTool::PopTS_LinkDB(String) { ++calls; }
void TarzebPopGenTool::PopTS_LinkBufpool(String) { ++calls; }
void TarzebPopGenTool::PopTS_SetDsetpass(String) { ++calls; }
void TarzebPopGenTool::PopTS_SetNumparts(unsigned) { ++calls; }
void TarzebPopGenTool::PopTS_SetSegsize(unsigned) { ++calls; }
void TarzebPopGenTool::PopTS_SetMaxRows(unsigned) { ++calls; }
void TarzebPopGenTool::PopTS_LinkPartition(unsigned) { ++calls; }
void TarzebPopGenTool::PopTS_SetCloseFlag(int) { ++calls; }
void TarzebPopGenTool::PopTS_SetCompressFlag(int) { ++calls; }
void TarzebPopGenTool::PopTS_SetLockpartFlag(int) { ++calls; }
void TarzebPopGenTool::PopTS_SetCCSID(char) { ++calls; }
void TarzebPopGenTool::PopTS_SetLocksize(LOCKSIZE_TYPE) { ++calls; }
void TarzebPopGenTool::PopTS_SetLockmax(LOCKMAX_TYPE, int) { ++calls; }
void TarzebPopGenTool::PopTS_SetType(TS_OPTIONS_TYPE) { ++calls; }
void TarzebPopGenTool::PopTS_SetManager(TS_OPTIONS_TYPE) { ++calls; }
void TarzebPopGenTool::PopTSPart_SetCompressFlag(int) { ++calls; }
// The number tells a USING VCAT name from a USING STOGROUP name; both count alike here.
void TarzebPopGenTool::PopBlock_SetName(String, unsigned) { ++calls; }
void TarzebPopGenTool::PopBlock_SetPriqty(unsigned) { ++calls; }
void TarzebPopGenTool::PopBlock_SetSecqty(unsigned) { ++calls; }
void TarzebPopGenTool::PopBlock_SetFreepage(unsigned) { ++calls; }
void TarzebPopGenTool::PopBlock_SetPctfree(unsigned) { ++calls; }
void TarzebPopGenTool::PopBlock_SetEraseFlag(unsigned) { ++calls; }
void TarzebPopGenTool::PopBlock_SetGBPcache(GBPCACHE_TYPE) { ++calls; }
void TarzebPopGenTool::PopIndex_SetUnique() { ++calls; }
void TarzebPopGenTool::PopIndex_SetClusterFlag() { ++calls; }
void TarzebPopGenTool::PopIndex_SetBlock() { ++calls; }
void TarzebPopGenTool::PopIndex_SetInfo() { ++calls; }
// The int carries the column's order (ASC, DESC or none given), which the printed index line
// leaves out.
void TarzebPopGenTool::PopIndex_LinkColumn(String, int) { ++calls; }
void TarzebPopGenTool::PopIndex_SetIndexType(String) { ++calls; }
void TarzebPopGenTool::PopIndex_LinkBufpool(String) { ++calls; }
void TarzebPopGenTool::PopIndex_SetDsetpass(String) { ++calls; }
void TarzebPopGenTool::PopIndex_SetWhereNotNull(int) { ++calls; }
void TarzebPopGenTool::PopIndex_SetCloseFlag(int) { ++calls; }
void TarzebPopGenTool::PopIndex_SetDeferFlag(int) { ++calls; }
void TarzebPopGenTool::PopIndex_SetSubpages(int) { ++calls; }
void TarzebPopGenTool::PopIndex_LinkPartition(unsigned) { ++calls; }
void TarzebPopGenTool::PopIndex_SetPiecesize(unsigned) { ++calls; }
void TarzebPopGenTool::PopIndex_SetPieceType(char) { ++calls; }
void TarzebPopGenTool::PopIndexPart_SetValue(String, int) { ++calls; }
void TarzebPopGenTool::CreateView() { ++calls; }
void TarzebPopGenTool::AddViewName(String, String) { ++calls; }
void TarzebPopGenTool::AddViewColName(String) { ++calls; }
void TarzebPopGenTool::CopySelectForView(String) { ++calls; }
void TarzebPopGenTool::SetViewChkOpt(char) { ++calls; }
// Unlike PopIndex_Create, this sets no flag: ProcessingAltName keeps the 0 it is defined with as
// far as this component goes.
void TarzebPopGenTool::CreateAltName(String, String, String) { ++calls; }
void TarzebPopGenTool::LinkAltNameToTable(String, String) { ++calls; }
void TarzebPopGenTool::SetAliasFlag(char) { ++calls; }
void TarzebPopGenTool::resetCLRelDef() { ++calls; }
// LABEL ON TABLE and COMMENT ON TABLE both arrive here, told apart by the int alone.
void TarzebPopGenTool::setTableCL(String, String, String, int) { ++calls; }
void TarzebPopGenTool::setAliasCL(String, String, String, int) { ++calls; }
void TarzebPopGenTool::setIndexCL(String, String, String, int) { ++calls; }
void TarzebPopGenTool::setConstraintCL(String, String, String, int) { ++calls; }
void TarzebPopGenTool::setDistinctCL(String, String, String, int) { ++calls; }
void TarzebPopGenTool::setColumnCL(String, String, String, String, int) { ++calls; }
void TarzebPopGenTool::setTablespaceCL(String, String, int) { ++calls; }
