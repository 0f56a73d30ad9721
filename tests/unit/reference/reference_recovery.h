// The reference search (reference_recovery.cpp): zr_reference::recover is
// the recovery entry of the library's search as it stood before it was made
// fast, to be put in its place through zp_recover_override.
#ifndef ZEBPARSE_TESTS_REFERENCE_RECOVERY_H
#define ZEBPARSE_TESTS_REFERENCE_RECOVERY_H

namespace zr_reference {
/* Recovery entry; takes its storage as the stacks grow. */
bool recover();
/* Releases its storage (call after the parse). */
void release();
}  // namespace zr_reference

#endif
