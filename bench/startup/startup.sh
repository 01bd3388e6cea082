#!/usr/bin/env bash
# Start-up of paddleball against a bare Xlib + GLX program doing the same
# work (bench/frame_rate/bare_glx.cpp --mipmaps --face-font: the demo's two
# pictures, its mipmapped textures and its banner font's 255 bitmap lists),
# on private Xvfb servers with Mesa's software renderer, windowed on a
# 1024 x 768 screen and full screen on an 800 x 600 one, in interleaved
# rounds (which program goes first alternates).
#
# paddleball writes its own start-up steps (OGLW_STARTUP_TIMES), and
# library_times.so (LD_PRELOAD) notes the calls both programs make into GLX,
# GL, fontconfig and FreeType and the Xlib and RandR calls that wait for the
# server (the requests Xlib only buffers are left out), on the same clock; so each
# step's wall time splits into the libraries' (the driver's, the font
# libraries') and the rest, which is the framework's own. paddleball's
# Enter-to-first-frame time is the sum of the steps after Ok; the bare
# program's is from its start (its libraries loaded, as the frame counter's
# constructor sees it) to its first frame. A first frame is the first
# return from glXSwapBuffers. Prints each step's median and the ratio of
# the medians.
#
#   bench/startup/startup.sh [BUILD_DIR]        (default build/default)
#
# Settings: OGLW_BENCH_ROUNDS (9). Needs Xvfb and xdotool. Always ends with
# status 0: a run that fails is reported and left out.
set -uo pipefail
cd "$(dirname "$0")/../.."
bench_name=startup
source bench/bench_lib.sh

bench_build "${1:-}"
rounds=${OGLW_BENCH_ROUNDS:-9}
probe="$build/bench/liblibrary_times.so"
need_built "$demo_dir/paddleball" "$demo_dir/bare_glx" "$counter" "$probe"
need_tools Xvfb xdotool

end_program() {
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    program=""
}

# run_bare DISPLAY MODE: prints the bare program's start-to-first-frame and
# the part of it in the libraries, in us.
run_bare() {
    local report="$work/bare.report" calls="$work/bare.calls"
    rm -f "$report" "$calls"
    local args=(--mipmaps --face-font)
    [ "$2" = full ] && args+=(--fullscreen)
    (cd "$demo_dir" && exec env DISPLAY="$1" LD_PRELOAD="$probe $counter" OGLW_BENCH_REPORT="$report" \
        OGLW_BENCH_CALLS="$calls" OGLW_BENCH_WARMUP=0 OGLW_BENCH_SECONDS=0.1 ./bare_glx "${args[@]}") >/dev/null 2>&1 &
    program=$!
    wait_file "$report" 300 || { end_program; return; }
    wait "$program" 2>/dev/null
    program=""
    local libraries
    function_times "$calls" 0 >"$work/bare.functions"
    libraries=$(awk -F'\t' '{ sum += $2 } END { printf "%d", sum }' "$work/bare.functions")
    sed -n 's/.*loaded_ns=\([0-9]*\) first_frame_ns=\([0-9]*\).*/\1 \2/p' "$report" |
        awk -v l="${libraries:-0}" '{ printf "%d %d\n", ($2 - $1) / 1000, l }'
}

