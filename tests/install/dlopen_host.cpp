// A host that loads the library at run time with dlopen, as a program that
// takes its importers as plug-ins does, and is not linked with it. The host
// parts must be where the dynamic linker looks when it resolves the
// library's undefined names: in a library the program loads (here the
// stand-ins of libzebhost), or in the program itself, which then exports
// them (-rdynamic, CMake's ENABLE_EXPORTS). The run is tiny_host.cpp's:
// the calls on standard output, with statistics.
//
//   dlopen_host LIBRARY FILE    LIBRARY: the path of libzebparse.so.0
#include <dlfcn.h>
#include <stdio.h>

#include "zebhost.h"

namespace {

void* need(void* library, const char* name) {
    void* p = dlsym(library, name);
    if (p == nullptr) fprintf(stderr, "dlopen_host: %s\n", dlerror());
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: dlopen_host LIBRARY FILE\n", stderr);
        return 2;
    }
    // RTLD_NOW: a missing host part fails here, named, not at its first call.
    void* library = dlopen(argv[1], RTLD_NOW);
    if (library == nullptr) {
        fprintf(stderr, "dlopen_host: %s\n", dlerror());
        return 1;
    }
    auto entry = reinterpret_cast<void (*)()>(need(library, "entry"));
    auto cleanup_parser = reinterpret_cast<void (*)()>(need(library, "cleanup_parser"));
    auto fn = static_cast<char**>(need(library, "fn"));
    auto stats = static_cast<unsigned char*>(need(library, "stats"));
    // The recorder reads the workspace and sets ProcessingIndex through a
    // binding made of the library's own names.
    ZebLibraryBinding binding = {
        static_cast<int*>(need(library, "ProcessingIndex")),
        static_cast<ANCHOR**>(need(library, "anchor")),
        static_cast<char*>(need(library, "NameString")),
        reinterpret_cast<int (*)(unsigned)>(need(library, "GetStringName")),
        reinterpret_cast<char* (*)(SHELF_TAG*, int)>(need(library, "ShelfPeekElement_")),
        reinterpret_cast<int (*)(SHELF_TAG*)>(need(library, "ShelfGetNumberOfNodes_"))};
    if (!entry || !cleanup_parser || !fn || !stats || !binding.processing_index ||
        !binding.anchor || !binding.name_string || !binding.get_string_name ||
        !binding.shelf_peek || !binding.shelf_count)
        return 1;

    zebhost_set_call_sink_of(&binding, stdout);
    *fn = argv[2];
    *stats = 1;
    int status = 0;
    try {
        entry();
    } catch (...) {
        // ParserException's type lives in the library, which the program
        // does not link: without it the severity cannot be read here.
        status = 1;
        cleanup_parser();
    }
    fflush(stdout);
    return status;
}
