/* The host's model-population component. The library calls these static
 * operations in rule-reduction order and reads no result; strings are passed
 * by value. The zebhost stand-in implements them as a call recorder; what
 * each call and argument means is in docs/hosting.md.
 *
 * The codes below name the values the library passes; the parameters keep
 * their types (int, unsigned, char), so a host may compare either way. */
#ifndef ZEBPARSE_POPGEN_H
#define ZEBPARSE_POPGEN_H

#include <string>
#include "zebparse/export.h"

enum GBPCACHE_TYPE { GBPCACHE_ALL = 1, GBPCACHE_CHANGED = 2 };
enum LOCKMAX_TYPE { LOCKMAX_SYSTEM = 1, LOCKMAX_NUMBER = 2 };
enum LOCKSIZE_TYPE {
    LOCKSIZE_ANY = 1, LOCKSIZE_PAGE = 2, LOCKSIZE_ROW = 3, LOCKSIZE_TABLESPACE = 4,
    LOCKSIZE_TABLE = 5
};
enum TS_OPTIONS_TYPE {
    TS_REGULAR = 0, TS_LONG = 1, TS_TEMPORARY = 2, TS_LARGE = 5, /* SetType */
    TS_MANAGED_SYSTEM = 3, TS_MANAGED_DATABASE = 4                /* SetManager */
};

/* Second argument of PopBlock_SetName: what the storage name is. */
enum BLOCK_NAME_KIND { BLOCK_NAME_VCAT = 0, BLOCK_NAME_STOGROUP = 1 };

/* The flag of a YES/NO clause: CLOSE, COMPRESS, LOCKPART (PopTS_Set...Flag,
 * PopTSPart_SetCompressFlag), ERASE (PopBlock_SetEraseFlag), CLOSE and DEFER
 * (PopIndex_Set...Flag); and of PopIndex_SetWhereNotNull (1: UNIQUE WHERE NOT
 * NULL, 0: UNIQUE). */
enum POP_FLAG { POP_FLAG_NO = 0, POP_FLAG_YES = 1 };

/* Second argument of PopIndex_LinkColumn: the order written after the
 * column, or none. */
enum INDEX_COLUMN_ORDER {
    INDEX_COLUMN_UNORDERED = 0, INDEX_COLUMN_ASC = 1, INDEX_COLUMN_DESC = 2
};

/* Argument of PopIndex_SetPieceType: the unit of PIECESIZE. */
enum PIECESIZE_UNIT { PIECESIZE_K = 'K', PIECESIZE_M = 'M', PIECESIZE_G = 'G' };

/* Second argument of PopIndexPart_SetValue: 1 when the limit value's first
 * token is a character string literal (its content without the quotes). */
enum LIMIT_VALUE_KIND { LIMIT_VALUE_OTHER = 0, LIMIT_VALUE_STRING = 1 };

/* Argument of PopDB_SetCCSID and PopTS_SetCCSID: the first letter of the
 * CCSID keyword in the case written (UNICODE under the current dialect),
 * blank for a keyword the recovery supplied. */
enum CCSID_LETTER {
    CCSID_ASCII = 'A', CCSID_ASCII_LOWER = 'a', CCSID_EBCDIC = 'E', CCSID_EBCDIC_LOWER = 'e',
    CCSID_UNICODE = 'U', CCSID_UNICODE_LOWER = 'u', CCSID_NONE = ' '
};

/* Argument of PopDB_SetROShare. */
enum ROSHARE_MODE { ROSHARE_OWNER = 'O', ROSHARE_READ = 'R' };

/* Argument of SetViewChkOpt: WITH CHECK OPTION and WITH LOCAL CHECK OPTION
 * pass 'Y', WITH CASCADED CHECK OPTION 'C'. */
enum VIEW_CHECK_OPTION { VIEW_CHECK_LOCAL = 'Y', VIEW_CHECK_CASCADED = 'C' };

/* Argument of SetAliasFlag: the statement that made the alternative name. */
enum ALT_NAME_KIND { ALT_NAME_ALIAS = 'A', ALT_NAME_SYNONYM = 'S' };

/* Last argument of the set...CL calls. */
enum DESCRIPTION_KIND { DESCRIPTION_LABEL = 0, DESCRIPTION_COMMENT = 1 };

/* Object kinds of COMMENT ON and LABEL ON (CommentType, LabelType), each of
 * which picks the set...CL call that receives the text. LABEL ON names only
 * tables, aliases and columns. */
