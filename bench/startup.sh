#!/usr/bin/env bash
# Start-up of paddleball against a bare Xlib + GLX program doing the same
# work (bench/frame_rate/bare_glx.cpp --mipmaps --font: the demo's two
# pictures, its mipmapped textures and its banner font's 255 bitmap lists),
# on private Xvfb servers with Mesa's software renderer, windowed on a
# 1024 x 768 screen and full screen on an 800 x 600 one, in interleaved
# rounds (which program goes first alternates).
#
# paddleball writes its own start-up table (OGLW_STARTUP_TIMES): each step's
# wall time from the shell's start to the first frame shown. Its Enter-to-
# first-frame time is the sum of the steps after Ok; the bare program's is
# from its start (its libraries loaded, as the frame counter's constructor
# sees it) to its first frame. Both first frames are the first return from
# glXSwapBuffers (the frame counter, LD_PRELOAD, ends the programs soon after).
# Prints each step's median and spread, and the ratio of the medians.
#
#   bench/startup.sh [BUILD_DIR]        (default build/default)
#
# Settings: OGLW_BENCH_ROUNDS (9). Needs Xvfb and xdotool. Always ends with
# status 0: a run that fails is reported and left out.
set -uo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/default}
rounds=${OGLW_BENCH_ROUNDS:-9}
case $build in
/*) ;;
*) build="$PWD/$build" ;;
esac
demo_dir="$build/demo"
counter="$build/bench/libframe_counter.so"
caption='^Written by Vellquarin\.$'
# The dialog's keys, from its initial focus: Full Screen and VSync cleared
# (windowed), or VSync alone (full screen); Return is sent apart.
windowed_keys="Tab Tab Tab space Tab space"
full_screen_keys="Tab Tab Tab Tab space"

work=$(mktemp -d)
servers=()
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    local pid
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

for need in "$demo_dir/paddleball" "$demo_dir/bare_glx" "$counter"; do
    if [ ! -e "$need" ]; then
        echo "startup: $need is not built; skipped"
        exit 0
    fi
done
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "startup: $tool is missing; skipped"
        exit 0
    fi
done

# start_server NAME SCREEN: a private Xvfb; sets NAME_display.
start_server() {
    local file="$work/$1.display"
    Xvfb -displayfd 9 -screen 0 "$2" -nolisten tcp 9>"$file" >/dev/null 2>&1 &
    servers+=("$!")
    local i
    for i in $(seq 1 100); do
        [ -s "$file" ] && break
        sleep 0.1
    done
    if [ ! -s "$file" ]; then
        echo "startup: Xvfb $2 did not start; skipped"
        exit 0
    fi
    printf -v "$1_display" ':%s' "$(head -n1 "$file")"
}

# wait_file FILE TENTHS: true once FILE has something in it.
wait_file() {
    local i
    for i in $(seq 1 "$2"); do
        [ -s "$1" ] && return 0
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$1" ]
}

end_program() {
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    program=""
}

# run_bare DISPLAY MODE: prints the bare program's start-to-first-frame in us.
run_bare() {
    local report="$work/bare.report"
    rm -f "$report"
    local args=(--mipmaps --font)
    [ "$2" = full ] && args+=(--fullscreen)
    (cd "$demo_dir" && exec env DISPLAY="$1" LD_PRELOAD="$counter" OGLW_BENCH_REPORT="$report" \
        OGLW_BENCH_FIRST_FRAME_ONLY=1 ./bare_glx "${args[@]}") >/dev/null 2>&1 &
    program=$!
    wait_file "$report" 300 || { end_program; return; }
    wait "$program" 2>/dev/null
    program=""
    sed -n 's/.*loaded_ns=\([0-9]*\) first_frame_ns=\([0-9]*\).*/\1 \2/p' "$report" |
        awk '{ printf "%d\n", ($2 - $1) / 1000 }'
}

