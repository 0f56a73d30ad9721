// Scanner throughput: generates a realistic DDL source of the requested size,
// then lexes it to the end (initlex + sqlnp_gettok, as the lexing-only mode
// does) several times and reports the best run in MB/s (10^6 bytes) and
// tokens/s, with and without the read, and the first run on its own (the
// later ones reuse memory the allocator has already mapped). The same source
// is then lexed under the current dialect, and so is one of the same
// statements written as current DDL is: block comments, numbers glued to
// their units.
//
//   bench_scanner [megabytes=32] [runs=7] [--write=FILE]
//
// With --write the base source is also written to FILE, for timing the
// tool's lexing-only mode (zebparse --lex FILE) on the same text.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>

#include "tables/dialect.h"
#include "zebparse/zebparse.h"

namespace {

struct Random {
    unsigned long long state = 0x9E3779B97F4A7C15ull;
    unsigned next(unsigned bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>((state >> 33) % bound);
    }
};

const char* const kColumnWords[] = {"ORDER", "CUSTOMER", "AMOUNT", "STATUS", "REGION", "CREATED",
                                    "UPDATED", "NOTE", "PRICE", "QTY", "ITEM", "CODE", "NAME",
                                    "ADDRESS", "CITY", "ZIP", "PHONE", "EMAIL", "DISCOUNT", "TAX"};
const char* const kTypes[] = {"INTEGER", "SMALLINT", "CHAR(8)", "VARCHAR(254)", "DECIMAL(15, 2)",
                              "DATE", "TIMESTAMP", "FLOAT", "CHAR(1)", "VARCHAR(40)"};

std::string column_name(Random& r) {
    std::string name = kColumnWords[r.next(20)];
    name += '_';
    name += kColumnWords[r.next(20)];
    return name;
}

// With current_forms the comments are block comments and the quantities
// carry glued units; the random choices stay the same.
void append_statements(std::string& out, int n, Random& r, bool current_forms) {
    std::string t = "ORDERS_" + std::to_string(n);
    const std::string unit = current_forms ? "K" : "";
    const std::string note = "Table " + t + ": orders of region " + std::to_string(n % 97);
    out += current_forms ? "/* " + note + " */\n" : "-- " + note + "\n";
    out += "CREATE TABLE PROD." + t + "\n  (ORDER_ID        INTEGER NOT NULL,\n";
    int columns = 6 + static_cast<int>(r.next(8));
    for (int c = 0; c < columns; ++c) {
        std::string name = column_name(r);
        out += "   " + name + std::string(name.size() < 16 ? 16 - name.size() : 1, ' ');
        out += kTypes[r.next(10)];
        switch (r.next(4)) {
        case 0: out += " NOT NULL"; break;
        case 1: out += " NOT NULL WITH DEFAULT"; break;
        case 2: out += " DEFAULT 'n/a'"; break;
        default: break;
        }
        out += ",\n";
    }
    out += "   PRIMARY KEY (ORDER_ID),\n";
    out += "   CONSTRAINT CK" + std::to_string(n) +
           " CHECK (AMOUNT >= 0.00 AND STATUS IN ('A', 'B', 'C''D')),\n";
    out += "   FOREIGN KEY FK" + std::to_string(n) +
           " (CUSTOMER_ID) REFERENCES PROD.CUSTOMER ON DELETE RESTRICT)\n";
    out += "  IN DB001.TS" + std::to_string(n) + ";\n";
    out += "CREATE UNIQUE INDEX PROD.X" + t + "\n  ON PROD." + t +
           " (ORDER_ID ASC)\n  USING STOGROUP SG1 PRIQTY 720" + unit + " SECQTY 360" + unit +
           "\n  BUFFERPOOL BP0 CLOSE NO;\n";
    out += "CREATE VIEW PROD.V" + t + " (ID, TOTAL) AS\n  SELECT ORDER_ID, AMOUNT * 1.5E0\n"
           "  FROM PROD." + t + "\n  WHERE STATUS <> 'X' AND :HOST-VAR IS NOT NULL;\n";
    out += "COMMENT ON TABLE PROD." + t + " IS 'Orders of region " + std::to_string(n % 97) +
           ", kept for 7 years';\n";
    out += "LABEL ON COLUMN PROD." + t + ".ORDER_ID IS \"Order number\";\n";
    out += "CREATE TABLESPACE TS" + std::to_string(n) + " IN DB001\n  USING STOGROUP SG1 PRIQTY 48" +
           unit + " SECQTY 48" + unit + (current_forms ? " /* kilobytes */" : "") +
           "\n  SEGSIZE 32 LOCKSIZE PAGE;\n\n";
}

std::string make_source(size_t bytes, bool current_forms) {
    std::string source;
    Random random;
    for (int n = 1; source.size() < bytes; ++n) append_statements(source, n, random, current_forms);
    return source;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Lexes the source runs times under the dialect and prints the figures;
// false when the source cannot be put in a temporary file.
bool measure(const char* title, const std::string& source, bool current_dialect, int runs) {
    FILE* file = tmpfile();
    if (file == nullptr || fwrite(source.data(), 1, source.size(), file) != source.size()) {
        fprintf(stderr, "cannot write the source\n");
        if (file != nullptr) fclose(file);
        return false;
    }
    zp_select_dialect(current_dialect ? ZEB_DIALECT_CURRENT : ZEB_DIALECT_BASE);
    double best_total = 1e30, best_scan = 1e30, first_total = 0;
    long long tokens = 0;
    for (int run = 0; run < runs; ++run) {
        rewind(file);
        srcfile = file;
        auto start = std::chrono::steady_clock::now();
        initlex();
        auto scan_start = std::chrono::steady_clock::now();
        Token_ token;
        memset(&token, 0, sizeof token);
        token.next = &token;
        long long count = 0;
        do {
            sqlnp_gettok(&token);
            ++count;
        } while (token.kind != 534);
        double scan = seconds_since(scan_start);
        double total = seconds_since(start);
        exitlex();
        tokens = count;
        if (run == 0) first_total = total;
        if (total < best_total) best_total = total;
        if (scan < best_scan) best_scan = scan;
    }
    srcfile = nullptr;
    fclose(file);
    zp_select_dialect(ZEB_DIALECT_BASE);

    double mb = source.size() / 1e6;
    if (title != nullptr) printf("\n%s\n", title);
    printf("source: %.1f MB, %lld tokens, %u lines; best of %d runs\n", mb, tokens, curline - 1,
           runs);
    printf("first run:      %8.1f MB/s %8.1f Mtokens/s  (initlex + scan, fresh memory)\n",
           mb / first_total, tokens / first_total / 1e6);
    printf("initlex + scan: %8.1f MB/s %8.1f Mtokens/s\n", mb / best_total, tokens / best_total / 1e6);
    printf("scan only:      %8.1f MB/s %8.1f Mtokens/s\n", mb / best_scan, tokens / best_scan / 1e6);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const char* write_to = nullptr;
    if (argc > 1 && strncmp(argv[argc - 1], "--write=", 8) == 0) write_to = argv[--argc] + 8;
    double megabytes = argc > 1 ? atof(argv[1]) : 32;
    int runs = argc > 2 ? atoi(argv[2]) : 7;
    if (megabytes <= 0 || runs <= 0) {
        fprintf(stderr, "usage: bench_scanner [megabytes] [runs]\n");
        return 2;
    }

    const size_t bytes = static_cast<size_t>(megabytes * 1e6);
    const std::string source = make_source(bytes, false);
    if (write_to != nullptr) {
        FILE* out = fopen(write_to, "wb");
        if (out == nullptr || fwrite(source.data(), 1, source.size(), out) != source.size() ||
            fclose(out) != 0) {
            fprintf(stderr, "cannot write %s\n", write_to);
            return 1;
        }
    }

    if (!measure(nullptr, source, false, runs)) return 1;
    if (!measure("current dialect, the same source:", source, true, runs)) return 1;
    if (!measure("current dialect, the same statements in current forms:",
                 make_source(bytes, true), true, runs))
        return 1;
    return 0;
}
