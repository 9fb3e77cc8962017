#!/usr/bin/env bash
# Runs the freshly built zorvel on a copy of the demo program folder at a pinned moment, three
# times with different settings, and checks the pages it writes and ships in headless Chromium.
#
#   run-check.sh ZORVEL_BINARY SOURCE_DIR BUILD_DIR [ZORVEL_DATA_BINARY]
#
# With the data tool, the copy's databases are rebuilt with a few personal dates (one without a
# description) and the moon of 2024, so the reminder and the user's dates show on the pages.
# Exit 77 (skipped) when node or chromium is absent. SCREENSHOTS=DIR also writes a PNG of each
# page into DIR/run1, DIR/run2 and DIR/run3; KEEP=1 keeps the work folder.
set -euo pipefail

zorvel=${1:?zorvel binary}
source_dir=$(cd "${2:?source dir}" && pwd)
build_dir=$(cd "${3:?build dir}" && pwd)
data_tool=${4:-}
# shellcheck source=node-env.sh
source "$source_dir/tests/browser/node-env.sh"
command -v faketime >/dev/null || { echo "FAIL: faketime is not installed"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-browser.XXXXXX")
[ "${KEEP:-0}" = 1 ] && echo "work folder: $work" || trap 'rm -rf "$work"' EXIT
app="$work/app"

demo="$build_dir/demo"
if [ -f "$demo/main.dat" ]; then
    mkdir -p "$app" && cp -r "$demo/." "$app/"
    with_data=1
    with_dates=0
    if [ -n "$data_tool" ]; then
        printf '%s\n' $'4\t3\tДень рождения Анны' $'6\t3\tГодовщина свадьбы' \
            $'7\t3\tГодовщина свадьбы' $'8\t3\t' >"$work/mydates.tsv"
        missing_days=()
        [ "$(ls "$source_dir"/data/calendar/[01][0-9].tsv | wc -l)" = 12 ] ||
            missing_days=(--allow-missing-days)
        "$data_tool" --data "$source_dir/data" --config "$app/config.ini" --out "$app" \
            --mydates "$work/mydates.tsv" --moon-year 2024 "${missing_days[@]}" >/dev/null
        with_dates=1
    fi
else
    echo "NOTE: no databases in $demo; checking the template without calendar data"
    mkdir -p "$app" && cp -r "$source_dir/share/zorvel/." "$app/"
    with_data=0
    with_dates=0
fi

# A TV listing: yesterday's block, then today's with an ended programme and programmes to come.
mkdir -p "$work/listtv"
printf '%s\r\n' \
    '; Телепрограмма для проверки страниц' \
    '03.03.2024' \
    'Первый канал' \
    '0101 20:00 21:30 "Вчерашний фильм"' \
    '04.03.2024' \
    'Первый канал' \
    '0100 07:00 08:30 Утренние новости' \
    '0301 19:30 21:10 "Ирония судьбы, или С лёгким паром!"' \
    'Культура' \
    '0102 10:00 11:00 Рассказы о театре: выпуск 3' \
    '0109 12:00 12:20 "Ну, погоди!"' |
    iconv -f UTF-8 -t WINDOWS-1251 >"$work/listtv/listtv.dat"

settings="$work/config/TAV/T4K/1.01/Main.ini"
mkdir -p "$(dirname "$settings")"

# Writes the settings of one run (Key=Value lines) over the previous ones.
settings() { printf '%s\n' "$@" >"$settings"; }

run_zorvel() {
    local moment=$1
    # libfaketime comes before the sanitizer runtime in the preload list.
    env -u DISPLAY -u ZORVEL_WINDIR ZORVEL_APPDIR="$app" XDG_CONFIG_HOME="$work/config" \
        XDG_DATA_HOME="$work/data" TZ=UTC \
        ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
        faketime "$moment" "$zorvel" || {
        echo "FAIL: zorvel exited with $? at $moment; its log:"
        iconv -f WINDOWS-1251 -t UTF-8 "$app/log.txt" 2>/dev/null | tail -20
        return 1
    }
}

check() {
    local run=$1
    shift
    local shots=()
    [ -n "${SCREENSHOTS:-}" ] && shots=(--screenshots "$SCREENSHOTS/$run")
    echo "== $run"
    node "$node_dir/check-pages.mjs" --browser "$browser" --app-dir "$app" "${shots[@]}" "$@"
}

data_words() { ((with_data)) && echo "$1" || true; }
dates_words() { ((with_dates)) && echo "$1" || true; }

status=0

# Run 1, Monday 4 March 2024, first run of the month: the day page with the built-in picture,
# the month grid, the TV listing under the date, the user's links and the reminder of the
# personal dates (the same description on two days in a row is announced once); week and
# month rebuilt, the date without a description shown empty.
settings FullScreenPicture=0 InternalPicture=1 NoPicture=0 Period=1 Left=0 BackGround=0 \
    MonthOnScreen=1 LinksBottom=0 ListTV=1 "ListTVPath=$work/listtv/listtv.dat" ListTVPlace=1 \
    Reminder=3 Logo=0
run_zorvel '2024-03-04 09:00:00' || status=1
check run1 \
    --expect "day=марта,ПН,ВСК,ПОИСК В СЕТИ,ВИКИПЕДИЯ,Ирония судьбы,х/ф,Культура$(data_words \
        ',Именинники')$(dates_words ',День рождения Анны. 6 марта Годовщина свадьбы. ')" \
    --expect 'year.htm=2024,март' \
    --expect "month.htm=март 2024$(data_words ',Знаменательные даты,Именинники')$(dates_words \
        ',| День рождения Анны,| Годовщина свадьбы')" \
    --expect "week.htm=понедельник,4 марта,10 марта$(data_words ',Восход,Именинники')$(dates_words \
        ',День рождения Анны,Годовщина свадьбы')" ||
    status=1

# Run 2, same day: full-screen picture with its own style sheet, the link bar at the bottom
# with the TV listing at its head.
settings FullScreenPicture=1 InternalPicture=0 NoPicture=0 Period=0 PictureFileName=zima.jpg \
    "PictureDirectory=$app/picts/" CenterWallpaper=1 Left=1 LinksBottom=1 ListTV=1 \
    "ListTVPath=$work/listtv/listtv.dat" ListTVPlace=0 MonthOnScreen=0 Logo=0
run_zorvel '2024-03-04 18:00:00' || status=1
check run2 --pages day \
    --expect 'day=марта,МОИ ССЫЛКИ,СОЗДАТЬ СООБЩЕНИЕ,ПОГОДА,Ирония судьбы' || status=1

# Run 3, next day: no picture cell, a texture background and the stretched picture.
settings FullScreenPicture=0 InternalPicture=0 NoPicture=1 Period=1 BackGround=3 \
    "BackGroundTextureFile=$app/picts/uzor.jpg" Resize=1 AutoResolution=0 Resolution=1024 \
    MonthOnScreen=1 LinksBottom=0 ListTV=0 Logo=0
run_zorvel '2024-03-05 09:00:00' || status=1
check run3 --pages day --expect 'day=марта,ПН,ПОИСК В СЕТИ' || status=1

exit $status
