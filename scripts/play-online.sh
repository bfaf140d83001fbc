#!/bin/sh
# Two desktop hosts play an online quick battle against each other, headless,
# over the local realtime cloud server (services/realtime-cloud, UDP), each
# with the autopilot. The first host makes the room and starts its warm-up
# alone; the second arrives a little later, which fills the room of two and
# ends the warm-up, so the real round follows 8 s later. Each host prints the
# result of that round (the winner's player number is the same on both) and
# saves its start, middle and end pictures in out/online/.
#
#   scripts/play-online.sh [BUILD_DIR]      (default build/run)
#   ARENA_ONLINE_PORT=N  the cloud's name-server port (default 5058)
set -u
BUILD=${1:-build/run}
PORT=${ARENA_ONLINE_PORT:-5058}
OUT=out/online
rm -rf "$OUT"
mkdir -p "$OUT"

"$BUILD/services/realtime-cloud" --port "$PORT" >"$OUT/cloud.log" 2>&1 &
CLOUD=$!
trap 'kill $CLOUD 2>/dev/null' EXIT INT TERM
i=0
until grep -q '^ready' "$OUT/cloud.log" 2>/dev/null; do
    i=$((i + 1))
    if [ "$i" -gt 100 ] || ! kill -0 "$CLOUD" 2>/dev/null; then
        echo "play-online: the cloud server did not start:" >&2
        cat "$OUT/cloud.log" >&2
        exit 1
    fi
    sleep 0.1
done

host() {
    ARENA_WRITABLE_PATH="$PWD/$OUT/profile-$1" "$BUILD/apps/desktop/desktop" --library "$BUILD/src/libarena.so" \
        --play online --cloud "127.0.0.1:$PORT" --shots "$OUT/$1" >"$OUT/$1.log" 2>"$OUT/$1.err"
}
host a &
A=$!
sleep 12
host b &
B=$!
wait $A
RA=$?
wait $B
RB=$?

for d in a b; do
    echo "== host $d"
    grep -E '^(winner|this device|round|match time|result|end screen|screenshots|autoplay failed|desktop: the)' \
        "$OUT/$d.log"
done
WA=$(grep '^winner player number' "$OUT/a.log")
WB=$(grep '^winner player number' "$OUT/b.log")
if [ "$RA" -ne 0 ] || [ "$RB" -ne 0 ] || [ -z "$WA" ] || [ "$WA" != "$WB" ]; then
    echo "play-online: the hosts did not end the round alike (reports and logs in $OUT/)" >&2
    exit 1
fi
echo "play-online: both hosts agree ($WA)"
