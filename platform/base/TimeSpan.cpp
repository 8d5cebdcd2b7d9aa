#include "platform/base/TimeSpan.h"

#include "platform/base/TextFormat.h"

std::u16string CTimeSpan::Format(std::u16string_view format) const {
    std::u16string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != u'%' || i + 1 == format.size()) {
            out.push_back(format[i]);
            continue;
        }
        switch (format[++i]) {
        case u'D':
            out += platform::formatString(u"%lld", static_cast<long long>(GetDays()));
            break;
        case u'H':
            out += platform::formatString(u"%02d", static_cast<int>(GetHours()));
            break;
        case u'M':
            out += platform::formatString(u"%02d", static_cast<int>(GetMinutes()));
            break;
        case u'S':
            out += platform::formatString(u"%02d", static_cast<int>(GetSeconds()));
            break;
        case u'%':
            out.push_back(u'%');
            break;
        default:
            out.push_back(u'%');
            out.push_back(format[i]);
        }
    }
    return out;
}
