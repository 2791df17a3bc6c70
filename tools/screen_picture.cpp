// Draws pictures of TOMRIX's screen for the README: runs the real program on a
// pseudo-terminal in a small station directory and writes the emulator's
// screen cells as SVG, one picture of a review page and one of the summary.
// Usage: screen_picture TOMRIX_BINARY OUTPUT_DIRECTORY
#include <cstdio>
#include <fstream>
#include <string>

#include "core/pg_dir.h"
#include "station_writer.h"
#include "support/temp_station.h"
#include "support/terminal_session.h"

namespace {

// The session is opened at this size and svg_of reads the same number of rows, so the picture
// holds the whole terminal. At 9 by 18 pixels a cell, with the margin on each side, it is 740 by
// 470.
constexpr int rows = 25;
constexpr int columns = 80;
constexpr int cell_width = 9;
constexpr int cell_height = 18;
constexpr int margin = 10;

// Enough for text between tags; quotes pass unchanged, so the result does not suit an attribute
// value. Input is read once, so the & of an entity just written is not escaped again.
std::string xml_escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            default: out += c;
        }
    }
    return out;
}

// SVG paints in document order: the background, the cursor's block, then the text, which stays
// readable on top of the block.
std::string svg_of(const terminal_session& session) {
    int width = columns * cell_width + 2 * margin;
    int height = rows * cell_height + 2 * margin;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(width) +
                      " " + std::to_string(height) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#101010\"/>\n";
    // The session counts rows and columns from 1, hence the subtractions: a cursor at 1,1 has its
    // block at x 10, y 12.
    svg += "<rect x=\"" + std::to_string(margin + (session.cursor_column() - 1) * cell_width) + "\" y=\"" +
           std::to_string(margin + (session.cursor_row() - 1) * cell_height + 2) + "\" width=\"" +
           std::to_string(cell_width) + "\" height=\"" + std::to_string(cell_height) +
           "\" fill=\"#b0b0b0\"/>\n";
    // Without xml:space the leading spaces that indent a row would collapse. Each row is a single
    // text element, so its columns follow the font's own advance, while the cursor's block follows
    // cell_width; change the font size and cell_width together.
    svg +=
        "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"15\" "
        "fill=\"#d0d0d0\" xml:space=\"preserve\">\n";
    for (int r = 1; r <= rows; ++r) {
        std::string text = session.row(r);
        if (text.empty()) continue;
        // y is the baseline, four pixels above the cell's bottom: 24 for row 1.
        svg += "<text x=\"" + std::to_string(margin) + "\" y=\"" +
               std::to_string(margin + r * cell_height - 4) + "\">" + xml_escaped(text) + "</text>\n";
    }
    return svg + "</g>\n</svg>\n";
}

// Three hole lists, one for each key main sends. 3C15 has no record in PG.DIR, and only 1A2F has
// an act file.
bool lay_out_station(const std::string& dir) {
    std::string pg_dir =
        encode_directory_record(make_directory_record(0x1A2F, 5120, "Keplerian elements for this week",
                                                      "G4ABC", "ALL", "KEPS AMSAT", 1795000000)) +
        encode_directory_record(
            make_directory_record(0x2B04, 20000, "Station log", "VK2XYZ", "W1AW", "", 1795100000));
    return write_station(
        dir, {
                 {"PG.DIR", pg_dir},
                 {"1A2F.HOL", "1 pfh header received\n5120 pfh file length\n1 holes\n1024, 2047\n"},
                 {"1A2F.ACT", std::string(4096, 'a')},
                 {"2B04.HOL", "0 pfh header received\n0 pfh file length\n1 holes\n0, 99\n"},
                 {"3C15.HOL", "1 pfh header received\n900 pfh file length\n0 holes\n"},
             });
}

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: screen_picture TOMRIX_BINARY OUTPUT_DIRECTORY\n");
        return 2;
    }
    std::string dir = make_temp_dir();
    if (!lay_out_station(dir)) {
        std::fprintf(stderr, "screen_picture: cannot write the station\n");
        return 1;
    }
    std::string page_svg;
    {
        terminal_session session(argv[1], dir, rows, columns);
        // The pages come in directory order; each gets the next of C, D, F,
        // so that the summary is the same whatever the order.
        for (char choice : std::string("cdf")) {
            if (!session.wait_for_menu()) break;
            // Taken before the key is sent, since the key replaces the page. If 1A2F never comes
            // up, page_svg stays empty and the check below fails.
            if (session.row(7) == "File Number: 1A2F") page_svg = svg_of(session);
            std::string page = session.row(7);
            session.send(std::string(1, choice));
            // Until row 7 changes, the old page may still be showing, and the next wait_for_menu
            // could take its menu for the new page's.
            session.wait_until([&] { return session.row(7) != page; });
        }
        session.wait_for_exit();
        // The summary is read only after the program has exited. One C was sent, so it must count
        // one continued file. Both screens are checked before either picture is written; the
        // output directory must already exist, as an ofstream creates none.
        bool ok = !page_svg.empty() && session.row(17) == "         <C>ontinued: 1" &&
                  write_text(std::string(argv[2]) + "/review-page.svg", page_svg) &&
                  write_text(std::string(argv[2]) + "/summary.svg", svg_of(session));
        // Ahead of the test of ok, so the station is removed whether or not the screens were
        // right.
        remove_tree(dir);
        if (!ok) {
            std::fprintf(stderr, "screen_picture: the screens were not as expected\n");
            return 1;
        }
    }
    return 0;
}
