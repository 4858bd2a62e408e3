// The shared heap: every library links this one copy, so blocks cross library borders.
#include "baseutil/zul_memory.h"

#include <cstdlib>

void* zul_alloc(size_t size) { return std::calloc(1, size ? size : 1); }

void* zul_malloc(size_t size) { return std::malloc(size ? size : 1); }

void* zul_realloc(void* block, size_t size) {
    // realloc with size 0 may free the block; keep it alive and answer with a minimal one.
    return std::realloc(block, size ? size : 1);
}

void zul_free(void* block) { std::free(block); }
