#!/usr/bin/env bash
# Whole normal runs of the release build on a copy of the demo folder, timed side by side with
# an empty process (/bin/true) and a peer program writing one month page (remind -pp | rem2html),
# then counted in instructions (callgrind) and peak resident memory. See bench/README.md.
# Needs a release build: cmake --preset release && cmake --build --preset release.
# Usage: bench/run-bench.sh [build folder] ; RUNS=15 by default.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
runs=${RUNS:-15}
zorvel="$(cd "$build" 2>/dev/null && pwd)/src/app/zorvel"
# zorvel hands --import over to zorvel-dates beside it.
if [[ ! -x $zorvel || ! -x ${zorvel%/*}/zorvel-dates || ! -d $build/demo ]]; then
    echo "no release build in $build: cmake --preset release && cmake --build --preset release" >&2
    exit 1
fi
for tool in hyperfine valgrind python3; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
if ! command -v remind >/dev/null || ! command -v rem2html >/dev/null; then
    sudo=$([[ $(id -u) -eq 0 ]] || echo sudo)
    $sudo apt-get install -y remind >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A program folder: the demo, settings of its own, the first run's work (settings, picture,
# boot logo) already done so that every timed run is an ordinary one.
prepare_folder() {
    cp -rL "$build/demo" "$work/$1"
    ZORVEL_APPDIR="$work/$1" XDG_CONFIG_HOME="$work/$1-config" "$zorvel"
}
# A command line running zorvel on a folder (both sides of a comparison pay for env alike).
zorvel_on() {
    echo "env ZORVEL_APPDIR=$work/$1 XDG_CONFIG_HOME=$work/$1-config $zorvel"
}
no_pages() {
    echo "rm -f $work/$1/week.htm $work/$1/month.htm"
}
# Hyperfine times a command's runs one after another, then the next command's: on a shared
# virtual machine whose speed drifts over a minute, the ratios would compare different moments.
# Each run is a round of its own instead, every command timed once in turn (after one untimed
# run), and the medians are taken over all rounds.
side_by_side() {
    rm -f "$work"/times-*.json
    for ((round = 1; round <= runs; round++)); do
        hyperfine -N --style basic --warmup 1 --runs 1 \
            --export-json "$work/times-$round.json" "$@" >/dev/null
    done
}
median_ms() {
    python3 - "$work" "$@" <<'EOF'
import glob, json, statistics, sys
times = {}
for path in glob.glob(sys.argv[1] + "/times-*.json"):
    for result in json.load(open(path))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
print(" ".join("%.3f" % (statistics.median(times[name]) * 1000) for name in sys.argv[2:]))
EOF
}
ratio() {
    python3 -c "import sys; print('%.2f' % (float(sys.argv[1]) / float(sys.argv[2])))" "$1" "$2"
}

prepare_folder app
cat >"$work/reminders.rem" <<'EOF'
REM 1 Jan MSG New Year
REM 7 Jan MSG Christmas
REM 23 Feb MSG Defender's Day
REM 8 Mar MSG Women's Day
REM 1 May MSG Spring and Labour Day
REM 9 May MSG Victory Day
REM 12 Jun MSG Russia Day
REM 4 Nov MSG Unity Day
REM Mon MSG Week starts
EOF

echo "== Time (median of $runs rounds, each command once a round)"
# Without a shell in between: the peer's pipeline pays for the one it needs.
(
    export ZORVEL_APPDIR="$work/app" XDG_CONFIG_HOME="$work/app-config"
    side_by_side \
        -n empty -n rebuild -n day -n remind \
        --prepare true --prepare "$(no_pages app)" --prepare true --prepare true \
        /bin/true "$zorvel" "$zorvel" \
        "sh -c 'remind -pp $work/reminders.rem | rem2html >$work/remind-month.htm 2>/dev/null'"
) >/dev/null
read -r empty rebuild day remind <<<"$(median_ms empty rebuild day remind)"
printf '%-44s %8s ms\n' "empty process (/bin/true)" "$empty" \
    "rebuilding run (day, week, month pages)" "$rebuild" \
    "second run of the day (day page only)" "$day" \
    "remind -pp | rem2html (one month page)" "$remind"
printf '%-44s %8s  (target <= 3)\n' "rebuilding run / empty process" "$(ratio "$rebuild" "$empty")"
printf '%-44s %8s  (target <= 0.15)\n' "rebuilding run / remind" "$(ratio "$rebuild" "$remind")"
printf '%-44s %8s  (target <= 2)\n' "second run / empty process" "$(ratio "$day" "$empty")"
printf '%-44s %8s\n' "second run / remind" "$(ratio "$day" "$remind")"

echo "== Instructions (callgrind, repeatable)"
instructions() {
    ZORVEL_APPDIR="$work/$1" XDG_CONFIG_HOME="$work/$1-config" \
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$zorvel" 2>&1 |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
$(no_pages app)
rebuild_ir=$(instructions app)
day_ir=$(instructions app)
printf '%-44s %12s  (target <= 4,000,000)\n' "rebuilding run" "$rebuild_ir"
printf '%-44s %12s\n' "second run of the day" "$day_ir"

echo "== Peak resident memory"
$(no_pages app)
rss=$(ZORVEL_APPDIR="$work/app" XDG_CONFIG_HOME="$work/app-config" \
    /usr/bin/time -f %M "$zorvel" 2>&1 >/dev/null | tail -1)
printf '%-44s %8s KiB  (target <= 6144)\n' "rebuilding run" "$rss"

echo "== 10,000 personal dates in mydates.mdb (rebuilding runs)"
prepare_folder dates
python3 - "$work/dates/mydates.mdb" <<'EOF'
import random, sqlite3, sys
random.seed(7)
db = sqlite3.connect(sys.argv[1])
db.executemany('INSERT INTO "Т_МоиДаты" VALUES (?, ?, ?)',
               [(random.randint(1, 28), random.randint(1, 12), "Дата %d" % i)
                for i in range(10000)])
db.commit()
EOF
side_by_side \
    -n demo -n dates --prepare "$(no_pages app)" --prepare "$(no_pages dates)" \
    "$(zorvel_on app)" "$(zorvel_on dates)" >/dev/null
read -r demo dates <<<"$(median_ms demo dates)"
$(no_pages dates)
dates_ir=$(instructions dates)
printf '%-44s %8s ms  (target <= 1)\n' "added time" \
    "$(python3 -c "print('%.3f' % ($dates - $demo))")"
printf '%-44s %12s\n' "added instructions" "$((dates_ir - rebuild_ir))"

echo "== 100,000-file picture folder (runs that change the picture)"
prepare_folder picts
python3 - "$work/many-picts" <<'EOF'
import os, sys
os.makedirs(sys.argv[1])
for i in range(100000):
    open(os.path.join(sys.argv[1], "photo%06d%s" % (i, (".jpg", ".gif", ".bmp", ".txt")[i % 4])),
         "w").close()
EOF
settings() { echo "$work/$1-config/TAV/T4K/1.01/Main.ini"; }
sed -i "s|^PictureDirectory=.*|PictureDirectory=$work/many-picts/|" "$(settings picts)"
# The last change of picture moved back a year: each run chooses a new one.
due() { echo "sed -i s/^LastDate=.*/LastDate=01.01.2000/ $(settings "$1")"; }
side_by_side \
    -n demo -n picts --prepare "$(due app)" --prepare "$(due picts)" \
    "$(zorvel_on app)" "$(zorvel_on picts)" >/dev/null
read -r demo picts <<<"$(median_ms demo picts)"
printf '%-44s %8s ms  (target <= 100)\n' "added time" \
    "$(python3 -c "print('%.3f' % ($picts - $demo))")"

echo "== Import of an address book of 10,000 contacts (zorvel --import, fresh mydates.mdb)"
# Cards as phones and mail programs write them: names, telephones, addresses; most with a
# birthday, some with an anniversary too, some with neither.
python3 - "$work/contacts.vcf" <<'EOF'
import random, sys
random.seed(11)
first = ["Анна", "Борис", "Вера", "Глеб", "Дарья", "Егор", "Жанна", "Илья", "Ксения", "Лев"]
last = ["Петров", "Иванов", "Сидоров", "Кузнецов", "Смирнов", "Попов", "Лебедев", "Козлов"]
with open(sys.argv[1], "w", newline="") as out:
    for i in range(10000):
        given, family = random.choice(first), random.choice(last) + "-%d" % i
        lines = ["BEGIN:VCARD", "VERSION:3.0", "N:%s;%s;;;" % (family, given),
                 "FN:%s %s" % (given, family), "TEL;TYPE=CELL:+7 900 %07d" % i,
                 "EMAIL;TYPE=INTERNET:contact%d@example.org" % i,
                 "ADR;TYPE=HOME:;;ул. Садовая\\, %d;Москва;;101000;Россия" % (i % 200 + 1)]
        if i % 10 != 0:
            lines.append("BDAY:%04d-%02d-%02d" % (random.randint(1940, 2010),
                                                  random.randint(1, 12), random.randint(1, 28)))
        if i % 7 == 0:
            lines.append("ANNIVERSARY:%04d%02d%02d" % (random.randint(1970, 2020),
                                                       random.randint(1, 12),
                                                       random.randint(1, 28)))
        lines.append("END:VCARD")
        out.write("\r\n".join(lines) + "\r\n")
EOF
cp -rL "$build/demo" "$work/import"
# Every timed import starts from the demo's personal dates again.
fresh_dates="cp $build/demo/mydates.mdb $work/import/mydates.mdb"
(
    export ZORVEL_APPDIR="$work/import" XDG_CONFIG_HOME="$work/import-config"
    side_by_side \
        -n empty -n read -n preview -n import \
        --prepare true --prepare true --prepare "$fresh_dates" --prepare "$fresh_dates" \
        /bin/true "wc -l $work/contacts.vcf" \
        "$zorvel --import --dry-run $work/contacts.vcf" "$zorvel --import $work/contacts.vcf"
) >/dev/null
read -r empty read preview import <<<"$(median_ms empty read preview import)"
printf '%-44s %8s ms\n' "empty process (/bin/true)" "$empty" \
    "wc -l of the file (reading it once)" "$read" \
    "import --dry-run (read, check, preview)" "$preview" \
    "import (the same, and the rows written)" "$import"
printf '%-44s %8s ms  (target <= 1000)\n' "import" "$import"
printf '%-44s %8s\n' "import / wc -l" "$(ratio "$import" "$read")" \
    "import / empty process" "$(ratio "$import" "$empty")"
$fresh_dates
import_ir=$(ZORVEL_APPDIR="$work/import" XDG_CONFIG_HOME="$work/import-config" \
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null \
    "$zorvel" --import "$work/contacts.vcf" 2>&1 >/dev/null |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p' | tail -1)
printf '%-44s %12s\n' "import, instructions (callgrind)" "$import_ir"
