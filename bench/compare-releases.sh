#!/usr/bin/env bash
# Times the steps that must be no slower than the previous release, old and new taking turns, so that
# a machine loaded by other work weighs on both alike. Maintainers' use, not CI.
#
#   bench/compare-releases.sh OLD_BIN NEW_BIN [ROUNDS] [STEP...]
#
# OLD_BIN and NEW_BIN are the bin folders of two builds holding bench_pos, bench_goods, bench_grid,
# bench_largeshop, bench_sales and bench_accounts (only those of the steps asked for). ROUNDS: 3 by
# default; each round runs each step's bench once for each build, the order swapped every round.
# STEPs: fill, goodskey, gridkey, pickers, salesquery, flowlist (all by default). The large shop of
# the pickers comes from JXC_BENCH_CACHE_OLD and JXC_BENCH_CACHE_NEW (two folders: each build makes
# its own shop there once, as its schema wants it). Prints each figure as it comes, then each step's
# figures of every round with the ratio new / old. The benches' shops are made under TMPDIR, /dev/shm
# by default (JXC_COMPARE_TMP names another folder), so that the disk's load from other work does
# not weigh on the fills.
set -u
if [ $# -lt 2 ]; then
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
OLD=$(cd "$1" && pwd)
NEW=$(cd "$2" && pwd)
ROUNDS=${3:-3}
shift $(($# < 3 ? $# : 3))
STEPS=("$@")
[ ${#STEPS[@]} -eq 0 ] && STEPS=(fill goodskey gridkey pickers salesquery flowlist)
CACHE_OLD=${JXC_BENCH_CACHE_OLD:-/work/bench-cache-old}
CACHE_NEW=${JXC_BENCH_CACHE_NEW:-${JXC_BENCH_CACHE:-/work/bench-cache}}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
export QT_QPA_PLATFORM=offscreen
TMP=${JXC_COMPARE_TMP:-/dev/shm}
[ -d "$TMP" ] && export TMPDIR=$TMP

# run BIN LOG STOP_PATTERN PROGRAM [ARGS...]: runs a bench in BIN, its output in LOG, and stops it once
# a line matches STOP_PATTERN (empty: runs to its end). Environment given before the call is passed on.
run() {
    local bin=$1 log=$2 stop=$3
    shift 3
    : >"$log"
    # A bench stopped here leaves its shop behind (its temporary folders go only when it ends on its
    # own): each run makes them in a folder of its own that goes after it.
    local tmp
    tmp=$(mktemp -d -p "${TMPDIR:-/tmp}" compare-XXXXXX)
    (cd "$bin" && TMPDIR=$tmp exec stdbuf -oL "$@") >"$log" 2>&1 &
    local pid=$!
    if [ -n "$stop" ]; then
        while kill -0 "$pid" 2>/dev/null; do
            if grep -q -- "$stop" "$log"; then
                kill "$pid" 2>/dev/null
                break
            fi
            sleep 0.2
        done
    fi
    wait "$pid" 2>/dev/null
    rm -rf "$tmp"
}

# The number after TEXT in LOG's first line holding it (the first number when TEXT ends the match).
after() { grep -m1 -F -- "$2" "$1" | sed -e "s/.*$(printf '%s' "$2" | sed 's/[][\.*^$/]/\\&/g')//" | grep -o -m1 -E '[0-9]+(\.[0-9]+)?' | head -1; }

# measure STEP WHICH BIN CACHE: prints lines "figure<TAB>ms" for one run of the step.
measure() {
    local step=$1 which=$2 bin=$3 cache=$4 log="$OUT/$1-$2.log"
    case $step in
        fill)
            JXC_BENCH_FILL_ONLY=1 JXC_BENCH_NO_FOLD_BEFORE=1 run "$bin" "$log" "^filled " ./bench_pos
            printf 'adding 200,000 goods (bench_pos fill)\t%s\n' "$(after "$log" "goods with bar codes and stock in")"
            ;;
        goodskey)
            run "$bin" "$log" "keystroke 'jx'" ./bench_goods
            printf '商品信息: first key after a class click\t%s\n' "$(after "$log" "keystroke 'j' ")"
            ;;
        gridkey)
            run "$bin" "$log" "keystroke 'wx'" ./bench_grid
            printf 'a 200,000-row grid: first key after opening\t%s\n' "$(after "$log" "keystroke 'w' ")"
            ;;
        pickers)
            JXC_BENCH_CACHE=$cache JXC_BENCH_ONLY="商品添加 打开" run "$bin" "$log" "" ./bench_largeshop --shop large \
                --program backoffice
            grep -F "商品添加 打开" "$log" | grep '^FIG' | awk -F'\t' '{printf "picker open: %s\t%s\n", $2, $3}'
            ;;
        salesquery)
            run "$bin" "$log" "sales ledger rows, one day" ./bench_sales
            printf '销售单据查询, a day\t%s\n' "$(after "$log" "sales document query, one day")"
            printf '销售单据查询, a month\t%s\n' "$(after "$log" "sales document query, one month")"
            ;;
        flowlist)
            run "$bin" "$log" "customer pages, all time" ./bench_accounts
            local period
            for period in "one month" "one year"; do
                local part="$OUT/flow-$which-${period// /}.log"
                sed -n "/-- customer pages, $period/,/-- customer pages/p" "$log" >"$part"
                printf 'customer sales flow list, %s\t%s\n' "$period" "$(grep -m1 '^sales flow list  ' "$part" |
                    grep -o -E '[0-9]+\.[0-9]+ ms' | grep -o -E '[0-9.]+')"
                printf 'customer sales flow list paged open, %s\t%s\n' "$period" \
                    "$(after "$part" "sales flow list, paged open in the window")"
            done
            ;;
        *)
            echo "unknown step $step" >&2
            exit 2
            ;;
    esac
}

