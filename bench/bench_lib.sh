# What the benchmark scripts share; a script sets `bench_name` (the first
# word of its messages) and sources this file. It gives them a private
# folder (`work`), ends the program and the servers they start however the
# script ends (`program`, `servers`), skips a benchmark whose programs or
# tools are missing, starts private Xvfb servers, and knows paddleball's
# options dialog: its caption and the keys that answer it.

work=$(mktemp -d)
servers=()
program=""

bench_cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    local pid
    for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap bench_cleanup EXIT
trap 'exit 0' INT TERM

# The options dialog, answered by keys: from its initial focus to the Full
# Screen box, then Space clears a box and Tab goes on to VSync. Return,
# which takes the options, is sent apart so that its moment can be taken.
caption='^Written by Vellquarin\.$'
to_full_screen_box="Tab Tab Tab"
windowed_keys="$to_full_screen_box space Tab space"  # Full Screen and VSync cleared
full_screen_keys="$to_full_screen_box Tab space"     # VSync cleared

# bench_build [BUILD_DIR]: the build to measure (build/default unless
# given), as an absolute path in `build`, with its `demo_dir` and the frame
# counter (`counter`).
bench_build() {
    build=${1:-build/default}
    case $build in
    /*) ;;
    *) build="$PWD/$build" ;;
    esac
    demo_dir="$build/demo"
    counter="$build/bench/libframe_counter.so"
}

# need_built FILE...: the benchmark is skipped (status 0) when one is missing.
need_built() {
    local need
    for need in "$@"; do
        if [ ! -e "$need" ]; then
            echo "$bench_name: $need is not built; skipped"
            exit 0
        fi
    done
}

# need_tools TOOL...: the same for commands.
need_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "$bench_name: $tool is missing; skipped"
            exit 0
        fi
    done
}

# start_server NAME SCREEN: a private Xvfb; sets NAME_display and NAME_pid.
start_server() {
    local name=$1 screen=$2 file="$work/$1.display"
    Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp 9>"$file" >/dev/null 2>&1 &
    local pid=$!
    servers+=("$pid")
    local i
    for i in $(seq 1 100); do
        [ -s "$file" ] && break
        sleep 0.1
    done
    if [ ! -s "$file" ]; then
        echo "$bench_name: Xvfb $screen did not start; skipped"
        exit 0
    fi
    printf -v "${name}_display" ':%s' "$(head -n1 "$file")"
    printf -v "${name}_pid" '%s' "$pid"
}

# wait_file FILE TENTHS: true once FILE has something in it; gives up
# sooner when the program has ended.
wait_file() {
    local i
    for i in $(seq 1 "$2"); do
        [ -s "$1" ] && return 0
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    [ -s "$1" ]
}
