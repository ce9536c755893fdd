# Installing the Debian packages a command needs; sourced by tools/dev.sh,
# tools/release.sh and tools/fresh_check.sh. Uses nothing but bash builtins,
# dpkg, dpkg-query, apt-get and (when not root) sudo.
#
#   debian_package_installed NAME   true when dpkg has NAME (or NAME:ARCH)
#                                   installed
#   debian_install NAME...          installs those of NAME... that are missing,
#                                   adding the foreign architectures they name
#                                   (libpng-dev:arm64); nothing at all when
#                                   every one is there

# Another apt-get (unattended upgrades, a second terminal) holds dpkg's lock
# for a while: wait for it rather than fail.
debian_apt_options=(-o DPkg::Lock::Timeout=600)

# dpkg's own record, not a word in a sentence: the second letter of the
# abbreviated status is "i" (installed), "t" (triggers pending: another
# apt-get may be running them right now) or "W" (awaiting another package's
# triggers); anything after it is an error flag ("R": reinstall required).
# An unqualified name is the build machine's package, never a foreign one of
# the same name.
debian_package_installed() {
    local want=$1 native name status
    native=$(dpkg --print-architecture) || return 1
    while read -r name status; do
        if [ "$name" = "$want" ] || [ "$name" = "$want:$native" ]; then
            case $status in
            ?[itW]) return 0 ;;
            esac
        fi
    done < <(dpkg-query -W -f='${binary:Package} ${db:Status-Abbrev}\n' "$want" 2> /dev/null)
    return 1
}

debian_install() {
    local missing=() seen=" " p arch known added=() as_root=()
    for p in "$@"; do
        case $seen in *" $p "*) continue ;; esac
        seen+="$p "
        debian_package_installed "$p" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    # The architectures dpkg has already; those a missing name adds.
    known=" $(dpkg --print-architecture) "
    while read -r arch; do known+="$arch "; done < <(dpkg --print-foreign-architectures)
    for p in "${missing[@]}"; do
        case $p in
        *:*)
            arch=${p##*:}
            case "$known${added[*]} " in
            *" $arch "*) ;;
            *) added+=("$arch") ;;
            esac
            ;;
        esac
    done
    if [ "$(id -u)" != 0 ]; then
        if command -v sudo > /dev/null 2>&1; then
            as_root=(sudo)
        else
            {
                echo "${0##*/}: these Debian packages are missing: ${missing[*]}"
                echo "Run this as root, or install sudo, or install them as root:"
                for arch in "${added[@]}"; do
                    echo "  dpkg --add-architecture $arch"
                done
                echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
            } >&2
            return 1
        fi
    fi
    echo "Installing: ${missing[*]}"
    for arch in "${added[@]}"; do
        "${as_root[@]}" dpkg --add-architecture "$arch"
    done
    "${as_root[@]}" apt-get "${debian_apt_options[@]}" update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get "${debian_apt_options[@]}" install -y --no-install-recommends "${missing[@]}"
}
