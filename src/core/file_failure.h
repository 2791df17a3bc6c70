// Why a call on the station's file system failed, in the kinds the program
// tells apart, and what each kind makes of a deletion or a dummy file. Each
// platform turns its own error code into one of these in one place.
#pragma once

#include "core/file_outcomes.h"

enum class file_failure {
    none,                   // the call said nothing went wrong
    no_such_file,           // the entry is not there
    no_such_path,           // a directory on its way is not there
    exists,                 // the name is taken
    read_only_file_system,  // the file system or medium is read-only
    permission_denied,      // the directory or file may not be changed
    not_supported,          // a call or flag that this file system lacks
    out_of_resources,       // no descriptor, handle or memory left
    interrupted,            // a signal came; the call may be made again
    no_such_process,
    bad_descriptor,  // the descriptor is not open
    no_more_files,   // a directory search has seen every entry
    end_of_file,     // a read is at the end of the file
    other,
};

// A deletion's outcome when a call it made failed so.
delete_outcome delete_outcome_of(file_failure failure);

// A dummy file's outcome when a call it made failed so.
dummy_outcome dummy_outcome_of(file_failure failure);