# run_demo DISPLAY MODE: leaves paddleball's steps in $work/demo.table and
# its library calls in $work/demo.calls.
run_demo() {
    local table="$work/demo.table" report="$work/demo.report"
    rm -f "$table" "$report" "$work/demo.calls"
    (cd "$demo_dir" && exec env DISPLAY="$1" LD_PRELOAD="$probe $counter" OGLW_BENCH_REPORT="$report" \
        OGLW_BENCH_CALLS="$work/demo.calls" OGLW_BENCH_WARMUP=0 OGLW_BENCH_SECONDS=0.1 \
        OGLW_STARTUP_TIMES="$table" ./paddleball) >/dev/null 2>&1 &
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

# split_steps TABLE CALLS: "name<TAB>own<TAB>libraries" a step or span, in
# the table's order, names met again summed: own is the length less the
# spans inside (for a step), libraries the part of own spent in the calls
# noted.
split_steps() {
    cat "$1" "$2" 2>/dev/null | awk -F'\t' '
        $1 == "step" || $1 == "span" { n++; kind[n] = $1; name[n] = $2; b[n] = $3; e[n] = $4; next }
        $1 == "call" { c++; cb[c] = $3; ce[c] = $4 }
        END {
            for (i = 1; i <= n; i++) own[i] = e[i] - b[i]
            for (i = 1; i <= n; i++)
                if (kind[i] == "span")
                    for (j = 1; j <= n; j++)
                        if (kind[j] == "step" && b[i] >= b[j] && e[i] <= e[j]) own[j] -= e[i] - b[i]
            for (k = 1; k <= c; k++) {
                hit = 0
                for (i = 1; i <= n && !hit; i++) if (kind[i] == "span" && cb[k] >= b[i] && cb[k] < e[i]) hit = i
                for (i = 1; i <= n && !hit; i++) if (kind[i] == "step" && cb[k] >= b[i] && cb[k] < e[i]) hit = i
                if (hit) lib[hit] += ce[k] - cb[k]
            }
            for (i = 1; i <= n; i++) {
                if (!(name[i] in total)) order[++m] = name[i]
                total[name[i]] += own[i]
                libs[name[i]] += lib[i]
            }
            for (i = 1; i <= m; i++) printf "%s\t%d\t%d\n", order[i], total[order[i]], libs[order[i]]
        }'
}

# function_times CALLS FROM: "function<TAB>us" summed over the calls that
# begin at FROM or later, up to the first glXSwapBuffers (with it).
function_times() {
    awk -F'\t' -v from="$2" '
        $1 == "call" && $3 >= from && !done {
            if (!($2 in t)) order[++m] = $2
            t[$2] += $4 - $3
            if ($2 == "glXSwapBuffers") done = 1
        }
        END { for (i = 1; i <= m; i++) printf "%s\t%d\n", order[i], t[order[i]] }' "$1" 2>/dev/null
}

declare -A steps step_libraries bare bare_libraries enter order_seen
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
        read -r b_total b_libraries <<<"$b"
        bare[$mode]+="$b_total "
        bare_libraries[$mode]+="$b_libraries "
        after=0 sum=0
        while IFS=$'\t' read -r name own libraries; do
            if [ -z "${order_seen[$name]:-}" ]; then
                order_seen[$name]=1
                step_names+=("$name")
            fi
            steps[$mode.$name]+="$own "
            step_libraries[$mode.$name]+="$libraries "
            [ $after = 1 ] && sum=$((sum + own))
            [ "$name" = "the dialog shown, waiting for Ok" ] && after=1
        done < <(split_steps "$work/demo.table" "$work/demo.calls")
        enter[$mode]+="$sum "
        ok_at=$(awk -F'\t' '$2 == "the dialog shown, waiting for Ok" { print $4 }' "$work/demo.table")
        function_times "$work/demo.calls" "${ok_at:-0}" | sed "s/^/$round\tpaddleball\t/" >>"$work/functions.$mode"
        sed "s/^/$round\tbare\t/" "$work/bare.functions" >>"$work/functions.$mode"
    done
done

# median VALUES...: the median, or - for none.
median() {
    [ $# -eq 0 ] && { echo -; return; }
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { printf "%g\n", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
ms() { awk -v v="$1" 'BEGIN { if (v == "-") print "-"; else printf "%.2f", v / 1000 }'; }

echo
echo "paddleball's start-up, median ms: each step's wall time, the part of it in GLX, GL,"
echo "Xlib, RandR, fontconfig and FreeType calls, and the rest (the framework's own)"
printf '%-34s %26s   %26s\n' "" "windowed" "full screen"
printf '%-34s %8s %8s %8s   %8s %8s %8s\n' "" wall libs rest wall libs rest
for name in "${step_names[@]}"; do
    printf '%-34s' "$name"
    for mode in windowed full; do
        # shellcheck disable=SC2086
        w=$(median ${steps[$mode.$name]:-})
        # shellcheck disable=SC2086
        l=$(median ${step_libraries[$mode.$name]:-})
        # The rest's median, paired run by run.
        read -ra ws <<<"${steps[$mode.$name]:-}"
        read -ra ls <<<"${step_libraries[$mode.$name]:-}"
        rest=()
        for i in "${!ws[@]}"; do rest+=("$((ws[i] - ls[i]))"); done
        # shellcheck disable=SC2068
        r=$(median ${rest[@]})
        printf ' %8s %8s %8s ' "$(ms "$w")" "$(ms "$l")" "$(ms "$r")"
        [ $mode = windowed ] && printf ' '
    done
    echo
done
echo
echo "Enter to the first frame (paddleball) against start to first frame (bare), median ms"
for mode in windowed full; do
    # shellcheck disable=SC2086
    e=$(median ${enter[$mode]:-})
    # shellcheck disable=SC2086
    b=$(median ${bare[$mode]:-})
    # shellcheck disable=SC2086
    bl=$(median ${bare_libraries[$mode]:-})
    label=$mode
    [ "$mode" = full ] && label="full screen"
    awk -v l="$label" -v e="$e" -v b="$b" -v bl="$bl" 'BEGIN {
        if (e == "-" || b == "-") { printf "  %-12s -\n", l; exit }
        printf "  %-12s paddleball %7.1f  bare %7.1f (%.1f in the libraries)  ratio %.3f\n", l, e / 1000, b / 1000, bl / 1000, e / b }'
done
echo
echo "Time in the libraries' calls from Enter (paddleball) or the start (bare) to the first"
echo "frame, by function, median ms (those over 0.3 ms in either)"
for mode in windowed full; do
    label=$mode
    [ "$mode" = full ] && label="full screen"
    printf '  %-28s %11s %8s\n' "$label" paddleball bare
    [ -s "$work/functions.$mode" ] || continue
    awk -F'\t' '
        { if (!($3 in seen)) { seen[$3] = 1; order[++m] = $3 } v[$3, $2, $1] = $4; runs[$1] = 1 }
        function median(f, p,   n, r, a, i, j, x) {
            n = 0
            for (r in runs) a[++n] = ((f, p, r) in v) ? v[f, p, r] : 0
            for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        END {
            for (i = 1; i <= m; i++) {
                p = median(order[i], "paddleball"); b = median(order[i], "bare")
                if (p >= 300 || b >= 300) printf "  %-28s %11.2f %8.2f\n", order[i], p / 1000, b / 1000
            }
        }' "$work/functions.$mode"
done
echo "(load after: $(cut -d' ' -f1-3 /proc/loadavg))"
exit 0
