#!/usr/bin/env bash
# Proves that check-pages.mjs sees each fault it is there for: a folder of small pages, one sound
# and one per fault, must give "ok" for the sound page and the named problem for every other.
#
#   selftest.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$(cd "${1:?source dir}" && pwd)
build_dir=$(cd "${2:?build dir}" && pwd)
# shellcheck source=node-env.sh
source "$source_dir/tests/browser/node-env.sh"

app=$(mktemp -d "${TMPDIR:-/tmp}/zorvel-selftest.XXXXXX")
trap 'rm -rf "$app"' EXIT
mkdir -p "$app/images"
cp "$source_dir/share/zorvel/images/sun.gif" "$app/images/"
printf 'body { color: #000000; }\r\n' >"$app/good.css"
printf 'body { background: url(images/absent.jpg); }\r\n' >"$app/badurl.css"

head="<html><head><meta http-equiv='Content-Type' content='text/html; charset=windows-1251'>"

# page NAME BODY: writes NAME in windows-1251 with CR LF, like the pages of the program.
page() {
    printf '%s\r\n' "$head" "$2" '</body></html>' | iconv -f UTF-8 -t WINDOWS-1251 >"$app/$1"
}

sound="<link rel='stylesheet' href='good.css'></head><body><a name='top'></a><p>Понедельник, 4 марта</p>
<img src='images/sun.gif'><a href='file://$app/month.htm#m1'>месяц</a>
<a href='mailto:'>почта</a><a href='https://example.org/'>сайт</a><a href='#top'>на верх</a>"

page good.htm "$sound"
page month.htm "</head><body><a name='m1'></a><p>Март</p>"
page picture.htm "</head><body><p>Картинка</p><img src='file:///$app/images/absent.gif'>"
page sheet.htm "<link rel='stylesheet' href='file:///${app}/absent.css'></head><body><p>Стиль</p>"
page cssurl.htm "<link rel='stylesheet' href='badurl.css'></head><body><p>Фон</p>"
page link.htm "</head><body><p>Ссылка</p><a href='$app/postcard.htm'>открытка</a>"
page anchor.htm "</head><body><p>Якорь</p><a href='month.htm#m9'>месяц</a>"
page windows.htm "</head><body><p>Путь</p><a href='c:\\zorvel\\month.htm'>месяц</a>"
page words.htm "</head><body><p>Вторник</p>"
# UTF-8 bytes under a windows-1251 declaration, and a byte that windows-1251 leaves undefined.
printf '%s\r\n' "$head" '</head><body><p>Понедельник, 4 марта</p></body></html>' >"$app/utf8.htm"
printf '%s\r\n' "$head" '</head><body><p>' >"$app/undefined.htm"
printf '\xcc\xe0\xf0\xf2 \x98</p></body></html>\r\n' >>"$app/undefined.htm"

set +e
output=$(node "$node_dir/check-pages.mjs" --browser "$browser" --app-dir "$app" \
    --pages good.htm,picture.htm,sheet.htm,cssurl.htm,link.htm,anchor.htm,windows.htm,words.htm,utf8.htm,undefined.htm,week.htm \
    --expect 'good.htm=понедельник,МАРТА' --expect 'words.htm=Среда' 2>&1)
code=$?
set -e
echo "$output"

status=0
expect() {
    grep -qF -- "$1" <<<"$output" || { echo "SELFTEST FAIL: no line with: $1"; status=1; }
}
expect 'ok   good.htm'
expect 'picture "file:///'"$app"'/images/absent.gif" did not load'
expect "style sheet \"file:///$app/absent.css\" did not load"
expect "local resource failed to load: file://$app/images/absent.jpg"
expect "link \"$app/postcard.htm\" points to a missing file $app/postcard.htm"
expect "link \"month.htm#m9\" names the anchor #m9 that $app/month.htm lacks"
expect 'link "c:\zorvel\month.htm" uses the scheme c: that no browser opens here'
expect 'text lacks the expected "Среда"'
expect 'text looks like UTF-8 bytes read as windows-1251'
expect 'text holds the control character U+0098'
expect "FAIL week.htm: the page does not exist"
expect 'check-pages: 10 page(s) failed'
[ "$code" = 1 ] || { echo "SELFTEST FAIL: exit code $code, not 1"; status=1; }

# A written page that is not there yet passes only when allowed.
skipped=$(node "$node_dir/check-pages.mjs" --browser "$browser" --app-dir "$app" --pages week.htm \
    --allow-missing-written) && grep -qF 'SKIP week.htm' <<<"$skipped" ||
    { echo "SELFTEST FAIL: no skip"; status=1; }
exit $status
