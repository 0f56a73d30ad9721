// Bad inputs of the kinds a host meets when it is handed the wrong file, or
// an attacker's: COBOL, job streams, SQL-ish token soup, prose, bare
// identifiers, random bytes and unclosed parentheses, alone or between
// clean statements. Deterministic for a seed.
#ifndef ZEBPARSE_TESTS_GARBAGE_CORPUS_H
#define ZEBPARSE_TESTS_GARBAGE_CORPUS_H

#include <stddef.h>

#include <string>

#include "bench/ddl_source.h"

namespace garbage {

enum Kind { kCobol, kJcl, kSqlish, kProse, kIdentifiers, kRandomBytes, kParentheses, kKinds };

inline const char* kind_name(int kind) {
    static const char* const names[] = {"cobol",       "jcl",         "sqlish",     "prose",
                                        "identifiers", "randombytes", "parentheses"};
    return names[kind];
}

// The benchmarks' generator, with a pick from a list.
struct Random : bench::Random {
    using bench::Random::Random;
    template <size_t N>
    const char* pick(const char* const (&items)[N]) {
        return items[next(N)];
    }
};

// About `tokens` tokens of garbage of the kind, ending with a line feed.
inline std::string stretch(int kind, int tokens, Random& r) {
    static const char* const cobol[] = {
        "       IDENTIFICATION DIVISION.\n", "       PROGRAM-ID. PAYR0042.\n",
        "       DATA DIVISION.\n", "       WORKING-STORAGE SECTION.\n",
        "       01  WS-AMOUNT        PIC S9(7)V99 COMP-3.\n",
        "       01  WS-NAME          PIC X(30) VALUE SPACES.\n",
        "       PROCEDURE DIVISION.\n", "           MOVE ZERO TO WS-AMOUNT.\n",
        "           IF WS-AMOUNT > 100 THEN DISPLAY 'BIG' END-IF.\n",
        "           PERFORM 100-READ UNTIL EOF-FLAG = 'Y'.\n",
        "           EXEC SQL SELECT NAME INTO :WS-NAME FROM PAY.EMP END-EXEC.\n",
        "           STOP RUN.\n"};
    static const char* const jcl[] = {
        "//PAYJOB01 JOB (ACCT),'PAYROLL',CLASS=A,MSGCLASS=X\n",
        "//STEP1    EXEC PGM=IKJEFT01,REGION=0M\n",
        "//DD1      DD DSN=PAY.DATA.SET1,DISP=(NEW,CATLG),\n",
        "//            SPACE=(CYL,(10,5)),UNIT=SYSDA\n", "//SYSIN    DD *\n", "/*\n",
        "//* RUN THE DDL OF THE PAYROLL DATABASE\n", "//SYSTSIN  DD *\n",
        "  DSN SYSTEM(DB2P)\n", "  RUN PROGRAM(DSNTIAD) PLAN(DSNTIA12)\n", "  END\n",
        "/*\n"};
    static const char* const sqlish[] = {
        "SELECT", "FROM", "WHERE", "TABLE", "CREATE", "(", ")", ",", ";", "=", ">", "<",
        "AND", "OR", "NOT", "NULL", "'A'", "12", "GRANT", "THEN", "BETWEEN", "INDEX", "ON",
        "YES", "VIEW", "AS", "IN", "KEY", "PRIMARY", "CHAR(8)", "INTEGER", "||", ".", "*",
        "CASE", "WHEN", "END", "SUBSTRING", "FOR", "LIKE", "IS", "DROP", "ALTER", "COMMENT"};
    static const char* const prose[] = {
        "the", "quick", "brown", "fox", "jumps", "over", "a", "lazy", "dog", "and", "then",
        "it", "runs", "to", "table", "in", "garden", "where", "we", "select", "some", "data",
        "from", "it", "order", "by", "date", "user", "set", "time", "is", "not", "at", "all"};
    std::string text;
    int n = 0;
    switch (kind) {
    case kCobol:
    case kJcl:
        while (n < tokens) {
            const char* line = kind == kCobol ? r.pick(cobol) : r.pick(jcl);
            text += line;
            n += 6;
        }
        break;
    case kSqlish:
        for (; n < tokens; ++n) text += std::string(r.pick(sqlish)) + (r.next(9) == 0 ? "\n" : " ");
        break;
    case kProse:
        for (; n < tokens; ++n) text += std::string(r.pick(prose)) + (r.next(12) == 0 ? ".\n" : " ");
        break;
    case kIdentifiers:
        for (; n < tokens; ++n)
            text += "X" + std::to_string(r.next(100000)) + (r.next(10) == 0 ? "\n" : " ");
        break;
    case kRandomBytes:
        for (int bytes = tokens * 2; bytes > 0; --bytes) {
            char c = static_cast<char>(1 + r.next(255));  // a NUL would end the input
            text += c;
        }
        break;
    default:
        while (n < tokens) {
            text += "CREATE TABLE Q (";
            for (int depth = static_cast<int>(r.next(8)); depth > 0; --depth) text += "(";
            text += r.next(2) ? ".NT (A INT);\n" : "SELECT A FROM (T\n";
            n += 16;
        }
        break;
    }
    return text + "\n";
}

// Clean statements that garbage is put between.
inline const char* clean_statement(Random& r) {
    static const char* const statements[] = {
        "CREATE TABLE PAY.EMP (ID INTEGER NOT NULL, NAME CHAR(30), PRIMARY KEY (ID))\n"
        "  IN PAYDB.TS1;\n",
        "CREATE UNIQUE INDEX PAY.XEMP ON PAY.EMP (ID ASC, NAME);\n",
        "CREATE VIEW PAY.V1 (ID) AS SELECT ID FROM PAY.EMP WHERE ID > 10;\n",
        "COMMENT ON TABLE PAY.EMP IS 'Employees';\n",
        "CREATE TABLESPACE TS1 IN PAYDB USING STOGROUP SG1 PRIQTY 720 SECQTY 72;\n",
        "CREATE ALIAS PAY.AEMP FOR PAY.EMP;\n",
        "LABEL ON PAY.EMP (ID IS 'Identifier');\n",
        "CREATE DATABASE PAYDB STOGROUP SG1;\n",
        "SET CURRENT SQLID = 'PAY';\n",
        "CREATE INDEX PAY.XH ON PAY.EMP (ID, NAME)\n",
    };
    return r.pick(statements);
}

// One bad input: clean statements with stretches of the kind between them,
// or the stretch alone; at most about `max_tokens` tokens of garbage.
inline std::string bad_input(int kind, int max_tokens, Random& r) {
    std::string text;
    int pieces = 1 + static_cast<int>(r.next(4));
    bool alone = r.next(4) == 0;
    for (int p = 0; p < pieces; ++p) {
        if (!alone && r.next(2) == 0) text += clean_statement(r);
        text += stretch(kind, 1 + static_cast<int>(r.next(static_cast<unsigned>(max_tokens))), r);
    }
    if (!alone && r.next(2) == 0) text += clean_statement(r);
    return text;
}

}  // namespace garbage

#endif
