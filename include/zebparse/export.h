/* Export macros of the zebparse library and of the host stand-ins.
 * Everything not marked is hidden (the build uses -fvisibility=hidden). */
#ifndef ZEBPARSE_EXPORT_H
#define ZEBPARSE_EXPORT_H

#if defined(_WIN32)
#  define ZEB_EXPORT_ __declspec(dllexport)
#  define ZEB_IMPORT_ __declspec(dllimport)
#else
#  define ZEB_EXPORT_ __attribute__((visibility("default")))
#  define ZEB_IMPORT_ __attribute__((visibility("default")))
#endif

/* ZEB_API marks the parser library's interface, ZEBHOST_API the host's. */
#if defined(ZEBPARSE_BUILDING)
#  define ZEB_API ZEB_EXPORT_
#else
#  define ZEB_API ZEB_IMPORT_
#endif

#if defined(ZEBHOST_BUILDING)
#  define ZEBHOST_API ZEB_EXPORT_
#else
#  define ZEBHOST_API ZEB_IMPORT_
#endif

#ifdef __cplusplus
#  define ZEB_EXTERN_C extern "C"
#else
#  define ZEB_EXTERN_C extern
#endif

#endif
