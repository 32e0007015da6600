# Shared by scripts/make-update-key and scripts/sign-release (sourced, with
# $here the repository).

# Prints the signer's path: $QUILLET_UPDATE_SIGNER when set, else the one
# of $BUILD_DIR (default: build), built first.
build_signer() {
    if [ -n "${QUILLET_UPDATE_SIGNER:-}" ]; then
        echo "$QUILLET_UPDATE_SIGNER"
        return
    fi
    build=${BUILD_DIR:-build}
    case "$build" in /*) ;; *) build="$here/$build" ;; esac
    if [ ! -f "$build/build.ninja" ]; then
        cmake -S "$here" -B "$build" -G Ninja >&2
    fi
    cmake --build "$build" --target quillet-update-signer >&2
    echo "$build/quillet-update-signer"
}

# Stops when a key file would lie inside the repository.
refuse_inside_repository() {
    folder=$(cd "$(dirname "$1")" 2>/dev/null && pwd -P) || {
        echo "$(basename "$0"): no folder for $1" >&2
        exit 1
    }
    case "$folder/" in
        "$(cd "$here" && pwd -P)"/*)
            echo "$(basename "$0"): $1 is inside the repository; keep the secret key outside it" >&2
            exit 1
            ;;
    esac
}
