#include "platform/registry/ByteSearch.h"
#include "platform/registry/HiveText.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace platform {

using bytesearch::firstMarked;
using bytesearch::foldedLetter;
using bytesearch::QuoteOrBackslash;

bool regTextNamesRepeat(std::string_view text, const std::vector<RegTextValueLines>& runs) {
    // The names' hashes were noted when the lines were checked; names are compared only where
    // two hashes are equal, as they stand between the quotation marks: escaping is one to one,
    // and case counts only for A to Z, which no byte of a longer UTF-8 sequence is, so the bytes
    // compare as the names do.
    std::size_t count = 0;
    for (const RegTextValueLines& run : runs) {
        if (!run.named())
            return true; // taken as repeating, so its values are written one by one
        count += run.values;
    }
    if (count >= 0xFFFFFFFFu)
        return true; // too many for the slots, likewise
    // Each slot holds the number of a line in all runs, plus one: small slots touch little memory.
    std::size_t size = 8;
    while (size < count + count / 2)
        size *= 2;
    std::vector<std::uint32_t> slots(size, 0); // at most two thirds full
    std::vector<std::size_t> firsts;           // the number of each run's first line
    for (std::size_t i = 0; i < runs.size(); ++i)
        firsts.push_back(i == 0 ? 0 : firsts.back() + runs[i - 1].values);
    // Where the line with that number starts, and its entry.
    const auto lineAt = [&runs,
                         &firsts](std::size_t number) -> std::pair<std::size_t, const RegTextNamedLine&> {
        const std::size_t run =
            firsts.size() == 1
                ? 0
                : static_cast<std::size_t>(std::upper_bound(firsts.begin(), firsts.end(), number) -
                                           firsts.begin() - 1);
        const RegTextNamedLine& line = runs[run].names[number - firsts[run]];
        return {runs[run].begin + line.at, line};
    };
    // The name of the line that starts at offset start: empty for @.
    const auto nameAt = [&text](std::size_t start) {
        if (text[start] != '"')
            return std::string_view();
        for (std::size_t end = start + 1;; end += 2) {
            end = firstMarked<QuoteOrBackslash>(text, end, text.size());
            if (text[end] == '"')
                return text.substr(start + 1, end - start - 1);
        }
    };
    const auto same = [](std::string_view a, std::string_view b) {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (foldedLetter(static_cast<unsigned char>(a[i])) !=
                foldedLetter(static_cast<unsigned char>(b[i])))
                return false;
        return true;
    };
    std::size_t number = 0;
    for (const RegTextValueLines& run : runs) {
        for (const RegTextNamedLine& line : run.names) {
            std::size_t slot = line.hash & (size - 1);
            for (; slots[slot] != 0; slot = (slot + 1) & (size - 1)) {
                const auto [start, other] = lineAt(slots[slot] - 1);
                if (other.hash == line.hash && same(nameAt(start), nameAt(run.begin + line.at)))
                    return true;
            }
            slots[slot] = static_cast<std::uint32_t>(++number);
        }
    }
    return false;
}

} // namespace platform
