#!/usr/bin/env python3
"""Random script programs run three ways by trellis-run: without a reporter
(the run loop's decoded form), with a reporter of the position markers alone
(the decoded form passing each marker) and with a reporter asked at every
instruction (the plain loop). Standard output, standard error and the exit
code must be the same in the three runs, and the two reporters must be given
the same positions.

Each program mixes integers, reals, complex numbers, texts and maths
functions of one number in scalars, arrays and a matrix; reads and stores
elements by computed indexes; runs nested loops whose counters the bodies
change, do-while loops and a function called from the loops. Some end on
purpose: a run-time error raised at a line the generator knows, which every
run must name, or an element index that leaves its array.

    random_programs.py RUNNER [--seed S] [--count N] [--work DIR] [--keep]
                              [--reference OTHER_RUNNER]

With --reference, the plain run of another build (an older one, say) must
give the same output, errors and exit code too. The programs of one seed are
always the same. A program whose runs differ is kept in the work folder
(RUNNER's outputs beside it) and named; the exit code is 1 when any differs,
0 when all agree.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

SIZE = 16  # the arrays' length; every computed index stays below it
ROWS = 8   # the matrix is ROWS x ROWS
INTS = ["a", "b", "c"]
REALS = ["x", "y", "z"]
COMPLEXES = ["p", "q"]
# Maths functions of one number: some make integers reals, some keep them.
FUNCTIONS = ["sqrt", "sqr", "sin", "exp", "trunc", "round", "atan", "cosh"]
RELATIONS = ["<", ">", "<=", ">=", "==", "!="]


class Program:
    """Lines of a program and the line of its planned error (0: none)."""

    def __init__(self, rng):
        self.rng = rng
        self.lines = []
        self.error_line = 0
        self.error_planned = rng.random() < 0.25
        self.calls = rng.random() < 0.5

    def add(self, text):
        self.lines.append(text)
        return len(self.lines)

    def text(self):
        return "\n".join(self.lines) + "\n"


def pick(rng, items):
    return items[rng.randrange(len(items))]


def int_constant(rng):
    return str(pick(rng, [0, 1, 2, 3, 7, -4, 100, 40000, 2147483000]))


def real_constant(rng):
    return pick(rng, ["0.5", "1.25", "-2.75", "3.0", "0.001", "1e-301", "12.5", "0.0"])


def index_of(rng, counters):
    """An index below SIZE for counters in 0..7 (computed, or a constant)."""
    if not counters:
        return str(rng.randrange(SIZE))
    i = pick(rng, counters)
    j = pick(rng, counters)
    return pick(rng, [i, f"{i} + 1", f"{i} * 2", f"{SIZE - 1} - {i}", f"{i} + {j}", f"{i} * 1.5",
                      f"{i} / 2", f"({i} + {j}) / 2", str(rng.randrange(SIZE))])


def row_of(rng, counters):
    if not counters:
        return str(rng.randrange(ROWS))
    i = pick(rng, counters)
    return pick(rng, [i, f"{ROWS - 1} - {i}", f"{i} / 2", str(rng.randrange(ROWS))])


def int_operand(rng, counters):
    choices = [lambda: pick(rng, INTS), lambda: int_constant(rng),
               lambda: f"ai[{index_of(rng, counters)}]"]
    if counters:
        choices.append(lambda: pick(rng, counters))
    return pick(rng, choices)()


def int_expr(rng, counters, depth=0):
    if depth > 2 or rng.random() < 0.35:
        return int_operand(rng, counters)
    op = pick(rng, ["+", "-", "*"])
    left, right = int_expr(rng, counters, depth + 1), int_expr(rng, counters, depth + 1)
    return f"({left} {op} {right})" if rng.random() < 0.3 else f"{left} {op} {right}"


def real_operand(rng, counters, program):
    choices = [lambda: pick(rng, REALS), lambda: real_constant(rng),
               lambda: f"ad[{index_of(rng, counters)}]",
               lambda: f"m[{row_of(rng, counters)}][{row_of(rng, counters)}]",
               lambda: int_operand(rng, counters),
               lambda: f"sqrt({pick(rng, REALS)} * {pick(rng, REALS)})",
               lambda: f"{pick(rng, FUNCTIONS)}({pick(rng, [pick(rng, REALS), int_operand(rng, counters)])})",
               lambda: f"({pick(rng, REALS + INTS)} {pick(rng, RELATIONS)} {int_operand(rng, counters)})"]
    if program.calls:
        choices.append(lambda: f"f({pick(rng, REALS)}, {int_operand(rng, counters)})")
    return pick(rng, choices)()


def real_expr(rng, counters, program, depth=0):
    if depth > 2 or rng.random() < 0.3:
        return real_operand(rng, counters, program)
    op = pick(rng, ["+", "-", "*", "/", "+", "*"])
    left = real_expr(rng, counters, program, depth + 1)
    right = real_expr(rng, counters, program, depth + 1)
    return f"({left} {op} {right})" if rng.random() < 0.3 else f"{left} {op} {right}"


def complex_expr(rng, counters, program):
    z = pick(rng, COMPLEXES)
    other = pick(rng, [pick(rng, COMPLEXES), "(0+I1)", "(1.5+I2)", real_operand(rng, counters, program),
                       f"ac[{index_of(rng, counters)}]"])
    return f"{z} {pick(rng, ['+', '-', '*', '/'])} {other}"


def condition(rng, counters, program):
    rel = pick(rng, RELATIONS)
    kind = rng.randrange(3)
    if kind == 0:
        return f"{int_expr(rng, counters)} {rel} {int_operand(rng, counters)}"
    if kind == 1:
        return f"{real_expr(rng, counters, program)} {rel} {real_operand(rng, counters, program)}"
    return (f"({real_operand(rng, counters, program)} > {real_constant(rng)}) != "
            f"(ad[{index_of(rng, counters)}] > {real_constant(rng)})")


def statement(rng, program, counters, indent, depth):
    """Appends one statement (some take several lines) to the program."""
    pad = "  " * indent
    roll = rng.random()
    if program.error_planned and program.error_line == 0 and counters and roll < 0.15:
        i = pick(rng, counters)
        program.error_line = program.add(f"{pad}if ({i} == {rng.randrange(3)}) runtime(\"stopped at \", {i});")
    elif roll < 0.16:
        program.add(f"{pad}{pick(rng, INTS)} = {int_expr(rng, counters)};")
    elif roll < 0.34:
        program.add(f"{pad}{pick(rng, REALS)} = {real_expr(rng, counters, program)};")
    elif roll < 0.40:
        program.add(f"{pad}{pick(rng, REALS)} = {pick(rng, REALS)} {pick(rng, ['+', '-', '*'])} "
                    f"{real_operand(rng, counters, program)};")
    elif roll < 0.48:
        program.add(f"{pad}ad[{index_of(rng, counters)}] = {real_expr(rng, counters, program)};")
    elif roll < 0.52:
        program.add(f"{pad}ai[{index_of(rng, counters)}] = {int_expr(rng, counters)};")
    elif roll < 0.56:
        program.add(f"{pad}m[{row_of(rng, counters)}][{row_of(rng, counters)}] = {real_expr(rng, counters, program)};")
    elif roll < 0.61:
        target = pick(rng, COMPLEXES + ["ac[" + index_of(rng, counters) + "]"])
        program.add(f"{pad}{target} = {complex_expr(rng, counters, program)};")
    elif roll < 0.65:
        part = pick(rng, [pick(rng, INTS), pick(rng, REALS), '";"', pick(rng, COMPLEXES)])
        program.add(f"{pad}s = s + {part} + \",\";")
    elif roll < 0.69:
        program.add(f"{pad}{pick(rng, INTS + REALS)}{pick(rng, ['++', '--'])};")
    elif roll < 0.73 and counters:
        # the body changes its loop's counter (only upwards: the loop ends)
        i = counters[-1]
        program.add(f"{pad}if ({int_operand(rng, counters)} > {int_constant(rng)}) {i} = {i} + 1;")
    elif roll < 0.75:
        # a copy of one variable into another (an integer into a real or a
        # complex, a real into a complex, or one of the same kind)
        target = pick(rng, INTS + REALS + COMPLEXES)
        sources = INTS if target in INTS else INTS + REALS if target in REALS else INTS + REALS + COMPLEXES
        program.add(f"{pad}{target} = {pick(rng, sources + counters)};")
    elif roll < 0.77:
        program.add(f"{pad}printf({pick(rng, INTS)}, \" \", {pick(rng, REALS)}, \" \", "
                    f"{pick(rng, COMPLEXES)}, \" \", ad[{index_of(rng, counters)}], \"\\n\");")
    elif roll < 0.79 and counters and program.error_planned and program.error_line == 0:
        # an index that leaves the array in some pass (the run ends there)
        program.add(f"{pad}{pick(rng, REALS)} = ad[{pick(rng, counters)} * 3 + {rng.randrange(4, 9)}];")
        program.error_line = -1
    elif roll < 0.90 and depth < 3:
        loop(rng, program, counters, indent, depth)
    else:
        program.add(f"{pad}if ({condition(rng, counters, program)}) {{")
        block(rng, program, counters, indent + 1, depth + 1, rng.randrange(1, 3))
        if rng.random() < 0.5:
            program.add(f"{pad}}} else {{")
            block(rng, program, counters, indent + 1, depth + 1, rng.randrange(1, 3))
        program.add(f"{pad}}}")


def block(rng, program, counters, indent, depth, count):
    for _ in range(count):
        statement(rng, program, counters, indent, depth)


def loop(rng, program, counters, indent, depth):
    pad = "  " * indent
    names = [n for n in ["i", "j", "k"] if n not in counters]
    if not names:
        return
    i = names[0]
    n = rng.randrange(2, 7)
    if rng.random() < 0.75:
        program.add(f"{pad}for ({i} = 0; {i} < {n}; {i}++) {{")
        block(rng, program, counters + [i], indent + 1, depth + 1, rng.randrange(1, 5))
    else:
        program.add(f"{pad}{i} = 0;")
        program.add(f"{pad}do {{")
        block(rng, program, counters + [i], indent + 1, depth + 1, rng.randrange(1, 4))
        program.add(f"{pad}  {i} = {i} + 1;")
        program.add(f"{pad}}} while ({i} < {n});")
        return
    program.add(f"{pad}}}")


def generate(seed):
    rng = random.Random(seed)
    program = Program(rng)
    program.add(f"int a = {int_constant(rng)}; int b = 3; int c; int i; int j; int k;")
    program.add(f"double x = {real_constant(rng)}; double y = 2.5; double z;")
    program.add("complex p = 1+I2; complex q; string s;")
    program.add(f"double ad[{SIZE}]; int ai[{SIZE}]; complex ac[{SIZE}]; double m[{ROWS}][{ROWS}];")
    program.add(f"for (i = 0; i < {SIZE}; i++) {{ ad[i] = i * 0.75 - 3; ai[i] = 5 - i; ac[i] = (1+I1) * i; }}")
    if program.calls:
        program.add("function f(u, v) {")
        program.add("  int t; double w = u;")
        program.add(f"  for (t = 0; t < 3; t++) w = w * 0.5 + v - {real_constant(rng)};")
        program.add("  return w;")
        program.add("}")
    for _ in range(rng.randrange(2, 6)):
        statement(rng, program, [], 0, 0)
        if rng.random() < 0.6:
            loop(rng, program, [], 0, 0)
    program.add("printf(a, \" \", b, \" \", c, \" \", x, \" \", y, \" \", z, \" \", p, \" \", q, \"\\n\");")
    program.add("printf(s, \"\\n\", ad, \"\\n\", ai, \"\\n\", ac, \"\\n\", m, \"\\n\");")
    return program


MODES = {
    "decoded": [],
    "markers": ["--timeout", "100000", "--positions", "positions"],
    "plain": ["--timeout", "100000", "--every-instruction", "--positions", "positions"],
}


def run(runner, folder, mode):
    result = subprocess.run([runner] + MODES[mode] + ["program.tr"], cwd=folder, capture_output=True,
                            timeout=120, env=dict(os.environ, HOME=folder, BRANTEL_USERDIR=folder))
    positions = ""
    if os.path.exists(os.path.join(folder, "positions")):
        with open(os.path.join(folder, "positions"), encoding="latin-1") as f:
            positions = f.read()
        os.remove(os.path.join(folder, "positions"))
    return result.stdout, result.stderr, result.returncode, positions


def check(runner, work, seed, reference=None):
    """Runs the program of the seed three ways (and the reference's plain
    way); answers the differences (empty when all agree)."""
    program = generate(seed)
    folder = os.path.join(work, f"program{seed}")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "program.tr"), "w", encoding="ascii") as f:
        f.write(program.text())
    runs = {mode: run(runner, folder, mode) for mode in MODES}
    if reference:
        runs["reference"] = run(reference, folder, "plain")
    problems = []
    names = ("standard output", "standard error", "exit code")
    for mode in [m for m in runs if m != "plain"]:
        for part in range(3):
            if runs[mode][part] != runs["plain"][part]:
                problems.append(f"{names[part]} differs between the {mode} and the plain run")
    if any(runs[m][3] != runs["plain"][3] for m in runs if m != "decoded"):
        problems.append("the reporters were given different positions")
    out, err, code, _ = runs["plain"]
    if code not in (0, 2):
        problems.append(f"exit code {code}: {err.decode('latin-1')[:300]}")
    if program.error_line > 0 and code == 2 and b"stopped at" in err:
        if f"@ line {program.error_line}(".encode() not in err:
            problems.append(f"the error does not name line {program.error_line}")
    for mode, (o, e, c, _) in runs.items():
        for name, data in (("out", o), ("err", e)):
            with open(os.path.join(folder, f"{mode}.{name}"), "wb") as f:
                f.write(data)
    return problems, code


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("runner")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=100)
    parser.add_argument("--work", default="")
    parser.add_argument("--keep", action="store_true", help="keep the programs that agree too")
    parser.add_argument("--reference", default="", help="another trellis-run whose plain runs must agree")
    args = parser.parse_args()
    runner = os.path.abspath(args.runner)
    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="random_programs.")
    os.makedirs(work, exist_ok=True)
    failed = 0
    ended = 0
    for n in range(args.count):
        seed = args.seed * 1000003 + n
        problems, code = check(runner, work, seed, os.path.abspath(args.reference) if args.reference else None)
        ended += code == 2
        if problems:
            failed += 1
            print(f"program{seed}: " + "; ".join(problems))
        elif not args.keep:
            shutil.rmtree(os.path.join(work, f"program{seed}"))
    print(f"{args.count - failed} of {args.count} programs agree in the three runs "
          f"({ended} of them end on a run-time error); seed {args.seed}, work folder {work}")
    if not args.work and not failed and not args.keep:
        shutil.rmtree(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
