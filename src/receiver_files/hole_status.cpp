// Opening a hole list and printing its status.
#include "receiver_files/hole_status.h"

#include <unistd.h>

#include "receiver_files/hole_list.h"
#include "review/station_files.h"
#include "review/terminal.h"

void show_hole_status(const std::string& file_name, std::int32_t directory_length) {
    std::optional<hole_list_summary> holes;
    int descriptor = open_regular_file(file_name.c_str());
    if (descriptor >= 0) {
        if (std::FILE* in = fdopen(descriptor, "r")) {
            holes = read_hole_list(in);
            std::fclose(in);
        } else {
            close(descriptor);
        }
    }
    console_print(format_hole_status(holes, directory_length));
}
