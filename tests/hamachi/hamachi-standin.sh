#!/bin/sh
# Stand-in for the hamachi command-line tool of LogMeIn Hamachi for Linux. Each call is recorded in
# $HAMACHI_STANDIN_DIR/calls (one line, arguments ended by the unit separator). Files in that folder
# set its state: "daemon" (the daemon answers), "join-fails", "hang" (never answers).
dir=${HAMACHI_STANDIN_DIR:?}
printf '%s\037' "$@" >> "$dir/calls"
printf '\n' >> "$dir/calls"
if [ -e "$dir/hang" ]; then
    exec sleep 60
fi
if [ ! -e "$dir/daemon" ]; then
    echo "Hamachi does not seem to be running."
    echo "Run '/etc/init.d/logmein-hamachi start' to start daemon."
    exit 1
fi
case "$1" in
"")
    echo "  version    : 2.1.0.203"
    echo "  pid        : 4242"
    echo "  status     : logged in"
    ;;
login)
    echo "Logging in ....... ok"
    ;;
join)
    if [ -e "$dir/join-fails" ]; then
        echo "Joining $2 .. failed, network not found"
        exit 1
    fi
    echo "Joining $2 .. ok"
    ;;
*)
    echo "Unknown command $1"
    exit 1
    ;;
esac
