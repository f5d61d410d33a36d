# Lists a gdspy-written library with streamscope-list and compares it record
# by record with klayout's own dump of the same file (strm2gdstxt).
#
# klayout's dump is written from its layout database, so it keeps the records
# of each element and the order of the structures but sorts the elements of a
# structure by layer: elements are compared in order inside, as a set across.
# Run with /usr/bin/python3 (it needs python3-gdspy):
#   crosscheck.py LISTER FIXTURE WORKDIR
import os
import re
import subprocess
import sys

NAMES = ("HEADER BGNLIB LIBNAME UNITS ENDLIB BGNSTR STRNAME ENDSTR BOUNDARY PATH SREF AREF "
         "TEXT LAYER DATATYPE WIDTH XY ENDEL SNAME COLROW TEXTNODE NODE TEXTTYPE PRESENTATION "
         "SPACING STRING STRANS MAG ANGLE UINTEGER USTRING REFLIBS FONTS PATHTYPE GENERATIONS "
         "ATTRTABLE STYPTABLE STRTYPE ELFLAGS ELKEY LINKTYPE LINKKEYS NODETYPE PROPATTR "
         "PROPVALUE BOX BOXTYPE PLEX BGNEXTN ENDEXTN").split()
ELEMENTS = {"BOUNDARY", "PATH", "SREF", "AREF", "TEXT", "NODE", "BOX"}


def value_of(name, text):
    """The value both dumps show for a record: numbers, names and point counts."""
    if name in ("LAYER", "DATATYPE", "TEXTTYPE", "PATHTYPE", "BOXTYPE", "NODETYPE"):
        return int(re.findall(r"-?\d+", text)[0])
    if name == "COLROW":
        return tuple(int(v) for v in re.findall(r"\d+", text)[:2])
    if name in ("STRNAME", "SNAME"):
        return text.split()[-1]
    return None


def our_records(listing):
    records = []
    for line in listing.splitlines():
        m = re.match(r"^([0-9A-F]{2})([0-9A-F]{2})[ >](.*)$", line)
        if not m:
            continue
        name = NAMES[int(m.group(1), 16)]
        rest = m.group(3)
        if name == "XY":
            count = re.search(r"(\d+) points", rest)
            records.append([name, int(count.group(1)) if count else 1])
        else:
            records.append([name, value_of(name, rest)])
    return records


def klayout_records(dump):
    records = []
    for line in dump.splitlines():
        line = line.strip()
        if not line:
            continue
        word = line.split()[0]
        if word in NAMES:
            rest = line[len(word):]
            records.append([word, 1 if word == "XY" else value_of(word, rest)])
        elif re.match(r"^-?\d+: -?\d+$", line) and records and records[-1][0] == "XY":
            records[-1][1] += 1
        else:
            raise SystemExit("unexpected line in klayout's dump: %r" % line)
    return records


def structure(records):
    """(library records, [(structure name, records outside elements, sorted elements)])."""
    head, structures, element, current = [], [], None, None
    for rec in records:
        name = rec[0]
        if name == "BGNSTR":
            current = [None, [name], []]
            structures.append(current)
        elif current is None:
            head.append(name)
        elif name in ELEMENTS:
            element = [tuple(rec)]
        elif element is not None:
            element.append(tuple(rec))
            if name == "ENDEL":
                current[2].append(tuple(element))
                element = None
        else:
            if name == "STRNAME":
                current[0] = rec[1]
            current[1].append(name)
    for s in structures:
        s[2].sort()
    return head, structures


def main():
    lister, fixture, work = sys.argv[1:4]
    fresh = os.path.join(work, "gdspy_mix.gds")
    here = os.path.dirname(os.path.abspath(__file__))
    subprocess.run(["/usr/bin/python3", os.path.join(here, "make_fixture.py"), fresh], check=True)
    if open(fresh, "rb").read() != open(fixture, "rb").read():
        raise SystemExit("the committed fixture differs from what make_fixture.py writes now")

    run = subprocess.run([lister, fixture], capture_output=True, text=True)
    if run.returncode != 0:
        raise SystemExit("streamscope-list failed (%d): %s" % (run.returncode, run.stderr))
    ours = our_records(run.stdout)

    dump = os.path.join(work, "gdspy_mix.txt")
    env = dict(os.environ, LD_LIBRARY_PATH="/usr/lib/klayout")
    subprocess.run(["/usr/lib/klayout/strm2gdstxt", fixture, dump], check=True, env=env)
    theirs = klayout_records(open(dump).read())

    a, b = structure(ours), structure(theirs)
    if a != b:
        print("streamscope:", a, "\nklayout:    ", b, sep="\n")
        raise SystemExit("the listing and klayout's dump differ")
    elements = sum(len(s[2]) for s in a[1])
    kinds = sorted({e[0][0] for s in a[1] for e in s[2]})
    print("agree: %d records, %d structures, %d elements (%s)" %
          (len(ours), len(a[1]), elements, " ".join(kinds)))
    for must in ("SREF", "AREF", "PATH", "TEXT", "BOUNDARY"):
        if must not in kinds:
            raise SystemExit("the fixture has no %s" % must)


main()