# run_demo DISPLAY MODE: leaves paddleball's table in $work/demo.table.
run_demo() {
    local table="$work/demo.table" report="$work/demo.report"
    rm -f "$table" "$report"
    (cd "$demo_dir" && exec env DISPLAY="$1" LD_PRELOAD="$counter" OGLW_BENCH_REPORT="$report" \
        OGLW_BENCH_WARMUP=0 OGLW_BENCH_SECONDS=0.1 OGLW_STARTUP_TIMES="$table" ./paddleball) >/dev/null 2>&1 &
    program=$!
    local dialog="" i
    for i in $(seq 1 300); do
        dialog=$(DISPLAY=$1 xdotool search --name "$caption" 2>/dev/null | head -n1)
        [ -n "$dialog" ] && [ "$(DISPLAY=$1 xdotool getwindowfocus 2>/dev/null)" = "$dialog" ] && break
        dialog=""
        sleep 0.1
    done
    [ -n "$dialog" ] || { end_program; return; }
    local keys=$windowed_keys
    [ "$2" = full ] && keys=$full_screen_keys
    # shellcheck disable=SC2086
    DISPLAY=$1 xdotool key --delay 30 $keys
    sleep 0.2
    DISPLAY=$1 xdotool key Return
    wait_file "$report" 300 || { end_program; return; }
    wait "$program" 2>/dev/null
    program=""
}

start_server windowed 1024x768x24
start_server full 800x600x24

echo "Start-up of paddleball against a bare Xlib + GLX program doing the same work"
echo "(Xvfb + Mesa, the demo's pictures, mipmapped textures and banner font; $rounds interleaved"
echo "rounds; load before: $(cut -d' ' -f1-3 /proc/loadavg))"

declare -A steps bare enter order_seen
step_names=()
pair=0
for round in $(seq 1 "$rounds"); do
    for mode in windowed full; do
        display=$windowed_display
        [ "$mode" = full ] && display=$full_display
        pair=$((pair + 1))
        if [ $((pair % 2)) -eq 1 ]; then order="bare demo"; else order="demo bare"; fi
        b="" ok=0
        for which in $order; do
            if [ "$which" = bare ]; then
                b=$(run_bare "$display" "$mode")
            else
                run_demo "$display" "$mode"
                [ -s "$work/demo.table" ] && ok=1
            fi
        done
        if [ -z "$b" ] || [ $ok = 0 ]; then
            echo "  round $round, $mode: a run failed; left out"
            continue
        fi
        bare[$mode]+="$b "
        after=0 sum=0
        while IFS=$'\t' read -r name micros; do
            if [ -z "${order_seen[$name]:-}" ]; then
                order_seen[$name]=1
                step_names+=("$name")
            fi
            steps[$mode.$name]+="$micros "
            [ $after = 1 ] && sum=$((sum + micros))
            [ "$name" = "the dialog shown, waiting for Ok" ] && after=1
        done <"$work/demo.table"
        enter[$mode]+="$sum "
    done
done

# median VALUES...: the median, or - for none.
median() {
    [ $# -eq 0 ] && { echo -; return; }
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%g\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ms() { awk -v v="$1" 'BEGIN { if (v == "-") print "-"; else printf "%.2f", v / 1000 }'; }

echo
printf '%-36s %12s %12s\n' "paddleball's start-up, median ms" windowed "full screen"
for name in "${step_names[@]}"; do
    # shellcheck disable=SC2086
    w=$(median ${steps[windowed.$name]:-})
    # shellcheck disable=SC2086
    f=$(median ${steps[full.$name]:-})
    printf '%-36s %12s %12s\n' "$name" "$(ms "$w")" "$(ms "$f")"
done
echo
echo "Enter to the first frame (paddleball) against start to first frame (bare), median ms"
for mode in windowed full; do
    # shellcheck disable=SC2086
    e=$(median ${enter[$mode]:-})
    # shellcheck disable=SC2086
    b=$(median ${bare[$mode]:-})
    label=$mode
    [ "$mode" = full ] && label="full screen"
    awk -v l="$label" -v e="$e" -v b="$b" 'BEGIN {
        if (e == "-" || b == "-") { printf "  %-12s -\n", l; exit }
        printf "  %-12s paddleball %7.1f  bare %7.1f  ratio %.3f\n", l, e / 1000, b / 1000, e / b }'
done
echo "(load after: $(cut -d' ' -f1-3 /proc/loadavg))"
exit 0
