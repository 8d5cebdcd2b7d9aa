/*
 * Maps POSIX locale names to Windows language identifiers. GetUserDefaultLangID picks the
 * environment variable that counts and hands its value to languageIdOfLocale, which reduces it to
 * language and territory and searches a fixed table. The search goes from the exact name to the
 * bare language and then to US English, so there is a usable identifier for every input.
 */
#include "platform/kernel/Language.h"

#include <cstdlib>
#include <string>

namespace {

// One row of the table. Names are compared exactly, case included, and must be spelled with "_",
// because languageIdOfLocale turns "-" into "_" before it searches.
struct Territory {
    const char* name; // "ll_TT", or "ll" for the language's default
    LANGID id;
};

// Language default first, then each territory with an identifier of its own.
constexpr Territory kTable[] = {
    {"de", 0x0407},    {"de_DE", 0x0407}, {"de_CH", 0x0807}, {"de_AT", 0x0C07}, {"de_LU", 0x1007},
    {"de_LI", 0x1407}, {"de_BE", 0x0407}, {"de_IT", 0x0407}, {"en", 0x0409},    {"en_US", 0x0409},
    {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409}, {"en_IE", 0x1809},
    {"en_ZA", 0x1C09}, {"en_JM", 0x2009}, {"en_AG", 0x2409}, {"en_BZ", 0x2809}, {"en_TT", 0x2C09},
    {"en_ZW", 0x3009}, {"en_PH", 0x3409}, {"en_HK", 0x3C09}, {"en_IN", 0x4009}, {"en_MY", 0x4409},
    {"en_SG", 0x4809}, {"en_AE", 0x4C09}, {"en_BW", 0x0409}, {"en_DK", 0x0409}, {"en_IL", 0x0409},
    {"en_NG", 0x0409}, {"fr", 0x040C},    {"fr_FR", 0x040C}, {"fr_BE", 0x080C}, {"fr_CA", 0x0C0C},
    {"fr_CH", 0x100C}, {"fr_LU", 0x140C}, {"fr_MC", 0x180C}, {"it", 0x0410},    {"it_CH", 0x0810},
    {"nl", 0x0413},    {"nl_BE", 0x0813}, {"es", 0x0C0A},    {"es_MX", 0x080A}, {"es_AR", 0x2C0A},
    {"es_CO", 0x240A}, {"es_CL", 0x340A}, {"es_US", 0x540A}, {"pt", 0x0816},    {"pt_BR", 0x0416},
    {"pt_PT", 0x0816}, {"sv", 0x041D},    {"sv_FI", 0x081D}, {"fi", 0x040B},    {"is", 0x040F},
    {"da", 0x0406},    {"nb", 0x0414},    {"no", 0x0414},    {"nn", 0x0814},    {"pl", 0x0415},
    {"cs", 0x0405},    {"sk", 0x041B},    {"hu", 0x040E},    {"sl", 0x0424},    {"hr", 0x041A},
    {"sr", 0x241A},    {"bs", 0x141A},    {"ro", 0x0418},    {"bg", 0x0402},    {"el", 0x0408},
    {"tr", 0x041F},    {"ru", 0x0419},    {"uk", 0x0422},    {"be", 0x0423},    {"et", 0x0425},
    {"lv", 0x0426},    {"lt", 0x0427},    {"ca", 0x0403},    {"eu", 0x042D},    {"gl", 0x0456},
    {"ga", 0x083C},    {"cy", 0x0452},    {"lb", 0x046E},    {"rm", 0x0417},    {"mt", 0x043A},
    {"sq", 0x041C},    {"mk", 0x042F},    {"ja", 0x0411},    {"ko", 0x0412},    {"zh", 0x0804},
    {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh_MO", 0x1404},
    {"ar", 0x0401},    {"he", 0x040D},    {"fa", 0x0429},    {"hi", 0x0439},    {"th", 0x041E},
    {"vi", 0x042A},    {"id", 0x0421},    {"ms", 0x043E},
};

// The fallback for both public functions: primary language 0x09 with sublanguage 0x01 in the bits
// above the tenth, (1 << 10) | 9.
constexpr LANGID kEnglishUnitedStates = 0x0409;

// A linear search for the whole name; the row returned lies in the constant table, so the pointer
// stays valid.
const Territory* find(const std::string& name) {
    for (const auto& t : kTable)
        if (name == t.name)
            return &t;
    return nullptr;
}

} // namespace

namespace platform {

LANGID languageIdOfLocale(std::string_view locale) {
    // "ll_TT.codeset@modifier": only the language and the territory count.
    const auto cut = locale.find_first_of(".@");
    // Without a "." or "@", cut is npos and the whole name is kept. A value such as ".UTF-8"
    // leaves an empty name and gives US English.
    std::string name(locale.substr(0, cut));
    if (name.empty() || name == "C" || name == "POSIX")
        return kEnglishUnitedStates;
    for (auto& c : name)
        if (c == '-')
            c = '_';
    // The full name goes first, or a territory with its own identifier would be lost:
    // "de-AT.UTF-8" becomes "de_AT" and gives 0x0C07, where "de" alone would give 0x0407.
    if (const auto* t = find(name))
        return t->id;
    // A territory the table lacks falls back to its language: "es_ES" is not listed, so "es" gives
    // 0x0C0A.
    const auto underscore = name.find('_');
    if (underscore != std::string::npos)
        if (const auto* t = find(name.substr(0, underscore)))
            return t->id;
    return kEnglishUnitedStates;
}

} // namespace platform

LANGID GetUserDefaultLangID() {
    // The first variable that is set and not empty decides, even if its locale is unknown:
    // LC_ALL=C with LANG=de_DE gives US English.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value)
            return platform::languageIdOfLocale(value);
    }
    return kEnglishUnitedStates;
}
