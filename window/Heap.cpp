#include "window/Heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void TuneHeapForLargeTexts() {
#if defined(__GLIBC__)
    // A book's text is megabytes, copied a few times on each button. glibc would otherwise
    // raise the threshold for mapping a block on its own as such blocks are freed, up to
    // 32 MB, and keep what they leave in its heap. Mapping fresh pages costs far less than
    // the work on the text.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
}

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
    // glibc keeps the pages of freed small blocks (a book's lines) in its heap; give back
    // whatever pages are wholly free.
    malloc_trim(0);
#endif
}
