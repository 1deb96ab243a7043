#!/usr/bin/python3
"""man_pages_test.py SOURCE BUILD PAGE: one manual page of docs/man renders
without a warning under groff and man, and documents what its program says
it takes: every option the program's usage lists is on the page under its
command, every option the page lists the program accepts, and (for tbt-attr)
the page has a section for each command the usage names and none other."""
import atexit
import os
import re
import shutil
import subprocess
import sys
import tempfile

source, build, page_name = sys.argv[1], sys.argv[2], sys.argv[3]
page = os.path.join(source, "docs/man", page_name)

# page -> (the program as run from the build, whether it has commands)
PROGRAMS = {
    "tabulant.1": ([os.path.join(build, "tabulant")], False),
    "tbt-attr.1": ([os.path.join(build, "tools/tbt-attr")], True),
    "tbt-alert.1": ([os.path.join(build, "tools/tbt-alert")], False),
    "tabulant-setup.1": (["bash", os.path.join(source, "desktop/tabulant-setup")], False),
}
OPTION = re.compile(r"(?<![\w./-])(--?[A-Za-z][\w-]*)")
failures = []


def fail(text):
    failures.append(text)


home = tempfile.mkdtemp(prefix="tbt-man-")
atexit.register(shutil.rmtree, home, True)
# No display, no running Tabulant of the user's: the programs only answer.
env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
       "XDG_RUNTIME_DIR": home, "LC_ALL": "C.UTF-8", "MANWIDTH": "80"}


def run(argv):
    done = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=60,
                          stdin=subprocess.DEVNULL)
    return done.returncode, done.stdout + done.stderr


# Rendering: groff's every warning, then man's.
for argv in (["groff", "-ww", "-man", "-z", page], ["man", "--warnings", "-l", page]):
    done = subprocess.run(argv, env=env, capture_output=True, text=True, timeout=60)
    if done.returncode != 0 or done.stderr.strip():
        fail(f"{' '.join(argv[:-1])} warns on {page_name}:\n{done.stderr}")


def page_options(path):
    """{section: {option: takes a value}} from the .TP tags of the page; a tag
    under .SS COMMAND belongs to COMMAND, others to ""."""
    found = {"": {}}
    section = ""
    lines = open(path, encoding="utf-8").read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith(".SH"):
            section = ""
        elif line.startswith(".SS"):
            section = line[3:].strip().strip('"')
            found.setdefault(section, {})
        elif line.startswith(".TP") and i + 1 < len(lines):
            tag = lines[i + 1].replace("\\-", "-")
            tag = re.sub(r"\\f[BIRP]|\\c", "", tag)
            takes_value = re.search(r"\b[A-Z]{3,}\b", tag) is not None
            for option in OPTION.findall(tag):
                found[section][option] = takes_value
    return found


def usage_options(program, has_commands):
    """{command: set of options} as the program's usage lists them, with the
    commands it names; "" holds the options of a program without commands."""
    code, text = run(program + ["--help"])
    listed = {"": set()}
    if not has_commands:
        listed[""] = set(OPTION.findall(text))
        return listed
    name = os.path.basename(program[-1])
    synopsis = re.compile(r"^\s*(?:usage:\s*)?" + re.escape(name) + r"\s+([a-z][\w-]*)(.*)")
    commands = [m.group(1) for m in map(synopsis.match, text.splitlines()) if m]
    for command in commands:
        listed.setdefault(command, set())
        _, own = run(program + [command, "--help"])
        for line in own.splitlines():
            if re.match(re.escape(name) + r"( [a-z]+)?: ", line):
                continue  # a diagnostic ("tbt-attr: unknown option ..."), no usage
            m = synopsis.match(line)
            if m:
                # A synopsis line names its own command's options; a
                # pointer in brackets ("(... export --help)") names none.
                rest = re.sub(r"\(.*?\)", "", m.group(2))
                listed.setdefault(m.group(1), set()).update(OPTION.findall(rest))
            else:
                listed[command].update(OPTION.findall(line))
    return listed


program, has_commands = PROGRAMS[page_name]
documented = page_options(page)
if program is not None:
    listed = usage_options(program, has_commands)
    if has_commands:
        named = set(listed) - {""}
        sections = set(documented) - {""}
        for command in sorted(named - sections):
            fail(f"{page_name} has no section for the command '{command}'")
        for command in sorted(sections - named):
            fail(f"{page_name} documents '{command}', which the usage does not name")
    for command, options in sorted(listed.items()):
        on_page = documented.get(command, {})
        for option in sorted(options - set(on_page)):
            fail(f"{page_name} leaves out {option}" + (f" of {command}" if command else ""))
        # An option only the page lists must be one the program takes: given
        # with a missing path it is no usage error (status 2).
        for option in sorted(set(on_page) - options):
            argv = program + ([command] if command else []) + [option]
            if on_page[option]:
                argv.append("x")
            argv.append(os.path.join(home, "missing"))
            code, text = run(argv)
            if code == 2:
                fail(f"{page_name} lists {option}, which {' '.join(argv[1:])} refuses:\n{text}")

if failures:
    print("\n".join("FAIL: " + f for f in failures))
    sys.exit(1)
print(f"PASS: {page_name}")
