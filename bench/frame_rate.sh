#!/usr/bin/env bash
# Frame rate of paddleball against a bare Xlib + GLX program drawing the same
# scene (bench/frame_rate/bare_glx.cpp), side by side on private Xvfb servers
# with Mesa's software renderer: windowed on a 1024 x 768 screen and full
# screen on an 800 x 600 one, vsync off, in interleaved rounds. Prints the
# median ratio of the frame rates with the spread of the paired ratios, the
# time from the dialog's Enter to the first frame, and the system calls per
# frame of both programs.
#
# Both programs run as built, under the frame counter (LD_PRELOAD), which
# counts their buffer swaps over a fixed time after a warm-up and ends them.
# paddleball's options dialog is answered with keys. The bare program makes
# its textures as the framework does (--mipmaps: linear filtering with
# driver-generated mipmaps, whose shaders llvmpipe compiles at start-up), so
# that the start-up times compare like with like; both draw them with the
# nearest filtering each quad sets, so the frames are alike either way.
#
#   bench/frame_rate.sh [BUILD_DIR]        (default build/default)
#
# Settings: OGLW_BENCH_ROUNDS (5), OGLW_BENCH_WARMUP (1 s),
# OGLW_BENCH_SECONDS (2 s per run), OGLW_BENCH_TRACE_FRAMES (300; 0 skips
# the system-call count), OGLW_BENCH_INSTRUCTION_FRAMES (50; 0 skips the
# instruction count), OGLW_BENCH_BARE_ARGS (options for the bare program,
# e.g. "--config 259 --child" to give it paddleball's configuration and
# child window), OGLW_BENCH_COUNTER (perf or strace: how system calls are
# counted; perf where it can read the tracepoints). Needs Xvfb and xdotool;
# perf or strace for the system calls, valgrind for the instructions.
#
# With SDL2 there (bench/frame_rate/sdl2_scene.cpp, the scene drawn through
# the peer framework), the windowed rounds run it too, on the same server.
#
# Then the same on Wayland: paddleball's native backend against
# bare_egl_wayland (the scene drawn by a bare Wayland + EGL program) and
# against paddleball under XWayland, on one private headless sway, vsync off,
# with the rate and CPU per frame with vsync on, and instructions and system
# calls per frame beside the ratios (OGLW_BENCH_WAYLAND_ROUNDS, 4 by default,
# so that the whole script stays within a few minutes with the SDL2 runs; needs sway, wtype and jq).
#
# Frame rates on a machine that other work shares move by tens of percent
# from one run to the next; the instructions per frame do not. They are
# counted by callgrind with Mesa's rendering on the program's own thread
# (LP_NUM_THREADS=0), over the same frames in both programs. A run that fails is
# reported and left out; this script itself always ends with status 0.
set -uo pipefail
cd "$(dirname "$0")/.."
bench_name=frame_rate
source bench/bench_lib.sh

bench_build "${1:-}"
rounds=${OGLW_BENCH_ROUNDS:-5}
warmup=${OGLW_BENCH_WARMUP:-1}
seconds=${OGLW_BENCH_SECONDS:-2}
trace_frames=${OGLW_BENCH_TRACE_FRAMES:-300}
instruction_frames=${OGLW_BENCH_INSTRUCTION_FRAMES:-50}

extra_env=()
dialog_wait=300  # tenths of a second

need_built "$demo_dir/paddleball" "$demo_dir/bare_glx" "$counter"
need_tools Xvfb xdotool
command -v strace >/dev/null || trace_frames=0

# field NAME LINE: the value of NAME=value in a report line.
field() {
    sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p" <<<"$2"
}