RESULTS="$OUT/results.tsv"
: >"$RESULTS"
echo "old: $OLD (cache $CACHE_OLD)"
echo "new: $NEW (cache $CACHE_NEW)"
for ((r = 1; r <= ROUNDS; r++)); do
    for step in "${STEPS[@]}"; do
        if ((r % 2)); then order=(old new); else order=(new old); fi
        for which in "${order[@]}"; do
            if [ "$which" = old ]; then bin=$OLD cache=$CACHE_OLD; else bin=$NEW cache=$CACHE_NEW; fi
            start=$(date -u +%H:%M:%S)
            load=$(cut -d' ' -f1 /proc/loadavg)
            measure "$step" "$which" "$bin" "$cache" | while IFS=$'\t' read -r figure ms; do
                printf 'round %d %s %s (load %s): %s = %s ms\n' "$r" "$which" "$start" "$load" "$figure" "${ms:-?}" >&2
                printf '%s\t%d\t%s\t%s\n' "$figure" "$r" "$which" "${ms:-}" >>"$RESULTS"
            done
        done
    done
done

# Each figure: old and new of every round, the ratio new / old of each round and their median.
echo
awk -F'\t' '
    { if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } v[$1, $2, $3] = $4; if ($2 > rounds) rounds = $2 }
    END {
        for (i = 1; i <= n; i++) {
            f = order[i]; olds = ""; news = ""; ratios = ""; k = 0
            for (r = 1; r <= rounds; r++) {
                o = v[f, r, "old"]; w = v[f, r, "new"]
                olds = olds (r > 1 ? " / " : "") (o == "" ? "-" : o)
                news = news (r > 1 ? " / " : "") (w == "" ? "-" : w)
                if (o > 0 && w != "") { q[++k] = w / o; ratios = ratios (k > 1 ? " / " : "") sprintf("%.2f", w / o) }
            }
            # median of the ratios
            for (a = 1; a <= k; a++) for (b = a + 1; b <= k; b++) if (q[b] < q[a]) { t = q[a]; q[a] = q[b]; q[b] = t }
            med = k == 0 ? "-" : (k % 2 ? sprintf("%.2f", q[(k + 1) / 2]) : sprintf("%.2f", (q[k / 2] + q[k / 2 + 1]) / 2))
            printf "%s\n  old ms: %s\n  new ms: %s\n  new/old: %s   median %s\n", f, olds, news, ratios, med
        }
    }' "$RESULTS"
