// lalrgen: builds the LALR parse tables and the recovery tables of the
// parser from parser/grammar.zg.
//
//   lalrgen GRAMMAR [OUTDIR] [--report FILE] [--stats] [--verify]
//
// Writes OUTDIR/parse_tables.cpp and OUTDIR/table_constants.h. Fails (exit 1)
// on a faulty grammar, an undecidable conflict, or figures that differ from
// the grammar's %expect declarations.
#include <cstdio>
#include <cstring>
#include <string>

#include "grammar.h"

using namespace lalrgen;

static int usage() {
    std::fprintf(stderr, "usage: lalrgen GRAMMAR [OUTDIR] [--report FILE] [--stats] [--verify]\n");
    return 2;
}

int main(int argc, char** argv) {
    std::string grammar_path, out_dir, report_path;
    bool stats = false, verify = false;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--report") && i + 1 < argc) report_path = argv[++i];
        else if (!std::strcmp(argv[i], "--stats")) stats = true;
        else if (!std::strcmp(argv[i], "--verify")) verify = true;
        else if (argv[i][0] == '-') return usage();
        else if (grammar_path.empty()) grammar_path = argv[i];
        else if (out_dir.empty()) out_dir = argv[i];
        else return usage();
    }
    if (grammar_path.empty()) return usage();

    Grammar g;
    if (!read_grammar(grammar_path, g)) return 1;
    analyse_grammar(g);
    Names names = build_names(g);

    Automaton a;
    build_lr0(g, a);
    compute_lalr(g, a);

    std::string err;
    Conflicts conflicts;
    if (!resolve_conflicts(g, a, conflicts, err)) {
        std::fprintf(stderr, "%s: %s\n", grammar_path.c_str(), err.c_str());
        return 1;
    }
    Tables tables;
    if (!build_tables(g, a, conflicts, tables, err)) {
        std::fprintf(stderr, "%s: %s\n", grammar_path.c_str(), err.c_str());
        return 1;
    }
    std::vector<ScopeRow> scopes;
    if (!build_scopes(g, a, tables, names, scopes, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    if (verify && !verify_tables(g, a, conflicts, tables, err)) {
        std::fprintf(stderr, "%s: verification failed: %s\n", grammar_path.c_str(), err.c_str());
        return 1;
    }
    if (!check_figures(g, a, conflicts, tables, names, stats)) return 1;
    if (!report_path.empty() && !write_report(report_path, g, a, conflicts, tables)) return 1;
    if (!out_dir.empty() && !write_tables(out_dir, g, tables, names, scopes)) return 1;
    return 0;
}