# run PROGRAM MODE [WRAPPER...]: one run of "bare" or "paddleball" in
# "windowed" or "full" mode; prints the report line (with enter_ns for
# paddleball), or nothing when the run failed.
run() {
    local which=$1 mode=$2
    shift 2
    local display pid
    if [ "$mode" = windowed ]; then
        display=$windowed_display pid=$windowed_pid
    else
        display=$full_display pid=$full_pid
    fi
    local report="$work/report.$$.$RANDOM"
    rm -f "$report"
    local env=(env DISPLAY="$display" LD_PRELOAD="$counter" OGLW_BENCH_REPORT="$report"
        OGLW_BENCH_WARMUP="$warmup" OGLW_BENCH_SECONDS="$seconds" OGLW_BENCH_SERVER="$pid"
        OGLW_BENCH_FRAMES="${frames:-0}" "${extra_env[@]}")
    local enter_ns=""
    if [ "$which" = sdl2 ]; then
        (cd "$demo_dir" && exec "$@" "${env[@]}" SDL_VIDEODRIVER=x11 ./sdl2_scene --mipmaps) >/dev/null 2>&1 &
        program=$!
    elif [ "$which" = bare ]; then
        local args=(--mipmaps)
        [ "$mode" = full ] && args+=(--fullscreen)
        (cd "$demo_dir" && exec "$@" "${env[@]}" ./bare_glx "${args[@]}" ${OGLW_BENCH_BARE_ARGS:-}) >/dev/null 2>&1 &
        program=$!
    else
        (cd "$demo_dir" && exec "$@" "${env[@]}" ./paddleball) >/dev/null 2>&1 &
        program=$!
        local dialog="" i
        for i in $(seq 1 "$dialog_wait"); do
            dialog=$(DISPLAY=$display xdotool search --name "$caption" 2>/dev/null | head -n1)
            [ -n "$dialog" ] && [ "$(DISPLAY=$display xdotool getwindowfocus 2>/dev/null)" = "$dialog" ] && break
            dialog=""
            sleep 0.1
        done
        if [ -z "$dialog" ]; then
            kill "$program" 2>/dev/null
            wait "$program" 2>/dev/null
            program=""
            return
        fi
        local keys=$windowed_keys
        [ "$mode" = full ] && keys=$full_screen_keys
        # shellcheck disable=SC2086
        DISPLAY=$display xdotool key --delay 30 $keys
        sleep 0.2
        enter_ns=$(date +%s%N)
        DISPLAY=$display xdotool key Return
    fi
    local limit=$((dialog_wait / 5 + ${warmup%.*} + ${seconds%.*}))
    if ! wait_file "$report" $((limit * 10)); then
        kill "$program" 2>/dev/null
        wait "$program" 2>/dev/null
        program=""
        return
    fi
    wait "$program" 2>/dev/null
    program=""
    echo "$(cat "$report") enter_ns=$enter_ns"
}

# cpu_per_frame LINE: microseconds of CPU per frame, the program's threads
# and the X server's together.
cpu_per_frame() {
    awk -v a="$(field cpu_us_per_frame "$1")" -v b="$(field server_us_per_frame "$1")" 'BEGIN { print a + b }'
}

# stats VALUES...: "median min max" of the numbers given.
stats() {
    if [ $# -eq 0 ]; then
        echo "- - -"
        return
    fi
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "- - -"; exit }
        m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
        printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'
}

start_server windowed 1024x768x24
start_server full 800x600x24

echo "Frame rate of paddleball against a bare Xlib + GLX program drawing the same scene"
echo "(Xvfb + Mesa $(basename "$(readlink -f /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so 2>/dev/null || echo ?)"), 800 x 600, vsync off;" \
    "$rounds interleaved rounds of ${seconds} s after ${warmup} s of warm-up)"

