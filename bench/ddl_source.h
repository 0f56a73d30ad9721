// Realistic DDL of any size for the benchmarks: table spaces, tables of 5 to
// 30 columns with keys, foreign keys and checks, indexes, views with joins,
// comments and labels. Deterministic for a given seed. With errors_every > 0
// roughly every that many lines one statement carries a syntax error.
#ifndef ZEBPARSE_BENCH_DDL_SOURCE_H
#define ZEBPARSE_BENCH_DDL_SOURCE_H

#include <stddef.h>

#include <string>

namespace bench {

// Builds SQL DDL text in memory by appending one group of statements per table until the requested
// byte count is reached, choosing names, types and attributes with a small seeded generator. Each
// group creates a table space, a table in it, an index, a view, a comment and a label, all tied
// together by the running table number. The base and current forms draw from the generator in the
// same order, so equal seeds give matching tables. Error statements go between groups, never
// inside one, and the tallies returned with the text grow alongside it.
struct Random {
    unsigned long long state;
    // Doubling and adding one makes the start value odd and keeps small seeds apart: seed 7 starts
    // at 15, seed 8 at 17.
    explicit Random(unsigned long long seed) : state(seed * 2 + 1) {}
    // Returns 0 to bound - 1, so bound must not be 0. The state wraps modulo 2^64, and the shift
    // drops the low 33 bits, which in such a generator repeat with short periods.
    unsigned next(unsigned bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<unsigned>((state >> 33) % bound);
    }
};

struct DdlSource {
    std::string text;
    // Error statements are counted here too.
    long statements = 0;
    long lines = 0;
};

// current: the same schema in the forms of current Zeb DDL, for the current
// dialect: block comments, new data types, identity columns and row-change
// timestamps, options in other orders, numbers glued to their units, COMMIT
// between the tables.
inline DdlSource make_ddl(size_t bytes, int errors_every = 0, unsigned long long seed = 7,
                          bool current = false) {
    static const char* const words[] = {"ORDER", "CUSTOMER", "AMOUNT", "STATUS", "REGION",
                                        "CREATED", "UPDATED", "NOTE", "PRICE", "QTY",
                                        "ITEM", "CODE", "LABEL", "ADDRESS", "CITY",
                                        "ZIP", "PHONE", "EMAIL", "DISCOUNT", "TAX"};
    static const char* const types[] = {"INTEGER", "SMALLINT", "CHAR(8)", "VARCHAR(254)",
                                        "DECIMAL(15, 2)", "DATE", "TIMESTAMP", "FLOAT",
                                        "CHAR(1)", "VARCHAR(40)", "BLOB(2 M)", "TIME"};
    static const char* const attributes[] = {"", " NOT NULL", " NOT NULL WITH DEFAULT",
                                             " DEFAULT 0", " WITH DEFAULT CURRENT DATE", ""};
    static const char* const errors[] = {"CREATE TABLE (X INT);\n", "CREATE TABLE E (X INT)));\n",
                                         "SELECT A FROM T WHERE A = = 1;\n",
                                         "CREATE INDEX I ON T (A, , B);\n",
                                         "SELCT A FROM T;\n"};
    // Must stay parallel to types, with 12 entries: the same draw picks BLOB(2 M) there and
    // BLOB(2M) here.
    static const char* const current_types[] = {"BIGINT", "SMALLINT", "CHAR(8)", "VARCHAR(254)",
                                                "DECIMAL(15, 2)", "DATE", "TIMESTAMP(6)", "DECFLOAT(34)",
                                                "CHAR(1)", "VARBINARY(40)", "BLOB(2M)", "TIME"};
    const char* const* column_types = current ? current_types : types;
    Random r(seed);
    DdlSource out;
    std::string& s = out.text;
    // The size is tested only before a group, so the text runs past bytes by up to a group and its
    // errors; the extra room is for that.
    s.reserve(bytes + 4096);
    long next_error = errors_every;
    for (long n = 1; s.size() < bytes; ++n) {
        // The suffix keeps table names unique and turns a keyword such as ORDER into an ordinary
        // identifier, ORDER_T1.
        std::string t = std::string(words[r.next(20)]) + "_T" + std::to_string(n);
        // Table space names repeat every 500 tables: tables 1 and 501 both use TS1, but in DB1 and
        // DB4, since the database number is n % 7.
        std::string ts = "TS" + std::to_string(n % 500);
        if (current) {
            s += "/* " + t + ": table number " + std::to_string(n) + " */\n";
            s += "CREATE TABLESPACE " + ts + " IN DB" + std::to_string(n % 7) +
                 "\n    USING STOGROUP SG1 PRIQTY 720K SECQTY 72K\n"
                 "    LOCKSIZE PAGE SEGSIZE 32 DSSIZE 4G BUFFERPOOL BP0;\n";
            s += "CREATE TABLE APP." + t +
                 "\n    (ID BIGINT GENERATED ALWAYS AS IDENTITY (START WITH 1, INCREMENT BY 1),\n"
                 "     ROW_CHANGED TIMESTAMP NOT NULL GENERATED ALWAYS FOR EACH ROW ON UPDATE"
                 " AS ROW CHANGE TIMESTAMP,\n";
        } else {
            s += "CREATE TABLESPACE " + ts + " IN DB" + std::to_string(n % 7) +
                 "\n    USING STOGROUP SG1 PRIQTY 720 SECQTY 72\n    SEGSIZE 32 LOCKSIZE PAGE;\n";
            s += "-- " + t + ": table number " + std::to_string(n) + "\n";
            s += "CREATE TABLE APP." + t + "\n    (ID INTEGER NOT NULL,\n";
        }
        // A draw of 0 gives 5, and the loop then writes columns numbered 1 to 4 between ID and
        // PARENT_ID.
        int columns = 5 + static_cast<int>(r.next(26));
        for (int c = 1; c < columns; ++c) {
            s += "     ";
            s += words[r.next(20)];
            s += "_" + std::to_string(c) + " ";
            s += column_types[r.next(12)];
            // Drawn independently of the type, so pairs such as DATE DEFAULT 0 occur.
            s += attributes[r.next(6)];
            s += ",\n";
        }
        s += "     PARENT_ID INTEGER,\n";
        s += "     CONSTRAINT PK" + std::to_string(n) + " PRIMARY KEY (ID),\n";
        // The key refers to its own table, so no group depends on another one.
        s += "     CONSTRAINT FK" + std::to_string(n) +
             " FOREIGN KEY (PARENT_ID) REFERENCES APP." + t + " ON DELETE CASCADE,\n";
        if (current) {
            s += "     CHECK (ID > 0 AND PARENT_ID <> ID))\n    AUDIT CHANGES IN DB" +
                 std::to_string(n % 7) + "." + ts + " APPEND NO;\n";
            s += "CREATE UNIQUE INDEX APP.X" + t + " ON APP." + t +
                 " (ID ASC)\n    CLUSTER CLOSE NO BUFFERPOOL BP1 USING STOGROUP SG1 PRIQTY 48K"
                 " NOT PADDED;\n";
        } else {
            s += "     CHECK (ID > 0 AND PARENT_ID <> ID))\n    IN DB" + std::to_string(n % 7) +
                 "." + ts + " AUDIT CHANGES;\n";
            s += "CREATE UNIQUE INDEX APP.X" + t + " ON APP." + t +
                 " (ID ASC)\n    USING STOGROUP SG1 PRIQTY 48 CLUSTER BUFFERPOOL BP1 CLOSE NO;\n";
        }
        s += "CREATE VIEW APP.V" + t + " (ID, PARENT) AS\n    SELECT A.ID, B.ID FROM APP." + t +
             " A LEFT OUTER JOIN APP." + t +
             " B ON B.ID = A.PARENT_ID\n    WHERE A.ID BETWEEN 1 AND 1000 WITH CHECK OPTION;\n";
        s += "COMMENT ON TABLE APP." + t + " IS 'Table " + std::to_string(n) + " of the app';\n";
        s += "LABEL ON APP." + t + " (ID IS 'Identifier', PARENT_ID IS 'Parent');\n";
        if (current) {
            s += "COMMIT;\n";
            out.statements += 1;
        }
        s += "\n";
        out.statements += 7;
        out.lines += 16 + columns;
        // A long group can pass several marks, hence a loop. With errors_every 20 and 46 lines
        // counted, marks 20 and 40 each add an error, leaving 48 lines and the next mark at 60.
        while (errors_every > 0 && out.lines >= next_error) {
            // This extra draw advances the generator, so tables after the first error differ from
            // those of the clean source with the same seed.
            s += errors[r.next(5)];
            out.statements += 1;
            out.lines += 1;
            next_error += errors_every;
        }
    }
    return out;
}

}  // namespace bench

#endif
