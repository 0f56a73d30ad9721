/* zebparse: the SQL DDL parser library's run interface, token record,
 * scanner, parser and message routines. The host sets fn and the switches,
 * calls entry(), and after a ParserException calls cleanup_parser().
 *
 * The declarations come in two groups. The host interface: what a host
 * calls, sets or reads. Then the library's own routines and state, which
 * are exported by name as well but which a host neither calls nor sets
 * (docs/hosting.md, "The host interface"). */
#ifndef ZEBPARSE_ZEBPARSE_H
#define ZEBPARSE_ZEBPARSE_H

#include <stdio.h>
#include "zebparse/export.h"

/* One token. text is not NUL-terminated; location is line * 256 + column. */
typedef struct Token_ {
    struct Token_* next;    /* next record of the parser's token ring */
    unsigned int location;  /* line << 8 | column, both from 1 */
    char* text;             /* in the source buffer, or the string buffer */
    short length;           /* bytes of text */
    short kind;             /* terminal number */
    unsigned char line_break; /* 1: a line feed stands before the token */
} Token_;

/* Severities of a ParserException: the outcome of a run. */
enum ZebOutcome {
    ZEB_OUTCOME_WARNINGS = 4,     /* warnings and no errors */
    ZEB_OUTCOME_ERRORS = 12,      /* errors, or the source cannot be read */
    ZEB_OUTCOME_CANNOT_OPEN = 16  /* a file of the run cannot be opened */
};

/* Values of the switch dialect: the language of a run. */
enum ZebDialect {
    ZEB_DIALECT_BASE = 0,    /* the base grammar */
    ZEB_DIALECT_CURRENT = 1  /* the DDL of current Zeb releases */
};

/* Severity of one message (errmsg). The library records errors, and a
 * warning where a token's text is longer than the token record's length. */
enum ZebMessageSeverity { ZEB_SEVERITY_ERROR = 0, ZEB_SEVERITY_WARNING = 1 };

/* Message codes (errmsg): the kind of a diagnostic, which selects its text
 * and its marker. Codes 9, 14 and 16 are never recorded; 13 only under the
 * current dialect (a block comment left open); 0 where the parse stops
 * (nesting deeper than the parser's stacks hold). */
enum ZebMessageCode {
    ZEB_MSG_PARSING_TERMINATED = 0, /* the parse stopped at this token */
    ZEB_MSG_INSERTED_BEFORE = 1,    /* a symbol inserted before this token */
    ZEB_MSG_EXPECTED_AFTER = 2,     /* a symbol inserted after this token */
    ZEB_MSG_INVALID = 3,            /* a token replaced by a phrase */
    ZEB_MSG_SUBSTITUTED = 4,        /* a token replaced by another */
    ZEB_MSG_DELETED = 5,            /* tokens ignored */
    ZEB_MSG_MERGED = 6,             /* two tokens merged into one */
    ZEB_MSG_MISPLACED = 7,          /* a misplaced construct */
    ZEB_MSG_SCOPE_COMPLETED = 8,    /* an open construct completed */
    ZEB_MSG_STRUCTURE_COMPLETED = 9,
    ZEB_MSG_SECONDARY = 10,         /* a stretch replaced by a phrase */
    ZEB_MSG_END_REACHED = 11,       /* the end of the input, no repair */
    ZEB_MSG_SEPARATOR_EXPECTED = 12,/* a number glued to a letter */
    ZEB_MSG_INVALID_COMMENT = 13,
    ZEB_MSG_INVALID_STRING = 14,
    ZEB_MSG_ILLEGAL_SYMBOL = 15,    /* a byte or literal no token takes */
    ZEB_MSG_KEYWORD_AS_IDENTIFIER = 16,
    ZEB_MSG_TOKEN_TOO_LONG = 17,    /* a token longer than Token_::length holds */
    ZEB_MSG_VALUE_CAPPED = 18,      /* a value its field cannot hold: the largest recorded */
    ZEB_MSG_CLAUSE_REPEATED = 19,   /* a clause given again in its list: the first recorded */
    ZEB_MSG_VALUE_OUT_OF_RANGE = 20, /* a value outside the range of its clause */
    ZEB_MSG_JOB_CONTROL_LINE = 21,  /* a job-control line ("//" first) skipped */
    ZEB_MSG_INPUT_ENDS_AT_NUL = 22  /* a NUL byte before the end: the bytes after it unread */
};

#ifdef __cplusplus
/* The library's exception: severity 16 (a file of the run cannot be opened
 * or written), 12 (errors, the source cannot be read, or no more space) or
 * 4 (warnings only). */
class ZEB_API ParserException {
public:
    explicit ParserException(int severity);
    virtual ~ParserException();
    int severity;
};
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The host interface ---- */

/* Run control. */
ZEB_API void entry(void);          /* one run over the source named by fn */
ZEB_API void cleanup_parser(void); /* release what an interrupted run left */

/* The name entry() reads the source under when fn is name (null as ""):
 * name as given when its last part (after the last '/', '\' or ']') has a
 * period, otherwise name with ".sql" appended (entry() refuses a name
 * whose source, token or listing name needs more than 128 bytes). Returns
 * the bytes the name needs with its terminating NUL; when that is more
 * than size, buffer is too small and holds "" (when size > 0), never a
 * shortened name. zeb_source_name(name, NULL, 0) asks for the size alone. */
ZEB_API size_t zeb_source_name(const char* name, char* buffer, size_t size);

