# The source lists, kept once for the program, the tests and the fuzz targets.
# Paths are relative to the project's root; include this with
# tomrix_root set to it. Three layers, each using only the ones before it:
# the core, the platform, the program.

# The core: plain functions of their inputs, no call to the system. The
# formats of the receiver's files, the names of a station's files, what a
# failed file-system call means, the lines of a page and the rows of the
# report, the line said of a parked file, the key decoder, the text window
# and the command line.
set(tomrix_core_sources
  ${tomrix_root}/src/core/utf8.cpp
  ${tomrix_root}/src/core/display_text.cpp
  ${tomrix_root}/src/core/pg_dir.cpp
  ${tomrix_root}/src/core/hole_list.cpp
  ${tomrix_root}/src/core/code_page_437.cpp
  ${tomrix_root}/src/core/key_decoder.cpp
  ${tomrix_root}/src/core/key_events.cpp
  ${tomrix_root}/src/core/text_window.cpp
  ${tomrix_root}/src/core/derived_names.cpp
  ${tomrix_root}/src/core/short_names.cpp
  ${tomrix_root}/src/core/station_listing.cpp
  ${tomrix_root}/src/core/parked_names.cpp
  ${tomrix_root}/src/core/hole_list_lookup.cpp
  ${tomrix_root}/src/core/file_failure.cpp
  ${tomrix_root}/src/core/parked_files.cpp
  ${tomrix_root}/src/core/page_facts.cpp
  ${tomrix_root}/src/core/review_lines.cpp
  ${tomrix_root}/src/core/report_rows.cpp
  ${tomrix_root}/src/core/command_line.cpp
)

# The platform: the console and the station's file system, one file each
# for each platform; what every console and every file system shares; plain
# output, the same on every platform; and the station context's clock.
if(WIN32)
  set(tomrix_platform_name windows)
else()
  set(tomrix_platform_name linux)
endif()
set(tomrix_platform_sources
  ${tomrix_root}/src/platform/console.cpp
  ${tomrix_root}/src/platform/station_files.cpp
  ${tomrix_root}/src/platform/station_context.cpp
  ${tomrix_root}/src/platform/plain_output.cpp
  ${tomrix_root}/src/platform/console_${tomrix_platform_name}.cpp
  ${tomrix_root}/src/platform/station_files_${tomrix_platform_name}.cpp
)

# The program without its entry: the walk, the page, the report and the
# actions, over the platform.
set(tomrix_program_sources
  ${tomrix_root}/src/program/pg_dir_lookup.cpp
  ${tomrix_root}/src/program/hole_list_reader.cpp
  ${tomrix_root}/src/program/page_reader.cpp
  ${tomrix_root}/src/program/file_actions.cpp
  ${tomrix_root}/src/program/open_station.cpp
  ${tomrix_root}/src/program/review_page.cpp
  ${tomrix_root}/src/program/tally_page.cpp
  ${tomrix_root}/src/program/review_run.cpp
  ${tomrix_root}/src/program/output_lines.cpp
  ${tomrix_root}/src/program/age_selection.cpp
  ${tomrix_root}/src/program/station_report.cpp
  ${tomrix_root}/src/program/script_actions.cpp
)
