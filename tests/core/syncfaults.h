#pragma once
// The system's fsync(), fdatasync() and ftruncate() for the whole test program: they do as the
// system's do, and fail where a test tells them to, as a disk that refuses data at the sync (an
// I/O error, a full disk found out late) makes them fail, or one that refuses to cut a file
// back. Compiled into every test of this folder; they do nothing else until a test arms them.
#include <QString>

namespace SyncFaults {

// A file's sync, a folder's sync, a file cut to a length (ftruncate).
enum class Kind { File, Folder, Cut };

// Syncs (or cuts) of `kind` of anything inside `folder`: from the `nth` of them on (1 = the next),
// `times` in a row fail with `error`. Syncs elsewhere (the settings store) are not counted.
void arm(const QString &folder, Kind kind, int nth = 1, int times = 1, int error = 5 /* EIO */);
// One more fault in the folder armed, counted alike (the cut of a record whose sync failed).
void alsoFail(Kind kind, int nth = 1, int times = 1, int error = 5 /* EIO */);
void disarm();
// How many syncs of that kind inside the folder were seen since arm(); how many were failed.
int seen(Kind kind);
int failed();

// Disarms when it goes.
struct Armed {
    Armed(const QString &folder, Kind kind, int nth = 1, int times = 1, int error = 5)
    {
        arm(folder, kind, nth, times, error);
    }
    ~Armed() { disarm(); }
};

} // namespace SyncFaults
