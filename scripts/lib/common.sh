# Sourced by the scripts (setup, setup-web, test, bench, tests/web/setup): the one setting for how many jobs
# run at once, and the one way of installing the Debian packages a script needs.

# Compile, test and build jobs at once: $JOBS, by default one a core this process may run on.
JOBS="${JOBS:-$(nproc)}"
if [[ ! $JOBS =~ ^[1-9][0-9]*$ ]]; then
    echo "$(basename "$0"): JOBS must be a number of jobs (1 or more), not '$JOBS'" >&2
    exit 2
fi
export JOBS

# apt runs as root, through sudo for another user.
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
# 1 once install_missing has refreshed apt's package lists in this run.
APT_UPDATED=0

# Installs those of the Debian packages named that are not installed yet (apt's lists refreshed first);
# does nothing, and asks nothing of apt, when all are there.
install_missing() {
    local missing=() package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
    APT_UPDATED=1
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
}