declare -A ratios fast_ratios fps_bare fps_demo cpu_bare cpu_demo startup_demo startup_bare config
sdl_ratios="" fps_sdl="" cpu_sdl=""
sdl=0
[ -x "$demo_dir/sdl2_scene" ] && sdl=1
pair=0
for round in $(seq 1 "$rounds"); do
    for mode in windowed full; do
        # Which program goes first alternates, so that a drift of the
        # machine's speed falls on both alike.
        pair=$((pair + 1))
        if [ $((pair % 2)) -eq 1 ]; then order="bare paddleball"; else order="paddleball bare"; fi
        if [ $sdl = 1 ] && [ "$mode" = windowed ]; then
            case $((round % 3)) in
            0) order="sdl2 $order" ;;
            1) order="${order% *} sdl2 ${order#* }" ;;
            *) order="$order sdl2" ;;
            esac
        fi
        declare -A line=()
        for which in $order; do line[$which]=$(run "$which" "$mode"); done
        b=$(field fps "${line[bare]}")
        p=$(field fps "${line[paddleball]}")
        if [ -z "$b" ] || [ -z "$p" ]; then
            echo "  round $round, $mode: a run failed; left out"
            continue
        fi
        ratios[$mode]+="$(awk -v p="$p" -v b="$b" 'BEGIN { printf "%.4f", p / b }') "
        fast=$(awk -v p="$(field frame_us_p10 "${line[paddleball]}")" -v b="$(field frame_us_p10 "${line[bare]}")" \
            'BEGIN { printf "%.4f", (p > 0 ? b / p : 0) }')
        fast_ratios[$mode]+="$fast "
        fps_bare[$mode]+="$b "
        fps_demo[$mode]+="$p "
        cpu_bare[$mode]+="$(cpu_per_frame "${line[bare]}") "
        cpu_demo[$mode]+="$(cpu_per_frame "${line[paddleball]}") "
        first=$(field first_frame_ns "${line[paddleball]}")
        enter=$(field enter_ns "${line[paddleball]}")
        startup_demo[$mode]+="$(((first - enter) / 1000)) "
        first=$(field first_frame_ns "${line[bare]}")
        loaded=$(field loaded_ns "${line[bare]}")
        startup_bare[$mode]+="$(((first - loaded) / 1000)) "
        config[bare.$mode]=$(sed -n 's/.*\(config=.*\) enter_ns.*/\1/p' <<<"${line[bare]}")
        config[paddleball.$mode]=$(sed -n 's/.*\(config=.*\) enter_ns.*/\1/p' <<<"${line[paddleball]}")
        sdl_text=""
        if [ $sdl = 1 ] && [ "$mode" = windowed ]; then
            q=$(field fps "${line[sdl2]:-}")
            if [ -n "$q" ]; then
                sdl_ratios+="$(awk -v p="$p" -v q="$q" 'BEGIN { printf "%.4f", p / q }') "
                fps_sdl+="$q "
                cpu_sdl+="$(cpu_per_frame "${line[sdl2]}") "
                sdl_text=$(printf '  SDL2 %8.1f fps' "$q")
            fi
        fi
        printf '  round %d, %-8s  bare %8.1f fps  paddleball %8.1f fps  ratio %.3f  fastest tenth %.3f%s\n' "$round" \
            "$mode" "$b" "$p" "$(awk -v p="$p" -v b="$b" 'BEGIN { print p / b }')" "$fast" "$sdl_text"
    done
done

echo
printf '%-12s %10s %14s   %s\n' "" "bare fps" "paddleball fps" "paddleball / bare: median (min - max)"
for mode in windowed full; do
    # shellcheck disable=SC2086
    read -r rm rlo rhi <<<"$(stats ${ratios[$mode]:-})"
    # shellcheck disable=SC2086
    read -r bm _ _ <<<"$(stats ${fps_bare[$mode]:-})"
    # shellcheck disable=SC2086
    read -r pm _ _ <<<"$(stats ${fps_demo[$mode]:-})"
    label=$mode
    [ "$mode" = full ] && label="full screen"
    printf '%-12s %10s %14s   %s (%s - %s)\n' "$label" "$bm" "$pm" "$rm" "$rlo" "$rhi"
