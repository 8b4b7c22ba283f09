# shellcheck shell=bash disable=SC2034  # the variables are for the scripts that source it
# Versions of the Windows dependencies; sourced by the scripts of scripts/windows.
# A change of any version gives a new prefix, so a stale cache is never mixed in.
NETTLE_VERSION=3.8.1
CURL_VERSION=7.88.1
SQLITE3MC_NPM_VERSION=13.0.3
GTEST_VERSION=1.12.1
QT_VERSION=6.4.2
QUOVIX_WIN_CACHE="${XDG_CACHE_HOME:-$HOME/.cache}/quovix-win64"
QUOVIX_WIN_PREFIX="$QUOVIX_WIN_CACHE/nettle$NETTLE_VERSION.hogweed-curl$CURL_VERSION.zlib-sqlite3mc$SQLITE3MC_NPM_VERSION-gtest$GTEST_VERSION"
# The libraries' prefix of the builds before Nettle's hogweed (Ed25519) was added: the same
# versions with Nettle's cipher part only. Its archive starts this prefix, Nettle rebuilt.
QUOVIX_WIN_PREFIX_NO_HOGWEED="nettle$NETTLE_VERSION-curl$CURL_VERSION.zlib-sqlite3mc$SQLITE3MC_NPM_VERSION-gtest$GTEST_VERSION"
QUOVIX_WIN_QT_PREFIX="$QUOVIX_WIN_CACHE/qt$QT_VERSION"
