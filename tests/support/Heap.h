#pragma once
#include <QtGlobal>

#if defined(__SANITIZE_ADDRESS__)
#include <cstddef>
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer's own count
#else
#include <malloc.h>
#endif

// The bytes the process holds on its heap now (small blocks and mapped large ones).
inline qint64 Heapinuse() {
#if defined(__SANITIZE_ADDRESS__)
    return qint64(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
#endif
}
