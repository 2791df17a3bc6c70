// The forms the station report (--list) is written in, as the command line
// names them.
#pragma once

enum class report_format { text, tsv, json };
