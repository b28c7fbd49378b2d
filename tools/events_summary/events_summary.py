#!/usr/bin/env python3
"""Summary of an analytics event log (the game's --events-log FILE, one JSON object per line).

Prints how many records each back-end accepted per kind and name, then every rejection with
its time, what was refused, the service's error code when it has one, and the reason.

    python3 tools/events_summary/events_summary.py run.jsonl
    python3 tools/events_summary/events_summary.py --rejections-only run.jsonl
    morphway --headless --events-log /dev/stdout ... | python3 tools/events_summary/events_summary.py -

Lines that are not JSON records are counted and named on stderr, never fatal. Exit status: 0,
1 when the file cannot be read, 2 for a wrong command line.
"""

import argparse
import json
import sys
from collections import Counter, OrderedDict


def read_records(stream, source):
    records, bad = [], []
    for number, line in enumerate(stream, 1):
        line = line.strip()
        if not line:
            continue
        try:
            record = json.loads(line, object_pairs_hook=OrderedDict)
        except ValueError as error:
            bad.append((number, "not JSON (%s)" % error))
            continue
        if not isinstance(record, dict) or not all(k in record for k in ("backend", "kind", "name")):
            bad.append((number, "not an event record (needs backend, kind and name)"))
            continue
        records.append(record)
    for number, problem in bad:
        print("%s:%d: %s" % (source, number, problem), file=sys.stderr)
    return records, bad


def text(value):
    return value if isinstance(value, str) else json.dumps(value)


def summary(records, bad, source, rejections_only=False):
    out = []
    rejected = [r for r in records if r.get("kind") == "rejected"]
    accepted = [r for r in records if r.get("kind") != "rejected"]
    out.append("Event log %s: %d records, %d accepted, %d rejected%s" % (
        source, len(records), len(accepted), len(rejected),
        ", %d unreadable lines" % len(bad) if bad else ""))

    if not rejections_only:
        out.append("")
        out.append("Accepted, per back-end, kind and name:")
        counts = Counter((text(r["backend"]), text(r["kind"]), text(r["name"])) for r in accepted)
        if not counts:
            out.append("  (none)")
        width = max([len(n) for (_, _, n) in counts] + [4])
        kwidth = max([len(k) for (_, k, _) in counts] + [4])
        current = None
        for (backend, kind, name), count in sorted(counts.items()):
            if backend != current:
                current = backend
                total = sum(c for (b, _, _), c in counts.items() if b == backend)
                out.append("  %s (%d)" % (backend, total))
            out.append("    %-*s  %-*s %5d" % (kwidth, kind, width, name, count))

        if rejected:
            out.append("")
            out.append("Rejected, per back-end and name:")
            rcounts = Counter((text(r["backend"]), text(r.get("of", "?")), text(r["name"])) for r in rejected)
            rwidth = max(len(n) for (_, _, n) in rcounts)
            bwidth = max(len(b) for (b, _, _) in rcounts)
            owidth = max(len(o) for (_, o, _) in rcounts)
            for (backend, of, name), count in sorted(rcounts.items()):
                out.append("  %-*s  %-*s  %-*s %5d" % (bwidth, backend, owidth, of, rwidth, name, count))

    out.append("")
    out.append("Every rejection:" if rejected else "No rejections.")
    for r in rejected:
        t = r.get("t")
        when = ("%9.3f" % t) if isinstance(t, (int, float)) else "        ?"
        code = " (error %s)" % text(r["code"]) if "code" in r else ""
        params = r.get("params") or {}
        detail = ""
        if isinstance(params, dict) and params:
            detail = " [" + ", ".join("%s=%s" % (k, text(v)) for k, v in params.items()) + "]"
        out.append("  t=%s  %s %s \"%s\"%s: %s%s" % (
            when.strip(), text(r["backend"]), text(r.get("of", "?")), text(r["name"]), code,
            text(r.get("reason", "no reason given")), detail))
    return "\n".join(out) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description="Summarise an analytics event log.")
    parser.add_argument("log", help="event log file (JSON lines), or - for standard input")
    parser.add_argument("--rejections-only", action="store_true", help="print only the rejections")
    args = parser.parse_args(argv)
    try:
        if args.log == "-":
            records, bad = read_records(sys.stdin, "<stdin>")
        else:
            with open(args.log, encoding="utf-8", errors="replace") as stream:
                records, bad = read_records(stream, args.log)
    except OSError as error:
        print("%s: cannot be read: %s" % (args.log, error.strerror or error), file=sys.stderr)
        return 1
    sys.stdout.write(summary(records, bad, args.log if args.log != "-" else "<stdin>",
                             args.rejections_only))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
