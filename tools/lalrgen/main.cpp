// lalrgen: builds the LALR parse tables and the recovery tables of the
// parser from parser/grammar.zg, or from it and an extension file read
// after it.
//
//   lalrgen GRAMMAR [--extension FILE [--name NAME]] [OUTDIR] [--report FILE] [--stats] [--verify]
//
// Writes OUTDIR/parse_tables.cpp and OUTDIR/table_constants.h, or for an
// extension OUTDIR/parse_tables_NAME.cpp, OUTDIR/table_constants_NAME.h and
// OUTDIR/table_constants_any.h (NAME defaults to "current"). Fails (exit 1)
// on a faulty grammar, an undecidable conflict, or a decision that differs
// from the %expect declarations of the file read last.
#include <cstdio>
#include <cstring>
#include <string>

#include "grammar.h"

using namespace lalrgen;

static int usage() {
    std::fprintf(stderr,
                 "usage: lalrgen GRAMMAR [--extension FILE [--name NAME]] [OUTDIR] [--report FILE] [--stats] "
                 "[--verify]\n");
    return 2;
}

int main(int argc, char** argv) {
    std::string grammar_path, extension_path, set_name, out_dir, report_path;
    bool stats = false, verify = false;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "--report") && i + 1 < argc) report_path = argv[++i];
        else if (!std::strcmp(argv[i], "--extension") && i + 1 < argc) extension_path = argv[++i];
        else if (!std::strcmp(argv[i], "--name") && i + 1 < argc) set_name = argv[++i];
        else if (!std::strcmp(argv[i], "--stats")) stats = true;
        else if (!std::strcmp(argv[i], "--verify")) verify = true;
        else if (argv[i][0] == '-') return usage();
        else if (grammar_path.empty()) grammar_path = argv[i];
        else if (out_dir.empty()) out_dir = argv[i];
        else return usage();
    }
    if (grammar_path.empty() || (!set_name.empty() && extension_path.empty())) return usage();
    OutputSet output = base_output();
    if (!extension_path.empty() && !extension_output(set_name.empty() ? "current" : set_name, output)) {
        std::fprintf(stderr, "lalrgen: --name %s: a lower-case name, not \"base\" and not starting with p\n",
                     set_name.c_str());
        return 2;
    }

    Grammar g;
    if (!read_grammar(grammar_path, extension_path, g)) return 1;
    const std::string& last_file = g.extended() ? extension_path : grammar_path;
    analyse_grammar(g);
    Names names = build_names(g);

    Automaton a;
    build_lr0(g, a);
    compute_lalr(g, a);

    std::string err;
    Conflicts conflicts;
    if (!resolve_conflicts(g, a, conflicts, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    Tables tables;
    if (!build_tables(g, a, conflicts, tables, err)) {
        std::fprintf(stderr, "%s: %s\n", last_file.c_str(), err.c_str());
        return 1;
    }
    std::vector<ScopeRow> scopes;
    if (!build_scopes(g, a, tables, names, scopes, err)) {
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }
    if (verify && !verify_tables(g, a, conflicts, tables, err)) {
        std::fprintf(stderr, "%s: verification failed: %s\n", last_file.c_str(), err.c_str());
        return 1;
    }
    if (!check_figures(g, a, conflicts, tables, names, scopes, stats)) return 1;
    if (!report_path.empty() && !write_report(report_path, g, a, conflicts, tables)) return 1;
    if (!out_dir.empty() && !write_tables(out_dir, output, g, tables, names, scopes)) return 1;
    return 0;
}
