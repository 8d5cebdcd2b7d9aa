// download-bench: downloads one address with DownloadToFile, once or several times in turn, and
// prints what the benchmark script compares: the bytes counted, the peak memory of the process.
//
//   download-bench URL FILE [COUNT [EXPECTED]]
//
// FILE empty: the body is only counted. COUNT above 1: the downloads go to FILE.1 ... FILE.COUNT.
// EXPECTED: the size every download must have. The wall time is measured by the caller.
#include "net/CProxyExpectedException.h"
#include "net/CSystemException.h"
#include "net/CTextException.h"
#include "net/DownloadToFile.h"
#include "net/ProxySettings.h"
#include "platform/base/WideString.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {

struct Arguments {
    std::string url;
    std::string file;
    unsigned long count = 1;
    ULONGLONG expected = 0;
};

// The counts the progress callback reports, kept for the summary line.
struct Counted {
    ULONGLONG done = 0;
    ULONGLONG total = 0;
};

void recordProgress(ULONGLONG done, ULONGLONG total, void* context) {
    auto* counted = static_cast<Counted*>(context);
    counted->done = done;
    counted->total = total;
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
    if (argc < 3 || argc > 5)
        return std::nullopt;
    Arguments args{argv[1], argv[2]};
    char* end = nullptr;
    if (argc > 3 && ((args.count = std::strtoul(argv[3], &end, 10)) == 0 || *end != 0))
        return std::nullopt;
    if (argc > 4 && ((args.expected = std::strtoull(argv[4], &end, 10)) == 0 || *end != 0))
        return std::nullopt;
    return args;
}

std::string localPath(const Arguments& args, unsigned long index) {
    if (args.file.empty() || args.count == 1)
        return args.file;
    return args.file + "." + std::to_string(index);
}

// One download; false with the failure's text on stderr.
bool downloadOnce(const Arguments& args, unsigned long index, Counted& counted) {
    const ProxySettings direct; // no proxy: the benchmark talks to a loopback server
    std::u16string failure;
    try {
        if (DownloadToFile(platform::toWide(args.url), &direct, platform::toWide(localPath(args, index)),
                           args.expected, recordProgress, &counted))
            return true;
        failure = u"size mismatch";
    } catch (CTextException* e) {
        std::unique_ptr<CTextException> owned(e);
        failure = e->GetMessageText();
    } catch (CSystemException* e) {
        std::unique_ptr<CSystemException> owned(e);
        failure = e->GetMessageText();
    } catch (CProxyExpectedException* e) {
        delete e;
        failure = u"proxy expected";
    }
    std::fprintf(stderr, "download-bench: download %lu failed: %s\n", index,
                 platform::toUtf8(failure).c_str());
    return false;
}

long peakMemoryKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Arguments> args = parseArguments(argc, argv);
    if (!args) {
        std::fprintf(stderr, "usage: download-bench URL FILE [COUNT [EXPECTED]]\n");
        return 2;
    }
    Counted counted;
    ULONGLONG allBytes = 0;
    for (unsigned long i = 1; i <= args->count; ++i) {
        counted = {};
        if (!downloadOnce(*args, i, counted))
            return 1;
        allBytes += counted.done;
    }
    std::printf("downloads=%lu bytes=%llu last_bytes=%llu last_total=%llu maxrss_kib=%ld\n", args->count,
                static_cast<unsigned long long>(allBytes), static_cast<unsigned long long>(counted.done),
                static_cast<unsigned long long>(counted.total), peakMemoryKiB());
    return 0;
}
