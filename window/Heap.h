// The C library's heap and a book's text. glibc only: other C libraries, and Windows and
// macOS, hand large blocks back to the system by themselves, and have no such calls.
#pragma once

// Before Qt's application object: blocks of a megabyte or more are mapped on their own and go
// back to the system when freed.
void TuneHeapForLargeTexts();

// Gives the memory that a large text left free back to the system.
void ReleaseFreeMemory();