done
if [ $sdl = 1 ]; then
    # shellcheck disable=SC2086
    read -r rm rlo rhi <<<"$(stats $sdl_ratios)"
    # shellcheck disable=SC2086
    read -r qm _ _ <<<"$(stats $fps_sdl)"
    # shellcheck disable=SC2086
    read -r cm _ _ <<<"$(stats $cpu_sdl)"
    printf '%-12s %10s fps (SDL2)  paddleball / SDL2: %s (%s - %s); SDL2 CPU per frame %s us\n' "windowed" "$qm" \
        "$rm" "$rlo" "$rhi" "$cm"
fi
echo "The fastest tenth of the frames, whose times another process's work disturbs"
echo "least: bare frame time / paddleball frame time, median (min - max)"
for mode in windowed full; do
    # shellcheck disable=SC2086
    read -r rm rlo rhi <<<"$(stats ${fast_ratios[$mode]:-})"
    label=$mode
    [ "$mode" = full ] && label="full screen"
    printf '%-12s %s (%s - %s)\n' "$label" "$rm" "$rlo" "$rhi"
done
echo "CPU per frame, median us (the program's threads and the X server's):"
for mode in windowed full; do
    # shellcheck disable=SC2086
    read -r bm _ _ <<<"$(stats ${cpu_bare[$mode]:-})"
    # shellcheck disable=SC2086
    read -r pm _ _ <<<"$(stats ${cpu_demo[$mode]:-})"
    label=$mode
    [ "$mode" = full ] && label="full screen"
    printf '%-12s %10s %14s\n' "$label" "$bm" "$pm"
done

echo
echo "Start-up, median ms: paddleball from the dialog's Enter to its first frame;"
echo "the bare program from its start (libraries loaded) to its first frame, its"
echo "textures made as the framework makes them"
for mode in windowed full; do
    # shellcheck disable=SC2086
    read -r dm dlo dhi <<<"$(stats ${startup_demo[$mode]:-})"
    # shellcheck disable=SC2086
    read -r bm blo bhi <<<"$(stats ${startup_bare[$mode]:-})"
    label=$mode
    [ "$mode" = full ] && label="full screen"
    awk -v l="$label" -v d="$dm" -v b="$bm" -v dlo="$dlo" -v dhi="$dhi" 'BEGIN {
        if (d == "-" || b == "-") { printf "%-12s -\n", l; exit }
        printf "%-12s paddleball %7.1f (%.1f - %.1f)  bare %7.1f  ratio %.2f\n",
               l, d / 1000, dlo / 1000, dhi / 1000, b / 1000, d / b }'
done

echo
echo "GL configurations chosen"
for key in bare.windowed paddleball.windowed; do
    printf '  %-11s %s\n' "${key%.*}" "${config[$key]:-?}"
done

count_instructions() {
    [ "$instruction_frames" -gt 0 ] 2>/dev/null && command -v valgrind >/dev/null || return 0
    echo
    echo "Instructions per frame over $instruction_frames frames (callgrind; Mesa rendering on the"
    echo "program's thread, LP_NUM_THREADS=0)"
    local mode which line out dump counts label
    extra_env=(LP_NUM_THREADS=0)
    dialog_wait=1200
    frames=$instruction_frames
    for mode in windowed full; do
        counts=()
        for which in bare paddleball; do
            out="$work/callgrind.$mode.$which"
            line=$(run "$which" "$mode" valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$out.%p")
            dump=$(grep -l "Client Request: frames" "$out".* 2>/dev/null | head -n1)
            if [ -z "$line" ] || [ -z "$dump" ]; then
                counts+=("")
                continue
            fi
            counts+=("$(awk -v n="$instruction_frames" '/^summary:/ { printf "%.0f", $2 / n; exit }' "$dump")")
        done
        label=$mode
        [ "$mode" = full ] && label="full screen"
        awk -v l="$label" -v b="${counts[0]}" -v p="${counts[1]}" 'BEGIN {
            if (b == "" || p == "") { printf "  %-12s (a run failed)\n", l; exit }
            printf "  %-12s bare %d, paddleball %d, paddleball / bare %.4f\n", l, b, p, p / b }'
    done
    frames=0
    extra_env=()
    dialog_wait=300
}
count_instructions

