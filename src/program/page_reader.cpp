// Fetching what one review page knows about a hole list.
#include "program/page_reader.h"

#include "program/hole_list_reader.h"

page_facts fetch_page_facts(const std::string& file_name, const hole_file_names& names,
                            const directory_index& index, const station_context& context) {
    page_facts facts;
    facts.names = names;
    if (!facts.names.file_number) return facts;
    facts.record = fetch_directory_record(index, *facts.names.file_number, context.files);
    hole_list_reading reading = read_hole_list_file(file_name, context.files);
    facts.holes = reading.holes;
    facts.modified = reading.modified;
    facts.out_of_resources = reading.out_of_resources;
    facts.station_removed = !reading.holes && !reading.out_of_resources && context.files.station_removed();
    return facts;
}

std::string out_of_resources_line(const std::string& file_name, text_charset charset) {
    return display_text(file_name, charset) +
           ": can't open it: the program ran out of file descriptors or memory\n";
}
