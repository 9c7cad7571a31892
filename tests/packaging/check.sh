# Sourced by the packaging tests: one line per check, and the closing count.
passed=0 failed=0
check() { # check <what> <command...>: the command's success is the check's
    local what=$1
    shift
    if "$@"; then
        echo "ok: $what"
        passed=$((passed + 1))
    else
        echo "FAILED: $what"
        failed=$((failed + 1))
    fi
}
not() { ! "$@"; }
finish() { # the closing line; the script's exit code
    echo "$passed passed, $failed failed"
    [ $failed -eq 0 ]
}
