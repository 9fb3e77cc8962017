#!/usr/bin/env bash
# Regenerates the pictures installed in the program folder template
# (share/zorvel/): page backgrounds, month titles, sun and moon, the sample
# picture folder and the monthly boot logos.  The outputs are committed, so a
# normal build never needs ImageMagick; run this only after changing it.
#
# Needs: bash, ImageMagick 6 `convert` (Debian: imagemagick) and the DejaVu
# fonts (Debian: fonts-dejavu-core), which carry Cyrillic.
#
# Usage: tools/images/make-images.sh [output-folder]   (default share/zorvel)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:-$root/share/zorvel}

command -v convert >/dev/null || { echo "convert not found: apt-get install imagemagick" >&2; exit 1; }

font_dir=/usr/share/fonts/truetype/dejavu
serif_bold=$font_dir/DejaVuSerif-Bold.ttf
sans=$font_dir/DejaVuSans.ttf
sans_bold=$font_dir/DejaVuSans-Bold.ttf
for f in "$serif_bold" "$sans" "$sans_bold"; do
    [[ -f $f ]] || { echo "font missing: $f (apt-get install fonts-dejavu-core)" >&2; exit 1; }
done

mkdir -p "$out/images" "$out/picts" "$out/Logos"

# A fixed seed keeps the noise-based pictures identical from run to run, so
# regenerating does not churn the committed files.
im() { convert -seed 1999 "$@"; }

# ---------------------------------------------------------------------------
# Page backgrounds.  Small seamless tiles (noise blurred with a tiling virtual
# pixel), mapped onto two close colours so black text stays readable.
tile() { # tile <light colour> <dark colour> <output>
    im -size 160x160 xc: +noise Random -channel G -separate +channel \
        -virtual-pixel tile -blur 0x10 -auto-level \
        +level-colors "$2,$1" -strip "$3"
}
tile '#F4F8FF' '#DCE8F8' "$out/images/back-winter.jpg.tmp.png"
tile '#F6FCEC' '#DDEFC8' "$out/images/back-spring.gif.tmp.png"
tile '#FFFBE6' '#F6EAB8' "$out/images/back-summer.jpg.tmp.png"
tile '#FFF6EA' '#F4DDBC' "$out/images/back-autumn.jpg.tmp.png"
tile '#1C1C22' '#050507' "$out/images/back-black.jpg.tmp.png"
for name in back-winter back-summer back-autumn back-black; do
    im "$out/images/$name.jpg.tmp.png" -quality 80 -strip "$out/images/$name.jpg"
