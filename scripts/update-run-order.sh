#!/usr/bin/env bash
# Writes src/app/run-order.txt: the functions a normal run executes, which the release link
# (with lld) places side by side at the start of the program's code. A run then maps that code
# with a few page faults instead of one for nearly every 64 KiB of the 3 MB it would otherwise
# touch here and there. The list only orders code: a stale one costs a few page faults and
# never changes what the program does. Rerun it after changes to the run's flow or the libraries
# it links.
# Needs a release build (cmake --preset release && cmake --build --preset release), valgrind,
# nm and python3. Usage: scripts/update-run-order.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
zorvel="$(cd "$build" 2>/dev/null && pwd)/src/app/zorvel"
if [[ ! -x $zorvel || ! -d $build/demo ]]; then
    echo "no release build in $build: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi
for tool in valgrind nm python3; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -rL "$build/demo" "$work/app"
export ZORVEL_APPDIR="$work/app" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
"$zorvel"  # the first run's own work (settings, picture, boot logo) stays out of the list

# Under callgrind, names undemangled: a second run of the day, then a run rebuilding all pages.
profile() {
    valgrind --tool=callgrind --demangle=no --callgrind-out-file="$work/$1.out" "$zorvel" \
        2>/dev/null
}
profile second
rm -f "$work/app/week.htm" "$work/app/month.htm"
profile rebuild

nm --defined-only --print-size "$zorvel" >"$work/symbols"
python3 - "$work/symbols" "$work/second.out" "$work/rebuild.out" >"$work/run-order.txt" <<'EOF'
import bisect, re, sys

# Every name of each code address: the list must name the symbols the linker sees, and a
# profile reports one alias of several (or an address, for code it has no name for).
names_at, address_of, size_at = {}, {}, {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) == 4 and parts[2] in "tTwWi":
        address = int(parts[0], 16)
        names_at.setdefault(address, []).append(parts[3])
        address_of.setdefault(parts[3], address)
        size_at[address] = max(size_at.get(address, 0), int(parts[1], 16))
starts = sorted(names_at)

def address_for(name):
    if name.startswith("0x"):
        address = int(name, 16)
        at = bisect.bisect_right(starts, address) - 1
        inside = at >= 0 and address < starts[at] + size_at[starts[at]]
        return starts[at] if inside else None
    return address_of.get(name.split("'")[0])

# The second run's functions, then those only the rebuilding run adds, each part by name: the
# order within the gathered code matters little, and a list written again differs only where
# the run changed.
# The entry and the marker after the gathered code bound what the entry maps at once
# (src/app/early_start.cpp).
bounds = ("zorvel_entry", "zorvel_run_code_end")
print("# Functions of a normal run: scripts/update-run-order.sh")
# The entry's first page fault maps its neighbours, among them what it calls.
print(bounds[0])
print("zorvel_fill_startup_pages")
seen = {address_of[name] for name in (*bounds, "zorvel_fill_startup_pages") if name in address_of}
def print_part(part):
    for name in sorted(name for address in part for name in names_at[address]):
        print(name)

for profile in sys.argv[2:]:
    part = set()
    for line in open(profile, errors="replace"):
        found = re.match(r"c?fn=\(\d+\) (.+)", line)
        address = address_for(found.group(1)) if found else None
        if address is not None and address not in seen:
            part.add(address)
    seen |= part
    print_part(part)

# What runs outside valgrind only: the AVX-512 forms of the functions the profile saw in other
# forms (valgrind has no AVX-512), the C library's set-up of the vDSO (valgrind gives the
# program none), and the C library's entry, which the program's own entry jumps to.
profiled = [name for address in seen for name in names_at[address]]
forms = re.compile(r"(avx|sse2|ssse3|sse4)")
stems = {name[:found.start()] for name in profiled if (found := forms.search(name, 1))}
native_only = {"_start", "_dl_new_object", "_dl_setup_hash", "_dl_add_to_namespace_list",
               "_dl_lookup_symbol_x", "do_lookup_x", "check_match"}
unseen = set()
for name, address in address_of.items():
    wider = ("avx512" in name or "evex" in name) and name.startswith(tuple(stems))
    if wider or name in native_only:
        unseen.add(address)
print_part(unseen - seen)
print(bounds[1])
EOF
mv "$work/run-order.txt" src/app/run-order.txt
echo "src/app/run-order.txt: $(grep -vc '^#' src/app/run-order.txt) names"
