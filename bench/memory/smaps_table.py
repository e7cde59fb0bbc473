#!/usr/bin/env python3
"""Where resident memory lies, from snapshots written with VELMORA_BENCH_SMAPS.

  smaps_table.py --bare bare.smaps... --client client.smaps...

Prints, in MB of Rss, one row per part for the bare window and the client (the median over
each one's snapshots), and the difference. Libraries the client maps
beyond the bare window's are split into libmpv's tree (ldd of libmpv) and the rest.
"""
import os
import re
import statistics
import subprocess
import sys

def parse(path):
    maps, info = [], ""
    current = None
    with open(path, errors="replace") as f:
        text = f.read()
    head, _, info = text.partition("=== malloc_info\n")
    for line in head.splitlines():
        m = re.match(r"^([0-9a-f]+)-([0-9a-f]+) (\S+) \S+ \S+ \d+\s*(.*)$", line)
        if m:
            current = {
                "start": int(m.group(1), 16),
                "end": int(m.group(2), 16),
                "perms": m.group(3),
                "path": m.group(4).strip(),
                "rss": 0,
                "anon": 0,
            }
            maps.append(current)
            continue
        m = re.match(r"^(Rss|Anonymous):\s+(\d+) kB", line)
        if m and current is not None:
            current["rss" if m.group(1) == "Rss" else "anon"] = int(m.group(2))
    return maps, info


def malloc_totals(info):
    """Bytes the allocator holds in its arenas and in its own mmaps, and the free part of them."""
    # The last <total> and <system> lines belong to the whole allocator, after every <heap>.
    tail = info[info.rfind("</heap>"):] if "</heap>" in info else info
    free = sum(int(x) for x in re.findall(r'<total type="(?:fast|rest)" count="\d+" size="(\d+)"', tail))
    mmap = re.findall(r'<total type="mmap" count="\d+" size="(\d+)"', tail)
    current = re.findall(r'<system type="current" size="(\d+)"', tail)
    return {
        "free": free,
        "mmap": int(mmap[0]) if mmap else 0,
        "arenas": int(current[0]) if current else 0,
        "heaps": len(re.findall(r"<heap nr=", info)),
    }


def libmpv_tree():
    try:
        out = subprocess.run(["ldd", "/usr/lib/x86_64-linux-gnu/libmpv.so.2"], capture_output=True, text=True).stdout
    except OSError:
        return set()
    names = {os.path.realpath("/usr/lib/x86_64-linux-gnu/libmpv.so.2").rsplit("/", 1)[-1]}
    for line in out.splitlines():
        m = re.search(r"=>\s+(\S+)", line)
        if m:
            names.add(os.path.realpath(m.group(1)).rsplit("/", 1)[-1])
    return names


def base(path):
    return path.rsplit("/", 1)[-1]


def classify(maps, bare_libs, mpv_libs, exe_names):
    rows = {}

    def add(key, kib):
        rows[key] = rows.get(key, 0) + kib

    for i, m in enumerate(maps):
        p, rss = m["path"], m["rss"]
        if rss == 0:
            continue
        name = base(p)
        size = (m["end"] - m["start"]) // 1024
        if p == "[heap]":
            add("anon: [heap] (main malloc arena)", rss)
        elif p == "[stack]":
            add("anon: main thread stack", rss)
        elif p.startswith("[") :
            add("anon: " + p, rss)
        elif p == "":
            prev = maps[i - 1] if i > 0 else None
            guarded = prev and prev["path"] == "" and prev["perms"].startswith("---") and prev["end"] == m["start"]
            if "x" in m["perms"]:
                add("anon: executable (JIT code)", rss)
            elif guarded and (prev["end"] - prev["start"]) == 4096 and size in (8192, 2048, 1024, 512, 256):
                add("anon: thread stacks", rss)
            elif (m["start"] & ((64 << 20) - 1)) == 0 and size <= 65536 or guarded and (prev["start"] & ((64 << 20) - 1)) == 0:
                add("anon: malloc thread arenas", rss)
            else:
                add("anon: other mmap (big malloc blocks, GL buffers, JS heap)", rss)
        elif p.startswith("/SYSV") or p.startswith("/dev/shm") or p.startswith("/memfd:"):
            add("shared memory (SYSV/shm/memfd)", rss)
        elif name in exe_names:
            add("file: the program itself", rss)
        elif name.startswith("libLLVM"):
            add("file: libLLVM", rss)
        elif re.search(r"(_dri\.so|libgallium|libGL|libEGL|libglapi|libgbm|libdrm|mesa)", name):
            add("file: Mesa / GL", rss)
        elif name.startswith("libQt6") or "/qt6/" in p:
            add("file: Qt libraries and plugins", rss)
        elif re.search(r"\.(ttf|otf|ttc|pfb)$", name, re.I) or "fontconfig" in p:
            add("file: fonts and font caches", rss)
        elif name.startswith("libicu"):
            add("file: ICU", rss)
        elif ".so" in name:
            if name in bare_libs:
                add("file: other libraries the bare window maps too", rss)
            elif name in mpv_libs:
                add("file: libmpv and the libraries it pulls in", rss)
            else:
                add("file: other libraries only the client maps", rss)
        else:
            add("file: other files (locale, caches)", rss)
    return rows


def main():
    args = sys.argv[1:]
    if "--bare" not in args or "--client" not in args:
        sys.exit(__doc__)
    split = args.index("--client")
    bares = [parse(p) for p in args[1:split]]
    clients = [parse(p) for p in args[split + 1:]]
    if not bares or not clients:
        sys.exit(__doc__)
    bare_libs = {base(m["path"]) for maps, _ in bares for m in maps if ".so" in m["path"]}
    mpv_libs = libmpv_tree()
    exe = {"bench_bare", "velmora-bench", "velmora"}
    bare_rows = [classify(m, bare_libs, mpv_libs, exe) for m, _ in bares]
    client_rows = [classify(m, bare_libs, mpv_libs, exe) for m, _ in clients]

    def with_malloc(rows, info):
        t = malloc_totals(info)
        rows["  malloc: size of its arenas (reserved, not all resident)"] = t["arenas"] // 1024
        rows["  malloc: its own mmaps (blocks over the mmap threshold)"] = t["mmap"] // 1024
        rows["  malloc: free in its bins, kept by the allocator"] = t["free"] // 1024
        return rows, t["heaps"]

    bare_rows, bare_heaps = zip(*[with_malloc(r, info) for r, (_, info) in zip(bare_rows, bares)])
    client_rows, client_heaps = zip(*[with_malloc(r, info) for r, (_, info) in zip(client_rows, clients)])
    keys = sorted({k for r in bare_rows + client_rows for k in r})
    keys = [k for k in keys if not k.startswith("  ")] + [k for k in keys if k.startswith("  ")]
    print(f"{'part (Rss, MB)':62} {'bare':>7} {'client':>7} {'diff':>7}")
    tb = tc = 0.0
    for k in keys:
        b = statistics.median(r.get(k, 0) for r in bare_rows) / 1024
        c = statistics.median(r.get(k, 0) for r in client_rows) / 1024
        if not k.startswith("  "):
            tb += b
            tc += c
        print(f"{k:62} {b:7.1f} {c:7.1f} {c - b:+7.1f}")
    print(f"{'  malloc: arenas (one per thread that allocated)':62} {statistics.median(bare_heaps):7.0f} {statistics.median(client_heaps):7.0f}")
    print(f"{'total Rss (the rows not indented)':62} {tb:7.1f} {tc:7.1f} {tc - tb:+7.1f}")


if __name__ == "__main__":
    main()