done
# The spring background is a GIF; 32 colours are plenty for a soft tile.
im "$out/images/back-spring.gif.tmp.png" +dither -colors 32 -strip "$out/images/back-spring.gif"
rm -f "$out"/images/*.tmp.png

# ---------------------------------------------------------------------------
# Month titles: the Russian month name on a transparent ground, at the exact
# sizes the day page writes into its <img> tags.
month_titles=(
    "january 215 Январь #1F4E96"
    "february 157 Февраль #2A5CA8"
    "march 126 Март #2E7D32"
    "april 139 Апрель #388E3C"
    "may 110 Май #2E7D32"
    "june 97 Июнь #B8860B"
    "july 112 Июль #C0641A"
    "august 164 Август #A0522D"
    "september 111 Сентябрь #B5451B"
    "october 143 Октябрь #8B3A1A"
    "november 134 Ноябрь #6B4A2A"
    "december 101 Декабрь #1F4E96"
)
for row in "${month_titles[@]}"; do
    read -r file width text colour <<<"$row"
    # label: with both sizes given picks the largest point size that fits;
    # the hard alpha threshold avoids grey fringes in the one-bit GIF mask.
    im -background none -fill "$colour" -font "$serif_bold" -gravity center \
        -size "$((width - 4))x49" "label:$text" \
        -gravity center -extent "${width}x55" \
        -channel A -threshold 50% +channel -strip "$out/images/$file.gif"
done

# ---------------------------------------------------------------------------
# Sun and moon of the week page, 56x42.
im -size 56x42 xc:none -stroke '#E89A00' -strokewidth 2 \
    -draw 'line 28,2 28,8' -draw 'line 28,34 28,40' \
    -draw 'line 6,21 12,21' -draw 'line 44,21 50,21' \
    -draw 'line 13,7 17,11' -draw 'line 39,31 43,35' \
    -draw 'line 43,7 39,11' -draw 'line 17,31 13,35' \
    -fill '#FFC400' -stroke '#E89A00' -strokewidth 1 -draw 'circle 28,21 28,11' \
    -channel A -threshold 50% +channel -strip "$out/images/sun.gif"
# The crescent: a disc with an offset disc cut out of it (DstOut).
im -size 56x42 xc:none -fill '#F2E6A0' -stroke '#B8A040' -strokewidth 1 \
    -draw 'circle 26,21 26,5' \
    \( -size 56x42 xc:none -fill black -draw 'circle 34,16 34,3' \) \
    -compose DstOut -composite \
    -channel A -threshold 50% +channel -strip "$out/images/moon.gif"

# ---------------------------------------------------------------------------
# Sample desktop pictures for the picture folder: simple landscapes, 1024x768.
landscape() { # landscape <sky top> <sky bottom> <ground args...> -- <output> <extra output args...>
    local top=$1 bottom=$2; shift 2
    local draw=()
    while [[ $1 != -- ]]; do draw+=("$1"); shift; done
    shift
    local dest=$1; shift
    im -size 1024x768 "gradient:$top-$bottom" "${draw[@]}" "$@" -strip "$dest"
}

landscape '#8FB4DC' '#E8F0FA' \
    -fill '#FFFFFF' -draw 'circle 820,140 820,95' \
    -fill '#F4F8FF' -draw 'ellipse 250,820 620,330 180,360' \
    -fill '#E6EEF8' -draw 'ellipse 820,860 560,330 180,360' \
    -fill '#2F4F3F' -draw 'polygon 140,520 100,600 180,600' -draw 'polygon 140,470 90,560 190,560' \
    -fill '#2F4F3F' -draw 'polygon 700,560 660,640 740,640' -draw 'polygon 700,510 650,600 750,600' \
    -- "$out/picts/zima.jpg" -quality 70

landscape '#9CCBF0' '#EAF6FF' \
    -fill '#FFF3A0' -draw 'circle 160,130 160,80' \
    -fill '#8CC866' -draw 'ellipse 300,800 700,300 180,360' \
    -fill '#74B450' -draw 'ellipse 860,820 520,290 180,360' \
    -fill '#FFFFFF' -draw 'ellipse 600,150 110,35 0,360' -draw 'ellipse 680,170 90,30 0,360' \
    -- "$out/picts/vesna.jpg" -quality 70

landscape '#3E8EDE' '#BFE3FF' \
    -fill '#FFE04A' -draw 'circle 860,120 860,60' \
    -fill '#2E7AB8' -draw 'rectangle 0,470 1024,768' \
    -fill '#F0D890' -draw 'ellipse 512,900 700,280 180,360' \
    -fill '#FFFFFF' -draw 'ellipse 260,160 120,35 0,360' \
    -- "$out/picts/leto.jpg" -quality 70

# GIF pictures: flat colours without dithering keep them small.
landscape '#F2B866' '#FCE6C4' \
    -fill '#E0602A' -draw 'circle 512,420 512,360' \
    -fill '#B8642A' -draw 'ellipse 200,820 640,330 180,360' \
    -fill '#9A4A1E' -draw 'ellipse 860,840 560,320 180,360' \
    -fill '#5A3A20' -draw 'rectangle 300,480 312,600' -fill '#D88A20' -draw 'circle 306,460 306,405' \
    -fill '#5A3A20' -draw 'rectangle 760,500 772,640' -fill '#C8501A' -draw 'circle 766,480 766,420' \
    -- "$out/picts/osen.gif" +dither -colors 16

landscape '#6F8FB8' '#DDE6F0' \
    -fill '#FFFFFF' -draw 'circle 200,140 200,110' \
    -fill '#5A6478' -draw 'polygon 0,620 220,260 420,560 600,220 820,540 1024,300 1024,768 0,768' \
    -fill '#F4F6FA' -draw 'polygon 180,326 220,260 262,330 238,318 220,336 200,318' \
    -fill '#F4F6FA' -draw 'polygon 556,290 600,220 648,296 622,284 600,300 578,282' \
    -fill '#3E6A3E' -draw 'polygon 0,700 1024,660 1024,768 0,768' \
    -- "$out/picts/gory.gif" +dither -colors 16

# A pattern rather than a landscape: soft diagonal stripes.
im -size 1024x768 xc:'#EAF2EA' -fill '#D2E4D2' -stroke none \
    -draw "$(for x in $(seq -800 96 1024); do printf 'polygon %d,0 %d,0 %d,768 %d,768 ' \
        "$x" "$((x + 48))" "$((x + 48 + 768))" "$((x + 768))"; done)" \
    -quality 70 -strip "$out/picts/uzor.jpg"

# The winter picture has a style sheet of its own: in the full-screen picture
# mode the day page links it instead of default.css.
cat >"$out/picts/zima.css" <<'CSS'
/* Style for the winter picture: dark blue text on the light snowy sky. */
body      { font-family: Arial, Helvetica, sans-serif; color: #102040; }
.body     { background-position: center; background-repeat: no-repeat; }
.Links, .links   { color: #1F3F7F; text-decoration: none; font-weight: bold; }
.Links:hover, .links:hover { color: #B02020; text-decoration: underline; }
.DATETEXT, .datetext { color: #102858; text-decoration: none; }
.DEVIS, .devis   { color: #7A1F1F; font-style: italic; }
.SUNMOON, .sunmoon { color: #203860; }
.Names, .NAMES, .names { color: #1F4E96; text-decoration: none; }
.TODAYTEXT, .TodayText, .todaytext { color: #102040; }
.MyLinks, .mylinks { color: #1F3F7F; text-decoration: none; }
.MyLinks:hover, .mylinks:hover { color: #B02020; text-decoration: underline; }
CSS

# ---------------------------------------------------------------------------
# Boot logos: 320x400, 8-bit palette BMP (BMP3, 256 colours), one per month.
# The boot screen stretches them to a 4:3 display, so each is drawn at
# 640x480 and squeezed to 320x400; text then looks right when shown.
logo_months=(Январь Февраль Март Апрель Май Июнь Июль Август Сентябрь Октябрь Ноябрь Декабрь)
logo_days=(31 29 31 30 31 30 31 31 30 31 30 31)
logo_top=('#1F4E96' '#2A5CA8' '#2E7D32' '#388E3C' '#2E7D32' '#B8860B'
          '#C0641A' '#A0522D' '#B5451B' '#8B3A1A' '#6B4A2A' '#1F4E96')
heads=(ПН ВТ СР ЧТ ПТ СБ ВС)
for m in $(seq 1 12); do
    i=$((m - 1))
    args=()
    # Grid: 7 columns x 6 rows below the title; the month starts on the first
    # column, since the picture serves every year.
    x0=40 y0=118 cw=80 rh=48
    for c in 0 1 2 3 4 5 6; do
        colour='#203040'; ((c >= 5)) && colour='#C01818'
        args+=(-fill "$colour" -font "$sans_bold" -pointsize 20
               -annotate "+$((x0 + c * cw + 22))+$((y0 + 31))" "${heads[$c]}")
    done
    for d in $(seq 1 "${logo_days[$i]}"); do
        p=$((d - 1)); c=$((p % 7)); r=$((p / 7))
        colour='#202020'; ((c >= 5)) && colour='#C01818'
        args+=(-fill "$colour" -font "$sans" -pointsize 24
               -annotate "+$((x0 + c * cw + (d < 10 ? 32 : 24)))+$((y0 + rh + r * rh + 33))" "$d")
    done
    grid=()
    for c in $(seq 0 7); do grid+=(-draw "line $((x0 + c * cw)),$((y0 + 2)) $((x0 + c * cw)),$((y0 + 7 * rh))"); done
    for r in $(seq 0 7); do grid+=(-draw "line $x0,$((y0 + r * rh)) $((x0 + 7 * cw)),$((y0 + r * rh))"); done
    im -size 640x480 "gradient:#FFFFFF-${logo_top[$i]}" -flip \
        -fill '#FFFFFFB0' -stroke none -draw "rectangle $x0,$y0 $((x0 + 7 * cw)),$((y0 + 7 * rh))" \
        -stroke '#607090' -strokewidth 1 "${grid[@]}" -stroke none \
        -fill '#FFFFFF' -font "$serif_bold" -pointsize 64 -gravity north -annotate +2+34 "${logo_months[$i]}" \
        -fill "${logo_top[$i]}" -annotate +0+32 "${logo_months[$i]}" +gravity \
        "${args[@]}" \
        -resize '320x400!' -dither FloydSteinberg -colors 256 -type Palette \
        -compress None -strip "BMP3:$out/Logos/$m.sys"
done

echo "pictures written to $out"
