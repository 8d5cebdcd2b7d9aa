#include "startup/EnvironmentSettings.h"

namespace {

constexpr ENVIRONMENT_SETTING kSettings[] = {
    {"FENNICK_MACHINE_DIR", "/var/lib/fennick",
     "the machine folder: machine hive, trusted publishers, data-protection key"},
    {"TMPDIR", "/tmp", "the folder under which the temporary folder fennick-<uid> is made"},
    {"XDG_CONFIG_HOME", "$HOME/.config", "the folder of the user hive fennick/user.reg"},
    {"HOME", "the user's home folder",
     "holds .config/fennick/user.reg when XDG_CONFIG_HOME is not set; the ~/ of file conditions and of "
     "~/.rpmmacros, whose %_dbpath names the rpm database that package conditions read"},
    {"APT_CONFIG", "apt's own",
     "apt's configuration file: its Dir::State::status names the dpkg status that "
     "package conditions read"},
    {"XDG_RUNTIME_DIR", "${TMPDIR:-/tmp}/fennick-<uid>-run/",
     "holds the lock that lets one installation of the user run at a time, when it is the user's own "
     "folder closed to group and others"},
    {"LC_ALL", "none", "the locale: German locales get the German texts, every other one the English texts"},
    {"LC_MESSAGES", "none", "the locale when LC_ALL is not set"},
    {"LANG", "none (English)", "the locale when neither LC_ALL nor LC_MESSAGES is set"},
    {"http_proxy", "none", "the proxy for http addresses when the stored settings name no proxy server"},
    {"https_proxy", "none", "the proxy for https addresses when the stored settings name no proxy server"},
    {"all_proxy", "none", "the proxy for addresses that http_proxy and https_proxy do not cover"},
    {"no_proxy", "none", "the hosts reached without the proxy of these variables"},
    {"DISPLAY", "none", "the X display the window opens on"},
    {"WAYLAND_DISPLAY", "none", "the Wayland display the window opens on"},
    {"QT_QPA_PLATFORM", "chosen by Qt",
     "the window system plug-in (offscreen for tests); --quiet needs none"},
    {"PATH", "the system's", "where a run entry that is not among the downloaded files is searched"},
    {"FENNICK_REBOOT_REQUIRED_FILE", "/run/reboot-required",
     "the flag file an installer creates to ask for a reboot"},
    {"FENNICK_REPORT", "none",
     "a file every run (also one that ends early) replaces with a JSON report of what it did"},
    {"FENNICK_DOWNLOAD_AHEAD", "none (the catalogue decides)",
     "1: the next component downloads while an installer runs, 0: never; otherwise the catalogue's "
     "downloadAhead decides"},
    {"FENNICK_RETRY_PAUSE_SECONDS", "1",
     "the pause before the first retry of a download; each further one doubles it"},
    {"FENNICK_STALL_SECONDS", "60", "silence that counts as a broken connection"},
    {"FENNICK_LOW_SPEED_LIMIT", "1024",
     "bytes a second below which a transfer counts as stalled (0: no limit)"},
    {"FENNICK_LOW_SPEED_SECONDS", "60", "the time over which that speed is averaged"},
    {"FENNICK_DISK_RESERVE_MB", "64", "MiB a download leaves free on the temporary folder's file system"},
    {"FENNICK_CONNECTION_TEST_SECONDS", "30",
     "the time one host of the connection test has for its whole answer, from the request to its end"},
    {"FENNICK_RELOAD", "0",
     "1: every request asks every cache on the way for a fresh answer, as before the cache rules"},
};

} // namespace

std::span<const ENVIRONMENT_SETTING> EnvironmentSettings() {
    return kSettings;
}
