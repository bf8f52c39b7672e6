// SQLite's memory, recycled: small blocks that SQLite frees go on a free list of their size
// class and serve its next allocation of that class, so a steady stream of writes (a commit a
// frame, an autosave) stops calling the heap once the lists hold what a write needs.
//
// SQLite would take these blocks (cursors, record buffers, the registers of a statement, all
// released again at every reset) from its per-connection lookaside memory, but Debian builds its
// library without lookaside (SQLITE_OMIT_LOOKASIDE), so each write made a few heap allocations.
//
// The allocator is process-wide and must be installed before SQLite is first used in the
// process; InstallRecyclingSqliteMemory does that once and returns false when it is too late (the
// heap then serves SQLite as before). Blocks above 4 KB go to the heap directly. Sanitizer
// builds keep SQLite on the heap, so that a fault in a block stays visible.
#pragma once

namespace minihub {

bool InstallRecyclingSqliteMemory();

}  // namespace minihub