ZEB_API extern char* fn;           /* source name, with or without extension */
ZEB_API extern unsigned char tokens;   /* create <base>.tok */
ZEB_API extern unsigned char list;     /* write the listing <base>.lis */
ZEB_API extern unsigned char xreflist; /* call prtxref() at the end */
ZEB_API extern unsigned char stats;    /* print line and token statistics */
ZEB_API extern unsigned char lexing;   /* scan only, do not parse */
ZEB_API extern unsigned char dialect;  /* a ZebDialect; another value refuses the run */
ZEB_API extern char* language;         /* "SQL2", head of the banner */
ZEB_API extern unsigned int curline;   /* current source line, from 1 */
ZEB_API extern int num_tok;            /* tokens handed out */
ZEB_API extern short msgcnt;           /* messages recorded */
ZEB_API extern short errcnt;           /* errors printed */
ZEB_API extern short wngcnt;           /* warnings printed */
ZEB_API extern unsigned char errfnd;   /* sticky: some run printed errors */
ZEB_API extern unsigned char wngfnd;   /* sticky: some run printed warnings */

/* One message as the diagnostics pass printed it. Positions count from 1,
 * columns in bytes: line and column where the message begins (a range's
 * first byte, or the token's); end_line and end_column at the last byte of
 * the token it is attached to (the end of a range, or of the one token). */
typedef struct ZebPrintedMessage {
    unsigned line;
    unsigned column;
    unsigned end_line;
    unsigned end_column;
    unsigned char severity; /* ZEB_SEVERITY_ERROR or ZEB_SEVERITY_WARNING */
    unsigned char code;     /* a ZebMessageCode */
    unsigned char range;    /* 1: a range message, 0: a single-token one */
    const char* text;       /* the text as printed, "*** Syntax Error: ...", NUL-terminated */
} ZebPrintedMessage;

/* The messages the last diagnostics pass printed, in printed order (absorbed
 * and dropped ones are not printed), and their number in count; null when
 * none. entry() makes the pass when the run recorded a message or `list` is
 * set. The list is emptied when a run starts and when a pass begins, so
 * after a run without a pass it is empty; the texts live as long as the
 * list. */
ZEB_API const ZebPrintedMessage* zeb_printed_messages(int* count);

/* The word for a message's severity where a tool names it: "error",
 * "warning", or "none" for any other value. */
ZEB_API const char* zeb_severity_word(unsigned char severity);

/* During a population call: the token behind its last string argument
 * built from a token (operand 1 of the rule, unless the action points it at
 * another); the record stays as it is until the parse ends. */
ZEB_API extern Token_* pTkn;

/* Context flags of the population actions. */
ZEB_API extern int ProcessingIndex;  /* an index waits for its table */
ZEB_API extern int ProcessingView;   /* for the host; unused here */
ZEB_API extern char CommentType;     /* object kind of the COMMENT ON */
ZEB_API extern char LabelType;       /* object kind of the LABEL ON */

/* ---- The library's own routines and state: exported by name, neither
 * called nor set by a host ---- */

ZEB_API void prtxref(void);        /* cross-reference printer: prints nothing */
ZEB_API extern FILE* srcfile;          /* source stream; null when closed */
ZEB_API extern FILE* tokfile;          /* token file (with tokens) */
ZEB_API extern FILE* lisfile;          /* listing (with list) */

/* Source reader. */
ZEB_API int initlex(void);          /* allocate the buffers, read the first, learn lead bytes */
ZEB_API int readbuf(void);          /* append source bytes to the text buffer */
ZEB_API int nextbuf(Token_* token); /* compact the live texts, then refill */
ZEB_API void exitlex(void);         /* free the buffers; safe twice */

/* Scanner and keywords. */
ZEB_API int sqlnp_gettok(Token_* token);  /* fill token with the next token */
ZEB_API int doexp(void);                  /* scan the exponent of a number */
ZEB_API short sqlkeywd(void);             /* terminal of the word just scanned */
ZEB_API int strxeq(char* word, char* tail, short n); /* n bytes equal, tail case-folded */

/* Parser: the generated tables and the driver. */
ZEB_API extern const unsigned short* action;
ZEB_API extern const short* check;
ZEB_API extern const short* terminal_index;
ZEB_API extern const short* non_terminal_index;
ZEB_API void parser(void);       /* parse the whole source */
ZEB_API void exitprs(void);      /* free the parser's storage */
ZEB_API void free_states(void);  /* free the recovery's state pool */

/* Messages. errmsg records one diagnostic (at most 1024 a run). */
ZEB_API void errmsg(unsigned char severity, unsigned char code, short name_index,
                    unsigned long start_location, Token_* token);
ZEB_API void prntmsg(void);                   /* sort and print the messages */
ZEB_API void srtmsgs(void);                   /* sort the message table */
ZEB_API void pmsg(char* start_line, short message); /* print one range message */
ZEB_API void ppmsgs(void);                    /* pending texts into the listing */
ZEB_API void fpmsg(short message);            /* text of a single-token message */
ZEB_API void fsmsg(short message);            /* text of a range message */
ZEB_API char* allocst(short size);            /* storage from the string areas */
ZEB_API void fstring(short size);             /* give size bytes back */
ZEB_API void initarea(void);                  /* create the first string area */
ZEB_API void fareas(void);                    /* free all string areas */
ZEB_API void ignore(long count);              /* skip count source lines */

/* Semantic action dispatcher: the shift action. */
ZEB_API int sqlnp_tkactn(Token_* token, unsigned long stack_position);

#ifdef __cplusplus
}
#endif

#endif