count_system_calls() {
[ "$trace_frames" -gt 0 ] 2>/dev/null || return 0

    # System calls are counted by perf stat on the kernel's system-call
    # tracepoints, at full speed, where perf may read them; otherwise by strace,
    # whose stops slow the program down and so change how often its threads
    # meet on a futex.
    calls=(recvmsg poll writev futex)
    counter_tool=${OGLW_BENCH_COUNTER:-}
    if [ -n "$counter_tool" ]; then
        :
    elif command -v perf >/dev/null && perf stat -x, -e syscalls:sys_enter_futex -- true >/dev/null 2>&1; then
        counter_tool=perf
    elif command -v strace >/dev/null; then
        counter_tool=strace
    else
        return 0
    fi
    echo
    if [ "$counter_tool" = perf ]; then
        echo "System calls per frame over $trace_frames frames, every thread (perf stat on the system-call tracepoints)"
    else
        echo "System calls per frame over $trace_frames frames, every thread (strace -f; its stops change the futex count)"
    fi
    printf '%-24s' ""
    printf ' %8s' "${calls[@]}" "all"
    echo
    events=raw_syscalls:sys_enter
    for call in "${calls[@]}"; do events+=",syscalls:sys_enter_$call"; done
    for mode in windowed full; do
        for which in bare paddleball; do
            label="$which $mode"
            [ "$mode" = full ] && label="$which full screen"
            out="$work/count.$which.$mode"
            rm -f "$out" "$work/ctl" "$work/ack"
            frames=$trace_frames
            if [ "$counter_tool" = perf ]; then
                mkfifo "$work/ctl" "$work/ack"
                export OGLW_BENCH_PERF="$work/ctl,$work/ack"
                line=$(run "$which" "$mode" perf stat -x, -o "$out" --delay=-1 --control "fifo:$work/ctl,$work/ack" \
                    -e "$events" --)
                unset OGLW_BENCH_PERF
            else
                line=$(run "$which" "$mode" strace -f -qq -o "$out")
            fi
            frames=0
            if [ -z "$line" ] || [ ! -s "$out" ]; then
                printf '%-24s %s\n' "$label" "(the run failed)"
                continue
            fi
            printf '%-24s' "$label"
            if [ "$counter_tool" = perf ]; then
                for call in "${calls[@]}" all; do
                    event="syscalls:sys_enter_$call"
                    [ "$call" = all ] && event=raw_syscalls:sys_enter
                    awk -F, -v e="$event" -v n="$trace_frames" '$3 == e { printf " %8.1f", $1 / n }' "$out"
                done
            else
                awk -v n="$trace_frames" -v names="${calls[*]}" '
                    /oglw-bench-begin/ { on = 1; next }
                    /oglw-bench-end/ { on = 0 }
                    !on || $2 ~ /^</ { next }
                    { name = $2; sub(/\(.*/, "", name); count[name]++; total++ }
                    END {
                        k = split(names, list, " ")
                        for (i = 1; i <= k; i++) printf " %8.1f", count[list[i]] / n
                        printf " %8.1f", total / n
                    }' "$out"
            fi
            echo
        done
    done
}
count_system_calls

# The native Wayland backend on a private headless sway, against a bare EGL
# program and against itself under XWayland (bench/frame_rate/wayland_frame_rate.cpp).
wayland_comparison() {
    local driver="$build/bench/wayland_frame_rate"
    if [ ! -x "$driver" ] || ! command -v sway >/dev/null; then
        echo
        echo "frame_rate: no Wayland comparison (wayland_frame_rate or sway is missing)"
        return 0
    fi
    echo
    OGLW_BENCH_ROUNDS=${OGLW_BENCH_WAYLAND_ROUNDS:-4} OGLW_BENCH_TRACE_FRAMES=$trace_frames \
        OGLW_BENCH_INSTRUCTION_FRAMES=$instruction_frames "$driver" "$demo_dir" "$counter"
}
wayland_comparison
exit 0