enum DESCRIBED_OBJECT_TYPE {
    DESCRIBED_TABLE = 0,        /* setTableCL */
    DESCRIBED_ALIAS = 1,        /* setAliasCL */
    DESCRIBED_COLUMN = 2,       /* setColumnCL */
    DESCRIBED_CONSTRAINT = 3,   /* setConstraintCL */
    DESCRIBED_INDEX = 4,        /* setIndexCL */
    DESCRIBED_TABLESPACE = 5,   /* setTablespaceCL */
    DESCRIBED_DISTINCT_TYPE = 6 /* setDistinctCL */
};

class ZEBHOST_API TarzebPopGenTool {
public:
    typedef std::string String;

    static int ProcessingAltName;  /* an alias or synonym waits for its table */

    static void Pop_SetSqlid(String id);

    static void PopDB_Create(String name);
    static void PopDB_LinkBufpool(String name);
    static void PopDB_LinkStogroup(String name);
    static void PopDB_SetWorkFile(String name);
    static void PopDB_SetCCSID(char ccsid);
    static void PopDB_SetROShare(char mode);

    static void PopSG_Create(String name);
    static void PopSG_LinkVCAT(String name);
    static void PopSG_LinkVolume(String name);
    static void PopSG_SetPassword(String password);

    static void PopTS_Create();
    static void PopTS_SetBlock();
    static void PopTS_SetName(String name);
    static void PopTS_LinkDB(String name);
    static void PopTS_LinkBufpool(String name);
    static void PopTS_SetDsetpass(String password);
    static void PopTS_SetNumparts(unsigned n);
    static void PopTS_SetSegsize(unsigned n);
    static void PopTS_SetMaxRows(unsigned n);
    static void PopTS_LinkPartition(unsigned part);
    static void PopTS_SetCloseFlag(int flag);
    static void PopTS_SetCompressFlag(int flag);
    static void PopTS_SetLockpartFlag(int flag);
    static void PopTS_SetCCSID(char ccsid);
    static void PopTS_SetLocksize(LOCKSIZE_TYPE size);
    static void PopTS_SetLockmax(LOCKMAX_TYPE kind, int n);
    static void PopTS_SetType(TS_OPTIONS_TYPE type);
    static void PopTS_SetManager(TS_OPTIONS_TYPE manager);
    static void PopTSPart_SetCompressFlag(int flag);

    static void PopBlock_SetName(String name, unsigned is_stogroup);
    static void PopBlock_SetPriqty(unsigned n);
    static void PopBlock_SetSecqty(unsigned n);
    static void PopBlock_SetFreepage(unsigned n);
    static void PopBlock_SetPctfree(unsigned n);
    static void PopBlock_SetEraseFlag(unsigned flag);
    static void PopBlock_SetGBPcache(GBPCACHE_TYPE cache);

    static void PopIndex_Create();
    static void PopIndex_SetUnique();
    static void PopIndex_SetClusterFlag();
    static void PopIndex_SetBlock();
    static void PopIndex_SetInfo();
    static void PopIndex_SetName(String qualifier, String name);
    static void PopIndex_LinkTable(String qualifier, String name);
    static void PopIndex_LinkColumn(String column, int order);
    static void PopIndex_SetIndexType(String type);
    static void PopIndex_LinkBufpool(String name);
    static void PopIndex_SetDsetpass(String password);
    static void PopIndex_SetWhereNotNull(int flag);
    static void PopIndex_SetCloseFlag(int flag);
    static void PopIndex_SetDeferFlag(int flag);
    static void PopIndex_SetSubpages(int n);
    static void PopIndex_LinkPartition(unsigned part);
    static void PopIndex_SetPiecesize(unsigned n);
    static void PopIndex_SetPieceType(char unit);
    static void PopIndexPart_SetValue(String value, int is_string);

    static void CreateView();
    static void AddViewName(String qualifier, String name);
    static void AddViewColName(String column);
    static void CopySelectForView(String query);
    static void SetViewChkOpt(char option);

    static void CreateAltName(String system, String qualifier, String name);
    static void LinkAltNameToTable(String qualifier, String name);
    static void SetAliasFlag(char kind);

    static void resetCLRelDef();
    static void setTableCL(String name, String qualifier, String text, int is_comment);
    static void setAliasCL(String name, String qualifier, String text, int is_comment);
    static void setIndexCL(String name, String qualifier, String text, int is_comment);
    static void setConstraintCL(String name, String qualifier, String text, int is_comment);
    static void setDistinctCL(String name, String qualifier, String text, int is_comment);
    static void setColumnCL(String table, String qualifier, String column, String text,
                            int is_comment);
    static void setTablespaceCL(String name, String text, int is_comment);

    static void initRDBTable(String name, String creator);
};

#endif
