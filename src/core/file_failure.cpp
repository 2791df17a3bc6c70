// What a failed call makes of a deletion or a dummy file.
#include "core/file_failure.h"

delete_outcome delete_outcome_of(file_failure failure) {
    switch (failure) {
        case file_failure::no_such_file:
        case file_failure::no_such_path: return delete_outcome::missing;
        case file_failure::read_only_file_system: return delete_outcome::read_only_file_system;
        case file_failure::permission_denied: return delete_outcome::permission_denied;
        // Every other kind lands here, even `none`, so ask only after a call has failed.
        default: return delete_outcome::failed;
    }
}

// A missing path is plain `failed` here, unlike for a deletion. So is `exists`: `kept` and
// `not_regular` never come from this function.
dummy_outcome dummy_outcome_of(file_failure failure) {
    switch (failure) {
        case file_failure::read_only_file_system: return dummy_outcome::read_only_file_system;
        case file_failure::permission_denied: return dummy_outcome::permission_denied;
        default: return dummy_outcome::failed;
    }
}
