# What the benchmark scripts share; sourced, not run. Needs repo set.
#
# Smoke mode (BENCH_SMOKE=1): tiny sizes and one run of each figure, with the programs of a build
# that exists already (BENCH_BUILD, such as the test build), so that the tests find a benchmark
# that no longer matches what it measures. Its figures mean nothing; its checks (bytes, requests,
# files left) hold as in a real run.
smoke=${BENCH_SMOKE:-0}
build=${BENCH_BUILD:-$repo/build-bench}

# build_bench TARGETS...: the benchmarks' packages, and the targets in the Release build of its
# own; with BENCH_BUILD, only a check that the targets are there.
build_bench() {
    if [ -n "${BENCH_BUILD:-}" ]; then
        local target
        for target in "$@"; do
            if [ ! -x "$build/bench/$target" ] && [ ! -x "$build/bin/$target" ]; then
                echo "$(basename "$0"): $target is not built in $build" >&2
                exit 1
            fi
        done
        return
    fi
    "$repo/scripts/install-deps" bench
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFENNICK_SANITIZE=OFF -DFENNICK_TESTS=OFF >/dev/null
    cmake --build "$build" --target "$@" -j2 >/dev/null
}

# runs_of DEFAULT: the runs per figure (BENCH_RUNS, DEFAULT; one in smoke mode).
runs_of() {
    if [ "$smoke" = 1 ]; then echo 1; else echo "${BENCH_RUNS:-$1}"; fi
}

# sized SMOKE FULL: the value for this mode.
sized() {
    if [ "$smoke" = 1 ]; then echo "$1"; else echo "$2"; fi
}

# choose_cpus: sets cpus (as given in BENCH_CPUS, by default the first two CPUs of this shell's
# affinity list, as on the two-core machines it targets) and pin (the command prefix, empty for
# "all").
choose_cpus() {
    pin=()
    cpus=${BENCH_CPUS:-}
    if [ -z "$cpus" ]; then
        cpus=$(python3 -c 'import os; print(",".join(str(c) for c in sorted(os.sched_getaffinity(0))[:2]))')
    fi
    if [ "$cpus" != "all" ]; then
        pin=(taskset -c "$cpus")
    fi
}

free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# make_signer DIR: a CA (DIR/ca.pem) and a code-signing certificate it issued (DIR/signer.pem with
# DIR/signer.key), made with openssl for two days.
make_signer() {
    local dir=$1
    openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "/CN=Bench CA" \
        -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign" \
        -keyout "$dir/ca.key" -out "$dir/ca.pem" 2>/dev/null
    openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -subj "/CN=Bench Publisher" \
        -keyout "$dir/signer.key" -out "$dir/signer.csr" 2>/dev/null
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=codeSigning\n' >"$dir/signer.ext"
    openssl x509 -req -in "$dir/signer.csr" -CA "$dir/ca.pem" -CAkey "$dir/ca.key" -CAcreateserial -days 2 \
        -extfile "$dir/signer.ext" -out "$dir/signer.pem" 2>/dev/null
}

# sign_file DIR FILE: FILE.p7s, FILE's detached signature by the certificate make_signer DIR made.
sign_file() {
    openssl cms -sign -binary -outform DER -in "$2" -signer "$1/signer.pem" -inkey "$1/signer.key" -out "$2.p7s"
}

# run_nginx URL: starts nginx with $work/nginx.conf as a child (its id in nginx_pid) and waits
# until it answers URL; fails, with nginx_pid cleared, when nginx ends or does not answer in 5 s.
run_nginx() {
    "${pin[@]}" nginx -p "$work" -c "$work/nginx.conf" -e "$work/logs/error.log" &
    nginx_pid=$!
    local i
    for i in $(seq 50); do
        if curl -sf -o /dev/null "$1" 2>/dev/null; then
            return 0
        fi
        if ! kill -0 "$nginx_pid" 2>/dev/null; then
            wait "$nginx_pid" 2>/dev/null || true
            nginx_pid=""
            return 1
        fi
        sleep 0.1
    done
    return 1
}

# median VALUES...: the middle value, or the mean of the two middle ones.
median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.6f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
maximum() {
    printf '%s\n' "$@" | sort -g | tail -1
}
ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'
}
verdict() { # verdict VALUE LIMIT: "met" when VALUE <= LIMIT
    awk -v v="$1" -v l="$2" 'BEGIN { print (v <= l) ? "met" : "MISSED" }'
}

# timed OUTVAR COMMAND...: runs the command under /usr/bin/time; sets OUTVAR_s (wall seconds) and
# OUTVAR_kib (peak resident memory of the largest process). Stops the script when it fails. Needs
# work set; the command's output is in $work/stdout.txt and $work/stderr.txt.
timed() {
    local var=$1
    shift
    local start end
    start=$EPOCHREALTIME
    if ! /usr/bin/time -f '%M' -o "$work/time.txt" "$@" >"$work/stdout.txt" 2>"$work/stderr.txt"; then
        echo "$(basename "$0"): $* failed:" >&2
        cat "$work/stdout.txt" "$work/stderr.txt" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    printf -v "${var}_s" '%s' "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')"
    printf -v "${var}_kib" '%s' "$(tail -1 "$work/time.txt")"
}
