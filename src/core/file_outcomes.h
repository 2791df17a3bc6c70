// What became of a file the review acted on: a deletion, a dummy file.
// Plain values, told apart the same way on every platform; the station's
// file system (platform/station_files.h) makes them.
#pragma once

enum class delete_outcome {
    deleted,
    missing,                // no entry of that name
    read_only,              // its owner-write bit (its read-only attribute) is set
    not_regular,            // a directory, link, device or FIFO
    read_only_file_system,  // the file system is mounted read-only
    private_name_taken,     // another file holds the name it would be parked under
    permission_denied,      // the directory may not be written
    failed,                 // the file system refused for another reason
    // The entry was swapped for another file while being deleted, and a new
    // file has taken the name since: the file that was checked is kept under
    // set_aside_name(name).
    set_aside,
    // Another run took the parked file back to its name meanwhile (a run in
    // another PID namespace, which cannot see this one's process): the
    // file that was checked is under its name again, not deleted.
    put_back_by_another_run,
};

enum class dummy_outcome {
    created,
    kept,                   // a regular file of that name is there and stays
    not_regular,            // something else holds the name
    read_only_file_system,  // the file system is mounted read-only
    permission_denied,      // the directory may not be written
    failed,                 // it cannot be created for another reason
};
