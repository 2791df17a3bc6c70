#!/usr/bin/env python3
"""Checks the systemd user units of the nightly tidy as `cmake --install`
installs them: systemd-analyze verifies them (no manager needed), then the
service's commands, read from the installed unit for one station with a
per-station settings file applied as the user manager applies them, are run
on a station whose hole lists are back-dated: the defaults, each action, the
days, and values that are neither, which must end the run as a usage error
with a message (for the journal) and touch nothing. Then the defaults on
stations at paths that hold $, ${...}, %, spaces and components beginning
with -: the program must work in exactly that directory, the one that
ReadWritePaths= keeps writable.

Usage: nightly_tidy_test.py BUILD_DIRECTORY [CMAKE]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

DAY = 24 * 60 * 60


class UnitError(Exception):
    pass


def systemd_words(text):
    """Splits a setting's value into words as systemd does: whitespace
    separates, single and double quotes group, and C escapes are
    unescaped in and out of quotes."""
    escapes = {"\\": "\\", "'": "'", '"': '"', "n": "\n", "t": "\t", " ": " "}
    words, word, quote, in_word, i = [], "", None, False, 0
    while i < len(text):
        c = text[i]
        if c == "\\":
            if i + 1 >= len(text) or text[i + 1] not in escapes:
                raise UnitError("an escape this parser does not know in: " + text)
            word += escapes[text[i + 1]]
            in_word = True
            i += 2
            continue
        if quote:
            if c == quote:
                quote = None
            else:
                word += c
        elif c in "'\"":
            quote, in_word = c, True
        elif c.isspace():
            if in_word:
                words.append(word)
            word, in_word = "", False
        else:
            word += c
            in_word = True
        i += 1
    if quote:
        raise UnitError("unbalanced quotes in: " + text)
    if in_word:
        words.append(word)
    return words


def expand_specifiers(text, specifiers):
    def one(match):
        letter = match.group(1)
        if letter not in specifiers:
            raise UnitError("a specifier this test does not know: %" + letter)
        return specifiers[letter]
    return re.sub(r"%(.)", one, text)


def expand_environment(word, environment):
    """A word of a command line as systemd expands it when the service
    starts, after its specifiers: ${NAME} replaced, $$ made $, any other $
    kept. A word that is all $NAME (split into words) the unit does not
    use."""
    if re.fullmatch(r"\$[A-Za-z_][A-Za-z0-9_]*", word):
        raise UnitError("a $NAME word, which this test does not expand: " + word)
    out, i = "", 0
    while i < len(word):
        if word.startswith("$$", i):
            out, i = out + "$", i + 2
        elif word.startswith("${", i) and "}" in word[i:]:
            end = word.index("}", i)
            out += environment.get(word[i + 2:end], "")
            i = end + 1
        else:
            out, i = out + word[i], i + 1
    return out


def read_environment_file(path, environment):
    """KEY=value lines; blank lines and comments skipped; a value wholly in
    quotes loses them."""
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if not line or line[0] in "#;":
                continue
            key, equals, value = line.partition("=")
            key, value = key.strip(), value.strip()
            if not equals or not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", key):
                raise UnitError("not an assignment: " + line)
            if len(value) >= 2 and value[0] == value[-1] and value[0] in "'\"":
                value = value[1:-1]
            environment[key] = value


def read_service(path, station, config_home, home):
    """What the user manager would run for the instance of the template
    `path` whose instance is `station`: the commands, in order, the
    directory they run in (None: the home directory) and the paths that
    ReadWritePaths= keeps writable."""
    instance = subprocess.run(["systemd-escape", "--path", station], check=True,
                              capture_output=True, text=True).stdout.strip()
    # Only the newline goes: a path may end in a space.
    unescaped = subprocess.run(["systemd-escape", "--unescape", "--path", instance], check=True,
                               capture_output=True, text=True).stdout[:-1]
    specifiers = {"i": instance, "f": unescaped, "E": config_home, "h": home, "%": "%"}
    settings, section = [], None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.strip()
            if not line or line[0] in "#;":
                continue
            if line.endswith("\\"):
                raise UnitError("a continued line, which this test does not read: " + line)
            if line.startswith("["):
                section = line
                continue
            key, _, value = line.partition("=")
            if section == "[Service]":
                settings.append((key, value))
    environment = {}
    for key, value in settings:
        if key == "Environment":
            for assignment in systemd_words(expand_specifiers(value, specifiers)):
                name, _, assigned = assignment.partition("=")
                environment[name] = assigned
    for key, value in settings:
        if key == "EnvironmentFile":
            optional = value.startswith("-")
            file = expand_specifiers(value[1:] if optional else value, specifiers)
            if os.path.exists(file) or not optional:
                read_environment_file(file, environment)
    # WorkingDirectory= is one path, its specifiers put in and nothing
    # else expanded; a leading - only makes a missing one no failure.
    working_directory = None
    writable = []
    for key, value in settings:
        if key == "WorkingDirectory":
            working_directory = expand_specifiers(value[1:] if value.startswith("-") else value,
                                                  specifiers)
        if key == "ReadWritePaths":
            writable += [expand_specifiers(word.lstrip("-+"), specifiers)
                         for word in systemd_words(value)]
    commands = []
    for wanted in ("ExecStartPre", "ExecStart"):
        for key, value in settings:
            if key != wanted:
                continue
            words = [expand_specifiers(word, specifiers) for word in systemd_words(value)]
            if not words[0].startswith("/"):
                raise UnitError(key + " does not start with an absolute path: " + value)
            commands.append([expand_environment(word, environment) for word in words])
    if not commands or commands[-1][0] == "/bin/sh":
        raise UnitError("no ExecStart= of the program in " + path)
    return commands, working_directory, writable


def station_run(command, cwd):
    """The directory that the program's command line makes it work in,
    started in cwd (-C DIR, the last given, as the unit would pass it)."""
    directory = cwd
    for i, word in enumerate(command[:-1]):
        if word == "--":
            break
        if word in ("-C", "--directory"):
            directory = os.path.join(directory, command[i + 1])
        elif word.startswith("--directory="):
            directory = os.path.join(directory, word[len("--directory="):])
    return directory


def run_service(commands, cwd):
    """Runs the commands as a oneshot service does: in order, stopping at
    the first that fails. Returns the last status and what all wrote."""
    out = err = ""
    for command in commands:
        done = subprocess.run(command, cwd=cwd, capture_output=True, text=True, timeout=120)
        out, err = out + done.stdout, err + done.stderr
        if done.returncode != 0:
            return done.returncode, out, err
    return 0, out, err


def make_station(station):
    """Hole lists 40 and 35 days old, one 10 days old; all but one with an
    act file. Returns the names, oldest first."""
    os.makedirs(station)
    now = time.time()
    for base, days, act in (("1A2F", 40, True), ("2C00", 35, False), ("1B00", 10, True)):
        files = [base + ".HOL"] + ([base + ".ACT"] if act else [])
        for name in files:
            with open(os.path.join(station, name), "wb") as file:
                file.write(b"\x00" * 16)
            os.utime(os.path.join(station, name), (now - days * DAY, now - days * DAY))


def state_of(station):
    return sorted(os.listdir(station))


FAKED_OUT_OLD = ["1A2F.DL", "1B00.ACT", "1B00.HOL", "2C00.DL"]
DELETED_OLD = ["1B00.ACT", "1B00.HOL"]
UNTOUCHED = ["1A2F.ACT", "1A2F.HOL", "1B00.ACT", "1B00.HOL", "2C00.HOL"]

# Settings file (None: none), the status, the files left, what standard
# output must hold, line by line, and what standard error must hold.
CASES = [
    ("the defaults: fake out after 30 days", None, 0, FAKED_OUT_OLD,
     ["1A2F.HOL: faked out", "2C00.HOL: faked out"], None),
    ("delete", "TOMRIX_ACTION=delete\n", 0, DELETED_OLD,
     ["1A2F.HOL: deleted", "2C00.HOL: deleted"], None),
    ("fake out named, with comments and quotes", "# nightly\nTOMRIX_ACTION=\"fake-out\"\n", 0,
     FAKED_OUT_OLD, ["1A2F.HOL: faked out", "2C00.HOL: faked out"], None),
    ("fewer days", "TOMRIX_DAYS=5\n", 0, ["1A2F.DL", "1B00.DL", "2C00.DL"],
     ["1A2F.HOL: faked out", "1B00.HOL: faked out", "2C00.HOL: faked out"], None),
    ("more days", "TOMRIX_DAYS=38\nTOMRIX_ACTION=delete\n", 0,
     ["1B00.ACT", "1B00.HOL", "2C00.HOL"], ["1A2F.HOL: deleted"], None),
    ("days with d", "TOMRIX_DAYS=36d\n", 0, ["1A2F.DL", "1B00.ACT", "1B00.HOL", "2C00.HOL"],
     ["1A2F.HOL: faked out"], None),
    ("days beyond every file", "TOMRIX_DAYS=100\n", 0, UNTOUCHED, [],
     "tomrix: no hole list is older than 100 days"),
    ("another option as the action", "TOMRIX_ACTION=list\n", 2, UNTOUCHED, [],
     "TOMRIX_ACTION must be fake-out or delete, not 'list'"),
    ("an abbreviation as the action", "TOMRIX_ACTION=del\n", 2, UNTOUCHED, [],
     "TOMRIX_ACTION must be fake-out or delete, not 'del'"),
    ("options after the action", "TOMRIX_ACTION=delete --dry-run\n", 2, UNTOUCHED, [],
     "not 'delete --dry-run'"),
    ("a command as the action", "TOMRIX_ACTION=$(touch INJECTED)`touch INJECTED`\n", 2, UNTOUCHED, [],
     "not '$(touch INJECTED)`touch INJECTED`'"),
    ("an empty action", "TOMRIX_ACTION=\n", 2, UNTOUCHED, [], "not ''"),
    ("days that are no number", "TOMRIX_DAYS=thirty\n", 2, UNTOUCHED, [],
     "--older-than needs a whole number of days"),
    ("an option after the days", "TOMRIX_DAYS=30 --delete\n", 2, UNTOUCHED, [],
     "--older-than needs a whole number of days"),
    ("no days", "TOMRIX_DAYS=\n", 2, UNTOUCHED, [], "--older-than needs a whole number of days"),
]


def verify_units(units, runtime):
    """systemd-analyze's verdict on the templates and on one instance of
    each: any message is a failure."""
    environment = dict(os.environ, XDG_RUNTIME_DIR=runtime)
    names = [os.path.join(units, "tomrix@.service"), os.path.join(units, "tomrix@.timer"),
             os.path.join(units, "tomrix@home-op-station.service"),
             os.path.join(units, "tomrix@home-op-station.timer")]
    done = subprocess.run(["systemd-analyze", "--user", "--man=no", "verify"] + names,
                          env=environment, capture_output=True, text=True, timeout=120)
    if done.returncode != 0 or done.stdout or done.stderr:
        return ["systemd-analyze verify: status %d\n%s%s" % (done.returncode, done.stdout, done.stderr)]
    return []


# Stations at paths that a word of a command line would not carry as they
# are: each must be the directory the program works in, and the one that
# ReadWritePaths= keeps writable. Components of the path under home.
STATION_PATHS = [
    ("${TOMRIX_DAYS}",),
    ("stations", "${TOMRIX_ACTION}-${HOME}"),
    ("$HOME", "station"),
    ("$$", "$"),
    ("100% %i%f", "station"),
    ("pacsat station", "two  spaces "),
    ("-C", "--delete"),
    ("-", "-n station"),
]


def run_case(service, program, home, station, case):
    """Runs the service for a fresh station at `station` with one case's
    settings; returns what went otherwise than the case says."""
    description, settings, status, left, lines, message = case
    config_home = os.path.join(home, ".config")
    shutil.rmtree(station, ignore_errors=True)
    make_station(station)
    instance = subprocess.run(["systemd-escape", "--path", station], check=True,
                              capture_output=True, text=True).stdout.strip()
    settings_file = os.path.join(config_home, "tomrix", instance + ".conf")
    if os.path.exists(settings_file):
        os.remove(settings_file)
    if settings is not None:
        with open(settings_file, "w", encoding="utf-8") as file:
            file.write(settings)
    commands, working_directory, writable = read_service(service, station, config_home, home)
    # Without WorkingDirectory= the manager starts it in the home directory.
    cwd = working_directory if working_directory is not None else home
    problems = []
    if commands[-1][0] != program:
        problems.append("ExecStart= runs %s, not the installed %s" % (commands[-1][0], program))
    if station_run(commands[-1], cwd) != station:
        problems.append("the program works in %r" % station_run(commands[-1], cwd))
    if writable != [station]:
        problems.append("ReadWritePaths= names %s" % writable)
    got_status, out, err = run_service(commands, cwd)
    got_lines = out.splitlines()
    got_left = state_of(station)
    if got_status != status:
        problems.append("status %d, not %d" % (got_status, status))
    if got_left != sorted(left):
        problems.append("left %s, not %s" % (got_left, sorted(left)))
    if got_lines != lines:
        problems.append("wrote %s, not %s" % (got_lines, lines))
    if message is None and err:
        problems.append("said on standard error: " + err)
    if message is not None and message not in err:
        problems.append("said %r, not %r" % (err, message))
    if os.path.exists(os.path.join(home, "INJECTED")) or os.path.exists(
            os.path.join(station, "INJECTED")):
        problems.append("ran a command from the settings")
    for name in got_left:
        if name.endswith(".DL") and os.path.getsize(os.path.join(station, name)) != 0:
            problems.append(name + " is not empty")
    if not problems:
        return []
    return ["%s at %r (%s): %s\n  commands: %s, in %r"
            % (description, station, settings, "; ".join(problems), commands, cwd)]


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    build = sys.argv[1]
    cmake = sys.argv[2] if len(sys.argv) == 3 else "cmake"
    failures = []
    scratch = tempfile.mkdtemp(prefix="tomrix-nightly.")
    try:
        prefix = os.path.join(scratch, "prefix")
        subprocess.run([cmake, "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        units = os.path.join(prefix, "lib", "systemd", "user")
        program = os.path.join(prefix, "bin", "tomrix")
        runtime = os.path.join(scratch, "runtime")
        os.mkdir(runtime, 0o700)
        failures += verify_units(units, runtime)

        home = os.path.join(scratch, "home")
        os.makedirs(os.path.join(home, ".config", "tomrix"))
        service = os.path.join(units, "tomrix@.service")
        for case in CASES:
            # A path with a space and a - in it, as systemd-escape escapes them.
            failures += run_case(service, program, home, os.path.join(home, "pacsat station-1"), case)
        for where in STATION_PATHS:
            failures += run_case(service, program, home, os.path.join(home, *where), CASES[0])
    except (UnitError, subprocess.CalledProcessError) as error:
        failures.append(str(error))
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    for failure in failures:
        print("FAIL " + failure)
    if failures:
        return 1
    print("%d settings and %d station paths ran as documented; the units verify"
          % (len(CASES), len(STATION_PATHS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
