// The lines one review page shows of a hole list.
#include "core/page_facts.h"

std::int32_t directory_length_of(const page_facts& facts) { return facts.record ? facts.record->length : -1; }

std::string format_page_lines(const page_facts& facts, text_charset charset) {
    std::string shown_base = display_text(facts.names.base, charset);
    if (!facts.names.file_number) {
        return "What's this?  A non-numeric filename (" + shown_base + ")?  Ignored.\n";
    }
    std::string lines = "File Number: " + shown_base + "\n";
    if (facts.record) lines += format_directory_lines(*facts.record, charset);
    return lines + format_hole_status(facts.holes, directory_length_of(facts));
}
