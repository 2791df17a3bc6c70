// Fetching and formatting what one review page shows.
#include "review/page_facts.h"

#include "review/hole_list_file.h"

page_facts fetch_page_facts(const std::string& file_name, const directory_index& index) {
    page_facts facts;
    facts.names = derive_hole_file_names(file_name);
    // Without a file number nothing more is fetched: neither PG.DIR nor the hole list is read, and
    // the other facts keep their defaults.
    if (!facts.names.file_number) return facts;
    facts.record = fetch_directory_record(index, *facts.names.file_number);
    // One reading supplies the holes, the modification time and the resource flag, so the three
    // belong to the same look at the file.
    hole_list_reading reading = read_hole_list_file(file_name);
    facts.holes = reading.holes;
    facts.modified = reading.modified;
    facts.out_of_resources = reading.out_of_resources;
    return facts;
}

std::int32_t directory_length_of(const page_facts& facts) {
    // -1 stands for a length that is not known because there is no directory record.
    return facts.record ? facts.record->length : -1;
}

std::string format_page_lines(const page_facts& facts, text_charset charset) {
    std::string shown_base = display_text(facts.names.base, charset);
    if (!facts.names.file_number) {
        return "What's this?  A non-numeric filename (" + shown_base + ")?  Ignored.\n";
    }
    std::string lines = "File Number: " + shown_base + "\n";
    if (facts.record) lines += format_directory_lines(*facts.record, charset);
    return lines + format_hole_status(facts.holes, directory_length_of(facts));
}
